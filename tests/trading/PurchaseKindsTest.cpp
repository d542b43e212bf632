/*
 * Pins down two purchase line layouts and the arithmetic behind a grid line, without opening a
 * window or running a query. A line is either built from decimal text and passed through workLine
 * and then taxLine, or kept as cell text and driven by cellEvent one typed cell at a time. Both
 * ways meet in TradingLine, whose amounts footerTotals then adds up for the bill. Columns are
 * mostly found by role through the kind, because the same figure can stand at different positions
 * in the two layouts. The later tests run the same grid rules over the sales and note kinds too.
 */
#include "trading/GridLineRules.h"
#include "trading/PurchaseKinds.h"
#include "trading/TradingFooter.h"

#include "tests/support/Printers.h"
#include "tests/trading/TradingTestSupport.h"

#include <QRegularExpression>

#include <iterator>

#include <gtest/gtest.h>

using namespace GridLineRules;

namespace {

// Takes the text between "select" and the last " from " and cuts it at the commas, so a field must
// not contain a comma itself, as a function call with two arguments would. A query that doesn't
// match yields one empty field, which the caller's size check then catches.
QStringList queryFields(const QString &lineQuery)
{
    // The dot does not match a line break, so the field list has to stand on one line of the
    // query.
    static const QRegularExpression select(QStringLiteral("^select (.*) from "), QRegularExpression::CaseInsensitiveOption);
    QStringList fields;
    for (const QString &f : select.match(lineQuery).captured(1).split(u','))
        fields << f.trimmed();
    return fields;
}

// A purchase line with its taxable value, taxed as the window taxes it.
TradingLine taxed(const TradingKind &kind, const char *qty, const char *rate, const char *mrp, const TaxRates &rates,
                  const char *gstType)
{
    TradingLine line;
    line.qty = dec(qty);
    line.rate = dec(rate);
    line.mrp = dec(mrp);
    // This has to run before taxLine, which starts from the taxable value worked out here.
    // KeyedRate makes the rate the given figure: quantity 10 at 20 becomes 200, and 18% of that is
    // then 36.
    workLine(kind, line, LineRole::KeyedRate);
    taxLine(kind, line, rates, QString::fromLatin1(gstType));
    return line;
}

// A line held in cells as the grid holds it, with the events the grid raises.
struct Cells {
    // Held by reference, so the kind must outlive the Cells.
    const TradingKind &kind;
    // Cell text by column number; a column not yet written reads as an empty string.
    QMap<int, QString> text;
    QString cell(LineRole role) const { return text.value(kind.column(role)); }
    // Plays one cell being typed and left: hold the value, read the line from the cells, work the
    // event, write the results back. Nothing but the text survives between two calls, so a figure
    // rounded in its cell is what the next event starts from.
    void type(LineRole role, const char *value, const std::optional<TaxRates> &rates = std::nullopt)
    {
        const int column = kind.column(role);
        // The value is rounded to its column's places before the line is read, so the sums use the
        // held figure and not the keystrokes.
        text[column] = heldValue(kind, column, DbValue(QString::fromLatin1(value))).toString();
        TradingLine line = lineOf(kind, [this](int c) { return text.value(c); });
        cellEvent(kind, line, column, rates, QStringLiteral("GST"));
        // The results may overwrite the very cell just typed, as when a typed tax of 5 comes back
        // as 360.
        for (const auto &[c, v] : cellsOf(kind, line))
            text[c] = v.toString();
    }
};

}  // namespace

