/*
 * Builds the import window and runs the import that the global ReportPurpose names. The folder and
 * file lists feed the path box, and the path box alone decides which workbook is opened. A run
 * goes from CmdView_Click to runImport, which makes the import, opens the sheet and hands
 * runSheetImport the callbacks from progress(). Those callbacks process events in the middle of
 * the run, so clicks and close requests arrive while runImport is still working; running_ and
 * cancelled_ carry the state between them.
 */
#include "FrmImportData.h"

#include "common/BoxFocus.h"
#include "common/FormColors.h"
#include "common/FormState.h"
#include "common/Globals.h"
#include "common/YearContext.h"
#include "exports/imports/ImportModes.h"
#include "lookup/Hourglass.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/FileList.h"
#include "platform/controls/FolderList.h"
#include "platform/controls/Label.h"
#include "platform/controls/ProgressBar.h"
#include "platform/controls/TextBox.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFont>

#include <algorithm>
#include <memory>

namespace {

const QString Title = QStringLiteral("Velmor Technology");

}  // namespace

FrmImportData::FrmImportData(Connection &year, QWidget *parent) : Form(parent), year_(year)
{
    setObjectName(QStringLiteral("frmImportData"));
    setWindowTitle(QStringLiteral("Restore Facility "));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setSizeTwips(9810, 5565);
    setEnterMovesNext(true);

    auto label = [this](const char *name, const QString &caption, QRect twips) {
        Label *l = add<Label>(QString::fromLatin1(name));
        l->setText(caption);
        l->setGeometryTwips(twips.x(), twips.y(), twips.width(), twips.height());
        return l;
    };
    // The title for an unknown mode stands until the end of the constructor, where a mode that is
    // found replaces it.
    Label10 = label("Label10", ImportModes::UnknownTitle, QRect(0, 0, 9810, 500));
    Label10->setTag(QStringLiteral("T"));
    Label10->setAlignment(Qt::AlignCenter);
    Label10->setFont(QFont(QStringLiteral("Verdana"), 14, QFont::Bold));

    label("Label2", QStringLiteral("Restore Folder"), QRect(120, 600, 4700, 280));
    Dir1 = add<FolderList>(QStringLiteral("Dir1"));
    Dir1->setGeometryTwips(120, 900, 4700, 2400);
    label("Label3", QStringLiteral("Files"), QRect(4990, 600, 4700, 280));
    File1 = add<FileList>(QStringLiteral("File1"));
    File1->setGeometryTwips(4990, 900, 4700, 2400);
    File1->setPattern(ImportModes::OtherPattern);

    label("Label4", QStringLiteral("Restore From Directory"), QRect(120, 3400, 2700, 300));
    Text1 = add<TextBox>(QStringLiteral("Text1"), nullptr, 1);
    Text1->setGeometryTwips(2850, 3380, 6840, 330);
    colourBoxOnFocus(Text1, QColor(193, 255, 255));

    Label *bottom = label("Label6", QString(), QRect(0, 3850, 9810, 700));
    bottom->setTag(QStringLiteral("T"));
    CmdView = addButton("CmdView", "&Restore", 3300, 3990, 1500, 420);
    BtnExit = addButton("BtnExit", "&Close", 5010, 3990, 1500, 420);
    // Shown only while a run reads and writes.
    CmdCancel = addButton("CmdCancel", "C&ancel", 6720, 3990, 1500, 420);
    CmdCancel->hide();
    // The band covers 3850 to 4550 twips from the top and the buttons 3990 to 4410, so it has to
    // lie behind them to leave them visible.
    bottom->lower();

    ProgressBar1 = add<ProgressBar>(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometryTwips(120, 4650, 9570, 280);
    ProgressBar1->setValue(0);
    ProgressBar1->hide();
    Label1 = label("Label1", QString(), QRect(120, 5000, 9570, 400));
    Label1->hide();
    Label5 = label("Label5", QString(), QRect(120, 5300, 9570, 250));
    Label5->hide();

    setTabOrder(Dir1, File1);
    setTabOrder(File1, Text1);
    setTabOrder(Text1, CmdView);
    setTabOrder(CmdView, BtnExit);
    setTabOrder(BtnExit, CmdCancel);

    connect(Dir1, &FolderList::change, this, [this] {
        Text1->setText(Dir1->path());
        File1->setPath(Dir1->path());
    });
    // A click that leaves no file chosen keeps the path already in the box.
    connect(File1, &FileList::click, this, [this] {
        if (!File1->fileName().isEmpty())
            Text1->setText(joinedPath(Dir1->path(), File1->fileName()));
    });
    connect(CmdView, &CommandButton::clicked, this, [this] { CmdView_Click(); });
    connect(BtnExit, &CommandButton::clicked, this, [this] { close(); });
    // Only the flag is set here; the run learns of it from the value progress.step returns.
    connect(CmdCancel, &CommandButton::clicked, this, [this] { cancelled_ = true; });

    Center_Form(this);
    Set_Form_Colors(this, true, false, false, nullptr, true);

    // The test for an empty BkupTemp is needed because QDir takes an empty path as the current
    // directory, which would pass exists().
    const QString start = !BkupTemp.isEmpty() && QDir(BkupTemp).exists() ? BkupTemp
                                                                         : QCoreApplication::applicationDirPath();
    if (!Dir1->setPath(start))
        Dir1->setPath(QDir::rootPath());
    // Set directly, so the box and the file list agree with the folder whether or not setPath has
    // signalled a change.
    Text1->setText(Dir1->path());
    File1->setPath(Dir1->path());

    if (const std::optional<ImportMode> mode = ImportModes::find(ReportPurpose)) {
        Label10->setText(mode->title);
        File1->setPattern(ImportModes::WorkbookPattern);
    }
}

void FrmImportData::CmdView_Click()
{
    // runImport returns from several places; resetting the bar here covers all of them. Label1 is
    // left showing the status of the run.
    runImport(ReportPurpose);
    ProgressBar1->hide();
    ProgressBar1->setValue(0);
}

void FrmImportData::runImport(const QString &modeName)
{
    // modeName refers to ReportPurpose itself, which finish may overwrite, so the mode is looked
    // up once and mode is used from here on.
    const std::optional<ImportMode> mode = ImportModes::find(modeName);
    if (!mode)
        return;
    if (!mode->makeImport)
        return;

    // This return skips finish: the mode stays as it was and the operator can correct the path and
    // try again.
    if (isInvalidSelection(Text1->text())) {
        msgBox(InvalidSelectionText, Msg::Critical, Title);
        return;
    }
    Label1->show();
    ProgressBar1->show();
    ProgressBar1->setValue(0);
    // The mode changes after its run, whatever the run's outcome.
    const auto finish = [&] {
        Label1->setText(mode->doneStatus);
        if (!mode->modeAfterRun.isEmpty())
            ReportPurpose = mode->modeAfterRun;
    };
    // Kept until the end of the function, since its closingNote is asked for after the run.
    const std::unique_ptr<SheetImport> import =
        mode->makeImport(ImportInputs{UserId, ImportParty, YearContext::current()});
    if (const QString refused = import->refusalBeforeOpening(year_); !refused.isEmpty()) {
        msgBox(refused, Msg::Information);
        finish();
        return;
    }
    const SheetOpening opening = openImportSheet(Text1->text());
    if (!opening.sheet) {
        msgBox(opening.refusal, Msg::Critical, Title);
        finish();
        return;
    }
    Label1->setText(QStringLiteral("Transfer Of Xls Daily Sheet Data In Progress ...."));
    // Paints the new status at once; otherwise it would wait until events are next processed,
    // after the reading has begun.
    repaint();

    ImportOutcome outcome;
    {
        // The inner block ends the hourglass before any message box opens.
        Hourglass busy;
        // This also clears cancelled_, so a Cancel from an earlier run cannot stop this one. The
        // closing call clears it again, which loses nothing because the outcome already tells of
        // the cancellation.
        setRunning(true);
        outcome = runSheetImport(year_, *opening.sheet, *import, progress());
        setRunning(false);
    }
    switch (outcome.kind) {
    case ImportOutcome::Kind::Written:
    // A sheet with nothing to read is reported as completed, like a written one, and these two
    // outcomes alone add the import's closing note.
    case ImportOutcome::Kind::NothingToRead: {
        QString done = QStringLiteral("Data Transfer Is Completed..");
        if (const QString note = import->closingNote(); !note.isEmpty())
            done += u'\n' + note;
        msgBox(done, Msg::Information, QStringLiteral("Velmor Technology..."));
        break;
    }
    case ImportOutcome::Kind::SheetRefused:
    case ImportOutcome::Kind::Cancelled:
        msgBox(outcome.message, Msg::Information);
        break;
    case ImportOutcome::Kind::BadRows:
    case ImportOutcome::Kind::Unreadable:
    case ImportOutcome::Kind::Failed:
        msgBox(outcome.message, Msg::Critical, Title);
        break;
    }
    finish();
}

ImportProgress FrmImportData::progress()
{
    // The window answers the operator (Cancel, the bar painted) a few times a
    // second, not at every row: a sheet of many rows is not slowed by it.
    auto sinceEvents = std::make_shared<QElapsedTimer>();
    ImportProgress progress;
    progress.start = [this, sinceEvents](ImportProgress::Stage, int rows) {
        // A stage of 0 rows gets the range 0 to 1, because Qt shows a range of 0 to 0 as a busy
        // bar without an end.
        ProgressBar1->setRange(0, std::max(rows, 1));
        ProgressBar1->setValue(0);
        // An invalid timer makes the first step of the stage process events without waiting 100
        // ms.
        sinceEvents->invalidate();
    };
    progress.step = [this, sinceEvents] {
        ProgressBar1->setValue(std::min(ProgressBar1->value() + 1, ProgressBar1->maximum()));
        // At most about ten times a second. The timer restarts after the events are handled, so
        // the time they take is not counted, and a Cancel handled here is returned by this same
        // step.
        if (!sinceEvents->isValid() || sinceEvents->elapsed() >= 100) {
            QCoreApplication::processEvents();
            sinceEvents->start();
        }
        return !cancelled_;
    };
    return progress;
}

void FrmImportData::setRunning(bool running)
{
    running_ = running;
    cancelled_ = false;
    // With these disabled, the events processed during a run cannot start a second run inside the
    // first or change the path.
    for (QWidget *w : std::initializer_list<QWidget *>{Dir1, File1, Text1, CmdView, BtnExit})
        w->setEnabled(!running);
    CmdCancel->setVisible(running);
    if (running)
        CmdCancel->setFocus();
}

void FrmImportData::closeEvent(QCloseEvent *event)
{
    // A run in hand ends through Cancel, which undoes it, never by the window going.
    if (running_) {
        // The ignored event keeps the window, and with it the controls the callbacks still use.
        event->ignore();
        return;
    }
    Form::closeEvent(event);
}
