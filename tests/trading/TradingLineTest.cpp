/*
 * Checks how a trading line's figures follow from what is keyed and which tax rates apply, for
 * sales, purchase and note kinds. A figure is set on the line, workLine carries it through amount,
 * discount and column 11, and taxLine then fills the tax, net and worked figures from that;
 * settleLine does both steps in one call. Which way the tax runs depends on the kind: it is either
 * added to a taxable value or split out of a net that already holds it. The expected values are
 * worked to the last paisa, so a change in rounding or in the order of steps shows up here.
 */
#include "trading/TradingLine.h"

#include "tests/support/Printers.h"
#include "tests/trading/TradingTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A line keyed as an operator keys it: quantity, rate, MRP, then Disc%; each
// change worked as the grid works it, then the line taxed.
TradingLine keyedLine(const TradingKind &kind, const char *qty, const char *rate, const char *discPer = "0",
                      const char *mrp = "0")
{
    TradingLine line;
    // The MRP gets no workLine call of its own; it matters later, as the base of the item's
    // percentage cess.
    line.mrp = dec(mrp);
    line.qty = dec(qty);
    // The rate is still unset here, so the amount only becomes real once the rate is worked below.
    workLine(kind, line, LineRole::Qty);
    line.rate = dec(rate);
    workLine(kind, line, LineRole::KeyedRate);
    line.discPer = dec(discPer);
    // Worked even when Disc% is 0, so that column 11 is filled by the same path in each case. With
    // 10 at 100 less 10%, the amount is 1000, the discount 100 and column 11 900.
    workLine(kind, line, LineRole::DiscPer);
    return line;
}

// One row of the tax table: what is keyed, the rates and GST type, then the figures expected.
// Figures are kept as text and turned into decimals by dec, so no binary floating point slips into
// the comparison.
struct TaxCase {
    const char *name;
    const TradingKind *kind;
    const char *qty, *rate, *discPer, *mrp;
    TaxRates rates;
    const char *gstType;
    // expected
    const char *taxable, *taxAmt1, *taxAmt2, *taxAmt3, *taxAmt4, *taxAmt5, *taxAmt, *net, *workedAmount, *workedRate;
    // There is no field for the second percentage: the check compares taxPer2 with taxPer1 too, so
    // a row needs equal CGST and SGST rates.
    const char *taxPer1, *taxPer3, *taxPer4;
};

}  // namespace

