#pragma once

#include "WorkbookLayout.h"

#include <QDate>
#include <QString>

// The purchase, RCM and sale register workbook: one sheet "B2B Register", a row per
// bill of the period whose account ledger carries the workstation's mark.
namespace RegisterWorkbook {

// RepSub 1 purchase (Pur_Mast), 7 RCM (PurMast), 2 sale (Inv_Mast).
bool hasRegister(int repSub);

// The bills of the register: those whose account ledger carries the mark, dated
// from the first day to the last, both included, in the register's order.
QString query(int repSub, const QString &mark, const QDate &from, const QDate &to);

// The workbook over that query; the period fills the title and, its last day,
// the proposed file name ("Sale 31-03-2018").
WorkbookLayout layout(int repSub, const QString &company, const QString &gstin, const QDate &from, const QDate &to,
                      const QString &query);

}  // namespace RegisterWorkbook
