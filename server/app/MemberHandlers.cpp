// Member records and member types: automatic card numbers, the record with its opening
// stored value and points, the WeChat follower search, and the types with their renames and
// deletes. Every check comes before the first write, so a refused call changes nothing.
#include "server/app/MethodDispatcher.h"
#include "server/app/GroupedBooking.h"
#include "server/app/HandlerTools.h"
#include "core/catalogue/GroupedCalls.h"
#include "server/app/PostingHandlers.h"
#include "platform/dataset/PacketCodec.h"
#include "platform/password/PasswordHash.h"
#include "platform/pinyin/Pinyin.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"
#include "server/posting/AccountBook.h"
#include "server/posting/Ledger.h"
#include "server/posting/PacketReader.h"
#include "server/posting/Posting.h"
#include "server/schema/References.h"
#include <QDate>
#include <QStringList>
#include <optional>

namespace qm::server {

namespace {

using posting::PacketReader;
using qm::Currency;
using qm::Value;
using qm::sql::Database;
using qm::sql::Result;
namespace refs = qm::schema::refs;

// Codes the automatic numbering counts: "M" and up to 17 digits (a number the database can
// count up). The member-table migration's partial index IX_Member_AutoCode holds exactly these
// rows ordered by their number, so the highest is found without reading the members.
const QString kAutoCodeRows = QStringLiteral(
    "M_ID glob 'M[0-9]*' and M_ID not glob 'M*[^0-9]*' and length(M_ID) <= 18");
const QString kAutoNumber = QStringLiteral("cast(substr(M_ID, 2) as integer)");

using posting::fail;

// One value of a query's first row; none (error set on a failed query) when it has no row.
std::optional<Value> single(Database& db, const QString& sql, const QList<Value>& params, QString* error)
{
    const Result r = db.queryNative(sql, params);
    if (!r.ok) {
        *error = r.error;
        return std::nullopt;
    }
    if (r.packet.rows.empty()) return std::nullopt;
    return r.packet.rows[0][0];
}

qint64 count(Database& db, const QString& sql, const QList<Value>& params, QString* error)
{
    const std::optional<Value> v = single(db, sql, params, error);
    return v ? v->toInt() : 0;
}

// A card number no member may take again: one in use, or one a card replacement retired.
bool codeTaken(Database& db, const QString& code, QString* error, QString* why)
{
    if (count(db, QStringLiteral("select count(*) from Member where M_ID = ?1"), {code}, error) > 0) {
        *why = QStringLiteral("会员编号[%1]已经存在！").arg(code);
        return true;
    }
    if (count(db, QStringLiteral("select count(*) from Member_Hk where Old_ID = ?1"), {code}, error) > 0) {
        *why = QStringLiteral("会员编号[%1]已经作废，不能再使用！").arg(code);
        return true;
    }
    return false;
}

// "M" + at least four digits, one above the highest such number in use or retired.
bool nextMemberCode(Database& db, QString* code, QString* error)
{
    QString e;
    const std::optional<Value> inUse = single(
        db, QStringLiteral("select %1 from Member where %2 order by %1 desc limit 1").arg(kAutoNumber, kAutoCodeRows),
        {}, &e);
    if (!e.isEmpty()) return fail(error, e);
    QString retiredRows = kAutoCodeRows, retiredNumber = kAutoNumber;
    retiredRows.replace(QStringLiteral("M_ID"), QStringLiteral("Old_ID"));
    retiredNumber.replace(QStringLiteral("M_ID"), QStringLiteral("Old_ID"));
    const std::optional<Value> retired = single(
        db, QStringLiteral("select max(%1) from Member_Hk where %2").arg(retiredNumber, retiredRows), {}, &e);
    if (!e.isEmpty()) return fail(error, e);
    qint64 n = std::max(inUse && !inUse->isNull() ? inUse->toInt() : 0,
                        retired && !retired->isNull() ? retired->toInt() : 0);
    // A number typed with other leading zeros ("M00012") may still stand in the way.
    for (;;) {
        ++n;
        *code = QStringLiteral("M%1").arg(n, 4, 10, QLatin1Char('0'));
        QString why;
        if (!codeTaken(db, *code, &e, &why)) break;
    }
    if (!e.isEmpty()) return fail(error, e);
    return true;
}

int getAutohyid(CallContext& c)
{
    QString error;
    const std::optional<Value> on = single(*c.db, QStringLiteral("select MemberID from Sys_Setup order by id limit 1"),
                                           {}, &error);
    if (!error.isEmpty()) return c.refuse(error);
    QString code;
    if (on && on->toBool() && !nextMemberCode(*c.db, &code, &error)) return c.refuse(error);
    c.set("hy_id", rpc::Variant(Value(code)));
    c.setReply(QString());
    return 0;
}

int getHyIDcf(CallContext& c)
{
    const QString code = c.text("hy_id").trimmed();
    if (code.isEmpty()) return c.refuse(QStringLiteral("会员编号不能为空！"));
    QString error, why;
    if (codeTaken(*c.db, code, &error, &why)) return c.refuse(why);
    if (!error.isEmpty()) return c.refuse(error);
    c.setReply(QString());
    return 0;
}

int replyRows(CallContext& c, std::string_view out, const Result& r)
{
    if (!r.ok) return c.refuse(r.error);
    c.set(out, rpc::Variant::packet(qm::PacketCodec::encode(r.packet)));
    c.setReply(QString());
    return 0;
}

int getHylx(CallContext& c)
{
    return replyRows(c, "v1", c.db->queryNative(QStringLiteral("select * from Member_Type order by id")));
}

// Members whose code, name, initials or phone hold the text, of one type (empty: every type),
// usable or disabled as jy asks.
int getHyxx(CallContext& c)
{
    const QString text = c.text("str").trimmed();
    const QString type = c.text("hylx").trimmed();
    const bool disabled = c.arg("jy").value().toBool();
    QString sql = QStringLiteral("select * from Member where M_State = ?1");
    QList<Value> params{Value(disabled)};
    if (!text.isEmpty()) {
        sql += QStringLiteral(" and (instr(lower(M_ID), lower(?2)) > 0 or instr(M_Name, ?2) > 0"
                              " or instr(lower(M_NameShort), lower(?2)) > 0 or instr(M_Tel, ?2) > 0)");
        params << Value(text);
    } else {
        sql += QStringLiteral(" and ?2 = ''");
        params << Value(QString());
    }
    if (!type.isEmpty()) {
        sql += QStringLiteral(" and M_Type = ?3");
        params << Value(type);
    }
    return replyRows(c, "v1", c.db->queryNative(sql + QStringLiteral(" order by M_ID"), params));
}

// Our own follower store stands where a WeChat account's follower list would be; wxSelect (the
// searches answered so far) would page such a service and changes nothing here.
int selectWxSelectUser(CallContext& c)
{
    const QString text = c.text("str").trimmed();
    if (text.isEmpty()) return c.refuse(QStringLiteral("查询条件不能为空！"));
    return replyRows(
        c, "v0",
        c.db->queryNative(QStringLiteral("select NickName, OpenID, Address from WxFollower"
                                         " where instr(NickName, ?1) > 0 or instr(Address, ?1) > 0 order by id"),
                          {text}));
}

// ---- the member record

// The record packet's texts and their widths.
struct TextField {
    const char* field;
    const char* caption;
    int width;
};
constexpr TextField kTexts[] = {
    {"M_ID", "会员编号", 50},       {"M_Name", "会员姓名", 200}, {"M_Type", "会员类型", 100},
    {"M_Sex", "性别", 10},          {"M_Tel", "联系电话", 50},   {"M_Credentials", "证件号码", 50},
    {"M_Address", "联系地址", 250}, {"M_Bz", "备注", 250},       {"OpenID", "微信OpenID", 50},
    {"NickName", "微信昵称", 100},  {"M_Pass", "消费密码", 50},
};

bool validDay(const QString& text) { return text.isEmpty() || qm::fmt::parseDate(text).has_value(); }

// "mm-dd", two digits each, a day of the leap year 2000; empty for none.
bool validBirthday(const QString& text)
{
    if (text.isEmpty()) return true;
    if (text.size() != 5 || text[2] != u'-') return false;
    bool okMonth = false, okDay = false;
    const int month = text.left(2).toInt(&okMonth), day = text.mid(3).toInt(&okDay);
    return okMonth && okDay && text[0].isDigit() && text[1].isDigit() && text[3].isDigit() && text[4].isDigit()
        && QDate(2000, month, day).isValid();
}

struct MemberRecord {
    QString id, name, type, joined, expires, sex, birthday, tel, idNumber, address, remark, openId, nickName;
    QString password, account;
    bool disabled = false, upgrades = false, clearPassword = false;
    int birthKind = 0;
    qint64 points = 0;
    Currency money, consumed, received;
};

// Row r of a record packet whose fields were checked (require M_ID).
bool readRecord(const PacketReader& p, int r, MemberRecord* m, QString* error)
{
    for (const TextField& f : kTexts) {
        const QString t = p.text(r, QString::fromLatin1(f.field));
        if (t.size() > f.width)
            return fail(error, QStringLiteral("%1超过%2个字符！").arg(QString::fromUtf8(f.caption)).arg(f.width));
    }
    m->id = p.text(r, QStringLiteral("M_ID"));
    m->name = p.text(r, QStringLiteral("M_Name"));
    m->type = p.text(r, QStringLiteral("M_Type"));
    m->joined = p.text(r, QStringLiteral("Add_RQ"));
    m->expires = p.text(r, QStringLiteral("End_Data"));
    m->sex = p.text(r, QStringLiteral("M_Sex"));
    m->birthday = p.text(r, QStringLiteral("M_Birthday"));
    m->tel = p.text(r, QStringLiteral("M_Tel"));
    m->idNumber = p.text(r, QStringLiteral("M_Credentials"));
    m->address = p.text(r, QStringLiteral("M_Address"));
    m->remark = p.text(r, QStringLiteral("M_Bz"));
    m->openId = p.text(r, QStringLiteral("OpenID"));
    m->nickName = p.text(r, QStringLiteral("NickName"));
    m->password = p.text(r, QStringLiteral("M_Pass"));
    m->account = p.text(r, QStringLiteral("fkfs"));
    m->disabled = p.value(r, QStringLiteral("M_State")).toBool();
    m->upgrades = p.value(r, QStringLiteral("zdsj")).toBool();
    m->clearPassword = p.value(r, QStringLiteral("M_Pass_Clear")).toBool();
    m->birthKind = int(p.integer(r, QStringLiteral("BirState")));
    m->points = p.integer(r, QStringLiteral("M_Integral"));
    m->money = p.value(r, QStringLiteral("M_Money")).toCurrency();
    m->consumed = p.value(r, QStringLiteral("M_Consume")).toCurrency();
    m->received = p.value(r, QStringLiteral("ssje")).toCurrency();

    if (m->id.isEmpty()) return fail(error, QStringLiteral("会员编号不能为空！"));
    if (m->name.isEmpty()) return fail(error, QStringLiteral("会员姓名不能为空！"));
    if (!validBirthday(m->birthday))
        return fail(error, QStringLiteral("会员生日[%1]不正确，应为“月-日”(mm-dd)！").arg(m->birthday));
    if (!validDay(m->joined)) return fail(error, QStringLiteral("入会日期[%1]不正确！").arg(m->joined));
    if (!validDay(m->expires)) return fail(error, QStringLiteral("到期日期[%1]不正确！").arg(m->expires));
    if (m->birthKind != 0 && m->birthKind != 1)
        return fail(error, QStringLiteral("生日类型[%1]不正确！").arg(m->birthKind));
    return true;
}

// The type the record names; an empty one is the first type.
bool resolveType(Database& db, QString* type, QString* error)
{
    QString e;
    const std::optional<Value> found = type->isEmpty()
        ? single(db, QStringLiteral("select M_T_Name from Member_Type order by id limit 1"), {}, &e)
        : single(db, QStringLiteral("select M_T_Name from Member_Type where M_T_Name = ?1"), {*type}, &e);
    if (!e.isEmpty()) return fail(error, e);
    if (!found)
        return fail(error,
                    type->isEmpty() ? QStringLiteral("请先设置会员类型！")
                                    : QStringLiteral("会员类型[%1]不存在！").arg(*type));
    *type = found->toString();
    return true;
}

bool exec(Database& db, const QString& sql, const QList<Value>& params, QString* error)
{
    const Result r = db.execNative(sql, params);
    if (!r.ok) return fail(error, r.error);
    return true;
}

bool addMember(Database& db, const posting::Operator& op, MemberRecord& m, QString* error)
{
    const Currency zero;
    if (m.money < zero) return fail(error, QStringLiteral("卡内金额不能为负数！"));
    if (m.points < 0) return fail(error, QStringLiteral("会员积分不能为负数！"));
    if (m.consumed < zero) return fail(error, QStringLiteral("累计消费不能为负数！"));
    if (m.received < zero || m.received > m.money)
        return fail(error, QStringLiteral("实收金额不能为负数，也不能大于卡内金额！"));
    QString why;
    if (codeTaken(db, m.id, error, &why)) return fail(error, why);
    if (!error->isEmpty()) return false;
    if (m.received != zero) {
        if (m.account.isEmpty()) return fail(error, QStringLiteral("请选择收款账户！"));
        if (count(db, QStringLiteral("select count(*) from Settlement where Settlement = ?1"), {m.account}, error) == 0)
            return fail(error, error->isEmpty() ? QStringLiteral("收款账户[%1]不存在！").arg(m.account) : *error);
    }
    const QString pass = m.password.isEmpty() ? QString() : hashPassword(m.password);
    if (!exec(db,
              QStringLiteral(
                  "insert into Member (M_ID, M_Name, M_NameShort, M_Type, Add_RQ, End_Data, M_State, M_Integral,"
                  " M_Money, M_Consume, M_Pass, zdsj, M_Sex, BirState, M_Birthday, M_Tel, M_Credentials, M_Address,"
                  " M_Bz, Chain_ID, OpenID, NickName, End_Rq, SrSMS_ZT) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9,"
                  " ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, null, null)"),
              {m.id,       m.name,      qm::pinyin::initials(m.name),
               m.type,     m.joined,    m.expires,
               m.disabled, m.points,    m.money,
               m.consumed, pass,        m.upgrades,
               m.sex,      m.birthKind, m.birthday,
               m.tel,      m.idNumber,  m.address,
               m.remark,   op.chainId,  m.openId,
               m.nickName},
              error))
        return false;
    const QString now = posting::nowText();
    if (m.money != zero) {
        QString number;
        if (!posting::nextNumber(db, QStringLiteral("CZ"), &number, error)) return false;
        // What was paid for the card goes into its account; a card given its value names none.
        const Result row = db.execNative(
            QStringLiteral("insert into M_Money (djid, M_ID, M_DataTime, M_M_Money, M_Yh_Money, Settlement, U_Name,"
                           " M_M_bz, Chain_ID, dqje) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, '开卡储值', ?8, 0)"),
            {number, m.id, now, m.received, m.money - m.received, m.received != zero ? m.account : QString(), op.name,
             op.chainId});
        if (!row.ok) return fail(error, row.error);
        if (!posting::AccountBook(db).book(posting::Movement::TopUp, row.lastInsertId, nullptr, error)) return false;
    }
    if (m.points != 0
        && !exec(db,
                 QStringLiteral("insert into M_Integral (M_ID, Date_Time, Integral, U_Name, Integral_bz)"
                                " values (?1, ?2, ?3, ?4, '开卡积分')"),
                 {m.id, now, m.points, op.name}, error))
        return false;
    return true;
}

// A change writes what describes the member; balances, points, spending, the branch, the last
// purchase and the birthday-SMS mark stay as stored, so a sale booked while the editor was
// open is not undone by the values it showed.
bool changeMember(Database& db, const PacketReader& p, const MemberRecord& m, QString* error)
{
    if (count(db, QStringLiteral("select count(*) from Member where M_ID = ?1"), {m.id}, error) == 0)
        return fail(error, error->isEmpty() ? QStringLiteral("会员编号[%1]不存在！").arg(m.id) : *error);
    QString sql = QStringLiteral(
        "update Member set M_Name = ?2, M_NameShort = ?3, M_Type = ?4, Add_RQ = ?5, End_Data = ?6,"
        " M_State = ?7, zdsj = ?8, M_Sex = ?9, BirState = ?10, M_Birthday = ?11, M_Tel = ?12,"
        " M_Credentials = ?13, M_Address = ?14, M_Bz = ?15");
    QList<Value> params{m.id,        m.name,     qm::pinyin::initials(m.name),
                        m.type,      m.joined,   m.expires,
                        m.disabled,  m.upgrades, m.sex,
                        m.birthKind, m.birthday, m.tel,
                        m.idNumber,  m.address,  m.remark};
    // The import's packet has no WeChat fields: a binding it does not name stays.
    if (p.has(QStringLiteral("OpenID"))) {
        sql += QStringLiteral(", OpenID = ?%1, NickName = ?%2").arg(params.size() + 1).arg(params.size() + 2);
        params << m.openId << m.nickName;
    }
    if (!m.password.isEmpty()) {
        sql += QStringLiteral(", M_Pass = ?%1").arg(params.size() + 1);
        params << hashPassword(m.password);
    } else if (m.clearPassword) {
        sql += QStringLiteral(", M_Pass = ''");
    }
    return exec(db, sql + QStringLiteral(" where M_ID = ?1"), params, error);
}

bool readRecords(CallContext& c, PacketReader* p, QString* error)
{
    return readPacket(c, "hyxx", QStringLiteral("会员数据包"), p, error)
        && p->require({"M_ID"}, QStringLiteral("会员数据包"), error);
}

// A new member from row r: the checks of the record, its type, then the writes.
bool addMemberRow(Database& db, const posting::Operator& op, const PacketReader& p, int r, QString* error)
{
    MemberRecord m;
    return readRecord(p, r, &m, error) && resolveType(db, &m.type, error) && addMember(db, op, m, error);
}

int updateHyxx(CallContext& c, const posting::Operator& op)
{
    Database& db = *c.db;
    PacketReader p{qm::PacketContent{}};
    QString error;
    if (!readRecords(c, &p, &error) || !p.requireOneRow(QStringLiteral("会员数据包"), &error)) return c.refuse(error);
    const qint64 zt = c.integer("zt");
    if (zt != 0 && zt != 1) return c.refuse(QStringLiteral("操作类型[%1]不正确！").arg(zt));
    bool ok;
    if (zt == 0) {
        ok = addMemberRow(db, op, p, 0, &error);
    } else {
        MemberRecord m;
        ok = readRecord(p, 0, &m, &error) && resolveType(db, &m.type, &error) && changeMember(db, p, m, &error);
    }
    if (!ok) return c.refuse(error);
    c.setReply(QString());
    return 0;
}

// Many new members in one call, so that an import commits (and waits for the disk) once per
// group rather than once per row. Each row runs in a savepoint of its own: a refused row
// leaves nothing behind and the others are kept, exactly as if each had been its own
// Update_hyxx zt 0. The reply v1 holds per record row, in the same order, its code and why it
// was refused (empty: added).
int updateHyxxPl(CallContext& c, const posting::Operator& op)
{
    Database& db = *c.db;
    PacketReader p{qm::PacketContent{}};
    QString error;
    if (!readRecords(c, &p, &error)) return c.refuse(error);
    if (p.rows() == 0) return c.refuse(QStringLiteral("没有要导入的会员！"));
    const QString tooMany = tooManyRows(p.rows(), catalogue::kMaxGroupRows, QStringLiteral("行"),
                                        QStringLiteral("会员"));
    if (!tooMany.isEmpty()) return c.refuse(tooMany);
    QStringList codes;
    for (int r = 0; r < p.rows(); ++r) codes << p.text(r, QStringLiteral("M_ID"));
    std::vector<RowOutcome> outcomes;
    const bool booked = bookEachRow(
        c, p.rows(),
        [&](int r) {
            QString why;
            if (addMemberRow(db, op, p, r, &why)) return 0;
            // A refusal must never read as an added member.
            return c.refuse(why.isEmpty() ? QStringLiteral("会员[%1]没有保存！").arg(codes[r]) : why);
        },
        &outcomes);
    if (!booked) return 1;
    c.set("v1", packetOf(recordOutcomes(QStringLiteral("M_ID"), codes, outcomes)));
    c.setReply(QString());
    return 0;
}

// ---- member types

constexpr int kTypeNameWidth = 50;
constexpr int kRangeTextWidth = 100;

int updateHylx(CallContext& c)
{
    Database& db = *c.db;
    PacketReader p{qm::PacketContent{}};
    QString error;
    if (!readPacket(c, "hylx", QStringLiteral("会员类型数据包"), &p, &error)) return c.refuse(error);
    if (!p.require({"id", "M_T_Name"}, QStringLiteral("会员类型数据包"), &error)
        || !p.requireOneRow(QStringLiteral("会员类型数据包"), &error))
        return c.refuse(error);
    const qint64 zt = c.integer("zt");
    if (zt != 0 && zt != 1) return c.refuse(QStringLiteral("操作类型[%1]不正确！").arg(zt));
    const QString name = p.text(0, QStringLiteral("M_T_Name"));
    const double dzl = p.isNull(0, QStringLiteral("Dzl")) ? 1.0 : p.number(0, QStringLiteral("Dzl"));
    const Currency jf = p.value(0, QStringLiteral("M_T_Jf")).toCurrency();
    const Currency from = p.value(0, QStringLiteral("sx")).toCurrency();
    const Currency to = p.value(0, QStringLiteral("xx")).toCurrency();
    const QString range = p.text(0, QStringLiteral("sjbz")).left(kRangeTextWidth);
    bool idOk = false;
    const qint64 id = p.text(0, QStringLiteral("id")).toLongLong(&idOk);

    if (name.isEmpty()) return c.refuse(QStringLiteral("会员类型名称不能为空！"));
    if (name.size() > kTypeNameWidth) return c.refuse(QStringLiteral("会员类型名称超过%1个字符！").arg(kTypeNameWidth));
    if (!(dzl >= 0.0 && dzl <= 1.0)) return c.refuse(QStringLiteral("折扣率必须在0到1之间！"));
    if (jf < Currency()) return c.refuse(QStringLiteral("积分比例不能为负数！"));
    if (from < Currency() || to < Currency()) return c.refuse(QStringLiteral("升级区间不能为负数！"));
    if (to < from) return c.refuse(QStringLiteral("升级区间上限不能小于下限！"));

    QString oldName;
    if (zt == 1) {
        const std::optional<Value> old = idOk
            ? single(db, QStringLiteral("select M_T_Name from Member_Type where id = ?1"), {id}, &error)
            : std::nullopt;
        if (!error.isEmpty()) return c.refuse(error);
        if (!old) return c.refuse(QStringLiteral("会员类型[%1]不存在！").arg(p.text(0, QStringLiteral("id"))));
        oldName = old->toString();
    }
    if (count(db, QStringLiteral("select count(*) from Member_Type where M_T_Name = ?1 and id <> ?2"),
              {name, zt == 1 ? id : qint64(-1)}, &error)
        > 0)
        return c.refuse(QStringLiteral("会员类型[%1]已经存在！").arg(name));
    if (!error.isEmpty()) return c.refuse(error);

    const QString text = range.isEmpty() ? QStringLiteral("无") : range;
    bool ok;
    if (zt == 0) {
        ok = exec(db,
                  QStringLiteral(
                      "insert into Member_Type (M_T_Name, dzl, M_T_Jf, sx, xx, sjbz) values (?1, ?2, ?3, ?4, ?5, ?6)"),
                  {name, dzl, jf, from, to, text}, &error);
    } else {
        ok = exec(db,
                  QStringLiteral(
                      "update Member_Type set M_T_Name = ?2, dzl = ?3, M_T_Jf = ?4, sx = ?5, xx = ?6, sjbz = ?7"
                      " where id = ?1"),
                  {id, name, dzl, jf, from, to, text}, &error)
            && refs::renameKey(db, refs::Kind::MemberTypeName, oldName, name, &error);
    }
    if (!ok) return c.refuse(error);
    c.setReply(QString());
    return 0;
}

int deleteHylx(CallContext& c)
{
    Database& db = *c.db;
    QString error;
    bool idOk = false;
    const qint64 id = c.text("lx_id").trimmed().toLongLong(&idOk);
    const std::optional<Value> name = idOk
        ? single(db, QStringLiteral("select M_T_Name from Member_Type where id = ?1"), {id}, &error)
        : std::nullopt;
    if (!error.isEmpty()) return c.refuse(error);
    if (!name) return c.refuse(QStringLiteral("会员类型[%1]不存在！").arg(c.text("lx_id")));
    const qint64 members = count(db, QStringLiteral("select count(*) from Member where M_Type = ?1"), {*name}, &error);
    if (!error.isEmpty()) return c.refuse(error);
    if (members > 0)
        return c.refuse(
            QStringLiteral("会员类型[%1]还有%2个会员在使用，不能删除！").arg(name->toString()).arg(members));
    // The type's goods factors (Member_dzl) go with it through the delete guard's cascade.
    if (!exec(db, QStringLiteral("delete from Member_Type where id = ?1"), {id}, &error)) return c.refuse(error);
    c.setReply(QString());
    return 0;
}

// ---- card replacement and deletion

// A replacement moves the member and everything that names its card to the new number in the
// caller's one transaction, and retires the old number for good: Member_Hk keeps it, so no new
// card, import or later replacement can take it, and a counter sale uploaded later under it
// finds the member it became.
int updateHyhk(CallContext& c, const posting::Operator& op)
{
    Database& db = *c.db;
    const QString newId = c.text("x_hykh").trimmed();
    const QString oldText = c.text("j_hykh").trimmed();
    const QString note = c.text("u_name").trimmed();
    QString error;
    const std::optional<Value> stored = single(db, QStringLiteral("select M_ID from Member where M_ID = ?1"), {oldText},
                                               &error);
    if (!error.isEmpty()) return c.refuse(error);
    if (!stored) return c.refuse(QStringLiteral("会员卡号[%1]不存在！").arg(oldText));
    const QString oldId = stored->toString();
    if (newId.isEmpty()) return c.refuse(QStringLiteral("更换的新卡号不能为空！"));
    if (newId.size() > 50) return c.refuse(QStringLiteral("新卡号超过50个字符！"));
    if (count(db, QStringLiteral("select count(*) where ?1 = ?2 collate QM_CI"), {newId, oldId}, &error) > 0)
        return c.refuse(QStringLiteral("新卡号与原卡号相同，不能更换！"));
    QString why;
    if (codeTaken(db, newId, &error, &why)) return c.refuse(why);
    if (!error.isEmpty()) return c.refuse(error);
    if (note.size() > 200) return c.refuse(QStringLiteral("备注超过200个字符！"));

    if (!exec(db, QStringLiteral("update Member set M_ID = ?1 where M_ID = ?2"), {newId, oldId}, &error)
        || !refs::renameKey(db, refs::Kind::MemberCode, oldId, newId, &error)
        || !exec(db,
                 QStringLiteral(
                     "insert into Member_Hk (Old_ID, New_ID, Date_Time, Hk_bz, U_Name) values (?1, ?2, ?3, ?4, ?5)"),
                 {oldId, newId, posting::nowText(), note, op.name}, &error))
        return c.refuse(error);
    c.setReply(QString());
    return 0;
}

// The stored M_ID of each code; a code that is no member refuses the call.
bool membersToDelete(Database& db, const QStringList& codes, QStringList* ids, QString* error)
{
    for (const QString& code : codes) {
        const Result r = db.queryNative(QStringLiteral("select M_ID, M_Money from Member where M_ID = ?1"), {code});
        if (!r.ok) return fail(error, r.error);
        if (r.packet.rows.empty()) return fail(error, QStringLiteral("会员[%1]不存在！").arg(code));
        const QString id = r.packet.rows[0][0].toString();
        if (r.packet.rows[0][1].toCurrency() != Currency())
            return fail(error, QStringLiteral("会员[%1]卡内还有余额，不能删除！").arg(id));
        *ids << id;
    }
    return true;
}

// The member rows go; their top-ups, points rows and counter sales stay as the shop's history.
bool deleteMembers(Database& db, const posting::Operator& op, const QStringList& ids, QString* error)
{
    for (const QString& id : ids)
        if (!exec(db, QStringLiteral("delete from Member where M_ID = ?1"), {id}, error)) return false;
    return exec(db, QStringLiteral("insert into UseLog (Date_Time, U_Name, Content) values (?1, ?2, ?3)"),
                {posting::nowText(), op.name, QStringLiteral("删除会员：[%1]").arg(ids.join(QStringLiteral(",")))},
                error);
}

int deleteHyxx(CallContext& c, const posting::Operator& op)
{
    const QString code = c.text("hy_id").trimmed();
    if (code.isEmpty()) return c.refuse(QStringLiteral("会员编号不能为空！"));
    QStringList ids;
    QString error;
    if (!membersToDelete(*c.db, {code}, &ids, &error) || !deleteMembers(*c.db, op, ids, &error)) return c.refuse(error);
    c.setReply(QString());
    return 0;
}

// All or nothing: the first code that may not go refuses the whole list.
int deleteHyxxPl(CallContext& c, const posting::Operator& op)
{
    PacketReader p{qm::PacketContent{}};
    QString error;
    if (!readPacket(c, "C_id_List", QStringLiteral("会员列表数据包"), &p, &error)) return c.refuse(error);
    if (!p.require({"M_ID"}, QStringLiteral("会员列表数据包"), &error)) return c.refuse(error);
    QStringList codes;
    for (int r = 0; r < p.rows(); ++r) {
        const QString code = p.text(r, QStringLiteral("M_ID"));
        if (!code.isEmpty() && !codes.contains(code, Qt::CaseInsensitive)) codes << code;
    }
    if (codes.isEmpty()) return c.refuse(QStringLiteral("没有选择要删除的会员！"));
    QStringList ids;
    if (!membersToDelete(*c.db, codes, &ids, &error) || !deleteMembers(*c.db, op, ids, &error)) return c.refuse(error);
    c.setReply(QString());
    return 0;
}

// The writers refuse a connection nobody signed in on; the readers answer any client of the
// account set, as the other lists do.
template <typename H> void signedIn(MethodDispatcher& d, std::string_view method, H handler)
{
    registerPostingMethod(d, method, [handler](CallContext& c, const posting::Operator&) { return handler(c); });
}

}   // namespace

void registerMemberHandlers(MethodDispatcher& d)
{
    d.registerHandler("Get_Autohyid", getAutohyid);
    d.registerHandler("Get_hyIDcf", getHyIDcf);
    d.registerHandler("Get_hylx", getHylx);
    d.registerHandler("Get_hyxx", getHyxx);
    d.registerHandler("Select_wxSelectUser", selectWxSelectUser);
    registerPostingMethod(d, "Update_hyxx", updateHyxx);
    registerPostingMethod(d, "Update_Hyxx_Pl", updateHyxxPl);
    registerPostingMethod(d, "Update_Hyhk", updateHyhk);
    registerPostingMethod(d, "Delete_hyxx", deleteHyxx);
    registerPostingMethod(d, "Delete_Hyxx_Pl", deleteHyxxPl);
    signedIn(d, "Update_hylx", updateHylx);
    signedIn(d, "Delete_hylx", deleteHylx);
}

}   // namespace qm::server
