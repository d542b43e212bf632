// Every entry of the main window's menus opened as a keyboard-only operator opens
// it: Alt and the menu's letter, the arrows, Return. On a year with a few
// documents, in each window that shows: Enter through its boxes from the first,
// F10 in each box (a list that opens is left with Esc, and the boxes whose list the
// window offers must open it), then Esc (or the window's Exit key where it has no
// Esc). A window that keeps records opens on one with its boxes shut: there the
// round starts with Add by its key and walks the boxes of the new record, F10 then
// Enter in each as the focus reaches it, up to a box that must be filled (its
// refusal is expected), and ends the Add with Cancel by its key before Esc, the
// refusing box notwithstanding. The
// sweep fails on a window left open, a message nobody expected, a list that Esc
// does not close, and a control or heading cut off; every wait has a bound, so a
// window that keeps the focus or stays open fails the sweep rather than stalls it.

#include "bank/FrmBankRec.h"
#include "common/Globals.h"
#include "masters/frmItemMaster.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Label.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/Form.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/NumericBox.h"
#include "platform/controls/TextBox.h"
#include "platform/db/SqlText.h"
#include "reports/outstanding/DtAskRepo.h"
#include "startup/MDIForm1.h"
#include "startup/MenuEntries.h"
#include "startup/WindowOpeners.h"
#include "tests/reports/ClosingChain.h"
#include "tests/startup/MenuBarTest.h"
#include "tests/startup/MenuSweep.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/Workstation.h"
#include "trading/SalesKinds.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <functional>
#include <iostream>
#include <map>
#include <memory>

namespace {

using namespace MenuSweep;

// The entries that are a message or a question rather than a window, left out.
bool isMessageOnly(const QString &entry)
{
    return entry == QLatin1String("mnuupdate") || entry == QLatin1String("MnuOpenLock") || entry == QLatin1String("exitmnu")
           || entry == QLatin1String("MnuExit");
}

// The messages an entry's round may show (their text's start), beyond the ones
// every window may ask.
QStringList expectedMessages(const QString &entry)
{
    // An empty type or user name is refused as Enter leaves it.
    if (entry == QLatin1String("prnvouchmnu"))
        return {QStringLiteral("Blank Type Not allowed")};
    if (entry == QLatin1String("passwordmnu") || entry == QLatin1String("usermnu"))
        return {QStringLiteral("Can't keep blank....")};
    return {};
}

class MenuKeysTest : public MenuSweepTest {
protected:
    void SetUp() override
    {
        MenuBarTest::SetUp();
        messages = std::make_shared<SweepMessages>();
        installMessageSink(messages);
        aFewDocuments();
        showMainWindow();
        QTest::qWait(20);
    }

    // F10 in the box that has the focus: a list that opens is counted (and left by
    // Esc), a box whose list the window offers must open one.
    void listFrom(QWidget *window, ControlBase *box, const WindowPlan &plan)
    {
        const QString name = nameOf(window);
        const qsizetype listed = lists.size();
        QWidget *focus = QApplication::focusWidget();
        pressWith(focus ? focus : box->asWidget(), Qt::Key_F10, Qt::NoModifier, [this](QWidget *w) { leaveList(w); });
        if (lists.size() > listed)
            listedBoxes << name + u'.' + nameOf(box->asWidget());
        else if (plan.lists.contains(nameOf(box->asWidget())))
            faults << QStringLiteral("%1: F10 in %2 opened no list").arg(name, nameOf(box->asWidget()));
    }

