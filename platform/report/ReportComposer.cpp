/*
 * Turns a report layout and its tables into pages. composeInto runs the steps in a fixed order, as
 * they build on what earlier ones left in Prepared: tables are loaded, formulas parsed, rows
 * joined into records, records filtered, sorted and grouped, sections prepared and laid out
 * through a PageBuilder. Records are kept as row numbers, and filtering and sorting change just
 * the list order. Formulas read the current record through RecordContext, so code that visits
 * other records in the middle of a layout must set the old one again. Subreports run the same
 * steps in their own composer on the same builder.
 */
#include "ReportComposer.h"

#include "platform/NumberFormat.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportError.h"
#include "platform/report/PageBuilder.h"
#include "platform/report/ValueColumn.h"

#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace {

constexpr double PointsPerMm = 72.0 / 25.4;

// A record's group at one level: the group it sits in one level up, and its own
// value's type and key text.
struct GroupPathKey {
    // -1 at the outermost level, where there is no group above.
    int parent = -1;
    int type = 0;
    QString text;
    friend bool operator==(const GroupPathKey &a, const GroupPathKey &b)
    {
        return a.parent == b.parent && a.type == b.type && a.text == b.text;
    }
};

// Hashes the same three fields that operator== compares, so equal keys land in the same bucket.
size_t qHash(const GroupPathKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.parent, k.type, k.text);
}

// Writes a formula's value as SQL text for querySql. Text and date-times go through
// SqlText::quote, and a Boolean becomes 1 or 0.
QString sqlLiteral(const FormulaValue &v)
{
    switch (v.type()) {
    case FormulaValue::Type::Null:
        return QStringLiteral("NULL");
    case FormulaValue::Type::Text:
        return SqlText::quote(v.asText());
    case FormulaValue::Type::Number:
        return v.asNumber().toString();
    case FormulaValue::Type::Boolean:
        return v.asBoolean() ? QStringLiteral("1") : QStringLiteral("0");
    case FormulaValue::Type::Date:
        return SqlText::date(v.asDate());
    case FormulaValue::Type::DateTime:
        return SqlText::quote(v.asDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    }
    return QStringLiteral("NULL");
}

// How an object writes its value: a number format ("0.00", "#,##0.00") writes
// numbers, a date pattern ("dd/MM/yyyy") writes dates.
struct ValueFormat {
    std::optional<NumberFormat> number;
    QString datePattern;
    bool blankWhenZero = false;

    // The format string is tried as a number format first; what does not parse as one is kept as a
    // date pattern.
    static ValueFormat from(const QString &format, bool blankWhenZero)
    {
        ValueFormat f;
        f.blankWhenZero = blankWhenZero;
        f.number = NumberFormat::parse(format);
        if (!f.number)
            f.datePattern = format;
        return f;
    }

    QString apply(const FormulaValue &v) const
    {
        switch (v.type()) {
        case FormulaValue::Type::Null:
            return QString();
        case FormulaValue::Type::Number:
            // The value itself is tested, before any rounding by the format.
            if (blankWhenZero && v.asNumber().isZero())
                return QString();
            return number ? number->apply(v.asNumber()) : v.asNumber().toString();
        case FormulaValue::Type::Date:
            // Without a date pattern, as when the format was a number format, the value's own
            // display text is used.
            return datePattern.isEmpty() ? v.displayText() : v.asDate().toString(datePattern);
        case FormulaValue::Type::DateTime:
            return datePattern.isEmpty() ? v.displayText() : v.asDateTime().toString(datePattern);
        default:
            return v.displayText();
        }
    }
};

}  // namespace

// ---- What one showing works with -------------------------------------------------------

struct ReportComposer::Prepared {
    // One layout object with its parsed formulas and the state it gathers while the pages are laid
    // out. def points into the designer's layout, which must stay in place until the composing
    // ends.
    struct Object {
        const LayoutObject *def = nullptr;
        // -1 until the object first prints text; then the index the builder gave for its font.
        int font = -1;
        std::optional<FormulaExpression> expression;
        std::optional<FormulaExpression> suppressIf;
        ValueFormat format;
        // Running totals: the sum and count so far.
        Decimal runningSum;
        long long runningCount = 0;
        // Summaries: the value per group met last.
        int cachedStart = -2;
        FormulaValue cached;
    };
    struct Section {
        const LayoutSection *def = nullptr;
        std::optional<FormulaExpression> suppressIf;
        std::vector<Object> objects;
    };

    std::vector<std::shared_ptr<const TableData>> tables;
    int tableCount = 0;
    QHash<QString, int> fieldSlotByName;
    // A field slot is an index into these two lists: the table it belongs to and the column within
    // that table.
    std::vector<int> slotTable;
    std::vector<int> slotColumn;
    QHash<QString, int> formulaByName;
    std::vector<FormulaExpression> formulas;
    // 1 where the formula depends on no record, so that its value can be kept for the whole
    // composing.
    std::vector<char> formulaConstant;

    // Worked-out formula fields of the current record.
    mutable std::vector<FormulaValue> memo;
    // The generation in which each memo was worked out; the memo counts only while this equals
    // generation or is Always.
    mutable std::vector<quint64> memoGeneration;
    // Set while a formula is being evaluated, which is how a formula that reaches itself is
    // noticed.
    mutable std::vector<char> busy;
    // Starts above the 0 that memoGeneration is filled with, so no memo counts as valid before it
    // has been worked out.
    quint64 generation = 1;
    static constexpr quint64 Always = ~quint64(0);

