/*
 * Runs the voucher store on real test databases and reads headers, lines and ledger balances back
 * with SQL. A voucher starts as a reserved header row, is saved, may be taken for edit and then
 * saved again or cancelled, and is finally removed. Taking it for edit sets InEdit and takes its
 * amounts out of the ledgers, so the books disagree until a save, a Cancel or a put-back. A debit
 * raises a balance and a credit lowers it. Further connections play the other workstations, and
 * several tests depend on which session holds the row or the year's turn.
 */
#include "common/BalanceCheck.h"
#include "common/DocumentSave.h"
#include "common/Gates.h"
#include "common/Globals.h"
#include "common/RowEditLock.h"
#include "common/StoreSteps.h"
#include "platform/DateCheckingObject.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "tests/support/TestDb.h"
#include "tests/support/FailingTable.h"
#include "tests/support/NamedRowDeletes.h"
#include "tests/support/Workstation.h"
#include "tests/vouchers/VoucherRows.h"
#include "vouchers/VoucherHeader.h"
#include "vouchers/VoucherQueries.h"
#include "vouchers/VoucherStore.h"
#include "vouchers/VoucherTypes.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <thread>

using namespace VoucherLines;
using namespace VoucherRows;

namespace {

// One grid line in short form: ledger code, amount as typed, and side C or D. rowsOf widens it to
// a full row.
struct L {
    const char *code;
    const char *amount;
    const char *side;
};

}  // namespace

// The tests refer to ledgers by the ids set up here: 1 is the bank with 5000, 2 cash, 3 to 5 the
// parties A, B and C, 6 the journal ledger and 7 the one whose balance a test sets to Null.
class VoucherStoreTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        // The base class has to go first, as the lines below already use MainConn and the current
        // year's context.
        WorkstationTest::SetUp();
        context = YearContext::current();
        ledger(MainConn, 1, "HDFC", "HDFC BANK", "5000");
        ledger(MainConn, 2, "CASH", "CASH ACCOUNT", "0");
        ledger(MainConn, 3, "A", "PARTY A", "0");
        ledger(MainConn, 4, "B", "PARTY B", "0");
        ledger(MainConn, 5, "C", "PARTY C", "0");
        // A journal saved with an empty ledger code is expected to carry this ledger's id, 6, in
        // its header.
        ledger(MainConn, 6, "JV A/C", "JOURNAL", "0");
        ledger(MainConn, 7, "NULLBAL", "NO BALANCE", "0");
        // Opening balances as the closing ones, so that the check starts clean.
        MainConn.execute(QStringLiteral("update master set op_bal = cl_bal"));
    }
    // The test workstation's year 2024-25 and its administrator (user 1).
    YearContext context;
    // A reserved header row, as Add leaves it.
    void reserve(long long id, Connection &year = MainConn)
    {
        // The row has no key yet. Tests read autotrno as "-" to see that a refused save left the
        // reservation untouched, and as a key once a save has gone through.
        year.execute(QStringLiteral("insert into mast_tra (id, InEdit) values (") + QString::number(id)
                     + QStringLiteral(", 1)"));
    }
    // Without a letter the lines carry no key, as lines newly typed. With one, each key is the
    // voucher key and a three-digit count: id 10 and letter A give 24A0000010001, then
    // 24A0000010002. An edit must pass the letter, or its lines would not be matched to the stored
    // ones.
    static Rows rowsOf(long long id, std::initializer_list<L> lines, const QString &year = QStringLiteral("24"),
                       const QString &letter = QString())
    {
        Rows rows;
        int n = 0;
        for (const L &l : lines) {
            // Cells start as empty texts and not as Null, and the row has the full width of the
            // grid, so a test can set any column afterwards.
            std::vector<DbValue> row(ColumnCount, DbValue(QString()));
            row[Number] = DbValue(QStringLiteral("1"));
            row[LedgerCode] = DbValue(QString::fromLatin1(l.code));
            row[Amount] = DbValue(QString::fromLatin1(l.amount));
            row[Side] = DbValue(QString::fromLatin1(l.side));
            if (!letter.isEmpty())
                row[LineKey] = DbValue(voucherKey(year, letter, id) + QStringLiteral("%1").arg(++n, 3, 10, QChar(u'0')));
            rows.push_back(row);
        }
        return rows;
    }
    // Gives a voucher that is valid in the test year, which a test then spoils or alters in one
    // place. The apostrophe in the narration makes each save prove its quoting. The type must be a
    // known one, since the lookup is dereferenced unchecked; adding has to be false for a save
    // that ends an edit.
    VoucherStore::Header headerOf(long long id, const QString &type, const QString &ledgerCode, const QString &amount,
                                  bool adding = true)
    {
        const VoucherType t = *voucherType(type);
        VoucherStore::Header h;
        h.id = id;
        h.adding = adding;
        h.type = type;
        h.book = QStringLiteral("01");
        h.ledgerCode = ledgerCode;
        h.narration = QStringLiteral("it's paid");
        h.date = QStringLiteral("05/04/2024");
        h.number = QStringLiteral("1");
        h.amount = Decimal::fromText(amount);
        h.entryLetter = t.entryLetter;
        h.debitHeader = t.debitHeader;
        return h;
    }
    // Always two decimals, so that balances can be compared as text; a Null balance shows as
    // "<null>" and not as 0.00.
    QString balance(int ledgerId, Connection &year = MainConn)
    {
        const DbValue v = year.scalar(QStringLiteral("select cl_bal from master where autotrno = ") + QString::number(ledgerId));
        return v.isNull() ? QStringLiteral("<null>") : Decimal::fromText(v.toString()).fixed(2);
    }
    QString headerRow(long long id, const QString &columns, Connection &year = MainConn)
    {
        const DbValue v = year.scalar(QStringLiteral("select concat_ws('|', ") + columns
                                      + QStringLiteral(") from mast_tra where id = ") + QString::number(id));
        return v.isNull() ? QStringLiteral("<none>") : v.toString();
    }
    // Sorted by line key, so the result follows the three-digit line count whatever order the rows
    // were written in.
    QStringList lineRows(const QString &key, const QString &columns)
    {
        QStringList out;
        for (const auto &r : MainConn.fetch(QStringLiteral("select concat_ws('|', ") + columns
                                            + QStringLiteral(") from mast_trm where autotrno = '") + key
                                            + QStringLiteral("' order by mauto"))
                                 .rows)
            out << r.front().toString();
        return out;
    }
};

// Follows one receipt through its whole life. The bank goes 5000, 6000 on save, 5000 in edit, 6000
// after Cancel, 5000 in edit again, 6200 when saved at 1200, and 5000 after the delete. Party A
// goes the other way: 0, -1000, 0, -1000, 0, -1200, 0.
TEST_F(VoucherStoreTest, TheBankLedgerFollowsAReceiptThroughSaveEditCancelAndDelete)
{
    reserve(10);
    // While typed: shown, not written.
    EXPECT_EQ(VoucherHeader::Main_Bal_Show(MainConn, "HDFC", "ADD", Decimal(1000)).fixed(2), QStringLiteral("6000.00"));
    EXPECT_EQ(balance(1), QStringLiteral("5000.00"));
    const Rows lines = rowsOf(10, {{"A", "1000", "C"}}, "24", "A");
    VoucherStore::Saved s = VoucherStore::save(MainConn, context, headerOf(10, "BR", "HDFC", "1000"), lines);
    EXPECT_EQ(s.voucherKey, QStringLiteral("24A0000010"));
    ASSERT_TRUE(s.headerBalance);
    EXPECT_EQ(s.headerBalance->fixed(2), QStringLiteral("6000.00"));
    EXPECT_EQ(balance(1), QStringLiteral("6000.00"));
    EXPECT_EQ(balance(3), QStringLiteral("-1000.00"));
    EXPECT_TRUE(ledgerBalanceDifferences(MainConn, context).isEmpty())
        << ledgerBalanceDifferences(MainConn, context).join('\n').toStdString();

    // Edit takes it out; Cancel puts it back.
    VoucherStore::EditTaken e = VoucherStore::takeForEdit(MainConn, context, 10);
    ASSERT_EQ(e.outcome, VoucherStore::EditOutcome::Taken);
    EXPECT_EQ(e.headerBalance->fixed(2), QStringLiteral("5000.00"));
    EXPECT_EQ(balance(3), QStringLiteral("0.00"));
    EXPECT_EQ(headerRow(10, "InEdit"), QStringLiteral("1"));
    // Held: another Edit and a Delete are refused.
    EXPECT_EQ(VoucherStore::takeForEdit(MainConn, context, 10).outcome, VoucherStore::EditOutcome::Held);
    // deleteCheck answers in advance, but remove must come to the same refusal by itself, because
    // the voucher may be taken between the question and the delete.
    EXPECT_EQ(VoucherStore::deleteCheck(MainConn, context, 10), VoucherStore::DeleteOutcome::Held);
    EXPECT_EQ(VoucherStore::remove(Conn, MainConn, context, 10).outcome, VoucherStore::DeleteOutcome::Held);
    // A disagreement is right at this point: the stored lines still say 1000 while the ledgers no
    // longer hold it.
    EXPECT_FALSE(ledgerBalanceDifferences(MainConn, context).isEmpty());
    // No amount is handed over, so the 1000 that returns to the ledgers has to come from what is
    // stored.
    const std::optional<Decimal> back = VoucherStore::cancelEdit(MainConn, context, 10, {});
    EXPECT_EQ(back->fixed(2), QStringLiteral("6000.00"));
    EXPECT_EQ(balance(1), QStringLiteral("6000.00"));
    EXPECT_EQ(balance(3), QStringLiteral("-1000.00"));
    EXPECT_EQ(headerRow(10, "InEdit"), QStringLiteral("0"));

    // Edit and save at 1200.
    ASSERT_EQ(VoucherStore::takeForEdit(MainConn, context, 10).outcome, VoucherStore::EditOutcome::Taken);
    s = VoucherStore::save(MainConn, context, headerOf(10, "BR", "HDFC", "1200", false),
                           rowsOf(10, {{"A", "1200", "C"}}, "24", "A"));
    EXPECT_EQ(s.headerBalance->fixed(2), QStringLiteral("6200.00"));
    EXPECT_EQ(balance(3), QStringLiteral("-1200.00"));
    EXPECT_TRUE(ledgerBalanceDifferences(MainConn, context).isEmpty());

    // Delete.
    EXPECT_EQ(VoucherStore::deleteCheck(MainConn, context, 10), VoucherStore::DeleteOutcome::Deleted);
    const VoucherStore::Deleted d = VoucherStore::remove(Conn, MainConn, context, 10);
    EXPECT_EQ(d.outcome, VoucherStore::DeleteOutcome::Deleted);
    EXPECT_EQ(d.headerBalance->fixed(2), QStringLiteral("5000.00"));
    EXPECT_EQ(balance(3), QStringLiteral("0.00"));
    EXPECT_EQ(headerRow(10, "id"), QStringLiteral("<none>"));
    EXPECT_TRUE(lineRows("24A0000010", "mauto").isEmpty());
    EXPECT_TRUE(ledgerBalanceDifferences(MainConn, context).isEmpty());
}

