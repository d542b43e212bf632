// Every entry of the main window's menus (the two exits aside) worked by keys
// through the menu bar with the workstation's sessions ended on the server (a
// server restart, the office network down) just before the press of each step,
// over an empty year and over a year of a few saved documents:
//  - open, with the master database's session alone ended and with both: the
//    window opens whole, as it opens with the connection sound, or it does not
//    open and the operator is told so in the opening's words;
//  - Add then Save, with the new record's boxes as Add leaves them and with the
//    first box filled: the words speak of the save;
//  - Add then Cancel, and with a record shown Edit then Cancel: the words speak of
//    the Cancel, or there are none; no edit flag stays that the next Add or Edit
//    does not take back;
//  - Delete of the record shown: the words speak of the delete, and the record is
//    still there when they say nothing was deleted;
//  - Exit: the window is left, or it stays and says the Exit was not done;
//  - every way out of an Add and of an Edit (Esc, Exit, the close box, Ctrl+F4,
//    Exit System), with the connection sound, after the cut and with the server
//    away: refused in words or left with nothing held, marked or reserved; and
//    Exit with the server away leaves the window, from an Add too where Exit
//    may be pressed in one (its first box filled, Exit by its key and by a
//    click);
//  - every way out of a window outside an Add or Edit (Exit, the close box,
//    Ctrl+F4, Exit System, and Exit and the close box with the server away),
//    the window first given what its leaving lets go of or keeps: each way does
//    what Exit does, and nothing stays held or marked.
// And the rows of the next press, where nothing makes a session again between
// two presses but the program itself:
//  - Enter in every box, from the first, after a restart before each Enter (in
//    a new record where the window adds one), and a code typed in each grid code
//    cell: each Enter does what it does with the connection sound, or says so
//    in the words of the box being left;
//  - a complete record saved (the record shown by Edit, a new voucher or company
//    completed by keys) after the year's, the master's or the server's session
//    cut alone, after all three, and with a second restart before the next Save:
//    Save says it was not saved, in a save's words, and the next Save saves;
//  - the entry opened after each of those cuts, and after a second restart
//    between two openings: not opened, in the opening's words, it opens at the
//    next try.
// And, over a year of a few documents, through a stretch of network of the
// test's own: the entry each window begins (Edit; a bank taken up) saved after a
// cut, a drop, a silent network (with and without an Enter typed ahead of the
// Save) and with its commit's answer lost (found gone in at once): one message,
// in a save's words, the next Save saves, and the focus ends where a plain save
// puts it; Cancel once such a save's commit answer was lost and it is not known
// yet: a Cancel's words that it may have gone in, and the entry begun again
// once the network is back begins, told once that the save was found saved; and
// Delete with its commit's answer lost: one message, a delete's. The same
// Cancel, and a Delete whose outcome is not known yet, each followed, the
// network back and nothing asked of the connections but what the operator
// does, by the window left by Esc, another window's Edit and Save, and the year
// opened again: what became of it told once in all that, naming the window, and
// the other window never refused. In a year
// without the mark table: a save never to be found out, saved once by the Yes
// to saving again, a new record's (where the sweep completes one) found stored
// by that Yes, told so once and shown as after a save, and a delete pressed
// again that says the first may have deleted it.
// Each press shows at most one message (the question of leaving asked at most
// once), never the words of another step nor the words that name no step; the
// next try of each step works without a word of the connection. Every wait has
// a bound: a window that keeps the focus or stays open fails the sweep rather
// than stalls it. The faults are collected, "entry: round: what", and printed
// together.

#include "common/DocumentSave.h"
#include "common/DocumentTypes.h"
#include "common/Globals.h"
#include "platform/db/Connection.h"
#include "common/LineGrids.h"
#include "common/PendingSave.h"
#include "common/PressWords.h"
#include "platform/controls/GridColumn.h"
#include "platform/controls/LineGrid.h"
#include "platform/db/SqlText.h"
#include "platform/WaitNotice.h"
#include "startup/MDIForm1.h"
#include "startup/MenuEntries.h"
#include "tests/reports/ClosingChain.h"
#include "tests/startup/MenuBarTest.h"
#include "tests/startup/MenuPath.h"
#include "tests/startup/MenuSweep.h"
#include "tests/startup/StoredState.h"
#include "tests/support/TcpRelay.h"
#include "tests/support/TestDb.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/Workstation.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>

namespace {

using namespace MenuSweep;
using namespace StoredState;

// While it lives: the longest the main thread went without turning (a timer's
// ticks 20 ms apart), and whether a notice said that the program waited for the
// database server.
class StillClock {
public:
    StillClock()
    {
        clock_.start();
        QObject::connect(&tick_, &QTimer::timeout, [this] { mark(); });
        tick_.start(20);
        previous_ = WaitNotice::install([this](const QString &text) {
            waitTold_ = waitTold_ || text.startsWith(QLatin1String("Waiting for the database server"));
            if (previous_)
                previous_(text);
        });
    }
    ~StillClock() { WaitNotice::install(previous_); }
    qint64 longest()
    {
        mark();
        return longest_;
    }
    bool waitTold() const { return waitTold_; }

private:
    void mark()
    {
        const qint64 now = clock_.elapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }
    QElapsedTimer clock_;
    QTimer tick_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
    bool waitTold_ = false;
    std::function<void(const QString &)> previous_;
};

// The step a message's words speak of, where they tell of a lost connection.
enum class Words { NoLoss, NoStep, Opening, Saving, Deleting, Cancelling, Leaving, LettingRowsGo, LeavingBox, Report, Run, Other };

Words wordsOf(const QString &prompt)
{
    const QString p = prompt.simplified();
    const auto has = [&p](const char *words, Qt::CaseSensitivity cs = Qt::CaseInsensitive) {
        return p.contains(QLatin1String(words), cs);
    };
    if (!has("connection to the database server was lost"))
        return Words::NoLoss;
    if (has("please try once more") || has("what you were doing was not done"))
        return Words::NoStep;
    if (has("window was not opened"))
        return Words::Opening;
    if (has("delete"))
        return Words::Deleting;
    if (has("Cancel", Qt::CaseSensitive) || has("cancelled"))
        return Words::Cancelling;
    if (has("Exit again") || has("window was being left") || has("window was not left"))
        return Words::Leaving;
    if (has("let go"))
        return Words::LettingRowsGo;
    if (has("as the box was being left"))
        return Words::LeavingBox;
    if (has("report"))
        return Words::Report;
    if (has("run stopped"))
        return Words::Run;
    if (has("saved"))
        return Words::Saving;
    return Words::Other;
}

// A message that is no refusal of the window's own but a failure it did not
// expect: the driver's or the server's text shown as it came.
bool isUnexpectedFailure(const QString &prompt)
{
    const QString p = prompt.toLower();
    for (const char *words : {"not allowed when the object is closed", "gone away", "lost connection to", "[mysql]", "odbc",
                              "[ma-", "error"})
        if (p.contains(QLatin1String(words)))
            return true;
    return false;
}

bool isDeleteQuestion(const QString &prompt)
{
    const QString p = prompt.simplified().toLower();
    return p.contains(QLatin1String("delete"))
           && (p.contains(QLatin1String("are you sure")) || p.startsWith(QLatin1String("do you want to delete")));
}

// The operator's answers: Yes to leaving a window, Yes to a delete (No where the
// delete is only tried to see that it asks), the default button to everything else.
class OperatorAnswers : public SweepMessages {
public:
    int messageBox(const QString &prompt, int style, const QString &title) override
    {
        if (isDeleteQuestion(prompt))
            queueAnswer(keepRecords ? Msg::No : Msg::Yes);
        else if (dropChanges && prompt.contains(QLatin1String("Do You Want To Save Record")))
            queueAnswer(Msg::No);
        else if (prompt.contains(QLatin1String("Save them again now?")))
            queueAnswer(Msg::Yes);
        return SweepMessages::messageBox(prompt, style, title);
    }
    bool keepRecords = false;
    // No to the question of saving what was changed, as the window is left.
    bool dropChanges = false;
};

// What a press showed: its messages, the questions of leaving and of deleting apart.
struct Said {
    QStringList words;
    int exitQuestions = 0;
};

QString quoted(const QStringList &words)
{
    return u'"' + words.join(QStringLiteral("\" / \"")) + u'"';
}

QString textOf(QWidget *w)
{
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return line->text();
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->currentText();
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
        return spin->text();
    return w->property("text").toString();
}

// What a window shows as it opens: its buttons and whether they can be pressed,
// its boxes' texts, its grids' rows.
QStringList shownState(QWidget *window)
{
    QStringList state;
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        if (b->window() != window || !b->isVisibleTo(window))
            continue;
        state << nameOf(b) + u' ' + b->text() + (b->isEnabled() ? QStringLiteral(" on") : QStringLiteral(" off"))
                     + (b->isCheckable() && b->isChecked() ? QStringLiteral(" checked") : QString());
    }
    if (auto *form = qobject_cast<Form *>(window)) {
        for (ControlBase *c : form->controlsInTabOrder()) {
            QWidget *w = c->asWidget();
            if (isBox(c) && w->isVisibleTo(window))
                state << nameOf(w) + u'=' + textOf(w) + (w->isEnabled() ? QString() : QStringLiteral(" (shut)"));
        }
    }
    for (QAbstractItemView *v : window->findChildren<QAbstractItemView *>())
        if (v->window() == window && v->isVisibleTo(window) && v->model())
            state << nameOf(v) + QStringLiteral(" rows ") + QString::number(v->model()->rowCount());
    return state;
}

// The button of the window with this caption, shown, whether or not it can be pressed.
QAbstractButton *shownButton(QWidget *window, const char *caption)
{
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (b->window() == window && b->isVisibleTo(window)
            && b->text().compare(QLatin1String(caption), Qt::CaseInsensitive) == 0)
            return b;
    return nullptr;
}

class LostConnectionSweepTest : public MenuSweepTest {
protected:
    void SetUp() override
    {
        MenuBarTest::SetUp();
        answers = std::make_shared<OperatorAnswers>();
        messages = answers;
        installMessageSink(messages);
        // The workstation's connections pass a door the test can shut, for a
        // server that cannot be reached.
        door = std::make_unique<ServerDoor>();
    }
    void TearDown() override
    {
        main.reset();
        door.reset();
        MenuBarTest::TearDown();
    }

    // The year as the round's entry finds it: empty, or with a few saved documents.
    void yearOf(bool documents)
    {
        withDocuments = documents;
        if (!documents)
            return;
        aFewDocuments();
        // A document book and the bank receipts of several lines kept in it (its
        // code is then not to be changed): one for each save of the
        // reconciliation that the rows through the network make.
        ASSERT_EQ(DocumentTypes::saveBook(MainConn, {QStringLiteral("01"), QStringLiteral("Bank Book"), QStringLiteral("SBI")},
                                          QString(), 1),
                  QString());
        const YearContext context = YearContext::current();
        for (const char *day : {"10/06/2024", "11/06/2024", "12/06/2024", "13/06/2024", "14/06/2024"})
            ClosingChain::voucher(MainConn, context, "BR", ledgerId("SBI"), {{ledgerId("C001"), QStringLiteral("100"), "C"}}, day);
    }

    // Puts the year back as it was before the entries' deletes.
    void yearAgain()
    {
        TestDatabases::instance().reset();
        for (Connection *c : {&Conn, &MainConn})
            freeServerLocks(*c);
        Conn.execute(QStringLiteral("insert into mycomp (AutoTrNo, Ac_Name) values (5, 'Shree Ganesh Traders')"));
        yearOf(withDocuments);
    }

    // The workstation's sessions ended on the server, as a server restart ends
    // them: the year's, the master database's and the bare server's.
    static void cutSessions()
    {
        heal();
        cutSession(MainConn);
        cutSession(Conn);
        if (SrvConn.isOpen())
            cutSession(SrvConn);
    }

    // A session a press left cut (the press read nothing) made again before the
    // next step, so that the step after meets only its own cut.
    static void heal()
    {
        for (Connection *c : {&MainConn, &Conn, &SrvConn}) {
            if (!c->isOpen())
                continue;
            try {
                c->scalar(QStringLiteral("select 1"));
            } catch (const DbError &) {
            }
        }
    }

    void fault(const QString &round, const QString &what) { faults << entryName + QStringLiteral(": ") + round + QStringLiteral(": ") + what; }

    Said saidSince(size_t mark) const
    {
        Said said;
        for (size_t i = mark; i < messages->shown().size(); ++i) {
            const QString p = messages->shown()[i].prompt.trimmed();
            if (p.startsWith(SweepMessages::AskExit))
                ++said.exitQuestions;
            else if (!isDeleteQuestion(p))
                said.words << p;
        }
        return said;
    }

    // The checks every press of a round makes: one message at most, no words that
    // name no step, no words of another step than those allowed, no failure
    // shown as it came. Answers the lost connection's words, if any.
    QStringList checkPress(const QString &round, const Said &said, std::initializer_list<Words> allowed)
    {
        QStringList lost;
        if (said.words.size() > 1)
            fault(round, QStringLiteral("%1 messages for one press: %2").arg(said.words.size()).arg(quoted(said.words)));
        for (const QString &p : said.words) {
            const Words w = wordsOf(p);
            if (w == Words::NoLoss) {
                if (isUnexpectedFailure(p))
                    fault(round, QStringLiteral("a failure shown as it came: \"%1\"").arg(p));
                continue;
            }
            lost << p;
            if (w == Words::NoStep)
                fault(round, QStringLiteral("words that name no step: \"%1\"").arg(p));
            else if (std::find(allowed.begin(), allowed.end(), w) == allowed.end())
                fault(round, QStringLiteral("the words of another step: \"%1\"").arg(p));
        }
        return lost;
    }

