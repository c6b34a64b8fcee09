#include "platform/system/SingleInstance.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using qm::SingleInstance;

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", m_oldRuntime); }

    // A child process that takes the name, says so, and then waits to be killed.
    pid_t startHolder(const QString& name)
    {
        int fds[2];
        if (::pipe(fds) != 0) return -1;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            SingleInstance guard(name);
            const char held = guard.alreadyRunning() ? 'n' : 'y';
            if (::write(fds[1], &held, 1) != 1) ::_exit(2);
            for (;;) ::pause();
        }
        ::close(fds[1]);
        char held = 0;
        const bool ok = ::read(fds[0], &held, 1) == 1 && held == 'y';
        ::close(fds[0]);
        if (!ok && pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return -1;
        }
        return pid;
    }

    static void killHard(pid_t pid)
    {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }

    QTemporaryDir m_runtime;
    QByteArray m_oldRuntime;
};

TEST_F(SingleInstanceTest, SecondInstanceInOneProcessSeesTheFirstUntilItEnds)
{
    auto first = std::make_unique<SingleInstance>(QStringLiteral("Quilmar_Vamo1"));
    EXPECT_FALSE(first->alreadyRunning());
    EXPECT_TRUE(SingleInstance(QStringLiteral("Quilmar_Vamo1")).alreadyRunning());
    EXPECT_FALSE(SingleInstance(QStringLiteral("QMTavo_POS1")).alreadyRunning());   // names are apart
    first.reset();
    EXPECT_FALSE(SingleInstance(QStringLiteral("Quilmar_Vamo1")).alreadyRunning());
}

TEST_F(SingleInstanceTest, LiveHolderInAnotherProcessIsSeenAndAKilledOneIsNot)
{
    const QString name = QStringLiteral("QMTavo_POS1");
    const pid_t holder = startHolder(name);
    ASSERT_GT(holder, 0);
    EXPECT_TRUE(SingleInstance(name).alreadyRunning());
    EXPECT_TRUE(SingleInstance(name).alreadyRunning());   // asking does not take it over

    killHard(holder);   // a crash: no destructor runs, the lock file stays behind
    SingleInstance after(name);
    EXPECT_FALSE(after.alreadyRunning());

    // And now this process is the holder another process would see.
    const pid_t second = startHolder(name);
    EXPECT_EQ(second, -1);
    if (second > 0) killHard(second);
}

TEST_F(SingleInstanceTest, ProgramsStartedByTheHolderDoNotInheritTheName)
{
    // The back office starts the local server; the server must not keep the back office's
    // name alive after the back office ends.
    const QString name = QStringLiteral("Quilmar_Vamo1");
    auto guard = std::make_unique<SingleInstance>(name);
    ASSERT_FALSE(guard->alreadyRunning());
    qint64 pid = 0;
    ASSERT_TRUE(QProcess::startDetached(QStringLiteral("/bin/sleep"), {QStringLiteral("10")}, {}, &pid));
    guard.reset();
    EXPECT_FALSE(SingleInstance(name).alreadyRunning());
    ::kill(static_cast<pid_t>(pid), SIGKILL);
}

TEST_F(SingleInstanceTest, LockFileLivesInTheRuntimeFolderOrPerUserInTmp)
{
    EXPECT_EQ(SingleInstance::lockFilePath(QStringLiteral("Quilmar_Vamo1")),
              m_runtime.path() + QStringLiteral("/qm-Quilmar_Vamo1.lock"));
    // A name cannot point the lock file elsewhere.
    EXPECT_EQ(SingleInstance::lockFilePath(QStringLiteral("../../etc/x")),
              m_runtime.path() + QStringLiteral("/qm-______etc_x.lock"));
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(SingleInstance::lockFilePath(QStringLiteral("Quilmar_Pelu1")),
              QStringLiteral("/tmp/qm-%1-Quilmar_Pelu1.lock").arg(::getuid()));
}

}   // namespace
