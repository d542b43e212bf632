/*
 * Saves, edits, deletes and numbers debit and credit notes through TradingStore against a real
 * test database and checks what they post. A note is built with its number already proposed, saved
 * with saveInvoice and then judged by the ledger balances, the item stock and the row counts. Both
 * kinds run in turn over the same tables, so each pass has to leave the database as it found it.
 * The figures digest is what proves this, as it is compared before and after.
 */
#include "common/BalanceCheck.h"
#include "common/Globals.h"
#include "trading/NoteKinds.h"
#include "trading/PurchaseKinds.h"
#include "trading/TradingStore.h"

#include "tests/support/Workstation.h"
#include "tests/trading/TestInvoices.h"
#include "tests/trading/TradingTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Ledgers: party 10, CGST 5, SGST 6, the account 3, cess 9.
const long Party = 10, Cgst = 5, Sgst = 6, Account = 3, CessLedger = 9;
// Ids from different tables: G18 is a row of FormMast and the two items are rows of ItemMaster, so
// the two values of 2 are unrelated.
const long G18 = 2, CessItem = 2, PlainItem = 1;

class NoteStoreTest : public WorkstationTest {
protected:
    // The test workstation's year 2024-25 and its operator.
    YearContext context;

    void SetUp() override
    {
        WorkstationTest::SetUp();
        // Read after the base SetUp, which prepares the workstation that this context describes.
        context = YearContext::current();
        // All balances start at zero, so a ledger's closing balance is exactly what the notes have
        // posted to it.
        MainConn.execute(QStringLiteral(
            "INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, OP_BAL, CL_BAL) VALUES (3, 'AC', 'Account', 0, 0), "
            "(5, 'C', 'CGST', 0, 0), (6, 'G', 'SGST', 0, 0), (9, 'CS', 'Cess', 0, 0), (10, 'PA', 'Party', 0, 0)"));
        // The four Party_Autotrno fields name the ledgers for the four rates: 5 and 6 for the two
        // 9% halves, none for the 18% and 9 for the cess.
        MainConn.execute(QStringLiteral(
            "INSERT INTO FormMast (AutoTrNo, Code, TPer1, TPer2, TPer3, TPer4, Party_Autotrno, Party_Autotrno1, "
            "Party_Autotrno2, Party_Autotrno3) VALUES (2, 'G18', 9, 9, 18, 0, 5, 6, 0, 9)"));
        // Item 2 carries the MRP and both cess rates; item 1 has none, so a note on it posts no
        // cess.
        MainConn.execute(QStringLiteral(
            "INSERT INTO ItemMaster (Autotrno, ItemCode, OpQty, OpValue, ClQty, ClValue, ItemMRP, TaxRate4, TaxRate5) "
            "VALUES (1, 'IT1', 0, 0, 0, 0, 0, 0, 0), (2, 'IT2', 0, 0, 0, 0, 25, 5, 0.5)"));
        // An outstanding bill of another document, which no note may touch.
        MainConn.execute(QStringLiteral("INSERT INTO A_Mast (autotrno, bill_no, bill_amt, rec_amt, party) VALUES "
                                        "('24P0000001', 'S/1', 500, 100, 10)"));
    }

    // Builds a note but does not save it. The number is proposed here, so two notes built before
    // either is saved carry the same one.
    TestInvoice note(const TradingKind &kind, const char *qty = "10")
    {
        TestInvoice inv;
        inv.kind = &kind;
        inv.document.billNo = TradingStore(kind, MainConn).proposeNumber(QString());
        inv.document.billDate = QStringLiteral("01/06/2024");
        inv.document.billType = 1;
        inv.document.partyAuto = Party;
        inv.document.acAuto = Account;
        inv.lines = {keyLine(MainConn, kind, CessItem, G18, qty, "20", "0", "25")};
        return inv;
    }
    Decimal balance(long ledger)
    {
        return MainConn.scalar(QStringLiteral("select cl_bal from Master where AutoTrNo = ") + QString::number(ledger))
            .toDecimal();
    }
    // Puts everything a note may change into one string: ledger balances, item stock, outstanding
    // bills, the number of notes and of lines, and the open edit marks. Note ids are left out, so
    // a note saved afresh can be compared with an edited one.
    QString figures(const TradingKind &kind)
    {
        QStringList all;
        // The order by inside group_concat keeps the string the same whatever order the rows come
        // in.
        const QStringList sqls{QStringLiteral("select group_concat(AutoTrNo, ':', cl_bal order by AutoTrNo) from Master"),
              QStringLiteral("select group_concat(Autotrno, ':', ClQty, '/', ClValue order by Autotrno) from ItemMaster"),
              QStringLiteral("select group_concat(autotrno, ':', bill_amt, '/', rec_amt order by autotrno) from A_Mast"),
              QStringLiteral("select count(*) from ") + kind.headerTable,
              QStringLiteral("select count(*) from ") + kind.linesTable,
              QStringLiteral("select ifnull(sum(InEdit), 0) from ") + kind.headerTable};
        for (const QString &sql : sqls)
            all << MainConn.scalar(sql).toString();
        return all.join(u'|');
    }
    // Asks the program's own balance, stock and total checks for differences. The second call in
    // each pair only runs on failure, to print what was found.
    void expectChecksEmpty()
    {
        EXPECT_TRUE(ledgerBalanceDifferences(MainConn, context).isEmpty())
            << ledgerBalanceDifferences(MainConn, context).join(u'\n').toStdString();
        EXPECT_TRUE(itemStockDifferences(MainConn).isEmpty()) << itemStockDifferences(MainConn).join(u'\n').toStdString();
        EXPECT_TRUE(documentTotalDifferences(MainConn).isEmpty())
            << documentTotalDifferences(MainConn).join(u'\n').toStdString();
    }
};

