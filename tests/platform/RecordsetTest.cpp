/*
 * Runs Recordset against a live database: moving, finding, filtering and sorting, saving and
 * deleting rows, conflicts between two connections, and commands whose rows carry child rows. The
 * items table is rebuilt before each test, so keys 1 to 4 and the row order can be relied on.
 * Changes are checked through the recordset and also with separate SELECTs, which show whether
 * they really reached the server.
 */
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

class RecordsetTest : public DbTest {
protected:
    void SetUp() override
    {
        // This override replaces the base set-up, so it has to be called by hand before the
        // connection is used.
        DbTest::SetUp();
        Connection &c = yearConn();
        // Dropping the table removes rows left by an earlier test and starts AUTO_INCREMENT at 1
        // again.
        c.execute(QStringLiteral("DROP TABLE IF EXISTS items"));
        c.execute(QStringLiteral("CREATE TABLE items (autotrno INT NOT NULL AUTO_INCREMENT PRIMARY KEY, code VARCHAR(10), "
                                 "name VARCHAR(40), rate DECIMAL(10,2), made DATE, InEdit SMALLINT DEFAULT 0)"));
        // A1 and D4 share a rate, to show ties; C3 has no date; the doubled quote stores Date's.
        c.execute(QStringLiteral("INSERT INTO items (code, name, rate, made) VALUES ('A1', 'Apple', 15.50, '2024-04-05'), "
                                 "('B2', 'banana', 5.00, '2024-05-01'), ('C3', 'Cab', 120.00, NULL), "
                                 "('D4', 'Date''s', 15.50, '2024-04-30')"));
    }
    Recordset open(const QString &sql = QStringLiteral("SELECT * FROM items ORDER BY autotrno"))
    {
        return yearConn().openRecordset(sql);
    }
};

TEST_F(RecordsetTest, MovesLikeAClientCursor)
{
    Recordset rs = open();
    EXPECT_EQ(rs.recordCount(), 4);
    EXPECT_FALSE(rs.bof());
    EXPECT_EQ(rs.absolutePosition(), 1);
    rs.moveLast();
    // Field names match whatever their case.
    EXPECT_EQ(rs.value(QStringLiteral("CODE")).toString(), QStringLiteral("D4"));
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(rs.absolutePosition(), Recordset::PositionEof);
    // Past the last row there is nothing to read, and a further moveNext throws instead of staying
    // put.
    EXPECT_THROW(rs.value(0), DbError);
    EXPECT_THROW(rs.moveNext(), DbError);
    // A position can be set from the end too. Positions count from 1, so 3 is Cab.
    rs.setAbsolutePosition(3);
    const Recordset::Bookmark mark = rs.bookmark();
    rs.moveFirst();
    // Stepping back from the first row gives bof without an error, and the bookmark leads back
    // from there.
    rs.movePrevious();
    EXPECT_TRUE(rs.bof());
    rs.setBookmark(mark);
    EXPECT_EQ(rs.value(QStringLiteral("name")).toString(), QStringLiteral("Cab"));
    EXPECT_THROW(rs.field(QStringLiteral("nosuch")), DbError);

    Recordset empty = open(QStringLiteral("SELECT * FROM items WHERE 1 = 0"));
    EXPECT_TRUE(empty.bof());
    EXPECT_TRUE(empty.eof());
    EXPECT_EQ(empty.recordCount(), 0);
    // An empty result is at both ends at once, and its position is PositionUnknown, not
    // PositionEof.
    EXPECT_EQ(empty.absolutePosition(), Recordset::PositionUnknown);

    yearConn().execute(QStringLiteral("INSERT INTO items (code) VALUES ('E5')"));
    EXPECT_EQ(rs.recordCount(), 4);  // fetched at open: another workstation's row is not seen
    rs.requery();
    EXPECT_EQ(rs.recordCount(), 5);
}

