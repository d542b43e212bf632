#pragma once

#include "platform/Decimal.h"
#include "platform/db/DbValue.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

class Connection;
class LedgerRowWriter;
class SelectedAccounts;
struct LedgerRow;
struct PostingInputs;

// The multi-line vouchers (mast_trm) in the ledger work table: each line gives a
// row for its header account (the bank or cash of a receipt or payment, the
// journal account of a journal) and one for its own account, when selected; a
// line before the period moves their totals instead. The day book puts every row
// on the cash ledger, named after the leg that does not touch it.
class VoucherPosting {
public:
    // One voucher line as the voucher query gives it.
    struct Line {
        QString autotrno;  // the voucher key
        DbValue code;      // the line's own account
        DbValue dbAcc;     // the header account, debited (receipts, journals)
        DbValue crAcc;     // the header account, credited (payments)
        Decimal a;         // the absolute value of the line's amount
        QString crdb;      // "C": the line's own account is credited
        DbValue trNo, mtrNo, trDate, trDes, typetra, mauto;
        DbValue code1, name1;  // the cr_acc account
        DbValue code2, name2;  // the db_acc account
        DbValue code3, name3;  // the line's own account
    };
    struct JournalLine {
        int code = 0;
        QString crdb;
        QString amount;  // as stored, written plain
        QString acName;
    };

    VoucherPosting(Connection &year, const PostingInputs &inputs, SelectedAccounts &accounts, LedgerRowWriter &rows);

    // Ledger-report copy: the lines up to the to-date of vouchers with a selected
    // account; the bill lists from the adjustments of selected parties.
    void TranDtl_Add();
    // Day-book copy: every row on the cash ledger.
    void TranDtl_Add_DayBook();
    // One line of either copy (the single-line vouchers of the day book come here too).
    void postLine(const Line &line);
    void postLineDayBook(const Line &line, const QString &typetra, bool writeChequeNo);

    // "[S-12,S-9]": the bills the line (its mauto) was adjusted against, or empty.
    QString Find_AgnBill(const QString &subTrNo) const;
    // The journal lines of the voucher on the other side of the line, each
    // "name  Rs.amount  D" after a line break; empty when there is none.
    QString Find_PartyName(const QString &subAuto, int partyAuto, const QString &currentCrDb) const;

    // Read once per run.
    void loadBillAdjustments();
    void loadJournalLines(const QStringList &vouchers);
    // The query's rows as lines (exposed for the day book's single-line vouchers).
    static Line lineFrom(const std::vector<DbValue> &row);
    QString AgnBillText;

private:
    QString voucherQuery() const;
    bool secondReport() const;
    // The line account's row of a line in the period, as the second report dialog's run writes it.
    void postSecondReportLine(const Line &line, bool credited);
    bool inPeriod(const DbValue &date) const;
    LedgerRow baseRow(const Line &line) const;

    Connection *year_;
    const PostingInputs *in_;
    SelectedAccounts *accounts_;
    LedgerRowWriter *rows_;
    QHash<QString, QStringList> billsOfLine_;           // BillAdjRows, by trsubtrno
    QHash<QString, std::vector<JournalLine>> journals_;  // JournalLineRows, by voucher key
};
