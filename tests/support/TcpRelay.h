#pragma once

#include "platform/db/SessionWatch.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class PrivateServer;

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A stretch of network between a workstation and the test server, which the test
// makes fail as an office network does, unseen by the server: a cable pulled, a
// link gone silent, a commit whose answer is lost on the way back.
//
// It listens on 127.0.0.1 on a port of its own and forwards each connection made
// to it over TCP to the test server (plain, as the server takes it from
// 127.0.0.1), on a thread of its own. Each connection is a pair: the workstation's
// side and the server's side. A switch applies to every pair open when it is made
// and has been applied when it answers. A server's side the relay keeps after the
// workstation's ended is neither read nor written: the server's session stays
// alive with its locks and its transaction, its answers piling up unread as on a
// dead link, until the server's own timeouts end it or the relay goes.
//
// What it cannot stand for: the machine under both ends is this one, so the
// relay's side acknowledges at the TCP level whatever reaches it. A workstation on
// a silent pair never meets its system's retransmission giving up, and the
// server's keepalive probes on a kept side are answered: only a wait of the
// workstation's own, or a timeout of the server's, notices. cutLink() is the
// link itself gone: the relay's sockets then take in no packet at all.
class TcpRelay {
public:
    TcpRelay();
    // The same stretch of network to a server of the test's own (one it restarts).
    explicit TcpRelay(const PrivateServer &server);
    // Every socket closed: the workstations' reads end, and the server ends the
    // sessions it still had (answers once it has).
    ~TcpRelay();
    TcpRelay(const TcpRelay &) = delete;
    TcpRelay &operator=(const TcpRelay &) = delete;

    int port() const { return port_; }
    // The system's connection-string form through the relay, on a database of the
    // test server (none: the bare server), as the tests' account.
    QString connectionString(const QString &database = QString()) const;

    // The network as it should be: bytes flow both ways, and new connections are
    // made and flow. Pairs silenced before stay silent.
    void pass();
    // The network goes silent: on every open pair and on every connection made
    // from now on (accepted, but never taken to the server) nothing passes either
    // way, and no socket is closed. Only the workstation can notice, by its own
    // waiting. Lasts, for those pairs, until they end (or resume()).
    void silence();
    // The cable pulled: the workstation's side of every open pair (silenced ones
    // too) ends at once, its next read or write failing; the server's side is
    // kept, unseen by the server. The switch stays as it was: after pass() new
    // connections flow again (the network back), after silence() they do not.
    void drop();
    // The network back after going silent for a while, as TCP takes up again what
    // it held once a link returns: each silenced connection the workstation still
    // has flows again (one accepted while silent is taken to the server now), and
    // the server's side of one the workstation gave up on meanwhile hears its
    // farewell and ends. Answers once the server has ended those sessions. New
    // connections flow, as after pass().
    void resume();
    // The link down, as a router drops it: every packet that reaches the relay
    // is lost, either way, on every pair and at its door (no connection is made
    // meanwhile), unseen by both ends: nothing is closed or refused. Unlike
    // silence(), the machines at both ends meet it as a real link: what they send
    // is sent again and again by their own TCP until the link is back, and the
    // server's keepalive probes go unanswered. linkBack() ends it: what is sent
    // next (the next probe, the next try of what is on its way) gets through.
    void cutLink();
    void linkBack();
    // Waits until the workstations have given up on at least `count` connections
    // that reached the server while the network was silent (closed them while
    // nothing passed); false when they had not within the bound.
    bool awaitGivenUpWhileSilent(int count, int seconds = 30);

    // The link's delay: what the server sends reaches the workstation that many
    // milliseconds later (0: at once, as at first), as over a branch line whose
    // router queues everything behind a long read; what the workstation sends goes
    // on at once. Bytes already on their way arrive when they were due.
    void setLatency(int milliseconds);

    // The server's name of each connection the relay has made to it and still
    // keeps, as its process list shows the client ('127.0.0.1:port').
    QStringList serverHosts() const;

    // The next COMMIT a workstation sends on any flowing pair meets the fault once:
    // a query text one of whose statements is COMMIT, as the connection ends a unit
    // (its mark, the commit and its return to autocommit in one text). (A statement
    // sent alone goes by the driver as a prepared statement, which is not looked
    // into.) AnswerLost: the COMMIT reaches the
    // server, whose answer is taken and thrown away, and then the workstation's
    // side ends as in drop(): the unit went in, and the workstation cannot know.
    // CommitCut: the workstation's side ends as the COMMIT reaches the relay and
    // the server never gets it: the unit stays open in the kept session.
    // After: the network stays as it was (Flowing), or goes silent at once with the
    // fault (Silent), as silence() makes it, until pass().
    enum class CommitFault { AnswerLost, CommitCut };
    enum class After { Flowing, Silent };
    void armCommit(CommitFault fault, After after = After::Flowing);
    // Waits until the armed fault has struck; false when it had not within the bound.
    bool awaitCommitFault(int seconds = 30);
    // The armed fault taken back where it has not struck (the press sent no
    // commit): the commits after go through.
    void disarm();

