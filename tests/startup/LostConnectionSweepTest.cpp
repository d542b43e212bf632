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
//  - Exit: the window is left, or it stays and says the Exit was not done.
// Each press shows at most one message (the question of leaving asked at most
// once), never the words of another step nor the words that name no step; the
// next try of each step works without a word of the connection. Every wait has
// a bound: a window that keeps the focus or stays open fails the sweep rather
// than stalls it. The faults are collected, "entry: round: what", and printed
// together.

#include "common/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"
#include "startup/MDIForm1.h"
#include "startup/MenuEntries.h"
#include "tests/startup/MenuBarTest.h"
#include "tests/startup/MenuPath.h"
#include "tests/startup/MenuSweep.h"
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
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <functional>
#include <iostream>
#include <map>
#include <memory>

namespace {

using namespace MenuSweep;

// The step a message's words speak of, where they tell of a lost connection.
enum class Words { NoLoss, NoStep, Opening, Saving, Deleting, Cancelling, Leaving, LettingRowsGo, Report, Run, Other };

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
        return SweepMessages::messageBox(prompt, style, title);
    }
    bool keepRecords = false;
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

// The rows (schema|table[|column]) a query of information_schema answers for the two
// databases; %1 and %2 stand for their names.
QStringList schemaRows(const QString &query)
{
    TestDatabases &dbs = TestDatabases::instance();
    return rowTexts(dbs.server(), query.arg(SqlText::quote(dbs.yearName()), SqlText::quote(dbs.masterName())));
}

// Counts, per table of the two databases, of the rows the statement picks: one
// round trip for them all.
std::map<QString, long long> countsOf(const QStringList &tables, const std::function<QString(const QStringList &)> &count)
{
    std::map<QString, long long> counts;
    if (tables.isEmpty())
        return counts;
    QStringList parts;
    for (const QString &table : tables)
        parts << count(table.split(u'|'));
    for (const QString &row : rowTexts(TestDatabases::instance().server(), parts.join(QStringLiteral(" UNION ALL "))))
        counts[row.section(u'|', 0, 0)] = row.section(u'|', 1).toLongLong();
    return counts;
}

QString label(const QStringList &table)
{
    return (table[0] == TestDatabases::instance().yearName() ? QStringLiteral("year's ") : QStringLiteral("master's "))
           + table[1];
}

// The rows marked in Edit, per table: every edit flag of the two databases (the
// columns the lock reset clears, InEdit and Editing).
std::map<QString, long long> editMarks()
{
    static const QStringList flagged = schemaRows(QStringLiteral(
        "SELECT TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA IN (%1, %2) "
        "AND COLUMN_NAME IN ('inedit', 'editing') ORDER BY 1, 2"));
    return countsOf(flagged, [](const QStringList &t) {
        return QStringLiteral("SELECT %1, COUNT(*) FROM %2.%3 WHERE IFNULL(%4, 0) <> 0")
            .arg(SqlText::quote(label(t) + u'.' + t[2]), SqlText::identifier(t[0]), SqlText::identifier(t[1]),
                 SqlText::identifier(t[2]));
    });
}

// The rows of every table of the two databases.
std::map<QString, long long> storedRows()
{
    static const QStringList tables = schemaRows(QStringLiteral(
        "SELECT TABLE_SCHEMA, TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA IN (%1, %2) "
        "AND TABLE_TYPE = 'BASE TABLE' ORDER BY 1, 2"));
    return countsOf(tables, [](const QStringList &t) {
        return QStringLiteral("SELECT %1, COUNT(*) FROM %2.%3")
            .arg(SqlText::quote(label(t)), SqlText::identifier(t[0]), SqlText::identifier(t[1]));
    });
}

// What rose from the first counts to the second: "table (n more)".
QStringList risen(const std::map<QString, long long> &before, const std::map<QString, long long> &after)
{
    QStringList more;
    for (const auto &[table, n] : after) {
        const auto it = before.find(table);
        const long long was = it == before.end() ? 0 : it->second;
        if (n > was)
            more << QStringLiteral("%1 (%2 more)").arg(table).arg(n - was);
    }
    return more;
}

class LostConnectionSweepTest : public MenuSweepTest {
protected:
    void SetUp() override
    {
        MenuBarTest::SetUp();
        answers = std::make_shared<OperatorAnswers>();
        messages = answers;
        installMessageSink(messages);
    }

    // The year as the round's entry finds it: empty, or with a few saved documents.
    void yearOf(bool documents)
    {
        withDocuments = documents;
        if (documents)
            aFewDocuments();
    }

    // Puts the year back as it was before the entries' deletes.
    void yearAgain()
    {
        TestDatabases::instance().reset();
        for (Connection *c : {&Conn, &MainConn}) {
            c->execute(QStringLiteral("DO RELEASE_ALL_LOCKS()"));
            c->forgetHolds();
        }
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
        if (steady())
            editCancelRound(window);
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
        std::cout << swept << " entries swept in " << clock.elapsed() << " ms\n";
    }

    std::shared_ptr<OperatorAnswers> answers;
    bool withDocuments = false, deleted = false;
    QString entryName;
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
