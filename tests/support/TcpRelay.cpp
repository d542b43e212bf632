#include "TcpRelay.h"

#include "platform/db/Connection.h"
#include "platform/db/SessionWatch.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "tests/support/PrivateServer.h"
#include "tests/support/TestDb.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <linux/filter.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>

namespace {

// Every socket of a pair: answers go out at once (no small packet waits for the
// next), and a send that the other end never takes up gives up after a while
// instead of holding the relay's thread.
void tune(int fd)
{
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const timeval sendBound{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendBound, sizeof sendBound);
}

sockaddr_in addressOf(const QString &host, int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(quint16(port));
    inet_pton(AF_INET, host.toLatin1().constData(), &a.sin_addr);
    return a;
}

bool sendAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// The socket closed, with a reset when `reset`: the other end's next read or
// write fails at once, as a workstation meets a link that is gone.
void closeSocket(int &fd, bool reset)
{
    if (fd < 0)
        return;
    if (reset) {
        const linger now{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
    }
    ::close(fd);
    fd = -1;
}

// The socket takes in no packet (a filter that keeps nothing, run by the system
// before TCP sees a packet: nothing is acknowledged or answered), or takes in
// every packet again.
void dropIncoming(int fd, bool drop)
{
    if (fd < 0)
        return;
    if (!drop) {
        const int none = 0;  // the system reads an int's room, whatever it holds
        setsockopt(fd, SOL_SOCKET, SO_DETACH_FILTER, &none, sizeof none);
        return;
    }
    sock_filter nothing[] = {BPF_STMT(BPF_RET | BPF_K, 0)};
    const sock_fprog program{1, nothing};
    setsockopt(fd, SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program);
}

// A whole client packet (3 bytes of length, 1 of sequence) that opens a command:
// a query (command 3) one of whose statements is COMMIT, as the connection ends a
// unit (its mark, the commit and its return to autocommit in one text).
bool isCommit(const QByteArray &packet)
{
    constexpr char Query = 0x03;
    if (packet.size() < 5 || packet[3] != 0 || packet[4] != Query)
        return false;
    for (const QByteArray &statement : packet.mid(5).split(';')) {
        const QByteArray text = statement.trimmed();
        if (text.compare("COMMIT", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

}  // namespace

TcpRelay::TcpRelay(const PrivateServer &server) : TcpRelay()
{
    target_ = server.connectionString();
    const ConnectionString cs = ConnectionString::parse(target_);
    targetHost_ = cs.server();
    targetPort_ = cs.port().toInt();
}

TcpRelay::TcpRelay()
{
    const TestServer &ts = TestServer::get();
    targetHost_ = ts.host;
    targetPort_ = ts.port.toInt();
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in here = addressOf(QStringLiteral("127.0.0.1"), 0);
    socklen_t size = sizeof here;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr *>(&here), sizeof here) != 0
        || ::listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr *>(&here), &size) != 0) {
        ADD_FAILURE() << "the relay could not listen: " << std::strerror(errno);
        return;
    }
    port_ = ntohs(here.sin_port);
    wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    thread_ = std::thread([this] { run(); });
}

TcpRelay::~TcpRelay()
{
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        const quint64 one = 1;
        (void)!::write(wake_, &one, sizeof one);
        thread_.join();
    }
    // The server's sessions on the relay end with it, and it waits until the
    // server has ended them: the next test finds their locks free.
    QStringList hosts;
    for (Pair &p : pairs_) {
        if (p.server >= 0)
            hosts << p.host;
        closeSocket(p.workstation, false);
        closeSocket(p.server, false);
    }
    closeSocket(listener_, false);
    closeSocket(wake_, false);
    awaitSessionsEnded(hosts);
}

void TcpRelay::awaitSessionsEnded(const QStringList &hosts)
{
    if (hosts.isEmpty())
        return;
    QStringList quoted;
    for (const QString &h : hosts)
        quoted << SqlText::quote(h);
    const QString left = QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE HOST IN (")
                         + quoted.join(u',') + u')';
    Connection own;
    try {
        if (!target_.isEmpty())
            own.open(target_);
        Connection &server = target_.isEmpty() ? TestDatabases::instance().server() : own;
        for (int i = 0; i < 1000; ++i) {
            if (server.scalar(left).toInt() == 0)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    } catch (const DbError &) {
        // A server of the test's own that is down has no sessions left.
        return;
    }
    ADD_FAILURE() << "the server did not end the relay's sessions";
}

QString TcpRelay::connectionString(const QString &database) const
{
    if (!target_.isEmpty()) {
        QString through = target_;
        through.replace(QRegularExpression(QStringLiteral("PORT=\\d+")), QStringLiteral("PORT=") + QString::number(port_));
        return database.isEmpty() ? through : through + QStringLiteral(";DATABASE=") + database;
    }
    TestServer through = TestServer::get();
    through.port = QString::number(port_);
    return through.connectionString(database);
}

void TcpRelay::pass()
{
    request(false, false);
}

void TcpRelay::silence()
{
    request(true, false);
}

void TcpRelay::drop()
{
    std::unique_lock lock(mutex_);
    const bool silent = silent_;
    lock.unlock();
    request(silent, true);
}

void TcpRelay::resume()
{
    request(false, false, true);
    QStringList ended;
    {
        std::lock_guard lock(mutex_);
        ended.swap(farewells_);
    }
    awaitSessionsEnded(ended);
}

void TcpRelay::cutLink()
{
    std::lock_guard lock(mutex_);
    cut_ = true;
    dropIncoming(listener_, true);
    for (const Pair &p : pairs_) {
        dropIncoming(p.workstation, true);
        dropIncoming(p.server, true);
    }
}

void TcpRelay::linkBack()
{
    std::lock_guard lock(mutex_);
    cut_ = false;
    dropIncoming(listener_, false);
    for (const Pair &p : pairs_) {
        dropIncoming(p.workstation, false);
        dropIncoming(p.server, false);
    }
}

bool TcpRelay::awaitGivenUpWhileSilent(int count, int seconds)
{
    return await(seconds, [&] { return givenUp_ >= count; });
}

void TcpRelay::setLatency(int milliseconds)
{
    std::lock_guard lock(mutex_);
    latency_ = std::max(0, milliseconds);
    const quint64 one = 1;
    (void)!::write(wake_, &one, sizeof one);
}

QStringList TcpRelay::serverHosts() const
{
    std::lock_guard lock(mutex_);
    QStringList hosts;
    for (const Pair &p : pairs_)
        if (p.server >= 0)
            hosts << p.host;
    return hosts;
}

void TcpRelay::request(bool silent, bool drop, bool resume)
{
    std::unique_lock lock(mutex_);
    silent_ = silent;
    dropAsked_ = dropAsked_ || drop;
    resumeAsked_ = resumeAsked_ || resume;
    const unsigned asked = ++asked_;
    const quint64 one = 1;
    (void)!::write(wake_, &one, sizeof one);
    if (!changed_.wait_for(lock, std::chrono::seconds(10), [&] { return applied_ >= asked; }))
        ADD_FAILURE() << "the relay did not apply a switch";
}

void TcpRelay::armCommit(CommitFault fault, After after)
{
    std::lock_guard lock(mutex_);
    armed_ = true;
    fault_ = fault;
    silentAfter_ = after == After::Silent;
    struck_ = false;
}

void TcpRelay::strike()
{
    struck_ = true;
    // The network goes silent with the fault: the workstation cannot reach the
    // server to find out what became of its commit.
    if (silentAfter_) {
        silent_ = true;
        for (Pair &p : pairs_)
            p.silent = p.silent || p.workstation >= 0;
    }
}

bool TcpRelay::awaitCommitFault(int seconds)
{
    return await(seconds, [this] { return struck_; });
}

void TcpRelay::disarm()
{
    std::lock_guard lock(mutex_);
    armed_ = false;
}

int TcpRelay::openPairs() const
{
    std::lock_guard lock(mutex_);
    return int(std::count_if(pairs_.begin(), pairs_.end(), [](const Pair &p) { return p.workstation >= 0; }));
}

bool TcpRelay::awaitOpenPairs(int count, int seconds)
{
    return await(seconds, [&] {
        return std::count_if(pairs_.begin(), pairs_.end(), [](const Pair &p) { return p.workstation >= 0; }) == count;
    });
}

qint64 TcpRelay::heldBytes() const
{
    std::lock_guard lock(mutex_);
    qint64 held = 0;
    for (const Pair &p : pairs_) {
        int unread = 0;
        if (p.silent && p.workstation >= 0 && ioctl(p.workstation, FIONREAD, &unread) == 0)
            held += unread + p.toServer.size();
    }
    return held;
}

void TcpRelay::setRate(qint64 bytesPerSecond)
{
    std::lock_guard lock(mutex_);
    rate_ = std::max<qint64>(0, bytesPerSecond);
    // A connection made from now on leaves the relay little room for what the
    // workstation sends: the rest waits in the workstation's socket, untaken,
    // until the slow link carries it on. (Room given to a connection already
    // made cannot be taken back without the system dropping what it holds.)
    if (rate_ > 0) {
        const int room = 8192;
        setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
    }
    const quint64 one = 1;
    (void)!::write(wake_, &one, sizeof one);
}

qint64 TcpRelay::passedToWorkstations() const
{
    std::lock_guard lock(mutex_);
    return passed_;
}

bool TcpRelay::awaitPassedToWorkstations(qint64 bytes, int seconds)
{
    return await(seconds, [&] { return passed_ >= bytes; });
}

qint64 TcpRelay::slice() const
{
    return rate_ > 0 ? std::max<qint64>(1, rate_ / 100) : 65536;
}

TcpRelay::Clock::time_point TcpRelay::carried(Clock::time_point free, qint64 bytes) const
{
    const Clock::time_point now = Clock::now();
    if (rate_ == 0)
        return now;
    return std::max(free, now) + std::chrono::nanoseconds(bytes * 1'000'000'000 / rate_);
}

bool TcpRelay::await(int seconds, const std::function<bool()> &done)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(seconds), done);
}

void TcpRelay::run()
{
    // What each polled socket after the first two (the wake and the listener) is:
    // the pair's index, its side, and whether it was silent when polled.
    struct Watch {
        size_t pair;
        bool workstation;
        bool silent;
    };
    std::vector<pollfd> polled;
    std::vector<Watch> watches;
    while (true) {
        polled = {{wake_, POLLIN, 0}, {listener_, POLLIN, 0}};
        watches.clear();
        // When the slow link takes more of some pair's bytes (none: no pair waits for it).
        std::optional<Clock::time_point> paced;
        const auto pace = [&](Clock::time_point free) { paced = paced ? std::min(*paced, free) : free; };
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
            const Clock::time_point now = Clock::now();
            for (size_t i = 0; i < pairs_.size(); ++i) {
                const Pair &p = pairs_[i];
                if (p.workstation < 0)
                    continue;
                if (p.silent) {
                    // Only its hanging up: a workstation that gave up on a silent link.
                    polled.push_back({p.workstation, POLLRDHUP, 0});
                    watches.push_back({i, true, true});
                    continue;
                }
                if (!p.losingAnswer) {
                    // A slow link busy with the workstation's last bytes reads no more yet.
                    if (rate_ > 0 && p.toServerFree > now) {
                        pace(p.toServerFree);
                    } else {
                        polled.push_back({p.workstation, POLLIN, 0});
                        watches.push_back({i, true, false});
                    }
                }
                polled.push_back({p.server, POLLIN, 0});
                watches.push_back({i, false, false});
                if (!p.toWorkstation.isEmpty())
                    pace(p.toWorkstationFree);
                if (!p.late.empty())
                    pace(p.late.front().first);
            }
        }
        int timeout = -1;
        if (paced) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*paced - Clock::now()).count();
            timeout = int(std::clamp<qint64>(left, 0, 1000));
        }
        if (::poll(polled.data(), polled.size(), timeout) < 0)
            continue;
        std::lock_guard lock(mutex_);
        quint64 count = 0;
        while (::read(wake_, &count, sizeof count) > 0) {
        }
        // Switches first: a pair silenced or dropped meanwhile moves nothing more.
        applyRequests();
        if (polled[1].revents & POLLIN)
            accept();
        for (size_t k = 0; k < watches.size(); ++k) {
            const pollfd &f = polled[k + 2];
            const Watch &w = watches[k];
            Pair &p = pairs_[w.pair];
            // Bytes that came as the pair was silenced stay where they are.
            if (f.revents == 0 || p.workstation < 0 || (p.silent && !w.silent))
                continue;
            if (w.silent) {
                endWorkstation(p, false);
                // A session the server has, which hears of it once the link is back.
                if (p.server >= 0) {
                    p.gaveUp = true;
                    ++givenUp_;
                }
            }
            else if (w.workstation && p.workstation == f.fd)
                fromWorkstation(p);
            else if (!w.workstation && p.server == f.fd)
                fromServer(p);
        }
        for (Pair &p : pairs_)
            if (p.workstation >= 0 && !p.silent && (!p.toWorkstation.isEmpty() || !p.late.empty()))
                arrive(p);
        std::erase_if(pairs_, [](const Pair &p) { return p.workstation < 0 && p.server < 0; });
        changed_.notify_all();
    }
}

