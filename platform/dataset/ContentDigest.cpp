/*
 * Feeds the names and values of all packets into one SHA-256 and gives it as hex text. Both
 * overloads go through addPacket, so decoded packets and their bytes are meant to be comparable.
 */
#include "platform/dataset/ContentDigest.h"

#include <QCryptographicHash>

namespace qm {

namespace {

void add(QCryptographicHash& hash, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // The length in front keeps neighbouring texts apart: "ab", "c" goes in as 2:ab1:c and "a",
    // "bc" as 1:a2:bc, which would be alike without it.
    hash.addData(QByteArray::number(bytes.size()) + ':');
    hash.addData(bytes);
}

void addPacket(QCryptographicHash& hash, const PacketContent& p)
{
    const QString key = QStringLiteral("save_key"), date = QStringLiteral("rq");
    add(hash, QStringLiteral("packet %1").arg(p.rows.size()));
    for (const auto& row : p.rows) {
        for (qsizetype i = 0; i < p.fields.size() && size_t(i) < row.size(); ++i) {
            const QString name = p.fields[i].name.toLower();
            if (name == key) continue;
            QString v = row[size_t(i)].toString();
            if (name == date) v = v.left(10);
            add(hash, name);
            add(hash, v);
        }
        add(hash, QStringLiteral("end of row"));
    }
}

}   // namespace

QString contentDigest(const std::vector<PacketContent>& packets)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const PacketContent& p : packets) addPacket(hash, p);
    return QString::fromLatin1(hash.result().toHex());
}

QString contentDigest(const std::vector<QByteArray>& packets)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QByteArray& bytes : packets) {
        try {
            // Decoding ends before addPacket adds anything, so a packet that fails to decode has
            // left nothing in the hash.
            addPacket(hash, PacketCodec::decode(bytes));
        } catch (const std::exception&) {
            add(hash, QStringLiteral("bytes"));
            hash.addData(bytes);
        }
    }
    return QString::fromLatin1(hash.result().toHex());
}

}   // namespace qm
