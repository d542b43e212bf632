// The paper a report is printed on after the printer set-up: the page the set-up
// opens on, how a page goes whole onto a smaller or turned paper or is refused in
// words, and a half-page slip printed on another paper with every column on it
// while the viewer keeps its own page.

#include "platform/report/PaperFit.h"
#include "platform/report/PrinterSettings.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportRenderer.h"
#include "tests/support/PdfText.h"
#include "tests/support/Printers.h"
#include "tests/support/WidgetDriver.h"

#include <QFile>

#include <gtest/gtest.h>
#include <cmath>
#include <optional>

namespace {

QPageLayout pageOf(QPageSize::PageSizeId size, QPageLayout::Orientation orientation)
{
    return QPageLayout(QPageSize(size), orientation, QMarginsF(10, 8, 10, 8), QPageLayout::Millimeter);
}

PrinterSettings choice(std::optional<QPageSize::PageSizeId> size, std::optional<QPageLayout::Orientation> orientation)
{
    PrinterSettings s;
    if (size)
        s.paperSize = QPageSize(*size);
    s.orientation = orientation;
    return s;
}

// Millimetres in points.
double mm(double millimetres)
{
    return millimetres * 72 / 25.4;
}

constexpr auto Portrait = QPageLayout::Portrait;
constexpr auto Landscape = QPageLayout::Landscape;

// A half-page slip: the item at the left edge, the taxes and the net at the right
// edge of A5 landscape, where a portrait A5 would cut them.
const char *const Slip = R"({
  "name": "Slip",
  "page": {"size": "A5", "orientation": "landscape", "margins": [10, 8, 10, 8]},
  "font": {"family": "DejaVu Sans", "size": 8},
  "tables": [{"name": "Line", "columns": ["item", "igst", "cess", "net"]}],
  "sections": [
    {"name": "PageHeaderSection1", "kind": "pageHeader", "height": 5,
     "objects": [{"kind": "text", "name": "ItemHeading", "text": "Description", "rect": [0, 0, 40, 4]},
                 {"kind": "text", "name": "IgstHeading", "text": "IGST", "rect": [141, 0, 24.5, 4], "align": "right"},
                 {"kind": "text", "name": "CessHeading", "text": "Cess", "rect": [165.5, 0, 24.5, 4], "align": "right"}]},
    {"name": "DetailSection1", "kind": "details", "height": 5,
     "objects": [{"kind": "field", "name": "Item", "expression": "{Line.item}", "rect": [0, 0, 40, 4]},
                 {"kind": "field", "name": "Igst", "expression": "{Line.igst}", "rect": [141, 0, 24.5, 4], "align": "right"},
                 {"kind": "field", "name": "Cess", "expression": "{Line.cess}", "rect": [165.5, 0, 24.5, 4], "align": "right"}]},
    {"name": "ReportFooterSection1", "kind": "reportFooter", "height": 5,
     "objects": [{"kind": "text", "name": "NetLabel", "text": "Net Amount", "rect": [120, 0, 40, 4]},
                 {"kind": "field", "name": "Net", "expression": "{Line.net}", "rect": [160, 0, 30, 4], "align": "right"}]}
  ]
})";

// Answers the printer set-up as the operator would: notes the settings it opened
// on and confirms the paper and file given, or cancels.
class AnsweringSetup : public PrinterSetupSink {
public:
    bool printerSetup(PrinterSettings &settings, const QString &, QWidget *) override
    {
        openedOn.push_back(settings);
        if (!answer)
            return false;
        settings.paperSize = answer->paperSize;
        settings.orientation = answer->orientation;
        settings.outputFileName = answer->outputFileName;
        settings.chosen = true;
        return true;
    }
    std::optional<PrinterSettings> answer;
    std::vector<PrinterSettings> openedOn;
};

class PaperFitPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        designer = std::make_unique<ReportDesigner>(ReportLayout::fromJson(Slip, QStringLiteral("Slip.json")), ReportConnections());
        designer->table(1).setDataSource(TableData::fromRows(
            {QStringLiteral("item"), QStringLiteral("igst"), QStringLiteral("cess"), QStringLiteral("net")},
            {{FormulaValue::text(QStringLiteral("Cotton Saree")), FormulaValue::number(Decimal::fromText(QStringLiteral("162.50"))),
              FormulaValue::number(Decimal::fromText(QStringLiteral("9.25"))),
              FormulaValue::number(Decimal::fromText(QStringLiteral("1171.75")))}}));
        setup = std::make_shared<AnsweringSetup>();
        installPrinterSetupSink(setup);
    }
    void TearDown() override { installPrinterSetupSink(nullptr); }

    // The operator's choice in the set-up: the paper, and a PDF file of the artefacts.
    void choose(QPageSize::PageSizeId size, QPageLayout::Orientation orientation, const QString &stem)
    {
        PrinterSettings a = choice(size, orientation);
        a.outputFileName = WidgetDriver::artifactsFolder() + u'/' + stem + QStringLiteral(".pdf");
        QFile::remove(a.outputFileName);
        setup->answer = a;
    }

    std::unique_ptr<ReportDesigner> designer;
    std::shared_ptr<AnsweringSetup> setup;
};

}  // namespace

