// The cess of every GST return, summary and register: the two cess amounts of a
// line or a bill together, a Null in one of them counting 0. Each query handed to a
// workbook or a report runs on the server over documents whose lines hold one cess
// amount and a Null in the other.

#include "common/Globals.h"
#include "exports/Gstr1Workbook.h"
#include "exports/Gstr2Workbook.h"
#include "exports/Gstr4Workbook.h"
#include "exports/RegisterWorkbook.h"
#include "reports/GstReportBindings.h"
#include "reports/TradingRegisterBindings.h"
#include "tests/support/Workstation.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

// Both bill dates seeded in SetUp, 2017-06-01 and 2017-07-01, lie well inside this period, so a
// total that comes out short points at the cess and not at a bill lost on a boundary day.
const QDate From(2017, 4, 1), To(2018, 3, 31);
// Has to stay the same text as the F_State of parties 3 and 4 and the DeliveryAt given to the
// sales bills, since the GSTR-4 queries take it as their state.
const QString Home = QStringLiteral("24-GUJARAT");

// Seeds the server with documents whose cess can be added up by hand, and sums one column of any
// query over them. In SQL 1.50 + NULL is NULL, and SUM skips such a row, so a query that adds the
// two halves without guarding each of them loses the whole line; the expected totals come out
// right only if each Null counts 0.
class CessRuleTest : public WorkstationTest {
protected:
    // Builds the ledgers, the item and its unit first, then the documents that point at them by
    // fixed ids. The totals in the test are worked from these very figures, so a changed amount or
    // an added row here changes them too.
    void SetUp() override
    {
        WorkstationTest::SetUp();
        // The totals are exact sums over whole tables, so one row left over from the workstation's
        // data would spoil them. PurMast and PurSub are emptied as well, though nothing is put
        // into them.
        for (const char *t : {"Master", "Inv_Mast", "Inv_Sub", "Pur_Mast", "Pur_Sub", "Db_Mast", "Db_Sub", "Cr_Mast",
                              "Cr_Sub", "PurMast", "PurSub", "ItemMaster", "UnitMast"})
            MainConn.execute(QStringLiteral("delete from ") + QString::fromLatin1(t));
        // The account ledgers carry the mark "A"; party 3 is registered, party 4 not.
        MainConn.execute(QStringLiteral(
            "insert into Master (AutoTrNo, AC_CODE, AC_NAME, GSTNo, F_State, RegistrationType, branchstr) values "
            "(1, 'LS', 'LOCAL SALE', '', NULL, 0, 'A'), (2, 'LP', 'LOCAL PURCHASE', '', NULL, 0, 'A'), "
            "(3, 'S1', 'Mehta Stores', '24AAACM1234A1Z5', '24-GUJARAT', 0, NULL), "
            "(4, 'U1', 'Shah Traders', '', '24-GUJARAT', 3, NULL)"));
        MainConn.execute(QStringLiteral("insert into UnitMast (Autotrno, Code, Name) values (1, 'KG', 'KGS')"));
        // Every document line is for this one item, so the cess of both parties' bills falls under
        // HSN 0401: 3.75 + 3.75 gives the 7.50 expected of the HSN lists.
        MainConn.execute(QStringLiteral("insert into ItemMaster (Autotrno, ItemCode, ItemDesc, HSNNo, UnitAuto) values "
                                        "(1, 'MILK', 'Milk', '0401', 1)"));
        // Each kind of document: a bill of the registered party (1) and of the other
        // (2), its header's cess 1.50 and Null, its lines' cess 1.50 and Null, Null
        // and 2.25, and Null in both.
        for (const char *t : {"Inv", "Pur", "Db", "Cr"}) {
            const QString table = QString::fromLatin1(t);
            // Sales and credit notes are booked to account 1, LOCAL SALE; purchases and debit
            // notes to account 2, LOCAL PURCHASE.
            const QString account = table == QLatin1String("Inv") || table == QLatin1String("Cr") ? QStringLiteral("1")
                                                                                                  : QStringLiteral("2");
            // The header's cess is 1.50 while its lines add up to 3.75, so the total tells which
            // of the two a query reads: two headers give the registers 3.00, one bill's lines give
            // a return 3.75. NetAmount follows the lines: 106.50 + 107.25 + 105 = 318.75.
            MainConn.execute(QStringLiteral("insert into %1_Mast (Autotrno, BillNo, BillDate, BillType, TranMode, EntryMode, "
                                            "PartyAuto, AcAuto, AMOUNT, TAXAMT1, TAXAMT2, TAXAMT3, TAXAMT4, TAXAMT5, TAXAMT, "
                                            "OtherAmount, NetAmount) values "
                                            "(1, '%1-1', '2017-06-01', 1, 1, 1, 3, %2, 300, 7.5, 7.5, 0, 1.5, NULL, 15, 0, "
                                            "318.75), "
                                            "(2, '%1-2', '2017-07-01', 1, 0, 1, 4, %2, 300, 7.5, 7.5, 0, 1.5, NULL, 15, 0, "
                                            "318.75)")
                                 .arg(table, account));
            // TaxAmt4 and TaxAmt5 are the two halves of the cess. A bill's three lines cover each
            // way a Null can fall: 1.50 + 0, 0 + 2.25 and 0 + 0, together 3.75. Each net amount is
            // 100 plus 5 of tax plus that line's cess.
            MainConn.execute(QStringLiteral("insert into %1_Sub (MainAuto, ItemAuto, Qty, TaxPer, TaxableAmt, TaxAmt1, "
                                            "TaxAmt2, TaxAmt3, TaxAmt4, TaxAmt5, NetAmount) values "
                                            "(1, 1, 1, 5, 100, 2.5, 2.5, 0, 1.5, NULL, 106.5), "
                                            "(1, 1, 1, 5, 100, 2.5, 2.5, 0, NULL, 2.25, 107.25), "
                                            "(1, 1, 1, 5, 100, 2.5, 2.5, 0, NULL, NULL, 105), "
                                            "(2, 1, 1, 5, 100, 2.5, 2.5, 0, 1.5, NULL, 106.5), "
                                            "(2, 1, 1, 5, 100, 2.5, 2.5, 0, NULL, 2.25, 107.25), "
                                            "(2, 1, 1, 5, 100, 2.5, 2.5, 0, NULL, NULL, 105)")
                                 .arg(table));
        }
        // The notes: one each, against the registered party's bill.
        for (const char *t : {"Db_Mast where Autotrno", "Db_Sub where MainAuto", "Cr_Mast where Autotrno",
                              "Cr_Sub where MainAuto"})
            MainConn.execute(QStringLiteral("delete from %1 = 2").arg(QString::fromLatin1(t)));
        // Kept out of the insert above, whose column list is shared by all four header tables;
        // this column is set on the sales bills alone.
        MainConn.execute(QStringLiteral("update Inv_Mast set DeliveryAt = '24-GUJARAT'"));
        // Gives the purchases a supplier's number of their own, Pur-1 and Pur-2.
        MainConn.execute(QStringLiteral("update Pur_Mast set PartyBillNo = BillNo"));
    }

