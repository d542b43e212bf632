#pragma once

#include "platform/report/FormulaExpression.h"
#include "platform/report/ReportDocument.h"

#include <QHash>
#include <memory>
#include <vector>

class ReportDesigner;
class PageBuilder;

// Reads a designer's data and lays its report out on pages.
//
// The steps, each once per showing: the tables' rows (handed over, saved, or read
// with the table's own query), the records (the first table's rows joined with
// the linked tables), the record selection formula, the order (groups, then the
// sort fields), and the bands in order, broken into pages. Paging the result
// later costs nothing: the pages are kept whole.
class ReportComposer {
public:
    explicit ReportComposer(ReportDesigner &designer);
    ~ReportComposer();

    ReportDocument compose();

private:
    struct Prepared;
    class RecordContext;
    friend class RecordContext;

    void composeInto(PageBuilder &builder, double xOffset, bool main);
    void loadTables();
    QString querySql(int table);
    void prepareScope();
    void buildRecords();
    void applySelection();
    void sortAndGroup();
    void prepareSections();
    void layOut(PageBuilder &builder, double xOffset, bool main);

    ReportDesigner &designer_;
    std::unique_ptr<Prepared> p_;
};
