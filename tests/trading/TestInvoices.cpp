/*
 * Builds trading documents for tests without a window and saves them through TradingStore. A line
 * is keyed figure by figure and taxed with the rates read from the year's database; documentOf
 * then totals the lines and lays header and lines out by the kind's own column names and
 * positions. saveInvoice hands that document to a store. Apart from this path, storedLinesChanged
 * reads saved lines back in the same grid layout and overwrites chosen columns.
 */
#include "tests/trading/TestInvoices.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"
#include "platform/DateCheckingObject.h"
#include "common/InputChecks.h"
#include "trading/TradingFooter.h"

#include <QDateTime>

// Gathers the rates from two rows: the slab's in FormMast, and the item's, which gives taxRate4
// and taxRate5. The lookups are independent, and an id without a row leaves its fields as TaxRates
// constructs them.
TaxRates ratesOf(Connection &year, long slab, long item)
{
    TaxRates r;
    // The cells are read by position below, so the order of this list and the indexes 0 to 8 must
    // change together. A null flag reads as 0.
    const ResultData s = year.fetch(QStringLiteral("select TPer1, TPer2, TPer3, TPer4, Tot_Per, ifnull(TFlag1, 0), "
                                                   "ifnull(TFlag2, 0), ifnull(TFlag3, 0), ifnull(Flat_CalcReq, 0) from "
                                                   "FormMast where Autotrno = ")
                                    + QString::number(slab));
    if (!s.rows.empty()) {
        r.tper1 = s.rows[0][0].toDecimal();
        r.tper2 = s.rows[0][1].toDecimal();
        r.tper3 = s.rows[0][2].toDecimal();
        r.tper4 = s.rows[0][3].toDecimal();
        r.totPer = s.rows[0][4].toDecimal();
        r.tflag1 = int(s.rows[0][5].toLongLong());
        r.tflag2 = int(s.rows[0][6].toLongLong());
        r.tflag3 = int(s.rows[0][7].toLongLong());
        r.flatCalcReq = int(s.rows[0][8].toLongLong());
    }
    const ResultData i = year.fetch(QStringLiteral("select TaxRate4, TaxRate5 from ItemMaster where Autotrno = ")
                                    + QString::number(item));
    if (!i.rows.empty()) {
        r.taxRate4 = i.rows[0][0].toDecimal();
        r.taxRate5 = i.rows[0][1].toDecimal();
    }
    return r;
}

// Works the line after each keyed figure, naming the role just set, in the order quantity, rate,
// discount. The tax comes last so that it sees the line with all three in place; the MRP is set
// first and has no working step of its own.
TestLine keyLine(Connection &year, const TradingKind &kind, long item, long slab, const char *qty, const char *rate,
                 const char *discPer, const char *mrp, const QString &gstType)
{
    TestLine l;
    l.item = item;
    l.slab = slab;
    TradingLine &f = l.figures;
    f.mrp = Decimal::fromText(QString::fromLatin1(mrp));
    f.qty = Decimal::fromText(QString::fromLatin1(qty));
    workLine(kind, f, LineRole::Qty);
    f.rate = Decimal::fromText(QString::fromLatin1(rate));
    workLine(kind, f, LineRole::KeyedRate);
    f.discPer = Decimal::fromText(QString::fromLatin1(discPer));
    workLine(kind, f, LineRole::DiscPer);
    taxLine(kind, f, ratesOf(year, slab, item), gstType);
    return l;
}

namespace {

// Header money as text with two decimals; line figures do not go through here.
QString number(const Decimal &d)
{
    return d.toString(2);
}

}  // namespace

