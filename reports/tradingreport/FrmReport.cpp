#include "FrmReport.h"

#include "FrmReportRules.h"

#include "common/FormColors.h"
#include "common/FormState.h"
#include "common/Globals.h"
#include "common/WorkTableLock.h"
#include "common/YearContext.h"
#include "lookup/Hourglass.h"
#include "platform/DateCheckingObject.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/Frame.h"
#include "platform/controls/Label.h"
#include "platform/db/DbError.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportRegistry.h"
#include "reports/ProgramReports.h"
#include "reports/RepForm.h"
#include "reports/ReportBinding.h"
#include "reports/posting/LedgerPostingEngine.h"
#include "reports/posting/PostingInputs.h"

#include <exception>

namespace {

const QString Title = QStringLiteral("Velmor Technology");

QDate yearDate(const QString &text) { return QDate::fromString(text, QStringLiteral("dd/MM/yyyy")); }

}  // namespace

std::function<void(const ReportOpener &, QWidget *, WorkTableLock *)> FrmReport::showReport =
    [](const ReportOpener &opener, QWidget *parent, WorkTableLock *lock) {
        // Once the report has read the work tables (or failed to), other workstations may run theirs.
        RepForm::showReport(opener, parent, [lock](bool) {
            if (lock)
                lock->release();
        });
    };

FrmReport::FrmReport(Connection &master, Connection &year, QWidget *parent)
    : Form(parent), ReportOpener(master, year), master_(master), year_(year)
{
    setObjectName(QStringLiteral("FrmReport"));
    // The window has no caption of its own; lblCaption carries the heading.
    setWindowTitle(QString());
    setSizeTwips(6600, 3600);
    setEscapeLeaves();
    setKeyPreview(true);

    lblCaption = add<Label>(QStringLiteral("lblCaption"));
    lblCaption->setText(QStringLiteral("VELMOR TECHNOLOGY"));
    lblCaption->setGeometryTwips(200, 100, 6000, 400);
    lblCaption->setAlignment(Qt::AlignCenter);

    FrameRojmel = add<Frame>(QStringLiteral("FrameRojmel"));
    FrameRojmel->setGeometryTwips(200, 600, 6000, 1200);
    FrameRojmel->setVisible(false);
    auto label = [this](const char *name, const char *text, int x) {
        Label *l = add<Label>(QString::fromLatin1(name), FrameRojmel);
        l->setText(QString::fromLatin1(text));
        l->setGeometryTwips(x, 450, 1100, 300);
    };
    label("lblRojmelFrom", "From Date", 150);
    DTPicker7 = add<DatePicker>(QStringLiteral("DTPicker7"), FrameRojmel);
    DTPicker7->setGeometryTwips(1300, 400, 1500, 330);
    label("lblRojmelTo", "To Date", 3000);
    DTPicker8 = add<DatePicker>(QStringLiteral("DTPicker8"), FrameRojmel);
    DTPicker8->setGeometryTwips(3950, 400, 1500, 330);

    CmdView = add<CommandButton>(QStringLiteral("CmdView"));
    CmdView->setText(QStringLiteral("&View"));
    CmdView->setGeometryTwips(1100, 2200, 1300, 450);
    CmdExit = add<CommandButton>(QStringLiteral("CmdExit"));
    CmdExit->setText(QStringLiteral("E&xit"));
    CmdExit->setGeometryTwips(2600, 2200, 1300, 450);
    cmdEXCEL = add<CommandButton>(QStringLiteral("cmdEXCEL"));
    cmdEXCEL->setText(QStringLiteral("&EXCEL"));
    cmdEXCEL->setGeometryTwips(4100, 2200, 1300, 450);
    connect(CmdView, &QPushButton::clicked, this, [this] { CmdView_Click(); });
    connect(CmdExit, &QPushButton::clicked, this, [this] { CmdExit_Click(); });
    // Enter in a date picker moves on to the next control.
    setEnterMovesNext(true);

    Center_Form(this);
    Set_Form_Colors(this, true, false, false, nullptr, true);
    cmdEXCEL->setVisible(false);

    const FrmReportRules::KeyLayout key = FrmReportRules::layoutOf(ReportPurpose);
    if (key.frame == QLatin1String("FrameRojmel")) {
        FrameRojmel->setVisible(true);
        lblCaption->setText(key.heading);
        cmdEXCEL->setVisible(key.excel);
        DTPicker7->setValue(yearDate(YearStartDate));
        DTPicker8->setValue(yearDate(YearEndDate));
        setTabOrder(DTPicker7, DTPicker8);
        setTabOrder(DTPicker8, CmdView);
        setTabOrder(CmdView, CmdExit);
    }
    engine_ = std::make_unique<LedgerPostingEngine>(master_, year_);
}

FrmReport::~FrmReport() = default;

bool FrmReport::keyBuilt(const QString &reportPurpose)
{
    return FrmReportRules::keyBuilt(reportPurpose);
}

void FrmReport::showModal(Connection &master, Connection &year)
{
    if (!keyBuilt(ReportPurpose)) {
        msgBox(QStringLiteral("\"") + ReportPurpose + QStringLiteral("\" is not in this version of Velmor."), Msg::Information, Title);
        return;
    }
    FrmReport form(master, year, TheMainWindow);
    form.exec();
}

void FrmReport::CmdExit_Click()
{
    ReportPurpose.clear();
    reject();
}

bool FrmReport::CmdView_Click()
{
    try {
        if (ReportPurpose == QLatin1String("Rojmel"))
            return viewDayBook();
    } catch (const DbError &e) {
        msgBox(e.description(), Msg::Information, Title);
    } catch (const ReportError &e) {
        msgBox(QStringLiteral("The report could not be prepared:\n") + e.message(), Msg::Critical, Title);
    } catch (const std::exception &e) {
        msgBox(QString::fromLocal8Bit(e.what()), Msg::Information, Title);
    }
    return false;
}

bool FrmReport::viewDayBook()
{
    Hourglass busy;
    const QDate from = DTPicker7->value();
    const QDate to = DTPicker8->value();
    ReportRegistry &registry = ProgramReports::registry();
    for (const FrmReportRules::Field &f : FrmReportRules::dayBookFields(from, to))
        ReportBinding::setFormula(registry.designer(f.designer), f.number, f.text);

    // The day book covers every ledger: this workstation's mark on each, once.
    const QString mark = SelectionMark;
    year_.execute(FrmReportRules::removeMarkStatement(QStringLiteral("Master"), mark));
    year_.execute(FrmReportRules::appendMarkStatement(QStringLiteral("Master"), mark));
    DSTLedDt = from;
    DEdLEddt = to;

    // The work tables stay this workstation's from the run until the report has read them.
    WorkTableLock lock(master_, MasterDbName);
    if (!lock.held())
        return false;
    PostingInputs in = PostingInputs::fromContext(PostingInputs::Mode::DayBook, YearContext::current());
    in.fromDate = DSTLedDt;
    in.toDate = DEdLEddt;
    if (!engine_->Ledger_Posting(in))
        return false;
    ReportName = QStringLiteral("Rojmel");
    showReport(*this, this, &lock);
    lock.release();
    return true;
}

QString FrmReport::controlText(const QString &name) const
{
    const QDate d = controlDate(name);
    return d.isValid() ? DateCheckingObject::text(d) : QString();
}

QDate FrmReport::controlDate(const QString &name) const
{
    if (name == QLatin1String("DTPicker7"))
        return DTPicker7->value();
    if (name == QLatin1String("DTPicker8"))
        return DTPicker8->value();
    return {};
}
