/*
 * Drives the single-line voucher window, in its six kinds, against a real database and checks
 * three things: what its boxes and buttons show, which messages appear, and what TranEntry and
 * Master hold afterwards. The first fixture swaps the lookup dialog for a recorder that answers
 * from a queue; the second, built on it, starts from zeroed balances and adds helpers that fill a
 * voucher and read rows back. A test stores its vouchers before it opens the window, because
 * opening already reads the count and the newest voucher. The Help globals, CashAuto, the year
 * dates and the hooks on MainConn are shared by the whole process, so what a test sets there must
 * not outlive it.
 */
#include "common/DocumentSave.h"
#include "common/Globals.h"
#include "common/ReadAgain.h"
#include "common/RowEditLock.h"
#include "common/StoreSteps.h"
#include "lookup/LookupHandover.h"
#include "lookup/SelectedHelpFilter.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/TextBox.h"
#include "platform/db/DbError.h"
#include "tests/support/FailingTable.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/Workstation.h"
#include "vouchers/SingleLineRules.h"
#include "vouchers/SingleLineVoucher.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <deque>
#include <memory>

namespace {

// The result of byWindow is dereferenced without a test, so the name must be exactly the window
// name of one of the kinds, such as "frmBR".
const SingleLineKind &kindOf(const char *window)
{
    return *SingleLineKinds::byWindow(QString::fromLatin1(window));
}

// What one opening of the lookup dialog was handed.
struct LookupSeen {
    // The order of these members is the order of the braces in SetUp's push_back. Aggregate
    // initialization pairs them by position and seven of them are strings, so a swapped pair would
    // still compile and then compare the wrong global.
    QString query, title, keyColumn, secondColumn, accountType, connection, kind;
    // Starts at a value that no lookup here is expected to hand over: the View is checked for 1
    // and the ledger lookups for 2.
    int mode = -1;
};

}  // namespace

// Holds the window under test together with the scripted lookup. A test queues answers in picks,
// acts on the window, then reads from seen what each opening was handed. The stored rows come from
// ledgers() and voucher(), which write straight to the tables and so bypass the window's own
// posting.
class SingleLineVoucherTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        // Zero leaves the cash windows without a cash ledger to propose; a test that needs one
        // sets CashAuto itself before it presses Add.
        CashAuto = 0;
        // The recorder reads this global but does not clear it, so a value left by an earlier test
        // would turn up in the first lookup recorded here.
        HelpAccountType.clear();
        // The lookup records what it was handed and answers what the test queued
        // (an id and a name; nothing queued is a Cancel).
        saved = setLookupOpener([this](const LookupRequest &, QWidget *) {
            // HelpResult travels both ways: it brings the dialog's title in and takes the chosen
            // id out. The globals are therefore copied here, before the lines below overwrite
            // them.
            seen.push_back({HelpQuery, HelpResult, HelpKeyColumn, HelpSecondColumn, HelpAccountType, HelpConnection,
                            HelpKind, HelpMode});
            // Emptied before the queue is looked at, so that with no answer queued the caller
            // finds no id, and not the title it had passed in.
            HelpResult.clear();
            HelpSecondValue.clear();
            // One queued answer serves one opening, in the order queued. A test that expects two
            // openings and queues one pick gets a pick followed by a Cancel.
            if (!picks.empty()) {
                HelpResult = picks.front().first;
                HelpSecondValue = picks.front().second;
                picks.pop_front();
            }
            HelpKeyColumn.clear();
            HelpSecondColumn.clear();
        });
    }
    void TearDown() override
    {
        // The window goes first, while the connection it works on and the opener it calls are
        // still in place. The base class takes its part down last.
        window.reset();
        // The recorder captures this fixture, so it has to be out of the global before the fixture
        // is destroyed; a later call would reach a dead object.
        setLookupOpener(saved);
        // A test that stops early at an ASSERT may leave a throwing hook behind. Emptying both
        // hooks here keeps it from hitting the statements of the teardown and of the next test.
        MainConn.setBeforeStatementHook({});
        StoreSteps::setHook(MainConn, {});
        WorkstationTest::TearDown();
    }
    // Stores four ledgers whose balances cover the forms of the balance label: a negative CL_BAL
    // reads as credit (-250.50 gives "250.50 Cr"), a positive one as debit (150 gives "150.00 Dr
    // ") and zero as "0.00 Cr". With one ledger of type C and one of type B, a filtered list shows
    // one row and an unfiltered one four.
    void ledgers()
    {
        MainConn.execute(QStringLiteral(
            "insert into Master (AutoTrNo, AC_CODE, AC_NAME, FLGTYPE, CL_BAL) values (1, 'C1', 'Cash', 'C', -250.50),"
            " (2, 'B1', 'State Bank', 'B', 150), (3, 'P1', 'Patel Traders', '', 0), (4, 'P2', 'O''Brien & Sons', '', 75)"));
    }
    // Inserts a voucher row as it stands and posts nothing to Master. A test that goes on to
    // delete or edit such a row and compares balances must set CL_BAL to match by hand. The
    // defaults point at State Bank (2) and Patel Traders (3), so those two must exist if names are
    // to show.
    void voucher(long id, const char *type, int number, const char *date, long ledger = 2, long party = 3,
                 const char *amount = "100")
    {
        // InEdit is stored as 0, which is how a voucher that nobody has in Edit looks. The texts
        // go between quotes as given, so they must contain no apostrophe.
        MainConn.execute(QStringLiteral("insert into TranEntry (Autotrno, EntryType, TrNo, TrDate, LedgerAuto, PartyAuto, "
                                        "Amount, InEdit) values (%1, '%2', %3, '%4', %5, %6, %7, 0)")
                             .arg(id)
                             .arg(QString::fromLatin1(type))
                             .arg(number)
                             .arg(QString::fromLatin1(date))
                             .arg(ledger)
                             .arg(party)
                             .arg(QString::fromLatin1(amount)));
    }
    // Builds the window of the named kind on MainConn and keeps it in the fixture. The reference
    // holds until window is reset or replaced.
    SingleLineVoucher &open(const char *name)
    {
        // The new window is complete before the assignment destroys the old one, so for a moment
        // both exist. Tests that walk through the kinds call window.reset() at the end of a round
        // to have the old one gone first.
        window = std::make_unique<SingleLineVoucher>(kindOf(name), MainConn);
        return *window;
    }
    // Shows the window active, so that keys and focus move as the operator's do.
    void showActive()
    {
        window->show();
        window->activateWindow();
        // An ASSERT in a helper leaves only the helper: the failure is recorded, and the calling
        // test runs on to its own next check.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // Sums up the state of the buttons in one string, so that a test can compare the whole set at
    // once. The order is that of the list below, not the tab order, and expected strings must
    // follow it: "Add,Exit" for a window with no voucher, "Save,Cancel" during an entry.
    QString enabledButtons()
    {
        QStringList on;
        for (CommandButton *b : {window->CmdAdd, window->CmdEdit, window->CmdDelete, window->CmdSave, window->CmdCancel,
                                 window->CmdView, window->CmdPrint, window->CmdExit, window->CmdFirst, window->CmdPrev,
                                 window->CmdNext, window->CmdLast})
            if (b->isEnabled())
                on << b->objectName().mid(3);
        return on.join(u',');
    }
    // Waits for the focus instead of reading it once, because a move of the focus may still need a
    // turn of the event loop. Use it where a move is expected; that the focus stayed put is
    // checked by reading focusWidget() directly.
    bool hasFocus(QWidget *w) { return WidgetDriver::waitUntil([w] { return QApplication::focusWidget() == w; }, 1000); }
    // Sends the key and then drains the event queue, so that work the key has only queued is done
    // before the test looks at the result. If the key opens the modal list, this call does not
    // return until the list has closed.
    void key(QWidget *w, Qt::Key k)
    {
        QTest::keyClick(w, k);
        QCoreApplication::processEvents();
    }

    // Runs `act` on the lookup list once it is up and has the focus (the list is
    // modal: the key or click that opens it returns when the list has closed).
    void whenListOpens(std::function<void(SelectedHelpFilter &, LineGrid &)> act)
    {
        // Must be set up before the key that opens the list. The timer fires at the next turn of
        // an event loop, and while the key's own call is blocked that is the loop of the modal
        // list, which makes this the one place from which the list can be worked.
        QTimer::singleShot(0, [act = std::move(act)] {
            SelectedHelpFilter *list = nullptr;
            // Being visible is not enough: the list must be the active window and own the focused
            // widget, or a key sent by the action would land in the voucher window. The pointer is
            // fetched afresh at each poll, as the modal widget may not exist yet at the first
            // ones.
            const bool up = WidgetDriver::waitUntil([&list] {
                list = qobject_cast<SelectedHelpFilter *>(QApplication::activeModalWidget());
                return list && list->isActiveWindow() && QApplication::focusWidget()
                       && QApplication::focusWidget()->window() == list;
            });
            ASSERT_TRUE(up) << "the lookup list did not open";
            act(*list, *list->find<LineGrid>(QStringLiteral("TDBGrid1")));
            // Closes a list that the action left open, for instance because its pick did not work.
            // Without this the key that opened the list would never return and the test would hang
            // instead of failing.
            if (list->isVisible())
                list->cancel();
        });
    }
    // The row of the list that shows the text in one of its cells (-1: none).
    static int rowShowing(LineGrid &rows, const QString &text)
    {
        // Hidden columns are passed over, so a text that occurs only in one of them does not count
        // as shown. Cells are compared trimmed and whole, and the first matching row wins.
        for (int r = 0; r < rows.model()->rowCount(); ++r)
            for (int c = 0; c < rows.model()->columnCount(); ++c)
                if (!rows.isColumnHidden(c) && rows.model()->index(r, c).data().toString().trimmed() == text)
                    return r;
        return -1;
    }
    // Double-clicks the middle of the row's first visible cell. The row must exist, so callers
    // first check that rowShowing did not give -1.
    static void doubleClickRow(LineGrid &rows, int row)
    {
        // A hidden column has no cell on the screen to aim at, so the click goes to the first
        // column that is shown. At least one column must be visible, or the search has no end.
        int column = 0;
        while (rows.isColumnHidden(column))
            ++column;
        // Item views take their mouse events on the viewport, and visualRect gives its coordinates
        // there, so the click goes to the viewport and not to the grid itself.
        QTest::mouseDClick(rows.viewport(), Qt::LeftButton, {},
                           rows.visualRect(rows.model()->index(row, column)).center());
    }

    // The opener that was installed before SetUp put the recorder in its place; TearDown gives it
    // back.
    LookupOpener saved;
    // One entry for each opening since the last clear. Tests clear it before a step in which they
    // count the openings.
    std::vector<LookupSeen> seen;
    // Answers still to be given: first is the id, second the name. An answer that no opening used
    // stays at the front and would serve the next one.
    std::deque<std::pair<QString, QString>> picks;
    // The fixture owns the window. It must be gone before the connection it was built on, which
    // matters to a test that passes in a connection of its own.
    std::unique_ptr<SingleLineVoucher> window;
};