// Every kind through one table: the sales windows, the purchases and the notes.
TEST(TradingLine, TaxesALineByItsKind)
{
    const TradingKind *gst = &SalesKinds::invoiceGst();
    const TradingKind *rev = &SalesKinds::invoiceGstRev();
    const TradingKind *cess = &SalesKinds::invoiceGstRevCess();
    const TradingKind *purchase = &PurchaseKinds::purchaseGst();
    const TradingKind *purchaseCess = &PurchaseKinds::purchaseGstCess();
    const TradingKind *debit = &NoteKinds::debitGst();
    const TradingKind *credit = &NoteKinds::creditGst();
    // Rows come in pairs that differ in one input, so a failure points at one rule. For the item's
    // cess, 10 pieces at MRP 50 with 1% and 0.50 a piece give 5 and 5; a net of 1190 less that 10
    // leaves 1180, which splits at 18% into 1000 and 180.
    const TaxCase cases[] = {
        {"before tax, GST", gst, "10", "100", "10", "0", slab("9", "9", "18"), "GST",
         "900", "81", "81", "0", "0", "0", "162", "1062", "1162", "116.200", "9", "0", "0"},
        {"before tax, IGST", gst, "10", "100", "10", "0", slab("9", "9", "18"), "IGST",
         "900", "0", "0", "162", "0", "0", "162", "1062", "1162", "116.200", "0", "18", "0"},
        {"IGST in small letters", gst, "10", "100", "10", "0", slab("9", "9", "18"), "igst",
         "900", "0", "0", "162", "0", "0", "162", "1062", "1162", "116.200", "0", "18", "0"},
        {"NIL GST splits as GST", gst, "10", "100", "10", "0", slab("9", "9", "18"), "NIL GST",
         "900", "81", "81", "0", "0", "0", "162", "1062", "1162", "116.200", "9", "0", "0"},
        {"no type chosen splits as GST", gst, "10", "100", "10", "0", slab("9", "9", "18"), "",
         "900", "81", "81", "0", "0", "0", "162", "1062", "1162", "116.200", "9", "0", "0"},
        {"slab cess 1%", gst, "10", "100", "10", "0", slab("9", "9", "18", "1"), "GST",
         "900", "81", "81", "0", "9", "0", "171", "1071", "1171", "117.100", "9", "0", "1"},
        {"slab cess on IGST", gst, "10", "100", "10", "0", slab("9", "9", "18", "1"), "IGST",
         "900", "0", "0", "162", "9", "0", "171", "1071", "1171", "117.100", "0", "18", "1"},
        {"no slab: no tax", gst, "2", "50", "0", "0", slab("0", "0", "0"), "GST",
         "100", "0", "0", "0", "0", "0", "0", "100", "100", "50", "0", "0", "0"},
        {"with tax, split from the net", rev, "1", "100", "0", "0", slab("6", "6", "12"), "GST",
         "89.28", "5.36", "5.36", "0", "0", "0", "10.72", "100", "89.28", "89.280", "6", "0", "0"},
        {"with tax, no slab: taxable is the net", rev, "2", "59", "0", "0", slab("0", "0", "0"), "GST",
         "118", "0", "0", "0", "0", "0", "0", "118", "118", "59", "0", "0", "0"},
        {"with tax and the item's cess", cess, "10", "119", "0", "50", slab("9", "9", "18", "0", "1", "0.50"), "GST",
         "1000", "90", "90", "0", "5", "5", "190", "1190", "1000", "100.000", "9", "0", "1"},
        {"item cess ignores the slab's", cess, "10", "119", "0", "50", slab("9", "9", "18", "3", "1", "0.50"), "GST",
         "1000", "90", "90", "0", "5", "5", "190", "1190", "1000", "100.000", "9", "0", "1"},
        {"CGST rounds half up: 24.63", gst, "1", "24.63", "0", "0", slab("9", "9", "18"), "GST",
         "24.63", "2.22", "2.22", "0", "0", "0", "4.44", "29.07", "29.07", "29.070", "9", "0", "0"},
        {"IGST of 24.63", gst, "1", "24.63", "0", "0", slab("9", "9", "18"), "IGST",
         "24.63", "0", "0", "4.43", "0", "0", "4.43", "29.06", "29.06", "29.060", "0", "18", "0"},
        {"12.20 at 2.5% is 0.31", gst, "1", "12.20", "0", "0", slab("2.5", "2.5", "5"), "GST",
         "12.20", "0.31", "0.31", "0", "0", "0", "0.62", "12.82", "12.82", "12.820", "2.5", "0", "0"},
        {"purchase cess beside the GST", purchaseCess, "10", "20", "0", "25", slab("9", "9", "18", "0", "5", "0.50"),
         "GST", "200", "18", "18", "0", "12.50", "5", "36", "253.50", "253.50", "25.350", "9", "0", "5"},
        {"purchase, slab cess inside the tax", purchase, "10", "100", "10", "0", slab("9", "9", "18", "1"), "GST",
         "900", "81", "81", "0", "9", "0", "171", "1071", "1171", "117.100", "9", "0", "1"},
        {"debit note, item cess beside the GST", debit, "10", "20", "0", "25", slab("9", "9", "18", "0", "5", "0.50"),
         "GST", "200", "18", "18", "0", "12.50", "5", "36", "253.50", "253.50", "25.350", "9", "0", "5"},
        {"credit note on IGST", credit, "10", "20", "0", "25", slab("9", "9", "18", "0", "5", "0.50"), "IGST",
         "200", "0", "0", "36", "12.50", "5", "36", "253.50", "253.50", "25.350", "0", "18", "5"},
        // The slab's percentage as the master keeps it, three places, splits the net.
        {"with tax, a rate of three places", rev, "1", "132.80", "0", "0", slab("2.753", "2.753", "5.506"), "GST",
         "125.86", "3.47", "3.47", "0", "0", "0", "6.94", "132.80", "125.86", "125.860", "2.75", "0", "0"},
        // No amount above 0: no GST is split out, the item's cess stands all the same.
        {"with tax and the item's cess, rate 0", cess, "10", "0", "0", "50", slab("9", "9", "18", "0", "1", "0.50"),
         "GST", "-10", "0", "0", "0", "5", "5", "10", "0", "-10", "-1.000", "9", "0", "1"},
        {"with tax and the item's cess, quantity below 0", cess, "-10", "119", "0", "50",
         slab("9", "9", "18", "0", "1", "0.50"), "GST", "-1180", "0", "0", "0", "-5", "-5", "-10", "-1190", "-1180",
         "118.000", "9", "0", "1"},
    };
    for (const TaxCase &c : cases) {
        // Puts the row's name in a failure message, since the checks below are shared by all rows.
        SCOPED_TRACE(c.name);
        TradingLine line = keyedLine(*c.kind, c.qty, c.rate, c.discPer, c.mrp);
        // Must come after the line is worked: it starts from the amount, discount and column 11
        // already there.
        taxLine(*c.kind, line, c.rates, QString::fromLatin1(c.gstType));
        EXPECT_EQ(line.taxable, dec(c.taxable));
        EXPECT_EQ(line.taxAmt1, dec(c.taxAmt1));
        EXPECT_EQ(line.taxAmt2, dec(c.taxAmt2));
        EXPECT_EQ(line.taxAmt3, dec(c.taxAmt3));
        EXPECT_EQ(line.taxAmt4, dec(c.taxAmt4));
        EXPECT_EQ(line.taxAmt5, dec(c.taxAmt5));
        // A slab's cess counts in this total (162 + 9 = 171), as does the item's cess on an
        // inclusive sale (180 + 10 = 190). On the purchase and note rows with the item's cess it
        // stays at 36, and the 12.50 and 5 reach only the net.
        EXPECT_EQ(line.taxAmt, dec(c.taxAmt));
        EXPECT_EQ(line.net, dec(c.net));
        // Before tax, this is the net with the discount put back: 1062 + 100 = 1162, or 116.2 each
        // for 10. On the inclusive rows it equals the taxable value instead.
        EXPECT_EQ(line.workedAmount, dec(c.workedAmount));
        EXPECT_EQ(line.workedRate, dec(c.workedRate));
        // The line shows two places while the split uses the rate as given. In the 2.753 row,
        // 132.80 x 2.753 / 105.506 gives 3.47, where the rounded 2.75 would give 3.46.
        EXPECT_EQ(line.taxPer, TradingRounding::r2(c.rates.tper3));
        EXPECT_EQ(line.taxPer1, dec(c.taxPer1));
        EXPECT_EQ(line.taxPer2, dec(c.taxPer1));
        EXPECT_EQ(line.taxPer3, dec(c.taxPer3));
        EXPECT_EQ(line.taxPer4, dec(c.taxPer4));
    }
}