// The two layouts as data: positions, captions, which column is shown, numeric or locked.
TEST(PurchaseKinds, TheTwoLayouts)
{
    const TradingKind &plain = PurchaseKinds::purchaseGst();
    const TradingKind &cess = PurchaseKinds::purchaseGstCess();
    // Asserted rather than expected, because the checks below index the columns directly, up to
    // position 27 in the cess layout.
    ASSERT_EQ(plain.columns.size(), 26);
    ASSERT_EQ(cess.columns.size(), 28);
    for (const TradingKind *k : {&plain, &cess}) {
        SCOPED_TRACE(k->windowName.toStdString());
        // The query's fields stand in the grid's column order.
        const QStringList fields = queryFields(k->lineQuery);
        ASSERT_EQ(fields.size(), k->columns.size());
        for (int i = 0; i < fields.size(); ++i)
            EXPECT_EQ(fields[i].compare(k->columns[i].binding.section(u'\u00BB', 0, 0), Qt::CaseInsensitive), 0) << i;
        EXPECT_FALSE(k->columns[8].locked) << "Amount takes typing";
        EXPECT_TRUE(k->columns[3].locked) << "Item Desc takes no typing";
        EXPECT_EQ(k->headerTable, QStringLiteral("Pur_Mast"));
        EXPECT_EQ(k->lineGridTag(), QStringLiteral("pur_Sub"));
        EXPECT_EQ(k->entryMode, std::optional<int>(1));
        EXPECT_EQ(k->heading, QStringLiteral("Purchase Entry"));
        EXPECT_EQ(k->viewHeading, QStringLiteral("Purchase Entry"));
        // Taxable and TaxCode keep their positions in both layouts, unlike Net, which is checked
        // separately below.
        EXPECT_EQ(k->column(LineRole::Taxable), 11);
        EXPECT_EQ(k->column(LineRole::TaxCode), 12);
    }
    // The positions where the layouts part. MRP takes position 4 in the cess layout, and the two
    // cess columns push Net Amount from 23 to 24. Positions 22 and 24 are hidden and have no
    // caption in the plain layout.
    struct Column {
        int position;
        const char *plainCaption, *cessCaption;
        bool plainShown, cessShown;
        bool cessNumeric;
    } columns[] = {
        {4, "Item Desc1", "MRP", true, true, true},
        {22, "", "Cess 1", false, true, false},
        {23, "Net Amount", "Cess 2", true, true, false},
        {24, "", "Net Amount", false, true, true},
    };
    for (const Column &c : columns) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(plain.columns[c.position].caption, QString::fromLatin1(c.plainCaption));
        EXPECT_EQ(cess.columns[c.position].caption, QString::fromLatin1(c.cessCaption));
        EXPECT_EQ(!plain.columns[c.position].hidden, c.plainShown);
        EXPECT_EQ(!cess.columns[c.position].hidden, c.cessShown);
        EXPECT_EQ(cess.columns[c.position].rightAligned, c.cessNumeric);
    }
    // The description that gave up position 4 to MRP reappears at the end of the cess layout.
    EXPECT_EQ(cess.columns[27].caption, QStringLiteral("Item Desc1"));
    EXPECT_TRUE(cess.columns[2].binding.endsWith(QStringLiteral("\u00BBItemMRP")));
    EXPECT_FALSE(plain.columns[2].binding.contains(QStringLiteral("ItemMRP")));
    // Net differs by one position between the layouts, so code that wants it has to ask column()
    // and not use a fixed number.
    EXPECT_EQ(plain.column(LineRole::Net), 23);
    EXPECT_EQ(cess.column(LineRole::Net), 24);
    EXPECT_EQ(cess.column(LineRole::WorkedRate), 25);
    // Three consignee address lines in the plain window, two in the cess window.
    auto tags = [](const TradingKind &k) {
        QStringList t;
        for (const HeaderControl &c : k.header)
            t << c.tag;
        return t;
    };
    EXPECT_TRUE(tags(plain).contains(QStringLiteral("C_Add3")));
    EXPECT_FALSE(tags(cess).contains(QStringLiteral("C_Add3")));
    // Three components match the tax amounts 1 to 3; the cess layout also totals amounts 4 and 5,
    // as FooterTotals shows.
    EXPECT_EQ(plain.footerComponents, 3);
    EXPECT_EQ(cess.footerComponents, 5);
}

