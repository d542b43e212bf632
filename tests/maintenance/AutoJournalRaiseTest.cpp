// The data post's automatic kasar and TDS journals raised again from the
// adjustments, the adjustment cleanup and the advance transfer's rules.
#include "common/Gates.h"
#include "common/Globals.h"
#include "maintenance/AdjustmentCleanup.h"
#include "maintenance/AdvanceTransfer.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "tests/support/Workstation.h"
#include "vouchers/AutoVouchers.h"

#include <QThread>

#include <gtest/gtest.h>

namespace {

// These ids are typed again as literals in the fixture's `Master` rows and in the expected strings
// (2 as the header's debit account, 80 on the kasar ledger's lines), so changing one here means
// changing those too.
constexpr int Jv = 2, KasarLedger = 80, TdsLedger = 90;

// Only the first column of each result row is kept, so a query that has to check several columns
// must join them into one string, as the callers do with `CONCAT` or `CONCAT_WS`.
QStringList rows(Connection &c, const QString &sql)
{
    QStringList out;
    for (const auto &row : c.fetch(sql).rows)
        out << row.front().toString();
    return out;
}

QStringList headers(Connection &c)
{
    // `CONCAT_WS` leaves out NULL arguments, so the `IFNULL` calls hold the places of the two
    // account columns; without them a header with no credit account would come out one field short
    // and the rest would shift left. The order by key makes the list comparable with a fixed one.
    return rows(c, QStringLiteral("SELECT CONCAT_WS('|', autotrno, IFNULL(db_acc, 'Null'), IFNULL(cr_acc, 'Null'), typetra, "
                                  "entry_code, tr_des, tr_date, amount) FROM mast_tra ORDER BY autotrno"));
}

QStringList lines(Connection &c)
{
    // The last field tells only whether the line's two numbers agree, not what they are. The
    // expected lines therefore do not depend on which number was drawn, and the numbering test can
    // compare the lines of two raises although each raise takes new numbers.
    return rows(c, QStringLiteral("SELECT CONCAT_WS('|', mauto, autotrno, code, amount, IFNULL(crdb, 'Null'), IFNULL(cr_acc, 'Null'), "
                                  "IFNULL(db_acc, 'Null'), typetra, entry_code, tr_date, tr_des, IF(tr_no = mtr_no, 'same', 'differ')) "
                                  "FROM mast_trm ORDER BY mauto"));
}

}  // namespace

class AutoJournalRaiseTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        // Account 2 is the one the expected headers carry as debit account; 80 and 90 are the
        // ledgers the settings below point to, and 80 is the code of the kasar journals' second
        // line.
        year().execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, OP_BAL, CL_BAL) VALUES "
                                      "(2, 'JV A/C', 'JV ACCOUNT', 0, 0), (80, 'KASAR', 'KASAR', 0, 0), (90, 'TDS', 'TDS', 0, 0)"));
        // Both kinds start grouped per bill ("B"). The tests that need another grouping change a
        // copy, so these values hold unless a case says otherwise.
        settings.kapatStyle = QStringLiteral("B");
        settings.tdsStyle = QStringLiteral("B");
        settings.kapatAuto = KasarLedger;
        settings.tdsAuto = TdsLedger;
        // The year end is given as day/month/year text, while the journals are expected to store
        // it as 2024-03-31.
        settings.yearEndDate = QStringLiteral("31/03/2024");
    }
    Connection &year() { return MainConn; }
    // Adjustments: (voucher, date, party, bill, kasar, tds, kind) in this order.
    void adjust(const QString &values)
    {
        // The outer select picks the columns by the short aliases that `row()` gives them; in a
        // `UNION ALL` the first select names the columns. `rec_amt` is 0 so that only the kasar
        // and TDS amounts can reach a journal. `values` must hold at least one select, since an
        // empty derived table is a syntax error.
        year().execute(QStringLiteral("INSERT INTO B_Mast (Autotrno, tr_date, party, bill_no, kapatamt, tdsamt, EntryType, "
                                      "plflag, rec_amt) SELECT v, d, p, b, k, t, e, 'P', 0 FROM (")
                       + values + QStringLiteral(") AS r"));
    }
    QString row(const char *voucher, const char *date, int party, const char *bill, const char *kasar, const char *tds,
                const char *kind)
    {
        // Party, kasar and TDS go in without quotes as numbers, the rest inside quotes but without
        // escaping, so a bill number with an apostrophe cannot be passed this way. Each `arg` call
        // fills the lowest markers still left: the first takes %1 and %2, the party %3, the last
        // %4 to %7, so the calls must keep this order.
        return QStringLiteral("SELECT '%1' AS v, '%2' AS d, %3 AS p, '%4' AS b, %5 AS k, %6 AS t, '%7' AS e")
            .arg(QLatin1String(voucher), QLatin1String(date))
            .arg(party)
            .arg(QLatin1String(bill), QLatin1String(kasar), QLatin1String(tds), QLatin1String(kind));
    }
    AutoVoucherSettings settings;
};

