// The grid master's save against the test databases: the statements it sends,
// the required and repeated values, a text longer than its column, the type of
// each cell's literal, the stamps of a new row, the delete guard on ledgers and
// units, the clean-up of entry types, and the balance update that
// keeps postings made meanwhile on another workstation.

#include "common/DocumentSave.h"
#include "common/Globals.h"
#include "masters/ComMasBalance.h"
#include "masters/ComMasSave.h"
#include "platform/controls/CellArray.h"
#include "tests/support/Printers.h"
#include "tests/support/Workstation.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Runs saveComMasRows on small grids and compares the returned result, the prompts shown, the
// cells and the stored rows. A test puts rows in a table, reads them with load, edits the cells as
// an operator would, saves, and queries the table again. The cells and the list of deleted keys go
// into the save separately, so a row missing from the cells is deleted only if its key is also in
// that list. The list starts empty in a new test but carries over between the cases of a loop.
class ComMasSave : public WorkstationTest {
protected:
    // The save's inputs and cells as the window would hold them after reading the query.
    ComMasSaveInput load(Connection &c, const QString &table, const QString &sql, int checkCol, CellArray &cells)
    {
        // One fetch supplies both the field descriptions and the cells, so column numbers in the
        // cells, the captions and the check boxes agree. The queries used here put the key in
        // column 0, which is where the tests look for the key of a new row.
        const ResultData data = c.fetch(sql);
        ComMasSaveInput in;
        in.comTable = table;
        in.comCheckCol = checkCol;
        in.userId = 7;
        // A fixed user and moment let the tests compare stamps as exact text: 7 and 2024-06-03
        // 14:05:09.
        in.now = QDateTime(QDate(2024, 6, 3), QTime(14, 5, 9));
        in.fields = data.fields;
        for (const FieldInfo &f : data.fields) {
            // Captions start as the bare field names. A test that expects a prompt to name a
            // column by its caption has to replace the entry first.
            in.captions << f.name;
            in.checkBoxes.push_back(false);
        }
        cells.resize(int(data.rows.size()), int(data.fields.size()));
        for (int r = 0; r < int(data.rows.size()); ++r)
            for (int col = 0; col < int(data.fields.size()); ++col)
                cells.setValue(r, col, data.rows[size_t(r)][size_t(col)]);
        return in;
    }
    // Appends a row whose cells are empty strings, the key included. The empty key is what makes
    // the save insert the row instead of updating one, and the new key is then put into column 0.
    static int blankRow(CellArray &cells)
    {
        const int r = cells.appendRow();
        for (int c = 0; c < cells.columnCount(); ++c)
            cells.setValue(r, c, QString());
        return r;
    }
    // Reads one value as text. The queries pack several rows or columns into that value with
    // GROUP_CONCAT or CONCAT, so one comparison covers them together.
    QString names(Connection &c, const QString &sql) { return c.scalar(sql).toString(); }
    std::vector<long long> deleted;
};

const QString StationSql = QStringLiteral("Select Autotrno,Name from station order by Name");

}  // namespace

TEST_F(ComMasSave, NewStationIsInsertedStampedAndWritten)
{
    // The key 3 is given outright, so the statements expected for this row can be written out in
    // full, while the new row's key is read back from the grid.
    Conn.execute(QStringLiteral("INSERT INTO station (Autotrno, Name) VALUES (3, 'Surat')"));
    CellArray cells;
    ComMasSaveInput in = load(Conn, QStringLiteral("station"), StationSql, 1, cells);
    in.captions[1] = QStringLiteral("Station");
    const int r = blankRow(cells);
    cells.setValue(r, 1, QStringLiteral("Vapi"));
    // Logging covers the save alone, leaving out the setup and the reading of the grid. It is off
    // again before the first ASSERT, which would leave the test at once on a failure.
    Conn.setStatementLogging(true);
    const ComMasSaveResult result = saveComMasRows(Conn, in, cells, deleted);
    Conn.setStatementLogging(false);
    ASSERT_TRUE(result.saved);
    const long long key = cells.value(r, 0).toLongLong();
    ASSERT_GT(key, 3);
    // The pattern is tied to the start of the statement and minds upper and lower case, so it
    // picks out the save's own spelling of its writes and drops the queries it makes in between.
    const QStringList writes = Conn.statementLog().filter(QRegularExpression(QStringLiteral("^(Insert|Update|delete)")));
    // The order matters: the row already stored is rewritten although nothing in it changed, then
    // the new row is inserted with only a key, stamped, and filled from its cells by that key. The
    // new row has to exist before the two updates can find it.
    EXPECT_EQ(writes, (QStringList{
                          QStringLiteral("Update station Set  `Autotrno` = 3 , `Name` = 'Surat'  where Autotrno = 3"),
                          QStringLiteral("Insert into station (Autotrno) values (NULL) "),
                          QStringLiteral("Update station Set  adduser = 7,  adddatetime =  '2024-06-03 14:05:09'  where Autotrno = %1").arg(key),
                          QStringLiteral("Update station Set  `Autotrno` = %1 , `Name` = 'Vapi'  where Autotrno = %1").arg(key),
                      }));
    // Surat shows a dash because its adduser is still NULL: a row that was there before is
    // rewritten without being stamped as added. Only Vapi carries user 7.
    EXPECT_EQ(names(Conn, QStringLiteral("SELECT GROUP_CONCAT(CONCAT(Name,':',IFNULL(adduser,'-')) ORDER BY Autotrno) FROM station")),
              QStringLiteral("Surat:-,Vapi:7"));
}

