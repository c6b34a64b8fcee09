/*
 * Checks the key derivation, the stored form and the comparison of passwords. pbkdf2Sha256 is held
 * against fixed results, then hashPassword and verifyPassword are run as a pair, then
 * verifyPassword alone meets stored values that are in clear, damaged or empty. verifyPassword
 * gets no iteration count, so the hashes made here with 10 or 1000 rounds also show that it reads
 * the count from the stored text. The tests share no state and can run in any order.
 */
#include "platform/password/PasswordHash.h"
#include <gtest/gtest.h>

using namespace qm;

TEST(PasswordHashTest, Pbkdf2MatchesPublishedVectors)
{
    struct Case {
        const char* password;
        const char* salt;
        int iterations;
        const char* hex;
    };
    const Case cases[] = {
        {"password", "salt", 1, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
        {"password", "salt", 2, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
        {"password", "salt", 4096, "c5e99f135ad1f1ab1a7a8b1647f2e6c444cbc2788dc83cdd2b05aa5405d79f43"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pbkdf2Sha256(c.password, c.salt, c.iterations, 32).toHex(), QByteArray(c.hex)) << c.iterations;
    // Longer than one block: the second block continues the first.
    EXPECT_EQ(pbkdf2Sha256("password", "salt", 2, 40).left(32).toHex(),
              QByteArray("ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"));
}

TEST(PasswordHashTest, StoredFormIsSaltedAndVerifies)
{
    const QString a = hashPassword(QStringLiteral("收银员1"), 1000);
    const QString b = hashPassword(QStringLiteral("收银员1"), 1000);
    EXPECT_TRUE(a.startsWith(QStringLiteral("pbkdf2$1000$")));
    // Each call draws its own salt, so one password hashed twice gives two different texts.
    EXPECT_NE(a, b);
    EXPECT_FALSE(a.contains(QStringLiteral("收银员1")));
    struct Case {
        QString password;
        bool ok;
    };
    for (const Case& c : {Case{QStringLiteral("收银员1"), true}, Case{QStringLiteral("收银员2"), false},
                          Case{QString(), false}, Case{QStringLiteral("收银员1 "), false}}) {
        // Starts as true, so the check below shows that verifyPassword clears the flag itself, on
        // a mismatch as well as on a match.
        bool rehash = true;
        EXPECT_EQ(verifyPassword(c.password, a, &rehash), c.ok) << c.password.toStdString();
        EXPECT_FALSE(rehash);
    }
    EXPECT_TRUE(verifyPassword(QString(), hashPassword(QString(), 10)));
}

TEST(PasswordHashTest, ClearOrDamagedStoredValues)
{
    bool rehash = false;
    EXPECT_TRUE(verifyPassword(QStringLiteral("old"), QStringLiteral("old"), &rehash));
    EXPECT_TRUE(rehash);
    // The flag is still true from the call before; a failed comparison has to reset it, or the
    // caller would replace the stored value after a wrong password.
    EXPECT_FALSE(verifyPassword(QStringLiteral("old"), QStringLiteral("OLD"), &rehash));
    EXPECT_FALSE(rehash);
    // In turn: a count that is no number, a count of zero, an empty salt and hash, and a count
    // above the int limit of 2147483647.
    for (const char* damaged : {"pbkdf2$x$00$00", "pbkdf2$0$0011$0011", "pbkdf2$10$$", "pbkdf2$99999999999$00$00"})
        EXPECT_FALSE(verifyPassword(QString(), QString::fromLatin1(damaged), &rehash)) << damaged;
}

// An empty stored password (NULL reads as empty) opens only to an empty typed one; a stored
// value in clear only to itself, exactly; nothing stored lets another password in.
TEST(PasswordHashTest, WhatEachStoredFormLetsIn)
{
    struct Case {
        const char* stored;
        const char* typed;
        bool opens;
    };
    const Case cases[] = {
        {"", "", true},           {"", " ", false},    {"", "anything", false}, {"pass", "pass", true},
        {"pass", "pass ", false}, {"pass", "", false}, {" ", "", false},        {" ", "  ", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(verifyPassword(QString::fromLatin1(c.typed), QString::fromLatin1(c.stored)), c.opens)
            << "stored \"" << c.stored << "\", typed \"" << c.typed << "\"";
    EXPECT_FALSE(verifyPassword(QStringLiteral("x"), QString()));   // a NULL column
    const QString hashedEmpty = hashPassword(QString(), 10);
    EXPECT_TRUE(verifyPassword(QString(), hashedEmpty));
    EXPECT_FALSE(verifyPassword(QStringLiteral(" "), hashedEmpty));
}
