/*
 * Drives the item window against the workstation database and checks both what its controls show
 * and what the ItemMaster row holds afterwards. The fixture swaps the lookup for a stub that logs
 * the query and answers with the text in pick, so a code that names nothing can be resolved or
 * cancelled without a grid on screen. A test seeds rows, opens the window, acts through its click
 * and box methods or through real key and mouse events, and then reads the row back as one
 * '|'-joined string. The lookup log and the messages build up during a test, so they are cleared
 * before a step whose entries are counted.
 */
#include "common/DocumentSave.h"
#include "common/Globals.h"
#include "common/ItemRules.h"
#include "lookup/LookupHandover.h"
#include "masters/frmItemMaster.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Label.h"
#include "platform/controls/TextBox.h"
#include "reports/RepForm.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/Workstation.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Holds one window at a time and seeds the units and tax forms that the code boxes resolve
// against. Tests name these rows by their fixed ids, so changing a seed changes the expected
// strings below.
class ItemMasterTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        // The base set-up runs before anything here, and the base tear-down after everything, so
        // the stub and the seeded rows live inside the base fixture's lifetime.
        WorkstationTest::SetUp();
        // The stub answers through the Help globals, as a pick in the lookup would.
        // "2|NOS|Numbers" fills them with 2, NOS and Numbers; an empty pick fills all three with
        // empty strings, which stands for a cancelled lookup.
        setLookupOpener([this](const LookupRequest &, QWidget *) {
            lookups << HelpQuery;
            HelpResult = pick.section(u'|', 0, 0);
            HelpSecondValue = pick.section(u'|', 1, 1);
            HelpThirdValue = pick.section(u'|', 2, 2);
        });
        MainConn.execute(QStringLiteral("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (1, 'KG', 'Kilogram'), "
                                        "(2, 'NOS', 'Numbers')"));
        // ExciseFlg decides which box accepts a form: V4 with 1 belongs to box 5, G18 with 0 to
        // box 7. One form of each kind lets a test type the wrong kind into either box.
        MainConn.execute(QStringLiteral("INSERT INTO FormMast (AutoTrNo, Code, Name, ExciseFlg) VALUES "
                                        "(1, 'V4', 'VAT 4%', 1), (2, 'G18', 'GST 18%', 0)"));
    }
    void TearDown() override
    {
        // The window goes first, while the opener and the connection it was built on are still in
        // place.
        window.reset();
        // The stub captures this fixture, so it must not outlive it. The replacement captures
        // nothing.
        setLookupOpener([](const LookupRequest &, QWidget *) {});
        WorkstationTest::TearDown();
    }
    frmItemMaster &open()
    {
        // The new window is built before the old one is destroyed. A reference from an earlier
        // call dangles after that, so a loop has to take the returned one afresh on each pass.
        window = std::make_unique<frmItemMaster>(MainConn);
        return *window;
    }
    long item(const QString &code, const QString &name)
    {
        // Writes the row directly, as another workstation would, without the window knowing.
        // Opening 5 and closing 7 differ, so a save that copied the opening over the closing would
        // show in the row.
        MainConn.execute(QStringLiteral("INSERT INTO ItemMaster (ItemCode, ItemDesc, UnitAuto, OpQty, ClQty, ClValue) "
                                        "VALUES ('")
                         + code + QStringLiteral("', '") + name + QStringLiteral("', 1, 5, 7, 70)"));
        return long(MainConn.lastInsertId());
    }
    QString row(long id, const QString &columns)
    {
        const DbValue v = MainConn.scalar(QStringLiteral("select concat_ws('|', ") + columns
                                          + QStringLiteral(") from ItemMaster where Autotrno = ") + QString::number(id));
        return v.isNull() ? QStringLiteral("<none>") : v.toString();
    }
    std::unique_ptr<frmItemMaster> window;
    QStringList lookups;
    QString pick;
};

}  // namespace

