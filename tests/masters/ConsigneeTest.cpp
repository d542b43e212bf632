/*
 * Checks the consignee window on the master connection: adding, deleting, closing, picking from
 * the list and the row lock. The window opens on the last row, and a row being edited carries a
 * mark in InEdit that turns other windows away. Two windows on separate connections play two
 * workstations. Failures are made by deleting the row behind the window or by throwing from a
 * statement hook, and the state tells whether the edit goes on.
 */
#include "common/Globals.h"
#include "lookup/LookupHandover.h"
#include "masters/TaxFormWindow.h"
#include "masters/frmConsignee.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Label.h"
#include "platform/controls/TextBox.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "tests/masters/MasterWindowTest.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

class ConsigneeTest : public MasterWindowTest {
protected:
    QString value(const QString &sql) { return Conn.scalar(sql).toString(); }
};

}  // namespace

TEST_F(ConsigneeTest, AddedInTheMasterDatabaseAndTheOnlyOneDeletedLeavesNoRecord)
{
    frmConsignee w(Conn);
    EXPECT_EQ(w.state(), frmConsignee::State::Empty);
    EXPECT_EQ(w.LblREcNo->text(), QStringLiteral("Total Record: 0"));
    w.addClick();
    w.Text(0)->setText(QStringLiteral("   "));
    w.saveClick();
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("Please Insert Value In Name ")}) << "a name of blanks is no name";
    EXPECT_EQ(w.state(), frmConsignee::State::Adding);
    w.Text(0)->setText(QStringLiteral("Shah's Transport"));
    w.Text(1)->setText(QStringLiteral("Ring Road"));
    w.saveClick();
    EXPECT_EQ(w.state(), frmConsignee::State::Browse);
    // CONCAT_WS skips NULL, so IFNULL is needed to see that the address box left empty was stored
    // as NULL and not as an empty text.
    EXPECT_EQ(value(QStringLiteral("SELECT CONCAT_WS('|', Name, Add1, IFNULL(Add2, 'null'), InEdit) FROM Consignee")),
              QStringLiteral("Shah's Transport|Ring Road|null|0"));
    EXPECT_EQ(w.LblREcNo->text(), QStringLiteral("Total Record: 1"));
    messages->queueAnswer(Msg::Yes);
    w.deleteClick();
    EXPECT_EQ(prompts().last(), QStringLiteral(" Record Deleted "));
    // Deleting the last row gives a different text from opening on an empty table, which reads
    // Total Record: 0.
    EXPECT_EQ(w.LblREcNo->text(), QStringLiteral("No Record"));
    EXPECT_EQ(w.state(), frmConsignee::State::Empty);
    EXPECT_TRUE(w.Text(0)->text().isEmpty());
    EXPECT_TRUE(w.CmdAdd->isEnabled());
    EXPECT_FALSE(w.CmdEdit->isEnabled());
}

TEST_F(ConsigneeTest, EscAsksBeforeClosingAndPrintIsPending)
{
    Conn.execute(QStringLiteral("INSERT INTO Consignee (Autotrno, Name) VALUES (3, 'A'), (8, 'B')"));
    frmConsignee w(Conn);
    w.show();
    // The window opens on the last row, 8, while the label counts the rows and says 2.
    EXPECT_EQ(w.shownId(), 8);
    EXPECT_EQ(w.LblREcNo->text(), QStringLiteral("Total Record: 2"));
    messages->queueAnswer(Msg::No);
    w.escape();
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->shown()[0].prompt, QStringLiteral("Do You want to exit ?"));
    EXPECT_EQ(messages->shown()[0].title, QStringLiteral("VELMOR Message"));
    // The style is a sum of flags; the second button, No, is the default, so pressing Enter does
    // not close the window.
    EXPECT_EQ(messages->shown()[0].style, int(Msg::YesNo + Msg::Question + Msg::DefaultButton2));
    w.printClick();
    EXPECT_EQ(prompts().last(), QStringLiteral("Pending"));
    messages->queueAnswer(Msg::Yes);
    w.escape();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(ConsigneeTest, TheRowLockAndAFailedSave)
{
    Conn.execute(QStringLiteral("INSERT INTO Consignee (Autotrno, Name) VALUES (3, 'A'), (8, 'B')"));
    // A connection of its own, so that the second window sees just what the first has written to
    // the database.
    Connection other;
    other.open(dbs().masterConnectionString());
    frmConsignee a(Conn);
    frmConsignee b(other);
    // Both windows are on row 8. The first to edit sets the mark, and the second is refused and
    // stays in Browse.
    a.editClick();
    b.editClick();
    EXPECT_EQ(b.state(), frmConsignee::State::Browse);
    EXPECT_EQ(prompts().last(), QStringLiteral("Another User Exists In Same Record... \r        Please Try After Some Time..."));
    a.cancelClick();
    // The sum is taken over both rows: the cancel has removed the mark and the refused attempt has
    // left none.
    EXPECT_EQ(value(QStringLiteral("SELECT SUM(InEdit) FROM Consignee")), QStringLiteral("0"));
    // A row deleted by another workstation while it is edited: the save says so and
    // shows the previous row again.
    b.editClick();
    ASSERT_EQ(b.state(), frmConsignee::State::Editing);
    b.Text(0)->setText(QStringLiteral("B2"));
    Conn.execute(QStringLiteral("DELETE FROM Consignee WHERE Autotrno = 8"));
    b.saveClick();
    EXPECT_EQ(prompts().last(), QStringLiteral("Cannot Save Record !!! \r\n Some serious Error occured !!! "));
    EXPECT_EQ(b.state(), frmConsignee::State::Browse);
    // View picks from the list on the master connection.
    lookupAnswer = QStringLiteral("3");
    b.viewClick();
    EXPECT_EQ(lookupConnection, QStringLiteral("Conn"));
    EXPECT_EQ(b.shownId(), 3);
    EXPECT_EQ(b.Text(0)->text(), QStringLiteral("A"));
    // The connection lost as the row is written: told in its own words, once, and
    // the window stays in the edit with what was typed.
    b.editClick();
    ASSERT_EQ(b.state(), frmConsignee::State::Editing);
    b.Text(0)->setText(QStringLiteral("A2"));
    // Messages shown so far, so that mid(told) below compares just the new ones.
    const qsizetype told = prompts().size();
    // Set on the second window's own connection. It ignores leading blanks and case, and lets the
    // other statements of the save through.
    other.setBeforeStatementHook([](const QString &sql) {
        if (sql.trimmed().startsWith(QStringLiteral("update Consignee"), Qt::CaseInsensitive))
            throw DbError(DbError::GeneralFailure, QStringLiteral("Lost connection to server during query"),
                          QStringLiteral("HY000"), 2013);
    });
    b.saveClick();
    other.setBeforeStatementHook({});
    EXPECT_EQ(prompts().mid(told), QStringList{QStringLiteral("Lost connection to server during query")});
    EXPECT_EQ(b.state(), frmConsignee::State::Editing);
    EXPECT_EQ(b.Text(0)->text(), QStringLiteral("A2"));
    // Ends the edit while the connection is still open; the hook is already off, so the statements
    // go through.
    b.cancelClick();
}
