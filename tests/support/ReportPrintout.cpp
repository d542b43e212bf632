/*
 * Writes a report as a PDF into the artefacts folder, then has its first page pictured and returns
 * its text in reading order.
 */
#include "ReportPrintout.h"

#include "platform/report/ReportRenderer.h"
#include "tests/support/PdfText.h"
#include "tests/support/WidgetDriver.h"

namespace ReportPrintout {

QString printed(const ReportDocument &doc, const QString &name)
{
    const QString stem = WidgetDriver::artifactsFolder() + u'/' + name;
    ReportRenderer::writePdf(doc, stem + QStringLiteral(".pdf"));
    return PdfText::pictureAndText(stem, false);
}

}  // namespace ReportPrintout
