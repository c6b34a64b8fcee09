// The front desk's sale (Save_RiloXs: lines, then head, the number in djid) is the back
// office's sale, booked by the same handler through the posting engine: the input rule, the
// due against Σ dj × sl × dzl to the cent, stock, the customer's balance and the payment
// account; each line keeps its part type (Useful_Life) and warranty note (bz), the head the
// telephone (InvoiceNO). A recalled temporary sheet sent as old_id closes in the same
// transaction, so one sheet is sold once.
//
// The front desk's assembly templates (Update_Style). A packet holds either the line rows of
// one template (zt 0: the template becomes exactly those lines, in the order sent, its header
// from the packet, its time the server's, its short code the name's initials; a new template
// belongs to the signed-in operator, an existing one keeps its owner) or one header row (zt 1:
// name, short code, public and default flags and remark set on every line of the template).
// The caller must be signed in and hold the front-desk right to add (1) or change (2)
// templates; every check comes before the first write.
#include "core/session/Rights.h"
#include "platform/pinyin/Pinyin.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"
#include "server/app/MethodDispatcher.h"
#include "server/app/PostingHandlers.h"
#include "server/posting/PacketReader.h"
#include <QDateTime>

namespace qm::server {

namespace {

using posting::PacketReader;
using qm::Value;
using qm::sql::Result;

bool hasDeskRight(CallContext& c, const QString& operatorName, rights::ProgramRight right, QString* error)
{
    if (operatorName == QLatin1String("admin")) return true;
    const Result r = c.db->queryNative(QStringLiteral("select U_zjqx from Users where U_Name = ?1"), {operatorName});
    if (!r.ok) {
        *error = r.error;
        return false;
    }
    const QString rights = r.packet.rows.empty() ? QString() : r.packet.rows[0][0].toString();
    return right.position <= rights.size() && rights.at(right.position - 1) == QLatin1Char('1');
}

int updateStyle(CallContext& c)
{
    const std::optional<SignIn> signedIn = c.signIn();
    if (!signedIn) return c.refuse(QStringLiteral("请先登录！"));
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
    if (id.size() > 20 || name.size() > 100) return c.refuse(QStringLiteral("模板编号或名称太长！"));
    if (zt != 0 && zt != 1) return c.refuse(QStringLiteral("操作类型[%1]不正确！").arg(zt));
    for (int r = 0; r < p.rows(); ++r)
        if (p.text(r, QStringLiteral("Style_ID")) != id || p.integer(r, QStringLiteral("zt")) != zt)
            return c.refuse(QStringLiteral("一个数据包只能保存一个模板！"));
    if (zt == 1 && p.rows() != 1) return c.refuse(QStringLiteral("模板信息只能有一行！"));

    const Result stored = c.db->queryNative(QStringLiteral("select U_Name from Style where Style_ID = ?1 limit 1"), {id});
    if (!stored.ok) return c.refuse(stored.error);
    const bool exists = !stored.packet.rows.empty();
    if (zt == 1 && !exists) return c.refuse(QStringLiteral("模板[%1]不存在！").arg(id));
    const rights::ProgramRight needed = exists ? rights::DeskChangeTemplate : rights::DeskAddTemplate;
    if (!hasDeskRight(c, signedIn->operatorName, needed, &error))
        return c.refuse(error.isEmpty() ? QStringLiteral("您没有权限操作该功能！") : error);

    const auto flag = [&](int r, const char* f) { return qint64(p.value(r, QLatin1String(f)).toBool() ? 1 : 0); };
    const QString remark = p.text(0, QStringLiteral("Style_bz"));
    if (remark.size() > 800) return c.refuse(QStringLiteral("模板备注太长！"));
    const QString shortName = qm::pinyin::initials(name).left(100);
    if (zt == 1) {
        const Result r = c.db->execNative(
            QStringLiteral("update Style set Style_Name = ?1, Style_NameShort = ?2, Style_Public = ?3, Style_Default = ?4,"
                           " Style_bz = ?5 where Style_ID = ?6"),
            {name, shortName, flag(0, "Style_Public"), flag(0, "Style_Default"), remark, id});
        if (!r.ok) return c.refuse(r.error);
        c.setReply(QString());
        return 0;
    }
    const QString owner = exists ? stored.packet.rows[0][0].toString() : signedIn->operatorName;
    const QString now = qm::fmt::dateTime(QDateTime::currentDateTime());
    Result r = c.db->execNative(QStringLiteral("delete from Style where Style_ID = ?1"), {id});
    if (!r.ok) return c.refuse(r.error);
    for (int row = 0; row < p.rows(); ++row) {
        const std::optional<Currency> price = p.money(row, QStringLiteral("dj"));
        if (!price) return c.refuse(QStringLiteral("第%1行的单价不正确！").arg(row + 1));
        const QString type = p.text(row, QStringLiteral("Style_P_ID")).left(50);
        const QString part = p.text(row, QStringLiteral("P_ID")).left(50);
        const QString note = p.text(row, QStringLiteral("Style_Content")).left(100);
        r = c.db->execNative(
            QStringLiteral("insert into Style (Style_ID, Style_Name, Style_NameShort, Date_Time, Style_Public, Style_Default,"
                           " U_Name, Style_bz, Style_P_ID, P_ID, dj, sl, Style_Content)"
                           " values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)"),
            {id, name, shortName, now, flag(0, "Style_Public"), flag(0, "Style_Default"), owner, remark, type, part,
             Value(*price), p.number(row, QStringLiteral("sl")), note});
        if (!r.ok) return c.refuse(r.error);
    }
    c.setReply(QString());
    return 0;
}

} // namespace

void registerDeskHandlers(MethodDispatcher& d)
{
    d.registerHandler("Update_Style", updateStyle);
    registerPostingMethod(d, "Save_RiloXs", saveSale);
}

} // namespace qm::server
