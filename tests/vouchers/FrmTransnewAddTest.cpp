/*
 * Follows a voucher header being added in FrmTransnew, from the reserved row to the drawn number
 * and back again on Cancel. Add reserves a row in mast_tra, the type gives it its key, the book
 * brings its ledger, and the date draws the next number from NoMast, so the steps are run in that
 * order. The fixture's helpers set a box and call its leave handler, and other helpers read the
 * row and the counter back from the database. Lookups are answered by a replaced opener that talks
 * to the window through the Help globals.
 */
#include "common/FormState.h"
#include "common/Globals.h"
#include "lookup/LookupHandover.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/NumericBox.h"
#include "platform/controls/PictureButton.h"
#include "platform/controls/TabControl.h"
#include "platform/controls/TextBox.h"
#include "tests/support/Workstation.h"
#include "tests/vouchers/VoucherRows.h"
#include "vouchers/FrmTransnew.h"
#include "vouchers/VoucherQueries.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace VoucherRows;

// Each test starts with two ledgers, one book tied to each, and one saved voucher: id 5, a BR of
// book 01 dated 05/04/2024 with number 3. Expected ids, balances and numbers below rest on these
// rows.
class FrmTransnewAddTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        ledger(MainConn, 1, "HDFC", "HDFC BANK", "5000");
        ledger(MainConn, 2, "CASH", "CASH ACCOUNT", "100");
        book(MainConn, "01", "HDFC", 1);
        book(MainConn, "02", "CASH", 2);
        header(MainConn, 5, "24A0000005", "BR", "01", 1, 0, "2024-04-05", "400", "3");
    }
    void TearDown() override
    {
        // The window goes while its connections still stand, and only then does the base class
        // take the workstation down. The opener is replaced next, because tests install lambdas
        // that hold references to their own locals.
        window.reset();
        setLookupOpener([](const LookupRequest &, QWidget *) {});
        WorkstationTest::TearDown();
    }
    FrmTransnew &open()
    {
        // The new window is built before the one held here is destroyed, so a test that wants a
        // second window resets the pointer first.
        window = std::make_unique<FrmTransnew>(MainConn, Conn);
        return *window;
    }
    QString row(long long id, const QString &columns)
    {
        const DbValue v = MainConn.scalar(QStringLiteral("select concat_ws('|', ") + columns
                                          + QStringLiteral(") from mast_tra where id = ") + QString::number(id));
        return v.isNull() ? QStringLiteral("<none>") : v.toString();
    }
    QString counter(const QString &type, const QString &book)
    {
        const DbValue v = MainConn.scalar(QStringLiteral("select trno from NoMast where typetra = '") + type
                                          + QStringLiteral("' and mmonth = '") + book + QStringLiteral("'"));
        return v.isNull() ? QStringLiteral("<none>") : v.toString();
    }
    // The operator's entries while adding, box by box.
    void type(FrmTransnew &w, const QString &t)
    {
        w.Text1(0)->setText(t);
        w.typeBoxLeft(w.Text1(1));
    }
    void bookOf(FrmTransnew &w, const QString &b)
    {
        w.Text1(1)->setText(b);
        w.bookBoxLeft(w.MaskEdBox1(0));
    }
    // Follows the order of a real focus change: validation first, and the leave handler, which
    // draws the number, only if the date was accepted. False therefore means that no draw was
    // tried.
    bool date(FrmTransnew &w, const QString &d)
    {
        w.MaskEdBox1(0)->setText(d);
        if (!w.dateBoxValidate(w.MyTrno))
            return false;
        w.dateBoxLeft(w.MyTrno);
        return true;
    }
    std::unique_ptr<FrmTransnew> window;
    QString lastQuery;
};

