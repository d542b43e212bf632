// The Uncleared and Cleared windows as an operator works them: a bank opened from
// the list by F5, its balances and list, Cancel, Esc, the period boxes, and the
// statement printed.

#include "tests/bank/BankRecFixture.h"

#include "bank/FrmBankRec.h"
#include "common/RowEditLock.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/NumericBox.h"
#include "platform/controls/TabControl.h"
#include "platform/controls/TextBox.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportRegistry.h"
#include "platform/report/ReportRenderer.h"
#include "reports/ProgramReports.h"
#include "reports/ReportKeys.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/WidgetDriver.h"

#include <QApplication>
#include <QHeaderView>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

using BankRecList::Mode;

// Drives the reconciliation window by keys and clicks against the test databases, and checks
// labels, grids, prompts and table rows together. A test writes vouchers first, then makes a
// window, opens a bank with openBank and works the entries in TDBGrid1. The window copies the
// entries into bank_rec through Conn, while the vouchers and the bank's edit flag are read through
// MainConn. A print goes to the replaced showReport, which leaves its result in designer and doc.
// Vouchers must be in place before openBank, because the list and the balances are built there.
class FrmBankRecTest : public BankRecFixture {
protected:
    // The base fixture is set up first. showReport belongs to the class and not to one window, so
    // it is replaced here for every window a test makes, and the lambda writes into this fixture's
    // members.
    void SetUp() override
    {
        BankRecFixture::SetUp();
        // Emptied so that no report left in the shared registry by an earlier test answers the
        // bind below.
        ProgramReports::registry().clear();
        FrmBankRec::showReport = [this](const ReportOpener &opener, QWidget *) {
            ReportDesigner *d = ReportKeys::bind(ReportName, ProgramReports::registry(), opener);
            // A failure here leaves the lambda alone, not the test, so designer keeps its former
            // value. That is why tests check designer for null themselves after their first print.
            ASSERT_NE(d, nullptr) << ReportName.toStdString();
            designer = d;
            doc = d->compose();
        };
    }

