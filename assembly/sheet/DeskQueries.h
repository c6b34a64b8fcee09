#pragma once
// The front desk's SQL texts and the reads of its template storage: the customer list and its
// search, the default customer, the templates an operator sees, a template's lines, the
// part-type order, a part's picture and stock mode. Every typed value enters as a
// qm::sql::quote literal.
#include <QString>
#include <QStringList>
#include <optional>

namespace qm::desk {

// Kh_SQL: the active customers with their type's name.
QString customerListSql();
// Kh_SQL alone for a blank text, else with the id, name, initials or card number containing it.
QString customerSearchSql(const QString& text);
QString defaultCustomerSql();

// The templates the operator sees: his own and every public one.
QString templateVisibility(const QString& operatorName);
QString visibleTemplatesSql(const QString& operatorName);
// The lines of every template with that name, in stored order, with the parts' names.
QString templateLinesSql(const QString& templateName);
QString partTypeOrderSql();   // the blank template, by P_Index
QString partTypesSql();       // the same rows in the server's order
QString partPictureSql(const QString& partId);

// Load_Style: the part types of the blank template, in order; nothing after a failed query.
std::optional<QStringList> blankTemplate();
// Load_Style_Access: the part types as the server returns them.
std::optional<QStringList> partTypes();
// Load_Style_Default: one name per visible template in the order returned, and the position
// of the first one marked default (-1 when none). Nothing after a failed query.
struct TemplateList {
    QStringList names;
    int defaultIndex = -1;
};
std::optional<TemplateList> visibleTemplates(const QString& operatorName);

// Kc_SP of the part (1 = not stocked); 0 when there is no such part.
int Get_Kc_SP(const QString& partId);

// ---- the part picker (TF_SelectSP)
// T_SQL_Str: the active stocked parts with a stock row in the warehouse (whatever its
// quantity) and the active parts that are not stocked, at 0, as one list "t". A filter goes
// into both halves, so that a part it leaves out is never joined to its stock.
QString partListSql(const QString& warehouse, const QString& filter = {});
// The filter of partListSql: the search over id, name, initials, category code (P_Specifications), model and
// barcode (none for a blank text) and the category, SelectID being ",'code','code'…" (empty:
// none).
QString partFilter(const QString& text, const QString& selectId);
QString partImageSql(const QString& partId);   // Part_image.p_image

// ---- the document query (TF_djcx). Dates "yyyy-mm-dd", both ends of the period included;
// a salesperson of kAllStaff (or empty) and a blank search add no condition.
inline const QString kAllStaff = QStringLiteral("所有员工");
struct DocumentFilter {
    QString from, to;
    QString salesperson;
    QString search;
};
// The sales of the period (PJ_CK Dj_zt 1, every program's), newest first.
QString savedHeadsSql(const DocumentFilter& f);
// The same columns for one sale by its number.
QString savedHeadSql(const QString& number);
QString savedLinesSql(const QString& number);
// The open temporary sales sheets (TempSheet zt 4, SaveZT 0), one row per sheet, with what
// its lines come to.
QString temporaryHeadsSql(const DocumentFilter& f);
QString temporaryLinesSql(const QString& number);
QString deleteTemporarySql(const QString& number);

}   // namespace qm::desk
