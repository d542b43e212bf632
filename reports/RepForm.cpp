/*
 * Shows one report in a modal viewer window with buttons for paging, printing and printer setup. A
 * caller sets the global ReportName and calls a showReport form; the window takes the key when it
 * is built, and load binds the designer for it and hands it to the viewer. If loading fails the
 * operator is told and the window is not opened. The caller's callback runs between loading and
 * display, which lets it free work tables while the report is still being read on screen.
 */
#include "RepForm.h"

#include "common/DocumentSave.h"
#include "common/Globals.h"
#include "common/WorkTableLock.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CommandButton.h"
#include "platform/db/DbError.h"
#include "platform/report/FormulaExpression.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportRegistry.h"
#include "platform/report/ReportViewer.h"
#include "reports/ProgramReports.h"
#include "reports/ReportKeys.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>

namespace {

// The window's design is in twips; at the usual 96 dots an inch 15 twips are a pixel.
QRect twips(int left, int top, int width, int height)
{
    // Whole-number division: Frame1's 3750, 390, 5235, 255 becomes a place at 250, 26 and a size
    // of 349 by 17 pixels.
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

// The parent widget owns the button. With TabFocus it is reached by the Tab key, while a click
// does not take the keyboard focus from where it was.
QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QString &toolTip, const QRect &at)
{
    auto *b = new CommandButton(parent);
    b->setText(caption);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(toolTip);
    b->setGeometry(at);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

// The order of drawing makes the overlap: the body, from 12 down, covers the foot of the upper
// sheet, which ends at 13, and the lower sheet is painted last over the body.
QIcon printerPicture()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 3, 14, 10));   // the paper going in
    p.setBrush(QColor(0x70, 0x70, 0x70));
    p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 20, 14, 9));   // the page coming out
    return QIcon(pixmap);
}

// The hourglass for as long as the window binds, whatever way the binding ends.
class Hourglass {
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore; the destructor
    // supplies it even when an exception leaves the block.
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// The key comes from the global ReportName at construction, so the caller must set it before the
// window is built.
RepForm::RepForm(const ReportOpener &opener, ReportRegistry &registry, QWidget *parent)
    : QDialog(parent), opener_(opener), registry_(registry), reportName_(ReportName)
{
    setObjectName(QStringLiteral("RepForm"));
    setWindowTitle(QStringLiteral("Report Viewer"));
    setSizeGripEnabled(true);
    // The child widgets do not exist yet. Qt holds back the resize event of a hidden widget until
    // it is shown, so resizeEvent runs when they are there.
    resize(9480 / 15, 6750 / 15);

    CRViewer91 = new ReportViewer(this);
    CRViewer91->setObjectName(QStringLiteral("CRViewer91"));

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::NoFrame);
    Frame1->setGeometry(twips(3750, 390, 5235, 255));
    CmdFirst = button(Frame1, "CmdFirst", QStringLiteral("&First"), QString(), twips(120, 0, 885, 255));
    CmdPrev = button(Frame1, "CmdPrev", QStringLiteral("&Previous"), QStringLiteral("Move Previous"), twips(1020, 0, 885, 255));
    CmdExit = button(Frame1, "CmdExit", QStringLiteral("E&xit"), QStringLiteral("Exit Window"), twips(2040, 0, 1215, 255));
    CmdNext = button(Frame1, "CmdNext", QStringLiteral("&Next"), QStringLiteral("Move Next"), twips(3390, 0, 885, 255));
    CmdLast = button(Frame1, "CmdLast", QStringLiteral("&Last"), QStringLiteral("Move Last"), twips(4290, 0, 885, 255));

    FrameInvoice = new QFrame(this);
    FrameInvoice->setObjectName(QStringLiteral("FrameInvoice"));
    FrameInvoice->setFrameShape(QFrame::NoFrame);
    FrameInvoice->setGeometry(twips(10800, 30, 1035, 525));
    cmdOriginal = button(FrameInvoice, "cmdOriginal", QStringLiteral("Print Me"), QString(), twips(0, 0, 1035, 525));
    cmdOriginal->setFont(QFont(QStringLiteral("Verdana")));

    Command1 = button(this, "Command1", QString(), QStringLiteral("Printer Setup"), twips(9840, 0, 615, 615));
    Command1->setIcon(printerPicture());
    // The button is 41 pixels square, so the picture gets 33 and leaves a margin of 4 on each
    // side.
    Command1->setIconSize(Command1->size() - QSize(8, 8));

    connect(CmdFirst, &QPushButton::clicked, CRViewer91, &ReportViewer::showFirstPage);
    connect(CmdPrev, &QPushButton::clicked, CRViewer91, &ReportViewer::showPreviousPage);
    connect(CmdNext, &QPushButton::clicked, CRViewer91, &ReportViewer::showNextPage);
    connect(CmdLast, &QPushButton::clicked, CRViewer91, &ReportViewer::showLastPage);
    connect(CmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdOriginal, &QPushButton::clicked, this, &RepForm::cmdOriginal_Click);
    connect(Command1, &QPushButton::clicked, this, &RepForm::Command1_Click);
}

