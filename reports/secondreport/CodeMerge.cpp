/*
 * Moves the references to one ledger or item over to another in the open year. merge makes the
 * refusals that need only reading first, then takes the named lock, checks that no other entry is
 * open, and only then lets run work inside runDocumentSave. run holds the two rows, rewrites the
 * columns that columnsOf lists, adds the old row's figures to the new one's and last deletes or
 * empties the old row. A refusal or a DbError comes back to the caller as an Outcome that is not
 * done.
 */
#include "CodeMerge.h"

#include "common/DocumentSave.h"
#include "common/Gates.h"
#include "common/ReadAgain.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

namespace CodeMerge {

namespace {

const QString Title = QStringLiteral("Velmor Technology");

QString ledgerTable(Kind kind) { return kind == Kind::Ledger ? QStringLiteral("Master") : QStringLiteral("ItemMaster"); }

QString properCodeMessage(Kind kind)
{
    return kind == Kind::Ledger ? QStringLiteral("Please Select proper ledger code....")
                                : QStringLiteral("Please Select proper Item code....");
}

// The running figures the old row carries over to the new one: a ledger's opening
// and closing balances, an item's opening and closing stock and value.
QStringList carriedColumns(Kind kind)
{
    // The order here is also the order of the select in run, which finds figure i in result column
    // i + 1, behind AutoTrNo.
    if (kind == Kind::Ledger)
        return {QStringLiteral("OP_BAL"), QStringLiteral("CL_BAL")};
    return {QStringLiteral("OpQty"), QStringLiteral("OpValue"), QStringLiteral("ClQty"), QStringLiteral("ClValue")};
}

// Compares the id with each of the ten ledger columns of the company's mycomp row. An unset column
// does not match: Null is skipped, and 0 cannot equal the id because merge has already refused ids
// below 1. A company number without a row gives false.
bool isSpecialLedger(Connection &master, int companyNo, long id)
{
    const ResultData special = master.fetch(
        QStringLiteral("select tdsauto, kapatauto, jvauto, plauto, CashAuto, DepriAuto, CGSTAuto, SGSTAuto, IGSTAuto, "
                       "CessAuto from mycomp where AutoTrNo = ")
        + QString::number(companyNo));
    for (const auto &row : special.rows)
        for (const DbValue &v : row)
            if (!v.isNull() && v.toLongLong() == id)
                return true;
    return false;
}

void run(DocumentSave &, Connection &year, const Request &r, const StatementHook &beforeEach)
{
    const QString table = ledgerTable(r.kind);
    const QString oldId = QString::number(r.oldId);
    const QString newId = QString::number(r.newId);
    // The hook comes before the statement, so a hook that throws stops the merge with that
    // statement not yet sent. An empty hook is skipped, because calling an empty std::function
    // throws.
    auto exec = [&](const Column &c, const QString &sql) {
        if (beforeEach)
            beforeEach(c, sql);
        year.execute(sql);
    };
    // Both rows held until the end: nobody edits their figures meanwhile.
    const ResultData rows = year.fetch(QStringLiteral("select AutoTrNo, ") + carriedColumns(r.kind).join(u',')
                                       + (r.kind == Kind::Ledger ? QStringLiteral(", AC_CODE") : QString())
                                       + QStringLiteral(" from ") + table + QStringLiteral(" where AutoTrNo in (") + oldId
                                       + u',' + newId + QStringLiteral(") for update"));
    // merge has counted the rows already, but without holding them. One may have been deleted
    // since, and the indexes below need exactly two.
    if (rows.rows.size() != 2)
        throw DbError(DbError::GeneralFailure, properCodeMessage(r.kind));
    // The server may give the two rows in either order, so each is found by its id.
    const auto &oldRow = rows.rows[0][0].toLongLong() == r.oldId ? rows.rows[0] : rows.rows[1];
    const auto &newRow = rows.rows[0][0].toLongLong() == r.newId ? rows.rows[0] : rows.rows[1];

    // One statement per column, so a bill that names the old ledger both as PartyAuto and as
    // AcAuto is changed by two updates. With old id 12 and new id 30 the first reads: Update
    // Pur_Mast Set PartyAuto=30 Where PartyAuto=12.
    for (const Column &c : columnsOf(r.kind)) {
        const QString column = QString::fromLatin1(c.column);
        QString set = column + u'=' + newId;
        // AC_CODE was selected last, so back() is the new ledger's code. That holds for ledgers
        // only: an item's row ends with ClValue, so the flag must not be set in the item list.
        if (c.withLedgerCode)
            set += QStringLiteral(", Ac_Code=") + SqlText::quote(newRow.back().toString());
        exec(c, QStringLiteral("Update ") + QString::fromLatin1(c.table) + QStringLiteral(" Set ") + set
                    + QStringLiteral(" Where ") + column + u'=' + oldId);
    }

    // Added to the new row's figures as they stand, not written over them.
    const QStringList carried = carriedColumns(r.kind);
    QStringList add, zero;
    for (int i = 0; i < carried.size(); ++i) {
        // A Null counts as 0 on both sides, since Null plus a number is Null in SQL. With 500 on
        // the old row and 200 on the new one, OP_BAL becomes 700; an old figure of -500 gives "+
        // -500", which subtracts as it should.
        const DbValue &v = oldRow[size_t(i + 1)];
        add << carried[i] + QStringLiteral(" = IFNULL(") + carried[i] + QStringLiteral(", 0) + ")
                   + (v.isNull() ? QStringLiteral("0") : v.toString());
        zero << carried[i] + QStringLiteral(" = 0");
    }
    exec({}, QStringLiteral("Update ") + table + QStringLiteral(" Set ") + add.join(QStringLiteral(", "))
                 + QStringLiteral(" Where AutoTrNo = ") + newId);
    // By now the listed columns no longer name the old row. If it is kept, its figures are set to
    // 0, or the amounts just added to the new row would count twice.
    if (r.deleteOld)
        exec({}, QStringLiteral("Delete From ") + table + QStringLiteral(" Where Autotrno=") + oldId);
    else
        exec({}, QStringLiteral("Update ") + table + QStringLiteral(" Set ") + zero.join(QStringLiteral(", "))
                     + QStringLiteral(" Where AutoTrNo = ") + oldId);
}

}  // namespace

// Both lists are built on first use and live as long as the program, so the returned reference
// stays valid. A new column that holds a ledger or item id needs an entry here: run rewrites
// nothing outside the list, and deleting the old row would leave that column naming a row that is
// gone.
const std::vector<Column> &columnsOf(Kind kind)
{
    static const std::vector<Column> ledger{
        {"Pur_Mast", "PartyAuto"},       {"Pur_Mast", "AcAuto"},          {"Inv_Mast", "PartyAuto"},
        {"Inv_Mast", "AcAuto"},          {"Cr_Mast", "PartyAuto"},        {"Cr_Mast", "AcAuto"},
        {"Db_Mast", "PartyAuto"},        {"Db_Mast", "AcAuto"},           {"Mast_Tra", "Cr_Acc"},
        {"Mast_Tra", "Db_Acc"},          {"entrytype", "PartyAuto"},      {"entrytype", "AcAuto"},
        {"Mast_Trm", "Code"},            {"Mast_Trm", "Cr_Acc"},          {"Mast_Trm", "Db_Acc"},
        {"A_Mast", "Party"},             {"B_Mast", "Party"},             {"billsrno", "AC_CODE"},
        {"billsrno", "P_CODE"},          {"R_Mast", "Code"},              {"R_Mast", "Ac_code"},
        // The book's ledger is its id; its code column follows it.
        {"documast", "AutoTrNo", true},  {"formmast", "party_autotrno"},  {"formmast", "party_autotrno1"},
        {"formmast", "party_autotrno2"}, {"invtax", "party_autotrno"},    {"para", "Db_Acc"},
        // The other columns the delete guard knows hold a ledger: single-line
        // vouchers and unregistered-dealer bills post to their ledgers too.
        {"TranEntry", "PartyAuto"},      {"TranEntry", "LedgerAuto"},     {"PurMast", "PartyAuto"},
        {"PurMast", "AcAuto"},           {"Pur_Mast", "ConsigneeAuto"},   {"Inv_Mast", "ConsigneeAuto"},
        {"formmast", "party_autotrno3"},
    };
    static const std::vector<Column> item{
        {"Inv_Sub", "ItemAuto"}, {"Pur_Sub", "ItemAuto"}, {"Cr_Sub", "ItemAuto"}, {"Db_Sub", "ItemAuto"},
        {"PurSub", "ItemAuto"},
    };
    return kind == Kind::Ledger ? ledger : item;
}

QString lockName() { return QStringLiteral("Merge"); }

Outcome merge(Connection &master, Connection &year, const Request &r, const StatementHook &beforeEach)
{
    if (!administratorOnly(r.user))
        return {};
    // The same id twice must stop here: its figures would be added to themselves and the row then
    // deleted or set to 0.
    if (r.oldId <= 0 || r.newId <= 0 || r.oldId == r.newId)
        return {false, properCodeMessage(r.kind)};
    const QString table = ledgerTable(r.kind);
    Outcome outcome;
    bool locked = false;
    // Everything the merge reads and takes is the merge's: a failure anywhere is
    // told in its words. A read cut by a lost session is asked again on the
    // session made again (nothing is held yet), so a restart just before the
    // merge does not stop it.
    try {
        const bool bothThere = readAgainAfterCut([&] {
            return year.scalar(QStringLiteral("select count(*) from ") + table + QStringLiteral(" where AutoTrNo in (")
                               + QString::number(r.oldId) + u',' + QString::number(r.newId) + u')')
                       .toString()
                   == QLatin1String("2");
        });
        if (!bothThere)
            return {false, properCodeMessage(r.kind)};
        // Asked for ledgers only, as mycomp holds ledger ids and an item could match one by its
        // number alone. Only the old id is tested, so another ledger may be merged into a special
        // one.
        if (r.kind == Kind::Ledger && readAgainAfterCut([&] { return isSpecialLedger(master, r.companyNo, r.oldId); }))
            return {false, QStringLiteral("The company posts to this ledger itself (cash, journal, kasar, TDS, profit "
                                          "and loss, depreciation or GST): it cannot be merged into another.")};
        // The lock comes before the look at the entry log. Opening an entry tests this lock, so
        // none can open between the two steps; in the other order one could.
        if (!takeNamedLock(year, lockName(), r.user.name))
            return {false, QStringLiteral("Data Post/Year-End /Ledger Merge /Backup /Restore In Process....Please, Wait")};
        locked = true;
        if (!entryLogIsEmpty(year, r.ownEntryId)) {
            outcome.message = QStringLiteral("An entry is open on another workstation. Close every other entry, then "
                                             "merge again.");
        } else {
            runDocumentSave(year, [&](DocumentSave &save) { run(save, year, r, beforeEach); });
            outcome.done = true;
        }
    } catch (const DbError &e) {
        // The year's turn not had and a lost connection in their own words.
        outcome.message = unitOutcomeWords(e, QStringLiteral("The merge failed and nothing was changed:\n"),
                                           QStringLiteral("The merge stopped as it was being saved, so it is not known "
                                                          "whether it was made:\n"))
                          + failureWords(e, Doing::Running);
    }
    // Reached after a success, an open entry and a DbError alike. The flag is still false when the
    // error came before the lock was taken, so a lock held by another workstation is not released
    // here.
    if (locked)
        releaseNamedLock(year, lockName(), r.user.name);
    return outcome;
}

}  // namespace CodeMerge
