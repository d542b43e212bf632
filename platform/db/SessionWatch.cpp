#include "SessionWatch.h"

#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"

#include <sql.h>
#include <sqlext.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <linux/tcp.h>  // the system's own tcp_info, with the counts of bytes carried
#include <netdb.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <thread>
#include <vector>

namespace SessionWatch {

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<int> quietBound{20};
std::atomic<int> probeBound{10};
std::atomic<int> connectBound{10};
std::atomic<int> greetBound{3};

// One socket made at a time in the process: see NewSocket.
std::mutex &socketMaking()
{
    static std::mutex m;
    return m;
}

// The process's sockets, by their identity (socketIdentity) and their descriptor.
std::map<unsigned long, int> sockets()
{
    std::map<unsigned long, int> found;
    DIR *fds = ::opendir("/proc/self/fd");
    if (!fds)
        return found;
    // Each descriptor asked of itself (fstat), not through its link in /proc,
    // which costs a path's walk apiece: a connection's opening makes two rounds.
    while (const dirent *entry = ::readdir(fds)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != 0)
            continue;
        struct stat about {};
        if (::fstat(int(fd), &about) == 0 && S_ISSOCK(about.st_mode))
            found.emplace(static_cast<unsigned long>(about.st_ino), int(fd));
    }
    ::closedir(fds);
    return found;
}

// What a call's socket has carried: the bytes that came in, and the bytes sent
// that the other end has taken (acknowledged).
struct Carried {
    std::uint64_t received = 0;
    std::uint64_t taken = 0;
};

// The system's count of what the socket has carried; nothing for a socket that
// keeps none (a local socket, which no network lies under).
std::optional<Carried> carriedOn(int socket, tcp_info *info)
{
    socklen_t size = sizeof *info;
    if (::getsockopt(socket, IPPROTO_TCP, TCP_INFO, info, &size) != 0
        || size < offsetof(tcp_info, tcpi_bytes_received) + sizeof info->tcpi_bytes_received)
        return std::nullopt;
    return Carried{info->tcpi_bytes_received, info->tcpi_bytes_acked};
}

struct Watched {
    int socket;
    QString connectionString;
    long long session;
    Clock::time_point due;
    // The last moment the link was seen carrying the call's bytes (the call's
    // start to begin with), and what the socket had carried by then.
    Clock::time_point moved;
    Carried carried;
};

// The last moment the link under the call's socket carried its bytes, either
// way: the answer coming in, or the statement going out and taken by the other
// end, however slowly; `call.moved` brought up to now. The system keeps when the
// last data came and the last acknowledgement, so the moment is found however
// seldom the watch looks: a link that went silent just after the call began is
// known to have been silent since then.
Clock::time_point lastCarried(Watched &call)
{
    const Clock::time_point now = Clock::now();
    tcp_info info{};
    if (const std::optional<Carried> carried = carriedOn(call.socket, &info)) {
        if (carried->received != call.carried.received)
            call.moved = std::max(call.moved, now - std::chrono::milliseconds(info.tcpi_last_data_recv));
        if (carried->taken != call.carried.taken)
            call.moved = std::max(call.moved, now - std::chrono::milliseconds(info.tcpi_last_ack_recv));
        call.carried = *carried;
    }
    // Bytes come in that the driver has not read yet: the network has delivered,
    // and the wait is the workstation's own (a local socket's answer included).
    int unread = 0;
    if (::ioctl(call.socket, FIONREAD, &unread) == 0 && unread > 0)
        call.moved = now;
    return call.moved;
}

class Watcher {
public:
    static Watcher &instance()
    {
        static Watcher watcher;
        return watcher;
    }

    std::uint64_t add(int socket, const QString &connectionString, long long session)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!thread_.joinable())
            thread_ = std::thread([this] { run(); });
        const std::uint64_t id = ++next_;
        const Clock::time_point now = Clock::now();
        // Counted from here, so that the first look, at the bound, knows whether
        // anything moved since the call began.
        tcp_info info{};
        const Carried carried = carriedOn(socket, &info).value_or(Carried{});
        calls_.emplace(id, Watched{socket, connectionString, session, now + std::chrono::seconds(quietBound), now, carried});
        return id;
    }

    void remove(std::uint64_t id)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.erase(id);
    }

    ~Watcher()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

