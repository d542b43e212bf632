#include "platform/db/SqlText.h"

#include "platform/db/Connection.h"
#include "tests/support/Printers.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <iterator>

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

class SqlLiteralsOnServer : public DbTest {};

// A mark or a name typed by the operator, matched on the server through a LIKE
// literal: the row that holds the text is found and its neighbour, which differs
// only in the telling character, is not. The server reads a backslash twice (the
// string literal, then the pattern): a "\" escaped for only one reading misses
// "C:\data", and leaves a "_" after it matching any character.
TEST_F(SqlLiteralsOnServer, ALikeLiteralMatchesTheTextAndNotItsNeighbour)
{
    struct Case {
        const char16_t *before;
        const char *text;
        const char16_t *after;
        const char *matches;
        const char *neighbour;
    };
    const Case cases[] = {
        {u"%", "\\", u"%", "C:\\data", "C:%data"},
        {u"%", "%", u"%", "5%", "50"},
        {u"%", "_", u"%", "a_b", "axb"},
        {u"%", "'", u"%", "O'Brien", "O Brien"},
        {u"%", "₹", u"%", "₹500", "$500"},
        {u"%", "é", u"%", "Café", "Cafá"},
        {u"%", "क", u"%", "कमल", "खमल"},
        {u"", "a\\_b'", u"", "a\\_b'", "a\\xb'"},            // the whole text, nothing around it
        {u"D%", "tav_1", u"", "D0052024tav_1", "D0052024tavx1"},  // a year database of the company
        {u"", "50%", u"%", "50% off", "500 off"},            // begins with
    };
    Connection &c = yearConn();
    c.execute(QStringLiteral("CREATE TEMPORARY TABLE like_probe (c INT, t VARCHAR(100)) DEFAULT CHARSET=utf8mb4"));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const QString n = QString::number(i);
        c.execute(QStringLiteral("INSERT INTO like_probe VALUES (") + n + u','
                  + SqlText::quote(QString::fromUtf8(cases[i].matches)) + QStringLiteral("), (") + n + u','
                  + SqlText::quote(QString::fromUtf8(cases[i].neighbour)) + u')');
    }
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case &k = cases[i];
        const QString literal = SqlText::like(k.before, QString::fromUtf8(k.text), k.after);
        const QString sql =
            QStringLiteral("SELECT t FROM like_probe WHERE c = ") + QString::number(i) + QStringLiteral(" AND t LIKE ");
        QStringList found;
        for (const auto &row : c.fetch(sql + literal).rows)
            found << row[0].toString();
        EXPECT_EQ(found, QStringList{QString::fromUtf8(k.matches)}) << k.text << " as " << literal.toStdString();
    }
    c.execute(QStringLiteral("DROP TEMPORARY TABLE like_probe"));
}

// A day goes to the server as that day. A day never set goes as the empty text,
// which is no day, or as NULL, as the caller chose.
TEST_F(SqlLiteralsOnServer, ADateLiteralIsReadAsThatDay)
{
    Connection &c = yearConn();
    const auto day = [&](const QString &literal) {
        return c.scalar(QStringLiteral("SELECT CAST(") + literal + QStringLiteral(" AS DATE)"));
    };
    const auto isNull = [&](const QString &literal) {
        return c.scalar(QStringLiteral("SELECT ") + literal + QStringLiteral(" IS NULL")).toBool();
    };
    EXPECT_EQ(day(SqlText::date(QDate(2024, 4, 5))).toString(), QStringLiteral("2024-04-05"));
    EXPECT_EQ(day(SqlText::dateOrNull(QDate(2024, 4, 5))).toString(), QStringLiteral("2024-04-05"));
    EXPECT_TRUE(day(SqlText::date(QDate())).isNull());
    EXPECT_FALSE(isNull(SqlText::date(QDate())));
    EXPECT_TRUE(isNull(SqlText::dateOrNull(QDate())));
}
