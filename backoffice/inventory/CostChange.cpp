/*
 * Sends one cost change to the server as a one-row packet. sendCostChange tests the connection,
 * has buildCostChangePacket fill a local dataset, then passes its data to Update_ChangeCB. The
 * return code and reply text are kept in the shared pub() state, so the next call that uses them
 * overwrites them.
 */
#include "backoffice/inventory/CostChange.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"

namespace qm::inventory {

void buildCostChangePacket(DataSet& packet, const CostChange& change)
{
    // Closing the dataset and clearing its definitions first lets a used one be passed in without
    // its earlier fields joining these.
    packet.close();
    packet.clearFieldDefs();
    packet.addFieldDef("p_id", FieldType::String, 50);
    packet.addFieldDef("U_Name", FieldType::String, 50);
    packet.addFieldDef("W_Name", FieldType::String, 50);
    packet.addFieldDef("y_cb", FieldType::Currency);
    packet.addFieldDef("cb", FieldType::Currency);
    packet.addFieldDef("sl", FieldType::Currency);
    packet.createDataSet();
    packet.append();
    packet.setValue("p_id", change.goodsId);
    packet.setValue("U_Name", pub().U_Name);
    packet.setValue("W_Name", change.warehouse);
    packet.setValue("y_cb", change.costBefore);
    packet.setValue("cb", change.cost);
    packet.setValue("sl", Currency::fromDouble(change.quantity));
    packet.post();
}

bool sendCostChange(const CostChange& change)
{
    ui::BusyCursor busy;
    try {
        if (!Test_Net()) {
            ui::showMessage(QStringLiteral("本地提示：\r连接服务器失败！"));
            return false;
        }
        DataSet packet;
        buildCostChangePacket(packet, change);
        PublicState& s = pub();
        s.iRet = s._Server->Update_ChangeCB(s.Client_Database, s.Result_Str, rpc::Variant::packet(packet.data()));
        // Zero is success; another code shows Result_Str, and a std::exception from the steps
        // above also ends in false.
        if (s.iRet != 0) {
            ui::showMessage(QStringLiteral("服务器返回提示：") + s.Result_Str);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        ui::showMessage(QStringLiteral("本地提示：\r") + QString::fromUtf8(e.what()));
        return false;
    }
}

}   // namespace qm::inventory
