// The order of the controls' focus and key events, and the window's own keys.

#include "ControlsTesting.h"

#include "platform/Application.h"
#include "platform/MessageLayer.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Form.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/TextBox.h"
#include "tests/support/Printers.h"
#include "tests/support/WidgetDriver.h"

#include <QApplication>
#include <QEventLoop>
#include <functional>
#include <QFocusEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace ControlsTesting;

namespace {

// A window with three boxes and a button that logs every event it sees.
class EventsWindow : public Form {
public:
    EventsWindow()
    {
        setSizeTwips(6000, 3000);
        for (const char *name : {"Text1", "Text2", "Text3"}) {
            auto *box = add<TextBox>(QString::fromLatin1(name));
            box->setGeometryTwips(200, 200 + 500 * int(boxes.size()), 2000, 300);
            boxes.push_back(box);
            QObject::connect(box, &TextBox::gotFocus, this, [this, box] { log << box->objectName() + u".gotFocus"; });
            QObject::connect(box, &TextBox::lostFocus, this, [this, box] { log << box->objectName() + u".lostFocus"; });
            QObject::connect(box, &TextBox::validate, this, [this, box](bool &cancel) {
                log << box->objectName() + u".validate";
                cancel = refuse == box;
            });
            QObject::connect(box, &TextBox::keyDown, this, [this, box](int &keyCode, int shift) {
                log << QStringLiteral("%1.keyDown %2 %3").arg(box->objectName()).arg(keyCode).arg(shift);
                if (keyCode == swallowKey)
                    keyCode = 0;
            });
            QObject::connect(box, &TextBox::keyPress, this, [this, box](int &keyAscii) {
                log << QStringLiteral("%1.keyPress %2").arg(box->objectName()).arg(keyAscii);
                if (keyAscii == '\'')
                    keyAscii = 0;
                else if (keyAscii >= 'a' && keyAscii <= 'z' && upperCase)
                    keyAscii -= 32;
            });
        }
        CmdSave = add<CommandButton>(QStringLiteral("CmdSave"));
        CmdSave->setText(QStringLiteral("&Save"));
        CmdSave->setGeometryTwips(3000, 200, 1200, 400);
        QObject::connect(CmdSave, &CommandButton::clicked, this, [this] { log << QStringLiteral("CmdSave.click"); });
        QObject::connect(this, &Form::keyDown, this, [this](int &keyCode, int shift) {
            log << QStringLiteral("Form.keyDown %1 %2").arg(keyCode).arg(shift);
        });
        QObject::connect(this, &Form::keyPress, this, [this](int &keyAscii) { log << QStringLiteral("Form.keyPress %1").arg(keyAscii); });
    }

    std::vector<TextBox *> boxes;
    CommandButton *CmdSave;
    QStringList log;
    TextBox *refuse = nullptr;
    int swallowKey = -1;
    bool upperCase = false;
};

class FormEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(showActive(&window));
        window.boxes[0]->setFocus();
        ASSERT_TRUE(WidgetDriver::waitUntil([this] { return window.boxes[0]->hasFocus(); }));
        window.log.clear();
    }
    // A box's check that opens a list, left without a pick, then puts the focus
    // back in its box and refuses. The window under the list is made active
    // again first, as a window system makes it: its focus widget (where the move
    // being checked sent the focus) has the focus back before the handler moves it.
    void refuseAfterAList(TextBox *box, bool &cancel)
    {
        Form list(&window);
        list.add<TextBox>(QStringLiteral("Search"));
        QTimer::singleShot(10, &list, [&list] { list.reject(); });
        list.exec();
        window.activateWindow();
        QCoreApplication::processEvents();
        box->setFocus();
        cancel = true;
    }
    EventsWindow window;
};

}  // namespace

TEST_F(FormEvents, ValidateRunsBeforeLostFocusAndGotFocus)
{
    press(Qt::Key_Tab);
    EXPECT_EQ(focusName(), QStringLiteral("Text2"));
    EXPECT_EQ(window.log, QStringList({QStringLiteral("Text1.keyDown 9 0"), QStringLiteral("Text1.validate"),
                                       QStringLiteral("Text1.lostFocus"), QStringLiteral("Text2.gotFocus")}));
}