    // The link's pace: at most `bytesPerSecond` each way on every pair (0: as fast
    // as the machine goes, as at first), so that a transfer can outlast the
    // workstation's quiet bound while the link still carries it. As over a branch
    // office's slow line, a statement's bytes wait in the workstation's own
    // socket until the link takes them, and an answer, taken from the server at
    // once, waits at the relay and goes on at the pace: the server has finished
    // writing it while the workstation is still receiving it. Set it before the
    // workstation connects: only a connection made while a rate is set leaves the
    // relay so little room that its statements wait in the workstation's socket.
    void setRate(qint64 bytesPerSecond);
    // Bytes passed on to the workstations so far, and a wait until at least
    // `bytes` have been; false when not within the bound.
    qint64 passedToWorkstations() const;
    bool awaitPassedToWorkstations(qint64 bytes, int seconds = 30);

    // Pairs whose workstation's side is open (flowing or silenced).
    int openPairs() const;
    // Waits until exactly `count` pairs are open; false when not within the bound.
    bool awaitOpenPairs(int count, int seconds = 30);
    // Bytes the workstations sent on silenced pairs, held at the relay unsent.
    qint64 heldBytes() const;

private:
    using Clock = std::chrono::steady_clock;
    struct Pair {
        int workstation = -1;  // -1: ended
        int server = -1;       // -1: never made (accepted while silent) or ended
        QString host;          // the server side as the server names its client
        bool silent = false;
        bool gaveUp = false;   // the workstation closed it while it was silent
        bool losingAnswer = false;  // a COMMIT went through; its answer is to be lost
        QByteArray toServer;        // the workstation's bytes not yet a whole packet
        QByteArray toWorkstation;   // the server's bytes the slow link has yet to carry
        // The server's bytes still in the delayed link's queue, each with when it is due.
        std::deque<std::pair<std::chrono::steady_clock::time_point, QByteArray>> late;
        // When the slow link takes the next bytes, each way.
        Clock::time_point toServerFree;
        Clock::time_point toWorkstationFree;
    };
    // Asks the relay's thread for a switch and waits until it has been applied.
    void request(bool silent, bool drop, bool resume = false);
    // The server's side of a new pair made; false when the server refused it.
    bool connectServer(Pair &pair);
    // The delayed link's bytes that are due go on to the workstation.
    void arrive(Pair &pair);
    // Waits until the server has ended the sessions of these clients.
    void awaitSessionsEnded(const QStringList &hosts);
    void run();
    // On the relay's thread: the switches asked since its last round.
    void applyRequests();
    void accept();
    void fromWorkstation(Pair &pair);
    void fromServer(Pair &pair);
    // What the slow link carries to the workstation now of the server's bytes.
    void toWorkstation(Pair &pair);
    // The bytes the slow link carries in one go (a hundredth of a second's worth),
    // and the moment it takes more after carrying `bytes` from `free` on.
    qint64 slice() const;
    Clock::time_point carried(Clock::time_point free, qint64 bytes) const;
    // The workstation's side ended; reset: at once, as a link that is gone.
    void endWorkstation(Pair &pair, bool reset = true);
    // The armed fault has struck (and the network goes silent where asked).
    void strike();
    void closePair(Pair &pair);
    bool await(int seconds, const std::function<bool()> &done);

    // The server the relay carries to: its address, and its connection string on
    // the bare server (empty: the test server).
    QString targetHost_;
    int targetPort_ = 0;
    QString target_;

    int port_ = 0;
    int listener_ = -1;
    int wake_ = -1;
    std::thread thread_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Pair> pairs_;
    bool stopping_ = false;
    bool silent_ = false;
    bool dropAsked_ = false;
    unsigned asked_ = 0;
    unsigned applied_ = 0;
    bool armed_ = false;
    CommitFault fault_ = CommitFault::AnswerLost;
    bool struck_ = false;
    bool silentAfter_ = false;
    qint64 rate_ = 0;
    qint64 passed_ = 0;
    int latency_ = 0;
    bool resumeAsked_ = false;
    QStringList farewells_;  // the server sides ended by the last resume
    int givenUp_ = 0;
    bool cut_ = false;  // the link down: every socket of the relay drops what reaches it
};

// The bounds by which a workstation notices a network gone silent and waits for
// a server away, shortened for a test's life (the watch's quiet bound a second,
// its look two, a connect two, a greeting one; a commit's outcome waited for a
// second), so that each fault is noticed in a few seconds; put back as they were
// when it goes.
class ShortNetworkBounds {
public:
    ShortNetworkBounds();
    ~ShortNetworkBounds();
    ShortNetworkBounds(const ShortNetworkBounds &) = delete;
    ShortNetworkBounds &operator=(const ShortNetworkBounds &) = delete;

private:
    SessionWatch::Bounds before_;
    int outcomeWait_;
};

