#include "SheetWriter.h"

#include "platform/DateCheckingObject.h"
#include "platform/Decimal.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbValue.h"
#include "platform/db/SqlText.h"
#include "platform/workbook/CellRange.h"
#include "platform/workbook/TypedEntry.h"

#include <charconv>

namespace SheetWriter {

namespace {

const std::uint32_t Red = CellStyle::rgb(255, 0, 0);
const std::uint32_t Blue = CellStyle::rgb(0, 0, 255);
const QString AmountFormat = QStringLiteral("###0.00");

int column(const QString &letters)
{
    const int c = columnNumber(letters);
    if (c == 0)
        throw ExportError(QStringLiteral("\"") + letters + QStringLiteral("\" is no column."));
    return c;
}

CellStyle font(std::optional<bool> bold, std::optional<double> size, std::optional<std::uint32_t> color)
{
    CellStyle s;
    s.bold = bold;
    s.size = size;
    s.fontColor = color;
    return s;
}

CellStyle filled(std::uint32_t color)
{
    CellStyle s;
    s.fill = color;
    return s;
}

// The number at the start of a field's text, as the server sends it ("1234.50").
double leadingNumber(const CellBytes &cell)
{
    const char *p = cell.data;
    const char *end = p + cell.size;
    while (p < end && *p == ' ')
        ++p;
    if (p < end && *p == '+')
        ++p;
    double v = 0;
    const auto r = std::from_chars(p, end, v, std::chars_format::fixed);
    if (r.ec != std::errc())
        return TypedEntry::leadingNumber(QString::fromUtf8(cell.data, cell.size));
    return v;
}

// An Exact column's arithmetic: fields added or taken away, the sum perhaps
// multiplied by one more field; each field by its index in the query.
struct ExactSum {
    struct Term {
        int field;
        bool minus;
    };
    std::vector<Term> terms;
    int factor = -1;
};

// "(a+b-c)*d" or "a+b-c" over the query's fields; the first field the query lacks
// is named in `missing`.
ExactSum exactSum(const QString &text, const std::vector<FieldInfo> &fields, QString &missing)
{
    ExactSum e;
    QString sum = text.trimmed();
    const int times = sum.lastIndexOf(u'*');
    auto indexOf = [&](const QString &name) {
        const int i = fieldIndex(fields, name.trimmed());
        if (i < 0 && missing.isEmpty())
            missing = name.trimmed();
        return i;
    };
    if (times >= 0) {
        e.factor = indexOf(sum.mid(times + 1));
        sum = sum.left(times).trimmed();
        if (sum.startsWith(u'(') && sum.endsWith(u')'))
            sum = sum.mid(1, sum.size() - 2);
    }
    bool minus = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= sum.size(); ++i) {
        if (i < sum.size() && sum[i] != u'+' && sum[i] != u'-')
            continue;
        e.terms.push_back({indexOf(sum.mid(start, i - start)), minus});
        if (i < sum.size())
            minus = sum[i] == u'-';
        start = i + 1;
    }
    return e;
}

// A field as an exact number: the server's text of a DECIMAL ("1234.500"); a text
// that is no plain number counts 0.
Decimal exactOf(const CellBytes &cell)
{
    return Decimal::parseLatin1(cell.data, cell.size).value_or(Decimal());
}

// Fills the data rows of one query, a record a row from the given row on. A Null
// where a number must be stops the filling: it is kept and thrown once the read
// is over, so the connection is left between statements.
class RowsIntoSheet : public RowReceiver {
public:
    RowsIntoSheet(Worksheet &sheet, const SheetLayout &layout, int firstRow)
        : sheet_(sheet), layout_(layout), firstRow_(firstRow), row_(firstRow) {}

    // A heading row in column A before each run of rows of one key (the rows come
    // ordered by it).
    void headEachKey(const QString &keyField, const QString &headingField)
    {
        keyField_ = keyField;
        headingField_ = headingField;
    }

