#pragma once

#include <QDate>
#include <QString>
#include <functional>

class LedgerPostingEngine;
struct YearContext;

// What a report dialog hands its posting engine for one run, read from its date
// pickers and the workstation's context when View is pressed; the engine reads no
// shared variable in the middle of its work.
struct PostingInputs {
    // The engine's three modes: the ledger report dialog's (ledgers, cash and bank
    // books, interest, reconciliation); the trading report dialog's day book, which
    // posts every line onto the cash ledger; and the second report dialog's run of
    // the datewise trial balance and the negative cash and bank register, whose rows
    // differ from the ledger report's only in what they show (the bill's own number,
    // no signed amount on a bill, the voucher's contra account in its description).
    enum class Mode { LedgerReport, DayBook, SecondReport };

    Mode mode = Mode::LedgerReport;
    QString masterDbName;   // the master database, where Ledger and TempMast live
    QString yearDb;         // the open year database: "D", the company in three digits, the year, the suffix
    QString selectionMark;  // this workstation's one-character mark in Master.branchstr
    QString reportPurpose;  // the report mode of the ledger report dialog
    QDate fromDate;         // DSTLedDt: the first day of the period
    QDate toDate;           // DEdLEddt: the last day of the period
    QDate yearStart;        // the first day of the open year
    int cashAuto = 0;       // the year's cash ledger
    int jvAuto = 0;         // the year's journal ledger

    // The ledger report dialog's reconciliation of bank entries, run instead of the
    // document posting for "Bank ReconU" and "Bank ReconC" once the work tables are
    // empty and the selected accounts known.
    std::function<void(LedgerPostingEngine &)> bankReconciliation;

    // Inputs for the company year of the context, on this workstation (the period
    // left to the caller).
    static PostingInputs fromContext(Mode mode, const YearContext &context);
};
