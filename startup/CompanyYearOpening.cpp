/*
 * Turns a year row picked from the year list into the open company year. The row's company number
 * and year first give the names and dates, which say which year database to connect to. The
 * context is then filled from the master and year databases, and only a complete one is copied
 * into the shared variables. openCompanyYear runs these stages in that order on a local connection
 * and turns their exceptions into a false result with a text. outOfDateNotice stands apart from
 * that path and only words a message about the two databases.
 */
#include "CompanyYearOpening.h"

#include "common/ConnectionStrings.h"
#include "common/DocumentSave.h"
#include "common/FormState.h"
#include "common/Globals.h"
#include "common/LedgerRules.h"
#include "platform/DateCheckingObject.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "schema/SchemaInstaller.h"
#include "startup/StartupRoutines.h"

#include <QWidget>

namespace {

// The second data source of the year database, beside "VelmorYear".
const QString SecondYearSource = QStringLiteral("VelmorYr");

// A null column and one holding only blanks both come out empty, so callers can test for emptiness
// without looking at null.
QString trimmed(const DbValue &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Keeps the blanks around the text, unlike trimmed(); the company name is stored this way and
// companyYearTitle trims it for display.
QString asStored(const DbValue &v)
{
    return v.isNull() ? QString() : v.toString();
}

}  // namespace

// The second year is shortened as text, after the addition, so the turn of a century needs no case
// of its own: 2099 + 1 is "2100", cut to "00".
QString finYearOf(int year)
{
    return QString::number(year) + u'/' + QString::number(year + 1).right(2);
}

QString companyYearTitle(const QString &compName, int year)
{
    return compName.trimmed() + QStringLiteral(" -  F.Y.[") + QString::number(year) + u'-' + QString::number(year + 1)
           + u']';
}

// Works without a database, because its yearDb is what the caller needs in order to connect. For
// the year 2023 the dates are 01/04/2023 and 31/03/2024, finYear is "2023/24" and yearShort is
// "23", the starting year's digits. Fields not set here keep their defaults until fillCompanyYear.
CompanyYearContext companyYearNames(const QString &companyNumber, int year, const QString &suffix)
{
    const std::optional<QString> code = companyCode(companyNumber);
    if (!code)
        throw DbError(DbError::GeneralFailure,
                      QStringLiteral("The company number \"%1\" cannot name a year database: a company number has at "
                                     "most three digits.")
                          .arg(companyNumber.trimmed()));
    CompanyYearContext c;
    c.compNo = companyNumber.trimmed().toInt();
    // As a number the code loses leading zeros, while yearDb below takes the text: a code "012"
    // with 2023 gives compCode 12 but a database name starting with D0122023.
    c.compCode = code->toInt();
    c.year = year;
    c.finYear = finYearOf(year);
    c.yearDb = u'D' + *code + QString::number(year) + suffix;
    c.yearStartDate = QStringLiteral("01/04/") + QString::number(year);
    c.yearEndDate = QStringLiteral("31/03/") + QString::number(year + 1).rightJustified(4, u'0');
    c.yearShort = QString::number(year).mid(2, 2);
    return c;
}

void fillCompanyYear(Connection &master, Connection &year, CompanyYearContext &c)
{
    // The columns are read below by position, r[0] to r[24], so a column added to or moved in this
    // list shifts every index after it. c must already carry compNo and year from
    // companyYearNames.
    const ResultData company = master.fetch(
        QStringLiteral("select Ac_Name, Ac_Add1, Ac_Add2, Ac_Add3, Ac_Add4, Ac_Phone1, Ac_Phone2, Pan_No, Ac_Type, "
                       "Gst_No, GSTNo, HomeState, TCNo1, TCNo2, TCNo3, TCNo4, TCNo5, TCNo6, KapatStyle, TdsStyle, "
                       "taxon, MaintainSr, rpttype, FmtAuto, MaxBillChar from mycomp where AutoTrNo = ")
        + QString::number(c.compNo));
    if (company.rows.empty())
        throw DbError(DbError::GeneralFailure, QStringLiteral("The company %1 is not in the company list.").arg(c.compNo));
    const auto &r = company.rows.front();
    c.kapatStyle = asStored(r[18]);
    c.tdsStyle = asStored(r[19]);
    // Two workstations opening a new year at once would each find the special
    // ledgers and the PARA rows missing and add their own: a year that lacks any is
    // completed under the ledger-code lock every writer of a ledger takes, so the
    // second opening waits for the first's and finds them. A year that has them all
    // (every opening but the first) is only read, and waits for no save.
    const auto ensure = [&] {
        // The ledgers come first because the parameter rows are made with the profit and loss id,
        // plAuto, that this call returns.
        c.ledgers = Ensure_Special_Ledgers(master, year, c.compNo);
        Ensure_Para_Rows(year, c.ledgers.plAuto);
    };
    if (Special_Rows_Present(year))
        ensure();
    else
        runDocumentSave(year, [&](DocumentSave &save) {
            LedgerRules::lockLedgerCodes(save);
            ensure();
        });
    c.compName = asStored(r[0]);
    c.compAddress1 = trimmed(r[1]) + u' ' + trimmed(r[2]);
    c.compAddress2 = trimmed(r[3]) + u' ' + trimmed(r[4]);
    // A company with one phone (or none) shows no lone comma under its address.
    QStringList phones{trimmed(r[5]), trimmed(r[6])};
    // An empty and a null QString compare equal, so this drops missing and blank numbers alike: a
    // null first phone and "555" give "555", not ",555".
    phones.removeAll(QString());
    c.compPhone = phones.join(u',');
    c.compPan = asStored(r[7]);
    c.compType = asStored(r[8]);
    c.compGstNo = trimmed(r[9]);
    c.compGstin = trimmed(r[10]);
    c.compState = trimmed(r[11]);
    // TCNo1 to TCNo6 stand at positions 12 to 17 of the select list.
    for (int i = 0; i < 6; ++i)
        c.compTc[i] = trimmed(r[size_t(12 + i)]);
    // A null option falls back to a fixed value: 0 for the numbers, false for maintainSr and "W"
    // for the report type.
    c.taxOn = r[20].isNull() ? 0 : r[20].toInt();
    c.maintainSr = !r[21].isNull() && r[21].toLongLong() != 0;
    c.rptType = r[22].isNull() ? QStringLiteral("W") : r[22].toString();
    c.fmtAuto = r[23].isNull() ? 0 : r[23].toInt();
    c.maxBillChar = r[24].isNull() ? 0 : r[24].toInt();

    const ResultData lock = master.fetch(QStringLiteral("select fd_Lock, UptoDate from yearlock where myear = ")
                                         + QString::number(c.year) + QStringLiteral(" and comp_code = ")
                                         + QString::number(c.compNo));
    // Three cases are kept apart: no lock row leaves lockDate without a value, a row with a null
    // date gives an empty text, and a row with a date gives that date as text. The last two
    // replace LockDate in applyCompanyYear.
    if (lock.rows.empty()) {
        c.lockFlag = false;
        c.lockDate.reset();
    } else {
        const auto &l = lock.rows.front();
        c.lockFlag = !l[0].isNull() && l[0].toLongLong() != 0;
        c.lockDate = l[1].isNull() ? QString() : DateCheckingObject::text(l[1].toDate());
    }
}

// Copies only and queries nothing, so all that can fail in a database has to happen before it. A
// field added to the context needs its line here too, or the shared variable keeps the value of
// the year open before.
void applyCompanyYear(const CompanyYearContext &c)
{
    CompNo = c.compNo;
    CompCode = c.compCode;
    FinYear = c.finYear;
    YearDb = c.yearDb;
    YearStartDate = c.yearStartDate;
    YearEndDate = c.yearEndDate;
    KapatStyle = c.kapatStyle;
    TdsStyle = c.tdsStyle;
    TdsAuto = c.ledgers.tdsAuto;
    KapatAuto = c.ledgers.kapatAuto;
    JvAuto = c.ledgers.jvAuto;
    PlAuto = c.ledgers.plAuto;
    CashAuto = c.ledgers.cashAuto;
    DepriAuto = c.ledgers.depriAuto;
    CompName = c.compName;
    YearShort = c.yearShort;
    CompAddress1 = c.compAddress1;
    CompAddress2 = c.compAddress2;
    CompPhone = c.compPhone;
    CompPan = c.compPan;
    CompType = c.compType;
    CompGstNo = c.compGstNo;
    CompGstin = c.compGstin;
    CompState = c.compState;
    CompTc1 = c.compTc[0];
    CompTc2 = c.compTc[1];
    CompTc3 = c.compTc[2];
    CompTc4 = c.compTc[3];
    CompTc5 = c.compTc[4];
    CompTc6 = c.compTc[5];
    TaxOn = c.taxOn;
    MaintainSr = c.maintainSr;
    RptType = c.rptType;
    FmtAuto = c.fmtAuto;
    MaxBillChar = c.maxBillChar;
    LockFlag = c.lockFlag;
    if (c.lockDate)
        LockDate = *c.lockDate;
}

QString outOfDateNotice(Connection &master, Connection &year, bool isAdmin)
{
    bool yearOld = false, masterOld = false;
    try {
        // Both checks share one try: if the master database cannot be read, an outdated year found
        // just before goes unmentioned too.
        yearOld = !SchemaInstaller::missingUpdates(year, SchemaInstaller::yearUpgradeScript()).isEmpty();
        masterOld = !SchemaInstaller::missingUpdates(master, SchemaInstaller::masterUpgradeScript()).isEmpty();
    } catch (const DbError &) {
        // Nothing is said of what could not be read: the year is open all the same.
        return QString();
    }
    if (!yearOld && !masterOld)
        return QString();
    const QString which = yearOld && masterOld
                              ? QStringLiteral("This year's database and the master database were made by an earlier "
                                               "version of Velmor and are not up to date.")
                              : (yearOld ? QStringLiteral("This year's database") : QStringLiteral("The master database"))
                                    + QStringLiteral(" was made by an earlier version of Velmor and is not up to date.");
    return which
           + (isAdmin ? QStringLiteral(" Please run Utility -> Update Database while no other workstation is working: "
                                       "it brings every company's years and the master database up to date.")
                      : QStringLiteral(" Please ask an administrator to run Utility -> Update Database."));
}

bool openCompanyYear(int yearRowId, QString *failure)
{
    try {
        const ResultData row =
            Conn.fetch(QStringLiteral("select cauto, myear from myyear where autotrno = ") + QString::number(yearRowId));
        if (row.rows.empty() || row.rows.front()[1].isNull())
            throw DbError(DbError::GeneralFailure, QStringLiteral("The chosen year is no longer in the year list."));
        CompanyYearContext context =
            companyYearNames(row.rows.front()[0].toString(), row.rows.front()[1].toInt(), DbSuffix);
        // Until the swap below, an exception destroys only this local connection, and MainConn
        // stays on the year open before.
        Connection year;
        year.open(Connection_String(context.yearDb));
        fillCompanyYear(Conn, year, context);
        // Only now does the year open before give way; its connection closes with `year`.
        MainConn.swap(year);
        applyCompanyYear(context);
        // CompName here and YearDb below are the shared variables applyCompanyYear has just set,
        // so these lines must stay after it. There may be no main window yet.
        if (TheMainWindow)
            TheMainWindow->setWindowTitle(companyYearTitle(CompName, context.year));
        Make_Dsn(YearDb, SecondYearSource);
        Make_Dsn(YearDb, QStringLiteral("VelmorYear"));
        return true;
    } catch (const DbError &e) {
        // The caller may pass no text pointer; the false result is then the only sign of the
        // failure.
        if (failure)
            *failure = e.description();
    } catch (const std::exception &e) {
        if (failure)
            *failure = QString::fromUtf8(e.what());
    }
    return false;
}
