/*
 * Drives the bill series window, and the store functions beneath it, against the billsrno table,
 * checking both what the operator is told and what the row holds afterwards. Rows are put in by
 * plain SQL and read back as one text, such as A|5|null|null|1: series, last number, two ledger
 * ids and the edit flag. The flag is 1 while an Add or Edit is under way and 0 once it is saved or
 * cancelled, so the expected texts also show where the window stands. A second session plays
 * another workstation that holds, removes or changes rows in between. Opening the window clears
 * abandoned rows and shows a record at once, so rows meant to be found must be in the table first.
 */
#include "common/BillSeries.h"
#include "common/DocumentSave.h"
#include "common/Globals.h"
#include "common/Numbering.h"
#include "lookup/LookupHandover.h"
#include "masters/FrmBillSr.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Label.h"
#include "platform/controls/TextBox.h"
#include "reports/RepForm.h"
#include "tests/masters/MasterWindowTest.h"

#include <gtest/gtest.h>

namespace {

// Owns the window under test, so that it can be destroyed at a chosen moment, and keeps the global
// StartIni to put it back after each test.
class BillSeriesTest : public MasterWindowTest {
protected:
    void SetUp() override
    {
        MasterWindowTest::SetUp();
        savedStart = StartIni;
        // The first id given out in an empty table; the tests expect 101 and, after it, 102.
        StartIni = 101;
        // The ids matter to the expected rows: a series stores SALES as 1 and RAM as 2, not the
        // codes themselves.
        MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME) VALUES (1, 'SALES', 'Sales A/c'), "
                                        "(2, 'RAM', 'Ram Traders')"));
    }
    void TearDown() override
    {
        // The window works on the connections handed to it, so it has to go before the base
        // fixture is taken down.
        window.reset();
        StartIni = savedStart;
        MasterWindowTest::TearDown();
    }
    // The reference is good until the next open() or window.reset(). On a second call the new
    // window is built before the old one is destroyed, so a test that wants the old one gone first
    // must reset it.
    FrmBillSr &open()
    {
        window = std::make_unique<FrmBillSr>(Conn, MainConn);
        return *window;
    }
    // lastNo goes into the statement unquoted, so the default becomes a real SQL NULL and "41" a
    // number. srno is quoted but not escaped and must hold no apostrophe. The two ledger columns
    // are left out, so they read back as null.
    void series(long id, const QString &srno, const QString &lastNo = QStringLiteral("NULL"))
    {
        MainConn.execute(QStringLiteral("INSERT INTO billsrno (id, Srno, LastNo, InEdit) VALUES (") + QString::number(id)
                         + QStringLiteral(", '") + srno + QStringLiteral("', ") + lastNo + QStringLiteral(", 0)"));
    }
    QString row(long id)
    {
        const DbValue v = MainConn.scalar(QStringLiteral("select concat_ws('|', Srno, coalesce(LastNo, 'null'), "
                                                         "coalesce(ac_code, 'null'), coalesce(p_code, 'null'), InEdit) "
                                                         "from billsrno where id = ")
                                          + QString::number(id));
        return v.isNull() ? QStringLiteral("<none>") : v.toString();
    }
    // Only the number is stored; an invoice belongs to a series by the letters its number begins
    // with.
    void invoice(const QString &billNo)
    {
        MainConn.execute(QStringLiteral("INSERT INTO Inv_Mast (BillNo) VALUES ('") + billNo + QStringLiteral("')"));
    }
    std::unique_ptr<FrmBillSr> window;
    long savedStart = 0;
};

}  // namespace

TEST_F(BillSeriesTest, TheNextNumberOfASeries)
{
    series(1, QStringLiteral("A"), QStringLiteral("41"));
    // 41 is the last number used, so the next is 42, filled with zeros to four digits behind the
    // series.
    EXPECT_EQ(Get_Next_Bill_No(QStringLiteral("A"), MainConn), QStringLiteral("A0042"));
}

