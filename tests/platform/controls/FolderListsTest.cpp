// The folder and file lists the backup, restore and import windows pick with.

#include "ControlsTesting.h"

#include "platform/controls/FileList.h"
#include "platform/controls/FolderList.h"
#include "platform/controls/Form.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace ControlsTesting;

namespace {

// Each test runs on a fixture of its own, so it gets a fresh temporary folder, which QTemporaryDir
// deletes with its contents afterwards.
class FolderLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir root(dir.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral("Backup/ASOn05042024")));
        ASSERT_TRUE(root.mkpath(QStringLiteral("accounts")));
        // The names differ in case, are created out of order, and in d.txt.bak carry .txt only in
        // the middle. Opening for writing is enough to create each file, empty.
        for (const char *name : {"b.TXT", "a.txt", "c.xlsx", "d.txt.bak"}) {
            QFile file(root.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // A folder whose name fits *.TXT, which the file list has to leave out.
        ASSERT_TRUE(root.mkpath(QStringLiteral("folder.txt")));
    }

    QTemporaryDir dir;
};

TEST_F(FolderLists, EnterOrDoubleClickOpensTheHighlightedFolderAClickOnlyHighlights)
{
    Form window;
    auto *folders = new FolderList(&window);
    ASSERT_TRUE(folders->setPath(dir.path()));
    ASSERT_TRUE(showActive(&window));
    folders->setFocus();
    // Attached after setPath(), so the spies count only what the clicks and keys below cause.
    QSignalSpy changes(folders, &FolderList::change);
    QSignalSpy clicks(folders, &FolderList::click);

    // The open folder's own folders follow it, sorted without regard to case.
    const int open = folders->currentRow();
    // Rows 0 to open hold the folders above and the open one; accounts, Backup and folder.txt
    // follow, which makes open + 4.
    ASSERT_EQ(folders->count(), open + 4);
    EXPECT_EQ(folders->item(open + 1)->text().trimmed(), QStringLiteral("accounts"));
    EXPECT_EQ(folders->item(open + 2)->text().trimmed(), QStringLiteral("Backup"));

    // An item view takes the mouse in its viewport, and visualItemRect() is given in the
    // viewport's coordinates.
    QTest::mouseClick(folders->viewport(), Qt::LeftButton, {},
                      folders->visualItemRect(folders->item(open + 2)).center());
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(folders->path(), QDir(dir.path()).absolutePath());

    press(Qt::Key_Return);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(folders->path(), dir.path() + QStringLiteral("/Backup"));

    // This is Backup's own row, with ASOn05042024 right under it. Opening that one leaves the rows
    // above in place, so inBackup - 1 is still the temporary folder.
    const int inBackup = folders->currentRow();
    QTest::mouseDClick(folders->viewport(), Qt::LeftButton, {},
                       folders->visualItemRect(folders->item(inBackup + 1)).center());
    EXPECT_EQ(folders->path(), dir.path() + QStringLiteral("/Backup/ASOn05042024"));

    // Up again by the line of a folder above.
    folders->setCurrentRow(inBackup - 1);
    press(Qt::Key_Return);
    EXPECT_EQ(folders->path(), QDir(dir.path()).absolutePath());
    // Return, the double click and Return again; moving the highlight adds none.
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(FolderLists, AFolderThatIsNoneLeavesThePathAndTheRootJoinsWithOneSeparator)
{
    FolderList folders;
    ASSERT_TRUE(folders.setPath(dir.path()));
    // A missing folder and a file are refused alike, and the path set before stays.
    EXPECT_FALSE(folders.setPath(dir.path() + QStringLiteral("/missing")));
    EXPECT_FALSE(folders.setPath(dir.path() + QStringLiteral("/a.txt")));
    EXPECT_EQ(folders.path(), QDir(dir.path()).absolutePath());

    ASSERT_TRUE(folders.setPath(QStringLiteral("/")));
    EXPECT_EQ(folders.path(), QStringLiteral("/"));
    EXPECT_EQ(folders.count() > 0, true);
    // The separator is added only where the folder does not end in one, as the root does.
    EXPECT_EQ(joinedPath(QStringLiteral("/"), QStringLiteral("05042024")), QStringLiteral("/05042024"));
    EXPECT_EQ(joinedPath(QStringLiteral("/data/"), QStringLiteral("x")), QStringLiteral("/data/x"));
    EXPECT_EQ(joinedPath(QStringLiteral("/data"), QStringLiteral("x")), QStringLiteral("/data/x"));
}

TEST_F(FolderLists, FileListShowsMatchingFilesOnlyWithoutRegardToCase)
{
    FileList files;
    files.setPattern(QStringLiteral("*.TXT"));
    files.setPath(dir.path());
    QStringList shown;
    for (int i = 0; i < files.count(); ++i)
        shown << files.item(i)->text();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.TXT")}))
        << "folders and other extensions are not listed";

    // No setPath() follows: the new pattern alone has to list the folder again. A semicolon
    // separates alternatives, and either may match.
    files.setPattern(QStringLiteral("*.xlsx;*.xls"));
    ASSERT_EQ(files.count(), 1);
    QSignalSpy clicks(&files, &FileList::click);
    files.setCurrentRow(0);
    // A row chosen by the program counts as a click, too.
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(files.fileName(), QStringLiteral("c.xlsx"));

    files.setPath(dir.path() + QStringLiteral("/accounts"));
    EXPECT_EQ(files.count(), 0);
    // The earlier pick of c.xlsx does not outlast the list it was made in.
    EXPECT_EQ(files.fileName(), QString());
}

}  // namespace
