#include "YearEndRun.h"

#include "common/BalanceCheck.h"
#include "common/ConnectionStrings.h"
#include "common/DocumentSave.h"
#include "common/Gates.h"
#include "common/MissingLedgers.h"
#include "common/ReadAgain.h"
#include "common/YearDatabase.h"
#include "platform/Decimal.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "schema/SchemaInstaller.h"
#include "vouchers/VoucherStore.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace YearEndRun {

namespace {

const QString OwnLock = QStringLiteral("YearEnd");

// The ledger columns a ledger added to the new year takes from the closing year,
// beside its row id and balances.
const char *const LedgerColumns[] = {
    "RegistrationType", "GSTNo", "AaDharNo", "StateCode", "AC_Code", "AC_NAME", "F_ADD1", "F_ADD2", "F_ADD3",
    "F_ADD4", "F_CITY", "F_STATE", "PHONE1", "PHONE2", "FaxNo", "Mobile", "EMail", "OP_DATE", "Firm_Status",
    "CT_CODE", "FLGTYPE", "VAT_NO", "CstNo", "PAccNo", "TANNO", "Hide_Change", "DeprecitionRate", "DeprecitionReq",
    "ADVAMT", "CDays", "AddUser", "AddDateTime", "EditUser", "EditDateTime"};
// What a ledger the new year has already takes: its tax registration.
const char *const RefreshedColumns[] = {"RegistrationType", "GSTNo", "AaDharNo"};
// The bill columns a carried bill keeps, beside its key, party and amounts.
const char *const BillColumns[] = {"bill_no", "bill_date", "cdays", "purcflag", "entflag"};

QString table(const QString &db, const char *name)
{
    return SqlText::identifier(db) + u'.' + QString::fromLatin1(name);
}

// Every column a table has in both years (generated ones left out), named and
// ordered as the new year has them: the rows a step carries whole.
QStringList commonColumns(Connection &c, const QString &closingDb, const QString &newDb, const char *tableName)
{
    const ResultData r = c.fetch(
        QStringLiteral("SELECT MAX(IF(LOWER(table_schema) = LOWER(%2), column_name, NULL)) AS name, "
                       "MAX(IF(LOWER(table_schema) = LOWER(%2), ordinal_position, NULL)) AS position "
                       "FROM information_schema.columns WHERE LOWER(table_schema) IN (LOWER(%1), LOWER(%2)) "
                       "AND LOWER(table_name) = LOWER(%3) AND is_generated = 'NEVER' GROUP BY LOWER(column_name) "
                       "HAVING COUNT(DISTINCT LOWER(table_schema)) = 2 ORDER BY position")
            .arg(SqlText::quote(closingDb), SqlText::quote(newDb), SqlText::quote(QString::fromLatin1(tableName))));
    QStringList out;
    for (const auto &row : r.rows)
        out << row.front().toString();
    return out;
}

// Of the wanted columns of a table, those both years have, in the wanted order:
// a closing year made before a change of layout lacks the newer ones, and the
// new year may lack columns the closing year was given since.
template <size_t N>
QStringList sharedColumns(Connection &c, const QString &closingDb, const QString &newDb, const char *tableName,
                          const char *const (&wanted)[N])
{
    QSet<QString> both;
    for (const QString &column : commonColumns(c, closingDb, newDb, tableName))
        both.insert(column.toLower());
    QStringList out;
    for (const char *w : wanted)
        if (both.contains(QString::fromLatin1(w).toLower()))
            out << QString::fromLatin1(w);
    return out;
}

QString prefixed(const QStringList &columns, const QString &alias)
{
    QStringList out;
    for (const QString &c : columns)
        out << alias + u'.' + c;
    return out.join(QStringLiteral(", "));
}

// A master whose rows other rows name by id, and the code by which the two
// years' rows are the same.
struct MasterTable {
    const char *table;
    const char *key;
    const char *code;
};
const MasterTable Ledgers{"Master", "AutoTrNo", "AC_Code"};
const MasterTable Units{"UnitMast", "Autotrno", "Code"};
const MasterTable TaxForms{"FormMast", "AutoTrNo", "Code"};

// A column of carried rows that names a row of a master by its id.
struct Reference {
    const char *column;
    const MasterTable *master;
};

// Each closing-year row id of a master beside the new year's row of the same
// code (the lowest id where the new year holds the code twice).
QString sameCodeRows(const QString &closingDb, const MasterTable &m)
{
    return QStringLiteral("(SELECT o.%2 AS closingId, MIN(x.%2) AS newId FROM %1 o JOIN %4 x ON x.%3 <=> o.%3 GROUP BY o.%2)")
        .arg(table(closingDb, m.table), QLatin1String(m.key), QLatin1String(m.code), QLatin1String(m.table));
}

// The joins and value expressions that turn the references of closing rows
// (alias `o`) into the new year's ids; an id the new year has no row of the same
// code for stays as it was.
struct References {
    QString joins;
    QHash<QString, QString> values;  // lower-case column -> expression
    References(const QString &closingDb, const std::vector<Reference> &references)
    {
        int n = 0;
        for (const Reference &r : references) {
            const QString alias = QStringLiteral("r%1").arg(++n);
            joins += QStringLiteral(" LEFT JOIN ") + sameCodeRows(closingDb, *r.master) + u' ' + alias
                     + QStringLiteral(" ON ") + alias + QStringLiteral(".closingId = o.") + QLatin1String(r.column);
            values.insert(QString::fromLatin1(r.column).toLower(),
                          QStringLiteral("IFNULL(%1.newId, o.%2)").arg(alias, QLatin1String(r.column)));
        }
    }
    QString value(const QString &column) const
    {
        return values.value(column.toLower(), QStringLiteral("o.") + column);
    }
};

// A table that the year end merges on a code: the rows the new year lacks
// arrive whole, those it has take the `refreshed` columns.
struct MergedTable {
    const char *table;
    const char *key;
    const char *match;
    bool autoKey;  // an AUTO_INCREMENT key; else the next free number is given
    std::vector<Reference> references;
    std::vector<const char *> refreshed;
    QHash<QString, QString> inserted = {};  // lower-case column -> its value in an arriving row
};

// The merge, in two parts for the order it must keep: the rows both years have
// first (so that only what the new year had before is refreshed), then the rows
// it lacks, under their own key where the new year has it free, else under a new
// one (the rows that name them by code follow). Answers how many arrived.
int mergeByCode(Connection &newYear, const QString &closingDb, const QString &newDb, const MergedTable &t)
{
    const References refs(closingDb, t.references);
    const QString name = QString::fromLatin1(t.table);
    const QString key = QString::fromLatin1(t.key);
    const QString closingRows = QStringLiteral(" FROM ") + table(closingDb, t.table) + QStringLiteral(" o") + refs.joins;
    if (!t.refreshed.empty()) {
        QStringList set;
        for (const char *column : t.refreshed)
            set << QStringLiteral("x.%1 = ").arg(QLatin1String(column)) + refs.value(QString::fromLatin1(column));
        newYear.execute(QStringLiteral("UPDATE ") + name + QStringLiteral(" x JOIN ") + table(closingDb, t.table)
                        + QStringLiteral(" o ON o.%1 <=> x.%1").arg(QLatin1String(t.match)) + refs.joins
                        + QStringLiteral(" SET ") + set.join(QStringLiteral(", ")));
    }
    QStringList columns = commonColumns(newYear, closingDb, newDb, t.table);
    columns.removeIf([&](const QString &c) { return c.compare(key, Qt::CaseInsensitive) == 0; });
    QStringList values;
    for (const QString &c : columns)
        values << t.inserted.value(c.toLower(), refs.value(c));
    const QString missing = closingRows + QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM %1 x WHERE x.%2 <=> o.%2)")
                                              .arg(name, QLatin1String(t.match));
    const QString list = columns.join(QStringLiteral(", "));
    long long arrived = newYear.execute(
        QStringLiteral("INSERT INTO %1 (%2, %3) SELECT o.%2, ").arg(name, key, list) + values.join(QStringLiteral(", "))
        + missing + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1 y WHERE y.%2 = o.%2) ORDER BY o.%2").arg(name, key));
    if (t.autoKey) {
        arrived += newYear.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT ").arg(name, list)
                                   + values.join(QStringLiteral(", ")) + missing + QStringLiteral(" ORDER BY o.") + key);
    } else {
        const QString last = newYear.scalar(QStringLiteral("SELECT IFNULL(MAX(%1), 0) FROM %2").arg(key, name)).toString();
        arrived += newYear.execute(QStringLiteral("INSERT INTO %1 (%2, %3) SELECT %4 + ROW_NUMBER() OVER (ORDER BY o.%2), ")
                                       .arg(name, key, list, QString::number(last.toLongLong()))
                                   + values.join(QStringLiteral(", ")) + missing + QStringLiteral(" ORDER BY o.") + key);
    }
    return int(arrived);
}

