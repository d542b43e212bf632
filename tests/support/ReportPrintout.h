#pragma once

#include <QString>

class ReportDocument;

// A composed report printed as an operator would keep it: the PDF and a picture
// of its first page in the artifacts folder, and the text pdftotext reads back
// from the PDF, its white space folded.
namespace ReportPrintout {

QString printed(const ReportDocument &doc, const QString &name);

}  // namespace ReportPrintout