TEST_F(VoucherStoreTest, HeaderPostingsByTypeAndSign)
{
    // ledger and code name the same header ledger, once by id for reading its balance and once as
    // the operator would type it.
    struct Case {
        const char *type;
        int ledger;
        const char *code;
        const char *amount;
        const char *side;
        const char *after;
    };
    const Case cases[] = {
        {"BP", 1, "HDFC", "1000", "D", "4000.00"},
        {"BP", 1, "HDFC", "-1000", "D", "4000.00"},  // the amount counts without its sign
        {"CR", 7, "NULLBAL", "250", "C", "250.00"},  // a Null balance counts as 0
    };
    long long id = 20;
    for (const Case &c : cases) {
        // Opening and closing balance are set together, so each case starts from the same figure:
        // 5000 for the bank, and Null for ledger 7, where 250 received must give 250.00.
        MainConn.execute(QStringLiteral("update master set cl_bal = 5000, op_bal = 5000 where autotrno = 1"));
        MainConn.execute(QStringLiteral("update master set cl_bal = null, op_bal = 0 where autotrno = 7"));
        reserve(id);
        const VoucherType t = *voucherType(QString::fromLatin1(c.type));
        // Only the header may carry a minus sign here; its line gets the plain 1000. Both payments
        // therefore end at 5000 - 1000 = 4000.
        const VoucherStore::Saved s = VoucherStore::save(
            MainConn, context,
            headerOf(id, QString::fromLatin1(c.type), QString::fromLatin1(c.code), QString::fromLatin1(c.amount)),
            rowsOf(id, {{"A", c.amount[0] == '-' ? "1000" : c.amount, c.side}}, "24", t.entryLetter));
        EXPECT_EQ(s.headerBalance->fixed(2), QString::fromLatin1(c.after)) << c.type << c.amount;
        EXPECT_EQ(balance(c.ledger), QString::fromLatin1(c.after)) << c.type << c.amount;
        // Removing the voucher takes party A back to where it was before the next case.
        VoucherStore::remove(Conn, MainConn, context, id);
        ++id;
    }
}

// Three edits of what a voucher posts to: a line moved to another ledger, a journal beside it, and
// a line dropped while another is added. After each, the ledgers must hold the lines as last
// saved, and nothing of their earlier form.
TEST_F(VoucherStoreTest, LineLedgersFollowEditsOfLedgersAndJournals)
{
    reserve(30);
    VoucherStore::save(MainConn, context, headerOf(30, "CR", "CASH", "1000"),
                       rowsOf(30, {{"A", "700", "C"}, {"B", "300", "C"}}, "24", "C"));
    EXPECT_EQ(balance(3), QStringLiteral("-700.00"));
    EXPECT_EQ(balance(4), QStringLiteral("-300.00"));
    ASSERT_EQ(VoucherStore::takeForEdit(MainConn, context, 30).outcome, VoucherStore::EditOutcome::Taken);
    EXPECT_EQ(balance(3), QStringLiteral("0.00"));
    EXPECT_EQ(balance(4), QStringLiteral("0.00"));
    // The first line moves to C.
    VoucherStore::save(MainConn, context, headerOf(30, "CR", "CASH", "1000", false),
                       rowsOf(30, {{"C", "700", "C"}, {"B", "300", "C"}}, "24", "C"));
    // The line kept its key but now names C, so A must stay at 0 and the 700 must turn up on C.
    // Posting to the ledger the line had before would show here.
    EXPECT_EQ(balance(3), QStringLiteral("0.00"));
    EXPECT_EQ(balance(5), QStringLiteral("-700.00"));
    EXPECT_EQ(balance(4), QStringLiteral("-300.00"));
    EXPECT_EQ(balance(2), QStringLiteral("1000.00"));

    // A journal: D 500 on A, C 500 on B; its header names the journal ledger and posts nothing.
    reserve(31);
    const VoucherStore::Saved j = VoucherStore::save(MainConn, context, headerOf(31, "MJ", "", "500"),
                                                     rowsOf(31, {{"A", "500", "D"}, {"B", "500", "C"}}, "24", "I"));
    EXPECT_FALSE(j.headerBalance);
    // The header names ledger 6 on the debit side, yet that ledger stays at 0.00 and no header
    // balance comes back: for a journal the lines alone post. B shows -800 because the receipt's
    // -300 is still there.
    EXPECT_EQ(headerRow(31, "IFNULL(db_acc,'-'), IFNULL(cr_acc,'-')"), QStringLiteral("6|-"));
    EXPECT_EQ(balance(6), QStringLiteral("0.00"));
    EXPECT_EQ(balance(3), QStringLiteral("500.00"));
    EXPECT_EQ(balance(4), QStringLiteral("-800.00"));
    EXPECT_TRUE(ledgerBalanceDifferences(MainConn, context).isEmpty())
        << ledgerBalanceDifferences(MainConn, context).join('\n').toStdString();
    VoucherStore::remove(Conn, MainConn, context, 31);
    EXPECT_EQ(balance(3), QStringLiteral("0.00"));
    EXPECT_EQ(balance(4), QStringLiteral("-300.00"));

    // Edit: a line taken off the grid is deleted; a line added is posted once.
    ASSERT_EQ(VoucherStore::takeForEdit(MainConn, context, 30).outcome, VoucherStore::EditOutcome::Taken);
    Rows edited = rowsOf(30, {{"C", "700", "C"}, {"A", "100", "C"}}, "24", "C");
    edited[1][LineKey] = DbValue(QStringLiteral("24C0000030003"));
    VoucherStore::save(MainConn, context, headerOf(30, "CR", "CASH", "800", false), edited);
    EXPECT_EQ(lineRows("24C0000030", "mauto"), QStringList({"24C0000030001", "24C0000030003"}));
    EXPECT_EQ(balance(4), QStringLiteral("0.00"));
    EXPECT_EQ(balance(3), QStringLiteral("-100.00"));
    EXPECT_EQ(balance(2), QStringLiteral("800.00"));
    EXPECT_TRUE(ledgerBalanceDifferences(MainConn, context).isEmpty())
        << ledgerBalanceDifferences(MainConn, context).join('\n').toStdString();
}

// A code two ledgers share, typed in any case, names the one with the lower id,
// in a new voucher and in an edit.
TEST_F(VoucherStoreTest, ACodeTwoLedgersShareNamesTheLowerId)
{
    // The higher id is inserted first, so choosing whichever row was written first would give the
    // wrong ledger.
    ledger(MainConn, 12, "DUP", "LATER", "0");
    ledger(MainConn, 11, "dup", "EARLIER", "0");
    const QString letter = voucherType(QStringLiteral("CP"))->entryLetter;
    reserve(40);
    VoucherStore::save(MainConn, context, headerOf(40, "CP", "CASH", "100"), rowsOf(40, {{"Dup", "100", "D"}}));
    EXPECT_EQ(balance(11), QStringLiteral("100.00"));
    EXPECT_EQ(balance(12), QStringLiteral("0.00"));
    ASSERT_EQ(VoucherStore::takeForEdit(MainConn, context, 40).outcome, VoucherStore::EditOutcome::Taken);
    // Saved again in another spelling, the code must still reach ledger 11, which ends at 60 and
    // not at 160 because the edit had taken the first 100 out.
    VoucherStore::save(MainConn, context, headerOf(40, "CP", "CASH", "60", false),
                       rowsOf(40, {{"dUP", "60", "D"}}, "24", letter));
    EXPECT_EQ(balance(11), QStringLiteral("60.00"));
    EXPECT_EQ(balance(12), QStringLiteral("0.00"));
    EXPECT_TRUE(ledgerBalanceDifferences(MainConn, context).isEmpty())
        << ledgerBalanceDifferences(MainConn, context).join('\n').toStdString();
}

