/*
 * Checks how a member number is read from a card, using a simulated reader whose cards are files
 * in a temporary folder. Each test writes settings and a card file, calls Read_IC or Read_4442,
 * then compares the number, the messages shown and how often a code was presented to the card. The
 * presentation count matters because a wrong code uses up one of the chip's tries. The fixture
 * replaces the program folder, the card reader and the message sink for the whole process and
 * resets them afterwards.
 */
#include "core/docs/CardReading.h"
#include "core/docs/IC4442.h"
#include "core/ui/UiService.h"
#include "core/util/DES.h"
#include "platform/cardreader/SimulatedCardReader.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <optional>

using qm::card::Card4442;
using qm::card::SimulatedCardReader;

namespace {

// Compared in full with the recorded messages, so a change of wording in the reading code has to
// be repeated here.
const QString kNoReader = QStringLiteral("打开读卡器失败！");
const QString kNoCard = QStringLiteral("没找到卡片，请插入4442卡！");
const QString kWrongCode = QStringLiteral("卡片密码错误！");
// The code on cards made by insert unless another is given; in the settings it is the hex text
// 3a5c01.
constexpr std::array<std::uint8_t, 3> kShopCode{0x3A, 0x5C, 0x01};

// A workstation: its program folder with Sys_Setup.ini and Deploy.ini, the simulated reader
// in place of the configured one, and the messages the operator would see.
class CardReading : public ::testing::Test {
public:
    QTemporaryDir dir;
    // Optional because it can be built only once its folder exists, and so that the table test can
    // rebuild it with fresh counters.
    std::optional<SimulatedCardReader> reader;
    qm::ui::RecordingSink sink;
    qm::ui::Sink* previous = nullptr;

    void SetUp() override
    {
        // Comes first, so that the ini files used from here on are those in the temporary folder.
        qm::setProgramFolderForTesting(dir.path());
        qm::IniFile(dir.filePath(QStringLiteral("Deploy.ini")))
            .writeString(QStringLiteral("IC"), QStringLiteral("CardKey"), QStringLiteral("card-key"));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("reader")));
        reader.emplace(dir.filePath(QStringLiteral("reader")));
        qm::card::setCardReader(&*reader);
        previous = qm::ui::setSink(&sink);
    }
    void TearDown() override
    {
        // The sink and the reader are members of the fixture, so the global pointers to them must
        // be withdrawn before it is destroyed.
        qm::ui::setSink(previous);
        qm::card::setCardReader(nullptr);
        qm::setProgramFolderForTesting(QString());
    }

    qm::IniFile ini() const { return qm::IniFile::sys_Setup(); }
    void settings(bool on, int kind, const QString& code)
    {
        // Kind 0 is the SLE4442 and 1 the M1 card. An empty code is stored as empty text, not as
        // scrambled empty text; the table treats these as two separate cases.
        ini().writeBool(QStringLiteral("IC"), QStringLiteral("ICzt"), on);
        ini().writeInteger(QStringLiteral("IC"), QStringLiteral("IClx"), kind);
        ini().writeString(QStringLiteral("IC"), QStringLiteral("ICPWD"),
                          code.isEmpty() ? QString() : qm::EncrypStr(code, qm::CardPasswordKey()));
    }
    void insert(const QByteArray& memberBytes, std::array<std::uint8_t, 3> code = kShopCode)
    {
        Card4442 card;
        card.code = code;
        // The issuer writes the whole 20-byte field: the code, then zero bytes.
        card.put(32, memberBytes.leftJustified(20, '\0'));
        ASSERT_TRUE(card.save(reader->card4442Path()));
    }
    // Loads the card file afresh, so it sees what a read has written back to the card. A card must
    // be present, since the result is dereferenced unchecked.
    int triesLeft() const { return Card4442::load(reader->card4442Path())->triesLeft(); }
    void putM1(const QByteArray& number)
    {
        QFile f(reader->cardM1Path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(number);
    }
};

struct ReadCase {
    const char* what;
    std::function<void(CardReading&)> arrange;
    bool read;
    const char* number;   // what the caller's box gets; "" = left as it was
    QStringList messages;
    int codesPresented;
};

