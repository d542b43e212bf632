#include "LedgerPostingEngine.h"

#include "BillPosting.h"
#include "LedgerRowWriter.h"
#include "RcmPosting.h"
#include "SingleLineVoucherPosting.h"
#include "VoucherLinePass.h"
#include "VoucherPosting.h"

#include "common/DocumentSave.h"
#include "common/WorkTableLock.h"
#include "platform/MessageLayer.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

#include <QHash>

#include <optional>

LedgerPostingEngine::LedgerPostingEngine(Connection &master, Connection &year) : master_(&master), year_(&year) {}

LedgerPostingEngine::~LedgerPostingEngine() = default;

QString LedgerPostingEngine::runCompCodeOf(const QString &yearDb)
{
    return yearDb.mid(1, 3);
}

QString LedgerPostingEngine::workTable(const QString &table) const
{
    return SqlText::identifier(in_.masterDbName) + u'.' + table;
}

bool LedgerPostingEngine::Ledger_Posting(const PostingInputs &inputs)
{
    in_ = inputs;
    std::optional<WorkTableLock> ownLock;
    try {
        if (!WorkTableLock::heldBy(*master_, in_.masterDbName, QStringLiteral("Ledger"))
            || !WorkTableLock::heldBy(*master_, in_.masterDbName, QStringLiteral("TempMast"))) {
            ownLock.emplace(*master_, in_.masterDbName);
            if (!ownLock->held())
                return false;  // the operator was told
        }
        run();
        return true;
    } catch (const DbError &e) {
        failed(failureWords(e, Doing::ShowingReport), {QStringLiteral("Ledger"), QStringLiteral("TempMast")});
        return false;
    }
}

void LedgerPostingEngine::failed(const QString &description, const QStringList &tables)
{
    // No half-built report: the rows written so far go, and the dialog shows
    // nothing. Nothing failed is read again.
    try {
        for (const QString &t : tables)
            master_->execute(QStringLiteral("TRUNCATE TABLE ") + t);
    } catch (const DbError &) {
        // The master database is out of reach; the next run empties them.
    }
    msgBox(QStringLiteral("The report could not be prepared: ") + description, Msg::OkOnly | Msg::Critical);
}

bool LedgerPostingEngine::Audit_Posting(const PostingInputs &inputs)
{
    in_ = inputs;
    std::optional<WorkTableLock> ownLock;
    try {
        if (!WorkTableLock::takeUnlessHeld(ownLock, *master_, in_.masterDbName, QStringLiteral("Ledger")))
            return false;  // the operator was told
        rows_ = std::make_unique<LedgerRowWriter>(*master_);
        accounts_.start(runCompCodeOf(in_.yearDb));
        master_->execute(QStringLiteral("TRUNCATE TABLE Ledger"));
        const std::optional<BillPosting::Table> table = BillPosting::auditTable(in_.reportPurpose);
        if (!table)
            return true;
        // The bills, their lines and the tax masters as they stood at one moment,
        // so that each bill's rows balance whatever other workstations save meanwhile.
        Transaction books(*year_, Transaction::Reads::Snapshot);
        BillPosting bills(*year_, in_, accounts_, *rows_);
        bills.Purchase_Add(*table);
        rows_->flush();
        books.commit();
        return true;
    } catch (const DbError &e) {
        failed(failureWords(e, Doing::ShowingReport), {QStringLiteral("Ledger")});
        return false;
    }
}