// Each page goes whole onto the paper: never enlarged, shrunk to the paper's width
// or height where it is smaller or turned, at the top and in the middle of the
// width; below half its size it is refused.
TEST(PaperFit, APageGoesWholeOntoThePaperChosenOrIsRefused)
{
    const struct {
        const char *what;
        QPageLayout page;
        PrinterSettings chosen;
        const char *paper;
        double scale;
        double offsetX;  // points
        bool fits;
    } cases[] = {
        {"nothing chosen", pageOf(QPageSize::A5, Landscape), choice({}, {}), "A5 landscape", 1, 0, true},
        {"A4 portrait is as wide as the half page", pageOf(QPageSize::A5, Landscape), choice(QPageSize::A4, Portrait),
         "A4 portrait", 1, 0, true},
        {"the half page turned", pageOf(QPageSize::A5, Landscape), choice(QPageSize::A5, Portrait), "A5 portrait",
         148.0 / 210, 0, true},
        {"only turned, the size kept", pageOf(QPageSize::A5, Landscape), choice({}, Portrait), "A5 portrait", 148.0 / 210, 0,
         true},
        {"a larger paper does not enlarge", pageOf(QPageSize::A5, Landscape), choice(QPageSize::A4, Landscape),
         "A4 landscape", 1, mm(297 - 210) / 2, true},
        {"a wide register on A4 portrait", pageOf(QPageSize::A4, Landscape), choice(QPageSize::A4, Portrait), "A4 portrait",
         210.0 / 297, 0, true},
        {"a portrait page on turned paper", pageOf(QPageSize::A4, Portrait), choice(QPageSize::A4, Landscape),
         "A4 landscape", 210.0 / 297, mm(297 - 210 * 210.0 / 297) / 2, true},
        {"A6 portrait: just half", pageOf(QPageSize::A5, Landscape), choice(QPageSize::A6, Portrait), "A6 portrait",
         0.5, 0, true},
        {"A7 portrait: too small", pageOf(QPageSize::A5, Landscape), choice(QPageSize::A7, Portrait), "A7 portrait",
         74.0 / 210, 0, false},
        {"a wide register on A5 portrait", pageOf(QPageSize::A4, Landscape), choice(QPageSize::A5, Portrait), "A5 portrait",
         148.0 / 297, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QPageLayout paper = PaperFit::paperFor(c.page, c.chosen);
        EXPECT_EQ(PaperFit::describe(paper), QString::fromLatin1(c.paper));
        const PaperFit::Placement p = PaperFit::place(c.page, paper);
        EXPECT_NEAR(p.scale, c.scale, 0.002);
        EXPECT_NEAR(p.offset.x(), c.offsetX, 0.5);
        EXPECT_EQ(p.offset.y(), 0);
        EXPECT_EQ(p.fits(), c.fits);
        // Whatever fits stays inside the paper, all of it.
        if (p.fits()) {
            const QSizeF page = c.page.fullRect(QPageLayout::Millimeter).size() * p.scale;
            const QSizeF onto = paper.fullRect(QPageLayout::Millimeter).size();
            EXPECT_LE(p.offset.x() * 25.4 / 72 + page.width(), onto.width() + 0.01);
            EXPECT_LE(page.height(), onto.height() + 0.01);
        }
        EXPECT_EQ(PaperFit::refusal(c.page, paper).isEmpty(), c.fits);
    }
    EXPECT_EQ(PaperFit::refusal(pageOf(QPageSize::A4, Landscape), PaperFit::paperFor(pageOf(QPageSize::A4, Landscape),
                                                                                      choice(QPageSize::A5, Portrait))),
              QStringLiteral("The report is laid out on A4 landscape paper; on A5 portrait it would be printed at less "
                             "than half its size. Choose a larger paper or turn it."));
}

// The set-up opens on the paper the next print goes on: the layout's own until the
// operator chose another; the printer and file chosen stay as they were.
TEST(PaperFit, TheSetUpOpensOnThePaperTheNextPrintGoesOn)
{
    const QPageLayout half = pageOf(QPageSize::A5, Landscape);
    PrinterSettings none;
    const PrinterSettings first = PaperFit::settingsToOpen(half, none);
    ASSERT_TRUE(first.paperSize.has_value());
    EXPECT_EQ(first.paperSize->id(), QPageSize::A5);
    EXPECT_EQ(first.orientation, Landscape);

    PrinterSettings chosen = choice(QPageSize::A4, Portrait);
    chosen.printerName = QStringLiteral("Counter");
    chosen.copies = 2;
    const PrinterSettings again = PaperFit::settingsToOpen(half, chosen);
    EXPECT_EQ(again.paperSize->id(), QPageSize::A4);
    EXPECT_EQ(again.orientation, Portrait);
    EXPECT_EQ(again.printerName, QStringLiteral("Counter"));
    EXPECT_EQ(again.copies, 2);

    // Turned only: the layout's size, turned.
    const PrinterSettings turned = PaperFit::settingsToOpen(half, choice({}, Portrait));
    EXPECT_EQ(turned.paperSize->id(), QPageSize::A5);
    EXPECT_EQ(turned.orientation, Portrait);
}

// The half-page slip printed on the paper chosen: the paper is the one chosen and
// every column is on it; the viewer's pages stay on the layout's own page, for this
// showing and the next.
TEST_F(PaperFitPrint, ThePaperChosenPrintsEveryColumnAndTheViewerKeepsItsPage)
{
    const struct {
        QPageSize::PageSizeId size;
        QPageLayout::Orientation orientation;
        const char *stem;
        QSizeF paper;  // points
    } cases[] = {
        {QPageSize::A4, Portrait, "paperfit-a4-portrait", QSizeF(595, 842)},
        {QPageSize::A5, Portrait, "paperfit-a5-portrait", QSizeF(420, 595)},
        {QPageSize::A4, Landscape, "paperfit-a4-landscape", QSizeF(842, 595)},
    };
    bool first = true;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stem);
        choose(c.size, c.orientation, QString::fromLatin1(c.stem));
        const ReportDocument shown = designer->compose();
        const ReportDesigner::PrinterSetupOutcome outcome = designer->printerSetup(nullptr);
        EXPECT_TRUE(outcome.changed);
        EXPECT_TRUE(outcome.refusal.isEmpty()) << outcome.refusal.toStdString();
        // The set-up opened on the half page the first time, then on the last choice.
        ASSERT_FALSE(setup->openedOn.empty());
        if (first) {
            EXPECT_EQ(PaperFit::describe(PaperFit::paperFor(shown.pageLayout, setup->openedOn.back())),
                      QStringLiteral("A5 landscape"));
            first = false;
        }

        ReportRenderer::print(shown, designer->printerSettings());
        const QString pdf = setup->answer->outputFileName;
        const QSizeF paper = PdfText::pageSize(pdf);
        EXPECT_NEAR(paper.width(), c.paper.width(), 1.0);
        EXPECT_NEAR(paper.height(), c.paper.height(), 1.0);
        const QString text = PdfText::pictureAndText(pdf.chopped(4));
        for (const char *t : {"Description", "IGST", "Cess", "Cotton Saree 162.5 9.25", "Net Amount 1171.75"})
            EXPECT_TRUE(text.contains(QLatin1String(t))) << t << "\n" << text.toStdString();

        // The next showing is laid out on the layout's own page, every object on it.
        const ReportDocument next = designer->compose();
        EXPECT_EQ(PaperFit::describe(next.pageLayout), QStringLiteral("A5 landscape"));
        const double width = next.pageLayout.fullRectPoints().width();
        for (const PageItem &item : next.pages.at(0).items)
            EXPECT_LE(item.rect.right(), width) << item.text.toStdString();
        EXPECT_EQ(next.pageTexts(0), shown.pageTexts(0));
    }
}