TEST_F(RecordsetTest, FindsFiltersAndSorts)
{
    Recordset rs = open();
    rs.find(QStringLiteral("code = 'c3'"));
    EXPECT_EQ(rs.value(QStringLiteral("name")).toString(), QStringLiteral("Cab"));
    rs.find(QStringLiteral("AUTOTRNO = 2"), 0, Recordset::Direction::Backward);
    EXPECT_EQ(rs.value(QStringLiteral("code")).toString(), QStringLiteral("B2"));
    // Runs forward from B2, past C3 with 120.00, to D4. A1 has the same rate but lies behind the
    // cursor.
    rs.find(QStringLiteral("rate = 15.5"), 1);
    EXPECT_EQ(rs.value(QStringLiteral("code")).toString(), QStringLiteral("D4"));
    rs.moveFirst();
    rs.find(QStringLiteral("name = 'Date''s'"));
    EXPECT_EQ(rs.value(QStringLiteral("code")).toString(), QStringLiteral("D4"));
    rs.moveFirst();
    rs.find(QStringLiteral("code = 'ZZ'"));
    // A search without a match ends at eof, so the cursor is moved back before the next one.
    EXPECT_TRUE(rs.eof());
    rs.moveFirst();
    rs.find(QStringLiteral("name like 'ba*'"));
    EXPECT_EQ(rs.value(QStringLiteral("code")).toString(), QStringLiteral("B2"));
    EXPECT_THROW(rs.find(QStringLiteral("nosuch = 1")), DbError);

    // The rate keeps A1, C3 and D4. D4 then drops out, as its date is not before 30 April, and C3
    // stays because "made = null" holds for a missing date here, unlike in SQL.
    rs.setFilter(QStringLiteral("rate >= 15.5 and (made < '2024-04-30' or made = null)"));
    EXPECT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.value(QStringLiteral("code")).toString(), QStringLiteral("A1"));
    rs.setSort(QStringLiteral("rate DESC, code"));
    EXPECT_EQ(rs.value(QStringLiteral("code")).toString(), QStringLiteral("C3"));
    // An empty filter brings all rows back but leaves the sort: 120.00 first, then A1 and D4 tied
    // at 15.50 and ordered by code, then 5.00.
    rs.setFilter(QString());
    EXPECT_EQ(rs.recordCount(), 4);
    QStringList order;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        order << rs.value(QStringLiteral("code")).toString();
    EXPECT_EQ(order, (QStringList{QStringLiteral("C3"), QStringLiteral("A1"), QStringLiteral("D4"), QStringLiteral("B2")}));
}

TEST_F(RecordsetTest, AddsEditsAndDeletesRows)
{
    Recordset rs = open();
    rs.addNew();
    // The quote and the backslash both have a meaning in SQL text, so they must arrive as plain
    // characters.
    rs.setValue(QStringLiteral("code"), DbValue(QStringLiteral("F'6\\")));
    rs.setValue(QStringLiteral("rate"), DbValue(QStringLiteral("7.25")));
    // Read day first: 05/04/2024 is stored as 2024-04-05.
    rs.setValue(QStringLiteral("made"), DbValue(QStringLiteral("05/04/2024")));
    rs.update();
    EXPECT_EQ(rs.value(QStringLiteral("autotrno")).toInt(), 5);  // the new key is read back at once
    EXPECT_EQ(yearConn().scalar(QStringLiteral("SELECT CONCAT(code, '|', rate, '|', made) FROM items WHERE autotrno = 5")).toString(),
              QStringLiteral("F'6\\|7.25|2024-04-05"));

    rs.moveFirst();
    rs.setValue(QStringLiteral("name"), DbValue(QStringLiteral("Apricot")));
    rs.moveNext();  // moving away saves the edit
    EXPECT_EQ(yearConn().scalar(QStringLiteral("SELECT name FROM items WHERE code = 'A1'")).toString(), QStringLiteral("Apricot"));

    rs.moveFirst();
    rs.moveNext();
    // The cursor stays at the deleted row's place, so the moveNext below reaches C3 instead of
    // skipping it. The count is 4 + 1 added - 1 deleted = 4.
    rs.deleteCurrent();
    EXPECT_FALSE(rs.eof());
    rs.moveNext();
    EXPECT_EQ(rs.value(QStringLiteral("code")).toString(), QStringLiteral("C3"));
    EXPECT_EQ(rs.recordCount(), 4);
    EXPECT_EQ(yearConn().scalar(QStringLiteral("SELECT COUNT(*) FROM items")).toInt(), 4);

    EXPECT_THROW({
        rs.setValue(QStringLiteral("rate"), DbValue(QStringLiteral("abc")));
        rs.update();
    }, DbError);
    rs.cancelUpdate();
}

