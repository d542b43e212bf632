/*
 * Drives the renumbering of vouchers and the print range checks against rows put straight into the
 * year database. Each test writes headers, lines and counters, calls renumber or a check, and
 * reads the tables back as one flat text, so that a single comparison covers a whole table. A
 * renumbering touches three places that must agree: the header's number, the number its lines
 * repeat, and the last number kept per type and book in NoMast. The refusal test relies on a
 * second database session to play another workstation.
 */
#include "common/Gates.h"
#include "common/Globals.h"
#include "platform/db/Connection.h"
#include "tests/support/Workstation.h"
#include "tests/vouchers/VoucherRows.h"
#include "vouchers/VoucherRenumbering.h"

#include <gtest/gtest.h>

using namespace VoucherRenumbering;

class VoucherRenumberingTest : public WorkstationTest {
protected:
    // The last field makes this user an administrator; the clerk further down differs in having
    // false there and is refused.
    const YearContext::User admin{1, QStringLiteral("Admin"), true};
    // Joins cells with a slash and rows with a blank, so the rows (1, 2) and (2, 1) read "1/2
    // 2/1". Null shows as "-", which keeps it apart from a blank book that shows its blanks. The
    // text depends on row order, so a query giving several rows needs an ORDER BY.
    QString numbers(const QString &sql)
    {
        QStringList out;
        for (const auto &row : MainConn.fetch(sql).rows) {
            QStringList cells;
            for (const auto &v : row)
                cells << (v.isNull() ? QStringLiteral("-") : v.toString());
            out << cells.join(u'/');
        }
        return out.join(u' ');
    }
};

TEST_F(VoucherRenumberingTest, VouchersOfATickedTypeAreNumberedByBookAndDate)
{
    // In book 01 the voucher of 1 April (id 2) becomes 1, and the two of 5 April follow as 2 and
    // 3. Within that day id 1 stays ahead of id 3, which is also the order of their old numbers, 7
    // and 8.
    VoucherRows::header(MainConn, 1, "24A0000001", "BR", "01", 1, 0, "2024-04-05", "100", "7");
    VoucherRows::header(MainConn, 2, "24A0000002", "BR", "01", 1, 0, "2024-04-01", "100", "9");
    VoucherRows::header(MainConn, 3, "24A0000003", "BR", "01", 1, 0, "2024-04-05", "100", "8");
    // The Null book and the blank one share a single run of numbers, with Null first: id 4 gets 1
    // although its date is later, id 5 gets 2, and one counter row for the blank book ends at 2.
    VoucherRows::header(MainConn, 4, "24A0000004", "BR", "", 1, 0, "2024-04-09", "100", "5");   // no book: Null
    VoucherRows::header(MainConn, 5, "24A0000005", "BR", "  ", 1, 0, "2024-04-02", "100", "6"); // no book: blanks
    VoucherRows::header(MainConn, 6, "24D0000006", "BP", "01", 0, 1, "2024-04-01", "100", "40");
    VoucherRows::line(MainConn, "24A0000001", "24A0000001001", 2, "C", "100", "7");
    VoucherRows::line(MainConn, "24A0000002", "24A0000002001", 2, "C", "100", "9");
    VoucherRows::line(MainConn, "24D0000006", "24D0000006001", 2, "D", "100", "40");
    // VoucherRows::line stamps its rows as BR, so the payment's line is given its real type here;
    // otherwise it would pass for a line of the ticked type.
    MainConn.execute("UPDATE mast_trm SET typetra = 'BP' WHERE autotrno = '24D0000006'");
    // Book 02 has a counter but no voucher, so its row must be gone afterwards. BR/01 falls from 9
    // to 3, and the unticked BP keeps its 40.
    MainConn.execute("INSERT INTO NoMast (typetra, mmonth, trno) VALUES ('BR', '01', 9), ('BR', '02', 4), ('BP', '01', 40)");

    const Result r = renumber(MainConn, admin, {QStringLiteral("BR")}, false);
    EXPECT_EQ(r.outcome, Outcome::Done);
    EXPECT_EQ(r.message, QStringLiteral("Completed Successfully....."));
    EXPECT_EQ(numbers("SELECT id, tr_no FROM mast_tra ORDER BY id"), QStringLiteral("1/2 2/1 3/3 4/1 5/2 6/40"));
    // Lines carry the voucher's number; their own numbers stay without transfer.
    EXPECT_EQ(numbers("SELECT autotrno, mtr_no, tr_no FROM mast_trm ORDER BY autotrno"),
              QStringLiteral("24A0000001/2/7 24A0000002/1/9 24D0000006/40/40"));
    // The counters hold the last number given; a book without vouchers has none left.
    EXPECT_EQ(numbers("SELECT typetra, mmonth, trno FROM NoMast ORDER BY typetra, mmonth"),
              QStringLiteral("BP/01/40 BR/  /2 BR/01/3"));
    // The keys must not move with the numbers, since lines find their header through autotrno.
    EXPECT_EQ(numbers("SELECT autotrno FROM mast_tra ORDER BY id"),
              QStringLiteral("24A0000001 24A0000002 24A0000003 24A0000004 24A0000005 24D0000006"));
}

