// One workstation of the trading concurrency test: saves, edits and saves,
// edits and cancels, and deletes sales invoices through TradingStore, on shared
// parties, items and one bill series, as fast as it can. With "purchase" it does
// the same with GST purchases (plain and cess, 1 to 20 lines, other-tax slots),
// and adjusts amounts against their bills as a payment's bill page would; with
// "notes", half of its work is on GST debit and credit notes over the same parties
// and items; with "vat", the sales invoices of the VAT period (before tax and
// with tax included, at tax forms 4 and 5) among the GST ones, each edited in the
// kind of window it was keyed in.
//
//   tst_trading_worker <year database> <operations> <seed> [purchase|notes|vat]

#include "common/DocumentSave.h"
#include "common/Globals.h"
#include "platform/MessageLayer.h"
#include "platform/db/DbError.h"
#include "trading/NoteKinds.h"
#include "trading/PurchaseKinds.h"
#include "trading/SalesKinds.h"
#include "trading/UrdKinds.h"
#include "trading/TradingStore.h"
#include "trading/VatSalesKinds.h"

#include "tests/support/TestDb.h"
#include "tests/trading/TestInvoices.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <cstdio>

namespace {

// notTaken counts edits that stopped because takeForEdit() did not give the row; adjusted counts
// amounts booked against purchase bills. Saves that fail are not counted anywhere.
struct Tally {
    int saved = 0, edited = 0, cancelled = 0, deleted = 0, notTaken = 0, adjusted = 0;
} tally;

// At most one of these two is set, as main() reads both from the same fourth argument.
bool withNotes = false;
bool withVat = false;

// This workstation's company year (2024-25) and its operator.
YearContext context;

// The kind of one operation: a sales invoice, or (with notes) a debit or credit note.
const TradingKind *noteFor(QRandomGenerator &rng)
{
    // Null tells main() to do a sales operation instead. With notes on, draws 0 and 1 give a debit
    // and a credit note and 2 and 3 give null, which makes half of the work notes. Without notes
    // nothing is drawn.
    if (!withNotes)
        return nullptr;
    switch (rng.bounded(4)) {
    case 0: return &NoteKinds::debitGst();
    case 1: return &NoteKinds::creditGst();
    default: return nullptr;
    }
}

const TradingKind &vatKindFor(QRandomGenerator &rng)
{
    return rng.bounded(2) == 0 ? VatSalesKinds::invoice() : VatSalesKinds::invoiceWithTax();
}

const TradingKind &kindFor(QRandomGenerator &rng)
{
    // With VAT the range is 0 to 4, so 3 and 4 reach the default and two operations in five use a
    // VAT kind; without it the range ends at 2 and the default is never reached.
    switch (rng.bounded(withVat ? 5 : 3)) {
    case 0: return SalesKinds::invoiceGst();
    case 1: return SalesKinds::invoiceGstRev();
    case 2: return SalesKinds::invoiceGstRevCess();
    default: return vatKindFor(rng);
    }
}

// The kind of window a stored invoice is edited in: a VAT-period one in a VAT
// window, a GST one in a GST window.
const TradingKind &kindOfStored(QRandomGenerator &rng, long id)
{
    // EntryMode 0 marks a VAT-period invoice, the same value the VAT kinds carry in entryMode.
    const bool vat = MainConn.scalar(QStringLiteral("select EntryMode from Inv_Mast where Autotrno = %1").arg(id)).toInt() == 0;
    if (vat)
        return vatKindFor(rng);
    const TradingKind *kind = &kindFor(rng);
    // kindFor() may hand out a VAT kind, so it is drawn again until a GST one comes. This ends
    // soon, since three draws in five are GST. entryMode is optional, and a kind without one
    // compares unequal to 0 and is accepted.
    while (kind->entryMode == std::optional<int>(0))
        kind = &kindFor(rng);
    return *kind;
}

// Builds a random sales invoice. An id of 0 means a new one; an edit passes the stored key and its
// number. Without a kind one is drawn here, while an edit passes the kind that fits the stored
// row.
TestInvoice randomInvoice(QRandomGenerator &rng, long id, const QString &billNo, const TradingKind *kind = nullptr)
{
    TestInvoice inv;
    inv.kind = kind ? kind : &kindFor(rng);
    const bool vat = inv.kind->entryMode == std::optional<int>(0);
    inv.document.id = id;
    inv.document.billNo = billNo;
    inv.document.billDate = QStringLiteral("02/06/2024");
    inv.document.billType = vat ? 2 : 1;
    // Must be set before the lines are keyed, because keyLine() is given inv.gstType.
    if (vat)
        inv.gstType = QStringLiteral("Taxable");
    inv.document.partyAuto = 10 + long(rng.bounded(10));
    inv.document.acAuto = 3;
    inv.document.series = QStringLiteral("A");
    // One to three lines; each has a quantity from 1 to 9 and a rate from 10.25 to 99.25.
    const int count = 1 + int(rng.bounded(3));
    for (int i = 0; i < count; ++i) {
        const QByteArray qty = QByteArray::number(1 + rng.bounded(9));
        const QByteArray rate = QByteArray::number(10 + rng.bounded(90)) + ".25";
        // The tax form depends on the period: 4 or 5 for VAT, 2 or 3 for GST. Item keys run from 1
        // to 5, few enough for workstations to meet on the same item.
        TestLine line = keyLine(MainConn, *inv.kind, 1 + long(rng.bounded(5)), (vat ? 4 : 2) + long(rng.bounded(2)),
                                qty.constData(), rate.constData(), "5", "20", inv.gstType);
        // Now and then a quantity changed after the tax was worked out: Save taxes it again.
        if (vat && rng.bounded(4) == 0) {
            // One VAT line in four gets a quantity one higher, 3 becoming 4 for example, and is
            // worked again from the quantity. vat is tested first, so GST lines make no draw for
            // this.
            line.figures.qty += Decimal(1);
            workLine(*inv.kind, line.figures, LineRole::Qty);
        }
        inv.lines << line;
    }
    if (rng.bounded(2) == 0)
        inv.otherTaxes << Decimal(1 + int(rng.bounded(20)));
    return inv;
}

// One of the newest invoices: workstations often meet on the same one.
long pickInvoice(QRandomGenerator &rng)
{
    // Reads without a lock, so the invoice may be gone or held by the time it is used;
    // takeForEdit() and remove() report that. Returns 0 for an empty table, which the callers take
    // as nothing to do.
    const ResultData rows = MainConn.fetch(QStringLiteral("select Autotrno from Inv_Mast order by Autotrno desc limit 3"));
    if (rows.rows.empty())
        return 0;
    return long(rows.rows[rng.bounded(int(rows.rows.size()))][0].toLongLong());
}

// Like randomInvoice() but simpler: a note has no series, no other taxes and no tax type of its
// own here, and its tax forms are 2 and 3.
TestInvoice randomNote(QRandomGenerator &rng, const TradingKind &kind, long id, const QString &billNo)
{
    TestInvoice inv;
    inv.kind = &kind;
    inv.document.id = id;
    inv.document.billNo = billNo;
    inv.document.billDate = QStringLiteral("02/06/2024");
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
    return inv;
}

// Takes the table from the kind, so it serves any kind with an Autotrno key; runUrd() uses it for
// its vouchers too.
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
    // Notes are numbered without a series, hence the empty string.
    const QString number = TradingStore(kind, MainConn).proposeNumber(QString());
    if (saveInvoice(MainConn, context, randomNote(rng, kind, 0, number)).saved)
        ++tally.saved;
}