TEST_F(BillSeriesTest, AddTakesStartIniThenTheNextIdAndCancelGivesItBack)
{
    FrmBillSr &w = open();
    EXPECT_EQ(w.Label4->text(), QStringLiteral("No Record  "));
    EXPECT_FALSE(w.BtnEdit->isEnabled());
    EXPECT_FALSE(w.BtnDelete->isEnabled());

    w.addClick();
    EXPECT_EQ(w.shownId(), 101);
    // Add writes its row at once, with an empty series and the flag at 1, so the id is taken
    // before anything is typed.
    EXPECT_EQ(row(101), QStringLiteral("|null|null|null|1"));
    w.Text1(0)->setText(QStringLiteral("A"));
    w.saveClick();
    // Empty codes store 0 and 0; the last number stays Null.
    EXPECT_EQ(row(101), QStringLiteral("A|null|0|0|0"));
    EXPECT_EQ(w.Label4->text(), QStringLiteral("Record No : 1"));

    w.addClick();
    // One above the highest id in the table: 101 is saved, so 102 follows, and StartIni no longer
    // counts.
    EXPECT_EQ(w.shownId(), 102);
    w.cancelClick();
    // Cancel deletes the reserved row and does not merely clear its flag; that is what frees 102
    // for the next Add.
    EXPECT_EQ(row(102), QStringLiteral("<none>"));
    EXPECT_EQ(w.Text1(0)->text(), QString());
    w.addClick();
    EXPECT_EQ(w.shownId(), 102) << "the id of a cancelled Add is given again";
    w.Text1(0)->setText(QStringLiteral("B"));
    w.Text1(1)->setText(QStringLiteral("SALES"));
    w.Text1(2)->setText(QStringLiteral("RAM"));
    w.saveClick();
    // The typed codes are looked up in Master and saved as ids: SALES gives 1 and RAM gives 2.
    EXPECT_EQ(row(102), QStringLiteral("B|null|1|2|0"));
}

TEST_F(BillSeriesTest, ARowLeftByAStoppedAddGoesAtOpening)
{
    series(5, QStringLiteral("A"));
    // Flag 1 with no session behind it is what a stopped Add leaves. Row 5 has flag 0 and must
    // survive the same opening.
    MainConn.execute(QStringLiteral("INSERT INTO billsrno (id, Srno, InEdit) VALUES (6, '', 1)"));
    FrmBillSr &w = open();
    EXPECT_EQ(row(6), QStringLiteral("<none>"));
    EXPECT_EQ(w.shownId(), 5);
    EXPECT_EQ(w.Text1(0)->text(), QStringLiteral("A"));
    // The label shows the id and not a position: row 5 is the only one left, yet it reads 5.
    EXPECT_EQ(w.Label4->text(), QStringLiteral("Record No : 5"));
}

// An Add's reserved row is this workstation's until the Add ends: another
// workstation opening the window leaves it while this one works on it. Lost with
// this workstation's session (the other's opening removed it, or also took its id
// for a series of its own), the Add is refused in words, never told saved, and
// the other's series stays as that one saved it.
TEST_F(BillSeriesTest, AnAddsReservationLostWithItsSessionIsNeverSaved)
{
    for (const bool takenAgain : {false, true}) {
        SCOPED_TRACE(takenAgain ? "its id taken again" : "removed");
        // An empty table makes Add start from StartIni, so the second pass gets 101 again.
        MainConn.execute(QStringLiteral("delete from billsrno"));
        FrmBillSr &w = open();
        w.addClick();
        ASSERT_EQ(w.shownId(), 101);
        // While the session behind MainConn lives, its reservation is not abandoned, even though
        // the flag alone looks the same as a stopped Add's.
        EXPECT_EQ(BillSeries::removeAbandonedReservations(other()), 0);
        EXPECT_EQ(row(101), QStringLiteral("|null|null|null|1"));

        cutSession(MainConn);
        // The same call now removes one row; the only thing that changed is that the session
        // holding it is gone.
        EXPECT_EQ(BillSeries::removeAbandonedReservations(other()), 1);
        if (takenAgain) {
            // The table is empty again, so the other workstation is given the very id the window
            // still believes is its own.
            ASSERT_EQ(BillSeries::reserve(other(), StartIni, 1), 101);
            BillSeries::Entry theirs;
            theirs.id = 101;
            theirs.series = QStringLiteral("Z");
            theirs.adding = true;
            BillSeries::save(other(), theirs);
        }
        w.Text1(0)->setText(QStringLiteral("A"));
        // The first press may meet the lost connection; no press saves.
        for (int press = 1; press <= 2; ++press) {
            // Cleared on each press, so the prompts compared after the loop are those of the
            // second press alone.
            messages->clear();
            w.saveClick();
            // A refused save leaves the window in its Add, with Save still on offer.
            EXPECT_TRUE(w.BtnSave->isEnabled()) << press;
        }
        EXPECT_EQ(messages->prompts(), QStringList{BillSeries::addLostMessage()});
        EXPECT_EQ(row(101), takenAgain ? QStringLiteral("Z|null|0|0|0") : QStringLiteral("<none>"));
        // Searches by series and not by id, so an A stored under some other number would be found
        // too.
        EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from billsrno where Srno = 'A'")).toInt(), 0);
        // Cancel leaves the other's series alone.
        w.cancelClick();
        // The window still shows id 101, but that row now holds Z; a Cancel that deleted by id
        // alone would take the other workstation's series with it.
        EXPECT_EQ(row(101), takenAgain ? QStringLiteral("Z|null|0|0|0") : QStringLiteral("<none>"));
        // The old window must be gone before the next pass empties the table and opens another.
        window.reset();
    }
}

