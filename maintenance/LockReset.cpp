#include "LockReset.h"

#include "bank/OpeningRows.h"
#include "common/DocumentSave.h"
#include "common/Gates.h"
#include "common/ReadAgain.h"
#include "common/RowEditLock.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Heartbeat.h"
#include "platform/db/SqlText.h"
#include "vouchers/VoucherStore.h"
#include "platform/ServerWait.h"


#include <QTime>

#include <algorithm>
#include <optional>
#include <utility>

namespace LockReset {

namespace {

// The server refused the statement's text (a missing column): the expected
// outcome of a step that has nothing to do.
bool nothingToDo(const DbError &e)
{
    return e.number() == DbError::CommandError;
}

// A statement that gave up waiting for rows another session holds, or a unit of
// work that did not get the year's turn: work going on at another workstation
// (a long run's transaction) has those records.
bool metLiveWork(const DbError &e)
{
    return dynamic_cast<const TurnRefused *>(&e) || e.nativeCode() == 1205
           || e.description().contains(QLatin1String("Lock wait timeout exceeded"));
}

// A statement of the reset, waiting for a row another session holds a moment at
// most.
QString shortWait(const QString &sql)
{
    return QStringLiteral("SET STATEMENT innodb_lock_wait_timeout = ") + QString::number(RowWaitSeconds)
           + QStringLiteral(" FOR ") + sql;
}

// Clears the marks (`setSql`) of the table's rows the condition `freeSql` picks,
// without waiting for any row another session has in hand (a live run's
// transaction): those are passed over and left to it. The rows are found by a
// plain read, which waits for nothing; taken by their key with SKIP LOCKED, which
// passes over the rows in other hands at once; and cleared by their key in the
// same unit of work. Answers false when some row was left so. A table without a
// key of one column is cleared by one statement, which gives up on a row in
// other hands after a moment.
bool clearMarks(Connection &connection, const QString &table, const QString &setSql, const QString &freeSql)
{
    const QString from = SqlText::identifier(table);
    const QStringList key = connection.primaryKeyOf(connection.databaseName(), table);
    if (key.size() != 1) {
        connection.execute(shortWait(QStringLiteral("Update ") + from + QStringLiteral(" set ") + setSql
                                     + QStringLiteral(" where ") + freeSql));
        return true;
    }
    const QString k = SqlText::identifier(key.front());
    const QString marked = QStringLiteral("SELECT ") + k + QStringLiteral(" FROM ") + from + QStringLiteral(" WHERE ") + freeSql;
    const size_t found = connection.fetch(marked).rows.size();
    if (found == 0)
        return true;
    Transaction unit(connection);
    const ResultData free = connection.fetch(marked + QStringLiteral(" FOR UPDATE SKIP LOCKED"));
    if (!free.rows.empty()) {
        QStringList keys;
        for (const auto &row : free.rows)
            keys << SqlText::quote(row.front().toString());
        connection.execute(QStringLiteral("Update ") + from + QStringLiteral(" set ") + setSql + QStringLiteral(" where ")
                           + k + QStringLiteral(" IN (") + keys.join(u',') + u')');
    }
    unit.commit();
    return free.rows.size() >= found;
}

// What the reset meets as it goes: a lost connection ends it (thrown on), work
// going on at another workstation is noted as left to it, anything else is a
// failure in the server's words.
struct Met {
    QStringList &failures;
    bool liveWork = false;
    // Inside a long run's own unit of work, where any failure is the run's.
    bool throwsAll = false;

