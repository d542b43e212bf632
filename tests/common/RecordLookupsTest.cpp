/*
 * Exercises ledger look-ups by two routes against the same five rows: some calls query the server
 * through MainConn, others search a recordset already opened on it. The fixture's SetUp inserts
 * the rows and then opens the recordset, so each test begins with both views in step. Tests on the
 * recordset also check its current row, because callers share that cursor with the searches.
 */
#include "common/Globals.h"
#include "common/RecordLookups.h"
#include "platform/db/Recordset.h"
#include "tests/support/Workstation.h"

#include <gtest/gtest.h>

// Ledger codes that hold apostrophes, backslashes, comment marks and trailing
// blanks are found, and found as the server compares them (letter case and
// trailing blanks aside), by every look-up.
class RecordLookupsTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        MainConn.execute(QStringLiteral(
            "INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME) VALUES (11, 'O''NEIL', 'O''Neil & Sons'), "
            "(12, 'C:\\\\TEMP\\\\', 'Back Slash Traders'), (13, 'CASH  ', 'Cash A/c'), (14, '--X', 'Dash Dash'), "
            "(15, 'BANK', 'Bank A/c')"));
        // Opened after the insert so that it holds the new rows. The order matters: moveFirst must
        // land on ledger 11 and one moveNext on 12.
        ledgers.open(QStringLiteral("Select * from MASTER order by AutoTrNo"), MainConn);
    }
    Recordset ledgers;
};

TEST_F(RecordLookupsTest, CodesAndIdsBothWays)
{
    struct Case {
        QString code;
        // Empty when no ledger may match. A null QString equals an empty one, so a look-up may
        // return either.
        QString id;
    };
    const Case cases[] = {
        {QStringLiteral("O'NEIL"), QStringLiteral("11")},
        {QStringLiteral("o'neil"), QStringLiteral("11")},
        {QStringLiteral("C:\\TEMP\\"), QStringLiteral("12")},
        {QStringLiteral("CASH"), QStringLiteral("13")},
        {QStringLiteral("cash    "), QStringLiteral("13")},
        {QStringLiteral("--X"), QStringLiteral("14")},
        {QStringLiteral("' OR 'A'='A"), QString()},
        {QStringLiteral("BANK' OR AC_CODE = 'CASH"), QString()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Get_Autotrno_By_Code(ledgers, c.code), c.id) << c.code.toStdString();
        // Asks the server, while the calls before and after it search the open recordset; all must
        // agree on each code.
        EXPECT_EQ(Get_Field_Value(QStringLiteral("Master"), MainConn, QStringLiteral("AC_CODE"), c.code,
                                  QStringLiteral("AutoTrNo")),
                  c.id)
            << c.code.toStdString();
        EXPECT_EQ(Find_Record(QStringLiteral("AC_CODE"), ledgers, QStringLiteral("S"), c.code), !c.id.isEmpty())
            << c.code.toStdString();
    }
    // The way back yields the stored spelling, even though o'neil also leads to ledger 11.
    EXPECT_EQ(Get_Code_By_Autotrno(ledgers, QStringLiteral("11")), QStringLiteral("O'NEIL"));
    EXPECT_EQ(Get_Code_By_Autotrno(ledgers, QStringLiteral("12")), QStringLiteral("C:\\TEMP\\"));
}

