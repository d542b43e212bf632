// The second report dialog's work without a screen: the groupwise balance sheet's
// table and its annexure letters, the statutory form registers, the party-wise
// ledger statement as printed, and the ledger and item merge with the balance
// checks after it.

#include "common/BalanceCheck.h"
#include "common/Gates.h"
#include "common/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "reports/AuditRegisterBindings.h"
#include "reports/ProgramReports.h"
#include "reports/ReportKeys.h"
#include "reports/ReportOpener.h"
#include "reports/secondreport/CodeMerge.h"
#include "reports/secondreport/FormRegister.h"
#include "reports/secondreport/GroupwiseBalance.h"
#include "tests/support/ReportPrintout.h"
#include "tests/support/Workstation.h"

#include <gtest/gtest.h>

namespace {

// Gives each result row as one string with its columns joined by '|', so an expected table reads
// as a list of lines. The comparison is by position, so a query that can return several rows needs
// an order by.
QStringList rows(Connection &c, const char *sql) { return rowTexts(c, QString::fromLatin1(sql)); }

}  // namespace

// ---- The groupwise balance sheet --------------------------------------------------

TEST(GroupwiseBalanceLetters, ANewLetterAtEachChangeOfGroupAndTwoLettersAfterZ)
{
    // The letter follows the change from one entry to the next, not the size of the number: the
    // two 10s share A, 12 moves on to B, and the 7s, though smaller, take C.
    EXPECT_EQ(GroupwiseBalance::annexureLetters({"10", "10", "12", "7", "7", "7"}),
              (QStringList{"A", "A", "B", "C", "C", "C"}));
    // A group whose rows are apart gets a letter for each run.
    EXPECT_EQ(GroupwiseBalance::annexureLetters({"5", "6", "5"}), (QStringList{"A", "B", "C"}));
    EXPECT_TRUE(GroupwiseBalance::annexureLetters({}).isEmpty());
    // The count runs from 0 and has no digit for nought, like the column names of a spreadsheet.
    // The 26 single letters end at 25, the 676 pairs fill 26 to 701, and so 702 is the first of
    // three letters.
    const struct {
        int n;
        const char *letter;
    } cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {27, "AB"}, {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"}};
    for (const auto &c : cases)
        EXPECT_EQ(GroupwiseBalance::annexureLetter(c.n), QString::fromLatin1(c.letter)) << c.n;
}

// The groups and the filled table FinalRepo are reached through Conn, the ledgers and the closing
// stock through MainConn, so the fill has to bring the two databases together.
class GroupwiseBalanceTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        // Emptied first, so that the letters and row counts expected below depend on these four
        // groups alone.
        Conn.execute(QStringLiteral("delete from Category"));
        // Two liability groups, the asset group INVENTORY, and a trading group.
        Conn.execute(QStringLiteral("insert into Category (AutoTrNo, Ct_Code, Ct_Name, BalFlag, Annex) values "
                                    "(10, '10', 'CAPITAL ACCOUNT', 5, 1), (12, '12', 'LOANS', 5, 2), "
                                    "(7, '7', 'INVENTORY', 6, 3), (3, '3', 'SALES ACCOUNTS', 1, 0)"));
        MainConn.execute(QStringLiteral("delete from Master"));
        // CAP2 is keyed before CAP1 and ST2 before ST1, so rows in the expected order cannot come
        // from the key order of Master. The ledger of zero balance and the one in the trading
        // group are there to be left out.
        MainConn.execute(QStringLiteral(
            "insert into Master (AutoTrNo, AC_CODE, AC_NAME, CT_CODE, CL_BAL) values "
            "(1, 'CAP2', 'Partner Two', 10, -300.50), (2, 'CAP1', 'Partner One', 10, -1000), (3, 'CAP3', 'Partner Nil', 10, 0), "
            "(4, 'LN', 'Bank Loan', 12, -5000), (5, 'ST2', 'Stock Yard', 7, 40), (6, 'ST1', 'Godown', 7, 60), "
            "(7, 'LS', 'LOCAL SALE', 3, -900)"));
        MainConn.execute(QStringLiteral("delete from Para"));
        // This amount is the closing stock that ends the asset side. It starts as Null; the test
        // without an inventory group sets a real value to show that the line stays away even then.
        MainConn.execute(QStringLiteral("insert into Para (fd_Type, Amount) values ('B', Null)"));
    }
};

