#pragma once
// Raw print jobs: bytes sent unchanged to a receipt printer, in place of the spooler's RAW
// documents. A target is one of
//   "POS58"            a CUPS queue, fed through `lp -o raw`
//   "192.168.1.50:9100" a network printer's raw port (TCP)
//   "/dev/usb/lp0"     a character device, or a file (each job replaces the file)
// Every failure comes back with a text for the operator; nothing is dropped in silence.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace qm::rawprint {

struct Target {
    enum class Kind : std::uint8_t { Queue, Network, Device };
    Kind kind = Kind::Queue;
    QString name;       // queue name or device path
    QString host;       // network
    quint16 port = 0;   // network

    // Errors name the target and what is wrong with it.
    static std::optional<Target> parse(const QString& text, QString* error);
};

// The receipt printer an operator picked or typed: an installed queue as it is, or a network
// printer or a device path; none (with the operator's text in `why`) for an empty text, a text
// that names no target, or a queue this machine does not have.
std::optional<QString> checkedPrinterChoice(const QString& text, const QStringList& installed, QString* why);

struct JobResult {
    bool ok = false;
    QString error;   // empty when ok
    explicit operator bool() const { return ok; }
};

struct Options {
    QString lpProgram = QStringLiteral("lp");
    QString lpstatProgram = QStringLiteral("lpstat");
    int timeoutMs = 5000;   // connecting, writing, and waiting for lp, each
};

class RawPrinter {
public:
    explicit RawPrinter(Options options = {});

    // The CUPS queues of this machine. Without CUPS (or with its scheduler down) the list is
    // empty and `error` says why.
    QStringList installedPrinters(QString* error = nullptr) const;

    JobResult send(const QString& target, const QByteArray& bytes,
                   const QString& jobName = QStringLiteral("POS_Print")) const;
    JobResult send(const Target& target, const QByteArray& bytes,
                   const QString& jobName = QStringLiteral("POS_Print")) const;

private:
    JobResult toQueue(const Target& t, const QByteArray& bytes, const QString& jobName) const;
    JobResult toNetwork(const Target& t, const QByteArray& bytes) const;
    JobResult toDevice(const Target& t, const QByteArray& bytes) const;

    Options m_options;
};

}   // namespace qm::rawprint