    void begin(const std::vector<FieldInfo> &fields, size_t expectedRows) override
    {
        // A read that starts over writes its rows again from the first.
        row_ = firstRow_;
        serial_ = 0;
        failure_.clear();
        index_.clear();
        exact_.clear();
        lastKey_.reset();
        auto lacks = [&](const QString &field) {
            if (failure_.isEmpty())
                failure_ = QStringLiteral("Item cannot be found in the collection corresponding to the requested "
                                          "name or ordinal: the query of sheet \"")
                           + layout_.name + QStringLiteral("\" has no field ") + field + u'.';
        };
        for (const ColumnLayout &c : layout_.columns) {
            exact_.emplace_back();
            if (c.kind == ColumnKind::Exact || c.kind == ColumnKind::ExactNullAsZero) {
                QString missing;
                exact_.back() = exactSum(c.field, fields, missing);
                if (!missing.isEmpty())
                    lacks(missing);
            }
            if (c.kind == ColumnKind::Constant || c.kind == ColumnKind::RowSum || c.kind == ColumnKind::Exact
                || c.kind == ColumnKind::ExactNullAsZero || c.kind == ColumnKind::Serial) {
                index_.push_back(-1);
                continue;
            }
            const int i = fieldIndex(fields, c.field);
            if (i < 0)
                lacks(c.field);
            index_.push_back(i);
        }
        documentNumber_ = documentDate_ = -1;
        if (layout_.document) {
            documentNumber_ = fieldIndex(fields, layout_.document->numberField);
            documentDate_ = fieldIndex(fields, layout_.document->dateField);
            if (documentNumber_ < 0)
                lacks(layout_.document->numberField);
            if (documentDate_ < 0)
                lacks(layout_.document->dateField);
        }
        keyIndex_ = headingIndex_ = -1;
        if (!keyField_.isEmpty()) {
            keyIndex_ = fieldIndex(fields, keyField_);
            headingIndex_ = fieldIndex(fields, headingField_);
            if (keyIndex_ < 0)
                lacks(keyField_);
            if (headingIndex_ < 0)
                lacks(headingField_);
        }
        fieldNames_.clear();
        for (const FieldInfo &f : fields)
            fieldNames_ << f.name;
        sheet_.reserveRows(int(expectedRows));
    }