    // A press of a step that is tried again, or one that had no cut: no word of
    // the connection, no failure.
    void checkQuiet(const QString &round, const QString &step, const Said &said)
    {
        for (const QString &p : said.words)
            if (wordsOf(p) != Words::NoLoss || isUnexpectedFailure(p))
                fault(round, QStringLiteral("%1 said \"%2\"").arg(step, p));
        if (said.exitQuestions > 1)
            fault(round, QStringLiteral("%1 asked \"Do You want to exit ?\" %2 times").arg(step).arg(said.exitQuestions));
    }

    // Presses the window's button by its key; a list it opens is left by Esc.
    Said press(QWidget *window, QAbstractButton *button)
    {
        const size_t mark = messages->shown().size();
        pressButtonKey(window, button, [this](QWidget *w) { leaveList(w); });
        return saidSince(mark);
    }

    // Leaves the window by its Esc or its Exit, as its plan says.
    // A window that goes with its closing is gone once it has been left.
    Said leave(QWidget *window)
    {
        const QPointer<QWidget> guard(window);
        const size_t mark = messages->shown().size();
        pressExit(window);
        waitUntil([&guard] { return !guard || !guard->isVisible(); }, 300);
        return saidSince(mark);
    }

    static void shut(QWidget *window)
    {
        if (!window->isVisible())
            return;
        if (auto *dialog = qobject_cast<QDialog *>(window))
            dialog->reject();
        else
            window->close();
        // A window that refuses to go (an entry it keeps) is taken down, so that
        // the sweep goes on to the next entry.
        if (window->isVisible())
            window->hide();
    }

    // What became of one opening of the entry.
    struct Opening {
        bool reached = false;
        int windows = 0;
        QStringList said;  // before its window was worked
    };

    // The entry opened through the menu bar by keys, the sessions cut just before
    // where asked; each window it shows is worked, from inside the loop it runs.
    Opening open(const MenuEntry &entry, bool cut, const std::function<void(QWidget *)> &work, bool masterOnly = false)
    {
        Opening o;
        toFront();
        const size_t mark = messages->shown().size();
        const auto window = [&](QWidget *w) {
            if (!waitUntil([w] { return w->isActiveWindow(); }, 3000))
                fault(QStringLiteral("open"), nameOf(w) + QStringLiteral(" did not become the active window"));
            // What the window says as it comes up (a load queued behind its showing).
            QTest::qWait(30);
            if (o.windows++ == 0)
                o.said = saidSince(mark).words;
            work(w);
        };
        QTimer watch;
        watchModals(watch, window);
        if (cut && masterOnly) {
            heal();
            cutSession(Conn);
        } else if (cut) {
            cutSessions();
        }
        o.reached = WidgetDriver::openMenuByKeys(main->menuBar(), menuPath(entry));
        watch.stop();
        settle();
        for (QWidget *w : openWindows(main.get())) {
            if (handled.contains(w))
                continue;
            handled << w;
            window(w);
        }
        if (o.windows == 0)
            o.said = saidSince(mark).words;
        for (QWidget *w : openWindows(main.get())) {
            fault(cut ? QStringLiteral("open") : QStringLiteral("exit"), nameOf(w) + QStringLiteral(" is still open"));
            shut(w);
        }
        if (healAfterOpen)
            heal();
        return o;
    }

    static bool yearHasBillSeries()
    {
        return MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM billsrno")).toLongLong() > 0;
    }

    // Add by its key: false, with a fault, when no new record was started.
    // A list Add opens (a year without a bill series asks for one) is left by Esc,
    // which gives the Add up: the round then has nothing to work on.
    bool startAdd(QWidget *window, QAbstractButton *add, const QString &round)
    {
        const qsizetype listed = lists.size();
        const Said said = press(window, add);
        checkQuiet(round, QStringLiteral("Add"), said);
        if (window->isVisible() && !add->isEnabled())
            return true;
        // A trading window in a year without a bill series starts nothing, as it
        // does with the connection sound: it has no number to give the bill.
        if (lists.size() == listed && !(window->findChild<QWidget *>(QStringLiteral("TDB1")) && !yearHasBillSeries()))
            fault(round, QStringLiteral("Add did not start a new record"));
        return false;
    }

    // Ends an Add or an Edit by Cancel, with no cut: false, with a fault, when it goes on.
    bool cancelled(QWidget *window, QAbstractButton *cancel, const QString &round, const QString &step)
    {
        if (!window->isVisible())
            return false;
        if (cancel->isEnabled())
            checkQuiet(round, step, press(window, cancel));
        if (window->isVisible() && !cancel->isEnabled())
            return true;
        fault(round, step + QStringLiteral(" did not end it"));
        return false;
    }

    // Add, the first box filled where asked, the sessions cut, Save.
    bool saveRound(QWidget *window, bool filled)
    {
        const QString round = filled ? QStringLiteral("save, the first box filled") : QStringLiteral("save");
        QAbstractButton *add = shownButton(window, "&Add");
        QAbstractButton *save = shownButton(window, "&Save");
        QAbstractButton *cancel = shownButton(window, "&Cancel");
        if (!save || !cancel)
            return true;
        if (!startAdd(window, add, round))
            return false;
        if (QAbstractButton *exit = exitButtonOf(window); exit && exit->isEnabled())
            exitLeavesAdd = true;
        if (filled) {
            QList<ControlBase *> boxes = boxesOf(window);
            ControlBase *at = focusedControl(window);
            if (!at || !isBox(at)) {
                if (boxes.isEmpty())
                    return cancelled(window, cancel, round, QStringLiteral("Cancel"));
                at = boxes.front();
                at->asWidget()->setFocus(Qt::TabFocusReason);
                waitUntil([&] { return focusedControl(window) == at; }, 1000);
            }
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Z9"));
            settle();
        }
        if (!save->isEnabled()) {
            fault(round, QStringLiteral("Save cannot be pressed in a new record"));
            return cancelled(window, cancel, round, QStringLiteral("Cancel"));
        }
        cutSessions();
        const Said said = press(window, save);
        heal();
        checkPress(round, said, {Words::Saving});
        if (said.exitQuestions)
            fault(round, QStringLiteral("Save asked \"Do You want to exit ?\""));
        if (!window->isVisible()) {
            fault(round, QStringLiteral("the window went at Save"));
            return false;
        }
        if (add->isEnabled() && !cancel->isEnabled())
            return true;  // saved after all: nothing to cancel
        return cancelled(window, cancel, round, QStringLiteral("Cancel after it"));
    }

    // Add, the sessions cut, Cancel; then Add and Cancel again.
    bool addCancelRound(QWidget *window)
    {
        const QString round = QStringLiteral("add-cancel");
        QAbstractButton *add = shownButton(window, "&Add");
        QAbstractButton *cancel = shownButton(window, "&Cancel");
        if (!cancel)
            return true;
        const auto before = editMarks();
        if (!startAdd(window, add, round))
            return false;
        if (!cutThenCancel(window, cancel, round))
            return false;
        const QString next = QStringLiteral("add-cancel, the next Add");
        if (!startAdd(window, add, next) || !cancelled(window, cancel, next, QStringLiteral("its Cancel")))
            return false;
        if (const QStringList left = risen(before, editMarks()); !left.isEmpty())
            fault(round, QStringLiteral("marked in Edit after the next Add: ") + left.join(QStringLiteral(", ")));
        return true;
    }

    // The sessions cut, then Cancel of the Add or Edit going: a Cancel's words or
    // none, the window still up, and the entry over (by a second Cancel where the
    // first said it was not done). False, with a fault, where it is not.
    bool cutThenCancel(QWidget *window, QAbstractButton *cancel, const QString &round)
    {
        cutSessions();
        const Said said = press(window, cancel);
        heal();
        checkPress(round, said, {Words::Cancelling});
        if (!window->isVisible()) {
            fault(round, QStringLiteral("the window went at Cancel"));
            return false;
        }
        return !cancel->isEnabled() || cancelled(window, cancel, round, QStringLiteral("Cancel again"));
    }

    // With a record shown: Edit, the sessions cut, Cancel; then Edit and Cancel again.
    bool editCancelRound(QWidget *window)
    {
        const QString round = QStringLiteral("edit-cancel");
        QAbstractButton *edit = shownButton(window, "&Edit");
        QAbstractButton *cancel = shownButton(window, "&Cancel");
        if (!edit || !edit->isEnabled() || !cancel)
            return true;
        const auto before = editMarks();
        const auto startEdit = [&](const QString &r) {
            checkQuiet(r, QStringLiteral("Edit"), press(window, edit));
            if (window->isVisible() && cancel->isEnabled())
                return true;
            fault(r, QStringLiteral("Edit did not open the record"));
            return false;
        };
        if (!startEdit(round))
            return window->isVisible();
        if (!cutThenCancel(window, cancel, round))
            return false;
        const QString next = QStringLiteral("edit-cancel, the next Edit");
        if (!startEdit(next) || !cancelled(window, cancel, next, QStringLiteral("its Cancel")))
            return window->isVisible() && !cancel->isEnabled();
        if (const QStringList left = risen(before, editMarks()); !left.isEmpty())
            fault(round, QStringLiteral("marked in Edit after the next Edit: ") + left.join(QStringLiteral(", ")));
        return true;
    }

    // With a record shown: the sessions cut, Delete (Yes to its question); then Delete again.
    bool deleteRound(QWidget *window)
    {
        const QString round = QStringLiteral("delete");
        QAbstractButton *remove = shownButton(window, "&Delete");
        if (!remove || !remove->isEnabled())
            return true;
        const auto rowsBefore = storedRows();
        cutSessions();
        const Said said = press(window, remove);
        heal();
        const QStringList lost = checkPress(round, said, {Words::Deleting});
        if (!window->isVisible()) {
            fault(round, QStringLiteral("the window went at Delete"));
            return false;
        }
        if (lost.size() == 1 && lost.front().contains(QLatin1String("nothing was deleted")) && storedRows() != rowsBefore)
            fault(round, QStringLiteral("said nothing was deleted, and rows were: ") + risen(storedRows(), rowsBefore).join(u' '));
        // The next Delete reaches its question (answered No: the year's records stay
        // for the entries after).
        if (remove->isEnabled() && !lost.isEmpty()) {
            answers->keepRecords = true;
            const Said again = press(window, remove);
            answers->keepRecords = false;
            checkQuiet(round, QStringLiteral("Delete again"), again);
        }
        deleted = storedRows() != rowsBefore;
        return window->isVisible();
    }

    // The sessions cut, Exit; where the window stays, Exit again.
    void exitRound(QWidget *window)
    {
        const QString round = QStringLiteral("exit");
        const QPointer<QWidget> guard(window);
        const auto open = [&guard] { return guard && guard->isVisible(); };
        cutSessions();
        Said said = leave(window);
        // A list's first Esc may end a search in it; the second leaves it.
        if (open() && said.words.isEmpty() && nameOf(window).contains(QLatin1String("Help"))) {
            const Said second = leave(window);
            said.words << second.words;
            said.exitQuestions += second.exitQuestions;
        }
        heal();
        const QStringList lost = checkPress(round, said, {Words::Leaving});
        if (said.exitQuestions > 1)
            fault(round, QStringLiteral("asked \"Do You want to exit ?\" %1 times for one press").arg(said.exitQuestions));
        if (!open())
            return;
        if (lost.size() != 1)
            fault(round, QStringLiteral("stayed open after %1").arg(said.words.isEmpty() ? QStringLiteral("no word")
                                                                                          : quoted(said.words)));
        const Said again = leave(window);
        checkQuiet(round, QStringLiteral("Exit again"), again);
        if (open()) {
            fault(round, QStringLiteral("Exit again left the window open"));
            shut(window);
        }
    }

    // ---- The rows of a press met by a lost connection that the operator makes again ----
    //
    // Here nothing makes a session again between two presses: the press after a
    // cut finds the workstation's sessions as the cut press left them, as the
    // operator's next press does.

    // The sessions a restart or a dropped link ends: the year database's
    // (MainConn), the master database's (Conn), the bare server's (SrvConn), or
    // all three.
    enum class Cut { Year, Master, Server, All };

    static QString cutName(Cut cut)
    {
        switch (cut) {
        case Cut::Year:
            return QStringLiteral("the year's session cut");
        case Cut::Master:
            return QStringLiteral("the master's session cut");
        case Cut::Server:
            return QStringLiteral("the server's session cut");
        case Cut::All:
            break;
        }
        return QStringLiteral("all sessions cut");
    }

    // Those sessions ended on the server; a session the press before left lost is
    // made first and ended with the others, as a second restart ends it.
    static void cutOnly(Cut cut)
    {
        heal();
        if (cut == Cut::Year || cut == Cut::All)
            cutSession(MainConn);
        if (cut == Cut::Master || cut == Cut::All)
            cutSession(Conn);
        if ((cut == Cut::Server || cut == Cut::All) && SrvConn.isOpen())
            cutSession(SrvConn);
    }

