#include "NumericBox.h"

#include "platform/NumberFormat.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

// Digits as the box takes them; a pasted number grouped by commas ("1,000.50",
// "1,00,000") comes in whole without its commas, and a comma that groups nothing
// is refused with the rest of the paste, so the box never holds another amount.
class NumberValidator : public QRegularExpressionValidator {
public:
    using QRegularExpressionValidator::QRegularExpressionValidator;
    State validate(QString &input, int &pos) const override
    {
        if (input.contains(u',')) {
            const QString plain = Decimal::ungrouped(input);
            if (plain.isNull())
                return Invalid;
            pos -= int(input.left(pos).count(u','));
            input = plain;
        }
        return QRegularExpressionValidator::validate(input, pos);
    }
};

}  // namespace

NumericBox::NumericBox(QWidget *parent) : EditBox(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setDecimals(2);
}

void NumericBox::setDecimals(int places)
{
    decimals_ = std::max(places, 0);
    const QString pattern = decimals_ > 0 ? QStringLiteral("-?\\d*(\\.\\d{0,%1})?").arg(decimals_)
                                          : QStringLiteral("-?\\d*");
    setValidator(new NumberValidator(QRegularExpression(pattern), this));
}

Decimal NumericBox::value() const
{
    return Decimal::parseGrouped(text()).value_or(Decimal());
}

void NumericBox::setValue(const Decimal &value)
{
    setText(NumberFormat::withPlaces(std::max(decimals_, 0)).apply(value));
}
