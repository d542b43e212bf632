#pragma once

#include "platform/Decimal.h"

#include <QString>
#include <optional>

// The rounding rule of each use of an amount, written in one place.
namespace RoundingFor {
// A number shown through a display format ("0.00" of 1000.125 shows 1000.13),
// as the report designers and grids of the system show it.
inline constexpr Decimal::Rounding Display = Decimal::Rounding::HalfAwayFromZero;
// An amount posted to a ledger balance, stock value or bill (1000.125 posts 1000.12).
inline constexpr Decimal::Rounding Posting = Decimal::Rounding::HalfEven;
// A value as the server keeps it in a DECIMAL column, or as its ROUND gives it
// (100.125 into a column of two places is 100.13): what a store writes must
// read back as it was worked out, whatever rule the display follows.
inline constexpr Decimal::Rounding Stored = Decimal::Rounding::HalfAwayFromZero;
// A figure the system works out for itself and keeps to working places: a
// quotient or product inside a calculation (the calculator's ten places, a
// report formula's division, a tax form's chained percents), and the total
// percent a tax form shows (15.125 shows 15.12).
inline constexpr Decimal::Rounding Working = Decimal::Rounding::HalfEven;
// The places beyond those kept are dropped: a whole number taken from a number
// (an id, a serial, a count of days: 7.9 is 7), and a trading line's quotient
// cut at its working places before its one rounding.
inline constexpr Decimal::Rounding Truncation = Decimal::Rounding::TowardZero;
}  // namespace RoundingFor

// A display format of numbers, the one reader and writer of every format string
// the windows, grids and report layouts use:
//   "0", "0.00", "0.000"       that many decimals, no grouping;
//   "#,##0.00"                 thousands grouped by three (1,234,567.50);
//   "##,##,##0.00"             the Indian grouping, lakhs and crores (12,34,567.50).
// Values are rounded to the format's decimals with RoundingFor::Display.
class NumberFormat {
public:
    enum class Grouping { None, Thousands, Indian };

    // The format a text describes; none for a text that is no number format (a
    // date pattern, "Short Date", the empty text).
    static std::optional<NumberFormat> parse(const QString &format);
    static NumberFormat withPlaces(int places) { return NumberFormat(places, Grouping::None); }

    int places() const { return places_; }
    Grouping grouping() const { return grouping_; }
    QString apply(const Decimal &value) const;

private:
    NumberFormat(int places, Grouping grouping) : places_(places), grouping_(grouping) {}
    int places_ = 0;
    Grouping grouping_ = Grouping::None;
};

// The value written in the format; a format that is no number format writes the
// value's exact text.
QString formatNumber(const Decimal &value, const QString &format);
