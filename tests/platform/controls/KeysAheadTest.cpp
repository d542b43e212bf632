// What the operator types while a step waits on the server goes where the same
// keys typed with no wait go: each key after the program's own queued calls of
// the key before it (the Tab an Enter sends on, a box's select-all as it gets
// the focus), after the handler that pressed the step has returned, and into a
// list the step opens. The windows' focus handlers, moved by the window manager
// during a step, and an input method's text wait for the step's end as well,
// and come then in their order.

#include "ControlsTesting.h"

#include "platform/ServerWait.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Form.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/TextBox.h"
#include "tests/support/Printers.h"
#include "tests/support/SettingFor.h"
#include "tests/support/WidgetDriver.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace ControlsTesting;

namespace {

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

void typeKey(const Key &k)
{
    QWidget *to = QApplication::focusWidget();
    QTest::keyClick(to ? to : QApplication::activeWindow(), k.key, k.modifiers);
}

// The window at rest for the next key, as an operator sees it: no step waits,
// and a list opened is up and active.
bool atRest()
{
    const QWidget *modal = QApplication::activeModalWidget();
    return !ServerWait::waiting() && (!modal || modal == QApplication::activeWindow());
}

// How the window answers its keys, as the program's windows do.
struct Answers {
    // Enter in the first box reads (a lookup of the code typed) before the Tab it sends on.
    bool lookup = false;
    // The second box selects its text as it gets the focus (queued, as the windows do).
    bool selectAll = false;
};

// Three boxes; Enter in the first sends a Tab on; F10 there and View (Alt+V)
// read rows, then open a list of them whose pick goes into the first box.
// Alt+T is the third box's access key; Esc closes the window. Every read is a step that waits on
// the server for as long as `stepAnswered` says.
class AheadWindow : public Form {
public:
    explicit AheadWindow(const Answers &answers, std::function<bool()> stepAnswered)
        : stepAnswered_(std::move(stepAnswered))
    {
        setSizeTwips(6000, 3000);
        Text1 = add<TextBox>(QStringLiteral("Text1"));
        Text2 = add<TextBox>(QStringLiteral("Text2"));
        Text3 = add<TextBox>(QStringLiteral("Text3"));
        int at = 0;
        for (TextBox *box : {Text1, Text2, Text3}) {
            box->setGeometryTwips(1200, 200 + 450 * at, 2000, 300);
            box->setTabIndex(at++);
        }
        auto *third = new QLabel(QStringLiteral("&Third"), this);
        third->setBuddy(Text3);
        third->setGeometry(Text3->geometry().translated(-Text3->x() + 5, 0));
        CmdView = addButton("CmdView", "&View", 3500, 200, 1200, 400);
        CmdView->setTabIndex(at);
        Text1->setText(QStringLiteral("P1"));
        if (answers.selectAll)
            Text2->setText(QStringLiteral("xx"));
        connect(Text1, &TextBox::keyDown, this, [this, answers](int &keyCode, int) {
            if (keyCode == KeyCode::Return) {
                keyCode = 0;
                if (answers.lookup)
                    step();
                Form::sendTab();
            } else if (keyCode == KeyCode::F10) {
                keyCode = 0;
                pickFromList();
            }
        });
        if (answers.selectAll)
            connect(Text2, &TextBox::gotFocus, this, [this] {
                ServerWait::later(Text2, [box = Text2] {
                    if (box->hasFocus())
                        box->selectAll();
                });
            });
        connect(CmdView, &QPushButton::clicked, this, [this] { pickFromList(); });
        // Esc leaves the window, as the masters' Esc does.
        setEscapeLeaves();
    }

    // Where the keys landed.
    QString landed() const
    {
        return QStringLiteral("Text1=%1 Text2=%2 Text3=%3 focus=%4 lists=%5 open=%6")
            .arg(Text1->text(), Text2->text(), Text3->text(), focusName())
            .arg(listsOpened)
            .arg(isVisible());
    }

    TextBox *Text1;
    TextBox *Text2;
    TextBox *Text3;
    CommandButton *CmdView;
    int listsOpened = 0;

private:
    void step()
    {
        ServerWait::run([this] {
            QElapsedTimer bound;
            bound.start();
            while (!stepAnswered_() && bound.elapsed() < 10000)
                std::this_thread::yield();
        });
    }

