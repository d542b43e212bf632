#pragma once

#include <QDate>
#include <QString>

// The form-wise registers of the VAT period, Form 201 A (sales) and Form 201 B
// (purchases): per tax form chosen, one row per bill with the form's lines summed.
namespace FormwiseRegisterWorkbook {

// Which bills: every bill, the retail bills (BillType 1) or the taxable ones (2).
enum class BillKind { All, Retail, Taxable };

// What the EXCEL button hands the register: the bill query up to its bill-type
// condition (WorkSql), the grouping and order each form's query ends with
// (WorkSql2), and the bill-type condition alone (RepPeriod).
struct Query {
    QString workSql, workSql2, repPeriod;
};

Query query(bool purchase, BillKind kind, const QDate &from, const QDate &to);

}  // namespace FormwiseRegisterWorkbook