private:
    Watcher() = default;

    void run()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_) {
            // Calls are short as a rule: the watch wakes now and then to see whether
            // one has waited past its bound, and costs the calls themselves nothing.
            const auto tick = std::chrono::milliseconds(std::clamp(quietBound.load() * 250, 100, 1000));
            wake_.wait_for(lock, tick, [this] { return stop_; });
            if (stop_)
                break;
            const auto quiet = std::chrono::seconds(quietBound);
            const Clock::time_point now = Clock::now();
            // A link that still carries the call's bytes, however slowly (a large
            // list coming in over a branch office's line, a long statement going
            // out), is waited for: only one silent for the whole quiet bound is
            // looked into.
            std::vector<std::pair<std::uint64_t, Watched>> due;
            for (auto &[id, call] : calls_) {
                if (call.due > now)
                    continue;
                call.due = lastCarried(call) + quiet;
                if (call.due <= now)
                    due.emplace_back(id, call);
            }
            for (const auto &[id, call] : due) {
                lock.unlock();
                const Seen seen = lookAt(call.connectionString, call.session, probeBound);
                lock.lock();
                const auto it = calls_.find(id);
                if (it == calls_.end())
                    continue;  // the answer came meanwhile
                // The link carried something while the look was being taken (a
                // server that cannot be reached over a second connection, or
                // whose session is done, while bytes still move on this one).
                if (seen != Seen::Gone && lastCarried(it->second) > call.moved) {
                    it->second.due = it->second.moved + quiet;
                    continue;
                }
                if (seen == Seen::Running) {
                    it->second.due = Clock::now() + quiet;
                    continue;
                }
                // The call is still inside the driver, so its socket is still the
                // session's: ended now, the call fails as a lost connection.
                ::shutdown(it->second.socket, SHUT_RDWR);
                calls_.erase(it);
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    std::map<std::uint64_t, Watched> calls_;
    std::uint64_t next_ = 0;
    bool stop_ = false;
};

}  // namespace

Bounds bounds()
{
    return Bounds{quietBound, probeBound, connectBound, greetBound};
}

void setBounds(const Bounds &b)
{
    quietBound = std::max(1, b.quietSeconds);
    probeBound = std::max(1, b.probeSeconds);
    connectBound = std::max(1, b.connectSeconds);
    greetBound = std::max(1, b.greetSeconds);
}

Call::Call(int socket, const QString &connectionString, long long session)
{
    if (socket >= 0)
        id_ = Watcher::instance().add(socket, connectionString, session);
}

Call::~Call()
{
    if (id_ != 0)
        Watcher::instance().remove(id_);
}

NewSocket::NewSocket() : lock_(socketMaking())
{
    for (const auto &[identity, fd] : sockets())
        before_.insert(identity);
}

int NewSocket::found(int serverPort) const
{
    int socket = -1;
    for (const auto &[identity, fd] : sockets()) {
        if (before_.count(identity))
            continue;
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        if (::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &length) != 0)
            continue;
        int port = 0;
        if (peer.ss_family == AF_INET)
            port = ntohs(reinterpret_cast<const sockaddr_in &>(peer).sin_port);
        else if (peer.ss_family == AF_INET6)
            port = ntohs(reinterpret_cast<const sockaddr_in6 &>(peer).sin6_port);
        else if (peer.ss_family != AF_UNIX)
            continue;
        if (port != serverPort)
            continue;
        if (socket >= 0)
            return -1;
        socket = fd;
    }
    return socket;
}

bool serverGreets(const QString &connectionString)
{
    const ConnectionString cs = ConnectionString::parse(connectionString);
    const QString host = cs.server().trimmed();
    const auto deadline = Clock::now() + std::chrono::seconds(greetBound);
    int fd = -1;
    // The socket made here is the process's like any other: made while no
    // connection is being made, so that none takes it for its own.
    std::lock_guard<std::mutex> making(socketMaking());
    if (!cs.socket().isEmpty()) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = cs.socket().toLocal8Bit();
        if (path.size() >= int(sizeof address.sun_path))
            return true;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return true;
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
            ::close(fd);
            return false;
        }
    } else {
        if (host.compare(u"localhost", Qt::CaseInsensitive) == 0 || host.isEmpty())
            return true;
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        addrinfo *found = nullptr;
        const QByteArray port = (cs.port().trimmed().isEmpty() ? QStringLiteral("3306") : cs.port().trimmed()).toLatin1();
        if (::getaddrinfo(host.toLocal8Bit().constData(), port.constData(), &hints, &found) != 0 || !found)
            return false;
        fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        const bool started =
            fd >= 0 && (::connect(fd, found->ai_addr, found->ai_addrlen) == 0 || errno == EINPROGRESS);
        ::freeaddrinfo(found);
        if (!started) {
            if (fd >= 0)
                ::close(fd);
            return false;
        }
    }
    // The server's first packet (its handshake) comes as soon as the connection is
    // taken; readable means it came, or the connection was refused or reset, which
    // the read tells apart.
    bool greeted = false;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            break;
        pollfd watch{fd, POLLIN, 0};
        const int ready = ::poll(&watch, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready > 0) {
            char byte;
            greeted = ::recv(fd, &byte, 1, 0) == 1;
        }
        break;
    }
    ::close(fd);
    return greeted;
}

