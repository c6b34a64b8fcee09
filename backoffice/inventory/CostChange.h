#pragma once
// The average-cost change of one goods item in one warehouse: the packet Update_ChangeCB
// takes and the call, with its messages.
#include "platform/dataset/DataSet.h"
#include "platform/types/Currency.h"
#include <QString>

namespace qm::inventory {

struct CostChange {
    QString goodsId;
    QString warehouse;
    Currency costBefore;   // the cost the operator saw
    Currency cost;         // the new cost
    double quantity = 0;   // the stock the operator saw
};

// One row: p_id, U_Name (the signed-in operator), W_Name, y_cb, cb, sl.
void buildCostChangePacket(DataSet& packet, const CostChange& change);

// Test_Net, then Update_ChangeCB; a failure is shown ("本地提示：" + CR + "连接服务器失败！", or
// "服务器返回提示：" + the reply) and answers false.
bool sendCostChange(const CostChange& change);

}   // namespace qm::inventory