TEST_F(GroupwiseBalanceTest, LiabilitiesThenAssetsByGroupAndNameWithTheClosingStockLettered)
{
    // The last argument asks for annexure letters in GroupCode. With false, as in the second run
    // below, the column keeps the group numbers 10, 12 and 7.
    const GroupwiseBalance::Outcome out = GroupwiseBalance::Fill_Groupwise_Balance(Conn, MainConn, MasterDbName, true);
    EXPECT_FALSE(out.inventoryMissing);
    // No ledger of zero balance, none of a trading group; credit balances stay negative;
    // a Null closing stock is 0.
    EXPECT_EQ(rows(Conn, "select Narration, Code, Name, Amount, GroupCode, GroupName, Schedule from FinalRepo order by AUTOTRNO"),
              (QStringList{"Liabilities|CAP1|Partner One|-1000.00|A|CAPITAL ACCOUNT|1",
                           "Liabilities|CAP2|Partner Two|-300.50|A|CAPITAL ACCOUNT|1",
                           "Liabilities|LN|Bank Loan|-5000.00|B|LOANS|2",
                           "Assests|ST1|Godown|60.00|C|INVENTORY|3",
                           "Assests|ST2|Stock Yard|40.00|C|INVENTORY|3",
                           "Assests|Closing|Closing Stock|0.00|C|INVENTORY|1"}));
    // A second run starts afresh: the keys begin at 1 again and nothing doubles.
    GroupwiseBalance::Fill_Groupwise_Balance(Conn, MainConn, MasterDbName, false);
    // Six rows are the three liability ledgers, the two stock ledgers and the closing stock line,
    // which carries the inventory group's number 7.
    EXPECT_EQ(rows(Conn, "select min(AUTOTRNO), count(*), group_concat(GroupCode order by AUTOTRNO) from FinalRepo"),
              QStringList{"1|6|10,10,12,7,7,7"});
}

// A ledger of no group, or of a group that is gone, is listed on the side of its
// balance under "WITHOUT GROUP", at its balance before the year's profit and loss
// journal: a firm's "PLA/C", which that journal alone moved, gives no line.
TEST_F(GroupwiseBalanceTest, ALedgerWithoutAGroupStandsOnTheSideOfItsBalance)
{
    // Three ways of having no group: 0, a number that Category does not hold, and NULL. The signs
    // differ as well, since the sign picks the side: -1027.45 goes to the liabilities, 25 to the
    // assets.
    MainConn.execute(QStringLiteral("insert into Master (AutoTrNo, AC_CODE, AC_NAME, CT_CODE, CL_BAL) values "
                                    "(20, 'PLA/C', 'P&L ACCOUNT', 0, -1027.45), (21, 'OLD', 'Old Deposit', 99, 25), "
                                    "(22, 'FPL', 'Firm P&L', NULL, 500)"));
    // This debit is the whole of ledger 22's closing balance. Taking it back gives 500 - 500 = 0,
    // and a ledger at zero gets no line. Ledger 20 has no such journal line and keeps its
    // -1027.45.
    MainConn.execute(QStringLiteral("insert into mast_trm (Autotrno, Mauto, Code, Crdb, Amount) values "
                                    "('24P&L000001', '24P&L000001002', 22, 'D', 500)"));
    GroupwiseBalance::Fill_Groupwise_Balance(Conn, MainConn, MasterDbName, false);
    EXPECT_EQ(rows(Conn, "select Narration, Code, Name, Amount, GroupName from FinalRepo where GroupName = 'WITHOUT GROUP' "
                         "order by AUTOTRNO"),
              (QStringList{"Liabilities|PLA/C|P&L ACCOUNT|-1027.45|WITHOUT GROUP", "Assests|OLD|Old Deposit|25.00|WITHOUT GROUP"}));
}