// The six kinds on the window: title, captions, extra boxes, tab order, the View
// list, the two ledger lookups, the cheque box's keys and the weekday.
TEST_F(SingleLineVoucherTest, TheSixKinds)
{
    struct Case {
        const char *window, *title, *label21, *label9, *label1, *label4;
        const char *tabOrder;
        const char *viewTitle;
        // Chooses between the two View queries. The longer one joins Master a second time as m1,
        // once for the party and once for the bank, and also shows the cheque number.
        bool viewWithBank;
        const char *ledgerQuery, *ledgerTitle, *ledgerColumn, *accountType;
        const char *partyQuery;
        // chequeFiltered tells whether box 7 drops letters as the amount box does. dayName marks
        // the kind that shows the weekday of its date.
        bool chequeFiltered, dayName;
    };
    // The queries are compared character by character. Some differ only in spacing or letter case,
    // such as BR and BP around the equals sign or P1 and P2 in "Order By", so they cannot be
    // merged or tidied here without breaking a case. L2 and L4 carry no FlgType condition, since a
    // journal window lists every ledger.
    const char *L1 = "SELECT Autotrno,AC_code as `Cash Code`,Ac_Name AS  'Cash Name' from Master Where FlgType='C' order By Ac_Code";
    const char *L2 = "SELECT Autotrno,AC_code as `Bank Code`,Ac_Name AS  'Bank Name' from Master  Order By Ac_Code";
    const char *L3 = "SELECT Autotrno,AC_code as `Cash Code`,Ac_Name AS  'Cash Name',Cl_Bal as `Closing Bal` from Master Where FlgType='C' order By Ac_Code";
    const char *L4 = "SELECT Autotrno,AC_code as `Bank Code`,Ac_Name AS  'Bank Name' from Master order By Ac_Code";
    const char *BR = "SELECT Autotrno,AC_code as `Bank Code`,Ac_Name AS  'Bank Name' from Master Where FlgType='B' order By Ac_Code";
    const char *BP = "SELECT Autotrno,AC_code as `Bank Code`,Ac_Name AS  'Bank Name' from Master Where FlgType = 'B' Order By Ac_Code";
    const char *P1 = "SELECT Autotrno,AC_code AS  'Ledger Code',Ac_Name AS  'Ledger Name',F_City as CityName from Master Order By Ac_Code";
    const char *P2 = "SELECT Autotrno,AC_code AS  'Ledger Code',Ac_Name AS  'Ledger Name',F_City as CityName from Master order By Ac_Code";
    const char *P3 = "SELECT Autotrno,AC_code AS  'Ledger Code',Ac_Name AS  'Ledger Name',F_City as CityName,Cl_Bal as `Closing Bal` from Master order By Ac_Code";
    // The three orders differ in where the cheque boxes come. The cash kinds have none, the
    // payments visit txt7 and MSK1 before the party in txt3, and the receipts visit txt6, txt7 and
    // MSK1 after txt5.
    const char *cash = "CmdAdd,txt0,txt1,txt2,MSK0,txt3,txt4,txt5,CmdEdit";
    const char *payment = "CmdAdd,txt0,txt1,txt2,MSK0,txt7,MSK1,txt3,txt4,txt5,CmdEdit";
    const char *receipt = "CmdAdd,txt0,txt1,txt2,MSK0,txt3,txt4,txt5,txt6,txt7,MSK1,CmdEdit";
    const Case cases[] = {
        {"frmCPEntry", "Cash Payment Entry", "Credit Name", "Voucher No", "Voucher Date", "Cash Amount", cash,
         "Cash Payment Help", false, L1, "Cash Master", "Cash Name", "C", P1, false, true},
        {"frmCashRecEnt", "Cash Receipt Entry", "Debit Name", "Tran. No", "Tran. Date", "Cash Amount", cash,
         "Cash Receipt Help", false, L3, "Cash Master", "Cash Name", "C", P3, false, false},
        {"frmBPJV", "JV Entry BP", "Credit Pay", "Tran. No", "Tran. Date", "Amount", payment, "Bank Payemnt Help", true,
         L2, "Bank Master", "Bank Name", "B", P2, true, false},
        {"frmBRJV", "JV Entry BR", "Debit Entry", "Tran. No", "Tran. Date", "Amount", receipt, "Bank Receipt Help", false,
         L4, "Bank Master", "Bank Name", "B", P2, false, false},
        {"frmBR", "Bank Receipt Entry", "Bank Name", "Tran. No", "Tran. Date", "Amount", receipt, "Bank Receipt Help",
         false, BR, "Bank Master", "Bank Name", "B", P2, false, false},
        {"frmBP", "Bank Payment Entry", "Bank Name", "Tran. No", "Tran. Date", "Amount", payment, "Bank Payemnt Help",
         true, BP, "Bank Master", "Bank Name", "B", P2, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        SingleLineVoucher &w = open(c.window);
        // Taken from the window itself, because the table above does not list the entry type. It
        // fills the %1 of the expected View query below.
        const QString type = w.kind().entryType;
        EXPECT_EQ(w.objectName(), QString::fromLatin1(c.window));
        EXPECT_EQ(w.LblTitle->text(), QString::fromLatin1(c.title));
        EXPECT_EQ(w.caption(QStringLiteral("Label21"))->text(), QString::fromLatin1(c.label21));
        EXPECT_EQ(w.caption(QStringLiteral("Label9"))->text(), QString::fromLatin1(c.label9));
        EXPECT_EQ(w.caption(QStringLiteral("Label1"))->text(), QString::fromLatin1(c.label1));
        EXPECT_EQ(w.caption(QStringLiteral("Label4"))->text(), QString::fromLatin1(c.label4));
        EXPECT_EQ(w.caption(QStringLiteral("Label3"))->text(), QStringLiteral("Ledger Name"));
        // txt() gives null for a box that a kind does not have, so the caption of box 6 is checked
        // only in the kinds that own that box.
        if (w.txt(6)) {
            // "&&" shows one ampersand.
            EXPECT_EQ(w.caption(QStringLiteral("Label6"))->text(), QStringLiteral("Bank & Branch"));
            EXPECT_EQ(w.caption(QStringLiteral("Label6"))->textFormat(), Qt::PlainText);
        }
        QStringList order;
        // Reduces the tab order to the names the table uses. An indexed control gets its index
        // appended, so txt with index 3 becomes "txt3", while CmdAdd has a negative index and
        // stays as it is. Other buttons are left out of the comparison.
        for (ControlBase *control : w.controlsInTabOrder()) {
            QString name = control->name();
            if (control->index() >= 0)
                name += QString::number(control->index());
            if (name.startsWith(QLatin1String("txt")) || name.startsWith(QLatin1String("MSK")) || name == QLatin1String("CmdAdd")
                || name == QLatin1String("CmdEdit"))
                order << name;
        }
        EXPECT_EQ(order.join(u','), QString::fromLatin1(c.tabOrder));
        // Label6 is also the name of the "Bank & Branch" caption in the kinds with box 6, so the
        // label alone does not prove a weekday; the kind's own flag has to agree.
        EXPECT_EQ(w.Label6 != nullptr && w.kind().showsDayName, c.dayName);

        // The order of the three calls fixes the indexes used below: 0 is the View, 1 the own
        // ledger, 2 the party. No picks are queued, so each of them ends as a Cancel.
        seen.clear();
        w.viewClick();
        w.ledgerLookup(1);
        w.ledgerLookup(3);
        // An ASSERT, because the checks below index into the vector and would read past its end if
        // a lookup had not opened.
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[0].title, QString::fromLatin1(c.viewTitle));
        QString view = c.viewWithBank
                           ? QStringLiteral("Select TranEntry.autotrno,TrNo,Trdate,m1.Ac_Name as `Bank Name`,ChequeNo,"
                                            "Master.Ac_Name as `Party Name`,Amount from TranEntry Inner Join Master On "
                                            "Master.Autotrno=TranEntry.PartyAuto Inner join Master m1 on "
                                            "m1.AutotrNo=TranEntry.LedgerAuto Where EntryType='%1'")
                           : QStringLiteral("Select TranEntry.autotrno,TrNo,Trdate,Master.Ac_Name as `Party Name`,Amount "
                                            "from TranEntry Inner Join Master On Master.Autotrno=TranEntry.PartyAuto Where "
                                            "EntryType='%1'");
        EXPECT_EQ(seen[0].query, view.arg(type));
        EXPECT_EQ(seen[0].mode, 1);
        EXPECT_EQ(seen[0].keyColumn, QStringLiteral("Autotrno"));
        EXPECT_EQ(seen[0].kind, QStringLiteral("HELPGRID"));
        EXPECT_EQ(seen[0].connection, QStringLiteral("MainConn"));
        EXPECT_EQ(seen[1].query, QString::fromLatin1(c.ledgerQuery));
        EXPECT_EQ(seen[1].title, QString::fromLatin1(c.ledgerTitle));
        EXPECT_EQ(seen[1].secondColumn, QString::fromLatin1(c.ledgerColumn));
        EXPECT_EQ(seen[1].accountType, QString::fromLatin1(c.accountType));
        EXPECT_EQ(seen[1].mode, 2);
        EXPECT_EQ(seen[2].query, QString::fromLatin1(c.partyQuery));
        EXPECT_EQ(seen[2].title, QStringLiteral("Ledger Master Help"));
        EXPECT_EQ(seen[2].secondColumn, QStringLiteral("Ledger Name"));
        EXPECT_EQ(seen[2].keyColumn, QStringLiteral("Autotrno"));
        EXPECT_EQ(seen[2].mode, 2);

        // The keys of the number boxes, and of the cheque box where it is one.
        w.addClick();
        // A day inside the open year, so that moving the focus away from the date box meets no
        // refusal while the other boxes are tried.
        w.MSK(0)->setText(QStringLiteral("15/06/2024"));
        showActive();
        // Box 4 exists in each kind and is filtered in each; box 7 is missing from the cash kinds,
        // where the loop skips it.
        for (int index : {4, 7}) {
            TextBox *box = w.txt(index);
            if (!box)
                continue;
            box->setFocus();
            ASSERT_TRUE(hasFocus(box));
            box->clear();
            // Typed key by key, since a setText would not pass through the key filter. From
            // "12a.5-x" the filter drops a and x and leaves "12.5-": it judges single keys and not
            // the number as a whole, so a minus at the end gets through.
            WidgetDriver::typeText(box, QStringLiteral("12a.5-x"));
            const bool filtered = index == 4 || c.chequeFiltered;
            EXPECT_EQ(box->text(), filtered ? QStringLiteral("12.5-") : QStringLiteral("12a.5-x")) << index;
        }
        // Ends the entry that Add began before the window is destroyed.
        w.cancelClick();
        window.reset();
    }
}

// Covers the empty state of a kind without vouchers: no current id, boxes shut and blank, plain
// "0" in the id and balance labels, and just the two buttons that make sense.
TEST_F(SingleLineVoucherTest, OpeningWithoutVouchers)
{
    // A voucher of another kind is stored on purpose: the cash payment window must count none and
    // show none, though the table is not empty.
    voucher(5, "CR", 1, "2024-04-10");
    SingleLineVoucher &w = open("frmCPEntry");
    EXPECT_EQ(w.LblREcNo->text(), QStringLiteral("Total Record: 0"));
    EXPECT_EQ(enabledButtons(), QStringLiteral("Add,Exit"));
    EXPECT_EQ(w.CurAutotrno, 0);
    EXPECT_FALSE(w.txt(3)->isEnabled());
    EXPECT_TRUE(w.txt(3)->text().isEmpty());
    EXPECT_EQ(w.lblAcAuto->text(), QStringLiteral("0"));
    EXPECT_EQ(w.LedgerBalance->text(), QStringLiteral("0"));
    EXPECT_EQ(w.PartyBalance->text(), QStringLiteral("0"));
}

// Pins the order of browsing to the id. Voucher 100 + i gets the number 26 - i, so id 125 carries
// number 1 and the earliest date; ordering by number or by date would open on a different one. The
// bank payment with id 500 is higher than all of them and must be ignored.
TEST_F(SingleLineVoucherTest, OpeningOnTheNewestOf25)
{
    ledgers();
    // Entered last is the newest, whatever its number and date.
    for (int i = 1; i <= 25; ++i)
        voucher(100 + i, "BR", 26 - i, i == 25 ? "2024-04-01" : "2025-03-01");
    voucher(500, "BP", 1, "2024-05-01");
    SingleLineVoucher &w = open("frmBR");
    EXPECT_EQ(w.LblREcNo->text(), QStringLiteral("Total Record: 25"));
    EXPECT_EQ(w.CurAutotrno, 125);
    EXPECT_EQ(w.txt(2)->text(), QStringLiteral("1"));
    EXPECT_EQ(w.MSK(0)->text(), QStringLiteral("01/04/2024"));
    EXPECT_EQ(w.txt(1)->text(), QStringLiteral("State Bank"));
    EXPECT_EQ(w.txt(3)->text(), QStringLiteral("Patel Traders"));
    EXPECT_EQ(w.LedgerBalance->text(), QStringLiteral("150.00 Dr "));
    // A balance of exactly zero reads as credit, and with two decimals. It differs from the plain
    // "0" that is shown when there is no ledger.
    EXPECT_EQ(w.PartyBalance->text(), QStringLiteral("0.00 Cr"));
    EXPECT_EQ(enabledButtons(), QStringLiteral("Add,Edit,Delete,View,Print,Exit,First,Prev,Next,Last"));
    EXPECT_FALSE(w.txt(4)->isEnabled());
    // Next at the newest keeps it and shuts Next and Last.
    w.nextClick();
    EXPECT_EQ(w.CurAutotrno, 125);
    EXPECT_EQ(enabledButtons(), QStringLiteral("Add,Edit,Delete,View,Print,Exit,First,Prev"));
    // After First the window stands on id 101, whose number is 26 - 1 = 25. The next step leads to
    // 102, the following id, although its number 24 is the lower one.
    w.firstClick();
    EXPECT_EQ(w.CurAutotrno, 101);
    EXPECT_EQ(w.txt(2)->text(), QStringLiteral("25"));
    w.nextClick();
    EXPECT_EQ(w.CurAutotrno, 102);
    w.lastClick();
    EXPECT_EQ(w.CurAutotrno, 125);
}