// Replaces a stored note with a random one under the same key and number, or takes it and lets it
// go when keep is false. Once the row is taken, each way out must end the hold: cancel and a
// failed save call releaseEdit().
void editNote(QRandomGenerator &rng, const TradingKind &kind, bool keep)
{
    const long id = pickNote(rng, kind);
    if (id == 0)
        return;
    const QString billNo =
        MainConn.scalar(QStringLiteral("select BillNo from %1 where Autotrno = %2").arg(kind.headerTable).arg(id)).toString();
    // The new content is made up before the row is taken, so the hold lasts only from
    // takeForEdit() to the save or the release.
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
    // The random lines are all new, so the stored ones are listed for removal; otherwise the note
    // would keep its old lines beside the new. They are read after the take, when the row is
    // already held.
    for (const auto &row :
         MainConn.fetch(QStringLiteral("select Autotrno from %1 where MainAuto = %2").arg(kind.linesTable).arg(id)).rows)
        inv.document.removedLineIds << long(row[0].toLongLong());
    if (store.save(context, documentOf(inv)).saved)
        ++tally.edited;
    else
        store.releaseEdit(id);
}

void removeNote(QRandomGenerator &rng, const TradingKind &kind)
{
    const long id = pickNote(rng, kind);
    // Deletes without taking the row for edit first; remove() gets the lock context and its answer
    // tells whether the note was really deleted.
    if (id != 0 && TradingStore(kind, MainConn).remove(context.lock, id) == TradingStore::Removal::Deleted)
        ++tally.deleted;
}