// Covers the two refusals of the checked column. The query sorts by name, so the grid reads
// Navsari, Surat and then the new row, and the result must point at row 2, column 1.
TEST_F(ComMasSave, EmptyOrRepeatedRequiredValueStopsWithNothingWritten)
{
    Conn.execute(QStringLiteral("INSERT INTO station (Autotrno, Name) VALUES (3, 'Surat'), (4, 'Navsari')"));
    struct Case {
        const char *name;
        const char *typed;
        const char *prompt;
        const char *title;
    } cases[] = {
        {"empty", "", "You Can not Leave Station Empty", "Velmor Technology"},
        {"repeated", " surat ", "Code Already Given To Another Records \r\nsurat - Surat", "Dublicate Code"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages->clear();
        deleted = {4};  // a row deleted in the grid before the save
        CellArray cells;
        ComMasSaveInput in = load(Conn, QStringLiteral("station"), StationSql, 1, cells);
        in.captions[1] = QStringLiteral("Station");
        const int r = blankRow(cells);
        cells.setValue(r, 1, QString::fromLatin1(c.typed));
        const ComMasSaveResult result = saveComMasRows(Conn, in, cells, deleted);
        EXPECT_FALSE(result.saved);
        EXPECT_EQ(result.row, r);
        EXPECT_EQ(result.column, 1);
        ASSERT_EQ(messages->shown().size(), 1u);
        EXPECT_EQ(messages->shown()[0].prompt, QString::fromLatin1(c.prompt));
        EXPECT_EQ(messages->shown()[0].title, QString::fromLatin1(c.title));
        // The deleted row is still there and nothing was inserted: the grid and the table agree.
        EXPECT_EQ(names(Conn, QStringLiteral("SELECT GROUP_CONCAT(Name ORDER BY Autotrno) FROM station")),
                  QStringLiteral("Surat,Navsari"));
        // The list must survive a refused save, since a save that emptied it would forget the
        // pending delete when the operator corrects the cell and saves again.
        EXPECT_EQ(deleted, std::vector<long long>{4});
        // The new row still has no key, so a later save would insert it as new.
        EXPECT_TRUE(cells.value(r, 0).toString().isEmpty());
    }
}

// The four texts begin with a digit or hold none at all. None may be cut down to its leading
// number: "1,5" is refused, not stored as 1 or 15.
TEST_F(ComMasSave, ACellOfANumberColumnHoldsOnlyANumber)
{
    MainConn.execute(QStringLiteral("INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc, OpRate, OpQty, OpValue) "
                                    "VALUES (1, 'I1', 'Bolt', 2, 10, 20), (2, 'I2', 'Nut', 1, 5, 5)"));
    const QString sql = QStringLiteral("Select Autotrno,ItemCode,ItemDesc,OpRate,OpQty,OpValue from ItemMaster order by Autotrno");
    for (const char *typed : {"5--", "1,5", "abc", "5; delete from ItemMaster"}) {
        SCOPED_TRACE(typed);
        messages->clear();
        CellArray cells;
        ComMasSaveInput in = load(MainConn, QStringLiteral("ItemMaster"), sql, 1, cells);
        in.captions[4] = QStringLiteral("Op. Qty");
        // Row 0 gets a good change and the bad text stands in row 1. A save that checked and wrote
        // row by row would have stored the rate 3 before it met the bad cell.
        cells.setValue(0, 3, QStringLiteral("3"));
        cells.setValue(1, 4, QString::fromLatin1(typed));
        MainConn.setStatementLogging(true);
        const ComMasSaveResult result = saveComMasRows(MainConn, in, cells, deleted);
        MainConn.setStatementLogging(false);
        EXPECT_FALSE(result.saved);
        EXPECT_EQ(result.row, 1);
        EXPECT_EQ(result.column, 4);
        EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Enter A Number In Op. Qty")});
        // The log is searched as well as the table, because a save that wrote row 0 and then
        // rolled back would leave the same stored values. No update may be sent at all.
        EXPECT_TRUE(MainConn.statementLog().filter(QStringLiteral("Update")).isEmpty());
        EXPECT_EQ(names(MainConn, QStringLiteral("SELECT GROUP_CONCAT(CONCAT(ItemCode,':',OpRate+0,':',OpQty+0) ORDER BY Autotrno) FROM ItemMaster")),
                  QStringLiteral("I1:2.000:10.000,I2:1.000:5.000"));
    }
    // A number typed with blanks around it is a number.
    CellArray cells;
    ComMasSaveInput in = load(MainConn, QStringLiteral("ItemMaster"), sql, 1, cells);
    // After the refusals the same column takes 7.5 with blanks on both sides. It reads back as
    // 7.500 because the column keeps three decimals.
    cells.setValue(1, 4, QStringLiteral(" 7.5 "));
    ASSERT_TRUE(saveComMasRows(MainConn, in, cells, deleted).saved);
    EXPECT_EQ(names(MainConn, QStringLiteral("SELECT OpQty+0 FROM ItemMaster WHERE Autotrno = 2")), QStringLiteral("7.500"));
}

// A number larger than its column holds is refused before anything is written,
// naming the column by its caption and the largest it holds, never in the
// server's words; the largest itself is taken.
TEST_F(ComMasSave, ANumberLargerThanItsColumnHoldsIsRefusedByName)
{
    MainConn.execute(QStringLiteral("INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc, OpRate, OpQty, OpValue) "
                                    "VALUES (1, 'I1', 'Bolt', 2, 10, 20)"));
    const QString sql = QStringLiteral("Select Autotrno,ItemCode,ItemDesc,OpRate,OpQty,OpValue from ItemMaster order by Autotrno");
    // The first two are one past the whole part of the limit, 999999999999, on either side of
    // zero, so the size counts and not the sign. The third has twenty digits and would not fit a
    // 64-bit integer, so the check can't rest on such a conversion.
    for (const char *typed : {"1000000000000", "-1000000000000", "99999999999999999999"}) {
        SCOPED_TRACE(typed);
        messages->clear();
        CellArray cells;
        ComMasSaveInput in = load(MainConn, QStringLiteral("ItemMaster"), sql, 1, cells);
        in.captions[4] = QStringLiteral("Op. Qty");
        cells.setValue(0, 4, QString::fromLatin1(typed));
        const ComMasSaveResult result = saveComMasRows(MainConn, in, cells, deleted);
        EXPECT_FALSE(result.saved);
        EXPECT_EQ(result.row, 0);
        EXPECT_EQ(result.column, 4);
        EXPECT_EQ(messages->prompts(),
                  QStringList{QStringLiteral("The number in Op. Qty is too large: it holds at most 999999999999.999.")});
        EXPECT_EQ(names(MainConn, QStringLiteral("SELECT OpQty+0 FROM ItemMaster WHERE Autotrno = 1")), QStringLiteral("10.000"));
    }
    CellArray cells;
    ComMasSaveInput in = load(MainConn, QStringLiteral("ItemMaster"), sql, 1, cells);
    // The limit itself, twelve digits before the point and three after. It is compared below with
    // all its decimals, so a detour through a rounded number would show.
    cells.setValue(0, 4, QStringLiteral("999999999999.999"));
    ASSERT_TRUE(saveComMasRows(MainConn, in, cells, deleted).saved);
    EXPECT_EQ(names(MainConn, QStringLiteral("SELECT OpQty FROM ItemMaster WHERE Autotrno = 1")),
              QStringLiteral("999999999999.999"));
    // A column the save works out from the cell (the closing stock, from the
    // opening) may still not hold the outcome: the server's refusal is told in
    // words naming the column, and nothing is written.
    in = load(MainConn, QStringLiteral("ItemMaster"), sql, 1, cells);
    // The closing stock is set next to its own limit. The typed opening is within range and passes
    // the check of the cells, but it lowers the opening by 1999999999999.998, which would take the
    // closing from 999999999999 to -1000000000000.998, one digit too many.
    MainConn.execute(QStringLiteral("UPDATE ItemMaster SET ClQty = 999999999999 WHERE Autotrno = 1"));
    cells.setValue(0, 4, QStringLiteral("-999999999999.999"));
    try {
        // This refusal comes as a thrown DbError, not as a result with saved false, because it is
        // the server that finds it while the rows are being written. Reaching the next line means
        // that nothing was thrown.
        saveComMasRows(MainConn, in, cells, deleted);
        ADD_FAILURE() << "the closing stock took a number larger than it holds";
    } catch (const DbError &e) {
        // The column appears as ClQty, its name in the database: the grid's query doesn't bring
        // it, so it has no caption.
        EXPECT_EQ(failureWords(e, Doing::Saving),
                  QStringLiteral("The number for ClQty is larger than the database keeps there, so nothing was saved. "
                                 "Please enter a smaller number."));
    }
    // The opening still holds the value of the earlier save, so the failed one left no part of the
    // row behind.
    EXPECT_EQ(names(MainConn, QStringLiteral("SELECT OpQty FROM ItemMaster WHERE Autotrno = 1")),
              QStringLiteral("999999999999.999"));
}

// The query brings the stamps into the grid, so saving the row writes them back from the cells.
// The time must come through that round trip whole, not cut to a date, and an old row must keep
// its own moment instead of taking the save's.
TEST_F(ComMasSave, AuditStampsKeepTheirTimeAndTextsTheirApostrophes)
{
    Conn.execute(QStringLiteral("INSERT INTO Descrip (Autotrno, fd_Desc, AddUser, addDatetime) VALUES (1, 'Paid', 1, '2024-05-01 10:20:30')"));
    CellArray cells;
    const QString sql = QStringLiteral("select Autotrno,fd_Desc,AddUser,addDatetime,edituser,editdatetime from descrip order by autotrno asc");
    ComMasSaveInput in = load(Conn, QStringLiteral("Descrip"), sql, 1, cells);
    // The apostrophe would end the quoted text of the statement early if it were not escaped, and
    // it must be stored once, not doubled.
    cells.setValue(0, 1, QStringLiteral("Paid to Ram's shop"));
    ASSERT_TRUE(saveComMasRows(Conn, in, cells, deleted).saved);
    EXPECT_EQ(names(Conn, QStringLiteral("SELECT CONCAT(fd_Desc,'|',addDatetime) FROM Descrip")),
              QStringLiteral("Paid to Ram's shop|2024-05-01 10:20:30"));
}

// Every grid master's text cell one character longer than its column holds is
// refused before anything is written, in words naming the column by its caption
// and its limit, never the server's; the cell is pointed at.
TEST_F(ComMasSave, ATextLongerThanItsColumnIsRefusedByName)
{
    const struct {
        const char *table;
        Connection *connection;
        const char *sql;
        int column;
        const char *caption;
        int limit;
    } cases[] = {
        {"unitmast", &MainConn, "Select * from unitmast order by Autotrno", 1, "Unit Code", 10},
        {"CITYMASTER", &Conn, "Select * from CITYMASTER order by Autotrno", 1, "City", 50},
        {"Descrip", &Conn, "select Autotrno,fd_Desc,AddUser,addDatetime,edituser,editdatetime from descrip", 1, "Description", 255},
        {"station", &Conn, "Select Autotrno,Name from station order by Name", 1, "Station", 100},
        {"dispatch", &Conn, "Select Autotrno,Name from dispatch order by Name", 1, "Dispatch By", 100},
        {"INVTAX", &MainConn, "SELECT Autotrno,TAXNAME ,party_autotrno FROM INVTAX", 1, "Tax Name", 50},
        {"EntryType", &MainConn, "Select Autotrno,Srno,Name,PartyAuto,AcAuto From EntryType Order By Autotrno", 1, "Sr No", 2},
        {"Master", &MainConn,
         "Select Autotrno,Ac_Code,Ac_Name,F_City,Ct_Code,Vat_No,CstNo,Op_Bal from Master Where ct_Code > 0 order by Autotrno", 1,
         "Ac Code", 20},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        messages->clear();
        CellArray cells;
        ComMasSaveInput in = load(*c.connection, QString::fromLatin1(c.table), QString::fromLatin1(c.sql), 1, cells);
        in.captions[c.column] = QString::fromLatin1(c.caption);
        const QString count = QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(c.table));
        // The count is taken before the save and compared after it, so the test does not depend on
        // whether the table already holds rows.
        const QString before = names(*c.connection, count);
        const int r = blankRow(cells);
        // One character over the limit: for a unit code that is 11 letters against 10, and the
        // prompt must give both numbers.
        cells.setValue(r, c.column, QString(c.limit + 1, u'W'));
        const ComMasSaveResult result = saveComMasRows(*c.connection, in, cells, deleted);
        EXPECT_FALSE(result.saved);
        EXPECT_EQ(result.row, r);
        EXPECT_EQ(result.column, c.column);
        EXPECT_EQ(messages->prompts(),
                  QStringList{QStringLiteral("%1 holds at most %2 characters; the text given has %3. Nothing was saved.")
                                  .arg(QLatin1String(c.caption))
                                  .arg(c.limit)
                                  .arg(c.limit + 1)});
        EXPECT_EQ(names(*c.connection, count), before);
    }
}