// A window made on another year's connection pages, shows and deletes that
// year's vouchers with that year's ledgers; the year the workstation has open
// keeps its own vouchers and balances.
TEST_F(SingleLineVoucherTest, AWindowWorksOnTheYearItWasGiven)
{
    ledgers();
    voucher(101, "BR", 1, "2024-04-10");
    voucher(102, "BR", 2, "2024-04-11");
    voucher(103, "BR", 3, "2024-04-12");
    // The balances of all ledgers as one text, taken before the other year is touched, so that a
    // single comparison at the end proves none of them moved.
    const QString workstationBalances =
        MainConn.scalar(QStringLiteral("select group_concat(concat(AutoTrNo, ':', CL_BAL) order by AutoTrNo) from Master"))
            .toString();
    // A local connection, which would be destroyed before TearDown runs. That is why the window is
    // reset by hand at the end of this test.
    Connection secondYear;
    secondYear.open(TestServer::get().connectionString(dbs().freshYear(QStringLiteral("d0072024"))));
    // Ledgers 2 and 3 exist in both years with different names and balances. A read on the wrong
    // connection would therefore show State Bank or Patel Traders and fail, where unknown ids
    // would merely show nothing.
    secondYear.execute(QStringLiteral("insert into Master (AutoTrNo, AC_CODE, AC_NAME, FLGTYPE, CL_BAL) values "
                                      "(2, 'B1', 'Second Year Bank', 'B', 500), (3, 'P1', 'Second Year Party', '', -500)"));
    // Voucher 7 is the one deleted below. As a receipt of 200 it had debited the bank and credited
    // the party, so taking it out turns 500 into 300 and -500 into -300, while voucher 8 keeps its
    // share.
    secondYear.execute(QStringLiteral("insert into TranEntry (Autotrno, EntryType, TrNo, TrDate, LedgerAuto, PartyAuto, "
                                      "Amount, InEdit) values (7, 'BR', 41, '2024-05-01', 2, 3, 200, 0), "
                                      "(8, 'BR', 42, '2024-05-02', 2, 3, 300, 0)"));

    window = std::make_unique<SingleLineVoucher>(kindOf("frmBR"), secondYear);
    SingleLineVoucher &w = *window;
    showActive();
    EXPECT_EQ(w.LblREcNo->text(), QStringLiteral("Total Record: 2"));
    EXPECT_EQ(w.CurAutotrno, 8);
    EXPECT_EQ(w.txt(2)->text(), QStringLiteral("42"));
    EXPECT_EQ(w.txt(1)->text(), QStringLiteral("Second Year Bank"));
    EXPECT_EQ(w.txt(3)->text(), QStringLiteral("Second Year Party"));

    QTest::mouseClick(w.CmdFirst, Qt::LeftButton);
    EXPECT_EQ(w.CurAutotrno, 7);
    EXPECT_EQ(w.txt(2)->text(), QStringLiteral("41"));

    // The answer has to be queued before the click, because the question is put and answered
    // inside the click itself.
    messages->queueAnswer(Msg::Yes);
    QTest::mouseClick(w.CmdDelete, Qt::LeftButton);
    EXPECT_EQ(secondYear.scalar(QStringLiteral("select group_concat(Autotrno) from TranEntry")).toString(),
              QStringLiteral("8"));
    EXPECT_EQ(w.LblREcNo->text(), QStringLiteral("Total Record: 1"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select group_concat(Autotrno order by Autotrno) from TranEntry")).toString(),
              QStringLiteral("101,102,103"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select group_concat(concat(AutoTrNo, ':', CL_BAL) order by AutoTrNo) "
                                             "from Master"))
                  .toString(),
              workstationBalances);
    // The receipt of 200 came out of the second year's ledgers: the bank debited
    // less, the party credited less.
    EXPECT_EQ(secondYear.scalar(QStringLiteral("select group_concat(concat(AutoTrNo, ':', CAST(CL_BAL AS DOUBLE)) "
                                               "order by AutoTrNo) from Master"))
                  .toString(),
              QStringLiteral("2:300,3:-300"));
    window.reset();  // before the connection it was given
}

// Steps back from the only cash payment while smaller ids of other kinds exist. The id and number
// must stay, and the failed step is what shuts First and Prev.
TEST_F(SingleLineVoucherTest, PreviousFrom120)
{
    ledgers();
    voucher(50, "CR", 1, "2024-04-02");
    voucher(60, "JP", 1, "2024-04-02");
    voucher(120, "CP", 7, "2024-04-01");
    SingleLineVoucher &w = open("frmCPEntry");
    ASSERT_EQ(w.CurAutotrno, 120);
    // Logging is on just around the step back, so that the log holds the statements of this click
    // and not those of opening the window.
    MainConn.setStatementLogging(true);
    MainConn.clearStatementLog();
    w.previousClick();
    EXPECT_TRUE(MainConn.statementLog().contains(
        QStringLiteral("Select max(TRANENTRY.AUTOTRNO) from TRANENTRY WHERE ENTRYTYPE='CP' And TRANENTRY.AUTOTRNO < 120")))
        << MainConn.statementLog().join(u'\n').toStdString();
    MainConn.setStatementLogging(false);
    // No earlier cash payment: the same voucher stays, the other kinds' smaller ids do not count.
    EXPECT_EQ(w.CurAutotrno, 120);
    EXPECT_EQ(w.txt(2)->text(), QStringLiteral("7"));
    EXPECT_FALSE(w.CmdFirst->isEnabled());
    EXPECT_FALSE(w.CmdPrev->isEnabled());
    EXPECT_TRUE(w.CmdNext->isEnabled());
    // Monday for 01/04/2024.
    EXPECT_EQ(w.Label6->text(), QStringLiteral("Monday"));
}

// The weekday follows the date of whichever voucher is shown, and 2 April 2023 lies a year before
// the other one, so a weekday left from the first voucher or worked out with a wrong year would
// show.
TEST_F(SingleLineVoucherTest, TheWeekdayOfTheShownVoucher)
{
    ledgers();
    voucher(10, "CP", 1, "2023-04-02");
    voucher(11, "CP", 2, "2024-04-01");
    SingleLineVoucher &w = open("frmCPEntry");
    EXPECT_EQ(w.Label6->text(), QStringLiteral("Monday"));
    w.previousClick();
    EXPECT_EQ(w.Label6->text(), QStringLiteral("Sunday"));
    // Add keeps the weekday of the voucher shown.
    w.addClick();
    EXPECT_EQ(w.Label6->text(), QStringLiteral("Sunday"));
}

// Calls the two label methods directly with chosen ids, which needs no voucher at all; both labels
// must format the same ledger alike.
TEST_F(SingleLineVoucherTest, BalanceLabels)
{
    ledgers();
    MainConn.execute(QStringLiteral("insert into Master (AutoTrNo, AC_NAME, CL_BAL) values (9, 'Zero', 0)"));
    SingleLineVoucher &w = open("frmBRJV");
    // The expected texts keep the blank after "Dr", which "Cr" does not have. Id 9 is a ledger
    // with balance zero and gives "0.00 Cr"; 0 stands for no ledger and 77 for one that does not
    // exist, and both give the bare "0".
    const std::pair<long, const char *> cases[] = {{2, "150.00 Dr "}, {1, "250.50 Cr"}, {9, "0.00 Cr"}, {0, "0"}, {77, "0"}};
    for (const auto &c : cases) {
        w.AddLedgerBalance(c.first);
        w.AddPartyBalance(c.first);
        EXPECT_EQ(w.LedgerBalance->text(), QString::fromLatin1(c.second));
        EXPECT_EQ(w.PartyBalance->text(), QString::fromLatin1(c.second));
    }
}

TEST_F(SingleLineVoucherTest, ViewPicksOrReadsTheSameVoucherAgain)
{
    ledgers();
    voucher(10, "JR", 1, "2024-04-02");
    voucher(11, "JR", 2, "2024-04-03");
    SingleLineVoucher &w = open("frmBRJV");
    // The id comes back with blanks around it, as a grid cell may hold it, and must still lead to
    // voucher 10.
    picks.push_back({QStringLiteral(" 10 "), QString()});
    w.viewClick();
    EXPECT_EQ(w.CurAutotrno, 10);
    EXPECT_EQ(w.txt(2)->text(), QStringLiteral("1"));
    // Cancelled: the voucher is read again with its balances.
    MainConn.execute(QStringLiteral("update TranEntry set TrNo = 9 where Autotrno = 10"));
    MainConn.execute(QStringLiteral("update Master set CL_BAL = 500 where AutoTrNo = 2"));
    // Nothing is queued, so this opening is a Cancel. The two updates above went past the window,
    // which makes the second reading visible: number 9 and a balance of 500 can only come from the
    // tables.
    w.viewClick();
    EXPECT_EQ(w.CurAutotrno, 10);
    EXPECT_EQ(w.txt(2)->text(), QStringLiteral("9"));
    EXPECT_EQ(w.LedgerBalance->text(), QStringLiteral("500.00 Dr "));
}

// Makes one chosen statement fail at a time: the search for the newest voucher at opening, the
// search for the previous one, and the reading of a picked row. Each failure must give one message
// with the server's own words and leave the boxes as they were.
TEST_F(SingleLineVoucherTest, AFailedQueryIsReportedAndTheWindowStaysAsItWas)
{
    ledgers();
    voucher(10, "BP", 1, "2024-04-02");
    voucher(11, "BP", 2, "2024-04-03");
    // The hook runs before each statement on MainConn and throws for the one that matches, so the
    // window meets the error exactly where a lost server would cause it. The letter case is
    // ignored since the queries are not written in one style.
    MainConn.setBeforeStatementHook([](const QString &sql) {
        if (sql.contains(QLatin1String("max(Autotrno)"), Qt::CaseInsensitive))
            throw DbError(DbError::OperationNotAllowed, QStringLiteral("The server has gone away"));
    });
    SingleLineVoucher &w = open("frmBP");
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("The server has gone away")});
    EXPECT_EQ(w.CurAutotrno, 0);
    EXPECT_EQ(enabledButtons(), QStringLiteral("Add,Exit"));
    // Taken out before the second window is opened, which needs the same query to succeed.
    MainConn.setBeforeStatementHook({});
    window.reset();
    messages->clear();

    SingleLineVoucher &again = open("frmBP");
    ASSERT_EQ(again.CurAutotrno, 11);
    MainConn.setBeforeStatementHook([](const QString &sql) {
        if (sql.contains(QLatin1String("TRANENTRY.AUTOTRNO <")))
            throw DbError(DbError::OperationNotAllowed, QStringLiteral("Lost connection"));
    });
    again.previousClick();
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Lost connection")});
    EXPECT_EQ(again.CurAutotrno, 11);
    EXPECT_EQ(again.txt(2)->text(), QStringLiteral("2"));
    // Replaces the hook set above, so stepping works again and now the reading of the row fails.
    // The lookup itself has already given its answer by then, so this covers a failure after a
    // successful pick.
    MainConn.setBeforeStatementHook([](const QString &sql) {
        if (sql.startsWith(QLatin1String("Select * from TranEntry")))
            throw DbError(DbError::OperationNotAllowed, QStringLiteral("Lost again"));
    });
    messages->clear();
    picks.push_back({QStringLiteral("10"), QString()});
    again.viewClick();
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Lost again")});
    EXPECT_EQ(again.txt(2)->text(), QStringLiteral("2"));
}

// Dates as the operator leaves the boxes: the voucher date within the open year,
// the cheque date of any year, both completed and neither blank.
TEST_F(SingleLineVoucherTest, DateBoxes)
{
    // Box 0 is the voucher date and box 1 the cheque date. For an accepted date shown holds the
    // completed text; for a refused one it stays null and message holds the start of the refusal,
    // so just one of the two is read in a case.
    struct Case {
        const char *typed;
        int box;
        const char *yearStart, *yearEnd;
        bool accepted;
        const char *shown;
        const char *message;  // the first line of the refusal
    };
    const char *y24s = "01/04/2024", *y24e = "31/03/2025", *y23s = "01/04/2023", *y23e = "31/03/2024";
    // Short years are completed before they are judged: 5 becomes 2005, 50 becomes 2050 and 51
    // becomes 1951. The cheque date takes any of these, while in the voucher date box all three
    // fall outside 2024-25 and are refused; 24 gives 2024 and passes. The leap day is tried in
    // 2023-24, which contains it, and in 2025, which has no such day.
    const Case cases[] = {
        {"05/06/5___", 1, y24s, y24e, true, "05/06/2005", nullptr},
        {"05/06/24__", 1, y24s, y24e, true, "05/06/2024", nullptr},
        {"05/06/50__", 1, y24s, y24e, true, "05/06/2050", nullptr},
        {"05/06/51__", 1, y24s, y24e, true, "05/06/1951", nullptr},
        {"05/06/5___", 0, y24s, y24e, false, nullptr, "Please Enter Date In Between"},
        {"05/06/24__", 0, y24s, y24e, true, "05/06/2024", nullptr},
        {"05/06/50__", 0, y24s, y24e, false, nullptr, "Please Enter Date In Between"},
        {"05/06/51__", 0, y24s, y24e, false, nullptr, "Please Enter Date In Between"},
        {"29/02/2024", 0, y23s, y23e, true, "29/02/2024", nullptr},
        {"29/02/2025", 0, y24s, y24e, false, nullptr, "Date you have enterd is not valid"},
        {"28/02/2025", 0, y24s, y24e, true, "28/02/2025", nullptr},
        {"31/04/2024", 0, y24s, y24e, false, nullptr, "Date you have enterd is not valid"},
        {"15/13/2024", 0, y24s, y24e, false, nullptr, "Date you have enterd is not valid"},
        {"__/__/____", 0, y24s, y24e, false, nullptr, "Insert The Date !!! "},
        {"__/__/____", 1, y24s, y24e, false, nullptr, "Insert The Date !!! "},
    };
    SingleLineVoucher &w = open("frmBRJV");
    w.addClick();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // The window compares with these globals at the time of the check, so they can change from
        // case to case while the same window stays open.
        YearStartDate = QString::fromLatin1(c.yearStart);
        YearEndDate = QString::fromLatin1(c.yearEnd);
        messages->clear();
        MaskedDateBox *box = w.MSK(c.box);
        box->setText(QString::fromLatin1(c.typed));
        bool cancel = false;
        // Raises the box's own signal instead of moving the focus. The handlers run before the
        // statement returns and answer through the reference, where true means that the date is
        // refused and the focus should stay.
        Q_EMIT box->validate(cancel);
        EXPECT_EQ(cancel, !c.accepted);
        if (c.accepted) {
            EXPECT_EQ(box->text(), QString::fromLatin1(c.shown));
            EXPECT_TRUE(messages->shown().empty());
        } else {
            // An ASSERT, as the lines below read the first message and there must be one. A second
            // message would also be wrong, since each refusal is told once.
            ASSERT_EQ(messages->shown().size(), 1u);
            EXPECT_TRUE(messages->shown()[0].prompt.startsWith(QString::fromLatin1(c.message)))
                << messages->shown()[0].prompt.toStdString();
            EXPECT_EQ(messages->shown()[0].title, QStringLiteral("VELMOR Message"));
        }
    }
}

