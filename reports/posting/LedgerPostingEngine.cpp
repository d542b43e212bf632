#include "LedgerPostingEngine.h"

#include "BillPosting.h"
#include "LedgerRowWriter.h"
#include "RcmPosting.h"
#include "SingleLineVoucherPosting.h"
#include "VoucherLinePass.h"
#include "VoucherPosting.h"

#include "common/WorkTableLock.h"
#include "platform/MessageLayer.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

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
        // No half-built report: the rows written so far go, and the dialog shows
        // nothing. Nothing failed is read again.
        try {
            emptyWorkTables();
        } catch (const DbError &) {
            // The master database is out of reach; the next run empties them.
        }
        msgBox(QStringLiteral("The report could not be prepared: ") + e.description(), Msg::OkOnly | Msg::Critical);
        return false;
    }
}

void LedgerPostingEngine::run()
{
    rows_ = std::make_unique<LedgerRowWriter>(*master_);
    // The company code first, whatever road the run takes.
    accounts_.start(runCompCodeOf(in_.yearDb));
    readMarkedAccounts();
    emptyWorkTables();
    if (in_.mode == PostingInputs::Mode::DayBook) {
        postDayBook();
        return;
    }
    if (in_.reportPurpose == QLatin1String("Bank ReconU") || in_.reportPurpose == QLatin1String("Bank ReconC")) {
        if (in_.bankReconciliation)
            in_.bankReconciliation(*this);
        return;
    }
    Post_All_Documents();
}

void LedgerPostingEngine::readMarkedAccounts()
{
    // One read serves MarkedAccounts (in code order) and MarkedOpenings.
    const ResultData r = year_->fetch(
        QStringLiteral("SELECT AutoTrNo, AC_CODE, AC_NAME, CT_CODE, sub_gr, SUBSUB_GR, OP_BAL, branchstr FROM Master WHERE ")
        + SelectedAccounts::markCondition(QStringLiteral("branchstr"), in_.selectionMark)
        + QStringLiteral(" ORDER BY AC_CODE"));
    for (const auto &row : r.rows) {
        if (!SelectedAccounts::holdsMark(row[7], in_.selectionMark))
            continue;
        accounts_.addMarked({row[0].toInt(), row[1].toString(), row[2].toString(), row[3], row[4], row[5]});
        accounts_.addOpening(row[0].toInt(), row[6].toDecimal());
    }
}

void LedgerPostingEngine::emptyWorkTables()
{
    master_->execute(QStringLiteral("TRUNCATE TABLE Ledger"));
    master_->execute(QStringLiteral("TRUNCATE TABLE TempMast"));
}

void LedgerPostingEngine::Fill_Selected_Accounts()
{
    // One row per marked account, by the same test as the postings (the few
    // marked accounts by their ids, which the run has read); the balance pass
    // completes them.
    const QString code = accounts_.RunCompCode;
    year_->execute(QStringLiteral("INSERT INTO ") + workTable(QStringLiteral("TempMast"))
                   + QStringLiteral(" (comp_party, comp_auto, party, ac_code, ac_name) SELECT CONCAT(")
                   + SqlText::quote(code) + QStringLiteral(", s.AutoTrNo), ") + QString::number(accounts_.RunCompNo)
                   + QStringLiteral(", s.AutoTrNo, s.AC_CODE, s.AC_NAME FROM Master s WHERE ")
                   + accounts_.selectionCondition({QStringLiteral("s.AutoTrNo")}, {QStringLiteral("s.branchstr")},
                                                  in_.selectionMark));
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
    const QString mark = SqlText::quote(in_.selectionMark);
    year_->execute(QStringLiteral("UPDATE Master SET branchstr = CONCAT(COALESCE(REPLACE(branchstr, ") + mark
                   + QStringLiteral(", ''), ''), ") + mark + u')');
}

void LedgerPostingEngine::balancePass()
{
    // Each account's balance at the start of the period, in one statement: its
    // opening balance (a Null as 0) plus its postings before the period, when
    // there are any.
    const QString company = QString::number(accounts_.RunCompNo);
    const QString set = QStringLiteral(" SET t.ac_code = m.AC_CODE, t.ac_name = m.AC_NAME, t.ct_code = m.CT_CODE, t.comp_auto = ")
                        + company;
    if (accounts_.priorTotals().empty()) {
        year_->execute(QStringLiteral("UPDATE ") + workTable(QStringLiteral("TempMast"))
                       + QStringLiteral(" t INNER JOIN Master m ON m.AutoTrNo = t.party") + set
                       + QStringLiteral(", t.balance = COALESCE(m.OP_BAL, 0) + COALESCE(t.balance, 0) WHERE t.comp_auto = ")
                       + company);
        return;
    }
    year_->execute(QStringLiteral(
        "CREATE TEMPORARY TABLE IF NOT EXISTS posting_prior_totals (comp_party VARCHAR(70) NOT NULL PRIMARY KEY, "
        "total DECIMAL(20,4) NOT NULL)"));
    year_->execute(QStringLiteral("DELETE FROM posting_prior_totals"));
    QStringList values;
    auto flush = [&] {
        if (values.isEmpty())
            return;
        year_->execute(QStringLiteral("INSERT INTO posting_prior_totals (comp_party, total) VALUES ") + values.join(u','));
        values.clear();
    };
    for (const auto &p : accounts_.priorTotals()) {
        values << u'(' + SqlText::quote(p.compParty) + u',' + p.total.toString() + u')';
        if (values.size() >= 1000)
            flush();
    }
    flush();
    year_->execute(QStringLiteral("UPDATE ") + workTable(QStringLiteral("TempMast"))
                   + QStringLiteral(" t INNER JOIN Master m ON m.AutoTrNo = t.party "
                                    "LEFT JOIN posting_prior_totals p ON p.comp_party = t.comp_party")
                   + set
                   + QStringLiteral(", t.balance = COALESCE(m.OP_BAL, 0) + IF(p.comp_party IS NULL, COALESCE(t.balance, 0), "
                                    "p.total) WHERE t.comp_auto = ")
                   + company);
    year_->execute(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS posting_prior_totals"));
}

void LedgerPostingEngine::Voucher_Line_Posting(const QDate &first, const QDate &last)
{
    if (!rows_)
        rows_ = std::make_unique<LedgerRowWriter>(*master_);
    VoucherLinePass(*master_, *year_, in_.selectionMark, accounts_.RunCompNo, *rows_).Voucher_Line_Posting(first, last);
}
