#include "DataPost.h"

#include "common/BalanceCheck.h"
#include "common/DocumentSave.h"
#include "common/Gates.h"
#include "common/MissingLedgers.h"
#include "maintenance/LockReset.h"
#include "platform/DateCheckingObject.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "vouchers/AutoVouchers.h"
#include "vouchers/VoucherStore.h"

#include <QStringList>

namespace DataPost {

namespace {

// The voucher headers the run posts: those of its dates, the automatic kasar and
// TDS journals apart (their amounts reach the ledgers through the adjustments).
QString postedHeaders(const Selection &s)
{
    return QStringLiteral("h.tr_date >= ") + SqlText::date(s.from) + QStringLiteral(" AND h.tr_date <= ")
           + SqlText::date(s.to) + QStringLiteral(" AND (h.autotrno IS NULL OR LEFT(h.autotrno, 1) NOT IN ('K','T'))");
}

// A multi-line voucher's postings: a bank or cash voucher's header to its account
// (the credited one of a payment, else the debited one), the amount added for
// receipts and the "SB" and "DN" kinds and taken off for the others; a journal's
// header none. Every line to its ledger, a credit ("C" exactly) taking off, any
// other mark adding. Amounts count by their size, on the side the kind gives.
// The headers drive, each reaching its lines by key: every row read once.
QString voucherPostingsQuery(const Selection &s)
{
    const QString headers = postedHeaders(s);
    return QStringLiteral("SELECT IF(BINARY h.typetra IN ('BP','CP'), h.cr_acc, h.db_acc) AS ledger, "
                          "IF(BINARY h.typetra IN ('CR','BR','DN','SB'), 1, -1) * ABS(h.amount) AS amount "
                          "FROM mast_tra h WHERE ")
           + headers
           + QStringLiteral(" AND NOT (BINARY IFNULL(h.typetra, '') = 'MJ') "
                            "UNION ALL SELECT l.code AS ledger, IF(BINARY l.crdb = 'C', -1, 1) * ABS(l.amount) AS amount "
                            "FROM mast_tra h STRAIGHT_JOIN mast_trm l ON l.autotrno = h.autotrno WHERE ")
           + headers;
}

DocumentSelection documentSelection(const Selection &s)
{
    DocumentSelection d;
    d.from = s.from;
    d.to = s.to;
    d.tradingHeaders.clear();
    const struct {
        bool ticked;
        const char *header;
    } trading[] = {{s.purchase, "Pur_Mast"}, {s.sale, "Inv_Mast"}, {s.credit, "Cr_Mast"}, {s.debit, "Db_Mast"}};
    for (const auto &t : trading)
        if (t.ticked)
            d.tradingHeaders << QString::fromLatin1(t.header);
    const struct {
        bool ticked;
        const char *kind;
    } kinds[] = {{s.cr, "CR"}, {s.cp, "CP"}, {s.br, "BR"}, {s.bp, "BP"}, {s.jr, "JR"}, {s.jp, "JP"}};
    QStringList taken;
    for (const auto &k : kinds)
        if (k.ticked)
            taken << QString::fromLatin1(k.kind);
    d.singleLineKinds = taken;
    return d;
}

// The outstanding bill of every document of a table that keeps one under its
// bill code, as its save writes it; a document without a code has none.
QString documentBillsStatement(const char *header, const char *numberColumn, int purchaseFlag)
{
    return QStringLiteral("INSERT INTO A_Mast (autotrno, bill_no, bill_date, party, bill_amt, rec_amt, purcflag) "
                          "SELECT h.ACAutotrno, h.%2, DATE(h.BillDate), h.PartyAuto, ROUND(h.NetAmount, 2), 0, %3 FROM %1 h "
                          "WHERE h.ACAutotrno IS NOT NULL AND h.ACAutotrno <> '' ON DUPLICATE KEY UPDATE "
                          "bill_no = VALUES(bill_no), bill_date = VALUES(bill_date), party = VALUES(party), "
                          "bill_amt = VALUES(bill_amt), purcflag = VALUES(purcflag)")
        .arg(QString::fromLatin1(header), QString::fromLatin1(numberColumn))
        .arg(purchaseFlag);
}

// The run's steps, each a few statements over whole tables, each named for the
// operator's failure message by what it works on, as the operator knows it.
class Run {
public:
    Run(Connection &c, const Settings &s, const Progress &p) : c_(c), s_(s), progress_(p) {}

