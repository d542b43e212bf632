// The year end's run: the next year made and registered, the ledgers and the
// pending bills carried, run after run, each step whole or not at all, and its gate.
#include "common/DatabaseNames.h"
#include "common/Gates.h"
#include "common/Globals.h"
#include "common/RowEditLock.h"
#include "common/YearDatabase.h"
#include "maintenance/YearEndRun.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "schema/SchemaInstaller.h"
#include "tests/maintenance/YearEndFixture.h"
#include "tests/support/TcpRelay.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

#include <utility>

class YearEndRunTest : public YearEndFixture {
protected:
    YearEndRun::Settings settings(bool balances, bool bills)
    {
        YearEndRun::Options o;
        o.closingBalance = balances;
        o.pendingBill = bills;
        return settingsWith(o);
    }
    YearEndRun::Outcome run(bool balances = true, bool bills = true, std::vector<int> *bars = nullptr)
    {
        return YearEndRun::run(Conn, SrvConn, closing, newYear, settings(balances, bills),
                               [bars](int bar, const QString &) {
                                   if (bars && bar >= 0)
                                       bars->push_back(bar);
                               });
    }
    // The new year's ledger: "op_bal/cl_bal".
    QString balances(int id)
    {
        return one(newYear, QStringLiteral("SELECT CONCAT(OP_BAL, '/', CL_BAL) FROM Master WHERE AutoTrNo = %1").arg(id));
    }
    QString carriedBill(const char *key)
    {
        return one(newYear, QStringLiteral("SELECT CONCAT(party, ' ', bill_amt, '/', rec_amt, ' ', op_flag) FROM A_Mast "
                                           "WHERE autotrno = '%1'")
                                .arg(QLatin1String(key)));
    }
};

TEST_F(YearEndRunTest, TheNextYearIsMadeFromTheTemplateAndRegisteredOnce)
{
    // Nothing ticked: the message, nothing made.
    YearEndRun::Outcome o = run(false, false);
    EXPECT_EQ(o.message, QStringLiteral("No Selection ...Please Select Option..."));
    EXPECT_FALSE(SchemaInstaller::databaseExists(SrvConn, newDb));
    EXPECT_EQ(one(Conn, QStringLiteral("SELECT COUNT(*) FROM myyear WHERE cauto = 7 AND myear = 2024")), QStringLiteral("0"));

    // The template's counter of unregistered-dealer bills comes with its table.
    dbs().year().execute(QStringLiteral("ALTER TABLE PurMast AUTO_INCREMENT = 5000001"));
    std::vector<int> bars;
    o = run(true, false, &bars);
    ASSERT_TRUE(o.done()) << o.message.toStdString();
    EXPECT_TRUE(o.registered);
    EXPECT_EQ(YearEndRun::createdMessage(2024), QStringLiteral("Company For Year 2024 is Crated"));
    EXPECT_EQ(bars, (std::vector<int>{20, 35, 45, 55, 75}));
    EXPECT_EQ(newYear.databaseName(), newDb);
    EXPECT_EQ(SchemaInstaller::tablesOf(SrvConn, newDb), SchemaInstaller::tablesOf(SrvConn, dbs().yearName()));
    for (const char *t : {"locktable", "AUTONOSUB", "SaveTurn"})
        EXPECT_EQ(one(newYear, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))),
                  one(dbs().year(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))))
            << t;
    EXPECT_EQ(one(newYear, QStringLiteral("SELECT COUNT(*) FROM locktable WHERE fd_lock = 1")), QStringLiteral("0"));
    newYear.execute(QStringLiteral("INSERT INTO PurMast (BillNo) VALUES ('U1')"));
    EXPECT_EQ(newYear.lastInsertId(), 5000001);
    EXPECT_EQ(one(Conn, QStringLiteral("SELECT COUNT(*) FROM myyear WHERE cauto = 7 AND myear = 2024")), QStringLiteral("1"));
    EXPECT_EQ(one(Conn, QStringLiteral("SELECT CONCAT(fd_Lock, ' ', DATE(UptoDate)) FROM yearlock WHERE comp_code = 7 "
                                       "AND myear = 2024")),
              QStringLiteral("0 2025-03-31"));

    // Again, after a table of the new year was dropped: it is made again, the
    // others keep their rows, nothing is registered twice.
    newYear.execute(QStringLiteral("DROP TABLE R_Mast"));
    o = run(true, false);
    ASSERT_TRUE(o.done()) << o.message.toStdString();
    EXPECT_FALSE(o.registered);
    EXPECT_EQ(one(newYear, QStringLiteral("SELECT COUNT(*) FROM R_Mast")), QStringLiteral("0"));
    EXPECT_EQ(one(newYear, QStringLiteral("SELECT COUNT(*) FROM PurMast")), QStringLiteral("1"));
    EXPECT_EQ(one(Conn, QStringLiteral("SELECT COUNT(*) FROM myyear WHERE cauto = 7 AND myear = 2024")), QStringLiteral("1"));
    EXPECT_EQ(one(Conn, QStringLiteral("SELECT COUNT(*) FROM yearlock WHERE comp_code = 7 AND myear = 2024")),
              QStringLiteral("1"));
    EXPECT_EQ(one(SrvConn, QStringLiteral("SELECT COUNT(*) FROM information_schema.schemata WHERE LOWER(schema_name) = "
                                          "LOWER(%1)")
                               .arg(SqlText::quote(newDb))),
              QStringLiteral("1"));
}

