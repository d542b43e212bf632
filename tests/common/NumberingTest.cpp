/*
 * Runs the numbering functions against the workstation's database, first proposing numbers and
 * then taking them inside a save. The Get_ and Gen_ calls work out the next number from stored
 * rows and reserve nothing, so a proposal can go stale. The Take_ calls are handed that proposal
 * within an open DocumentSave and answer with it, or with a later number if it is already stored.
 * Tests seed their own rows first, and the expected numbers follow from those rows.
 */
#include "common/DocumentSave.h"
#include "common/Globals.h"
#include "common/Numbering.h"
#include "platform/db/DbError.h"
#include "tests/support/Workstation.h"

#include <gtest/gtest.h>

class NumberingTest : public WorkstationTest {};

TEST_F(NumberingTest, BillSeriesProposeTheirNextNumber)
{
    // One row for each case: a plain last number, none yet (NULL), the last that fits four digits,
    // and a series holding a quote.
    MainConn.execute(QStringLiteral("INSERT INTO billsrno (id, Srno, LastNo) VALUES (1, 'A', 41), (2, 'S1', NULL), "
                                    "(3, 'B', 9999), (4, 'O''K', 3)"));
    EXPECT_EQ(Get_Next_Bill_No(QStringLiteral("A"), MainConn), QStringLiteral("A0042"));
    // A NULL LastNo counts as 0, so the series starts at 1, padded to four digits after the prefix
    // S1.
    EXPECT_EQ(Get_Next_Bill_No(QStringLiteral("S1"), MainConn), QStringLiteral("S10001"));
    // Four digits is a minimum width here: 9999 + 1 gives 10000 in full, where Gen_Auto_No refuses
    // to outgrow its width.
    EXPECT_EQ(Get_Next_Bill_No(QStringLiteral("B"), MainConn), QStringLiteral("B10000"));
    EXPECT_EQ(Get_Next_Bill_No(QStringLiteral("O'K"), MainConn), QStringLiteral("O'K0004"));
    // A series with no row gives an empty string, not a first number.
    EXPECT_EQ(Get_Next_Bill_No(QStringLiteral("Z"), MainConn), QString());
}

TEST_F(NumberingTest, PrefixedSequencesAndMaxNumbers)
{
    MainConn.execute(QStringLiteral("INSERT INTO Pur_Mast (BillNo) VALUES ('PUR0009'), ('PUR0012')"));
    // The highest stored number counts: PUR0012 gives 12 + 1 = 13, padded to the width of 4.
    EXPECT_EQ(Gen_Auto_No(QStringLiteral("PUR_MAST"), QStringLiteral("left(BILLNO,length(BILLNO))"), QStringLiteral("PUR"),
                          true, QString(), 4, MainConn),
              QStringLiteral("PUR0013"));
    EXPECT_EQ(Gen_Auto_No(QStringLiteral("DB_MAST"), QStringLiteral("left(BILLNO,length(BILLNO))"), QStringLiteral("DB"),
                          true, QString(), 4, MainConn),
              QStringLiteral("DB0001"));
    // With no prefix the whole value is the number, and the larger 41 decides although it was
    // inserted first.
    MainConn.execute(QStringLiteral("INSERT INTO Cr_Mast (BillNo) VALUES ('0000000041'), ('0000000007')"));
    EXPECT_EQ(Gen_Auto_No(QStringLiteral("CR_Mast"), QStringLiteral("BillNO"), QString(), true, QString(), 10, MainConn),
              QStringLiteral("0000000042"));
    // No message so far, so the single one counted below can only come from the overflow.
    EXPECT_TRUE(messages->shown().empty());

    // 9999 + 1 needs five digits and the width is 4, so the answer is empty and the operator is
    // told once.
    MainConn.execute(QStringLiteral("INSERT INTO Pur_Mast (BillNo) VALUES ('PUR9999')"));
    EXPECT_EQ(Gen_Auto_No(QStringLiteral("PUR_MAST"), QStringLiteral("left(BILLNO,length(BILLNO))"), QStringLiteral("PUR"),
                          true, QString(), 4, MainConn),
              QString());
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_TRUE(messages->shown()[0].prompt.startsWith(QStringLiteral("Cannot Generate No (")));
    EXPECT_EQ(messages->shown()[0].title, QStringLiteral("Number Generate Error"));

    // The condition is appended to the query as it stands, hence its leading blank and own Where.
    // The CR row's 40 is left out by it, so the next CP number is 17 + 1 = 18.
    const QString cp = QStringLiteral(" Where EntryType='CP'");
    EXPECT_EQ(Get_Max_No(QStringLiteral("TranEntry"), QStringLiteral("TrNo"), cp, MainConn), QStringLiteral("1"));
    MainConn.execute(QStringLiteral("INSERT INTO TranEntry (EntryType, TrNo) VALUES ('CP', 17), ('CR', 40)"));
    EXPECT_EQ(Get_Max_No(QStringLiteral("TranEntry"), QStringLiteral("TrNo"), cp, MainConn), QStringLiteral("18"));
}

