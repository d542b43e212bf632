#include "trading/SaveRetax.h"

#include "common/LineGrids.h"
#include "platform/NumberFormat.h"
#include "platform/db/Connection.h"
#include "platform/db/FieldTypes.h"
#include "trading/GridLineRules.h"
#include "trading/TradingFooter.h"

#include <QMap>
#include <QPair>
#include <QStringList>
#include <utility>

using namespace TradingRounding;

namespace SaveRetax {

namespace {

// The tax a line carries, at the places the lines table keeps.
struct Carried {
    Decimal taxAmt, taxAmt1, taxAmt2, taxAmt3, taxAmt4, taxAmt5, net, taxable;
    bool operator==(const Carried &) const = default;
};

Carried carried(const TradingKind &kind, const TradingLine &line)
{
    Carried c{r2(line.taxAmt), r2(line.taxAmt1), r2(line.taxAmt2), r2(line.taxAmt3), {}, {}, r2(line.net),
              r2(line.taxable)};
    // The item's cess follows the quantity and MRP, not the taxable value: it is
    // worked out again only with the GST.
    if (kind.cessSource == CessSource::Slab)
        c.taxAmt4 = r2(line.taxAmt4);
    return c;
}

long long whole(const DbValue &v)
{
    return v.isNull() ? 0 : v.toLongLong();
}

}  // namespace

bool taxIsStale(const TradingKind &kind, const TradingLine &line, const QString &gstType)
{
    // A kind with its own tax rules says which rates the line's recorded figures
    // may stand for; the line is stale when none of them gives what it carries.
    if (kind.carriedRates) {
        for (const TaxRates &own : kind.carriedRates(line)) {
            TradingLine again = line;
            taxLine(kind, again, own, gstType);
            if (carried(kind, again) == carried(kind, line))
                return false;
        }
        return true;
    }
    // The split the type asks for: IGST alone, or CGST and SGST.
    if (isInterState(gstType)) {
        if (!line.taxPer1.isZero() || !line.taxPer2.isZero() || r2(line.taxPer3) != r2(line.taxPer))
            return true;
    } else {
        if (!line.taxPer3.isZero())
            return true;
        if (line.taxPer1.isZero() && line.taxPer2.isZero() && !line.taxPer.isZero())
            return true;
    }
    // The line's own recorded rates, applied again to its figures.
    TaxRates own;
    own.tper1 = line.taxPer1;
    own.tper2 = line.taxPer2;
    own.tper3 = line.taxPer;
    if (kind.cessSource == CessSource::Slab) {
        own.tper4 = line.taxPer4;
    } else {
        own.taxRate4 = line.taxPer4;
        if (!line.qty.isZero())
            own.taxRate5 = quotient(line.taxAmt5, line.qty);
    }
    TradingLine again = line;
    taxLine(kind, again, own, gstType);
    return !(carried(kind, again) == carried(kind, line));
}

QString tableColumn(const TradingKind &kind, int gridColumn)
{
    if (gridColumn < 0 || gridColumn >= kind.columns.size())
        return QString();
    const QString &binding = kind.columns[gridColumn].binding;
    return binding.isEmpty() ? QString() : LineGrids::fieldOf(binding);
}

QString gstTypeText(const TradingKind &kind, int billType)
{
    for (const HeaderControl &c : kind.header) {
        if (c.name != QStringLiteral("cbobilltype"))
            continue;
        for (const auto &[text, data] : c.entries) {
            if (data == billType)
                return text;
        }
    }
    return QString();
}

StoredCodes storedCodes(const TradingKind &kind, long documentId, Connection &year)
{
    const QString code = tableColumn(kind, kind.column(LineRole::TaxCode));
    if (code.isEmpty() || documentId <= 0)
        return StoredCodes();
    return storedCodes(kind, year.fetch(QStringLiteral("select Autotrno, ") + code + QStringLiteral(" from ")
                                        + kind.linesTable + QStringLiteral(" where MainAuto = ")
                                        + QString::number(documentId)));
}

StoredCodes storedCodes(const TradingKind &kind, const ResultData &lines)
{
    StoredCodes codes;
    const QString code = tableColumn(kind, kind.column(LineRole::TaxCode));
    if (code.isEmpty())
        return codes;
    int id = -1, taxCode = -1;
    for (size_t i = 0; i < lines.fields.size(); ++i) {
        if (lines.fields[i].name.compare(QStringLiteral("Autotrno"), Qt::CaseInsensitive) == 0)
            id = int(i);
        if (lines.fields[i].name.compare(code, Qt::CaseInsensitive) == 0)
            taxCode = int(i);
    }
    if (id < 0 || taxCode < 0)
        return codes;
    for (const auto &row : lines.rows)
        codes.insert(long(whole(row[size_t(id)])), whole(row[size_t(taxCode)]));
    return codes;
}

int apply(const TradingKind &kind, long documentId, const StoredCodes &before, Connection &year)
{
    SetPosting::Document document = SetPosting::readDocument(year, kind.headerTable, kind.linesTable, documentId);
    const Rework r = rework(kind, document, before, year);
    if (!r.writes.isEmpty())
        year.execute(r.writes.join(QStringLiteral(";\n")));
    return r.retaxed;
}

namespace {

// A written figure, as its column keeps it, in the document read; a column that
// cannot be brought along (no decimal) leaves the document to be read again.
void bringAlong(Rework &out, const std::vector<FieldInfo> &fields, std::vector<DbValue> &row, const QString &column,
                const Decimal &value)
{
    const int i = fieldIndex(fields, column);
    if (i < 0 || size_t(i) >= row.size() || fields[size_t(i)].type != FieldTypes::Numeric) {
        out.current = false;
        return;
    }
    const int places = fields[size_t(i)].numericScale;
    row[size_t(i)] = DbValue(value.rounded(places, RoundingFor::Stored).toString(places));
}

// The stale lines' new figures in one statement: each line's row of values
// (its key first, then the columns' figures in order) joined to its line by key.
QString linesRewrite(const QString &table, const QStringList &columns, const QList<QStringList> &rows)
{
    QStringList selects;
    for (const QStringList &v : rows) {
        QStringList named;
        for (qsizetype c = 0; c < columns.size(); ++c)
            named << v[c] + (selects.isEmpty() ? QStringLiteral(" AS ") + columns[c] : QString());
        selects << QStringLiteral("SELECT ") + named.join(QStringLiteral(", "));
    }
    QStringList sets;
    for (qsizetype c = 1; c < columns.size(); ++c)
        sets << QStringLiteral("l.") + columns[c] + QStringLiteral(" = v.") + columns[c];
    return QStringLiteral("Update ") + table + QStringLiteral(" l join (") + selects.join(QStringLiteral(" UNION ALL "))
           + QStringLiteral(") v on v.Autotrno = l.Autotrno set ") + sets.join(QStringLiteral(", "));
}

// Each grid column's field among the lines read: the lines-table column it stands for.
std::vector<int> fieldsOfColumns(const TradingKind &kind, const ResultData &stored)
{
    std::vector<int> fieldOfColumn(size_t(kind.columns.size()), -1);
    for (int c = 0; c < int(kind.columns.size()); ++c)
        if (const QString name = tableColumn(kind, c); !name.isEmpty())
            fieldOfColumn[size_t(c)] = fieldIndex(stored.fields, name);
    return fieldOfColumn;
}

DbValue cellOf(const std::vector<int> &fieldOfColumn, const std::vector<DbValue> &row, int c)
{
    const int f = c >= 0 && size_t(c) < fieldOfColumn.size() ? fieldOfColumn[size_t(c)] : -1;
    return f >= 0 && size_t(f) < row.size() ? row[size_t(f)] : DbValue();
}

// A voucher taxed as a whole: its amount the sum of its lines', its GST worked
// on that amount at the header's rate and type, and its measure the sum of the
// lines' CMT; the lines themselves carry no tax.
Rework reworkVoucher(const TradingKind &kind, SetPosting::Document &document, Connection &year)
{
    Rework out;
    const std::vector<int> fieldOfColumn = fieldsOfColumns(kind, document.lines);
    QList<TradingLine> lines;
    Decimal measure;
    for (const auto &row : document.lines.rows) {
        const TradingLine line = GridLineRules::lineOf(
            kind, [&](int c) { return cellOf(fieldOfColumn, row, c).toString(); });
        measure += line.measure;
        lines << line;
    }
    const Decimal amount = footerTotals(kind, lines, {}).taxable;
    const TaxRates rates = GridLineRules::ratesOf(kind, year, whole(document.value(QStringLiteral("TaxAuto"))), 0);
    const TradingLine v =
        voucherTax(kind, amount, rates, gstTypeText(kind, int(whole(document.value(QStringLiteral("BillType"))))));
    const QPair<QString, Decimal> sets[] = {
        {QStringLiteral("AMOUNT"), amount},    {QStringLiteral("TaxPer"), v.taxPer},
        {QStringLiteral("TaxPer1"), v.taxPer1}, {QStringLiteral("TaxAmt1"), v.taxAmt1},
        {QStringLiteral("TaxPer2"), v.taxPer2}, {QStringLiteral("TaxAmt2"), v.taxAmt2},
        {QStringLiteral("TaxPer3"), v.taxPer3}, {QStringLiteral("TaxAmt3"), v.taxAmt3},
        {QStringLiteral("TaxAmt"), v.taxAmt},   {QStringLiteral("NetAmount"), v.net},
        {QStringLiteral("TotQty"), measure},
    };
    QStringList assignments;
    for (const auto &[column, value] : sets) {
        assignments << column + QStringLiteral(" = ") + value.toString();
        bringAlong(out, document.headerFields, document.header, column, value);
    }
    out.writes << QStringLiteral("Update ") + kind.headerTable + QStringLiteral(" set ")
                      + assignments.join(QStringLiteral(", ")) + QStringLiteral(" where Autotrno = ")
                      + document.value(QStringLiteral("Autotrno")).toString();
    return out;
}

}  // namespace

Rework rework(const TradingKind &kind, SetPosting::Document &document, const StoredCodes &before, Connection &year)
{
    Rework out;
    if (!document.exists())
        return out;
    if (kind.voucherTax())
        return reworkVoucher(kind, document, year);
    std::vector<DbValue> &h = document.header;
    const std::vector<FieldInfo> &headerFields = document.headerFields;
    const QString key = document.value(QStringLiteral("Autotrno")).toString();
    const QString gstType = gstTypeText(kind, int(whole(document.value(QStringLiteral("BillType")))));

    ResultData &stored = document.lines;
    const std::vector<int> fieldOfColumn = fieldsOfColumns(kind, stored);
    const int rowId = kind.column(LineRole::RowId);
    const int item = kind.column(LineRole::Item);
    const int code = kind.column(LineRole::TaxCode);
    // The slab's rates come with each line read, joined on its TaxAuto; a kind whose
    // cess comes from the item reads the item's.
    const int slabRate1 = fieldIndex(stored.fields, QStringLiteral("SlabRate1"));
    // The rates joined along are a GST slab's; a kind with its own tax rules reads its form's whole row.
    const bool ratesAlong = !kind.taxHook && slabRate1 >= 0 && size_t(slabRate1 + 3) < stored.fields.size()
                            && tableColumn(kind, code).compare(QLatin1String("TaxAuto"), Qt::CaseInsensitive) == 0;
    // The lines as read, and which are stale: a changed code, or figures that
    // no longer follow from the line's own rates.
    struct Read {
        TradingLine line;
        long id = 0;
        long long taxAuto = 0;
        long long itemAuto = 0;
        bool stale = false;
    };
    std::vector<Read> read;
    read.reserve(stored.rows.size());
    QList<long long> staleItems;
    for (auto &row : stored.rows) {
        auto cell = [&](int c) { return cellOf(fieldOfColumn, row, c); };
        Read r;
        r.line = GridLineRules::lineOf(kind, [&cell](int c) { return cell(c).toString(); });
        r.id = long(whole(cell(rowId)));
        r.taxAuto = whole(cell(code));
        r.itemAuto = whole(cell(item));
        const bool codeChanged = before.contains(r.id) && before.value(r.id) != r.taxAuto;
        r.stale = code >= 0 && (codeChanged || taxIsStale(kind, r.line, gstType));
        if (r.stale)
            staleItems << r.itemAuto;
        read.push_back(r);
    }
    // The stale lines' items' cess in one read; a code's slab once.
    const GridLineRules::ItemCess cess = GridLineRules::itemCess(kind, year, staleItems);
    QHash<long long, TaxRates> slabs;
    // The stale lines' new figures, written by one statement per set of columns
    // (a kind's lines all write the same columns).
    QMap<QStringList, QList<QStringList>> rewrites;
    QList<TradingLine> lines;
    for (size_t i = 0; i < read.size(); ++i) {
        Read &r = read[i];
        if (r.stale) {
            auto &row = stored.rows[i];
            if (!slabs.contains(r.taxAuto)) {
                if (ratesAlong) {
                    const auto per = [&](int n) { return row[size_t(slabRate1 + n)]; };
                    slabs.insert(r.taxAuto, GridLineRules::slabRates(kind, per(0), per(1), per(2), per(3)));
                } else {
                    slabs.insert(r.taxAuto, GridLineRules::ratesOf(kind, year, r.taxAuto, 0));
                }
            }
            TaxRates rates = slabs.value(r.taxAuto);
            GridLineRules::addItemCess(kind, cess, r.itemAuto, rates);
            taxLine(kind, r.line, rates, gstType);
            QStringList columns{QStringLiteral("Autotrno")};
            QStringList values{QString::number(r.id)};
            for (const auto &[column, value] : GridLineRules::cellsOf(kind, r.line)) {
                const QString name = tableColumn(kind, column);
                if (!name.isEmpty() && column != rowId) {
                    columns << name;
                    values << value.toDecimal().toString();
                    bringAlong(out, stored.fields, row, name, value.toDecimal());
                }
            }
            if (columns.size() > 1)
                rewrites[columns] << values;
            ++out.retaxed;
        }
        lines << r.line;
    }
    for (auto it = rewrites.cbegin(); it != rewrites.cend(); ++it)
        out.writes << linesRewrite(kind.linesTable, it.key(), it.value());

    // The slots' amounts stand as keyed; one worked from a percentage follows the
    // gross total when a line's tax moved it.
    auto decimalOf = [](const DbValue &v) { return v.isNull() ? Decimal() : v.toDecimal(); };
    QList<Decimal> slots;
    Decimal gross;
    for (const TradingLine &line : std::as_const(lines))
        gross += line.net;
    QList<QPair<QString, Decimal>> sets;
    for (int n = 0; n < 6; ++n) {
        const QString slot = QStringLiteral("T%1").arg(n + 1);
        Decimal amount = decimalOf(document.value(slot + QStringLiteral("AMT")));
        if (out.retaxed > 0) {
            const Decimal percent = decimalOf(document.value(slot + QStringLiteral("PER")));
            if (const auto worked = otherTaxAmount(r2(gross), percent); worked && *worked != amount) {
                amount = *worked;
                sets.append({slot + QStringLiteral("AMT"), amount});
            }
        }
        slots << amount;
    }
    const FooterTotals t = footerTotals(kind, lines, slots);
    sets.append({QStringLiteral("AMOUNT"), t.taxable});
    sets.append({QStringLiteral("TAXAMT"), t.taxAmt});
    sets.append({QStringLiteral("TAXAMT1"), t.taxAmt1});
    sets.append({QStringLiteral("TAXAMT2"), t.taxAmt2});
    sets.append({QStringLiteral("TAXAMT3"), t.taxAmt3});
    if (kind.footerComponents >= 4)
        sets.append({QStringLiteral("TAXAMT4"), t.taxAmt4});
    if (kind.footerComponents >= 5)
        sets.append({QStringLiteral("TAXAMT5"), t.taxAmt5});
    sets.append({QStringLiteral("GrossAmount"), t.gross});
    sets.append({QStringLiteral("OtherAmount"), t.other});
    sets.append({QStringLiteral("NetAmount"), t.net});
    QStringList assignments;
    for (const auto &[column, value] : std::as_const(sets)) {
        assignments << column + QStringLiteral(" = ") + value.toString();
        bringAlong(out, headerFields, h, column, value);
    }
    out.writes << QStringLiteral("Update ") + kind.headerTable + QStringLiteral(" set ")
                      + assignments.join(QStringLiteral(", ")) + QStringLiteral(" where Autotrno = ") + key;
    return out;
}

}  // namespace SaveRetax
