// The import window, worked as the operator works it: the folder and file lists,
// the file box, "&Restore" in each mode.
#include "common/Globals.h"
#include "exports/imports/FrmImportData.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/FileList.h"
#include "platform/controls/FolderList.h"
#include "platform/controls/Label.h"
#include "platform/controls/ProgressBar.h"
#include "platform/controls/TextBox.h"
#include "platform/db/Connection.h"
#include "tests/exports/imports/MembershipSheet.h"
#include "tests/exports/imports/SheetWriter.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/Workstation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A QVariant without a value, put where a sheet row has nothing in a column so that the values
// after it keep their places.
const QVariant Empty;
const QString Done = QStringLiteral("Data Transfer Is Completed..");
// Label1 carries this text after refused runs too (no tax form, a bad row), so a test has to look
// at the prompts and the tables to tell how a run ended.
const QString DailyDone = QStringLiteral("Transfer Of Data From Daily Sheet XLS File To Database Is Completed ....");

// Gives each test its own temporary folder with a "sheets" folder inside. A test sets
// ReportPurpose first and builds the window afterwards, because title and file pattern are settled
// by the mode found at construction.
class FrmImportDataTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("sheets")));
        sheets = folder.filePath(QStringLiteral("sheets"));
        // The window opens its folder list at BkupTemp, so this has to be set before a test builds
        // one.
        BkupTemp = folder.path();
    }
    // Both globals outlive the fixture: left set, they would hand this test's mode and a deleted
    // folder to the next test in the process.
    void TearDown() override
    {
        ReportPurpose.clear();
        BkupTemp.clear();
        WorkstationTest::TearDown();
    }
    // Writes the rows as a workbook in the sheets folder and returns its full path, which a test
    // either types into Text1 or ignores, picking the file by name instead.
    QString sheet(const char *name, const std::vector<std::vector<QVariant>> &rows)
    {
        const QString path = QDir(sheets).filePath(QString::fromLatin1(name));
        writeSheet(path, rows);
        return path;
    }
    // Opens the sheets folder in the folder list and clicks the file in the file list.
    void pick(FrmImportData &w, const QString &file)
    {
        // The search starts below the open folder's row, so a row at or above it is not taken even
        // if it bears the same name.
        const int open = w.Dir1->currentRow();
        for (int i = open + 1; i < w.Dir1->count(); ++i)
            if (w.Dir1->item(i)->text().trimmed() == QLatin1String("sheets")) {
                // List items are no widgets of their own: the click goes to the list's viewport,
                // at the middle of the item's rectangle.
                QTest::mouseDClick(w.Dir1->viewport(), Qt::LeftButton, {}, w.Dir1->visualItemRect(w.Dir1->item(i)).center());
                break;
            }
        // A failed ASSERT here leaves only pick(); the calling test records the failure and runs
        // on.
        ASSERT_EQ(w.Dir1->path(), sheets);
        ASSERT_EQ(w.Text1->text(), sheets);
        const QList<QListWidgetItem *> found = w.File1->findItems(file, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        QTest::mouseClick(w.File1->viewport(), Qt::LeftButton, {}, w.File1->visualItemRect(found.front()).center());
        ASSERT_EQ(w.Text1->text(), QDir(sheets).filePath(file));
    }
    // The click returns when the run is over, so tests check prompts and tables right after it
    // without waiting.
    void restore(FrmImportData &w) { QTest::mouseClick(w.CmdView, Qt::LeftButton); }
    // Each record comes back as one text with its columns joined by '|', so a whole result
    // compares with one QStringList.
    QStringList rows(const QString &sql) { return rowTexts(MainConn, sql); }
    QTemporaryDir folder;
    QString sheets;
};

