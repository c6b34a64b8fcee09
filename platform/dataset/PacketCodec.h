#pragma once
// The binary, versioned, self-describing packet of a data set's definitions and rows,
// used on the wire and for held packets.
#include "platform/dataset/DataSet.h"
#include <QByteArray>
#include <memory>
#include <string_view>
#include <stdexcept>

namespace qm {

class PacketError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PacketContent {
    QList<FieldDef> fields;
    std::vector<std::vector<Value>> rows;   // each row has fields.size() values
};

namespace PacketCodec {
QByteArray encode(const QList<FieldDef>& fields, const std::vector<std::vector<Value>>& rows);
QByteArray encode(const PacketContent& content);
// Throws PacketError with a clear text on anything damaged, truncated or of an unknown version.
PacketContent decode(const QByteArray& packet);
// True when the bytes start like a packet (magic and version); cheap.
bool looksLikePacket(const QByteArray& bytes);

// For tools and tests that change a payload on purpose and must seal it again: the payload
// starts at HeaderSize, and its checksum is written at ChecksumOffset (8 bytes, little-endian).
constexpr int HeaderSize = 18;
constexpr int ChecksumOffset = 10;
quint64 checksum(const char* data, qsizetype size);
}   // namespace PacketCodec

namespace detail {
// One cell as the packet holds it, before any Value is made: a holder that keeps the packet
// can point at its texts instead of copying each one out.
struct WireCell {
    // Value: the cell is a Value held elsewhere (PacketBuilder::addRow); scan() never gives it.
    enum class Kind : std::uint8_t { Null, Text, Bytes, Int, Float, Money, Bool, DateTime, Value };
    Kind kind = Kind::Null;
    qint64 number = 0;      // Int, Money (ten-thousandths), DateTime (ms since 1970, wall clock; a Date at midnight)
    double real = 0;        // Float
    qsizetype offset = 0;   // Text, Bytes: where the bytes start in the packet
    qsizetype size = 0;
};

class PacketSink {
public:
    virtual ~PacketSink() = default;
    virtual void begin(QList<FieldDef>&& fields, qint64 rowCount) = 0;
    virtual void row(const WireCell* cells) = 0;   // one per field
};

// Checks the packet as decode() does and hands on what it holds; throws PacketError on
// anything damaged, possibly after some rows have been handed on.
void scan(const QByteArray& packet, PacketSink& sink);
}   // namespace detail

// Encodes rows one at a time as they come (a query being stepped), so a result is never held
// twice: the same bytes encode() gives for the same fields and rows.
class PacketBuilder {
public:
    // expectedBytes: room made at the start, so a packet of about that size is not copied as
    // it grows.
    explicit PacketBuilder(const QList<FieldDef>& fields, qsizetype expectedBytes = 0);
    ~PacketBuilder();
    PacketBuilder(const PacketBuilder&) = delete;
    PacketBuilder& operator=(const PacketBuilder&) = delete;
    // One value per field, in field order.
    void addRow(const Value* values);
    // The same, where a text cell may come as UTF-8 bytes straight from where it is kept:
    // texts[i] with data for such a cell (values[i] is then not read), else values[i]. The
    // bytes must be valid UTF-8 (see isValidUtf8).
    void addRow(const Value* values, const std::string_view* texts);
    // Rows kept in their wire form (see detail::scan): texts and blobs at base + offset (with
    // base null, offset is their address), a cell of kind Value in values[i].
    void addRow(const detail::WireCell* cells, const char* base, const Value* values);
    static bool isValidUtf8(const char* data, qsizetype size);
    qsizetype size() const;   // bytes so far
    qint64 rowCount() const;
    QByteArray finish();   // the packet; the builder is spent

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}   // namespace qm
