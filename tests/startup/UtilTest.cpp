/*
 * Drives the letter window against the PendLetter table: a test seeds row 2, sets the global
 * LetterMode and then builds a Util, whose boxes are expected to be filled by construction alone.
 * The exit button is the save point, so the tests click it and then read the table back. Of the
 * cases tried, only mode "R" with row 2 present may write.
 */
#include "common/Globals.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/RichTextBox.h"
#include "startup/Util.h"
#include "tests/support/Workstation.h"

#include <gtest/gtest.h>

class UtilTest : public WorkstationTest {
protected:
    // The column name is joined into the statement as it stands, so it must be a plain column
    // name.
    QString stored(const char *column)
    {
        return Conn.scalar(QStringLiteral("SELECT ") + QLatin1String(column) + QStringLiteral(" FROM PendLetter WHERE Autotrno = 2"))
            .toString();
    }
};

TEST_F(UtilTest, TheLetterModeShowsAndSavesTheHeaderAndFooter)
{
    // The doubled backslash reaches the server as \n, which its string literal turns into a real
    // line break.
    Conn.execute(QStringLiteral("INSERT INTO PendLetter (Autotrno, Header, Footer) VALUES "
                                "(2, 'Dear Sir,\\nKindly pay the bills below.', 'Yours faithfully,\\nfor Shree Ganesh')"));
    LetterMode = QStringLiteral("R");
    Util w(Conn);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Letter Format"));
    EXPECT_EQ(w.headerBox()->text(), QStringLiteral("Dear Sir,\nKindly pay the bills below."));
    EXPECT_EQ(w.footerBox()->text(), QStringLiteral("Yours faithfully,\nfor Shree Ganesh"));
    // The apostrophe would end the SQL literal early if the save did not escape it.
    w.headerBox()->setText(QStringLiteral("Dear Sir's firm,\nPlease pay."));
    w.exitButton()->click();
    EXPECT_EQ(stored("Header"), QStringLiteral("Dear Sir's firm,\nPlease pay."));
    EXPECT_EQ(stored("Footer"), QStringLiteral("Yours faithfully,\nfor Shree Ganesh"));
    EXPECT_EQ(Conn.scalar(QStringLiteral("SELECT Header FROM PendLetter WHERE Autotrno = 1")).toString(), QString());

    Util cleared(Conn);
    cleared.clearButton()->click();
    cleared.exitButton()->click();
    EXPECT_EQ(stored("Header"), QString());
    EXPECT_EQ(stored("Footer"), QString());
}

TEST_F(UtilTest, AnyOtherModeOrNoRowSavesNothing)
{
    Conn.execute(QStringLiteral("INSERT INTO PendLetter (Autotrno, Header, Footer) VALUES (2, 'H', 'F')"));
    LetterMode.clear();
    Util w(Conn);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Pending Letter"));
    EXPECT_TRUE(w.headerBox()->text().isEmpty());
    w.exitButton()->click();
    EXPECT_EQ(stored("Header"), QStringLiteral("H"));

    // With the row gone, a save in mode "R" must not insert one: the count stays 0.
    Conn.execute(QStringLiteral("DELETE FROM PendLetter"));
    LetterMode = QStringLiteral("R");
    Util empty(Conn);
    EXPECT_TRUE(empty.headerBox()->text().isEmpty());
    empty.headerBox()->setText(QStringLiteral("x"));
    empty.exitButton()->click();
    EXPECT_EQ(Conn.scalar(QStringLiteral("SELECT count(*) FROM PendLetter")).toLongLong(), 0);
}
