// The backups without a screen: whole databases by the dump tool, the table-wise
// files and their restore, and the emptying of a year.
#include "common/Gates.h"
#include "common/Passwords.h"
#include "maintenance/DatabaseDump.h"
#include "maintenance/TableBackup.h"
#include "maintenance/YearInitialisation.h"
#include "platform/db/DbError.h"
#include "tests/maintenance/BackupFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Shows up in folder names as 05042024, day before month.
const QDate Day(2024, 4, 5);

// A file that cannot be opened gives a marker text and not an empty array, so a missing file
// cannot pass for an empty one in a comparison.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A failed ASSERT_TRUE here only leaves this helper; the calling test is marked as failed but runs
// on.
void writeText(const QString &path, const QByteArray &text, bool executable = false)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    // The file is closed by now, which matters for a script: Linux refuses to run a file that is
    // still open for writing.
    if (executable)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Names only the four connection fields. The others keep their defaults, so a test that wants
// another program or password changes its own copy.
DatabaseDump::Server testServer()
{
    const TestServer &ts = TestServer::get();
    return {.host = ts.host, .port = ts.port, .user = ts.user, .password = ts.password};
}

}  // namespace

// ---- The dump tool's backups ----

TEST(DatabaseDumpNames, TheDatedFolderHasOneSeparator)
{
    // The three roots are one without a slash at the end, one with it, and the bare root, where
    // the slash is the whole path and must not be doubled.
    EXPECT_EQ(DatabaseDump::datedFolder(QStringLiteral("/backup"), Day), QStringLiteral("/backup/05042024"));
    EXPECT_EQ(DatabaseDump::datedFolder(QStringLiteral("/backup/"), Day), QStringLiteral("/backup/05042024"));
    EXPECT_EQ(DatabaseDump::datedFolder(QStringLiteral("/"), Day), QStringLiteral("/05042024"));
}

class DatabaseDumpTest : public BackupFixture {};

TEST_F(DatabaseDumpTest, TheDumpLoadsIntoAScratchDatabaseWithTheSameRowsAndASecondRunReplacesIt)
{
    ledger(1, QStringLiteral("CASH \"A\", Surat\\1"), "100.50");
    ledger(2, QStringLiteral("SBI"), "-100.50");
    // The root has a slash at its end here and none in the second run; both must lead to the same
    // dated folder.
    DatabaseDump::Outcome first = DatabaseDump::dump(testServer(), {yearDb}, folder.path() + u'/', Day);
    ASSERT_TRUE(first.ok()) << first.failures.join(u'\n').toStdString();
    // The folder and file are named as the server keeps the database's name.
    const QString name = yearDb.toLower();
    const QString file = folder.path() + QStringLiteral("/05042024/") + name + u'/' + name + QStringLiteral(".sql");
    // The outcome gives the name back as the caller spelled it, although the folder and file are
    // in lower case.
    EXPECT_EQ(first.dumped, QStringList{yearDb});
    EXPECT_EQ(QFileInfo(file).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());

    // The second backup of the day replaces the first, and leaves no partial file,
    // whatever the case the database is named in (the exit's backup names the open
    // year as the program spells it, the menu's as the server lists it).
    ledger(3, QStringLiteral("HDFC"), "0");
    // Passes the lower-case name this time. If the folder followed the caller's spelling, a
    // case-sensitive file system would now hold two folders, and the list below expects one.
    ASSERT_TRUE(DatabaseDump::dump(testServer(), {name}, folder.path(), Day).ok());
    EXPECT_EQ(QDir(folder.path() + QStringLiteral("/05042024")).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{name});
    EXPECT_EQ(QDir(QFileInfo(file).path()).entryList(QDir::Files), QStringList{name + QStringLiteral(".sql")});

    // Loaded into an empty database by the server's client, the rows are the same.
    const QString scratch = dbs().scratchName(QStringLiteral("dumpload"));
    SrvConn.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + SqlText::identifier(scratch));
    SrvConn.execute(QStringLiteral("CREATE DATABASE ") + SqlText::identifier(scratch));
    const TestServer &ts = TestServer::get();
    const QString options = folder.path() + QStringLiteral("/load.cnf");
    // The protocol is set because the client, given localhost as host, would otherwise use the
    // local socket and ignore the port. The password travels in the file and so stays out of the
    // argument list.
    writeText(options, QStringLiteral("[client]\nprotocol=TCP\nhost=%1\nport=%2\nuser=\"%3\"\npassword=\"%4\"\n")
                           .arg(ts.host, ts.port, ts.user, ts.password)
                           .toUtf8());
    QProcess client;
    // The dump is plain SQL, so it is fed to the client as its standard input, just as a shell
    // redirection would do.
    client.setStandardInputFile(file);
    client.start(QStringLiteral("mariadb"), {QStringLiteral("--defaults-extra-file=") + options, scratch});
    // False after 60 seconds or when the client could not be started, so the exit code below is
    // read only from a run that ended.
    ASSERT_TRUE(client.waitForFinished(60000));
    ASSERT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
    Connection loaded;
    loaded.open(TestServer::get().connectionString(scratch));
    // Each query runs on both the loaded copy and the original year, so the expected rows need not
    // be written out. The ORDER BY makes the two lists comparable line by line.
    for (const char *sql : {"SELECT AutoTrNo, AC_NAME, CL_BAL FROM Master ORDER BY AutoTrNo",
                            "SELECT FormName, fd_lock FROM locktable ORDER BY FormName",
                            "SELECT COUNT(*) FROM AUTONOSUB"})
        EXPECT_EQ(rowTexts(loaded, QString::fromLatin1(sql)), rowTexts(year, QString::fromLatin1(sql))) << sql;
    // Checked against the literal too, since the comparison above would also pass if both sides
    // were wrong in the same way. The name holds a quote, a comma and a backslash, which the dump
    // has to escape.
    EXPECT_EQ(rowTexts(loaded, QStringLiteral("SELECT AC_NAME FROM Master WHERE AutoTrNo = 1")),
              QStringList{QStringLiteral("CASH \"A\", Surat\\1")});
    loaded.close();
    // The scratch database is not on the fixture's list of databases to drop, so the test removes
    // it itself.
    SrvConn.execute(QStringLiteral("DROP DATABASE ") + SqlText::identifier(scratch));
}

