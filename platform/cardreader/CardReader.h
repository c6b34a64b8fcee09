#pragma once
// The member-card readers as the programs see them: the SLE4442 contact reader's calls and
// the M1 contactless reader's one call, behind one interface. Statuses are 0 for done and
// anything else for a failure, as the readers' own libraries answer.
//
// Which reader a workstation has is Sys_Setup.ini [IC] SimFolder: a folder that holds the
// simulated reader's cards (see SimulatedCardReader.h), relative to the program folder
// unless absolute. Without it the workstation has no reader: every call fails and Read_M1
// reads nothing, so a program without a reader still starts and runs.
#include <QString>
#include <cstdint>

namespace qm::card {

class CardReader {
public:
    virtual ~CardReader() = default;

    // Opens the reader on a port (0 COM1, 1 COM2, 2 COM3, 3 USB); the device handle, or 0 or
    // less when no reader answers there.
    virtual std::int32_t auto_init(std::int16_t port, std::int32_t baud) = 0;
    virtual std::int16_t ic_exit(std::int32_t icdev) = 0;
    // 0 when an SLE4442 card is in the reader.
    virtual std::int16_t chk_4442(std::int32_t icdev) = 0;
    // Presents the card's programmable security code; 0 when the card accepts it. Every
    // refusal costs one of the chip's three tries, and a chip without tries is locked for good.
    virtual std::int16_t csc_4442(std::int32_t icdev, std::int16_t len, const std::uint8_t* code) = 0;
    // Reads len bytes of main memory from offset into buffer.
    virtual std::int16_t srd_4442(std::int32_t icdev, std::int16_t offset, std::int16_t len, std::uint8_t* buffer) = 0;
    virtual std::int16_t dv_beep(std::int32_t icdev, std::int16_t time) = 0;

    // The number of the M1 card on the contactless reader; empty when none could be read.
    virtual QString Read_M1() = 0;

    // Hex digits to bytes, two digits a byte, the first one high: len bytes from 2*len
    // characters. Not 0 (and the buffer untouched) when a character is not a hex digit or the
    // text ends early. The same for every reader, so it needs none.
    static std::int16_t asc_hex(const char* asc, std::uint8_t* hex, std::int16_t len);
};

// The workstation's reader as Sys_Setup.ini [IC] SimFolder says; the simulated reader is
// kept while the setting names the same folder, so its open handle lives between reads.
CardReader& cardReader();

// Puts a reader in place of the configured one (nullptr: back to the setting). Not owned.
void setCardReader(CardReader* reader);

}   // namespace qm::card
