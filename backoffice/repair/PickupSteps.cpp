/*
 * Builds the SQL text that moves a repair order from one state to the next or back, and turns a
 * stored order into a printed pick-up ticket. The statement functions run nothing: each hands
 * stepUpdate the order, the state it must be in and a set list, and returns the result. A step and
 * its cancel write the same column group, so a column added to one usually belongs in the other. A
 * reprint passes from pickupTicketOf through pickupVariables to printPickupTicket, and
 * readCommission is the one function here that queries the database itself.
 */
#include "backoffice/repair/PickupSteps.h"
#include "backoffice/repair/RepairOrders.h"
#include "backoffice/repair/RepairSteps.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"
#include <QSet>
#include <QStringList>
#include <utility>

namespace qm::repair {

namespace {

using sql::quote;

QString text(DataSet& row, const char* field) { return row.valueIfAny(QString::fromLatin1(field)).toString(); }

// Two decimals even for whole amounts, so 120 reaches the ticket as 120.00.
QString figure(DataSet& row, const char* field)
{
    return row.valueIfAny(QString::fromLatin1(field)).toCurrency().toFixed(2);
}

}   // namespace

QString sendStatement(const SendInput& in)
{
    // All seven values go into one arg call, which fills the places in a single pass. With chained
    // calls a remark containing the characters %1 would itself be taken for a place and filled.
    return stepUpdate(
        in.orderId, in.from,
        QStringLiteral("Wxjl_Khwxzt=1,Wxjl_Fc_Fcrq=%1,Wxjl_Fc_Wxdmc=%2,Wxjl_Fc_Wxdlxr=%3,Wxjl_Fc_Wxdlxdh=%4,"
                       "Wxjl_Fc_Wxdlxdz=%5,Wxjl_Fc_jbr=%6,Wxjl_Fc_bz=%7")
            .arg(dayLiteral(in.date), quote(in.station), quote(in.contact), quote(in.phone), quote(in.address),
                 quote(in.employee), quote(in.remark)));
}

// Starts from the at-station state, so an order already back from the station is not matched; its
// return has to be cancelled first.
QString sendCancelStatement(const QString& orderId)
{
    return stepUpdate(
        orderId, StateAtStation,
        QStringLiteral("Wxjl_Khwxzt=0,Wxjl_Fc_Fcrq='',Wxjl_Fc_Wxdmc='',Wxjl_Fc_Wxdlxr='',Wxjl_Fc_Wxdlxdh='',"
                       "Wxjl_Fc_Wxdlxdz='',Wxjl_Fc_jbr='',Wxjl_Fc_bz=''"));
}

QString returnStatement(const ReturnInput& in)
{
    // The two amounts are written as bare numbers, 80 becoming 80.00, while the texts go through
    // quote. A modification writes state 2 over state 2, so the order stays where it is.
    return stepUpdate(
        in.orderId, in.from,
        QStringLiteral("Wxjl_Khwxzt=2,Wxjl_Fh_Fhrq=%1,Wxjl_Fh_jbr=%2,Wxjl_Fh_je=%3,Wxjl_Fh_cb=%4,Wxjl_Fh_wxcs=%5,"
                       "Wxjl_Fh_ch=%6")
            .arg(dayLiteral(in.date), quote(in.employee), in.amount.toFixed(2), in.cost.toFixed(2), quote(in.measure),
                 quote(in.newSerial)));
}

QString returnCancelStatement(const QString& orderId)
{
    return stepUpdate(
        orderId, StateBackFromStation,
        QStringLiteral("Wxjl_Khwxzt=1,Wxjl_Fh_Fhrq='',Wxjl_Fh_jbr='',Wxjl_Fh_je=0,Wxjl_Fh_cb=0,Wxjl_Fh_wxcs='',"
                       "Wxjl_Fh_ch='',Wxjl_Fh_bz=''"));
}

// A first settlement and its modification share this text and differ only in the state they start
// from; both rewrite the whole pick-up group, so the caller must fill in every field, changed or
// not.
QString pickupStatement(const PickupInput& in)
{
    QString set = QStringLiteral(
                      "Wxjl_Khwxzt=3,Wxjl_Qj_Qjrq=%1,Wxjl_Qj_jbr=%2,Wxjl_Qj_je=%3,Wxjl_Qj_Fkfs=%4,Wxjl_Qj_bz=%5")
                      .arg(dayLiteral(in.date), quote(in.employee), in.amount.toFixed(2), quote(in.account),
                           quote(in.remark));
    // An absent commission leaves the column out and the stored figure untouched; a commission of
    // 0 is present and does overwrite it with 0.00.
    if (in.commission) set += QStringLiteral(",Wxjl_Qj_Ygtc=") + in.commission->toFixed(2);
    return stepUpdate(in.orderId, in.from, set);
}

QString pickupCancelStatement(const QString& orderId, bool inStore)
{
    // The two tracks reach settlement from different states, and the settled row's state no longer
    // tells which, so the caller has to say.
    QString set = QStringLiteral(
                      "Wxjl_Khwxzt=%1,Wxjl_Qj_Qjrq='',Wxjl_Qj_jbr='',Wxjl_Qj_je=0,Wxjl_Qj_Fkfs='',Wxjl_Qj_bz=''")
                      .arg(inStore ? StateCompleted : StateBackFromStation);
    // Mirrors pickupStatement, where the commission is written only when one was given.
    if (inStore) set += QStringLiteral(",Wxjl_Qj_Ygtc=0");
    return stepUpdate(orderId, StateSettled, set);
}

// Counts per line, not per distinct item. With item A at 5.00 on two lines and an unknown item B
// on a third, the total is 5 + 5 + 0 = 10.00.
Currency commissionOf(const DataSet& lines, const QHash<QString, Currency>& perItem)
{
    Currency total;
    // A dataset that was never opened has no lines to add up, so the total is 0 and no field is
    // looked up.
    if (!lines.active()) return total;
    const int id = lines.fieldIndex(QStringLiteral("Wxxm_ID"));
    for (int r = 0; r < lines.recordCount(); ++r) total += perItem.value(lines.valueAt(r, id).toString());
    return total;
}

std::optional<Currency> readCommission(const DataSet& lines)
{
    // The set makes the query name an item once however many lines use it. Repeated lines still
    // count, because commissionOf walks the lines again.
    QSet<QString> ids;
    if (lines.active()) {
        const int id = lines.fieldIndex(QStringLiteral("Wxxm_ID"));
        for (int r = 0; r < lines.recordCount(); ++r) ids.insert(lines.valueAt(r, id).toString());
    }
    // Without ids the list would read "in ()", which is not valid SQL. No lines simply means a
    // commission of 0, a real result unlike nullopt.
    if (ids.isEmpty()) return Currency();
    QStringList quoted;
    for (const QString& i : std::as_const(ids)) quoted << quote(i);
    DataSet items;
    // A failed query must stay distinct from a commission of 0, or a caller could store 0 over a
    // correct figure.
    if (!Select_SQL(
            QStringLiteral("select Wxxm_ID,Wxxm_tc from Wxxm where Wxxm_ID in (%1)").arg(quoted.join(QLatin1Char(','))),
            items))
        return std::nullopt;
    // Keyed by the id as text, the same form in which commissionOf looks it up.
    QHash<QString, Currency> perItem;
    for (items.first(); !items.eof(); items.next())
        perItem.insert(items.value(QStringLiteral("Wxxm_ID")).toString(),
                       items.value(QStringLiteral("Wxxm_tc")).toCurrency());
    return commissionOf(lines, perItem);
}

PickupTicket pickupTicketOf(DataSet& row, bool inStore)
{
    PickupTicket t;
    t.inStore = inStore;
    t.number = text(row, "Wxjl_ID");
    t.customer = text(row, "Wxjl_Khmc");
    t.contact = text(row, "Wxjl_Lxr");
    t.phone = text(row, "Wxjl_Lxdh");
    t.address = text(row, "Wxjl_Lxdz");
    t.serial = text(row, "Wxjl_Ch");
    t.colour = text(row, "Wxjl_Ys");
    t.purchaseDate = text(row, "Wxjl_Xsrq");
    t.warranty = text(row, "Wxjl_Bxztsm");
    t.brand = text(row, "Wxjl_Spmc");
    t.configuration = text(row, "Wxjl_Pz");
    t.other = text(row, "Wxjl_Spbz");
    t.registered = text(row, "Wxjl_djrq");
    t.kind = text(row, "Wxjl_Wxztsm");
    t.employee = text(row, "Wxjl_jbr");
    t.fault = text(row, "Wxjl_Gzsm");
    // The remark of the settlement, not the one taken down at intake, which is kept in Wxjl_Wxbz.
    t.remark = text(row, "Wxjl_Qj_bz");
    t.pickupDate = text(row, "Wxjl_Qj_Qjrq");
    t.settledBy = text(row, "Wxjl_Qj_jbr");
    t.account = text(row, "Wxjl_Qj_Fkfs");
    t.paid = figure(row, "Wxjl_Qj_je");
    // The repair amount and the measure come from different columns on each track: completion and
    // estimate in-store, the station's return otherwise. The paid figure above is the settled
    // amount and may differ from the repair amount. The technician or the new serial stays empty
    // on the other track.
    if (inStore) {
        t.technician = text(row, "Wxjl_Pg_Yg");
        t.repairAmount = figure(row, "Wxjl_Wg_je");
        t.measure = text(row, "Wxjl_Gj_Wxxm");
    } else {
        t.newSerial = text(row, "Wxjl_Fh_ch");
        t.repairAmount = figure(row, "Wxjl_Fh_je");
        t.measure = text(row, "Wxjl_Fh_wxcs");
    }
    return t;
}

// The keys are the names by which values reach the template, so renaming one here means changing
// the template too. The new serial is passed on both tracks and is simply empty for an in-store
// order.
print::Variables pickupVariables(const PickupTicket& t)
{
    print::Variables v{{QStringLiteral("维修单号"), t.number},       {QStringLiteral("客户名称"), t.customer},
                       {QStringLiteral("联系人"), t.contact},        {QStringLiteral("联系电话"), t.phone},
                       {QStringLiteral("联系地址"), t.address},      {QStringLiteral("配件序列号"), t.serial},
                       {QStringLiteral("颜色"), t.colour},           {QStringLiteral("购买日期"), t.purchaseDate},
                       {QStringLiteral("保修状态"), t.warranty},     {QStringLiteral("配件品牌"), t.brand},
                       {QStringLiteral("配置"), t.configuration},    {QStringLiteral("其它信息"), t.other},
                       {QStringLiteral("登记日期"), t.registered},   {QStringLiteral("维修状态"), t.kind},
                       {QStringLiteral("经办人"), t.employee},       {QStringLiteral("故障说明"), t.fault},
                       {QStringLiteral("备注信息"), t.remark},       {QStringLiteral("新序列号"), t.newSerial},
                       {QStringLiteral("取机日期"), t.pickupDate},   {QStringLiteral("结算经办人"), t.settledBy},
                       {QStringLiteral("维修金额"), t.repairAmount}, {QStringLiteral("付款方式"), t.account},
                       {QStringLiteral("客户实付金额"), t.paid},     {QStringLiteral("维修措施"), t.measure}};
    // The factory track names no technician: the template keeps its own text there.
    if (t.inStore) v.append({QStringLiteral("维修员工"), t.technician});
    return v;
}

bool printPickupTicket(const PickupTicket& ticket, bool preview)
{
    return print::printFormTemplate(kPickupTemplate, kPickupTitle, pickupVariables(ticket), preview);
}

}   // namespace qm::repair
