#pragma once

#include "platform/report/ReportLayout.h"

#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

// The pages of a report once it has been read and laid out: what the preview,
// the printer and a PDF file all draw. Positions are points (1/72 inch) from the
// top left corner of the paper.
struct PageItem {
    enum class Kind { Text, Line, Box, PageNumber };
    Kind kind = Kind::Text;
    QRectF rect;
    QString text;      // the text, or a page number's pattern
    int font = 0;      // index into ReportDocument::fonts
    Qt::Alignment alignment = Qt::AlignLeft;
    double penWidth = 0.5;
};

struct ReportPage {
    std::vector<PageItem> items;
};

struct ReportDocument {
    QString title;
    QPageLayout pageLayout;
    std::vector<LayoutFont> fonts;
    std::vector<ReportPage> pages;

    int pageCount() const { return int(pages.size()); }
    // Every text of the page as it is printed, top to bottom: for tests and searches.
    QStringList pageTexts(int page) const;
    // A page number object's text on a page ("Page {page} of {pages}").
    QString pageNumberText(const QString &pattern, int page) const;
};