    // One flat list: with 3 tables, the row of table 1 in record 2 stands at 2 * 3 + 1 = 7.
    std::vector<int> rows;   // tableCount row numbers per record, -1 for none
    // Holds record numbers, not rows. A position is an index into this list, and the group bounds
    // and the layout loop count in positions.
    std::vector<int> order;  // the records shown, in order
    int record = -1;         // the current record

    // Two groups of 2 and 3 records give starts 0 0 2 2 2 and ends 1 1 4 4 4.
    std::vector<std::vector<int>> groupStart;  // per group, per position: the position its group instance starts at
    std::vector<std::vector<int>> groupEnd;

    std::vector<Section> reportHeader, pageHeader, details, reportFooter, pageFooter;
    std::vector<std::vector<Section>> groupHeader, groupFooter;
    // Points at objects inside the section lists, so those lists must not grow or move once this
    // is filled.
    std::vector<Object *> runningTotals;

    int rowOf(int rec, int table) const { return rows[size_t(rec) * size_t(tableCount) + size_t(table)]; }
};

// Gives formulas the fields and formula values of the current record. The record and the memos
// live in Prepared, so contexts made one after another by the steps share them, and constant
// formulas stay worked out.
class ReportComposer::RecordContext : public FormulaContext {
public:
    RecordContext(ReportComposer::Prepared &p, const QString &report) : p_(p), report_(report) {}

    void setRecord(int rec)
    {
        p_.record = rec;
        // Makes the memos of the record before out of date at once, without clearing them; writing
        // p_.record directly would leave formulas showing old values.
        ++p_.generation;
    }

    // Finds the value through the slot's table and that table's row in the current record. With no
    // current record, or where a join found no row, the result is a default FormulaValue.
    FormulaValue field(int slot) const override
    {
        if (p_.record < 0)
            return {};
        const int table = p_.slotTable[size_t(slot)];
        const int row = p_.rowOf(p_.record, table);
        if (row < 0)
            return {};
        return p_.tables[size_t(table)]->value(size_t(row), size_t(p_.slotColumn[size_t(slot)]));
    }

    // Evaluates a formula at most once per setRecord and keeps the result. Formulas that name
    // other formulas come back in here through *this, so the memo and the busy mark cover whole
    // chains.
    FormulaValue formula(int slot) const override
    {
        const size_t s = size_t(slot);
        if (p_.memoGeneration[s] == p_.generation || p_.memoGeneration[s] == Prepared::Always)
            return p_.memo[s];
        // Still busy means the evaluation came round to the same formula, say A reads B and B
        // reads A; without this the calls would recurse until the stack ran out.
        if (p_.busy[s])
            throw FormulaError(QStringLiteral("The formula {@%1} of the report %2 refers to itself")
                                   .arg(p_.formulas[s].text().isEmpty() ? QString::number(slot + 1) : nameOf(slot), report_));
        p_.busy[s] = 1;
        FormulaValue v;
        try {
            v = p_.formulas[s].evaluate(*this);
        } catch (...) {
            // The mark is cleared on failure too, or a later evaluation would be reported as
            // referring to itself.
            p_.busy[s] = 0;
            throw;
        }
        p_.busy[s] = 0;
        p_.memo[s] = v;
        p_.memoGeneration[s] = p_.formulaConstant[s] ? Prepared::Always : p_.generation;
        return v;
    }

private:
    // Searches the name table backwards, which is slow but happens just for an error message. The
    // keys are in lower case, so the name appears that way.
    QString nameOf(int slot) const
    {
        for (auto it = p_.formulaByName.begin(); it != p_.formulaByName.end(); ++it)
            if (it.value() == slot)
                return it.key();
        return QString::number(slot + 1);
    }

    ReportComposer::Prepared &p_;
    QString report_;
};

namespace {

// Names while the record's fields are known.
class FieldScope : public FormulaScope {
public:
    // Keeps references to both tables, so they must outlive the scope. Names are looked up in
    // lower case, as they were stored, and an unknown one gives -1.
    FieldScope(const QHash<QString, int> &fields, const QHash<QString, int> &formulas)
        : fields_(fields), formulas_(formulas) {}
    int fieldSlot(const QString &table, const QString &column) override
    {
        return fields_.value(table.toLower() + u'.' + column.toLower(), -1);
    }
    int formulaSlot(const QString &name) override { return formulas_.value(name.toLower(), -1); }

private:
    const QHash<QString, int> &fields_;
    const QHash<QString, int> &formulas_;
};

// Names before any row is read: the values a query takes come from formula
// fields that depend on no record.
class QueryScope : public FormulaScope {
public:
    QueryScope(const QHash<QString, int> &formulas, const QString &formula) : formulas_(formulas), formula_(formula) {}
    int fieldSlot(const QString &table, const QString &column) override
    {
        // Reading a field is refused at parse time, because the rows do not exist until the query
        // has run.
        throw FormulaError(QStringLiteral("The formula {@%1} gives a table's query a value, so it cannot read the field {%2.%3}")
                               .arg(formula_, table, column));
    }
    int formulaSlot(const QString &name) override { return formulas_.value(name.toLower(), -1); }

private:
    const QHash<QString, int> &formulas_;
    QString formula_;
};

// Evaluates formulas for querySql straight from the layout's text. The parsed formulas in Prepared
// cannot serve here: prepareScope makes them after the tables are loaded, and loading needs these
// values.
class QueryContext : public FormulaContext {
public:
    QueryContext(const ReportLayout &layout, const QHash<QString, int> &formulas, int depth = 0)
        : layout_(layout), formulas_(formulas), depth_(depth) {}
    FormulaValue field(int) const override { return {}; }
    FormulaValue formula(int slot) const override
    {
        // No busy marks exist here, so the depth ends a circle. The first formula runs at depth 0,
        // so 51 nested formulas pass and the next one throws.
        if (depth_ > 50)
            throw FormulaError(QStringLiteral("The formulas of the report %1 refer to each other without end").arg(layout_.name));
        const LayoutFormula &f = layout_.formulas[size_t(slot)];
        // A new scope for each formula, so that an error names the formula that read the field and
        // not the one that called it.
        QueryScope scope(formulas_, f.name);
        const FormulaExpression e = FormulaExpression::parse(f.text, scope);
        return e.evaluate(QueryContext(layout_, formulas_, depth_ + 1));
    }

private:
    const ReportLayout &layout_;
    const QHash<QString, int> &formulas_;
    int depth_;
};

}  // namespace

