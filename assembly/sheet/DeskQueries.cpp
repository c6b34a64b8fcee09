#include "assembly/sheet/DeskQueries.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/sql/SqlText.h"

namespace qm::desk {

using sql::quote;

namespace {

std::optional<QStringList> column(const QString& sqlText)
{
    ui::BusyCursor busy;
    DataSet ds;
    if (!Select_SQL(sqlText, ds)) return std::nullopt;
    QStringList out;
    if (!ds.active() || ds.fieldCount() == 0) return out;
    for (ds.first(); !ds.eof(); ds.next()) out << ds.value(0).toString();
    return out;
}

} // namespace

QString customerListSql()
{
    return QStringLiteral(
        "select NoteName,C_ID,C_Name,C_NameShort,C_Type,C_Linkman,C_Tel,C_Address,C_ZT,C_Stop,C_Money,C_Birthday,C_BZ,"
        "Customer_Qcje,xszk,C_Personnel_Name,mr,mrsj from CustomerBasic left join Customer_Type on "
        "CustomerBasic.C_Type=Customer_Type.Child_Num where C_Stop=0");
}

QString customerSearchSql(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return customerListSql();
    QStringList any;
    for (const char* c : {"C_ID", "C_Name", "C_NameShort", "CarNO"}) any << sql::containsRule(QLatin1String(c), t);
    return customerListSql() + QStringLiteral(" and (") + any.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

QString defaultCustomerSql() { return QStringLiteral("select * from CustomerBasic where mr<>0"); }

QString templateVisibility(const QString& operatorName)
{
    // Public may be stored as 1 or -1 (the flag statements write -1), so any non-zero counts.
    return QStringLiteral("(u_name=%1 or Style_Public<>0)").arg(quote(operatorName));
}

QString visibleTemplatesSql(const QString& operatorName)
{
    return QStringLiteral("select Style_ID,Style_Name,Style_Default from Style where %1 group by Style_ID,Style_Name,Style_Default")
        .arg(templateVisibility(operatorName));
}

QString templateLinesSql(const QString& templateName)
{
    return QStringLiteral(
               "select Style_ID,Style.P_ID,P_Name,Style_P_ID,P_Type,P_Brand,P_Unit,dj,sl,dj*sl as zje,Style_Content from Style "
               "left join PartBasic on Style.P_ID=PartBasic.P_ID where Style_Name=%1")
        .arg(quote(templateName));
}

QString partTypeOrderSql() { return QStringLiteral("select p_id from Style_Access order by P_Index"); }

QString partTypesSql() { return QStringLiteral("select p_id from Style_Access"); }

QString partPictureSql(const QString& partId)
{
    return QStringLiteral("select P_Image from PartBasic where P_ID=%1").arg(quote(partId));
}

std::optional<QStringList> blankTemplate() { return column(partTypeOrderSql()); }

std::optional<QStringList> partTypes() { return column(partTypesSql()); }

std::optional<TemplateList> visibleTemplates(const QString& operatorName)
{
    ui::BusyCursor busy;
    DataSet ds;
    if (!Select_SQL(visibleTemplatesSql(operatorName), ds)) return std::nullopt;
    TemplateList out;
    if (!ds.active()) return out;
    for (ds.first(); !ds.eof(); ds.next()) {
        if (out.defaultIndex < 0 && ds.valueIfAny(QStringLiteral("Style_Default")).toBool()) out.defaultIndex = int(out.names.size());
        out.names << ds.valueIfAny(QStringLiteral("Style_Name")).toString();
    }
    return out;
}

int Get_Kc_SP(const QString& partId)
{
    DataSet ds;
    if (!Select_SQL(QStringLiteral("select Kc_SP from PartBasic where p_id=%1").arg(quote(partId)), ds)) return 0;
    if (!ds.active() || ds.isEmpty()) return 0;
    return int(ds.value(0).toInt());
}

} // namespace qm::desk