// Five modes have a title of their own and list *.xlsx; an empty mode and one the window does not
// know ("Ledger") both fall back to "XLS Import Data" and *.txt.
TEST_F(FrmImportDataTest, EachModesTitleAndPattern)
{
    struct Case {
        const char *mode, *title, *pattern;
    } cases[] = {
        {"SaleRegister", "Import Sale Register Data....", "*.xlsx"},
        {"Master Data", "Import Master Data....", "*.xlsx"},
        {"Upload Item", "Import Grant Data....", "*.xlsx"},
        {"RestoreSheetData", "Restore MemberShip Sheet Data", "*.xlsx"},
        {"RestoreMonthlySheetData", "Restore Monthly Sheet Data", "*.xlsx"},
        {"", "XLS Import Data", "*.txt"},
        {"Ledger", "XLS Import Data", "*.txt"},
    };
    for (const Case &c : cases) {
        ReportPurpose = QString::fromLatin1(c.mode);
        FrmImportData w(MainConn);
        EXPECT_EQ(w.Label10->text(), QString::fromLatin1(c.title)) << c.mode;
        EXPECT_EQ(w.File1->pattern(), QString::fromLatin1(c.pattern)) << c.mode;
        // The start folder is the backups' work folder.
        EXPECT_EQ(w.Dir1->path(), folder.path()) << c.mode;
        EXPECT_EQ(w.Text1->text(), folder.path()) << c.mode;
        // Building the window must leave the mode as it was, since "&Restore" still depends on it.
        EXPECT_EQ(ReportPurpose, QString::fromLatin1(c.mode));
    }
}

TEST_F(FrmImportDataTest, AnUnknownModeOnlyHidesTheBar)
{
    // A readable ledger sheet, so that the missing C001 at the end is due to the mode and not to
    // the file.
    const QString path = sheet("ledgers.xlsx", {{"Code", "Name"}, {"C001", "Mehta"}});
    ReportPurpose = QStringLiteral("Something");
    FrmImportData w(MainConn);
    w.show();
    w.Text1->setText(path);
    // Shown by hand: the bar is otherwise hidden, and the check after the click would prove
    // nothing.
    w.ProgressBar1->show();
    restore(w);
    EXPECT_TRUE(messages->prompts().isEmpty());
    EXPECT_FALSE(w.ProgressBar1->isVisible());
    EXPECT_FALSE(w.Label1->isVisible());
    EXPECT_TRUE(rows(QStringLiteral("SELECT AC_CODE FROM Master WHERE AC_CODE = 'C001'")).isEmpty());
}

// Adds the ledgers, tax form, unit and item that a sale register needs, and the two globals that
// name the ledgers of its bills.
class SaleRegisterWindowTest : public FrmImportDataTest {
protected:
    void SetUp() override
    {
        FrmImportDataTest::SetUp();
        // All balances open at 0, so each CL_BAL read later is exactly what the import posted.
        MainConn.execute(QStringLiteral(
            "INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, OP_BAL, CL_BAL) VALUES (2, 'CASH', 'Cash', 0, 0), "
            "(3, 'SALE', 'Counter Sales', 0, 0), (5, 'T1', 'Tax part 1', 0, 0), (6, 'T2', 'Tax part 2', 0, 0)"));
        // The form's 18 per cent is split 9 and 9, and the two parts post to ledgers 5 and 6.
        MainConn.execute(QStringLiteral(
            "INSERT INTO FormMast (AutoTrNo, Code, Name, Tot_Per, TPer1, TPer2, Party_Autotrno, Party_Autotrno1) "
            "VALUES (1, 'V18', 'VAT 18', 18, 9, 9, 5, 6)"));
        MainConn.execute(QStringLiteral("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (1, 'NOS', 'Numbers')"));
        // TaxAuto 1 ties item I18 to form V18 above; that link is how a register row naming I18
        // gets its tax.
        MainConn.execute(QStringLiteral("INSERT INTO ItemMaster (Autotrno, ItemCode, UnitAuto, TaxAuto) VALUES (1, 'I18', 1, 1)"));
        // CashAuto is kept and put back in TearDown because it belongs to the whole process. Here
        // the cash ledger is 2, and ImportParty 3 is the sales ledger the operator would have
        // picked.
        savedCash = CashAuto;
        CashAuto = 2;
        ImportParty = 3;
        ReportPurpose = QStringLiteral("SaleRegister");
    }
    void TearDown() override
    {
        // The fixture's own globals go back first, then the base class clears the mode and the
        // folder.
        CashAuto = savedCash;
        ImportParty = 0;
        FrmImportDataTest::TearDown();
    }
    int savedCash = 0;
};

