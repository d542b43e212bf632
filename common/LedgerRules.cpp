#include "LedgerRules.h"

#include "common/DocumentSave.h"
#include "common/NamedRows.h"
#include "common/StoreSteps.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

#include <QHash>

namespace LedgerRules {

namespace {

QString idLiteral(long id)
{
    // Quoted, so that a place whose column is text still finds the id by its index.
    return SqlText::quote(QString::number(id));
}

// The company row's columns that hold its special ledgers' ids. "LP" and "LS" are
// made again at the next opening when deleted, and are not held there.
const char *const SpecialLedgerColumns[] = {"tdsauto", "kapatauto", "jvauto",   "plauto",   "CashAuto",
                                            "DepriAuto", "CGSTAuto", "SGSTAuto", "IGSTAuto", "CessAuto"};

// The groups a ledger's columns name, in the master database.
std::vector<NamedRow> groupsNamed(const LedgerRecord &ledger)
{
    std::vector<NamedRow> rows;
    if (ledger.masterDb.isEmpty())
        return rows;
    const struct {
        const char *column, *table, *box;
    } levels[] = {{"Ct_Code", "Category", "Group"}, {"Sub_Gr", "Mast_Sgr", "Sub Group"}, {"SubSub_Gr", "Mast_SSg", "Sub Sub Group"}};
    for (const auto &l : levels)
        if (const FieldValue *v = ledger.columns.find(QString::fromLatin1(l.column)))
            rows.push_back(NamedRows::inDatabase(ledger.masterDb, QString::fromLatin1(l.table),
                                                       RecordWrite::literal(*v).toLongLong(), QString::fromLatin1(l.box)));
    return rows;
}

}  // namespace

QString balanceText(const Decimal &signedBalance)
{
    if (signedBalance.isNegative())
        return signedBalance.abs().toString() + QStringLiteral(" Cr");
    return signedBalance.toString() + QStringLiteral(" Dr");
}

Decimal signedBalance(const Decimal &amount, const QString &side)
{
    const Decimal a = amount.abs();
    return side.trimmed().compare(QLatin1String("Cr"), Qt::CaseInsensitive) == 0 ? -a : a;
}

void lockLedgerCodes(DocumentSave &save)
{
    save.lockNumbering(QStringLiteral("ledger codes"));
}

std::optional<QString> codeHolder(Connection &year, const QString &code, long exceptId)
{
    QString sql = QStringLiteral("select Ac_Name from master Where ac_code = ") + SqlText::quote(code);
    if (exceptId != 0)
        sql += QStringLiteral(" And autotrno <> ") + QString::number(exceptId);
    sql += QStringLiteral(" order by autotrno limit 1");
    const ResultData found = year.fetch(sql);
    if (found.rows.empty())
        return std::nullopt;
    return found.rows.front()[0].toString();
}

QString duplicateCodeMessage(const QString &code, const QString &holderName)
{
    return QStringLiteral("Code Already Given To Another Records \n") + code + QStringLiteral(" - ") + holderName;
}

bool isDuplicateCodeRefusal(const QString &message)
{
    return message.startsWith(QStringLiteral("Code Already Given To Another Records \n"));
}

void setOpeningBalance(Connection &year, long ledgerId, const Decimal &signedOpening)
{
    // The server evaluates the assignments left to right: CL_BAL moves by the
    // change against the stored OP_BAL before OP_BAL takes the new amount.
    const QString op = signedOpening.toString();
    year.execute(QStringLiteral("Update Master Set CL_BAL = ROUND(IFNULL(CL_BAL,0) + (") + op
                 + QStringLiteral(" - IFNULL(OP_BAL,0)),2), OP_BAL = ") + op + QStringLiteral(" Where Autotrno = ")
                 + QString::number(ledgerId));
}

Decimal lockOpeningBalance(Connection &year, long ledgerId)
{
    const DbValue op = year.scalar(QStringLiteral("select IFNULL(OP_BAL,0) from Master where Autotrno = ")
                                   + QString::number(ledgerId) + QStringLiteral(" for update"));
    return op.isNull() ? Decimal() : op.toDecimal();
}

void followOpeningBalance(Connection &year, long ledgerId, const Decimal &before)
{
    year.execute(QStringLiteral("Update Master Set CL_BAL = ROUND(IFNULL(CL_BAL,0) + (IFNULL(OP_BAL,0) - (")
                 + before.toString() + QStringLiteral(")),2) Where Autotrno = ") + QString::number(ledgerId));
}

long saveLedger(Connection &year, const LedgerRecord &ledger)
{
    const QString code = ledger.columns.text(QStringLiteral("Ac_Code")).trimmed();
    long saved = 0;
    runDocumentSave(year, [&](DocumentSave &save) {
        lockLedgerCodes(save);
        if (const auto holder = codeHolder(year, code, ledger.id))
            throw DocumentRefused(duplicateCodeMessage(code, *holder));
        if (const std::optional<QString> problem = RecordWrite::problem(ledger.columns, QStringLiteral("Master"), year))
            throw DocumentRefused(*problem);
        // The groups it names are held to the save's end: a group deleted on
        // another workstation went first and refuses the save, or its delete
        // waits for this one and then finds the ledger.
        NamedRows::take(year, groupsNamed(ledger));
        StoreSteps::reached(year, StoreStep::WriteHeader);
        long id = ledger.id;
        // The row is locked for the rest of the save: a ledger that is there now
        // stays until the write.
        if (id != 0
            && year.fetch(QStringLiteral("select AutoTrNo from Master Where AutoTrNo = ") + QString::number(id)
                          + QStringLiteral(" for update"))
                   .rows.empty()) {
            if (!ledger.addWhenGone)
                throw DocumentRefused(SaveFailedMessage);
            id = 0;
        }
        // The record's one statement, as every master's record is written; without
        // an operator, the same statement of the columns alone.
        if (ledger.editor)
            year.execute(RecordWrite::statement(ledger.columns, QStringLiteral("Master"), id, *ledger.editor));
        else if (id == 0)
            year.execute(QStringLiteral("Insert into Master set ") + RecordWrite::columnAssignments(ledger.columns));
        else
            year.execute(QStringLiteral(" Update Master set ") + RecordWrite::columnAssignments(ledger.columns)
                         + QStringLiteral(" where autotrno = ") + QString::number(id));
        if (id == 0) {
            id = long(year.lastInsertId());
            // Found saved after a lost connection, the window goes on from this ledger.
            year.noteUnit(QString::number(id));
        }
        setOpeningBalance(year, id, ledger.signedOpening);
        year.execute(QStringLiteral("update master set FlgType='' where FlgType is null"));
        saved = id;
    });
    return saved;
}

// The places that hold a ledger's id, as "table.column", read once per year
// database: the list comes with the database and no window changes it.
static QStringList referencePlaces(Connection &year)
{
    static QHash<QString, QStringList> known;
    const auto found = known.constFind(year.databaseName());
    if (found != known.constEnd())
        return *found;
    QStringList places;
    const ResultData rows =
        year.fetch(QStringLiteral("Select TABLENAME,AUTOFIELD from AUTONOSUB WHERE MAINTABLE = 'MASTER' "
                                  "order by TABLENAME,AUTOFIELD"));
    for (const auto &place : rows.rows) {
        const QString table = place[0].toString().trimmed();
        const QString column = place[1].toString().trimmed();
        // The installation's own list; a name that is no plain name is no place.
        if (SqlText::isPlainName(table) && SqlText::isPlainName(column))
            places << table + u'.' + column;
    }
    known.insert(year.databaseName(), places);
    return places;
}

QString referencesQuery(Connection &year, const QString &masterDb, int company, long ledgerId)
{
    QStringList parts;
    for (const QString &place : referencePlaces(year))
        parts << QStringLiteral("(SELECT 1 FROM ") + place.section(u'.', 0, 0) + QStringLiteral(" WHERE ")
                     + place.section(u'.', 1) + QStringLiteral(" = ") + idLiteral(ledgerId) + QStringLiteral(" LIMIT 1)");
    if (!masterDb.isEmpty() && company > 0) {
        QStringList columns;
        for (const char *c : SpecialLedgerColumns)
            columns << QString::fromLatin1(c);
        parts << QStringLiteral("(SELECT 1 FROM ") + SqlText::identifier(masterDb) + QStringLiteral(".mycomp WHERE AutoTrNo = ")
                     + QString::number(company) + QStringLiteral(" AND ") + QString::number(ledgerId)
                     + QStringLiteral(" IN (") + columns.join(u',') + QStringLiteral(") LIMIT 1)");
    }
    if (parts.isEmpty())
        return QString();
    return parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" LIMIT 1");
}

bool ledgerInUse(Connection &year, const QString &masterDb, int company, long ledgerId)
{
    const QString sql = referencesQuery(year, masterDb, company, ledgerId);
    return !sql.isEmpty() && !year.fetch(sql).rows.empty();
}

bool deleteLedger(Connection &year, const QString &masterDb, int company, long ledgerId)
{
    bool deleted = false;
    runDocumentSave(year, [&](DocumentSave &save) {
        // Under the ledger-code lock the ledger writers of this year wait; the
        // references are read once more, as they stand now.
        lockLedgerCodes(save);
        // The ledger's row first: a save that names it (a parameter row, a bill
        // series, a tax form) holds it to its end, and the references are read
        // once that save is in.
        year.fetch(QStringLiteral("select AutoTrNo from Master where AutoTrNo = ") + QString::number(ledgerId)
                   + QStringLiteral(" for update"));
        if (ledgerInUse(year, masterDb, company, ledgerId))
            return;
        year.execute(QStringLiteral("Delete from master  where autotrno = ") + QString::number(ledgerId));
        deleted = true;
    });
    return deleted;
}

}  // namespace LedgerRules