TEST_F(DatabaseDumpTest, ThePasswordReachesTheToolOnlyThroughItsOptionFile)
{
    // A stand-in for the tool that records what it was given.
    const QString record = folder.path() + QStringLiteral("/record");
    const QString tool = folder.path() + QStringLiteral("/fake-dump");
    // The script writes its arguments one to a line, then its environment, then the contents of
    // the option file, whose path it gets by cutting the option's name off the first argument.
    // This works only if that option comes first, which the real client tools demand as well. Its
    // one line of output takes the place of a dump.
    writeText(tool,
              QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.args'\nenv > '%1.env'\n"
                             "cat \"${1#--defaults-extra-file=}\" > '%1.options'\necho '-- dump'\n")
                  .arg(record)
                  .toUtf8(),
              true);
    DatabaseDump::Server server = testServer();
    // The value is Se"cr3t\pw, with a quote and a backslash that both need escaping in an option
    // file. The checks below look for the middle part cr3t, which stays the same under any
    // escaping.
    server.password = QStringLiteral("Se\"cr3t\\pw");
    server.program = tool;
    // Set in the test's own process, which a child inherits by default, so its absence from the
    // recorded environment shows that the dump removes it.
    qputenv("MYSQL_PWD", "from-the-environment");
    const DatabaseDump::Outcome outcome = DatabaseDump::dump(server, {yearDb}, folder.path(), Day);
    // Taken out before the first assertion, so a failure cannot leave the variable behind for
    // later tests.
    qunsetenv("MYSQL_PWD");
    ASSERT_TRUE(outcome.ok()) << outcome.failures.join(u'\n').toStdString();
    const QByteArray args = readAll(record + QStringLiteral(".args"));
    const QByteArray env = readAll(record + QStringLiteral(".env"));
    EXPECT_FALSE(args.contains("cr3t")) << args.toStdString();
    EXPECT_FALSE(env.contains("cr3t"));
    EXPECT_FALSE(env.contains("MYSQL_PWD"));
    // With this option the dump reads transactional tables from one snapshot, so rows changed
    // during the run do not leave its tables at odds with each other.
    EXPECT_TRUE(args.contains("--single-transaction"));
    // Without the C++ escapes the expected line is password="Se\"cr3t\\pw": the quote and the
    // backslash each have a backslash before them.
    EXPECT_TRUE(readAll(record + QStringLiteral(".options")).contains("password=\"Se\\\"cr3t\\\\pw\""));
    // The option file is gone.
    const QString optionFile = QString::fromUtf8(args.split('\n').front()).section(u'=', 1);
    // An empty path would make the two checks below pass without proving anything, as no file
    // exists under an empty name.
    ASSERT_FALSE(optionFile.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(optionFile));
    // The folder around the option file must go too, so the dump has to make one for that file
    // alone and remove it afterwards.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(optionFile).path()));
    // What the tool prints becomes the backup file unchanged, down to the newline that echo adds.
    EXPECT_EQ(readAll(folder.path() + QStringLiteral("/05042024/") + yearDb.toLower() + u'/' + yearDb.toLower()
                      + QStringLiteral(".sql")),
              QByteArray("-- dump\n"));
}