// The number is proposed through the plain GST kind, while randomInvoice() draws the kind to save
// with, so the sales kinds here all take their numbers for series A from the same proposal.
void add(QRandomGenerator &rng)
{
    TradingStore store(SalesKinds::invoiceGst(), MainConn);
    if (saveInvoice(MainConn, context, randomInvoice(rng, 0, store.proposeNumber(QStringLiteral("A")))).saved)
        ++tally.saved;
}

// Same steps as editNote(), on Inv_Mast and Inv_Sub. The kind may differ from the one the invoice
// was last saved with, but stays on the same side of VAT and GST.
void edit(QRandomGenerator &rng, bool keep)
{
    const long id = pickInvoice(rng);
    if (id == 0)
        return;
    const QString billNo = MainConn.scalar(QStringLiteral("select BillNo from Inv_Mast where Autotrno = %1").arg(id)).toString();
    // The kind is settled first, as the lines are keyed and taxed by its rules and the store below
    // has to work with the same kind.
    TestInvoice inv = randomInvoice(rng, id, billNo, &kindOfStored(rng, id));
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
    if (store.save(context, documentOf(inv)).saved)
        ++tally.edited;
    else
        store.releaseEdit(id);
}

void remove(QRandomGenerator &rng)
{
    const long id = pickInvoice(rng);
    // The test of id comes first, so kindOfStored() is not asked about an invoice that does not
    // exist.
    if (id != 0 && TradingStore(kindOfStored(rng, id), MainConn).remove(context.lock, id) == TradingStore::Removal::Deleted)
        ++tally.deleted;
}

// Purchases: suppliers 10 to 19, account 3, items 1 to 5, slabs 2 and 3, other
// taxes 1 and 2 in the slots.
const TradingKind &purchaseKindFor(QRandomGenerator &rng)
{
    return rng.bounded(2) == 0 ? PurchaseKinds::purchaseGst() : PurchaseKinds::purchaseGstCess();
}

