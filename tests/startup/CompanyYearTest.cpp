/*
 * Drives the whole life of a company year against a real database server: naming it, making its
 * database, opening it, choosing it in the dialog, deleting it and closing its books. A test puts
 * rows into mycomp and myyear through the fixture, then calls the opening routine or the
 * CompanySet dialog. Results are read back from program-wide variables such as CompNo, YearDb and
 * TdsAuto, from the year database and from the recorded messages. Those variables and the shared
 * connections outlive a single call, so the order of openings within a test matters. A year
 * database has to exist before its year can be opened.
 */
#include "common/BalanceCheck.h"
#include "common/FormState.h"
#include "common/Globals.h"
#include "common/Settings.h"
#include "common/YearContext.h"
#include "common/YearDatabase.h"
#include "maintenance/YearEndRun.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/ListBox.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "reports/FinalAccountBindings.h"
#include "schema/SchemaInstaller.h"
#include "startup/CompanySet.h"
#include "startup/CompanyYearOpening.h"
#include "startup/MaintenanceCommands.h"
#include "startup/ParaRules.h"
#include "tests/reports/ClosingChain.h"
#include "tests/support/ServerWaits.h"
#include "tests/startup/OwnYearsTest.h"
#include "tests/support/Workstation.h"
#include "trading/NoteKinds.h"
#include "trading/PurchaseKinds.h"
#include "trading/SalesKinds.h"
#include "vouchers/AutoVouchers.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QTimer>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Turns Null into a visible marker, so that the expected rows below tell a Null column from an
// empty one. Without it both would give the same blank field between two bars.
QString str(const DbValue &v)
{
    return v.isNull() ? QStringLiteral("<null>") : v.toString();
}

}  // namespace

// Opening company years on year databases of this test program's own: the
// databases are named with a suffix word no other program uses.
class CompanyYearTest : public OwnYearsTest {
protected:
    CompanyYearTest() : OwnYearsTest("_y") {}
    void SetUp() override
    {
        // The base class is set up first. The plain title gives a known starting point, so a later
        // check of the window title passes only if the opening has changed it.
        OwnYearsTest::SetUp();
        mainWindow.setWindowTitle(QStringLiteral("Velmor"));
    }

    // The extra text holds column names and values in two lists parted by one bar: "tdsauto|1"
    // adds tdsauto to the column list and 1 to the values. Both lists need the same order and
    // length, and neither may contain a bar itself, since just the first two sections are used.
    // Text values bring their own quotes.
    void company(int number, const QString &name, const QString &extra = QString())
    {
        Conn.execute(QStringLiteral("insert into mycomp (AutoTrNo, Ac_Name") + (extra.isEmpty() ? QString() : u',' + extra.section(u'|', 0, 0))
                     + QStringLiteral(") values (") + QString::number(number) + QStringLiteral(", '") + name + u'\''
                     + (extra.isEmpty() ? QString() : u',' + extra.section(u'|', 1, 1)) + u')');
    }
    // A year row and, unless told otherwise, its database made from the template.
    int year(int company, int y, bool withDatabase = true)
    {
        Conn.execute(QStringLiteral("insert into myyear (cauto, myear) values (%1, %2)").arg(company).arg(y));
        // Read straight after the insert, before another statement on this connection can change
        // it. This row id, not the year number, is what openCompanyYear expects.
        const int id = int(Conn.lastInsertId());
        if (withDatabase)
            database(company, y);
        return id;
    }
    QString database(int company, int y)
    {
        const QString name = yearDatabaseName(company, y, DbSuffix);
        // The name is listed before the copy starts, so a database left by a copy that fails
        // half-way is in the list too.
        made << name;
        SchemaInstaller::copyStructure(SrvConn, dbs().yearName(), name);
        return name;
    }
    // Opens a separate connection for each query, so a test can look into a year database that
    // MainConn does not have open, and without moving MainConn away from the one it has.
    ResultData inYear(const QString &db, const QString &sql)
    {
        Connection c;
        c.open(TestServer::get().connectionString(db));
        return c.fetch(sql);
    }
    // Takes the first column of the first row without checking for one, so the query must return a
    // row. A plain count(*) does so even on an empty table.
    long long count(const QString &db, const QString &sql) { return inYear(db, sql).rows.front()[0].toLongLong(); }

};

TEST_F(CompanyYearTest, CompanyCodesYearNamesAndTitles)
{
    struct Case {
        const char *number;
        const char *code;  // null: none
    } cases[] = {{"7", "007"}, {"45", "045"}, {"123", "123"}, {" 7 ", "007"}, {"1000", nullptr}, {"", nullptr}};
    // A code has exactly three digits, with zeros in front: 7 and " 7 " both give 007, so blanks
    // around the number are dropped. 1000 needs four digits and the empty text has none, so
    // neither gets a code.
    for (const Case &c : cases) {
        const std::optional<QString> code = companyCode(QString::fromLatin1(c.number));
        EXPECT_EQ(code.has_value(), c.code != nullptr) << c.number;
        // The check above has already reported a code present on one side only. The texts are
        // compared only when both exist, which keeps an empty optional from being read.
        if (code && c.code) {
            EXPECT_EQ(*code, QString::fromLatin1(c.code));
        }
    }
    // The name is D, the three-digit company code, the four-digit year and the suffix: 5 and 2011
    // give D, 005, 2011. A company without a code gets an empty name, not a longer one that could
    // be read as another company and year.
    EXPECT_EQ(yearDatabaseName(5, 2011, QStringLiteral("tavrelon")), QStringLiteral("D0052011tavrelon"));
    EXPECT_EQ(yearDatabaseName(7, 2023, QStringLiteral("tavrelon")), QStringLiteral("D0072023tavrelon"));
    EXPECT_EQ(yearDatabaseName(1000, 2023, QStringLiteral("tavrelon")), QString());
    EXPECT_EQ(finYearOf(2023), QStringLiteral("2023/24"));
    // The part after the slash is the last two digits of the following year, so 2099 + 1 = 2100 is
    // written 00. The end date further down keeps the full year 2100.
    EXPECT_EQ(finYearOf(2099), QStringLiteral("2099/00"));
    EXPECT_EQ(companyYearTitle(QStringLiteral("  ABC TRADERS "), 2023), QStringLiteral("ABC TRADERS -  F.Y.[2023-2024]"));
    const CompanyYearContext y2099 = companyYearNames(QStringLiteral("7"), 2099, QStringLiteral("tavrelon"));
    EXPECT_EQ(y2099.finYear, QStringLiteral("2099/00"));
    EXPECT_EQ(y2099.yearEndDate, QStringLiteral("31/03/2100"));
    // Where yearDatabaseName answers a number without a code with an empty text, companyYearNames
    // throws. A caller therefore never gets a half-filled context for such a company.
    EXPECT_THROW(companyYearNames(QStringLiteral("1000"), 2023, QStringLiteral("tavrelon")), DbError);
}

