#include "common/RecordForm.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/MaskedDateBox.h"
#include "tests/trading/TradingHeaderFixture.h"
#include "trading/PurchaseKinds.h"

namespace {

class PurchaseHeaderTest : public TradingHeaderTest {
protected:
    void purchase(long id, const char *voucherNo, const char *partyBillNo, long party = 10, int entryMode = 1)
    {
        MainConn.execute(QStringLiteral("INSERT INTO Pur_Mast (Autotrno, BillNo, BillDate, PartyBillNo, BillType, AcAuto, "
                                        "PartyAuto, EntryMode, NetAmount) VALUES (%1, '%2', '2024-06-01', '%3', 1, 3, "
                                        "%4, %5, 100)")
                             .arg(id)
                             .arg(QString::fromLatin1(voucherNo), QString::fromLatin1(partyBillNo))
                             .arg(party)
                             .arg(entryMode));
    }
};

const TradingKind &plain()
{
    return PurchaseKinds::purchaseGst();
}

const TradingKind &cess()
{
    return PurchaseKinds::purchaseGstCess();
}

}  // namespace

// Enter or Alt in the party bill number: blanks only, and the window's limit (30,
// cess 20), named in the message; the text selected after a refusal.
TEST_F(PurchaseHeaderTest, ThePartyBillNumberOnEnterOrAlt)
{
    const QString thirty(30, u'9');
    const QString twenty(20, u'8');
    struct Case {
        const TradingKind *kind;
        QString number;
        int key;
        const char *message;
    } cases[] = {
        {&plain(), QStringLiteral("   "), KeyCode::Return, "Please Fill PO No"},
        {&plain(), QString(), KeyCode::Alt, "Please Fill PO No"},
        {&plain(), thirty, KeyCode::Return, ""},
        {&plain(), QStringLiteral("123"), KeyCode::Alt, ""},
        {&cess(), twenty, KeyCode::Return, ""},
        {&cess(), twenty + u'1', KeyCode::Return, "Invalid Bill No (Length must be less than 20)"},
        {&cess(), twenty + u'1', KeyCode::Alt, "Invalid Bill No (Length must be less than 20)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind->windowName.toStdString() + " " + c.number.toStdString());
        TradingWindow &w = open(*c.kind);
        messages->clear();
        w.txt(3)->setText(c.number);
        EXPECT_EQ(press(3, c.key), 0);
        const QStringList expected = *c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList{};
        EXPECT_EQ(messages->prompts(), expected);
        if (*c.message) {
            EXPECT_EQ(messages->shown().back().icon(), int(Msg::Information));
            EXPECT_EQ(w.txt(3)->selectedText(), c.number);
        }
    }
    // Enter in the voucher number only moves on; it is checked when left.
    open(plain()).txt(0)->clear();
    messages->clear();
    EXPECT_EQ(press(0, KeyCode::Return), 0);
    EXPECT_TRUE(messages->prompts().isEmpty());
}

// Leaving the voucher number and the party bill number.
TEST_F(PurchaseHeaderTest, LeavingTheNumbers)
{
    purchase(1, "PUR0001", "X1");
    purchase(2, "VAT7", "X2", 10, 0);
    purchase(3, "TWICE", "X3");
    purchase(4, "TWICE", "X4");
    const QString dup = QStringLiteral("Duplicate Voucher No Not Allowed..Enter Again.......");
    struct Case {
        const TradingKind *kind;
        int box;
        QString number;
        long current;
        bool accepted;
        QStringList prompts;
    } cases[] = {
        {&plain(), 0, QStringLiteral("PUR0009"), 0, true, {}},
        {&plain(), 0, QStringLiteral("VAT7"), 0, false, {QStringLiteral("Code Already Given To Another Records \r\nVAT7 - 2"), dup}},
        {&plain(), 0, QStringLiteral("TWICE"), 0, false, {dup}},
        {&plain(), 0, QStringLiteral("PUR0001"), 1, true, {}},
        {&plain(), 3, QStringLiteral("  "), 0, false, {QStringLiteral("Please fill PO No")}},
        {&plain(), 3, QString(30, u'7'), 0, true, {}},
        {&cess(), 3, QString(21, u'7'), 0, false, {QStringLiteral("Invalid Bill No (Length must be less than 20)")}},
        {&cess(), 3, QString(20, u'7'), 0, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind->windowName.toStdString() + " " + c.number.toStdString());
        TradingWindow &w = open(*c.kind);
        w.CurAutotrno = c.current;
        messages->clear();
        w.txt(c.box)->setText(c.number);
        EXPECT_EQ(leave(c.box), c.accepted);
        EXPECT_EQ(messages->prompts(), c.prompts);
        if (c.box == 3 && !c.prompts.isEmpty()) {
            EXPECT_EQ(messages->shown().back().icon(), int(Msg::Information));
        }
    }
}

// Leaving the party box with a known party: another bill of the party (any
// EntryMode) with this party bill number is told, the number kept and the move
// accepted; another party's or the edited bill's own is not.
TEST_F(PurchaseHeaderTest, ThePartysOtherBill)
{
    purchase(1, "PUR0001", "123", 10, 0);
    purchase(2, "PUR0002", "456", 11);
    TradingWindow &w = open(plain());
    w.CurAutotrno = 0;
    w.txt(3)->setText(QStringLiteral("123"));
    w.txt(2)->setText(QStringLiteral("P "));
    EXPECT_TRUE(leave(2));
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Bill No 123 Already Exists...")});
    EXPECT_EQ(messages->shown().back().icon(), int(Msg::Critical));
    EXPECT_EQ(w.txt(3)->text(), QStringLiteral("123"));
    EXPECT_EQ(label("lblPartyAuto"), QStringLiteral("10"));
    messages->clear();
    w.txt(3)->setText(QStringLiteral("456"));
    EXPECT_TRUE(leave(2));
    w.CurAutotrno = 1;
    w.txt(3)->setText(QStringLiteral("123"));
    EXPECT_TRUE(leave(2));
    EXPECT_TRUE(messages->prompts().isEmpty());
}

// Codes and lookups: the other-tax query of the purchase windows, slot 4's id;
// the party lookup with the closing balance; an unknown code asks, No opens the
// lookup keeping the code, Yes the frame with the code locked and "O" or "P".
TEST_F(PurchaseHeaderTest, CodesAndLookups)
{
    TradingWindow &w = open(plain());
    picks = {{QStringLiteral("7"), QString(), QStringLiteral("Freight")}};
    press(21, KeyCode::F10);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].query, QStringLiteral("SELECT Autotrno, TaxName as 'Tax Name',aUTOTRNO From INVTAX"));
    EXPECT_EQ(seen[0].title, QStringLiteral("    Tax Master Help     "));
    EXPECT_EQ(label("T4Auto"), QStringLiteral("7"));
    EXPECT_EQ(w.txt(21)->text(), QStringLiteral("Freight"));
    EXPECT_EQ(w.header()->PartyCLBal, nullptr);

    // Empty: the lookup; a pick fills code, id and name.
    picks = {{QStringLiteral("11"), QStringLiteral("Q"), QStringLiteral("Other Party")}};
    press(2, KeyCode::Return);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[1].query.contains(QStringLiteral("Cl_Bal as `Closing Balance`")));
    EXPECT_EQ(seen[1].title, QStringLiteral("<------ Party Help ------->"));
    EXPECT_EQ(w.txt(2)->text(), QStringLiteral("Q"));
    EXPECT_EQ(label("lblPartyAuto"), QStringLiteral("11"));
    EXPECT_EQ(label("lblPartyName"), QStringLiteral("Other Party"));

    struct Case {
        int box;
        int answer;
        const char *letter;  // empty: the lookup
    } cases[] = {{1, Msg::No, ""}, {2, Msg::No, ""}, {1, Msg::Yes, "O"}, {2, Msg::Yes, "P"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.box);
        TradingWindow &x = open(plain());
        seen.clear();
        messages->clear();
        x.txt(c.box)->setText(QStringLiteral(" NEWCODE "));
        messages->queueAnswer(c.answer);
        press(c.box, KeyCode::Return);
        EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Do You Want to Create New Ledger...")});
        EXPECT_EQ(x.txt(c.box)->text(), QStringLiteral("NEWCODE"));
        if (!*c.letter) {
            EXPECT_EQ(seen.size(), 1u);
            EXPECT_TRUE(frame().isHidden());
            continue;
        }
        EXPECT_TRUE(seen.empty());
        ASSERT_FALSE(frame().isHidden());
        EXPECT_EQ(frame().Text1(0)->text(), QStringLiteral("NEWCODE"));
        EXPECT_TRUE(frame().Text1(0)->isReadOnly());
        EXPECT_EQ(frame().Text1(2)->text(), QString::fromLatin1(c.letter));
        EXPECT_EQ(frame().Text1(1)->text(), QString());
    }
}

