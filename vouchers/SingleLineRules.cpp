/*
 * Turns ledger balances, cheque numbers, dates and typed text into the values voucher windows show
 * or look up, keeping no state between calls. Reads go through the connection the caller passes
 * in. Of the functions here, only the balance caption lookup catches a DbError itself. Ids
 * arriving as text are cut to whole numbers by one shared parser, which the name lookup also uses.
 */
#include "SingleLineRules.h"

#include "common/RecordLookups.h"
#include "common/SqlLiterals.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

namespace SingleLineRules {

QString balanceCaption(const std::optional<Decimal> &closingBalance)
{
    if (!closingBalance)
        return QStringLiteral("0");
    // At two places at least, as the amounts beside it are.
    if (closingBalance->sign() > 0)
        return closingBalance->toString(2) + QStringLiteral(" Dr ");
    return closingBalance->abs().toString(2) + QStringLiteral(" Cr");
}

std::optional<QString> ledgerBalanceCaption(long ledgerId, Connection &connection)
{
    try {
        const ResultData r =
            connection.fetch(QStringLiteral("Select Cl_Bal From Master Where AutotrNo=") + QString::number(ledgerId));
        if (r.rows.empty())
            return balanceCaption(std::nullopt);
        return balanceCaption(r.rows.front().front().toDecimal());
    } catch (const DbError &) {
        // An empty result means the read failed, which callers can tell apart from the "0" of a
        // ledger with no row.
        return std::nullopt;
    }
}

QString chequeNumberAfter(const QString &digits)
{
    QString next = digits;
    int i = int(next.size()) - 1;
    // Adds one from the right, carrying by hand so that length and leading zeros survive: "1299"
    // turns both nines to 0 and the 2 to 3, giving "1300".
    for (; i >= 0; --i) {
        if (next[i] == u'9') {
            next[i] = u'0';
            continue;
        }
        next[i] = QChar(next[i].unicode() + 1);
        break;
    }
    // The carry ran off the left end: "999" has become "000" and grows to "1000". An empty text
    // also lands here and gives "1".
    if (i < 0)
        next.prepend(u'1');
    return next;
}

QString nextChequeNumber(const QString &entryType, long ledgerId, Connection &connection)
{
    // The greatest all-digit number read as a number (a text maximum puts 999
    // above 1000); of equal values the widest, whose zeros the next one keeps.
    const DbValue greatest = connection.scalar(
        QStringLiteral("Select ChequeNo from TranEntry Where EntryType=") + SqlText::quote(entryType)
        + QStringLiteral(" and LedgerAuto=") + QString::number(ledgerId)
        + QStringLiteral(" and ChequeNo REGEXP '^[0-9]+$' Order By CAST(ChequeNo AS DECIMAL(65,0)) Desc, "
                         "Length(ChequeNo) Desc Limit 1"));
    if (greatest.isNull())
        return QStringLiteral("1");
    return chequeNumberAfter(greatest.toString());
}

QString dayName(const QDate &date)
{
    static const char *const names[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    if (!date.isValid())
        return QString();
    // Qt counts Monday as 1 and Sunday as 7. An invalid date gives 0, which would index before the
    // table, hence the check above.
    return QString::fromLatin1(names[date.dayOfWeek() - 1]);
}

bool numberKeyPasses(int keyAscii)
{
    return (keyAscii >= '0' && keyAscii <= '9') || keyAscii == 8 || keyAscii == '-' || keyAscii == '.' || keyAscii == 27;
}

long ledgerIdByName(const QString &name, Connection &connection)
{
    return captionId(Get_Field_Value(QStringLiteral("Master"), connection, QStringLiteral("Ac_Name"), name,
                                     QStringLiteral("Autotrno")));
}

QString ledgerName(long ledgerId, Connection &connection)
{
    return Get_Field_Value(QStringLiteral("Master"), connection, QStringLiteral("Autotrno"), QString::number(ledgerId),
                           QStringLiteral("Ac_Name"));
}

long captionId(const QString &caption)
{
    // Cutting at the point drops the fraction without rounding, and text that does not parse gives
    // 0.
    return long(Leading_Number(caption).section(u'.', 0, 0).toLongLong());
}

}  // namespace SingleLineRules
