/*
 * Drives the debit and credit note windows as a user would, with clicks, typed cells and header
 * events, then compares boxes, messages and database rows with what is expected. The fixture seeds
 * the accounts, unit, tax form, item and entry type that the tests share, and each test adds its
 * own notes by plain SQL before it opens a window, because opening lands on the last stored note.
 * The helpers work on the window opened last, so a test that uses both kinds finishes with one
 * before it opens the other. Printing goes through a replaceable viewer, swapped here for one that
 * records its calls.
 */
#include "common/Globals.h"
#include "common/RecordForm.h"
#include "lookup/GridLookup.h"
#include "lookup/LookupHandover.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/TextBox.h"
#include "tests/support/WidgetDriver.h"
#include "tests/trading/TradingWindowFixture.h"
#include "tests/trading/GridCodeLookup.h"
#include "trading/FrameSaleDtl.h"
#include "trading/InvoicePrinter.h"
#include "trading/NoteKinds.h"
#include "trading/TradingGridEvents.h"
#include "trading/TradingHeader.h"
#include "trading/TradingWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

const TradingKind &debitKind()
{
    return NoteKinds::debitGst();
}

const TradingKind &creditKind()
{
    return NoteKinds::creditGst();
}

// The seeded ids hang together: account 3 (PA) and party 10 (SUP) appear in the EntryType row and
// in every row note() writes, and item 15 points to unit 4 and tax form 9. Changing one id means
// changing it in all these places.
class NoteWindowTest : public TradingWindowFixture {
protected:
    void SetUp() override
    {
        TradingWindowFixture::SetUp();
        // The viewer is shared beyond this object, so the earlier one is kept before it is
        // replaced and put back in TearDown.
        savedPrint = InvoicePrinter::showReport();
        // No report is opened: each print adds one line of the form name|id|words. The report name
        // and the id are read when the call comes, not taken from the setup passed in.
        InvoicePrinter::showReport() = [this](const InvoicePrintRules::PrintSetup &setup, Connection &, Connection &,
                                              QWidget *) {
            printed << ReportName + u'|' + PrintAutotrno + u'|' + setup.wordsFormula;
        };
        MainConn.execute(QStringLiteral(
            "INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, OP_BAL, CL_BAL) VALUES (3, 'PA', 'Purchases', 0, 0), "
            "(10, 'SUP', 'Supplier', 0, 0)"));
        MainConn.execute(QStringLiteral("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (4, 'KG', 'Kilogram')"));
        MainConn.execute(QStringLiteral(
            "INSERT INTO FormMast (AutoTrNo, Code, Name, TPer1, TPer2, TPer3, TPer4) VALUES (9, 'G18', 'GST 18', 9, 9, 18, 0)"));
        MainConn.execute(QStringLiteral(
            "INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc, UnitAuto, GSTAuto, ItemMRP, TaxRate4, TaxRate5) VALUES "
            "(15, 'SUGAR', 'Sugar', 4, 9, 25, 5, 0.5)"));
        MainConn.execute(QStringLiteral("INSERT INTO EntryType (Srno, Name, PartyAuto, AcAuto) VALUES ('1', 'Purchase', 10, 3)"));
    }
    void TearDown() override
    {
        TradingWindowFixture::TearDown();
        // The recording viewer holds this fixture's pointer, so it must not stay installed after
        // the test object is gone.
        InvoicePrinter::showReport() = savedPrint;
    }
    // Writes the row directly, past the window's checks and postings, so balances and stock stay
    // as seeded. EntryMode 1 makes it a GST note and 0 a VAT note; billType 3 is shown as NIL GST.
    // The original bill number is built from the id, such as S-3 for note 3.
    void note(const TradingKind &kind, long id, int entryMode, const char *billNo, int billType = 1,
              const char *net = "100")
    {
        MainConn.execute(QStringLiteral("INSERT INTO %1 (Autotrno, BillNo, MainBillNO, BillDate, BillType, AcAuto, "
                                        "PartyAuto, EntryMode, NetAmount, ReasonFor, InEdit) VALUES (%2, '%3', 'S-%2', "
                                        "'2024-06-01', %4, 3, 10, %5, %6, '07-Others', 0)")
                             .arg(kind.headerTable)
                             .arg(id)
                             .arg(QString::fromLatin1(billNo))
                             .arg(billType)
                             .arg(entryMode)
                             .arg(QString::fromLatin1(net)));
    }
    TradingWindow &open(const TradingKind &kind) { return openKind(kind); }
    ComboBox *combo(const char *name) { return window->combo(QString::fromLatin1(name)); }
    // Calls the header's validation without moving the focus. The handler reports a refusal by
    // setting cancel, so the result is turned round: true means the box may be left.
    bool leave(int index)
    {
        bool cancel = false;
        window->header()->txt_Validate(index, cancel);
        return !cancel;
    }
    // Focus can arrive late and may sit on an inner child of a control, so this polls for up to a
    // second and climbs from the focused widget through its parents.
    bool focusWithin(QWidget *w)
    {
        return WidgetDriver::waitUntil(
            [w] {
                for (QWidget *f = QApplication::focusWidget(); f; f = f->parentWidget())
                    if (f == w)
                        return true;
                return false;
            },
            1000);
    }
    // The column may be any SQL expression. A date format such as '%Y-%m-%d' passes through
    // unharmed because arg() replaces only percent signs followed by a digit.
    QString stored(const TradingKind &kind, const char *column, long id)
    {
        return MainConn
            .scalar(QStringLiteral("select %1 from %2 where Autotrno = %3")
                        .arg(QString::fromLatin1(column), kind.headerTable)
                        .arg(id))
            .toString();
    }

