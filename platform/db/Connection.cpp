#include "Connection.h"

#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/db/DriverSession.h"
#include "platform/db/FieldTypes.h"
#include "platform/db/Heartbeat.h"
#include "platform/db/LetGoRegister.h"
#include "platform/ServerWait.h"
#include "platform/WaitNotice.h"
#include "platform/db/RecentTexts.h"
#include "platform/db/Recordset.h"
#include "platform/db/SessionWatch.h"
#include "platform/db/SqlText.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager must use UTF-16 wide characters");

namespace {

SQLHENV environment()
{
    return static_cast<SQLHENV>(odbcEnvironment());
}

SQLWCHAR *wide(const QString &s)
{
    return reinterpret_cast<SQLWCHAR *>(const_cast<char16_t *>(reinterpret_cast<const char16_t *>(s.utf16())));
}

QString fromWide(const SQLWCHAR *s, qsizetype chars)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(s), chars);
}

// Reads the diagnostic records of a handle and turns them into a DbError: the
// record that carries the server's own error number is the one that says most.
DbError diagnose(SQLSMALLINT type, SQLHANDLE handle, const QString &statement)
{
    QString description, sqlState;
    int nativeCode = 0;
    for (SQLSMALLINT record = 1; record <= 8; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR message[2048] = {};
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRecW(type, handle, record, state, &native, message, 2048, &length)))
            break;
        if (record == 1 || (nativeCode == 0 && native != 0)) {
            sqlState = fromWide(state, 5);
            description = fromWide(message, qMin<int>(length, 2047));
            nativeCode = native;
        }
    }
    if (description.isEmpty())
        description = QStringLiteral("The database call failed without a message.");
    long number = DbError::GeneralFailure;
    if (sqlState == QLatin1String("42S02"))
        number = DbError::NoSuchTable;
    else if (sqlState.startsWith(QLatin1String("42")))
        number = DbError::CommandError;
    else if (sqlState.startsWith(QLatin1String("23")))
        number = DbError::IntegrityViolation;
    return DbError(number, description, sqlState, nativeCode, statement);
}

// Whether the driver's session with the server has ended, asked of the driver,
// which pings the server for it: only where the session's socket is not known,
// since over a network gone silent the ping waits without bound.
bool driverSaysEnded(SQLHDBC dbc)
{
    SQLUINTEGER dead = SQL_CD_FALSE;
    return dbc != SQL_NULL_HDBC && SQL_SUCCEEDED(SQLGetConnectAttr(dbc, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr))
           && dead == SQL_CD_TRUE;
}

// A session with the server as the connection string describes it: its
// database, its account and the opening statement of every session (SQL mode,
// isolation); with a bound, every wait of it gives up after that many seconds
// (ConnectionString::driverString). Throws DbError when the server cannot be
// reached or refuses. `socket` receives the session's socket where it is known
// (-1 otherwise).
SQLHDBC connectSession(const QString &connectionString, int *socket, int boundSeconds = 0)
{
    const ConnectionString cs = ConnectionString::parse(connectionString);
    if (cs.server().trimmed().isEmpty() && cs.socket().isEmpty())
        throw DbError(DbError::GeneralFailure,
                      QStringLiteral("Cannot connect to the database server: no server is named in the settings."),
                      QStringLiteral("08001"));
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLAllocHandle(SQL_HANDLE_DBC, environment(), &dbc);
    const int connectSeconds = boundSeconds > 0 ? boundSeconds : SessionWatch::bounds().connectSeconds;
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(connectSeconds)), 0);
    const QString driverString = cs.driverString(boundSeconds, connectSeconds);
    SQLWCHAR out[1024];
    SQLSMALLINT outLength = 0;
    SQLRETURN rc;
    // The main thread turns while the session is being made (see ServerWait).
    ServerWait::run([&] {
        const SessionWatch::NewSocket made;
        rc = SQLDriverConnectW(dbc, nullptr, wide(driverString), SQL_NTS, out, 1024, &outLength, SQL_DRIVER_NOPROMPT);
        *socket = SQL_SUCCEEDED(rc) ? made.found(cs.socketPort()) : -1;
    });
    if (!SQL_SUCCEEDED(rc)) {
        DbError e = diagnose(SQL_HANDLE_DBC, dbc, QString());
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        throw DbError(DbError::GeneralFailure, e.description(), e.sqlState(), e.nativeCode());
    }
    return dbc;
}

void dropSession(SQLHDBC dbc)
{
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
}

// A statement of the session's own making (its token, its unit's mark, a word to
// keep it alive), run on the handle as it is: no test's hook or log sees it.
// Answers the first row's values as text (Null as a null text); throws the
// driver's failure.
QStringList sessionRow(SQLHDBC dbc, const QString &sql)
{
    SQLHSTMT st = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st)))
        throw diagnose(SQL_HANDLE_DBC, dbc, sql);
    struct Free {
        SQLHSTMT h;
        ~Free() { SQLFreeHandle(SQL_HANDLE_STMT, h); }
    } freed{st};
    SQLRETURN rc = SQL_ERROR;
    ServerWait::run([&] { rc = SQLExecDirectW(st, wide(sql), SQL_NTS); });
    if (!SQL_SUCCEEDED(rc))
        throw diagnose(SQL_HANDLE_STMT, st, sql);
    QStringList row;
    SQLSMALLINT columns = 0;
    SQLNumResultCols(st, &columns);
    if (columns > 0 && SQL_SUCCEEDED(SQLFetch(st))) {
        for (SQLUSMALLINT c = 1; c <= columns; ++c) {
            char buffer[256] = {};
            SQLLEN indicator = 0;
            SQLGetData(st, c, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
            row << (indicator == SQL_NULL_DATA ? QString()
                                               : QString::fromUtf8(buffer, std::clamp<SQLLEN>(indicator, 0, 255)));
        }
    }
    ServerWait::run([&] {
        while (SQL_SUCCEEDED(SQLMoreResults(st))) {
        }
    });
    return row;
}

// The server's "unknown thread": the session asked to end has ended already.
constexpr int UnknownThread = 1094;
constexpr int NoSuchTable = 1146;
constexpr int UnknownColumn = 1054;

// Whether a database (by its connection string) was found to have its mark
// table, and its old marks cleared, at an earlier opening of this process; noted
// so with `found`.
bool markedBefore(const QString &connectionString, bool found = false)
{
    static std::mutex guard;
    static QSet<QString> databases;
    const ConnectionString cs = ConnectionString::parse(connectionString);
    const QString key = cs.withoutDatabase() + u'|' + cs.database().toLower();
    const std::lock_guard<std::mutex> lock(guard);
    if (found)
        databases.insert(key);
    return databases.contains(key);
}

int &outcomeWaitSeconds()
{
    static int seconds = 30;
    return seconds;
}

int &formerSessionWaitSeconds()
{
    static int seconds = 10;
    return seconds;
}

}  // namespace

void *DriverSession::connect(const QString &connectionString, int boundSeconds, int *socket)
{
    return connectSession(connectionString, socket, boundSeconds);
}

QStringList DriverSession::firstRow(void *session, const QString &sql)
{
    return sessionRow(static_cast<SQLHDBC>(session), sql);
}

void DriverSession::drop(void *session)
{
    dropSession(static_cast<SQLHDBC>(session));
}

void *odbcEnvironment()
{
    static SQLHENV env = [] {
        SQLHENV e = SQL_NULL_HENV;
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &e);
        SQLSetEnvAttr(e, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        return e;
    }();
    return env;
}

bool commitOutcomeUnknown(const DbError &failure)
{
    if (failure.loss())
        return failure.loss()->cut == ConnectionLoss::Cut::Commit;
    return failure.isConnectionLost() && failure.statement() == QLatin1String("COMMIT");
}

QString connectionLostMessage(const ConnectionLoss &loss)
{
    const bool madeAgain = loss.reopenFailure.isNull();
    QString text;
    // Another window's save found gone in refused this window's: its own entry is
    // still on screen, not saved, and saving it now stores it once.
    if (loss.earlierUnitWentIn && loss.ownWorkNotSaved)
        return QStringLiteral("The changes that were being saved elsewhere on this workstation when the connection "
                              "to the database server was lost have been found saved now that it is back. What you "
                              "were saving here was not saved: please save it again.");
    if (loss.earlierUnitWentIn)
        return QStringLiteral("The changes that were being saved when the connection to the database server was lost "
                              "have been found saved now that it is back, so nothing was done this time: look at them "
                              "before you go on.");
    switch (loss.cut) {
    case ConnectionLoss::Cut::Step:
        text = QStringLiteral("The connection to the database server was lost, and what you were doing was not done.");
        if (madeAgain)
            text += QStringLiteral(" It has been made again: please try once more.");
        break;
    case ConnectionLoss::Cut::Work:
        text = QStringLiteral("The connection to the database server was lost, and what was being saved was not "
                              "saved.");
        // Nothing of the unit was written, and the records it writes are still
        // this workstation's: a second Save is the whole cost. Where a hold was
        // lost the next Save is refused in its own words.
        if (madeAgain && loss.holdsKept)
            text += QStringLiteral(" The connection has been made again, and pressing Save again is safe.");
        else
            text += QStringLiteral(" Please save it again.");
        break;
    case ConnectionLoss::Cut::Commit:
        // No mark of it to read: nothing can find out whether it went in, and
        // only the operator's look tells before it is entered a second time.
        if (loss.unmarked) {
            text = QStringLiteral("The connection to the database server was lost as the changes were being saved, and "
                                  "whether they were saved cannot be found out: they may or may not have gone in. Look "
                                  "at what is stored before you enter them again.");
            break;
        }
        // Found out on the session made again where one could be: only a server
        // out of reach leaves it open, and the next step finds it out before
        // anything else is saved, so nothing is saved twice.
        text = QStringLiteral("The connection to the database server was lost as the changes were being saved, and "
                              "whether they were saved is not known yet: it is found out before anything else is "
                              "saved, so nothing is saved twice.");
        break;
    }
    if (!madeAgain)
        text += notReachedWords(&loss);
    return text;
}

