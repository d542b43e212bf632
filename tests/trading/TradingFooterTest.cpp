/*
 * Checks how line figures become the footer of a trading document: footerTotals sums the lines and
 * adds the other tax amounts, and otherTaxAmount turns a percentage into one of those amounts.
 * Lines are built by figures() and the results compared as Decimal values. The cases pin down when
 * rounding happens, taxes per line but taxable and net only after summing, and which tax totals a
 * kind keeps. The last test chains both functions, feeding the gross of one call into the amount
 * for the next.
 */
#include "trading/SalesKinds.h"
#include "trading/TradingFooter.h"

#include "tests/support/Printers.h"
#include "tests/trading/TradingTestSupport.h"

#include <gtest/gtest.h>

namespace {

// One tax figure fills taxAmt, taxAmt1 and taxAmt4, so a single expected value serves all three;
// taxAmt5 is set apart.
TradingLine figures(const char *net, const char *taxable, const char *taxAmt = "0", const char *taxAmt5 = "0")
{
    TradingLine line;
    line.net = dec(net);
    line.taxable = dec(taxable);
    line.taxAmt = dec(taxAmt);
    line.taxAmt1 = dec(taxAmt);
    line.taxAmt4 = dec(taxAmt);
    line.taxAmt5 = dec(taxAmt5);
    return line;
}

}  // namespace

TEST(TradingFooter, Totals)
{
    const TradingKind &gst = SalesKinds::invoiceGst();
    struct Case {
        const char *name;
        QList<TradingLine> lines;
        // A default Decimal() among these adds nothing: {50, Decimal()} totals 50.
        QList<Decimal> slots;
        const char *taxable, *taxAmt, *gross, *other, *net;
    } cases[] = {
        {"taxes round line by line", {figures("0", "0", "0.004"), figures("0", "0", "0.004"), figures("0", "0", "0.004")},
         {}, "0", "0", "0", "0", "0"},
        {"taxables round once", {figures("0", "0.004"), figures("0", "0.004"), figures("0", "0.004")},
         {}, "0.01", "0", "0", "0", "0"},
        {"net from the unrounded sums", {figures("50.002", "0"), figures("50.002", "0")}, {dec("0.003")},
         "0", "0", "100", "0", "100.01"},
        {"other tax on a gross", {figures("1000", "847.46", "152.54")}, {dec("50"), Decimal()},
         "847.46", "152.54", "1000", "50", "1050"},
        {"no lines, other tax only", {}, {Decimal(), dec("10")}, "0", "0", "0", "10", "10"},
        {"a negative other tax lowers the net", {figures("100", "100")}, {dec("-5")}, "100", "0", "100", "-5", "95"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FooterTotals f = footerTotals(gst, c.lines, c.slots);
        EXPECT_EQ(f.taxable, dec(c.taxable));
        EXPECT_EQ(f.taxAmt, dec(c.taxAmt));
        EXPECT_EQ(f.taxAmt1, dec(c.taxAmt));
        EXPECT_EQ(f.gross, dec(c.gross));
        EXPECT_EQ(f.other, dec(c.other));
        // Not the sum of the rounded figures: 50.002 twice plus 0.003 is 100.007, so net is 100.01
        // though gross shows 100 and other 0.
        EXPECT_EQ(f.net, dec(c.net));
    }
}

TEST(TradingFooter, KeepsTheCessTotalsOfItsKind)
{
    const QList<TradingLine> lines = {figures("1190", "1000", "5", "5")};
    const FooterTotals plain = footerTotals(SalesKinds::invoiceGst(), lines, {});
    EXPECT_EQ(plain.taxAmt4, dec("5"));
    EXPECT_EQ(plain.taxAmt5, dec("0"));
    const FooterTotals cess = footerTotals(SalesKinds::invoiceGstRevCess(), lines, {});
    EXPECT_EQ(cess.taxAmt4, dec("5"));
    EXPECT_EQ(cess.taxAmt5, dec("5"));
    TradingKind purchasePlain;
    // Three components leave taxAmt4 at 0 even though the line carries 5.
    purchasePlain.footerComponents = 3;
    const FooterTotals noCess = footerTotals(purchasePlain, lines, {});
    EXPECT_EQ(noCess.taxAmt4, dec("0"));
    EXPECT_EQ(noCess.taxAmt1, dec("5"));
}

TEST(TradingFooter, OtherTaxFromItsPercentage)
{
    EXPECT_EQ(otherTaxAmount(dec("1000.00"), dec("5")), std::optional<Decimal>(dec("50.00")));
    EXPECT_EQ(otherTaxAmount(dec("1180.00"), dec("5")), std::optional<Decimal>(dec("59.00")));
    EXPECT_EQ(otherTaxAmount(dec("10.10"), dec("5")), std::optional<Decimal>(dec("0.51")));  // 0.505 rounds up
    // Without a percentage there is no amount at all, rather than 0.
    EXPECT_FALSE(otherTaxAmount(dec("1000.00"), Decimal()).has_value());

    // Worked out and added: 1000.00 and 5% give a net of 1050.00.
    const QList<TradingLine> lines = {figures("1000", "1000")};
    const auto amount = otherTaxAmount(footerTotals(SalesKinds::invoiceGst(), lines, {}).gross, dec("5"));
    ASSERT_TRUE(amount.has_value());
    EXPECT_EQ(footerTotals(SalesKinds::invoiceGst(), lines, {*amount}).net.toString(2), QStringLiteral("1050.00"));
}