TEST_F(NumberingTest, JournalCodesBillCodesAndExistence)
{
    EXPECT_EQ(Get_Next_Code(QStringLiteral("mast_tra"), QStringLiteral("23DEP"), 10, MainConn), QStringLiteral("23DEP000001"));
    // The higher code goes in first, so an answer based on the last row inserted would give 000003
    // instead of 000005.
    MainConn.execute(QStringLiteral("INSERT INTO mast_tra (autotrno) VALUES ('23P&L000004'), ('23P&L000002')"));
    EXPECT_EQ(Get_Next_Code(QStringLiteral("mast_tra"), QStringLiteral("23P&L"), 10, MainConn), QStringLiteral("23P&L000005"));

    MainConn.execute(QStringLiteral("INSERT INTO Pur_Mast (Autotrno) VALUES (4321), (12345678)"));
    // The row's number is padded to seven digits after year and letter: 4321 becomes 0004321. The
    // eight digits of 12345678 are kept whole, not cut.
    Set_Bill_No_Field(QStringLiteral("24"), QStringLiteral("P"), QStringLiteral("Pur_Mast"), QStringLiteral("ACAutotrno"), 4321,
                      MainConn);
    Set_Bill_No_Field(QStringLiteral("24"), QStringLiteral("P"), QStringLiteral("Pur_Mast"), QStringLiteral("ACAutotrno"),
                      12345678, MainConn);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT ACAutotrno FROM Pur_Mast WHERE Autotrno = 4321")).toString(),
              QStringLiteral("24P0004321"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT ACAutotrno FROM Pur_Mast WHERE Autotrno = 12345678")).toString(),
              QStringLiteral("24P12345678"));
    EXPECT_FALSE(Chk_Not_Exists(QStringLiteral("Pur_Mast"), QStringLiteral("ACAutotrno"), QStringLiteral("24P0004321"),
                                QString(), MainConn));
    // The quotes must be matched as part of the value. Read as SQL, the condition would hold for
    // every row and the answer would turn false.
    EXPECT_TRUE(Chk_Not_Exists(QStringLiteral("Pur_Mast"), QStringLiteral("ACAutotrno"), QStringLiteral("x' or '1'='1"),
                               QString(), MainConn));
}

// A number proposed at Add and taken meanwhile by another workstation's save is
// replaced at this save by the next free one.
TEST_F(NumberingTest, ASaveNeverTakesANumberAlreadyStored)
{
    MainConn.execute(QStringLiteral("INSERT INTO Pur_Mast (BillNo) VALUES ('PUR0012')"));
    const QString expr = QStringLiteral("left(BILLNO,length(BILLNO))");
    const QString proposed = Gen_Auto_No(QStringLiteral("PUR_MAST"), expr, QStringLiteral("PUR"), true, QString(), 4, MainConn);
    ASSERT_EQ(proposed, QStringLiteral("PUR0013"));

    Connection other;  // another workstation saves its bill first
    other.open(dbs().yearConnectionString());
    // Stored outside any transaction, so the row is already there when the save below looks for
    // its number.
    other.execute(QStringLiteral("INSERT INTO Pur_Mast (BillNo) VALUES ('PUR0013')"));

    {
        DocumentSave save(MainConn);
        // PUR0013 was free when proposed but is stored by now, so the save gets 14.
        EXPECT_EQ(Take_Auto_No(QStringLiteral("PUR_MAST"), expr, QStringLiteral("PUR"), QString(), 4,
                               QStringLiteral("BillNo"), proposed, MainConn),
                  QStringLiteral("PUR0014"));
        save.commit();
    }
    {
        DocumentSave save(MainConn);
        // No CP entry is stored, so the proposed 1 is still free and comes back unchanged.
        EXPECT_EQ(Take_Max_No(QStringLiteral("TranEntry"), QStringLiteral("TrNo"), QStringLiteral(" Where EntryType='CP'"),
                              QStringLiteral("1"), MainConn),
                  QStringLiteral("1"));
        save.commit();
    }
    MainConn.execute(QStringLiteral("INSERT INTO billsrno (id, Srno, LastNo) VALUES (1, 'A', 41)"));
    // Both numbers after LastNo 41 are in use, though the series row doesn't show it; the take has
    // to step past 42 and 43 to 44.
    MainConn.execute(QStringLiteral("INSERT INTO Inv_Mast (BillNo) VALUES ('A0042'), ('A0043')"));
    {
        DocumentSave save(MainConn);
        EXPECT_EQ(Take_Bill_No(QStringLiteral("A"), QStringLiteral("Inv_Mast"), QStringLiteral("BillNo"),
                               QStringLiteral("A0042"), MainConn),
                  QStringLiteral("A0044"));
        // A free number is kept even when it leaves a gap after the stored ones.
        EXPECT_EQ(Take_Bill_No(QStringLiteral("A"), QStringLiteral("Inv_Mast"), QStringLiteral("BillNo"),
                               QStringLiteral("A0050"), MainConn),
                  QStringLiteral("A0050"));
        save.commit();
    }
    // Outside a save a number cannot be taken.
    EXPECT_THROW(Take_Auto_No(QStringLiteral("PUR_MAST"), expr, QStringLiteral("PUR"), QString(), 4,
                              QStringLiteral("BillNo"), proposed, MainConn),
                 DbError);
}