TEST_F(FrmTransnewAddTest, AddReservesARowThatAnotherWorkstationsCleanUpSpares)
{
    FrmTransnew &w = open();
    w.addClick();
    EXPECT_EQ(FormMode, QStringLiteral("ADD"));
    const long long id = w.CurrentId;
    EXPECT_GT(id, 5);
    // The reserved row has no key yet, shown as "-", and is marked as being edited.
    EXPECT_EQ(row(id, "coalesce(autotrno,'-'), InEdit"), QStringLiteral("-|1"));
    EXPECT_EQ(w.PrevCurrentId, 5);
    EXPECT_EQ(w.Label4->text(), QStringLiteral("New Record"));
    EXPECT_EQ(w.MyTrno->text(), QStringLiteral("0"));
    EXPECT_EQ(w.Text1(0)->text(), QString());
    EXPECT_EQ(w.MaskEdBox1(0)->text(), QStringLiteral("05/04/2024"));  // the date shown before
    for (int i : {0, 1, 2, 4})
        EXPECT_TRUE(w.Text1(i)->isEnabled()) << i;
    EXPECT_TRUE(w.BtnSave->isEnabled());
    EXPECT_TRUE(w.BtnCancel->isEnabled());
    for (QWidget *b : std::initializer_list<QWidget *>{w.BtnAdd, w.BtnEdit, w.BtnDelete, w.btnView, w.BtnList, w.BtnPrint,
                                                      w.BtnExit, w.BtnFirst, w.BtnNext, w.BtnRefresh})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();

    // Another workstation's window opens meanwhile: the reservation stays.
    Connection other;
    // A separate connection plays the other workstation, so the clean-up runs outside the session
    // that holds the reservation.
    other.open(dbs().yearConnectionString());
    EXPECT_EQ(VoucherQueries::removeAbandonedReservations(other), 0);
    EXPECT_EQ(row(id, "InEdit"), QStringLiteral("1"));

    // Cancel before the type: nothing left.
    w.cancelClick();
    EXPECT_EQ(row(id, "id"), QStringLiteral("<none>"));
    EXPECT_EQ(FormMode, QString());
    EXPECT_EQ(w.CurrentId, 5);
    EXPECT_EQ(w.Text1(0)->text(), QStringLiteral("BR"));
    EXPECT_TRUE(w.BtnAdd->isEnabled());
    EXPECT_FALSE(w.BtnSave->isEnabled());
    EXPECT_FALSE(w.Text1(0)->isEnabled());
    // No date was left, so no number was drawn and Cancel has no counter to put back.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from NoMast")).toLongLong(), 0);
    EXPECT_TRUE(messages->prompts().isEmpty());
}

TEST_F(FrmTransnewAddTest, TheTypeWritesTheKeyAndTheDateDrawsTheNumber)
{
    // The counter starts at 5, so the next CR voucher of book 02 must draw 6.
    MainConn.execute(QStringLiteral("INSERT INTO NoMast (typetra, mmonth, trno) VALUES ('CR', '02', 5)"));
    FrmTransnew &w = open();
    w.addClick();
    const long long id = w.CurrentId;

    // An unknown type: said so, no key.
    type(w, QStringLiteral("XY"));
    EXPECT_EQ(messages->prompts(), QStringList{"Type Not Defined..."});
    EXPECT_EQ(row(id, "coalesce(autotrno,'-')"), QStringLiteral("-"));

    // Leaving for Cancel: nothing.
    w.Text1(0)->setText(QStringLiteral("CR"));
    // Going to Cancel must not key a row that is about to be dropped, even though CR is a valid
    // type.
    w.typeBoxLeft(w.BtnCancel);
    EXPECT_EQ(row(id, "coalesce(autotrno,'-')"), QStringLiteral("-"));

    messages->clear();
    type(w, QStringLiteral("CR"));
    // The key joins 24, the type's letter C and the row id padded to seven digits: id 6 would give
    // 24C0000006.
    const QString key = QStringLiteral("24C") + QStringLiteral("%1").arg(id, 7, 10, QChar(u'0'));
    EXPECT_EQ(row(id, "autotrno"), key);
    EXPECT_EQ(w.CurrentKey, key);
    EXPECT_EQ(w.Label20->text(), QStringLiteral("Cash Receipt Entry"));
    EXPECT_EQ(w.Label7->text(), QStringLiteral("Debit Code "));
    // Two blanks keep the letter of the last type.
    type(w, QStringLiteral("  "));
    EXPECT_EQ(row(id, "autotrno"), key);
    EXPECT_TRUE(messages->prompts().isEmpty());
    // The type box still holds the two blanks, and the steps below need a real type to find the
    // counter.
    type(w, QStringLiteral("CR"));

    // The book brings its ledger; the date draws 6.
    bookOf(w, QStringLiteral("02"));
    EXPECT_EQ(w.Text1(2)->text(), QStringLiteral("CASH"));
    EXPECT_EQ(w.lblLedgerName->text(), QStringLiteral("CASH ACCOUNT"));
    EXPECT_FALSE(w.Text1(2)->isEnabled());
    ASSERT_TRUE(date(w, QStringLiteral("06/04/2024")));
    EXPECT_EQ(w.MyTrno->text(), QStringLiteral("6"));
    EXPECT_EQ(counter("CR", "02"), QStringLiteral("6"));
    // PrevTrno holds the counter's value from before the draw, one below the number shown.
    EXPECT_EQ(w.PrevTrno, 5);
    EXPECT_FALSE(w.DayName->text().isEmpty());

    // The book changed after the draw: 6 goes back; the date draws from the new book.
    bookOf(w, QStringLiteral("01"));
    EXPECT_EQ(counter("CR", "02"), QStringLiteral("5"));
    EXPECT_EQ(w.MyTrno->text(), QStringLiteral("0"));
    // Changing the book only sets the number to 0; the date has to be left again to draw one. CR
    // in book 01 has no counter row yet, so the first number is 1.
    ASSERT_TRUE(date(w, QStringLiteral("06/04/2024")));
    EXPECT_EQ(w.MyTrno->text(), QStringLiteral("1"));
    EXPECT_EQ(counter("CR", "01"), QStringLiteral("1"));

    // Cancel gives the number back and drops the row.
    w.cancelClick();
    // The counter row created by the draw stays, set back to 0.
    EXPECT_EQ(counter("CR", "01"), QStringLiteral("0"));
    EXPECT_EQ(row(id, "id"), QStringLiteral("<none>"));
}

