#pragma once
// One cell of a data set, or one value on the wire: null, text, integer, float,
// money, boolean, date-time or bytes. Null is distinct from "" and from 0.
#include "platform/types/Currency.h"
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <variant>

namespace qm {

class Value {
public:
    enum class Kind : std::uint8_t { Null, String, Integer, Float, Currency, Boolean, DateTime, Bytes };

    Value() = default;
    Value(const QString& s) : m_v(s) {}
    Value(QString&& s) : m_v(std::move(s)) {}
    Value(const char* s) : m_v(QString::fromUtf8(s)) {}
    Value(int i) : m_v(qint64(i)) {}
    Value(qint64 i) : m_v(i) {}
    Value(double d) : m_v(d) {}
    Value(qm::Currency c) : m_v(c) {}
    Value(bool b) : m_v(b) {}
    Value(const QDateTime& dt) : m_v(dt) {}
    Value(const QByteArray& b) : m_v(b) {}
    Value(QByteArray&& b) : m_v(std::move(b)) {}

    Kind kind() const { return Kind(m_v.index()); }
    bool isNull() const { return m_v.index() == 0; }

    // Conversions as a field's AsString/AsInteger/... would give them. Null gives "", 0, false.
    // Text that is not a number converts to 0. Dates as text are "yyyy-mm-dd hh:mm:ss"
    // ("yyyy-mm-dd" when the time is midnight). Floats as text use the general format.
    QString toString() const;
    qint64 toInt() const;
    double toDouble() const;
    qm::Currency toCurrency() const;
    bool toBool() const;
    QDateTime toDateTime() const;
    QByteArray toBytes() const;

    // Direct look at the held content without a copy; nullptr when the kind differs.
    // Kinds and types: String QString, Integer qint64, Float double, Currency qm::Currency,
    // Boolean bool, DateTime QDateTime, Bytes QByteArray.
    template <typename T> const T* getIf() const { return std::get_if<T>(&m_v); }

    // Exact equality of kind and content (null equals null). Date-times compare by their
    // wall-clock date and time, whatever zone the QDateTime is marked with.
    friend bool operator==(const Value& a, const Value& b);

private:
    std::variant<std::monostate, QString, qint64, double, qm::Currency, bool, QDateTime, QByteArray> m_v;
};

}   // namespace qm