// Each refusal is told in its own words with nothing written: the year's turn
// another workstation holds, texts longer than their columns, a day that does not
// exist, a date of another year, an amount that is no number.
TEST_F(VoucherStoreTest, EachRefusalIsToldInItsOwnWords)
{
    // change spoils one thing in an otherwise valid voucher; turnHeld asks for another session to
    // hold the year's turn during the save.
    struct Case {
        const char *name;
        std::function<void(VoucherStore::Header &, Rows &)> change;
        QString message;
        bool turnHeld = false;
    } cases[] = {
        {"the year's turn", [](VoucherStore::Header &, Rows &) {},
         QStringLiteral("Another workstation is saving a document of this year. Please try again in a moment."), true},
        {"a narration too long", [](VoucherStore::Header &h, Rows &) { h.narration = QString(256, u'n'); },
         QStringLiteral("The narration holds at most 255 characters; the text given has 256. Nothing was saved.")},
        {"a line's cheque too long", [](VoucherStore::Header &, Rows &rows) { rows[0][Cheque] = DbValue(QString(31, u'9')); },
         QStringLiteral("Line 1: Cheque No. holds at most 30 characters; the text given has 31. Nothing was saved.")},
        {"no such day", [](VoucherStore::Header &h, Rows &) { h.date = QStringLiteral("31/02/2024"); },
         QStringLiteral("Invalid Date")},
        {"another year", [](VoucherStore::Header &h, Rows &) { h.date = QStringLiteral("01/04/2025"); },
         QStringLiteral("Please Enter Date In Between\r\n01/04/2024 and 31/03/2025. . .")},
        {"an amount that is no number", [](VoucherStore::Header &, Rows &rows) { rows[0][Amount] = DbValue(QStringLiteral("abc")); },
         QStringLiteral("Line 1: The amount \"abc\" cannot be read: write it without commas, or grouped as 1,000.50 or "
                        "1,00,000.50.")},
    };
    reserve(43);
    Connection other;
    other.open(dbs().yearConnectionString());
    // Shortened so that the held turn is refused after one second. The setting is static and
    // outlives this test, which is why it goes back to 5 at the end.
    DocumentSave::setTurnWaitSeconds(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VoucherStore::Header h = headerOf(43, "CP", "CASH", "100");
        Rows rows = rowsOf(43, {{"A", "100", "D"}});
        c.change(h, rows);
        // The turn is held for as long as this object lives on the other connection. It is
        // released after the attempt, before the checks, so that the next case does not meet it.
        std::optional<DocumentSave> holding;
        if (c.turnHeld)
            holding.emplace(other);
        try {
            VoucherStore::save(MainConn, context, h, rows);
            ADD_FAILURE() << "saved";
        } catch (const std::exception &e) {
            // The refusals arrive as different exception types, so they are caught by their common
            // base and compared through the text told to the operator.
            EXPECT_EQ(toldFailure(e), std::optional<QString>(c.message));
        }
        holding.reset();
        EXPECT_EQ(headerRow(43, "IFNULL(autotrno,'-')"), QStringLiteral("-"));
        EXPECT_EQ(balance(2), QStringLiteral("0.00"));
        EXPECT_EQ(balance(3), QStringLiteral("0.00"));
    }
    DocumentSave::setTurnWaitSeconds(5);
    // The same voucher with nothing spoiled goes through, which shows that the refusals came from
    // the changes alone and left the reserved row usable.
    VoucherStore::save(MainConn, context, headerOf(43, "CP", "CASH", "100"), rowsOf(43, {{"A", "100", "D"}}));
    EXPECT_EQ(balance(3), QStringLiteral("100.00"));
}

// A ledger a voucher names, its header's or a line's, that another workstation
// deleted between the pick and the Save, in each order the two meet: refused
// with the code (and the line) named, nothing written; a delete that begins
// while the save is open waits for it and then finds the ledger in use.
TEST_F(VoucherStoreTest, ALedgerDeletedAroundTheSaveIsRefusedOrKept)
{
    // Three sessions take part: MainConn saves, the other connection deletes, and the observer is
    // handed to the runner beside them.
    Connection other, observer;
    other.open(dbs().yearConnectionString());
    observer.open(dbs().yearConnectionString());
    // One text for line count, count of headers with a key, and the ledger balances. The DL
    // ledgers are left out because the test makes and deletes them itself, which would change the
    // text without any save.
    const auto written = [] {
        return MainConn
            .scalar(QStringLiteral("select concat((select count(*) from mast_trm), '|', (select count(*) from mast_tra where "
                                   "autotrno is not null), '|', (select group_concat(autotrno, ':', cl_bal order by autotrno) "
                                   "from master where ac_code not like 'DL%'))"))
            .toString();
    };
    long long id = 300;
    int made = 0;
    for (const bool header : {true, false}) {
        SCOPED_TRACE(header ? "the header's ledger" : "a line's ledger");
        for (const NamedRowDeletes::Order order : NamedRowDeletes::EveryOrder) {
            SCOPED_TRACE(NamedRowDeletes::nameOf(order));
            // Each round gets a ledger and a voucher row of its own, since the round before may
            // have deleted the ledger or stored the voucher.
            const QString code = QStringLiteral("DL%1").arg(++made);
            ledger(MainConn, 100 + made, code, code, "0");
            reserve(++id);
            const VoucherStore::Header h = headerOf(id, "BP", header ? code : QStringLiteral("HDFC"), "100");
            // The byte array behind constData lives until the end of this statement, and rowsOf
            // has copied the text into its rows by then.
            const Rows rows = rowsOf(id, {{header ? "A" : code.toLatin1().constData(), "100", "D"}});
            const QString before = written();
            // Stays empty when the save goes through, so it tells a stored voucher from a refused
            // one without a second flag.
            std::optional<QString> refused;
            const std::optional<bool> deleted =
                NamedRowDeletes::run(order, MainConn, other, observer, QStringLiteral("Master"), 100 + made, [&] {
                    try {
                        VoucherStore::save(MainConn, context, h, rows);
                    } catch (const DocumentRefused &e) {
                        refused = e.message();
                    }
                });
            const bool ledgerStored =
                MainConn.scalar(QStringLiteral("select count(*) from master where autotrno = %1").arg(100 + made)).toInt() == 1;
            // In this order the save wins: nothing is refused, the delete reports false and the
            // ledger stays. The voucher has then been written, so the checks below that expect
            // nothing written must be skipped.
            if (order == NamedRowDeletes::Order::SaveOpenAsDeleteBegins) {
                EXPECT_EQ(refused, std::nullopt);
                EXPECT_EQ(deleted, std::optional<bool>(false)) << "the ledger was deleted under the voucher naming it";
                EXPECT_TRUE(ledgerStored);
                continue;
            }
            EXPECT_EQ(refused, std::optional<QString>(QStringLiteral("Code not found ... ") + code
                                                      + (header ? QString() : QStringLiteral(" (line 1)"))));
            EXPECT_FALSE(ledgerStored);
            EXPECT_EQ(written(), before);
        }
    }
    EXPECT_TRUE(ledgerBalanceDifferences(MainConn, context).isEmpty());
}

// The store itself refuses a delete to an operator without the voucher entry's
// delete right, whichever window calls it; with the right the voucher goes.
TEST_F(VoucherStoreTest, ADeleteWithoutTheDeleteRightIsRefused)
{
    reserve(44);
    VoucherStore::save(MainConn, context, headerOf(44, "CP", "CASH", "100"), rowsOf(44, {{"A", "100", "D"}}));
    // Users and their rights are written through Conn, whereas the vouchers are in the year
    // database behind MainConn; remove is given both.
    Conn.execute(QStringLiteral("INSERT INTO UserPass (Autotrno, mUser, Administrator) VALUES (7, 'clerk', 0)"));
    Conn.execute(QStringLiteral("INSERT INTO ParaRights (UserId, ProcNo, ProcFlg) VALUES (7, '2.1.d', 0)"));
    AdRights.open(QStringLiteral("Select * from ParaRights where userid = 7 order by userid,ProcNo "), Conn);
    YearContext clerk = context;
    // Everything but the user stays as in the administrator's context, so the refusal can come
    // from the operator alone.
    clerk.user = {7, QStringLiteral("clerk"), false};
    // Emptied first, so that the list compared below holds the prompt of this one refusal.
    messages->clear();
    EXPECT_EQ(VoucherStore::remove(Conn, MainConn, clerk, 44).outcome, VoucherStore::DeleteOutcome::NotAllowed);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Sorry.......You Have No Rights .........")});
    // The refusal must not leave the row taken, or the voucher would look held to the next
    // operator.
    EXPECT_EQ(headerRow(44, "InEdit"), QStringLiteral("0"));
    EXPECT_EQ(balance(3), QStringLiteral("100.00"));
    // AdRights is not opened again after this change, yet the next remove has to honour the new
    // right.
    Conn.execute(QStringLiteral("UPDATE ParaRights SET ProcFlg = 1 WHERE UserId = 7"));
    EXPECT_EQ(VoucherStore::remove(Conn, MainConn, clerk, 44).outcome, VoucherStore::DeleteOutcome::Deleted);
    AdRights.close();
    EXPECT_EQ(headerRow(44, "InEdit"), QStringLiteral("<none>"));
    EXPECT_EQ(balance(3), QStringLiteral("0.00"));
}

