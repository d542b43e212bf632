/*
 * Tests reading and writing settings in an ini file inside a temporary directory. Reading is
 * checked against raw text laid down by writeText, which tests the parser apart from the writer.
 * Writing is checked by reading values back and, where layout or refusal matters, by looking at
 * the file's own text. Each test makes its own directory, which goes away with it, so the tests
 * share no state and can run in any order.
 */
#include "platform/ProfileFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "tests/support/Printers.h"

#include <gtest/gtest.h>

namespace {
// Replaces the whole file: WriteOnly truncates, and without QIODevice::Text the line ends go
// through untouched, so the test chooses between \r\n and \n. A failed ASSERT leaves only this
// helper, not the test that called it.
void writeText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}
}  // namespace

TEST(ProfileFile, ReadsWithProfileStringRules)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VELMOR.ini"));
    // PORT also stands commented out and in a later section, and MySqlSer in an earlier one: a
    // reader that ignored section bounds could return "wrong" or 9. Section and key also differ in
    // case from what is asked for.
    writeText(path, "; a comment\r\n[other]\r\nMySqlSer=wrong\r\n[TAVRELON]\r\n  mysqlser =  db.local  \r\n"
                    "PORT=3306\r\nQuoted=\"  spaced  \"\r\nEmpty=\r\n;PORT=1\r\n[later]\r\nPORT=9\r\n");
    EXPECT_EQ(ProfileFile::read(path, QStringLiteral("tavrelon"), QStringLiteral("MySqlSer")), QStringLiteral("db.local"));
    EXPECT_EQ(ProfileFile::read(path, QStringLiteral("tavrelon"), QStringLiteral("PORT")), QStringLiteral("3306"));
    // Quotes come off but the blanks inside them stay, while the unquoted db.local loses its own.
    EXPECT_EQ(ProfileFile::read(path, QStringLiteral("tavrelon"), QStringLiteral("Quoted")), QStringLiteral("  spaced  "));
    // A key with nothing after its = reads as empty. The default is for a key that is absent, as
    // Missing shows next.
    EXPECT_EQ(ProfileFile::read(path, QStringLiteral("tavrelon"), QStringLiteral("Empty"), QStringLiteral("d")), QString());
    EXPECT_EQ(ProfileFile::read(path, QStringLiteral("tavrelon"), QStringLiteral("Missing"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(ProfileFile::read(path, QStringLiteral("nosuch"), QStringLiteral("PORT")), QString());
    EXPECT_EQ(ProfileFile::read(dir.filePath(QStringLiteral("none.ini")), QStringLiteral("tavrelon"), QStringLiteral("PORT")),
              QString());
    writeText(path, "[tavrelon]\nLong=" + QByteArray(300, 'x') + "\n");
    // The last argument caps the length: 300 stored characters come back as 249.
    EXPECT_EQ(ProfileFile::read(path, QStringLiteral("tavrelon"), QStringLiteral("Long"), QString(), 249).size(), 249);
}

TEST(ProfileFile, WritesKeepingTheRestOfTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VELMOR.ini"));
    // No file exists yet, so write has to create it, readable by neither group nor others.
    ASSERT_TRUE(ProfileFile::write(path, QStringLiteral("tavrelon"), QStringLiteral("listyear"), QStringLiteral("2")));
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    writeText(path, "; keep me\n[tavrelon]\nPORT=3306\nlistyear=1\n\n[other]\nx=1\n");
    // The other spelling must change the existing listyear=1. The next two writes cover a new key
    // in an existing section and a new section.
    ASSERT_TRUE(ProfileFile::write(path, QStringLiteral("TAVRELON"), QStringLiteral("LISTYEAR"), QStringLiteral("4")));
    ASSERT_TRUE(ProfileFile::write(path, QStringLiteral("tavrelon"), QStringLiteral("autoselect"), QStringLiteral("1")));
    ASSERT_TRUE(ProfileFile::write(path, QStringLiteral("new"), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_EQ(ProfileFile::read(path, QStringLiteral("tavrelon"), QStringLiteral("listyear")), QStringLiteral("4"));
    EXPECT_EQ(ProfileFile::read(path, QStringLiteral("tavrelon"), QStringLiteral("autoselect")), QStringLiteral("1"));
    EXPECT_EQ(ProfileFile::read(path, QStringLiteral("tavrelon"), QStringLiteral("PORT")), QStringLiteral("3306"));
    EXPECT_EQ(ProfileFile::read(path, QStringLiteral("other"), QStringLiteral("x")), QStringLiteral("1"));
    EXPECT_EQ(ProfileFile::read(path, QStringLiteral("new"), QStringLiteral("k")), QStringLiteral("v"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("; keep me")));
    // The new key must land before the next header, or it would belong to [other].
    EXPECT_LT(text.indexOf(QStringLiteral("autoselect=1")), text.indexOf(QStringLiteral("[other]")));
}

TEST(ProfileFile, EveryValueReadsBackAsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VELMOR.ini"));
    // Values that trimming or unquoting would damage. Since the reader takes a pair of quotes off,
    // "quoted" written bare would come back without them.
    const QStringList values = {
        QStringLiteral("/data"),        QStringLiteral("  blanks around  "), QStringLiteral("\"quoted\""),
        QStringLiteral("'kiixkz'"),     QStringLiteral("'"),                 QStringLiteral("\"\""),
        QStringLiteral("a=b;c"),        QStringLiteral("; not a comment"),   QStringLiteral("[not a section]"),
        QStringLiteral("\"half"),       QStringLiteral("tab\tinside"),       QStringLiteral("श्री ₹"),
        QString(),
    };
    for (const QString &value : values) {
        ASSERT_TRUE(ProfileFile::write(path, QStringLiteral("tavrelon"), QStringLiteral("mdbAt"), value)) << value.toStdString();
        EXPECT_EQ(ProfileFile::read(path, QStringLiteral("tavrelon"), QStringLiteral("mdbAt")), value) << value.toStdString();
    }
}

TEST(ProfileFile, WhatOneLineCannotHoldIsRefusedAndNothingWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VELMOR.ini"));
    ASSERT_TRUE(ProfileFile::write(path, QStringLiteral("tavrelon"), QStringLiteral("MySqlSer"), QStringLiteral("db.office")));
    ASSERT_TRUE(ProfileFile::write(path, QStringLiteral("tavrelon"), QStringLiteral("mdbAt"), QStringLiteral("/data")));
    // A line break in a value would turn its tail into a setting of its own, here a second
    // MySqlSer. The bytes e2 80 a8 are U+2028, the Unicode line separator, which counts as a break
    // too.
    struct Case {
        const char *section;
        const char *key;
        const char *value;
        const char *says;
    } cases[] = {
        {"tavrelon", "mdbAt", "/data\nMySqlSer=10.6.6.6", "line break"},
        {"tavrelon", "mdbAt", "/data\r\nMySqlSer=10.6.6.6", "line break"},
        {"tavrelon", "mdbAt", "/data\r[other]", "line break"},
        {"tavrelon", "mdbAt", "/data\xe2\x80\xa8MySqlSer=10.6.6.6", "line break"},
        {"tavrelon", "MySqlSer=10.6.6.6", "x", "\"=\""},
        {"tavrelon", "a=b", "x", "\"=\""},
        {"tavrelon", "two\nlines", "x", "key"},
        {"tavrelon", ";mdbAt", "x", "key"},
        {"tavrelon", "[other]", "x", "key"},
        {"tavrelon", "", "x", "key"},
        {"tav]relon", "k", "x", "section"},
        {"tav\nrelon", "k", "x", "section"},
    };
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    // Closed so that the open below succeeds and reads from the start again.
    f.close();
    for (const Case &c : cases) {
        QString why;
        EXPECT_FALSE(ProfileFile::write(path, QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                        QString::fromUtf8(c.value), &why))
            << c.key << " / " << c.value;
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.says))) << why.toStdString();
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Bytes are compared, not values, so even a rewrite that only changed the layout would fail.
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(ProfileFile::read(path, QStringLiteral("tavrelon"), QStringLiteral("MySqlSer")), QStringLiteral("db.office"));
    EXPECT_EQ(ProfileFile::read(path, QStringLiteral("tavrelon"), QStringLiteral("mdbAt")), QStringLiteral("/data"));
}
