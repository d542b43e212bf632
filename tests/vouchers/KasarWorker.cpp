// One workstation of the kasar and TDS concurrency test: saves, edits (saving or
// cancelling) and deletes receipts and payments whose bill adjustments fall into
// the same automatic journals as the other workstations', as fast as it can. A
// voucher's adjustments and their postings are written as the bill page writes
// them, the journals raised and lowered as the voucher's save, edit and delete do.
//
//   tst_kasar_worker <year database> <operations> <seed> <workstation>

#include "common/DocumentSave.h"
#include "common/Globals.h"
#include "common/SqlLiterals.h"
#include "platform/db/DbError.h"
#include "tests/support/TestDb.h"
#include "vouchers/AutoVouchers.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <cstdio>

namespace {

// The values are constants and not arguments, so every worker process posts under the same
// settings.
AutoVoucherSettings settings()
{
    AutoVoucherSettings s;
    s.kapatStyle = QStringLiteral("M");
    s.tdsStyle = QStringLiteral("B");
    s.kapatAuto = 2;
    s.tdsAuto = 1;
    s.yearEndDate = QStringLiteral("31/03/2025");
    s.userId = 1;
    return s;
}

// Returns the value as a finished SQL literal. Callers join it to their statements without adding
// quotes.
QString text(const QString &v)
{
    return Sql_Value(DbValue(v), 200);
}

// Posts a voucher's adjustments, or takes them back when apply is false. It reads them from
// B_Mast, so it must run after they are written and before they are deleted.
void post(const QString &voucher, bool apply, const AutoVoucherSettings &s)
{
    // Several adjustments may share a line key, and lineAdjustments fetches all of a line at once.
    // Without DISTINCT such a line would be posted twice.
    const ResultData lines = MainConn.fetch(QStringLiteral("SELECT DISTINCT trsubtrno FROM B_Mast WHERE Autotrno = ") + text(voucher));
    for (const auto &l : lines.rows) {
        const auto rows = lineAdjustments(MainConn, l[0].toString());
        if (rows.empty())
            continue;
        // The first row speaks for the line because writeAdjustments gives all rows of a voucher
        // one entry type. A receipt (C) is PLUS when applied and MINUS when taken back; a payment
        // (D) is the reverse.
        const bool receipt = rows.front().entryType == QLatin1String("C");
        const QString act = receipt == apply ? QStringLiteral("PLUS") : QStringLiteral("MINUS");
        Kapat_Post(rows, act, s, MainConn);
        TDS_Post(rows, act, s, MainConn);
    }
}

void writeAdjustments(const QString &voucher, const QString &entryType, QRandomGenerator &rng)
{
    // Four dates, two parties and three bills are a narrow choice on purpose, so that the
    // workstations keep meeting on the same journals.
    static const char *dates[] = {"2024-06-10", "2024-06-25", "2024-07-10", "2025-01-10"};
    const int rows = 1 + int(rng.bounded(3));
    // Writes one to three rows under line key 001 or 002 of the voucher. The kapatamt is put
    // together from units and two padded decimals, so 4 and 7 give 4.07. Both it and tdsamt can
    // come out as zero.
    for (int i = 0; i < rows; ++i)
        MainConn.execute(QStringLiteral("INSERT INTO B_Mast (Autotrno, tr_date, party, bill_no, plflag, trsubtrno, rec_amt, "
                                        "kapatamt, tdsamt, EntryType) VALUES (%1, '%2', %3, '%4', 'P', %5, 100, %6.%7, %8, '%9')")
                             .arg(text(voucher), QString::fromLatin1(dates[rng.bounded(4)]))
                             .arg(37 + int(rng.bounded(2)))
                             .arg(1 + int(rng.bounded(3)))
                             .arg(text(voucher + QStringLiteral("00") + QString::number(1 + rng.bounded(2))))
                             .arg(rng.bounded(10))
                             .arg(rng.bounded(100), 2, 10, QLatin1Char('0'))
                             .arg(rng.bounded(4))
                             .arg(entryType));
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: tst_kasar_worker <year database> <operations> <seed> <workstation>\n");
        return 1;
    }
    MainConn.open(TestServer::get().connectionString(QString::fromLocal8Bit(argv[1])));
    const int operations = QString::fromLocal8Bit(argv[2]).toInt();
    // The same seed draws the same numbers again, which helps to repeat a run, though not its
    // timing against the other workers.
    QRandomGenerator rng(QString::fromLocal8Bit(argv[3]).toUInt());
    const QString workstation = QString::fromLocal8Bit(argv[4]);
    DocumentSave::setTurnWaitSeconds(60);
    const AutoVoucherSettings s = settings();

