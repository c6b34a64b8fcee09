/*
 * Builds the SQL text and the packet through which repair items and outside stations are listed,
 * changed and removed, and works out the number proposed for a new one. Only the two proposals
 * query the database themselves; the other functions return a statement or a packet for the caller
 * to send. Items are saved through the packet, which carries a flag for new or existing, while
 * stations have separate insert and update statements.
 */
#include "backoffice/repair/RepairItems.h"
#include "backoffice/members/MemberLogic.h"
#include "backoffice/members/MemberQueries.h"
#include "core/net/U_Public.h"
#include "core/util/PYIndexUnit.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"

namespace qm::repair {

namespace {

using members::PacketField;

// itemPacket fills these fields by position, so a field added, dropped or moved here needs the
// same change in its list of values.
constexpr PacketField kItemFields[] = {
    {"Wxxm_ID", FieldType::String, 50},  {"Wxxm_Mc", FieldType::String, 50}, {"Wxxm_Cb", FieldType::Currency, 0},
    {"Wxxm_dj", FieldType::Currency, 0}, {"Wxxm_yg", FieldType::String, 50}, {"Wxxm_tc", FieldType::Currency, 0},
    {"Wxxm_bz", FieldType::String, 100}, {"Wxxm_zt", FieldType::Boolean, 0}, {"zt", FieldType::Boolean, 0},
};

std::optional<QString> proposal(const QString& table, const QString& column)
{
    DataSet d;
    if (!Select_SQL(QStringLiteral("select max(%1) from %2").arg(column, table), d)) return std::nullopt;
    // max() over an empty table still returns one row, holding null, so the row test alone would
    // not show that no number is stored.
    const bool hasAny = !d.isEmpty() && !d.valueAt(0, 0).isNull();
    return proposeNumber(hasAny ? d.valueAt(0, 0).toString() : QString(), hasAny);
}

// The trimmed text found literally in any of the columns; nothing for a blank search.
QString searchRule(const QString& search, const QStringList& columns)
{
    return members::containsAny(columns, search.trimmed());
}

}   // namespace

QString proposeNumber(const QString& largest, bool hasAny)
{
    if (!hasAny) return QStringLiteral("00001");
    bool ok = false;
    const qint64 n = largest.trimmed().toLongLong(&ok);
    if (!ok) return {};
    // Five is the least width, not a limit: "00010" gives 11 and so "00011", while "99999" gives
    // "100000".
    return QStringLiteral("%1").arg(n + 1, 5, 10, QLatin1Char('0'));
}

std::optional<QString> proposeItemNumber() { return proposal(QStringLiteral("Wxxm"), QStringLiteral("Wxxm_ID")); }
std::optional<QString> proposeStationNumber() { return proposal(QStringLiteral("Wxd"), QStringLiteral("Wxd_ID")); }

QString itemListSql(bool disabledToo, const QString& search)
{
    // The condition 0=0 is always true, so that each optional part can start with "and" whether or
    // not another stands before it.
    return QStringLiteral("select * from Wxxm where 0=0") + (disabledToo ? QString() : QStringLiteral(" and Wxxm_zt=0"))
        + searchRule(search, {QStringLiteral("Wxxm_ID"), QStringLiteral("Wxxm_Mc"), QStringLiteral("Wxxm_Mcjm")});
}

QString toggleItemSql(const QString& itemId)
{
    // The server turns the bit itself (0 to 1, 1 to 0), so the caller need not know the current
    // flag, and a second run undoes the first.
    return QStringLiteral("update Wxxm set Wxxm_zt=~Wxxm_zt where Wxxm_ID=") + sql::quote(itemId);
}

QString deleteItemSql(const QString& itemId)
{
    return QStringLiteral("delete from Wxxm where Wxxm_ID=") + sql::quote(itemId);
}

rpc::Variant itemPacket(const ItemInput& in)
{
    return members::oneRow(kItemFields,
                           {in.id.trimmed(), in.name.trimmed(), Value(in.cost), Value(in.price), in.technician,
                            Value(in.commission), in.remark.trimmed(), Value(), Value(in.isNew)});
}

QString stationListSql(const QString& search)
{
    return QStringLiteral("select * from Wxd where 0=0")
        + searchRule(search,
                     {QStringLiteral("Wxd_ID"), QStringLiteral("Wxd_Mc"), QStringLiteral("Wxd_Mcjm"),
                      QStringLiteral("Wxd_Lxdh")});
}

QString deleteStationSql(const QString& stationId)
{
    return QStringLiteral("delete from Wxd where Wxd_ID=") + sql::quote(stationId);
}

QString insertStationSql(const StationInput& in)
{
    // One arg() call with all seven values replaces the places in a single pass, so a "%2" typed
    // into a name stays text; chained calls would substitute into it.
    return QStringLiteral("insert into Wxd (Wxd_ID,Wxd_Mc,Wxd_Mcjm,Wxd_Lxr,Wxd_Lxdh,Wxd_Lxdz,Wxd_bz) values "
                          "(%1,%2,%3,%4,%5,%6,%7)")
        .arg(sql::quote(in.id.trimmed()), sql::quote(in.name), sql::quote(GetStrPYIndex(in.name)),
             sql::quote(in.contact), sql::quote(in.phone), sql::quote(in.address), sql::quote(in.remark));
}

QString updateStationSql(const StationInput& in)
{
    return QStringLiteral(
               "update Wxd set Wxd_Mc=%1,Wxd_Mcjm=%2,Wxd_Lxr=%3,Wxd_Lxdh=%4,Wxd_Lxdz=%5,Wxd_bz=%6 where Wxd_ID=%7")
        .arg(sql::quote(in.name), sql::quote(GetStrPYIndex(in.name)), sql::quote(in.contact), sql::quote(in.phone),
             sql::quote(in.address), sql::quote(in.remark), sql::quote(in.id.trimmed()));
}

}   // namespace qm::repair
