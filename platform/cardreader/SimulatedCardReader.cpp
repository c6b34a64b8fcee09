/*
 * Plays a card reader from files in a folder. A program opens a handle with auto_init and passes
 * it to the 4442 calls, which refuse a handle that is not in the open set. Card4442 is loaded from
 * its file anew at each call, so a card file put in, changed or removed between calls is noticed
 * at once. The only write is the error counter after a code was presented, so lost tries outlive
 * the reader object. Read_M1 needs no handle.
 */
#include "platform/cardreader/SimulatedCardReader.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace qm::card {

namespace {

constexpr std::int16_t kNotOpen = 1;
constexpr std::int16_t kNoCard = 2;
constexpr std::int16_t kRefused = 3;
constexpr std::int16_t kLocked = 4;
constexpr std::int16_t kBadArgument = 5;
constexpr std::int16_t kWriteFailed = 6;

// 256 bytes of memory, 1 of error counter and 3 of code make 260.
constexpr int kFileSize = Card4442::kMemorySize + 4;

}   // namespace

void Card4442::put(int address, const QByteArray& bytes)
{
    // Bytes that fall outside the memory are dropped one by one: four bytes at address 254 store
    // the first two.
    for (int i = 0; i < bytes.size() && address + i < kMemorySize; ++i)
        if (address + i >= 0) memory[address + i] = bytes[i];
}

// Counts the set bits among the lowest three: 0x03 gives 1 + 1 + 0, two tries.
int Card4442::triesLeft() const { return (errorCounter & 1) + (errorCounter >> 1 & 1) + (errorCounter >> 2 & 1); }

QByteArray Card4442::toFile() const
{
    // Memory is padded or cut to exactly 256 bytes, because fromFile finds the counter and the
    // code by their position after it.
    QByteArray bytes = memory.leftJustified(kMemorySize, char(0xFF), true);
    bytes.append(char(errorCounter));
    for (std::uint8_t b : code) bytes.append(char(b));
    return bytes;
}

std::optional<Card4442> Card4442::fromFile(const QByteArray& bytes)
{
    if (bytes.size() != kFileSize) return std::nullopt;
    Card4442 card;
    card.memory = bytes.left(kMemorySize);
    card.errorCounter = std::uint8_t(bytes[kMemorySize]) & kFullCounter;
    for (int i = 0; i < 3; ++i) card.code[std::size_t(i)] = std::uint8_t(bytes[kMemorySize + 1 + i]);
    return card;
}

std::optional<Card4442> Card4442::load(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    // Asks for one byte more than a card has, so that a file that is too long fails the size check
    // instead of being cut to fit.
    return fromFile(f.read(kFileSize + 1));
}

bool Card4442::save(const QString& path) const
{
    // QSaveFile replaces the card file only on commit, so a failed write leaves the old card in
    // place.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(toFile());
    return f.commit();
}

SimulatedCardReader::SimulatedCardReader(const QString& folder) : m_folder(folder) {}

QString SimulatedCardReader::card4442Path() const { return m_folder + QStringLiteral("/4442.card"); }
QString SimulatedCardReader::cardM1Path() const { return m_folder + QStringLiteral("/m1.card"); }

bool SimulatedCardReader::isOpen(std::int32_t icdev) const { return m_open.count(icdev) != 0; }

std::int32_t SimulatedCardReader::auto_init(std::int16_t port, std::int32_t baud)
{
    if (port < 0 || port > 3 || baud <= 0) return -1;
    if (!QFileInfo(m_folder).isDir()) return -1;
    // Numbers are not given out again after ic_exit, so a closed handle stays refused.
    const std::int32_t handle = m_nextHandle++;
    m_open.insert(handle);
    return handle;
}

std::int16_t SimulatedCardReader::ic_exit(std::int32_t icdev) { return m_open.erase(icdev) ? 0 : kNotOpen; }

std::int16_t SimulatedCardReader::chk_4442(std::int32_t icdev)
{
    if (!isOpen(icdev)) return kNotOpen;
    return Card4442::load(card4442Path()) ? 0 : kNoCard;
}

std::int16_t SimulatedCardReader::csc_4442(std::int32_t icdev, std::int16_t len, const std::uint8_t* code)
{
    if (!isOpen(icdev)) return kNotOpen;
    if (len != 3 || !code) return kBadArgument;
    std::optional<Card4442> card = Card4442::load(card4442Path());
    if (!card) return kNoCard;
    ++m_codesPresented;
    if (card->errorCounter == 0) return kLocked;
    const bool match = std::equal(card->code.begin(), card->code.end(), code);
    const std::uint8_t before = card->errorCounter;
    if (match) {
        card->errorCounter = Card4442::kFullCounter;
    } else {
        // The chip spends a try before it compares: clear the highest bit still set.
        for (int bit = 2; bit >= 0; --bit) {
            // Wrong codes take the counter from 0x07 to 0x03, 0x01 and then 0.
            if (card->errorCounter & (1 << bit)) {
                card->errorCounter = std::uint8_t(card->errorCounter & ~(1 << bit));
                break;
            }
        }
    }
    // A right code on a full counter changes nothing, so the file is not written.
    if (card->errorCounter != before && !card->save(card4442Path())) return kWriteFailed;
    return match ? 0 : kRefused;
}

std::int16_t SimulatedCardReader::srd_4442(std::int32_t icdev, std::int16_t offset, std::int16_t len,
                                           std::uint8_t* buffer)
{
    if (!isOpen(icdev)) return kNotOpen;
    // The sum is made in int and cannot overflow; offset 250 with len 10 gives 260 and is refused,
    // while 250 with 6 just fits.
    if (!buffer || offset < 0 || len < 0 || offset + len > Card4442::kMemorySize) return kBadArgument;
    const std::optional<Card4442> card = Card4442::load(card4442Path());
    if (!card) return kNoCard;
    for (int i = 0; i < len; ++i) buffer[i] = std::uint8_t(card->memory[offset + i]);
    return 0;
}

std::int16_t SimulatedCardReader::dv_beep(std::int32_t icdev, std::int16_t)
{
    if (!isOpen(icdev)) return kNotOpen;
    ++m_beeps;
    return 0;
}

QString SimulatedCardReader::Read_M1()
{
    if (!QFileInfo(m_folder).isDir()) return {};
    QFile f(cardM1Path());
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.read(256)).trimmed();
}

}   // namespace qm::card