TEST_F(SaleRegisterWindowTest, TheRegisterBecomesCashSalesOfTheLedgerPicked)
{
    // S1 names an item and S2 does not, which decides whether the bill gets amounts at all.
    sheet("register.xlsx", {{"Bill No", "BillDate", "Item", "Amount"},
                            {"S1", "05/06/2024", "I18", 118},
                            {"S2", "06/06/2024", Empty, 50}});
    FrmImportData w(MainConn);
    w.show();
    EXPECT_EQ(w.Label10->text(), QStringLiteral("Import Sale Register Data...."));
    pick(w, QStringLiteral("register.xlsx"));
    restore(w);
    ASSERT_EQ(messages->prompts(), QStringList{Done});
    EXPECT_EQ(w.Label1->text(), DailyDone);
    EXPECT_FALSE(w.ProgressBar1->isVisible());
    // The sheet's amount includes tax: 118 at 18 per cent is 100.00 plus 9.00 and 9.00. S2 has no
    // item, so its bill is written with zeros and its 50 appears nowhere. AcAuto is ImportParty
    // (3), PartyAuto is CashAuto (2).
    EXPECT_EQ(rows(QStringLiteral("SELECT BillNo, BillType, AcAuto, PartyAuto, Amount, TaxAmt1, TaxAmt2, NetAmount "
                                  "FROM Inv_Mast ORDER BY Autotrno")),
              (QStringList{QStringLiteral("S1|2|3|2|100.00|9.00|9.00|118.00"),
                           QStringLiteral("S2|2|3|2|0.00|0.00|0.00|0.00")}));
    // The postings balance: cash is debited 118.00, and sales -100.00 with the tax parts -9.00
    // each bring the sum to 0.
    EXPECT_EQ(rows(QStringLiteral("SELECT AutoTrNo, CL_BAL FROM Master ORDER BY AutoTrNo")),
              (QStringList{QStringLiteral("2|118.00"), QStringLiteral("3|-100.00"), QStringLiteral("5|-9.00"),
                           QStringLiteral("6|-9.00")}));

    // "&Restore" again: the same bills, nothing posted twice.
    messages->clear();
    // A bill posted twice would show as a count of 4, a sum of 236.00 and a cash balance of
    // 236.00.
    restore(w);
    EXPECT_EQ(messages->prompts(), QStringList{Done});
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*), sum(NetAmount) FROM Inv_Mast")), QStringList{QStringLiteral("2|118.00")});
    EXPECT_EQ(rows(QStringLiteral("SELECT CL_BAL FROM Master WHERE AutoTrNo = 2")), QStringList{QStringLiteral("118.00")});
}

TEST_F(SaleRegisterWindowTest, NoTaxFormInTheYearOnlySaysSo)
{
    // Takes away the form that SetUp put in.
    MainConn.execute(QStringLiteral("DELETE FROM FormMast"));
    FrmImportData w(MainConn);
    w.show();
    // S1 names no item, so the refusal comes from the empty form table and not from an item whose
    // form is gone.
    w.Text1->setText(sheet("register.xlsx", {{"Bill No", "BillDate", "Item", "Amount"}, {"S1", "05/06/2024", Empty, 1}}));
    restore(w);
    ASSERT_EQ(messages->prompts(), QStringList{QStringLiteral("There is No Tax Code in Form Master, Please Fill Form Master")});
    // An empty form table is told as information under the application's own title, unlike a bad
    // row, which is shown as critical.
    EXPECT_EQ(messages->shown().front().icon(), int(Msg::Information));
    EXPECT_EQ(messages->shown().front().title, Msg::applicationTitle());
    EXPECT_EQ(w.Label1->text(), DailyDone);
    EXPECT_TRUE(rows(QStringLiteral("SELECT BillNo FROM Inv_Mast")).isEmpty());
}

