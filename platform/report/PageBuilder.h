#pragma once

#include "platform/report/ReportDocument.h"

#include <QPageLayout>
#include <functional>

// Fills the pages of a report band by band, in points: a band of the report's
// body goes on the page being filled when it fits above the page footer, else on
// a new page, which starts with the page header. Sub-reports write into the same
// pages as their main report.
class PageBuilder {
public:
    PageBuilder(ReportDocument &doc, const QPageLayout &pageLayout);

    // Room for the page footer, kept free at the bottom of every page.
    void reserveFooter(double height) { footerTop = bottom - height; }

    std::function<void()> onPageStart;  // places the page header
    std::function<void()> onPageEnd;    // places the page footer

    // The top of a body band of the height.
    double placeBody(double height, bool newPageBefore);
    // The top of a page header or footer band: right below the one before it.
    double placeFixed(double height);
    // The next body band starts a new page.
    void breakAfter() { breakPending_ = true; }
    // The body bands that follow, this high together, start a new page when they
    // do not fit on this one but would fit on a page of their own.
    void keepTogether(double height);
    // Closes the last page (opening one first for a report that placed nothing).
    void finish();

    void add(PageItem item) { doc_.pages.back().items.push_back(std::move(item)); }
    int fontIndex(const LayoutFont &font);

    double left = 0;
    double top = 0;
    double bottom = 0;
    double footerTop = 0;

private:
    void openPage();
    void closePage();

    ReportDocument &doc_;
    double y_ = 0;
    bool pageOpen_ = false;
    bool bodyOnPage_ = false;
    bool breakPending_ = false;
};
