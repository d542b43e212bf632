#include "common/BalanceCheck.h"
#include "common/Globals.h"
#include "platform/db/SqlText.h"
#include "schema/SchemaInstaller.h"
#include "tests/support/PrivateServer.h"
#include "tests/support/Workstation.h"

#include "platform/db/DbError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <sys/stat.h>

class ConcurrentPostingTest : public WorkstationTest {};

namespace {

// The books the workers save on: the sales, tax, cash and purchase ledgers, ten
// parties, five items with their opening stock and the sales series.
void seedBooks(Connection &year)
{
    year.execute(QStringLiteral(
        "INSERT INTO Master (AutoTrNo, AC_NAME, OP_BAL, CL_BAL) VALUES (3, 'Sales', 0, 0), (5, 'CGST', 0, 0), "
        "(6, 'SGST', 0, 0), (7, 'Cash', 5000, 5000), (8, 'Purchase', 0, 0)"));
    for (int party = 10; party < 20; ++party)
        year.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_NAME, OP_BAL, CL_BAL) VALUES (%1, 'Party %1', 0, 0)")
                         .arg(party));
    year.execute(QStringLiteral("INSERT INTO FormMast (AutoTrNo, Code, Party_Autotrno, Party_Autotrno1, Party_Autotrno2, "
                                "Party_Autotrno3) VALUES (2, 'G18', 5, 6, 0, 0)"));
    for (int item = 1; item <= 5; ++item)
        year.execute(QStringLiteral("INSERT INTO ItemMaster (Autotrno, ItemCode, OpQty, OpValue, ClQty, ClValue) "
                                    "VALUES (%1, 'IT%1', 50, 5000, 50, 5000)")
                         .arg(item));
    year.execute(QStringLiteral("INSERT INTO billsrno (id, Srno, LastNo) VALUES (1, 'A', 0)"));
}

// Every balance, stock figure and bill agrees with the stored documents, and no
// number was given twice.
void expectBooksAgree(Connection &year)
{
    const QStringList ledgers = ledgerBalanceDifferences(year, YearContext::current());
    const QStringList items = itemStockDifferences(year);
    const QStringList bills = billDifferences(year);
    EXPECT_TRUE(ledgers.isEmpty()) << ledgers.join(u'\n').toStdString();
    EXPECT_TRUE(items.isEmpty()) << items.join(u'\n').toStdString();
    EXPECT_TRUE(bills.isEmpty()) << bills.join(u'\n').toStdString();
    for (const char *repeated : {"SELECT BillNo FROM Pur_Mast GROUP BY BillNo HAVING COUNT(*) > 1",
                                 "SELECT BillNo FROM Inv_Mast GROUP BY BillNo HAVING COUNT(*) > 1",
                                 "SELECT TrNo FROM TranEntry GROUP BY EntryType, TrNo HAVING COUNT(*) > 1"})
        EXPECT_TRUE(year.fetch(QString::fromLatin1(repeated)).rows.empty()) << repeated;
    // The series' last number is the last invoice's.
    EXPECT_EQ(year.scalar(QStringLiteral("SELECT LastNo FROM billsrno WHERE Srno = 'A'")).toInt(),
              year.scalar(QStringLiteral("SELECT MAX(CAST(RIGHT(BillNo, 4) AS UNSIGNED)) FROM Inv_Mast")).toInt());
}

// A year database of its own on a private server, with the workers' books.
void seedYear(const PrivateServer &server, const QString &yearDb)
{
    Connection bare;
    bare.open(server.connectionString());
    SchemaInstaller::installDatabase(bare, server.connectionString(), yearDb, SchemaInstaller::yearScript());
    Connection year;
    year.open(server.connectionString(yearDb));
    seedBooks(year);
}

// Every sale and payment a workstation said it saved ("saved sale A0001") is
// stored, once.
void expectEverySavedStored(Connection &year, const QStringList &said)
{
    for (const QString &line : said) {
        const QStringList words = line.split(u' ');
        if (words.size() != 3 || words[0] != QLatin1String("saved"))
            continue;
        const QString stored = words[1] == QLatin1String("sale")
                                   ? QStringLiteral("SELECT COUNT(*) FROM Inv_Mast WHERE BillNo = ") + SqlText::quote(words[2])
                                   : QStringLiteral("SELECT COUNT(*) FROM TranEntry WHERE EntryType = 'CP' AND TrNo = ")
                                         + SqlText::quote(words[2]);
        EXPECT_EQ(year.scalar(stored).toInt(), 1) << line.toStdString();
    }
}

}  // namespace

// Several workstations save, edit and delete documents on the same ledgers,
// items and number series at once. Afterwards every balance, stock figure and
// bill agrees with the stored documents, and no number was given twice.
TEST_F(ConcurrentPostingTest, WorkstationsSavingAtOnceKeepEveryFigureExact)
{
    seedBooks(MainConn);

    const QString worker = QCoreApplication::applicationDirPath() + QStringLiteral("/tst_workstation_worker");
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int w = 0; w < 4; ++w) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(worker, {dbs().yearName(), QStringLiteral("60"), QString::number(1000 + w)});
        workers.push_back(std::move(p));
    }
    for (auto &p : workers) {
        ASSERT_TRUE(p->waitForFinished(300000));
        EXPECT_EQ(p->exitCode(), 0);
    }

    EXPECT_GT(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM Inv_Mast")).toInt(), 0);
    expectBooksAgree(MainConn);
}

