// The data post's run: the same rows as the one-statement-a-posting run it
// replaces, each rule's figures, and its gate.
#include "bench/GeneratedYear.h"
#include "common/BalanceCheck.h"
#include "common/DocumentSave.h"
#include "common/Gates.h"
#include "common/Globals.h"
#include "common/RowEditLock.h"
#include "maintenance/LockReset.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "tests/maintenance/DataPostFixture.h"
#include "tests/maintenance/DataPostOracle.h"
#include "tests/support/SettingFor.h"
#include "tests/support/TcpRelay.h"
#include "tests/vouchers/VoucherRows.h"
#include "vouchers/AutoVouchers.h"
#include "vouchers/VoucherStore.h"

#include <QCoreApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>
#include <algorithm>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace DataPostFixture;

namespace {

// Every row of the tables the run rebuilds, in key order.
QStringList rebuiltRows(Connection &year)
{
    QStringList out;
    for (const char *sql : {"SELECT * FROM Master ORDER BY AutoTrNo", "SELECT * FROM A_Mast ORDER BY autotrno",
                            "SELECT * FROM ItemMaster ORDER BY Autotrno",
                            "SELECT autotrno, db_acc, cr_acc, typetra, entry_code, tr_no, tr_des, tr_date, amount, InEdit FROM mast_tra "
                            "ORDER BY autotrno",
                            "SELECT * FROM mast_trm ORDER BY mauto"}) {
        out << QString::fromLatin1(sql);
        out << rowTexts(year, QString::fromLatin1(sql));
    }
    return out;
}

QString one(Connection &c, const QString &sql)
{
    const DbValue v = c.scalar(sql);
    return v.isNull() ? QStringLiteral("Null") : v.toString();
}

}  // namespace

class DataPostTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        Conn.execute(QStringLiteral("INSERT INTO myyear (cauto, myear) VALUES (%1, 2024)").arg(CompNo));
    }
    Connection &year() { return MainConn; }
    DataPost::Outcome runOn(Connection &c, const DataPost::Settings &s)
    {
        Connection own;
        own.open(TestServer::get().connectionString(c.databaseName()));
        return DataPost::run(own, s);
    }
    DataPost::Outcome run(const DataPost::Settings &s = settings()) { return runOn(year(), s); }
};

// The run and the one-by-one run, on two copies of the small year, for the whole year
// and for narrower runs: every row of the ledgers, bills, items and vouchers alike.
TEST_F(DataPostTest, TheRunLeavesTheRowsTheOneByOneRunLeaves)
{
    struct Case {
        const char *name;
        std::function<void(DataPost::Selection &)> choose;
    };
    const Case cases[] = {
        {"the whole year", [](DataPost::Selection &) {}},
        {"to February", [](DataPost::Selection &s) { s.to = QDate(2025, 2, 28); }},
        {"from June, no sales or receipts", [](DataPost::Selection &s) {
             s.from = QDate(2024, 6, 1);
             s.sale = false;
             s.cr = false;
         }},
        {"no vouchers", [](DataPost::Selection &s) { s.transaction = false; }},
        {"every box cleared", [](DataPost::Selection &s) {
             s.purchase = s.sale = s.credit = s.debit = s.transaction = false;
             s.jr = s.br = s.bp = s.cr = s.cp = s.jp = false;
         }},
    };
    for (const Case &c : cases) {
        DataPost::Settings s = settings();
        c.choose(s.selection);
        Connection runYear, oracleYear;
        runYear.open(TestServer::get().connectionString(dbs().freshYear(QStringLiteral("post_run"))));
        oracleYear.open(TestServer::get().connectionString(dbs().freshYear(QStringLiteral("post_oracle"))));
        fill(runYear);
        fill(oracleYear);
        ASSERT_TRUE(runOn(runYear, s).done()) << c.name;
        DataPostOracle::run(oracleYear, s);
        EXPECT_EQ(rebuiltRows(runYear).join(u'\n').toStdString(), rebuiltRows(oracleYear).join(u'\n').toStdString())
            << c.name;
    }
}

