/*
 * Checks process lookup against the machine's real /proc, the form of new GUIDs, and the two
 * launchers with small shell scripts in a temporary program folder. A launched script is detached
 * and hands back no output, so it writes what it saw to a file there. The test polls for that file
 * with waitForFile, which takes a last line of END as the sign that the script has finished
 * writing.
 */
#include "platform/system/Processes.h"

#include "platform/ini/ProgramFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

// gtest finds this by argument-dependent lookup, so it must stand in the global namespace, where
// QString is, and not in the unnamed one below.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

QString ownExecutable() { return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(); }

// Returns void because ASSERT_TRUE needs that; a failure here leaves only this helper, and the
// calling test goes on.
void writeScript(const QString& path, const QByteArray& body, bool executable = true)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + body);
    // Closed before any test starts it: Linux refuses to execute a file that is still open for
    // writing.
    f.close();
    f.setPermissions(executable ? (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
                                : (QFile::ReadOwner | QFile::WriteOwner));
}

// Tries every 20 ms for up to 5 seconds and returns an empty array on timeout. A file without its
// END line counts as not ready, so a half-written one is read again.
QByteArray waitForFile(const QString& path)
{
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray data = f.readAll();
            if (data.endsWith("END\n")) return data;
        }
        QThread::msleep(20);
    }
    return {};
}

// gtest makes a new object for each test, so each gets a fresh folder. TearDown runs before the
// members are destroyed, so the override is withdrawn while the folder still exists.
class ProgramFolderFixture : public ::testing::Test {
protected:
    void SetUp() override { qm::setProgramFolderForTesting(folder.path()); }
    void TearDown() override { qm::setProgramFolderForTesting(QString()); }
    QString in(const QString& name) const { return folder.path() + QLatin1Char('/') + name; }

    QTemporaryDir folder;
};

TEST(Processes, FindsItsOwnProgramByNameInAnyCaseWithOrWithoutExe)
{
    const QString path = ownExecutable();
    const QString name = QFileInfo(path).fileName();
    const QStringList found = {
        name, name.toUpper(), name.toLower() + QStringLiteral(".EXE"), name + QStringLiteral(".exe"),
        path, path.toUpper()};
    for (const QString& n : found) EXPECT_TRUE(qm::findProcess(n)) << n.toStdString();

    // The shortened and lengthened names show that parts do not match; the path under /elsewhere
    // shows that a right file name does not make up for a wrong folder.
    const QStringList notFound = {QString(), name + QStringLiteral("x"), name.left(name.size() - 1),
                                  QStringLiteral("/elsewhere/") + name, QStringLiteral("Quilmar_No_Such_Program.exe")};
    for (const QString& n : notFound) EXPECT_FALSE(qm::findProcess(n)) << n.toStdString();

    EXPECT_TRUE(qm::runningProcessNames().contains(name));
}

