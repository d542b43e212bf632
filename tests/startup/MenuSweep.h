#pragma once

// What the sweeps of the main window's menu entries share: the windows' plans for
// a round by keys, the operator's answers, the controls found as the operator
// finds them, and a key pressed with a watch on the windows it opens.

#include "common/Globals.h"
#include "common/YearContext.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/ControlBase.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/Form.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/NumericBox.h"
#include "platform/controls/TextBox.h"
#include "platform/MessageLayer.h"
#include "tests/reports/ClosingChain.h"
#include "tests/startup/MenuBarTest.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/WidgetDriver.h"
#include "trading/SalesKinds.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeySequence>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>
#include <functional>
#include <map>

namespace MenuSweep {

using WidgetDriver::waitUntil;

// What a window asks of the sweep beyond the common round, by its object name.
struct WindowPlan {
    // The boxes (control name, "Text1(2)" for a member of an array) whose F10 the
    // window gives a list.
    QStringList lists;
    // The boxes where Enter has nothing to do (it keeps the focus).
    QStringList enterStays;
    // The boxes whose keys take Alt as Enter (a supplier's bill number): Cancel by
    // its key, from such a box left empty, first meets that box's own refusal.
    QStringList altAsEnter;
    // A window its Part gives no Esc: left by its Exit, by the key with Alt, or by
    // the button of that name reached by keys (focus and Space).
    Qt::Key exitKey = Qt::Key_unknown;
    QString exitButton;
};

inline const std::map<QString, WindowPlan> &windowPlans()
{
    static const std::map<QString, WindowPlan> table = [] {
        std::map<QString, WindowPlan> t;
        // The opening windows: Esc in their grid leaves the grid, E&xit the window.
        t[QStringLiteral("OpeningBill")] = {.lists = {QStringLiteral("TAC_Code")}, .exitKey = Qt::Key_X};
        t[QStringLiteral("OpUnBnkEntry")] = {.lists = {QStringLiteral("TAC_Code")}, .exitKey = Qt::Key_X};
        // The backup: OK or E&xit only; its folder box has no Enter.
        t[QStringLiteral("frmExit")] = {.enterStays = {QStringLiteral("Text1")}, .exitKey = Qt::Key_X};
        // The purchase windows and the notes: Alt in the supplier's or the original
        // bill number is its Enter.
        for (const char *window : {"FrmPurchaseEntry", "FrmPurchaseEntryGST", "FrmPurchaseEntryGSTCess", "frmDebitGST",
                                   "frmCreditGST"})
            t[QString::fromLatin1(window)] = {.altAsEnter = {QStringLiteral("txt(3)")}};
        // The parameters: E&xit only.
        t[QStringLiteral("FrmPara")] = {.exitKey = Qt::Key_X};
        // Passwords and rights: O.K or &Cancel.
        t[QStringLiteral("Rights")] = {.exitKey = Qt::Key_C};
        // The imports: &Close.
        t[QStringLiteral("frmImportData")] = {.exitKey = Qt::Key_C};
        // The colour schemes: E&xit; the scheme list takes Enter as a pick.
        t[QStringLiteral("FrmColorSet")] = {.enterStays = {QStringLiteral("Combo1")}, .exitKey = Qt::Key_X};
        // The year lock: its buttons, "Cancel" before the password is taken.
        t[QStringLiteral("YearLock")] = {.exitButton = QStringLiteral("CmdCancel")};
        // The letter's header and footer: E&xit.
        t[QStringLiteral("Util")] = {.exitKey = Qt::Key_X};
        // The group pick of the balance update: Enter in its search box marks a row.
        t[QStringLiteral("SelectedHelpXarray")] = {.enterStays = {QStringLiteral("Text1")}};
        // The second report dialog: its code boxes list their ledgers, tax forms and items.
        t[QStringLiteral("FrmReport1")] = {.lists = {QStringLiteral("txt(0)"), QStringLiteral("txt(1)"), QStringLiteral("txt(3)"),
                                                     QStringLiteral("txt(6)"), QStringLiteral("txt(7)"), QStringLiteral("txt(8)"),
                                                     QStringLiteral("txt(9)")}};
        // The voucher print: the type boxes list their codes.
        t[QStringLiteral("FrmTrAdj")] = {.lists = {QStringLiteral("Text1(0)"), QStringLiteral("Text1(1)")}};
        return t;
    }();
    return table;
}

inline const WindowPlan &windowPlanOf(const QString &window)
{
    static const WindowPlan none;
    const auto it = windowPlans().find(window);
    return it == windowPlans().end() ? none : it->second;
}

// The message layer as the operator answers it: "Do You want to exit ?" (Esc in a
// master or voucher window) with Yes; every other box with its default button.
class SweepMessages : public ScriptedMessages {
public:
    static inline const QString AskExit = QStringLiteral("Do You want to exit ?");
    int messageBox(const QString &prompt, int style, const QString &title) override
    {
        if (prompt.trimmed().startsWith(AskExit))
            queueAnswer(Msg::Yes);
        return ScriptedMessages::messageBox(prompt, style, title);
    }
};

inline QString nameOf(const QWidget *w)
{
    QString name = w->objectName();
    if (const auto *control = dynamic_cast<const ControlBase *>(w); control && control->index() >= 0)
        name += QStringLiteral("(%1)").arg(control->index());
    return name.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : name;
}

inline bool isBox(const ControlBase *c)
{
    const QWidget *w = c->asWidget();
    return qobject_cast<const TextBox *>(w) || qobject_cast<const NumericBox *>(w) || qobject_cast<const MaskedDateBox *>(w)
           || qobject_cast<const ComboBox *>(w) || qobject_cast<const DatePicker *>(w);
}

// The control of the window that has the focus (the box a combo's list belongs to).
inline ControlBase *focusedControl(QWidget *window)
{
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (auto *c = dynamic_cast<ControlBase *>(w))
            return w->window() == window ? c : nullptr;
    }
    return nullptr;
}

