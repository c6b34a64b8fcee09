#include "backoffice/documents/TF_Purchase.h"
#include "backoffice/documents/TF_Sale.h"
#include "core/session/Rights.h"

#include <QAbstractButton>

namespace qm {

namespace purchase {

namespace {

using settings::Opens;
using settings::Target;

// One row per picture button; another command of the page is one more row here ("Frame.Control":
// presses that control, as the sales page's rows do).
const Target kButtons[] = {
    {"AdvShapeButton1", "采购入库", &rights::AddPurchase, "TF_P_Purchase", "F_P_Purchase", Opens::Tab},
    {"AdvShapeButton2", "采购退货", &rights::AddPurchaseReturn, "TF_P_TH", "F_p_th", Opens::Tab},
    {"AdvShapeButton3", "进退货查询", &rights::PurchaseQuery, "TF_P_RKTH", "F_P_RKTH", Opens::Tab},
    {"AdvShapeButton4", "付款分析", &rights::SupplierAccounts, "TF_FK", "f_fk", Opens::Tab},
    {"AdvShapeButton9", "采购订单", &rights::AddPurchaseOrder, "TF_p_DD", "F_p_DD", Opens::Tab},
    {"AdvShapeButton10", "", nullptr, "TForm1.AdvShapeButton3", nullptr, Opens::Tab},
    {"AdvShapeButton6", "商品设置", nullptr, "F_Setup1.AdvShapeButton1", nullptr, Opens::Tab},
    {"AdvShapeButton7", "供货商设置", nullptr, "F_Setup1.AdvShapeButton3", nullptr, Opens::Tab},
    {"AdvShapeButton8", "员工设置", nullptr, "F_Setup1.AdvShapeButton6", nullptr, Opens::Tab},
};

// One row per text link; 采购或退货查询 does what 进退货查询 does, 供货商往来账务 what 付款分析 does.
const Target kLinks[] = {
    {"Label3", "采购或退货查询", &rights::PurchaseQuery, "TF_P_RKTH", "F_P_RKTH", Opens::Tab},
    {"Label4", "供货商往来账务", &rights::SupplierAccounts, "TF_FK", "f_fk", Opens::Tab},
    {"Label12", "临时保存记录", &rights::PurchaseOrderQuery, "TF_Temp_dj", "F_Temp_dj", Opens::Tab, -1, 6},
    {"Label8", "经营历程", &rights::BusinessHistory, "TFzhcx", "fzhcx", Opens::Tab},
    {"Label1", "采购汇总报表", &rights::PurchaseSummary, "TF_P_cghz", "F_P_cghz", Opens::Tab},
    {"Label2", "供货商商品销售查询", &rights::SupplierGoodsSales, "TF_p_ghsspxs", "F_p_ghsspxs", Opens::Tab},
    {"Label5", "供货商事件跟踪", &rights::SupplierEvents, "TF_p_ghssjgz", "F_p_ghssjgz", Opens::Tab},
    {"Label6", "商品进价分析", &rights::PurchasePriceAnalysis, "TF_p_jjfx", "F_p_jjfx", Opens::Tab},
    {"Label7", "商品进货月分析", &rights::PurchaseMonthAnalysis, "TF_p_jhyfx", "F_p_jhyfx", Opens::Tab},
    {"Label9", "供货商价保", &rights::SupplierPriceProtection, "TF_Ghsjb", "F_Ghsjb", Opens::Tab},
    {"Label10", "供货商序列号库存情况", &rights::SupplierSerialStock, "TF_ghschkc", "F_ghschkc", Opens::Tab},
    {"Label11", "供货商序列号销售情况", &rights::SupplierSerialSales, "TF_ghschxsqk", "F_ghschxsqk", Opens::Tab},
};

}   // namespace

std::span<const Target> purchaseButtons() { return kButtons; }
std::span<const Target> purchaseLinks() { return kLinks; }

}   // namespace purchase

TF_Purchase::TF_Purchase(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("F_Purchase1"));
    RzPanel1 = new QWidget(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    // The two characters that tell the tiles apart: "入库", "退货", "查询", "分析", "订单"; the
    // settings buttons their first two, the unhinted stock-query tile "库存".
    sales::layoutPage(RzPanel1, purchase::purchaseButtons(), purchase::purchaseLinks(), QColor(0x26, 0x7a, 0x4a),
                      [](const QString& hint) {
                          if (hint.isEmpty()) return QStringLiteral("库存");
                          return hint.endsWith(QStringLiteral("设置")) ? hint.left(2) : hint.right(2);
                      });
}

QAbstractButton* TF_Purchase::command(const QString& name) const { return RzPanel1->findChild<QAbstractButton*>(name); }

}   // namespace qm