// The journals each grouping and kind of adjustment raises, header and lines.
TEST_F(AutoJournalRaiseTest, EachGroupRaisesItsJournal)
{
    // The tuple follows the parameter order of `row()`, and the two lists follow the field order
    // of `headers()` and `lines()`. An empty `set` means the fixture's settings are used as they
    // are.
    struct Case {
        const char *name;
        std::function<void(AutoVoucherSettings &)> set;
        std::vector<std::tuple<const char *, const char *, int, const char *, const char *, const char *, const char *>> rows;
        QStringList headers, lines;
    };
    // A per-bill key is the letter K or T, the bill number and the party run together: bill 101 of
    // party 7 gives K1017. Nothing separates the parts, so bill 1 of party 23 and bill 12 of party
    // 3 both give K123. Per year the middle part is the adjustment's own calendar year (K2023 and
    // 7), per month the two-digit month (K06 and 7). A line's key adds a three-digit count: 001 is
    // the first party, 002 the ledger with the group's total, 003 a further party.
    const Case cases[] = {
        {"per bill, kasar 5 then 3: the header dated by the second, the lines by the first", {},
         {{"24B1", "2023-05-10", 7, "101", "5", "0", "C"}, {"24B2", "2023-06-20", 7, "101", "3", "0", "C"}},
         {"K1017|2|Null|MJ|K|Kapat Auto Entry|2023-06-20|8.00"},
         {"K1017001|K1017|7|8.00|C|Null|2|MJ|K|2023-05-10|Kapat Auto Entry|same",
          "K1017002|K1017|80|8.00|D|Null|2|MJ|K|2023-05-10|Kapat Auto Entry|same"}},
        {"bill 1 of party 23 and bill 12 of party 3 share K123, each party on its own line", {},
         {{"24B1", "2023-05-10", 23, "1", "4", "0", "C"}, {"24B2", "2023-05-11", 3, "12", "6", "0", "C"}},
         {"K123|2|Null|MJ|K|Kapat Auto Entry|2023-05-11|10.00"},
         {"K123001|K123|23|4.00|C|Null|2|MJ|K|2023-05-10|Kapat Auto Entry|same",
          "K123002|K123|80|10.00|D|Null|2|MJ|K|2023-05-10|Kapat Auto Entry|same",
          "K123003|K123|3|6.00|C|Null|2|MJ|K|2023-05-11|Kapat Auto Entry|same"}},
        {"per year: the calendar year in the key, dated at the year's end",
         [](AutoVoucherSettings &s) { s.kapatStyle = QStringLiteral("Y"); },
         {{"24B1", "2023-06-15", 7, "1", "5", "0", "C"}, {"24B2", "2024-01-15", 7, "2", "2", "0", "C"}},
         {"K20237|2|Null|MJ|K|Kapat Auto Entry|2024-03-31|5.00", "K20247|2|Null|MJ|K|Kapat Auto Entry|2024-03-31|2.00"},
         {"K20237001|K20237|7|5.00|C|Null|2|MJ|K|2024-03-31|Kapat Auto Entry|same",
          "K20237002|K20237|80|5.00|D|Null|2|MJ|K|2024-03-31|Kapat Auto Entry|same",
          "K20247001|K20247|7|2.00|C|Null|2|MJ|K|2024-03-31|Kapat Auto Entry|same",
          "K20247002|K20247|80|2.00|D|Null|2|MJ|K|2024-03-31|Kapat Auto Entry|same"}},
        {"per month: the month in the key, dated at its last day, February by its year",
         [](AutoVoucherSettings &s) { s.kapatStyle = QStringLiteral("M"); },
         {{"24B1", "2023-06-15", 7, "1", "5", "0", "C"}, {"24B2", "2024-02-10", 6, "2", "1", "0", "C"},
          {"24B3", "2023-02-10", 5, "3", "1", "0", "C"}},
         {"K025|2|Null|MJ|K|Kapat Auto Entry|2023-02-28|1.00", "K026|2|Null|MJ|K|Kapat Auto Entry|2024-02-29|1.00",
          "K067|2|Null|MJ|K|Kapat Auto Entry|2023-06-30|5.00"},
         {"K025001|K025|5|1.00|C|Null|2|MJ|K|2023-02-28|Kapat Auto Entry|same",
          "K025002|K025|80|1.00|D|Null|2|MJ|K|2023-02-28|Kapat Auto Entry|same",
          "K026001|K026|6|1.00|C|Null|2|MJ|K|2024-02-29|Kapat Auto Entry|same",
          "K026002|K026|80|1.00|D|Null|2|MJ|K|2024-02-29|Kapat Auto Entry|same",
          "K067001|K067|7|5.00|C|Null|2|MJ|K|2023-06-30|Kapat Auto Entry|same",
          "K067002|K067|80|5.00|D|Null|2|MJ|K|2023-06-30|Kapat Auto Entry|same"}},
        {"a payment's kasar, then a receipt's in the same group: added, the marks the first's", {},
         {{"24C1", "2023-05-10", 7, "9", "2", "0", "D"}, {"24B2", "2023-05-11", 7, "9", "5", "0", "c"}},
         {"K97|2|Null|MJ|K|Kapat Auto Entry|2023-05-11|7.00"},
         {"K97001|K97|7|7.00|D|Null|2|MJ|K|2023-05-10|Kapat Auto Entry|same",
          "K97002|K97|80|7.00|C|Null|2|MJ|K|2023-05-10|Kapat Auto Entry|same"}},
        {"TDS without a TDS ledger: line 001 alone; a kind neither C nor D, no kasar and another style raise none",
         [](AutoVoucherSettings &s) { s.tdsAuto = 0; },
         {{"24B1", "2023-05-10", 7, "4", "0", "9", "C"}, {"24B2", "2023-05-10", 8, "5", "3", "3", "J"},
          {"24B3", "2023-05-10", 9, "6", "-3", "0", "C"}},
         {"T47|2|Null|MJ|T|TDS Auto Entry|2023-05-10|9.00"},
         {"T47001|T47|7|9.00|C|Null|2|MJ|T|2023-05-10|TDS Auto Entry|same"}},
        {"a style other than B, Y and M keys no journal", [](AutoVoucherSettings &s) { s.kapatStyle = QStringLiteral("Q"); },
         {{"24B1", "2023-05-10", 7, "4", "5", "0", "C"}}, {}, {}},
    };
    for (const Case &c : cases) {
        // The cases share one database, so the adjustments and journals of the case before must go
        // first. The number counter is not reset, which does no harm because neither expected list
        // shows a number.
        year().execute(QStringLiteral("DELETE FROM B_Mast; DELETE FROM mast_tra; DELETE FROM mast_trm"));
        // A fresh copy for each case keeps a changed style or ledger from reaching the next one.
        AutoVoucherSettings s = settings;
        if (c.set)
            c.set(s);
        QStringList values;
        // The selects are joined with `UNION ALL` below because a plain `UNION` would merge two
        // adjustments that are equal in every column.
        for (const auto &[v, d, p, b, k, t, e] : c.rows)
            values << row(v, d, p, b, k, t, e);
        adjust(values.join(QStringLiteral(" UNION ALL ")));
        // A stale journal of the same key and another of an old grouping go.
        year().execute(QStringLiteral("INSERT INTO mast_tra (autotrno, typetra, amount) VALUES ('K1017', 'MJ', 99), ('T999', 'MJ', 1);"
                                      "INSERT INTO mast_trm (mauto, autotrno, amount) VALUES ('K1017001', 'K1017', 99)"));
        // K1017 is also the key the first case raises, so there the old amount 99 must give way to
        // 8.00; in the other cases it belongs to no group, as T999 never does, and both must be
        // gone altogether. The last case shows that this holds even when nothing new is raised.
        raiseAutoVouchersAgain(year(), s);
        EXPECT_EQ(headers(year()), c.headers) << c.name;
        EXPECT_EQ(lines(year()), c.lines) << c.name;
        // With the settings the raise has just used, the check must find nothing to report; its
        // findings are joined into the failure message so that a broken case shows what differs.
        EXPECT_TRUE(autoVoucherDifferences(year(), s).isEmpty()) << c.name << autoVoucherDifferences(year(), s).join(u'\n').toStdString();
    }
}

