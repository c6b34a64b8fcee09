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
} // namespace PacketCodec

// Encodes rows one at a time as they come (a query being stepped), so a result is never held
// twice: the same bytes encode() gives for the same fields and rows.
class PacketBuilder {
public:
    explicit PacketBuilder(const QList<FieldDef>& fields);
    ~PacketBuilder();
    PacketBuilder(const PacketBuilder&) = delete;
    PacketBuilder& operator=(const PacketBuilder&) = delete;
    // One value per field, in field order.
    void addRow(const Value* values);
    // The same, where a text cell may come as UTF-8 bytes straight from where it is kept:
    // texts[i] with data for such a cell (values[i] is then not read), else values[i]. The
    // bytes must be valid UTF-8 (see isValidUtf8).
    void addRow(const Value* values, const std::string_view* texts);
    static bool isValidUtf8(const char* data, qsizetype size);
    qsizetype size() const;        // bytes so far
    qint64 rowCount() const;
    QByteArray finish();           // the packet; the builder is spent

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace qm