TEST_F(DatabaseDumpTest, FailuresAreListedAndKeepTheEarlierFile)
{
    ASSERT_TRUE(DatabaseDump::dump(testServer(), {yearDb}, folder.path(), Day).ok());
    const QString name = yearDb.toLower();
    const QString file = folder.path() + QStringLiteral("/05042024/") + name + u'/' + name + QStringLiteral(".sql");
    // The bytes of a good backup, kept to show that the refused run on the same day and path
    // leaves them alone.
    const QByteArray good = readAll(file);

    DatabaseDump::Server wrong = testServer();
    wrong.password = QStringLiteral("not-the-password");
    const DatabaseDump::Outcome refused = DatabaseDump::dump(wrong, {yearDb}, folder.path(), Day);
    ASSERT_EQ(refused.failures.size(), 1);
    // A failure reads as the database's name, a colon and the reason. The reason carries the
    // server's own words but must not repeat the password.
    EXPECT_TRUE(refused.failures[0].startsWith(yearDb + QStringLiteral(": "))) << refused.failures[0].toStdString();
    EXPECT_TRUE(refused.failures[0].contains(QStringLiteral("Access denied"))) << refused.failures[0].toStdString();
    EXPECT_FALSE(refused.failures[0].contains(QStringLiteral("not-the-password")));
    EXPECT_EQ(readAll(file), good);
    // One file means that the failed run also left no partial file beside the good one.
    EXPECT_EQ(QDir(QFileInfo(file).path()).entryList(QDir::Files).size(), 1);

    // A root that does not exist, and a name that is not a database's.
    EXPECT_FALSE(DatabaseDump::dump(testServer(), {yearDb}, folder.path() + QStringLiteral("/none"), Day).ok());
    // Joined to the dated folder, this name would climb out of it: 05042024/../x is x directly
    // under the root, the place checked below.
    const DatabaseDump::Outcome odd = DatabaseDump::dump(testServer(), {QStringLiteral("../x")}, folder.path(), Day);
    ASSERT_EQ(odd.failures.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(folder.path() + QStringLiteral("/x")));
}

TEST_F(DatabaseDumpTest, EveryDatabaseOfTheSuffixIsDumped)
{
    // A company number of three digits beside the fixture's company 7, so the listing has to cope
    // with numbers of different lengths.
    const QString other = otherYear(123, 2024);
    const QStringList listed = DatabaseDump::installationDatabases(SrvConn, DbSuffix);
    // Exactly two: the year databases under other suffixes on the same server must stay out of the
    // list.
    ASSERT_EQ(listed.size(), 2) << listed.join(u' ').toStdString();
    // Compared without regard to case, because the server may list a name in lower case while the
    // program spells it with capitals.
    EXPECT_TRUE(listed.contains(yearDb, Qt::CaseInsensitive));
    EXPECT_TRUE(listed.contains(other, Qt::CaseInsensitive));
    const DatabaseDump::Outcome outcome = DatabaseDump::dump(testServer(), listed, folder.path(), Day);
    ASSERT_TRUE(outcome.ok()) << outcome.failures.join(u'\n').toStdString();
    for (const QString &db : listed)
        EXPECT_TRUE(QFileInfo(folder.path() + QStringLiteral("/05042024/") + db.toLower() + u'/' + db.toLower()
                              + QStringLiteral(".sql"))
                        .isFile());
}

// ---- The table-wise files ----

TEST(TableBackupNames, FileAndFolderNames)
{
    // The parts are joined by an underscore with their case kept, unlike the dump's files, whose
    // names are in lower case.
    EXPECT_EQ(TableBackup::fileName(QStringLiteral("D0012023tavrelon"), QStringLiteral("billsrno")),
              QStringLiteral("D0012023tavrelon_billsrno.txt"));
    EXPECT_EQ(TableBackup::proposedFolder(QStringLiteral("/backup"), Day), QStringLiteral("/backup/ASOn05042024"));
    EXPECT_EQ(TableBackup::proposedFolder(QStringLiteral("/"), Day), QStringLiteral("/ASOn05042024"));
}

// Adds the server's own export to compare with, and the arguments a restore needs, so each test
// states only what is special to it.
class TableBackupTest : public BackupFixture {
protected:
    // The server's own text export of the table, as the backup's form is defined.
    QByteArray serverExport(Connection &database, const QString &table)
    {
        // The server process writes this file, not the test, so the folder must be one that both
        // can reach.
        const QString file = TestServer::get().filesFolder() + QStringLiteral("/") + database.databaseName()
                             + u'_' + table + QStringLiteral(".txt");
        // INTO OUTFILE refuses to overwrite a file, so one left by an earlier run would make the
        // export fail.
        QFile::remove(file);
        // No escape character is named, so the server's default, the backslash, applies: NULL is
        // written as \N without quotes. Only text-like values are quoted, not numbers.
        database.execute(QStringLiteral("SELECT * INTO OUTFILE ") + SqlText::quote(file)
                         + QStringLiteral(" FIELDS TERMINATED BY ',' OPTIONALLY ENCLOSED BY '\"' LINES TERMINATED BY "
                                          "'\\n' FROM ")
                         + table);
        const QByteArray text = readAll(file);
        QFile::remove(file);
        return text;
    }
    // The user name given here is the one a restore writes into the Muser column of its lock row.
    TableBackup::Restorer restorer() const { return {QStringLiteral("Admin"), MasterDbName, DbSuffix, QString()}; }
    // Hands out a connection string by database name and not the fixture's open connection, so
    // backup and restore work in sessions of their own.
    TableBackup::Connecting connector() const
    {
        return [](const QString &db) { return TestServer::get().connectionString(db); };
    }
    // With no table named, the files found in the folder decide what is loaded: after a backup of
    // two tables, those two come back.
    TableBackup::Outcome restoreFromFolder(const QString &table = QString())
    {
        return TableBackup::restore(connector(), SrvConn,
                                    TableBackup::loadsFromFolder(SrvConn, {yearDb}, table, folder.path()), restorer());
    }
};

