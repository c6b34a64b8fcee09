/*
 * Builds the remark texts and figures of a counter sale from values passed in, keeping no state.
 * The rounding rule sits in amountToCollect alone, and typedDiscount calls it again to separate
 * rounding from discount.
 */
#include "core/pricing/CounterSale.h"
#include "platform/types/Format.h"
#include <cmath>

namespace qm::pricing {

QString posSaleRemark(const PaymentParts& p)
{
    const struct {
        const char* label;
        qm::Currency amount;
    } parts[] = {{"现金:", p.xj},    {"储值卡:", p.czk}, {"信用卡:", p.xyk}, {"代金券:", p.djq},
                 {"支付宝:", p.zfb}, {"微信:", p.wx},    {"其它1:", p.qt1},  {"其它2:", p.qt2}};
    QString text = kCounterSaleText + QStringLiteral(":[");
    // Negative parts are written too; when all are zero the result is "POS销售:[]".
    for (const auto& part : parts)
        if (part.amount != qm::Currency())
            text += QString::fromUtf8(part.label) + fmt::general(part.amount.toDouble()) + QLatin1Char(';');
    return text + QLatin1Char(']');
}

qm::Currency amountToCollect(qm::Currency total, int decimals, bool cutOff)
{
    if (decimals < 0 || decimals > 2) return total.rounded(2);
    return cutOff ? total.truncated(decimals) : total.rounded(decimals);
}

qm::Currency typedDiscount(qm::Currency total, qm::Currency headDiscount, int decimals, bool cutOff)
{
    // With total 100.57, 0 decimals and cutOff, 100 is collected, so a head discount of 5.57 gives
    // 5 typed. Rounding up to 101 makes the difference negative, and 4.57 also gives 5.
    return headDiscount - (total - amountToCollect(total, decimals, cutOff));
}

qint64 pointsSpent(qm::Currency pointsPart, int pointsPerYuan)
{
    return qint64(std::trunc(pointsPart.toDouble() * double(pointsPerYuan)));
}

QString ledgerRemark(const QString& mode, const QString& remark)
{
    return remark.isEmpty() ? mode : mode + QLatin1Char(';') + remark;
}

QString stockShortText(const QString& goodsId, const QString& name, const QString& warehouse, double stock,
                       double quantity)
{
    const auto figure = [](double v) { return QString::number(v, 'g', 12); };
    // One arg call fills all markers together, so a "%4" inside a goods name stays text.
    return QStringLiteral("商品 %1（%2）在仓库 %3 的库存不足：库存 %4，本单 %5！")
        .arg(goodsId, name, warehouse, figure(stock), figure(quantity));
}

}   // namespace qm::pricing