// A new row of a grid whose query brings the stamps of who added a row and when
// is stored with them: the save's user and moment, whatever the grid's cells held.
TEST_F(ComMasSave, ANewRowIsStoredWithWhoAddedItAndWhen)
{
    const struct {
        const char *table;
        Connection *connection;
        const char *sql;
    } cases[] = {
        {"unitmast", &MainConn, "Select * from unitmast order by Autotrno"},
        {"CITYMASTER", &Conn, "Select * from CITYMASTER order by Autotrno"},
        {"Descrip", &Conn, "select Autotrno,fd_Desc,AddUser,addDatetime,edituser,editdatetime from descrip order by autotrno asc"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        // The stamps are themselves columns of these grids and are blank in the new row. Writing
        // the cells after the stamps, as the station test shows, would wipe them out unless the
        // save leaves those cells aside or fills them.
        CellArray cells;
        ComMasSaveInput in = load(*c.connection, QString::fromLatin1(c.table), QString::fromLatin1(c.sql), 1, cells);
        const int r = blankRow(cells);
        // Ten letters are the most a unit code holds, so the longest permitted text goes through
        // here too.
        cells.setValue(r, 1, QStringLiteral("WWWWWWWWWW"));
        ASSERT_TRUE(saveComMasRows(*c.connection, in, cells, deleted).saved) << messages->prompts().join(u'|').toStdString();
        // IFNULL turns a missing stamp into a dash. Without it a single NULL would make the whole
        // CONCAT NULL, and a failure would not tell which of the two was missing.
        EXPECT_EQ(names(*c.connection, QStringLiteral("SELECT CONCAT(IFNULL(AddUser, '-'), '|', IFNULL(AddDateTime, '-')) "
                                                      "FROM %1 WHERE Autotrno = %2")
                                           .arg(QLatin1String(c.table))
                                           .arg(cells.value(r, 0).toLongLong())),
                  QStringLiteral("7|2024-06-03 14:05:09"));
    }
}

// A unit an item or a bill's line names stays, as an item a line names does.
TEST_F(ComMasSave, AUnitALineNamesIsNotDeleted)
{
    MainConn.execute(QStringLiteral("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (1, 'NOS', 'Numbers'), (2, 'KGS', 'Kilograms')"));
    // A single bill line names unit 2, while unit 1 stays free.
    MainConn.execute(QStringLiteral("INSERT INTO Inv_Sub (Autotrno, MainAuto, UnitAuto) VALUES (1, 1, 2)"));
    CellArray cells;
    ComMasSaveInput in = load(MainConn, QStringLiteral("unitmast"), QStringLiteral("Select * from unitmast order by Autotrno"), 1, cells);
    // With both rows gone from the grid there is nothing to write, so the save has only the
    // deletes to do.
    cells.removeRows(0, 2);
    // The free unit stands first. Even if its delete has already been carried out when unit 2 is
    // refused, it must be undone, so that the save is done as a whole or not at all.
    deleted = {1, 2};
    EXPECT_FALSE(saveComMasRows(MainConn, in, cells, deleted).saved);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("You Can Not Delete This Record . This Record Have Further Entry ")});
    const QString units = QStringLiteral("SELECT GROUP_CONCAT(Code ORDER BY Autotrno) FROM UnitMast");
    EXPECT_EQ(names(MainConn, units), QStringLiteral("NOS,KGS")) << "the free unit's delete went back with the rest";
    deleted = {1};
    EXPECT_TRUE(saveComMasRows(MainConn, in, cells, deleted).saved);
    EXPECT_EQ(names(MainConn, units), QStringLiteral("KGS"));
}

