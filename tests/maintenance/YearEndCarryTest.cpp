// The year end's later steps: the parameters, the uncleared bank items, the small
// masters and the items with their stock, carried into the next year run after
// run, each row naming the new year's ledger, unit or form of the same code.
#include "common/Globals.h"
#include "maintenance/YearEndRun.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "tests/maintenance/YearEndFixture.h"

#include <gtest/gtest.h>

class YearEndCarryTest : public YearEndFixture {
protected:
    YearEndRun::Outcome run(const YearEndRun::Options &options, bool transferItemBalance = true)
    {
        YearEndRun::Settings s = settingsWith(options);
        s.transferItemBalance = [this, transferItemBalance] {
            ++questions;
            return transferItemBalance;
        };
        return YearEndRun::run(Conn, SrvConn, closing, newYear, s);
    }
    static YearEndRun::Options with(bool balances, bool parameters, bool bank, bool masters, bool items)
    {
        YearEndRun::Options o;
        o.closingBalance = balances;
        o.parameters = parameters;
        o.unclearedBank = bank;
        o.masters = masters;
        o.items = items;
        return o;
    }
    QString balances(const QString &code)
    {
        return one(newYear, QStringLiteral("SELECT CONCAT(OP_BAL, '/', CL_BAL) FROM Master WHERE AC_CODE = '%1'").arg(code));
    }
    QString newId(const QString &code)
    {
        return one(newYear, QStringLiteral("SELECT AutoTrNo FROM Master WHERE AC_CODE = '%1'").arg(code));
    }
    int questions = 0;
};