// Three journals take three consecutive numbers in the order their keys first
// occur, each row's kasar before its TDS; a second raise makes the same journals
// under new numbers, none given twice.
TEST_F(AutoJournalRaiseTest, JournalsAreNumberedInOneDrawInTheOrderTheyFirstOccur)
{
    // The counter stands at the last number given, so with 40 stored the first journal gets 41.
    year().execute(QStringLiteral("INSERT INTO NoMast (typetra, mmonth, trno) VALUES ('MJ', '', 40)"));
    // Bills 300, 100, 300 make T3007 come first, though it would sort last by key. The third
    // adjustment falls into the group the first one opened and takes no number of its own.
    adjust(row("24B1", "2023-05-10", 7, "300", "0", "2", "C") + QStringLiteral(" UNION ALL ")
           + row("24B2", "2023-05-11", 7, "100", "5", "1", "C") + QStringLiteral(" UNION ALL ")
           + row("24B3", "2023-05-12", 7, "300", "0", "4", "C"));
    // The cast sorts by value; as text, 100 would come before 41.
    const QString numbers = QStringLiteral("SELECT CONCAT(autotrno, '=', tr_no) FROM mast_tra ORDER BY CAST(tr_no AS UNSIGNED)");
    // The result counts journals and not amounts: the four amounts 2, 5, 1 and 4 fall into three
    // groups, since 2 and 4 share T3007.
    EXPECT_EQ(raiseAutoVouchersAgain(year(), settings), 3);
    EXPECT_EQ(rows(year(), numbers), (QStringList{"T3007=41", "K1007=42", "T1007=43"}));
    const QStringList once = lines(year());
    raiseAutoVouchersAgain(year(), settings);
    // The second raise goes on from 43 and does not give 41 to 43 again, although the journals
    // that had them were replaced.
    EXPECT_EQ(rows(year(), numbers), (QStringList{"T3007=44", "K1007=45", "T1007=46"}));
    EXPECT_EQ(lines(year()), once);
    // Two raises of three journals each move the counter from 40 to 46, so no number is drawn and
    // left over.
    EXPECT_EQ(year().scalar(QStringLiteral("SELECT trno FROM NoMast WHERE typetra = 'MJ'")).toString(), QStringLiteral("46"));
}