TEST_F(DataPostTest, EachRuleOfTheRunGivesItsFigure)
{
    fill(year());
    ASSERT_TRUE(run().done());
    struct Expected {
        const char *what;
        const char *sql;
        const char *value;
    };
    const Expected expected[] = {
        {"P 1000, L 200", "SELECT rec_amt FROM A_Mast WHERE autotrno = '24S0000001'", "800.00"},
        {"1000 with kasar 10 and TDS 20", "SELECT rec_amt FROM A_Mast WHERE autotrno = '23OPEN1'", "1030.00"},
        {"kasar ledger", "SELECT cl_bal FROM Master WHERE AutoTrNo = 8", "10.00"},
        {"TDS ledger", "SELECT cl_bal FROM Master WHERE AutoTrNo = 9", "20.00"},
        // 100 + sale 1120 - receipt 1000 - kasar and TDS 30 - credit note 40 - CR 300
        {"the party", "SELECT cl_bal FROM Master WHERE AutoTrNo = 21", "-150.00"},
        // -50 + a sale of 300 + the "c" line of -500 as a debit of 500 + BP 400 + the March journal 70
        {"negative amounts by their size, \"c\" a debit", "SELECT cl_bal FROM Master WHERE AutoTrNo = 22", "1220.00"},
        // 5000 + CR 300 - the payment of -500 as a credit of 500
        {"the cash", "SELECT cl_bal FROM Master WHERE AutoTrNo = 1", "4800.00"},
        {"the \"AD\" advance settles its bill", "SELECT rec_amt FROM A_Mast WHERE autotrno = '23OPEN2'", "105.00"},
        {"op_flag -1 becomes 1", "SELECT op_flag FROM A_Mast WHERE autotrno = '23OPEN2'", "1"},
        {"a bill of no document goes", "SELECT COUNT(*) FROM A_Mast WHERE autotrno = '24OLD'", "0"},
        {"null op_bal", "SELECT CONCAT(OP_BAL, '/', CL_BAL) FROM Master WHERE AutoTrNo = 25", "0.00/0.00"},
        {"\"y\" raises a bill", "SELECT CONCAT(bill_no, '/', party, '/', bill_amt, '/', purcflag) FROM A_Mast WHERE autotrno = '24J0000003001'",
         "R3/23/200.00/0"},
        {"an empty mark raises none", "SELECT COUNT(*) FROM A_Mast WHERE autotrno = '24J0000003002'", "0"},
        {"a purchase's bill carries the supplier's number", "SELECT CONCAT(bill_no, '/', purcflag) FROM A_Mast WHERE autotrno = '24P0000001'",
         "INV/77/1"},
        {"an unregistered dealer's bill", "SELECT CONCAT(bill_no, '/', bill_amt, '/', party) FROM A_Mast WHERE autotrno = '24P0000009'",
         "U1/500.00/24"},
        {"no code, no bill", "SELECT COUNT(*) FROM A_Mast WHERE autotrno = ''", "0"},
        {"0.1 + 0.2", "SELECT ClQty FROM ItemMaster WHERE Autotrno = 1", "0.300"},
        {"2.5 less a return of 0.5", "SELECT ClQty FROM ItemMaster WHERE Autotrno = 2", "2.000"},
        {"only sold", "SELECT CONCAT(ClQty, '/', ClValue) FROM ItemMaster WHERE Autotrno = 3", "-4.000/-1210.00"},
        {"a line of no document", "SELECT CONCAT(ClQty, '/', ClValue) FROM ItemMaster WHERE Autotrno = 4", "1.000/10.00"},
        {"a line whose document is gone", "SELECT ClQty FROM ItemMaster WHERE Autotrno = 5", "-3.000"},
        {"a line's advance", "SELECT advamt FROM mast_trm WHERE mauto = '24B0000001001'", "2030.00"},
        {"a header without accounts goes with its lines", "SELECT COUNT(*) FROM mast_trm WHERE autotrno = '24B0000004'", "0"},
        {"the final accounts' journal goes", "SELECT COUNT(*) FROM mast_tra WHERE autotrno = '24P&L0001'", "0"},
        {"a kasar journal the adjustments do not raise goes", "SELECT COUNT(*) FROM mast_trm WHERE autotrno = 'K1017'", "0"},
        {"the receipt's kasar, per bill", "SELECT GROUP_CONCAT(CONCAT(mauto, '/', code, '/', crdb, '/', amount) ORDER BY mauto) "
         "FROM mast_trm WHERE autotrno = 'KO121'", "KO121001/21/C/10.00,KO121002/8/D/10.00"},
        {"the advance's kasar too", "SELECT amount FROM mast_tra WHERE autotrno = 'KO222'", "5.00"},
        {"the receipt's TDS, per month", "SELECT CONCAT(tr_date, '/', amount) FROM mast_tra WHERE autotrno = 'T0521'",
         "2024-05-31/20.00"},
        {"edit flags", "SELECT SUM(Editing) FROM A_Mast", "0"},
        {"bill series", "SELECT SUM(InEdit) FROM BILLSRNO", "0"},
    };
    for (const Expected &e : expected)
        EXPECT_EQ(one(year(), QString::fromLatin1(e.sql)), QString::fromLatin1(e.value)) << e.what;
    EXPECT_EQ(one(Conn, QStringLiteral("SELECT post_dt FROM myyear WHERE myear = 2024 AND cauto = %1").arg(CompNo)),
              QStringLiteral("2024-12-01"));
}

// With "Transaction" unticked, and with dates that hold no voucher, the
// journals are still deleted and raised again: nothing doubled, nothing missing.
TEST_F(DataPostTest, TheJournalsAreRaisedOnceWhateverTheBoxesAndDates)
{
    fill(year());
    const QString journals = QStringLiteral("SELECT GROUP_CONCAT(CONCAT(h.autotrno, '=', h.amount, '/', l.amount) ORDER BY l.mauto) "
                                            "FROM mast_tra h JOIN mast_trm l ON l.autotrno = h.autotrno "
                                            "WHERE LEFT(h.autotrno, 1) IN ('K','T')");
    const QString expected = QStringLiteral("KO121=10.00/10.00,KO121=10.00/10.00,KO222=5.00/5.00,KO222=5.00/5.00,"
                                            "T0521=20.00/20.00,T0521=20.00/20.00");
    DataPost::Settings unticked = settings();
    unticked.selection.transaction = false;
    DataPost::Settings noVoucher = settings();
    noVoucher.selection.from = noVoucher.selection.to = QDate(2024, 4, 2);
    for (const DataPost::Settings &s : {unticked, unticked, noVoucher, settings()}) {
        ASSERT_TRUE(run(s).done());
        EXPECT_EQ(one(year(), journals), expected);
        EXPECT_TRUE(autoVoucherDifferences(year(), s.context.autoVouchers).isEmpty());
    }
}

