#include "tests/trading/TradingTestSupport.h"
#include "trading/LineCells.h"
#include "trading/SalesKinds.h"

#include <QHash>
#include <gtest/gtest.h>

// A cell reads as the number it begins with.
TEST(LineCells, ACellReadsAsItsLeadingNumber)
{
    const std::pair<DbValue, const char *> cases[] = {
        {DbValue(), "0"},         {DbValue(QStringLiteral("")), "0"},    {DbValue(QStringLiteral("abc")), "0"},
        {DbValue(QStringLiteral("12.50")), "12.5"}, {DbValue(QStringLiteral("3x")), "3"},
        {DbValue(QStringLiteral("-1")), "-1"},    {DbValue(QStringLiteral(" 7 ")), "7"},
    };
    for (const auto &[cell, expected] : cases)
        EXPECT_EQ(LineCells::numberOf(cell), dec(expected)) << cell.toString().toStdString();
}

// A row read by the kind's roles, worked out, and the changed cells written back in
// their formats; cells the arithmetic left keep what was typed.
TEST(LineCells, TheChangedCellsOfAWorkedLine)
{
    const TradingKind &k = SalesKinds::invoiceGst();
    QHash<int, DbValue> row{{5, DbValue(QStringLiteral("3"))}, {7, DbValue(QStringLiteral("1.111"))},
                            {9, DbValue(QStringLiteral("0"))}};
    const auto cell = [&](int c) { return row.value(c); };
    const TradingLine before = LineCells::read(k, cell);
    EXPECT_EQ(before.qty, dec("3"));
    EXPECT_EQ(before.rate, dec("1.111"));
    TradingLine after = before;
    workLine(k, after, LineRole::Qty);
    const QList<LineCells::CellWrite> writes = LineCells::changes(k, before, after);
    EXPECT_EQ(writes, (QList<LineCells::CellWrite>{{8, QStringLiteral("3.33")}, {11, QStringLiteral("3.33")}}));

    // The rate worked back from the amount: three places.
    TradingLine back = after;
    workLine(k, back, LineRole::KeyedAmount);
    EXPECT_EQ(LineCells::changes(k, after, back), (QList<LineCells::CellWrite>{{7, QStringLiteral("1.110")}}));
}

// The typing filter by the column's alignment.
TEST(LineCells, TheTypingFilter)
{
    for (char c : std::string("0123456789-.\b\x1b\r\t"))
        EXPECT_EQ(LineCells::keyFilter(true, c), c) << int(c);
    for (char c : std::string("aZ ,+'\""))
        EXPECT_EQ(LineCells::keyFilter(true, c), 0) << c;
    for (char c : std::string("aZ ,+-1"))
        EXPECT_EQ(LineCells::keyFilter(false, c), c) << c;
    EXPECT_EQ(LineCells::keyFilter(false, '\''), 0);
    EXPECT_EQ(LineCells::keyFilter(false, '"'), 0);
}