// Keys and bill numbers go into the statements as literals: a bill number with
// an apostrophe and a backslash keys its journal like any other.
TEST_F(AutoJournalRaiseTest, ABillNumberWithQuotesKeysItsJournal)
{
    // Written directly because `row()` does not escape its values. After the C++ and SQL escapes
    // the stored bill number is O'K\1, so with party 7 the key is KO'K\17.
    year().execute(QStringLiteral("INSERT INTO B_Mast (Autotrno, tr_date, party, bill_no, kapatamt, tdsamt, EntryType) VALUES "
                                  "('24B1', '2023-05-10', 7, 'O''K\\\\1', 5, 0, 'C')"));
    raiseAutoVouchersAgain(year(), settings);
    EXPECT_EQ(rows(year(), QStringLiteral("SELECT autotrno FROM mast_tra")), QStringList{QStringLiteral("KO'K\\17")});
    EXPECT_EQ(rows(year(), QStringLiteral("SELECT mauto FROM mast_trm ORDER BY mauto")),
              (QStringList{QStringLiteral("KO'K\\17001"), QStringLiteral("KO'K\\17002")}));
}

// The cleanup: an adjustment whose line is found neither by its key nor by the
// voucher and party goes to b_mastdel and its bill drops by what it added; one
// found either way stays; the notes' adjustments go with their notes.
TEST_F(AutoJournalRaiseTest, TheCleanupTakesOutTheAdjustmentsOfGoneLinesAndNotes)
{
    // The second line's key ends in 001 while the adjustment for it names 999, so only voucher and
    // party can match it. The notes are numbered crosswise: 24 exists only as a debit note and 6
    // only as a credit note, so looking in the wrong table would keep adjustments 6 and 8 and drop
    // 7 and 9.
    year().execute(QStringLiteral(
        "INSERT INTO mast_trm (mauto, autotrno, code, amount) VALUES ('24B0000001001', '24B0000001', 7, 100), "
        "('24C0000002001', '24C0000002', 8, 100);"
        "INSERT INTO Db_Mast (Autotrno, BillNo, PartyAuto) VALUES (24, 'D24', 7);"
        "INSERT INTO Cr_Mast (Autotrno, BillNo, PartyAuto) VALUES (6, 'C6', 7);"
        "INSERT INTO A_Mast (autotrno, bill_no, party, bill_amt, rec_amt, op_flag) VALUES ('S1', 'A1', 7, 1000, 0, 0), "
        "('S2', 'A2', 8, 1000, 0, 0), ('S3', 'A3', 9, 1000, 0, 0)"));
    // id: voucher, party, bill, mark, line key, amount, kasar, TDS
    year().execute(QStringLiteral(
        "INSERT INTO B_Mast (id, Autotrno, party, bautotrno, plflag, trsubtrno, rec_amt, kapatamt, tdsamt, EntryType) VALUES "
        "(1, '24B0000001', 7, 'S1', 'P', '24B0000001001', 100, 5, 1, 'C'),"    // found by its line key
        "(2, '24C0000002', 8, 'S2', 'P', '24C0000002999', 50, 0, 0, 'D'),"     // found by voucher and party
        "(3, '24B0000003', 9, 'S3', 'P', '24B0000003001', 200, 10, 5, 'C'),"   // gone: takes 215 off
        "(4, '24D0000004', 9, 'S3', 'L', '24D0000004001', 30, 0, 0, 'C'),"     // gone, an \"L\": gives 30 back
        "(5, '24BR000005', 9, 'S3', 'P', 'x', 1, 0, 0, 'C'),"                  // \"BR\": no voucher of this pass
        "(6, '24DR0000006', 9, 'S3', 'P', 'x', 7, 0, 0, 'C'),"                 // a debit note that is gone
        "(7, '24DR0000024', 7, 'S1', 'P', 'x', 3, 0, 0, 'C'),"                 // its note (24) is there
        "(8, '24CR0000024', 9, 'S3', 'P', 'x', 11, 0, 0, 'C'),"                // a credit note that is gone
        "(9, '24CR0000006', 7, 'S1', 'P', 'x', 2, 0, 0, 'C');"                 // its note (6) is there
        "UPDATE A_Mast a JOIN (SELECT bautotrno, SUM(IF(plflag = 'P', 1, -1) * (rec_amt + kapatamt + tdsamt)) AS r FROM B_Mast "
        "GROUP BY bautotrno) b ON b.bautotrno = a.autotrno SET a.rec_amt = b.r"));
    // The update above sets each bill from its adjustments, with "L" rows counted as minus: 215 -
    // 30 + 1 + 7 + 11 = 204 for S3. The bills thus agree with their adjustments before the cleanup
    // starts.
    EXPECT_EQ(year().scalar(QStringLiteral("SELECT rec_amt FROM A_Mast WHERE autotrno = 'S3'")).toString(), QStringLiteral("204.00"));
    QStringList told;
    // The callback collects the progress texts, so the order of the passes is checked too:
    // transactions, debit notes, credit notes, then the closing text.
    const AdjustmentCleanup::Outcome o =
        AdjustmentCleanup::run(year(), YearContext::User{1, QStringLiteral("Admin"), true}, [&](const QString &s) { told << s; });
    EXPECT_TRUE(o.done);
    EXPECT_EQ(o.message, QStringLiteral("PLEASE RUN BILL POSTING.."));
    EXPECT_EQ(told, (QStringList{"Delete From Transaction ", "Delete From Debit Note", "Delete From Credit Note", "Completed..."}));
    EXPECT_EQ(rows(year(), QStringLiteral("SELECT id FROM B_Mast ORDER BY id")), (QStringList{"1", "2", "5", "7", "9"}));
    // The rows taken out keep their id, voucher and amount in `b_mastdel`, so what was removed can
    // still be traced.
    EXPECT_EQ(rows(year(), QStringLiteral("SELECT CONCAT(id, '/', Autotrno, '/', rec_amt) FROM b_mastdel ORDER BY id")),
              (QStringList{"3/24B0000003/200.00", "4/24D0000004/30.00", "6/24DR0000006/7.00", "8/24CR0000024/11.00"}));
    // 204 - 215 + 30 - 7 - 11: what the remaining row ("BR", 1) settles.
    EXPECT_EQ(year().scalar(QStringLiteral("SELECT rec_amt FROM A_Mast WHERE autotrno = 'S3'")).toString(), QStringLiteral("1.00"));
    // S1 keeps all its adjustments, so its amount stays at 100 + 5 + 1 + 3 + 2 = 111.
    EXPECT_EQ(year().scalar(QStringLiteral("SELECT rec_amt FROM A_Mast WHERE autotrno = 'S1'")).toString(), QStringLiteral("111.00"));

    // An operator who is no administrator, and a failure half way: nothing moves.
    year().execute(QStringLiteral("DELETE FROM mast_trm"));
    // With `mast_trm` empty, adjustments 1 and 2 have lost their lines and a run that went through
    // would take them out. Both attempts below therefore have something to move, and finding the
    // rows unchanged means something.
    EXPECT_EQ(AdjustmentCleanup::run(year(), YearContext::User{7, QStringLiteral("meena"), false}).message,
              QStringLiteral("Sorry.......You Have No Rights ........."));
    // The failure is set up on a separate connection, so the hook does not touch the statements
    // that `year()` runs for the checks.
    Connection own;
    own.open(dbs().yearConnectionString());
    // The hook throws before the matching statement runs. The comparison is case-sensitive and
    // looks at the start of the text, so if the cleanup's statement were worded differently the
    // hook would not fire and the run would succeed.
    own.setBeforeStatementHook([](const QString &sql) {
        if (sql.startsWith(QStringLiteral("delete from b_mast")))
            throw DbError(DbError::GeneralFailure, QStringLiteral("Lock wait timeout exceeded"));
    });
    const AdjustmentCleanup::Outcome failed = AdjustmentCleanup::run(own, YearContext::User{1, QStringLiteral("Admin"), true});
    EXPECT_FALSE(failed.done);
    EXPECT_EQ(failed.message, QStringLiteral("The adjustment cleanup stopped and changed nothing: Lock wait timeout exceeded"));
    EXPECT_EQ(rows(year(), QStringLiteral("SELECT id FROM B_Mast ORDER BY id")), (QStringList{"1", "2", "5", "7", "9"}));
    // Still the four rows of the first run: the failed one leaves no copies behind.
    EXPECT_EQ(year().scalar(QStringLiteral("SELECT COUNT(*) FROM b_mastdel")).toString(), QStringLiteral("4"));
}

