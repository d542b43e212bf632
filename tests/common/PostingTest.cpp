#include "common/BalanceCheck.h"
#include "common/DocumentSave.h"
#include "common/Globals.h"
#include "common/Posting.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "platform/WaitNotice.h"
#include "tests/support/ServerWaits.h"
#include "tests/support/Workstation.h"

#include <QThread>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace {

QString balanceOf(int ledger)
{
    return MainConn.scalar(QStringLiteral("SELECT CL_BAL FROM Master WHERE AutoTrNo = %1").arg(ledger)).toString();
}

QStringList updatesSent()
{
    QStringList out;
    for (const QString &s : MainConn.statementLog())
        if (s.startsWith(QLatin1String("update"), Qt::CaseInsensitive))
            out << s;
    return out;
}

}  // namespace

// A small year: ledgers 3 (sales), 5 (CGST), 6 (SGST), 7 (cash), 8 (purchase),
// 25 and 31 (parties); a GST rate of 18 % with CGST and SGST ledgers only; item 12.
class PostingTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        MainConn.execute(QStringLiteral(
            "INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, OP_BAL, CL_BAL) VALUES (3, 'SALES', 'Sales A/c', 0, 0), "
            "(5, 'CGST', 'CGST A/c', 0, 0), (6, 'SGST', 'SGST A/c', 0, 0), (7, 'CASH', 'Cash A/c', 1000, 1000), "
            "(8, 'PUR', 'Purchase A/c', 0, 0), (25, 'P25', 'Party 25', 0, 0), (31, 'P31', 'Party 31', -50, -50)"));
        MainConn.execute(QStringLiteral("INSERT INTO FormMast (AutoTrNo, Code, Name, Party_Autotrno, Party_Autotrno1, "
                                        "Party_Autotrno2, Party_Autotrno3) VALUES (2, 'G18', 'GST 18%', 5, 6, 0, 0)"));
        MainConn.execute(QStringLiteral("INSERT INTO ItemMaster (Autotrno, ItemCode, ClQty, ClValue) VALUES "
                                        "(12, 'IT12', 100, 10000), (13, 'IT13', 0, 0)"));
    }

    // Sales invoice 42: party 25, account 3, one line of 100 + CGST 9 + SGST 9.
    void addInvoice(long id = 42, const char *net = "118.00")
    {
        MainConn.execute(QStringLiteral("INSERT INTO Inv_Mast (Autotrno, BillNo, BillDate, PartyAuto, AcAuto, NetAmount, "
                                        "ACAutotrno, EntryMode) VALUES (%1, 'A0042', '2024-04-05', 25, 3, %2, '24S%3', 1)")
                             .arg(id)
                             .arg(QString::fromLatin1(net))
                             .arg(id, 7, 10, QChar(u'0')));
        MainConn.execute(QStringLiteral("INSERT INTO Inv_Sub (MainAuto, ItemAuto, Qty, Amount, TaxAuto, TaxAmt1, TaxAmt2, "
                                        "TaxAmt3, TaxAmt4) VALUES (%1, 12, 3, 60, 2, 9, 9, 5, NULL), "
                                        "(%1, 12, 2, 40, NULL, NULL, NULL, NULL, NULL)")
                             .arg(id));
    }

    void postInvoice(long id, int direction)
    {
        Update_Bill_Balance(QStringLiteral("Inv_Mast"), QStringLiteral("iNV_Sub"), MainConn, direction,
                            QStringLiteral("PartyAuto"), QStringLiteral("AcAuto"), QStringLiteral("MainAuto"),
                            QStringLiteral("Autotrno"), id);
    }
};

TEST_F(PostingTest, AnInvoicePostsPartyTaxesAndAccount)
{
    addInvoice();
    MainConn.setStatementLogging(true);
    postInvoice(42, 0);
    EXPECT_EQ(updatesSent(), (QStringList{
                                 QStringLiteral("Update master set op_bal=0 where op_bal is null"),
                                 QStringLiteral("update master set cl_bal=ROUND(cl_bal + 118,2) where autotrno =25"),
                                 QStringLiteral("update master set cl_bal=ROUND(cl_bal - 9,2) where autotrno =5"),
                                 QStringLiteral("update master set cl_bal=ROUND(cl_bal - 9,2) where autotrno =6"),
                                 QStringLiteral("update master set cl_bal=ROUND(cl_bal - 100,2) where autotrno =3"),
                             }));
    EXPECT_EQ(balanceOf(25), QStringLiteral("118.00"));
    EXPECT_EQ(balanceOf(5), QStringLiteral("-9.00"));
    EXPECT_EQ(balanceOf(3), QStringLiteral("-100.00"));  // the IGST of 5 has no ledger: it stays with the account
    postInvoice(42, 1);
    for (int ledger : {3, 5, 6, 25})
        EXPECT_EQ(balanceOf(ledger), QStringLiteral("0.00")) << ledger;
}

