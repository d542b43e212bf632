/*
 * Checks against a database how journal numbers are drawn from the MJ row of NoMast: a draw adds
 * to the stored number, keeps the last one taken and answers the first. Each test prepares the
 * table, draws, and compares both the answers and the whole table. Draws made inside a document
 * save share its fate, kept on commit and undone on rollback.
 */
#include "common/DocumentSave.h"
#include "common/Globals.h"
#include "common/JournalNumbering.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "tests/support/Workstation.h"

#include <gtest/gtest.h>

class JournalNumberingTest : public WorkstationTest {
protected:
    // Flattens the table to one text in autotrno order, for example MJ/01/42. A Null number is
    // spelled out because CONCAT with a NULL gives NULL, and GROUP_CONCAT would then drop the row
    // unseen.
    QString counters()
    {
        return MainConn
            .scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(typetra, '/', mmonth, '/', IFNULL(trno, 'Null')) ORDER BY "
                                   "autotrno SEPARATOR ' ') FROM NoMast"))
            .toString();
    }
};

// The counter holds the last number given: n answers n + 1 and keeps it.
TEST_F(JournalNumberingTest, TheCounterAnswersOneMoreAndKeepsIt)
{
    const struct {
        const char *name;
        const char *rows;      // NoMast before, as VALUES, or empty
        long number;
        const char *after;
    } cases[] = {
        {"no counter: made, 1", "", 1, "MJ//1"},
        {"a counter at 41", "('MJ', '01', 41)", 42, "MJ/01/42"},
        {"a Null counter", "('MJ', '01', NULL)", 1, "MJ/01/1"},
        {"a zero counter", "('MJ', '01', 0)", 1, "MJ/01/1"},
        {"the first MJ row serves, whatever its book", "('BR', '01', 7), ('MJ', '02', 10), ('MJ', '01', 3)", 11,
         "BR/01/7 MJ/02/11 MJ/01/3"},
        {"past the 16-bit range", "('MJ', '01', 32767)", 32768, "MJ/01/32768"},
    };
    for (const auto &c : cases) {
        MainConn.execute(QStringLiteral("DELETE FROM NoMast"));
        // Without rows the table stays empty, and the draw itself has to make the counter, with an
        // empty month.
        if (*c.rows)
            MainConn.execute(QStringLiteral("INSERT INTO NoMast (typetra, mmonth, trno) VALUES ") + QString::fromUtf8(c.rows));
        EXPECT_EQ(Get_Trno(MainConn), c.number) << c.name;
        EXPECT_EQ(counters(), QString::fromUtf8(c.after)) << c.name;
    }
    // Each call takes the next number.
    EXPECT_EQ(Get_Trno(MainConn), 32769);
}

TEST_F(JournalNumberingTest, ASaveThatRollsBackTakesItsNumberBack)
{
    MainConn.execute(QStringLiteral("INSERT INTO NoMast (typetra, mmonth, trno) VALUES ('MJ', '', 8)"));
    {
        // The save leaves its scope without a commit, so the draws of 9 and 10 are both undone and
        // the counter is back at 8.
        DocumentSave save(MainConn);
        EXPECT_EQ(Get_Trno(MainConn), 9);
        EXPECT_EQ(Get_Trno(MainConn), 10);
    }
    EXPECT_EQ(counters(), QStringLiteral("MJ//8"));
    // This save commits when the function returns, and 9, given out before and taken back, is
    // given again.
    runDocumentSave(MainConn, [](DocumentSave &) { EXPECT_EQ(Get_Trno(MainConn), 9); });
    EXPECT_EQ(counters(), QStringLiteral("MJ//9"));
}

// Several journals written together take consecutive numbers in one draw.
TEST_F(JournalNumberingTest, ABlockOfNumbersAnswersTheFirstAndKeepsTheLast)
{
    MainConn.execute(QStringLiteral("DELETE FROM NoMast"));
    // Three numbers from an empty table are 1 to 3, so 3 is kept; the next two are 4 and 5, and
    // the single draw after them answers 6.
    EXPECT_EQ(Get_Trno(MainConn, 3), 1);
    EXPECT_EQ(counters(), QStringLiteral("MJ//3"));
    EXPECT_EQ(Get_Trno(MainConn, 2), 4);
    EXPECT_EQ(Get_Trno(MainConn), 6);
    EXPECT_EQ(counters(), QStringLiteral("MJ//6"));
    EXPECT_THROW(Get_Trno(MainConn, 0), DbError);
    // One below the largest signed 32-bit number: a single draw would still fit, a block of two
    // would not, and the refusal leaves the counter as it was.
    MainConn.execute(QStringLiteral("UPDATE NoMast SET trno = 2147483646"));
    EXPECT_THROW(Get_Trno(MainConn, 2), DocumentRefused);
    EXPECT_EQ(counters(), QStringLiteral("MJ//2147483646"));
}
