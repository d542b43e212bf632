#pragma once

#include "common/Globals.h"
#include "platform/db/Connection.h"
#include "startup/MDIForm1.h"
#include "startup/MenuEntries.h"
#include "startup/WindowOpeners.h"
#include "tests/startup/MenuPath.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/Workstation.h"

#include <QApplication>
#include <QDialog>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A workstation's main window on the test year, worked from its menu bar by keys
// as the operator works it. The company is Shree Ganesh Traders; the settings file
// lies in a folder of the test's own; the company chooser that opens at the main
// window's first showing is held off.
class MenuBarTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        savedIni = IniFile;
        IniFile = settings.filePath(QStringLiteral("VELMOR.ini"));
        Conn.execute(QStringLiteral("insert into mycomp (AutoTrNo, Ac_Name) values (5, 'Shree Ganesh Traders')"));
    }
    void TearDown() override
    {
        main.reset();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
        WindowOpeners::setOpener(QStringLiteral("CompanyChooser"), chooser);
        IniFile = savedIni;
        WorkstationTest::TearDown();
    }

    // The main window shown and active, once the test's data is in; shown again
    // (a new one, as the program starts again) after Exit System ended it.
    void showMainWindow()
    {
        if (!chooserHeldOff) {
            chooser = WindowOpeners::setOpener(QStringLiteral("CompanyChooser"), [] {});
            chooserHeldOff = true;
        }
        main = std::make_unique<MDIForm1>(Conn, MainConn);
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }

    // What becomes of a window its steps left open: a failure, or Esc as the
    // operator leaves a window whose work is done.
    enum class LeftOpen { Fails, EscapeCloses };

    // Opens the menu entry's window through the menu bar by keys; the steps run
    // once the window is up with the focus. A window still open after them (and
    // after Esc where asked) is a failure, and is closed. False when no window
    // showed.
    bool openByKeys(const char *entryName, const std::function<void(QWidget &)> &steps, LeftOpen leftOpen = LeftOpen::Fails)
    {
        const MenuEntry *entry = MenuEntries::find(QString::fromLatin1(entryName));
        EXPECT_NE(entry, nullptr) << entryName;
        if (!entry)
            return false;
        auto shown = std::make_shared<bool>(false);
        WidgetDriver::inNextModal([steps, shown, leftOpen](QWidget *w) {
            *shown = true;
            WidgetDriver::waitUntil(
                [w] { return w->isActiveWindow() && QApplication::focusWidget() && QApplication::focusWidget()->window() == w; });
            steps(*w);
            if (w->isVisible() && leftOpen == LeftOpen::EscapeCloses) {
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Escape);
                QCoreApplication::processEvents();
            }
            if (w->isVisible()) {
                ADD_FAILURE() << w->objectName().toStdString() << " still open after its steps";
                if (auto *dialog = qobject_cast<QDialog *>(w))
                    dialog->reject();
                else
                    w->close();
            }
        });
        main->activateWindow();
        WidgetDriver::waitUntil([this] { return QApplication::activeWindow() == main.get(); }, 2000);
        EXPECT_TRUE(WidgetDriver::openMenuByKeys(main->menuBar(), menuPath(*entry))) << entryName;
        EXPECT_TRUE(*shown) << entryName << " did not open";
        return *shown;
    }

    // A ledger as the tests need it: code, name, group, kind letter, no balance.
    static int ledger(const char *code, const char *name, int group, const char *kind)
    {
        MainConn.execute(QStringLiteral("INSERT INTO Master (AC_CODE, AC_NAME, CT_CODE, OP_BAL, CL_BAL, FLGTYPE) VALUES "
                                        "('%1', '%2', %3, 0, 0, '%4')")
                             .arg(QLatin1String(code), QLatin1String(name))
                             .arg(group)
                             .arg(QLatin1String(kind)));
        return int(MainConn.lastInsertId());
    }
    // The ledger of that code, 0 when there is none.
    static int ledgerId(const char *code)
    {
        return MainConn.scalar(QStringLiteral("SELECT AutoTrNo FROM Master WHERE AC_CODE = '%1'").arg(QLatin1String(code))).toInt();
    }

    // What a trading window needs beside its party: the ledgers a new year has
    // that the program posts to (LOCAL SALE, LOCAL PURCHASE, the GST ledgers),
    // the unit NOS, the GST rate G18 (id 2) on those ledgers, the item T01 (id 1,
    // 50 in stock at 500) and the bill series A.
    static void tradingMasters()
    {
        const struct {
            const char *code, *name;
            int group;
        } specials[] = {{"LS", "LOCAL SALE", 14}, {"LP", "LOCAL PURCHASE", 15}, {"CGST A/C", "CGST ACCOUNT", 18},
                        {"SGST A/C", "SGST ACCOUNT", 18}, {"IGST A/C", "IGST ACCOUNT", 18}};
        for (const auto &s : specials)
            if (ledgerId(s.code) == 0)
                ledger(s.code, s.name, s.group, "O");
        MainConn.execute(QStringLiteral("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (1, 'NOS', 'Numbers')"));
        MainConn.execute(QStringLiteral("INSERT INTO FormMast (AutoTrNo, Code, Name, TPer1, TPer2, TPer3, TPer4, Party_Autotrno, "
                                        "Party_Autotrno1, Party_Autotrno2, Party_Autotrno3) VALUES (2, 'G18', 'GST 18%', 9, 9, "
                                        "18, 0, %1, %2, %3, 0)")
                             .arg(ledgerId("CGST A/C"))
                             .arg(ledgerId("SGST A/C"))
                             .arg(ledgerId("IGST A/C")));
        MainConn.execute(QStringLiteral("INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc, UnitAuto, GSTAuto, OpRate, OpQty, "
                                        "OpValue, ClQty, ClValue, TaxRate4, TaxRate5, ItemMRP) VALUES (1, 'T01', 'Steel "
                                        "Tumbler', 1, 2, 500, 50, 5000, 50, 5000, 0, 0, 0)"));
        MainConn.execute(QStringLiteral("INSERT INTO billsrno (id, Srno, LastNo) VALUES (1, 'A', 0)"));
    }

    QTemporaryDir settings;
    QString savedIni;
    WindowOpeners::Opener chooser;
    bool chooserHeldOff = false;
    std::unique_ptr<MDIForm1> main;
};