TEST_F(ComMasSave, EmptyCityRowIsStoredWithNulls)
{
    CellArray cells;
    // The checked column is given as 0, which switches the required value off. With column 1, as
    // in the station test, the empty name would be refused.
    ComMasSaveInput in = load(Conn, QStringLiteral("CITYMASTER"), QStringLiteral("Select * from CITYMASTER order by Autotrno"), 0, cells);
    // Emptying the grid drops the rows read from the table, and the resize gives the columns back
    // so that blankRow has cells to fill. The dropped rows are not in the deleted list, so they
    // stay in the table and the count grows by exactly one.
    cells.clear();
    cells.resize(0, int(in.fields.size()));
    blankRow(cells);
    const long long before = Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM CITYMASTER")).toLongLong();
    ASSERT_TRUE(saveComMasRows(Conn, in, cells, deleted).saved);
    EXPECT_EQ(Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM CITYMASTER")).toLongLong(), before + 1);
    // The newest row is the one with the highest key. Its empty cells must be stored as NULL and
    // not as empty text, which IFNULL would let through as it is.
    EXPECT_EQ(names(Conn, QStringLiteral("SELECT CONCAT(IFNULL(City,'null'),IFNULL(State,'null')) FROM CITYMASTER ORDER BY Autotrno DESC LIMIT 1")),
              QStringLiteral("nullnull"));
}

TEST_F(ComMasSave, EntryTypeWithoutSrNoIsRemovedAndEmptyLedgersBecomeZero)
{
    CellArray cells;
    ComMasSaveInput in = load(MainConn, QStringLiteral("EntryType"),
                              QStringLiteral("Select Autotrno,Srno,Name,PartyAuto,AcAuto From EntryType Order By Autotrno"), 0, cells);
    const long long before = MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM EntryType")).toLongLong();
    // Both new rows leave the ledger cells blank, and only the first has a number in Srno. The
    // second is inserted like the first and removed again within the same save, so the count rises
    // by one and not by two.
    const int kept = blankRow(cells);
    cells.setValue(kept, 1, QStringLiteral("2"));
    cells.setValue(kept, 2, QStringLiteral("Sales"));
    const int dropped = blankRow(cells);
    cells.setValue(dropped, 2, QStringLiteral("No number"));
    ASSERT_TRUE(saveComMasRows(MainConn, in, cells, deleted).saved);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM EntryType")).toLongLong(), before + 1);
    // Blank ledgers end up as 0 here, unlike the blank city cells, which stay NULL. A NULL in
    // either column would make the whole CONCAT NULL and the comparison fail.
    EXPECT_EQ(names(MainConn, QStringLiteral("SELECT CONCAT(PartyAuto,'/',AcAuto) FROM EntryType WHERE Name = 'Sales' AND Srno = '2'")),
              QStringLiteral("0/0"));
    // The grid still shows the removed row with its new key until it is opened again.
    EXPECT_FALSE(cells.value(dropped, 0).toString().isEmpty());
}

TEST_F(ComMasSave, LedgerStillInUseIsNotDeleted)
{
    MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, CT_CODE) VALUES (25, 'L25', 'Used', 1), (26, 'L26', 'Free', 1)"));
    // One bill names ledger 25 as its party. That is enough to hold the ledger, while 26 is named
    // nowhere.
    MainConn.execute(QStringLiteral("INSERT INTO Inv_Mast (Autotrno, PartyAuto) VALUES (1, 25)"));
    const QString sql = QStringLiteral("Select Autotrno,Ac_Code,Ac_Name,F_City,Ct_Code,Vat_No,CstNo,Op_Bal from Master Where ct_Code > 0 order by Autotrno");
    CellArray cells;
    ComMasSaveInput in = load(MainConn, QStringLiteral("Master"), sql, 1, cells);
    cells.removeRows(0, 2);
    // The free ledger comes first again, so the refusal of 25 also has to bring back 26.
    deleted = {26, 25};
    EXPECT_FALSE(saveComMasRows(MainConn, in, cells, deleted).saved);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("You Can Not Delete This Record . This Record Have Further Entry ")});
    EXPECT_EQ(names(MainConn, QStringLiteral("SELECT GROUP_CONCAT(AutoTrNo ORDER BY AutoTrNo) FROM Master WHERE AutoTrNo IN (25,26)")),
              QStringLiteral("25,26")) << "the free ledger's delete went back with the rest";
    deleted = {26};
    EXPECT_TRUE(saveComMasRows(MainConn, in, cells, deleted).saved);
    EXPECT_EQ(names(MainConn, QStringLiteral("SELECT GROUP_CONCAT(AutoTrNo ORDER BY AutoTrNo) FROM Master WHERE AutoTrNo IN (25,26)")),
              QStringLiteral("25"));
}

