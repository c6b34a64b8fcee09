/*
 * Wraps data packets and datasets in a Variant and unpacks them again.
 */
#include "platform/rpc/Variant.h"
#include "platform/dataset/DataSet.h"

namespace qm::rpc {

Variant Variant::packet(const QByteArray& packetBytes)
{
    Variant v;
    v.m_kind = Kind::Packet;
    v.m_packet = packetBytes;
    return v;
}

Variant Variant::fromDataSet(const qm::DataSet& ds) { return packet(ds.data()); }

// Any other kind gives an empty array, where loadInto() throws; callers cannot tell that from a
// packet without bytes.
QByteArray Variant::toBytes() const
{
    if (m_kind == Kind::Packet) return m_packet;
    if (m_kind == Kind::Value && m_value.kind() == qm::Value::Kind::Bytes) return m_value.toBytes();
    return {};
}

void Variant::loadInto(qm::DataSet& ds) const
{
    if (m_kind != Kind::Packet) throw qm::DataSetError("The variant holds no data packet");
    ds.setData(m_packet);
}

}   // namespace qm::rpc
