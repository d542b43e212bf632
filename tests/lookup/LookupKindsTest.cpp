// What each lookup kind lists and under which title, and the statements by which
// a workstation clears and sets its selection mark, run on the real tables.

#include "common/Globals.h"
#include "lookup/LookupKinds.h"
#include "tests/support/Printers.h"
#include "tests/support/Workstation.h"

#include <gtest/gtest.h>

using namespace LookupKinds;

namespace {

// The inputs the cases have in common; all other fields keep their defaults. The mark turns up in
// the statements as '%A%', and the master database's name as the prefix of Category where a query
// on the year's connection joins it.
Inputs inputs(const char *kind)
{
    Inputs in;
    in.kind = QString::fromLatin1(kind);
    in.masterDbName = QStringLiteral("D0001tavrelon");
    in.mark = QStringLiteral("A");
    return in;
}

// Compares title and statement character by character, so the odd spacing and letter case in the
// table below are part of what is checked. A change to a statement in LookupKinds needs the same
// change here.
TEST(LookupKinds, QueryAndTitleOfEachKind)
{
    struct Case {
        const char *name;
        Inputs in;
        const char *title;
        const char *sql;
        Db db;
        const char *accountType;  // nullptr: HelpAccountType is left alone
    };
    // Takes the inputs by value, changes that copy and returns it, so each case states just what
    // differs from inputs().
    auto with = [](Inputs in, auto change) {
        change(in);
        return in;
    };
    // For PartyHelp, repSub picks the table joined and with it the column: 6 and 5 join Inv_Mast
    // and Pur_Mast on PartyAuto, 3 and 7 join Db_Mast and PurMast on ACAUTO. The Distinct keeps a
    // party with several entries there from being listed once for each. For MASTER the report
    // purpose can narrow the list to one FlgType, and those are the cases that also give an
    // account type.
    const Case cases[] = {
        {"group", inputs("CATEGORY"), "Group Master",
         "Select Autotrno,0, ct_code, ct_name from Category order by Ct_Name", Db::Master, nullptr},
        {"cash ledgers", with(inputs("MASTER"), [](Inputs &i) { i.reportPurpose = QStringLiteral("DailyCash"); }),
         " Cash Help  ",
         "Select Autotrno,0,Ac_Code,Ac_Name,Cl_Bal, F_City From Master Where FlgType='C' Order By Ac_Code",
         Db::Year, "C"},
        {"bank ledgers", with(inputs("MASTER"), [](Inputs &i) { i.reportPurpose = QStringLiteral("Bank ReconU"); }),
         " Bank Help  ",
         "Select Autotrno,0,Ac_Code,Ac_Name,Cl_Bal, F_City From Master Where FlgType='B' Order By Ac_Code",
         Db::Year, "B"},
        {"every ledger", with(inputs("MASTER"), [](Inputs &i) {
             // With allGroups set the ledgers come straight from Master. The J/V case below leaves
             // it unset, and its list is joined to the groups that carry this workstation's mark.
             i.reportPurpose = QStringLiteral("General Ledger");
             i.allGroups = true;
         }),
         " Ledger Master Help  ", "Select Autotrno, 0, Ac_Code, Ac_Name, Cl_Bal, F_City From Master Order By Ac_Code",
         Db::Year, nullptr},
        {"ledgers of ticked groups", with(inputs("MASTER"), [](Inputs &i) { i.reportPurpose = QStringLiteral("J/V"); }),
         " Ledger Master Help  ",
         "Select Master.Autotrno,0,Ac_Code,Ac_Name,Cl_Bal,F_City From Master inner join D0001tavrelon.Category C on "
         "C.Autotrno=master.ct_Code Where C.Branchstr like '%A%' Order By C.Ct_Name,Ac_Code",
         Db::Year, nullptr},
        {"sales parties", with(inputs("PartyHelp"), [](Inputs &i) { i.repSub = 6; }), "Party Help",
         "Select Distinct(M.Autotrno),0,Ac_Code,M.ac_Name From master M Inner Join Inv_Mast P On P.PartyAuto=M.Autotrno",
         Db::Year, nullptr},
        {"purchase parties", with(inputs("PartyHelp"), [](Inputs &i) { i.repSub = 5; }), "Party Help",
         "Select Distinct(M.Autotrno),0,Ac_Code,M.ac_Name From master M Inner Join Pur_Mast P On P.PartyAuto=M.Autotrno",
         Db::Year, nullptr},
        {"debit note accounts", with(inputs("PartyHelp"), [](Inputs &i) { i.repSub = 3; }),
         " A C C O U N T   T Y P E   H E L P  ",
         "Select Distinct(M.Autotrno),0,Ac_Code,M.ac_Name From master M Inner Join Db_Mast P On P.ACAUTO=M.Autotrno",
         Db::Year, nullptr},
        {"unregistered purchases", with(inputs("PartyHelp"), [](Inputs &i) { i.repSub = 7; }),
         " A C C O U N T   T Y P E   H E L P  ",
         "Select Distinct(M.Autotrno),0,Ac_Code,M.ac_Name From master M Inner Join PurMast P On P.ACAUTO=M.Autotrno",
         Db::Year, nullptr},
        {"sold items", with(inputs("ItemHelp"), [](Inputs &i) { i.repSub = 2; }), " I T E M M A S T E R   H E L P  ",
         "Select Distinct(M.Autotrno),0,ItemCode,M.ItemDesc From ItemMaster M Inner Join Inv_Sub P On "
         "P.ItemAuto=M.Autotrno",
         Db::Year, nullptr},
        {"items", inputs("ItemMaster"), "I T E M   G R O U P   H E L P",
         "Select Autotrno,0,ItemCode as Code,ItemDesc as Name from ItemMaster", Db::Year, nullptr},
        {"tax forms", with(inputs("VatHelp"), [](Inputs &i) {
             // The statement for this kind comes from the caller and passes through unchanged;
             // just the title is the kind's own.
             i.query = QStringLiteral("select Distinct(f.Autotrno),0,code,name from formmast f");
         }),
         "S E L E C T   F O R M   C O D E ", "select Distinct(f.Autotrno),0,code,name from formmast f", Db::Year,
         nullptr},
        {"single pick on the year", with(inputs("HELPGRID"), [](Inputs &i) {
             // For HELPGRID the caller supplies the query, the title and the connection's name.
             // "Year" leads to the year's database, "conn" in the next case to the master
             // database.
             i.query = QStringLiteral("select Autotrno, Ac_Code as 'Ac Code' from master");
             i.title = QStringLiteral("Ledgers");
             i.helpConnection = QStringLiteral("Year");
         }),
         "Ledgers", "select Autotrno, Ac_Code as 'Ac Code' from master", Db::Year, nullptr},
        {"single pick on the master database", with(inputs("HELPGRID"), [](Inputs &i) {
             i.query = QStringLiteral("select * from category");
             i.helpConnection = QStringLiteral("conn");
         }),
         "", "select * from category", Db::Master, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Query> q = queryFor(c.in);
        // Has to stop the case here, since the lines below read through q.
        ASSERT_TRUE(q);
        EXPECT_EQ(q->title, QString::fromLatin1(c.title));
        EXPECT_EQ(q->sql, QString::fromLatin1(c.sql));
        EXPECT_EQ(q->db, c.db);
        EXPECT_EQ(q->accountType.has_value(), c.accountType != nullptr);
        // The check above reports a mismatch but does not stop the test, so both sides are tested
        // before the value is read.
        if (c.accountType && q->accountType) {
            EXPECT_EQ(*q->accountType, QString::fromLatin1(c.accountType));
        }
    }
}

// Each input misses by one thing: a repSub without a table (3 is good for PartyHelp but not for
// ItemHelp), a connection name that is not known even though a query is given, and a kind that
// does not exist. The last, "master", differs from MASTER in case alone, so kinds are matched by
// exact case.
TEST(LookupKinds, InputsThatNameNoQueryGiveNone)
{
    Inputs party = inputs("PartyHelp");
    party.repSub = 8;
    Inputs item = inputs("ItemHelp");
    item.repSub = 3;
    Inputs single = inputs("HELPGRID");
    single.query = QStringLiteral("select 1");
    single.helpConnection = QStringLiteral("SrvConn");
    for (const Inputs &in : {party, item, single, inputs("Ledger"), inputs("master")})
        EXPECT_FALSE(queryFor(in)) << in.kind.toStdString();
}

// Clearing takes the mark out wherever it occurs in branchstr. Marking appends it: rpad to one
// more than the present length adds one character, so "B" becomes "BA". A Null column needs its
// own branch, as rpad of Null is Null. CATEGORY and MASTER pad with 'A ' and quote the id, but the
// pad is cut after its first character, so the space does not reach the column. HELPGRID marks
// nothing and gives empty statements.
TEST(LookupKinds, MarkAndClearStatements)
{
    struct Case {
        const char *kind;
        const char *clear;
        const char *mark;
    } cases[] = {
        {"CATEGORY", "Update CATEGORY set branchstr = replace (branchstr,'A','') where branchstr like '%A%'",
         "Update Category set branchstr = if(( branchstr) is not null, rpad(branchstr,length(branchstr)+1,'A ') ,'A') "
         "where  AutoTrNo ='12'"},
        {"MASTER", "Update mASTER set branchstr = replace (branchstr,'A','')  where branchstr like '%A%'",
         "Update mASTER set branchstr = if(( branchstr) is not null, rpad(branchstr,length(branchstr)+1,'A ') ,'A') "
         "where  AutoTrNo ='12'"},
        {"PartyHelp", "Update Master set branchstr = replace (branchstr,'A','') where branchstr like '%A%'",
         "Update Master set branchstr = if(( branchstr) is not null ,rpad(branchstr,length(branchstr)+1,'A') ,'A') "
         "where Autotrno = 12"},
        {"ItemHelp", "Update ItemMaster set branchstr = replace (branchstr,'A','') where branchstr like '%A%'",
         "Update ItemMaster set branchstr = if(( branchstr) is not null ,rpad(branchstr,length(branchstr)+1,'A') ,'A') "
         "where Autotrno = 12"},
        {"ItemMaster", "Update itemmaster set branchstr = replace (branchstr,'A','') where branchstr like '%A%'",
         "Update ItemMaster set branchstr = if(( branchstr) is not null ,rpad(branchstr,length(branchstr)+1,'A') ,'A') "
         "where Autotrno = 12"},
        {"VatHelp", "Update FormMast set branchstr = replace (branchstr,'A','') where branchstr like '%A%'",
         "Update FormMast set branchstr = if(( branchstr) is not null ,rpad(branchstr,length(branchstr)+1,'A') ,'A') "
         "where Autotrno = 12"},
        {"HELPGRID", "", ""},
    };
    for (const Case &c : cases) {
        const QString kind = QString::fromLatin1(c.kind);
        EXPECT_EQ(clearMarksStatement(kind, QStringLiteral("A")), QString::fromLatin1(c.clear)) << c.kind;
        EXPECT_EQ(markRowStatement(kind, QStringLiteral("A"), DbValue(12)), QString::fromLatin1(c.mark)) << c.kind;
    }
}

TEST(LookupKinds, MarkAndIdsGoIntoStatementsAsLiterals)
{
    // Start-up refuses such marks; the statements stay sound even so.
    EXPECT_EQ(clearMarksStatement(QStringLiteral("PartyHelp"), QStringLiteral("'")),
              QStringLiteral("Update Master set branchstr = replace (branchstr,'\\'','') where branchstr like '%\\'%'"));
    // In replace the percent sign is a plain character and stays as it is. In the like pattern it
    // is a wildcard and needs a backslash, which is doubled once more because it stands inside an
    // SQL string.
    EXPECT_EQ(clearMarksStatement(QStringLiteral("PartyHelp"), QStringLiteral("%")),
              QStringLiteral("Update Master set branchstr = replace (branchstr,'%','') where branchstr like '%\\\\%%'"));
    EXPECT_EQ(markRowStatement(QStringLiteral("PartyHelp"), QStringLiteral("'"), DbValue(12)),
              QStringLiteral("Update Master set branchstr = if(( branchstr) is not null ,rpad(branchstr,length(branchstr)+1,"
                             "'\\'') ,'\\'') where Autotrno = 12"));
    // The underscore stands for any one character in a like pattern. Unescaped, it would list the
    // ledgers of each group that has any mark at all.
    Inputs ledger = inputs("MASTER");
    ledger.mark = QStringLiteral("_");
    EXPECT_TRUE(queryFor(ledger)->sql.contains(QStringLiteral("like '%\\\\_%'")));
    // The kinds that write the id as a bare number turn it into an integer first. Text that is not
    // wholly a number becomes 0, not the 3 it begins with.
    EXPECT_TRUE(markRowStatement(QStringLiteral("VatHelp"), QStringLiteral("A"), DbValue(QStringLiteral("3 or 1=1")))
                    .endsWith(QStringLiteral("where Autotrno = 0")));
    // CATEGORY writes the id as a quoted string, so here the text is kept and its quote escaped.
    EXPECT_TRUE(markRowStatement(QStringLiteral("CATEGORY"), QStringLiteral("A"), DbValue(QStringLiteral("4'")))
                    .endsWith(QStringLiteral("AutoTrNo ='4\\''")));
}

// A fixture of its own because this test needs the databases, while the tests above just compare
// strings; googletest does not let TEST and TEST_F share one suite name.
class MarkStatements : public WorkstationTest {};

// Runs the statements on real rows, so the effect of rpad, replace and the Null branch is seen in
// the column itself. The cases cover both forms of the mark statement: CATEGORY with the quoted
// id, the others with the bare one.
TEST_F(MarkStatements, MarkAppendsAndClearRemovesOnlyThisWorkstationsCharacter)
{
    struct Case {
        const char *kind;
        const char *table;  // in its database, the row with id 4
        // Category is reached through Conn and the other three tables through MainConn, so each
        // case carries its own connection.
        Connection *db;
    } cases[] = {{"PartyHelp", "Master", &MainConn}, {"ItemMaster", "ItemMaster", &MainConn},
                 {"VatHelp", "FormMast", &MainConn}, {"CATEGORY", "Category", &Conn}};
    // Rows with id 4 are added to the three tables of the year. None is added to Category, so the
    // master database must already hold one with that id.
    MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME) VALUES (4, 'P1', 'Patel')"));
    MainConn.execute(QStringLiteral("INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc) VALUES (4, 'I1', 'Rice')"));
    MainConn.execute(QStringLiteral("INSERT INTO FormMast (AutoTrNo, Code, Name) VALUES (4, 'G5', 'GST 5%')"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        const QString kind = QString::fromLatin1(c.kind);
        const QString read = QStringLiteral("SELECT branchstr FROM %1 WHERE AutoTrNo = 4").arg(QString::fromLatin1(c.table));
        // Puts branchstr into a known state before each step; a null pointer writes an SQL NULL
        // without quotes, which is not the same as an empty string.
        auto set = [&](const char *value) {
            c.db->execute(QStringLiteral("UPDATE %1 SET branchstr = %2 WHERE AutoTrNo = 4")
                              .arg(QString::fromLatin1(c.table), value ? QStringLiteral("'%1'").arg(QString::fromLatin1(value))
                                                                       : QStringLiteral("NULL")));
        };
        const QString M = QStringLiteral("M");

        set(nullptr);
        c.db->execute(markRowStatement(kind, M, DbValue(4)));
        EXPECT_EQ(c.db->scalar(read), DbValue("M")) << "a Null column becomes the mark";

        set("B");
        // One character is added at the end. For CATEGORY the pad is 'M ', and the exact
        // comparison shows that no space follows the mark.
        c.db->execute(markRowStatement(kind, M, DbValue(4)));
        EXPECT_EQ(c.db->scalar(read), DbValue("BM")) << "another workstation's mark stays";

        set("MBM");
        // The mark stands both before and after the B, which shows that clearing removes all its
        // occurrences and not just the last one appended.
        c.db->execute(clearMarksStatement(kind, M));
        EXPECT_EQ(c.db->scalar(read), DbValue("B"));
    }
}

}  // namespace
