// The backup windows and the emptying of a year, worked as the operator works them.
#include "common/DatabaseNames.h"
#include "common/Passwords.h"
#include "common/Settings.h"
#include "maintenance/FrmInit.h"
#include "maintenance/YearInitialisation.h"
#include "maintenance/frmExit.h"
#include "maintenance/frmbkrest.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/FileList.h"
#include "platform/controls/FolderList.h"
#include "platform/controls/Label.h"
#include "platform/controls/TextBox.h"
#include "tests/maintenance/BackupFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Works three windows by mouse clicks: the exit backup, the table backup and restore, and the
// emptying of a year. The tests check what reaches the disk, the tables and the message boxes.
// Answers, typed text and chosen files are queued on messages before the click that asks for them,
// and the prompts are read back after it. Process-wide globals such as CallMode, BkMode, YearDb
// and IsAdmin choose what a window does, so each test sets those it needs before it makes or opens
// the window.
void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton);
}

const QString Completed = QStringLiteral("Back up Completed ....");

}  // namespace

// Puts back CallMode and IniFile as it found them, since they are shared by the whole process and
// a later test would otherwise run with this one's values.
class BackupWindowsTest : public BackupFixture {
protected:
    void SetUp() override
    {
        BackupFixture::SetUp();
        savedCallMode = CallMode;
        savedIni = IniFile;
        // The access code written by the initialise test lands in this ini, not in the one the
        // process was using.
        IniFile = folder.filePath(QStringLiteral("VELMOR.ini"));
    }
    void TearDown() override
    {
        CallMode = savedCallMode;
        IniFile = savedIni;
        // Set to true outright, not to a saved value, because the rights test turns it off.
        IsAdmin = true;
        BackupFixture::TearDown();
    }
    int savedCallMode = 0;
    QString savedIni;
};

TEST_F(BackupWindowsTest, TheExitBackupDumpsTheOpenYearIntoTheDatedFolder)
{
    CallMode = 31;
    YearDb = yearDb;
    frmExit w(Conn);
    // A fixed day makes the dated folder predictable: 5 April 2024 gives 05042024, day first.
    w.today = [] { return QDate(2024, 4, 5); };
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Velmor Auto Backup System"));
    EXPECT_EQ(w.Text1->text(), QCoreApplication::applicationDirPath());
    // A cancelled browse puts the program's folder back.
    w.Text1->setText(QStringLiteral("/somewhere"));
    messages->queueFile(QString());
    click(w.btnView);
    EXPECT_EQ(w.Text1->text(), QCoreApplication::applicationDirPath());
    messages->queueFile(folder.path() + u'/');
    click(w.btnView);
    EXPECT_EQ(w.Text1->text(), folder.path() + u'/');

    // A refused dump: listed, no completion, the window stays open.
    const QString savedPass = SqlPass;
    // The wrong password is in place for one click only. It is put back before the checks, because
    // a failing ASSERT leaves the test at once and would hand the wrong password on.
    SqlPass = QStringLiteral("not-the-password");
    click(w.btnOk);
    SqlPass = savedPass;
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_TRUE(messages->shown()[0].prompt.contains(yearDb)) << messages->shown()[0].prompt.toStdString();
    EXPECT_TRUE(messages->shown()[0].prompt.contains(QStringLiteral("Access denied")));
    EXPECT_TRUE(w.isVisible());

    messages->clear();
    // The second try uses the same window, so a refusal must leave it able to finish. Messages are
    // cleared first, as the whole list is compared.
    click(w.btnOk);
    EXPECT_EQ(messages->prompts(), QStringList{Completed});
    EXPECT_FALSE(w.isVisible());
    // The dump sits in a folder of its own under the date: 05042024, then the database's name,
    // then that name with .sql.
    EXPECT_TRUE(QFileInfo(folder.path() + QStringLiteral("/05042024/") + yearDb + u'/' + yearDb + QStringLiteral(".sql"))
                    .isFile());
}

