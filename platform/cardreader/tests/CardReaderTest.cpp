/*
 * Checks the hex conversion, the simulated reader, the card file format and the choice of the
 * configured reader. The reader tests work on card files in a temporary folder and look at the
 * results both through the reader's statuses and by loading the card file again. The configuration
 * tests move the program folder to a temporary one and put it back afterwards. They compare
 * statuses with 0 and do not name the failure codes.
 */
#include "platform/cardreader/CardReader.h"
#include "platform/cardreader/SimulatedCardReader.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <array>

using qm::card::Card4442;
using qm::card::CardReader;
using qm::card::SimulatedCardReader;

namespace {

TEST(AscHex, TurnsDigitPairsIntoBytes)
{
    struct Case {
        const char* text;
        std::int16_t len;
        bool ok;
        std::array<std::uint8_t, 3> bytes;
    };
    // The table has both letter cases, a text one digit short, a bad last digit and a leading
    // blank, which is not skipped. The empty text with length 0 succeeds without reading a digit.
    const Case cases[] = {
        {"ffffff", 3, true, {0xFF, 0xFF, 0xFF}},
        {"1A2b3C", 3, true, {0x1A, 0x2B, 0x3C}},
        {"000102", 3, true, {0x00, 0x01, 0x02}},
        {"12345", 3, false, {}},   // ends before the third byte
        {"12345g", 3, false, {}},
        {" 12345", 3, false, {}},
        {"", 0, true, {}},
    };
    for (const Case& c : cases) {
        // 0xAA appears in none of the expected results, so a byte written by a refused conversion
        // shows up.
        std::array<std::uint8_t, 3> out{0xAA, 0xAA, 0xAA};
        const bool ok = CardReader::asc_hex(c.text, out.data(), c.len) == 0;
        EXPECT_EQ(ok, c.ok) << c.text;
        if (!ok || c.len == 0) {
            // A refused text leaves the buffer as it was.
            EXPECT_EQ(out, (std::array<std::uint8_t, 3>{0xAA, 0xAA, 0xAA})) << c.text;
        } else {
            EXPECT_EQ(out, c.bytes) << c.text;
        }
    }
}

class SimulatedReader : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString folder() const { return dir.filePath(QStringLiteral("reader")); }
    // The reader's folder is made one level below the temporary one, so that a sibling name can
    // serve as a folder that does not exist.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(folder())); }

    Card4442 insertCard(const std::array<std::uint8_t, 3>& code)
    {
        Card4442 card;
        card.code = code;
        // The length 8 is given so that the two zero bytes are written too; without it the text
        // would end at the first of them.
        card.put(32, QByteArray("  8001\0\0", 8));
        EXPECT_TRUE(card.save(folder() + QStringLiteral("/4442.card")));
        return card;
    }
};

TEST_F(SimulatedReader, AnswersOnlyWhileItsFolderExistsAndSeesOnlyTheCardInIt)
{
    SimulatedCardReader gone(dir.filePath(QStringLiteral("nowhere")));
    EXPECT_LE(gone.auto_init(0, 9600), 0);
    EXPECT_EQ(gone.Read_M1(), QString());

    SimulatedCardReader reader(folder());
    const std::int32_t dev = reader.auto_init(0, 9600);
    ASSERT_GT(dev, 0);
    // The folder exists but holds no card file yet, so the handle is good and the card is missing.
    EXPECT_NE(reader.chk_4442(dev), 0);
    // The card is put in after the reader was opened; the same handle must see it.
    insertCard(Card4442::kFactoryCode);
    EXPECT_EQ(reader.chk_4442(dev), 0);
    EXPECT_NE(reader.chk_4442(dev + 1), 0) << "a handle that was never opened";

    std::uint8_t buf[6] = {};
    ASSERT_EQ(reader.srd_4442(dev, 32, 6, buf), 0);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(buf), 6), QByteArray("  8001"));
    // 250 + 10 is 260, past the 256 bytes.
    EXPECT_NE(reader.srd_4442(dev, 250, 10, buf), 0) << "past the end of main memory";

    EXPECT_EQ(reader.ic_exit(dev), 0);
    EXPECT_NE(reader.chk_4442(dev), 0) << "closed";
    EXPECT_NE(reader.ic_exit(dev), 0);
}

