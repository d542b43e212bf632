/*
 * Runs the company master window and its free functions against a working database, then checks
 * the mycomp row, the messages and the window's state. The fixture resets the globals that the
 * window and the numbering read, and counts calls to the chooser instead of opening it. Rows are
 * put in before the window is constructed, because it already shows a company when the constructor
 * returns. Clicks are mostly called as methods, which also reaches paths whose button is disabled.
 * Answers to questions are queued before the click that asks.
 */
#include "common/Globals.h"
#include "masters/CompanyMast.h"
#include "masters/CompanyRecord.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/Label.h"
#include "platform/controls/TextBox.h"
#include "platform/db/DbError.h"
#include "tests/support/Workstation.h"

#include <QTest>

#include <gtest/gtest.h>

class CompanyMastTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first; the suffix is saved after it, and TearDown puts it back
        // before the base tear-down, so the two nest.
        WorkstationTest::SetUp();
        savedSuffix = DbSuffix;
        // Keeps the first two parts of the master's name between underscores and adds _m: a name
        // like a_b_c gives a_b_m. Year databases made by a test end in this suffix.
        DbSuffix = dbs().masterName().section(u'_', 0, 1) + QStringLiteral("_m");
        StartIni = 1;
        // 0 matches none of the companies used here, so no company counts as open until a test
        // sets CompNo itself.
        CompNo = 0;
        YearStartDate.clear();
        CompanyMast::showChooser = [this] { ++choosersShown; };
    }
    void TearDown() override
    {
        // The hook holds a pointer to this fixture, so it must be gone before the fixture is
        // destroyed.
        CompanyMast::showChooser = nullptr;
        // Drops what a test created even if it stopped halfway. IF EXISTS lets the loop pass over
        // a database the test has already dropped.
        for (const QString &db : made)
            SrvConn.execute(QStringLiteral("Drop Database IF EXISTS `") + db + u'`');
        DbSuffix = savedSuffix;
        WorkstationTest::TearDown();
    }
    // Sets just the number and the name, so the other columns keep the table's defaults. One arg
    // call fills both markers: 5 gives the name COMPANY 5.
    void companies(std::initializer_list<int> numbers)
    {
        for (int n : numbers)
            Conn.execute(QStringLiteral("insert into mycomp (AutoTrNo, Ac_Name) values (%1, 'COMPANY %1')").arg(n));
    }
    QString row(int number, const QString &columns)
    {
        const DbValue v = Conn.scalar(QStringLiteral("select concat_ws('|', ") + columns
                                      + QStringLiteral(") from mycomp where AutoTrNo = ") + QString::number(number));
        return v.isNull() ? QStringLiteral("<none>") : v.toString();
    }
    QString savedSuffix;
    QStringList made;
    int choosersShown = 0;
};

// The next number is one above the highest in use, and gaps are not filled: after 3, 4 and 9 comes
// 10, not 5. The start number counts while the table is empty.
TEST_F(CompanyMastTest, TheFirstCompanyTakesTheStartNumberThenOneMore)
{
    StartIni = 3;
    EXPECT_EQ(newCompanyNumber(Conn, SrvConn, StartIni, DbSuffix), 3);
    companies({3});
    EXPECT_EQ(newCompanyNumber(Conn, SrvConn, StartIni, DbSuffix), 4);
    companies({4, 9});
    EXPECT_EQ(newCompanyNumber(Conn, SrvConn, StartIni, DbSuffix), 10);
}