// While another workstation holds the year's turn, a new voucher's save and an
// edit's save are refused with the message and leave nothing.
TEST_F(VoucherStoreTest, SavesWaitForTheYearsTurn)
{
    // Voucher 41 is stored and in edit, 42 is just reserved, so the loop below meets the turn on
    // both ways a save can go.
    reserve(41);
    VoucherStore::save(MainConn, context, headerOf(41, "CP", "CASH", "100"), rowsOf(41, {{"A", "100", "D"}}));
    ASSERT_EQ(VoucherStore::takeForEdit(MainConn, context, 41).outcome, VoucherStore::EditOutcome::Taken);
    reserve(42);
    const QString letter = voucherType(QStringLiteral("CP"))->entryLetter;
    Connection other;
    other.open(dbs().yearConnectionString());
    DocumentSave::setTurnWaitSeconds(1);
    {
        // Holds the turn to the end of this block, where it is given back without a commit. The
        // last save of the test needs it free again.
        DocumentSave holding(other);
        // The new voucher sends lines without keys and the edited one sends the keys it was stored
        // with, which is the difference between the two rowsOf calls.
        for (const long long id : {42, 41}) {
            const bool adding = id == 42;
            try {
                VoucherStore::save(MainConn, context, headerOf(id, "CP", "CASH", "300", adding),
                                   adding ? rowsOf(id, {{"B", "300", "D"}}) : rowsOf(id, {{"B", "300", "D"}}, "24", letter));
                ADD_FAILURE() << "saved without the turn: " << id;
            } catch (const DbError &e) {
                EXPECT_EQ(e.description(), QStringLiteral("Another workstation is saving a document of this year. Please "
                                                          "try again in a moment."));
            }
        }
        // Both ledgers read 0: the 100 of voucher 41 left them when it was taken for edit, and
        // neither refused 300 may have arrived.
        EXPECT_EQ(balance(4), QStringLiteral("0.00"));
        EXPECT_EQ(balance(2), QStringLiteral("0.00"));
        EXPECT_EQ(headerRow(42, "IFNULL(autotrno,'-')"), QStringLiteral("-"));
    }
    DocumentSave::setTurnWaitSeconds(5);
    // The refusal did not cost the operator the edit: it is still held, and pressing Save again
    // posts the 300 once.
    VoucherStore::save(MainConn, context, headerOf(41, "CP", "CASH", "300", false),
                       rowsOf(41, {{"B", "300", "D"}}, "24", letter));
    EXPECT_EQ(balance(4), QStringLiteral("300.00"));
    EXPECT_EQ(balance(2), QStringLiteral("-300.00"));
    // A refused save that left its transaction open would make the next writes of this connection
    // part of it.
    EXPECT_EQ(MainConn.transactionDepth(), 0);
    EXPECT_TRUE(ledgerBalanceDifferences(MainConn, context).isEmpty())
        << ledgerBalanceDifferences(MainConn, context).join('\n').toStdString();
}

TEST_F(VoucherStoreTest, TheHeaderRowAndTheLinesAsWritten)
{
    // A cash payment in row 42 of the year 2017-18.
    reserve(42);
    // A payment comes with a negative header amount. The row keeps the sign, -1500.00, while cash
    // falls by 1500, as posting goes by the figure without its sign.
    VoucherStore::Header h = headerOf(42, "CP", "CASH", "-1500");
    YearContext year17 = context;
    // The short year becomes the start of the key, 17D, and the two dates bound what day is
    // accepted, so the three are moved together; 5 April 2017 would be refused in the year
    // 2024-25.
    year17.yearShort = QStringLiteral("17");
    year17.yearStartDate = QStringLiteral("01/04/2017");
    year17.yearEndDate = QStringLiteral("31/03/2018");
    h.date = QStringLiteral("05/04/2017");
    year17.user.id = 7;
    VoucherStore::save(MainConn, year17, h, rowsOf(42, {{"A", "1500", "D"}}, "17", "D"));
    // A payment's ledger stands on the credit side, 2 in cr_acc, and db_acc is Null. The month is
    // kept twice, as the text 04 and as the figure 4, and InEdit has gone back to 0.
    EXPECT_EQ(headerRow(42, "autotrno, IFNULL(db_acc,'-'), cr_acc, typetra, entry_code, tr_date, amount, trmnthc, trmnth, "
                            "tr_des, fd_type, InEdit, AddUser"),
              QStringLiteral("17D0000042|-|2|CP|D|2017-04-05|-1500.00|04|4|it's paid|01|0|7"));
    EXPECT_EQ(balance(2), QStringLiteral("-1500.00"));
    // An edit keeps the key and who added it.
    ASSERT_EQ(VoucherStore::takeForEdit(MainConn, year17, 42).outcome, VoucherStore::EditOutcome::Taken);
    h.adding = false;
    // Another user saves the edit, so that AddUser staying 7 and EditUser becoming 9 can be told
    // apart. The December date has to move both month columns to 12.
    year17.user.id = 9;
    h.date = QStringLiteral("31/12/2017");
    VoucherStore::save(MainConn, year17, h, rowsOf(42, {{"A", "1500", "D"}}, "17", "D"));
    EXPECT_EQ(headerRow(42, "autotrno, AddUser, EditUser, trmnthc, trmnth, AddDateTime is not null, EditDateTime is not null"),
              QStringLiteral("17D0000042|7|9|12|12|1|1"));

    // A bank payment's three lines repeat its ledger, type and number.
    reserve(43);
    VoucherStore::Header bp = headerOf(43, "BP", "HDFC", "-600");
    bp.number = QStringLiteral("12");
    // The third line has a small d as its side, which must be stored as a capital D like the
    // others.
    Rows rows = rowsOf(43, {{"A", "100", "D"}, {"B", "200", "D"}, {"C", "300", "d"}}, "24", "B");
    rows[2][Narration] = DbValue(QStringLiteral("o'clock"));
    VoucherStore::save(MainConn, context, bp, rows);
    // Each line repeats the header's ledger 1, number 12, type, letter and date, but not its
    // narration: tr_des holds the line's own text. A new line starts with bank_flg 0, bankto_flg
    // -1 and serial 0.
    EXPECT_EQ(lineRows("24B0000043", "cr_acc, IFNULL(db_acc,'-'), code, crdb, amount, mtr_no, typetra, entry_code, bankto_bank, "
                                     "IFNULL(bank_date,'-'), bank_flg, bankto_flg, srno, tr_date, trmnth, trmnthc, tr_des"),
              QStringList({"1|-|3|D|100.00|12|BP|B|1|-|0|-1|0|2024-04-05|4|04|",
                           "1|-|4|D|200.00|12|BP|B|1|-|0|-1|0|2024-04-05|4|04|",
                           "1|-|5|D|300.00|12|BP|B|1|-|0|-1|0|2024-04-05|4|04|o'clock"}));
}

TEST_F(VoucherStoreTest, AnEditKeepsSerialsAndClearingMarks)
{
    reserve(50);
    Rows rows = rowsOf(50, {{"A", "100", "D"}, {"B", "200", "D"}, {"C", "300", "D"}}, "24", "D");
    VoucherStore::save(MainConn, context, headerOf(50, "CP", "CASH", "-600"), rows);
    // The bank cleared the first line; the second holds excise serial 15.
    MainConn.execute(QStringLiteral("update mast_trm set bank_flg = 1, bank_date = '2024-05-01', bankto_flg = 1, "
                                    "bankto_date = '2024-05-02' where mauto = '24D0000050001'"));
    // 77 is a mark no save here would write, so finding it afterwards proves that the line was
    // updated in place and not deleted and inserted again.
    MainConn.execute(QStringLiteral("update mast_trm set srno = 15, AddUser = 77 where mauto = '24D0000050002'"));
    ASSERT_EQ(VoucherStore::takeForEdit(MainConn, context, 50).outcome, VoucherStore::EditOutcome::Taken);
    // The grid holds what the lines query gave.
    rows[0][BankDate] = DbValue(QStringLiteral("2024-05-01"));
    // A grid loaded from the database would show the first line as cleared, so its cells are given
    // the stored marks by hand before the edit is saved.
    rows[0][BankFlag] = DbValue(QStringLiteral("1"));
    rows[0][BanktoDate] = DbValue(QStringLiteral("2024-05-02"));
    rows[0][BanktoFlag] = DbValue(QStringLiteral("1"));
    rows[1][SerialNo] = DbValue(QStringLiteral("15"));
    rows[1][Amount] = DbValue(QStringLiteral("250"));
    rows[2][BanktoFlag] = DbValue(QStringLiteral("-1"));
    // While the voucher is in edit, another workstation's reconciliation clears
    // the third line, which the grid read uncleared.
    MainConn.execute(QStringLiteral("update mast_trm set bank_flg = 1, bank_date = '2024-05-03' where mauto = '24D0000050003'"));
    // The grid still says the third line is uncleared while the table says cleared on 3 May. The
    // stored mark has to win, or the edit would undo a reconciliation made meanwhile. The 650 is
    // 100 + 250 + 300.
    VoucherStore::save(MainConn, context, headerOf(50, "CP", "CASH", "-650", false), rows);
    EXPECT_EQ(lineRows("24D0000050", "mauto, amount, bank_flg, IFNULL(bank_date,'-'), bankto_flg, IFNULL(bankto_date,'-'), "
                                     "srno, IFNULL(AddUser,'-')"),
              QStringList({"24D0000050001|100.00|1|2024-05-01|1|2024-05-02|0|-",
                           "24D0000050002|250.00|0|-|-1|-|15|77",
                           "24D0000050003|300.00|1|2024-05-03|-1|-|0|-"}));
    EXPECT_EQ(balance(4), QStringLiteral("250.00"));
    EXPECT_TRUE(ledgerBalanceDifferences(MainConn, context).isEmpty())
        << ledgerBalanceDifferences(MainConn, context).join('\n').toStdString();
}