// Builds a random GST purchase, plain or with cess, of one to twenty lines.
TestInvoice randomPurchase(QRandomGenerator &rng, long id, const QString &billNo)
{
    TestInvoice inv;
    inv.kind = &purchaseKindFor(rng);
    inv.document.id = id;
    inv.document.billNo = billNo;
    inv.document.billDate = QStringLiteral("02/06/2024");
    inv.document.billType = 1 + int(rng.bounded(2));
    // Has to agree with the bill type drawn above: 2 goes with IGST, 1 with GST. The lines below
    // are keyed with it.
    inv.gstType = inv.document.billType == 2 ? QStringLiteral("IGST") : QStringLiteral("GST");
    inv.document.partyAuto = 10 + long(rng.bounded(10));
    inv.document.acAuto = 3;
    inv.partyBillNo = QStringLiteral("S/%1").arg(rng.bounded(100000));
    const int count = 1 + int(rng.bounded(20));
    for (int i = 0; i < count; ++i) {
        const QByteArray qty = QByteArray::number(1 + rng.bounded(9));
        const QByteArray rate = QByteArray::number(10 + rng.bounded(90)) + ".25";
        TestLine line = keyLine(MainConn, *inv.kind, 1 + long(rng.bounded(5)), 2 + long(rng.bounded(2)), qty.constData(),
                                rate.constData(), "5", "20", inv.gstType);
        // Now and then a quantity changed after the tax was worked out: Save taxes it again.
        if (rng.bounded(4) == 0) {
            // The quantity goes up by one after keyLine() has worked out the line, so the figures
            // are worked again from the quantity.
            line.figures.qty += Decimal(1);
            workLine(*inv.kind, line.figures, LineRole::Qty);
        }
        inv.lines << line;
    }
    // The amounts and the slot numbers are two lists read side by side, so they must be appended
    // together. If slot 1 is left out and slot 2 drawn, both lists have one entry and the id at
    // index 0 is 2.
    for (long slot = 1; slot <= 2; ++slot) {
        if (rng.bounded(2) == 0) {
            inv.otherTaxes << Decimal(1 + int(rng.bounded(20)));
            inv.otherTaxIds << slot;
        }
    }
    return inv;
}

long pickPurchase(QRandomGenerator &rng)
{
    const ResultData rows = MainConn.fetch(QStringLiteral("select Autotrno from Pur_Mast order by Autotrno desc limit 3"));
    if (rows.rows.empty())
        return 0;
    return long(rows.rows[rng.bounded(int(rows.rows.size()))][0].toLongLong());
}

void addPurchase(QRandomGenerator &rng)
{
    // The number comes from the plain kind even when randomPurchase() goes on to draw the cess
    // one.
    TradingStore store(PurchaseKinds::purchaseGst(), MainConn);
    if (saveInvoice(MainConn, context, randomPurchase(rng, 0, store.proposeNumber(QString()))).saved)
        ++tally.saved;
}

// Unlike the edit of a sales invoice, the kind is drawn without looking at the stored row, so a
// plain purchase may be saved again as a cess one and the other way round.
void editPurchase(QRandomGenerator &rng, bool keep)
{
    const long id = pickPurchase(rng);
    if (id == 0)
        return;
    const QString billNo =
        MainConn.scalar(QStringLiteral("select BillNo from Pur_Mast where Autotrno = %1").arg(id)).toString();
    TestInvoice inv = randomPurchase(rng, id, billNo);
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
    // Some stored lines removed, the others kept as they are; new ones added.
    const ResultData stored = MainConn.fetch(QStringLiteral("select Autotrno from Pur_Sub where MainAuto = %1").arg(id));
    // About half of the stored lines are removed. The saved document thus mixes lines that stay in
    // Pur_Sub with the new ones, a case that the sales and note edits never produce, as they
    // remove all the old lines.
    for (const auto &row : stored.rows) {
        if (rng.bounded(2) == 0)
            inv.document.removedLineIds << long(row[0].toLongLong());
    }
    if (store.save(context, documentOf(inv)).saved)
        ++tally.edited;
    else
        store.releaseEdit(id);
}

void removePurchase(QRandomGenerator &rng)
{
    const long id = pickPurchase(rng);
    // The plain kind is used for whatever pickPurchase() finds, since both purchase kinds are kept
    // in Pur_Mast.
    if (id != 0 && TradingStore(PurchaseKinds::purchaseGst(), MainConn).remove(context.lock, id) == TradingStore::Removal::Deleted)
        ++tally.deleted;
}

