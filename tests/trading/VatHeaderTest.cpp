#include "tests/trading/TradingHeaderFixture.h"

#include "platform/controls/MaskedDateBox.h"
#include "trading/VatSalesKinds.h"

namespace {

// The VAT period's sale windows over the header fixture's ledgers (S 3 the sales
// account, P 10 and Q 11 parties), with Q the cash ledger.
class VatHeaderTest : public TradingHeaderTest {
protected:
    void SetUp() override
    {
        TradingHeaderTest::SetUp();
        savedCash = CashAuto;
        CashAuto = 11;
    }
    void TearDown() override
    {
        CashAuto = savedCash;
        TradingHeaderTest::TearDown();
    }
    // A stored VAT invoice of party P with one line of net 1000, taken for edit.
    TradingWindow &editingVat(const TradingKind &kind = VatSalesKinds::invoice())
    {
        MainConn.execute(QStringLiteral("INSERT INTO Inv_Mast (Autotrno, BillNo, BillDate, BillType, AcAuto, PartyAuto, "
                                        "EntryMode, NetAmount, InEdit) VALUES (1, 'A0001', '2024-06-01', 2, 3, 10, 0, "
                                        "1000, 0)"));
        MainConn.execute(QStringLiteral("INSERT INTO Inv_Sub (MainAuto, Qty, Rate, Amount, NetAmount) "
                                        "VALUES (1, 1, 1000, 1000, 1000)"));
        TradingWindow &w = open(kind);
        w.editClick();
        EXPECT_TRUE(w.EditMode);
        return w;
    }
    // A new invoice of series A (the one series), its boxes open for typing.
    TradingWindow &added(const TradingKind &kind = VatSalesKinds::invoice())
    {
        MainConn.execute(QStringLiteral("INSERT IGNORE INTO billsrno (id, Srno, LastNo) VALUES (1, 'A', 41)"));
        TradingWindow &w = open(kind);
        showActive();
        w.addClick();
        EXPECT_TRUE(w.AddMode);
        w.MSK(0)->setText(QStringLiteral("01/06/2024"));
        return w;
    }
    int savedCash = 0;
};

const TradingKind &plain()
{
    return VatSalesKinds::invoice();
}
const TradingKind &withTax()
{
    return VatSalesKinds::invoiceWithTax();
}

}  // namespace

