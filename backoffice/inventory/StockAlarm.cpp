#include "backoffice/inventory/StockAlarm.h"
#include "backoffice/inventory/StockQueries.h"
#include "core/docs/DocumentPackets.h"
#include "core/net/U_Public.h"
#include "platform/sql/SqlDatabase.h"

namespace qm::inventory {

namespace {

QString alarmPart(bool upper, const QString& text)
{
    const QString limit = upper ? QStringLiteral("P_StockUp") : QStringLiteral("P_StockDown");
    return QStringLiteral("select t.p_id, p_name, P_Unit, P_Type, t.sl, P_StockUp, P_StockDown, %1 as lx,"
                          " Lately_PurchasePrice, P_TM from (select P_ID as p_id, sum(Part_SL) as sl from Stock"
                          " group by P_ID) t inner join PartBasic on t.p_id = PartBasic.P_ID where t.sl %2 %3"
                          " and %3 <> 0")
               .arg(sql::quote(upper ? kAboveUpper : kBelowLower), upper ? QStringLiteral(">") : QStringLiteral("<"),
                    limit)
           + textRule(text, {QStringLiteral("t.p_id"), QStringLiteral("p_name"), QStringLiteral("P_NameShort"),
                             QStringLiteral("P_tm")});
}

} // namespace

QString stockAlarmSql(AlarmKind kind, const QString& text)
{
    switch (kind) {
    case AlarmKind::Upper: return alarmPart(true, text);
    case AlarmKind::Lower: return alarmPart(false, text);
    case AlarmKind::All: break;
    }
    return alarmPart(true, text) + QStringLiteral(" union all ") + alarmPart(false, text);
}

QString alarmLimitSql(bool upper, const QString& goodsId, qint64 limit)
{
    return QStringLiteral("update PartBasic set %1=%2 where P_ID=%3")
        .arg(upper ? QStringLiteral("P_StockUp") : QStringLiteral("P_StockDown"))
        .arg(limit)
        .arg(sql::quote(goodsId));
}

void alarmDocumentLines(const DataSet& list, AlarmDocument document, DataSet& lines)
{
    docs::createLines(lines, docs::PacketLayout::StockAlarmLines);
    if (!list.active()) return;
    const bool receipt = document == AlarmDocument::Receipt;
    const QString wanted = receipt ? kBelowLower : kAboveUpper;
    auto at = [&list](int row, const char* field) { return list.valueAt(row, list.fieldIndex(QLatin1String(field))); };
    for (int r = 0; r < list.recordCount(); ++r) {
        if (at(r, "lx").toString() != wanted) continue;
        const double stock = at(r, "sl").toDouble();
        const double quantity = receipt ? at(r, "P_StockDown").toDouble() - stock : stock - at(r, "P_StockUp").toDouble();
        lines.append();
        lines.setValue(QStringLiteral("P_ID"), at(r, "p_id"));
        lines.setValue(QStringLiteral("P_Name"), at(r, "p_name"));
        lines.setValue(QStringLiteral("T_P_Unit"), at(r, "P_Unit"));
        lines.setValue(QStringLiteral("dj"), at(r, "Lately_PurchasePrice").toDouble());
        lines.setValue(QStringLiteral("sl"), quantity);
        lines.setValue(QStringLiteral("zje"), 0.0);
        for (const char* empty : {"bz", "ys", "ch", "pz", "p_gn"}) lines.setValue(QLatin1String(empty), QString());
        lines.setValue(QStringLiteral("Kc_SP"), 0);
        lines.setValue(QStringLiteral("dzl"), 1.0);
        lines.post();
    }
    lines.first();
}

QHash<QString, Value> alarmDocumentHeader(AlarmDocument document, const QDate& today)
{
    const PublicState& s = pub();
    return {{QStringLiteral("rq"), today.toString(QStringLiteral("yyyy-MM-dd"))},
            {QStringLiteral("bz"), QStringLiteral("报警生成单据")},
            {QStringLiteral("U_name"), s.U_Name},
            {QStringLiteral("u_id"), s.Uses_ID},
            {QStringLiteral("Chain_ID"), s.Chain_ID},
            {QStringLiteral("Print"), false},
            {QStringLiteral("zt"), int(document)}};
}

} // namespace qm::inventory
