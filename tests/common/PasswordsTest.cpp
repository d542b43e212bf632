/*
 * Checks that a new password is stored as a salted argon2id hash, while values in the older
 * reversible form still verify but are marked for rehashing.
 */
#include "common/Passwords.h"
#include "tests/support/Printers.h"

#include <gtest/gtest.h>

TEST(Passwords, HashesVerifyAndNeverGiveThePasswordBack)
{
    // The quote, backslash and non-Latin letter must survive hashing and verifying unchanged.
    const QString stored = Passwords::hash(QStringLiteral("Secret'1\\ऋ"));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_FALSE(stored.contains(QStringLiteral("Secret")));
    EXPECT_NE(stored, Passwords::hash(QStringLiteral("Secret'1\\ऋ")));  // salted
    EXPECT_TRUE(Passwords::verify(stored, QStringLiteral("Secret'1\\ऋ")));
    EXPECT_FALSE(Passwords::verify(stored, QStringLiteral("secret'1\\ऋ")));  // capitals count
    EXPECT_FALSE(Passwords::verify(stored, QString()));
    EXPECT_FALSE(Passwords::needsRehash(stored));
}

TEST(Passwords, TheOldScrambledFormIsReadOnceAndEmptyMeansEmpty)
{
    const QString old = Encript(QStringLiteral("abc123"));
    EXPECT_EQ(old.size(), 6);
    EXPECT_NE(old, QStringLiteral("abc123"));
    // Unlike the hash, this form can be turned back into the password, which is why needsRehash
    // answers true for it below.
    EXPECT_EQ(Decript(old), QStringLiteral("abc123"));
    EXPECT_TRUE(Passwords::verify(old, QStringLiteral("abc123")));
    EXPECT_FALSE(Passwords::verify(old, QStringLiteral("abc124")));
    EXPECT_TRUE(Passwords::needsRehash(old));
    // An empty stored value matches only an empty password, and it isn't marked for rehashing.
    EXPECT_TRUE(Passwords::verify(QString(), QString()));
    EXPECT_FALSE(Passwords::verify(QString(), QStringLiteral("x")));
    EXPECT_FALSE(Passwords::needsRehash(QString()));
}