TEST_F(FormEvents, CancelledValidateKeepsTheFocusWithoutOtherEvents)
{
    window.refuse = window.boxes[0];
    press(Qt::Key_Tab);
    window.boxes[2]->setFocus();  // from the program, too
    QTest::mouseClick(window.CmdSave, Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_EQ(focusName(), QStringLiteral("Text1"));
    EXPECT_EQ(window.log, QStringList({QStringLiteral("Text1.keyDown 9 0"), QStringLiteral("Text1.validate"),
                                       QStringLiteral("Text1.validate"), QStringLiteral("Text1.validate")}))
        << "the button was not clicked, and no control lost or got the focus";

    window.refuse = nullptr;
    window.log.clear();
    QTest::mouseClick(window.CmdSave, Qt::LeftButton);
    EXPECT_EQ(window.log, QStringList({QStringLiteral("Text1.validate"), QStringLiteral("Text1.lostFocus"),
                                       QStringLiteral("CmdSave.click")}));
}

// A button that does not cause validation (Cancel) takes the focus and its click
// from a box that refuses to be left, without the box's check; that check runs once
// the focus goes on from the button to a control that does cause it (refused, the
// focus goes back to the box and that control is not clicked), and no more once the
// box is disabled (the entry was left).
TEST_F(FormEvents, ACancelButtonTakesTheFocusWithoutTheBoxsCheck)
{
    auto *cancel = window.add<CommandButton>(QStringLiteral("CmdCancel"));
    cancel->setText(QStringLiteral("&Cancel"));
    cancel->setGeometryTwips(3000, 800, 1200, 400);
    cancel->setCausesValidation(false);
    QObject::connect(cancel, &CommandButton::clicked, &window, [this] { window.log << QStringLiteral("CmdCancel.click"); });
    QObject::connect(cancel, &CommandButton::gotFocus, &window, [this] { window.log << QStringLiteral("CmdCancel.gotFocus"); });
    QObject::connect(cancel, &CommandButton::lostFocus, &window, [this] { window.log << QStringLiteral("CmdCancel.lostFocus"); });
    cancel->show();
    window.refuse = window.boxes[0];

    QTest::keyClick(window.boxes[0], Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(focusName(), QStringLiteral("CmdCancel"));
    EXPECT_EQ(window.log, QStringList({QStringLiteral("Text1.keyDown 18 4"), QStringLiteral("Text1.keyDown 67 4"),
                                       QStringLiteral("Text1.lostFocus"),
                                       QStringLiteral("CmdCancel.gotFocus"), QStringLiteral("CmdCancel.click")}));

    window.log.clear();
    QTest::mouseClick(window.CmdSave, Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_EQ(focusName(), QStringLiteral("Text1"));
    EXPECT_EQ(window.log, QStringList({QStringLiteral("Text1.validate"), QStringLiteral("CmdCancel.lostFocus"),
                                       QStringLiteral("Text1.gotFocus")}))
        << "the box's check put off runs before Save, which is not clicked";

    window.log.clear();
    QTest::mouseClick(cancel, Qt::LeftButton);
    window.boxes[0]->setEnabled(false);
    QTest::mouseClick(window.CmdSave, Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_EQ(focusName(), QStringLiteral("CmdSave"));
    EXPECT_EQ(window.log, QStringList({QStringLiteral("Text1.lostFocus"), QStringLiteral("CmdCancel.gotFocus"),
                                       QStringLiteral("CmdCancel.click"), QStringLiteral("CmdCancel.lostFocus"),
                                       QStringLiteral("CmdSave.click")}))
        << "a box disabled meanwhile is checked no more";
}

TEST_F(FormEvents, EnterMovesInTabIndexOrderOverTheStopsThatCanTakeTheFocus)
{
    window.setEnterMovesNext(true);
    // Made as Text1, Text2, Text3, CmdSave; tab order Text3, Text1, CmdSave, Text2.
    window.boxes[2]->setTabIndex(1);
    window.boxes[0]->setTabIndex(2);
    window.CmdSave->setTabIndex(3);
    window.boxes[1]->setTabIndex(4);
    auto *skipped = window.add<TextBox>(QStringLiteral("Text4"));
    skipped->setTabIndex(0);
    skipped->setTabStop(false);
    auto *disabled = window.add<CheckBox>(QStringLiteral("Check1"));
    disabled->setTabIndex(0);
    disabled->setEnabled(false);
    disabled->show();
    skipped->show();

    QStringList visited;
    for (int i = 0; i < 4; ++i) {
        press(Qt::Key_Return);
        visited << focusName();
    }
    EXPECT_EQ(visited, QStringList({QStringLiteral("CmdSave"), QStringLiteral("CmdSave"), QStringLiteral("CmdSave"),
                                    QStringLiteral("CmdSave")}))
        << "Enter on a button clicks it and stays";
    EXPECT_EQ(window.log.count(QStringLiteral("CmdSave.click")), 3);

    window.boxes[2]->setFocus();
    visited.clear();
    press(Qt::Key_Return);
    visited << focusName();
    press(Qt::Key_Tab);
    visited << focusName();
    press(Qt::Key_Tab);
    visited << focusName();
    press(Qt::Key_Tab);
    visited << focusName();
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    visited << focusName();
    EXPECT_EQ(visited, QStringList({QStringLiteral("Text1"), QStringLiteral("CmdSave"), QStringLiteral("Text2"),
                                    QStringLiteral("Text3"), QStringLiteral("Text2")}));

    window.swallowKey = KeyCode::Return;
    press(Qt::Key_Return);
    EXPECT_EQ(focusName(), QStringLiteral("Text2")) << "a handler that swallows Enter keeps the focus";
}

TEST_F(FormEvents, KeyDownCodesAndShiftStatesPreviewedByTheWindowFirst)
{
    window.setKeyPreview(true);
    window.boxes[0]->setText(QString());
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int keyCode;
        int shift;
    } cases[] = {
        {Qt::Key_F10, Qt::NoModifier, 121, 0},  {Qt::Key_Return, Qt::NoModifier, 13, 0},
        {Qt::Key_Escape, Qt::NoModifier, 27, 0}, {Qt::Key_Insert, Qt::NoModifier, 45, 0},
        {Qt::Key_Delete, Qt::NoModifier, 46, 0}, {Qt::Key_F5, Qt::NoModifier, 116, 0},
        {Qt::Key_F6, Qt::NoModifier, 117, 0},    {Qt::Key_F7, Qt::NoModifier, 118, 0},
        {Qt::Key_F8, Qt::NoModifier, 119, 0},    {Qt::Key_F9, Qt::NoModifier, 120, 0},
        {Qt::Key_S, Qt::AltModifier, 83, 4},     {Qt::Key_N, Qt::ControlModifier, 78, 2},
        {Qt::Key_Up, Qt::NoModifier, 38, 0},     {Qt::Key_Menu, Qt::NoModifier, 93, 0},
        {Qt::Key_Tab, Qt::ShiftModifier, 9, 1},
    };
    for (const Case &c : cases) {
        window.boxes[0]->setFocus();
        window.log.clear();
        press(c.key, c.modifiers);
        // Alt, Ctrl and Shift go down first, with key-downs of their own.
        const qsizetype at = window.log.indexOf(QStringLiteral("Form.keyDown %1 %2").arg(c.keyCode).arg(c.shift));
        ASSERT_GE(at, 0) << c.keyCode;
        ASSERT_LT(at + 1, window.log.size());
        EXPECT_EQ(window.log[at + 1], QStringLiteral("Text1.keyDown %1 %2").arg(c.keyCode).arg(c.shift));
    }
}

TEST_F(FormEvents, KeyPressDropsOrReplacesTheTypedCharacter)
{
    window.setKeyPreview(true);
    window.upperCase = true;
    type(QStringLiteral("ab'c"));
    EXPECT_EQ(window.boxes[0]->text(), QStringLiteral("ABC"));
    EXPECT_TRUE(window.log.contains(QStringLiteral("Form.keyPress 39")));
    EXPECT_EQ(window.log.indexOf(QStringLiteral("Form.keyPress 97")) + 1,
              window.log.indexOf(QStringLiteral("Text1.keyPress 97")));

    window.log.clear();
    window.swallowKey = 'D';
    type(QStringLiteral("d"));
    EXPECT_EQ(window.boxes[0]->text(), QStringLiteral("ABC")) << "a swallowed key-down types nothing";
    EXPECT_FALSE(window.log.contains(QStringLiteral("Text1.keyPress 100")));
}

TEST_F(FormEvents, AccessKeyWaitsForTheControlsKeyDown)
{
    press(Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(window.log.mid(0, 2), QStringList({QStringLiteral("Text1.keyDown 18 4"), QStringLiteral("Text1.keyDown 83 4")}));
    EXPECT_TRUE(window.log.contains(QStringLiteral("CmdSave.click")));

    window.boxes[0]->setFocus();
    window.log.clear();
    window.swallowKey = 'S';
    press(Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(window.log, QStringList({QStringLiteral("Text1.keyDown 18 4"), QStringLiteral("Text1.keyDown 83 4")}))
        << "swallowed, the button is not clicked";
}

TEST_F(FormEvents, WindowKeysCalculatorAndEscape)
{
    auto scripted = std::make_shared<ScriptedMessages>();
    auto previous = installMessageSink(scripted);
    window.setCalculatorOnF9(true);
    press(Qt::Key_F9);
    EXPECT_EQ(scripted->calculatorCount(), 1);
    EXPECT_FALSE(window.log.contains(QStringLiteral("Text1.keyDown 120 0"))) << "the window took F9";

    press(Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible()) << "Esc closes a window only when it asks for it";
    window.setEscapeLeaves();
    press(Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    installMessageSink(previous);
}

// Esc through the window's one handler: refused by the window's rule, the key goes
// on to the box; allowed, the window's own way of leaving runs and the box never
// sees the key; and a window none of whose controls has the focus gets it too.
TEST_F(FormEvents, EscapeLeavesByTheWindowsRule)
{
    bool entering = true;
    int left = 0;
    window.setEscapeLeaves([&] { return !entering; }, [&] { ++left; });
    press(Qt::Key_Escape);
    EXPECT_EQ(left, 0);
    EXPECT_TRUE(window.log.contains(QStringLiteral("Text1.keyDown 27 0"))) << "refused: the box has the key";
    EXPECT_TRUE(window.isVisible());

    entering = false;
    window.log.clear();
    press(Qt::Key_Escape);
    EXPECT_EQ(left, 1);
    EXPECT_FALSE(window.log.contains(QStringLiteral("Text1.keyDown 27 0")));

    // No control has the focus: the key reaches the window itself, from the
    // keyboard (through the window's platform window).
    window.setEscapeLeaves();
    QApplication::focusWidget()->clearFocus();
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    ASSERT_TRUE(window.isActiveWindow());
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

// A close asked from outside the window (its close box, the window manager,
// Ctrl+F4, the main window) in the middle of an entry is refused, and the operator
// told to Save or Cancel first; out of it, the window closes. Ctrl+F4 is the
// close box of a window that has one, and does nothing in a window without.
TEST_F(FormEvents, ACloseInTheMiddleOfAnEntryIsRefusedWithWords)
{
    auto scripted = std::make_shared<ScriptedMessages>();
    auto previous = installMessageSink(scripted);
    const auto restore = qScopeGuard([&] { installMessageSink(previous); });
    bool entering = true;
    window.setEntryUnderWay([&] { return entering; });
    const struct {
        const char *way;
        std::function<void()> close;
    } ways[] = {
        {"the close box", [this] { window.close(); }},
        {"Ctrl+F4", [] { press(Qt::Key_F4, Qt::ControlModifier); }},
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.way);
        ASSERT_TRUE(window.isVisible() || showActive(&window));
        window.boxes[0]->setFocus();
        scripted->clear();
        entering = true;
        w.close();
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(scripted->prompts(), QStringList{Form::saveOrCancelFirst()});
        entering = false;
        scripted->clear();
        w.close();
        EXPECT_FALSE(window.isVisible());
        EXPECT_TRUE(scripted->prompts().isEmpty());
    }
    // A window without a close box: Ctrl+F4 leaves it as it is.
    window.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    ASSERT_TRUE(showActive(&window));
    window.boxes[0]->setFocus();
    press(Qt::Key_F4, Qt::ControlModifier);
    EXPECT_TRUE(window.isVisible());
}

// Outside an entry, a close asked from outside the window (its close box, the
// window manager, Ctrl+F4, the main window) runs the window's own Exit: the close
// is done where the Exit left the window, and refused, the window open, where the
// Exit kept it (its question answered No, say). Esc's own close is the window's,
// and runs no Exit; in the middle of an entry the close is refused before the Exit.
TEST_F(FormEvents, ACloseFromOutsideLeavesAsTheWindowsExit)
{
    auto scripted = std::make_shared<ScriptedMessages>();
    auto previous = installMessageSink(scripted);
    const auto restore = qScopeGuard([&] { installMessageSink(previous); });
    int exits = 0;
    bool leaves = false, entering = false;
    window.setExit([&] {
        ++exits;
        if (leaves)
            window.reject();
    });
    window.setEntryUnderWay([&] { return entering; });
    const struct {
        const char *way;
        std::function<bool()> close;
    } ways[] = {
        {"the close box", [this] { return window.close(); }},
        {"Ctrl+F4",
         [this] {
             press(Qt::Key_F4, Qt::ControlModifier);
             return !window.isVisible();
         }},
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.way);
        ASSERT_TRUE(window.isVisible() || showActive(&window));
        window.boxes[0]->setFocus();
        exits = 0;
        leaves = false;
        EXPECT_FALSE(w.close());
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(exits, 1);
        entering = true;
        EXPECT_FALSE(w.close());
        EXPECT_EQ(exits, 1);
        EXPECT_EQ(scripted->prompts(), QStringList{Form::saveOrCancelFirst()});
        scripted->clear();
        entering = false;
        leaves = true;
        EXPECT_TRUE(w.close());
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(exits, 2);
    }
    // Esc closes the window by itself, without its Exit.
    window.setEscapeLeaves();
    ASSERT_TRUE(showActive(&window));
    window.boxes[0]->setFocus();
    exits = 0;
    press(Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(scripted->prompts().isEmpty());
}

TEST_F(FormEvents, SentKeystrokesArriveAfterTheHandlerReturns)
{
    QString focusInHandler;
    QObject::connect(window.boxes[0], &TextBox::keyDown, &window, [&](int &keyCode, int) {
        if (keyCode == KeyCode::F10) {
            Form::sendTab();
            Form::sendTab();
            focusInHandler = focusName();
        }
    });
    press(Qt::Key_F10);
    EXPECT_EQ(focusInHandler, QStringLiteral("Text1"));
    EXPECT_TRUE(WidgetDriver::waitUntil([] { return focusName() == QStringLiteral("Text3"); })) << focusName().toStdString();
    EXPECT_TRUE(window.log.contains(QStringLiteral("Text2.keyDown 9 0"))) << "a sent Tab is a key like a typed one";
}

TEST_F(FormEvents, ControlsFoundByNameAndIndexInCreationOrder)
{
    auto *first = window.add<TextBox>(QStringLiteral("txt"), nullptr, 0);
    auto *second = window.add<TextBox>(QStringLiteral("txt"), nullptr, 1);
    auto *combo = window.add<ComboBox>(QStringLiteral("cbobilltype"));
    second->setTag(QStringLiteral("BillDate"));
    EXPECT_EQ(window.control(QStringLiteral("CmdSave")), window.CmdSave);
    EXPECT_EQ(window.control(QStringLiteral("cmdsave")), window.CmdSave);
    EXPECT_EQ(window.find<TextBox>(QStringLiteral("txt"), 1), second);
    EXPECT_EQ(window.find<TextBox>(QStringLiteral("txt"), 1)->Tag(), QStringLiteral("BillDate"));
    EXPECT_EQ(window.find<TextBox>(QStringLiteral("cbobilltype")), nullptr);
    EXPECT_EQ(window.find<ComboBox>(QStringLiteral("cbobilltype")), combo);
    EXPECT_EQ(window.control(QStringLiteral("Missing")), nullptr);
    const auto all = window.controls();
    ASSERT_EQ(all.size(), 7);
    EXPECT_EQ(all[3], window.CmdSave);
    EXPECT_EQ(all[4], first);
    EXPECT_EQ(window.activeControl(), window.boxes[0]);
}

TEST_F(FormEvents, EnterClicksTheDefaultButtonFromABoxThatKeepsEnter)
{
    window.CmdSave->setDefault(true);
    press(Qt::Key_Return);
    EXPECT_TRUE(window.log.contains(QStringLiteral("CmdSave.click")));
    EXPECT_EQ(focusName(), QStringLiteral("Text1"));
}

TEST_F(FormEvents, AnotherWindowTakesTheFocusWithoutValidateAndGivesItBack)
{
    int activations = 0;
    QObject::connect(&window, &Form::activated, &window, [&] { ++activations; });
    window.refuse = window.boxes[0];  // a validate would keep the focus: it must not run
    Form lookup;
    auto *search = lookup.add<TextBox>(QStringLiteral("Text1"));
    QStringList lookupLog;
    QObject::connect(search, &TextBox::gotFocus, &lookup, [&] { lookupLog << QStringLiteral("gotFocus"); });
    ASSERT_TRUE(showActive(&lookup));
    search->setFocus();
    EXPECT_TRUE(WidgetDriver::waitUntil([&] { return search->hasFocus(); }));
    EXPECT_EQ(window.log, QStringList(QStringLiteral("Text1.lostFocus")));
    EXPECT_EQ(lookupLog, QStringList(QStringLiteral("gotFocus")));

    lookup.close();
    window.log.clear();
    ASSERT_TRUE(showActive(&window));
    EXPECT_TRUE(WidgetDriver::waitUntil([this] { return window.boxes[0]->hasFocus(); }));
    EXPECT_EQ(window.log, QStringList(QStringLiteral("Text1.gotFocus")));
    EXPECT_EQ(activations, 1) << "back from another window of the program";
}

// A box's check (its validate, or what it does as it is left) that meets a lost
// connection to the database server is a refused check: the focus stays in the
// box, the Save the operator pressed is not clicked, and the operator is told once,
// by the application's teller, in the words of that press (the Save button). The
// next press, on the connection made again, checks the box and saves.
TEST_F(FormEvents, ACheckThatMetALostConnectionKeepsTheBoxAndTellsItOnce)
{
    QStringList told;
    Application::setLostConnectionTeller([&](const DbError &, QObject *receiver, const QEvent *) {
        told << (receiver ? receiver->objectName() : QStringLiteral("none"));
    });
    const auto restore = qScopeGuard([] { Application::setLostConnectionTeller({}); });
    for (const char *check : {"validate", "lostFocus"}) {
        SCOPED_TRACE(check);
        bool cut = true;
        const auto meetCut = [&] {
            if (std::exchange(cut, false))
                throw DbError(DbError::GeneralFailure, QStringLiteral("lost"), QStringLiteral("08S01"), 2013);
        };
        const QMetaObject::Connection hook =
            QLatin1String(check) == QLatin1String("validate")
                ? QObject::connect(window.boxes[0], &TextBox::validate, &window, [&](bool &) { meetCut(); })
                : QObject::connect(window.boxes[0], &TextBox::lostFocus, &window, [&] { meetCut(); });
        window.boxes[0]->setFocus();
        ASSERT_TRUE(WidgetDriver::waitUntil([this] { return window.boxes[0]->hasFocus(); }));
        told.clear();
        window.log.clear();
        press(Qt::Key_S, Qt::AltModifier);
        EXPECT_EQ(focusName(), QStringLiteral("Text1"));
        EXPECT_FALSE(window.log.contains(QStringLiteral("CmdSave.click"))) << window.log.join(u' ').toStdString();
        EXPECT_EQ(told, QStringList{QStringLiteral("CmdSave")});
        press(Qt::Key_S, Qt::AltModifier);
        EXPECT_TRUE(window.log.contains(QStringLiteral("CmdSave.click"))) << window.log.join(u' ').toStdString();
        EXPECT_EQ(told.size(), 1);
        QObject::disconnect(hook);
    }
}

// A box's check that lets out a lost connection met before anything of it went in
// (a read, or a unit of work cut before its commit), its session made again with
// every hold, is run once more on the new session: the press goes on and nothing
// is told. A check cut as its commit went out, or cut again, is refused and told
// once, as before.
TEST_F(FormEvents, ACheckCutBeforeAnythingWentInRunsAgainOnTheNewSession)
{
    QStringList told;
    Application::setLostConnectionTeller([&](const DbError &, QObject *receiver, const QEvent *) {
        told << (receiver ? receiver->objectName() : QStringLiteral("none"));
    });
    const auto restore = qScopeGuard([] { Application::setLostConnectionTeller({}); });
    const struct {
        const char *name;
        ConnectionLoss::Cut cut;
        int cuts;  // how many runs of the check meet the loss
        bool goesOn;
    } cases[] = {
        {"a read", ConnectionLoss::Cut::Step, 1, true},
        {"a unit of work", ConnectionLoss::Cut::Work, 1, true},
        {"a commit", ConnectionLoss::Cut::Commit, 1, false},
        {"a read cut twice", ConnectionLoss::Cut::Step, 2, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int runs = 0;
        const QMetaObject::Connection hook =
            QObject::connect(window.boxes[0], &TextBox::validate, &window, [&](bool &cancel) {
                // A run cut earlier may have refused before the loss came.
                cancel = true;
                if (++runs <= c.cuts)
                    throw connectionLostError(ConnectionLoss{c.cut, QString(), true});
                cancel = false;
            });
        window.boxes[0]->setFocus();
        ASSERT_TRUE(WidgetDriver::waitUntil([this] { return window.boxes[0]->hasFocus(); }));
        told.clear();
        window.log.clear();
        press(Qt::Key_S, Qt::AltModifier);
        EXPECT_EQ(window.log.contains(QStringLiteral("CmdSave.click")), c.goesOn) << window.log.join(u' ').toStdString();
        EXPECT_EQ(told, c.goesOn ? QStringList() : QStringList{QStringLiteral("CmdSave")});
        EXPECT_EQ(runs, c.cut == ConnectionLoss::Cut::Commit ? 1 : 2);
        QObject::disconnect(hook);
    }
}

// Keys typed while the window is busy arrive ahead of what their handlers queued:
// Enter in a box, which sends a Tab on, then Save. The Save's check of the box
// meets a lost connection and is refused, told once, in the Save's words; the
// Tab the Enter queued, arriving after it, meets the lost connection again at
// the same box and is refused without a word, the Save's words standing for
// it. The operator's own next Tab is a press of its own, and is told.
TEST_F(FormEvents, AKeystrokeTheWindowQueuedAfterARefusedPressTellsNothingMore)
{
    QStringList told;
    Application::setLostConnectionTeller([&](const DbError &, QObject *receiver, const QEvent *) {
        told << (receiver ? receiver->objectName() : QStringLiteral("none"));
    });
    const auto restore = qScopeGuard([] { Application::setLostConnectionTeller({}); });
    // The server cannot be reached: every run of the check meets the loss.
    const QMetaObject::Connection check = QObject::connect(window.boxes[0], &TextBox::validate, &window, [](bool &) {
        throw connectionLostError(ConnectionLoss{ConnectionLoss::Cut::Step, QStringLiteral("no answer"), false});
    });
    const QMetaObject::Connection enter = QObject::connect(window.boxes[0], &TextBox::keyDown, &window, [](int &key, int) {
        if (key == KeyCode::Return) {
            key = 0;
            Form::sendTab();
        }
    });
    const auto unhook = qScopeGuard([&] {
        QObject::disconnect(check);
        QObject::disconnect(enter);
    });
    press(Qt::Key_Return);
    press(Qt::Key_S, Qt::AltModifier);
    // The Tab the Enter queued has arrived once the box was checked again.
    QTest::qWaitFor([this] { return window.log.count(QStringLiteral("Text1.validate")) >= 2; }, 2000);
    EXPECT_EQ(focusName(), QStringLiteral("Text1"));
    EXPECT_FALSE(window.log.contains(QStringLiteral("CmdSave.click"))) << window.log.join(u' ').toStdString();
    EXPECT_EQ(window.log.count(QStringLiteral("Text1.validate")), 2) << "the queued Tab checked the box again";
    EXPECT_EQ(told, QStringList{QStringLiteral("CmdSave")});
    press(Qt::Key_Tab);
    EXPECT_EQ(focusName(), QStringLiteral("Text1"));
    EXPECT_EQ(told, (QStringList{QStringLiteral("CmdSave"), QStringLiteral("Text2")}));
}

// A box's check that moves the focus within its window starts no other box's
// check: two empty boxes each open a list as they are left and, the list left
// without a pick, put the focus back in themselves and refuse. With the focus
// moved by the program from one to the other, the list's closing gives the
// focus back to the other box, which would be that box's leave, whose list
// would give it back ... Each check runs once, and the focus ends in the box
// the program left.
TEST_F(FormEvents, ABoxsCheckThatMovesTheFocusStartsNoOtherBoxsCheck)
{
    int checks = 0;
    for (TextBox *box : {window.boxes[0], window.boxes[1]})
        QObject::connect(box, &TextBox::validate, &window, [this, &checks, box](bool &cancel) {
            if (++checks > 40)  // a chain is cut here, before the stack runs out
                return;
            refuseAfterAList(box, cancel);
        });
    window.boxes[1]->setFocus();
    WidgetDriver::waitUntil([this] { return window.isActiveWindow() && QApplication::focusWidget(); }, 1000);
    EXPECT_LE(checks, 2);
    ASSERT_EQ(focusName(), QStringLiteral("Text1"));
    // The program's eyes follow the focus: the next move checks that box.
    checks = 0;
    press(Qt::Key_Tab);
    WidgetDriver::waitUntil([this] { return window.isActiveWindow() && QApplication::focusWidget(); }, 1000);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(focusName(), QStringLiteral("Text1"));
}

// A box left by Tab whose check opens a list and, the list left without a pick,
// keeps the focus: the window active again gives the focus back to the box the
// Tab was going to, which the check did not let it reach. That box is told
// nothing (no gotFocus, which would open its own list, and no lostFocus after):
// the box checked keeps the focus, and the window's keys are its own again.
TEST_F(FormEvents, AListClosedDuringARefusedCheckGivesTheNextBoxNothing)
{
    QObject::connect(window.boxes[0], &TextBox::validate, &window,
                     [this](bool &cancel) { refuseAfterAList(window.boxes[0], cancel); });
    press(Qt::Key_Tab);
    WidgetDriver::waitUntil([this] { return window.isActiveWindow() && QApplication::focusWidget(); }, 1000);
    EXPECT_EQ(focusName(), QStringLiteral("Text1"));
    EXPECT_TRUE(window.log.filter(QStringLiteral("Text2")).isEmpty()) << window.log.join(u' ').toStdString();
    EXPECT_EQ(window.log.count(QStringLiteral("Text1.validate")), 1) << window.log.join(u' ').toStdString();
}

// A window opened from a menu bar by keys (Alt and the letter, the arrows, Return)
// runs inside the Return the menu was given: its own keys are routed as any, Enter
// moving on, the boxes' key handlers and Esc leaving; the next window opened the
// same way too.
TEST(MenuOpenedWindow, TakesEnterAndEscapeAsAnyWindow)
{
    QMainWindow main;
    main.setCentralWidget(new QWidget);
    QMenu *menu = main.menuBar()->addMenu(QStringLiteral("&Window"));
    menu->addAction(QStringLiteral("Other"));
    QAction *open = menu->addAction(QStringLiteral("Boxes"));
    QStringList seen;
    QObject::connect(open, &QAction::triggered, &main, [&] {
        EventsWindow window;
        window.setEnterMovesNext(true);
        window.setEscapeLeaves();
        QObject::connect(window.boxes[1], &TextBox::keyDown, &window, [&](int &keyCode, int) {
            if (keyCode == KeyCode::F10)
                seen << QStringLiteral("F10 in Text2");
        });
        window.setWindowModality(Qt::ApplicationModal);
        window.show();
        QTimer::singleShot(0, &window, [&] {
            WidgetDriver::waitUntil([&] { return window.isActiveWindow() && window.boxes[0]->hasFocus(); });
            type(QStringLiteral("G18"));
            press(Qt::Key_Return);
            seen << focusName();
            press(Qt::Key_F10);
            press(Qt::Key_Escape);
            seen << (window.isVisible() ? QStringLiteral("still open") : QStringLiteral("closed"));
        });
        // A window whose Esc is dead would wait for ever.
        QTimer::singleShot(5000, &window, [&] { window.reject(); });
        QEventLoop loop;
        QObject::connect(&window, &QDialog::finished, &loop, &QEventLoop::quit);
        if (window.isVisible())
            loop.exec();
        seen << window.boxes[0]->text();
    });
    ASSERT_TRUE(showActive(&main));
    for (int turn = 0; turn < 2; ++turn) {
        seen.clear();
        ASSERT_TRUE(WidgetDriver::openMenuByKeys(main.menuBar(), {QStringLiteral("Window"), QStringLiteral("Boxes")}));
        EXPECT_EQ(seen, (QStringList{QStringLiteral("Text2"), QStringLiteral("F10 in Text2"), QStringLiteral("closed"),
                                     QStringLiteral("G18")}));
    }
}

// A window of the program that is no Form, over one that is (the report viewer
// over the window that printed): its keys are its own, and Esc there never
// reaches the window behind it.
TEST(MenuOpenedWindow, KeysOfAWindowOverAFormStayInThatWindow)
{
    EventsWindow behind;
    behind.setEscapeLeaves();
    behind.setKeyPreview(true);
    ASSERT_TRUE(showActive(&behind));
    QDialog over(&behind);
    auto *exit = new CommandButton(&over);
    exit->setText(QStringLiteral("E&xit"));
    ASSERT_TRUE(showActive(&over));
    exit->setFocus();
    ASSERT_TRUE(WidgetDriver::waitUntil([&] { return exit->hasFocus(); }));
    press(Qt::Key_Escape);
    EXPECT_TRUE(behind.isVisible()) << "Esc in the window on top closed the one behind";
    EXPECT_FALSE(behind.log.contains(QStringLiteral("Form.keyDown 27 0")));
}

// A window shown over the main window leaves the main window's menu bar in sight
// where the screen has room for it below the bar (with its title bar, which a
// desktop draws above it), and stays put where it has none.
TEST(WindowPlacing, AWindowShownOverTheMainWindowLeavesItsMenuBarInSight)
{
    QMainWindow main;
    main.setCentralWidget(new QWidget);
    main.menuBar()->addMenu(QStringLiteral("&Master Entry"));
    main.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    ASSERT_TRUE(showActive(&main));
    const QMenuBar *bar = main.menuBar();
    const int barBottom = bar->mapToGlobal(QPoint(0, bar->height())).y();
    const int screenBottom = main.screen()->availableGeometry().bottom();
    for (const int height : {200, screenBottom + 50}) {
        SCOPED_TRACE(height);
        Form window(&main);
        window.resize(300, height);
        window.move(40, 0);  // where a centring over a small screen puts a tall window
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        int titleBar = window.geometry().top() - window.frameGeometry().top();
        if (titleBar <= 0)
            titleBar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
        if (height < screenBottom - barBottom - titleBar)
            EXPECT_GE(window.geometry().top() - titleBar, barBottom);
        else
            EXPECT_EQ(window.pos(), QPoint(40, 0)) << "a window taller than the room below the menus stays where it was put";
        window.close();
    }
}

// A main window without menus is given none by a window shown over it.
TEST(WindowPlacing, AMainWindowWithoutMenusIsGivenNone)
{
    QMainWindow main;
    main.setCentralWidget(new QWidget);
    main.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    ASSERT_TRUE(showActive(&main));
    Form window(&main);
    window.resize(300, 200);
    window.move(40, 0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(main.menuWidget(), nullptr);
    EXPECT_EQ(main.findChild<QMenuBar *>(), nullptr);
    EXPECT_EQ(window.pos(), QPoint(40, 0));
    window.close();
}