TEST_F(CompanyYearTest, OpeningCompany7Year2023FillsTheContext)
{
    // The values have blanks at their ends, both phones are empty, and Ac_Add2 and TdsStyle are
    // not given at all. The checks after the opening show what becomes of each of these.
    company(7, QStringLiteral(" ABC TRADERS "),
            QStringLiteral("Ac_Add1, Ac_Add3, Ac_Add4, Ac_Phone1, Ac_Phone2, Pan_No, GSTNo, Gst_No, HomeState, TCNo1, "
                           "KapatStyle, taxon, MaintainSr, MaxBillChar|'12, Ring Road', ' Ring ', 'Surat ', '', '', "
                           "'AAAPA1234A', '24AAAPA1234A1Z5', ' VAT 24 ', ' Gujarat ', ' Goods once sold ', 'Y', 1, 1, 4"));
    const int id = year(7, 2023);
    Conn.execute(QStringLiteral("insert into yearlock (comp_code, myear, fd_lock, UpToDate) values (7, 2023, 1, '2023-11-05')"));
    QString failure;
    ASSERT_TRUE(openCompanyYear(id, &failure)) << failure.toStdString();
    EXPECT_EQ(CompNo, 7);
    EXPECT_EQ(CompCode, 7);
    EXPECT_EQ(YearDb, QStringLiteral("D0072023") + DbSuffix);
    EXPECT_EQ(MainConn.databaseName(), YearDb);
    EXPECT_EQ(FinYear, QStringLiteral("2023/24"));
    EXPECT_EQ(YearStartDate, QStringLiteral("01/04/2023"));
    EXPECT_EQ(YearEndDate, QStringLiteral("31/03/2024"));
    EXPECT_EQ(YearShort, QStringLiteral("23"));
    // The name keeps its blanks exactly as stored, while the window title checked below is made
    // from the trimmed name.
    EXPECT_EQ(CompName, QStringLiteral(" ABC TRADERS "));
    // The first line still ends with the blank that would part it from Ac_Add2. The second line,
    // from ' Ring ' and 'Surat ', comes out with a single blank between the words and none at the
    // ends.
    EXPECT_EQ(CompAddress1, QStringLiteral("12, Ring Road "));  // Ac_Add2 is Null
    EXPECT_EQ(CompAddress2, QStringLiteral("Ring Surat"));
    EXPECT_EQ(CompPhone, QString()) << "no phone: no lone comma";
    EXPECT_EQ(CompPan, QStringLiteral("AAAPA1234A"));
    // GSTNo and Gst_No are two different columns, told apart by little more than an underscore:
    // CompGstin comes from the first, CompGstNo from the second, trimmed.
    EXPECT_EQ(CompGstin, QStringLiteral("24AAAPA1234A1Z5"));
    EXPECT_EQ(CompGstNo, QStringLiteral("VAT 24"));
    EXPECT_EQ(CompState, QStringLiteral("Gujarat"));
    EXPECT_EQ(CompTc1, QStringLiteral("Goods once sold"));
    EXPECT_EQ(KapatStyle, QStringLiteral("Y"));
    // A column left Null in the company row arrives as an empty text. RptType, below, comes out as
    // W although this test gives no value for it.
    EXPECT_EQ(TdsStyle, QString());
    EXPECT_EQ(TaxOn, 1);
    EXPECT_TRUE(MaintainSr);
    EXPECT_EQ(RptType, QStringLiteral("W"));
    EXPECT_EQ(MaxBillChar, 4);
    EXPECT_TRUE(LockFlag);
    EXPECT_EQ(LockDate, QStringLiteral("05/11/2023"));
    EXPECT_EQ(mainWindow.windowTitle(), QStringLiteral("ABC TRADERS -  F.Y.[2023-2024]"));

    // The twelve ledgers, each once, with the ids in the company row and the context.
    const ResultData ledgers = inYear(YearDb, QStringLiteral(
        "select AC_CODE, AC_NAME, Firm_Status, Hide_Change, coalesce(FLGTYPE, '-'), CT_CODE, CL_BAL, OP_BAL, AutoTrNo "
        "from Master order by AutoTrNo"));
    QStringList rows;
    // The ninth column, AutoTrNo, serves only to sort and is left out of the text. Sorting by it
    // makes the list show the order in which the ledgers were added, on which the ids checked
    // below depend.
    for (const auto &r : ledgers.rows)
        rows << QStringList{str(r[0]), str(r[1]), str(r[2]), str(r[3]), str(r[4]), str(r[5]), str(r[6]), str(r[7])}.join(u'|');
    // The sixth field is the account group. JV A/C and PLA/C have 0 there, which means they stand
    // in no group; the final accounts test at the end relies on this for PLA/C.
    EXPECT_EQ(rows, (QStringList{
                        "TDS A/C|TDS ACCOUNT|Company|-1|-|18|0.00|0.00",
                        "KASAR A/C|KASAR ACCOUNT|Company|-1|-|24|0.00|0.00",
                        "JV A/C|JV ACCOUNT|Company|-1|-|0|0.00|0.00",
                        "PLA/C|P&L ACCOUNT|Company|-1|-|0|0.00|0.00",
                        "CASH A/C|CASH ACCOUNT|Company|0|C|5|0.00|0.00",
                        "DEPRECIATION A/C|DEPRECIATION ACCOUNT|Company|0|O|17|0.00|0.00",
                        "CGST A/C|CGST ACCOUNT|Company|0|O|18|0.00|0.00",
                        "SGST A/C|SGST ACCOUNT|Company|0|O|18|0.00|0.00",
                        "IGST A/C|IGST ACCOUNT|Company|0|O|18|0.00|0.00",
                        "CESS A/C|CESS ACCOUNT|Company|0|O|18|0.00|0.00",
                        "LP|LOCAL PURCHASE|Company|0|O|15|0.00|0.00",
                        "LS|LOCAL SALE|Company|0|O|14|0.00|0.00",
                    }));
    // The Master table was empty, so the row ids simply follow the order of adding, and the six
    // ids in the context match the first six rows above.
    EXPECT_EQ((QList<int>{TdsAuto, KapatAuto, JvAuto, PlAuto, CashAuto, DepriAuto}), (QList<int>{1, 2, 3, 4, 5, 6}));
    // concat_ws leaves out Null values, so an id that was not written to the company row would
    // shorten this list and fail the comparison.
    EXPECT_EQ(str(Conn.scalar(QStringLiteral("select concat_ws(',', tdsauto, kapatauto, jvauto, plauto, CashAuto, "
                                             "DepriAuto, CGSTAuto, SGSTAuto, IGSTAuto, CessAuto) from mycomp where AutoTrNo = 7"))),
              QStringLiteral("1,2,3,4,5,6,7,8,9,10"));
    // The kasar ledger's group is a profit-and-loss expense group.
    EXPECT_EQ(str(Conn.scalar(QStringLiteral("select concat(Ct_Name, '/', BalFlag) from Category where AutoTrNo = 24"))),
              QStringLiteral("INDIRECT EXPENSES/3"));

    const ResultData para = inYear(YearDb, QStringLiteral(
        "select fd_Type, Name, Db_Acc, coalesce(Cap_per, '-') from PARA order by AUTONO"));
    rows.clear();
    for (const auto &r : para.rows)
        rows << QStringList{str(r[0]), str(r[1]), str(r[2]), str(r[3])}.join(u'|');
    // Row D is the one that points to a ledger: its Db_Acc of 4 is the row id PLA/C received
    // above. Row E alone has a percentage, and the dash stands for Null in the others.
    EXPECT_EQ(rows, (QStringList{"A|OPENING STOCK|0|-", "B|CLOSING STOCK|0|-", "C|Trading Profit|0|-", "D|P & L|4|-",
                                 "E|CAPITAL A/C|0|100.000"}));
    EXPECT_TRUE(messages->shown().empty());
}

