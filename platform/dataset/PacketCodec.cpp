// The data packet: a data set's field definitions and rows in one byte array.
//
// Header (18 bytes, integers little-endian):
//   0   4  magic "QMDP"
//   4   1  version, 1
//   5   1  flags, 0 (anything else is refused)
//   6   4  payload length in bytes (u32)
//   10  8  checksum of the payload (u64, checksum() below)
//   18  .. payload
//
// Payload:
//   varint F                       field count
//   F x { varint n, n bytes UTF-8  field name
//         u8 type                  type code, table kTypeCodes
//         varint size }            String(n)/WideString(n) size, 0 otherwise
//   varint R                       row count
//   R x { ceil(F/8) bytes          null bitmap: bit i%8 of byte i/8 set = field i is null;
//                                  the unused high bits of the last byte are 0
//         each non-null field, in field order:
//           String, WideString, Memo   varint n, n bytes UTF-8
//           Blob                       varint n, n bytes
//           Integer, SmallInt, AutoInc zigzag varint
//           Float                      8 bytes IEEE 754 binary64
//           Currency                   zigzag varint of ten-thousandths
//           Boolean                    1 byte, 0 or 1
//           Date                       zigzag varint, days since 1970-01-01
//           DateTime                   zigzag varint, milliseconds since 1970-01-01 00:00:00,
//                                      wall clock (no zone) }
//
// varint: unsigned LEB128, at most 10 bytes. zigzag: (n << 1) ^ (n >> 63).
// The payload must end exactly after the last row.
//
// A reader trusts nothing: the checksum catches damage, and every length and count is still
// checked against the bytes that are left, so that a packet sealed over bad content fails with
// PacketError as well.
#include "platform/dataset/PacketCodec.h"

#include <QtEndian>
#include <cstring>
#include <limits>

namespace qm {

namespace {

constexpr char kMagic[4] = {'Q', 'M', 'D', 'P'};
constexpr std::uint8_t kVersion = 1;
// Julian day number of 1970-01-01, as QDate counts days; subtracting it makes that day 0 and
// 1969-12-31 day -1.
constexpr qint64 kUnixEpochJulianDay = 2440588;
constexpr qint64 kMsPerDay = 86400000;
// About ten thousand years either side of 1970: far beyond any shop's dates, and small enough
// that the millisecond arithmetic cannot overflow.
constexpr qint64 kMaxDays = 4000000;

// Pairs a field type with its code in the packet. A new FieldType needs a row in the table below:
// without one codeOf writes 0, which typeOf does not know and scan refuses.
struct TypeCode {
    FieldType type;
    std::uint8_t code;
};
// Codes on the wire are fixed here, independent of the enum's order.
constexpr TypeCode kTypeCodes[] = {
    {FieldType::String, 1},   {FieldType::WideString, 2}, {FieldType::Memo, 3},     {FieldType::Integer, 4},
    {FieldType::SmallInt, 5}, {FieldType::Float, 6},      {FieldType::Currency, 7}, {FieldType::Boolean, 8},
    {FieldType::Date, 9},     {FieldType::DateTime, 10},  {FieldType::Blob, 11},    {FieldType::AutoInc, 12},
};

std::uint8_t codeOf(FieldType t)
{
    for (const auto& tc : kTypeCodes)
        if (tc.type == t) return tc.code;
    return 0;
}

// Gives nothing for a code outside the table, which scan reports as an unknown field type.
std::optional<FieldType> typeOf(std::uint8_t code)
{
    for (const auto& tc : kTypeCodes)
        if (tc.code == code) return tc.type;
    return std::nullopt;
}

// The shape of a cell in the packet. Twelve field types share these eight shapes; the field
// definition still carries the exact type, which readCell needs for the SmallInt range.
enum class Wire : std::uint8_t { Text, Bytes, Int, Float, Money, Bool, Date, DateTime };

Wire wireOf(FieldType t)
{
    switch (t) {
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::Memo:
        return Wire::Text;
    case FieldType::Blob:
        return Wire::Bytes;
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::AutoInc:
        return Wire::Int;
    case FieldType::Float:
        return Wire::Float;
    case FieldType::Currency:
        return Wire::Money;
    case FieldType::Boolean:
        return Wire::Bool;
    case FieldType::Date:
        return Wire::Date;
    case FieldType::DateTime:
        return Wire::DateTime;
    }
    return Wire::Text;
}

// Puts the sign in the lowest bit so that small negative numbers stay short: 0, -1, 1, -2 become
// 0, 1, 2, 3. The left shift is done unsigned so that large values cannot overflow a signed type.
constexpr std::uint64_t zigzag(std::int64_t v) { return (std::uint64_t(v) << 1) ^ std::uint64_t(v >> 63); }
// The reverse: 3 gives 1 ^ -1, which is -2.
constexpr std::int64_t unzigzag(std::uint64_t v) { return std::int64_t(v >> 1) ^ -std::int64_t(v & 1); }

// Bytes that Writer::varint will use, seven bits to a byte: 127 takes 1, 128 takes 2, 16384 takes
// 3 and the largest 64-bit value 10.
int varintSize(std::uint64_t v)
{
    int n = 1;
    while (v >= 0x80) {
        v >>= 7;
        ++n;
    }
    return n;
}

// ---------------------------------------------------------------- writing

class Writer {
public:
    // The size is just a first guess, at least 64 bytes; ensure grows the buffer when it turns out
    // too small.
    explicit Writer(qsizetype initial)
    {
        m_buf.resize(std::max<qsizetype>(initial, 64));
        m_p = m_buf.data();
        m_end = m_p + m_buf.size();
    }