    // What an Enter did: where the focus went, what the box it left holds, the
    // lists it opened, what was said.
    struct EnterOutcome {
        QString box, focus, text;
        qsizetype lists = 0;
        QStringList said;
        QString shown() const
        {
            return QStringLiteral("to %1, \"%2\" kept, %3 list(s), said %4")
                .arg(focus, text)
                .arg(lists)
                .arg(said.isEmpty() ? QStringLiteral("nothing") : quoted(said));
        }
        bool sameAs(const EnterOutcome &o) const
        {
            return focus == o.focus && text == o.text && lists == o.lists && said == o.said;
        }
    };

    // Enter from the box with the focus on, box by box, until Enter keeps the
    // focus (a box that must be filled, a list left by Esc) or leaves the boxes;
    // with the sessions cut before each Enter where asked.
    std::vector<EnterOutcome> walkByEnter(QWidget *window, bool cut)
    {
        std::vector<EnterOutcome> walk;
        QSet<ControlBase *> visited;
        const qsizetype bound = boxesOf(window).size() + 2;
        for (int turn = 0; turn < bound && window->isVisible(); ++turn) {
            ControlBase *at = focusedControl(window);
            if (!at || !isBox(at) || visited.contains(at))
                break;
            visited << at;
            EnterOutcome o;
            o.box = nameOf(at->asWidget());
            const qsizetype listed = lists.size();
            const size_t mark = messages->shown().size();
            if (cut)
                cutOnly(Cut::All);
            // A list that drops down as its box takes the focus takes the first Enter as a pick.
            if (auto *combo = qobject_cast<QComboBox *>(at->asWidget()); combo && combo->view()->isVisible())
                pressWith(QApplication::focusWidget(), Qt::Key_Return, Qt::NoModifier, [this](QWidget *w) { leaveList(w); });
            pressWith(QApplication::focusWidget(), Qt::Key_Return, Qt::NoModifier, [this](QWidget *w) { leaveList(w); });
            ControlBase *next = window->isVisible() ? focusedControl(window) : nullptr;
            o.focus = next ? nameOf(next->asWidget()) : QStringLiteral("<none>");
            o.text = textOf(at->asWidget());
            o.lists = lists.size() - listed;
            o.said = saidSince(mark).words;
            walk.push_back(o);
            if (next == at)
                break;
        }
        return walk;
    }

    // The focus put on a control as a click puts it there: the box it leaves is
    // checked, and a list that check opens is left by Esc. False when the focus
    // did not get there (the box left refused).
    bool focusOn(QWidget *target)
    {
        QTimer watch;
        watchModals(watch, [this](QWidget *w) { leaveList(w); });
        target->setFocus(Qt::TabFocusReason);
        settle();
        const bool there = waitUntil([target] { return target->hasFocus(); }, 300);
        watch.stop();
        return there;
    }

    // The focus in the window's first box, as the walk starts.
    bool toFirstBox(QWidget *window)
    {
        const QList<ControlBase *> boxes = boxesOf(window);
        if (boxes.isEmpty())
            return false;
        if (ControlBase *at = focusedControl(window); at && isBox(at))
            return true;
        return focusOn(boxes.front()->asWidget());
    }

    // Compares an Enter walk after cuts with the walk with the connection sound:
    // one message a press at most, the words of no save and no step-less words; an
    // Enter that says nothing of the connection does what it does without the cut.
    void judgeEnterWalk(const QString &round, const std::vector<EnterOutcome> &sound, const std::vector<EnterOutcome> &cut)
    {
        for (size_t i = 0; i < cut.size(); ++i) {
            const EnterOutcome &o = cut[i];
            const QString at = QStringLiteral("%1, Enter in %2").arg(round, o.box);
            // What the Enter says with the connection sound is the box's own.
            if (i < sound.size() && o.sameAs(sound[i]))
                continue;
            const QStringList lost =
                checkPress(at, Said{o.said}, {Words::LettingRowsGo, Words::LeavingBox, Words::Report, Words::Run});
            if (!lost.isEmpty())
                return;  // the walk goes its own way from here
            if (i >= sound.size() || sound[i].box != o.box) {
                fault(at, QStringLiteral("reached a box the walk without a cut did not reach"));
                return;
            }
            if (!o.sameAs(sound[i])) {
                fault(at, QStringLiteral("went %1 where without a cut it went %2").arg(o.shown(), sound[i].shown()));
                return;
            }
        }
    }

    // The grid's code cells of a new document: a code of the column's table typed
    // and Enter, with the connection sound and then after a cut; the cell takes the
    // code's row either way (or says why not, in true words).
    void gridCodeCells(QWidget *window, const QString &round)
    {
        auto *grid = window->findChild<LineGrid *>(QStringLiteral("TDB1"));
        if (!grid || !grid->isVisibleTo(window) || !grid->isEnabled() || !grid->allowUpdate())
            return;
        // The header a line needs first (the party), where the year has one.
        if (withDocuments && window->findChild<QWidget *>(QStringLiteral("txt"))) {
            heal();
            complete(window, {{"txt(1)", "C001"}});
        }
        for (int c = 0; c < grid->columnCount(); ++c) {
            GridColumn *column = grid->column(c);
            const QStringList d = LineGrids::elementsOf(column->fieldDefinition());
            if (!column->button() || !column->isVisible() || column->isLocked() || d.size() < 3)
                continue;
            // Read beside the workstation's sessions, which this read must not make again.
            QString code;
            try {
                TestDatabases &dbs = TestDatabases::instance();
                code = dbs.server()
                           .scalar(QStringLiteral("SELECT %1 FROM %2.%3 WHERE IFNULL(%1, '') <> '' LIMIT 1")
                                       .arg(d.at(2), SqlText::identifier(dbs.yearName()), d.at(1)))
                           .toString();
            } catch (const DbError &e) {
                fault(round, QStringLiteral("the codes of the grid's %1 could not be read: %2").arg(column->caption(), e.description()));
            }
            if (code.isEmpty())
                continue;
            const QString at = QStringLiteral("%1, the code %2 typed in the grid's %3 and Enter").arg(round, code, column->caption());
            DbValue taken[2];
            QStringList said[2];
            for (const bool cut : {false, true}) {
                if (!focusOn(grid))
                    return;
                grid->setCurrentCell(0, c);
                if (!waitUntil([&] { return grid->hasFocus() && grid->currentColumn() == c; }, 300))
                    return;
                QTest::keyClicks(grid, code);
                const size_t mark = messages->shown().size();
                if (cut)
                    cutOnly(Cut::All);
                pressWith(grid, Qt::Key_Return, Qt::NoModifier, [this](QWidget *w) { leaveList(w); });
                taken[cut] = grid->cellValue(0, c);
                said[cut] = saidSince(mark).words;
            }
            if (!checkPress(at, Said{said[1]}, {}).isEmpty())
                continue;
            if (taken[1].toString() != taken[0].toString() || said[1] != said[0])
                fault(at, QStringLiteral("the cell took \"%1\" and said %2; without a cut it took \"%3\" and said %4")
                              .arg(taken[1].toString(), quoted(said[1]), taken[0].toString(), quoted(said[0])));
        }
    }

    // Enter in every box after a cut: in a new record where the window adds one,
    // else in the boxes as the window shows them; and in the grid's code cells.
    void enterRow(QWidget *window)
    {
        const QString round = QStringLiteral("enter, after a restart");
        QAbstractButton *add = shownButton(window, "&Add");
        QAbstractButton *cancel = shownButton(window, "&Cancel");
        const bool adds = add && add->isEnabled() && cancel;
        std::vector<EnterOutcome> walks[2];
        for (const bool cut : {false, true}) {
            if (adds && !startAdd(window, add, round))
                return;
            if (!toFirstBox(window) && !adds)
                return;
            walks[cut] = walkByEnter(window, cut);
            if (cut && window->isVisible())
                gridCodeCells(window, round);
            if (adds && !endEntry(window, round))
                return;
            if (!window->isVisible())
                break;
        }
        judgeEnterWalk(round, walks[0], walks[1]);
    }

    // The new documents completed by keys: the boxes filled where Add left them
    // empty, each left by Enter as the operator leaves it; a box that takes no
    // typing (a ledger picked from its list) by its row picked in the list its
    // Enter opens.
    struct Fill {
        const char *box;
        const char *text;
    };
    static const std::map<QString, std::vector<Fill>> &completions()
    {
        static const std::map<QString, std::vector<Fill>> table = [] {
            std::map<QString, std::vector<Fill>> t;
            for (const char *window : {"frmBR", "frmBP", "frmBRJV", "frmBPJV"})
                    t[QString::fromLatin1(window)] = {{"txt(1)", "State Bank"}, {"txt(3)", "Mehta Stores"}, {"txt(4)", "100"}};
            for (const char *window : {"frmCashRecEnt", "frmCPEntry"})
                t[QString::fromLatin1(window)] = {{"txt(1)", "Cash"}, {"txt(3)", "Mehta Stores"}, {"txt(4)", "100"}};
            // A new company: its number read from the master database and the server.
            t[QStringLiteral("CompanyMast")] = {{"Text1(0)", "Kapoor Cloth Mills %1"}};
            return t;
        }();
        return table;
    }

    bool complete(QWidget *window, const std::vector<Fill> &fills)
    {
        for (const Fill &f : fills) {
            QLineEdit *box = nullptr;
            for (ControlBase *c : boxesOf(window))
                if (nameOf(c->asWidget()) == QLatin1String(f.box))
                    box = qobject_cast<QLineEdit *>(c->asWidget());
            if (!box)
                return false;
            if (!box->text().trimmed().isEmpty())
                continue;
            if (!focusOn(box))
                return false;
            // A name that must be new each time takes the count of the names so made.
            QString text = QString::fromLatin1(f.text);
            if (text.contains(QStringLiteral("%1")))
                text = text.arg(++completed);
            if (!box->isReadOnly())
                QTest::keyClicks(box, text);
            pressWith(box, Qt::Key_Return, Qt::NoModifier, [this, text](QWidget *w) { pickFrom(w, text); });
            if (box->isReadOnly() && box->text().trimmed() != text)
                return false;
        }
        return true;
    }

    // A list's row that shows the text picked by Enter; a list without it left by Esc.
    void pickFrom(QWidget *list, const QString &text)
    {
        waitUntil([list] { return list->isActiveWindow(); }, 2000);
        if (auto *grid = list->findChild<LineGrid *>()) {
            for (int row = 0; row < grid->shownRowCount(); ++row)
                for (int c = 0; c < grid->columnCount(); ++c)
                    if (grid->cellText(row, c).trimmed() == text) {
                        grid->setFocus(Qt::TabFocusReason);
                        grid->setCurrentCell(row, c);
                        pressWith(grid, Qt::Key_Return, Qt::NoModifier, [this](QWidget *w) { leaveList(w); });
                        if (!list->isVisible())
                            return;
                    }
        }
        leaveList(list);
    }

    // A complete record saved after a cut: Save says it was not saved, in a
    // save's words, once; the next Save saves it, with no word of the connection.
    // With a second restart between the two Saves, the second says so again and
    // the third saves. Started by `begin` (Edit of the record shown, or Add and
    // the boxes filled).
    void completeSave(QWidget *window, const QString &round, Cut cut, bool secondRestart,
                      const std::function<bool()> &begin)
    {
        QAbstractButton *save = shownButton(window, "&Save");
        QAbstractButton *cancel = shownButton(window, "&Cancel");
        // The row starts from whole sessions: only its own cuts are met.
        heal();
        if (!begin())
            return;
        if (!save->isEnabled() || !cancel->isEnabled()) {
            fault(round, QStringLiteral("Save cannot be pressed"));
            return;
        }
        const auto over = [&] { return window->isVisible() && !cancel->isEnabled(); };
        const int cuts = secondRestart ? 2 : 1;
        for (int n = 0; n < cuts && !over(); ++n) {
            cutOnly(cut);
            const Said said = press(window, save);
            const QString at = round + (n ? QStringLiteral(", Save again after a second restart") : QString());
            checkPress(at, said, {Words::Saving});
            if (said.words.isEmpty() && !over())
                fault(at, QStringLiteral("Save neither saved nor said why"));
            if (!window->isVisible()) {
                fault(at, QStringLiteral("the window went at Save"));
                return;
            }
        }
        if (over())
            return;
        const Said again = press(window, save);
        checkQuiet(round, QStringLiteral("the next Save"), again);
        if (!over()) {
            fault(round, QStringLiteral("the next Save did not save it (%1)").arg(quoted(again.words)));
            endEntry(window, round);
        }
    }