TEST_F(YearEndRunTest, TheRunIsRefusedWhileAnyoneWorksInEitherYear)
{
    const YearContext::User clerk{2, QStringLiteral("CLERK"), false};
    // A non-administrator.
    YearEndRun::Settings s = settings(true, false);
    s.context.user = clerk;
    EXPECT_EQ(YearEndRun::run(Conn, SrvConn, closing, newYear, s).kind, YearEndRun::Outcome::Kind::Refused);
    EXPECT_FALSE(SchemaInstaller::databaseExists(SrvConn, newDb));

    // An entry open in the closing year on a live workstation.
    other.open(TestServer::get().connectionString(closingDb));
    FormEntry entry = Enter_Form(other, clerk, QStringLiteral("Ledger Master"));
    ASSERT_TRUE(entry.admitted());
    YearEndRun::Outcome o = run();
    EXPECT_EQ(o.kind, YearEndRun::Outcome::Kind::Refused);
    EXPECT_TRUE(o.message.startsWith(QStringLiteral("Other Users Exists in Entry....Let them Finish !!!!"))) << o.message.toStdString();
    EXPECT_TRUE(o.message.contains(QStringLiteral("CLERK: Ledger Master")));
    EXPECT_FALSE(SchemaInstaller::databaseExists(SrvConn, newDb));
    // A workstation that stopped leaves a row that no longer refuses.
    other.close();
    ASSERT_TRUE(run(true, false).done());

    // The new year's: an entry, then a data post holding its lock.
    otherNew.open(TestServer::get().connectionString(newDb));
    entry = Enter_Form(otherNew, clerk, QStringLiteral("Sales Entry"));
    ASSERT_TRUE(entry.admitted());
    ledger(closing, 1, QStringLiteral("CASH"), g(bank), "0", "500");
    o = run();
    EXPECT_EQ(o.kind, YearEndRun::Outcome::Kind::Refused);
    EXPECT_TRUE(o.message.contains(QStringLiteral("CLERK: Sales Entry")));
    Exit_Form(otherNew, entry);
    ASSERT_TRUE(takeNamedLock(otherNew, QStringLiteral("DataPost"), QStringLiteral("CLERK")));
    o = run();
    EXPECT_TRUE(o.message.startsWith(QStringLiteral("Data Post/Year-End /Ledger Merge /Backup /Restore In Process"))) << o.message.toStdString();
    EXPECT_EQ(one(newYear, QStringLiteral("SELECT COUNT(*) FROM Master")), QStringLiteral("0"));
    // Both years' YearEnd locks are free again after every run.
    EXPECT_EQ(one(closing, QStringLiteral("SELECT fd_lock FROM locktable WHERE FormName = 'YearEnd'")), QStringLiteral("0"));
    EXPECT_EQ(one(newYear, QStringLiteral("SELECT fd_lock FROM locktable WHERE FormName = 'YearEnd'")), QStringLiteral("0"));
}

