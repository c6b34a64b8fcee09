#pragma once
// The repair items (Wxxm) and the outside repair stations (Wxd) without widgets: the number
// proposal, the lists' statements, the item packet of Update_Wxxm and the station statements.
#include "platform/rpc/Variant.h"
#include "platform/types/Currency.h"
#include <QString>

namespace qm::repair {

// The largest number stored + 1 as five digits ("00011" after "00010"); "00001" when there is
// none; empty when the largest is no whole number (the operator types one).
QString proposeNumber(const QString& largest, bool hasAny);
// The proposal read from the table: "select max(Wxxm_ID) from Wxxm" and the same for Wxd.
// Nullopt when the query failed (told).
std::optional<QString> proposeItemNumber();
std::optional<QString> proposeStationNumber();

// Every column of Wxxm: the items in use only unless `disabledToo`; the search text over the
// number, the name and the initials.
QString itemListSql(bool disabledToo, const QString& search);
// The disabled flag of one item turned over in the database.
QString toggleItemSql(const QString& itemId);
QString deleteItemSql(const QString& itemId);

struct ItemInput {
    QString id;
    QString name;
    Currency cost;
    Currency price;
    QString technician;
    Currency commission;
    QString remark;
    bool isNew = true;
};
// Wxxm_ID, Wxxm_Mc, Wxxm_Cb, Wxxm_dj, Wxxm_yg, Wxxm_tc, Wxxm_bz, Wxxm_zt (empty), zt.
rpc::Variant itemPacket(const ItemInput& in);

// Every column of Wxd; the search text over the number, the name, the initials and the phone.
QString stationListSql(const QString& search);
QString deleteStationSql(const QString& stationId);

struct StationInput {
    QString id;
    QString name;
    QString contact;
    QString phone;
    QString address;
    QString remark;
};
// A new station, or the station of that number changed; the initials of the name by
// PYIndexUnit.
QString insertStationSql(const StationInput& in);
QString updateStationSql(const StationInput& in);

}   // namespace qm::repair