    // Makes room for n more bytes, at least doubling the buffer when it grows so that many small
    // writes do not each reallocate. Growing may move the buffer, so a pointer taken from cursor()
    // or at() before this call must not be used after it.
    void ensure(qsizetype n)
    {
        if (m_end - m_p >= n) return;
        // The position is kept as an offset across the resize, since m_p may point into released
        // memory afterwards.
        const qsizetype used = m_p - m_buf.data();
        m_buf.resize(std::max(m_buf.size() * 2, used + n));
        m_p = m_buf.data() + used;
        m_end = m_buf.data() + m_buf.size();
    }

    // Callers ensure room first.
    void byte(std::uint8_t b) { *m_p++ = char(b); }
    // Writes the low seven bits first, with the top bit set while more follow: 300 becomes AC 02.
    // The caller must have ensured up to ten bytes.
    void varint(std::uint64_t v)
    {
        while (v >= 0x80) {
            *m_p++ = char(std::uint8_t(v) | 0x80);
            v >>= 7;
        }
        *m_p++ = char(v);
    }
    void raw(const void* src, qsizetype n)
    {
        std::memcpy(m_p, src, std::size_t(n));
        m_p += n;
    }
    char* cursor() { return m_p; }
    // Steps over bytes without writing them; the caller fills them itself, before as for a null
    // bitmap or later as for the builder's row count.
    void advance(qsizetype n) { m_p += n; }

    // Encodes straight into the buffer in one pass, although the length goes in front and is not
    // known yet. Room is taken for the worst case, three bytes per UTF-16 unit; a surrogate pair
    // needs four bytes for its two units and so fits as well.
    void text(const QString& s)
    {
        const qsizetype units = s.size();
        const qsizetype maxBytes = units * 3;
        const int lenRoom = varintSize(std::uint64_t(maxBytes));
        ensure(lenRoom + maxBytes);
        char* start = m_p + lenRoom;
        char* o = start;
        const char16_t* in = reinterpret_cast<const char16_t*>(s.constData());
        const char16_t* inEnd = in + units;
        while (in < inEnd) {
            char16_t c = *in++;
            if (c < 0x80) {
                *o++ = char(c);
            } else if (c < 0x800) {
                *o++ = char(0xC0 | (c >> 6));
                *o++ = char(0x80 | (c & 0x3F));
            } else if (c >= 0xD800 && c <= 0xDBFF && in < inEnd && *in >= 0xDC00 && *in <= 0xDFFF) {
                // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + (0x3D <<
                // 10) + 0x200 = 0x1F600.
                const char32_t cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(*in++) - 0xDC00);
                *o++ = char(0xF0 | (cp >> 18));
                *o++ = char(0x80 | ((cp >> 12) & 0x3F));
                *o++ = char(0x80 | ((cp >> 6) & 0x3F));
                *o++ = char(0x80 | (cp & 0x3F));
            } else {
                if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;   // a lone surrogate has no UTF-8 form
                *o++ = char(0xE0 | (c >> 12));
                *o++ = char(0x80 | ((c >> 6) & 0x3F));
                *o++ = char(0x80 | (c & 0x3F));
            }
        }
        const qsizetype len = o - start;
        const int lenBytes = varintSize(std::uint64_t(len));
        // The text started behind room for the longest possible length and moves down when the
        // real length is shorter. Fifty ASCII characters reserve two bytes (for 150) but need one
        // (for 50), so they move by one byte. The areas overlap, hence memmove.
        if (lenBytes != lenRoom) std::memmove(m_p + lenBytes, start, std::size_t(len));
        varint(std::uint64_t(len));
        m_p += len;
    }

    void bytes(const QByteArray& b)
    {
        // Ten bytes cover the longest varint.
        ensure(10 + b.size());
        varint(std::uint64_t(b.size()));
        raw(b.constData(), b.size());
    }