// The boxes an operator reaches by Tab, in that order.
inline QList<ControlBase *> boxesOf(QWidget *window)
{
    QList<ControlBase *> boxes;
    auto *form = qobject_cast<Form *>(window);
    if (!form)
        return boxes;
    for (ControlBase *c : form->controlsInTabOrder()) {
        QWidget *w = c->asWidget();
        if (isBox(c) && c->tabStop() && w->isVisibleTo(window) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            boxes << c;
    }
    return boxes;
}

// The button of the window with this caption ("&Add"), shown and enabled.
inline QAbstractButton *buttonOf(QWidget *window, const char *caption)
{
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (b->window() == window && b->isVisibleTo(window) && b->isEnabled()
            && b->text().compare(QLatin1String(caption), Qt::CaseInsensitive) == 0)
            return b;
    return nullptr;
}

// The windows of the program besides the main window that are up.
inline QList<QWidget *> openWindows(QWidget *main)
{
    QList<QWidget *> open;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != main && w->isVisible() && (w->windowType() == Qt::Dialog || w->windowType() == Qt::Window))
            open << w;
    return open;
}

// A main window on the test year whose menu entries are opened and worked by keys.
class MenuSweepTest : public MenuBarTest {
protected:
    // A bank, the cash, a customer and a supplier; a unit, a GST rate, an item, a bill
    // series; a sale to the customer and its receipt into the bank.
    void aFewDocuments()
    {
        tradingMasters();
        const int bank = ledger("SBI", "State Bank", 22, "B");
        ledger("CASH", "Cash", 5, "C");
        const int customer = ledger("C001", "Mehta Stores", 4, "R");
        ledger("S001", "Patel Suppliers", 4, "P");
        const YearContext context = YearContext::current();
        const TradingStore::Saved sale = ClosingChain::trade(MainConn, context, SalesKinds::invoiceGst(), 1, 2, customer,
                                                             ledgerId("LS"), "2", QDate(2024, 8, 20), QStringLiteral("A"));
        ASSERT_TRUE(sale.saved) << messages->prompts().join(u'/').toStdString();
        ClosingChain::singleLine(MainConn, context, "frmBR", bank, customer, "500", "2024-09-10");
    }