TEST_F(ComMasSave, BalanceUpdateKeepsAPostingMadeMeanwhileElsewhere)
{
    // Two groups with different marks, so that the grid's query has something to leave out: ledger
    // 43 belongs to the other group and must keep its 0 and 10 throughout.
    Conn.execute(QStringLiteral("INSERT INTO Category (AutoTrNo, Ct_Code, Ct_Name, branchstr) VALUES (900, 'SD', 'Sundry Debtors', 'A'), (901, 'SC', 'Sundry Creditors', 'B')"));
    MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, CT_CODE, OP_BAL, CL_BAL, Hide_Change) VALUES "
                                    "(41, 'D1', 'Debtor One', 900, 100, 1000, 0), (42, 'D2', 'Debtor Two', 900, -200, -50, 0), "
                                    "(43, 'C1', 'Other Group', 901, 0, 10, 0)"));
    CellArray cells;
    ComMasSaveInput in = load(MainConn, QStringLiteral("master"), ComMasBalance::gridSql(MasterDbName, SelectionMark), 0, cells);
    // The cells that load copied straight from the query are replaced by the balance grid's own
    // layout, with the side shown as Dr or Cr. A credit opening is stored as a negative number,
    // which is why D2 with -200 reads Cr.
    ComMasBalance::fillCells(cells, MainConn.fetch(ComMasBalance::gridSql(MasterDbName, SelectionMark)));
    ASSERT_EQ(cells.rowCount(), 2) << "only the ledgers of the marked group";
    EXPECT_EQ(cells.value(1, ComMasBalance::CrDr), DbValue("Cr"));
    // The operator types 150 for D1 and 500 for the credit row D2.
    ComMasBalance::applyOpening(cells, 0, *ComMasBalance::typedOpening(QStringLiteral("150"), QStringLiteral("Dr")));
    ComMasBalance::applyOpening(cells, 1, *ComMasBalance::typedOpening(QStringLiteral("500"), QStringLiteral("Cr")));
    // The grid moves the closing by the change of the opening: from -200 to -500 is -300, and -50
    // less 300 gives -350.
    EXPECT_EQ(cells.value(1, ComMasBalance::Closing).toDecimal(), Decimal(-350));

    // Meanwhile another workstation posts 250 to each of them.
    Connection other;
    other.open(dbs().yearConnectionString());
    other.execute(QStringLiteral("UPDATE Master SET CL_BAL = CL_BAL + 250 WHERE AutoTrNo IN (41, 42)"));

    ASSERT_TRUE(saveComMasRows(MainConn, in, cells, deleted).saved);
    // The postings made the stored closings 1250 and 200. The save adds only the change of the
    // opening: 1250 + 50 = 1300 and 200 - 300 = -100. Writing the grid's own closings, 1050 and
    // -350, would have lost the 250 on both ledgers.
    EXPECT_EQ(names(MainConn, QStringLiteral("SELECT GROUP_CONCAT(CONCAT(AutoTrNo,':',OP_BAL+0,':',CL_BAL+0) ORDER BY AutoTrNo) FROM Master WHERE AutoTrNo IN (41,42,43)")),
              QStringLiteral("41:150.00:1300.00,42:-500.00:-100.00,43:0.00:10.00"));

    // A second save with nothing changed moves nothing.
    other.execute(QStringLiteral("UPDATE Master SET CL_BAL = CL_BAL + 1 WHERE AutoTrNo = 41"));
    ASSERT_TRUE(saveComMasRows(MainConn, in, cells, deleted).saved);
    EXPECT_EQ(names(MainConn, QStringLiteral("SELECT CONCAT(OP_BAL+0,':',CL_BAL+0) FROM Master WHERE AutoTrNo = 41")),
              QStringLiteral("150.00:1301.00"));

    // The ledger window changes D1's opening meanwhile (150 to 200, the closing with
    // it); the grid, which read 150, saves 300: the closing moves from the stored 200.
    other.execute(QStringLiteral("UPDATE Master SET CL_BAL = CL_BAL + 50, OP_BAL = 200 WHERE AutoTrNo = 41"));
    ComMasBalance::applyOpening(cells, 0, *ComMasBalance::typedOpening(QStringLiteral("300"), QStringLiteral("Dr")));
    ASSERT_TRUE(saveComMasRows(MainConn, in, cells, deleted).saved);
    EXPECT_EQ(names(MainConn, QStringLiteral("SELECT CONCAT(OP_BAL+0,':',CL_BAL+0) FROM Master WHERE AutoTrNo = 41")),
              QStringLiteral("300.00:1451.00"));
    other.close();
}

