/*
 * Exercises account set naming, the registry of account sets, the settings loader and the rule on
 * listening addresses, with no server started. The file tests work in a temporary folder of their
 * own, so what one test creates is not seen by another. Within a test the order matters: account
 * sets are made first and read back through a registry opened on the same folder, and one settings
 * file is tried missing, then without a password, then complete.
 */
#include "server/app/AccountRegistry.h"
#include "server/app/ServerApp.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qm::server;

// The database name from a client becomes a file name: anything but a plain identifier is refused.
TEST(AccountRegistryTest, OnlyPlainIdentifiersAreDatabaseNames)
{
    // The accepted names cover a single letter, mixed case, and digits and an underscore after the
    // first letter.
    for (const char* good : {"qmtest", "Shop_2024", "a"})
        EXPECT_TRUE(AccountRegistry::validName(QString::fromLatin1(good))) << good;
    // "1shop" and "_x" use permitted characters but start with the wrong one, so the first
    // character has a stricter rule than the rest.
    for (const char* bad : {"", "../x", "a/b", "a.db", "1shop", "a b", "a\\b", "x;drop", "_x"})
        EXPECT_FALSE(AccountRegistry::validName(QString::fromLatin1(bad))) << bad;
    EXPECT_FALSE(AccountRegistry::validName(QStringLiteral("账套")));
    // Sixty-five plain letters are refused, so length is limited as well as the characters.
    EXPECT_FALSE(AccountRegistry::validName(QString(65, QLatin1Char('a'))));
}

TEST(AccountRegistryTest, FirstAccountSetIsTheDefaultAndNamesAreUnique)
{
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(createAccountSet(dir.path(), QStringLiteral("shop1"), QStringLiteral("一店"), false,
                                 QStringLiteral("p"), &error))
        << error.toStdString();
    // No display name is given here; the list below then shows the database name, "shop2", in its
    // place.
    ASSERT_TRUE(createAccountSet(dir.path(), QStringLiteral("shop2"), QString(), false, QString(), &error));
    EXPECT_FALSE(createAccountSet(dir.path(), QStringLiteral("shop1"), QString(), false, QString(), &error));
    EXPECT_FALSE(createAccountSet(dir.path(), QStringLiteral("../shop3"), QString(), false, QString(), &error));

    auto registry = AccountRegistry::open(dir.path(), &error);
    ASSERT_TRUE(registry);
    const auto list = registry->list();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].DB_Name, QStringLiteral("一店"));
    EXPECT_EQ(list[0].db_zt, QStringLiteral("1"));
    EXPECT_EQ(list[1].DB_Name, QStringLiteral("shop2"));
    EXPECT_EQ(list[1].db_zt, QStringLiteral("0"));
    EXPECT_TRUE(registry->exists(QStringLiteral("shop2")));
    // The lookup distinguishes case: "shop2" exists, "Shop2" does not.
    EXPECT_FALSE(registry->exists(QStringLiteral("Shop2")));
}

TEST(AccountRegistryTest, SettingsNeedAPassword)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Quilmar_Tavo.ini"));
    ServerSettings s;
    QString error;
    EXPECT_FALSE(loadSettings(ini, &s, &error));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Server]\nPort=9000\n");
    f.close();
    EXPECT_FALSE(loadSettings(ini, &s, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Password")));
    // Truncate drops the earlier text, so the file holds one [Server] section.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[Server]\nPort=9000\nPassword=s3cret\n");
    f.close();
    ASSERT_TRUE(loadSettings(ini, &s, &error)) << error.toStdString();
    EXPECT_EQ(s.port, 9000);
    EXPECT_EQ(s.dataFolder, dir.filePath(QStringLiteral("data")));
}

// Beyond loopback only with a password of the shop's own.
TEST(AccountRegistryTest, ListeningOnTheNetworkNeedsAPasswordOfOneself)
{
    struct Case {
        const char* address;
        const char* password;
        bool serves;
    };
    const Case cases[] = {
        {"127.0.0.1", "qmtavo", true},    {"::1", "qmtavo", true},          {"localhost", "qmtavo", true},
        {"0.0.0.0", "qmtavo", false},     {"192.168.1.5", "qmtavo", false}, {"", "qmtavo", false},
        {"0.0.0.0", "s3cret-shop", true},
    };
    for (const Case& c : cases) {
        ServerSettings s;
        s.bindAddress = QString::fromLatin1(c.address);
        s.password = QString::fromLatin1(c.password);
        EXPECT_EQ(listenRefusal(s).isEmpty(), c.serves) << c.address << " / " << c.password;
    }
    EXPECT_EQ(ServerSettings().bindAddress, QStringLiteral("127.0.0.1"));
}
