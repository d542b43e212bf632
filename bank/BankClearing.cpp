#include "BankClearing.h"

#include "common/DocumentSave.h"
#include "common/ReadAgain.h"
#include "common/RowEditLock.h"
#include "platform/MessageLayer.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

#include <optional>

namespace BankClearing {

namespace {

const QString Title = QStringLiteral("Velmor Technology");

// The workstation's rows of one kind: from the vouchers (op_flg 0) or carried
// (any other), the bank's own side or the receiving side of a transfer.
QString rowsOf(const QString &key, bool carried, bool receivingSide)
{
    return QStringLiteral("r.workstation = ") + SqlText::quote(key) + QStringLiteral(" AND IFNULL(r.op_flg,0) ")
           + (carried ? QStringLiteral("<> 0") : QStringLiteral("= 0"))
           + (receivingSide ? QStringLiteral(" AND IFNULL(r.bank_bank,0) <> 0 AND r.typetra = 'BP'")
                            : QStringLiteral(" AND IFNULL(r.bank_bank,0) = 0 AND r.typetra IN ('BR','BP')"));
}

// "flag = 1 or the uncleared value, date = the list's date" for one side.
QString setSide(const QString &alias, const QString &flag, const QString &date, const char *unclearedFlag)
{
    return alias + u'.' + flag + QStringLiteral(" = IF(r.bank_date IS NULL, ") + QString::fromLatin1(unclearedFlag)
           + QStringLiteral(", 1), ") + alias + u'.' + date + QStringLiteral(" = r.bank_date");
}

}  // namespace

QString question(BankRecList::Mode mode)
{
    return mode == BankRecList::Mode::Uncleared ? QStringLiteral("Want to Clear Checked Transaction ???? ")
                                                : QStringLiteral("Are You Sure to Save Checked Transaction ???? ");
}

void writeClearing(Connection &year, const QString &masterDb, const QString &workstationKey)
{
    const QString list = SqlText::identifier(masterDb) + QStringLiteral(".bank_rec r");
    const QString ownLines = rowsOf(workstationKey, false, false);
    // The voucher lines first: their headers follow from all of their lines.
    year.execute(QStringLiteral("UPDATE mast_trm l INNER JOIN ") + list + QStringLiteral(" ON l.mauto = r.autotrno SET ")
                 + setSide(QStringLiteral("l"), QStringLiteral("bank_flg"), QStringLiteral("bank_date"), "0")
                 + QStringLiteral(" WHERE ") + ownLines);
    year.execute(QStringLiteral("UPDATE mast_tra h INNER JOIN (SELECT l.autotrno AS k, MIN(IFNULL(l.bank_flg,0) = 1) AS whole, "
                                "MAX(l.bank_date) AS latest FROM mast_trm l WHERE l.autotrno IN (SELECT v.autotrno FROM mast_trm v "
                                "INNER JOIN ")
                 + list + QStringLiteral(" ON v.mauto = r.autotrno WHERE ") + ownLines
                 + QStringLiteral(") GROUP BY l.autotrno) s ON h.autotrno = s.k "
                                  "SET h.bank_flg = IF(s.whole, 1, 0), h.bank_date = IF(s.whole, s.latest, NULL)"));
    year.execute(QStringLiteral("UPDATE mast_trm l INNER JOIN ") + list + QStringLiteral(" ON l.mauto = r.autotrno SET ")
                 + setSide(QStringLiteral("l"), QStringLiteral("bankto_flg"), QStringLiteral("bankto_date"), "-1")
                 + QStringLiteral(" WHERE ") + rowsOf(workstationKey, false, true));
    year.execute(QStringLiteral("UPDATE R_Mast t INNER JOIN ") + list + QStringLiteral(" ON t.autotrno = r.autotrno SET ")
                 + setSide(QStringLiteral("t"), QStringLiteral("bank_flg"), QStringLiteral("bank_date"), "0")
                 + QStringLiteral(" WHERE ") + rowsOf(workstationKey, true, false));
    year.execute(QStringLiteral("UPDATE R_Mast t INNER JOIN ") + list + QStringLiteral(" ON t.autotrno = r.autotrno SET ")
                 + setSide(QStringLiteral("t"), QStringLiteral("bankto_flg"), QStringLiteral("bankto_date"), "-1")
                 + QStringLiteral(" WHERE ") + rowsOf(workstationKey, true, true));
}

namespace {

// What the save stands on, asked inside its unit of work: the workstation's list
// still there and kept by its entry, and the bank still this workstation's. Both
// are told in the reconciliation's own words: another workstation that opened a
// bank while this one's connection was away took the list for a stopped
// workstation's (ListLost), and one that opened this very bank took the bank too.
void confirmSaveable(Connection &year, const QString &masterDb, const BankRecList::Workstation &workstation, long bank)
{
    BankRecList::confirmListKept(year, masterDb, workstation);
    try {
        RowEditLock::confirm(year, QStringLiteral("Master"), bank);
    } catch (const HoldLost &lost) {
        if (lost.message() == RowEditLock::lostMessage())
            throw DocumentRefused(BankRecList::bankTakenMessage());
        throw;
    }
}

// After a save that met a lost connection: the session has been made again as
// its unit ended (or cannot be yet), and whether the bank and the list came
// through with it can be asked now. Their refusal, if any; nothing is written.
std::optional<QString> refusalAfterLostConnection(Connection &year, const QString &masterDb,
                                                  const BankRecList::Workstation &workstation, long bank)
{
    try {
        runDocumentSave(year, [&](DocumentSave &) { confirmSaveable(year, masterDb, workstation, bank); });
    } catch (const DocumentRefused &refused) {
        return refused.message();
    } catch (const std::exception &) {
        // Still out of reach: the lost connection's own words stand.
    }
    return std::nullopt;
}

}  // namespace

void saveAndFree(Connection &master, Connection &year, const BankRecList::Workstation &workstation, long bank)
{
    const QString masterDb = master.databaseName();
    runDocumentSave(year, [&](DocumentSave &) {
        confirmSaveable(year, masterDb, workstation, bank);
        writeClearing(year, masterDb, workstation.key());
        // The bank is freed with the writes: never free while its entries are
        // half written, never written and still held.
        RowEditLock::release(year, QStringLiteral("Master"), bank);
    });
}

Outcome save(Connection &master, Connection &year, BankRecList::Mode mode, const BankRecList::Workstation &workstation,
             long bank)
{
    if (msgBox(question(mode), Msg::YesNo | Msg::Question, Title) != Msg::Yes)
        return Outcome::NotConfirmed;
    try {
        saveAndFree(master, year, workstation, bank);
    } catch (const std::exception &e) {
        QString said = failureWords(e, Doing::Saving);
        // Refused because this workstation's earlier clearing was found gone in:
        // its words say so, and the bank's release in it is no take.
        if (earlierUnitFoundIn(e)) {
            msgBox(said, Msg::Information, Title);
            return Outcome::Failed;
        }
        // A save that would only be refused on the next press is refused now:
        // the operator hears of the lost connection once, with its outcome. Not
        // after a cut commit: the clearing may have gone in, and its own release
        // of the bank then reads as the bank taken.
        if (const auto *db = dynamic_cast<const DbError *>(&e); db && db->isConnectionLost() && !commitOutcomeUnknown(*db)) {
            if (const std::optional<QString> refusal =
                    refusalAfterLostConnection(year, master.databaseName(), workstation, bank))
                said = *refusal;
        }
        // After a cut commit the save's own words say that it is not known
        // whether the clearing went in; nothing else is said of it.
        msgBox(unitOutcomeWords(e, QStringLiteral("The clearing could not be saved; nothing was changed.\r"), QString())
                   + said,
               Msg::Information, Title);
        return Outcome::Failed;
    }
    return Outcome::Saved;
}

}  // namespace BankClearing