// The quick-add frame of the purchase windows: its captions and limits, no mobile
// number, the row stored with the city as first address line, 'Company', the group
// and the company's state as it stands; the focus on the consignee after OK.
TEST_F(PurchaseHeaderTest, TheQuickAddFrame)
{
    TradingWindow &w = open(cess());
    EXPECT_EQ(w.find<Label>(QStringLiteral("lblText1"), 5)->text(), QStringLiteral("GST No"));
    window.reset();
    TradingWindow &p = open(plain());
    EXPECT_EQ(p.find<Label>(QStringLiteral("lblText1"), 5)->text(), QStringLiteral("GST NO"));
    EXPECT_EQ(p.find<Label>(QStringLiteral("lblText1"), 2)->text(), QStringLiteral("(P)ayabale"));
    EXPECT_EQ(frame().Text1(10), nullptr);
    struct Limit {
        int box, limit;
    } limits[] = {{0, 20}, {1, 100}, {4, 10}, {2, 1}, {5, 15}};
    for (const Limit &l : limits)
        EXPECT_EQ(frame().Text1(l.box)->maxLength(), l.limit) << l.box;

    // The header open for typing, as a new bill leaves it.
    for (int box : {1, 2, 3, 8})
        p.txt(box)->setEnabled(true);
    showActive();
    const long before = ledgers();
    p.txt(2)->setText(QStringLiteral("SUP1"));
    messages->queueAnswer(Msg::Yes);
    press(2, KeyCode::Return);
    frame().Text1(1)->setText(QStringLiteral("O'Brien Traders"));
    frame().Text1(4)->setText(QStringLiteral("Ahmedabad"));
    frame().Text1(5)->setText(QStringLiteral("24AAAAA0000A1Z5"));
    frame().LblGrpAuto->setText(QStringLiteral("4"));
    frame().okClick();
    ASSERT_TRUE(frame().isHidden());
    ASSERT_EQ(ledgers(), before + 1);
    const ResultData row = MainConn.fetch(QStringLiteral(
        "select AutoTrNo, AC_NAME, FLGTYPE, CT_CODE, Firm_Status, F_CITY, F_ADD1, GSTNo, F_STATE, MOBILE "
        "from Master where AC_CODE = 'SUP1'"));
    ASSERT_EQ(row.rows.size(), 1u);
    const auto &r = row.rows.front();
    EXPECT_EQ(r[1].toString(), QStringLiteral("O'Brien Traders"));
    EXPECT_EQ(r[2].toString(), QStringLiteral("P"));
    EXPECT_EQ(r[3].toString(), QStringLiteral("4"));
    EXPECT_EQ(r[4].toString(), QStringLiteral("Company"));
    EXPECT_EQ(r[5].toString(), QStringLiteral("Ahmedabad"));
    EXPECT_EQ(r[6].toString(), QStringLiteral("Ahmedabad"));
    EXPECT_EQ(r[7].toString(), QStringLiteral("24AAAAA0000A1Z5"));
    EXPECT_EQ(r[8].toString(), QStringLiteral("Maharashtra"));
    EXPECT_TRUE(r[9].isNull());
    EXPECT_EQ(label("lblPartyAuto"), r[0].toString());
    EXPECT_TRUE(hasFocus(p.txt(8)));
}