TEST_F(FrmImportDataTest, TheMembershipModeRunsOnceAndBecomesTheMonthlyMode)
{
    // The prefix of "AB-1234" is dropped on import: the table is expected to hold 1234.
    const QString path = sheet("members.xlsx", {memberHeadings(), member({{"Membership No", "AB-1234"}, {"First Name", "Ravi"}})});
    ReportPurpose = QStringLiteral("RestoreSheetData");
    FrmImportData w(MainConn);
    w.show();
    EXPECT_EQ(w.Label10->text(), QStringLiteral("Restore MemberShip Sheet Data"));
    w.Text1->setText(path);
    restore(w);
    EXPECT_EQ(messages->prompts(), QStringList{Done});
    EXPECT_EQ(w.Label1->text(), DailyDone);
    // The run itself changes the global mode, and the same window obeys the new one at the next
    // click.
    EXPECT_EQ(ReportPurpose, QStringLiteral("RestoreMonthlySheetData"));
    EXPECT_EQ(rows(QStringLiteral("SELECT MembershipNo, Name FROM membershipentry")), QStringList{QStringLiteral("1234|Ravi")});

    // In the monthly mode "&Restore" runs nothing.
    messages->clear();
    // With the table emptied, a second import would show itself by bringing the member back.
    MainConn.execute(QStringLiteral("DELETE FROM membershipentry"));
    restore(w);
    EXPECT_TRUE(messages->prompts().isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("SELECT MembershipNo FROM membershipentry")).isEmpty());
}

TEST_F(FrmImportDataTest, LedgersPickedAndRestored)
{
    // Rows may be shorter than the headings. The row without a code is skipped without a message,
    // the apostrophe in O'Brien has to survive the way into SQL, and the mobile number is a
    // numeric cell.
    sheet("ledgers.xlsx", {
        {"Code", "Name", "Add1", "Add2", "City", "EMail", "Mobile", "Phone", "GSTNo"},
        {"C001", "Mehta Stores", "12 Main Road", Empty, "Surat"},
        {Empty, "no code: passed over"},
        {"C002", "O'Brien & Co", Empty, Empty, Empty, Empty, 9876543210.0},
    });
    ReportPurpose = QStringLiteral("Master Data");
    FrmImportData w(MainConn);
    w.show();
    // The layout is checked on the shown window, before picking a file changes its texts.
    EXPECT_TRUE(LayoutCheck::faults(&w).isEmpty()) << LayoutCheck::faults(&w).join(u'\n').toStdString();
    pick(w, QStringLiteral("ledgers.xlsx"));
    restore(w);
    ASSERT_EQ(messages->prompts(), QStringList{Done});
    EXPECT_EQ(messages->shown().front().title, QStringLiteral("Velmor Technology..."));
    EXPECT_EQ(w.Label1->text(), DailyDone);
    EXPECT_TRUE(w.Label1->isVisible());
    EXPECT_FALSE(w.ProgressBar1->isVisible());
    EXPECT_EQ(w.ProgressBar1->value(), 0);
    // The mobile number arrives as 9876543210, with neither decimals nor exponent. Phones the
    // sheet leaves out become 0, a missing GSTNo stays an empty text, and CT_CODE 4 comes from the
    // import, as the sheet has no such column.
    EXPECT_EQ(rows(QStringLiteral("SELECT AC_CODE, AC_NAME, F_ADD1, F_CITY, MOBILE, PHONE1, GSTNo, CT_CODE FROM Master "
                                  "WHERE AC_CODE IN ('C001', 'C002') ORDER BY AC_CODE")),
              (QStringList{QStringLiteral("C001|Mehta Stores|12 Main Road|Surat|0|0||4"),
                           QStringLiteral("C002|O'Brien & Co|||9876543210|0||4")}));
}

