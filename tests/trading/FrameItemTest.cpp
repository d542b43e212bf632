#include "common/ItemRules.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/KeyCodes.h"
#include "platform/db/SqlText.h"
#include "platform/controls/Frame.h"
#include "platform/controls/Label.h"
#include "platform/controls/TextBox.h"
#include "tests/support/WidgetDriver.h"
#include "tests/trading/TradingEntryFixture.h"
#include "trading/FrameItem.h"
#include "trading/FrameSaleDtl.h"
#include "trading/PurchaseKinds.h"
#include "trading/TradingGridEvents.h"
#include "trading/TradingHeader.h"
#include "trading/VatPurchaseKinds.h"
#include "trading/VatSalesKinds.h"

#include <deque>
#include <gtest/gtest.h>

namespace {

struct Answer {
    QString result, second, third;
};

// The entry fixture's masters with the VAT period's form 8 V4; every lookup's
// query kept, and answered from `answers` (none: cancelled).
class FrameItemTest : public TradingEntryTest {
protected:
    void SetUp() override
    {
        TradingEntryTest::SetUp();
        MainConn.execute(QStringLiteral(
            "INSERT INTO FormMast (AutoTrNo, Code, Name, Tot_Per, TFlag1, TPer1, ExciseFlg) VALUES "
            "(8, 'V4', 'Vat 4', 4, 1, 4, 1)"));
        setLookupOpener([this](const LookupRequest &, QWidget *) {
            queries << HelpQuery;
            const Answer a = answers.empty() ? Answer{} : answers.front();
            if (!answers.empty())
                answers.pop_front();
            HelpResult = a.result;
            HelpSecondValue = a.second;
            HelpThirdValue = a.third;
        });
    }
    FrameItem &frame() { return *window->GridEvents->frameItem; }
    long items(const QString &code)
    {
        return MainConn.scalar(QStringLiteral("select count(*) from ItemMaster where ItemCode = ") + SqlText::quote(code))
            .toLongLong();
    }
    // Types a code no item has into the line's item code and presses Enter; the
    // question answered Yes.
    void askForNewItem(int row, const QString &code)
    {
        messages->queueAnswer(Msg::Yes);
        at(row, 2);
        type(code);
        key(Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    void typeInto(TextBox *box, const QString &text)
    {
        for (QChar c : text)
            QTest::keyClick(box, c.toLatin1());
    }

    QStringList queries;
    std::deque<Answer> answers;
};

}  // namespace

// An item code no item has: the question, and Yes opens the frame with the code
// locked and focused, nothing else disabled. Enter walks the boxes; an empty unit
// box lists the units, a cancelled list says so and Enter's move goes on; OK
// with only the code writes UNITAUTO 0, TAXAUTO 0, STKREQ 1 and puts the id into
// the line, which shows the code; a quote typed does not appear.
TEST_F(FrameItemTest, AnItemMadeFromItsCodeAlone)
{
    for (const TradingKind *kind : {&VatSalesKinds::invoice(), &VatSalesKinds::invoiceWithTax()}) {
        SCOPED_TRACE(kind->windowName.toStdString());
        TradingWindow &w = added(*kind);
        messages->clear();
        queries.clear();
        const QString code = kind == &VatSalesKinds::invoice() ? QStringLiteral("NEW1") : QStringLiteral("NEW2");
        askForNewItem(0, code);
        EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Do You Want Add New Item In Item Master... ? ")});
        EXPECT_EQ(messages->shown().back().icon(), int(Msg::Question));
        ASSERT_FALSE(frame().isHidden());
        EXPECT_EQ(frame().Text1(6)->text(), code);
        EXPECT_TRUE(frame().Text1(6)->isReadOnly());
        EXPECT_EQ(frame().lblUnitAuto->text(), QStringLiteral("0"));
        EXPECT_EQ(frame().lblTaxAuto->text(), QStringLiteral("0"));
        ASSERT_TRUE(WidgetDriver::waitUntil([&] { return frame().Text1(6)->hasFocus(); }));
        EXPECT_TRUE(w.Frame4->isEnabled());

        key(Qt::Key_Return);
        ASSERT_TRUE(WidgetDriver::waitUntil([&] { return frame().Text1(7)->hasFocus(); }));
        typeInto(frame().Text1(7), QStringLiteral("Bolt's"));
        EXPECT_EQ(frame().Text1(7)->text(), QStringLiteral("Bolts"));
        key(Qt::Key_Return);
        ASSERT_TRUE(WidgetDriver::waitUntil([&] { return frame().Text1(8)->hasFocus(); }));
        messages->clear();
        key(Qt::Key_Return);  // empty: the unit list, cancelled
        ASSERT_TRUE(WidgetDriver::waitUntil([&] { return frame().Text1(9)->hasFocus(); }));
        EXPECT_EQ(messages->prompts(),
                  QStringList{QStringLiteral("There is no Records in Group Master First add in Master")});
        EXPECT_EQ(queries.back(), QStringLiteral("select Code,Name,AUTOTRNO from UnitMast order by Code"));

        frame().Command1->click();
        EXPECT_TRUE(frame().isHidden());
        const ResultData row = MainConn.fetch(
            QStringLiteral("select Autotrno, ItemDesc, UnitAuto, TaxAuto, STKREQ from ItemMaster where ItemCode = ")
            + SqlText::quote(code));
        ASSERT_EQ(row.rows.size(), 1u);
        const auto &r = row.rows.front();
        EXPECT_EQ(r[1].toString(), QStringLiteral("Bolts"));
        EXPECT_EQ(r[2].toInt(), 0);
        EXPECT_EQ(r[3].toInt(), 0);
        EXPECT_EQ(r[4].toInt(), 1);
        EXPECT_EQ(w.LineArray.value(0, 2).toLongLong(), r[0].toLongLong());
        EXPECT_EQ(w.TDB1->cellText(0, 2), code);
        EXPECT_EQ(w.TDB1->cellText(0, 3), QStringLiteral("Bolts"));
        ASSERT_TRUE(WidgetDriver::waitUntil([&] { return w.TDB1->hasFocus(); }));
        // The item stays after the invoice's Cancel.
        w.CmdCancel->click();
        EXPECT_EQ(items(code), 1);
    }
}

// The unit and tax boxes: a list picked fills the code, id and name; Enter on a
// typed code finds it; a code naming no row is refused at OK with the frame
// open; the tax list of the VAT windows is the forms', written into TaxAuto.
TEST_F(FrameItemTest, TheUnitAndTaxCodes)
{
    TradingWindow &w = added(VatSalesKinds::invoice());
    askForNewItem(0, QStringLiteral("NEW3"));
    ASSERT_FALSE(frame().isHidden());
    answers = {{QStringLiteral("NOS"), QStringLiteral("3"), QStringLiteral(" Numbers ")}};
    int f10 = KeyCode::F10;
    frame().Text1_KeyDown(8, f10);
    EXPECT_EQ(frame().Text1(8)->text(), QStringLiteral("NOS"));
    EXPECT_EQ(frame().lblUnitAuto->text(), QStringLiteral("3"));
    EXPECT_EQ(frame().lblUnitName->text(), QStringLiteral("Numbers"));
    frame().Text1(9)->setFocus();
    ASSERT_TRUE(WidgetDriver::waitUntil([&] { return frame().Text1(9)->hasFocus(); }));
    typeInto(frame().Text1(9), QStringLiteral("ZZ"));
    key(Qt::Key_Return);
    EXPECT_EQ(frame().lblTaxAuto->text(), QString());
    messages->clear();
    frame().Command1->click();
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Please Select Tax Code...")});
    EXPECT_FALSE(frame().isHidden());
    EXPECT_EQ(items(QStringLiteral("NEW3")), 0);

    answers = {{QStringLiteral("V4"), QStringLiteral("8"), QStringLiteral("Vat 4")}};
    f10 = KeyCode::F10;
    frame().Text1_KeyDown(9, f10);
    EXPECT_EQ(queries.back(), QStringLiteral("select Code,Name,tot_Per,AUTOTRNO from FormMast order by Code"));
    // A unit typed over the picked one and not confirmed: what the box shows counts.
    frame().Text1(8)->setText(QStringLiteral("BOX"));
    messages->clear();
    frame().Command1->click();
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Please Select Unit...")});
    EXPECT_EQ(items(QStringLiteral("NEW3")), 0);
    frame().Text1(8)->setText(QStringLiteral(" NOS "));
    messages->clear();
    frame().Command1->click();
    EXPECT_TRUE(messages->prompts().isEmpty());
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select concat(UnitAuto, '/', TaxAuto) from ItemMaster where ItemCode = 'NEW3'"))
                  .toString(),
              QStringLiteral("3/8"));
    w.CmdCancel->click();
}

// Cancel and Esc: the frame hides, nothing is written, the line keeps the code
// typed without an item; Esc in its boxes leaves an open ledger frame open. The
// code made elsewhere meanwhile is refused at OK with the frame open.
TEST_F(FrameItemTest, CancelEscAndACodeMadeMeanwhile)
{
    TradingWindow &w = added(VatSalesKinds::invoice());
    askForNewItem(0, QStringLiteral("NEW4"));
    ASSERT_FALSE(frame().isHidden());
    frame().Command2->click();
    EXPECT_TRUE(frame().isHidden());
    EXPECT_EQ(items(QStringLiteral("NEW4")), 0);
    EXPECT_EQ(w.TDB1->cellText(0, 2), QStringLiteral("NEW4"));
    EXPECT_EQ(w.LineArray.value(0, 2).toLongLong(), 0);

    // Esc in the item frame, with the new-ledger frame open over the header.
    messages->clear();
    askForNewItem(0, QStringLiteral("NEW4"));
    ASSERT_FALSE(frame().isHidden());
    w.txt(2)->setText(QStringLiteral("NEWP"));
    messages->queueAnswer(Msg::Yes);
    int enter = KeyCode::Return;
    w.header()->txt_KeyDown(2, enter);
    FrameSaleDtl &ledger = *w.header()->frameSaleDtl;
    ASSERT_FALSE(ledger.isHidden());
    frame().Text1(7)->setEnabled(true);
    frame().Text1(7)->setFocus();
    ASSERT_TRUE(WidgetDriver::waitUntil([&] { return frame().Text1(7)->hasFocus(); }));
    key(Qt::Key_Escape);
    EXPECT_TRUE(frame().isHidden());
    EXPECT_FALSE(ledger.isHidden());
    EXPECT_TRUE(w.isVisible());
    ledger.cancelClick();
    w.txt(2)->setText(QStringLiteral("P"));

    askForNewItem(0, QStringLiteral("NEW4"));
    ASSERT_FALSE(frame().isHidden());
    MainConn.execute(QStringLiteral("INSERT INTO ItemMaster (ItemCode, ItemDesc) VALUES ('NEW4', 'Theirs')"));
    messages->clear();
    frame().Command1->click();
    EXPECT_EQ(messages->prompts(), QStringList{ItemRules::DuplicateCodeMessage});
    EXPECT_FALSE(frame().isHidden());
    EXPECT_EQ(items(QStringLiteral("NEW4")), 1);
    frame().Command2->click();
    w.CmdCancel->click();
}

// No to the question empties the line's item and opens the item list again.
TEST_F(FrameItemTest, NoOpensTheListAgain)
{
    TradingWindow &w = added(VatSalesKinds::invoiceWithTax());
    messages->queueAnswer(Msg::No);
    at(0, 2);
    type(QStringLiteral("NOPE"));
    key(Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame().isHidden());
    EXPECT_EQ(queries.size(), 1u);
    EXPECT_EQ(w.LineArray.value(0, 2).toLongLong(), 0);
    EXPECT_EQ(items(QStringLiteral("NOPE")), 0);
    w.CmdCancel->click();
}

// The GST purchase windows offer the same frame: its tax list is the GST slabs',
// written into GSTAuto.
TEST_F(FrameItemTest, TheGstPurchaseWindowsFrame)
{
    MainConn.execute(QStringLiteral("INSERT INTO EntryType (Srno, Name, AcAuto, PartyAuto) VALUES ('1', 'Purchase', 3, 10)"));
    TradingWindow &w = open(PurchaseKinds::purchaseGst());
    w.addClick();
    ASSERT_TRUE(w.AddMode);
    w.MSK(0)->setText(QStringLiteral("01/06/2024"));
    askForNewItem(0, QStringLiteral("GNEW"));
    ASSERT_FALSE(frame().isHidden());
    answers = {{QStringLiteral("G12"), QStringLiteral("4"), QStringLiteral("")}};
    int f10 = KeyCode::F10;
    frame().Text1_KeyDown(9, f10);
    EXPECT_EQ(queries.back(),
              QStringLiteral("select Code,Name,TPer3,AUTOTRNO from FormMast Where ExciseFlg=0 order by Code"));
    frame().Command1->click();
    EXPECT_TRUE(frame().isHidden());
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select concat(ifnull(GSTAuto, '-'), '/', ifnull(TaxAuto, '-')) from "
                                             "ItemMaster where ItemCode = 'GNEW'"))
                  .toString(),
              QStringLiteral("4/0"));
    w.CmdCancel->click();
}

