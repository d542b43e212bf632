#include "tests/trading/TradingHeaderFixture.h"

// Enter or Alt in the bill number box: the number's tests; nothing else moves.
TEST_F(TradingHeaderTest, TheBillNumberOnEnterOrAlt)
{
    TradingWindow &w = open();
    struct Case {
        const char *number;
        int key;
        const char *message;
    } cases[] = {
        {"A123456789", KeyCode::Return, ""},
        {"A123456789", KeyCode::Alt, ""},
        {"A1234567890", KeyCode::Return, "Invalid Bill No (Length must be less than 10)"},
        {"A1234567890", KeyCode::Alt, "Invalid Bill No (Length must be less than 10)"},
        {"   ", KeyCode::Return, "Please fill Invoice No"},
        {"   ", KeyCode::Alt, "Please fill Invoice No"},
    };
    for (const Case &c : cases) {
        messages->clear();
        w.txt(0)->setText(QString::fromLatin1(c.number));
        EXPECT_EQ(press(0, c.key), 0) << c.number;
        const QStringList expected = *c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList{};
        EXPECT_EQ(messages->prompts(), expected) << c.number << " key " << c.key;
        if (*c.message) {
            EXPECT_EQ(messages->shown().back().icon(), int(Msg::Information));
        }
        // The box keeps its text as typed.
        EXPECT_EQ(w.txt(0)->text(), QString::fromLatin1(c.number));
    }
    // Another key in the number box does nothing.
    EXPECT_EQ(press(0, KeyCode::F10), KeyCode::F10);
    EXPECT_TRUE(seen.empty());
}

// The three lookups: query, title, columns, search column and connection exactly;
// a pick fills id, code and name only; a cancelled lookup changes nothing.
TEST_F(TradingHeaderTest, TheThreeLookups)
{
    TradingWindow &w = open(SalesKinds::invoiceGstRev());
    Label *balance = w.header()->PartyCLBal;
    ASSERT_NE(balance, nullptr);
    balance->setText(QStringLiteral("kept"));
    w.txt(5)->setText(QStringLiteral("Kerala"));
    picks = {{QStringLiteral("3"), QStringLiteral("S"), QStringLiteral("Sales")},
             {QStringLiteral("10"), QStringLiteral("P"), QStringLiteral("Party")},
             {QStringLiteral("7"), QString(), QStringLiteral("Freight")}};
    EXPECT_EQ(press(1, KeyCode::F10), 0);
    press(2, KeyCode::F10);
    press(21, KeyCode::F10);
    ASSERT_EQ(seen.size(), 3u);
    const QString tail = QStringLiteral(" From master inner join ") + MasterDbName
                         + QStringLiteral(".category  c on master.CT_CODE = c.AutoTrNo");
    EXPECT_EQ(seen[0].query, QStringLiteral("SELECT master.Autotrno,master.Ac_Code as 'Ac Code',master.Ac_Name 'Ac Name',"
                                            "F_City,c.CT_NAME as `Account Type`")
                                 + tail);
    EXPECT_EQ(seen[1].query, QStringLiteral("SELECT master.Autotrno,master.Ac_Code as 'Ac Code',master.Ac_Name 'Ac Name',"
                                            "F_City,c.CT_NAME as `Account Type`,Cl_Bal as `Closing Balance`")
                                 + tail);
    EXPECT_EQ(seen[2].query, QStringLiteral("SELECT Autotrno, TaxName as 'Tax Name' From INVTAX"));
    const char *titles[] = {"    L E D G E R   M A S T E R   H E L P     ", "<------ Party Help ------->",
                            "    Tax Master Help     "};
    const char *second[] = {"Ac Code", "Ac Code", ""};
    const char *third[] = {"Ac Name", "Ac Name", "Tax Name"};
    const int modes[] = {2, 2, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(seen[i].title, QString::fromLatin1(titles[i])) << i;
        EXPECT_EQ(seen[i].keyColumn, QStringLiteral("Autotrno")) << i;
        EXPECT_EQ(seen[i].secondColumn, QString::fromLatin1(second[i])) << i;
        EXPECT_EQ(seen[i].thirdColumn, QString::fromLatin1(third[i])) << i;
        EXPECT_EQ(seen[i].mode, modes[i]) << i;
        EXPECT_EQ(seen[i].connection, QStringLiteral("MainConn")) << i;
    }
    EXPECT_EQ(label("lblAcAuto"), QStringLiteral("3"));
    EXPECT_EQ(w.txt(1)->text(), QStringLiteral("S"));
    EXPECT_EQ(label("lblAcName"), QStringLiteral("Sales"));
    EXPECT_EQ(label("lblPartyAuto"), QStringLiteral("10"));
    EXPECT_EQ(w.txt(2)->text(), QStringLiteral("P"));
    EXPECT_EQ(label("lblPartyName"), QStringLiteral("Party"));
    EXPECT_EQ(balance->text(), QStringLiteral("kept"));
    EXPECT_EQ(w.txt(5)->text(), QStringLiteral("Kerala"));
    EXPECT_EQ(label("T4Auto"), QStringLiteral("7"));
    EXPECT_EQ(w.txt(21)->text(), QStringLiteral("Freight"));

    // Cancelled: nothing changes.
    press(2, KeyCode::F10);
    press(21, KeyCode::F10);
    EXPECT_EQ(label("lblPartyAuto"), QStringLiteral("10"));
    EXPECT_EQ(w.txt(2)->text(), QStringLiteral("P"));
    EXPECT_EQ(label("T4Auto"), QStringLiteral("7"));
    EXPECT_EQ(w.txt(21)->text(), QStringLiteral("Freight"));

    // F10 elsewhere does nothing; the tax name boxes cannot be typed into.
    const size_t before = seen.size();
    for (int index : {0, 3, 4, 5, 6, 7, 8, 9, 13, 14, 29})
        EXPECT_EQ(press(index, KeyCode::F10), KeyCode::F10) << index;
    EXPECT_EQ(seen.size(), before);
    for (int index : {12, 15, 18, 21, 24, 27})
        EXPECT_TRUE(w.txt(index)->isReadOnly()) << index;
    EXPECT_FALSE(w.txt(13)->isReadOnly());
}

