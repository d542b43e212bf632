/*
 * Holds a query's whole result in memory and lets callers walk, search, filter, sort and edit it,
 * writing edited rows back with generated SQL. Rows stay in rows_ in load order and view_ lists
 * the indices of those to show; pos_ is a place in view_, from -1 (before the first) to its size
 * (past the last). open and requery fill rows_ through openData, and rebuildView derives view_
 * from the filter and sort. An edit changes the row in place, keeps the old values in original_,
 * and is written by update, which moving, filtering, sorting and addNew call first.
 */
#include "Recordset.h"

#include "platform/db/DbError.h"
#include "platform/db/FieldTypes.h"
#include "platform/db/RowCriteria.h"
#include "platform/db/SqlText.h"

#include <QRegularExpression>
#include <QStringList>
#include <numeric>

namespace {

DbError noCurrentRecord()
{
    return DbError(DbError::OperationNotAllowed,
                   QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                  "Requested operation requires a current record."));
}

DbError notOpen()
{
    return DbError(DbError::OperationNotAllowed,
                   QStringLiteral("Operation is not allowed when the object is closed."));
}

}  // namespace

// ---- Field ----------------------------------------------------------------

const QString &Field::name() const { return rs_->fields_.at(size_t(index_)).name; }
int Field::type() const { return rs_->fields_.at(size_t(index_)).type; }
int Field::definedSize() const { return rs_->fields_.at(size_t(index_)).definedSize; }
int Field::precision() const { return rs_->fields_.at(size_t(index_)).precision; }
int Field::numericScale() const { return rs_->fields_.at(size_t(index_)).numericScale; }
// Reads the row current at the time of the call, so one Field can be kept while the recordset
// moves.
DbValue Field::value() const { return rs_->value(index_); }
void Field::setValue(const DbValue &v) { rs_->setValue(index_, v); }

// ---- Opening ----------------------------------------------------------------

void Recordset::open(const QString &sql, Connection &connection)
{
    // A new query starts with every row shown in the query's order.
    chapters_.clear();
    filter_.clear();
    sort_.clear();
    if (sql.trimmed().startsWith(QLatin1String("SHAPE"), Qt::CaseInsensitive)) {
        openShaped(sql, connection);
        return;
    }
    ResultData data = connection.fetch(sql, Connection::Columns::WithBase);
    openData(std::move(data), &connection, sql);
}

