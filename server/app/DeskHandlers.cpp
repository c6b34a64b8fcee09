// The front desk's sale (Save_RiloXs: lines, then head, the number in djid) is the back
// office's sale, booked by the same handler through the posting engine: the input rule, the
// due against Σ dj × sl × dzl to the cent, stock, the customer's balance and the payment
// account; each line keeps its part type (Useful_Life) and warranty note (bz), the head the
// telephone (InvoiceNO). A recalled temporary sheet sent as old_id closes in the same
// transaction, so one sheet is sold once. Before it, what the desk's screens ask of the fitter:
// a sheet dated other than today needs right 7 (the date picker is his only with it; the desk
// dates a sheet when it begins it, so a sheet begun before midnight keeps the day before), and
// a temporary sheet sold (old_id) right 6, the document query every way to one goes through.
//
// The front desk's assembly templates (Update_Style). A packet holds either the line rows of
// one template (zt 0: the template becomes exactly those lines, in the order sent, its header
// from the packet, its short code the name's initials; a new template belongs to the
// signed-in operator and is dated now, an existing one keeps its owner and its date) or one
// header row (zt 1: name, short code, public and default flags and remark set on every line
// of an existing template, which passes to the signed-in operator, as the desk's header dialog
// names him). Refused, nothing written: no rows, a zt other than 0 or 1 or mixed, more than one
// header row, rows of two numbers, a blank number or name, a text longer than its column. The
// caller must be signed in and hold the front-desk right to add (1) or change (2) templates;
// a template stored public is every such fitter's to change, a private one its owner's and, for
// another operator, only with the operators' right, which the shop's managers hold. Every check
// comes before the first write.
//
// The part-type order (Update_Style_Access): the packet (p_id, P_Index) replaces the whole
// order; at least one type, none blank or longer than 50, numbered 1…n in packet order.
#include "core/session/Rights.h"
#include "platform/pinyin/Pinyin.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"
#include "server/app/MethodDispatcher.h"
#include "server/app/PostingHandlers.h"
#include "server/app/ServerRights.h"
#include "server/posting/PacketReader.h"
#include <QDate>
#include <QDateTime>
#include <cmath>