    // Enter through the boxes from the first, then F10 in each box.
    void enterAndListEachBox(QWidget *window, const WindowPlan &plan)
    {
        const QString name = nameOf(window);
        const auto list = [this](QWidget *w) { leaveList(w); };
        const QList<ControlBase *> boxes = boxesOf(window);
        if (!boxes.isEmpty()) {
            boxes.front()->asWidget()->setFocus(Qt::TabFocusReason);
            waitUntil([&] { return focusedControl(window) == boxes.front(); }, 1000);
            QSet<ControlBase *> visited;
            for (int turn = 0; turn < boxes.size() + 2 && window->isVisible(); ++turn) {
                ControlBase *at = focusedControl(window);
                if (!at || !isBox(at) || visited.contains(at))
                    break;
                visited << at;
                const size_t shown = messages->shown().size();
                const qsizetype listed = lists.size();
                pressWith(QApplication::focusWidget(), Qt::Key_Return, Qt::NoModifier, list);
                if (window->isVisible() && focusedControl(window) == at && messages->shown().size() == shown
                    && lists.size() == listed && !plan.enterStays.contains(nameOf(at->asWidget())))
                    faults << QStringLiteral("%1: Enter in %2 went nowhere").arg(name, nameOf(at->asWidget()));
            }
        }
        for (ControlBase *box : boxesOf(window)) {
            if (!window->isVisible())
                break;
            QWidget *w = box->asWidget();
            if (!w->isVisible() || !w->isEnabled())
                continue;
            w->setFocus(Qt::TabFocusReason);
            waitUntil([&] { return focusedControl(window) == box; }, 1000);
            listFrom(window, box, plan);
        }
    }

    // The new record's boxes as the focus reaches them: F10 (a list is left by
    // Esc), then Enter. The walk ends at the last box, or at an empty box that
    // must be filled: its refusal keeps the focus there, and the operator would
    // type before going on.
    void walkNewRecord(QWidget *window, const WindowPlan &plan)
    {
        const QString name = nameOf(window);
        const qsizetype bound = boxesOf(window).size() + 2;
        QSet<ControlBase *> visited;
        ControlBase *at = focusedControl(window);
        for (int turn = 0; turn < bound && at && isBox(at) && window->isVisible(); ++turn) {
            if (visited.contains(at)) {
                faults << QStringLiteral("%1: Enter came back to %2").arg(name, nameOf(at->asWidget()));
                break;
            }
            visited << at;
            listFrom(window, at, plan);
            if (!window->isVisible())
                break;
            if (focusedControl(window) != at) {
                faults << QStringLiteral("%1: the focus left %2 with its list").arg(name, nameOf(at->asWidget()));
                break;
            }
            const size_t shown = messages->shown().size();
            const qsizetype listed = lists.size();
            // A list that drops down as its box takes the focus takes the first Enter as a pick.
            if (auto *combo = qobject_cast<QComboBox *>(at->asWidget()); combo && combo->view()->isVisible())
                pressWith(QApplication::focusWidget(), Qt::Key_Return, Qt::NoModifier, [this](QWidget *w) { leaveList(w); });
            pressWith(QApplication::focusWidget(), Qt::Key_Return, Qt::NoModifier, [this](QWidget *w) { leaveList(w); });
            ControlBase *next = window->isVisible() ? focusedControl(window) : nullptr;
            if (next == at) {
                if (messages->shown().size() > shown) {
                    for (size_t i = shown; i < messages->shown().size(); ++i)
                        refusals << messages->shown()[i].prompt.trimmed();
                } else if (lists.size() == listed && !plan.enterStays.contains(nameOf(at->asWidget()))) {
                    faults << QStringLiteral("%1: Enter in %2 went nowhere").arg(name, nameOf(at->asWidget()));
                }
                break;
            }
            at = next;
        }
    }

