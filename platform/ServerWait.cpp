#include "ServerWait.h"

#include "platform/db/DbError.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ServerWait {

namespace {

std::atomic<int> stillMilliseconds{100};

std::mutex &guard()
{
    static std::mutex m;
    return m;
}

Turner &turnerSlot()
{
    static Turner turner;
    return turner;
}

HeldInput &heldSlot()
{
    static HeldInput held;
    return held;
}

bool onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// The main thread's state; touched by the main thread alone.
struct MainState {
    bool waiting = false;
    // The program's queued calls (later) not begun yet, in the order queued.
    // Each has a run of its own posted for it, which runs the first of them: the
    // order stays the order queued, whichever of the runs a step's turning met.
    struct Queued {
        QPointer<QObject> context;
        std::function<void()> call;
    };
    std::deque<Queued> queued;
    // Runs that came while a step waited, to be posted again once it is over.
    int owed = 0;
    // A pass-on of the input held is posted.
    bool passOnPosted = false;
};

MainState &mainState()
{
    static MainState state;
    return state;
}

// A word one thread raises and another waits for. The waiter looks for it a
// moment first, with the processor's pause between looks and never giving its
// core away, then sleeps in the kernel until the word is raised; raising wakes
// the waiter only where it sleeps. A thread that yielded its core instead would
// give it to whatever else wants it for that process's whole time slice: on a
// busy machine a hand-over then cost milliseconds.
class Signal {
public:
    void raise()
    {
        if (word_.exchange(Raised) == Sleeping)
            syscall(SYS_futex, &word_, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
    }
    bool raised() const { return word_.load() == Raised; }

    // Waits until the word is raised, and lowers it; false when `until` passed
    // first (none: for as long as it takes).
    bool take(std::optional<std::chrono::steady_clock::time_point> until = std::nullopt)
    {
        for (int i = 0; i < LookRounds; ++i) {
            if (word_.load(std::memory_order_acquire) == Raised)
                return lower();
            pauseOnce();
        }
        while (true) {
            uint32_t seen = Lowered;
            if (!word_.compare_exchange_strong(seen, Sleeping) && seen == Raised)
                return lower();
            timespec left{};
            if (until) {
                const auto now = std::chrono::steady_clock::now();
                if (now >= *until) {
                    // Out of time: the sleeper's mark taken off, unless the word
                    // was raised meanwhile.
                    seen = Sleeping;
                    if (word_.compare_exchange_strong(seen, Lowered))
                        return false;
                    return lower();
                }
                const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(*until - now).count();
                left.tv_sec = time_t(ns / 1'000'000'000);
                left.tv_nsec = long(ns % 1'000'000'000);
            }
            syscall(SYS_futex, &word_, FUTEX_WAIT_PRIVATE, Sleeping, until ? &left : nullptr, nullptr, 0);
        }
    }

private:
    enum : uint32_t { Lowered, Raised, Sleeping };
    // About a microsecond or two of looking: long enough for an answer that is
    // already on its way, short beside a round trip to the server.
    static constexpr int LookRounds = 64;

    bool lower()
    {
        word_.store(Lowered, std::memory_order_relaxed);
        return true;
    }
    static void pauseOnce()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__)
        asm volatile("yield");
#endif
    }

    std::atomic<uint32_t> word_{Lowered};
};

// The thread the main thread's calls to the server run on: one call at a time,
// since the main thread waits for each (and refuses one made meanwhile).
//
// A save is a few dozen round trips of a fraction of a millisecond each: the
// hand-over must cost little beside them. Each side sleeps in the kernel while
// it waits for the other, woken by the other's signal the moment there is
// something to do (a thread woken so stands first in its core's queue, also
// where other processes keep the core busy).
class CallThread {
public:
    static CallThread &instance()
    {
        // Never destroyed: its thread waits for work to the process's end.
        static CallThread *thread = new CallThread;
        return *thread;
    }