// A closing year kept from before the stores checked what a save names holds a
// document or bill naming a deleted ledger: each ticked step that would carry
// it stops the run before the new year is made, in words naming it; ids left
// empty where the kind takes none name nothing.
TEST_F(YearEndRunTest, ADocumentNamingNoLedgerStopsTheRunBeforeTheNewYearIsMade)
{
    ledger(closing, 1, QStringLiteral("CASH"), g(bank), "0", "500");
    ledger(closing, 21, QStringLiteral("PARTY A"), g(capital), "0", "-500");
    const QString stopped = QStringLiteral(": the year end stopped before making or carrying anything. ");
    const QString again = QStringLiteral(", then run the year end again.");
    const QString openAndPick = QStringLiteral("Open it, pick the ledger again with F10 and save it");
    struct Case {
        const char *name;
        YearEndRun::Options options;
        const char *rows;  // written after ledger 57 was deleted
        QString words;     // empty: the run goes through
    };
    YearEndRun::Options balances, bills, parameters, bank;
    balances.closingBalance = bills.pendingBill = parameters.parameters = bank.unclearedBank = true;
    const Case cases[] = {
        {"a single-line voucher's party under the balances", balances,
         "INSERT INTO TranEntry (EntryType, TrNo, TrDate, LedgerAuto, PartyAuto, Amount) VALUES ('CR', 12, '2024-01-05', 1, 57, 757)",
         QStringLiteral("Cash Receipt 12 dated 05/01/2024 names a Party ledger that is no longer stored (id 57)") + stopped
             + openAndPick + again},
        {"an opening bill's party under the pending bills", bills,
         "INSERT INTO A_Mast (autotrno, bill_no, bill_date, party, bill_amt, rec_amt, op_flag) VALUES "
         "('22OPEN1', 'O1', '2023-04-01', 57, 90, 0, 1)",
         QStringLiteral("Opening bill O1 dated 01/04/2023 names a Party ledger that is no longer stored (id 57)") + stopped
             + QStringLiteral("Open it in Opening Bill, pick the party again and save it") + again},
        {"a sale's bill under the pending bills", bills,
         "INSERT INTO A_Mast (autotrno, bill_no, bill_date, party, bill_amt, rec_amt, op_flag) VALUES "
         "('23S0000001', 'A0001', '2023-05-01', 57, 90, 0, 0)",
         QStringLiteral("Bill A0001 dated 01/05/2023 names a Party ledger that is no longer stored (id 57)") + stopped
             + QStringLiteral("Open the document that raised it, pick the party again with F10 and save it") + again},
        {"a partner's ledger under the parameters", parameters,
         "INSERT INTO PARA (fd_Type, Name, Amount, Db_Acc, Cap_per) VALUES ('E', 'X', 0, 57, 60)",
         QStringLiteral("Para Entry's row \"X\" names a ledger that is no longer stored (id 57)") + stopped
             + QStringLiteral("Pick the row's ledger again in Para Entry") + again},
        {"an uncleared bank item's bank", bank,
         "INSERT INTO R_Mast (autotrno, code, tr_date, tr_no, amount, typetra, op_flag) VALUES "
         "('23R1', 57, '2023-04-02', 'CH9', 100, 'BR', 1)",
         QStringLiteral("Uncleared bank item CH9 dated 02/04/2023 names a Bank ledger that is no longer stored (id 57)")
             + stopped + QStringLiteral("Open it in Uncleared Bank, pick the ledger again and save it") + again},
        {"a multi-line voucher's bank under the uncleared bank items", bank,
         "INSERT INTO mast_tra (autotrno, db_acc, typetra, tr_no, tr_date, amount) VALUES "
         "('23B0000001', 57, 'BR', 1, '2023-06-01', 100)",
         QStringLiteral("BR voucher 1 dated 01/06/2023 names in its header a ledger that is no longer stored (id 57)")
             + stopped + openAndPick + again},
    };
    const auto closingRows = [this] {
        QStringList out;
        for (const char *t : {"Master", "A_Mast", "PARA", "R_Mast"})
            out << rowTexts(closing, QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QLatin1String(t)));
        return out;
    };
    for (const Case &c : cases) {
        closing.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME) VALUES (57, 'GX4', 'GX4'); "
                                       "DELETE FROM Master WHERE AutoTrNo = 57"));
        closing.execute(QString::fromLatin1(c.rows));
        const QStringList before = closingRows();
        const YearEndRun::Outcome o = YearEndRun::run(Conn, SrvConn, closing, newYear, settingsWith(c.options));
        EXPECT_EQ(o.kind, YearEndRun::Outcome::Kind::Refused) << c.name;
        EXPECT_EQ(o.message, c.words) << c.name;
        EXPECT_FALSE(SchemaInstaller::databaseExists(SrvConn, newDb)) << c.name;
        EXPECT_EQ(one(Conn, QStringLiteral("SELECT COUNT(*) FROM myyear WHERE cauto = 7 AND myear = 2024")), QStringLiteral("0"))
            << c.name;
        EXPECT_EQ(closingRows(), before) << c.name;
        EXPECT_EQ(one(closing, QStringLiteral("SELECT fd_lock FROM locktable WHERE FormName = 'YearEnd'")), QStringLiteral("0"))
            << c.name;
        closing.execute(QStringLiteral("DELETE FROM TranEntry; DELETE FROM A_Mast; DELETE FROM PARA; DELETE FROM R_Mast; "
                                       "DELETE FROM mast_tra"));
    }
    // Empty ids: a journal's header, an opening bank item's account, a Para Entry
    // row without a ledger.
    closing.execute(QStringLiteral(
        "INSERT INTO mast_tra (autotrno, db_acc, cr_acc, typetra, tr_no, tr_date, amount) VALUES "
        "('23J0000001', 0, NULL, 'MJ', 1, '2023-06-01', 100); "
        "INSERT INTO R_Mast (autotrno, code, ac_code, tr_date, tr_no, amount, typetra, op_flag) VALUES "
        "('23R2', 1, 0, '2023-04-02', 'CH8', 100, 'BR', 1); "
        "INSERT INTO PARA (fd_Type, Name, Amount, Db_Acc) VALUES ('C', 'Trading Profit', 0, 0)"));
    YearEndRun::Options every;
    every.closingBalance = every.pendingBill = every.parameters = every.unclearedBank = true;
    const YearEndRun::Outcome o = YearEndRun::run(Conn, SrvConn, closing, newYear, settingsWith(every));
    EXPECT_TRUE(o.done()) << o.message.toStdString();
}

// A workstation working in the closing year loses its session and makes it
// again: its entry came back with the new session, so the year end still counts
// it open and is refused, and its edit's flag stays.
TEST_F(YearEndRunTest, AnEntryWhoseSessionWasMadeAgainStillRefusesTheRun)
{
    ledger(closing, 2, QStringLiteral("C001"), g(bank), "0", "1000");
    other.open(TestServer::get().connectionString(closingDb));
    const FormEntry entry = Enter_Form(other, YearContext::User{2, QStringLiteral("CLERK"), false}, QStringLiteral("Ledger Master"));
    ASSERT_TRUE(entry.admitted());
    ASSERT_EQ(RowEditLock::take(other, QStringLiteral("Master"), 2), RowEditLock::Outcome::Taken);
    cutSession(other);
    EXPECT_THROW(other.scalar(QStringLiteral("select 1")), DbError);

    const YearEndRun::Outcome o = run();
    EXPECT_EQ(o.kind, YearEndRun::Outcome::Kind::Refused);
    EXPECT_TRUE(o.message.contains(QStringLiteral("CLERK: Ledger Master"))) << o.message.toStdString();
    EXPECT_FALSE(SchemaInstaller::databaseExists(SrvConn, newDb));
    EXPECT_EQ(one(closing, QStringLiteral("SELECT COUNT(*) FROM ENTRYTABLE")), QStringLiteral("1"));
    EXPECT_EQ(one(closing, QStringLiteral("SELECT InEdit FROM Master WHERE AutoTrNo = 2")), QStringLiteral("1"));
    Exit_Form(other, entry);
}