// The line tax of both windows, on top of the taxable value.
TEST(PurchaseKinds, LineTax)
{
    const TradingKind *plain = &PurchaseKinds::purchaseGst();
    const TradingKind *cess = &PurchaseKinds::purchaseGstCess();
    // Figures are decimal text, so the expected values are exact. In the item cess row 10 at 20 is
    // taxable 200, and 9% twice gives 36. The first cess is 5% of the MRP value, 10 x 25 = 250, so
    // 12.5; the second is 0.5 a unit, so 5. Net is 200 + 36 + 12.5 + 5 = 253.5, or 25.35 a unit.
    struct Case {
        const char *name;
        const TradingKind *kind;
        const char *qty, *rate, *mrp;
        TaxRates rates;
        const char *gstType;
        const char *taxPer, *taxAmt1, *taxAmt2, *taxAmt3, *taxAmt4, *taxAmt5, *taxAmt, *net, *workedRate;
    } cases[] = {
        {"GST", plain, "1", "1000", "0", slab("9", "9", "18"), "GST",
         "18", "90", "90", "0", "0", "0", "180", "1180", "1180"},
        {"IGST", plain, "1", "1000", "0", slab("9", "9", "18"), "IGST",
         "18", "0", "0", "180", "0", "0", "180", "1180", "1180"},
        {"NIL GST splits as GST", plain, "1", "1000", "0", slab("9", "9", "18"), "NIL GST",
         "18", "90", "90", "0", "0", "0", "180", "1180", "1180"},
        {"half away from zero", plain, "1", "12.20", "0", slab("2.5", "2.5", "5"), "GST",
         "5", "0.31", "0.31", "0", "0", "0", "0.62", "12.82", "12.82"},
        {"slab cess inside the tax", plain, "1", "1000", "0", slab("9", "9", "18", "1"), "GST",
         "18", "90", "90", "0", "10", "0", "190", "1190", "1190"},
        {"slab cess on IGST", plain, "1", "1000", "0", slab("9", "9", "18", "1"), "IGST",
         "18", "0", "0", "180", "10", "0", "190", "1190", "1190"},
        {"item cess beside the tax", cess, "10", "20", "25", slab("9", "9", "18", "7", "5", "0.5"), "GST",
         "18", "18", "18", "0", "12.5", "5", "36", "253.5", "25.35"},
        {"item cess on IGST", cess, "10", "20", "25", slab("9", "9", "18", "0", "5", "0.5"), "IGST",
         "18", "0", "0", "36", "12.5", "5", "36", "253.5", "25.35"},
        {"no slab", cess, "2", "50", "0", slab("0", "0", "0"), "GST",
         "0", "0", "0", "0", "0", "0", "0", "100", "50"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TradingLine line = taxed(*c.kind, c.qty, c.rate, c.mrp, c.rates, c.gstType);
        EXPECT_EQ(line.taxPer, dec(c.taxPer));
        // Each half is rounded by itself before they are added: 2.5% of 12.20 is 0.305, held as
        // 0.31, and twice that is 0.62, where 5% taken at once would give 0.61.
        EXPECT_EQ(line.taxAmt1, dec(c.taxAmt1));
        EXPECT_EQ(line.taxAmt2, dec(c.taxAmt2));
        EXPECT_EQ(line.taxAmt3, dec(c.taxAmt3));
        EXPECT_EQ(line.taxAmt4, dec(c.taxAmt4));
        EXPECT_EQ(line.taxAmt5, dec(c.taxAmt5));
        // The plain window counts the slab's cess in this sum (180 + 10 = 190), while the cess
        // window leaves both cesses out of it and adds them only to the net.
        EXPECT_EQ(line.taxAmt, dec(c.taxAmt));
        EXPECT_EQ(line.net, dec(c.net));
        EXPECT_EQ(line.workedRate, dec(c.workedRate));
    }
    // The cess window's code cess is never read: the item's percentage is TaxPer4.
    EXPECT_EQ(taxed(*cess, "10", "20", "25", slab("9", "9", "18", "7", "5", "0.5"), "GST").taxPer4, dec("5"));
    // Rate1 is Amount1 over Qty at three places; at quantity 0 it is 0.
    TradingLine line;
    // Built by hand without workLine, since taxLine needs only the quantity and the taxable value
    // here. With no tax the net stays 100, and 100 / 3 is 33.333.
    line.qty = dec("3");
    line.taxable = dec("100");
    taxLine(*plain, line, slab("0", "0", "0"), QStringLiteral("GST"));
    EXPECT_EQ(line.workedRate, dec("33.333"));
    line.qty = Decimal();
    // A stale figure is put in first, so that the check proves taxLine writes 0 and doesn't merely
    // leave the field alone.
    line.workedRate = dec("7");
    taxLine(*plain, line, slab("0", "0", "0"), QStringLiteral("GST"));
    EXPECT_EQ(line.workedRate, Decimal());
}

// The totals are taken twice, because an other tax given as a percentage needs the gross of the
// first pass before it can enter the net of the second.
TEST(PurchaseKinds, FooterTotals)
{
    const TradingKind &plain = PurchaseKinds::purchaseGst();
    const TradingLine line = taxed(plain, "1", "1000", "0", slab("9", "9", "18"), "GST");
    const FooterTotals bill = footerTotals(plain, {line}, {});
    // The percentage is taken on the gross with the line tax in it: 5% of 1180 is 59, where 5% of
    // the taxable 1000 would be 50.
    const auto other = otherTaxAmount(bill.gross, dec("5"));
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->toString(2), QStringLiteral("59.00"));
    const FooterTotals withOther = footerTotals(plain, {line}, {*other});
    // 1180 + 59; the other tax raises the net and leaves the line tax totals as they were.
    EXPECT_EQ(withOther.net.toString(2), QStringLiteral("1239.00"));
    EXPECT_EQ(withOther.taxAmt1.toString(2), QStringLiteral("90.00"));
    // The slab's cess has no total of its own in the plain window.
    const TradingLine cessed = taxed(plain, "1", "1000", "0", slab("9", "9", "18", "1"), "GST");
    // The 10 of cess is already inside the line's tax amount of 190, so this total stays 0.
    EXPECT_EQ(footerTotals(plain, {cessed}, {}).taxAmt4, Decimal());
    const TradingKind &cess = PurchaseKinds::purchaseGstCess();
    const TradingLine item = taxed(cess, "10", "20", "25", slab("9", "9", "18", "0", "5", "0.5"), "GST");
    const FooterTotals cessBill = footerTotals(cess, {item}, {});
    EXPECT_EQ(cessBill.taxAmt4, dec("12.50"));
    EXPECT_EQ(cessBill.taxAmt5, dec("5.00"));
    // The two cesses, 12.50 and 5.00, stay out of the tax total but count in the gross: 200 + 36 +
    // 12.50 + 5.00 = 253.50.
    EXPECT_EQ(cessBill.taxAmt, dec("36.00"));
    EXPECT_EQ(cessBill.gross, dec("253.50"));
    // No lines: every label 0.00 and the net the other tax alone.
    const FooterTotals empty = footerTotals(plain, {}, {dec("12.5")});
    EXPECT_EQ(empty.gross.toString(2), QStringLiteral("0.00"));
    EXPECT_EQ(empty.taxAmt.toString(2), QStringLiteral("0.00"));
    EXPECT_EQ(empty.net.toString(2), QStringLiteral("12.50"));
}

