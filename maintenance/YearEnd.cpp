/*
 * Builds the year-end window and carries its O.K click from the ticked boxes to the run and its
 * closing messages. The constructor lays out the options through one lambda, which ties each
 * caption, check box and "Yes"/"No" label together, so the box's value is the one source the click
 * reads. The click gathers a Settings, tests for a selection and for others at work, asks for
 * confirmation, then hands over to YearEndRun::run. The run reports back through two callbacks,
 * one for progress and one for the item balance question, and returns an Outcome that decides
 * which messages follow.
 */
#include "YearEnd.h"

#include "common/ConnectionStrings.h"
#include "common/FormColors.h"
#include "common/FormState.h"
#include "common/Globals.h"
#include "common/YearContext.h"
#include "lookup/Hourglass.h"
#include "maintenance/YearEndRun.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Frame.h"
#include "platform/controls/Label.h"
#include "platform/controls/ProgressBar.h"
#include "platform/db/DbError.h"

namespace {

const QString Title = QStringLiteral("Velmor Technology");

// A label of the window put in its place (twips) with its caption.
Label *placed(Label *label, const char *caption, int left, int top, int width, int height)
{
    label->setText(QString::fromLatin1(caption));
    label->setGeometryTwips(left, top, width, height);
    return label;
}

}  // namespace

// The three connections are kept by reference, so they must outlive the window; newYearConn_ is
// the window's own.
YearEnd::YearEnd(Connection &master, Connection &server, Connection &year, QWidget *parent)
    : Form(parent), master_(master), server_(server), year_(year)
{
    setObjectName(QStringLiteral("YearEnd"));
    setWindowTitle(QStringLiteral("Year End Procedure "));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setSizeTwips(5400, 5250);
    setEscapeLeaves();

    lblCaption = placed(add<Label>(QStringLiteral("lblCaption")), "Year End", 0, 0, 5400, 450);
    lblCaption->setTag(QStringLiteral("T"));
    lblCaption->setAlignment(Qt::AlignCenter);
    lblCaption->setFont(QFont(QStringLiteral("Verdana"), 14, QFont::Bold));
    Frame1 = add<Frame>(QStringLiteral("Frame1"));
    Frame1->setTag(QStringLiteral("T"));
    Frame1->setGeometryTwips(120, 540, 5160, 3960);

    // One option: the caption, which toggles the box; the box, whose click sets
    // its own text and its label to "Yes" or "No"; the label.
    int row = 0;
    auto option = [&](const char *captionName, const char *caption, const char *boxName, const char *yesNoName,
                      Label *&captionLabel, CheckBox *&box, Label *&yesNo) {
        // The lambda's calls set the rows: the first option gets top 120, the second 540, the
        // sixth 120 + 5 * 420 = 2220. That box ends at 2550, above LblCap at 2700.
        const int top = 120 + row++ * 420;
        captionLabel = placed(add<Label>(QString::fromLatin1(captionName), Frame1), caption, 120, top + 30, 2500, 300);
        box = add<CheckBox>(QString::fromLatin1(boxName), Frame1);
        // The starting text is set by hand because showValue is connected only further down.
        box->setText(QStringLiteral("No"));
        box->setValue(0);
        box->setGeometryTwips(2700, top, 900, 330);
        yesNo = placed(add<Label>(QString::fromLatin1(yesNoName), Frame1), "No", 3700, top + 30, 1200, 300);
        // Copies of the pointers for the two slots, which run long after this lambda's parameters
        // are gone.
        CheckBox *b = box;
        Label *l = yesNo;
        auto showValue = [b, l] {
            const QString text = b->value() == 1 ? QStringLiteral("Yes") : QStringLiteral("No");
            b->setText(text);
            l->setText(text);
        };
        connect(box, &QCheckBox::stateChanged, this, showValue);
        connect(captionLabel, &Label::click, this, [b] {
            if (b->isEnabled())
                b->setValue(b->value() == 1 ? 0 : 1);
        });
    };
    option("Label1", "Closing Balance", "BalChk", "Label2", Label1, BalChk, Label2);
    option("Label4", "Pending Bill", "BillChk", "Label3", Label4, BillChk, Label3);
    option("Label6", "Item Master With Stock", "ItemChk", "Label5", Label6, ItemChk, Label5);
    option("Label8", "Para Entry", "ParaChk", "Label7", Label8, ParaChk, Label7);
    option("Label10", "Unclear Bank Entry", "UnBankChk", "Label9", Label10, UnBankChk, Label9);
    option("Label13", "All Master Entry", "ChkMaster", "Label14", Label13, ChkMaster, Label14);
    LblCap = placed(add<Label>(QStringLiteral("LblCap"), Frame1), "Transfer Closing Balance ", 120, 2700, 4920, 600);
    LblCap->setWordWrap(true);
    ProgressBar2 = add<ProgressBar>(QStringLiteral("ProgressBar2"), Frame1);
    // A percentage: the run reports 20, 35, 45, 55 and 75 whether or not the steps between are
    // ticked, and 100 from the item balances.
    ProgressBar2->setRange(0, 100);
    ProgressBar2->setValue(0);
    ProgressBar2->setGeometryTwips(120, 3400, 4920, 300);

    Command2 = addButton("Command2", "&O.K", 1200, 4650, 1300, 420);
    Command1 = addButton("Command1", "C&lose", 2900, 4650, 1300, 420);
    connect(Command2, &CommandButton::clicked, this, [this] { Command2_Click(); });
    connect(Command1, &CommandButton::clicked, this, [this] { close(); });
    setTabOrder(BalChk, BillChk);
    setTabOrder(BillChk, ItemChk);
    setTabOrder(ItemChk, ParaChk);
    setTabOrder(ParaChk, UnBankChk);
    setTabOrder(UnBankChk, ChkMaster);
    setTabOrder(ChkMaster, Command2);
    setTabOrder(Command2, Command1);

    Center_Form(this);
    Set_Form_Colors(this, true, false, false, nullptr, true);
}