    // The saves after a cut of each session alone and of all, then with a second
    // restart: of the record shown by Edit, and of a new one where the sweep knows
    // how to complete it.
    void completeSaveRows(QWidget *window)
    {

        QAbstractButton *save = shownButton(window, "&Save");
        QAbstractButton *cancel = shownButton(window, "&Cancel");
        QAbstractButton *add = shownButton(window, "&Add");
        QAbstractButton *edit = shownButton(window, "&Edit");
        if (!save || !cancel)
            return;
        // Only the year of a few documents has the ledgers a new voucher names.
        const auto fills = withDocuments ? completions().find(nameOf(window)) : completions().end();
        for (const auto &[cut, second] : {std::pair{Cut::Year, false}, std::pair{Cut::Master, false},
                                          std::pair{Cut::Server, false}, std::pair{Cut::All, false},
                                          std::pair{Cut::All, true}}) {
            const QString how = cutName(cut) + (second ? QStringLiteral(", and again before the next Save") : QString());
            if (edit && edit->isEnabled() && window->isVisible() && !cancel->isEnabled()) {
                const QString round = QStringLiteral("save of the record edited, ") + how;
                completeSave(window, round, cut, second, [&] {
                    checkQuiet(round, QStringLiteral("Edit"), press(window, edit));
                    return window->isVisible() && cancel->isEnabled();
                });
            }
            if (fills != completions().end() && add && window->isVisible() && !cancel->isEnabled()) {
                const QString round = QStringLiteral("save of a complete new record, ") + how;
                completeSave(window, round, cut, second, [&] {
                    if (!startAdd(window, add, round))
                        return false;
                    if (complete(window, fills->second))
                        return true;
                    fault(round, QStringLiteral("the sweep could not complete it"));
                    endEntry(window, round);
                    return false;
                });
            }
        }
    }

    // A click on Cancel, a list it opens left, and no word said of it.
    void clickCancel(QAbstractButton *cancel, const QString &round)
    {
        const size_t mark = messages->shown().size();
        QTimer watch;
        watchModals(watch, [this](QWidget *w) { leaveList(w); });
        QTest::mouseClick(cancel, Qt::LeftButton);
        settle();
        watch.stop();
        checkQuiet(round, QStringLiteral("Cancel"), saidSince(mark));
    }

    // Ends the Add or Edit going by a click on Cancel (a box whose Alt is its
    // Enter would first refuse Cancel's key): with no word, the entry over.
    bool endEntry(QWidget *window, const QString &round)
    {
        QAbstractButton *cancel = shownButton(window, "&Cancel");
        if (!window->isVisible() || !cancel || !cancel->isEnabled())
            return window->isVisible();
        clickCancel(cancel, round);
        if (window->isVisible() && cancel->isEnabled()) {
            fault(round, QStringLiteral("Cancel did not end it"));
            return false;
        }
        return window->isVisible();
    }

    // The rows of a window whose next press must work after a cut.
    void againRows(QWidget *window)
    {
        const auto steady = [window] {
            QAbstractButton *cancel = shownButton(window, "&Cancel");
            return window->isVisible() && !(cancel && cancel->isEnabled());
        };
        // A failure of the sweep's own reads is a fault of the row, never one the
        // window's event loop swallows with the window left up.
        try {
            enterRow(window);
            if (steady())
                completeSaveRows(window);
        } catch (const std::exception &e) {
            fault(QStringLiteral("the rows of the next press"), QStringLiteral("stopped: %1").arg(QString::fromLocal8Bit(e.what())));
        }
        // A row that ended in the middle of an entry (its fault told) ends it.
        endEntry(window, QStringLiteral("after the rows of the next press"));
    }

    // The entry opened after a cut of each session alone and of all, and with a
    // second restart between two openings: an opening told it was not done opens
    // at the next try, with no word of the connection.
    void openingRows(const MenuEntry &entry, bool opens)
    {
        if (!opens)
            return;
        healAfterOpen = false;
        const auto leaveIt = [this](const QString &round) {
            return [this, round](QWidget *w) {
                heal();
                const QPointer<QWidget> guard(w);
                checkQuiet(round, QStringLiteral("leaving the window"), leave(w));
                if (guard)
                    shut(guard);
            };
        };
        for (const auto &[cut, second] : {std::pair{Cut::Year, false}, std::pair{Cut::Master, false},
                                          std::pair{Cut::Server, false}, std::pair{Cut::All, true}}) {
            const QString round = QStringLiteral("open, ") + cutName(cut)
                                  + (second ? QStringLiteral(", and again before the next opening") : QString());
            for (int n = 0; n < (second ? 2 : 1); ++n) {
                cutOnly(cut);
                const Opening o = open(entry, false, leaveIt(round));
                if (o.windows > 0) {
                    if (!o.said.isEmpty())
                        fault(round, QStringLiteral("opened after %1").arg(quoted(o.said)));
                    break;
                }
                if (o.said.size() != 1 || wordsOf(o.said.front()) != Words::Opening)
                    fault(round, QStringLiteral("not opened, and said %1")
                                     .arg(o.said.isEmpty() ? QStringLiteral("nothing") : quoted(o.said)));
                if (n + 1 < (second ? 2 : 1))
                    continue;
                const Opening next = open(entry, false, leaveIt(round));
                if (next.windows == 0)
                    fault(round, QStringLiteral("the next opening did not open, and said %1")
                                     .arg(next.said.isEmpty() ? QStringLiteral("nothing") : quoted(next.said)));
                else
                    checkQuiet(round, QStringLiteral("the next opening"), Said{next.said});
            }
        }
        healAfterOpen = true;
        heal();
    }

    bool healAfterOpen = true;
    int completed = 0;

    // ---- Every way out of an Add or an Edit ---------------------------------------------------
    //
    // In the middle of an Add or Edit the window is left by its Save or Cancel: Esc
    // and Exit do nothing there (a window whose Exit may be pressed in an Add
    // leaves as it leaves), the close box and the main window's Exit System are
    // refused with the words to Save or Cancel first, and Ctrl+F4 too in a window
    // that has a close box (it does nothing in one that has none), the program
    // going on. Each way is pressed with the connection
    // sound, after the workstation's sessions were cut, and with the server away
    // (its door shut, so no session can be made); the entry then ends by Cancel,
    // with the server still away in that case. Whatever the way and the loss, no
    // row stays held by this workstation's sessions; and with the server there,
    // no row stays marked in Edit and every table reads as before the Add or Edit
    // (what the Add reserved given back). With the server away, what the entry
    // held is let go: a row left marked or reserved is taken back by the next
    // Edit or cleared away by the window's next opening. Last, Exit while the
    // server is away leaves the window: an Add or Edit that saves nothing can
    // always be left.

    // ExitClick: the Exit button clicked with the mouse, from the box with the focus.
    enum class Way { Esc, Exit, CloseBox, CtrlF4, ExitSystem, ExitClick };
    enum class Loss { None, Cut, ServerAway };
    struct WayOut {
        bool edit = false;
        Way way = Way::Esc;
        Loss loss = Loss::None;
    };

    // The Edits first, while the record the window opened on is shown: a
    // cancelled Add may leave it showing none.
    static std::vector<WayOut> waysOutCases()
    {
        std::vector<WayOut> cases;
        for (const bool edit : {true, false})
            for (const Loss loss : {Loss::None, Loss::Cut, Loss::ServerAway})
                for (const Way way : {Way::Esc, Way::Exit, Way::CloseBox, Way::CtrlF4, Way::ExitSystem})
                    cases.push_back({edit, way, loss});
        return cases;
    }

    static QString caseName(const WayOut &c)
    {
        static const char *const ways[] = {"Esc", "Exit", "the close box", "Ctrl+F4", "Exit System", "a click on Exit"};
        static const char *const losses[] = {"", ", the sessions cut before", ", the server away"};
        return QStringLiteral("%1, %2%3")
            .arg(QLatin1String(c.edit ? "edit" : "add"), QLatin1String(ways[int(c.way)]), QLatin1String(losses[int(c.loss)]));
    }

    // The windows up beside the main window.
    QList<QPointer<QWidget>> windowsUp() const
    {
        QList<QPointer<QWidget>> up;
        for (QWidget *w : openWindows(main.get()))
            up << w;
        return up;
    }

    // Closes the windows a press showed beside those up before it (the company
    // master's Exit shows the company chooser), answering their names: a window a
    // way out shows is part of what the way did, never the entry's to work.
    QStringList closeShownSince(const QList<QPointer<QWidget>> &up)
    {
        QStringList shown;
        for (QWidget *w : openWindows(main.get())) {
            if (up.contains(w))
                continue;
            shown << nameOf(w);
            handled << w;
            shut(w);
        }
        return shown;
    }

    // The workstation's sessions on the server, made again where a press left one cut.
    static QList<long long> ownSessions()
    {
        heal();
        QList<long long> sessions;
        for (Connection *c : {&Conn, &MainConn, &SrvConn})
            if (c->isOpen())
                sessions << sessionOf(*c);
        return sessions;
    }

    // The button that leaves the window, shown (its Exit, or Close).
    static QAbstractButton *exitButtonOf(QWidget *window)
    {
        const WindowPlan &plan = windowPlanOf(nameOf(window));
        if (!plan.exitButton.isEmpty())
            return window->findChild<QAbstractButton *>(plan.exitButton);
        for (const char *caption : {"E&xit", "&Exit", "&Close", "C&lose"})
            if (QAbstractButton *b = shownButton(window, caption))
                return b;
        return nullptr;
    }

    static bool hasCloseBox(const QWidget *window)
    {
        const Qt::WindowFlags flags = window->windowFlags();
        if (flags & Qt::FramelessWindowHint)
            return false;
        return !(flags & Qt::CustomizeWindowHint) || flags.testFlag(Qt::WindowCloseButtonHint);
    }

    // The way pressed as the operator presses it: Esc and Ctrl+F4 at the focus,
    // Exit by its key, the close box as the window manager closes the window.
    Said pressWay(QWidget *window, Way way)
    {
        const size_t mark = messages->shown().size();
        const auto list = [this](QWidget *w) { leaveList(w); };
        QWidget *focus = QApplication::focusWidget();
        QWidget *target = focus && focus->window() == window ? focus : window;
        switch (way) {
        case Way::Esc:
            pressWith(target, Qt::Key_Escape, Qt::NoModifier, list);
            break;
        case Way::Exit:
            if (QAbstractButton *exit = exitButtonOf(window)) {
                const QKeySequence key = QKeySequence::mnemonic(exit->text());
                if (!key.isEmpty())
                    pressWith(target, Qt::Key(key[0].key()), Qt::AltModifier, list);
            }
            break;
        case Way::CloseBox: {
            QTimer watch;
            watchModals(watch, list);
            window->close();
            settle();
            break;
        }
        case Way::CtrlF4:
            pressWith(target, Qt::Key_F4, Qt::ControlModifier, list);
            break;
        case Way::ExitClick:
            if (QAbstractButton *exit = exitButtonOf(window)) {
                QTimer watch;
                watchModals(watch, list);
                QTest::mouseClick(exit, Qt::LeftButton);
                settle();
            }
            break;
        case Way::ExitSystem: {
            // The main window's own close, as its exit entries and its close box
            // ask for it.
            QTimer watch;
            watchModals(watch, list);
            if (QAction *exitSystem = main->findChild<QAction *>(QStringLiteral("MnuExit")))
                exitSystem->trigger();
            settle();
            break;
        }
        }
        return saidSince(mark);
    }

    // What is checked once an entry is over (the window left, its entry's gate let go).
    struct Left {
        std::map<QString, QString> sums;
        std::map<QString, long long> marks;
    };
    void checkLeft(const QString &round, const WayOut &c, const Left &before)
    {
        if (const QStringList held = rowsHeldBy(ownSessions()); !held.isEmpty())
            fault(round, QStringLiteral("rows held by this workstation: ") + held.join(QStringLiteral(", ")));
        if (c.loss == Loss::ServerAway)
            return;
        if (const QStringList left = risen(before.marks, editMarks()); !left.isEmpty())
            fault(round, QStringLiteral("marked in Edit: ") + left.join(QStringLiteral(", ")));
        if (const QStringList tables = changed(before.sums, tableSums()); !tables.isEmpty())
            fault(round, QStringLiteral("not as before the %1: ").arg(QLatin1String(c.edit ? "Edit" : "Add"))
                             + tables.join(QStringLiteral(", ")));
    }

