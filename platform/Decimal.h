#pragma once

#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

// An exact decimal number for amounts, rates, quantities and balances.
//
// The value is an integer mantissa and a count of decimal places, so 1234.50 is
// 123450 with two places. Sums, differences and products are exact; division and
// rounding take an explicit number of places and an explicit rounding rule, so the
// caller always says which rule of the books applies:
//   - HalfEven where the system itself rounds an amount (0.125 -> 0.12),
//   - HalfAwayFromZero where the server's ROUND on a DECIMAL does it (1.005 -> 1.01).
class Decimal {
public:
    enum class Rounding { HalfEven, HalfAwayFromZero, TowardZero, AwayFromZero };

    static constexpr int MaxScale = 18;

    constexpr Decimal() = default;
    Decimal(long long value) : mantissa_(value) {}  // NOLINT: whole numbers convert freely
    Decimal(int value) : mantissa_(value) {}        // NOLINT

    // Parses "1234.50", "-0.125", "+7", ".5", "12." and "1e3"-free texts, blanks around
    // ignored. Anything else (empty text, letters, two points, more than MaxScale places)
    // gives no value.
    static std::optional<Decimal> parse(const QString &text);
    // As parse, for a number's text in bytes (as the server sends it).
    static std::optional<Decimal> parseLatin1(const char *text, qsizetype size);
    // As parse, and also a whole part grouped by commas, by thousands ("1,234,567.50")
    // or the Indian way ("12,34,567.50"): the number is read whole. A comma that
    // groups nothing ("1,5", "1,0000") gives no value, never another amount.
    static std::optional<Decimal> parseGrouped(const QString &text);
    // The text with its grouping commas taken out ("1,000.50" -> "1000.50"), or a
    // null text when its commas are no grouping.
    static QString ungrouped(const QString &text);
    // As parse, but an unreadable text is 0: for values read from the database, which
    // are always well formed, or Null.
    static Decimal fromText(const QString &text);
    static Decimal fromScaled(__int128 mantissa, int scale);

    int scale() const { return scale_; }
    bool isZero() const { return mantissa_ == 0; }
    bool isNegative() const { return mantissa_ < 0; }
    int sign() const { return mantissa_ < 0 ? -1 : (mantissa_ > 0 ? 1 : 0); }

    Decimal rounded(int places, Rounding rule) const;
    Decimal abs() const;
    // Quotient to the given number of places; division by zero throws std::domain_error.
    Decimal dividedBy(const Decimal &divisor, int places, Rounding rule) const;

    // Exact text with at least minPlaces decimals and no trailing zeros beyond them:
    // toString() of 12.50 is "12.5", toString(2) is "12.50".
    QString toString(int minPlaces = 0) const;
    // Rounded to places (half away from zero, as number formats show it) and written
    // with exactly that many decimals: fixed(2) of 1000.125 is "1000.13".
    QString fixed(int places) const;
    long long toLongLong(Rounding rule = Rounding::HalfAwayFromZero) const;
    // Only for display scaling and charts: never sum doubles.
    double toDouble() const;

    Decimal operator-() const;
    Decimal &operator+=(const Decimal &other);
    Decimal &operator-=(const Decimal &other);
    Decimal &operator*=(const Decimal &other);
    friend Decimal operator+(Decimal a, const Decimal &b) { return a += b; }
    friend Decimal operator-(Decimal a, const Decimal &b) { return a -= b; }
    friend Decimal operator*(Decimal a, const Decimal &b) { return a *= b; }

    friend bool operator==(const Decimal &a, const Decimal &b) { return compare(a, b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal &a, const Decimal &b) {
        int c = compare(a, b);
        return c < 0 ? std::strong_ordering::less
                     : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
    }

private:
    static int compare(const Decimal &a, const Decimal &b);
    static void align(Decimal &a, Decimal &b);
    Decimal withScale(int places) const;  // only ever raises the scale
    void normalise();                     // drops trailing zero places

    __int128 mantissa_ = 0;
    int scale_ = 0;
};
