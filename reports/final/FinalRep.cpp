#include "FinalRep.h"

#include "common/DocumentSave.h"
#include "common/FormColors.h"
#include "common/FormState.h"
#include "common/Globals.h"
#include "common/WorkTableLock.h"
#include "common/YearContext.h"
#include "lookup/Hourglass.h"
#include "lookup/LookupHandover.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Frame.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/OptionButton.h"
#include "platform/db/DbError.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "reports/ProgramReports.h"
#include "reports/RepForm.h"
#include "reports/final/FinalRepRules.h"
#include "reports/final/ProfitLossRun.h"

#include <QApplication>
#include <optional>

std::function<bool(const ReportOpener &, QWidget *, const std::function<void(bool)> &)> FinalRep::showReport =
    [](const ReportOpener &opener, QWidget *parent, const std::function<void(bool loaded)> &composed) {
        return RepForm::showReport(opener, parent, composed);
    };

FinalRep::FinalRep(Connection &master, Connection &year, QWidget *parent)
    : Form(parent), ReportOpener(master, year), master_(master), year_(year), builder_(master_, year_)
{
    purpose_ = ReportPurpose;
    setObjectName(QStringLiteral("FinalRep"));
    setWindowTitle(QStringLiteral("Final Accounts"));
    setSizeTwips(5200, 3300);
    setKeyPreview(true);
    setEscapeLeaves();

    lblCaption = add<Label>(QStringLiteral("lblCaption"));
    lblCaption->setGeometryTwips(0, 0, 5200, 450);
    lblCaption->setAlignment(Qt::AlignCenter);
    FrameCategory = add<Frame>(QStringLiteral("FrameCategory"));
    FrameCategory->setTitle(QStringLiteral("Category Selection"));
    FrameCategory->setGeometryTwips(240, 600, 4720, 1100);
    Label4 = add<Label>(QStringLiteral("Label4"), FrameCategory);
    Label4->setText(QStringLiteral("Group Type"));
    Label4->setGeometryTwips(150, 450, 1300, 300);
    optall = add<OptionButton>(QStringLiteral("optall"), FrameCategory);
    optall->setText(QStringLiteral("All"));
    optall->setGeometryTwips(1600, 420, 1200, 330);
    optselected = add<OptionButton>(QStringLiteral("optselected"), FrameCategory);
    optselected->setText(QStringLiteral("Selected"));
    optselected->setGeometryTwips(3000, 420, 1500, 330);
    optall->setValue(true);
    FrameCategory->hide();
    Label1 = add<Label>(QStringLiteral("Label1"));
    Label1->setText(QStringLiteral("Req. Previous Year Balance ?"));
    Label1->setGeometryTwips(300, 1000, 2900, 330);
    Check1 = add<CheckBox>(QStringLiteral("Check1"));
    Check1->setGeometryTwips(3300, 1000, 1200, 330);
    Command1 = add<CommandButton>(QStringLiteral("Command1"));
    Command1->setText(QStringLiteral("&View"));
    Command1->setGeometryTwips(1100, 2200, 1400, 450);
    BtnExit = add<CommandButton>(QStringLiteral("BtnExit"));
    BtnExit->setText(QStringLiteral("E&xit"));
    BtnExit->setToolTip(QStringLiteral("Exit"));
    BtnExit->setGeometryTwips(2700, 2200, 1400, 450);

    connect(Check1, &QCheckBox::clicked, this, [this] { Check1->setText(Check1->value() ? QStringLiteral("Yes") : QStringLiteral("No")); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(BtnExit, &QPushButton::clicked, this, [this] { BtnExit_Click(); });
    // The close box leaves as Exit does.
    setExit([this] { BtnExit_Click(); });
    for (OptionButton *o : {optall, optselected})
        connect(o, &OptionButton::keyDown, this, [](int &key, int) {
            if (key == KeyCode::Return) {
                key = 0;
                Form::sendTab();
            }
        });

    // Load: painted, the previous-year box unticked and hidden, then shaped by the mode.
    Center_Form(this);
    Set_Form_Colors(this, true, false, false, nullptr, true);
    Check1->setValue(0);
    Check1->setText(QStringLiteral("No"));
    Check1->hide();
    Label1->hide();
    lblCaption->setText(FinalRepRules::headingFor(purpose_));
    if (purpose_ == QLatin1String("BalSim")) {
        Check1->show();
        Label1->show();
    } else if (FinalRepRules::isTrialBalance(purpose_)) {
        FrameCategory->show();
        optall->setTabIndex(0);
        optselected->setTabIndex(1);
        Command1->setTabIndex(2);
        BtnExit->setTabIndex(3);
    }
    IsFirm = FinalRepRules::isFirm(CompType);
}

QString FinalRep::controlText(const QString &name) const
{
    if (name == QLatin1String("Cr_Amt"))
        return Cr_Amt.toString();
    if (name == QLatin1String("Db_Amt"))
        return Db_Amt.toString();
    if (name == QLatin1String("Check1"))
        return QString::number(Check1->value());
    return QString();
}

void FinalRep::BtnExit_Click()
{
    ReportPurpose.clear();
    reject();
}

void FinalRep::Command1_Click()
{
    if (FinalRepRules::isTrialBalance(purpose_))
        viewTrialBalance();
    else
        viewStatement();
}

void FinalRep::viewTrialBalance()
{
    // The closing balances of a year whose documents name a ledger no row has do
    // not balance; the openings stand whatever the documents name.
    if (purpose_ == QLatin1String("ClosingSimple")) {
        const YearContext context = YearContext::current();
        QString refused;
        try {
            refused = FinalRepRules::missingLedgerRefusal(year_, purpose_,
                                                          {context.autoVouchers.kapatAuto, context.autoVouchers.tdsAuto});
        } catch (const DbError &e) {
            msgBox(QStringLiteral("The trial balance could not be prepared: ") + failureWords(e, Doing::ShowingReport),
                   Msg::OkOnly | Msg::Critical);
            return;
        }
        if (!refused.isEmpty()) {
            msgBox(refused, Msg::OkOnly | Msg::Exclamation);
            return;
        }
    }
    if (optselected->value()) {
        LookupRequest groups;
        groups.kind = QStringLiteral("CATEGORY");
        groups.connection = QStringLiteral("MainConn");
        groups.mode = 3;
        if (!openLookup(groups, this))
            return;
    } else {
        try {
            FinalRepRules::markAllGroups(master_, SelectionMark);
        } catch (const DbError &e) {
            // Marked in a unit of work of its own, which a lost connection cuts:
            // told as the report not shown, never as something not saved.
            msgBox(QStringLiteral("The groups could not be marked: ") + failureWords(e, Doing::ShowingReport),
                   Msg::OkOnly | Msg::Critical);
            return;
        }
    }
    ReportName = purpose_;
    showReport(*this, this, [](bool) {});
}

void FinalRep::viewStatement()
{
    // The work tables are one set for the office: held from the emptying until the
    // viewer has read them, so another workstation's statement cannot replace the
    // rows under this one.
    std::optional<WorkTableLock> lock;
    lock.emplace(master_, MasterDbName, FinalStatementBuilder::workTables());
    if (!lock->held())
        return;  // the operator was told
    auto emptyTables = [this] {
        try {
            FinalStatementBuilder::emptyWorkTables(master_);
        } catch (const DbError &) {
            // The master database is out of reach; the next run empties them.
        }
    };
    FinalStatementBuilder::Setup setup;
    setup.masterDbName = MasterDbName;
    setup.reportPurpose = purpose_;
    setup.isFirm = IsFirm;
    setup.check1 = purpose_ == QLatin1String("BalSim") && Check1->value() != 0;
    setup.workSql2 = WorkSql2;
    bool built = false;
    {
        Hourglass hourglass;
        try {
            FinalStatementBuilder::emptyWorkTables(master_);
            // The profit and loss account and the balance sheet on the year's
            // current figures: the trading account's result, then the profit and
            // loss account with its closing journals taken back, posted again and
            // the schedule filled, whatever was viewed before.
            built = ProfitLossRun::build(builder_, year_, setup, YearContext::current());
        } catch (const DbError &e) {
            emptyTables();
            msgBox(QStringLiteral("The statement could not be prepared: ") + failureWords(e, Doing::ShowingReport),
                   Msg::OkOnly | Msg::Critical);
            return;
        }
    }
    if (!built)
        return;  // told, the tables emptied
    Cr_Amt = builder_.result().crAmt;
    Db_Amt = builder_.result().dbAmt;
    WorkSql2 = builder_.result().workSql2;
    if (purpose_ == QLatin1String("TradSim") || purpose_ == QLatin1String("P&LSim")) {
        ProgramReports::registry().designer(QStringLiteral("FSimple")).formulaField(9).setText(
            purpose_ == QLatin1String("TradSim") ? QStringLiteral("'Trading Account'") : QStringLiteral("'Profit & Loss Account'"));
        ReportName = QStringLiteral("TradSim");
    } else {
        ReportName = QStringLiteral("BalSim");
    }
    // Freed before the viewer waits for the operator; a report that could not be
    // shown leaves no statement behind.
    showReport(*this, this, [&](bool loaded) {
        if (!loaded)
            emptyTables();
        lock->release();
    });
}