TEST_F(FrmImportDataTest, ABadRowIsShownWithItsRowNumberAndNothingIsWritten)
{
    // G1 is a good row ahead of the bad one, there to show that it is not kept either. G2's name
    // of 101 characters is what gets refused.
    const QString path = sheet("bad.xlsx", {{"Code", "Name", "Add1", "Add2", "City", "EMail", "Mobile", "Phone", "GSTNo"},
                                            {"G1", "Good"},
                                            {Empty},
                                            {"G2", QString(101, u'n')}});
    ReportPurpose = QStringLiteral("Master Data");
    FrmImportData w(MainConn);
    w.show();
    w.Text1->setFocus();
    w.Text1->setText(path);
    restore(w);
    ASSERT_EQ(messages->shown().size(), 1u);
    // The number is the row in the sheet: headings 1, G1 2, the empty row 3, G2 4. Skipped rows
    // count, so the operator finds the row under that number in Excel.
    EXPECT_TRUE(messages->prompts().front().contains(QStringLiteral("\nRow 4: "))) << messages->prompts().front().toStdString();
    EXPECT_EQ(messages->shown().front().icon(), int(Msg::Critical));
    EXPECT_EQ(w.Label1->text(), DailyDone);
    EXPECT_TRUE(rows(QStringLiteral("SELECT AC_CODE FROM Master WHERE AC_CODE LIKE 'G%'")).isEmpty());
}

// "Import Master" given the item list: refused whole, the headings it wants told,
// no ledger written and no "Data Transfer Is Completed..".
TEST_F(FrmImportDataTest, AnItemSheetIsNoLedgerSheet)
{
    // The first heading, "Code", is the same as in a ledger sheet, and every row has a code and a
    // text beside it; only the other headings tell the two kinds apart.
    sheet("items.xlsx", {{"Code", "Description", "Rate", "Unused", "HSN", "GST"},
                         {"10", "Soap", 10, Empty, "9999", 3},
                         {"11", "Oil", 12, Empty, "1507", 5}});
    ReportPurpose = QStringLiteral("Master Data");
    FrmImportData w(MainConn);
    w.show();
    pick(w, QStringLiteral("items.xlsx"));
    restore(w);
    ASSERT_EQ(messages->shown().size(), 1u);
    // Only the start is compared; the list of headings that follows is left out of the check.
    EXPECT_TRUE(messages->prompts().front().startsWith(QStringLiteral("Please Arrange Data Field\n")))
        << messages->prompts().front().toStdString();
    EXPECT_EQ(messages->shown().front().icon(), int(Msg::Information));
    EXPECT_TRUE(rows(QStringLiteral("SELECT AC_CODE FROM Master WHERE AC_CODE IN ('10', '11')")).isEmpty());
}