    InvoicePrinter::Viewer savedPrint;
    QStringList printed;
};

}  // namespace

// Add on an empty table: the debit note IGST, the credit note GST, the first reason,
// B2C, the purchase's defaults and the kind's first number; after a NIL GST note,
// NIL GST; a VAT note's number counts by its last eight digits.
TEST_F(NoteWindowTest, AddProposes)
{
    struct Case {
        const TradingKind *kind;
        const char *type, *number, *heading;
    } cases[] = {{&debitKind(), "IGST", "DB0001", "Debit Note (Purchase Return)"},
                 {&creditKind(), "GST", "CR0001", "Credit Note (Sales Return)"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        TradingWindow &w = open(*c.kind);
        EXPECT_EQ(w.label(QStringLiteral("Label53"))->text(), QString::fromLatin1(c.heading));
        EXPECT_EQ(w.TDB1->Tag(), c.kind->linesTable);
        // Id 0 stands for no current note, as the table is still empty.
        EXPECT_EQ(w.CurAutotrno, 0);
        w.addClick();
        EXPECT_TRUE(w.AddMode);
        EXPECT_EQ(combo("cbobilltype")->currentText(), QString::fromLatin1(c.type));
        EXPECT_EQ(combo("Combo1")->currentText(), QStringLiteral("B2C"));
        EXPECT_EQ(combo("Combo2")->currentText(), QStringLiteral("01-Sales Return"));
        EXPECT_EQ(w.txt(0)->text(), QString::fromLatin1(c.number));
        // The entry type row holds ids 3 and 10; the boxes show the codes that belong to them.
        EXPECT_EQ(w.txt(1)->text(), QStringLiteral("PA"));
        EXPECT_EQ(w.txt(2)->text(), QStringLiteral("SUP"));
        // Column 5 is the quantity, so a fresh first line starts with 1.
        EXPECT_EQ(w.LineArray.value(0, 5).toString(), QStringLiteral("1"));
        w.cancelClick();
    }
    // The last eight digits of 0000000007 give 7 and DB0003 gives 3; the higher one plus one makes
    // DB0008. The VAT note therefore counts for the number, though the window opens on GST note 2,
    // whose type 3 is proposed again.
    note(debitKind(), 1, 0, "0000000007");
    note(debitKind(), 2, 1, "DB0003", 3);
    TradingWindow &w = open(debitKind());
    EXPECT_EQ(w.CurAutotrno, 2);
    w.addClick();
    EXPECT_EQ(combo("cbobilltype")->currentText(), QStringLiteral("NIL GST"));
    EXPECT_EQ(w.txt(0)->text(), QStringLiteral("DB0008"));
    w.cancelClick();
    // Cancel goes back to the note that was shown before Add.
    EXPECT_EQ(w.CurAutotrno, 2);
}

// A note keyed and saved through the window: its reason and original bill stored
// and shown again; Delete in the reason list stores an empty reason.
TEST_F(NoteWindowTest, SaveKeepsTheReasonAndTheOriginalBill)
{
    TradingWindow &w = open(debitKind());
    w.addClick();
    w.MSK(0)->setText(QStringLiteral("05/06/2024"));
    w.txt(3)->setText(QStringLiteral("S-42"));
    // A date in an earlier year than the note's own, which must be stored unchanged.
    w.MSK(1)->setText(QStringLiteral("12/03/2023"));
    combo("Combo2")->setCurrentIndex(combo("Combo2")->findText(QStringLiteral("05-Change in POS")));
    // The ids a lookup would supply are put straight into the line: item 15 in columns 2 and 3,
    // tax form 9 in column 12.
    w.LineArray.setValue(0, 2, DbValue(15));
    w.LineArray.setValue(0, 3, DbValue(15));
    w.LineArray.setValue(0, 12, DbValue(9));
    w.TDB1->setCurrentCell(0, 5);
    type(4, "25");
    type(5, "10");
    type(7, "20");
    type(12, "9");
    // Ten at 20 make 200; 18% GST adds 36, the item's 5% on its MRP value of 250 adds 12.50, and
    // 0.5 for each of the ten adds 5.00: 253.50 in all.
    EXPECT_EQ(shown("LblNetAmount"), QStringLiteral("253.50"));
    w.saveClick();
    // A refused save leaves the window in Add mode, so the messages are printed to show the
    // reason.
    ASSERT_FALSE(w.AddMode) << messages->prompts().join(u'\n').toStdString();
    const long id = w.CurAutotrno;
    ASSERT_GT(id, 0);
    EXPECT_EQ(stored(debitKind(), "BillNo", id), QStringLiteral("DB0001"));
    EXPECT_EQ(stored(debitKind(), "ReasonFor", id), QStringLiteral("05-Change in POS"));
    EXPECT_EQ(stored(debitKind(), "MainBillNO", id), QStringLiteral("S-42"));
    EXPECT_EQ(stored(debitKind(), "date_format(MainBillDate, '%Y-%m-%d')", id), QStringLiteral("2023-03-12"));
    EXPECT_EQ(stored(debitKind(), "EntryMode", id), QStringLiteral("1"));
    EXPECT_EQ(stored(debitKind(), "NetAmount", id), QStringLiteral("253.50"));
    EXPECT_EQ(stored(debitKind(), "TAXAMT5", id), QStringLiteral("5.00"));
    // The party started at 0, so its balance is the note's net amount alone; the ten returned
    // pieces leave the stock below as -10.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select cl_bal from Master where AutoTrNo = 10")).toDecimal(),
              Decimal::fromText(QStringLiteral("253.50")));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select ClQty from ItemMaster where Autotrno = 15")).toDecimal(), Decimal(-10));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from A_Mast")).toInt(), 0);

    // Shown again from the stored text.
    combo("Combo2")->setCurrentIndex(-1);
    // The reason was cleared just before, so the text found now can only come from the stored row.
    w.firstClick();
    EXPECT_EQ(combo("Combo2")->currentText(), QStringLiteral("05-Change in POS"));
    EXPECT_EQ(w.txt(3)->text(), QStringLiteral("S-42"));

    w.editClick();
    ASSERT_TRUE(w.EditMode);
    // The handler gets the key by reference and sets it to 0 once it has dealt with it, so a
    // variable is needed here.
    int key = KeyCode::Delete;
    Q_EMIT combo("Combo2")->keyDown(key, 0);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(combo("Combo2")->currentIndex(), -1);
    EXPECT_TRUE(combo("Combo2")->currentText().isEmpty());
    w.saveClick();
    ASSERT_FALSE(w.EditMode) << messages->prompts().join(u'\n').toStdString();
    EXPECT_EQ(stored(debitKind(), "ReasonFor", id), QString());
    EXPECT_EQ(stored(debitKind(), "InEdit", id), QStringLiteral("0"));
    // The edited note posted once, as before.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select ClQty from ItemMaster where Autotrno = 15")).toDecimal(), Decimal(-10));
}