DbError connectionLostError(const ConnectionLoss &loss)
{
    DbError lost(DbError::GeneralFailure, connectionLostMessage(loss), QStringLiteral("08S01"));
    lost.setLoss(loss);
    return lost;
}

QString formerSessionWords()
{
    return QStringLiteral(" This workstation's earlier connection to the server still holds what it had open and "
                          "could not be ended yet; your next step tries again.");
}

QString notReachedWords(const ConnectionLoss *loss)
{
    if (!loss || loss->reopenFailure.isNull())
        return QString();
    return loss->formerSessionLives ? formerSessionWords() : serverUnreachableWords(loss->reopenFailure);
}

QString serverUnreachableWords(const QString &reopenFailure)
{
    return QStringLiteral(" The server cannot be reached yet (") + reopenFailure
           + QStringLiteral("); your next step tries again.");
}

namespace {

struct LossRecord {
    Connection::LossWords words;
    quint64 told = 0;
    ConnectionLoss last;
    Connection::UnitsTold units;
    std::function<void()> savedAfterCut;
    std::function<void(const QString &, bool, Connection::CutOutcome)> letGo;
};

LossRecord &lossRecord()
{
    static LossRecord record;
    return record;
}

}  // namespace

namespace {

// The connections of the process by their tokens, while open: a unit let go is
// let go by the connection whose token names it, and a connection on the same
// database leaves it to that one (its session holds the token's lock).
struct LiveTokens {
    std::mutex guard;
    QHash<QString, Connection *> connections;
};

LiveTokens &liveTokens()
{
    // Never destroyed: the program's global connections close after the
    // function statics have gone.
    static LiveTokens *live = new LiveTokens;
    return *live;
}

void noteLive(const QString &token, Connection *connection)
{
    if (token.isEmpty())
        return;
    LiveTokens &live = liveTokens();
    const std::lock_guard<std::mutex> lock(live.guard);
    if (connection)
        live.connections.insert(token, connection);
    else
        live.connections.remove(token);
}

Connection *liveConnection(const QString &token)
{
    LiveTokens &live = liveTokens();
    const std::lock_guard<std::mutex> lock(live.guard);
    return live.connections.value(token);
}

}  // namespace

void Connection::setLossWords(LossWords words)
{
    lossRecord().words = std::move(words);
}

quint64 Connection::lossesTold()
{
    return lossRecord().told;
}

ConnectionLoss Connection::lastLoss()
{
    return lossRecord().last;
}

Connection::UnitsTold Connection::unitsTold()
{
    return lossRecord().units;
}

void Connection::setSavedAfterCutTeller(std::function<void()> teller)
{
    lossRecord().savedAfterCut = std::move(teller);
}

void Connection::setLetGoTeller(std::function<void(const QString &, bool, CutOutcome)> teller)
{
    lossRecord().letGo = std::move(teller);
}

int Connection::setOutcomeWaitSeconds(int seconds)
{
    return std::exchange(outcomeWaitSeconds(), seconds);
}

int Connection::setFormerSessionWaitSeconds(int seconds)
{
    return std::exchange(formerSessionWaitSeconds(), seconds);
}

DbError Connection::lostError(const ConnectionLoss &loss, const QString &state, int nativeCode, const QString &statement)
{
    LossRecord &record = lossRecord();
    ++record.told;
    record.last = loss;
    if (loss.earlierUnitWentIn) {
        record.units.foundAt = record.told;
        record.units.found = loss.unit;
    } else if (loss.cut == Cut::Commit && !loss.unit.isEmpty()) {
        record.units.unknownAt = record.told;
        record.units.unknown = loss.unit;
        record.units.unknownUnmarked = loss.unmarked;
        if (loss.atCommit) {
            record.units.cutAt = record.told;
            record.units.cut = loss.unit;
            record.units.cutUnmarked = loss.unmarked;
        }
    }
    QString words = record.words ? record.words(loss) : QString();
    if (words.isEmpty())
        words = connectionLostMessage(loss);
    DbError e(DbError::GeneralFailure, words, state, nativeCode, statement);
    e.setLoss(loss);
    return e;
}

struct Connection::Handles {
    SQLHDBC dbc = SQL_NULL_HDBC;
    bool connected = false;
    // Counts the server sessions the handle has had: a session made again frees
    // the statements of the one before with its connection handle.
    unsigned long session = 0;
};

// A statement handle freed when the scope ends, unless the session it was made on
// has been made again meanwhile (a failure inside the scope found it lost): the
// driver freed the statement then, with the connection it belonged to.
namespace {
struct Statement {
    explicit Statement(const unsigned long &session) : current(session), madeIn(session) {}
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    ~Statement()
    {
        if (h != SQL_NULL_HSTMT && current == madeIn)
            SQLFreeHandle(SQL_HANDLE_STMT, h);
    }
    SQLHSTMT h = SQL_NULL_HSTMT;
    const unsigned long &current;
    const unsigned long madeIn;
};
}  // namespace

Connection::Connection() : h_(std::make_unique<Handles>()) {}

Connection::~Connection()
{
    close();
}

void Connection::swap(Connection &other) noexcept
{
    std::swap(h_, other.h_);
    std::swap(database_, other.database_);
    std::swap(depth_, other.depth_);
    std::swap(rollbackOnly_, other.rollbackOnly_);
    std::swap(beginPending_, other.beginPending_);
    std::swap(begun_, other.begun_);
    std::swap(keyCache_, other.keyCache_);
    std::swap(connectionString_, other.connectionString_);
    std::swap(lost_, other.lost_);
    std::swap(unitCut_, other.unitCut_);
    std::swap(unitCutLoss_, other.unitCutLoss_);
    std::swap(holds_, other.holds_);
    std::swap(token_, other.token_);
    std::swap(sessionId_, other.sessionId_);
    std::swap(socket_, other.socket_);
    std::swap(socketIdentity_, other.socketIdentity_);
    std::swap(formerLives_, other.formerLives_);
    std::swap(formerEnded_, other.formerEnded_);
    std::swap(marks_, other.marks_);
    std::swap(markNotes_, other.markNotes_);
    std::swap(wrote_, other.wrote_);
    std::swap(unitNote_, other.unitNote_);
    std::swap(unitNumber_, other.unitNumber_);
    std::swap(cutUnitNumber_, other.cutUnitNumber_);
    std::swap(cutUnit_, other.cutUnit_);
    std::swap(cutUnitNote_, other.cutUnitNote_);
    std::swap(settledUnit_, other.settledUnit_);
    std::swap(settled_, other.settled_);
    std::swap(settledNote_, other.settledNote_);
    std::swap(letGoTriedAt_, other.letGoTriedAt_);
    std::swap(unmarkedCut_, other.unmarkedCut_);
    if (h_->connected)
        noteLive(token_, this);
    if (other.h_->connected)
        noteLive(other.token_, &other);
}

bool Connection::isOpen() const
{
    return h_->connected;
}

void Connection::ensureOpen() const
{
    if (!h_->connected)
        throw DbError(DbError::OperationNotAllowed,
                      QStringLiteral("Operation is not allowed when the connection is closed."));
}

void Connection::open(const QString &connectionString)
{
    close();
    // A token of this connection's own names the server lock every session of it
    // holds, by which a session made again knows the one before it.
    token_ = QStringLiteral("velmor.session.%1%2")
                 .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'))
                 .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    SQLHDBC dbc = connectSession(connectionString, &socket_);
    socketIdentity_ = SessionWatch::socketIdentity(socket_);
    connectionString_ = connectionString;
    const QString refused = claimSession(dbc);
    if (!refused.isNull()) {
        dropSession(dbc);
        socket_ = -1;
        socketIdentity_ = 0;
        throw DbError(DbError::GeneralFailure, QStringLiteral("Cannot connect to the database server: ") + refused,
                      QStringLiteral("08001"));
    }
    h_->dbc = dbc;
    h_->connected = true;
    database_ = ConnectionString::parse(connectionString).database();
    depth_ = 0;
    rollbackOnly_ = false;
    lost_ = false;
    unitCut_ = false;
    cutUnit_ = CutUnit::None;
    unmarkedCut_ = false;
    settledUnit_.clear();
    noteLive(token_, this);
    keyCache_.clear();
    holds_.clear();
    if (marks_ && !markedBefore(connectionString)) {
        // The marks of connections long closed go, at the process's first
        // opening of the database that has the table (its session found it).
        try {
            const SessionWatch::Call watch(socket_, connectionString_, sessionId_);
            sessionRow(h_->dbc, QStringLiteral("DELETE FROM ") + QLatin1String(MarkTable)
                                    + QStringLiteral(" WHERE At < NOW() - INTERVAL 7 DAY"));
            markedBefore(connectionString, true);
        } catch (const DbError &e) {
            if (e.nativeCode() == NoSuchTable)
                marks_ = false;
        }
    }
}