TEST_F(DataPostTest, AVoucherOutsideTheDatesIsNeitherPostedNorBilled)
{
    fill(year());
    DataPost::Settings s = settings();
    s.selection.to = QDate(2025, 2, 28);
    ASSERT_TRUE(run(s).done());
    EXPECT_EQ(one(year(), QStringLiteral("SELECT COUNT(*) FROM A_Mast WHERE autotrno = '24J0000007001'")), QStringLiteral("0"));
    EXPECT_EQ(one(year(), QStringLiteral("SELECT cl_bal FROM Master WHERE AutoTrNo = 22")), QStringLiteral("1150.00"));
}

// The same rows again, the automatic journals under new numbers, none given twice.
TEST_F(DataPostTest, TwoRunsLeaveWhatOneLeaves)
{
    fill(year());
    const QString numbers = QStringLiteral("SELECT GROUP_CONCAT(tr_no ORDER BY CAST(tr_no AS UNSIGNED)) FROM mast_tra "
                                           "WHERE LEFT(autotrno, 1) IN ('K','T')");
    // The rows, the journals' numbers set aside.
    const auto rowsApartFromNumbers = [&] {
        year().execute(QStringLiteral("UPDATE mast_tra SET tr_no = NULL WHERE LEFT(autotrno, 1) IN ('K','T');"
                                      "UPDATE mast_trm SET tr_no = NULL, mtr_no = NULL WHERE LEFT(autotrno, 1) IN ('K','T')"));
        return rebuiltRows(year());
    };
    ASSERT_TRUE(run().done());
    EXPECT_EQ(one(year(), numbers), QStringLiteral("1,2,3"));
    const QStringList once = rowsApartFromNumbers();
    ASSERT_TRUE(run().done());
    EXPECT_EQ(one(year(), numbers), QStringLiteral("4,5,6"));
    EXPECT_EQ(rowsApartFromNumbers(), once);
}

TEST_F(DataPostTest, TheRunRefusesWhatItMustAndChangesNothing)
{
    fill(year());
    const QStringList before = rebuiltRows(year());
    struct Case {
        const char *name;
        std::function<void(DataPost::Settings &)> set;
        const char *message;
    };
    const Case cases[] = {
        {"an operator who is no administrator", [](DataPost::Settings &s) { s.context.user.isAdmin = false; },
         "Sorry.......You Have No Rights ........."},
        {"From after To", [](DataPost::Settings &s) { s.selection.from = QDate(2024, 6, 2); s.selection.to = QDate(2024, 6, 1); },
         "The From Date is after the To Date: nothing was posted."},
        {"outside the year", [](DataPost::Settings &s) { s.selection.to = QDate(2025, 4, 1); },
         "The dates must lie within the financial year (01/04/2024 to 31/03/2025): nothing was posted."},
    };
    for (const Case &c : cases) {
        DataPost::Settings s = settings();
        c.set(s);
        const DataPost::Outcome o = run(s);
        EXPECT_EQ(o.kind, DataPost::Outcome::Kind::Refused) << c.name;
        EXPECT_EQ(o.message, QString::fromLatin1(c.message)) << c.name;
    }
    // A year end holding its lock.
    ASSERT_TRUE(takeNamedLock(year(), QStringLiteral("YearEnd"), QStringLiteral("ravi")));
    const DataPost::Outcome held = run();
    EXPECT_EQ(held.kind, DataPost::Outcome::Kind::Refused);
    EXPECT_TRUE(held.message.endsWith(QStringLiteral("ravi: YearEnd"))) << held.message.toStdString();
    EXPECT_EQ(rebuiltRows(year()), before);
    EXPECT_EQ(one(Conn, QStringLiteral("SELECT post_dt FROM myyear WHERE myear = 2024 AND cauto = %1").arg(CompNo)),
              QStringLiteral("Null"));
}