// The closing columns are not in the grid's query, so the save has to move them in the table
// itself, quantity and value each by the change of its own opening.
TEST_F(ComMasSave, AnItemsClosingStockFollowsItsOpeningStock)
{
    // Item 1 holds 10 at 100 in its opening and 25 at 260 in stock; item 2 is left as it is.
    MainConn.execute(QStringLiteral("INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc, OpRate, OpQty, OpValue, ClQty, ClValue) "
                                    "VALUES (1, 'A', 'Alpha', 10, 10, 100, 25, 260), (2, 'B', 'Beta', 5, 4, 20, 1, 5)"));
    CellArray cells;
    ComMasSaveInput in = load(MainConn, QStringLiteral("ItemMaster"),
                              QStringLiteral("Select Autotrno,ItemCode,ItemDesc,OpRate,OpQty,OpValue from ItemMaster order by Autotrno"),
                              1, cells);
    cells.setValue(0, 4, QStringLiteral("15"));
    cells.setValue(0, 5, QStringLiteral("150"));
    ASSERT_TRUE(saveComMasRows(MainConn, in, cells, deleted).saved);
    const QString stock = QStringLiteral(
        "SELECT GROUP_CONCAT(CONCAT(Autotrno,':',OpQty+0,'/',OpValue+0,':',ClQty+0,'/',ClValue+0) ORDER BY Autotrno) FROM ItemMaster");
    // The quantity goes from 10 to 15, so 25 becomes 30; the value goes from 100 to 150, so 260
    // becomes 310.
    EXPECT_EQ(names(MainConn, stock), QStringLiteral("1:15.000/150.00:30.000/310.00,2:4.000/20.00:1.000/5.00"));
    // Saved again unchanged: the stock stays.
    ASSERT_TRUE(saveComMasRows(MainConn, in, cells, deleted).saved);
    EXPECT_EQ(names(MainConn, stock), QStringLiteral("1:15.000/150.00:30.000/310.00,2:4.000/20.00:1.000/5.00"));
}