void TcpRelay::applyRequests()
{
    if (silent_)
        for (Pair &p : pairs_)
            p.silent = p.silent || p.workstation >= 0;
    if (dropAsked_)
        for (Pair &p : pairs_)
            endWorkstation(p);
    dropAsked_ = false;
    if (resumeAsked_) {
        for (Pair &p : pairs_) {
            if (p.workstation >= 0 && p.silent) {
                p.silent = false;
                if (p.server < 0 && !connectServer(p))
                    endWorkstation(p);
            } else if (p.workstation < 0 && p.server >= 0 && p.gaveUp) {
                farewells_ << p.host;
                closeSocket(p.server, false);
            }
        }
        resumeAsked_ = false;
    }
    applied_ = asked_;
}

bool TcpRelay::connectServer(Pair &p)
{
    const sockaddr_in target = addressOf(targetHost_, targetPort_);
    p.server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (p.server < 0 || ::connect(p.server, reinterpret_cast<const sockaddr *>(&target), sizeof target) != 0) {
        closeSocket(p.server, false);
        return false;
    }
    tune(p.server);
    sockaddr_in from{};
    socklen_t size = sizeof from;
    char address[INET_ADDRSTRLEN] = {};
    if (getsockname(p.server, reinterpret_cast<sockaddr *>(&from), &size) == 0
        && inet_ntop(AF_INET, &from.sin_addr, address, sizeof address))
        p.host = QString::fromLatin1(address) + u':' + QString::number(ntohs(from.sin_port));
    return true;
}

