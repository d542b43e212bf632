// The report viewer window: the keys it binds and the ones it does not, the
// hourglass and the zoom while it binds, paging, printing, and the printer kept
// on the designer, whose dialog opens on the report's own paper.

#include "common/Globals.h"
#include "platform/MessageLayer.h"
#include "platform/report/PrinterSettings.h"
#include "platform/report/ReportRegistry.h"
#include "platform/report/ReportViewer.h"
#include "reports/ProgramReports.h"
#include "reports/RepForm.h"
#include "reports/ReportOpener.h"
#include "tests/reports/VoucherData.h"
#include "tests/support/TestDb.h"
#include "tests/support/Workstation.h"
#include "tests/support/WidgetDriver.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Answers the printer set-up for the operator: prints go into a PDF file.
class FilePrinterSetup : public PrinterSetupSink {
public:
    explicit FilePrinterSetup(QString file) : file_(std::move(file)) {}
    // Notes the request first, then answers by filling the caller's settings in place: the file
    // name sends later printing to a PDF, chosen marks the settings as picked, and true stands for
    // the operator's OK.
    bool printerSetup(PrinterSettings &settings, const QString &reportName, QWidget *owner) override
    {
        asked << reportName;
        owners << owner;
        settings.outputFileName = file_;
        settings.chosen = true;
        return true;
    }
    // One entry for each set-up request, in order, with owners running parallel, so the size tells
    // how often a button really reached the set-up.
    QStringList asked;
    QList<QWidget *> owners;

private:
    QString file_;
};

// An opener that notes how the window looks at the moment the binding reads it.
class WatchingOpener : public OpenerValues {
public:
    WatchingOpener() : OpenerValues(Conn, MainConn) {}
    // Called while the report is being bound, which makes it a probe into the middle of load(). It
    // records the window's state and then passes the request on, so the binding still gets the
    // real values. Being const, it can write only to the mutable fields.
    QString controlText(const QString &name) const override
    {
        if (form) {
            zoomWhileBinding = form->viewer()->zoom();
            // Qt returns null when no override cursor is set. Recording an arrow then keeps a
            // missing hourglass from passing as the wait cursor.
            cursorWhileBinding = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
        }
        return OpenerValues::controlText(name);
    }
    // Set by the test once the form exists, since the form's constructor needs the opener first.
    // While it is null, nothing is recorded. The opener does not own the form.
    RepForm *form = nullptr;
    // Starts at 0, which is neither the binding zoom 1 nor the final zoom 120, so a binding that
    // never asks for a control text fails the test.
    mutable int zoomWhileBinding = 0;
    mutable Qt::CursorShape cursorWhileBinding = Qt::ArrowCursor;
};

class RepFormTest : public DbTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the voucher data is installed through the connection
        // and databases it provides.
        DbTest::SetUp();
        VoucherData::install(yearConn(), dbs().yearConnectionString());
        // The registry outlives a single test and keeps created designers with their printer
        // settings. Emptying it stops an earlier test's printer or designer from deciding the
        // isCreated and printer checks here.
        ProgramReports::registry().clear();
        messages = std::make_shared<ScriptedMessages>();
        // Installing returns the sink that was in place, which TearDown needs to put it back.
        previousMessages = installMessageSink(messages);
    }
    void TearDown() override
    {
        installMessageSink(previousMessages);
        // Without a sink, the set-up falls back to the system's printer dialog, so no test
        // inherits another's PDF answer.
        installPrinterSetupSink(nullptr);
    }

    // Looks the button up by object name. An unknown name gives null, and the callers click the
    // result directly, so the names must match those in the window exactly.
    QPushButton *buttonOf(RepForm &form, const char *name)
    {
        return form.findChild<QPushButton *>(QLatin1String(name));
    }

    std::shared_ptr<ScriptedMessages> messages;
    std::shared_ptr<MessageSink> previousMessages;
    // Shared by several tests under different keys: the same values give two pages under PrintVoue
    // but one under Voucher, so a page count depends on the key too.
    const OpenerValues cashRange{Conn, MainConn, {{"Text1(0)", "CP"}, {"Text1(1)", "CA"}, {"Text1(2)", "5"}, {"Text1(3)", "6"}}};
};

