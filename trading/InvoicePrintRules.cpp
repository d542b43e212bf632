/*
 * Turns a print click into a PrintSetup, working on texts alone. setupFor picks the layout first,
 * because its report key decides how many other-tax lines there are to hide or show, and joins to
 * it the worded amount and one hidden flag for each report object.
 */
#include "trading/InvoicePrintRules.h"

#include "common/AmountInWords.h"
#include "platform/Decimal.h"
#include "platform/NumberFormat.h"

namespace InvoicePrintRules {

QStringList otherTaxObjects(int line)
{
    return {QStringLiteral("OtherTax%1Name").arg(line), QStringLiteral("OtherTax%1").arg(line)};
}

int otherTaxLines(const QString &reportKey)
{
    static const QStringList fullPages{QStringLiteral("InvoicePrint"), QStringLiteral("InvoicePrint1"),
                                       QStringLiteral("InvoicePrint6")};
    return fullPages.contains(reportKey) ? 3 : 1;
}

bool readsAsZero(const QString &text)
{
    // Text that does not parse has no value and counts as zero, so an empty footer box hides its
    // line.
    const auto value = Decimal::parse(text.trimmed());
    return !value || value->isZero();
}

QString wordsFormula(const QString &storedNetAmount)
{
    const auto value = Decimal::parse(storedNetAmount.trimmed());
    QString amount = storedNetAmount.trimmed();
    if (value) {
        // 75.00 equals its own rounding to whole rupees and goes on without decimals; 75.25 does
        // not and keeps two. Text that is no number is passed on trimmed.
        const Decimal rounded = value->rounded(2, RoundingFor::Display);
        amount = rounded == rounded.rounded(0, RoundingFor::Display) ? rounded.toString() : rounded.toString(2);
    }
    return QStringLiteral("ProperCase('") + Amount_In_Words(amount, 2) + QStringLiteral("')");
}

PrintSetup setupFor(const TradingKind &kind, const QString &button, const QString &gstTypeText,
               const QString &storedNetAmount, const QStringList &otherTaxTexts)
{
    PrintSetup s;
    s.reportKey = kind.printLayoutFor(button, gstTypeText);
    s.wordsFormula = wordsFormula(storedNetAmount);
    // A voucher taxed as a whole has no other-tax slots to print.
    const int lines = kind.voucherTax() ? 0 : otherTaxLines(s.reportKey);
    for (int line = 1; line <= lines; ++line) {
        // value() gives an empty text past the end of the list, so a line without a footer text is
        // hidden.
        const bool hidden = readsAsZero(otherTaxTexts.value(line - 1));
        for (const QString &object : otherTaxObjects(line))
            s.objects.append({object, hidden});
    }
    return s;
}

}  // namespace InvoicePrintRules
