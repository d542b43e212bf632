#include "tests/trading/TradingHeaderFixture.h"

#include "platform/controls/MaskedDateBox.h"
#include "trading/UrdKinds.h"
#include "trading/VatPurchaseKinds.h"

#include <functional>
#include <optional>

namespace {

// The header keys of the VAT period's purchase bill and notes and of the URD
// voucher over the header fixture's ledgers (S 3 the account, P 10 of Gujarat and
// Q 11 of Goa), with Q the cash ledger; the purchase entry types give S and P.
class PurchaseSideHeaderTest : public TradingHeaderTest {
protected:
    void SetUp() override
    {
        TradingHeaderTest::SetUp();
        savedCash = CashAuto;
        CashAuto = 11;
        savedPick = TradingWindow::seriesPick();
        TradingWindow::seriesPick() = [](Connection &, QWidget *) { SelBillSr = QStringLiteral("AB"); };
        MainConn.execute(QStringLiteral("INSERT INTO billsrno (id, Srno, LastNo) VALUES (1, 'AB', 41)"));
        MainConn.execute(QStringLiteral("INSERT INTO EntryType (Srno, Name, AcAuto, PartyAuto) VALUES "
                                        "('1', 'Purchase', 3, 10), ('3', 'Debit', 3, 10), ('4', 'Credit', 3, 10)"));
    }
    void TearDown() override
    {
        CashAuto = savedCash;
        TradingWindow::seriesPick() = savedPick;
        TradingHeaderTest::TearDown();
    }
    // A header row of table (a purchase bill, a note, a URD voucher) of a party.
    void stored(const char *table, long id, const char *billNo, long party, int entryMode,
                const char *partyBillNo = "")
    {
        MainConn.execute(QStringLiteral("INSERT INTO %1 (Autotrno, BillNo, BillDate, AcAuto, PartyAuto, EntryMode, InEdit%2) "
                                        "VALUES (%3, '%4', '2024-06-01', 3, %5, %6, 0%7)")
                             .arg(QString::fromLatin1(table),
                                  *partyBillNo ? QStringLiteral(", PartyBillNo") : QString())
                             .arg(id)
                             .arg(QString::fromLatin1(billNo))
                             .arg(party)
                             .arg(entryMode)
                             .arg(*partyBillNo ? QStringLiteral(", '%1'").arg(QString::fromLatin1(partyBillNo)) : QString()));
    }
    // A new document of the kind, its boxes open for typing.
    TradingWindow &added(const TradingKind &kind)
    {
        TradingWindow &w = open(kind);
        showActive();
        w.addClick();
        EXPECT_TRUE(w.AddMode);
        w.MSK(0)->setText(QStringLiteral("01/06/2024"));
        // The account and the party known, so that leaving their boxes opens no help.
        if (w.txt(1)->text().isEmpty()) {
            w.txt(1)->setText(QStringLiteral("S"));
            w.label(QStringLiteral("lblAcAuto"))->setText(QStringLiteral("3"));
        }
        if (w.txt(2)->text().isEmpty()) {
            w.txt(2)->setText(QStringLiteral("Q"));
            w.label(QStringLiteral("lblPartyAuto"))->setText(QStringLiteral("11"));
        }
        messages->clear();
        return w;
    }
    void focusOn(QWidget *box)
    {
        box->setFocus();
        ASSERT_TRUE(WidgetDriver::waitUntil([&] { return box->hasFocus(); }));
    }
    // The box takes the text and Enter (or Tab, leaving it); a question asked
    // meanwhile is answered `answer` (none: its default button).
    void keyed(TextBox *box, const QString &text, Qt::Key key = Qt::Key_Return, std::optional<int> answer = {})
    {
        focusOn(box);
        box->setText(text);
        messages->clear();
        if (answer)
            messages->queueAnswer(*answer);
        if (key != Qt::Key_Alt) {
            keyIn(box, key);
            return;
        }
        // Alt alone, as the window's key handler takes it.
        int alt = KeyCode::Alt;
        window->header()->txt_KeyDown(box->index(), alt);
        QCoreApplication::processEvents();
    }

