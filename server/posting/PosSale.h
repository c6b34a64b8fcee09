#pragma once
// A sale of the point of sale (LS), saved online or uploaded after an offline day: ledger rows
// of kinds 4 ("POS销售") and 5 ("POS退货"), the sales head, the member's points, stored value
// and spending, the account of the settlement, the held sale it was recalled from, and its key,
// so that a sale sent twice is booked once. Rules in docs/POSTING.md.
#include "server/posting/Posting.h"
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace qm::posting {

struct PosSaleLine {
    QString goodsId;
    QString unit;          // T_P_Unit: the unit sold (the split unit or the goods' own)
    qm::Currency price;    // dj
    double discount = 1;   // DZL
    double quantity = 0;   // sl, in units sold; below 0 a unit taken back
    qm::Currency amount;   // zje
    QString serial, colour, config;
    QString mode;               // bz: "销售", "退货", "赠送"
    QString remark;             // spbz
    QString saleId;             // th_id: the counter sale a unit taken back comes from; empty: any
    bool special = false;       // sptj
    bool fixedPoints = false;   // p_jf_zt
    qint64 goodsPoints = 0;     // p_jf
};

struct PosSaleHead {
    QString partnerId;   // ghs_id: a member id, or the customer's telephone
    QString partnerName;
    QString date;   // rq
    QString warehouse;
    QString employee;
    QString operatorName;   // U_name
    QString settlement;     // fkfs
    qm::Currency xj, czk, xyk, djq, jf, yh, due, paid, zfb, wx, qt1, qt2;
    QString invoice;     // the telephone
    QString source;      // old_id: the held sale it was recalled from
    QString reference;   // ZfbWx_ID
    QString key;         // POS_Key
    QString localId;     // POS_LocalID: the offline number of an upload, empty online
};

// What the counter's screens let the operator whose sale it is do, as the caller read it from
// his Users and U_Ware rows, each right with the refusal that names it. The default grants
// everything, as "admin" holds it.
struct CounterRight {
    bool granted = true;
    QString refusal;
};
struct CounterRights {
    CounterRight price;                          // 1、修改单价
    CounterRight discount;                       // 2、修改折扣率
    CounterRight saleMode;                       // 3、改变销售方式
    CounterRight typedDiscount;                  // 6、结帐时输入优惠金额
    std::optional<qm::Currency> discountLimit;   // Users.yhje; none: no limit
    std::optional<QStringList> warehouses;       // U_Ware; none: every warehouse
};

struct PosSaleResult {
    QString number;
    bool repeated = false;      // booked before (the key, or an upload's own number): nothing booked now
    QStringList notes;          // an upload's stock and balances that went below zero
    QStringList beyondOpen;     // an upload's returns booked beyond what their sales still had open
    QStringList beyondRights;   // what of an upload its operator's rights or the prices now would not give
    QString keyBookedBefore;    // refused: the sale its key booked with other content
};

// The content a key stands for: a repeat with other content is refused.
QString posSaleDigest(const PosSaleHead& head, const std::vector<PosSaleLine>& lines);

// `signedIn` is the operator of the calling connection: online the sale must be his; an upload
// keeps its own operator and records him as the uploader. `rights` are those of the sale's
// operator. Refusals leave *error and write nothing the caller's rollback would not take back.
bool bookPosSale(sql::Database& db, const Operator& signedIn, const CounterRights& rights, const PosSaleHead& head,
                 const std::vector<PosSaleLine>& lines, PosSaleResult* result, QString* error);

// A sale the counter holds (TempSheet kind 41) keeps its prices through its recall, so it is held
// only at the prices and factors the sale itself could bring: the shop's, those of the held sale it
// replaces, or any the operator's rights 1 to 3 allow. False with the line's refusal.
bool heldSalePriced(sql::Database& db, const Operator& op, const CounterRights& rights, const TempHead& head,
                    const std::vector<TempLine>& lines, QString* error);

}   // namespace qm::posting