// Enter on a party code: trimmed, the id, name, balance and place of supply
// (overwriting what was typed); an unknown code empties them before asking.
TEST_F(TradingHeaderTest, EnterOnAPartyCode)
{
    TradingWindow &w = open();
    w.txt(5)->setText(QStringLiteral("Typed"));
    w.txt(2)->setText(QStringLiteral("  P "));
    EXPECT_EQ(press(2, KeyCode::Return), 0);
    EXPECT_EQ(w.txt(2)->text(), QStringLiteral("P"));
    EXPECT_EQ(label("lblPartyAuto"), QStringLiteral("10"));
    EXPECT_EQ(label("lblPartyName"), QStringLiteral("Party"));
    EXPECT_EQ(w.header()->PartyCLBal->text(), QStringLiteral("1500.00"));
    EXPECT_EQ(w.txt(5)->text(), QStringLiteral("Gujarat"));
    EXPECT_TRUE(messages->prompts().isEmpty());
    EXPECT_TRUE(seen.empty());

    // Unknown: emptied, then the question; No opens the party lookup, cancelled.
    w.txt(2)->setText(QStringLiteral("NOPE"));
    messages->queueAnswer(Msg::No);
    press(2, KeyCode::Return);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Do You Want to Create New Ledger...")});
    EXPECT_EQ(messages->shown().back().style, Msg::YesNo + Msg::Information);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, QStringLiteral("<------ Party Help ------->"));
    EXPECT_EQ(label("lblPartyAuto"), QString());
    EXPECT_EQ(label("lblPartyName"), QString());
    EXPECT_EQ(w.header()->PartyCLBal->text(), QString());
    EXPECT_EQ(w.txt(5)->text(), QString());
    EXPECT_EQ(w.txt(2)->text(), QStringLiteral("NOPE"));
    EXPECT_TRUE(frame().isHidden());

    // An empty box: the id "0" and the lookup.
    w.txt(2)->clear();
    press(2, KeyCode::Return);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(label("lblPartyAuto"), QStringLiteral("0"));
}

