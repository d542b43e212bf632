/*
 * Works out the next number of documents, vouchers and journals from the rows already stored. The
 * proposing functions only read and take no lock, so two workstations can be offered the same
 * number. The Take_ functions lock the sequence first, then test the proposal, and fall back on
 * the same counting helpers when it is taken or empty. The number they return is not stored here:
 * the caller has to write it while the lock is held, or the next save would find it free. Bill
 * codes use no sequence, since they are built from the document's own id.
 */
#include "Numbering.h"

#include "common/DocumentSave.h"
#include "common/ReadAgain.h"
#include "common/SqlLiterals.h"
#include "platform/MessageLayer.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"

namespace {

void cannotGenerate(const QString &description)
{
    msgBox(QStringLiteral("Cannot Generate No (") + description + u')', Msg::Critical,
           QStringLiteral("Number Generate Error"));
}

// The next number of a prefixed sequence, or throws DbError.
QString nextAutoNo(const QString &table, const QString &columnExpression, const QString &prefix, const QString &condition,
                   int width, Connection &connection)
{
    // The numeric part of every code, the prefix's characters cut off; the greatest
    // as a number, so that codes of different lengths compare by value.
    const QString digits = QStringLiteral("RIGHT(") + columnExpression + QStringLiteral(",LENGTH(") + columnExpression
                           + QStringLiteral(")-") + QString::number(prefix.size()) + u')';
    // The condition is joined straight to the table name, so it must bring its own leading space
    // and Where. It must also keep out rows of other prefixes, as the prefix is not tested here,
    // only its length cut off.
    const DbValue max = connection.scalar(QStringLiteral("select max(CAST(") + digits + QStringLiteral(" AS DECIMAL(30,0))) from ")
                                        + table + condition);
    // The maximum is Null when no row matches, and the sequence then starts at 1.
    const long long next = max.isNull() ? 1 : max.toLongLong() + 1;
    const QString number = QString::number(next);
    // With width 4, 9999 stored gives 10000, five digits, and throws instead of returning a longer
    // code.
    if (number.size() > width)
        throw DbError(DbError::GeneralFailure,
                      QStringLiteral("the next number %1 has more than %2 digits").arg(number).arg(width));
    return prefix + Zero_Pad(next, width);
}

QString nextMaxNo(const QString &table, const QString &column, const QString &condition, Connection &connection)
{
    const DbValue max = connection.scalar(QStringLiteral("select Max(") + column + QStringLiteral(") as MaxNo from ") + table
                                        + condition);
    // Null means no row matched, so numbering starts at 1. Otherwise the sum is done in Decimal,
    // not in a machine integer.
    if (max.isNull())
        return QStringLiteral("1");
    return (max.toDecimal() + Decimal(1)).toString();
}

// Whether any row of the table holds the value in the column, for numbering
// inside a save; sees what other workstations have committed.
bool numberTaken(const QString &table, const QString &column, const QString &value, const QString &condition,
                 Connection &connection)
{
    QString where = QStringLiteral(" Where ") + column + QStringLiteral(" = ") + SqlText::quote(value);
    // The same condition text serves the counting queries, where it starts with Where. That word
    // is cut off here and the rest put in brackets, so that an Or inside it cannot undo the test
    // on the value: " Where a=1 Or b=2" becomes " And (a=1 Or b=2)".
    if (!condition.trimmed().isEmpty()) {
        QString c = condition.trimmed();
        if (c.startsWith(QLatin1String("where "), Qt::CaseInsensitive))
            c = c.mid(6);
        where += QStringLiteral(" And (") + c + u')';
    }
    return !connection.fetch(QStringLiteral("select 1 from ") + table + where + QStringLiteral(" limit 1")).rows.empty();
}

void lockSequence(const QString &sequence, Connection &connection)
{
    // The lock belongs to the save running on this connection; without one the call throws before
    // any number is read.
    DocumentSave *save = DocumentSave::current(connection);
    if (!save)
        throw DbError(DbError::OperationNotAllowed,
                      QStringLiteral("A number can only be taken inside the save of its document."));
    save->lockNumbering(sequence);
}

}  // namespace

QString Get_Next_Bill_No(const QString &series, Connection &connection)
{
    Recordset rs = connection.openRecordset(QStringLiteral("Select * from billsrno where srno = ") + SqlText::quote(series));
    // A series without a row gives the empty text, which Take_Bill_No relies on to end its loop.
    if (rs.recordCount() == 0)
        return QString();
    return series + Zero_Pad(rs.value(QStringLiteral("lastno")).toLongLong() + 1, 4);
}

QString Gen_Auto_No(const QString &table, const QString &columnExpression, const QString &prefix, bool prefixFirst,
                    const QString &condition, int width, Connection &connection)
{
    (void)prefixFirst;  // every sequence puts its prefix first
    try {
        // A proposal is a read: cut by a restart, it is read again on the new session.
        return readAgainAfterCut([&] { return nextAutoNo(table, columnExpression, prefix, condition, width, connection); });
    } catch (const DbError &e) {
        // Only a DbError ends here, as a message and an empty text, so callers must check for
        // empty before using the number.
        cannotGenerate(e.description());
        return QString();
    }
}

