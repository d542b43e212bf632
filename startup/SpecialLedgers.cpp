/*
 * Finds or creates the fixed ledgers of a company year and brings the company's row in line with
 * them. The Ledgers table drives this: Ensure_Special_Ledgers reads the company's stored ids and
 * the matching rows of Master, settles each entry on one row, inserts what is missing and gathers
 * the changed ids for a single update of mycomp. The columns read from mycomp and the context
 * fields are both walked by position beside the table, so their order must agree.
 * Special_Rows_Present checks the year against the same table without writing, and
 * Ensure_Para_Rows fills up PARA.
 */
#include "SpecialLedgers.h"

#include "common/SqlLiterals.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace {

// Groups of the master's Category that the special ledgers go under.
constexpr int CashGroup = 5;
constexpr int SalesGroup = 14;
constexpr int PurchaseGroup = 15;
constexpr int DepreciationGroup = 17;
constexpr int DutiesAndTaxesGroup = 18;
constexpr int KasarGroupMarker = -1;  // found or made in the master at the opening

// The name, hideChange and flgType go into Master only when the ledger is inserted; a row that
// already exists keeps its own values.
struct SpecialLedger {
    const char *code;
    const char *name;
    const char *companyColumn;  // null: the id is kept nowhere
    int hideChange;
    const char *flgType;        // null: not set
    int group;                  // 0: none
    bool groupWhenMissing;      // an existing row without a group is given this one
};

// In the order the opening looks for them; the first six fill the context.
const SpecialLedger Ledgers[] = {
    {"TDS A/C", "TDS ACCOUNT", "tdsauto", -1, nullptr, DutiesAndTaxesGroup, true},
    {"KASAR A/C", "KASAR ACCOUNT", "kapatauto", -1, nullptr, KasarGroupMarker, true},
    {"JV A/C", "JV ACCOUNT", "jvauto", -1, nullptr, 0, false},
    {"PLA/C", "P&L ACCOUNT", "plauto", -1, nullptr, 0, false},
    {"CASH A/C", "CASH ACCOUNT", "CashAuto", 0, "C", CashGroup, false},
    {"DEPRECIATION A/C", "DEPRECIATION ACCOUNT", "DepriAuto", 0, "O", DepreciationGroup, false},
    {"CGST A/C", "CGST ACCOUNT", "CGSTAuto", 0, "O", DutiesAndTaxesGroup, false},
    {"SGST A/C", "SGST ACCOUNT", "SGSTAuto", 0, "O", DutiesAndTaxesGroup, false},
    {"IGST A/C", "IGST ACCOUNT", "IGSTAuto", 0, "O", DutiesAndTaxesGroup, false},
    {"CESS A/C", "CESS ACCOUNT", "CessAuto", 0, "O", DutiesAndTaxesGroup, false},
    {"LP", "LOCAL PURCHASE", nullptr, 0, "O", PurchaseGroup, false},
    {"LS", "LOCAL SALE", nullptr, 0, "O", SalesGroup, false},
};

QString text(const char *s)
{
    return Sql_Value(DbValue(QString::fromUtf8(s)), 200);
}

// One ledger row of this year's Master as the opening sees it.
struct LedgerRow {
    int id = 0;
    QString code;
    bool hasGroup = false;
};

// Ids up to 32767, the top of a signed 16-bit number, pass; 32768 throws. The throw comes from
// inside the ledger loop, before the company's row is updated, so mycomp then keeps the ids it
// had.
int contextId(long long id, const char *code)
{
    if (id > 32767)
        throw DbError(DbError::GeneralFailure,
                      QStringLiteral("The ledger \"%1\" has the row number %2, beyond what the program can hold.")
                          .arg(QString::fromUtf8(code))
                          .arg(id));
    return int(id);
}

}  // namespace

int kasarGroup(Connection &master)
{
    // The lowest row number wins when several groups fit. The row inserted below carries BalFlag
    // 3, which this query accepts, so a second call finds it instead of adding another.
    const DbValue found = master.scalar(QStringLiteral(
        "select AutoTrNo from Category where Ct_Name = 'INDIRECT EXPENSES' and BalFlag in (3, 4) order by AutoTrNo limit 1"));
    if (!found.isNull())
        return found.toInt();
    master.execute(QStringLiteral(
        "insert into Category (Ct_Code, Ct_Name, BalFlag, Annex) values ('IE', 'INDIRECT EXPENSES', 3, 0)"));
    return int(master.lastInsertId());
}