QString Connection::claimSession(void *handle)
{
    const auto dbc = static_cast<SQLHDBC>(handle);
    formerLives_ = formerEnded_ = false;
    try {
        const QString token = SqlText::quote(token_);
        QStringList row;
        {
            // The token is taken at once where no earlier session of this
            // connection holds it (the list is worked left to right): a session
            // made costs one round trip of its own. The same answer says what
            // the database keeps of the units' marks (the mark table's unit and
            // note columns), as it is now: a database brought up to date, or
            // put back from a copy made before it was, since the last session.
            const SessionWatch::Call watch(socket_, connectionString_, 0);
            row = sessionRow(dbc, QStringLiteral("SELECT CONNECTION_ID(), IS_USED_LOCK(") + token
                                      + QStringLiteral("), GET_LOCK(") + token
                                      + QStringLiteral(", 0), (SELECT COUNT(*) FROM information_schema.COLUMNS WHERE "
                                                       "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ")
                                      + SqlText::quote(QLatin1String(MarkTable))
                                      + QStringLiteral(" AND COLUMN_NAME IN ('Unit', 'Note'))"));
        }
        if (row.size() != 4)
            return QStringLiteral("the server did not say which session it made");
        // Whether its units leave marks, and notes with them.
        const int markColumns = row[3].toInt();
        marks_ = markColumns >= 1;
        markNotes_ = markColumns >= 2;
        const long long session = row[0].toLongLong();
        if (row[2] == QLatin1String("1")) {
            adoptSession(session);
            return QString();
        }
        const SessionWatch::Call watch(socket_, connectionString_, session);
        int wait = 0;
        if (!row[1].isNull()) {
            // This connection's earlier session, alive on the server still: the
            // network dropped without the server noticing. It holds this
            // workstation's records, turns and locks, and maybe an open
            // transaction; ended, it gives them back (its transaction rolled
            // back, or committed if its commit had reached the server) and its
            // lock lets the wait below through only once it has gone.
            try {
                sessionRow(dbc, QStringLiteral("KILL CONNECTION ") + QString::number(row[1].toLongLong()));
            } catch (const DbError &e) {
                if (e.nativeCode() != UnknownThread) {
                    formerLives_ = true;
                    return QStringLiteral("this workstation's earlier connection could not be ended: ") + e.description();
                }
            }
            wait = formerSessionWaitSeconds();
            // Its transaction is rolled back as it ends, which a long run makes
            // take a moment.
            WaitNotice::show(QStringLiteral("ending this workstation's earlier connection to the database server"));
        }
        struct TakeDown {
            bool up;
            ~TakeDown()
            {
                if (up)
                    WaitNotice::show(QString());
            }
        } takeDown{wait > 0};
        const QStringList got =
            sessionRow(dbc, QStringLiteral("SELECT GET_LOCK(") + token + u',' + QString::number(wait) + u')');
        if (got.value(0) != QLatin1String("1")) {
            formerLives_ = true;
            return QStringLiteral("this workstation's earlier connection could not be ended yet");
        }
        formerEnded_ = wait > 0;
        adoptSession(session);
    } catch (const DbError &e) {
        return e.description();
    }
    return QString();
}

void Connection::adoptSession(long long session)
{
    // The heartbeat vouches for the session by the token's lock it holds, which
    // the server frees as the session ends: never by its number, which the server
    // may give another workstation's session after a restart.
    if (sessionId_ != 0 && session == 0)
        Heartbeat::forgetSession(connectionString_, token_);
    if (sessionId_ == 0 && session != 0)
        Heartbeat::noteSession(connectionString_, token_);
    sessionId_ = session;
}

QString Connection::connectAgain()
{
    SQLHDBC dbc = SQL_NULL_HDBC;
    int socket = -1;
    // A network gone silent would hold each attempt for the whole connect bound:
    // a server that does not even greet within a moment is not tried.
    bool greets = false;
    ServerWait::run([&] { greets = SessionWatch::serverGreets(connectionString_); });
    if (!greets)
        return QStringLiteral("the server did not answer within %1 seconds").arg(SessionWatch::bounds().greetSeconds);
    try {
        dbc = connectSession(connectionString_, &socket);
    } catch (const DbError &e) {
        return e.description();
    }
    const int oldSocket = socket_;
    const unsigned long oldIdentity = socketIdentity_;
    socket_ = socket;
    socketIdentity_ = SessionWatch::socketIdentity(socket);
    const QString refused = claimSession(dbc);
    if (!refused.isNull()) {
        dropSession(dbc);
        socket_ = oldSocket;
        socketIdentity_ = oldIdentity;
        return refused;
    }
    if (h_->dbc != SQL_NULL_HDBC) {
        // The session before is gone: its socket is shut first, so that the
        // driver's farewell on it never waits on a network gone silent.
        SessionWatch::shutSocket(oldSocket, oldIdentity);
        dropSession(h_->dbc);
    }
    h_->dbc = dbc;
    h_->connected = true;
    ++h_->session;
    lost_ = false;
    // The new session has no transaction; one still open here is refused to its end.
    beginPending_ = begun_ = false;
    return QString();
}

void Connection::findCutUnit()
{
    if (cutUnit_ != CutUnit::Pending)
        return;
    try {
        const SessionWatch::Call watch(socket_, connectionString_, sessionId_);
        const auto read = [&] {
            const QString columns = markNotes_ ? QStringLiteral("Unit, Note") : QStringLiteral("Unit");
            return sessionRow(h_->dbc, QStringLiteral("SELECT %1 FROM %2 WHERE Session = %3")
                                           .arg(columns, QLatin1String(MarkTable), SqlText::quote(token_)));
        };
        QStringList mark;
        try {
            mark = read();
        } catch (const DbError &e) {
            // No mark table: the unit's mark, the first statement of the call
            // that carried its commit, was refused, and the server runs nothing
            // of a call after a statement it refuses: its commit never ran, and
            // its transaction went with the earlier session.
            if (e.nativeCode() == NoSuchTable) {
                marks_ = markNotes_ = false;
                cutUnit_ = CutUnit::NotIn;
                cutUnitNote_.clear();
                return;
            }
            // A mark table with no column for the note yet: the mark without it.
            if (!markNotes_ || e.nativeCode() != UnknownColumn)
                throw;
            markNotes_ = false;
            mark = read();
        }
        // The earlier session has ended (the server ended it, or this connection
        // did as the session was made): its transaction is either in or gone.
        cutUnit_ = mark.value(0) == QString::number(cutUnitNumber_) ? CutUnit::WentIn : CutUnit::NotIn;
        cutUnitNote_ = cutUnit_ == CutUnit::WentIn ? mark.value(1) : QString();
    } catch (const DbError &e) {
        // Not read: the new session has gone in its turn, and it stays to be found
        // out. Any other failure cannot be got past by asking again: it is never
        // known.
        if (sessionGone(e))
            lost_ = true;
        else
            cutUnit_ = CutUnit::Unreadable;
    }
}

QString Connection::reopen()
{
    const QString failed = connectAgain();
    if (!failed.isNull())
        return failed;
    findCutUnit();
    if (!lost_)
        takeBackHolds();
    // Cut again while its holds were taken back, each session made after it too
    // or none made: the holds wait, pending, for the next session.
    if (lost_)
        return QStringLiteral("the connection was lost again as it was being made");
    return QString();
}

ConnectionLoss Connection::lossOf(Cut cut, const QString &reopenFailure) const
{
    ConnectionLoss loss{cut, reopenFailure, everyHoldKept()};
    loss.formerSessionLives = !reopenFailure.isNull() && formerLives_;
    return loss;
}

QByteArray Connection::fingerprint(const QString &guardedSql)
{
    const ResultData rows = fetch(guardedSql);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // Every value marked off, a Null apart from any text.
    const auto add = [&hash](const QByteArray &bytes, char mark) {
        hash.addData(bytes);
        hash.addData(QByteArrayView(&mark, 1));
    };
    for (const FieldInfo &f : rows.fields)
        add(f.name.toLower().toUtf8(), '\x1f');
    for (const auto &row : rows.rows) {
        add(QByteArray(), '\x1e');
        for (const DbValue &v : row)
            add(v.isNull() ? QByteArray() : v.toString().toUtf8(), v.isNull() ? '\x00' : '\x1f');
    }
    return hash.result();
}

void Connection::keepHold(const QString &lockSql, const QString &guardedSql, const QString &takesSql,
                          const QString &markAgainSql)
{
    // Lost, it stays so: the one that kept it may still save by it, and a hold
    // made whole again under it would let that save write over what another
    // workstation saved while this one was away.
    if (holdLost(lockSql))
        return;
    holds_.insert(lockSql, Hold{guardedSql, fingerprint(guardedSql), takesSql,
                                takesSql.isEmpty() ? QByteArray() : fingerprint(takesSql), markAgainSql});
}