// "PLA/C" put in a group of the trading or profit and loss account still stands in
// the balance sheet, beside the ledgers of no group; another ledger of that group
// does not.
TEST_F(GroupwiseBalanceTest, PlacInAProfitAndLossGroupStandsInTheBalanceSheet)
{
    MainConn.execute(QStringLiteral("insert into Master (AutoTrNo, AC_CODE, AC_NAME, CT_CODE, CL_BAL) values "
                                    "(20, 'PLA/C', 'P&L ACCOUNT', 3, -1027.45)"));
    // The 20 is the key of the "PLA/C" ledger, which is how the fill can tell it from the other
    // ledgers of group 3.
    GroupwiseBalance::Fill_Groupwise_Balance(Conn, MainConn, MasterDbName, false, 20);
    EXPECT_EQ(rows(Conn, "select Narration, Code, Amount, GroupName from FinalRepo where GroupName = 'WITHOUT GROUP' "
                         "order by AUTOTRNO"),
              (QStringList{"Liabilities|PLA/C|-1027.45|WITHOUT GROUP"}));
    // LOCAL SALE stands in the same group 3 with a balance of -900. If the exception reached the
    // whole group, the count would be 2.
    EXPECT_EQ(rows(Conn, "select count(*) from FinalRepo where Code in ('PLA/C', 'LS')"), QStringList{"1"});
}

TEST_F(GroupwiseBalanceTest, WithoutAnInventoryGroupTheLedgersStayUnletteredWithoutClosingStock)
{
    // The inventory group is recognised by its name: its number 7 and its flag 6 are unchanged
    // here, yet the outcome reports it missing.
    Conn.execute(QStringLiteral("update Category set Ct_Name = 'STOCK' where AutoTrNo = 7"));
    MainConn.execute(QStringLiteral("update Para set Amount = 750"));
    const GroupwiseBalance::Outcome out = GroupwiseBalance::Fill_Groupwise_Balance(Conn, MainConn, MasterDbName, true);
    EXPECT_TRUE(out.inventoryMissing);
    // Letters were asked for, but the plain group numbers come back. The comparison inside sum
    // counts 1 for each row where it holds, so the 0 means no closing stock line, although the
    // stock is 750.
    EXPECT_EQ(rows(Conn, "select group_concat(GroupCode order by AUTOTRNO), sum(Code = 'Closing') from FinalRepo"),
              QStringList{"10,10,12,7,7|0"});
}

// ---- The statutory form registers -------------------------------------------------

class FormRegisterTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        // The expected registers list every row, so bills or parties left in these tables would
        // break the comparisons.
        for (const char *t : {"Master", "FormMast", "Inv_Mast", "Inv_Sub", "Pur_Mast", "Pur_Sub"})
            MainConn.execute(QStringLiteral("delete from ") + QString::fromLatin1(t));
        // Mehta Stores carries this workstation's mark; Shah Traders another's.
        MainConn.execute(QStringLiteral("insert into Master (AutoTrNo, AC_CODE, AC_NAME, branchstr) values "
                                        "(1, 'C1', 'Mehta Stores', 'BA'), (2, 'C2', 'Shah Traders', 'B')"));
        MainConn.execute(QStringLiteral("insert into FormMast (AutoTrNo, Code, Name) values (1, 'C', 'C Form'), (2, 'H', 'H Form')"));
        MainConn.execute(QStringLiteral(
            "insert into Inv_Mast (Autotrno, BillNo, BillDate, PartyAuto, NetAmount, FormFlag, FormNo, FormDate, CAmount) values "
            "(1, ' S1 ', '2024-04-01', 1, 1180, Null, Null, Null, 1000), "   // first day, Null flag: pending
            "(2, 'S2', '2025-03-31 18:30:00', 1, 590, 0, Null, Null, 500), "  // last day, late in it
            "(3, 'S3', '2024-06-10', 1, 236, 1, 'CF-77', '2024-07-01', 200), "  // received
            "(4, 'S4', '2024-06-11', 2, 100, 0, Null, Null, 100), "           // a party not chosen
            "(5, 'S5', '2024-06-12', 1, 100, 0, Null, Null, 100), "           // lines of another form only
            "(6, 'S6', '2025-04-01', 1, 100, 0, Null, Null, 100)"));          // after the period
        // TaxAuto names the form of a line. Bill 1 has two lines of form 1 and one of form 2, so
        // it must appear once, not twice, in the first register and again in the second. Bill 5
        // belongs to the second alone, which makes two pending bills there.
        MainConn.execute(QStringLiteral("insert into Inv_Sub (MainAuto, TaxAuto) values (1, 1), (1, 1), (1, 2), (2, 1), "
                                        "(3, 1), (4, 1), (5, 2), (6, 1)"));
        // A Null flag leaves P1 pending, as it does for a sale. P2 counts as issued with a flag of
        // 2, where the received sale S3 has 1.
        MainConn.execute(QStringLiteral(
            "insert into Pur_Mast (Autotrno, BillNo, BillDate, PartyAuto, NetAmount, FormFlag, FormNo, FormDate) values "
            "(1, 'P1', '2024-05-01', 1, 2360, Null, Null, Null), (2, 'P2', '2024-05-02', 1, 118, 2, 'HF-1', '2024-05-20')"));
        MainConn.execute(QStringLiteral("insert into Pur_Sub (MainAuto, TaxAuto) values (1, 1), (2, 1)"));
    }
    // Runs the posting for one kind of register and reads the Ledger work table back in the order
    // the rows were written. The posting replaces earlier rows, so a test may call this several
    // times in a row.
    QStringList registerOf(const char *purpose, long taxAuto = 1)
    {
        FormRegister::Inputs in;
        in.reportPurpose = QString::fromLatin1(purpose);
        // The mark is looked for inside branchstr: 'BA' contains A and 'B' does not, which keeps
        // Shah Traders' bill S4 out.
        in.mark = QStringLiteral("A");
        in.taxAuto = taxAuto;
        in.from = QDate(2024, 4, 1);
        // The last day counts in full. S2 is dated 18:30 on this day and must be listed, so a
        // comparison with midnight at its start would lose it, while S6 on the next day stays out.
        in.to = QDate(2025, 3, 31);
        // The company number 5 in the expected rows agrees with the digits 005 in this name.
        in.yearDb = QStringLiteral("V005abc");
        in.masterDbName = MasterDbName;
        FormRegister::FormPosting(Conn, MainConn, in);
        return rows(Conn, "select comp_auto, party, date(fd_date), trno, typetra, amount, cauto, form_no, form_dt, bill_amt, "
                          "LetterRec, Party_Name from Ledger order by ID");
    }
};