// Follows the operator from Add through the date boxes. It covers what Add proposes, the highlight
// of the focused box, the selection of the date on entry, the copy of the voucher date into a
// blank cheque date, and a refused date holding the focus.
TEST_F(SingleLineVoucherTest, TheChequeDateTakesTheVoucherDateAndEnterMovesOn)
{
    ledgers();
    voucher(10, "JP", 1, "2024-06-15", 2, 3);
    SingleLineVoucher &w = open("frmBPJV");
    w.addClick();
    showActive();
    // Add proposes the date and the bank of the voucher shown.
    EXPECT_EQ(w.MSK(0)->text(), QStringLiteral("15/06/2024"));
    EXPECT_EQ(w.txt(1)->text(), QStringLiteral("State Bank"));
    EXPECT_EQ(w.lblLedgerAuto->text(), QStringLiteral("2"));
    // The one journal payment stored has number 1, so the new one is offered number 2.
    EXPECT_EQ(w.txt(2)->text(), QStringLiteral("2"));
    EXPECT_EQ(w.txt(0)->text(), QStringLiteral("JP"));
    EXPECT_EQ(w.PartyBalance->text(), QStringLiteral("0"));
    ASSERT_TRUE(hasFocus(w.txt(1)));
    // The box with the focus turns yellow and goes back to white when left; both colours are
    // checked, since a handler that paints on entry must have its counterpart on leaving.
    EXPECT_EQ(w.txt(1)->backColor(), QColor(255, 255, 128));
    w.txt(2)->setFocus();
    ASSERT_TRUE(hasFocus(w.txt(2)));
    EXPECT_EQ(w.txt(1)->backColor(), QColor(Qt::white));
    key(w.txt(2), Qt::Key_Return);
    ASSERT_TRUE(hasFocus(w.MSK(0)));
    // The selection may be made only after the focus has arrived, so the test waits for it. With
    // the whole date selected, typing replaces it.
    EXPECT_TRUE(WidgetDriver::waitUntil([&] { return w.MSK(0)->selectedText() == QStringLiteral("15/06/2024"); }, 1000));
    EXPECT_EQ(w.MSK(0)->backColor(), QColor(255, 255, 128));
    // The copy is made only into a blank box, so this is the condition for the next step. Further
    // down a date of its own in the same box has to survive the same key.
    ASSERT_TRUE(w.MSK(1)->isBlank());
    key(w.MSK(0), Qt::Key_Return);
    ASSERT_TRUE(hasFocus(w.txt(7)));
    EXPECT_EQ(w.MSK(1)->text(), QStringLiteral("15/06/2024"));
    // A cheque date of its own stays.
    w.MSK(1)->setText(QStringLiteral("01/01/2020"));
    w.MSK(0)->setFocus();
    ASSERT_TRUE(hasFocus(w.MSK(0)));
    key(w.MSK(0), Qt::Key_Return);
    ASSERT_TRUE(hasFocus(w.txt(7)));
    EXPECT_EQ(w.MSK(1)->text(), QStringLiteral("01/01/2020"));
    // A date refused keeps the focus.
    w.MSK(0)->setFocus();
    ASSERT_TRUE(hasFocus(w.MSK(0)));
    w.MSK(0)->setText(QStringLiteral("31/04/2024"));
    messages->clear();
    key(w.MSK(0), Qt::Key_Return);
    // Gives a wrongly moved focus time to happen. A wait for a condition would be no use, because
    // the box already has the focus when the check begins.
    QTest::qWait(20);
    EXPECT_EQ(QApplication::focusWidget(), w.MSK(0));
    EXPECT_EQ(messages->shown().size(), 1u);
}

// Walks through the outcomes of Enter and F10 in the two ledger boxes: a locked box, a name that
// resolves, an unknown name with a pick and with a Cancel, and an empty box. The id label, not the
// text, tells which ledger is chosen, so both are checked each time.
TEST_F(SingleLineVoucherTest, EnterInTheLedgerBoxes)
{
    ledgers();
    SingleLineVoucher &w = open("frmCashRecEnt");
    // Set after the window is open and before Add, which shows that the cash ledger is read when
    // an entry begins.
    CashAuto = 1;
    w.addClick();
    w.MSK(0)->setText(QStringLiteral("15/06/2024"));
    showActive();
    EXPECT_EQ(w.txt(1)->text(), QStringLiteral("Cash"));
    EXPECT_EQ(w.LedgerBalance->text(), QStringLiteral("250.50 Cr"));
    EXPECT_EQ(w.PartyBalance->text(), QStringLiteral("0"));
    // With the cash ledger already filled in, a cash window starts the entry at the date; the bank
    // windows start in the ledger box.
    ASSERT_TRUE(hasFocus(w.MSK(0)));
    // Enter in the locked cash box resolves the cash ledger again and moves on.
    w.txt(1)->setFocus();
    ASSERT_TRUE(hasFocus(w.txt(1)));
    key(w.txt(1), Qt::Key_Return);
    ASSERT_TRUE(hasFocus(w.txt(2)));
    EXPECT_TRUE(seen.empty());

    // A name typed in other letter case, with an apostrophe: the stored name, its balance, on.
    w.txt(3)->setFocus();
    ASSERT_TRUE(hasFocus(w.txt(3)));
    w.txt(3)->setText(QStringLiteral("o'brien & SONS"));
    key(w.txt(3), Qt::Key_Return);
    ASSERT_TRUE(hasFocus(w.txt(4)));
    EXPECT_EQ(w.txt(3)->text(), QStringLiteral("O'Brien & Sons"));
    EXPECT_EQ(w.lblAcAuto->text(), QStringLiteral("4"));
    EXPECT_EQ(w.PartyBalance->text(), QStringLiteral("75.00 Dr "));
    EXPECT_TRUE(seen.empty());

    // An unknown name: the lookup opens; after its pick the focus moves on.
    w.txt(3)->setFocus();
    ASSERT_TRUE(hasFocus(w.txt(3)));
    w.txt(3)->setText(QStringLiteral("Nobody"));
    picks.push_back({QStringLiteral("3"), QStringLiteral("Patel Traders")});
    key(w.txt(3), Qt::Key_Return);
    ASSERT_TRUE(hasFocus(w.txt(4)));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, QStringLiteral("Ledger Master Help"));
    EXPECT_EQ(w.txt(3)->text(), QStringLiteral("Patel Traders"));
    EXPECT_EQ(w.lblAcAuto->text(), QStringLiteral("3"));
    EXPECT_EQ(w.PartyBalance->text(), QStringLiteral("0.00 Cr"));

    // An unknown name, the lookup cancelled: nothing chosen, the focus still moves on.
    seen.clear();
    w.txt(3)->setFocus();
    ASSERT_TRUE(hasFocus(w.txt(3)));
    w.txt(3)->setText(QStringLiteral("Nobody"));
    key(w.txt(3), Qt::Key_Return);
    ASSERT_TRUE(hasFocus(w.txt(4)));
    EXPECT_EQ(seen.size(), 1u);
    // The cancelled lookup empties the id but leaves the typed name in the box. A name without an
    // id is thus a state the save has to expect, and the test of the checks before a save covers
    // it.
    EXPECT_EQ(w.lblAcAuto->text(), QString());
    EXPECT_EQ(w.txt(3)->text(), QStringLiteral("Nobody"));

    // An empty box: the lookup opens, cancelled; leaving the box opens it once
    // more, cancelled again; then the focus goes with no party chosen.
    seen.clear();
    w.txt(3)->setFocus();
    ASSERT_TRUE(hasFocus(w.txt(3)));
    w.txt(3)->clear();
    key(w.txt(3), Qt::Key_Return);
    ASSERT_TRUE(hasFocus(w.txt(4)));
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(w.lblAcAuto->text(), QString());

    // F10 picks and keeps the focus in the box; Cancel changes nothing.
    seen.clear();
    w.txt(3)->setFocus();
    ASSERT_TRUE(hasFocus(w.txt(3)));
    picks.push_back({QStringLiteral("4"), QStringLiteral("O'Brien & Sons")});
    key(w.txt(3), Qt::Key_F10);
    EXPECT_EQ(QApplication::focusWidget(), w.txt(3));
    EXPECT_EQ(w.lblAcAuto->text(), QStringLiteral("4"));
    EXPECT_EQ(w.PartyBalance->text(), QStringLiteral("75.00 Dr "));
    // A second F10 with nothing queued, which makes it a Cancel: ledger 4 picked a moment ago must
    // stay, id and name alike.
    key(w.txt(3), Qt::Key_F10);
    EXPECT_EQ(QApplication::focusWidget(), w.txt(3));
    EXPECT_EQ(w.lblAcAuto->text(), QStringLiteral("4"));
    EXPECT_EQ(w.txt(3)->text(), QStringLiteral("O'Brien & Sons"));
    EXPECT_EQ(seen.size(), 2u);
}

// The next cheque of a bank chosen while adding (journal and bank payments): after
// its lookup closes, and after Enter resolves its name.
TEST_F(SingleLineVoucherTest, ChequeProposals)
{
    ledgers();
    MainConn.execute(QStringLiteral("insert into Master (AutoTrNo, AC_NAME, FLGTYPE) values (5, 'Bank Two', 'B'), "
                                    "(6, 'Bank Three', 'B'), (7, 'Bank Four', 'B')"));
    // Stores a voucher whose id serves as its number too, as %1 occurs twice in the statement.
    // Cheque numbers are passed as text because leading zeros count in them.
    auto cheque = [](long id, const char *type, long bank, const char *number) {
        MainConn.execute(QStringLiteral("insert into TranEntry (Autotrno, EntryType, TrNo, LedgerAuto, PartyAuto, Amount, "
                                        "ChequeNo) values (%1, '%2', %1, %3, 3, 1, '%4')")
                             .arg(id)
                             .arg(QString::fromLatin1(type))
                             .arg(bank)
                             .arg(QString::fromLatin1(number)));
    };
    cheque(1, "JP", 2, "45");
    cheque(2, "BP", 2, "104567");
    cheque(3, "BP", 6, "999");
    cheque(4, "BP", 6, "1000");
    cheque(5, "BP", 7, "000123");
    cheque(6, "JP", 5, "77");  // another kind's cheque: not a bank payment's
    struct Case {
        const char *window;
        long bank;
        const char *bankName;
        const char *proposed;
    };
    // The proposal is one more than the cheque number found for that bank and that kind. In
    // frmBPJV State Bank follows 45 with 46 and ignores the 104567 of the bank payments. For Bank
    // Three 999 and 1000 give 1001, where a comparison as text would pick 999. Bank Four goes from
    // 000123 to 000124 and keeps its width, and a bank without cheques of the kind starts at 1.
    const Case cases[] = {
        {"frmBPJV", 2, "State Bank", "46"},  {"frmBPJV", 6, "Bank Three", "1"},
        {"frmBP", 2, "State Bank", "104568"}, {"frmBP", 5, "Bank Two", "1"},
        {"frmBP", 6, "Bank Three", "1001"},  {"frmBP", 7, "Bank Four", "000124"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.bankName);
        SingleLineVoucher &w = open(c.window);
        w.addClick();
        picks.push_back({QString::number(c.bank), QString::fromLatin1(c.bankName)});
        w.ledgerLookup(1);
        EXPECT_EQ(w.txt(7)->text(), QString::fromLatin1(c.proposed));
        // A cancelled lookup with the bank still chosen proposes again.
        w.txt(7)->setText(QStringLiteral("x"));
        // Nothing is queued any more, so this opening is cancelled. The "x" put in the box
        // beforehand is what makes a renewed proposal visible, as the number is the same as
        // before.
        w.ledgerLookup(1);
        EXPECT_EQ(w.txt(7)->text(), QString::fromLatin1(c.proposed));
        // Enter on the bank's name proposes too.
        w.txt(7)->setText(QStringLiteral("x"));
        // Goes through the method behind the Enter key, with the bank's name still in the box, so
        // the ledger is found by name and no lookup has to answer.
        w.ledgerEnter(1);
        EXPECT_EQ(w.txt(7)->text(), QString::fromLatin1(c.proposed));
        // Not while no entry is being added.
        w.cancelClick();
        // Outside an entry the mark has to survive even a successful pick; otherwise looking up a
        // bank while browsing would overwrite the cheque number of the voucher shown.
        w.txt(7)->setText(QStringLiteral("x"));
        picks.push_back({QString::number(c.bank), QString::fromLatin1(c.bankName)});
        w.ledgerLookup(1);
        EXPECT_EQ(w.txt(7)->text(), QStringLiteral("x"));
        window.reset();
    }
    // The receipts propose nothing.
    SingleLineVoucher &r = open("frmBR");
    // Receipts have a cheque box as well, but the number there stays blank after the bank is
    // picked.
    r.addClick();
    picks.push_back({QStringLiteral("2"), QStringLiteral("State Bank")});
    r.ledgerLookup(1);
    EXPECT_EQ(r.txt(7)->text(), QString());
}