// While its own invoice is edited, the party's balance leaves that invoice out;
// another party's balance is shown as stored.
TEST_F(TradingHeaderTest, ThePartyBalanceDuringAnEdit)
{
    TradingWindow &w = editing();
    MainConn.execute(QStringLiteral("update Master set CL_BAL = 2500.00 where AutoTrNo = 10"));
    w.txt(2)->setText(QStringLiteral("P"));
    press(2, KeyCode::Return);
    EXPECT_EQ(w.header()->PartyCLBal->text(), QStringLiteral("1500.00"));
    w.txt(2)->setText(QStringLiteral("Q"));
    press(2, KeyCode::Return);
    EXPECT_EQ(w.header()->PartyCLBal->text(), QStringLiteral("200.00"));
}

// A shown invoice shows its own party's balance, whatever the last Enter showed;
// a new invoice starts without one.
TEST_F(TradingHeaderTest, AShownInvoiceShowsItsPartysBalance)
{
    invoice(1, "A0001", 10);
    invoice(2, "A0002", 11);
    TradingWindow &w = open();
    w.firstClick();
    EXPECT_EQ(w.txt(2)->text(), QStringLiteral("P"));
    EXPECT_EQ(w.header()->PartyCLBal->text(), QStringLiteral("1500.00"));
    w.nextClick();
    EXPECT_EQ(w.txt(2)->text(), QStringLiteral("Q"));
    EXPECT_EQ(w.header()->PartyCLBal->text(), QStringLiteral("200.00"));
    // Add, the invoice series picked: the balance goes with the shown invoice.
    const auto savedPick = TradingWindow::seriesPick();
    TradingWindow::seriesPick() = [](Connection &, QWidget *) { SelBillSr = QStringLiteral("A"); };
    w.CmdAdd->click();
    TradingWindow::seriesPick() = savedPick;
    ASSERT_TRUE(w.AddMode) << messages->prompts().join(u'|').toStdString();
    EXPECT_EQ(w.header()->PartyCLBal->text(), QString());
}

// An unknown sales account: the window with rates before tax opens the lookup at
// once; the others ask, and Yes opens the frame with the code locked and "O".
TEST_F(TradingHeaderTest, AnUnknownAccountCode)
{
    struct Case {
        const TradingKind *kind;
        bool asks;
    } cases[] = {{&SalesKinds::invoiceGst(), false}, {&SalesKinds::invoiceGstRev(), true},
                 {&SalesKinds::invoiceGstRevCess(), true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind->windowName.toStdString());
        seen.clear();
        messages->clear();
        TradingWindow &w = open(*c.kind);
        w.txt(1)->setText(QStringLiteral(" NEWAC "));
        if (c.asks)
            messages->queueAnswer(Msg::Yes);
        press(1, KeyCode::Return);
        EXPECT_EQ(label("lblAcAuto"), QString());
        if (!c.asks) {
            EXPECT_TRUE(messages->prompts().isEmpty());
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_EQ(seen[0].title, QStringLiteral("    L E D G E R   M A S T E R   H E L P     "));
            EXPECT_TRUE(frame().isHidden());
            continue;
        }
        EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Do You Want to Create New Ledger...")});
        EXPECT_TRUE(seen.empty());
        EXPECT_FALSE(frame().isHidden());
        EXPECT_TRUE(frame().QuickPartyForAccount);
        EXPECT_EQ(frame().Text1(0)->text(), QStringLiteral("NEWAC"));
        EXPECT_TRUE(frame().Text1(0)->isReadOnly());
        EXPECT_EQ(frame().Text1(2)->text(), QStringLiteral("O"));
        EXPECT_FALSE(w.Frame4->isEnabled());
        EXPECT_FALSE(w.TDB1->isEnabled());
        EXPECT_FALSE(w.femTax->isEnabled());
        EXPECT_FALSE(w.CmdSave->isEnabled());
    }
}