TEST_F(RepFormTest, KeyNoBindingKnowsIsToldNotShownEmpty)
{
    // The lower-case "voucher" shows that keys are matched by case, as "Voucher" is a key that
    // binds. Messages are cleared on each turn so that the count of one belongs to the current
    // key.
    for (const char *key : {"Company", "voucher", "IssFormIss", "gstr4summary"}) {
        messages->clear();
        ReportName = QString::fromLatin1(key);
        RepForm form(cashRange, ProgramReports::registry());
        EXPECT_FALSE(form.load()) << key;
        ASSERT_EQ(messages->shown().size(), 1u) << key;
        EXPECT_EQ(messages->shown()[0].prompt, QStringLiteral("There is no report for \"%1\".").arg(QLatin1String(key)));
        EXPECT_FALSE(form.viewer()->hasReport());
    }
    // A refused key must not create a designer as a side effect, not even the one differing only
    // in case.
    EXPECT_FALSE(ProgramReports::registry().isCreated(QStringLiteral("Voucher")));
}

TEST_F(RepFormTest, BindsUnderTheHourglassAtZoomOneAndShowsAtZoom120)
{
    ReportName = QStringLiteral("Voucher");
    WatchingOpener opener;
    opener.set(QStringLiteral("Text1(0)"), QStringLiteral("CP")).set(QStringLiteral("Text1(1)"), QStringLiteral("CA"));
    opener.set(QStringLiteral("MyTrno"), QStringLiteral("5"));
    RepForm form(opener, ProgramReports::registry());
    // Must come before load(), which is when the control texts are read; otherwise the zoom and
    // cursor would stay at their starting values.
    opener.form = &form;
    ASSERT_TRUE(form.load());
    EXPECT_EQ(opener.zoomWhileBinding, 1);
    EXPECT_EQ(opener.cursorWhileBinding, Qt::WaitCursor);
    // The hourglass must be taken off again before load() returns, leaving no override cursor
    // behind.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(form.viewer()->zoom(), 120);
    EXPECT_EQ(form.viewer()->pageCount(), 1);
    EXPECT_TRUE(messages->shown().empty());
}

// The viewer works on the key it was made with: the contract set again meanwhile
// (by a window opened from the one that opened the viewer) does not change it.
TEST_F(RepFormTest, TheKeyIsTakenWhenTheWindowIsMade)
{
    ReportName = QStringLiteral("Voucher");
    WatchingOpener opener;
    opener.set(QStringLiteral("Text1(0)"), QStringLiteral("CP")).set(QStringLiteral("Text1(1)"), QStringLiteral("CA"));
    opener.set(QStringLiteral("MyTrno"), QStringLiteral("5"));
    RepForm form(opener, ProgramReports::registry());
    opener.form = &form;
    // Changed between construction and load(): if load() read the global again, it would find no
    // such report and return false.
    ReportName = QStringLiteral("no such report");
    ASSERT_TRUE(form.load());
    EXPECT_TRUE(ProgramReports::registry().isCreated(QStringLiteral("Voucher")));
    EXPECT_TRUE(messages->shown().empty());
    EXPECT_EQ(ReportName, QStringLiteral("no such report"));
}

