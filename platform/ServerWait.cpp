#include "ServerWait.h"

#include "platform/db/DbError.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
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
    // Queued calls that came due while a step waited, to run once it is over.
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> due;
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

// The queued calls that came due during the wait just over, queued again in
// their order, and then what the operator typed meanwhile.
void queueDue()
{
    auto due = std::exchange(mainState().due, {});
    for (auto &[context, call] : due)
        if (context)
            later(context, std::move(call));
    HeldInput held;
    {
        std::lock_guard<std::mutex> lock(guard());
        held = heldSlot();
    }
    if (held.any && held.passOn && held.any())
        later(QCoreApplication::instance(), held.passOn);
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
    QPointer<QObject> guarded(context);
    QMetaObject::invokeMethod(
        context,
        [guarded, call = std::move(call)]() mutable {
            if (mainState().waiting) {
                mainState().due.emplace_back(guarded, std::move(call));
                return;
            }
            call();
        },
        Qt::QueuedConnection);
}

void installHeldInput(HeldInput held)
{
    std::lock_guard<std::mutex> lock(guard());
    heldSlot() = std::move(held);
}

bool dropHeldInput()
{
    HeldInput held;
    {
        std::lock_guard<std::mutex> lock(guard());
        held = heldSlot();
    }
    if (!held.any || !held.any())
        return false;
    if (held.drop)
        held.drop();
    return true;
}

QString heldInputDroppedWords()
{
    return QStringLiteral("What was typed or pressed while the program waited for the database server was not "
                          "taken.");
}

}  // namespace ServerWait