// A year kept from before the stores checked what a save names: a ledger deleted
// with the document naming it still open, the document written afterwards. The
// run stops before it writes, naming the document and the ledger in the
// operator's words; an id left empty where the kind takes none names nothing.
TEST_F(DataPostTest, ADocumentNamingNoLedgerStopsTheRunBeforeAnythingIsPosted)
{
    const QString tail = QStringLiteral(": the data post stopped before posting anything. Open it, pick the ledger again "
                                        "with F10 and save it, then run the data post again.");
    struct Case {
        const char *name;
        const char *document;  // written after ledger 57 was deleted
        QString words;         // empty: the run goes through
    };
    const Case cases[] = {
        {"a single-line voucher's party",
         "INSERT INTO TranEntry (Autotrno, EntryType, TrNo, TrDate, LedgerAuto, PartyAuto, Amount) VALUES "
         "(9, 'CR', 12, '2025-01-05', 1, 57, 757)",
         QStringLiteral("Cash Receipt 12 dated 05/01/2025 names a Party ledger that is no longer stored (id 57)") + tail},
        {"a single-line voucher's bank",
         "INSERT INTO TranEntry (Autotrno, EntryType, TrNo, TrDate, LedgerAuto, PartyAuto, Amount) VALUES "
         "(9, 'BR', 3, '2024-06-05', 57, 21, 100)",
         QStringLiteral("Bank Receipt 3 dated 05/06/2024 names a Bank ledger that is no longer stored (id 57)") + tail},
        {"a trading bill's party",
         "INSERT INTO Inv_Mast (Autotrno, ACAutotrno, BillNo, BillDate, AcAuto, PartyAuto, NetAmount, EntryMode) VALUES "
         "(3, '24S0000003', 'A0003', '2024-09-01', 3, 57, 1062, 1); "
         "INSERT INTO Inv_Sub (MainAuto, ItemAuto, Qty, Amount, TaxAuto, TaxAmt1, TaxAmt2, NetAmount) VALUES "
         "(3, 3, 2, 900, 1, 81, 81, 1062)",
         QStringLiteral("Sales bill A0003 dated 01/09/2024 names a Party ledger that is no longer stored (id 57)") + tail},
        {"a trading bill's account",
         "INSERT INTO Pur_Mast (Autotrno, ACAutotrno, BillNo, PartyBillNo, BillDate, AcAuto, PartyAuto, NetAmount, EntryMode) "
         "VALUES (3, '24P0000003', 'P3', 'INV/79', '2024-06-03', 57, 23, 80, 1)",
         QStringLiteral("Purchase bill P3 dated 03/06/2024 names an Ac Code ledger that is no longer stored (id 57)") + tail},
        {"a multi-line voucher's line",
         "INSERT INTO mast_tra (autotrno, db_acc, cr_acc, typetra, tr_no, tr_date, amount, InEdit) VALUES "
         "('24J0000009', 2, NULL, 'MJ', 9, '2024-10-01', 50, 0); "
         "INSERT INTO mast_trm (mauto, autotrno, code, crdb, amount, typetra, tr_no, tr_date) VALUES "
         "('24J0000009001', '24J0000009', 21, 'D', 50, 'MJ', 'R9', '2024-10-01'), "
         "('24J0000009002', '24J0000009', 57, 'C', 50, 'MJ', 'R9', '2024-10-01')",
         QStringLiteral("MJ voucher 9 dated 01/10/2024 names on its line 2 a ledger that is no longer stored (id 57)") + tail},
        {"a GST rate's ledger that a line takes",
         "UPDATE FormMast SET Party_Autotrno1 = 57 WHERE AutoTrNo = 1",
         QStringLiteral("Sales bill A0001 dated 01/05/2024 takes on a line the GST rate G12, which names an SGST ledger that "
                        "is no longer stored (id 57): the data post stopped before posting anything. Open that rate in GST "
                        "Rate Mast, pick its ledger again with F10 and save it, then run the data post again.")},
        {"an other tax's ledger that a bill takes",
         "INSERT INTO INVTAX (Autotrno, TAXNAME, party_autotrno) VALUES (1, 'TCS', 57); "
         "UPDATE Inv_Mast SET T2Auto = 1, T2AMT = 10 WHERE Autotrno = 1",
         QStringLiteral("Sales bill A0001 dated 01/05/2024 takes the other tax TCS, which names a ledger that is no longer "
                        "stored (id 57): the data post stopped before posting anything. Open that tax in the Other Tax "
                        "Master, pick its ledger again with F10 and save it, then run the data post again.")},
        {"an adjustment's party",
         "INSERT INTO B_Mast (Autotrno, tr_date, party, bautotrno, bill_no, plflag, trsubtrno, rec_amt, kapatamt, tdsamt, "
         "EntryType) VALUES ('24B0000001', '2024-05-15', 57, '23OPEN2', 'O2', 'P', '24B0000001001', 10, 1, 0, 'C')",
         QStringLiteral("The adjustment by BR voucher 1 of bill O2 dated 15/05/2024 names a Party ledger that is no longer "
                        "stored (id 57): the data post stopped before posting anything. Open the voucher, adjust the bill "
                        "again on its bill page and save it, then run the data post again.")},
        {"an opening bill's party",
         "INSERT INTO A_Mast (autotrno, bill_no, bill_date, party, bill_amt, rec_amt, op_flag) VALUES "
         "('23OPEN3', 'O3', '2024-03-03', 57, 90, 0, 1)",
         QStringLiteral("Opening bill O3 dated 03/03/2024 names a Party ledger that is no longer stored (id 57): the data "
                        "post stopped before posting anything. Open it in Opening Bill, pick the party again and save it, "
                        "then run the data post again.")},
        // Ids left empty where the kind takes none: a journal's header, a bill's
        // other-tax slot and consignee, an other tax without a ledger, a rate
        // with no IGST ledger.
        {"ids left empty",
         "INSERT INTO mast_tra (autotrno, db_acc, cr_acc, typetra, tr_no, tr_date, amount, InEdit) VALUES "
         "('24J0000009', 0, NULL, 'MJ', 9, '2024-10-01', 50, 0); "
         "INSERT INTO mast_trm (mauto, autotrno, code, crdb, amount, typetra, tr_no, tr_date) VALUES "
         "('24J0000009001', '24J0000009', 21, 'D', 50, 'MJ', 'R9', '2024-10-01'), "
         "('24J0000009002', '24J0000009', 22, 'C', 50, 'MJ', 'R9', '2024-10-01'); "
         "INSERT INTO INVTAX (Autotrno, TAXNAME, party_autotrno) VALUES (1, 'FREIGHT', 0); "
         "UPDATE Inv_Mast SET T1Auto = 1, T2Auto = 0, ConsigneeAuto = 0 WHERE Autotrno = 1; "
         "UPDATE TranEntry SET Narration = NULL WHERE Autotrno = 1",
         QString()},
    };
    for (const Case &c : cases) {
        Connection y;
        y.open(TestServer::get().connectionString(dbs().freshYear(QStringLiteral("post_named"))));
        fill(y);
        y.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, FLGTYPE, OP_BAL, CL_BAL) VALUES "
                                 "(57, 'GX4', 'PARTY GX4', 'R', 0, 0); DELETE FROM Master WHERE AutoTrNo = 57"));
        y.execute(QString::fromLatin1(c.document));
        const QStringList before = rebuiltRows(y);
        const DataPost::Outcome o = runOn(y, settings());
        if (c.words.isEmpty()) {
            EXPECT_TRUE(o.done()) << c.name << ": " << o.message.toStdString();
            continue;
        }
        EXPECT_EQ(o.kind, DataPost::Outcome::Kind::Refused) << c.name;
        EXPECT_EQ(o.message, c.words) << c.name;
        EXPECT_EQ(rebuiltRows(y), before) << c.name;
        EXPECT_EQ(one(Conn, QStringLiteral("SELECT post_dt FROM myyear WHERE myear = 2024 AND cauto = %1").arg(CompNo)),
                  QStringLiteral("Null"))
            << c.name;
    }
}

