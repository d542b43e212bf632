#pragma once

#include "platform/db/DbValue.h"

#include <optional>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

class Connection;
struct ResultData;

// The line grids of the trading documents without a screen: what their field
// definitions say, the statements that load a document's lines with the value
// lists of the code columns, the lookup query of a code column, and the save of
// the lines into the lines table.
//
// A grid column's field definition is a text of elements separated by "»": the
// field of the line query and column of the lines table it shows ("Qty",
// "ItemAuto"), and for a code column the lookup table, the column whose text the
// cell shows, and further columns the lookup lists ("UnitAuto»unitmast»code»name").
// A join part such as "GSTAuto[™FormMast«TPER3]" lists columns of another table
// joined on its Autotrno.
namespace LineGrids {

// The cells of a document's lines, rows by grid columns, both from 0.
using Rows = std::vector<std::vector<DbValue>>;

// Ids of saved lines the operator removed from the grid since the last save.
using RemovedLines = QList<int>;

QStringList elementsOf(const QString &definition);
// The line query's field and lines-table column a definition names: its first element.
QString fieldOf(const QString &definition);
// Two elements or more: the column stores the id of a row of the lookup table.
bool isLookup(const QString &definition);

// One entry of a code column's value list: the stored id and the text shown for it.
struct ValueEntry {
    QString value;
    QString display;
    friend bool operator==(const ValueEntry &, const ValueEntry &) = default;
};

// The ids of the rows' lookup field for the value-list query, in row order, a Null
// as 0: "5,0,5". Empty when there are no rows.
QString idList(const std::vector<DbValue> &ids);
// "select autotrno,ItemCode from ItemMaster Where autotrno in (5,0,5)"; empty when
// the id list is, or the definition names no plain table and column.
QString valueListQuery(const QString &definition, const QString &ids);

// A document's lines as a grid shows them, with the value lists of its code columns.
struct LoadedLines {
    // Rows of the query (one row of empty cells when there is none), one cell per
    // field of the query; a column whose definition names no field of the query
    // stays empty.
    Rows cells;
    int fieldCount = 0;
    // Per grid column below fieldCount: for a code column, whether its list is
    // emptied before the entries are added (a lookup query ran or failed), and the
    // entries to append, the ("0", "") entry last; nothing for the other columns.
    struct ValueList {
        bool lookupColumn = false;
        bool replace = false;
        std::vector<ValueEntry> entries;
    };
    std::vector<ValueList> valueLists;
    bool queryFailed = false;
};

// Runs the line query, then the value-list queries of the code columns (one per
// code column with every id of the document in one IN list) together in one call.
// A line query that fails gives no rows and no columns; a lookup query that fails
// leaves its column's list with ("0", "") alone and the other columns served.
LoadedLines loadLines(Connection &connection, const QString &lineQuery, const QStringList &definitions);

// The lookup query of a code column's definition, its elements after the first
// (table, code column, further columns and join parts), with the filter put after
// the FROM part. Empty for a definition of fewer than three elements.
QString lookupQuery(const QString &definition, const QString &filter = QString());

// The lines of one trading document's grid, for the save.
struct LinesToSave {
    QString table;             // the grid's Tag, as written
    QStringList definitions;   // one per grid column; column 0 holds the line's id
    Rows rows;
};

// The statement that rewrites one saved line:
// " Update iNV_Sub set MainAuto = 12,ItemAuto = 5,... where autotrno = 77".
// types: the field-type number of each lines-table column, by its name in capitals;
// a column the line query does not have is left out.
QString lineUpdateStatement(const QString &table, const QStringList &definitions, const std::vector<DbValue> &row,
                            const QHash<QString, int> &types, long headerId, long lineId);

// Whether a row holds nothing the operator gave: every cell after the line's id
// and header is Null or blank.
bool isEmptyLine(const QStringList &definitions, const std::vector<DbValue> &row);

// The statements that write a document's lines into their table, all linked to
// the header (headerKey: its id, or an expression the server knows it by):
//   - a row whose id cell is empty is a new line: the new lines are inserted in
//     one statement, in grid order, each as the line's update would leave it (a
//     row with nothing in it is not stored);
//   - a row with an id is rewritten whole by lineUpdateStatement, unless `stored`
//     (the document's lines as read before the save, a row a line with its
//     table's columns) holds that line with every column as the row would write it;
//   - each removed line is deleted once, and only when it belongs to this header.
// The statements come in that order: the first `rewritten` each rewrite one line
// found by its id alone. A line holding a figure that is no number or a text
// longer than its column is refused with DocumentRefused before any statement is
// made.
struct LineWrites {
    QStringList statements;
    qsizetype rewritten = 0;
};
LineWrites lineWrites(Connection &connection, const LinesToSave &lines, const QString &lineQuery,
                      const RemovedLines &removed, const QString &headerKey, const ResultData *stored = nullptr);
// Throws, with the words for it, when a rewritten line of the counts the
// statements above gave (from `first` on) found no row: another workstation
// deleted it meanwhile, and the save must stop rather than lose it.
void requireRewritten(const std::vector<long long> &counts, size_t first, qsizetype rewritten);


// The item grid TDB1 of a trading entry window: its lines table (the grid's Tag),
// the columns its code lookup serves, and the definitions of the code columns.
struct ItemGrid {
    QString form;
    QString tag;
    QString columnList;    // for Show_Help_Grid: "2,3,6,12"
    struct Column {
        int index;
        QString definition;
        bool button;       // the lookup opens in it (F10, Enter)
    };
    std::vector<Column> codeColumns;  // item code, item description, unit, tax code
    // Definitions of the id and header columns (0 and 1) of every item grid.
    static QString idDefinition() { return QStringLiteral("Autotrno"); }
    static QString headerDefinition() { return QStringLiteral("MainAuto"); }
};

// The item grids of every trading entry window, the one definition of each: the
// trading kinds take their grid's Tag, lookup columns and code columns from it.
const std::vector<ItemGrid> &itemGrids();
// The grid of a window; none for another name.
const ItemGrid *itemGridOf(const QString &form);

}  // namespace LineGrids