TEST_F(FormRegisterTest, EachRegisterListsItsBillsOnceWithinThePeriodForTheMarkedParties)
{
    // The key 1005 is bill 1 followed by the company as 005, and 2005 is bill 2. The amount is the
    // bill's NetAmount and bill_amt its CAmount, 1180 and 1000 for S1, whose number is also
    // trimmed of its spaces.
    EXPECT_EQ(registerOf("RecFormPen"),
              (QStringList{"5|1|2024-04-01|S1|SB|1180.00|1005|-|-|1000.00|2|Mehta Stores",
                           "5|1|2025-03-31|S2|SB|590.00|2005|-|-|500.00|2|Mehta Stores"}));
    EXPECT_EQ(registerOf("RecFormIss"), QStringList{"5|1|2024-06-10|S3|SB|236.00|3005|CF-77|2024-07-01|200.00|2|Mehta Stores"});
    // Purchases differ from sales in the type PB, in LetterRec 3 instead of 2, and in having no
    // bill_amt.
    EXPECT_EQ(registerOf("IssFormPen"), QStringList{"5|1|2024-05-01|P1|PB|2360.00|1005|-|-|-|3|Mehta Stores"});
    EXPECT_EQ(registerOf("IssFormIss"), QStringList{"5|1|2024-05-02|P2|PB|118.00|2005|HF-1|2024-05-20|-|3|Mehta Stores"});
    // The register of another form lists that form's bills alone.
    EXPECT_EQ(registerOf("RecFormPen", 2).size(), 2);
}

TEST_F(FormRegisterTest, TheRegisterPrintsItsTitleAndTheColumnsOfItsKind)
{
    // Called for its effect: it leaves the received bill S3 in the Ledger table for the report to
    // print.
    registerOf("RecFormIss");
    // The registry outlives a single test, so a designer changed elsewhere could otherwise carry
    // its texts into this printout.
    ProgramReports::registry().clear();
    // The layout is that of the pending register even though the received one is printed. The kind
    // shows in the title, which is set before the report is bound and composed.
    ReportDesigner &d = ProgramReports::registry().designer(QStringLiteral("RecFormPen"));
    const FormRegister::Look look = FormRegister::lookOf(QStringLiteral("RecFormIss"));
    d.setText(QStringLiteral("Text9"), look.title);
    const OpenerValues opener(Conn, MainConn);
    ReportDesigner *bound = ReportKeys::bind(QStringLiteral("RecFormPen"), ProgramReports::registry(), opener);
    ASSERT_NE(bound, nullptr);
    const QString text = ReportPrintout::printed(bound->compose(), QStringLiteral("form-receive-issue"));
    EXPECT_TRUE(text.contains(QStringLiteral("Form Receive (Issue)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("CF-77"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Mehta Stores"))) << text.toStdString();
    // This name is in none of the bills or parties seeded above, so it shows that the report's
    // heading is filled as well as its rows.
    EXPECT_TRUE(text.contains(QStringLiteral("Shree Ganesh Traders"))) << text.toStdString();
}

