/*
 * Checks the three GST sales kinds as plain data, with no database or window. The first test pins
 * the column number of each line role, and the second ties those columns to the field names in the
 * kind's line query, so a column moved in one place but not the other fails here. The remaining
 * tests pin the settings in which the kinds differ or agree, and the layout key chosen from the
 * print button and the GST type. The tests share no state beyond the kinds themselves, which they
 * just read.
 */
#include "trading/SalesKinds.h"

#include "tests/support/Printers.h"
#include "tests/trading/TradingTestSupport.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The line query's field names in order.
QStringList queryFields(const QString &lineQuery)
{
    // The greedy group runs up to the last " from " on the line. Text that does not match gives an
    // empty capture, which splits into one empty name, so the caller's count against the columns
    // fails instead of passing on nothing.
    static const QRegularExpression select(QStringLiteral("^select (.*) from "), QRegularExpression::CaseInsensitiveOption);
    const QString list = select.match(lineQuery).captured(1);
    QStringList fields;
    // Splits at each comma, so a select list must hold plain fields: ifnull(Qty, 0) would count as
    // two and shift the fields after it.
    for (const QString &f : list.split(u','))
        fields << f.trimmed();
    return fields;
}

}  // namespace

// Column numbers count from 0, and -1 means the kind has no column for the role. The inclusive
// kinds swap Net and Taxable between 11 and 23. The cess kind also puts Mrp at 4, which sends
// Desc1 to 27, and TaxAmt5 at 23, which moves Taxable to 24 and the worked rate and amount to 25
// and 26.
TEST(SalesKinds, RoleMapsFollowTheGridLayouts)
{
    const TradingKind &gst = SalesKinds::invoiceGst();
    const TradingKind &rev = SalesKinds::invoiceGstRev();
    const TradingKind &cess = SalesKinds::invoiceGstRevCess();
    struct Case {
        LineRole role;
        int gst, rev, cess;
    } cases[] = {
        {LineRole::Item, 2, 2, 2},        {LineRole::ItemDesc, 3, 3, 3},   {LineRole::Desc1, 4, 4, 27},
        {LineRole::Mrp, -1, -1, 4},       {LineRole::Qty, 5, 5, 5},        {LineRole::Unit, 6, 6, 6},
        {LineRole::KeyedRate, 7, 7, 7},   {LineRole::KeyedAmount, 8, 8, 8}, {LineRole::DiscPer, 9, 9, 9},
        {LineRole::Discount, 10, 10, 10}, {LineRole::Column11, 11, 11, 11}, {LineRole::TaxCode, 12, 12, 12},
        {LineRole::TaxPer, 13, 13, 13},   {LineRole::TaxAmt, 14, 14, 14},   {LineRole::TaxAmt1, 16, 16, 16},
        {LineRole::TaxAmt2, 18, 18, 18},  {LineRole::TaxAmt3, 20, 20, 20},  {LineRole::TaxPer4, 21, 21, 21},
        {LineRole::TaxAmt4, 22, 22, 22},  {LineRole::TaxAmt5, -1, -1, 23},  {LineRole::Net, 23, 11, 11},
        {LineRole::Taxable, 11, 23, 24},  {LineRole::WorkedRate, 24, 24, 25}, {LineRole::WorkedAmount, 25, 25, 26},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.role));
        EXPECT_EQ(gst.column(c.role), c.gst);
        EXPECT_EQ(rev.column(c.role), c.rev);
        EXPECT_EQ(cess.column(c.role), c.cess);
    }
    // Column 11 answers to two roles in each kind: Column11 and either Net or Taxable. The reverse
    // lookup must give the figure's own role, not Column11.
    EXPECT_EQ(rev.roles.roleAt(11), std::optional<LineRole>(LineRole::Net));
    EXPECT_EQ(gst.roles.roleAt(11), std::optional<LineRole>(LineRole::Taxable));
    // One past the worked amount at 25, where no role stands: the lookup answers nothing instead
    // of a neighbour.
    EXPECT_EQ(gst.roles.roleAt(26), std::nullopt);
}

