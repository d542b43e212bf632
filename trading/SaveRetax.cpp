#include "trading/SaveRetax.h"

#include "common/LineGrids.h"
#include "platform/db/Connection.h"
#include "trading/GridLineRules.h"
#include "trading/TradingFooter.h"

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
    const QString key = QString::number(documentId);
    const ResultData header =
        year.fetch(QStringLiteral("select BillType, T1PER, T2PER, T3PER, T4PER, T5PER, T6PER, T1AMT, T2AMT, T3AMT, "
                                  "T4AMT, T5AMT, T6AMT from ")
                   + kind.headerTable + QStringLiteral(" where Autotrno = ") + key);
    if (header.rows.empty())
        return 0;
    const auto &h = header.rows.front();
    const QString gstType = gstTypeText(kind, int(whole(h[0])));

    const int rowId = kind.column(LineRole::RowId);
    const int item = kind.column(LineRole::Item);
    const int code = kind.column(LineRole::TaxCode);
    const ResultData stored = year.fetch(kind.lineQuery + key + QStringLiteral(" Order By Autotrno"));
    QList<TradingLine> lines;
    int retaxed = 0;
    // Every write goes in one call at the end; a code's rates are read once.
    QStringList writes;
    QHash<QPair<long long, long long>, TaxRates> ratesRead;
    for (const auto &row : stored.rows) {
        TradingLine line = GridLineRules::lineOf(kind, [&row](int c) {
            return c >= 0 && c < int(row.size()) ? row[c].toString() : QString();
        });
        const long id = rowId >= 0 ? long(whole(row[rowId])) : 0;
        const long long taxAuto = code >= 0 ? whole(row[code]) : 0;
        const bool codeChanged = before.contains(id) && before.value(id) != taxAuto;
        if (code >= 0 && (codeChanged || taxIsStale(kind, line, gstType))) {
            const long long itemAuto = item >= 0 ? whole(row[item]) : 0;
            const QPair<long long, long long> rateKey(taxAuto, kind.cessSource == CessSource::Item ? itemAuto : 0);
            if (!ratesRead.contains(rateKey))
                ratesRead.insert(rateKey, GridLineRules::ratesOf(kind, year, taxAuto, itemAuto));
            const TaxRates rates = ratesRead.value(rateKey);
            taxLine(kind, line, rates, gstType);
            QStringList sets;
            for (const auto &[column, value] : GridLineRules::cellsOf(kind, line)) {
                const QString name = tableColumn(kind, column);
                if (!name.isEmpty() && column != rowId)
                    sets << name + QStringLiteral(" = ") + value.toDecimal().toString();
            }
            if (!sets.isEmpty())
                writes << QStringLiteral("Update ") + kind.linesTable + QStringLiteral(" set ")
                              + sets.join(QStringLiteral(", ")) + QStringLiteral(" where Autotrno = ")
                              + QString::number(id);
            ++retaxed;
        }
        lines << line;
    }

    // The slots' amounts stand as keyed; one worked from a percentage follows the
    // gross total when a line's tax moved it.
    QList<Decimal> slots;
    Decimal gross;
    for (const TradingLine &line : std::as_const(lines))
        gross += line.net;
    QStringList slotSets;
    for (int n = 0; n < 6; ++n) {
        Decimal amount = h[7 + n].isNull() ? Decimal() : h[7 + n].toDecimal();
        if (retaxed > 0) {
            const Decimal percent = h[1 + n].isNull() ? Decimal() : h[1 + n].toDecimal();
            if (const auto worked = otherTaxAmount(r2(gross), percent); worked && *worked != amount) {
                amount = *worked;
                slotSets << QStringLiteral("T%1AMT = ").arg(n + 1) + amount.toString();
            }
        }
        slots << amount;
    }
    const FooterTotals t = footerTotals(kind, lines, slots);
    QStringList sets = slotSets;
    sets << QStringLiteral("AMOUNT = ") + t.taxable.toString() << QStringLiteral("TAXAMT = ") + t.taxAmt.toString()
         << QStringLiteral("TAXAMT1 = ") + t.taxAmt1.toString() << QStringLiteral("TAXAMT2 = ") + t.taxAmt2.toString()
         << QStringLiteral("TAXAMT3 = ") + t.taxAmt3.toString();
    if (kind.footerComponents >= 4)
        sets << QStringLiteral("TAXAMT4 = ") + t.taxAmt4.toString();
    if (kind.footerComponents >= 5)
        sets << QStringLiteral("TAXAMT5 = ") + t.taxAmt5.toString();
    sets << QStringLiteral("GrossAmount = ") + t.gross.toString() << QStringLiteral("OtherAmount = ") + t.other.toString()
         << QStringLiteral("NetAmount = ") + t.net.toString();
    writes << QStringLiteral("Update ") + kind.headerTable + QStringLiteral(" set ") + sets.join(QStringLiteral(", "))
                  + QStringLiteral(" where Autotrno = ") + key;
    year.execute(writes.join(QStringLiteral(";\n")));
    return retaxed;
}

}  // namespace SaveRetax