// The parameters go by their type code: "A" at 0 with its ledger opening at the
// closing stock, "B" at the stock, "C" and "D" kept, the others empty; each
// names the new year's ledger of its code; a later run replaces them and keeps
// what the new year posted to the stock ledger.
TEST_F(YearEndCarryTest, ParametersCarryByTypeCodeAndOpenTheStockLedger)
{
    ledger(closing, 12, QStringLiteral("STOCK"), g(expense), "0", "40000");
    ASSERT_TRUE(run(with(true, false, false, false, false)).done());
    // The new year gave id 13 to a ledger of its own.
    ledger(newYear, 13, QStringLiteral("NEWONE"), g(bank), "0", "0");
    ledger(closing, 13, QStringLiteral("PART1"), g(capital), "0", "-100");
    ledger(closing, 14, QStringLiteral("PART2"), g(capital), "0", "-100");
    ledger(closing, 15, QStringLiteral("PART3"), g(capital), "0", "-100");
    ledger(closing, 16, QStringLiteral("PL"), g(capital), "0", "300");
    closing.execute(QStringLiteral(
        "INSERT INTO PARA (fd_Type, Name, Cap_per, Amount, Db_Acc) VALUES ('A', 'OPENING STOCK', NULL, 40000, 12), "
        "('B', 'CLOSING STOCK', NULL, 50000, 0), ('C', 'Trading Profit', NULL, 7000, 0), ('D', 'P & L', NULL, 3000, 16), "
        "('E', 'PART1', 50, 1500, 13), ('E', 'PART2', 30, 900, 14), ('E', 'PART3', 20, 600, 15), ('0', 'ZERO', NULL, 77, 16)"));
    ASSERT_TRUE(run(with(true, true, false, false, false)).done());
    const QString part1 = newId(QStringLiteral("PART1"));
    ASSERT_NE(part1, QStringLiteral("13"));
    const QString rows = QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', fd_Type, Name, IFNULL(Cap_per, '-'), "
                                        "IFNULL(Amount, 'Null'), Db_Acc) ORDER BY fd_Type, AUTONO SEPARATOR ', ') FROM PARA");
    EXPECT_EQ(one(newYear, rows),
              QStringLiteral("0|ZERO|-|Null|16, A|OPENING STOCK|-|0.00|12, B|CLOSING STOCK|-|50000.00|0, "
                             "C|Trading Profit|-|7000.00|0, D|P & L|-|3000.00|16, E|PART1|50.000|Null|%1, "
                             "E|PART2|30.000|Null|14, E|PART3|20.000|Null|15")
                  .arg(part1));
    EXPECT_EQ(balances(QStringLiteral("STOCK")), QStringLiteral("50000.00/50000.00"));
    // The "0" row's ledger moves by the closing balance step only.
    EXPECT_EQ(balances(QStringLiteral("PL")), QStringLiteral("300.00/300.00"));

    // The new year's work: a voucher to the stock ledger, a row of its own.
    newYear.execute(QStringLiteral("UPDATE Master SET CL_BAL = CL_BAL + 1200 WHERE AC_CODE = 'STOCK'"));
    newYear.execute(QStringLiteral("INSERT INTO PARA (fd_Type, Name, Db_Acc) VALUES ('E', 'NEWPARTNER', 13)"));
    const QString lastKey = one(newYear, QStringLiteral("SELECT MAX(AUTONO) FROM PARA"));
    struct Case {
        const char *name;
        const char *stock;  // the closing "B" amount
        const char *stockLedger;
        const char *expected;  // the stock ledger's op/cl after the run
    };
    for (const Case &c : {Case{"again", "50000", "12", "50000.00/51200.00"}, Case{"empty stock", "NULL", "12", "0.00/1200.00"},
                          Case{"no stock ledger", "999", "0", "0.00/1200.00"}}) {
        SCOPED_TRACE(c.name);
        closing.execute(QStringLiteral("UPDATE PARA SET Amount = %1 WHERE fd_Type = 'B'").arg(QLatin1String(c.stock)));
        closing.execute(QStringLiteral("UPDATE PARA SET Db_Acc = %1 WHERE fd_Type = 'A'").arg(QLatin1String(c.stockLedger)));
        const QString others = one(newYear, QStringLiteral("SELECT GROUP_CONCAT(CONCAT(OP_BAL, '/', CL_BAL) ORDER BY "
                                                           "AutoTrNo) FROM Master WHERE AC_CODE <> 'STOCK'"));
        ASSERT_TRUE(run(with(false, true, false, false, false)).done());
        EXPECT_EQ(balances(QStringLiteral("STOCK")), QString::fromLatin1(c.expected));
        EXPECT_EQ(one(newYear, QStringLiteral("SELECT GROUP_CONCAT(CONCAT(OP_BAL, '/', CL_BAL) ORDER BY AutoTrNo) FROM "
                                              "Master WHERE AC_CODE <> 'STOCK'")),
                  others);
        EXPECT_EQ(one(newYear, QStringLiteral("SELECT COUNT(*) FROM PARA")), QStringLiteral("8"));
        EXPECT_EQ(one(newYear, QStringLiteral("SELECT COUNT(*) FROM PARA WHERE Name = 'NEWPARTNER'")), QStringLiteral("0"));
        EXPECT_EQ(one(newYear, QStringLiteral("SELECT COUNT(*) FROM PARA WHERE AUTONO <= ") + lastKey), QStringLiteral("0"));
    }
}