// The cleanup asks in its own unit of work whether anyone works in the year: an
// entry open on a live workstation (whose voucher may not have stored the line
// its adjustment names yet) or a year end holding its lock refuses it, and no
// adjustment or bill moves.
TEST_F(AutoJournalRaiseTest, TheCleanupIsRefusedWhileAnEntryIsOpenOrALongRunHoldsItsLock)
{
    // The adjustment names a line that `mast_trm` does not hold, so a cleanup that was admitted
    // would remove it and take 200 off the bill. Only the refusal keeps it here.
    year().execute(QStringLiteral(
        "INSERT INTO A_Mast (autotrno, bill_no, party, bill_amt, rec_amt, op_flag) VALUES ('S3', 'A3', 9, 1000, 200, 0);"
        "INSERT INTO B_Mast (id, Autotrno, party, bautotrno, plflag, trsubtrno, rec_amt, kapatamt, tdsamt, EntryType) VALUES "
        "(3, '24B0000003', 9, 'S3', 'P', '24B0000003001', 200, 0, 0, 'C')"));
    const YearContext::User admin{1, QStringLiteral("Admin"), true};
    // Checked after each refusal: the adjustment is still there, nothing was copied to `b_mastdel`
    // and the bill still has its 200.
    auto untouched = [&] {
        EXPECT_EQ(rows(year(), QStringLiteral("SELECT id FROM B_Mast ORDER BY id")), QStringList{"3"});
        EXPECT_EQ(year().scalar(QStringLiteral("SELECT COUNT(*) FROM b_mastdel")).toString(), QStringLiteral("0"));
        EXPECT_EQ(year().scalar(QStringLiteral("SELECT rec_amt FROM A_Mast WHERE autotrno = 'S3'")).toString(),
                  QStringLiteral("200.00"));
    };

    // The entry is opened on a connection of its own to play a second workstation. Its server lock
    // belongs to that connection, which lets the test end the entry later just by closing it.
    Connection other;
    other.open(dbs().yearConnectionString());
    const FormEntry live = Enter_Form(other, YearContext::User{7, QStringLiteral("meena"), false}, QStringLiteral("Bank Receipt"));
    // Without an admitted entry the refusal checked next would have no cause, so the test stops
    // here.
    ASSERT_TRUE(live.admitted());
    const AdjustmentCleanup::Outcome open = AdjustmentCleanup::run(year(), admin);
    EXPECT_FALSE(open.done);
    EXPECT_EQ(open.message, QStringLiteral("Other Users Exists in Entry....Let them Finish !!!!\nmeena: Bank Receipt"));
    untouched();
    other.close();  // the workstation stops: its entry's server lock goes with it
    // The server frees it as soon as it has seen the connection go.
    const QString entryLockFree = QStringLiteral("SELECT IS_FREE_LOCK(%1)")
                                      .arg(SqlText::quote(entryServerLockName(year(), live.id)));
    // Waits in steps of 10 ms, at least 5 seconds in all if the lock stays taken. Without the wait
    // the next run could still meet the closed workstation's lock and be refused for the wrong
    // reason.
    for (int i = 0; i < 500 && year().scalar(entryLockFree).toInt() != 1; ++i)
        QThread::msleep(10);

    // The lock is taken through the same connection that runs the cleanup, so a long run's lock
    // refuses it even there.
    ASSERT_TRUE(takeNamedLock(year(), QStringLiteral("YearEnd"), QStringLiteral("ravi")));
    const AdjustmentCleanup::Outcome held = AdjustmentCleanup::run(year(), admin);
    EXPECT_FALSE(held.done);
    // Only the end of the message is compared: who holds the lock and which lock it is.
    EXPECT_TRUE(held.message.endsWith(QStringLiteral("ravi: YearEnd"))) << held.message.toStdString();
    untouched();

    // The lock freed, the stopped workstation's entry row goes and the cleanup runs.
    releaseNamedLock(year(), QStringLiteral("YearEnd"), QStringLiteral("ravi"));
    // The same adjustment that was refused twice now goes, and the bill falls from 200 to 0, which
    // shows that the locks alone had held it back.
    EXPECT_TRUE(AdjustmentCleanup::run(year(), admin).done);
    EXPECT_TRUE(rows(year(), QStringLiteral("SELECT id FROM B_Mast")).isEmpty());
    EXPECT_EQ(year().scalar(QStringLiteral("SELECT rec_amt FROM A_Mast WHERE autotrno = 'S3'")).toString(), QStringLiteral("0.00"));
}