TEST_F(TableBackupTest, TheFileIsTheServersTextExportByteForByte)
{
    // One column for each kind of value whose text form could differ from the server's: text,
    // dates, fixed and floating numbers, integers and times.
    year.execute(QStringLiteral(
        "CREATE TABLE Mixed (id INT NOT NULL PRIMARY KEY, name VARCHAR(60) NULL, note TEXT NULL, d DATE NULL, "
        "dt DATETIME NULL, amt DECIMAL(12,2) NULL, rate DOUBLE NULL, qty INT NULL, t TIME NULL)"));
    // Row 2 is NULL outside its key, and row 4 has an empty name, which must stay distinct from
    // NULL. Row 5 holds the two characters \N as real text, which must not read back as NULL, and
    // a zero byte. In row 6 the note is a single backslash, just where the closing quote follows.
    year.execute(QStringLiteral(
        "INSERT INTO Mixed VALUES "
        "(1, 'Plain', 'one', '2024-04-05', '2024-04-05 10:11:12', 1234.50, 0.1, 7, '10:00:00'),"
        "(2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
        "(3, 'Say \"hi\", then', 'back\\\\slash\\nnew line', '0000-00-00', '0000-00-00 00:00:00', -0.05, 1e20, -3, '-01:30:00'),"
        "(4, '', 'N', '2024-02-29', NULL, 0.00, 2.5, 0, NULL),"
        "(5, 'tab\\there \\\\N', 'nul\\0byte', NULL, NULL, 99999.99, -1.25e-7, 2147483647, NULL),"
        "(6, 'Gaṇeśa ₹', '\\\\', NULL, NULL, 1, NULL, NULL, NULL)"));
    const TableBackup::TableFile file = TableBackup::exportTable(year, QStringLiteral("Mixed"));
    EXPECT_EQ(file.rows, 6);
    EXPECT_EQ(file.columns, (QStringList{"id", "name", "note", "d", "dt", "amt", "rate", "qty", "t"}));
    EXPECT_EQ(file.content, serverExport(year, QStringLiteral("Mixed")));

    // An empty table: an empty file, as the server's.
    year.execute(QStringLiteral("CREATE TABLE Nothing (id INT NULL, name VARCHAR(5) NULL)"));
    // Empty in both exports: the format has no heading line, so a table without rows gives no
    // bytes at all.
    EXPECT_EQ(TableBackup::exportTable(year, QStringLiteral("Nothing")).content, QByteArray());
    EXPECT_EQ(serverExport(year, QStringLiteral("Nothing")), QByteArray());

    // The file reads back to the same values.
    const auto rows = TableBackup::parseFile(file.content, 9);
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 6u);
    // Both indexes count from zero, so [2][1] is the name in the row with id 3.
    EXPECT_EQ((*rows)[2][1], std::optional<QByteArray>("Say \"hi\", then"));
    EXPECT_EQ((*rows)[2][2], std::optional<QByteArray>("back\\slash\nnew line"));
    // A NULL comes back as no value, while the empty name of the row with id 4, two lines down,
    // comes back as an empty array.
    EXPECT_EQ((*rows)[1][1], std::nullopt);
    EXPECT_EQ((*rows)[3][1], std::optional<QByteArray>(""));
    // The length is given because the array would otherwise end at the zero byte and hold only
    // nul.
    EXPECT_EQ((*rows)[4][2], std::optional<QByteArray>(QByteArray("nul\0byte", 8)));
    // Nine fields in a line where eight are expected make the whole parse fail, as does a quote
    // that is never closed; no partial rows are returned.
    EXPECT_FALSE(TableBackup::parseFile(file.content, 8).has_value());
    EXPECT_FALSE(TableBackup::parseFile("1,\"open\n", 2).has_value());
}