void TcpRelay::accept()
{
    Pair p;
    p.workstation = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (p.workstation < 0)
        return;
    tune(p.workstation);
    dropIncoming(p.workstation, cut_);
    p.silent = silent_;
    if (!p.silent && !connectServer(p)) {
        closeSocket(p.workstation, true);
        return;
    }
    pairs_.push_back(std::move(p));
}

void TcpRelay::fromWorkstation(Pair &p)
{
    char buffer[65536];
    const ssize_t n = ::recv(p.workstation, buffer, size_t(std::min<qint64>(slice(), sizeof buffer)), 0);
    if (n <= 0) {
        closePair(p);
        return;
    }
    p.toServerFree = carried(p.toServerFree, n);
    // Whole packets only go on, so that a COMMIT is seen before any of it has.
    p.toServer.append(buffer, n);
    while (p.toServer.size() >= 4) {
        const auto byte = [&](int i) { return qsizetype(uchar(p.toServer[i])); };
        const qsizetype whole = 4 + (byte(0) | byte(1) << 8 | byte(2) << 16);
        if (p.toServer.size() < whole)
            return;
        const QByteArray packet = p.toServer.left(whole);
        p.toServer.remove(0, whole);
        const bool fault = armed_ && isCommit(packet);
        if (fault) {
            armed_ = false;
            p.toServer.clear();
            if (fault_ == CommitFault::CommitCut) {
                strike();
                endWorkstation(p);
                return;
            }
        }
        if (!sendAll(p.server, packet.constData(), packet.size())) {
            closePair(p);
            return;
        }
        if (fault) {
            // The workstation waits for the answer; it is taken from the server
            // and lost (fromServer).
            p.losingAnswer = true;
            return;
        }
    }
}

