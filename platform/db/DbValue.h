#pragma once

#include "platform/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// One value of a field: Null, or the exact text the server gave for it.
//
// Numbers stay text until a caller asks for them (toDecimal keeps them exact),
// dates are "yyyy-MM-dd" and date-times "yyyy-MM-dd hh:mm:ss" as the server writes
// them. A value set from a window holds the text as typed.
class DbValue {
public:
    DbValue() = default;  // Null
    DbValue(const QString &text) : text_(text), null_(false) {}          // NOLINT
    DbValue(const char *text) : text_(QString::fromUtf8(text)), null_(false) {}  // NOLINT
    DbValue(int v) : text_(QString::number(v)), null_(false) {}           // NOLINT
    DbValue(long long v) : text_(QString::number(v)), null_(false) {}     // NOLINT
    DbValue(const Decimal &v) : text_(v.toString()), null_(false) {}      // NOLINT
    explicit DbValue(bool v) : text_(v ? QStringLiteral("1") : QStringLiteral("0")), null_(false) {}
    explicit DbValue(const QDate &d);
    explicit DbValue(const QDateTime &dt);

    static DbValue null() { return DbValue(); }

    bool isNull() const { return null_; }
    // Null reads as the empty text, as the windows show it.
    const QString &toString() const { return text_; }
    // Null and unreadable texts read as 0.
    Decimal toDecimal() const { return null_ ? Decimal() : Decimal::fromText(text_); }
    long long toLongLong() const;
    int toInt() const { return static_cast<int>(toLongLong()); }
    // Non-zero numbers and the words True/Yes read as true.
    bool toBool() const;
    // "yyyy-MM-dd[ hh:mm:ss]" from the server, or "dd/MM/yyyy" as typed; invalid otherwise.
    QDate toDate() const;
    QDateTime toDateTime() const;

    friend bool operator==(const DbValue &a, const DbValue &b)
    {
        return a.null_ == b.null_ && a.text_ == b.text_;
    }

private:
    QString text_;
    bool null_ = true;
};