SpecialLedgerIds Ensure_Special_Ledgers(Connection &master, Connection &year, int companyNo)
{
    // The columns must stay in the order of the Ledgers entries that have a companyColumn:
    // stored[4] is read as CashAuto because CASH A/C is the fifth of them.
    const ResultData company = master.fetch(
        QStringLiteral("select tdsauto, kapatauto, jvauto, plauto, CashAuto, DepriAuto, CGSTAuto, SGSTAuto, IGSTAuto, "
                       "CessAuto from mycomp where AutoTrNo = ")
        + QString::number(companyNo));
    if (company.rows.empty())
        throw DbError(DbError::GeneralFailure, QStringLiteral("The company %1 is not in the company list.").arg(companyNo));
    const auto &stored = company.rows.front();

    // Every ledger that could serve: the twelve codes, and the rows the company names.
    QStringList codes;
    for (const SpecialLedger &l : Ledgers)
        codes << text(l.code);
    QStringList ids;
    // Null and 0 both mean that no ledger is named. When no id is left, the second condition is
    // dropped, since MySQL does not accept an empty IN list.
    for (const DbValue &v : stored)
        if (!v.isNull() && v.toLongLong() != 0)
            ids << QString::number(v.toLongLong());
    QString sql = QStringLiteral("select AutoTrNo, AC_CODE, CT_CODE from Master where AC_CODE in (") + codes.join(u',')
                  + u')';
    if (!ids.isEmpty())
        sql += QStringLiteral(" or AutoTrNo in (") + ids.join(u',') + u')';
    // The sort decides between duplicates: the first row kept for a code is the one with the
    // lowest AutoTrNo.
    sql += QStringLiteral(" order by AutoTrNo");
    const ResultData rows = year.fetch(sql);
    QHash<int, LedgerRow> byId;
    QHash<QString, LedgerRow> byCode;  // the first row of each code, in capitals
    for (const auto &r : rows.rows) {
        LedgerRow row{r[0].toInt(), r[1].toString().trimmed(), !r[2].isNull() && r[2].toLongLong() != 0};
        byId.insert(row.id, row);
        if (!byCode.contains(row.code.toUpper()))
            byCode.insert(row.code.toUpper(), row);
    }

    int kasar = 0;
    // Replaces the kasar marker with a real group id, so that -1 does not reach CT_CODE. The
    // lookup waits until the kasar ledger needs a group, because kasarGroup may add a row to the
    // master.
    auto groupOf = [&](const SpecialLedger &l) {
        if (l.group != KasarGroupMarker)
            return l.group;
        if (kasar == 0)
            kasar = kasarGroup(master);
        return kasar;
    };

    SpecialLedgerIds result;
    int *context[] = {&result.tdsAuto, &result.kapatAuto, &result.jvAuto,
                      &result.plAuto,  &result.cashAuto,  &result.depriAuto};
    QStringList companySets;
    int index = 0;
    for (const SpecialLedger &l : Ledgers) {
        const QString code = QString::fromUtf8(l.code);
        LedgerRow row;
        bool present = false;
        if (l.companyColumn) {
            const long long storedId = stored[size_t(index)].isNull() ? 0 : stored[size_t(index)].toLongLong();
            // Say the company names row 57 for cash. If row 57 has the code CASH A/C it is taken,
            // even when a lower row has that code too; if its code differs or it is absent, the
            // search by code below decides.
            const auto it = byId.constFind(int(storedId));
            if (storedId != 0 && it != byId.constEnd() && it->code.compare(code, Qt::CaseInsensitive) == 0) {
                row = *it;
                present = true;
            }
        }
        if (!present && byCode.contains(code.toUpper())) {
            row = byCode.value(code.toUpper());
            present = true;
        }
        if (!present) {
            QString columns = QStringLiteral("AC_CODE, AC_NAME, CL_BAL, OP_BAL, Firm_Status, Hide_Change");
            QString values = text(l.code) + u',' + text(l.name) + QStringLiteral(", 0, 0, 'Company', ")
                             + QString::number(l.hideChange);
            if (l.flgType) {
                columns += QStringLiteral(", FLGTYPE");
                values += u',' + text(l.flgType);
            }
            // Group 0 leaves CT_CODE out of the insert, so new JV and P&L ledgers get the column's
            // default.
            if (l.group != 0) {
                columns += QStringLiteral(", CT_CODE");
                values += u',' + QString::number(groupOf(l));
            }
            year.execute(QStringLiteral("insert into Master (") + columns + QStringLiteral(") values (") + values + u')');
            row.id = int(year.lastInsertId());
            row.code = code;
            row.hasGroup = l.group != 0;
            byCode.insert(code.toUpper(), row);
        } else if (l.groupWhenMissing && !row.hasGroup) {
            // Made by an opening from before these two ledgers had a group: give them one.
            year.execute(QStringLiteral("update Master set CT_CODE = ") + QString::number(groupOf(l))
                         + QStringLiteral(" where AutoTrNo = ") + QString::number(row.id));
        }
        if (l.companyColumn) {
            const long long storedId = stored[size_t(index)].isNull() ? 0 : stored[size_t(index)].toLongLong();
            if (storedId != row.id)
                companySets << QString::fromUtf8(l.companyColumn) + QStringLiteral(" = ") + QString::number(row.id);
            // Only positions 0 to 5 have a field in the result. The CGST, SGST, IGST and CESS
            // ledgers at 6 to 9 are recorded in mycomp alone, and the 32767 limit is not applied
            // to them.
            if (index < 6)
                *context[index] = contextId(row.id, l.code);
            // Counts company columns and not ledgers, so an entry without a column, such as LP,
            // does not shift the reading of stored for those after it.
            ++index;
        }
    }
    if (!companySets.isEmpty())
        master.execute(QStringLiteral("update mycomp set ") + companySets.join(QStringLiteral(", "))
                       + QStringLiteral(" where AutoTrNo = ") + QString::number(companyNo));
    return result;
}

