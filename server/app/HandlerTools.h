#pragma once
// What the method handlers share: a packet as a call's answer, the largest amount a call may
// carry, and the name of the built-in administrator.
#include "platform/dataset/PacketCodec.h"
#include "platform/rpc/Variant.h"
#include "platform/types/Currency.h"
#include <QString>

namespace qm::server {

inline rpc::Variant packetOf(const PacketContent& p) { return rpc::Variant::packet(PacketCodec::encode(p)); }

inline const Currency kLargest = Currency::fromInt(999999999);

inline const QString kAdmin = QStringLiteral("admin");

}   // namespace qm::server