    // Cuts the buffer at the write position and hands it out. The writer's pointers no longer
    // belong to it afterwards, so nothing may be written after this call.
    QByteArray finish()
    {
        m_buf.resize(m_p - m_buf.data());
        m_buf.squeeze();
        return std::move(m_buf);
    }
    // The position as an offset, which stays valid when the buffer moves.
    qsizetype used() const { return m_p - m_buf.data(); }
    char* at(qsizetype offset) { return m_buf.data() + offset; }
    // Moves the write position back; a finish() right after it drops whatever lies beyond.
    void rewindTo(qsizetype offset) { m_p = m_buf.data() + offset; }

private:
    QByteArray m_buf;
    // Next byte to write. It lies between the buffer's start and m_end, and both pointers are set
    // anew whenever ensure resizes the buffer.
    char* m_p;
    char* m_end;
};

qint64 epochDays(const QDate& d) { return d.toJulianDay() - kUnixEpochJulianDay; }

// Milliseconds of the wall clock, whatever the zone. 1970-01-02 01:00 at UTC+2 gives 86400000 +
// 3600000 = 90000000, where the true instant would be 82800000.
qint64 epochMs(const QDateTime& dt)
{
    // With no offset the instant and the wall clock are the same number (the usual case: the
    // data set holds Qt::UTC values).
    if (dt.offsetFromUtc() == 0) return dt.toMSecsSinceEpoch();
    // Any other zone: its wall-clock fields are what the system means.
    return epochDays(dt.date()) * kMsPerDay + dt.time().msecsSinceStartOfDay();
}

// Validity is tested first, as an invalid date has no meaningful day number. A date more than
// kMaxDays from 1970 also counts as unusable and goes out as null, since readCell refuses day
// numbers beyond that limit.
bool dateUsable(const QDateTime& dt) { return dt.isValid() && std::abs(epochDays(dt.date())) <= kMaxDays; }

// A cell of a typed field is null on the wire when it is null, or when it is a date the
// format cannot carry (an invalid QDateTime).
bool wireNull(const Value& v, Wire w)
{
    if (v.isNull()) return true;
    if (w == Wire::Date || w == Wire::DateTime) {
        if (const auto* dt = v.getIf<QDateTime>()) return !dateUsable(*dt);
        // A value of another kind, such as a text in a date field, is judged by what it converts
        // to.
        return !dateUsable(v.toDateTime());
    }
    return false;
}

// Writes one cell that the caller has found not to be null. A value already of the matching kind
// is read in place through getIf; another kind is converted first.
void writeCell(Writer& w, const Value& v, Wire wire)
{
    switch (wire) {
    case Wire::Text:
        if (const auto* s = v.getIf<QString>()) w.text(*s);
        else w.text(v.toString());
        return;
    case Wire::Bytes:
        if (const auto* b = v.getIf<QByteArray>()) w.bytes(*b);
        else w.bytes(v.toBytes());
        return;
    default:
        break;
    }
    // Text and bytes made their own room above; what remains takes at most a ten-byte varint.
    w.ensure(10);
    switch (wire) {
    case Wire::Int: {
        const auto* i = v.getIf<qint64>();
        w.varint(zigzag(i ? *i : v.toInt()));
        return;
    }
    case Wire::Float: {
        const auto* f = v.getIf<double>();
        const double d = f ? *f : v.toDouble();
        std::uint64_t bits;
        // The bit pattern is copied, not the number converted, so the reader gets back exactly the
        // same double.
        std::memcpy(&bits, &d, 8);
        bits = qToLittleEndian(bits);
        w.raw(&bits, 8);
        return;
    }
    case Wire::Money: {
        const auto* c = v.getIf<Currency>();
        // The raw count of ten-thousandths is written, so no amount is rounded: 12.50 is 125000,
        // stored as zigzag 250000.
        w.varint(zigzag(c ? c->raw() : v.toCurrency().raw()));
        return;
    }
    case Wire::Bool: {
        const auto* b = v.getIf<bool>();
        w.byte((b ? *b : v.toBool()) ? 1 : 0);
        return;
    }
    case Wire::Date: {
        const auto* dt = v.getIf<QDateTime>();
        // Keeps the day alone; a time in the value is dropped.
        w.varint(zigzag(epochDays(dt ? dt->date() : v.toDateTime().date())));
        return;
    }
    case Wire::DateTime: {
        const auto* dt = v.getIf<QDateTime>();
        w.varint(zigzag(epochMs(dt ? *dt : v.toDateTime())));
        return;
    }
    default:
        return;
    }
}

// ---------------------------------------------------------------- reading

class Reader {
public:
    Reader(const char* begin, const char* end) : m_begin(begin), m_p(begin), m_end(end) {}

    qsizetype left() const { return m_end - m_p; }
    bool atEnd() const { return m_p == m_end; }

    // Reports the position reached when the fault was noticed, counted from the payload's start
    // and not from the packet's.
    [[noreturn]] void fail(const char* what) const
    {
        throw PacketError(std::string("Damaged data packet: ") + what + " at payload byte "
                          + std::to_string(m_p - m_begin));
    }

    std::uint8_t byte(const char* what)
    {
        if (m_p >= m_end) fail(what);
        return std::uint8_t(*m_p++);
    }