TEST_F(TableBackupTest, AllTablesWriteOneFileEachAndOneTableOneFile)
{
    ASSERT_TRUE(TableBackup::backup(connector(), {yearDb}, {QStringLiteral("master")}, folder.path()).ok());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
              (QStringList{yearDb + QStringLiteral(".manifest"), yearDb + QStringLiteral("_master.txt")}));

    const QString all = folder.path() + QStringLiteral("/all");
    // The empty list asks for all tables, and the folder does not exist yet, so the backup has to
    // make it.
    const TableBackup::Outcome outcome = TableBackup::backup(connector(), {yearDb}, {}, all);
    ASSERT_TRUE(outcome.ok()) << outcome.failures.join(u'\n').toStdString();
    const QStringList tables = SchemaInstaller::tablesOf(SrvConn, yearDb);
    // The filter leaves the manifest out of the count, so the number of text files must equal the
    // number of tables.
    EXPECT_EQ(QDir(all).entryList({QStringLiteral("*.txt")}, QDir::Files).size(), tables.size());
    const QByteArray manifest = readAll(all + u'/' + yearDb + QStringLiteral(".manifest"));
    // The tabs on both sides tie the match to a whole field of the manifest, not to a part of a
    // longer file name.
    EXPECT_TRUE(manifest.contains(QStringLiteral("\t%1_locktable.txt\t").arg(yearDb).toUtf8()));
    // The books are their owner's alone: every file, and the folder the backup made.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(all).permissions() & others, QFileDevice::Permissions());
    for (const QFileInfo &f : QDir(all).entryInfoList(QDir::Files))
        EXPECT_EQ(f.permissions() & others, QFileDevice::Permissions()) << f.fileName().toStdString();
    // Only the files are checked here, since this folder came from the fixture and not from the
    // backup.
    for (const QFileInfo &f : QDir(folder.path()).entryInfoList(QDir::Files))
        EXPECT_EQ(f.permissions() & others, QFileDevice::Permissions()) << f.fileName().toStdString();
}

TEST_F(TableBackupTest, ARestoreGivesTheRowsBackInOneTransaction)
{
    ledger(1, QStringLiteral("CASH, \"main\""), "100.50");
    ledger(2, QStringLiteral("SBI\\Surat"), "-100.50");
    year.execute(QStringLiteral("INSERT INTO billsrno (id, Srno, LastNo) VALUES (1, 'A', 4)"));
    const QString sql = QStringLiteral("SELECT AutoTrNo, AC_NAME, CL_BAL FROM Master ORDER BY AutoTrNo");
    const QString series = QStringLiteral("SELECT Srno, LastNo FROM billsrno ORDER BY id");
    const QStringList before = rowTexts(year, sql);
    const QStringList tables{QStringLiteral("billsrno"), QStringLiteral("master")};
    ASSERT_TRUE(TableBackup::backup(connector(), {yearDb}, tables, folder.path()).ok());

    // One row deleted, one changed and one added: getting the old list back needs a restore that
    // replaces the table's contents, as a merge would keep ledger 3.
    year.execute(QStringLiteral("DELETE FROM Master WHERE AutoTrNo = 2"));
    year.execute(QStringLiteral("UPDATE Master SET CL_BAL = 5 WHERE AutoTrNo = 1"));
    ledger(3, QStringLiteral("NEW"), "1");
    const TableBackup::Outcome outcome = restoreFromFolder();
    ASSERT_TRUE(outcome.ok()) << outcome.failures.join(u'\n').toStdString();
    // Finished tables are listed as database.table, with billsrno ahead of master.
    EXPECT_EQ(outcome.done, (QStringList{yearDb + QStringLiteral(".billsrno"), yearDb + QStringLiteral(".master")}));
    EXPECT_EQ(rowTexts(year, sql), before);
    // The restore's lock was given back.
    EXPECT_EQ(rowTexts(year, QStringLiteral("SELECT fd_lock FROM locktable WHERE FormName = 'Restore'")),
              QStringList{QStringLiteral("0")});

    // A load that fails half-way keeps every table's rows: the ledgers' rows of
    // the backup no longer fit a unique key added since.
    year.execute(QStringLiteral("UPDATE Master SET CL_BAL = 9"));
    year.execute(QStringLiteral("UPDATE billsrno SET LastNo = 9"));
    // This backup holds the balance 9 for both ledgers, which is what breaks the unique key on
    // loading.
    ASSERT_TRUE(TableBackup::backup(connector(), {yearDb}, tables, folder.path()).ok());
    // The balances become 1 and 2, so they differ and the key can be added to the live table. They
    // also differ from the backup's 9, so a partly kept load would show.
    year.execute(QStringLiteral("UPDATE Master SET CL_BAL = AutoTrNo"));
    year.execute(QStringLiteral("UPDATE billsrno SET LastNo = 1"));
    year.execute(QStringLiteral("ALTER TABLE Master ADD UNIQUE KEY only_one_balance (CL_BAL)"));
    const TableBackup::Outcome failed = restoreFromFolder();
    ASSERT_EQ(failed.failures.size(), 1);
    EXPECT_TRUE(failed.done.isEmpty());
    // Still 1 and not the backup's 9. Had each table been committed by itself, billsrno could have
    // kept its new rows although Master failed.
    EXPECT_EQ(rowTexts(year, series), QStringList{QStringLiteral("A|1")});
    EXPECT_EQ(rowTexts(year, QStringLiteral("SELECT CL_BAL FROM Master ORDER BY AutoTrNo")),
              (QStringList{QStringLiteral("1.00"), QStringLiteral("2.00")}));
}

