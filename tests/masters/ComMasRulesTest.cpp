// The grid master's rules that need no screen: what each menu entry hands over
// and the title and connections that follow, the column layouts and the window
// widths, the typed-key filter, the finding of text and the balance arithmetic.

#include "common/FormState.h"
#include "common/Gates.h"
#include "common/Globals.h"
#include "masters/ComMasBalance.h"
#include "masters/ComMasContract.h"
#include "masters/ComMasEditing.h"
#include "masters/ComMasLayout.h"
#include "masters/ComMasOpeners.h"
#include "platform/controls/CellArray.h"
#include "platform/db/FieldTypes.h"
#include "tests/support/Printers.h"
#include "tests/support/Workstation.h"

#include <gtest/gtest.h>

namespace {

// The position in the list is the column number the tests index by. Nothing is trimmed, so a blank
// after a comma would become part of the field name.
QStringList names(const char *list)
{
    return QString::fromLatin1(list).split(u',');
}

// Every column sized to its contents takes 1000 twips.
const ContentWidth Thousand = [](int) { return 1000; };

// What the window would have worked out from the hand-over, copied while the globals were still
// set.
struct Shown {
    ComMasInputs in;
    QString title;
    ComMasConnection read, write;
    int checkColDuringShow = -1;
};

// Puts a function in place of the grid window, so a menu entry can be run to its end without a
// screen. The menu entries and the window talk through globals, which is why each test must start
// with them cleared.
class Openers : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        ComTable.clear();
        GridSql.clear();
        ComConn.clear();
        ComKey.clear();
        ComCheckCol = 0;
        ReportName.clear();
        shown.reset();
        // Runs inside the menu entry's own call. The inputs have to be read first, because handing
        // back clears the globals they come from.
        setComMasWindow([this] {
            Shown s;
            s.in = ComMasInputs::fromHandOver();
            s.title = comMasTitle(s.in);
            s.read = comMasReadConnection(s.in);
            s.write = comMasWriteConnection(s.in);
            shown = s;
            handBackComMas(true);  // as the window leaves by Exit
        });
    }
    void TearDown() override
    {
        // The function holds this fixture's address, so it must be taken out before the fixture is
        // gone.
        setComMasWindow({});
        WorkstationTest::TearDown();
    }
    // Empty until the window function has run, so a menu entry that opens nothing is told apart
    // from one that hands over blanks.
    std::optional<Shown> shown;
};

}  // namespace

TEST_F(Openers, EachMenuEntryHandsOverItsTableTitleAndConnections)
{
    using C = ComMasConnection;
    // read and write are the connections worked out during the show; checkCol is the value handed
    // over, and reportAfter is what ReportName holds once the window has closed.
    struct Case {
        const char *name;
        void (*open)();
        const char *table, *title;
        C read, write;
        int checkCol;
        const char *reportAfter;
    } cases[] = {
        // The city master hands over no key: its title alone sends it to the master database.
        {"city", mnuCityMaster_Click, "CITYMASTER", "City Master", C::Master, C::Master, 0, ""},
        {"narration", narrmnu_Click, "Descrip", "Narration Master", C::Master, C::Master, 1, "Narration Master"},
        {"ledger", mnuLedgerMaster_Click, "Master", "Master", C::Year, C::Year, 1, "Master"},
        // The handed-over "station Master" and "disptach Master" only choose the connection.
        {"station", mnuStMaster_Click, "station", "Station Master", C::Master, C::Master, 1, "station Master"},
        {"despatch", mnuDispatch_Click, "dispatch", "Dispatch Master", C::Master, C::Master, 1, "disptach Master"},
        {"units", MnuUnitMaster_Click, "unitmast", "Unit Master", C::Year, C::Year, 1, "Unit Master"},
        {"entry types", mnuEntryType_Click, "EntryType", "Entry Type", C::Year, C::Year, 0, "Entry Type"},
        {"items", mnuItemMaster_Click, "ItemMaster", "Item Master", C::Year, C::Year, 1, "ItemMaster"},
        // No title handed over: the other taxes carry their own.
        {"other taxes", Othertaxmenu_Click, "INVTAX", "Other Tax Master", C::Year, C::Year, 1, "left over"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A known value beforehand shows what each entry does to the name: the city master ends
        // with it empty, the other taxes leave it as they found it, and the rest put in their own.
        ReportName = QStringLiteral("left over");
        // Starts at 0 so that a 1 seen during the show can only come from the entry; it must be
        // back at 0 after the window closes.
        ComCheckCol = 0;
        shown.reset();
        c.open();
        // Stops before the optional is read, as the lines below would otherwise use a value that
        // was never set.
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->in.comTable, QString::fromLatin1(c.table));
        EXPECT_EQ(shown->title, QString::fromLatin1(c.title));
        EXPECT_EQ(shown->read, c.read);
        EXPECT_EQ(shown->write, c.write);
        EXPECT_EQ(shown->in.comCheckCol, c.checkCol);
        EXPECT_TRUE(ComKey.isEmpty());
        EXPECT_TRUE(ComConn.isEmpty());
        EXPECT_EQ(ComCheckCol, 0);
        EXPECT_EQ(ReportName, QString::fromLatin1(c.reportAfter));
        // Every query the entries hand over runs on its connection.
        EXPECT_NO_THROW(connectionFor(shown->read, Conn, MainConn).fetch(shown->in.gridSql));
    }
}