// Each lookup is handed what it asks for and nothing of the one before: after the
// bank lookup (a second column, an account type) and a dialog that hands its values
// back and leaves its column names as they were, the party lookup sees no account
// type and no second value, and the View no second column and no second value.
TEST_F(SingleLineVoucherTest, ALookupSeesNothingLeftByThePreviousOne)
{
    ledgers();
    voucher(10, "BP", 1, "2024-04-02");
    // A snapshot of the globals at the moment the lookup opens, which is the state the dialog
    // would work from.
    struct Handed {
        QString secondColumn, secondValue, accountType;
    };
    std::vector<Handed> handed;
    // The ids answered in turn: bank 2, party 3, then voucher 10 for the View. A further opening
    // would get an empty text from value(), which counts as a Cancel.
    const QStringList answers = {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("10")};
    // Takes the place of the fixture's recorder, which clears the column names on its way out and
    // would hide the very leftovers this test looks for.
    setLookupOpener([&](const LookupRequest &, QWidget *) {
        handed.push_back({HelpSecondColumn, HelpSecondValue, HelpAccountType});
        HelpResult = answers.value(int(handed.size()) - 1);
        // Given back each time, even to the View, which asks for no second value. Whatever reads
        // it must clear it, or the next snapshot would show it.
        HelpSecondValue = QStringLiteral("State Bank");
    });
    SingleLineVoucher &w = open("frmBP");
    w.addClick();
    w.ledgerLookup(1);
    w.ledgerLookup(3);
    w.cancelClick();
    w.viewClick();
    ASSERT_EQ(handed.size(), 3u);
    EXPECT_EQ(handed[0].secondColumn, QStringLiteral("Bank Name"));
    EXPECT_EQ(handed[0].accountType, QStringLiteral("B"));
    EXPECT_EQ(handed[1].secondColumn, QStringLiteral("Ledger Name"));
    EXPECT_EQ(handed[1].secondValue, QString()) << "the bank lookup's value";
    EXPECT_EQ(handed[1].accountType, QString()) << "the bank lookup's account type";
    EXPECT_EQ(handed[2].secondColumn, QString()) << "the party lookup's column";
    EXPECT_EQ(handed[2].secondValue, QString()) << "the party lookup's value";
    EXPECT_EQ(handed[2].accountType, QString());
    EXPECT_EQ(w.CurAutotrno, 10);
    // The last pick is not left behind for anyone else to read.
    EXPECT_TRUE(HelpSecondValue.isEmpty() && HelpResult.isEmpty());
}

// The own ledger and the party boxes of all six kinds, through the keys and the
// lookup list itself: F10 in the own ledger's box opens its list and Enter there
// picks the row, the focus staying in the box; a code typed in the party box is
// no ledger's name, so Enter opens the party list, where a double-click picks,
// and the focus moves on to the amount.
TEST_F(SingleLineVoucherTest, TheLedgerBoxesPickFromTheirLists)
{
    ledgers();
    // An empty opener removes the recorder, so the lookups open the real list, which the steps
    // below then operate with keys and mouse.
    setLookupOpener({});
    for (const SingleLineKind &kind : SingleLineKinds::all()) {
        SCOPED_TRACE(kind.window.toStdString());
        SingleLineVoucher &w = open(kind.window.toLatin1().constData());
        // Modal, as its menu entry shows it.
        w.setWindowModality(Qt::ApplicationModal);
        showActive();
        QTest::mouseClick(w.CmdAdd, Qt::LeftButton);
        ASSERT_TRUE(w.AddMode);
        w.MSK(0)->setText(QStringLiteral("15/06/2024"));

        w.txt(1)->setFocus();
        ASSERT_TRUE(hasFocus(w.txt(1)));
        // If the list never opens the action does not run, and the count stays at -1 and fails the
        // comparison below.
        int shown = -1;
        whenListOpens([&](SelectedHelpFilter &list, LineGrid &rows) {
            shown = rows.model()->rowCount();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_FALSE(list.isVisible());
        });
        key(w.txt(1), Qt::Key_F10);
        // Cash windows list the cash ledgers, bank windows the banks, journals all.
        const bool cash = kind.cash;
        // The journals take any ledger as their own, so the two bank journals have to be told
        // apart from the two bank windows by their entry type.
        const bool banksOnly = kind.entryType == QLatin1String("BR") || kind.entryType == QLatin1String("BP");
        // One cash ledger or one bank is listed in the filtered windows and all four ledgers in
        // the journals. Enter takes the row the list opens on. Sorted by code that is B1 in the
        // journals too, ahead of C1, P1 and P2, which is why they are expected to end up with
        // State Bank below.
        EXPECT_EQ(shown, cash || banksOnly ? 1 : 4);
        EXPECT_EQ(w.lblLedgerAuto->text(), cash ? QStringLiteral("1") : QStringLiteral("2"));
        EXPECT_EQ(w.txt(1)->text(), cash ? QStringLiteral("Cash") : QStringLiteral("State Bank"));
        EXPECT_EQ(w.LedgerBalance->text(), cash ? QStringLiteral("250.50 Cr") : QStringLiteral("150.00 Dr "));
        // The list was a window of its own, so the voucher window has to be active again before
        // the focus in it can be judged.
        showActive();
        EXPECT_EQ(QApplication::focusWidget(), w.txt(1)) << "an F10 pick keeps the focus in the box";

        w.txt(3)->setFocus();
        ASSERT_TRUE(hasFocus(w.txt(3)));
        WidgetDriver::typeText(w.txt(3), QStringLiteral("P2"));
        whenListOpens([&](SelectedHelpFilter &list, LineGrid &rows) {
            // Looks for the row by its text, so the test does not depend on where the list places
            // this ledger.
            const int row = rowShowing(rows, QStringLiteral("O'Brien & Sons"));
            ASSERT_GE(row, 0);
            doubleClickRow(rows, row);
            EXPECT_FALSE(list.isVisible());
        });
        key(w.txt(3), Qt::Key_Return);
        EXPECT_EQ(w.lblAcAuto->text(), QStringLiteral("4"));
        EXPECT_EQ(w.txt(3)->text(), QStringLiteral("O'Brien & Sons"));
        EXPECT_EQ(w.PartyBalance->text(), QStringLiteral("75.00 Dr "));
        showActive();
        EXPECT_TRUE(hasFocus(w.txt(4))) << "Enter moves on after the list";
        QTest::mouseClick(w.CmdCancel, Qt::LeftButton);
        window.reset();
    }
}

// Esc must not throw away an entry: while adding, the window stays open. After Cancel the same key
// closes it, with the dialog result of a rejection.
TEST_F(SingleLineVoucherTest, EscClosesOnlyWhileBrowsing)
{
    ledgers();
    voucher(10, "CP", 1, "2024-04-02");
    SingleLineVoucher &w = open("frmCPEntry");
    showActive();
    w.addClick();
    ASSERT_TRUE(hasFocus(w.MSK(0)));
    key(w.MSK(0), Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    w.MSK(0)->setText(QStringLiteral("15/06/2024"));
    w.cancelClick();
    EXPECT_EQ(w.CurAutotrno, 10);
    w.CmdAdd->setFocus();
    ASSERT_TRUE(hasFocus(w.CmdAdd));
    key(w.CmdAdd, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), int(QDialog::Rejected));
}

// Saves a picture of a cash and a bank window with boxes filled, and checks no more than that the
// files were written. The voucher in each is given realistic texts and a narration for that
// purpose.
TEST_F(SingleLineVoucherTest, Screenshots)
{
    ledgers();
    voucher(10, "CP", 14, "2024-04-01", 1, 3, "1250.50");
    voucher(11, "BR", 3, "2024-06-15", 2, 4, "1000");
    MainConn.execute(QStringLiteral("update TranEntry set Narration = 'Against bill 42', ChequeNo = '104567', "
                                    "ChequeDate = '2024-06-14', BankBranch = 'HDFC, Ring Road' where Autotrno = 11"));
    for (const char *name : {"frmCPEntry", "frmBR"}) {
        SingleLineVoucher &w = open(name);
        showActive();
        const QString path = WidgetDriver::saveScreenshot(&w, QString::fromLatin1(name) + QStringLiteral(".png"));
        EXPECT_TRUE(QFile::exists(path));
        window.reset();
    }
}

// ---- Add, Edit, Save, Cancel, Delete ----------------------------------------------

class SingleLineEntryTest : public SingleLineVoucherTest {
protected:
    // The steps build on each other: the base fixture first, then the ledgers, and after that
    // their balances are set to zero. From there balances() shows nothing but what the test itself
    // posted, and a correct reversal ends in zeros.
    void SetUp() override
    {
        SingleLineVoucherTest::SetUp();
        ledgers();
        // A third party ledger, needed to move a voucher from one party to another.
        MainConn.execute(QStringLiteral("insert into Master (AutoTrNo, AC_CODE, AC_NAME) values (5, 'P3', 'Party B')"));
        MainConn.execute(QStringLiteral("update Master set CL_BAL = 0, OP_BAL = 0"));
        CashAuto = 1;
    }
    // Fills a new voucher's boxes as the operator would have.
    void fill(SingleLineVoucher &w, long ledger, long party, const QString &amount)
    {
        // Sets the id label and the name of each ledger together, as a lookup would leave them,
        // because the save checks both. Nothing here moves the focus, so the boxes' own checks do
        // not run and a test can put a bad value in afterwards.
        w.MSK(0)->setText(QStringLiteral("15/06/2024"));
        w.lblLedgerAuto->setText(QString::number(ledger));
        w.txt(1)->setText(SingleLineRules::ledgerName(ledger, MainConn));
        w.lblAcAuto->setText(QString::number(party));
        w.txt(3)->setText(SingleLineRules::ledgerName(party, MainConn));
        w.txt(4)->setText(amount);
    }
    // Writes the closing balances as "id:amount" pairs in order of the id. The cast to DOUBLE
    // drops the trailing zeros, so 100.00 reads as 100 and the expected texts stay short.
    QString balances()
    {
        return MainConn.scalar(QStringLiteral("select group_concat(concat(AutoTrNo, ':', CAST(CL_BAL AS DOUBLE)) order by "
                                              "AutoTrNo) from Master"))
            .toString();
    }
    QString row(long id, const char *columns)
    {
        const DbValue v = MainConn.scalar(QStringLiteral("select concat_ws('|', %1) from TranEntry where Autotrno = %2")
                                              .arg(QString::fromLatin1(columns))
                                              .arg(id));
        return v.isNull() ? QStringLiteral("<none>") : v.toString();
    }
};