    const QString &step() const { return step_; }

    void checks()
    {
        // The posting lock is the run's own (its menu entry holds it); a year end,
        // restore, backup or merge holding its lock, or an entry open on a live
        // workstation, refuses the run. The rows of stopped workstations go.
        step_ = QStringLiteral("the entry log");
        if (const QString refused = longRunRefusal(c_, QStringLiteral("DataPost")); !refused.isEmpty())
            throw DocumentRefused(refused);
    }

    // A document naming a ledger no row has (kept from before the stores checked
    // what a save names) would post to no ledger: the run stops before it writes.
    void ledgersNamed()
    {
        step_ = QStringLiteral("the ledgers the documents name");
        MissingLedgers::refuse(c_, MissingLedgers::Postings | MissingLedgers::OpeningBills,
                               {s_.context.autoVouchers.kapatAuto, s_.context.autoVouchers.tdsAuto},
                               QStringLiteral("the data post stopped before posting anything"),
                               QStringLiteral("run the data post again"));
    }

    void putBackAbandonedEdits()
    {
        // What an abandoned edit took out of its voucher is in no document until
        // it is put back; the flags cleared next would lose it.
        step_ = QStringLiteral("the abandoned voucher edits");
        VoucherStore::putBackAbandonedEdits(c_, s_.context);
    }

    void Set_Editing_False()
    {
        step_ = QStringLiteral("the clearing of the edit marks");
        c_.execute(QStringLiteral("Update A_Mast set Editing=0;Update Master set INEdit=0;Update R_Mast set Editing=0;"
                                  "Update MAST_TRA set InEdit=0;Update BILLSRNO set InEdit=0;")
                   + QStringLiteral("Update %1.MyComp set Editing=0 where AutoTrNo = %2")
                         .arg(SqlText::identifier(s_.masterDb))
                         .arg(s_.companyNo));
    }

    void Db_Load()
    {
        step_ = QStringLiteral("the posting date");
        const int year = DateCheckingObject::parse(s_.context.yearStartDate).year();
        c_.execute(QStringLiteral("update %1.myyear set post_dt=%2 where myear=%3 and cauto=%4")
                       .arg(SqlText::identifier(s_.masterDb), SqlText::date(s_.today))
                       .arg(year)
                       .arg(s_.companyNo));
        c_.execute(QStringLiteral("UPDATE MASTER SET OP_BAL=0,CL_BAL=0 WHERE OP_BAL IS NULL"));
    }

    void Afile_Deletion()
    {
        report(20);
        step_ = QStringLiteral("the clearing of the outstanding bills");
        c_.execute(QStringLiteral("Update a_mast set op_flag = 1 where op_flag = -1;"
                                  "Delete from a_mast where op_flag <> 1 OR op_flag IS NULL"));
    }

    void Transaction_Main_Update()
    {
        report(30);
        if (!s_.selection.transaction)
            return;
        step_ = QStringLiteral("the vouchers");
        // A header without either account goes with its lines (the automatic
        // kasar and TDS journals are left to the run's last step, which raises
        // them again); the final accounts' journals go until the profit and loss
        // run makes them again.
        const QString empty = QStringLiteral("h.db_acc IS NULL AND h.cr_acc IS NULL AND (h.autotrno IS NULL OR "
                                             "LEFT(h.autotrno, 1) NOT IN ('K','T'))");
        c_.execute(QStringLiteral("DELETE l FROM mast_trm l JOIN mast_tra h ON h.autotrno = l.autotrno WHERE ") + empty
                   + QStringLiteral(";DELETE h FROM mast_tra h WHERE ") + empty + QStringLiteral(";")
                   + QStringLiteral(
                       "Delete from mast_tra where mid(autotrno,3,3) = 'P&L';Delete from mast_trm where mid(autotrno,3,3) = 'P&L';"
                       "Delete from mast_tra where mid(autotrno,3,3) = 'DEP';Delete from mast_trm where mid(autotrno,3,3) = 'DEP'"));
        // The bills that journal, sale and purchase lines marked "Y" (in any case) raise.
        c_.execute(QStringLiteral("INSERT INTO A_Mast (autotrno, bill_no, bill_date, party, bill_amt, op_flag, rec_amt, purcflag) "
                                  "SELECT l.mauto, l.tr_no, l.tr_date, l.code, ROUND(l.amount, 2), 0, 0, "
                                  "IF(BINARY l.crdb = 'C', 1, 0) FROM mast_trm l JOIN mast_tra h ON h.autotrno = l.autotrno "
                                  "WHERE ")
                   + postedHeaders(s_.selection)
                   + QStringLiteral(" AND BINARY l.typetra IN ('MJ','PB','SB') AND UPPER(l.modepay) = 'Y' AND l.mauto <> '' "
                                    "ORDER BY h.autotrno, l.mauto ON DUPLICATE KEY UPDATE bill_no = A_Mast.bill_no"));
    }

