/*
 * Shows a composed report one page at a time in a scroll area and hands the same document to the
 * printer. The viewer owns the document; the page widget only borrows a pointer to it and draws
 * from it at each paint. Pages count from 1 in the viewer and from 0 in the widget and the
 * renderer. The designer is borrowed as well, so it has to live as long as the viewer may use it.
 */
#include "ReportViewer.h"

#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRenderer.h"

#include <QPaintEvent>
#include <QPainter>

// The page on the screen: drawn from the composed page at each paint.
class ReportPageWidget : public QWidget {
public:
    explicit ReportPageWidget(QWidget *parent) : QWidget(parent)
    {
        // Qt then no longer erases the background, so paintEvent has to fill the exposed area
        // itself, even without a document.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void show(const ReportDocument *doc, int page, int zoom)
    {
        doc_ = doc;
        page_ = page;
        // A point is 1/72 inch: at 96 dots per inch and a zoom of 150 this is 96 / 72 * 1.5 = 2
        // pixels per point.
        scale_ = (logicalDpiX() / 72.0) * zoom / 100.0;
        if (doc_) {
            const QSizeF points = doc_->pageLayout.fullRectPoints().size();
            resize(qMax(1, int(points.width() * scale_ + 0.5)), qMax(1, int(points.height() * scale_ + 0.5)));
        } else {
            resize(1, 1);
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), Qt::white);
        if (!doc_)
            return;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        ReportRenderer::renderPage(painter, *doc_, page_, scale_);
    }

private:
    const ReportDocument *doc_ = nullptr;
    int page_ = 0;
    double scale_ = 1;
};

ReportViewer::ReportViewer(QWidget *parent) : QScrollArea(parent), pageWidget_(new ReportPageWidget(this))
{
    setWidget(pageWidget_);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::setReportSource(ReportDesigner *designer)
{
    designer_ = designer;
}

void ReportViewer::viewReport()
{
    document_.reset();
    page_ = 0;
    // The widget still points at the document just freed. It is cleared before compose(), which
    // may throw, so that no later paint reads the old one.
    pageWidget_->show(nullptr, 0, zoom_);
    if (!designer_)
        return;
    document_ = std::make_unique<ReportDocument>(designer_->compose());
    showPage(1);
}

void ReportViewer::showPage(int page)
{
    if (!document_ || document_->pageCount() == 0)
        return;
    // Paging past either end stays on the first or last page and still emits pageChanged.
    page_ = qBound(1, page, document_->pageCount());
    pageWidget_->show(document_.get(), page_ - 1, zoom_);
    Q_EMIT pageChanged(page_, document_->pageCount());
}

void ReportViewer::showFirstPage()
{
    showPage(1);
}

void ReportViewer::showPreviousPage()
{
    showPage(page_ - 1);
}

void ReportViewer::showNextPage()
{
    showPage(page_ + 1);
}

void ReportViewer::showLastPage()
{
    showPage(pageCount());
}

void ReportViewer::setZoom(int percent)
{
    zoom_ = qBound(1, percent, 400);
    // Without a report page_ is 0 and the pointer null; the widget then shrinks to one pixel.
    pageWidget_->show(document_.get(), qMax(0, page_ - 1), zoom_);
}

void ReportViewer::printReport()
{
    if (!document_ || !designer_)
        return;
    // The pages shown are the pages printed, drawn whole on the paper chosen.
    ReportRenderer::print(*document_, designer_->printerSettings());
}