    // Hands the call over and waits for it: quietly until `quietUntil`, then
    // turning the main thread with `turner` until it is done. Answers whether
    // the main thread turned.
    bool run(const std::function<void()> &call, const Turner &turner,
             std::chrono::steady_clock::time_point quietUntil)
    {
        error_ = nullptr;
        call_ = &call;
        work_.raise();
        bool turned = false;
        if (!finished_.take(quietUntil)) {
            turned = true;
            // Whatever the turning meets, the call is waited for before this
            // returns: it works on the caller's own data.
            struct WaitOut {
                CallThread *thread;
                ~WaitOut()
                {
                    thread->turning_ = false;
                    thread->finished_.take();
                }
            } waitOut{this};
            turning_ = true;
            turner([this] { return finished_.raised(); });
        }
        if (error_)
            std::rethrow_exception(std::exchange(error_, nullptr));
        return turned;
    }

private:
    CallThread()
    {
        std::thread([this] { work(); }).detach();
    }

    void work()
    {
        while (true) {
            work_.take();
            try {
                (*call_)();
            } catch (...) {
                error_ = std::current_exception();
            }
            finished_.raise();
            // The main thread may be turning, asleep in its event loop.
            if (turning_)
                if (QCoreApplication *app = QCoreApplication::instance())
                    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(app->thread()))
                        dispatcher->wakeUp();
        }
    }

    Signal work_;
    Signal finished_;
    // Written by the side that hands over before it raises its signal, read by
    // the other after it took it.
    const std::function<void()> *call_ = nullptr;
    std::exception_ptr error_;
    std::atomic<bool> turning_{false};
};

// The step under way on the main thread: the handling of one event the main
// loop handed the program (marked by Step), or one call made outside any. Its
// calls wait quietly only for what is left of the still bound since the main
// thread last turned (the step's start, or the end of its last turning), so that
// a run of short calls is turned through as one long one; the notice counts
// the step's seconds. Touched by the main thread alone.
struct StepState {
    bool under = false;
    quint64 number = 0;
    std::chrono::steady_clock::time_point began;
    std::chrono::steady_clock::time_point turned;
    std::function<void()> over;
    bool watchingLoop = false;
};

StepState &stepState()
{
    static StepState state;
    return state;
}

quint64 beginStep()
{
    StepState &step = stepState();
    step.under = true;
    step.began = step.turned = std::chrono::steady_clock::now();
    return ++step.number;
}

void endStep()
{
    StepState &step = stepState();
    if (!step.under)
        return;
    step.under = false;
    if (step.over)
        step.over();
}

// The main loop about to wait for events (a window opened modally in the middle
// of a handler, say) ends the step under way: what the operator does next is a
// step of its own.
void watchMainLoop()
{
    StepState &step = stepState();
    if (step.watchingLoop)
        return;
    const QCoreApplication *app = QCoreApplication::instance();
    QAbstractEventDispatcher *dispatcher = app ? QAbstractEventDispatcher::instance(app->thread()) : nullptr;
    if (!dispatcher)
        return;
    step.watchingLoop = true;
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, [] {
        if (!mainState().waiting)
            endStep();
    });
}

Turner currentTurner()
{
    std::lock_guard<std::mutex> lock(guard());
    return turnerSlot();
}

HeldInput heldInput()
{
    std::lock_guard<std::mutex> lock(guard());
    return heldSlot();
}

// Asked at the end of every call to the server: answered without copying the
// screen side's routines.
bool anyHeld()
{
    std::lock_guard<std::mutex> lock(guard());
    const HeldInput &held = heldSlot();
    return held.any && held.passOn && held.any();
}

void runFirstQueued();

void postRun()
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { runFirstQueued(); }, Qt::QueuedConnection);
}

void runFirstQueued()
{
    MainState &state = mainState();
    if (state.waiting) {
        ++state.owed;
        return;
    }
    if (state.queued.empty())
        return;
    MainState::Queued first = std::move(state.queued.front());
    state.queued.pop_front();
    // The last of the program's calls: held input may follow it, posted now so
    // that it comes once this call has returned, or in a list this call opens.
    if (state.queued.empty())
        heldInputDue();
    if (first.context)
        first.call();
}

