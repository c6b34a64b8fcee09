/*
 * Finds running processes by reading a /proc-style folder, starts sibling programs and hands
 * documents to xdg-open. Both process queries go through listProcesses, which reads the folder
 * anew on each call, so an answer can be outdated by the time the caller uses it. The root of that
 * folder is shared by the whole process and has no lock. Both launchers start their child
 * detached, so true means only that it was started.
 */
#include "platform/system/Processes.h"

#include "platform/ini/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QUuid>

namespace qm {
namespace {

struct ProcessNames {
    QString exePath;   // target of /proc/<pid>/exe, when readable
    QString argv0;
    QString comm;   // the kernel's name, cut to 15 characters
};

// A file that cannot be opened and an empty one both give an empty array, so callers have one case
// to handle. The read stops at 4096 bytes; a longer command line is cut there.
QByteArray readSmallFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.read(4096);
}

QString& procRoot()
{
    static QString root = QStringLiteral("/proc");
    return root;
}

QList<ProcessNames> listProcesses()
{
    QList<ProcessNames> out;
    const QDir proc(procRoot());
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : entries) {
        bool isPid = false;
        pid.toInt(&isPid);
        // Entries such as "self" are no numbers; taking that one in would list this process twice.
        if (!isPid) continue;
        const QString base = procRoot() + QLatin1Char('/') + pid;
        const QByteArray stat = readSmallFile(base + QStringLiteral("/stat"));
        if (stat.isEmpty()) continue;   // ended meanwhile
        // The line reads "pid (comm) state", and comm may itself hold parentheses, so the last one
        // counts: in "7 (a) b) Z" it is at index 7 and the state at 9.
        const qsizetype close = stat.lastIndexOf(')');
        if (close >= 0 && close + 2 < stat.size() && stat.at(close + 2) == 'Z') continue;   // ended, not yet reaped
        ProcessNames p;
        p.exePath = QFileInfo(base + QStringLiteral("/exe")).symLinkTarget();
        // The kernel adds these 10 characters once the running executable's file is removed; left
        // on, they would keep the process from matching its name.
        if (p.exePath.endsWith(QLatin1String(" (deleted)"))) p.exePath.chop(10);
        const QByteArray cmdline = readSmallFile(base + QStringLiteral("/cmdline"));
        p.argv0 = QString::fromLocal8Bit(cmdline.left(cmdline.indexOf('\0')));
        p.comm = QString::fromLocal8Bit(readSmallFile(base + QStringLiteral("/comm"))).trimmed();
        out.append(p);
    }
    return out;
}

QString fileNameOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

QString withoutExe(const QString& name)
{
    return name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive) ? name.chopped(4) : name;
}

// Two empty names do not match, so a process with an unreadable exePath is not found by accident.
bool same(const QString& a, const QString& b) { return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0; }

}   // namespace

void setProcessTableForTesting(const QString& root) { procRoot() = root.isEmpty() ? QStringLiteral("/proc") : root; }

QStringList runningProcessNames()
{
    QStringList out;
    for (const ProcessNames& p : listProcesses()) {
        if (!p.exePath.isEmpty()) out.append(fileNameOf(p.exePath));
        else if (!p.argv0.isEmpty()) out.append(fileNameOf(p.argv0));
        else out.append(p.comm);
    }
    return out;
}

// A wanted name with a slash is compared whole, one without by file name. For a script exePath is
// the interpreter, so comm is what finds it.
bool findProcess(const QString& exeName)
{
    const QString wanted = exeName.trimmed();
    if (wanted.isEmpty()) return false;
    QStringList names{wanted};
    if (withoutExe(wanted) != wanted) names.append(withoutExe(wanted));

    for (const ProcessNames& p : listProcesses()) {
        for (const QString& n : names) {
            const bool byPath = n.contains(QLatin1Char('/'));
            if (byPath ? (same(p.exePath, n) || same(p.argv0, n))
                       : (same(fileNameOf(p.exePath), n)
                          || same(fileNameOf(p.argv0), n)
                          // comm is cut to 15 characters; a longer name cannot match it
                          || (n.size() <= 15 && same(p.comm, n))))
                return true;
        }
    }
    return false;
}

bool startProgram(const QString& programName, const QStringList& args)
{
    // The suffix goes first so that the checks see the name really used: "..exe" becomes "." and
    // ".exe" becomes empty, and both are refused.
    const QString name = withoutExe(programName.trimmed());
    // Only a plain file name of the program folder: no paths, no climbing out.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QLatin1String("..")) || name == QLatin1String("."))
        return false;

    const QString folder = programFolder();
    QString path = folder + QLatin1Char('/') + name;
    // An exact match wins; the search without regard to case runs only when there is none, and
    // takes the first hit.
    if (!QFileInfo::exists(path)) {
        // The Windows programs named their siblings without regard to case.
        const QStringList files = QDir(folder).entryList(QDir::Files);
        for (const QString& f : files)
            if (same(f, name)) {
                path = folder + QLatin1Char('/') + f;
                break;
            }
    }
    const QFileInfo info(path);
    if (!info.isFile() || !info.isExecutable()) return false;
    return QProcess::startDetached(info.absoluteFilePath(), args, folder);
}

bool openDocument(const QString& pathOrUrl)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty() || pathOrUrl.trimmed().isEmpty()) return false;
    const QUrl url(pathOrUrl);
    QString target;
    // A one-letter scheme counts as a drive letter, so "C:/a.txt" goes to the file branch.
    if (url.isValid() && url.scheme().size() > 1 && !url.isLocalFile()) {
        target = url.toString(QUrl::FullyEncoded);   // http:, mailto:, ...
    } else {
        // A file: always passed as an absolute path, so it can never pass for an option.
        const QFileInfo info(url.isLocalFile() ? url.toLocalFile() : pathOrUrl);
        if (!info.exists()) return false;
        target = info.absoluteFilePath();
    }
    return QProcess::startDetached(opener, {target});
}

QString newGuid() { return QUuid::createUuid().toString(QUuid::WithBraces).toUpper(); }

}   // namespace qm