bool Special_Rows_Present(Connection &year)
{
    QStringList codes, grouped;
    for (const SpecialLedger &l : Ledgers) {
        codes << text(l.code);
        if (l.groupWhenMissing)
            grouped << text(l.code);
    }
    const ResultData r = year.fetch(
        QStringLiteral("select (select count(distinct upper(AC_CODE)) from Master where AC_CODE in (") + codes.join(u',')
        + QStringLiteral(")), (select count(*) from Master where AC_CODE in (") + grouped.join(u',')
        + QStringLiteral(") and IFNULL(CT_CODE, 0) = 0), (select count(distinct upper(trim(FD_TYPE))) from PARA where "
                         "upper(trim(FD_TYPE)) in ('A','B','C','D','E'))"));
    const auto &row = r.rows.front();
    // Counting distinct codes in capitals keeps a duplicate from standing in for a missing ledger:
    // eleven of the twelve codes, one of them stored twice, still count as 11. The ids held in
    // mycomp are not looked at here.
    return row[0].toLongLong() == codes.size() && row[1].toLongLong() == 0 && row[2].toLongLong() == 5;
}

// The plAuto value reaches PARA only when the D row is missing. Ensure_Special_Ledgers returns
// that id, so it has to run first.
void Ensure_Para_Rows(Connection &year, int plAuto)
{
    const ResultData rows = year.fetch(QStringLiteral("SELECT FD_TYPE FROM PARA"));
    QSet<QString> types;
    for (const auto &r : rows.rows)
        types.insert(r[0].toString().trimmed().toUpper());
    const QList<QPair<QString, QString>> statements = {
        {QStringLiteral("A"), QStringLiteral("INSERT INTO PARA (FD_TYPE,NAME,DB_ACC) VALUES ('A','OPENING STOCK',0)")},
        {QStringLiteral("B"), QStringLiteral("INSERT INTO PARA (FD_TYPE,NAME,DB_ACC) VALUES ('B','CLOSING STOCK',0)")},
        {QStringLiteral("C"), QStringLiteral("INSERT INTO PARA (FD_TYPE,NAME,DB_ACC) VALUES ('C','Trading Profit',0)")},
        {QStringLiteral("D"),
         QStringLiteral("INSERT INTO PARA (FD_TYPE,NAME,DB_ACC) VALUES ('D','P & L',") + QString::number(plAuto) + u')'},
        {QStringLiteral("E"),
         QStringLiteral("INSERT INTO PARA (FD_TYPE,NAME,DB_ACC,CAP_PER) VALUES ('E','CAPITAL A/C',0,100)")},
    };
    for (const auto &s : statements)
        if (!types.contains(s.first))
            year.execute(s.second);
}