// A step whose connection is cut: the run is told that it stopped and can be run
// again, in a run's words; run again, it carries what the cut step did not.
TEST_F(YearEndRunTest, ACutConnectionStopsTheRunInItsOwnWords)
{
    ledger(closing, 2, QStringLiteral("C001"), g(bank), "0", "1000");
    bill(closing, "23S0000001", 2, "1000", "0");
    // Cut in the middle of the pending bills' step, or as its commit goes out:
    // then the session made again finds out whether the step went in (here it
    // did not: the session ended before the commit reached the server), and the
    // run says so, never that it is not known.
    for (const bool atCommit : {false, true}) {
        SCOPED_TRACE(atCommit ? "at the commit" : "in the step");
        if (newYear.isOpen())
            newYear.execute(QStringLiteral("DELETE FROM A_Mast"));
        bool inStep = false, cut = false;
        newYear.setBeforeStatementHook([&](const QString &sql) {
            if (cut)
                return;
            if (sql.contains(QStringLiteral("INSERT INTO A_Mast")))
                inStep = true;
            if (inStep && (!atCommit || sql == QLatin1String("COMMIT"))) {
                cut = true;
                killSession(sessionOf(newYear));
            }
        });
        const YearEndRun::Outcome o = run();
        newYear.setBeforeStatementHook({});
        ASSERT_TRUE(cut);
        EXPECT_EQ(o.kind, YearEndRun::Outcome::Kind::Failed);
        EXPECT_TRUE(o.message.startsWith(QStringLiteral("The year end stopped at ")));
        EXPECT_TRUE(o.message.contains(QStringLiteral("which carried nothing"))) << o.message.toStdString();
        EXPECT_FALSE(o.message.contains(QStringLiteral("may or may not"))) << o.message.toStdString();
        EXPECT_TRUE(o.message.endsWith(QStringLiteral(": The connection to the database server was lost, so the run stopped. "
                                                      "It can be run again.")))
            << o.message.toStdString();
        // The session ended before the commit reached the server: nothing went in.
        EXPECT_EQ(one(newYear, QStringLiteral("SELECT COUNT(*) FROM A_Mast")), QStringLiteral("0"));
        ASSERT_TRUE(run().done());
        EXPECT_EQ(one(newYear, QStringLiteral("SELECT COUNT(*) FROM A_Mast")), QStringLiteral("1"));
    }
}

// The session that holds the run's lock in the closing year ends after a step's
// last read of the closing year (the pending bills' insert, which reads its
// bills and ledgers) and before the new year's commit: the run's own connection
// to the closing year, or the workstation's connection whose menu entry took the
// lock. The lock went with it and another workstation may have worked in the
// closing year since, so the step's new-year unit does not commit, and the run
// says where it stopped; run again, it carries the step. Cut before each
// statement the unit sends from that read on. Cut only as the new year's commit
// goes out, every read was made under the lock: the step stands, and is never
// told as carrying nothing; the lock comes back with the session made again
// (nobody took it meanwhile), and the run goes through.
TEST_F(YearEndRunTest, TheRunsLockLostBeforeAStepsCommitStopsTheStep)
{
    ledger(closing, 2, QStringLiteral("C001"), g(bank), "0", "1000");
    bill(closing, "23S0000001", 2, "1000", "0");
    ASSERT_TRUE(run().done());
    const QString user = YearContext::current().user.name;
    const QString lost = QStringLiteral("The connection to the database server was lost, so the run stopped. It can be "
                                        "run again.");
    const struct {
        const char *holder;
        bool menuEntry;
        // The run's words when the session ends as the new year's commit goes
        // out (empty: the run goes through).
        const char *atCommit;
    } holders[] = {
        {"the run's own connection", false, ""},
        {"the menu entry's connection", true, ""},
    };
    for (const auto &h : holders) {
        bool reachedCommit = false;
        for (int k = 1; !reachedCommit; ++k) {
            SCOPED_TRACE(QStringLiteral("%1, cut before the statement %2 after the read")
                             .arg(QLatin1String(h.holder))
                             .arg(k)
                             .toStdString());
            ASSERT_LT(k, 20) << "the unit never reached its commit";
            newYear.execute(QStringLiteral("DELETE FROM A_Mast"));
            if (h.menuEntry) {
                other.close();
                other.open(TestServer::get().connectionString(closingDb));
                ASSERT_TRUE(takeNamedLock(other, QStringLiteral("YearEnd"), user));
            }
            const long long session = sessionOf(h.menuEntry ? other : closing);
            bool read = false, cut = false;
            int after = 0;
            newYear.setBeforeStatementHook([&](const QString &sql) {
                if (cut)
                    return;
                if (read && ++after == k) {
                    cut = true;
                    reachedCommit = sql == QLatin1String("COMMIT");
                    killSession(session);
                }
                if (sql.contains(QStringLiteral("INSERT INTO A_Mast")))
                    read = true;
            });
            const YearEndRun::Outcome o = run();
            newYear.setBeforeStatementHook({});
            ASSERT_TRUE(cut);
            const QString carried = one(newYear, QStringLiteral("SELECT COUNT(*) FROM A_Mast"));
            if (reachedCommit) {
                EXPECT_EQ(carried, QStringLiteral("1"));
                if (*h.atCommit)
                    EXPECT_EQ(o.message, QString(QString::fromLatin1(h.atCommit) + lost));
                else
                    EXPECT_TRUE(o.done()) << o.message.toStdString();
                continue;
            }
            EXPECT_EQ(carried, QStringLiteral("0"));
            EXPECT_EQ(o.kind, YearEndRun::Outcome::Kind::Failed);
            EXPECT_EQ(o.message, QString(QStringLiteral("The year end stopped at Pending Bill, which carried nothing; the "
                                                        "steps before it stay: ")
                                         + lost));
            ASSERT_TRUE(run().done());
            EXPECT_EQ(one(newYear, QStringLiteral("SELECT COUNT(*) FROM A_Mast")), QStringLiteral("1"));
        }
    }
}