    void Master_Clupdate()
    {
        report(40);
        step_ = QStringLiteral("the ledger balances");
        c_.execute(balanceStatement(s_));
        report(50, QStringLiteral("Master Updation Completed "), QStringLiteral("Invoice File Updation Started"));
        report(50, QStringLiteral("Invoice  File Updation Completed "));
    }

    void Update_Bill_Outstanding()
    {
        step_ = QStringLiteral("the outstanding bills");
        report(50, QString(), QStringLiteral("A File Updation Started"));
        c_.execute(documentBillsStatement("Inv_Mast", "BillNo", 0));
        // The supplier's own number, as the purchase's save writes it.
        c_.execute(documentBillsStatement("Pur_Mast", "PartyBillNo", 1));
        c_.execute(documentBillsStatement("PurMast", "BillNo", 1));
    }

    void ItemMaster_Updation()
    {
        report(50, QStringLiteral("Item Master Updation Started...."));
        step_ = QStringLiteral("the item stock");
        c_.execute(QStringLiteral("UPDATE ItemMaster i LEFT JOIN (") + stockMovesQuery()
                   + QStringLiteral(") AS s ON s.item = i.Autotrno SET i.ClQty = IFNULL(i.OpQty, 0) + IFNULL(s.qty, 0), "
                                    "i.ClValue = IFNULL(i.OpValue, 0) + IFNULL(s.value, 0)"));
        report(70, QStringLiteral("Item Master Updation Complted...."));
        report(80);
    }

    void Bfile_Updation()
    {
        report(90, QStringLiteral("Bfile Updation Started "), QStringLiteral("Else everything completed "));
        step_ = QStringLiteral("the received amounts of the bills");
        c_.execute(QStringLiteral("UPDATE A_Mast a LEFT JOIN (") + settledQuery(QStringLiteral("bautotrno"))
                   + QStringLiteral(") AS b ON b.bautotrno = a.autotrno SET a.rec_amt = IFNULL(b.received, 0)"));
        // A line's advance: what its adjustments settle, kasar and TDS included.
        c_.execute(QStringLiteral("UPDATE mast_trm m LEFT JOIN (") + settledQuery(QStringLiteral("trsubtrno"))
                   + QStringLiteral(") AS b ON b.trsubtrno = m.mauto SET m.advamt = IFNULL(b.received, 0) "
                                    "WHERE NOT (m.advamt <=> IFNULL(b.received, 0))"));
    }

    void Kapat_Entry_Save()
    {
        // Last, whatever the tick boxes and dates: the journals follow the
        // adjustments as they now stand, and the ledgers already carry their
        // amounts through the adjustments.
        step_ = QStringLiteral("the kasar and TDS journals");
        raiseAutoVouchersAgain(c_, s_.context.autoVouchers);
    }

    void releaseLocks()
    {
        step_ = QStringLiteral("the locks of stopped workstations");
        c_.execute(QStringLiteral("update locktable set fd_lock = 0 where formname <> 'DataPost'"));
        // What stopped workstations left marked among the records the run works
        // on (an item or a sale bill in Edit): an Open Lock pressed during the run
        // passed over the rows the run had in hand and left them to it.
        step_ = QStringLiteral("the edit marks of stopped workstations");
        LockReset::clearStoppedFlags(c_);
    }

private:
    void report(int bar, const QString &first = QString(), const QString &second = QString())
    {
        if (progress_)
            progress_(bar, first, second);
    }