// The run's lock in the closing year went with the session that held it: the
// words of a lost connection, as the run tells any other.
DbError closingLockLost()
{
    return DbError(DbError::GeneralFailure,
                   QStringLiteral("The session that held the year end's lock in the closing year has ended."),
                   QStringLiteral("08S01"));
}

// Asked on the new year's connection after the step's last read of the closing
// year, inside its unit: the session that held the run's lock then holds it
// still. Session ids are not given twice, and a session lock is held until its
// session lets it go or ends, so every read of the step was made under the lock
// (and, the lock's session being the closing connection's, under the closing
// year's turn). A session that ends after this answer ends only after those
// reads: the commit carries what the locked closing year held.
void confirmClosingLock(Connection &newYear, const ClosingLock &lock)
{
    if (lock.serverLock.isEmpty())
        return;
    if (newYear.scalar(QStringLiteral("SELECT ")
                       + serverLockHeldBy(SqlText::quote(lock.serverLock), QString::number(lock.holder)))
            .toInt()
        != 1)
        throw closingLockLost();
}

// A step's unit of work: the closing year's turn, then the new year's, so that no
// save of either year interleaves with the step's reads and writes; the new
// year's statements committed or rolled back whole, committed only while the
// run's lock in the closing year is still held.
void inBothTurns(Connection &closing, Connection &newYear, const ClosingLock &lock, const std::function<void()> &body)
{
    DocumentSave closingTurn(closing);
    runDocumentSave(newYear, [&](DocumentSave &) {
        body();
        confirmClosingLock(newYear, lock);
    });
    // The closing year's unit holds its turn and writes nothing: once the new
    // year's unit has gone in, the step stands, and a connection lost as the turn
    // is given back costs nothing (the turn went with the session). Whether the
    // run may go on is the next step's check of its lock; where the server could
    // not be reached to find out what became of that unit, the closing year's
    // next unit is refused for it, and the run names this step as the last one
    // carried.
    try {
        closingTurn.commit();
    } catch (const DbError &e) {
        if (!e.isConnectionLost())
            throw;
    }
}

int count(Connection &c, const QString &sql)
{
    return c.scalar(sql).toInt();
}

// The new year's view of a run's own connection to the closing year: its dates,
// key prefix and database, the same special ledgers (carried with their ids).
YearContext newYearContext(const YearContext &closing, const NewYearNames &names)
{
    YearContext c = closing;
    c.yearStartDate = QStringLiteral("01/04/") + names.newYearText;
    c.yearEndDate = QStringLiteral("31/03/") + QString::number(names.newYear + 1);
    c.yearShort = names.yearShort();
    c.finYear = names.newYearText + u'/' + QString::number(names.newYear + 1).right(2);
    c.yearDb = names.newDb;
    c.autoVouchers.yearEndDate = c.yearEndDate;
    c.lock = {};
    return c;
}