void YearEnd::Command2_Click()
{
    YearEndRun::Settings settings;
    settings.options.closingBalance = BalChk->value() == 1;
    settings.options.pendingBill = BillChk->value() == 1;
    settings.options.parameters = ParaChk->value() == 1;
    settings.options.unclearedBank = UnBankChk->value() == 1;
    settings.options.masters = ChkMaster->value() == 1;
    settings.options.items = ItemChk->value() == 1;
    // Called from inside the run, after the item masters have been merged. "No" leaves out only
    // the quantities and values; the merge stays.
    settings.transferItemBalance = [] {
        return msgBox(YearEndRun::itemBalanceQuestion(), Msg::YesNo | Msg::Question, Msg::applicationTitle()) == Msg::Yes;
    };
    // The run makes the same test; here it comes before a connection is opened or a question
    // asked.
    if (!settings.options.any()) {
        msgBox(YearEndRun::noSelectionMessage(), Msg::Information, Title);
        return;
    }
    settings.context = YearContext::current();
    settings.masterDb = MasterDbName;
    settings.companyNo = CompNo;
    // The suffix must also be the tail of the open year's name: with suffix "S1", D0012023S1 leads
    // to D0012024S1, and a name of another form makes the run refuse.
    settings.templateDb = QStringLiteral("DYEAR") + DbSuffix;
    settings.suffix = DbSuffix;
    // Refused before the question while anyone works in the closing year; the run
    // asks again, and asks the new year, once it holds the locks.
    Connection closing;
    try {
        // A session of its own on the open year's database. The same connection goes to the run,
        // whose lock and turns in the closing year belong to this session.
        closing.open(Connection_String(year_.databaseName()));
        if (const QString refused = YearEndRun::refusalIn(closing); !refused.isEmpty()) {
            msgBox(refused, Msg::Information, Title);
            return;
        }
    } catch (const DbError &e) {
        msgBox(e.words(), Msg::OkOnly | Msg::Critical, Title);
        return;
    }
    if (msgBox(QStringLiteral("Are you Sure To Run Year-End Procedure.???"), Msg::YesNo | Msg::Question, Title)
        != Msg::Yes) {
        Command2->setFocus();
        return;
    }
    // The run can put up the item balance question midway, and a message box handles events; with
    // both buttons off, neither can be clicked until the run has returned.
    Command2->setEnabled(false);
    Command1->setEnabled(false);
    YearEndRun::Outcome outcome;
    {
        // The inner block ends this before the result messages are shown.
        Hourglass busy;
        try {
            outcome = YearEndRun::run(master_, server_, closing, newYearConn_, settings,
                                      [this](int bar, const QString &caption) {
                                          // A negative bar or an empty caption means "leave as it
                                          // is": (20, "") moves only the bar, (-1, "Creating
                                          // Tables...") changes only the caption.
                                          if (bar >= 0)
                                              ProgressBar2->setValue(bar);
                                          if (!caption.isEmpty())
                                              LblCap->setText(caption);
                                          // The run holds the event loop, so the window is painted
                                          // at once instead of waiting for a paint event.
                                          repaint();
                                      });
        } catch (const DbError &e) {
            // The assignment from the run did not take place, so kind and message are filled in
            // for the reporting below.
            outcome.kind = YearEndRun::Outcome::Kind::Failed;
            outcome.message = e.description();
        }
    }
    Command2->setEnabled(true);
    Command1->setEnabled(true);
    // Told apart from success: a run can register the new year and still be refused or fail at a
    // later step, and then both messages appear, this one first.
    if (outcome.registered) {
        const std::optional<YearEndRun::NewYearNames> names = YearEndRun::namesOf(year_.databaseName(), DbSuffix);
        msgBox(YearEndRun::createdMessage(names ? names->newYear : 0), Msg::Information, Title);
    }
    if (!outcome.done()) {
        // A refusal, such as someone holding the lock, is shown as information; a failure is shown
        // as critical.
        msgBox(outcome.message,
               Msg::OkOnly | (outcome.kind == YearEndRun::Outcome::Kind::Refused ? Msg::Information : Msg::Critical),
               Title);
        return;
    }
    // The text also lists the bills that Pending Bill found adjusted beyond what was left of them.
    msgBox(YearEndRun::completedMessage(outcome), Msg::Information, Title);
}