    // One case in the window: the Add or Edit, the way out, and the entry ended by
    // Cancel where the way left it going. False when the window is gone; its
    // checks are then left to `after`, for once the opening is over.
    bool wayOutCase(QWidget *window, const WayOut &c, std::function<void()> &after)
    {
        const QString round = caseName(c);
        QAbstractButton *add = shownButton(window, "&Add");
        QAbstractButton *edit = shownButton(window, "&Edit");
        QAbstractButton *cancel = shownButton(window, "&Cancel");
        QAbstractButton *start = c.edit ? edit : add;
        if (!start || !cancel || !start->isEnabled() || cancel->isEnabled())
            return true;
        const Left before{tableSums(), editMarks()};
        const QStringList shownBefore = shownState(window);
        if (c.edit) {
            const Said editing = press(window, edit);
            checkQuiet(round, QStringLiteral("Edit"), editing);
            if (!window->isVisible() || !cancel->isEnabled()) {
                fault(round, QStringLiteral("Edit did not open the record (%1)").arg(quoted(editing.words)));
                return window->isVisible();
            }
        } else if (!startAdd(window, add, round)) {
            return window->isVisible();
        }
        const QPointer<QWidget> guard(window);
        // A window that may be closed in this entry (its Exit leaves an Add) is
        // closed with the program: not a way out to try here.
        const auto *form = qobject_cast<Form *>(window);
        if (c.way == Way::ExitSystem && !(form && form->entryUnderWay())) {
            cancelled(window, cancel, round, QStringLiteral("Cancel"));
            return true;
        }
        if (c.loss == Loss::ServerAway)
            door->shut();
        if (c.loss != Loss::None)
            cutSessions();
        const auto up = windowsUp();
        const Said said = pressWay(window, c.way);
        closeShownSince(up);
        if (!main->isVisible())
            fault(round, QStringLiteral("the program ended in the middle of the entry"));
        const bool gone = !guard || !guard->isVisible();
        checkPress(round, said, {Words::Leaving, Words::Cancelling});
        if (said.exitQuestions > 1)
            fault(round, QStringLiteral("asked \"Do You want to exit ?\" %1 times").arg(said.exitQuestions));
        if (!gone && cancel->isEnabled()) {
            // Still in its entry: the close box says why (the other ways say
            // nothing, or what a box's own check on the way to Exit says).
            const bool refuses = c.way == Way::CloseBox || c.way == Way::ExitSystem
                                 || (c.way == Way::CtrlF4 && hasCloseBox(window));
            if (refuses && said.words != QStringList{Form::saveOrCancelFirst()})
                fault(round, QStringLiteral("the window stayed in its entry after %1")
                                 .arg(said.words.isEmpty() ? QStringLiteral("no word") : quoted(said.words)));
            if (c.loss == Loss::ServerAway) {
                // Cancel, the server still away: the entry ends all the same.
                const Said cancelling = press(window, cancel);
                checkPress(round + QStringLiteral(", Cancel"), cancelling, {Words::Cancelling});
                if (cancel->isEnabled())
                    fault(round, QStringLiteral("Cancel did not end the entry while the server was away"));
            }
        }
        if (c.loss == Loss::ServerAway)
            door->open();
        heal();
        if (guard && guard->isVisible() && cancel->isEnabled())
            cancelled(window, cancel, round, QStringLiteral("Cancel after it"));
        // A Cancel while the server was away shows no record: the window is left,
        // and the next opening shows one again for the next case.
        if (c.loss == Loss::ServerAway && guard && guard->isVisible() && shownState(window) != shownBefore) {
            checkQuiet(round, QStringLiteral("leaving, the server back"), leave(window));
            if (guard && guard->isVisible())
                shut(window);
        }
        if (!guard || !guard->isVisible()) {
            after = [this, round, c, before] { checkLeft(round, c, before); };
            return false;
        }
        checkLeft(round, c, before);
        return true;
    }

    // The window left by its Exit key where it has one (Esc may leave without what
    // Exit does), else as its plan leaves it.
    Said pressItsExit(QWidget *window)
    {
        const QPointer<QWidget> guard(window);
        const auto open = [&guard] { return guard && guard->isVisible(); };
        QAbstractButton *exit = exitButtonOf(window);
        if (exit && exit->isEnabled() && windowPlanOf(nameOf(window)).exitButton.isEmpty()
            && !QKeySequence::mnemonic(exit->text()).isEmpty()) {
            const Said said = pressWay(window, Way::Exit);
            waitUntil([&open] { return !open(); }, 300);
            return said;
        }
        Said said = leave(window);
        // A list's first Esc may end a search in it; the second leaves it.
        if (open() && said.words.isEmpty() && nameOf(window).contains(QLatin1String("Help"))) {
            const Said second = leave(window);
            said.words << second.words;
            said.exitQuestions += second.exitQuestions;
        }
        return said;
    }

    // Exit while the server is away, from a record shown: the window is left. Only
    // an Exit that keeps what the window holds (Letter Format's texts) is not done
    // then, and says so; Exit again, the server back, keeps them and leaves.
    void exitWhileAway(QWidget *window)
    {
        static const QStringList keepAtExit{QStringLiteral("Util")};
        const QString round = QStringLiteral("exit, the server away");
        const QPointer<QWidget> guard(window);
        const auto open = [&guard] { return guard && guard->isVisible(); };
        door->shut();
        cutSessions();
        const Said said = pressItsExit(window);
        door->open();
        heal();
        const QStringList lost = checkPress(round, said, {Words::Leaving});
        if (!open())
            return;
        if (!keepAtExit.contains(nameOf(window)) || lost.size() != 1)
            fault(round, QStringLiteral("stayed open after %1")
                             .arg(said.words.isEmpty() ? QStringLiteral("no word") : quoted(said.words)));
        checkQuiet(round, QStringLiteral("Exit again, the server back"), leave(window));
        if (open()) {
            fault(round, QStringLiteral("Exit again, the server back, left the window open"));
            shut(window);
        }
    }

    // The entry's window opened as often as it takes to work every case (a case
    // that leaves the window ends an opening), then Exit while the server is away,
    // then once more with the server there: Edit and Cancel of the record shown
    // take back a mark the server's absence left, and the opening clears away a
    // row it left reserved.
    void waysOut(const MenuEntry &entry)
    {
        const std::vector<WayOut> cases = waysOutCases();
        size_t next = 0;
        bool exited = false;
        std::optional<std::pair<std::map<QString, long long>, std::map<QString, long long>>> start;
        for (size_t openings = 0; !exited && openings <= cases.size(); ++openings) {
            std::function<void()> after;
            const Opening o = open(entry, false, [&](QWidget *w) {
                if (!start)
                    start.emplace(editMarks(), storedRows());
                for (; next < cases.size(); ++next)
                    if (!wayOutCase(w, cases[next], after)) {
                        ++next;
                        return;
                    }
                exited = true;
                exitWhileAway(w);
            });
            if (after)
                after();
            if (o.windows == 0)
                return;
        }
        if (!start)
            return;
        const QString round = QStringLiteral("the opening after the server was away");
        open(entry, false, [&](QWidget *w) {
            QAbstractButton *edit = shownButton(w, "&Edit");
            QAbstractButton *cancel = shownButton(w, "&Cancel");
            if (edit && cancel && edit->isEnabled() && !cancel->isEnabled()) {
                checkQuiet(round, QStringLiteral("Edit"), press(w, edit));
                if (cancel->isEnabled())
                    cancelled(w, cancel, round, QStringLiteral("Cancel"));
                else
                    fault(round, QStringLiteral("Edit did not open the record"));
            }
            const QPointer<QWidget> guard(w);
            checkQuiet(round, QStringLiteral("Exit"), leave(w));
            // A list's first Esc may end a search in it; the second leaves it.
            if (guard && guard->isVisible())
                leave(w);
            if (guard && guard->isVisible())
                shut(w);
        });
        if (const QStringList left = risen(start->first, editMarks()); !left.isEmpty())
            fault(round, QStringLiteral("marked in Edit: ") + left.join(QStringLiteral(", ")));
        // Each row first taken counts its takes in a row of its own, and each
        // connection marks its units in a row of its own.
        QStringList rows = risen(start->second, storedRows());
        rows.removeIf([](const QString &r) {
            return r.contains(QLatin1String("holdtake"), Qt::CaseInsensitive)
                   || r.contains(QLatin1String("unitmark"), Qt::CaseInsensitive);
        });
        if (!rows.isEmpty())
            fault(round, QStringLiteral("rows left: ") + rows.join(QStringLiteral(", ")));
        if (const QStringList held = rowsHeldBy(ownSessions()); !held.isEmpty())
            fault(round, QStringLiteral("rows held by this workstation: ") + held.join(QStringLiteral(", ")));
    }

    // ---- Exit in an Add while the server is away ----------------------------------------------
    //
    // A window whose Exit may be pressed in an Add (the company master's) leaves by
    // it whatever the connection does: the Add keeps nothing until Save. The first
    // box filled as the operator fills it, the server away, then Exit by its key
    // and, in an opening of its own, by a click from that box: the window is left,
    // having said at most one message, in the words of leaving; once the server is
    // back nothing stays held by this workstation.
    void exitAddAwayRows(const MenuEntry &entry)
    {
        for (const Way way : {Way::Exit, Way::ExitClick}) {
            const QString round = QStringLiteral("add, the first box filled, %1, the server away")
                                      .arg(QLatin1String(way == Way::Exit ? "Exit by its key" : "a click on Exit"));
            bool exitsAnAdd = false;
            const Opening o = open(entry, false, [&](QWidget *w) {
                QAbstractButton *add = shownButton(w, "&Add");
                QAbstractButton *cancel = shownButton(w, "&Cancel");
                const QPointer<QWidget> guard(w);
                const auto leaveIt = [&] {
                    const auto up = windowsUp();
                    pressItsExit(w);
                    if (guard && guard->isVisible())
                        shut(w);
                    closeShownSince(up);
                };
                if (!add || !cancel || !add->isEnabled() || cancel->isEnabled() || !startAdd(w, add, round)) {
                    leaveIt();
                    return;
                }
                QAbstractButton *exit = exitButtonOf(w);
                exitsAnAdd = exit && exit->isEnabled();
                if (!exitsAnAdd) {
                    if (cancelled(w, cancel, round, QStringLiteral("Cancel")))
                        leaveIt();
                    return;
                }
                if (ControlBase *at = focusedControl(w); at && isBox(at)) {
                    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Z9"));
                    settle();
                }
                door->shut();
                cutSessions();
                const auto up = windowsUp();
                const Said said = pressWay(w, way);
                waitUntil([&guard] { return !guard || !guard->isVisible(); }, 300);
                closeShownSince(up);
                door->open();
                heal();
                checkPress(round, said, {Words::Leaving});
                if (guard && guard->isVisible()) {
                    fault(round, QStringLiteral("the window stayed open after %1")
                                     .arg(said.words.isEmpty() ? QStringLiteral("no word") : quoted(said.words)));
                    endEntry(w, round);
                    leaveIt();
                }
            });
            if (o.windows == 0 || !exitsAnAdd)
                return;
            if (const QStringList held = rowsHeldBy(ownSessions()); !held.isEmpty())
                fault(round, QStringLiteral("rows held by this workstation: ") + held.join(QStringLiteral(", ")));
        }
    }

    // ---- A Save, an Edit and a Delete met by a fault of the network --------------------------
    //
    // Through a stretch of network of the test's own (the relay), with the short
    // bounds by which a workstation notices a silent network, the entry a window
    // begins (Edit of the record shown; in the reconciliation, the bank taken up
    // and its first entry marked) is saved plainly first, then once for each fault
    // met just before its Save: the sessions cut (a server restart), the network
    // dropped, the network silent, and the commit's answer lost with the network
    // flowing (found gone in at once). Beyond what the plain Save says (its
    // question), each Save says one message at most, in a save's words; where the
    // entry goes on, the next Save, the network back, saves it without a word of
    // the connection; and the focus ends where the plain Save put it. Then Edit of
    // the record shown, its take's commit answer lost and found gone in at once:
    // the edit goes on without a word. Last, Delete of the record shown, its
    // commit's answer lost and found gone in at once: one message at most, in a
    // delete's words. In the year of a few documents, where every record window
    // has a record.

    enum class Fault { None, Cut, Drop, Silence, AnswerLost };
    // A fault, and whether the operator's Enter in the box with the focus was
    // typed ahead of the Save (what it queued arriving after the Save).
    struct SaveRow {
        Fault fault = Fault::None;
        bool typedAhead = false;
    };

    static QString faultName(Fault f)
    {
        switch (f) {
        case Fault::None:
            break;
        case Fault::Cut:
            return QStringLiteral("the sessions cut");
        case Fault::Drop:
            return QStringLiteral("the network dropped");
        case Fault::Silence:
            return QStringLiteral("the network silent");
        case Fault::AnswerLost:
            return QStringLiteral("its commit's answer lost, found at once");
        }
        return QStringLiteral("no fault");
    }

    static QString rowName(const SaveRow &r)
    {
        return QStringLiteral("save of an entry, ") + faultName(r.fault)
               + (r.typedAhead ? QStringLiteral(", Enter in the box typed before it") : QString());
    }

    static std::vector<SaveRow> saveRows()
    {
        return {{Fault::Cut}, {Fault::Drop}, {Fault::Silence}, {Fault::Silence, true}, {Fault::AnswerLost}};
    }

    // Whether the window is in the middle of an entry (an Add or Edit, a bank taken up).
    static bool entryGoing(QWidget *window)
    {
        const auto *form = qobject_cast<Form *>(window);
        return window->isVisible() && form && form->entryUnderWay();
    }

    // The reconciliation's entry: the first bank of the list taken up (F5) and its
    // first entry's bank date marked by Enter. False where it lists none.
    bool takeUpBank(QWidget *window, const QString &round, bool quiet = true)
    {
        auto *banks = window->findChild<LineGrid *>(QStringLiteral("DataGrid1"));
        auto *entries = window->findChild<LineGrid *>(QStringLiteral("TDBGrid1"));
        const auto list = [this](QWidget *w) { leaveList(w); };
        if (!banks || !entries || banks->shownRowCount() == 0 || !focusOn(banks))
            return false;
        const size_t mark = messages->shown().size();
        pressWith(banks, Qt::Key_F5, Qt::NoModifier, list);
        if (quiet)
            checkQuiet(round, QStringLiteral("taking the bank up"), saidSince(mark));
        if (!waitUntil([entries] { return entries->hasFocus(); }, 1000) || entries->shownRowCount() == 0) {
            endGoing(window, round);
            return false;
        }
        pressWith(entries, Qt::Key_Return, Qt::NoModifier, list);
        // The entries the rows clear are the year's no more: it is put back after the entry.
        deleted = true;
        return entryGoing(window);
    }