RepForm::~RepForm() = default;

// Returns true once the viewer has been given the report. On false the operator has already seen a
// message, so callers need not show another.
bool RepForm::load()
{
    const QString &key = reportName_;
    if (!ReportKeys::hasBinding(key)) {
        // An empty viewer would leave the operator guessing; say it instead.
        msgBox(QStringLiteral("There is no report for \"%1\".").arg(key), Msg::Information);
        return false;
    }
    try {
        // Declared inside the try block so that it is gone before a catch block runs; the message
        // box then appears with the normal cursor.
        Hourglass hourglass;
        CRViewer91->setZoom(1);
        // Binding comes first, because the viewer must receive a designer whose tables and fields
        // are already set.
        ReportDesigner *designer = ReportKeys::bind(key, registry_, opener_);
        CRViewer91->setReportSource(designer);
        CRViewer91->viewReport();
    } catch (const DbError &e) {
        msgBox(QStringLiteral("The report could not be prepared:\n") + failureWords(e, Doing::ShowingReport), Msg::Critical);
        return false;
    } catch (const ReportError &e) {
        msgBox(QStringLiteral("The report could not be prepared:\n") + e.message(), Msg::Critical);
        return false;
    } catch (const FormulaError &e) {
        msgBox(QStringLiteral("The report could not be prepared:\n") + e.message(), Msg::Critical);
        return false;
    }
    // Reached only after a successful load, as each catch block returns.
    CRViewer91->setZoom(120);
    return true;
}

void RepForm::showReport(const ReportOpener &opener, QWidget *parent)
{
    showReport(opener, parent, [](bool) {});
}

// The callback runs once load has returned, with its result, whether that is true or false, and
// before exec blocks. The return value says that the report was shown, not that it was printed.
bool RepForm::showReport(const ReportOpener &opener, QWidget *parent, const std::function<void(bool loaded)> &composed)
{
    RepForm form(opener, ProgramReports::registry(), parent);
    const bool loaded = form.load();
    composed(loaded);
    if (!loaded)
        return false;
    form.setWindowState(Qt::WindowMaximized);
    // Blocks until the operator closes the window; the form is a local object and is destroyed on
    // return.
    form.exec();
    return true;
}

// The lock may be null, and then nothing is released. Otherwise it is released before the window
// waits for the operator, so a report left open does not hold up the others.
bool RepForm::showReportFreeing(const ReportOpener &opener, QWidget *parent, WorkTableLock *lock)
{
    // Once the report has read the work tables (or failed to), other workstations may run theirs.
    return showReport(opener, parent, [lock](bool) {
        if (lock)
            lock->release();
    });
}

void RepForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The buttons stay where they were designed, in a band of their own above
    // the report: over it they would hide the lines scrolled beneath them.
    int band = 0;
    // The band reaches down to the lowest control. QRect::bottom is the last pixel row inside,
    // hence the + 1: Frame1 ends at 26 + 17 = 43, FrameInvoice at 37 and Command1 at 41, so the
    // report starts at 43.
    for (const QWidget *w : {static_cast<const QWidget *>(Frame1), static_cast<const QWidget *>(FrameInvoice),
                             static_cast<const QWidget *>(Command1)})
        band = std::max(band, w->geometry().bottom() + 1);
    // A window lower than the band would give a negative height, so it is held at zero.
    CRViewer91->setGeometry(0, band, width(), std::max(0, height() - band));
    Frame1->raise();
    FrameInvoice->raise();
    Command1->raise();
}

void RepForm::keyPressEvent(QKeyEvent *event)
{
    // Esc leaves the viewer as its Exit does, and only the viewer: the window that
    // opened it stays as it was.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Does nothing, without a message, when the key names no setup designer or the registry has no
// layout for it. The layout is checked before the designer is asked for.
void RepForm::Command1_Click()
{
    const QString designer = ReportKeys::printerSetupDesigner(reportName_);
    if (designer.isEmpty() || !registry_.hasLayout(designer))
        return;
    const ReportDesigner::PrinterSetupOutcome outcome = registry_.designer(designer).printerSetup(this);
    // An empty refusal needs no message; any other text is shown to the operator as it stands.
    if (!outcome.refusal.isEmpty())
        msgBox(outcome.refusal, Msg::Exclamation);
}

// A report error while printing is shown as a message and goes no further, so the viewer stays
// open.
void RepForm::cmdOriginal_Click()
{
    try {
        CRViewer91->printReport();
    } catch (const ReportError &e) {
        msgBox(QStringLiteral("The report could not be printed:\n") + e.message(), Msg::Critical);
    }
}