// While a run reads and writes, Cancel stands beside the buttons and the others
// wait; Cancel ends it with nothing kept, and the window is as before.
TEST_F(FrmImportDataTest, CancelDuringARunKeepsNothing)
{
    // Fifty ledgers with distinct codes, K1 to K50, so the count at the end tells a whole import
    // from a partial one.
    std::vector<std::vector<QVariant>> rowsOfSheet{{"Code", "Name", "Add1", "Add2", "City", "EMail", "Mobile", "Phone", "GSTNo"}};
    for (int i = 1; i <= 50; ++i)
        rowsOfSheet.push_back({QStringLiteral("K%1").arg(i), QStringLiteral("Ledger %1").arg(i)});
    const QString path = sheet("many.xlsx", rowsOfSheet);
    ReportPurpose = QStringLiteral("Master Data");
    FrmImportData w(MainConn);
    w.show();
    w.Text1->setText(path);
    EXPECT_FALSE(w.CmdCancel->isVisible());
    // Set only inside the timer's function. If the run never handled events, the function would
    // not have run by the time restore() returns, and this would still be false.
    bool seenRunning = false;
    // Queued before the click, the zero timer fires when events are next handled, which is in the
    // middle of the run, as restore() does not return until the run is over.
    QTimer::singleShot(0, &w, [&] {
        // The state is stored here and checked after the run, since the Cancel click below ends
        // it.
        seenRunning = w.CmdCancel->isVisible() && w.CmdCancel->isEnabled() && !w.CmdView->isEnabled()
                      && !w.BtnExit->isEnabled() && !w.Text1->isEnabled();
        // The window stays while the run is in hand.
        w.close();
        EXPECT_TRUE(w.isVisible());
        QTest::mouseClick(w.CmdCancel, Qt::LeftButton);
    });
    restore(w);
    EXPECT_TRUE(seenRunning);
    // Exactly one prompt: a cancelled run must not report completion as well.
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("The import was cancelled: nothing of the sheet was kept.")});
    EXPECT_EQ(messages->shown().front().icon(), int(Msg::Information));
    EXPECT_TRUE(rows(QStringLiteral("SELECT AC_CODE FROM Master WHERE AC_CODE LIKE 'K%'")).isEmpty());
    EXPECT_FALSE(w.CmdCancel->isVisible());
    EXPECT_TRUE(w.CmdView->isEnabled());
    EXPECT_TRUE(w.BtnExit->isEnabled());
    EXPECT_FALSE(w.ProgressBar1->isVisible());

    // Restored again without a Cancel: every ledger.
    messages->clear();
    // The timer fired once only, so nothing cancels this run.
    restore(w);
    EXPECT_EQ(messages->prompts(), QStringList{Done});
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM Master WHERE AC_CODE LIKE 'K%'")), QStringList{QStringLiteral("50")});
}