TEST_F(VoucherRenumberingTest, TransferGivesBankAndCashReceiptAndCashPaymentLinesTheNumber)
{
    // lineNumber is what the line's own tr_no must read afterwards: "1" when the new number was
    // transferred to it, "9" when it kept the old one.
    struct Case {
        const char *type;
        bool transfer;
        const char *lineNumber;
    };
    const Case cases[] = {{"BR", true, "1"}, {"CR", true, "1"}, {"CP", true, "1"}, {"BP", true, "9"},
                          {"MJ", true, "9"}, {"BR", false, "9"}};
    for (const Case &c : cases) {
        // With the tables emptied, the one voucher of each case must come out as number 1. NoMast
        // is not emptied, so the second BR case also shows that numbering starts afresh and not
        // from a counter left behind.
        MainConn.execute("DELETE FROM mast_tra");
        MainConn.execute("DELETE FROM mast_trm");
        VoucherRows::header(MainConn, 1, "24X0000001", c.type, "01", 1, 0, "2024-04-05", "100", "9");
        VoucherRows::line(MainConn, "24X0000001", "24X0000001001", 2, "C", "100", "9");
        MainConn.execute(QStringLiteral("UPDATE mast_trm SET typetra = '") + c.type + u'\'');
        EXPECT_EQ(renumber(MainConn, admin, {QString::fromLatin1(c.type)}, c.transfer).outcome, Outcome::Done);
        EXPECT_EQ(numbers("SELECT mtr_no, tr_no FROM mast_trm"), QStringLiteral("1/") + c.lineNumber)
            << c.type << " " << c.transfer;
    }
}