// Typing into the boxes brings Other Tax and Net Amount up to date only while
// adding or editing.
TEST_F(TradingHeaderTest, TotalsFollowTypingOnlyInEntry)
{
    invoice(1, "A0001", 10, "1000");
    MainConn.execute(QStringLiteral("INSERT INTO Inv_Sub (MainAuto, Qty, Rate, Amount, TaxableAmt, NetAmount) "
                                    "VALUES (1, 1, 1000, 1000, 1000, 1000)"));
    TradingWindow &w = open();
    EXPECT_EQ(label("LblNetAmount"), QStringLiteral("1000.00"));
    w.txt(14)->setText(QStringLiteral("100"));
    EXPECT_EQ(label("LblOtherTax"), QStringLiteral("0.00"));
    w.txt(14)->clear();
    w.editClick();
    w.txt(14)->setText(QStringLiteral("100"));
    EXPECT_EQ(label("LblOtherTax"), QStringLiteral("100.00"));
    EXPECT_EQ(label("LblNetAmount"), QStringLiteral("1100.00"));
}

// Enter moves along the tab order: from the vehicle number into the item grid,
// from the last footer box to the first enabled button.
TEST_F(TradingHeaderTest, EnterFollowsTheTabOrder)
{
    TradingWindow &w = editing();
    showActive();
    w.txt(6)->setFocus();
    ASSERT_TRUE(hasFocus(w.txt(6)));
    QTest::keyClick(w.txt(6), Qt::Key_Return);
    EXPECT_TRUE(hasFocus(w.txt(7)));
    QTest::keyClick(w.txt(7), Qt::Key_Return);
    EXPECT_TRUE(hasFocus(w.TDB1));
    w.txt(29)->setFocus();
    ASSERT_TRUE(hasFocus(w.txt(29)));
    QTest::keyClick(w.txt(29), Qt::Key_Return);
    EXPECT_TRUE(hasFocus(w.CmdSave));
    // The typing filter: letters out of an amount, quotes out of a text.
    w.txt(14)->setFocus();
    ASSERT_TRUE(hasFocus(w.txt(14)));
    w.txt(14)->clear();
    WidgetDriver::typeText(w.txt(14), QStringLiteral("1a2.5-x"));
    EXPECT_EQ(w.txt(14)->text(), QStringLiteral("12.5-"));
    w.txt(6)->setFocus();
    ASSERT_TRUE(hasFocus(w.txt(6)));
    w.txt(6)->clear();
    WidgetDriver::typeText(w.txt(6), QStringLiteral("A'B\"C"));
    EXPECT_EQ(w.txt(6)->text(), QStringLiteral("ABC"));
    w.cancelClick();
}