    // Stops with PacketError when the bytes run out or the value exceeds 64 bits. A longer form
    // than needed is accepted: 80 00 reads as 0.
    std::uint64_t varint(const char* what)
    {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (m_p >= m_end) fail(what);
            const std::uint8_t b = std::uint8_t(*m_p++);
            // The tenth byte has room for a single bit. Anything above 1 would overflow or
            // announce an eleventh byte.
            if (shift == 63 && b > 1) fail(what);
            v |= std::uint64_t(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        fail(what);
    }

    // A length that must fit in the bytes left.
    qsizetype length(const char* what)
    {
        const std::uint64_t n = varint(what);
        // Compared while still unsigned, so a huge length cannot turn negative in the cast and
        // slip past the check.
        if (n > std::uint64_t(left())) fail(what);
        return qsizetype(n);
    }

    // Returns a pointer into the packet itself, with nothing copied, so it is valid as long as the
    // packet's bytes are.
    const char* take(qsizetype n, const char* what)
    {
        if (n < 0 || n > left()) fail(what);
        const char* at = m_p;
        m_p += n;
        return at;
    }

private:
    const char* m_begin;
    const char* m_p;
    const char* m_end;
};

// Reads one non-null cell, checked, into its wire form; texts and blobs stay where they are.
void readCell(Reader& r, const char* base, const FieldDef& def, Wire wire, detail::WireCell& c)
{
    using K = detail::WireCell::Kind;
    switch (wire) {
    case Wire::Text:
    case Wire::Bytes: {
        const char* what = wire == Wire::Text ? "text longer than the packet" : "blob longer than the packet";
        const qsizetype n = r.length(what);
        c.kind = wire == Wire::Text ? K::Text : K::Bytes;
        // The offset counts from base, which scan sets to the start of the whole packet, header
        // included. A sink has to add it to that same start.
        c.offset = r.take(n, what) - base;
        c.size = n;
        return;
    }
    case Wire::Int: {
        const qint64 i = unzigzag(r.varint("bad integer"));
        // Integer and AutoInc share this shape but may use the full 64 bits.
        if (def.type == FieldType::SmallInt && (i < -32768 || i > 32767)) r.fail("small integer out of range");
        c.kind = K::Int;
        c.number = i;
        return;
    }
    case Wire::Float: {
        std::uint64_t bits;
        // Copied through memcpy because the eight bytes may lie at any address, aligned or not.
        std::memcpy(&bits, r.take(8, "float cut short"), 8);
        bits = qFromLittleEndian(bits);
        c.kind = K::Float;
        std::memcpy(&c.real, &bits, 8);
        return;
    }
    case Wire::Money:
        c.kind = K::Money;
        c.number = unzigzag(r.varint("bad currency"));
        return;
    case Wire::Bool: {
        const std::uint8_t b = r.byte("boolean cut short");
        if (b > 1) r.fail("boolean neither 0 nor 1");
        c.kind = K::Bool;
        c.number = b;
        return;
    }
    case Wire::Date: {
        const qint64 days = unzigzag(r.varint("bad date"));
        // Checked before the multiplication below, which then cannot overflow.
        if (days < -kMaxDays || days > kMaxDays) r.fail("date out of range");
        c.kind = K::DateTime;
        // A Date leaves here as a DateTime cell at midnight, so sinks handle one form for both
        // types: day 1 becomes 86400000.
        c.number = days * kMsPerDay;
        return;
    }
    case Wire::DateTime: {
        const qint64 ms = unzigzag(r.varint("bad date and time"));
        if (ms < -kMaxDays * kMsPerDay || ms > kMaxDays * kMsPerDay) r.fail("date and time out of range");
        c.kind = K::DateTime;
        c.number = ms;
        return;
    }
    }
}

// The header fields are not aligned, the length being at offset 6, so they are stored bytewise
// through Qt's endian helper.
void putU32(char* at, std::uint32_t v) { qToLittleEndian(v, at); }
void putU64(char* at, std::uint64_t v) { qToLittleEndian(v, at); }

}   // namespace

namespace PacketCodec {

// Mixes the data in words of eight bytes, then the rest. The size goes into the starting value
// because the last partial word is filled up with zeros: without it, data ending in one zero byte
// or in two could give the same sum.
quint64 checksum(const char* data, qsizetype size)
{
    // Every step is a bijection of the state for a fixed input word, so a packet that differs
    // in a single 8-byte word always gives a different sum.
    constexpr std::uint64_t kMul = 0xff51afd7ed558ccdULL;
    std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ std::uint64_t(size);
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, data + i, 8);
        // Read as little-endian on any machine, so that both ends compute the same sum.
        h ^= qFromLittleEndian(w);
        // The factor is odd, which makes multiplication modulo 2^64 reversible; an even one would
        // merge different states.
        h *= kMul;
        h ^= h >> 32;
    }
    if (i < size) {
        std::uint64_t w = 0;
        // With 11 bytes one word is taken above and the last three land in bits 0-7, 8-15 and
        // 16-23 here.
        for (qsizetype k = 0; i + k < size; ++k) w |= std::uint64_t(std::uint8_t(data[i + k])) << (8 * k);
        h ^= w;
        h *= kMul;
        h ^= h >> 32;
    }
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

// Writes header, definitions and rows in one pass, then fills in the length and the checksum,
// which are known only at the end. Throws PacketError if a row's width differs from the field
// count or the payload outgrows its 32-bit length.
QByteArray encode(const QList<FieldDef>& fields, const std::vector<std::vector<Value>>& rows)
{
    const qsizetype fieldCount = fields.size();
    // One bit per field, rounded up to whole bytes: 8 fields take 1 byte, 9 take 2.
    const qsizetype bitmapBytes = (fieldCount + 7) / 8;
    std::vector<Wire> wires;
    wires.reserve(std::size_t(fieldCount));
    for (const auto& f : fields) wires.push_back(wireOf(f.type));

    // An estimate of six bytes per cell that saves reallocations; larger rows still fit because
    // the writer grows.
    Writer w(HeaderSize + 64 + qsizetype(rows.size()) * (bitmapBytes + fieldCount * 6));
    w.ensure(HeaderSize);
    w.raw(kMagic, 4);
    w.byte(kVersion);
    w.byte(0);
    char zeros[12] = {};
    w.raw(zeros, 12);   // length and checksum, filled in at the end

    w.ensure(10);
    w.varint(std::uint64_t(fieldCount));
    for (const auto& f : fields) {
        w.text(f.name);
        // One byte for the type and up to ten for the size.
        w.ensure(11);
        w.byte(codeOf(f.type));
        // A negative size is written as 0; cast to unsigned it would become a huge number that
        // scan rejects.
        w.varint(std::uint64_t(std::max(0, f.size)));
    }
    w.ensure(10);
    w.varint(rows.size());
    for (const auto& row : rows) {
        if (qsizetype(row.size()) != fieldCount)
            throw PacketError("Cannot encode a row of " + std::to_string(row.size()) + " values for "
                              + std::to_string(fieldCount) + " fields");
        w.ensure(bitmapBytes);
        // The bitmap is filled through this pointer before any cell is written, because writing
        // cells may move the buffer. With fields 0 and 9 null its bytes are 01 02.
        char* bitmap = w.cursor();
        std::memset(bitmap, 0, std::size_t(bitmapBytes));
        for (qsizetype f = 0; f < fieldCount; ++f)
            if (wireNull(row[std::size_t(f)], wires[std::size_t(f)]))
                bitmap[f / 8] = char(std::uint8_t(bitmap[f / 8]) | (1u << (f % 8)));
        w.advance(bitmapBytes);
        for (qsizetype f = 0; f < fieldCount; ++f) {
            const Value& v = row[std::size_t(f)];
            // The test must be the same as for the bitmap above: a reader skips exactly the cells
            // marked null, so any disagreement would shift all that follows.
            if (!wireNull(v, wires[std::size_t(f)])) writeCell(w, v, wires[std::size_t(f)]);
        }
    }
    QByteArray out = w.finish();
    const qsizetype payload = out.size() - HeaderSize;
    if (payload > qsizetype(std::numeric_limits<std::uint32_t>::max())) throw PacketError("Data packet too large");
    putU32(out.data() + 6, std::uint32_t(payload));
    // Covers the payload alone; the header fields are checked one by one in scan.
    putU64(out.data() + ChecksumOffset, checksum(out.constData() + HeaderSize, payload));
    return out;
}

QByteArray encode(const PacketContent& content) { return encode(content.fields, content.rows); }

}   // namespace PacketCodec

