#include "DbError.h"

#include <QRegularExpression>

DbError::DbError(long number, const QString &description, const QString &sqlState, int nativeCode,
                 const QString &statement)
    : std::runtime_error(description.toStdString()), number_(number), description_(description),
      sqlState_(sqlState), nativeCode_(nativeCode), statement_(statement)
{
}

bool DbError::isConnectionLost() const
{
    // 2002/2003 cannot connect, 2006 gone away, 2013 lost during a query, 2055 lost at
    // a reading, 1053 the server shutting down, 1927 the session killed; SQLSTATE
    // class 08 is the connection's own.
    switch (nativeCode_) {
    case 1053:
    case 1927:
    case 2002:
    case 2003:
    case 2006:
    case 2013:
    case 2055:
        return true;
    default:
        break;
    }
    if (sqlState_.startsWith(QLatin1String("08")) || sqlState_ == QLatin1String("HYT01"))
        return true;
    // The driver also tells a session cut while a statement waits on the server
    // (a lock wait, a long read) with no number and the general state HY000: the
    // client library's own words say what happened.
    if (nativeCode_ != 0 || (!sqlState_.isEmpty() && sqlState_ != QLatin1String("HY000")))
        return false;
    for (const char *words : {"Lost connection to", "server has gone away", "Connection was killed",
                              "Server closed the connection", "Broken pipe", "Connection reset by peer"})
        if (description_.contains(QLatin1String(words), Qt::CaseInsensitive))
            return true;
    return false;
}

std::optional<QString> DbError::refusedValueWords() const
{
    // 1264 out of range, 1406 too long, 1366 and 1292 not a value of the column's
    // kind; the column is named in the server's words.
    const bool refusedValue = nativeCode_ == 1264 || nativeCode_ == 1406 || nativeCode_ == 1366 || nativeCode_ == 1292;
    if (!refusedValue)
        return std::nullopt;
    // The server names the column in quotes ("column 'ClQty'") where a number
    // is out of range or a text too long, and by its whole name in backquotes
    // ("column `db`.`itemmaster`.`ClQty`") where a value is not of its kind.
    static const QRegularExpression columnPattern(QStringLiteral("column (?:'([^']+)'|(?:`[^`]*`\\.)*`([^`]+)`)"));
    const QRegularExpressionMatch found = columnPattern.match(description_);
    const QString named = found.captured(1).isEmpty() ? found.captured(2) : found.captured(1);
    const QString column = named.isEmpty() ? QStringLiteral("a field") : named;
    if (nativeCode_ == 1264)
        return QStringLiteral("The number for %1 is larger than the database keeps there, so nothing was saved. "
                              "Please enter a smaller number.")
            .arg(column);
    if (nativeCode_ == 1406)
        return QStringLiteral("The text for %1 is longer than the database keeps there, so nothing was saved. "
                              "Please enter a shorter text.")
            .arg(column);
    return QStringLiteral("The value for %1 is not one the database keeps there, so nothing was saved. Please enter "
                          "it again.")
        .arg(column);
}
