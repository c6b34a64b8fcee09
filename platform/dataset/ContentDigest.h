#pragma once
// What a document sent to be saved holds, as one digest: every field of every row of its
// packets, by name, except the save key itself (Save_Key) and the time of day of the date
// field rq (a form stamps the time anew each time it sends). The same sheet sent again has the
// same digest; a changed line, quantity, price, partner, payment or amount gives another.
#include "platform/dataset/PacketCodec.h"

#include <QString>
#include <vector>

namespace qm {

QString contentDigest(const std::vector<PacketContent>& packets);
// The same over packet bytes; a packet that does not decode counts as its bytes.
QString contentDigest(const std::vector<QByteArray>& packets);

}   // namespace qm
