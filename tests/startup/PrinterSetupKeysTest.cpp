// The printer set-up of a half-page invoice, worked as an operator works it: Sales
// Entry opened through the menu bar by keys on an IGST invoice saved through the
// trading store, its Half Print and Print 1 buttons, then in the viewer the Printer
// Setup and Print Me buttons (pictures and captions without access keys: clicked). The set-up opens on the invoice's own half page; another
// paper chosen there prints the invoice whole on that paper; the viewer keeps the
// half page, and another layout's set-up is its own.

#include "common/Globals.h"
#include "platform/report/PaperFit.h"
#include "platform/report/PrinterSettings.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "platform/report/ReportViewer.h"
#include "reports/ProgramReports.h"
#include "reports/RepForm.h"
#include "tests/startup/MenuBarTest.h"
#include "tests/support/PdfText.h"
#include "tests/support/Printers.h"
#include "tests/support/WidgetDriver.h"
#include "tests/trading/TestInvoices.h"
#include "trading/SalesKinds.h"

#include <QFile>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>
#include <optional>

namespace {

using WidgetDriver::waitUntil;

// Yes to leaving the window; the default button to everything else.
class OperatorAnswers : public ScriptedMessages {
public:
    int messageBox(const QString &prompt, int style, const QString &title) override
    {
        if (prompt.trimmed().startsWith(QLatin1String("Do You want to exit")))
            queueAnswer(Msg::Yes);
        return ScriptedMessages::messageBox(prompt, style, title);
    }
};

// The operator in the printer set-up: notes the report and the paper it opened on,
// then chooses the paper and file given, or cancels.
class OperatorInSetup : public PrinterSetupSink {
public:
    struct Opened {
        QString report;
        QString paper;
    };
    bool printerSetup(PrinterSettings &settings, const QString &reportName, QWidget *) override
    {
        opened.push_back({reportName, settings.paperSize ? PaperFit::describe(QPageLayout(*settings.paperSize,
                                                                                          settings.orientation.value_or(QPageLayout::Portrait),
                                                                                          QMarginsF()))
                                                         : QStringLiteral("no paper")});
        if (!paper)
            return false;
        settings.paperSize = QPageSize(paper->first);
        settings.orientation = paper->second;
        settings.outputFileName = file;
        settings.chosen = true;
        return true;
    }
    std::optional<std::pair<QPageSize::PageSizeId, QPageLayout::Orientation>> paper;
    QString file;
    std::vector<Opened> opened;
};

// The window in front again once the viewer over it has gone.
void toFront(QWidget &window)
{
    if (QApplication::activeWindow() == &window)
        return;
    window.activateWindow();
    EXPECT_TRUE(waitUntil([&window] { return QApplication::activeWindow() == &window; }));
}

void click(QWidget *window, const char *name)
{
    auto *button = window->findChild<QPushButton *>(QLatin1String(name));
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
}

class PrinterSetupKeysTest : public MenuBarTest {
protected:
    void SetUp() override
    {
        MenuBarTest::SetUp();
        answers = std::make_shared<OperatorAnswers>();
        messages = answers;
        installMessageSink(answers);
        ProgramReports::registry().clear();
        setup = std::make_shared<OperatorInSetup>();
        installPrinterSetupSink(setup);
        tradingMasters();
        const int cess = ledger("CESS A/C", "CESS ACCOUNT", 18, "O");
        MainConn.execute(QStringLiteral("INSERT INTO FormMast (AutoTrNo, Code, Name, TPer1, TPer2, TPer3, TPer4, Party_Autotrno, "
                                        "Party_Autotrno1, Party_Autotrno2, Party_Autotrno3) VALUES (3, 'G18C', 'GST 18% + "
                                        "cess 1%', 9, 9, 18, 1, %1, %2, %3, %4)")
                             .arg(ledgerId("CGST A/C"))
                             .arg(ledgerId("SGST A/C"))
                             .arg(ledgerId("IGST A/C"))
                             .arg(cess));
        party = ledger("C001", "Mehta Stores", 4, "R");
        showMainWindow();
    }
    void TearDown() override
    {
        installPrinterSetupSink(nullptr);
        MenuBarTest::TearDown();
    }

