#include "BankRecList.h"

#include "common/Gates.h"
#include "common/ReadAgain.h"
#include "common/RowEditLock.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

#include <QUuid>

namespace BankRecList {

namespace {

// The fourteen columns of the list, in the table's order.
const QString Columns =
    QStringLiteral("tr_date,cheque_no,mtr_no,typetra,debitamt,creditamt,bank_date,tr_no,autotrno,op_flg,bank_bank,Remark,"
                   "cr_party,party");
// Every build writes them and the workstation.
const QString Insert = QStringLiteral("INSERT INTO bank_rec (") + Columns + QStringLiteral(",workstation) ");

QString id(long bank) { return QString::number(bank); }

// "[code] - name" of the joined ledger m; a missing part reads as empty.
QString partyText(bool trimmed)
{
    return trimmed ? QStringLiteral("LEFT(CONCAT('[',TRIM(IFNULL(m.ac_code,'')),'] - ',TRIM(IFNULL(m.ac_name,''))),130)")
                   : QStringLiteral("LEFT(CONCAT('[',IFNULL(m.ac_code,''),'] - ',IFNULL(m.ac_name,'')),130)");
}

// Not cleared: anything but 1, Null included.
QString notCleared(const QString &flag) { return u'(' + flag + QStringLiteral(" <> 1 OR ") + flag + QStringLiteral(" IS NULL)"); }

// A lost connection met as the bank was being opened: nothing of the opening
// stays, and opening it again is all it takes.
QString lostWhileOpening(const DbError &lost)
{
    const ConnectionLoss *loss = lost.loss();
    return QStringLiteral("The connection to the database server was lost while it was being opened: please open it "
                          "again.")
           + notReachedWords(loss);
}

}  // namespace

QString Workstation::key() const { return entryLock.isEmpty() ? token : token + u'@' + entryLock; }

const QString &programToken()
{
    static const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return token;
}

QString openingMessage(Opening outcome)
{
    switch (outcome) {
    case Opening::Opened:
        return QString();
    case Opening::NoLedger:
        return QStringLiteral("No Data Found in this Company");
    case Opening::HeldElsewhere:
        return QStringLiteral("Sorry !! Another User Exists in Same Bank.....");
    case Opening::NoEntries:
        return QStringLiteral("No Cheques Pending.....");
    case Opening::Failed:
        return QStringLiteral("The bank could not be opened; nothing was changed.");
    case Opening::ListLost:
        return QStringLiteral("This window's entry was lost with its connection to the database server, and a list "
                              "opened in it would not be kept: close it and open the reconciliation again from the menu.");
    }
    return QString();
}

QString listLostMessage()
{
    return QStringLiteral("This workstation's reconciliation list was lost with its connection to the database server: "
                          "another workstation took it for the list of a workstation that had stopped. Nothing was "
                          "cleared. Cancel, close this window and open the reconciliation again from the menu.");
}

QString bankTakenMessage()
{
    return QStringLiteral("This workstation's reconciliation list was lost with its connection to the database server: "
                          "another workstation opened this bank meanwhile. Nothing was cleared. Cancel, close this "
                          "window and open the reconciliation again from the menu.");
}

void confirmListKept(Connection &year, const QString &masterDb, const Workstation &workstation)
{
    // The entry's lock as the server has it now: a session made again has taken
    // it back, unless another workstation removed the entry meanwhile.
    const QString kept = workstation.entryLock.isEmpty() ? QStringLiteral("1") : entryHeldHere(workstation.entryLock);
    const ResultData r = year.fetch(QStringLiteral("SELECT COUNT(*), ") + kept + QStringLiteral(" FROM ")
                                    + SqlText::identifier(masterDb) + QStringLiteral(".bank_rec WHERE workstation = ")
                                    + SqlText::quote(workstation.key()) + QStringLiteral(" LOCK IN SHARE MODE"));
    const auto &row = r.rows.front();
    if (row[0].toLongLong() == 0 || row[1].toInt() != 1)
        throw ListLost();
}

Reconciliation::Reconciliation(Connection &master, Connection &year, Mode mode, Workstation workstation)
    : master_(master), year_(year), mode_(mode), workstation_(std::move(workstation))
{
}

Opening Reconciliation::open(long bank, const Period &period, Balances &balances, QString *failure)
{
    bool locked = false;
    try {
        // Nothing is held yet: a session a restart ended meanwhile is made again
        // first, so that the bank opens whole on the new one.
        wakeSession(year_);
        wakeSession(master_);
        // A window whose entry went with a lost connection keeps no list: any
        // opening elsewhere would take it for a stopped workstation's.
        if (!workstation_.entryLock.isEmpty()
            && year_.scalar(QStringLiteral("SELECT ") + entryHeldHere(workstation_.entryLock)).toInt() != 1)
            return Opening::ListLost;
        removeStoppedWorkstations();
        switch (RowEditLock::take(year_, QStringLiteral("Master"), bank)) {
        case RowEditLock::Outcome::Gone:
            return Opening::NoLedger;
        case RowEditLock::Outcome::HeldElsewhere:
            return Opening::HeldElsewhere;
        case RowEditLock::Outcome::Taken:
            break;
        }
        locked = true;
        if (Make_Bank_Rec(bank, period) == 0) {
            releaseBank(bank);
            return Opening::NoEntries;
        }
        balances = Calculate_Balance(bank, period);
        return Opening::Opened;
    } catch (const DbError &e) {
        // A half-built list would show part of the bank as all of it: the rows go,
        // and so does the lock, so that the bank can be opened again at once.
        if (failure)
            *failure = e.isConnectionLost() ? lostWhileOpening(e) : e.description();
        try {
            removeRows();
            if (locked)
                RowEditLock::release(year_, QStringLiteral("Master"), bank);
        } catch (const DbError &) {
            // A lock that cannot be freed now stays for the lock reset.
        }
        return Opening::Failed;
    }
}

long long Reconciliation::Make_Bank_Rec(long bank, const Period &period)
{
    removeRows();
    return build(bank, period);
}

namespace {

// One source of the list: the fourteen columns it fills ("{op}" the register's
// op_flg, "{party}" the joined ledger as "[code] - name"), where from ("{y}" the
// year database), which of the bank's entries, the flag and clearing date of the
// bank's own side, and the date an Uncleared list is bounded by.
struct Source {
    const char *columns;
    const char *clearedColumns;  // the Cleared list's, where they differ
    const char *from;
    const char *entries;
    const char *flag;
    const char *clearedOn;
    const char *dated;
    const char *order;
};

// Receipts one row per line: the voucher's date, number and narration, the line's
// amount, party, cheque number and bank date (the header's may have been set by
// another line). A transfer in is money into the bank, on the receiving side's
// flag and date; the items carried in from earlier years keep their own dates.
constexpr Source Sources[] = {
    {"h.tr_date,l.tr_no,h.tr_no,h.typetra,ABS(l.amount),NULL,l.bank_date,h.tr_no,TRIM(l.mauto),0,NULL,TRIM(h.tr_des),"
     "l.code,{trimmedParty}",
     nullptr, "{y}mast_tra h INNER JOIN {y}mast_trm l ON h.AutoTrno=l.Autotrno INNER JOIN {y}Master m ON m.autotrno=l.Code",
     "h.typetra='BR' AND h.db_acc = {b}", "l.bank_flg", "l.bank_date", "h.tr_date", "h.id,l.mauto"},
    {"l.tr_date,l.cheque,l.mtr_no,l.typetra,NULL,l.amount,l.bank_date,l.tr_no,l.mauto,0,NULL,m.ac_name,l.code,{party}", nullptr,
     "{y}mast_trm l INNER JOIN {y}Master m ON m.autotrno=l.Code", "l.typetra='BP' AND l.cr_acc = {b}", "l.bank_flg",
     "l.bank_date", "l.tr_date", "l.mauto"},
    {"l.tr_date,NULL,l.mtr_no,l.typetra,l.amount,NULL,l.bankto_date,l.tr_no,l.mauto,0,-1,m.ac_name,NULL,NULL",
     "l.tr_date,l.cheque,l.mtr_no,l.typetra,l.amount,NULL,l.bankto_date,l.tr_no,l.mauto,0,-1,m.ac_name,l.code,{party}",
     "{y}mast_trm l INNER JOIN {y}Master m ON m.autotrno=l.Code", "l.typetra='BP' AND l.code = {b} AND l.bankto_bank = 1",
     "l.bankto_flg", "l.bankto_date", "l.tr_date", "l.mauto"},
    {"r.tr_date,NULL,r.tr_no,r.typetra,ABS(r.amount),NULL,r.bank_date,r.tr_no,r.autotrno,{op},NULL,r.remark,NULL,NULL", nullptr,
     "{y}R_Mast r", "r.typetra='BR' AND r.code = {b}", "r.bank_flg", "r.bank_date", "r.tr_date", "r.autotrno"},
    {"r.tr_date,NULL,r.tr_no,r.typetra,NULL,r.amount,r.bank_date,r.tr_no,r.autotrno,{op},NULL,r.remark,NULL,NULL", nullptr,
     "{y}R_Mast r", "r.typetra='BP' AND r.code = {b}", "r.bank_flg", "r.bank_date", "r.tr_date", "r.autotrno"},
    {"r.tr_date,NULL,r.tr_no,r.typetra,r.amount,NULL,r.bankto_date,r.tr_no,r.autotrno,{op},-1,r.remark,NULL,NULL", nullptr,
     "{y}R_Mast r", "r.typetra='BP' AND r.ac_code = {b} AND r.bankto_bank = 1", "r.bankto_flg", "r.bankto_date", "r.tr_date",
     "r.autotrno"},
};

}  // namespace

long long Reconciliation::build(long bank, const Period &period)
{
    long long rows = 0;
    const bool uncleared = mode_ == Mode::Uncleared;
    const QString prefix = SqlText::identifier(year_.databaseName()) + u'.';
    for (const Source &source : Sources) {
        const QString flag = QString::fromLatin1(source.flag);
        // Uncleared: not cleared, dated up to the day. Cleared: cleared in the period.
        const QString which =
            uncleared ? QString(notCleared(flag) + QStringLiteral(" AND ") + QString::fromLatin1(source.dated)
                                + QStringLiteral(" <= ") + SqlText::date(period.to))
                      : flag + QStringLiteral(" = 1 AND ") + QString::fromLatin1(source.clearedOn) + QStringLiteral(" BETWEEN ")
                            + SqlText::date(period.from) + QStringLiteral(" AND ") + SqlText::date(period.to);
        const char *columns = !uncleared && source.clearedColumns ? source.clearedColumns : source.columns;
        QString sql = Insert + QStringLiteral("SELECT ") + QString::fromLatin1(columns) + QStringLiteral(",{w} FROM ")
                      + QString::fromLatin1(source.from) + QStringLiteral(" WHERE ") + QString::fromLatin1(source.entries)
                      + QStringLiteral(" AND ") + which + QStringLiteral(" ORDER BY ")
                      + QString::fromLatin1(uncleared ? source.dated : source.clearedOn) + u',' + QString::fromLatin1(source.order);
        sql.replace(QStringLiteral("{trimmedParty}"), partyText(true))
            .replace(QStringLiteral("{party}"), partyText(false))
            .replace(QStringLiteral("{op}"), uncleared ? QStringLiteral("1") : QStringLiteral("-1"))
            .replace(QStringLiteral("{y}"), prefix)
            .replace(QStringLiteral("{b}"), id(bank))
            .replace(QStringLiteral("{w}"), SqlText::quote(workstation_.key()));
        rows += master_.execute(sql);
    }
    return rows;
}

Balances Reconciliation::Calculate_Balance(long bank, const Period &period)
{
    Balances out;
    const QString b = id(bank);
    const ResultData ledger =
        year_.fetch(QStringLiteral("SELECT IFNULL(op_bal,0) FROM Master WHERE autotrno = ") + b);
    if (!ledger.rows.empty())
        out.opening = ledger.rows.front().front().toDecimal();

    auto sum = [](const QString &amount, const QString &condition) -> QString {
        return QStringLiteral("IFNULL(SUM(CASE WHEN ") + condition + QStringLiteral(" THEN ") + amount
               + QStringLiteral(" ELSE 0 END),0)");
    };
    const QString receipts = QStringLiteral(" FROM mast_tra h INNER JOIN mast_trm l ON h.AutoTrno=l.Autotrno WHERE h.typetra='BR' AND h.db_acc = ") + b;
    const QString payments = QStringLiteral(" FROM mast_trm l WHERE l.typetra='BP' AND l.cr_acc = ") + b;
    const QString transfers = QStringLiteral(" FROM mast_trm l WHERE l.typetra='BP' AND l.code = ") + b;
    const QString carriedReceipts = QStringLiteral(" FROM R_Mast l WHERE l.typetra='BR' AND l.code = ") + b;
    const QString carriedPayments = QStringLiteral(" FROM R_Mast l WHERE l.typetra='BP' AND l.code = ") + b;
    const QString carriedTransfers = QStringLiteral(" FROM R_Mast l WHERE l.typetra='BP' AND l.ac_code = ") + b;
    const QString abs = QStringLiteral("ABS(l.amount)");
    const QString asStored = QStringLiteral("l.amount");

    if (mode_ == Mode::Uncleared) {
        // Each source: every entry up to the date (T), and those the bank cleared (C).
        const QString d = SqlText::date(period.to);
        const QString upTo = QStringLiteral(" AND l.tr_date <= ") + d;
        // One row of twelve sums: each source's derived table gives its two.
        int n = 0;
        auto pair = [&](const QString &amount, const QString &from, const QString &clearedFlag) -> QString {
            return QStringLiteral("(SELECT ") + sum(amount, QStringLiteral("1=1")) + QStringLiteral(" AS t,")
                   + sum(amount, clearedFlag + QStringLiteral(" = 1")) + QStringLiteral(" AS c") + from + QStringLiteral(") s")
                   + QString::number(++n);
        };
        const ResultData r = year_.fetch(
            QStringLiteral("SELECT * FROM ")
            + pair(abs, receipts + QStringLiteral(" AND h.tr_date <= ") + d, QStringLiteral("l.bank_flg")) + u','
            + pair(asStored, payments + upTo, QStringLiteral("l.bank_flg")) + u','
            + pair(asStored, transfers + upTo, QStringLiteral("l.bankto_flg")) + u','
            + pair(abs, carriedReceipts + upTo, QStringLiteral("l.bank_flg")) + u','
            + pair(asStored, carriedPayments + upTo, QStringLiteral("l.bank_flg")) + u','
            + pair(asStored, carriedTransfers + upTo, QStringLiteral("l.bankto_flg")));
        Decimal t[6], c[6];
        for (int i = 0; i < 6; ++i) {
            t[i] = r.rows.front()[size_t(2 * i)].toDecimal();
            c[i] = r.rows.front()[size_t(2 * i + 1)].toDecimal();
        }
        out.ours = out.opening + t[0] - t[1] + t[2];
        // As per the bank: the opening less every carried item, plus every entry
        // and carried item the bank has cleared.
        out.bank = out.opening + (c[0] - c[1] + c[2] + c[3] - c[4] + c[5]) - (t[3] - t[4] + t[5]);
        return out;
    }

    // Cleared: the opening plus what the bank cleared before the From date, money
    // in (receipts, transfers in) raising it and payments lowering it.
    const QString f = SqlText::date(period.from);
    auto before = [&](const QString &flag, const QString &date) -> QString {
        return QStringLiteral(" AND ") + flag + QStringLiteral(" = 1 AND ") + date + QStringLiteral(" < ") + f;
    };
    auto total = [&](const QString &amount, const QString &from) -> QString {
        return QStringLiteral("(SELECT ") + sum(amount, QStringLiteral("1=1")) + from + u')';
    };
    const ResultData r = year_.fetch(
        QStringLiteral("SELECT ") + total(abs, receipts + before(QStringLiteral("l.bank_flg"), QStringLiteral("l.bank_date")))
        + u',' + total(asStored, payments + before(QStringLiteral("l.bank_flg"), QStringLiteral("l.bank_date"))) + u','
        + total(asStored, transfers + before(QStringLiteral("l.bankto_flg"), QStringLiteral("l.bankto_date"))) + u','
        + total(abs, carriedReceipts + before(QStringLiteral("l.bank_flg"), QStringLiteral("l.bank_date"))) + u','
        + total(asStored, carriedPayments + before(QStringLiteral("l.bank_flg"), QStringLiteral("l.bank_date"))) + u','
        + total(asStored, carriedTransfers + before(QStringLiteral("l.bankto_flg"), QStringLiteral("l.bankto_date"))));
    Decimal s[6];
    for (int i = 0; i < 6; ++i)
        s[i] = r.rows.front()[size_t(i)].toDecimal();
    out.openingBalance = out.opening + s[0] - s[1] + s[2] + s[3] - s[4] + s[5];
    const ResultData listed = master_.fetch(
        QStringLiteral("SELECT IFNULL(SUM(debitamt),0) - IFNULL(SUM(creditamt),0) FROM bank_rec WHERE workstation = ")
        + SqlText::quote(workstation_.key()));
    out.closingBalance = out.openingBalance + listed.rows.front().front().toDecimal();
    return out;
}

ResultData Reconciliation::rows()
{
    return master_.fetch(QStringLiteral("SELECT ") + Columns + QStringLiteral(",row_no FROM bank_rec WHERE workstation = ")
                         + SqlText::quote(workstation_.key()) + QStringLiteral(" ORDER BY row_no"));
}

void Reconciliation::setBankDate(long long rowNo, const QDate &date)
{
    // The row is matched whether or not its date changes: none matched, the list
    // was taken for a stopped workstation's and removed.
    if (master_.execute(QStringLiteral("UPDATE bank_rec SET bank_date = ")
                        + (date.isValid() ? SqlText::date(date) : QStringLiteral("NULL"))
                        + QStringLiteral(" WHERE workstation = ") + SqlText::quote(workstation_.key())
                        + QStringLiteral(" AND row_no = ") + QString::number(rowNo))
        == 0)
        throw ListLost();
}

void Reconciliation::releaseBank(long bank) { RowEditLock::release(year_, QStringLiteral("Master"), bank); }

void Reconciliation::removeRows()
{
    master_.execute(QStringLiteral("DELETE FROM bank_rec WHERE workstation = ") + SqlText::quote(workstation_.key()));
}

void Reconciliation::removeStoppedWorkstations()
{
    // A workstation is known to have stopped only by its entry's server lock
    // (after the '@' of its key), which the server frees with the connection that
    // held it; a key without one was opened other than from a menu entry and
    // nothing tells that it stopped.
    master_.execute(QStringLiteral("DELETE FROM bank_rec WHERE workstation <> ") + SqlText::quote(workstation_.key())
                    + QStringLiteral(" AND LOCATE('@', workstation) > 0 "
                                     "AND IS_FREE_LOCK(SUBSTRING_INDEX(workstation, '@', -1)) = 1"));
}

}  // namespace BankRecList