TEST(ComMasConnections, KeyWordsChooseByTitle)
{
    using C = ComMasConnection;
    // With an empty key the title decides: City Master reads the master database, Other the
    // year's. The key Conn leads to the master database even with the title "anything". The last
    // two reports are spelled as the menu entries hand them over.
    struct Case {
        const char *key, *report;
        C read;
    } cases[] = {
        {"", "City Master", C::Master},
        {"", "Other", C::Year},
        {"Conn", "anything", C::Master},
        {"unitmaster", "Unit Master", C::Year},
        {"Master", "Master", C::Year},
        {"stationmaster", "station Master", C::Master},
        {"dispatchmaster", "disptach Master", C::Master},
    };
    for (const Case &c : cases) {
        ComMasInputs in;
        in.comKey = QString::fromLatin1(c.key);
        in.reportName = QString::fromLatin1(c.report);
        EXPECT_EQ(comMasReadConnection(in), c.read) << c.key << " " << c.report;
    }
}

TEST(ComMasLayouts, GenericRulesByFieldName)
{
    // No table is called Other here, so only the general rules by field name apply. Thousand
    // answers 1000 for each column, so a width of 1000 below means the column kept its content
    // width, and any other figure comes from a rule.
    const ComMasLayout l = comMasGridLayout(QStringLiteral("Other"),
                                            names("Autotrno,Ac_Name,Last_Name,Bill_Date,FlgActive,Vat_No,CstNo,ItemDesc,"
                                                  "AcAuto,PartyAuto,ptauto,AddUser,branchstr"),
                                            Thousand);
    // Underscores turn into blanks in captions, so Ac_Name reads "Ac Name", while CstNo has none
    // and stays as it is. FlgActive and ptauto get captions of their own. PartyAuto stays visible
    // although AcAuto is hidden.
    struct Case {
        int col;
        const char *caption;
        int width;
        bool visible;
    } cases[] = {
        {0, "Autotrno", 1000, false},
        {1, "Ac Name", 3800, true},
        {2, "Last Name", 1800, true},
        {3, "Bill Date", 1000, true},
        {4, "ACTIVE", 1000, true},
        {5, "Vat No", 1550, true},
        {6, "CstNo", 1550, true},
        {7, "ItemDesc", 1000, true},
        {8, "AcAuto", 1000, false},
        {9, "PartyAuto", 1000, true},
        {10, "Party Code", 2800, true},
        {11, "AddUser", 1000, false},
        {12, "branchstr", 1000, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.col);
        const ComMasColumn &col = l.columns[size_t(c.col)];
        EXPECT_EQ(col.caption, QString::fromLatin1(c.caption));
        EXPECT_EQ(col.width, c.width);
        EXPECT_EQ(col.visible, c.visible);
    }
    EXPECT_EQ(l.columns[3].numberFormat, QStringLiteral("Short Date"));
    EXPECT_TRUE(l.columns[4].checkBox);
    EXPECT_EQ(l.columns[4].alignment, GridColumn::Alignment::Center);
    EXPECT_EQ(l.columns[10].valueList, ComMasValueList::PartyNames);
    // Remembers where the hidden user column is, although it is not shown.
    EXPECT_EQ(l.addUserCol, 11);
    EXPECT_EQ(l.currentColumn, 1) << "the hidden key column passes the cursor on";
    // Widths are added while the total is below 12000; the hidden columns are taken
    // off again: 3800 + 1800 + 1000 + 1000 + 1550 + 1550 + 1000 (+1000 -1000 AcAuto)
    // + 1000 PartyAuto, then only the hidden AddUser off and branchstr on and off.
    EXPECT_EQ(l.widthTotal, 11700);

    const ComMasLayout none = comMasGridLayout(QStringLiteral("station"), names("Autotrno,Name"), Thousand);
    // 99 means that the table has no AddUser column.
    EXPECT_EQ(none.addUserCol, 99);
}