// An entry open on a live workstation refuses the run, naming its operator and
// entry; one whose workstation stopped is removed, and the voucher its edit
// held goes back with its kasar journal before the flags are cleared.
TEST_F(DataPostTest, ALiveEntryRefusesAndAStoppedOnesEditIsPutBack)
{
    fill(year());
    Connection other;
    other.open(dbs().yearConnectionString());
    const FormEntry live = Enter_Form(other, YearContext::User{7, QStringLiteral("meena"), false}, QStringLiteral("Bank Receipt"));
    ASSERT_TRUE(live.admitted());
    const DataPost::Outcome refused = run();
    EXPECT_EQ(refused.kind, DataPost::Outcome::Kind::Refused);
    EXPECT_EQ(refused.message, QStringLiteral("Other Users Exists in Entry....Let them Finish !!!!\nmeena: Bank Receipt"));
    other.close();  // the workstation stops: its entry's server lock goes with it

    // A receipt with kasar and its journal, taken for edit by that workstation.
    DataPost::Settings s = settings();
    s.context.autoVouchers.kapatStyle = QStringLiteral("B");
    s.context.autoVouchers.yearEndDate = QStringLiteral("31/03/2025");
    year().execute(QStringLiteral("DELETE FROM mast_tra WHERE autotrno LIKE 'K%'; DELETE FROM mast_trm WHERE autotrno LIKE 'K%'; "
                                  "DELETE FROM B_Mast WHERE Autotrno <> '24B0000001'"));
    year().execute(QStringLiteral("UPDATE mast_tra SET AddDateTime = '2024-05-15 10:00:00' WHERE autotrno = '24B0000001'"));
    Kapat_Entry_Save(QStringLiteral("24B0000001"), s.context.autoVouchers, year());
    TDS_Entry_Save(QStringLiteral("24B0000001"), s.context.autoVouchers, year());
    ASSERT_TRUE(autoVoucherDifferences(year(), s.context.autoVouchers).isEmpty());
    const long long id = year().scalar(QStringLiteral("SELECT id FROM mast_tra WHERE autotrno = '24B0000001'")).toLongLong();
    VoucherStore::takeForEdit(year(), s.context, id);
    ASSERT_FALSE(autoVoucherDifferences(year(), s.context.autoVouchers).isEmpty());

    ASSERT_TRUE(run(s).done());
    EXPECT_EQ(one(year(), QStringLiteral("SELECT COUNT(*) FROM ENTRYTABLE")), QStringLiteral("0"));
    EXPECT_TRUE(autoVoucherDifferences(year(), s.context.autoVouchers).isEmpty())
        << autoVoucherDifferences(year(), s.context.autoVouchers).join(u'\n').toStdString();
    EXPECT_EQ(one(year(), QStringLiteral("SELECT InEdit FROM mast_tra WHERE id = %1").arg(id)), QStringLiteral("0"));
}