    // Gives a window that is shown and active, in that order, since key presses depend on an
    // active window. The token names the workstation and is stored with its rows in bank_rec, so a
    // second token plays a second operator within one process.
    std::unique_ptr<FrmBankRec> window(Mode mode, const char *token = "X")
    {
        auto w = std::make_unique<FrmBankRec>(mode, Conn, MainConn, workstation(token));
        w->show();
        WidgetDriver::waitUntil([&] { return w->isVisible(); });
        activate(*w);
        return w;
    }
    // Keys go to the control with the focus of the active window.
    static void activate(FrmBankRec &w)
    {
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // The bank highlighted by its row in the list, then F5 as the operator opens it.
    void openBank(FrmBankRec &w, int row, const QString &upTo)
    {
        // The date is set before F5 because the box is disabled once a bank is open. In the
        // Cleared window this same box is the first day of the period, so callers there pass the
        // from date again and set MaskEdBox2 themselves.
        w.MaskEdBox1->setText(upTo);
        activate(w);
        w.DataGrid1->setFocus();
        w.DataGrid1->setCurrentRow(row);
        QTest::keyClick(w.DataGrid1, Qt::Key_F5);
    }
    // One checksum for each voucher table, so a change to any row shows without naming columns.
    // Master is not among them: opening a bank changes its edit flag, which the tests follow with
    // inEdit.
    QString voucherTables()
    {
        return rowTexts(MainConn, QStringLiteral("checksum table mast_tra, mast_trm, R_Mast")).join(u',');
    }
    // Texts are joined by a bar in the order the pages give them, so a test can look for a whole
    // printed row, such as date, number and amount, as one string.
    QString printed() const
    {
        QStringList all;
        for (int p = 0; p < doc.pageCount(); ++p)
            all << doc.pageTexts(p);
        return all.join(u'|');
    }

    // Null until the first print that binds, then replaced by each later one. It tells what the
    // last print handed over, not what the window shows now.
    ReportDesigner *designer = nullptr;
    ReportDocument doc;
};

TEST_F(FrmBankRecTest, F5OpensTheBankWithItsListAndBalancesAndCancelLeavesTheBooksAlone)
{
    // With the opening of 10000, the cleared line of 5000 counts for the bank and is left out of
    // the list. The line of 2000 and the payment of 3000 below are the two entries shown. The
    // books take all of them: 10000 + 5000 + 2000 - 3000 = 14000.
    receipt(QStringLiteral("R1"), Hdfc, QStringLiteral("1"), QStringLiteral("2024-03-01"), QStringLiteral("two lines"),
            {{Kapoor, "5000", "A", "1", "2024-03-02"}, {Mehta, "2000", "B", "0", ""}});
    payment(QStringLiteral("P1001"), Hdfc, Kapoor, QStringLiteral("3000"), QStringLiteral("2024-03-03"), QStringLiteral("0"), QString());
    // Taken after the vouchers are written and before the window exists, so the comparison at the
    // end covers opening, the refused closes and Cancel.
    const QString before = voucherTables();

    auto w = window(Mode::Uncleared);
    ASSERT_EQ(w->DataGrid1->array()->rowCount(), 2);
    openBank(*w, 0, QStringLiteral("31/03/2024"));
    ASSERT_TRUE(w->bankOpen()) << messages->prompts().join(u'|').toStdString();
    EXPECT_EQ(inEdit(Hdfc), QStringLiteral("1"));
    EXPECT_EQ(w->SSTab1->tab(), 1);
    EXPECT_EQ(w->Label10->text(), QStringLiteral("  For the Bank Account : HDFC  -  HDFC BANK"));
    EXPECT_EQ(w->Label5->text(), QStringLiteral("15000.00"));  // as per the bank: 10000 and the cleared 5000
    EXPECT_EQ(w->Label7->text(), QStringLiteral("14000.00"));  // as per the books
    ASSERT_EQ(w->TDBGrid1->shownRowCount(), 2);
    // Column 6 is the bank date, the one the operator fills in, so the cursor must already be
    // there when the list opens.
    EXPECT_EQ(w->TDBGrid1->currentColumn(), 6);
    EXPECT_EQ(w->TDBGrid1->cellText(0, 0), QStringLiteral("01/03/2024"));
    EXPECT_EQ(w->TDBGrid1->cellText(0, 4), QStringLiteral("2000.00"));
    EXPECT_EQ(w->Label8->text(), QStringLiteral("two lines"));
    EXPECT_FALSE(w->BtnExit->isEnabled());
    EXPECT_TRUE(w->CmdPrn->isEnabled());
    EXPECT_FALSE(w->MaskEdBox1->isEnabled());
    EXPECT_TRUE(w->MyNum2->isEnabled());
    WidgetDriver::saveScreenshot(w.get(), QStringLiteral("bank-reconciliation-uncleared.png"));
    EXPECT_EQ(LayoutCheck::faults(w.get()), QStringList{});

    // Esc with a bank open does nothing: the window stays, the bank stays locked.
    QTest::keyClick(w->TDBGrid1, Qt::Key_Escape);
    // Pending events are run first, so that a close which was merely queued would have happened
    // before the window is looked at.
    QApplication::processEvents();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(inEdit(Hdfc), QStringLiteral("1"));
    // Its close box, and Ctrl+F4, are refused with the words to Save or Cancel first.
    messages->clear();
    EXPECT_FALSE(w->close());
    QTest::keyClick(w->TDBGrid1, Qt::Key_F4, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->bankOpen());
    // One prompt for each of the two attempts, so neither way of closing gets past the check or
    // asks twice.
    EXPECT_EQ(messages->prompts(), (QStringList{Form::saveOrCancelFirst(), Form::saveOrCancelFirst()}));

    QTest::mouseClick(w->BtnCancel, Qt::LeftButton);
    EXPECT_FALSE(w->bankOpen());
    EXPECT_EQ(inEdit(Hdfc), QStringLiteral("0"));
    EXPECT_EQ(w->SSTab1->tab(), 0);
    EXPECT_TRUE(w->BtnExit->isEnabled());
    EXPECT_FALSE(w->CmdPrn->isEnabled());
    EXPECT_EQ(voucherTables(), before);

    // Esc on the bank list closes the window, and its list goes with it.
    QTest::keyClick(w->DataGrid1, Qt::Key_Escape);
    EXPECT_TRUE(WidgetDriver::waitUntil([&] { return !w->isVisible(); }));
    // The window object is destroyed before the rows are counted, so the count holds for the whole
    // life of the window.
    w.reset();
    EXPECT_EQ(rowTexts(Conn, QStringLiteral("select count(*) from bank_rec")), QStringList{"0"});
}

// Cancel of a bank whose session was cut: its hold is given up before its flag is
// written, so the bank is left all the same and free for the next workstation,
// and Cancel says so (not that a step was not done and is to be tried again).
TEST_F(FrmBankRecTest, ACancelThatMetALostConnectionLeavesTheBankFree)
{
    payment(QStringLiteral("P1001"), Hdfc, Kapoor, QStringLiteral("3000"), QStringLiteral("2024-03-03"), QStringLiteral("0"), QString());
    auto w = window(Mode::Uncleared);
    openBank(*w, 0, QStringLiteral("31/03/2024"));
    ASSERT_TRUE(w->bankOpen()) << messages->prompts().join(u'|').toStdString();
    // The session is cut only after the bank is open, so Cancel is the first step to meet the dead
    // connection.
    cutSession(MainConn);
    messages->clear();
    QTest::mouseClick(w->BtnCancel, Qt::LeftButton);
    EXPECT_EQ(messages->prompts(),
              QStringList{QStringLiteral("The connection to the database server was lost as the edit was cancelled: nothing "
                                         "of it was saved, and the record is free to be opened for Edit again.")});
    EXPECT_FALSE(w->bankOpen());
    EXPECT_EQ(w->SSTab1->tab(), 0);
    // The bank is taken over a connection of its own, as a real second workstation would do. A
    // success through the window's own connection would not show that others can get in.
    OtherWorkstation other(TestDatabases::instance().yearConnectionString());
    EXPECT_EQ(RowEditLock::take(other.connection(), QStringLiteral("Master"), Hdfc), RowEditLock::Outcome::Taken);
    // Given back at once, so the check itself does not leave the bank held.
    RowEditLock::release(other.connection(), QStringLiteral("Master"), Hdfc);
}

TEST_F(FrmBankRecTest, ABankHeldElsewhereOrWithoutEntriesStaysOnTheList)
{
    payment(QStringLiteral("P1001"), Hdfc, Kapoor, QStringLiteral("30"), QStringLiteral("2024-03-03"), QStringLiteral("0"), QString());
    // Both windows use the same two connections and differ in mode and token, so the refusal below
    // has to come from the bank being held and not from a separate session.
    auto other = window(Mode::Cleared, "Y");
    auto w = window(Mode::Uncleared, "X");
    openBank(*w, 0, QStringLiteral("31/03/2024"));
    ASSERT_TRUE(w->bankOpen());

    // The other workstation's Cleared window: the same bank is refused.
    other->MaskEdBox1->setText(QStringLiteral("01/03/2024"));
    other->MaskEdBox2->setText(QStringLiteral("31/03/2024"));
    activate(*other);
    other->DataGrid1->setFocus();
    other->DataGrid1->setCurrentRow(0);
    QTest::keyClick(other->DataGrid1, Qt::Key_F5);
    EXPECT_FALSE(other->bankOpen());
    EXPECT_EQ(other->SSTab1->tab(), 0);
    EXPECT_EQ(messages->prompts().last(), QStringLiteral("Sorry !! Another User Exists in Same Bank....."));
    EXPECT_EQ(inEdit(Hdfc), QStringLiteral("1"));
    // The refused window has left no rows of its own: the one entry still belongs to X, whose list
    // is untouched by the attempt.
    EXPECT_EQ(rowTexts(Conn, QStringLiteral("select workstation, autotrno from bank_rec")), QStringList{"X|P1001"});

    // SBI has nothing pending: told so, and left unlocked.
    other->DataGrid1->setCurrentRow(1);
    QTest::keyClick(other->DataGrid1, Qt::Key_F5);
    EXPECT_FALSE(other->bankOpen());
    EXPECT_EQ(messages->prompts().last(), QStringLiteral("No Cheques Pending....."));
    EXPECT_EQ(inEdit(Sbi), QStringLiteral("0"));
    QTest::mouseClick(w->BtnCancel, Qt::LeftButton);
}

TEST_F(FrmBankRecTest, ThePeriodBoxesRefuseWhatIsNoDateAndClearDaysBelowNought)
{
    struct Case {
        Mode mode;
        const char *message;
    };
    // Each mode words its refusal differently, so the message is part of the case. The focus must
    // stay in the box on 31/02/2024, and a real date must then let Tab through, which shows that
    // the refusal does not trap the operator.
    for (const Case &c : {Case{Mode::Uncleared, "Not a Valid Date..."}, Case{Mode::Cleared, "Date Not Valid...."}}) {
        auto w = window(c.mode);
        messages->clear();
        w->MaskEdBox1->setFocus();
        w->MaskEdBox1->setText(QStringLiteral("31/02/2024"));
        QTest::keyClick(w->MaskEdBox1, Qt::Key_Tab);
        EXPECT_EQ(messages->prompts(), QStringList{QString::fromLatin1(c.message)});
        EXPECT_TRUE(w->MaskEdBox1->hasFocus());
        w->MaskEdBox1->setText(QStringLiteral("05/04/2024"));
        QTest::keyClick(w->MaskEdBox1, Qt::Key_Tab);
        EXPECT_FALSE(w->MaskEdBox1->hasFocus());
        EXPECT_EQ(w->MaskEdBox1->text(), QStringLiteral("05/04/2024"));
    }

    auto w = window(Mode::Uncleared);
    struct Days {
        const char *typed;
        bool refused;
    };
    // The border lies between -1 and 0. Nought days is a valid choice, as it proposes the
    // transaction date itself as the bank date.
    for (const Days &d : {Days{"0", false}, Days{"-1", true}}) {
        messages->clear();
        w->MyNum2->setFocus();
        // The old number is selected so that the typed one replaces it instead of being added to
        // its digits.
        w->MyNum2->selectAll();
        QTest::keyClicks(w->MyNum2, QString::fromLatin1(d.typed));
        QTest::keyClick(w->MyNum2, Qt::Key_Tab);
        EXPECT_EQ(messages->prompts(), d.refused ? QStringList{"Must be Greter than 1..."} : QStringList{}) << d.typed;
        EXPECT_EQ(w->MyNum2->hasFocus(), d.refused) << d.typed;
    }
}

TEST_F(FrmBankRecTest, TheClearedWindowShowsItsOpeningAndClosing)
{
    MainConn.execute(QStringLiteral("update Master set op_bal = -250.5 where autotrno = 21"));
    payment(QStringLiteral("P1001"), Sbi, Kapoor, QStringLiteral("100"), QStringLiteral("2024-03-03"), QStringLiteral("1"),
            QStringLiteral("2024-03-04"));
    auto w = window(Mode::Cleared);
    // The voucher is dated 03/03 and its bank date is 04/03, so a period of that single day finds
    // it by the bank date alone. The opening stays -250.50 and the closing is -250.50 - 100 =
    // -350.50.
    w->MaskEdBox1->setText(QStringLiteral("04/03/2024"));
    w->MaskEdBox2->setText(QStringLiteral("04/03/2024"));
    openBank(*w, 1, QStringLiteral("04/03/2024"));
    ASSERT_TRUE(w->bankOpen()) << messages->prompts().join(u'|').toStdString();
    EXPECT_EQ(w->Label4->text(), QStringLiteral("Opening Balance"));
    EXPECT_EQ(w->Label5->text(), QStringLiteral("-250.50"));
    EXPECT_EQ(w->Label7->text(), QStringLiteral("-350.50"));
    EXPECT_TRUE(w->Label13->isVisible());

    // Its statement prints the closing balance, on the side of the ledger's opening.
    QTest::mouseClick(w->CmdPrn, Qt::LeftButton);
    ASSERT_NE(designer, nullptr);
    // The balance travels without its sign in one of two fields: field 6 here, where the ledger
    // opening is negative, and field 5 in the next test, where it is 0. So -350.50 arrives as
    // 350.5.
    EXPECT_EQ(designer->formulaField(6).text(), QStringLiteral("350.5"));
    EXPECT_EQ(designer->formulaField(14).text(), QStringLiteral("'C'"));
    EXPECT_EQ(designer->formulaField(15).text(), QStringLiteral("'(Cleared)'"));
    QTest::mouseClick(w->BtnCancel, Qt::LeftButton);
}

TEST_F(FrmBankRecTest, PrintHandsTheListAndTheBankBalanceToTheStatement)
{
    // The apostrophe, doubled for SQL, checks that such a name reaches the page whole. With an
    // opening of 0 the bank balance is just the cleared 15500, and the pending 800 is the one
    // entry listed.
    MainConn.execute(QStringLiteral("update Master set ac_name = 'Shah''s Bank', op_bal = 0 where autotrno = 20"));
    receipt(QStringLiteral("R1"), Hdfc, QStringLiteral("1"), QStringLiteral("2024-03-01"), QStringLiteral("recd"),
            {{Kapoor, "15500", "A", "1", "2024-03-02"}, {Mehta, "800", "CHQ-55", "0", ""}});
    auto w = window(Mode::Uncleared);
    openBank(*w, 0, QStringLiteral("31/03/2024"));
    ASSERT_TRUE(w->bankOpen());
    QTest::mouseClick(w->CmdPrn, Qt::LeftButton);
    ASSERT_NE(designer, nullptr);
    // The formula holds the plain number, while the page below shows it as 15,500.00. The two
    // checks together cover what is handed over and how it is laid out.
    EXPECT_EQ(designer->formulaField(5).text(), QStringLiteral("15500"));
    EXPECT_EQ(designer->formulaField(14).text(), QStringLiteral("'U'"));
    EXPECT_EQ(designer->formulaField(15).text(), QStringLiteral("'(UnCleared)'"));
    const QString text = printed();
    EXPECT_TRUE(text.contains(QStringLiteral("For the Bank HDFC - Shah's Bank"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("01/03/2024|CHQ-55|1|BR|recd|800.00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Balance as per Bank|15,500.00"))) << text.toStdString();

    const QString stem = WidgetDriver::artifactsFolder() + QStringLiteral("/bank-reconciliation-statement");
    ReportRenderer::writePdf(doc, stem + QStringLiteral(".pdf"));
    QProcess pdfText;
    // The text is read back out of the finished PDF, with "-" sending it to standard output. If
    // the tool cannot be started the output is empty, and the checks below fail instead of passing
    // unnoticed.
    pdfText.start(QStringLiteral("pdftotext"), {stem + QStringLiteral(".pdf"), QStringLiteral("-")});
    pdfText.waitForFinished(30000);
    const QString inPdf = QString::fromUtf8(pdfText.readAllStandardOutput());
    EXPECT_TRUE(inPdf.contains(QStringLiteral("Shah's Bank"))) << inPdf.toStdString();
    EXPECT_TRUE(inPdf.contains(QStringLiteral("(UnCleared)"))) << inPdf.toStdString();
    QProcess picture;
    // With -singlefile the picture is named after the stem with no page number, which is the name
    // the check below looks for.
    picture.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                               QStringLiteral("-singlefile"), stem + QStringLiteral(".pdf"), stem});
    picture.waitForFinished(30000);
    EXPECT_TRUE(QFile::exists(stem + QStringLiteral(".png")));