// Taxing an inclusive line must leave its net alone, because the net is what the next run splits
// again. If a run fed its taxable value back in as the net, the figures would shrink each time.
TEST(TradingLine, AnInclusiveLineIsTheSameAfterOneRunOrFive)
{
    const TradingKind &rev = SalesKinds::invoiceGstRev();
    const TaxRates rates = slab("6", "6", "12");
    for (int runs : {1, 2, 5}) {
        SCOPED_TRACE(runs);
        TradingLine line = keyedLine(rev, "1", "100");
        taxLine(rev, line, rates, QStringLiteral("GST"));
        EXPECT_EQ(line.taxable, dec("89.28"));
        line.rate = dec("200");
        // Brings the net to 200 before taxing; setting the rate alone changes no other figure.
        workLine(rev, line, LineRole::KeyedRate);
        for (int i = 0; i < runs; ++i)
            taxLine(rev, line, rates, QStringLiteral("GST"));
        EXPECT_EQ(line.net, dec("200"));
        EXPECT_EQ(line.taxAmt1, dec("10.71"));
        EXPECT_EQ(line.taxAmt2, dec("10.71"));
        EXPECT_EQ(line.taxAmt, dec("21.42"));
        // Each half is rounded first: 200 x 6 / 112 = 10.714, so 10.71 twice, and the taxable
        // value is what remains, 200 - 21.42.
        EXPECT_EQ(line.taxable, dec("178.58"));
        EXPECT_EQ(line.workedRate, dec("178.58"));
    }
}

TEST(TradingLine, SettlingALineTaxesItAgainAfterEveryChange)
{
    const TradingKind &gst = SalesKinds::invoiceGst();
    const TaxRates rates = slab("9", "9", "18");
    TradingLine line = keyedLine(gst, "10", "100");
    taxLine(gst, line, rates, QStringLiteral("GST"));
    ASSERT_EQ(line.net, dec("1180"));

    // A new quantity: the tax follows, never the stale 180.
    line.qty = dec("5");
    // Works the new quantity and then taxes the line: 5 x 100 = 500, with 18% of it being 90.
    settleLine(gst, line, LineRole::Qty, rates, QStringLiteral("GST"));
    EXPECT_EQ(line.taxable, dec("500"));
    EXPECT_EQ(line.taxAmt, dec("90"));
    EXPECT_EQ(line.net, dec("590"));

    // A new GST type: the line moves from CGST and SGST to IGST.
    taxLine(gst, line, rates, QStringLiteral("IGST"));
    // The halves have to be cleared when the type changes, or the line would carry the tax twice.
    EXPECT_EQ(line.taxAmt1, dec("0"));
    EXPECT_EQ(line.taxAmt2, dec("0"));
    EXPECT_EQ(line.taxAmt3, dec("90"));
    EXPECT_EQ(line.net, dec("590"));
}