// The uncleared bank items: the register's, the receipts' and the payment
// lines', cleared on neither side or not by the receiving bank; a later run
// takes back what an earlier one carried, keeps the new year's own items and
// what the new year's reconciliation cleared.
TEST_F(YearEndCarryTest, UnclearedBankItemsCarryRunAfterRun)
{
    ledger(closing, 12, QStringLiteral("BANKA"), g(bank), "0", "0");
    ledger(closing, 13, QStringLiteral("BANKB"), g(bank), "0", "0");
    ledger(closing, 14, QStringLiteral("PARTY"), g(capital), "0", "0");
    closing.execute(QStringLiteral(
        "INSERT INTO mast_tra (autotrno, db_acc, typetra, tr_no, tr_date, tr_des, amount, bank_flg) VALUES "
        "('23R0000001', 12, 'BR', '1', '2024-03-20', 'cheque in', 5000, 0), "
        "('23R0000002', 12, 'BR', '2', '2024-03-21', 'cleared', 700, 1), "
        "('23C0000003', 12, 'CR', '3', '2024-03-22', 'cash', 800, 0)"));
    closing.execute(QStringLiteral(
        "INSERT INTO mast_trm (mauto, cr_acc, code, typetra, tr_no, tr_date, tr_des, amount, bank_flg, bankto_bank, "
        "bankto_flg, bankto_date) VALUES "
        "('23P0000001001', 12, 14, 'BP', '1', '2024-03-25', 'negative', -300, 0, 0, 0, NULL), "
        "('23P0000002001', 12, 13, 'BP', '2', '2024-03-26', 'A to B', 2000, 1, 1, -1, NULL), "
        "('23P0000003001', 12, 13, 'BP', '3', '2024-03-27', 'both', 100, 1, 1, 1, '2024-03-30'), "
        "('23P0000004001', 12, 14, 'BP', '4', '2024-03-28', 'cleared', 100, 1, 0, 0, NULL), "
        "('23P0000005001', 12, 14, 'BP', '5', '2024-03-28', 'no flag', 100, 1, 0, NULL, NULL), "
        "('23P0000006001', 12, 14, 'CP', '6', '2024-03-28', 'cash', 100, 0, 0, 0, NULL)"));
    closing.execute(QStringLiteral(
        "INSERT INTO R_Mast (autotrno, code, ac_code, tr_date, tr_no, amount, typetra, remark, bank_flg, op_flag, "
        "bankto_bank, bankto_flg) VALUES ('22B0000009', 12, 14, '2023-03-01', '9', -750, 'BP', 'old', 0, -1, 0, 0), "
        "('23UB000001', 12, 14, '2023-04-01', '1', 400, 'BR', 'typed', 1, 1, 0, 0)"));
    const QString items = QStringLiteral(
        "SELECT GROUP_CONCAT(CONCAT_WS('|', autotrno, code, IFNULL(ac_code, 'N'), typetra, amount, bank_flg, op_flag, "
        "bankto_bank, bankto_flg, IFNULL(bank_date, 'N'), IFNULL(bankto_date, 'N')) ORDER BY autotrno SEPARATOR ', ') "
        "FROM R_Mast");
    ASSERT_TRUE(run(with(true, false, true, false, false)).done());
    EXPECT_EQ(one(newYear, items),
              QStringLiteral("22B0000009|12|14|BP|-750.00|0|-1|0|0|N|N, 23P0000001001|12|14|BP|300.00|0|-1|0|0|N|N, "
                             "23P0000002001|12|13|BP|2000.00|1|-1|1|-1|N|N, 23R0000001|12|N|BR|5000.00|0|-1|0|-1|N|N"));
    EXPECT_EQ(one(newYear, QStringLiteral("SELECT CONCAT_WS('|', DATE(tr_date), tr_no, remark) FROM R_Mast WHERE autotrno "
                                          "= '23R0000001'")),
              QStringLiteral("2024-03-20|1|cheque in"));

    // The new year's work: an opening item typed there, the receipt cleared and
    // the receiving side of A to B; an item some older run left. The closing
    // year meanwhile clears the negative payment.
    newYear.execute(QStringLiteral("INSERT INTO R_Mast (autotrno, code, tr_date, amount, typetra, bank_flg, op_flag) VALUES "
                                   "('24UB000003', 12, '2024-04-01', 250, 'BR', 0, 1), ('21B0000001', 12, '2022-01-01', 1, 'BR', "
                                   "0, -1)"));
    newYear.execute(QStringLiteral("UPDATE R_Mast SET bank_flg = 1, bank_date = '2024-04-10' WHERE autotrno = '23R0000001'"));
    newYear.execute(QStringLiteral("UPDATE R_Mast SET bankto_flg = 1, bankto_date = '2024-04-12' WHERE autotrno = "
                                   "'23P0000002001'"));
    closing.execute(QStringLiteral("UPDATE mast_trm SET bank_flg = 1, bank_date = '2024-03-31' WHERE mauto = '23P0000001001'"));
    ASSERT_TRUE(run(with(false, false, true, false, false)).done());
    EXPECT_EQ(one(newYear, items),
              QStringLiteral("22B0000009|12|14|BP|-750.00|0|-1|0|0|N|N, 23P0000002001|12|13|BP|2000.00|1|-1|1|1|N|2024-04-12, "
                             "23R0000001|12|N|BR|5000.00|1|-1|0|-1|2024-04-10|N, 24UB000003|12|N|BR|250.00|0|1|0|0|N|N"));
    EXPECT_EQ(one(newYear, QStringLiteral("SELECT COUNT(*) FROM temp_rmast")), QStringLiteral("0"));
}

