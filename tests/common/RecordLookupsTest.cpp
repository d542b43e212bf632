#include "common/Globals.h"
#include "common/RecordLookups.h"
#include "platform/db/Recordset.h"
#include "tests/support/Workstation.h"

#include <gtest/gtest.h>

namespace {

class RecordLookupsTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        MainConn.execute(QStringLiteral("DELETE FROM Master"));
        MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME) VALUES "
                                        "(25, 'P25', 'Ganesh & Co.'), (30, 'BANK', 'State Bank'), (41, 'O''B', 'O''Brien')"));
        ledgers.open(QStringLiteral("Select * from MASTER order by AutoTrNo"), MainConn);
    }
    Recordset ledgers;
};

}  // namespace

// The in-memory searches take their value as one value, never as more criteria.
TEST_F(RecordLookupsTest, ASearchValueIsOneValue)
{
    struct Case {
        const char *id;
        const char *code;
    } byId[] = {
        {"30", "BANK"},
        {" 25 ", "P25"},
        {"41", "O'B"},
        {"99 or AC_CODE = 'BANK'", ""},
        {"0 or 1 = 1", ""},
        {"99' or AC_CODE = 'BANK", ""},
        {"99 or AC_CODE = ''BANK''", ""},
        {"", ""},
    };
    for (const Case &c : byId)
        EXPECT_EQ(Get_Code_By_Autotrno(ledgers, QString::fromLatin1(c.id)), QString::fromLatin1(c.code)) << c.id;

    struct Code {
        const char *code;
        const char *id;
    } byCode[] = {
        {"BANK", "30"},
        {"bank", "30"},
        {"O'B", "41"},
        {"x' or AC_CODE = 'BANK", ""},
        {"' or '1' = '1", ""},
    };
    for (const Code &c : byCode)
        EXPECT_EQ(Get_Autotrno_By_Code(ledgers, QString::fromLatin1(c.code)), QString::fromLatin1(c.id)) << c.code;

    ledgers.moveFirst();
    ledgers.moveNext();
    EXPECT_TRUE(Find_Record(QStringLiteral("AUTOTRNO"), ledgers, QStringLiteral("I"), QStringLiteral("41")));
    EXPECT_FALSE(Find_Record(QStringLiteral("AUTOTRNO"), ledgers, QStringLiteral("I"),
                             QStringLiteral("99 or AC_CODE = 'BANK'")));
    EXPECT_FALSE(Find_Record(QStringLiteral("AC_CODE"), ledgers, QStringLiteral("S"), QStringLiteral("x' or AC_CODE = 'BANK")));
    EXPECT_EQ(ledgers.value(QStringLiteral("AC_CODE")).toString(), QStringLiteral("BANK"));  // left where it was
}
