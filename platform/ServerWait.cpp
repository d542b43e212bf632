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
        std::unique_lock<std::mutex> lock(mutex_);
        call_ = &call;
        done_ = false;
        error_ = nullptr;
        work_.notify_one();
        if (!finished_.wait_for(lock, std::chrono::milliseconds(stillMilliseconds.load()), [this] { return done_; })) {
            lock.unlock();
            {
                // Whatever the turning meets, the call is waited for before this
                // returns: it works on the caller's own data.
                struct WaitOut {
                    CallThread *thread;
                    ~WaitOut()
                    {
                        std::unique_lock<std::mutex> lock(thread->mutex_);
                        thread->finished_.wait(lock, [this] { return thread->done_; });
                    }
                } waitOut{this};
                turner([this] {
                    std::lock_guard<std::mutex> lock(mutex_);
                    return done_;
                });
            }
            lock.lock();
        }
        if (error_)
            std::rethrow_exception(std::exchange(error_, nullptr));
    }

private:
    CallThread()
    {
        std::thread([this] { work(); }).detach();
    }

    void work()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (true) {
            work_.wait(lock, [this] { return call_ != nullptr; });
            const std::function<void()> *call = std::exchange(call_, nullptr);
            lock.unlock();
            std::exception_ptr error;
            try {
                (*call)();
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            error_ = error;
            done_ = true;
            finished_.notify_one();
            // The main thread may be turning, asleep in its event loop.
            if (QCoreApplication *app = QCoreApplication::instance())
                if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(app->thread()))
                    dispatcher->wakeUp();
        }
    }

    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable finished_;
    const std::function<void()> *call_ = nullptr;
    bool done_ = false;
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