// A step's commit cut as the network goes silent, the server out of reach from
// then on, so that whether the unit went in is not known. Cut at the new year's
// half, the step itself is not known. Cut at the closing year's half (the
// closing year's turn, given back after the new year's half has gone in), the
// step was carried whole, and the next unit on the closing year is refused
// before it runs, lest it go in ahead of what became of the first: the run
// stops after the step, and never names the next one, which carried nothing.
// After the last step there is no next one: the run is done.
TEST_F(YearEndRunTest, AStepsCommitLeftNotKnownIsTheStepNamed)
{
    ledger(closing, 2, QStringLiteral("C001"), g(bank), "0", "1000");
    bill(closing, "23S0000001", 2, "1000", "0");
    closing.execute(QStringLiteral("INSERT INTO PARA (fd_Type, Name, Amount, Db_Acc) VALUES ('B', 'CLOSING MARK', 600, 0)"));
    const ShortNetworkBounds quickly;
    const QString lost = QStringLiteral("The connection to the database server was lost, so the run stopped. It can be "
                                        "run again.");
    enum Steps { Balances = 1, Bills = 2, Para = 4, Items = 8 };
    const struct Case {
        const char *name;
        int steps;
        const char *stepStatement;  // a statement of the step's new-year unit
        bool closingHalf;
        TcpRelay::CommitFault fault;
        const char *told;            // empty: the run is done
        const char *carried;         // the new year's ledgers, bills and closing mark
    } cases[] = {
        {"the first step, its closing year's half", Balances | Bills, "INSERT INTO Master (AutoTrNo", true,
         TcpRelay::CommitFault::CommitCut,
         "The year end stopped after Closing Balance, which was carried whole; the steps before it stay, and those "
         "after it carried nothing: ",
         "1 0 0"},
        {"a step between, its closing year's half", Balances | Bills | Para, "INSERT INTO A_Mast", true,
         TcpRelay::CommitFault::AnswerLost,
         "The year end stopped after Pending Bill, which was carried whole; the steps before it stay, and those after "
         "it carried nothing: ",
         "1 1 0"},
        {"the last step, its new year's half", Balances | Bills, "INSERT INTO A_Mast", false,
         TcpRelay::CommitFault::AnswerLost,
         "The year end stopped at Pending Bill, which may or may not have been carried whole; the steps before it "
         "stay: ",
         "1 1 0"},
        {"the last step, its closing year's half", Balances | Bills, "INSERT INTO A_Mast", true,
         TcpRelay::CommitFault::CommitCut, "", "1 1 0"},
        {"the items' merge, its closing year's half", Items, "INSERT INTO ItemMaster (Autotrno", true,
         TcpRelay::CommitFault::CommitCut,
         "The year end stopped after Item Master With Stock, which was carried whole; the steps before it stay, and "
         "those after it carried nothing: ",
         "0 0 0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        newYear.close();
        SrvConn.execute(QStringLiteral("Drop Database IF EXISTS ") + SqlText::identifier(newDb));
        YearEndRun::Options options;
        options.closingBalance = c.steps & Balances;
        options.pendingBill = c.steps & Bills;
        options.parameters = c.steps & Para;
        options.items = c.steps & Items;
        YearEndRun::Outcome o;
        bool armed = false;
        {
            // Both years' connections of the run go through the network that fails.
            TcpRelay network;
            Connection runClosing;
            runClosing.open(network.connectionString(closingDb));
            const QString port = std::exchange(SqlPort, QString::number(network.port()));
            const auto back = qScopeGuard([&] {
                SqlPort = port;
                newYear.setBeforeStatementHook({});
            });
            bool inStep = false, newYearHalfIn = false;
            const auto cut = [&] {
                armed = true;
                network.armCommit(c.fault, TcpRelay::After::Silent);
            };
            newYear.setBeforeStatementHook([&](const QString &sql) {
                if (sql.contains(QLatin1String(c.stepStatement)))
                    inStep = true;
                if (!armed && inStep && sql == QLatin1String("COMMIT")) {
                    if (c.closingHalf)
                        newYearHalfIn = true;
                    else
                        cut();
                }
            });
            runClosing.setBeforeStatementHook([&](const QString &sql) {
                if (!armed && newYearHalfIn && sql == QLatin1String("COMMIT"))
                    cut();
            });
            o = YearEndRun::run(Conn, SrvConn, runClosing, newYear, settingsWith(options));
            EXPECT_TRUE(network.awaitCommitFault(0));
            newYear.close();
        }
        ASSERT_TRUE(armed);
        if (*c.told) {
            EXPECT_EQ(o.kind, YearEndRun::Outcome::Kind::Failed);
            EXPECT_EQ(o.message.toStdString(), QString(QString::fromLatin1(c.told) + lost).toStdString());
        } else {
            EXPECT_TRUE(o.done()) << o.message.toStdString();
        }
        // Once the network is gone, what the steps named as carried holds, and
        // what they named as carrying nothing does not; a commit cut before it
        // reached the server never went in.
        Connection after;
        after.open(TestServer::get().connectionString(newDb));
        EXPECT_EQ(one(after, QStringLiteral("SELECT CONCAT_WS(' ', (SELECT COUNT(*) FROM Master), (SELECT COUNT(*) FROM "
                                            "A_Mast), (SELECT COUNT(*) FROM PARA WHERE Name = 'CLOSING MARK'))")),
                  QString::fromLatin1(c.carried));
    }
}

TEST_F(YearEndRunTest, AStepThatFailsIsRolledBackWholeAndTheStepsBeforeItStay)
{
    ledger(closing, 1, QStringLiteral("CAP"), g(capital), "0", "-1000");
    ledger(closing, 2, QStringLiteral("C001"), g(bank), "0", "1000");
    bill(closing, "23S0000001", 2, "1000", "0");
    bill(closing, "23S0000002", 2, "500", "100");
    newYear.setBeforeStatementHook([](const QString &sql) {
        if (sql.contains(QStringLiteral("INSERT INTO A_Mast")))
            throw DbError(DbError::CommandError, QStringLiteral("refused by the test"));
    });
    const YearEndRun::Outcome o = run();
    newYear.setBeforeStatementHook({});
    EXPECT_EQ(o.kind, YearEndRun::Outcome::Kind::Failed);
    EXPECT_TRUE(o.message.contains(QStringLiteral("Pending Bill"))) << o.message.toStdString();
    EXPECT_TRUE(o.message.contains(QStringLiteral("refused by the test")));
    EXPECT_EQ(balances(1), QStringLiteral("-1000.00/-1000.00"));
    EXPECT_EQ(one(newYear, QStringLiteral("SELECT COUNT(*) FROM A_Mast")), QStringLiteral("0"));
    // The run repeats: the next one carries the bills.
    ASSERT_TRUE(run().done());
    EXPECT_EQ(one(newYear, QStringLiteral("SELECT COUNT(*) FROM A_Mast")), QStringLiteral("2"));
}

// Into an empty new year: every ledger with its own id; a balance-sheet ledger or
// one of no known group opens at its closing balance, the others at 0, the stock
// ledger at the closing stock, and "PLA/C" at its balance before the closing
// journal (the earlier years' results it holds) plus the result the closing
// journal left in the profit and loss: a company's whole result (the closing
// stock counted), a firm's nothing once its partners took their shares. The
// openings sum to zero.
TEST_F(YearEndRunTest, TheFirstRunCarriesEveryLedgerWithItsId)
{
    struct Case {
        const char *name;
        const char *capitalClosing, *plEarlier, *plClosing, *plOpening;
    };
    // Sales 30,000, rent 29,000, opening stock 400, closing stock 600: a result of
    // 1,200, which a firm's closing journal moved to its capital. "PLA/C" holds
    // nothing from earlier years, or a profit of 5,000.
    const int trading = group("TRD", 1);
    for (const Case &c : {Case{"company", "-50400", "0", "0", "-1200.00"}, Case{"firm", "-51600", "0", "1200", "0.00"},
                          Case{"company with earlier years' results", "-45400", "-5000", "-5000", "-6200.00"},
                          Case{"firm with earlier years' results", "-46600", "-5000", "-3800", "-5000.00"}}) {
        SCOPED_TRACE(c.name);
        closing.execute(QStringLiteral("DELETE FROM Master"));
        closing.execute(QStringLiteral("DELETE FROM PARA"));
        SrvConn.execute(QStringLiteral("Drop Database IF EXISTS ") + SqlText::identifier(newDb));
        ledger(closing, 11, QStringLiteral("CAPITAL"), g(capital), "-50000", c.capitalClosing);
        ledger(closing, 12, QStringLiteral("SBI"), g(bank), "0", "49800");
        ledger(closing, 13, QStringLiteral("SALES"), g(sales), "0", "-30000");
        ledger(closing, 14, QStringLiteral("RENT"), g(expense), "0", "29000");
        ledger(closing, 15, QStringLiteral("PLA/C"), QStringLiteral("NULL"), c.plEarlier, c.plClosing);
        ledger(closing, 16, QStringLiteral("NOGROUP"), QStringLiteral("NULL"), "0", "700");
        ledger(closing, 17, QStringLiteral("ZERO"), QStringLiteral("0"), "0", "300");
        ledger(closing, 18, QStringLiteral("GONE"), QStringLiteral("9999"), "0", "200");
        ledger(closing, 19, QStringLiteral("STOCK"), g(trading), "400", "400");
        closing.execute(QStringLiteral("INSERT INTO PARA (fd_Type, Name, Amount, Db_Acc) VALUES ('A', 'OPENING STOCK', 400, 19), "
                                       "('B', 'CLOSING STOCK', 600, 0), ('C', 'Trading Profit', 1200, 0), "
                                       "('D', 'P & L', 1200, 0)"));
        ASSERT_EQ(one(closing, QStringLiteral("SELECT SUM(CL_BAL) FROM Master")), QStringLiteral("0.00"));
        YearEndRun::Options o;
        o.closingBalance = true;
        o.parameters = true;
        ASSERT_TRUE(YearEndRun::run(Conn, SrvConn, closing, newYear, settingsWith(o)).done());
        EXPECT_EQ(balances(11), QString::fromLatin1(c.capitalClosing) + QStringLiteral(".00/")
                                    + QString::fromLatin1(c.capitalClosing) + QStringLiteral(".00"));
        EXPECT_EQ(balances(12), QStringLiteral("49800.00/49800.00"));
        EXPECT_EQ(balances(13), QStringLiteral("0.00/0.00"));
        EXPECT_EQ(balances(14), QStringLiteral("0.00/0.00"));
        EXPECT_EQ(balances(15), QString::fromLatin1(c.plOpening) + u'/' + QString::fromLatin1(c.plOpening));
        EXPECT_EQ(balances(16), QStringLiteral("700.00/700.00"));
        EXPECT_EQ(balances(17), QStringLiteral("300.00/300.00"));
        EXPECT_EQ(balances(18), QStringLiteral("200.00/200.00"));
        EXPECT_EQ(balances(19), QStringLiteral("600.00/600.00"));
        EXPECT_EQ(one(newYear, QStringLiteral("SELECT SUM(OP_BAL) FROM Master")), QStringLiteral("0.00"));
        EXPECT_EQ(one(newYear, QStringLiteral("SELECT GROUP_CONCAT(AC_CODE ORDER BY AutoTrNo) FROM Master")),
                  QStringLiteral("CAPITAL,SBI,SALES,RENT,PLA/C,NOGROUP,ZERO,GONE,STOCK"));
    }
}

// A later run keeps the paise: what the new year posted stays to the paisa, and a
// run with no new-year work in between leaves every ledger as it was.
TEST_F(YearEndRunTest, ALaterRunKeepsThePaise)
{
    ledger(closing, 1, QStringLiteral("CASH"), g(bank), "0", "16054408.45");
    ledger(closing, 2, QStringLiteral("CAP"), g(capital), "0", "-16054408.45");
    ledger(closing, 3, QStringLiteral("RENT"), g(expense), "0", "0");
    ASSERT_TRUE(run(true, false).done());
    const QString ledgers = QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', AutoTrNo, OP_BAL, CL_BAL) ORDER BY AutoTrNo) "
                                           "FROM Master");
    const QString first = one(newYear, ledgers);
    ASSERT_TRUE(run(true, false).done());
    EXPECT_EQ(one(newYear, ledgers), first);
    // 1,234.00 and 10.55 from cash to the rent in the new year.
    newYear.execute(QStringLiteral("UPDATE Master SET CL_BAL = CL_BAL - 1244.55 WHERE AutoTrNo = 1"));
    newYear.execute(QStringLiteral("UPDATE Master SET CL_BAL = CL_BAL + 1244.55 WHERE AutoTrNo = 3"));
    ASSERT_TRUE(run(true, false).done());
    EXPECT_EQ(balances(1), QStringLiteral("16054408.45/16053163.90"));
    EXPECT_EQ(balances(3), QStringLiteral("0.00/1244.55"));
}