TEST_F(PostingTest, StockAndSingleLineVouchers)
{
    addInvoice();
    MainConn.setStatementLogging(true);
    Update_Item_Stock(QStringLiteral("INV_SUB"), QStringLiteral("MAINAUTO"), 42, 0, MainConn);
    EXPECT_EQ(updatesSent(), (QStringList{
                                 QStringLiteral("Update ItemMaster Set ClQty=CLQty -3,ClValue=clvalue-60 Where Autotrno=12"),
                                 QStringLiteral("Update ItemMaster Set ClQty=CLQty -2,ClValue=clvalue-40 Where Autotrno=12"),
                             }));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT CONCAT(ClQty, '/', ClValue) FROM ItemMaster WHERE Autotrno = 12")).toString(),
              QStringLiteral("95.000/9900.00"));
    Update_Item_Stock(QStringLiteral("INV_SUB"), QStringLiteral("MAINAUTO"), 42, 1, MainConn);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT CONCAT(ClQty, '/', ClValue) FROM ItemMaster WHERE Autotrno = 12")).toString(),
              QStringLiteral("100.000/10000.00"));

    // A line taking out -4 units puts 4 in; a line without an amount moves no value.
    MainConn.execute(QStringLiteral("INSERT INTO Inv_Sub (MainAuto, ItemAuto, Qty, Amount) VALUES (43, 13, -4, NULL), (43, 0, 9, 9)"));
    Update_Item_Stock(QStringLiteral("INV_SUB"), QStringLiteral("MAINAUTO"), 43, 0, MainConn);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT CONCAT(ClQty, '/', ClValue) FROM ItemMaster WHERE Autotrno = 13")).toString(),
              QStringLiteral("4.000/0.00"));

    MainConn.execute(QStringLiteral("INSERT INTO TranEntry (Autotrno, EntryType, TrNo, TrDate, PartyAuto, LedgerAuto, Amount) "
                                    "VALUES (1, 'CP', 1, '2024-04-05', 31, 7, 250)"));
    MainConn.clearStatementLog();
    Update_Voucher_Balance(QStringLiteral("TranEntry"), 0, QStringLiteral("PartyAuto"), QStringLiteral("LedgerAuto"),
                           QStringLiteral(" Where EntryType='CP'"), QStringLiteral("AutotrNo"), 1, MainConn);
    EXPECT_EQ(updatesSent(), (QStringList{
                                 QStringLiteral("Update master set op_bal=0 where op_bal is null"),
                                 QStringLiteral("update Master set cl_bal=ROUND(cl_bal + 250,2) where autotrno =31"),
                                 QStringLiteral("update Master set cl_bal=ROUND(cl_bal - 250,2) where autotrno =7"),
                             }));
    EXPECT_EQ(balanceOf(31), QStringLiteral("200.00"));
    EXPECT_EQ(balanceOf(7), QStringLiteral("750.00"));
}

TEST_F(PostingTest, HalvesGoToTheEvenDigit)
{
    // A bill table whose amount keeps a third place.
    MainConn.execute(QStringLiteral("DROP TABLE IF EXISTS urd_probe"));
    MainConn.execute(QStringLiteral("CREATE TABLE urd_probe LIKE PurMast"));
    MainConn.execute(QStringLiteral("ALTER TABLE urd_probe MODIFY AMOUNT DECIMAL(15,3)"));
    MainConn.execute(QStringLiteral("INSERT INTO urd_probe (Autotrno, PartyAuto, AcAuto, AMOUNT, BillDate) VALUES "
                                    "(7, 31, 8, 1000.125, '2024-04-05')"));
    MainConn.setStatementLogging(true);
    Update_Urd_Balance(QStringLiteral("urd_probe"), 1, QStringLiteral("PartyAuto"), QStringLiteral("AcAuto"),
                       QStringLiteral("Autotrno"), 7, MainConn);
    EXPECT_TRUE(updatesSent().contains(QStringLiteral("update master set cl_bal=ROUND(cl_bal - 1000.12,2) where autotrno =31")));
    EXPECT_EQ(balanceOf(8), QStringLiteral("1000.12"));
    MainConn.execute(QStringLiteral("DROP TABLE urd_probe"));
}

// Every form of the ledger balance statement on a ledger whose balance is Null
// (25) and one with a balance (31, -50): under the document postings' rule the
// Null stays Null, under the voucher window's it counts as 0.
TEST_F(PostingTest, ANullBalanceUnderEachRuleInEveryStatementForm)
{
    const QString sums = QStringLiteral("select 25 as code, 100 as moved union all select 25, 18 union all select 31, -20");
    const struct {
        const char *form;
        std::function<QStringList(NullBalance)> statements;
        const char *staysNull;
        const char *countsAsZero;
    } cases[] = {
        {"one ledger each",
         [](NullBalance n) {
             return QStringList{ledgerBalanceStatement(QStringLiteral("Master"), u'+', Decimal(118), 25, n),
                                ledgerBalanceStatement(QStringLiteral("Master"), u'-', Decimal(20), 31, n)};
         },
         "null/-70.00", "118.00/-70.00"},
        {"several ledgers",
         [](NullBalance n) { return QStringList{ledgerBalancesStatement({{25, Decimal(118)}, {31, Decimal(-20)}}, n)}; },
         "null/-70.00", "118.00/-70.00"},
        {"sums put on", [&sums](NullBalance n) { return QStringList{ledgerSumsStatement(sums, 1, n)}; }, "null/-70.00",
         "118.00/-70.00"},
        {"sums taken off", [&sums](NullBalance n) { return QStringList{ledgerSumsStatement(sums, -1, n)}; }, "null/-30.00",
         "-118.00/-30.00"},
    };
    for (const auto &c : cases) {
        for (const NullBalance nulls : {NullBalance::StaysNull, NullBalance::CountsAsZero}) {
            MainConn.execute(QStringLiteral("UPDATE Master SET CL_BAL = NULL WHERE AutoTrNo = 25"));
            MainConn.execute(QStringLiteral("UPDATE Master SET CL_BAL = -50 WHERE AutoTrNo = 31"));
            for (const QString &sql : c.statements(nulls))
                MainConn.execute(sql);
            EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT CONCAT(IFNULL(MAX(IF(AutoTrNo = 25, CL_BAL, NULL)), 'null'), '/', "
                                                     "MAX(IF(AutoTrNo = 31, CL_BAL, NULL))) FROM Master"))
                          .toString(),
                      QString::fromLatin1(nulls == NullBalance::StaysNull ? c.staysNull : c.countsAsZero))
                << c.form << (nulls == NullBalance::StaysNull ? ", a Null stays Null" : ", a Null counts as 0");
        }
    }
}