    // A negative opening puts the balance on the other side, without its sign.
    QTest::mouseClick(w->BtnCancel, Qt::LeftButton);
    MainConn.execute(QStringLiteral("update Master set op_bal = -20000 where autotrno = 20"));
    // The bank is opened again so that the changed opening is read: -20000 + 15500 = -4500,
    // expected in field 6 as 4500.
    openBank(*w, 0, QStringLiteral("31/03/2024"));
    ASSERT_TRUE(w->bankOpen());
    QTest::mouseClick(w->CmdPrn, Qt::LeftButton);
    EXPECT_EQ(designer->formulaField(6).text(), QStringLiteral("4500"));
    QTest::mouseClick(w->BtnCancel, Qt::LeftButton);
}

namespace {

// Clicks five pixels inside the column's head at half its height. The click goes to the viewport,
// which is where a header view gets its mouse events, and the viewport position allows for a
// scrolled grid.
void clickHead(LineGrid *grid, int column)
{
    QHeaderView *head = grid->horizontalHeader();
    QTest::mouseClick(head->viewport(), Qt::LeftButton, {},
                      QPoint(head->sectionViewportPosition(column) + 5, head->height() / 2));
}

}  // namespace

TEST_F(FrmBankRecTest, EnterMarksTheEntriesTheBalanceFollowsAndSaveClearsThem)
{
    // The deposit of 10/03 comes first in the list and the withdrawal of 12/03 second. Neither is
    // cleared, so the bank balance starts at the opening of 10000.
    receipt(QStringLiteral("R1"), Hdfc, QStringLiteral("1"), QStringLiteral("2024-03-10"), QStringLiteral("recd"),
            {{Kapoor, "1000", "A", "0", ""}});
    payment(QStringLiteral("P1001"), Hdfc, Kapoor, QStringLiteral("300"), QStringLiteral("2024-03-12"), QStringLiteral("0"), QString());
    auto w = window(Mode::Uncleared);
    openBank(*w, 0, QStringLiteral("31/03/2024"));
    ASSERT_TRUE(w->bankOpen());
    ASSERT_EQ(w->TDBGrid1->shownRowCount(), 2);
    EXPECT_EQ(w->Label5->text(), QStringLiteral("10000.00"));

    // Enter on the deposit: its date and one clear day, the bank balance up by it,
    // and the cursor on to the next row's bank date.
    QTest::keyClick(w->TDBGrid1, Qt::Key_Return);
    EXPECT_EQ(w->TDBGrid1->cellText(0, 6), QStringLiteral("11/03/2024"));
    EXPECT_EQ(w->Label5->text(), QStringLiteral("11000.00"));
    EXPECT_EQ(w->TDBGrid1->currentRow(), 1);
    EXPECT_EQ(w->TDBGrid1->currentColumn(), 6);
    // The mark is already in bank_rec before any Save, while the vouchers are still unchanged. The
    // row not yet marked has a null date, shown here as an empty text.
    EXPECT_EQ(rowTexts(Conn, QStringLiteral("select ifnull(bank_date,'') from bank_rec order by row_no")),
              (QStringList{"2024-03-11", ""}));

    // A typed date on the withdrawal is kept and lowers the balance.
    QTest::keyClicks(w->TDBGrid1, QStringLiteral("13/03/2024"));
    // Typing opens an editor in the cell and the focus moves to it, so Return has to go to the
    // focused widget and not to the grid. The balance then falls by 300, from 11000 to 10700.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(w->TDBGrid1->cellText(1, 6), QStringLiteral("13/03/2024"));
    EXPECT_EQ(w->Label5->text(), QStringLiteral("10700.00"));

    // Digits over a shown date change nothing; the arrows keep to the bank date.
    w->TDBGrid1->setFocus();
    QTest::keyClick(w->TDBGrid1, Qt::Key_Up);
    EXPECT_EQ(w->TDBGrid1->currentRow(), 0);
    EXPECT_EQ(w->TDBGrid1->currentColumn(), 6);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("25"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    EXPECT_EQ(w->TDBGrid1->currentColumn(), 6);
    EXPECT_EQ(w->TDBGrid1->cellText(0, 6), QStringLiteral("11/03/2024"));
    EXPECT_EQ(w->Label8->text(), QStringLiteral("recd"));
    EXPECT_EQ(w->controlText(QStringLiteral("Bank_Bal")), QStringLiteral("10700"));

    messages->clear();
    // Queued before the click, because the question is asked and answered while the click is still
    // being handled.
    messages->queueAnswer(Msg::Yes);
    QTest::mouseClick(w->BtnSave, Qt::LeftButton);
    EXPECT_EQ(messages->prompts(), QStringList{"Want to Clear Checked Transaction ???? "});
    // Each line carries the date it was marked with, 11/03 by default and 13/03 as typed. P sorts
    // before R, hence the order.
    EXPECT_EQ(rowTexts(MainConn, QStringLiteral("select mauto, bank_flg, bank_date from mast_trm order by mauto")),
              (QStringList{"P1001|1|2024-03-13", "R1001|1|2024-03-11"}));
    // The receipt's voucher takes the flag and date of its line. There is one row because the
    // payment has none in this table.
    EXPECT_EQ(rowTexts(MainConn, QStringLiteral("select bank_flg, bank_date from mast_tra")), QStringList{"1|2024-03-11"});
    EXPECT_FALSE(w->bankOpen());
    EXPECT_EQ(inEdit(Hdfc), QStringLiteral("0"));
    EXPECT_EQ(w->SSTab1->tab(), 0);
    EXPECT_FALSE(w->CmdPrn->isEnabled());
    EXPECT_TRUE(w->BtnExit->isEnabled());
}

// A date left typed in its cell is marked as Save is pressed. Where the list can
// no longer keep it (another workstation took this one's list for a stopped
// workstation's and removed it), the operator is told so and Save stops there:
// no question, nothing cleared, the bank still open.
TEST_F(FrmBankRecTest, ADateTheListCannotKeepStopsTheSave)
{
    receipt(QStringLiteral("R1"), Hdfc, QStringLiteral("1"), QStringLiteral("2024-03-10"), QStringLiteral("recd"),
            {{Kapoor, "1000", "A", "0", ""}});
    auto w = window(Mode::Uncleared);
    openBank(*w, 0, QStringLiteral("31/03/2024"));
    ASSERT_TRUE(w->bankOpen()) << messages->prompts().join(u'|').toStdString();
    QTest::keyClicks(w->TDBGrid1, QStringLiteral("13/03/2024"));
    // The test rests on the date still being in the open editor: had it been stored already, Save
    // would have nothing left to mark.
    ASSERT_TRUE(w->TDBGrid1->editActive());
    // Removes the rows behind the window's back, so the grid still shows an entry that the table
    // can no longer take.
    Conn.execute(QStringLiteral("delete from bank_rec"));
    messages->clear();
    // Yes is queued although no question is expected. If Save did ask, it would be told to go on,
    // and the voucher check below would show the entry cleared.
    messages->queueAnswer(Msg::Yes);
    QTest::mouseClick(w->BtnSave, Qt::LeftButton);
    EXPECT_EQ(messages->prompts(), QStringList{BankRecList::listLostMessage()});
    EXPECT_TRUE(w->bankOpen());
    EXPECT_EQ(w->TDBGrid1->cellText(0, 6), QString());
    EXPECT_EQ(rowTexts(MainConn, QStringLiteral("select bank_flg, ifnull(bank_date,'N') from mast_trm")), QStringList{"0|N"});
    EXPECT_EQ(inEdit(Hdfc), QStringLiteral("1"));
    QTest::mouseClick(w->BtnCancel, Qt::LeftButton);
    EXPECT_EQ(inEdit(Hdfc), QStringLiteral("0"));
}

TEST_F(FrmBankRecTest, TheClearedWindowUnselectsReselectsAndF3KeepsToTheYearLock)
{
    receipt(QStringLiteral("R1"), Hdfc, QStringLiteral("1"), QStringLiteral("2024-03-10"), QStringLiteral("recd"),
            {{Kapoor, "1000", "A", "1", "2024-03-12"}});
    auto w = window(Mode::Cleared);
    // The lock is taken off explicitly, so the first marks do not depend on the year the window
    // would otherwise go by.
    w->setYearLock({});
    w->MaskEdBox1->setText(QStringLiteral("01/03/2024"));
    w->MaskEdBox2->setText(QStringLiteral("31/03/2024"));
    openBank(*w, 0, QStringLiteral("01/03/2024"));
    ASSERT_TRUE(w->bankOpen()) << messages->prompts().join(u'|').toStdString();
    EXPECT_EQ(w->Label7->text(), QStringLiteral("11000.00"));

    QTest::keyClick(w->TDBGrid1, Qt::Key_Return);
    EXPECT_EQ(w->TDBGrid1->cellText(0, 6), QString());
    EXPECT_EQ(w->Label7->text(), QStringLiteral("10000.00"));
    w->TDBGrid1->setFocus();
    QTest::keyClick(w->TDBGrid1, Qt::Key_Return);
    // Selecting again proposes the transaction date and one clear day, 10/03 + 1 = 11/03. The
    // former bank date of 12/03 is not brought back.
    EXPECT_EQ(w->TDBGrid1->cellText(0, 6), QStringLiteral("11/03/2024"));
    EXPECT_EQ(w->Label7->text(), QStringLiteral("11000.00"));

    // F3 under the year lock is refused; without it the date goes and the
    // balance stays.
    messages->clear();
    // The entry's date of 11/03 lies before the lock's 31/03, so the key must leave the cell
    // alone.
    w->setYearLock({true, QStringLiteral("31/03/2024")});
    w->TDBGrid1->setFocus();
    QTest::keyClick(w->TDBGrid1, Qt::Key_F3);
    EXPECT_EQ(messages->prompts(), QStringList{"Sorry....Data Has Already Locked !!!!"});
    EXPECT_EQ(w->TDBGrid1->cellText(0, 6), QStringLiteral("11/03/2024"));
    w->setYearLock({});
    QTest::keyClick(w->TDBGrid1, Qt::Key_F3);
    EXPECT_EQ(w->TDBGrid1->cellText(0, 6), QString());
    EXPECT_EQ(w->Label7->text(), QStringLiteral("11000.00"));

    // Saved, the receipt is taken back on its line and its voucher.
    messages->queueAnswer(Msg::Yes);
    QTest::mouseClick(w->BtnSave, Qt::LeftButton);
    EXPECT_EQ(rowTexts(MainConn, QStringLiteral("select bank_flg, ifnull(bank_date,'N') from mast_trm")), QStringList{"0|N"});
    EXPECT_FALSE(w->bankOpen());
}

TEST_F(FrmBankRecTest, ColumnHeadsSearchTheEntriesWithNextAndPrevious)
{
    // The rows in order are 0: Q7X, 500; 1: ZERO, 0; 2: q7y, 250; 3: the payment of 300 dated
    // 06/03. The two numbers differ in case, and a row that does not match stands between them.
    receipt(QStringLiteral("R1"), Hdfc, QStringLiteral("1"), QStringLiteral("2024-03-01"), QStringLiteral("recd"),
            {{Kapoor, "500", "Q7X", "0", ""}, {Mehta, "0", "ZERO", "0", ""}});
    receipt(QStringLiteral("R2"), Hdfc, QStringLiteral("2"), QStringLiteral("2024-03-05"), QStringLiteral("recd"),
            {{Kapoor, "250", "q7y", "0", ""}});
    payment(QStringLiteral("P1001"), Hdfc, Kapoor, QStringLiteral("300"), QStringLiteral("2024-03-06"), QStringLiteral("0"), QString());
    auto w = window(Mode::Uncleared);
    openBank(*w, 0, QStringLiteral("31/03/2024"));
    ASSERT_TRUE(w->bankOpen());
    ASSERT_EQ(w->TDBGrid1->shownRowCount(), 4);
    // Starts on the last row, so a search that went on from the cursor would miss row 0.
    w->TDBGrid1->setCurrentRow(3);

    // Typing searches from the first row, which is itself tested.
    clickHead(w->TDBGrid1, 1);
    EXPECT_TRUE(w->Text1->isVisible());
    EXPECT_EQ(w->Label1->text(), QStringLiteral(" Search For Our Number"));
    EXPECT_EQ(w->SearchGrid(), 2);
    // The apostrophe is dropped as it is typed, so the box holds q7, which matches Q7X in spite of
    // the case.
    QTest::keyClicks(w->Text1, QStringLiteral("q'7"));
    EXPECT_EQ(w->Text1->text(), QStringLiteral("q7"));
    EXPECT_EQ(w->TDBGrid1->currentRow(), 0);
    clickHead(w->TDBGrid1, 2);
    EXPECT_EQ(w->Label1->text(), QStringLiteral(" Search For Computer No."));
    WidgetDriver::saveScreenshot(w.get(), QStringLiteral("bank-reconciliation-search.png"));
    EXPECT_EQ(LayoutCheck::faults(w.get()), QStringList{});
    clickHead(w->TDBGrid1, 1);
    QTest::keyClicks(w->Text1, QStringLiteral("q7"));
    // Next finds the other case; past the last match the row found stays.
    messages->clear();
    QTest::mouseClick(w->CmdNext, Qt::LeftButton);
    EXPECT_EQ(w->TDBGrid1->currentRow(), 2);
    QTest::mouseClick(w->CmdNext, Qt::LeftButton);
    EXPECT_EQ(messages->prompts(), QStringList{"Not Found ......!"});
    EXPECT_EQ(w->TDBGrid1->currentRow(), 2);
    // The highlight is checked apart from the cursor, since a search that fails must not move or
    // clear either of them.
    EXPECT_EQ(w->TDBGrid1->selectedRows(), QSet<int>{2});
    QTest::mouseClick(w->CmdPrev, Qt::LeftButton);
    EXPECT_EQ(w->TDBGrid1->currentRow(), 0);

    // The number box's 0.00 finds the deposit of nought.
    clickHead(w->TDBGrid1, 4);
    EXPECT_TRUE(w->MyNum1->isVisible());
    EXPECT_EQ(w->MyNum1->text(), QStringLiteral("0.00"));
    // Nought is a value to look for and not an empty box: row 0 has 500 and is passed over, and
    // row 1 matches.
    QTest::keyClick(w->MyNum1, Qt::Key_Return);
    EXPECT_EQ(w->TDBGrid1->currentRow(), 1);

    // A blank date with Next finds the next entry with no bank date.
    clickHead(w->TDBGrid1, 6);
    EXPECT_TRUE(w->MyDate->isVisible());
    EXPECT_TRUE(w->MyDate->isBlank());
    // Called directly, with the cursor on row 1 from the search before. Here a blank date means no
    // bank date, so row 2 is the next match, while the Search button below refuses the same blank.
    w->Search_Date(LookupList::Direction::Next);
    EXPECT_EQ(w->TDBGrid1->currentRow(), 2);
    // Search with it blank: no date.
    messages->clear();
    // Enabled by hand, because a disabled button ignores the click and the handler would not be
    // reached.
    w->CmdSearch->setEnabled(true);
    QTest::mouseClick(w->CmdSearch, Qt::LeftButton);
    EXPECT_EQ(messages->prompts(), QStringList{"Invalid Date"});
    // A date typed: that day.
    clickHead(w->TDBGrid1, 0);
    w->MyDate->setText(QStringLiteral("06/03/2024"));
    QTest::keyClick(w->MyDate, Qt::Key_Return);
    EXPECT_EQ(w->TDBGrid1->currentRow(), 3);
    QTest::mouseClick(w->BtnCancel, Qt::LeftButton);
}

TEST_F(FrmBankRecTest, SearchingAnEmptyListSaysSoAndNeverEndsTheProgram)
{
    // With Master empty there are no banks to list, so each search has to cope without a current
    // row.
    MainConn.execute(QStringLiteral("delete from Master"));
    auto w = window(Mode::Cleared);
    ASSERT_EQ(w->DataGrid1->array()->rowCount(), 0);
    messages->clear();
    w->CmdSearch->setEnabled(true);
    QTest::mouseClick(w->CmdSearch, Qt::LeftButton);
    EXPECT_EQ(messages->prompts(), QStringList{"No Records to Search...."});
    // Next and Previous of every kind on the empty list find nothing, quietly.
    for (int column : {0, 2}) {
        clickHead(w->DataGrid1, column);
        w->CmdNext->setEnabled(true);
        w->CmdPrev->setEnabled(true);
        QTest::mouseClick(w->CmdNext, Qt::LeftButton);
        QTest::mouseClick(w->CmdPrev, Qt::LeftButton);
    }
    w->Search_Date(LookupList::Direction::Next);
    w->Search_Number(LookupList::Direction::Prev);
    // Still the one message from the Search button, so none of the stepping searches added a
    // prompt.
    EXPECT_EQ(messages->prompts(), QStringList{"No Records to Search...."});
}

TEST_F(FrmBankRecTest, AltSSearchesTheBankListByItsCurrentColumn)
{
    auto w = window(Mode::Uncleared);
    w->DataGrid1->setFocus();
    w->DataGrid1->setCurrentCell(0, 1);
    // Alt+S does for the current column what a click on its head does. SearchGrid is 1 for the
    // bank list and 2 for the entries, and so tells which grid the search works on.
    QTest::keyClick(w->DataGrid1, Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(w->Text1->isVisible());
    EXPECT_EQ(w->SearchGrid(), 1);
    QTest::keyClicks(w->Text1, QStringLiteral("sbi"));
    EXPECT_EQ(w->DataGrid1->currentRow(), 1);
    // An incomplete date searched on a text column finds nothing and says so.
    messages->clear();
    w->MyDate->setText(QStringLiteral("12/0"));
    w->Search_Date(LookupList::Direction::Next);
    EXPECT_EQ(messages->prompts(), QStringList{"Not Found ......!"});
    EXPECT_EQ(w->DataGrid1->currentRow(), 1);
}

TEST_F(FrmBankRecTest, ATextLeftInTheBankDateIsStoredOnlyAsAnOpenDate)
{
    // Two entries are needed so that the Down key has a row to move to, since leaving the row is
    // what makes the typed text be judged.
    receipt(QStringLiteral("R1"), Hdfc, QStringLiteral("1"), QStringLiteral("2024-03-10"), QStringLiteral("recd"),
            {{Kapoor, "1000", "A", "0", ""}, {Mehta, "400", "B", "0", ""}});
    auto w = window(Mode::Uncleared);
    w->setYearLock({true, QStringLiteral("15/03/2024")});
    openBank(*w, 0, QStringLiteral("31/03/2024"));
    ASSERT_TRUE(w->bankOpen());
    struct Case {
        const char *typed;
        const char *message;  // "" none
        const char *stored;
    };
    // One case for each outcome: 31/02 is no date, 12/03 follows the transaction of 10/03 but
    // falls under the lock of 15/03, and 20/03 is past both and is stored.
    for (const Case &c : {Case{"31/02/2024", "Not Valid Date....", ""}, Case{"12/03/2024", "Sorry....Data Has Already Locked !!!!", ""},
                          Case{"20/03/2024", "", "2024-03-20"}}) {
        messages->clear();
        w->TDBGrid1->setFocus();
        // The cursor is put back on the first row each time, because the Down key of the case
        // before may have moved it on.
        w->TDBGrid1->setCurrentCell(0, 6);
        QTest::keyClicks(w->TDBGrid1, QString::fromLatin1(c.typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_EQ(messages->prompts(), *c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList{}) << c.typed;
        EXPECT_EQ(rowTexts(Conn, QStringLiteral("select ifnull(bank_date,'') from bank_rec order by row_no limit 1")),
                  QStringList{QString::fromLatin1(c.stored)})
            << c.typed;
        // Moved off by an arrow, the balance is not the mark's.
        EXPECT_EQ(w->Label5->text(), QStringLiteral("10000.00"));
    }
    QTest::mouseClick(w->BtnCancel, Qt::LeftButton);
}
