#pragma once

#include "WorkbookLayout.h"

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

// The tax forms that carry the workstation's mark, in the server's order.
QString formQuery(const QString &mark);
// The bills of every marked form in one statement: the bill query (WorkSql) for the
// forms that carry the mark, grouped as WorkSql2 groups it and ordered by form,
// then in WorkSql2's order; each form's rows are those of its own statement
// (WorkSql, " And f.Autotrno=" and its key, WorkSql2).
QString registerQuery(const QString &workSql, const QString &workSql2, const QString &mark);

// The register's workbook: one sheet "FormWise Register", per marked form with
// bills a row with its name and then its bills, and the grand total; proposed as
// "FormWise" and the from-date ("FormWise01-04-17").
WorkbookLayout layout(bool purchase, const QString &company, const QDate &from, const QDate &to,
                      const QString &formQuery, const QString &registerQuery);

}  // namespace FormwiseRegisterWorkbook