// Six paths in one window: a folder, a missing file, an .xls and a damaged .xlsx are refused as
// critical, while two readable workbooks with nothing to import end as completed runs.
TEST_F(FrmImportDataTest, PathsThatNameNoWorkbook)
{
    ReportPurpose = QStringLiteral("Master Data");
    QFile old(QDir(sheets).filePath(QStringLiteral("old.xls")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The content is no workbook at all, yet the message speaks of the older format: the file is
    // judged by its name.
    old.write("not read");
    old.close();
    // One column is too few for a ledger, so C001 is not written although the run reports
    // completion.
    const QString oneColumn = sheet("one.xlsx", {{"Code"}, {"C001"}});
    const QString headings = sheet("headings.xlsx", {{"Code", "Name"}});
    QFile damaged(QDir(sheets).filePath(QStringLiteral("damaged.xlsx")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The first four bytes are the signature of a zip entry, with which an .xlsx begins, so the
    // file fails when it is opened as an archive and not at a first glance at its start.
    damaged.write("PK\x03\x04 this is no zip");
    damaged.close();
    struct Case {
        QString path, says;
        int icon;
    } cases[] = {
        {sheets, QStringLiteral("File Selection Is Invalid .."), Msg::Critical},
        {QDir(sheets).filePath(QStringLiteral("missing.xlsx")), QStringLiteral("File Selection Is Invalid .."), Msg::Critical},
        {old.fileName(), QStringLiteral("old.xls is a workbook of the older Excel format (.xls)"), Msg::Critical},
        {damaged.fileName(), QStringLiteral("cannot be read"), Msg::Critical},
        {oneColumn, Done, Msg::Information},
        {headings, Done, Msg::Information},
    };
    FrmImportData w(MainConn);
    w.show();
    for (const Case &c : cases) {
        // Without this the count of one message would include those of the earlier cases.
        messages->clear();
        w.Text1->setText(c.path);
        restore(w);
        // Has to be an ASSERT: the lines below take the first message, which must exist.
        ASSERT_EQ(messages->shown().size(), 1u) << c.path.toStdString();
        EXPECT_TRUE(messages->prompts().front().contains(c.says)) << messages->prompts().front().toStdString();
        EXPECT_EQ(messages->shown().front().icon(), c.icon) << c.path.toStdString();
    }
    EXPECT_TRUE(rows(QStringLiteral("SELECT AC_CODE FROM Master WHERE AC_CODE = 'C001'")).isEmpty());
}

TEST_F(FrmImportDataTest, AFileInTheRootTakesOneSeparator)
{
    // Qt replaces the X's with characters that make the name unique and removes the file when the
    // object goes. The test needs the right to write in the root folder.
    QTemporaryFile inRoot(QStringLiteral("/velmor-import-XXXXXX.xlsx"));
    ASSERT_TRUE(inRoot.open());
    const QString name = QFileInfo(inRoot.fileName()).fileName();
    ReportPurpose = QStringLiteral("Upload Item");
    FrmImportData w(MainConn);
    w.show();
    // Changing the folder from code fills Text1 just as the operator's double click does.
    ASSERT_TRUE(w.Dir1->setPath(QStringLiteral("/")));
    EXPECT_EQ(w.Text1->text(), QStringLiteral("/"));
    const QList<QListWidgetItem *> found = w.File1->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    QTest::mouseClick(w.File1->viewport(), Qt::LeftButton, {}, w.File1->visualItemRect(found.front()).center());
    // The root's path already ends in a separator; joining folder and file with another would give
    // two.
    EXPECT_EQ(w.Text1->text(), QStringLiteral("/") + name);
}

TEST_F(FrmImportDataTest, ItemsUploadedUnderTheOperatorAndFiveColumnsRefused)
{
    // Form 3 has a total of 5 per cent, which is how a GST cell of 5 in the sheet finds its form.
    MainConn.execute(QStringLiteral("INSERT INTO FormMast (AutoTrNo, Code, Name, Tot_Per) VALUES (3, 'G5', 'GST 5', 5)"));
    MainConn.execute(QStringLiteral("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (1, 'NOS', 'Numbers')"));
    // OLD is in the master before the upload, with no tax, unit or user, so any change to it would
    // show.
    MainConn.execute(QStringLiteral("INSERT INTO ItemMaster (ItemCode, ItemDesc) VALUES ('OLD', 'Kept')"));
    ReportPurpose = QStringLiteral("Upload Item");
    FrmImportData w(MainConn);
    w.show();
    // Five columns, one short of the six an item sheet needs: the sheet is refused whole.
    w.Text1->setText(sheet("five.xlsx", {{"Code", "Name", "Rate", "D", "HSN"}, {"N1", "New", 1, Empty, "1"}}));
    restore(w);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Please Arrange Data Field")});
    EXPECT_EQ(messages->shown().front().icon(), int(Msg::Information));
    EXPECT_TRUE(rows(QStringLiteral("SELECT ItemCode FROM ItemMaster WHERE ItemCode = 'N1'")).isEmpty());

    messages->clear();
    // The GST column completes the six. N1 is new, while OLD comes with another description and
    // rate that must not reach the table.
    w.Text1->setText(sheet("six.xlsx", {{"Code", "Name", "Rate", "D", "HSN", "GST"},
                                        {"N1", "New", 1, Empty, "1", 5},
                                        {"OLD", "Changed", 2, Empty, "2", 5}}));
    restore(w);
    // The count covers codes already in the master, here just OLD.
    EXPECT_EQ(messages->prompts(),
              QStringList{Done + QStringLiteral("\n1 item code(s) of the sheet were already in the item master and "
                                                "were left as they are.")});
    EXPECT_EQ(w.Label1->text(),
              QStringLiteral("Transfer Of Data From GrantMaster File XLS File To Database Is Completed ...."));
    // arg() fills both %1 places with the operator's number, so the last two columns read 1 where
    // that operator is recorded. N1 gets form 3 from its GST of 5, and unit 1 though the sheet
    // names none; OLD keeps '-' in the columns its INSERT left out.
    EXPECT_EQ(rows(QStringLiteral("SELECT ItemCode, ItemDesc, GSTAuto, UnitAuto, AddUser = %1, EditUser = %1 FROM ItemMaster "
                                  "ORDER BY Autotrno")
                       .arg(UserId)),
              (QStringList{QStringLiteral("OLD|Kept|-|-|-|-"), QStringLiteral("N1|New|3|1|1|1")}));
}

}  // namespace
