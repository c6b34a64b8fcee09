#pragma once
// Reading the document packets the forms send: fields by name without regard to case, a
// missing field or a header of other than one row refused with a clear text.
#include "platform/dataset/PacketCodec.h"
#include "platform/types/Currency.h"
#include <QString>
#include <initializer_list>
#include <optional>

namespace qm::posting {

class PacketReader {
public:
    explicit PacketReader(qm::PacketContent content) : m_p(std::move(content)) {}
    // Decodes packet bytes; false with *error on a damaged packet.
    static bool decode(const QByteArray& bytes, const QString& what, PacketReader* out, QString* error);

    int rows() const { return int(m_p.rows.size()); }
    bool has(const QString& field) const { return column(field) >= 0; }
    // False with "<what>缺少字段 <name>！" for the first missing field.
    bool require(std::initializer_list<const char*> fields, const QString& what, QString* error) const;
    bool requireOneRow(const QString& what, QString* error) const;

    const qm::Value& value(int row, const QString& field) const;
    QString text(int row, const QString& field) const { return value(row, field).toString().trimmed(); }
    double number(int row, const QString& field) const { return value(row, field).toDouble(); }
    qint64 integer(int row, const QString& field) const { return value(row, field).toInt(); }
    bool isNull(int row, const QString& field) const { return value(row, field).isNull(); }
    // An amount exactly as sent: a money or number field, or the text of a number; empty is 0.
    // None for anything else (a text that is no number, a number too large for money).
    std::optional<qm::Currency> money(int row, const QString& field) const;
    // The same for a field that must hold an amount: false with "<what>的 <field> 不是有效的金额！".
    bool money(int row, const QString& field, const QString& what, qm::Currency* out, QString* error) const;

private:
    int column(const QString& field) const;
    qm::PacketContent m_p;
};

}   // namespace qm::posting
