#pragma once

#include <QObject>
#include <QString>

#include <functional>

// The main thread never stands still while a step waits on the database server.
//
// A call to the server made on the program's main thread (a statement, a
// connection being made, a pause before asking the server again) runs on a
// thread of its own; the main thread waits for it a moment, and when it has not
// answered by then, the screen side (the turner the application object installs)
// keeps the windows painting and the clocks ticking until it has, and says that
// the program waits for the database server. What the operator types or presses
// meanwhile is held, not acted on: no window's handler runs in the middle of
// another's step. Once the step is over, the handler that pressed it has
// returned and the program's own queued calls have all run (the Tab an Enter
// sends on), the keys held are passed on one by one in the order typed, each
// after the calls the one before it queued, as if typed then; a message shown
// before that (a step that failed, say) drops them instead, and says so, so
// that no key answers a message unseen.
//
// The calls to the server of other threads (the heartbeat, the watch, tests'
// workers) run where they are made.
namespace ServerWait {

// Runs `call`, which waits on the server; what it throws is thrown here. On the
// main thread with a turner installed, the main thread turns while it waits. A
// call made on the main thread while another waits there (from a handler the
// turning ran) is refused: the connection under the first is in the middle of
// its call.
void run(const std::function<void()> &call);
// Waits `milliseconds` before the server is asked again, turning the main thread
// as run() does.
void pause(int milliseconds);
// True while the main thread waits in a call and turns meanwhile.
bool waiting();

// How long the main thread stands still in a step's calls before it turns
// (tests shorten it); answers what it replaces.
int setStillMilliseconds(int milliseconds);

// A step of the main thread: the handling of one event the main loop hands the
// program (the application object marks each; events sent in the middle of one
// belong to it), or a call made outside any. The bound is counted from the
// step's start: its calls wait quietly only for what is left of it since the
// main thread last turned, then turn, so that a run of short calls is turned
// through as one long one, and the notice counts the step's seconds. The main
// loop going back to wait for events (a window opened modally by a handler) ends
// the step under way. Made on other threads, it marks nothing.
class Step {
public:
    Step();
    ~Step();
    Step(const Step &) = delete;
    Step &operator=(const Step &) = delete;

private:
    quint64 began_ = 0;
};
// How long the main thread's step under way has gone on (0: none).
qint64 stepMilliseconds();
// Called on the main thread as each step ends: the screen side takes down what
// it put up for the step's waits.
void installStepOver(std::function<void()> over);

// The screen side: turns the main thread's events until `done` holds, with the
// input held and the wait told. Installed once by the application object;
// answers the turner it replaces.
using Turner = std::function<void(const std::function<bool()> &done)>;
Turner installTurner(Turner turner);

// Queues `call` for the main thread like a keystroke of the program's own: it
// runs once the handler running has returned, in the order queued, and never in
// the middle of a step waiting on the server (then it runs once the wait is
// over). Nothing runs when `context` has gone meanwhile.
void later(QObject *context, std::function<void()> call);

// What the operator typed or pressed while a step waited, held to be passed on:
// the screen side keeps it and answers here whether anything is held, passes
// on the first thing held (asking again, by heldInputDue, for the next), and
// drops what the operator typed, answering whether there was any (a message is
// about to be shown).
struct HeldInput {
    std::function<bool()> any;
    std::function<void()> passOn;
    std::function<bool()> drop;
};
void installHeldInput(HeldInput held);
// Asks for what is held to be passed on: once no step waits, no handler is
// under way and none of the program's queued calls is still to run.
void heldInputDue();
// Drops what is held, answering whether anything was: a message about to be
// shown says then that it was not taken.
bool dropHeldInput();

// The words a message adds when what was typed during a wait was dropped for it.
QString heldInputDroppedWords();

}  // namespace ServerWait