// Works on one bill, A9 of party 7, which starts with 50 received, so the expected amounts are 50
// plus what the transfer adds.
class AdvanceTransferTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        MainConn.execute(QStringLiteral("INSERT INTO A_Mast (autotrno, bill_no, party, bill_amt, rec_amt, op_flag) "
                                        "VALUES ('24S0000009', 'A9', 7, 1000, 50, 0)"));
    }
    // Advances of party 7: (line, kind, date, amount, tick).
    void advance(const char *line, const char *kind, const char *date, const char *amount, int tick = -1)
    {
        // The first ten characters of the line key are the voucher: 24C0000002001 belongs to
        // 24C0000002. The tick is stored in `AGBILL`, -1 for ticked and 0 for not.
        MainConn.execute(QStringLiteral("INSERT INTO mast_trm (mauto, autotrno, code, typetra, tr_date, tr_no, advamt, AGBILL, cheque) "
                                        "VALUES ('%1', LEFT('%1', 10), 7, '%2', '%3', 'R%1', %4, %5, 'CH')")
                             .arg(QLatin1String(line), QLatin1String(kind), QLatin1String(date), QLatin1String(amount))
                             .arg(tick));
    }
    // The calling letter decides which advances are offered: "S" takes the receipts (BR, CR), "P"
    // the payments (BP, CP). The defaults name the bill the fixture inserts; another key stands
    // for a bill that `A_Mast` does not have.
    AdvanceTransfer::Inputs inputs(const char *amount, const char *calling = "S", const char *key = "24S0000009")
    {
        return {7, QStringLiteral("A9"), Decimal::fromText(QLatin1String(amount)), QLatin1String(calling), QLatin1String(key)};
    }
    QStringList written()
    {
        // Sorted by id, so the list shows the order in which the rows were written and with it the
        // order in which the advances were used up.
        return rows(MainConn, QStringLiteral("SELECT CONCAT_WS('|', Autotrno, tr_date, party, bautotrno, bill_no, plflag, trsubtrno, "
                                             "rec_amt, kapatamt, tdsamt, cheque, EntryType) FROM B_Mast ORDER BY id"));
    }
    // The key is fixed, so a case that transfers to another bill still reads A9 and shows that it
    // was left alone.
    QString received() { return MainConn.scalar(QStringLiteral("SELECT rec_amt FROM A_Mast WHERE autotrno = '24S0000009'")).toString(); }
};

