#include "Heartbeat.h"

#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/db/DriverSession.h"
#include "platform/db/SessionWatch.h"
#include "platform/db/SqlText.h"

#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace Heartbeat {

namespace {

std::atomic<int> interval{IntervalSeconds};

// How soon a word that failed is said again while the server cannot be reached:
// a few seconds, so that the workstation is heard again as soon as the network or
// the server is back, never an interval later.
constexpr int RetrySeconds = 2;

// Rows of a heartbeat no longer heard (a workstation stopped long ago) go after a
// day; a workstation that comes back writes its rows again at its next word.
constexpr int ForgottenAfterHours = 24;

std::mutex registerGuard;
QString &registerName()
{
    static QString name;
    return name;
}

QString registerTable(const QString &database)
{
    return SqlText::identifier(database) + u'.' + QLatin1String(RegisterTable);
}

// What a word came to.
enum class Said {
    Heard,    // the server took it
    Refused,  // the server refused the statement (the register missing): its session is sound
    Failed,   // the session failed, and none could be made again
    Nothing,  // no session to speak for
};

// A server's refusal of a statement, on a session that is still sound (a table or
// a right missing), as against a session lost or a wait that ran out.
bool refusal(const DbError &e)
{
    return !e.isConnectionLost() && e.nativeCode() >= 1000 && e.nativeCode() < 2000;
}

// The socket of a server's heartbeat session, where stop() can shut it under a
// wait for an answer.
struct Line {
    std::atomic<int> socket{-1};
    std::atomic<unsigned long> identity{0};
};

// One server's heartbeat session, made and used by the heartbeat's thread alone.
// Every wait of it is bounded (the driver's own read and write timeouts, a
// greeting asked first), so a server gone silent holds the heartbeat for a while,
// never the workstation.
class Beat {
public:
    Beat(const QString &connectionString, Line &line, const std::atomic<bool> &stopping)
        : connectionString_(connectionString),
          token_(QStringLiteral("velmor.heartbeat.%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'))),
          line_(line),
          stopping_(stopping)
    {
    }
    ~Beat() { end(false); }
    Beat(const Beat &) = delete;
    Beat &operator=(const Beat &) = delete;

    // Says the word for the sessions wanted: their rows written with the time the
    // server hears it, this heartbeat's rows of sessions gone removed. A word whose
    // session fails is said once more at once, on a session made again.
    Said speak(const std::set<QString> &wanted, const QString &registerDb)
    {
        if (wanted.empty() || registerDb.isEmpty()) {
            if (session_ && !registerDb.isEmpty())
                run(QStringLiteral("DELETE FROM ") + registerTable(registerDb) + QStringLiteral(" WHERE Workstation = ")
                    + SqlText::quote(token_));
            end(false);
            return Said::Nothing;
        }
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (stopping_ || (!session_ && !connect()))
                return Said::Failed;
            try {
                DriverSession::firstRow(session_, word(wanted, registerDb));
                return Said::Heard;
            } catch (const DbError &e) {
                if (refusal(e))
                    return Said::Refused;
                end(true);
            }
        }
        return Said::Failed;
    }

private:
    // One call: the rows written first (the server commits them as the call
    // arrives, whatever becomes of its answer), then the rows of this heartbeat's
    // forgotten sessions and of heartbeats long silent removed.
    QString word(const std::set<QString> &wanted, const QString &registerDb) const
    {
        const QString table = registerTable(registerDb);
        const QString me = SqlText::quote(token_);
        QStringList rows, locks;
        for (const QString &lock : wanted) {
            rows << u'(' + SqlText::quote(lock) + u',' + me + QStringLiteral(", NOW())");
            locks << SqlText::quote(lock);
        }
        // A register found without its made row was emptied (a server restart, a
        // dump put back): it counts as made now, before this word is in it.
        return markRegisterMadeSql(registerDb) + QStringLiteral(";\nINSERT INTO ") + table
               + QStringLiteral(" (Holder, Workstation, HeardAt) VALUES ") + rows.join(u',')
               + QStringLiteral(" ON DUPLICATE KEY UPDATE Workstation = VALUES(Workstation), HeardAt = VALUES(HeardAt);\n"
                                "DELETE FROM ")
               + table + QStringLiteral(" WHERE (Workstation = ") + me + QStringLiteral(" AND Holder NOT IN (")
               + locks.join(u',') + QStringLiteral(")) OR (HeardAt < NOW() - INTERVAL ")
               + QString::number(ForgottenAfterHours) + QStringLiteral(" HOUR AND Holder <> ")
               + SqlText::quote(QLatin1String(MadeHolder)) + u')';
    }

    bool connect()
    {
        // A server that does not even greet is not tried: the connect would wait for
        // its whole bound.
        if (!SessionWatch::serverGreets(connectionString_))
            return false;
        try {
            session_ = DriverSession::connect(connectionString_, answerSeconds(), &socket_);
        } catch (const DbError &) {
            return false;
        }
        identity_ = SessionWatch::socketIdentity(socket_);
        line_.socket = socket_;
        line_.identity = identity_;
        // This heartbeat's earlier session, alive still where the network dropped
        // unseen, is ended first: one session speaks for the workstation.
        const QString token = SqlText::quote(token_);
        QStringList row;
        if (!run(QStringLiteral("SELECT IS_USED_LOCK(") + token + u')', &row)) {
            end(true);
            return false;
        }
        if (!row.value(0).isEmpty())
            run(QStringLiteral("KILL CONNECTION ") + QString::number(row[0].toLongLong()), nullptr);
        // Waited for within a look's bound.
        const int wait = std::max(1, SessionWatch::bounds().probeSeconds / 2);
        if (!run(QStringLiteral("SELECT GET_LOCK(") + token + u',' + QString::number(wait) + u')', &row)
            || row.value(0) != QLatin1String("1")) {
            end(true);
            return false;
        }
        return true;
    }

    // Ends the session; one that failed has its socket shut first, so that the
    // driver's farewell never waits on a network gone silent.
    void end(bool failed)
    {
        if (!session_)
            return;
        line_.socket = -1;
        line_.identity = 0;
        if (failed || SessionWatch::unsentBytes(socket_) > 0)
            SessionWatch::shutSocket(socket_, identity_);
        DriverSession::drop(session_);
        session_ = nullptr;
        socket_ = -1;
        identity_ = 0;
    }

    // Runs a statement; the first row's values as text where `row` is given.
    bool run(const QString &sql, QStringList *row = nullptr)
    {
        try {
            const QStringList first = DriverSession::firstRow(session_, sql);
            if (row)
                *row = first;
            return true;
        } catch (const DbError &) {
            return false;
        }
    }

    QString connectionString_;
    QString token_;
    Line &line_;
    const std::atomic<bool> &stopping_;
    void *session_ = nullptr;
    int socket_ = -1;
    unsigned long identity_ = 0;
};

// The heartbeat: the sessions noted, by server, and a thread for each server
// while it runs, so that a server gone silent never holds another's word.
class Heart {
public:
    // Never destroyed: the connections the program keeps to its end forget their
    // sessions here as they close, after every other static is gone.
    static Heart &instance()
    {
        static Heart *heart = new Heart;
        return *heart;
    }

