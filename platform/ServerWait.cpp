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
#include <thread>
#include <utility>
#include <vector>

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

// The thread the main thread's calls to the server run on: one call at a time,
// since the main thread waits for each (and refuses one made meanwhile).
//
// A save is a few dozen round trips of a fraction of a millisecond each: the
// hand-over must cost little beside them. Each side first looks for the other
// a short while, giving the processor away meanwhile (to the server, where it
// runs on the same machine), and only then sleeps; a call that answers quickly,
// and the next call of a save, then cost no wake-up of a sleeping thread.
class CallThread {
public:
    static CallThread &instance()
    {
        // Never destroyed: its thread waits for work to the process's end.
        static CallThread *thread = new CallThread;
        return *thread;
    }

    // Hands the call over and waits for it: `still` milliseconds quietly, then
    // turning the main thread with `turner` until it is done.
    void run(const std::function<void()> &call, const Turner &turner)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            error_ = nullptr;
            done_ = false;
            call_ = &call;
        }
        work_.notify_one();
        lookFor(done_, AnswerLook);
        std::unique_lock<std::mutex> lock(mutex_);
        if (!finished_.wait_for(lock, std::chrono::milliseconds(stillMilliseconds.load()), [this] { return done_.load(); })) {
            lock.unlock();
            {
                // Whatever the turning meets, the call is waited for before this
                // returns: it works on the caller's own data.
                struct WaitOut {
                    CallThread *thread;
                    ~WaitOut()
                    {
                        thread->turning_ = false;
                        std::unique_lock<std::mutex> lock(thread->mutex_);
                        thread->finished_.wait(lock, [this] { return thread->done_.load(); });
                    }
                } waitOut{this};
                turning_ = true;
                turner([this] { return done_.load(); });
            }
            lock.lock();
        }
        if (error_)
            std::rethrow_exception(std::exchange(error_, nullptr));
    }

private:
    // How long each side looks for the other before it sleeps.
    static constexpr auto AnswerLook = std::chrono::microseconds(200);
    static constexpr auto NextCallLook = std::chrono::microseconds(100);

    CallThread()
    {
        std::thread([this] { work(); }).detach();
    }

    template <typename Flag>
    static void lookFor(const Flag &flag, std::chrono::microseconds bound)
    {
        const auto until = std::chrono::steady_clock::now() + bound;
        while (!flag.load() && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
    }

    void work()
    {
        while (true) {
            lookFor(call_, NextCallLook);
            const std::function<void()> *call = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                work_.wait(lock, [this] { return call_.load() != nullptr; });
                call = call_.exchange(nullptr);
            }
            std::exception_ptr error;
            try {
                (*call)();
            } catch (...) {
                error = std::current_exception();
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                error_ = error;
                done_ = true;
            }
            finished_.notify_one();
            // The main thread may be turning, asleep in its event loop.
            if (turning_)
                if (QCoreApplication *app = QCoreApplication::instance())
                    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(app->thread()))
                        dispatcher->wakeUp();
        }
    }

    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable finished_;
    std::atomic<const std::function<void()> *> call_{nullptr};
    std::atomic<bool> done_{false};
    std::atomic<bool> turning_{false};
    std::exception_ptr error_;
};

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
    state.waiting = true;
    struct Over {
        MainState &state;
        ~Over()
        {
            state.waiting = false;
            queueDue();
        }
    } over{state};
    CallThread::instance().run(call, turner);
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