// The row count comes before the rows: room for it is kept (five bytes hold any count below
// 2^35) and the rows are moved up against it at the end.
constexpr int kCountRoom = 5;

// State of a packet written row by row. The definitions are a copy, so the caller's list may go
// away after construction.
struct PacketBuilder::Impl {
    Impl(const QList<FieldDef>& f, qsizetype expected)
        : fields(f), w(PacketCodec::HeaderSize + std::max<qsizetype>(4096, expected))
    {}
    QList<FieldDef> fields;
    std::vector<Wire> wires;
    Writer w;
    // Where the room for the row count starts, kept as an offset since the buffer moves as rows
    // are added.
    qsizetype countAt = 0;
    qsizetype bitmapBytes = 0;
    qint64 rows = 0;
};

// Writes the header and the definitions at once, so the fields are fixed from here on; rows follow
// through the addRow overloads and finish() completes the packet. The expected size is a hint that
// saves reallocations.
PacketBuilder::PacketBuilder(const QList<FieldDef>& fields, qsizetype expectedBytes)
    : d(std::make_unique<Impl>(fields, expectedBytes))
{
    for (const auto& f : fields) d->wires.push_back(wireOf(f.type));
    d->bitmapBytes = (fields.size() + 7) / 8;
    Writer& w = d->w;
    w.ensure(PacketCodec::HeaderSize);
    w.raw(kMagic, 4);
    w.byte(kVersion);
    w.byte(0);
    char zeros[12] = {};
    w.raw(zeros, 12);
    w.ensure(10);
    w.varint(std::uint64_t(fields.size()));
    for (const auto& f : fields) {
        w.text(f.name);
        w.ensure(11);
        w.byte(codeOf(f.type));
        w.varint(std::uint64_t(std::max(0, f.size)));
    }
    d->countAt = w.used();
    w.ensure(kCountRoom);
    // The skipped bytes hold nothing useful until finish() writes the count there.
    w.advance(kCountRoom);
}

PacketBuilder::~PacketBuilder() = default;

// Reads one Value per field from the array. Its length cannot be checked here, so the caller must
// supply as many as there are definitions.
void PacketBuilder::addRow(const Value* row)
{
    Writer& w = d->w;
    const qsizetype fieldCount = d->fields.size();
    w.ensure(d->bitmapBytes);
    char* bitmap = w.cursor();
    std::memset(bitmap, 0, std::size_t(d->bitmapBytes));
    for (qsizetype f = 0; f < fieldCount; ++f)
        if (wireNull(row[f], d->wires[std::size_t(f)]))
            bitmap[f / 8] = char(std::uint8_t(bitmap[f / 8]) | (1u << (f % 8)));
    w.advance(d->bitmapBytes);
    for (qsizetype f = 0; f < fieldCount; ++f)
        if (!wireNull(row[f], d->wires[std::size_t(f)])) writeCell(w, row[f], d->wires[std::size_t(f)]);
    ++d->rows;
}

