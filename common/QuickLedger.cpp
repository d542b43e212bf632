#include "QuickLedger.h"

#include "common/DocumentSave.h"
#include "common/LedgerRules.h"
#include "common/NamedRows.h"
#include "common/RowEditLock.h"
#include "platform/db/Connection.h"
#include "platform/DateCheckingObject.h"
#include "platform/db/SqlText.h"

namespace QuickLedger {

namespace {

// The server compares codes without regard to letter case or trailing blanks; the
// dialog takes a code only in its exact letters.
bool sameLetters(const QString &typed, const QString &stored)
{
    auto trimEnd = [](QString s) {
        while (!s.isEmpty() && s.back() == u' ')
            s.chop(1);
        return s;
    };
    return trimEnd(typed) == trimEnd(stored);
}

std::optional<Level> findExact(Connection &master, const QString &sql, const QString &code)
{
    const ResultData rows = master.fetch(sql);
    for (const auto &row : rows.rows) {
        if (sameLetters(code, row[1].toString()))
            return Level{long(row[0].toLongLong()), row[2].isNull() ? QString() : row[2].toString()};
    }
    return std::nullopt;
}

bool anyRow(Connection &master, const QString &sql)
{
    return !master.fetch(sql).rows.empty();
}

// The reserved row as the code box left it: the name one blank and still held.
// (The collation ignores trailing blanks, so the name is compared by its length.)
QString bareReservationCondition(long id)
{
    return QStringLiteral(" Where AutoTrNo = ") + QString::number(id)
           + QStringLiteral(" And InEdit = 1 And Ac_Name = ' ' And char_length(Ac_Name) = 1");
}

bool dropBare(Connection &year, long id, const QString &masterDb, int company)
{
    if (id == 0 || year.fetch(QStringLiteral("select AutoTrNo from Master") + bareReservationCondition(id)).rows.empty())
        return false;
    // A workstation may have typed the reserved code on a voucher line meanwhile.
    if (LedgerRules::ledgerInUse(year, masterDb, company, id))
        return false;
    year.execute(QStringLiteral("Delete from Master") + bareReservationCondition(id));
    return true;
}

bool rowExists(Connection &year, long id)
{
    return id != 0
           && !year.fetch(QStringLiteral("select AutoTrNo from Master Where AutoTrNo = ") + QString::number(id)).rows.empty();
}

QString number(const Decimal &value)
{
    return value.toString();
}

}  // namespace

bool isAccountType(const QString &text)
{
    static const QStringList types = {QString(), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("R"),
                                      QStringLiteral("P"), QStringLiteral("O")};
    return types.contains(text);
}

QString closingBalanceText(const Decimal &amount, const QString &side)
{
    return LedgerRules::balanceText(LedgerRules::signedBalance(amount, side));
}

bool hasGroups(Connection &master)
{
    return anyRow(master, QStringLiteral("select AutoTrNo from Category limit 1"));
}

bool hasSubGroups(Connection &master, long groupId)
{
    return anyRow(master, QStringLiteral("select AutoTrNo from Mast_Sgr where ct_code = ") + QString::number(groupId)
                              + QStringLiteral(" limit 1"));
}

bool hasSubSubGroups(Connection &master, long subGroupId)
{
    return anyRow(master, QStringLiteral("select AutoTrNo from Mast_SSg where sg_code = ") + QString::number(subGroupId)
                              + QStringLiteral(" limit 1"));
}

std::optional<Level> findGroup(Connection &master, const QString &code)
{
    return findExact(master,
                     QStringLiteral("select AutoTrNo, Ct_Code, Ct_Name from Category where Ct_Code = ")
                         + SqlText::quote(code) + QStringLiteral(" order by AutoTrNo"),
                     code);
}

std::optional<Level> findSubGroup(Connection &master, long groupId, const QString &code)
{
    return findExact(master,
                     QStringLiteral("select AutoTrNo, code, name from Mast_Sgr where ct_code = ") + QString::number(groupId)
                         + QStringLiteral(" and code = ") + SqlText::quote(code) + QStringLiteral(" order by AutoTrNo"),
                     code);
}

std::optional<Level> findSubSubGroup(Connection &master, long subGroupId, const QString &code)
{
    return findExact(master,
                     QStringLiteral("select AutoTrNo, code, name from Mast_SSg where sg_code = ")
                         + QString::number(subGroupId) + QStringLiteral(" and code = ") + SqlText::quote(code)
                         + QStringLiteral(" order by AutoTrNo"),
                     code);
}

Reservation reserveCode(Connection &year, const QString &code, long reservedId, const QString &masterDb, int company)
{
    if (code.trimmed().isEmpty())
        throw DocumentRefused(BlankCodeMessage);
    Reservation r;
    runDocumentSave(year, [&](DocumentSave &save) {
        r = Reservation{};
        // The row reserved before is moved or dropped only while it is still this
        // workstation's: after a lost connection another may have taken it over.
        if (reservedId != 0)
            RowEditLock::confirm(year, QStringLiteral("Master"), reservedId);
        LedgerRules::lockLedgerCodes(save);
        if (LedgerRules::codeHolder(year, code, reservedId)) {
            dropBare(year, reservedId, masterDb, company);
            r.refused = true;
            return;
        }
        if (rowExists(year, reservedId)) {
            year.execute(QStringLiteral("Update Master set Ac_Code = ") + SqlText::quote(code)
                         + QStringLiteral(" Where AutoTrNo = ") + QString::number(reservedId));
            r.id = reservedId;
            return;
        }
        year.execute(QStringLiteral("Insert into Master (Ac_Code, Ac_Name, InEdit) values (") + SqlText::quote(code)
                     + QStringLiteral(", ' ', 1)"));
        r.id = long(year.lastInsertId());
    });
    // The reserved row is held by this workstation's session as an edit holds a
    // row: another workstation counts it held while the dialog is open, and free
    // once this one has stopped.
    if (r.id != 0)
        RowEditLock::holdNew(year, QStringLiteral("Master"), r.id);
    else if (reservedId != 0)
        RowEditLock::letGo(year, QStringLiteral("Master"), reservedId);
    return r;
}

bool dropReservation(Connection &year, long reservedId, const QString &masterDb, int company)
{
    if (reservedId == 0)
        return false;
    bool dropped = false;
    runDocumentSave(year, [&](DocumentSave &save) {
        // A reservation lost with a session is another workstation's row now.
        dropped = false;
        if (RowEditLock::lost(year, QStringLiteral("Master"), reservedId))
            return;
        LedgerRules::lockLedgerCodes(save);
        dropped = dropBare(year, reservedId, masterDb, company);
    });
    RowEditLock::letGo(year, QStringLiteral("Master"), reservedId);
    return dropped;
}

std::optional<Refusal> saveRefusal(const Entry &entry)
{
    if (entry.code.trimmed().isEmpty())
        return Refusal{BlankCodeMessage, Refusal::Box::Code};
    if (entry.name.trimmed().isEmpty())
        return Refusal{BlankNameMessage, Refusal::Box::Name};
    if (entry.group.isEmpty())
        return Refusal{BlankGroupAtSaveMessage, Refusal::Box::Group};
    if (!isAccountType(entry.type))
        return Refusal{BadTypeMessage, Refusal::Box::Type};
    return std::nullopt;
}

Saved save(Connection &year, Connection &master, const Entry &entry, long reservedId)
{
    // The grouping as the master database holds it now. The group box took a
    // group's code when it was left: one no row has now was deleted meanwhile,
    // and the ledger is not stored under no group. A sub group's code no row has
    // stores 0.
    long groupId = 0;
    long subGroupId = 0;
    long subSubGroupId = 0;
    if (!entry.group.isEmpty()) {
        if (const auto g = findGroup(master, entry.group))
            groupId = g->id;
        else
            throw DocumentRefused(NamedRows::notStoredWords(QStringLiteral("Group")));
    }
    const bool subGiven = !entry.group.isEmpty() && !entry.subGroup.isEmpty();
    const bool subSubGiven = subGiven && !entry.subSubGroup.isEmpty();
    if (subGiven && groupId != 0) {
        if (const auto s = findSubGroup(master, groupId, entry.subGroup))
            subGroupId = s->id;
    }
    if (subSubGiven && subGroupId != 0) {
        if (const auto ss = findSubSubGroup(master, subGroupId, entry.subSubGroup))
            subSubGroupId = ss->id;
    }

    using Kind = FieldValue::Kind;
    LedgerRules::LedgerRecord ledger;
    // The reserved row is completed; when it has gone (removed on another
    // workstation) the ledger is written as a new row all the same.
    ledger.id = reservedId;
    ledger.addWhenGone = true;
    ledger.masterDb = master.databaseName();
    RecordValues &columns = ledger.columns;
    columns.set(QStringLiteral("Ac_Code"), Kind::Text, entry.code);
    columns.set(QStringLiteral("Ac_Name"), Kind::Text, entry.name);
    columns.set(QStringLiteral("Ct_Code"), Kind::Whole, QString::number(groupId));
    if (subGiven)
        columns.set(QStringLiteral("Sub_Gr"), Kind::Whole, QString::number(subGroupId));
    if (subSubGiven)
        columns.set(QStringLiteral("SubSub_Gr"), Kind::Whole, QString::number(subSubGroupId));
    columns.set(QStringLiteral("FlgType"), Kind::Text, entry.type);
    columns.set(QStringLiteral("Op_Date"), Kind::Date,
                entry.openingDate.isValid() ? DateCheckingObject::text(entry.openingDate) : QString());
    columns.set(QStringLiteral("CDays"), Kind::Figure, number(entry.creditDays));
    columns.set(QStringLiteral("AdvAmt"), Kind::Figure, number(entry.advance));
    columns.set(QStringLiteral("Fd_Int1"), Kind::Figure, number(entry.interest));
    columns.set(QStringLiteral("InEdit"), Kind::Whole, QStringLiteral("0"));
    ledger.signedOpening = LedgerRules::signedBalance(entry.amount, entry.side);
    Saved saved;
    runDocumentSave(year, [&](DocumentSave &) {
        // The reservation still this workstation's, asked of the server in the
        // unit that completes it.
        if (reservedId != 0)
            RowEditLock::confirm(year, QStringLiteral("Master"), reservedId);
        saved.id = LedgerRules::saveLedger(year, ledger);
        // Written with its flag free: the reservation's hold goes with the commit.
        if (reservedId != 0)
            RowEditLock::letGo(year, QStringLiteral("Master"), reservedId);
    });
    saved.code = year.scalar(QStringLiteral("select Ac_Code from Master Where AutoTrNo = ") + QString::number(saved.id))
                     .toString();
    return saved;
}

}  // namespace QuickLedger