    int savedCash = 0;
    std::function<void(Connection &, QWidget *)> savedPick;
};

const QString PartyHelp = QStringLiteral("<------ Party Help ------->");

}  // namespace

// The purchase bill's voucher number is refused when another purchase bill holds
// it, a GST one too; the supplier's bill number takes 20 characters on Enter and
// on leaving, not 21, and not blanks.
TEST_F(PurchaseSideHeaderTest, ThePurchaseNumbers)
{
    stored("Pur_Mast", 5, "PUR0005", 10, 1, "SB-1");
    TradingWindow &w = added(VatPurchaseKinds::purchase());
    const QString held = QStringLiteral("Duplicate Voucher No Not Allowed..Enter Again.......");
    for (const char *number : {"PUR0005", "PUR0099"}) {
        SCOPED_TRACE(number);
        const bool taken = QByteArray(number) == "PUR0005";
        keyed(w.txt(0), QString::fromLatin1(number), Qt::Key_Tab);
        EXPECT_EQ(messages->prompts().contains(held), taken);
        EXPECT_EQ(w.txt(0)->hasFocus(), taken);
    }

    const QString tooLong = QStringLiteral("Invalid Bill No (Length must be less than 20)");
    struct Case {
        const char *number;
        QStringList onEnter;
        QStringList onLeaving;
    } cases[] = {
        {"12345678901234567890", {}, {}},
        {" 1234567890123456789 ", {}, {}},
        {"123456789012345678901", {tooLong}, {tooLong}},
        {"  ", {QStringLiteral("Please Fill PO No")}, {QStringLiteral("Please fill PO No")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        keyed(w.txt(3), QString::fromLatin1(c.number));
        EXPECT_EQ(messages->prompts(), c.onEnter.isEmpty() ? c.onLeaving : c.onEnter);
        for (const ShownMessage &shown : messages->shown())
            EXPECT_EQ(shown.icon(), int(Msg::Information));
        keyed(w.txt(3), QString::fromLatin1(c.number), Qt::Key_Tab);
        EXPECT_EQ(messages->prompts(), c.onLeaving);
        EXPECT_EQ(w.txt(3)->hasFocus(), !c.onLeaving.isEmpty());
    }
    // Alt is Enter.
    keyed(w.txt(3), QStringLiteral("123456789012345678901"), Qt::Key_Alt);
    EXPECT_EQ(messages->prompts(), QStringList{tooLong});
}

// The supplier's bill of the same supplier on a GST purchase bill is told when
// the party is left (the focus then on the voucher number, the bill number
// kept); another supplier may have it.
TEST_F(PurchaseSideHeaderTest, TheSupplierBillOfTheParty)
{
    stored("Pur_Mast", 5, "PUR0005", 10, 1, "SB-1");
    TradingWindow &w = added(VatPurchaseKinds::purchase());
    w.txt(3)->setText(QStringLiteral("SB-1"));
    for (const char *party : {"Q", "P"}) {
        SCOPED_TRACE(party);
        keyed(w.txt(2), QString::fromLatin1(party), Qt::Key_Tab);
        if (QByteArray(party) == "Q") {
            EXPECT_TRUE(messages->prompts().isEmpty());
            continue;
        }
        EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Bill No SB-1 Already Exists...")});
        EXPECT_EQ(messages->shown().back().icon(), int(Msg::Critical));
        EXPECT_TRUE(hasFocus(w.txt(0)));
        EXPECT_EQ(w.txt(3)->text(), QStringLiteral("SB-1"));
        EXPECT_EQ(label("lblPartyAuto"), QStringLiteral("10"));
    }
}

// The consignee's F10 lists the parties only for the cash party; Enter on an
// empty box clears it to "0" for the cash party and leaves both labels empty for
// another. The party box: Enter on it empty sets "0" before the help, a cancel
// keeps it; No to the new ledger opens the help, and an unknown code cannot be left.
TEST_F(PurchaseSideHeaderTest, ThePartyAndTheConsignee)
{
    TradingWindow &w = added(VatPurchaseKinds::purchase());
    struct Case {
        const char *party;
        bool listed;
        const char *id;
    } cases[] = {{"10", false, ""}, {"11", true, "0"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.party);
        seen.clear();
        w.label(QStringLiteral("lblPartyAuto"))->setText(QString::fromLatin1(c.party));
        w.label(QStringLiteral("lblConsigneeName"))->setText(QStringLiteral("was"));
        focusOn(w.txt(8));
        keyIn(w.txt(8), Qt::Key_F10);
        ASSERT_EQ(seen.size(), c.listed ? 1u : 0u);
        if (c.listed) {
            EXPECT_EQ(seen[0].title, PartyHelp);
        }
        keyed(w.txt(8), QString());
        EXPECT_EQ(label("lblConsigneeAuto"), QString::fromLatin1(c.id));
        EXPECT_EQ(label("lblConsigneeName"), QString());
        EXPECT_FALSE(w.txt(8)->hasFocus());
    }

    seen.clear();
    w.label(QStringLiteral("lblPartyAuto"))->setText(QStringLiteral("10"));
    keyed(w.txt(2), QString());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, PartyHelp);
    EXPECT_EQ(label("lblPartyAuto"), QStringLiteral("0"));

    seen.clear();
    keyed(w.txt(2), QStringLiteral("ZZ"), Qt::Key_Return, Msg::No);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Do You Want to Create New Ledger...")});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(w.txt(2)->text(), QStringLiteral("ZZ"));
    keyed(w.txt(2), QStringLiteral("ZZ"), Qt::Key_Tab, Msg::No);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Do You Want to Create New Ledger...")});
    EXPECT_TRUE(w.txt(2)->hasFocus());
    EXPECT_EQ(label("lblPartyAuto"), QString());
}

// The other-tax slots of a bill of gross 1000.00 being edited: 12.5% writes
// 125.00, 0% keeps a typed amount; once the bill is only shown a slot typed into
// changes no total.
TEST_F(PurchaseSideHeaderTest, TheOtherTaxSlots)
{
    stored("Pur_Mast", 1, "PUR0001", 10, 0, "SB-9");
    MainConn.execute(QStringLiteral("INSERT INTO Pur_Sub (MainAuto, Qty, Rate, Amount, NetAmount) VALUES (1, 1, 1000, "
                                    "1000, 1000)"));
    TradingWindow &w = open(VatPurchaseKinds::purchase());
    showActive();
    w.editClick();
    ASSERT_TRUE(w.EditMode);
    ASSERT_EQ(label("LblGrossTotal"), QStringLiteral("1000.00"));
    keyed(w.txt(13), QStringLiteral("12.5"), Qt::Key_Tab);
    EXPECT_EQ(w.txt(14)->text(), QStringLiteral("125.00"));
    EXPECT_EQ(Decimal::fromText(label("LblNetAmount")), Decimal::fromText(QStringLiteral("1125")));
    typeInto(w.txt(17), QStringLiteral("30"));
    keyed(w.txt(16), QStringLiteral("0"), Qt::Key_Tab);
    EXPECT_EQ(w.txt(17)->text(), QStringLiteral("30"));
    EXPECT_EQ(Decimal::fromText(label("LblNetAmount")), Decimal::fromText(QStringLiteral("1155")));

    w.cancelClick();
    ASSERT_FALSE(w.EditMode);
    const QString net = label("LblNetAmount");
    w.txt(17)->setText(QStringLiteral("999"));
    w.txt(13)->setText(QStringLiteral("50"));
    EXPECT_EQ(label("LblNetAmount"), net);
}

// A note number the party holds on another note of the table (of either period)
// is refused when the party is left and the number emptied; a credit note's
// number and another party's are no matter. Leaving the number tests nothing.
TEST_F(PurchaseSideHeaderTest, TheNoteNumberOfTheParty)
{
    stored("Db_Mast", 4, "0000000042", 10, 0);
    stored("Db_Mast", 5, "DB0043", 10, 1);
    stored("Db_Mast", 7, "0000000045", 11, 0);
    stored("Cr_Mast", 6, "0000000044", 10, 0);
    TradingWindow &w = added(VatPurchaseKinds::debit());
    struct Case {
        const char *number;
        bool refused;
    } cases[] = {{"0000000042", true}, {"DB0043", true}, {"0000000044", false}, {"0000000045", false}, {"00'42", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        keyed(w.txt(0), QString::fromLatin1(c.number), Qt::Key_Tab);
        EXPECT_TRUE(messages->prompts().isEmpty());
        keyed(w.txt(2), QStringLiteral("P"), Qt::Key_Tab);
        EXPECT_EQ(messages->prompts(), c.refused ? QStringList{QStringLiteral("Bill No ") + QString::fromLatin1(c.number)
                                                               + QStringLiteral(" Already Exists...")}
                                                 : QStringList{});
        EXPECT_EQ(w.txt(0)->text(), c.refused ? QString() : QString::fromLatin1(c.number));
        if (c.refused) {
            EXPECT_TRUE(hasFocus(w.txt(0)));
        }
    }
    // The notes' other-tax list has no second id column.
    seen.clear();
    focusOn(w.txt(12));
    keyIn(w.txt(12), Qt::Key_F10);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].query, QStringLiteral("SELECT Autotrno, TaxName as 'Tax Name' From INVTAX"));
}