TEST_F(CardReading, ReadsOrFailsWithExactlyOneMessage)
{
    const ReadCase cases[] = {
        {"reading switched off",
         [](CardReading& t) {
             t.settings(false, 0, {});
             t.insert("10001");
         },
         false,
         "",
         {},
         0},
        {"no [IC] section at all", [](CardReading& t) { t.insert("10002"); }, false, "", {}, 0},
        {"M1 without a card", [](CardReading& t) { t.settings(true, 1, {}); }, false, "", {}, 0},
        {"M1 card",
         [](CardReading& t) {
             t.settings(true, 1, {});
             t.putM1("M1-77");
         },
         true,
         "M1-77",
         {},
         0},
        {"unknown card kind",
         [](CardReading& t) {
             t.settings(true, 2, {});
             t.putM1("M1-78");
         },
         false,
         "",
         {},
         0},
        {"SLE4442 without reader",
         [](CardReading& t) {
             t.settings(true, 0, QStringLiteral("3a5c01"));
             // Without its folder the simulated reader cannot be opened. The loop creates the
             // folder again before the next case.
             QDir(t.reader->folder()).removeRecursively();
         },
         false,
         "",
         {kNoReader},
         0},
        {"SLE4442 without card",
         [](CardReading& t) { t.settings(true, 0, QStringLiteral("3a5c01")); },
         false,
         "",
         {kNoCard},
         0},
        {"SLE4442 wrong code",
         [](CardReading& t) {
             t.settings(true, 0, QStringLiteral("3a5c02"));
             t.insert("10003");
         },
         false,
         "",
         {kWrongCode},
         1},
        {"SLE4442 padded number",
         [](CardReading& t) {
             // Upper-case digits here, lower-case in the other cases: both spellings must give the
             // same code.
             t.settings(true, 0, QStringLiteral("3A5C01"));
             // The length is given because the text contains zero bytes, at which a plain
             // conversion would stop: 3 blanks, 5 digits, 1 blank and 4 zeros make 13.
             t.insert(QByteArray("  \t10004 \0\0\0\0", 13));
         },
         true,
         "10004",
         {},
         1},
        {"number filling all 20 bytes",
         [](CardReading& t) {
             t.settings(true, 0, QStringLiteral("3a5c01"));
             // These are 23 bytes, and leftJustified pads without cutting, so XYZ lies behind the
             // 20-byte field and must not show up in the number.
             t.insert("12345678901234567890XYZ");
         },
         true,
         "12345678901234567890",
         {},
         1},
        {"fresh card, no code set: the factory code",
         [](CardReading& t) {
             t.settings(true, 0, {});
             t.insert("10005", Card4442::kFactoryCode);
         },
         true,
         "10005",
         {},
         1},
        {"stored code not six hex digits is never presented",
         [](CardReading& t) {
             // Five digits cannot form three bytes. The operator gets the wrong-code message, yet
             // the count of 0 shows that the card lost no try.
             t.settings(true, 0, QStringLiteral("3a5c0"));
             t.insert("10006");
         },
         false,
         "",
         {kWrongCode},
         0},
        {"stored code with a non-hex digit",
         [](CardReading& t) {
             t.settings(true, 0, QStringLiteral("3a5c0g"));
             t.insert("10007");
         },
         false,
         "",
         {kWrongCode},
         0},
        {"stored code that unscrambles to nothing: the factory code",
         [](CardReading& t) {
             t.settings(true, 0, {});
             // Written directly, because settings stores plain empty text for an empty code and
             // would never produce this value.
             t.ini().writeString(QStringLiteral("IC"), QStringLiteral("ICPWD"),
                                 qm::EncrypStr(QString(), qm::CardPasswordKey()));
             t.insert("10009", Card4442::kFactoryCode);
         },
         true,
         "10009",
         {},
         1},
        {"stored code that does not unscramble",
         [](CardReading& t) {
             t.settings(true, 0, {});
             t.ini().writeString(QStringLiteral("IC"), QStringLiteral("ICPWD"), QStringLiteral("zz"));
             t.insert("10008");
         },
         false,
         "",
         {kWrongCode},
         0},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts with no settings and no cards. Removing the ini file is what makes the
        // case without an [IC] section possible.
        QFile::remove(qm::IniFile::sys_Setup().path());
        QFile::remove(reader->card4442Path());
        QFile::remove(reader->cardM1Path());
        QDir().mkpath(reader->folder());
        // Resets the counters. The new reader is built in the same storage, so the pointer given
        // to setCardReader in SetUp still refers to it.
        reader.emplace(reader->folder());
        sink.shown.clear();
        c.arrange(*this);

        // A value the user might have entered, which a failed read has to leave untouched.
        QString number = QStringLiteral("typed");
        EXPECT_EQ(qm::Read_IC(number), c.read);
        EXPECT_EQ(number, c.read ? QString::fromUtf8(c.number) : QStringLiteral("typed"));
        EXPECT_EQ(sink.texts(), c.messages);
        for (const auto& s : sink.shown) EXPECT_EQ(s.caption, QStringLiteral("系统信息"));
        EXPECT_EQ(reader->codesPresented(), c.codesPresented);
        // A beep is expected only for a successful read that presented a code; the M1 card is read
        // without one and stays silent.
        EXPECT_EQ(reader->beeps(), c.read && c.codesPresented ? 1 : 0);
    }
}

