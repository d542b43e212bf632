/*
 * Tests the routines that load, look up and save the lines of an item grid in a document window.
 * The first group checks query texts and the grid table without touching rows. The fixture below
 * then stores two invoices, and its tests load lines through `loadLines` or save them through
 * `writeLines`, reading the result back over the shared `MainConn`. Several tests also read the
 * connection's statement log, so logging has to be switched on after the fixture's inserts and
 * before the call under test. The last tests wrap the writes in `runDocumentSave` to check
 * rollback and retry.
 */
#include "common/DocumentSave.h"
#include "common/Globals.h"
#include "common/LineGrids.h"
#include "platform/db/DbError.h"
#include "tests/support/Workstation.h"

#include <gtest/gtest.h>

using namespace LineGrids;

namespace {

// Given as a code point, so the value does not depend on the encoding the compiler assumes for
// this source.
const QString S(QChar(0x00BB));  // »

// Joins the parts of a column definition: the id field, the lookup table, the column shown, then
// further columns. The parts are read as UTF-8 because some of them hold characters such as « and
// ™.
QString def(std::initializer_list<const char *> parts)
{
    QStringList out;
    for (const char *p : parts)
        out << QString::fromUtf8(p);
    return out.join(S);
}

// The bracketed part follows GSTAuto into a second table: the lookup query joins FormMast on that
// id and selects its TPER3.
QString itemCodeGst()
{
    return def({"ItemAuto", "ItemMaster", "ItemCode", "ItemDesc", "HSNNo", "GSTAuto[™FormMast«TPER3]", "CLQTY"});
}

// A sales grid cut down to the columns the routines care about.
QStringList salesDefinitions()
{
    // The position in this list must match the field position in `salesQuery`. The lookup columns
    // are therefore 2 (code), 3 (description) and 6 (unit), and a plain name without the separator
    // is an ordinary cell.
    return {QStringLiteral("Autotrno"), QStringLiteral("MainAuto"), itemCodeGst(),
            def({"ItemAuto", "ItemMaster", "ItemDesc", "ItemCode"}), QStringLiteral("Desc1"), QStringLiteral("Qty"),
            def({"UnitAuto", "unitmast", "code", "name"})};
}

// ItemAuto is selected twice on purpose: the code column and the description column both hold the
// item's id and differ just in what their value lists show for it.
QString salesQuery(long header)
{
    return QStringLiteral("select Autotrno, MainAuto, ItemAuto, ItemAuto, Desc1, Qty, UnitAuto from Inv_Sub where "
                          "MainAuto = %1 Order By Autotrno")
        .arg(header);
}

std::vector<DbValue> row(std::initializer_list<DbValue> cells)
{
    return std::vector<DbValue>(cells);
}

// Finds logged statements by how they begin, ignoring case and leading blanks. The statement is
// returned untrimmed, so an expected text must keep its leading space, as the " Update" one does.
QStringList statementsLike(const char *start)
{
    QStringList out;
    // A call may carry several statements, one a line.
    for (const QString &sent : MainConn.statementLog())
        for (const QString &s : sent.split(QStringLiteral(";\n")))
            if (s.trimmed().startsWith(QLatin1String(start), Qt::CaseInsensitive))
                out << s;
    return out;
}

}  // namespace