// The voucher date: required and in the year; the party's bill date: any real
// date or none, completed as typed, taking the voucher date only when empty.
TEST_F(PurchaseHeaderTest, TheDates)
{
    TradingWindow &w = open(plain());
    struct Case {
        int box;
        const char *typed;
        bool accepted;
        const char *shown;  // the box afterwards
        const char *message;  // its start; empty: none
    } cases[] = {
        {1, "05/06/18__", true, "05/06/2018", ""},
        {1, "05/06/8___", true, "05/06/2008", ""},
        {1, "__/__/____", true, "__/__/____", ""},
        {1, "31/04/2018", false, "31/04/2018", "Date you have enterd is not valid"},
        {0, "__/__/____", false, "__/__/____", "Insert The Date !!! "},
        {0, "31/04/2024", false, "31/04/2024", "Date you have enterd is not valid"},
        {0, "05/06/18__", false, "05/06/18__", "Please Enter Date In Between"},
        {0, "05/06/24__", true, "05/06/2024", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.box) + " " + c.typed);
        messages->clear();
        MaskedDateBox *box = w.MSK(c.box);
        box->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(w.header()->checkDate(box), c.accepted);
        EXPECT_EQ(box->text(), QString::fromLatin1(c.shown));
        if (*c.message) {
            ASSERT_EQ(messages->prompts().size(), 1);
            EXPECT_TRUE(messages->prompts().front().startsWith(QString::fromLatin1(c.message)));
        } else {
            EXPECT_TRUE(messages->prompts().isEmpty());
        }
    }
    // Leaving the voucher date copies it into an empty party bill date only.
    w.MSK(0)->setText(QStringLiteral("05/06/2024"));
    w.MSK(1)->clear();
    Q_EMIT w.MSK(0)->lostFocus();
    EXPECT_EQ(w.MSK(1)->text(), QStringLiteral("05/06/2024"));
    w.MSK(1)->setText(QStringLiteral("01/06/2024"));
    w.MSK(0)->setText(QStringLiteral("07/06/2024"));
    Q_EMIT w.MSK(0)->lostFocus();
    EXPECT_EQ(w.MSK(1)->text(), QStringLiteral("01/06/2024"));
}

