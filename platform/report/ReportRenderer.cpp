/*
 * Draws a laid out report on a picture, a PDF file or a printer. The page itself is drawn by
 * renderPage alone, in points, so the three outputs agree; pageImage, writePdf and print each
 * prepare a device and pass the factor from points to its dots. writePdf and print throw
 * ReportError when the output cannot be made.
 */
#include "ReportRenderer.h"

#include "platform/report/PaperFit.h"
#include "platform/report/PrinterSettings.h"
#include "platform/report/ReportError.h"

#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QPrinter>
#include <QSaveFile>

namespace {

// Qt sizes a font by the device's resolution before the painter's scale applies;
// the page is drawn in points, so the size is taken back to the device's dots.
QFont deviceFont(const LayoutFont &f, const QPaintDevice *device)
{
    QFont font(f.family);
    const double dpi = device ? device->logicalDpiY() : 72.0;
    // At 1200 dpi a 9 point font is set to 0.54, which Qt turns into 9 dots; the painter's scale
    // of 1200 / 72 then makes them 150 dots, or 9 points on paper.
    font.setPointSizeF(f.size * 72.0 / dpi);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

}  // namespace

namespace ReportRenderer {

// A page number out of range draws nothing, so pageImage returns a blank white picture for it.
void renderPage(QPainter &painter, const ReportDocument &doc, int page, double scale)
{
    if (page < 0 || page >= doc.pageCount())
        return;
    // Without the save and the restore at the end, the scale of each page would multiply that of
    // the page before.
    painter.save();
    painter.scale(scale, scale);
    std::vector<QFont> fonts;
    fonts.reserve(doc.fonts.size());
    for (const LayoutFont &f : doc.fonts)
        fonts.push_back(deviceFont(f, painter.device()));
    painter.setPen(QPen(Qt::black, 0.5));
    int currentFont = -1;
    for (const PageItem &item : doc.pages[size_t(page)].items) {
        switch (item.kind) {
        case PageItem::Kind::Text:
        case PageItem::Kind::PageNumber: {
            // The font is set only when it changes. An index past the end of the list leaves the
            // current font in use.
            if (item.font != currentFont && item.font < int(fonts.size())) {
                painter.setFont(fonts[size_t(item.font)]);
                currentFont = item.font;
            }
            const QString text = item.kind == PageItem::Kind::Text ? item.text : doc.pageNumberText(item.text, page);
            painter.drawText(item.rect, int(item.alignment | Qt::AlignVCenter | Qt::TextSingleLine), text);
            break;
        }
        case PageItem::Kind::Line:
            painter.setPen(QPen(Qt::black, item.penWidth));
            // The line runs along the rectangle's diagonal, so a horizontal rule has height 0.
            painter.drawLine(item.rect.topLeft(), item.rect.bottomRight());
            break;
        case PageItem::Kind::Box:
            painter.setPen(QPen(Qt::black, item.penWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(item.rect);
            break;
        }
    }
    painter.restore();
}

QImage pageImage(const ReportDocument &doc, int page, double dpi)
{
    // The full paper, margins included, because item positions count from its corner. A4 is 595 by
    // 842 points, which at 96 dpi gives 793 by 1123 dots after rounding.
    const QSizeF points = doc.pageLayout.fullRectPoints().size();
    const double scale = dpi / 72.0;
    QImage image(QSize(int(points.width() * scale + 0.5), int(points.height() * scale + 0.5)), QImage::Format_RGB32);
    // deviceFont reads the resolution back from the image, so it must be set before the page is
    // drawn or the text would have the wrong size.
    image.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    renderPage(painter, doc, page, scale);
    return image;
}

void writePdf(const ReportDocument &doc, const QString &path)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure on
    // the way leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("The file %1 cannot be written: %2").arg(path, file.errorString()));
    {
        // The block ends the painter and the writer before the commit, when the PDF has to be
        // complete.
        QPdfWriter writer(&file);
        writer.setTitle(doc.title);
        writer.setCreator(QStringLiteral("Velmor"));
        writer.setPageLayout(doc.pageLayout);
        // The items already include the margins in their positions. This must follow
        // setPageLayout, which would bring the margins back and shift the drawing.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&writer))
            throw ReportError(QStringLiteral("The file %1 cannot be written").arg(path));
        const double scale = writer.resolution() / 72.0;
        for (int page = 0; page < doc.pageCount(); ++page) {
            // The first page is open from the start, so a new one is begun only between pages.
            if (page > 0)
                writer.newPage();
            renderPage(painter, doc, page, scale);
        }
        painter.end();
    }
    if (!file.commit())
        throw ReportError(QStringLiteral("The file %1 cannot be written: %2").arg(path, file.errorString()));
}

void print(const ReportDocument &doc, const PrinterSettings &settings)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!settings.printerName.isEmpty())
        printer.setPrinterName(settings.printerName);
    if (!settings.outputFileName.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(settings.outputFileName);
    }
    printer.setDocName(doc.title);
    printer.setCopyCount(settings.copies);
    const QPageLayout paper = PaperFit::paperFor(doc.pageLayout, settings);
    const PaperFit::Placement placement = PaperFit::place(doc.pageLayout, paper);
    // Refused before the painter begins, so no print job is started for paper the report does not
    // fit.
    if (!placement.fits())
        throw ReportError(PaperFit::refusal(doc.pageLayout, paper));
    printer.setFullPage(true);
    printer.setPageLayout(paper);
    if (!printer.isValid())
        throw ReportError(QStringLiteral("The printer %1 cannot be used").arg(settings.printerName));
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("The printer %1 does not print")
                              .arg(settings.printerName.isEmpty() ? QStringLiteral("chosen") : settings.printerName));
    const double dots = printer.resolution() / 72.0;
    // The offset is turned into dots without placement.scale, which renderPage applies afterwards
    // and only to the page's content. Set once, it holds for each page.
    painter.translate(placement.offset * dots);
    for (int page = 0; page < doc.pageCount(); ++page) {
        if (page > 0)
            printer.newPage();
        // At 600 dpi and a placement scale of 0.9, a point becomes 0.9 * 8.33 = 7.5 dots.
        renderPage(painter, doc, page, placement.scale * dots);
    }
    painter.end();
}

}  // namespace ReportRenderer