TEST_F(PostingTest, AnOutstandingBillKeepsWhatWasReceived)
{
    addInvoice();
    MainConn.execute(QStringLiteral("UPDATE Inv_Mast SET BillNo = 'A''0042' WHERE Autotrno = 42"));
    auto write = [] {
        Update_Bill_Outstanding(QStringLiteral("Inv_Mast"), 42, 0, QStringLiteral("BillNo"), QStringLiteral("BillDate"),
                                QStringLiteral("PartyAuto"), QStringLiteral("NetAmount"), MainConn);
    };
    write();
    const QString row = QStringLiteral("SELECT CONCAT_WS('|', bill_no, bill_date, party, bill_amt, rec_amt, purcflag) "
                                       "FROM A_Mast WHERE autotrno = '24S0000042'");
    EXPECT_EQ(MainConn.scalar(row).toString(), QStringLiteral("A'0042|2024-04-05|25|118.00|0.00|0"));
    // Another workstation adjusts a receipt of 500 against the bill; then the
    // invoice is edited and saved again.
    Connection other;
    other.open(dbs().yearConnectionString());
    other.execute(QStringLiteral("UPDATE A_Mast SET rec_amt = rec_amt + 500 WHERE autotrno = '24S0000042'"));
    MainConn.execute(QStringLiteral("UPDATE Inv_Mast SET NetAmount = 1180.12, PartyAuto = 31 WHERE Autotrno = 42"));
    write();
    EXPECT_EQ(MainConn.scalar(row).toString(), QStringLiteral("A'0042|2024-04-05|31|1180.12|500.00|0"));

    // A purchase bill stores the supplier's number and the purchase flag.
    MainConn.execute(QStringLiteral("INSERT INTO Pur_Mast (Autotrno, BillNo, PartyBillNo, BillDate, PartyAuto, NetAmount, "
                                    "ACAutotrno) VALUES (9, 'PUR0001', 'SUP/77', '2024-05-01', 31, 590, '24P0000009')"));
    Update_Bill_Outstanding(QStringLiteral("Pur_Mast"), 9, 1, QStringLiteral("PartyBillNo"), QStringLiteral("BillDate"),
                            QStringLiteral("PartyAuto"), QStringLiteral("NetAmount"), MainConn);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT CONCAT(bill_no, '|', purcflag) FROM A_Mast WHERE autotrno = '24P0000009'"))
                  .toString(),
              QStringLiteral("SUP/77|1"));
}

// A document that cannot be posted is refused before any statement is sent.
TEST_F(PostingTest, ADocumentWithoutPartyIsRefusedWhole)
{
    addInvoice();
    addInvoice(44);
    MainConn.execute(QStringLiteral("UPDATE Inv_Mast SET PartyAuto = NULL WHERE Autotrno = 44"));
    MainConn.setStatementLogging(true);
    EXPECT_THROW(Update_Bill_Balance(QStringLiteral("Inv_Mast"), QStringLiteral("Inv_Sub"), MainConn, 0,
                                     QStringLiteral("PartyAuto"), QStringLiteral("AcAuto"), QStringLiteral("MainAuto"),
                                     QStringLiteral("Autotrno"), 0, PostingPeriod{QDate(2024, 4, 1), QDate(2025, 3, 31)}),
                 DocumentRefused);
    for (const QString &s : MainConn.statementLog())
        EXPECT_FALSE(s.contains(QStringLiteral("cl_bal"))) << s.toStdString();
    EXPECT_THROW(Update_Bill_Outstanding(QStringLiteral("Inv_Mast"), 44, 0, QStringLiteral("BillNo"),
                                         QStringLiteral("BillDate"), QStringLiteral("PartyAuto"), QStringLiteral("NetAmount"), MainConn),
                 DocumentRefused);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM A_Mast")).toInt(), 0);
}

// A failure between two statements of a save leaves nothing of the document.
TEST_F(PostingTest, AFailureHalfWayLeavesNothingApplied)
{
    addInvoice();
    int updates = 0;
    MainConn.setBeforeStatementHook([&](const QString &sql) {
        if (sql.contains(QStringLiteral("cl_bal")) && ++updates == 3)
            throw DbError(DbError::GeneralFailure, QStringLiteral("connection lost"));
    });
    EXPECT_THROW(runDocumentSave(MainConn, [&](DocumentSave &) {
                     MainConn.execute(QStringLiteral("UPDATE Inv_Mast SET InEdit = 0 WHERE Autotrno = 42"));
                     Update_Item_Stock(QStringLiteral("INV_SUB"), QStringLiteral("MAINAUTO"), 42, 0, MainConn);
                     postInvoice(42, 0);
                 }),
                 DbError);
    MainConn.setBeforeStatementHook({});
    EXPECT_EQ(MainConn.transactionDepth(), 0);
    for (int ledger : {3, 5, 6, 25})
        EXPECT_EQ(balanceOf(ledger), QStringLiteral("0.00")) << ledger;
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT ClQty FROM ItemMaster WHERE Autotrno = 12")).toString(),
              QStringLiteral("100.000"));
}

