/*
 * Numbers are worked on as a 128-bit integer and a count of decimal places, with no floating point
 * in the arithmetic. Sums and comparisons first bring both sides to the larger scale; products add
 * their scales and are rounded only if more than MaxScale places remain. Every rounding ends in
 * one integer division that applies the rule. Arithmetic that outgrows the integer throws, while a
 * text too long for it is simply no number.
 */
#include "Decimal.h"

#include "platform/NumberFormat.h"

#include <QRegularExpression>

#include <stdexcept>

namespace {

using Int = __int128;

// The loop itself is unchecked: 10^38 is the largest power that fits, so n must not exceed 38.
Int powerOfTen(int n)
{
    Int p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

Int checkedMul(Int a, Int b)
{
    Int r;
    if (__builtin_mul_overflow(a, b, &r))
        throw std::overflow_error("Decimal: number too large");
    return r;
}

Int checkedAdd(Int a, Int b)
{
    Int r;
    if (__builtin_add_overflow(a, b, &r))
        throw std::overflow_error("Decimal: number too large");
    return r;
}

// Divides n by d (d > 0) and rounds the quotient by the rule.
Int divideRounded(Int n, Int d, Decimal::Rounding rule)
{
    // Integer division cuts toward zero and the remainder takes the sign of n. For 125 / 10, q is
    // 12 and r is 5, an exact half: HalfEven stays at 12, HalfAwayFromZero goes to 13.
    Int q = n / d;
    Int r = n % d;
    if (r == 0)
        return q;
    // The sign must come from n, as q may be 0: -7 / 10 has q = 0 and still rounds to -1.
    const bool negative = (n < 0);
    const Int twice = (r < 0 ? -r : r) * 2;
    bool up = false;  // away from zero
    switch (rule) {
    case Decimal::Rounding::TowardZero:
        up = false;
        break;
    case Decimal::Rounding::AwayFromZero:
        up = true;
        break;
    case Decimal::Rounding::HalfAwayFromZero:
        up = twice >= d;
        break;
    case Decimal::Rounding::HalfEven:
        up = twice > d || (twice == d && (q % 2) != 0);
        break;
    }
    if (up)
        q += negative ? -1 : 1;
    return q;
}

}  // namespace

QString Decimal::ungrouped(const QString &text)
{
    if (!text.contains(u','))
        return text;
    // The first alternative is grouping by thousands, the second groups of two before a last group
    // of three, as in "1,00,000". Commas after the point match neither.
    static const QRegularExpression grouped(QStringLiteral(
        R"(^\s*[-+]?(?:\d{1,3}(?:,\d{3})+|\d{1,2}(?:,\d{2})*,\d{3})(?:\.\d*)?\s*$)"));
    if (!grouped.match(text).hasMatch())
        return QString();
    QString plain = text;
    plain.remove(u',');
    return plain;
}

std::optional<Decimal> Decimal::parseGrouped(const QString &text)
{
    const QString plain = ungrouped(text);
    if (plain.isNull())
        return std::nullopt;
    return parse(plain);
}

namespace {

// The digits of a number without blanks around it, as QChars or as bytes.
template <typename Char, typename Int>
bool parseDigits(const Char *t, qsizetype size, Int &mantissa, int &scale, int maxScale)
{
    if (size == 0)
        return false;
    qsizetype i = 0;
    bool negative = false;
    if (t[0] == '-' || t[0] == '+') {
        negative = t[0] == '-';
        ++i;
    }
    // The caller's mantissa and scale are written as the digits are read, so after a false return
    // they may hold part of a number and must be discarded.
    mantissa = 0;
    scale = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    for (; i < size; ++i) {
        const auto c = t[i];
        if (c == '.') {
            if (seenPoint)
                return false;
            seenPoint = true;
            continue;
        }
        if (c < '0' || c > '9')
            return false;
        seenDigit = true;
        if (seenPoint) {
            // Zeros count as places too, so a text with more than maxScale digits after the point
            // is refused even if they are all zeros.
            if (scale == maxScale)
                return false;
            ++scale;
        }
        // A number too long for the type is no number, not an error.
        Int next;
        if (__builtin_mul_overflow(mantissa, Int(10), &next) || __builtin_add_overflow(next, Int(c - '0'), &next))
            return false;
        mantissa = next;
    }
    // Lets ".5" and "12." through but refuses a lone sign or point.
    if (!seenDigit)
        return false;
    if (negative)
        mantissa = -mantissa;
    return true;
}

}  // namespace

std::optional<Decimal> Decimal::parse(const QString &text)
{
    const QString t = text.trimmed();
    Decimal d;
    if (!parseDigits(reinterpret_cast<const char16_t *>(t.utf16()), t.size(), d.mantissa_, d.scale_, MaxScale))
        return std::nullopt;
    return d;
}

std::optional<Decimal> Decimal::parseLatin1(const char *text, qsizetype size)
{
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (size > 0 && blank(text[0])) {
        ++text;
        --size;
    }
    while (size > 0 && blank(text[size - 1]))
        --size;
    Decimal d;
    if (!parseDigits(text, size, d.mantissa_, d.scale_, MaxScale))
        return std::nullopt;
    return d;
}

Decimal Decimal::fromText(const QString &text)
{
    return parse(text).value_or(Decimal());
}

Decimal Decimal::fromScaled(__int128 mantissa, int scale)
{
    Decimal d;
    d.mantissa_ = mantissa;
    d.scale_ = scale;
    // A negative scale stands for zeros before the point: mantissa 12 with scale -3 becomes 12000
    // with scale 0.
    if (scale < 0) {
        d.mantissa_ = checkedMul(mantissa, powerOfTen(-scale));
        d.scale_ = 0;
    } else if (scale > MaxScale) {
        d = d.rounded(MaxScale, RoundingFor::Working);
    }
    return d;
}

Decimal Decimal::withScale(int places) const
{
    if (places <= scale_)
        return *this;
    Decimal d;
    d.mantissa_ = checkedMul(mantissa_, powerOfTen(places - scale_));
    d.scale_ = places;
    return d;
}

// Stops at scale 0, so the zeros of a whole number such as 1200 stay; 1.250 becomes 1.25.
void Decimal::normalise()
{
    while (scale_ > 0 && mantissa_ % 10 == 0) {
        mantissa_ /= 10;
        --scale_;
    }
}

// Only the smaller scale is raised, so no digit is lost: 1.5 and 0.25 become 150 and 25, both with
// two places. This is also why 1.5 and 1.50 compare equal.
void Decimal::align(Decimal &a, Decimal &b)
{
    if (a.scale_ < b.scale_)
        a = a.withScale(b.scale_);
    else if (b.scale_ < a.scale_)
        b = b.withScale(a.scale_);
}

int Decimal::compare(const Decimal &a, const Decimal &b)
{
    Decimal x = a, y = b;
    align(x, y);
    return x.mantissa_ < y.mantissa_ ? -1 : (x.mantissa_ > y.mantissa_ ? 1 : 0);
}

Decimal Decimal::rounded(int places, Rounding rule) const
{
    if (places < 0)
        places = 0;
    if (places >= scale_)
        return withScale(places);
    Decimal d;
    // 1.005 to two places divides 1005 by 10: HalfEven gives 1.00, HalfAwayFromZero 1.01.
    d.mantissa_ = divideRounded(mantissa_, powerOfTen(scale_ - places), rule);
    d.scale_ = places;
    return d;
}

Decimal Decimal::abs() const
{
    Decimal d = *this;
    if (d.mantissa_ < 0)
        d.mantissa_ = -d.mantissa_;
    return d;
}

Decimal Decimal::dividedBy(const Decimal &divisor, int places, Rounding rule) const
{
    if (divisor.mantissa_ == 0)
        throw std::domain_error("Decimal: division by zero");
    // a/10^sa divided by b/10^sb, wanted with `places` decimals:
    //   q = a * 10^(places + sb - sa) / b
    Int numerator = mantissa_;
    Int denominator = divisor.mantissa_;
    // 1 / 8 to two places has shift 2, so 100 / 8 leaves 12 and an exact half: 0.12 or 0.13 by the
    // rule. A negative shift scales the divisor instead, so no digit is cut before the rounding.
    const int shift = places + divisor.scale_ - scale_;
    if (shift >= 0)
        numerator = checkedMul(numerator, powerOfTen(shift));
    else
        denominator = checkedMul(denominator, powerOfTen(-shift));
    // divideRounded needs a positive divisor, so the sign is moved to the numerator.
    if (denominator < 0) {
        denominator = -denominator;
        numerator = -numerator;
    }
    Decimal d;
    d.mantissa_ = divideRounded(numerator, denominator, rule);
    d.scale_ = places;
    return d;
}

QString Decimal::toString(int minPlaces) const
{
    Decimal d = *this;
    d.normalise();
    if (d.scale_ < minPlaces)
        d = d.withScale(minPlaces);
    Int m = d.mantissa_ < 0 ? -d.mantissa_ : d.mantissa_;
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(m % 10)));
        m /= 10;
    } while (m != 0);
    // Leaves at least one digit before the point: mantissa 5 with scale 2 grows from "5" to "005"
    // and becomes "0.05".
    while (digits.size() <= d.scale_)
        digits.prepend(u'0');
    if (d.scale_ > 0)
        digits.insert(digits.size() - d.scale_, u'.');
    if (d.mantissa_ < 0)
        digits.prepend(u'-');
    return digits;
}

