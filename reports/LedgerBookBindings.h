#pragma once

#include <QDate>
#include <QString>

class ReportDesigner;
class ReportOpener;
class ReportRegistry;

// The viewer's bindings of the ledgers and books: the general, summary and
// month-wise ledgers, the bank and cash books, the daily bank and cash book, the
// interest report and the negative register. Their openers have just rebuilt the
// work tables Ledger and TempMast, which the designers read through their own
// queries; each binding logs the designer on, fills its company lines, period and
// switches, and drops the rows the designer read last.
namespace LedgerBookBindings {

ReportDesigner &bindGLSimple(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindSumLed(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindMonthlyLedger(ReportRegistry &registry, const ReportOpener &opener);
// "BankBook" keeps the period text its opener set in field 4; "CashBook" writes its own.
ReportDesigner &bindBankBook(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindCashBook(ReportRegistry &registry, const ReportOpener &opener);
// The report title is RepPeriod as the opener left it.
ReportDesigner &bindDailyBankCash(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindIntcalc(ReportRegistry &registry, const ReportOpener &opener);
// Shows what its opener set; changes no field.
ReportDesigner &bindLedgerNeg(ReportRegistry &registry, const ReportOpener &opener);

// "'From Date : 01/04/2024  To Date : 31/03/2025'": the period of most ledgers.
QString periodText(const QDate &from, const QDate &to);
// "'From Date: 01/04/2024 To Date : 31/03/2025'": the summary ledger's spelling.
QString summaryPeriodText(const QDate &from, const QDate &to);
// "'Y'" for a ticked box ("1"), "'N'" otherwise.
QString flagText(const QString &checkBoxValue);

}  // namespace LedgerBookBindings
