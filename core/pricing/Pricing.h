#pragma once
// The counter's price and gift rules, in one place for the back office's preview, the
// server's online answer and the point of sale's offline query, so that all three agree.
// Pure functions on plain values: no SQL, no widgets; the callers read the rows.
// The line amount of every document lives here too: the forms, the line editors, the counter,
// the desk and the server's check of a booked document all take it from one function.
#include "platform/types/Currency.h"
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace qm::pricing {

// Stored kinds of a special price's period (Part_Money.rq_zt).
enum PeriodKind { AlwaysOn = 0, DateRange = 1, Weekdays = 2 };

// One Part_Money row of a goods.
struct PriceRule {
    double dzl = 1.0;      // retail discount factor; 1 = none
    bool sptj = false;     // special price on
    qm::Currency tjje;     // special price for non-members
    qm::Currency hytjje;   // special price for members
    int rq_zt = AlwaysOn;
    QString rq1, rq2;   // "yyyy-mm-dd", both days included
    QString rq3;        // seven characters, Sunday first, '1' = on
    int zsz_zt = 0;     // member scheme: 0 lowest factor, otherwise factor times factor
};

struct GoodsPrices {
    qm::Currency retail;   // P_RetailPrice
    qm::Currency member;   // P_Member_Price
};

struct Buyer {
    bool member = false;   // a member is attached to the sale
    double hyzk = 1.0;     // the member's own discount factor (its type's)
    QString hylx;          // member type name, to find its Member_dzl row
};

struct Price {
    qm::Currency price;   // unit price before the factor
    double factor = 1.0;
    bool special = false;   // a special price applies

    friend bool operator==(const Price&, const Price&) = default;
};

// Whether the rule's special price holds on the day. An unreadable date never holds.
bool specialPriceHolds(const PriceRule& rule, const QDate& day);

// The price of one goods for a buyer on a day. rule: the goods' Part_Money row, none when it
// has none; memberTypeFactor: the dzl of its Member_dzl row for the buyer's type, none when
// there is none (ignored for non-members).
Price promotionPrice(const std::optional<PriceRule>& rule, std::optional<double> memberTypeFactor,
                     const GoodsPrices& goods, const Buyer& buyer, const QDate& day);

// ---- document lines

// The amount of a document line: price × quantity × discount, the quantity and the discount
// taken as the decimals they show (3 and 0.559, not the binary fractions nearest them), the
// product exact and rounded half away from zero to a ten-thousandth: 94.35 × 3 × 0.559 =
// 158.22495 gives 158.2250. The server compares a document's due with the sum of these in
// cents, so a form that shows the due from them is never refused for a cent. None when a
// quantity or discount is not a number or the amount is beyond what money holds.
std::optional<qm::Currency> lineAmount(qm::Currency price, double quantity, double discount = 1.0);

// ---- buy-N-get-gift plans

struct Gift {
    QString goodsId;   // cxfamx.p_id
    double zssl = 0;   // gift quantity per whole multiple
};

struct GiftPlan {
    qint64 id = 0;
    QString goodsId;      // cxfa.p_id, the goods bought
    double xssl = 0;      // quantity to buy for one set of gifts
    int zt = 1;           // 0 = disabled
    QString ksrq, jzrq;   // "yyyy-mm-dd"; ksrq empty = no validity period
    std::vector<Gift> gifts;
};

struct GiftLine {
    QString goodsId;
    double quantity = 0;

    friend bool operator==(const GiftLine&, const GiftLine&) = default;
};

// Whether the plan is in force on the day (dates compared as "yyyy-mm-dd" texts).
bool planInForce(const GiftPlan& plan, const QDate& day);

// The plan of the goods in force on the day; of several, the lowest id, so that the server
// and every counter pick the same one. nullptr when none.
const GiftPlan* planFor(const std::vector<GiftPlan>& plans, const QString& goodsId, const QDate& day);

// The gifts owed for wholeQuantity of the goods bought: each gift's zssl times the number of
// whole multiples of xssl. Empty when no plan is in force, xssl is not above 0 or no multiple
// is reached.
std::vector<GiftLine> giftLines(const std::vector<GiftPlan>& plans, const QString& goodsId, qint64 wholeQuantity,
                                const QDate& day);

// The gift mode text of a plan: "买" + buy quantity + "送" + the sum of the gift quantities,
// both in their shortest decimal form ("买2送1.5").
QString cxfsText(double buyQuantity, const std::vector<double>& giftQuantities);

}   // namespace qm::pricing