// A bank payment the reconciliation cleared, edited to add a line: the voucher is
// uncleared until its new line is cleared too, and cleared again, at its latest
// date, once every line is.
TEST_F(VoucherStoreTest, AClearedVoucherWithALineAddedIsUnclearedUntilThatLineIs)
{
    reserve(60);
    Rows rows = rowsOf(60, {{"A", "100", "D"}, {"B", "200", "D"}}, "24", "B");
    VoucherStore::save(MainConn, context, headerOf(60, "BP", "HDFC", "-300"), rows);
    // The marks are written to the lines and then to the header by SQL, as a finished
    // reconciliation would leave them, because the store has no call for it here.
    MainConn.execute(QStringLiteral("update mast_trm set bank_flg = 1, bank_date = '2024-05-01' where autotrno = '24B0000060'"));
    MainConn.execute(QStringLiteral("update mast_tra set bank_flg = 1, bank_date = '2024-05-01' where id = 60"));
    ASSERT_EQ(VoucherStore::takeForEdit(MainConn, context, 60).outcome, VoucherStore::EditOutcome::Taken);
    Rows edited = rowsOf(60, {{"A", "100", "D"}, {"B", "200", "D"}, {"C", "50", "D"}}, "24", "B");
    // An empty key makes this a new line; the other two keep theirs and with them their cleared
    // marks.
    edited[2][LineKey] = DbValue(QString());
    VoucherStore::save(MainConn, context, headerOf(60, "BP", "HDFC", "-350", false), edited);
    // One uncleared line is enough to take the mark and the date off the whole voucher, though the
    // two old lines stay cleared.
    EXPECT_EQ(headerRow(60, "bank_flg, IFNULL(bank_date, '-')"), QStringLiteral("0|-"));
    EXPECT_EQ(lineRows("24B0000060", "bank_flg"), QStringList({"1", "1", "0"}));

    // Touches the new line alone, the others being cleared already, and leaves the header as it
    // is. The header catches up when the voucher is next saved.
    MainConn.execute(QStringLiteral("update mast_trm set bank_flg = 1, bank_date = '2024-05-09' where bank_flg = 0"));
    ASSERT_EQ(VoucherStore::takeForEdit(MainConn, context, 60).outcome, VoucherStore::EditOutcome::Taken);
    VoucherStore::save(MainConn, context, headerOf(60, "BP", "HDFC", "-350", false),
                       rowsOf(60, {{"A", "100", "D"}, {"B", "200", "D"}, {"C", "50", "D"}}, "24", "B"));
    // The lines carry 1 May, 1 May and 9 May, so the header takes 9 May.
    EXPECT_EQ(headerRow(60, "bank_flg, IFNULL(bank_date, '-')"), QStringLiteral("1|2024-05-09"));
    EXPECT_TRUE(ledgerBalanceDifferences(MainConn, context).isEmpty());
}

// Texts that look like an empty date box are what the operator typed: a
// narration, a cheque number, a bank and branch, a line's narration.
TEST_F(VoucherStoreTest, ATextLikeAnEmptyDateIsStoredAsTyped)
{
    // Two blanks, a slash, two blanks, a slash and four blanks: what an unfilled date box holds.
    // Treating it as no date is right for date columns but would lose text in these.
    const QString mask = QStringLiteral("  /  /    ");
    reserve(61);
    VoucherStore::Header h = headerOf(61, "BP", "HDFC", "-100");
    h.narration = mask;
    Rows rows = rowsOf(61, {{"A", "100", "D"}}, "24", "B");
    for (int column : {Narration, BankName, Branch, Cheque})
        rows[0][size_t(column)] = DbValue(mask);
    VoucherStore::save(MainConn, context, h, rows);
    // The brackets make the blanks at both ends visible, so a trimmed text would not pass. CONCAT
    // gives Null if any part is Null, so a text stored as Null would not pass either.
    EXPECT_EQ(headerRow(61, "CONCAT('[', tr_des, ']')"), QStringLiteral("[  /  /    ]"));
    EXPECT_EQ(lineRows("24B0000061", "CONCAT('[', tr_des, '][', bankname, '][', branch, '][', cheque, ']')"),
              QStringList{QStringLiteral("[  /  /    ][  /  /    ][  /  /    ][  /  /    ]")});
}

TEST_F(VoucherStoreTest, RefusedOrFailedSavesLeaveNothing)
{
    reserve(60);
    const QString before = headerRow(60, "IFNULL(autotrno,'-'), InEdit");
    struct Case {
        Rows lines;
        const char *ledgerCode;
        const char *message;
    };
    // One line more than the limit. The line part of a key has three digits, which end at 999.
    Rows thousand;
    for (int i = 0; i < 1000; ++i)
        thousand.push_back(rowsOf(60, {{"A", "1", "C"}}).front());
    // An unknown ledger on a line is named with its position, and an amount without a ledger is
    // refused instead of being dropped. The header's ledger is checked too.
    const Case cases[] = {
        {rowsOf(60, {{"A", "100", "C"}, {"NOSUCH", "50", "C"}}), "HDFC", "Code not found ... NOSUCH (line 2)"},
        {rowsOf(60, {{"A", "100", "C"}, {"", "50", "C"}}), "HDFC", "Line 2 has an amount but no ledger."},
        {rowsOf(60, {{"A", "100", "C"}}), "NOBANK", "Code not found ... NOBANK"},
        {thousand, "HDFC", "A voucher holds at most 999 lines."},
    };
    for (const Case &c : cases) {
        try {
            // Each case runs on the same reserved row, which works just as long as none of the
            // refusals uses it up.
            VoucherStore::save(MainConn, context, headerOf(60, "BR", QString::fromLatin1(c.ledgerCode), "150"),
                               c.lines);
            ADD_FAILURE() << c.message;
        } catch (const DocumentRefused &e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.message));
        }
    }
    // The server refuses the lines after it has written the header in the same
    // call: nothing of the save stays.
    MainConn.execute(QStringLiteral("CREATE TRIGGER no_lines BEFORE INSERT ON mast_trm FOR EACH ROW "
                                    "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'injected'"));
    // A failure on the server arrives as DbError, unlike the DocumentRefused of the cases above.
    // The header was already written by then, so it is the rollback that gets tested here.
    EXPECT_THROW(VoucherStore::save(MainConn, context, headerOf(60, "BR", "HDFC", "150"),
                                    rowsOf(60, {{"A", "150", "C"}}, "24", "A")),
                 DbError);
    // The trigger would also stop the last save of this test, so it has to go first.
    MainConn.execute(QStringLiteral("DROP TRIGGER no_lines"));
    EXPECT_EQ(headerRow(60, "IFNULL(autotrno,'-'), InEdit"), before);
    EXPECT_EQ(balance(1), QStringLiteral("5000.00"));
    EXPECT_EQ(balance(3), QStringLiteral("0.00"));
    // Empty lines are left out.
    VoucherStore::save(MainConn, context, headerOf(60, "BR", "HDFC", "150"),
                       rowsOf(60, {{"A", "150", "C"}, {"", "", "C"}, {"", "0", "C"}}, "24", "A"));
    // Of the three lines sent, the ones without a ledger whose amount is empty or 0 are skipped
    // without a refusal, and one line is stored.
    EXPECT_EQ(lineRows("24A0000060", "mauto"), QStringList({"24A0000060001"}));
}

TEST_F(VoucherStoreTest, ProtectedAndLedgerlessVouchersAreNotTaken)
{
    // Written straight into the table, because the store itself would not give such keys. The last
    // row is an ordinary receipt with neither a debit nor a credit ledger.
    header(MainConn, 70, "K24000001", "MJ", "", 6, 0);
    header(MainConn, 71, "24DEP00001", "MJ", "", 6, 0);
    header(MainConn, 72, "24P&L00001", "MJ", "", 6, 0);
    header(MainConn, 73, "24A0000073", "BR", "01", 0, 0);
    // Depreciation is reported as Automatic here, although protectedVoucher tells the two apart.
    // The receipt without a ledger comes back as Reposting, and an id with no row as Gone.
    const std::pair<long long, VoucherStore::EditOutcome> cases[] = {
        {70, VoucherStore::EditOutcome::Automatic},
        {71, VoucherStore::EditOutcome::Automatic},
        {72, VoucherStore::EditOutcome::ProfitAndLoss},
        {73, VoucherStore::EditOutcome::Reposting},
        {99, VoucherStore::EditOutcome::Gone},
    };
    for (const auto &[id, outcome] : cases) {
        EXPECT_EQ(VoucherStore::takeForEdit(MainConn, context, id).outcome, outcome) << id;
        // A take that is refused must leave the flag at 0, or the voucher would stay held with
        // nobody editing it.
        EXPECT_EQ(headerRow(id, "InEdit"), id == 99 ? QStringLiteral("<none>") : QStringLiteral("0")) << id;
    }
    for (long long id : {70, 71, 72})
        EXPECT_EQ(VoucherStore::deleteCheck(MainConn, context, id), VoucherStore::DeleteOutcome::Protected) << id;
    // A row whose flag is Null is deleted like a free one.
    MainConn.execute(QStringLiteral("update mast_tra set InEdit = null where id = 73"));
    // A voucher without a ledger can still be deleted even though it cannot be edited.
    EXPECT_EQ(VoucherStore::remove(Conn, MainConn, context, 73).outcome, VoucherStore::DeleteOutcome::Deleted);
}

TEST_F(VoucherStoreTest, TheLockResetReturnsAnEditAWorkstationAbandoned)
{
    reserve(80);
    VoucherStore::save(MainConn, context, headerOf(80, "BR", "HDFC", "1000"),
                       rowsOf(80, {{"A", "1000", "C"}}, "24", "A"));
    reserve(81);  // another workstation's Add, not yet saved
    Connection adding;
    adding.open(TestDatabases::instance().yearConnectionString());
    // The lock on row 81 belongs to the session of this connection and shows that the Add is still
    // alive, which lets the reset pass over the row although its InEdit is 1 as well.
    ASSERT_TRUE(VoucherQueries::takeReservationLock(adding, 81));
    {
        // A workstation takes the voucher for an edit and stops there.
        OtherWorkstation other;
        ASSERT_EQ(VoucherStore::takeForEdit(other.connection(), context, 80).outcome, VoucherStore::EditOutcome::Taken);
        // Stopped without Save or Cancel: the row stays marked and the 1000 stays out of the
        // ledgers, so the bank reads 5000 below.
        other.stop();
    }
    EXPECT_EQ(balance(1), QStringLiteral("5000.00"));
    EXPECT_FALSE(ledgerBalanceDifferences(MainConn, context).isEmpty());
    // Returns how many vouchers were put back: the abandoned edit counts, the live Add does not.
    EXPECT_EQ(VoucherStore::putBackAbandonedEdits(MainConn, context), 1);
    EXPECT_EQ(balance(1), QStringLiteral("6000.00"));
    EXPECT_EQ(balance(3), QStringLiteral("-1000.00"));
    EXPECT_EQ(headerRow(80, "InEdit"), QStringLiteral("0"));
    EXPECT_EQ(headerRow(81, "InEdit"), QStringLiteral("1"));
    EXPECT_TRUE(ledgerBalanceDifferences(MainConn, context).isEmpty())
        << ledgerBalanceDifferences(MainConn, context).join('\n').toStdString();
    // A second run finds nothing left; a repeat that posted again would bring the bank to 7000.
    EXPECT_EQ(VoucherStore::putBackAbandonedEdits(MainConn, context), 0);
}