// Takes some cells as ready UTF-8. For a field whose view has a non-null data pointer the view
// counts and row[f] is ignored; otherwise row[f] does. A view with a pointer but no length is
// therefore an empty text, not a null.
void PacketBuilder::addRow(const Value* row, const std::string_view* texts)
{
    Writer& w = d->w;
    const qsizetype fieldCount = d->fields.size();
    w.ensure(d->bitmapBytes);
    char* bitmap = w.cursor();
    std::memset(bitmap, 0, std::size_t(d->bitmapBytes));
    for (qsizetype f = 0; f < fieldCount; ++f)
        if (!texts[f].data() && wireNull(row[f], d->wires[std::size_t(f)]))
            bitmap[f / 8] = char(std::uint8_t(bitmap[f / 8]) | (1u << (f % 8)));
    w.advance(d->bitmapBytes);
    for (qsizetype f = 0; f < fieldCount; ++f) {
        const Wire wire = d->wires[std::size_t(f)];
        if (texts[f].data() && wire == Wire::Text) {
            const qsizetype n = qsizetype(texts[f].size());
            w.ensure(10 + n);
            w.varint(std::uint64_t(n));
            // The bytes are copied as they are, without a check here; isValidUtf8 can tell
            // beforehand whether they are proper UTF-8.
            w.raw(texts[f].data(), n);
        } else if (texts[f].data()) {
            // Text meant for a field of another type is decoded and converted by writeCell.
            writeCell(w, Value(QString::fromUtf8(texts[f].data(), qsizetype(texts[f].size()))), wire);
        } else if (!wireNull(row[f], wire)) {
            writeCell(w, row[f], wire);
        }
    }
    ++d->rows;
}

// Takes cells already in wire form, as scan delivers them, and copies those whose kind fits the
// field without building Values. A cell of kind Value has its content in values[f]. With a null
// base, the offset of a text or blob is itself the memory address.
void PacketBuilder::addRow(const detail::WireCell* cells, const char* base, const Value* values)
{
    using K = detail::WireCell::Kind;
    Writer& w = d->w;
    const qsizetype fieldCount = d->fields.size();
    w.ensure(d->bitmapBytes);
    char* bitmap = w.cursor();
    std::memset(bitmap, 0, std::size_t(d->bitmapBytes));
    for (qsizetype f = 0; f < fieldCount; ++f) {
        const K k = cells[f].kind;
        // Here a cell is null by its kind; values[f] is consulted for kind Value alone, so the
        // other entries of that array do not matter.
        if (k == K::Null || (k == K::Value && wireNull(values[f], d->wires[std::size_t(f)])))
            bitmap[f / 8] = char(std::uint8_t(bitmap[f / 8]) | (1u << (f % 8)));
    }
    w.advance(d->bitmapBytes);
    for (qsizetype f = 0; f < fieldCount; ++f) {
        const detail::WireCell& c = cells[f];
        const Wire wire = d->wires[std::size_t(f)];
        switch (c.kind) {
        case K::Null:
            continue;
        case K::Text:
        case K::Bytes:
            // A fitting cell is written and the loop continues; one that does not fit breaks out
            // of the switch to the conversion below.
            if (wire == (c.kind == K::Text ? Wire::Text : Wire::Bytes)) {
                w.ensure(10 + c.size);
                w.varint(std::uint64_t(c.size));
                w.raw(base ? base + c.offset : reinterpret_cast<const char*>(c.offset), c.size);
                continue;
            }
            break;
        case K::Int:
            if (wire == Wire::Int) {
                w.ensure(10);
                w.varint(zigzag(c.number));
                continue;
            }
            break;
        case K::Money:
            if (wire == Wire::Money) {
                w.ensure(10);
                w.varint(zigzag(c.number));
                continue;
            }
            break;
        case K::Bool:
            if (wire == Wire::Bool) {
                w.ensure(1);
                w.byte(c.number ? 1 : 0);
                continue;
            }
            break;
        case K::Float:
            if (wire == Wire::Float) {
                std::uint64_t bits;
                std::memcpy(&bits, &c.real, 8);
                bits = qToLittleEndian(bits);
                w.ensure(8);
                w.raw(&bits, 8);
                continue;
            }
            break;
        case K::DateTime:
            // Whole days can be divided directly, and -86400000 gives day -1. With a time part the
            // division would round toward zero and turn -3600000, an hour before 1970, into day 0
            // instead of -1, so such a cell takes the way through QDateTime.
            if (wire == Wire::DateTime || (wire == Wire::Date && c.number % kMsPerDay == 0)) {
                w.ensure(10);
                w.varint(zigzag(wire == Wire::Date ? c.number / kMsPerDay : c.number));
                continue;
            }
            break;
        case K::Value:
            writeCell(w, values[f], wire);
            continue;
        }
        // A cell of another kind than its field's: through a Value, as encode() would write it.
        Value v;
        // Read by the Text and Bytes cases alone; for the other kinds the content is in number or
        // real.
        const char* at = base ? base + c.offset : reinterpret_cast<const char*>(c.offset);
        switch (c.kind) {
        case K::Text:
            v = Value(QString::fromUtf8(at, c.size));
            break;
        case K::Bytes:
            v = Value(QByteArray(at, c.size));
            break;
        case K::Int:
            v = Value(c.number);
            break;
        case K::Money:
            v = Value(Currency::fromRaw(c.number));
            break;
        case K::Bool:
            v = Value(c.number != 0);
            break;
        case K::Float:
            v = Value(c.real);
            break;
        case K::DateTime:
            // Built as UTC so that epochMs gives back the same number of milliseconds.
            v = Value(QDateTime::fromMSecsSinceEpoch(c.number, Qt::UTC));
            break;
        // Both kinds were dealt with in the first switch and do not get here.
        case K::Null:
        case K::Value:
            break;
        }
        writeCell(w, v, wire);
    }
    ++d->rows;
}

