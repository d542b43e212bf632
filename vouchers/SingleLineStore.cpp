#include "SingleLineStore.h"


#include "common/DocumentSave.h"
#include "common/Gates.h"
#include "common/InputChecks.h"
#include "common/NamedRows.h"
#include "common/Numbering.h"
#include "common/RowEditLock.h"
#include "common/StoreSteps.h"
#include "platform/DateCheckingObject.h"
#include "platform/NumberFormat.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "vouchers/SingleLineRules.h"

#include <optional>

namespace SingleLineStore {

namespace {

const QString Table = QStringLiteral("TranEntry");

// The server's name for a new voucher's key between its row's insert and the
// statements after it in the same call.
const QString NewKey = QStringLiteral("@velmor_new_voucher");

// The one statement that posts the voucher stored under the key to both its
// ledgers' closing balances, worked out by the server from the row as it stands:
// direction 0 moves its amount (at two places, Null as 0) into the party and out
// of the own ledger, 1 the reverse (Update_Voucher_Balance's rule). A row of
// another kind, or none, posts nothing.
QString postingStatement(const SingleLineKind &kind, int direction, const QString &key)
{
    const QString amount = QStringLiteral("ROUND(IFNULL(t.Amount, 0), 2)");
    const QString toParty = direction == 0 ? QStringLiteral(" + ") : QStringLiteral(" - ");
    const QString toLedger = direction == 0 ? QStringLiteral(" - ") : QStringLiteral(" + ");
    return QStringLiteral("Update Master m Join TranEntry t On t.Autotrno = ") + key + QStringLiteral(" And t.EntryType = ")
           + SqlText::quote(kind.entryType) + QStringLiteral(" And m.AutoTrNo In (t.PartyAuto, t.LedgerAuto) Set m.cl_bal = ROUND(m.cl_bal")
           + toParty + QStringLiteral("IF(m.AutoTrNo = t.PartyAuto, ") + amount + QStringLiteral(", 0)") + toLedger
           + QStringLiteral("IF(m.AutoTrNo = t.LedgerAuto, ") + amount + QStringLiteral(", 0), 2)");
}

// Null openings are settled before every posting, as the posting routines do.
const QString SettleOpenings = QStringLiteral("Update master set op_bal=0 where op_bal is null");

// The voucher's row as stored and both its ledgers' balances, in one read.
QString storedQuery(const QString &key)
{
    return QStringLiteral("Select t.*, l.AutoTrNo as VelmorLedgerFound, l.Cl_Bal as VelmorLedgerBalance, p.AutoTrNo as "
                          "VelmorPartyFound, p.Cl_Bal as VelmorPartyBalance from TranEntry t left join Master l on "
                          "l.AutoTrNo = t.LedgerAuto left join Master p on p.AutoTrNo = t.PartyAuto where t.Autotrno = ")
           + key;
}

long wholeOf(const QString &text)
{
    return SingleLineRules::captionId(text);
}

// Why the store cannot write the voucher as it stands, in the words the window
// uses for the same refusal; none when it can.
std::optional<QString> refusal(const SingleLineKind &kind, const YearContext &context, const Voucher &v,
                               const RecordValues &columns, Connection &connection)
{
    if (wholeOf(columns.text(QStringLiteral("LedgerAuto"))) < 1)
        return QStringLiteral("Please Select Cash");
    if (wholeOf(columns.text(QStringLiteral("PartyAuto"))) < 1)
        return QStringLiteral("Please Select Ledger Name");
    if (columns.text(QStringLiteral("Amount")).trimmed().isEmpty())
        return kind.emptyAmountMessage;
    if (std::optional<QString> refused = storedDateRefusal(v.date, &context))
        return refused;
    if (isDataLocked(context.lock, DateCheckingObject::parse(v.date)))
        return dataLockedMessage();
    return RecordWrite::problem(columns, Table, connection);
}

}  // namespace

std::vector<NamedRow> namedRows(const SingleLineKind &kind, const RecordValues &columns)
{
    return {{QStringLiteral("Master"), wholeOf(columns.text(QStringLiteral("LedgerAuto"))), kind.ledgerCaption},
            {QStringLiteral("Master"), wholeOf(columns.text(QStringLiteral("PartyAuto"))), QStringLiteral("Ledger Name")}};
}

Outcome takeEditLock(long id, Connection &connection)
{
    if (id < 1)
        return Outcome::Gone;
    // The row's hold lives with this workstation's session: of two workstations
    // pressing Edit at once exactly one takes it, and a hold left by one that
    // stopped is taken over.
    switch (RowEditLock::take(connection, Table, id)) {
    case RowEditLock::Outcome::Taken:
        return Outcome::Done;
    case RowEditLock::Outcome::HeldElsewhere:
        return Outcome::InUse;
    case RowEditLock::Outcome::Gone:
        break;
    }
    return Outcome::Gone;
}

void releaseEditLock(long id, Connection &connection)
{
    RowEditLock::release(connection, Table, id);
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

Saved save(const SingleLineKind &kind, const YearContext &context, const Voucher &voucher, Connection &connection)
{
    const bool isNew = voucher.key < 1;
    RecordValues columns = voucher.columns;
    columns.set(QStringLiteral("TrDate"), FieldValue::Kind::Date, voucher.date);
    Saved saved;
    // The checks and the unit of work: an edit that lost its hold with the
    // connection is refused at once.
    const auto write = [&] {
        if (const std::optional<QString> refused = refusal(kind, context, voucher, columns, connection))
            throw DocumentRefused(*refused);
        runDocumentSave(connection, [&](DocumentSave &) {
            if (!isNew)
                RowEditLock::confirm(connection, Table, voucher.key);
            // Both ledgers held to the save's end, before anything is written: one
            // another workstation deleted since the pick refuses the save.
            NamedRows::take(connection, namedRows(kind, columns));
            QString number = voucher.proposedNumber;
            if (isNew) {
                StoreSteps::reached(connection, StoreStep::TakeNumber);
                number = Take_Max_No(Table, QStringLiteral("TrNo"), kind.filter(), voucher.proposedNumber, connection);
            }
            // The number as a number (" 12.5-" is stored as 12); a box without one is
            // written as it stands, as the record save always wrote it.
            if (!number.isEmpty())
                columns.set(QStringLiteral("TrNo"), FieldValue::Kind::Whole, number);
            const QString key = isNew ? NewKey : QString::number(voucher.key);
            // One call: the stored voucher taken out of both balances (an edit), the
            // row written and the voucher as written posted; then it is read back as
            // stored with its ledgers' balances. The read goes in a call of its own:
            // the ODBC driver leaves the connection held after a call whose rows
            // follow writes, and the next statement from another thread then waits
            // forever. The row lock of the edit keeps every other edit and delete away
            // meanwhile.
            QStringList sql;
            StoreSteps::reached(connection, StoreStep::WriteHeader);
            const QString row = RecordWrite::statement(columns, Table, isNew ? 0 : voucher.key, context.user);
            StoreSteps::reached(connection, StoreStep::PostLedger);
            sql << SettleOpenings;
            if (!isNew)
                sql << postingStatement(kind, kind.reverseDirection(), key);
            sql << row;
            if (isNew)
                sql << QStringLiteral("SET ") + NewKey + QStringLiteral(" = LAST_INSERT_ID()");
            sql << postingStatement(kind, kind.applyDirection(), key);
            connection.execute(sql.join(QStringLiteral(";\n")));
            // The row is written with its flag 0: the edit's server lock goes with the commit.
            if (!isNew)
                RowEditLock::letGo(connection, Table, voucher.key);
            const ResultData stored = connection.fetch(storedQuery(key));
            // An edited voucher another workstation deleted meanwhile is no save.
            if (stored.rows.empty())
                throw DbError(DbError::RowCannotBeLocated, QStringLiteral("The voucher was deleted meanwhile."));
            const int extra = fieldIndex(stored.fields, QStringLiteral("VelmorLedgerFound"));
            const auto &r = stored.rows.front();
            saved.fields.assign(stored.fields.begin(), stored.fields.begin() + extra);
            saved.row.assign(r.begin(), r.begin() + extra);
            saved.key = long(r[size_t(fieldIndex(stored.fields, QStringLiteral("Autotrno")))].toLongLong());
            // Found saved after a lost connection, the window goes on from this voucher.
            if (isNew)
                connection.noteUnit(QString::number(saved.key));
            saved.number = r[size_t(fieldIndex(stored.fields, QStringLiteral("TrNo")))].toString();
            if (!r[size_t(extra)].isNull())
                saved.ledgerBalance = r[size_t(extra) + 1].toDecimal();
            if (!r[size_t(extra) + 2].isNull())
                saved.partyBalance = r[size_t(extra) + 3].toDecimal();
        });
    };
    if (isNew)
        write();
    else
        RowEditLock::writeHeld(connection, Table, voucher.key, QStringLiteral("autotrno"), write);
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
        StoreSteps::reached(connection, StoreStep::ReadStored);
        const ResultData r = connection.fetch(QStringLiteral("Select ") + RowEditLock::heldCondition(Table, QStringLiteral("autotrno"))
                                              + QStringLiteral(" from TranEntry where autotrno =") + QString::number(id)
                                              + QStringLiteral(" For Update"));
        if (r.rows.empty()) {
            outcome = Outcome::Gone;
            return;
        }
        if (r.rows.front().front().toLongLong() != 0) {
            outcome = Outcome::InUse;
            return;
        }
        outcome = Outcome::Done;
        // Its posting taken off, then the row, in one call.
        StoreSteps::reached(connection, StoreStep::PostLedger);
        QStringList sql{SettleOpenings, postingStatement(kind, kind.reverseDirection(), QString::number(id))};
        StoreSteps::reached(connection, StoreStep::DeleteDocument);
        sql << QStringLiteral("Delete from TranEntry  where autotrno = ") + QString::number(id);
        connection.execute(sql.join(QStringLiteral(";\n")));
        RowEditLock::letGo(connection, Table, id);
    });
    return outcome;
}

QString voucherNumber(const QString &typed)
{
    const long n = SingleLineRules::captionId(typed);
    return n > 0 ? QString::number(n) : QString();
}

}  // namespace SingleLineStore
