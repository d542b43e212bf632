/*
 * Gathers the values a new trading document starts with. The date and GST type come from the
 * kind's settings and what the window showed, the number from TradingStore, and the account and
 * party ids from EntryType; Master then turns those ids into codes and names.
 */
#include "trading/AddDefaults.h"

#include "common/SqlLiterals.h"
#include "platform/DateCheckingObject.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"
#include "trading/TradingStore.h"

namespace {

QString text(const DbValue &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Leaves code and name as they were when the id is not positive or Master has no such row.
void ledger(Connection &year, long id, QString &code, QString &name)
{
    if (id <= 0)
        return;
    const ResultData row =
        year.fetch(QStringLiteral("Select Ac_Code, Ac_Name from Master where Autotrno = ") + QString::number(id));
    if (row.rows.empty())
        return;
    code = text(row.rows[0][0]);
    name = text(row.rows[0][1]);
}

}  // namespace

AddDefaults addDefaults(const TradingKind &kind, Connection &year, const QString &shownDate, int shownType,
                        const QDate &entryDay)
{
    AddDefaults d;
    const QString date = shownDate.trimmed();
    // A mask with nothing typed counts as blank, so entryDay is used.
    const bool shown = kind.addDateFromShown && !date.isEmpty() && date != QLatin1String("__/__/____");
    d.billDate = shown ? date : DateCheckingObject::text(entryDay);
    // Position 0 is a valid fixed choice; only a negative value lets shownType decide.
    if (kind.addGstType >= 0)
        d.gstTypeIndex = kind.addGstType;
    else
        d.gstTypeIndex = shownType >= 0 ? shownType : kind.addGstTypeWhenNone;
    d.billNo = TradingStore(kind, year).proposeNumber(QString());
    if (!kind.entryTypeSrNo.isEmpty()) {
        const ResultData entry = year.fetch(QStringLiteral("Select AcAuto, PartyAuto From EntryType where SrNo=")
                                            + SqlText::quote(kind.entryTypeSrNo));
        if (!entry.rows.empty()) {
            d.acAuto = entry.rows[0][0].isNull() ? 0 : long(entry.rows[0][0].toLongLong());
            d.partyAuto = entry.rows[0][1].isNull() ? 0 : long(entry.rows[0][1].toLongLong());
        }
    }
    ledger(year, d.acAuto, d.acCode, d.acName);
    ledger(year, d.partyAuto, d.partyCode, d.partyName);
    return d;
}
