#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// A report designer's layout as its definition file gives it: page, tables,
// formula fields, groups, sections and the objects in them.
//
// The file is JSON (see reports/layouts/). Positions and sizes are millimetres
// from the top left corner of the section, font sizes points. A designer keeps a
// copy of its layout and changes it as openers and bindings set things on it.

struct LayoutFont {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    friend bool operator==(const LayoutFont &, const LayoutFont &) = default;
};

struct LayoutObject {
    enum class Kind { Text, Field, Summary, RunningTotal, Line, Box, PageNumber, Title, Subreport };
    enum class Operation { Sum, Count };

    Kind kind = Kind::Text;
    QString name;
    QRectF rect;              // mm within the section
    LayoutFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
    QString text;             // a text object's text; a page number's pattern ({page}, {pages})
    QString expression;       // what a field, summary or running total shows
    QString format;           // "0.00", "0.000", "dd/MM/yyyy" ...
    bool blankWhenZero = false;
    Operation operation = Operation::Sum;
    int group = 0;            // summaries: the group summed (0 the whole report); running totals: reset by it
    double penWidth = 0.5;    // points, lines and boxes
    QString subreport;        // a sub-report object's sub-report, laid out below the body band that holds it
    bool suppress = false;
    QString suppressIf;       // a formula: True hides the object for that record
};

struct LayoutSection {
    enum class Kind { ReportHeader, PageHeader, GroupHeader, Details, GroupFooter, PageFooter, ReportFooter };

    QString name;
    Kind kind = Kind::Details;
    int group = 0;            // group headers and footers: the group, from 1
    double height = 0;        // mm
    bool suppress = false;
    QString suppressIf;
    bool newPageBefore = false;
    bool newPageAfter = false;
    std::vector<LayoutObject> objects;
};

// A table of the designer: it reads its rows with its own query on one of the
// program's connections, named by the registry's connection names, unless a
// recordset is handed to it.
// {@Name} in the query stands for the SQL literal of that formula field's value.
// A table after the first is joined to the tables before it where linkFrom (a
// formula over them) equals its column linkTo; a table without a link gives its
// first row to every record.
// A table fed by a recordset may declare the recordset's columns in order, so
// that a group can be set on a column by its position before the rows arrive.
struct LayoutTable {
    QString name;
    QString connection;
    QString query;
    QStringList columns;
    QString linkFrom;
    QString linkTo;
    bool innerJoin = false;
};

struct LayoutFormula {
    QString name;
    QString text;
};

struct LayoutGroup {
    QString condition;        // a formula, as a rule one field
    bool originalOrder = false;  // groups in the order of their first record instead of sorted
    bool descending = false;
};

struct LayoutSort {
    QString expression;
    bool descending = false;
};

struct ReportLayout {
    QString name;
    QPageSize pageSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins = QMarginsF(15, 12, 15, 12);  // mm: left, top, right, bottom
    QString title;
    std::vector<LayoutTable> tables;
    std::vector<LayoutFormula> formulas;  // formula field n is formulas[n - 1]
    QString selection;
    std::vector<LayoutGroup> groups;      // group n is groups[n - 1]
    std::vector<LayoutSort> sort;
    std::vector<LayoutSection> sections;
    std::vector<std::shared_ptr<ReportLayout>> subreports;

    // Reads a definition file's text; throws ReportError naming the file and the fault.
    static ReportLayout fromJson(const QByteArray &json, const QString &fileName);
    // Reads the file at the path (a resource path too).
    static ReportLayout fromFile(const QString &path);

    QPageLayout pageLayout() const;
};