// Paging and View over the GST notes of the window's own table only.
TEST_F(NoteWindowTest, PagingAndViewSeeTheKindsGstNotesOnly)
{
    // The ids are chosen to catch a missing filter: VAT notes 1 and 2 lie below the first GST
    // note, and credit note 9 lies above the last debit note.
    note(debitKind(), 1, 0, "0000000001");
    note(debitKind(), 2, 0, "0000000002");
    note(debitKind(), 3, 1, "DB0001");
    note(debitKind(), 8, 1, "DB0002");
    note(creditKind(), 9, 1, "CR0001");
    TradingWindow &w = open(debitKind());
    EXPECT_EQ(w.CurAutotrno, 8);
    EXPECT_EQ(w.LblREcNo->text(), QStringLiteral("Total Records: 2"));
    w.previousClick();
    EXPECT_EQ(w.CurAutotrno, 3);
    EXPECT_EQ(w.txt(0)->text(), QStringLiteral("DB0001"));
    // Note 3 is the first one, yet no button is disabled at the end of the list; a further click
    // there must simply stay on the same note.
    for (CommandButton *b : {w.CmdFirst, w.CmdPrev, w.CmdNext, w.CmdLast})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    w.previousClick();
    EXPECT_EQ(w.CurAutotrno, 3);
    w.lastClick();
    EXPECT_EQ(w.CurAutotrno, 8);
    w.nextClick();
    EXPECT_EQ(w.CurAutotrno, 8);

    // The answer the View list will give, set beforehand because the list is asked for inside
    // viewClick.
    pick = QStringLiteral("3");
    w.viewClick();
    EXPECT_EQ(viewQuery, QStringLiteral("select DB_MAST.Autotrno,BillNo,MainBillNo,BillDate, MASTER.Ac_Name,NetAmount from "
                                        "DB_MAST inner join MASTER ON DB_MAST.PartyAuto = MASTER.Autotrno  Where "
                                        "EntryMode=1 order by Billdate"));
    EXPECT_EQ(viewTitle, QStringLiteral("Debit Note Entry"));
    EXPECT_EQ(w.CurAutotrno, 3);
    // The query is also run for real: of the four debit notes only 3 and 8 may come back.
    const ResultData listed = MainConn.fetch(viewQuery);
    ASSERT_EQ(listed.rows.size(), 2u);

    TradingWindow &c = open(creditKind());
    EXPECT_EQ(c.CurAutotrno, 9);
    EXPECT_EQ(c.txt(0)->text(), QStringLiteral("CR0001"));
    // The pick is still 3, which is no credit note, so only the title and the query are compared
    // here.
    c.viewClick();
    EXPECT_EQ(viewTitle, QStringLiteral("Credit Note Entry"));
    EXPECT_TRUE(viewQuery.contains(QStringLiteral("from CR_MAST inner join MASTER ON CR_MAST.PartyAuto")));
}

