// The voucher window's header ledger box: F10, Add in the ledger lookup, a new
// ledger keyed in the quick ledger dialog, and the voucher showing it.

#include "common/Globals.h"
#include "lookup/HelpGrid.h"
#include "lookup/LookupHandover.h"
#include "lookup/SelectedHelpFilter.h"
#include "masters/LedMasOnLine.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Label.h"
#include "platform/controls/TextBox.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/Workstation.h"
#include "vouchers/FrmTransnew.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

class FrmTransnewQuickLedgerTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        // Bank ledgers in a group, so that the bank lookup lists them.
        MainConn.execute(QStringLiteral(
            "INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, FLGTYPE, CT_CODE, CL_BAL) VALUES "
            "(1, 'HDFC', 'HDFC BANK', 'B', 5, 0), (2, 'SBI', 'SBI BANK', 'B', 5, 0), (3, 'CASH', 'CASH', 'C', 5, 0)"));
        setLookupOpener({});
        HelpAddPressed = false;
    }
    void TearDown() override
    {
        window.reset();
        setLookupOpener({});
        WidgetDriver::waitUntil([] { return QApplication::activeModalWidget() == nullptr; }, 500);
        WorkstationTest::TearDown();
    }

    // A voucher being added, type BR, the focus in the ledger box.
    FrmTransnew &voucherAtTheLedgerBox()
    {
        window = std::make_unique<FrmTransnew>(MainConn, Conn);
        FrmTransnew &w = *window;
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        w.addClick();
        w.Text1(0)->setText(QStringLiteral("BR"));
        w.typeBoxLeft(w.Text1(1));
        w.Text1(2)->setFocus();
        return w;
    }

    // Runs the operator's steps as the modal windows come up, one step a window:
    // each step is tried on the event loop until its window is active.
    void whenModal(std::vector<std::function<bool(QWidget *)>> steps)
    {
        steps_ = std::move(steps);
        stage_ = 0;
        auto *timer = new QTimer(window.get());
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer] {
            QWidget *modal = QApplication::activeModalWidget();
            if (stage_ >= steps_.size()) {
                timer->stop();
                return;
            }
            if (!modal || !modal->isActiveWindow())
                return;
            // Done with this step: the next waits for the next window.
            if (steps_[stage_](modal))
                ++stage_;
        });
        timer->start();
    }

    std::unique_ptr<FrmTransnew> window;
    std::vector<std::function<bool(QWidget *)>> steps_;
    size_t stage_ = 0;
};

void type(const QString &text)
{
    QTest::keyClicks(QApplication::focusWidget(), text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

}  // namespace

TEST_F(FrmTransnewQuickLedgerTest, AddInTheLedgerLookupBringsTheNewLedgerIntoTheVoucher)
{
    FrmTransnew &w = voucherAtTheLedgerBox();
    bool addShown = false;
    whenModal({
        // The bank lookup: Add, then Cancel.
        [&](QWidget *modal) {
            auto *lookup = qobject_cast<SelectedHelpFilter *>(modal);
            if (!lookup)
                return false;
            auto *add = lookup->find<CommandButton>(QStringLiteral("CmdAdd"));
            addShown = add->isVisible();
            add->click();
            lookup->find<CommandButton>(QStringLiteral("CmdCancle"))->click();
            return true;
        },
        // The quick ledger dialog: code, name, group, type, Save.
        [&](QWidget *modal) {
            auto *d = qobject_cast<LedMasOnLine *>(modal);
            if (!d)
                return false;
            d->Text1(0)->setFocus();
            type(QStringLiteral("NEWBANK"));
            type(QStringLiteral("New Bank Ltd"));
            type(QStringLiteral("SD"));
            type(QString());  // no sub group
            type(QString());  // nor sub-sub group: on to the type
            type(QStringLiteral("B"));
            d->CmdSave->click();
            return true;
        },
    });
    QTest::keyClick(w.Text1(2), Qt::Key_F10);

    EXPECT_TRUE(addShown);
    EXPECT_EQ(stage_, 2u);
    EXPECT_EQ(w.Text1(2)->text(), QStringLiteral("NEWBANK"));
    EXPECT_EQ(w.lblLedgerName->text(), QStringLiteral("New Bank Ltd"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select concat_ws('|', AC_NAME, FLGTYPE, CT_CODE, OP_BAL, CL_BAL, InEdit) "
                                             "from Master where AC_CODE = 'NEWBANK'"))
                  .toString(),
              QStringLiteral("New Bank Ltd|B|4|0.00|0.00|0"));
    EXPECT_EQ(HelpResult, QString());
    EXPECT_FALSE(HelpAddPressed);
    EXPECT_FALSE(HelpAllowAdd);
    EXPECT_TRUE(messages->prompts().isEmpty()) << messages->prompts().join(u'/').toStdString();
}

TEST_F(FrmTransnewQuickLedgerTest, ACancelledDialogLeavesTheBoxAndTheTableAsTheyWere)
{
    FrmTransnew &w = voucherAtTheLedgerBox();
    const long long before = MainConn.scalar(QStringLiteral("select count(*) from Master")).toLongLong();
    // The dialog's group lookup picks "SD": a group code, never a ledger code.
    setLookupOpener([](const LookupRequest &request, QWidget *parent) {
        if (request.dialog == LookupDialog::Grid)
            HelpResult = QStringLiteral("SD");
        else
            SelectedHelpFilter::showModal(LookupKinds::Connections{Conn, MainConn}, parent);
    });
    long reserved = 0;
    whenModal({
        [&](QWidget *modal) {
            auto *lookup = qobject_cast<SelectedHelpFilter *>(modal);
            if (!lookup)
                return false;
            lookup->find<CommandButton>(QStringLiteral("CmdAdd"))->click();
            lookup->find<CommandButton>(QStringLiteral("CmdCancle"))->click();
            return true;
        },
        [&](QWidget *modal) {
            auto *d = qobject_cast<LedMasOnLine *>(modal);
            if (!d)
                return false;
            d->Text1(0)->setFocus();
            type(QStringLiteral("DROPME"));
            reserved = d->LedgerAuto;
            type(QStringLiteral("Dropped"));
            QTest::keyClick(d->Text1(12), Qt::Key_F10);
            d->CmdCancel->click();
            return true;
        },
    });
    QTest::keyClick(w.Text1(2), Qt::Key_F10);

    EXPECT_EQ(stage_, 2u);
    EXPECT_NE(reserved, 0);
    EXPECT_EQ(w.Text1(2)->text(), QString());
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from Master")).toLongLong(), before);
    EXPECT_FALSE(HelpAddPressed);
}

TEST_F(FrmTransnewQuickLedgerTest, APickWithoutAddOpensNoDialog)
{
    FrmTransnew &w = voucherAtTheLedgerBox();
    // Left over from another window's lookup: it must not open the dialog here.
    HelpAddPressed = true;
    setLookupOpener([](const LookupRequest &, QWidget *) { HelpResult = QStringLiteral("SBI"); });
    bool opened = false;
    const auto quickLedger = FrmTransnew::showQuickLedger;
    FrmTransnew::showQuickLedger = [&](Connection &, Connection &, QWidget *) {
        opened = true;
        return QString();
    };
    w.Help_Proc(2);
    FrmTransnew::showQuickLedger = quickLedger;
    EXPECT_FALSE(opened);
    EXPECT_EQ(w.Text1(2)->text(), QStringLiteral("SBI"));
    EXPECT_EQ(w.lblLedgerName->text(), QStringLiteral("SBI BANK"));
}
