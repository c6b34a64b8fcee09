#pragma once
// The assembly templates and the part-type order leaving the front desk, without widgets: the
// template packet (CDS_Style: a template's lines with the header repeated, or one header row),
// the part-type packet, their two server calls, the template number, the manager's SQL texts
// (its list and its lines, the preview, delete, paste, the two flags, the default check).
// Every typed value enters as a qm::sql::quote literal.
#include "assembly/sheet/ConfigSheet.h"
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace qm {
class DataSet;
}

namespace qm::desk {

// What a template's header holds, as its packet carries it.
struct TemplateHeader {
    QString id;   // Style_ID
    QString name;
    bool isPublic = false;
    bool isDefault = false;
    QString owner;    // U_Name
    QString remark;   // Style_bz
};

// CDS_Style re-created empty: Style_ID … zt, in the packet's order.
void createTemplatePacket(DataSet& packet);
// zt 0: one row per sheet row whose trimmed type is not empty, in row order; the header
// repeated (name and remark trimmed); type, part and note trimmed; price and quantity as the
// numbers the cells hold. False (nothing written) when no row has a type.
bool fillTemplateLines(DataSet& packet, const TemplateHeader& header, const ConfigSheet& rows);
// zt 1: the one header row (the other fields empty or 0).
void fillTemplateHeader(DataSet& packet, const TemplateHeader& header);
// Update_Style with the packet: false after a refusal ("服务器返回提示！" and the server's text)
// or a local error ("本地提示：", a failed connection check too), both shown.
bool sendTemplate(DataSet& packet);

// The part-type packet (p_id, P_Index): the trimmed types numbered 1…n in list order.
void fillPartTypeOrder(DataSet& packet, const QStringList& types);
// Update_Style_Access, told as sendTemplate.
bool sendPartTypeOrder(DataSet& packet);
// The first position whose trimmed type is empty; -1 when none is.
int firstBlankType(const QStringList& types);

// "MB" + "yyyyMMddhhmmss" of the first second from `now` on whose number no template has, so
// that two templates made or pasted in one second never merge. Nothing after a failed query.
std::optional<QString> newTemplateNumber(const QDateTime& now = QDateTime::currentDateTime());
QString templateNumberAt(const QDateTime& at);

// The manager's list: one row per visible template made in the period (dates "yyyy-mm-dd",
// both ends included), with Σ dj × sl as zje; a search text found at the end of the number,
// name, short code or remark.
struct TemplateFilter {
    QString from, to;
    QString search;
};
QString templateListSql(const TemplateFilter& filter, const QString& operatorName);
// The lines of one template, in stored order, with the parts' names.
QString templateLinesByIdSql(const QString& id);
// The print rows of one template for report/qtpz.qmr.
QString templatePrintSql(const QString& id);
QString deleteTemplateSql(const QString& id);
// A copy of every row of the template under the new number and time, not default.
QString pasteTemplateSql(const QString& from, const QString& newId, const QString& time);
enum class TemplateFlag { Public, Default };
// The flag written as -1 (set) or 0 on every row of the template.
QString templateFlagSql(const QString& id, TemplateFlag flag, bool set);
// Whether the operator owns a default template (other than exceptId); nothing after a failed
// query.
std::optional<bool> hasDefaultTemplate(const QString& operatorName, const QString& exceptId = {});

}   // namespace qm::desk