// The voucher headers carry a column the server computes from the number: the
// backup leaves it out, so the restore can give the headers back.
TEST_F(TableBackupTest, VoucherHeadersWithTheirComputedColumnAreRestored)
{
    // One number is plain digits and the other begins with a letter, so the computed column is
    // tried on both forms.
    year.execute(QStringLiteral("INSERT INTO mast_tra (id, autotrno, tr_no, typetra, amount) VALUES (1, '24BR1', '5', 'BR', 10), "
                                "(2, '24BR2', 'A7', 'BR', 20)"));
    const QString sql = QStringLiteral("SELECT id, tr_no, amount, tr_no_plain FROM mast_tra ORDER BY id");
    const QStringList before = rowTexts(year, sql);
    ASSERT_TRUE(TableBackup::backup(connector(), {yearDb}, {QStringLiteral("mast_tra")}, folder.path()).ok());
    // The server does not accept a given value for a computed column, so neither the file nor its
    // column list may carry it. The last comparison still selects tr_no_plain, which shows that
    // the server fills it in again.
    EXPECT_FALSE(readAll(folder.path() + u'/' + yearDb + QStringLiteral(".manifest")).contains("tr_no_plain"));
    year.execute(QStringLiteral("UPDATE mast_tra SET amount = 0"));
    const TableBackup::Outcome outcome = restoreFromFolder();
    ASSERT_TRUE(outcome.ok()) << outcome.failures.join(u'\n').toStdString();
    EXPECT_EQ(rowTexts(year, sql), before);
}

TEST_F(TableBackupTest, OnlyAnUnchangedFileThisSystemWroteForThatTableIsLoaded)
{
    ledger(1, QStringLiteral("CASH"), "1");
    ASSERT_TRUE(TableBackup::backup(connector(), {yearDb}, {QStringLiteral("master"), QStringLiteral("city")},
                                    folder.path())
                    .ok());
    const QString master = folder.path() + u'/' + TableBackup::fileName(yearDb, QStringLiteral("master"));
    const QString city = folder.path() + u'/' + TableBackup::fileName(yearDb, QStringLiteral("city"));
    // Taken from an export of the live table, so the check compares the manifest's columns with
    // those the table has now.
    const QStringList columns = TableBackup::exportTable(year, QStringLiteral("master")).columns;
    // An empty text means that the file is accepted; otherwise the text gives the reason.
    EXPECT_EQ(TableBackup::fileRefusal(master, yearDb, QStringLiteral("master"), columns), QString());
    // Another table's file.
    EXPECT_FALSE(TableBackup::fileRefusal(city, yearDb, QStringLiteral("master"), columns).isEmpty());
    // A file the manifest does not list.
    const QString stray = folder.path() + QStringLiteral("/other/") + TableBackup::fileName(yearDb, QStringLiteral("master"));
    QDir().mkpath(QFileInfo(stray).path());
    // The copy has the same bytes and the right name. What it lacks is a manifest in its own
    // folder, and that alone must be enough to refuse it.
    QFile::copy(master, stray);
    EXPECT_FALSE(TableBackup::fileRefusal(stray, yearDb, QStringLiteral("master"), columns).isEmpty());
    // A changed file: refused, and the table keeps its rows.
    {
        // The inner block closes the file at its end, so the added line has reached the disk
        // before the file is checked again.
        QFile f(master);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("2,\"X\"\n");
    }
    EXPECT_TRUE(TableBackup::fileRefusal(master, yearDb, QStringLiteral("master"), columns).contains(QStringLiteral("changed")));
    // Set to 3 because the file holds 1: an unchanged 3 at the end proves that nothing was loaded.
    year.execute(QStringLiteral("UPDATE Master SET CL_BAL = 3"));
    // Names the file directly and does not call fileRefusal first, so the refusal here has to come
    // from the restore itself.
    const TableBackup::Outcome outcome = TableBackup::restore(
        connector(), SrvConn, {{yearDb, {QStringLiteral("master")}, {master}}}, restorer());
    EXPECT_EQ(outcome.failures.size(), 1);
    EXPECT_EQ(rowTexts(year, QStringLiteral("SELECT CL_BAL FROM Master")), QStringList{QStringLiteral("3.00")});
}

TEST_F(TableBackupTest, ARestoreIsRefusedWhileAnEntryIsOpenOnALiveWorkstation)
{
    ledger(1, QStringLiteral("CASH"), "1");
    ASSERT_TRUE(TableBackup::backup(connector(), {yearDb}, {QStringLiteral("master")}, folder.path()).ok());
    year.execute(QStringLiteral("UPDATE Master SET CL_BAL = 2"));
    // The entry gets a session of its own, which stays open until the entry is closed. That live
    // session is what sets it apart from a lock row left behind.
    Connection other;
    other.open(TestServer::get().connectionString(yearDb));
    const FormEntry entry = Enter_Form(other, {2, QStringLiteral("Clerk"), false}, QStringLiteral("INVOICE"));
    ASSERT_TRUE(entry.admitted());
    const TableBackup::Outcome refused = restoreFromFolder();
    ASSERT_EQ(refused.failures.size(), 1);
    EXPECT_TRUE(refused.failures[0].contains(QStringLiteral("Clerk: INVOICE"))) << refused.failures[0].toStdString();
    EXPECT_EQ(rowTexts(year, QStringLiteral("SELECT CL_BAL FROM Master")), QStringList{QStringLiteral("2.00")});
    // A refused restore must not leave its own lock row marked.
    EXPECT_EQ(rowTexts(year, QStringLiteral("SELECT fd_lock FROM locktable WHERE FormName = 'Restore'")),
              QStringList{QStringLiteral("0")});
    // Once the entry is closed the restore goes through.
    Exit_Form(other, entry);
    EXPECT_TRUE(restoreFromFolder().ok());
    EXPECT_EQ(rowTexts(year, QStringLiteral("SELECT CL_BAL FROM Master")), QStringList{QStringLiteral("1.00")});
}

