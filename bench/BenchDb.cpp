/*
 * Makes the scratch databases that benchmark programs run against, fills them with a generated
 * year, and reduces paired timings to medians. Account details come from small text files in the
 * server's folder and go into every connection string. The year database is made first and its
 * name gives the master's, so the fixtures build on one another: databases, then connections, then
 * data. Teardown runs in the opposite order, connections closing before their databases are
 * dropped.
 */
#include "BenchDb.h"

#include "bench/GeneratedYear.h"
#include "common/Globals.h"
#include "platform/MessageLayer.h"
#include "platform/db/SqlText.h"
#include "schema/SchemaInstaller.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include <benchmark/benchmark.h>

namespace {
QString readFile(const QString &path)
{
    // A file that can't be opened gives the same empty result as an empty one, which the callers
    // test with isEmpty(). Trimming keeps a trailing newline out of the connection string.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll()).trimmed();
}
}  // namespace

namespace BenchDb {

bool smokeRun()
{
    // Read when the benchmarks are registered, before main.
    static const bool smoke = [] {
        // Unset, empty and exactly "0" mean a full run; any other value, even "00" or "no", makes
        // it a smoke run.
        const char *set = std::getenv("VELMOR_BENCH_SMOKE");
        return set && *set && std::string_view(set) != "0";
    }();
    return smoke;
}

int generatedDocuments()
{
    return smokeRun() ? 1000 : GeneratedYear::Documents;
}

Account serverAccount()
{
    QString folder = qEnvironmentVariable("VELMOR_TEST_DB_DIR");
    if (folder.isEmpty())
        folder = QStringLiteral(VELMOR_SOURCE_DIR "/var/db");
    Account a;
    a.port = readFile(folder + QStringLiteral("/port"));
    if (a.port.isEmpty()) {
        std::fprintf(stderr, "No database server in %s: start one with scripts/dbserver start DIR --throwaway\n",
                     qPrintable(folder));
        std::exit(1);
    }
    // The tests' own account makes the benchmark's databases; a server without one
    // leaves only the program's.
    const bool testAccount = !readFile(folder + QStringLiteral("/test-user")).isEmpty();
    // The prefix picks both files together, test-user with test-password or app-user with
    // app-password, so the two accounts are never mixed.
    const QString account = testAccount ? QStringLiteral("/test-") : QStringLiteral("/app-");
    a.user = readFile(folder + account + QStringLiteral("user"));
    a.password = readFile(folder + account + QStringLiteral("password"));
    return a;
}

QString serverConnectionString(const QString &database)
{
    const Account a = serverAccount();
    QString s = QStringLiteral("DRIVER={MySQL ODBC 3.51 Driver};SERVER=127.0.0.1;PORT=") + a.port;
    if (!database.isEmpty())
        s += QStringLiteral(";DATABASE=") + database;
    return s + QStringLiteral(";USER=") + a.user + QStringLiteral(";PASSWORD=") + a.password + QStringLiteral(";OPTION=3");
}

QString makeScratchYear(Connection &server)
{
    // The process id keeps programs running side by side apart, and the drop clears what an
    // earlier process with the same id left behind. A second call in the same process gives the
    // same name, so it drops the first year and builds it anew.
    const QString name = QStringLiteral("bench%1").arg(QCoreApplication::applicationPid());
    dropScratch(server, name);
    SchemaInstaller::installDatabase(server, serverConnectionString(), name, SchemaInstaller::yearScript());
    return name;
}

void dropScratch(Connection &server, const QString &name)
{
    server.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + SqlText::identifier(name));
}

ScratchBooks::ScratchBooks()
{
    server.open(serverConnectionString());
    yearName = makeScratchYear(server);
    masterName = yearName + QStringLiteral("m");
    // makeScratchYear clears only the year's name, so a leftover master, such as bench4321m beside
    // bench4321, has to be dropped here before the install.
    dropScratch(server, masterName);
    SchemaInstaller::installDatabase(server, serverConnectionString(), masterName, SchemaInstaller::masterScript());
}

ScratchBooks::~ScratchBooks()
{
    dropScratch(server, masterName);
    dropScratch(server, yearName);
}

