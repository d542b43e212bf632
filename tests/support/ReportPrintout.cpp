#include "ReportPrintout.h"

#include "platform/report/ReportRenderer.h"
#include "tests/support/WidgetDriver.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace ReportPrintout {

QString printed(const ReportDocument &doc, const QString &name)
{
    const QString stem = WidgetDriver::artifactsFolder() + u'/' + name;
    ReportRenderer::writePdf(doc, stem + QStringLiteral(".pdf"));
    QProcess picture;
    picture.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                               QStringLiteral("-singlefile"), stem + QStringLiteral(".pdf"), stem});
    picture.waitForFinished(30000);
    EXPECT_TRUE(QFile::exists(stem + QStringLiteral(".png"))) << name.toStdString();
    QProcess pdf;
    pdf.start(QStringLiteral("pdftotext"), {stem + QStringLiteral(".pdf"), QStringLiteral("-")});
    pdf.waitForFinished(30000);
    return QString::fromUtf8(pdf.readAllStandardOutput()).simplified();
}

}  // namespace ReportPrintout