// The weekday beside the voucher date, as the operator types a voucher in: its
// name in the window's own font, never the letters of a symbol font.
TEST_F(FrmTransnewAddTest, TheDateShowsItsWeekdayByName)
{
    FrmTransnew &w = open();
    w.show();
    w.activateWindow();
    // Real keystrokes follow, and they need an active window with a focused box.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(w.DayName->text(), QString()) << "no date, no day";
    QTest::mouseClick(w.BtnAdd, Qt::LeftButton);
    w.Text1(0)->setFocus();
    for (const char *typed : {"CR", "02", "06042024"}) {
        // The focused widget is looked up again for each key, since Enter moves from the type to
        // the book and on to the date. The date is typed as digits only; the mask supplies the
        // slashes.
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();  // Enter moves on once its handler has returned
    }
    EXPECT_EQ(w.MaskEdBox1(0)->text(), QStringLiteral("06/04/2024"));
    EXPECT_EQ(w.DayName->text(), QStringLiteral("Saturday"));
    EXPECT_TRUE(messages->prompts().isEmpty()) << messages->prompts().join(u'|').toStdString();
}

TEST_F(FrmTransnewAddTest, JournalsAndTheDateChecks)
{
    FrmTransnew &w = open();
    w.addClick();
    // A journal fixes the ledger and locks the book box; changing the type back to BR must unlock
    // it.
    type(w, QStringLiteral("MJ"));
    EXPECT_EQ(w.Text1(2)->text(), QStringLiteral("JV A/C"));
    EXPECT_TRUE(w.Text1(1)->isReadOnly());
    type(w, QStringLiteral("BR"));
    EXPECT_FALSE(w.Text1(1)->isReadOnly());

    // Outside the year: refused silently, no number.
    EXPECT_FALSE(date(w, QStringLiteral("01/04/2025")));
    EXPECT_EQ(w.MyTrno->text(), QStringLiteral("0"));
    EXPECT_TRUE(messages->prompts().isEmpty());
    // A locked year: its message, no number.
    LockFlag = true;
    LockDate = QStringLiteral("30/04/2024");
    EXPECT_FALSE(date(w, QStringLiteral("10/04/2024")));
    EXPECT_EQ(w.MyTrno->text(), QStringLiteral("0"));
    EXPECT_EQ(messages->prompts(), QStringList{"Sorry....Data Has Already Locked !!!!"});
    LockFlag = false;
    // An invalid date on leaving: said so, the box emptied.
    messages->clear();
    // The handler is called directly, because the date helper reaches it only after validation has
    // accepted the date. An emptied mask keeps its slashes between blanks.
    w.MaskEdBox1(0)->setText(QStringLiteral("31/02/2024"));
    w.dateBoxLeft(w.MyTrno);
    EXPECT_EQ(messages->prompts(), QStringList{"Invalid Date"});
    EXPECT_EQ(w.MaskEdBox1(0)->text(), QStringLiteral("  /  /    "));
}

