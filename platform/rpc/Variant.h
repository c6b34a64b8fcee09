#pragma once
// The value of an OleVariant parameter: unassigned, a data-set packet, or any other value
// (a byte array such as a picture, a text, a number...). Packets are kept as the bytes of
// PacketCodec::encode, exactly as they travel.
#include "platform/dataset/Value.h"
#include <QByteArray>

namespace qm {
class DataSet;
}

namespace qm::rpc {

class Variant {
public:
    enum class Kind : std::uint8_t { Unassigned, Packet, Value };

    Variant() = default;   // unassigned
    Variant(const qm::Value& v) : m_kind(Kind::Value), m_value(v) {}
    static Variant packet(const QByteArray& packetBytes);
    static Variant bytes(const QByteArray& b) { return Variant(qm::Value(b)); }
    // The Data of a client data set.
    static Variant fromDataSet(const qm::DataSet& ds);

    Kind kind() const { return m_kind; }
    bool isUnassigned() const { return m_kind == Kind::Unassigned; }
    bool isPacket() const { return m_kind == Kind::Packet; }
    bool isValue() const { return m_kind == Kind::Value; }

    // The packet bytes; empty unless isPacket().
    const QByteArray& packetBytes() const { return m_packet; }
    // The value; null unless isValue().
    const qm::Value& value() const { return m_value; }
    // A byte array variant's bytes (or a packet's); empty otherwise.
    QByteArray toBytes() const;

    // Loads a packet into a data set (Data := variant); throws PacketError on a damaged packet
    // and DataSetError when the variant holds no packet.
    void loadInto(qm::DataSet& ds) const;

    friend bool operator==(const Variant& a, const Variant& b)
    {
        return a.m_kind == b.m_kind && a.m_packet == b.m_packet && a.m_value == b.m_value;
    }

private:
    Kind m_kind = Kind::Unassigned;
    QByteArray m_packet;
    qm::Value m_value;
};

}   // namespace qm::rpc
