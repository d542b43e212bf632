#include "trading/VatSalesKinds.h"

#include "common/LineGrids.h"
#include "trading/GridLineRules.h"
#include "trading/LineCells.h"
#include "trading/SaveRetax.h"
#include "trading/TradingFooter.h"

#include "tests/support/Printers.h"
#include "tests/trading/TradingTestSupport.h"

#include <gtest/gtest.h>

namespace {

const TradingKind &plain()
{
    return VatSalesKinds::invoice();
}
const TradingKind &withTax()
{
    return VatSalesKinds::invoiceWithTax();
}

// A line as keyed: its amount before tax, or (with tax) its net amount, in column 9.
TradingLine keyed(const TradingKind &kind, const char *total)
{
    TradingLine line;
    line.qty = dec("1");
    line.amount = dec(total);
    workLine(kind, line, LineRole::KeyedAmount);
    return line;
}

QString typed(const TradingKind &kind, int column, const QString &keys)
{
    QString kept;
    for (const QChar c : keys)
        if (GridLineRules::acceptsCharacter(kind, column, c.unicode()))
            kept += c;
    return kept;
}

}  // namespace

// A line's tax at its form, before tax and with tax included: the components
// chained or flat, switched on at 1 or -1, the total tax the exact sum at two
// places, the form's total rate shown whatever is switched on.
TEST(VatSalesKinds, TaxesALineAtItsForm)
{
    struct Case {
        const char *name;
        const TradingKind *kind;
        const char *keyed;
        TaxRates rates;
        const char *taxPer, *taxPer1, *taxAmt1, *taxPer2, *taxAmt2, *taxAmt3, *taxAmt, *amount, *net;
    } cases[] = {
        {"tax on tax", &plain(), "1000", form("5", "4", 1, "25", 1), "5", "4", "40", "25", "10", "0", "50", "1000", "1050"},
        {"flat", &plain(), "1000", form("5", "4", 1, "1", 1, "0", 0, 1), "5", "4", "40", "1", "10", "0", "50", "1000",
         "1050"},
        {"third on the second's tax", &plain(), "1000", form("5", "4", 1, "25", 1, "10", 1), "5", "4", "40", "25", "10",
         "1", "51", "1000", "1051"},
        {"third with the second off", &plain(), "1000", form("5", "4", 1, "25", 0, "10", 1), "5", "4", "40", "0", "0",
         "0", "40", "1000", "1040"},
        {"first off: no tax", &plain(), "1000", form("5", "4", 0, "25", 1), "5", "0", "0", "0", "0", "0", "0", "1000",
         "1000"},
        {"-1 is on, 2 is off", &plain(), "1000", form("5", "4", -1, "25", 2), "5", "4", "40", "0", "0", "0", "40", "1000",
         "1040"},
        {"the exact sum at two places", &plain(), "100.10", form("5", "4", 1, "25", 1), "5", "4", "4", "25", "1", "0",
         "5.01", "100.10", "105.11"},
        {"total rate half to even", &plain(), "1000", form("5.125", "4", 1), "5.12", "4", "40", "0", "0", "0", "40", "1000",
         "1040"},
        {"no form", &plain(), "1000", TaxRates{}, "0", "0", "0", "0", "0", "0", "0", "1000", "1000"},
        {"with tax", &withTax(), "1050", form("5", "5", 1), "5", "5", "50", "0", "0", "0", "50", "1000", "1050"},
        {"with tax, only 4% of 5% charged", &withTax(), "1050", form("5", "4", 1), "5", "4", "40", "0", "0", "0", "40",
         "1010", "1050"},
        {"with tax at 12%", &withTax(), "1120", form("12", "12", 1), "12", "12", "120", "0", "0", "0", "120", "1000",
         "1120"},
        {"with tax, no form", &withTax(), "1120", TaxRates{}, "0", "0", "0", "0", "0", "0", "0", "1120", "1120"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TradingLine line = keyed(*c.kind, c.keyed);
        taxLine(*c.kind, line, c.rates, QStringLiteral("Taxable"));
        EXPECT_EQ(line.taxPer, dec(c.taxPer));
        EXPECT_EQ(line.taxPer1, dec(c.taxPer1));
        EXPECT_EQ(line.taxAmt1, dec(c.taxAmt1));
        EXPECT_EQ(line.taxPer2, dec(c.taxPer2));
        EXPECT_EQ(line.taxAmt2, dec(c.taxAmt2));
        EXPECT_EQ(line.taxAmt3, dec(c.taxAmt3));
        EXPECT_EQ(line.taxAmt, dec(c.taxAmt));
        EXPECT_EQ(line.taxable, dec(c.amount));
        EXPECT_EQ(line.net, dec(c.net));
        // The cells the grid writes back: the keyed column stands as keyed.
        const int keyedColumn = c.kind->column(LineRole::KeyedAmount);
        for (const LineCells::CellWrite &w : LineCells::changes(*c.kind, keyed(*c.kind, c.keyed), line))
            if (w.column == keyedColumn) {
                EXPECT_EQ(dec(w.text.toLatin1().constData()), dec(c.keyed));
            }
    }
}

// The inclusive line is split from its net every time: the same after one run or five.
TEST(VatSalesKinds, AnInclusiveLineIsTheSameAfterOneRunOrFive)
{
    TradingLine once = keyed(withTax(), "1050");
    taxLine(withTax(), once, form("5", "4", 1), QString());
    TradingLine five = once;
    for (int i = 0; i < 4; ++i)
        taxLine(withTax(), five, form("5", "4", 1), QString());
    EXPECT_EQ(once.taxAmt, dec("40"));
    EXPECT_EQ(once.taxable, dec("1010"));
    EXPECT_EQ(five.taxAmt, once.taxAmt);
    EXPECT_EQ(five.taxable, once.taxable);
    EXPECT_EQ(five.net, dec("1050"));
}

// Qty x Rate into the keyed column with RatePer 1, the rate worked back to three
// places, a zero quantity refused when it is left.
TEST(VatSalesKinds, WorksQuantityRateAndAmount)
{
    for (const TradingKind *kind : {&plain(), &withTax()}) {
        SCOPED_TRACE(kind->windowName.toStdString());
        TradingLine line;
        line.qty = dec("3");
        line.rate = dec("12.50");
        workLine(*kind, line, LineRole::KeyedRate);
        EXPECT_EQ(line.amount, dec("37.50"));
        EXPECT_EQ(line.ratePer, dec("1"));
        EXPECT_EQ(kind->inclusive() ? line.net : line.taxable, dec("37.50"));

        line.amount = dec("100");
        workLine(*kind, line, LineRole::KeyedAmount);
        EXPECT_EQ(line.rate, dec("33.333"));

        // At quantity 0 the rate stays as it was.
        line.qty = Decimal();
        line.amount = dec("50");
        workLine(*kind, line, LineRole::KeyedAmount);
        EXPECT_EQ(line.rate, dec("33.333"));

        EXPECT_TRUE(GridLineRules::quantityRefused(*kind, 5, QString()));
        EXPECT_TRUE(GridLineRules::quantityRefused(*kind, 5, QStringLiteral("0")));
        EXPECT_FALSE(GridLineRules::quantityRefused(*kind, 5, QStringLiteral("2")));
        EXPECT_FALSE(GridLineRules::quantityRefused(*kind, 7, QStringLiteral("0")));
        EXPECT_EQ(GridLineRules::zeroQuantityMessage(), QStringLiteral("Qty Cannot Be Empty...Please Enter"));

        // Typing: quotes never reach a text cell, letters never a figure.
        EXPECT_EQ(typed(*kind, 4, QStringLiteral("ab'c\"")), QStringLiteral("abc"));
        EXPECT_EQ(typed(*kind, 5, QStringLiteral("1a2")), QStringLiteral("12"));
        for (int column : {5, 7, 9, 11, 12, 19})
            EXPECT_EQ(typed(*kind, column, QStringLiteral("-1.5")), QStringLiteral("-1.5")) << column;
    }
}

// A stored line is taxed again at save only when its figures no longer follow
// from the rates it records.
TEST(VatSalesKinds, AStoredLineIsStaleOnlyWhenItsFiguresMoved)
{
    struct Case {
        const char *name;
        const TradingKind *kind;
        TaxRates rates;
    } cases[] = {
        {"chained", &plain(), form("5", "4", 1, "25", 1, "10", 1)},
        {"flat", &plain(), form("5", "4", 1, "1", 1, "2", 1, 1)},
        {"third without the second", &plain(), form("5", "4", 1, "25", 0, "10", 1)},
        {"none charged", &plain(), form("5", "4", 0, "25", 1)},
        {"with tax", &withTax(), form("5", "4", 1, "25", 1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TradingLine line = keyed(*c.kind, "1000");
        taxLine(*c.kind, line, c.rates, QString());
        EXPECT_FALSE(SaveRetax::taxIsStale(*c.kind, line, QString()));
        // A quantity changed after the tax was worked out.
        line.qty = dec("2");
        workLine(*c.kind, line, LineRole::Qty);
        line.rate = dec("700");
        workLine(*c.kind, line, LineRole::KeyedRate);
        EXPECT_TRUE(SaveRetax::taxIsStale(*c.kind, line, QString()));
    }
}

// The footer: the amounts before tax, the tax, its components, the gross of the
// nets, the slots and the net.
TEST(VatSalesKinds, FooterTotalsFromTheLines)
{
    for (const TradingKind *kind : {&plain(), &withTax()}) {
        SCOPED_TRACE(kind->windowName.toStdString());
        TradingLine a = keyed(*kind, kind->inclusive() ? "1050" : "1000");
        taxLine(*kind, a, form("5", "4", 1, "25", 1), QString());
        TradingLine b = keyed(*kind, kind->inclusive() ? "105.11" : "100.10");
        taxLine(*kind, b, form("5", "4", 1, "25", 1), QString());
        const FooterTotals t = footerTotals(*kind, {a, b}, {dec("21"), Decimal()});
        EXPECT_EQ(t.taxAmt, dec("55.01"));
        EXPECT_EQ(t.taxAmt1, dec("44"));
        EXPECT_EQ(t.taxAmt2, dec("11"));
        EXPECT_EQ(t.gross, dec("1155.11"));
        EXPECT_EQ(t.other, dec("21"));
        EXPECT_EQ(t.net, dec("1176.11"));
        EXPECT_EQ(t.taxable, dec("1100.10"));
    }
}

// Both grids follow their line queries; the item grid's lookups are the ones
// LineGrids defines for the window.
TEST(VatSalesKinds, GridsFollowTheirLineQueries)
{
    for (const TradingKind *kind : {&plain(), &withTax()}) {
        SCOPED_TRACE(kind->windowName.toStdString());
        const QString list = kind->lineQuery.section(QStringLiteral(" from "), 0, 0).mid(7);
        const QStringList fields = list.split(u',');
        ASSERT_EQ(fields.size(), kind->columns.size());
        for (int i = 0; i < fields.size(); ++i)
            EXPECT_EQ(kind->columns[i].binding.section(u'\u00BB', 0, 0).compare(fields[i].trimmed(), Qt::CaseInsensitive),
                      0)
                << i;
        const LineGrids::ItemGrid *grid = LineGrids::itemGridOf(kind->windowName);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(kind->pickColumns, QStringLiteral("2,3,6,10,11"));
        EXPECT_EQ(kind->pickColumns, grid->columnList);
        EXPECT_EQ(kind->lineGridTag(), QStringLiteral("iNV_Sub"));
        EXPECT_EQ(kind->entryMode, std::optional<int>(0));
        EXPECT_TRUE(kind->viewQuery.contains(QStringLiteral("Where EntryMode=0")));
        EXPECT_EQ(kind->columns[kind->column(LineRole::KeyedAmount)].binding,
                  kind->inclusive() ? QStringLiteral("NetAmount") : QStringLiteral("Amount"));
        EXPECT_EQ(kind->columns[kind->column(LineRole::Taxable)].binding, QStringLiteral("Amount"));
        EXPECT_EQ(kind->columns[kind->column(LineRole::Net)].binding, QStringLiteral("NetAmount"));
        EXPECT_EQ(kind->columns[6].locked, kind->inclusive());
        EXPECT_EQ(kind->printLayoutFor(QStringLiteral("CmdPrint"), QStringLiteral("Taxable")),
                  QStringLiteral("InvoicePrint"));
    }
    EXPECT_TRUE(withTax().columns[2].binding.endsWith(QStringLiteral("ClQty")));
    EXPECT_FALSE(plain().columns[2].binding.contains(QStringLiteral("ClQty")));
    EXPECT_EQ(plain().columns[2].caption, QStringLiteral("Item Code *"));
    EXPECT_EQ(withTax().columns[2].caption, QStringLiteral("Item Code"));
    EXPECT_EQ(withTax().columns[9].caption, QStringLiteral("Net Amount"));
    EXPECT_EQ(withTax().columns[19].caption, QStringLiteral("Amount"));
}