// Leaving the bill number box: empty, too long (even when free), held by one or
// by two other invoices of any kind, the invoice's own number in its edit.
TEST_F(TradingHeaderTest, LeavingTheBillNumber)
{
    invoice(1, "A0001");
    invoice(2, "DUP");
    invoice(3, "TWICE");
    invoice(4, "TWICE");
    MainConn.execute(QStringLiteral("update Inv_Mast set EntryMode = 0 where Autotrno = 2"));
    TradingWindow &w = open();
    w.CurAutotrno = 0;
    const QString dup = QStringLiteral("Duplicate Bill No Not Allowed..Enter Again.......");
    struct Case {
        const char *number;
        bool accepted;
        QStringList prompts;
    } cases[] = {
        {"  ", false, {QStringLiteral("Please fill PO No")}},
        {"FREE", true, {}},
        {"A123456789", true, {}},
        {"A1234567890", false, {QStringLiteral("Invalid Bill No (Length must be less than 10)")}},
        {"DUP", false, {QStringLiteral("Code Already Given To Another Records \r\nDUP - 2"), dup}},
        {"TWICE", false, {dup}},
    };
    for (const Case &c : cases) {
        messages->clear();
        w.txt(0)->setText(QString::fromLatin1(c.number));
        EXPECT_EQ(leave(0), c.accepted) << c.number;
        EXPECT_EQ(messages->prompts(), c.prompts) << c.number;
    }
    messages->clear();
    w.txt(0)->setText(QStringLiteral("DUP"));
    leave(0);
    ASSERT_EQ(messages->shown().size(), 2u);
    EXPECT_EQ(messages->shown()[0].title, QStringLiteral("Dublicate Code"));
    EXPECT_EQ(messages->shown()[0].icon(), int(Msg::Critical));
    EXPECT_EQ(messages->shown()[1].style, 0);
    // The invoice's own number in its edit.
    messages->clear();
    w.CurAutotrno = 1;
    w.txt(0)->setText(QStringLiteral("A0001"));
    EXPECT_TRUE(leave(0));
    EXPECT_TRUE(messages->prompts().isEmpty());
    // A quote pasted into the number is one character of it.
    w.txt(0)->setText(QStringLiteral("A'1 or 1=1"));
    EXPECT_TRUE(leave(0));
}

// Leaving the party box with a known party: the party's other invoice with this
// number is told, the number emptied; another party's or its own is not.
TEST_F(TradingHeaderTest, LeavingThePartyBox)
{
    invoice(1, "B77", 10);
    invoice(2, "B88", 11);
    TradingWindow &w = open();
    w.CurAutotrno = 0;
    w.txt(0)->setText(QStringLiteral("B77"));
    w.txt(2)->setText(QStringLiteral(" P"));
    EXPECT_TRUE(leave(2));
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Bill No B77 Already Exists...")});
    EXPECT_EQ(messages->shown().back().icon(), int(Msg::Critical));
    EXPECT_EQ(w.txt(0)->text(), QString());
    EXPECT_EQ(w.txt(2)->text(), QStringLiteral("P"));
    EXPECT_EQ(label("lblPartyAuto"), QStringLiteral("10"));
    EXPECT_EQ(label("lblPartyName"), QStringLiteral("Party"));

    messages->clear();
    w.txt(0)->setText(QStringLiteral("B88"));
    EXPECT_TRUE(leave(2));
    w.CurAutotrno = 1;
    w.txt(0)->setText(QStringLiteral("B77"));
    EXPECT_TRUE(leave(2));
    EXPECT_TRUE(messages->prompts().isEmpty());
    EXPECT_EQ(w.txt(0)->text(), QStringLiteral("B77"));

    // An empty box opens its lookup and stays; an unknown code asks and stays.
    w.txt(2)->clear();
    EXPECT_FALSE(leave(2));
    EXPECT_EQ(seen.size(), 1u);
    w.txt(2)->setText(QStringLiteral("NOPE"));
    messages->queueAnswer(Msg::No);
    EXPECT_FALSE(leave(2));
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Do You Want to Create New Ledger...")});
    EXPECT_EQ(seen.size(), 2u);
    // While the frame is open the box is left unchecked.
    messages->queueAnswer(Msg::Yes);
    press(2, KeyCode::Return);
    ASSERT_FALSE(frame().isHidden());
    messages->clear();
    EXPECT_TRUE(leave(2));
    EXPECT_TRUE(messages->prompts().isEmpty());
}