TEST_F(CompanyYearTest, ASecondOpeningAddsNothingAndLeavesTheSameContext)
{
    company(7, QStringLiteral("ABC TRADERS"));
    const int id = year(7, 2023);
    ASSERT_TRUE(openCompanyYear(id));
    // This date comes from no table, so finding it again after the second opening proves that the
    // opening did not write to LockDate.
    LockDate = QStringLiteral("01/01/2020");
    ASSERT_TRUE(openCompanyYear(id));
    EXPECT_EQ(count(YearDb, QStringLiteral("select count(*) from Master")), 12);
    EXPECT_EQ(count(YearDb, QStringLiteral("select count(*) from PARA")), 5);
    EXPECT_EQ((QList<int>{TdsAuto, KapatAuto, JvAuto, PlAuto, CashAuto, DepriAuto}), (QList<int>{1, 2, 3, 4, 5, 6}));
    // No lock row: unlocked, and the date of the year opened before stays.
    EXPECT_FALSE(LockFlag);
    EXPECT_EQ(LockDate, QStringLiteral("01/01/2020"));
}

// Two workstations opening a new year at the same moment: the second waits for
// the first's special ledgers and PARA rows and adds none of its own.
TEST_F(CompanyYearTest, TwoWorkstationsOpeningANewYearAtOnceAddItsLedgersOnce)
{
    company(7, QStringLiteral("ABC TRADERS"));
    year(7, 2023);
    const QString db = yearDatabaseName(7, 2023, DbSuffix);
    // Each workstation needs a pair of connections of its own. The server keeps locks by
    // connection, so two openings sharing one would never wait for each other.
    Connection masterA, yearA, masterB, yearB;
    for (Connection *master : {&masterA, &masterB})
        master->open(dbs().masterConnectionString());
    for (Connection *y : {&yearA, &yearB})
        y->open(TestServer::get().connectionString(db));
    // The first workstation is held just before it adds its first ledger, until
    // the second, opening the year meanwhile, stands waiting on the server for it.
    std::atomic<bool> firstHeld{false};
    // This flag is used only inside the hook, on the first workstation's thread, and lets the
    // later ledger inserts pass at once. The atomic flag beside it is the one the test thread
    // polls.
    bool held = false;
    yearA.setBeforeStatementHook([&](const QString &sql) {
        if (held || !sql.startsWith(QLatin1String("insert into Master")))
            return;
        held = true;
        firstHeld = true;
        // The insert has not been sent yet at this point. The second workstation can only be found
        // waiting if the first took its lock before looking for ledgers to add, which is the order
        // this test guards. The query can use masterA because its own thread is standing here in
        // the hook.
        EXPECT_TRUE(ServerWaits::awaitLockWaiters(masterA));
    });
    CompanyYearContext first = companyYearNames(QStringLiteral("7"), 2023, DbSuffix);
    // Each opening writes ledger ids into its own copy, so the two results can be compared at the
    // end and the threads do not share one context.
    CompanyYearContext second = first;
    std::exception_ptr failed;
    // An exception leaving a thread's function would end the whole program. It is kept in the
    // pointer and looked at on the test thread after the join.
    std::thread firstWorkstation([&] {
        try {
            fillCompanyYear(masterA, yearA, first);
        } catch (...) {
            failed = std::current_exception();
        }
    });
    // Waits at most 500 times 10 ms, about five seconds, for the first workstation to reach its
    // insert. If the second started sooner it might get ahead, and the roles of holder and waiter
    // would be swapped.
    for (int i = 0; i < 500 && !firstHeld; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(firstHeld);
    fillCompanyYear(masterB, yearB, second);
    firstWorkstation.join();
    // The hook refers to local variables of this test, so it is taken off once the thread that
    // runs it has ended.
    yearA.setBeforeStatementHook({});
    ASSERT_FALSE(failed);
    // Had both workstations added their rows there would be 24 ledgers and 10 parameter rows.
    // Equal ids below show that the second took over the first's ledgers.
    EXPECT_EQ(count(db, QStringLiteral("select count(*) from Master")), 12);
    EXPECT_EQ(count(db, QStringLiteral("select count(*) from PARA")), 5);
    EXPECT_EQ(second.ledgers.tdsAuto, first.ledgers.tdsAuto);
    EXPECT_EQ(second.ledgers.cashAuto, first.ledgers.cashAuto);
}

TEST_F(CompanyYearTest, ALaterYearMadeEmptyGetsTheLedgersTheCompanyRowNames)
{
    company(7, QStringLiteral("ABC TRADERS"));
    // Opening 2023 writes ids 1 to 10 into the company row. They are right for that year's
    // database only.
    const int first = year(7, 2023);
    ASSERT_TRUE(openCompanyYear(first));
    // The next year starts with ledgers of its own under other row ids.
    const QString next = database(7, 2024);
    {
        Connection c;
        c.open(TestServer::get().connectionString(next));
        // The two parties take row ids 1 and 2, the very ids the company row gives for TDS and
        // kasar. An opening that trusted the ids alone would take PARTY ONE for the TDS ledger.
        c.execute(QStringLiteral("insert into Master (AC_CODE, AC_NAME) values ('A1', 'PARTY ONE'), ('A2', 'PARTY TWO')"));
    }
    Conn.execute(QStringLiteral("insert into myyear (cauto, myear) values (7, 2024)"));
    ASSERT_TRUE(openCompanyYear(int(Conn.lastInsertId())));
    // The two parties plus the twelve special ledgers.
    EXPECT_EQ(count(next, QStringLiteral("select count(*) from Master")), 14);
    const ResultData r = inYear(next, QStringLiteral("select AC_CODE from Master where AutoTrNo in (%1, %2, %3, %4) order by AutoTrNo")
                                          .arg(TdsAuto).arg(KapatAuto).arg(PlAuto).arg(CashAuto));
    QStringList codes;
    for (const auto &row : r.rows)
        codes << row[0].toString();
    EXPECT_EQ(codes, (QStringList{"TDS A/C", "KASAR A/C", "PLA/C", "CASH A/C"}));
    // The ids now follow the two parties, so the TDS ledger, the first one added, gets 3.
    EXPECT_EQ(TdsAuto, 3);
}

TEST_F(CompanyYearTest, LedgersOfAnOlderOpeningAreKeptAndGivenTheirGroup)
{
    // Only the TDS id is known from the company row. The other ledgers already in the database
    // have to be recognised without one.
    company(7, QStringLiteral("ABC TRADERS"), QStringLiteral("tdsauto|1"));
    const int id = year(7, 2023);
    {
        Connection c;
        c.open(TestServer::get().connectionString(yearDatabaseName(7, 2023, DbSuffix)));
        // Groups 0 and Null stand for a ledger that never got its group, and the opening fills in
        // 18 and 24. Cash already has group 22 and a name of its own, and both stay. JV A/C keeps
        // 0 because it belongs to no group.
        c.execute(QStringLiteral("insert into Master (AC_CODE, AC_NAME, CT_CODE, Hide_Change) values "
                                 "('TDS A/C', 'TDS ACCOUNT', 0, -1), ('KASAR A/C', 'KASAR ACCOUNT', NULL, -1), "
                                 "('CASH A/C', 'CASH IN HAND', 22, 0), ('JV A/C', 'JV ACCOUNT', 0, -1)"));
        // Db_Acc 99 is no ledger's id in this database, so it would show at once if the opening
        // rewrote a row that is already there.
        c.execute(QStringLiteral("insert into PARA (fd_Type, Name, Db_Acc, Cap_per) values ('A', 'OPENING', 0, NULL), "
                                 "('E', 'CAPITAL A/C', 0, 60), ('D', 'P & L', 99, NULL)"));
    }
    ASSERT_TRUE(openCompanyYear(id));
    const ResultData r = inYear(YearDb, QStringLiteral("select AC_CODE, AC_NAME, CT_CODE from Master where AutoTrNo <= 4 order by AutoTrNo"));
    QStringList rows;
    for (const auto &row : r.rows)
        rows << QStringList{str(row[0]), str(row[1]), str(row[2])}.join(u'|');
    EXPECT_EQ(rows, (QStringList{"TDS A/C|TDS ACCOUNT|18", "KASAR A/C|KASAR ACCOUNT|24", "CASH A/C|CASH IN HAND|22",
                                 "JV A/C|JV ACCOUNT|0"}));
    // Cash was put in before JV here, so their ids are 3 and 4, the reverse of a fresh year's
    // order. The ids come from the rows found, not from fixed positions.
    EXPECT_EQ((QList<int>{TdsAuto, KapatAuto, JvAuto, CashAuto}), (QList<int>{1, 2, 4, 3}));
    EXPECT_EQ(count(YearDb, QStringLiteral("select count(*) from Master")), 12);
    // PARA held A, D and E: B and C are added, the others stay as they were.
    const ResultData para = inYear(YearDb, QStringLiteral("select concat(fd_Type, Db_Acc) from PARA order by AUTONO"));
    rows.clear();
    for (const auto &row : para.rows)
        rows << row[0].toString();
    EXPECT_EQ(rows, (QStringList{"A0", "E0", "D99", "B0", "C0"}));
}

TEST_F(CompanyYearTest, AFailedOpeningIsReportedAndLeavesTheYearOpenBefore)
{
    company(7, QStringLiteral("ABC TRADERS"));
    company(8, QStringLiteral("XYZ AGENCIES"));
    const int good = year(7, 2023);
    ASSERT_TRUE(openCompanyYear(good));
    const QString openDb = YearDb;
    const int missing = year(8, 2030, false);
    Conn.execute(QStringLiteral("insert into mycomp (AutoTrNo, Ac_Name) values (1000, 'BIG')"));
    Conn.execute(QStringLiteral("insert into myyear (cauto, myear) values (1000, 2023)"));
    const int tooLong = int(Conn.lastInsertId());
    // Three different causes of failure: a year row whose database does not exist, a company
    // number too long for a code, and an id without a year row. Each must give a reason and leave
    // every part of the open year as it was.
    for (int id : {missing, tooLong, 99999}) {
        QString failure;
        EXPECT_FALSE(openCompanyYear(id, &failure)) << id;
        EXPECT_FALSE(failure.isEmpty()) << id;
        EXPECT_EQ(CompNo, 7);
        EXPECT_EQ(YearDb, openDb);
        EXPECT_EQ(FinYear, QStringLiteral("2023/24"));
        EXPECT_EQ(CompName, QStringLiteral("ABC TRADERS"));
        EXPECT_EQ(MainConn.databaseName(), openDb);
        EXPECT_EQ(mainWindow.windowTitle(), QStringLiteral("ABC TRADERS -  F.Y.[2023-2024]"));
    }
    // A query on MainConn shows that the connection still works, not merely that it still reports
    // the old database name.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from Master")).toString(), QStringLiteral("12"));

    // The chooser tells the operator and stays open with its selection.
    CompanySet chooser(Conn, MainConn, SrvConn);
    // Row 1 is company 8, whose only year, 2030, has no database, so the double click is bound to
    // fail.
    chooser.Listcomp_name->setCurrentRow(1);
    ASSERT_EQ(chooser.Listyear->count(), 1);
    chooser.Listyear_DblClick();
    EXPECT_FALSE(chooser.yearOpened());
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_TRUE(messages->shown()[0].prompt.startsWith(QStringLiteral("The year 2030 of XYZ AGENCIES could not be opened.")));
    // The chosen rows are stored even though the opening failed. They are positions counted from
    // 0, not company numbers or years.
    EXPECT_EQ(Read_Ini(IniFile, DbSuffix, QStringLiteral("listcomp_name")), QStringLiteral("1"));
    EXPECT_EQ(Read_Ini(IniFile, DbSuffix, QStringLiteral("listyear")), QStringLiteral("0"));
}

// A year and a master database made by an earlier version, without the count of
// takes (and a column) "Update Database" adds: opening the year tells it once,
// an administrator to run the update, anyone else to ask one. A database made by
// today's scripts, or brought up by the update, is told nothing.
TEST_F(CompanyYearTest, ADatabaseMadeByAnEarlierVersionAsksForUpdateDatabase)
{
    company(7, QStringLiteral("ABC TRADERS"));
    year(7, 2023);
    const QString db = yearDatabaseName(7, 2023, DbSuffix);
    EXPECT_EQ(SchemaInstaller::missingUpdates(Conn, SchemaInstaller::masterUpgradeScript()), QStringList());
    {
        Connection y;
        y.open(TestServer::get().connectionString(db));
        EXPECT_EQ(SchemaInstaller::missingUpdates(y, SchemaInstaller::yearUpgradeScript()), QStringList());
        y.execute(QStringLiteral("DROP TABLE HoldTake"));
        y.execute(QStringLiteral("ALTER TABLE B_Mast DROP COLUMN id"));
        // A missing column is named with its table and a missing table by its name alone. The
        // order is not that of the two statements above.
        EXPECT_EQ(SchemaInstaller::missingUpdates(y, SchemaInstaller::yearUpgradeScript()),
                  (QStringList{QStringLiteral("B_Mast.id"), QStringLiteral("HoldTake")}));
    }
    const QString administrator = QStringLiteral(
        " Please run Utility -> Update Database while no other workstation is working: it brings every company's "
        "years and the master database up to date.");
    const QString anyoneElse = QStringLiteral(" Please ask an administrator to run Utility -> Update Database.");
    const QString yearOnly =
        QStringLiteral("This year's database was made by an earlier version of Velmor and is not up to date.");
    // Builds a new chooser for each call and opens the first company's year with it. Messages are
    // cleared first, so the returned prompts belong to this opening alone, and nothing said by an
    // update run in between is counted.
    const auto opened = [&](bool isAdmin) {
        IsAdmin = isAdmin;
        messages->clear();
        CompanySet chooser(Conn, MainConn, SrvConn);
        chooser.Listcomp_name->setCurrentRow(0);
        chooser.Listyear_DblClick();
        EXPECT_TRUE(chooser.yearOpened());
        EXPECT_EQ(MainConn.databaseName(), db);
        return messages->prompts();
    };

    Conn.execute(QStringLiteral("DROP TABLE HoldTake"));
    EXPECT_EQ(opened(true), QStringList{QStringLiteral("This year's database and the master database were made by an "
                                                       "earlier version of Velmor and are not up to date.")
                                        + administrator});
    // This script brings only the master database up to date, so the next message speaks of the
    // year's database alone.
    SchemaInstaller::runScript(Conn, SchemaInstaller::masterUpgradeScript());
    EXPECT_EQ(opened(true), QStringList{yearOnly + administrator});
    EXPECT_EQ(opened(false), QStringList{yearOnly + anyoneElse});

    IsAdmin = true;
    // Run once from the master connection, the command also brings the year database up to date,
    // so after it neither an administrator nor another user is told anything.
    Update_Database_Command(Conn);
    EXPECT_EQ(opened(true), QStringList());
    EXPECT_EQ(opened(false), QStringList());
}

TEST_F(CompanyYearTest, AddingYear2011ToCompany5MakesItsDatabaseAndLockRow)
{
    const QString templ = QStringLiteral("DYEAR") + DbSuffix;
    made << templ;
    // The chooser is not given a template name, so the template has to stand on the server under
    // this name before the button is clicked.
    SchemaInstaller::copyStructure(SrvConn, dbs().yearName(), templ);
    company(5, QStringLiteral("SHREE GANESH"));
    // These years need no database, since a new year is worked out from the listed years alone:
    // 2010 + 1 = 2011.
    year(5, 2009, false);
    year(5, 2010, false);
    CallMode = 14;
    CompanySet chooser(Conn, MainConn, SrvConn);
    // The dialog is never shown here, so isVisible would be false for all its controls.
    // isVisibleTo asks whether the button would appear along with the dialog.
    EXPECT_TRUE(chooser.commandaddyear->isVisibleTo(&chooser));
    ASSERT_EQ(chooser.Listyear->count(), 2);
    made << yearDatabaseName(5, 2011, DbSuffix);
    // Both answers must be queued before the click, because the two questions come up while the
    // click is being handled. The third message only reports the result.
    messages->queueAnswer(Msg::Yes);
    messages->queueAnswer(Msg::Yes);
    chooser.commandaddyear_Click();
    EXPECT_EQ(messages->prompts(), (QStringList{"Do you want create a new year.. ? ", "Are you Sure..... ? ",
                                                "Company For Year 2011 is Crated"}));
    EXPECT_EQ(messages->shown().back().title, QStringLiteral("Velmor Technology"));
    EXPECT_EQ(str(Conn.scalar(QStringLiteral("select count(*) from myyear where cauto = 5 and myear = 2011"))), QStringLiteral("1"));
    // The new lock row is unlocked and its date is the last day of the year: a year starting in
    // April 2011 ends on 31/03/2012.
    EXPECT_EQ(str(Conn.scalar(QStringLiteral(
                  "select concat_ws(',', comp_code, myear, fd_lock, date_format(UpToDate, '%d/%m/%Y')) from yearlock"))),
              QStringLiteral("5,2011,0,31/03/2012"));
    EXPECT_EQ(SchemaInstaller::tablesOf(SrvConn, yearDatabaseName(5, 2011, DbSuffix)),
              SchemaInstaller::tablesOf(SrvConn, templ));
    // Making a year copies the tables only. The special ledgers are added when the year is first
    // opened.
    EXPECT_EQ(count(yearDatabaseName(5, 2011, DbSuffix), QStringLiteral("select count(*) from Master")), 0);
    EXPECT_EQ(chooser.Listyear->count(), 3);
    EXPECT_EQ(chooser.Listyear->list(chooser.Listyear->currentRow()), QStringLiteral("2009"));

    // Answering No to either question writes nothing.
    for (int no : {0, 1}) {
        messages->clear();
        // In the first round No answers the first question, giving one message. In the second
        // round Yes and then No give two.
        if (no == 1)
            messages->queueAnswer(Msg::Yes);
        messages->queueAnswer(Msg::No);
        chooser.commandaddyear_Click();
        EXPECT_EQ(messages->shown().size(), size_t(no + 1));
    }
    EXPECT_EQ(str(Conn.scalar(QStringLiteral("select count(*) from myyear"))), QStringLiteral("3"));
}

TEST_F(CompanyYearTest, ACreationThatFailsLeavesNoRowForAMissingDatabase)
{
    company(5, QStringLiteral("SHREE GANESH"));
    const QString name = yearDatabaseName(5, 2011, DbSuffix);
    made << name;
    // No template on the server.
    EXPECT_THROW(Create_Year_Database(Conn, SrvConn, 5, 2011, QStringLiteral("DYEAR") + DbSuffix, DbSuffix), DbError);
    // A template table the server refuses half-way through the copy.
    int tables = 0;
    SrvConn.setBeforeStatementHook([&](const QString &sql) {
        // Only CREATE TABLE statements raise the count, since the second condition is not reached
        // for others. The fifth is refused, and a final count of exactly 5 shows both that the
        // refusal happened and that no further table was tried.
        if (sql.startsWith(QStringLiteral("CREATE TABLE")) && ++tables == 5)
            throw DbError(DbError::CommandError, QStringLiteral("refused"));
    });
    EXPECT_THROW(Create_Year_Database(Conn, SrvConn, 5, 2011, dbs().yearName(), DbSuffix), DbError);
    SrvConn.setBeforeStatementHook({});
    EXPECT_EQ(tables, 5);
    // The four tables made before the refusal must not stay behind: the half-made database is
    // gone, and neither myyear nor yearlock has a row for it.
    EXPECT_FALSE(SchemaInstaller::databaseExists(SrvConn, name));
    EXPECT_EQ(str(Conn.scalar(QStringLiteral("select count(*) from myyear"))), QStringLiteral("0"));
    EXPECT_EQ(str(Conn.scalar(QStringLiteral("select count(*) from yearlock"))), QStringLiteral("0"));
    // The year that works: a lock row already there is not doubled.
    Conn.execute(QStringLiteral("insert into yearlock (comp_code, myear, fd_lock) values (5, 2011, 1)"));
    Create_Year_Database(Conn, SrvConn, 5, 2011, dbs().yearName(), DbSuffix);
    // Two digits side by side, not the number eleven: one row, and its lock flag still 1. A second
    // row would give 21.
    EXPECT_EQ(str(Conn.scalar(QStringLiteral("select concat(count(*), max(fd_lock)) from yearlock"))), QStringLiteral("11"));
    EXPECT_TRUE(SchemaInstaller::databaseExists(SrvConn, name));
}

TEST_F(CompanyYearTest, TheTypedFirstYear)
{
    // The next year follows the last one listed. With no years listed the answer is 0, meaning
    // there is none to follow.
    EXPECT_EQ(nextYearOf({QStringLiteral("2009"), QStringLiteral("2010")}), 2011);
    EXPECT_EQ(nextYearOf({}), 0);
    EXPECT_EQ(typedYear(QStringLiteral("2009")), 2009);
    // Digits at the start count and the rest is dropped. Text without leading digits gives 0, just
    // as an empty or null text does.
    EXPECT_EQ(typedYear(QStringLiteral("2012abc")), 2012);
    EXPECT_EQ(typedYear(QStringLiteral("abc")), 0);
    EXPECT_EQ(typedYear(QString()), 0);
    EXPECT_EQ(typedYear(QStringLiteral("")), 0);
}

TEST_F(CompanyYearTest, OnlyAnAdministratorDeletesAYearAfterAQuestionNamingIt)
{
    company(5, QStringLiteral("SHREE GANESH"));
    year(5, 2010);
    year(5, 2011, false);
    // Company 6 has a lock row for the same year, to show that deleting goes by company and year
    // together.
    Conn.execute(QStringLiteral("insert into yearlock (comp_code, myear, fd_lock) values (5, 2010, 0), (6, 2010, 0)"));
    const QString db = yearDatabaseName(5, 2010, DbSuffix);
    CompanySet chooser(Conn, MainConn, SrvConn);
    // Deleting acts on the selected year, so the test first makes sure that the selection stands
    // on 2010, the year that has a database.
    ASSERT_EQ(chooser.Listyear->list(chooser.Listyear->currentRow()), QStringLiteral("2010"));

    IsAdmin = false;
    // A user without rights gets the refusal at once and no question, so no answer needs to be
    // queued.
    chooser.deleteSelectedYear();
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Sorry.......You Have No Rights .........")});
    EXPECT_TRUE(SchemaInstaller::databaseExists(SrvConn, db));

    IsAdmin = true;
    messages->clear();
    messages->queueAnswer(Msg::No);
    chooser.deleteSelectedYear();
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->shown()[0].prompt,
              QStringLiteral("Are you Sure to Delete ?\n\nIt Will Delete All Data Of This Company's Year\n\n"
                             "SHREE GANESH -  F.Y.[2010-2011]"));
    EXPECT_EQ(messages->shown()[0].icon(), int(Msg::Critical));
    EXPECT_TRUE(SchemaInstaller::databaseExists(SrvConn, db));

    messages->clear();
    messages->queueAnswer(Msg::Yes);
    chooser.deleteSelectedYear();
    EXPECT_FALSE(SchemaInstaller::databaseExists(SrvConn, db));
    // What remains is the 2011 row and company 6's lock row, so nothing beyond the chosen year was
    // removed.
    EXPECT_EQ(str(Conn.scalar(QStringLiteral("select group_concat(myear) from myyear"))), QStringLiteral("2011"));
    EXPECT_EQ(str(Conn.scalar(QStringLiteral("select group_concat(comp_code) from yearlock"))), QStringLiteral("6"));
    EXPECT_EQ(chooser.Listyear->count(), 1);
}

