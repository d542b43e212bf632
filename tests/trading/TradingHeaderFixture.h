/*
 * Seeds ledgers and a tax name, opens a trading window on the test connections and swaps the
 * lookup dialog for a scripted one. A test queues answers in picks, drives the boxes by calling
 * their handlers or sending real keys, then reads labels, messages and seen. open() or editing()
 * must come first, as the other window helpers dereference window. The lookup opener and CompState
 * outlive a test, so SetUp saves them and TearDown puts them back.
 */
#pragma once

#include "common/Globals.h"
#include "lookup/LookupHandover.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Frame.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/TextBox.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/Workstation.h"
#include "trading/FrameSaleDtl.h"
#include "trading/HeaderChecks.h"
#include "trading/SalesKinds.h"
#include "trading/TradingHeader.h"
#include "trading/TradingWindow.h"

#include <QApplication>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

// The lookup globals as they stood when the opener was called. HelpResult brings the title in and
// takes the chosen key out, so it is copied before the answer overwrites it.
struct LookupSeen {
    QString query, title, keyColumn, secondColumn, thirdColumn, connection;
    int mode = -1;
};

// Left empty it stands for a cancelled lookup, which is also the answer once picks runs out.
struct Pick {
    QString result, second, third;
};

// A trading window over the test databases with its lookups answered by the test
// (what each was asked kept in `seen`, the answers taken from `picks`).
class TradingHeaderTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        savedState = CompState;
        // A ledger made in the quick frame is stored with this state, so the tests need a known
        // one.
        CompState = QStringLiteral("Maharashtra");
        saved = setLookupOpener([this](const LookupRequest &, QWidget *) {
            seen.push_back({HelpQuery, HelpResult, HelpKeyColumn, HelpSecondColumn, HelpThirdColumn, HelpConnection,
                            HelpMode});
            const Pick p = picks.empty() ? Pick{} : picks.front();
            if (!picks.empty())
                picks.pop_front();
            HelpResult = p.result;
            HelpSecondValue = p.second;
            HelpThirdValue = p.third;
        });
        // The two parties differ in balance and state, so a test can tell whose details were
        // filled in.
        MainConn.execute(QStringLiteral(
            "INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, CT_CODE, OP_BAL, CL_BAL, F_State) VALUES "
            "(3, 'S', 'Sales', 14, 0, 0, NULL), (10, 'P', 'Party', 4, 0, 1500.00, 'Gujarat'), "
            "(11, 'Q', 'Other Party', 4, 0, 200.00, 'Goa')"));
        MainConn.execute(QStringLiteral("INSERT INTO INVTAX (Autotrno, TAXNAME) VALUES (7, 'Freight')"));
    }
    void TearDown() override
    {
        // The window goes first, while the connections it was built on and the scripted opener are
        // still in place.
        window.reset();
        setLookupOpener(saved);
        CompState = savedState;
        WorkstationTest::TearDown();
    }
    void invoice(long id, const char *billNo, long party = 10, const char *net = "100")
    {
        MainConn.execute(QStringLiteral("INSERT INTO Inv_Mast (Autotrno, BillNo, BillDate, BillType, AcAuto, PartyAuto, "
                                        "EntryMode, NetAmount, InEdit) VALUES (%1, '%2', '2024-06-01', 1, 3, %3, 1, %4, 0)")
                             .arg(id)
                             .arg(QString::fromLatin1(billNo))
                             .arg(party)
                             .arg(QString::fromLatin1(net)));
    }
    TradingWindow &open(const TradingKind &kind = SalesKinds::invoiceGst())
    {
        // A second call destroys the earlier window, so references to it must not be used again.
        window = std::make_unique<TradingWindow>(kind, MainConn, Conn);
        return *window;
    }
    // A stored invoice taken for edit: the boxes open for typing.
    TradingWindow &editing(const TradingKind &kind = SalesKinds::invoiceGst())
    {
        // The net of 1000 matters to balance tests: with 2500.00 stored for party 10, the header
        // shows 1500.00 during the edit.
        invoice(1, "A0001", 10, "1000");
        MainConn.execute(QStringLiteral("INSERT INTO Inv_Sub (MainAuto, Qty, Rate, Amount, TaxableAmt, NetAmount) "
                                        "VALUES (1, 1, 1000, 1000, 1000, 1000)"));
        TradingWindow &w = open(kind);
        w.editClick();
        EXPECT_TRUE(w.EditMode);
        return w;
    }
    int press(int index, int key)
    {
        // The handler takes the key by reference and sets it to 0 when it has dealt with it;
        // otherwise the key comes back unchanged.
        window->header()->txt_KeyDown(index, key);
        return key;
    }
    bool leave(int index)
    {
        bool cancel = false;
        window->header()->txt_Validate(index, cancel);
        // True means the box may be left.
        return !cancel;
    }
    QString label(const char *name) { return window->label(QString::fromLatin1(name))->text(); }
    void showActive()
    {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    bool hasFocus(QWidget *w)
    {
        return WidgetDriver::waitUntil(
            [w] {
                // The focus may sit in a child of the widget, so its parents are searched too.
                for (QWidget *f = QApplication::focusWidget(); f; f = f->parentWidget())
                    if (f == w)
                        return true;
                return false;
            },
            1000);
    }
    // Puts the focus in the box, as a click would, and types into it key by key.
    void typeInto(QWidget *box, const QString &text)
    {
        box->setFocus();
        ASSERT_TRUE(WidgetDriver::waitUntil([&] { return box->hasFocus(); }));
        for (QChar c : text)
            QTest::keyClick(box, c.toLatin1());
    }
    void keyIn(QWidget *box, Qt::Key key)
    {
        QTest::keyClick(box, key);
        QCoreApplication::processEvents();
    }
    FrameSaleDtl &frame() { return *window->header()->frameSaleDtl; }
    long ledgers() { return MainConn.scalar(QStringLiteral("select count(*) from Master")).toLongLong(); }

    LookupOpener saved;
    QString savedState;
    std::vector<LookupSeen> seen;
    std::deque<Pick> picks;
    std::unique_ptr<TradingWindow> window;
};

