#pragma once

#include <QSizeF>
#include <QString>

// A printed report looked at as a reviewer and a test would: beside the PDF
// "<stem>.pdf" a picture of its first page ("<stem>.png", kept among the
// artefacts), and its text read back, white space folded: in its layout
// (pdftotext -layout), or in reading order.
namespace PdfText {

QString pictureAndText(const QString &stem, bool layout = true);

// The size of the PDF's first page in points (pdfinfo), as the paper it is
// printed on: wider than high for a landscape page. Empty when it cannot be read.
QSizeF pageSize(const QString &pdf);

}  // namespace PdfText