// The URD voucher number on Enter and on Alt: ten characters pass, eleven and
// blanks do not. Enter on the party puts its state into the place of supply over
// what was typed there; Tab keeps what was typed. The party's voucher number held
// on another of its vouchers is emptied when the party is left; another dealer's
// is no matter.
TEST_F(PurchaseSideHeaderTest, TheUrdVoucherAndParty)
{
    stored("PurMast", 4, "AB0042", 10, 2);
    TradingWindow &w = added(UrdKinds::purchase());
    struct Case {
        const char *number;
        Qt::Key key;
        const char *message;
    } cases[] = {
        {"1234567890", Qt::Key_Return, ""},
        {"12345678901", Qt::Key_Return, "Invalid Bill No (Length must be less than 10)"},
        {"12345678901", Qt::Key_Alt, "Invalid Bill No (Length must be less than 10)"},
        {" ", Qt::Key_Alt, "Please fill Invoice No"},
        {"1234567890", Qt::Key_Alt, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.number) + (c.key == Qt::Key_Alt ? " Alt" : " Enter"));
        keyed(w.txt(0), QString::fromLatin1(c.number), c.key);
        EXPECT_EQ(messages->prompts(), *c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList{});
        EXPECT_EQ(w.txt(0)->hasFocus(), *c.message != 0);
    }

    w.txt(10)->setText(QStringLiteral("Typed"));
    keyed(w.txt(2), QStringLiteral("Q"), Qt::Key_Tab);
    EXPECT_EQ(w.txt(10)->text(), QStringLiteral("Typed"));
    EXPECT_EQ(label("lblPartyName"), QStringLiteral("Other Party"));
    keyed(w.txt(2), QStringLiteral("P"));
    EXPECT_EQ(w.txt(10)->text(), QStringLiteral("Gujarat"));

    w.txt(0)->setText(QStringLiteral("AB0042"));
    keyed(w.txt(2), QStringLiteral("Q"), Qt::Key_Tab);
    EXPECT_TRUE(messages->prompts().isEmpty());
    keyed(w.txt(2), QStringLiteral("P"), Qt::Key_Tab);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Bill No AB0042 Already Exists...")});
    EXPECT_EQ(w.txt(0)->text(), QString());
    EXPECT_TRUE(hasFocus(w.txt(0)));
}