// ---- Composing ---------------------------------------------------------------------------

ReportComposer::ReportComposer(ReportDesigner &designer) : designer_(designer), p_(std::make_unique<Prepared>()) {}

// Defined here, where Prepared is a complete type, because destroying p_ deletes one.
ReportComposer::~ReportComposer() = default;

ReportDocument ReportComposer::compose()
{
    ReportDocument doc;
    doc.title = designer_.layout_.title;
    // Always the layout's own page: its objects stand where they were placed on
    // it, so laid out on another paper they would run off its edge. The printer
    // set-up's paper is met when the pages are printed (PaperFit).
    doc.pageLayout = designer_.layout_.pageLayout();
    PageBuilder builder(doc, doc.pageLayout);
    // The main report starts at the builder's left margin and owns the page headers and footers.
    composeInto(builder, builder.left, true);
    return doc;
}

// Runs the whole composing, for the main report and for subreports alike. The steps append to
// Prepared without clearing it, so a composer is used for one composing and then dropped.
void ReportComposer::composeInto(PageBuilder &builder, double xOffset, bool main)
{
    const ReportLayout &layout = designer_.layout_;
    // Formula names come first, as the queries read by loadTables may refer to them. A formula's
    // slot is its index in the layout; where two share a name, the later one is found by it.
    for (size_t i = 0; i < layout.formulas.size(); ++i)
        p_->formulaByName.insert(layout.formulas[i].name.toLower(), int(i));
    loadTables();
    prepareScope();
    buildRecords();
    applySelection();
    sortAndGroup();
    prepareSections();
    layOut(builder, xOffset, main);
}

// Replaces each {@name} in a table's query with the formula's value as an SQL literal: with Id
// giving 7, "where n = {@Id}" becomes "where n = 7".
QString ReportComposer::querySql(int table)
{
    const ReportLayout &layout = designer_.layout_;
    // The spaces around the name stay outside the capture, so {@ Id } finds the formula Id.
    static const QRegularExpression parameter(QStringLiteral(R"(\{@\s*([^}]*?)\s*\})"));
    QString sql = layout.tables[size_t(table)].query;
    QString out;
    qsizetype at = 0;
    for (auto it = parameter.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int slot = p_->formulaByName.value(m.captured(1).toLower(), -1);
        if (slot < 0)
            throw ReportError(QStringLiteral("The query of the table %1 of the report %2 names the formula {@%3}, which the report lacks")
                                  .arg(layout.tables[size_t(table)].name, layout.name, m.captured(1)));
        // The text between the end of the last parameter and this one is copied as it stands.
        // Matching runs on the original query, so a value that itself contains {@...} is not
        // replaced again.
        out += sql.mid(at, m.capturedStart() - at);
        out += sqlLiteral(QueryContext(layout, p_->formulaByName).formula(slot));
        at = m.capturedEnd();
    }
    out += sql.mid(at);
    return out;
}

// Takes the data of each table from the first source that has it: rows handed to the designer,
// then rows saved from an earlier run, then the query. Tables go in by layout order, so their
// index is the same in both lists.
void ReportComposer::loadTables()
{
    const ReportLayout &layout = designer_.layout_;
    p_->tableCount = designer_.tableCount();
    for (int t = 0; t < p_->tableCount; ++t) {
        ReportTable &table = *designer_.tables_[size_t(t)];
        const LayoutTable &def = layout.tables[size_t(t)];
        if (table.source_) {
            p_->tables.push_back(table.source_);
            continue;
        }
        if (def.query.isEmpty())
            throw ReportError(QStringLiteral("The table %1 of the report %2 has no data: it reads no query of its own and none was handed to it")
                                  .arg(def.name, layout.name));
        const QString sql = querySql(t);
        // Saved rows serve again as long as the finished query text is the same; a changed
        // parameter value changes the text and so causes a new read.
        if (!table.saved_ || table.savedSql_ != sql) {
            Connection *connection = designer_.connections_ ? designer_.connections_(def.connection) : nullptr;
            if (!connection)
                throw ReportError(QStringLiteral("The table %1 of the report %2 reads through %3, a connection the program does not have")
                                      .arg(def.name, layout.name, def.connection));
            table.saved_ = std::make_shared<const TableData>(TableData::fromQuery(*connection, sql));
            // Stored after the read, so a query that throws leaves the old rows paired with the
            // old text.
            table.savedSql_ = sql;
        }
        p_->tables.push_back(table.saved_);
    }
}