// Apply, take off and apply again: every figure is where the stored documents say.
TEST_F(PostingTest, BalancesAgreeWithTheStoredDocuments)
{
    MainConn.execute(QStringLiteral("UPDATE Master SET CL_BAL = OP_BAL"));
    MainConn.execute(QStringLiteral("UPDATE ItemMaster SET OpQty = ClQty, OpValue = ClValue"));
    addInvoice();
    runDocumentSave(MainConn, [&](DocumentSave &) {
        postInvoice(42, 0);
        Update_Item_Stock(QStringLiteral("INV_SUB"), QStringLiteral("MAINAUTO"), 42, 0, MainConn);
        Update_Bill_Outstanding(QStringLiteral("Inv_Mast"), 42, 0, QStringLiteral("BillNo"), QStringLiteral("BillDate"),
                                QStringLiteral("PartyAuto"), QStringLiteral("NetAmount"), MainConn);
    });
    EXPECT_TRUE(ledgerBalanceDifferences(MainConn, YearContext::current()).isEmpty())
        << ledgerBalanceDifferences(MainConn, YearContext::current()).join(u'\n').toStdString();
    EXPECT_TRUE(itemStockDifferences(MainConn).isEmpty()) << itemStockDifferences(MainConn).join(u'\n').toStdString();
    EXPECT_TRUE(billDifferences(MainConn).isEmpty()) << billDifferences(MainConn).join(u'\n').toStdString();

    // A posting missing from a ledger is found.
    MainConn.execute(QStringLiteral("UPDATE Master SET CL_BAL = CL_BAL + 1 WHERE AutoTrNo = 5"));
    MainConn.execute(QStringLiteral("UPDATE ItemMaster SET ClQty = ClQty + 1 WHERE Autotrno = 12"));
    EXPECT_EQ(ledgerBalanceDifferences(MainConn, YearContext::current()).size(), 1);
    EXPECT_EQ(itemStockDifferences(MainConn).size(), 1);
}

// The data post resets the balances and posts every document of its period
// again; documents outside the period are left out.
TEST_F(PostingTest, APeriodIsPostedWholeAndOnlyThePeriod)
{
    for (int id = 100; id < 130; ++id)
        addInvoice(id);
    MainConn.execute(QStringLiteral("UPDATE Inv_Mast SET BillDate = '2025-04-01' WHERE Autotrno = 129"));
    MainConn.execute(QStringLiteral("INSERT INTO TranEntry (EntryType, TrNo, TrDate, PartyAuto, LedgerAuto, Amount) VALUES "
                                    "('CR', 1, '2024-05-01', 31, 7, 100.50), ('CR', 2, '2023-05-01', 31, 7, 999)"));
    const PostingPeriod year{QDate(2024, 4, 1), QDate(2025, 3, 31)};
    Update_Bill_Balance(QStringLiteral("Inv_Mast"), QStringLiteral("Inv_Sub"), MainConn, 0, QStringLiteral("PartyAuto"),
                        QStringLiteral("AcAuto"), QStringLiteral("MainAuto"), QStringLiteral("Autotrno"), 0, year);
    Update_Voucher_Balance(QStringLiteral("TranEntry"), 1, QStringLiteral("PartyAuto"), QStringLiteral("LedgerAuto"),
                           QStringLiteral(" Where EntryType='CR'"), QStringLiteral("AutotrNo"), 0, MainConn, year);
    EXPECT_EQ(balanceOf(25), QStringLiteral("3422.00"));  // 29 invoices of 118
    EXPECT_EQ(balanceOf(5), QStringLiteral("-261.00"));
    EXPECT_EQ(balanceOf(3), QStringLiteral("-2900.00"));
    EXPECT_EQ(balanceOf(31), QStringLiteral("-150.50"));
    EXPECT_EQ(balanceOf(7), QStringLiteral("1100.50"));
}