TEST(Processes, GuidsAreBracedUpperCaseAndNew)
{
    const QRegularExpression form(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    QSet<QString> seen;
    for (int i = 0; i < 1000; ++i) {
        const QString g = qm::newGuid();
        ASSERT_TRUE(form.match(g).hasMatch()) << g.toStdString();
        seen.insert(g);
    }
    EXPECT_EQ(seen.size(), 1000);
}

using StartProgram = ProgramFolderFixture;

TEST_F(StartProgram, RefusesAnythingButAnExecutableOfTheProgramFolder)
{
    // $0 is the script's full path, so a run would leave "plain.txt.ran" beside it.
    writeScript(in(QStringLiteral("plain.txt")), "touch \"$0.ran\"\n", false);
    writeScript(in(QStringLiteral("real")), "touch \"$0.ran\"\n");
    const QStringList refused = {
        QString(),
        QStringLiteral("  "),
        QStringLiteral("."),
        QStringLiteral(".."),
        QStringLiteral("../real"),
        QStringLiteral("sub/real"),
        QStringLiteral("sub\\real"),
        QStringLiteral("/bin/sh"),
        QStringLiteral("..real"),
        QStringLiteral("sh"),   // on the search path, but not in the program folder
        QStringLiteral("missing.exe"),
        QStringLiteral("plain.txt"),   // there, but not executable
    };
    for (const QString& name : refused) EXPECT_FALSE(qm::startProgram(name)) << name.toStdString();
    // A program started by mistake would run detached and leave its mark a little later, so the
    // check waits for it.
    QThread::msleep(200);
    EXPECT_FALSE(QFile::exists(in(QStringLiteral("plain.txt.ran"))));
}

TEST_F(StartProgram, StartsTheProgramDetachedWithItsArgumentsUntouched)
{
    // Writes the working folder, then one argument per line, then END. The final mv makes args.txt
    // appear complete in one step.
    writeScript(in(QStringLiteral("Quilmar_Tavo")),
                "out=\"$(dirname \"$0\")/args.txt\"\n"
                "pwd > \"$out.tmp\"\n"
                "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.tmp\"; done\n"
                "echo END >> \"$out.tmp\"\n"
                "mv \"$out.tmp\" \"$out\"\n");
    // Had a shell read the last argument, it would have created "pwned" in the program folder,
    // which is the script's working folder.
    const QStringList args = {QStringLiteral("-port"), QStringLiteral("8080"), QStringLiteral("two words"),
                              QStringLiteral("$(touch pwned); x")};
    // The Windows name, in another case.
    ASSERT_TRUE(qm::startProgram(QStringLiteral("quilmar_tavo.EXE"), args));
    const QByteArray out = waitForFile(in(QStringLiteral("args.txt")));
    ASSERT_FALSE(out.isEmpty());
    const QStringList lines = QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Canonical paths on both sides, since pwd may spell the temporary folder differently when a
    // symbolic link is on the way.
    EXPECT_EQ(QFileInfo(lines.value(0)).canonicalFilePath(), QFileInfo(folder.path()).canonicalFilePath());
    EXPECT_EQ(lines.mid(1, 4), args);
    EXPECT_FALSE(QFile::exists(in(QStringLiteral("pwned"))));
}

TEST_F(StartProgram, AStartedProgramIsThenFoundRunning)
{
    // What the programs do with the local server: start it unless a process of that name
    // runs. A script shows up under its own name only as the kernel's process name.
    writeScript(in(QStringLiteral("QM_LocalSrv")),
                "echo $$ > \"$0.pid\"; echo END >> \"$0.pid\"\nsleep 10 >/dev/null 2>&1\n");
    // This reads the real process table, so it also needs that no such program already runs on the
    // machine.
    EXPECT_FALSE(qm::findProcess(QStringLiteral("QM_LocalSrv.exe")));
    ASSERT_TRUE(qm::startProgram(QStringLiteral("QM_LocalSrv.exe")));
    const QByteArray pidText = waitForFile(in(QStringLiteral("QM_LocalSrv.pid")));
    ASSERT_FALSE(pidText.isEmpty());
    // startProgram gives no process id, so the script reports its own; it is needed to end the
    // script afterwards.
    const pid_t pid = pidText.split('\n').value(0).toInt();
    EXPECT_TRUE(qm::findProcess(QStringLiteral("qm_localsrv.exe")));
    EXPECT_TRUE(qm::findProcess(QStringLiteral("QM_LocalSrv")));
    // A detached program gets a process group of its own: end the script and its sleep.
    const pid_t group = ::getpgid(pid);
    ::kill(group > 0 && group != ::getpgrp() ? -group : pid, SIGKILL);
}

using OpenDocument = ProgramFolderFixture;

TEST_F(OpenDocument, HandsAnAbsolutePathOrTheUrlToTheDesktopOpener)
{
    const QByteArray oldPath = qgetenv("PATH");
    // Only shell built-ins: PATH will hold nothing but this opener.
    const QByteArray out = in(QStringLiteral("opened.txt")).toLocal8Bit();
    writeScript(in(QStringLiteral("xdg-open")),
                "printf '%s\\n' \"$@\" > '" + out
                    + "'\n"
                      "echo END >> '"
                    + out + "'\n");
    QFile doc(in(QStringLiteral("-report.xlsx")));   // would pass for an option if given as is
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.close();

    // PATH and the current folder belong to the whole process. Results are kept in variables and
    // checked only after both are restored, so no assertion can leave them changed.
    qputenv("PATH", folder.path().toLocal8Bit());
    const QString before = QDir::currentPath();
    QDir::setCurrent(folder.path());
    const bool missing = qm::openDocument(QStringLiteral("no-such-file.xlsx"));
    // A relative name is resolved against the current folder, so the opener should receive the
    // full path, which starts with a slash and not a dash.
    const bool opened = qm::openDocument(QStringLiteral("-report.xlsx"));
    QDir::setCurrent(before);
    const QByteArray args = waitForFile(in(QStringLiteral("opened.txt")));
    // Without this the next wait would find the first call's finished file and return it as the
    // URL's result.
    QFile::remove(in(QStringLiteral("opened.txt")));
    const bool url = qm::openDocument(QStringLiteral("https://example.com/a b"));
    const QByteArray urlArgs = waitForFile(in(QStringLiteral("opened.txt")));

    // The document exists, so the only reason left for a false result is that no opener is found.
    qputenv("PATH", QByteArray("/nonexistent"));
    const bool withoutOpener = qm::openDocument(in(QStringLiteral("-report.xlsx")));
    qputenv("PATH", oldPath);

    EXPECT_FALSE(missing);
    EXPECT_TRUE(opened);
    EXPECT_EQ(QString::fromUtf8(args), in(QStringLiteral("-report.xlsx")) + QStringLiteral("\nEND\n"));
    EXPECT_TRUE(url);
    // The space arrives as %20, and the single line before END shows that the URL came as one
    // argument.
    EXPECT_EQ(urlArgs, QByteArray("https://example.com/a%20b\nEND\n"));
    EXPECT_FALSE(withoutOpener);
}

}   // namespace