// The lock reset, on this workstation or another, leaves an edit a live
// workstation holds: its save, or its Cancel, then counts the voucher once.
TEST_F(VoucherStoreTest, ALiveEditIsKeptAgainstTheLockReset)
{
    reserve(85);
    VoucherStore::save(MainConn, context, headerOf(85, "BR", "HDFC", "1000"),
                       rowsOf(85, {{"A", "1000", "C"}}, "24", "A"));
    OtherWorkstation other;
    ASSERT_EQ(VoucherStore::takeForEdit(MainConn, context, 85).outcome, VoucherStore::EditOutcome::Taken);
    // A set InEdit flag alone does not make an edit abandoned. The session that took the voucher
    // is alive, so the reset leaves it alone, whether it runs in that session or in another.
    EXPECT_EQ(VoucherStore::putBackAbandonedEdits(MainConn, context), 0);
    EXPECT_EQ(VoucherStore::putBackAbandonedEdits(other.connection(), context), 0);
    EXPECT_EQ(VoucherStore::takeForEdit(other.connection(), context, 85).outcome, VoucherStore::EditOutcome::Held);
    // Had the reset put the 1000 back, the bank would read 6000 here and the save below would
    // bring it to 6400 instead of 5400.
    EXPECT_EQ(balance(1), QStringLiteral("5000.00"));
    VoucherStore::save(MainConn, context, headerOf(85, "BR", "HDFC", "400", false),
                       rowsOf(85, {{"A", "400", "C"}}, "24", "A"));
    EXPECT_EQ(balance(1), QStringLiteral("5400.00"));
    EXPECT_TRUE(ledgerBalanceDifferences(MainConn, context).isEmpty())
        << ledgerBalanceDifferences(MainConn, context).join('\n').toStdString();
    // The same again for the other way out of an edit: Cancel has to restore the 400 once.
    ASSERT_EQ(VoucherStore::takeForEdit(MainConn, context, 85).outcome, VoucherStore::EditOutcome::Taken);
    EXPECT_EQ(VoucherStore::putBackAbandonedEdits(other.connection(), context), 0);
    VoucherStore::cancelEdit(MainConn, context, 85, {});
    EXPECT_EQ(balance(1), QStringLiteral("5400.00"));
    EXPECT_EQ(headerRow(85, "InEdit"), QStringLiteral("0"));
    EXPECT_TRUE(ledgerBalanceDifferences(MainConn, context).isEmpty());
    // Freed, the voucher is the other workstation's to take.
    EXPECT_EQ(VoucherStore::takeForEdit(other.connection(), context, 85).outcome, VoucherStore::EditOutcome::Taken);
}

// A workstation stopped in the middle of its edit left the voucher out of its
// ledgers: the next workstation that meets it puts it back, whether it edits it,
// deletes it or opens the voucher window.
TEST_F(VoucherStoreTest, AVoucherLeftOutByAStoppedEditIsPutBackByTheNextWorkstation)
{
    // The value is added to 90 below, so each way works on a voucher of its own: 90, 91 and 92.
    enum class Next { Edits, Deletes, OpensTheWindow };
    for (Next next : {Next::Edits, Next::Deletes, Next::OpensTheWindow}) {
        const long long id = 90 + int(next);
        SCOPED_TRACE(id);
        reserve(id);
        VoucherStore::save(MainConn, context, headerOf(id, "BR", "HDFC", "1000"),
                           rowsOf(id, {{"A", "1000", "C"}}, "24", "A"));
        {
            OtherWorkstation other;
            ASSERT_EQ(VoucherStore::takeForEdit(other.connection(), context, id).outcome, VoucherStore::EditOutcome::Taken);
            other.stop();
        }
        EXPECT_EQ(headerRow(id, "InEdit"), QStringLiteral("1"));
        EXPECT_FALSE(ledgerBalanceDifferences(MainConn, context).isEmpty());
        switch (next) {
        case Next::Edits:
            // The take first puts the abandoned amounts back and then takes them out for its own
            // edit. Taking them out straight away would count them out twice, and the Cancel would
            // restore just one of the two.
            ASSERT_EQ(VoucherStore::takeForEdit(MainConn, context, id).outcome, VoucherStore::EditOutcome::Taken);
            VoucherStore::cancelEdit(MainConn, context, id, {});
            EXPECT_EQ(headerRow(id, "InEdit"), QStringLiteral("0"));
            break;
        case Next::Deletes:
            EXPECT_EQ(VoucherStore::deleteCheck(MainConn, context, id), VoucherStore::DeleteOutcome::Deleted);
            // A delete also takes the amounts out of the ledgers, so the voucher has to be whole
            // again before it goes.
            EXPECT_EQ(VoucherStore::remove(Conn, MainConn, context, id).outcome, VoucherStore::DeleteOutcome::Deleted);
            EXPECT_EQ(headerRow(id, "id"), QStringLiteral("<none>"));
            break;
        case Next::OpensTheWindow:
            VoucherStore::takeBackAbandonedLines(MainConn, context);
            EXPECT_EQ(headerRow(id, "InEdit"), QStringLiteral("0"));
            break;
        }
        // Vouchers saved in earlier rounds stay in the ledgers, so the bank's balance differs from
        // round to round; the agreement of the books is checked instead of a fixed figure.
        EXPECT_TRUE(ledgerBalanceDifferences(MainConn, context).isEmpty())
            << ledgerBalanceDifferences(MainConn, context).join('\n').toStdString();
    }
}

// This workstation's session cut in the middle of its edit: another workstation
// takes the voucher over (putting it back first) and saves it. This one's save
// finds its connection lost and, made again, its hold lost: it is refused at
// once, and again at the next press; its Cancel touches nothing.
TEST_F(VoucherStoreTest, AnEditWhoseSessionWasCutNeverWritesOverAnotherWorkstations)
{
    reserve(95);
    VoucherStore::save(MainConn, context, headerOf(95, "BR", "HDFC", "1000"),
                       rowsOf(95, {{"A", "1000", "C"}}, "24", "A"));
    ASSERT_EQ(VoucherStore::takeForEdit(MainConn, context, 95).outcome, VoucherStore::EditOutcome::Taken);
    // Built before the cut, as a window would still hold them: the operator's 400, typed on top of
    // the 1000 that was stored then.
    const VoucherStore::Header mine = headerOf(95, "BR", "HDFC", "400", false);
    const Rows mineLines = rowsOf(95, {{"A", "400", "C"}}, "24", "A");
    cutSession(MainConn);
    OtherWorkstation other;
    // With its session gone, the first hold no longer counts. The 1000 is put back before it is
    // taken out again, so the ledgers are right for the other workstation's save.
    ASSERT_EQ(VoucherStore::takeForEdit(other.connection(), context, 95).outcome, VoucherStore::EditOutcome::Taken);
    // Saved to party B instead of A, so that the balances show whose save is in the ledgers.
    VoucherStore::save(other.connection(), context, headerOf(95, "BR", "HDFC", "700", false),
                       rowsOf(95, {{"B", "700", "C"}}, "24", "A"));
    // At the second press the connection is working again, so a save that looked at the connection
    // alone would go through; it is the lost hold that must refuse it.
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        try {
            VoucherStore::save(MainConn, context, mine, mineLines);
            ADD_FAILURE() << "saved over the other workstation's";
        } catch (const HoldLost &e) {
            EXPECT_EQ(e.message(), RowEditLock::lostMessage());
        }
    }
    VoucherStore::cancelEdit(MainConn, context, 95, {});
    // The other workstation's 700 alone counts: 5000 + 700 on the bank, nothing on A and -700 on
    // B. A Cancel that still posted would move these figures.
    EXPECT_EQ(balance(1), QStringLiteral("5700.00"));
    EXPECT_EQ(balance(3), QStringLiteral("0.00"));
    EXPECT_EQ(balance(4), QStringLiteral("-700.00"));
    EXPECT_EQ(headerRow(95, "InEdit, amount"), QStringLiteral("0|700.00"));
    EXPECT_TRUE(ledgerBalanceDifferences(MainConn, context).isEmpty())
        << ledgerBalanceDifferences(MainConn, context).join('\n').toStdString();
}

// The lock reset runs while the edit's save waits for the year's turn: the live
// edit is kept, and the save counts the voucher once.
TEST_F(VoucherStoreTest, AnEditWhoseSaveWaitsForTheTurnIsKeptAgainstTheLockReset)
{
    reserve(86);
    VoucherStore::save(MainConn, context, headerOf(86, "BR", "HDFC", "1000"),
                       rowsOf(86, {{"A", "1000", "C"}}, "24", "A"));
    ASSERT_EQ(VoucherStore::takeForEdit(MainConn, context, 86).outcome, VoucherStore::EditOutcome::Taken);
    Connection other;
    other.open(TestDatabases::instance().yearConnectionString());
    std::optional<DocumentSave> holding;
    holding.emplace(other);
    // An exception that leaves a thread's function ends the program, so it is carried over in this
    // pointer and told after the join.
    std::exception_ptr failed;
    // Read before the thread starts, since from then until the join MainConn belongs to the saving
    // thread.
    const long long saving = sessionOf(MainConn);
    std::thread saver([&] {
        try {
            VoucherStore::save(MainConn, context, headerOf(86, "BR", "HDFC", "400", false),
                               rowsOf(86, {{"A", "400", "C"}}, "24", "A"));
        } catch (...) {
            failed = std::current_exception();
        }
    });
    // The save waits for the turn's row, which the other workstation's save holds.
    EXPECT_TRUE(waitForStatement(saving, QStringLiteral("%UPDATE SaveTurn%")));
    // Run on the connection that holds the turn, as MainConn is busy in the other thread.
    EXPECT_EQ(VoucherStore::putBackAbandonedEdits(other, context), 0);
    // Commit and reset come before the join: the saving thread waits for this turn, and joining
    // first would leave it waiting until it is refused.
    holding->commit();
    holding.reset();
    saver.join();
    if (failed) {
        try {
            std::rethrow_exception(failed);
        } catch (const std::exception &e) {
            FAIL() << e.what();
        }
    }
    EXPECT_EQ(balance(1), QStringLiteral("5400.00"));
    EXPECT_EQ(headerRow(86, "InEdit"), QStringLiteral("0"));
    EXPECT_TRUE(ledgerBalanceDifferences(MainConn, context).isEmpty())
        << ledgerBalanceDifferences(MainConn, context).join('\n').toStdString();
}