TEST_F(CompanyMastTest, ADeletedCompanysNumberIsNotGivenWhileItsYearsRemain)
{
    // With company 1 alone the next number would be 2. Each trace of company 2 is then tried by
    // itself, and any one of them must push the answer to 3.
    companies({1, 2});
    // Company 2 deleted, its year row, lock row and database still there: 3 follows.
    Conn.execute(QStringLiteral("delete from mycomp where AutoTrNo = 2"));
    Conn.execute(QStringLiteral("insert into myyear (cauto, myear) values (2, 2023)"));
    EXPECT_EQ(newCompanyNumber(Conn, SrvConn, StartIni, DbSuffix), 3);
    // The year row goes before the lock row is added, so that the lock row alone holds the number.
    Conn.execute(QStringLiteral("delete from myyear"));
    Conn.execute(QStringLiteral("insert into yearlock (comp_code, myear) values (2, 2023)"));
    EXPECT_EQ(newCompanyNumber(Conn, SrvConn, StartIni, DbSuffix), 3);
    Conn.execute(QStringLiteral("delete from yearlock"));
    // The name is D, the company number in three digits, the year and the suffix: company 2 and
    // 2023 give D0022023. It is noted in made before it is created, so TearDown drops it whatever
    // happens in between.
    const QString db = QStringLiteral("D0022023") + DbSuffix;
    made << db;
    SrvConn.execute(QStringLiteral("Create Database `") + db + u'`');
    EXPECT_EQ(newCompanyNumber(Conn, SrvConn, StartIni, DbSuffix), 3);
    SrvConn.execute(QStringLiteral("Drop Database `") + db + u'`');
    // Nothing of it left: the number is free again.
    EXPECT_EQ(newCompanyNumber(Conn, SrvConn, StartIni, DbSuffix), 2);
}

TEST_F(CompanyMastTest, AnEmptyMasterStartsAddingAndSavesTheFirstCompany)
{
    CompanyMast form(Conn, MainConn, SrvConn);
    // The window is not shown in this test, so the signal is raised by hand; it is what turns an
    // empty master to adding.
    Q_EMIT form.activated();
    EXPECT_EQ(form.state(), CompanyMast::State::Adding);
    EXPECT_FALSE(form.Check1->isEnabled());
    // The proposed date is 1 April of the calendar year, also from January to March: on 10
    // February 2025 it is 1 April 2025.
    EXPECT_EQ(form.DTPicker1->value(), QDate(QDate::currentDate().year(), 4, 1));
    form.Text1(0)->setText(QStringLiteral("O'Brien \\ Sons"));
    form.Text1(5)->setText(QStringLiteral(" 0261 "));
    form.saveClick();
    EXPECT_EQ(form.state(), CompanyMast::State::Browse);
    EXPECT_EQ(form.shownId(), 1);
    // The two empty places are Ac_Add1 and Ac_Type: boxes left alone are saved as empty texts,
    // since NULL would have dropped out of the line. The blanks around the phone number are kept,
    // and both styles fall back to B.
    EXPECT_EQ(row(1, QStringLiteral("Ac_Name, Ac_Add1, Ac_Phone1, Op_Date, MaintainSr, FmtAuto, Editing, KapatStyle, "
                                    "TdsStyle, Ac_Type, AddUser")),
              QStringLiteral("O'Brien \\ Sons|| 0261 |%1-04-01|0|0|0|B|B||1")
                  .arg(QDate::currentDate().year()));
    EXPECT_TRUE(messages->shown().empty());
    // Exit with no year yet: the chooser is shown.
    form.exitClick();
    EXPECT_EQ(choosersShown, 1);
    EXPECT_EQ(CallMode, 14);
}

