// One workstation of the trading concurrency test: saves, edits and saves,
// edits and cancels, and deletes sales invoices through TradingStore, on shared
// parties, items and one bill series, as fast as it can; with "notes", half of its
// work is on GST debit and credit notes over the same parties and items.
//
//   tst_trading_worker <year database> <operations> <seed> [notes]

#include "common/Globals.h"
#include "platform/MessageLayer.h"
#include "platform/db/DbError.h"
#include "trading/NoteKinds.h"
#include "trading/SalesKinds.h"
#include "trading/TradingStore.h"

#include "tests/support/TestDb.h"
#include "tests/trading/TestInvoices.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <cstdio>

namespace {

struct Tally {
    int saved = 0, edited = 0, cancelled = 0, deleted = 0, notTaken = 0;
} tally;

bool withNotes = false;

// The kind of one operation: a sales invoice, or (with notes) a debit or credit note.
const TradingKind *noteFor(QRandomGenerator &rng)
{
    if (!withNotes)
        return nullptr;
    switch (rng.bounded(4)) {
    case 0: return &NoteKinds::debitGst();
    case 1: return &NoteKinds::creditGst();
    default: return nullptr;
    }
}

const TradingKind &kindFor(QRandomGenerator &rng)
{
    switch (rng.bounded(3)) {
    case 0: return SalesKinds::invoiceGst();
    case 1: return SalesKinds::invoiceGstRev();
    default: return SalesKinds::invoiceGstRevCess();
    }
}

TestInvoice randomInvoice(QRandomGenerator &rng, long id, const QString &billNo)
{
    TestInvoice inv;
    inv.kind = &kindFor(rng);
    inv.document.id = id;
    inv.document.billNo = billNo;
    inv.document.billDate = QDate(2024, 6, 2);
    inv.document.billType = 1;
    inv.document.partyAuto = 10 + long(rng.bounded(10));
    inv.document.acAuto = 3;
    inv.document.series = QStringLiteral("A");
    const int count = 1 + int(rng.bounded(3));
    for (int i = 0; i < count; ++i) {
        const QByteArray qty = QByteArray::number(1 + rng.bounded(9));
        const QByteArray rate = QByteArray::number(10 + rng.bounded(90)) + ".25";
        inv.lines << keyLine(MainConn, *inv.kind, 1 + long(rng.bounded(5)), 2 + long(rng.bounded(2)), qty.constData(),
                             rate.constData(), "5", "20");
    }
    if (rng.bounded(2) == 0)
        inv.otherTaxes << Decimal(1 + int(rng.bounded(20)));
    return inv;
}

// One of the newest invoices: workstations often meet on the same one.
long pickInvoice(QRandomGenerator &rng)
{
    const ResultData rows = MainConn.fetch(QStringLiteral("select Autotrno from Inv_Mast order by Autotrno desc limit 3"));
    if (rows.rows.empty())
        return 0;
    return long(rows.rows[rng.bounded(int(rows.rows.size()))][0].toLongLong());
}

TestInvoice randomNote(QRandomGenerator &rng, const TradingKind &kind, long id, const QString &billNo)
{
    TestInvoice inv;
    inv.kind = &kind;
    inv.document.id = id;
    inv.document.billNo = billNo;
    inv.document.billDate = QDate(2024, 6, 2);
    inv.document.billType = 1;
    inv.document.partyAuto = 10 + long(rng.bounded(10));
    inv.document.acAuto = 3;
    const int count = 1 + int(rng.bounded(3));
    for (int i = 0; i < count; ++i) {
        const QByteArray qty = QByteArray::number(1 + rng.bounded(9));
        const QByteArray rate = QByteArray::number(10 + rng.bounded(90)) + ".25";
        inv.lines << keyLine(MainConn, kind, 1 + long(rng.bounded(5)), 2 + long(rng.bounded(2)), qty.constData(),
                             rate.constData(), "5", "20");
    }
    if (rng.bounded(2) == 0)
        inv.otherTaxes << Decimal(1 + int(rng.bounded(20)));
    return inv;
}

long pickNote(QRandomGenerator &rng, const TradingKind &kind)
{
    const ResultData rows = MainConn.fetch(QStringLiteral("select Autotrno from ") + kind.headerTable
                                           + QStringLiteral(" order by Autotrno desc limit 3"));
    if (rows.rows.empty())
        return 0;
    return long(rows.rows[rng.bounded(int(rows.rows.size()))][0].toLongLong());
}

void addNote(QRandomGenerator &rng, const TradingKind &kind)
{
    if (saveInvoice(MainConn, randomNote(rng, kind, 0, TradingStore(kind, MainConn).proposeNumber(QString()))).saved)
        ++tally.saved;
}

void editNote(QRandomGenerator &rng, const TradingKind &kind, bool keep)
{
    const long id = pickNote(rng, kind);
    if (id == 0)
        return;
    const QString billNo =
        MainConn.scalar(QStringLiteral("select BillNo from %1 where Autotrno = %2").arg(kind.headerTable).arg(id)).toString();
    TestInvoice inv = randomNote(rng, kind, id, billNo);
    TradingStore store(kind, MainConn);
    if (store.takeForEdit(id) != TradingStore::Take::Taken) {
        ++tally.notTaken;
        return;
    }
    if (!keep) {
        store.releaseEdit(id);
        ++tally.cancelled;
        return;
    }
    for (const auto &row :
         MainConn.fetch(QStringLiteral("select Autotrno from %1 where MainAuto = %2").arg(kind.linesTable).arg(id)).rows)
        inv.document.removedLineIds << long(row[0].toLongLong());
    if (store.save(inv.document, headerWriterFor(inv), linesWriterFor(inv)).saved)
        ++tally.edited;
    else
        store.releaseEdit(id);
}

void removeNote(QRandomGenerator &rng, const TradingKind &kind)
{
    const long id = pickNote(rng, kind);
    if (id != 0 && TradingStore(kind, MainConn).remove(id))
        ++tally.deleted;
}

void add(QRandomGenerator &rng)
{
    TradingStore store(SalesKinds::invoiceGst(), MainConn);
    if (saveInvoice(MainConn, randomInvoice(rng, 0, store.proposeNumber(QStringLiteral("A")))).saved)
        ++tally.saved;
}

void edit(QRandomGenerator &rng, bool keep)
{
    const long id = pickInvoice(rng);
    if (id == 0)
        return;
    const QString billNo = MainConn.scalar(QStringLiteral("select BillNo from Inv_Mast where Autotrno = %1").arg(id)).toString();
    TestInvoice inv = randomInvoice(rng, id, billNo);
    TradingStore store(*inv.kind, MainConn);
    if (store.takeForEdit(id) != TradingStore::Take::Taken) {
        ++tally.notTaken;
        return;
    }
    if (!keep) {
        store.releaseEdit(id);
        ++tally.cancelled;
        return;
    }
    for (const auto &row : MainConn.fetch(QStringLiteral("select Autotrno from Inv_Sub where MainAuto = %1").arg(id)).rows)
        inv.document.removedLineIds << long(row[0].toLongLong());
    if (store.save(inv.document, headerWriterFor(inv), linesWriterFor(inv)).saved)
        ++tally.edited;
    else
        store.releaseEdit(id);
}

void remove(QRandomGenerator &rng)
{
    const long id = pickInvoice(rng);
    if (id != 0 && TradingStore(SalesKinds::invoiceGst(), MainConn).remove(id))
        ++tally.deleted;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: tst_trading_worker <year database> <operations> <seed> [notes]\n");
        return 2;
    }
    auto messages = std::make_shared<ScriptedMessages>();
    installMessageSink(messages);
    YearShort = QStringLiteral("24");
    UserId = 7;
    MainConn.open(TestServer::get().connectionString(QString::fromLocal8Bit(argv[1])));
    const int operations = QString::fromLocal8Bit(argv[2]).toInt();
    QRandomGenerator rng(QString::fromLocal8Bit(argv[3]).toUInt());
    withNotes = argc > 4 && QString::fromLocal8Bit(argv[4]) == QLatin1String("notes");
    for (int i = 0; i < operations; ++i) {
        if (const TradingKind *note = noteFor(rng)) {
            switch (rng.bounded(5)) {
            case 0:
            case 1: addNote(rng, *note); break;
            case 2: editNote(rng, *note, true); break;
            case 3: editNote(rng, *note, false); break;
            default: removeNote(rng, *note); break;
            }
            continue;
        }
        switch (rng.bounded(5)) {
        case 0:
        case 1: add(rng); break;
        case 2: edit(rng, true); break;
        case 3: edit(rng, false); break;
        default: remove(rng); break;
        }
    }
    std::fprintf(stderr, "trading worker: %d saved, %d edited, %d cancelled, %d deleted, %d not taken, %zu messages\n",
                 tally.saved, tally.edited, tally.cancelled, tally.deleted, tally.notTaken, messages->shown().size());
    return 0;
}