// The URD GST rate: F10 lists the GST rates; a pick puts the name and percent in
// and splits the tax by the GST type. Enter finds a GST rate by its name and
// moves on; a VAT form's name, or one nobody has, empties the rate and opens the
// list; Enter on an empty box opens the list and keeps the rate.
TEST_F(PurchaseSideHeaderTest, TheUrdGstRate)
{
    MainConn.execute(QStringLiteral(
        "INSERT INTO FormMast (AutoTrNo, Code, Name, TPer1, TPer2, TPer3, ExciseFlg) VALUES "
        "(21, 'G5', 'GST 5%', 2.5, 2.5, 5, 0), (22, 'V5', 'Vat 5', 5, 0, 5, 1)"));
    TradingWindow &w = added(UrdKinds::purchase());
    seen.clear();
    picks = {{QStringLiteral("21"), QStringLiteral("GST 5%"), QStringLiteral("5")}};
    focusOn(w.txt(5));
    keyIn(w.txt(5), Qt::Key_F10);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].query,
              QStringLiteral("Select Autotrno,Code,Name,TPEr3 as `Total GST` From FormMast Where ExciseFlg=0"));
    EXPECT_EQ(seen[0].title, QStringLiteral("    F O R M   M A S T E R   H E L P     "));
    EXPECT_EQ(seen[0].mode, 1);
    EXPECT_EQ(label("lblTaxAuto"), QStringLiteral("21"));
    EXPECT_EQ(w.txt(5)->text(), QStringLiteral("GST 5%"));
    EXPECT_EQ(w.txt(6)->text(), QStringLiteral("5.00"));
    EXPECT_EQ(label("lblTaxPer1"), QStringLiteral("2.50"));
    EXPECT_TRUE(w.txt(5)->hasFocus());

    struct Case {
        const char *typed;
        const char *id;  // after Enter
        bool listed;
    } cases[] = {{"Vat 5", "", true}, {" GST 5% ", "21", false}, {"Nope", "", true}, {"GST'5", "", true}, {"", "21", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        seen.clear();
        w.label(QStringLiteral("lblTaxAuto"))->setText(QStringLiteral("21"));
        keyed(w.txt(5), QString::fromLatin1(c.typed));
        EXPECT_EQ(label("lblTaxAuto"), QString::fromLatin1(c.id));
        EXPECT_EQ(seen.size(), c.listed ? 1u : 0u);
        EXPECT_EQ(w.txt(5)->hasFocus(), c.listed);
        EXPECT_TRUE(messages->prompts().isEmpty());
    }
}