// The database server is killed under a running workstation and started again.
// While it is away every step the workstation takes is refused as a lost
// connection; once it is back the workstation's next saves go through on a
// session made again, on its year database. Every sale and payment it was told
// were saved is stored, and every figure agrees with the documents.
TEST(WorkstationReconnection, AWorkstationGoesOnAfterTheServerRestarts)
{
    PrivateServer server;
    ASSERT_TRUE(server.running());
    const QString yearDb = QStringLiteral("trestart");
    seedYear(server, yearDb);

    QProcess worker;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELMOR_TEST_DB_DIR"), server.folder());
    worker.setProcessEnvironment(environment);
    worker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    worker.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tst_workstation_worker"),
                 {yearDb, QStringLiteral("400"), QStringLiteral("77")});
    QStringList said;
    auto count = [&](const QString &start) {
        return int(std::count_if(said.begin(), said.end(), [&](const QString &l) { return l.startsWith(start); }));
    };
    auto readUntil = [&](const std::function<bool()> &done) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 120000 && worker.state() != QProcess::NotRunning) {
            worker.waitForReadyRead(100);
            while (worker.canReadLine())
                said << QString::fromUtf8(worker.readLine()).trimmed();
        }
        return done();
    };
    ASSERT_TRUE(readUntil([&] { return count(QStringLiteral("saved")) >= 10; }));
    ASSERT_TRUE(server.kill());
    ASSERT_TRUE(readUntil([&] { return count(QStringLiteral("lost:")) >= 3; }));
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(worker.waitForFinished(300000));
    said << QString::fromUtf8(worker.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(worker.exitCode(), 0);

    qsizetype lastLost = -1;
    for (qsizetype i = 0; i < said.size(); ++i) {
        if (!said[i].startsWith(QLatin1String("lost:")))
            continue;
        lastLost = i;
        EXPECT_TRUE(said[i].startsWith(QLatin1String("lost: The connection to the database server was lost")))
            << said[i].toStdString();
    }
    const qsizetype savedAfter = std::count_if(said.begin() + lastLost + 1, said.end(),
                                               [](const QString &l) { return l.startsWith(QLatin1String("saved")); });
    EXPECT_GT(savedAfter, 10) << "the workstation saves again once the server is back";

    Connection year;
    year.open(server.connectionString(yearDb));
    expectEverySavedStored(year, said);
    expectBooksAgree(year);
}