    void pickFromList()
    {
        step();
        ++listsOpened;
        QDialog list(this);
        auto *rows = new QListWidget(&list);
        rows->addItems({QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3")});
        rows->setCurrentRow(0);
        (new QVBoxLayout(&list))->addWidget(rows);
        QString picked;
        connect(rows, &QAbstractItemView::activated, &list, [&](const QModelIndex &index) {
            picked = index.data().toString();
            list.accept();
        });
        rows->setFocus();
        if (list.exec() == QDialog::Accepted)
            Text1->setText(picked);
    }

    std::function<bool()> stepAnswered_;
};

// The operator's hands: the keys `before` one by one, each once the window is
// at rest; then the keys `during`, all while a step waits, or (with no wait)
// one by one as before, once the list they are for is up where they are.
class Typist : public QObject {
public:
    Typist(QList<Key> before, QList<Key> during, bool whileWaiting, bool forList)
        : before_(std::move(before)), during_(std::move(during)), whileWaiting_(whileWaiting), forList_(forList)
    {
        later();
    }
    bool done() const { return done_; }

private:
    // A timer of its own for each look: a key's handler may still be running
    // (waiting on its step) when the next key is due.
    void later() { QTimer::singleShot(5, this, [this] { next(); }); }

    void next()
    {
        if (!before_.isEmpty()) {
            later();
            if (atRest())
                typeKey(before_.takeFirst());
            return;
        }
        if (whileWaiting_) {
            if (!ServerWait::waiting()) {
                later();
                return;
            }
            for (const Key &k : std::as_const(during_))
                typeKey(k);
            during_.clear();
        } else if (!during_.isEmpty()) {
            later();
            if (!atRest() || (forList_ && !QApplication::activeModalWidget()))
                return;
            typeKey(during_.takeFirst());
            return;
        }
        done_ = true;
    }

    QList<Key> before_;
    QList<Key> during_;
    bool whileWaiting_;
    bool forList_;
    std::atomic<bool> done_{false};
};

struct AheadCase {
    const char *name;
    Answers answers;
    // Typed first, with no wait: the key whose own step the rest is typed during.
    QList<Key> before;
    // Typed during the step (the program's own step under way when `before` is empty).
    QList<Key> during;
    // Where the keys land with no wait.
    const char *landed;
};

// Types the case's keys into a window of its own, with no wait or during a
// step, and answers where they landed.
QString keysLanded(const AheadCase &c, bool duringAStep)
{
    Typist *typist = nullptr;
    AheadWindow w(c.answers, [&] { return !duringAStep || (typist && typist->done()); });
    if (!showActive(&w)) {
        ADD_FAILURE() << "the window did not become active";
        return QString();
    }
    w.Text1->setFocus();
    WidgetDriver::waitUntil([&] { return w.Text1->hasFocus(); }, 2000);
    const bool forList = !c.before.isEmpty() && (c.before.front().key == Qt::Key_V || c.before.front().key == Qt::Key_F10);
    Typist hands(c.before, c.during, duringAStep, forList);
    typist = &hands;
    if (duringAStep && c.before.isEmpty()) {
        // A step of the program's already under way (a Save pressed a moment ago).
        ServerWait::run([&] {
            QElapsedTimer bound;
            bound.start();
            while (!hands.done() && bound.elapsed() < 10000)
                std::this_thread::yield();
        });
    }
    WidgetDriver::waitUntil([&] { return hands.done() && atRest() && w.landed() == QString::fromLatin1(c.landed); },
                            3000);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    const QString landed = w.landed();
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top != &w && top->isVisible() && qobject_cast<QDialog *>(top))
            top->close();
    return landed;
}

const Key Enter{Qt::Key_Return};
const Key Tab{Qt::Key_Tab};
const Key Five{Qt::Key_5};
const Key Six{Qt::Key_6};
const Key Down{Qt::Key_Down};
const Key Escape{Qt::Key_Escape};

}  // namespace

TEST(KeysAhead, KeysTypedDuringAStepLandWhereTheSameKeysWithNoWaitLand)
{
    const SettingFor still(&ServerWait::setStillMilliseconds, 10);
    const AheadCase cases[] = {
        {"Enter answered by a queued Tab, then 56", {}, {}, {Enter, Five, Six},
         "Text1=P1 Text2=56 Text3= focus=Text2 lists=0 open=1"},
        {"56 typed while Enter's lookup reads", {true, false}, {Enter}, {Five, Six},
         "Text1=P1 Text2=56 Text3= focus=Text2 lists=0 open=1"},
        {"Enter, its lookup and 56 all typed during a step", {true, false}, {}, {Enter, Five, Six},
         "Text1=P1 Text2=56 Text3= focus=Text2 lists=0 open=1"},
        {"Enter to a box that selects its text as it gets the focus, then 56", {false, true}, {}, {Enter, Five, Six},
         "Text1=P1 Text2=56 Text3= focus=Text2 lists=0 open=1"},
        {"Tab, then 56", {}, {}, {Tab, Five, Six}, "Text1=P1 Text2=56 Text3= focus=Text2 lists=0 open=1"},
        {"an access key, then 56", {}, {}, {{Qt::Key_T, Qt::AltModifier}, Five, Six},
         "Text1=P1 Text2= Text3=56 focus=Text3 lists=0 open=1"},
        {"Down and Return while View reads its list", {}, {{Qt::Key_V, Qt::AltModifier}}, {Down, Enter},
         "Text1=R2 Text2= Text3= focus=CmdView lists=1 open=1"},
        {"Escape while View reads its list", {}, {{Qt::Key_V, Qt::AltModifier}}, {Escape},
         "Text1=P1 Text2= Text3= focus=CmdView lists=1 open=1"},
        {"Down and Return while F10 reads its list", {}, {{Qt::Key_F10}}, {Down, Enter},
         "Text1=R2 Text2= Text3= focus=Text1 lists=1 open=1"},
    };
    for (const AheadCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString noWait = keysLanded(c, false);
        EXPECT_EQ(noWait, QString::fromLatin1(c.landed));
        EXPECT_EQ(keysLanded(c, true), noWait);
    }
}

namespace {

// A window of one box that logs its handlers: the box's focus and change, the
// window's becoming active.
class LoggingWindow : public Form {
public:
    LoggingWindow(const QString &name, QStringList &log)
    {
        setWindowTitle(name);
        setSizeTwips(4000, 1500);
        Text1 = add<TextBox>(QStringLiteral("Text1"));
        Text1->setGeometryTwips(200, 200, 2000, 300);
        connect(Text1, &TextBox::gotFocus, this, [&log, name] { log << name + QStringLiteral(".gotFocus"); });
        connect(Text1, &TextBox::lostFocus, this, [&log, name] { log << name + QStringLiteral(".lostFocus"); });
        connect(Text1, &TextBox::change, this, [this, &log, name] { log << name + QStringLiteral(".change ") + Text1->text(); });
        connect(this, &Form::activated, this, [&log, name] { log << name + QStringLiteral(".activated"); });
    }
    TextBox *Text1;
};

// The input method's text as the platform's input context sends it: to the
// object with the focus.
void inputMethodText(const QString &text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    if (QObject *focus = QGuiApplication::focusObject())
        QCoreApplication::sendEvent(focus, &commit);
}

// The window manager makes `second` the active window (a click on it, Alt+Tab);
// then the operator types through an input method and on the keyboard. Answers
// the handlers' log: at the step's end (with a step), and once all is over.
std::pair<QStringList, QStringList> focusMovedAndTyped(bool duringAStep)
{
    QStringList log;
    LoggingWindow first(QStringLiteral("first"), log);
    LoggingWindow second(QStringLiteral("second"), log);
    second.show();
    EXPECT_TRUE(showActive(&first));
    first.Text1->setFocus();
    WidgetDriver::waitUntil([&] { return first.Text1->hasFocus(); }, 2000);
    WidgetDriver::waitUntil([] { return false; }, 50);
    log.clear();
    std::atomic<int> stage{0};
    QTimer hands;
    QObject::connect(&hands, &QTimer::timeout, [&] {
        if (duringAStep && !ServerWait::waiting())
            return;
        if (stage == 0) {
            second.activateWindow();
            stage = 1;
        } else if (stage == 1 && QApplication::activeWindow() == &second) {
            inputMethodText(QStringLiteral("क"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_B);
            stage = 2;
            hands.stop();
        }
    });
    hands.start(5);
    QStringList atStepEnd;
    if (duringAStep) {
        ServerWait::run([&] {
            QElapsedTimer bound;
            bound.start();
            while (stage < 2 && bound.elapsed() < 10000)
                std::this_thread::yield();
        });
        atStepEnd = log;
    }
    WidgetDriver::waitUntil([&] { return stage == 2 && atRest() && log.size() >= 5; }, 3000);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    return {atStepEnd, log};
}

}  // namespace

TEST(KeysAhead, TheFocusMovedAndAnInputMethodsTextDuringAStepReachTheHandlersAfterItInOrder)
{
    const SettingFor still(&ServerWait::setStillMilliseconds, 10);
    const QStringList noWait = focusMovedAndTyped(false).second;
    EXPECT_EQ(noWait, (QStringList{QStringLiteral("second.activated"), QStringLiteral("first.lostFocus"),
                                   QStringLiteral("second.gotFocus"), QStringLiteral("second.change क"),
                                   QStringLiteral("second.change कb")}));
    const auto [atStepEnd, after] = focusMovedAndTyped(true);
    EXPECT_EQ(atStepEnd, QStringList()) << "a handler ran in the middle of the step";
    EXPECT_EQ(after, noWait);
}
