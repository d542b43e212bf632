/*
 * Checks two ways of saving a single-line voucher against a reference that posts one ledger at a
 * time. Each case rebuilds the same ledgers and vouchers before every save, so the key returned
 * and a text picture of both tables can be compared directly. All three routes write their row
 * through the same statement builder, which leaves numbering and postings as the places where they
 * can differ. A second test takes such a picture around saves that must fail, and expects it
 * unchanged.
 */
#include "common/DocumentSave.h"
#include "common/Numbering.h"
#include "common/Posting.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "tests/support/Workstation.h"
#include "tests/vouchers/VoucherRows.h"
#include "vouchers/SingleLineKinds.h"
#include "vouchers/SingleLineStore.h"

#include <gtest/gtest.h>

using namespace VoucherRows;

namespace {

// The window must be one the kinds list knows: byWindow answers nullptr for others, and the result
// is dereferenced at once.
const SingleLineKind &kindOf(const char *window)
{
    return *SingleLineKinds::byWindow(QString::fromLatin1(window));
}

// A voucher's row as a save writes it.
struct Entry {
    long ledger;
    long party;
    const char *amount;  // nullptr: no amount
};

// The text goes into the statement unquoted, so a missing amount becomes SQL NULL and not a zero
// or a string.
QString amountText(const Entry &e)
{
    return e.amount ? QString::fromLatin1(e.amount) : QStringLiteral("NULL");
}

// The row's one statement (an insert for key 0), as the window's record save builds it.
QString rowStatement(const SingleLineKind &kind, const Entry &e, long key, const QString &number)
{
    // The two-argument arg() fills %1 and %2 in one pass; each later call fills the lowest marker
    // left, so their order must follow the columns. InEdit = 0 matters for edits: the stored
    // vouchers start at 1, so the picture also shows that the row was rewritten.
    const QString set = QStringLiteral(" set EntryType = '%1', TrNo = %2, LedgerAuto = %3, PartyAuto = %4, Amount = %5, "
                                       "TrDate = '2024-06-15', InEdit = 0")
                            .arg(kind.entryType, number.isEmpty() ? QStringLiteral("NULL") : number)
                            .arg(e.ledger)
                            .arg(e.party)
                            .arg(amountText(e));
    return key < 1 ? QStringLiteral("insert into TranEntry") + set
                   : QStringLiteral("update TranEntry") + set + QStringLiteral(" where autotrno = ") + QString::number(key);
}

}  // namespace

class SingleLineStoreTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        // The base fixture has to be called by hand, since an override replaces its SetUp.
        WorkstationTest::SetUp();
        context = YearContext::current();
    }
    // The ledgers and one stored voucher of each kind used, afresh; new vouchers
    // are numbered from 50 whatever was saved before.
    void books()
    {
        MainConn.execute(QStringLiteral("DELETE FROM Master; DELETE FROM TranEntry"));
        ledger(MainConn, 1, "CASH", "CASH ACCOUNT", "1000");
        ledger(MainConn, 2, "HDFC", "HDFC BANK", "5000");
        ledger(MainConn, 3, "A", "PARTY A", "-250.50");
        ledger(MainConn, 4, "B", "PARTY B", "0");
        ledger(MainConn, 5, "NOBAL", "NO BALANCE", "0");
        // Openings are copied before the Nulls are set. Ledger 4 ends with a Null opening and a
        // closing of 0, ledger 5 with an opening of 0 and a Null closing, so both kinds of missing
        // balance get posted to.
        MainConn.execute(QStringLiteral("UPDATE Master SET OP_BAL = CL_BAL; UPDATE Master SET CL_BAL = NULL WHERE AutoTrNo = 5;"
                                        "UPDATE Master SET OP_BAL = NULL WHERE AutoTrNo = 4"));
        MainConn.execute(QStringLiteral(
            "INSERT INTO TranEntry (Autotrno, EntryType, TrNo, TrDate, LedgerAuto, PartyAuto, Amount, InEdit) VALUES "
            "(10, 'CP', 1, '2024-06-01', 1, 3, 100, 1), (11, 'BR', 1, '2024-06-01', 2, 3, 75.25, 1)"));
        // DELETE does not turn the counter back. Without this the second and third save of a case
        // would get higher keys than the first, and neither keys nor rows would match.
        MainConn.execute(QStringLiteral("ALTER TABLE TranEntry AUTO_INCREMENT = 50"));
    }
    // Every ledger's balances and every voucher's row, as one text.
    QString rows()
    {
        // IFNULL keeps a Null apart from a zero. It also keeps the text whole: CONCAT turns
        // entirely Null if one part is, and CONCAT_WS drops Null parts without a trace.
        QString out;
        for (const auto &row :
             MainConn.fetch(QStringLiteral(
                                "SELECT CONCAT(AutoTrNo, ':', IFNULL(OP_BAL, 'null'), '/', IFNULL(CL_BAL, 'null')) FROM Master "
                                "UNION ALL SELECT CONCAT_WS('/', Autotrno, EntryType, TrNo, TrDate, IFNULL(LedgerAuto, 'null'), "
                                "IFNULL(PartyAuto, 'null'), IFNULL(Amount, 'null'), InEdit) FROM TranEntry"))
                 .rows)
            out += row[0].toString() + u' ';
        return out;
    }
    // The save as it was: the stored voucher taken out and the saved one posted
    // one ledger at a time from the row read back.
    long formerSave(const SingleLineKind &kind, long key, const Entry &e)
    {
        long saved = 0;
        runDocumentSave(MainConn, [&](DocumentSave &) {
            QString number = QStringLiteral("1");
            // Posts from the row stored under the id at the moment of the call, so what it moves
            // depends on whether it runs before or after the row is written.
            auto post = [&](int direction, long id) {
                Update_Voucher_Balance(QStringLiteral("TranEntry"), direction, QStringLiteral("PartyAuto"),
                                       QStringLiteral("LedgerAuto"), kind.filter(), QStringLiteral("AutotrNo"), id, MainConn);
            };
            // An edit takes the old posting out before the row is overwritten, because afterwards
            // the old amount and ledgers can no longer be read. Voucher 10 edited from 100 to
            // 120.75: ledger 1 goes 1000, 1100, 979.25 and party 3 goes -250.50, -350.50, -229.75.
            if (key < 1)
                number = Take_Max_No(QStringLiteral("TranEntry"), QStringLiteral("TrNo"), kind.filter(), number, MainConn);
            else
                post(kind.reverseDirection(), key);
            MainConn.execute(rowStatement(kind, e, key, number));
            // The new key is read right after the insert, before the posting sends statements of
            // its own.
            saved = key < 1 ? long(MainConn.lastInsertId()) : key;
            post(kind.applyDirection(), saved);
        });
        return saved;
    }
    // The callback only returns the statement's text and executes nothing; the store sends it. It
    // must use the key and number handed to it, as the "1" passed in is just a proposal for a new
    // voucher.
    long oneCallSave(const SingleLineKind &kind, long key, const Entry &e)
    {
        return SingleLineStore::saveInOneCall(
            kind, context, QStringLiteral("15/06/2024"), key, QStringLiteral("1"),
            [&](Connection &, long rowKey, const QString &number) { return rowStatement(kind, e, rowKey, number); },
            MainConn);
    }
    // Here the callback executes the row itself and must return its key, which for an insert is
    // known only from the connection.
    long writerSave(const SingleLineKind &kind, long key, const Entry &e)
    {
        return SingleLineStore::save(kind, context, QStringLiteral("15/06/2024"), key, QStringLiteral("1"),
                                     [&](Connection &c, long rowKey, const QString &number) -> long {
                                         c.execute(rowStatement(kind, e, rowKey, number));
                                         return rowKey < 1 ? long(c.lastInsertId()) : rowKey;
                                     },
                                     MainConn);
    }
    YearContext context;
};