TEST_F(ComMasSave, ALedgersClosingBalanceFollowsItsOpeningInTheLedgerGrid)
{
    MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, CT_CODE, OP_BAL, CL_BAL) VALUES "
                                    "(31, 'L31', 'Posted To', 1, 100, 350), (32, 'L32', 'Left', 1, 10, 10)"));
    const QString sql = QStringLiteral("Select Autotrno,Ac_Code,Ac_Name,F_City,Ct_Code,Vat_No,CstNo,Op_Bal from Master Where ct_Code > 0 order by Autotrno");
    CellArray cells;
    ComMasSaveInput in = load(MainConn, QStringLiteral("Master"), sql, 1, cells);
    // Column 7 is the opening. From 100 to -50 is a change of -150, which takes the closing from
    // 350 to 200 and keeps the postings it contains.
    cells.setValue(0, 7, QStringLiteral("-50"));
    const int r = blankRow(cells);
    cells.setValue(r, 1, QStringLiteral("L33"));
    cells.setValue(r, 2, QStringLiteral("New One"));
    cells.setValue(r, 4, QStringLiteral("1"));
    // A new ledger has no earlier opening or postings, so its closing must come out equal to the
    // opening, 500.
    cells.setValue(r, 7, QStringLiteral("500"));
    ASSERT_TRUE(saveComMasRows(MainConn, in, cells, deleted).saved);
    const QString balances = QStringLiteral(
        "SELECT GROUP_CONCAT(CONCAT(AC_CODE,':',OP_BAL+0,'/',CL_BAL+0) ORDER BY AutoTrNo) FROM Master WHERE AC_CODE LIKE 'L3%'");
    EXPECT_EQ(names(MainConn, balances), QStringLiteral("L31:-50.00/200.00,L32:10.00/10.00,L33:500.00/500.00"));
    // Saved again unchanged: the balances stay.
    ASSERT_TRUE(saveComMasRows(MainConn, in, cells, deleted).saved);
    EXPECT_EQ(names(MainConn, balances), QStringLiteral("L31:-50.00/200.00,L32:10.00/10.00,L33:500.00/500.00"));
}