// ---- The party-wise ledger statement ------------------------------------------------

TEST_F(WorkstationTest, PartywiseLedgerListsTheLedgersOfItsThreeGroupsWithABalanceAbove0)
{
    MainConn.execute(QStringLiteral("delete from Master"));
    MainConn.execute(QStringLiteral(
        "insert into Master (AutoTrNo, AC_CODE, AC_NAME, F_CITY, MOBILE, CT_CODE, CL_BAL) values "
        "(1, 'D01', 'Mehta Stores', 'Surat', '9800000001', 4, 1500.25), (2, 'D02', 'Shah Traders', 'Vapi', '', 11, 200), "
        "(3, 'D03', 'Patel Agency', 'Navsari', '', 22, 300), (4, 'D04', 'Nil Balance', '', '', 4, 0), "
        "(5, 'D05', 'In Credit', '', '', 11, -50), (6, 'D06', 'Other Group', '', '', 5, 999)"));
    ProgramReports::registry().clear();
    const OpenerValues opener(Conn, MainConn);
    ReportDesigner *bound = ReportKeys::bind(QStringLiteral("PartywiseLedger"), ProgramReports::registry(), opener);
    ASSERT_NE(bound, nullptr);
    const QString text = ReportPrintout::printed(bound->compose(), QStringLiteral("partywise-ledger"));
    // The total is 1500.25 + 200 + 300 = 2,000.25, one ledger from each of the groups 4, 11 and
    // 22. A ledger wrongly let in would change it.
    for (const char *shown : {"Mehta Stores", "Surat", "9800000001", "1,500.25", "Shah Traders", "Patel Agency", "2,000.25",
                              "Shree Ganesh Traders"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(shown))) << shown << "\n" << text.toStdString();
    // Each is left out for a reason of its own: a balance of 0 in group 4, a balance of -50 in
    // group 11, and a group, 5, that is not among the three.
    for (const char *left : {"Nil Balance", "In Credit", "Other Group"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(left))) << left;
    // In code order.
    EXPECT_LT(text.indexOf(QStringLiteral("Mehta Stores")), text.indexOf(QStringLiteral("Patel Agency")));
}

// ---- The ledger and item merge ------------------------------------------------------

class CodeMergeTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        for (const char *t : {"Master", "ItemMaster", "Inv_Mast", "Inv_Sub", "A_Mast", "TranEntry", "mast_tra", "DocuMast",
                              "Pur_Mast", "Pur_Sub", "ENTRYTABLE"})
            MainConn.execute(QStringLiteral("delete from ") + QString::fromLatin1(t));
        Conn.execute(QStringLiteral("delete from mycomp where AutoTrNo = 5"));
        // Naming ledgers 40 and 41 as the company's cash and CGST accounts is what makes the merge
        // refuse them.
        Conn.execute(QStringLiteral("insert into mycomp (AutoTrNo, Ac_Name, CashAuto, CGSTAuto) values (5, 'Shree Ganesh Traders', 40, 41)"));
        // Ledger 12 (Mehta Stores) goes into ledger 30 (Mehta & Sons): a sale, a
        // receipt in cash, a voucher naming it on both sides, a book kept on it.
        MainConn.execute(QStringLiteral(
            "insert into Master (AutoTrNo, AC_CODE, AC_NAME, OP_BAL, CL_BAL) values "
            "(12, 'MS', 'Mehta Stores', 100, 250), (30, 'MSONS', 'Mehta & Sons', 20, 20), (31, 'LS', 'LOCAL SALE', 0, -200), "
            "(40, 'CASH', 'CASH ACCOUNT', 0, 50), (41, 'CGST', 'CGST ACCOUNT', 0, 0)"));
        // The balances above follow from the entries: ledger 12 opens at 100, is debited 200 by
        // this sale and credited 50 by the receipt below, and so closes at 250. LOCAL SALE closes
        // at -200 and cash at 50.
        MainConn.execute(QStringLiteral(
            "insert into Inv_Mast (Autotrno, BillNo, BillDate, PartyAuto, AcAuto, ConsigneeAuto, NetAmount, ACAutotrno) values "
            "(1, 'A0001', '2024-05-01', 12, 31, 12, 200, '24S0000001')"));
        MainConn.execute(QStringLiteral("insert into A_Mast (autotrno, bill_no, bill_date, party, bill_amt, rec_amt, purcflag) "
                                        "values ('24S0000001', 'A0001', '2024-05-01', 12, 200, 0, 0)"));
        MainConn.execute(QStringLiteral("insert into TranEntry (EntryType, TrNo, TrDate, LedgerAuto, PartyAuto, Amount) values "
                                        "('CR', 1, '2024-05-02', 40, 12, 50)"));
        // With the same ledger on both sides, the merge has to change two columns of one row. The
        // voucher has no amount, so it leaves the balances alone.
        MainConn.execute(QStringLiteral("insert into mast_tra (autotrno, db_acc, cr_acc, typetra) values ('24J0000001', 12, 12, Null)"));
        MainConn.execute(QStringLiteral("insert into DocuMast (CODE, Name, Ac_Code, AutoTrNo) values ('MB', 'Mehta Book', 'MS', 12)"));
        // Item 5 (Rice) goes into item 6 (Rice Premium).
        MainConn.execute(QStringLiteral(
            "insert into ItemMaster (Autotrno, ItemCode, ItemDesc, OpQty, OpValue, ClQty, ClValue) values "
            "(5, 'RICE', 'Rice', 10, 1000, 8, 800), (6, 'RICEP', 'Rice Premium', 1, 100, 1, 100)"));
        // Two units at 200 leave this item: 10 - 2 = 8 in quantity and 1000 - 200 = 800 in value,
        // the closing figures given above.
        MainConn.execute(QStringLiteral("insert into Inv_Sub (MainAuto, ItemAuto, Qty, Amount, NetAmount, TaxAuto) values (1, 5, 2, 200, 200, 0)"));
        // The books must agree before a merge, or a difference found afterwards could not be put
        // down to the merge.
        ASSERT_TRUE(checks().isEmpty()) << checks().join(u'\n').toStdString();
    }
    QStringList checks()
    {
        // Each call lists its differences, so an empty sum means that ledgers, stock and bills all
        // agree with their entries.
        return ledgerBalanceDifferences(MainConn, AdjustmentLedgers{}) + itemStockDifferences(MainConn) + billDifferences(MainConn);
    }
    // An administrator's request that should succeed, for ledger 12 into 30 or item 5 into 6.
    // Tests change single fields from here, so a refusal can be traced to the field they changed.
    CodeMerge::Request request(CodeMerge::Kind kind = CodeMerge::Kind::Ledger)
    {
        CodeMerge::Request r;
        r.kind = kind;
        r.oldId = kind == CodeMerge::Kind::Ledger ? 12 : 5;
        r.newId = kind == CodeMerge::Kind::Ledger ? 30 : 6;
        r.user = {1, QStringLiteral("Admin"), true};
        r.companyNo = 5;
        return r;
    }
    // Every table the merge writes, as it stands.
    QStringList snapshot()
    {
        QStringList all;
        for (const char *t : {"Master", "ItemMaster", "Inv_Mast", "Inv_Sub", "A_Mast", "TranEntry", "mast_tra", "DocuMast"})
            all << rowTexts(MainConn, QStringLiteral("select * from ") + QString::fromLatin1(t) + QStringLiteral(" order by 1"));
        return all;
    }
    // "0" is the free state, expected after a merge whether it was done, failed or was refused.
    QString lockState() { return MainConn.scalar(QStringLiteral("select fd_lock from locktable where FormName = 'Merge'")).toString(); }
};

