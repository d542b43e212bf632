#pragma once

#include <QString>
#include <optional>

class Connection;

// The most characters each text column holds, as the year or master database
// defines it. A store asks before it writes, so that a text too long for its
// column is refused with the field and its limit, never half written or cut.
namespace TextLimits {

// The column's limit in characters; none for a column that holds no text or that
// the table does not have. Read once per database and table.
std::optional<int> limitOf(Connection &connection, const QString &table, const QString &column);

// The refusal of a text longer than its column holds, naming the field (the
// column's name unless another is given) and its limit; none when it fits.
std::optional<QString> refusal(Connection &connection, const QString &table, const QString &column,
                               const QString &text, const QString &field = QString());

}  // namespace TextLimits