    void row(const CellBytes *cells) override
    {
        if (!failure_.isEmpty())
            return;
        if (keyIndex_ >= 0) {
            const CellBytes &k = cells[keyIndex_];
            const QByteArray key = k.null ? QByteArray() : QByteArray(k.data, k.size);
            if (!lastKey_ || *lastKey_ != key) {
                const CellBytes &h = cells[headingIndex_];
                if (!h.null)
                    sheet_.enter(row_, 1, QString::fromUtf8(h.data, h.size).trimmed());
                ++row_;
                lastKey_ = key;
            }
        }
        for (size_t i = 0; i < layout_.columns.size(); ++i) {
            const ColumnLayout &c = layout_.columns[i];
            const int col = int(i) + 1;
            if (c.textFormat) {
                CellStyle text;
                text.numberFormat = QStringLiteral("@");
                sheet_.format(CellRange::cell(row_, col), text);
            }
            if (c.kind == ColumnKind::Constant) {
                sheet_.enter(row_, col, c.constant);
                continue;
            }
            if (c.kind == ColumnKind::Serial) {
                sheet_.setNumber(row_, col, double(++serial_));
                continue;
            }
            if (c.kind == ColumnKind::Exact || c.kind == ColumnKind::ExactNullAsZero) {
                if (const std::optional<Decimal> v =
                        exactValue(exact_[i], cells, c.kind == ColumnKind::ExactNullAsZero))
                    sheet_.setNumber(row_, col, v->toString().toDouble());
                continue;
            }
            if (c.kind == ColumnKind::RowSum) {
                // The columns it sums come before it, so their values are known.
                const QStringList ends = c.field.split(u':');
                const int first = column(ends.value(0)), last = column(ends.value(1));
                const QString r = QString::number(row_);
                sheet_.setFormula(row_, col,
                                  QStringLiteral("=SUM(") + ends.value(0) + r + u':' + ends.value(1) + r + u')',
                                  sheet_.sumOf(CellRange{row_, first, row_, last}));
                continue;
            }
            const CellBytes &v = cells[index_[i]];
            switch (c.kind) {
            case ColumnKind::Text:
                if (!v.null)
                    sheet_.enter(row_, col, QString::fromUtf8(v.data, v.size).trimmed());
                break;
            case ColumnKind::Date:
                if (!v.null) {
                    const QString text = QString::fromUtf8(v.data, v.size).trimmed();
                    const QDate d = DbValue(text).toDate();
                    if (d.isValid())
                        sheet_.setDate(row_, col, d, c.dateFormat);
                    else
                        sheet_.enter(row_, col, text);
                }
                break;
            case ColumnKind::DateText:
                if (!v.null) {
                    const QString text = QString::fromUtf8(v.data, v.size).trimmed();
                    const QDate d = DbValue(text).toDate();
                    sheet_.enter(row_, col, d.isValid() ? d.toString(c.dateFormat) : text);
                }
                break;
            case ColumnKind::Number:
                if (v.null) {
                    nullNumber(int(i), cells);
                    return;
                }
                sheet_.setNumber(row_, col, leadingNumber(v));
                break;
            case ColumnKind::AboveZero: {
                // Null is no amount, so not above 0.
                const QStringList texts = c.constant.split(u'|');
                sheet_.enter(row_, col, !v.null && leadingNumber(v) > 0 ? texts.value(0) : texts.value(1));
                break;
            }
            case ColumnKind::NumberNullAsZero:
                sheet_.setNumber(row_, col, v.null ? 0.0 : leadingNumber(v));
                break;
            case ColumnKind::Constant:
            case ColumnKind::RowSum:
            case ColumnKind::Exact:
            case ColumnKind::ExactNullAsZero:
            case ColumnKind::Serial:
                break;
            }
        }
        ++row_;
    }

    int nextRow() const { return row_; }
    const QString &failure() const { return failure_; }

private:
    // The sum (and product) in full, never through a double; none when a field is
    // Null, unless a Null counts 0.
    static std::optional<Decimal> exactValue(const ExactSum &e, const CellBytes *cells, bool nullAsZero)
    {
        Decimal sum;
        for (const ExactSum::Term &t : e.terms) {
            const CellBytes &v = cells[t.field];
            if (v.null) {
                if (nullAsZero)
                    continue;
                return std::nullopt;
            }
            if (t.minus)
                sum -= exactOf(v);
            else
                sum += exactOf(v);
        }
        if (e.factor >= 0) {
            const CellBytes &f = cells[e.factor];
            if (f.null && !nullAsZero)
                return std::nullopt;
            sum = f.null ? Decimal() : sum * exactOf(f);
        }
        return sum;
    }

    // A Null where a number must be read: Excel's "Invalid use of Null". Nothing is
    // written, so the sheet's row number leads nowhere: the document it stands for
    // is named as its window finds it, by number and date.
    void nullNumber(int column, const CellBytes *cells)
    {
        failure_ = QStringLiteral("Invalid use of Null: sheet \"") + layout_.name + QStringLiteral("\", row ")
                   + QString::number(row_) + QStringLiteral(", field ") + fieldNames_[index_[size_t(column)]];
        if (documentNumber_ >= 0 && documentDate_ >= 0)
            failure_ += QStringLiteral(", ") + documentOf(cells[documentNumber_], cells[documentDate_]);
        failure_ += QStringLiteral(". Nothing was written.");
    }