TEST_F(ItemMasterTest, AnEmptyTableThenAddAndCancel)
{
    frmItemMaster &w = open();
    EXPECT_EQ(w.state(), frmItemMaster::State::Empty);
    EXPECT_EQ(w.LblREcNo->text(), QStringLiteral("Total Record: 0"));
    EXPECT_TRUE(w.CmdAdd->isEnabled());
    EXPECT_FALSE(w.CmdEdit->isEnabled());
    w.addClick();
    // An add starts with stock required set to YES before the operator touches anything.
    EXPECT_EQ(w.cboStkReq->currentText(), QStringLiteral("YES"));
    w.txt(0)->setText(QStringLiteral("TYPED"));
    w.cancelClick();
    EXPECT_EQ(w.state(), frmItemMaster::State::Empty);
    // Cancel locks the boxes but does not blank them: with no record to go back to, the typed code
    // stays on view.
    EXPECT_EQ(w.txt(0)->text(), QStringLiteral("TYPED"));
    EXPECT_FALSE(w.txt(0)->isEnabled());
    EXPECT_TRUE(w.CmdAdd->isEnabled());
    EXPECT_FALSE(w.CmdSave->isEnabled());
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from ItemMaster")).toLongLong(), 0);
}

TEST_F(ItemMasterTest, WhatAnAddStores)
{
    // YES is stored as 1 and NO as 2. "kg" finds KG whatever its letters and stores unit 1; "XX"
    // opens the lookup, storing 0 when it is cancelled and 2 when NOS is picked. The last case has
    // a pick ready but an empty box, so the pick must go unused and 0 be stored.
    const struct {
        const char *stock;
        const char *unitTyped;  // Enter in the unit box
        const char *lookupPick; // what the lookup gives when it opens ("" cancelled)
        const char *stored;     // StkReq|UnitAuto|OpQty|OpRate|TaxRate4
    } cases[] = {
        {"YES", "kg", "", "1|1|0.000|12.500|0.000"},
        {"NO", "XX", "", "2|0|0.000|12.500|0.000"},
        {"YES", "XX", "2|NOS|Numbers", "1|2|0.000|12.500|0.000"},
        {"YES", "", "2|NOS|Numbers", "1|0|0.000|12.500|0.000"},
    };
    int n = 0;
    for (const auto &c : cases) {
        frmItemMaster &w = open();
        w.addClick();
        // The rows of earlier passes stay in the table, so each pass needs a code and a
        // description of its own or the save would refuse it as a duplicate. It is also why the
        // record count grows with n.
        w.txt(0)->setText(QStringLiteral("I%1").arg(++n));
        w.txt(1)->setText(QStringLiteral("Item %1").arg(n));
        w.txt(2)->setText(QString::fromLatin1(c.unitTyped));
        // Cleared after the window has opened, so that the count below covers the Enter in the
        // unit box alone.
        lookups.clear();
        pick = QString::fromLatin1(c.lookupPick);
        w.boxEnter(2);
        // The lookup opens only for a code no unit has; an empty box passes.
        EXPECT_EQ(lookups.size(), QString::fromLatin1(c.unitTyped) == QLatin1String("XX") ? 1 : 0) << n;
        // Box 6 is the opening rate, and 12.5 reads back as 12.500. The quantity and the tax rate,
        // not keyed here, must be stored as 0 and not as null, or the expected string would lose a
        // part.
        w.txt(6)->setText(QStringLiteral("12.5"));
        w.cboStkReq->setCurrentIndex(w.cboStkReq->findText(QString::fromLatin1(c.stock)));
        w.saveClick();
        EXPECT_EQ(w.state(), frmItemMaster::State::Browse);
        EXPECT_EQ(row(w.shownId(), "StkReq, UnitAuto, OpQty, OpRate, TaxRate4"), QString::fromLatin1(c.stored)) << n;
        // A stored 0 shows as an empty box; the unit's code as stored.
        EXPECT_EQ(w.txt(3)->text(), QString());
        EXPECT_EQ(w.LblREcNo->text(), QStringLiteral("Total Record: %1").arg(n));
    }
    // A unit code that names nothing, cancelled in the lookup, must not stop the save or raise a
    // message.
    EXPECT_TRUE(messages->prompts().isEmpty()) << messages->prompts().join(u'/').toStdString();
}