void Connection::dropHold(const QString &lockSql)
{
    holds_.remove(lockSql);
}

bool Connection::holdLost(const QString &lockSql) const
{
    const auto it = holds_.constFind(lockSql);
    return it != holds_.constEnd() && it->lost;
}

bool Connection::holdLostUntaken(const QString &lockSql) const
{
    const auto it = holds_.constFind(lockSql);
    return it != holds_.constEnd() && it->lost && it->untaken;
}

bool Connection::everyHoldKept() const
{
    return std::none_of(holds_.cbegin(), holds_.cend(), [](const Hold &hold) { return hold.lost; });
}

void Connection::takeBackHolds()
{
    if (takingBack_ || holds_.isEmpty())
        return;
    takingBack_ = true;
    // A session that ends while its holds are being taken back takes those already
    // taken with it (the server frees a session's locks as it ends it): the taking
    // back starts again on the session made after it. Only a hold's own check
    // counts it lost (its lock another session's, or what it guards changed): a
    // session that ends before the check is done tells nothing of who has the
    // record. When the sessions made keep ending (a few in a row), or no session
    // can be made yet, the holds are left pending, neither held nor lost, and the
    // connection counts as not made again: none counts as held on a session that
    // does not have it, and the next step makes a session again and takes them
    // back by the same check.
    constexpr int Attempts = 3;
    // The hold's mark written again and what it guards read, in one transaction:
    // kept where the rows then read as when the hold was kept, else undone, so
    // that a hold lost leaves no mark of this workstation's behind.
    const auto markedAgain = [this](const Hold &hold) {
        execute(QStringLiteral("START TRANSACTION"));
        bool kept = false;
        try {
            execute(hold.markAgainSql);
            kept = fingerprint(hold.guardedSql) == hold.print;
        } catch (...) {
            if (!lost_) {
                try {
                    execute(QStringLiteral("ROLLBACK"));
                } catch (const std::exception &) {
                }
            }
            throw;
        }
        execute(kept ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
        return kept;
    };
    for (int attempt = 1;; ++attempt) {
        const unsigned long session = h_->session;
        bool cut = false;
        for (auto it = holds_.begin(); it != holds_.end() && !cut; ++it) {
            Hold &hold = *it;
            if (hold.lost)
                continue;
            try {
                // A lock another session has now, or free with what it guards
                // changed: another workstation took the record (and maybe saved it
                // and let go) while this one had no session.
                if (scalar(QStringLiteral("SELECT GET_LOCK(") + it.key() + QStringLiteral(", 0)")).toInt() != 1) {
                    hold.lost = true;
                    continue;
                }
                const QByteArray now = fingerprint(hold.guardedSql);
                if (now == hold.print)
                    continue;
                // A unit of work of this workstation whose commit was cut went in,
                // or may have where it left no mark to read (a year not brought up
                // to date): what it wrote of the held rows is this workstation's
                // own doing, not a take. Nobody else can have changed them where the
                // session that held the lock lived until this connection ended it;
                // otherwise the count of takes tells.
                if ((cutUnit_ == CutUnit::WentIn || unmarkedCut_)
                    && (formerEnded_ || (!hold.takesSql.isEmpty() && fingerprint(hold.takesSql) == hold.takesPrint))) {
                    hold.print = now;
                    continue;
                }
                // The lock free and no take counted meanwhile (every take, save and
                // delete by another workstation goes through a take, which adds to
                // the count): nobody took it. A reset that frees what stopped
                // workstations left marked (the lock reset, a data post) took this
                // one for stopped while its session was away and cleared its mark.
                // Written again, the hold is kept where nothing else changed.
                hold.untaken = hold.takesSql.isEmpty() ? !hold.markAgainSql.isEmpty()
                                                       : fingerprint(hold.takesSql) == hold.takesPrint;
                if (hold.untaken && !hold.markAgainSql.isEmpty() && markedAgain(hold))
                    continue;
                hold.lost = true;
                execute(QStringLiteral("DO RELEASE_LOCK(") + it.key() + u')');
            } catch (const std::exception &) {
                cut = lost_ || h_->session != session;
                if (!cut)
                    hold.lost = true;
            }
        }
        if (!cut)
            unmarkedCut_ = false;
        if (!cut || lost_)
            break;
        if (attempt == Attempts) {
            // The session just made has none of the holds: the next step makes
            // another in its place.
            lost_ = true;
            break;
        }
    }
    takingBack_ = false;
}

bool Connection::sessionGone(const DbError &e) const
{
    // A failure the server itself did not answer with (its errors are numbered
    // from 1000 to 1999) is asked about: the driver tells a session that went
    // under a statement in more ways than it numbers ("Write error: Broken pipe"),
    // and on a connection whose server has gone every call fails so.
    const bool serverAnswered = e.nativeCode() >= 1000 && e.nativeCode() < 2000;
    return e.isConnectionLost() || (!serverAnswered && sessionEnded());
}

bool Connection::sessionEnded() const
{
    if (socket_ < 0)
        return driverSaysEnded(h_->dbc);
    return SessionWatch::socketEnded(socket_, socketIdentity_);
}

DbError Connection::failure(const DbError &e, Cut cut)
{
    if (!sessionGone(e))
        return e;
    lost_ = true;
    const QString state = e.sqlState().startsWith(QLatin1String("08")) ? e.sqlState() : QStringLiteral("08S01");
    if (takingBack_) {
        // Cut while its holds are taken back: the taking back starts again on the
        // new session.
        ConnectionLoss loss{cut, connectAgain(), false};
        loss.formerSessionLives = !loss.reopenFailure.isNull() && formerLives_;
        return lostError(loss, state, e.nativeCode(), e.statement());
    }
    if (depth_ > 0)
        return lostError(cutUnit(), state, e.nativeCode(), e.statement());
    const QString reopenFailure = reopen();
    return lostError(lossOf(cut, reopenFailure), state, e.nativeCode(), e.statement());
}

const ConnectionLoss &Connection::cutUnit()
{
    // The transaction ended with its session: nothing of it was written, and
    // nothing more of it may be, lest the rest go in on a new session as if it
    // were the whole. The session is made again at the first word of it (its holds
    // taken back), so that the words can say whether saving again is safe.
    rollbackOnly_ = true;
    if (!unitCut_) {
        unitCut_ = true;
        const QString reopenFailure = reopen();
        unitCutLoss_ = lossOf(Cut::Work, reopenFailure);
    }
    return unitCutLoss_;
}

DbError Connection::failure(short handleType, void *handle, const QString &sql, Cut cut)
{
    return failure(diagnose(handleType, handle, sql), cut);
}

void Connection::ensureSession()
{
    ensureOpen();
    // The take-back's own statements run on the session it has just made.
    if (takingBack_)
        return;
    // A transaction cut already, or lost before any statement of it reached the
    // server and not made again as it began: it fails as one cut in the middle.
    if (depth_ > 0 && (unitCut_ || lost_))
        throw lostError(cutUnit(), QStringLiteral("08003"));
    if (lost_) {
        const QString reopenFailure = reopen();
        if (!reopenFailure.isNull())
            throw lostError(lossOf(Cut::Step, reopenFailure), QStringLiteral("08003"));
    }
    // A unit whose entry was cancelled before it was known, found out by now
    // (on this session or as an earlier step's cut made it): told once, before
    // this statement, which goes on; inside a unit of work it waits for the next.
    if (depth_ == 0) {
        tellLetGoIfKnown();
        tellRegisteredLetGo();
    }
}

void *Connection::newStatement(const QString &sql)
{
    SQLHSTMT st = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, h_->dbc, &st)))
        throw failure(SQL_HANDLE_DBC, h_->dbc, sql);
    return st;
}

short Connection::runWatched(void *statement, const QString &text)
{
    const SessionWatch::Call watch(socket_, connectionString_, sessionId_);
    SQLRETURN rc = SQL_ERROR;
    ServerWait::run([&] { rc = SQLExecDirectW(static_cast<SQLHSTMT>(statement), wide(text), SQL_NTS); });
    return rc;
}

short Connection::nextResultWatched(void *statement)
{
    const SessionWatch::Call watch(socket_, connectionString_, sessionId_);
    SQLRETURN rc = SQL_ERROR;
    ServerWait::run([&] { rc = SQLMoreResults(static_cast<SQLHSTMT>(statement)); });
    return rc;
}

void Connection::close()
{
    if (h_->dbc != SQL_NULL_HDBC) {
        // A session lost, or one whose last words the server has not taken yet (a
        // network gone silent), has its socket shut first: the driver's farewell
        // then never waits on it.
        if (lost_ || SessionWatch::unsentBytes(socket_) > 0)
            SessionWatch::shutSocket(socket_, socketIdentity_);
        if (h_->connected)
            SQLDisconnect(h_->dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, h_->dbc);
    }
    h_->dbc = SQL_NULL_HDBC;
    h_->connected = false;
    ++h_->session;
    depth_ = 0;
    lost_ = false;
    unitCut_ = false;
    beginPending_ = begun_ = false;
    holds_.clear();
    adoptSession(0);
    socket_ = -1;
    socketIdentity_ = 0;
    cutUnit_ = CutUnit::None;
    unmarkedCut_ = false;
    if (liveConnection(token_) == this)
        noteLive(token_, nullptr);
}