// A document saved on a connection of its own (another window's, another year's)
// posts inside that connection's transaction and sends nothing on MainConn.
TEST_F(PostingTest, ASaveOnASecondConnectionPostsThereAlone)
{
    addInvoice();
    Connection second;
    second.open(dbs().yearConnectionString());
    MainConn.setStatementLogging(true);
    MainConn.clearStatementLog();
    auto save = [&] {
        runDocumentSave(second, [&](DocumentSave &) {
            Update_Bill_Balance(QStringLiteral("Inv_Mast"), QStringLiteral("Inv_Sub"), second, 0,
                                QStringLiteral("PartyAuto"), QStringLiteral("AcAuto"), QStringLiteral("MainAuto"),
                                QStringLiteral("Autotrno"), 42);
            Update_Item_Stock(QStringLiteral("INV_SUB"), QStringLiteral("MAINAUTO"), 42, 0, second);
            Update_Bill_Outstanding(QStringLiteral("Inv_Mast"), 42, 0, QStringLiteral("BillNo"),
                                    QStringLiteral("BillDate"), QStringLiteral("PartyAuto"),
                                    QStringLiteral("NetAmount"), second);
        });
    };

    // The last statement fails: the second connection's transaction takes back
    // every posting of the document.
    second.setBeforeStatementHook([](const QString &sql) {
        if (sql.startsWith(QLatin1String("Update A_Mast")))
            throw DbError(DbError::GeneralFailure, QStringLiteral("connection lost"));
    });
    EXPECT_THROW(save(), DbError);
    EXPECT_EQ(second.transactionDepth(), 0);
    for (int ledger : {3, 5, 6, 25})
        EXPECT_EQ(balanceOf(ledger), QStringLiteral("0.00")) << ledger;
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT ClQty FROM ItemMaster WHERE Autotrno = 12")).toString(),
              QStringLiteral("100.000"));
    EXPECT_TRUE(MainConn.fetch(QStringLiteral("SELECT 1 FROM A_Mast")).rows.empty());

    second.setBeforeStatementHook({});
    save();
    EXPECT_EQ(balanceOf(25), QStringLiteral("118.00"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT ClQty FROM ItemMaster WHERE Autotrno = 12")).toString(),
              QStringLiteral("95.000"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT bill_amt FROM A_Mast WHERE Autotrno = '24S0000042'")).toString(),
              QStringLiteral("118.00"));
    // Only this test's own reads went over MainConn.
    for (const QString &s : MainConn.statementLog())
        EXPECT_TRUE(s.startsWith(QLatin1String("SELECT"))) << s.toStdString();
    EXPECT_EQ(MainConn.transactionDepth(), 0);
}

// A save may take the year's turn with its first read: the read runs once the turn
// is held, the commit lets it go, and a body that does not read first, or asks for
// another lock first, commits nothing.
TEST_F(PostingTest, ASaveCanTakeItsTurnWithItsFirstRead)
{
    Connection other;
    other.open(dbs().yearConnectionString());
    const QString turnFree = QStringLiteral("SELECT IS_FREE_LOCK(")
                             + SqlText::quote((QStringLiteral("velmor.") + MainConn.databaseName() + QStringLiteral(".posting")).toLower())
                             + u')';
    const auto withFirstRead = DocumentSave::Turn::WithFirstRead;
    runDocumentSave(MainConn, [&](DocumentSave &save) {
        save.turnTaken(MainConn.scalar(QStringLiteral("SELECT ") + save.turnExpression()));
        EXPECT_EQ(other.scalar(turnFree).toInt(), 0);
        MainConn.execute(QStringLiteral("UPDATE master SET cl_bal = 7 WHERE autotrno = 25"));
    }, withFirstRead);
    EXPECT_EQ(other.scalar(turnFree).toInt(), 1);
    EXPECT_EQ(balanceOf(25), QStringLiteral("7.00"));

    EXPECT_THROW(runDocumentSave(MainConn, [&](DocumentSave &) {
        MainConn.execute(QStringLiteral("UPDATE master SET cl_bal = 9 WHERE autotrno = 25"));
    }, withFirstRead), std::logic_error);
    EXPECT_THROW(runDocumentSave(MainConn, [&](DocumentSave &save) { save.lockNumbering(QStringLiteral("Inv_Mast")); },
                                 withFirstRead),
                 std::logic_error);
    EXPECT_EQ(balanceOf(25), QStringLiteral("7.00"));
    // A first read that fails after taking the turn still lets it go.
    EXPECT_THROW(runDocumentSave(MainConn, [&](DocumentSave &save) {
        MainConn.fetch(QStringLiteral("SELECT ") + save.turnExpression()
                       + QStringLiteral(" UNION ALL SELECT (SELECT 1 UNION SELECT 2)"));
    }, withFirstRead), DbError);
    EXPECT_EQ(other.scalar(turnFree).toInt(), 1);
    EXPECT_EQ(MainConn.transactionDepth(), 0);
}

// While one workstation holds the year's save turn, another's save is refused with
// a message after a short wait instead of hanging; a whole period is never posted
// inside one document's save.
TEST_F(PostingTest, TheYearsSaveTurnAndPeriodPosts)
{
    addInvoice();
    Connection other;
    other.open(dbs().yearConnectionString());
    DocumentSave::setTurnWaitSeconds(1);
    {
        DocumentSave holding(MainConn);
        try {
            runDocumentSave(other, [](DocumentSave &) {});
            ADD_FAILURE() << "the second save did not wait for the turn";
        } catch (const DbError &e) {
            EXPECT_EQ(e.description(),
                      QStringLiteral("Another workstation is saving a document of this year. Please try again in a moment."));
        }
        EXPECT_EQ(other.transactionDepth(), 0);

        EXPECT_THROW(Update_Bill_Balance(QStringLiteral("Inv_Mast"), QStringLiteral("Inv_Sub"), MainConn, 0,
                                         QStringLiteral("PartyAuto"), QStringLiteral("AcAuto"),
                                         QStringLiteral("MainAuto"), QStringLiteral("Autotrno"), 0,
                                         PostingPeriod{QDate(2024, 4, 1), QDate(2025, 3, 31)}),
                     DbError);
        EXPECT_THROW(Update_Bill_Outstanding(QStringLiteral("Inv_Mast"), 0, 0, QStringLiteral("BillNo"),
                                             QStringLiteral("BillDate"), QStringLiteral("PartyAuto"),
                                             QStringLiteral("NetAmount"), MainConn),
                     DbError);
    }
    DocumentSave::setTurnWaitSeconds(5);
    // The turn is free again once the first save ends.
    runDocumentSave(other, [&](DocumentSave &) { Update_Item_Stock(QStringLiteral("INV_SUB"), QStringLiteral("MAINAUTO"), 42, 0, other); });
    EXPECT_EQ(balanceOf(25), QStringLiteral("0.00"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT ClQty FROM ItemMaster WHERE Autotrno = 12")).toString(),
              QStringLiteral("95.000"));
}

namespace {

// Every ledger's balances and every item's stock, as one text.
QString ledgersAndStock()
{
    QString out;
    for (const auto &row :
         MainConn.fetch(QStringLiteral("SELECT CONCAT(AutoTrNo, ':', IFNULL(OP_BAL, 'null'), '/', IFNULL(CL_BAL, 'null')) "
                                       "FROM Master UNION ALL SELECT CONCAT('item ', Autotrno, ':', ClQty, '/', ClValue) "
                                       "FROM ItemMaster"))
             .rows)
        out += row[0].toString() + u' ';
    return out;
}

SetPosting::Document storedInvoice(long id)
{
    return SetPosting::readDocument(MainConn, QStringLiteral("Inv_Mast"), QStringLiteral("Inv_Sub"), id);
}

}  // namespace

// The set-based save of an edited invoice (the stored one taken off, the edited
// one applied, netted per ledger and item, one statement per table) leaves every
// ledger and item as the postings one statement at a time leave them.
TEST_F(PostingTest, SetBasedChangesLeaveTheRowsThePostingsOneByOneLeave)
{
    struct Case {
        const char *name;
        bool stored;  // an edit of invoice 42; otherwise a new invoice 42
        const char *edit;
    };
    const Case cases[] = {
        {"new invoice", false, ""},
        {"quantity and tax changed", true,
         "UPDATE Inv_Sub SET Qty = 4, Amount = 80, TaxAmt1 = 12.35, TaxAmt2 = 12.35 WHERE MainAuto = 42 AND TaxAuto = 2;"
         "UPDATE Inv_Mast SET NetAmount = 145.70 WHERE Autotrno = 42"},
        {"a line moved to another item, another party and account", true,
         "UPDATE Inv_Sub SET ItemAuto = 13 WHERE MainAuto = 42 AND TaxAuto IS NULL;"
         "UPDATE Inv_Mast SET PartyAuto = 31, AcAuto = 8 WHERE Autotrno = 42"},
        {"a line removed", true,
         "DELETE FROM Inv_Sub WHERE MainAuto = 42 AND TaxAuto IS NULL; UPDATE Inv_Mast SET NetAmount = 78 WHERE "
         "Autotrno = 42"},
        {"nothing changed", true, ""},
    };
    MainConn.execute(QStringLiteral("UPDATE Master SET OP_BAL = NULL WHERE AutoTrNo = 8"));
    const QString before = ledgersAndStock();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MainConn.execute(QStringLiteral("DELETE FROM Inv_Mast; DELETE FROM Inv_Sub"));
        if (c.stored)
            addInvoice();
        const QString edit = QString::fromLatin1(c.edit);

        // One statement at a time: the stored invoice taken off, edited, posted.
        MainConn.beginTrans();
        if (c.stored) {
            postInvoice(42, 1);
            Update_Item_Stock(QStringLiteral("INV_SUB"), QStringLiteral("MAINAUTO"), 42, 1, MainConn);
        } else {
            addInvoice();
        }
        if (!edit.isEmpty())
            MainConn.execute(edit);
        postInvoice(42, 0);
        Update_Item_Stock(QStringLiteral("INV_SUB"), QStringLiteral("MAINAUTO"), 42, 0, MainConn);
        const QString oneByOne = ledgersAndStock();
        MainConn.rollbackTrans();
        ASSERT_EQ(ledgersAndStock(), before);

        // Set-based.
        MainConn.beginTrans();
        SetPosting::Document stored;
        if (c.stored)
            stored = storedInvoice(42);
        else
            addInvoice();
        if (!edit.isEmpty())
            MainConn.execute(edit);
        SetPosting::Changes changes;
        if (stored.exists()) {
            changes.addBill(stored, 1, QStringLiteral("PartyAuto"), QStringLiteral("AcAuto"));
            changes.addStock(stored, 1);
        }
        const SetPosting::Document saved = storedInvoice(42);
        changes.addBill(saved, 0, QStringLiteral("PartyAuto"), QStringLiteral("AcAuto"));
        changes.addStock(saved, 0);
        const QString sql = changes.statements();
        // The op_bal repair, one statement for the ledgers, one for the items.
        EXPECT_LE(sql.count(QStringLiteral(";\n")), 2) << sql.toStdString();
        MainConn.execute(sql);
        const QString setBased = ledgersAndStock();
        MainConn.rollbackTrans();

        EXPECT_EQ(setBased, oneByOne);
        // An edit that changes nothing moves no balance and no stock.
        EXPECT_EQ(sql.contains(QStringLiteral("cl_bal")), !(c.stored && edit.isEmpty())) << sql.toStdString();
        EXPECT_EQ(sql.contains(QStringLiteral("ItemMaster")), !(c.stored && edit.isEmpty())) << sql.toStdString();
        EXPECT_NE(setBased, before);  // the op_bal repair at least
    }
}

// An amount of more than two places (none of the trading tables keeps one) goes
// on its own, so the balance rounds as the posting one by one rounds it.
TEST_F(PostingTest, AnAmountOfMorePlacesIsPostedOnItsOwn)
{
    MainConn.execute(QStringLiteral("UPDATE Master SET CL_BAL = 2 WHERE AutoTrNo = 25"));
    SetPosting::Document d;
    for (const char *name : {"Autotrno", "PartyAuto", "AcAuto", "NetAmount"}) {
        FieldInfo field;
        field.name = QString::fromLatin1(name);
        d.headerFields.push_back(field);
    }
    d.header = {DbValue(QStringLiteral("1")), DbValue(QStringLiteral("25")), DbValue(QStringLiteral("3")),
                DbValue(QStringLiteral("1.005"))};
    SetPosting::Changes changes;
    // The party's net is rounded to two places first; the account's share is not.
    changes.addBill(d, 1, QStringLiteral("PartyAuto"), QStringLiteral("AcAuto"));
    changes.addBill(d, 0, QStringLiteral("PartyAuto"), QStringLiteral("AcAuto"));
    MainConn.execute(changes.statements());
    EXPECT_EQ(balanceOf(25), QStringLiteral("2.00"));
    // 0 + 1.005 = 1.01, then 1.01 - 1.005 = 0.005 → 0.01: each on its own, as sent one by one.
    EXPECT_EQ(balanceOf(3), QStringLiteral("0.01"));
}

// The outstanding bill written by one statement is the row Update_Bill_Outstanding
// writes: a new bill with nothing received, an existing one keeping its REC_AMT.
TEST_F(PostingTest, TheOutstandingBillStatementWritesTheRowsOfTheRoutine)
{
    const auto billRow = [] {
        const ResultData r = MainConn.fetch(QStringLiteral("SELECT * FROM A_Mast WHERE autotrno = '24S0000042'"));
        return r.rows;
    };
    addInvoice();
    Update_Bill_Outstanding(QStringLiteral("Inv_Mast"), 42, 0, QStringLiteral("BillNo"), QStringLiteral("BillDate"),
                            QStringLiteral("PartyAuto"), QStringLiteral("NetAmount"), MainConn);
    const auto routineNew = billRow();
    MainConn.execute(QStringLiteral("DELETE FROM A_Mast"));
    const QString sql = SetPosting::outstandingBillStatement(storedInvoice(42), 0, QStringLiteral("BillNo"),
                                                             QStringLiteral("BillDate"), QStringLiteral("PartyAuto"),
                                                             QStringLiteral("NetAmount"));
    MainConn.execute(sql);
    EXPECT_EQ(billRow(), routineNew);
    ASSERT_EQ(billRow().size(), 1u);

    // Edited: another party and amount; 500 received meanwhile is kept.
    MainConn.execute(QStringLiteral("UPDATE A_Mast SET REC_AMT = 500; UPDATE Inv_Mast SET PartyAuto = 31, NetAmount = "
                                    "900, BillNo = 'A0043' WHERE Autotrno = 42"));
    MainConn.execute(SetPosting::outstandingBillStatement(storedInvoice(42), 0, QStringLiteral("BillNo"),
                                                          QStringLiteral("BillDate"), QStringLiteral("PartyAuto"),
                                                          QStringLiteral("NetAmount")));
    const auto setEdited = billRow();
    MainConn.execute(QStringLiteral("UPDATE A_Mast SET party = 25, bill_amt = 118, bill_no = 'A0042'"));
    Update_Bill_Outstanding(QStringLiteral("Inv_Mast"), 42, 0, QStringLiteral("BillNo"), QStringLiteral("BillDate"),
                            QStringLiteral("PartyAuto"), QStringLiteral("NetAmount"), MainConn);
    EXPECT_EQ(billRow(), setEdited);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT CONCAT(party, '/', bill_amt, '/', rec_amt, '/', bill_no) FROM A_Mast"))
                  .toString(),
              QStringLiteral("31/900.00/500.00/A0043"));

    // A header without a party is refused before anything is sent.
    MainConn.execute(QStringLiteral("UPDATE Inv_Mast SET PartyAuto = NULL"));
    EXPECT_THROW(SetPosting::outstandingBillStatement(storedInvoice(42), 0, QStringLiteral("BillNo"),
                                                      QStringLiteral("BillDate"), QStringLiteral("PartyAuto"),
                                                      QStringLiteral("NetAmount")),
                 DocumentRefused);
}