// Stopped workstations left an item and a sale bill marked in Edit; a live
// workstation has another item in Edit. Open Lock, pressed while a data post is
// at its last step, passes over the rows the run has in hand and leaves them to
// it, saying so. The marks left to the run go as the run ends; the live
// workstation's stays.
TEST_F(DataPostTest, TheMarksOpenLockLeftToTheRunGoAsTheRunEnds)
{
    fill(year());
    year().execute(QStringLiteral("UPDATE ItemMaster SET InEdit = 1 WHERE Autotrno = 1; "
                                  "UPDATE Inv_Mast SET InEdit = 1 WHERE Autotrno = 1"));
    Connection live;
    live.open(dbs().yearConnectionString());
    ASSERT_EQ(RowEditLock::take(live, QStringLiteral("ItemMaster"), 2), RowEditLock::Outcome::Taken);
    const auto marks = [&] {
        return one(year(), QStringLiteral("SELECT CONCAT((SELECT GROUP_CONCAT(Autotrno, ':', InEdit ORDER BY Autotrno) "
                                          "FROM ItemMaster WHERE Autotrno IN (1, 2)), ' ', (SELECT InEdit FROM Inv_Mast "
                                          "WHERE Autotrno = 1))"));
    };
    ASSERT_EQ(marks(), QStringLiteral("1:1,2:1 1"));

    // The run, on a thread of its own, held at its last step until the test lets it go on.
    Connection own;
    own.open(dbs().yearConnectionString());
    std::promise<void> reached, goOn;
    std::shared_future<void> letGo = goOn.get_future().share();
    bool held = false;
    own.setBeforeStatementHook([&](const QString &sql) {
        if (held || !sql.startsWith(QStringLiteral("update locktable set fd_lock = 0")))
            return;
        held = true;
        reached.set_value();
        letGo.wait();
    });
    DataPost::Outcome outcome;
    std::thread run([&] { outcome = DataPost::run(own, settings()); });
    auto goesOn = qScopeGuard([&] {
        goOn.set_value();
        run.join();
    });
    ASSERT_EQ(reached.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);

    Connection admin, noMaster;
    admin.open(dbs().yearConnectionString());
    QStringList failures, left;
    LockReset::freeStoppedMarks(noMaster, admin, settings().context, failures, left);
    EXPECT_FALSE(left.isEmpty()) << "nothing was left to the run";
    EXPECT_EQ(marks().left(3), QStringLiteral("1:1")) << "the run did not have the item in hand";

    goesOn.dismiss();
    goOn.set_value();
    run.join();
    ASSERT_TRUE(outcome.done()) << outcome.message.toStdString();
    EXPECT_EQ(marks(), QStringLiteral("1:0,2:1 0"));
    EXPECT_EQ(RowEditLock::take(admin, QStringLiteral("ItemMaster"), 2), RowEditLock::Outcome::HeldElsewhere);
    RowEditLock::release(live, QStringLiteral("ItemMaster"), 2);
}

// A workstation with an entry open and a ledger in Edit loses its session and
// makes it again before the data post runs: the new session took its entry back,
// so the run counts it open and is refused, and the workstation's entry and edit
// stay as they were; its save of the ledger then goes through.
TEST_F(DataPostTest, AnEntryWhoseSessionWasMadeAgainStillRefusesTheRun)
{
    fill(year());
    Connection clerk;
    clerk.open(dbs().yearConnectionString());
    const FormEntry entry = Enter_Form(clerk, YearContext::User{7, QStringLiteral("meena"), false}, QStringLiteral("Ledger Master"));
    ASSERT_TRUE(entry.admitted());
    const long ledger = long(year().scalar(QStringLiteral("SELECT MIN(AutoTrNo) FROM Master")).toLongLong());
    ASSERT_EQ(RowEditLock::take(clerk, QStringLiteral("Master"), ledger), RowEditLock::Outcome::Taken);
    cutSession(clerk);
    EXPECT_THROW(clerk.scalar(QStringLiteral("select 1")), DbError);

    const DataPost::Outcome refused = run();
    EXPECT_EQ(refused.kind, DataPost::Outcome::Kind::Refused);
    EXPECT_EQ(refused.message, QStringLiteral("Other Users Exists in Entry....Let them Finish !!!!\nmeena: Ledger Master"));
    EXPECT_EQ(one(year(), QStringLiteral("SELECT COUNT(*) FROM ENTRYTABLE")), QStringLiteral("1"));
    EXPECT_EQ(one(year(), QStringLiteral("SELECT InEdit FROM Master WHERE AutoTrNo = %1").arg(ledger)), QStringLiteral("1"));
    runDocumentSave(clerk, [&](DocumentSave &) {
        RowEditLock::confirm(clerk, QStringLiteral("Master"), ledger);
        clerk.execute(QStringLiteral("UPDATE Master SET Ac_Name = 'Renamed', InEdit = 0 WHERE AutoTrNo = %1").arg(ledger));
        RowEditLock::letGo(clerk, QStringLiteral("Master"), ledger);
    });
    EXPECT_EQ(one(year(), QStringLiteral("SELECT Ac_Name FROM Master WHERE AutoTrNo = %1").arg(ledger)), QStringLiteral("Renamed"));
    Exit_Form(clerk, entry);
}