TEST_F(CodeMergeTest, TheColumnsGoInTheirOrderAndNoneKeepsTheOldLedger)
{
    std::vector<QString> columns;
    // The callback reports progress step by step. A step without a table is no column update and
    // is skipped, or it would upset the count and the positions checked below.
    const CodeMerge::Outcome out = CodeMerge::merge(Conn, MainConn, request(), [&](const CodeMerge::Column &c, const QString &) {
        if (c.table)
            columns.push_back(QString::fromLatin1(c.table) + u'.' + QString::fromLatin1(c.column));
    });
    ASSERT_TRUE(out.done) << out.message.toStdString();
    // An assertion that stops the test, because fixed positions up to 27 are read from the list
    // next.
    ASSERT_EQ(columns.size(), 34u);
    EXPECT_EQ(columns.front(), QStringLiteral("Pur_Mast.PartyAuto"));
    EXPECT_EQ(columns[21], QStringLiteral("documast.AutoTrNo"));
    EXPECT_EQ(columns[26], QStringLiteral("para.Db_Acc"));
    EXPECT_EQ(columns[27], QStringLiteral("TranEntry.PartyAuto"));
    for (const CodeMerge::Column &c : CodeMerge::columnsOf(CodeMerge::Kind::Ledger))
        EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from %1 where %2 = 12").arg(QLatin1String(c.table), QLatin1String(c.column)))
                      .toString(),
                  QStringLiteral("0"))
            << c.table << '.' << c.column;
    // Both sides of the voucher, the book with its code, the balances added.
    EXPECT_EQ(rows(MainConn, "select db_acc, cr_acc from mast_tra"), QStringList{"30|30"});
    EXPECT_EQ(rows(MainConn, "select AutoTrNo, Ac_Code from DocuMast"), QStringList{"30|MSONS"});
    // The old balances are added to the new ledger, 100 + 20 = 120 at the opening and 250 + 20 =
    // 270 at the close. The old ledger's row stays, since no delete was asked for, but at zero, or
    // the sums would count twice.
    EXPECT_EQ(rows(MainConn, "select AutoTrNo, OP_BAL, CL_BAL from Master where AutoTrNo in (12, 30) order by 1"),
              (QStringList{"12|0.00|0.00", "30|120.00|270.00"}));
    EXPECT_EQ(lockState(), QStringLiteral("0"));
}

TEST_F(CodeMergeTest, TheBooksAgreeAfterAMergeWithAndWithoutTheDelete)
{
    for (const bool deleteOld : {false, true}) {
        SCOPED_TRACE(deleteOld);
        // The second pass needs the books as they were before the first merge. Calling the set-up
        // again works because it empties its tables before filling them.
        SetUp();
        CodeMerge::Request r = request();
        r.deleteOld = deleteOld;
        ASSERT_TRUE(CodeMerge::merge(Conn, MainConn, r).done);
        // The item merge runs on the books the ledger merge has just changed, so the checks after
        // it cover both together.
        CodeMerge::Request item = request(CodeMerge::Kind::Item);
        item.deleteOld = deleteOld;
        ASSERT_TRUE(CodeMerge::merge(Conn, MainConn, item).done);
        EXPECT_TRUE(checks().isEmpty()) << checks().join(u'\n').toStdString();
        EXPECT_EQ(rows(MainConn, "select count(*) from Master where AutoTrNo = 12"), QStringList{deleteOld ? "0" : "1"});
        // Quantities and values are added as they stand: 10 + 1, 1000 + 100, 8 + 1 and 800 + 100.
        // Without the delete, item 5 remains with zeros.
        EXPECT_EQ(rows(MainConn, "select Autotrno, OpQty, OpValue, ClQty, ClValue from ItemMaster order by 1"),
                  deleteOld ? QStringList{"6|11.000|1100.00|9.000|900.00"}
                            : (QStringList{"5|0.000|0.00|0.000|0.00", "6|11.000|1100.00|9.000|900.00"}));
        EXPECT_EQ(rows(MainConn, "select ItemAuto from Inv_Sub"), QStringList{"6"});
    }
}

TEST_F(CodeMergeTest, AFailedStepLeavesEveryTableAsItWas)
{
    const QStringList before = snapshot();
    int step = 0;
    const CodeMerge::Outcome out = CodeMerge::merge(Conn, MainConn, request(), [&](const CodeMerge::Column &, const QString &) {
        // The error comes at the thirtieth report, well into the run, so earlier steps have to be
        // undone for the snapshots to match.
        if (++step == 30)
            throw DbError(DbError::GeneralFailure, QStringLiteral("Table 'purmast' is marked as crashed"));
    });
    EXPECT_FALSE(out.done);
    EXPECT_TRUE(out.message.contains(QStringLiteral("nothing was changed"))) << out.message.toStdString();
    EXPECT_FALSE(out.message.contains(QStringLiteral("Successfuly")));
    EXPECT_EQ(snapshot(), before);
    // The lock must be given up on the failure path too, or no later entry or merge could start.
    EXPECT_EQ(lockState(), QStringLiteral("0"));
}