// A payment's bill page adjusting 1.00 against a purchase bill: the received
// amount and its adjustment row together, only while the bill is there.
void adjustPurchase(QRandomGenerator &rng)
{
    const long id = pickPurchase(rng);
    if (id == 0)
        return;
    runDocumentSave(MainConn, [&](DocumentSave &) {
        // "for update" locks the purchase row until the transaction ends, so another workstation
        // cannot delete or change the purchase between this read and the two writes below.
        const DbValue code =
            MainConn.scalar(QStringLiteral("select ACAutotrno from Pur_Mast where Autotrno = %1 for update").arg(id));
        // The purchase was picked without a lock and may have been deleted since; nothing is
        // written then.
        if (code.isNull())
            return;
        const QString bill = code.toString();
        // The number of changed rows shows whether the bill is there. With 0 the function stops
        // before the insert, so no adjustment row is left without a bill.
        if (MainConn.execute(QStringLiteral("update A_Mast set rec_amt = rec_amt + 1 where autotrno = '%1'").arg(bill)) == 0)
            return;
        // Party and bill key are copied from the A_Mast row itself. The 1 written here matches the
        // 1 just added to rec_amt, so the bill's received amount and the sum of its adjustments
        // move together.
        MainConn.execute(QStringLiteral("insert into B_Mast (Autotrno, party, bautotrno, plflag, rec_amt) select "
                                        "'ADJ', party, autotrno, 'P', 1 from A_Mast where autotrno = '%1'")
                             .arg(bill));
        ++tally.adjusted;
    });
}

// Unregistered dealers' vouchers on series A: dealers 10 to 19, account 3,
// items 1 to 5 in whole rupees (a CMT now and then), the GST at rate 2 as GST
// or IGST; no stock moves.
TestInvoice randomUrd(QRandomGenerator &rng, long id, const QString &billNo)
{
    TestInvoice inv;
    inv.kind = &UrdKinds::purchase();
    inv.document.id = id;
    inv.document.billNo = billNo;
    // The series is given for a new voucher only; an edit passes its existing number and leaves
    // the series empty.
    inv.document.series = id == 0 ? QStringLiteral("A") : QString();
    inv.document.billDate = QStringLiteral("02/06/2024");
    inv.document.billType = 1 + int(rng.bounded(2));
    inv.document.partyAuto = 10 + long(rng.bounded(10));
    inv.document.acAuto = 3;
    inv.document.voucherRate = 2;
    const int count = 1 + int(rng.bounded(6));
    for (int i = 0; i < count; ++i) {
        // These lines are filled in by hand, without keyLine(), so they carry just an item, a
        // quantity, a rate and sometimes a measure. The tax rate belongs to the whole voucher,
        // through voucherRate.
        TestLine line;
        line.item = 1 + long(rng.bounded(5));
        line.figures.qty = Decimal(1 + int(rng.bounded(9)));
        line.figures.rate = Decimal::fromText(QStringLiteral("%1.33").arg(10 + rng.bounded(90)));
        // About one line in three gets a measure from 0.1 to 0.9. It has to be set before
        // workLine(), which works out the line from the figures present at that moment.
        if (rng.bounded(3) == 0)
            line.figures.measure = Decimal::fromText(QStringLiteral("0.%1").arg(1 + rng.bounded(9)));
        workLine(*inv.kind, line.figures, LineRole::Qty);
        inv.lines << line;
    }
    return inv;
}