    // Begins the window's entry: its plan, or Edit of the record shown. False
    // where there is none to begin. Quiet: said without a word (else the caller
    // judges what was said).
    bool beginEntry(QWidget *window, const QString &round, bool quiet = true)
    {
        if (entryGoing(window))
            return false;
        const QString name = nameOf(window);
        if (name == QLatin1String("FrmBankUnclear") || name == QLatin1String("FrmBankClear"))
            return takeUpBank(window, round, quiet);
        QAbstractButton *edit = shownButton(window, "&Edit");
        if (!edit || !edit->isEnabled())
            return false;
        const Said said = press(window, edit);
        if (quiet)
            checkQuiet(round, QStringLiteral("Edit"), said);
        return entryGoing(window);
    }

    // Ends an entry still going by a click on Cancel, quietly.
    void endGoing(QWidget *window, const QString &round)
    {
        QAbstractButton *cancel = shownButton(window, "&Cancel");
        if (!entryGoing(window) || !cancel || !cancel->isEnabled())
            return;
        clickCancel(cancel, round);
        if (entryGoing(window))
            fault(round, QStringLiteral("Cancel did not end it"));
    }

    QString focusIn(QWidget *window) const
    {
        ControlBase *at = focusedControl(window);
        return at ? nameOf(at->asWidget()) : QStringLiteral("<none>");
    }

    // What a press said beyond what the plain press says (its questions).
    static Said beyond(Said said, const QStringList &plain)
    {
        for (const QString &p : plain)
            said.words.removeOne(p);
        return said;
    }

    // The network as the fault leaves it, made whole again: new connections flow,
    // and the workstation's sessions on pairs the fault silenced are ended, so that
    // each is made again at its next step.
    static void networkBack(TcpRelay &network)
    {
        network.disarm();
        network.pass();
        network.drop();
        heal();
    }

    struct Saved {
        Said said;
        QString focus;
        bool over = false;
    };

    // The entry begun, the fault, Save; where the entry goes on, the network back
    // and Save again. Nothing when there was no entry to begin.
    std::optional<Saved> saveMetBy(QWidget *window, const SaveRow &r, TcpRelay &network, const QStringList &plain)
    {
        const Fault f = r.fault;
        const QString round = rowName(r);
        if (!beginEntry(window, round))
            return std::nullopt;
        // The reconciliation's Save is on the page of the bank taken up.
        QAbstractButton *save = shownButton(window, "&Save");
        if (!save || !save->isEnabled()) {
            fault(round, QStringLiteral("Save cannot be pressed"));
            endGoing(window, round);
            return std::nullopt;
        }
        // The operator's Enter in the box the entry put the focus in, and Save typed
        // ahead of what the Enter queued (the Tab it sends on), as keys typed while
        // the window is busy arrive.
        if (ControlBase *at = focusedControl(window); r.typedAhead && at && isBox(at)) {
            QTimer watch;
            watchModals(watch, [this](QWidget *w) { leaveList(w); });
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            watch.stop();
        }
        switch (f) {
        case Fault::None:
            break;
        case Fault::Cut:
            cutSessions();
            break;
        case Fault::Drop:
            network.drop();
            break;
        case Fault::Silence:
            network.silence();
            break;
        case Fault::AnswerLost:
            network.armCommit(TcpRelay::CommitFault::AnswerLost);
            break;
        }
        Saved s;
        ++networkRows;
        std::optional<StillClock> still;
        if (f == Fault::Silence)
            still.emplace();
        s.said = press(window, save);
        // On a silent network the Save waits out the watch's bounds: meanwhile the
        // window turns and says that it waits.
        if (still && still->longest() > 1000)
            fault(round, QStringLiteral("the window stood still for %1 ms as the Save waited").arg(still->longest()));
        if (still && !still->waitTold())
            fault(round, QStringLiteral("nothing said that the Save waited for the database server"));
        still.reset();
        const bool struck = f != Fault::AnswerLost || network.awaitCommitFault(0);
        networkBack(network);
        if (!window->isVisible()) {
            fault(round, QStringLiteral("the window went at Save"));
            return std::nullopt;
        }
        if (f == Fault::None) {
            checkQuiet(round, QStringLiteral("Save"), s.said);
        } else {
            checkPress(round, beyond(s.said, plain), {Words::Saving});
            if (!struck)
                fault(round, QStringLiteral("Save sent no commit (said %1)").arg(quoted(s.said.words)));
        }
        if (entryGoing(window)) {
            const Said again = press(window, save);
            checkQuiet(round, QStringLiteral("the next Save"), again);
        }
        s.over = !entryGoing(window);
        s.focus = focusIn(window);
        if (!s.over) {
            fault(round, QStringLiteral("the next Save did not save it"));
            endGoing(window, round);
        }
        return s;
    }

    // Delete of the record shown, its commit's answer lost and found gone in at
    // once: one message at most, in a delete's words.
    void deleteFoundAtOnce(QWidget *window, TcpRelay &network)
    {
        const QString round = QStringLiteral("delete, ") + faultName(Fault::AnswerLost);
        QAbstractButton *remove = shownButton(window, "&Delete");
        if (!remove || !remove->isEnabled() || entryGoing(window))
            return;
        const auto rows = storedRows();
        network.armCommit(TcpRelay::CommitFault::AnswerLost);
        const Said said = press(window, remove);
        // A delete the window refuses (a record others use) sends no commit.
        const bool struck = network.awaitCommitFault(0);
        networkBack(network);
        deleted = deleted || storedRows() != rows;
        if (struck) {
            ++networkRows;
            checkPress(round, said, {Words::Deleting});
        }
    }

    // The entry begun and saved, the save's commit answered with nothing as the
    // network goes silent ("not known yet"), then Cancel while it is still
    // silent: one message, a Cancel's, that the save may have gone in and is
    // found out once the server is back, never that nothing of the entry was
    // saved; the entry ends. The network back, the entry begun again: it begins
    // (nothing refused for the save the Cancel ended), and the operator is told
    // once that the save was found saved, in words naming the window.
    void cancelNotKnown(QWidget *window, TcpRelay &network)
    {
        const QString round = QStringLiteral("Cancel once a save's outcome is not known yet");
        if (!beginEntry(window, round))
            return;
        QAbstractButton *save = shownButton(window, "&Save");
        QAbstractButton *cancel = shownButton(window, "&Cancel");
        if (!save || !save->isEnabled() || !cancel) {
            endGoing(window, round);
            return;
        }
        const QString title = window->windowTitle().trimmed();
        network.armCommit(TcpRelay::CommitFault::AnswerLost, TcpRelay::After::Silent);
        ++networkRows;
        const Said saved = press(window, save);
        if (!network.awaitCommitFault(0)) {
            fault(round, QStringLiteral("Save sent no commit (said %1)").arg(quoted(saved.words)));
            networkBack(network);
            endGoing(window, round);
            return;
        }
        const QStringList unknown = checkPress(round, saved, {Words::Saving});
        if (unknown.size() != 1 || !unknown.front().contains(QLatin1String("not known yet")))
            fault(round, QStringLiteral("Save said %1, not that it is not known yet").arg(quoted(saved.words)));
        if (!entryGoing(window) || !cancel->isEnabled()) {
            fault(round, QStringLiteral("the entry ended at a save not known"));
            networkBack(network);
            return;
        }
        const Said cancelled = press(window, cancel);
        // The network back, the workstation's next step finds the save out and
        // tells it (here the first is the sweep's own look at each connection).
        const size_t mark = messages->shown().size();
        networkBack(network);
        const QStringList told = checkPress(round, cancelled, {Words::Cancelling});
        if (told.size() != 1 || !told.front().contains(QLatin1String("may have gone in"))
            || told.front().contains(QLatin1String("nothing of it was saved")))
            fault(round, QStringLiteral("Cancel said %1").arg(quoted(cancelled.words)));
        if (entryGoing(window)) {
            fault(round, QStringLiteral("Cancel did not end the entry"));
            endGoing(window, round);
            return;
        }
        // A window the Cancel left showing nothing (the server was away) is
        // moved to a record first, as the operator moves it, or else its next
        // entry is an Add.
        QAbstractButton *edit = shownButton(window, "&Edit");
        if (edit && !edit->isEnabled())
            for (const char *move : {"&Last", "&First"})
                if (QAbstractButton *b = shownButton(window, move); b && b->isEnabled() && !edit->isEnabled())
                    press(window, b);
        bool begun = beginEntry(window, round, false);
        // Nothing to move to or edit: the next entry is an Add.
        if (QAbstractButton *add = shownButton(window, "&Add"); !begun && add && add->isEnabled()) {
            press(window, add);
            begun = entryGoing(window);
        }
        const Said next = saidSince(mark);
        if (!begun)
            fault(round, QStringLiteral("the entry was not begun again (said %1)").arg(quoted(next.words)));
        // Named as the window it was saved from: by its title, and never as
        // another window (a window without a title bar by its heading).
        if (next.words.size() != 1 || !next.words.front().contains(QLatin1String("have been found saved"))
            || (!title.isEmpty() && !next.words.front().contains(title))
            || next.words.front().contains(QLatin1String("in another window")))
            fault(round, QStringLiteral("the entry begun again said %1, not once that the save in %2 was found saved")
                             .arg(quoted(next.words), title));
        endGoing(window, round);
    }

    // In a year "Update Database" has not brought up to date (no mark table in the
    // year's database nor in the master's): the entry begun and saved, its
    // commit's answer lost as the network goes silent, is told as never to be
    // found out; the network back, Save again asks, and its Yes saves the entry
    // once, without another word (the record's own save is no change by another
    // workstation). Then Delete, its commit's answer lost the same way, and
    // Delete again with the network back: it deletes what is still there or says
    // the first press may have deleted it, never that another workstation did,
    // nor a failure shown as it came.
    void unmarkedRows(QWidget *window, TcpRelay &network, const QStringList &plain)
    {
        TestDatabases &dbs = TestDatabases::instance();
        const QStringList databases{dbs.yearName(), dbs.masterName()};
        for (const QString &db : databases)
            dbs.server().execute(QStringLiteral("RENAME TABLE %1.UnitMark TO %1.UnitMarkAside").arg(SqlText::identifier(db)));
        const auto putBack = qScopeGuard([&] {
            for (const QString &db : databases)
                dbs.server().execute(
                    QStringLiteral("RENAME TABLE %1.UnitMarkAside TO %1.UnitMark").arg(SqlText::identifier(db)));
            cutSessions();
            heal();
        });
        // The workstation's sessions made on the databases as they now are, as
        // a workstation that opens a year not brought up to date makes them.
        cutSessions();
        heal();
        const auto notShownAsCame = [this](const QString &round, const Said &said) {
            for (const QString &p : said.words)
                if (isUnexpectedFailure(p) || p.contains(QLatin1String("Some serious problem"))
                    || p.contains(QLatin1String("freed while your connection")))
                    fault(round, QStringLiteral("said \"%1\"").arg(p));
        };
        QString round = QStringLiteral("save in a year without marks, Yes to saving again");
        if (beginEntry(window, round)) {
            QAbstractButton *save = shownButton(window, "&Save");
            if (save && save->isEnabled()) {
                network.armCommit(TcpRelay::CommitFault::AnswerLost, TcpRelay::After::Silent);
                ++networkRows;
                const Said first = press(window, save);
                const bool struck = network.awaitCommitFault(0);
                networkBack(network);
                if (!struck)
                    fault(round, QStringLiteral("Save sent no commit (said %1)").arg(quoted(first.words)));
                // Told as never to be found out (beside the questions a plain
                // save asks).
                const QStringList told = checkPress(round, beyond(first, plain), {Words::Saving});
                if (struck && (told.size() != 1 || !told.front().contains(QLatin1String("cannot be found out"))))
                    fault(round, QStringLiteral("Save said %1").arg(quoted(first.words)));
                if (entryGoing(window)) {
                    const Said again = press(window, save);
                    const auto asks = [](const QString &p) { return p.contains(QLatin1String("Save them again now?")); };
                    Said beyondQuestion = beyond(again, plain);
                    beyondQuestion.words.removeIf(asks);
                    if (std::none_of(again.words.cbegin(), again.words.cend(), asks))
                        fault(round, QStringLiteral("Save again did not ask (said %1)").arg(quoted(again.words)));
                    notShownAsCame(round, again);
                    // Saved once, quietly; or, where the save stores a key its
                    // entry reserved, found stored already by that key.
                    const bool storedAlready = beyondQuestion.words.size() == 1
                                               && beyondQuestion.words.front() == storedAlreadyWords();
                    if (!storedAlready) {
                        checkQuiet(round, QStringLiteral("Save again, Yes"), beyondQuestion);
                        if (entryGoing(window))
                            fault(round, QStringLiteral("the Yes did not save it (said %1)").arg(quoted(again.words)));
                    }
                }
            }
            endGoing(window, round);
        }
        // A new record the sweep knows how to complete: the Yes finds the
        // record the save before added stored, says so once beside the
        // question, and the window goes on as after the save.
        round = QStringLiteral("Add in a year without marks, Yes to saving again");
        const auto fills = completions().find(nameOf(window));
        QAbstractButton *add = shownButton(window, "&Add");
        if (fills != completions().end() && add && add->isEnabled() && !entryGoing(window) && startAdd(window, add, round)) {
            QAbstractButton *save = shownButton(window, "&Save");
            if (!complete(window, fills->second) || !save || !save->isEnabled()) {
                fault(round, QStringLiteral("the sweep could not complete it"));
            } else {
                network.armCommit(TcpRelay::CommitFault::AnswerLost, TcpRelay::After::Silent);
                ++networkRows;
                const Said first = press(window, save);
                const bool struck = network.awaitCommitFault(0);
                networkBack(network);
                const QStringList told = checkPress(round, beyond(first, plain), {Words::Saving});
                if (!struck || told.size() != 1 || !told.front().contains(QLatin1String("cannot be found out")))
                    fault(round, QStringLiteral("Save said %1").arg(quoted(first.words)));
                if (struck && entryGoing(window)) {
                    const Said again = press(window, save);
                    Said beyondQuestion = beyond(again, plain);
                    const qsizetype asked = beyondQuestion.words.removeIf(
                        [](const QString &p) { return p.contains(QLatin1String("Save them again now?")); });
                    if (asked != 1 || beyondQuestion.words != QStringList{PendingSave::foundStoredWords()})
                        fault(round, QStringLiteral("Save again, Yes, said %1").arg(quoted(again.words)));
                    if (entryGoing(window))
                        fault(round, QStringLiteral("the window was not left as after a save"));
                }
            }
            endGoing(window, round);
        }
        round = QStringLiteral("delete in a year without marks, pressed again");
        QAbstractButton *remove = shownButton(window, "&Delete");
        if (!remove || !remove->isEnabled() || entryGoing(window))
            return;
        network.armCommit(TcpRelay::CommitFault::AnswerLost, TcpRelay::After::Silent);
        const Said first = press(window, remove);
        const bool struck = network.awaitCommitFault(0);
        networkBack(network);
        deleted = true;
        if (!struck)
            return;
        ++networkRows;
        checkPress(round, first, {Words::Deleting});
        if (!remove->isEnabled())
            return;
        const Said again = press(window, remove);
        notShownAsCame(round, again);
        checkPress(round, again, {Words::Deleting});
        for (const QString &p : again.words)
            for (const char *other : {"another workstation", "Other User", "Cannot Display Record"})
                if (p.contains(QLatin1String(other), Qt::CaseInsensitive)
                    && !p.contains(QLatin1String("may well have deleted it")))
                    fault(round, QStringLiteral("Delete again said \"%1\"").arg(p));
    }

