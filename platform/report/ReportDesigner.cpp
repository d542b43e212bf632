/*
 * Fills column-wise tables of formula values from a query, a fetched result, a recordset or plain
 * rows, and keeps the state of a report that callers change between showings. The table builders
 * share one path: start() names the columns, then one cell per column is appended for a row, Null
 * where there is none, so the columns stay equally long. Tables and formula fields are thin
 * handles that reach into the designer's layout by index, so what they set is seen by the next
 * compose(). That call hands the designer to a fresh composer, which reads the layout and the
 * tables through it.
 */
#include "ReportDesigner.h"

#include "platform/db/Connection.h"
#include "platform/db/FieldTypes.h"
#include "platform/db/RecentTexts.h"
#include "platform/db/Recordset.h"
#include "platform/report/PaperFit.h"
#include "platform/report/ReportComposer.h"
#include "platform/report/ReportError.h"

namespace {

// Digits at a place of the server's text, -1 when there are none.
int digitsAt(const QString &t, int from, int count)
{
    int n = 0;
    for (int i = from; i < from + count; ++i) {
        // The bounds test comes first, so a text that ends early gives -1 instead of a read past
        // its end. One wrong character spoils the whole number: "1x" gives -1, not 1.
        if (i >= t.size() || !t[i].isDigit())
            return -1;
        n = n * 10 + t[i].digitValue();
    }
    return n;
}

// The server writes dates "yyyy-MM-dd" and date-times "yyyy-MM-dd hh:mm:ss";
// read by hand, as a report reads thousands of them. The zero date is no date: Null.
QDate serverDate(const QString &t)
{
    // Only the first ten characters count, so a date-time can be passed whole: "2024-03-05
    // 14:07:09" gives 2024, 3 and 5.
    if (t.size() < 10 || t[4] != u'-' || t[7] != u'-')
        return {};
    return QDate(digitsAt(t, 0, 4), digitsAt(t, 5, 2), digitsAt(t, 8, 2));
}

FormulaValue toFormulaValue(const DbValue &v, int type)
{
    if (v.isNull())
        return {};
    if (FieldTypes::isNumber(type) || type == FieldTypes::Boolean)
        return FormulaValue::number(v.toDecimal());
    if (type == FieldTypes::Date)
        return FormulaValue::date(serverDate(v.toString()));
    if (type == FieldTypes::DbTimeStamp) {
        const QString &t = v.toString();
        // Nineteen characters are the full "yyyy-MM-dd hh:mm:ss", with hours at 11, minutes at 14
        // and seconds at 17; anything after them is ignored. A shorter text keeps its date and
        // gets midnight.
        const QTime time = t.size() >= 19 ? QTime(digitsAt(t, 11, 2), digitsAt(t, 14, 2), digitsAt(t, 17, 2)) : QTime(0, 0);
        return FormulaValue::dateTime(serverDate(t), time);
    }
    return FormulaValue::text(v.toString());
}

}  // namespace

// ---- TableData -----------------------------------------------------------------------

void TableData::start(const QStringList &names, size_t rows)
{
    columns = names;
    rowCount = rows;
    // Starts with one empty column per name and drops any cells held before. The row count is
    // taken on trust: a caller either appends that many cells to each column, or passes 0 and
    // counts as it reads.
    data_.assign(size_t(names.size()), ValueColumn());
}

TableData TableData::fromRows(const QStringList &columns, const std::vector<std::vector<FormulaValue>> &rows)
{
    TableData t;
    t.start(columns, rows.size());
    // The names decide the width, not the rows: with three names, a row of two gets a Null in the
    // third column and a row of four loses its last value.
    for (const auto &row : rows)
        for (size_t c = 0; c < t.data_.size(); ++c) {
            if (c < row.size())
                t.data_[c].append(row[c]);
            else
                t.data_[c].appendNull();
        }
    return t;
}

namespace {

// How a column's cells are kept: numbers (a BIT as 1 or 0) and texts in columns
// of their kind, dates and times as whole values.
enum class CellKind { Number, Bit, Text, Moment };

CellKind cellKindOf(int type)
{
    // Asked before isNumber, so a Boolean column is a Bit whatever isNumber says of it. Types
    // matched by none of the tests are kept as text.
    if (type == FieldTypes::Boolean)
        return CellKind::Bit;
    if (FieldTypes::isNumber(type))
        return CellKind::Number;
    if (type == FieldTypes::Date || type == FieldTypes::DbTimeStamp)
        return CellKind::Moment;
    return CellKind::Text;
}

// Moment columns are left as they are, because their cells arrive as whole values through
// append().
void prepareColumn(ValueColumn &column, CellKind kind, size_t rows)
{
    if (kind == CellKind::Number || kind == CellKind::Bit)
        column.prepareNumbers(rows);
    else if (kind == CellKind::Text)
        column.prepareTexts(rows);
}

}  // namespace