TEST_F(RepFormTest, PagingShowsThePagesWithoutReadingAgain)
{
    ReportName = QStringLiteral("PrintVoue");
    RepForm form(cashRange, ProgramReports::registry());
    ASSERT_TRUE(form.load());
    form.resize(900, 700);
    form.show();
    ReportViewer *viewer = form.viewer();
    ASSERT_EQ(viewer->pageCount(), 2);
    EXPECT_EQ(viewer->currentPage(), 1);
    // Logging starts only after load(), so the binding's own statements stay out and the empty log
    // below speaks for paging alone.
    MainConn.setStatementLogging(true);
    MainConn.clearStatementLog();
    buttonOf(form, "CmdNext")->click();
    EXPECT_EQ(viewer->currentPage(), 2);
    // A second Next on the last of two pages stays on page 2 and does not wrap round to page 1.
    buttonOf(form, "CmdNext")->click();
    EXPECT_EQ(viewer->currentPage(), 2);
    buttonOf(form, "CmdPrev")->click();
    EXPECT_EQ(viewer->currentPage(), 1);
    buttonOf(form, "CmdLast")->click();
    EXPECT_EQ(viewer->currentPage(), 2);
    WidgetDriver::saveScreenshot(&form, QStringLiteral("repform-voucher-page2.png"));
    buttonOf(form, "CmdFirst")->click();
    EXPECT_EQ(viewer->currentPage(), 1);
    EXPECT_TRUE(MainConn.statementLog().isEmpty());
    // The connection is shared by the other tests, so logging is switched off again here.
    MainConn.setStatementLogging(false);

    // The buttons keep their places in a band of their own; the viewer fills the
    // window below them, so no line scrolls beneath a button.
    const QRect frame = form.findChild<QFrame *>(QStringLiteral("Frame1"))->geometry();
    form.resize(1000, 760);
    EXPECT_EQ(form.findChild<QFrame *>(QStringLiteral("Frame1"))->geometry(), frame);
    // Finds the lowest edge of the three top widgets. QRect's bottom() is top plus height minus 1,
    // hence the added 1: a widget at y 8 with height 40 has bottom 47 and gives a band of 48.
    int band = 0;
    for (const QWidget *w : {static_cast<QWidget *>(form.findChild<QFrame *>(QStringLiteral("Frame1"))),
                             static_cast<QWidget *>(form.findChild<QFrame *>(QStringLiteral("FrameInvoice"))),
                             static_cast<QWidget *>(buttonOf(form, "Command1"))})
        band = std::max(band, w->geometry().bottom() + 1);
    EXPECT_GT(band, 0);
    // With a band of 48, for example, the 1000 by 760 window leaves the viewer a rectangle at (0,
    // 48), 1000 wide and 712 high.
    EXPECT_EQ(viewer->geometry(), QRect(0, band, form.width(), form.height() - band));
}

TEST_F(RepFormTest, PrinterChosenUnderPrintVoueServesTheNextVoucherPrint)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("printed.pdf"));
    auto setup = std::make_shared<FilePrinterSetup>(file);
    installPrinterSetupSink(setup);

    ReportName = QStringLiteral("PrintVoue");
    {
        RepForm form(cashRange, ProgramReports::registry());
        ASSERT_TRUE(form.load());
        buttonOf(form, "Command1")->click();
        // The set-up is asked for the designer's name, not the report key: PrintVoue and Voucher
        // share the designer "Voucher", which is why the choice carries over. The form is then
        // destroyed, so only the registry can keep it.
        ASSERT_EQ(setup->asked, QStringList{QStringLiteral("Voucher")});
        EXPECT_EQ(setup->owners.value(0), &form);
    }
    EXPECT_FALSE(QFile::exists(file));  // choosing a printer prints nothing

    ReportName = QStringLiteral("Voucher");
    const OpenerValues pettyCash(Conn, MainConn, {{"Text1(0)", "CP"}, {"Text1(1)", "CB"}, {"MyTrno", "5"}});
    RepForm form(pettyCash, ProgramReports::registry());
    ASSERT_TRUE(form.load());
    buttonOf(form, "cmdOriginal")->click();
    ASSERT_TRUE(QFile::exists(file));
    QProcess text;
    // The "-" makes pdftotext write to standard output. The tool must be on the path, or the wait
    // returns false and the test stops here.
    text.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(QStringLiteral("PETTY EXPENSES"))) << printed.toStdString();

    // "Bank" has no designer in the printer set-up's table: the button does nothing.
    ReportName = QStringLiteral("Bank");
    const OpenerValues receipt(Conn, MainConn, {{"Rep_AutoTrnNo", "24A0000007"}});
    RepForm bank(receipt, ProgramReports::registry());
    ASSERT_TRUE(bank.load());
    buttonOf(bank, "Command1")->click();
    // Still the single request made under PrintVoue: neither printing the voucher nor the button
    // under Bank asked again.
    EXPECT_EQ(setup->asked.size(), 1);
}