struct PostingCase {
    // A function instead of a reference, so the kind is fetched when a test runs and not while
    // this table is being initialised.
    const TradingKind &(*kind)();
    int sign;  // +1: the party debited, taxes and account credited, stock out
};

const PostingCase Postings[] = {{&NoteKinds::debitGst, +1}, {&NoteKinds::creditGst, -1}};

}  // namespace

// The worked note: 10 at 20, MRP 25, 9/9/18, cess 5% of MRP and 0.5 a unit. A debit
// note posts as a sale, a credit note as a purchase; neither keeps a bill.
TEST_F(NoteStoreTest, SavesAndPostsInTheNotesDirection)
{
    for (const PostingCase &c : Postings) {
        const TradingKind &kind = c.kind();
        SCOPED_TRACE(kind.windowName.toStdString());
        const QString aMast = MainConn.scalar(QStringLiteral("select group_concat(autotrno, bill_amt, rec_amt) from A_Mast")).toString();
        const QString before = figures(kind);
        const Decimal sign(c.sign);
        const TradingStore::Saved saved = saveInvoice(MainConn, context, note(kind));
        ASSERT_TRUE(saved.saved) << messages->prompts().join(u'\n').toStdString();
        EXPECT_EQ(saved.billNo, kind.numbering.prefix + QStringLiteral("0001"));
        // Read without a condition, which works because the table holds just this one note.
        EXPECT_EQ(MainConn.scalar(QStringLiteral("select NetAmount from ") + kind.headerTable).toDecimal(), dec("253.50"));
        // The postings cancel out: 253.50 on the party against 18.00 + 18.00 + 12.50 + 205.00 on
        // the other ledgers. For the credit note every sign turns round.
        EXPECT_EQ(balance(Party), sign * dec("253.50"));
        EXPECT_EQ(balance(Cgst), sign * dec("-18.00"));
        EXPECT_EQ(balance(Sgst), sign * dec("-18.00"));
        EXPECT_EQ(balance(CessLedger), sign * dec("-12.50"));
        // The goods at 200.00 plus the 5.00 of cess per unit, which goes to the account and not to
        // the cess ledger.
        EXPECT_EQ(balance(Account), sign * dec("-205.00"));
        EXPECT_EQ(MainConn.scalar(QStringLiteral("select ClQty from ItemMaster where Autotrno = 2")).toDecimal(), sign * dec("-10"));
        // Stock moves at the taxable value of 10 x 20, without tax or cess.
        EXPECT_EQ(MainConn.scalar(QStringLiteral("select ClValue from ItemMaster where Autotrno = 2")).toDecimal(), sign * dec("-200"));
        EXPECT_EQ(MainConn.scalar(QStringLiteral("select group_concat(autotrno, bill_amt, rec_amt) from A_Mast")).toString(), aMast);
        expectChecksEmpty();

        // Delete takes it all back out, A_Mast untouched.
        EXPECT_EQ(TradingStore(kind, MainConn).remove(context.lock, saved.id), TradingStore::Removal::Deleted);
        // The digest includes the row counts, so the note and its lines must be gone as well as
        // their postings.
        EXPECT_EQ(figures(kind), before);
    }
}