namespace {

int fileMode(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

QString setupTool()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/velmor-setup");
}

struct SetupRun {
    int exitCode;
    QString said;
};

// velmor-setup as a machine's set-up runs it, against the office server.
SetupRun runSetup(const PrivateServer &server, const QString &passwordFile, const QString &ca, const QString &ini,
                  const QString &port = QString())
{
    QProcess setup;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELMOR_ADMIN_PASSWORD"), QStringLiteral("Secret1"));
    setup.setProcessEnvironment(environment);
    setup.setStandardInputFile(QProcess::nullDevice());
    QFile portFile(QDir(server.folder()).filePath(QStringLiteral("port")));
    portFile.open(QIODevice::ReadOnly);
    setup.start(setupTool(), {QStringLiteral("--server"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                              port.isEmpty() ? QString::fromLatin1(portFile.readAll()).trimmed() : port,
                              QStringLiteral("--user"), QStringLiteral("velmor"), QStringLiteral("--password-file"),
                              passwordFile, QStringLiteral("--ca"), ca, QStringLiteral("--ini"), ini});
    setup.waitForFinished(120000);
    return {setup.exitCode(), QString::fromUtf8(setup.readAllStandardOutput() + setup.readAllStandardError())};
}

}  // namespace

// The server of an office: it takes the program's account from the office's
// hosts over TLS only. A workstation set up from the files the administrator
// copies (the server's CA file and the account's password file) connects over
// TCP with TLS, and saves into the year another workstation saves into at the
// same time; every figure agrees afterwards. A wrong password, another server's
// certificate or a closed port are each told in their own words, and leave no
// settings file.
TEST(OfficeServer, AWorkstationSetUpFromTheCopiedFilesSavesOverTlsIntoTheSharedYear)
{
    PrivateServer office({QStringLiteral("--listen"), QStringLiteral("127.0.0.1")});
    ASSERT_TRUE(office.running());
    const QDir folder(office.folder());
    for (const char *secret : {"app-password", "tls/ca-key.pem", "tls/server-key.pem"})
        EXPECT_EQ(fileMode(folder.filePath(QString::fromLatin1(secret))), 0600) << secret;
    EXPECT_EQ(office.adminQuery(QStringLiteral("SELECT @@require_secure_transport")).trimmed(), QStringLiteral("1"));
    EXPECT_TRUE(office.adminQuery(QStringLiteral("SHOW GRANTS FOR 'velmor'@'127.0.0.%'")).contains(QStringLiteral("REQUIRE SSL")));
    QFile passwordFile(folder.filePath(QStringLiteral("app-password")));
    ASSERT_TRUE(passwordFile.open(QIODevice::ReadOnly));
    const QString password = QString::fromUtf8(passwordFile.readAll()).trimmed();
    QFile portFile(folder.filePath(QStringLiteral("port")));
    ASSERT_TRUE(portFile.open(QIODevice::ReadOnly));
    const QString port = QString::fromLatin1(portFile.readAll()).trimmed();
    {
        // The program's account over plain TCP: refused by the server.
        Connection plain;
        EXPECT_THROW(plain.open(QStringLiteral("DRIVER={MySQL ODBC 3.51 Driver};SERVER=127.0.0.1;PORT=") + port
                                + QStringLiteral(";USER=velmor;PASSWORD=") + password + QStringLiteral(";OPTION=3")),
                     DbError);
    }

    // The shared year, under a name the program's account may use.
    const QString yearDb = QStringLiteral("D0012024tavrelon");
    seedYear(office, yearDb);

    // The server's own machine, and a workstation with what the administrator
    // copied to it.
    QTemporaryDir station;
    const QString copiedCa = station.filePath(QStringLiteral("ca.pem"));
    const QString copiedPassword = station.filePath(QStringLiteral("app-password"));
    ASSERT_TRUE(QFile::copy(folder.filePath(QStringLiteral("tls/ca.pem")), copiedCa));
    ASSERT_TRUE(QFile::copy(folder.filePath(QStringLiteral("app-password")), copiedPassword));
    const QString serverIni = station.filePath(QStringLiteral("server.ini"));
    const QString stationIni = station.filePath(QStringLiteral("VELMOR.ini"));
    SetupRun run = runSetup(office, folder.filePath(QStringLiteral("app-password")), folder.filePath(QStringLiteral("tls/ca.pem")),
                            serverIni);
    ASSERT_EQ(run.exitCode, 0) << run.said.toStdString();
    run = runSetup(office, copiedPassword, copiedCa, stationIni);
    ASSERT_EQ(run.exitCode, 0) << run.said.toStdString();
    EXPECT_EQ(fileMode(stationIni), 0600);

    // What a workstation set up wrongly is told.
    QFile wrongPassword(station.filePath(QStringLiteral("wrong-password")));
    ASSERT_TRUE(wrongPassword.open(QIODevice::WriteOnly));
    wrongPassword.write("not-the-password\n");
    wrongPassword.close();
    const QString otherCa = station.filePath(QStringLiteral("other-ca.pem"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("openssl"),
                                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                                 QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                                 QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=another"),
                                 QStringLiteral("-keyout"), station.filePath(QStringLiteral("other-key.pem")),
                                 QStringLiteral("-out"), otherCa}),
              0);
    const struct {
        QString passwordFile, ca, port, told;
    } refused[] = {
        {station.filePath(QStringLiteral("wrong-password")), copiedCa, port, QStringLiteral("user or password")},
        {copiedPassword, otherCa, port, QStringLiteral("could not be verified against the CA file")},
        {copiedPassword, copiedCa, QStringLiteral("1"), QStringLiteral("could not connect")},
    };
    for (const auto &r : refused) {
        const QString ini = station.filePath(QStringLiteral("refused.ini"));
        run = runSetup(office, r.passwordFile, r.ca, ini, r.port);
        EXPECT_EQ(run.exitCode, 1) << r.told.toStdString();
        EXPECT_TRUE(run.said.contains(r.told)) << run.said.toStdString();
        EXPECT_FALSE(QFile::exists(ini)) << r.told.toStdString();
    }

    // Both machines save at once, each as the program connects from its settings.
    const QString worker = QCoreApplication::applicationDirPath() + QStringLiteral("/tst_workstation_worker");
    std::vector<std::unique_ptr<QProcess>> workers;
    int seed = 500;
    for (const QString &ini : {serverIni, stationIni}) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VELMOR_SETTINGS_FILE"), ini);
        p->setProcessEnvironment(environment);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(worker, {yearDb, QStringLiteral("40"), QString::number(seed++)});
        workers.push_back(std::move(p));
    }
    Connection year;
    year.open(office.connectionString(yearDb));
    for (auto &p : workers) {
        ASSERT_TRUE(p->waitForFinished(300000));
        EXPECT_EQ(p->exitCode(), 0);
        const QStringList said = QString::fromUtf8(p->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(said.isEmpty());
        EXPECT_TRUE(said.front().startsWith(QLatin1String("connected TLS")) && said.front().endsWith(QLatin1String(" from 127.0.0.1")))
            << said.front().toStdString();
        expectEverySavedStored(year, said);
    }
    expectBooksAgree(year);
    EXPECT_EQ(fileMode(stationIni), 0600);
    EXPECT_EQ(fileMode(folder.filePath(QStringLiteral("tls/server-key.pem"))), 0600);
}