// The set-up tool writes the start number 0: the first company, added as a new
// user adds it, is still company 1, counted and open to Edit.
TEST_F(CompanyMastTest, TheFirstCompanyUnderAStartNumberOf0IsCompany1AndCanBeEdited)
{
    StartIni = 0;
    CompanyMast form(Conn, MainConn, SrvConn);
    form.show();
    form.activateWindow();
    // Key presses and focus need an active window, so the test stops here if the window does not
    // become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_EQ(form.state(), CompanyMast::State::Adding) << "an empty master starts adding";
    form.Text1(0)->setFocus();
    QTest::keyClicks(form.Text1(0), QStringLiteral("FIRST TRADERS"));
    QTest::mouseClick(form.CmdSave, Qt::LeftButton);
    ASSERT_EQ(form.state(), CompanyMast::State::Browse);
    EXPECT_EQ(row(1, QStringLiteral("Ac_Name")), QStringLiteral("FIRST TRADERS"));
    EXPECT_EQ(form.RecNo->text(), QStringLiteral("Record : 1"));
    QTest::mouseClick(form.CmdEdit, Qt::LeftButton);
    EXPECT_EQ(form.state(), CompanyMast::State::Editing);
    EXPECT_TRUE(messages->prompts().isEmpty()) << messages->prompts().join(u'|').toStdString();
    EXPECT_EQ(form.Text1(0)->text(), QStringLiteral("FIRST TRADERS"));
    // Edit has set the Editing mark in the row; Cancel must take it off again, or the company
    // would stay marked as being edited.
    QTest::mouseClick(form.CmdCancel, Qt::LeftButton);
    EXPECT_EQ(row(1, QStringLiteral("Editing")), QStringLiteral("0"));
}

TEST_F(CompanyMastTest, PostingStylesShowBillWiseForNullAndSaveTheLetter)
{
    Conn.execute(QStringLiteral("insert into mycomp (AutoTrNo, Ac_Name, KapatStyle, TdsStyle, Ac_Type) values "
                                "(1, 'ONE', 'Y', 'Y', 'Trust'), (2, 'TWO', NULL, 'M', 'Personal A/c.')"));
    CompanyMast form(Conn, MainConn, SrvConn);
    EXPECT_EQ(form.Combo2->currentText(), QStringLiteral("YearWise"));
    // Company 2 has NULL for KapatStyle, which is shown as BillWise rather than leaving the
    // YearWise of company 1 in the box.
    form.nextClick();
    EXPECT_EQ(form.Combo2->currentText(), QStringLiteral("BillWise"));
    EXPECT_EQ(form.Combo3->currentText(), QStringLiteral("MonthWise"));
    EXPECT_EQ(form.List1->currentText(), QStringLiteral("Trust"));  // unknown type: kept as it was
    form.editClick();
    ASSERT_EQ(form.state(), CompanyMast::State::Editing);
    // The mark is written to the database as soon as Edit is clicked, not at the save, so that
    // other connections can see it.
    EXPECT_EQ(row(2, QStringLiteral("Editing")), QStringLiteral("1"));
    form.Combo3->setCurrentIndex(1);
    form.saveClick();
    // The save writes what the boxes show: NULL has become B, index 1 of Combo3 is the letter Y,
    // and the Trust still shown from company 1 goes into row 2.
    EXPECT_EQ(row(2, QStringLiteral("KapatStyle, TdsStyle, Ac_Type, Editing, EditUser")), QStringLiteral("B|Y|Trust|0|1"));
    // Position -1 means nothing is chosen and is saved as B; going the other way, a letter that is
    // not known gives -1.
    EXPECT_EQ(postingStyleCode(-1), QStringLiteral("B"));
    EXPECT_EQ(postingStylePosition(DbValue(QStringLiteral("X"))), -1);
}

TEST_F(CompanyMastTest, NavigationOverCompanies1_2And5)
{
    companies({1, 2, 5});
    CompanyMast form(Conn, MainConn, SrvConn);
    EXPECT_EQ(form.shownId(), 1);
    form.nextClick();
    EXPECT_EQ(form.shownId(), 2);
    form.nextClick();
    EXPECT_EQ(form.shownId(), 5);
    EXPECT_FALSE(form.CmdNext->isEnabled());
    EXPECT_EQ(form.Text1(0)->text(), QStringLiteral("COMPANY 5"));
    // Three rows and a label of 5: it shows the company's number, not the position of its row.
    EXPECT_EQ(form.RecNo->text(), QStringLiteral("Record : 5"));
    // The button is off by now, but the method can still be called; it must give the message and
    // stay on company 5.
    form.nextClick();
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Last record ..")});
    form.previousClick();
    EXPECT_EQ(form.shownId(), 2);
    // The first call goes from 2 to 1, and the second finds no row before it and stays there.
    form.previousClick();
    form.previousClick();
    EXPECT_EQ(form.shownId(), 1);
    EXPECT_FALSE(form.CmdFirst->isEnabled());
    EXPECT_FALSE(form.CmdPrev->isEnabled());
    EXPECT_TRUE(form.CmdNext->isEnabled());
    form.lastClick();
    EXPECT_EQ(form.shownId(), 5);
    form.firstClick();
    EXPECT_EQ(form.shownId(), 1);
}

