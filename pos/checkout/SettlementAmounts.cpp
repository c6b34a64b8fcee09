/*
 * Keeps the nine payment amounts of one sale balanced against the amount to collect and turns them
 * into the record that is saved. open() must come first, since it resets every field and computes
 * ssje, which the later arithmetic measures against. From then on set() takes a typed amount and
 * lets cash absorb the difference, while lockPaid() fixes what a channel has charged. restore()
 * replays kept payments through those two, check() judges the result, and settlement() spreads it
 * over the record's columns. A field's enum value is its index into the parallel amount, lock and
 * reference arrays.
 */
#include "pos/checkout/SettlementAmounts.h"
#include "pos/checkout/SaleSave.h"
#include "pos/data/PosState.h"
#include "core/pricing/CounterSale.h"

namespace qm::pos {

namespace {

Currency absolute(Currency c) { return c < Currency() ? -c : c; }

QString money(Currency c) { return c.toFixed(2); }

}   // namespace

void SettlementAmounts::open(const Opening& o)
{
    m_values.fill(Currency());
    m_locked.fill(false);
    m_references.fill(QString());
    Fkfs_Zt = kMixedPayment;
    Fkbz.clear();
    ysje = o.ysje;
    ssje = pricing::amountToCollect(o.ysje, o.POSws, o.POSws_zt);
    yhje = ysje - ssje;
    knje = o.knje;
    hyjf = o.hyjf;
    xfjf = o.xfjf;
    u_yhje = o.u_yhje;
    put(PayField::Cash, ssje);
    // A return (negative total) keeps the stored value open, so that a refund can go back on
    // the card.
    storedValueEnabled = !(knje <= Currency() && ysje >= Currency());
    if (o.memberAttached && ssje > Currency()) {
        // The card pays as much as it holds and cash the rest: with 30 stored and 100 due, 30 and
        // 70.
        const Currency fromCard = knje >= ssje ? ssje : knje;
        put(PayField::StoredValue, fromCard);
        put(PayField::Cash, ssje - fromCard);
    }
    pointsEnabled = o.xfjf != 0 && o.memberAttached;
}

Currency SettlementAmounts::othersThanCash() const
{
    Currency sum;
    // Starts at 1 because Cash is enumerator 0; the discount is summed too, so it lowers the cash
    // remainder like a payment.
    for (int i = 1; i < kPayFieldCount; ++i) sum += m_values[std::size_t(i)];
    return sum;
}

void SettlementAmounts::set(PayField f, Currency v)
{
    if (locked(f)) return;
    put(f, v);
    // Typed cash is not rebalanced, which is how it can exceed what is due and give change().
    if (f == PayField::Cash) return;
    if (f == PayField::Discount) {
        // The first field that can carry the discount gives it up; none: nothing moves.
        const Currency discount = v;
        // Alipay, WeChat and ScanPay are not candidates, because put() below would write straight
        // through their locks. With 100 due, all on the stored value, a discount of 10 passes over
        // cash at 0 and leaves 90 on the card.
        for (PayField carrier :
             {PayField::Cash, PayField::StoredValue, PayField::BankCard, PayField::Voucher, PayField::Points}) {
            if (value(carrier) < discount) continue;
            Currency others;
            for (int i = 0; i < kPayFieldCount; ++i)
                if (PayField(i) != carrier) others += m_values[std::size_t(i)];
            put(carrier, ssje - others);
            break;
        }
        return;
    }
    // With 100 due and a voucher of 120 cash becomes -20, a state that check() refuses.
    put(PayField::Cash, ssje - othersThanCash());
}

Currency SettlementAmounts::tendered() const
{
    Currency sum;
    for (int i = 0; i < kPayFieldCount; ++i)
        if (PayField(i) != PayField::Discount) sum += m_values[std::size_t(i)];
    return sum;
}

Currency SettlementAmounts::change() const { return value(PayField::Cash) - cashPart(ssje - othersThanCash(), ysje); }

void SettlementAmounts::lockPaid(PayField f, Currency charged, const QString& reference)
{
    // set() ignores a locked field, so a repeated charge has to unlock it first; locking again
    // comes only after the amount and the cash remainder are written.
    m_locked[std::size_t(f)] = false;
    set(f, charged);
    m_locked[std::size_t(f)] = true;
    m_references[std::size_t(f)] = reference;
    Fkbz = reference;
}

Currency SettlementAmounts::chargedParts() const
{
    Currency sum;
    for (int i = 0; i < kPayFieldCount; ++i)
        if (m_locked[std::size_t(i)]) sum += m_values[std::size_t(i)];
    return sum;
}

std::optional<SettlementRefusal> SettlementAmounts::beforeCharge(PayField f, Currency amount) const
{
    // With nothing charged yet any amount passes. With 100 due, a discount of 10 and 40 charged,
    // 50 is left, so 50 passes and 60 is refused.
    if (chargedParts() == Currency() || amount <= leftToCharge()) return std::nullopt;
    return SettlementRefusal{f, QStringLiteral("付款金额大于应收金额！")};
}

QString joinReferences(const QStringList& references)
{
    // A further reference only when it fits whole, so that no order number is ever stored cut
    // (the payment journal holds every one); only a long remark of its own is cut, as the
    // column would cut it online and offline alike.
    QString joined;
    for (const QString& r : references) {
        if (r.isEmpty() || joined.split(QLatin1Char(';')).contains(r)) continue;
        if (joined.isEmpty()) joined = r.left(kReferenceWidth);
        else if (joined.size() + 1 + r.size() <= kReferenceWidth) joined += QLatin1Char(';') + r;
    }
    return joined;
}

std::optional<SettlementRefusal> SettlementAmounts::check() const
{
    if (Fkfs_Zt != kMixedPayment) return std::nullopt;
    if (value(PayField::ScanPay) != Currency() && !locked(PayField::ScanPay))
        return SettlementRefusal{PayField::ScanPay, QStringLiteral("扫呗支付未完成，请先扫码付款或清除扫呗金额！")};
    if (value(PayField::StoredValue) > knje)
        return SettlementRefusal{PayField::StoredValue, QStringLiteral("储值卡内余额不足，请选择其它付款方式！")};
    const Currency points = value(PayField::Points);
    // Points are entered in yuan: 3 yuan at 100 points per yuan need 300 points.
    if (points != Currency() && hyjf < points * std::int64_t(xfjf))
        return SettlementRefusal{PayField::Points, QStringLiteral("会员积分不足，请选择其它付款方式！")};
    // Absolute values let one comparison serve sales and returns, whose amounts are negative.
    if (absolute(ssje) > absolute(value(PayField::Cash) + othersThanCash()))
        return SettlementRefusal{PayField::Cash, QStringLiteral("付款金额小于应收金额！")};
    // The sum above still matches when cash went negative; with 100 due, 120 by voucher and cash
    // at -20, this test catches it.
    if (absolute(ssje) < absolute(othersThanCash()))
        return SettlementRefusal{PayField::Cash, QStringLiteral("付款金额大于应收金额！")};
    if (value(PayField::Discount) > u_yhje)
        return SettlementRefusal{PayField::Discount,
                                 QStringLiteral("优惠金额大于该操作员的最高优惠金额！最高优惠金额为：") + money(u_yhje)
                                     + QStringLiteral("元")};
    return std::nullopt;
}

TJZ SettlementAmounts::settlement(bool print, const QString& bankCardName) const
{
    TJZ t;
    t.ysje = ysje;
    const Currency discount = value(PayField::Discount);
    t.ssje = ssje - discount;
    t.yhje = discount + yhje;
    t.prxp = print;
    QStringList references;
    for (PayField f : {PayField::ScanPay, PayField::Alipay, PayField::WeChat})
        if (locked(f)) references << m_references[std::size_t(f)];
    if (Fkfs_Zt != kMixedPayment) references << Fkbz;
    t.bz = joinReferences(references);
    // A channel that took the whole payment books all that is collected.
    struct Whole {
        int state;
        Currency TJZ::*part;
        const char* name;
    };
    static constexpr Whole wholes[] = {{kAlipayLibrary, &TJZ::zfb, "支付宝"},
                                       {kWeChatLibrary, &TJZ::wx, "微信"},
                                       {kOtherPayment1, &TJZ::qt1, "其它1"},
                                       {kOtherPayment2, &TJZ::qt2, "其它2"}};
    for (const Whole& w : wholes) {
        if (w.state != Fkfs_Zt) continue;
        // The charged parts are added with += below, because the whole may use the same column:
        // 100 due with 30 by scan-pay under kOtherPayment1 gives qt1 70 + 30.
        t.*w.part = t.ssje - chargedParts();
        t.zfb += locked(PayField::Alipay) ? value(PayField::Alipay) : Currency();
        t.wx += locked(PayField::WeChat) ? value(PayField::WeChat) : Currency();
        t.qt1 += locked(PayField::ScanPay) ? value(PayField::ScanPay) : Currency();
        t.Fkfs = QString::fromUtf8(w.name);
        return t;
    }
    // What cash must cover, while zl holds the amount handed over: 150 due and 200 typed give xj
    // 150 and zl 200.
    t.xj = ssje - othersThanCash();
    t.czk = value(PayField::StoredValue);
    t.xyk = value(PayField::BankCard);
    t.djq = value(PayField::Voucher);
    t.jf = value(PayField::Points);
    t.wx = value(PayField::WeChat);
    t.zfb = value(PayField::Alipay);
    t.zl = value(PayField::Cash);
    t.qt1 = value(PayField::ScanPay);
    // Later lines override earlier ones, so a mixed payment is named after the bank card first,
    // then scan-pay, WeChat, Alipay and last cash.
    t.Fkfs = QStringLiteral("现金");
    if (t.zfb != Currency()) t.Fkfs = QStringLiteral("支付宝");
    if (t.wx != Currency()) t.Fkfs = QStringLiteral("微信");
    if (t.qt1 != Currency()) t.Fkfs = QStringLiteral("扫呗");
    if (t.xyk != Currency()) t.Fkfs = bankCardName;
    return t;
}

ChannelPayment SettlementAmounts::payment(Currency charged) const { return {Fkfs_Zt, charged, ssje, Fkbz}; }

void SettlementAmounts::restore(const KeptPayments& kept)
{
    // With more than one charge on the sale, each wallet payment comes back as a locked part, even
    // one made against the same ssje.
    int charges = 0;
    for (const ChannelPayment& p : kept)
        if (p.state == kScanPayDone || p.state == kAlipayLibrary || p.state == kWeChatLibrary) ++charges;
    // The charged parts first, then the payment that took the rest, so that its reference stays.
    const ChannelPayment* whole = nullptr;
    for (const ChannelPayment& p : kept) {
        if (!p.paid()) continue;
        if (p.state == kScanPayDone) {
            lockPaid(PayField::ScanPay, p.amount, p.reference);
            continue;
        }
        const bool wallet = p.state == kAlipayLibrary || p.state == kWeChatLibrary;
        const PayField field = p.state == kAlipayLibrary ? PayField::Alipay : PayField::WeChat;
        if (wallet && (p.part || p.due != ssje || charges > 1)) lockPaid(field, p.amount, p.reference);
        else if (p.due == ssje)   // an other payment on a changed sale charged nothing
            whole = &p;
    }
    if (!whole) return;
    Fkfs_Zt = whole->state;
    Fkbz = whole->reference;
    // Set without a lock, so chargedParts() leaves it out and settlement() books the remainder to
    // this channel.
    if (whole->state == kAlipayLibrary) set(PayField::Alipay, whole->amount);
    if (whole->state == kWeChatLibrary) set(PayField::WeChat, whole->amount);
}

QString storedValueHint(Currency knje)
{
    return QStringLiteral("该会员卡内余额为：") + money(knje) + QStringLiteral("元");
}

QString pointsHint(Currency hyjf, int xfjf)
{
    // A rate of 0 must not reach the division; otherwise 250 points at 100 per yuan are worth
    // 2.50.
    const Currency worth = xfjf == 0 ? Currency() : hyjf / double(xfjf);
    return QStringLiteral("该会员剩余积分为：") + hyjf.toFixed(0) + QStringLiteral("分") + QLatin1Char('\n')
        + QString::number(xfjf) + QStringLiteral("积分抵一元；会员可抵") + money(worth) + QStringLiteral("元");
}

QString discountHint(Currency u_yhje, const QString& operatorName)
{
    if (operatorName == kAdminName) return {};
    return QStringLiteral("该操作员最高优惠金额为：") + money(u_yhje) + QStringLiteral("元");
}

}   // namespace qm::pos