// Takes the year's "YearEnd" lock for the operator unless the operator holds it
// already (the menu entry took it). Answers whether this call took it, whether
// the run holds it (taken here or by the menu entry), or the refusal naming the
// holder.
struct LockTaken {
    bool tookIt = false;
    bool held = false;
    QString refusal;
};
LockTaken takeOwnLock(Connection &year, const QString &user)
{
    if (takeNamedLock(year, OwnLock, user))
        return {true, true, QString()};
    const ResultData holder = year.fetch(QStringLiteral("SELECT Muser FROM locktable WHERE FormName = ")
                                         + SqlText::quote(OwnLock) + QStringLiteral(" AND fd_lock = 1"));
    if (holder.rows.empty())
        return {};
    if (holder.rows.front().front().toString() == user)
        return {false, true, QString()};
    return {false, false, QStringLiteral("Sorry.... ") + holder.rows.front().front().toString()
                              + QStringLiteral(" Exists in the Same Entry !!!")};
}

// The run's lock in the closing year and the session holding it, read once the
// run holds it.
ClosingLock closingLockOf(Connection &closing)
{
    ClosingLock lock;
    lock.serverLock = namedLockServerName(closing, OwnLock);
    const DbValue holder = closing.scalar(QStringLiteral("SELECT IS_USED_LOCK(") + SqlText::quote(lock.serverLock) + u')');
    if (holder.isNull())
        throw closingLockLost();
    lock.holder = holder.toLongLong();
    return lock;
}

// The run's end before its last step: what it did so far, and why it ended.
Outcome ended(Outcome::Kind kind, const QString &message, const Outcome &soFar = {})
{
    Outcome o = soFar;
    o.kind = kind;
    o.message = message;
    return o;
}

// What the ticked steps carry that names ledgers: the balances stand on every
// posting and on Para Entry's stock ledgers, the bank items on the vouchers too.
unsigned ledgersCarried(const Options &o)
{
    unsigned scope = 0;
    if (o.closingBalance)
        scope |= MissingLedgers::Postings | MissingLedgers::Parameters;
    if (o.pendingBill)
        scope |= MissingLedgers::OpeningBills | MissingLedgers::OtherBills;
    if (o.parameters)
        scope |= MissingLedgers::Parameters;
    if (o.unclearedBank)
        scope |= MissingLedgers::BankItems | MissingLedgers::Postings;
    return scope;
}

void releaseOwnLock(Connection &year, const QString &user)
{
    releaseNamedLock(year, OwnLock, user);
}

}  // namespace

