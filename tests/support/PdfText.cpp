/*
 * Runs the command-line programs pdftoppm, pdftotext and pdfinfo on a finished PDF and reads what
 * they write. Each gets up to 30 seconds, and all must be on the search path.
 */
#include "PdfText.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace PdfText {

QString pictureAndText(const QString &stem, bool layout)
{
    const QString pdf = stem + QStringLiteral(".pdf");
    QProcess picture;
    // With -singlefile the picture is named "<stem>.png", without a page number, which is the name
    // checked below.
    picture.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-singlefile"), pdf, stem});
    picture.waitForFinished(30000);
    EXPECT_TRUE(QFile::exists(stem + QStringLiteral(".png"))) << stem.toStdString();
    QProcess text;
    // The "-" sends the text to standard output instead of a file.
    QStringList arguments{pdf, QStringLiteral("-")};
    if (layout)
        arguments.prepend(QStringLiteral("-layout"));
    text.start(QStringLiteral("pdftotext"), arguments);
    text.waitForFinished(30000);
    return QString::fromUtf8(text.readAllStandardOutput()).simplified();
}

QSizeF pageSize(const QString &pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(30000);
    static const QRegularExpression size(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"));
    const QRegularExpressionMatch m = size.match(QString::fromUtf8(info.readAllStandardOutput()));
    // No match also covers a pdfinfo that did not start or printed nothing.
    if (!m.hasMatch())
        return QSizeF();
    return QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
}

}  // namespace PdfText