// A database error in a check is told and the window goes on working.
TEST_F(PurchaseHeaderTest, ADatabaseErrorInACheck)
{
    TradingWindow &w = open(plain());
    w.txt(0)->setText(QStringLiteral("PUR0001"));
    MainConn.execute(QStringLiteral("RENAME TABLE Pur_Mast TO Pur_Mast_away"));
    messages->clear();
    leave(0);
    MainConn.execute(QStringLiteral("RENAME TABLE Pur_Mast_away TO Pur_Mast"));
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->shown().front().icon(), int(Msg::Critical));
    messages->clear();
    EXPECT_TRUE(leave(0));
    EXPECT_TRUE(messages->prompts().isEmpty());
}

// The two choice boxes keep their entries' numbers: "NIL GST" 3 and "B2B" 1 stored,
// and shown again from them.
TEST_F(PurchaseHeaderTest, TheChoiceBoxesByTheirNumbers)
{
    TradingWindow &w = open(plain());
    ComboBox *type = w.combo(QStringLiteral("cbobilltype"));
    ComboBox *mode = w.combo(QStringLiteral("Combo1"));
    QStringList entries;
    for (int i = 0; i < type->count(); ++i)
        entries << type->itemText(i) + u'=' + QString::number(type->ItemData(i));
    for (int i = 0; i < mode->count(); ++i)
        entries << mode->itemText(i) + u'=' + QString::number(mode->ItemData(i));
    EXPECT_EQ(entries.join(u','), QStringLiteral("GST=1,IGST=2,NIL GST=3,B2C=0,B2B=1"));
    w.txt(0)->setText(QStringLiteral("PUR0001"));
    w.MSK(0)->setText(QStringLiteral("05/06/2024"));
    type->setCurrentIndex(type->findText(QStringLiteral("NIL GST")));
    mode->setCurrentIndex(mode->findText(QStringLiteral("B2B")));
    bool isNew = true;
    long id = Save_Record(&w, QStringLiteral("Pur_Mast"), 0, MainConn, YearContext::current().user, isNew);
    ASSERT_NE(id, 0);
    const ResultData row =
        MainConn.fetch(QStringLiteral("select BillType, TranMode from Pur_Mast where Autotrno = %1").arg(id));
    ASSERT_EQ(row.rows.size(), 1u);
    EXPECT_EQ(row.rows.front()[0].toString(), QStringLiteral("3"));
    EXPECT_EQ(row.rows.front()[1].toString(), QStringLiteral("1"));
    type->setCurrentIndex(0);
    mode->setCurrentIndex(0);
    ASSERT_TRUE(Show_Record(&w, QStringLiteral("Pur_Mast"), id, MainConn));
    EXPECT_EQ(type->currentText(), QStringLiteral("NIL GST"));
    EXPECT_EQ(mode->currentText(), QStringLiteral("B2B"));
}