TEST_F(VoucherStoreTest, ExciseSerialsAreTakenOnceEach)
{
    // The company has two registers: ledger 3 counts from 10 and ledger 4 from 0. The calls below
    // use ledger 4, so RG23C_SRNO is the counter that moves.
    Conn.execute(QStringLiteral("insert into EXCISE (COMP_AUTOTRNO, COMP_YEAR, AC_RG23A, AC_RG23C, RG23A_SRNO, RG23C_SRNO) "
                                "values (5, '2024/25', 3, 4, 10, 0)"));
    MainConn.execute(QStringLiteral("insert into mast_trm (mauto, autotrno, code, crdb, amount) values "
                                    "('24I0000001001', '24I0000001', 4, 'D', 10)"));
    auto counter = [] {
        return Conn.scalar(QStringLiteral("select RG23C_SRNO from EXCISE where COMP_AUTOTRNO = 5")).toLongLong();
    };
    // The serial given is the counter before it is raised: the first call returns 0 and leaves 1,
    // the second returns 1 and leaves 2. 0 is therefore a real serial and not a sign of failure,
    // which is an empty result.
    EXPECT_EQ(VoucherStore::takeExciseSerial(Conn, MainConn, 5, "2024/25", 4, "24I0000001001"), 0);
    EXPECT_EQ(counter(), 1);
    EXPECT_EQ(VoucherStore::takeExciseSerial(Conn, MainConn, 5, "2024/25", 4, "24I0000001001"), 1);
    EXPECT_EQ(counter(), 2);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select srno from mast_trm where mauto = '24I0000001001'")).toLongLong(), 1);
    // A ledger of no register, another company's year: nothing.
    EXPECT_FALSE(VoucherStore::takeExciseSerial(Conn, MainConn, 5, "2024/25", 5, "24I0000001001"));
    EXPECT_FALSE(VoucherStore::takeExciseSerial(Conn, MainConn, 6, "2024/25", 4, "24I0000001001"));
    EXPECT_EQ(counter(), 2);
}

// A receipt whose line settled a bill with kasar: its save raises the automatic
// kasar journal, Edit lowers it, Cancel of the edit raises it again, Delete
// lowers it to nothing.
TEST_F(VoucherStoreTest, TheAutomaticKasarJournalFollowsTheVoucher)
{
    ledger(MainConn, 8, "KASAR", "KASAR ACCOUNT", "0");
    // Repeated because the ledger just added came after the fixture's own copy and has no opening
    // balance yet.
    MainConn.execute(QStringLiteral("update master set op_bal = cl_bal"));
    YearContext kasar = context;
    kasar.autoVouchers.kapatStyle = QStringLiteral("B");
    // The id of the kasar ledger made above; the two must stay the same.
    kasar.autoVouchers.kapatAuto = 8;
    kasar.autoVouchers.yearEndDate = QStringLiteral("31/03/2025");
    reserve(10);
    // The bill page's adjustment of the receipt's line (its kasar already
    // moved from the party to the kasar ledger, as the bill page does).
    MainConn.execute(QStringLiteral(
        "insert into B_Mast (Autotrno, tr_date, party, bill_no, plflag, trsubtrno, rec_amt, kapatamt, tdsamt, EntryType) "
        "values ('24A0000010', '2024-04-05', 3, '7', 'P', '24A0000010001', 990, 10, 0, 'C')"));
    // Reads the amount of the header whose key begins with K. The expected 10.00 is the kapatamt
    // of the bill row and not part of the receipt's 990. At Edit and Delete the journal stays as a
    // row and drops to 0.00.
    auto journal = [] {
        const DbValue v = MainConn.scalar(QStringLiteral("select amount from mast_tra where left(autotrno, 1) = 'K'"));
        return v.isNull() ? QStringLiteral("<none>") : Decimal::fromText(v.toString()).fixed(2);
    };

    VoucherStore::save(MainConn, kasar, headerOf(10, "BR", "HDFC", "990"), rowsOf(10, {{"A", "990", "C"}}, "24", "A"));
    EXPECT_EQ(journal(), QStringLiteral("10.00"));
    ASSERT_EQ(VoucherStore::takeForEdit(MainConn, kasar, 10).outcome, VoucherStore::EditOutcome::Taken);
    EXPECT_EQ(journal(), QStringLiteral("0.00"));
    VoucherStore::cancelEdit(MainConn, kasar, 10, {});
    EXPECT_EQ(journal(), QStringLiteral("10.00"));
    EXPECT_EQ(VoucherStore::remove(Conn, MainConn, kasar, 10).outcome, VoucherStore::DeleteOutcome::Deleted);
    EXPECT_EQ(journal(), QStringLiteral("0.00"));
}