    // The operator's round in a window of the entry.
    void work(QWidget *window)
    {
        const QString name = nameOf(window);
        const WindowPlan &plan = windowPlanOf(nameOf(window));
        worked << name;
        if (!waitUntil([window] { return window->isActiveWindow(); }, 3000))
            faults << name + QStringLiteral(" did not become the active window");
        QTest::qWait(10);
        faults << LayoutCheck::faults(window);
        // The main window's menus stay in sight where the screen has room for the
        // window below them.
        const QMenuBar *bar = main->menuBar();
        const QRect barRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
        const QRect frame = window->frameGeometry();
        const QRect screen = window->screen() ? window->screen()->availableGeometry() : QRect();
        if (!window->isMaximized() && frame.intersects(barRect) && frame.height() <= screen.bottom() - barRect.bottom())
            faults << QStringLiteral("%1 covers the main window's menu bar").arg(name);
        const auto list = [this](QWidget *w) { leaveList(w); };

        // A window that keeps records: its boxes as it opens, and at a second
        // opening Add, then the new record's boxes.
        QAbstractButton *add = buttonOf(window, "&Add");
        sawAdd = sawAdd || add;
        if (addRound && add) {
            pressButtonKey(window, add, list);
            if (window->isVisible() && add->isEnabled())
                faults << QStringLiteral("%1: its Add key did not start a new record").arg(name);
            else if (window->isVisible())
                walkNewRecord(window, plan);
            if (QAbstractButton *cancel = buttonOf(window, "&Cancel"); cancel && window->isVisible()) {
                const size_t shown = messages->shown().size();
                const ControlBase *from = focusedControl(window);
                const bool altIsEnter = from && plan.altAsEnter.contains(nameOf(from->asWidget()));
                pressButtonKey(window, cancel, list);
                QStringList said;
                for (size_t i = shown; i < messages->shown().size(); ++i)
                    if (!(altIsEnter && refusals.contains(messages->shown()[i].prompt.trimmed())))
                        said << messages->shown()[i].prompt.trimmed();
                // Cancel ends the Add whatever the box with the focus holds (the
                // refusing box the walk stopped at among them), with no word of its own.
                if (window->isVisible() && cancel->isEnabled())
                    faults << QStringLiteral("%1: its Cancel key did not end the Add").arg(name);
                if (!said.isEmpty())
                    faults << QStringLiteral("%1: its Cancel key said \"%2\"").arg(name, said.join(u'/'));
                if (window->isVisible() && cancel->isEnabled()) {
                    if (auto *dialog = qobject_cast<QDialog *>(window))
                        dialog->reject();
                    else
                        window->close();
                    return;
                }
            }
        } else if (!addRound) {
            enterAndListEachBox(window, plan);
        }

        // Leave it: Esc, or the window's Exit where it has no Esc.
        if (!window->isVisible())
            return;
        const QString how = pressExit(window);
        if (window->isVisible()) {
            faults << QStringLiteral("%1: %2 left it open").arg(name, how);
            if (auto *dialog = qobject_cast<QDialog *>(window))
                dialog->reject();
            else
                window->close();
        }
    }

    QStringList worked, listedBoxes;
    // The second opening of a window that keeps records, for an Add; whether the first showed Add.
    bool addRound = false, sawAdd = false;
    // The refusals of an empty box that must be filled, met in the entry's round.
    QStringList refusals;
};

}  // namespace