    // An IGST invoice of two lines with a cess, saved as Sales Entry saves it.
    long saveIgstInvoice()
    {
        const TradingKind &kind = SalesKinds::invoiceGst();
        TestInvoice inv;
        inv.kind = &kind;
        inv.gstType = QStringLiteral("IGST");
        inv.document.billNo = QStringLiteral("A0001");
        inv.document.billDate = QStringLiteral("15/06/2024");
        inv.document.billType = 2;
        inv.document.partyAuto = party;
        inv.document.acAuto = ledgerId("LS");
        inv.document.series = QStringLiteral("A");
        inv.lines << keyLine(MainConn, kind, 1, 3, "2", "500", "0", "0", inv.gstType)
                  << keyLine(MainConn, kind, 1, 2, "3", "250", "10", "0", inv.gstType);
        const TradingStore::Saved saved = saveInvoice(MainConn, YearContext::current(), inv);
        EXPECT_TRUE(saved.saved);
        return saved.id;
    }

    QString stored(const char *column, long id)
    {
        return Decimal::fromText(MainConn.scalar(QStringLiteral("SELECT %1 FROM Inv_Mast WHERE Autotrno = %2")
                                                     .arg(QLatin1String(column))
                                                     .arg(id))
                                     .toString())
            .toString(2);
    }

    // Runs the steps in the viewer the next print shows, once it has the focus;
    // Esc then leaves it. `shown` tells whether the viewer showed.
    void inViewer(const std::function<void(RepForm &)> &steps, bool &shown)
    {
        WidgetDriver::inNextModal([steps, &shown](QWidget *modal) {
            auto *viewer = qobject_cast<RepForm *>(modal);
            shown = viewer != nullptr;
            if (!viewer) {
                ADD_FAILURE() << "not the viewer: " << modal->metaObject()->className();
                return;
            }
            waitUntil([viewer] { return viewer->isActiveWindow(); });
            steps(*viewer);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : viewer, Qt::Key_Escape);
            QCoreApplication::processEvents();
            EXPECT_FALSE(viewer->isVisible()) << "Esc left the viewer open";
            if (viewer->isVisible())
                viewer->reject();
        });
    }

    std::shared_ptr<OperatorAnswers> answers;
    std::shared_ptr<OperatorInSetup> setup;
    int party = 0;
};

// Every object of the page inside the page's width: nothing cut at the right edge.
bool wholeOnItsPage(const ReportDocument &doc)
{
    const double width = doc.pageLayout.fullRectPoints().width();
    for (const ReportPage &page : doc.pages)
        for (const PageItem &item : page.items)
            if (item.rect.right() > width + 0.01)
                return false;
    return true;
}

}  // namespace