GeneratedBooks::GeneratedBooks(bool finalAccounts, int documents)
{
    installMessageSink(std::make_shared<ScriptedMessages>());
    master.open(serverConnectionString(masterName));
    year.open(serverConnectionString(yearName));
    QElapsedTimer t;
    // The time printed covers the filling alone; the base class has already installed both
    // schemas.
    t.start();
    GeneratedYear::fill(year, documents);
    if (finalAccounts)
        GeneratedYear::addFinalAccounts(year, masterName);
    std::fprintf(stderr, "Generated year of %d documents in %.1f s\n", documents, double(t.elapsed()) / 1000.0);
}

GeneratedBooks::~GeneratedBooks()
{
    master.close();
    year.close();
}

ProgramBooks::ProgramBooks()
{
    Conn.open(serverConnectionString(masterName));
    MainConn.open(serverConnectionString(yearName));
    MasterDbName = masterName;
    CompName = QStringLiteral("Benchmark Traders");
    // The year the windows read from the workstation's context.
    YearDb = QStringLiteral("D0012024tavrelon");
    YearStartDate = QStringLiteral("01/04/2024");
    YearEndDate = QStringLiteral("31/03/2025");
    SelectionMark = QStringLiteral("A");
    CashAuto = GeneratedYear::Cash;
    JvAuto = GeneratedYear::Journal;
    QElapsedTimer t;
    t.start();
    GeneratedYear::fill(MainConn, generatedDocuments());
    std::fprintf(stderr, "Generated year of %d documents in %.1f s\n", generatedDocuments(), double(t.elapsed()) / 1000.0);
}

ProgramBooks::~ProgramBooks()
{
    // These connections are globals that outlive the fixture, so they are closed here, before the
    // base destructor drops their databases.
    Conn.close();
    MainConn.close();
}

double BesideFloor::millisecondsOf(const std::function<void()> &run)
{
    // Elapsed time on a clock that never steps back, so waiting for the server counts as well as
    // the processor's work.
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void giveGstColumns(Connection &year)
{
    static bool given = false;
    if (given)
        return;
    // The flag belongs to the process, not to the connection: after the first call, a call for
    // another year database changes nothing.
    given = true;
    for (const char *lines : {"Inv_Sub", "Pur_Sub", "Db_Sub", "Cr_Sub"})
        year.execute(QStringLiteral("UPDATE %1 SET TaxPer = IF(TaxAuto = 3, 18, 12), TaxableAmt = Amount, "
                                    "TaxPer4 = 0, TaxAmt5 = 0").arg(QLatin1String(lines)));
    for (const char *bills : {"Inv_Mast", "Pur_Mast", "Db_Mast", "Cr_Mast"})
        year.execute(QStringLiteral("UPDATE %1 SET BillType = IF(TAXAMT3 <> 0, 2, 1)").arg(QLatin1String(bills)));
    year.execute(QStringLiteral("UPDATE Inv_Mast SET TranMode = Autotrno % 2"));
    year.execute(QStringLiteral("INSERT IGNORE INTO UnitMast (Autotrno, Code, Name) VALUES (1, 'KG', 'KGS'), "
                                "(2, 'LT', 'LTR'), (3, 'NO', 'NOS')"));
    // The unit falls on keys 1 to 3, the ones inserted above: item 7 gets 1 + 7 % 3 = 2, LTR. Its
    // HSN code is HSN7, which item 207 shares, so there are at most 200 codes.
    year.execute(QStringLiteral("UPDATE ItemMaster SET HSNNo = CONCAT('HSN', Autotrno % 200), UnitAuto = 1 + Autotrno % 3"));
}

void BesideFloor::report(benchmark::State &state, const char *floorCounter, const char *ratioCounter) const
{
    // Takes a copy, as sorting must not reorder the stored samples. With an even count the middle
    // two are averaged: 2, 4, 6 and 20 give 5, so one slow round hardly moves the figure.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : (v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2);
    };
    const double work = median(work_), floor = median(floor_);
    state.counters["work_ms"] = work;
    state.counters[floorCounter] = floor;
    // Work of 12 ms over a floor of 4 ms reports 3; with no floor samples the ratio is 0 instead
    // of a division by zero.
    state.counters[ratioCounter] = floor > 0 ? work / floor : 0;
}

}  // namespace BenchDb