TEST_F(ItemMasterTest, CodeBoxesResolveOnEnter)
{
    frmItemMaster &w = open();
    w.addClick();
    // Enter in "Tax Code" takes only a tax form of the VAT period, "GST Code" only a slab.
    const struct {
        int box;
        const char *typed;
        const char *id;
        const char *name;
    } cases[] = {{5, "v4", "1", "VAT 4%"}, {5, "G18", "0", ""}, {7, "G18", "2", "GST 18%"}, {7, "V4", "0", ""}};
    for (const auto &c : cases) {
        w.txt(c.box)->setText(QString::fromLatin1(c.typed));
        // With nothing to pick, a code of the wrong kind ends in a cancelled lookup. Box 5 first
        // resolves "v4" to id 1, and then "G18" must put the id back to 0 and empty the name, so
        // the earlier match does not linger.
        pick.clear();
        w.boxEnter(c.box);
        Label *id = c.box == 5 ? w.lblTaxAuto : w.GSTAuto;
        Label *name = c.box == 5 ? w.lblTaxName : w.GSTName;
        EXPECT_EQ(id->text(), QString::fromLatin1(c.id)) << c.box << c.typed;
        EXPECT_EQ(name->text(), QString::fromLatin1(c.name)) << c.box << c.typed;
    }
    // Two of the four codes are of the wrong kind for their box, G18 in 5 and V4 in 7; the two
    // that match open no list.
    EXPECT_EQ(lookups.size(), 2);
    // The list offered for box 5 carries the same ExciseFlg condition as the typed match, so it
    // cannot offer a form the box would refuse.
    EXPECT_TRUE(lookups.contains(QStringLiteral("SELECT Autotrno,Code,Name From fORMMast Where ExciseFlg=1")));
}

// A code typed over the one shown and left without Enter or F10 (by Tab, or by
// Save pressed from the box) is not looked up, whether it names no unit or
// another: the unit held stays, its name beside the box with it; the save stores
// that unit and the box shows its code again.
TEST_F(ItemMasterTest, ACodeLeftWithoutEnterKeepsTheRowHeld)
{
    const long id = item(QStringLiteral("SOAP"), QStringLiteral("Bath Soap"));
    frmItemMaster &w = open();
    w.show();
    // Keyboard focus is given only in an active window, and the steps below depend on which box
    // has it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Four passes run over the same row. Each must end with unit 1 stored and the lock released,
    // because the next pass starts from that state. "nos" is the telling case: it names unit 2,
    // yet must not be taken.
    for (const char *typed : {"GONE", "nos"}) {
        for (const bool bySave : {false, true}) {
            SCOPED_TRACE(std::string(typed) + (bySave ? " left by Save" : " left by Tab"));
            w.editClick();
            ASSERT_EQ(w.state(), frmItemMaster::State::Editing);
            w.txt(2)->setFocus();
            ASSERT_TRUE(WidgetDriver::waitUntil([&w] { return w.txt(2)->hasFocus(); }));
            w.txt(2)->selectAll();
            QTest::keyClicks(w.txt(2), QString::fromLatin1(typed));
            if (bySave) {
                // Alt+S reaches Save while the focus is still in the unit box, so the save itself
                // has to ignore the unresolved text.
                QTest::keyClick(w.txt(2), Qt::Key_S, Qt::AltModifier);
            } else {
                QTest::keyClick(w.txt(2), Qt::Key_Tab);
                // Checked before the save as well, so that a change made on leaving the box would
                // show up here and not be hidden by the reload after saving.
                EXPECT_EQ(w.lblUnitAuto->text(), QStringLiteral("1"));
                EXPECT_EQ(w.lblUnitName->text(), QStringLiteral("Kilogram"));
                w.saveClick();
            }
            EXPECT_EQ(w.state(), frmItemMaster::State::Browse);
            // InEdit back at 0 shows that the save also released the row taken by Edit.
            EXPECT_EQ(row(id, "UnitAuto, InEdit"), QStringLiteral("1|0"));
            EXPECT_EQ(w.txt(2)->text(), QStringLiteral("KG"));
            EXPECT_EQ(w.lblUnitName->text(), QStringLiteral("Kilogram"));
        }
    }
    EXPECT_TRUE(lookups.isEmpty());
    EXPECT_TRUE(messages->prompts().isEmpty()) << messages->prompts().join(u'/').toStdString();
}

