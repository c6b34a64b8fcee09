#pragma once
// What the opening-stock list and its entry dialog compute: their SQL texts, the two packets
// the server takes, and the serial list the dialog keeps.
#include "platform/dataset/DataSet.h"
#include "platform/types/Currency.h"
#include <QString>

namespace qm::opening {

// The stocked, active goods with their stock in the warehouse; search as typed, quoted.
QString listQuery(const QString& warehouse, const QString& search);
// Movements of the goods in the warehouse other than opening rows.
QString movementCheckQuery(const QString& code, const QString& warehouse);
// The opening rows stored for the goods in the warehouse (serials and their costs).
QString storedSerialsQuery(const QString& code, const QString& warehouse);

void createGoodsPacket(DataSet& cds);    // CDS_Spxx: p_id, w_name, Part_CB, Part_Sl, P_Unit, Chain_ID, u_name
void createSerialPacket(DataSet& cds);   // CDS_CH: dj, ch, ys, pz

inline const QString kSerialEmpty = QStringLiteral("序列号不能为空，请重新输入！");
inline const QString kSerialDuplicate = QStringLiteral("该序列号已经录入过了，请重新输入！");
inline const QString kAlreadyMoved = QStringLiteral("该商品已经发生过业务，不能期初建帐！");

// Inserts the trimmed serial at the top; refuses an empty one or one already listed with the
// same text (letter case counts here: the server tells case variants apart against stock).
// Empty text on success, else the message.
QString addSerial(DataSet& serials, const QString& serial, Currency cost, const QString& colour, const QString& config);
// The serial packet as sent (out gets created): a copy of the list, or one placeholder row
// (dj 0, empty texts) when serial entry is off or the list is empty.
void serialPacket(const DataSet& serials, bool serialEntry, DataSet& out);

}   // namespace qm::opening