// Both saves of a single-line voucher (the window's, row and postings in one
// call, and the row writer's) leave every ledger and voucher row as the postings
// one ledger at a time from the row read back left them.
TEST_F(SingleLineStoreTest, SavesLeaveTheRowsThePostingsFromTheRowReadBackLeave)
{
    struct Case {
        const char *name;
        const char *window;
        long key;  // 0: a new voucher
        Entry entry;
    };
    // Ledger 3 named twice gets -40 and +40, which must cancel out to -250.50. The edit with
    // nothing changed still moves the date to 15 June and clears InEdit.
    const Case cases[] = {
        {"new cash payment", "frmCPEntry", 0, {1, 3, "250.50"}},
        {"new bank receipt", "frmBR", 0, {2, 4, "99.99"}},
        {"new payment to a ledger without balance", "frmCPEntry", 0, {1, 5, "10"}},
        {"new voucher without amount", "frmCPEntry", 0, {1, 4, nullptr}},
        {"new voucher naming one ledger twice", "frmCPEntry", 0, {3, 3, "40"}},
        {"edit: the amount", "frmCPEntry", 10, {1, 3, "120.75"}},
        {"edit: another party and own ledger", "frmCPEntry", 10, {2, 4, "100"}},
        {"edit: receipt moved to a ledger without balance", "frmBR", 11, {2, 5, "75.25"}},
        {"edit: nothing changed", "frmBR", 11, {2, 3, "75.25"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SingleLineKind &kind = kindOf(c.window);
        books();
        // The reference runs first and supplies both the key and the rows expected: 50 for a new
        // voucher, the given key for an edit.
        const long former = formerSave(kind, c.key, c.entry);
        const QString expected = rows();
        books();
        EXPECT_EQ(oneCallSave(kind, c.key, c.entry), former);
        EXPECT_EQ(rows(), expected);
        books();
        EXPECT_EQ(writerSave(kind, c.key, c.entry), former);
        EXPECT_EQ(rows(), expected);
    }
}

// A voucher without its party or own ledger is refused with nothing written; an
// edit of a voucher deleted meanwhile is told so.
TEST_F(SingleLineStoreTest, RefusalsWriteNothing)
{
    const SingleLineKind &kind = kindOf("frmCPEntry");
    books();
    const QString before = rows();
    // Swaps the party inside the finished statement, so the entry passed must name party 3 or the
    // replacement finds nothing. The store can learn of the missing party only from the statement
    // or the row it writes.
    const auto withoutParty = [&](Connection &, long rowKey, const QString &number) {
        return rowStatement(kind, {1, 3, "5"}, rowKey, number).replace(QStringLiteral("PartyAuto = 3"),
                                                                      QStringLiteral("PartyAuto = NULL"));
    };
    EXPECT_THROW(SingleLineStore::saveInOneCall(kind, context, QStringLiteral("15/06/2024"), 0, QStringLiteral("1"),
                                                withoutParty, MainConn),
                 DocumentRefused);
    EXPECT_THROW(SingleLineStore::saveInOneCall(kind, context, QStringLiteral("15/06/2024"), 10, QStringLiteral("1"),
                                                withoutParty, MainConn),
                 DocumentRefused);
    EXPECT_EQ(rows(), before);
    MainConn.execute(QStringLiteral("DELETE FROM TranEntry WHERE Autotrno = 10"));
    // A fresh picture is needed, as the earlier one still holds voucher 10.
    const QString gone = rows();
    // Caught by hand to check the error's number, which EXPECT_THROW cannot do; the row writer's
    // save below is checked for the type alone.
    try {
        oneCallSave(kind, 10, {1, 3, "5"});
        ADD_FAILURE() << "an edit of a deleted voucher was saved";
    } catch (const DbError &e) {
        EXPECT_EQ(e.number(), DbError::RowCannotBeLocated);
    }
    EXPECT_THROW(writerSave(kind, 10, {1, 3, "5"}), DbError);
    EXPECT_EQ(rows(), gone);
}
