/*
 * Supports the header boxes of a voucher being keyed: which types are accepted, the key written to
 * its reserved mast_tra row, a search for another voucher of the same day, and the ledger balance
 * to show. The functions share no state and work on the values and connection handed to them. Only
 * writeVoucherKey changes data.
 */
#include "VoucherHeader.h"

#include "common/DocumentSave.h"
#include "common/SqlLiterals.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

namespace VoucherHeader {

namespace {

bool isVoucherType(const QString &type)
{
    static const QStringList types = {QStringLiteral("BR"), QStringLiteral("BP"), QStringLiteral("CR"),
                                      QStringLiteral("CP"), QStringLiteral("MJ")};
    return types.contains(type);
}

}  // namespace

bool typeTakenOnEnter(const QString &type)
{
    return isVoucherType(type) || type == QLatin1String("  ");
}

// An empty or all-blank type may be left without complaint, although typeTakenOnEnter accepts only
// the two-blank form. An unlisted type such as "XX" fails both tests.
bool typeRefusedOnLeave(const QString &type)
{
    return !type.trimmed().isEmpty() && !isVoucherType(type);
}

void writeVoucherKey(Connection &year, long long headerId, const QString &key, const QString &previousKey)
{
    // The header and both adjustment tables are updated within one document save, so the key
    // change is handled as a single piece of work. A first key, or an unchanged one, needs only
    // the header update.
    runDocumentSave(year, [&](DocumentSave &) {
        year.execute(QStringLiteral("update mast_tra set autotrno=") + Sql_Value(DbValue(key), 200)
                     + QStringLiteral(" where id=") + QString::number(headerId));
        // The adjustments the bill page saved under the key the Add had before its
        // type changed follow the voucher, so that its save finds them for the
        // kasar and TDS journals and the clean-ups find their voucher. The old key
        // was made from this reservation's id: no other voucher has it.
        if (previousKey.isEmpty() || previousKey == key)
            return;
        for (const char *table : {"b_mast", "B_MastOpen"})
            year.execute(QStringLiteral("update ") + QString::fromLatin1(table) + QStringLiteral(" set Autotrno=")
                         + Sql_Value(DbValue(key), 200) + QStringLiteral(" where Autotrno=")
                         + Sql_Value(DbValue(previousKey), 200));
    });
}

// The voucher being added already has its own row in mast_tra, so its id is excluded or it could
// find itself. Of several matches the lowest id is answered.
std::optional<long long> dayVoucher(Connection &year, const QDate &date, const QString &book, const QString &type,
                                    long long addingId)
{
    const DbValue id = year.scalar(QStringLiteral("select id from mast_tra where tr_date = ")
                                   + SqlText::dateOrNull(date)
                                   + QStringLiteral(" and fd_type = ") + Sql_Value(DbValue(book), 200)
                                   + QStringLiteral(" and typetra = ") + Sql_Value(DbValue(type), 200)
                                   + QStringLiteral(" and id <> ") + QString::number(addingId)
                                   + QStringLiteral(" order by id limit 1"));
    if (id.isNull())
        return std::nullopt;
    return id.toLongLong();
}

Decimal Main_Bal_Show(Connection &year, const QString &ledgerCode, const QString &stage, const Decimal &amount)
{
    const ResultData d = year.fetch(QStringLiteral("select cl_bal from master where ac_code = ")
                                    + Sql_Value(DbValue(ledgerCode), 200)
                                    + QStringLiteral(" order by autotrno limit 1"));
    // An unknown ledger shows 0 whatever the amount is.
    if (d.rows.empty())
        return Decimal();
    const Decimal balance = d.rows[0][0].toDecimal();
    // The amount's sign is dropped and the stage alone decides the direction: a balance of 1000
    // with an amount of -250 shows 1250 for ADD and 750 for any other stage.
    const Decimal part = amount.abs();
    return stage == QLatin1String("ADD") ? balance + part : balance - part;
}

}  // namespace VoucherHeader