// The VAT purchase bill's frame: the code alone (a quote typed into the
// description kept) makes an item with unit and tax form 0 and STKREQ 1; the line
// shows it, and the bill's Save stores the line with the new item.
TEST_F(FrameItemTest, TheVatPurchaseBillsFrame)
{
    MainConn.execute(QStringLiteral("INSERT INTO EntryType (Srno, Name, AcAuto, PartyAuto) VALUES ('1', 'Purchase', 3, 10)"));
    TradingWindow &w = added(VatPurchaseKinds::purchase());
    ASSERT_TRUE(w.AddMode);
    w.txt(3)->setText(QStringLiteral("SB/8"));
    askForNewItem(0, QStringLiteral("VNEW"));
    ASSERT_FALSE(frame().isHidden());
    EXPECT_TRUE(frame().Text1(6)->isReadOnly());
    frame().Text1(7)->setFocus();
    ASSERT_TRUE(WidgetDriver::waitUntil([&] { return frame().Text1(7)->hasFocus(); }));
    typeInto(frame().Text1(7), QStringLiteral("Bolt's"));
    frame().Command1->click();
    ASSERT_TRUE(frame().isHidden());
    const ResultData row = MainConn.fetch(
        QStringLiteral("select Autotrno, ItemDesc, UnitAuto, TaxAuto, STKREQ from ItemMaster where ItemCode = 'VNEW'"));
    ASSERT_EQ(row.rows.size(), 1u);
    const auto &r = row.rows.front();
    EXPECT_EQ(r[1].toString(), QStringLiteral("Bolt's"));
    EXPECT_EQ(r[2].toInt(), 0);
    EXPECT_EQ(r[3].toInt(), 0);
    EXPECT_EQ(r[4].toInt(), 1);
    EXPECT_EQ(w.TDB1->cellText(0, 2), QStringLiteral("VNEW"));
    EXPECT_EQ(w.TDB1->cellText(0, 3), QStringLiteral("Bolt's"));
    enter(0, 5, QStringLiteral("2"));
    enter(0, 7, QStringLiteral("10"));
    w.CmdSave->click();
    ASSERT_FALSE(w.AddMode) << messages->prompts().join(u'\n').toStdString();
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select ItemAuto from Pur_Sub")).toLongLong(), r[0].toLongLong());
}
