/*
 * Checks the year lock from its date rule up to the window that edits it. The fixture seeds users,
 * companies, years and locks, and makes company 5 in 2023 the open year through the globals. The
 * window tests then follow one path: choose a year, give the password, press OK to get the lock
 * grid, edit a cell, and read the yearlock row back. Closing the window carries a changed lock
 * into LockFlag and LockDate, but only when it belongs to the open year.
 */
#include "common/Gates.h"
#include "common/Globals.h"
#include "common/Passwords.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/TextBox.h"
#include "platform/db/SqlText.h"
#include "startup/YearLock.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/Workstation.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

TEST(YearLockRange, TheLockDateFallsWithinTheFinancialYear)
{
    struct Case {
        QDate date;
        bool inRange;
    };
    // Both ends count as inside: for 2023 the range runs from 1 April 2023 to 31 March 2024, and
    // the day before and the day after fall out. A null date is refused as well.
    const Case cases[] = {
        {QDate(2023, 4, 1), true},   {QDate(2024, 3, 31), true},  {QDate(2023, 9, 30), true},
        {QDate(2023, 3, 31), false}, {QDate(2024, 4, 1), false},  {QDate(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date.toString().toStdString());
        EXPECT_EQ(lockDateInRange(c.date, 2023), c.inRange);
    }
    EXPECT_EQ(lockRangeText(2023), QStringLiteral("Date Must be In Range : 01/04/2023  To : 31/03/2024"));
}

class YearLockTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        Conn.execute(QStringLiteral("INSERT INTO UserPass (Autotrno, mUser, mPassword, Administrator) VALUES "
                                    "(1, 'clerk', '', 0), (2, 'Admin', ")
                     + SqlText::quote(Passwords::hash(QStringLiteral("Secret1"))) + QStringLiteral(", 1)"));
        Conn.execute(QStringLiteral("INSERT INTO mycomp (AutoTrNo, Ac_Name) VALUES (5, 'Shree Ganesh Traders'), "
                                    "(6, 'Om Textiles'), (7, 'No Year Ltd')"));
        // Company 7 has a 2024 year but no yearlock row, so it must appear in neither year's grid:
        // 2023 lists companies 5 and 6, 2024 lists company 5 alone.
        Conn.execute(QStringLiteral("INSERT INTO myyear (cauto, myear) VALUES (5, 2023), (6, 2023), (5, 2024), (7, 2024)"));
        Conn.execute(QStringLiteral("INSERT INTO yearlock (comp_code, myear, fd_lock, UpToDate) VALUES "
                                    "(5, 2023, 0, '2024-03-31'), (6, 2023, 0, '2024-03-31'), (5, 2024, 0, '2025-03-31')"));
        YearStartDate = QStringLiteral("01/04/2023");
        CompNo = 5;
    }

    // The window has to be active before keys are sent, because typeInCell goes through
    // QApplication::focusWidget(), which is null while no window of the program has the focus.
    std::unique_ptr<YearLock> open()
    {
        auto w = std::make_unique<YearLock>(Conn);
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    // Types into the cell and presses Enter, which takes the edit and moves right.
    static void typeInCell(LineGrid *grid, int row, int column, const QString &text)
    {
        grid->setFocus();
        grid->setCurrentCell(row, column);
        // The focus widget is asked for again before Enter, since typing can open an editor that
        // takes the focus from the grid.
        QTest::keyClicks(QApplication::focusWidget(), text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    // Gives flag and date as one text, such as "0 2024-03-31", so a single comparison covers both
    // columns of a lock.
    static QString lockOf(int comp, int year)
    {
        return Conn.scalar(QStringLiteral("SELECT concat(fd_lock, ' ', UpToDate) FROM yearlock WHERE comp_code = ")
                           + QString::number(comp) + QStringLiteral(" AND myear = ") + QString::number(year))
            .toString();
    }
};

TEST_F(YearLockTest, TheSupervisorsPasswordOpensTheYearsLocks)
{
    auto w = open();
    EXPECT_EQ(w->nameBox()->text(), QStringLiteral("Admin"));
    ASSERT_EQ(w->yearList()->count(), 2);  // each year once
    EXPECT_EQ(w->yearList()->currentText(), QStringLiteral("2023"));
    EXPECT_TRUE(w->lockGrid()->isHidden());

    // Differs from the stored password only in the case of its first letter, so the check must be
    // case-sensitive.
    w->passwordBox()->setText(QStringLiteral("secret1"));
    w->okButton()->click();
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Sorry! ...., Wronge Password Not Allowed")});
    EXPECT_EQ(messages->shown()[0].title, QStringLiteral("Velmor Technology"));
    EXPECT_TRUE(w->lockGrid()->isHidden());

    w->passwordBox()->setText(QStringLiteral("Secret1"));
    w->okButton()->click();
    EXPECT_FALSE(w->lockGrid()->isHidden());
    EXPECT_TRUE(w->okButton()->isHidden());
    EXPECT_FALSE(w->closeButton()->isHidden());
    EXPECT_EQ(w->rangeLabel()->text(), QStringLiteral("Date Must be In Range : 01/04/2023  To : 31/03/2024"));
    CellArray &cells = w->lockCells();
    ASSERT_EQ(cells.rowCount(), 2);  // the company without a 2023 row is not there
    EXPECT_EQ(cells.value(0, YearLock::ColCompany).toString(), QStringLiteral("Shree Ganesh Traders"));
    EXPECT_EQ(cells.value(1, YearLock::ColCompany).toString(), QStringLiteral("Om Textiles"));
    EXPECT_EQ(cells.value(0, YearLock::ColUpTo).toString(), QStringLiteral("31/03/2024"));
}

TEST_F(YearLockTest, ALockDateOutsideTheYearIsRefusedAndCloseRefreshesTheOpenYearsLock)
{
    auto w = open();
    w->passwordBox()->setText(QStringLiteral("Secret1"));
    w->okButton()->click();
    LineGrid *grid = w->lockGrid();

    // One day before the range opens. The refusal must show the message, keep the cursor in the
    // cell although Enter normally moves right, and leave the stored row untouched.
    typeInCell(grid, 0, YearLock::ColUpTo, QStringLiteral("31/03/2023"));
    EXPECT_TRUE(WidgetDriver::waitUntil([&] { return !messages->shown().empty(); }));
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Date Must be In Range : 01/04/2023  To : 31/03/2024")});
    EXPECT_EQ(grid->currentColumn(), YearLock::ColUpTo);
    EXPECT_EQ(lockOf(5, 2023), QStringLiteral("0 2024-03-31"));

    // Drops the refused entry first, so the next date is typed into a fresh edit.
    grid->cancelPendingEdit();
    typeInCell(grid, 0, YearLock::ColUpTo, QStringLiteral("30/09/2023"));
    EXPECT_TRUE(WidgetDriver::waitUntil([&] { return lockOf(5, 2023) == QStringLiteral("0 2023-09-30"); }));
    // Still the one message from the refused date: a valid date is stored without any prompt.
    EXPECT_EQ(messages->shown().size(), 1u);
    // visualRect answers in viewport coordinates, which is why the click goes to the viewport and
    // not to the grid itself. The click turns the flag from 0 to 1 and must keep the date typed
    // before.
    const QRect cell = grid->visualRect(grid->model()->index(0, YearLock::ColLocked));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(WidgetDriver::waitUntil([&] { return lockOf(5, 2023) == QStringLiteral("1 2023-09-30"); }));
    EXPECT_EQ(lockOf(6, 2023), QStringLiteral("0 2024-03-31"));

    w->closeButton()->click();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    // Company 5 in 2023 is the open year, so closing refreshes the globals. LockDate holds the
    // date as dd/MM/yyyy, while the table gives 2023-09-30.
    EXPECT_TRUE(LockFlag);
    EXPECT_EQ(LockDate, QStringLiteral("30/09/2023"));

    // The entries of the open year: on the lock date refused, the day after allowed.
    messages->clear();
    // Taken after the close, so that it carries the new lock. Of the two checks only the one for
    // 30 September may prompt, hence a single message.
    const YearContext::Lock lock = YearContext::current().lock;
    EXPECT_FALSE(Chk_Data_Lock(lock, QDate(2023, 9, 30)));
    EXPECT_TRUE(Chk_Data_Lock(lock, QDate(2023, 10, 1)));
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Sorry....Data Has Already Locked !!!!")});
}

TEST_F(YearLockTest, AnotherYearLeavesTheOpenYearsLockAlone)
{
    // Known values that differ from the lock set below: a wrong refresh would turn them into true
    // and 31/03/2025.
    LockFlag = false;
    LockDate = QStringLiteral("31/03/2024");
    auto w = open();
    // The year is chosen before OK, as the grid shown after the password lists the locks of the
    // selected year.
    w->yearList()->setCurrentIndex(w->yearList()->findItemData(2024));
    w->passwordBox()->setText(QStringLiteral("Secret1"));
    w->okButton()->click();
    ASSERT_EQ(w->lockCells().rowCount(), 1);
    const QRect cell = w->lockGrid()->visualRect(w->lockGrid()->model()->index(0, YearLock::ColLocked));
    QTest::mouseClick(w->lockGrid()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(WidgetDriver::waitUntil([&] { return lockOf(5, 2024) == QStringLiteral("1 2025-03-31"); }));
    w->closeButton()->click();
    EXPECT_FALSE(LockFlag);
    EXPECT_EQ(LockDate, QStringLiteral("31/03/2024"));
}

TEST_F(YearLockTest, ThreeWrongPasswordsCloseTheWindow)
{
    auto w = open();
    // The check at the top of each pass proves that the window survives the first and second wrong
    // password; the third still gets its message before the window closes as rejected.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(w->isHidden());
        w->passwordBox()->setText(QStringLiteral("guess"));
        w->okButton()->click();
    }
    EXPECT_EQ(messages->shown().size(), 3u);
    EXPECT_EQ(w->result(), QDialog::Rejected);
    EXPECT_TRUE(w->isHidden());
}

// The year lock is written for an administrator only, whichever window calls.
TEST_F(YearLockTest, OnlyAnAdministratorWritesALock)
{
    const QString before = lockOf(5, 2024);
    // The date lies within the 2024 year, so the refusal can only come from the user's missing
    // administrator flag. The same date and lock flag are then written for the administrator,
    // turning the row into "1 2024-09-30".
    EXPECT_FALSE(saveYearLock(Conn, {1, QStringLiteral("clerk"), false}, 5, 2024, QDate(2024, 9, 30), true));
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Sorry.......You Have No Rights .........")});
    EXPECT_EQ(lockOf(5, 2024), before);
    EXPECT_TRUE(saveYearLock(Conn, {2, QStringLiteral("Admin"), true}, 5, 2024, QDate(2024, 9, 30), true));
    EXPECT_EQ(lockOf(5, 2024), QStringLiteral("1 2024-09-30"));
}
