// A window closed from outside, outside an Add or Edit (by the window manager, as
// its close box and Alt+F4 close it, and by the main window's Exit System) leaves
// as its own Exit leaves: the opening windows let their party or bank go, with the
// row left undated; the grid masters ask whether to save the rows changed; the
// Letter Format keeps its texts. Each window is opened from the menu bar by keys.

#include "bank/OpeningRows.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/RichTextBox.h"
#include "platform/controls/TextBox.h"
#include "platform/db/SqlText.h"
#include "tests/startup/MenuBarTest.h"
#include "tests/support/TestDb.h"

#include <QAction>
#include <QAbstractButton>

#include <gtest/gtest.h>

namespace {

enum class Way { CloseBox, ExitSystem };

const char *nameOf(Way way)
{
    return way == Way::CloseBox ? "the close box" : "Exit System";
}

class CloseAsExitTest : public MenuBarTest {
protected:
    void SetUp() override
    {
        MenuBarTest::SetUp();
        // The backup that Exit System offers is not this test's.
        backup = WindowOpeners::setOpener(QStringLiteral("frmExit"), [] {});
        MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, FLGTYPE, OP_BAL) VALUES "
                                        "(12, 'C001', 'Mehta Stores', 'R', 0), (4, 'SBI', 'State Bank', 'B', 0)"));
        showMainWindow();
    }
    void TearDown() override
    {
        WindowOpeners::setOpener(QStringLiteral("frmExit"), backup);
        MenuBarTest::TearDown();
    }

    // The window closed as the window manager closes it, or with the program by
    // the main window's Exit System.
    void closeBy(QWidget &window, Way way)
    {
        if (way == Way::CloseBox)
            window.close();
        else if (QAction *exitSystem = main->findChild<QAction *>(QStringLiteral("MnuExit")))
            exitSystem->trigger();
        QCoreApplication::processEvents();
        if (way == Way::ExitSystem)
            EXPECT_EQ(main->isVisible(), window.isVisible()) << "the program goes on only with the window";
    }

    // The program started again where Exit System ended it.
    void again()
    {
        if (!main->isVisible())
            showMainWindow();
    }

    static long long count(const QString &sql) { return MainConn.scalar(sql).toLongLong(); }

    WindowOpeners::Opener backup;
};

// Opening Bill and Uncleared Bank, a party or bank taken (its first row added,
// undated): closed by the close box or by Exit System, the party is let go as Exit
// lets it go, at once: its rows no longer marked, the undated row gone, its server
// lock free for the other workstations.
TEST_F(CloseAsExitTest, AnOpeningWindowLetsItsPartyGo)
{
    const struct {
        const char *entry, *code;
        const OpeningRows::Kind &kind;
        long owner;
    } windows[] = {{"mnuopeningbill1", "C001", OpeningRows::bills(), 12}, {"mnuunclearedbank1", "SBI", OpeningRows::bankItems(), 4}};
    for (const auto &c : windows) {
        for (const Way way : {Way::CloseBox, Way::ExitSystem}) {
            SCOPED_TRACE(std::string(c.entry) + ", " + nameOf(way));
            const QString rows = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3")
                                     .arg(c.kind.table, c.kind.ownerColumn)
                                     .arg(c.owner);
            const QString lockFree =
                QStringLiteral("SELECT IS_FREE_LOCK(%1)").arg(SqlText::quote(OpeningRows::Hold::lockName(MainConn, c.kind, c.owner)));
            openByKeys(c.entry, [&](QWidget &w) {
                auto *code = w.findChild<TextBox *>(QStringLiteral("TAC_Code"));
                ASSERT_NE(code, nullptr);
                code->setFocus();
                QTest::keyClicks(code, QString::fromLatin1(c.code));
                QTest::keyClick(code, Qt::Key_Return);
                ASSERT_EQ(count(rows + QStringLiteral(" AND Editing = 1")), 1);
                ASSERT_EQ(count(lockFree), 0);
                closeBy(w, way);
                EXPECT_FALSE(w.isVisible());
                EXPECT_EQ(count(rows), 0) << "the undated row stays";
                EXPECT_EQ(count(lockFree), 1) << "the party stays held";
            });
            EXPECT_EQ(messages->prompts(), QStringList());
            again();
        }
    }
}

