#include "platform/dataset/ValueFormat.h"
#include "platform/types/Format.h"

#include <cmath>
#include <optional>

namespace qm {
namespace {

std::optional<Currency> asAmount(const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Integer:
        return Currency::fromInt(v.toInt());
    case Value::Kind::Currency:
        return v.toCurrency();
    case Value::Kind::Float: {
        const double d = v.toDouble();
        // Beyond what ten-thousandths can hold the general text is the honest answer.
        if (!std::isfinite(d) || std::fabs(d) > 9.0e14) return std::nullopt;
        return Currency::fromDouble(d);
    }
    case Value::Kind::String:
        return Currency::parse(v.toString().trimmed());
    default:
        return std::nullopt;
    }
}

}   // namespace

QString formattedValue(const Value& value, const QString& format)
{
    if (value.isNull()) return {};
    if (const qsizetype semi = format.indexOf(u';'); semi >= 0)
        return value.toBool() ? format.left(semi) : format.mid(semi + 1);
    if (fmt::isGeneralFormat(format)) {
        // Money held as text by the caller already is its own text.
        if (value.kind() == Value::Kind::Currency) return value.toCurrency().toString();
        return value.toString();
    }
    if (value.kind() == Value::Kind::String && value.toString().trimmed().isEmpty()) return value.toString();
    const auto amount = asAmount(value);
    if (!amount) return value.toString();
    return fmt::number(*amount, format);
}

}   // namespace qm
