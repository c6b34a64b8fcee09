#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// The line protocol between our SMS library and the SMS gateway (docs/SMS-GATEWAY.md).
// One request per TCP connection: the client writes one line, the gateway answers one
// line and closes. A line is TAB-separated UTF-8 fields ended by LF; backslash, TAB, CR
// and LF inside a field are written \\ \t \r \n.
namespace qm::sms {

inline constexpr quint16 kDefaultGatewayPort = 9902;
inline constexpr char kProtocolTag[] = "QMSMS/1";

// The longest line either side accepts; a send of a few thousand numbers fits easily.
inline constexpr qsizetype kMaxLineBytes = 1 << 20;

// Gateway points per message and number; callers show the balance divided by this.
inline constexpr int kPointsPerMessage = 10;

QByteArray encodeLine(const QList<QByteArray>& fields);

// line without its LF (a trailing CR is tolerated); nullopt for an unknown escape.
std::optional<QList<QByteArray>> decodeLine(QByteArrayView line);

struct Endpoint {
    QString host;
    quint16 port = kDefaultGatewayPort;
    bool operator==(const Endpoint&) const = default;
};

// "host:port;host:port" in the order they are to be tried. A missing port means 9902;
// "[::1]:9902" is accepted for IPv6. Entries with an unusable port are dropped.
QList<Endpoint> parseEndpoints(const QString& list);

}   // namespace qm::sms
