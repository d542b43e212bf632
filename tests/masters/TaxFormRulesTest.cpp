/*
 * Checks how a tax form's total percent is worked out, where a FormMast row counts as in use, who
 * may edit it and when it may be deleted. The first two tests compare computed values and query
 * text without a database. The others share a fixture that puts row 7 into FormMast and opens a
 * second connection beside MainConn, so that one session can lock or write while the other asks.
 * Within those tests the steps build on each other: each lock, release or insert sets up the
 * answer expected next.
 */
#include "common/Globals.h"
#include "masters/TaxFormRules.h"
#include "platform/db/Connection.h"
#include "tests/support/Workstation.h"

#include <gtest/gtest.h>

using namespace TaxFormRules;

TEST(TaxFormRules, TotalPercentOfAVatForm)
{
    struct Case {
        // With excise and onBasic both set, the percents simply add up: 12.5 + 2 + 1 = 15.5. With
        // excise alone, the second and third are each taken on the first: 12.5 + 0.25 + 0.125 =
        // 12.875. Without excise, onBasic changes nothing, and the third is taken on the second's
        // share.
        bool excise, onBasic;
        // Percents are given as typed text; an empty one adds nothing to the total.
        const char *p1, *p2, *p3;
        const char *caption;
    } cases[] = {
        {true, true, "12.5", "2", "1", "15.5"},
        {true, false, "12.5", "2", "1", "12.88"},  // 12.875, the half to the even digit
        {false, true, "4", "10", "5", "4.42"},     // the chain: 4 + 0.4 + 0.02
        {false, false, "4", "10", "5", "4.42"},
        {true, true, "0", "0", "0", "0"},
        {true, true, "0.125", "", "", "0.12"},
        {true, true, "-5", "2", "", "-3"},  // a negative percent counts as typed
    };
    for (const Case &c : cases) {
        const Decimal total = vatTotalPercent(c.excise, c.onBasic, percentOf(QString::fromLatin1(c.p1)),
                                              percentOf(QString::fromLatin1(c.p2)), percentOf(QString::fromLatin1(c.p3)));
        EXPECT_EQ(totalPercentCaption(total), QString::fromLatin1(c.caption)) << c.p1 << " " << c.p2 << " " << c.p3;
    }
}

TEST(TaxFormRules, TheInUseQueryOfEachKind)
{
    EXPECT_EQ(inUseQuery(7, Kind::VatForm),
              QStringLiteral(" SELECT 'PURCHASE' FROM PUR_SUB WHERE TAXAUTO=7 UNION ALL SELECT 'SALE' FROM INV_SUB WHERE "
                             "TAXAUTO=7 UNION ALL SELECT 'CREDIT' FROM CR_SUB WHERE TAXAUTO=7 UNION ALL SELECT 'DEBIT' FROM "
                             "DB_SUB WHERE TAXAUTO=7 UNION ALL SELECT 'ITEMMASTER' FROM ITEMMASTER WHERE TAXAUTO=7"));
    // A slab can also be named through GSTAUTO, so its last SELECT tests both columns; a VAT
    // form's tests TAXAUTO alone.
    EXPECT_TRUE(inUseQuery(7, Kind::GstSlab).endsWith(QLatin1String("WHERE TAXAUTO=7 OR GSTAUTO=7")));
    // Counting commas pins the length of each column list, so a column added or dropped shows up
    // here.
    EXPECT_EQ(listQuery(Kind::GstSlab).count(u','), 14);
    EXPECT_EQ(listQuery(Kind::VatForm).count(u','), 17);
}

class TaxFormRulesDb : public WorkstationTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the lines below already use the database
        // connection.
        WorkstationTest::SetUp();
        MainConn.execute(QStringLiteral("INSERT INTO FormMast (AutoTrNo, Code, Name, ExciseFlg) VALUES (7, 'G18', 'GST 18', 0)"));
        other.open(dbs().yearConnectionString());
    }
    Connection other;
};