TEST_F(FrmTransnewAddTest, ASecondVoucherOfTheBookAndDayOpensTheFirst)
{
    FrmTransnew &w = open();
    w.lastClick();
    w.addClick();
    const long long id = w.CurrentId;
    type(w, QStringLiteral("BR"));
    bookOf(w, QStringLiteral("01"));
    // Type, book and date match the seeded voucher 5. The date is accepted, but the new row is
    // dropped, the number goes back from 1 to 0, and the window shows voucher 5 with its number 3,
    // no longer adding.
    ASSERT_TRUE(date(w, QStringLiteral("05/04/2024")));
    EXPECT_EQ(row(id, "id"), QStringLiteral("<none>"));
    EXPECT_EQ(counter("BR", "01"), QStringLiteral("0"));  // the number drawn went back
    EXPECT_EQ(w.CurrentId, 5);
    EXPECT_EQ(w.MyTrno->text(), QStringLiteral("3"));
    EXPECT_EQ(FormMode, QString());
}

TEST_F(FrmTransnewAddTest, TheAmountBoxShowsTheBalanceToBe)
{
    FrmTransnew &w = open();
    w.addClick();
    type(w, QStringLiteral("BR"));
    bookOf(w, QStringLiteral("01"));
    // The ledger stands at 5000, so a receipt of 1000 shows 6000.00. This is only a forecast in
    // the label; the stored balance must stay 5000.00 until a save.
    w.MyNumAmt->setText(QStringLiteral("1000"));
    w.amountBoxLeft();
    EXPECT_EQ(w.Label9->text(), QStringLiteral("6000.00"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select cl_bal from master where autotrno = 1")).toString(),
              QStringLiteral("5000.00"));
}

TEST_F(FrmTransnewAddTest, HeaderLookups)
{
    FrmTransnew &w = open();
    QStringList asked;
    QString answer;
    setLookupOpener([&](const LookupRequest &, QWidget *) {
        // HelpResult works both ways: on opening it carries the title, on return the picked value.
        // The hook must therefore record the globals before it writes the answer.
        asked << HelpResult + u'|' + HelpKeyColumn + u'|' + QString::number(HelpMode) + u'|' + HelpConnection + u'|'
                     + (HelpAllowAdd ? u'Y' : u'N');
        lastQuery = HelpQuery;
        HelpResult = answer;
    });
    w.addClick();
    // Two ledgers: the ledger lookup opens nothing.
    w.Help_Proc(2);
    EXPECT_TRUE(asked.isEmpty());
    // A third ledger is what makes the ledger lookup open at all.
    ledger(MainConn, 3, "SBI", "SBI BANK", "0");
    w.Text1(0)->setText(QStringLiteral("BR"));
    answer = QStringLiteral("SBI");
    w.Help_Proc(2);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], QStringLiteral("Bank Account List|Ac Code|2|MainConn|Y"));
    // The type narrows the list: BR asks for bank ledgers only, CP below for the cash list, and MJ
    // drops the flgtype condition.
    EXPECT_TRUE(lastQuery.endsWith(QStringLiteral("WHERE master.hide_change = 0 and master.flgtype='B'")));
    EXPECT_TRUE(lastQuery.contains(MasterDbName + QStringLiteral(".category.CT_NAME")));
    EXPECT_EQ(w.Text1(2)->text(), QStringLiteral("SBI"));
    EXPECT_EQ(w.lblLedgerName->text(), QStringLiteral("SBI BANK"));
    // The Help globals are cleared after use, so one lookup's answer or its leave to add does not
    // carry over into the next.
    EXPECT_EQ(HelpResult, QString());
    EXPECT_FALSE(HelpAllowAdd);

    w.Text1(0)->setText(QStringLiteral("CP"));
    w.Help_Proc(2);
    EXPECT_EQ(asked.last().section(u'|', 0, 0), QStringLiteral("Cash Account List"));
    w.Text1(0)->setText(QStringLiteral("MJ"));
    w.Help_Proc(2);
    EXPECT_EQ(asked.last().section(u'|', 0, 0), QStringLiteral("All Account List"));
    EXPECT_TRUE(lastQuery.endsWith(QStringLiteral("WHERE master.hide_change = 0 ")));

    // The type lookup cancelled: the box is empty.
    answer.clear();
    w.Help_Proc(0);
    EXPECT_EQ(asked.last(), QStringLiteral("T R A N S A C T I O N   T Y P E   H E L P |Code|1|Conn|N"));
    EXPECT_EQ(w.Text1(0)->text(), QString());
    answer = QStringLiteral("02");
    w.Help_Proc(1);
    EXPECT_EQ(asked.last(), QStringLiteral("D O C U M E N T   M A S T E R   H E L P |Doc_Code|0|MainConn|N"));
    EXPECT_EQ(w.Text1(1)->text(), QStringLiteral("02"));
    answer = QStringLiteral("Being cash received");
    w.Help_Proc(4);
    EXPECT_EQ(asked.last(), QStringLiteral("N A R R  A T I O N   M A S T E R|Narration|0|Conn|N"));
    EXPECT_EQ(w.Text1(4)->text(), QStringLiteral("Being cash received"));
    const int before = asked.size();
    // Box 3 has no lookup, so the count of openings must not move.
    w.Help_Proc(3);
    EXPECT_EQ(asked.size(), before);
}

