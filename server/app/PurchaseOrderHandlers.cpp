// Purchase orders: TempSheet kind 22 under a CD number, saved as the sales orders are. A
// received order (SaveZT 1) stays as it was received; its lines carry no serial numbers, the
// units get theirs when they arrive.
#include "server/app/OrderHandlers.h"

namespace qm::server {

void registerPurchaseOrderHandlers(MethodDispatcher& d)
{
    static const OrderKind purchase{22,
                                    QStringLiteral("CD"),
                                    QStringLiteral("select count(*) from ProvideBasic where Provide_id = ?1"),
                                    QStringLiteral("供货商 %1 不存在！"),
                                    QStringLiteral("单据 %1 不是采购订单！"),
                                    QStringLiteral("该订单已经入库，不能再修改了！"),
                                    false};
    registerPostingMethod(d, "Save_cgdd",
                          [](CallContext& c, const posting::Operator& op) { return saveOrder(c, op, purchase); });
}

}   // namespace qm::server