// Reading and holding are separate steps: leadingNumber turns text into a number and gives 0 when
// there is none, while heldValue decides what the cell keeps and leaves an empty cell empty.
TEST(GridLineRules, ReadingAndHoldingTypedNumbers)
{
    const TradingKind &plain = PurchaseKinds::purchaseGst();
    struct Case {
        const char *text, *number;
    } numbers[] = {{"12a", "12"}, {"-2.5", "-2.5"}, {"", "0"}, {"abc", "0"}, {" 7.25x", "7.25"}, {"-", "0"},
                   {"3.", "3"}, {".5", "0.5"}, {"1.2.3", "1.2"}};
    // Reading skips leading blanks and stops at the first character that can't continue the
    // number, so "1.2.3" gives 1.2 and a lone minus gives 0.
    for (const Case &c : numbers)
        EXPECT_EQ(leadingNumber(QString::fromLatin1(c.text)), dec(c.number)) << c.text;
    // Places depend on the column: two for discount and amount, three for quantity and discount
    // percent, four for the rate. A half goes up, so 2.555 is held as 2.56.
    struct Held {
        LineRole role;
        const char *typed, *held;
    } held[] = {
        {LineRole::Discount, "2.555", "2.56"}, {LineRole::KeyedAmount, "10.005", "10.01"},
        {LineRole::Qty, "1.23456", "1.235"},   {LineRole::KeyedRate, "10.55555", "10.5556"},
        {LineRole::DiscPer, "2.5555", "2.556"}, {LineRole::Qty, "12a", "12"},
        {LineRole::Qty, "", ""},
    };
    for (const Held &h : held) {
        const int column = plain.column(h.role);
        // Compared as text, so padding would fail too: "12a" must be held as "12" and not as
        // "12.000".
        EXPECT_EQ(heldValue(plain, column, DbValue(QString::fromLatin1(h.typed))).toString(), QString::fromLatin1(h.held))
            << h.typed;
    }
    // The description keeps what was typed.
    EXPECT_EQ(heldValue(plain, 4, DbValue(QStringLiteral("12.555 box"))).toString(), QStringLiteral("12.555 box"));
    // Position 4 is the MRP in the cess layout and so has a scale, while the plain layout keeps
    // text there.
    EXPECT_EQ(heldScale(PurchaseKinds::purchaseGstCess(), 4), 3);
}