QString Get_Max_No(const QString &table, const QString &column, const QString &condition, Connection &connection)
{
    try {
        return readAgainAfterCut([&] { return nextMaxNo(table, column, condition, connection); });
    } catch (const DbError &e) {
        cannotGenerate(e.description());
        return QString();
    }
}

QString Get_Next_Code(const QString &table, const QString &prefix, int width, Connection &connection)
{
    // The codes are sorted as text, so the last row holds the greatest number as long as the codes
    // of a prefix are filled to one length.
    Recordset rs = connection.openRecordset(QStringLiteral("Select * from ") + table + QStringLiteral(" Where mid(autotrno,1,")
                                          + QString::number(prefix.size()) + QStringLiteral(") = ") + SqlText::quote(prefix)
                                          + QStringLiteral(" order by autotrno"));
    long long next = 1;
    if (rs.recordCount() > 0) {
        rs.moveLast();
        // The prefix is cut off before the digits are read: 23DEP000041 leaves 000041, and next
        // becomes 42.
        next = Leading_Number(rs.value(QStringLiteral("autotrno")).toString().mid(prefix.size())).toLongLong() + 1;
    }
    const QString digits = QString::number(next);
    // The whole code comes to width + 1 characters: width 10, prefix 23DEP and number 1 give 10 +
    // 1 - 5 - 1 = 5 zeros, so 23DEP000001. A number too long for that gets no zeros and is not
    // cut.
    const int zeros = std::max(0, int(width + 1 - prefix.size() - digits.size()));
    return prefix + QString(zeros, u'0') + digits;
}

QString billCodeOf(const QString &yearShort, const QString &seriesLetter, long documentId)
{
    return yearShort + seriesLetter + Zero_Pad(documentId, 7);
}

QString billNoFieldStatement(const QString &yearShort, const QString &seriesLetter, const QString &table,
                             const QString &column, long documentId)
{
    // The id is both part of the code and the key of the row, so the document must have its id
    // before this can be built.
    return QStringLiteral("Update ") + table + QStringLiteral(" set ") + column + QStringLiteral(" = ")
           + SqlText::quote(billCodeOf(yearShort, seriesLetter, documentId)) + QStringLiteral(" Where Autotrno = ")
           + QString::number(documentId);
}

void Set_Bill_No_Field(const QString &yearShort, const QString &seriesLetter, const QString &table,
                       const QString &column, long documentId, Connection &connection)
{
    connection.execute(billNoFieldStatement(yearShort, seriesLetter, table, column, documentId));
}

bool Chk_Not_Exists(const QString &table, const QString &column, const QString &value, const QString &condition,
                    Connection &connection)
{
    QString sql = QStringLiteral("select ") + column + QStringLiteral(" from ") + table + QStringLiteral(" Where ") + column
                  + QStringLiteral(" = ") + SqlText::quote(value);
    // Unlike in numberTaken, the condition is added as it stands, so it has to begin with its own
    // And.
    if (!condition.isEmpty())
        sql += u' ' + condition;
    return connection.fetch(sql).rows.empty();
}

QString Take_Auto_No(const QString &table, const QString &columnExpression, const QString &prefix,
                     const QString &condition, int width, const QString &numberColumn, const QString &proposed,
                     Connection &connection)
{
    // The lock comes before the test, so that no other save of the sequence can take the number in
    // between. It is named by the table alone: sequences with different prefixes in one table wait
    // for each other. A DbError goes on to the caller instead of being shown.
    lockSequence(table, connection);
    if (!proposed.isEmpty() && !numberTaken(table, numberColumn, proposed, condition, connection))
        return proposed;
    return nextAutoNo(table, columnExpression, prefix, condition, width, connection);
}

QString Take_Max_No(const QString &table, const QString &column, const QString &condition, const QString &proposed,
                    Connection &connection)
{
    // The condition is part of the lock's name, so vouchers numbered apart in one table do not
    // wait for each other. Simplifying it makes texts that differ only in spacing share one lock.
    lockSequence(table + condition.simplified(), connection);
    if (!proposed.isEmpty() && !numberTaken(table, column, proposed, condition, connection))
        return proposed;
    return nextMaxNo(table, column, condition, connection);
}

QString Take_Bill_No(const QString &series, const QString &table, const QString &numberColumn, const QString &proposed,
                     Connection &connection)
{
    lockSequence(QStringLiteral("billsrno.") + series, connection);
    if (!proposed.isEmpty() && !numberTaken(table, numberColumn, proposed, QString(), connection))
        return proposed;
    // The series' last number may lag behind the invoices stored: step past every
    // number already taken.
    QString number = Get_Next_Bill_No(series, connection);
    // With lastno 41 and A0042 and A0043 already stored, this ends on A0044.
    while (!number.isEmpty() && numberTaken(table, numberColumn, number, QString(), connection))
        number = series + Zero_Pad(Leading_Number(number.mid(series.size())).toLongLong() + 1, 4);
    return number;
}