TableData TableData::fromResult(const ResultData &result)
{
    TableData t;
    QStringList names;
    for (const FieldInfo &f : result.fields)
        names << f.name;
    t.start(names, result.rows.size());
    // Each column in its own kind from the start: numbers parsed once, texts
    // shared with the fetched rows, never copied.
    for (size_t c = 0; c < t.data_.size(); ++c) {
        ValueColumn &column = t.data_[c];
        const int type = result.fields[c].type;
        const CellKind kind = cellKindOf(type);
        prepareColumn(column, kind, result.rows.size());
        for (const auto &row : result.rows) {
            // A row shorter than the field list counts as Null from there on. Skipping the cell
            // instead would shift the later rows of this column up against the other columns.
            if (c >= row.size() || row[c].isNull())
                column.appendNull();
            else if (kind == CellKind::Moment)
                column.append(toFormulaValue(row[c], type));
            else if (kind == CellKind::Text)
                column.appendText(row[c].toString());
            else
                column.appendNumber(row[c].toDecimal());
        }
    }
    return t;
}

// Takes a query's rows into a table's columns as they are read.
class TableData::Reader : public RowReceiver {
public:
    explicit Reader(TableData &table) : t_(table) {}

    // Must run before the first row(), which relies on the kinds and columns set here. It clears
    // what an earlier result left, so a second call starts the table over.
    void begin(const std::vector<FieldInfo> &fields, size_t expectedRows) override
    {
        QStringList names;
        kinds_.clear();
        types_.clear();
        for (const FieldInfo &f : fields) {
            names << f.name;
            kinds_.push_back(cellKindOf(f.type));
            types_.push_back(f.type);
        }
        // expectedRows only prepares the columns; the true count grows in row().
        t_.start(names, 0);
        // Indexed like kinds_, so the texts of one column are never looked up through another
        // column's state.
        texts_.assign(kinds_.size(), RecentTexts());
        for (size_t c = 0; c < kinds_.size(); ++c)
            prepareColumn(t_.data_[c], kinds_[c], expectedRows);
    }

    void row(const CellBytes *cells) override
    {
        // The caller must pass at least as many cells as begin() was given fields; the array
        // carries no length of its own.
        for (size_t c = 0; c < kinds_.size(); ++c) {
            const CellBytes &cell = cells[c];
            ValueColumn &column = t_.data_[c];
            if (cell.null) {
                column.appendNull();
                // Goes on to the next column, so the bytes of a Null cell are never parsed.
                continue;
            }
            switch (kinds_[c]) {
            case CellKind::Number:
                // The server's numbers are well formed; anything else reads as 0, as a fetched value does.
                column.appendNumber(Decimal::parseLatin1(cell.data, cell.size).value_or(Decimal()));
                break;
            case CellKind::Bit:
                column.appendNumber(Decimal(bitIsSet(cell) ? 1 : 0));
                break;
            case CellKind::Text:
                column.appendText(texts_[c].text(cell));
                break;
            case CellKind::Moment:
                // Date and DbTimeStamp share this kind, so the field's own type is needed to tell
                // whether a time follows the date.
                column.append(toFormulaValue(DbValue(QString::fromUtf8(cell.data, cell.size)), types_[c]));
                break;
            }
        }
        ++t_.rowCount;
    }

private:
    TableData &t_;
    std::vector<CellKind> kinds_;
    std::vector<int> types_;
    std::vector<RecentTexts> texts_;
};

TableData TableData::fromQuery(Connection &connection, const QString &sql)
{
    TableData t;
    // The reader holds a reference to t and fills it during the fetch. If the fetch throws, the
    // half-filled table goes with it and the caller gets nothing partial.
    Reader reader(t);
    connection.fetchInto(sql, reader);
    return t;
}

