// Every entry of the main window's menus opened once, as the operator clicks it,
// with the program's own message boxes: each window and box that shows is looked
// over (LayoutCheck) and closed as its close box would, and nothing on any of them
// may be cut off.

#include "common/Globals.h"
#include "platform/controls/Form.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/TabControl.h"
#include "platform/controls/TextBox.h"
#include "startup/MDIForm1.h"
#include "startup/MenuEntries.h"
#include "startup/WindowOpeners.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/Workstation.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <memory>

namespace {

// Looks over and closes the windows that show while an entry runs: the topmost
// modal window first, as the operator would meet them.
class WindowSweep {
public:
    explicit WindowSweep(QWidget *mainWindow) : main_(mainWindow)
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { step(); });
        timer_.start();
    }

    // Until no window of the entry is left.
    void finish()
    {
        for (int turn = 0; turn < 500 && topWindow(); ++turn) {
            step();
            QTest::qWait(10);
        }
    }

    QStringList faults;
    QStringList seen;  // the windows looked over, by name

private:
    QWidget *topWindow() const
    {
        if (QWidget *modal = QApplication::activeModalWidget())
            return modal;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != main_ && w->isVisible() && (w->windowType() == Qt::Dialog || w->windowType() == Qt::Window
                                                  || w->windowType() == Qt::Tool))
                return w;
        return nullptr;
    }

    // One turn: the window on top is looked over once it has been on screen for a
    // turn of the events, then closed as its close box would; one that stays is
    // hidden at its next turn.
    void step()
    {
        QWidget *w = topWindow();
        if (!w)
            return;
        if (!waited_.contains(w)) {
            waited_ << w;
            return;
        }
        if (!checked_.contains(w)) {
            checked_ << w;
            seen << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
            faults << LayoutCheck::faults(w);
            // Closed from the event queue, not inside this timer's turn: a window
            // whose closing shows a box of its own runs that box's loop there, and
            // the timer would not fire again until the box closed.
            if (auto *dialog = qobject_cast<QDialog *>(w))
                QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
            else
                QMetaObject::invokeMethod(w, &QWidget::close, Qt::QueuedConnection);
        } else {
            w->hide();
        }
    }

    QWidget *main_;
    QTimer timer_;
    QList<QPointer<QWidget>> waited_;
    QList<QPointer<QWidget>> checked_;
};

class MenuWindowsFitTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        // The chooser keeps its choices in the settings file, as on a workstation.
        savedIni = IniFile;
        IniFile = settings.filePath(QStringLiteral("VELMOR.ini"));
        // A company to choose, so that the chooser stays open to be looked over
        // (with none it closes as soon as it shows).
        Conn.execute(QStringLiteral("insert into mycomp (AutoTrNo, Ac_Name) values (1, 'SWEEP TRADERS')"));
        // The program's own message boxes, looked over like the windows.
        installMessageSink(nullptr);
        main = std::make_unique<MDIForm1>(Conn, MainConn);
    }
    void TearDown() override
    {
        main.reset();
        IniFile = savedIni;
        WorkstationTest::TearDown();
    }
    QTemporaryDir settings;
    QString savedIni;
    std::unique_ptr<MDIForm1> main;
};

}  // namespace

TEST_F(MenuWindowsFitTest, EveryEntryOpensWithNothingCutOff)
{
    QStringList faults;
    QStringList openedNothing;
    for (const MenuEntry &entry : MenuEntries::all()) {
        const QString name = QString::fromLatin1(entry.name);
        // The two exits end the program.
        if (entry.kind != MenuEntry::Kind::Entry || name == QLatin1String("exitmnu") || name == QLatin1String("MnuExit"))
            continue;
        QAction *action = main->findChild<QAction *>(name);
        ASSERT_NE(action, nullptr) << entry.name;
        WindowSweep sweep(main.get());
        action->trigger();
        sweep.finish();
        if (sweep.seen.isEmpty())
            openedNothing << name;
        for (const QString &fault : std::as_const(sweep.faults))
            faults << name + QStringLiteral(" > ") + fault;
    }
    EXPECT_TRUE(openedNothing.isEmpty()) << openedNothing.join(u' ').toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(u'\n').toStdString();
}

// The look-over reaches the controls on a tab page: one that runs past the page's
// lower edge (a sliver of it shows there) is reported, a grid's own parts are not.
TEST(LayoutCheckTest, AControlPastTheEdgeOfItsTabPageIsFound)
{
    Form form;
    form.setObjectName(QStringLiteral("Form1"));
    form.resize(400, 300);
    auto *tabs = new TabControl(&form);
    tabs->setObjectName(QStringLiteral("SSTab1"));
    tabs->setGeometry(10, 10, 380, 250);
    QWidget *page = tabs->addPage(QStringLiteral("&Entries"));
    auto *grid = new LineGrid(page);
    grid->setObjectName(QStringLiteral("TDBGrid1"));
    auto *box = new TextBox(page);
    box->setObjectName(QStringLiteral("Text1"));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    grid->setGeometry(5, 5, 300, 100);
    box->setGeometry(5, 120, 100, 24);
    EXPECT_EQ(LayoutCheck::faults(&form), QStringList());
    box->move(5, page->height() - 1);
    EXPECT_EQ(LayoutCheck::faults(&form), QStringList{QStringLiteral("Form1: Text1 lies outside QWidget")});
}
