#pragma once
// The texts and figures of a counter sale that the counter's offline save and the server's
// booking of the same sale both write, so that a sale uploaded later reads like one saved
// online. Pure.
#include "platform/types/Currency.h"
#include <QString>

namespace qm::pricing {

// The payment parts of one sale.
struct PaymentParts {
    qm::Currency xj, czk, xyk, djq, zfb, wx, qt1, qt2;
};

// The head's sm: "POS销售:[" + each part that is not 0 as label, amount in its shortest
// decimal form and ";" + "]", e.g. "POS销售:[现金:30;代金券:20;]".
QString posSaleRemark(const PaymentParts& parts);

// The amount the counter collects of a sale's total by the shop's rounding rule (Sys_Setup.POSws
// decimals, 0 to 2, any other value two and rounded; POSws_zt cuts toward zero, otherwise rounds
// half away from zero). What it leaves of the total is booked in the head's discount beside the
// discount the cashier types at settlement.
qm::Currency amountToCollect(qm::Currency total, int decimals, bool cutOff);
// The discount the cashier typed at settlement: the head's discount less that rounding difference.
qm::Currency typedDiscount(qm::Currency total, qm::Currency headDiscount, int decimals, bool cutOff);

// What "admin" may let off at settlement: the counter's sign-in gives him no limit of his own.
inline const qm::Currency kAdminDiscountLimit = qm::Currency::fromInt(1'000'000);

// The points the points part spends: its money times the points that pay one yuan, cut to a
// whole number.
qint64 pointsSpent(qm::Currency pointsPart, int pointsPerYuan);

// A ledger row's bz: the line's sale mode, then ";" and the line's remark when it has one.
QString ledgerRemark(const QString& mode, const QString& remark);

// The sale modes of a counter line (its bz).
inline const QString kModeSale = QStringLiteral("销售");
inline const QString kModeReturn = QStringLiteral("退货");
inline const QString kModeGift = QStringLiteral("赠送");

// Ledger captions of the counter's rows.
inline const QString kCounterSaleText = QStringLiteral("POS销售");
inline const QString kCounterReturnText = QStringLiteral("POS退货");

// The server's reply to a sale whose key it booked before (result 0, the earlier number), which
// the upload tells apart from a sale sent now.
inline const QString kSaleSavedBefore = QStringLiteral("该销售单已经保存过，单号：");

// The server's refusal of a line beyond the stock of its warehouse, which the counter gives
// as soon as such a line (a gift, say) is added: "商品 " + code + "（" + name + "）在仓库 " +
// warehouse + " 的库存不足：库存 " + stock + "，本单 " + quantity + "！".
QString stockShortText(const QString& goodsId, const QString& name, const QString& warehouse, double stock,
                       double quantity);

}   // namespace qm::pricing
