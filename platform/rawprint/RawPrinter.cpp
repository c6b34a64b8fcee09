/*
 * Sends a block of bytes to a printer and turns each failure it detects into a text for the
 * operator. The target text is parsed first, and the kind found there picks one of three routes: a
 * child lp process, a TCP socket or a file. The routes share only the options and open their own
 * process, socket or file for each job, so no connection outlives a call. All of them block the
 * calling thread, and the process and socket waits are each bounded by timeoutMs.
 */
#include "platform/rawprint/RawPrinter.h"

#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>

namespace qm::rawprint {
namespace {

JobResult failed(const QString& text) { return {false, text}; }

// Prefers standard error and falls back to standard output. The result can still be empty, which
// toQueue covers by giving the exit code instead. Call it once the process has finished, or the
// text may be incomplete.
QString processOutput(QProcess& p)
{
    QString text = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    if (text.isEmpty()) text = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    return text;
}

}   // namespace

// The forms are tried in a fixed order: path, network, queue. The leading slash decides first, so
// "/tmp/a:9100" is a device and not a host with a port. error is written only on failure.
std::optional<Target> Target::parse(const QString& text, QString* error)
{
    const auto fail = [&](const QString& why) -> std::optional<Target> {
        if (error) *error = why;
        return std::nullopt;
    };
    const QString s = text.trimmed();
    if (s.isEmpty()) return fail(QStringLiteral("没有指定打印机"));
    Target t;
    if (s.startsWith(u'/')) {
        t.kind = Kind::Device;
        t.name = s;
        return t;
    }
    // "host:port" or "[v6 address]:port"
    static const QRegularExpression network(
        QStringLiteral("^(\\[[0-9A-Fa-f:.]+\\]|[A-Za-z0-9][A-Za-z0-9.\\-]*):(\\d{1,5})$"));
    const auto m = network.match(s);
    if (m.hasMatch()) {
        // At most five digits reach this point, so the number fits a uint; the range check then
        // makes the cast to quint16 lossless. "host:70000" ends here with a message about the
        // port.
        const uint port = m.captured(2).toUInt();
        if (port == 0 || port > 65535) return fail(QStringLiteral("打印机“%1”的端口号无效").arg(s));
        t.kind = Kind::Network;
        t.host = m.captured(1);
        // "[::1]" has 5 characters, so mid(1, 3) leaves "::1"; the brackets only serve to separate
        // the address from the port.
        if (t.host.startsWith(u'[')) t.host = t.host.mid(1, t.host.size() - 2);
        t.port = quint16(port);
        return t;
    }
    // CUPS names a queue with printable characters other than space, "/", "#" and "\\"; a
    // leading "-" would read as an option of lp.
    static const QRegularExpression queue(QStringLiteral("^[^\\s/#\\\\\\-][^\\s/#\\\\]{0,126}$"));
    // One leading character and up to 126 more: names of 1 to 127 characters pass.
    if (!queue.match(s).hasMatch()) return fail(QStringLiteral("“%1”不是有效的打印机名称").arg(s));
    // The pattern's \s stops tabs and line breaks but not other control characters, such as
    // U+0007.
    for (const QChar c : s)
        if (c.category() == QChar::Other_Control) return fail(QStringLiteral("“%1”不是有效的打印机名称").arg(s));
    t.kind = Kind::Queue;
    t.name = s;
    return t;
}

// The installed list is asked first, by exact and case-sensitive name. A text that parses as a
// queue after that is therefore one this machine lacks, and is refused, while network and device
// targets pass on their form alone. The trimmed text is returned, and why is left untouched on
// success.
std::optional<QString> checkedPrinterChoice(const QString& text, const QStringList& installed, QString* why)
{
    const QString t = text.trimmed();
    const auto refuse = [why](const QString& message) -> std::optional<QString> {
        if (why) *why = message;
        return std::nullopt;
    };
    if (t.isEmpty()) return refuse(QStringLiteral("请选择打印机！"));
    if (installed.contains(t)) return t;
    QString error;
    const auto target = Target::parse(t, &error);
    if (!target) return refuse(error + QStringLiteral("，请重新输入！"));
    if (target->kind == Target::Kind::Queue)
        return refuse(
            QStringLiteral("本机没有打印机“%1”：请选择打印机，或输入网络打印机的“地址:端口”或设备路径！").arg(t));
    return t;
}

RawPrinter::RawPrinter(Options options) : m_options(std::move(options)) {}

QStringList RawPrinter::installedPrinters(QString* error) const
{
    QProcess p;
    p.start(m_options.lpstatProgram, {QStringLiteral("-e")});
    if (!p.waitForStarted(m_options.timeoutMs)) {
        if (error) *error = QStringLiteral("本机没有安装 CUPS（找不到命令“%1”）").arg(m_options.lpstatProgram);
        return {};
    }
    p.closeWriteChannel();
    if (!p.waitForFinished(m_options.timeoutMs)) {
        // kill() returns at once; the short wait lets the process end before p is destroyed.
        p.kill();
        p.waitForFinished(1000);
        if (error) *error = QStringLiteral("读取打印机列表超时");
        return {};
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error) *error = QStringLiteral("无法读取打印机列表：%1").arg(processOutput(p));
        return {};
    }
    QStringList names;
    const QStringList lines = QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n');
    for (const QString& line : lines) {
        const QString name = line.trimmed();
        // The output ends in a line break, so splitting "POS58\n" also yields an empty piece,
        // which is dropped here.
        if (!name.isEmpty()) names << name;
    }
    // Clearing the text lets the caller tell a machine without queues from a failed query, as both
    // give an empty list.
    if (error) error->clear();
    return names;
}

