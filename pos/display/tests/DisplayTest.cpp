// The pole display on a pseudo-terminal pair: the bytes that reach the display for each
// routine, the port chosen by setting, and a port that cannot be opened answering false.
#include "pos/display/COM_KX.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"
#include <QCoreApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

using namespace qm;
using namespace qm::pos;

namespace {

// The display's side of the line: the master of a pty whose slave the program opens as COM1.
class PoleDisplay : public ::testing::Test {
protected:
    // Makes a pseudo-terminal and enters its slave as COM1 in the settings of a temporary program
    // folder, so COM_Open(1) talks to m_master.
    void SetUp() override
    {
        // QCoreApplication keeps references to argc and argv, so they are static and outlive this
        // function.
        static int argc = 1;
        static char name[] = "test_posdisplay";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        ASSERT_TRUE(m_folder.isValid());
        // Must come before IniFile::sysSetup(), so that the COM1 entry goes into the temporary
        // folder.
        setProgramFolderForTesting(m_folder.path());
        // O_NOCTTY keeps the terminal from becoming the test's controlling one.
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(m_master, 0);
        ASSERT_EQ(grantpt(m_master), 0);
        // The slave cannot be opened before the master has been granted and unlocked.
        ASSERT_EQ(unlockpt(m_master), 0);
        termios raw{};
        tcgetattr(m_master, &raw);
        // Raw mode switches off echo, line buffering and character translation, so control bytes
        // and the closing CR arrive unchanged.
        cfmakeraw(&raw);
        tcsetattr(m_master, TCSANOW, &raw);
        IniFile ini = IniFile::sysSetup();
        ini.writeString(QStringLiteral("COM_KX"), QStringLiteral("COM1"), QString::fromLatin1(ptsname(m_master)));
    }
    void TearDown() override
    {
        // Runs while the master is still open, so the last clear command has a receiver. A test
        // that already closed the port gets a harmless false.
        COM_Close();
        if (m_master >= 0) close(m_master);
        setProgramFolderForTesting({});
    }
    // What arrived since the last read.
    QByteArray received()
    {
        QByteArray bytes;
        pollfd p{m_master, POLLIN, 0};
        // Reads until the line has been quiet for 200 ms, which gathers commands sent in several
        // writes. Once the slave is closed and its data is read, poll reports a hang-up without
        // POLLIN, which ends the loop.
        while (poll(&p, 1, 200) > 0 && (p.revents & POLLIN)) {
            char buffer[256];
            const ssize_t n = read(m_master, buffer, sizeof buffer);
            if (n <= 0) break;
            bytes.append(buffer, int(n));
        }
        return bytes;
    }

    QTemporaryDir m_folder;
    int m_master = -1;
};

TEST_F(PoleDisplay, SendsEachCommandsBytesInOrder)
{
    ASSERT_TRUE(COM_Open(1, kDisplayBaud));
    EXPECT_EQ(received(), QByteArray("\x0C"));
    EXPECT_TRUE(COM_Data(TotalLamp, 1234.5));
    EXPECT_EQ(received(), QByteArray("\x1Bs2\x1BQA1234.5\r"));
    EXPECT_TRUE(COM_Data(TotalLamp, 0));
    EXPECT_EQ(received(), QByteArray("\x1Bs2\x1BQA0\r"));
    EXPECT_TRUE(COM_Clear());
    EXPECT_EQ(received(), QByteArray("\x0C"));
    EXPECT_TRUE(COM_Close());
    EXPECT_EQ(received(), QByteArray("\x0C"));
    // Closed: nothing goes out and the routines say so.
    EXPECT_FALSE(COM_Data(TotalLamp, 5));
    EXPECT_EQ(received(), QByteArray());
}

TEST_F(PoleDisplay, APortThatCannotOpenAnswersFalse)
{
    IniFile ini = IniFile::sysSetup();
    // A path inside the temporary folder that does not exist makes the open fail on any machine,
    // whatever serial ports it has.
    ini.writeString(QStringLiteral("COM_KX"), QStringLiteral("COM3"), m_folder.filePath(QStringLiteral("no-such-tty")));
    EXPECT_FALSE(COM_Open(3, kDisplayBaud));
    EXPECT_FALSE(COM_Data(TotalLamp, 12));
    EXPECT_FALSE(COM_Clear());
    // Numbers below 1 are refused before a device is looked up.
    EXPECT_FALSE(COM_Open(0, kDisplayBaud));
    EXPECT_EQ(received(), QByteArray());
}

TEST(PoleDisplayText, AmountsUseThePointInEveryLocale)
{
    const QLocale before;
    // German writes a decimal comma, so text made with the default locale would read 12,5 and
    // fail.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        double amount;
        const char* text;
    };
    // 0.1 + 0.2 is slightly above 0.3 in binary; rounding to 15 significant digits gives 0.3
    // again.
    for (const Case& c : {Case{12.5, "12.5"}, Case{30, "30"}, Case{0, "0"}, Case{-42.75, "-42.75"},
                          Case{0.1 + 0.2, "0.3"}, Case{1234567.891, "1234567.891"}}) {
        EXPECT_EQ(displayAmountText(c.amount), QString::fromLatin1(c.text)) << c.text;
    }
    // A failed EXPECT does not leave the function, so the old locale is restored for later tests
    // either way.
    QLocale::setDefault(before);
    EXPECT_EQ(displayLampBytes(ChangeLamp), QByteArray("\x1Bs4"));
    EXPECT_EQ(displayDevice(2), QStringLiteral("/dev/ttyS1"));
}

}   // namespace