void LedgerPostingEngine::run()
{
    rows_ = std::make_unique<LedgerRowWriter>(*master_);
    // The company code first, whatever road the run takes.
    accounts_.start(runCompCodeOf(in_.yearDb));
    // Emptied before the books are read: a work table emptied under an open
    // snapshot could not be read in it, nor emptied while the snapshot holds it.
    emptyWorkTables();
    const bool dayBook = in_.mode == PostingInputs::Mode::DayBook;
    if (dayBook)
        markEveryAccount();
    // From here every read of the books sees them as they stood at one moment,
    // whatever the other workstations save meanwhile, so that the report adds up;
    // the reads lock nothing a save waits for. Nothing but the balance pass writes
    // through the year connection, and that reads no table of the books.
    Transaction books(*year_, Transaction::Reads::Snapshot);
    readMarkedAccounts();
    if (dayBook)
        postDayBook();
    else if (in_.mode == PostingInputs::Mode::LedgerReport
             && (in_.reportPurpose == QLatin1String("Bank ReconU") || in_.reportPurpose == QLatin1String("Bank ReconC"))) {
        if (in_.bankReconciliation)
            in_.bankReconciliation(*this);
    } else {
        Post_All_Documents();
    }
    books.commit();
}

void LedgerPostingEngine::readMarkedAccounts()
{
    // One read serves MarkedAccounts (in code order) and MarkedOpenings, and the
    // accounts' rows of TempMast as the fill and the balance pass write them.
    const ResultData r = year_->fetch(
        QStringLiteral("SELECT AutoTrNo, AC_CODE, AC_NAME, CT_CODE, sub_gr, SUBSUB_GR, OP_BAL, branchstr FROM Master WHERE ")
        + SelectedAccounts::markCondition(QStringLiteral("branchstr"), in_.selectionMark)
        + QStringLiteral(" ORDER BY AC_CODE"));
    markedRows_.clear();
    for (const auto &row : r.rows) {
        if (!SelectedAccounts::holdsMark(row[7], in_.selectionMark))
            continue;
        accounts_.addMarked({row[0].toInt(), row[1].toString(), row[2].toString(), row[3], row[4], row[5]});
        accounts_.addOpening(row[0].toInt(), row[6].toDecimal());
        markedRows_.push_back({row[0], row[1], row[2], row[3], row[6]});
    }
}

void LedgerPostingEngine::insertRows(Connection &connection, const QString &intoColumns,
                                     const std::vector<QStringList> &values)
{
    for (size_t first = 0; first < values.size(); first += 1000) {
        QStringList rows;
        for (size_t i = first; i < values.size() && i < first + 1000; ++i)
            rows << u'(' + values[i].join(u',') + u')';
        connection.execute(QStringLiteral("INSERT INTO ") + intoColumns + QStringLiteral(" VALUES ") + rows.join(u','));
    }
}

void LedgerPostingEngine::emptyWorkTables()
{
    master_->execute(QStringLiteral("TRUNCATE TABLE Ledger"));
    master_->execute(QStringLiteral("TRUNCATE TABLE TempMast"));
}

void LedgerPostingEngine::Fill_Selected_Accounts()
{
    // One row per marked account, as the marks were read; the balance pass
    // completes them.
    std::vector<QStringList> values;
    values.reserve(markedRows_.size());
    for (const MarkedRow &m : markedRows_)
        values.push_back({SqlText::quote(accounts_.compParty(m.id.toInt())), QString::number(accounts_.RunCompNo),
                          m.id.toString(), LedgerRowWriter::text(m.code), LedgerRowWriter::text(m.name)});
    insertRows(*master_, QStringLiteral("TempMast (comp_party, comp_auto, party, ac_code, ac_name)"), values);
}

void LedgerPostingEngine::Post_All_Documents()
{
    Fill_Selected_Accounts();
    BillPosting bills(*year_, in_, accounts_, *rows_);
    for (const BillPosting::Table &t : BillPosting::tables(false))
        bills.Ledger_Add(t);
    RcmPosting(*year_, in_, accounts_, *rows_).RCMPosting();
    SingleLineVoucherPosting(*year_, in_, accounts_, *rows_).TranEntryPosting();
    VoucherPosting(*year_, in_, accounts_, *rows_).TranDtl_Add();
    rows_->flush();
    balancePass();
}

