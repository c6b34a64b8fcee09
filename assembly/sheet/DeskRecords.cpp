/*
 * Turns what the customer, payment-method and warranty-note dialogs hold into something sendable.
 * The two packet functions each build a DataSet in memory with a single record, post it and hand
 * it over as a Variant. The note functions return statement text only. Nothing here talks to the
 * server or reports an error, so input that cannot be read as a number quietly takes a fallback
 * value.
 */
#include "assembly/sheet/DeskRecords.h"
#include "core/docs/Packets.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"

namespace qm::desk {

using sql::quote;

namespace {
// Text that does not parse, including an empty box, becomes a default Currency, so callers cannot
// tell it from an entered zero.
Currency money(const QString& text) { return Currency::parse(text.trimmed()).value_or(Currency()); }
}   // namespace

// Unreadable text becomes 0.0 first and so takes the same path through normalizeDiscount as a
// typed 0.
double discountToSave(const QString& text) { return normalizeDiscount(fmt::parseNumber(text).value_or(0.0)); }

rpc::Variant customerPacket(const CustomerInput& in, const QString& operatorName)
{
    DataSet ds;
    createCustomerPacket(ds, CustomerPacket::FrontDesk);
    ds.append();
    const auto set = [&](const char* f, const Value& v) { ds.setValue(QLatin1String(f), v); };
    // Parsed once because C_Money and Customer_Qcje both carry it and must agree.
    const Currency opening = money(in.opening);
    set("C_ID", in.id.trimmed());
    set("C_Name", in.name.trimmed());
    set("C_Type", in.typeCode);
    set("C_Linkman", in.linkman);
    set("C_Tel", in.tel);
    set("C_Address", in.address);
    set("C_ZT", QString());
    set("C_Stop", in.stopped);
    set("C_Money", Value(opening));
    set("C_Birthday", QString());
    set("C_BZ", in.remark);
    set("CarNO", QString());
    set("Customer_Qcje", Value(opening));
    set("xszk", Value(Currency::fromDouble(discountToSave(in.discount))));
    set("C_Personnel_Name", in.salesman);
    set("mr", in.isDefault);
    set("mrsj", qint64(in.priceLevel));
    set("U_Name", operatorName);
    ds.post();
    return rpc::Variant::fromDataSet(ds);
}

rpc::Variant settlementPacket(const QString& name, const QString& opening, int zt)
{
    DataSet ds;
    ds.addFieldDef(QStringLiteral("Settlement"), FieldType::String, 50);
    ds.addFieldDef(QStringLiteral("S_Money"), FieldType::Currency, 0);
    ds.addFieldDef(QStringLiteral("zt"), FieldType::Integer, 0);
    ds.addFieldDef(QStringLiteral("Old_Settlement"), FieldType::String, 50);
    ds.createDataSet();
    ds.append();
    ds.setValue(QStringLiteral("Settlement"), name.trimmed());
    ds.setValue(QStringLiteral("S_Money"), Value(money(opening)));
    ds.setValue(QStringLiteral("zt"), qint64(zt));
    ds.setValue(QStringLiteral("Old_Settlement"), QString());
    ds.post();
    return rpc::Variant::fromDataSet(ds);
}

QString insertNoteSql(const QString& note)
{
    return QStringLiteral("insert into P_bxsm (P_bxsm) values (%1)").arg(quote(note));
}

QString renameNoteSql(const QString& from, const QString& to)
{
    // The new text fills %1 and the old one %2, the reverse of the parameter order. Both go in
    // through one arg call, so a note that itself contains "%2" is not substituted again.
    return QStringLiteral("update P_bxsm set P_bxsm=%1 where P_bxsm=%2").arg(quote(to), quote(from));
}

QString deleteNoteSql(const QString& note)
{
    return QStringLiteral("delete from P_bxsm where P_bxsm=%1").arg(quote(note));
}

}   // namespace qm::desk