QString Decimal::fixed(int places) const
{
    // Rounding limits the places and toString then pads them. A value that rounds to zero loses
    // its sign: -0.001 with two places is "0.00".
    return rounded(places, RoundingFor::Display).toString(places);
}

long long Decimal::toLongLong(Rounding rule) const
{
    // The range is checked after rounding, since rounding can carry a value past the limit.
    const Int v = rounded(0, rule).mantissa_;
    if (v > Int(INT64_MAX) || v < Int(INT64_MIN))
        throw std::overflow_error("Decimal: number too large for a whole number");
    return static_cast<long long>(v);
}

double Decimal::toDouble() const
{
    return toString().toDouble();
}

Decimal Decimal::operator-() const
{
    Decimal d = *this;
    d.mantissa_ = -d.mantissa_;
    return d;
}

Decimal &Decimal::operator+=(const Decimal &other)
{
    Decimal b = other;
    // Aligning may change either side, so it works on a copy of the other number.
    align(*this, b);
    mantissa_ = checkedAdd(mantissa_, b.mantissa_);
    return *this;
}

Decimal &Decimal::operator-=(const Decimal &other)
{
    return *this += -other;
}

Decimal &Decimal::operator*=(const Decimal &other)
{
    mantissa_ = checkedMul(mantissa_, other.mantissa_);
    scale_ += other.scale_;
    // Trailing zeros go first, so that digits are rounded off only when they carry value: 1.5 and
    // 2, each held with ten places, give 20 places but normalise to 3.
    if (scale_ > MaxScale) {
        normalise();
        if (scale_ > MaxScale)
            *this = rounded(MaxScale, RoundingFor::Working);
    }
    return *this;
}