// The new-ledger frame by window: the type proposed, the code locked or not, the
// first box, the tax number's column, where the focus goes after OK; the name's
// quote kept or never typed; the letter stored as typed; the group's id into
// CT_CODE.
TEST_F(PurchaseSideHeaderTest, TheNewLedgerFrameByWindow)
{
    struct Case {
        const TradingKind *kind;
        int box;
        const char *letter;
        bool codeLocked;
        int firstBox;
        int focusAfter;
        const char *column;
        const char *storedName;
    } cases[] = {
        {&VatPurchaseKinds::purchase(), 1, "O", true, 1, 2, "Vat_NO", "Jo's \"Co\""},
        {&VatPurchaseKinds::purchase(), 2, "P", true, 1, 8, "Vat_NO", "Jo's \"Co\""},
        {&VatPurchaseKinds::debit(), 1, "", false, 0, 2, "Vat_NO", "Jo's \"Co\""},
        {&VatPurchaseKinds::credit(), 2, "", false, 0, 7, "Vat_NO", "Jo's \"Co\""},
        {&UrdKinds::purchase(), 1, "O", true, 1, 1, "GSTNo", "Jos Co"},
        {&UrdKinds::purchase(), 2, "R", true, 1, 2, "GSTNo", "Jos Co"},
    };
    int made = 0;
    for (const Case &c : cases) {
        const QString code = QStringLiteral("NEW%1").arg(++made);
        SCOPED_TRACE(QString(c.kind->windowName + u' ' + code).toStdString());
        TradingWindow &w = added(*c.kind);
        keyed(w.txt(c.box), code, Qt::Key_Return, Msg::Yes);
        ASSERT_FALSE(frame().isHidden());
        EXPECT_FALSE(w.Frame4->isEnabled());
        EXPECT_EQ(frame().Text1(0)->text(), code);
        EXPECT_EQ(frame().Text1(0)->isLocked(), c.codeLocked);
        EXPECT_EQ(frame().Text1(2)->text(), QString::fromLatin1(c.letter));
        EXPECT_TRUE(hasFocus(frame().Text1(c.firstBox)));

        const long before = ledgers();
        typeInto(frame().Text1(1), QStringLiteral("Jo's \"Co\""));
        frame().Text1(2)->setText(QString());
        typeInto(frame().Text1(2), QStringLiteral("r"));
        typeInto(frame().Text1(5), QStringLiteral("TIN1"));
        frame().LblGrpAuto->setText(QStringLiteral("4"));
        frame().Cmd_OK->click();
        ASSERT_TRUE(frame().isHidden());
        ASSERT_EQ(ledgers(), before + 1);
        const ResultData row = MainConn.fetch(
            QStringLiteral("select AutoTrNo, AC_NAME, FLGTYPE, CT_CODE, %1 from Master where AC_CODE = '%2'")
                .arg(QString::fromLatin1(c.column), code));
        ASSERT_EQ(row.rows.size(), 1u);
        EXPECT_EQ(row.rows.front()[1].toString(), QString::fromLatin1(c.storedName));
        EXPECT_EQ(row.rows.front()[2].toString(), QStringLiteral("r"));
        EXPECT_EQ(row.rows.front()[3].toInt(), 4);
        EXPECT_EQ(row.rows.front()[4].toString(), QStringLiteral("TIN1"));
        EXPECT_EQ(label(c.box == 1 ? "lblAcAuto" : "lblPartyAuto"), row.rows.front()[0].toString());
        EXPECT_TRUE(w.Frame4->isEnabled());
        EXPECT_TRUE(hasFocus(w.txt(c.focusAfter)));
        window.reset();
    }
}