namespace qm::server {

namespace {

using posting::PacketReader;
using qm::Value;
using qm::sql::Result;

// A text longer than its column is refused, never cut: what the operator typed is stored whole
// or not at all.
bool fits(const PacketReader& p, int row, const char* field, int width, const QString& what, QString* error)
{
    if (p.text(row, QLatin1String(field)).size() <= width) return true;
    *error = QStringLiteral("%1超过%2个字符！").arg(what).arg(width);
    return false;
}

int updateStyle(CallContext& c)
{
    const std::optional<SignIn> signedIn = c.signIn();
    if (!signedIn) return c.refuse(signInRequiredText());
    const rpc::Variant& v = c.arg("v1");
    if (!v.isPacket()) return c.refuse(QStringLiteral("参数不是数据包！"));
    PacketReader p({});
    QString error;
    if (!PacketReader::decode(v.packetBytes(), QStringLiteral("模板"), &p, &error)) return c.refuse(error);
    if (!p.require({"Style_ID", "Style_Name", "zt"}, QStringLiteral("模板"), &error)) return c.refuse(error);
    if (p.rows() == 0) return c.refuse(QStringLiteral("模板中没有配件！"));
    const QString id = p.text(0, QStringLiteral("Style_ID"));
    const QString name = p.text(0, QStringLiteral("Style_Name"));
    const qint64 zt = p.integer(0, QStringLiteral("zt"));
    if (id.isEmpty()) return c.refuse(QStringLiteral("模板编号不能为空！"));
    if (name.isEmpty()) return c.refuse(QStringLiteral("模板名称不能为空，请重新输入！"));
    if (zt != 0 && zt != 1) return c.refuse(QStringLiteral("操作类型[%1]不正确！").arg(zt));
    for (int r = 0; r < p.rows(); ++r)
        if (p.text(r, QStringLiteral("Style_ID")) != id || p.integer(r, QStringLiteral("zt")) != zt)
            return c.refuse(QStringLiteral("一个数据包只能保存一个模板！"));
    if (zt == 1 && p.rows() != 1) return c.refuse(QStringLiteral("模板信息只能有一行！"));
    if (!fits(p, 0, "Style_ID", 20, QStringLiteral("模板编号"), &error)
        || !fits(p, 0, "Style_Name", 100, QStringLiteral("模板名称"), &error)
        || !fits(p, 0, "Style_bz", 800, QStringLiteral("模板备注"), &error))
        return c.refuse(error);

    const Result stored = c.db->queryNative(
        QStringLiteral(
            "select U_Name, Date_Time, Style_Public <> 0 from Style where Style_ID = ?1 order by id limit 1"),
        {id});
    if (!stored.ok) return c.refuse(stored.error);
    const bool exists = !stored.packet.rows.empty();
    if (zt == 1 && !exists) return c.refuse(QStringLiteral("模板[%1]不存在！").arg(id));
    const rights::ProgramRight needed = exists ? rights::DeskChangeTemplate : rights::DeskAddTemplate;
    if (!operatorHolds(*c.db, signedIn->operatorName, needed, &error))
        return c.refuse(error.isEmpty() ? QStringLiteral("您没有权限操作该功能！") : error);
    // Whether the template is public is what is stored, not what the packet would make it.
    const QString storedOwner = exists ? stored.packet.rows[0][0].toString() : QString();
    const bool storedPublic = exists && stored.packet.rows[0][2].toInt() != 0;
    if (exists && !storedPublic && storedOwner != signedIn->operatorName
        && !operatorHolds(*c.db, signedIn->operatorName, rights::Operators, &error))
        return c.refuse(error.isEmpty()
                            ? QStringLiteral("您没有权限操作该功能！模板[%1]属于操作员[%2]。").arg(id, storedOwner)
                            : error);

    const auto flag = [&](int r, const char* f) { return qint64(p.value(r, QLatin1String(f)).toBool() ? 1 : 0); };
    const QString remark = p.text(0, QStringLiteral("Style_bz"));
    const QString shortName = qm::pinyin::initials(name).left(100);
    if (zt == 1) {
        const Result r = c.db->execNative(
            QStringLiteral(
                "update Style set Style_Name = ?1, Style_NameShort = ?2, Style_Public = ?3, Style_Default = ?4,"
                " Style_bz = ?5, U_Name = ?6 where Style_ID = ?7"),
            {name, shortName, flag(0, "Style_Public"), flag(0, "Style_Default"), remark, signedIn->operatorName, id});
        if (!r.ok) return c.refuse(r.error);
        c.setReply(QString());
        return 0;
    }
    // Every line is checked before the first write.
    for (int row = 0; row < p.rows(); ++row) {
        const QString line = QStringLiteral("第%1行的").arg(row + 1);
        const std::optional<Currency> price = p.money(row, QStringLiteral("dj"));
        if (!price) return c.refuse(line + QStringLiteral("单价不正确！"));
        if (*price < Currency()) return c.refuse(line + QStringLiteral("单价不能为负数！"));
        if (*price > Currency::fromInt(schema::kLargestAmount))
            return c.refuse(line + QStringLiteral("单价不能超过%1！").arg(schema::kLargestAmount));
        const double quantity = p.number(row, QStringLiteral("sl"));
        if (!std::isfinite(quantity) || quantity < 0) return c.refuse(line + QStringLiteral("数量不能为负数！"));
        if (quantity > schema::kLargestAmount)
            return c.refuse(line + QStringLiteral("数量不能超过%1！").arg(schema::kLargestAmount));
        if (!fits(p, row, "Style_P_ID", 50, line + QStringLiteral("配件类型"), &error)
            || !fits(p, row, "P_ID", 50, line + QStringLiteral("配件编号"), &error)
            || !fits(p, row, "Style_Content", 100, line + QStringLiteral("保修说明"), &error))
            return c.refuse(error);
    }
    // A changed template keeps its owner and the time it was made.
    const QString owner = exists ? storedOwner : signedIn->operatorName;
    const QString made = exists ? stored.packet.rows[0][1].toString() : qm::fmt::dateTime(QDateTime::currentDateTime());
    Result r = c.db->execNative(QStringLiteral("delete from Style where Style_ID = ?1"), {id});
    if (!r.ok) return c.refuse(r.error);
    for (int row = 0; row < p.rows(); ++row) {
        r = c.db->execNative(
            QStringLiteral(
                "insert into Style (Style_ID, Style_Name, Style_NameShort, Date_Time, Style_Public, Style_Default,"
                " U_Name, Style_bz, Style_P_ID, P_ID, dj, sl, Style_Content)"
                " values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)"),
            {id, name, shortName, made, flag(0, "Style_Public"), flag(0, "Style_Default"), owner, remark,
             p.text(row, QStringLiteral("Style_P_ID")), p.text(row, QStringLiteral("P_ID")),
             Value(*p.money(row, QStringLiteral("dj"))), p.number(row, QStringLiteral("sl")),
             p.text(row, QStringLiteral("Style_Content"))});
        if (!r.ok) return c.refuse(r.error);
    }
    c.setReply(QString());
    return 0;
}

int updateStyleAccess(CallContext& c)
{
    if (!c.signIn()) return c.refuse(signInRequiredText());
    const rpc::Variant& v = c.arg("v1");
    if (!v.isPacket()) return c.refuse(QStringLiteral("参数不是数据包！"));
    PacketReader p({});
    QString error;
    if (!PacketReader::decode(v.packetBytes(), QStringLiteral("配件类型"), &p, &error)) return c.refuse(error);
    if (!p.require({"p_id", "P_Index"}, QStringLiteral("配件类型"), &error)) return c.refuse(error);
    if (p.rows() == 0) return c.refuse(QStringLiteral("配件类型不能为空，请重新输入！"));
    for (int row = 0; row < p.rows(); ++row) {
        const QString line = QStringLiteral("第%1行的").arg(row + 1);
        if (p.text(row, QStringLiteral("p_id")).isEmpty())
            return c.refuse(line + QStringLiteral("配件类型不能为空，请重新输入！"));
        if (!fits(p, row, "p_id", 50, line + QStringLiteral("配件类型"), &error)) return c.refuse(error);
        // The order is the packet's: its numbers must count 1…n as its rows do.
        if (p.integer(row, QStringLiteral("P_Index")) != row + 1)
            return c.refuse(line + QStringLiteral("序号应为%1！").arg(row + 1));
    }
    Result r = c.db->execNative(QStringLiteral("delete from Style_Access"), {});
    if (!r.ok) return c.refuse(r.error);
    for (int row = 0; row < p.rows(); ++row) {
        r = c.db->execNative(QStringLiteral("insert into Style_Access (p_id, P_Index) values (?1, ?2)"),
                             {p.text(row, QStringLiteral("p_id")), qint64(row + 1)});
        if (!r.ok) return c.refuse(r.error);
    }
    c.setReply(QString());
    return 0;
}

// ---- Save_RiloXs ---------------------------------------------------------------------------

// The desk's own rights over the sheet it sells; empty when the fitter holds them. A head the
// sale cannot read is left to the sale's own refusal.
QString deskSaleRefusal(CallContext& c, const posting::Operator& op, QString* error)
{
    PacketReader headPacket({});
    posting::DocumentHead head;
    QString unread;
    if (!readPacket(c, "v2", QStringLiteral("单据表头"), &headPacket, &unread)
        || !readDocumentHead(headPacket, posting::DocumentKind::Sale, &head, &unread))
        return {};
    const std::optional<QDate> day = qm::fmt::parseDate(head.date.left(10));
    const QDate today = QDate::currentDate();
    if (day && *day != today && *day != today.addDays(-1)
        && !operatorHolds(*c.db, op.name, rights::DeskChangeDocumentDate, error))
        return programRightRefusal(rights::DeskChangeDocumentDate)
            + QStringLiteral("单据日期 %1 不是今天 %2。").arg(head.date.left(10), qm::fmt::date(today));
    if (!head.source.isEmpty() && error->isEmpty() && !operatorHolds(*c.db, op.name, rights::DeskDocumentQuery, error))
        return programRightRefusal(rights::DeskDocumentQuery);
    return {};
}

int saveDeskSale(CallContext& c, const posting::Operator& op)
{
    QString error;
    const QString refusal = deskSaleRefusal(c, op, &error);
    if (!error.isEmpty()) return c.refuse(error);
    if (!refusal.isEmpty()) return c.refuse(refusal);
    return saveSale(c, op);
}

}   // namespace

void registerDeskHandlers(MethodDispatcher& d)
{
    d.registerHandler("Update_Style", updateStyle);
    d.registerHandler("Update_Style_Access", updateStyleAccess);
    registerPostingMethod(d, "Save_RiloXs", saveDeskSale);
}

}   // namespace qm::server