TEST_F(FrmTransnewAddTest, EnterInTheHeaderBoxes)
{
    // With only the two seeded ledgers an empty ledger box would open no lookup, and the case that
    // expects one would fail.
    ledger(MainConn, 3, "SBI", "SBI BANK", "0");
    FrmTransnew &w = open();
    QStringList asked;
    QString answer = QStringLiteral("SBI");
    setLookupOpener([&](const LookupRequest &, QWidget *) {
        asked << HelpResult;
        HelpResult = answer;
    });
    w.addClick();
    type(w, QStringLiteral("BR"));
    ASSERT_TRUE(w.Text1(2)->isEnabled());
    struct Case {
        int box;
        const char *type;  // the type box's text while the box is entered
        const char *text;
        const char *message;
        int lookups;  // lookups opened
    };
    // A lone quote as book code gets the same answer as an unknown code, so it is treated as data
    // in the query. An unknown ledger is reported for BR but passes for MJ. Only the empty ledger
    // box opens a lookup; an empty book or narration is left alone.
    const Case cases[] = {
        {0, "XY", "XY", "Type Not Defined...", 0},
        {0, "BR", "BR", "", 0},
        {0, "  ", "  ", "", 0},
        {1, "BR", "", "", 0},
        {1, "BR", "09", "Doc. Does not Exists...........", 0},
        {1, "BR", "'", "Doc. Does not Exists...........", 0},
        {1, "BR", "02", "", 0},
        {2, "BR", "ZZZ", "Code not found ... ", 0},
        {2, "MJ", "ZZZ", "", 0},
        {2, "BR", "", "", 1},
        {4, "BR", "", "", 0},
    };
    for (const Case &c : cases) {
        messages->clear();
        asked.clear();
        // The type goes in first because it governs the ledger check; for box 0 both texts are
        // equal, so the second write changes nothing.
        w.Text1(0)->setText(QString::fromLatin1(c.type));
        w.Text1(c.box)->setText(QString::fromLatin1(c.text));
        w.headerBoxEnter(c.box);
        EXPECT_EQ(messages->prompts().join(u'|'), QString::fromLatin1(c.message)) << c.box << " " << c.text;
        EXPECT_EQ(asked.size(), c.lookups) << c.box << " " << c.text;
    }
    // An empty type box opens the type lookup and takes what it answers.
    asked.clear();
    answer = QStringLiteral("CR");
    w.Text1(0)->clear();
    w.headerBoxEnter(0);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(w.Text1(0)->text(), QStringLiteral("CR"));
    // A known ledger shows its name and the balance it will have.
    w.Text1(0)->setText(QStringLiteral("BR"));
    w.Text1(2)->setText(QStringLiteral("HDFC"));
    w.MyNumAmt->setText(QStringLiteral("1000"));
    messages->clear();
    w.headerBoxEnter(2);
    EXPECT_TRUE(messages->prompts().isEmpty());
    EXPECT_EQ(w.lblLedgerName->text(), QStringLiteral("HDFC BANK"));
    EXPECT_EQ(w.Label9->text(), QStringLiteral("6000.00"));
    EXPECT_EQ(HelpResult, QString());

    // No books at all: any code is refused with its own message.
    window.reset();
    MainConn.execute(QStringLiteral("delete from DocuMast"));
    FrmTransnew &bare = open();
    bare.addClick();
    bare.Text1(0)->setText(QStringLiteral("BR"));
    // Code 01 was valid while the books existed; with the table empty the message speaks of the
    // missing records instead of the code.
    bare.Text1(1)->setText(QStringLiteral("01"));
    messages->clear();
    bare.headerBoxEnter(1);
    EXPECT_EQ(messages->prompts().join(u'|'), QStringLiteral("Not Record Found in Document Master"));
}
