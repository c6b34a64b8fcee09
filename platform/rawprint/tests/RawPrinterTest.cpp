#include "platform/rawprint/RawPrinter.h"

#include <QCoreApplication>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

namespace {

using qm::rawprint::Options;
using qm::rawprint::RawPrinter;
using qm::rawprint::Target;

// GoogleTest builds a new fixture for every test, so each one starts with an empty folder, which
// is removed with its contents afterwards.
class RawPrinterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // QCoreApplication keeps references to argc and argv, so they must live as long as it
        // does; static storage ensures that. The application itself is never deleted and stays
        // until the process ends.
        static int argc = 1;
        static char name[] = "test_rawprint";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }

    // A receipt as the printer gets it: GBK text, ESC/POS commands, NUL bytes, a line feed.
    static QByteArray receipt()
    {
        // The length is given because the third byte is NUL: read as a C string, the command would
        // end after two bytes.
        QByteArray b("\x1b\x70\x00\x3c\x3f", 5);
        b += "\x1b\x21\x30";
        b += QByteArray::fromHex("bbe1d4b1b3e4d6b5");   // 会员充值 in GBK
        b += '\n';
        b += QByteArray(3, '\0');
        b += QByteArray(32, '*') + '\n';
        return b;
    }

    // An executable shell script in the temporary folder, standing in for a CUPS command.
    QString script(const QString& name, const QByteArray& body)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + body);
        // Closing flushes the text and releases the file; Linux refuses to execute a file that is
        // still open for writing.
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }

    // A file that was never written reads as empty, so the comparison fails instead of the test
    // stopping here.
    QByteArray read(const QString& name)
    {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

TEST_F(RawPrinterTest, TargetsAreToldApartByTheirForm)
{
    struct Case {
        const char* text;
        Target::Kind kind;
        const char* name;
        const char* host;
        quint16 port;
    };
    // The blanks around " XP-80C " are trimmed, and "[::1]" loses its brackets. Unused fields must
    // stay at their defaults: no host for a queue, no name for a network printer.
    const Case cases[] = {
        {"POS58", Target::Kind::Queue, "POS58", "", 0},
        {" XP-80C ", Target::Kind::Queue, "XP-80C", "", 0},
        {"小票打印机", Target::Kind::Queue, "小票打印机", "", 0},
        {"192.168.1.50:9100", Target::Kind::Network, "", "192.168.1.50", 9100},
        {"printer.shop.lan:9100", Target::Kind::Network, "", "printer.shop.lan", 9100},
        {"[::1]:9100", Target::Kind::Network, "", "::1", 9100},
        {"/dev/usb/lp0", Target::Kind::Device, "/dev/usb/lp0", "", 0},
        {"/tmp/receipt.bin", Target::Kind::Device, "/tmp/receipt.bin", "", 0},
    };
    for (const Case& c : cases) {
        QString error;
        const auto t = Target::parse(QString::fromUtf8(c.text), &error);
        // Has to be an ASSERT, as the lines below dereference t.
        ASSERT_TRUE(t) << c.text << ": " << error.toStdString();
        EXPECT_EQ(t->kind, c.kind) << c.text;
        EXPECT_EQ(t->name, QString::fromUtf8(c.name)) << c.text;
        EXPECT_EQ(t->host, QString::fromUtf8(c.host)) << c.text;
        EXPECT_EQ(t->port, c.port) << c.text;
    }
    // Names lp would misread, or that CUPS never gives a queue, are refused before anything runs.
    for (const char* bad : {"", "   ", "-d other", "-oraw", "two words", "a/b", "a#b", "host:0", "host:70000"}) {
        // "host:0" and "host:70000" have the network form and fail at the port range; the other
        // non-blank texts fail at the queue pattern.
        QString error;
        EXPECT_FALSE(Target::parse(QString::fromUtf8(bad), &error)) << bad;
        EXPECT_FALSE(error.isEmpty()) << bad;
    }
}

TEST_F(RawPrinterTest, FileTargetGetsTheBytesExactly)
{
    const QString path = dir.filePath(QStringLiteral("receipt.bin"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(1000, 'x'));   // a longer earlier job must not show through
    old.close();
    const auto r = RawPrinter().send(path, receipt());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.error.isEmpty());
    // The receipt has 53 bytes, so if opening did not truncate the file, 947 bytes of the earlier
    // job would follow it.
    EXPECT_EQ(read(QStringLiteral("receipt.bin")), receipt());
}

TEST_F(RawPrinterTest, MissingDeviceIsReported)
{
    const auto r = RawPrinter().send(QStringLiteral("/nonexistent-qm/usb/lp0"), receipt());
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("/nonexistent-qm/usb/lp0"))) << r.error.toStdString();
}