// One voucher through its whole life. The payment of 100 credits cash (1:-100) and debits the
// party (3:100); the deletion takes both back to zero and leaves the window in its empty state.
TEST_F(SingleLineEntryTest, CashPaymentAddSaveAndDelete)
{
    SingleLineVoucher &w = open("frmCPEntry");
    w.addClick();
    EXPECT_EQ(enabledButtons(), QStringLiteral("Save,Cancel"));
    EXPECT_EQ(w.txt(1)->text(), QStringLiteral("Cash"));
    EXPECT_EQ(w.txt(2)->text(), QStringLiteral("1"));
    fill(w, 1, 3, QStringLiteral("100"));
    // The apostrophe has to reach the table unchanged, which the row check below confirms.
    w.txt(5)->setText(QStringLiteral("Paid to O'Brien's man"));
    w.saveClick();
    EXPECT_TRUE(messages->shown().empty()) << messages->prompts().join(u'\n').toStdString();
    EXPECT_FALSE(w.AddMode);
    EXPECT_EQ(enabledButtons(), QStringLiteral("Add,Edit,Delete,View,Print,Exit,First,Prev,Next,Last"));
    const long id = w.CurAutotrno;
    ASSERT_GT(id, 0);
    EXPECT_EQ(balances(), QStringLiteral("1:-100,2:0,3:100,4:0,5:0"));
    EXPECT_EQ(row(id, "EntryType, TrNo, TrDate, LedgerAuto, PartyAuto, Amount, Narration, InEdit, AddUser"),
              QStringLiteral("CP|1|2024-06-15 00:00:00|1|3|100.00|Paid to O'Brien's man|0|1"));
    EXPECT_EQ(w.LblREcNo->text(), QStringLiteral("Total Record: 1"));
    EXPECT_EQ(w.LedgerBalance->text(), QStringLiteral("100.00 Cr"));
    EXPECT_EQ(w.PartyBalance->text(), QStringLiteral("100.00 Dr "));
    EXPECT_EQ(w.Label6->text(), QStringLiteral("Saturday"));
    EXPECT_FALSE(w.txt(4)->isEnabled());

    // No: nothing changes.
    messages->queueAnswer(Msg::No);
    // The refused question must leave the row in place. The messages are cleared afterwards so
    // that the next deletion can be checked for its exact two prompts.
    w.deleteClick();
    EXPECT_EQ(row(id, "Amount"), QStringLiteral("100.00"));
    messages->clear();
    messages->queueAnswer(Msg::Yes);
    w.deleteClick();
    EXPECT_EQ(messages->prompts(), (QStringList{QStringLiteral("Are You sure to Delete this Record.. ? "),
                                                QStringLiteral(" Record Deleted ")}));
    EXPECT_EQ(row(id, "Amount"), QStringLiteral("<none>"));
    EXPECT_EQ(balances(), QStringLiteral("1:0,2:0,3:0,4:0,5:0"));
    // The last one gone: the empty state, the count refreshed.
    EXPECT_EQ(enabledButtons(), QStringLiteral("Add,Exit"));
    EXPECT_EQ(w.CurAutotrno, 0);
    EXPECT_EQ(w.LblREcNo->text(), QStringLiteral("Total Record: 0"));
    EXPECT_TRUE(w.txt(3)->text().isEmpty());
}

// A receipt posts the other way round from a payment: the bank is debited and the party credited.
// The test then edits it three times: one edit is cancelled, one changes the amount and one
// changes the party.
TEST_F(SingleLineEntryTest, BankReceiptEditedThenCancelledThenSaved)
{
    SingleLineVoucher &w = open("frmBR");
    w.addClick();
    fill(w, 2, 3, QStringLiteral("1000"));
    w.txt(6)->setText(QStringLiteral("HDFC, Ring Road"));
    w.saveClick();
    const long id = w.CurAutotrno;
    EXPECT_EQ(balances(), QStringLiteral("1:0,2:1000,3:-1000,4:0,5:0"));
    EXPECT_EQ(w.LedgerBalance->text(), QStringLiteral("1000.00 Dr "));
    EXPECT_EQ(w.PartyBalance->text(), QStringLiteral("1000.00 Cr"));
    // A blank cheque date is stored as the zero date.
    EXPECT_EQ(row(id, "BankBranch, ChequeNo, CAST(ChequeDate AS CHAR)"), QStringLiteral("HDFC, Ring Road|0000-00-00 00:00:00"));

    w.editClick();
    ASSERT_TRUE(w.EditMode);
    // Edit marks the stored row, and that mark is what other workstations see. Cancel and Save
    // must both set it back to 0, as is checked after each.
    EXPECT_EQ(row(id, "InEdit"), QStringLiteral("1"));
    // The labels leave the voucher out; the balances stay as stored until the save.
    EXPECT_EQ(w.LedgerBalance->text(), QStringLiteral("0.00 Cr"));
    EXPECT_EQ(w.PartyBalance->text(), QStringLiteral("0.00 Cr"));
    EXPECT_EQ(balances(), QStringLiteral("1:0,2:1000,3:-1000,4:0,5:0"));
    // The entry type cannot be changed in an edit, although the other boxes open.
    EXPECT_FALSE(w.txt(0)->isEnabled());
    EXPECT_TRUE(w.txt(4)->isEnabled());
    EXPECT_EQ(enabledButtons(), QStringLiteral("Save,Cancel"));
    w.txt(4)->setText(QStringLiteral("5000"));
    // The 5000 typed above was never stored. Cancel reads the voucher again, so the box returns to
    // 1000.00 and the labels count the voucher once more.
    w.cancelClick();
    EXPECT_EQ(balances(), QStringLiteral("1:0,2:1000,3:-1000,4:0,5:0"));
    EXPECT_EQ(row(id, "InEdit, Amount"), QStringLiteral("0|1000.00"));
    EXPECT_EQ(w.txt(4)->text(), QStringLiteral("1000.00"));
    EXPECT_EQ(w.LedgerBalance->text(), QStringLiteral("1000.00 Dr "));

    // The save takes the old 1000 out and posts 1200, so the ledgers end at 1200 and -1200.
    // Posting the new amount on top would give 2200.
    w.editClick();
    w.txt(4)->setText(QStringLiteral("1200"));
    w.saveClick();
    EXPECT_EQ(balances(), QStringLiteral("1:0,2:1200,3:-1200,4:0,5:0"));
    EXPECT_EQ(row(id, "InEdit, Amount"), QStringLiteral("0|1200.00"));
    EXPECT_EQ(w.LblREcNo->text(), QStringLiteral("Total Record: 1"));

    // Another party: out of the first, into the second.
    w.editClick();
    w.lblAcAuto->setText(QStringLiteral("5"));
    w.txt(3)->setText(QStringLiteral("Party B"));
    w.saveClick();
    // Party 3 gets its 1200 back and stands at zero, while party 5 now carries -1200; the bank's
    // side does not move.
    EXPECT_EQ(balances(), QStringLiteral("1:0,2:1200,3:0,4:0,5:-1200"));
}

// Repeats add, save and edit for the five window kinds in the table and fixes the sign of each
// posting, including amounts of zero.
TEST_F(SingleLineEntryTest, AmountsAndKindsPostTheirOwnWay)
{
    struct Case {
        const char *window;
        long ledger;
        const char *amount, *edited;
        const char *afterSave, *afterEdit;
    };
    // Receipts raise the own ledger and lower the party, payments do the opposite. In frmBPJV a
    // payment of 100 gives 4:-100 and 3:100, and after the edit to 150 the pair is -150 and 150,
    // not 250. An edit down to 0 must clear both ledgers, and a voucher of 0 may be saved without
    // moving anything. The journals use ledger 4, which is neither cash nor bank.
    const Case cases[] = {
        {"frmCashRecEnt", 1, "100", "150", "1:100,2:0,3:-100,4:0,5:0", "1:150,2:0,3:-150,4:0,5:0"},
        {"frmCPEntry", 1, "100", "0", "1:-100,2:0,3:100,4:0,5:0", "1:0,2:0,3:0,4:0,5:0"},
        {"frmBP", 2, "0", "0", "1:0,2:0,3:0,4:0,5:0", "1:0,2:0,3:0,4:0,5:0"},
        {"frmBPJV", 4, "100", "150", "1:0,2:0,3:100,4:-100,5:0", "1:0,2:0,3:150,4:-150,5:0"},
        {"frmBRJV", 4, "100", "150", "1:0,2:0,3:-100,4:100,5:0", "1:0,2:0,3:-150,4:150,5:0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        // Each case starts from empty tables, since the expected texts leave no room for postings
        // of the case before.
        MainConn.execute(QStringLiteral("update Master set CL_BAL = 0"));
        MainConn.execute(QStringLiteral("delete from TranEntry"));
        SingleLineVoucher &w = open(c.window);
        w.addClick();
        fill(w, c.ledger, 3, QString::fromLatin1(c.amount));
        w.saveClick();
        EXPECT_EQ(balances(), QString::fromLatin1(c.afterSave));
        w.editClick();
        w.txt(4)->setText(QString::fromLatin1(c.edited));
        w.saveClick();
        EXPECT_EQ(balances(), QString::fromLatin1(c.afterEdit));
        // This kind has no branch box. IFNULL makes the empty column visible, as concat_ws in
        // row() would otherwise skip it and return an empty text.
        if (QLatin1String(c.window) == QLatin1String("frmBP")) {
            EXPECT_EQ(row(w.CurAutotrno, "IFNULL(BankBranch, 'Null')"), QStringLiteral("Null"));
        }
        window.reset();
    }
}

// Numbers run separately in each kind. The receipts and cash vouchers stored here do not count for
// a bank payment, which starts at 1, while cash receipts go on from 41 to 42.
TEST_F(SingleLineEntryTest, AKindsFirstNumberIsOne)
{
    voucher(10, "CR", 41, "2024-04-02", 1, 3);
    voucher(11, "BR", 7, "2024-04-02", 2, 3);
    SingleLineVoucher &w = open("frmBP");
    w.addClick();
    EXPECT_EQ(w.txt(2)->text(), QStringLiteral("1"));
    window.reset();
    SingleLineVoucher &cr = open("frmCashRecEnt");
    cr.addClick();
    EXPECT_EQ(cr.txt(2)->text(), QStringLiteral("42"));
    // Add proposes the date of the voucher shown.
    EXPECT_EQ(cr.MSK(0)->text(), QStringLiteral("02/04/2024"));
}

TEST_F(SingleLineEntryTest, TheChecksBeforeASave)
{
    // The name and the id of each ledger are given apart, so that a case can contain one without
    // the other. focus is the index of the box that must have the focus after the refusal.
    struct Case {
        const char *window;
        const char *ledgerName, *ledgerId, *partyName, *partyId, *amount;
        const char *message;
        int focus;
        const char *partyBoxAfter;
    };
    // A blank counts as empty, in a name as in an amount. The own ledger's message says "Cash"
    // even in the bank journal, and the wording about the amount differs between cash and bank
    // kinds, so the texts cannot be shared across the rows.
    const Case cases[] = {
        {"frmCPEntry", "", "1", "Patel Traders", "3", "10", "Please Select Cash", 1, "Patel Traders"},
        {"frmBR", "State Bank", "2", " ", "3", "10", "Please Select Ledger Name", 3, " "},
        {"frmCPEntry", "Cash", "1", "Patel Traders", "3", " ", "Please Insert Cash Amount...", 4, "Patel Traders"},
        {"frmCashRecEnt", "Cash", "1", "Patel Traders", "3", "", "Please Insert Cash Amount...", 4, "Patel Traders"},
        {"frmBPJV", "State Bank", "2", "Patel Traders", "3", "", "Please Insert Amount...", 4, "Patel Traders"},
        {"frmBP", "State Bank", "2", "Patel Traders", "3", "", "Please Insert Amount...", 4, "Patel Traders"},
        // A typed name without its ledger: the box is emptied.
        {"frmBRJV", "State Bank", "2", "Somebody", "0", "10", "Please Select Ledger Name", 3, ""},
        // A name in the own ledger's box without its ledger.
        {"frmBRJV", "State Bank", "", "Patel Traders", "3", "10", "Please Select Cash", 1, "Patel Traders"},
        // A pasted amount whose comma groups nothing.
        {"frmBR", "State Bank", "2", "Patel Traders", "3", "1,0000",
         "The amount \"1,0000\" cannot be read: write it without commas, or grouped as 1,000.50 or 1,00,000.50.", 4,
         "Patel Traders"},
    };
    // Each with the connection sound, and with the workstation's session cut
    // just before the Save (a server restart): the window's own check comes
    // first, never the words of a save that met a lost connection.
    for (const bool cut : {false, true})
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.message + (cut ? ", the session cut" : ""));
        messages->clear();
        SingleLineVoucher &w = open(c.window);
        w.addClick();
        w.MSK(0)->setText(QStringLiteral("15/06/2024"));
        showActive();
        w.txt(1)->setText(QString::fromLatin1(c.ledgerName));
        w.lblLedgerAuto->setText(QString::fromLatin1(c.ledgerId));
        w.txt(3)->setText(QString::fromLatin1(c.partyName));
        w.lblAcAuto->setText(QString::fromLatin1(c.partyId));
        w.txt(4)->setText(QString::fromLatin1(c.amount));
        // The focus is parked in box 5, which no case expects, so a correct focus after the save
        // proves that the refusal moved it there.
        w.txt(5)->setFocus();
        ASSERT_TRUE(hasFocus(w.txt(5)));
        if (cut)
            cutSession(MainConn);
        w.saveClick();
        EXPECT_EQ(messages->prompts(), QStringList{QString::fromLatin1(c.message)});
        // Each refusal is an information box; a failed save, by contrast, is told as critical.
        EXPECT_EQ(messages->shown()[0].style, int(Msg::Information));
        EXPECT_TRUE(hasFocus(w.txt(c.focus)));
        EXPECT_EQ(w.txt(3)->text(), QString::fromLatin1(c.partyBoxAfter));
        EXPECT_TRUE(w.AddMode);
        // The count read on the session made again where the cut is still unmet.
        EXPECT_EQ(readAgainAfterCut([] { return MainConn.scalar(QStringLiteral("select count(*) from TranEntry")); }).toInt(),
                  0);
        window.reset();
    }
}