TEST_F(CompanyYearTest, TheRememberedYearOpensByItselfOncePerRun)
{
    company(1, QStringLiteral("FIRST CO"));
    company(2, QStringLiteral("SECOND CO"));
    year(1, 2023, false);
    // Of the three years only this one has a database, so an automatic opening can succeed only if
    // the stored positions are followed correctly: company row 1, year row 0.
    year(2, 2022);
    year(2, 2023, false);
    Write_Ini(IniFile, DbSuffix, QStringLiteral("autoselect"), QStringLiteral("1"));
    Write_Ini(IniFile, DbSuffix, QStringLiteral("listcomp_name"), QStringLiteral("1"));
    Write_Ini(IniFile, DbSuffix, QStringLiteral("listyear"), QStringLiteral("0"));
    {
        CompanySet chooser(Conn, MainConn, SrvConn);
        chooser.formActivate();
        EXPECT_TRUE(chooser.yearOpened());
    }
    EXPECT_EQ(CompNo, 2);
    EXPECT_EQ(FinYear, QStringLiteral("2022/23"));
    EXPECT_EQ(Read_Ini(IniFile, DbSuffix, QStringLiteral("autoselect")), QStringLiteral("1"));
    // Cleared so that an unwanted second opening would show as CompNo 2.
    CompNo = 0;
    {
        CompanySet chooser(Conn, MainConn, SrvConn);
        // The second chooser of the same run restores the stored selection and the check box, but
        // leaves the opening to the operator.
        chooser.formActivate();
        EXPECT_FALSE(chooser.yearOpened());
        EXPECT_EQ(chooser.Listcomp_name->currentRow(), 1);
        EXPECT_EQ(chooser.Listyear->list(chooser.Listyear->currentRow()), QStringLiteral("2022"));
        EXPECT_EQ(chooser.Check1->value(), 1);
        chooser.reject();
    }
    EXPECT_EQ(CompNo, 0);
    // A position beyond the list: both lists go to their first entries.
    CompanySet::resetRunState();
    Write_Ini(IniFile, DbSuffix, QStringLiteral("listcomp_name"), QStringLiteral("9"));
    CompanySet chooser(Conn, MainConn, SrvConn);
    chooser.formActivate();
    EXPECT_FALSE(chooser.yearOpened());  // the first company's year has no database
    EXPECT_EQ(chooser.Listcomp_name->currentRow(), 0);
    // An automatic opening that fails stays silent, unlike the double click on a year without a
    // database, which tells the operator.
    EXPECT_TRUE(messages->shown().empty());
}

