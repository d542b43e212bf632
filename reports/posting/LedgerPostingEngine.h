#pragma once

#include "PostingInputs.h"
#include "SelectedAccounts.h"

#include "platform/db/DbValue.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class Connection;
class LedgerRowWriter;

// The ledger posting engine: empties the report work tables Ledger and TempMast of
// the master database and fills them again for the accounts that carry this
// workstation's mark and for the period, from the year's vouchers.
//
// Each report dialog owns one, in its mode (the ledger report's, the day book's or
// the second report dialog's), and its state lives as long as the dialog. The work tables are shared by
// every workstation: the dialog holds their WorkTableLock from before the run until
// the report has read the rows; a run whose caller holds none takes it itself for
// its own length.
class LedgerPostingEngine {
public:
    // master: the master database's connection, where the work tables are
    // emptied, filled and locked; year: the open year's.
    LedgerPostingEngine(Connection &master, Connection &year);
    ~LedgerPostingEngine();

    // One run. False after its message when a step failed: the work tables are then
    // left empty, and the caller shows no report.
    bool Ledger_Posting(const PostingInputs &inputs);

    // The second report dialog's audit register: Ledger emptied and filled with the
    // bills of the period of the register in inputs.reportPurpose (purchase or
    // sale), marks and TempMast left alone. Under Ledger's lock, the caller's or its
    // own. False after its message when a step failed: Ledger is then left empty.
    bool Audit_Posting(const PostingInputs &inputs);

    // The steps of a run, for the dialog's own report procedures and the tests.
    void Fill_Selected_Accounts();
    void balancePass();
    // The line-by-line voucher pass, which no report runs: the voucher lines of the
    // period as rows of their credited and debited ledgers, earlier lines into the
    // ledgers' TempMast balances (after a run, on its company and mark).
    void Voucher_Line_Posting(const QDate &first, const QDate &last);

    SelectedAccounts &accounts() { return accounts_; }
    const PostingInputs &inputs() const { return in_; }
    Connection &masterConnection() { return *master_; }
    Connection &yearConnection() { return *year_; }

    // The company code of a year database's name: its three characters after the
    // first ("D0012024..." gives 001).
    static QString runCompCodeOf(const QString &yearDb);

private:
    void run();
    // A failed run: the work tables emptied (no half-built report) and the
    // operator told.
    void failed(const QString &description, const QStringList &tables);
    void readMarkedAccounts();
    void emptyWorkTables();
    void Post_All_Documents();
    void postDayBook();
    void markEveryAccount();
    QString workTable(const QString &table) const;
    // The rows of the values (each a row's literals) into the table's columns
    // ("TempMast (comp_party, ...)"), a thousand rows a statement.
    static void insertRows(Connection &connection, const QString &intoColumns, const std::vector<QStringList> &values);

    // A marked account as read with the marks: what TempMast's rows take of it.
    struct MarkedRow {
        DbValue id;
        DbValue code;
        DbValue name;
        DbValue ctCode;
        DbValue opBal;
    };

    Connection *master_;
    Connection *year_;
    PostingInputs in_;
    SelectedAccounts accounts_;
    std::unique_ptr<LedgerRowWriter> rows_;
    std::vector<MarkedRow> markedRows_;
};
