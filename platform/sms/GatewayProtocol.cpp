/*
 * Converts between lists of byte fields and escaped gateway lines, and parses the list of gateway
 * addresses. encodeLine and decodeLine are inverses, except that encodeLine adds the LF and
 * decodeLine expects it already removed.
 */
#include "platform/sms/GatewayProtocol.h"

namespace qm::sms {

// Escaping keeps raw TAB and LF free to act as separators. An empty list gives a lone LF, which
// decodes to one empty field, not to none.
QByteArray encodeLine(const QList<QByteArray>& fields)
{
    QByteArray out;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0) out += '\t';
        for (char c : fields[i]) {
            switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                out += c;
            }
        }
    }
    out += '\n';
    return out;
}

std::optional<QList<QByteArray>> decodeLine(QByteArrayView line)
{
    // A CR inside a field travels escaped, so a raw one at the end belongs to the line ending.
    if (line.endsWith('\r')) line.chop(1);
    // Starts with one field and each TAB opens another, so two adjacent TABs leave an empty field
    // between them.
    QList<QByteArray> fields(1);
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\t') {
            fields.append(QByteArray());
        } else if (c == '\\') {
            // Steps onto the escaped character, so it is not examined again as a separator or a
            // new escape. A backslash at the end of the line has no partner and makes the line
            // invalid.
            if (++i == line.size()) return std::nullopt;
            switch (line[i]) {
            case '\\':
                fields.last() += '\\';
                break;
            case 't':
                fields.last() += '\t';
                break;
            case 'r':
                fields.last() += '\r';
                break;
            case 'n':
                fields.last() += '\n';
                break;
            default:
                return std::nullopt;
            }
        } else {
            fields.last() += c;
        }
    }
    return fields;
}

// Bad entries are skipped without failing the list: "gw1;gw2:9000;gw3:0" gives gw1 on 9902 and gw2
// on 9000. Order and duplicates are kept.
QList<Endpoint> parseEndpoints(const QString& list)
{
    QList<Endpoint> out;
    for (const QString& raw : list.split(u';')) {
        const QString entry = raw.trimmed();
        if (entry.isEmpty()) continue;
        QString host = entry;
        QString port;
        if (entry.startsWith(u'[')) {
            const qsizetype close = entry.indexOf(u']');
            if (close < 0) continue;
            // For "[::1]:9902" close is 4, so three characters from index 1 give "::1".
            host = entry.mid(1, close - 1);
            const QString rest = entry.mid(close + 1);
            if (rest.startsWith(u':')) port = rest.mid(1);
            else if (!rest.isEmpty()) continue;
        } else if (const qsizetype colon = entry.lastIndexOf(u':'); colon >= 0) {
            host = entry.left(colon).trimmed();
            port = entry.mid(colon + 1);
        }
        Endpoint e{host, kDefaultGatewayPort};
        // A blank port, as in "gw1:", keeps the default.
        if (!port.trimmed().isEmpty()) {
            bool ok = false;
            const uint p = port.trimmed().toUInt(&ok);
            if (!ok || p == 0 || p > 65535) continue;
            e.port = static_cast<quint16>(p);
        }
        if (e.host.isEmpty()) continue;
        out.append(e);
    }
    return out;
}

}   // namespace qm::sms