// The header's checks: the voucher number against the notes of the same kind only,
// the original bill number required and at most 20 characters, no party bill test,
// an original bill date of any year or none but never an impossible one.
TEST_F(NoteWindowTest, HeaderChecks)
{
    // Each row backs a case below: DB0005 is taken by a debit note, X1 only by a credit note and
    // X2 only by a purchase. That purchase also carries party 10's bill number S-77 for the party
    // check further down.
    note(debitKind(), 3, 1, "DB0005");
    note(creditKind(), 4, 1, "X1");
    MainConn.execute(QStringLiteral("INSERT INTO Pur_Mast (Autotrno, BillNo, PartyBillNo, PartyAuto, EntryMode) VALUES "
                                    "(6, 'X2', 'S-77', 10, 1)"));
    TradingWindow &w = open(debitKind());
    w.addClick();
    struct NumberCase {
        const char *number;
        bool accepted;
    } numbers[] = {{"DB0005", false}, {"X1", true}, {"X2", true}, {"DB0006", true}};
    for (const NumberCase &n : numbers) {
        SCOPED_TRACE(n.number);
        messages->clear();
        w.txt(0)->setText(QString::fromLatin1(n.number));
        EXPECT_EQ(leave(0), n.accepted);
        // The duplicate test's own message comes first, the window's last.
        EXPECT_EQ(messages->prompts().isEmpty(), n.accepted);
        if (!n.accepted) {
            EXPECT_EQ(messages->prompts().last(), QStringLiteral("Duplicate Voucher No Not Allowed..Enter Again......."));
        }
    }

    struct BillCase {
        const char *number;
        bool accepted;
        // An empty text means that no message is expected.
        const char *message;
    } bills[] = {{"", false, "Please fill PO No"},
                 {"12345678901234567890", true, ""},
                 {"123456789012345678901", false, "Invalid Bill No (Length must be less than 20)"},
                 {"S-77", true, ""}};
    for (const BillCase &b : bills) {
        SCOPED_TRACE(b.number);
        messages->clear();
        w.txt(3)->setText(QString::fromLatin1(b.number));
        EXPECT_EQ(leave(3), b.accepted);
        EXPECT_EQ(messages->prompts(), *b.message ? QStringList{QString::fromLatin1(b.message)} : QStringList{});
    }
    // Enter in the box: the same limit.
    messages->clear();
    w.txt(3)->setText(QStringLiteral("123456789012345678901"));
    int key = KeyCode::Return;
    w.header()->txt_KeyDown(3, key);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Invalid Bill No (Length must be less than 20)")});

    // A known party with the number of one of its purchases: no message.
    messages->clear();
    w.txt(3)->setText(QStringLiteral("S-77"));
    // The number is filled in first because the comparison with other bills belongs to leaving the
    // party box. In a purchase window the same steps bring up "Already Exists".
    w.txt(2)->setText(QStringLiteral("SUP"));
    EXPECT_TRUE(leave(2));
    EXPECT_TRUE(messages->prompts().isEmpty());

    // The bare mask counts as no date. 2019 passes because the year is not limited, while 31 April
    // and 30 February do not exist.
    struct DateCase {
        const char *typed;
        bool accepted;
    } dates[] = {{"__/__/____", true}, {"12/03/2019", true}, {"31/04/2024", false}, {"30/02/2023", false}};
    for (const DateCase &d : dates) {
        SCOPED_TRACE(d.typed);
        messages->clear();
        w.MSK(1)->setText(QString::fromLatin1(d.typed));
        EXPECT_EQ(w.header()->checkDate(w.MSK(1)), d.accepted);
        EXPECT_EQ(messages->prompts().isEmpty(), d.accepted);
    }
    // An empty original bill date takes the note's date when that is left.
    w.MSK(1)->clear();
    w.MSK(0)->setText(QStringLiteral("05/06/2024"));
    // Setting the text moves no focus, so the signal that triggers the copy is sent by hand.
    Q_EMIT w.MSK(0)->lostFocus();
    EXPECT_EQ(w.MSK(1)->text(), QStringLiteral("05/06/2024"));
    w.cancelClick();
}

