#pragma once

#include "common/Globals.h"
#include "lookup/LookupHandover.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/MaskedDateBox.h"
#include "tests/support/Workstation.h"
#include "tests/trading/TradingWindowFixture.h"
#include "trading/SalesKinds.h"
#include "trading/TradingWindow.h"

#include <QApplication>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

// Ledgers: sales S 3, CGST 5, SGST 6, IGST 7, party P 10. Slabs: 2 G18 (9, 9, 18)
// and 4 G12 (6, 6, 12), both with the CGST, SGST and IGST ledgers. Items: 1 A001
// (unit NOS, G18, rate 100), 2 C001 (the cess item: MRP 50, TaxRate4 1, TaxRate5
// 0.50, G18, rate 119), 3 R012 (G12, rate 100). Series A at 44; the sales entry
// type gives account 3 and party 10.
class TradingEntryTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        MainConn.execute(QStringLiteral(
            "INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, OP_BAL, CL_BAL) VALUES (3, 'S', 'Sales', 0, 0), "
            "(5, 'C', 'CGST', 0, 0), (6, 'G', 'SGST', 0, 0), (7, 'I', 'IGST', 0, 0), (10, 'P', 'Party', 0, 0)"));
        MainConn.execute(QStringLiteral(
            "INSERT INTO FormMast (AutoTrNo, Code, TPer1, TPer2, TPer3, TPer4, Party_Autotrno, Party_Autotrno1, "
            "Party_Autotrno2, Party_Autotrno3) VALUES (2, 'G18', 9, 9, 18, 0, 5, 6, 7, 0), "
            "(4, 'G12', 6, 6, 12, 0, 5, 6, 7, 0)"));
        MainConn.execute(QStringLiteral("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (3, 'NOS', 'Numbers')"));
        MainConn.execute(QStringLiteral(
            "INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc, UnitAuto, GSTAuto, OpRate, ItemMRP, TaxRate4, "
            "TaxRate5, OpQty, OpValue, ClQty, ClValue) VALUES (1, 'A001', 'Widget', 3, 2, 100, 0, 0, 0, 50, 5000, 50, "
            "5000), (2, 'C001', 'Cola', 3, 2, 119, 50, 1, 0.50, 50, 5000, 50, 5000), (3, 'R012', 'Rice', 3, 4, 100, 0, "
            "0, 0, 50, 5000, 50, 5000)"));
        MainConn.execute(QStringLiteral("INSERT INTO billsrno (id, Srno, LastNo) VALUES (1, 'A', 44)"));
        MainConn.execute(QStringLiteral("INSERT INTO EntryType (Srno, Name, AcAuto, PartyAuto) VALUES ('2', 'Sales', 3, 10)"));
        CompState = QStringLiteral("Maharashtra");
        savedPick = TradingWindow::seriesPick();
        setLookupOpener([this](const LookupRequest &, QWidget *) {
            ++dialogs;
            HelpResult = pick.first;
            HelpSecondValue = pick.second;
        });
    }
    void TearDown() override
    {
        window.reset();
        setLookupOpener({});
        TradingWindow::seriesPick() = savedPick;
        WorkstationTest::TearDown();
    }

    TradingWindow &open(const TradingKind &kind = SalesKinds::invoiceGst())
    {
        window = std::make_unique<TradingWindow>(kind, MainConn, Conn);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return *window;
    }
    // Add with the one series, and a date of the open year.
    TradingWindow &added(const TradingKind &kind = SalesKinds::invoiceGst())
    {
        TradingWindow &w = open(kind);
        w.CmdAdd->click();
        w.MSK(0)->setText(QStringLiteral("01/06/2024"));
        return w;
    }
    LineGrid *grid() { return window->TDB1; }
    void at(int row, int column)
    {
        grid()->setFocus();
        grid()->setCurrentCell(row, column);
        QCoreApplication::processEvents();
    }
    void key(Qt::Key k)
    {
        QTest::keyClick(QApplication::focusWidget(), k);
    }
    // Types key by key into what has the focus (the cell's editor once it opens).
    void type(const QString &text)
    {
        for (QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    // Types into the cell and leaves it with Enter.
    void enter(int row, int column, const QString &text)
    {
        at(row, column);
        type(text);
        key(Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    QString cell(int row, int column) { return window->LineArray.value(row, column).toString(); }
    Decimal number(int row, int column) { return Decimal::fromText(cell(row, column)); }
    Decimal total(const char *label) { return Decimal::fromText(window->label(QString::fromLatin1(label))->text()); }
    Decimal balance(long ledger)
    {
        return MainConn.scalar(QStringLiteral("select cl_bal from Master where AutoTrNo = ") + QString::number(ledger))
            .toDecimal();
    }
    QString enabledButtons() const { return enabledTradingButtons(*window); }
    // An item picked into the line by its code and Enter.
    void item(int row, const char *code) { enter(row, 2, QString::fromLatin1(code)); }

    std::function<void(Connection &, QWidget *)> savedPick;
    int dialogs = 0;
    std::pair<QString, QString> pick;
    std::unique_ptr<TradingWindow> window;
};