TEST_F(BillSeriesTest, DuplicatesAreRefusedAtEnterLeavingAndSave)
{
    series(1, QStringLiteral("A"));
    FrmBillSr &w = open();
    w.addClick();
    w.Text1(0)->setText(QStringLiteral("A"));
    // The second argument is where the focus is going: null for Enter in the box, Text1(1) for
    // leaving towards the next one. The casts give the list one element type.
    for (QWidget *to : {static_cast<QWidget *>(nullptr), static_cast<QWidget *>(w.Text1(1))}) {
        messages->clear();
        EXPECT_FALSE(w.Chk_Field_Condition(0, to));
        EXPECT_EQ(messages->prompts().last(), QStringLiteral("Duplicate Bill Series Not Allowed "));
    }
    // Towards Cancel nothing is checked.
    EXPECT_TRUE(w.Chk_Field_Condition(0, w.BtnCancel));
    messages->clear();
    w.saveClick();
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Duplicate Bill Series Not Allowed ")});
    // Save stays on offer, so the operator can correct the series and try again.
    EXPECT_TRUE(w.BtnSave->isEnabled());
    // Another workstation saves B after the box was left.
    w.Text1(0)->setText(QStringLiteral("B"));
    EXPECT_TRUE(w.Chk_Field_Condition(0, w.Text1(1)));
    series(9, QStringLiteral("B"));
    messages->clear();
    // The check made on leaving the box found B free, but row 9 has come in since. Save therefore
    // has to look at the table again and cannot rely on the earlier answer.
    w.saveClick();
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Duplicate Bill Series Not Allowed ")});
    // Codes that are no ledger codes.
    const struct {
        int box;
        const char *code;
        const char *message;
    } codes[] = {{1, "NONE", "A/c. Code Not Found in Master "}, {2, "NONE", "Party Not Found in Master "}, {1, "SALES", ""}};
    for (const auto &c : codes) {
        messages->clear();
        w.Text1(c.box)->setText(QString::fromLatin1(c.code));
        // An empty message marks a code that must pass: *c.message is then the closing zero, so
        // true is expected. For NONE false is expected, together with its message.
        EXPECT_EQ(w.Chk_Field_Condition(c.box, nullptr), *c.message == 0) << c.code;
        EXPECT_EQ(messages->prompts().join(QString()), QString::fromLatin1(c.message));
    }
}