// Every role names the column its binding says, and each column's binding is the
// line query's field at its index.
TEST(SalesKinds, ColumnsMatchTheirLineQueries)
{
    // The keyed and worked figures trade fields with the price basis: an exclusive kind keys Rate
    // and works out Rate1, while an inclusive kind keys Rate1 and works out Rate.
    struct Named {
        LineRole role;
        const char *exclusive, *inclusive;
    } named[] = {
        {LineRole::Qty, "Qty", "Qty"},          {LineRole::KeyedRate, "Rate", "Rate1"},
        {LineRole::KeyedAmount, "Amount", "Amount1"}, {LineRole::DiscPer, "DiscPer", "DiscPer"},
        {LineRole::Discount, "Discount", "Discount"}, {LineRole::Net, "NetAmount", "NetAmount"},
        {LineRole::Taxable, "TaxableAmt", "TaxableAmt"}, {LineRole::TaxPer, "TaxPer", "TaxPer"},
        {LineRole::TaxAmt, "TaxAmt", "TaxAmt"},   {LineRole::TaxAmt4, "TaxAmt4", "TaxAmt4"},
        {LineRole::WorkedRate, "Rate1", "Rate"}, {LineRole::WorkedAmount, "Amount1", "Amount"},
    };
    for (const TradingKind *kind :
         {&SalesKinds::invoiceGst(), &SalesKinds::invoiceGstRev(), &SalesKinds::invoiceGstRevCess()}) {
        SCOPED_TRACE(kind->windowName.toStdString());
        const QStringList fields = queryFields(kind->lineQuery);
        // Stops the test on a mismatch, because the loop below indexes the columns by the query's
        // field positions.
        ASSERT_EQ(fields.size(), kind->columns.size());
        // The part of the binding before any » is the field name, compared without regard to case.
        for (int i = 0; i < fields.size(); ++i)
            EXPECT_EQ(kind->columns[i].binding.section(u'»', 0, 0).compare(fields[i], Qt::CaseInsensitive), 0)
                << i << " " << fields[i].toStdString();
        for (const Named &n : named) {
            const int column = kind->column(n.role);
            // A missing role gives -1, which must not reach the index below. Mrp and TaxAmt5 are
            // absent from the table because some of these kinds lack them.
            ASSERT_GE(column, 0);
            EXPECT_EQ(kind->columns[column].binding,
                      QString::fromLatin1(kind->inclusive() ? n.inclusive : n.exclusive));
        }
        EXPECT_TRUE(kind->columns[kind->column(LineRole::KeyedAmount)].locked);
        EXPECT_EQ(kind->columns[kind->column(LineRole::Qty)].format, QStringLiteral("0.000"));
        EXPECT_EQ(kind->headerTable, QStringLiteral("Inv_Mast"));
        EXPECT_EQ(kind->entryMode, std::optional<int>(1));
    }
    EXPECT_EQ(SalesKinds::invoiceGstRevCess().columns[22].caption, QStringLiteral("Cess 1"));
    EXPECT_EQ(SalesKinds::invoiceGstRevCess().columns[23].caption, QStringLiteral("Cess 2"));
    EXPECT_TRUE(SalesKinds::invoiceGst().columns[22].hidden);
}

// The cess kind's fifth footer component goes with its TaxAmt5 column, which the other two kinds
// do not have.
TEST(SalesKinds, ConfigurationPoints)
{
    const TradingKind &gst = SalesKinds::invoiceGst();
    const TradingKind &rev = SalesKinds::invoiceGstRev();
    const TradingKind &cess = SalesKinds::invoiceGstRevCess();
    EXPECT_EQ(gst.priceBasis, PriceBasis::Exclusive);
    EXPECT_EQ(rev.priceBasis, PriceBasis::Inclusive);
    EXPECT_EQ(cess.cessSource, CessSource::Item);
    EXPECT_EQ(rev.cessSource, CessSource::Slab);
    EXPECT_EQ(gst.itemRateFill, ItemRateFill::Always);
    EXPECT_EQ(rev.itemRateFill, ItemRateFill::OnlyWithoutAmount);
    EXPECT_TRUE(cess.itemFillsMrpAndCess);
    EXPECT_FALSE(rev.itemFillsMrpAndCess);
    EXPECT_EQ(gst.footerComponents, 4);
    EXPECT_EQ(cess.footerComponents, 5);
    EXPECT_TRUE(cess.placeOfSupplyFromCompany);
    for (const TradingKind *k : {&gst, &rev, &cess}) {
        EXPECT_EQ(k->saveDirection, 0);
        EXPECT_TRUE(k->outstanding.kept);
        EXPECT_EQ(k->outstanding.letter, QStringLiteral("S"));
        EXPECT_EQ(k->numbering.kind, TradingNumbering::Kind::Series);
        EXPECT_EQ(k->entryTypeSrNo, QStringLiteral("2"));
        EXPECT_EQ(k->workedRateScale, 3);
        // The text must match exactly, spacing and case included. It filters on the same entry
        // mode 1 that the kinds carry for their headers.
        EXPECT_TRUE(k->viewQuery.contains(QStringLiteral("Where EntryMode=1")));
    }
}

// The GST type is matched without regard to case, and an empty type takes the same layout as GST.
// The cess kind has no layout of its own for IGST, so IGST falls to the button's general one,
// InvoicePrint for CmdPrint. With cmdPrint2 the type makes no difference in the cases here.
TEST(SalesKinds, PrintLayoutByButtonAndGstType)
{
    const TradingKind &gst = SalesKinds::invoiceGst();
    const TradingKind &cess = SalesKinds::invoiceGstRevCess();
    struct Case {
        const TradingKind *kind;
        const char *button, *type, *key;
    } cases[] = {
        {&gst, "CmdPrint", "NIL GST", "InvoicePrint1"},  {&gst, "CmdPrint", "IGST", "InvoicePrint6"},
        {&gst, "CmdPrint", "igst", "InvoicePrint6"},     {&gst, "CmdPrint", "GST", "InvoicePrint"},
        {&gst, "CmdPrint", "", "InvoicePrint"},          {&gst, "CmdPrint1", "nil gst", "InvoicePrint4"},
        {&gst, "CmdPrint1", "IGST", "InvoicePrint7"},    {&gst, "CmdPrint1", "", "InvoicePrint3"},
        {&cess, "CmdPrint", "IGST", "InvoicePrint"},     {&cess, "CmdPrint1", "IGST", "InvoicePrint8"},
        {&cess, "CmdPrint1", "GST", "InvoicePrint8"},    {&cess, "CmdPrint1", "NIL GST", "InvoicePrint4"},
        {&gst, "cmdPrint2", "IGST", "InvoicePrint5"},    {&cess, "cmdPrint2", "NIL GST", "InvoicePrint5"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.kind->printLayoutFor(QString::fromLatin1(c.button), QString::fromLatin1(c.type)),
                  QString::fromLatin1(c.key))
            << c.button << " " << c.type;
}