TEST_F(AdvanceTransferTest, TheTickedAdvancesCoverTheBillOldestFirst)
{
    struct Advance {
        const char *line, *kind, *date, *amount;
        int tick;
    };
    // `received` is what A9 holds afterwards; `total` is the sum of the ticked advances in full,
    // whatever the bill needs of them.
    struct Case {
        const char *name;
        std::vector<Advance> advances;
        const char *amount, *calling, *key;
        QStringList rows;
        const char *received, *total;
    };
    // Receipts and payments of party 7, one not ticked, one of no advance left.
    const std::vector<Advance> book{{"24C0000002001", "CR", "2024-05-03", "700", -1}, {"24B0000001001", "BR", "2024-05-01", "600", -1},
                                    {"24B0000003001", "BR", "2024-05-02", "900", 0},  {"24B0000004001", "BR", "2024-05-04", "0", -1},
                                    {"24B0000005001", "BP", "2024-04-20", "200", -1}, {"24C0000006001", "CP", "2024-04-21", "300", -1}};
    // In the first case 600 is used whole and 1000 - 600 = 400 comes from the 700, so the bill
    // goes from 50 to 1050 while the ticked total is 1300. The receipt of 3 May is inserted before
    // that of 1 May, so taking them as inserted would give other rows. When the advances run
    // short, as with 200 and 100 against 500, only 300 is added and the bill ends at 350.
    const Case cases[] = {
        {"1000 from 600 and 700, the unticked 900 passed over", book, "1000.00", "S", "24S0000009",
         {"24B0000001|2024-05-01|7|24S0000009|A9|P|24B0000001001|600.00|0.00|0.00|CH|C",
          "24C0000002|2024-05-03|7|24S0000009|A9|P|24C0000002001|400.00|0.00|0.00|CH|C"},
         "1050.00", "1300.00"},
        {"500 from 200 and 100: 200 stays open",
         {{"24B0000001001", "BR", "2024-05-01", "200", -1}, {"24C0000002001", "CR", "2024-05-03", "100", -1}}, "500", "S",
         "24S0000009",
         {"24B0000001|2024-05-01|7|24S0000009|A9|P|24B0000001001|200.00|0.00|0.00|CH|C",
          "24C0000002|2024-05-03|7|24S0000009|A9|P|24C0000002001|100.00|0.00|0.00|CH|C"},
         "350.00", "300.00"},
        {"a purchase bill takes the payments, as \"D\"", book, "250", "P", "24S0000009",
         {"24B0000005|2024-04-20|7|24S0000009|A9|P|24B0000005001|200.00|0.00|0.00|CH|D",
          "24C0000006|2024-04-21|7|24S0000009|A9|P|24C0000006001|50.00|0.00|0.00|CH|D"},
         "300.00", "500.00"},
        {"a bill missing from A_Mast: the rows, no received amount", book, "100", "S", "24S0000077",
         {"24B0000001|2024-05-01|7|24S0000077|A9|P|24B0000001001|100.00|0.00|0.00|CH|C"}, "50.00", "1300.00"},
    };
    for (const Case &c : cases) {
        // Puts the received amount back to 50, since each case counts from there.
        MainConn.execute(QStringLiteral("DELETE FROM mast_trm; DELETE FROM B_Mast; UPDATE A_Mast SET rec_amt = 50"));
        for (const Advance &a : c.advances)
            advance(a.line, a.kind, a.date, a.amount, a.tick);
        // The list read here is handed on to `transfer`, so both calls must get the same inputs.
        const auto advances = AdvanceTransfer::advances(MainConn, inputs(c.amount, c.calling, c.key));
        EXPECT_EQ(AdvanceTransfer::tickedTotal(advances).toString(2), QLatin1String(c.total)) << c.name;
        const AdvanceTransfer::Outcome o = AdvanceTransfer::transfer(MainConn, inputs(c.amount, c.calling, c.key), advances);
        // Advances that run short and a bill missing from `A_Mast` both still count as done.
        EXPECT_TRUE(o.done) << c.name << o.message.toStdString();
        EXPECT_EQ(written(), c.rows) << c.name;
        EXPECT_EQ(received(), QLatin1String(c.received)) << c.name;
    }
}