// The lookup queries of the code columns in use, as the lookup dialog receives them.
TEST(LineGridQueries, TheLookupQueryOfEachCodeColumn)
{
    struct Case {
        QString definition;
        QString filter;
        QString query;
    };
    // Without brackets the query is sorted by the first shown column; with them it carries a join
    // and no sorting. The ™ mark turns the inner join into a left outer one, which keeps items
    // that have no matching FormMast row. A filter goes in ahead of the sorting, a single shown
    // column is left unqualified, and a definition that names no column to show gives an empty
    // query.
    const std::vector<Case> cases = {
        {def({"UnitAuto", "unitmast", "code", "name"}), {},
         QStringLiteral("SELECT unitmast.Autotrno,unitmast.code,unitmast.name FROM unitmast Order by code")},
        {def({"TaxAuto", "formmast", "code", "name", "Tper3"}), {},
         QStringLiteral("SELECT formmast.Autotrno,formmast.code,formmast.name,formmast.Tper3 FROM formmast Order by code")},
        {def({"ItemAuto", "ItemMaster", "ItemCode", "ItemDesc", "ClQty"}), {},
         QStringLiteral("SELECT ItemMaster.Autotrno,ItemMaster.ItemCode,ItemMaster.ItemDesc,ItemMaster.ClQty FROM "
                        "ItemMaster Order by ItemCode")},
        {itemCodeGst(), {},
         QStringLiteral("SELECT ItemMaster.Autotrno , ItemMaster.ItemCode,ItemMaster.ItemDesc,ItemMaster.HSNNo,"
                        "FormMast.TPER3,ItemMaster.CLQTY FROM ItemMaster  Left Outer join FormMast on FormMast.Autotrno = "
                        "ItemMaster.GSTAuto")},
        {def({"ItemAuto", "ItemMaster", "ItemCode", "GSTAuto[FormMast«TPER3«Code]"}), QStringLiteral(" where 1=1"),
         QStringLiteral("SELECT ItemMaster.Autotrno , ItemMaster.ItemCode,FormMast.TPER3,FormMast.Code FROM ItemMaster  "
                        "inner join FormMast on FormMast.Autotrno = ItemMaster.GSTAuto where 1=1")},
        {def({"UnitAuto", "unitmast", "code"}), QStringLiteral(" where code <> ''"),
         QStringLiteral("SELECT unitmast.Autotrno,code FROM unitmast where code <> '' Order by code")},
        {def({"UnitAuto", "unitmast"}), {}, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lookupQuery(c.definition, c.filter), c.query) << c.definition.toStdString();
}

TEST(LineGridQueries, ValueListQueryListsEveryLineOnce)
{
    // A null id becomes 0 and a repeated id stays, so the list has one number for each line: 5,
    // null, 5 gives "5,0,5".
    EXPECT_EQ(idList({DbValue(5), DbValue(), DbValue(5)}), QStringLiteral("5,0,5"));
    EXPECT_EQ(valueListQuery(itemCodeGst(), QStringLiteral("5,0,5")),
              QStringLiteral("select autotrno,ItemCode from ItemMaster Where autotrno in (5,0,5)"));
    // With no ids there is no query, since "in ()" is a syntax error on the server.
    EXPECT_EQ(valueListQuery(itemCodeGst(), QString()), QString());
}

// Every trading window's item grid: its lines table and its code columns.
TEST(LineGridQueries, TheItemGridsOfTheTradingWindows)
{
    // The whole table has 13 grids; the cases below look at eight of them in detail.
    ASSERT_EQ(itemGrids().size(), 13u);
    struct Case {
        const char *form;
        const char *tag;
        const char *columns;
        const char *itemCodeTail;  // behind "ItemAuto»ItemMaster»ItemCode»ItemDesc"
    };
    const Case cases[] = {
        {"frmInvoiceGST", "iNV_Sub", "2,3,6,12", "»HSNNo»GSTAuto[™FormMast«TPER3]»CLQTY"},
        {"frmInvoiceGSTRevCess", "iNV_Sub", "2,3,6,12", "»HSNNo»GSTAuto[™FormMast«TPER3]»ItemMRP»CLQTY"},
        {"FrmPurchaseEntryGST", "pur_Sub", "2,3,6,12", "»HSNNo»GSTAuto[™FormMast«TPER3]"},
        {"frmCreditGST", "CR_SUB", "2,3,6,12", "»HSNNo»GSTAuto[™FormMast«TPER3]»ItemMRP"},
        {"frmDebitGST", "DB_SUB", "2,3,6,12", "»HSNNo»GSTAuto[™FormMast«TPER3]"},
        {"frmInvoice", "iNV_Sub", "2,3,6,10,11", ""},
        {"frmDebit", "Db_Sub", "2,3,6,10,11", "»ClQty"},
        {"frmPurchaseGST2", "PurSub", "2,3,6", "»HSNNo"},
    };
    for (const Case &c : cases) {
        const ItemGrid *g = itemGridOf(QString::fromLatin1(c.form));
        // Stops the test here on a missing form, because the lines after it dereference the
        // pointer.
        ASSERT_TRUE(g) << c.form;
        EXPECT_EQ(g->tag, QString::fromLatin1(c.tag));
        EXPECT_EQ(g->columnList, QString::fromLatin1(c.columns));
        EXPECT_EQ(g->codeColumns.front().index, 2);
        EXPECT_TRUE(g->codeColumns.front().button);
        EXPECT_EQ(g->codeColumns.front().definition,
                  def({"ItemAuto", "ItemMaster", "ItemCode", "ItemDesc"}) + QString::fromUtf8(c.itemCodeTail))
            << c.form;
        EXPECT_FALSE(g->codeColumns.at(1).button);  // the description follows the code
    }
    // The loop compares the definition of the first code column alone, so the tax column at the
    // far end is checked here.
    EXPECT_EQ(itemGridOf(QStringLiteral("frmInvoice"))->codeColumns.back().definition,
              def({"TaxAuto", "formmast", "code", "name", "Tot_per"}));
    EXPECT_EQ(itemGridOf(QStringLiteral("frmInvoiceGST"))->codeColumns.back().index, 12);
    EXPECT_EQ(itemGridOf(QStringLiteral("nothing")), nullptr);
}

// Items 5 (ABC, Widget) and 7 (XYZ, Gadget), unit 3 (NOS); invoice 12 with lines
// 77 (item 5), 78 (no item), 79 (item 5 again) and 81 (item 99, since deleted);
// invoice 13 with line 80.
class LineGridsTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        MainConn.execute(QStringLiteral("INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc) VALUES (5, 'ABC', 'Widget'), "
                                        "(7, 'XYZ', 'Gadget')"));
        MainConn.execute(QStringLiteral("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (3, 'NOS', 'Numbers')"));
        MainConn.execute(QStringLiteral("INSERT INTO Inv_Mast (Autotrno, BillNo, NetAmount) VALUES (12, 'A0012', 100), "
                                        "(13, 'A0013', 50)"));
        MainConn.execute(QStringLiteral(
            "INSERT INTO Inv_Sub (Autotrno, MainAuto, ItemAuto, Desc1, Qty, UnitAuto) VALUES (77, 12, 5, 'first', 1, 3), "
            "(78, 12, NULL, 'note', NULL, NULL), (79, 12, 5, 'again', 2, 3), (81, 12, 99, NULL, 1, NULL), "
            "(80, 13, 7, 'other', 4, 3)"));
    }

    QString lineOf(int id, const char *column)
    {
        return MainConn.scalar(QStringLiteral("select %1 from Inv_Sub where Autotrno = %2").arg(QLatin1String(column)).arg(id))
            .toString();
    }
    int linesOf(int header)
    {
        return MainConn.scalar(QStringLiteral("select count(*) from Inv_Sub where MainAuto = %1").arg(header)).toInt();
    }
    // The lines' statements sent in one call as a document's save sends them,
    // inside the caller's unit of work or a transaction of their own.
    void writeLines(const LinesToSave &lines, const QString &lineQuery, const RemovedLines &removed, long headerId)
    {
        // The statements are built first and then sent joined by ";\n", the same separator
        // `statementsLike` splits on.
        const LineWrites writes = lineWrites(MainConn, lines, lineQuery, removed, QString::number(headerId));
        // An exception from the calls below skips the commit, so the lines written so far are
        // rolled back. Inside a document's save this nests in the caller's unit of work.
        Transaction t(MainConn);
        if (!writes.statements.isEmpty())
            requireRewritten(MainConn.executeEach(writes.statements.join(QStringLiteral(";\n"))), 0, writes.rewritten);
        t.commit();
    }
};

