/*
 * Turns the line grids of the document windows into SQL and back. A grid is described by one
 * definition text per column, naming the field it writes and, for a code column, the table and
 * columns to look up. Loading places each field under its grid column and gathers the texts behind
 * the codes. Saving resolves the definitions against the line query's field types, checks all the
 * lines, and only then hands back updates, one insert and deletes as text for the caller to run;
 * requireRewritten afterwards judges the row counts of the updates. The column types are kept for
 * the whole run and shared between threads under a mutex.
 */
#include "LineGrids.h"

#include "common/DocumentSave.h"
#include "common/SqlLiterals.h"
#include "common/TextLimits.h"
#include "platform/Decimal.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/FieldTypes.h"
#include "platform/db/SqlText.h"

#include <QMutex>
#include <QSet>

namespace LineGrids {

namespace {

// The field types of a line query's columns, by column name in capitals. The
// tables of a year database keep their columns for the whole run, so they are
// asked once per connection, database and query (the query's empty result is
// all that is read).
QHash<QString, int> lineColumnTypes(Connection &connection, const QString &lineQuery)
{
    static QMutex guard;
    static QHash<QString, QHash<QString, int>> known;
    // The database name is part of the key, so a connection that moves to another database does
    // not get the types of the former one.
    const QString key = QString::number(quintptr(&connection)) + u'\n' + connection.databaseName() + u'\n' + lineQuery;
    {
        // The lock is let go before the fetch below, so a slow query does not hold up other
        // threads. Two threads may then ask the same query at once; the second insert merely
        // replaces the first one's entry.
        QMutexLocker lock(&guard);
        if (const auto found = known.constFind(key); found != known.constEnd())
            return *found;
    }
    QHash<QString, int> types;
    for (const FieldInfo &f : connection.fetch(lineQuery).fields)
        types.insert(f.name.toUpper(), f.type);
    QMutexLocker lock(&guard);
    known.insert(key, types);
    return types;
}

// The marks of a definition. In "ItemAuto»ItemMaster»ItemCode" the grid column writes ItemAuto,
// and its id is looked up in ItemMaster and shown as ItemCode. In "GSTAuto[™FormMast«TPER3]" the
// looked-up table is joined to FormMast through GSTAuto to show TPER3, and ™ makes the join an
// outer one.
const QChar Separator(0x00BB);     // »
const QChar JoinedColumn(0x00AB);  // «
const QChar OuterJoin(0x2122);     // ™

// Null, spaces and a zero figure are blank, while a text that is no number is an entry. A new line
// holding nothing but zeros is therefore dropped by lineWrites.
bool isBlank(const DbValue &value)
{
    if (value.isNull() || value.toString().trimmed().isEmpty())
        return true;
    // A number column of a row the operator added starts at 0: that is no entry.
    const auto number = Decimal::parse(value.toString().trimmed());
    return number && number->isZero();
}

// The grid's definitions name our own tables and columns; anything else would be a
// slip in a window's set-up, never written into a statement.
void requirePlain(const QString &name)
{
    if (!SqlText::isPlainName(name))
        throw DbError(DbError::CommandError, QStringLiteral("The line grid names no table or column \"%1\".").arg(name));
}

// Such a column takes the document's id from the caller and not from its cell, so it is also left
// out of the empty-line test and the checks of the values.
bool isHeaderColumn(const QString &definition)
{
    return definition.trimmed().toUpper() == QLatin1String("MAINAUTO");
}

// What a grid column writes: its cell, the table column and that column's field
// type, or the header's id. Worked out once for all the lines of a save.
struct LineColumn {
    // The index is the same in the definitions and in a grid row. For the header column the type
    // stays 0 and is not used, as its literal is the header key itself.
    int cell;
    QString column;
    int type = 0;
    bool header = false;
};

std::vector<LineColumn> lineColumns(const QStringList &definitions, const QHash<QString, int> &types)
{
    std::vector<LineColumn> out;
    // Column 0 holds the line's own id, which goes into the where clause and is never assigned.
    for (int c = 1; c < definitions.size(); ++c) {
        const QString d = definitions.at(c);
        if (d.trimmed().isEmpty())
            continue;
        if (isHeaderColumn(d)) {
            out.push_back({c, d, 0, true});
            continue;
        }
        const QString column = fieldOf(d);
        const auto type = types.constFind(column.toUpper());
        // A column the line query does not bring is for show only. It is passed over before the
        // name check, so its definition need not be a plain column name.
        if (type == types.constEnd())
            continue;
        requirePlain(column);
        out.push_back({c, column, *type, false});
    }
    return out;
}

// The assignments of one line in grid order, as the line's update makes them: the
// table column and its literal; a column the line query lacks is left out.
std::vector<std::pair<QString, QString>> assignments(const std::vector<LineColumn> &columns,
                                                     const std::vector<DbValue> &row, const QString &headerKey)
{
    std::vector<std::pair<QString, QString>> out;
    out.reserve(columns.size());
    for (const LineColumn &c : columns) {
        if (c.header) {
            out.emplace_back(c.column, headerKey);
            continue;
        }
        // A row shorter than the definitions counts as null in the cells it lacks.
        const DbValue cell = size_t(c.cell) < row.size() ? row[size_t(c.cell)] : DbValue();
        out.emplace_back(c.column, Sql_Value(cell, c.type));
    }
    return out;
}

// Writes every column of the line, changed or not, and finds the line by its id alone;
// requireRewritten is what notices an id that matched no row. The chop takes off the comma left by
// the last assignment.
QString updateStatement(const QString &table, const std::vector<LineColumn> &columns, const std::vector<DbValue> &row,
                        const QString &headerKey, long lineId)
{
    QString sql = QStringLiteral(" Update ") + table + QStringLiteral(" set ");
    for (const auto &[column, literal] : assignments(columns, row, headerKey))
        sql += column + QStringLiteral(" = ") + literal + u',';
    sql.chop(1);
    return sql + QStringLiteral(" where autotrno = ") + QString::number(lineId);
}

// Puts all new lines into one statement, so the caller must pass at least one row. Columns are
// matched without regard to case: QTY, Rate and qty with the literals 1, 5 and 2 become the
// columns QTY,Rate and the values (2,5).
QString newLinesInsert(const QString &table, const std::vector<LineColumn> &lineColumns,
                       const std::vector<const std::vector<DbValue> *> &rows, const QString &headerKey)
{
    // One column per table column, in the order of their first grid column; where
    // two grid columns write one table column, the later one wins, as in an update.
    QStringList columns;
    std::vector<QStringList> values;
    bool headerNamed = false;
    for (const auto *row : rows) {
        QHash<QString, int> at;
        QStringList literals;
        for (const auto &[column, literal] : assignments(lineColumns, *row, headerKey)) {
            const QString key = column.toUpper();
            headerNamed = headerNamed || key == QLatin1String("MAINAUTO");
            if (!at.contains(key)) {
                at.insert(key, int(literals.size()));
                literals << literal;
                // The list of values is still empty only while the first row is worked through, so
                // that row alone names the columns. Later rows line up with them because all rows
                // go through the same column list in the same order.
                if (values.empty())
                    columns << column;
            } else {
                literals[at.value(key)] = literal;
            }
        }
        values.push_back(literals);
    }
    if (!headerNamed) {
        // Every line belongs to its document, whatever the grid's columns say.
        columns << QStringLiteral("MainAuto");
        for (QStringList &v : values)
            v << headerKey;
    }
    QString sql = QStringLiteral("Insert into ") + table + QStringLiteral(" (") + columns.join(u',')
                  + QStringLiteral(") values ");
    for (size_t i = 0; i < values.size(); ++i) {
        if (i)
            sql += u',';
        sql += u'(' + values[i].join(u',') + u')';
    }
    return sql;
}

}  // namespace

QStringList elementsOf(const QString &definition)
{
    return definition.split(Separator);
}

// Splitting always yields at least one element, so an empty definition gives an empty field name.
QString fieldOf(const QString &definition)
{
    return elementsOf(definition).first().trimmed();
}

// Two elements make a code column, but valueListQuery needs three to build a query; a column with
// two shows blank texts.
bool isLookup(const QString &definition)
{
    return elementsOf(definition).size() >= 2;
}

// A null id is written as 0, so 5, null and 7 give "5,0,7". Only an empty vector gives an empty
// text, which valueListQuery answers with no query.
QString idList(const std::vector<DbValue> &ids)
{
    QStringList out;
    for (const DbValue &id : ids)
        out << (id.isNull() ? QStringLiteral("0") : QString::number(id.toLongLong()));
    return out.join(u',');
}

// The ids go into the statement as they stand, so they must come from idList or be plain digits.
// An empty answer means that there is nothing to ask, and loadLines treats it like a lookup that
// failed.
QString valueListQuery(const QString &definition, const QString &ids)
{
    const QStringList e = elementsOf(definition);
    if (ids.isEmpty() || e.size() < 3 || !SqlText::isPlainName(e.at(1)) || !SqlText::isPlainName(e.at(2)))
        return QString();
    return QStringLiteral("select autotrno,") + e.at(2) + QStringLiteral(" from ") + e.at(1)
           + QStringLiteral(" Where autotrno in (") + ids + u')';
}

// A failed line query is reported through queryFailed and not thrown. Fields are matched to grid
// columns by name, so the order of the query's columns does not matter; a grid column without a
// definition or a matching field keeps empty cells.
LoadedLines loadLines(Connection &connection, const QString &lineQuery, const QStringList &definitions)
{
    LoadedLines out;
    ResultData lines;
    try {
        lines = connection.fetch(lineQuery);
    } catch (const DbError &) {
        out.queryFailed = true;
        return out;
    }
    const int f = int(lines.fields.size());
    const int n = int(lines.rows.size());
    out.fieldCount = f;
    // A document without lines still gets one blank row.
    out.cells.assign(size_t(n == 0 ? 1 : n), std::vector<DbValue>(size_t(f)));
    for (int c = 0; c < f && c < definitions.size(); ++c) {
        if (definitions.at(c).trimmed().isEmpty())
            continue;
        const int field = fieldIndex(lines.fields, fieldOf(definitions.at(c)));
        if (field < 0)
            continue;
        for (int r = 0; r < n; ++r)
            out.cells[size_t(r)][size_t(c)] = lines.rows[size_t(r)][size_t(field)];
    }
    out.valueLists.resize(size_t(f));
    // The value-list query of each code column, by grid column.
    std::vector<std::pair<int, QString>> queries;
    for (int c = 0; c < f && c < definitions.size(); ++c) {
        const QString d = definitions.at(c);
        if (!isLookup(d))
            continue;
        LoadedLines::ValueList &list = out.valueLists[size_t(c)];
        list.lookupColumn = true;
        if (n == 0)
            continue;
        // Set only when there are lines. An empty document marks its code columns but asks for no
        // texts and leaves this flag as it was.
        list.replace = true;
        const int field = fieldIndex(lines.fields, fieldOf(d));
        std::vector<DbValue> ids;
        for (int r = 0; r < n; ++r)
            ids.push_back(field < 0 ? DbValue() : lines.rows[size_t(r)][size_t(field)]);
        queries.emplace_back(c, valueListQuery(d, idList(ids)));
    }
    // Every code column's list in one call, each query's rows marked with its
    // column; should that call fail, each column asks on its own, so a column
    // whose lookup fails leaves the others served.
    bool together = false;
    QStringList parts;
    for (const auto &[c, query] : queries)
        if (!query.isEmpty())
            parts << QStringLiteral("select %1 as ListColumn, v.* from (").arg(c) + query + QStringLiteral(") v");
    // The joint call needs at least two queries and one for every code column. If a single column
    // has no query, all of them are asked one by one below.
    if (parts.size() >= 2 && parts.size() == qsizetype(queries.size())) {
        try {
            const ResultData all = connection.fetch(parts.join(QStringLiteral(" union all ")));
            for (const auto &row : all.rows) {
                // The first field is the grid column written into the query as ListColumn, which
                // moves the id and the text to places 1 and 2. It is checked against the field
                // count before it is used as an index.
                const int c = row.at(0).toInt();
                if (c >= 0 && c < f && row.size() >= 2)
                    out.valueLists[size_t(c)].entries.push_back(
                        {row.at(1).toString(), row.size() > 2 ? row.at(2).toString() : QString()});
            }
            together = true;
        } catch (const DbError &) {
            // Entries already taken from the joint call are dropped, or the single queries below
            // would add them a second time.
            for (const auto &entry : queries)
                out.valueLists[size_t(entry.first)].entries.clear();
        }
    }
    if (!together) {
        for (const auto &[c, query] : queries) {
            LoadedLines::ValueList &list = out.valueLists[size_t(c)];
            try {
                // Thrown only to reach the handler below, so that a column without a query ends
                // like one whose query failed.
                if (query.isEmpty())
                    throw DbError(DbError::CommandError, QStringLiteral("no lookup table"));
                for (const auto &row : connection.fetch(query).rows)
                    list.entries.push_back({row.at(0).toString(), row.size() > 1 ? row.at(1).toString() : QString()});
            } catch (const DbError &) {
                // The other columns are still served; this one shows blank cells.
                list.entries.clear();
            }
        }
    }
    // Comes last and for every code column, even after a failed lookup: id 0, which idList also
    // writes for a null, then has a blank text to show.
    for (LoadedLines::ValueList &list : out.valueLists)
        if (list.lookupColumn)
            list.entries.push_back({QStringLiteral("0"), QString()});
    return out;
}

// Builds the query of a code column's lookup window. The filter is appended as it stands and must
// bring its own leading space and "where". Three elements give a plain select, more of them
// qualify each column with its table, and an element with a bracket adds a join. Fewer than three
// give no query.
QString lookupQuery(const QString &definition, const QString &filter)
{
    const QStringList d = elementsOf(definition);
    if (d.size() < 3)
        return QString();
    const QString table = d.at(1);
    if (d.size() == 3)
        return QStringLiteral("SELECT ") + table + QStringLiteral(".Autotrno,") + d.at(2) + QStringLiteral(" FROM ")
               + table + filter + QStringLiteral(" Order by ") + d.at(2);
    QStringList items;
    QString joins;
    for (int i = 2; i < d.size(); ++i) {
        const QString part = d.at(i);
        const int open = part.indexOf(u'[');
        if (open < 0) {
            items << table + u'.' + part;
            continue;
        }
        // For "GSTAuto[™FormMast«TPER3]" under ItemMaster, local is GSTAuto, other is FormMast and
        // the item is FormMast.TPER3; the join reads "Left Outer join FormMast on
        // FormMast.Autotrno = ItemMaster.GSTAuto".
        const QString local = part.left(open);
        QStringList joined = part.mid(open + 1).split(JoinedColumn);
        const QString other = QString(joined.takeFirst()).remove(OuterJoin).remove(u']');
        for (QString column : joined)
            items << other + u'.' + column.remove(u']').remove(OuterJoin);
        // An outer join keeps a row whose id finds no partner in the other table, while the inner
        // join drops it from the lookup.
        joins += u' ' + (part.contains(OuterJoin) ? QStringLiteral("Left Outer join") : QStringLiteral("inner join"))
                 + u' ' + other + QStringLiteral(" on ") + other + QStringLiteral(".Autotrno = ") + table + u'.' + local;
    }
    if (joins.isEmpty())
        return QStringLiteral("SELECT ") + table + QStringLiteral(".Autotrno,") + items.join(u',')
               + QStringLiteral(" FROM ") + table + filter + QStringLiteral(" Order by ") + d.at(2);
    // The filter stands behind the joins, where a where clause has to be.
    return QStringLiteral("SELECT ") + table + QStringLiteral(".Autotrno , ") + items.join(u',')
           + QStringLiteral(" FROM ") + table + u' ' + joins + filter;
}

// The same update that lineWrites makes for a stored line, for a caller that brings the types
// itself. Their keys must be in capitals, because lineColumns looks the names up that way.
QString lineUpdateStatement(const QString &table, const QStringList &definitions, const std::vector<DbValue> &row,
                            const QHash<QString, int> &types, long headerId, long lineId)
{
    return updateStatement(table, lineColumns(definitions, types), row, QString::number(headerId), lineId);
}

// The line's id and the header column do not count as entries. A column for show does count, even
// when the line query lacks it, and cells missing from a short row count as empty.
bool isEmptyLine(const QStringList &definitions, const std::vector<DbValue> &row)
{
    for (int c = 1; c < definitions.size() && size_t(c) < row.size(); ++c) {
        const QString d = definitions.at(c);
        if (d.trimmed().isEmpty() || isHeaderColumn(d))
            continue;
        if (!isBlank(row[size_t(c)]))
            return false;
    }
    return true;
}

namespace {

// Why a line cannot be written as the grid shows it, or none: a figure that is no
// number (it would be stored as no number), a text longer than its column.
std::optional<QString> lineProblem(Connection &connection, const QString &table, const std::vector<LineColumn> &columns,
                                   const std::vector<DbValue> &row, size_t line)
{
    // Stops at the first problem, so one message is told at a time. Nulls pass, whatever the type
    // of the column.
    for (const LineColumn &c : columns) {
        if (c.header || size_t(c.cell) >= row.size() || row[size_t(c.cell)].isNull())
            continue;
        const QString text = row[size_t(c.cell)].toString();
        const QString where = QStringLiteral("Line %1: ").arg(line + 1);
        if (FieldTypes::isNumber(c.type) && !isReadableFigure(text))
            return where + unreadableFigureMessage(text);
        if (FieldTypes::isText(c.type))
            if (const std::optional<QString> refused = TextLimits::refusal(connection, table, c.column, text))
                return where + *refused;
    }
    return std::nullopt;
}

}  // namespace

namespace {

// Whether a stored line holds what the assignment would write: the same number,
// the same text, the same header; anything else (a date, a column the read did
// not bring) is written again.
bool holdsAlready(const LineColumn &c, const QString &literal, const ResultData &stored, const std::vector<DbValue> &row)
{
    // Every doubtful case answers false. That costs one needless update, whereas a wrong true
    // would drop the operator's change without a word.
    const int field = fieldIndex(stored.fields, c.column);
    if (field < 0 || size_t(field) >= row.size())
        return false;
    const DbValue &now = row[size_t(field)];
    if (c.header)
        return !now.isNull() && now.toString() == literal;
    // The stored text goes through the same Sql_Value as the cell did, so both sides are compared
    // in the same quoted form.
    if (FieldTypes::isText(c.type))
        return Sql_Value(now, c.type) == literal;
    // Figures are compared as Decimal values and not by their spelling. A Null literal matches
    // only a stored null, not a stored 0. Booleans fall through to false and are written again.
    if (FieldTypes::isNumber(c.type) && c.type != FieldTypes::Boolean) {
        const QString written = literal.trimmed();
        if (written.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0)
            return now.isNull();
        const auto number = Decimal::parse(written);
        return number && !now.isNull() && *number == now.toDecimal();
    }
    return false;
}

}  // namespace

// The order of the statements is part of the result: updates first, then at most one insert for
// all new lines, then the deletes. Three changed lines, two new ones and one removed give 3 + 1 +
// 1 = 5 statements with rewritten at 3. Without stored lines to compare, each line that has an id
// is updated. The header key goes into the statements as it stands, so it must already be a
// literal.
LineWrites lineWrites(Connection &connection, const LinesToSave &lines, const QString &lineQuery,
                      const RemovedLines &removed, const QString &headerKey, const ResultData *stored)
{
    requirePlain(lines.table);
    const std::vector<LineColumn> columns = lineColumns(lines.definitions, lineColumnTypes(connection, lineQuery));
    // Refused before any line is written; the document's save ends with nothing
    // written and tells it once.
    for (size_t r = 0; r < lines.rows.size(); ++r)
        if (const std::optional<QString> problem = lineProblem(connection, lines.table, columns, lines.rows[r], r))
            throw DocumentRefused(*problem);

    // The stored lines by their id.
    QHash<long long, const std::vector<DbValue> *> storedLines;
    // The map keeps pointers into the caller's stored rows, as the list of added lines does into
    // lines.rows, so neither may change while this runs.
    if (stored) {
        const int id = fieldIndex(stored->fields, QStringLiteral("Autotrno"));
        for (const auto &row : stored->rows)
            if (id >= 0 && !row[size_t(id)].isNull())
                storedLines.insert(row[size_t(id)].toLongLong(), &row);
    }

    LineWrites out;
    std::vector<const std::vector<DbValue> *> added;
    for (const auto &row : lines.rows) {
        const DbValue id = row.empty() ? DbValue() : row.front();
        // A line without an id is new. It is inserted only when it holds an entry, so the blank
        // row at the foot of a grid is not saved.
        if (id.isNull() || id.toString().trimmed().isEmpty()) {
            if (!isEmptyLine(lines.definitions, row))
                added.push_back(&row);
            continue;
        }
        const long lineId = long(id.toLongLong());
        if (const auto *was = storedLines.value(lineId, nullptr)) {
            bool same = true;
            const auto written = assignments(columns, row, headerKey);
            // The literals come back one for each column and in the same order, which is why one
            // index serves both lists. The first difference ends the comparison and the whole line
            // is rewritten.
            for (size_t i = 0; same && i < written.size(); ++i)
                same = holdsAlready(columns[i], written[i].second, *stored, *was);
            if (same)
                continue;
        }
        out.statements << updateStatement(lines.table, columns, row, headerKey, lineId);
    }
    // Taken before the insert and the deletes are added, so it counts the updates alone, as
    // requireRewritten expects.
    out.rewritten = out.statements.size();
    if (!added.empty())
        out.statements << newLinesInsert(lines.table, columns, added, headerKey);

    QSet<int> done;
    for (const int id : removed) {
        // Ids of zero or below are passed over and a repeated id is deleted once: 7, 0, 7 gives a
        // single delete.
        if (id <= 0 || done.contains(id))
            continue;
        done.insert(id);
        // The header condition keeps the delete to lines of this document.
        out.statements << QStringLiteral("Delete From ") + lines.table + QStringLiteral(" Where Autotrno = ")
                              + QString::number(id) + QStringLiteral(" and MainAuto = ") + headerKey;
    }
    return out;
}

// Here first is the place in counts where the updates begin: with first 2 and rewritten 3, counts
// 2, 3 and 4 are looked at, and one that is not there is treated like a zero. The counts must
// stand for rows found and not just rows changed, since lineWrites may rewrite a line with the
// values it already has.
void requireRewritten(const std::vector<long long> &counts, size_t first, qsizetype rewritten)
{
    // A line is found by its id alone: one that another workstation deleted
    // meanwhile would be lost without a word, so the save stops instead.
    for (qsizetype i = 0; i < rewritten; ++i)
        if (first + size_t(i) >= counts.size() || counts[first + size_t(i)] == 0)
            throw DbError(DbError::RowCannotBeLocated,
                          QStringLiteral("A line of this document was removed by another workstation meanwhile. "
                                         "Nothing was saved."));
}

const std::vector<ItemGrid> &itemGrids()
{
    // Built at the first call and kept for the whole run, so references and pointers into the list
    // stay valid.
    static const std::vector<ItemGrid> grids = [] {
        const QString s(Separator);
        const QString itemGst = QStringLiteral("ItemAuto") + s + QStringLiteral("ItemMaster") + s
                                + QStringLiteral("ItemCode") + s + QStringLiteral("ItemDesc") + s
                                + QStringLiteral("HSNNo") + s + QStringLiteral("GSTAuto[") + OuterJoin
                                + QStringLiteral("FormMast") + JoinedColumn + QStringLiteral("TPER3]");
        const QString itemPlain = QStringLiteral("ItemAuto") + s + QStringLiteral("ItemMaster") + s
                                  + QStringLiteral("ItemCode") + s + QStringLiteral("ItemDesc");
        // Names the same field and table as the item code definitions but with the description
        // first. As valueListQuery shows the third element, grid columns 2 and 3 show the code and
        // the description of one ItemAuto.
        const QString itemDesc = QStringLiteral("ItemAuto") + s + QStringLiteral("ItemMaster") + s
                                 + QStringLiteral("ItemDesc") + s + QStringLiteral("ItemCode");
        const QString unit = QStringLiteral("UnitAuto") + s + QStringLiteral("unitmast") + s + QStringLiteral("code")
                             + s + QStringLiteral("name");
        const QString taxGst = QStringLiteral("TaxAuto") + s + QStringLiteral("formmast") + s + QStringLiteral("code")
                               + s + QStringLiteral("name") + s + QStringLiteral("Tper3");
        const QString taxVat = QStringLiteral("TaxAuto") + s + QStringLiteral("formmast") + s + QStringLiteral("code")
                               + s + QStringLiteral("name") + s + QStringLiteral("Tot_per");
        // These endings begin with the separator, so each can be added straight to the end of a
        // finished definition.
        const QString clQtyGst = s + QStringLiteral("CLQTY");
        const QString mrp = s + QStringLiteral("ItemMRP");
        const QString clQty = s + QStringLiteral("ClQty");
        // The GST windows share their column places and differ only in the item code's definition;
        // their tax column is 12.
        auto gst = [&](const char *form, const char *tag, const QString &itemCode) {
            return ItemGrid{QString::fromLatin1(form), QString::fromLatin1(tag), QStringLiteral("2,3,6,12"),
                            {{2, itemCode, true}, {3, itemDesc, false}, {6, unit, true}, {12, taxGst, true}}};
        };
        // The same for the VAT windows, whose tax column is 10 and shows Tot_per in place of
        // Tper3.
        auto vat = [&](const char *form, const char *tag, const QString &itemCode) {
            return ItemGrid{QString::fromLatin1(form), QString::fromLatin1(tag), QStringLiteral("2,3,6,10,11"),
                            {{2, itemCode, true}, {3, itemDesc, false}, {6, unit, true}, {10, taxVat, true}}};
        };
        return std::vector<ItemGrid>{
            gst("frmInvoiceGST", "iNV_Sub", itemGst + clQtyGst),
            gst("frmInvoiceGSTRev", "iNV_Sub", itemGst + clQtyGst),
            gst("frmInvoiceGSTRevCess", "iNV_Sub", itemGst + mrp + clQtyGst),
            gst("FrmPurchaseEntryGST", "pur_Sub", itemGst),
            gst("FrmPurchaseEntryGSTCess", "pur_Sub", itemGst + mrp),
            gst("frmDebitGST", "DB_SUB", itemGst),
            gst("frmCreditGST", "CR_SUB", itemGst + mrp),
            vat("frmInvoice", "iNV_Sub", itemPlain),
            vat("frmRevInvoiceEntry", "iNV_Sub", itemPlain + clQty),
            vat("FrmPurchaseEntry", "pur_Sub", itemPlain + clQty),
            vat("frmCredit", "Cr_Sub", itemPlain + clQty),
            vat("frmDebit", "Db_Sub", itemPlain + clQty),
            ItemGrid{QStringLiteral("frmPurchaseGST2"), QStringLiteral("PurSub"), QStringLiteral("2,3,6"),
                     // Column 6 is the line's CMT (CFT), a plain figure the list passes over.
                     {{2, itemPlain + s + QStringLiteral("HSNNo"), true}, {3, itemDesc, false}}},
        };
    }();
    return grids;
}

// The form name must match exactly, including case: the list holds both "frm" and "Frm" spellings.
// The pointer leads into the shared list, so the caller does not own it; a form without an item
// grid gives null.
const ItemGrid *itemGridOf(const QString &form)
{
    for (const ItemGrid &g : itemGrids())
        if (g.form == form)
            return &g;
    return nullptr;
}

}  // namespace LineGrids