TEST_F(VoucherRenumberingTest, RefusalsChangeNothing)
{
    VoucherRows::header(MainConn, 1, "24A0000001", "BR", "01", 1, 0, "2024-04-05", "100", "7");
    MainConn.execute("INSERT INTO NoMast (typetra, mmonth, trno) VALUES ('BR', '01', 9)");
    // The two figures are run together, 7 and 9 giving "79", and compared again once the refusals
    // are over.
    const QString before = numbers("SELECT tr_no FROM mast_tra") + numbers("SELECT trno FROM NoMast");

    Result r = renumber(MainConn, admin, {}, false);
    EXPECT_EQ(r.outcome, Outcome::NothingTicked);
    EXPECT_EQ(r.message, QStringLiteral("Select Transaction Type For Adjustment"));

    const YearContext::User clerk{7, QStringLiteral("clerk"), false};
    EXPECT_EQ(renumber(MainConn, clerk, {QStringLiteral("BR")}, false).outcome, Outcome::NotAdministrator);

    // A voucher of a ticked type held by an Add or an Edit; an untouched type still passes.
    MainConn.execute("UPDATE mast_tra SET InEdit = 1");
    EXPECT_EQ(renumber(MainConn, admin, {QStringLiteral("BR")}, false).outcome, Outcome::VoucherHeld);
    EXPECT_EQ(renumber(MainConn, admin, {QStringLiteral("CR")}, false).outcome, Outcome::Done);
    MainConn.execute("UPDATE mast_tra SET InEdit = 0");

    // Another workstation with the voucher window open; this workstation's own entry does not count.
    const FormEntry own = Enter_Form(MainConn, admin, QStringLiteral("TRANSACTION"));
    ASSERT_TRUE(own.admitted());
    EXPECT_EQ(renumber(MainConn, admin, {QStringLiteral("CR")}, false).outcome, Outcome::Done);
    // A second connection is a session of its own, which is what makes its entry count as another
    // workstation's.
    Connection other;
    other.open(dbs().yearConnectionString());
    const FormEntry elsewhere = Enter_Form(other, admin, QStringLiteral("TRANSACTION"));
    ASSERT_TRUE(elsewhere.admitted());
    EXPECT_EQ(renumber(MainConn, admin, {QStringLiteral("BR")}, false).outcome, Outcome::VoucherWindowOpen);
    // Each entry is left on the connection that made it. Were the other session's entry to stay,
    // the last renumbering below would be refused like the one before.
    Exit_Form(other, elsewhere);
    Exit_Form(MainConn, own);
    // The counters are narrowed to BR because the CR runs above were allowed to finish.
    EXPECT_EQ(numbers("SELECT tr_no FROM mast_tra") + numbers("SELECT trno FROM NoMast WHERE typetra = 'BR'"), before);
    EXPECT_EQ(renumber(MainConn, admin, {QStringLiteral("BR")}, false).outcome, Outcome::Done);
    EXPECT_EQ(numbers("SELECT tr_no FROM mast_tra"), QStringLiteral("1"));
}

TEST_F(VoucherRenumberingTest, PrintRangeChecks)
{
    // box is the field the refusal points at: 0 for the type, 1 for the book, 2 for the first
    // number, 3 for the last, and -1 in cases that pass.
    struct Case {
        const char *type, *book, *first, *last;
        const char *message;
        int box;
    };
    const Case noBooks[] = {{"BR", "ZZ", "1", "2", "", -1}};  // no books at all: any book passes
    for (const Case &c : noBooks)
        EXPECT_TRUE(checkRange(MainConn, c.type, c.book, c.first, c.last).passed());
    // From the first stored book on, a book code must exist, so "02" is now refused. The lone
    // quote mark must be refused in the same way and not upset the query.
    VoucherRows::book(MainConn, "01", "HDFC", 1);
    // The range is compared by value, not as text: 10 to 9 is refused while 9 to 10 passes, and
    // equal ends are allowed. The SB case shows a type that passes with no book given.
    const Case cases[] = {
        {"", "01", "1", "2", "Not Allowed Blank...Press <F10>", 0},
        {"MJ", "01", "1", "2", "Transaction Type Not Valid ...Press <F10>", 0},
        {"BR", "02", "1", "2", "Document Type Not valid... Press <F10>", 1},
        {"BR", "'", "1", "2", "Document Type Not valid... Press <F10>", 1},
        {"BR", "01", "", "2", "Must Enter Starting Range of Voucher", 2},
        {"BR", "01", "1", "", "Must Enter Ending Range of Voucher", 3},
        {"BR", "01", "10", "9", "Starting Voucher No < = Ending Voucher No", 2},
        {"BR", "01", "9", "9", "", -1},
        {"SB", "", "9", "10", "", -1},
    };
    for (const Case &c : cases) {
        const RangeCheck r = checkRange(MainConn, c.type, c.book, c.first, c.last);
        EXPECT_EQ(r.message, QString::fromLatin1(c.message)) << c.type << c.book << c.first << c.last;
        if (!r.passed()) {
            EXPECT_EQ(r.box, c.box) << c.message;
        }
    }
    // Leaving the type box blank has its own wording, different from the one checkRange gives for
    // a blank type.
    EXPECT_EQ(typeOnLeave("").message, QStringLiteral("Blank Type Not allowed"));
    EXPECT_EQ(typeOnLeave("MJ").message, QStringLiteral("Transaction Type Not Valid ...Press <F10>"));
    EXPECT_TRUE(typeOnLeave("CN").passed());
}
