#pragma once
// Declared parameter and result types of a remote method, as the wire names them.
// The numbers are the type codes of the protocol (docs/PROTOCOL.md); never renumber.
#include <cstdint>

namespace qm::rpc {

enum class WireType : std::uint8_t {
    String = 1,
    Integer = 2,    // 32-bit
    Currency = 3,   // ten-thousandths
    Boolean = 4,
    DateTime = 5,
    Packet = 8,     // a variant that carries a data-set packet (or is unassigned)
    Variant = 11,   // any other variant: unassigned, byte array, scalar
};

constexpr bool isKnownWireType(std::uint8_t code)
{
    return code == 1 || code == 2 || code == 3 || code == 4 || code == 5 || code == 8 || code == 11;
}

}   // namespace qm::rpc