TEST_F(MenuKeysTest, EveryEntryOpenedByKeysTakesEnterF10AndEsc)
{
    QStringList notReached, openedNothing;
    QElapsedTimer clock;
    clock.start();
    for (const MenuEntry &entry : MenuEntries::all()) {
        if (entry.kind != MenuEntry::Kind::Entry || entry.hidden)
            continue;
        const QString name = QString::fromLatin1(entry.name);
        if (isMessageOnly(name))
            continue;
        SCOPED_TRACE(name.toStdString());
        // The entry's round; a window that keeps records is opened a second time for an Add.
        sawAdd = false;
        for (addRound = false;; addRound = true) {
        messages->clear();
        worked.clear();
        refusals.clear();
        const qsizetype faultsBefore = faults.size();
        const QStringList path = menuPath(entry);
        toFront();
        const auto window = [&](QWidget *w) { work(w); };
        // The entry runs inside the Return that ends the path; its window is
        // worked from inside the loop it runs.
        QTimer watch;
        watchModals(watch, window);
        const bool reached = WidgetDriver::openMenuByKeys(main->menuBar(), path);
        watch.stop();
        settle();
        if (!reached) {
            notReached << name + QStringLiteral(" (") + path.join(QStringLiteral(" > ")) + u')';
            break;
        }
        // A window the entry left up on its own (shown modeless).
        for (QWidget *w : openWindows(main.get())) {
            if (handled.contains(w))
                continue;
            handled << w;
            window(w);
        }
        if (worked.isEmpty())
            openedNothing << name;
        for (QWidget *w : openWindows(main.get())) {
            faults << name + QStringLiteral(": ") + nameOf(w) + QStringLiteral(" is still open");
            w->close();
        }
        const QStringList expected = expectedMessages(name) << SweepMessages::AskExit << refusals;
        for (const ShownMessage &m : messages->shown()) {
            bool known = false;
            for (const QString &start : expected)
                known = known || m.prompt.trimmed().startsWith(start);
            if (!known)
                faults << name + QStringLiteral(": an unexpected message \"") + m.prompt + u'"';
        }
        for (qsizetype i = faultsBefore; i < faults.size(); ++i)
            if (!faults[i].startsWith(name))
                faults[i].prepend(name + QStringLiteral(" > "));
        if (addRound || !sawAdd)
            break;
        }
    }
    EXPECT_TRUE(notReached.isEmpty()) << notReached.join(u'\n').toStdString();
    EXPECT_TRUE(openedNothing.isEmpty()) << openedNothing.join(u' ').toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(u'\n').toStdString();
    std::cout << "listed by F10: " << listedBoxes.join(u' ').toStdString() << "\nswept in " << clock.elapsed() << " ms\n";
}

// The ageing report by keys from the menu bar: "For Next Selection " reached by
// Tab and pressed with Space, Yes, then Enter through the eight slab boxes as they
// are proposed moves on box by box and gives 0-15, 16-31, 32-47, 48-63 and above
// 64; Esc leaves.
TEST_F(MenuKeysTest, TheAgeingSlabsByEnterFromTheMenuBar)
{
    QStringList slabs;
    QString above;
    bool left = false;
    WidgetDriver::inNextModal([&](QWidget *w) {
        auto *dialog = qobject_cast<DtAskRepo *>(w);
        ASSERT_NE(dialog, nullptr);
        waitUntil([w] { return w->isActiveWindow() && QApplication::focusWidget(); });
        dialog->Command1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(dialog->Command1, Qt::Key_Space);
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == dialog->Text1(0); }));
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            settle();
        }
        for (int i = 0; i < 8; i += 2)
            slabs << dialog->Text1(i)->text() + u'-' + dialog->Text1(i + 1)->text();
        above = dialog->Label30->text();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        left = !w->isVisible();
        if (w->isVisible())
            dialog->reject();
    });
    toFront();
    ASSERT_TRUE(WidgetDriver::openMenuByKeys(main->menuBar(), {QStringLiteral("Account Report"), QStringLiteral("Aging Report")}));
    EXPECT_EQ(slabs, (QStringList{QStringLiteral("0-15"), QStringLiteral("16-31"), QStringLiteral("32-47"),
                                  QStringLiteral("48-63")}));
    EXPECT_EQ(above, QStringLiteral("64"));
    EXPECT_TRUE(left) << "Esc left the dialog open";
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Confirm Up to This.....")});
}