// Other Tax Master, a tax typed in its grid: closed by the close box or by Exit
// System, the window asks whether to save it, as its Exit asks; Yes saves it, No
// leaves it unsaved, and the window is left either way.
TEST_F(CloseAsExitTest, TheGridMasterAsksWhetherToSave)
{
    for (const Way way : {Way::CloseBox, Way::ExitSystem}) {
        for (const int answer : {Msg::Yes, Msg::No}) {
            SCOPED_TRACE(std::string(nameOf(way)) + (answer == Msg::Yes ? ", Yes" : ", No"));
            MainConn.execute(QStringLiteral("DELETE FROM INVTAX"));
            messages->clear();
            openByKeys("Othertaxmenu", [&](QWidget &w) {
                auto *grid = w.findChild<LineGrid *>(QStringLiteral("TDB1"));
                ASSERT_NE(grid, nullptr);
                grid->setFocus();
                grid->setCurrentCell(0, 1);
                WidgetDriver::typeText(grid, QStringLiteral("Octroi"));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                messages->queueAnswer(answer);
                closeBy(w, way);
                EXPECT_FALSE(w.isVisible());
            });
            EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral(" Do You Want To Save Record ")});
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM INVTAX WHERE TAXNAME = 'Octroi'")), answer == Msg::Yes ? 1 : 0);
            again();
        }
    }
}

// The Letter Format, its header changed: closed by the close box or by Exit
// System, the texts are kept, as Exit keeps them.
TEST_F(CloseAsExitTest, TheLetterFormatKeepsItsTexts)
{
    for (const Way way : {Way::CloseBox, Way::ExitSystem}) {
        SCOPED_TRACE(nameOf(way));
        Conn.execute(QStringLiteral("UPDATE PendLetter SET Header = '', Footer = ''"));
        openByKeys("mnuletterformat", [&](QWidget &w) {
            auto *header = w.findChild<RichTextBox *>(QStringLiteral("RichTextBox1"));
            ASSERT_NE(header, nullptr);
            header->setFocus();
            QTest::keyClicks(header, QStringLiteral("Dear Sir,"));
            closeBy(w, way);
            EXPECT_FALSE(w.isVisible());
        });
        EXPECT_EQ(Conn.scalar(QStringLiteral("SELECT Header FROM PendLetter ORDER BY Autotrno DESC LIMIT 1")).toString(),
                  QStringLiteral("Dear Sir,"));
        again();
    }
}

// Opening Bill, a party taken, then the server out of reach: Exit, and the close
// box as Exit does, leave the window all the same and say so, since leaving keeps
// nothing (each row was written as it was keyed). The party's hold is not taken
// back when the server is there again, and another workstation takes the party,
// which clears the row left undated.
TEST_F(CloseAsExitTest, AnOpeningWindowIsLeftWhileTheServerIsAway)
{
    Connection elsewhere;
    elsewhere.open(dbs().yearConnectionString());
    const QString lockFree = QStringLiteral("SELECT IS_FREE_LOCK(%1)")
                                 .arg(SqlText::quote(OpeningRows::Hold::lockName(MainConn, OpeningRows::bills(), 12)));
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "the close box" : "Exit");
        messages->clear();
        ServerDoor door;
        openByKeys("mnuopeningbill1", [&](QWidget &w) {
            auto *code = w.findChild<TextBox *>(QStringLiteral("TAC_Code"));
            ASSERT_NE(code, nullptr);
            code->setFocus();
            QTest::keyClicks(code, QStringLiteral("C001"));
            QTest::keyClick(code, Qt::Key_Return);
            ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM A_Mast WHERE party = 12 AND Editing = 1")), 1);
            door.shut();
            cutSession(MainConn);
            cutSession(Conn);
            if (closeBox)
                w.close();
            else if (auto *exit = w.findChild<QAbstractButton *>(QStringLiteral("CmdExit")))
                QTest::mouseClick(exit, Qt::LeftButton);
            EXPECT_FALSE(w.isVisible());
            door.open();
        });
        ASSERT_EQ(messages->prompts().size(), 1);
        EXPECT_TRUE(messages->prompts().front().contains(QLatin1String("as the window was being left: it was left")))
            << messages->prompts().front().toStdString();
        // The session made again does not take the hold back.
        MainConn.scalar(QStringLiteral("SELECT 1"));
        EXPECT_EQ(TestDatabases::instance().server().scalar(lockFree).toInt(), 1);
        OpeningRows::Hold other(elsewhere, OpeningRows::bills());
        EXPECT_EQ(other.take(12), OpeningRows::Hold::Outcome::Taken);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM A_Mast WHERE party = 12")), 0);
        other.release();
    }
}

}  // namespace