std::optional<NewYearNames> namesOf(const QString &closingDb, const QString &suffix)
{
    static const QRegularExpression form(QStringLiteral("^D(\\d{3})(\\d{4})(.*)$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(closingDb);
    if (!m.hasMatch() || m.captured(3).compare(suffix, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    NewYearNames n;
    n.newYear = m.captured(2).toInt() + 1;
    n.newYearText = QString::number(n.newYear);
    n.newDb = closingDb.left(4) + n.newYearText + suffix;
    if (!SqlText::isPlainName(n.newDb))
        return std::nullopt;
    return n;
}

QString refusalIn(Connection &year)
{
    return longRunRefusal(year, OwnLock);
}

QString noSelectionMessage()
{
    return QStringLiteral("No Selection ...Please Select Option...");
}

QString createdMessage(int year)
{
    return yearCreatedMessage(year);
}

QString itemBalanceQuestion()
{
    return QStringLiteral("Do you Want to Transfer Item Balance???");
}

QString completedMessage(const Outcome &outcome)
{
    QString text = QStringLiteral("Year-End Completed...");
    if (!outcome.overAdjusted.isEmpty())
        text += QStringLiteral("\n\nBills the new year's adjustments settle beyond what the closing year left of "
                               "them (kept whole):\n")
                + outcome.overAdjusted.join(u'\n');
    return text;
}

int Closing_Bal_Transfer(Connection &closing, Connection &newYear, const QString &masterDb, const NewYearNames &names,
                         const ClosingLock &lock)
{
    const QString closingDb = closing.databaseName();
    const QString closingMaster = table(closingDb, "Master");
    const QString groups = table(masterDb, "Category");
    int carried = 0;
    inBothTurns(closing, newYear, lock, [&] {
        const QStringList columns = sharedColumns(newYear, closingDb, names.newDb, "Master", LedgerColumns);
        if (!columns.contains(QStringLiteral("AC_Code")))
            throw DocumentRefused(QStringLiteral("The ledgers of the two years have no AC_Code to match them by."));
        // The year's result left in the profit and loss: "PLA/C" takes what every
        // other ledger does not carry, its closing less its new opening. A ledger
        // of the profit and loss carries nothing; the stock ledgers of the
        // opening stock's PARA rows open at the closing stock (the parameters'
        // step), which the result already counts. So "PLA/C" opens at its
        // balance before the closing journal (the earlier years' results it
        // holds) plus the year's result: a company's whole result, a firm's what
        // the closing journal left after the partners' shares (nothing at full
        // shares); and the new year's openings, the stock ledger's included, sum
        // to what the closing balances sum to: zero on balanced books.
        const QString closingPara = table(closingDb, "PARA");
        const QString carriedOpening = QStringLiteral("IF(c.BalFlag <> 5 AND c.BalFlag <> 6, 0, IFNULL(m.cl_bal, 0))");
        const QString stockLedgers = QStringLiteral("SELECT Db_Acc FROM ") + closingPara + QStringLiteral(" WHERE fd_Type = 'A'");
        const QString closingStock = QStringLiteral("IFNULL((SELECT Amount FROM ") + closingPara
                                     + QStringLiteral(" WHERE fd_Type = 'B' ORDER BY AUTONO LIMIT 1), 0)");
        const DbValue result = newYear.scalar(
            QStringLiteral("SELECT IFNULL(SUM(IFNULL(m.cl_bal, 0) - IF(m.AutoTrNo IN (") + stockLedgers
            + QStringLiteral("), ") + closingStock + QStringLiteral(", ") + carriedOpening + QStringLiteral(")), 0) FROM ")
            + closingMaster + QStringLiteral(" m LEFT JOIN ") + groups
            + QStringLiteral(" c ON c.AutoTrNo = m.CT_CODE WHERE NOT (m.AC_Code <=> %1)").arg(SqlText::quote(QStringLiteral("PLA/C"))));
        // The stock ledgers open at the closing stock here too, as the result
        // counts them: a run without Para Entry (or one again for a late
        // correction) leaves the openings summing to the closing balances.
        const QString opening =
            QStringLiteral("IF(m.AC_Code = %1, IFNULL(m.cl_bal, 0) + %2, IF(m.AutoTrNo IN (%3), %4, %5))")
                .arg(SqlText::quote(QStringLiteral("PLA/C")), Decimal::fromText(result.toString()).toString(), stockLedgers,
                     closingStock, carriedOpening);
        const QString closingLedgers = QStringLiteral(" FROM ") + closingMaster + QStringLiteral(" m LEFT JOIN ") + groups
                                       + QStringLiteral(" c ON c.AutoTrNo = m.CT_CODE");
        // A new year without ledgers (the first run) takes every ledger under its
        // own row id, read straight from the closing year in key order: nothing
        // to match, and no copy of the closing ledgers made first to be matched.
        if (count(newYear, QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM Master LIMIT 1) t")) == 0) {
            newYear.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, ") + columns.join(QStringLiteral(", "))
                            + QStringLiteral(", OP_BAL, CL_BAL) SELECT m.AutoTrNo, ") + prefixed(columns, QStringLiteral("m"))
                            + u',' + opening + u',' + opening + closingLedgers + QStringLiteral(" ORDER BY m.AutoTrNo"));
            carried = count(newYear, QStringLiteral("SELECT COUNT(*) FROM ") + closingMaster);
            return;
        }
        // The ledgers the new year has: what it posted to them stays on top of
        // the new opening.
        newYear.execute(QStringLiteral("UPDATE Master x JOIN ") + closingMaster
                        + QStringLiteral(" m ON m.AC_Code <=> x.AC_Code SET x.cl_bal = IFNULL(x.cl_bal, 0) - IFNULL(x.op_bal, 0)"));
        QStringList refreshed;
        for (const char *column : RefreshedColumns)
            if (columns.contains(QString::fromLatin1(column)))
                refreshed << QStringLiteral("x.%1 = m.%1").arg(QLatin1String(column));
        refreshed << QStringLiteral("x.op_bal = ") + opening << QStringLiteral("x.cl_bal = x.cl_bal + ") + opening;
        newYear.execute(QStringLiteral("UPDATE Master x JOIN ") + closingMaster
                        + QStringLiteral(" m ON m.AC_Code <=> x.AC_Code LEFT JOIN ") + groups
                        + QStringLiteral(" c ON c.AutoTrNo = m.CT_CODE SET ") + refreshed.join(QStringLiteral(", ")));
        // The ledgers it lacks: their own row id where the new year has it free,
        // so the documents and bills that name it need nothing; else a new one.
        const QString missing = QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM Master x WHERE x.AC_Code <=> m.AC_Code)");
        newYear.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, ") + columns.join(QStringLiteral(", "))
                        + QStringLiteral(", OP_BAL, CL_BAL) SELECT m.AutoTrNo, ") + prefixed(columns, QStringLiteral("m"))
                        + u',' + opening + u',' + opening + closingLedgers + missing
                        + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM Master y WHERE y.AutoTrNo = m.AutoTrNo) ORDER BY m.AutoTrNo"));
        newYear.execute(QStringLiteral("INSERT INTO Master (") + columns.join(QStringLiteral(", "))
                        + QStringLiteral(", OP_BAL, CL_BAL) SELECT ") + prefixed(columns, QStringLiteral("m")) + u','
                        + opening + u',' + opening + closingLedgers + missing + QStringLiteral(" ORDER BY m.AutoTrNo"));
        carried = count(newYear, QStringLiteral("SELECT COUNT(*) FROM ") + closingMaster);
    });
    return carried;
}

int Bill_Transfer(Connection &closing, Connection &newYear, const NewYearNames &names, QStringList *overAdjusted,
                  const ClosingLock &lock)
{
    const QString closingDb = closing.databaseName();
    const QString yy = SqlText::quote(names.yearShort());
    // An opening bill whose key begins with other digits than the new year's is
    // one an earlier run carried.
    const QString carriedBill = QStringLiteral("a.op_flag = 1 AND LEFT(a.autotrno, 2) <> ") + yy;
    const QString adjustedHere = QStringLiteral("SELECT b.bautotrno FROM B_Mast b WHERE LEFT(b.bautotrno, 2) <> ") + yy;
    int carried = 0;
    QStringList listed;
    inBothTurns(closing, newYear, lock, [&] {
        listed.clear();
        const QStringList columns = sharedColumns(newYear, closingDb, names.newDb, "A_Mast", BillColumns);
        if (count(newYear, QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM A_Mast LIMIT 1) t")) > 0)
            newYear.execute(QStringLiteral("DELETE FROM A_Mast WHERE LEFT(autotrno, 2) <> ") + yy
                            + QStringLiteral(" AND (op_flag = 1 OR op_flag = -1)"));
        // A bill settled in the closing year comes too while the new year adjusts
        // it: no adjustment an operator entered is dropped or cut.
        const QString outstanding = QStringLiteral("ROUND(IFNULL(a.bill_amt, 0) - IFNULL(a.rec_amt, 0), 2)");
        carried = int(newYear.execute(
            QStringLiteral("INSERT INTO A_Mast (autotrno, ") + columns.join(QStringLiteral(", "))
            + QStringLiteral(", party, bill_amt, rec_amt, op_flag) SELECT a.autotrno, ") + prefixed(columns, QStringLiteral("a"))
            + QStringLiteral(", IFNULL(p.newId, a.party), ") + outstanding + QStringLiteral(", 0, 1 FROM ")
            + table(closingDb, "A_Mast")
            + QStringLiteral(" a LEFT JOIN ") + sameCodeRows(closingDb, Ledgers) + QStringLiteral(" p ON p.closingId = a.party WHERE ")
            + outstanding + QStringLiteral(" <> 0 OR a.autotrno IN (") + adjustedHere + u')'));
        newYear.execute(QStringLiteral("UPDATE A_Mast a JOIN (SELECT s.bautotrno, s.received FROM (")
                        + settledQuery(QStringLiteral("bautotrno")) + QStringLiteral(") s WHERE LEFT(s.bautotrno, 2) <> ")
                        + yy + QStringLiteral(") b ON b.bautotrno = a.autotrno SET a.rec_amt = ROUND(b.received, 2) WHERE ")
                        + carriedBill);
        const ResultData over = newYear.fetch(
            QStringLiteral("SELECT a.autotrno, a.bill_no, x.AC_Code, a.bill_amt, a.rec_amt FROM A_Mast a LEFT JOIN Master x "
                           "ON x.AutoTrNo = a.party WHERE ")
            + carriedBill + QStringLiteral(" AND a.rec_amt > 0 AND a.rec_amt > a.bill_amt ORDER BY a.autotrno"));
        for (const auto &row : over.rows)
            listed << QStringLiteral("%1 (bill %2, %3): left %4, adjusted %5")
                          .arg(row[0].toString(), row[1].toString(), row[2].toString(),
                               Decimal::fromText(row[3].toString()).toString(2), Decimal::fromText(row[4].toString()).toString(2));
        const ResultData orphans = newYear.fetch(QStringLiteral("SELECT DISTINCT b.bautotrno FROM B_Mast b LEFT JOIN A_Mast a "
                                                                "ON a.autotrno = b.bautotrno WHERE LEFT(b.bautotrno, 2) <> ")
                                                 + yy + QStringLiteral(" AND a.autotrno IS NULL ORDER BY b.bautotrno"));
        for (const auto &row : orphans.rows)
            listed << row[0].toString() + QStringLiteral(": not a bill of the closing year");
    });
    if (overAdjusted)
        *overAdjusted << listed;
    return carried;
}

int Para_Closing(Connection &closing, Connection &newYear, const NewYearNames &, const ClosingLock &lock)
{
    const QString closingDb = closing.databaseName();
    const QString closingPara = table(closingDb, "PARA");
    int carried = 0;
    inBothTurns(closing, newYear, lock, [&] {
        // The closing stock: the closing year's "B" row (the first, should there
        // be two), 0 without one or without an amount.
        const Decimal stock = Decimal::fromText(
            newYear
                .scalar(QStringLiteral("SELECT IFNULL((SELECT Amount FROM ") + closingPara
                        + QStringLiteral(" WHERE fd_Type = 'B' ORDER BY AUTONO LIMIT 1), 0)"))
                .toString());
        const QString x = stock.toString();
        const References ledger(closingDb, {{"Db_Acc", &Ledgers}});
        // The rows go by their type code, not their place: a row of a code that
        // sorts before "A" would otherwise take the opening stock's part.
        const QStringList carriedColumns = {QStringLiteral("o.fd_Type"), QStringLiteral("o.Name"), QStringLiteral("o.Cap_per"),
                                     ledger.value(QStringLiteral("Db_Acc")),
                                     QStringLiteral("CASE WHEN o.fd_Type = 'A' THEN 0 WHEN o.fd_Type = 'B' THEN ") + x
                                         + QStringLiteral(" WHEN o.fd_Type IN ('C', 'D') THEN o.Amount END")};
        const QString closingRows = QStringLiteral(" FROM ") + closingPara + QStringLiteral(" o") + ledger.joins;
        const QString carriedOrder = QStringLiteral("o.fd_Type, o.AUTONO");
        // A new year that holds those rows already, in that order, keeps them
        // under their keys: a run again changes nothing.
        const auto rowsText = [](const QStringList &columns, const QString &order) -> QString {
            QStringList quoted;
            for (const QString &c : columns)
                quoted << QStringLiteral("QUOTE(") + c + u')';
            return QStringLiteral("CAST(GROUP_CONCAT(CONCAT_WS('|', ") + quoted.join(QStringLiteral(", "))
                   + QStringLiteral(") ORDER BY ") + order + QStringLiteral(" SEPARATOR '\\n') AS BINARY)");
        };
        const QStringList stored = {QStringLiteral("fd_Type"), QStringLiteral("Name"), QStringLiteral("Cap_per"),
                                    QStringLiteral("Db_Acc"), QStringLiteral("Amount")};
        const bool same = newYear
                              .scalar(QStringLiteral("SELECT (SELECT ") + rowsText(stored, QStringLiteral("AUTONO"))
                                      + QStringLiteral(" FROM PARA) <=> (SELECT ") + rowsText(carriedColumns, carriedOrder)
                                      + closingRows + u')')
                              .toLongLong()
                          == 1;
        if (same) {
            carried = count(newYear, QStringLiteral("SELECT COUNT(*) FROM PARA"));
        } else {
            newYear.execute(QStringLiteral("DELETE FROM PARA"));
            carried = int(newYear.execute(QStringLiteral("INSERT INTO PARA (fd_Type, Name, Cap_per, Db_Acc, Amount) SELECT ")
                                          + carriedColumns.join(QStringLiteral(", ")) + closingRows + QStringLiteral(" ORDER BY ")
                                          + carriedOrder));
        }
        // The stock ledger opens at the closing stock and keeps what the new year
        // has posted to it (one table: the closing balance is worked out from the
        // opening before the opening changes). Only a ledger of the stock
        // ledger's code: an id the new year has no ledger of that code for may
        // be another ledger's there.
        newYear.execute(QStringLiteral("UPDATE Master SET CL_BAL = ROUND(%1 + IFNULL(CL_BAL, 0) - IFNULL(OP_BAL, 0), 2), "
                                       "OP_BAL = %1 WHERE AutoTrNo IN (SELECT Db_Acc FROM PARA WHERE fd_Type = 'A') "
                                       "AND AC_Code IN (SELECT m.AC_Code FROM %2 m JOIN %3 p ON p.Db_Acc = m.AutoTrNo "
                                       "WHERE p.fd_Type = 'A')")
                            .arg(x, table(closingDb, "Master"), closingPara));
    });
    return carried;
}

int UnClear_Bank_Transfer(Connection &closing, Connection &newYear, const NewYearNames &names, const ClosingLock &lock)
{
    const QString closingDb = closing.databaseName();
    const QString yy = SqlText::quote(names.yearShort());
    // Not cleared by the bank of `code`, or by a receiving bank that it has.
    const auto uncleared = [](const char *alias) {
        return QStringLiteral("(%1.bank_flg = 0 OR IF(%1.bankto_flg, %1.bankto_flg <> 1, 0))").arg(QLatin1String(alias));
    };
    const QString columns = QStringLiteral("INSERT INTO R_Mast (autotrno, code, ac_code, tr_date, tr_no, amount, typetra, "
                                           "remark, bank_date, bank_flg, op_flag, bankto_bank, bankto_flg, bankto_date) SELECT ");
    int carried = 0;
    inBothTurns(closing, newYear, lock, [&] {
        const References items(closingDb, {{"code", &Ledgers}, {"ac_code", &Ledgers}});
        newYear.execute(QStringLiteral("DELETE FROM temp_rmast"));
        // The items an earlier run carried go, the new year's own openings stay;
        // what the new year's reconciliation cleared of them is kept aside for
        // the items that come again.
        newYear.execute(QStringLiteral("INSERT INTO temp_rmast (autotrno, bank_Date, BANK_FLG, BANKTO_FLG, BANKTO_BANK, "
                                       "BANKTO_DATE) SELECT autotrno, bank_date, bank_flg, bankto_flg, bankto_bank, "
                                       "bankto_date FROM R_Mast WHERE LEFT(autotrno, 2) <> ")
                        + yy);
        newYear.execute(QStringLiteral("DELETE FROM R_Mast WHERE LEFT(autotrno, 2) <> ") + yy);
        long long n = newYear.execute(
            columns + QStringLiteral("o.autotrno, ") + items.value(QStringLiteral("code")) + QStringLiteral(", ")
            + items.value(QStringLiteral("ac_code"))
            + QStringLiteral(", o.tr_date, o.tr_no, o.amount, o.typetra, o.remark, o.bank_date, o.bank_flg, -1, o.bankto_bank, "
                             "o.bankto_flg, o.bankto_date FROM ")
            + table(closingDb, "R_Mast") + QStringLiteral(" o") + items.joins + QStringLiteral(" WHERE ") + uncleared("o"));
        const References receipt(closingDb, {{"db_acc", &Ledgers}});
        n += newYear.execute(columns + QStringLiteral("o.autotrno, ") + receipt.value(QStringLiteral("db_acc"))
                             + QStringLiteral(", NULL, o.tr_date, o.tr_no, ABS(o.amount), 'BR', o.tr_des, o.bank_date, 0, -1, 0, "
                                              "-1, NULL FROM ")
                             + table(closingDb, "mast_tra") + QStringLiteral(" o") + receipt.joins
                             + QStringLiteral(" WHERE o.bank_flg = 0 AND o.typetra = 'BR'"));
        const References payment(closingDb, {{"cr_acc", &Ledgers}, {"code", &Ledgers}});
        n += newYear.execute(columns + QStringLiteral("o.mauto, ") + payment.value(QStringLiteral("cr_acc")) + QStringLiteral(", ")
                             + payment.value(QStringLiteral("code"))
                             + QStringLiteral(", o.tr_date, o.tr_no, ABS(o.amount), 'BP', o.tr_des, o.bank_date, o.bank_flg, -1, "
                                              "o.bankto_bank, o.bankto_flg, o.bankto_date FROM ")
                             + table(closingDb, "mast_trm") + QStringLiteral(" o") + payment.joins
                             + QStringLiteral(" WHERE o.typetra = 'BP' AND ") + uncleared("o"));
        // A side the new year's reconciliation cleared stays cleared on the item
        // carried again; a side the closing year cleared since is not undone.
        newYear.execute(QStringLiteral(
            "UPDATE R_Mast r JOIN temp_rmast t ON t.autotrno = r.autotrno SET "
            "r.bank_date = IF(t.BANK_FLG = 1, t.bank_Date, r.bank_date), r.bank_flg = IF(t.BANK_FLG = 1, 1, r.bank_flg), "
            "r.bankto_date = IF(t.BANKTO_FLG = 1, t.BANKTO_DATE, r.bankto_date), "
            "r.bankto_bank = IF(t.BANKTO_FLG = 1, t.BANKTO_BANK, r.bankto_bank), "
            "r.bankto_flg = IF(t.BANKTO_FLG = 1, 1, r.bankto_flg)"));
        newYear.execute(QStringLiteral("DELETE FROM temp_rmast"));
        carried = int(n);
    });
    return carried;
}

int MasterTransfer(Connection &closing, Connection &newYear, const NewYearNames &names, const ClosingLock &lock)
{
    const QString closingDb = closing.databaseName();
    // In this order: the tax forms' ledgers, the series' ledgers and the items'
    // units and forms are looked up by code among what is already there.
    const MergedTable tables[] = {
        {"UnitMast", "Autotrno", "Code", true, {}, {"Name"}},
        {"FormMast", "AutoTrNo", "Code", true,
         {{"Party_Autotrno", &Ledgers}, {"Party_Autotrno1", &Ledgers}, {"Party_Autotrno2", &Ledgers}, {"Party_Autotrno3", &Ledgers}},
         {"Name"}},
        {"INVTAX", "Autotrno", "TAXNAME", true, {{"party_autotrno", &Ledgers}}, {}},
        {"EntryType", "Autotrno", "Srno", true, {{"PartyAuto", &Ledgers}, {"AcAuto", &Ledgers}}, {"Name"}},
        // A series that arrives starts again from its first number.
        {"billsrno", "id", "Srno", false, {{"ac_code", &Ledgers}}, {"ac_code"}, {{QStringLiteral("lastno"), QStringLiteral("0")}}},
    };
    int carried = 0;
    inBothTurns(closing, newYear, lock, [&] {
        carried = 0;
        for (const MergedTable &t : tables)
            carried += mergeByCode(newYear, closingDb, names.newDb, t);
    });
    return carried;
}

int Item_Master_Transfer(Connection &closing, Connection &newYear, const NewYearNames &names, const ClosingLock &lock)
{
    const QString closingDb = closing.databaseName();
    const MergedTable items{"ItemMaster", "Autotrno", "ItemCode", true,
                            {{"UnitAuto", &Units}, {"TaxAuto", &TaxForms}, {"GSTAuto", &TaxForms}},
                            {"ItemDesc", "UnitAuto", "TaxAuto", "OpRate"}};
    int carried = 0;
    inBothTurns(closing, newYear, lock, [&] { carried = mergeByCode(newYear, closingDb, names.newDb, items); });
    return carried;
}

int Item_Balance_Transfer(Connection &closing, Connection &newYear, const NewYearNames &, const ClosingLock &lock)
{
    const QString closingDb = closing.databaseName();
    int carried = 0;
    inBothTurns(closing, newYear, lock, [&] {
        // The closing stock of each code by the stock rule, the lines counted as
        // the data post counts them; the new year's own lines stay on top of it.
        carried = int(newYear.execute(
            QStringLiteral("UPDATE ItemMaster x JOIN (SELECT o.ItemCode AS code, SUM(IFNULL(o.OpQty, 0) + IFNULL(s.qty, 0)) AS qty, "
                           "SUM(IFNULL(o.OpValue, 0) + IFNULL(s.value, 0)) AS value FROM ")
            + table(closingDb, "ItemMaster") + QStringLiteral(" o LEFT JOIN (") + stockMovesQuery(closingDb)
            + QStringLiteral(") s ON s.item = o.Autotrno GROUP BY o.ItemCode) c ON c.code <=> x.ItemCode LEFT JOIN (")
            + stockMovesQuery()
            + QStringLiteral(") n ON n.item = x.Autotrno SET x.OpQty = c.qty, x.OpValue = c.value, "
                             "x.ClQty = c.qty + IFNULL(n.qty, 0), x.ClValue = c.value + IFNULL(n.value, 0)")));
    });
    return carried;
}

Outcome run(Connection &master, Connection &server, Connection &closing, Connection &newYear, const Settings &settings,
            const Progress &progress)
{
    auto report = [&](int bar, const QString &caption) {
        if (progress)
            progress(bar, caption);
    };
    if (!settings.options.any())
        return ended(Outcome::Kind::Refused, noSelectionMessage());
    if (!settings.context.user.isAdmin)
        return ended(Outcome::Kind::Refused, QStringLiteral("Sorry.......You Have No Rights ........."));
    const std::optional<NewYearNames> names = namesOf(closing.databaseName(), settings.suffix);
    if (!names)
        return ended(Outcome::Kind::Refused,
                     QStringLiteral("The open year's database %1 is not named as a company year's: the year end cannot "
                                    "name the next year.")
                         .arg(closing.databaseName()));
    const QString user = settings.context.user.name;
    Outcome outcome;
    QString step = QStringLiteral("the closing year's checks");
    // A carrying step that went in, and whose closing year's half (the turn it
    // held there) a lost connection left not known as it was given back, and that
    // half's unit: the closing year's next unit is refused for it before it runs,
    // so the run stops after that step, which is the one to name.
    QString leftStep, leftUnit;
    const auto carry = [&](const QString &name, const std::function<void()> &carrying) {
        step = name;
        const quint64 told = Connection::unitsTold().cutAt;
        carrying();
        if (const Connection::UnitsTold units = Connection::unitsTold(); units.cutAt > told) {
            leftStep = name;
            leftUnit = units.cut;
        }
    };
    LockTaken closingLock, newLock;
    try {
        closingLock = takeOwnLock(closing, user);
        if (!closingLock.refusal.isEmpty())
            return ended(Outcome::Kind::Refused, closingLock.refusal);
        struct Release {
            std::function<void()> f;
            ~Release() { f(); }
        } release{[&] {
            if (closingLock.tookIt)
                releaseOwnLock(closing, user);
            if (newLock.tookIt)
                releaseOwnLock(newYear, user);
        }};
        if (const QString refused = refusalIn(closing); !refused.isEmpty())
            return ended(Outcome::Kind::Refused, refused);
        const ClosingLock lock = closingLock.held ? closingLockOf(closing) : ClosingLock{};
        // A document naming a ledger no row has would carry a balance or a bill
        // to no ledger: the run stops before the new year is made.
        step = QStringLiteral("the closing year's ledgers");
        if (const std::optional<MissingLedgers::Finding> missing = MissingLedgers::first(
                closing, ledgersCarried(settings.options),
                {settings.context.autoVouchers.kapatAuto, settings.context.autoVouchers.tdsAuto}))
            return ended(Outcome::Kind::Refused,
                         missing->words(QStringLiteral("the year end stopped before making or carrying anything"),
                                        QStringLiteral("run the year end again")));

        step = QStringLiteral("the making of ") + names->newDb;
        report(-1, QStringLiteral("Creating Tables..."));
        const QString yearRow = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE cauto = %2 AND myear = %3")
                                    .arg(table(settings.masterDb, "myyear"))
                                    .arg(settings.companyNo)
                                    .arg(names->newYear);
        const bool registeredBefore = count(master, yearRow) > 0;
        Create_Year_Database(master, server, settings.companyNo, names->newYear, settings.templateDb, settings.suffix);
        outcome.registered = !registeredBefore;

        step = QStringLiteral("the new year's checks");
        newYear.close();
        newYear.open(Connection_String(names->newDb));
        newLock = takeOwnLock(newYear, user);
        if (!newLock.refusal.isEmpty())
            return ended(Outcome::Kind::Refused, newLock.refusal, outcome);
        if (const QString refused = refusalIn(newYear); !refused.isEmpty())
            return ended(Outcome::Kind::Refused, refused, outcome);
        // What an abandoned voucher edit took out of the ledgers and bills goes
        // back first, in both years, as the data post puts it back.
        step = QStringLiteral("the abandoned voucher edits");
        VoucherStore::putBackAbandonedEdits(closing, settings.context);
        VoucherStore::putBackAbandonedEdits(newYear, newYearContext(settings.context, *names));

        report(20, QString());
        if (settings.options.closingBalance)
            carry(QStringLiteral("Closing Balance"), [&] {
                const int n = Closing_Bal_Transfer(closing, newYear, settings.masterDb, *names, lock);
                report(-1, QStringLiteral("Transferring Last Year Closing as Opening to %1...\n%2 / %2").arg(names->newYear).arg(n));
            });
        report(35, QString());
        if (settings.options.pendingBill)
            carry(QStringLiteral("Pending Bill"), [&] {
                const int n = Bill_Transfer(closing, newYear, *names, &outcome.overAdjusted, lock);
                report(-1, QStringLiteral("Transferring Last Year's Pending Bills... \n%1 / %1").arg(n));
            });
        report(45, QString());
        if (settings.options.parameters)
            carry(QStringLiteral("Para Entry"), [&] { Para_Closing(closing, newYear, *names, lock); });
        if (settings.options.unclearedBank)
            carry(QStringLiteral("Unclear Bank Entry"), [&] {
                const int n = UnClear_Bank_Transfer(closing, newYear, *names, lock);
                report(-1, QStringLiteral("Transfer Balance Of UnClear Bank \n%1 / %1").arg(n));
            });
        report(55, QString());
        if (settings.options.masters)
            carry(QStringLiteral("All Master Entry"), [&] { MasterTransfer(closing, newYear, *names, lock); });
        report(75, QString());
        if (settings.options.items) {
            carry(QStringLiteral("Item Master With Stock"), [&] {
                report(-1, QStringLiteral("Transferring Item Closing..."));
                Item_Master_Transfer(closing, newYear, *names, lock);
            });
            // The merge stays whatever the answer; no turn is held while asked.
            if (!settings.transferItemBalance || settings.transferItemBalance())
                carry(QStringLiteral("the item balances"), [&] {
                    const int n = Item_Balance_Transfer(closing, newYear, *names, lock);
                    report(100, QStringLiteral("Transferring Item Closing...\n%1 / %1").arg(n));
                });
        }
    } catch (const DocumentRefused &e) {
        return ended(Outcome::Kind::Refused, QStringLiteral("The year end stopped at %1: %2").arg(step, e.message()), outcome);
    } catch (const DbError &e) {
        // Refused before it ran for the closing year's half of the step before it:
        // that step went in whole, and this one carried nothing.
        if (earlierUnitNotKnown(e) && !leftUnit.isEmpty() && e.loss()->unit == leftUnit)
            return ended(Outcome::Kind::Failed,
                         QStringLiteral("The year end stopped after %1, which was carried whole; the steps before it "
                                        "stay, and those after it carried nothing: %2")
                             .arg(leftStep, failureWords(e, Doing::Running)),
                         outcome);
        // A connection lost as the step's commit went out leaves it unknown whether
        // the step went in whole; a run again carries what is left either way. A
        // step refused for an earlier unit still not known never ran.
        const bool endUnknown = commitOutcomeUnknown(e) && !earlierUnitNotKnown(e);
        return ended(dynamic_cast<const TurnRefused *>(&e) ? Outcome::Kind::Refused : Outcome::Kind::Failed,
                     (endUnknown ? QStringLiteral("The year end stopped at %1, which may or may not have been carried "
                                                  "whole; the steps before it stay: %2")
                                 : QStringLiteral("The year end stopped at %1, which carried nothing; the steps before "
                                                  "it stay: %2"))
                         .arg(step, failureWords(e, Doing::Running)),
                     outcome);
    }
    return outcome;
}

}  // namespace YearEndRun