TEST_F(PrinterSetupKeysTest, TheHalfPageInvoicePrintsWholeOnThePaperChosenAndTheViewerKeepsItsPage)
{
    const long id = saveIgstInvoice();
    const QString pdf = WidgetDriver::artifactsFolder() + QStringLiteral("/printer-setup-half-page-on-a4.pdf");
    QFile::remove(pdf);
    setup->file = pdf;
    setup->paper = std::make_pair(QPageSize::A4, QPageLayout::Portrait);

    bool first = false, second = false, other = false;
    QString shownPage, shownAgainPage, otherPage;
    bool shownWhole = false, shownAgainWhole = false;
    QStringList refusals;
    openByKeys("mnuGSTSalesEntry", [&](QWidget &w) {
        // Half Print: the set-up opens on the half page; A4 portrait chosen, Print Me.
        inViewer([&](RepForm &viewer) {
            ASSERT_NE(viewer.viewer()->reportSource(), nullptr);
            EXPECT_EQ(viewer.viewer()->reportSource()->name(), QStringLiteral("InvoicePrint7"));
            shownPage = PaperFit::describe(viewer.viewer()->document()->pageLayout);
            shownWhole = wholeOnItsPage(*viewer.viewer()->document());
            click(&viewer, "Command1");
            click(&viewer, "cmdOriginal");
        }, first);
        toFront(w);
        click(&w, "CmdPrint1");
        ASSERT_TRUE(first) << "Half Print showed no viewer";

        // Half Print again: the viewer shows the half page whole; a paper too small
        // for it is refused in words.
        inViewer([&](RepForm &viewer) {
            shownAgainPage = PaperFit::describe(viewer.viewer()->document()->pageLayout);
            shownAgainWhole = wholeOnItsPage(*viewer.viewer()->document());
            setup->paper = std::make_pair(QPageSize::A7, QPageLayout::Portrait);
            click(&viewer, "Command1");
            refusals = answers->prompts();
        }, second);
        toFront(w);
        click(&w, "CmdPrint1");
        ASSERT_TRUE(second) << "Half Print showed no viewer the second time";

        // Print 1, another half-page layout: its set-up opens on its own page.
        inViewer([&](RepForm &viewer) {
            otherPage = PaperFit::describe(viewer.viewer()->document()->pageLayout);
            setup->paper.reset();
            click(&viewer, "Command1");
        }, other);
        toFront(w);
        click(&w, "cmdPrint2");
        ASSERT_TRUE(other) << "Print 1 showed no viewer";
    }, LeftOpen::EscapeCloses);
    ASSERT_TRUE(first && second && other);

    ASSERT_EQ(setup->opened.size(), 3u);
    EXPECT_EQ(setup->opened[0].report, QStringLiteral("InvoicePrint7"));
    EXPECT_EQ(setup->opened[0].paper, QStringLiteral("A5 landscape"));
    EXPECT_EQ(setup->opened[1].paper, QStringLiteral("A4 portrait"));  // the choice that stands
    EXPECT_EQ(setup->opened[2].report, QStringLiteral("InvoicePrint5"));
    EXPECT_EQ(setup->opened[2].paper, QStringLiteral("A5 landscape"));

    EXPECT_EQ(shownPage, QStringLiteral("A5 landscape"));
    EXPECT_TRUE(shownWhole);
    EXPECT_EQ(shownAgainPage, QStringLiteral("A5 landscape"));
    EXPECT_TRUE(shownAgainWhole);
    EXPECT_EQ(otherPage, QStringLiteral("A5 landscape"));

    // Print Me wrote the invoice on A4 portrait with every tax column and total on it.
    ASSERT_TRUE(QFile::exists(pdf));
    const QSizeF paper = PdfText::pageSize(pdf);
    EXPECT_NEAR(paper.width(), 595, 1);
    EXPECT_NEAR(paper.height(), 842, 1);
    const QString text = PdfText::pictureAndText(pdf.chopped(4));
    const QStringList expected = {
        QStringLiteral("IGST Cess"),  // the lines' tax columns
        QStringLiteral("IGST ") + stored("TAXAMT3", id),
        QStringLiteral("Cess ") + stored("TAXAMT4", id),
        QStringLiteral("Net Amount ") + stored("NetAmount", id),
    };
    for (const QString &t : expected)
        EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
    EXPECT_NE(stored("TAXAMT4", id), QStringLiteral("0.00"));

    // The paper too small was refused in words and not kept: the invoice's
    // printer is still A4 portrait.
    EXPECT_EQ(refusals.size(), 1) << refusals.join(u'\n').toStdString();
    EXPECT_TRUE(refusals.value(0).startsWith(QStringLiteral("The report is laid out on A5 landscape paper; on A7 portrait")))
        << refusals.value(0).toStdString();
    if (!answers->shown().empty()) {
        EXPECT_EQ(answers->shown()[0].icon(), int(Msg::Exclamation));
    }
    const PrinterSettings &kept = ProgramReports::registry().designer(QStringLiteral("InvoicePrint7")).printerSettings();
    EXPECT_EQ(kept.paperSize.value_or(QPageSize(QPageSize::A7)).id(), QPageSize::A4);
}
