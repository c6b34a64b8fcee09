/*
 * Picks the folder for the ini files: a folder set through setProgramFolderForTesting wins,
 * otherwise the executable's own folder is worked out anew on each call. The override is shared by
 * the whole process and read or changed only under its mutex.
 */
#include "platform/ini/ProgramFolder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutex>

namespace qm {
namespace {

QMutex& overrideMutex()
{
    static QMutex m;
    return m;
}

QString& overrideFolder()
{
    static QString folder;
    return folder;
}

QString executableFolder()
{
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    // Before the application object exists (or in tools without one).
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    // An unreadable link gives an empty folder, not ".".
    return exe.isEmpty() ? QString() : QFileInfo(exe).absolutePath();
}

}   // namespace

QString programFolder()
{
    {
        QMutexLocker lock(&overrideMutex());
        if (!overrideFolder().isEmpty()) return overrideFolder();
    }
    return executableFolder();
}

void setProgramFolderForTesting(const QString& folder)
{
    QMutexLocker lock(&overrideMutex());
    overrideFolder() = folder;
}

QString inProgramFolder(const QString& fileName) { return programFolder() + QLatin1Char('/') + fileName; }

}   // namespace qm