TEST_F(BackupWindowsTest, TheExitBackupWithoutAnOpenYearHasNothingToDo)
{
    CallMode = 31;
    YearDb.clear();
    frmExit w(Conn);
    w.show();
    w.Text1->setText(folder.path());
    click(w.btnOk);
    ASSERT_EQ(messages->prompts().size(), 1);
    EXPECT_TRUE(messages->prompts()[0].contains(QStringLiteral("nothing to back up")));
    EXPECT_TRUE(w.isVisible());
    click(w.ctButton2);
    EXPECT_FALSE(w.isVisible());
    // Not even an empty dated folder may be left behind when there was no year to dump.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(BackupWindowsTest, TheMenuBackupAndTheHiddenWindowsAreForAdministratorsOnly)
{
    IsAdmin = false;
    const QString noRights = QStringLiteral("Sorry.......You Have No Rights .........");
    CallMode = 32;
    // The static open is called here instead of building the window, and the refusal must be its
    // one prompt. Clearing between the calls makes each window give its own refusal.
    frmExit::open(Conn, nullptr);
    EXPECT_EQ(messages->prompts(), QStringList{noRights});
    messages->clear();
    frmbkrest::open(year, [](const QString &db) { return TestServer::get().connectionString(db); }, nullptr);
    EXPECT_EQ(messages->prompts(), QStringList{noRights});
    messages->clear();
    FrmInit::open(year, nullptr);
    EXPECT_EQ(messages->prompts(), QStringList{noRights});
}

TEST_F(BackupWindowsTest, TheTableWindowBacksUpAndRestoresATable)
{
    ledger(1, QStringLiteral("CASH"), "10");
    // The server lists database names in lower case.
    const QString listed = yearDb.toLower();
    BkMode = true;
    auto connecting = [](const QString &db) { return TestServer::get().connectionString(db); };
    {
        // The inner scope ends the backup window before BkMode is switched for the restore window.
        frmbkrest w(year, connecting);
        w.today = [] { return QDate(2024, 4, 5); };
        w.show();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Backup Facility..."));
        EXPECT_EQ(w.Label53->text(), QStringLiteral("Data Backup"));
        EXPECT_FALSE(w.File1->isVisible());
        // At least 1, because entry 0 is not a database; findText gives -1 for a missing name,
        // which fails here too.
        ASSERT_GE(w.dbcombo->findText(listed), 1);
        w.Dir1->setPath(folder.path());
        // Choosing a folder proposes the target by itself: ASOn and the day, again as ddMMyyyy.
        EXPECT_EQ(w.Text1->text(), folder.path() + QStringLiteral("/ASOn05042024"));
        w.dbcombo->setCurrentIndex(w.dbcombo->findText(listed));
        EXPECT_EQ(w.tabcombo->itemText(0), QStringLiteral("ALL TABLES"));
        w.tabcombo->setCurrentIndex(w.tabcombo->findText(QStringLiteral("master")));
        click(w.CmdView);
        EXPECT_TRUE(messages->prompts().isEmpty()) << messages->prompts().join(u'|').toStdString();
        EXPECT_EQ(w.Label2->text(), QStringLiteral("Backup Of Data File from database(s) Completed......."));
        // After a backup the choice goes back to the first entry.
        EXPECT_EQ(w.dbcombo->currentIndex(), 0);
    }
    const QString backupFolder = folder.path() + QStringLiteral("/ASOn05042024");
    // The full list is compared, so one table chosen must give exactly one file, named
    // database_table.
    EXPECT_EQ(QDir(backupFolder).entryList({QStringLiteral("*.txt")}, QDir::Files),
              QStringList{listed + QStringLiteral("_master.txt")});

    // The file holds 10, so with 99 in the table a restore can be told from no restore.
    year.execute(QStringLiteral("UPDATE Master SET CL_BAL = 99"));
    BkMode = false;
    frmbkrest w(year, connecting);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Restore Facility..."));
    w.Dir1->setPath(backupFolder);
    w.dbcombo->setCurrentIndex(w.dbcombo->findText(listed));
    w.tabcombo->setCurrentIndex(w.tabcombo->findText(QStringLiteral("master")));
    EXPECT_TRUE(w.File1->isVisible());
    ASSERT_EQ(w.File1->count(), 1);
    // Item views take their mouse events on the viewport, so the click goes there, at the middle
    // of the first file's rectangle.
    QTest::mouseClick(w.File1->viewport(), Qt::LeftButton, {}, w.File1->visualItemRect(w.File1->item(0)).center());
    EXPECT_EQ(w.Text1->text(), backupFolder + u'/' + listed + QStringLiteral("_master.txt"));
    // No: nothing changes.
    messages->queueAnswer(Msg::No);
    click(w.CmdView);
    ASSERT_EQ(messages->prompts().size(), 1);
    EXPECT_TRUE(messages->prompts()[0].contains(QStringLiteral("company 7, year 2023")));
    EXPECT_TRUE(messages->prompts()[0].contains(QStringLiteral("master")));
    EXPECT_EQ(rowTexts(year, QStringLiteral("SELECT CL_BAL FROM Master")), QStringList{"99.00"});
    messages->clear();
    messages->queueAnswer(Msg::Yes);
    click(w.CmdView);
    // The one prompt is the question itself; the completion shows in Label2, and an error would
    // add a second prompt.
    EXPECT_EQ(messages->prompts().size(), 1) << messages->prompts().join(u'|').toStdString();
    EXPECT_EQ(w.Label2->text(), QStringLiteral("Restore of Data file Completed..."));
    EXPECT_EQ(rowTexts(year, QStringLiteral("SELECT CL_BAL FROM Master")), QStringList{"10.00"});
}

TEST_F(BackupWindowsTest, InitialiseAsksTheCodeAndTheConfirmation)
{
    // One ledger, so the count reads 1 until the emptying and 0 after it.
    ledger(1, QStringLiteral("CASH"), "10");
    const QString master = QStringLiteral("SELECT COUNT(*) FROM Master");
    // Without a code set the window refuses.
    {
        FrmInit w(year);
        w.show();
        click(w.Command1);
        ASSERT_EQ(messages->prompts().size(), 1);
        EXPECT_TRUE(messages->prompts()[0].contains(QStringLiteral("No access code")));
        EXPECT_FALSE(w.isVisible());
    }
    // The ini gets the hash of the code, not the code. ASSERT, because the cases below mean
    // nothing without it.
    ASSERT_TRUE(writeSetting(IniFile, DatabaseNames::suffix(), DatabaseNames::initCodeSetting(),
                             Passwords::hash(QStringLiteral("4711086420"))));
    // What is typed, the answer waiting for the question, the prompts expected and the ledgers
    // left afterwards.
    struct Case {
        const char *typed;
        int answer;
        QStringList prompts;
        const char *ledgers;
    };
    const QString ask = QStringLiteral("Are You Sure want To Delete All Account Records of Shree Ganesh Traders, year "
                                       "2024/25 (%1)?")
                            .arg(yearDb);
    // The cases share one database, so the one that empties it comes last. The first differs from
    // the code by a leading space alone: input is not trimmed, and the confirmation is never
    // reached.
    for (const Case &c : {Case{" 4711086420", Msg::Yes, {QStringLiteral("Sorry Wrong Passward")}, "1"},
                          Case{"4711086420", Msg::No, {ask}, "1"}, Case{"4711086420", Msg::Yes, {ask}, "0"}}) {
        messages->clear();
        messages->queueInput(QString::fromLatin1(c.typed));
        messages->queueAnswer(c.answer);
        FrmInit w(year);
        w.show();
        click(w.Command1);
        EXPECT_EQ(messages->inputPrompts(), QStringList{QStringLiteral("Enter Passward ")});
        EXPECT_EQ(messages->prompts(), c.prompts) << c.typed;
        EXPECT_EQ(rowTexts(year, master), QStringList{QString::fromLatin1(c.ledgers)}) << c.typed;
        EXPECT_FALSE(w.isVisible());
    }
    // The emptying does not leave locktable empty as it does Master.
    EXPECT_GT(year.scalar(QStringLiteral("SELECT COUNT(*) FROM locktable")).toLongLong(), 0);
}
