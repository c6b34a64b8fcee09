#pragma once
// What the promotion pages compute without a window: their SQL texts (typed values quoted),
// the checks of the two price editors, the promotion record rows and the plan packets.
#include "platform/dataset/DataSet.h"
#include "platform/types/Currency.h"
#include <QDate>
#include <QString>
#include <array>
#include <vector>

namespace qm::promotions {

// ---- queries
// categories: the quoted codes joined by ",", empty for all.
QString goodsQuery(const QString& categories, const QString& search);
QString changeLogQuery(const QDate& from, const QDate& to, const QString& search);
QString planQuery(const QString& search, bool showDisabled);
QString giftDetailQuery(const QString& planId);
QString planStateSql(const QString& planId, bool enabled);
QString memberTypesQuery();
QString memberFactorsQuery(const QString& goodsId);

// ---- factors, weekdays, the record
// A factor box's value: 1 when empty, unreadable or above 1; 0 and below are kept.
double factorOf(const QString& text);
QString weekdayMask(const std::array<bool, 7>& sundayFirst);

inline constexpr double kLargestAmount = 999999999.0;
inline const QString kEndBeforeStart = QStringLiteral("特价开始日期大于截止日期，请重新设置！");
inline const QString kNoWeekday = QStringLiteral("请选择特价商品的星期！");

// Record period kinds as both editors send them.
enum RecordPeriod { NoPeriod = 1, DatePeriod = 2, WeekdayPeriod = 3 };

struct EditorInput {
    QString goodsId, category;
    double retail = 0, member = 0, special = 0, memberSpecial = 0;
    QString factorText;   // "零售折扣：" as typed
    int scheme = 0;       // 0 lowest factor, 1 discount on discount
    bool specialOn = false;
    int period = NoPeriod;
    QDate from, to;
    std::array<bool, 7> weekdays{};
    bool byMemberType = false, typesToCategory = false, factorToCategory = false;
};

// The editor's checks in their order. Empty when the input passes, else the message and in
// *field the name of the box to focus: "retail", "member", "special", "memberSpecial", "from",
// "weekdays".
QString checkEditor(const EditorInput& in, QString* field);
// The one-row promotion record of the editor.
void editorRecord(const EditorInput& in, const QString& chainId, const QString& operatorName, DataSet& record);

struct BatchInput {
    QString factorText, specialFactorText, memberFactorText;
    bool specialOn = false;
    int period = NoPeriod;
    QDate from, to;
    std::array<bool, 7> weekdays{};
};
QString checkBatch(const BatchInput& in);
struct BatchGoods {
    QString goodsId;
    Currency retail;
};
// One record row per goods: special prices = factor × retail price, to the currency's four decimals.
void batchRecord(const BatchInput& in, const std::vector<BatchGoods>& goods, const QString& chainId,
                 const QString& operatorName, DataSet& record);

// Member-type rows of the editor: hylb, dj, dzl, yhdj.
void createMemberTypeRows(DataSet& rows);

// ---- buy-N-get-gift plans
void createPlanHead(DataSet& head);
void createGiftLines(DataSet& lines);
inline const QString kNoBuyGoods = QStringLiteral("请选择要购买的商品！");
inline const QString kBadBuyQuantity = QStringLiteral("请输入正确的购买数量！");
inline const QString kNoGiftLine = QStringLiteral("请选择要赠送的商品！");
inline const QString kNoGiftGoods = QStringLiteral("请选择赠送的商品！");
inline const QString kBadGiftQuantity = QStringLiteral("请输入正确的赠送数量！");
// Goods of the plan dialog's panel; search trimmed, quoted.
QString planGoodsQuery(const QString& search);

}   // namespace qm::promotions