TEST_F(RawPrinterTest, NetworkPrinterOnLoopbackGetsTheBytesExactly)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QString target = QStringLiteral("127.0.0.1:%1").arg(server.serverPort());
    // Bigger than one socket buffer, so the writing really has to wait for the printer.
    QByteArray job;
    // 4000 receipts of 53 bytes make 212000 bytes.
    for (int i = 0; i < 4000; ++i) job += receipt();

    QByteArray got;
    qm::rawprint::JobResult result;
    // Both ends block while they wait, so the sender needs a thread of its own. It writes result,
    // which is read here only after join().
    std::thread client([&] { result = RawPrinter().send(target, job); });
    ASSERT_TRUE(server.waitForNewConnection(30000));
    QTcpSocket* peer = server.nextPendingConnection();
    ASSERT_NE(peer, nullptr);
    // Bytes can still be buffered after the sender has closed, so the loop goes on until the
    // connection is gone and the buffer is empty.
    while (peer->state() == QAbstractSocket::ConnectedState || peer->bytesAvailable() > 0) {
        if (peer->bytesAvailable() == 0 && !peer->waitForReadyRead(30000)) break;
        got += peer->readAll();
    }
    client.join();
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(got.size(), job.size());
    // Compared as a plain bool, so a mismatch does not print both 212000-byte arrays.
    EXPECT_TRUE(got == job);
}

TEST_F(RawPrinterTest, NetworkPrinterThatIsOffIsReported)
{
    // The system picks a free port for the probe; once the probe is closed, connecting to that
    // port should be refused.
    quint16 port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }   // closed again: nothing listens there now
    Options o;
    o.timeoutMs = 2000;
    const QString target = QStringLiteral("127.0.0.1:%1").arg(port);
    const auto r = RawPrinter(o).send(target, receipt());
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(target)) << r.error.toStdString();
}

TEST_F(RawPrinterTest, CupsQueueGetsARawJobWithTheBytesOnStandardInput)
{
    Options o;
    // This lp writes its arguments, one per line, to "args" and its input to "job", both beside
    // the script and so in the fixture's folder. It ends with code 0, which send takes as
    // acceptance.
    o.lpProgram = script(QStringLiteral("lp"),
                         "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args\"\n"
                         "cat > \"$(dirname \"$0\")/job\"\n"
                         "echo 'request id is POS58-7 (0 file(s))'\n");
    const auto r = RawPrinter(o).send(QStringLiteral("POS58"), receipt());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(read(QStringLiteral("job")), receipt());
    // One line per argument shows that the queue and the title arrive separately, and that the
    // default job name is used.
    EXPECT_EQ(read(QStringLiteral("args")), QByteArray("-d\nPOS58\n-o\nraw\n-t\nPOS_Print\n"));
}

TEST_F(RawPrinterTest, CupsRefusalAndMissingCupsAreReported)
{
    Options refusing;
    // Reads all its input before refusing, so the failure comes from exit code 1 and not from a
    // broken pipe. The line on standard error has to appear in the operator's text.
    refusing.lpProgram = script(QStringLiteral("lp"),
                                "cat > /dev/null\n"
                                "echo 'lp: The printer or class does not exist.' >&2\n"
                                "exit 1\n");
    auto r = RawPrinter(refusing).send(QStringLiteral("POS58"), receipt());
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("POS58"))) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(QStringLiteral("does not exist"))) << r.error.toStdString();

    Options absent;
    // No such file exists in the folder, so the process cannot start and the message is the one
    // about CUPS not being installed.
    absent.lpProgram = dir.filePath(QStringLiteral("no-lp-here"));
    r = RawPrinter(absent).send(QStringLiteral("POS58"), receipt());
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("CUPS"))) << r.error.toStdString();

    // The machine's own CUPS, whatever it has: a queue nobody made is never reported as printed.
    r = RawPrinter().send(QStringLiteral("qm-no-such-queue"), receipt());
    EXPECT_FALSE(r.ok);
    // The texts for a missing lp, a timeout and a refusal all carry the queue name, so this holds
    // with or without CUPS on the machine.
    EXPECT_TRUE(r.error.contains(QStringLiteral("qm-no-such-queue"))) << r.error.toStdString();
}

TEST_F(RawPrinterTest, InstalledPrintersComeFromCups)
{
    Options o;
    // Exits with 2 unless the first argument is -e, which proves the option is passed; the blank
    // line it prints must not become a queue.
    o.lpstatProgram = script(QStringLiteral("lpstat"),
                             "[ \"$1\" = -e ] || exit 2\nprintf 'POS58\\nOffice_Laser\\n\\n'\n");
    // Filled beforehand to show that a successful query clears it.
    QString error = QStringLiteral("stale");
    EXPECT_EQ(RawPrinter(o).installedPrinters(&error), (QStringList{"POS58", "Office_Laser"}));
    EXPECT_TRUE(error.isEmpty());

    o.lpstatProgram = script(QStringLiteral("lpstat"), "echo 'lpstat: Scheduler is not running.' >&2\nexit 1\n");
    EXPECT_TRUE(RawPrinter(o).installedPrinters(&error).isEmpty());
    // lpstat started but ended with 1, so its own message must reach the caller, unlike the next
    // case, where nothing can be started.
    EXPECT_TRUE(error.contains(QStringLiteral("Scheduler is not running"))) << error.toStdString();

    o.lpstatProgram = dir.filePath(QStringLiteral("no-lpstat-here"));
    EXPECT_TRUE(RawPrinter(o).installedPrinters(&error).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("CUPS"))) << error.toStdString();
}

}   // namespace