TEST_F(ItemMasterTest, DuplicatesAreRefusedOnLeavingAndAtSave)
{
    item(QStringLiteral("SOAP"), QStringLiteral("Bath Soap"));
    frmItemMaster &w = open();
    w.addClick();
    const struct {
        int box;
        const char *typed;
        const char *message;
    } cases[] = {{0, "soap", "Duplicate Item Code Not Allowed..Enter Again......."},
                 {1, "BATH SOAP", "Duplicate Item Desc Not Allowed..Enter Again......."}};
    for (const auto &c : cases) {
        messages->clear();
        w.txt(c.box)->setText(QString::fromLatin1(c.typed));
        // The comparison ignores letter case, so "soap" collides with SOAP. A refusal returns
        // false, gives two messages, the general one and then the one naming the field, and
        // empties the box.
        EXPECT_FALSE(w.duplicateBoxLeft(c.box));
        EXPECT_EQ(messages->prompts().value(1), QString::fromLatin1(c.message));
        EXPECT_TRUE(messages->prompts().value(0).startsWith(QStringLiteral("Code Already Given To Another Records")));
        EXPECT_EQ(w.txt(c.box)->text(), QString());
    }
    // Another workstation saves the same code after the box was left.
    w.txt(0)->setText(QStringLiteral("OIL"));
    // At this moment no row holds OIL, so the box is accepted. The row inserted two lines on makes
    // that answer stale, and the save must find it out by testing again.
    EXPECT_TRUE(w.duplicateBoxLeft(0));
    w.txt(1)->setText(QStringLiteral("Hair Oil"));
    item(QStringLiteral("OIL"), QStringLiteral("Other Oil"));
    messages->clear();
    w.saveClick();
    // At save the field's own message comes alone, without the general one that precedes it on
    // leaving a box.
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Duplicate Item Code Not Allowed..Enter Again.......")});
    // The window stays in Adding, so the operator can change the code without keying the rest
    // again. The count of 2 is SOAP and the other station's OIL; the refused item left no row.
    EXPECT_EQ(w.state(), frmItemMaster::State::Adding);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from ItemMaster")).toLongLong(), 2);
}

TEST_F(ItemMasterTest, EditKeepsTheStockAndTakesTheRowLock)
{
    const long id = item(QStringLiteral("SOAP"), QStringLiteral("Bath Soap"));
    frmItemMaster &w = open();
    // Another workstation holds the item.
    OtherWorkstation other;
    other.hold(QStringLiteral("ItemMaster"), id);
    // The row is held elsewhere, so Edit gives one message and leaves the window in Browse.
    w.editClick();
    EXPECT_EQ(w.state(), frmItemMaster::State::Browse);
    EXPECT_EQ(messages->shown().size(), 1u);
    // The hold is undone from the other station's own connection before that station stops. The
    // second Edit can then take the row and set InEdit to 1 itself.
    other.connection().execute(QStringLiteral("update ItemMaster set InEdit = 0 where Autotrno = ") + QString::number(id));
    other.stop();
    w.editClick();
    EXPECT_EQ(w.state(), frmItemMaster::State::Editing);
    EXPECT_EQ(row(id, "InEdit"), QStringLiteral("1"));
    // The item code is locked during an edit, though it is open during an add.
    EXPECT_FALSE(w.txt(0)->isEnabled());
    // Its own name is no duplicate.
    EXPECT_TRUE(w.duplicateBoxLeft(1));
    w.txt(1)->setText(QStringLiteral("Bath Soap Large"));
    w.saveClick();
    // The opening was not touched, so the closing stays at 7 and 70 although the opening is 5.
    // InEdit at 0 shows the lock given back by the save.
    EXPECT_EQ(row(id, "ItemCode, ItemDesc, UnitAuto, ClQty, ClValue, InEdit"),
              QStringLiteral("SOAP|Bath Soap Large|1|7.000|70.00|0"));
    EXPECT_EQ(w.txt(2)->text(), QStringLiteral("KG"));
    EXPECT_EQ(w.lblUnitName->text(), QStringLiteral("Kilogram"));
}

