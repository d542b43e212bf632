#include "trading/VatPurchaseKinds.h"

#include "trading/GridLineRules.h"
#include "trading/TradingFooter.h"

#include "tests/support/Printers.h"
#include "tests/trading/TradingTestSupport.h"

#include <gtest/gtest.h>

namespace {

const TradingKind &purchase()
{
    return VatPurchaseKinds::purchase();
}

QList<const TradingKind *> kinds()
{
    return {&VatPurchaseKinds::purchase(), &VatPurchaseKinds::credit(), &VatPurchaseKinds::debit()};
}

}  // namespace

// Qty x Rate with the rate per 1; the amount keyed works the rate back, held at
// four places on a purchase bill and three on a note; quantity 0 keeps the rate.
TEST(VatPurchaseKinds, WorksQuantityRateAndAmount)
{
    for (const TradingKind *kind : kinds()) {
        SCOPED_TRACE(kind->windowName.toStdString());
        const bool bill = kind == &purchase();
        TradingLine line;
        line.qty = dec("2");
        line.rate = dec("10.555");
        workLine(*kind, line, LineRole::KeyedRate);
        EXPECT_EQ(line.amount, dec("21.11"));
        EXPECT_EQ(line.ratePer, dec("1"));

        workLine(*kind, line, LineRole::KeyedAmount);
        EXPECT_EQ(line.rate, dec("10.555"));
        // The purchase bill shows its rates to four places.
        EXPECT_EQ(kind->columns[kind->column(LineRole::KeyedRate)].format,
                  bill ? QStringLiteral("0.0000") : QStringLiteral("0.00"));

        line.qty = dec("3");
        line.amount = dec("10");
        workLine(*kind, line, LineRole::KeyedAmount);
        EXPECT_EQ(line.rate, bill ? dec("3.3333") : dec("3.333"));

        line.qty = Decimal();
        line.amount = dec("50");
        workLine(*kind, line, LineRole::KeyedAmount);
        EXPECT_EQ(line.rate, bill ? dec("3.3333") : dec("3.333"));
    }
}

// A line's tax at its form on 1000: chained or flat, the first component's
// switch deciding all, -1 counting as on, the third taken on a second that is off.
TEST(VatPurchaseKinds, TaxesALineAtItsForm)
{
    struct Case {
        const char *name;
        TaxRates rates;
        const char *taxPer, *c1, *c2, *c3, *tax, *net;
    } cases[] = {
        {"chained", form("17", "10", 1, "5", 1, "2", 1, 0), "17", "100", "5", "0.10", "105.10", "1105.10"},
        {"flat", form("17", "10", 1, "5", 1, "2", 1, 1), "17", "100", "50", "20", "170", "1170"},
        {"first off", form("17", "10", 0, "5", 1, "2", 1, 0), "17", "0", "0", "0", "0", "1000"},
        {"second off, chained", form("17", "10", 1, "5", 0, "2", 1, 0), "17", "100", "0", "0", "100", "1100"},
        {"-1 counts", form("17", "10", -1, "5", -1, "2", -1, 0), "17", "100", "5", "0.10", "105.10", "1105.10"},
    };
    for (const TradingKind *kind : kinds()) {
        for (const Case &c : cases) {
            SCOPED_TRACE(kind->windowName.toStdString() + " " + c.name);
            TradingLine line;
            line.qty = dec("1");
            line.rate = dec("1000");
            workLine(*kind, line, LineRole::KeyedRate);
            taxLine(*kind, line, c.rates, QStringLiteral("Taxable"));
            EXPECT_EQ(line.taxPer, dec(c.taxPer));
            EXPECT_EQ(line.taxAmt1, dec(c.c1));
            EXPECT_EQ(line.taxAmt2, dec(c.c2));
            EXPECT_EQ(line.taxAmt3, dec(c.c3));
            EXPECT_EQ(line.taxAmt, dec(c.tax));
            EXPECT_EQ(line.net, dec(c.net));
            EXPECT_EQ(line.amount, dec("1000"));
        }
    }
}

// The footer: gross 1105.10 and a 2% slot give 22.10 and 1127.20; no lines, nothing.
TEST(VatPurchaseKinds, FooterTotals)
{
    for (const TradingKind *kind : kinds()) {
        SCOPED_TRACE(kind->windowName.toStdString());
        TradingLine line;
        line.qty = dec("1");
        line.rate = dec("1000");
        workLine(*kind, line, LineRole::KeyedRate);
        taxLine(*kind, line, form("17", "10", 1, "5", 1, "2", 1, 0), QString());
        const FooterTotals lines = footerTotals(*kind, {line}, {});
        EXPECT_EQ(lines.gross, dec("1105.10"));
        const std::optional<Decimal> slot = otherTaxAmount(lines.gross, dec("2"));
        ASSERT_TRUE(slot);
        EXPECT_EQ(*slot, dec("22.10"));
        const FooterTotals t = footerTotals(*kind, {line}, {*slot});
        EXPECT_EQ(t.net, dec("1127.20"));
        EXPECT_EQ(t.taxAmt1, dec("100"));
        EXPECT_EQ(t.taxAmt3, dec("0.10"));
        const FooterTotals none = footerTotals(*kind, {}, {});
        EXPECT_TRUE(none.gross.isZero());
        EXPECT_TRUE(none.net.isZero());
    }
}

// The windows the VAT Entry menu opens, over their tables at EntryMode 0.
TEST(VatPurchaseKinds, KindsOfTheirWindows)
{
    struct Case {
        const char *window;
        const TradingKind *kind;
        const char *header, *lines;
        int direction;
        bool outstanding;
    } cases[] = {
        {"FrmPurchaseEntry", &VatPurchaseKinds::purchase(), "Pur_Mast", "Pur_Sub", 1, true},
        {"frmCredit", &VatPurchaseKinds::credit(), "Cr_Mast", "Cr_Sub", 1, false},
        {"frmDebit", &VatPurchaseKinds::debit(), "Db_Mast", "Db_Sub", 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        EXPECT_EQ(c.kind->windowName, QString::fromLatin1(c.window));
        EXPECT_EQ(c.kind->headerTable, QString::fromLatin1(c.header));
        EXPECT_EQ(c.kind->linesTable, QString::fromLatin1(c.lines));
        EXPECT_EQ(c.kind->entryMode, 0);
        EXPECT_EQ(c.kind->saveDirection, c.direction);
        EXPECT_EQ(c.kind->outstanding.kept, c.outstanding);
        // Every column of the grid is a field of the line query, in order.
        const QStringList fields =
            c.kind->lineQuery.section(QStringLiteral(" from "), 0, 0).mid(7).split(u',');
        ASSERT_EQ(fields.size(), c.kind->columns.size());
    }
    EXPECT_EQ(purchase().outstanding.numberColumn, QStringLiteral("PartyBillNo"));
    EXPECT_EQ(purchase().outstanding.purchaseFlag, 1);
}