// An incomplete voucher of each kind saved after a server restart, with the
// focus in each of its boxes in turn (Tab from the first, as the operator moves):
// Alt+S is refused in the window's own words alone, the focus goes to the box
// that is missing, no list opens on the way to Save and nothing is stored. The
// bank kinds begin with the bank box empty (no voucher of theirs in the year),
// the cash kinds with the party missing.
TEST_F(SingleLineEntryTest, AnIncompleteVoucherAfterARestartIsRefusedInTheWindowsOwnWordsFromEveryBox)
{
    for (const SingleLineKind &kind : SingleLineKinds::all()) {
        SCOPED_TRACE(kind.window.toStdString());
        // CashAuto is 1 in this fixture, so the cash kinds have their own ledger filled in by Add
        // and lack just the party.
        SingleLineVoucher &w = open(kind.window.toLatin1().constData());
        showActive();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
        QCoreApplication::processEvents();
        ASSERT_TRUE(w.AddMode);
        const QString missing = kind.cash ? QStringLiteral("Please Select Ledger Name") : QStringLiteral("Please Select Cash");
        QWidget *missingBox = kind.cash ? static_cast<QWidget *>(w.txt(3)) : static_cast<QWidget *>(w.txt(1));
        // One box less than the tab order lists, because the box it leaves out cannot take the
        // focus and Tab never stops there.
        const int boxes = int(kind.tabOrder.size()) - 1;  // the entry type's box is shut
        for (int phase = 0; phase < boxes; ++phase) {
            SCOPED_TRACE(phase);
            // From the box the refusal leaves the focus in, to the phase's box.
            for (int tab = 0; tab < phase; ++tab) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QCoreApplication::processEvents();
            }
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            messages->clear();
            // Counted after the tabs, not before: leaving an empty ledger box may open its list
            // quite properly. From here on an opening could come only from the way to Save.
            const size_t lists = seen.size();
            // Cut at the last moment, so that the first statement the save sends is the one that
            // meets the lost connection.
            cutSession(MainConn);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
            QCoreApplication::processEvents();
            EXPECT_EQ(messages->prompts(), QStringList{missing});
            EXPECT_EQ(seen.size(), lists) << "a list opened on the way to Save";
            EXPECT_TRUE(hasFocus(missingBox));
            EXPECT_TRUE(w.AddMode);
            EXPECT_EQ(readAgainAfterCut([] { return MainConn.scalar(QStringLiteral("select count(*) from TranEntry")); })
                          .toInt(),
                      0);
            // Back at the box Add began in, for the next phase.
            QWidget *first = kind.cash ? static_cast<QWidget *>(w.MSK(0)) : missingBox;
            // The next phase counts its tabs from here, so phase 2 presses Tab twice from this box
            // whatever box the refusal left behind.
            first->setFocus();
            ASSERT_TRUE(hasFocus(first));
        }
        w.cancelClick();
        window.reset();
    }
}

// The six single-line windows, each with a voucher in Edit when this
// workstation's session is cut (a server restart); another workstation takes the
// voucher meanwhile (its flag left by a session that ended, taken over) and
// stops. The first Save is refused in the words of a take, as the masters and
// the trading documents refuse it, though the window's checks meet the lost
// connection before the save does; nothing is written.
TEST_F(SingleLineEntryTest, ATakeMadeWhileAwayIsToldAtTheFirstSave)
{
    const struct {
        const char *window;
        // The journals get ledger 4, the cash kinds the cash ledger and the bank kinds the bank,
        // so that the voucher passes the window's own checks and the save gets as far as the taken
        // row.
        long ledger;
    } cases[] = {{"frmCashRecEnt", 1}, {"frmCPEntry", 1}, {"frmBR", 2}, {"frmBP", 2}, {"frmBPJV", 4}, {"frmBRJV", 4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window);
        SingleLineVoucher &w = open(c.window);
        w.addClick();
        // The voucher is made through the window and not inserted, which gives it real postings
        // and a current id to edit.
        fill(w, c.ledger, 3, QStringLiteral("100"));
        w.saveClick();
        const long id = w.CurAutotrno;
        ASSERT_GT(id, 0) << messages->prompts().join(u'|').toStdString();
        w.editClick();
        ASSERT_TRUE(w.EditMode);
        w.txt(4)->setText(QStringLiteral("150"));
        // Must come after Edit has taken the voucher and before the other workstation reaches for
        // it: a session still alive would keep the voucher its own.
        cutSession(MainConn);
        {
            OtherWorkstation other;
            other.hold(QStringLiteral("TranEntry"), id);
            other.stop();
        }
        messages->clear();
        w.saveClick();
        // Compared with the text that the edit lock itself supplies, so this test follows if the
        // wording changes. One prompt only: the lost connection is not reported on top of it.
        EXPECT_EQ(messages->prompts(), QStringList{RowEditLock::lostMessage()});
        // The window stays in Edit with the typed amount, though the row still holds 100.00. It
        // takes a Cancel to leave that state.
        EXPECT_TRUE(w.EditMode);
        EXPECT_EQ(row(id, "Amount"), QStringLiteral("100.00"));
        w.cancelClick();
        window.reset();
    }
}

// Edit and Delete must both respect a voucher held elsewhere. The refused Edit leaves the browsing
// buttons as they were, and the refused Delete leaves the row.
TEST_F(SingleLineEntryTest, AVoucherInAnotherWorkstationsEdit)
{
    voucher(10, "JP", 1, "2024-04-02", 2, 3, "100");
    voucher(11, "JP", 2, "2024-04-03", 2, 3, "200");
    // Lives to the end of the test, so the voucher stays held during both attempts.
    OtherWorkstation other;
    other.hold(QStringLiteral("TranEntry"), 11);
    SingleLineVoucher &w = open("frmBPJV");
    w.editClick();
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Another User Exists In Same Record... \r        Please Try After "
                                                              "Some Time...")});
    EXPECT_EQ(messages->shown()[0].title, QStringLiteral("VELMOR Message"));
    EXPECT_FALSE(w.EditMode);
    EXPECT_EQ(enabledButtons(), QStringLiteral("Add,Edit,Delete,View,Print,Exit,First,Prev,Next,Last"));
    // Delete refuses it too: its postings stay where they are.
    messages->clear();
    messages->queueAnswer(Msg::Yes);
    w.deleteClick();
    // The last prompt is the one that counts here: the question comes first and has been answered
    // with Yes, so the refusal is met when the deletion is really tried.
    EXPECT_EQ(messages->prompts().last(), QStringLiteral("Another User Exists In Same Record... \r        Please Try After "
                                                         "Some Time..."));
    EXPECT_EQ(row(11, "Amount"), QStringLiteral("200.00"));
}

// A voucher another workstation saved after it was shown here: Edit starts from
// the row as it stands, and a save of a changed narration keeps that workstation's
// amount.
TEST_F(SingleLineEntryTest, AnEditStartsFromTheVoucherAsSavedElsewhere)
{
    voucher(11, "JP", 2, "2024-04-03", 2, 3, "200");
    SingleLineVoucher &w = open("frmBPJV");
    ASSERT_EQ(w.CurAutotrno, 11);
    ASSERT_EQ(w.txt(4)->text(), QStringLiteral("200.00"));
    // Changed behind the window's back, which still shows 200.00. If Edit kept that figure, the
    // save below would write the old amount over the newer one.
    MainConn.execute(QStringLiteral("update TranEntry set Amount = 250 where Autotrno = 11"));
    w.editClick();
    ASSERT_TRUE(w.EditMode);
    EXPECT_EQ(w.txt(4)->text(), QStringLiteral("250.00"));
    w.saveClick();
    EXPECT_EQ(row(11, "InEdit, Amount"), QStringLiteral("0|250.00"));
}

// After a deletion the window goes to the newest voucher and not to a neighbour: 10 is deleted and
// 12 is shown, with 11 passed over.
TEST_F(SingleLineEntryTest, DeletingAnOlderVoucherShowsTheNewest)
{
    voucher(10, "CR", 1, "2024-04-02", 1, 3, "100");
    voucher(11, "CR", 2, "2024-04-03", 1, 3, "200");
    voucher(12, "CR", 3, "2024-04-04", 1, 3, "300");
    // The three receipts were inserted without posting, so their sum of 100 + 200 + 300 is entered
    // by hand, debit on cash and credit on the party. Deleting the first must leave 500 and -500.
    MainConn.execute(QStringLiteral("update Master set CL_BAL = 600 where AutoTrNo = 1"));
    MainConn.execute(QStringLiteral("update Master set CL_BAL = -600 where AutoTrNo = 3"));
    SingleLineVoucher &w = open("frmCashRecEnt");
    w.firstClick();
    ASSERT_EQ(w.CurAutotrno, 10);
    messages->queueAnswer(Msg::Yes);
    w.deleteClick();
    EXPECT_EQ(w.CurAutotrno, 12);
    EXPECT_EQ(w.LblREcNo->text(), QStringLiteral("Total Record: 2"));
    EXPECT_EQ(balances(), QStringLiteral("1:500,2:0,3:-500,4:0,5:0"));
    EXPECT_EQ(w.LedgerBalance->text(), QStringLiteral("500.00 Dr "));
}

// The row disappears while the window shows it. Edit and Delete both say so and then show the
// newest voucher that is left, or the empty state if there is none.
TEST_F(SingleLineEntryTest, AVoucherGoneMeanwhile)
{
    voucher(10, "BP", 1, "2024-04-02", 2, 3, "100");
    voucher(11, "BP", 2, "2024-04-03", 2, 3, "200");
    SingleLineVoucher &w = open("frmBP");
    ASSERT_EQ(w.CurAutotrno, 11);
    MainConn.execute(QStringLiteral("delete from TranEntry where Autotrno = 11"));
    w.editClick();
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("This voucher has been deleted at another workstation.")});
    EXPECT_EQ(w.CurAutotrno, 10);
    EXPECT_FALSE(w.EditMode);
    MainConn.execute(QStringLiteral("delete from TranEntry where Autotrno = 10"));
    messages->clear();
    messages->queueAnswer(Msg::Yes);
    w.deleteClick();
    EXPECT_EQ(messages->prompts().last(), QStringLiteral("This voucher has been deleted at another workstation."));
    EXPECT_EQ(w.CurAutotrno, 0);
    EXPECT_EQ(enabledButtons(), QStringLiteral("Add,Exit"));
    // A deletion that finds no row must not reverse any postings either; these balances would
    // otherwise no longer be zero.
    EXPECT_EQ(balances(), QStringLiteral("1:0,2:0,3:0,4:0,5:0"));
}

// Breaks a save halfway, once for an edit and once for a new voucher, and checks that everything
// written up to then is undone: the row, the balances and the mark on the row.
TEST_F(SingleLineEntryTest, AFailedSaveAppliesNothingAndFreesTheRow)
{
    voucher(10, "CP", 1, "2024-04-02", 1, 3, "100");
    // Sets the balances the inserted payment of 100 would have produced, credit on cash and debit
    // on the party, so that a complete rollback can be recognised.
    MainConn.execute(QStringLiteral("update Master set CL_BAL = -100 where AutoTrNo = 1"));
    MainConn.execute(QStringLiteral("update Master set CL_BAL = 100 where AutoTrNo = 3"));
    SingleLineVoucher &w = open("frmCPEntry");
    w.editClick();
    w.txt(4)->setText(QStringLiteral("150"));
    // The server fails the posting of the voucher as written, inside the save's
    // one call: after the stored voucher came out of both balances (two rows of
    // Master) and the row was written.
    const FailingTable masters(MainConn, QStringLiteral("Master"), QStringLiteral("NOT (NEW.CL_BAL <=> OLD.CL_BAL)"));
    // The number of balance changes let through before the failure. Two of them take the old 100
    // out of cash and party; the third, which would post the 150, fails.
    int passing = 2;
    // Arms the failure when the save reaches its posting step. The count is captured by reference,
    // so the same hook serves the second half of the test with another number.
    const auto failPosting = [&](StoreStep step) {
        if (step == StoreStep::PostLedger)
            masters.arm(MainConn, passing);
    };
    StoreSteps::setHook(MainConn, failPosting);
    w.saveClick();
    // Removed straight after the save, so that later statements do not arm the table again.
    StoreSteps::setHook(MainConn, {});
    // Proves that the save failed at the intended place. The message alone would look the same for
    // a failure before anything was written.
    EXPECT_TRUE(masters.failed(MainConn));
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Cannot Save Record !!! \r\n Some serious Error occured !!! ")});
    EXPECT_EQ(messages->shown()[0].style, int(Msg::Critical));
    EXPECT_EQ(row(10, "Amount, InEdit"), QStringLiteral("100.00|0"));
    EXPECT_EQ(balances(), QStringLiteral("1:-100,2:0,3:100,4:0,5:0"));
    EXPECT_FALSE(w.EditMode);
    EXPECT_EQ(w.CurAutotrno, 10);
    EXPECT_EQ(w.txt(4)->text(), QStringLiteral("100.00"));

    // A new voucher whose posting fails: no row, no balance, the voucher before shown.
    messages->clear();
    w.addClick();
    fill(w, 1, 4, QStringLiteral("70"));
    // A new voucher has no old amounts to take out, so its first balance change is already part of
    // its own posting, and that one must fail.
    passing = 0;  // the row is written before its posting
    StoreSteps::setHook(MainConn, failPosting);
    w.saveClick();
    StoreSteps::setHook(MainConn, {});
    EXPECT_TRUE(masters.failed(MainConn));
    FailingTable::disarm(MainConn);
    EXPECT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from TranEntry")).toInt(), 1);
    EXPECT_EQ(balances(), QStringLiteral("1:-100,2:0,3:100,4:0,5:0"));
    // The failed new voucher leaves nothing to show, so the window returns to the voucher that was
    // current before Add.
    EXPECT_EQ(w.CurAutotrno, 10);
    EXPECT_FALSE(w.AddMode);
}

