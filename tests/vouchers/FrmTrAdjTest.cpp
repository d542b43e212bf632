/*
 * Drives the FrmTrAdj window through its controls and handlers and checks what reaches the
 * operator, the database and the report viewer. The global ReportPurpose must be set before the
 * window is built, since it decides between voucher printing and renumbering. The type list and
 * the viewer are reached through the static hooks showChoice and showReport, which tests replace
 * to act as the operator or to record what is handed over. Prompts collect in messages and are
 * compared as one text joined with a bar.
 */
#include "common/Globals.h"
#include "lookup/LookupHandover.h"
#include "lookup/SelectedHelpFilter.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/FlexGrid.h"
#include "platform/controls/OptionButton.h"
#include "platform/controls/TextBox.h"
#include "tests/support/Workstation.h"
#include "tests/vouchers/VoucherRows.h"
#include "vouchers/FrmAchoice.h"
#include "vouchers/FrmTrAdj.h"
#include "reports/RepForm.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

class FrmTrAdjTest : public WorkstationTest {
protected:
    // The hooks are static and outlive each test, and the lambdas put there capture locals of the
    // test by reference. They go back to the real dialogs here, or a later test would call into a
    // dead stack frame.
    void TearDown() override
    {
        ReportPurpose.clear();
        IsAdmin = false;
        FrmAchoice::ChoiceResult.clear();
        FrmTrAdj::showChoice = [](QWidget *parent) {
            FrmAchoice list(parent);
            list.exec();
        };
        FrmTrAdj::showReport = [](const ReportOpener &o, QWidget *p) { RepForm::showReport(o, p); };
        WorkstationTest::TearDown();
    }
};

TEST_F(FrmTrAdjTest, ThePurposeLaysTheWindowOut)
{
    ReportPurpose = QStringLiteral("PrintVou");
    FrmTrAdj print(MainConn);
    EXPECT_FALSE(print.renumbering());
    EXPECT_EQ(print.windowTitle(), QStringLiteral("Print Voucher "));
    // The window is not shown in this test, so isVisible() would be false for each control.
    // isVisibleTo() tells whether the control would appear once its window does.
    EXPECT_TRUE(print.Text1(0)->isVisibleTo(&print));
    EXPECT_FALSE(print.Check1(0)->isVisibleTo(&print));
    EXPECT_FALSE(print.Transfer->isVisibleTo(&print));

    ReportPurpose = QStringLiteral("AdjustTran");
    FrmTrAdj adjust(MainConn);
    EXPECT_TRUE(adjust.renumbering());
    EXPECT_EQ(adjust.windowTitle(), QStringLiteral("Adjust Transaction No. "));
    EXPECT_FALSE(adjust.Text1(0)->isVisibleTo(&adjust));
    for (int box : {0, 1, 4, 5, 8})
        EXPECT_TRUE(adjust.Check1(box)->isVisibleTo(&adjust)) << box;
    for (int box : {2, 3, 6, 7})
        EXPECT_FALSE(adjust.Check1(box)->isVisibleTo(&adjust)) << box;
    EXPECT_TRUE(adjust.Transfer->isVisibleTo(&adjust));
    EXPECT_FALSE(adjust.Transfer->value());
}

TEST_F(FrmTrAdjTest, RenumberingAsksForATypeThenRunsAndUnticks)
{
    IsAdmin = true;
    ReportPurpose = QStringLiteral("AdjustTran");
    // The voucher is stored with 7 as its last value; after the run its tr_no reads 1.
    VoucherRows::header(MainConn, 1, "24A0000001", "BR", "01", 1, 0, "2024-04-05", "100", "7");
    FrmTrAdj d(MainConn);
    d.CmdOk->click();
    EXPECT_EQ(messages->prompts().join(u'|'), QStringLiteral("Select Transaction Type For Adjustment"));
    messages->clear();
    d.Check1(0)->setValue(1);
    d.Transfer->setValue(true);
    d.CmdOk->click();
    EXPECT_EQ(messages->prompts().join(u'|'), QStringLiteral("Completed Successfully....."));
    EXPECT_EQ(MainConn.scalar("SELECT tr_no FROM mast_tra").toString(), QStringLiteral("1"));
    EXPECT_EQ(d.Check1(0)->value(), 0);
    // Only the type tick is cleared by a run; the Transfer tick stays as the operator left it.
    EXPECT_TRUE(d.Transfer->value());

    messages->clear();
    // The flag drops while the same window is open, so the refusal shows that the right is looked
    // up at the click and not kept from the opening.
    IsAdmin = false;
    d.Check1(0)->setValue(1);
    d.CmdOk->click();
    EXPECT_EQ(messages->prompts().join(u'|'), QStringLiteral("Sorry.......You Have No Rights ........."));
}

