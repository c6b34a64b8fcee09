/*
 * Reads the member code from the card in fixed steps: open the reader, check for a card, present
 * the code, read the bytes. Read_4442 runs them in that order and stops at the first failure. The
 * steps share the reader handle icdev, so Init_4442 has to come before the others. Pass_4442 also
 * remembers the last refused card and code between reads.
 */
#include "core/docs/IC4442.h"
#include "core/ui/UiService.h"
#include "core/util/DES.h"
#include "platform/cardreader/CardReader.h"
#include "platform/encoding/Gbk.h"
#include "platform/ini/IniFile.h"
#include <QByteArray>
#include <array>
#include <cstdint>
#include <optional>

namespace qm {

namespace {

const QString kSection = QStringLiteral("IC");
const QString kFactoryCode = QStringLiteral("ffffff");
constexpr std::int16_t kCodeBytes = 3;
constexpr std::int16_t kCodeAddress = 32;
constexpr std::int16_t kCodeLength = 20;
// What tells one card from another before its code is known: the chip's header and the
// member code, both readable without the code.
constexpr std::int16_t kFingerprintLength = kCodeAddress + kCodeLength;

// The handle of the open reader; 0 until the first Init_4442, and not above 0 after a failed one.
std::int32_t icdev = 0;
std::int32_t st = 0;
std::int16_t offset = 0;
std::int16_t len = 0;

struct Refusal {
    QByteArray card;
    std::array<std::uint8_t, kCodeBytes> code;
};
// Holds one refusal only, so another card or another code replaces it.
std::optional<Refusal> lastRefusal;

bool fail(const QString& text)
{
    ui::info(text);
    return false;
}

// Six digits make exactly the three bytes of kCodeBytes, two digits to a byte.
bool isSixHexDigits(const QString& code)
{
    if (code.size() != 6) return false;
    for (QChar c : code)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) return false;
    return true;
}

// No value means that the stored text could not be unscrambled. That is kept apart from an empty
// setting, so a damaged one does not lead to the factory code being tried.
std::optional<QString> cardCode()
{
    const QString stored = IniFile::sys_Setup().readString(kSection, QStringLiteral("ICPWD"));
    if (stored.isEmpty()) return kFactoryCode;
    try {
        // A code scrambled from nothing, as older settings stored "no code", is no code either.
        const QString code = UncrypStr(stored, CardPasswordKey());
        return code.isEmpty() ? kFactoryCode : code;
    } catch (const ScramblerError&) {
        return std::nullopt;
    }
}

// Covers bytes 0 to 51, that is 32 before the member code and its 20. A failed read gives an empty
// array, and two empty ones compare equal.
QByteArray fingerprint()
{
    QByteArray bytes(kFingerprintLength, '\0');
    if (card::cardReader().srd_4442(icdev, 0, kFingerprintLength, reinterpret_cast<std::uint8_t*>(bytes.data())) != 0)
        return {};
    return bytes;
}

// Cut at the zero byte before decoding, so leftovers behind it never reach the text: " A12 ", a
// zero and old bytes give "A12".
QString memberCode(const QByteArray& raw)
{
    const qsizetype end = raw.indexOf('\0');
    const QString text = gbk::decode(end < 0 ? raw : raw.left(end));
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text[from] <= u' ') ++from;
    while (to > from && text[to - 1] <= u' ') --to;
    return text.mid(from, to - from);
}

}   // namespace

bool Init_4442()
{
    card::CardReader& reader = card::cardReader();
    const int port = IniFile::sys_Setup().readInteger(kSection, QStringLiteral("ICdk"), 0);
    // Closes the handle of the previous read before icdev is overwritten, as the old value is
    // needed for it.
    st = reader.ic_exit(icdev);
    icdev = reader.auto_init(std::int16_t(port), 9600);
    if (icdev <= 0) return fail(QStringLiteral("打开读卡器失败！"));
    return true;
}

bool Test_4442()
{
    st = card::cardReader().chk_4442(icdev);
    if (st != 0) return fail(QStringLiteral("没找到卡片，请插入4442卡！"));
    return true;
}

bool Pass_4442()
{
    const QString refused = QStringLiteral("卡片密码错误！");
    const std::optional<QString> code = cardCode();
    if (!code || !isSixHexDigits(*code)) return fail(refused);

    card::CardReader& reader = card::cardReader();
    std::array<std::uint8_t, kCodeBytes> bytes{};
    st = card::CardReader::asc_hex(code->toLatin1().constData(), bytes.data(), kCodeBytes);

    const QByteArray card = fingerprint();
    // Checked before the code goes to the chip, so repeated reads of a refused card use up no
    // further tries. A changed ICPWD gives other bytes and is let through.
    if (lastRefusal && lastRefusal->card == card && lastRefusal->code == bytes) return fail(refused);

    st = reader.csc_4442(icdev, kCodeBytes, bytes.data());
    if (st != 0) {
        lastRefusal = Refusal{card, bytes};
        return fail(refused);
    }
    lastRefusal.reset();
    return true;
}

bool Read_4442(QString& T_Str)
{
    if (!Init_4442() || !Test_4442() || !Pass_4442()) return false;
    card::CardReader& reader = card::cardReader();
    offset = kCodeAddress;
    len = kCodeLength;
    QByteArray buffer(len, '\0');
    // Read into a buffer, so T_Str is assigned just after success.
    st = reader.srd_4442(icdev, offset, len, reinterpret_cast<std::uint8_t*>(buffer.data()));
    if (st != 0) return fail(QStringLiteral("读IC卡数据失败！"));
    T_Str = memberCode(buffer);
    reader.dv_beep(icdev, 10);
    return true;
}

}   // namespace qm