// Edit then Cancel leaves every figure; Edit, a change, Save gives what a fresh
// save of the changed note gives; Delete refused while another workstation edits.
TEST_F(NoteStoreTest, EditCancelSaveAndDelete)
{
    for (const PostingCase &c : Postings) {
        const TradingKind &kind = c.kind();
        SCOPED_TRACE(kind.windowName.toStdString());
        const QString empty = figures(kind);

        // What the changed note (4 of the plain item at 50) posts when saved afresh.
        TestInvoice changed = note(kind);
        // Taxable value is again 200, but with another item, quantity and rate and without cess,
        // so stock or cess left over from the first note would show.
        changed.lines = {keyLine(MainConn, kind, PlainItem, G18, "4", "50")};
        const TradingStore::Saved fresh = saveInvoice(MainConn, context, changed);
        ASSERT_TRUE(fresh.saved);
        const QString freshFigures = figures(kind);
        // Taken out again so that the edited note below starts from the same empty state as this
        // fresh one.
        ASSERT_EQ(TradingStore(kind, MainConn).remove(context.lock, fresh.id), TradingStore::Removal::Deleted);
        ASSERT_EQ(figures(kind), empty);

        const TradingStore::Saved saved = saveInvoice(MainConn, context, note(kind));
        ASSERT_TRUE(saved.saved);
        const QString posted = figures(kind);
        TradingStore store(kind, MainConn);
        ASSERT_EQ(store.takeForEdit(saved.id), TradingStore::Take::Taken);
        // Emptied so that the check after the refused delete sees only messages which that delete
        // caused.
        messages->clear();
        // Held by the edit: nothing deleted; the entry cycle tells it.
        EXPECT_EQ(store.remove(context.lock, saved.id), TradingStore::Removal::Held);
        EXPECT_TRUE(messages->prompts().isEmpty());
        store.releaseEdit(saved.id);
        // The digest sums InEdit, so this also proves that the release cleared the edit mark.
        EXPECT_EQ(figures(kind), posted);

        ASSERT_EQ(store.takeForEdit(saved.id), TradingStore::Take::Taken);
        TestInvoice edited = changed;
        // The id makes the save replace the stored note; its number is kept as well.
        edited.document.id = saved.id;
        edited.document.billNo = saved.billNo;
        // The changed note brings a new line, so the stored ones are listed for removal; otherwise
        // the line count would exceed that of the fresh save.
        for (const auto &row : MainConn.fetch(QStringLiteral("select Autotrno from ") + kind.linesTable).rows)
            edited.document.removedLineIds << long(row[0].toLongLong());
        ASSERT_TRUE(saveInvoice(MainConn, context, edited).saved);
        // Equal only if the old postings were taken out, the new ones made once and the edit mark
        // cleared by the save.
        EXPECT_EQ(figures(kind), freshFigures);
        expectChecksEmpty();

        EXPECT_EQ(store.remove(context.lock, saved.id), TradingStore::Removal::Deleted);
        EXPECT_EQ(figures(kind), empty);
    }
}

// DB and CR with four digits over the whole table: the VAT notes' ten-digit numbers
// count by their last eight digits; each kind numbers its own table.
TEST_F(NoteStoreTest, Numbers)
{
    TradingStore debit(NoteKinds::debitGst(), MainConn);
    TradingStore credit(NoteKinds::creditGst(), MainConn);
    EXPECT_EQ(debit.proposeNumber(QString()), QStringLiteral("DB0001"));
    EXPECT_EQ(credit.proposeNumber(QString()), QStringLiteral("CR0001"));
    MainConn.execute(QStringLiteral("INSERT INTO Db_Mast (BillNo, EntryMode) VALUES ('0000000007', 0)"));
    // The number 0000000007 has no prefix and EntryMode 0, yet it counts: 7 + 1 gives DB0008.
    EXPECT_EQ(debit.proposeNumber(QString()), QStringLiteral("DB0008"));
    EXPECT_EQ(credit.proposeNumber(QString()), QStringLiteral("CR0001"));
    MainConn.execute(QStringLiteral("INSERT INTO Cr_Mast (BillNo, EntryMode) VALUES ('CR0041', 1)"));
    EXPECT_EQ(credit.proposeNumber(QString()), QStringLiteral("CR0042"));
    // The credit note's jump to 42 must not move the debit note's own count.
    EXPECT_EQ(debit.proposeNumber(QString()), QStringLiteral("DB0008"));
    // A number another debit note took meanwhile is saved as the next free one.
    TestInvoice first = note(NoteKinds::debitGst());
    // Both notes are built before either is saved, so both carry DB0008 and the second save has to
    // move on to DB0009.
    TestInvoice second = note(NoteKinds::debitGst());
    ASSERT_EQ(saveInvoice(MainConn, context, first).billNo, QStringLiteral("DB0008"));
    EXPECT_EQ(saveInvoice(MainConn, context, second).billNo, QStringLiteral("DB0009"));
}