// The runs of the program's queued calls that came during the wait just over,
// posted again, and then what the operator typed meanwhile, once those calls
// and any the handler that pressed the step queues after it have run.
void queueDue()
{
    MainState &state = mainState();
    for (int owed = std::exchange(state.owed, 0); owed > 0; --owed)
        postRun();
    heldInputDue();
}

}  // namespace

void run(const std::function<void()> &call)
{
    const Turner turner = onMainThread() ? currentTurner() : Turner();
    if (!turner) {
        call();
        return;
    }
    MainState &state = mainState();
    if (state.waiting)
        throw DbError(DbError::OperationNotAllowed,
                      QStringLiteral("The program is still waiting for the database server's answer to the step "
                                     "under way; try again once it has answered."));
    watchMainLoop();
    // A call made outside any step is a step of its own.
    struct OwnStep {
        bool own = !stepState().under;
        OwnStep()
        {
            if (own)
                beginStep();
        }
        ~OwnStep()
        {
            if (own)
                endStep();
        }
    } ownStep;
    state.waiting = true;
    struct Over {
        MainState &state;
        ~Over()
        {
            state.waiting = false;
            queueDue();
        }
    } over{state};
    StepState &step = stepState();
    if (CallThread::instance().run(call, turner, step.turned + std::chrono::milliseconds(stillMilliseconds.load())))
        step.turned = std::chrono::steady_clock::now();
}

void pause(int milliseconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    run([until] { std::this_thread::sleep_until(until); });
}

bool waiting()
{
    return onMainThread() && mainState().waiting;
}

int setStillMilliseconds(int milliseconds)
{
    return stillMilliseconds.exchange(milliseconds);
}

Step::Step()
{
    if (!onMainThread())
        return;
    watchMainLoop();
    if (!stepState().under)
        began_ = beginStep();
}

Step::~Step()
{
    if (began_ && stepState().under && stepState().number == began_)
        endStep();
}

qint64 stepMilliseconds()
{
    const StepState &step = stepState();
    if (!onMainThread() || !step.under)
        return 0;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - step.began).count();
}

void installStepOver(std::function<void()> over)
{
    stepState().over = std::move(over);
}

Turner installTurner(Turner turner)
{
    std::lock_guard<std::mutex> lock(guard());
    std::swap(turnerSlot(), turner);
    return turner;
}

void later(QObject *context, std::function<void()> call)
{
    if (!onMainThread()) {
        QPointer<QObject> guarded(context);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guarded, call = std::move(call)]() mutable {
                if (guarded)
                    later(guarded, std::move(call));
            },
            Qt::QueuedConnection);
        return;
    }
    mainState().queued.push_back(MainState::Queued{QPointer<QObject>(context), std::move(call)});
    postRun();
}

void installHeldInput(HeldInput held)
{
    std::lock_guard<std::mutex> lock(guard());
    heldSlot() = std::move(held);
}

void heldInputDue()
{
    MainState &state = mainState();
    if (state.passOnPosted || state.waiting || !state.queued.empty() || !anyHeld())
        return;
    // Posted: it runs once the handler under way has returned to an event loop,
    // that of a list or window the handler opens included.
    state.passOnPosted = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            MainState &state = mainState();
            state.passOnPosted = false;
            // The step's end, or the last of the program's calls, asks again.
            if (state.waiting || !state.queued.empty())
                return;
            const HeldInput held = heldInput();
            if (held.any && held.passOn && held.any())
                held.passOn();
        },
        Qt::QueuedConnection);
}

bool dropHeldInput()
{
    const HeldInput held = heldInput();
    return held.drop && held.drop();
}

QString heldInputDroppedWords()
{
    return QStringLiteral("What was typed or pressed while the program waited for the database server was not "
                          "taken.");
}

}  // namespace ServerWait