void LedgerPostingEngine::postDayBook()
{
    Fill_Selected_Accounts();
    // The journal ledger's own lines are left out of the day book.
    rows_->setLeftOut(in_.jvAuto);
    BillPosting bills(*year_, in_, accounts_, *rows_);
    for (const BillPosting::Table &t : BillPosting::tables(true))
        bills.Ledger_Add(t);
    markEveryAccount();
    VoucherPosting vouchers(*year_, in_, accounts_, *rows_);
    vouchers.TranDtl_Add_DayBook();
    SingleLineVoucherPosting(*year_, in_, accounts_, *rows_).postDayBook(vouchers);
    rows_->flush();
    balancePass();
}

void LedgerPostingEngine::markEveryAccount()
{
    // Every account of the year holds the mark once, at the end of its branchstr.
    // The statement writes every ledger row: in the year's turn no save is half
    // way through its ledgers meanwhile, so neither waits for the other in a circle.
    const QString mark = SqlText::quote(in_.selectionMark);
    runDocumentSave(*year_, [&](DocumentSave &) {
        year_->execute(QStringLiteral("UPDATE Master SET branchstr = CONCAT(COALESCE(REPLACE(branchstr, ") + mark
                       + QStringLiteral(", ''), ''), ") + mark + u')');
    });
}

void LedgerPostingEngine::balancePass()
{
    // Each account's balance at the start of the period, in one statement: its
    // opening balance (a Null as 0) plus its postings before the period. The
    // accounts' columns come as the marks were read, in the run's snapshot: a
    // statement that wrote TempMast from Master would lock the ledger rows it read,
    // and read them as they are now, not as the run's other reads saw them.
    year_->execute(QStringLiteral(
        "CREATE TEMPORARY TABLE IF NOT EXISTS posting_accounts (party INT NOT NULL PRIMARY KEY, ac_code VARCHAR(20) NULL, "
        "ac_name VARCHAR(100) NULL, ct_code INT NULL, op_bal DECIMAL(15,2) NULL, total DECIMAL(20,4) NULL)"));
    year_->execute(QStringLiteral("DELETE FROM posting_accounts"));
    QHash<QString, Decimal> prior;
    for (const auto &p : accounts_.priorTotals())
        prior.insert(p.compParty, p.total);
    std::vector<QStringList> values;
    values.reserve(markedRows_.size());
    for (const MarkedRow &m : markedRows_) {
        const auto total = prior.constFind(accounts_.compParty(m.id.toInt()));
        values.push_back({m.id.toString(), LedgerRowWriter::text(m.code), LedgerRowWriter::text(m.name),
                          LedgerRowWriter::number(m.ctCode), LedgerRowWriter::number(m.opBal),
                          total == prior.cend() ? QStringLiteral("NULL") : total->toString()});
    }
    insertRows(*year_, QStringLiteral("posting_accounts (party, ac_code, ac_name, ct_code, op_bal, total)"), values);
    const QString company = QString::number(accounts_.RunCompNo);
    year_->execute(QStringLiteral("UPDATE ") + workTable(QStringLiteral("TempMast"))
                   + QStringLiteral(" t INNER JOIN posting_accounts a ON a.party = t.party "
                                    "SET t.ac_code = a.ac_code, t.ac_name = a.ac_name, t.ct_code = a.ct_code, t.comp_auto = ")
                   + company
                   + QStringLiteral(", t.balance = COALESCE(a.op_bal, 0) + IF(a.total IS NULL, COALESCE(t.balance, 0), "
                                    "a.total) WHERE t.comp_auto = ")
                   + company);
    year_->execute(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS posting_accounts"));
}

void LedgerPostingEngine::Voucher_Line_Posting(const QDate &first, const QDate &last)
{
    if (!rows_)
        rows_ = std::make_unique<LedgerRowWriter>(*master_);
    VoucherLinePass(*master_, *year_, in_.selectionMark, accounts_.RunCompNo, *rows_).Voucher_Line_Posting(first, last);
}