    // Edit of the record shown, the commit of its take's unit answered with nothing
    // and found gone in at once: the edit goes on, and nothing is said of it.
    void editFoundAtOnce(QWidget *window, TcpRelay &network)
    {
        const QString round = QStringLiteral("edit, ") + faultName(Fault::AnswerLost);
        QAbstractButton *edit = shownButton(window, "&Edit");
        if (!edit || !edit->isEnabled() || entryGoing(window))
            return;
        network.armCommit(TcpRelay::CommitFault::AnswerLost);
        const Said said = press(window, edit);
        // A take by autocommit statements alone sends no commit.
        const bool struck = network.awaitCommitFault(0);
        networkBack(network);
        if (struck) {
            ++networkRows;
            checkQuiet(round, QStringLiteral("Edit"), said);
            if (!entryGoing(window))
                fault(round, QStringLiteral("the edit did not go on"));
        }
        endGoing(window, round);
    }

    // The network back without a step of the sweep's own on any connection:
    // what the workstation meets next is what the operator does.
    static void networkBackUnasked(TcpRelay &network)
    {
        network.disarm();
        network.pass();
        network.drop();
    }

    static const MenuEntry *entryNamed(const char *name)
    {
        for (const MenuEntry &e : MenuEntries::all())
            if (e.kind == MenuEntry::Kind::Entry && qstrcmp(e.name, name) == 0)
                return &e;
        return nullptr;
    }

    // What the workstation did not know yet when the operator went on: a save
    // let go by a Cancel, or a delete, each once its commit's answer was lost
    // as the network went silent ("not known yet").
    enum class LetGo { CancelledSave, DeleteLeft };

    // The network back, and nothing asked of the connections but what the
    // operator does: the window left by its Esc (or Exit), another window's
    // entry made and saved (Bank Receipt Entry: Edit, Save), and the year
    // opened again (its connection made anew, as the year's opening makes it,
    // and its first statements). In all that, what became of the save or the
    // delete is told once, in its found words naming its window, and nothing
    // else of the connection is said: the other window is never refused.
    // What the part in the window hands the part after it:
    struct LetGoLeft {
        LetGo kind;
        QString round;
        QString name;  // the window's, as the operator knows it
        size_t mark = 0;  // the messages before the network came back
    };

    // The part in the window: the save and its Cancel, or the delete; the
    // network back, and the window left. Nothing where the window had no
    // entry to save or record to delete.
    std::optional<LetGoLeft> letGoAndLeave(QWidget *window, TcpRelay &network, LetGo kind)
    {
        const QString round = (kind == LetGo::CancelledSave ? QStringLiteral("Cancel once a save's outcome is not known yet")
                                                            : QStringLiteral("delete whose outcome is not known yet"))
                              + QStringLiteral(", then the window left, another window and the year opened again");
        const QString name = PressWords::windowName(window);
        if (kind == LetGo::CancelledSave) {
            if (!beginEntry(window, round))
                return std::nullopt;
            QAbstractButton *save = shownButton(window, "&Save");
            QAbstractButton *cancel = shownButton(window, "&Cancel");
            if (!save || !save->isEnabled() || !cancel) {
                endGoing(window, round);
                return std::nullopt;
            }
            network.armCommit(TcpRelay::CommitFault::AnswerLost, TcpRelay::After::Silent);
            ++networkRows;
            const Said saved = press(window, save);
            if (!network.awaitCommitFault(0) || !entryGoing(window) || !cancel->isEnabled()) {
                fault(round, QStringLiteral("Save sent no commit or ended the entry (said %1)").arg(quoted(saved.words)));
                networkBack(network);
                endGoing(window, round);
                return std::nullopt;
            }
            // Beside the questions a plain save asks (a reconciliation's).
            const QStringList unknown = checkPress(round, beyond(saved, plainWords), {Words::Saving});
            if (unknown.size() != 1 || !unknown.front().contains(QLatin1String("not known yet")))
                fault(round, QStringLiteral("Save said %1, not that it is not known yet").arg(quoted(saved.words)));
            const Said cancelled = press(window, cancel);
            const QStringList told = checkPress(round, cancelled, {Words::Cancelling});
            if (told.size() != 1 || !told.front().contains(QLatin1String("may have gone in")))
                fault(round, QStringLiteral("Cancel said %1").arg(quoted(cancelled.words)));
        } else {
            QAbstractButton *remove = shownButton(window, "&Delete");
            if (!remove || !remove->isEnabled() || entryGoing(window))
                return std::nullopt;
            const auto rows = storedRows();
            network.armCommit(TcpRelay::CommitFault::AnswerLost, TcpRelay::After::Silent);
            const Said said = press(window, remove);
            // A delete the window refuses (a record others use) sends no commit.
            if (!network.awaitCommitFault(0)) {
                networkBack(network);
                deleted = deleted || storedRows() != rows;
                return std::nullopt;
            }
            ++networkRows;
            deleted = true;
            const QStringList unknown = checkPress(round, said, {Words::Deleting});
            if (unknown.size() != 1 || !unknown.front().contains(QLatin1String("not known yet")))
                fault(round, QStringLiteral("Delete said %1, not that it is not known yet").arg(quoted(said.words)));
        }
        const size_t mark = messages->shown().size();
        networkBackUnasked(network);
        const QPointer<QWidget> guard(window);
        leave(window);
        if (guard && guard->isVisible()) {
            fault(round, QStringLiteral("the window was not left"));
            shut(window);
        }
        return LetGoLeft{kind, round, name, mark};
    }

    // The part after the window is gone (its opening over, as the operator
    // is back at the main window): another window, the year opened again.
    void elsewhereAfterLetGo(const LetGoLeft &left, TcpRelay &network)
    {
        const QString &round = left.round;
        if (const MenuEntry *other = entryNamed("mnuBKRecEntry")) {
            open(*other, false, [&](QWidget *w) {
                const QPointer<QWidget> otherGuard(w);
                if (!beginEntry(w, round, false)) {
                    fault(round, QStringLiteral("the other window's Edit did not begin"));
                } else if (QAbstractButton *save = shownButton(w, "&Save")) {
                    press(w, save);
                    if (entryGoing(w))
                        fault(round, QStringLiteral("the other window's entry was not saved"));
                    endGoing(w, round);
                }
                if (otherGuard && otherGuard->isVisible())
                    leave(w);
                if (otherGuard && otherGuard->isVisible())
                    shut(w);
            });
        }
        {
            Connection again;
            again.open(network.connectionString(TestDatabases::instance().yearName()));
            MainConn.swap(again);
        }
        heal();
        QStringList lost;
        for (const QString &p : saidSince(left.mark).words)
            if (wordsOf(p) != Words::NoLoss || isUnexpectedFailure(p))
                lost << p;
        const char *found = left.kind == LetGo::CancelledSave ? "have been found saved" : "has been found done";
        if (lost.size() != 1 || !lost.front().contains(QLatin1String(found))
            || (!left.name.isEmpty() && !lost.front().contains(left.name))
            || lost.front().contains(QLatin1String("another window")))
            fault(round, QStringLiteral("said %1, not once that it %2 in %3").arg(quoted(lost), QLatin1String(found), left.name));
    }

    // The rows of every window the entry opens, each in its own opening through the relay.
    void faultRows(const MenuEntry &entry)
    {
        const ShortNetworkBounds bounds;
        RelayedWorkstation through;
        TcpRelay &network = through.network();
        open(entry, false, [&](QWidget *w) {
            const QPointer<QWidget> guard(w);
            const std::optional<Saved> plain = saveMetBy(w, SaveRow{}, network, {});
            if (plain)
                plainWords = plain->said.words;
            if (plain && plain->over) {
                for (const SaveRow &r : saveRows()) {
                    if (!guard || !guard->isVisible())
                        break;
                    const std::optional<Saved> s = saveMetBy(w, r, network, plain->said.words);
                    if (s && s->over && s->focus != plain->focus)
                        fault(rowName(r), QStringLiteral("the focus ended in %1, where a plain save puts it in %2").arg(s->focus, plain->focus));
                }
            }
            if (guard && guard->isVisible())
                cancelNotKnown(w, network);
            if (guard && guard->isVisible())
                editFoundAtOnce(w, network);
            if (guard && guard->isVisible())
                deleteFoundAtOnce(w, network);
            if (guard && guard->isVisible())
                leave(w);
            if (guard && guard->isVisible())
                shut(w);
        });
        // A save let go and a delete not known, each followed by the window
        // left, in an opening of its own over the year as it was.
        for (const LetGo kind : {LetGo::CancelledSave, LetGo::DeleteLeft}) {
            if (std::exchange(deleted, false))
                yearAgain();
            // Nothing of the sweep's own asks the connections meanwhile.
            healAfterOpen = false;
            const auto healAgain = qScopeGuard([this] { healAfterOpen = true; });
            std::optional<LetGoLeft> left;
            open(entry, false, [&](QWidget *w) {
                const QPointer<QWidget> guard(w);
                if (!left)
                    left = letGoAndLeave(w, network, kind);
                if (guard && guard->isVisible())
                    leave(w);
                if (guard && guard->isVisible())
                    shut(w);
            });
            if (left)
                elsewhereAfterLetGo(*left, network);
        }
        // The year-without-marks rows in an opening of their own, over the year
        // as it was (the rows above may have deleted the window's record).
        if (deleted)
            yearAgain();
        open(entry, false, [&](QWidget *w) {
            const QPointer<QWidget> guard(w);
            unmarkedRows(w, network, plainWords);
            if (guard && guard->isVisible())
                leave(w);
            if (guard && guard->isVisible())
                shut(w);
        });
    }

    // ---- Every way out of a window outside an Add or Edit -------------------------------------
    //
    // A window closed from outside leaves as its own Exit leaves. Each window the
    // entry opens is first given what its leaving lets go of or keeps, as an
    // operator gives it (a party or bank taken in an opening window, a row put
    // into a grid master, a letter's header typed), and is then left, in an
    // opening of its own for each way: by its Exit, by the close box, by Ctrl+F4,
    // by the main window's Exit System (the program started again after), and by
    // Exit and the close box while the server cannot be reached. Each way says
    // what Exit says (its question of saving a grid's rows answered No), leaves the
    // window where Exit leaves it and keeps it open where Exit keeps it, shows the
    // window Exit shows, and, with the server there, changes the tables Exit
    // changes as it leaves; Ctrl+F4 does nothing in a window without a close box.
    // Once the window is left nothing stays held by this workstation, nor, with
    // the server there, marked in Edit (the server's absence leaves the marks to
    // the next take, which the rows after make).

    struct CloseRow {
        Way way = Way::Exit;
        bool away = false;
    };
    struct Closed {
        QStringList said;
        bool gone = false;
        bool closeBox = false;
        QStringList changed;
        QStringList shown;  // the windows the way showed
    };

    // The rows while the server is away first: what they leave marked, the
    // next take of the rows with the server there clears.
    static std::vector<CloseRow> closeRows()
    {
        return {{Way::Exit, true}, {Way::CloseBox, true}, {Way::Exit, false},
                {Way::CloseBox, false}, {Way::CtrlF4, false}, {Way::ExitSystem, false}};
    }

