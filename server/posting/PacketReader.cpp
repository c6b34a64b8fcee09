/*
 * Wraps a decoded packet so that the bookings can read its fields by name. Lookups go through
 * column and value, which answer a missing field or row with a null instead of failing. Callers
 * therefore run require and requireOneRow first where absence must be an error.
 */
#include "server/posting/PacketReader.h"
#include "server/posting/InputRules.h"
#include "platform/types/Format.h"

namespace qm::posting {

bool PacketReader::decode(const QByteArray& bytes, const QString& what, PacketReader* out, QString* error)
{
    // The codec reports damage by throwing; the exception ends here and becomes a refusal text.
    // When decoding throws, *out keeps its former content, but a refusal by packetNumbers leaves
    // the new packet in it.
    try {
        *out = PacketReader(qm::PacketCodec::decode(bytes));
        return input::packetNumbers(out->m_p, what, error);
    } catch (const std::exception& e) {
        if (error) *error = QStringLiteral("%1数据包不正确：%2").arg(what, QString::fromUtf8(e.what()));
        return false;
    }
}

int PacketReader::column(const QString& field) const
{
    // The first match wins when two field names differ only in case.
    for (int i = 0; i < m_p.fields.size(); ++i)
        if (m_p.fields[i].name.compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool PacketReader::require(std::initializer_list<const char*> fields, const QString& what, QString* error) const
{
    for (const char* f : fields)
        if (!has(QString::fromUtf8(f))) {
            if (error) *error = QStringLiteral("%1缺少字段 %2！").arg(what, QString::fromUtf8(f));
            return false;
        }
    return true;
}

bool PacketReader::requireOneRow(const QString& what, QString* error) const
{
    if (rows() == 1) return true;
    if (error) *error = QStringLiteral("%1必须只有一行，收到 %2 行！").arg(what).arg(rows());
    return false;
}

const qm::Value& PacketReader::value(int row, const QString& field) const
{
    // One shared null lets the method return a reference in every case; other results point into
    // the packet and last only as long as the reader.
    static const qm::Value null;
    const int c = column(field);
    if (c < 0 || row < 0 || row >= rows()) return null;
    return m_p.rows[size_t(row)][size_t(c)];
}

std::optional<qm::Currency> PacketReader::money(int row, const QString& field) const
{
    const qm::Value& v = value(row, field);
    switch (v.kind()) {
    case qm::Value::Kind::Null:
        // A missing field arrives here as null too, so it reads as zero, not as an error.
        return qm::Currency();
    case qm::Value::Kind::Currency:
    case qm::Value::Kind::Integer:
        return v.toCurrency();
    case qm::Value::Kind::Float:
        // A float takes the way of typed text, through its decimal form and the same parser, so
        // one rule decides which amounts are valid.
        return qm::Currency::parse(qm::fmt::general(v.toDouble()));
    case qm::Value::Kind::String:
        return v.toString().trimmed().isEmpty() ? qm::Currency() : qm::Currency::parse(v.toString().trimmed());
    default:
        return std::nullopt;
    }
}

bool PacketReader::money(int row, const QString& field, const QString& what, qm::Currency* out, QString* error) const
{
    // This tests whether an amount was read, not its value, so zero succeeds; on failure *out is
    // left alone.
    if (const std::optional<qm::Currency> m = money(row, field)) {
        *out = *m;
        return true;
    }
    if (error) *error = QStringLiteral("%1的 %2 不是有效的金额！").arg(what, field);
    return false;
}

}   // namespace qm::posting