TEST_F(RecordLookupsTest, DuplicateCodes)
{
    // A new ledger may not take a code another holds, whatever its quoting.
    EXPECT_TRUE(Chk_Duplicate_Code(MainConn, QStringLiteral("Master"), QStringLiteral("AC_CODE"), QStringLiteral("O'NEIL"),
                                   QStringLiteral("AC_NAME"), QStringLiteral("ADD"), 0, QStringLiteral("AutoTrNo")));
    EXPECT_EQ(messages->prompts().value(0), QStringLiteral("Code Already Given To Another Records \r\nO'NEIL - O'Neil & Sons"));
    // The mode word is in lower case too, and the stored code has two trailing blanks that the
    // typed one lacks.
    EXPECT_TRUE(Chk_Duplicate_Code(MainConn, QStringLiteral("Master"), QStringLiteral("AC_CODE"), QStringLiteral("cash"),
                                   QStringLiteral("AC_NAME"), QStringLiteral("add"), 0, QStringLiteral("AutoTrNo")));
    // The record being edited keeps its own code.
    EXPECT_FALSE(Chk_Duplicate_Code(MainConn, QStringLiteral("Master"), QStringLiteral("AC_CODE"),
                                    QStringLiteral("C:\\TEMP\\"), QStringLiteral("AC_NAME"), QStringLiteral("EDIT"), 12,
                                    QStringLiteral("AutoTrNo")));
    // Pasted between quotes, this code would make the condition AC_CODE = '' OR ''='', true for
    // every row. A false result shows it was compared as a whole.
    EXPECT_FALSE(Chk_Duplicate_Code(MainConn, QStringLiteral("Master"), QStringLiteral("AC_CODE"),
                                    QStringLiteral("' OR ''='"), QStringLiteral("AC_NAME"), QStringLiteral("ADD"), 0,
                                    QStringLiteral("AutoTrNo")));

    // In memory: on ledger 11 being edited its own code is no duplicate, another's is.
    ledgers.moveFirst();
    EXPECT_FALSE(Find_Duplicate(QStringLiteral("AC_CODE"), ledgers, QStringLiteral("S"), QStringLiteral("o'neil"), false));
    EXPECT_TRUE(Find_Duplicate(QStringLiteral("AC_CODE"), ledgers, QStringLiteral("S"), QStringLiteral("CASH "), false));
    // The search for CASH matches ledger 13, so a cursor left on the match would read 13 here.
    EXPECT_EQ(ledgers.value(QStringLiteral("AutoTrNo")).toString(), QStringLiteral("11"));  // position kept
    EXPECT_TRUE(Find_Duplicate(QStringLiteral("AC_CODE"), ledgers, QStringLiteral("S"), QStringLiteral("C:\\TEMP\\"), true));
}

// The in-memory searches take their value as one value, never as more criteria:
// an id is quoted as a code is.
TEST_F(RecordLookupsTest, ASearchValueIsOneValue)
{
    // Blanks around an id are ignored. No ledger has id 99 or 0, so a code could come back for
    // those only if the text after the number were taken as criteria.
    struct Case {
        const char *id;
        const char *code;
    } cases[] = {
        {"15", "BANK"},
        {" 11 ", "O'NEIL"},
        {"99 or AC_CODE = 'BANK'", ""},
        {"0 or 1 = 1", ""},
        {"99' or AC_CODE = 'BANK", ""},
        {"99 or AC_CODE = ''BANK''", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Get_Code_By_Autotrno(ledgers, QString::fromLatin1(c.id)), QString::fromLatin1(c.code)) << c.id;

    ledgers.moveFirst();
    ledgers.moveNext();
    // Ledger 12, neither the first row nor the one searched for, so a cursor reset to the start or
    // left on a match would show.
    const QString current = ledgers.value(QStringLiteral("AutoTrNo")).toString();
    EXPECT_TRUE(Find_Record(QStringLiteral("AUTOTRNO"), ledgers, QStringLiteral("I"), QStringLiteral("14")));
    EXPECT_FALSE(Find_Record(QStringLiteral("AUTOTRNO"), ledgers, QStringLiteral("I"),
                             QStringLiteral("99 or AC_CODE = 'BANK'")));
    EXPECT_FALSE(Find_Record(QStringLiteral("AUTOTRNO"), ledgers, QStringLiteral("I"), QStringLiteral("0 or 1 = 1")));
    // Checked after one hit, on 14, and two misses, so both outcomes must restore the row.
    EXPECT_EQ(ledgers.value(QStringLiteral("AutoTrNo")).toString(), current);  // left where it was
}