TEST_F(SimulatedReader, ThreeRefusedCodesLockTheCardForGood)
{
    const std::array<std::uint8_t, 3> right{0x12, 0x34, 0x56};
    // Differs from the right code in its last byte only, so all three bytes have to be compared.
    const std::array<std::uint8_t, 3> wrong{0x12, 0x34, 0x57};
    insertCard(right);
    const QString path = folder() + QStringLiteral("/4442.card");
    SimulatedCardReader reader(folder());
    const std::int32_t dev = reader.auto_init(1, 9600);

    // A refusal costs a try; an accepted code gives all three back.
    EXPECT_NE(reader.csc_4442(dev, 3, wrong.data()), 0);
    // Read from the file and not from the reader, which shows that the lost try was stored.
    EXPECT_EQ(Card4442::load(path)->triesLeft(), 2);
    EXPECT_EQ(reader.csc_4442(dev, 3, right.data()), 0);
    EXPECT_EQ(Card4442::load(path)->triesLeft(), 3);

    // The accepted code before has filled the counter again, so it takes three refusals to empty
    // it: 3, 2, 1, 0 tries left.
    for (int i = 0; i < 3; ++i) EXPECT_NE(reader.csc_4442(dev, 3, wrong.data()), 0);
    EXPECT_EQ(Card4442::load(path)->triesLeft(), 0);
    EXPECT_NE(reader.csc_4442(dev, 3, right.data()), 0) << "a locked chip takes no code, not even its own";
    EXPECT_EQ(Card4442::load(path)->triesLeft(), 0);
}

TEST_F(SimulatedReader, ReadsTheM1CardNumber)
{
    SimulatedCardReader reader(folder());
    EXPECT_EQ(reader.Read_M1(), QString());
    QFile f(folder() + QStringLiteral("/m1.card"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The blank and the line end must be trimmed from the number.
    f.write(" 90017\n");
    f.close();
    EXPECT_EQ(reader.Read_M1(), QStringLiteral("90017"));
}

TEST(CardFile, RefusesFilesThatAreNoCard)
{
    // One byte less and one byte more than the 260 of a card file.
    EXPECT_FALSE(Card4442::fromFile(QByteArray(259, '\0')));
    EXPECT_FALSE(Card4442::fromFile(QByteArray(261, '\0')));
    Card4442 card;
    // Two of the three bits are set, a value that the mask in fromFile lets through unchanged.
    card.errorCounter = 0x03;
    card.code = {1, 2, 3};
    card.put(300, "x");   // outside main memory: nothing written
    const auto back = Card4442::fromFile(card.toFile());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->memory, card.memory);
    EXPECT_EQ(back->errorCounter, 0x03);
    EXPECT_EQ(back->code, card.code);
}

class ConfiguredReader : public ::testing::Test {
protected:
    QTemporaryDir dir;
    void SetUp() override { qm::setProgramFolderForTesting(dir.path()); }
    void TearDown() override { qm::setProgramFolderForTesting(QString()); }
};

TEST_F(ConfiguredReader, NoSettingMeansNoReaderAndNothingBreaks)
{
    CardReader& r = qm::card::cardReader();
    EXPECT_LE(r.auto_init(0, 9600), 0);
    EXPECT_NE(r.chk_4442(1), 0);
    EXPECT_EQ(r.Read_M1(), QString());
}

TEST_F(ConfiguredReader, SimFolderRelativeToTheProgramFolderKeepsItsOpenHandle)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("cards")));
    qm::IniFile::sys_Setup().writeString(QStringLiteral("IC"), QStringLiteral("SimFolder"), QStringLiteral("cards"));
    auto* first = dynamic_cast<SimulatedCardReader*>(&qm::card::cardReader());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->folder(), QDir::cleanPath(dir.filePath(QStringLiteral("cards"))));
    const std::int32_t dev = first->auto_init(0, 9600);
    ASSERT_GT(dev, 0);
    // The same object must come back, or the handle opened above would mean nothing to the next
    // call.
    EXPECT_EQ(&qm::card::cardReader(), first);
    EXPECT_EQ(qm::card::cardReader().dv_beep(dev, 10), 0);

    SimulatedCardReader replacement(dir.path());
    qm::card::setCardReader(&replacement);
    EXPECT_EQ(&qm::card::cardReader(), &replacement);
    // The replacement is a local object and the override a bare pointer, so it has to be taken out
    // before this test ends.
    qm::card::setCardReader(nullptr);

    // This destroys the simulated reader at the next cardReader() call; first must not be used
    // after it.
    qm::IniFile::sys_Setup().writeString(QStringLiteral("IC"), QStringLiteral("SimFolder"), QString());
    EXPECT_EQ(dynamic_cast<SimulatedCardReader*>(&qm::card::cardReader()), nullptr);
}

}   // namespace