// Numbers the columns as field slots and parses the formulas against them, so it needs the loaded
// tables. It then finds the constant formulas and sets up the memos.
void ReportComposer::prepareScope()
{
    const ReportLayout &layout = designer_.layout_;
    for (int t = 0; t < p_->tableCount; ++t) {
        const QString table = layout.tables[size_t(t)].name.toLower();
        const QStringList &columns = p_->tables[size_t(t)]->columns;
        for (int c = 0; c < columns.size(); ++c) {
            const QString key = table + u'.' + columns[c].toLower();
            if (p_->fieldSlotByName.contains(key))
                continue;  // a column name twice in one query: the first one counts
            p_->fieldSlotByName.insert(key, int(p_->slotTable.size()));
            p_->slotTable.push_back(t);
            p_->slotColumn.push_back(c);
        }
    }
    FieldScope scope(p_->fieldSlotByName, p_->formulaByName);
    const size_t n = layout.formulas.size();
    for (const LayoutFormula &f : layout.formulas) {
        try {
            // Appended in layout order, which keeps a formula's index here equal to its slot in
            // formulaByName. A formula may name one further down, as the names are already known.
            p_->formulas.push_back(FormulaExpression::parse(f.text, scope));
        } catch (const FormulaError &e) {
            throw FormulaError(QStringLiteral("In the formula {@%1} of the report %2: %3").arg(f.name, layout.name, e.message()));
        }
    }
    // A formula is constant when it reads no field, directly or through other formulas.
    p_->formulaConstant.assign(n, 1);
    for (size_t i = 0; i < n; ++i)
        p_->formulaConstant[i] = p_->formulas[i].isConstant();
    // Repeats until a pass changes nothing, as a mark may have to travel against the list order.
    // If A reads B, B reads C, and only C is marked as not constant, the first pass clears B and
    // the second clears A. Marks go from 1 to 0 and not back, so the loop ends even where formulas
    // form a circle.
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t i = 0; i < n; ++i) {
            if (!p_->formulaConstant[i])
                continue;
            for (int s : p_->formulas[i].formulaSlots()) {
                if (!p_->formulaConstant[size_t(s)]) {
                    p_->formulaConstant[i] = 0;
                    changed = true;
                    break;
                }
            }
        }
    }
    p_->memo.assign(n, FormulaValue());
    p_->memoGeneration.assign(n, 0);
    p_->busy.assign(n, 0);
}

// Joins the tables into records, starting with one record per row of the first table and adding
// the others in layout order. A table's link formula can therefore use fields of the tables before
// it; those after it still have no row.
void ReportComposer::buildRecords()
{
    const ReportLayout &layout = designer_.layout_;
    const int tables = p_->tableCount;
    if (tables == 0) {
        // A report without tables prints its texts once, as one record.
        p_->rows.clear();
        p_->order = {0};
        return;
    }
    std::vector<int> rows;
    const size_t first = p_->tables[0]->rowCount;
    rows.reserve(first * size_t(tables));
    for (size_t r = 0; r < first; ++r) {
        rows.push_back(int(r));
        for (int t = 1; t < tables; ++t)
            rows.push_back(-1);
    }
    FieldScope scope(p_->fieldSlotByName, p_->formulaByName);
    RecordContext cx(*p_, layout.name);
    for (int t = 1; t < tables; ++t) {
        const LayoutTable &def = layout.tables[size_t(t)];
        const TableData &data = *p_->tables[size_t(t)];
        // Counted anew for each table, since the join before may have added or dropped records.
        const size_t count = rows.size() / size_t(tables);
        if (def.linkFrom.isEmpty()) {
            // A table without a link gives its first row to all records, or no row when it is
            // empty.
            for (size_t r = 0; r < count; ++r)
                rows[r * size_t(tables) + size_t(t)] = data.rowCount == 0 ? -1 : 0;
            continue;
        }
        int column = -1;
        for (int c = 0; c < data.columns.size() && column < 0; ++c)
            if (data.columns[c].compare(def.linkTo, Qt::CaseInsensitive) == 0)
                column = c;
        if (column < 0)
            throw ReportError(QStringLiteral("The table %1 of the report %2 is linked by %3, a column it does not have")
                                  .arg(def.name, layout.name, def.linkTo));
        // Row numbers by key text, so each record finds its matches without a scan of the table.
        // Null keys are left out, and a null link value below matches nothing.
        QHash<QString, std::vector<int>> index;
        for (size_t r = 0; r < data.rowCount; ++r) {
            const FormulaValue &v = data.value(r, size_t(column));
            if (!v.isNull())
                index[v.keyText()].push_back(int(r));
        }
        const FormulaExpression from = FormulaExpression::parse(def.linkFrom, scope);
        std::vector<int> joined;
        joined.reserve(rows.size());
        // The context and rowOf read p_->rows, so the records joined so far must stand there while
        // the link formula is evaluated.
        p_->rows.swap(rows);
        for (size_t r = 0; r < count; ++r) {
            cx.setRecord(int(r));
            const FormulaValue key = from.evaluate(cx);
            const auto it = key.isNull() ? index.constEnd() : index.constFind(key.keyText());
            auto copyWith = [&](int row) {
                for (int u = 0; u < tables; ++u)
                    joined.push_back(u == t ? row : p_->rowOf(int(r), u));
            };
            // Three records with 2, 0 and 1 matching rows become four, the middle one with no row
            // for this table; with an inner join it is dropped and three remain.
            if (it == index.constEnd()) {
                if (!def.innerJoin)
                    copyWith(-1);
            } else {
                for (int row : *it)
                    copyWith(row);
            }
        }
        // Makes the joined records the input for the next table; p_->rows still holds the older
        // ones until the next swap.
        rows.swap(joined);
    }
    p_->rows.swap(rows);
    const size_t count = p_->rows.size() / size_t(tables);
    p_->order.resize(count);
    for (size_t r = 0; r < count; ++r)
        p_->order[r] = int(r);
}