// The bill number, on Enter and on leaving: blanks, ten characters and eleven,
// a number another invoice holds (a GST one counts), one two invoices hold, and
// a pasted quote, which is a character of the number and breaks nothing.
TEST_F(VatHeaderTest, TheBillNumber)
{
    invoice(5, "G0001");  // a GST invoice
    invoice(6, "B0002");
    invoice(7, "B0002");
    invoice(9, "Q\\'01");
    TradingWindow &w = added(plain());
    const QString held = QStringLiteral("Duplicate Bill No Not Allowed..Enter Again.......");
    const QString tooLong = QStringLiteral("Invalid Bill No (Length must be less than 10)");
    struct Case {
        const char *number;
        QStringList onEnter;
        QStringList onLeaving;
    } cases[] = {
        {"A123456789", {}, {}},
        {" A12345678 ", {}, {}},
        {"A1234567890", {tooLong}, {tooLong}},
        {"   ", {QStringLiteral("Please fill Invoice No")}, {QStringLiteral("Please fill PO No")}},
        {"G0001", {}, {QStringLiteral("Code Already Given To Another Records \r\nG0001 - 5"), held}},
        {"B0002", {}, {held}},
        {"A'01", {}, {}},
        {"Q'01", {}, {QStringLiteral("Code Already Given To Another Records \r\nQ'01 - 9"), held}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        TextBox *number = w.txt(0);
        number->setText(QString::fromLatin1(c.number));
        number->setFocus();
        ASSERT_TRUE(WidgetDriver::waitUntil([&] { return number->hasFocus(); }));
        messages->clear();
        keyIn(number, Qt::Key_Return);
        // A number Enter lets pass moves on, and the box is left with its checks.
        EXPECT_EQ(messages->prompts(), c.onEnter.isEmpty() ? c.onLeaving : c.onEnter);
        if (!c.onEnter.isEmpty())
            EXPECT_EQ(messages->shown().front().icon(), int(Msg::Information));
        // Leaving for the next box: refused, the focus stays.
        number->setFocus();
        ASSERT_TRUE(WidgetDriver::waitUntil([&] { return number->hasFocus(); }));
        messages->clear();
        keyIn(number, Qt::Key_Tab);
        EXPECT_EQ(messages->prompts(), c.onLeaving);
        // The window's own refusals are plain messages.
        if (!c.onLeaving.isEmpty())
            EXPECT_EQ(messages->shown().back().style, 0);
        EXPECT_EQ(number->hasFocus(), !c.onLeaving.isEmpty());
    }
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from Inv_Mast")).toInt(), 4);
}

// The party box: the same number on another invoice of the party is refused
// when the party is left; the number box emptied and focused, the party kept.
TEST_F(VatHeaderTest, TheSamePartyAndNumber)
{
    MainConn.execute(QStringLiteral("INSERT INTO Inv_Mast (Autotrno, BillNo, BillDate, PartyAuto, EntryMode, InEdit) "
                                    "VALUES (4, 'A0042', '2024-06-01', 10, 1, 0)"));
    TradingWindow &w = open(plain());
    showActive();
    w.txt(0)->setText(QStringLiteral("A0042"));
    w.txt(2)->setText(QStringLiteral("P"));
    EXPECT_TRUE(leave(2));
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Bill No A0042 Already Exists...")});
    EXPECT_EQ(messages->shown().back().icon(), int(Msg::Critical));
    EXPECT_EQ(w.txt(0)->text(), QString());
    EXPECT_EQ(label("lblPartyAuto"), QStringLiteral("10"));
    EXPECT_EQ(w.txt(2)->text(), QStringLiteral("P"));
}

// The code boxes: Enter in an empty party box sets its id to 0 before the party
// help (a cancel keeps 0); blanks are a code no ledger has, and the new-ledger
// question follows (No: the help); a pasted quote breaks nothing.
TEST_F(VatHeaderTest, TheCodeBoxes)
{
    TradingWindow &w = added(plain());
    w.label(QStringLiteral("lblPartyAuto"))->setText(QStringLiteral("10"));
    w.txt(2)->setFocus();
    ASSERT_TRUE(WidgetDriver::waitUntil([&] { return w.txt(2)->hasFocus(); }));
    keyIn(w.txt(2), Qt::Key_Return);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, QStringLiteral("<------ Party Help ------->"));
    EXPECT_EQ(label("lblPartyAuto"), QStringLiteral("0"));

    for (const char *typed : {"   ", "P'X"}) {
        SCOPED_TRACE(typed);
        seen.clear();
        messages->clear();
        w.txt(2)->setText(QString::fromLatin1(typed));
        w.label(QStringLiteral("lblPartyName"))->setText(QStringLiteral("was"));
        messages->queueAnswer(Msg::No);
        keyIn(w.txt(2), Qt::Key_Return);
        EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Do You Want to Create New Ledger...")});
        EXPECT_EQ(label("lblPartyName"), QString());
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].title, QStringLiteral("<------ Party Help ------->"));
    }

    // Enter in an empty account box keeps its id.
    w.txt(2)->setText(QStringLiteral("P"));
    seen.clear();
    w.label(QStringLiteral("lblAcAuto"))->setText(QStringLiteral("3"));
    w.txt(1)->setFocus();
    ASSERT_TRUE(WidgetDriver::waitUntil([&] { return w.txt(1)->hasFocus(); }));
    keyIn(w.txt(1), Qt::Key_Return);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(label("lblAcAuto"), QStringLiteral("3"));
}

// The account lookup of the tax-inclusive window shows the closing balance; the
// other window's does not; both show it in the party help.
TEST_F(VatHeaderTest, TheAccountLookupsBalance)
{
    for (const TradingKind *kind : {&plain(), &withTax()}) {
        SCOPED_TRACE(kind->windowName.toStdString());
        seen.clear();
        TradingWindow &w = open(*kind);
        press(1, KeyCode::F10);
        press(2, KeyCode::F10);
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].query.contains(QStringLiteral("Cl_Bal as `Closing Bal`,c.CT_NAME")), kind == &withTax());
        EXPECT_TRUE(seen[1].query.contains(QStringLiteral("Cl_Bal as `Closing Balance`")));
        EXPECT_TRUE(seen[0].query.endsWith(MasterDbName + QStringLiteral(".category  c on master.CT_CODE = c.AutoTrNo")));
        EXPECT_EQ(w.txt(1)->text(), QString());
    }
}