// A restore whose workstation is killed part-way: its load never commits, and its
// "Restore" lock, held by a session that is gone, keeps nobody out: entries open,
// and the next restore goes through.
TEST_F(TableBackupTest, ARestoreKilledPartWayLocksNothing)
{
    // seq_1_to_50000 is a MariaDB sequence table that yields the numbers 1 to 50000. So many rows
    // make the load last long enough to be interrupted, and each balance equals its number, so the
    // total is known.
    year.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, CL_BAL) SELECT seq, CONCAT('L', seq), "
                                "CONCAT('LEDGER ', seq), seq FROM seq_1_to_50000"));
    ASSERT_TRUE(TableBackup::backup(connector(), {yearDb}, {QStringLiteral("master")}, folder.path()).ok());
    // With all balances at zero, any row of an unfinished load that had been committed would raise
    // the total.
    year.execute(QStringLiteral("UPDATE Master SET CL_BAL = 0"));
    const QString total = QStringLiteral("SELECT SUM(CL_BAL) FROM Master");

    // The restore runs in a process of its own, because only then can it be killed without ending
    // the test.
    QProcess worker;
    worker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    worker.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tst_restore_worker"),
                 {folder.path(), yearDb, MasterDbName, DbSuffix});
    // IS_USED_LOCK gives the id of the session that holds the lock, or NULL if it is free, so the
    // query yields 1 while some session holds it.
    const QString lockHeld = QStringLiteral("SELECT IS_USED_LOCK(%1) IS NOT NULL")
                                 .arg(SqlText::quote(namedLockServerName(year, QStringLiteral("Restore"))));
    // Killed once the run has taken its lock and marked its row (two statements).
    const QString taken = lockHeld + QStringLiteral(" AND (SELECT fd_lock FROM locktable WHERE FormName = 'Restore') = 1");
    // Polls every 2 ms for at most 3000 rounds, and stops early if the worker has ended, so a
    // worker that fails to start does not hold up the test.
    for (int i = 0; i < 3000 && year.scalar(taken).toInt() != 1 && worker.state() != QProcess::NotRunning; ++i)
        QThread::msleep(2);
    ASSERT_EQ(year.scalar(taken).toInt(), 1) << "the restore finished before it could be killed";
    // On Unix this is a signal that the process cannot catch, so the worker has no chance to roll
    // back or clear its row.
    worker.kill();
    ASSERT_TRUE(worker.waitForFinished(10000));
    // The server frees a named lock when it notices that the session is gone, which can be a
    // little after the process has died; up to 500 waits of 10 ms allow for that.
    for (int i = 0; i < 500 && year.scalar(lockHeld).toInt() == 1; ++i)
        QThread::msleep(10);

    EXPECT_EQ(rowTexts(year, total), QStringList{QStringLiteral("0.00")});
    // The mark was committed apart from the load, so it outlives the rollback. The row still says
    // locked by Admin, yet the entry opened next must be admitted.
    EXPECT_EQ(rowTexts(year, QStringLiteral("SELECT CONCAT(fd_lock, Muser) FROM locktable WHERE FormName = 'Restore'")),
              QStringList{QStringLiteral("1Admin")});
    const FormEntry entry = Enter_Form(year, {2, QStringLiteral("Clerk"), false}, QStringLiteral("INVOICE"));
    EXPECT_EQ(entry.outcome, FormEntry::Outcome::Logged);
    Exit_Form(year, entry);
    const TableBackup::Outcome again = restoreFromFolder();
    ASSERT_TRUE(again.ok()) << again.failures.join(u'\n').toStdString();
    // The sum of 1 to 50000 is 50000 * 50001 / 2 = 1250025000, so every row is back with its own
    // balance.
    EXPECT_EQ(rowTexts(year, total), QStringList{QStringLiteral("1250025000.00")});
    EXPECT_EQ(rowTexts(year, QStringLiteral("SELECT fd_lock FROM locktable WHERE FormName = 'Restore'")),
              QStringList{QStringLiteral("0")});
}