    // "invoice 0042 dated 05/01/2025", the date in the system's short form.
    QString documentOf(const CellBytes &number, const CellBytes &date) const
    {
        const QString no = number.null ? QString() : QString::fromUtf8(number.data, number.size).trimmed();
        QString named = layout_.document->noun + (no.isEmpty() ? QStringLiteral(" without a number") : u' ' + no);
        if (!date.null) {
            const QString text = QString::fromUtf8(date.data, date.size).trimmed();
            const QDate d = DbValue(text).toDate();
            named += QStringLiteral(" dated ") + (d.isValid() ? DateCheckingObject::text(d) : text);
        }
        return named;
    }

    Worksheet &sheet_;
    const SheetLayout &layout_;
    int firstRow_;
    int row_;
    std::vector<int> index_;
    std::vector<ExactSum> exact_;
    QStringList fieldNames_;
    QString failure_;
    int serial_ = 0;
    QString keyField_, headingField_;
    int keyIndex_ = -1, headingIndex_ = -1;
    int documentNumber_ = -1, documentDate_ = -1;
    std::optional<QByteArray> lastKey_;
};

// The rows of one query from the given row; the row after the last one written.
// With a key field, a heading row opens each run of rows of one key.
int writeRows(Worksheet &sheet, const RowSource &rows, const SheetLayout &layout, const QString &sql, int firstRow,
              const QString &keyField = QString(), const QString &headingField = QString())
{
    RowsIntoSheet into(sheet, layout, firstRow);
    if (!keyField.isEmpty())
        into.headEachKey(keyField, headingField);
    rows(sql, into);
    if (!into.failure().isEmpty())
        throw ExportError(into.failure());
    return into.nextRow();
}

// The few rows of a block query, kept as they come.
class Collected : public RowReceiver, public ResultData {
public:
    void begin(const std::vector<FieldInfo> &f, size_t) override
    {
        fields = f;
        rows.clear();
    }
    void row(const CellBytes *cells) override
    {
        std::vector<DbValue> r;
        for (size_t i = 0; i < fields.size(); ++i)
            r.push_back(cells[i].null ? DbValue() : DbValue(QString::fromUtf8(cells[i].data, cells[i].size)));
        rows.push_back(std::move(r));
    }
};

// Blocks: a heading row per record of the block query that has rows, then its
// rows. Answers the row after the last one written, or none when the block query
// has no records (the sheet then keeps its title and header alone).
std::optional<int> writeBlocks(Worksheet &sheet, const RowSource &rows, const SheetLayout &layout, int firstRow)
{
    const BlockSource &b = *layout.blocks;
    Collected heads;
    rows(b.query, heads);
    if (heads.rows.empty())
        return std::nullopt;
    if (!b.allRows.isEmpty())
        return writeRows(sheet, rows, layout, b.allRows, firstRow, b.keyField, b.headingField);
    const int heading = fieldIndex(heads.fields, b.headingField);
    const int key = fieldIndex(heads.fields, b.keyField);
    if (heading < 0 || key < 0)
        throw ExportError(QStringLiteral("The blocks of sheet \"") + layout.name
                          + QStringLiteral("\" have no field ") + (heading < 0 ? b.headingField : b.keyField) + u'.');
    int row = firstRow;
    for (const std::vector<DbValue> &h : heads.rows) {
        const QString sql = b.rowsHead + SqlText::quote(h[size_t(key)].toString()) + b.rowsTail;
        // The heading goes in first; a block without rows takes it out again.
        sheet.enter(row, 1, h[size_t(heading)].toString().trimmed());
        const int after = writeRows(sheet, rows, layout, sql, row + 1);
        if (after == row + 1)
            sheet.enter(row, 1, QString());
        else
            row = after;
    }
    return row;
}

}  // namespace

QString sumFormula(const QString &column, int firstRow, int lastRow)
{
    const QString &c = column;
    return QStringLiteral("=SUM(") + c + QString::number(firstRow) + u':' + c + QString::number(lastRow) + u')';
}

RowSource rowsOf(Connection &year)
{
    return [&year](const QString &sql, RowReceiver &into) {
        try {
            year.fetchInto(sql, into);
        } catch (const DbError &e) {
            throw ExportError(e.description());
        }
    };
}