    // The total of a query's cess column over the rows it gives.
    static QString cessTotal(QString sql, const char *column)
    {
        // The query becomes a subquery in brackets, where a closing semicolon is a syntax error.
        // Trimming on every pass also clears several of them with blanks between, such as "; ;".
        while (sql.trimmed().endsWith(u';'))
            sql = sql.trimmed().chopped(1);
        // Both texts go in through one arg call, so a percent sign followed by a digit inside the
        // query is not taken for a placeholder. The alias q is needed because MySQL refuses a
        // derived table without a name. A query that gives no rows sums to Null, not to 0.00.
        return MainConn.scalar(QStringLiteral("select sum(%1) from (%2) q").arg(QString::fromLatin1(column), sql)).toString();
    }
};

// Every query that reads the cess, with the documents it takes: 3.75 a bill's lines
// (1.50 and 2.25), 1.50 a bill's header; a note taken off where a summary nets it.
TEST_F(CessRuleTest, ANullHalfCountsZeroInEveryReturnAndRegister)
{
    using namespace GstReportBindings;
    // The mark SetUp writes on accounts 1 and 2; the parties have Null there.
    const QString mark = QStringLiteral("A");
    // One query with its hand-worked result. The totals are compared as text, so the two decimals
    // count: "3.00" would not match "3".
    struct Case {
        const char *what;
        // Held as a function so that lambdas with and without a capture fit one table, and the SQL
        // is built only when the loop reaches its case.
        std::function<QString()> query;
        // The name the query itself gives its cess column, which differs between returns and
        // registers; a wrong one makes the sum fail on the server.
        const char *column;
        const char *total;
    } cases[] = {
        {"GSTR-1 b2b", [] { return Gstr1Workbook::b2bQuery(From, To); }, "CessAmount", "3.75"},
        {"GSTR-1 hsn", [] { return Gstr1Workbook::hsnQuery(std::nullopt, From, To); }, "TaxAmt6", "7.50"},
        {"GSTR-2 b2b", [] { return Gstr2Workbook::b2bQuery(From, To); }, "CessAmount", "3.75"},
        {"GSTR-2 b2bur", [] { return Gstr2Workbook::b2burQuery(From, To); }, "CessAmount", "3.75"},
        {"GSTR-2 hsn", [] { return Gstr2Workbook::hsnQuery(From, To); }, "TaxAmt6", "7.50"},
        {"GSTR-4 4A&B", [] { return Gstr4Workbook::b2bQuery(Home, From, To); }, "CessAmount", "3.75"},
        {"GSTR-4 4C", [] { return Gstr4Workbook::fourCQuery(Home, From, To); }, "CessAmount", "3.75"},
        {"GSTR-4 annual summary",
         [] { return Gstr4Workbook::annualQuery(Home, QStringLiteral("24AAACS0001A1Z1"), From, To); }, "CessAmount", "3.75"},
        {"purchase register export", [&] { return RegisterWorkbook::query(1, mark, From, To); }, "TaxAmt6", "3.00"},
        {"sale register export", [&] { return RegisterWorkbook::query(2, mark, From, To); }, "TaxAmt6", "3.00"},
        {"purchase register", [&] { return TradingRegisterBindings::registerQuery(1, mark, From, To).sql; }, "TaxAmt6", "3.00"},
        {"sale register", [&] { return TradingRegisterBindings::registerQuery(2, mark, From, To).sql; }, "TaxAmt6", "3.00"},
        {"debit note register", [&] { return TradingRegisterBindings::registerQuery(3, mark, From, To).sql; }, "TaxAmt6", "1.50"},
        {"credit note register", [&] { return TradingRegisterBindings::registerQuery(4, mark, From, To).sql; }, "TaxAmt6", "1.50"},
        {"B2B list", [] { return query(QStringLiteral("B2B"), From, To); }, "CessAmount", "3.75"},
        {"B2C list", [] { return query(QStringLiteral("B2CDetail"), From, To); }, "CessAmount", "3.75"},
        {"HSN sale list", [] { return query(QStringLiteral("HSNSale"), From, To); }, "TaxAmt6", "7.50"},
        {"HSN purchase list", [] { return query(QStringLiteral("HSNPur"), From, To); }, "TaxAmt6", "7.50"},
        {"GST summary", [] { return query(QStringLiteral("GST1"), From, To); }, "CESSAMOUNT", "22.50"},
        {"GSTR-3B 3.1", [] { return query(QStringLiteral("GSTR3b3_1"), From, To); }, "CessAmount", "7.50"},
        {"GSTR-2 list", [] { return query(QStringLiteral("GSTR2B2B"), From, To); }, "CessAmount", "3.75"},
        {"inward supplies", [] { return query(QStringLiteral("InwardPurchase"), From, To); }, "TaxAmt6", "3.75"},
        {"outward supplies", [] { return query(QStringLiteral("OutwardSales"), From, To); }, "TaxAmt6", "3.75"},
        {"GSTR-4 list, registered", [] { return gstr4Query(true, Home, From, To); }, "CessAmount", "3.75"},
        {"GSTR-4 list, others", [] { return gstr4Query(false, Home, From, To); }, "CessAmount", "3.75"},
    };
    // EXPECT lets the loop go on after a mismatch, so one run shows every query that breaks the
    // rule, each by its label.
    for (const Case &c : cases)
        EXPECT_EQ(cessTotal(c.query(), c.column), QString::fromLatin1(c.total)) << c.what;
}

}  // namespace
