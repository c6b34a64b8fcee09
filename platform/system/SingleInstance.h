#pragma once

#include <QString>

namespace qm {

// The per-program named mutex: a lock file under the runtime folder held with flock(), so a
// holder that crashed releases it with its last file descriptor.
class SingleInstance {
public:
    explicit SingleInstance(const QString& name);   // e.g. "Quilmar_Vamo1"
    ~SingleInstance();

    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when another live process holds the name.
    bool alreadyRunning() const;

    // Where the lock file of a name lives (XDG_RUNTIME_DIR, else /tmp).
    static QString lockFilePath(const QString& name);

private:
    int m_fd = -1;
    bool m_alreadyRunning = false;
};

}   // namespace qm