// The small masters merge on their codes: an empty table takes every row with
// its key, a table with rows takes what it lacks (under a new key where its key
// is taken, the rows naming it following) and the closing names, its own rows
// stay; a series arrives at 0 and one the new year has keeps its number.
TEST_F(YearEndCarryTest, SmallMastersMergeOnTheirCodes)
{
    ledger(closing, 20, QStringLiteral("FREIGHT"), g(expense), "0", "0");
    ledger(closing, 21, QStringLiteral("SALES"), g(sales), "0", "0");
    closing.execute(QStringLiteral("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (1, 'KG', 'Kilogram'), (2, 'NOS', "
                                   "'Numbers')"));
    closing.execute(QStringLiteral("INSERT INTO FormMast (AutoTrNo, Code, Name, Party_Autotrno) VALUES (1, 'G18', 'GST 18', 20)"));
    closing.execute(QStringLiteral("INSERT INTO INVTAX (Autotrno, TAXNAME, party_autotrno) VALUES (1, 'FREIGHT', 20)"));
    closing.execute(QStringLiteral("INSERT INTO EntryType (Autotrno, Srno, Name, PartyAuto, AcAuto) VALUES (1, '01', "
                                   "'Sales', 0, 21)"));
    closing.execute(QStringLiteral("INSERT INTO billsrno (id, Srno, LastNo, ac_code) VALUES (1, 'A', 57, 20), (2, 'B', 9, 21)"));
    ASSERT_TRUE(run(with(true, false, false, true, false)).done());
    EXPECT_EQ(one(newYear, QStringLiteral("SELECT GROUP_CONCAT(CONCAT(Autotrno, Code, Name) ORDER BY Autotrno) FROM UnitMast")),
              QStringLiteral("1KGKilogram,2NOSNumbers"));
    EXPECT_EQ(one(newYear, QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', id, Srno, LastNo, ac_code) ORDER BY id) "
                                          "FROM billsrno")),
              QStringLiteral("1|A|0|20,2|B|0|21"));
    EXPECT_EQ(one(newYear, QStringLiteral("SELECT CONCAT_WS('|', Code, Name, Party_Autotrno) FROM FormMast")),
              QStringLiteral("G18|GST 18|20"));
    EXPECT_EQ(one(newYear, QStringLiteral("SELECT CONCAT_WS('|', Srno, Name, PartyAuto, AcAuto) FROM EntryType")),
              QStringLiteral("01|Sales|0|21"));

    // The new year's own: a unit and a series on the keys the closing year
    // takes next, a series' numbers, a ledger on the id of the closing year's
    // next ledger.
    newYear.execute(QStringLiteral("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (3, 'BOX', 'Box')"));
    newYear.execute(QStringLiteral("INSERT INTO billsrno (id, Srno, LastNo, ac_code) VALUES (3, 'N', 12, 21)"));
    newYear.execute(QStringLiteral("UPDATE billsrno SET LastNo = 5 WHERE Srno = 'A'"));
    ledger(newYear, 22, QStringLiteral("NEWONE"), g(expense), "0", "0");
    // The closing year's since: a renamed unit, a unit, a series and a ledger
    // added, an other tax and a series' ledger changed, an item of the new unit.
    ledger(closing, 22, QStringLiteral("CARTAGE"), g(expense), "0", "0");
    closing.execute(QStringLiteral("UPDATE UnitMast SET Name = 'Kilograms' WHERE Code = 'KG'"));
    closing.execute(QStringLiteral("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (3, 'LTR', 'Litre')"));
    closing.execute(QStringLiteral("UPDATE INVTAX SET party_autotrno = 21"));
    closing.execute(QStringLiteral("INSERT INTO INVTAX (Autotrno, TAXNAME, party_autotrno) VALUES (2, 'CARTAGE', 22)"));
    closing.execute(QStringLiteral("UPDATE billsrno SET ac_code = 21 WHERE Srno = 'A'"));
    closing.execute(QStringLiteral("INSERT INTO billsrno (id, Srno, LastNo, ac_code) VALUES (3, 'C', 40, 22)"));
    closing.execute(QStringLiteral("INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc, UnitAuto) VALUES (1, 'OIL', 'Oil', 3)"));
    ASSERT_TRUE(run(with(true, false, false, true, true)).done());
    const QString cartage = newId(QStringLiteral("CARTAGE"));
    ASSERT_NE(cartage, QStringLiteral("22"));
    EXPECT_EQ(one(newYear, QStringLiteral("SELECT GROUP_CONCAT(CONCAT(Autotrno, Code, Name) ORDER BY Autotrno) FROM UnitMast")),
              QStringLiteral("1KGKilograms,2NOSNumbers,3BOXBox,4LTRLitre"));
    EXPECT_EQ(one(newYear, QStringLiteral("SELECT UnitAuto FROM ItemMaster WHERE ItemCode = 'OIL'")), QStringLiteral("4"));
    EXPECT_EQ(one(newYear, QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', TAXNAME, party_autotrno) ORDER BY Autotrno) "
                                          "FROM INVTAX")),
              QStringLiteral("FREIGHT|20,CARTAGE|") + cartage);
    EXPECT_EQ(one(newYear, QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', id, Srno, LastNo, ac_code) ORDER BY id) "
                                          "FROM billsrno")),
              QStringLiteral("1|A|5|21,2|B|0|21,3|N|12|21,4|C|0|") + cartage);
    // Once more: nothing doubles.
    ASSERT_TRUE(run(with(false, false, false, true, false)).done());
    EXPECT_EQ(one(newYear, QStringLiteral("SELECT (SELECT COUNT(*) FROM UnitMast) + (SELECT COUNT(*) FROM billsrno) + "
                                          "(SELECT COUNT(*) FROM INVTAX) + (SELECT COUNT(*) FROM FormMast) + "
                                          "(SELECT COUNT(*) FROM EntryType)")),
              QStringLiteral("12"));
}

