/*
 * Carries a trading line's figures from its grid row to the line arithmetic and back as text. read
 * fills a TradingLine from the row's cells by way of leadingNumber; changes then compares the line
 * before and after the arithmetic and lists only the cells to rewrite. The code marking and the
 * key filter stand apart from that path. No state is kept here, and the grid itself is left to the
 * caller.
 */
#include "trading/LineCells.h"

#include <algorithm>

namespace LineCells {

Decimal leadingNumber(const QString &text)
{
    const QString t = text.trimmed();
    int end = 0;
    if (end < t.size() && (t[end] == u'-' || t[end] == u'+'))
        ++end;
    bool point = false;
    int digits = 0;
    while (end < t.size()) {
        const QChar c = t[end];
        // isDigit also accepts digits of other scripts, so the code limit narrows it to 0 to 9. A
        // second point ends the number: "1.2.3" reads 1.2.
        if (c.isDigit() && c.unicode() < 128) {
            ++digits;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
        ++end;
    }
    // A lone sign or point holds no digit and reads 0.
    if (digits == 0)
        return Decimal();
    QString number = t.left(end);
    if (number.endsWith(u'.'))
        number.chop(1);
    const int dot = number.indexOf(u'.');
    // Surplus places are cut off, not rounded.
    if (dot >= 0 && number.size() - dot - 1 > Decimal::MaxScale)
        number.truncate(dot + 1 + Decimal::MaxScale);
    return Decimal::parse(number).value_or(Decimal());
}

Decimal numberOf(const DbValue &cell)
{
    return cell.isNull() ? Decimal() : leadingNumber(cell.toString());
}

TradingLine read(const TradingKind &kind, const std::function<DbValue(int column)> &cell)
{
    TradingLine line;
    for (int role = 0; role < int(LineRole::Count); ++role) {
        const int column = kind.column(LineRole(role));
        Decimal *figure = line.figure(kind, LineRole(role));
        // A role without a figure or a column is passed over, leaving the line's initial value.
        if (figure && column >= 0)
            *figure = numberOf(cell(column));
    }
    return line;
}

QList<CellWrite> changes(const TradingKind &kind, TradingLine before, TradingLine after)
{
    QList<CellWrite> writes;
    for (int role = 0; role < int(LineRole::Count); ++role) {
        const LineRole r = LineRole(role);
        const int column = kind.column(r);
        // Column11 names a position: the role holding that same column writes the cell below, so
        // it is not written twice.
        if (column < 0 || r == LineRole::Column11)
            continue;
        const Decimal *was = before.figure(kind, r);
        const Decimal *now = after.figure(kind, r);
        // Values are compared, not texts: a typed "5" that stays 5 is not rewritten as "5.00".
        if (!was || !now || *was == *now)
            continue;
        QString text;
        if (column == kind.column(LineRole::Column11))
            text = now->toString();
        else if (r == LineRole::KeyedRate)
            text = now->toString(kind.keyedRateShown);
        else if (r == LineRole::WorkedRate)
            text = now->toString(kind.workedRateScale);
        else
            text = now->toString(2);
        writes << CellWrite{column, text};
    }
    std::sort(writes.begin(), writes.end(), [](const CellWrite &a, const CellWrite &b) { return a.column < b.column; });
    return writes;
}

namespace {
const QChar TypedMark = u'\'';
}

DbValue typedCode(const QString &code)
{
    return DbValue(TypedMark + code);
}

std::optional<QString> typedCodeOf(const DbValue &cell)
{
    if (cell.isNull() || !cell.toString().startsWith(TypedMark))
        return std::nullopt;
    // An empty typed code comes back as an empty string, distinct from nullopt.
    return cell.toString().mid(1);
}

int keyFilter(bool rightAligned, int keyAscii)
{
    if (rightAligned) {
        // Enter and Tab are the grid's own moves, never typed text.
        const bool passes = (keyAscii >= '0' && keyAscii <= '9') || keyAscii == '-' || keyAscii == '.'
                            || keyAscii == 8 || keyAscii == 27 || keyAscii == 13 || keyAscii == 9;
        return passes ? keyAscii : 0;
    }
    return keyAscii == '\'' || keyAscii == '"' ? 0 : keyAscii;
}

}  // namespace LineCells
