#include "trading/UrdKinds.h"

#include "trading/GridLineRules.h"
#include "trading/LineCells.h"
#include "trading/TradingFooter.h"

#include "tests/trading/TradingTestSupport.h"

#include <gtest/gtest.h>

namespace {

const TradingKind &urd()
{
    return UrdKinds::purchase();
}

TaxRates gstRate(const char *cgst, const char *sgst, const char *igst)
{
    TaxRates r;
    r.tper1 = dec(cgst);
    r.tper2 = dec(sgst);
    r.tper3 = dec(igst);
    return r;
}

}  // namespace

// A line's amount in whole rupees, a half away from zero, whatever the rate; the
// rate worked back from the amount left only on a line with a CMT, and kept at
// quantity 0. Each case is one cell left, as the grid's events work it.
TEST(UrdKinds, WorksALineInWholeRupees)
{
    struct Case {
        const char *name;
        const char *qty, *rate, *per, *cmt, *amount;
        LineRole changed;
        const char *amountAfter, *rateAfter;
    };
    const Case cases[] = {
        {"Qty 3, Rate 10.33", "3", "10.33", "", "", "", LineRole::KeyedRate, "31", "10.33"},
        {"Rate per 100", "250", "40", "100", "", "", LineRole::Qty, "100", "40"},
        {"Qty 2.6 worked as typed", "2.6", "10", "", "", "", LineRole::Qty, "26", "10"},
        {"a half rupee goes up", "1", "10.5", "0", "", "", LineRole::KeyedRate, "11", "10.5"},
        {"a negative half goes down", "-1", "10.5", "", "", "", LineRole::Qty, "-11", "10.5"},
        {"rate per changed", "250", "40", "10", "", "", LineRole::RatePer, "1000", "40"},
        {"amount left with a CMT", "3", "10", "", "2", "31", LineRole::KeyedAmount, "31", "10.3333"},
        {"amount left without a CMT", "3", "10", "", "", "31", LineRole::KeyedAmount, "31", "10"},
        {"amount left at quantity 0", "0", "10", "", "2", "31", LineRole::KeyedAmount, "31", "10"},
        {"a description changes nothing", "3", "10", "", "", "31", LineRole::Desc1, "31", "10"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TradingLine line;
        line.qty = dec(c.qty);
        line.rate = dec(c.rate);
        line.ratePer = dec(c.per);
        line.measure = dec(c.cmt);
        line.amount = dec(c.amount);
        workLine(urd(), line, c.changed);
        EXPECT_EQ(line.amount, dec(c.amountAfter));
        EXPECT_EQ(line.rate, dec(c.rateAfter));
        // The rate-per cell is never changed.
        EXPECT_EQ(line.ratePer, dec(c.per));
    }
    // The rate worked back is written into its cell to four places; the amount
    // cell takes no typing; Qty shows whole, CMT four places.
    TradingLine before, after;
    before.qty = after.qty = dec("3");
    after.rate = dec("10.3333");
    EXPECT_EQ(LineCells::changes(urd(), before, after), QList<LineCells::CellWrite>({{7, QStringLiteral("10.3333")}}));
    EXPECT_TRUE(urd().columns[9].locked);
    EXPECT_EQ(urd().columns[5].format, QStringLiteral("0"));
    EXPECT_EQ(urd().columns[6].binding, QStringLiteral("CFT"));
    EXPECT_EQ(GridLineRules::heldScale(urd(), 6), 4);
}

// The voucher's GST on its amount: CGST and SGST for "GST" and "NIL GST", IGST
// whole for "IGST", each component rounded before they are added, the rate box
// always TPer3.
TEST(UrdKinds, TaxesTheVoucherAtItsRate)
{
    struct Case {
        const char *name;
        TaxRates rates;
        const char *amount;
        const char *type;
        const char *per, *per1, *per2, *per3, *c1, *c2, *c3, *tax, *net;
    };
    const Case cases[] = {
        {"GST", gstRate("2.5", "2.5", "5"), "10000", "GST", "5", "2.5", "2.5", "0", "250", "250", "0", "500", "10500"},
        {"IGST", gstRate("2.5", "2.5", "5"), "10000", "IGST", "5", "0", "0", "5", "0", "0", "500", "500", "10500"},
        {"NIL GST as GST", gstRate("2.5", "2.5", "5"), "10000", "NIL GST", "5", "2.5", "2.5", "0", "250", "250", "0",
         "500", "10500"},
        {"components rounded first", gstRate("0.125", "0.125", "0.25"), "1003", "GST", "0.25", "0.13", "0.13", "0",
         "1.25", "1.25", "0", "2.5", "1005.5"},
        {"IGST rounded up", gstRate("0.125", "0.125", "0.25"), "1003", "igst", "0.25", "0", "0", "0.25", "0", "0",
         "2.51", "2.51", "1005.51"},
        {"halves that do not make the whole", gstRate("2.5", "2.5", "6"), "10000", "GST", "6", "2.5", "2.5", "0", "250",
         "250", "0", "500", "10500"},
        {"no rate", TaxRates{}, "1000", "GST", "0", "0", "0", "0", "0", "0", "0", "0", "1000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TradingLine v = voucherTax(urd(), dec(c.amount), c.rates, QString::fromLatin1(c.type));
        EXPECT_EQ(v.taxPer, dec(c.per));
        EXPECT_EQ(v.taxPer1, dec(c.per1));
        EXPECT_EQ(v.taxPer2, dec(c.per2));
        EXPECT_EQ(v.taxPer3, dec(c.per3));
        EXPECT_EQ(v.taxAmt1, dec(c.c1));
        EXPECT_EQ(v.taxAmt2, dec(c.c2));
        EXPECT_EQ(v.taxAmt3, dec(c.c3));
        EXPECT_EQ(v.taxAmt, dec(c.tax));
        EXPECT_EQ(v.net, dec(c.net));
    }
}

// Save's line check: the first line without a quantity, then without a rate;
// 0 passes; lines of a kind that does not ask pass.
// The item code cell and the description cell name one item, or none in a line
// that holds nothing else; a code typed and left untaken (text, digits as much
// as any text, or an id the description does not share) is found, and so is a
// line that holds figures but no item.
TEST(UrdKinds, FindsTheLineWhoseItemIsNotTaken)
{
    const DbValue none;
    const auto typed = [](const char *code) { return LineCells::typedCode(QString::fromLatin1(code)); };
    struct Case {
        DbValue code, description, qty;
        int column;  // -1: the line passes
    } cases[] = {
        {"15", "15", "2", -1}, {none, none, none, -1}, {"0", none, none, -1}, {" ", "0", "0", -1},
        {"SUGAR", "7", "2", 2}, {"15", "7", "2", 2}, {"15", none, "2", 2}, {"101A", "101A", "2", 2}, {none, "7", "2", 3},
        {typed("7"), "7", "2", 2}, {typed("7"), typed("7"), "2", 2},
        {none, none, "2", 2}, {"0", "0", "2", 2},
    };
    const int qty = urd().column(LineRole::Qty);
    for (const Case &c : cases) {
        const std::string name = QString(c.code.toString() + u'/' + c.description.toString() + u'/' + c.qty.toString()).toStdString();
        const auto found = GridLineRules::itemNotTaken(urd(), 2, [&c, qty](int row, int column) {
            if (row == 0)
                return DbValue(QStringLiteral("9"));
            return column == 2 ? c.code : column == 3 ? c.description : column == qty ? c.qty : DbValue();
        });
        if (c.column < 0) {
            EXPECT_FALSE(found) << name;
            continue;
        }
        ASSERT_TRUE(found) << name;
        EXPECT_EQ(found->row, 1);
        EXPECT_EQ(found->column, c.column) << name;
        EXPECT_EQ(found->message,
                  QStringLiteral("Line 2: the item is not taken. Pick it with F10, or type its code and press Enter."));
    }
}

// In every kind's lines a unit or tax code cell holding a code typed is found,
// text or digits, the line's item first; ids (and empty cells) pass.
TEST(UrdKinds, EveryKindFindsACodeCellLeftUntaken)
{
    for (const TradingKind *kind : everyWindowKind()) {
        SCOPED_TRACE(kind->windowName.toStdString());
        const int item = kind->column(LineRole::Item), description = kind->column(LineRole::ItemDesc);
        for (const LineRole role : {LineRole::Unit, LineRole::TaxCode}) {
            const int code = kind->column(role);
            if (code < 0)
                continue;
            EXPECT_TRUE(GridLineRules::holdsCode(*kind, code));
            // Line 1 passes; line 2 holds the code cell as given, and its item as given.
            const auto find = [&](const char *itemText, const DbValue &codeCell) {
                return GridLineRules::codeNotTaken(*kind, 2, [&](int row, int column) {
                    if (column == item || column == description)
                        return DbValue(QString::fromLatin1(row == 0 ? "9" : itemText));
                    if (column == code)
                        return row == 0 ? DbValue() : codeCell;
                    return DbValue();
                });
            };
            EXPECT_FALSE(find("9", DbValue(QStringLiteral("4"))));
            EXPECT_FALSE(find("9", DbValue()));
            for (const QString typed : {QStringLiteral("XYZ"), QStringLiteral("4")}) {
                SCOPED_TRACE(typed.toStdString());
                const auto found =
                    find("9", typed == QLatin1String("XYZ") ? DbValue(typed) : LineCells::typedCode(typed));
                ASSERT_TRUE(found);
                EXPECT_EQ(found->row, 1);
                EXPECT_EQ(found->column, code);
                EXPECT_TRUE(found->message.startsWith(QStringLiteral("Line 2: the ")));
                EXPECT_TRUE(found->message.contains(QString(u'"' + typed + QStringLiteral("\" is not taken"))));
            }
            const auto itemFirst = find("SUGAR", DbValue(QStringLiteral("XYZ")));
            ASSERT_TRUE(itemFirst);
            EXPECT_EQ(itemFirst->column, item);
        }
    }
}

TEST(UrdKinds, FindsTheLineWithoutQuantityOrRate)
{
    using Row = QList<const char *>;
    const auto check = [](const TradingKind &kind, const QList<Row> &rows) {
        return GridLineRules::missingFigure(kind, int(rows.size()), [&rows](int row, int column) {
            const char *text = rows[row][column == 5 ? 0 : 1];
            return text ? DbValue(QString::fromLatin1(text)) : DbValue();
        });
    };
    EXPECT_FALSE(check(urd(), {{"0", "0"}, {"2", "10"}}));
    const auto noQty = check(urd(), {{"1", "10"}, {nullptr, "10"}, {"1", nullptr}});
    ASSERT_TRUE(noQty);
    EXPECT_EQ(noQty->row, 1);
    EXPECT_EQ(noQty->column, 5);
    EXPECT_EQ(noQty->message, QStringLiteral("Please Insert Qty. . ."));
    const auto noRate = check(urd(), {{"1", "10"}, {"1", " "}});
    ASSERT_TRUE(noRate);
    EXPECT_EQ(noRate->row, 1);
    EXPECT_EQ(noRate->column, 7);
    EXPECT_EQ(noRate->message, QStringLiteral("Please Insert Rate. . ."));
    EXPECT_FALSE(check(SalesKinds::invoiceGst(), {{nullptr, nullptr}}));
}