TEST_F(AdvanceTransferTest, NoAdvanceOrNoTickWritesNothingAndAFailureWritesNothing)
{
    // Tick 0: the advance is offered in the list but not chosen, so the transfer reports done and
    // writes nothing.
    advance("24B0000001001", "BR", "2024-05-01", "600", 0);
    auto a = AdvanceTransfer::advances(MainConn, inputs("1000"));
    ASSERT_EQ(a.size(), 1u);
    EXPECT_TRUE(AdvanceTransfer::transfer(MainConn, inputs("1000"), a).done);
    EXPECT_TRUE(written().isEmpty());
    EXPECT_EQ(received(), QStringLiteral("50.00"));
    // The only advance stored is a receipt, so a purchase bill is offered none.
    EXPECT_TRUE(AdvanceTransfer::advances(MainConn, inputs("1000", "P")).empty());

    advance("24C0000002001", "CR", "2024-05-03", "700");
    a = AdvanceTransfer::advances(MainConn, inputs("1000"));
    // The older advance comes first, so this ticks the 600 that is stored unticked. The change is
    // in memory only, which lets the last check see whether the failed transfer left the tick in
    // the table.
    a[0].ticked = true;
    Connection own;
    own.open(dbs().yearConnectionString());
    // Stops the transfer where it would add to the bill's received amount. The text must start
    // exactly like this, in lower case, or the hook lets it through.
    own.setBeforeStatementHook([](const QString &sql) {
        if (sql.startsWith(QStringLiteral("update a_mast")))
            throw DbError(DbError::GeneralFailure, QStringLiteral("Lock wait timeout exceeded"));
    });
    const AdvanceTransfer::Outcome o = AdvanceTransfer::transfer(own, inputs("1000"), a);
    EXPECT_FALSE(o.done);
    EXPECT_EQ(o.message, QStringLiteral("The transfer was not made and nothing was written: Lock wait timeout exceeded"));
    // Both advances are ticked by now, so a transfer that went through would have left rows for
    // 600 and 400 here and raised the bill to 1050.
    EXPECT_TRUE(written().isEmpty());
    EXPECT_EQ(received(), QStringLiteral("50.00"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT AGBILL FROM mast_trm WHERE mauto = '24B0000001001'")).toString(),
              QStringLiteral("0.00"));
}
