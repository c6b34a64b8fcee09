/*
 * Checks the card-password scrambler against fixed vectors, round trips, stored form and bad
 * input, then checks where its key comes from. The plain tests share kKey and pass a start value
 * when the output must be predictable. The fixture points the program folder at a temporary
 * directory, so the key tests read the Deploy.ini they write there.
 */
#include "core/util/DES.h"

#include "platform/ini/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qm;

namespace {

const QString kKey = QStringLiteral("qmtavo");

QString printableAscii()
{
    QString s;
    for (char16_t c = 0x20; c < 0x7F; ++c) s += QChar(c);
    return s;
}

}   // namespace

TEST(DES, FixedVectorsWithAGivenStartValue)
{
    struct Case {
        QString source, key;
        std::uint8_t start;
        QString scrambled;
    };
    // In the first vector 0x5A + '1' is 139 (0x8B), and ^ 'q' gives FA; then 250 + '2' is 300,
    // which wraps to 45 (0x2D), and ^ 'm' gives 40.
    const Case cases[] = {
        {QStringLiteral("123456"), kKey, 0x5A, QStringLiteral("5AFA40075AF95F")},
        // Start + first code passes 255 (the sum wraps mod 255), and the key is reused from
        // its first character once it runs out.
        {QStringLiteral("ABCDEFGH"), QStringLiteral("ab"), 0xF0, QStringLiteral("F053F75AFC230B3319")},
        {QStringLiteral("A"), QStringLiteral("a"), 0x00, QStringLiteral("0020")},
        {QString(), kKey, 0xAB, QStringLiteral("AB")},
        // Non-ASCII text goes by its UTF-8 bytes: one character, three pairs.
        {QStringLiteral("卡"), kKey, 0x33, QStringLiteral("3368984E")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        EXPECT_EQ(EncrypStr(c.source, c.key, c.start), c.scrambled);
        EXPECT_EQ(UncrypStr(c.scrambled, c.key), c.source);
    }
    EXPECT_EQ(UncrypStr(QStringLiteral("5afa40075af95f"), kKey), QStringLiteral("123456"));
    EXPECT_EQ(UncrypStr(QString(), kKey), QString());
}

TEST(DES, RoundTripsForEveryStartValue)
{
    const QString sources[] = {
        QString(),        QStringLiteral("a"),          QStringLiteral("ffffff"),    QStringLiteral("A1B2C3D4E5F6"),
        printableAscii(), QStringLiteral("会员卡密码"), QStringLiteral("Café-№5 ÿ"),
    };
    for (const QString& source : sources) {
        // The counter is an int because a std::uint8_t would wrap to 0 and the loop would never
        // end.
        for (int start = 0; start < 256; ++start) {
            const QString s = EncrypStr(source, kKey, std::uint8_t(start));
            ASSERT_EQ(UncrypStr(s, kKey), source) << source.toStdString() << " start " << start;
            // An empty source has no pair for the key to act on, so a wrong key would give it back
            // too. Otherwise the key's changed first letter spoils at least the first byte.
            if (!source.isEmpty()) {
                ASSERT_NE(UncrypStr(s, QStringLiteral("Qmtavo")), source) << start;
            }
        }
    }
}

TEST(DES, StoredFormIsUpperCaseHexOfTwoDigitsPerCharacter)
{
    const QString source = printableAscii();
    for (int i = 0; i < 20; ++i) {
        const QString s = EncrypStr(source, kKey);
        ASSERT_EQ(s.size(), 2 * source.size() + 2);
        for (const QChar ch : s)
            ASSERT_TRUE((ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'F')) << s.toStdString();
        ASSERT_EQ(UncrypStr(s, kKey), source);
    }
    // The start value is drawn anew each time, so one password is stored differently.
    QSet<QString> seen;
    for (int i = 0; i < 20; ++i) seen.insert(EncrypStr(QStringLiteral("123456"), kKey));
    // Only more than one distinct value is required, since 20 draws from 256 start values may
    // repeat.
    EXPECT_GT(seen.size(), 1);
}

// A value stored by an older version holds one byte per character even above ASCII.
TEST(DES, ReadsOneBytePerCharacterValues) { EXPECT_EQ(UncrypStr(QStringLiteral("1088"), kKey), QStringLiteral("é")); }

TEST(DES, RejectsMalformedTextsAndUnusableKeys)
{
    // "5A 1" has an even length, so it is the blank inside its second pair that is rejected, as is
    // the sign in "-1".
    for (const QString& bad : {QStringLiteral("5G12"), QStringLiteral("5A1"), QStringLiteral("5A 1"),
                               QStringLiteral("-1"), QStringLiteral("ZZ")}) {
        EXPECT_THROW(UncrypStr(bad, kKey), ScramblerError) << bad.toStdString();
    }
    EXPECT_THROW(EncrypStr(QStringLiteral("123456"), QString()), ScramblerError);
    // The text is well formed here, so only the key can cause the exception.
    EXPECT_THROW(UncrypStr(QStringLiteral("5AFA"), QString()), ScramblerError);
    EXPECT_THROW(EncrypStr(QStringLiteral("123456"), QStringLiteral("钥匙")), ScramblerError);
}

class CardPasswordKeyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        setProgramFolderForTesting(m_dir.path());
    }
    // Runs before m_dir is destroyed and its folder removed, so the override does not outlive the
    // folder.
    void TearDown() override { setProgramFolderForTesting(QString()); }

    // Replaces the file on each call. The QFile closes when the function returns, so the content
    // is written out before CardPasswordKey opens the file. A failed ASSERT here leaves only this
    // helper, not the calling test.
    void writeDeploy(const QByteArray& content)
    {
        QFile f(QDir(m_dir.path()).filePath(QStringLiteral("Deploy.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }

    QTemporaryDir m_dir;
};

TEST_F(CardPasswordKeyTest, ComesFromDeployIni)
{
    const std::pair<QByteArray, QString> cases[] = {
        {"[Connection]\r\nPassword=abcdef\r\n[IC]\r\nCardKey=uvwxyz\r\n", QStringLiteral("uvwxyz")},
        {"[Connection]\r\nPassword=abcdef\r\n", QStringLiteral("abcdef")},
        {"[Connection]\r\nPassword=abcdef\r\n[IC]\r\nCardKey=\r\n", QStringLiteral("abcdef")},
        {"[IC]\r\nCardKey=uvwxyz\r\n", QStringLiteral("uvwxyz")},
        {"", QString()},
    };
    for (const auto& [content, want] : cases) {
        writeDeploy(content);
        EXPECT_EQ(CardPasswordKey(), want) << content.toStdString();
    }
}

TEST_F(CardPasswordKeyTest, NoDeployIniGivesNoKey)
{
    // Nothing calls writeDeploy in this test, so the folder is empty; the empty key then makes
    // EncrypStr throw.
    EXPECT_EQ(CardPasswordKey(), QString());
    EXPECT_THROW(EncrypStr(QStringLiteral("123456"), CardPasswordKey()), ScramblerError);
}