// The opening stock keyed in the window moves the closing stock by its change,
// in the save that writes it: an item added holds its opening as its closing; an
// item edited keeps what its documents moved, those another workstation posted
// while it was open among them.
TEST_F(ItemMasterTest, TheClosingStockFollowsTheOpeningStock)
{
    frmItemMaster &w = open();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Selecting the old text first makes the typed text replace it; otherwise "10" would be added
    // to the quantity already in the box.
    auto type = [&](int box, const char *text) {
        w.txt(box)->setFocus();
        w.txt(box)->selectAll();
        WidgetDriver::typeText(w.txt(box), QString::fromLatin1(text));
    };
    // The order of these columns is the order of the figures in the expected strings: opening
    // quantity and value, then closing quantity and value.
    const QString stock = QStringLiteral("OpQty, OpValue, ClQty, ClValue");

    QTest::mouseClick(w.CmdAdd, Qt::LeftButton);
    type(0, "RICE");
    type(1, "Basmati Rice");
    type(3, "12.5");
    type(4, "750");
    QTest::mouseClick(w.CmdSave, Qt::LeftButton);
    ASSERT_EQ(w.state(), frmItemMaster::State::Browse);
    const long id = w.shownId();
    EXPECT_EQ(row(id, stock), QStringLiteral("12.500|750.00|12.500|750.00"));

    // A sale took 2.5 out; the opening is corrected while a purchase of 1 comes in.
    const QString moved = QStringLiteral("update ItemMaster set ClQty = ClQty + (%1), ClValue = ClValue + (%2) where Autotrno = ")
                          + QString::number(id);
    // The closing goes from 12.5 to 10 and its value from 750 to 600, while the opening stays.
    MainConn.execute(moved.arg(QStringLiteral("-2.5"), QStringLiteral("-150")));
    QTest::mouseClick(w.CmdEdit, Qt::LeftButton);
    ASSERT_EQ(w.state(), frmItemMaster::State::Editing);
    // Posted after Edit has loaded the item, so the window's own picture of the closing is now out
    // of date: the row holds 11 and 660, the window opened on 10 and 600.
    MainConn.execute(moved.arg(QStringLiteral("1"), QStringLiteral("60")));
    type(3, "10");
    type(4, "600");
    QTest::mouseClick(w.CmdSave, Qt::LeftButton);
    ASSERT_EQ(w.state(), frmItemMaster::State::Browse);
    // The opening fell by 2.5 and 150, so the closing is 11 - 2.5 = 8.5 and 660 - 150 = 510.
    // Working from the closing as it stood at Edit would give 7.5 and 450 and lose the purchase.
    EXPECT_EQ(row(id, stock), QStringLiteral("10.000|600.00|8.500|510.00"));

    // An edit that leaves the opening as it was leaves the closing too.
    QTest::mouseClick(w.CmdEdit, Qt::LeftButton);
    type(1, "Basmati Rice Long Grain");
    QTest::mouseClick(w.CmdSave, Qt::LeftButton);
    EXPECT_EQ(row(id, stock), QStringLiteral("10.000|600.00|8.500|510.00"));
    EXPECT_TRUE(messages->prompts().isEmpty()) << messages->prompts().join(u'/').toStdString();
}