// A document read in one query is what its header and lines queries give apart:
// the same columns and values, the lines in order; no lines for a header without
// any, nothing for no header.
TEST_F(PostingTest, ADocumentReadInOneQueryIsWhatItsTwoQueriesGive)
{
    addInvoice();
    MainConn.execute(QStringLiteral("INSERT INTO Inv_Mast (Autotrno, BillNo, NetAmount, T2Auto) VALUES (43, 'A0043', 5, 7)"));
    auto names = [](const std::vector<FieldInfo> &fields) {
        QStringList out;
        for (const FieldInfo &f : fields)
            out << f.name;
        return out;
    };
    for (long id : {42L, 43L, 44L}) {
        SCOPED_TRACE(id);
        const ResultData header = MainConn.fetch(SetPosting::headerQuery(QStringLiteral("Inv_Mast"), id));
        const ResultData lines = MainConn.fetch(SetPosting::linesQuery(QStringLiteral("Inv_Sub"), id));
        MainConn.setStatementLogging(true);
        MainConn.clearStatementLog();
        const SetPosting::Document d = storedInvoice(id);
        EXPECT_EQ(MainConn.statementLog().size(), 1);
        MainConn.setStatementLogging(false);
        EXPECT_EQ(names(d.headerFields), names(header.fields));
        EXPECT_EQ(d.exists(), !header.rows.empty());
        if (!header.rows.empty()) {
            EXPECT_EQ(d.header, header.rows.front());
        }
        EXPECT_EQ(d.lines.rows, lines.rows);
        EXPECT_EQ(d.lines.rows.size(), id == 42 ? 2u : 0u);
        if (!d.lines.rows.empty()) {
            EXPECT_EQ(names(d.lines.fields), names(lines.fields));
        }
    }
}

