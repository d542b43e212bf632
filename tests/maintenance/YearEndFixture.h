/*
 * Gives each year-end test a closing-year database of its own and the rows to fill it with. SetUp
 * names the closing and the new year, creates the first and opens `closing` on it; the new year is
 * only named, so `newYear` stays unopened until a test or a run opens it. The helpers insert
 * ledgers, bills and adjustments as plain SQL, and settingsWith turns the same names into the
 * settings of a run. TearDown closes the connections, drops the databases and restores the global
 * suffix.
 */
#pragma once

#include "common/DatabaseNames.h"
#include "common/Globals.h"
#include "common/YearDatabase.h"
#include "maintenance/YearEndRun.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"
#include "tests/support/Workstation.h"

// Company 7's year 2023 (D0072023 and this program's suffix word), made from the
// template as the chooser makes a year, is the closing year; a test of another
// closing year sets closingYearNo before SetUp.
class YearEndFixture : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        savedSuffix = DbSuffix;
        // Keeps the first two underscore-separated parts of the master's name: "a_b_c" gives
        // "a_b_ye".
        DbSuffix = dbs().masterName().section(u'_', 0, 1) + QStringLiteral("_ye");
        closingDb = yearDatabaseName(7, closingYearNo, DbSuffix);
        newDb = yearDatabaseName(7, closingYearNo + 1, DbSuffix);
        // Needs both names set above; it clears what an interrupted earlier run may have left,
        // before the closing year is created.
        dropYears();
        Create_Year_Database(Conn, SrvConn, 7, closingYearNo, dbs().yearName(), DbSuffix);
        closing.open(TestServer::get().connectionString(closingDb));
        capital = group("CAP", 5);
        bank = group("BANK", 6);
        sales = group("SALE", 2);
        expense = group("EXP", 3);
    }
    void TearDown() override
    {
        closing.close();
        newYear.close();
        for (Connection *c : {&other, &otherNew})
            c->close();
        for (const QString &db : made)
            SrvConn.execute(QStringLiteral("Drop Database IF EXISTS ") + SqlText::identifier(db));
        dropYears();
        DbSuffix = savedSuffix;
        WorkstationTest::TearDown();
    }
    // IF EXISTS lets this run at both ends of a test, even when no new year was made.
    void dropYears()
    {
        for (const QString &db : {closingDb, newDb})
            SrvConn.execute(QStringLiteral("Drop Database IF EXISTS ") + SqlText::identifier(db));
    }
    // Returns the new row's id, read on the same connection that inserted it. The code goes
    // between quotes unescaped, so it must hold no apostrophe.
    int group(const char *code, int balFlag)
    {
        Conn.execute(QStringLiteral("INSERT INTO Category (Ct_Code, Ct_Name, BalFlag, Annex) VALUES ('%1', '%1', %2, 0)")
                         .arg(QLatin1String(code))
                         .arg(balFlag));
        return int(Conn.lastInsertId());
    }
    // The group and both balances enter the SQL unquoted, so a caller can pass "NULL" as well as a
    // number; code and GST number are quoted.
    static void ledger(Connection &year, int id, const QString &code, const QString &group, const char *opening,
                       const char *closingBalance, const char *gst = "")
    {
        year.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, CT_CODE, OP_BAL, CL_BAL, GSTNo, "
                                    "RegistrationType) VALUES (%1, %2, %2, %3, %4, %5, %6, 1)")
                         .arg(id)
                         .arg(SqlText::quote(code), group, QLatin1String(opening), QLatin1String(closingBalance),
                              SqlText::quote(QString::fromLatin1(gst))));
    }
    static void bill(Connection &year, const char *key, int party, const char *amount, const char *received,
                     int opening = 0)
    {
        year.execute(QStringLiteral("INSERT INTO A_Mast (autotrno, bill_no, bill_date, party, cdays, bill_amt, rec_amt, "
                                    "op_flag, purcflag) VALUES ('%1', 'B-%1', '2024-01-10', %2, 30, %3, %4, %5, 0)")
                         .arg(QLatin1String(key))
                         .arg(party)
                         .arg(QLatin1String(amount), QLatin1String(received))
                         .arg(opening));
    }
    // Needs `newYear` open. The bill is matched by the key given to bill(): voucher "V1" on bill
    // "X1" writes Bill_no "B-X1" and TRSUBTRNO "V1-L".
    void adjustment(const char *voucher, const char *bill, const char *flag, const char *amount, const char *kasar = "0")
    {
        newYear.execute(QStringLiteral("INSERT INTO B_Mast (Autotrno, TR_DATE, PARTY, BAUTOTRNO, Bill_no, PLFLAG, "
                                       "TRSUBTRNO, KAPATAMT, TDSAMT, REC_AMT, EntryType) VALUES ('%1', '2024-05-01', 30, "
                                       "'%2', 'B-%2', '%3', '%1-L', %5, 0, %4, 'C')")
                            .arg(QLatin1String(voucher), QLatin1String(bill), QLatin1String(flag), QLatin1String(amount),
                                 QLatin1String(kasar)));
    }
    QString g(int id) { return QString::number(id); }
    // Turns a database null into the text "Null", so a comparison can tell it from an empty
    // string.
    static QString one(Connection &c, const QString &sql)
    {
        const DbValue v = c.scalar(sql);
        return v.isNull() ? QStringLiteral("Null") : v.toString();
    }
    // A run of the closing year by this workstation's administrator.
    YearEndRun::Settings settingsWith(const YearEndRun::Options &options)
    {
        YearEndRun::Settings s;
        s.options = options;
        s.context = YearContext::current();
        // Replaces the current context's database, so that the run reads the fixture's closing
        // year.
        s.context.yearDb = closingDb;
        s.masterDb = dbs().masterName();
        s.companyNo = 7;
        s.templateDb = dbs().yearName();
        s.suffix = DbSuffix;
        return s;
    }

    int closingYearNo = 2023;
    QString savedSuffix, closingDb, newDb;
    QStringList made;  // further databases of the test, dropped at its end
    Connection closing, newYear, other, otherNew;
    int capital = 0, bank = 0, sales = 0, expense = 0;
};