// A document's lines with the value lists that show codes and names for the ids.
TEST_F(LineGridsTest, LoadingGivesCellsAndValueListsWithTheCodeColumnsInOneQuery)
{
    MainConn.setStatementLogging(true);
    const LoadedLines l = loadLines(MainConn, salesQuery(12), salesDefinitions());
    // The lines, and the three code columns' lists in one call.
    ASSERT_EQ(MainConn.statementLog().size(), 2);
    ASSERT_EQ(l.cells.size(), 4u);
    // Seven fields, with the doubled ItemAuto counted twice.
    EXPECT_EQ(l.fieldCount, 7);
    EXPECT_EQ(l.cells[0][2], DbValue("5"));
    EXPECT_EQ(l.cells[0][3], DbValue("5"));
    EXPECT_EQ(l.cells[0][4], DbValue("first"));
    EXPECT_TRUE(l.cells[1][2].isNull());
    // The four lines hold the ids 5, null, 5 and 99. The repeated 5 gives one entry, and a blank
    // entry for 0 closes the list so that a line without an item shows nothing.
    const std::vector<ValueEntry> codes = {{"5", "ABC"}, {"0", ""}};
    const std::vector<ValueEntry> names = {{"5", "Widget"}, {"0", ""}};
    const std::vector<ValueEntry> units = {{"3", "NOS"}, {"0", ""}};
    EXPECT_TRUE(l.valueLists[2].replace);
    EXPECT_EQ(l.valueLists[2].entries, codes);  // 99 has no item: no entry
    EXPECT_EQ(l.valueLists[3].entries, names);
    EXPECT_EQ(l.valueLists[6].entries, units);
    EXPECT_FALSE(l.valueLists[5].lookupColumn);
    EXPECT_TRUE(MainConn.statementLog()[1].contains(
        QStringLiteral("(select autotrno,ItemCode from ItemMaster Where autotrno in (5,0,5,99))")));
    // Three lists in one statement need two unions between them.
    EXPECT_EQ(MainConn.statementLog()[1].count(QStringLiteral(" union all ")), 2);
}