    Connection &c_;
    const Settings &s_;
    const Progress &progress_;
    // Until the checks: the unit's beginning, which takes the year's turn.
    QString step_ = QStringLiteral("its start");
};

}  // namespace

bool Selection::coversEverything(const QDate &yearStart, const QDate &yearEnd) const
{
    return from == yearStart && to == yearEnd && purchase && sale && credit && debit && jr && br && bp && cr && cp && jp
           && transaction;
}

QString rangeRefusal(const QDate &from, const QDate &to, const QDate &yearStart, const QDate &yearEnd)
{
    if (!from.isValid() || !to.isValid() || from > to)
        return QStringLiteral("The From Date is after the To Date: nothing was posted.");
    if (from < yearStart || to > yearEnd)
        return QStringLiteral("The dates must lie within the financial year (%1 to %2): nothing was posted.")
            .arg(yearStart.toString(QStringLiteral("dd/MM/yyyy")), yearEnd.toString(QStringLiteral("dd/MM/yyyy")));
    return QString();
}

QString balanceStatement(const Settings &settings)
{
    QStringList postings{tradingPostingsQuery(documentSelection(settings.selection)),
                         adjustmentPostingsQuery(AdjustmentLedgers{settings.context.autoVouchers.kapatAuto,
                                                                   settings.context.autoVouchers.tdsAuto})};
    if (settings.selection.transaction)
        postings << voucherPostingsQuery(settings.selection);
    return QStringLiteral("UPDATE Master m LEFT JOIN (SELECT ledger, SUM(amount) AS moved FROM (")
           + postings.join(QStringLiteral(" UNION ALL "))
           + QStringLiteral(") AS p WHERE ledger IS NOT NULL GROUP BY ledger ORDER BY NULL) AS s ON s.ledger = m.AutoTrNo "
                            "SET m.CL_BAL = ROUND(m.OP_BAL + IFNULL(s.moved, 0), 2), m.FlgType = IFNULL(m.FlgType, '')");
}

QString narrowerRunWarning()
{
    return QStringLiteral("Only the chosen dates and documents will be posted: the ledger balances will hold those "
                          "documents alone. Continue ?");
}

Outcome run(Connection &connection, const Settings &settings, const Progress &progress)
{
    if (!settings.context.user.isAdmin)
        return {Outcome::Kind::Refused, QStringLiteral("Sorry.......You Have No Rights .........")};
    const QString refused = rangeRefusal(settings.selection.from, settings.selection.to,
                                         DateCheckingObject::parse(settings.context.yearStartDate),
                                         DateCheckingObject::parse(settings.context.yearEndDate));
    if (!refused.isEmpty())
        return {Outcome::Kind::Refused, refused};
    Run r(connection, settings, progress);
    try {
        runDocumentSave(connection, [&](DocumentSave &) {
            r.checks();
            r.ledgersNamed();
            r.putBackAbandonedEdits();
            r.Set_Editing_False();
            r.Db_Load();
            r.Afile_Deletion();
            r.Transaction_Main_Update();
            r.Master_Clupdate();
            r.Update_Bill_Outstanding();
            r.ItemMaster_Updation();
            r.Bfile_Updation();
            r.Kapat_Entry_Save();
            r.releaseLocks();
        });
    } catch (const DocumentRefused &e) {
        return {Outcome::Kind::Refused, e.message()};
    } catch (const DbError &e) {
        // The year's turn not had and a lost connection in their own words. A
        // connection lost as the run committed names no step, every one of them
        // was done: the session made again found the run not in (or, the server
        // out of reach, it is not known yet).
        const QString stopped =
            e.loss() && e.loss()->atCommit
                ? QStringLiteral("The data post stopped as its work was being saved, and none of it went in: ")
            : e.isConnectionLost() ? QStringLiteral("The data post stopped at %1: ").arg(r.step())
                                   : QStringLiteral("The data post stopped at %1 and changed nothing: ").arg(r.step());
        return {dynamic_cast<const TurnRefused *>(&e) ? Outcome::Kind::Refused : Outcome::Kind::Failed,
                unitOutcomeWords(e, stopped,
                                 QStringLiteral("The data post stopped as its work was being saved, which may or may "
                                                "not have gone in: "))
                    + failureWords(e, Doing::Running)};
    }
    return {};
}

}  // namespace DataPost
