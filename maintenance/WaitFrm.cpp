/*
 * Builds a frameless window that starts one of three maintenance jobs, the mode in mode_ deciding
 * which one OK runs. Under "error" it calls the entry log routine, under "TranDel" the adjustment
 * cleanup, both on year_. Under "All" it gathers dates and ticks, passes them through a gate, a
 * range check and the confirmations, then runs the data post on a connection of its own. The jobs
 * run inside the click handler, so progress shows only because the callbacks set the labels and
 * bar and repaint at once. Posting and cleanup both hand back an outcome whose kind picks the
 * message's icon.
 */
#include "WaitFrm.h"

#include "common/ConnectionStrings.h"
#include "common/FormColors.h"
#include "common/FormState.h"
#include "common/Gates.h"
#include "common/Globals.h"
#include "common/YearContext.h"
#include "lookup/Hourglass.h"
#include "maintenance/AdjustmentCleanup.h"
#include "maintenance/DataPost.h"
#include "platform/DateCheckingObject.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/Frame.h"
#include "platform/controls/Label.h"
#include "platform/controls/ProgressBar.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"


namespace {

const QString Title = QStringLiteral("Velmor Technology");

}  // namespace

WaitFrm::WaitFrm(Connection &year, QWidget *parent)
    : Form(parent), year_(year), mode_(PostMode)
{
    setObjectName(QStringLiteral("WaitFrm"));
    setWindowTitle(QStringLiteral("Velmor A/c. Wise Posting"));
    // Frameless means no title bar is drawn, so lblCaption across the top serves as the visible
    // heading.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Sizes are in twips, 1440 to the inch: at 96 dpi a pixel is 15 twips, making this 450 by 289
    // pixels.
    setSizeTwips(6750, 4335);
    setEscapeLeaves();

    // A label of the window or of Frame2, its caption and place.
    auto label = [this](const char *name, const char *caption, QWidget *in, QRect twips) {
        // The QRect only carries four numbers, in twips rather than pixels. A null parent puts the
        // label on the window itself.
        Label *l = add<Label>(QString::fromLatin1(name), in);
        l->setText(QString::fromLatin1(caption));
        l->setGeometryTwips(twips.x(), twips.y(), twips.width(), twips.height());
        return l;
    };
    lblCaption = label("lblCaption", "VELMOR TECHNOLOGY", nullptr, QRect(0, 0, 6750, 450));
    lblCaption->setTag(QStringLiteral("T"));
    lblCaption->setAlignment(Qt::AlignCenter);
    lblCaption->setFont(QFont(QStringLiteral("Verdana"), 14, QFont::Bold));
    Label1 = label("Label1", "Are you Sure for Recreate  ? ", nullptr, QRect(120, 520, 6500, 300));
    ProgressBar1 = add<ProgressBar>(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setGeometryTwips(120, 850, 6500, 250);

    Frame2 = add<Frame>(QStringLiteral("Frame2"));
    Frame2->setTag(QStringLiteral("T"));
    Frame2->setGeometryTwips(120, 1150, 6500, 2500);
    // Places inside Frame2 count from the frame's corner: 60, 40 here is 180, 1190 on the window,
    // as the frame sits at 120, 1150.
    stlable = label("stlable", "Stating", Frame2, QRect(60, 40, 6380, 280));
    edlable = label("edlable", "Ending", Frame2, QRect(60, 340, 6380, 280));
    Label9 = label("Label9", "From Date", Frame2, QRect(60, 700, 1000, 300));
    DTPicker5 = add<DatePicker>(QStringLiteral("DTPicker5"), Frame2);
    DTPicker5->setGeometryTwips(1100, 680, 1600, 330);
    Label10 = label("Label10", "To Date", Frame2, QRect(3000, 700, 900, 300));
    DTPicker6 = add<DatePicker>(QStringLiteral("DTPicker6"), Frame2);
    DTPicker6->setGeometryTwips(3950, 680, 1600, 330);

    auto tick = [this](const char *name, const char *caption, int x, int y, int width) {
        CheckBox *c = add<CheckBox>(QString::fromLatin1(name), Frame2);
        c->setText(QString::fromLatin1(caption));
        // Starts ticked, so an untouched form selects every kind of entry. 1 is also the value
        // Command2_Click tests for.
        c->setValue(1);
        c->setGeometryTwips(x, y, width, 300);
        return c;
    };
    ChkPurchase = tick("ChkPurchase", "Purchase", 60, 1150, 1200);
    ChkSale = tick("ChkSale", "Sale", 1310, 1150, 1200);
    ChkCredit = tick("ChkCredit", "Credit", 2560, 1150, 1200);
    ChkDebit = tick("ChkDebit", "Debit", 3810, 1150, 1200);
    ChkTran = tick("ChkTran", "Transaction", 5060, 1150, 1400);
    chkJR = tick("chkJR", "JR", 60, 1550, 1000);
    ChkBR = tick("ChkBR", "BR", 1130, 1550, 1000);
    ChkBP = tick("ChkBP", "BP", 2200, 1550, 1000);
    ChkCR = tick("ChkCR", "CR", 3270, 1550, 1000);
    ChkCP = tick("ChkCP", "CP", 4340, 1550, 1000);
    chkJP = tick("chkJP", "JP", 5410, 1550, 1000);

    ProgressBar2 = add<ProgressBar>(QStringLiteral("ProgressBar2"), Frame2);
    ProgressBar2->setGeometryTwips(60, 2000, 6380, 250);
    ProgressBar2->hide();

    Label2 = add<Label>(QStringLiteral("Label2"));
    Label2->setTag(QStringLiteral("T"));
    // The strip behind the buttons: 3735 + 600 reaches the window's full height of 4335.
    Label2->setGeometryTwips(0, 3735, 6750, 600);
    Command2 = add<CommandButton>(QStringLiteral("Command2"));
    Command2->setText(QStringLiteral("&OK"));
    Command2->setGeometryTwips(1900, 3830, 1300, 400);
    Command1 = add<CommandButton>(QStringLiteral("Command1"));
    Command1->setText(QStringLiteral("&Close"));
    Command1->setToolTip(QStringLiteral("Exit"));
    Command1->setGeometryTwips(3550, 3830, 1300, 400);
    // Label2 shares its area with both buttons, so it goes to the bottom of the stacking order,
    // where it cannot cover them.
    Label2->lower();

    // Enter in a date moves on, as Tab does.
    setEnterMovesNext(true);
    connect(Command2, &CommandButton::clicked, this, [this] { Command2_Click(); });
    connect(Command1, &CommandButton::clicked, this, [this] { close(); });

    Center_Form(this);
    Set_Form_Colors(this, true, false, false, nullptr, true);
    // The dates are filled in only here. Under another mode the pickers keep whatever they start
    // with.
    if (mode_ == QLatin1String("All")) {
        setWindowTitle(QStringLiteral("VELMOR All Posting"));
        lblCaption->setText(QStringLiteral("VELMOR All Posting"));
        // Each call places its second widget right after its first, so the chain is built front to
        // back. It leads from the To date straight to OK, passing over the tick boxes.
        setTabOrder(DTPicker5, DTPicker6);
        setTabOrder(DTPicker6, Command2);
        setTabOrder(Command2, Command1);
        const YearContext context = YearContext::current();
        DTPicker5->setValue(DateCheckingObject::parse(context.yearStartDate));
        DTPicker6->setValue(DateCheckingObject::parse(context.yearEndDate));
    }
}

// Each mode's branch returns, so one click runs at most one job, and a mode matching none of the
// three does nothing. The context is read afresh on each click.
void WaitFrm::Command2_Click()
{
    const YearContext context = YearContext::current();
    if (mode_ == QLatin1String("error")) {
        // The entry log only: the rows of stopped workstations go.
        try {
            // The result is not used and success shows no message; only a database error is
            // reported.
            entryLogIsEmpty(year_);
        } catch (const DbError &e) {
            msgBox(e.words(), Msg::OkOnly | Msg::Critical, Title);
        }
        return;
    }
    if (mode_ == QLatin1String("TranDel")) {
        tidyAdjustments(context);
        return;
    }
    if (mode_ != QLatin1String("All"))
        return;
    if (!administratorOnly(context.user))
        return;
    DataPost::Settings settings;
    settings.selection.from = DTPicker5->value();
    settings.selection.to = DTPicker6->value();
    const QDate yearStart = DateCheckingObject::parse(context.yearStartDate);
    const QDate yearEnd = DateCheckingObject::parse(context.yearEndDate);
    // An empty text means the range is accepted; otherwise the text itself is the message shown.
    if (const QString refused = DataPost::rangeRefusal(settings.selection.from, settings.selection.to, yearStart, yearEnd);
        !refused.isEmpty()) {
        msgBox(refused, Msg::OkOnly | Msg::Exclamation, Title);
        return;
    }
    // A reference, so the ticks land in settings; a copy would leave the run without them.
    DataPost::Selection &s = settings.selection;
    s.purchase = ChkPurchase->value() == 1;
    s.sale = ChkSale->value() == 1;
    s.credit = ChkCredit->value() == 1;
    s.debit = ChkDebit->value() == 1;
    s.jr = chkJR->value() == 1;
    s.br = ChkBR->value() == 1;
    s.bp = ChkBP->value() == 1;
    s.cr = ChkCR->value() == 1;
    s.cp = ChkCP->value() == 1;
    s.jp = chkJP->value() == 1;
    s.transaction = ChkTran->value() == 1;
    // Asked only when dates or ticks leave something out. No is the default button, so a bare
    // Enter cancels.
    if (!s.coversEverything(yearStart, yearEnd)
        && msgBox(DataPost::narrowerRunWarning(), Msg::YesNo | Msg::Exclamation | Msg::DefaultButton2, Title) != Msg::Yes)
        return;
    if (msgBox(QStringLiteral("Please Be Sure All User is Outof Our Program ... Continue.."),
               Msg::YesNo | Msg::Information, Title)
        != Msg::Yes)
        return;
    settings.context = context;
    settings.masterDb = MasterDbName;
    settings.companyNo = CompNo;
    // Taken after the questions, so a run confirmed past midnight carries the new day.
    settings.today = QDate::currentDate();

    Label1->setText(QStringLiteral("Please Wait......"));
    ProgressBar1->setValue(10);
    // Both stay off until the run is over, so that neither a second run nor a close can begin in
    // the middle of it.
    Command2->setEnabled(false);
    Command1->setEnabled(false);
    // Draws now: an ordinary update would wait for the event loop, which gets no turn until this
    // handler returns.
    repaint();
    DataPost::Outcome outcome;
    {
        // The inner block ends the busy cursor and the run's connection before any message box
        // opens; outcome is declared outside to outlive it.
        Hourglass busy;
        Connection own;
        try {
            // Same database as year_, but a separate connection, so the post does not share
            // year_'s transaction state.
            own.open(Connection_String(year_.databaseName()));
            outcome = DataPost::run(own, settings, [this](int bar, const QString &first, const QString &second) {
                ProgressBar1->setValue(bar);
                // The bar moves on each call, while an empty text leaves its label alone: 40, ""
                // and "x" set the bar to 40 and edlable to "x", and stlable keeps its words.
                if (!first.isEmpty())
                    stlable->setText(first);
                if (!second.isEmpty())
                    edlable->setText(second);
                repaint();
            });
        } catch (const DbError &e) {
            // Turned into a Failed outcome, so an exception is reported by the same branch as a
            // run that returns a failure.
            outcome = {DataPost::Outcome::Kind::Failed,
                       QStringLiteral("The data post could not reach the year database and changed nothing: ")
                           + e.description()};
        }
    }
    Command2->setEnabled(true);
    Command1->setEnabled(true);
    if (!outcome.done()) {
        // The question and the empty bar come back, and the window stays open for another try.
        Label1->setText(QStringLiteral("Are you Sure for Recreate  ? "));
        ProgressBar1->setValue(0);
        // A refusal gets the information icon, any other unfinished run the critical one.
        msgBox(outcome.message, Msg::OkOnly | (outcome.kind == DataPost::Outcome::Kind::Refused ? Msg::Information : Msg::Critical),
               Title);
        return;
    }
    ProgressBar1->setValue(100);
    Label1->setText(QStringLiteral("Recreate Completed.."));
    msgBox(QStringLiteral(" Posting Completed.."), Msg::OkOnly | Msg::Information, Title);
}

// Runs on year_ itself, not on a connection of its own as the data post does. The outcome's
// message is shown whether or not the cleanup was done.
void WaitFrm::tidyAdjustments(const YearContext &context)
{
    // The cleanup asks who is working itself, inside its unit of work.
    AdjustmentCleanup::Outcome outcome;
    {
        Hourglass busy;
        outcome = AdjustmentCleanup::run(year_, context.user, [this](const QString &status) {
            // Progress goes to stlable alone; the bar does not move during a cleanup.
            stlable->setText(status);
            repaint();
        });
    }
    msgBox(outcome.message, Msg::OkOnly | (outcome.done ? Msg::Information : Msg::Critical), Title);
}