TEST_F(LineGridsTest, ADocumentWithoutLinesGivesOneEmptyRowAndNoLookup)
{
    MainConn.setStatementLogging(true);
    // No line has header 14 in the fixture.
    const LoadedLines l = loadLines(MainConn, salesQuery(14), salesDefinitions());
    EXPECT_EQ(MainConn.statementLog().size(), 1);
    // The grid still gets one row to type in, with null in every cell.
    ASSERT_EQ(l.cells.size(), 1u);
    for (const DbValue &v : l.cells[0])
        EXPECT_TRUE(v.isNull());
    EXPECT_FALSE(l.valueLists[2].replace);  // the earlier entries stay in front
    EXPECT_EQ(l.valueLists[2].entries, (std::vector<ValueEntry>{{"0", ""}}));
}

TEST_F(LineGridsTest, AFailedLookupBlanksOnlyItsColumn)
{
    QStringList defs = salesDefinitions();
    // The server refuses a union as a whole when one of its tables is missing, so this checks that
    // the item lists survive the failure of a query they share with the unit list.
    defs[6] = def({"UnitAuto", "nosuchtable", "code", "name"});
    const LoadedLines l = loadLines(MainConn, salesQuery(12), defs);
    EXPECT_EQ(l.valueLists[6].entries, (std::vector<ValueEntry>{{"0", ""}}));
    EXPECT_TRUE(l.valueLists[6].replace);
    EXPECT_EQ(l.valueLists[2].entries.size(), 2u);

    // A failed lines query is reported through the flag and not thrown. It leaves no rows at all,
    // which tells it apart from a document without lines and its one empty row.
    const LoadedLines failed = loadLines(MainConn, QStringLiteral("select nothing from nowhere"), defs);
    EXPECT_TRUE(failed.queryFailed);
    EXPECT_TRUE(failed.cells.empty());
}

// An existing line is rewritten whole, in grid order: the statement of the worked example.
TEST_F(LineGridsTest, ASavedLineIsRewrittenByOneUpdate)
{
    // The MainAuto cell holds 99 while the save is for header 12, and the description has a comma
    // and an apostrophe to test the quoting.
    LinesToSave lines{QStringLiteral("iNV_Sub"), salesDefinitions(),
                      {row({DbValue("77"), DbValue("99"), DbValue("5"), DbValue("5"), DbValue("Blue, 2m O'Neil"),
                            DbValue("3.500"), DbValue("3")})}};
    RemovedLines removed;
    MainConn.setStatementLogging(true);
    writeLines(lines, salesQuery(12), removed, 12);
    // ItemAuto is set twice because two grid columns carry it, and the server applies the
    // assignments from left to right. Text is quoted and escaped; numbers go in as they stand, so
    // 3.500 keeps its zeros.
    EXPECT_EQ(statementsLike("Update"),
              QStringList{QStringLiteral(" Update iNV_Sub set MainAuto = 12,ItemAuto = 5,ItemAuto = 5,"
                                         "Desc1 = 'Blue, 2m O\\'Neil',Qty = 3.500,UnitAuto = 3 where autotrno = 77")});
    EXPECT_EQ(lineOf(77, "Desc1"), QStringLiteral("Blue, 2m O'Neil"));
    EXPECT_EQ(lineOf(77, "Qty"), QStringLiteral("3.500"));
    EXPECT_EQ(lineOf(77, "MainAuto"), QStringLiteral("12"));  // the header's, whatever the cell held
}

