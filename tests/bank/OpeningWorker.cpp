// One workstation of the opening rows' concurrency test: takes one party's
// opening bills or one bank's opening items at a moment agreed with the other
// workstations, and when it wins the party, adds, changes and deletes rows while
// it holds it, leaving undated rows for its own Exit to remove. It writes "won"
// or "lost", each key it added ("key 24OP000003"), and before its Exit how many
// of its undated rows still stood ("blank 2"). A deleted row ("deleted 24OP000004")
// may see its key taken again, as the series goes on from the greatest key there is.
// The winners exit one after another once all of them have their rows, each
// counting its own first: every Exit but the last is followed by another's count.
//
//   tst_opening_worker <year database> <bill|bank> <party or bank id> <start, ms since the epoch> <rows> <seed> <winners>

#include "bank/OpeningRows.h"
#include "common/Globals.h"
#include "platform/MessageLayer.h"
#include "platform/db/SqlText.h"
#include "tests/support/TestDb.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QThread>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 8) {
        std::fprintf(stderr, "usage: tst_opening_worker <year database> <bill|bank> <id> <start> <rows> <seed> <winners>\n");
        return 2;
    }
    installMessageSink(std::make_shared<ScriptedMessages>());
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Connection year;
    year.open(TestServer::get().connectionString(QString::fromLocal8Bit(argv[1])));
    const bool bills = qstrcmp(argv[2], "bill") == 0;
    const OpeningRows::Kind &kind = bills ? OpeningRows::bills() : OpeningRows::bankItems();
    const long owner = QString::fromLocal8Bit(argv[3]).toLong();
    const qint64 start = QString::fromLocal8Bit(argv[4]).toLongLong();
    const int rows = QString::fromLocal8Bit(argv[5]).toInt();
    QRandomGenerator rng(QString::fromLocal8Bit(argv[6]).toUInt());
    const int winners = QString::fromLocal8Bit(argv[7]).toInt();

    const qint64 wait = start - QDateTime::currentMSecsSinceEpoch();
    if (wait > 0)
        QThread::msleep(ulong(wait));
    OpeningRows::Hold hold(year, kind);
    if (hold.take(owner) != OpeningRows::Hold::Outcome::Taken) {
        std::printf("lost\n");
        return 0;
    }
    std::printf("won\n");
    const QStringList columns = bills ? QStringList{QStringLiteral("autotrno"), QStringLiteral("bill_date"),
                                                    QStringLiteral("Bill_No"), QStringLiteral("Bill_Amt"),
                                                    QStringLiteral("rec_amt"), QStringLiteral("PurcFlag")}
                                      : QStringList{QStringLiteral("autotrno"), QStringLiteral("tr_date"),
                                                    QStringLiteral("tr_no"), QStringLiteral("amount"),
                                                    QStringLiteral("typetra")};
    int blank = 0;
    for (int i = 0; i < rows; ++i) {
        OpeningRows::Row fresh;
        fresh.set(bills ? QStringLiteral("Bill_Amt") : QStringLiteral("amount"), DbValue(QStringLiteral("0.00")));
        const QString key = OpeningRows::addRow(year, kind, QStringLiteral("24"), owner, fresh, 7);
        std::printf("key %s\n", qPrintable(key));
        const int fate = int(rng.bounded(4));
        if (fate == 0) {
            ++blank;  // left undated for Exit
            continue;
        }
        const auto now = OpeningRows::rowsOf(year, kind, owner, columns, QStringLiteral("autotrno"));
        for (const OpeningRows::Row &row : now) {
            if (row.value(QStringLiteral("autotrno")).toString() != key)
                continue;
            if (fate == 1) {
                if (OpeningRows::deleteRow(year, kind, row) == OpeningRows::Write::Done)
                    std::printf("deleted %s\n", qPrintable(key));
                break;
            }
            OpeningRows::Row changes;
            changes.set(kind.dateColumn, DbValue(QStringLiteral("2024-03-31")));
            changes.set(bills ? QStringLiteral("Bill_No") : QStringLiteral("tr_no"), DbValue(key));
            changes.set(bills ? QStringLiteral("Bill_Amt") : QStringLiteral("amount"),
                        DbValue(QString::number(100 + rng.bounded(900)) + QStringLiteral(".50")));
            if (!bills)
                changes.set(QStringLiteral("typetra"), DbValue(fate == 2 ? "BR" : "BP"));
            if (OpeningRows::updateRow(year, kind, row, changes, 7) != OpeningRows::Write::Done)
                std::printf("changed elsewhere %s\n", qPrintable(key));
        }
    }
    // Every winner has its rows on the server before any of them exits: each
    // marks that it is done (a row of its own in the test's table), and waits for
    // the others' marks.
    year.execute(QStringLiteral("INSERT INTO OpeningWorkersDone VALUES (") + QString::number(QCoreApplication::applicationPid())
                 + u')');
    QDeadlineTimer deadline(300000);
    while (year.scalar(QStringLiteral("SELECT COUNT(*) FROM OpeningWorkersDone")).toInt() < winners) {
        if (deadline.hasExpired()) {
            std::printf("gave up waiting for the other workstations\n");
            hold.release(true);
            return 0;
        }
        QThread::msleep(5);
    }
    // Then one after another: this party's undated rows counted, after the Exits
    // of those before it in line (nobody else's Exit may have removed them), and
    // its own Exit.
    const QString line = SqlText::quote(year.databaseName() + QStringLiteral(".opening-workers-exit"));
    if (year.scalar(QStringLiteral("SELECT GET_LOCK(") + line + QStringLiteral(", 300)")).toInt() != 1) {
        std::printf("gave up waiting for the other workstations\n");
        hold.release(true);
        return 0;
    }
    std::printf("blank %d of %d\n",
                year.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + kind.table + QStringLiteral(" WHERE op_flag = 1 AND ")
                            + kind.ownerColumn + QStringLiteral(" = ") + QString::number(owner) + QStringLiteral(" AND ")
                            + kind.dateColumn + QStringLiteral(" IS NULL"))
                    .toInt(),
                blank);
    hold.release(true);
    year.execute(QStringLiteral("DO RELEASE_LOCK(") + line + u')');
    return 0;
}