TEST_F(CompanyMastTest, MessagesOfTheForm)
{
    companies({1, 2});
    CompanyMast form(Conn, MainConn, SrvConn);
    form.addClick();
    form.Text1(0)->clear();
    // False means the text was refused, here because the box is empty.
    EXPECT_FALSE(form.nameBoxLeft());
    form.Text1(0)->setText(QStringLiteral("COMPANY 2"));
    EXPECT_FALSE(form.nameBoxLeft());
    // A duplicate is also cleared out of the box, so the name has to be typed anew.
    EXPECT_EQ(form.Text1(0)->text(), QString());
    EXPECT_EQ(messages->prompts(), (QStringList{"Company Name Can't Be Blank........",
                                                "Duplicate Name ........Enter Again......."}));
    form.cancelClick();
    // Cancelling an add goes back to the company that was shown before it.
    EXPECT_EQ(form.shownId(), 1);
    // While editing, the company's own name is no duplicate and is written at once.
    messages->clear();
    form.editClick();
    form.Text1(0)->setText(QStringLiteral("COMPANY ONE"));
    EXPECT_TRUE(form.nameBoxLeft());
    EXPECT_EQ(row(1, QStringLiteral("Ac_Name")), QStringLiteral("COMPANY ONE"));
    form.cancelClick();
    // The name was written when the box was left, so Cancel does not bring the old one back; it
    // just resets the mark. The text is the name followed by Editing, hence the 0 at the end.
    EXPECT_EQ(row(1, QStringLiteral("concat(Ac_Name, Editing)")), QStringLiteral("COMPANY ONE0"));
    // Delete, answered No then Yes.
    messages->queueAnswer(Msg::No);
    form.deleteClick();
    EXPECT_EQ(row(1, QStringLiteral("AutoTrNo")), QStringLiteral("1"));
    messages->queueAnswer(Msg::Yes);
    form.deleteClick();
    EXPECT_EQ(row(1, QStringLiteral("AutoTrNo")), QStringLiteral("<none>"));
    EXPECT_EQ(messages->shown().back().prompt, QStringLiteral("Delete.....Are you Sure......."));
    EXPECT_EQ(messages->shown().back().title, QStringLiteral("Confirmation"));
    EXPECT_EQ(form.shownId(), 2);
    // Another workstation deletes the shown company.
    messages->clear();
    // Deleted directly in the table, so the window still shows company 2 and learns of the loss
    // from its next actions. The four calls together give the four messages below, in that order.
    Conn.execute(QStringLiteral("delete from mycomp"));
    form.refreshClick();
    form.editClick();
    form.refreshClick();
    form.firstClick();
    EXPECT_EQ(messages->prompts(), (QStringList{"Data Deleted By Other mUser", "Sorry....Entry Deleted By Another mUser......",
                                                "No Data Found", " No Record Found !!!!"}));
    EXPECT_EQ(form.RecNo->text(), QStringLiteral("No Record  "));
}

