#include "SingleLineStore.h"

#include "common/DocumentSave.h"
#include "common/InputChecks.h"
#include "common/Numbering.h"
#include "common/Posting.h"
#include "platform/NumberFormat.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "vouchers/SingleLineRules.h"

#include <optional>

namespace SingleLineStore {

namespace {

const QString Table = QStringLiteral("TranEntry");

void post(const SingleLineKind &kind, int direction, long id, Connection &connection)
{
    Update_Voucher_Balance(Table, direction, QStringLiteral("PartyAuto"), QStringLiteral("LedgerAuto"), kind.filter(),
                           QStringLiteral("AutotrNo"), id, connection);
}

}  // namespace

Outcome takeEditLock(long id, Connection &connection)
{
    if (id < 1)
        return Outcome::Gone;
    // The test and the taking are one statement: of two workstations pressing Edit
    // at once, exactly one changes the row.
    if (connection.execute(QStringLiteral("Update TranEntry set InEdit = 1 where autotrno =") + QString::number(id)
                           + QStringLiteral(" And IFNULL(InEdit, 0) = 0"))
        > 0)
        return Outcome::Done;
    return connection.fetch(QStringLiteral("Select InEdit from TranEntry where autotrno =") + QString::number(id)).rows.empty()
               ? Outcome::Gone
               : Outcome::InUse;
}

void releaseEditLock(long id, Connection &connection)
{
    connection.execute(QStringLiteral("Update TranEntry  set InEdit = 0 where autotrno =") + QString::number(id));
}

std::optional<Stored> storedVoucher(long id, Connection &connection)
{
    const ResultData r = connection.fetch(QStringLiteral("Select LedgerAuto, PartyAuto, Amount from TranEntry where autotrno =")
                                          + QString::number(id));
    if (r.rows.empty())
        return std::nullopt;
    const auto &row = r.rows.front();
    Stored s;
    s.ledger = long(row[0].toLongLong());
    s.party = long(row[1].toLongLong());
    s.amount = row[2].toDecimal().rounded(2, RoundingFor::Posting);
    return s;
}

Decimal effectOn(long ledgerId, const Stored &voucher, const SingleLineKind &kind)
{
    // The party gains the amount on a payment (direction 0), the own ledger on a receipt.
    const Decimal toParty = kind.payment ? voucher.amount : -voucher.amount;
    Decimal effect;
    if (ledgerId == voucher.party)
        effect += toParty;
    if (ledgerId == voucher.ledger)
        effect -= toParty;
    return effect;
}

long save(const SingleLineKind &kind, const YearContext &context, const QString &date, long key,
          const QString &proposedNumber, const RowWriter &writeRow, Connection &connection)
{
    if (const std::optional<QString> refused = storedDateRefusal(date, &context))
        throw DocumentRefused(*refused);
    long saved = 0;
    runDocumentSave(connection, [&](DocumentSave &) {
        QString number = proposedNumber;
        if (key < 1) {
            number = Take_Max_No(Table, QStringLiteral("TrNo"), kind.filter(), proposedNumber, connection);
        } else {
            // The row lock keeps every other edit and delete away; the voucher as
            // stored comes out here, in the same unit as the edited one goes in.
            if (!storedVoucher(key, connection))
                throw DbError(DbError::RowCannotBeLocated, QStringLiteral("The voucher was deleted meanwhile."));
            post(kind, kind.reverseDirection(), key, connection);
        }
        saved = writeRow(connection, key < 1 ? 0 : key, number);
        if (saved < 1)
            throw DbError(DbError::GeneralFailure, QStringLiteral("The voucher's row could not be written."));
        post(kind, kind.applyDirection(), saved, connection);
    });
    return saved;
}

Outcome remove(const SingleLineKind &kind, long id, Connection &connection)
{
    if (id < 1)
        return Outcome::Gone;
    Outcome outcome = Outcome::Done;
    runDocumentSave(connection, [&](DocumentSave &) {
        // Read under the row's lock, so that an Edit cannot start between the test
        // and the delete.
        const ResultData r = connection.fetch(QStringLiteral("Select InEdit from TranEntry where autotrno =")
                                              + QString::number(id) + QStringLiteral(" For Update"));
        if (r.rows.empty()) {
            outcome = Outcome::Gone;
            return;
        }
        if (r.rows.front().front().toLongLong() != 0) {
            outcome = Outcome::InUse;
            return;
        }
        outcome = Outcome::Done;
        post(kind, kind.reverseDirection(), id, connection);
        connection.execute(QStringLiteral("Delete from TranEntry  where autotrno = ") + QString::number(id));
    });
    return outcome;
}

QString voucherNumber(const QString &typed)
{
    const long n = SingleLineRules::captionId(typed);
    return n > 0 ? QString::number(n) : QString();
}

}  // namespace SingleLineStore