// Keeps the records for which the selection formula is true. Just the order list shrinks; the rows
// stay, so record numbers keep their meaning. A blank selection, or a report without tables, keeps
// what is there.
void ReportComposer::applySelection()
{
    const ReportLayout &layout = designer_.layout_;
    if (layout.selection.trimmed().isEmpty() || p_->tableCount == 0)
        return;
    FieldScope scope(p_->fieldSlotByName, p_->formulaByName);
    FormulaExpression selection;
    try {
        selection = FormulaExpression::parse(layout.selection, scope);
    } catch (const FormulaError &e) {
        throw FormulaError(QStringLiteral("In the record selection formula of the report %1: %2").arg(layout.name, e.message()));
    }
    RecordContext cx(*p_, layout.name);
    std::vector<int> kept;
    kept.reserve(p_->order.size());
    try {
        for (int rec : p_->order) {
            cx.setRecord(rec);
            if (selection.isTrue(cx))
                kept.push_back(rec);
        }
    } catch (const FormulaError &e) {
        throw FormulaError(QStringLiteral("In the record selection formula of the report %1: %2").arg(layout.name, e.message()));
    }
    p_->order.swap(kept);
}

// Sorts the records, then gathers them into groups, and last notes where each group starts and
// ends. Both sorts are stable, so the layout's sort order survives inside a group, and records
// with equal keys keep their joined order.
void ReportComposer::sortAndGroup()
{
    const ReportLayout &layout = designer_.layout_;
    const size_t n = p_->order.size();
    const size_t groups = layout.groups.size();
    FieldScope scope(p_->fieldSlotByName, p_->formulaByName);
    RecordContext cx(*p_, layout.name);
    // A sort or group key is worked out once per record shown, in the order the
    // records stand now, and kept in the kind its values share: comparisons read
    // the kept keys, never work a formula out again.
    auto valuesOf = [&](const QString &text, const QString &what) {
        FormulaExpression e;
        try {
            e = FormulaExpression::parse(text, scope);
        } catch (const FormulaError &err) {
            throw FormulaError(QStringLiteral("In the %1 of the report %2: %3").arg(what, layout.name, err.message()));
        }
        ValueColumn values;
        for (int rec : p_->order) {
            cx.setRecord(rec);
            values.append(e.evaluate(cx));
        }
        return values;
    };
    // Puts the records in the order of the positions given (positions in the
    // current order).
    auto reorder = [&](const std::vector<int> &positions) {
        std::vector<int> order(n);
        for (size_t i = 0; i < n; ++i)
            order[i] = p_->order[size_t(positions[i])];
        p_->order.swap(order);
    };
    auto positions = [&] {
        std::vector<int> at(n);
        for (size_t i = 0; i < n; ++i)
            at[i] = int(i);
        return at;
    };

    if (!layout.sort.empty()) {
        std::vector<ValueColumn> keys;
        for (const LayoutSort &s : layout.sort)
            keys.push_back(valuesOf(s.expression, QStringLiteral("sort")));
        std::vector<int> sorted = positions();
        // Compares positions, not records, because the kept keys are stored by position. The first
        // key that differs decides, turned round where it is descending.
        std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) {
            for (size_t k = 0; k < keys.size(); ++k) {
                int c = keys[k].compare(size_t(a), size_t(b));
                if (layout.sort[k].descending)
                    c = -c;
                if (c != 0)
                    return c < 0;
            }
            return false;
        });
        // After this the old positions are void, so the group keys below are worked out afresh in
        // the new order.
        reorder(sorted);
    }

    // Each record's place in the group tree as one number per level: records share
    // a number at level g exactly when their values of groups 1..g are equal. The
    // numbers stand for the key texts, so grouping and ranking compare integers, not
    // texts built per record. Keys and numbers are by position in the sorted order.
    std::vector<ValueColumn> groupValues;
    std::vector<std::vector<int>> groupPaths;  // per group, per position
    std::vector<int> pathCounts;
    for (size_t g = 0; g < groups; ++g) {
        groupValues.push_back(valuesOf(layout.groups[g].condition, QStringLiteral("condition of group %1").arg(g + 1)));
        const ValueColumn &values = groupValues.back();
        std::vector<int> paths(n, -1);
        QHash<GroupPathKey, int> known;
        for (size_t pos = 0; pos < n; ++pos) {
            const FormulaValue v = values.at(pos);
            // The parent's number is part of the key: value "A" under parent 0 and "A" under
            // parent 1 are two groups.
            const GroupPathKey key{g == 0 ? -1 : groupPaths[g - 1][pos], int(v.type()), v.keyText()};
            auto it = known.constFind(key);
            if (it == known.constEnd())
                it = known.insert(key, int(known.size()));
            paths[pos] = *it;
        }
        pathCounts.push_back(int(known.size()));
        groupPaths.push_back(std::move(paths));
    }
    if (groups > 0) {
        // Groups in their original order rank by where their first record stands.
        std::vector<std::vector<int>> rank(groups);
        for (size_t g = 0; g < groups; ++g) {
            if (!layout.groups[g].originalOrder)
                continue;
            rank[g].assign(n, 0);
            std::vector<int> firstSeen(size_t(pathCounts[g]), -1);
            for (size_t pos = 0; pos < n; ++pos) {
                // For values B, A, B the ranks are 0, 1, 0, so B's records come together before
                // A's; an ascending group would put A first.
                int &seen = firstSeen[size_t(groupPaths[g][pos])];
                if (seen < 0)
                    seen = int(pos);
                rank[g][pos] = seen;
            }
        }
        std::vector<int> grouped = positions();
        std::stable_sort(grouped.begin(), grouped.end(), [&](int a, int b) {
            // Outer groups decide before inner ones, which leaves the records of an outer group
            // next to each other.
            for (size_t g = 0; g < groups; ++g) {
                int c;
                if (layout.groups[g].originalOrder) {
                    const int ra = rank[g][size_t(a)];
                    const int rb = rank[g][size_t(b)];
                    c = ra < rb ? -1 : (ra > rb ? 1 : 0);
                } else {
                    c = groupValues[g].compare(size_t(a), size_t(b));
                    if (layout.groups[g].descending)
                        c = -c;
                }
                if (c != 0)
                    return c < 0;
            }
            return false;
        });
        reorder(grouped);
        // The path numbers must move with their records; the bounds below compare neighbours in
        // the final order.
        for (std::vector<int> &paths : groupPaths) {
            std::vector<int> moved(n);
            for (size_t i = 0; i < n; ++i)
                moved[i] = paths[size_t(grouped[i])];
            paths.swap(moved);
        }
    }

    p_->groupStart.assign(groups, std::vector<int>(n, 0));
    p_->groupEnd.assign(groups, std::vector<int>(n, 0));
    for (size_t g = 0; g < groups; ++g) {
        int start = 0;
        for (size_t pos = 0; pos < n; ++pos) {
            // A path number includes the parent, so a new outer group also starts the inner ones,
            // even when the inner value stays the same.
            const bool fresh = pos == 0 || groupPaths[g][pos] != groupPaths[g][pos - 1];
            if (fresh)
                start = int(pos);
            p_->groupStart[g][pos] = start;
        }
        int end = int(n) - 1;
        // Walks backwards: a position whose successor starts a group is itself an end, and that
        // end holds down to the next boundary. Starts 0 0 2 2 2 give 4 4 4 and then 1 1.
        for (size_t pos = n; pos-- > 0;) {
            if (pos + 1 < n && p_->groupStart[g][pos + 1] == int(pos + 1))
                end = int(pos);
            p_->groupEnd[g][pos] = end;
        }
    }
}

