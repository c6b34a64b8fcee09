/*
 * Checks that the program folder follows the executable, whatever the current directory is, and
 * that an override moves the ini files with it. Both the current directory and the override belong
 * to the whole process, so each test puts back what it changed.
 */
#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

TEST(ProgramFolder, IsTheExecutablesFolderNotTheCurrentOne)
{
    QTemporaryDir elsewhere;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    const QString folder = qm::programFolder();
    // Restored before the checks, so a failing one cannot leave later tests in a folder about to
    // be deleted.
    QDir::setCurrent(before);

    // Canonical paths resolve symbolic links, so two spellings of one folder would not pass as
    // different.
    EXPECT_NE(QFileInfo(folder).canonicalFilePath(), QFileInfo(elsewhere.path()).canonicalFilePath());
    // This test program lives there.
    EXPECT_TRUE(QFileInfo::exists(folder + QLatin1Char('/') + QString::fromLocal8Bit(program_invocation_short_name)))
        << folder.toStdString();
}

TEST(ProgramFolder, TestsCanMoveItAndTheIniFilesFollow)
{
    const QString real = qm::programFolder();
    QTemporaryDir tmp;
    qm::setProgramFolderForTesting(tmp.path());
    EXPECT_EQ(qm::inProgramFolder(QStringLiteral("Grid.ini")), tmp.path() + QStringLiteral("/Grid.ini"));
    EXPECT_EQ(qm::IniFile::sysSetup().path(), tmp.path() + QStringLiteral("/SysSetup.ini"));
    EXPECT_EQ(qm::IniFile::sys_Setup().path(), tmp.path() + QStringLiteral("/Sys_Setup.ini"));
    EXPECT_EQ(qm::IniFile::grid().path(), tmp.path() + QStringLiteral("/Grid.ini"));

    qm::setProgramFolderForTesting(QString());
    EXPECT_EQ(qm::programFolder(), real);
}

}   // namespace