    void operator()(const DbError &e, const QString &what)
    {
        if (throwsAll || e.isConnectionLost())
            throw e;
        if (metLiveWork(e))
            liveWork = true;
        else
            failures << what + QStringLiteral(": ") + e.description();
    }
};

// For the put-back of abandoned edits, which runs the vouchers' own units of work:
// the year's turn and every row waited for a moment at most, as the reset's own
// statements are; put back as they were as it ends.
class ShortWaits {
public:
    explicit ShortWaits(Connection &year)
        : year_(year), turnWait_(DocumentSave::setTurnWaitSeconds(RowWaitSeconds))
    {
        try {
            year_.execute(QStringLiteral("SET SESSION innodb_lock_wait_timeout = ") + QString::number(RowWaitSeconds));
        } catch (...) {
            DocumentSave::setTurnWaitSeconds(turnWait_);
            throw;
        }
    }
    ~ShortWaits()
    {
        DocumentSave::setTurnWaitSeconds(turnWait_);
        try {
            year_.execute(QStringLiteral("SET SESSION innodb_lock_wait_timeout = DEFAULT"));
        } catch (const DbError &) {
            // A session lost meanwhile: the one made again has the server's own wait.
        }
    }
    ShortWaits(const ShortWaits &) = delete;
    ShortWaits &operator=(const ShortWaits &) = delete;

private:
    Connection &year_;
    int turnWait_;
};

// How an edit holds each table's flag, so that the reset clears only flags no
// live workstation holds. A live edit keeps its flag through the reset, and with
// it what the edit's hold guards, so that its session, should it end, takes the
// hold back and its save goes through. Every table with an edit flag is here.
struct EditFlag {
    const char *table;
    const char *flag;
    const char *key;  // the record's key its hold is named by, or the party's column
    // An opening party's rows (the opening bills' and the uncleared bank items'
    // windows) are held under one lock for the party; any other row under its own.
    const OpeningRows::Kind &(*party)() = nullptr;
};

constexpr EditFlag EditFlags[] = {
    {"Master", "InEdit", "autotrno"},
    {"Category", "InEdit", "autotrno"},
    {"Consignee", "InEdit", "autotrno"},
    {"mycomp", "Editing", "AutoTrNo"},
    {"ItemMaster", "InEdit", "autotrno"},
    {"FormMast", "InEdit", "autotrno"},
    {"billsrno", "InEdit", "id"},
    // A voucher a live workstation is editing is out of its ledgers until that
    // edit's save or Cancel.
    {"mast_tra", "InEdit", "id"},
    {"TranEntry", "InEdit", "autotrno"},
    {"Inv_Mast", "InEdit", "Autotrno"},
    {"Pur_Mast", "InEdit", "Autotrno"},
    {"Cr_Mast", "InEdit", "Autotrno"},
    {"Db_Mast", "InEdit", "Autotrno"},
    {"PurMast", "InEdit", "Autotrno"},
    {"A_Mast", "Editing", "party", OpeningRows::bills},
    {"R_Mast", "Editing", "code", OpeningRows::bankItems},
};

// The condition, on a row of the table, that its flag belongs to a live hold: the
// flag set and the hold's server lock in use.
QString heldCondition(const EditFlag &f)
{
    const QString flag = QString::fromLatin1(f.flag), key = QString::fromLatin1(f.key);
    if (!f.party)
        return RowEditLock::heldCondition(QString::fromLatin1(f.table), key, flag);
    return QStringLiteral("(IFNULL(") + flag + QStringLiteral(", 0) <> 0 AND IS_USED_LOCK(")
           + OpeningRows::Hold::lockNameSql(f.party(), key) + QStringLiteral(") IS NOT NULL)");
}

// Clears the flags of one database no live hold has, through its connection; the
// table named `except` keeps its flags (the vouchers, where the abandoned edits
// could not be put back into their ledgers).
void clearFreeFlags(Connection &connection, const QString &label, Met &met, const QString &except = QString())
{
    try {
        const ResultData columns = connection.fetch(QStringLiteral(
            "SELECT TABLE_NAME, COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
            "AND COLUMN_NAME IN ('inedit', 'editing')"));
        for (const auto &row : columns.rows) {
            const QString table = row[0].toString();
            const QString flag = row[1].toString();
            if (table.compare(except, Qt::CaseInsensitive) == 0)
                continue;
            const auto known = std::find_if(std::begin(EditFlags), std::end(EditFlags), [&](const EditFlag &f) {
                return table.compare(QLatin1String(f.table), Qt::CaseInsensitive) == 0
                       && flag.compare(QLatin1String(f.flag), Qt::CaseInsensitive) == 0;
            });
            // A flag of a table outside this system's layout (one added to the
            // database by hand): no edit here takes it, so no live hold can own
            // it, and it is swept whole.
            QString free = QStringLiteral("IFNULL(") + flag + QStringLiteral(", 0) <> 0");
            if (known != std::end(EditFlags))
                free += QStringLiteral(" and not ") + heldCondition(*known);
            try {
                if (!clearMarks(connection, table, flag + QStringLiteral("=0"), free))
                    met.liveWork = true;
            } catch (const DbError &e) {
                met(e, label + QStringLiteral(", ") + table);
            }
        }
    } catch (const DbError &e) {
        met(e, label);
    }
}

// The long runs, by the name of their lock, in the words that tell what was left
// to them.
struct LongRun {
    const char *lock;
    const char *words;
};
constexpr LongRun LongRuns[] = {
    {"DataPost", "A data post"}, {"YearEnd", "A year end"}, {"Restore", "A restore"},
    {"Backup", "A backup"},      {"Merge", "A merge of codes"},
};

int &stoppedAfter()
{
    static int seconds = 4 * Heartbeat::IntervalSeconds;
    return seconds;
}

// Ends the sessions on the connection's database of workstations that stopped:
// the program's account, at rest past the bound, and holding no lock the register
// has heard a heartbeat speak for within the same bound. This workstation's own
// sessions are passed over. A lost connection is thrown on.
void endStoppedSessions(Connection &connection, const QString &registerDatabase, const QList<long long> &own,
                        const QString &label, QStringList &failures)
{
    try {
        const ResultData silent = connection.fetch(
            QStringLiteral("SELECT p.ID FROM information_schema.PROCESSLIST p WHERE p.USER = SUBSTRING_INDEX(USER(), '@', 1) "
                           "AND p.DB = DATABASE() AND p.COMMAND = 'Sleep' AND p.TIME >= %1 AND p.ID <> CONNECTION_ID() "
                           "AND NOT ")
                .arg(stoppedAfter())
            + Heartbeat::vouchedSql(registerDatabase, QStringLiteral("p.ID"), stoppedAfter()));
        QStringList ended;
        for (const auto &row : silent.rows) {
            const long long id = row.front().toLongLong();
            if (own.contains(id))
                continue;
            try {
                connection.execute(QStringLiteral("KILL CONNECTION ") + QString::number(id));
                ended << QString::number(id);
            } catch (const DbError &e) {
                // Gone meanwhile (1094), or a session of the account from another
                // host (1095: the server lets an account end its own sessions only).
                if (e.nativeCode() != 1094 && e.nativeCode() != 1095)
                    throw;
            }
        }
        if (ended.isEmpty())
            return;
        // An ended session lets go of its locks as it goes: the reset waits for that.
        const QString still = QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID IN (")
                              + ended.join(u',') + u')';
        for (int tries = 0; tries < 40 && connection.scalar(still).toInt() > 0; ++tries)
            ServerWait::pause(250);
    } catch (const DbError &e) {
        if (e.isConnectionLost())
            throw;
        failures << label + QStringLiteral(", stopped workstations' sessions: ") + e.description();
    }
}

// "2 minutes", "3 seconds": a bound in the words an operator reads.
QString spanWords(int seconds)
{
    if (seconds >= 60 && seconds % 60 == 0)
        return seconds == 60 ? QStringLiteral("a minute") : QStringLiteral("%1 minutes").arg(seconds / 60);
    return seconds == 1 ? QStringLiteral("a second") : QStringLiteral("%1 seconds").arg(seconds);
}

// The seconds until the register has been in place, hearing every live
// workstation's heartbeat, for the whole bound: 0 once it has. A register
// without its made row was emptied since it was made (a server restart, a dump
// put back) and counts as made now: the row is written, and the bound begins.
int registerYoungFor(Connection &asking, const QString &registerDatabase)
{
    const DbValue age = asking.scalar(Heartbeat::registerAgeSql(registerDatabase));
    if (age.isNull()) {
        asking.execute(Heartbeat::markRegisterMadeSql(registerDatabase));
        return stoppedAfter();
    }
    // Made "later" than now: the server's clock was put back since. It counts
    // as made now, so that the wait never runs past the bound.
    if (age.toLongLong() < 0) {
        asking.execute(QStringLiteral("UPDATE ") + SqlText::identifier(registerDatabase) + u'.'
                       + QLatin1String(Heartbeat::RegisterTable) + QStringLiteral(" SET HeardAt = NOW() WHERE Holder = ")
                       + SqlText::quote(QLatin1String(Heartbeat::MadeHolder)));
        return stoppedAfter();
    }
    return std::max(0, stoppedAfter() - int(age.toLongLong()));
}

// The words for a register too young to tell a stopped workstation: when Open
// Lock can be pressed again, by this workstation's clock.
QString registerYoungWords(int seconds)
{
    const QString at = QTime::currentTime().addSecs(seconds + 1).toString(QStringLiteral("HH:mm:ss"));
    return QStringLiteral("No workstation's connection was ended: the register of live workstations was made or "
                          "emptied (by Update Database, a restore or a server restart) less than %1 ago, so a live "
                          "workstation may not have been heard in it yet. Please press Open Lock again at %2 or later "
                          "(in %3).")
        .arg(spanWords(stoppedAfter()), at, spanWords(seconds + 1));
}

// Open Lock's words for a lost connection, once for the whole command.
QString lostWords(const DbError &lost)
{
    return QStringLiteral("The connection to the database server was lost, so Open Lock stopped: what it had freed "
                          "stays freed, and it can be run again.")
           + notReachedWords(lost.loss());
}

}  // namespace

int setStoppedSessionSeconds(int seconds)
{
    return std::exchange(stoppedAfter(), seconds);
}

Outcome openLock(Connection &master, Connection &year, const YearContext &context, const QString &masterDatabase,
                 const QList<long long> &own)
{
    Outcome outcome;
    try {
        // A session the server ended meanwhile (a restart) is made again quietly
        // first; a server out of reach is told once, and nothing is tried.
        for (Connection *c : {&year, &master})
            if (const std::optional<DbError> away = unreachable(*c))
                throw *away;
        Connection &asking = master.isOpen() ? master : year;
        // Without the heartbeats' register no stopped workstation can be told from
        // a live one: no session is ended.
        const bool registered =
            asking.isOpen()
            && asking.scalar(QStringLiteral("SELECT ") + Heartbeat::registerPresentSql(masterDatabase)).toInt() == 1;
        if (!registered)
            outcome.failures << QStringLiteral(
                "No workstation's connection was ended: this master database does not keep the register of live "
                "workstations yet, so a stopped workstation cannot be told from a live one. Please run Utility -> "
                "Update Database first.");
        // A register made or emptied within the bound has not heard every live
        // workstation yet: a session it has no word for may be one whose
        // heartbeat has not spoken since.
        const int young = registered ? registerYoungFor(asking, masterDatabase) : 0;
        if (young > 0)
            outcome.failures << registerYoungWords(young);
        const bool telling = registered && young == 0;
        if (telling && year.isOpen())
            endStoppedSessions(year, masterDatabase, own, QStringLiteral("year database"), outcome.failures);
        if (telling && master.isOpen())
            endStoppedSessions(master, masterDatabase, own, QStringLiteral("master database"), outcome.failures);
        freeStoppedMarks(master, year, context, outcome.failures, outcome.leftToRuns);
    } catch (const DbError &e) {
        if (!e.isConnectionLost())
            throw;
        outcome = Outcome{};
        outcome.lost = lostWords(e);
    }
    return outcome;
}

void freeStoppedMarks(Connection &master, Connection &year, const YearContext &context, QStringList &failures,
                      QStringList &leftToRuns)
{
    Met met{failures};
    if (year.isOpen()) {
        // A process lock (data post, year end ...) a live run holds stays: the
        // entries it keeps out would open in the middle of its run.
        try {
            if (!clearMarks(year, QStringLiteral("locktable"), QStringLiteral("fd_lock=0"),
                            QStringLiteral("IFNULL(fd_lock, 0) <> 0 and not ") + namedLockHeld()))
                met.liveWork = true;
        } catch (const DbError &e) {
            if (e.isConnectionLost() || (!nothingToDo(e) && e.nativeCode() != 1146))
                met(e, QStringLiteral("locktable"));
        }
        // A voucher held by an abandoned edit is out of its ledgers: it goes back
        // in as its row is freed. Should that not be done (a run at another
        // workstation has the year's turn, and puts them back itself), the
        // vouchers' rows stay held.
        bool vouchersBack = true;
        try {
            const ShortWaits briefly(year);
            VoucherStore::putBackAbandonedEdits(year, context);
        } catch (const DbError &e) {
            vouchersBack = false;
            met(e, QStringLiteral("vouchers held by an edit"));
        }
        clearFreeFlags(year, QStringLiteral("year database"), met,
                       vouchersBack ? QString() : QStringLiteral("mast_tra"));
    }
    if (master.isOpen())
        clearFreeFlags(master, QStringLiteral("master database"), met);
    if (met.liveWork)
        leftToRuns << leftToRunsWords(year);
}

void clearStoppedFlags(Connection &year)
{
    QStringList failures;
    Met met{failures};
    met.throwsAll = true;
    clearFreeFlags(year, QStringLiteral("year database"), met);
}

void freeStoppedMarks(Connection &master, Connection &year, const YearContext &context, QStringList &failures)
{
    QStringList left;
    freeStoppedMarks(master, year, context, failures, left);
    failures << left;
}

QStringList leftToRunsWords(Connection &year)
{
    QStringList words;
    if (year.isOpen()) {
        QStringList names;
        for (const LongRun &run : LongRuns)
            names << SqlText::quote(QString::fromLatin1(run.lock));
        try {
            // A plain read, which waits for no row the run holds.
            const ResultData held = year.fetch(QStringLiteral("SELECT FormName, Muser FROM locktable WHERE FormName IN (")
                                               + names.join(u',') + QStringLiteral(") AND ") + namedLockHeld()
                                               + QStringLiteral(" ORDER BY FormName"));
            for (const auto &row : held.rows) {
                const QString lock = row[0].toString();
                const QString who = row[1].toString().trimmed();
                for (const LongRun &run : LongRuns)
                    if (lock.compare(QLatin1String(run.lock), Qt::CaseInsensitive) == 0)
                        words << QString::fromLatin1(run.words) + QStringLiteral(" is running at another workstation")
                                     + (who.isEmpty() ? QString() : QStringLiteral(" (") + who + u')')
                                     + QStringLiteral(": the records it is working on are left to it.");
            }
        } catch (const DbError &e) {
            if (e.isConnectionLost())
                throw;
        }
    }
    if (words.isEmpty())
        words << QStringLiteral("Another workstation is working on some of these records: they are left to it.");
    return words;
}

}  // namespace LockReset
