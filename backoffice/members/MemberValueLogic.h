#pragma once
// What the points plan, the stored-value and the points windows compute, without widgets: the
// statements they send, the packets of the top-up and the points change, the receipt and SMS
// records after a top-up, and the reading of the plan row. The member centre builds its pages
// from the same functions.
#include "core/print/U_Record.h"
#include "core/sms/SmsRecords.h"
#include "platform/rpc/Variant.h"
#include "platform/types/Currency.h"
#include <QDate>
#include <QString>
#include <array>
#include <optional>

namespace qm {
class DataSet;
}

namespace qm::members {

// ---- the member list of both windows

inline const QString kAllTypes = QStringLiteral("所有类型");

// Usable members whose code, name, initials or phone hold the text; of one type unless the
// type is empty (the list's "所有类型").
QString memberListSql(const QString& search, const QString& type);

// ---- stored value

// The largest bonus of the tiers at or below the amount; the answer is null when none is.
QString bonusSql(Currency amount);
// The proposal of a bonus query's answer: a null maximum (or no row) is 0.
Currency bonusFrom(const DataSet& answer);

struct TopUp {
    QString memberId;
    Currency received;   // ssje
    Currency bonus;      // yhje
    QString operatorName;
    QString remark;
    QString account;   // fkfs, a Settlement name
    QString chainId;
};
// The one-row packet of hyxx_hycz (m_id, ssje, yhje, u_name, bz, fkfs, Chain_ID, Print).
rpc::Variant topUpPacket(const TopUp& t);
// The question before the booking, one line each.
QString topUpQuestion(const QString& memberId, const QString& amountText, const QString& bonusText,
                      const QString& account);

// The balance the receipt prints, and the member as the SMS reads it back, after a top-up.
QString balanceAfterTopUpSql(const QString& memberId);
QString memberAfterTopUpSql(const QString& memberId);
// The member as a reprint reads it.
QString reprintMemberSql(const QString& memberId);

// The receipt of a top-up just booked: `balance` the first row of balanceAfterTopUpSql; rq now.
TPrint_Hycz topUpReceipt(const TopUp& t, const QString& memberName, const DataSet& balance, const QDateTime& now);
// The receipt of an earlier top-up (a row of the history, its cursor on it) with the member's
// balance of today (the first row of reprintMemberSql).
TPrint_Hycz reprintReceipt(const DataSet& historyRow, const DataSet& member);
// The SMS of a top-up: `member` the first row of memberAfterTopUpSql; the template hyjf_nr.
Thyxx_SMS topUpSms(const TopUp& t, const DataSet& member, const QString& templateText);

// The top-up history of a period (dates "yyyy-mm-dd", both days included), narrowed by code,
// name or initials; a branch other than "01" sees only its own top-ups.
QString topUpHistorySql(const QDate& from, const QDate& to, const QString& search, const QString& chainId);

// ---- bonus tiers

// "储值[" + threshold + "]元，赠送[" + bonus + "]元", from the boxes' texts as shown.
QString tierDescription(const QString& thresholdText, const QString& bonusText);
// tag 0 inserts a tier, another tag updates the tier of that id.
QString tierSaveSql(qint64 tag, const QString& name, Currency threshold, Currency bonus, const QString& description);

// ---- manual points

struct PointsChange {
    QString memberId;
    qint64 change = 0;   // positive adds, negative takes off
    QString remark;
    QString operatorName;
};
// The one-row packet of Update_Hyjf_BD (M_id, M_Integral, Integral_bz, U_Name).
rpc::Variant pointsPacket(const PointsChange& c);

// The remark choices of increases (true) or decreases, and their save (the text trimmed).
QString remarkChoicesSql(bool increase);
QString remarkChoicesSaveSql(bool increase, const QString& lines);

// Manual changes, points earned by sales ("销售积分") and points spent at the counter
// ("积分消费扣除", negated) of a period, each part narrowed by code, name or initials.
QString pointsHistorySql(const QDate& from, const QDate& to, const QString& search);

// ---- the points plan (the one Member_JF row)

inline const QString kPlanSql = QStringLiteral("select * from Member_JF");

struct PlanRow {
    int mode = 1;                     // jf_zt; a stored value other than 0, 1 or 2 reads as 1
    Currency amount;                  // jf_je
    double points = 0;                // jf_jf
    bool noSpecialPrice = false;      // jf_tjsp
    int multipleMode = 0;             // jf_Double_zt
    std::optional<QDate> from, to;    // rq1, rq2 when they are dates
    std::array<bool, 7> weekdays{};   // rq3, Sunday first
    bool birthday = false;            // jf_Double_sr
    qint64 multiple = 2;              // jf_Double_sl
    qint64 pointsPerYuan = 0;         // jfxf
};
PlanRow planRow(const DataSet& plan);

// "1000001": '1' for each day ticked, Sunday first.
QString weekdaysText(const std::array<bool, 7>& days);
std::array<bool, 7> weekdaysOf(const QString& rq3);

QString planSaveSql(int mode, Currency amount, double points, bool noSpecialPrice);
// multipleMode 0 off, 1 dates, 2 weekdays; every other value is written whatever the mode.
QString multipleSaveSql(int multipleMode, const QDate& from, const QDate& to, const QString& rq3, bool birthday,
                        qint64 multiple);
// 0 when paying with points is off.
QString paymentRateSql(qint64 pointsPerYuan);

QString categoryRateSql(qint64 categoryId, Currency rate);
// Goods in use with their points settings; a search over code, name, initials, model, brand
// and (without a category) barcode; `categories` the quoted codes of a node and every node
// below it, or empty for all.
QString specialGoodsSql(const QString& search, const QString& categories);
// A goods' fixed points per piece, or none (points 0).
QString specialPointsSql(const QString& goodsId, bool on, qint64 points);

}   // namespace qm::members