// Every kind holds a typed figure at the places its lines table keeps, rounded as
// the column shows it (a half away from zero): the line is worked out from what
// is stored. A rate is kept to three places on the sales lines, four elsewhere.
TEST(GridLineRules, EveryKindHoldsATypedFigureAtItsColumnsPlaces)
{
    const struct {
        const TradingKind *kind;
        const char *rate;
    } kinds[] = {
        {&SalesKinds::invoiceGst(), "10.556"},        {&SalesKinds::invoiceGstRev(), "10.556"},
        {&SalesKinds::invoiceGstRevCess(), "10.556"}, {&PurchaseKinds::purchaseGst(), "10.5556"},
        {&PurchaseKinds::purchaseGstCess(), "10.5556"}, {&NoteKinds::debitGst(), "10.5556"},
        {&NoteKinds::creditGst(), "10.5556"},
    };
    // Ties the table to everyKind(): a kind added there fails here until it gets a row. Only the
    // counts are compared, not which kinds are listed.
    ASSERT_EQ(std::size(kinds), size_t(everyKind().size()));
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.kind->windowName.toStdString());
        const TradingKind &kind = *k.kind;
        EXPECT_EQ(heldValue(kind, kind.column(LineRole::KeyedRate), DbValue(QStringLiteral("10.55555"))).toString(),
                  QString::fromLatin1(k.rate));
        Cells line{kind, {}};
        line.type(LineRole::Qty, "1");
        line.type(LineRole::KeyedRate, "100");
        // 7.125 is held as 7.13, and 100 - 7.13 is 92.87. Working from the unrounded figure would
        // give 92.875, which rounds to 92.88, so the check below tells the two apart.
        line.type(LineRole::Discount, "7.125");
        EXPECT_EQ(line.cell(LineRole::Discount), QStringLiteral("7.13"));
        // Compared as a number, so the way the cell writes its decimals doesn't matter.
        EXPECT_EQ(dec(qPrintable(line.cell(LineRole::Column11))), dec("92.87"));
    }
}