// A percentage into its amount on leaving; any box left refreshes the footer.
TEST_F(TradingHeaderTest, LeavingThePercentageAndOtherBoxes)
{
    TradingWindow &w = editing();
    EXPECT_EQ(label("LblGrossTotal"), QStringLiteral("1000.00"));
    w.txt(13)->setText(QStringLiteral("5"));
    EXPECT_TRUE(leave(13));
    EXPECT_EQ(w.txt(14)->text(), QStringLiteral("50.00"));
    EXPECT_EQ(label("LblNetAmount"), QStringLiteral("1050.00"));
    w.txt(17)->setText(QStringLiteral("25"));
    w.txt(16)->setText(QStringLiteral("0"));
    EXPECT_TRUE(leave(16));
    EXPECT_EQ(w.txt(17)->text(), QStringLiteral("25"));
    // A line changed under the footer shows once any box is left.
    w.LineArray.setValue(0, SalesKinds::invoiceGst().column(LineRole::Net), DbValue(QStringLiteral("2000")));
    EXPECT_TRUE(leave(7));
    EXPECT_EQ(label("LblGrossTotal"), QStringLiteral("2000.00"));
    w.cancelClick();
}

// The quick frame's group box: by Enter on a code, by F10 over the master
// database's groups, an unknown code empties both labels, a cancelled lookup says so.
TEST_F(TradingHeaderTest, TheQuickFramesGroup)
{
    TradingWindow &w = open();
    w.txt(2)->setText(QStringLiteral("NEW1"));
    messages->queueAnswer(Msg::Yes);
    press(2, KeyCode::Return);
    ASSERT_FALSE(frame().isHidden());
    EXPECT_EQ(frame().Text1(2)->text(), QStringLiteral("R"));
    EXPECT_FALSE(frame().QuickPartyForAccount);
    int key = KeyCode::Return;
    frame().Text1(3)->setText(QStringLiteral(" SD "));
    frame().Text1_KeyDown(3, key);
    EXPECT_EQ(frame().Text1(3)->text(), QStringLiteral("SD"));
    EXPECT_EQ(frame().LblGrpAuto->text(), QStringLiteral("4"));
    EXPECT_EQ(frame().LblGrpDesc->text(), QStringLiteral("SUNDRY DEBTORS"));
    frame().Text1(3)->setText(QStringLiteral("NOGROUP"));
    key = KeyCode::Return;
    frame().Text1_KeyDown(3, key);
    EXPECT_EQ(frame().LblGrpAuto->text(), QString());
    EXPECT_EQ(frame().LblGrpDesc->text(), QString());

    picks = {{QStringLiteral("SALES"), QStringLiteral("14"), QStringLiteral(" SALES ACCOUNTS ")}};
    key = KeyCode::F10;
    frame().Text1_KeyDown(3, key);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].query, QStringLiteral("select ct_code as Code,ct_name as Name,AUTOTRNO from category order by ct_code"));
    EXPECT_EQ(seen[0].keyColumn, QStringLiteral("Code"));
    EXPECT_EQ(seen[0].secondColumn, QStringLiteral("AUTOTRNO"));
    EXPECT_EQ(seen[0].thirdColumn, QStringLiteral("Name"));
    EXPECT_EQ(seen[0].title, QString());
    EXPECT_EQ(seen[0].mode, 1);
    EXPECT_EQ(seen[0].connection, QStringLiteral("Conn"));
    EXPECT_EQ(frame().Text1(3)->text(), QStringLiteral("SALES"));
    EXPECT_EQ(frame().LblGrpAuto->text(), QStringLiteral("14"));
    EXPECT_EQ(frame().LblGrpDesc->text(), QStringLiteral("SALES ACCOUNTS"));

    // Enter on an empty box: id "0", the lookup, cancelled: the message.
    messages->clear();
    frame().Text1(3)->clear();
    key = KeyCode::Return;
    frame().Text1_KeyDown(3, key);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(frame().LblGrpAuto->text(), QStringLiteral("0"));
    EXPECT_EQ(messages->prompts(),
              QStringList{QStringLiteral("There is no Records in Group Master First add in Master")});
    EXPECT_EQ(messages->shown().back().style, 0);
}

