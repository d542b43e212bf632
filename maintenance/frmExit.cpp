/*
 * Shows a modal window that asks for a folder and dumps one or more databases into it. CallMode, a
 * global, decides both who may open the window and what is dumped: the value 32 takes the
 * installation's databases, any other value takes the one named in YearDb. The path in Text1 is
 * the only input; btnOk_Click checks it, collects the database names, runs the dump and reports.
 * The window closes itself only after a dump without failures.
 */
#include "frmExit.h"

#include "common/FormColors.h"
#include "common/Gates.h"
#include "common/YearContext.h"
#include "common/FormState.h"
#include "common/Globals.h"
#include "lookup/Hourglass.h"
#include "maintenance/DatabaseDump.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Label.h"
#include "platform/controls/TextBox.h"
#include "platform/db/DbError.h"

#include <QCoreApplication>

namespace {

const QString Title = QStringLiteral("Velmor Technology");
const QString AskFolder = QStringLiteral("Please Select Database Path...");

// Serves as the starting path and as the fallback when browsing returns nothing.
QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

}  // namespace

frmExit::frmExit(Connection &server, QWidget *parent) : Form(parent), server_(server)
{
    setObjectName(QStringLiteral("frmExit"));
    setWindowTitle(QStringLiteral("Velmor Auto Backup System"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setSizeTwips(6000, 2400);

    LblTitle = add<Label>(QStringLiteral("LblTitle"));
    LblTitle->setText(QStringLiteral("Auto Backup"));
    LblTitle->setTag(QStringLiteral("T"));
    LblTitle->setAlignment(Qt::AlignCenter);
    LblTitle->setFont(QFont(QStringLiteral("Verdana"), 14, QFont::Bold));
    LblTitle->setGeometryTwips(0, 0, 6000, 450);
    Label2 = add<Label>(QStringLiteral("Label2"));
    Label2->setText(QStringLiteral("Backup Path"));
    Label2->setGeometryTwips(120, 720, 1300, 300);
    Text1 = add<TextBox>(QStringLiteral("Text1"));
    Text1->setGeometryTwips(1440, 690, 3720, 330);
    Text1->setText(programFolder());
    btnView = addButton("btnView", "....", 5250, 690, 600, 330);
    btnOk = addButton("btnOk", "&OK", 1560, 1380, 1300, 420);
    ctButton2 = addButton("ctButton2", "E&xit", 3120, 1380, 1300, 420);
    Label1 = add<Label>(QStringLiteral("Label1"));
    Label1->setTag(QStringLiteral("T"));
    Label1->setGeometryTwips(0, 2040, 6000, 360);

    connect(btnView, &CommandButton::clicked, this, [this] { btnView_Click(); });
    connect(btnOk, &CommandButton::clicked, this, [this] { btnOk_Click(); });
    connect(ctButton2, &CommandButton::clicked, this, [this] { close(); });
    setTabOrder(Text1, btnView);
    setTabOrder(btnView, btnOk);
    setTabOrder(btnOk, ctButton2);

    Center_Form(this);
    Set_Form_Colors(this, true, false, false, nullptr, true);
}

void frmExit::open(Connection &server, QWidget *parent)
{
    // The check comes before the window is built, so a refused user sees no form at all. Other
    // call modes skip it, because && stops at the first false operand.
    if (CallMode == 32 && !administratorOnly(YearContext::current().user))
        return;
    frmExit window(server, parent);
    window.exec();
}

void frmExit::btnView_Click()
{
    const QString picked = browseForFolder(AskFolder, Text1->text());
    // An empty answer from the folder dialog puts the program folder back, even when another path
    // had been typed before.
    Text1->setText(picked.isEmpty() ? programFolder() : picked);
}

void frmExit::btnOk_Click()
{
    const QString root = Text1->text();
    // Trimming serves this test only: a path of blanks is refused, while an accepted path goes to
    // the dump exactly as typed.
    if (root.trimmed().isEmpty()) {
        msgBox(AskFolder, Msg::Information);
        return;
    }
    QStringList databases;
    // CallMode is read again here, not remembered from open, so it must keep its value while the
    // window is shown.
    if (CallMode == 32) {
        try {
            databases = DatabaseDump::installationDatabases(server_, DbSuffix);
        } catch (const DbError &e) {
            msgBox(e.words(), Msg::Information);
            return;
        }
    } else if (YearDb.isEmpty()) {
        msgBox(QStringLiteral("No company year is open: there is nothing to back up."), Msg::Information, Title);
        return;
    } else {
        databases << YearDb;
    }
    DatabaseDump::Outcome outcome;
    {
        // The inner block ends the hourglass before a message box waits for the operator; outcome
        // is declared outside it to outlive the block.
        Hourglass busy;
        outcome = DatabaseDump::dump(DatabaseDump::configuredServer(), databases, root, today());
    }
    if (!outcome.ok()) {
        msgBox(QStringLiteral("The backup failed:\n") + outcome.failures.join(u'\n'), Msg::Critical, Title);
        return;
    }
    msgBox(QStringLiteral("Back up Completed ...."), Msg::Information, Title);
    close();
}