TEST(ComMasLayouts, TablesOwnLayouts)
{
    // Spelling matters for some tables: ItemMaster and Master get their own layout, while
    // itemmaster and MASTER fall back to the general captions, "ItemCode" and "F City". Other
    // tables match in more than one spelling, as unitmast and UnitMast or STATION show. Extra and
    // Ninth fit no general rule by name and are hidden by the table's own layout.
    struct Case {
        const char *table, *fields;
        int col;
        const char *caption;
        int width;
        bool visible, locked;
    } cases[] = {
        {"ItemMaster", "Autotrno,ItemCode,ItemDesc,OpRate,OpQty,OpValue", 1, "Item Code", 1800, true, true},
        {"ItemMaster", "Autotrno,ItemCode,ItemDesc,OpRate,OpQty,OpValue", 4, "Op. Qty", 2000, true, false},
        {"itemmaster", "Autotrno,ItemCode,ItemDesc,OpRate,OpQty,OpValue", 1, "ItemCode", 1000, true, false},
        {"EntryType", "Autotrno,Srno,Name,PartyAuto,AcAuto", 1, "Sr No", 800, true, false},
        {"EntryType", "Autotrno,Srno,Name,PartyAuto,AcAuto", 4, "Ac Code *", 2000, true, false},
        {"unitmast", "Autotrno,Code,Name,AddUser", 1, "Unit Code", 1000, true, false},
        {"UnitMast", "Autotrno,Code,Name,Extra", 3, "Extra", 1000, false, false},
        {"Master", "Autotrno,Ac_Code,Ac_Name,F_City,Ct_Code,Vat_No,CstNo,Op_Bal", 3, "City ", 1800, true, false},
        {"Master", "Autotrno,Ac_Code,Ac_Name,F_City,Ct_Code,Vat_No,CstNo,Op_Bal", 4, "Group Name", 3000, true, true},
        {"Master", "Autotrno,Ac_Code,Ac_Name,F_City,Ct_Code,Vat_No,CstNo,Op_Bal", 7, "OpBal ", 1800, true, false},
        {"MASTER", "Autotrno,Ac_Code,Ac_Name,F_City,Ct_Code,Vat_No,CstNo,Op_Bal", 3, "F City", 1000, true, false},
        {"Dispatch", "Autotrno,Name", 1, "Dispatch By", 3500, true, false},
        {"STATION", "Autotrno,Name", 1, "Station", 3800, true, false},
        {"INVTAX", "Autotrno,TAXNAME,party_autotrno", 1, "Tax Name", 3500, true, false},
        {"INVTAX", "Autotrno,TAXNAME,party_autotrno", 2, "Tax A/C  *", 2500, true, false},
        {"CITYMASTER", "Autotrno,City,Dist,State,StateCode,AddUser,AddDateTime,EditUser,Ninth", 8, "Ninth", 1000, false, false},
        {"CITYMASTER", "Autotrno,City,Dist,State,StateCode,AddUser,AddDateTime,EditUser,Ninth", 4, "StateCode", 1000, true, false},
        {"Descrip", "Autotrno,fd_Desc,AddUser,addDatetime,edituser,editdatetime", 1, "Description", 4500, true, false},
        {"Descrip", "Autotrno,fd_Desc,AddUser,addDatetime,edituser,editdatetime", 3, "addDatetime", 1000, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.col));
        const ComMasLayout l = comMasGridLayout(QString::fromLatin1(c.table), names(c.fields), Thousand);
        const ComMasColumn &col = l.columns[size_t(c.col)];
        EXPECT_EQ(col.caption, QString::fromLatin1(c.caption));
        EXPECT_EQ(col.width, c.width);
        EXPECT_EQ(col.visible, c.visible);
        EXPECT_EQ(col.locked, c.locked);
        // Only the tax table shows the help key. QByteArray makes this a comparison of text; two
        // plain char pointers would be compared by address.
        EXPECT_EQ(l.showHelpKey, QByteArray(c.table) == "INVTAX");
    }
    const auto ledger = comMasGridLayout(QStringLiteral("Master"),
                                         names("Autotrno,Ac_Code,Ac_Name,F_City,Ct_Code,Vat_No,CstNo,Op_Bal"), Thousand);
    EXPECT_EQ(ledger.columns[1].maxLength, 20);
    // A new ledger starts with an opening balance of 0 and not with an empty cell.
    EXPECT_EQ(ledger.columns[7].defaultValue, DbValue(0));
    EXPECT_EQ(ledger.columns[4].valueList, ComMasValueList::GroupNames);
    const auto types = comMasGridLayout(QStringLiteral("EntryType"), names("Autotrno,Srno,Name,PartyAuto,AcAuto"), Thousand);
    EXPECT_EQ(types.columns[1].maxLength, 2);
    // The two code columns are chosen from lists: the party here from the ledger codes, the group
    // in the ledger grid from the group names.
    EXPECT_EQ(types.columns[3].valueList, ComMasValueList::LedgerCodes);
}

