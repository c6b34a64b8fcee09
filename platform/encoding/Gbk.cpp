#include "platform/encoding/Gbk.h"

#include <QtGlobal>

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace qm::gbk {
namespace {

// One pair of converters per thread: iconv_t carries shift state and must not be shared.
class Converters {
public:
    Converters() : m_toGbk(iconv_open("GBK", "UTF-8")), m_fromGbk(iconv_open("UTF-8", "GBK"))
    {
        if (m_toGbk == invalid() || m_fromGbk == invalid())
            qFatal("GBK conversion is not available (glibc gconv modules missing)");
    }
    ~Converters()
    {
        iconv_close(m_toGbk);
        iconv_close(m_fromGbk);
    }
    Converters(const Converters&) = delete;
    Converters& operator=(const Converters&) = delete;

    iconv_t toGbk() const { return reset(m_toGbk); }
    iconv_t fromGbk() const { return reset(m_fromGbk); }

private:
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }
    static iconv_t reset(iconv_t cd)
    {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        return cd;
    }

    iconv_t m_toGbk;
    iconv_t m_fromGbk;
};

const Converters& converters()
{
    thread_local Converters c;
    return c;
}

bool isAscii(const char* p, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80) return false;
    return true;
}

// Length of the UTF-8 sequence starting with lead byte b (input here always comes from
// QString::toUtf8, so it is well formed).
int utf8Length(unsigned char b)
{
    if (b < 0x80) return 1;
    if (b >= 0xF0) return 4;
    if (b >= 0xE0) return 3;
    return 2;
}

// Runs cd over the whole input. onInvalid is called with the remaining input when a
// sequence cannot be converted (incomplete: true when the input ends inside a sequence)
// and returns how many input bytes to skip after it has written its replacement.
template <typename OnInvalid> void convert(iconv_t cd, const QByteArray& in, QByteArray& out, OnInvalid onInvalid)
{
    out.resize(in.size() * 2 + 16);
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = static_cast<size_t>(in.size());
    size_t written = 0;
    while (srcLeft > 0) {
        char* dst = out.data() + written;
        size_t dstLeft = static_cast<size_t>(out.size()) - written;
        const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        written = static_cast<size_t>(dst - out.data());
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        const bool incomplete = errno == EINVAL;
        QByteArray replacement;
        size_t skip = onInvalid(reinterpret_cast<const unsigned char*>(src), srcLeft, incomplete, replacement);
        skip = qMin(qMax<size_t>(skip, 1), srcLeft);
        src += skip;
        srcLeft -= skip;
        if (written + static_cast<size_t>(replacement.size()) + 16 > static_cast<size_t>(out.size()))
            out.resize(out.size() * 2 + replacement.size());
        memcpy(out.data() + written, replacement.constData(), static_cast<size_t>(replacement.size()));
        written += static_cast<size_t>(replacement.size());
    }
    out.resize(static_cast<qsizetype>(written));
}

// Decodes GBK; invalid counts the sequences replaced by U+FFFD.
QString decodeCounting(const QByteArray& bytes, int* invalid)
{
    if (invalid) *invalid = 0;
    if (isAscii(bytes.constData(), bytes.size())) return QString::fromLatin1(bytes);
    QByteArray utf8;
    int bad = 0;
    convert(converters().fromGbk(), bytes, utf8,
            [&bad](const unsigned char* p, size_t left, bool incomplete, QByteArray& repl) -> size_t {
                ++bad;
                repl = QByteArrayLiteral("\xEF\xBF\xBD");
                if (incomplete) return left;
                // A lead byte followed by a byte that cannot trail: drop only the lead, so
                // an ASCII character after a broken pair survives.
                if (p[0] >= 0x81 && p[0] <= 0xFE && left >= 2) {
                    const unsigned char t = p[1];
                    const bool trail = t >= 0x40 && t <= 0xFE && t != 0x7F;
                    return trail ? 2 : 1;
                }
                return 1;
            });
    if (invalid) *invalid = bad;
    return QString::fromUtf8(utf8);
}

}   // namespace

QByteArray encode(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    if (isAscii(utf8.constData(), utf8.size())) return utf8;
    QByteArray out;
    convert(converters().toGbk(), utf8, out, [](const unsigned char* p, size_t, bool, QByteArray& repl) -> size_t {
        repl = QByteArrayLiteral("?");
        return static_cast<size_t>(utf8Length(p[0]));
    });
    return out;
}

QString decode(const QByteArray& bytes) { return decodeCounting(bytes, nullptr); }

int byteWidth(const QString& text) { return static_cast<int>(encode(text).size()); }

bool isValidGbk(const QByteArray& bytes)
{
    int invalid = 0;
    decodeCounting(bytes, &invalid);
    return invalid == 0;
}

bool isValidUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        int len;
        char32_t cp;
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            cp = b & 0x07;
        } else return false;   // continuation byte as lead, overlong lead C0/C1, or F5..FF
        if (i + len > n) return false;
        for (int k = 1; k < len; ++k) {
            const unsigned char c = p[i + k];
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

QString leftBytes(const QString& text, int maxBytes)
{
    if (maxBytes <= 0) return {};
    int used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        // A surrogate pair is one character (and becomes one '?').
        const qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ? 2
            : 1;
        const int w = text.at(i).unicode() < 0x80 ? 1 : byteWidth(text.mid(i, len));
        if (used + w > maxBytes) break;
        used += w;
        i += len;
    }
    return text.left(i);
}

}   // namespace qm::gbk
