#include "platform/system/SingleInstance.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qm {

QString SingleInstance::lockFilePath(const QString& name)
{
    QString safe;
    for (QChar c : name)
        safe += (c.isLetterOrNumber() && c.unicode() < 0x80) || c == QLatin1Char('_') || c == QLatin1Char('-')
            ? c
            : QLatin1Char('_');
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime + QStringLiteral("/qm-") + safe + QStringLiteral(".lock");
    // /tmp is shared by every user: the name carries the user, as a session-local mutex would.
    return QStringLiteral("/tmp/qm-%1-%2.lock").arg(::getuid()).arg(safe);
}

SingleInstance::SingleInstance(const QString& name)
{
    const QByteArray path = QFile::encodeName(lockFilePath(name));
    // Close-on-exec: programs we start (the local server) must not inherit our hold.
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0) {
        qWarning().noquote() << "Single-instance guard unavailable:" << path << ::strerror(errno);
        return;
    }
    int r;
    while ((r = ::flock(m_fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {}
    if (r != 0) {
        m_alreadyRunning = errno == EWOULDBLOCK;
        if (!m_alreadyRunning)
            qWarning().noquote() << "Single-instance guard unavailable:" << path << ::strerror(errno);
        ::close(m_fd);
        m_fd = -1;
    }
}

SingleInstance::~SingleInstance()
{
    // The file stays: removing it would let a newcomer lock a fresh file while another
    // process still waits on the old one.
    if (m_fd >= 0) ::close(m_fd);
}

bool SingleInstance::alreadyRunning() const { return m_alreadyRunning; }

}   // namespace qm