// A later run into a new year that has worked: what the new year posted stays on
// every ledger, a ledger added since keeps its id or, when another has it, takes
// a new one that its carried bills follow, and only the tax registration and the
// balances of a ledger the new year has change.
TEST_F(YearEndRunTest, ALaterRunKeepsTheNewYearsPostings)
{
    ledger(closing, 1, QStringLiteral("SBI"), g(bank), "0", "10000", "24AAAAA0000A1Z5");
    ledger(closing, 2, QStringLiteral("RENT"), g(expense), "0", "900");
    ledger(closing, 3, QStringLiteral("PLA/C"), QStringLiteral("NULL"), "0", "-10900");
    ASSERT_TRUE(run(true, false).done());
    // The new year's work: postings, a renamed ledger, a ledger of its own on id 5.
    newYear.execute(QStringLiteral("UPDATE Master SET OP_BAL = 8000, CL_BAL = 9500, AC_NAME = 'STATE BANK', GSTNo = '' "
                                   "WHERE AutoTrNo = 1"));
    newYear.execute(QStringLiteral("UPDATE Master SET CL_BAL = 700 WHERE AutoTrNo = 2"));
    ledger(newYear, 5, QStringLiteral("NEWONLY"), g(bank), "100", "150");
    // The closing year's: ledgers added since, one whose id is free, one whose is
    // not, each with a pending bill.
    ledger(closing, 4, QStringLiteral("C004"), g(bank), "0", "400");
    ledger(closing, 5, QStringLiteral("C005"), g(bank), "0", "500");
    closing.execute(QStringLiteral("UPDATE Master SET CL_BAL = -11800 WHERE AutoTrNo = 3"));
    bill(closing, "23S0000004", 4, "400", "0");
    bill(closing, "23S0000005", 5, "500", "0");
    const QString before = one(newYear, QStringLiteral("SELECT CONCAT_WS('|', AC_NAME, CT_CODE, F_CITY, FLGTYPE) FROM Master "
                                                       "WHERE AutoTrNo = 1"));
    ASSERT_TRUE(run().done());
    EXPECT_EQ(balances(1), QStringLiteral("10000.00/11500.00"));
    EXPECT_EQ(balances(2), QStringLiteral("0.00/700.00"));
    EXPECT_EQ(balances(5), QStringLiteral("100.00/150.00"));
    EXPECT_EQ(one(newYear, QStringLiteral("SELECT AC_CODE FROM Master WHERE AutoTrNo = 5")), QStringLiteral("NEWONLY"));
    EXPECT_EQ(one(newYear, QStringLiteral("SELECT CONCAT_WS('|', AC_NAME, CT_CODE, F_CITY, FLGTYPE) FROM Master "
                                          "WHERE AutoTrNo = 1")),
              before);
    EXPECT_EQ(one(newYear, QStringLiteral("SELECT GSTNo FROM Master WHERE AutoTrNo = 1")), QStringLiteral("24AAAAA0000A1Z5"));
    EXPECT_EQ(balances(4), QStringLiteral("400.00/400.00"));
    const QString moved = one(newYear, QStringLiteral("SELECT AutoTrNo FROM Master WHERE AC_CODE = 'C005'"));
    EXPECT_NE(moved, QStringLiteral("5"));
    EXPECT_EQ(carriedBill("23S0000004"), QStringLiteral("4 400.00/0.00 1"));
    EXPECT_EQ(carriedBill("23S0000005"), moved + QStringLiteral(" 500.00/0.00 1"));
    EXPECT_EQ(one(newYear, QStringLiteral("SELECT COUNT(*) FROM Master")), QStringLiteral("6"));
    // And once more: nothing doubles.
    ASSERT_TRUE(run().done());
    EXPECT_EQ(one(newYear, QStringLiteral("SELECT COUNT(*) FROM Master")), QStringLiteral("6"));
    EXPECT_EQ(balances(1), QStringLiteral("10000.00/11500.00"));
}