    // Holds keys made by this process only, so workers never edit each other's vouchers and meet
    // only in what the vouchers share.
    QStringList vouchers;  // this workstation's stored vouchers
    int made = 0;
    try {
        for (int i = 0; i < operations; ++i) {
            // Draws 0 to 4 add, 5 to 7 edit, 8 and 9 delete. An empty list forces an add, so the
            // picks below always have a voucher to choose from.
            const int what = int(rng.bounded(10));
            if (what < 5 || vouchers.isEmpty()) {
                // The counter never goes back, so a deleted voucher's key is not used again.
                // Workstation 3 names its second voucher W3V2.
                const QString voucher = QStringLiteral("W%1V%2").arg(workstation).arg(++made);
                const QString entryType = rng.bounded(2) ? QStringLiteral("C") : QStringLiteral("D");
                runDocumentSave(MainConn, [&](DocumentSave &) {
                    writeAdjustments(voucher, entryType, rng);
                    post(voucher, true, s);
                    Kapat_Entry_Save(voucher, s, MainConn);
                    TDS_Entry_Save(voucher, s, MainConn);
                });
                vouchers << voucher;
            } else if (what < 8) {
                const QString voucher = vouchers[int(rng.bounded(qsizetype(vouchers.size())))];
                // Edit: the journals lowered while the voucher is open ...
                runDocumentSave(MainConn, [&](DocumentSave &) {
                    Kapat_Entry_Update(voucher, s, MainConn);
                    Tds_Entry_Update(voucher, s, MainConn);
                });
                const bool cancel = rng.bounded(4) == 0;
                // ... then saved with new adjustments, or cancelled: raised again.
                runDocumentSave(MainConn, [&](DocumentSave &) {
                    // A cancelled edit leaves the adjustments alone, so the journals are raised
                    // again from the very rows they were lowered by.
                    if (!cancel) {
                        // Read before the DELETE, because the old rows are the only place the
                        // entry type is kept.
                        const QString entryType =
                            MainConn.scalar(QStringLiteral("SELECT EntryType FROM B_Mast WHERE Autotrno = ") + text(voucher) + QStringLiteral(" LIMIT 1")).toString();
                        post(voucher, false, s);
                        MainConn.execute(QStringLiteral("DELETE FROM B_Mast WHERE Autotrno = ") + text(voucher));
                        writeAdjustments(voucher, entryType, rng);
                        post(voucher, true, s);
                    }
                    Kapat_Entry_Save(voucher, s, MainConn);
                    TDS_Entry_Save(voucher, s, MainConn);
                });
            } else {
                const QString voucher = vouchers.takeAt(int(rng.bounded(qsizetype(vouchers.size()))));
                // Lowering the journals and taking back the postings both come before the DELETE,
                // since post finds its lines in the rows it removes.
                runDocumentSave(MainConn, [&](DocumentSave &) {
                    Kapat_Entry_Update(voucher, s, MainConn);
                    Tds_Entry_Update(voucher, s, MainConn);
                    post(voucher, false, s);
                    MainConn.execute(QStringLiteral("DELETE FROM B_Mast WHERE Autotrno = ") + text(voucher));
                });
            }
        }
    } catch (const DbError &e) {
        // The first database error ends the run with code 2, so operations left over are not
        // attempted.
        std::fprintf(stderr, "a save failed: %s\n", qPrintable(e.description()));
        return 2;
    }
    return 0;
}