TEST_F(BillSeriesTest, EditOfASeriesInUseAndItsLastNumber)
{
    series(1, QStringLiteral("A"), QStringLiteral("5"));
    series(2, QStringLiteral("AB"), QStringLiteral("1"));
    invoice(QStringLiteral("AB0001"));
    // Use is judged by how invoice numbers begin, so AB0001 puts A in use as well as AB, while B
    // stays free. XXXXXX counts as in use with no invoice at all.
    EXPECT_TRUE(BillSeries::inUse(MainConn, QStringLiteral("A")));
    EXPECT_TRUE(BillSeries::inUse(MainConn, QStringLiteral("AB")));
    EXPECT_FALSE(BillSeries::inUse(MainConn, QStringLiteral("B")));
    EXPECT_TRUE(BillSeries::inUse(MainConn, QStringLiteral("XXXXXX")));

    FrmBillSr &w = open();
    w.firstClick();
    EXPECT_EQ(w.Label4->text(), QStringLiteral("Record : 1"));
    // Another workstation holds it, and stops in the middle of its edit: its flag,
    // left 1, holds nothing.
    {
        OtherWorkstation holder;
        // Only row 1 is held, found by its id column. The refused Edit must leave Save disabled,
        // since no edit has begun.
        holder.hold(QStringLiteral("billsrno"), 1, QStringLiteral("id"));
        w.editClick();
        EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Sorry !!, Another User Exists on the Same Entry")});
        EXPECT_FALSE(w.BtnSave->isEnabled());
        holder.stop();
    }
    w.editClick();
    // Edit changes nothing but the flag; the last number and the ledger columns stay as they were
    // until Save.
    EXPECT_EQ(row(1), QStringLiteral("A|5|null|null|1"));
    EXPECT_FALSE(w.Text1(0)->isEnabled()) << "a series an invoice begins with keeps its text";
    EXPECT_FALSE(w.Text1(3)->isHidden()) << "the last number shows from the first Edit on";
    // A sale on another workstation meanwhile: its last number stays.
    other().execute(QStringLiteral("update billsrno set LastNo = 7 where id = 1"));
    w.Text1(1)->setText(QStringLiteral("SALES"));
    w.saveClick();
    EXPECT_EQ(row(1), QStringLiteral("A|7|1|0|0"));  // an empty party box saves 0

    // The operator empties the last number: 0.
    w.editClick();
    // Emptying the box is a change made by the operator, unlike the untouched box above, so this
    // time the stored 7 is replaced by 0.
    w.Text1(3)->clear();
    w.saveClick();
    EXPECT_EQ(row(1), QStringLiteral("A|0|1|0|0"));

    // Renamed in Edit to a series another row holds: refused.
    w.nextClick();
    EXPECT_EQ(w.shownId(), 2);
    EXPECT_EQ(w.Label4->text(), QStringLiteral("Record : 2"));
    // With no invoice beginning with AB the series is free, and its text can be edited; otherwise
    // the box would be locked as it was for row 1.
    MainConn.execute(QStringLiteral("delete from Inv_Mast"));
    w.editClick();
    ASSERT_TRUE(w.Text1(0)->isEnabled());
    w.Text1(0)->setText(QStringLiteral("A"));
    messages->clear();
    w.saveClick();
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Duplicate Bill Series Not Allowed ")});
    w.cancelClick();
    // Cancel of an Edit keeps the row and its old values and sets the flag back to 0, whereas
    // Cancel of an Add removes the row.
    EXPECT_EQ(row(2), QStringLiteral("AB|1|null|null|0"));
}

// The last number the series counts to: one past it typed in Edit is refused at
// its box and nothing is written; the largest is kept.
TEST_F(BillSeriesTest, ALastNumberPastTheCounterIsRefused)
{
    series(1, QStringLiteral("A"), QStringLiteral("5"));
    FrmBillSr &w = open();
    w.firstClick();
    w.editClick();
    // 2147483647 is the largest signed 32-bit number; this is one more.
    w.Text1(3)->setText(QStringLiteral("2147483648"));
    messages->clear();
    w.saveClick();
    EXPECT_EQ(messages->prompts(),
              QStringList{QStringLiteral("The Last Sr No 2147483648 is past 2147483647, the largest number a bill series "
                                         "counts to.")});
    // The old 5 is still stored and the flag is still 1: the edit goes on after the refusal, which
    // is why the corrected number can be saved without pressing Edit again.
    EXPECT_EQ(row(1), QStringLiteral("A|5|null|null|1"));
    EXPECT_EQ(w.focusWidget(), w.Text1(3));
    w.Text1(3)->setText(QStringLiteral("2147483647"));
    w.saveClick();
    // The ledger columns were null and become 0, because their empty boxes are saved along with
    // the number.
    EXPECT_EQ(row(1), QStringLiteral("A|2147483647|0|0|0"));

    // The store refuses it too, whoever hands it over.
    BillSeries::Entry e;
    e.id = 1;
    e.series = QStringLiteral("A");
    // Cut down to 32 bits this would turn into 1410065407 and pass as a valid number, so it has to
    // reach the check whole.
    e.lastNo = 9999999999LL;
    EXPECT_THROW(BillSeries::save(MainConn, e), DocumentRefused);
    EXPECT_EQ(row(1), QStringLiteral("A|2147483647|0|0|0"));
}

