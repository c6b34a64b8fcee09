// Operators and their rights, warehouses, branches and payment accounts. Every refusal comes
// before the first write, and the dispatcher's transaction undoes a statement that fails
// half-way, so a refused call changes nothing. Keys held elsewhere follow a rename through
// the one reference list (server/schema/References.h).
#include "core/session/Rights.h"
#include "server/app/HandlerTools.h"
#include "server/app/MethodDispatcher.h"
#include "platform/password/PasswordHash.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/PacketCodec.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Currency.h"
#include "server/schema/References.h"
#include <QSet>
#include <optional>

namespace qm::server {

namespace {

using schema::refs::Kind;
namespace refs = schema::refs;

// Lengths of the texts as the editors send them and the columns keep them.
constexpr int kOperatorNameLength = 20;
// Counted on the typed password before it is hashed, so it says nothing about the length of the
// value stored in U_Pass.
constexpr int kPasswordLength = 20;
constexpr int kNameLength = 50;
constexpr int kBranchIdLength = 10;
// Shared by a branch's address and remark; its telephone is held to kNameLength instead.
constexpr int kBranchTextLength = 200;

// The first row of a packet parameter, fields found without regard to case.
class PacketRow {
public:
    // Exceptions from the codec end here and become a refusal text. A packet without rows counts
    // as a failure too, because value() indexes rows[0] unchecked: callers go on to read fields
    // when this returned true.
    bool decode(const rpc::Variant& v, QString* error)
    {
        try {
            m_content = PacketCodec::decode(v.packetBytes());
        } catch (const std::exception& e) {
            *error = QStringLiteral("数据包无效：") + QString::fromUtf8(e.what());
            return false;
        }
        if (m_content.rows.empty()) {
            *error = QStringLiteral("数据包中没有记录！");
            return false;
        }
        return true;
    }
    // Tells a field that was not sent from one sent as null, which value() alone cannot do.
    bool has(const QString& name) const { return index(name) >= 0; }
    Value value(const QString& name) const
    {
        const int i = index(name);
        return i < 0 ? Value() : m_content.rows[0][std::size_t(i)];
    }
    QString text(const QString& name) const { return value(name).toString().trimmed(); }
    QString rawText(const QString& name) const { return value(name).toString(); }
    bool flag(const QString& name) const { return value(name).toBool(); }
    // The other readers see the first row alone; updateUser walks the whole packet through this to
    // collect the warehouses.
    const PacketContent& content() const { return m_content; }

private:
    int index(const QString& name) const
    {
        // With two fields whose names differ only in case, the first one wins.
        for (int i = 0; i < m_content.fields.size(); ++i)
            if (m_content.fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }
    PacketContent m_content;
};

QString missingField(const QString& name) { return QStringLiteral("数据包缺少字段：") + name; }

QString tooLong(const QString& what, int length)
{
    return QStringLiteral("%1不能超过%2个字符！").arg(what).arg(length);
}

// A whole number in a packet field, also when it came as text; none when it is not one.
std::optional<qint64> wholeNumber(const Value& v)
{
    // The text " 1 " gives 1, while "1.5" and an empty text give none. Callers therefore test the
    // optional before they compare the number.
    if (v.kind() == Value::Kind::Integer || v.kind() == Value::Kind::Boolean) return v.toInt();
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<Currency> amount(const Value& v)
{
    // Null, and so a field that was not sent, counts as zero and not as an error. A caller that
    // must tell "not sent" from "zero" asks has() itself, as updateSettlement does.
    if (v.isNull()) return Currency();
    if (v.kind() == Value::Kind::String) return Currency::parse(v.toString().trimmed());
    return v.toCurrency();
}

// A query's single value; nullopt with *error on failure, an empty Value when no row.
std::optional<Value> scalar(sql::Database& db, const QString& sql, const QList<Value>& params, QString* error)
{
    // Callers test in two steps: no optional means the query failed and *error holds the text, a
    // null Value means no row. A row whose column is null looks the same as no row.
    const sql::Result r = db.queryNative(sql, params);
    if (!r.ok) {
        *error = r.error;
        return std::nullopt;
    }
    return r.packet.rows.empty() ? Value() : r.packet.rows[0][0];
}

// The statements of one call stop at the first failure; its text becomes the refusal.
class Writer {
public:
    // Handlers make their checks first and then chain their statements on one Writer, ending with
    // finish(). The database is held by reference and must outlive it.
    explicit Writer(sql::Database& db) : m_db(db) {}
    Writer& exec(const QString& sql, const QList<Value>& params = {})
    {
        // An empty m_error stands for "nothing failed yet". After a failure the later statements
        // are skipped, so the first error is the one reported; what already ran is left for the
        // dispatcher's transaction to undo.
        if (m_error.isEmpty()) {
            const sql::Result r = m_db.execNative(sql, params);
            if (!r.ok) m_error = r.error;
        }
        return *this;
    }
    Writer& rename(Kind kind, const QString& oldValue, const QString& newValue)
    {
        // The error text alone decides here whether the rename worked, so a failure stops the
        // chain just as one in exec() does.
        if (m_error.isEmpty()) refs::renameKey(m_db, kind, oldValue, newValue, &m_error);
        return *this;
    }
    // A failure inside the chain reaches the client only through this call. Success sets an empty
    // reply and returns 0, the code updateUser waits for before it arranges the renaming of
    // sign-ins.
    int finish(CallContext& c)
    {
        if (!m_error.isEmpty()) return c.refuse(m_error);
        c.setReply(QString());
        return 0;
    }

private:
    sql::Database& m_db;
    QString m_error;
};

// ---- operators

// The next operator id: two digits upward after the highest numeric id ("admin" is "01").
QString nextOperatorId(sql::Database& db, QString* error)
{
    // The ids are read as text and compared here as numbers, so "10" ranks above "9", which text
    // order would turn round. An empty result tells the caller that the read failed.
    const sql::Result r = db.queryNative(QStringLiteral("select id from Users"));
    if (!r.ok) {
        *error = r.error;
        return {};
    }
    // Starting at 1 keeps "01" from being handed out even when no stored id is a number: the first
    // one given is then "02".
    qint64 highest = 1;
    for (const auto& row : r.packet.rows) {
        bool ok = false;
        const qint64 n = row[0].toString().trimmed().toLongLong(&ok);
        // An id that is not a number is passed over and does not stop the search.
        if (ok && n > highest) highest = n;
    }
    // Two digits are the least width, not a limit: a highest id of 2 gives "03", 9 gives "10" and
    // 99 gives "100".
    return QStringLiteral("%1").arg(highest + 1, 2, 10, QLatin1Char('0'));
}

// The operators' names are compared as the Users column compares them (letter case and
// trailing blanks do not count), which also keeps two operators the sign-in would tell apart
// only by case from being made.
bool operatorNameTaken(sql::Database& db, const QString& name, const QString& exceptId, QString* error)
{
    // exceptId leaves out the operator's own row, so an edit may keep his name or change just its
    // letter case. A failed query also ends in false, so callers must look at *error before they
    // take the name as free.
    const std::optional<Value> v = scalar(
        db, QStringLiteral("select count(*) from Users where U_Name = ?1 and ifnull(id, '') <> ?2"), {name, exceptId},
        error);
    return v && v->toInt() > 0;
}

// Adds an operator (zt 0) or edits one (zt 1) from the row in v0, with his warehouses in v1. Both
// paths share the checks and the insertion of the U_Ware rows at the end; rights strings are not
// taken from the packet, they change through updateUserRights.
int updateUser(CallContext& c)
{
    PacketRow op;
    QString error;
    if (!op.decode(c.arg("v0"), &error)) return c.refuse(error);
    for (const char* f : {"zt", "U_Name", "Chain_ID"})
        if (!op.has(QLatin1String(f))) return c.refuse(missingField(QLatin1String(f)));
    const std::optional<qint64> zt = wholeNumber(op.value(QStringLiteral("zt")));
    if (!zt || (*zt != 0 && *zt != 1)) return c.refuse(QStringLiteral("操作类型无效！"));
    const QString name = op.text(QStringLiteral("U_Name"));
    if (name.isEmpty()) return c.refuse(QStringLiteral("操作员名称不能为空！"));
    if (name.size() > kOperatorNameLength) return c.refuse(tooLong(QStringLiteral("操作员名称"), kOperatorNameLength));
    const QString password = op.text(QStringLiteral("U_Pass"));
    if (password.size() > kPasswordLength) return c.refuse(tooLong(QStringLiteral("密码"), kPasswordLength));

    const QString chainId = op.text(QStringLiteral("Chain_ID"));
    // The branch is looked up by its id and the name written beside it comes from Chain, so a
    // Chain_Name in the packet has no influence.
    const sql::Result chain = c.db->queryNative(
        QStringLiteral("select Chain_ID, Chain_Name from Chain where Chain_ID = ?1"), {chainId});
    if (!chain.ok) return c.refuse(chain.error);
    if (chainId.isEmpty() || chain.packet.rows.empty()) return c.refuse(QStringLiteral("所属分店不存在，请重新选择！"));
    const QString chainName = chain.packet.rows[0][1].toString();

    // The warehouses: exactly the ones sent, each known, at least one.
    PacketRow wares;
    // A packet without rows fails to decode, which here means that no warehouse was ticked. The
    // decoder's own text is therefore replaced by the request to choose one.
    if (!wares.decode(c.arg("v1"), &error)) return c.refuse(QStringLiteral("请选择可操作的仓库！"));
    int wField = -1;
    for (int i = 0; i < wares.content().fields.size(); ++i)
        if (wares.content().fields[i].name.compare(QStringLiteral("W_Name"), Qt::CaseInsensitive) == 0) wField = i;
    if (wField < 0) return c.refuse(missingField(QStringLiteral("W_Name")));
    QStringList wareNames;
    for (const auto& row : wares.content().rows) {
        const QString w = row[std::size_t(wField)].toString().trimmed();
        // Blank names are skipped and not refused. A packet holding nothing else leaves the list
        // empty and is caught by the test after the loop.
        if (w.isEmpty()) continue;
        const std::optional<Value> stored = scalar(
            *c.db, QStringLiteral("select W_Name from WareBasic where W_Name = ?1"), {w}, &error);
        if (!stored) return c.refuse(error);
        if (stored->isNull()) return c.refuse(QStringLiteral("仓库不存在：") + w);
        // The spelling stored in WareBasic is kept, not the one sent. Two sent spellings that
        // match the same warehouse therefore give one U_Ware row and not two.
        if (!wareNames.contains(stored->toString())) wareNames << stored->toString();
    }
    if (wareNames.isEmpty()) return c.refuse(QStringLiteral("请选择可操作的仓库！"));

    const bool ht = op.flag(QStringLiteral("U_Ht"));
    const bool qt = op.flag(QStringLiteral("U_Qt"));
    const bool zj = op.flag(QStringLiteral("U_zj"));
    const bool mobile = op.flag(QStringLiteral("U_Mobile"));
    Writer w(*c.db);
    QString oldName;
    if (*zt == 0) {
        // The name is tested first, then the error: a false answer may also mean that the query
        // failed.
        if (operatorNameTaken(*c.db, name, QString(), &error))
            return c.refuse(QStringLiteral("该操作员名称已经存在！"));
        if (!error.isEmpty()) return c.refuse(error);
        const QString id = nextOperatorId(*c.db, &error);
        if (id.isEmpty()) return c.refuse(error);
        // A new operator has no right until one is granted.
        QStringList columns{QStringLiteral("id"),         QStringLiteral("U_Name"),   QStringLiteral("U_Pass"),
                            QStringLiteral("U_Ht"),       QStringLiteral("U_ZJ"),     QStringLiteral("U_Qt"),
                            QStringLiteral("U_Mobile"),   QStringLiteral("Chain_ID"), QStringLiteral("Chain_Name"),
                            QStringLiteral("Ht_Myyg"),    QStringLiteral("mryg"),     QStringLiteral("yhje"),
                            QStringLiteral("Mobile_Myyg")};
        // The values stand in the same order as the columns above, since the markers bind them by
        // position. A column added to one list needs its value at the same place in the other.
        QList<Value> values{id,
                            name,
                            hashPassword(password),
                            qint64(ht),
                            qint64(zj),
                            qint64(qt),
                            qint64(mobile),
                            chainId,
                            chainName,
                            QString(),
                            QString(),
                            Value(Currency()),
                            QString()};
        // One column for each rights string, filled with "0" to its full length; a right is
        // granted by "1" alone.
        for (const rights::StringLayout& s : rights::kStrings) {
            columns << QLatin1String(s.column);
            values << QString(s.length, QLatin1Char('0'));
        }
        // The markers are counted from the finished column list. With 13 fixed columns the first
        // rights string is bound to ?14, and a further entry in kStrings needs no change here.
        QStringList marks;
        for (int i = 1; i <= columns.size(); ++i) marks << QStringLiteral("?%1").arg(i);
        w.exec(QStringLiteral("insert into Users (%1) values (%2)").arg(columns.join(','), marks.join(',')), values);
    } else {
        // The operator is found by id, because U_Name may be the very thing that changes. The
        // stored name is read for the admin test, for his U_Ware rows and for the sign-ins.
        const QString id = op.text(QStringLiteral("id"));
        if (id.isEmpty()) return c.refuse(missingField(QStringLiteral("id")));
        const std::optional<Value> stored = scalar(*c.db, QStringLiteral("select U_Name from Users where id = ?1"),
                                                   {id}, &error);
        if (!stored) return c.refuse(error);
        if (stored->isNull()) return c.refuse(QStringLiteral("该操作员不存在！"));
        oldName = stored->toString();
        // The comparison is exact, so a change of letter case, such as "Admin", is refused as
        // well.
        if (oldName == kAdmin && name != kAdmin) return c.refuse(QStringLiteral("admin为系统管理员，不能修改名称！"));
        if (operatorNameTaken(*c.db, name, id, &error)) return c.refuse(QStringLiteral("该操作员名称已经存在！"));
        if (!error.isEmpty()) return c.refuse(error);
        w.exec(QStringLiteral("update Users set U_Name = ?1, U_Ht = ?2, U_ZJ = ?3, U_Qt = ?4, U_Mobile = ?5,"
                              " Chain_ID = ?6, Chain_Name = ?7 where id = ?8"),
               {name, qint64(ht), qint64(zj), qint64(qt), qint64(mobile), chainId, chainName, id});
        // An empty password keeps the stored one: the editor never sees it.
        if (!password.isEmpty())
            w.exec(QStringLiteral("update Users set U_Pass = ?1 where id = ?2"), {hashPassword(password), id});
        // The rows go under the old name before the loop below inserts the new set under the new
        // one. The other way round, an edit that keeps the name would delete the rows just
        // written. The binary comparison limits this to the exact spelling.
        w.exec(QStringLiteral("delete from U_Ware where u_name = ?1 collate binary"), {oldName});
    }
    for (const QString& ware : wareNames)
        w.exec(QStringLiteral("insert into U_Ware (u_name, w_name) values (?1, ?2)"), {name, ware});
    // oldName stays empty for a new operator, so the sign-ins are touched after an edit that
    // changed the name and whose statements all succeeded.
    const int code = w.finish(c);
    // Whoever signed in under the old name goes on under the new one, as the programs do.
    if (code == 0 && !oldName.isEmpty() && oldName != name)
        c.afterCommit = [&c, oldName, name] { c.renameSignIns(oldName, name); };
    return code;
}

// Replaces all rights strings, the three text settings and the highest discount of one operator in
// a single update, whose column list is built as the fields are checked. Any field refused on the
// way leaves the row as it was.
int updateUserRights(CallContext& c)
{
    PacketRow p;
    QString error;
    if (!p.decode(c.arg("v0"), &error)) return c.refuse(error);
    if (!p.has(QStringLiteral("ID"))) return c.refuse(missingField(QStringLiteral("ID")));
    const QString id = p.text(QStringLiteral("ID"));
    const std::optional<Value> stored = scalar(*c.db, QStringLiteral("select U_Name from Users where id = ?1"), {id},
                                               &error);
    if (!stored) return c.refuse(error);
    if (id.isEmpty() || stored->isNull()) return c.refuse(QStringLiteral("该操作员不存在！"));
    // The stored name decides, not one from the packet, so sending admin's id does not get round
    // the refusal.
    if (stored->toString() == kAdmin) return c.refuse(QStringLiteral("admin为系统管理员，已有所有权限，不能授权了！"));

    QStringList sets;
    QList<Value> values;
    // The value is appended before its marker is numbered, so the list's size is the marker: the
    // first column gets ?1, the second ?2. Swapping the two lines would shift them all by one.
    const auto add = [&](const QString& column, const Value& v) {
        values << v;
        sets << QStringLiteral("%1 = ?%2").arg(column).arg(values.size());
    };
    for (const rights::StringLayout& s : rights::kStrings) {
        const QString column = QLatin1String(s.column);
        // The front desk's string travels as U_Zj.
        const QString field = s.id == rights::Str::Zjqx ? QStringLiteral("U_Zj") : column;
        // The field must be there even when its text is empty. A missing one is refused, so that a
        // packet without it does not clear the rights by silence.
        if (!p.has(field)) return c.refuse(missingField(field));
        // Read untrimmed because the place of a character is its meaning: dropping a leading blank
        // would move the rights after it. A blank is refused by the 0/1 test below instead.
        const QString text = p.rawText(field);
        // Tested before the padding below, whose count would otherwise be negative. With a length
        // of 5, "101" is stored as "10100".
        if (text.size() > s.length) return c.refuse(QStringLiteral("权限字符串过长：") + column);
        for (QChar ch : text)
            if (ch != QLatin1Char('0') && ch != QLatin1Char('1'))
                return c.refuse(QStringLiteral("权限字符串只能由0和1组成：") + column);
        // A hidden tab sends nothing: stored as every right refused, so that switching that
        // program on later grants nothing by accident; likewise the positions a short string
        // leaves out.
        add(column, text + QString(s.length - text.size(), QLatin1Char('0')));
    }
    // Unlike the rights strings, these are not required to be in the packet, yet they are written
    // in any case: leaving one out does not keep the stored value.
    for (const char* f : {"mryg", "Mobile_Myyg", "Ht_Myyg"}) {
        const QString text = p.text(QLatin1String(f));
        if (text.size() > kNameLength) return c.refuse(tooLong(QLatin1String(f), kNameLength));
        add(QLatin1String(f), text);
    }
    // A missing or null yhje comes back as zero, so it is stored as no discount; the refusal below
    // is for text that cannot be read as an amount.
    const std::optional<Currency> discount = amount(p.value(QStringLiteral("yhje")));
    if (!discount) return c.refuse(QStringLiteral("前台最高优惠必须是数字！"));
    if (*discount < Currency()) return c.refuse(QStringLiteral("前台最高优惠不能为负数！"));
    add(QStringLiteral("yhje"), Value(*discount));
    // The id goes in last, after the final column, so that values.size() is its marker in the
    // where clause.
    values << id;
    Writer w(*c.db);
    w.exec(QStringLiteral("update Users set %1 where id = ?%2").arg(sets.join(QStringLiteral(", "))).arg(values.size()),
           values);
    return w.finish(c);
}

int deleteUser(CallContext& c)
{
    const QString name = c.text("u_name");
    if (name == kAdmin) return c.refuse(QStringLiteral("admin为系统管理员不能删除！"));
    QString error;
    // The spelling must match exactly, here and in both deletes, so the name tested against admin
    // is the name removed. Counting first turns an unknown operator into a refusal, where the
    // deletes would simply have found no row.
    const std::optional<Value> n = scalar(
        *c.db, QStringLiteral("select count(*) from Users where U_Name = ?1 collate binary"), {name}, &error);
    if (!n) return c.refuse(error);
    if (name.isEmpty() || n->toInt() == 0) return c.refuse(QStringLiteral("该操作员不存在！"));
    Writer w(*c.db);
    w.exec(QStringLiteral("delete from U_Ware where u_name = ?1 collate binary"), {name})
        .exec(QStringLiteral("delete from Users where U_Name = ?1 collate binary"), {name});
    return w.finish(c);
}

// ---- warehouses

std::optional<QString> storedKey(sql::Database& db, const char* table, const char* column, const QString& value,
                                 QString* error)
{
    // Gives back the key as the table spells it, for later exact comparisons. No result means
    // either no row or a failed query, and *error tells which. Table and column become part of the
    // statement's text, so they must be constants of this code; only the value is bound.
    const std::optional<Value> v = scalar(
        db, QStringLiteral("select %2 from %1 where %2 = ?1").arg(QLatin1String(table), QLatin1String(column)), {value},
        error);
    if (!v || v->isNull()) return std::nullopt;
    return v->toString();
}

// Here zt 1 adds and 2 renames, unlike updateUser and updateChain, where 0 adds and 1 edits.
int updateWare(CallContext& c)
{
    const QString name = c.text("Ware_Name").trimmed();
    if (name.isEmpty()) return c.refuse(QStringLiteral("仓库名称不能为空！"));
    if (name.size() > kNameLength) return c.refuse(tooLong(QStringLiteral("仓库名称"), kNameLength));
    const qint64 zt = c.integer("zt");
    QString error;
    Writer w(*c.db);
    if (zt == 1) {
        // An existing key is the refusal here; no key must still be followed by the error test, or
        // a failed lookup would pass as a free name.
        if (storedKey(*c.db, "WareBasic", "W_Name", name, &error))
            return c.refuse(QStringLiteral("该仓库名称已经存在！"));
        if (!error.isEmpty()) return c.refuse(error);
        w.exec(QStringLiteral("insert into WareBasic (W_Name, W_Bz) values (?1, '')"), {name});
        // The operator who made it may use it at once, as the client's list already says.
        if (const std::optional<SignIn> who = c.signIn())
            w.exec(QStringLiteral("insert into U_Ware (u_name, w_name) select ?1, ?2 where not exists"
                                  " (select 1 from U_Ware where u_name = ?1 collate binary and w_name = ?2)"),
                   {who->operatorName, name});
    } else if (zt == 2) {
        const std::optional<QString> old = storedKey(*c.db, "WareBasic", "W_Name", c.text("Ware_Name_Old").trimmed(),
                                                     &error);
        if (!old) return c.refuse(error.isEmpty() ? QStringLiteral("该仓库不存在！") : error);
        // Leaves the warehouse's own row out by its exact spelling, so a rename from "main" to
        // "Main" does not collide with itself where the column ignores case.
        const std::optional<Value> taken = scalar(
            *c.db, QStringLiteral("select count(*) from WareBasic where W_Name = ?1 and W_Name <> ?2 collate binary"),
            {name, *old}, &error);
        if (!taken) return c.refuse(error);
        if (taken->toInt() > 0) return c.refuse(QStringLiteral("该仓库名称已经存在！"));
        // The warehouse's own row is changed first, then the reference list carries the new name
        // to where it is used. Both run on one Writer, so a failure in either refuses the whole
        // rename.
        w.exec(QStringLiteral("update WareBasic set W_Name = ?1 where W_Name = ?2 collate binary"), {name, *old})
            .rename(Kind::WarehouseName, *old, name);
    } else {
        return c.refuse(QStringLiteral("操作类型无效！"));
    }
    return w.finish(c);
}

int deleteWare(CallContext& c)
{
    QString error;
    const std::optional<QString> name = storedKey(*c.db, "WareBasic", "W_Name", c.text("Ware_name").trimmed(), &error);
    if (!name) return c.refuse(error.isEmpty() ? QStringLiteral("该仓库不存在！") : error);
    // No use found may also mean that the search failed, so the error is tested before anything is
    // deleted.
    if (refs::findUse(*c.db, Kind::WarehouseName, *name, &error))
        return c.refuse(QString::fromUtf8(refs::masterOf(Kind::WarehouseName)->inUseText));
    if (!error.isEmpty()) return c.refuse(error);
    Writer w(*c.db);
    // U_Ware holds warehouses by name. Rows left behind would open a later warehouse of the same
    // name to the operators of this one.
    w.exec(QStringLiteral("delete from U_Ware where w_name = ?1"), {*name})
        .exec(QStringLiteral("delete from WareBasic where W_Name = ?1"), {*name});
    return w.finish(c);
}

// ---- branches

int updateChain(CallContext& c)
{
    // Adds a branch (zt 0) or edits one (zt 1). The number only finds the row and is not changed
    // by an edit, while a new name is carried on through the reference list.
    PacketRow p;
    QString error;
    if (!p.decode(c.arg("v0"), &error)) return c.refuse(error);
    for (const char* f : {"zt", "Chain_ID", "Chain_Name"})
        if (!p.has(QLatin1String(f))) return c.refuse(missingField(QLatin1String(f)));
    const std::optional<qint64> zt = wholeNumber(p.value(QStringLiteral("zt")));
    if (!zt || (*zt != 0 && *zt != 1)) return c.refuse(QStringLiteral("操作类型无效！"));
    const QString id = p.text(QStringLiteral("Chain_ID"));
    const QString name = p.text(QStringLiteral("Chain_Name"));
    const QString tel = p.text(QStringLiteral("Chain_Tel"));
    const QString address = p.text(QStringLiteral("Chain_Address"));
    const QString remark = p.text(QStringLiteral("Chain_bz"));
    const bool stop = p.flag(QStringLiteral("Chain_Stop"));
    if (id.isEmpty()) return c.refuse(QStringLiteral("分店编号不能为空，请重新输入！"));
    if (name.isEmpty()) return c.refuse(QStringLiteral("分店名称不能为空，请重新输入！"));
    if (id.size() > kBranchIdLength) return c.refuse(tooLong(QStringLiteral("分店编号"), kBranchIdLength));
    if (name.size() > kNameLength) return c.refuse(tooLong(QStringLiteral("分店名称"), kNameLength));
    if (tel.size() > kNameLength) return c.refuse(tooLong(QStringLiteral("联系电话"), kNameLength));
    if (address.size() > kBranchTextLength) return c.refuse(tooLong(QStringLiteral("联系地址"), kBranchTextLength));
    if (remark.size() > kBranchTextLength) return c.refuse(tooLong(QStringLiteral("备注"), kBranchTextLength));

    // One query serves both paths: adding needs it to find no row, editing needs the row and takes
    // the old name for the rename from it.
    const sql::Result row = c.db->queryNative(QStringLiteral("select Chain_Name from Chain where Chain_ID = ?1"), {id});
    if (!row.ok) return c.refuse(row.error);
    // Rows with the same number are left out, so an edit that keeps the name is not refused
    // because of its own branch.
    const std::optional<Value> nameTaken = scalar(
        *c.db, QStringLiteral("select count(*) from Chain where Chain_Name = ?1 and Chain_ID <> ?2"), {name, id},
        &error);
    if (!nameTaken) return c.refuse(error);
    if (nameTaken->toInt() > 0) return c.refuse(QStringLiteral("该分店名称已经存在！"));
    Writer w(*c.db);
    if (*zt == 0) {
        if (!row.packet.rows.empty()) return c.refuse(QStringLiteral("该分店编号已经存在！"));
        w.exec(QStringLiteral("insert into Chain (Chain_ID, Chain_Name, Chain_Tel, Chain_Address, Chain_bz, Chain_Stop)"
                              " values (?1, ?2, ?3, ?4, ?5, ?6)"),
               {id, name, tel, address, remark, qint64(stop)});
    } else {
        if (row.packet.rows.empty()) return c.refuse(QStringLiteral("该分店不存在！"));
        // Branch "01" is the head office, as the refusal calls it, and cannot be switched off by
        // an edit.
        if (id == QLatin1String("01") && stop) return c.refuse(QStringLiteral("总店不能停止使用！"));
        const QString oldName = row.packet.rows[0][0].toString();
        w.exec(QStringLiteral("update Chain set Chain_Name = ?1, Chain_Tel = ?2, Chain_Address = ?3, Chain_bz = ?4,"
                              " Chain_Stop = ?5 where Chain_ID = ?6"),
               {name, tel, address, remark, qint64(stop), id})
            .rename(Kind::BranchName, oldName, name);
    }
    return w.finish(c);
}

// ---- payment accounts

int updateSettlement(CallContext& c)
{
    // Adds an account (zt 1) or edits one (zt 2). The opening balance can change only while
    // nothing uses the account; the name and the credit flags can change later as well.
    PacketRow p;
    QString error;
    if (!p.decode(c.arg("v0"), &error)) return c.refuse(error);
    for (const char* f : {"zt", "Settlement"})
        if (!p.has(QLatin1String(f))) return c.refuse(missingField(QLatin1String(f)));
    const std::optional<qint64> zt = wholeNumber(p.value(QStringLiteral("zt")));
    if (!zt || (*zt != 1 && *zt != 2)) return c.refuse(QStringLiteral("操作类型无效！"));
    const QString name = p.text(QStringLiteral("Settlement"));
    if (name.isEmpty()) return c.refuse(QStringLiteral("付款方式不能为空！"));
    if (name.size() > kNameLength) return c.refuse(tooLong(QStringLiteral("付款方式"), kNameLength));
    // Remembered apart from the amount, because amount() gives zero for a missing field and an
    // edit must not take that for an opening balance of zero.
    const bool hasMoney = p.has(QStringLiteral("S_Money"));
    const std::optional<Currency> money = amount(p.value(QStringLiteral("S_Money")));
    if (!money) return c.refuse(QStringLiteral("期初金额必须是数字！"));
    if (*money < Currency()) return c.refuse(QStringLiteral("期初金额不能为负数！"));

    Writer w(*c.db);
    if (*zt == 1) {
        if (storedKey(*c.db, "Settlement", "Settlement", name, &error))
            return c.refuse(QStringLiteral("该付款方式已经存在！"));
        if (!error.isEmpty()) return c.refuse(error);
        // ?4 is bound to both S_Money and dqje: a new account's current balance starts at its
        // opening balance.
        w.exec(QStringLiteral(
                   "insert into Settlement (Settlement, jhqk, xsqk, S_Money, dqje) values (?1, ?2, ?3, ?4, ?4)"),
               {name, qint64(p.flag(QStringLiteral("jhqk"))), qint64(p.flag(QStringLiteral("xsqk"))), Value(*money)});
        return w.finish(c);
    }
    // Without Old_Settlement the sent name is itself the key, so such an edit can change the
    // account's name in spelling at most.
    const QString oldKey = p.has(QStringLiteral("Old_Settlement")) ? p.text(QStringLiteral("Old_Settlement")) : name;
    const sql::Result row = c.db->queryNative(
        QStringLiteral("select Settlement, S_Money, jhqk, xsqk from Settlement where Settlement = ?1"), {oldKey});
    if (!row.ok) return c.refuse(row.error);
    if (row.packet.rows.empty()) return c.refuse(QStringLiteral("该付款方式不存在！"));
    const QString oldName = row.packet.rows[0][0].toString();
    const Currency oldMoney = row.packet.rows[0][1].toCurrency();
    // The stored spelling is left out exactly, so that the account does not count as a duplicate
    // of itself when just its letter case changes.
    const std::optional<Value> taken = scalar(
        *c.db,
        QStringLiteral("select count(*) from Settlement where Settlement = ?1 and Settlement <> ?2 collate binary"),
        {name, oldName}, &error);
    if (!taken) return c.refuse(error);
    if (taken->toInt() > 0) return c.refuse(QStringLiteral("该付款方式已经存在！"));
    // With no amount sent the stored one stands and the difference added to dqje below is 0. With
    // 100 stored, 150 sent and a current balance of 130, dqje becomes 180.
    const Currency newMoney = hasMoney ? *money : oldMoney;
    // The search for uses runs only when the amount really changes, so sending the same opening
    // balance again for an account in use is accepted.
    if (newMoney != oldMoney) {
        if (refs::findUse(*c.db, Kind::AccountName, oldName, &error))
            return c.refuse(QStringLiteral("该付款方式已经在使用，不能修改期初金额！"));
        if (!error.isEmpty()) return c.refuse(error);
    }
    // The front desk's editor has no credit flags: what is stored stays.
    const bool jhqk = p.has(QStringLiteral("jhqk")) ? p.flag(QStringLiteral("jhqk")) : row.packet.rows[0][2].toBool();
    const bool xsqk = p.has(QStringLiteral("xsqk")) ? p.flag(QStringLiteral("xsqk")) : row.packet.rows[0][3].toBool();
    // The current balance moves by what the opening balance moved, keeping any other movement.
    w.exec(QStringLiteral("update Settlement set Settlement = ?1, S_Money = ?2, dqje = ifnull(dqje, 0) + ?3,"
                          " jhqk = ?4, xsqk = ?5 where Settlement = ?6 collate binary"),
           {name, Value(newMoney), Value(newMoney - oldMoney), qint64(jhqk), qint64(xsqk), oldName})
        .rename(Kind::AccountName, oldName, name);
    return w.finish(c);
}

}   // namespace

// The handlers above test no rights of their own: the dispatcher's check goes by method name
// before a guarded writer runs, so a name changed here has to agree with the guard list.
void registerSettingsHandlers(MethodDispatcher& d)
{
    d.registerHandler("Update_User", updateUser);
    d.registerHandler("Update_User_qx", updateUserRights);
    d.registerHandler("Delete_User", deleteUser);
    d.registerHandler("Update_Ware", updateWare);
    d.registerHandler("Delete_Ware", deleteWare);
    d.registerHandler("Update_Chain", updateChain);
    d.registerHandler("Update_Settlement", updateSettlement);
}

}   // namespace qm::server