    void start()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (running_)
            return;
        running_ = true;
        stopping_ = false;
        for (auto &[server, noted] : servers_)
            startBeat(server, noted);
    }

    void stop()
    {
        std::vector<std::thread> threads;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            running_ = false;
            stopping_ = true;
            for (auto &[server, noted] : servers_) {
                if (noted.thread.joinable())
                    threads.push_back(std::move(noted.thread));
                // A word waiting for its answer ends at once.
                SessionWatch::shutSocket(noted.line.socket, noted.line.identity);
            }
        }
        wake_.notify_all();
        for (std::thread &t : threads)
            t.join();
    }

    void note(const QString &connectionString, const QString &sessionLock, bool made)
    {
        if (sessionLock.isEmpty())
            return;
        const QString server = ConnectionString::parse(connectionString).withoutDatabase();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            Server &noted = servers_[server];
            if (made)
                noted.sessions.insert(sessionLock);
            else
                noted.sessions.erase(sessionLock);
            noted.changed = true;
            if (running_)
                startBeat(server, noted);
        }
        wake_.notify_all();
    }

    // Every server's thread speaks at once (the interval changed).
    void speakNow()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto &[server, noted] : servers_)
                noted.changed = true;
        }
        wake_.notify_all();
    }

private:
    struct Server {
        std::set<QString> sessions;
        bool changed = false;
        std::thread thread;
        Line line;
    };

    Heart() = default;

    // Under the mutex.
    void startBeat(const QString &server, Server &noted)
    {
        if (!noted.thread.joinable())
            noted.thread = std::thread([this, server, &noted] { beat(server, noted); });
    }

    // The server's entry is never removed, so the thread keeps its reference.
    void beat(const QString &server, Server &noted)
    {
        Beat beat(server, noted.line, stopping_);
        std::unique_lock<std::mutex> lock(mutex_);
        while (running_) {
            noted.changed = false;
            const std::set<QString> wanted = noted.sessions;
            lock.unlock();
            const Said said = beat.speak(wanted, registerDatabase());
            lock.lock();
            const int seconds = said == Said::Failed ? std::min(interval.load(), RetrySeconds) : interval.load();
            wake_.wait_for(lock, std::chrono::seconds(seconds), [this, &noted] { return !running_ || noted.changed; });
        }
        lock.unlock();
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    bool running_ = false;
    std::atomic<bool> stopping_{false};
    std::map<QString, Server> servers_;
};

}  // namespace