TEST(TradingLine, WorksAmountDiscountAndColumn11)
{
    const TradingKind &gst = SalesKinds::invoiceGst();
    const TradingKind &rev = SalesKinds::invoiceGstRev();

    TradingLine line = keyedLine(gst, "3", "10");
    EXPECT_EQ(line.amount.toString(2), QStringLiteral("30.00"));
    line.discPer = dec("10");
    workLine(gst, line, LineRole::DiscPer);
    EXPECT_EQ(line.discount.toString(2), QStringLiteral("3.00"));
    EXPECT_EQ(line.taxable, dec("27"));

    line = keyedLine(gst, "3", "1.111");
    EXPECT_EQ(line.amount, dec("3.33"));
    workLine(gst, line, LineRole::KeyedAmount);  // the cursor passes over the amount
    // Passing over the amount works the rate back from the rounded figure: 3.33 / 3 = 1.110, so
    // the keyed 1.111 is not kept.
    EXPECT_EQ(line.rate.toString(3), QStringLiteral("1.110"));

    // Disc% 0 leaves a discount typed by hand; column 11 is the amount less it.
    line = keyedLine(gst, "2", "50");
    line.discount = dec("7.50");
    workLine(gst, line, LineRole::Discount);
    EXPECT_EQ(line.taxable, dec("92.50"));

    // With tax included, column 11 is the net amount.
    line = keyedLine(rev, "2", "59", "10");
    EXPECT_EQ(line.discount, dec("11.80"));
    EXPECT_EQ(line.net, dec("106.20"));
    // Only taxLine splits an inclusive net, and it has not run yet, so nothing is taxable so far.
    EXPECT_EQ(line.taxable, dec("0"));
}

// A rate is worked back by dividing by the quantity, so at zero both the keyed and the worked rate
// keep their last values, here 12.50 and 29.50 / 2 = 14.75. The typed amount of 40 still stands
// and is taxed.
TEST(TradingLine, ARateWorkedBackAtQuantityZeroStaysAsItWas)
{
    const TradingKind &gst = SalesKinds::invoiceGst();
    TradingLine line = keyedLine(gst, "2", "12.50");
    taxLine(gst, line, slab("9", "9", "18"), QStringLiteral("GST"));
    const Decimal workedRate = line.workedRate;
    line.qty = Decimal();
    line.amount = dec("40");
    workLine(gst, line, LineRole::KeyedAmount);
    EXPECT_EQ(line.rate, dec("12.50"));
    taxLine(gst, line, slab("9", "9", "18"), QStringLiteral("GST"));
    EXPECT_EQ(line.workedRate, workedRate);
    EXPECT_EQ(line.taxable, dec("40"));
}

TEST(TradingLine, BackCalculations)
{
    const SplitFromNet a = backCalculationA(dec("118.00"), dec("18"));
    EXPECT_EQ(a.taxAmt.toString(2), QStringLiteral("18.00"));
    EXPECT_EQ(a.taxable.toString(2), QStringLiteral("100.00"));
    const SplitFromNet a12 = backCalculationA(dec("100"), dec("12"));
    // The whole tax is rounded once here: 100 x 12 / 112 = 10.71, leaving 89.29. The inclusive row
    // in the table rounds two halves of 5.36 and so ends at 89.28.
    EXPECT_EQ(a12.taxAmt, dec("10.71"));
    EXPECT_EQ(a12.taxable, dec("89.29"));

    const TradingKind &cess = SalesKinds::invoiceGstRevCess();
    const TaxRates rates = slab("9", "9", "18", "0", "1", "0.50");
    TradingLine line = keyedLine(cess, "10", "119", "0", "50");
    const auto b = backCalculationB(line, rates);
    // Stops the test when there is no result, as the lines below read through the optional.
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->cess1, dec("5"));
    EXPECT_EQ(b->cess2, dec("5"));
    EXPECT_EQ(b->base.toString(2), QStringLiteral("1180.00"));
    EXPECT_EQ(b->taxable.toString(2), QStringLiteral("1000.00"));

    line = keyedLine(cess, "10", "0", "0", "50");
    // With a net of 0 the cess of 10 leaves a base of -10. There is nothing to split, and the
    // empty result says so.
    EXPECT_FALSE(backCalculationB(line, rates).has_value());
}

// A role is resolved to a pointer into the line itself, so writing through it changes the field.
// Column 11 depends on the kind: the taxable value before tax, the net when tax is included.
TEST(TradingLine, FiguresByRole)
{
    const TradingKind &gst = SalesKinds::invoiceGst();
    const TradingKind &rev = SalesKinds::invoiceGstRev();
    TradingLine line;
    *line.figure(gst, LineRole::Column11) = dec("5");
    EXPECT_EQ(line.taxable, dec("5"));
    *line.figure(rev, LineRole::Column11) = dec("7");
    EXPECT_EQ(line.net, dec("7"));
    // A role without a decimal figure gives null, so a caller has to check before writing through
    // the pointer.
    EXPECT_EQ(line.figure(gst, LineRole::TaxCode), nullptr);
    EXPECT_EQ(line.figure(gst, LineRole::WorkedRate), &line.workedRate);
}