TEST_F(CodeMergeTest, RefusedWithNothingChanged)
{
    const QStringList before = snapshot();
    struct Case {
        const char *what;
        long oldId, newId;
        bool admin;
        const char *message;
    };
    // Ledger 99 does not exist, and 0 stands for a code that was not found. Ledgers 40 and 41 do
    // exist but are the company's own cash and tax accounts, hence the different message.
    const Case cases[] = {
        {"same ledger", 12, 12, true, "Please Select proper ledger code...."},
        {"no such ledger", 12, 99, true, "Please Select proper ledger code...."},
        {"no code resolved", 0, 30, true, "Please Select proper ledger code...."},
        {"the cash ledger", 40, 30, true, "cannot be merged"},
        {"the GST ledger", 41, 30, true, "cannot be merged"},
        {"no administrator", 12, 30, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so that the single prompt expected for the user without rights
        // belongs to that case alone.
        messages->clear();
        CodeMerge::Request r = request();
        r.oldId = c.oldId;
        r.newId = c.newId;
        r.user.isAdmin = c.admin;
        const CodeMerge::Outcome out = CodeMerge::merge(Conn, MainConn, r);
        EXPECT_FALSE(out.done);
        EXPECT_TRUE(out.message.contains(QString::fromLatin1(c.message))) << out.message.toStdString();
        if (!c.admin) {
            EXPECT_EQ(messages->prompts().size(), 1);
        }
    }
    // Compared once after the loop: a change made by any of the cases would still show here.
    EXPECT_EQ(snapshot(), before);
}

TEST_F(CodeMergeTest, EntriesAndTheMergeKeepOutOfEachOthersWay)
{
    // A second connection to the same year database plays the other workstation.
    Connection other;
    other.open(dbs().yearConnectionString());
    const YearContext::User meena{2, QStringLiteral("meena"), false};

    // A sale window opened on another workstation while the merge runs is refused.
    FormEntry during;
    const CodeMerge::Outcome merged = CodeMerge::merge(Conn, MainConn, request(), [&](const CodeMerge::Column &c, const QString &) {
        // Pur_Mast.PartyAuto is the first column of the merge, so the attempt falls while the
        // merge holds its lock, and is made just once.
        if (c.table && QLatin1String(c.table) == QLatin1String("Pur_Mast") && QLatin1String(c.column) == QLatin1String("PartyAuto"))
            during = Enter_Form(other, meena, QStringLiteral("Sales Entry"));
    });
    EXPECT_TRUE(merged.done);
    EXPECT_EQ(during.outcome, FormEntry::Outcome::ProcessLocked);

    // One open before refuses the merge, which then changes nothing.
    const FormEntry open = Enter_Form(other, meena, QStringLiteral("Sales Entry"));
    // Being logged shows that the finished merge has let go of its lock. Without this open entry
    // the refusal tested next would have no cause.
    ASSERT_EQ(open.outcome, FormEntry::Outcome::Logged);
    const QStringList before = snapshot();
    CodeMerge::Request back = request();
    // The direction is turned round because ledger 12's entries now stand on 30. Ledger 12 can
    // still be the target, as the first merge did not delete it.
    back.oldId = 30;
    back.newId = 12;
    const CodeMerge::Outcome refused = CodeMerge::merge(Conn, MainConn, back);
    EXPECT_FALSE(refused.done);
    EXPECT_TRUE(refused.message.contains(QStringLiteral("another workstation"))) << refused.message.toStdString();
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(lockState(), QStringLiteral("0"));
    // The merge's own entry is no other workstation's.
    Exit_Form(other, open);
    const FormEntry own = Enter_Form(MainConn, back.user, QStringLiteral("Merge Code"));
    // Tells the merge which open entry belongs to its own window, so that it is passed over when
    // looking for others at work.
    back.ownEntryId = own.id;
    EXPECT_TRUE(CodeMerge::merge(Conn, MainConn, back).done);
    Exit_Form(MainConn, own);
}