// Accepts well-formed UTF-8 and nothing else: no overlong forms, no surrogates, no code points
// above 10FFFF. Empty data is valid.
bool PacketBuilder::isValidUtf8(const char* data, qsizetype size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const auto* end = p + size;
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more;
        char32_t cp;
        // Two-byte forms start at C2, because C0 and C1 could only spell characters that fit in
        // one byte.
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            cp = c & 0x07;
        } else return false;
        // The lead byte and its followers must all be present: a three-byte form with two bytes
        // left gives 2 <= 2 and is refused.
        if (end - p <= more) return false;
        for (int k = 1; k <= more; ++k) {
            if ((p[k] & 0xC0) != 0x80) return false;
            // Each follower adds six bits: E2 82 AC goes 2, 0x82, 0x20AC.
            cp = (cp << 6) | (p[k] & 0x3F);
        }
        // Catches what the lead byte alone does not show: E0 80 80 is overlong, ED A0 80 is the
        // surrogate D800 and F4 90 80 80 is 0x110000.
        if ((more == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)))
            || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        p += more + 1;
    }
    return true;
}

// Bytes written so far, with the header and the full room for the row count, so the finished
// packet can be up to four bytes shorter.
qsizetype PacketBuilder::size() const { return d->w.used(); }
qint64 PacketBuilder::rowCount() const { return d->rows; }

// Puts the row count into its room, closes the gap behind it and seals the header. The buffer is
// given away, so the builder is spent after this call.
QByteArray PacketBuilder::finish()
{
    Writer& w = d->w;
    const qsizetype end = w.used();
    const qsizetype rowsAt = d->countAt + kCountRoom;
    // Five bytes of seven bits hold counts below 2^35; a larger one would run into the first row.
    if (d->rows >= (qint64(1) << 35)) throw PacketError("Data packet too large");
    const int k = varintSize(std::uint64_t(d->rows));
    w.rewindTo(d->countAt);
    w.varint(std::uint64_t(d->rows));
    // With 200 rows the count takes two bytes, so the rows move down by three to follow it
    // directly. The count has fewer bytes than its room or just fills it, so it has not touched
    // them.
    if (k != kCountRoom) std::memmove(w.at(d->countAt + k), w.at(rowsAt), std::size_t(end - rowsAt));
    // Sets the end to where the moved rows stop; w.finish() cuts off the stale bytes behind it.
    w.rewindTo(end - (kCountRoom - k));
    QByteArray out = w.finish();
    const qsizetype payload = out.size() - PacketCodec::HeaderSize;
    if (payload > qsizetype(std::numeric_limits<std::uint32_t>::max())) throw PacketError("Data packet too large");
    putU32(out.data() + 6, std::uint32_t(payload));
    putU64(out.data() + PacketCodec::ChecksumOffset,
           PacketCodec::checksum(out.constData() + PacketCodec::HeaderSize, payload));
    return out;
}

namespace PacketCodec {

// A cheap look at the first five bytes. A damaged or truncated packet can pass, and scan finds
// that out later.
bool looksLikePacket(const QByteArray& bytes)
{
    return bytes.size() >= 5 && std::memcmp(bytes.constData(), kMagic, 4) == 0 && std::uint8_t(bytes[4]) == kVersion;
}

// Decodes into a local result, so an exception from scan leaves the caller with nothing
// half-filled.
PacketContent decode(const QByteArray& packet)
{
    // The rows as Values, for code that works on them directly (the server's own queries).
    class ToContent final : public detail::PacketSink {
    public:
        ToContent(const char* base, PacketContent& out) : m_base(base), m_out(out) {}
        void begin(QList<FieldDef>&& fields, qint64 rowCount) override
        {
            m_out.fields = std::move(fields);
            // The count may be reserved as it stands, because scan has checked it against the
            // bytes left before calling begin.
            m_out.rows.reserve(std::size_t(rowCount));
        }
        void row(const detail::WireCell* cells) override
        {
            using K = detail::WireCell::Kind;
            std::vector<Value>& row = m_out.rows.emplace_back();
            const qsizetype n = m_out.fields.size();
            row.reserve(std::size_t(n));
            for (qsizetype f = 0; f < n; ++f) {
                const detail::WireCell& c = cells[f];
                switch (c.kind) {
                case K::Null:
                    row.emplace_back();
                    break;
                case K::Text:
                    // Copies the text out of the packet, so the result does not depend on the
                    // packet's lifetime.
                    row.emplace_back(QString::fromUtf8(m_base + c.offset, c.size));
                    break;
                case K::Bytes:
                    row.emplace_back(QByteArray(m_base + c.offset, c.size));
                    break;
                case K::Int:
                    row.emplace_back(c.number);
                    break;
                case K::Float:
                    row.emplace_back(c.real);
                    break;
                case K::Money:
                    row.emplace_back(Currency::fromRaw(c.number));
                    break;
                case K::Bool:
                    row.emplace_back(c.number != 0);
                    break;
                case K::DateTime:
                    row.emplace_back(QDateTime::fromMSecsSinceEpoch(c.number, Qt::UTC));
                    break;
                // readCell does not produce this kind; a null keeps the row at its full width
                // regardless.
                case K::Value:
                    row.emplace_back();
                    break;
                }
            }
        }

    private:
        const char* m_base;
        PacketContent& m_out;
    };
    PacketContent out;
    // Uses the start of the packet as base, the same point scan measures its offsets from.
    ToContent sink(packet.constData(), out);
    detail::scan(packet, sink);
    return out;
}

}   // namespace PacketCodec

