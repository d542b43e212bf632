/*
 * Collects a record's columns with their text and storage kind, then turns them into the text of
 * one insert or update. RecordWrite::problem reads the values and reports why one cannot be
 * stored; literal renders each value, and columnAssignments, assignments and statement build on
 * one another around it. Building a statement neither checks the values nor runs the SQL, so
 * problem has to be asked first: literal turns an unreadable date into NULL without a word.
 */
#include "common/RecordValues.h"

#include "common/InputChecks.h"
#include "common/SqlLiterals.h"
#include "common/TextLimits.h"
#include "platform/DateCheckingObject.h"
#include "platform/db/SqlText.h"

#include <QDateTime>

void RecordValues::set(const QString &column, FieldValue::Kind kind, const QString &text)
{
    // Matched without regard to case, so "Name" and then "NAME" give one entry under the first
    // spelling; a second entry would assign the column twice in one statement.
    for (FieldValue &f : fields_)
        if (f.column.compare(column, Qt::CaseInsensitive) == 0) {
            f.kind = kind;
            f.text = text;
            return;
        }
    fields_.append({column, kind, text});
}

// The pointer leads into the list itself: a later set may append and move the entries, so it must
// not be kept across one.
const FieldValue *RecordValues::find(const QString &column) const
{
    for (const FieldValue &f : fields_)
        if (f.column.compare(column, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

QString RecordValues::text(const QString &column) const
{
    const FieldValue *f = find(column);
    return f ? f->text : QString();
}

namespace RecordWrite {

namespace {

QString dateTimeLiteral(const QDate &d)
{
    return SqlText::quote(QDateTime(d, QTime(0, 0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

QString now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace

QString literal(const FieldValue &v)
{
    switch (v.kind) {
    case FieldValue::Kind::Text:
        return Sql_Value(DbValue(v.text.trimmed()), 200);
    case FieldValue::Kind::Label:
        return SqlText::quote(v.text.trimmed());
    case FieldValue::Kind::Figure:
        return Leading_Number(v.text);
    case FieldValue::Kind::Date: {
        // Only a truly empty text gets the zero date; a single space goes on to the parser.
        if (v.text.isEmpty())
            return QStringLiteral("'0000-00-00 00:00:00'");
        // A text that is no date is stored as no date, never as something else.
        const QDate d = DateCheckingObject::parse(v.text);
        return d.isValid() ? dateTimeLiteral(d) : QStringLiteral("NULL");
    }
    case FieldValue::Kind::Moment:
        return dateTimeLiteral(DateCheckingObject::parse(v.text));
    case FieldValue::Kind::Whole:
        return v.text.trimmed().isEmpty() ? QStringLiteral("0") : v.text.trimmed();
    }
    return QStringLiteral("NULL");
}

std::optional<QString> problem(const FieldValue &v, const QString &table, Connection &connection)
{
    switch (v.kind) {
    case FieldValue::Kind::Date:
        if (v.text.isEmpty())
            return std::nullopt;
        return storedDateRefusal(v.text, nullptr);
    case FieldValue::Kind::Figure:
        if (isReadableFigure(v.text))
            return std::nullopt;
        return unreadableFigureMessage(v.text) + QStringLiteral(" Nothing was saved.");
    case FieldValue::Kind::Text:
    case FieldValue::Kind::Label:
        // Measured trimmed, as literal stores it, so spaces at the ends do not count towards the
        // length.
        return TextLimits::refusal(connection, table, v.column, v.text.trimmed());
    case FieldValue::Kind::Moment:
    case FieldValue::Kind::Whole:
        break;
    }
    return std::nullopt;
}

std::optional<QString> problem(const RecordValues &values, const QString &table, Connection &connection)
{
    for (const FieldValue &v : values.fields())
        if (std::optional<QString> p = problem(v, table, connection))
            return p;
    return std::nullopt;
}

QString columnAssignments(const RecordValues &values)
{
    QStringList sets;
    for (const FieldValue &v : values.fields())
        sets << v.column + QStringLiteral(" = ") + literal(v);
    return sets.join(u',');
}

QString assignments(const RecordValues &values, const YearContext::User &user, bool added)
{
    QString sql = columnAssignments(values);
    // With no columns the list is empty, and a comma here would open the set list with nothing
    // before it.
    if (!sql.isEmpty())
        sql += u',';
    // Read once from this computer's clock, so an added row gets equal adddatetime and
    // editdatetime.
    const QString stamp = now();
    if (added)
        sql += QStringLiteral("adduser = ") + QString::number(user.id) + QStringLiteral(",adddatetime = '") + stamp
               + QStringLiteral("',");
    sql += QStringLiteral("edituser = ") + QString::number(user.id) + QStringLiteral(",editdatetime = '") + stamp
           + QStringLiteral("',InEdit = 0");
    return sql;
}

QString statement(const RecordValues &values, const QString &table, long key, const YearContext::User &user)
{
    // Key 0 or -1 inserts; key 7 updates "where autotrno = 7".
    if (key < 1)
        return QStringLiteral("Insert into ") + table + QStringLiteral(" set ") + assignments(values, user, true);
    return QStringLiteral(" Update ") + table + QStringLiteral(" set ") + assignments(values, user, false)
           + QStringLiteral(" where autotrno = ") + QString::number(key);
}

}  // namespace RecordWrite