namespace {

// The wait notices put up and taken down, from whichever thread waited.
class NoticeRecorder {
public:
    NoticeRecorder()
    {
        previous_ = WaitNotice::install([this](const QString &text) {
            std::lock_guard lock(mutex_);
            shown_ << text;
        });
    }
    ~NoticeRecorder() { WaitNotice::install(previous_); }
    QStringList shown()
    {
        std::lock_guard lock(mutex_);
        return shown_;
    }

private:
    std::mutex mutex_;
    QStringList shown_;
    std::function<void(const QString &)> previous_;
};

}  // namespace

// A save that finds the year's turn held waits for it rather than being refused:
// the operator is told "waiting for another workstation", the notice goes when
// the turn comes, and the save goes through.
TEST_F(PostingTest, ASaveWaitsForTheTurnAndSaysSo)
{
    DocumentSave::setTurnWaitSeconds(120);
    NoticeRecorder notices;
    std::atomic<bool> held = false;
    std::thread holder([&] {
        Connection other;
        other.open(dbs().yearConnectionString());
        runDocumentSave(other, [&](DocumentSave &) {
            other.execute(QStringLiteral("UPDATE master SET cl_bal = cl_bal + 1 WHERE autotrno = 25"));
            held = true;
            // Held until the other save waits for the turn on the server.
            EXPECT_TRUE(ServerWaits::awaitLockWaiters(other));
        });
    });
    while (!held)
        QThread::msleep(10);
    runDocumentSave(MainConn, [&](DocumentSave &) {
        MainConn.execute(QStringLiteral("UPDATE master SET cl_bal = cl_bal * 10 WHERE autotrno = 25"));
    });
    holder.join();
    // The holder's change came first: the waiting save read it once it had the turn.
    EXPECT_EQ(balanceOf(25), QStringLiteral("10.00"));
    EXPECT_EQ(notices.shown(), (QStringList{QStringLiteral("waiting for another workstation"), QString()}));
    EXPECT_EQ(MainConn.transactionDepth(), 0);
    // The multi-line voucher store's first read waits its turn as well.
    std::atomic<bool> heldAgain = false;
    std::thread second([&] {
        Connection other;
        other.open(dbs().yearConnectionString());
        runDocumentSave(other, [&](DocumentSave &) {
            heldAgain = true;
            EXPECT_TRUE(ServerWaits::awaitLockWaiters(other));
        });
    });
    while (!heldAgain)
        QThread::msleep(10);
    runDocumentSave(MainConn, [&](DocumentSave &save) {
        save.turnTaken(save.fetchTakingTurn(QStringLiteral("SELECT ") + save.turnExpression()).rows.front().front());
        MainConn.execute(QStringLiteral("UPDATE master SET cl_bal = cl_bal + 5 WHERE autotrno = 25"));
    }, DocumentSave::Turn::WithFirstRead);
    second.join();
    EXPECT_EQ(balanceOf(25), QStringLiteral("15.00"));
    EXPECT_EQ(notices.shown().size(), 4);
}