TEST_F(FrmTrAdjTest, PrintHandsTheRangeToTheViewer)
{
    ReportPurpose = QStringLiteral("PrintVou");
    FrmTrAdj d(MainConn);
    QStringList handed;
    FrmTrAdj::showReport = [&handed](const ReportOpener &o, QWidget *) {
        for (int i = 0; i < 4; ++i)
            handed << o.controlText(QStringLiteral("Text1(%1)").arg(i));
    };
    d.Text1(0)->setText("CR");
    // The bounds are compared as numbers: 10 to 9 is refused, while as text "10" sorts before "9"
    // and would pass. Equal bounds, 10 to 10, are accepted below.
    d.Text1(2)->setText("10");
    d.Text1(3)->setText("9");
    d.CmdOk->click();
    EXPECT_EQ(messages->prompts().join(u'|'), QStringLiteral("Starting Voucher No < = Ending Voucher No"));
    EXPECT_TRUE(handed.isEmpty());
    d.Text1(3)->setText("10");
    d.CmdOk->click();
    EXPECT_EQ(ReportName, QStringLiteral("PrintVoue"));
    EXPECT_EQ(handed, QStringList({"CR", "", "10", "10"}));
}

TEST_F(FrmTrAdjTest, TypeListOkCancelAndEsc)
{
    ReportPurpose = QStringLiteral("PrintVou");
    FrmTrAdj d(MainConn);
    int step = 0;
    // Ok on the third row, then Cancel, then Esc after another Ok.
    FrmTrAdj::showChoice = [&step](QWidget *parent) {
        // The replaced hook builds the list but never calls exec(), so no modal loop waits for
        // input. The step counter picks the operator's action for each of the three visits.
        FrmAchoice list(parent);
        EXPECT_EQ(list.windowTitle(), QStringLiteral(" Transaction Type Help"));
        EXPECT_EQ(list.HGrid->textMatrix(0, 0), QStringLiteral("Type Code"));
        EXPECT_EQ(list.HGrid->rows(), 5);
        if (step == 0) {
            // Row 0 holds the headings, so the five rows are four types, and row 3 is CR.
            list.HGrid->setCurrentCell(3, 0);
            list.okClick();
        } else if (step == 1) {
            list.cancelClick();
        } else {
            list.show();
            QTest::keyClick(&list, Qt::Key_Escape);
        }
        ++step;
    };
    d.Help_Proc(0);
    EXPECT_EQ(d.Text1(0)->text(), QStringLiteral("CR"));
    d.Help_Proc(0);
    EXPECT_EQ(d.Text1(0)->text(), QString());
    // The result is preset because the Cancel before left the box empty. Only an Esc that leaves
    // ChoiceResult alone lets BP reach the box.
    FrmAchoice::ChoiceResult = QStringLiteral("BP");
    d.Help_Proc(0);
    EXPECT_EQ(d.Text1(0)->text(), QStringLiteral("BP"));  // Esc keeps the previous pick
    EXPECT_EQ(step, 3);
}

TEST_F(FrmTrAdjTest, LeavingTheBoxes)
{
    ReportPurpose = QStringLiteral("PrintVou");
    VoucherRows::book(MainConn, "01", "HDFC", 1);
    FrmTrAdj d(MainConn);
    d.Text1(0)->setText("MJ");
    // The control that gets the focus decides: on the way to Cancel the same MJ passes without a
    // check, which is why only two prompts are expected below.
    EXPECT_FALSE(d.boxLeft(0, d.CmdOk));
    EXPECT_TRUE(d.boxLeft(0, d.CmdCancel));
    d.Text1(1)->setText("02");
    EXPECT_FALSE(d.boxLeft(1, d.CmdOk));
    EXPECT_EQ(messages->prompts().join(u'|'),
              QStringLiteral("Transaction Type Not Valid ...Press <F10>|Document Type Not valid... Press <F10>"));
}

// F10 in the document box lists the open year's document types in the lookup dialog,
// and the row picked there fills the box.
TEST_F(FrmTrAdjTest, TheDocumentLookupListsTheYearsBooks)
{
    ReportPurpose = QStringLiteral("PrintVou");
    VoucherRows::book(MainConn, QStringLiteral("01"), QStringLiteral("HDFC"), 1);
    FrmTrAdj d(MainConn);
    const LookupOpener before = setLookupOpener({});  // the dialog itself
    QTimer operatorAtLookup;
    operatorAtLookup.setInterval(20);
    // Help_Proc(1) blocks in the dialog's modal loop, so the pick has to come from a timer running
    // inside that loop. It polls every 20 ms until the lookup is the active modal widget, and
    // stops before view() so that no later tick picks again.
    QObject::connect(&operatorAtLookup, &QTimer::timeout, [&] {
        if (auto *lookup = qobject_cast<SelectedHelpFilter *>(QApplication::activeModalWidget())) {
            operatorAtLookup.stop();
            lookup->view();
        }
    });
    operatorAtLookup.start();
    d.Help_Proc(1);
    setLookupOpener(before);
    EXPECT_EQ(d.Text1(1)->text(), QStringLiteral("01"));
    EXPECT_TRUE(messages->prompts().isEmpty()) << messages->prompts().join(u'|').toStdString();
}
