#pragma once
// The byte layout of frames and values (docs/PROTOCOL.md). All integers are big-endian.
#include "platform/rpc/Variant.h"
#include "platform/rpc/WireTypes.h"
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace qm::rpc {

inline constexpr std::uint16_t kProtocolVersion = 1;
inline constexpr char kMagic[] = "QMRPC";                                  // 5 bytes on the wire, no terminator
inline constexpr std::uint32_t kDefaultMaxFrame = 256u * 1024u * 1024u;    // any frame, replies included
inline constexpr std::uint32_t kDefaultMaxRequest = 16u * 1024u * 1024u;   // a request frame
inline constexpr int kNonceSize = 32;
inline constexpr int kProofSize = 32;   // HMAC-SHA256

enum class FrameType : std::uint8_t {
    Hello = 0x01,       // server -> client: magic, version, server nonce
    Auth = 0x02,        // client -> server: version, user, client nonce, client proof
    Welcome = 0x03,     // server -> client: server proof
    Refused = 0x04,     // server -> client: reason; the server then closes
    Prepare = 0x10,     // client -> server: command text
    Prepared = 0x11,    // server -> client: handle and signature
    Execute = 0x20,     // client -> server: handle and parameter values
    Result = 0x21,      // server -> client: var outputs and the result
    Exception = 0x7E,   // server -> client: a server method raised
    Error = 0x7F,       // server -> client: request refused (unknown method, bad parameters)
};

// Value tags.
enum class Tag : std::uint8_t {
    Unassigned = 0x00,
    String = 0x01,
    Int32 = 0x02,
    Currency = 0x03,
    Boolean = 0x04,
    DateTime = 0x05,
    Float = 0x06,
    Int64 = 0x07,
    Packet = 0x08,
    Bytes = 0x09,
    Null = 0x0A,
};

class WireError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A frame header announcing more than the receiver takes; its body has not been read.
class FrameTooLarge : public WireError {
public:
    FrameTooLarge(std::uint32_t size, std::uint32_t cap) : WireError("frame too large"), size(size), cap(cap) {}
    std::uint32_t size;
    std::uint32_t cap;
};

class Writer {
public:
    void u8(std::uint8_t v) { m_b.append(char(v)); }
    void u16(std::uint16_t v);
    void u32(std::uint32_t v);
    void u64(std::uint64_t v);
    void bytes(const QByteArray& b);   // u32 length + bytes
    void raw(const QByteArray& b) { m_b.append(b); }
    void string(const QString& s) { bytes(s.toUtf8()); }
    void value(const Variant& v);
    QByteArray& buffer() { return m_b; }
    // The whole body in one array (joins the pieces when there are several).
    QByteArray take();
    // The body as pieces: a large byte string (a packet) is not copied into the frame but
    // kept as a piece of its own, shared with its owner.
    std::vector<QByteArray> takePieces();
    qsizetype size() const;

private:
    void sharedBytes(const QByteArray& b);
    QByteArray m_b;
    std::vector<QByteArray> m_pieces;
};

// Reads from a buffer; every read is bounds-checked and throws WireError when short.
class Reader {
public:
    explicit Reader(QByteArray b) : m_b(std::move(b)) {}
    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    std::uint64_t u64();
    QByteArray bytes();
    QByteArray raw(int n);
    QString string();
    Variant value();
    bool atEnd() const { return m_pos == m_b.size(); }
    void expectEnd() const;

private:
    void need(qsizetype n) const;
    QByteArray m_b;   // shared, not copied; large parts read from it share it too
    qsizetype m_pos = 0;
};

// Whether a value's tag is acceptable for a declared type.
bool fitsDeclared(WireType declared, const Variant& v);
// A value's tag (how it will be written).
Tag tagOf(const Variant& v);
const char* wireTypeName(WireType t);

// Date-times travel as text in this layout (wall-clock time, no zone).
inline constexpr char kDateTimeFormat[] = "yyyy-MM-ddTHH:mm:ss.zzz";

}   // namespace qm::rpc