TEST_F(CompanyYearTest, OneCompanyWithAutoselectOpensNothingAndWritesItOff)
{
    company(1, QStringLiteral("FIRST CO"));
    // The year has a database and could be opened, so it is the single company, not a failure,
    // that keeps it closed.
    year(1, 2023);
    Write_Ini(IniFile, DbSuffix, QStringLiteral("autoselect"), QStringLiteral("1"));
    {
        CompanySet chooser(Conn, MainConn, SrvConn);
        chooser.formActivate();
        EXPECT_FALSE(chooser.yearOpened());
        EXPECT_EQ(chooser.Listyear->currentRow(), 0);
        chooser.reject();
    }
    EXPECT_EQ(Read_Ini(IniFile, DbSuffix, QStringLiteral("autoselect")), QStringLiteral("0"));
}

TEST_F(CompanyYearTest, WithNoCompanyTheStartShowsTheCompanyMasterInstead)
{
    QStringList shown;
    QTimer operatorAtTheWindow;
    operatorAtTheWindow.setInterval(50);
    // Plays the operator. The call below does not return while a modal window is open, but the
    // timer still fires inside that window's event loop, notes its name and closes it.
    QObject::connect(&operatorAtTheWindow, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            shown << dialog->objectName();
            dialog->reject();
        }
    });
    operatorAtTheWindow.start();
    startCompanySelection(Conn, MainConn, SrvConn);
    operatorAtTheWindow.stop();
    // Checked first because last() must not be called on an empty list.
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), QStringLiteral("CompanyMast"));
    EXPECT_TRUE(messages->shown().empty());
}