// A paper the slip cannot be printed on whole is refused in words: the set-up
// keeps the paper chosen before, and a print goes on that paper.
TEST_F(PaperFitPrint, APaperTooSmallIsRefusedAndTheEarlierChoiceStands)
{
    choose(QPageSize::A4, Portrait, QStringLiteral("paperfit-before-refusal"));
    ASSERT_TRUE(designer->printerSetup(nullptr).changed);
    const QString kept = setup->answer->outputFileName;

    choose(QPageSize::A7, Portrait, QStringLiteral("paperfit-refused"));
    const ReportDesigner::PrinterSetupOutcome outcome = designer->printerSetup(nullptr);
    EXPECT_FALSE(outcome.changed);
    EXPECT_EQ(outcome.refusal, QStringLiteral("The report is laid out on A5 landscape paper; on A7 portrait it would be "
                                              "printed at less than half its size. Choose a larger paper or turn it. "
                                              "The printer set-up was not changed."));
    EXPECT_EQ(designer->printerSettings().paperSize->id(), QPageSize::A4);
    EXPECT_EQ(designer->printerSettings().outputFileName, kept);
    // The next set-up opens on the choice that stands.
    setup->answer.reset();
    EXPECT_FALSE(designer->printerSetup(nullptr).changed);
    EXPECT_EQ(setup->openedOn.back().paperSize->id(), QPageSize::A4);
    EXPECT_EQ(setup->openedOn.back().orientation, Portrait);

    // Settings that name such a paper however they came are refused at the print, with nothing written.
    PrinterSettings tiny = choice(QPageSize::A7, Portrait);
    tiny.outputFileName = WidgetDriver::artifactsFolder() + QStringLiteral("/paperfit-never.pdf");
    QFile::remove(tiny.outputFileName);
    try {
        ReportRenderer::print(designer->compose(), tiny);
        ADD_FAILURE() << "printed on A7 portrait";
    } catch (const ReportError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("The report is laid out on A5 landscape paper"))) << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(tiny.outputFileName));
}