void setRegisterDatabase(const QString &database)
{
    std::lock_guard<std::mutex> lock(registerGuard);
    registerName() = database;
}

QString registerDatabase()
{
    std::lock_guard<std::mutex> lock(registerGuard);
    return registerName();
}

void start()
{
    Heart::instance().start();
}

void stop()
{
    Heart::instance().stop();
}

int setIntervalSeconds(int seconds)
{
    const int before = interval.exchange(std::max(1, seconds));
    Heart::instance().speakNow();
    return before;
}

int answerSeconds()
{
    return std::max(SessionWatch::bounds().probeSeconds, 2 * interval.load());
}

void noteSession(const QString &connectionString, const QString &sessionLock)
{
    Heart::instance().note(connectionString, sessionLock, true);
}

void forgetSession(const QString &connectionString, const QString &sessionLock)
{
    Heart::instance().note(connectionString, sessionLock, false);
}

QString vouchedSql(const QString &registerDatabase, const QString &sessionSql, int seconds)
{
    // The row of a lock the session holds now (the server frees it as the session
    // ends, so a number it has given another session since is never vouched for),
    // heard within the bound.
    return QStringLiteral("EXISTS (SELECT 1 FROM ") + registerTable(registerDatabase)
           + QStringLiteral(" beat WHERE beat.HeardAt >= NOW() - INTERVAL ") + QString::number(seconds)
           + QStringLiteral(" SECOND AND IS_USED_LOCK(beat.Holder) = ") + sessionSql + u')';
}

QString registerPresentSql(const QString &registerDatabase)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM information_schema.TABLES WHERE TABLE_SCHEMA = ")
           + SqlText::quote(registerDatabase) + QStringLiteral(" AND TABLE_NAME = ")
           + SqlText::quote(QLatin1String(RegisterTable)) + u')';
}

QString registerAgeSql(const QString &registerDatabase)
{
    return QStringLiteral("SELECT TIMESTAMPDIFF(SECOND, HeardAt, NOW()) FROM ") + registerTable(registerDatabase)
           + QStringLiteral(" WHERE Holder = ") + SqlText::quote(QLatin1String(MadeHolder));
}

QString markRegisterMadeSql(const QString &registerDatabase)
{
    return QStringLiteral("INSERT IGNORE INTO ") + registerTable(registerDatabase)
           + QStringLiteral(" (Holder, Workstation, HeardAt) VALUES (") + SqlText::quote(QLatin1String(MadeHolder))
           + QStringLiteral(", '', NOW())");
}

}  // namespace Heartbeat
