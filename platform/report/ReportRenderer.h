#pragma once

#include "platform/report/ReportDocument.h"

#include <QImage>
#include <QString>

class QPainter;
struct PrinterSettings;

// Draws the pages of a composed report. The preview, the printer and PDF files
// all go through renderPage, so they show the same pages.
namespace ReportRenderer {

// Paints one page (from 0) with its top left corner at the painter's origin,
// scaled so that one point of the page is `scale` units of the painter.
void renderPage(QPainter &painter, const ReportDocument &doc, int page, double scale);

// One page as a picture at the resolution (dots per inch), on white.
QImage pageImage(const ReportDocument &doc, int page, double dpi);

// Writes every page into a PDF file; written under a temporary name and moved
// into place, so a failed write leaves no half file. Throws ReportError.
void writePdf(const ReportDocument &doc, const QString &path);

// Prints every page on the printer of the settings (the system's default when
// none was chosen; a PDF file when the settings name one), on the paper they
// chose, each page drawn whole (PaperFit). Throws ReportError, with the words of
// the refusal for a paper the pages cannot be printed on whole.
void print(const ReportDocument &doc, const PrinterSettings &settings);

}  // namespace ReportRenderer