void write(Worksheet &sheet, const RowSource &rows, const WorkbookLayout &book, const SheetLayout &layout)
{
    const int last = column(layout.lastColumn);
    const int header = layout.headerRow();

    // The title band.
    sheet.enter(1, 1, book.company);
    sheet.enter(2, 1, layout.title + DateCheckingObject::text(book.from) + QStringLiteral(" To ")
                          + DateCheckingObject::text(book.to));
    if (layout.gstinRow)
        sheet.enter(3, 1, QStringLiteral("GSTNO: ") + book.gstin);
    sheet.format(CellRange::cell(1, 1), font(true, 14, Red));
    const int band = layout.titleColumn.isEmpty() ? last : column(layout.titleColumn);
    sheet.format(CellRange{1, 1, 1, band}, filled(layout.band.companyFill));
    sheet.format(CellRange{2, 1, header - 1, band}, filled(layout.band.titleFill));
    for (int r = 2; r < header; ++r)
        sheet.format(CellRange::cell(r, 1), font(std::nullopt, 14, Blue));

    // The header row.
    for (size_t i = 0; i < layout.columns.size(); ++i) {
        sheet.enter(header, int(i) + 1, layout.columns[i].header);
        sheet.setColumnWidth(int(i) + 1, layout.columns[i].width);
    }
    CellStyle head = font(true, 10, layout.header.color);
    if (layout.header.fill)
        head.fill = *layout.header.fill;
    if (!layout.header.fontName.isEmpty())
        head.fontName = layout.header.fontName;
    sheet.format(CellRange{header, 1, header, last}, head);

    // The rows.
    const int first = layout.firstDataRow();
    int total = first;
    if (layout.blocks) {
        const std::optional<int> after = writeBlocks(sheet, rows, layout, first);
        if (!after)
            return;
        total = *after;
    } else {
        total = writeRows(sheet, rows, layout, layout.query, first);
    }

    // The total row and the closing formats, in this order: a later one overrides
    // an earlier one on the cells they share.
    sheet.enter(total, column(layout.totalLabelColumn), QStringLiteral("Grand Total : "));
    sheet.format(CellRange{4, 1, total, column(layout.dataFontColumn)}, font(std::nullopt, 9, std::nullopt));
    sheet.format(CellRange{total, 1, total, last}, font(true, 10, Blue));
    CellStyle amounts;
    amounts.numberFormat = AmountFormat;
    for (const FormatRange &f : layout.numberFormats)
        sheet.format(CellRange{f.firstRow, column(f.firstColumn), total, column(f.lastColumn)}, amounts);
    CellStyle lines;
    lines.borders = true;
    sheet.format(CellRange{1, 1, total, last}, lines);
    for (const QString &c : layout.totalColumns) {
        const int col = column(c);
        // Without rows the sum would take in its own cell: the total is plainly 0.
        if (total == first)
            sheet.setNumber(total, col, 0);
        else
            sheet.setFormula(total, col, sumFormula(c, first, total - 1), sheet.sumOf(CellRange{first, col, total - 1, col}));
    }
}

QString closingNote(const RowSource &rows, const WorkbookLayout &layout)
{
    QString note;
    for (const ClosingList &l : layout.closingLists) {
        Collected found;
        rows(l.query, found);
        if (found.rows.empty())
            continue;
        note += QStringLiteral("\n\n") + l.heading;
        for (const std::vector<DbValue> &r : found.rows) {
            QStringList fields;
            for (const DbValue &v : r)
                fields << v.toString().trimmed();
            note += QStringLiteral("\n") + fields.join(QStringLiteral("  "));
        }
    }
    return note;
}

Workbook build(const RowSource &rows, const WorkbookLayout &layout)
{
    Workbook book;
    for (const SheetLayout &s : layout.sheets)
        write(book.addSheet(s.name), rows, layout, s);
    return book;
}

}  // namespace SheetWriter