// The pending bills: carried at their outstanding under their keys; on a later
// run the new year's adjustments against them give their received amounts, kept
// whole, and those beyond what was left are named.
TEST_F(YearEndRunTest, PendingBillsCarryTheirOutstandingAndTheNewYearsAdjustments)
{
    ledger(closing, 30, QStringLiteral("C030"), g(bank), "0", "0");
    bill(closing, "23S0000001", 30, "1000", "400");
    bill(closing, "23S0000002", 30, "800", "800");
    bill(closing, "23S0000003", 30, "1000", "1200");
    bill(closing, "22S0000009", 30, "600", "0", 1);
    bill(closing, "23S0000004", 30, "600", "0");
    bill(closing, "23S0000005", 30, "600", "0");
    bill(closing, "23S0000006", 30, "600", "0");
    bill(closing, "23S0000007", 30, "300", "300");
    closing.setStatementLogging(true);
    newYear.setStatementLogging(true);
    ASSERT_TRUE(run(true, true).done());
    // The new year's bills were empty: nothing to take back.
    for (const QString &sql : newYear.statementLog())
        EXPECT_FALSE(sql.startsWith(QStringLiteral("DELETE FROM A_Mast"), Qt::CaseInsensitive)) << sql.toStdString();
    newYear.setStatementLogging(false);
    EXPECT_EQ(carriedBill("23S0000001"), QStringLiteral("30 600.00/0.00 1"));
    EXPECT_EQ(carriedBill("23S0000002"), QStringLiteral("Null"));
    EXPECT_EQ(carriedBill("23S0000003"), QStringLiteral("30 -200.00/0.00 1"));
    EXPECT_EQ(carriedBill("22S0000009"), QStringLiteral("30 600.00/0.00 1"));
    EXPECT_EQ(one(newYear, QStringLiteral("SELECT CONCAT(bill_no, ' ', DATE(bill_date), ' ', cdays) FROM A_Mast WHERE "
                                          "autotrno = '23S0000001'")),
              QStringLiteral("B-23S0000001 2024-01-10 30"));

    // The new year's work: adjustments and an opening bill of its own.
    adjustment("24A0000001", "23S0000001", "P", "250");
    adjustment("24A0000002", "23S0000004", "P", "650", "50");
    adjustment("24A0000003", "23S0000005", "P", "400");
    adjustment("24A0000004", "23S0000005", "P", "400");
    adjustment("24A0000005", "23S0000006", "L", "100");
    adjustment("24A0000006", "23S0000007", "P", "300");
    bill(newYear, "24OP000001", 30, "900", "0", 1);
    bill(newYear, "24S0000001", 30, "700", "0");
    YearEndRun::Outcome o = run(false, true);
    ASSERT_TRUE(o.done()) << o.message.toStdString();
    EXPECT_EQ(carriedBill("23S0000001"), QStringLiteral("30 600.00/250.00 1"));
    EXPECT_EQ(carriedBill("23S0000004"), QStringLiteral("30 600.00/700.00 1"));
    EXPECT_EQ(carriedBill("23S0000005"), QStringLiteral("30 600.00/800.00 1"));
    EXPECT_EQ(carriedBill("23S0000006"), QStringLiteral("30 600.00/-100.00 1"));
    // Settled in the closing year, adjusted in the new: carried at 0.
    EXPECT_EQ(carriedBill("23S0000007"), QStringLiteral("30 0.00/300.00 1"));
    EXPECT_EQ(carriedBill("24OP000001"), QStringLiteral("30 900.00/0.00 1"));
    EXPECT_EQ(carriedBill("24S0000001"), QStringLiteral("30 700.00/0.00 0"));
    EXPECT_EQ(one(newYear, QStringLiteral("SELECT GROUP_CONCAT(CONCAT(REC_AMT, '+', KAPATAMT) ORDER BY id) FROM B_Mast")),
              QStringLiteral("250.00+0.00,650.00+50.00,400.00+0.00,400.00+0.00,100.00+0.00,300.00+0.00"));
    EXPECT_EQ(o.overAdjusted, (QStringList{QStringLiteral("23S0000004 (bill B-23S0000004, C030): left 600.00, adjusted 700.00"),
                                           QStringLiteral("23S0000005 (bill B-23S0000005, C030): left 600.00, adjusted 800.00"),
                                           QStringLiteral("23S0000007 (bill B-23S0000007, C030): left 0.00, adjusted 300.00")}));
    EXPECT_TRUE(YearEndRun::completedMessage(o).startsWith(QStringLiteral("Year-End Completed...\n\n")));
    EXPECT_TRUE(YearEndRun::completedMessage(o).contains(o.overAdjusted.front()));

    // A receipt in the closing year meanwhile: the next run carries what is left.
    closing.execute(QStringLiteral("UPDATE A_Mast SET rec_amt = 1000 WHERE autotrno = '23S0000001'"));
    closing.execute(QStringLiteral("UPDATE A_Mast SET rec_amt = 100 WHERE autotrno = '23S0000004'"));
    o = run(false, true);
    ASSERT_TRUE(o.done());
    EXPECT_EQ(carriedBill("23S0000001"), QStringLiteral("30 0.00/250.00 1"));
    EXPECT_EQ(carriedBill("23S0000004"), QStringLiteral("30 500.00/700.00 1"));
    EXPECT_EQ(carriedBill("24OP000001"), QStringLiteral("30 900.00/0.00 1"));
    EXPECT_EQ(o.overAdjusted.size(), 4);
}
