#include "backoffice/documents/TF_Purchase.h"
#include "backoffice/documents/TF_Sale.h"
#include "core/session/Rights.h"

#include <QAbstractButton>

namespace qm {

namespace purchase {

namespace {

using settings::Opens;
using settings::Target;

// One row per picture button; another command of the page is one more row here.
const Target kButtons[] = {
    {"AdvShapeButton1", "采购入库", &rights::AddPurchase, "TF_P_Purchase", "F_P_Purchase", Opens::Tab},
    {"AdvShapeButton2", "采购退货", &rights::AddPurchaseReturn, "TF_P_TH", "F_p_th", Opens::Tab},
    {"AdvShapeButton3", "进退货查询", &rights::PurchaseQuery, "TF_P_RKTH", "F_P_RKTH", Opens::Tab},
    {"AdvShapeButton9", "采购订单", &rights::AddPurchaseOrder, "TF_p_DD", "F_p_DD", Opens::Tab},
};

// One row per text link; 采购或退货查询 does what 进退货查询 does.
const Target kLinks[] = {
    {"Label3", "采购或退货查询", &rights::PurchaseQuery, "TF_P_RKTH", "F_P_RKTH", Opens::Tab},
    {"Label12", "临时保存记录", &rights::PurchaseOrderQuery, "TF_Temp_dj", "F_Temp_dj", Opens::Tab, -1, 6},
};

} // namespace

std::span<const Target> purchaseButtons() { return kButtons; }
std::span<const Target> purchaseLinks() { return kLinks; }

} // namespace purchase

TF_Purchase::TF_Purchase(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("F_Purchase1"));
    RzPanel1 = new QWidget(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    // The two characters that tell the tiles apart: "入库", "退货", "查询", "订单".
    sales::layoutPage(RzPanel1, purchase::purchaseButtons(), purchase::purchaseLinks(), QColor(0x26, 0x7a, 0x4a),
                      [](const QString& hint) { return hint.right(2); });
}

QAbstractButton* TF_Purchase::command(const QString& name) const
{
    return RzPanel1->findChild<QAbstractButton*>(name);
}

} // namespace qm
