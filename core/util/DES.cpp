/*
 * Scrambles card passwords and payment settings for storage and finds the keys for both. EncrypStr
 * and UncrypStr mirror each other: each byte is added to the previous scrambled byte and combined
 * with a repeating key, so pairs must be handled in order from the start value. The QmPay
 * functions work separately, with a single exclusive-or byte and a check that the result survives
 * an ini file.
 */
#include "core/util/DES.h"

#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QStringDecoder>

namespace qm {
namespace {

QByteArray keyBytes(const QString& key)
{
    // An empty key must stop here, because both directions take the key index modulo the key's
    // length.
    if (key.isEmpty()) throw ScramblerError("the card-password key is empty");
    for (const QChar ch : key) {
        if (ch.unicode() > 0xFF) throw ScramblerError("the card-password key holds a character above U+00FF");
    }
    return key.toLatin1();
}

int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

// Needs i + 1 inside the text; UncrypStr's even-length check ensures it.
int pairAt(const QString& text, qsizetype i)
{
    const int hi = hexDigit(text[i].unicode());
    const int lo = hexDigit(text[i + 1].unicode());
    if (hi < 0 || lo < 0)
        throw ScramblerError(QStringLiteral("'%1' is not a valid hexadecimal pair").arg(text.mid(i, 2)).toStdString());
    return hi * 16 + lo;
}

void appendPair(QString& out, unsigned value)
{
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    out += QChar(digits[(value >> 4) & 0xF]);
    out += QChar(digits[value & 0xF]);
}

// Texts scrambled before UTF-8 was used hold one byte per character (codes up to 254).
QString textFromBytes(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end count as an error, so a lone 0xE9 falls back
    // to Latin-1 and gives é.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) return QString::fromLatin1(bytes);
    return text;
}

}   // namespace

QString EncrypStr(const QString& source, const QString& key)
{
    return EncrypStr(source, key, static_cast<std::uint8_t>(QRandomGenerator::global()->bounded(256)));
}

QString EncrypStr(const QString& source, const QString& key, std::uint8_t start)
{
    const QByteArray k = keyBytes(key);
    const QByteArray bytes = source.toUtf8();
    QString out;
    out.reserve(2 * bytes.size() + 2);
    appendPair(out, start);
    unsigned p = start;
    qsizetype ki = 0;
    for (const char b : bytes) {
        const unsigned c = static_cast<unsigned char>(b);
        // The sum stays within 0..254, so the result fits one pair: start 0xF0 and 'A' give 305 %
        // 255 = 50, and 0x32 ^ 0x61 is 0x53.
        const unsigned v = ((p + c) % 255) ^ static_cast<unsigned char>(k[ki]);
        ki = (ki + 1) % k.size();
        appendPair(out, v);
        p = v;
    }
    return out;
}

QString UncrypStr(const QString& scrambled, const QString& key)
{
    // Empty text returns before the key is checked, so it needs no usable key.
    if (scrambled.isEmpty()) return {};
    const QByteArray k = keyBytes(key);
    if (scrambled.size() % 2 != 0) throw ScramblerError("a scrambled text has an even number of hexadecimal digits");
    QByteArray bytes;
    bytes.reserve(scrambled.size() / 2 - 1);
    int p = pairAt(scrambled, 0);
    qsizetype ki = 0;
    for (qsizetype i = 2; i < scrambled.size(); i += 2) {
        const int s = pairAt(scrambled, i);
        const int t = s ^ static_cast<unsigned char>(k[ki]);
        ki = (ki + 1) % k.size();
        // Undoes the wrap at 255: with p = 240, t = 50 gives 50 - 240 + 255 = 65, 'A'.
        const int c = t > p ? t - p : t - p + 255;
        bytes += static_cast<char>(c);
        p = s;
    }
    return textFromBytes(bytes);
}

QString CardPasswordKey()
{
    const IniFile deploy(inProgramFolder(QStringLiteral("Deploy.ini")));
    const QString cardKey = deploy.readString(QStringLiteral("IC"), QStringLiteral("CardKey"));
    if (!cardKey.isEmpty()) return cardKey;
    return deploy.readString(QStringLiteral("Connection"), QStringLiteral("Password"));
}

QString QmPayScramble(const QString& text, std::uint8_t key)
{
    QString out = text.left(kQmPayScrambledLength);
    for (QChar& ch : out) ch = QChar(char16_t(ch.unicode() ^ key));
    return out;
}

std::uint8_t QmPayScrambleKey()
{
    const IniFile deploy(inProgramFolder(QStringLiteral("Deploy.ini")));
    const QString text = deploy.readString(QStringLiteral("QmPay"), QStringLiteral("ScrambleKey")).trimmed();
    bool ok = false;
    // Base 0 follows C prefixes: 0x80 is 128, and a leading 0 means octal, so 010 is 8.
    const int value = text.toInt(&ok, 0);
    if (!ok || value <= 0 || value > 0xFF) return kQmPayDefaultScrambleKey;
    return static_cast<std::uint8_t>(value);
}

bool QmPayStorable(const QString& scrambled)
{
    for (const QChar ch : scrambled) {
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F) return false;
    }
    // isSpace also counts U+00A0, which is what a blank becomes under the default byte 0x80.
    if (!scrambled.isEmpty() && (scrambled.front().isSpace() || scrambled.back().isSpace())) return false;
    const auto quote = [](QChar c) { return c == QLatin1Char('"') || c == QLatin1Char('\''); };
    // The size check keeps a lone quote from matching itself as both ends.
    return !(scrambled.size() >= 2 && quote(scrambled.front()) && scrambled.back() == scrambled.front());
}

}   // namespace qm