// The group of the frame: a group picked empties the city and Tin number in the
// notes, not in the purchase bill; Enter on an empty group box whose list is
// cancelled says so and leaves the group "0", which OK refuses, writing nothing.
// The URD window's boxes drop quotes typed and take its own focus colour.
TEST_F(PurchaseSideHeaderTest, TheFramesGroup)
{
    for (const TradingKind *kind : {&VatPurchaseKinds::credit(), &VatPurchaseKinds::purchase()}) {
        SCOPED_TRACE(kind->windowName.toStdString());
        TradingWindow &w = added(*kind);
        keyed(w.txt(2), QStringLiteral("NEWG"), Qt::Key_Return, Msg::Yes);
        ASSERT_FALSE(frame().isHidden());
        frame().Text1(1)->setText(QStringLiteral("Grouped"));
        frame().Text1(4)->setText(QStringLiteral("Pune"));
        frame().Text1(5)->setText(QStringLiteral("TIN2"));
        picks = {{QStringLiteral("G4"), QStringLiteral("4"), QStringLiteral("Group Four")}};
        focusOn(frame().Text1(3));
        keyIn(frame().Text1(3), Qt::Key_F10);
        EXPECT_EQ(frame().LblGrpAuto->text(), QStringLiteral("4"));
        const bool note = kind == &VatPurchaseKinds::credit();
        EXPECT_EQ(frame().Text1(4)->text(), note ? QString() : QStringLiteral("Pune"));
        EXPECT_EQ(frame().Text1(5)->text(), note ? QString() : QStringLiteral("TIN2"));

        const long before = ledgers();
        frame().Text1(3)->setText(QString());
        messages->clear();
        keyIn(frame().Text1(3), Qt::Key_Return);
        EXPECT_EQ(messages->prompts(),
                  QStringList{QStringLiteral("There is no Records in Group Master First add in Master")});
        EXPECT_EQ(frame().LblGrpAuto->text(), QStringLiteral("0"));
        messages->clear();
        frame().Cmd_OK->click();
        EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Please Select Group...")});
        EXPECT_FALSE(frame().isHidden());
        EXPECT_EQ(ledgers(), before);
        frame().Cmd_Cancel->click();
        window.reset();
    }

    TradingWindow &w = added(UrdKinds::purchase());
    typeInto(w.txt(30), QStringLiteral("A'B\"C"));
    EXPECT_EQ(w.txt(30)->text(), QStringLiteral("ABC"));
    const QColor urd(255, 192, 192);
    focusOn(w.txt(1));
    EXPECT_EQ(w.txt(1)->backColor(), urd);
    keyed(w.txt(2), QStringLiteral("NEWU"), Qt::Key_Return, Msg::Yes);
    ASSERT_TRUE(hasFocus(frame().Text1(1)));
    EXPECT_EQ(frame().Text1(1)->backColor(), urd);
    EXPECT_EQ(w.txt(2)->backColor(), QColor(Qt::white));
    frame().Cmd_Cancel->click();
}