TEST(GridLineRules, CharactersAndQuantity)
{
    const TradingKind &plain = PurchaseKinds::purchaseGst();
    const TradingKind &cess = PurchaseKinds::purchaseGstCess();
    // A figure column passes digits, the minus, the point and backspace, but no blank or letter.
    // The description columns refuse both kinds of quote or the one tried. Position 4 takes a
    // letter in the plain layout and refuses it in the cess layout, where it is the MRP.
    struct Case {
        const TradingKind *kind;
        int column;
        char typed;
        bool passes;
    } cases[] = {
        {&plain, 5, '7', true},   {&plain, 5, 'a', false}, {&plain, 5, '-', true},  {&plain, 5, '.', true},
        {&plain, 5, '\b', true},  {&plain, 5, ' ', false}, {&plain, 4, '\'', false}, {&plain, 4, '"', false},
        {&plain, 4, 'a', true},   {&cess, 4, 'a', false},  {&cess, 22, 'a', true},  {&cess, 23, '\'', false},
        {&cess, 27, '\'', false}, {&plain, 2, 'x', true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(acceptsCharacter(*c.kind, c.column, c.typed), c.passes) << c.column << " " << c.typed;
    // Zero and empty are refused alike, but a negative quantity passes. The rule looks at the
    // column as well, so a 0 at position 7 is accepted.
    EXPECT_TRUE(quantityRefused(plain, 5, QStringLiteral("0")));
    EXPECT_TRUE(quantityRefused(plain, 5, QString()));
    EXPECT_FALSE(quantityRefused(plain, 5, QStringLiteral("-1")));
    EXPECT_FALSE(quantityRefused(plain, 7, QStringLiteral("0")));
    EXPECT_EQ(zeroQuantityMessage(), QStringLiteral("Qty Cannot Be Empty...Please Enter"));
    // Tax follows from the GST code on, and from the cess window's last description.
    EXPECT_FALSE(taxesAt(plain, 11));
    EXPECT_TRUE(taxesAt(plain, 12));
    // The plain layout has its description at position 4, ahead of the GST code, so leaving it
    // works no tax.
    EXPECT_FALSE(taxesAt(plain, 4));
    EXPECT_TRUE(taxesAt(cess, 27));
}

// Keying a line cell by cell, as the grid's events work it.
TEST(GridLineRules, KeyingALine)
{
    const TradingKind &plain = PurchaseKinds::purchaseGst();
    Cells line{plain, {}};
    line.type(LineRole::Qty, "3");
    line.type(LineRole::KeyedRate, "10.556");
    // 3 x 10.556 is 31.668, held at two places.
    EXPECT_EQ(line.cell(LineRole::KeyedAmount), QStringLiteral("31.67"));
    // Amount and rate drive each other, so leaving Amount unchanged still reworks the rate: 31.67
    // / 3 is 10.557 at three places, no longer the 10.556 that was typed.
    line.type(LineRole::KeyedAmount, "31.67");  // leaving Amount
    EXPECT_EQ(line.cell(LineRole::KeyedRate), QStringLiteral("10.557"));

    Cells d{plain, {}};
    d.type(LineRole::Qty, "2.5");
    d.type(LineRole::KeyedRate, "10");
    EXPECT_EQ(dec(qPrintable(d.cell(LineRole::KeyedAmount))), dec("25"));
    // 10% of 25 is a discount of 2.5, which leaves 22.5 taxable.
    d.type(LineRole::DiscPer, "10");
    EXPECT_EQ(d.cell(LineRole::Discount), QStringLiteral("2.5"));
    EXPECT_EQ(d.cell(LineRole::Taxable), QStringLiteral("22.5"));
    // A percent of zero or less does not clear the discount; the earlier 2.5 stays, so a discount
    // typed as an amount can live beside an empty percent.
    d.type(LineRole::DiscPer, "0");
    EXPECT_EQ(d.cell(LineRole::Discount), QStringLiteral("2.5"));
    d.type(LineRole::DiscPer, "-5");
    EXPECT_EQ(d.cell(LineRole::Discount), QStringLiteral("2.5"));
    // A typed discount is held at two places and so is the taxable value.
    d.type(LineRole::Discount, "2.555");
    // 25 - 2.56; the unrounded 2.555 would leave 22.445 and round to 22.45.
    EXPECT_EQ(d.cell(LineRole::Taxable), QStringLiteral("22.44"));

    // A quantity changed after the tax: amount and taxable follow, the tax waits
    // for a cell of the tax part.
    Cells t{plain, {}};
    t.type(LineRole::Qty, "1");
    t.type(LineRole::KeyedRate, "1000");
    // The slab is handed in with the event, and this is what first puts tax on the line: 18% of
    // 1000.
    t.type(LineRole::TaxCode, "0", slab("9", "9", "18"));
    EXPECT_EQ(dec(qPrintable(t.cell(LineRole::TaxAmt))), dec("180"));
    EXPECT_EQ(dec(qPrintable(t.cell(LineRole::Net))), dec("1180"));
    // No slab comes with this event. Taxable moves to 2000 while the tax stays at 180, so the line
    // is out of step until a tax cell is left.
    t.type(LineRole::Qty, "2");
    EXPECT_EQ(dec(qPrintable(t.cell(LineRole::Taxable))), dec("2000"));
    EXPECT_EQ(dec(qPrintable(t.cell(LineRole::TaxAmt))), dec("180"));
    // The tax is worked again from the current taxable value, 18% of 2000, and the typed 5 is
    // lost.
    t.type(LineRole::TaxAmt, "5", slab("9", "9", "18"));  // typed tax is replaced
    EXPECT_EQ(dec(qPrintable(t.cell(LineRole::TaxAmt))), dec("360"));
    EXPECT_EQ(dec(qPrintable(t.cell(LineRole::Net))), dec("2360"));

    // Quantity 0: the rate from the amount and Rate1 are 0; an empty amount reads 0.
    Cells z{plain, {}};
    z.type(LineRole::Qty, "0");
    // An amount over quantity 0 has no rate, so the rule gives 0 where a division would fail.
    z.type(LineRole::KeyedAmount, "50");
    EXPECT_EQ(dec(qPrintable(z.cell(LineRole::KeyedRate))), Decimal());
    z.type(LineRole::TaxCode, "0", slab("0", "0", "0"));
    EXPECT_EQ(dec(qPrintable(z.cell(LineRole::WorkedRate))), Decimal());
    Cells e{plain, {}};
    // Nothing but the percent has been typed, so the discount is 10% of an amount that reads as 0.
    e.type(LineRole::DiscPer, "10");
    EXPECT_EQ(dec(qPrintable(e.cell(LineRole::Discount))), Decimal());
}

// itemFills returns the cells to change as a list of column, value and shown text, and what it
// leaves out stays as it was in the line. That makes an absent fill different from a fill with a
// null value.
TEST(GridLineRules, WhatAnItemFills)
{
    ItemDefaults item;
    item.unitAuto = 4;
    item.unitCode = QStringLiteral("KG");
    item.gstAuto = 9;
    item.gstCode = QStringLiteral("G18");
    item.taxRate4 = dec("5");
    item.taxRate5 = dec("0.5");
    item.mrp = dec("25");
    // Keeps the order of the fills, so the comparisons below fix the order as well as the set of
    // columns.
    auto columns = [](const QList<CellFill> &fills) {
        QList<int> c;
        for (const CellFill &f : fills)
            c << f.column;
        return c;
    };
    // The item's cess rates and MRP are set, yet the plain layout takes only the unit and the GST
    // code.
    EXPECT_EQ(columns(itemFills(PurchaseKinds::purchaseGst(), item)), (QList<int>{6, 12}));
    const QList<CellFill> cess = itemFills(PurchaseKinds::purchaseGstCess(), item);
    EXPECT_EQ(columns(cess), (QList<int>{6, 21, 23, 4, 12}));
    // Index 2 is the fill for column 23, which takes the item's taxRate5; index 4 is column 12,
    // where the code is the text shown.
    EXPECT_EQ(cess[2].value.toDecimal(), dec("0.5"));
    EXPECT_EQ(cess[4].shown, QStringLiteral("G18"));
    // An item without a unit or GST code: the purchases and the notes empty the
    // line's Unit and GST Code, the sales windows leave them as they are.
    const struct {
        const TradingKind *kind;
        bool empties;
    } withoutCodes[] = {
        {&SalesKinds::invoiceGst(), false},       {&SalesKinds::invoiceGstRev(), false},
        {&SalesKinds::invoiceGstRevCess(), false}, {&PurchaseKinds::purchaseGst(), true},
        {&PurchaseKinds::purchaseGstCess(), true}, {&NoteKinds::debitGst(), true},
        {&NoteKinds::creditGst(), true},
    };
    // The same guard as in the rounding test: a new kind must state here whether it empties the
    // two cells.
    ASSERT_EQ(std::size(withoutCodes), size_t(everyKind().size()));
    for (const auto &c : withoutCodes) {
        SCOPED_TRACE(c.kind->windowName.toStdString());
        const int unit = c.kind->column(LineRole::Unit);
        const int code = c.kind->column(LineRole::TaxCode);
        QList<int> emptied;
        // A default item has neither unit nor GST code. Fills for other columns are passed over,
        // since only these two differ between the kinds.
        for (const CellFill &f : itemFills(*c.kind, ItemDefaults{})) {
            if (f.column == unit || f.column == code) {
                // Emptying is told by a null value, not by an empty text or a zero id.
                EXPECT_TRUE(f.value.isNull());
                emptied << f.column;
            }
        }
        // For the sales kinds the list must be empty: no fill at all for either column, which is
        // what keeps the line's own unit and code.
        EXPECT_EQ(emptied, c.empties ? (QList<int>{unit, code}) : QList<int>{});
    }
}