// Parses the formulas of sections and objects and sorts the sections into lists by kind, in layout
// order within each. It comes after prepareScope, which sets up the field names.
void ReportComposer::prepareSections()
{
    const ReportLayout &layout = designer_.layout_;
    FieldScope scope(p_->fieldSlotByName, p_->formulaByName);
    // A blank text gives no formula at all, which for a suppress condition means that the part is
    // shown.
    auto parse = [&](const QString &text, const QString &what) -> std::optional<FormulaExpression> {
        if (text.trimmed().isEmpty())
            return std::nullopt;
        try {
            return FormulaExpression::parse(text, scope);
        } catch (const FormulaError &e) {
            throw FormulaError(QStringLiteral("In %1 of the report %2: %3").arg(what, layout.name, e.message()));
        }
    };
    p_->groupHeader.resize(layout.groups.size());
    p_->groupFooter.resize(layout.groups.size());
    for (const LayoutSection &s : layout.sections) {
        Prepared::Section ps;
        ps.def = &s;
        ps.suppressIf = parse(s.suppressIf, QStringLiteral("the section %1").arg(s.name));
        for (const LayoutObject &o : s.objects) {
            Prepared::Object po;
            po.def = &o;
            const QString what = QStringLiteral("the object %1").arg(o.name.isEmpty() ? s.name : o.name);
            // layOut evaluates a formula for these three kinds alone; the others print fixed text,
            // shapes, page numbers or subreports.
            if (o.kind == LayoutObject::Kind::Field || o.kind == LayoutObject::Kind::Summary
                || o.kind == LayoutObject::Kind::RunningTotal)
                po.expression = parse(o.expression, what);
            po.suppressIf = parse(o.suppressIf, what);
            po.format = ValueFormat::from(o.format, o.blankWhenZero);
            ps.objects.push_back(std::move(po));
        }
        switch (s.kind) {
        case LayoutSection::Kind::ReportHeader:
            p_->reportHeader.push_back(std::move(ps));
            break;
        case LayoutSection::Kind::PageHeader:
            p_->pageHeader.push_back(std::move(ps));
            break;
        case LayoutSection::Kind::GroupHeader:
            // The layout counts groups from 1, the lists from 0.
            p_->groupHeader[size_t(s.group - 1)].push_back(std::move(ps));
            break;
        case LayoutSection::Kind::Details:
            p_->details.push_back(std::move(ps));
            break;
        case LayoutSection::Kind::GroupFooter:
            p_->groupFooter[size_t(s.group - 1)].push_back(std::move(ps));
            break;
        case LayoutSection::Kind::PageFooter:
            p_->pageFooter.push_back(std::move(ps));
            break;
        case LayoutSection::Kind::ReportFooter:
            p_->reportFooter.push_back(std::move(ps));
            break;
        }
    }
    // Runs after the sections are in their final lists; pointers taken earlier would break when a
    // list grew. Sections of every kind are searched, since a total has to count records even
    // where its section does not print.
    auto collectRunning = [&](std::vector<Prepared::Section> &sections) {
        for (Prepared::Section &s : sections)
            for (Prepared::Object &o : s.objects)
                if (o.def->kind == LayoutObject::Kind::RunningTotal)
                    p_->runningTotals.push_back(&o);
    };
    for (auto *list : {&p_->reportHeader, &p_->pageHeader, &p_->details, &p_->reportFooter, &p_->pageFooter})
        collectRunning(*list);
    for (auto &list : p_->groupHeader)
        collectRunning(list);
    for (auto &list : p_->groupFooter)
        collectRunning(list);
}

