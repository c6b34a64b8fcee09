#include "platform/cardreader/CardReader.h"
#include "platform/cardreader/SimulatedCardReader.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"
#include <QDir>
#include <memory>
#include <mutex>

namespace qm::card {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The workstation without a reader.
class NoCardReader final : public CardReader {
public:
    std::int32_t auto_init(std::int16_t, std::int32_t) override { return -1; }
    std::int16_t ic_exit(std::int32_t) override { return -1; }
    std::int16_t chk_4442(std::int32_t) override { return -1; }
    std::int16_t csc_4442(std::int32_t, std::int16_t, const std::uint8_t*) override { return -1; }
    std::int16_t srd_4442(std::int32_t, std::int16_t, std::int16_t, std::uint8_t*) override { return -1; }
    std::int16_t dv_beep(std::int32_t, std::int16_t) override { return -1; }
    QString Read_M1() override { return {}; }
};

std::mutex g_mutex;
CardReader* g_override = nullptr;
std::unique_ptr<SimulatedCardReader> g_simulated;

}   // namespace

std::int16_t CardReader::asc_hex(const char* asc, std::uint8_t* hex, std::int16_t len)
{
    // Len counts bytes, not characters: 3 reads six characters. A len of 0 succeeds and writes
    // nothing; one above 256 is refused because the digits go through the local array first.
    if (!asc || !hex || len < 0) return -1;
    std::uint8_t bytes[256];
    if (len > std::int16_t(sizeof bytes)) return -1;
    for (int i = 0; i < len; ++i) {
        // A text that ends early stops at its terminating zero, which is no hex digit.
        const int high = hexValue(asc[2 * i]);
        if (high < 0) return -1;
        const int low = hexValue(asc[2 * i + 1]);
        if (low < 0) return -1;
        // "1A" gives high 1 and low 10, so 1 << 4 | 10 is 0x1A.
        bytes[i] = std::uint8_t(high << 4 | low);
    }
    for (int i = 0; i < len; ++i) hex[i] = bytes[i];
    return 0;
}

CardReader& cardReader()
{
    static NoCardReader none;
    std::lock_guard lock(g_mutex);
    if (g_override) return *g_override;
    QString folder = IniFile::sys_Setup().readString(QStringLiteral("IC"), QStringLiteral("SimFolder")).trimmed();
    if (folder.isEmpty()) {
        g_simulated.reset();
        return none;
    }
    if (QDir::isRelativePath(folder)) folder = inProgramFolder(folder);
    folder = QDir::cleanPath(folder);
    // A changed folder destroys the old reader with its open handles, so a reference from an
    // earlier call must not be kept across a change of the setting.
    if (!g_simulated || g_simulated->folder() != folder) g_simulated = std::make_unique<SimulatedCardReader>(folder);
    return *g_simulated;
}

void setCardReader(CardReader* reader)
{
    std::lock_guard lock(g_mutex);
    g_override = reader;
}

}   // namespace qm::card
