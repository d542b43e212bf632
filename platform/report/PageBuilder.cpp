#include "PageBuilder.h"

PageBuilder::PageBuilder(ReportDocument &doc, const QPageLayout &pageLayout) : doc_(doc)
{
    const QRectF paper = pageLayout.fullRectPoints();
    const QMarginsF margins = pageLayout.margins(QPageLayout::Point);
    left = margins.left();
    top = margins.top();
    bottom = paper.height() - margins.bottom();
    footerTop = bottom;
}

double PageBuilder::placeBody(double height, bool newPageBefore)
{
    if (!pageOpen_)
        openPage();
    // A band taller than a page goes on a page of its own and is cut at its foot.
    const bool breakWanted = breakPending_ || newPageBefore || y_ + height > footerTop + 0.01;
    breakPending_ = false;
    if (breakWanted && bodyOnPage_) {
        closePage();
        openPage();
    }
    const double at = y_;
    y_ += height;
    bodyOnPage_ = true;
    return at;
}

void PageBuilder::keepTogether(double height)
{
    if (pageOpen_ && bodyOnPage_ && y_ + height > footerTop + 0.01 && height <= footerTop - top)
        breakPending_ = true;
}

double PageBuilder::placeFixed(double height)
{
    const double at = y_;
    y_ += height;
    return at;
}

void PageBuilder::finish()
{
    if (!pageOpen_)
        openPage();
    closePage();
}

int PageBuilder::fontIndex(const LayoutFont &font)
{
    for (size_t i = 0; i < doc_.fonts.size(); ++i)
        if (doc_.fonts[i] == font)
            return int(i);
    doc_.fonts.push_back(font);
    return int(doc_.fonts.size() - 1);
}

void PageBuilder::openPage()
{
    // A page holds about as many items as the one before: room for them at once,
    // not grown item by item over a report of a thousand pages.
    const size_t expected = doc_.pages.empty() ? 0 : doc_.pages.back().items.size();
    doc_.pages.emplace_back();
    doc_.pages.back().items.reserve(expected);
    pageOpen_ = true;
    bodyOnPage_ = false;
    y_ = top;
    if (onPageStart)
        onPageStart();
}

void PageBuilder::closePage()
{
    if (!pageOpen_)
        return;
    y_ = footerTop;
    if (onPageEnd)
        onPageEnd();
    pageOpen_ = false;
}