TEST_F(CompanyMastTest, TheOpenCompanyWithLedgersIsNotDeleted)
{
    companies({5});
    // The ledger check concerns the company that is open, so CompNo must equal the company shown
    // and the ledger must be in its year database.
    CompNo = 5;
    YearDb = QStringLiteral("D0052024") + DbSuffix;
    MainConn.execute(QStringLiteral("insert into Master (AC_CODE, AC_NAME) values ('CASH A/C', 'CASH ACCOUNT')"));
    CompanyMast form(Conn, MainConn, SrvConn);
    // The answer is Yes, so it is the ledger and not the user that stops the delete.
    messages->queueAnswer(Msg::Yes);
    form.deleteClick();
    EXPECT_EQ(messages->prompts().last(), QStringLiteral("Transaction Records Exist.....Can't Delete....."));
    EXPECT_EQ(row(5, QStringLiteral("AutoTrNo")), QStringLiteral("5"));
}

TEST_F(CompanyMastTest, AFailedSaveIsReportedOnceAndKeepsWhatWasTyped)
{
    companies({1});
    CompanyMast form(Conn, MainConn, SrvConn);
    form.addClick();
    form.Text1(0)->setText(QStringLiteral("NEW CO"));
    int inserts = 0;
    // Throws before the insert reaches the server and lets other statements through. The count
    // shows that the window does not try again by itself.
    Conn.setBeforeStatementHook([&](const QString &sql) {
        if (sql.startsWith(QStringLiteral("INSERT INTO mycomp"))) {
            ++inserts;
            throw DbError(DbError::GeneralFailure, QStringLiteral("The server went away."));
        }
    });
    form.saveClick();
    // The hook refers to a local variable and would also stop the second save, so it is taken off
    // first.
    Conn.setBeforeStatementHook({});
    EXPECT_EQ(inserts, 1);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("The server went away.")});
    EXPECT_EQ(form.state(), CompanyMast::State::Adding);
    EXPECT_EQ(form.Text1(0)->text(), QStringLiteral("NEW CO"));
    form.saveClick();
    // The failed attempt used up no number: the new company is 2, right after 1.
    EXPECT_EQ(row(2, QStringLiteral("Ac_Name")), QStringLiteral("NEW CO"));
}

TEST_F(CompanyMastTest, SavingTheOpenCompanyRefreshesItsOptions)
{
    companies({1, 2});
    CompNo = 2;
    KapatStyle = QStringLiteral("B");
    MaintainSr = false;
    CompanyMast form(Conn, MainConn, SrvConn);
    // Company 2 is the open one, so saving it must carry its options into the globals: index 2 is
    // M.
    form.lastClick();
    form.editClick();
    form.Combo2->setCurrentIndex(2);
    form.Check1->setChecked(true);
    form.saveClick();
    EXPECT_EQ(KapatStyle, QStringLiteral("M"));
    EXPECT_TRUE(MaintainSr);
    // Company 1 is saved with Y but is not open, so the global stays at M.
    form.firstClick();
    form.editClick();
    form.Combo2->setCurrentIndex(1);
    form.saveClick();
    EXPECT_EQ(KapatStyle, QStringLiteral("M"));
}

TEST_F(CompanyMastTest, TextsGoIntoTheStatementsAsLiterals)
{
    CompanyFields c;
    c.name = QStringLiteral("A'; drop table mycomp; --");
    c.opDate = QDate(2024, 4, 1);
    const QString sql = companyInsertSql(1, c, 1, QDate(2024, 5, 2));
    Conn.execute(sql);
    // A date without a time is stored as midnight. The whole name comes back as text, and mycomp
    // is still there to be read.
    EXPECT_EQ(row(1, QStringLiteral("Ac_Name, Op_Date, AddDateTime")),
              QStringLiteral("A'; drop table mycomp; --|2024-04-01|2024-05-02 00:00:00"));
    // The name is B, a backslash and a quote. The server reads a backslash as an escape, so it
    // must be doubled as well, or it would change the meaning of the quote after it.
    c.name = QStringLiteral("B\\'");
    Conn.execute(companyUpdateSql(1, c, 3, QDate(2024, 6, 1)));
    // The update sets EditUser to 3 and leaves AddUser at 1 from the insert.
    EXPECT_EQ(row(1, QStringLiteral("Ac_Name, EditUser, AddUser")), QStringLiteral("B\\'|3|1"));
}