// The items: merged on their codes, then, after the question, each code's
// closing stock by the stock rule as the new year's opening, the new year's own
// lines on top of it in the closing figures.
TEST_F(YearEndCarryTest, ItemsCarryTheirClosingStock)
{
    closing.execute(QStringLiteral(
        "INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc, OpQty, OpValue, ClQty, ClValue, OpRate) VALUES "
        "(1, 'A1', 'Moving', 10, 1000, 99, 9900, 100), (2, 'A2', 'Empty', NULL, NULL, 0, 0, 0), "
        "(3, 'A3', 'Still', 4, 80, 4, 80, 20)"));
    struct Line {
        const char *table;
        const char *qty, *amount;
        int document;
    };
    for (const Line &l : {Line{"Pur_Sub", "50", "5000", 1}, Line{"Inv_Sub", "40", "6000", 1}, Line{"Cr_Sub", "2", "300", 1},
                          Line{"Db_Sub", "5", "500", 1}, Line{"Inv_Sub", "3", "100", 0}})
        closing.execute(QStringLiteral("INSERT INTO %1 (MainAuto, ItemAuto, Qty, Amount) VALUES (%2, 1, %3, %4)")
                            .arg(QLatin1String(l.table))
                            .arg(l.document)
                            .arg(QLatin1String(l.qty), QLatin1String(l.amount)));
    const QString figures = QStringLiteral(
        "SELECT GROUP_CONCAT(CONCAT_WS('|', Autotrno, ItemCode, ItemDesc, IFNULL(OpQty, 'N'), IFNULL(OpValue, 'N'), ClQty, "
        "ClValue) ORDER BY Autotrno SEPARATOR ', ') FROM ItemMaster");
    // Into an empty new year, answered No: the items as the closing year has them.
    ASSERT_TRUE(run(with(false, false, false, false, true), false).done());
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(one(newYear, figures), one(closing, figures));
    // Yes.
    ASSERT_TRUE(run(with(false, false, false, false, true)).done());
    EXPECT_EQ(one(newYear, figures), QStringLiteral("1|A1|Moving|17.000|-200.00|17.000|-200.00, 2|A2|Empty|0.000|0.00|0.000|0.00, "
                                                    "3|A3|Still|4.000|80.00|4.000|80.00"));

    // The new year's work: a sale of A3, an item of its own on the key the
    // closing year's next item has; the closing year renames A1 and adds A4.
    newYear.execute(QStringLiteral("INSERT INTO Inv_Sub (MainAuto, ItemAuto, Qty, Amount) VALUES (7, 3, 1, 30)"));
    newYear.execute(QStringLiteral("UPDATE ItemMaster SET ClQty = 3, ClValue = 50 WHERE Autotrno = 3"));
    newYear.execute(QStringLiteral("INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc, OpQty, OpValue, ClQty, ClValue) "
                                   "VALUES (4, 'N1', 'Own', 5, 50, 3, 30)"));
    closing.execute(QStringLiteral("UPDATE ItemMaster SET ItemDesc = 'Moving fast', OpRate = 110 WHERE Autotrno = 1"));
    closing.execute(QStringLiteral("INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc, OpQty, OpValue) VALUES "
                                   "(4, 'A4', 'Late', 2, 20)"));
    ASSERT_TRUE(run(with(false, false, false, false, true)).done());
    EXPECT_EQ(one(newYear, figures),
              QStringLiteral("1|A1|Moving fast|17.000|-200.00|17.000|-200.00, 2|A2|Empty|0.000|0.00|0.000|0.00, "
                             "3|A3|Still|4.000|80.00|3.000|50.00, 4|N1|Own|5.000|50.00|3.000|30.00, "
                             "5|A4|Late|2.000|20.00|2.000|20.00"));
    EXPECT_EQ(one(newYear, QStringLiteral("SELECT OpRate FROM ItemMaster WHERE ItemCode = 'A1'")), QStringLiteral("110.000"));
    EXPECT_EQ(questions, 3);
}

// The merge and the balances are two units of work: a failing balance keeps the
// merge, and the run names where it stopped.
TEST_F(YearEndCarryTest, AFailingItemBalanceKeepsTheMerge)
{
    closing.execute(QStringLiteral("INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc, OpQty, OpValue) VALUES "
                                   "(1, 'A1', 'One', 1, 10)"));
    ASSERT_TRUE(run(with(true, false, false, false, false)).done());
    newYear.setBeforeStatementHook([](const QString &sql) {
        if (sql.startsWith(QStringLiteral("UPDATE ItemMaster x JOIN (SELECT o.ItemCode")))
            throw DbError(DbError::CommandError, QStringLiteral("refused by the test"));
    });
    const YearEndRun::Outcome o = run(with(false, false, false, false, true));
    newYear.setBeforeStatementHook({});
    EXPECT_EQ(o.kind, YearEndRun::Outcome::Kind::Failed);
    EXPECT_TRUE(o.message.contains(QStringLiteral("the item balances"))) << o.message.toStdString();
    EXPECT_EQ(one(newYear, QStringLiteral("SELECT CONCAT(ItemCode, ' ', OpQty) FROM ItemMaster")), QStringLiteral("A1 1.000"));
}