void Connection::noteStatement(const QString &sql)
{
    if (logging_)
        log_ << sql;
    if (hook_)
        hook_(sql);
}

long long Connection::execute(const QString &sql)
{
    long long affected = 0;
    for (long long rows : executeEach(sql))
        affected += rows;
    return affected;
}

std::vector<long long> Connection::executeEach(const QString &sql)
{
    ensureSession();
    noteStatement(sql);
    // A transaction's first write carries the statement that opens it.
    const bool opens = beginPending_;
    const QString text = opens ? QString::fromLatin1(OpenTransaction) + QStringLiteral(";\n") + sql : sql;
    if (opens) {
        beginPending_ = false;
        begun_ = true;
    }
    if (depth_ > 0)
        wrote_ = true;
    Statement st(h_->session);
    st.h = newStatement(sql);
    // The statements and each one's count of rows in one call to the server's
    // side: between their answers the driver is only asked what it holds, and a
    // main thread's call hands over once (see ServerWait).
    SQLRETURN rc = SQL_ERROR;
    std::vector<long long> counts;
    {
        const SessionWatch::Call watch(socket_, connectionString_, sessionId_);
        ServerWait::run([&] {
            rc = SQLExecDirectW(st.h, wide(text), SQL_NTS);
            while (rc != SQL_ERROR && rc != SQL_INVALID_HANDLE) {
                if (rc != SQL_NO_DATA) {
                    SQLSMALLINT columns = 0;
                    SQLNumResultCols(st.h, &columns);
                    SQLLEN rows = 0;
                    if (columns == 0 && SQL_SUCCEEDED(SQLRowCount(st.h, &rows)))
                        counts.push_back(rows > 0 ? rows : 0);
                    else
                        counts.push_back(0);
                }
                rc = SQLMoreResults(st.h);
                if (rc == SQL_NO_DATA)
                    break;
            }
        });
    }
    if (rc == SQL_ERROR || rc == SQL_INVALID_HANDLE)
        throw failure(SQL_HANDLE_STMT, st.h, sql);
    if (opens && !counts.empty())
        counts.erase(counts.begin());
    return counts;
}

namespace {

void describe(SQLHSTMT st, SQLSMALLINT columns, std::vector<FieldInfo> &fields, bool withBase)
{
    fields.reserve(columns);
    for (SQLUSMALLINT c = 1; c <= columns; ++c) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        SQLDescribeColW(st, c, name, 256, &nameLength, &sqlType, &size, &digits, &nullable);
        SQLLEN isUnsigned = 0, autoUnique = 0;
        SQLColAttributeW(st, c, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &isUnsigned);
        SQLColAttributeW(st, c, SQL_DESC_AUTO_UNIQUE_VALUE, nullptr, 0, nullptr, &autoUnique);
        auto textAttribute = [&](SQLUSMALLINT attribute) {
            SQLWCHAR buffer[256] = {};
            SQLSMALLINT length = 0;
            SQLColAttributeW(st, c, attribute, buffer, sizeof buffer, &length, nullptr);
            return fromWide(buffer, qMin<int>(length / int(sizeof(SQLWCHAR)), 255));
        };
        FieldInfo f;
        f.name = fromWide(name, qMin<int>(nameLength, 255));
        f.type = FieldTypes::fromSqlType(sqlType, isUnsigned == SQL_TRUE, int(size));
        f.precision = int(size);
        f.numericScale = digits;
        f.definedSize = int(size);
        f.nullable = nullable != SQL_NO_NULLS;
        f.autoIncrement = autoUnique == SQL_TRUE;
        if (withBase) {
            f.baseCatalog = textAttribute(SQL_DESC_CATALOG_NAME);
            f.baseTable = textAttribute(SQL_DESC_BASE_TABLE_NAME);
            f.baseColumn = textAttribute(SQL_DESC_BASE_COLUMN_NAME);
        }
        fields.push_back(std::move(f));
    }
}

// Reads one cell's bytes, in as many pieces as it takes. The bytes are UTF-8 and
// a piece may end inside a character, so they are joined before converting.
bool readCell(SQLHSTMT st, SQLUSMALLINT column, QByteArray &bytes, const QString &sql)
{
    bytes.clear();
    char buffer[4096];
    while (true) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(st, column, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc))
            throw diagnose(SQL_HANDLE_STMT, st, sql);
        if (indicator == SQL_NULL_DATA)
            return false;
        qsizetype n = qsizetype(sizeof buffer) - 1;  // a full piece, less its terminating zero
        if (indicator != SQL_NO_TOTAL && indicator < n)
            n = indicator;
        bytes.append(buffer, n);
        if (rc == SQL_SUCCESS)
            break;
    }
    return true;
}

// A fetched cell as the windows read it: a BIT column as 1 or 0.
DbValue cellValue(const FieldInfo &field, const CellBytes &cell)
{
    if (cell.null)
        return DbValue();
    if (field.type == FieldTypes::Boolean)
        return DbValue(bitIsSet(cell) ? QStringLiteral("1") : QStringLiteral("0"));
    return DbValue(QString::fromUtf8(cell.data, cell.size));
}

// Keeps every row, as fetch answers them. A text that came lately in its column
// is shared: a list of some hundred thousand rows repeats its dates, types and
// names, and each text of its own would be an allocation.
class ResultReceiver : public RowReceiver {
public:
    explicit ResultReceiver(ResultData &result) : result_(result) {}
    void begin(const std::vector<FieldInfo> &fields, size_t expectedRows) override
    {
        result_ = ResultData();
        result_.fields = fields;
        result_.rows.reserve(expectedRows);
        texts_.assign(fields.size(), RecentTexts());
    }
    void row(const CellBytes *cells) override
    {
        const size_t columns = result_.fields.size();
        std::vector<DbValue> row;
        row.reserve(columns);
        for (size_t c = 0; c < columns; ++c) {
            const CellBytes &cell = cells[c];
            if (cell.null || result_.fields[c].type == FieldTypes::Boolean)
                row.push_back(cellValue(result_.fields[c], cell));
            else
                row.push_back(DbValue(texts_[c].text(cell)));
        }
        result_.rows.push_back(std::move(row));
    }

private:
    ResultData &result_;
    std::vector<RecentTexts> texts_;
};

}  // namespace

