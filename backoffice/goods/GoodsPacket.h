#pragma once
// The goods packet Update_Spxx takes, filled from what the goods editor shows. No widgets:
// the editor hands its texts in and gets the packet or the first refusal back.
#include "platform/dataset/DataSet.h"
#include <QString>
#include <array>
#include <optional>

namespace qm::goods {

constexpr int kPriceCount = 9;
// Planned purchase 1 to 3, trade 1 to 3, retail, lowest, member: the order of the checks,
// the batch price rows and the list columns.
extern const std::array<const char*, kPriceCount> kPriceFields;
extern const std::array<const char*, kPriceCount> kPriceLabels;   // "计划进价1" ... "会员售价"
extern const char* const kRootCategory;                           // "00000001"
extern const std::array<const char*, 3> kCostingModes;   // "加权平均法", "先进先出法", "手工指定法"

// The 43 fields in wire order. The import packet is the first 39 of them and six more.
QList<FieldDef> goodsPacketFields();
constexpr int kImportSharedFields = 39;

struct EditorInput {
    bool changeMode = false;
    QString code, name, unit, splitUnit, relation = QStringLiteral("1");
    QString type, categoryCode, brand, maker, costing, barcode, splitBarcode, remark, warrantyText, configuration;
    std::array<QString, kPriceCount> prices{};   // as typed
    int warrantyMonths = 12;
    int stockUp = 0, stockDown = 0;
    bool stopUse = false;
    bool notStocked = false;   // "不计库存"
    int commissionMode = 0;    // 0 none, 1 per unit, 2 percent of sales, 3 percent of profit
    QString commissionValue;
    bool wholeCategory = false;   // "该类别商品都按该提成模式"
    QString splitRetail, splitMember, splitTrade;
};

struct Refusal {
    int price = -1;   // index of the price refused; -1 for code, name or category
    QString field;    // "code", "name", "category" or the price field
    QString message;
};

// A price text "exactly 999999999 passes": not a number or above it is refused.
std::optional<Refusal> checkInput(const EditorInput& in);

// "1箱=100米" when both units are given and the relation is not 0; else empty.
QString unitRelationText(const QString& unit, const QString& splitUnit, const QString& relation);

// Rebuilds cds empty with the 43 fields and one row as the editor's input gives it.
void fillGoodsPacket(const EditorInput& in, DataSet& cds);

// A price text as the packet carries it: empty or not a number is 0.
Currency priceOf(const QString& text);

}   // namespace qm::goods