// The bank reconciliation's period by keys from the menu bar: Enter in a date box
// and in the clear days moves on as Tab does, but for the cleared window's clear
// days, whose Enter goes to the bank list; Esc leaves.
TEST_F(MenuKeysTest, TheBankReconciliationsPeriodByEnterFromTheMenuBar)
{
    struct Case {
        const char *entry;
        QStringList byEnter;  // from the first date box; empty: where Tab goes from the clear days
    } cases[] = {
        {"Bank Reconcilation - Uncleared", {QStringLiteral("MyNum2"), QString()}},
        {"Bank Reconcilation -cleared", {QStringLiteral("MaskEdBox2"), QStringLiteral("MyNum2"), QStringLiteral("DataGrid1")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        messages->clear();
        QStringList reached;
        QString byTab;
        bool left = false;
        WidgetDriver::inNextModal([&](QWidget *w) {
            auto *form = qobject_cast<FrmBankRec *>(w);
            ASSERT_NE(form, nullptr) << w->metaObject()->className();
            waitUntil([w] { return w->isActiveWindow(); });
            const auto at = [w] {
                const ControlBase *control = focusedControl(w);
                return control ? nameOf(control->asWidget()) : QStringLiteral("<none>");
            };
            form->MyNum2->setFocus(Qt::TabFocusReason);
            waitUntil([form] { return form->MyNum2->hasFocus(); });
            QTest::keyClick(form->MyNum2, Qt::Key_Tab);
            settle();
            byTab = at();
            form->MaskEdBox1->setFocus(Qt::TabFocusReason);
            waitUntil([form] { return form->MaskEdBox1->hasFocus(); });
            for (qsizetype i = 0; i < c.byEnter.size(); ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                settle();
                reached << at();
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            settle();
            left = !w->isVisible();
            if (w->isVisible())
                form->reject();
        });
        toFront();
        ASSERT_TRUE(WidgetDriver::openMenuByKeys(main->menuBar(), {QStringLiteral("Account Entry"), QString::fromLatin1(c.entry)}));
        QStringList expected = c.byEnter;
        if (expected.last().isEmpty())
            expected.last() = byTab;
        EXPECT_NE(byTab, QStringLiteral("MyNum2"));
        EXPECT_EQ(reached, expected);
        EXPECT_TRUE(left) << "Esc left the window open";
        EXPECT_EQ(messages->prompts(), QStringList());
    }
}

// Item Master by keys from the menu bar, a new item: Enter through the empty unit
// and tax code boxes passes without a list or a word; a unit code that names
// nothing opens the list, and with the list left by Esc the focus stays in the
// box with the code as typed.
TEST_F(MenuKeysTest, ItemMastersOptionalCodesByEnterFromTheMenuBar)
{
    QStringList passed, opened;
    qsizetype listedByEmpty = -1;
    QString kept;
    bool stayed = false;
    QStringList said;
    WidgetDriver::inNextModal([&](QWidget *w) {
        auto *form = qobject_cast<frmItemMaster *>(w);
        ASSERT_NE(form, nullptr) << w->metaObject()->className();
        waitUntil([w] { return w->isActiveWindow(); });
        const auto list = [&](QWidget *l) {
            opened << nameOf(l);
            leaveList(l);
        };
        pressButtonKey(w, form->CmdAdd, list);
        ASSERT_FALSE(form->CmdAdd->isEnabled()) << "Add by its key started no new item";
        messages->clear();
        for (int box : {2, 5}) {
            form->txt(box)->setFocus(Qt::TabFocusReason);
            waitUntil([&] { return form->txt(box)->hasFocus(); });
            form->txt(box)->clear();
            pressWith(form->txt(box), Qt::Key_Return, Qt::NoModifier, list);
            if (!form->txt(box)->hasFocus())
                passed << nameOf(form->txt(box));
        }
        said = messages->prompts();
        listedByEmpty = opened.size();
        form->txt(2)->setFocus(Qt::TabFocusReason);
        waitUntil([&] { return form->txt(2)->hasFocus(); });
        QTest::keyClicks(form->txt(2), QStringLiteral("ZZ"));
        pressWith(form->txt(2), Qt::Key_Return, Qt::NoModifier, list);
        stayed = waitUntil([&] { return form->txt(2)->hasFocus(); }, 1000);
        kept = form->txt(2)->text();
        form->reject();
    });
    toFront();
    ASSERT_TRUE(WidgetDriver::openMenuByKeys(main->menuBar(), {QStringLiteral("Master Entry"), QStringLiteral("Trading Master"),
                                                                QStringLiteral("Item Master")}));
    EXPECT_EQ(passed, (QStringList{QStringLiteral("txt(2)"), QStringLiteral("txt(5)")}));
    EXPECT_EQ(said, QStringList());
    EXPECT_EQ(listedByEmpty, 0) << opened.join(u' ').toStdString();
    EXPECT_EQ(opened.size(), 1) << opened.join(u' ').toStdString();
    EXPECT_TRUE(stayed) << "the focus left the unit box with a code that names nothing";
    EXPECT_EQ(kept, QStringLiteral("ZZ"));
}


// Cancel by its key ends an Add wherever the focus is and whatever the box there
// holds: each window opened from the menu bar by keys, Add by its key, Enter up to
// the box that refuses to be left as it is (an empty code, a date typed outside
// the year), then Alt+C: the Add is over with no further word and nothing stored.
TEST_F(MenuKeysTest, CancelEndsAnAddWhateverTheBoxWithTheFocusHolds)
{
    const struct Case {
        const char *entry;
        const char *refusal;  // the start of what the box says as Enter leaves it
        const char *typed = nullptr;  // typed over what Add proposed in the box it leaves the focus in
    } cases[] = {
        {"ledgermast", "Please Enter Ledger Code"},
        {"DocMenu", "Blank Not Allowed"},
        {"mnuGSTSalesEntry", "Please Enter Date In Between", "15052030"},
        {"mnuBKRecEntry", "Please Select Ledger Name"},
    };
    const auto storedRows = [] {
        return MainConn.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM Master) + (SELECT COUNT(*) FROM DocuMast) + "
                                              "(SELECT COUNT(*) FROM Inv_Mast) + (SELECT COUNT(*) FROM A_mast)"))
            .toLongLong();
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        const MenuEntry *entry = MenuEntries::find(QString::fromLatin1(c.entry));
        ASSERT_NE(entry, nullptr);
        const qint64 before = storedRows();
        messages->clear();
        QStringList refused, saidByCancel;
        bool added = false, ended = false;
        WidgetDriver::inNextModal([&](QWidget *w) {
            waitUntil([w] { return w->isActiveWindow(); });
            const auto list = [this](QWidget *l) { leaveList(l); };
            QAbstractButton *add = buttonOf(w, "&Add");
            ASSERT_NE(add, nullptr);
            pressButtonKey(w, add, list);
            added = !add->isEnabled();
            if (c.typed)
                for (const char key : QByteArray(c.typed))
                    QTest::keyClick(QApplication::focusWidget(), key);
            for (int press = 0; press < 12 && added && messages->shown().empty(); ++press)
                pressWith(QApplication::focusWidget(), Qt::Key_Return, Qt::NoModifier, list);
            refused = messages->prompts();
            messages->clear();
            if (QAbstractButton *cancel = buttonOf(w, "&Cancel")) {
                pressButtonKey(w, cancel, list);
                ended = add->isEnabled() && !cancel->isEnabled();
            }
            saidByCancel = messages->prompts();
            if (auto *dialog = qobject_cast<QDialog *>(w))
                dialog->reject();
        });
        toFront();
        ASSERT_TRUE(WidgetDriver::openMenuByKeys(main->menuBar(), menuPath(*entry)));
        EXPECT_TRUE(added) << "Add by its key started nothing";
        ASSERT_EQ(refused.size(), 1) << refused.join(u'/').toStdString();
        EXPECT_TRUE(refused.front().trimmed().startsWith(QLatin1String(c.refusal))) << refused.front().toStdString();
        EXPECT_TRUE(ended) << "Cancel by its key left the Add going";
        EXPECT_EQ(saidByCancel, QStringList());
        EXPECT_EQ(storedRows(), before);
    }
}
