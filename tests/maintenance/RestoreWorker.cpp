// One workstation's table-wise restore, for the test that kills it part-way:
//
//   tst_restore_worker <folder> <year database> <master database> <suffix word>
//
// Restores every table of the year that the folder holds, as the restore window
// does, under the year's "Restore" lock, and says how it went.

#include "maintenance/TableBackup.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "tests/support/TestDb.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: tst_restore_worker <folder> <year database> <master database> <suffix word>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString year = QString::fromLocal8Bit(argv[2]);
    try {
        Connection server;
        server.open(TestServer::get().connectionString());
        const TableBackup::Outcome outcome = TableBackup::restore(
            [](const QString &db) { return TestServer::get().connectionString(db); }, server,
            TableBackup::loadsFromFolder(server, {year}, QString(), folder),
            {QStringLiteral("Admin"), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]), QString()});
        std::printf("%s\n", qPrintable(outcome.ok() ? QStringLiteral("restored") : outcome.failures.join(u'\n')));
        return outcome.ok() ? 0 : 1;
    } catch (const DbError &e) {
        std::printf("failed: %s\n", qPrintable(e.description()));
        return 1;
    }
}
