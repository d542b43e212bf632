#pragma once

#include "common/YearContext.h"

#include <QList>
#include <QString>
#include <optional>

class Connection;

// A record as an entry window's boxes hold it, as data: each column the window
// shows with the text its box holds and how that text is stored. The window
// takes it from its controls at its edge (common/RecordForm); a store checks and
// writes it without knowing any control.
struct FieldValue {
    enum class Kind {
        Text,    // a text box's text: stored trimmed, exactly as typed
        Label,   // a label's, or a text choice's, text: stored trimmed
        Figure,  // a number as typed: stored as the number at its start ("1,000.50 Cr" stores 1000.5)
        Date,    // a date box's text: blank (empty) stored as the zero date, a text that is no date as Null
        Moment,  // a date picker's date, "dd/mm/yyyy": stored at midnight
        Whole,   // a check box's or an option's state, or a chosen entry's code: stored as the number
    };
    QString column;
    Kind kind = Kind::Text;
    QString text;
    friend bool operator==(const FieldValue &, const FieldValue &) = default;
};

class RecordValues {
public:
    RecordValues() = default;
    // Adds a column; a column named twice keeps its place and takes the later value,
    // as the later of two boxes bound to one column decides what is stored.
    void set(const QString &column, FieldValue::Kind kind, const QString &text);
    const QList<FieldValue> &fields() const { return fields_; }
    // The value of a column (any case), or none.
    const FieldValue *find(const QString &column) const;
    // The text of a column, empty when there is none.
    QString text(const QString &column) const;
    bool isEmpty() const { return fields_.isEmpty(); }

private:
    QList<FieldValue> fields_;
};

namespace RecordWrite {

// The literal a value is stored as.
QString literal(const FieldValue &value);

// Why a value cannot be stored as it stands, or none: a figure that is no number
// ("1,0000", "abc"), a date box holding no date, a text longer than its column.
// Any date passes: masters' dates (openings) need not fall in the year.
std::optional<QString> problem(const FieldValue &value, const QString &table, Connection &connection);
// The first value of the record that cannot be stored, with its message.
std::optional<QString> problem(const RecordValues &values, const QString &table, Connection &connection);

// The record's columns alone, as a statement's "set" list.
QString columnAssignments(const RecordValues &values);

// The record's columns with its audit columns, as a statement's "set" list: the
// operator and the moment as editor, and as adder too for a record just added;
// the row freed (InEdit 0).
QString assignments(const RecordValues &values, const YearContext::User &user, bool added);

// The one statement that writes the record: for a new one (key below 1) an insert
// of every column with the audit columns (the server hands out its key,
// LAST_INSERT_ID()); for a stored one an update of the same columns. Both free
// the row (InEdit 0) and name the operator given.
QString statement(const RecordValues &values, const QString &table, long key, const YearContext::User &user);

}  // namespace RecordWrite
