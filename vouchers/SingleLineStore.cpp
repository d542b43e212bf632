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

// The voucher row's posting to both its ledgers in one statement, worked out by
// the server from the row as it stands (key: a key, or LAST_INSERT_ID() after the
// row's insert in the same call): direction 0 adds the amount to the party and
// takes it from the own ledger, 1 the reverse. A row of another kind posts
// nothing; a voucher naming one ledger on both sides leaves it as it was.
QString postingStatement(const SingleLineKind &kind, int direction, const QString &key)
{
    return QStringLiteral("update Master m join (select PartyAuto, LedgerAuto, IFNULL(Amount,0) as Amount from ") + Table
           + kind.filter() + QStringLiteral(" And AutotrNo = ") + key
           + QStringLiteral(") t on m.AutoTrNo in (t.PartyAuto, t.LedgerAuto) set m.cl_bal=ROUND(m.cl_bal ")
           + (direction == 0 ? u'+' : u'-')
           + QStringLiteral(" (IF(m.AutoTrNo = t.PartyAuto, t.Amount, 0) - IF(m.AutoTrNo = t.LedgerAuto, t.Amount, 0)),2)");
}

// Matches the row (one) when the voucher names the column's ledger, none when
// it is Null or the row is gone; locks the row for the rest of the save.
QString namesLedger(const QString &key, const char *column)
{
    return QStringLiteral("update ") + Table + QStringLiteral(" set InEdit = InEdit where AutotrNo = ") + key
           + QStringLiteral(" and ") + QString::fromLatin1(column) + QStringLiteral(" is not null");
}

// The writes that post the voucher row as it stands, each answering its matched
// rows: the party's and the own ledger's presence, the Null openings settled as
// every posting settles them, the posting.
QStringList postingWrites(const SingleLineKind &kind, int direction, const QString &key)
{
    return {namesLedger(key, "PartyAuto"), namesLedger(key, "LedgerAuto"),
            QStringLiteral("Update master set op_bal=0 where op_bal is null"), postingStatement(kind, direction, key)};
}

// Refuses a voucher without either ledger, as the posting of one refuses it
// (counts: what postingWrites answered, from `at`).
void refuseUnposted(const std::vector<long long> &counts, size_t at, long key)
{
    for (const char *what : {"party", "ledger"}) {
        if (at >= counts.size() || counts[at] < 1)
            throw DocumentRefused(QStringLiteral("The document %1 has no %2: it cannot be posted.")
                                      .arg(key)
                                      .arg(QString::fromLatin1(what)));
        ++at;
    }
}

const QString VoucherGone = QStringLiteral("The voucher was deleted meanwhile.");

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

namespace {

// A save as one unit of work, refused before anything is written when the
// voucher's date is no date or lies outside the year; `body` answers the key saved.
long saveUnit(const YearContext &context, const QString &date, Connection &connection, const std::function<long()> &body)
{
    if (const std::optional<QString> refused = storedDateRefusal(date, &context))
        throw DocumentRefused(*refused);
    long saved = 0;
    runDocumentSave(connection, [&](DocumentSave &) { saved = body(); });
    return saved;
}

// A new voucher's number: the proposed one unless another workstation took it.
QString newNumber(const SingleLineKind &kind, const QString &proposed, Connection &connection)
{
    return Take_Max_No(Table, QStringLiteral("TrNo"), kind.filter(), proposed, connection);
}

const QString NotWritten = QStringLiteral("The voucher's row could not be written.");

}  // namespace

long save(const SingleLineKind &kind, const YearContext &context, const QString &date, long key,
          const QString &proposedNumber, const RowWriter &writeRow, Connection &connection)
{
    return saveUnit(context, date, connection, [&]() -> long {
        if (key >= 1) {
            // The row lock keeps every other edit and delete away; the voucher as
            // stored comes out here, in the same unit as the edited one goes in.
            const QString stored = QString::number(key);
            const std::vector<long long> counts =
                connection.executeEach(postingWrites(kind, kind.reverseDirection(), stored).join(QStringLiteral(";\n")));
            if (counts.size() < 2
                || (counts[0] < 1 && counts[1] < 1
                    && connection.fetch(QStringLiteral("Select 1 from TranEntry where autotrno =") + stored).rows.empty()))
                throw DbError(DbError::RowCannotBeLocated, VoucherGone);
            refuseUnposted(counts, 0, key);
        }
        const long saved = writeRow(connection, key < 1 ? 0 : key,
                                    key < 1 ? newNumber(kind, proposedNumber, connection) : proposedNumber);
        if (saved < 1)
            throw DbError(DbError::GeneralFailure, NotWritten);
        refuseUnposted(connection.executeEach(postingWrites(kind, kind.applyDirection(), QString::number(saved))
                                                  .join(QStringLiteral(";\n"))),
                       0, saved);
        return saved;
    });
}

long saveInOneCall(const SingleLineKind &kind, const YearContext &context, const QString &date, long key,
                   const QString &proposedNumber, const RowStatement &rowStatement, Connection &connection)
{
    return saveUnit(context, date, connection, [&]() -> long {
        // One call carries the row and both postings: the stored voucher out (an
        // edit), the row written, the voucher as now stored in.
        const QString row = key < 1 ? QStringLiteral("LAST_INSERT_ID()") : QString::number(key);
        const QString number = key < 1 ? newNumber(kind, proposedNumber, connection) : proposedNumber;
        QStringList writes;
        if (key >= 1)
            writes << postingWrites(kind, kind.reverseDirection(), row);
        const qsizetype rowAt = writes.size();
        writes << rowStatement(connection, key < 1 ? 0 : key, number);
        writes << postingWrites(kind, kind.applyDirection(), row);
        const std::vector<long long> counts = connection.executeEach(writes.join(QStringLiteral(";\n")));
        if (counts.size() != size_t(writes.size()))
            throw DbError(DbError::GeneralFailure, NotWritten);
        // The stored row gone: its reverse found nothing and its update no row.
        if (key >= 1 && counts[size_t(rowAt)] < 1 && counts[0] < 1 && counts[1] < 1)
            throw DbError(DbError::RowCannotBeLocated, VoucherGone);
        if (key >= 1)
            refuseUnposted(counts, 0, key);
        if (counts[size_t(rowAt)] < 1)
            throw DbError(DbError::GeneralFailure, NotWritten);
        const long saved = key < 1 ? long(connection.lastInsertId()) : key;
        refuseUnposted(counts, size_t(rowAt) + 1, saved);
        return saved;
    });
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
        const QString key = QString::number(id);
        const std::vector<long long> counts =
            connection.executeEach((postingWrites(kind, kind.reverseDirection(), key)
                                    << QStringLiteral("Delete from TranEntry  where autotrno = ") + key)
                                       .join(QStringLiteral(";\n")));
        refuseUnposted(counts, 0, id);
    });
    return outcome;
}

QString voucherNumber(const QString &typed)
{
    const long n = SingleLineRules::captionId(typed);
    return n > 0 ? QString::number(n) : QString();
}

}  // namespace SingleLineStore
