/*
 * Writes frame fields and Variants as big-endian bytes and reads them back. Writer appends to a
 * tail buffer and sets large payloads aside as shared pieces; take() or takePieces() hands over
 * the body in writing order. Reader walks one buffer with a position that moves forward after a
 * length check, and throws WireError on malformed input. tagOf picks the tag that Writer::value
 * writes, Reader::value switches on that tag, and fitsDeclared compares it with a declared type,
 * so a change to one tag touches all of them.
 */
#include "platform/rpc/Wire.h"
#include <QDateTime>
#include <QtEndian>
#include <cstring>

namespace qm::rpc {

void Writer::u16(std::uint16_t v)
{
    char b[2];
    qToBigEndian(v, b);
    m_b.append(b, 2);
}

void Writer::u32(std::uint32_t v)
{
    char b[4];
    qToBigEndian(v, b);
    m_b.append(b, 4);
}

void Writer::u64(std::uint64_t v)
{
    char b[8];
    qToBigEndian(v, b);
    m_b.append(b, 8);
}

void Writer::bytes(const QByteArray& b)
{
    u32(std::uint32_t(b.size()));
    m_b.append(b);
}

// From 65536 bytes up the payload becomes a piece of its own; shorter ones are copied. The length
// goes into the tail first, then the tail is closed as a piece ahead of the payload, and a fresh
// tail takes what follows. Pieces followed by m_b is therefore the body's byte order. After this,
// buffer() shows just the new tail.
void Writer::sharedBytes(const QByteArray& b)
{
    if (b.size() < 64 * 1024) {
        bytes(b);
        return;
    }
    u32(std::uint32_t(b.size()));
    m_pieces.push_back(std::move(m_b));
    m_pieces.push_back(b);
    m_b = QByteArray();
}

QByteArray Writer::take()
{
    // Without pieces the tail is the whole body and is handed over without a copy.
    if (m_pieces.empty()) return std::move(m_b);
    QByteArray all;
    all.reserve(size());
    for (const QByteArray& p : m_pieces) all.append(p);
    all.append(m_b);
    m_pieces.clear();
    m_b.clear();
    return all;
}

// The tail goes last, even when empty, so the result has at least one piece and may end in an
// empty one.
std::vector<QByteArray> Writer::takePieces()
{
    std::vector<QByteArray> out = std::move(m_pieces);
    m_pieces.clear();
    out.push_back(std::move(m_b));
    // Gives the moved-from buffer a known empty state, so the Writer can be used again.
    m_b = QByteArray();
    return out;
}

qsizetype Writer::size() const
{
    qsizetype n = m_b.size();
    for (const QByteArray& p : m_pieces) n += p.size();
    return n;
}

// The tag depends on the value as well as its kind: 2147483647 is Int32, 2147483648 is Int64.
Tag tagOf(const Variant& v)
{
    switch (v.kind()) {
    case Variant::Kind::Unassigned:
        return Tag::Unassigned;
    case Variant::Kind::Packet:
        return Tag::Packet;
    case Variant::Kind::Value:
        break;
    }
    const qm::Value& x = v.value();
    switch (x.kind()) {
    case qm::Value::Kind::Null:
        return Tag::Null;
    case qm::Value::Kind::String:
        return Tag::String;
    case qm::Value::Kind::Integer: {
        const qint64 i = x.toInt();
        return (i >= INT32_MIN && i <= INT32_MAX) ? Tag::Int32 : Tag::Int64;
    }
    case qm::Value::Kind::Float:
        return Tag::Float;
    case qm::Value::Kind::Currency:
        return Tag::Currency;
    case qm::Value::Kind::Boolean:
        return Tag::Boolean;
    case qm::Value::Kind::DateTime:
        return Tag::DateTime;
    case qm::Value::Kind::Bytes:
        return Tag::Bytes;
    }
    return Tag::Null;
}

// The tag byte comes first and tells the reader how to take the rest; Unassigned and Null have no
// payload. The integer -1 becomes 02 FF FF FF FF.
void Writer::value(const Variant& v)
{
    const Tag tag = tagOf(v);
    u8(std::uint8_t(tag));
    const qm::Value& x = v.value();
    switch (tag) {
    case Tag::Unassigned:
    case Tag::Null:
        break;
    case Tag::String:
        string(x.toString());
        break;
    case Tag::Int32:
        u32(std::uint32_t(std::int32_t(x.toInt())));
        break;
    case Tag::Int64:
        u64(std::uint64_t(x.toInt()));
        break;
    case Tag::Currency:
        u64(std::uint64_t(x.toCurrency().raw()));
        break;
    case Tag::Boolean:
        u8(x.toBool() ? 1 : 0);
        break;
    case Tag::DateTime:
        string(x.toDateTime().toString(QString::fromLatin1(kDateTimeFormat)));
        break;
    case Tag::Float: {
        const double d = x.toDouble();
        std::uint64_t bits;
        // Copies the bit pattern, so a double such as 0.1 returns exactly, with no rounding
        // through text.
        std::memcpy(&bits, &d, sizeof bits);
        u64(bits);
        break;
    }
    case Tag::Packet:
        sharedBytes(v.packetBytes());
        break;
    case Tag::Bytes:
        sharedBytes(x.toBytes());
        break;
    }
}

void Reader::need(qsizetype n) const
{
    // Compares against the bytes left instead of adding n to m_pos, which could overflow. m_pos
    // never passes the end, so the difference is not negative.
    if (n < 0 || m_b.size() - m_pos < n) throw WireError("truncated frame");
}

std::uint8_t Reader::u8()
{
    need(1);
    // constData: a non-const read would copy the whole frame once a packet shares it.
    return std::uint8_t(m_b.constData()[m_pos++]);
}

std::uint16_t Reader::u16()
{
    need(2);
    const auto v = qFromBigEndian<std::uint16_t>(m_b.constData() + m_pos);
    m_pos += 2;
    return v;
}

std::uint32_t Reader::u32()
{
    need(4);
    const auto v = qFromBigEndian<std::uint32_t>(m_b.constData() + m_pos);
    m_pos += 4;
    return v;
}

std::uint64_t Reader::u64()
{
    need(8);
    const auto v = qFromBigEndian<std::uint64_t>(m_b.constData() + m_pos);
    m_pos += 8;
    return v;
}

QByteArray Reader::raw(int n)
{
    need(n);
    QByteArray r;
    // Taken through data_ptr() to reach the buffer's header without detaching. The header is null
    // when the frame wraps memory it does not own; there is then no count to share and the part is
    // copied.
    QByteArray::DataPointer& whole = m_b.data_ptr();
    if (n >= 64 * 1024 && whole.d_ptr()) {
        // A packet is not copied out of the frame it came in: the part shares the frame's
        // buffer (one more reference to it), so a reply is read once and kept once.
        whole.d_ptr()->ref();
        r = QByteArray(QByteArray::DataPointer(whole.d_ptr(), whole.data() + m_pos, n));
    } else {
        r = m_b.mid(m_pos, n);
    }
    m_pos += n;
    return r;
}

QByteArray Reader::bytes()
{
    // The length is checked before it is narrowed to int: on a 64-bit build FF FF FF FF is refused
    // as 4294967295 and never reaches raw() as -1.
    const std::uint32_t n = u32();
    need(qsizetype(n));
    return raw(int(n));
}

// Malformed UTF-8 does not throw; Qt puts replacement characters in its place.
QString Reader::string() { return QString::fromUtf8(bytes()); }

// Reads one value and leaves the rest of the buffer alone; a caller expecting nothing more calls
// expectEnd() afterwards. Tag bytes outside the enum fall through the switch to the final throw.
Variant Reader::value()
{
    const std::uint8_t tag = u8();
    switch (Tag(tag)) {
    case Tag::Unassigned:
        return Variant();
    case Tag::Null:
        return Variant(qm::Value());
    case Tag::String:
        return Variant(qm::Value(string()));
    case Tag::Int32:
        // The step through int32 restores the sign: FF FF FF FF gives -1, not 4294967295.
        return Variant(qm::Value(qint64(std::int32_t(u32()))));
    case Tag::Int64:
        return Variant(qm::Value(qint64(u64())));
    case Tag::Currency:
        return Variant(qm::Value(qm::Currency::fromRaw(std::int64_t(u64()))));
    case Tag::Boolean: {
        const std::uint8_t b = u8();
        if (b > 1) throw WireError("bad boolean");
        return Variant(qm::Value(b == 1));
    }
    case Tag::DateTime: {
        const QString text = string();
        const QDateTime dt = QDateTime::fromString(text, QString::fromLatin1(kDateTimeFormat));
        if (!dt.isValid()) throw WireError("bad date-time");
        return Variant(qm::Value(dt));
    }
    case Tag::Float: {
        const std::uint64_t bits = u64();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return Variant(qm::Value(d));
    }
    case Tag::Packet:
        return Variant::packet(bytes());
    case Tag::Bytes:
        return Variant::bytes(bytes());
    }
    throw WireError("unknown value tag");
}

void Reader::expectEnd() const
{
    if (!atEnd()) throw WireError("trailing bytes in frame");
}

// Compares tags and converts nothing: an integer 1 does not fit Currency, and 2147483648 does not
// fit Integer because its tag is Int64. Packet also takes Unassigned and Null, but not a byte
// array.
bool fitsDeclared(WireType declared, const Variant& v)
{
    const Tag t = tagOf(v);
    switch (declared) {
    case WireType::String:
        return t == Tag::String;
    case WireType::Integer:
        return t == Tag::Int32;
    case WireType::Currency:
        return t == Tag::Currency;
    case WireType::Boolean:
        return t == Tag::Boolean;
    case WireType::DateTime:
        return t == Tag::DateTime;
    case WireType::Packet:
        return t == Tag::Packet || t == Tag::Unassigned || t == Tag::Null;
    case WireType::Variant:
        return true;
    }
    return false;
}

const char* wireTypeName(WireType t)
{
    switch (t) {
    case WireType::String:
        return "string";
    case WireType::Integer:
        return "Integer";
    case WireType::Currency:
        return "Currency";
    case WireType::Boolean:
        return "Boolean";
    case WireType::DateTime:
        return "TDateTime";
    case WireType::Packet:
        return "packet";
    case WireType::Variant:
        return "variant";
    }
    return "?";
}

}   // namespace qm::rpc
