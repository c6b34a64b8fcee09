/*
 * Holds the rules for taking a unit in for repair, apart from any widget: whether it is under
 * warranty, which repair kinds follow from that, and the queries that find a sold serial. Entered
 * data goes through intakePacket into a one-row packet, while a stored row goes through
 * intakeSheetOf and intakeVariables to the printed sheet. The query functions only return SQL text
 * for the caller to run.
 */
#include "backoffice/repair/RepairIntake.h"
#include "backoffice/members/MemberLogic.h"
#include "backoffice/repair/RepairOrders.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"
#include <QRegularExpression>

namespace qm::repair {

namespace {

using members::PacketField;

// The order matters: intakePacket supplies its values by position, so a field added or moved here
// needs the same change there.
constexpr PacketField kIntakeFields[] = {
    {"u_id", FieldType::String, 50},       {"Wxjl_ID", FieldType::String, 50},    {"Wxjl_Khmc", FieldType::String, 100},
    {"Wxjl_Lxr", FieldType::String, 50},   {"Wxjl_Lxdh", FieldType::String, 50},  {"Wxjl_Lxdz", FieldType::String, 100},
    {"Wxjl_Ch", FieldType::String, 50},    {"Wxjl_Ys", FieldType::String, 50},    {"Wxjl_Xsrq", FieldType::String, 50},
    {"Wxjl_Bxzt", FieldType::Integer, 0},  {"Wxjl_Spmc", FieldType::String, 100}, {"Wxjl_Pz", FieldType::String, 100},
    {"Wxjl_Spbz", FieldType::String, 200}, {"Wxjl_djrq", FieldType::String, 50},  {"Wxjl_Wxzt", FieldType::Integer, 0},
    {"Wxjl_jbr", FieldType::String, 50},   {"Wxjl_Gzsm", FieldType::String, 200}, {"Wxjl_Wxbz", FieldType::String, 200},
    {"U_Name", FieldType::String, 50},     {"zt", FieldType::Boolean, 0},         {"Chain_ID", FieldType::String, 20},
};

// An invalid date gives an empty string, so a date left unset is sent as empty text.
QString day(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

QString text(DataSet& row, const char* field) { return row.valueIfAny(QString::fromLatin1(field)).toString(); }

}   // namespace

// Sold on 2024-01-31 at 14:30 with 1 month, the warranty ends on 2024-02-29 at 14:30. The time of
// day is kept, and inWarranty depends on it.
QDateTime warrantyEnd(const QDateTime& sold, int months)
{
    // QDate::addMonths keeps the day or falls back to the last day of a shorter month.
    return QDateTime(sold.date().addMonths(months), sold.time(), sold.timeSpec());
}

// Compares with the start of today, strictly. A warranty ending today at 14:30 still covers the
// whole day, while one ending today at exactly 00:00 is already over.
bool inWarranty(const QDateTime& sold, int months, const QDate& today)
{
    return warrantyEnd(sold, months) > QDateTime(today, QTime(0, 0), sold.timeSpec());
}

KindChoice kindsFor(int warranty)
{
    // The flags narrow from three to two to one as the warranty gets weaker. Any value other than
    // the two named falls to the last case, leaving one flag set.
    switch (warranty) {
    case WarrantyIn:
        return {KindInWarrantyFactory, {true, true, true}};
    case WarrantyOut:
        return {KindInStore, {false, true, true}};
    default:
        return {KindInStore, {false, false, true}};
    }
}

// The newest sale comes first, so for a serial sold more than once the first row is the latest
// sale. An empty serial finds nothing, because ch<>'' excludes it.
QString serialSaleSql(const QString& serial)
{
    // ch<>'' lets the planner read the serial index, which holds only the rows with a serial;
    // without it the kind-and-date index looks cheaper and every sale row is tested.
    return QStringLiteral("select StockChange.P_ID,P_Name,P_NameShort,P_Unit,P_Type,P_Specifications,P_Brand,P_Address,"
                          "Date_Time,ch,ys,pz,bxq,dw_id from PartBasic inner join StockChange on"
                          " PartBasic.P_ID=StockChange.P_ID where zt=4 and ch=%1 and ch<>'' order by Date_Time desc")
        .arg(sql::quote(serial));
}

QString customerSerialsSql(const QString& customerId)
{
    // The id prefix CK keeps this apart from the member query, which is the same but for LS. There
    // is no distinct, so a serial sold twice to one customer is listed twice.
    return QStringLiteral("select ch from StockChange where left(id,2)='CK' and DW_ID=%1 and zt=4 and ch<>''")
        .arg(sql::quote(customerId));
}

QString memberSerialsSql(const QString& memberId)
{
    return QStringLiteral("select ch from StockChange where left(id,2)='LS' and DW_ID=%1 and zt=4 and ch<>''")
        .arg(sql::quote(memberId));
}

QStringList listLines(const QString& text)
{
    // The pair \r\n stands first so that it counts as one break; otherwise "A\r\nB" would gain an
    // empty line in the middle. Trimming drops blank lines at the ends only, so those in between
    // are kept.
    QStringList lines = text.trimmed().split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // Splitting an empty text yields one empty string, which callers would take for a line.
    if (lines.size() == 1 && lines.first().isEmpty()) return {};
    return lines;
}

rpc::Variant intakePacket(const IntakeInput& in)
{
    // Values follow kIntakeFields one for one. The zt flag is true exactly when the order has no
    // id yet, and of the texts only the customer name is trimmed.
    return members::oneRow(kIntakeFields,
                           {in.operatorId,
                            in.orderId,
                            in.customer.trimmed(),
                            in.contact,
                            in.phone,
                            in.address,
                            in.serial,
                            in.colour,
                            day(in.purchaseDate),
                            qint64(in.warranty),
                            in.brand,
                            in.configuration,
                            in.other,
                            day(in.registered),
                            qint64(in.kind),
                            in.employee,
                            in.fault,
                            in.remark,
                            in.operatorName,
                            Value(in.orderId.isEmpty()),
                            in.chainId});
}

IntakeSheet intakeSheetOf(DataSet& row)
{
    // Filled by position, so the order must match the members of IntakeSheet. Warranty and kind
    // are read from the text columns ending in sm, not from the numbers intakePacket sends.
    return {text(row, "Wxjl_ID"),     text(row, "Wxjl_Khmc"),   text(row, "Wxjl_Lxr"), text(row, "Wxjl_Lxdh"),
            text(row, "Wxjl_Lxdz"),   text(row, "Wxjl_Ch"),     text(row, "Wxjl_Ys"),  text(row, "Wxjl_Xsrq"),
            text(row, "Wxjl_Bxztsm"), text(row, "Wxjl_Spmc"),   text(row, "Wxjl_Pz"),  text(row, "Wxjl_Spbz"),
            text(row, "Wxjl_djrq"),   text(row, "Wxjl_Wxztsm"), text(row, "Wxjl_jbr"), text(row, "Wxjl_Gzsm"),
            text(row, "Wxjl_Wxbz")};
}

print::Variables intakeVariables(const IntakeSheet& s)
{
    return {{QStringLiteral("维修单号"), s.number},     {QStringLiteral("客户名称"), s.customer},
            {QStringLiteral("联系人"), s.contact},      {QStringLiteral("联系电话"), s.phone},
            {QStringLiteral("联系地址"), s.address},    {QStringLiteral("配件序列号"), s.serial},
            {QStringLiteral("颜色"), s.colour},         {QStringLiteral("购买日期"), s.purchaseDate},
            {QStringLiteral("保修状态"), s.warranty},   {QStringLiteral("配件品牌"), s.brand},
            {QStringLiteral("配置"), s.configuration},  {QStringLiteral("其它信息"), s.other},
            {QStringLiteral("登记日期"), s.registered}, {QStringLiteral("维修状态"), s.kind},
            {QStringLiteral("经办人"), s.employee},     {QStringLiteral("故障说明"), s.fault},
            {QStringLiteral("备注信息"), s.remark}};
}

bool printIntakeSheet(const IntakeSheet& sheet, bool preview)
{
    return print::printFormTemplate(kIntakeTemplate, kIntakeTitle, intakeVariables(sheet), preview);
}

}   // namespace qm::repair