// A party made by the quick frame from a note starts with "P" and the focus moves
// on to the business mode (a note has no consignee box).
TEST_F(NoteWindowTest, QuickPartyMovesToTheBusinessMode)
{
    TradingWindow &w = open(creditKind());
    w.show();
    w.activateWindow();
    // Qt gives a widget the keyboard focus only in an active window, so the focus checks below
    // depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.addClick();
    FrameSaleDtl &frame = *w.header()->frameSaleDtl;
    w.MSK(0)->setText(QStringLiteral("05/06/2024"));
    w.txt(2)->setFocus();
    ASSERT_TRUE(focusWithin(w.txt(2)));
    w.txt(2)->setText(QStringLiteral("NEWP"));
    // The question about creating the ledger is asked inside txt_KeyDown, so its answer must be
    // waiting before the key is sent.
    messages->queueAnswer(Msg::Yes);
    int key = KeyCode::Return;
    w.header()->txt_KeyDown(2, key);
    ASSERT_FALSE(frame.isHidden());
    EXPECT_EQ(frame.Text1(2)->text(), QStringLiteral("P"));
    EXPECT_EQ(frame.Text1(0)->text(), QStringLiteral("NEWP"));
    frame.Text1(1)->setText(QStringLiteral("New Party"));
    // The group is set directly instead of being picked in a lookup.
    frame.LblGrpAuto->setText(QStringLiteral("4"));
    frame.okClick();
    ASSERT_TRUE(frame.isHidden());
    // The business mode takes the focus and opens its list, which then holds the focus.
    EXPECT_TRUE(WidgetDriver::waitUntil([&] { return combo("Combo1")->view()->isVisible(); }, 1000))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() + " "
                                              + QApplication::focusWidget()->metaObject()->className()
                                        : std::string("none"));
    // The focus has to stop at the business mode and not run on to the reason list.
    EXPECT_FALSE(combo("Combo2")->view()->isVisible());
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select FLGTYPE from Master where AC_CODE = 'NEWP'")).toString(),
              QStringLiteral("P"));
    EXPECT_EQ(shown("lblPartyName"), QStringLiteral("New Party"));
    w.cancelClick();
}

// Print: the note's own layout, its id, and the stored net amount in words.
TEST_F(NoteWindowTest, PrintsTheStoredNote)
{
    note(debitKind(), 3, 1, "DB0001", 1, "253.50");
    note(creditKind(), 4, 1, "CR0001", 2, "1062.00");
    TradingWindow &d = open(debitKind());
    // Changes only the screen, without saving; the words printed must still come from the stored
    // 253.50.
    d.txt(14)->setText(QStringLiteral("0"));
    d.CmdPrint->click();
    TradingWindow &c = open(creditKind());
    c.CmdPrint->click();
    // Stops the test here if a print is missing, since both entries are read by index next.
    ASSERT_EQ(printed.size(), 2);
    // Only the start is compared, which leaves the wording of the 50 paise open; the credit note's
    // round 1062.00 is compared whole.
    EXPECT_TRUE(printed[0].startsWith(QStringLiteral("DebitNotePrint|3|ProperCase('RUPEES TWO HUNDRED FIFTY THREE")))
        << printed[0].toStdString();
    EXPECT_EQ(printed[1], QStringLiteral("CreditNotePrint|4|ProperCase('RUPEES ONE THOUSAND SIXTY TWO ONLY')"));
}
