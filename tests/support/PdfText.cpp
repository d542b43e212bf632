#include "PdfText.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace PdfText {

QString pictureAndText(const QString &stem, bool layout)
{
    const QString pdf = stem + QStringLiteral(".pdf");
    QProcess picture;
    picture.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-singlefile"), pdf, stem});
    picture.waitForFinished(30000);
    EXPECT_TRUE(QFile::exists(stem + QStringLiteral(".png"))) << stem.toStdString();
    QProcess text;
    QStringList arguments{pdf, QStringLiteral("-")};
    if (layout)
        arguments.prepend(QStringLiteral("-layout"));
    text.start(QStringLiteral("pdftotext"), arguments);
    text.waitForFinished(30000);
    return QString::fromUtf8(text.readAllStandardOutput()).simplified();
}

}  // namespace PdfText