namespace detail {

// Checks a packet and feeds it to the sink: begin once, then row for each row in order. Header and
// checksum are verified before the first call, but a fault inside a row or after the last one is
// found while rows are already being delivered. A sink must therefore cope with an exception after
// begin and keep its old content until scan returns.
void scan(const QByteArray& packet, PacketSink& sink)
{
    using namespace PacketCodec;
    const qsizetype size = packet.size();
    const char* data = packet.constData();
    // Compares as much of the magic as is there, so a packet cut to 3 bytes is reported as
    // truncated and not as foreign data. An empty array counts as no packet.
    const std::size_t magicPart = std::size_t(std::min<qsizetype>(size, 4));
    if (size == 0 || std::memcmp(data, kMagic, magicPart) != 0) throw PacketError("Not a data packet");
    if (size < HeaderSize)
        throw PacketError("Data packet truncated: " + std::to_string(size) + " bytes, the header alone takes "
                          + std::to_string(HeaderSize));
    if (std::uint8_t(data[4]) != kVersion)
        throw PacketError("Unsupported data packet version " + std::to_string(std::uint8_t(data[4])));
    if (data[5] != 0) throw PacketError("Unsupported data packet flags " + std::to_string(std::uint8_t(data[5])));
    const std::uint32_t payload = qFromLittleEndian<std::uint32_t>(data + 6);
    const qsizetype have = size - HeaderSize;
    if (have < qsizetype(payload))
        throw PacketError("Data packet truncated: " + std::to_string(have) + " of " + std::to_string(payload)
                          + " payload bytes");
    if (have > qsizetype(payload))
        throw PacketError("Damaged data packet: " + std::to_string(have - qsizetype(payload)) + " bytes after its end");
    if (qFromLittleEndian<std::uint64_t>(data + ChecksumOffset) != checksum(data + HeaderSize, have))
        throw PacketError("Damaged data packet: checksum mismatch");

    Reader r(data + HeaderSize, data + size);
    // Each definition takes at least 3 bytes (name length, type, size).
    const std::uint64_t fieldCount = r.varint("bad field count");
    // Checked before the count is used to reserve memory, so a false one cannot ask for more than
    // the packet could describe.
    if (fieldCount > std::uint64_t(r.left() / 3)) r.fail("field count beyond the packet");
    QList<FieldDef> fields;
    fields.reserve(qsizetype(fieldCount));
    std::vector<Wire> wires;
    wires.reserve(std::size_t(fieldCount));
    for (std::uint64_t i = 0; i < fieldCount; ++i) {
        FieldDef def;
        const qsizetype n = r.length("field name longer than the packet");
        const char* name = r.take(n, "field name longer than the packet");
        def.name = QString::fromUtf8(name, n);
        const auto type = typeOf(r.byte("field type cut short"));
        if (!type) r.fail("unknown field type");
        def.type = *type;
        const std::uint64_t fsize = r.varint("bad field size");
        if (fsize > std::uint64_t(std::numeric_limits<int>::max())) r.fail("field size out of range");
        def.size = int(fsize);
        wires.push_back(wireOf(def.type));
        fields.append(std::move(def));
    }
    const qsizetype bitmapBytes = qsizetype((fieldCount + 7) / 8);
    const std::uint64_t rowCount = r.varint("bad row count");
    // A row takes at least its bitmap, which limits the count. Without fields the bitmap has no
    // bytes, so rows are refused outright and the division by zero is avoided.
    if (fieldCount == 0 ? rowCount != 0 : rowCount > std::uint64_t(r.left() / bitmapBytes))
        r.fail("row count beyond the packet");
    // The sink may take the definitions; the checks below keep their own copy of the types.
    std::vector<FieldDef> defs(fields.cbegin(), fields.cend());
    sink.begin(std::move(fields), qint64(rowCount));
    // One set of cells serves all rows. A sink has to take what it needs during row(), since the
    // next row overwrites it.
    std::vector<WireCell> cells(static_cast<std::size_t>(fieldCount));
    const int padBits = int(bitmapBytes * 8 - qsizetype(fieldCount));
    // Mask of the unused high bits in the last bitmap byte: 12 fields leave 4 spare bits and give
    // F0, 8 fields leave none and give 0.
    const std::uint8_t padMask = padBits ? std::uint8_t(0xFF << (8 - padBits)) : 0;
    for (std::uint64_t i = 0; i < rowCount; ++i) {
        const auto* bitmap = reinterpret_cast<const std::uint8_t*>(r.take(bitmapBytes, "row cut short"));
        // There is a last byte to look at, because rows exist only when there is at least one
        // field.
        if (bitmap[bitmapBytes - 1] & padMask) r.fail("bad null bitmap");
        for (qsizetype f = 0; f < qsizetype(fieldCount); ++f) {
            WireCell& c = cells[std::size_t(f)];
            // For a null cell just the kind is set; number, offset and size may still hold the
            // previous row's values and must not be read.
            if (bitmap[f / 8] & (1u << (f % 8))) c.kind = WireCell::Kind::Null;
            else readCell(r, data, defs[std::size_t(f)], wires[std::size_t(f)], c);
        }
        sink.row(cells.data());
    }
    // Bytes that belong to no row mean the count and the content disagree, even under a matching
    // checksum.
    if (!r.atEnd()) r.fail("bytes left after the last row");
}

}   // namespace detail

}   // namespace qm