TEST_F(BillSeriesTest, DeleteRefusesASeriesInUseAndTheFixedOne)
{
    series(1, QStringLiteral("A"));
    series(2, QStringLiteral("XXXXXX"));
    series(3, QStringLiteral("C"));
    invoice(QStringLiteral("C0001"));
    FrmBillSr &w = open();
    // Opening shows the last of the three rows, which is the one with an invoice.
    EXPECT_EQ(w.shownId(), 3);
    messages->queueAnswer(Msg::Yes);
    w.deleteClick();
    EXPECT_EQ(messages->prompts().last(), QStringLiteral("This Series Not allowed to Delete... "));
    EXPECT_EQ(row(3).section(u'|', 0, 0), QStringLiteral("C"));
    w.previousClick();
    EXPECT_EQ(w.Text1(0)->text(), QStringLiteral("XXXXXX"));
    // Just long enough for the fixed series, whose six letters fill the box.
    EXPECT_EQ(w.Text1(0)->maxLength(), 6);
    messages->clear();
    // No answer is queued here: the fixed series is refused with a single prompt and no question
    // before it.
    w.deleteClick();
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("This Series Not allowed to Delete... ")});
    // A free series goes; none below it: the boxes empty, paging off.
    w.firstClick();
    messages->queueAnswer(Msg::Yes);
    w.deleteClick();
    EXPECT_EQ(row(1), QStringLiteral("<none>"));
    // Rows 2 and 3 are still in the table; the window empties because nothing lies below the
    // deleted id, not because nothing is left.
    EXPECT_EQ(w.Text1(0)->text(), QString());
    EXPECT_FALSE(w.BtnEdit->isEnabled());
    EXPECT_FALSE(w.BtnNext->isEnabled());
    EXPECT_TRUE(w.BtnAdd->isEnabled());
}

TEST_F(BillSeriesTest, LookupsViewAndPrint)
{
    series(1, QStringLiteral("A"));
    FrmBillSr &w = open();
    w.editClick();
    w.Text1(1)->setText(QStringLiteral("SALES"));
    // An empty answer plays a lookup the operator closed without choosing.
    lookupAnswer.clear();
    w.ledgerLookup(1);
    EXPECT_EQ(w.Text1(1)->text(), QString()) << "a cancelled lookup empties the box";
    lookupAnswer = QStringLiteral("RAM");
    w.ledgerLookup(2);
    EXPECT_EQ(w.Text1(2)->text(), QStringLiteral("RAM"));
    w.saveClick();
    // The emptied first box saves 0 and RAM saves 2. The last number was not touched and stays
    // null.
    EXPECT_EQ(row(1), QStringLiteral("A|null|0|2|0"));

    lookupAnswer = QStringLiteral("A");
    w.viewClick();
    EXPECT_EQ(w.Label4->text(), QStringLiteral("Record No : 1"));
    QString key;
    // showReport is a static hook, so replacing it catches the report name that printClick sets
    // without opening a report.
    FrmBillSr::showReport = [&](const ReportOpener &, QWidget *) { key = ReportName; };
    w.printClick();
    // The replacement holds a reference to the local key and would outlive this test, so the
    // ordinary function goes back straight after the one use.
    FrmBillSr::showReport = [](const ReportOpener &opener, QWidget *parent) { RepForm::showReport(opener, parent); };
    EXPECT_EQ(key, QStringLiteral("BillSeries"));
}