TEST_F(ItemMasterTest, DeleteRefusedWhileALineUsesTheItem)
{
    const long first = item(QStringLiteral("A"), QStringLiteral("Item A"));
    const long middle = item(QStringLiteral("B"), QStringLiteral("Item B"));
    const long last = item(QStringLiteral("C"), QStringLiteral("Item C"));
    // One case puts the item in two tables at once, INV_SUB and PUR_SUB, and the answer is then
    // PURCHASE.
    const struct {
        const char *tables;  // the line tables holding the item
        const char *word;
    } cases[] = {{"DB_SUB", "DEBIT"}, {"INV_SUB,PUR_SUB", "PURCHASE"}, {"CR_SUB", "CREDIT"}, {"PURSUB", "PURCHASE"}};
    for (const auto &c : cases) {
        for (const QString &table : QString::fromLatin1(c.tables).split(u','))
            MainConn.execute(QStringLiteral("insert into ") + table + QStringLiteral(" (ItemAuto) values (")
                             + QString::number(first) + u')');
        // A refusal comes back as the word for the entry that uses the item, which inUseMessage
        // then puts into its sentence.
        const auto word = ItemRules::deleteItem(MainConn, first);
        ASSERT_TRUE(word.has_value()) << c.tables;
        EXPECT_EQ(*word, QString::fromLatin1(c.word)) << c.tables;
        // Emptied again so that the next case is refused for its own tables and not for a line
        // left over from this one.
        for (const QString &table : QString::fromLatin1(c.tables).split(u','))
            MainConn.execute(QStringLiteral("delete from ") + table);
    }
    EXPECT_EQ(ItemRules::inUseMessage(QStringLiteral("DEBIT")),
              QStringLiteral("Records Are Exits In DEBIT Entry .... So You Cant Delete This Records..."));

    // The window: refused with the message; a free item deleted, the highest shown, the count refreshed.
    MainConn.execute(QStringLiteral("insert into DB_SUB (ItemAuto) values (") + QString::number(first) + u')');
    frmItemMaster &w = open();
    w.firstClick();
    ASSERT_EQ(w.shownId(), first);
    // The delete asks for confirmation first, so the answer must be queued before the click. That
    // question is prompt 0 and the refusal prompt 1.
    messages->queueAnswer(Msg::Yes);
    w.deleteClick();
    EXPECT_EQ(messages->prompts().value(1),
              QStringLiteral("Records Are Exits In DEBIT Entry .... So You Cant Delete This Records..."));
    EXPECT_EQ(row(first, "ItemCode"), QStringLiteral("A"));
    // The refused delete left the window on the first item, so one step forward reaches the middle
    // one.
    w.nextClick();
    ASSERT_EQ(w.shownId(), middle);
    messages->queueAnswer(Msg::Yes);
    w.deleteClick();
    EXPECT_EQ(row(middle, "ItemCode"), QStringLiteral("<none>"));
    EXPECT_EQ(w.shownId(), last);
    EXPECT_EQ(w.txt(0)->text(), QStringLiteral("C"));
    EXPECT_EQ(w.LblREcNo->text(), QStringLiteral("Total Record: 2"));
}

TEST_F(ItemMasterTest, PrintShowsTheItemList)
{
    frmItemMaster &w = open();
    QString shownKey;
    // The hook is static and this lambda refers to a local variable. It has to be put back before
    // the test ends, or a later print would write to a variable that is gone.
    frmItemMaster::showReport = [&](const ReportOpener &, QWidget *) { shownKey = ReportName; };
    w.printClick();
    frmItemMaster::showReport = [](const ReportOpener &opener, QWidget *parent) { RepForm::showReport(opener, parent); };
    EXPECT_EQ(shownKey, QStringLiteral("ItemMaster"));
}

// By keys: Enter through the empty optional code boxes passes without a word and
// without a list; a code that names nothing opens the list, and cancelled there the
// focus stays in the box with the code as typed.
TEST_F(ItemMasterTest, EnterPassesAnEmptyCodeBoxAndKeepsAWrongCode)
{
    frmItemMaster &w = open();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.addClick();
    w.txt(2)->setFocus();
    ASSERT_TRUE(WidgetDriver::waitUntil([&] { return w.txt(2)->hasFocus(); }));
    lookups.clear();
    // In an empty optional box Return just moves the focus on; the unit is not required.
    QTest::keyClick(w.txt(2), Qt::Key_Return);
    EXPECT_TRUE(WidgetDriver::waitUntil([&] { return !w.txt(2)->hasFocus(); }));
    EXPECT_TRUE(lookups.isEmpty());
    EXPECT_TRUE(messages->prompts().isEmpty()) << messages->prompts().join(u'/').toStdString();

    for (int box : {2, 5}) {
        SCOPED_TRACE(box);
        w.txt(box)->setFocus();
        ASSERT_TRUE(WidgetDriver::waitUntil([&] { return w.txt(box)->hasFocus(); }));
        w.txt(box)->selectAll();
        QTest::keyClicks(w.txt(box), QStringLiteral("ZZ"));
        lookups.clear();
        pick.clear();
        QTest::keyClick(w.txt(box), Qt::Key_Return);
        // Gives a delayed focus change time to happen. Without the wait, the check that the focus
        // stayed could pass before the focus had moved.
        QTest::qWait(20);
        EXPECT_EQ(lookups.size(), 1);
        EXPECT_TRUE(w.txt(box)->hasFocus());
        EXPECT_EQ(w.txt(box)->text(), QStringLiteral("ZZ"));
    }
    EXPECT_TRUE(messages->prompts().isEmpty()) << messages->prompts().join(u'/').toStdString();
}
