#include "core/net/U_Public.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/system/Processes.h"
#include "tests/fixture/TestServer.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <utility>

using namespace qm;

TEST(PosExTest, PositionOfTheNthOccurrence)
{
    struct Case {
        const char* sub;
        const char* text;
        int times;
        int expected;
    };
    const Case cases[] = {
        {";", "a;b;c;d", 1, 2},
        {";", "a;b;c;d", 2, 4},
        {";", "a;b;c;d", 3, 6},
        {";", "a;b;c;d", 5, 6},   // fewer than asked: the last one found
        {";", "abcdefg", 1, 0},
        {";", "abcdefg", 3, 0},
        {";", "a;b", 0, 0},
        {";", "", 1, 0},
        {";;", "x;;;;y", 2, 3},   // the next search starts right after the match's first character
        {"收入", "费用;收入;其他收入", 2, 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PosEx(QString::fromUtf8(c.sub), QString::fromUtf8(c.text), c.times), c.expected)
            << c.sub << " in " << c.text << " x" << c.times;
}

// The local server is started from the program folder when SysSetup.ini [user] SoftVer says
// this machine runs it (1 or 2) and it is not running yet; otherwise nothing is started. The
// process table is a folder of its own, so that servers of other programs on this machine do
// not count.
TEST(OpenServer, StartsTheProgramFoldersServerOnlyWhenConfiguredAndNotRunning)
{
    QTemporaryDir folder, table;
    ASSERT_TRUE(folder.isValid() && table.isValid());
    const QString mark = folder.filePath(QStringLiteral("started"));
    ASSERT_TRUE(qm::testing::writeStandInProgram(folder.path(), QStringLiteral("Quilmar_Tavo"), mark));
    qm::setProgramFolderForTesting(folder.path());
    qm::setProcessTableForTesting(table.path());

    const auto setRunning = [&](bool running) {
        QDir(table.path()).removeRecursively();
        QDir().mkpath(table.path());
        if (!running) return;
        QDir().mkpath(table.filePath(QStringLiteral("4242")));
        for (const auto& [file, content] :
             {std::pair{"stat", "4242 (Quilmar_Tavo) S 1 4242"}, std::pair{"comm", "Quilmar_Tavo\n"},
              std::pair{"cmdline", "/opt/shop/Quilmar_Tavo\0--serve"}}) {
            QFile f(table.filePath(QStringLiteral("4242/") + QLatin1String(file)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
    };
    const struct {
        int softVer;
        bool running;
        bool started;
    } cases[] = {
        {0, false, false}, {1, false, true}, {2, false, true}, {3, false, false}, {1, true, false}, {2, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "SoftVer " << c.softVer << (c.running ? " running" : ""));
        QFile::remove(mark);
        setRunning(c.running);
        qm::IniFile::sysSetup().writeInteger(QStringLiteral("user"), QStringLiteral("SoftVer"), c.softVer);
        qm::Open_Server();
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(mark) && t.elapsed() < (c.started ? 30000 : 300)) QThread::msleep(10);
        EXPECT_EQ(QFile::exists(mark), c.started);
    }
    qm::setProcessTableForTesting(QString());
    qm::setProgramFolderForTesting(QString());
}