// Walks the records in order and sends their sections to the builder, with headers and footers at
// the group bounds. For the main report it also hooks up the page bands, which the builder calls
// back for; a subreport leaves them out and its body flows into the pages of the main report.
void ReportComposer::layOut(PageBuilder &builder, double xOffset, bool main)
{
    const ReportLayout &layout = designer_.layout_;
    Prepared &p = *p_;
    RecordContext cx(p, layout.name);
    const int n = int(p.order.size());
    // -1 outside the record loop; a group summary in the report header then covers the whole
    // report.
    int position = -1;
    int lastBodyRecord = -1;

    // Works out a sum or count over the group at the current position, or over the report when the
    // object has no group. It visits the group's records itself, so a header can show a total
    // before its details are printed.
    auto summary = [&](Prepared::Object &o) -> FormulaValue {
        const int g = o.def->group;
        int first = 0;
        int last = n - 1;
        if (g > 0 && position >= 0) {
            first = p.groupStart[size_t(g - 1)][size_t(position)];
            last = p.groupEnd[size_t(g - 1)][size_t(position)];
        }
        // The object's group is fixed, so its start position alone tells the groups apart, and a
        // repeated request costs nothing.
        if (o.cachedStart == first)
            return o.cached;
        const int current = p.record;
        Decimal sum;
        long long count = 0;
        // With no records the loop does not run, and the result is 0.
        for (int pos = first; pos <= last && n > 0; ++pos) {
            cx.setRecord(p.order[size_t(pos)]);
            const FormulaValue v = o.expression->evaluate(cx);
            // Nulls count for nothing: 10, null and 5 give a sum of 15 and a count of 2.
            if (v.isNull())
                continue;
            ++count;
            if (o.def->operation == LayoutObject::Operation::Sum) {
                if (!v.isNumber())
                    throw FormulaError(QStringLiteral("The report %1 sums %2, which gives a %3, not a number")
                                           .arg(layout.name, o.def->expression, QLatin1String(FormulaValue::typeName(v.type()))));
                sum += v.asNumber();
            }
        }
        // The section being printed still needs its own record for the objects that follow.
        cx.setRecord(current);
        o.cachedStart = first;
        o.cached = FormulaValue::number(o.def->operation == LayoutObject::Operation::Sum ? sum : Decimal(count));
        return o.cached;
    };

    auto suppressed = [&](const std::optional<FormulaExpression> &condition) {
        return condition && condition->isTrue(cx);
    };

    // Prints one section. Body sections flow down the page, while page headers and footers go
    // through placeFixed. If placing a body section makes the builder call the page hooks, they
    // enter emit again with body false.
    std::function<void(Prepared::Section &, bool)> emit = [&](Prepared::Section &s, bool body) {
        if (s.def->suppress || suppressed(s.suppressIf))
            return;
        const double height = s.def->height * PointsPerMm;
        const double top = body ? builder.placeBody(height, s.def->newPageBefore) : builder.placeFixed(height);
        // Set after placing: if placeBody ends a page, that page's footer must still see the
        // record of the last section on it, not the one about to print.
        if (body)
            lastBodyRecord = p.record;
        std::vector<const LayoutObject *> subreports;
        for (Prepared::Object &o : s.objects) {
            const LayoutObject &d = *o.def;
            if (d.suppress || suppressed(o.suppressIf))
                continue;
            PageItem item;
            // Layout measures are millimetres from the section's corner; the page item takes
            // points, moved by the report's offset and the section's top.
            item.rect = QRectF(xOffset + d.rect.x() * PointsPerMm, top + d.rect.y() * PointsPerMm,
                               d.rect.width() * PointsPerMm, d.rect.height() * PointsPerMm);
            item.alignment = d.alignment;
            item.penWidth = d.penWidth;
            switch (d.kind) {
            case LayoutObject::Kind::Text:
                item.text = d.text;
                break;
            case LayoutObject::Kind::Title:
                item.text = layout.title;
                break;
            case LayoutObject::Kind::Field:
                item.text = o.format.apply(o.expression->evaluate(cx));
                break;
            case LayoutObject::Kind::Summary:
                item.text = o.format.apply(summary(o));
                break;
            case LayoutObject::Kind::RunningTotal:
                // The total is brought up to date in the record loop, so here it is just read.
                item.text = o.format.apply(FormulaValue::number(
                    d.operation == LayoutObject::Operation::Sum ? o.runningSum : Decimal(o.runningCount)));
                break;
            case LayoutObject::Kind::Line:
                item.kind = PageItem::Kind::Line;
                break;
            case LayoutObject::Kind::Box:
                item.kind = PageItem::Kind::Box;
                break;
            case LayoutObject::Kind::PageNumber:
                item.kind = PageItem::Kind::PageNumber;
                item.text = d.text;
                break;
            case LayoutObject::Kind::Subreport:
                // Held back until the section's own objects are added, because a subreport places
                // sections of its own on the builder. In page headers and footers it is left out.
                if (body)
                    subreports.push_back(&d);
                continue;
            }
            // An empty text adds nothing to the page and asks for no font.
            if (item.kind == PageItem::Kind::Text && item.text.isEmpty())
                continue;
            if (item.kind == PageItem::Kind::Text || item.kind == PageItem::Kind::PageNumber) {
                // The font is looked up once per object and its index reused for the later
                // records.
                if (o.font < 0)
                    o.font = builder.fontIndex(d.font);
                item.font = o.font;
            }
            builder.add(std::move(item));
        }
        // The subreport gets its own composer and records but the same builder, and is shifted
        // right by the place of its frame. Passing false keeps it from replacing the main report's
        // page hooks.
        for (const LayoutObject *sub : subreports)
            ReportComposer(designer_.openSubreport(sub->subreport)).composeInto(builder, xOffset + sub->rect.x() * PointsPerMm, false);
        if (s.def->newPageAfter && body)
            builder.breakAfter();
    };

    if (main) {
        double footer = 0;
        // Conditions are not evaluated here, since they may differ from page to page; a footer
        // hidden by its condition still has its height reserved.
        for (const Prepared::Section &s : p.pageFooter)
            if (!s.def->suppress)
                footer += s.def->height * PointsPerMm;
        builder.reserveFooter(footer);
        builder.onPageStart = [&] {
            for (Prepared::Section &s : p.pageHeader)
                emit(s, false);
        };
        // Prints the footer with the record last placed on the page, then goes back to the current
        // one, because a page can end while the next record is being placed.
        builder.onPageEnd = [&] {
            const int current = p.record;
            if (lastBodyRecord >= 0)
                cx.setRecord(lastBodyRecord);
            for (Prepared::Section &s : p.pageFooter)
                emit(s, false);
            cx.setRecord(current);
        };
    }

    // The report header sees the first record; with no records it gets -1, and fields come out
    // empty.
    cx.setRecord(n > 0 ? p.order[0] : -1);
    for (Prepared::Section &s : p.reportHeader)
        emit(s, true);
    const size_t groups = p.groupStart.size();
    for (position = 0; position < n; ++position) {
        const size_t pos = size_t(position);
        cx.setRecord(p.order[pos]);
        // Totals are updated before any section of the record prints, so its group header and
        // details already include it.
        for (Prepared::Object *o : p.runningTotals) {
            const int g = o->def->group;
            // A total with a group starts again at that group's first record; one without a group,
            // number 0, is reset at the first position alone.
            if (position == 0 || (g > 0 && p.groupStart[size_t(g - 1)][pos] == position)) {
                o->runningSum = Decimal();
                o->runningCount = 0;
            }
            const FormulaValue v = o->expression->evaluate(cx);
            if (!v.isNull()) {
                ++o->runningCount;
                if (o->def->operation == LayoutObject::Operation::Sum) {
                    if (!v.isNumber())
                        throw FormulaError(QStringLiteral("The report %1 sums %2, which gives a %3, not a number")
                                               .arg(layout.name, o->def->expression,
                                                    QLatin1String(FormulaValue::typeName(v.type()))));
                    o->runningSum += v.asNumber();
                }
            }
        }
        // Headers open from the outermost group inwards, and the footers below close from the
        // innermost outwards, so the bands nest.
        for (size_t g = 0; g < groups; ++g)
            if (p.groupStart[g][pos] == position)
                for (Prepared::Section &s : p.groupHeader[g])
                    emit(s, true);
        for (Prepared::Section &s : p.details)
            emit(s, true);
        for (size_t g = groups; g-- > 0;)
            if (p.groupEnd[g][pos] == position)
                for (Prepared::Section &s : p.groupFooter[g])
                    emit(s, true);
    }
    // The loop leaves position at n, past the group bounds; summaries in the report footer need
    // the last real position.
    position = n > 0 ? n - 1 : -1;
    if (n > 0)
        cx.setRecord(p.order[size_t(n - 1)]);
    // The report footer's bands stay on one page: a document's totals are not
    // split between two pages when they fit on one.
    double footerHeight = 0;
    // Hidden sections are left out, by the same two tests that emit uses, so the height asked for
    // is the height that prints.
    for (Prepared::Section &s : p.reportFooter)
        if (!s.def->suppress && !suppressed(s.suppressIf))
            footerHeight += s.def->height * PointsPerMm;
    builder.keepTogether(footerHeight);
    for (Prepared::Section &s : p.reportFooter)
        emit(s, true);
    if (main) {
        // The page hooks are still set while finish runs, so a page it closes can get its footer.
        builder.finish();
        // The page bands refer to this composer, which ends here.
        builder.onPageStart = nullptr;
        builder.onPageEnd = nullptr;
    }
}