// New lines go in one statement and each stored row equals what an insert of the
// key and the line's update would leave; a row with nothing in it is not stored.
TEST_F(LineGridsTest, NewLinesAreStoredAsTheLineUpdateWouldLeaveThem)
{
    const QStringList defs = salesDefinitions();
    // The first row gives two different items, 7 and then 5, and the later one must win. In the
    // second a quantity of 0 still counts as nothing entered. The third has text alone, which is
    // enough to be stored, and its header 13 must give way to 14.
    const std::vector<std::vector<DbValue>> rows = {
        row({DbValue(), DbValue(), DbValue("7"), DbValue("5"), DbValue("later wins"), DbValue("2"), DbValue("3")}),
        row({DbValue(""), DbValue(""), DbValue(), DbValue(), DbValue(""), DbValue("0"), DbValue()}),  // empty
        row({DbValue(""), DbValue("13"), DbValue(), DbValue(), DbValue("text only"), DbValue(""), DbValue("")}),
    };
    RemovedLines removed;
    MainConn.setStatementLogging(true);
    writeLines({QStringLiteral("iNV_Sub"), defs, rows}, salesQuery(14), removed, 14);
    EXPECT_EQ(statementsLike("Insert").size(), 1);
    EXPECT_EQ(linesOf(14), 2);

    // The same rows written one by one as insert-then-update, for header 15.
    QHash<QString, int> types;
    // Header 15 has no lines yet, but the result still describes its fields, and their types are
    // what the update statement needs. Names are upper-cased to serve as keys.
    for (const FieldInfo &f : MainConn.fetch(salesQuery(15)).fields)
        types.insert(f.name.toUpper(), f.type);
    // Row 1 is the empty one, which the save leaves out.
    for (size_t i : {size_t(0), size_t(2)}) {
        MainConn.execute(QStringLiteral("Insert into iNV_Sub (autotrno) values (null)"));
        // The new key has to be read straight after its insert, before another insert on this
        // connection replaces it.
        MainConn.execute(lineUpdateStatement(QStringLiteral("iNV_Sub"), defs, rows[i], types, 15, long(MainConn.lastInsertId())));
    }
    // Takes in columns the grid does not have, such as MRP and Rate, so a difference in the
    // defaults would show too. Autotrno and MainAuto are left out because they differ between the
    // two sets.
    const QString columns = QStringLiteral(
        "ItemAuto, Desc1, Qty, UnitAuto, MRP, Rate, RatePer, Amount, TaxAuto, TaxAmt4, TaxAmt5, NetAmount");
    const ResultData viaInsert =
        MainConn.fetch(QStringLiteral("select %1 from Inv_Sub where MainAuto = 14 order by Autotrno").arg(columns));
    const ResultData viaUpdate =
        MainConn.fetch(QStringLiteral("select %1 from Inv_Sub where MainAuto = 15 order by Autotrno").arg(columns));
    EXPECT_EQ(viaInsert.rows, viaUpdate.rows);
    EXPECT_EQ(viaInsert.rows.at(0).at(0), DbValue("5"));  // the description column's id came later
}

// Removed lines are deleted once each, and only from the document being saved.
TEST_F(LineGridsTest, RemovedLinesAreDeletedOnceAndOnlyFromTheirDocument)
{
    // 78 is given twice and must give one statement, 80 belongs to the other invoice, and 0 is no
    // line and gives no statement.
    RemovedLines removed{78, 78, 80, 0};
    MainConn.setStatementLogging(true);
    writeLines({QStringLiteral("iNV_Sub"), salesDefinitions(), {}}, salesQuery(12), removed, 12);
    EXPECT_EQ(statementsLike("Delete"),
              (QStringList{QStringLiteral("Delete From iNV_Sub Where Autotrno = 78 and MainAuto = 12"),
                           QStringLiteral("Delete From iNV_Sub Where Autotrno = 80 and MainAuto = 12")}));
    EXPECT_EQ(linesOf(12), 3);
    EXPECT_EQ(linesOf(13), 1);  // line 80 belongs to invoice 13

    // Ids above 32767 are held whole.
    MainConn.execute(QStringLiteral("INSERT INTO Inv_Sub (Autotrno, MainAuto) VALUES (40001, 12)"));
    // Cut to 16 bits, 40001 would turn into -25535 and the delete would miss the line.
    removed = {40001};
    writeLines({QStringLiteral("iNV_Sub"), salesDefinitions(), {}}, salesQuery(12), removed, 12);
    EXPECT_EQ(lineOf(40001, "MainAuto"), QString());
}