    // Presses the key; a window that opens while the key runs (a list, or the
    // entry's own window) is handed to `opened`, from inside the loop it runs. The
    // watch lasts until the keys the press queued (the Tab of an Enter) have
    // arrived: a box left by that Tab may open its list.
    void pressWith(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers,
                   const std::function<void(QWidget *)> &opened)
    {
        QTimer watch;
        watchModals(watch, opened);
        QTest::keyClick(target, key, modifiers);
        settle();
        watch.stop();
    }

    // Each modal window that comes up over the one up now while the timer runs,
    // handed once to `opened`, from inside the loop it runs.
    void watchModals(QTimer &watch, const std::function<void(QWidget *)> &opened)
    {
        const QPointer<QWidget> before = QApplication::activeModalWidget();
        // A window up before the watch began (the window under a list that the
        // press closes) is none the press opened.
        QList<QPointer<QWidget>> up;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                up << w;
        watch.setInterval(15);
        QObject::connect(&watch, &QTimer::timeout, &watch, [this, before, up, opened] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal == before || up.contains(modal) || !modal->isVisible() || handled.contains(modal))
                return;
            handled << modal;
            opened(modal);
        });
        watch.start();
    }

    // The main window active again, as when the operator is back at its menus.
    void toFront()
    {
        main->activateWindow();
        waitUntil([this] { return QApplication::activeWindow() == main.get(); }, 2000);
    }

    // Lets queued keys (a Tab sent by Enter) arrive.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    // A list opened by a key: looked over, and Esc leaves it (a second Esc where
    // the first ended a search in it).
    void leaveList(QWidget *list)
    {
        lists << nameOf(list);
        waitUntil([list] { return list->isActiveWindow(); }, 2000);
        faults << LayoutCheck::faults(list);
        for (int press = 0; press < 2 && list->isVisible(); ++press) {
            QWidget *focus = QApplication::focusWidget();
            pressWith(focus && focus->window() == list ? focus : list, Qt::Key_Escape, Qt::NoModifier,
                      [this](QWidget *w) { leaveList(w); });
        }
        if (list->isVisible()) {
            faults << QStringLiteral("Esc left the list %1 open").arg(nameOf(list));
            if (auto *dialog = qobject_cast<QDialog *>(list))
                dialog->reject();
            else
                list->close();
        }
    }

    // Leaves the window as the operator does: Esc, or its Exit where its plan
    // gives it no Esc (the key with Alt, or the button reached by keys). Answers
    // how, for a fault's words.
    QString pressExit(QWidget *window)
    {
        const WindowPlan &plan = windowPlanOf(nameOf(window));
        const auto list = [this](QWidget *w) { leaveList(w); };
        if (!plan.exitButton.isEmpty()) {
            if (auto *button = window->findChild<QWidget *>(plan.exitButton)) {
                button->setFocus(Qt::TabFocusReason);
                pressWith(button, Qt::Key_Space, Qt::NoModifier, list);
            }
            return plan.exitButton;
        }
        QWidget *focus = QApplication::focusWidget();
        QWidget *target = focus && focus->window() == window ? focus : window;
        if (plan.exitKey != Qt::Key_unknown) {
            pressWith(target, plan.exitKey, Qt::AltModifier, list);
            return QStringLiteral("its Exit key");
        }
        pressWith(target, Qt::Key_Escape, Qt::NoModifier, list);
        return QStringLiteral("Esc");
    }

    // Presses a button by Alt and its underlined letter, as the operator does.
    void pressButtonKey(QWidget *window, QAbstractButton *button, const std::function<void(QWidget *)> &opened)
    {
        const QKeySequence key = QKeySequence::mnemonic(button->text());
        QWidget *focus = QApplication::focusWidget();
        pressWith(focus && focus->window() == window ? focus : window, Qt::Key(key[0].key()), Qt::AltModifier, opened);
    }

    QList<QPointer<QWidget>> handled;
    QStringList faults, lists;
};

}  // namespace MenuSweep