void TcpRelay::fromServer(Pair &p)
{
    char buffer[65536];
    const ssize_t n = ::recv(p.server, buffer, sizeof buffer, 0);
    if (n <= 0) {
        closePair(p);
        return;
    }
    // The COMMIT's answer: the unit is in, and the workstation never hears it.
    if (p.losingAnswer) {
        endWorkstation(p);
        return;
    }
    // Through the delayed link's queue: due at once where there is no delay.
    p.late.emplace_back(Clock::now() + std::chrono::milliseconds(latency_), QByteArray(buffer, n));
    arrive(p);
}

void TcpRelay::arrive(Pair &p)
{
    const Clock::time_point now = Clock::now();
    while (!p.late.empty() && p.late.front().first <= now) {
        p.toWorkstation.append(p.late.front().second);
        p.late.pop_front();
    }
    toWorkstation(p);
}

void TcpRelay::toWorkstation(Pair &p)
{
    while (!p.toWorkstation.isEmpty() && p.toWorkstationFree <= Clock::now()) {
        const qsizetype n = std::min<qsizetype>(p.toWorkstation.size(), rate_ > 0 ? slice() : p.toWorkstation.size());
        if (!sendAll(p.workstation, p.toWorkstation.constData(), n)) {
            closePair(p);
            return;
        }
        p.toWorkstation.remove(0, n);
        passed_ += n;
        p.toWorkstationFree = carried(p.toWorkstationFree, n);
    }
}

void TcpRelay::endWorkstation(Pair &p, bool reset)
{
    if (p.losingAnswer)
        strike();
    p.losingAnswer = false;
    p.toWorkstation.clear();
    p.late.clear();
    closeSocket(p.workstation, reset);
}

void TcpRelay::closePair(Pair &p)
{
    // One end closed its side: the other hears of it as over a sound network.
    endWorkstation(p, false);
    closeSocket(p.server, false);
}

ShortNetworkBounds::ShortNetworkBounds()
    : before_(SessionWatch::bounds()), outcomeWait_(Connection::setOutcomeWaitSeconds(1))
{
    SessionWatch::setBounds(SessionWatch::Bounds{1, 2, 2, 1});
}

ShortNetworkBounds::~ShortNetworkBounds()
{
    SessionWatch::setBounds(before_);
    Connection::setOutcomeWaitSeconds(outcomeWait_);
}

