/*
 * Asks for the emptying of the open year and guards it in steps: the user's right is checked when
 * the window opens, then the button checks the access code, the reasons to refuse and a Yes from
 * the operator. The emptying itself is left to YearInitialisation::run, on the same connection
 * that the refusal check used and whose database name the question shows.
 */
#include "FrmInit.h"

#include "common/DatabaseNames.h"
#include "common/FormColors.h"
#include "common/Gates.h"
#include "common/YearContext.h"
#include "common/FormState.h"
#include "common/Globals.h"
#include "lookup/Hourglass.h"
#include "maintenance/YearInitialisation.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CommandButton.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

FrmInit::FrmInit(Connection &year, QWidget *parent) : Form(parent), year_(year)
{
    setObjectName(QStringLiteral("FrmInit"));
    setWindowTitle(QStringLiteral("Initialize Data"));
    setSizeTwips(5400, 2400);
    setEscapeLeaves();
    Command1 = addButton("Command1", "Initialize Data", 600, 600, 4200, 1100);
    QFont font(QStringLiteral("Verdana"), 24, QFont::Bold);
    font.setItalic(true);
    Command1->setFont(font);
    connect(Command1, &CommandButton::clicked, this, [this] { Command1_Click(); });
    Center_Form(this);
    Set_Form_Colors(this, true, false, false, nullptr, true);
}

void FrmInit::open(Connection &year, QWidget *parent)
{
    // Neither the constructor nor the button repeats this check, so the window has to be opened
    // through here.
    if (!administratorOnly(YearContext::current().user))
        return;
    FrmInit window(year, parent);
    window.exec();
}

void FrmInit::Command1_Click()
{
    // Whatever the outcome, the window closes.
    struct CloseAtEnd {
        // The destructor runs on each return below, after its message has been answered.
        FrmInit *w;
        ~CloseAtEnd() { w->close(); }
    } closeAtEnd{this};

    // Looked up before the operator types anything: an empty stored code ends here and is never
    // compared with an entry.
    const QString stored = YearInitialisation::storedCode(IniFile, DatabaseNames::suffix());
    if (stored.isEmpty()) {
        msgBox(QStringLiteral("No access code is set for this installation: the year cannot be emptied. "
                              "The set-up tool sets it (velmor-setup --init-code-file)."),
               Msg::Information);
        return;
    }
    const QString typed = inputBox(QStringLiteral("Enter Passward "));
    if (!YearInitialisation::codeAccepted(stored, typed)) {
        msgBox(QStringLiteral("Sorry Wrong Passward"));
        return;
    }
    try {
        if (const QString refused = YearInitialisation::refusal(year_); !refused.isEmpty()) {
            msgBox(refused, Msg::Information, QStringLiteral("Velmor Technology"));
            return;
        }
        // No is the default button, so pressing Enter by itself deletes nothing.
        if (msgBox(QStringLiteral("Are You Sure want To Delete All Account Records ") + QStringLiteral("of ") + CompName
                       + QStringLiteral(", year ") + FinYear + QStringLiteral(" (") + year_.databaseName()
                       + QStringLiteral(")?"),
                   Msg::YesNo | Msg::Question | Msg::DefaultButton2)
            != Msg::Yes)
            return;
        YearInitialisation::Outcome outcome;
        {
            // The inner block ends the hourglass before the result's message is shown.
            Hourglass busy;
            outcome = YearInitialisation::run(year_);
        }
        // run() can still refuse after the earlier check passed, so its refusal is told apart from
        // tables left unemptied.
        if (!outcome.refused.isEmpty())
            msgBox(outcome.refused, Msg::Information, QStringLiteral("Velmor Technology"));
        else if (!outcome.done())
            msgBox(QStringLiteral("These tables keep their rows (run it again to empty them):\n") + outcome.left.join(u'\n')
                       + QStringLiteral("\n\n") + outcome.failure,
                   Msg::Critical);
    } catch (const DbError &e) {
        msgBox(e.words(), Msg::Critical);
    }
}
