// The repair service's two methods: the intake of a repair order (Update_Wxjldj: a new order
// numbered "WX" and stored in state 0, or the intake columns of an order still in state 0
// replaced) and the repair items (Update_Wxxm). Every check comes before the first write; the
// later steps of an order are client statements keyed by its number.
#include "platform/pinyin/Pinyin.h"
#include "server/app/HandlerTools.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"
#include "server/app/MethodDispatcher.h"
#include "server/app/PostingHandlers.h"
#include "server/posting/Ledger.h"
#include "server/posting/PacketReader.h"
#include "server/posting/Posting.h"
#include <optional>

namespace qm::server {

namespace {

using posting::PacketReader;
using qm::Currency;
using qm::Value;
using qm::sql::Database;
using qm::sql::Result;

// An intake text of the packet: its field, the column's width and its caption in refusals.
struct IntakeText {
    const char* field;
    // Compared with QString::size(), which counts UTF-16 units, so a Chinese character of the
    // basic plane counts as one, not as its UTF-8 bytes.
    int width;
    const char* caption;
};

// In the order the intake group's columns are written.
constexpr IntakeText kIntakeTexts[] = {
    {"Wxjl_Khmc", 100, "客户名称"}, {"Wxjl_Lxr", 50, "联系人"},     {"Wxjl_Lxdh", 50, "联系电话"},
    {"Wxjl_Lxdz", 100, "联系地址"}, {"Wxjl_Ch", 50, "序列号"},      {"Wxjl_Ys", 50, "颜色"},
    {"Wxjl_Spmc", 100, "配件品牌"}, {"Wxjl_Pz", 100, "配件配置"},   {"Wxjl_Spbz", 200, "其它信息"},
    {"Wxjl_jbr", 50, "经办人"},     {"Wxjl_Gzsm", 200, "故障说明"}, {"Wxjl_Wxbz", 200, "维修备注"},
};

// For the captions, whose Chinese text needs decoding as UTF-8; the field names are plain ASCII
// and go through fromLatin1 instead.
QString U(const char* s) { return QString::fromUtf8(s); }

// The field as sent (a missing field is empty); the customer name alone is trimmed.
QString rawText(const PacketReader& p, const char* field)
{
    const QString f = QString::fromLatin1(field);
    return p.has(f) ? p.value(0, f).toString() : QString();
}

// A date field as "yyyy-mm-dd"; none (error set) when it is not a date.
std::optional<QString> dateField(const PacketReader& p, const char* field, const char* caption, QString* error)
{
    const QString text = rawText(p, field).trimmed();
    // Only the first ten characters are parsed, but the length test below still refuses anything
    // longer: "2024-01-05 00:00:00" parses as a date here and is turned down for its 19
    // characters.
    const std::optional<QDate> d = qm::fmt::parseDate(text.left(10));
    if (text.size() > 10 || !d || !d->isValid()) {
        *error = QStringLiteral("%1[%2]不是正确的日期！").arg(U(caption), text);
        return std::nullopt;
    }
    return qm::fmt::date(*d);
}

// A whole number 0, 1 or 2; none (error set) otherwise.
std::optional<qint64> choiceField(const PacketReader& p, const char* field, const char* caption, QString* error)
{
    // Read without the has() test of rawText, so the field must already be known to exist;
    // updateWxjldj names both choice fields in its require() call.
    const Value& v = p.value(0, QString::fromLatin1(field));
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    // An empty text or "1.0" fails the conversion, while " 2 " passes because of the trim. The
    // two-argument arg() below fills both places in one pass, so a "%1" inside the sent text stays
    // as it is.
    if (!ok || n < 0 || n > 2) {
        *error = QStringLiteral("%1[%2]不正确，只能是0、1或2！").arg(U(caption), v.toString());
        return std::nullopt;
    }
    return n;
}

// ---- Update_Wxjldj

struct Intake {
    // Filled by appending, so readIntake needs a fresh Intake; a second pass over the same one
    // would shift the values against the columns.
    QStringList texts;   // kIntakeTexts' order
    QString purchaseDate;
    QString registrationDate;
    qint64 warranty = 0;
    qint64 kind = 0;
};

// Stops at the first field that fails, with its refusal in error. The dates and choices are copied
// into the Intake only after all four have passed, but texts may be partly filled on failure, so
// the result is usable only when this returns true.
bool readIntake(const PacketReader& p, Intake* in, QString* error)
{
    for (const IntakeText& t : kIntakeTexts) {
        QString v = rawText(p, t.field);
        // Trimmed before the width test, so blanks around the customer name do not count. The
        // other texts keep theirs: a 50-character contact with one trailing blank is 51 long and
        // refused.
        if (qstrcmp(t.field, "Wxjl_Khmc") == 0) v = v.trimmed();
        if (v.size() > t.width)
            return posting::fail(error, QStringLiteral("%1超过%2个字符！").arg(U(t.caption)).arg(t.width));
        in->texts << v;
    }
    // Index 0 is the customer name only because Wxjl_Khmc stands first in kIntakeTexts; moving
    // that entry would make this test look at another field.
    if (in->texts[0].isEmpty()) return posting::fail(error, QStringLiteral("请选择或输入客户名称！"));
    // The trim serves the emptiness test alone; a fault description with blanks around it is
    // stored with them.
    if (rawText(p, "Wxjl_Gzsm").trimmed().isEmpty())
        return posting::fail(error, QStringLiteral("请选择或输入故障说明！"));
    if (rawText(p, "Wxjl_jbr").trimmed().isEmpty()) return posting::fail(error, QStringLiteral("请选择经办人！"));
    const std::optional<qint64> warranty = choiceField(p, "Wxjl_Bxzt", "保修状态", error);
    if (!warranty) return false;
    const std::optional<qint64> kind = choiceField(p, "Wxjl_Wxzt", "维修类型", error);
    if (!kind) return false;
    const std::optional<QString> bought = dateField(p, "Wxjl_Xsrq", "购买日期", error);
    if (!bought) return false;
    const std::optional<QString> registered = dateField(p, "Wxjl_djrq", "登记日期", error);
    if (!registered) return false;
    in->warranty = *warranty;
    in->kind = *kind;
    in->purchaseDate = *bought;
    in->registrationDate = *registered;
    return true;
}

// The next "WX" number that no order has: the day counter skips the documents' numbers, the
// orders' own are looked up here.
bool nextOrderNumber(Database& db, QString* number, QString* error)
{
    // Each pass draws another number from the counter, so a taken one is passed over and not tried
    // again.
    for (;;) {
        if (!posting::nextNumber(db, QStringLiteral("WX"), number, error)) return false;
        const auto taken = firstRow(db, QStringLiteral("select 1 from Wxjl where Wxjl_ID = ?1"), {*number}, error);
        // An empty result means a free number only if the lookup itself worked, so the error text
        // is looked at before taken.
        if (!error->isEmpty()) return false;
        if (!taken) return true;
    }
}

// The sixteen intake columns: the twelve texts, then two dates and two choices. intakeValues must
// give its values in this same order, since they are bound by position. updateWxjldj splits the
// string at ", " again, so the separator must stay the same in both places.
QString intakeColumns()
{
    QStringList cols;
    for (const IntakeText& t : kIntakeTexts) cols << QString::fromLatin1(t.field);
    return cols.join(QStringLiteral(", ")) + QStringLiteral(", Wxjl_Xsrq, Wxjl_djrq, Wxjl_Bxzt, Wxjl_Wxzt");
}

QList<Value> intakeValues(const Intake& in)
{
    QList<Value> v;
    for (const QString& t : in.texts) v << t;
    v << in.purchaseDate << in.registrationDate << in.warranty << in.kind;
    return v;
}

// Reads and checks the whole packet first, then either inserts a new order or replaces the intake
// columns of a stored one, depending on zt. Both ways reply with the order number, which for a new
// order is the only place the client learns it.
int updateWxjldj(CallContext& c, const posting::Operator& op)
{
    Database& db = *c.db;
    const QString what = QStringLiteral("维修登记数据包");
    PacketReader p{qm::PacketContent{}};
    QString error;
    // The order matters: require() and requireOneRow() come before any value is read from row 0,
    // and || stops at the first refusal so that its text is the one sent.
    if (!readPacket(c, "v0", what, &p, &error)
        || !p.require(
            {"Wxjl_ID", "Wxjl_Khmc", "Wxjl_Bxzt", "Wxjl_Wxzt", "Wxjl_Xsrq", "Wxjl_djrq", "Wxjl_jbr", "Wxjl_Gzsm", "zt"},
            what, &error)
        || !p.requireOneRow(what, &error))
        return c.refuse(error);
    const bool isNew = p.value(0, QStringLiteral("zt")).toBool();
    Intake in;
    if (!readIntake(p, &in, &error)) return c.refuse(error);

    if (isNew) {
        QString number;
        // Drawn only after the intake has passed, so a refused packet uses up no number. The
        // Wxjl_ID sent with a new order is not read.
        if (!nextOrderNumber(db, &number, &error)) return c.refuse(error);
        QList<Value> values{number};
        // With the number in front this makes 1 + 16 + 3 = 20 values, matching the marks ?1 to
        // ?20; the state is the literal 0 at the end of the statement and has no mark.
        values << intakeValues(in) << posting::nowText() << op.name << op.chainId;
        QStringList marks;
        for (int i = 1; i <= values.size(); ++i) marks << QStringLiteral("?%1").arg(i);
        if (!posting::execute(db,
                              QStringLiteral("insert into Wxjl (Wxjl_ID, %1, Wxjl_jrrq, U_Name, Chain_ID, Wxjl_Khwxzt) "
                                             "values (%2, 0)")
                                  .arg(intakeColumns(), marks.join(QStringLiteral(", "))),
                              values, &error))
            return c.refuse(error);
        c.setReply(number);
        return 0;
    }

    const QString number = rawText(p, "Wxjl_ID").trimmed();
    if (number.isEmpty()) return c.refuse(QStringLiteral("维修单号不能为空！"));
    const auto stored = firstRow(db, QStringLiteral("select Wxjl_Khwxzt from Wxjl where Wxjl_ID = ?1"), {number},
                                 &error);
    // Tested before stored, so that a failed query is not reported as an order that does not
    // exist.
    if (!error.isEmpty()) return c.refuse(error);
    if (!stored) return c.refuse(QStringLiteral("维修单[%1]不存在，请重新查询！").arg(number));
    if ((*stored)[0].toInt() != 0)
        return c.refuse(QStringLiteral("维修单[%1]已经进入维修流程，登记信息不能再修改，请重新查询！").arg(number));
    QStringList sets;
    const QStringList cols = intakeColumns().split(QStringLiteral(", "));
    // Gives "Wxjl_Khmc = ?1" up to "Wxjl_Wxzt = ?16". The entry time, user name and chain written
    // by the insert are not among them and keep their first values.
    for (int i = 0; i < cols.size(); ++i) sets << QStringLiteral("%1 = ?%2").arg(cols[i]).arg(i + 1);
    QList<Value> values = intakeValues(in);
    // Appended last, so the number is value 17 and values.size() yields the mark ?17 in the where
    // clause.
    values << number;
    // The state is tested again inside the statement, so an order that has left state 0 since the
    // select keeps its columns.
    if (!posting::execute(db,
                          QStringLiteral("update Wxjl set %1 where Wxjl_ID = ?%2 and Wxjl_Khwxzt = 0")
                              .arg(sets.join(QStringLiteral(", ")))
                              .arg(values.size()),
                          values, &error))
        return c.refuse(error);
    c.setReply(number);
    return 0;
}

// ---- Update_Wxxm

std::optional<Currency> itemMoney(const PacketReader& p, const char* field, const char* caption, QString* error)
{
    const std::optional<Currency> m = p.money(0, QString::fromLatin1(field));
    // An amount that cannot be read is refused here, before the range tests dereference it. Zero
    // and kLargest itself both pass.
    if (!m) {
        *error =
            QStringLiteral("%1[%2]不是正确的金额！").arg(U(caption), p.value(0, QString::fromLatin1(field)).toString());
        return std::nullopt;
    }
    if (*m < Currency()) {
        *error = QStringLiteral("%1不能小于0！").arg(U(caption));
        return std::nullopt;
    }
    // The refusal spells the limit out in digits, so a change of kLargest has to be carried into
    // that text too.
    if (*m > kLargest) {
        *error = QStringLiteral("%1不能超过999999999！").arg(U(caption));
        return std::nullopt;
    }
    return m;
}

// Inserts or updates one repair item, keyed by its number. The operator is not used: unlike an
// order, an item records neither user nor chain.
int updateWxxm(CallContext& c, const posting::Operator&)
{
    Database& db = *c.db;
    const QString what = QStringLiteral("维修项目数据包");
    PacketReader p{qm::PacketContent{}};
    QString error;
    if (!readPacket(c, "v0", what, &p, &error) || !p.require({"Wxxm_ID", "Wxxm_Mc", "zt"}, what, &error)
        || !p.requireOneRow(what, &error))
        return c.refuse(error);
    const bool isNew = p.value(0, QStringLiteral("zt")).toBool();
    const QString number = rawText(p, "Wxxm_ID").trimmed();
    const QString name = rawText(p, "Wxxm_Mc").trimmed();
    // Neither this field nor the remark is in the require() list; rawText turns a missing one into
    // an empty text, which is then stored. On an update that replaces the earlier value.
    const QString technician = rawText(p, "Wxxm_yg");
    const QString remark = rawText(p, "Wxxm_bz").trimmed();
    if (number.isEmpty()) return c.refuse(QStringLiteral("维修编号不能为空，请重新输入！"));
    if (name.isEmpty()) return c.refuse(QStringLiteral("维修名称不能为空，请重新输入！"));
    // Lengths are taken after trimming, except for the technician, whose blanks are kept and
    // counted.
    if (number.size() > 50) return c.refuse(QStringLiteral("维修编号超过50个字符！"));
    if (name.size() > 50) return c.refuse(QStringLiteral("维修名称超过50个字符！"));
    if (technician.size() > 50) return c.refuse(QStringLiteral("默认员工超过50个字符！"));
    if (remark.size() > 100) return c.refuse(QStringLiteral("备注超过100个字符！"));
    const std::optional<Currency> cost = itemMoney(p, "Wxxm_Cb", "维修成本", &error);
    if (!cost) return c.refuse(error);
    const std::optional<Currency> price = itemMoney(p, "Wxxm_dj", "维修单价", &error);
    if (!price) return c.refuse(error);
    const std::optional<Currency> commission = itemMoney(p, "Wxxm_tc", "维修提成", &error);
    if (!commission) return c.refuse(error);

    // One lookup serves both branches: a row found refuses an insert, and none found refuses an
    // update.
    const auto stored = firstRow(db, QStringLiteral("select Wxxm_ID from Wxxm where Wxxm_ID = ?1"), {number}, &error);
    if (!error.isEmpty()) return c.refuse(error);
    // Derived from the name on every save, so the stored initials follow a renamed item; left(50)
    // caps their length.
    const QString initials = qm::pinyin::initials(name).left(50);
    if (isNew) {
        if (stored) return c.refuse(QStringLiteral("维修编号[%1]已经存在，请重新输入！").arg(number));
        if (!posting::execute(
                db,
                QStringLiteral("insert into Wxxm (Wxxm_ID, Wxxm_Mc, Wxxm_Mcjm, Wxxm_Cb, Wxxm_dj, Wxxm_yg, Wxxm_tc,"
                               " Wxxm_bz, Wxxm_zt) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 0)"),
                {number, name, initials, *cost, *price, technician, *commission, remark}, &error))
            return c.refuse(error);
    } else {
        if (!stored) return c.refuse(QStringLiteral("维修项目[%1]不存在，请重新查询！").arg(number));
        // The number appears only in the where clause, as ?8, so an item cannot be renumbered
        // here. Wxxm_zt, set to 0 by the insert, is left untouched.
        if (!posting::execute(db,
                              QStringLiteral("update Wxxm set Wxxm_Mc = ?1, Wxxm_Mcjm = ?2, Wxxm_Cb = ?3, Wxxm_dj = ?4,"
                                             " Wxxm_yg = ?5, Wxxm_tc = ?6, Wxxm_bz = ?7 where Wxxm_ID = ?8"),
                              {name, initials, *cost, *price, technician, *commission, remark, number}, &error))
            return c.refuse(error);
    }
    // The client already knows the item number, having sent it, so success is an empty reply,
    // unlike the order's.
    c.setReply(QString());
    return 0;
}

}   // namespace

void registerRepairHandlers(MethodDispatcher& d)
{
    registerPostingMethod(d, "Update_Wxjldj", updateWxjldj);
    registerPostingMethod(d, "Update_Wxxm", updateWxxm);
}

}   // namespace qm::server