// Two workstations edit the same row: the second save is refused, not lost over the first.
TEST_F(RecordsetTest, AConcurrentChangeIsAConflictNotAnOverwrite)
{
    Recordset first = open();
    Connection other;
    other.open(dbs().yearConnectionString());
    // Opened before either side saves, so second still holds InEdit as 0 when first has stored 1.
    Recordset second = other.openRecordset(QStringLiteral("SELECT * FROM items ORDER BY autotrno"));
    first.setValue(QStringLiteral("InEdit"), DbValue(1));
    first.update();
    second.setValue(QStringLiteral("InEdit"), DbValue(1));
    try {
        second.update();
        FAIL() << "the second update must conflict";
    } catch (const DbError &e) {
        EXPECT_EQ(e.number(), DbError::RowCannotBeLocated);
    }
    // Needed before moveNext, since moving away would try to save the refused edit again.
    second.cancelUpdate();
    second.moveNext();
    second.deleteCurrent();
    first.moveNext();
    EXPECT_THROW(first.deleteCurrent(), DbError);  // already gone
}

// The companies with their years, as the company and year selection reads them.
TEST_F(RecordsetTest, AShapedCommandCarriesEachRowsChildRows)
{
    Connection &c = masterConn();
    c.execute(QStringLiteral("INSERT INTO mycomp (autotrno, ac_name) VALUES (1, 'Shah Traders'), (2, 'Mehta & Sons'), (3, 'New Co')"));
    c.execute(QStringLiteral("INSERT INTO myyear (cauto, myear) VALUES (2, 2024), (1, 2023), (1, 2024)"));
    // Each mycomp row gets the myyear rows whose cauto equals its autotrno, under the name
    // Command2.
    Recordset rs = c.openRecordset(QStringLiteral(
        "SHAPE {select * from mycomp order by autotrno}  APPEND ({select * from myyear}  AS Command2 RELATE 'autotrno' TO 'cauto')"));
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(rs.chapterNames(), QStringList{QStringLiteral("Command2")});
    QStringList years;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        Recordset y = rs.chapter(QStringLiteral("command2"));
        QStringList mine;
        // For New Co the chapter is empty: moveFirst must not throw there, and the loop adds
        // nothing, giving "New Co:".
        for (y.moveFirst(); !y.eof(); y.moveNext())
            mine << y.value(QStringLiteral("myear")).toString();
        years << rs.value(QStringLiteral("ac_name")).toString() + u':' + mine.join(u',');
    }
    EXPECT_EQ(years, (QStringList{QStringLiteral("Shah Traders:2023,2024"), QStringLiteral("Mehta & Sons:2024"),
                                  QStringLiteral("New Co:")}));
    // A year added through a company's chapter is stored in myyear with its key read back.
    rs.moveLast();
    Recordset y = rs.chapter(QStringLiteral("Command2"));
    y.addNew();
    y.setValue(QStringLiteral("cauto"), DbValue(3));
    y.setValue(QStringLiteral("myear"), DbValue(2025));
    y.update();
    EXPECT_GT(y.value(QStringLiteral("autotrno")).toInt(), 0);
    // Fetches companies and years afresh, so New Co's chapter now holds the one year added.
    rs.requery();
    rs.moveLast();
    EXPECT_EQ(rs.chapter(QStringLiteral("Command2")).recordCount(), 1);
    EXPECT_THROW(rs.chapter(QStringLiteral("Command3")), DbError);
    EXPECT_THROW(c.openRecordset(QStringLiteral("SHAPE {select * from mycomp} APPEND nonsense")), DbError);
}
