#include "platform/db/SqlText.h"

#include "tests/support/Printers.h"

#include <gtest/gtest.h>

TEST(SqlText, QuotesEveryDangerousCharacter)
{
    EXPECT_EQ(SqlText::quote(QStringLiteral("O'Brien")), QStringLiteral("'O\\'Brien'"));
    EXPECT_EQ(SqlText::quote(QStringLiteral("C:\\data\\")), QStringLiteral("'C:\\\\data\\\\'"));
    EXPECT_EQ(SqlText::quote(QStringLiteral("a\\' or 1=1 -- ")), QStringLiteral("'a\\\\\\' or 1=1 -- '"));
    EXPECT_EQ(SqlText::escapeLike(QStringLiteral("50%_x")), QStringLiteral("50\\%\\_x"));
    EXPECT_EQ(SqlText::identifier(QStringLiteral("a`b")), QStringLiteral("`a``b`"));
    EXPECT_TRUE(SqlText::isPlainName(QStringLiteral("D0052024tavrelon")));
    EXPECT_FALSE(SqlText::isPlainName(QStringLiteral("x; drop database y")));
    EXPECT_FALSE(SqlText::isPlainName(QString()));
}

TEST(SqlText, SplitsScriptsAtStatementEnds)
{
    const QString script = QStringLiteral(
        "-- heading; with a semicolon\n"
        "CREATE TABLE a (x VARCHAR(5) DEFAULT ';');\n"
        "INSERT INTO a VALUES ('it''s; fine'), ('back\\'slash;');\n"
        "/* block; comment */ INSERT INTO `we;ird` VALUES (1);\n"
        "# trailing comment only\n");
    const QStringList s = SqlText::splitStatements(script);
    ASSERT_EQ(s.size(), 3);
    EXPECT_TRUE(s[0].endsWith(QStringLiteral("DEFAULT ';')")));
    EXPECT_TRUE(s[1].endsWith(QStringLiteral("('back\\'slash;')")));
    EXPECT_TRUE(s[2].contains(QStringLiteral("`we;ird`")));
}