TEST_F(TableBackupTest, TheListHoldsEveryCompanysYearsAndTheMasterOnce)
{
    const QString big = otherYear(123, 2024);
    const QStringList list = TableBackup::databaseList(SrvConn, MasterDbName, DbSuffix);
    EXPECT_TRUE(list.contains(big, Qt::CaseInsensitive)) << list.join(u' ').toStdString();
    EXPECT_TRUE(list.contains(yearDb, Qt::CaseInsensitive));
    EXPECT_EQ(list.count(MasterDbName), 1);
    // The two years and the master make three; a year listed twice or a database of another suffix
    // would raise the count.
    EXPECT_EQ(list.size(), 3) << list.join(u' ').toStdString();
}

// ---- The emptying of a year ----

TEST(YearInitialisationCode, OnlyTheExactCodeIsAccepted)
{
    const QString stored = Passwords::hash(QStringLiteral("4711086420"));
    EXPECT_TRUE(YearInitialisation::codeAccepted(stored, QStringLiteral("4711086420")));
    // A space before, a space after, nothing at all, the last digit missing and one digit too
    // many: the typed text is neither trimmed nor matched by its beginning.
    for (const char *typed : {" 4711086420", "4711086420 ", "", "471108642", "47110864200"})
        EXPECT_FALSE(YearInitialisation::codeAccepted(stored, QString::fromLatin1(typed))) << typed;
    // No code set, or one not stored as a hash: nothing is accepted.
    EXPECT_FALSE(YearInitialisation::codeAccepted(QString(), QString()));
    EXPECT_FALSE(YearInitialisation::codeAccepted(Encript(QStringLiteral("4711086420")), QStringLiteral("4711086420")));
}

class YearInitialisationTest : public BackupFixture {};

TEST_F(YearInitialisationTest, EveryTableIsEmptiedButTheInstallationRowsComeBack)
{
    ledger(1, QStringLiteral("CASH"), "1");
    Conn.execute(QStringLiteral("INSERT INTO Category (Ct_Code, Ct_Name, BalFlag, Annex) VALUES ('KEEP', 'KEPT', 1, 0)"));
    // The high number moves the table's counter past 5000007, so the insert at the end can show
    // whether the counter was set back.
    year.execute(QStringLiteral("INSERT INTO PurMast (AUTOTRNO) VALUES (5000007)"));
    // A lock mark without any live session behind it. It must not cause a refusal below, and it
    // must be cleared when the installation rows come back.
    year.execute(QStringLiteral("UPDATE locktable SET fd_lock = 1, Muser = 'Clerk' WHERE FormName = 'Group'"));
    // The expected form names are read from the year database that the fixture copied from, not
    // from the one about to be emptied.
    const QStringList locks = rowTexts(SrvConn, QStringLiteral("SELECT FormName FROM %1.locktable ORDER BY FormName")
                                                    .arg(dbs().yearName()));
    EXPECT_EQ(YearInitialisation::refusal(year), QString());
    const YearInitialisation::Outcome outcome = YearInitialisation::run(year);
    ASSERT_TRUE(outcome.done()) << outcome.failure.toStdString();
    for (const QString &table : SchemaInstaller::tablesOf(SrvConn, yearDb)) {
        const long long rows = year.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
        // The names are put in lower case before the lookup, as the table list may spell them with
        // capitals. Tables on the installation list must have rows again, and the others must have
        // none.
        if (SchemaInstaller::installationTables().contains(table.toLower()))
            EXPECT_GT(rows, 0) << table.toStdString();
        else
            EXPECT_EQ(rows, 0) << table.toStdString();
    }
    EXPECT_EQ(rowTexts(year, QStringLiteral("SELECT FormName FROM locktable ORDER BY FormName")), locks);
    EXPECT_EQ(rowTexts(year, QStringLiteral("SELECT COUNT(*) FROM locktable WHERE fd_lock <> 0")), QStringList{"0"});
    year.execute(QStringLiteral("INSERT INTO PurMast (PartyAuto) VALUES (1)"));
    // Numbering starts afresh at 5000001; a table emptied row by row with its counter kept would
    // go on at 5000008.
    EXPECT_EQ(year.lastInsertId(), 5000001);
    // The master database keeps its rows.
    EXPECT_EQ(rowTexts(Conn, QStringLiteral("SELECT Ct_Name FROM Category WHERE Ct_Code = 'KEEP'")),
              QStringList{QStringLiteral("KEPT")});
}

TEST_F(YearInitialisationTest, ALiveEntryRefusesIt)
{
    // A second session plays the other workstation, so the entry is held by someone other than the
    // connection that asks to empty the year.
    Connection other;
    other.open(TestServer::get().connectionString(yearDb));
    const FormEntry entry = Enter_Form(other, {2, QStringLiteral("Clerk"), false}, QStringLiteral("INVOICE"));
    ASSERT_TRUE(entry.admitted());
    EXPECT_TRUE(YearInitialisation::refusal(year).contains(QStringLiteral("Clerk: INVOICE")));
    Exit_Form(other, entry);
    // The same question on the same connection gets no refusal once the entry is closed, so the
    // open entry was the only obstacle.
    EXPECT_EQ(YearInitialisation::refusal(year), QString());
}
