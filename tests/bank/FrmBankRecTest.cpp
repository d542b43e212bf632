// The Uncleared and Cleared windows as an operator works them: a bank opened from
// the list by F5, its balances and list, Cancel, Esc, the period boxes, and the
// statement printed.

#include "tests/bank/BankRecFixture.h"

#include "bank/FrmBankRec.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/NumericBox.h"
#include "platform/controls/TabControl.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportRegistry.h"
#include "platform/report/ReportRenderer.h"
#include "reports/ProgramReports.h"
#include "reports/ReportKeys.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/WidgetDriver.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

using BankRecList::Mode;

class FrmBankRecTest : public BankRecFixture {
protected:
    void SetUp() override
    {
        BankRecFixture::SetUp();
        ProgramReports::registry().clear();
        FrmBankRec::showReport = [this](const ReportOpener &opener, QWidget *) {
            ReportDesigner *d = ReportKeys::bind(ReportName, ProgramReports::registry(), opener);
            ASSERT_NE(d, nullptr) << ReportName.toStdString();
            designer = d;
            doc = d->compose();
        };
    }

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
        w.MaskEdBox1->setText(upTo);
        activate(w);
        w.DataGrid1->setFocus();
        w.DataGrid1->setCurrentRow(row);
        QTest::keyClick(w.DataGrid1, Qt::Key_F5);
    }
    QString voucherTables()
    {
        return rowTexts(MainConn, QStringLiteral("checksum table mast_tra, mast_trm, R_Mast")).join(u',');
    }
    QString printed() const
    {
        QStringList all;
        for (int p = 0; p < doc.pageCount(); ++p)
            all << doc.pageTexts(p);
        return all.join(u'|');
    }

    ReportDesigner *designer = nullptr;
    ReportDocument doc;
};

TEST_F(FrmBankRecTest, F5OpensTheBankWithItsListAndBalancesAndCancelLeavesTheBooksAlone)
{
    receipt(QStringLiteral("R1"), Hdfc, QStringLiteral("1"), QStringLiteral("2024-03-01"), QStringLiteral("two lines"),
            {{Kapoor, "5000", "A", "1", "2024-03-02"}, {Mehta, "2000", "B", "0", ""}});
    payment(QStringLiteral("P1001"), Hdfc, Kapoor, QStringLiteral("3000"), QStringLiteral("2024-03-03"), QStringLiteral("0"), QString());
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
    QApplication::processEvents();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(inEdit(Hdfc), QStringLiteral("1"));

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
    w.reset();
    EXPECT_EQ(rowTexts(Conn, QStringLiteral("select count(*) from bank_rec")), QStringList{"0"});
}

TEST_F(FrmBankRecTest, ABankHeldElsewhereOrWithoutEntriesStaysOnTheList)
{
    payment(QStringLiteral("P1001"), Hdfc, Kapoor, QStringLiteral("30"), QStringLiteral("2024-03-03"), QStringLiteral("0"), QString());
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
    for (const Days &d : {Days{"0", false}, Days{"-1", true}}) {
        messages->clear();
        w->MyNum2->setFocus();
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
    EXPECT_EQ(designer->formulaField(6).text(), QStringLiteral("350.5"));
    EXPECT_EQ(designer->formulaField(14).text(), QStringLiteral("'C'"));
    EXPECT_EQ(designer->formulaField(15).text(), QStringLiteral("'(Cleared)'"));
    QTest::mouseClick(w->BtnCancel, Qt::LeftButton);
}

TEST_F(FrmBankRecTest, PrintHandsTheListAndTheBankBalanceToTheStatement)
{
    MainConn.execute(QStringLiteral("update Master set ac_name = 'Shah''s Bank', op_bal = 0 where autotrno = 20"));
    receipt(QStringLiteral("R1"), Hdfc, QStringLiteral("1"), QStringLiteral("2024-03-01"), QStringLiteral("recd"),
            {{Kapoor, "15500", "A", "1", "2024-03-02"}, {Mehta, "800", "CHQ-55", "0", ""}});
    auto w = window(Mode::Uncleared);
    openBank(*w, 0, QStringLiteral("31/03/2024"));
    ASSERT_TRUE(w->bankOpen());
    QTest::mouseClick(w->CmdPrn, Qt::LeftButton);
    ASSERT_NE(designer, nullptr);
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
    pdfText.start(QStringLiteral("pdftotext"), {stem + QStringLiteral(".pdf"), QStringLiteral("-")});
    pdfText.waitForFinished(30000);
    const QString inPdf = QString::fromUtf8(pdfText.readAllStandardOutput());
    EXPECT_TRUE(inPdf.contains(QStringLiteral("Shah's Bank"))) << inPdf.toStdString();
    EXPECT_TRUE(inPdf.contains(QStringLiteral("(UnCleared)"))) << inPdf.toStdString();
    QProcess picture;
    picture.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                               QStringLiteral("-singlefile"), stem + QStringLiteral(".pdf"), stem});
    picture.waitForFinished(30000);
    EXPECT_TRUE(QFile::exists(stem + QStringLiteral(".png")));

    // A negative opening puts the balance on the other side, without its sign.
    QTest::mouseClick(w->BtnCancel, Qt::LeftButton);
    MainConn.execute(QStringLiteral("update Master set op_bal = -20000 where autotrno = 20"));
    openBank(*w, 0, QStringLiteral("31/03/2024"));
    ASSERT_TRUE(w->bankOpen());
    QTest::mouseClick(w->CmdPrn, Qt::LeftButton);
    EXPECT_EQ(designer->formulaField(6).text(), QStringLiteral("4500"));
    QTest::mouseClick(w->BtnCancel, Qt::LeftButton);
}