// The store refuses, before anything is written, what it cannot store as typed:
// each told in its own words, the entry kept for another Save.
TEST_F(SingleLineEntryTest, EachRefusalIsToldInItsOwnWordsAndTheEntryKept)
{
    // change spoils one thing in an otherwise valid voucher. turnHeld marks the case in which
    // nothing is wrong with the voucher and another connection is in the way.
    struct Case {
        const char *name;
        std::function<void(SingleLineVoucher &)> change;
        QString message;
        bool turnHeld = false;
    } cases[] = {
        {"the year's turn", [](SingleLineVoucher &) {},
         QStringLiteral("Another workstation is saving a document of this year. Please try again in a moment."), true},
        {"an entry type too long", [](SingleLineVoucher &w) { w.txt(0)->setText(QStringLiteral("CPX")); },
         QStringLiteral("EntryType holds at most 2 characters; the text given has 3. Nothing was saved.")},
        {"no such day", [](SingleLineVoucher &w) { w.MSK(0)->setText(QStringLiteral("31/02/2024")); },
         QStringLiteral("Date you have enterd is not valid\r\nPlease Insert The Valid Date . . .")},
        {"another year", [](SingleLineVoucher &w) { w.MSK(0)->setText(QStringLiteral("01/04/2025")); },
         QStringLiteral("Please Enter Date In Between\r\n01/04/2024 and 31/03/2025. . .")},
        {"an amount that is no number", [](SingleLineVoucher &w) { w.txt(4)->setText(QStringLiteral("abc")); },
         QStringLiteral("The amount \"abc\" cannot be read: write it without commas, or grouped as 1,000.50 or "
                        "1,00,000.50. Nothing was saved.")},
    };
    SingleLineVoucher &w = open("frmCPEntry");
    Connection other;
    other.open(dbs().yearConnectionString());
    // Shortens the wait for the turn, since the first case has to sit through it. The setting is
    // not part of the window and holds for later tests too, so it is put back at the end.
    DocumentSave::setTurnWaitSeconds(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w.addClick();
        fill(w, 1, 3, QStringLiteral("100"));
        // Runs after fill, so the single change is not overwritten. The date cases use setText,
        // which raises no check in the box; the refusal they get comes from the save.
        c.change(w);
        messages->clear();
        // The object holds the year's turn on the other connection for as long as it lives. The
        // optional lets one case create it and drop it again right after the save, so the
        // following cases find the turn free.
        std::optional<DocumentSave> holding;
        if (c.turnHeld)
            holding.emplace(other);
        w.saveClick();
        holding.reset();
        EXPECT_EQ(messages->prompts(), QStringList{c.message});
        EXPECT_TRUE(w.AddMode);
        EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from TranEntry")).toInt(), 0);
        EXPECT_EQ(balances(), QStringLiteral("1:0,2:0,3:0,4:0,5:0"));
        // The refused entry is still open at this point, and the next round begins with a fresh
        // Add.
        w.cancelClick();
    }
    DocumentSave::setTurnWaitSeconds(5);
}

// With no earlier voucher to go back to, Cancel has to empty the boxes and return to the state of
// a kind without vouchers; nothing may have been stored by Add itself.
TEST_F(SingleLineEntryTest, CancelOfAnAddWithNothingBefore)
{
    SingleLineVoucher &w = open("frmBRJV");
    w.addClick();
    fill(w, 2, 3, QStringLiteral("25"));
    w.cancelClick();
    EXPECT_EQ(enabledButtons(), QStringLiteral("Add,Exit"));
    EXPECT_TRUE(w.txt(3)->text().isEmpty());
    EXPECT_TRUE(w.txt(4)->text().isEmpty());
    EXPECT_FALSE(w.AddMode);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from TranEntry")).toInt(), 0);
}

// The lock covers the lock date itself: a voucher of 30/04/2024 is refused and one of 01/05/2024
// is saved. Edit, Delete and Save of a new voucher each have to check it.
TEST_F(SingleLineEntryTest, TheYearLock)
{
    voucher(10, "CR", 1, "2024-04-02", 1, 3, "100");
    LockFlag = true;
    LockDate = QStringLiteral("30/04/2024");
    SingleLineVoucher &w = open("frmCashRecEnt");
    w.editClick();
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Sorry....Data Has Already Locked !!!!")});
    EXPECT_FALSE(w.EditMode);
    // The lock is met before the row is marked, or at least leaves no mark: the voucher must not
    // look as if it were in Edit.
    EXPECT_EQ(row(10, "InEdit"), QStringLiteral("0"));
    messages->clear();
    messages->queueAnswer(Msg::Yes);
    w.deleteClick();
    EXPECT_EQ(messages->prompts().last(), QStringLiteral("Sorry....Data Has Already Locked !!!!"));
    EXPECT_EQ(row(10, "Amount"), QStringLiteral("100.00"));
    messages->clear();
    w.addClick();
    fill(w, 1, 3, QStringLiteral("10"));
    w.MSK(0)->setText(QStringLiteral("30/04/2024"));
    w.saveClick();
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Sorry....Data Has Already Locked !!!!")});
    EXPECT_TRUE(w.AddMode);
    // The refused entry is still open, so correcting the date is enough and the other boxes need
    // not be filled again.
    w.MSK(0)->setText(QStringLiteral("01/05/2024"));
    w.saveClick();
    EXPECT_FALSE(w.AddMode);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from TranEntry")).toInt(), 2);
    // A global flag; left on, it would refuse the saves of whichever test comes next.
    LockFlag = false;
}

// ---- Several workstations at once ---------------------------------------------------

#include "common/BalanceCheck.h"

#include <QElapsedTimer>
#include <QProcess>

// Workstations add, edit, cancel and delete vouchers of the six kinds on shared
// ledgers through the windows. At every moment every stored voucher counts once
// in both its ledgers, no kind repeats a number, and no voucher in edit is deleted
// (an edit's save would then fail, which the workstations report).
TEST_F(SingleLineVoucherTest, WorkstationsAtOnceKeepEveryBalanceExact)
{
    // Ledger 7 starts with an opening balance equal to its closing one, so the comparison of
    // balances with vouchers holds before the first voucher exists.
    MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_NAME, FLGTYPE, OP_BAL, CL_BAL) VALUES "
                                    "(7, 'Ledger 7', 'C', 5000, 5000), (8, 'Ledger 8', 'B', 0, 0), (9, 'Ledger 9', 'B', 0, 0)"));
    for (int party = 10; party < 20; ++party)
        MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_NAME, OP_BAL, CL_BAL) VALUES (%1, 'Party %1', 0, 0)")
                             .arg(party));
    // A connection of its own, on which the balances are read while the workers write. It sees
    // what any other workstation would see at that moment.
    Connection observer;
    observer.open(dbs().yearConnectionString());
    // The worker is a separate program expected in the same directory as this test. Separate
    // processes give each workstation its own globals, which threads in one process would share.
    const QString worker = QCoreApplication::applicationDirPath() + QStringLiteral("/tst_singleline_worker");
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int w = 0; w < 4; ++w) {
        auto p = std::make_unique<QProcess>();
        // Lets a worker's error output appear in the output of this test, where its complaints can
        // be read next to the failure.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The first two arguments are the same for the four workers; the last differs, from 2000
        // to 2003.
        p->start(worker, {dbs().yearName(), QStringLiteral("40"), QString::number(2000 + w)});
        workers.push_back(std::move(p));
    }
    int checks = 0;
    QStringList seenDifferences;
    auto running = [&] {
        for (auto &p : workers)
            if (p->state() != QProcess::NotRunning)
                return true;
        return false;
    };
    QElapsedTimer clock;
    clock.start();
    // Ends when the last worker has stopped, or after ten minutes, so a worker that hangs cannot
    // block the run for good.
    while (running() && clock.elapsed() < 600000) {
        seenDifferences << ledgerBalanceDifferences(observer, YearContext::current());
        ++checks;
        // Besides pausing, this runs the event loop, through which QProcess learns that a worker
        // has ended; a plain sleep would leave the states unchanged.
        QTest::qWait(50);
    }
    for (auto &p : workers) {
        // Fails here if the loop ended through its time limit, before exit codes that do not exist
        // yet are read.
        ASSERT_EQ(p->state(), QProcess::NotRunning);
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
    }
    // At least two looks at the balances are required. With fewer, the workers would have finished
    // before anything was checked in mid-flight.
    EXPECT_GT(checks, 1);
    EXPECT_TRUE(seenDifferences.isEmpty()) << seenDifferences.join(u'\n').toStdString();
    const QStringList atEnd = ledgerBalanceDifferences(MainConn, YearContext::current());
    EXPECT_TRUE(atEnd.isEmpty()) << atEnd.join(u'\n').toStdString();
    EXPECT_GT(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM TranEntry")).toInt(), 0);
    EXPECT_TRUE(MainConn.fetch(QStringLiteral("SELECT EntryType, TrNo FROM TranEntry GROUP BY EntryType, TrNo "
                                              "HAVING COUNT(*) > 1"))
                    .rows.empty());
    // After the last worker has gone no row may still be marked as in Edit, so each Save, Cancel
    // and failed attempt must have freed its voucher.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM TranEntry WHERE InEdit <> 0")).toInt(), 0);
}

// Add with no voucher shown proposes today, or the open year's nearest day when
// today lies outside it: the save would refuse a date outside the year.
TEST_F(SingleLineEntryTest, AddWithNoVoucherShownProposesADayOfTheOpenYear)
{
    const QString savedStart = YearStartDate, savedEnd = YearEndDate;
    const QDate today = QDate::currentDate();
    // The first of April that began the financial year holding today. On 10 February 2025 the
    // month is below 4, so this is 01/04/2024; on 10 May 2025 it is 01/04/2025.
    const QDate aprilBefore(today.month() >= 4 ? today.year() : today.year() - 1, 4, 1);
    struct Case {
        const char *name;
        QDate start;
        QDate expected;
    };
    // With 01/04/2024 as the base, the closed year runs from 01/04/2022 to 31/03/2023 and its last
    // day is proposed, being the nearest to today. The next year begins on 01/04/2025, and there
    // the first day is the nearest. The cases move with the calendar, so the test holds on any
    // date.
    const Case cases[] = {
        {"a year that holds today", aprilBefore, today},
        {"a year already closed", aprilBefore.addYears(-2), aprilBefore.addYears(-1).addDays(-1)},
        {"the next year, opened early", aprilBefore.addYears(1), aprilBefore.addYears(1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        YearStartDate = c.start.toString(QStringLiteral("dd/MM/yyyy"));
        // A year is twelve months from its start, less one day: 01/04/2022 leads to 31/03/2023.
        YearEndDate = c.start.addYears(1).addDays(-1).toString(QStringLiteral("dd/MM/yyyy"));
        SingleLineVoucher &w = open("frmCPEntry");
        // Confirms that no voucher is shown; otherwise Add would propose that voucher's date and
        // the case would test nothing.
        ASSERT_TRUE(w.MSK(0)->isBlank());
        w.addClick();
        EXPECT_EQ(w.MSK(0)->text(), c.expected.toString(QStringLiteral("dd/MM/yyyy")));
        w.cancelClick();
    }
    // The dates are globals that other checks rely on, so the fixture's own year is put back.
    YearStartDate = savedStart;
    YearEndDate = savedEnd;
}