// OK: the name required (blanks are a name), a group required, the row written
// with the city twice, 'Company', the group id and the company's state exactly;
// from the party box the party's labels and the consignee, from the account box
// the account's labels and the party box.
TEST_F(TradingHeaderTest, TheQuickFramesOk)
{
    TradingWindow &w = editing(SalesKinds::invoiceGstRev());
    showActive();
    const long before = ledgers();
    w.txt(2)->setText(QStringLiteral("NEW1"));
    messages->queueAnswer(Msg::Yes);
    press(2, KeyCode::Return);
    ASSERT_FALSE(frame().isHidden());
    EXPECT_TRUE(hasFocus(frame().Text1(1)));

    frame().okClick();
    EXPECT_EQ(messages->prompts().back(), QStringLiteral("Please Enter Name..."));
    EXPECT_EQ(messages->shown().back().title, QStringLiteral("Velmor Technology"));
    EXPECT_EQ(messages->shown().back().icon(), int(Msg::Information));
    EXPECT_FALSE(frame().isHidden());

    frame().Text1(1)->setText(QStringLiteral("  "));
    frame().Text1(4)->setText(QStringLiteral("Pune"));
    frame().Text1(5)->setText(QStringLiteral("27AAAAA0000A1Z5XYZ"));
    frame().Text1(10)->setText(QStringLiteral("9800000000"));
    // No group yet, then group 0 after a cancelled lookup: refused, nothing written.
    for (const char *group : {"", "0"}) {
        messages->clear();
        frame().LblGrpAuto->setText(QString::fromLatin1(group));
        frame().okClick();
        EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Please Select Group...")});
        EXPECT_FALSE(frame().isHidden());
        EXPECT_EQ(ledgers(), before);
    }
    frame().LblGrpAuto->setText(QStringLiteral("4"));
    messages->clear();
    frame().okClick();
    EXPECT_TRUE(messages->prompts().isEmpty());
    EXPECT_TRUE(frame().isHidden());
    ASSERT_EQ(ledgers(), before + 1);
    const ResultData row = MainConn.fetch(QStringLiteral(
        "select AutoTrNo, AC_CODE, AC_NAME, FLGTYPE, CT_CODE, Firm_Status, F_CITY, F_ADD1, GSTNo, F_STATE, MOBILE "
        "from Master where AC_CODE = 'NEW1'"));
    ASSERT_EQ(row.rows.size(), 1u);
    const auto &r = row.rows.front();
    const QStringList expected = {QStringLiteral("NEW1"), QStringLiteral("  "), QStringLiteral("R"),
                                  QStringLiteral("4"), QStringLiteral("Company"), QStringLiteral("Pune"),
                                  QStringLiteral("Pune"), QStringLiteral("27AAAAA0000A1Z5"),
                                  QStringLiteral("Maharashtra"), QStringLiteral("9800000000")};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(r[size_t(i + 1)].toString(), expected[i]) << i;
    EXPECT_EQ(label("lblPartyAuto"), r[0].toString());
    EXPECT_EQ(label("lblPartyName"), QStringLiteral("  "));
    EXPECT_TRUE(w.Frame4->isEnabled());
    EXPECT_TRUE(w.CmdSave->isEnabled());
    EXPECT_TRUE(hasFocus(w.txt(8)));

    // From the account box: an apostrophe in the name stored as typed, the focus on the party.
    w.txt(1)->setText(QStringLiteral("NEWAC"));
    messages->queueAnswer(Msg::Yes);
    press(1, KeyCode::Return);
    ASSERT_FALSE(frame().isHidden());
    EXPECT_EQ(frame().Text1(2)->text(), QStringLiteral("O"));
    frame().Text1(1)->setText(QStringLiteral("D'Souza Sales"));
    frame().LblGrpAuto->setText(QStringLiteral("14"));
    frame().okClick();
    EXPECT_TRUE(frame().isHidden());
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select AC_NAME from Master where AC_CODE = 'NEWAC'")).toString(),
              QStringLiteral("D'Souza Sales"));
    EXPECT_EQ(label("lblAcName"), QStringLiteral("D'Souza Sales"));
    EXPECT_EQ(label("lblAcAuto"),
              MainConn.scalar(QStringLiteral("select AutoTrNo from Master where AC_CODE = 'NEWAC'")).toString());
    EXPECT_TRUE(hasFocus(w.txt(2)));
    w.cancelClick();
    // The ledgers stay after the invoice's Cancel.
    EXPECT_EQ(ledgers(), before + 2);
}