    static QString rowName(const CloseRow &r)
    {
        static const char *const ways[] = {"Esc", "Exit", "the close box", "Ctrl+F4", "Exit System", "a click on Exit"};
        return QStringLiteral("%1 outside an entry%2")
            .arg(QLatin1String(ways[int(r.way)]), QLatin1String(r.away ? ", the server away" : ""));
    }

    // What the operator gives the window before leaving it, by the window's name.
    void workBeforeLeaving(QWidget *window)
    {
        const QString name = nameOf(window);
        if (name == QLatin1String("OpeningBill") || name == QLatin1String("OpUnBnkEntry")) {
            // The empty year has no party or bank to take.
            if (withDocuments)
                complete(window, {{"TAC_Code", name == QLatin1String("OpeningBill") ? "C001" : "SBI"}});
        } else if (name == QLatin1String("FrmComMas")) {
            if (auto *grid = window->findChild<LineGrid *>(QStringLiteral("TDB1")); grid && focusOn(grid))
                pressWith(grid, Qt::Key_Insert, Qt::NoModifier, [this](QWidget *w) { leaveList(w); });
        } else if (name == QLatin1String("Util")) {
            if (auto *header = window->findChild<QWidget *>(QStringLiteral("RichTextBox1")); header && focusOn(header))
                QTest::keyClicks(header, QStringLiteral("Z9"));
        }
    }

    // One way out of the window, given what it lets go of or keeps.
    Closed closeWay(QWidget *window, const CloseRow &r)
    {
        Closed c;
        const QPointer<QWidget> guard(window);
        c.closeBox = hasCloseBox(window);
        workBeforeLeaving(window);
        // What the way itself changes, from what the work wrote as it went.
        const auto sums = r.away ? std::map<QString, QString>() : tableSums();
        if (r.away) {
            door->shut();
            cutSessions();
        }
        answers->dropChanges = true;
        const auto up = windowsUp();
        const Said said = r.way == Way::Exit ? pressItsExit(window) : pressWay(window, r.way);
        answers->dropChanges = false;
        // Ctrl+F4 in a window without a close box does nothing: nothing to wait for.
        if (r.way != Way::CtrlF4 || c.closeBox)
            waitUntil([&guard] { return !guard || !guard->isVisible(); }, 300);
        c.shown = closeShownSince(up);
        c.gone = !guard || !guard->isVisible();
        c.said = said.words;
        if (r.away) {
            door->open();
            heal();
        } else {
            c.changed = changed(sums, tableSums());
        }
        // A window the way left open is left by its Exit, for the next opening.
        if (!c.gone && main->isVisible()) {
            const auto stillUp = windowsUp();
            pressItsExit(window);
            if (guard && guard->isVisible())
                shut(window);
            closeShownSince(stillUp);
        }
        return c;
    }

    // Every way of the rows, each in an opening of its own, then each compared
    // with the window's Exit.
    void closeWays(const MenuEntry &entry)
    {
        const auto backup = WindowOpeners::setOpener(QStringLiteral("frmExit"), [] {});
        const std::vector<CloseRow> rows = closeRows();
        std::vector<std::map<QString, Closed>> closed(rows.size());
        const auto marksBefore = editMarks();
        for (size_t i = 0; i < rows.size(); ++i) {
            const CloseRow &r = rows[i];
            const Opening o = open(entry, false, [&](QWidget *w) {
                // Named first: a window that goes with its closing is gone after it.
                const QString name = nameOf(w);
                // Exit System ends the program: the windows after have nothing to close.
                if (main->isVisible())
                    closed[i][name] = closeWay(w, r);
            });
            if (!main->isVisible()) {
                showMainWindow();
                toFront();
            }
            if (o.windows == 0)
                break;
            if (const QStringList held = rowsHeldBy(ownSessions()); !held.isEmpty())
                fault(rowName(r), QStringLiteral("rows held by this workstation: ") + held.join(QStringLiteral(", ")));
            if (!r.away)
                if (const QStringList left = risen(marksBefore, editMarks()); !left.isEmpty())
                    fault(rowName(r), QStringLiteral("marked in Edit: ") + left.join(QStringLiteral(", ")));
        }
        WindowOpeners::setOpener(QStringLiteral("frmExit"), backup);
        const auto shown = [](const Closed &c) {
            return QStringLiteral("%1, said %2, changed %3, showed %4")
                .arg(QLatin1String(c.gone ? "left" : "stayed open"),
                     c.said.isEmpty() ? QStringLiteral("nothing") : quoted(c.said),
                     c.changed.isEmpty() ? QStringLiteral("nothing") : c.changed.join(QStringLiteral(", ")),
                     c.shown.isEmpty() ? QStringLiteral("nothing") : c.shown.join(QStringLiteral(", ")));
        };
        for (size_t i = 0; i < rows.size(); ++i) {
            const CloseRow &r = rows[i];
            if (r.way == Way::Exit)
                continue;
            // The Exit of the same rows, with or without the server.
            const size_t exitRow = size_t(std::find_if(rows.begin(), rows.end(), [&r](const CloseRow &x) {
                                              return x.way == Way::Exit && x.away == r.away;
                                          })
                                          - rows.begin());
            for (const auto &[window, c] : closed[i]) {
                const QString round = window + QStringLiteral(", ") + rowName(r);
                if (r.way == Way::CtrlF4 && !c.closeBox) {
                    if (c.gone || !c.said.isEmpty() || !c.shown.isEmpty())
                        fault(round, QStringLiteral("a window without a close box: ") + shown(c));
                    continue;
                }
                const auto exit = closed[exitRow].find(window);
                if (exit == closed[exitRow].end())
                    continue;
                const Closed &e = exit->second;
                // Exit System closes what the window's Exit shows with the program.
                const bool sameShown = r.way == Way::ExitSystem || c.shown == e.shown;
                if (c.gone != e.gone || c.said != e.said || c.changed != e.changed || !sameShown)
                    fault(round, QStringLiteral("%1, where Exit %2").arg(shown(c), shown(e)));
            }
        }
    }

    // The rounds of the entry's window, opened with the connection sound.
    void rounds(QWidget *window, const std::map<QString, QStringList> &openedAfterCut)
    {
        for (const QString &key : QStringList{nameOf(window), nameOf(window) + QStringLiteral("|master")}) {
            const auto it = openedAfterCut.find(key);
            if (it == openedAfterCut.end())
                continue;
            const QStringList normal = shownState(window);
            if (it->second != normal) {
                QStringList differs;
                for (qsizetype i = 0; i < std::max(normal.size(), it->second.size()) && differs.size() < 4; ++i) {
                    const QString a = i < it->second.size() ? it->second[i] : QString();
                    const QString b = i < normal.size() ? normal[i] : QString();
                    if (a != b)
                        differs << QStringLiteral("%1 where it shows %2").arg(a, b);
                }
                fault(QStringLiteral("open"), QStringLiteral("after a cut it opened unlike a normal opening: ") + differs.join(QStringLiteral("; ")));
            }
        }
        // Each round starts from a record shown (or none), no Add or Edit going.
        const auto steady = [window] {
            QAbstractButton *cancel = shownButton(window, "&Cancel");
            return window->isVisible() && !(cancel && cancel->isEnabled());
        };
        if (buttonOf(window, "&Add")) {
            for (const bool filled : {false, true})
                if (steady())
                    saveRound(window, filled);
            if (steady())
                addCancelRound(window);
        }
        // A window that saves or deletes a record (or a reconciliation) gets the
        // rows through the network.
        for (const char *caption : {"&Edit", "&Delete"})
            if (QAbstractButton *b = shownButton(window, caption); b && b->isEnabled())
                entryWindow = true;
        if (nameOf(window).startsWith(QLatin1String("FrmBank")))
            entryWindow = true;
        if (steady())
            editCancelRound(window);
        if (steady())
            againRows(window);
        if (steady())
            deleteRound(window);
        if (window->isVisible())
            exitRound(window);
    }

    // One entry's rounds: opened after a cut, then opened with the connection sound
    // and worked round by round.
    void sweep(const MenuEntry &entry)
    {
        entryName = menuPath(entry).join(QStringLiteral(" > "));
        messages->clear();
        deleted = false;
        entryWindow = false;
        exitLeavesAdd = false;
        plainWords.clear();
        const auto marksBefore = editMarks();
        std::map<QString, QStringList> openedAfterCut;
        // The master database's session alone ended first (its connection cut
        // apart from the year's), then both.
        const Opening masterCut = open(
            entry, true,
            [&](QWidget *w) {
                openedAfterCut[nameOf(w) + QStringLiteral("|master")] = shownState(w);
                heal();
                const QPointer<QWidget> guard(w);
                checkQuiet(QStringLiteral("open, the master's session cut"), QStringLiteral("leaving the window opened after a cut"),
                           leave(w));
                if (guard)
                    shut(guard);
            },
            true);
        const Opening first = open(entry, true, [&](QWidget *w) {
            openedAfterCut[nameOf(w)] = shownState(w);
            heal();
            const QPointer<QWidget> guard(w);
            const Said left = leave(w);
            checkQuiet(QStringLiteral("open"), QStringLiteral("leaving the window opened after a cut"), left);
            if (guard)
                shut(guard);
        });
        if (!first.reached) {
            fault(QStringLiteral("open"), QStringLiteral("the menu keys did not reach it"));
            return;
        }
        const Opening second = open(entry, false, [&](QWidget *w) { rounds(w, openedAfterCut); });
        waysOut(entry);
        if (exitLeavesAdd)
            exitAddAwayRows(entry);
        closeWays(entry);
        checkQuiet(QStringLiteral("open"), QStringLiteral("the next opening"), Said{second.said});
        const auto judge = [&](const QString &round, const Opening &cutOpening) {
            if (cutOpening.windows > 0 && !cutOpening.said.isEmpty())
                fault(round, QStringLiteral("opened after %1").arg(quoted(cutOpening.said)));
            else if (cutOpening.windows == 0 && second.windows > 0) {
                if (cutOpening.said.size() != 1 || wordsOf(cutOpening.said.front()) != Words::Opening)
                    fault(round, QStringLiteral("not opened, and said %1")
                                     .arg(cutOpening.said.isEmpty() ? QStringLiteral("nothing") : quoted(cutOpening.said)));
            } else if (cutOpening.windows == 0) {
                // An entry that shows a message rather than a window.
                checkPress(round, Said{cutOpening.said}, {Words::Opening, Words::Run, Words::Saving});
            }
        };
        judge(QStringLiteral("open, the master's session cut"), masterCut);
        judge(QStringLiteral("open"), first);
        openingRows(entry, second.windows > 0);
        if (withDocuments && entryWindow)
            faultRows(entry);
        // The companies the rows added are taken out again, once their window is
        // closed: the entries after find the one company.
        if (completed > 0) {
            TestDatabases &dbs = TestDatabases::instance();
            dbs.server().execute(QStringLiteral("DELETE FROM %1.mycomp WHERE Ac_Name LIKE 'Kapoor Cloth Mills %'")
                                     .arg(SqlText::identifier(dbs.masterName())));
        }
        if (const QStringList left = risen(marksBefore, editMarks()); !left.isEmpty())
            fault(QStringLiteral("after the window"), QStringLiteral("marked in Edit: ") + left.join(QStringLiteral(", ")));
        if (deleted)
            yearAgain();
    }

    void sweepEveryEntry()
    {
        QElapsedTimer clock;
        clock.start();
        int swept = 0;
        for (const MenuEntry &entry : MenuEntries::all()) {
            if (entry.kind != MenuEntry::Kind::Entry || entry.hidden)
                continue;
            const QString name = QString::fromLatin1(entry.name);
            if (name == QLatin1String("exitmnu") || name == QLatin1String("MnuExit"))
                continue;
            // VELMOR_SWEEP_ONLY=<entry name>: one entry, to look into what it does.
            if (const QString only = qEnvironmentVariable("VELMOR_SWEEP_ONLY"); !only.isEmpty() && only != name)
                continue;
            SCOPED_TRACE(name.toStdString());
            sweep(entry);
            ++swept;
        }
        if (qEnvironmentVariableIsEmpty("VELMOR_SWEEP_ONLY"))
            EXPECT_GT(swept, 50);
        EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(u'\n').toStdString();
        std::cout << swept << " entries swept in " << clock.elapsed() << " ms (" << networkRows
                  << " presses through the network)\n";
    }

    std::shared_ptr<OperatorAnswers> answers;
    std::unique_ptr<ServerDoor> door;
    // The entry's window saves or deletes a record; its Exit may be pressed in an Add.
    bool withDocuments = false, deleted = false, entryWindow = false, exitLeavesAdd = false;
    int networkRows = 0;
    QString entryName;
    // What a plain save of the entry's window says (its own questions), met
    // again in every save of the window's later rows.
    QStringList plainWords;
};

}  // namespace

TEST_F(LostConnectionSweepTest, AnEmptyYear)
{
    yearOf(false);
    showMainWindow();
    sweepEveryEntry();
}

TEST_F(LostConnectionSweepTest, AYearOfAFewSavedDocuments)
{
    yearOf(true);
    showMainWindow();
    sweepEveryEntry();
}