// The consignee: F10 only when the party is the cash ledger; an unknown code is
// wiped for the cash party and kept, with no ledger, for any other.
TEST_F(VatHeaderTest, TheConsignee)
{
    TradingWindow &w = added(plain());
    struct Case {
        const char *party;
        const char *typed;
        bool listed;         // F10 opened the party help
        const char *box, *id, *name;  // after Enter
    } cases[] = {
        {"10", "ZZZ", false, "ZZZ", "", ""},
        {"11", "ZZZ", true, "", "0", ""},
        {"10", " P ", false, "P", "10", "Party"},
        {"11", "P ", true, "P", "10", "Party"},
        // The cash party's consignee is found by the code as typed, blanks and all.
        {"11", " P", true, "", "0", ""},
        {"11", "Z'Z", true, "", "0", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.party) + " " + c.typed);
        seen.clear();
        w.label(QStringLiteral("lblPartyAuto"))->setText(QString::fromLatin1(c.party));
        TextBox *consignee = w.txt(8);
        consignee->setFocus();
        ASSERT_TRUE(WidgetDriver::waitUntil([&] { return consignee->hasFocus(); }));
        keyIn(consignee, Qt::Key_F10);
        EXPECT_EQ(seen.size(), c.listed ? 1u : 0u);
        if (c.listed)
            EXPECT_EQ(seen[0].title, QStringLiteral("<------ Party Help ------->"));
        consignee->setText(QString::fromLatin1(c.typed));
        keyIn(consignee, Qt::Key_Return);
        EXPECT_EQ(consignee->text(), QString::fromLatin1(c.box));
        EXPECT_EQ(label("lblConsigneeAuto"), QString::fromLatin1(c.id));
        EXPECT_EQ(label("lblConsigneeName"), QString::fromLatin1(c.name));
        // Enter moved on, and leaving checks nothing.
        EXPECT_FALSE(consignee->hasFocus());
        EXPECT_TRUE(messages->prompts().isEmpty());
    }
}

// The other-tax slots on an invoice of gross 1000.00: a percentage writes its
// amount and the net follows at once; 0% keeps a typed amount; a negative
// percentage lowers both; the tax-name box takes no typing.
TEST_F(VatHeaderTest, TheOtherTaxSlots)
{
    TradingWindow &w = editingVat();
    showActive();
    const auto net = [&] { return Decimal::fromText(label("LblNetAmount")); };
    const Decimal gross = net();
    ASSERT_EQ(gross, Decimal::fromText(QStringLiteral("1000")));
    typeInto(w.txt(13), QStringLiteral("5"));
    keyIn(w.txt(13), Qt::Key_Tab);
    EXPECT_EQ(w.txt(14)->text(), QStringLiteral("50.00"));
    EXPECT_EQ(net(), Decimal::fromText(QStringLiteral("1050")));

    typeInto(w.txt(17), QStringLiteral("12"));
    typeInto(w.txt(16), QStringLiteral("0"));
    keyIn(w.txt(16), Qt::Key_Tab);
    EXPECT_EQ(w.txt(17)->text().toDouble(), 12);
    EXPECT_EQ(net(), Decimal::fromText(QStringLiteral("1062")));

    typeInto(w.txt(19), QStringLiteral("-2"));
    keyIn(w.txt(19), Qt::Key_Tab);
    EXPECT_EQ(w.txt(20)->text(), QStringLiteral("-20.00"));
    EXPECT_EQ(Decimal::fromText(label("LblOtherTax")), Decimal::fromText(QStringLiteral("42")));
    EXPECT_EQ(net(), Decimal::fromText(QStringLiteral("1042")));

    typeInto(w.txt(12), QStringLiteral("abc"));
    EXPECT_EQ(w.txt(12)->text(), QString());
    w.cancelClick();
}

// The bill date: the last day of the year passes, the first of the next is out
// of it, an empty date is refused.
TEST_F(VatHeaderTest, TheBillDate)
{
    TradingWindow &w = open(plain());
    struct Case {
        const char *date;
        bool accepted;
        const char *message;
    } cases[] = {{"31/03/2025", true, ""},
                 {"01/04/2025", false, "Please Enter Date In Between\r\n01/04/2024 and 31/03/2025. . ."},
                 {"__/__/____", false, "Insert The Date !!! \r\n Blank Date Not Allow ! ! !"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date);
        messages->clear();
        w.MSK(0)->setText(QString::fromLatin1(c.date));
        EXPECT_EQ(w.header()->checkDate(w.MSK(0)), c.accepted);
        EXPECT_EQ(messages->prompts(), *c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList{});
    }
}