// The run's connection is cut as its unit of work begins (the first statement it
// sends, which takes the year's turn), in the middle of it or as its commit goes
// out: the run is told where it stopped (after the commit's cut, that none of it
// went in, as the session made again found: it ended before the commit reached
// the server; never a step) and that it can be run again (never to save anything
// again); nothing of it stays, and run again on the same connection it goes
// through.
TEST_F(DataPostTest, ACutConnectionStopsTheRunInItsOwnWords)
{
    fill(year());
    const struct {
        const char *where;
        bool (*at)(const QString &sql);
        const char *message;
    } cases[] = {
        {"as the unit begins", [](const QString &) { return true; },
         "The data post stopped at its start: The connection to the database server was lost, so the run stopped. It can "
         "be run again."},
        {"in the middle", [](const QString &sql) { return sql.startsWith(QStringLiteral("UPDATE ItemMaster i")); },
         "The data post stopped at the item stock: The connection to the database server was lost, so the run "
         "stopped. It can be run again."},
        {"as the unit commits", [](const QString &sql) { return sql == QLatin1String("COMMIT"); },
         "The data post stopped as its work was being saved, and none of it went in: The connection to the database "
         "server was lost, so the run stopped. It can be run again."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        const QStringList before = rebuiltRows(year());
        Connection own;
        own.open(dbs().yearConnectionString());
        const long long session = sessionOf(own);
        bool cut = false;
        own.setBeforeStatementHook([&](const QString &sql) {
            if (!cut && c.at(sql)) {
                cut = true;
                killSession(session);
            }
        });
        const DataPost::Outcome o = DataPost::run(own, settings());
        ASSERT_TRUE(cut);
        EXPECT_EQ(o.kind, DataPost::Outcome::Kind::Failed);
        EXPECT_EQ(o.message, QString::fromLatin1(c.message));
        EXPECT_EQ(rebuiltRows(year()), before);
        EXPECT_TRUE(DataPost::run(own, settings()).done());
    }
}

// Each step of the run is named in the words of a failure as the operator knows
// what it works on: a statement of each step refused, the message names that step.
TEST_F(DataPostTest, EachStepIsNamedByWhatItWorksOn)
{
    fill(year());
    const struct {
        const char *statement;  // a part of the step's first statement
        const char *step;
    } cases[] = {
        {"Update A_Mast set Editing=0", "the clearing of the edit marks"},
        {".myyear set post_dt=", "the posting date"},
        {"Update a_mast set op_flag = 1", "the clearing of the outstanding bills"},
        {"DELETE l FROM mast_trm l", "the vouchers"},
        {"UPDATE Master m LEFT JOIN", "the ledger balances"},
        {"SELECT h.ACAutotrno, h.BillNo", "the outstanding bills"},
        {"UPDATE ItemMaster i", "the item stock"},
        {"UPDATE A_Mast a LEFT JOIN", "the received amounts of the bills"},
        {"Delete from mast_trm where autotrno LIKE 'K%'", "the kasar and TDS journals"},
        {"update locktable set fd_lock = 0", "the locks of stopped workstations"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.step);
        Connection own;
        own.open(dbs().yearConnectionString());
        own.setBeforeStatementHook([&](const QString &sql) {
            if (sql.contains(QLatin1String(c.statement)))
                throw DbError(DbError::GeneralFailure, QStringLiteral("Lock wait timeout exceeded"));
        });
        const DataPost::Outcome o = DataPost::run(own, settings());
        EXPECT_EQ(o.message, QStringLiteral("The data post stopped at %1 and changed nothing: Lock wait timeout exceeded")
                                 .arg(QLatin1String(c.step)));
    }
}

// A statement refused in the middle of the run: nothing it did stays, the day
// of the last run included, and the operator is told the step.
TEST_F(DataPostTest, AFailureMidRunChangesNothing)
{
    fill(year());
    const QStringList before = rebuiltRows(year());
    Connection own;
    own.open(dbs().yearConnectionString());
    own.setBeforeStatementHook([](const QString &sql) {
        if (sql.startsWith(QStringLiteral("UPDATE ItemMaster i")))
            throw DbError(DbError::GeneralFailure, QStringLiteral("Lock wait timeout exceeded"));
    });
    const DataPost::Outcome o = DataPost::run(own, settings());
    EXPECT_EQ(o.kind, DataPost::Outcome::Kind::Failed);
    EXPECT_EQ(o.message, QStringLiteral("The data post stopped at the item stock and changed nothing: Lock wait timeout exceeded"));
    EXPECT_EQ(rebuiltRows(year()), before);
    EXPECT_EQ(one(Conn, QStringLiteral("SELECT post_dt FROM myyear WHERE myear = 2024 AND cauto = %1").arg(CompNo)),
              QStringLiteral("Null"));
}

// Two workstations save, edit and delete purchases, sales and cash payments
// while the data post runs over and over: each save waits for the run's turn or
// goes before it, so afterwards every figure agrees with the documents.
TEST_F(DataPostTest, WorkstationsSavingDuringTheRunsLeaveEveryCheckEmpty)
{
    // The workers' books: sales 3, CGST 5, SGST 6, cash 7, purchases 8, parties
    // 10 to 19, the tax slab 2, items 1 to 5 and the sales series.
    year().execute(QStringLiteral(
        "INSERT INTO Master (AutoTrNo, AC_NAME, OP_BAL, CL_BAL) SELECT seq, CONCAT('Ledger ', seq), IF(seq = 7, 5000, 0), "
        "IF(seq = 7, 5000, 0) FROM seq_3_to_19 WHERE seq NOT IN (4, 9)"));
    year().execute(QStringLiteral("INSERT INTO FormMast (AutoTrNo, Code, Party_Autotrno, Party_Autotrno1, Party_Autotrno2, "
                                  "Party_Autotrno3) VALUES (2, 'G18', 5, 6, 0, 0)"));
    year().execute(QStringLiteral("INSERT INTO ItemMaster (Autotrno, ItemCode, OpQty, OpValue, ClQty, ClValue) "
                                  "SELECT seq, CONCAT('IT', seq), 50, 5000, 50, 5000 FROM seq_1_to_5"));
    year().execute(QStringLiteral("INSERT INTO billsrno (id, Srno, LastNo) VALUES (1, 'A', 0)"));

    std::vector<std::unique_ptr<QProcess>> workers;
    for (int w = 0; w < 2; ++w) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationDirPath() + QStringLiteral("/tst_workstation_worker"),
                 {dbs().yearName(), QStringLiteral("40"), QString::number(2000 + w)});
        ASSERT_TRUE(p->waitForStarted());
        workers.push_back(std::move(p));
    }
    DataPost::Settings s = settings();
    s.context.autoVouchers.kapatAuto = 0;
    s.context.autoVouchers.tdsAuto = 0;
    int runs = 0;
    // A worker's end is noticed only when it is waited for.
    const auto running = [](const std::unique_ptr<QProcess> &p) {
        p->waitForFinished(1);
        return p->state() == QProcess::Running;
    };
    while (std::any_of(workers.begin(), workers.end(), running)) {
        const DataPost::Outcome o = run(s);
        EXPECT_TRUE(o.done()) << o.message.toStdString();
        ++runs;
        QThread::msleep(50);
    }
    for (auto &p : workers) {
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
    }
    EXPECT_GT(runs, 1);
    EXPECT_GT(year().scalar(QStringLiteral("SELECT COUNT(*) FROM Inv_Mast")).toInt(), 0);
    ASSERT_TRUE(run(s).done());
    for (const QStringList &differences : {ledgerBalanceDifferences(year(), AdjustmentLedgers{}), itemStockDifferences(year()),
                                           billDifferences(year())})
        EXPECT_TRUE(differences.isEmpty()) << differences.join(u'\n').toStdString();
    EXPECT_EQ(one(year(), QStringLiteral("SELECT COUNT(*) FROM ENTRYTABLE")), QStringLiteral("0"));
}

