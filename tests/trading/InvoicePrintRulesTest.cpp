/*
 * Pins how a window kind, a print button, a GST type and the other-tax texts decide which layout
 * an invoice prints in and which objects on it are hidden. setupFor answers both questions at
 * once, so the first test reads only its reportKey and the second only its list of objects.
 * readsAsZero, otherTaxLines and wordsFormula are also called on their own, which shows which rule
 * broke when a setup comes out wrong. The tests open no window and run no query.
 */
#include "trading/InvoicePrintRules.h"
#include "trading/SalesKinds.h"

#include <gtest/gtest.h>

using namespace InvoicePrintRules;

// Every window, button and GST type as shown, against the layout each takes.
TEST(InvoicePrintRules, TheLayoutOfEachWindowButtonAndGstType)
{
    // The lower-case igst must pick the same layout as IGST, and an empty type must fall back to
    // the GST layout.
    const char *types[] = {"GST", "IGST", "NIL GST", "igst", ""};
    // Per button, the layout for each type above, in that order.
    struct Row {
        const TradingKind *kind;
        const char *button;
        // Matched to types by position: keys[t] is the layout for types[t]. A sixth type needs a
        // sixth key in every row and a higher bound in the loop below.
        const char *keys[5];
    } rows[] = {
        {&SalesKinds::invoiceGst(), "CmdPrint", {"InvoicePrint", "InvoicePrint6", "InvoicePrint1", "InvoicePrint6", "InvoicePrint"}},
        {&SalesKinds::invoiceGst(), "CmdPrint1", {"InvoicePrint3", "InvoicePrint7", "InvoicePrint4", "InvoicePrint7", "InvoicePrint3"}},
        {&SalesKinds::invoiceGst(), "cmdPrint2", {"InvoicePrint5", "InvoicePrint5", "InvoicePrint5", "InvoicePrint5", "InvoicePrint5"}},
        {&SalesKinds::invoiceGstRev(), "CmdPrint", {"InvoicePrint", "InvoicePrint6", "InvoicePrint1", "InvoicePrint6", "InvoicePrint"}},
        {&SalesKinds::invoiceGstRev(), "CmdPrint1", {"InvoicePrint3", "InvoicePrint7", "InvoicePrint4", "InvoicePrint7", "InvoicePrint3"}},
        {&SalesKinds::invoiceGstRev(), "cmdPrint2", {"InvoicePrint5", "InvoicePrint5", "InvoicePrint5", "InvoicePrint5", "InvoicePrint5"}},
        {&SalesKinds::invoiceGstRevCess(), "CmdPrint", {"InvoicePrint", "InvoicePrint", "InvoicePrint1", "InvoicePrint", "InvoicePrint"}},
        {&SalesKinds::invoiceGstRevCess(), "CmdPrint1", {"InvoicePrint8", "InvoicePrint8", "InvoicePrint4", "InvoicePrint8", "InvoicePrint8"}},
        {&SalesKinds::invoiceGstRevCess(), "cmdPrint2", {"InvoicePrint5", "InvoicePrint5", "InvoicePrint5", "InvoicePrint5", "InvoicePrint5"}},
    };
    // The amount and the empty list of other taxes stay fixed, because only the layout key is
    // compared here.
    for (const Row &r : rows)
        for (int t = 0; t < 5; ++t)
            EXPECT_EQ(setupFor(*r.kind, QString::fromLatin1(r.button), QString::fromLatin1(types[t]), QStringLiteral("1.00"), {})
                          .reportKey,
                      QString::fromLatin1(r.keys[t]))
                << r.kind->windowName.toStdString() << " " << r.button << " '" << types[t] << "'";
}

namespace {

// "name=hidden" for each object, in order.
QStringList flags(const PrintSetup &s)
{
    // Keeps the order of the setup's list, so the comparisons below fail on a changed order as
    // well as on a wrong flag.
    QStringList out;
    for (const auto &[object, hidden] : s.objects)
        out << object + (hidden ? QStringLiteral("=hidden") : QStringLiteral("=shown"));
    return out;
}

}  // namespace

