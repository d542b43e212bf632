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
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace Heartbeat {

namespace {

std::atomic<int> interval{IntervalSeconds};

QString aliveName(long long session)
{
    return QStringLiteral("velmor.alive.%1").arg(session);
}

// One server's heartbeat session, made and used by the heartbeat's thread alone.
// Every wait of it is bounded (the driver's own read and write timeouts), so a
// server gone silent holds the heartbeat for a moment, never the workstation.
class Beat {
public:
    explicit Beat(const QString &connectionString)
        : connectionString_(connectionString),
          token_(QStringLiteral("velmor.heartbeat.%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0')))
    {
    }
    ~Beat() { end(false); }
    Beat(const Beat &) = delete;
    Beat &operator=(const Beat &) = delete;

    // Says the word: the locks of the sessions wanted taken, of those gone let go.
    // A session that fails is ended, to be made again at the next word.
    void speak(const std::set<long long> &wanted)
    {
        if (wanted.empty()) {
            end(false);
            return;
        }
        if (!session_ && !connect())
            return;
        std::vector<long long> take, free;
        std::set_difference(wanted.begin(), wanted.end(), held_.begin(), held_.end(), std::back_inserter(take));
        std::set_difference(held_.begin(), held_.end(), wanted.begin(), wanted.end(), std::back_inserter(free));
        QString sql = QStringLiteral("SELECT 1");
        for (long long session : take)
            sql += QStringLiteral(", GET_LOCK(") + SqlText::quote(aliveName(session)) + QStringLiteral(", 0)");
        for (long long session : free)
            sql += QStringLiteral(", RELEASE_LOCK(") + SqlText::quote(aliveName(session)) + u')';
        QStringList row;
        if (!run(sql, &row) || row.size() != int(1 + take.size() + free.size())) {
            end(true);
            return;
        }
        // A lock another session holds (this heartbeat's earlier session, not gone
        // yet) is asked for again at the next word.
        for (size_t i = 0; i < take.size(); ++i)
            if (row[int(1 + i)] == QLatin1String("1"))
                held_.insert(take[i]);
        for (long long session : free)
            held_.erase(session);
    }

private:
    bool connect()
    {
        // A server that does not even greet is not tried: the connect would wait for
        // its whole bound.
        if (!SessionWatch::serverGreets(connectionString_))
            return false;
        const int bound = SessionWatch::bounds().probeSeconds;
        try {
            session_ = DriverSession::connect(connectionString_, bound, &socket_);
        } catch (const DbError &) {
            return false;
        }
        identity_ = SessionWatch::socketIdentity(socket_);
        // This heartbeat's earlier session, alive still where the network dropped
        // unseen, holds the locks this one is to take: it is ended first.
        const QString token = SqlText::quote(token_);
        QStringList row;
        if (!run(QStringLiteral("SELECT IS_USED_LOCK(") + token + u')', &row)) {
            end(true);
            return false;
        }
        if (!row.value(0).isEmpty())
            run(QStringLiteral("KILL CONNECTION ") + QString::number(row[0].toLongLong()), nullptr);
        // Waited for within the reads' own bound.
        if (!run(QStringLiteral("SELECT GET_LOCK(") + token + u',' + QString::number(std::max(1, bound / 2)) + u')', &row)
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
        if (failed || SessionWatch::unsentBytes(socket_) > 0)
            SessionWatch::shutSocket(socket_, identity_);
        DriverSession::drop(session_);
        session_ = nullptr;
        socket_ = -1;
        identity_ = 0;
        held_.clear();
    }

    // Runs a statement; the first row's values as text where `row` is given.
    bool run(const QString &sql, QStringList *row)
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
    void *session_ = nullptr;
    int socket_ = -1;
    unsigned long identity_ = 0;
    std::set<long long> held_;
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
        for (auto &[server, noted] : servers_)
            startBeat(server, noted);
    }

    void stop()
    {
        std::vector<std::thread> threads;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            running_ = false;
            for (auto &[server, noted] : servers_)
                if (noted.thread.joinable())
                    threads.push_back(std::move(noted.thread));
        }
        wake_.notify_all();
        for (std::thread &t : threads)
            t.join();
    }

    void note(const QString &connectionString, long long session, bool made)
    {
        if (session <= 0)
            return;
        const QString server = ConnectionString::parse(connectionString).withoutDatabase();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            Server &noted = servers_[server];
            if (made)
                noted.sessions.insert(session);
            else
                noted.sessions.erase(session);
            noted.changed = true;
            if (running_)
                startBeat(server, noted);
        }
        wake_.notify_all();
    }

    // Every server's thread looks again at once (the interval changed).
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
        std::set<long long> sessions;
        bool changed = false;
        std::thread thread;
    };

    Heart() = default;

    // Under the mutex.
    void startBeat(const QString &server, Server &noted)
    {
        if (!noted.thread.joinable())
            noted.thread = std::thread([this, server] { beat(server); });
    }

    void beat(const QString &server)
    {
        Beat beat(server);
        std::unique_lock<std::mutex> lock(mutex_);
        while (running_) {
            Server &noted = servers_[server];
            noted.changed = false;
            const std::set<long long> wanted = noted.sessions;
            lock.unlock();
            beat.speak(wanted);
            lock.lock();
            wake_.wait_for(lock, std::chrono::seconds(interval.load()),
                           [this, &server] { return !running_ || servers_[server].changed; });
        }
        lock.unlock();
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    bool running_ = false;
    std::map<QString, Server> servers_;
};

}  // namespace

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

void noteSession(const QString &connectionString, long long session)
{
    Heart::instance().note(connectionString, session, true);
}

void forgetSession(const QString &connectionString, long long session)
{
    Heart::instance().note(connectionString, session, false);
}

QString aliveLockSql(const QString &sessionSql)
{
    return QStringLiteral("CONCAT('velmor.alive.', ") + sessionSql + u')';
}

QString vouchedSql(const QString &sessionSql, int seconds)
{
    // The lock's holder is the heartbeat's session: it vouches while it has spoken
    // lately (its time in its present state is short).
    return QStringLiteral("EXISTS (SELECT 1 FROM information_schema.PROCESSLIST beat WHERE beat.ID = IS_USED_LOCK(")
           + aliveLockSql(sessionSql) + QStringLiteral(") AND beat.TIME < ") + QString::number(seconds) + u')';
}

}  // namespace Heartbeat