TableData TableData::fromRecordset(const Recordset &recordset)
{
    // Walk a copy, so the caller's current row stays where it was.
    Recordset rs = recordset;
    TableData t;
    std::vector<int> types;
    QStringList names;
    for (int c = 0; c < rs.fieldCount(); ++c) {
        names << rs.fieldInfo(c).name;
        types.push_back(rs.fieldInfo(c).type);
    }
    t.start(names, 0);
    // An empty recordset still gives its column names, with no rows.
    if (rs.recordCount() > 0) {
        for (ValueColumn &column : t.data_)
            column.reserve(size_t(rs.recordCount()));
        // Rows are counted as they are walked; recordCount() above serves only to reserve room.
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            for (int c = 0; c < rs.fieldCount(); ++c)
                t.data_[size_t(c)].append(toFormulaValue(rs.value(c), types[size_t(c)]));
            ++t.rowCount;
        }
    }
    return t;
}

// ---- ReportTable -------------------------------------------------------------------

const QString &ReportTable::name() const
{
    return designer_->layout_.tables[size_t(index_)].name;
}

void ReportTable::setConnectionProperty(const QString &name, const QString &value)
{
    // Keys are kept in lower case, so "Password" and "PASSWORD" are one property and the later
    // value replaces the earlier.
    properties_.insert(name.toLower(), value);
}

QString ReportTable::connectionProperty(const QString &name) const
{
    return properties_.value(name.toLower());
}

void ReportTable::setDataSource(const Recordset &recordset)
{
    source_ = std::make_shared<const TableData>(TableData::fromRecordset(recordset));
}

void ReportTable::setDataSource(TableData data)
{
    source_ = std::make_shared<const TableData>(std::move(data));
}

void ReportTable::setDataSource(std::shared_ptr<const TableData> data)
{
    // Replaces the former source for this table only; another table sharing those rows keeps them
    // alive. A null pointer makes hasDataSource() false again.
    source_ = std::move(data);
}

QString ReportTable::fieldReference(int position) const
{
    // Before the rows are handed over, the columns the layout declares for them.
    const QStringList &columns = source_ ? source_->columns : designer_->layout_.tables[size_t(index_)].columns;
    // Positions count from 1 and the list from 0: for a table Orders with the columns Id and
    // Total, position 2 gives {Orders.Total}.
    if (position < 1 || position > columns.size())
        return QString();
    return u'{' + name() + u'.' + columns[position - 1] + u'}';
}

// ---- FormulaField --------------------------------------------------------------------

QString FormulaField::name() const
{
    return designer_->layout_.formulas[size_t(index_)].name;
}

QString FormulaField::text() const
{
    return designer_->layout_.formulas[size_t(index_)].text;
}

void FormulaField::setText(const QString &text)
{
    // Written straight into the layout, so every FormulaField for the same index sees the new text
    // at once.
    designer_->layout_.formulas[size_t(index_)].text = text;
}

// ---- ReportDesigner ------------------------------------------------------------------

ReportDesigner::ReportDesigner(ReportLayout layout, ReportConnections connections)
    : layout_(std::move(layout)), connections_(std::move(connections))
{
    // Handles stand in the order of the layout's tables, since each finds its table by index. They
    // are allocated one by one, so references from table() stay good, and with plain new because
    // the constructor is private to make_unique.
    for (size_t i = 0; i < layout_.tables.size(); ++i)
        tables_.push_back(std::unique_ptr<ReportTable>(new ReportTable(this, int(i))));
    // Uses the members, as the parameters have been moved from. Each sub-report gets a copy of its
    // layout, so changes made through openSubreport() stay in that designer, and its constructor
    // builds any deeper sub-reports in turn.
    for (const auto &sub : layout_.subreports)
        subreports_[sub->name] = std::make_unique<ReportDesigner>(*sub, connections_);
}

ReportDesigner::~ReportDesigner() = default;

ReportTable &ReportDesigner::table(int number)
{
    if (number < 1 || number > tableCount())
        throw ReportError(QStringLiteral("The report %1 has no table %2 (it has %3)").arg(name()).arg(number).arg(tableCount()));
    return *tables_[size_t(number - 1)];
}

FormulaField ReportDesigner::formulaField(int number)
{
    if (number < 1 || number > formulaFieldCount())
        throw ReportError(QStringLiteral("The report %1 has no formula field %2 (it has %3)")
                              .arg(name()).arg(number).arg(formulaFieldCount()));
    return FormulaField(this, number - 1);
}