// OK when the code was made meanwhile on another workstation, or when the
// server refuses the row: told, the frame open, nothing written, no id taken.
TEST_F(TradingHeaderTest, TheQuickFramesOkRefused)
{
    TradingWindow &w = open();
    w.txt(2)->setText(QStringLiteral("NEW1"));
    messages->queueAnswer(Msg::Yes);
    press(2, KeyCode::Return);
    ASSERT_FALSE(frame().isHidden());
    frame().Text1(1)->setText(QStringLiteral("FAIL"));
    frame().LblGrpAuto->setText(QStringLiteral("4"));
    MainConn.execute(QStringLiteral("ALTER TABLE Master ADD CONSTRAINT refuse_fail CHECK (AC_NAME <> 'FAIL')"));
    const long before = ledgers();
    frame().okClick();
    MainConn.execute(QStringLiteral("ALTER TABLE Master DROP CONSTRAINT refuse_fail"));
    ASSERT_EQ(messages->shown().size(), 2u);  // the question, then the failure
    EXPECT_EQ(messages->shown().back().icon(), int(Msg::Critical));
    EXPECT_FALSE(frame().isHidden());
    EXPECT_EQ(ledgers(), before);
    EXPECT_EQ(label("lblPartyAuto"), QString());

    MainConn.execute(QStringLiteral("INSERT INTO Master (AC_CODE, AC_NAME) VALUES ('NEW1', 'Made Elsewhere')"));
    messages->clear();
    frame().Text1(1)->setText(QStringLiteral("Mine"));
    frame().okClick();
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Code Already Given To Another Records \nNEW1 - Made Elsewhere")});
    EXPECT_EQ(messages->shown().back().title, QStringLiteral("Dublicate Code"));
    EXPECT_FALSE(frame().isHidden());
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from Master where AC_CODE = 'NEW1'")).toInt(), 1);
    EXPECT_EQ(label("lblPartyAuto"), QString());
}

// Cancel (or Esc) closes the frame, writes nothing and opens the asking box's lookup.
TEST_F(TradingHeaderTest, TheQuickFramesCancel)
{
    struct Case {
        int box;
        const char *title;
        bool escape;
    } cases[] = {{2, "<------ Party Help ------->", false},
                 {1, "    L E D G E R   M A S T E R   H E L P     ", false},
                 {2, "<------ Party Help ------->", true}};
    TradingWindow &w = open(SalesKinds::invoiceGstRevCess());
    const long before = ledgers();
    for (const Case &c : cases) {
        seen.clear();
        w.txt(c.box)->setText(QStringLiteral("NEWX"));
        messages->queueAnswer(Msg::Yes);
        press(c.box, KeyCode::Return);
        ASSERT_FALSE(frame().isHidden());
        frame().Text1(1)->setText(QStringLiteral("Someone"));
        if (c.escape) {
            int key = KeyCode::Escape;
            Q_EMIT w.keyDown(key, 0);
            EXPECT_EQ(key, 0);
        } else {
            frame().cancelClick();
        }
        EXPECT_TRUE(frame().isHidden());
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].title, QString::fromLatin1(c.title));
        EXPECT_TRUE(w.Frame4->isEnabled());
    }
    EXPECT_EQ(ledgers(), before);
    // The cess window's frame: mobile number after the two buttons.
    EXPECT_GT(frame().Text1(10)->TabIndex(), frame().Cmd_Cancel->TabIndex());
    EXPECT_LT(frame().Text1(5)->TabIndex(), frame().Cmd_OK->TabIndex());
    EXPECT_EQ(frame().Text1(5)->maxLength(), 15);
}