// The system's printer dialog, as the Printer Setup button opens it: on the
// report's own paper (the journal's A4 landscape), not on the printer's default;
// confirmed, that paper is what the designer keeps and the next set-up opens on.
TEST_F(RepFormTest, ThePrinterDialogOpensOnTheReportsOwnPaper)
{
    installPrinterSetupSink(nullptr);
    ReportName = QStringLiteral("J/V");
    const OpenerValues wholeYear(Conn, MainConn, {{"DTPicker3", "01/04/2024"}, {"DTPicker4", "31/03/2025"}});
    RepForm form(wholeYear, ProgramReports::registry());
    ASSERT_TRUE(form.load());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QStringList opened;
    // Arms a handler for the next modal window and must be called before the click, because the
    // click does not return until the dialog is closed.
    auto answer = [&opened](bool accept) {
        WidgetDriver::inNextModal([&opened, accept](QWidget *modal) {
            auto *dialog = qobject_cast<QPrintDialog *>(modal);
            if (!dialog) {
                ADD_FAILURE() << "not the printer dialog: " << modal->metaObject()->className();
                // An unexpected window is still closed, as otherwise the click would wait for ever
                // instead of failing.
                static_cast<QDialog *>(modal)->reject();
                return;
            }
            const QPageLayout page = dialog->printer()->pageLayout();
            opened << dialog->windowTitle() + QStringLiteral(": ") + page.pageSize().name()
                          + (page.orientation() == QPageLayout::Landscape ? QStringLiteral(" landscape") : QStringLiteral(" portrait"));
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
    };
    answer(true);
    QTest::mouseClick(buttonOf(form, "Command1"), Qt::LeftButton);
    // The second opening is only looked at and cancelled. It shows the paper kept from the first,
    // and the checks below show that cancelling leaves the kept settings alone.
    answer(false);
    QTest::mouseClick(buttonOf(form, "Command1"), Qt::LeftButton);
    EXPECT_EQ(opened, (QStringList{QStringLiteral("Printer Setup - Journal: A4 landscape"),
                                   QStringLiteral("Printer Setup - Journal: A4 landscape")}));
    const PrinterSettings &kept = ProgramReports::registry().designer(QStringLiteral("Journal")).printerSettings();
    EXPECT_TRUE(kept.chosen);
    ASSERT_TRUE(kept.paperSize.has_value());
    EXPECT_EQ(kept.paperSize->id(), QPageSize::A4);
    EXPECT_EQ(kept.orientation, QPageLayout::Landscape);
    EXPECT_TRUE(messages->shown().empty());
}

TEST_F(RepFormTest, FailedBindingIsToldAndTheViewerStaysClosed)
{
    MainConn.close();  // the next test's data opens it again
    ReportName = QStringLiteral("J/V");
    const OpenerValues wholeYear(Conn, MainConn, {{"DTPicker3", "01/04/2024"}, {"DTPicker4", "31/03/2025"}});
    RepForm form(wholeYear, ProgramReports::registry());
    EXPECT_FALSE(form.load());
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_TRUE(messages->shown()[0].prompt.startsWith(QStringLiteral("The report could not be prepared:")));
    EXPECT_EQ(messages->shown()[0].icon(), int(Msg::Critical));
    // The failure path has to remove the hourglass as well, or the whole application would keep
    // the wait cursor.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The year's session ends under the viewer as it reads the report: the operator
// is told to show the report again (nothing was being saved), and shown again it
// comes up whole.
TEST_F(RepFormTest, ACutConnectionIsToldAsAReportToShowAgain)
{
    ReportName = QStringLiteral("Voucher");
    cutSession(MainConn);
    {
        RepForm form(cashRange, ProgramReports::registry());
        EXPECT_FALSE(form.load());
        EXPECT_FALSE(form.viewer()->hasReport());
    }
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("The report could not be prepared:\nThe connection to the "
                                                             "database server was lost while the report was being "
                                                             "prepared, so it is not shown. Please show the report again.")});
    messages->clear();
    // A new window with the same key and values is enough; the test itself takes no step to
    // reconnect.
    RepForm again(cashRange, ProgramReports::registry());
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.viewer()->pageCount(), 1);
    EXPECT_TRUE(messages->shown().empty());
}

TEST_F(RepFormTest, ShownMaximisedAndModalUntilExit)
{
    ReportName = QStringLiteral("J/V");
    bool wasMaximised = false;
    // Queued before showReport(), which blocks until the window closes. The timer fires inside the
    // modal event loop, where it can inspect the window and click Exit to let the call return.
    QTimer::singleShot(0, [&] {
        QWidget *w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        // Read before the Exit click, while the window is still open.
        wasMaximised = w->isMaximized();
        w->findChild<QPushButton *>(QStringLiteral("CmdExit"))->click();
    });
    // The temporary opener lives until the end of this statement, thus for as long as the modal
    // window is shown.
    RepForm::showReport(OpenerValues(Conn, MainConn, {{"DTPicker3", "01/04/2024"}, {"DTPicker4", "31/03/2025"}}));
    EXPECT_TRUE(wasMaximised);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