namespace {

// Buffer size, in bytes of UTF-8, for reading a column in blocks; 0 when the
// column must be read piece by piece (long texts, binary data).
qsizetype boundWidth(const FieldInfo &f)
{
    if (FieldTypes::isText(f.type) && f.type != FieldTypes::LongVarChar && f.type != FieldTypes::LongVarWChar) {
        if (f.definedSize <= 0 || f.definedSize > 2000)
            return 0;
        return qsizetype(f.definedSize) * 4 + 1;  // UTF-8: up to four bytes a character
    }
    if (FieldTypes::isNumber(f.type))
        return 80;
    if (FieldTypes::isDate(f.type) || f.type == FieldTypes::DbTime)
        return 40;
    return 0;
}

// Reads every row of the current result in blocks of rows, each column bound to
// a buffer. Answers false (rows incomplete) when a value did not fit its buffer:
// the driver sometimes reports a column shorter than what it returns.
enum class BlockRead { Done, NotBindable, Truncated };

BlockRead fetchInBlocks(SQLHSTMT st, const std::vector<FieldInfo> &fields, RowReceiver &receiver, const QString &sql)
{
    const size_t columns = fields.size();
    std::vector<qsizetype> widths(columns);
    for (size_t c = 0; c < columns; ++c) {
        widths[c] = boundWidth(fields[c]);
        if (widths[c] == 0)
            return BlockRead::NotBindable;
    }
    // A block holds as many rows as fit in about 64 KB of buffers (at least one,
    // at most 256), left unfilled: a query of a few rows of wide texts then costs
    // no megabyte of zeroed memory that the allocator takes from the system and
    // gives back on every call.
    constexpr qsizetype BlockBytes = 64 * 1024;
    qsizetype rowWidth = 0;
    for (const qsizetype w : widths)
        rowWidth += w;
    const SQLULEN BlockRows = SQLULEN(std::clamp<qsizetype>(BlockBytes / rowWidth, 1, 256));
    std::vector<std::unique_ptr<char[]>> buffers(columns);
    std::vector<std::vector<SQLLEN>> indicators(columns, std::vector<SQLLEN>(BlockRows));
    SQLSetStmtAttr(st, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0);
    SQLSetStmtAttr(st, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(BlockRows), 0);
    SQLULEN fetched = 0;
    SQLSetStmtAttr(st, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    for (size_t c = 0; c < columns; ++c) {
        buffers[c].reset(new char[size_t(widths[c]) * BlockRows]);
        // Texts come as UTF-8 (the connection's character set): the driver's own
        // conversion to wide characters costs more than the whole fetch.
        SQLBindCol(st, SQLUSMALLINT(c + 1), SQL_C_CHAR, buffers[c].get(), SQLLEN(widths[c]), indicators[c].data());
    }
    std::vector<CellBytes> cells(columns);
    while (true) {
        const SQLRETURN f = SQLFetch(st);
        if (f == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(f))
            throw diagnose(SQL_HANDLE_STMT, st, sql);
        for (SQLULEN r = 0; r < fetched; ++r) {
            for (size_t c = 0; c < columns; ++c) {
                const SQLLEN ind = indicators[c][r];
                if (ind == SQL_NULL_DATA) {
                    cells[c] = CellBytes();
                    continue;
                }
                if (ind == SQL_NO_TOTAL || ind >= widths[c])
                    return BlockRead::Truncated;
                cells[c] = CellBytes{buffers[c].get() + size_t(widths[c]) * r, qsizetype(ind), false};
            }
            receiver.row(cells.data());
        }
    }
    return BlockRead::Done;
}

void fetchByPieces(SQLHSTMT st, const std::vector<FieldInfo> &fields, RowReceiver &receiver, const QString &sql)
{
    const size_t columns = fields.size();
    std::vector<QByteArray> bytes(columns);
    std::vector<CellBytes> cells(columns);
    while (true) {
        const SQLRETURN f = SQLFetch(st);
        if (f == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(f))
            throw diagnose(SQL_HANDLE_STMT, st, sql);
        for (SQLUSMALLINT c = 1; c <= columns; ++c) {
            QByteArray &b = bytes[c - 1];
            cells[c - 1] = readCell(st, c, b, sql) ? CellBytes{b.constData(), b.size(), false} : CellBytes();
        }
        receiver.row(cells.data());
    }
}

}  // namespace

int fieldIndex(const std::vector<FieldInfo> &fields, const QString &name)
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

bool bitIsSet(const CellBytes &cell)
{
    for (qsizetype i = 0; i < cell.size; ++i)
        if (cell.data[i] != 0 && cell.data[i] != '0')
            return true;
    return false;
}

ResultData Connection::fetch(const QString &sql, Columns columns)
{
    ResultData result;
    ResultReceiver receiver(result);
    fetchInto(sql, receiver, columns);
    return result;
}

void Connection::fetchInto(const QString &sql, RowReceiver &receiver, Columns detail)
{
    ensureSession();
    noteStatement(sql);
    if (depth_ > 0 && !plainRead(sql)) {
        wrote_ = true;
        if (beginPending_)
            openOnServer();
    }
    // Read in blocks where every column fits a buffer; when one turns out not to,
    // run the query again and read it piece by piece.
    for (bool inBlocks : {true, false}) {
        Statement st(h_->session);
        st.h = newStatement(sql);
        SQLRETURN rc = runWatched(st.h, sql);
        bool haveResult = false;
        bool complete = true;
        while (true) {
            if (rc == SQL_ERROR || rc == SQL_INVALID_HANDLE)
                throw failure(SQL_HANDLE_STMT, st.h, sql);
            if (rc != SQL_NO_DATA) {
                SQLSMALLINT columns = 0;
                SQLNumResultCols(st.h, &columns);
                if (columns > 0 && !haveResult) {
                    haveResult = true;
                    std::vector<FieldInfo> fields;
                    describe(st.h, columns, fields, detail == Columns::WithBase);
                    // The driver keeps the whole result on the client, so it
                    // knows the rows' number; a driver that does not answers -1.
                    SQLLEN rowCount = 0;
                    if (!SQL_SUCCEEDED(SQLRowCount(st.h, &rowCount)) || rowCount < 0)
                        rowCount = 0;
                    receiver.begin(fields, size_t(std::min<SQLLEN>(rowCount, 10'000'000)));
                    BlockRead read = BlockRead::NotBindable;
                    // The rows' reading fails as the statement does when the session goes.
                    try {
                        if (inBlocks)
                            read = fetchInBlocks(st.h, fields, receiver, sql);
                        if (inBlocks) {
                            SQLFreeStmt(st.h, SQL_UNBIND);
                            SQLSetStmtAttr(st.h, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
                            SQLSetStmtAttr(st.h, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
                        }
                        if (read == BlockRead::NotBindable)
                            fetchByPieces(st.h, fields, receiver, sql);
                    } catch (const DbError &e) {
                        throw failure(e);
                    }
                    complete = read != BlockRead::Truncated;
                    if (!complete)
                        break;
                }
            }
            // One statement's only result was all the driver had to give: asking
            // for the next asks the server nothing, and is made where called.
            rc = sql.contains(u';') ? nextResultWatched(st.h) : SQLMoreResults(st.h);
            if (rc == SQL_NO_DATA)
                break;
        }
        if (complete) {
            if (!haveResult)
                receiver.begin({}, 0);
            return;
        }
        SQLFreeStmt(st.h, SQL_CLOSE);
    }
}

Recordset Connection::openRecordset(const QString &sql)
{
    Recordset rs;
    rs.open(sql, *this);
    return rs;
}

DbValue Connection::scalar(const QString &sql)
{
    ResultData r = fetch(sql);
    if (r.rows.empty() || r.rows.front().empty())
        return DbValue();
    return r.rows.front().front();
}

long long Connection::lastInsertId()
{
    return scalar(QStringLiteral("select last_insert_id()")).toLongLong();
}

QStringList Connection::primaryKeyOf(const QString &database, const QString &table)
{
    const QString cacheKey = (database + u'.' + table).toLower();
    auto it = keyCache_.constFind(cacheKey);
    if (it != keyCache_.constEnd())
        return *it;
    const QString from = database.isEmpty() ? SqlText::identifier(table)
                                            : SqlText::identifier(database) + u'.' + SqlText::identifier(table);
    const ResultData r = fetch(QStringLiteral("SHOW KEYS FROM ") + from + QStringLiteral(" WHERE Key_name = 'PRIMARY'"));
    int columnIndex = -1;
    for (size_t i = 0; i < r.fields.size(); ++i)
        if (r.fields[i].name.compare(QLatin1String("Column_name"), Qt::CaseInsensitive) == 0)
            columnIndex = int(i);
    QStringList keys;
    if (columnIndex >= 0)
        for (const auto &row : r.rows)
            keys << row[columnIndex].toString();
    keyCache_.insert(cacheKey, keys);
    return keys;
}

void Connection::beginTrans()
{
    ensureOpen();
    if (depth_ == 0) {
        // A session lost before this unit of work is made again for it, its holds
        // taken back before the unit's first statement; one that cannot be made
        // yet leaves the unit's first statement to fail.
        unitCut_ = false;
        wrote_ = false;
        unitNote_.clear();
        const QString reopenFailure = lost_ ? reopen() : QString();
        // A unit whose entry was cancelled before it was known refuses nothing:
        // what became of it is told once it is known, and this unit goes on.
        tellLetGoIfKnown();
        tellRegisteredLetGo();
        // An earlier unit of work whose commit was cut: no unit runs before what
        // became of it is known, lest the same save go in twice.
        switch (cutUnit_) {
        case CutUnit::Pending: {
            // Still not known, the server not reached: this unit's first statement
            // fails as any step does while the server is away.
            if (LetGoRegister::contains(token_, cutUnitNumber_))
                break;
            ConnectionLoss unknown = lossOf(Cut::Commit, reopenFailure.isNull() ? QStringLiteral("not reached")
                                                                                : reopenFailure);
            unknown.unit = unitName(cutUnitNumber_);
            throw lostError(unknown, QStringLiteral("08003"), 0, QStringLiteral("COMMIT"));
        }
        case CutUnit::WentIn: {
            settleCutUnit();
            ConnectionLoss found = lossOf(Cut::Step, QString());
            found.earlierUnitWentIn = true;
            found.unit = settledUnit_;
            // Refused for a unit its press does not go on from (another window's
            // save): this press's own work is what was not saved.
            found.ownWorkNotSaved = pressGoesOnFrom().has_value() && *pressGoesOnFrom() != settledUnit_;
            throw lostError(found, QStringLiteral("08003"));
        }
        case CutUnit::NotIn:
        case CutUnit::Unreadable:
            // Never to be known where its mark could not be read: whoever kept it
            // asks the operator before saving it again (findOutCutUnit).
            settleCutUnit();
            break;
        case CutUnit::None:
            break;
        }
        // The server hears of the transaction with its first statement that is
        // more than a plain read: read committed, a plain read sees the same rows
        // inside the transaction as before it, and a save's reads before its first
        // write cost no round trip of their own.
        beginPending_ = true;
        begun_ = false;
        rollbackOnly_ = false;
        noteStatement(QStringLiteral("BEGIN"));
    }
    ++depth_;
}

void Connection::beginSnapshot()
{
    if (depth_ > 0)
        throw DbError(DbError::OperationNotAllowed,
                      QStringLiteral("A snapshot cannot begin inside a transaction already open."));
    // The session reads committed; the snapshot's transaction alone reads repeatably.
    executeEach(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ;\nSTART TRANSACTION WITH CONSISTENT SNAPSHOT"));
    depth_ = 1;
    rollbackOnly_ = false;
    beginPending_ = false;
    begun_ = true;
}

bool Connection::plainRead(const QString &sql)
{
    QStringView text = QStringView(sql).trimmed();
    while (text.startsWith(u'('))
        text = text.mid(1).trimmed();
    if (!text.startsWith(QLatin1String("select"), Qt::CaseInsensitive))
        return false;
    for (const char *locking : {"for update", "lock in share mode", "for share"})
        if (text.contains(QLatin1String(locking), Qt::CaseInsensitive))
            return false;
    return true;
}

void Connection::openOnServer()
{
    beginPending_ = false;
    begun_ = true;
    Statement st(h_->session);
    st.h = newStatement(QStringLiteral("BEGIN"));
    const QString text = QString::fromLatin1(OpenTransaction);
    if (!SQL_SUCCEEDED(runWatched(st.h, text)))
        throw failure(SQL_HANDLE_STMT, st.h, QStringLiteral("BEGIN"));
}

void Connection::endTransaction(bool commit, const QString &thenRun)
{
    noteStatement(commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
    if (!thenRun.isEmpty())
        noteStatement(thenRun);
    const bool onServer = begun_;
    // A unit of work that wrote leaves its mark with its commit, so that a commit
    // whose answer is lost can be found out on the session made again.
    const bool wrote = commit && onServer && wrote_;
    bool marked = wrote && marks_;
    wrote_ = false;
    const QString note = std::exchange(unitNote_, QString());
    beginPending_ = begun_ = false;
    // A session that ended took its transaction with it: there is nothing left
    // to end. The session is made again by the next statement that needs one.
    const bool cut = unitCut_;
    unitCut_ = false;
    if (lost_ || cut)
        return;
    // The transaction's end and the session's return to autocommit go in one
    // call, followed by what the caller runs after a commit (a lock's release).
    QString text;
    if (onServer)
        text = (commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK")) + QStringLiteral(";\nSET autocommit=1");
    if (!thenRun.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral(";\n")) + thenRun;
    if (text.isEmpty())
        return;
    const QString endName = commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK");
    // The session goes back to autocommit whatever happens: left out of it, every
    // later statement would wait in a transaction nobody ends.
    auto backToAutocommit = [this](const QString &statement) {
        Statement again(h_->session);
        SQLAllocHandle(SQL_HANDLE_STMT, h_->dbc, &again.h);
        runWatched(again.h, statement);
    };
    while (true) {
        const quint64 number = marked ? unitNumber_ + 1 : 0;
        // The mark is the unit's last write, in the same call as the commit: one
        // row of this connection's own, so no other workstation ever waits on it.
        // Its note is written over too, so that no unit shows an earlier one's
        // (where the table has a column for it).
        QString sent = text;
        if (marked) {
            QString columns = QStringLiteral("Session, Unit");
            QString values = SqlText::quote(token_) + QStringLiteral(", ") + QString::number(number);
            QString update = QStringLiteral("Unit = ") + QString::number(number);
            if (markNotes_) {
                const QString noted = note.isEmpty() ? QStringLiteral("NULL") : SqlText::quote(note);
                columns += QStringLiteral(", Note");
                values += QStringLiteral(", ") + noted;
                update += QStringLiteral(", Note = ") + noted;
            }
            sent = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON DUPLICATE KEY UPDATE %4;\n")
                       .arg(QLatin1String(MarkTable), columns, values, update)
                   + text;
        }
        Statement st(h_->session);
        st.h = newStatement(endName);
        // The end and what follows it in one call to the server's side (a main
        // thread's call hands over once, see ServerWait): the mark, the end's own
        // answer, then the rest drained.
        SQLRETURN rc = SQL_ERROR;
        SQLRETURN drained = SQL_NO_DATA;
        bool atMark = marked;
        {
            const SessionWatch::Call watch(socket_, connectionString_, sessionId_);
            ServerWait::run([&] {
                rc = SQLExecDirectW(st.h, wide(sent), SQL_NTS);
                if (marked && SQL_SUCCEEDED(rc)) {
                    // The mark was written; the commit's own answer follows.
                    atMark = false;
                    rc = SQLMoreResults(st.h);
                }
                if (rc == SQL_ERROR || rc == SQL_INVALID_HANDLE)
                    return;
                do
                    drained = SQLMoreResults(st.h);
                while (drained != SQL_NO_DATA && SQL_SUCCEEDED(drained));
            });
        }
        if (rc == SQL_ERROR || rc == SQL_INVALID_HANDLE) {
            // Without a transaction on the server only what follows the end was sent:
            // its failure does not make the unit of work look failed.
            if (!onServer)
                return;
            const DbError e = diagnose(SQL_HANDLE_STMT, st.h, endName);
            if (wrote && sessionGone(e)) {
                // Gone with the session: whatever of the call reached the server
                // is either in whole or not at all, which its mark tells (an
                // unmarked unit's name is new all the same).
                unitNumber_ = marked ? number : unitNumber_ + 1;
                commitCut(thenRun, marked, note);
                return;
            }
            if (atMark) {
                // A database "Update Database" has not brought up to date yet has no
                // mark table: its units commit without a mark, as before.
                if (e.nativeCode() == NoSuchTable
                    || e.description().contains(QLatin1String("unitmark' doesn't exist"), Qt::CaseInsensitive)) {
                    marks_ = false;
                    marked = false;
                    continue;
                }
                // One whose mark table has no column for the note yet: marked
                // without it.
                if (markNotes_
                    && (e.nativeCode() == UnknownColumn
                        || e.description().contains(QLatin1String("Unknown column 'Note'"), Qt::CaseInsensitive))) {
                    markNotes_ = false;
                    continue;
                }
                // The mark was refused and the commit never ran: nothing of the unit
                // is kept.
                backToAutocommit(QStringLiteral("ROLLBACK;\nSET autocommit=1"));
                throw e;
            }
            // A commit whose answer the session's end took may or may not have gone in.
            const DbError failed = failure(e, commit ? Cut::Commit : Cut::Step);
            if (!failed.isConnectionLost())
                backToAutocommit(QStringLiteral("SET autocommit=1"));
            throw failed;
        }
        if (marked)
            unitNumber_ = number;
        // The end itself has gone through: what follows it was drained, and a
        // failure there does not make a committed transaction look failed.
        if (drained != SQL_NO_DATA && onServer)
            backToAutocommit(QStringLiteral("SET autocommit=1"));
        return;
    }
}

void Connection::commitCut(const QString &thenRun, bool marked, const QString &note)
{
    lost_ = true;
    // Unmarked, nothing can tell whether it went in: it is not waited for. Its
    // note stays, for whoever saves it again to look for the record it added.
    cutUnit_ = marked ? CutUnit::Pending : CutUnit::Unreadable;
    cutUnitNumber_ = unitNumber_;
    cutUnitNote_ = marked ? QString() : note;
    unmarkedCut_ = !marked;
    QString reopenFailure = reopen();
    // A server that restarts is back in a few moments, and an earlier session of
    // this workstation's ends once its rollback is done: what became of the unit
    // is worth that wait, where the operator would otherwise have to look.
    if (cutUnit_ == CutUnit::Pending) {
        QElapsedTimer waited;
        waited.start();
        WaitNotice::show(QStringLiteral("waiting for the database server, to find out whether the changes were saved"));
        while (cutUnit_ == CutUnit::Pending && waited.elapsed() < qint64(outcomeWaitSeconds()) * 1000) {
            ServerWait::pause(200);
            reopenFailure = reopen();
        }
        WaitNotice::show(QString());
    }
    switch (cutUnit_) {
    case CutUnit::WentIn:
        cutUnit_ = CutUnit::None;
        // What was to run once the unit had committed (a lock's release) runs on
        // the session made again: the old session's locks went with it, and the
        // holds just taken back are let go as the caller meant.
        if (!thenRun.isEmpty()) {
            try {
                const SessionWatch::Call watch(socket_, connectionString_, sessionId_);
                sessionRow(h_->dbc, thenRun);
            } catch (const DbError &) {
            }
        }
        if (lossRecord().savedAfterCut)
            lossRecord().savedAfterCut();
        return;
    case CutUnit::NotIn: {
        cutUnit_ = CutUnit::None;
        ConnectionLoss notIn = lossOf(Cut::Work, reopenFailure);
        notIn.atCommit = true;
        throw lostError(notIn, QStringLiteral("08S01"));
    }
    case CutUnit::Unreadable: {
        // Never to be known: the words say so, and whoever keeps it asks the
        // operator before saving it again.
        settleCutUnit();
        ConnectionLoss unknown = lossOf(Cut::Commit, reopenFailure);
        unknown.atCommit = true;
        unknown.unmarked = true;
        unknown.unit = settledUnit_;
        throw lostError(unknown, QStringLiteral("08S01"), 0, QStringLiteral("COMMIT"));
    }
    default: {
        ConnectionLoss unknown = lossOf(Cut::Commit, reopenFailure);
        unknown.atCommit = true;
        unknown.unit = unitName(cutUnitNumber_);
        throw lostError(unknown, QStringLiteral("08S01"), 0, QStringLiteral("COMMIT"));
    }
    }
}

QString Connection::unitName(quint64 number) const
{
    return token_ + u'#' + QString::number(number);
}

void Connection::settleCutUnit()
{
    settledUnit_ = unitName(cutUnitNumber_);
    settled_ = cutUnit_ == CutUnit::WentIn  ? CutOutcome::WentIn
               : cutUnit_ == CutUnit::NotIn ? CutOutcome::NotIn
                                            : CutOutcome::CannotBeKnown;
    settledNote_ = cutUnit_ == CutUnit::WentIn || cutUnit_ == CutUnit::Unreadable ? cutUnitNote_ : QString();
    cutUnit_ = CutUnit::None;
}

void Connection::tellLetGoIfKnown()
{
    if (cutUnit_ == CutUnit::Pending || cutUnit_ == CutUnit::None)
        return;
    const std::optional<LetGoRegister::Unit> letGo = LetGoRegister::take(token_, cutUnitNumber_);
    if (!letGo)
        return;
    settleCutUnit();
    if (lossRecord().letGo)
        lossRecord().letGo(letGo->what, letGo->deleting, settled_);
}

QString Connection::letGoKey() const
{
    const ConnectionString cs = ConnectionString::parse(connectionString_);
    return LetGoRegister::databaseKey(cs.server().isEmpty() ? cs.socket() : cs.server(), database_);
}

void Connection::letGoCutUnit(const QString &unit, const QString &what, bool deleting)
{
    Connection *c = liveConnection(unit.section(u'#', 0, 0));
    if (!c)
        return;
    // Known already: told now, where nothing told it (a refusal for it did).
    if (c->cutUnit_ == CutUnit::None || unit != c->unitName(c->cutUnitNumber_)) {
        const UnitsTold units = unitsTold();
        if (unit == c->settledUnit_ && units.found != unit
            && (c->settled_ == CutOutcome::WentIn || c->settled_ == CutOutcome::NotIn) && lossRecord().letGo)
            lossRecord().letGo(what, deleting, c->settled_);
        return;
    }
    // Never to be known: the window that kept it asked before saving it again,
    // and there is nothing to find out.
    if (c->cutUnit_ == CutUnit::Unreadable)
        return;
    LetGoRegister::add({c->letGoKey(), c->token_, c->cutUnitNumber_, what, deleting, QDateTime::currentDateTimeUtc()});
}

bool Connection::anyLetGo()
{
    return LetGoRegister::any();
}

void Connection::tellLetGo(bool makeSessionAgain)
{
    if (!h_->connected || depth_ > 0 || takingBack_ || !LetGoRegister::any(letGoKey()))
        return;
    if (lost_) {
        // Made again at most every few seconds: each try waits for the server a moment.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (!makeSessionAgain || now - letGoTriedAt_ < 5000)
            return;
        letGoTriedAt_ = now;
        reopen();
        if (lost_)
            return;
    }
    tellLetGoIfKnown();
    tellRegisteredLetGo();
}

void Connection::tellRegisteredLetGo()
{
    if (lost_ || !h_->connected || takingBack_ || depth_ > 0)
        return;
    const QString key = letGoKey();
    if (!LetGoRegister::any(key))
        return;
    for (const LetGoRegister::Unit &u : LetGoRegister::of(key)) {
        // This connection's own cut unit, found out on its session made again.
        if (u.token == token_ && cutUnit_ != CutUnit::None && u.number == cutUnitNumber_)
            continue;
        // Another open connection's: it finds its own out.
        if (u.token != token_ && liveConnection(u.token))
            continue;
        CutOutcome outcome = CutOutcome::CannotBeKnown;
        // Marks older than a week are cleared away: its own may be gone.
        if (marks_ && u.since.isValid() && u.since.daysTo(QDateTime::currentDateTimeUtc()) < 6) {
            try {
                const SessionWatch::Call watch(socket_, connectionString_, sessionId_);
                const QString token = SqlText::quote(u.token);
                // The session that ran it, where it still holds its token's
                // lock, may yet commit it (a network that dropped unseen): it is
                // ended first, and its lock lets the look through once it has
                // gone (a moment; else the next opportunity looks again). Free,
                // the mark reads as the unit left it.
                const QString look = QStringLiteral("(SELECT Unit FROM %1 WHERE Session = %2)")
                                         .arg(QLatin1String(MarkTable), token);
                QStringList row = sessionRow(h_->dbc, QStringLiteral("SELECT IS_USED_LOCK(%1), %2").arg(token, look));
                const long long holder = row.value(0).isNull() ? 0 : row.value(0).toLongLong();
                if (holder != 0 && holder != sessionId_) {
                    // One that would not end is not waited for again at every
                    // statement: only every few seconds.
                    thread_local QHash<QString, qint64> endedAt;
                    const qint64 now = QDateTime::currentMSecsSinceEpoch();
                    if (now - endedAt.value(u.token, -10000) < 5000)
                        continue;
                    endedAt.insert(u.token, now);
                    try {
                        sessionRow(h_->dbc, QStringLiteral("KILL CONNECTION ") + QString::number(holder));
                    } catch (const DbError &) {
                    }
                    if (sessionRow(h_->dbc, QStringLiteral("SELECT GET_LOCK(%1, 2)").arg(token)).value(0)
                        != QLatin1String("1"))
                        continue;
                    row = sessionRow(h_->dbc, QStringLiteral("SELECT RELEASE_LOCK(%1), %2").arg(token, look));
                }
                outcome = !row.value(1).isNull() && row.value(1).toULongLong() >= u.number ? CutOutcome::WentIn
                                                                                            : CutOutcome::NotIn;
            } catch (const DbError &e) {
                if (sessionGone(e)) {
                    lost_ = true;
                    return;
                }
                if (e.nativeCode() != NoSuchTable)
                    return;
            }
        }
        if (LetGoRegister::take(u.token, u.number) && lossRecord().letGo)
            lossRecord().letGo(u.what, u.deleting, outcome);
    }
}

void Connection::noteUnit(const QString &note)
{
    if (depth_ > 0)
        unitNote_ = note;
}

QString Connection::cutUnitNote(const QString &unit) const
{
    if (cutUnit_ == CutUnit::WentIn && unit == unitName(cutUnitNumber_))
        return cutUnitNote_;
    return (settled_ == CutOutcome::WentIn || settled_ == CutOutcome::CannotBeKnown) && unit == settledUnit_
               ? settledNote_
               : QString();
}

namespace {

// The unit of work the press now running on this thread goes on from, where a
// press runs (PressScope).
struct PressState {
    bool on = false;
    QString goesOnFrom;
};
thread_local PressState pressState;

}  // namespace

std::optional<QString> Connection::pressGoesOnFrom()
{
    if (!pressState.on)
        return std::nullopt;
    return pressState.goesOnFrom;
}

Connection::PressScope::PressScope(const QString &keptUnit) : wasOn_(pressState.on), was_(pressState.goesOnFrom)
{
    pressState = {true, keptUnit};
}

Connection::PressScope::~PressScope()
{
    pressState = {wasOn_, was_};
}

Connection::CutOutcome Connection::findOutCutUnit(const QString &unit)
{
    // Still pending: the session is made again for it where no unit of work is
    // open (one open went with the session that was lost).
    if (cutUnit_ == CutUnit::Pending && unit == unitName(cutUnitNumber_) && lost_ && depth_ == 0 && h_->connected)
        reopen();
    return cutUnitOutcome(unit);
}

Connection::CutOutcome Connection::cutUnitOutcome(const QString &unit)
{
    if (cutUnit_ != CutUnit::None && unit == unitName(cutUnitNumber_)) {
        switch (cutUnit_) {
        case CutUnit::Pending:
            return CutOutcome::NotKnown;
        case CutUnit::WentIn:
        case CutUnit::NotIn:
        case CutUnit::Unreadable:
            settleCutUnit();
            break;
        case CutUnit::None:
            return CutOutcome::NotKnown;
        }
    }
    if (settledUnit_.isEmpty() || unit != settledUnit_)
        return CutOutcome::NotKnown;
    return settled_;
}

void Connection::commitTrans(const QString &thenRun)
{
    if (depth_ == 0)
        throw DbError(DbError::OperationNotAllowed, QStringLiteral("No transaction is open to commit."));
    --depth_;
    if (depth_ > 0)
        return;
    if (rollbackOnly_) {
        rollbackOnly_ = false;
        const bool cut = unitCut_;
        const ConnectionLoss told = unitCutLoss_;
        endTransaction(false);
        if (cut)
            throw lostError(told, QStringLiteral("08003"));
        throw DbError(DbError::GeneralFailure,
                      QStringLiteral("The changes were rolled back because a step of them failed."));
    }
    endTransaction(true, thenRun);
}

void Connection::rollbackTrans()
{
    if (depth_ == 0)
        return;
    --depth_;
    if (depth_ > 0) {
        rollbackOnly_ = true;
        return;
    }
    rollbackOnly_ = false;
    if (h_->connected)
        endTransaction(false);
    else
        beginPending_ = begun_ = false;
}

Transaction::Transaction(Connection &connection, Reads reads) : connection_(&connection)
{
    if (reads == Reads::Snapshot)
        connection_->beginSnapshot();
    else
        connection_->beginTrans();
}

Transaction::~Transaction()
{
    if (open_) {
        try {
            connection_->rollbackTrans();
        } catch (...) {
            // The server may be gone; the server drops an unfinished transaction itself.
        }
    }
}

void Transaction::commit()
{
    open_ = false;
    connection_->commitTrans();
}

void Transaction::rollback()
{
    if (!open_)
        return;
    open_ = false;
    connection_->rollbackTrans();
}