// A line statement that fails stops the whole document's save: the header and
// every line stay as they were, the removed lines among them.
TEST_F(LineGridsTest, AFailedLineLeavesTheDocumentUnchanged)
{
    const std::vector<std::vector<DbValue>> rows = {
        row({DbValue("77"), DbValue("12"), DbValue("7"), DbValue("7"), DbValue("changed"), DbValue("9"), DbValue("3")}),
        row({DbValue("79"), DbValue("12"), DbValue("7"), DbValue("7"), DbValue("fails"), DbValue("9"), DbValue("3")}),
        row({DbValue(), DbValue(), DbValue("7"), DbValue("7"), DbValue("new"), DbValue("1"), DbValue("3")}),
    };
    RemovedLines removed{78};
    MainConn.setBeforeStatementHook([](const QString &sql) {
        if (sql.contains(QStringLiteral("where autotrno = 79")))
            throw DbError(DbError::CommandError, QStringLiteral("refused"));
    });
    EXPECT_THROW(runDocumentSave(MainConn,
                                 [&](DocumentSave &) {
                                     MainConn.execute(QStringLiteral("UPDATE Inv_Mast SET NetAmount = 999 WHERE Autotrno = 12"));
                                     writeLines({QStringLiteral("iNV_Sub"), salesDefinitions(), rows},
                                               salesQuery(12), removed, 12);
                                 }),
                 DbError);
    // The hook stays on the shared connection until it is cleared.
    MainConn.setBeforeStatementHook({});
    // Neither the lines' own transaction nor the unit of work around it may be left open after the
    // error.
    EXPECT_EQ(MainConn.transactionDepth(), 0);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select NetAmount from Inv_Mast where Autotrno = 12")).toString(),
              QStringLiteral("100.00"));
    EXPECT_EQ(lineOf(77, "Desc1"), QStringLiteral("first"));
    EXPECT_EQ(linesOf(12), 4);
    EXPECT_EQ(lineOf(78, "Desc1"), QStringLiteral("note"));
}

// A line another workstation deleted meanwhile is not lost without a word.
TEST_F(LineGridsTest, ALineDeletedMeanwhileStopsTheSave)
{
    RemovedLines removed;
    const std::vector<std::vector<DbValue>> rows = {
        row({DbValue("500"), DbValue("12"), DbValue("7"), DbValue("7"), DbValue("gone"), DbValue("1"), DbValue("3")}),
        row({DbValue(), DbValue(), DbValue("7"), DbValue("7"), DbValue("new"), DbValue("1"), DbValue("3")}),
    };
    // Caught by hand instead of with EXPECT_THROW, so that the error's number can be checked.
    try {
        writeLines({QStringLiteral("iNV_Sub"), salesDefinitions(), rows}, salesQuery(12), removed, 12);
        ADD_FAILURE() << "no error";
    } catch (const DbError &e) {
        EXPECT_EQ(e.number(), DbError::RowCannotBeLocated);
    }
    // There is no document save around this call; the transaction in `writeLines` alone takes the
    // new line back.
    EXPECT_EQ(linesOf(12), 4);
}

// A save tried again after a deadlock deletes the removed lines in the attempt
// that commits.
TEST_F(LineGridsTest, RemovedLinesGoInTheAttemptThatCommits)
{
    // Declared outside the save so that both attempts work from the same list.
    RemovedLines removed{78};
    int attempts = 0;
    runDocumentSave(MainConn, [&](DocumentSave &) {
        writeLines({QStringLiteral("iNV_Sub"), salesDefinitions(), {}}, salesQuery(12), removed, 12);
        // Thrown after the delete has run, so the first attempt's delete is rolled back and the
        // second has to send it again. 1213 is MySQL's number for a deadlock, the failure that
        // makes the save try again.
        if (++attempts == 1)
            throw DbError(DbError::GeneralFailure, QStringLiteral("Deadlock found"), QString(), 1213);
    });
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(lineOf(78, "Desc1"), QString());
    EXPECT_EQ(linesOf(12), 3);
}
