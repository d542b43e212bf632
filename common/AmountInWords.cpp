#include "AmountInWords.h"

#include "platform/Decimal.h"
#include "platform/NumberFormat.h"

namespace {

const char *const Units[] = {"", "ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE", "TEN"};
const char *const Teens[] = {"", "ELEVEN", "TWELVE", "THIRTEEN", "FOURTEEN", "FIFTEEN", "SIXTEEN", "SEVENTEEN",
                             "EIGHTEEN", "NINETEEN", "TWENTY"};
const char *const Tens[] = {"", "TEN", "TWENTY", "THIRTY", "FORTY", "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY"};

QString unitWord(int d) { return QString::fromLatin1(Units[d]); }
QString teenWord(int d) { return QString::fromLatin1(Teens[d]); }
QString tensWord(int d) { return QString::fromLatin1(Tens[d]); }

// The words of a run of digits of at most nine places (below a hundred crore),
// read place by place from the left. Place 1 reads the tens with the units (11 to
// 19 as one word); places 4, 6 and 8 read their two digits as one figure of
// thousands, lakhs or crores.
QString smallWords(const QString &digits)
{
    QString words;
    const int length = int(digits.size());
    auto digitAt = [&](int place) { return digits.at(length - 1 - place).digitValue(); };
    auto lastTwo = [&] { return length >= 2 ? digitAt(1) * 10 + digitAt(0) : digitAt(0); };

    long long value = digits.toLongLong();
    if (value > 10 && value < 20)
        return teenWord(int(value - 10));

    for (int place = length - 1; place > 0; --place) {
        const int d = digitAt(place);
        if (d == 0)
            continue;
        switch (place) {
        case 1: {
            const int two = lastTwo();
            if (two > 10 && two < 20)
                return words + teenWord(two - 10);
            words += tensWord(d) + u' ';
            break;
        }
        case 2:
            words += unitWord(d) + QStringLiteral(" HUNDRED ");
            break;
        case 3:
            words += unitWord(d) + QStringLiteral(" THOUSAND ");
            break;
        case 5:
            words += unitWord(d) + QStringLiteral(" LAC ");
            break;
        case 7:
            words += unitWord(d) + QStringLiteral(" CRORE ");
            break;
        default: {  // 4, 6, 8: ten-thousands, ten-lakhs, ten-crores
            const QString placeWord = place == 4 ? QStringLiteral("THOUSAND")
                                                 : place == 6 ? QStringLiteral("LAC") : QStringLiteral("CRORE");
            const int next = digitAt(place - 1);
            if (d == 1 && next != 0) {
                words += teenWord(next) + u' ' + placeWord + u' ';
                --place;  // the next digit is read with this one
            } else {
                words += tensWord(d) + u' ';
                if (next == 0)
                    words += place == 8 ? QStringLiteral(" CRORE ") : placeWord + u' ';
            }
            break;
        }
        }
    }
    if (digitAt(0) > 0)
        words += unitWord(digitAt(0));
    return words;
}

// Any run of digits: the crores beyond ninety-nine are read as a number of their own.
QString partWords(QString digits)
{
    if (digits.isEmpty())
        return QString();
    while (digits.size() > 1 && digits.front() == u'0')
        digits.remove(0, 1);
    if (digits.size() <= 9)
        return smallWords(digits);
    const QString crores = digits.left(digits.size() - 7);
    QString words = partWords(crores);
    if (!words.isEmpty() && !words.endsWith(u' '))
        words += u' ';
    return words + QStringLiteral("CRORE ") + smallWords(digits.right(7));
}

}  // namespace

QString Amount_In_Words(const QString &amount, int flag)
{
    const QString text = flag == 0 ? amount.trimmed() : amount;
    const std::optional<Decimal> parsed = Decimal::parse(text.trimmed());
    QString words = QStringLiteral("RUPEES ");
    if (!parsed)
        return words + QStringLiteral(" ONLY");

    // The digits as written, the paise made two places: tenths become tens of paise,
    // and more places are rounded.
    Decimal value = *parsed;
    QString written = text.trimmed();
    if (written.startsWith(u'+') || written.startsWith(u'-'))
        written.remove(0, 1);
    const int point = int(written.indexOf(u'.'));
    if (point >= 0 && written.size() - point - 1 > 2) {
        written = value.abs().rounded(2, RoundingFor::Display).fixed(2);
    } else if (point >= 0 && written.size() - point - 1 == 1) {
        written += u'0';
    }
    if (value.isNegative() && !value.rounded(2, RoundingFor::Display).isZero())
        words += QStringLiteral("MINUS ");

    const int dot = int(written.indexOf(u'.'));
    QString rupees = dot >= 0 ? written.left(dot) : written;
    if (rupees.isEmpty())
        rupees = QStringLiteral("0");
    words += partWords(rupees);
    if (dot >= 0) {
        words += QStringLiteral(" AND PAISA ");
        words += partWords(written.mid(dot + 1));
    }
    return words + QStringLiteral(" ONLY");
}