// Quick-add OK from the purchase account box: no group, group 0 and a group the
// group master does not hold are refused with the frame open and nothing
// written; then the account is made with "O", the focus goes to the party box,
// and the ledger stays after the bill's Cancel.
TEST_F(PurchaseHeaderTest, TheQuickAddFramesOkFromTheAccountBox)
{
    TradingWindow &w = open(cess());
    for (int box : {1, 2, 3, 8})
        w.txt(box)->setEnabled(true);
    showActive();
    const long before = ledgers();
    w.txt(1)->setText(QStringLiteral("PURAC"));
    messages->queueAnswer(Msg::Yes);
    press(1, KeyCode::Return);
    ASSERT_FALSE(frame().isHidden());
    EXPECT_EQ(frame().Text1(2)->text(), QStringLiteral("O"));
    frame().Text1(1)->setText(QStringLiteral("Purchases 'A'"));
    for (const char *group : {"", "0", "999"}) {
        SCOPED_TRACE(group);
        messages->clear();
        frame().LblGrpAuto->setText(QString::fromLatin1(group));
        frame().okClick();
        EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Please Select Group...")});
        EXPECT_FALSE(frame().isHidden());
        EXPECT_EQ(ledgers(), before);
    }
    frame().LblGrpAuto->setText(QStringLiteral("14"));
    messages->clear();
    frame().okClick();
    EXPECT_TRUE(messages->prompts().isEmpty()) << messages->prompts().join(u'\n').toStdString();
    ASSERT_TRUE(frame().isHidden());
    EXPECT_EQ(ledgers(), before + 1);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select AC_NAME from Master where AC_CODE = 'PURAC'")).toString(),
              QStringLiteral("Purchases 'A'"));
    EXPECT_EQ(label("lblAcAuto"), MainConn.scalar(QStringLiteral("select AutoTrNo from Master where AC_CODE = 'PURAC'")).toString());
    EXPECT_TRUE(hasFocus(w.txt(2)));
    w.cancelClick();
    EXPECT_EQ(ledgers(), before + 1);
}