// Runs the whole mix for unregistered dealers' vouchers: of five draws, 0 and 1 add, 2 edits and
// saves, 3 edits and cancels, 4 deletes. A draw that finds no voucher still uses up one operation.
void runUrd(QRandomGenerator &rng, int operations)
{
    const TradingKind &kind = UrdKinds::purchase();
    for (int i = 0; i < operations; ++i) {
        const int op = int(rng.bounded(5));
        if (op <= 1) {
            if (saveInvoice(MainConn, context, randomUrd(rng, 0, TradingStore(kind, MainConn).proposeNumber(QStringLiteral("A"))))
                    .saved)
                ++tally.saved;
            continue;
        }
        const long id = pickNote(rng, kind);
        if (id == 0)
            continue;
        if (op == 4) {
            if (TradingStore(kind, MainConn).remove(context.lock, id) == TradingStore::Removal::Deleted)
                ++tally.deleted;
            continue;
        }
        // PurMast and PurSub, without the underscore, are the tables of these vouchers; Pur_Mast
        // and Pur_Sub belong to the GST purchases.
        const QString billNo =
            MainConn.scalar(QStringLiteral("select BillNo from PurMast where Autotrno = %1").arg(id)).toString();
        TestInvoice inv = randomUrd(rng, id, billNo);
        TradingStore store(kind, MainConn);
        if (store.takeForEdit(id) != TradingStore::Take::Taken) {
            ++tally.notTaken;
            continue;
        }
        // The row was taken just above, so a cancelled edit must release it before going on.
        if (op == 3) {
            store.releaseEdit(id);
            ++tally.cancelled;
            continue;
        }
        // The new voucher brings a full set of lines, so the stored ones are all removed.
        for (const auto &row : MainConn.fetch(QStringLiteral("select Autotrno from PurSub where MainAuto = %1").arg(id)).rows)
            inv.document.removedLineIds << long(row[0].toLongLong());
        if (store.save(context, documentOf(inv)).saved)
            ++tally.edited;
        else
            store.releaseEdit(id);
    }
}

void runPurchases(QRandomGenerator &rng, int operations)
{
    for (int i = 0; i < operations; ++i) {
        // Seven draws: two add, one edits and saves, one edits and cancels, one adjusts a bill,
        // and the remaining two, 5 and 6, delete.
        switch (rng.bounded(7)) {
        case 0:
        case 1: addPurchase(rng); break;
        case 2: editPurchase(rng, true); break;
        case 3: editPurchase(rng, false); break;
        case 4: adjustPurchase(rng); break;
        default: removePurchase(rng); break;
        }
    }
}

}  // namespace

int main(int argc, char **argv)
{
    // No window is opened here, so the core application is enough.
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: tst_trading_worker <year database> <operations> <seed> [purchase|notes|vat|urd]\n");
        return 2;
    }
    // Keeps messages in memory, so that none waits for an operator; the last line reports how many
    // there were.
    auto messages = std::make_shared<ScriptedMessages>();
    installMessageSink(messages);
    // The context goes with the saves, and its lock with the deletes, so year and user are filled
    // in before the first operation.
    context.yearShort = QStringLiteral("24");
    context.user.id = 7;
    MainConn.open(TestServer::get().connectionString(QString::fromLocal8Bit(argv[1])));
    const int operations = QString::fromLocal8Bit(argv[2]).toInt();
    // The seed decides the random choices; workstations started with different seeds do different
    // work on the same rows.
    QRandomGenerator rng(QString::fromLocal8Bit(argv[3]).toUInt());
    // A fourth argument that matches none of the four words leaves every flag off, and the worker
    // then does GST sales invoices only.
    withNotes = argc > 4 && QString::fromLocal8Bit(argv[4]) == QLatin1String("notes");
    withVat = argc > 4 && QByteArray(argv[4]) == "vat";
    const bool purchases = argc > 4 && QByteArray(argv[4]) == "purchase";
    const bool urd = argc > 4 && QByteArray(argv[4]) == "urd";
    // Purchases and dealers' vouchers have loops of their own; the condition of the loop further
    // down keeps it from running after them.
    if (purchases)
        runPurchases(rng, operations);
    if (urd)
        runUrd(rng, operations);
    for (int i = 0; !purchases && !urd && i < operations; ++i) {
        // Decided anew for each operation, so notes and sales invoices alternate at random within
        // one run and compete for the same parties and items.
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
    // The totals go to stderr and the exit code is 0 whatever they are; 2 is returned only when
    // arguments are missing.
    std::fprintf(stderr,
                 "trading worker: %d saved, %d edited, %d cancelled, %d deleted, %d not taken, %d adjusted, %zu messages\n",
                 tally.saved, tally.edited, tally.cancelled, tally.deleted, tally.notTaken, tally.adjusted,
                 messages->shown().size());
    return 0;
}
