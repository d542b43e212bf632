/*
 * Restricts typing with a validator built from the number of places, and converts between the text
 * and a Decimal.
 */
#include "NumericBox.h"

#include "platform/NumberFormat.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

NumericBox::NumericBox(QWidget *parent) : EditBox(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setDecimals(2);
}

void NumericBox::setDecimals(int places)
{
    decimals_ = std::max(places, 0);
    // With 2 places, "-12.34" and ".5" match but "12.345" does not; with 0 places no point
    // matches.
    const QString pattern = decimals_ > 0 ? QStringLiteral("-?\\d*(\\.\\d{0,%1})?").arg(decimals_)
                                          : QStringLiteral("-?\\d*");
    setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
}

Decimal NumericBox::value() const
{
    return Decimal::parse(text()).value_or(Decimal());
}

void NumericBox::setValue(const Decimal &value)
{
    setText(NumberFormat::withPlaces(std::max(decimals_, 0)).apply(value));
}