// A write that fails at any of its steps leaves every table as it was: the save
// of a new receipt whose line settled a bill with kasar (its journal made and
// numbered), of a new journal whose line raises a bill, and of an edited receipt
// that drops an adjusted line; the take-out at Edit, the Cancel of an edit, and
// a delete.
TEST_F(VoucherStoreTest, AFailureAtAnyStepLeavesEveryTableAsItWas)
{
    ledger(MainConn, 8, "KASAR", "KASAR ACCOUNT", "0");
    MainConn.execute(QStringLiteral("update master set op_bal = cl_bal"));
    YearContext kasar = context;
    kasar.autoVouchers.kapatStyle = QStringLiteral("B");
    kasar.autoVouchers.kapatAuto = 8;
    kasar.autoVouchers.yearEndDate = QStringLiteral("31/03/2025");
    // Stores a bill's adjustment against a voucher line and moves its kasar between the ledgers:
    // for "10", party 3 loses 10 and ledger 8 gains 10. Without that move the balance check at the
    // end would not come out even.
    auto adjusted = [](const char *voucher, const char *line, const char *bill, const char *amount, const char *kapat) {
        MainConn.execute(QStringLiteral("insert into B_Mast (Autotrno, tr_date, party, bill_no, plflag, trsubtrno, rec_amt, "
                                        "kapatamt, tdsamt, EntryType) values ('%1', '2024-04-05', 3, '%2', 'P', '%3', %4, "
                                        "%5, 0, 'C')")
                             .arg(QString::fromLatin1(voucher), QString::fromLatin1(bill), QString::fromLatin1(line),
                                  QString::fromLatin1(amount), QString::fromLatin1(kapat)));
        // Its kasar moved from the party to the kasar ledger, as the bill page moves it.
        MainConn.execute(QStringLiteral("update master set cl_bal = cl_bal + if(autotrno = 8, %1, -%1) where autotrno in (3, 8)")
                             .arg(QString::fromLatin1(kapat)));
    };
    // Receipt 10, in edit; receipt 30, stored; the rows of new receipt 20 and journal 21 reserved.
    for (long long id : {10, 20, 21, 30})
        reserve(id);
    // Receipt 10 has two adjusted lines, 990 and 100, which make its 1090. The edit below sends
    // the first alone, so the second line's adjustment has to be given back.
    adjusted("24A0000010", "24A0000010001", "7", "990", "10");
    adjusted("24A0000010", "24A0000010002", "9", "100", "0");
    adjusted("24A0000020", "24A0000020001", "8", "495", "5");
    adjusted("24A0000030", "24A0000030001", "6", "200", "4");
    VoucherStore::save(MainConn, kasar, headerOf(10, "BR", "HDFC", "1090"),
                       rowsOf(10, {{"A", "990", "C"}, {"A", "100", "C"}}, "24", "A"));
    VoucherStore::save(MainConn, kasar, headerOf(30, "BR", "HDFC", "200"), rowsOf(30, {{"A", "200", "C"}}, "24", "A"));
    // Left in edit on purpose: both the edited save and the Cancel below start from this state.
    ASSERT_EQ(VoucherStore::takeForEdit(MainConn, kasar, 10).outcome, VoucherStore::EditOutcome::Taken);
    Rows journalLines = rowsOf(21, {{"A", "300", "C"}, {"B", "300", "D"}}, "24", "I");
    // The bill number and the pay mode on the first line are what set this journal apart from a
    // plain one, as it has to raise a bill.
    journalLines[0][Number] = DbValue(QStringLiteral("INV1"));
    journalLines[0][PayMode] = DbValue(QStringLiteral("Y"));

    // Dumps six tables with all their columns, so that any trace of a half-done write shows. Null
    // is written out to keep it apart from an empty text, and sorting by the first two columns
    // keeps the text the same between calls.
    auto figures = [] {
        QStringList out;
        for (const char *table : {"mast_tra", "mast_trm", "master", "b_mast", "a_mast", "NoMast"}) {
            out << QString::fromLatin1(table);
            for (const auto &row : MainConn.fetch(QStringLiteral("select * from ") + QString::fromLatin1(table)
                                                  + QStringLiteral(" order by 1, 2"))
                                       .rows) {
                QStringList cells;
                for (const DbValue &v : row)
                    cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
                out << cells.join(u'|');
            }
        }
        return out;
    };
    const QString newReceipt = QStringLiteral("a new receipt"), newJournal = QStringLiteral("a new journal"),
                  edited = QStringLiteral("an edited receipt"), takeOut = QStringLiteral("the take-out at Edit"),
                  cancel = QStringLiteral("the Cancel of an edit"), removal = QStringLiteral("a delete");
    // Each write is kept by name and started on demand, as the same ones are run many times over.
    // The functions hold references to the context and the journal's lines, which live until the
    // test ends.
    const std::map<QString, std::function<void()>> writes = {
        {newReceipt, [&] { VoucherStore::save(MainConn, kasar, headerOf(20, "BR", "HDFC", "495"),
                                              rowsOf(20, {{"A", "495", "C"}}, "24", "A")); }},
        {newJournal, [&] { VoucherStore::save(MainConn, kasar, headerOf(21, "MJ", "JV A/C", "300"), journalLines); }},
        {edited, [&] { VoucherStore::save(MainConn, kasar, headerOf(10, "BR", "HDFC", "990", false),
                                          rowsOf(10, {{"A", "990", "C"}}, "24", "A")); }},
        {takeOut, [&] { VoucherStore::takeForEdit(MainConn, kasar, 30); }},
        {cancel, [&] { VoucherStore::cancelEdit(MainConn, kasar, 10, {}); }},
        {removal, [&] { VoucherStore::remove(Conn, MainConn, kasar, 30); }},
    };
    // A new voucher's header, lines and balances go in one call: the server fails
    // it from inside, at the step's statements, after the header (and the lines)
    // are on the server. The other steps come after something of their unit of
    // work was written (an edit's removed line given back, the row taken at Edit
    // or Delete, the call made) and fail as they are reached.
    const FailingTable lines(MainConn, QStringLiteral("mast_trm"));
    // The condition limits the failure to updates that change a closing balance. MySQL's <=>
    // treats Null as a value, so a change from Null to a figure counts too.
    const FailingTable masters(MainConn, QStringLiteral("master"), QStringLiteral("NOT (NEW.cl_bal <=> OLD.cl_bal)"));
    struct Case {
        StoreStep step;
        QString write;
        const FailingTable *failing = nullptr;  // none: the step fails as it is reached
    };
    // Pairs a step with a write that passes through it. Those with a table let the server fail;
    // the rest throw from the hook.
    const Case cases[] = {
        {StoreStep::WriteLines, newReceipt, &lines},    {StoreStep::PostLedger, newReceipt, &masters},
        {StoreStep::TakeNumber, newReceipt},            {StoreStep::AutomaticJournals, newReceipt},
        {StoreStep::WriteLines, newJournal, &lines},    {StoreStep::AdjustBills, newJournal},
        {StoreStep::PostLedger, newJournal},            {StoreStep::WriteHeader, edited},
        {StoreStep::WriteLines, edited},                {StoreStep::PostLedger, edited},
        {StoreStep::AutomaticJournals, edited},         {StoreStep::AutomaticJournals, takeOut},
        {StoreStep::PostLedger, takeOut},               {StoreStep::WriteHeader, cancel},
        {StoreStep::AutomaticJournals, cancel},         {StoreStep::PostLedger, removal},
        {StoreStep::AutomaticJournals, removal},        {StoreStep::AdjustBills, removal},
        {StoreStep::DeleteDocument, removal},
    };
    const QStringList before = figures();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.write.toStdString() + ", at " + storeStepName(c.step).toStdString());
        bool reached = false;
        // The hook is called at each step and lets the others pass. With a table it arms the
        // failure and returns, so the write goes on and is stopped by the server; without one it
        // throws on the spot.
        StoreSteps::setHook(MainConn, [&](StoreStep step) {
            if (step != c.step)
                return;
            reached = true;
            if (!c.failing)
                throw DbError(DbError::GeneralFailure, QStringLiteral("the server failed"));
            c.failing->arm(MainConn);
        });
        // Each write is undone completely, so the next case starts from the same tables and the
        // cases do not depend on their order.
        EXPECT_THROW(writes.at(c.write)(), DbError);
        StoreSteps::setHook(MainConn, {});
        // Without this check a write that no longer passes through the step, and fails for some
        // other reason, would look like a success.
        EXPECT_TRUE(reached);
        if (c.failing) {
            // Confirms that the error came from the armed table and not from an earlier statement.
            EXPECT_TRUE(c.failing->failed(MainConn));
        }
        // Taken off before the next case, whose writes go to the same tables.
        FailingTable::disarm(MainConn);
        EXPECT_EQ(figures(), before);
    }
    // A failure before the first write has nothing to undo, and still goes to the
    // caller: each write's read of what is stored, a new voucher's header (the
    // first statement of its call), the line an edit gives back, a Cancel's
    // posting (its first statement).
    const std::pair<StoreStep, QString> beforeWriting[] = {
        {StoreStep::ReadStored, newReceipt}, {StoreStep::WriteHeader, newReceipt}, {StoreStep::ReadStored, newJournal},
        {StoreStep::WriteHeader, newJournal}, {StoreStep::ReadStored, edited},     {StoreStep::AdjustBills, edited},
        {StoreStep::ReadStored, takeOut},    {StoreStep::ReadStored, cancel},      {StoreStep::PostLedger, cancel},
        {StoreStep::ReadStored, removal},
    };
    for (const auto &[failing, write] : beforeWriting) {
        SCOPED_TRACE(write.toStdString() + ", at " + storeStepName(failing).toStdString());
        bool reached = false;
        // The name is captured as a copy because a structured binding cannot be captured directly
        // before C++20.
        StoreSteps::setHook(MainConn, [&, failing = failing](StoreStep step) {
            if (step == failing) {
                reached = true;
                throw DbError(DbError::GeneralFailure, QStringLiteral("the server failed"));
            }
        });
        EXPECT_THROW(writes.at(write)(), DbError);
        StoreSteps::setHook(MainConn, {});
        EXPECT_TRUE(reached);
        EXPECT_EQ(figures(), before);
    }
    // Unhindered, each write goes through and the books agree.
    for (const QString &write : {newReceipt, newJournal, edited, removal})
        writes.at(write)();
    // Guards against writes that do nothing, which would have passed each of the comparisons
    // above.
    EXPECT_NE(figures(), before);
    EXPECT_TRUE(ledgerBalanceDifferences(MainConn, kasar).isEmpty())
        << ledgerBalanceDifferences(MainConn, kasar).join('\n').toStdString();
}

// Two windows on the years of two companies, each keyed on a context of its own:
// a receipt dated inside one year's lock is refused there and saved in the other,
// under that year's short year and operator. The workstation's own open year is a
// third, locked through its end, and counts for neither.
TEST_F(VoucherStoreTest, EachYearKeepsItsOwnLock)
{
    Connection secondYear;
    // A separate database for the second company's year. It gets just the two ledgers that a
    // receipt from party A needs, both at 0.
    secondYear.open(TestServer::get().connectionString(dbs().freshYear(QStringLiteral("d0062024"))));
    ledger(secondYear, 1, "HDFC", "HDFC BANK", "0");
    ledger(secondYear, 3, "A", "PARTY A", "0");
    YearContext first = context;
    // The two locks lie on either side of 15 June: the first year is locked past it, to 30 June,
    // and the second to 31 May, so one date gives both answers.
    first.lock = {true, QStringLiteral("30/06/2024")};
    YearContext second = context;
    second.lock = {true, QStringLiteral("31/05/2024")};
    second.user.id = 7;
    // The global values are set so that using them would show: the lock would refuse every date
    // tried here, and the short year would make keys that begin with 99.
    LockFlag = true;
    LockDate = QStringLiteral("31/03/2025");
    YearShort = QStringLiteral("99");

    // As the voucher window's Save: the year lock's gate, then the store.
    auto save = [&](Connection &year, const YearContext &in, long long id, const QString &date) {
        VoucherStore::Header h = headerOf(id, "BR", "HDFC", "1000");
        h.date = date;
        // The gate returns false and tells the operator when the date falls inside the lock. The
        // store is then not called, so the reserved row stays as it was.
        if (!Chk_Data_Lock(in.lock, DateCheckingObject::parse(date)))
            return false;
        VoucherStore::save(year, in, h, rowsOf(id, {{"A", "1000", "C"}}, "24", "A"));
        return true;
    };
    reserve(10);
    reserve(11);
    // The same id as in the first year. Each database has its own rows, so both can hold a voucher
    // 10.
    reserve(10, secondYear);
    EXPECT_FALSE(save(MainConn, first, 10, QStringLiteral("15/06/2024")));
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Sorry....Data Has Already Locked !!!!")});
    EXPECT_TRUE(save(secondYear, second, 10, QStringLiteral("15/06/2024")));
    // The day after the first year's lock ends is the first one accepted.
    EXPECT_TRUE(save(MainConn, first, 11, QStringLiteral("01/07/2024")));
    // Still the one prompt from the refused save; the two that went through told the operator
    // nothing.
    EXPECT_EQ(messages->prompts().size(), 1);

    EXPECT_EQ(headerRow(10, "IFNULL(autotrno,'-'), InEdit"), QStringLiteral("-|1"));
    EXPECT_EQ(headerRow(11, "autotrno, tr_date, AddUser"), QStringLiteral("24A0000011|2024-07-01|1"));
    EXPECT_EQ(balance(1), QStringLiteral("6000.00"));
    // The user, 7, comes from the second context, where the first year's voucher carries 1. The
    // year in the key is 24 in both, from the contexts and not from the global 99.
    EXPECT_EQ(headerRow(10, "autotrno, tr_date, AddUser", secondYear), QStringLiteral("24A0000010|2024-06-15|7"));
    EXPECT_EQ(balance(1, secondYear), QStringLiteral("1000.00"));
    EXPECT_EQ(balance(3, secondYear), QStringLiteral("-1000.00"));
}