TEST_F(ComMasSave, TheCompanysSpecialLedgersAndAnOtherTaxOnABillAreNotDeleted)
{
    // Ledger 27 is the company's TDS ledger; tax 4 stands in a bill's fourth slot.
    MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, CT_CODE) VALUES (27, 'TDS A/C', 'TDS', 1)"));
    Conn.execute(QStringLiteral("INSERT INTO mycomp (AutoTrNo, Ac_Name, tdsauto) VALUES (77, 'Special Co', 27)"));
    CellArray ledgers;
    ComMasSaveInput in = load(MainConn, QStringLiteral("Master"),
                              QStringLiteral("Select Autotrno,Ac_Code,Ac_Name,F_City,Ct_Code,Vat_No,CstNo,Op_Bal from Master "
                                             "Where AutoTrNo = 27"),
                              1, ledgers);
    // The company's special ledgers are kept in its mycomp row, outside the year's tables, so the
    // guard needs the name of that database and the company's key to find it. No bill is set up
    // for ledger 27 here; the tdsauto entry alone must hold it.
    in.masterDb = dbs().masterName();
    in.company = 77;
    ledgers.removeRows(0, 1);
    deleted = {27};
    EXPECT_FALSE(saveComMasRows(MainConn, in, ledgers, deleted).saved);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("You Can Not Delete This Record . This Record Have Further Entry ")});
    EXPECT_EQ(names(MainConn, QStringLiteral("SELECT COUNT(*) FROM Master WHERE AutoTrNo = 27")), QStringLiteral("1"));

    // The prompt of the first half has to go, because the check further down expects exactly one.
    messages->clear();
    MainConn.execute(QStringLiteral("INSERT INTO INVTAX (Autotrno, TAXNAME) VALUES (4, 'Freight'), (5, 'Packing')"));
    // The tax stands in T4Auto, one of several slots of a purchase bill, so a guard that looked
    // only at the first slot would let it be deleted.
    MainConn.execute(QStringLiteral("INSERT INTO Pur_Mast (Autotrno, T4Auto) VALUES (1, 4)"));
    CellArray taxes;
    ComMasSaveInput other = load(MainConn, QStringLiteral("INVTAX"),
                                 QStringLiteral("SELECT Autotrno,TAXNAME ,party_autotrno FROM INVTAX"), 1, taxes);
    taxes.removeRows(0, 2);
    deleted = {5, 4};
    EXPECT_FALSE(saveComMasRows(MainConn, other, taxes, deleted).saved);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("You Can Not Delete This Record . This Record Have Further Entry ")});
    EXPECT_EQ(names(MainConn, QStringLiteral("SELECT GROUP_CONCAT(Autotrno ORDER BY Autotrno) FROM INVTAX")), QStringLiteral("4,5"));
    // With tax 4 out of the list, the free tax 5 can go.
    deleted = {5};
    EXPECT_TRUE(saveComMasRows(MainConn, other, taxes, deleted).saved);
    EXPECT_EQ(names(MainConn, QStringLiteral("SELECT GROUP_CONCAT(Autotrno ORDER BY Autotrno) FROM INVTAX")), QStringLiteral("4"));
}