// The whole generated year of 100,000 documents, its balances left at zero and
// kasar and TDS on some of its adjustments: after the default run no check finds
// anything, the kasar and TDS journals' included.
TEST_F(DataPostTest, AfterTheRunOnTheGeneratedYearEveryCheckIsEmpty)
{
    Connection generated;
    generated.open(TestServer::get().connectionString(dbs().freshYear(QStringLiteral("post_generated"))));
    GeneratedYear::fill(generated);
    GeneratedYear::addKasarAndTds(generated);
    ASSERT_FALSE(ledgerBalanceDifferences(generated, AdjustmentLedgers{}).isEmpty());
    DataPost::Settings s = settings();
    s.context.autoVouchers.kapatAuto = 0;
    s.context.autoVouchers.tdsAuto = 0;
    const DataPost::Outcome o = runOn(generated, s);
    ASSERT_TRUE(o.done()) << o.message.toStdString();
    for (const QStringList &differences :
         {ledgerBalanceDifferences(generated, AdjustmentLedgers{}), itemStockDifferences(generated), billDifferences(generated),
          autoVoucherDifferences(generated, s.context.autoVouchers)})
        EXPECT_TRUE(differences.isEmpty()) << differences.mid(0, 20).join(u'\n').toStdString();
    EXPECT_GT(generated.scalar(QStringLiteral("SELECT COUNT(*) FROM mast_tra WHERE autotrno LIKE 'K%'")).toInt(), 1000);
    EXPECT_GT(generated.scalar(QStringLiteral("SELECT COUNT(*) FROM mast_tra WHERE autotrno LIKE 'T%'")).toInt(), 100);
}

// The run over a network that fails unseen by the server. The link drops in the
// middle: the server keeps the run's session, with the year's turn and the run's
// lock, until the workstation, whose network is back at once, ends it as its
// connection is made again; the run is told where it stopped, nothing of it
// stays, and another workstation's save takes the year's turn at once. The
// answer to the run's commit is lost: the run went in, and is told done. Either
// way it runs again on the same connection.
TEST_F(DataPostTest, ARunOverANetworkThatFailsUnseenIsToldTrulyAndHoldsNothing)
{
    fill(year());
    const SettingFor turnWait(&DocumentSave::setTurnWaitSeconds, 2);
    for (const bool answerLost : {false, true}) {
        SCOPED_TRACE(answerLost ? "the commit's answer lost" : "the link dropped in the middle");
        TcpRelay relay;
        Connection own;
        own.open(relay.connectionString(dbs().yearName()));
        const QStringList before = rebuiltRows(year());
        bool dropped = false;
        if (answerLost)
            relay.armCommit(TcpRelay::CommitFault::AnswerLost);
        else
            own.setBeforeStatementHook([&](const QString &sql) {
                if (!dropped && sql.startsWith(QStringLiteral("UPDATE ItemMaster i"))) {
                    dropped = true;
                    relay.drop();
                }
            });
        const DataPost::Outcome o = DataPost::run(own, settings());
        own.setBeforeStatementHook({});
        if (answerLost) {
            EXPECT_TRUE(relay.awaitCommitFault(0));
            EXPECT_TRUE(o.done()) << o.message.toStdString();
        } else {
            ASSERT_TRUE(dropped);
            EXPECT_EQ(o.kind, DataPost::Outcome::Kind::Failed);
            EXPECT_EQ(o.message, QStringLiteral("The data post stopped at the item stock: The connection to the database "
                                                "server was lost, so the run stopped. It can be run again."));
            EXPECT_EQ(rebuiltRows(year()), before);
        }
        EXPECT_NO_THROW(runDocumentSave(year(), [&](DocumentSave &) {
            year().execute(QStringLiteral("UPDATE Master SET AC_NAME = AC_NAME WHERE AutoTrNo = 0"));
        }));
        EXPECT_TRUE(DataPost::run(own, settings()).done());
    }
}