void Recordset::openShaped(const QString &sql, Connection &connection)
{
    static const QRegularExpression shape(
        QStringLiteral(R"(^\s*SHAPE\s*\{(.*)\}\s*APPEND\s*\(\s*\{(.*)\}\s*AS\s+(\w+)\s+RELATE\s+'?(\w+)'?\s+TO\s+'?(\w+)'?\s*\)\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // For SHAPE {SELECT a} APPEND ({SELECT b} AS Lines RELATE No TO OrderNo) the captures are 1
    // the parent query, 2 the child query, 3 Lines, 4 No (parent column) and 5 OrderNo (child
    // column).
    const QRegularExpressionMatch m = shape.match(sql);
    if (!m.hasMatch())
        throw DbError(DbError::CommandError, QStringLiteral("The shaped command cannot be read: ") + sql);
    ResultData parent = connection.fetch(m.captured(1), Connection::Columns::WithBase);
    auto child = std::make_shared<ResultData>(connection.fetch(m.captured(2), Connection::Columns::WithBase));
    Chapter c;
    c.name = m.captured(3);
    c.childSql = m.captured(2);
    c.rows = child;
    for (size_t i = 0; i < parent.fields.size(); ++i)
        if (parent.fields[i].name.compare(m.captured(4), Qt::CaseInsensitive) == 0)
            c.parentColumn = int(i);
    for (size_t i = 0; i < child->fields.size(); ++i)
        if (child->fields[i].name.compare(m.captured(5), Qt::CaseInsensitive) == 0)
            c.childColumn = int(i);
    if (c.parentColumn < 0 || c.childColumn < 0)
        throw DbError(DbError::ItemNotFound,
                      QStringLiteral("The shaped command relates columns its queries do not have: ") + sql);
    openData(std::move(parent), &connection, sql);
    chapters_.push_back(std::move(c));
}

// Builds a separate recordset of the child rows whose related column equals the current parent
// row's. The rows are copies, so editing or deleting in the child leaves the stored chapter as it
// was loaded, and a second call shows those loaded values until requery.
Recordset Recordset::chapter(const QString &name) const
{
    for (const Chapter &c : chapters_) {
        if (c.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const DbValue key = currentRow()[size_t(c.parentColumn)];
        ResultData rows;
        rows.fields = c.rows->fields;
        // A null key relates to nothing: the child then opens with its fields but no rows.
        for (const auto &row : c.rows->rows)
            if (!key.isNull() && RowCriteria::compareValues(row[size_t(c.childColumn)], key,
                                                            c.rows->fields[size_t(c.childColumn)].type) == 0)
                rows.rows.push_back(row);
        Recordset child;
        child.openData(std::move(rows), connection_, c.childSql);
        return child;
    }
    throw DbError(DbError::ItemNotFound,
                  QStringLiteral("Item cannot be found in the collection corresponding to the requested name or "
                                 "ordinal: ")
                      + name);
}

QStringList Recordset::chapterNames() const
{
    QStringList names;
    for (const Chapter &c : chapters_)
        names << c.name;
    return names;
}

// Takes over a fetched result and starts afresh on its first shown row. filter_ and sort_ are left
// alone, so rebuildView applies whichever are set; open clears them beforehand and requery keeps
// them.
void Recordset::openData(ResultData data, Connection *connection, const QString &sql)
{
    sql_ = sql;
    connection_ = connection;
    fields_ = std::move(data.fields);
    rows_ = std::move(data.rows);
    // deleted_ runs parallel to rows_, one flag per row: rows are flagged, not erased, so the
    // indices in view_ and in bookmarks stay good.
    deleted_.assign(rows_.size(), false);
    fieldByName_.clear();
    for (int i = int(fields_.size()) - 1; i >= 0; --i)  // the first of equal names wins
        fieldByName_.insert(fields_[size_t(i)].name.toLower(), i);
    open_ = true;
    editMode_ = EditMode::None;
    currentDeleted_ = false;
    rebuildView();
}

void Recordset::close()
{
    open_ = false;
    chapters_.clear();
    fields_.clear();
    rows_.clear();
    deleted_.clear();
    view_.clear();
    fieldByName_.clear();
    filter_.clear();
    sort_.clear();
    pos_ = -1;
    editMode_ = EditMode::None;
}

// Runs the same SQL again and shows the result under the same filter and sort, from the first row.
// An edit not yet saved is dropped with the old rows, and earlier bookmarks are indices into rows
// that have been replaced.
void Recordset::requery()
{
    if (!open_ || !connection_)
        throw notOpen();
    const QString filter = filter_;
    const QString sort = sort_;
    if (!chapters_.empty()) {
        chapters_.clear();
        openShaped(sql_, *connection_);
    } else {
        openData(connection_->fetch(sql_, Connection::Columns::WithBase), connection_, sql_);
    }
    filter_ = filter;
    sort_ = sort;
    rebuildView();
}

// Recomputes view_ from nothing: undeleted rows that pass the filter, in load order, then sorted.
// It ends on the first row, or at -1 when none is shown, so a caller that changes the filter or
// sort loses its position.
void Recordset::rebuildView()
{
    view_.clear();
    view_.reserve(rows_.size());
    std::optional<RowCriteria> criteria;
    if (!filter_.trimmed().isEmpty())
        criteria.emplace(filter_, fields_, fieldByName_);
    for (int i = 0; i < int(rows_.size()); ++i)
        if (!deleted_[size_t(i)] && (!criteria || criteria->matches(rows_[size_t(i)])))
            view_.push_back(i);
    if (!sort_.trimmed().isEmpty()) {
        struct Key {
            int column;
            bool descending;
        };
        std::vector<Key> keys;
        for (const QString &part : sort_.split(u',', Qt::SkipEmptyParts)) {
            // For "Name, [Order No] desc" the parts give Name ascending and, after the last word
            // is cut and the brackets stripped, Order No descending.
            QStringList words = part.simplified().split(u' ');
            bool descending = false;
            if (words.size() > 1) {
                descending = words.last().compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
                words.removeLast();
            }
            QString name = words.join(u' ');
            if (name.startsWith(u'[') && name.endsWith(u']'))
                name = name.mid(1, name.size() - 2);
            const int column = fieldIndex(name);
            if (column < 0)
                throw DbError(DbError::ItemNotFound,
                              QStringLiteral("Item cannot be found in the collection corresponding to the "
                                             "requested name or ordinal: ")
                                  + name);
            keys.push_back({column, descending});
        }
        // A stable sort over indices: rows equal on every key keep the query's order, and the rows
        // themselves never move. Earlier keys decide first; a later key is read only on a tie.
        std::stable_sort(view_.begin(), view_.end(), [&](int a, int b) {
            for (const Key &k : keys) {
                const int c = RowCriteria::compareValues(rows_[size_t(a)][size_t(k.column)],
                                                         rows_[size_t(b)][size_t(k.column)],
                                                         fields_[size_t(k.column)].type);
                if (c != 0)
                    return k.descending ? c > 0 : c < 0;
            }
            return false;
        });
    }
    pos_ = view_.empty() ? -1 : 0;
    currentDeleted_ = false;
}

// ---- Position ---------------------------------------------------------------

bool Recordset::bof() const
{
    if (!open_)
        throw notOpen();
    // On an empty view bof and eof are both true; right after a delete both are false, although no
    // row is current until the next move.
    return !currentDeleted_ && (pos_ < 0 || view_.empty());
}

bool Recordset::eof() const
{
    if (!open_)
        throw notOpen();
    return !currentDeleted_ && (pos_ >= int(view_.size()) || view_.empty());
}

// Callers run this before touching pos_ or the view, so when update throws, the position and the
// pending edit both stay as they were.
void Recordset::saveEditBeforeMove()
{
    if (editMode_ != EditMode::None)
        update();
}

void Recordset::moveFirst()
{
    if (!open_)
        throw notOpen();
    saveEditBeforeMove();
    currentDeleted_ = false;
    pos_ = view_.empty() ? -1 : 0;
}

void Recordset::moveLast()
{
    if (!open_)
        throw notOpen();
    saveEditBeforeMove();
    currentDeleted_ = false;
    pos_ = view_.empty() ? -1 : int(view_.size()) - 1;
}

void Recordset::moveNext()
{
    if (!open_)
        throw notOpen();
    if (eof())
        throw noCurrentRecord();
    saveEditBeforeMove();
    if (currentDeleted_)
        currentDeleted_ = false;  // pos_ already names the row after the deleted one
    else
        ++pos_;
    if (pos_ > int(view_.size()))
        pos_ = int(view_.size());
}

void Recordset::movePrevious()
{
    if (!open_)
        throw notOpen();
    if (bof())
        throw noCurrentRecord();
    saveEditBeforeMove();
    // After a delete pos_ names the row that followed, so one step back lands on the row before
    // the deleted one: deleting index 2 leaves pos_ at 2, and this gives 1.
    currentDeleted_ = false;
    --pos_;
    if (pos_ < -1)
        pos_ = -1;
}

long Recordset::recordCount() const
{
    if (!open_)
        throw notOpen();
    return long(view_.size());
}

long Recordset::absolutePosition() const
{
    if (!open_)
        throw notOpen();
    if (view_.empty())
        return PositionUnknown;
    // Numbers count from 1. After a delete the number is that of the row which took the deleted
    // one's place: deleting the third of five still gives 3. If the last row was deleted, it is
    // one more than the count.
    if (currentDeleted_ || pos_ < 0)
        return currentDeleted_ ? pos_ + 1 : PositionBof;
    if (pos_ >= int(view_.size()))
        return PositionEof;
    return pos_ + 1;
}

void Recordset::setAbsolutePosition(long position)
{
    if (!open_)
        throw notOpen();
    if (position < 1 || position > long(view_.size()))
        throw DbError(DbError::OperationNotAllowed,
                      QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in "
                                     "conflict with one another."));
    saveEditBeforeMove();
    currentDeleted_ = false;
    pos_ = int(position) - 1;
}

// A bookmark is the row's index in rows_, not its place in view_, so it survives sorting,
// filtering and deletes of other rows until the rows are loaded again.
Recordset::Bookmark Recordset::bookmark() const
{
    return currentRowIndex();
}

void Recordset::setBookmark(Bookmark b)
{
    if (!open_)
        throw notOpen();
    // A bookmark whose row is deleted or filtered out is refused. The iterator stays good across
    // the save, because update does not change view_.
    const auto it = std::find(view_.begin(), view_.end(), b);
    if (it == view_.end())
        throw DbError(DbError::OperationNotAllowed,
                      QStringLiteral("The bookmark is invalid: its row is not in the recordset."));
    saveEditBeforeMove();
    currentDeleted_ = false;
    pos_ = int(it - view_.begin());
}

void Recordset::requireCurrentRow() const
{
    if (!open_)
        throw notOpen();
    if (currentDeleted_ || pos_ < 0 || pos_ >= int(view_.size()))
        throw noCurrentRecord();
}

int Recordset::currentRowIndex() const
{
    requireCurrentRow();
    return view_[size_t(pos_)];
}

std::vector<DbValue> &Recordset::currentRow()
{
    return rows_[size_t(currentRowIndex())];
}

const std::vector<DbValue> &Recordset::currentRow() const
{
    return rows_[size_t(currentRowIndex())];
}

// ---- Fields -----------------------------------------------------------------

int Recordset::fieldIndex(const QString &name) const
{
    return fieldByName_.value(name.trimmed().toLower(), -1);
}

Field Recordset::field(int index)
{
    if (index < 0 || index >= fieldCount())
        throw DbError(DbError::ItemNotFound,
                      QStringLiteral("Item cannot be found in the collection corresponding to the requested name or "
                                     "ordinal: %1")
                          .arg(index));
    return Field(this, index);
}

Field Recordset::field(const QString &name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(DbError::ItemNotFound,
                      QStringLiteral("Item cannot be found in the collection corresponding to the requested name or "
                                     "ordinal: ")
                          + name);
    return Field(this, i);
}

DbValue Recordset::value(int index) const
{
    if (index < 0 || index >= fieldCount())
        throw DbError(DbError::ItemNotFound,
                      QStringLiteral("Item cannot be found in the collection corresponding to the requested name or "
                                     "ordinal: %1")
                          .arg(index));
    return currentRow()[size_t(index)];
}

DbValue Recordset::value(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(DbError::ItemNotFound,
                      QStringLiteral("Item cannot be found in the collection corresponding to the requested name or "
                                     "ordinal: ")
                          + name);
    return value(i);
}

void Recordset::setValue(const QString &name, const DbValue &v)
{
    setValueAt(field(name).index(), v);
}

void Recordset::setValue(int index, const DbValue &v)
{
    setValueAt(field(index).index(), v);
}

// Changes the current row in memory only. The first assignment opens the edit and copies the row
// to original_, which update needs for its WHERE clause and cancelUpdate to put the row back;
// later assignments keep that first copy. After addNew the edit is already open.
void Recordset::setValueAt(int index, const DbValue &v)
{
    std::vector<DbValue> &row = currentRow();
    if (editMode_ == EditMode::None) {
        editMode_ = EditMode::InProgress;
        original_ = row;
        assigned_.assign(fields_.size(), false);
    }
    row[size_t(index)] = v;
    assigned_[size_t(index)] = true;
}

// ---- Find, filter, sort -----------------------------------------------------

void Recordset::find(const QString &criterion, long skipRecords, Direction direction, std::optional<Bookmark> start)
{
    if (!open_)
        throw notOpen();
    // A criterion that cannot be read throws here, before the pending edit is saved or the
    // position moves.
    const RowCriteria criteria(criterion, fields_, fieldByName_);
    saveEditBeforeMove();
    int p = pos_;
    if (start) {
        const auto it = std::find(view_.begin(), view_.end(), *start);
        if (it == view_.end())
            throw DbError(DbError::OperationNotAllowed, QStringLiteral("The bookmark is invalid."));
        p = int(it - view_.begin());
    } else if (currentDeleted_ && direction == Direction::Backward) {
        // After a delete pos_ is already the following row, right for a forward search; a backward
        // one has to begin one earlier.
        --p;
    }
    currentDeleted_ = false;
    const int step = direction == Direction::Forward ? 1 : -1;
    if (p < 0 && direction == Direction::Forward)
        p = 0;
    // The starting row itself is tested when skipRecords is 0. From index 4, skipping 1 begins at
    // 5 going forward and at 3 going backward.
    p += int(skipRecords) * step;
    const int n = int(view_.size());
    for (; p >= 0 && p < n; p += step) {
        if (criteria.matches(rows_[size_t(view_[size_t(p)])])) {
            pos_ = p;
            return;
        }
    }
    pos_ = direction == Direction::Forward ? n : -1;
}

void Recordset::setFilter(const QString &criteria)
{
    if (!open_)
        throw notOpen();
    // The pending edit has to be saved first because rebuildView moves to the first row, after
    // which update would write to another row.
    saveEditBeforeMove();
    if (!criteria.trimmed().isEmpty())
        RowCriteria check(criteria, fields_, fieldByName_);  // refuse a bad text before changing anything
    filter_ = criteria;
    rebuildView();
}

void Recordset::setSort(const QString &sort)
{
    if (!open_)
        throw notOpen();
    saveEditBeforeMove();
    const QString before = sort_;
    sort_ = sort;
    // rebuildView throws on an unknown column after it has refilled view_ without sorting, so the
    // old sort is put back and the view built again before the error goes on.
    try {
        rebuildView();
    } catch (...) {
        sort_ = before;
        rebuildView();
        throw;
    }
}

// ---- Changes ----------------------------------------------------------------

QString Recordset::baseTableFrom(QString *database) const
{
    // Changes need a single table: fields without a base table are passed over, while fields from
    // two tables, as in a join, empty the name and so end in the error below. The database is the
    // fields' catalog, or the connection's when that is empty.
    QString table, catalog;
    for (const FieldInfo &f : fields_) {
        if (f.baseTable.isEmpty())
            continue;
        if (table.isEmpty()) {
            table = f.baseTable;
            catalog = f.baseCatalog;
        } else if (f.baseTable.compare(table, Qt::CaseInsensitive) != 0
                   || f.baseCatalog.compare(catalog, Qt::CaseInsensitive) != 0) {
            table.clear();
            break;
        }
    }
    if (table.isEmpty() || !connection_)
        throw DbError(DbError::GeneralFailure,
                      QStringLiteral("Insufficient base table information for updating or refreshing."));
    *database = catalog.isEmpty() ? connection_->databaseName() : catalog;
    return table;
}

// Writes a value as SQL by the type of its field, not of the value. Blank text stays a text in a
// text field and becomes NULL in any other.
QString Recordset::literalFor(int index, const DbValue &v) const
{
    if (v.isNull())
        return QStringLiteral("NULL");
    const int type = fields_[size_t(index)].type;
    const QString text = v.toString();
    if (FieldTypes::isText(type))
        return SqlText::quote(text);
    if (text.trimmed().isEmpty())
        return QStringLiteral("NULL");
    if (FieldTypes::isDate(type) || type == FieldTypes::DbTime) {
        if (type == FieldTypes::DbTime)
            return SqlText::quote(text.trimmed());
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            throw DbError(DbError::GeneralFailure,
                          QStringLiteral("The value \"%1\" is not a date for the field %2.")
                              .arg(text, fields_[size_t(index)].name));
        return type == FieldTypes::Date ? SqlText::date(dt.date())
                                        : SqlText::quote(dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    if (type == FieldTypes::Boolean)
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (FieldTypes::isNumber(type)) {
        if (text.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("1");
        if (text.trimmed().compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("0");
        // Floating-point text is only checked, then sent as written so that no digit changes;
        // other numeric types go through Decimal, and text that fails its check falls to the error
        // below.
        if (type == FieldTypes::Double || type == FieldTypes::Single) {
            bool ok = false;
            text.trimmed().toDouble(&ok);
            if (ok)
                return text.trimmed();
        } else if (const auto d = Decimal::parse(text)) {
            return d->toString();
        }
        throw DbError(DbError::GeneralFailure,
                      QStringLiteral("The value \"%1\" is not a number for the field %2.")
                          .arg(text, fields_[size_t(index)].name));
    }
    return SqlText::quote(text);
}

// Builds the WHERE clause that finds a row by the values it had when loaded. alsoMatch adds the
// columns being changed, so a row whose old value someone else has overwritten no longer matches:
// with key No 7 and Name going from A to B, the condition is in effect No = 7 AND Name = 'A'.
QString Recordset::keyCondition(const std::vector<DbValue> &original, const std::vector<int> &alsoMatch) const
{
    QString database;
    const QString table = baseTableFrom(&database);
    const QStringList keys = connection_->primaryKeyOf(database, table);
    std::vector<int> columns;
    for (const QString &k : keys) {
        int found = -1;
        for (int i = 0; i < fieldCount(); ++i)
            if (fields_[size_t(i)].baseColumn.compare(k, Qt::CaseInsensitive) == 0) {
                found = i;
                break;
            }
        if (found < 0) {  // the key is not among the fields: find the row by all of them
            // Part of a key may match several rows: with a key of Year and No and only No
            // selected, the columns gathered so far are dropped.
            columns.clear();
            break;
        }
        columns.push_back(found);
    }
    if (columns.empty()) {
        // Without a usable key, exact numbers and texts other than LongVarChar identify the row;
        // floating-point columns are left out here and below, because their printed value may not
        // equal the stored one.
        for (int i = 0; i < fieldCount(); ++i)
            if (!fields_[size_t(i)].baseColumn.isEmpty() && FieldTypes::isExactNumber(fields_[size_t(i)].type))
                columns.push_back(i);
            else if (!fields_[size_t(i)].baseColumn.isEmpty() && FieldTypes::isText(fields_[size_t(i)].type)
                     && fields_[size_t(i)].type != FieldTypes::LongVarChar)
                columns.push_back(i);
    }
    for (int i : alsoMatch)
        if (std::find(columns.begin(), columns.end(), i) == columns.end()
            && fields_[size_t(i)].type != FieldTypes::Double && fields_[size_t(i)].type != FieldTypes::Single)
            columns.push_back(i);
    QStringList parts;
    for (int i : columns) {
        const QString column = SqlText::identifier(fields_[size_t(i)].baseColumn);
        const DbValue &v = original[size_t(i)];
        parts << (v.isNull() ? QString(column + QStringLiteral(" IS NULL"))
                             : QString(column + QStringLiteral(" = ") + literalFor(i, v)));
    }
    if (parts.isEmpty())
        throw DbError(DbError::GeneralFailure,
                      QStringLiteral("Insufficient key column information for updating or refreshing."));
    return parts.join(QStringLiteral(" AND "));
}

// Appends a new row to rows_, deleted_ and view_ and makes it current, whatever the filter and
// sort say, until the view is rebuilt. Nothing of it reaches the server before update.
void Recordset::addNew()
{
    if (!open_)
        throw notOpen();
    saveEditBeforeMove();
    rows_.emplace_back(fields_.size());
    deleted_.push_back(false);
    view_.push_back(int(rows_.size()) - 1);
    pos_ = int(view_.size()) - 1;
    currentDeleted_ = false;
    editMode_ = EditMode::Add;
    original_ = rows_.back();
    // Only fields set from here on are named in the INSERT, so the others take the table's
    // defaults.
    assigned_.assign(fields_.size(), false);
}

void Recordset::cancelUpdate()
{
    if (editMode_ == EditMode::None)
        return;
    if (editMode_ == EditMode::Add) {
        // The abandoned row keeps its slot in rows_ and is only flagged, so the other rows'
        // indices hold. The last shown row becomes current, not the one that was current before
        // addNew.
        const int row = view_[size_t(pos_)];
        deleted_[size_t(row)] = true;
        view_.erase(view_.begin() + pos_);
        pos_ = view_.empty() ? -1 : int(view_.size()) - 1;
    } else {
        currentRow() = original_;
    }
    editMode_ = EditMode::None;
}

// Sends the pending edit as one INSERT or UPDATE. editMode_ is cleared only once that has worked,
// so after a failed statement the edit is still open: it can be tried again, or dropped with
// cancelUpdate.
void Recordset::update()
{
    if (editMode_ == EditMode::None)
        return;
    QString database;
    const QString table = baseTableFrom(&database);
    const QString target = (database.isEmpty() ? QString() : SqlText::identifier(database) + u'.')
                           + SqlText::identifier(table);
    std::vector<DbValue> &row = currentRow();
    if (editMode_ == EditMode::Add) {
        QStringList columns, values;
        for (int i = 0; i < fieldCount(); ++i) {
            if (!assigned_[size_t(i)] || fields_[size_t(i)].baseColumn.isEmpty())
                continue;
            columns << SqlText::identifier(fields_[size_t(i)].baseColumn);
            values << literalFor(i, row[size_t(i)]);
        }
        const QString sql = columns.isEmpty()
                                ? QString(QStringLiteral("INSERT INTO ") + target + QStringLiteral(" () VALUES ()"))
                                : QString(QStringLiteral("INSERT INTO ") + target + QStringLiteral(" (") + columns.join(u',')
                                          + QStringLiteral(") VALUES (") + values.join(u',') + u')');
        connection_->execute(sql);
        // Read the new key back, as the windows use it at once.
        int autoColumn = -1;
        // A generated key is looked for only in a field the caller did not assign. Where no such
        // field is marked autoIncrement, a primary key of a single exact-number column is taken
        // instead.
        for (int i = 0; i < fieldCount(); ++i)
            if (fields_[size_t(i)].autoIncrement && !assigned_[size_t(i)])
                autoColumn = i;
        if (autoColumn < 0) {
            const QStringList keys = connection_->primaryKeyOf(database, table);
            if (keys.size() == 1)
                for (int i = 0; i < fieldCount(); ++i)
                    if (fields_[size_t(i)].baseColumn.compare(keys.first(), Qt::CaseInsensitive) == 0
                        && !assigned_[size_t(i)] && FieldTypes::isExactNumber(fields_[size_t(i)].type))
                        autoColumn = i;
        }
        if (autoColumn >= 0) {
            const long long id = connection_->lastInsertId();
            if (id > 0)
                row[size_t(autoColumn)] = DbValue(id);
        }
        editMode_ = EditMode::None;
        return;
    }
    std::vector<int> changed;
    // A field set back to its loaded value is no change; if none differs, the edit ends without a
    // statement.
    for (int i = 0; i < fieldCount(); ++i)
        if (assigned_[size_t(i)] && !fields_[size_t(i)].baseColumn.isEmpty() && !(row[size_t(i)] == original_[size_t(i)]))
            changed.push_back(i);
    if (changed.empty()) {
        editMode_ = EditMode::None;
        return;
    }
    QStringList sets;
    for (int i : changed)
        sets << SqlText::identifier(fields_[size_t(i)].baseColumn) + QStringLiteral(" = ") + literalFor(i, row[size_t(i)]);
    const QString sql = QStringLiteral("UPDATE ") + target + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "))
                        + QStringLiteral(" WHERE ") + keyCondition(original_, changed);
    const long long matched = connection_->execute(sql);
    if (matched == 0)
        throw DbError(DbError::RowCannotBeLocated,
                      QStringLiteral("Row cannot be located for updating. Some values may have been changed since it "
                                     "was last read."));
    editMode_ = EditMode::None;
}

void Recordset::deleteCurrent()
{
    requireCurrentRow();
    if (editMode_ == EditMode::Add) {
        cancelUpdate();
        return;
    }
    // With an edit open the server still holds the old values, so the WHERE clause has to use
    // original_.
    const std::vector<DbValue> original = editMode_ == EditMode::InProgress ? original_ : currentRow();
    QString database;
    const QString table = baseTableFrom(&database);
    const QString target = (database.isEmpty() ? QString() : SqlText::identifier(database) + u'.')
                           + SqlText::identifier(table);
    // When the row is found by its fields rather than a key, identical rows can match; LIMIT 1
    // removes just one.
    const long long n = connection_->execute(QStringLiteral("DELETE FROM ") + target + QStringLiteral(" WHERE ")
                                             + keyCondition(original, {}) + QStringLiteral(" LIMIT 1"));
    if (n == 0)
        throw DbError(DbError::RowCannotBeLocated,
                      QStringLiteral("Row cannot be located for updating. Some values may have been changed since it "
                                     "was last read."));
    editMode_ = EditMode::None;
    const int row = view_[size_t(pos_)];
    deleted_[size_t(row)] = true;
    view_.erase(view_.begin() + pos_);
    // pos_ now names the row that followed, but currentDeleted_ keeps it from being read until a
    // move; moveNext then clears the flag instead of stepping, so a loop that deletes and moves on
    // skips no row.
    currentDeleted_ = true;
}