JobResult RawPrinter::send(const QString& target, const QByteArray& bytes, const QString& jobName) const
{
    QString why;
    const auto t = Target::parse(target, &why);
    if (!t) return failed(why);
    return send(*t, bytes, jobName);
}

JobResult RawPrinter::send(const Target& target, const QByteArray& bytes, const QString& jobName) const
{
    switch (target.kind) {
    case Target::Kind::Queue:
        return toQueue(target, bytes, jobName);
    case Target::Kind::Network:
        return toNetwork(target, bytes);
    case Target::Kind::Device:
        return toDevice(target, bytes);
    }
    // Reached only when kind holds a value outside the enumeration.
    return failed(QStringLiteral("未知的打印目标"));
}

// Success means that lp took the job and ended with code 0, not that paper came out.
JobResult RawPrinter::toQueue(const Target& t, const QByteArray& bytes, const QString& jobName) const
{
    QProcess p;
    // The queue and the title are arguments of their own: nothing here passes through a shell.
    p.start(m_options.lpProgram,
            {QStringLiteral("-d"), t.name, QStringLiteral("-o"), QStringLiteral("raw"), QStringLiteral("-t"), jobName});
    if (!p.waitForStarted(m_options.timeoutMs))
        return failed(
            QStringLiteral("无法打印到“%1”：本机没有安装 CUPS（找不到命令“%2”）").arg(t.name, m_options.lpProgram));
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = p.write(bytes.constData() + written, bytes.size() - written);
        // A failed write does not return yet: lp has probably ended early, and its exit code and
        // message below explain more than the write error would. If lp still ends with 0, the
        // count check at the end reports the short job.
        if (n < 0) break;
        written += n;
    }
    // write() only fills QProcess's buffer; with no event loop running here, these waits move it
    // into the pipe.
    while (p.bytesToWrite() > 0 && p.waitForBytesWritten(m_options.timeoutMs)) {}
    // lp reads until end of input, so without this it would keep waiting and the wait below would
    // time out.
    p.closeWriteChannel();
    if (!p.waitForFinished(m_options.timeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
        return failed(QStringLiteral("打印到“%1”超时，打印任务没有送出").arg(t.name));
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString why = processOutput(p);
        return failed(QStringLiteral("打印机“%1”没有接受打印任务：%2")
                          .arg(t.name, why.isEmpty() ? QStringLiteral("lp 退出码 %1").arg(p.exitCode()) : why));
    }
    if (written < bytes.size()) return failed(QStringLiteral("打印到“%1”时数据没有全部送出").arg(t.name));
    return {true, {}};
}

JobResult RawPrinter::toNetwork(const Target& t, const QByteArray& bytes) const
{
    const QString where = QStringLiteral("%1:%2").arg(t.host).arg(t.port);
    QTcpSocket socket;
    socket.connectToHost(t.host, t.port);
    if (!socket.waitForConnected(m_options.timeoutMs))
        return failed(QStringLiteral("无法连接网络打印机“%1”：%2").arg(where, socket.errorString()));
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = socket.write(bytes.constData() + written, bytes.size() - written);
        if (n < 0) return failed(QStringLiteral("向网络打印机“%1”发送数据失败：%2").arg(where, socket.errorString()));
        written += n;
    }
    // The timeout applies to each wait, not to the whole job, so a slow printer may take longer in
    // total as long as it keeps accepting bytes.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(m_options.timeoutMs))
            return failed(QStringLiteral("向网络打印机“%1”发送数据失败：%2").arg(where, socket.errorString()));
    }
    socket.disconnectFromHost();
    // The bytes have left; a printer that keeps the connection open has still received them.
    if (socket.state() != QAbstractSocket::UnconnectedState) socket.waitForDisconnected(m_options.timeoutMs);
    return {true, {}};
}

JobResult RawPrinter::toDevice(const Target& t, const QByteArray& bytes) const
{
    QFile file(t.name);
    // Unbuffered hands each write straight to the system, so a device error shows up in the loop
    // below.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failed(QStringLiteral("无法打开打印设备“%1”：%2").arg(t.name, file.errorString()));
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        // Zero counts as failure too, since a device that accepts nothing would keep this loop
        // running for ever.
        if (n <= 0) return failed(QStringLiteral("写入打印设备“%1”失败：%2").arg(t.name, file.errorString()));
        written += n;
    }
    file.close();
    // Closing can fail as well, so the error state is read once more before the job is reported as
    // done.
    if (file.error() != QFileDevice::NoError)
        return failed(QStringLiteral("写入打印设备“%1”失败：%2").arg(t.name, file.errorString()));
    return {true, {}};
}

}   // namespace qm::rawprint