TEST_F(TaxFormRulesDb, TheFirstPlaceThatNamesTheRowIsTheWord)
{
    // Where two tables name row 7, the earlier SELECT of the query decides: purchase, sale,
    // credit, debit, then item master.
    struct Case {
        const char *rows;  // statements run before asking
        Kind kind;
        const char *word;
    } cases[] = {
        {"", Kind::GstSlab, ""},
        {"INSERT INTO ItemMaster (ItemCode, GSTAuto) VALUES ('I1', 7)", Kind::GstSlab, "ITEMMASTER"},
        {"INSERT INTO ItemMaster (ItemCode, GSTAuto) VALUES ('I1', 7)", Kind::VatForm, ""},
        {"INSERT INTO ItemMaster (ItemCode, TaxAuto) VALUES ('I1', 7)", Kind::VatForm, "ITEMMASTER"},
        {"INSERT INTO ItemMaster (ItemCode, TaxAuto) VALUES ('I1', 7); INSERT INTO Db_Sub (TaxAuto) VALUES (7)",
         Kind::GstSlab, "DEBIT"},
        {"INSERT INTO Db_Sub (TaxAuto) VALUES (7); INSERT INTO Cr_Sub (TaxAuto) VALUES (7)", Kind::GstSlab, "CREDIT"},
        {"INSERT INTO Cr_Sub (TaxAuto) VALUES (7); INSERT INTO Inv_Sub (TaxAuto) VALUES (7)", Kind::GstSlab, "SALE"},
        {"INSERT INTO Inv_Sub (TaxAuto) VALUES (7); INSERT INTO Pur_Sub (TaxAuto) VALUES (7)", Kind::VatForm, "PURCHASE"},
        {"INSERT INTO Pur_Sub (TaxAuto) VALUES (8)", Kind::GstSlab, ""},
    };
    for (const Case &c : cases) {
        // Rows left from the previous case would answer for this one, so all five tables are
        // emptied first.
        for (const char *table : {"ItemMaster", "Pur_Sub", "Inv_Sub", "Cr_Sub", "Db_Sub"})
            MainConn.execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        if (*c.rows)
            MainConn.execute(QString::fromLatin1(c.rows));
        EXPECT_EQ(inUseWord(MainConn, 7, c.kind), QString::fromLatin1(c.word)) << c.rows;
    }
}

TEST_F(TaxFormRulesDb, OnlyOneWorkstationTakesTheEditLock)
{
    EXPECT_EQ(takeEditLock(MainConn, 7), EditLock::Taken);
    EXPECT_EQ(takeEditLock(other, 7), EditLock::HeldElsewhere);
    EXPECT_EQ(takeEditLock(MainConn, 7), EditLock::HeldElsewhere) << "a lock is taken once, also by its holder";
    releaseEditLock(MainConn, 7);
    EXPECT_EQ(takeEditLock(other, 7), EditLock::Taken);
    // The lock is the InEdit flag in the row itself, which is how one session sees what the other
    // took.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT InEdit FROM FormMast WHERE AutoTrNo = 7")).toInt(), 1);
    // A Null flag is free; a row that is gone is told apart.
    releaseEditLock(other, 7);
    MainConn.execute(QStringLiteral("UPDATE FormMast SET InEdit = NULL"));
    EXPECT_EQ(takeEditLock(MainConn, 7), EditLock::Taken);
    // No row has number 99, so the answer must differ from that for a lock held by someone else.
    EXPECT_EQ(takeEditLock(MainConn, 99), EditLock::Gone);
}

TEST_F(TaxFormRulesDb, DeleteLooksAgainInsideItsUnit)
{
    // A purchase line saved after the operator's first look still keeps its slab.
    ASSERT_TRUE(inUseWord(MainConn, 7, Kind::GstSlab).isEmpty());
    other.execute(QStringLiteral("INSERT INTO Pur_Sub (TaxAuto) VALUES (7)"));
    DeleteResult r = deleteUnused(MainConn, 7, Kind::GstSlab);
    EXPECT_EQ(r.outcome, DeleteOutcome::InUse);
    EXPECT_EQ(r.word, QStringLiteral("PURCHASE"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM FormMast WHERE AutoTrNo = 7")).toInt(), 1);
    // The delete guard's further place: an unregistered-dealer purchase.
    MainConn.execute(QStringLiteral("DELETE FROM Pur_Sub"));
    MainConn.execute(QStringLiteral("INSERT INTO PurMast (TaxAuto) VALUES (7)"));
    r = deleteUnused(MainConn, 7, Kind::GstSlab);
    EXPECT_EQ(r.outcome, DeleteOutcome::Refused);
    // One message in total: the InUse outcome above only returned its word, while the refusal is
    // also shown to the operator.
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->shown()[0].prompt, QStringLiteral("You Can Not Delete This Record . This Record Have Further Entry "));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM FormMast WHERE AutoTrNo = 7")).toInt(), 1);
    MainConn.execute(QStringLiteral("DELETE FROM PurMast"));
    EXPECT_EQ(deleteUnused(MainConn, 7, Kind::GstSlab).outcome, DeleteOutcome::Deleted);
    // Row 7 was the only one in the table, so an empty FormMast proves the delete took effect.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM FormMast")).toInt(), 0);
}