TradingDocument documentOf(const TestInvoice &invoice)
{
    const TradingKind &kind = *invoice.kind;
    const TestHeader &h = invoice.document;
    QList<TradingLine> figures;
    for (const TestLine &l : invoice.lines)
        figures << l.figures;
    // Totals come from the same line figures that fill the rows below, so header and lines agree.
    const FooterTotals f = footerTotals(kind, figures, invoice.otherTaxes);
    using Kind = FieldValue::Kind;

    TradingDocument d;
    d.id = h.id;
    d.series = h.series;
    for (long line : h.removedLineIds)
        d.removedLineIds << line;
    RecordValues &v = d.header;
    v.set(kind.numbering.numberColumn, Kind::Text, h.billNo);
    // A blank date is set as an empty value, so the column is still part of the record. BillType
    // below differs: when absent, it is left out altogether.
    v.set(QStringLiteral("BillDate"), Kind::Date, isBlankDate(h.billDate) ? QString() : h.billDate);
    if (h.billType)
        v.set(QStringLiteral("BillType"), Kind::Whole, QString::number(*h.billType));
    v.set(kind.partyColumn, Kind::Figure, QString::number(h.partyAuto));
    v.set(kind.accountColumn, Kind::Figure, QString::number(h.acAuto));
    v.set(QStringLiteral("EntryMode"), Kind::Figure, QString::number(kind.entryMode.value_or(0)));
    // Needs both a box in the kind, where a negative number means none, and some text in the test
    // header. A blank date that is not empty text still sets the column, as an empty value.
    if (kind.headerKeys.partyBillDateBox >= 0 && !h.partyBillDate.isEmpty())
        v.set(kind.headerColumn(QStringLiteral("MSK"), kind.headerKeys.partyBillDateBox), Kind::Date,
              isBlankDate(h.partyBillDate) ? QString() : h.partyBillDate);
    // A voucher taxed as a whole keeps its rate and modes; its totals are the save's.
    if (kind.voucherTax()) {
        v.set(QStringLiteral("BillMode"), Kind::Figure, QString::number(kind.billMode.value_or(0)));
        v.set(QStringLiteral("TaxAuto"), Kind::Figure, QString::number(h.voucherRate));
    } else {
        // The pointers refer to the footer totals above, which outlive this table. AMOUNT takes
        // the taxable total, while the gross has its own column.
        const std::pair<const char *, const Decimal *> totals[] = {
            {"AMOUNT", &f.taxable},   {"TAXAMT", &f.taxAmt},       {"TAXAMT1", &f.taxAmt1},
            {"TAXAMT2", &f.taxAmt2},  {"TAXAMT3", &f.taxAmt3},     {"TAXAMT4", &f.taxAmt4},
            {"TAXAMT5", &f.taxAmt5},  {"GrossAmount", &f.gross},   {"OtherAmount", &f.other},
            {"NetAmount", &f.net},
        };
        for (const auto &[column, value] : totals)
            v.set(QString::fromLatin1(column), Kind::Figure, number(*value));
        if (!invoice.partyBillNo.isEmpty())
            v.set(QStringLiteral("PartyBillNo"), Kind::Text, invoice.partyBillNo);
        // The slots hold the other taxes as the window's slot boxes do; a slot
        // without a tax row posts to no ledger of its own.
        for (int n = 0; n < invoice.otherTaxes.size() && n < 6; ++n) {
            // Slots are named from 1. Two other taxes with the single id 7 give T1Auto 7 and
            // T2Auto 0, and both amounts are still written.
            v.set(QStringLiteral("T%1Auto").arg(n + 1), Kind::Figure,
                  QString::number(n < invoice.otherTaxIds.size() ? invoice.otherTaxIds[n] : 0));
            v.set(QStringLiteral("T%1AMT").arg(n + 1), Kind::Figure, number(invoice.otherTaxes[n]));
        }
    }

    // Roles whose cell is a worked or keyed figure. Item, description and tax code hold ids and
    // are put separately. Column11 is not listed: in the GST sales kinds it is the column of
    // Taxable or Net, which are.
    static const LineRole roles[] = {
        LineRole::Qty,     LineRole::Mrp,     LineRole::KeyedRate, LineRole::KeyedAmount, LineRole::DiscPer,
        LineRole::Discount, LineRole::Taxable, LineRole::Net,      LineRole::TaxPer,      LineRole::TaxAmt,
        LineRole::TaxPer1, LineRole::TaxAmt1, LineRole::TaxPer2,   LineRole::TaxAmt2,     LineRole::TaxPer3,
        LineRole::TaxAmt3, LineRole::TaxPer4, LineRole::TaxAmt4,   LineRole::TaxAmt5,     LineRole::WorkedRate,
        LineRole::WorkedAmount, LineRole::Measure,
    };
    for (const TestLine &line : invoice.lines) {
        std::vector<DbValue> row(size_t(kind.columns.size()));
        // A role the kind lacks has column -1 and is dropped here, so one role list serves
        // different layouts: Mrp, for example, has no cell in invoiceGst.
        auto put = [&row](int column, const DbValue &value) {
            if (column >= 0 && size_t(column) < row.size())
                row[size_t(column)] = value;
        };
        put(kind.column(LineRole::Item), DbValue(qlonglong(line.item)));
        // The description column carries the item's id as well, not its text.
        put(kind.column(LineRole::ItemDesc), DbValue(qlonglong(line.item)));
        if (!kind.voucherTax())
            put(kind.column(LineRole::TaxCode), DbValue(qlonglong(line.slab)));
        TradingLine figures = line.figures;
        for (LineRole role : roles) {
            // Written with the Decimal's own text instead of number(), whose two places would lose
            // the third decimal of a worked rate such as 84.746.
            if (const Decimal *figure = figures.figure(kind, role))
                put(kind.column(role), DbValue(figure->toString()));
        }
        d.lines.push_back(std::move(row));
    }
    return d;
}

// Takes assignments such as "Qty=5, Rate=10" and sets each value, as text, in all the loaded rows.
// The split is at commas, so a value cannot contain one. Nothing is written to the database.
LineGrids::Rows storedLinesChanged(Connection &year, const TradingKind &kind, long id, const QString &assignments)
{
    const LineGrids::LoadedLines loaded = LineGrids::loadLines(
        year, kind.lineQuery + QString::number(id) + QStringLiteral(" Order By Autotrno"), kind.lineBindings());
    LineGrids::Rows rows = loaded.cells;
    for (const QString &assignment : assignments.split(u',')) {
        const QString column = assignment.section(u'=', 0, 0).trimmed();
        const QString value = assignment.section(u'=', 1).trimmed();
        // "Qty=Qty" keeps each row's stored value instead of writing the word Qty into it. An
        // empty assignment text also ends here, and the rows come back as stored.
        if (value.compare(column, Qt::CaseInsensitive) == 0)
            continue;
        // Columns are found by the field name in their binding, without regard to case; a name
        // that matches none changes no cell.
        for (int c = 0; c < kind.columns.size(); ++c)
            if (LineGrids::fieldOf(kind.columns[c].binding).compare(column, Qt::CaseInsensitive) == 0)
                for (auto &row : rows)
                    row[size_t(c)] = DbValue(value);
    }
    return rows;
}

// Makes a new store for each call, so no store state carries over between saves. The invoice's
// kind must be set, and whatever the save throws reaches the test.
TradingStore::Saved saveInvoice(Connection &year, const YearContext &context, const TestInvoice &invoice)
{
    TradingStore store(*invoice.kind, year);
    return store.save(context, documentOf(invoice));
}
