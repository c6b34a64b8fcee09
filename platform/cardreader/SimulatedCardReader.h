#pragma once
// A card reader without hardware: a folder is the reader and files in it are the cards in it.
//   "4442.card"  the SLE4442 card in the contact slot: 256 bytes of main memory, then the
//                security memory as the chip keeps it: the error counter (one bit per try
//                left, 0x07 for a card in good standing) and the 3-byte security code.
//   "m1.card"    the M1 card on the contactless reader: its number as text.
// The reader answers on every port while the folder exists. A refused security code clears
// one bit of the counter in the file, an accepted one sets all three again, a counter at 0
// refuses every code: the chip's own rules, so the programs meet a locked card here too.
#include "platform/cardreader/CardReader.h"
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <set>

namespace qm::card {

struct Card4442 {
    static constexpr int kMemorySize = 256;
    static constexpr std::uint8_t kFullCounter = 0x07;
    static constexpr std::array<std::uint8_t, 3> kFactoryCode{0xFF, 0xFF, 0xFF};

    QByteArray memory = QByteArray(kMemorySize, char(0xFF));
    std::uint8_t errorCounter = kFullCounter;
    std::array<std::uint8_t, 3> code = kFactoryCode;

    // Writes bytes into main memory from address (the issuer's card writer).
    void put(int address, const QByteArray& bytes);
    int triesLeft() const;

    QByteArray toFile() const;
    static std::optional<Card4442> fromFile(const QByteArray& bytes);
    static std::optional<Card4442> load(const QString& path);
    bool save(const QString& path) const;
};

class SimulatedCardReader : public CardReader {
public:
    explicit SimulatedCardReader(const QString& folder);

    QString folder() const { return m_folder; }
    QString card4442Path() const;
    QString cardM1Path() const;

    std::int32_t auto_init(std::int16_t port, std::int32_t baud) override;
    std::int16_t ic_exit(std::int32_t icdev) override;
    std::int16_t chk_4442(std::int32_t icdev) override;
    std::int16_t csc_4442(std::int32_t icdev, std::int16_t len, const std::uint8_t* code) override;
    std::int16_t srd_4442(std::int32_t icdev, std::int16_t offset, std::int16_t len, std::uint8_t* buffer) override;
    std::int16_t dv_beep(std::int32_t icdev, std::int16_t time) override;
    QString Read_M1() override;

    // What the reader went through, for the tests that drive it.
    int codesPresented() const { return m_codesPresented; }
    int beeps() const { return m_beeps; }
    int openHandles() const { return int(m_open.size()); }

private:
    bool isOpen(std::int32_t icdev) const;

    QString m_folder;
    std::set<std::int32_t> m_open;
    std::int32_t m_nextHandle = 1;
    int m_codesPresented = 0;
    int m_beeps = 0;
};

}   // namespace qm::card