TEST(ComMasLayouts, WindowWidthFollowsTheColumns)
{
    // Up to 5879 the sizes are fixed. Above that they follow the total: 8000 gives 8000 + 700 =
    // 8700, + 630 = 8630 and + 670 = 8670, and 11229 gives 11929, 11859 and 11899 in the same way.
    // From 11230 there is no size at all, and the caller must be ready for that.
    struct Case {
        int total;
        std::optional<ComMasSizes> sizes;
    } cases[] = {
        {3000, ComMasSizes{5880, 5800, 5880, 5880, 5880, 5880}},
        {5879, ComMasSizes{5880, 5800, 5880, 5880, 5880, 5880}},
        {8000, ComMasSizes{8700, 8630, 8670, 8670, 8700, 8670}},
        {11229, ComMasSizes{11929, 11859, 11899, 11899, 11929, 11899}},
        {11230, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(comMasSizesFor(c.total), c.sizes) << c.total;

    // The balance window has offsets of its own: 5880 gives 5880 + 700 = 6580, + 530 = 6410, - 330
    // = 5550, + 670 = 6550 and + 630 = 6510. 5879 and 5880 stand on either side of the change from
    // fixed to following sizes.
    struct BalanceCase {
        int total;
        std::optional<ComMasSizes> sizes;
    } balance[] = {
        {5879, ComMasSizes{5880, 5700, 4880, 5880, 5800, 5880}},
        {5880, ComMasSizes{6580, 6410, 5550, 6550, 6510, 6550}},
        {11230, std::nullopt},
    };
    for (const BalanceCase &c : balance)
        EXPECT_EQ(comMasBalanceSizesFor(c.total), c.sizes) << c.total;
}

TEST(ComMasLayouts, BalanceGridOpensOnlyTheOpeningBalance)
{
    // The IF expression is written without its commas because names() splits at each one; with
    // them it would fall into three fields and shift every column after it.
    const QStringList fields = names("autotrno,Ct_Code,Ct_Name,Ac_Code,Ac_Name,IF(a.op_bal <0 'Cr' 'Dr'),op_bal,cl_bal,"
                                     "ADDUSER,EDITUSER,ADDDATETIME,EDITDATETIME");
    const ComMasLayout l = comMasBalanceLayout(fields, Thousand);
    // The loop below indexes up to ArrayColumns, so a shorter layout must stop the test here.
    ASSERT_EQ(l.columns.size(), size_t(ComMasBalance::ArrayColumns));
    // The hidden id on and off, then 1000 + 3800 + 1000 + 3800 + 1000 + 1000 + 1000
    // until the total passes 12000.
    EXPECT_EQ(l.widthTotal, 12600);
    EXPECT_EQ(l.currentColumn, ComMasBalance::CrDr);
    for (int c = 0; c < ComMasBalance::ArrayColumns; ++c) {
        const ComMasColumn &col = l.columns[size_t(c)];
        // Column 0 is the row's id, and from 8 on come the user and time columns; those are
        // fetched but not shown.
        const bool shown = c >= 1 && c <= 7;
        EXPECT_EQ(col.visible, shown) << c;
        if (shown) {
            // Of the visible columns only the opening balance may be typed in. For the hidden ones
            // the lock is not checked, since the cursor cannot reach them.
            EXPECT_EQ(col.locked, c != ComMasBalance::Opening) << c;
        }
    }
    // The line break in the caption puts Cr above Dr, so the narrow column can carry both.
    EXPECT_EQ(l.columns[5].caption, QStringLiteral("Cr\r\nDr"));
    EXPECT_EQ(l.columns[6].numberFormat, QStringLiteral("####0.000"));
    EXPECT_EQ(l.addUserCol, 8);
    EXPECT_EQ(l.editDateTimeCol, 11);
}

TEST(ComMasBalanceArithmetic, CreditRowsKeepTypedAmountsNegative)
{
    // In a Cr row the sign is forced and not flipped, so 500 and -500 are both kept as -500. An
    // empty cell counts as 0. Text that is not wholly a number, such as 12abc, gives no value
    // instead of its leading 12.
    struct Case {
        const char *typed, *crDr;
        std::optional<Decimal> kept;
    } cases[] = {
        {"500", "Cr", Decimal(-500)},
        {"-500", "Cr", Decimal(-500)},
        {"500", "Dr", Decimal(500)},
        {"", "Cr", Decimal(0)},
        {"5--", "Dr", std::nullopt},
        {"12abc", "Cr", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ComMasBalance::typedOpening(QString::fromLatin1(c.typed), QString::fromLatin1(c.crDr)), c.kept)
            << c.typed << " " << c.crDr;
}

TEST(ComMasBalanceArithmetic, ClosingMovesByEachChange)
{
    // typed is what the operator enters; closing is the balance expected after that entry, with
    // the earlier entries already counted.
    struct Step {
        const char *typed;
        const char *closing;
    };
    // In the Cr row the second entry, 100, is kept as -100. Against the -500 before it that is a
    // change of 400, and 700 becomes 1100. In the Dr row 100 to 150 adds 50, giving 1050, and 150
    // to 120 takes off 30, giving 1020.
    struct Case {
        const char *crDr, *opening, *closing;
        std::vector<Step> steps;
    } cases[] = {
        // A "Cr" row: 500 is kept as -500, moving the closing balance by -300 from -200.
        {"Cr", "-200", "1000", {{"500", "700"}, {"100", "1100"}}},
        {"Dr", "100", "1000", {{"150", "1050"}, {"120", "1020"}}},
    };
    for (const Case &c : cases) {
        CellArray cells(1, ComMasBalance::ArrayColumns);
        ResultData data;
        // The values stand in the order of the balance grid's fields: id, group, ledger, side,
        // opening, closing and the four user and time columns, left null here.
        data.rows.push_back({DbValue("7"), DbValue("G1"), DbValue("Group"), DbValue("L1"), DbValue("Ledger"),
                             DbValue(c.crDr), DbValue(c.opening), DbValue(c.closing), DbValue(), DbValue(), DbValue(),
                             DbValue()});
        ComMasBalance::fillCells(cells, data);
        // Filling copies the opening balance into a cell of its own, so the first entry has
        // something to be measured against.
        EXPECT_EQ(cells.value(0, ComMasBalance::PreviousOpening), DbValue(c.opening));
        for (const Step &s : c.steps) {
            const auto kept = ComMasBalance::typedOpening(QString::fromLatin1(s.typed), QString::fromLatin1(c.crDr));
            ASSERT_TRUE(kept);
            ComMasBalance::applyOpening(cells, 0, *kept);
            EXPECT_EQ(cells.value(0, ComMasBalance::Closing).toDecimal(), Decimal::fromText(QString::fromLatin1(s.closing)))
                << c.crDr << " " << s.typed;
            // Each entry becomes the base for the next. If the cell kept the first -200, the
            // second Cr entry would add only 100 to 700 and give 800 instead of 1100.
            EXPECT_EQ(cells.value(0, ComMasBalance::PreviousOpening).toDecimal(), *kept);
        }
        // The save moves the stored closing balance by the change against the stored
        // opening, not to the grid's figure.
        const QString opening = cells.value(0, ComMasBalance::Opening).toString();
        // cl_bal has to come before op_bal: MySQL carries out these assignments from left to
        // right, so the op_bal inside the first one is still the stored value. In the Cr case both
        // entries collapse into one change: 1000 + (-100 - -200) = 1100. With op_bal set first the
        // difference would be zero and the closing balance would never move.
        EXPECT_EQ(ComMasBalance::updateStatement(cells, 0),
                  QStringLiteral("Update master Set  cl_bal=ROUND(ifnull(cl_bal,0) + (") + opening
                      + QStringLiteral(" - ifnull(op_bal,0)),2) ,    op_bal=") + opening
                      + QStringLiteral("  where autotrno = 7"));
    }
}

TEST(ComMasEditingRules, TypedKeysByFieldType)
{
    // Integer and BigInt fields let digits and the point or minus through but no letters or slash,
    // a timestamp takes the slash but not the minus, and text refuses both kinds of quote. Numeric
    // is not filtered like Integer, so a letter passes. Escape (27) and Backspace (8) must pass
    // even in number fields, or the operator could neither leave nor correct the cell.
    struct Case {
        int type;
        char key;
        bool passes;
    } cases[] = {
        {FieldTypes::Integer, '5', true},  {FieldTypes::Integer, 'a', false}, {FieldTypes::Integer, '\r', false},
        {FieldTypes::Double, '-', true},   {FieldTypes::BigInt, '.', true},   {FieldTypes::BigInt, '/', false},
        {FieldTypes::DbTimeStamp, '/', true}, {FieldTypes::DbTimeStamp, '-', false},
        {FieldTypes::VarChar, '\'', false}, {FieldTypes::VarChar, '"', false}, {FieldTypes::VarChar, 'a', true},
        {FieldTypes::Numeric, 'a', true},  {FieldTypes::Integer, 27, true},  {FieldTypes::Integer, 8, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(comMasKeyPasses(c.type, c.key), c.passes) << c.type << " " << int(c.key);
}

TEST(ComMasEditingRules, FindMatchesAnywhereInAnyCase)
{
    const QStringList cells = {QStringLiteral("Ring Road"), QStringLiteral("Cross Road"), QStringLiteral("Station"),
                               QStringLiteral("Old ROAD")};
    // The search asks for a row's text through this function, so the rule can be tried on a plain
    // list without a grid.
    auto text = [&](int r) { return cells[r]; };
    EXPECT_EQ(comMasFindRow(4, 0, QStringLiteral("road"), text), 0);
    // The start row is itself searched, so looking on from a hit means passing the row after it;
    // starting at 1 finds row 1 again.
    EXPECT_EQ(comMasFindRow(4, 1, QStringLiteral("road"), text), 1);
    EXPECT_EQ(comMasFindRow(4, 2, QStringLiteral("road"), text), 3);
    // A start past the last row gives -1, and the search does not begin again at the top, where
    // row 0 would match.
    EXPECT_EQ(comMasFindRow(4, 4, QStringLiteral("road"), text), -1);
    EXPECT_EQ(comMasFindRow(4, 0, QStringLiteral("lane"), text), -1);
    EXPECT_TRUE(comMasFindSelectsColumn(QStringLiteral("Ct_Code")));
    EXPECT_FALSE(comMasFindSelectsColumn(QStringLiteral("Ac_Code")));
}