TEST_F(CardReading, AWrongCodeIsNotPresentedTwiceInARowToOneCard)
{
    settings(true, 0, QStringLiteral("3a5c02"));
    insert("20001");
    QString number;
    EXPECT_FALSE(qm::Read_4442(number));
    // One wrong presentation costs one of three tries.
    EXPECT_EQ(triesLeft(), 2);
    // The operator presses F12 again and again: the chip must not lose its last tries.
    EXPECT_FALSE(qm::Read_4442(number));
    EXPECT_FALSE(qm::Read_4442(number));
    // Three reads, one presentation: the repeats are turned down before reaching the chip, though
    // each still shows the message.
    EXPECT_EQ(reader->codesPresented(), 1);
    EXPECT_EQ(triesLeft(), 2);
    EXPECT_EQ(sink.texts(), QStringList({kWrongCode, kWrongCode, kWrongCode}));

    // Another card may well take that code, so it is presented to it.
    insert("20002", {0x3A, 0x5C, 0x02});
    EXPECT_TRUE(qm::Read_4442(number));
    EXPECT_EQ(number, QStringLiteral("20002"));
    EXPECT_EQ(reader->codesPresented(), 2);

    // Back to the first card with the setting mended: the right code reads it and gives the
    // chip its tries back.
    insert("20001");
    ASSERT_TRUE(Card4442::load(reader->card4442Path()));
    {
        Card4442 card = *Card4442::load(reader->card4442Path());
        // insert has just written a fresh card, so the used try is put back by hand: 0x03 has two
        // of the three low counter bits set, which is two tries left.
        card.errorCounter = 0x03;
        ASSERT_TRUE(card.save(reader->card4442Path()));
    }
    settings(true, 0, QStringLiteral("3a5c01"));
    // Must not be held back by the earlier refusal, as the code now differs from the one that
    // failed.
    EXPECT_TRUE(qm::Read_4442(number));
    EXPECT_EQ(number, QStringLiteral("20001"));
    EXPECT_EQ(triesLeft(), 3);
}

TEST_F(CardReading, EachReadReopensTheReaderOnThePortSet)
{
    settings(true, 0, QStringLiteral("3a5c01"));
    insert("30001");
    QString number;
    ASSERT_TRUE(qm::Read_4442(number));
    ASSERT_TRUE(qm::Read_4442(number));
    // The previous handle is closed before the next open: one handle open, not one per read.
    EXPECT_EQ(reader->openHandles(), 1);
    // Changed between two reads on the same reader, so the failure below also shows that the port
    // setting is read anew each time.
    ini().writeInteger(QStringLiteral("IC"), QStringLiteral("ICdk"), 7);   // no such port
    EXPECT_FALSE(qm::Read_4442(number));
    EXPECT_EQ(sink.texts().value(0), kNoReader);
    // The old handle is closed before the new open is tried, so a failed open leaves none behind.
    EXPECT_EQ(reader->openHandles(), 0);
}

}   // namespace