// Saves waiting for the year's turn get it in the order they asked for it: each
// waiting workstation writes its number once it has the turn.
TEST_F(PostingTest, TheTurnGoesInTheOrderTheSavesAsked)
{
    DocumentSave::setTurnWaitSeconds(120);
    MainConn.execute(QStringLiteral("CREATE TABLE TurnOrder (seq INT AUTO_INCREMENT PRIMARY KEY, workstation INT)"));
    std::atomic<bool> held = false, release = false;
    std::thread holder([&] {
        Connection other;
        other.open(dbs().yearConnectionString());
        runDocumentSave(other, [&](DocumentSave &) {
            held = true;
            while (!release)
                QThread::msleep(5);
        });
    });
    while (!held)
        QThread::msleep(5);
    constexpr int Waiting = 4;
    std::vector<std::thread> waiting;
    for (int w = 1; w <= Waiting; ++w) {
        waiting.emplace_back([&, w] {
            Connection c;
            c.open(dbs().yearConnectionString());
            try {
                runDocumentSave(c, [&](DocumentSave &) {
                    c.execute(QStringLiteral("INSERT INTO TurnOrder (workstation) VALUES (%1)").arg(w));
                });
            } catch (const std::exception &e) {
                ADD_FAILURE() << "workstation " << w << ": " << e.what();
            }
        });
        // The next asks only once this one's request for the turn stands queued on
        // the server (the first ask, which finds the turn taken, returns at once).
        EXPECT_TRUE(ServerWaits::awaitLockWaiters(MainConn, w));
    }
    release = true;
    holder.join();
    for (auto &t : waiting)
        t.join();
    QStringList order;
    for (const auto &r : MainConn.fetch(QStringLiteral("SELECT workstation FROM TurnOrder ORDER BY seq")).rows)
        order << r[0].toString();
    EXPECT_EQ(order, (QStringList{"1", "2", "3", "4"}));
}