TEST(InvoicePrintRules, OtherTaxLinesAreHiddenOnlyWhenTheirBoxReadsZero)
{
    const TradingKind &gst = SalesKinds::invoiceGst();
    const PrintSetup full = setupFor(gst, QStringLiteral("CmdPrint"), QStringLiteral("GST"), QStringLiteral("10"),
                                {QStringLiteral("0.00"), QStringLiteral("5.00"), QStringLiteral("0")});
    // A tax line is two objects, its name and its amount, and both must carry the same flag, or a
    // name would print without its figure.
    EXPECT_EQ(flags(full), (QStringList{"OtherTax1Name=hidden", "OtherTax1=hidden", "OtherTax2Name=shown", "OtherTax2=shown",
                                        "OtherTax3Name=hidden", "OtherTax3=hidden"}));
    // The half page has one line, for the first other tax.
    const PrintSetup half = setupFor(gst, QStringLiteral("CmdPrint1"), QStringLiteral("GST"), QStringLiteral("10"),
                                {QStringLiteral("0.00"), QStringLiteral("5.00"), QString()});
    // The 5.00 in the second box leaves no entry at all, neither shown nor hidden, because this
    // layout has no object for it.
    EXPECT_EQ(flags(half), (QStringList{"OtherTax1Name=hidden", "OtherTax1=hidden"}));
    // Only an amount equal to zero hides its line.
    const struct {
        const char *text;
        bool zero;
    } amounts[] = {{"0", true}, {"0.00", true}, {"0.000", true}, {"", true}, {"0.01", false}, {"-1.00", false}, {"5", false}};
    // An empty box counts as zero but -1.00 does not, so the rule is equality with zero, not a
    // test for a positive amount.
    for (const auto &a : amounts)
        EXPECT_EQ(readsAsZero(QString::fromLatin1(a.text)), a.zero) << a.text;
    // Every print sets every line both ways: a print with other taxes after one
    // without shows them again.
    const PrintSetup again = setupFor(gst, QStringLiteral("CmdPrint"), QStringLiteral("GST"), QStringLiteral("10"),
                                 {QStringLiteral("1.00"), QStringLiteral("2.00"), QStringLiteral("3.00")});
    EXPECT_EQ(flags(again), (QStringList{"OtherTax1Name=shown", "OtherTax1=shown", "OtherTax2Name=shown", "OtherTax2=shown",
                                         "OtherTax3Name=shown", "OtherTax3=shown"}));
    EXPECT_EQ(otherTaxLines(QStringLiteral("InvoicePrint6")), 3);
    EXPECT_EQ(otherTaxLines(QStringLiteral("InvoicePrint5")), 1);
}

TEST(InvoicePrintRules, TheStoredAmountInWords)
{
    EXPECT_EQ(wordsFormula(QStringLiteral("1062.00")), QStringLiteral("ProperCase('RUPEES ONE THOUSAND SIXTY TWO ONLY')"));
    // A paisa part adds its own clause and leaves two spaces before ONLY; a whole amount such as
    // 1062.00 has neither.
    EXPECT_EQ(wordsFormula(QStringLiteral("1234.50")),
              QStringLiteral("ProperCase('RUPEES ONE THOUSAND TWO HUNDRED THIRTY FOUR AND PAISA FIFTY  ONLY')"));
    // The .10 must read as TEN paisa, not ONE, so both decimals count.
    EXPECT_EQ(wordsFormula(QStringLiteral("1115.10")),
              QStringLiteral("ProperCase('RUPEES ONE THOUSAND ONE HUNDRED FIFTEEN AND PAISA TEN  ONLY')"));
    // The same invoice twice: the same words.
    EXPECT_EQ(wordsFormula(QStringLiteral("1062.00")), wordsFormula(QStringLiteral("1062.00")));
}
