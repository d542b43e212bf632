#pragma once

#include "platform/report/ReportDocument.h"

#include <QScrollArea>
#include <memory>

class ReportDesigner;
class ReportPageWidget;

// The viewer control: shows a designer's report page by page at a zoom, pages
// through it and prints it. viewReport() reads and lays the report out once;
// paging and zooming only draw the pages already made.
class ReportViewer : public QScrollArea {
    Q_OBJECT
public:
    explicit ReportViewer(QWidget *parent = nullptr);
    ~ReportViewer() override;

    void setReportSource(ReportDesigner *designer);
    ReportDesigner *reportSource() const { return designer_; }
    // Reads and lays out the report source and shows its first page. Throws what
    // composing throws; the viewer is then left empty.
    void viewReport();
    bool hasReport() const { return document_ != nullptr; }
    const ReportDocument *document() const { return document_.get(); }

    void showFirstPage();
    void showPreviousPage();
    void showNextPage();
    void showLastPage();
    int currentPage() const { return page_; }  // from 1; 0 without a report
    int pageCount() const { return document_ ? document_->pageCount() : 0; }

    // Percent of the page's real size on the screen.
    void setZoom(int percent);
    int zoom() const { return zoom_; }

    // Prints the report shown on the printer chosen for its designer. Does
    // nothing without a report. Throws ReportError when the printer fails.
    void printReport();

Q_SIGNALS:
    void pageChanged(int page, int pageCount);

private:
    void showPage(int page);

    ReportDesigner *designer_ = nullptr;
    std::unique_ptr<ReportDocument> document_;
    ReportPageWidget *pageWidget_;
    int page_ = 0;
    int zoom_ = 100;
};
