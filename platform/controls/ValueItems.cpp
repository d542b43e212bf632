/*
 * Keeps a column's entries in the order added and translates both ways between stored values and
 * shown texts. Looking up a shown text uses a hash built on first need, which add() then keeps
 * current and clear() discards; changes to entries, translation or presentation call the change
 * handler.
 */
#include "ValueItems.h"

#include "platform/Decimal.h"

void ValueItems::add(const QString &value, const QString &displayValue)
{
    items_.push_back({value, displayValue});
    // An earlier entry with the same value keeps being the one shown.
    if (indexed_ && !byValue_.contains(keyOf(value)))
        byValue_.insert(keyOf(value), count() - 1);
    changed();
}

void ValueItems::clear()
{
    items_.clear();
    byValue_.clear();
    indexed_ = false;
    changed();
}

void ValueItems::setTranslate(bool on)
{
    translate_ = on;
    changed();
}

void ValueItems::setPresentation(Presentation presentation)
{
    presentation_ = presentation;
    changed();
}

std::optional<QString> ValueItems::displayFor(const QString &value) const
{
    if (!translate_ || items_.empty())
        return std::nullopt;
    if (!indexed_) {
        for (int i = count() - 1; i >= 0; --i)  // backwards, so the first entry wins
            byValue_.insert(keyOf(items_[size_t(i)].value), i);
        indexed_ = true;
    }
    const auto it = byValue_.constFind(keyOf(value));
    if (it == byValue_.constEnd())
        return std::nullopt;
    // The stored position stays right because entries are only appended or all cleared together.
    return items_[size_t(*it)].DisplayValue;
}

std::optional<QString> ValueItems::valueFor(const QString &displayText) const
{
    if (!translate_)
        return std::nullopt;
    // The first entry with exactly this text wins, letter case included; this direction has no
    // index.
    for (const ValueItem &item : items_) {
        if (item.DisplayValue == displayText)
            return item.value;
    }
    return std::nullopt;
}

QString ValueItems::keyOf(const QString &value)
{
    const QString t = value.trimmed();
    // A number is keyed by its Decimal's text and anything else by its trimmed text, so " 5 "
    // finds "5".
    if (const auto number = Decimal::parse(t))
        return number->toString();
    return t;
}

void ValueItems::changed()
{
    if (changed_)
        changed_();
}
