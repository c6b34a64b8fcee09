#pragma once
// The settlement window's arithmetic without the window: the amount to collect after the
// counter's rounding rule, the nine payment fields with the cash field kept as the remainder
// and the discount taken out of the first field that can carry it, the labels, the checks
// before the window closes, and the settlement record filled from the result.
#include "pos/checkout/Settlement.h"
#include "platform/types/Currency.h"
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace qm::pos {

enum class PayField { Cash, StoredValue, BankCard, Discount, Alipay, WeChat, Voucher, Points, ScanPay };
inline constexpr int kPayFieldCount = 9;

// The window's payment state Fkfs_Zt.
enum PaymentState : int {
    kMixedPayment = 0,
    kAlipayLibrary = 1,
    kWeChatLibrary = 2,
    kOtherPayment1 = 3,
    kOtherPayment2 = 4,
};

// A payment a channel completed for the sale on the screen. It stays with the sale until the
// sale is saved, so that a cancelled window or a failed save never has the customer pay twice.
// A scan-pay payment leaves Fkfs_Zt mixed; its amount is a part of the payment.
inline constexpr int kScanPayDone = 5;

struct ChannelPayment {
    int state = kMixedPayment;   // Fkfs_Zt it was made in, or kScanPayDone; 0: none
    Currency amount;             // what the channel charged
    Currency due;                // the amount to collect it was charged against
    QString reference;           // the order number or the remark
    // A wallet payment of less than the amount to collect less the discount: a part of a mixed
    // payment, its field locked at the charged amount.
    bool part = false;
    bool paid() const { return state != kMixedPayment; }
};

// Every payment the channels completed for the sale on the screen, in the order they were
// made: a sale may be paid partly by scan-pay and partly through a wallet, and each of them
// must come back when the window reopens and be booked in its own column.
using KeptPayments = std::vector<ChannelPayment>;

// The payment references of a sale are kept together in its one reference column, at most
// kReferenceWidth characters: each charged part's order number, scan-pay first, then Alipay and
// WeChat, then the reference of a payment that took the rest; joined by ';'.
QString joinReferences(const QStringList& references);

struct SettlementRefusal {
    PayField field;   // the field the focus goes to
    QString message;
};

class SettlementAmounts {
public:
    struct Opening {
        Currency ysje;   // the sale total
        int POSws = 2;
        bool POSws_zt = false;
        bool memberAttached = false;
        Currency knje;     // the member's stored value
        Currency hyjf;     // the member's points
        int xfjf = 0;      // points per yuan
        Currency u_yhje;   // the operator's highest discount
    };
    // The amounts the checkout driver puts into a new window: ssje by the rounding rule, its
    // difference as yhje, ssje as cash or, with a member, taken from the stored value first.
    void open(const Opening& o);

    Currency ysje, ssje, yhje, knje, hyjf, u_yhje;
    int xfjf = 0;
    bool storedValueEnabled = true;
    bool pointsEnabled = true;

    int Fkfs_Zt = kMixedPayment;
    QString Fkbz;
    // A charged part (scan-pay paid, a wallet's part) is locked: neither the cashier nor the
    // rebalancing changes it. A scan-pay amount counts only once it is paid: confirming an
    // unpaid one is refused.
    bool locked(PayField f) const { return m_locked[std::size_t(f)]; }
    void lockPaid(PayField f, Currency charged, const QString& reference);
    // What the locked fields have charged so far, and what is left of the amount to collect
    // less the discount once they count.
    Currency chargedParts() const;
    Currency leftToCharge() const { return ssje - value(PayField::Discount) - chargedParts(); }
    // A channel about to charge `amount` while other parts are charged already: more than is
    // left would pay the sale twice over and is refused before the customer is charged.
    std::optional<SettlementRefusal> beforeCharge(PayField f, Currency amount) const;

    Currency value(PayField f) const { return m_values[std::size_t(f)]; }
    // A field the cashier changed; the cash field (and for the discount, the field that takes
    // it) follow.
    void set(PayField f, Currency v);
    // A field written by the window itself (opening, the library's amount): no rebalancing.
    void put(PayField f, Currency v) { m_values[std::size_t(f)] = v; }

    // The labels: "实收金额：", "找零金额：", "优惠金额：".
    Currency tendered() const;
    Currency change() const;
    Currency totalDiscount() const { return value(PayField::Discount) + yhje; }

    // The confirmation's checks in order; none when the window may close. A payment state other
    // than mixed closes without checks.
    std::optional<SettlementRefusal> check() const;

    // The settlement record of a confirmed window. bankCardName is the counter's xjyh. A
    // channel that took the rest books what is collected less the charged parts; those keep
    // their own columns.
    TJZ settlement(bool print, const QString& bankCardName) const;

    // The payment of a state the window reached, and the window reopened from the kept ones:
    // a wallet that took the whole of the same amount to collect comes back in that state; a
    // changed sale, or one with other charges beside it, gets the wallet's charge as a part of
    // a mixed payment (an other payment, which charged nothing, comes back only on the same
    // amount). Scan-pay and wallet parts come back locked at what they charged.
    ChannelPayment payment(Currency charged) const;
    void restore(const KeptPayments& kept);

private:
    Currency othersThanCash() const;   // the eight fields, the discount included
    std::array<Currency, kPayFieldCount> m_values{};
    std::array<bool, kPayFieldCount> m_locked{};
    std::array<QString, kPayFieldCount> m_references{};   // of the locked fields
};

// The hint line's texts on entering the stored-value, points and discount fields (none for
// the discount of "admin").
QString storedValueHint(Currency knje);
QString pointsHint(Currency hyjf, int xfjf);
QString discountHint(Currency u_yhje, const QString& operatorName);

}   // namespace qm::pos