// The new-ledger frame in the VAT form: from the party box the letter R, the
// window disabled, the focus on the name (the tax-inclusive window: on the locked
// code); from the account box O; the Tin number, no mobile; OK writes the row
// and moves on; boxes no longer than their columns.
TEST_F(VatHeaderTest, TheNewLedgerFrame)
{
    for (const TradingKind *kind : {&plain(), &withTax()}) {
        SCOPED_TRACE(kind->windowName.toStdString());
        TradingWindow &w = added(*kind);
        const long before = ledgers();
        typeInto(w.txt(2), QStringLiteral("NEWP"));
        messages->queueAnswer(Msg::Yes);
        keyIn(w.txt(2), Qt::Key_Return);
        ASSERT_FALSE(frame().isHidden());
        EXPECT_EQ(frame().Text1(0)->text(), QStringLiteral("NEWP"));
        EXPECT_TRUE(frame().Text1(0)->isReadOnly());
        EXPECT_EQ(frame().Text1(2)->text(), QStringLiteral("R"));
        EXPECT_FALSE(w.Frame4->isEnabled());
        EXPECT_FALSE(w.TDB1->isEnabled());
        EXPECT_TRUE(hasFocus(frame().Text1(kind == &withTax() ? 0 : 1)));
        EXPECT_EQ(frame().Text1(10), nullptr);
        for (Label *caption : frame().findChildren<Label *>(QStringLiteral("lblText1")))
            if (caption->index() == 5)
                EXPECT_EQ(caption->text(), QStringLiteral("Tin NO"));
        const int limits[][2] = {{0, 20}, {1, 100}, {4, 50}, {5, 30}};
        for (const auto &l : limits)
            EXPECT_EQ(frame().Text1(l[0])->maxLength(), l[1]) << l[0];

        frame().okClick();
        EXPECT_EQ(messages->prompts().back(), QStringLiteral("Please Enter Name..."));
        EXPECT_EQ(messages->shown().back().title, QStringLiteral("Velmor Technology"));
        EXPECT_EQ(ledgers(), before);
        typeInto(frame().Text1(1), QStringLiteral("New's Party"));
        typeInto(frame().Text1(5), QStringLiteral("TIN9"));
        frame().LblGrpAuto->setText(QStringLiteral("4"));
        frame().Cmd_OK->click();
        EXPECT_TRUE(frame().isHidden());
        ASSERT_EQ(ledgers(), before + 1);
        const ResultData row = MainConn.fetch(QStringLiteral(
            "select AutoTrNo, AC_NAME, FLGTYPE, Firm_Status, VAT_NO from Master where AC_CODE = 'NEWP'"));
        ASSERT_EQ(row.rows.size(), 1u);
        EXPECT_EQ(row.rows.front()[1].toString(), QStringLiteral("News Party"));
        EXPECT_EQ(row.rows.front()[2].toString(), QStringLiteral("R"));
        EXPECT_EQ(row.rows.front()[3].toString(), QStringLiteral("Company"));
        EXPECT_EQ(row.rows.front()[4].toString(), QStringLiteral("TIN9"));
        EXPECT_EQ(label("lblPartyAuto"), row.rows.front()[0].toString());
        EXPECT_EQ(label("lblPartyName"), QStringLiteral("News Party"));
        EXPECT_TRUE(w.Frame4->isEnabled());
        EXPECT_TRUE(hasFocus(w.txt(8)));

        // From the account box: the letter O; Cancel opens the ledger help.
        seen.clear();
        typeInto(w.txt(1), QStringLiteral("NEWA"));
        messages->queueAnswer(Msg::Yes);
        keyIn(w.txt(1), Qt::Key_Return);
        ASSERT_FALSE(frame().isHidden());
        EXPECT_EQ(frame().Text1(2)->text(), QStringLiteral("O"));
        frame().Cmd_Cancel->click();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].title, QStringLiteral("    L E D G E R   M A S T E R   H E L P     "));
        EXPECT_EQ(ledgers(), before + 1);
        MainConn.execute(QStringLiteral("DELETE FROM Master WHERE AC_CODE = 'NEWP'"));
        window.reset();
    }
}
