/*
 * Prices a goods for a buyer, works out the gifts a purchase earns and computes line amounts.
 * promotionPrice tries the special price first, then the member's factors. giftLines takes its
 * plan from planFor, which asks planInForce about the day. lineAmount goes through decimalProduct
 * so that quantity and discount multiply as decimals before the price does.
 */
#include "core/pricing/Pricing.h"
#include "platform/types/DecimalDigits.h"
#include "platform/types/Format.h"
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace qm::pricing {

bool specialPriceHolds(const PriceRule& rule, const QDate& day)
{
    if (!rule.sptj) return false;
    switch (rule.rq_zt) {
    case AlwaysOn:
        return true;
    case DateRange: {
        const std::optional<QDate> from = qm::fmt::parseDate(rule.rq1);
        const std::optional<QDate> to = qm::fmt::parseDate(rule.rq2);
        return from && to && *from <= day && day <= *to;
    }
    case Weekdays: {
        const int position = day.dayOfWeek() % 7;   // Qt: Monday 1 ... Sunday 7; the mask starts on Sunday
        return position < rule.rq3.size() && rule.rq3.at(position) == QLatin1Char('1');
    }
    default:
        return false;
    }
}

Price promotionPrice(const std::optional<PriceRule>& rule, std::optional<double> memberTypeFactor,
                     const GoodsPrices& goods, const Buyer& buyer, const QDate& day)
{
    Price p;
    // A special price overrides all factors, the member's included; factor stays 1.
    if (rule && specialPriceHolds(*rule, day)) {
        p.price = buyer.member ? rule->hytjje : rule->tjje;
        p.special = true;
        return p;
    }
    if (!buyer.member) {
        p.price = goods.retail;
        p.factor = rule ? rule->dzl : 1.0;
        return p;
    }
    // The type's own factor applies to the retail price, not the member price, and replaces both
    // dzl and hyzk.
    if (memberTypeFactor) {
        p.price = goods.retail;
        p.factor = *memberTypeFactor;
        return p;
    }
    p.price = goods.member;
    if (!rule) p.factor = buyer.hyzk;
    else p.factor = rule->zsz_zt != 0 ? rule->dzl * buyer.hyzk : std::min(rule->dzl, buyer.hyzk);
    return p;
}

bool planInForce(const GiftPlan& plan, const QDate& day)
{
    if (plan.zt == 0) return false;
    if (plan.ksrq.isEmpty()) return true;
    const QString today = qm::fmt::date(day);
    // Texts in "yyyy-mm-dd" form sort like dates. With ksrq set, an empty jzrq sorts before any
    // day, so the plan is not in force.
    return plan.ksrq <= today && plan.jzrq >= today;
}

const GiftPlan* planFor(const std::vector<GiftPlan>& plans, const QString& goodsId, const QDate& day)
{
    // The result points into plans, so it is valid only while that vector is unchanged.
    const GiftPlan* found = nullptr;
    for (const GiftPlan& p : plans)
        if (p.goodsId == goodsId && planInForce(p, day) && (!found || p.id < found->id)) found = &p;
    return found;
}

std::vector<GiftLine> giftLines(const std::vector<GiftPlan>& plans, const QString& goodsId, qint64 wholeQuantity,
                                const QDate& day)
{
    std::vector<GiftLine> out;
    const GiftPlan* plan = planFor(plans, goodsId, day);
    // Written as !(xssl > 0) so that NaN is turned away too, before the division.
    if (!plan || !(plan->xssl > 0) || wholeQuantity <= 0) return out;
    // The tiny margin keeps 0.3 × 10 from falling short of 3 by a rounding of the double.
    const qint64 multiples = qint64(std::floor(double(wholeQuantity) / plan->xssl + 1e-9));
    if (multiples <= 0) return out;
    // Buying 7 with xssl 2 makes 3 multiples, so a zssl of 1.5 gives 4.5.
    for (const Gift& g : plan->gifts) out.push_back({g.goodsId, g.zssl * double(multiples)});
    return out;
}

namespace {

// quantity × discount as a double whose shortest decimal is the exact product of their shortest
// decimals (3 × 0.1 is 0.3, where the binary product is 0.30000000000000004), so that money times
// it rounds the true figure. Products of more than fifteen digits, which no shop types, stay the
// binary product.
double decimalProduct(double quantity, double discount)
{
    const qm::detail::ShortestDecimal a = qm::detail::shortestDecimal(quantity);
    const qm::detail::ShortestDecimal b = qm::detail::shortestDecimal(discount);
    constexpr std::uint64_t kExactDigits = 1'000'000'000'000'000;   // 10^15
    // Must come before the next check, which divides by a.mantissa.
    if (a.mantissa == 0 || b.mantissa == 0) return 0.0;
    // Dividing tests the size without the multiplication overflowing.
    if (b.mantissa > kExactDigits / a.mantissa) return quantity * discount;
    // 3 × 0.559 becomes 3 × 559 with exponent -3, read back from "1677e-3" as 1.677.
    const QString text = QStringLiteral("%1%2e%3")
                             .arg(a.negative != b.negative ? QStringLiteral("-") : QString())
                             .arg(a.mantissa * b.mantissa)
                             .arg(a.exponent + b.exponent);
    bool ok = false;
    const double product = text.toDouble(&ok);
    return ok ? product : quantity * discount;
}

}   // namespace

std::optional<qm::Currency> lineAmount(qm::Currency price, double quantity, double discount)
{
    // Keeps NaN and infinity away from the split into decimal digits.
    if (!std::isfinite(quantity) || !std::isfinite(discount)) return std::nullopt;
    try {
        return price * decimalProduct(quantity, discount);
    } catch (const std::overflow_error&) {
        // An amount too large for money becomes an empty result, so callers must test it before
        // use.
        return std::nullopt;
    }
}

QString cxfsText(double buyQuantity, const std::vector<double>& giftQuantities)
{
    double sum = 0;
    for (double q : giftQuantities) sum += q;
    return QStringLiteral("买") + qm::fmt::general(buyQuantity) + QStringLiteral("送") + qm::fmt::general(sum);
}

}   // namespace qm::pricing