Seen lookAt(const QString &connectionString, long long session, int seconds)
{
    // The look's own session is made like any other socket of the process, so that
    // a connection being made meanwhile never takes it for its own.
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLAllocHandle(SQL_HANDLE_DBC, static_cast<SQLHENV>(odbcEnvironment()), &dbc);
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(seconds)), 0);
    SQLRETURN rc;
    {
        std::lock_guard<std::mutex> making(socketMaking());
        const QString text = ConnectionString::parse(connectionString).driverString(seconds);
        rc = SQLDriverConnectW(dbc, nullptr,
                               reinterpret_cast<SQLWCHAR *>(const_cast<char16_t *>(
                                   reinterpret_cast<const char16_t *>(text.utf16()))),
                               SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    }
    if (!SQL_SUCCEEDED(rc)) {
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        return Seen::Unreachable;
    }
    Seen seen = Seen::Unreachable;
    SQLHSTMT st = SQL_NULL_HSTMT;
    if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st))) {
        // Seen by the account's own sessions alone, which a workstation's is.
        const QByteArray sql = "SELECT COMMAND, TIME FROM information_schema.PROCESSLIST WHERE ID = "
                               + QByteArray::number(session);
        if (SQL_SUCCEEDED(SQLExecDirect(st, reinterpret_cast<SQLCHAR *>(const_cast<char *>(sql.constData())), SQL_NTS))) {
            const SQLRETURN f = SQLFetch(st);
            if (f == SQL_NO_DATA) {
                seen = Seen::Gone;
            } else if (SQL_SUCCEEDED(f)) {
                char command[64] = {};
                SQLLEN length = 0;
                SQLBIGINT idle = 0;
                SQLGetData(st, 1, SQL_C_CHAR, command, sizeof command, &length);
                SQLGetData(st, 2, SQL_C_SBIGINT, &idle, 0, nullptr);
                // Waiting for the next command while the workstation still waits for
                // an answer: the answer went and never came. A moment's grace for an
                // answer in flight as the look was taken.
                const bool waitsForUs = QByteArray(command) == "Sleep";
                seen = waitsForUs && idle >= std::max(1, quietBound.load() / 2) ? Seen::Idle : Seen::Running;
            }
        }
        SQLFreeHandle(SQL_HANDLE_STMT, st);
    }
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    return seen;
}

unsigned long socketIdentity(int socket)
{
    struct stat about {};
    if (socket < 0 || ::fstat(socket, &about) != 0 || !S_ISSOCK(about.st_mode))
        return 0;
    return static_cast<unsigned long>(about.st_ino);
}

bool socketEnded(int socket, unsigned long identity)
{
    // The system's number of an established connection (its TCP states begin
    // there).
    constexpr unsigned char TcpEstablished = 1;
    if (socket < 0)
        return false;
    // Closed by the driver (which closes its socket when it meets a lost
    // connection), the descriptor free or another socket's by now.
    if (identity == 0 || socketIdentity(socket) != identity)
        return true;
    pollfd look{socket, POLLIN | POLLRDHUP, 0};
    if (::poll(&look, 1, 0) > 0 && (look.revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL)))
        return true;
    tcp_info info{};
    socklen_t length = sizeof info;
    if (::getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) == 0)
        return info.tcpi_state != TcpEstablished;
    return false;
}

void shutSocket(int socket, unsigned long identity)
{
    if (socket >= 0 && identity != 0 && socketIdentity(socket) == identity)
        ::shutdown(socket, SHUT_RDWR);
}

int unsentBytes(int socket)
{
    int bytes = 0;
    if (socket < 0 || ::ioctl(socket, SIOCOUTQNSD, &bytes) != 0)
        return 0;
    return bytes;
}

}  // namespace SessionWatch
