/*
 * Builds the SQL texts and empty record packets behind the staff, customer and supplier forms.
 * Nothing here runs a query or keeps state: the callers execute the returned text and fill the
 * packets. The list queries begin with a where clause that is always present, so each filter that
 * is set simply appends its own " and ..." part. Names, codes and search texts are turned into
 * literals by quote, whereas type code lists go in as they are and must arrive already quoted, in
 * the form typeCodeList gives them.
 */
#include "backoffice/partners/PartnerLists.h"
#include "core/docs/Packets.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"

namespace qm::partners {

using sql::quote;

namespace {

// The percent signs are added before quoting so that they end up inside the literal: ab becomes
// '%ab%', a match anywhere in the field.
QString like(const QString& text) { return quote(QLatin1Char('%') + text + QLatin1Char('%')); }

}   // namespace

QString staffListSql(const QString& search, bool showStopped)
{
    QString s = QStringLiteral("select * from PersonnelBasic Where Personnel_id<>''");
    if (!showStopped) s += QStringLiteral(" and Personnel_Stop=0");
    const QString t = search.trimmed();
    // One arg call replaces every %1, so the same pattern serves all three fields. The brackets
    // keep the or-terms from escaping the stop condition before them.
    if (!t.isEmpty())
        s += QStringLiteral(" and (Personnel_id like %1 or Personnel_Name like %1 or Personnel_NameShort like %1)")
                 .arg(like(t));
    return s;
}

// The ledger is matched by name and not by code, so lines of another employee with the same name
// count as well.
QString staffUseCountSql(const QString& name)
{
    return QStringLiteral("select count(Personnel_Name) from StockChange where Personnel_Name=%1").arg(quote(name));
}

QString staffDeleteSql(const QString& code)
{
    return QStringLiteral("delete from PersonnelBasic where Personnel_id=%1").arg(quote(code));
}

// The database inverts the flag itself, so the caller need not know its present value; running the
// statement twice restores it.
QString staffToggleStopSql(const QString& code)
{
    return QStringLiteral("update PersonnelBasic set Personnel_Stop=~Personnel_Stop  where Personnel_id=%1")
        .arg(quote(code));
}

QString bracketsSql(const QString& code, int tcZt)
{
    return QStringLiteral("select * from Personnel_Tc where Personnel_id=%1 and tc_zt=%2").arg(quote(code)).arg(tcZt);
}

QString bracketDescription(const QString& from, const QString& to, const QString& value, bool percent)
{
    return from + QStringLiteral("至") + to + QStringLiteral("元提成") + value
        + (percent ? QStringLiteral("%") : QStringLiteral("元"));
}

void createCommissionHead(DataSet& cds)
{
    recreatePacket(cds,
                   {{"Personnel_id", FieldType::String, 50},
                    {"Personnel_Name", FieldType::String, 50},
                    {"zt", FieldType::Integer, 0},
                    {"Personnel_Tc_Je", FieldType::Currency, 0}});
}

void createBrackets(DataSet& cds)
{
    recreatePacket(cds,
                   {{"Tc_SX", FieldType::Currency, 0},
                    {"Tc_XX", FieldType::Currency, 0},
                    {"Tc_zt", FieldType::Integer, 0},
                    {"Tc_JE", FieldType::Currency, 0},
                    {"Tc_bz", FieldType::String, 100}});
}

// The left join keeps customers whose type code has no row in Customer_Type; their NoteName is
// null. The case expression turns mrsj 0 to 4 into the text mrsjbz that the grid shows, and
// another value gives null there.
QString customerListSql(const CustomerFilter& f)
{
    QString s = QStringLiteral(
        "select NoteName,C_ID,C_Name,C_NameShort,C_Type,C_Linkman,C_Tel,C_Address,C_ZT,C_Stop,C_Money, C_Birthday,C_BZ,"
        "Customer_Qcje,xszk,C_Personnel_Name,mr,mrsj,C_Xyed,  case mrsj when 0 then '零售价' when 1 then '批发价格1' "
        "when 2 then '批发价格2' when 3 then '批发价格3' when 4 then '最近售价' end as mrsjbz from CustomerBasic left "
        "join "
        "Customer_Type on CustomerBasic.C_Type=Customer_Type.Child_Num where c_id<>''");
    if (!f.search.trimmed().isEmpty())
        s += QStringLiteral(" and (C_ID like %1 or C_Name like %1 or C_NameShort like %1 or C_Tel like %1)")
                 .arg(like(f.search));
    if (!f.showStopped) s += QStringLiteral(" and C_Stop=0");
    // Inserted without quoting, because the text is already a list such as 'a','b'; an empty one
    // must be skipped, since in() is not valid SQL.
    if (!f.typeCodes.isEmpty()) s += QStringLiteral(" and C_Type in(%1)").arg(f.typeCodes);
    // The salesman's name enters as a literal like every other text.
    if (!f.salesman.isEmpty()) s += QStringLiteral(" and C_Personnel_Name=%1").arg(quote(f.salesman));
    return s;
}

// Built like the customer query, with a left join for the type name but without a salesman
// condition. Blanks around the search text are removed first, so a search of blanks alone lists
// everything.
QString supplierListSql(const SupplierFilter& f)
{
    QString s = QStringLiteral(
        "select Provide_id,Provide_Name,Provide_NameShort,Provide_Linkman,Provide_Tel,Provide_Address,Provide_Money,"
        "Provide_BZ,Provide_Stop,Provide_Qcje,mr,p_type,NoteName from ProvideBasic left join Provide_Type on "
        "ProvideBasic.p_Type=Provide_Type.Child_Num where Provide_id<>''");
    const QString t = f.search.trimmed();
    if (!t.isEmpty())
        s +=
            QStringLiteral(
                " and (Provide_id like %1 or Provide_Name like %1 or Provide_NameShort like %1 or Provide_Tel like %1)")
                .arg(like(t));
    if (!f.showStopped) s += QStringLiteral(" and Provide_Stop=0");
    if (!f.typeCodes.isEmpty()) s += QStringLiteral(" and P_Type in(%1)").arg(f.typeCodes);
    return s;
}

QString typeCodeList(const QString& descendants, const QString& ownCode)
{
    // The descendants arrive with a leading comma, and mid(1) cuts it off: ",'a','b'" with own
    // code c gives "'a','b','c'". With no descendants the comma added here is the one removed,
    // leaving "'c'".
    return (descendants + QLatin1Char(',') + quote(ownCode)).mid(1);
}

// Counts customers with exactly this code and not those of subtypes; the list form refuses to
// delete a type with subtypes before it asks.
QString customerTypeUseSql(const QString& code)
{
    return QStringLiteral("select count(C_Type) from CustomerBasic where C_Type=%1").arg(quote(code));
}

QString supplierTypeUseSql(const QString& code)
{
    return QStringLiteral("select count(P_Type) from ProvideBasic where P_Type=%1").arg(quote(code));
}

QString deleteQuestion(const QString& noun, int selected)
{
    return QStringLiteral("是否要删除选中的[%1]条%2信息?").arg(selected).arg(noun);
}

// Unreadable text and a real zero give the same result, so a caller that must tell them apart has
// to check the text itself.
Currency amountOf(const QString& text) { return Currency::parse(text.trimmed()).value_or(Currency()); }

void createCustomerPacket(DataSet& cds, bool forImport)
{
    // The qualified name reaches the shared function in qm and not this one, which has the same
    // name.
    qm::createCustomerPacket(cds, forImport ? CustomerPacket::Import : CustomerPacket::BackOffice);
}

// Holds the supplier's own fields as the list query reads them, plus u_name. NoteName is absent
// because it belongs to the joined type table; the record carries just the code in P_Type.
void createSupplierPacket(DataSet& cds)
{
    recreatePacket(cds,
                   {{"Provide_id", FieldType::String, 50},
                    {"Provide_Name", FieldType::String, 200},
                    {"Provide_NameShort", FieldType::String, 50},
                    {"Provide_Linkman", FieldType::String, 50},
                    {"Provide_Tel", FieldType::String, 50},
                    {"Provide_Address", FieldType::String, 200},
                    {"Provide_Money", FieldType::Currency, 0},
                    {"Provide_BZ", FieldType::String, 250},
                    {"Provide_Stop", FieldType::Boolean, 0},
                    {"Provide_Qcje", FieldType::Currency, 0},
                    {"mr", FieldType::Boolean, 0},
                    {"P_Type", FieldType::String, 50},
                    {"u_name", FieldType::String, 20}});
}

// Closing and clearing the definitions first lets a used data set be passed in: it ends up with
// this single field and no rows.
void createCodeList(DataSet& cds, const QString& field)
{
    cds.close();
    cds.clearFieldDefs();
    cds.addFieldDef(field, FieldType::String, 50);
    cds.createDataSet();
}

}   // namespace qm::partners