// A year the program made and opened through its own routines, its special
// ledgers and parameter rows as the opening leaves them and the shipped account
// groups, taken through the whole chain: the operator's masters, purchases and a
// debit note, a sale settled by a receipt with kasar and TDS, bank and cash
// vouchers, the trading account, the profit and loss run (twice, as the operator
// may) and the balance sheet. The books agree with their documents throughout, the
// balance sheet balances, and no ledger that carries a balance is out of every
// group but the profit and loss ledger, as the opening makes it.
TEST_F(CompanyYearTest, AYearTheProgramOpenedRunsThroughTheFinalAccounts)
{
    struct Case {
        const char *name;
        int company;
        bool firm;
    };
    for (const Case &c : {Case{"company", 8, false}, Case{"firm", 9, true}}) {
        SCOPED_TRACE(c.name);
        // The company type is filled in for %1 before the helper splits the text at the bar, so it
        // arrives as an ordinary quoted value.
        company(c.company, QStringLiteral("CHAIN TRADERS"),
                QStringLiteral("Ac_Type, KapatStyle, TdsStyle|'%1', 'B', 'B'")
                    .arg(c.firm ? QStringLiteral("Partnership Firm") : QStringLiteral("Private Limited")));
        made << yearDatabaseName(c.company, 2024, DbSuffix);
        // Returns the row id of the new year, which goes straight into the opening. No rows are
        // written by hand, so the ledgers are those the program itself makes.
        const int row = Create_Year_Database(Conn, SrvConn, c.company, 2024, dbs().yearName(), DbSuffix);
        QString failure;
        ASSERT_TRUE(openCompanyYear(row, &failure)) << failure.toStdString();
        CompType = c.firm ? QStringLiteral("Partnership Firm") : QStringLiteral("Private Limited");
        const YearContext context = YearContext::current();

        ChainYear y;
        // A fatal failure inside a helper ends only the helper. This wrapper stops the test as
        // well, so the checks below do not run on a half-built year.
        ASSERT_NO_FATAL_FAILURE(makeChainYear(context, c.firm, y));

        // Three views of the same books: ledger balances against the documents, each journal
        // balanced in itself, and closing balances adding up to zero, debits being positive and
        // credits negative. It is called again after each profit and loss run, which posts entries
        // of its own.
        const auto booksAgree = [&] {
            EXPECT_TRUE(ledgerBalanceDifferences(MainConn, context).isEmpty())
                << ledgerBalanceDifferences(MainConn, context).join(u'\n').toStdString();
            EXPECT_TRUE(ClosingChain::unbalancedJournals(MainConn).isEmpty());
            EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT SUM(CL_BAL) FROM Master")).toDecimal(), Decimal());
        };
        booksAgree();
        EXPECT_TRUE(billDifferences(MainConn).isEmpty()) << billDifferences(MainConn).join(u'\n').toStdString();
        EXPECT_TRUE(documentTotalDifferences(MainConn).isEmpty());
        EXPECT_TRUE(autoVoucherDifferences(MainConn, context.autoVouchers).isEmpty());
        EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT CL_BAL FROM Master WHERE AutoTrNo = %1").arg(context.autoVouchers.kapatAuto))
                      .toString(),
                  QStringLiteral("500.00"));

        // The trading account must come first: it leaves the gross profit in PARA row C, from
        // which the profit and loss run starts.
        ASSERT_TRUE(ClosingChain::statement(Conn, MainConn, QStringLiteral("TradSim"), c.firm, context.depriAuto));
        EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT Amount FROM PARA WHERE fd_Type = 'C'")).toDecimal(), Decimal(25000));
        // Gross profit 25,000, commission 2,000, kasar 500, depreciation 3,000, rent 5,000.
        for (int run = 0; run < 2; ++run) {
            ASSERT_TRUE(ClosingChain::profitAndLoss(Conn, MainConn, context, c.firm));
            // 25,000 + 2,000 - 500 - 3,000 - 5,000 = 18,500. The second run must replace the first
            // one's entries, so the amount stays the same and does not double to 37,000.
            EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT Amount FROM PARA WHERE fd_Type = 'D'")).toDecimal(), Decimal(18500));
            booksAgree();
        }

        ASSERT_TRUE(ClosingChain::statement(Conn, MainConn, QStringLiteral("BalSim"), c.firm, context.depriAuto));
        const Decimal debit = Conn.scalar(QStringLiteral("SELECT IFNULL(SUM(Debit), 0) FROM TempDebit")).toDecimal();
        const Decimal credit = Conn.scalar(QStringLiteral("SELECT IFNULL(SUM(credit), 0) FROM TempCredit")).toDecimal();
        // Two empty tables would both give 0 through IFNULL and pass as equal, so the total is
        // first shown not to be zero.
        EXPECT_FALSE(debit.isZero());
        EXPECT_EQ(debit, credit);
        // Every ledger with a balance stands in a group, so no statement leaves it
        // out, but "PLA/C" (opened in none): a firm's profit is carried from it to
        // the partners' capitals, where the balance sheet shows it, while the income
        // and expense ledgers keep theirs; its debit stands for those, and the
        // balance sheet balances without it. A company's result stays "As Per P&L".
        EXPECT_EQ(rowTexts(MainConn, QStringLiteral("SELECT m.AC_CODE, m.CL_BAL FROM Master m LEFT JOIN %1.Category c "
                                                    "ON c.AutoTrNo = m.CT_CODE WHERE m.CL_BAL <> 0 AND c.AutoTrNo IS NULL")
                                         .arg(SqlText::identifier(MasterDbName))),
                  c.firm ? QStringList{QStringLiteral("PLA/C|18500.00")} : QStringList());

        // The year end with every option, and the next year opened as the chooser
        // opens it: its opening trial balance lists every ledger with an opening
        // ("PLA/C" among them for a company) and balances, and so does its balance
        // sheet, "PLA/C" standing on the side of its balance.
        YearEndRun::Settings end;
        end.options.closingBalance = end.options.pendingBill = end.options.parameters = end.options.unclearedBank =
            end.options.masters = end.options.items = true;
        end.context = context;
        end.masterDb = MasterDbName;
        end.companyNo = c.company;
        end.templateDb = dbs().yearName();
        end.suffix = DbSuffix;
        made << yearDatabaseName(c.company, 2025, DbSuffix);
        {
            // The year end works on connections of its own, closed again at the end of this block,
            // before the new year is opened on MainConn.
            Connection closing, next;
            closing.open(TestServer::get().connectionString(MainConn.databaseName()));
            const YearEndRun::Outcome outcome = YearEndRun::run(Conn, SrvConn, closing, next, end);
            ASSERT_TRUE(outcome.done()) << outcome.message.toStdString();
        }
        // The year end itself added the row for 2025, so its id has to be looked up for the
        // opening.
        const int nextRow =
            Conn.scalar(QStringLiteral("SELECT autotrno FROM myyear WHERE cauto = %1 AND myear = 2025").arg(c.company)).toInt();
        ASSERT_TRUE(openCompanyYear(nextRow, &failure)) << failure.toStdString();
        const ResultData opening = MainConn.fetch(FinalAccountBindings::trialQuery());
        Decimal openingDebit, openingCredit;
        QStringList withoutGroup;
        for (const auto &row : opening.rows) {
            // Column 3 is the opening balance, with its sign deciding the side. A Null in column 0
            // marks a ledger without a group, and column 5 gives its code.
            const Decimal op = row[3].toDecimal();
            (op.sign() > 0 ? openingDebit : openingCredit) += op.abs();
            if (row[0].isNull() && !op.isZero())
                withoutGroup << row[5].toString() + u'|' + op.toString(2);
        }
        EXPECT_FALSE(openingDebit.isZero());
        EXPECT_EQ(openingDebit, openingCredit);
        // A company's profit of 18,500 is carried forward as a credit on PLA/C, hence the minus
        // sign. A firm's has gone to the partners' capitals, so no ledger outside the groups has
        // an opening.
        EXPECT_EQ(withoutGroup, c.firm ? QStringList() : QStringList{QStringLiteral("PLA/C|-18500.00")});
        ASSERT_TRUE(ClosingChain::statement(Conn, MainConn, QStringLiteral("BalSim"), c.firm,
                                            YearContext::current().depriAuto));
        EXPECT_EQ(Conn.scalar(QStringLiteral("SELECT IFNULL(SUM(Debit), 0) FROM TempDebit")).toDecimal(),
                  Conn.scalar(QStringLiteral("SELECT IFNULL(SUM(credit), 0) FROM TempCredit")).toDecimal());
        EXPECT_EQ(Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM TempCredit WHERE ac_code = 'PLA/C'")).toInt(), c.firm ? 0 : 1);
        // Puts MainConn back on the test's usual year database, so the next round, or whatever
        // follows, does not start on the 2025 database made here.
        MainConn.close();
        MainConn.open(dbs().yearConnectionString());
    }
}
