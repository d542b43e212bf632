// One workstation of the bill page's concurrency test: opens its own voucher
// lines on the bill page and saves them against bills every workstation uses,
// or cancels them, as fast as it can; the last line it opens it leaves open, as
// a workstation that stopped would.
//
//   tst_bill_worker <year database> <operations> <seed> <workstation>

#include "common/DocumentSave.h"
#include "common/Globals.h"
#include "platform/db/DbError.h"
#include "tests/support/TestDb.h"
#include "vouchers/BillAdjustments.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <cstdio>

using namespace BillAdjustments;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: tst_bill_worker <year database> <operations> <seed> <workstation>\n");
        return 1;
    }
    MainConn.open(TestServer::get().connectionString(QString::fromLocal8Bit(argv[1])));
    const int operations = QString::fromLocal8Bit(argv[2]).toInt();
    QRandomGenerator rng(QString::fromLocal8Bit(argv[3]).toUInt());
    const QString workstation = QString::fromLocal8Bit(argv[4]);
    DocumentSave::setTurnWaitSeconds(60);
    AutoVoucherSettings s;
    s.kapatAuto = 2;
    s.tdsAuto = 1;
    static const char *const types[] = {"BR", "CR", "BP", "CP", "MJ"};
    try {
        for (int i = 0; i < operations; ++i) {
            Line line;
            const int n = int(rng.bounded(5));
            line.type = QString::fromLatin1(types[n]);
            line.voucherKey = QStringLiteral("24W%1V%2").arg(workstation).arg(n);
            line.lineKey = line.voucherKey + QStringLiteral("001");
            line.date = QStringLiteral("10/06/2024");
            line.party = rng.bounded(2) ? 37 : 38;
            line.amount = Decimal(100000);
            const Rows open = openLine(MainConn, line.voucherKey, line.lineKey);
            if (i == operations - 1)
                break;  // left open
            if (rng.bounded(4) == 0) {
                cancelLine(MainConn, line.lineKey);
                continue;
            }
            Rows rows;
            const int count = 1 + int(rng.bounded(3));
            for (int r = 0; r < count; ++r) {
                Row row = emptyRow();
                const int b = 1 + int(rng.bounded(6));
                row[Mark] = DbValue(rng.bounded(5) == 0 ? QStringLiteral("L") : QStringLiteral("P"));
                row[BillNo] = DbValue(QStringLiteral("B%1").arg(b));
                row[BillKey] = DbValue(QStringLiteral("KB%1").arg(b));
                row[Amount] = DbValue(QStringLiteral("%1.%2").arg(1 + rng.bounded(500)).arg(rng.bounded(100), 2, 10, QLatin1Char('0')));
                row[Kasar] = DbValue(QString::number(rng.bounded(20)));
                row[Tds] = DbValue(QString::number(rng.bounded(5)));
                rows.push_back(row);
            }
            saveLine(MainConn, line, rows, s);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "a step failed: %s\n", e.what());
        return 2;
    }
    return 0;
}