FormulaField ReportDesigner::formulaField(const QString &fieldName)
{
    // Formula names match in any case and the first match wins; sections, objects and sub-reports
    // are looked up by their exact spelling.
    for (size_t i = 0; i < layout_.formulas.size(); ++i)
        if (layout_.formulas[i].name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return FormulaField(this, int(i));
    throw ReportError(QStringLiteral("The report %1 has no formula field named %2").arg(name(), fieldName));
}

ReportDesigner &ReportDesigner::openSubreport(const QString &subName)
{
    const auto it = subreports_.find(subName);
    if (it == subreports_.end())
        throw ReportError(QStringLiteral("The report %1 has no sub-report named %2").arg(name(), subName));
    return *it->second;
}

LayoutSection &ReportDesigner::section(const QString &sectionName)
{
    for (LayoutSection &s : layout_.sections)
        if (s.name == sectionName)
            return s;
    throw ReportError(QStringLiteral("The report %1 has no section named %2").arg(name(), sectionName));
}

const LayoutObject *ReportDesigner::findObject(const QString &objectName) const
{
    // Searches section by section in layout order, so of two objects with one name the first is
    // found.
    for (const LayoutSection &s : layout_.sections)
        for (const LayoutObject &o : s.objects)
            if (o.name == objectName)
                return &o;
    return nullptr;
}

LayoutObject &ReportDesigner::object(const QString &objectName)
{
    // The cast only takes off the const that findObject() added: the object lives in this
    // designer's own layout, which is not const here.
    if (const LayoutObject *o = findObject(objectName))
        return const_cast<LayoutObject &>(*o);
    throw ReportError(QStringLiteral("The report %1 has no object named %2").arg(name(), objectName));
}

bool ReportDesigner::sectionSuppressed(const QString &sectionName) const
{
    // The lookup is shared with the setter and hence not const; nothing is changed here. An
    // unknown name throws rather than reading as not suppressed.
    return const_cast<ReportDesigner *>(this)->section(sectionName).suppress;
}

void ReportDesigner::setSectionSuppress(const QString &sectionName, bool suppress)
{
    section(sectionName).suppress = suppress;
}

bool ReportDesigner::objectSuppressed(const QString &objectName) const
{
    return const_cast<ReportDesigner *>(this)->object(objectName).suppress;
}

void ReportDesigner::setObjectSuppress(const QString &objectName, bool suppress)
{
    object(objectName).suppress = suppress;
}

QString ReportDesigner::objectText(const QString &textObjectName) const
{
    return const_cast<ReportDesigner *>(this)->object(textObjectName).text;
}

void ReportDesigner::setText(const QString &textObjectName, const QString &text)
{
    LayoutObject &o = object(textObjectName);
    // Only writing is restricted to text objects; objectText() returns the text member of whatever
    // kind of object it finds.
    if (o.kind != LayoutObject::Kind::Text)
        throw ReportError(QStringLiteral("The object %1 of the report %2 is no text object").arg(textObjectName, name()));
    o.text = text;
}

QString ReportDesigner::groupCondition(int group) const
{
    if (group < 1 || group > groupCount())
        throw ReportError(QStringLiteral("The report %1 has no group %2").arg(name()).arg(group));
    return layout_.groups[size_t(group - 1)].condition;
}

void ReportDesigner::setGroupCondition(int group, const QString &formula)
{
    if (group < 1 || group > groupCount())
        throw ReportError(QStringLiteral("The report %1 has no group %2").arg(name()).arg(group));
    // Stored as given, without parsing.
    layout_.groups[size_t(group - 1)].condition = formula;
}

void ReportDesigner::discardSavedData()
{
    // Rows and their SQL go together, so no table is left with one and not the other. Sub-reports
    // are not reached from here: their designers hold their own tables.
    for (auto &t : tables_) {
        t->saved_.reset();
        t->savedSql_.clear();
    }
}

bool ReportDesigner::hasSavedData() const
{
    for (const auto &t : tables_)
        if (t->saved_)
            return true;
    return false;
}

ReportDesigner::PrinterSetupOutcome ReportDesigner::printerSetup(QWidget *owner)
{
    const QPageLayout page = layout_.pageLayout();
    // The dialog works on a copy, so printer_ is untouched until the choice has been accepted.
    PrinterSettings chosen = PaperFit::settingsToOpen(page, printer_);
    PrinterSetupOutcome outcome;
    if (!runPrinterSetup(chosen, name(), owner))
        return outcome;
    outcome.refusal = PaperFit::refusal(page, PaperFit::paperFor(page, chosen));
    if (!outcome.refusal.isEmpty()) {
        outcome.refusal += QStringLiteral(" The printer set-up was not changed.");
        return outcome;
    }
    printer_ = chosen;
    outcome.changed = true;
    return outcome;
}

ReportDocument ReportDesigner::compose()
{
    // A new composer for each call, so what passes from one showing to the next is what the
    // designer and its tables keep.
    return ReportComposer(*this).compose();
}
