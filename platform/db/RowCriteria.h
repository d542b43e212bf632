#pragma once

#include "platform/db/Connection.h"
#include "platform/db/DbValue.h"

#include <QString>
#include <memory>
#include <vector>

// The criteria of a recordset's find and filter, parsed once and tested per row.
//
//   criteria   := term { OR term }
//   term       := factor { AND factor }
//   factor     := "(" criteria ")" | NOT factor | column op value
//   op         := = | <> | != | < | > | <= | >= | LIKE
//   value      := 'text' | "text" | #date# | number | NULL
//
// Texts compare without regard to letter case; a number column compares as exact
// decimals, a date column as dates; LIKE takes * or % for any run of characters
// and _ or ? for one.
class RowCriteria {
public:
    // Throws DbError when the text cannot be read or names an unknown column.
    RowCriteria(const QString &text, const std::vector<FieldInfo> &fields,
                const QHash<QString, int> &fieldByName);
    ~RowCriteria();
    RowCriteria(RowCriteria &&) noexcept;

    bool matches(const std::vector<DbValue> &row) const;

    // Compares two values of a column of the given type: <0, 0, >0. Null sorts first.
    static int compareValues(const DbValue &a, const DbValue &b, int type);

    // The one way a value goes into criteria text: between apostrophes, an
    // apostrophe inside doubled, so any text (a code holding quotes, backslashes or
    // trailing blanks) is compared as typed. Numbers compare by value when quoted too.
    static QString literal(const QString &value);
    // "column = 'value'".
    static QString equals(const QString &column, const QString &value);

    struct Node;

private:
    std::unique_ptr<Node> root_;
    const std::vector<FieldInfo> *fields_;
};
