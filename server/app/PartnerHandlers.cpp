// Staff, customers and suppliers: codes, records, commissions, type moves and deletes.
// Every refusal comes before the first write or inside the call's transaction, so a refused
// call changes nothing (a list of deletes is all or nothing). The customer import's rows come
// in groups: each row in a savepoint of its own, refused alone, the group committed once.
#include "server/app/MethodDispatcher.h"
#include "server/app/GroupedBooking.h"
#include "server/app/HandlerTools.h"
#include "core/catalogue/GroupedCalls.h"
#include "platform/dataset/PacketCodec.h"
#include "platform/pinyin/Pinyin.h"
#include "platform/sql/SqlDatabase.h"
#include "server/posting/Posting.h"
#include "server/schema/References.h"
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace qm::server {

namespace {

using qm::Currency;
using qm::Value;
using qm::sql::Database;
using qm::sql::Result;

// Stands in wherever a partner is saved without naming a type; resolveType is its single user.
const QString kRootType = QStringLiteral("00000001");

// One row of a record packet, fields found without regard to case: the front desk and the
// import send fewer fields than the editors, and older clients spell some in other cases.
class PacketRow {
public:
    // The first row of the packet in v; false with *error set when v holds no row.
    bool load(const rpc::Variant& v, QString* error)
    {
        // Shares the decoding with rows() and adds the demand for a record, so a call that edits a
        // single partner or employee can read row 0 without testing for it.
        if (!rows(v, error)) return false;
        if (m_content.rows.empty()) {
            *error = QStringLiteral("数据包中没有记录！");
            return false;
        }
        return true;
    }
    // Every row (a list packet); an empty list is no error here.
    bool rows(const rpc::Variant& v, QString* error)
    {
        // Refused before decoding, so an argument of another kind gets a plain text instead of a
        // decoder error.
        if (!v.isPacket()) {
            *error = QStringLiteral("参数不是数据包！");
            return false;
        }
        // The remembered positions belong to the packet decoded before; kept, they would point
        // into the wrong fields of the new one.
        m_asked.clear();
        // The decoder reports a damaged packet by throwing. The exception is caught here and
        // becomes a refusal text, so callers have one way of failing to handle.
        try {
            m_content = qm::PacketCodec::decode(v.packetBytes());
        } catch (const std::exception& e) {
            *error = QStringLiteral("数据包错误：") + QString::fromUtf8(e.what());
            return false;
        }
        return true;
    }
    // Position of the field in the packet, or -1. With two fields differing in case alone, the
    // first one in the packet wins.
    int index(const QString& name) const
    {
        // An import's rows ask for the same names each: each is looked up once.
        const auto asked = m_asked.constFind(name);
        if (asked != m_asked.cend()) return *asked;
        int found = -1;
        for (int i = 0; i < m_content.fields.size() && found < 0; ++i)
            if (m_content.fields[i].name.compare(name, Qt::CaseInsensitive) == 0) found = i;
        // A miss is remembered as -1 as well, so an optional field that the packet lacks is
        // searched for once and not on every row.
        m_asked.insert(name, found);
        return found;
    }
    // Tells a field that was sent blank from one that was not sent. value() gives no such hint,
    // and field() depends on the difference to decide between the packet and the stored row.
    bool has(const QString& name) const { return index(name) >= 0; }
    // The row value() and text() read unless told otherwise: the first, or one of a list's.
    void at(std::size_t row) { m_row = row; }
    // Reads the row set by at(), which is row 0 until it is called.
    Value value(const QString& name) const { return value(name, m_row); }
    Value value(const QString& name, std::size_t row) const
    {
        // A missing field and a row past the end both give a default Value, so optional fields can
        // be read without asking has() first.
        const int i = index(name);
        return i < 0 || row >= m_content.rows.size() ? Value() : m_content.rows[row][std::size_t(i)];
    }
    // The text comes untrimmed; codes and names are trimmed by the callers before they are
    // compared or stored.
    QString text(const QString& name) const { return value(name).toString(); }
    // Every row's value of the field; the first field when the packet has no field of that name.
    QStringList column(const QString& name) const
    {
        // List packets from different clients name their code column differently. With a single
        // column the name does not matter, since the first field is taken.
        int i = index(name);
        if (i < 0 && !m_content.fields.isEmpty()) i = 0;
        QStringList out;
        if (i < 0) return out;
        // Blank cells stay in the list as empty strings, so entry i belongs to row i. The import
        // relies on this when it pairs codes with outcomes; deletes and moves drop the blanks
        // themselves.
        for (const auto& r : m_content.rows) out << r[std::size_t(i)].toString().trimmed();
        return out;
    }
    std::size_t rowCount() const { return m_content.rows.size(); }

private:
    qm::PacketContent m_content;
    std::size_t m_row = 0;
    // Mutable because index() is const yet fills it. The key is the name as asked, so "C_ID" and
    // "c_id" take two entries that lead to the same field.
    mutable QHash<QString, int> m_asked;   // field by the name as asked
};

// Runs a count query and tells whether its first cell is above zero. False means either no match
// or a failed query, and error is written on failure alone, so a caller must pass in an empty
// error and look at it before taking false as "not there".
bool exists(Database& db, const QString& sql, const QList<Value>& params, QString* error)
{
    const Result r = db.queryNative(sql, params);
    if (!r.ok) {
        *error = r.error;
        return false;
    }
    return !r.packet.rows.empty() && r.packet.rows[0][0].toInt() > 0;
}

// The declared width of a varchar column, 0 when it has none.
int columnWidth(Database& db, const QString& table, const QString& column)
{
    // Takes digits that fill the parentheses by themselves: "varchar(200)" gives 200, while
    // "decimal(18,4)" and a type without parentheses do not match and give 0.
    static const QRegularExpression width(QStringLiteral("\\((\\d+)\\)"));
    const QRegularExpressionMatch m = width.match(db.columnType(table, column));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The first text of the list that does not fit its column: "客户名称超过200个字符！".
struct Sized {
    QString column;
    QString caption;
    QString text;
};
// The widths a call's rows have asked for so far, by table and column: an import asks for the
// same ones on every row.
using KnownWidths = QHash<QString, int>;

// Tests the texts in the order given and returns the message for the first that is too long, or an
// empty string when all fit. Without known, the declared width is looked up again for every text.
QString tooLong(Database& db, const QString& table, const QList<Sized>& texts, KnownWidths* known = nullptr)
{
    for (const Sized& s : texts) {
        int w = 0;
        // The three branches differ in where the width comes from: a fresh lookup with no cache,
        // the cached width, or a lookup that fills the cache under "table.column".
        if (!known) {
            w = columnWidth(db, table, s.column);
        } else if (const QString key = table + QLatin1Char('.') + s.column; known->contains(key)) {
            w = known->value(key);
        } else {
            w = columnWidth(db, table, s.column);
            known->insert(key, w);
        }
        // A width of 0 means no declared limit and lets any text pass. size() counts UTF-16 units,
        // so a common Chinese character counts as one, and a text of exactly the width is
        // accepted.
        if (w > 0 && s.text.size() > w) return QStringLiteral("%1超过%2个字符！").arg(s.caption).arg(w);
    }
    return {};
}

// ---- codes

// The next free code after the highest of the shape prefix + digits ("K0001"): four digits,
// more once they are used up. Codes typed in another shape do not count.
QString nextCode(Database& db, const QString& table, const QString& column, const QString& prefix, QString* error)
{
    // The pattern demands one digit after the prefix and lets anything follow, so "K12A" is still
    // returned here and has to be dropped below. The table and column are joined into the
    // statement as text and must be fixed names; the prefix is bound.
    const Result r = db.queryNative(QStringLiteral("select %1 from %2 where %1 glob ?1").arg(column, table),
                                    {Value(prefix + QStringLiteral("[0-9]*"))});
    if (!r.ok) {
        *error = r.error;
        return {};
    }
    // Starting from 0 makes the first code of an empty table number 1.
    qint64 highest = 0;
    for (const auto& row : r.packet.rows) {
        const QString digits = row[0].toString().mid(prefix.size());
        // Fifteen digits fit a qint64 with room for the one added below. A longer number is passed
        // over instead of overflowing and spoiling the maximum.
        if (digits.isEmpty() || digits.size() > 15) continue;
        // Compares with '0' to '9' directly, because QChar's own digit test also accepts digits of
        // other scripts.
        bool ok = std::all_of(digits.begin(), digits.end(), [](QChar ch) { return ch >= '0' && ch <= '9'; });
        if (!ok) continue;
        highest = std::max(highest, digits.toLongLong());
    }
    // Gaps are not filled: with K0001 and K0007 stored the result is K0008. The 4 is a minimum
    // width, so 9999 is followed by K10000.
    return prefix + QStringLiteral("%1").arg(highest + 1, 4, 10, QChar('0'));
}

// Builds a handler that proposes a code under the reply field out. Nothing is reserved: two
// callers may be given the same code, and the add that comes second is refused by its own
// duplicate check. The pointers are kept as they are, so they must be string literals.
Handler autoCode(const char* table, const char* column, const char* prefix, const char* out)
{
    return [=](CallContext& c) {
        QString error;
        const QString code = nextCode(*c.db, QString::fromLatin1(table), QString::fromLatin1(column),
                                      QString::fromLatin1(prefix), &error);
        // A successful nextCode gives at least four digits, so an empty code can mean nothing but
        // a failed query.
        if (code.isEmpty()) return c.refuse(error);
        c.set(out, rpc::Variant(Value(code)));
        c.setReply(QString());
        return 0;
    };
}

// ---- staff

int updateYgxx(CallContext& c)
{
    // Adds (zt 0) or changes (zt 1) an employee. Checks run from the cheap ones on the packet to
    // those needing the database, and the writes come last.
    Database& db = *c.db;
    PacketRow p;
    QString error;
    if (!p.load(c.arg("ygxx"), &error)) return c.refuse(error);
    const int zt = int(c.integer("zt"));
    if (zt != 0 && zt != 1) return c.refuse(QStringLiteral("操作类型[%1]不正确！").arg(zt));
    // Code and name are trimmed before the checks, so text made of blanks counts as empty and
    // stray spaces cannot get round the duplicate tests.
    const QString id = p.text("Personnel_id").trimmed();
    const QString name = p.text("Personnel_Name").trimmed();
    const QString section = p.text("Personnel_Section");
    const QString remark = p.text("Personnel_BZ");
    const QString chain = p.text("Chain_Name").trimmed();
    if (id.isEmpty()) return c.refuse(QStringLiteral("员工编号不能为空！"));
    if (name.isEmpty()) return c.refuse(QStringLiteral("员工姓名不能为空！"));
    const QString longText = tooLong(db, QStringLiteral("PersonnelBasic"),
                                     {{"Personnel_id", "员工编号", id},
                                      {"Personnel_Name", "员工姓名", name},
                                      {"Personnel_Section", "所在部门", section},
                                      {"Personnel_BZ", "备注", remark},
                                      {"Chain_Name", "所属分店", chain}});
    if (!longText.isEmpty()) return c.refuse(longText);

    // One query serves three needs: it refuses an add of a known code, refuses a change of an
    // unknown one, and gives the old name that the rename below starts from.
    const Result old = db.queryNative(
        QStringLiteral("select Personnel_Name from PersonnelBasic where Personnel_id = ?1"), {id});
    if (!old.ok) return c.refuse(old.error);
    if (zt == 0 && !old.packet.rows.empty()) return c.refuse(QStringLiteral("员工编号[%1]已经存在！").arg(id));
    if (zt == 1 && old.packet.rows.empty()) return c.refuse(QStringLiteral("员工编号[%1]不存在！").arg(id));
    // Names must be unique because documents refer to staff by name; two people sharing one could
    // no longer be told apart. Leaving out the employee's own code lets a change keep its name.
    if (exists(db,
               QStringLiteral("select count(*) from PersonnelBasic where Personnel_Name = ?1 and Personnel_id <> ?2"),
               {name, id}, &error))
        return c.refuse(QStringLiteral("员工姓名[%1]已经存在！").arg(name));
    // exists() also answers false when its query fails. Without this test a failure would pass for
    // a free name.
    if (!error.isEmpty()) return c.refuse(error);
    // The branch is optional; a blank one skips the lookup and is stored blank.
    if (!chain.isEmpty()
        && !exists(db, QStringLiteral("select count(*) from Chain where Chain_Name = ?1"), {chain}, &error))
        return c.refuse(error.isEmpty() ? QStringLiteral("所属分店[%1]不存在！").arg(chain) : error);

    const bool stop = p.value("Personnel_Stop").toBool();
    // The short name is worked out again on every save, so it follows a change of name.
    const QString shortName = qm::pinyin::initials(name);
    Result r;
    if (zt == 0) {
        // A new employee starts with commission mode 0 and amount 0; updateYgxxTc sets both later.
        r = db.execNative(
            QStringLiteral(
                "insert into PersonnelBasic (Personnel_id, Personnel_Name, Personnel_NameShort,"
                " Personnel_Section, Personnel_Group, Personnel_Repair, Personnel_Stop, Personnel_BZ,"
                " Chain_Name, Personnel_Tc, Personnel_Tc_Je) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 0, 0)"),
            {id, name, shortName, section, p.text("Personnel_Group"), p.value("Personnel_Repair").toBool(), stop,
             remark, chain});
    } else {
        // The name comes from the row read before the update, since the rename needs the text that
        // documents still hold. The update leaves group, repair flag and commission as stored.
        const QString oldName = old.packet.rows[0][0].toString();
        r = db.execNative(
            QStringLiteral("update PersonnelBasic set Personnel_Name = ?2, Personnel_NameShort = ?3,"
                           " Personnel_Section = ?4, Personnel_Stop = ?5, Personnel_BZ = ?6, Chain_Name = ?7"
                           " where Personnel_id = ?1"),
            {id, name, shortName, section, stop, remark, chain});
        // Documents know the employee by name: every column naming them follows.
        if (r.ok && !qm::schema::refs::renameKey(db, qm::schema::refs::Kind::EmployeeName, oldName, name, &error))
            return c.refuse(error);
    }
    // Catches the failed insert as well as the failed update; the rename is skipped when the
    // update has failed.
    if (!r.ok) return c.refuse(r.error);
    c.setReply(QString());
    return 0;
}

// Replaces an employee's commission setting: the mode and percentage from v0, the brackets from
// v1. All brackets are checked before the first write.
int updateYgxxTc(CallContext& c)
{
    Database& db = *c.db;
    PacketRow head, brackets;
    QString error;
    if (!head.load(c.arg("v0"), &error)) return c.refuse(error);
    // Read with rows() and not load(), because a setting without brackets is valid.
    if (!brackets.rows(c.arg("v1"), &error)) return c.refuse(error);
    const QString id = head.text("Personnel_id").trimmed();
    const qint64 mode = head.value("zt").toInt();
    const Currency percent = head.value("Personnel_Tc_Je").toCurrency();
    if (mode < 0 || mode > 4) return c.refuse(QStringLiteral("提成方式[%1]不正确！").arg(mode));
    if (percent < Currency()) return c.refuse(QStringLiteral("提成比例不能为负数！"));
    // The update further down would simply match no row for an unknown employee, and brackets
    // would then be stored for nobody; the lookup rules that out.
    if (!exists(db, QStringLiteral("select count(*) from PersonnelBasic where Personnel_id = ?1"), {id}, &error))
        return c.refuse(error.isEmpty() ? QStringLiteral("员工编号[%1]不存在！").arg(id) : error);
    // Mode 2 keeps the percentage brackets; every other mode sends the fixed-amount ones.
    const int kind = mode == 2 ? 0 : 1;
    // A pass of its own ahead of the writes, so a bad last bracket is found before the old ones
    // are deleted.
    for (std::size_t i = 0; i < brackets.rowCount(); ++i) {
        const Currency from = brackets.value("Tc_SX", i).toCurrency(), to = brackets.value("Tc_XX", i).toCurrency();
        const Currency amount = brackets.value("Tc_JE", i).toCurrency();
        if (from < Currency() || to < Currency() || amount < Currency())
            return c.refuse(kind == 0 ? QStringLiteral("提成等级的金额和比例不能为负数！")
                                      : QStringLiteral("提成等级的金额不能为负数！"));
        // Equal bounds are accepted: 100 to 100 passes, 200 to 100 is refused.
        if (from > to) return c.refuse(QStringLiteral("等级上限不能大于等级下限！"));
    }
    // The percentage is kept for mode 3 alone. Any other mode stores 0, whatever the packet
    // carries, so an old percentage does not linger after a switch.
    Result r = db.execNative(
        QStringLiteral("update PersonnelBasic set Personnel_Tc = ?2, Personnel_Tc_Je = ?3 where Personnel_id = ?1"),
        {id, mode, mode == 3 ? percent : Currency()});
    // Just the brackets of the kind being saved are removed. Saving mode 2 clears kind 0 and
    // leaves the kind 1 brackets in place for a later switch back. An empty v1 still clears its
    // kind.
    if (r.ok)
        r = db.execNative(QStringLiteral("delete from Personnel_Tc where Personnel_id = ?1 and tc_zt = ?2"),
                          {id, kind});
    // The loop condition stops at the first failed insert and is not entered when a statement
    // before it failed, so the one test after the loop covers all the writes.
    for (std::size_t i = 0; r.ok && i < brackets.rowCount(); ++i)
        r = db.execNative(QStringLiteral("insert into Personnel_Tc (Personnel_id, tc_zt, Tc_SX, Tc_XX, Tc_JE, Tc_bz)"
                                         " values (?1, ?2, ?3, ?4, ?5, ?6)"),
                          {id, kind, brackets.value("Tc_SX", i).toCurrency(), brackets.value("Tc_XX", i).toCurrency(),
                           brackets.value("Tc_JE", i).toCurrency(), brackets.value("Tc_bz", i).toString()});
    if (!r.ok) return c.refuse(r.error);
    c.setReply(QString());
    return 0;
}

// ---- customers and suppliers

// What differs between the two partner kinds: tables, columns, texts, the reference-list key
// whose rows keep a partner from being deleted, and the posting side of its opening debt.
struct PartnerKind {
    // Table and column names are put into the SQL as text, since a parameter cannot stand for a
    // name. They must therefore stay fixed literals; codes and other values go in as bound
    // parameters.
    const char* table;
    const char* idColumn;
    const char* nameColumn;
    const char* shortColumn;
    const char* typeColumn;
    const char* typeTable;
    const char* noun;   // 客户 / 供货商
    // Tells findUse which references to search before a delete.
    qm::schema::refs::Kind key;
    qm::posting::PartnerSide side;
};

// Lives at namespace scope for the whole run of the program. The handlers made by deleteOne,
// deleteList and moveToType keep a reference to it, which a local object would leave dangling.
const PartnerKind kCustomer{"CustomerBasic",
                            "C_ID",
                            "C_Name",
                            "C_NameShort",
                            "C_Type",
                            "Customer_Type",
                            "客户",
                            qm::schema::refs::Kind::CustomerCode,
                            qm::posting::PartnerSide::Customer};
const PartnerKind kSupplier{"ProvideBasic",
                            "Provide_id",
                            "Provide_Name",
                            "Provide_NameShort",
                            "P_Type",
                            "Provide_Type",
                            "供货商",
                            qm::schema::refs::Kind::SupplierCode,
                            qm::posting::PartnerSide::Supplier};

// Reads UTF-8 because the nouns of PartnerKind are Chinese; the plain column names come through
// unchanged.
QString str(const char* s) { return QString::fromUtf8(s); }

// Has the double meaning of exists(): false with error set is a failed query, false with error
// empty is an unknown code.
bool partnerExists(Database& db, const PartnerKind& k, const QString& id, QString* error)
{
    return exists(db, QStringLiteral("select count(*) from %1 where %2 = ?1").arg(str(k.table), str(k.idColumn)), {id},
                  error);
}

bool typeExists(Database& db, const PartnerKind& k, const QString& code, QString* error)
{
    return exists(db, QStringLiteral("select count(*) from %1 where Child_Num = ?1").arg(str(k.typeTable)), {code},
                  error);
}

// The fields of a partner record as stored: defaults for an add, the stored row for a change;
// the packet's fields then laid over them.
struct ColumnValue {
    // A raw pointer to a literal, which outlives the record; the value is held by the struct
    // itself.
    const char* column;
    Value value;
};

// Chooses the text after a lookup has answered false: the database's error if there is one,
// otherwise the "does not exist" message of the caller.
int refuseMissing(CallContext& c, const QString& error, const QString& text)
{
    return c.refuse(error.isEmpty() ? text : error);
}

// The type the packet names: its code, or (the import) a type name in NoteName; neither gives
// the root.
bool resolveType(CallContext& c, const PartnerKind& k, const PacketRow& p, const QString& given, QString* code,
                 QString* error)
{
    // given is what the caller found for the type column, which on a change may be the stored
    // type. A NoteName in the packet therefore counts only when that code is blank.
    Database& db = *c.db;
    *code = given.trimmed();
    if (code->isEmpty() && p.has(QStringLiteral("NoteName"))) {
        const QString name = p.text("NoteName").trimmed();
        // A blank type name is no error for an import; the row goes to the root type without a
        // lookup.
        if (name.isEmpty()) {
            *code = kRootType;
        } else {
            // Type names may repeat. Ordering by id makes the choice the same each time: the row
            // with the lowest id.
            const Result r = db.queryNative(
                QStringLiteral("select Child_Num from %1 where NoteName = ?1 order by id limit 1")
                    .arg(str(k.typeTable)),
                {name});
            if (!r.ok) {
                *error = r.error;
                return false;
            }
            if (r.packet.rows.empty()) {
                *error = QStringLiteral("%1类型[%2]不存在").arg(str(k.noun), name);
                return false;
            }
            *code = r.packet.rows[0][0].toString().trimmed();
        }
        // The code was read from the type table or is the root, so the existence check below is
        // not repeated.
        return true;
    }
    // On this path the root is checked like any other code, so a missing root row is reported as
    // an unknown type.
    if (code->isEmpty()) *code = kRootType;
    if (!typeExists(db, k, *code, error)) {
        if (error->isEmpty()) *error = QStringLiteral("%1类型[%2]不存在").arg(str(k.noun), *code);
        return false;
    }
    return true;
}

// Books the opening debt of a new partner as its first ledger document.
bool bookOpening(CallContext& c, const PartnerKind& k, const QString& id, const QString& name, Currency amount,
                 const QString& packetOperator, QString* error);

// The opening debts of new partners booked together, as bookOpening books each.
bool bookOpenings(CallContext& c, const PartnerKind& k, const std::vector<qm::posting::OpeningDebt>& debts,
                  const QString& packetOperator, QString* error);

// The opening debt entered again on a change (TF_Set_CustomerAdd with the amount editable).
bool changeOpening(CallContext& c, const PartnerKind& k, const QString& id, const QString& name, Currency amount,
                   const QString& packetOperator, QString* error);

// Carries one partner from the packet checks (customerSave, updateGhsxx) through checkPartner to
// the write and finishPartner. The first members are filled by position in braces, so their order
// matters. The reference member means a PartnerSave can be constructed but not assigned.
struct PartnerSave {
    const PartnerKind& kind;
    QList<ColumnValue> fields;   // columns written on add and change
    Currency opening;            // the opening debt of an add
    QString id;
    QString name;
    bool isDefault = false;
    // Presence is what counts, not the amount: an optional holding 0 asks for the opening debt to
    // be changed to 0, an empty one leaves it alone.
    std::optional<Currency> changedOpening = {};   // a change's opening debt, when the packet has it
    // Must be set whenever changedOpening is, because finishPartner puts it into its statement.
    const char* openingColumn = nullptr;           // Customer_Qcje / Provide_Qcje
};

// The columns and values savePartner writes, the code first.
struct PartnerRecord {
    // columns[i] belongs to values[i], and index 0 is the partner's code. savePartner builds its
    // parameter numbers on both facts.
    QStringList columns;
    QList<Value> values;
};

// The checks of savePartner, reading only, and the record it writes; refused with the reply
// text set.
std::optional<PartnerRecord> checkPartner(CallContext& c, PartnerSave& s, int zt)
{
    // Sets the reply and gives back the empty optional, so a refusal is one return statement. The
    // caller must not refuse again, or it would replace the text.
    const auto refused = [&](const QString& why) -> std::optional<PartnerRecord> {
        c.refuse(why);
        return std::nullopt;
    };
    const PartnerKind& k = s.kind;
    QString error;
    const bool known = partnerExists(*c.db, k, s.id, &error);
    // Has to come before known is used: after a failed query known is false, which an add would
    // take for a free code.
    if (!error.isEmpty()) return refused(error);
    if (zt == 0 && known) return refused(QStringLiteral("%1编号[%2]已经存在！").arg(str(k.noun), s.id));
    if (zt == 1 && !known) return refused(QStringLiteral("%1编号[%2]不存在！").arg(str(k.noun), s.id));

    // Changes the save it is given, so it may run once per PartnerSave; a second pass would list
    // both columns twice. The name is prepended last and ends up first: C_ID, C_Name, C_NameShort,
    // C_Type and so on.
    s.fields.prepend({k.shortColumn, Value(qm::pinyin::initials(s.name))});
    s.fields.prepend({k.nameColumn, Value(s.name)});
    PartnerRecord rec{{str(k.idColumn)}, {Value(s.id)}};
    for (const ColumnValue& f : s.fields) {
        rec.columns << str(f.column);
        rec.values << f.value;
    }
    return rec;
}

// What follows a partner's record: the only default partner, the opening debt.
int finishPartner(CallContext& c, const PartnerSave& s, int zt, const QString& packetOperator)
{
    // Runs after the record is written, since the ledger booking and the opening column both refer
    // to a stored partner.
    Database& db = *c.db;
    const PartnerKind& k = s.kind;
    QString error;
    Result r;
    // The partner's own mr came with its record; this clears it on all the others, so that one
    // default is left. Saving a partner that is not the default touches no other row.
    if (s.isDefault) {
        r = db.execNative(QStringLiteral("update %1 set mr = 0 where %2 <> ?1").arg(str(k.table), str(k.idColumn)),
                          {s.id});
        if (!r.ok) return c.refuse(r.error);
    }
    // A zero opening books no document. A negative one differs from zero and is passed on to the
    // booking.
    if (zt == 0 && s.opening != Currency() && !bookOpening(c, k, s.id, s.name, s.opening, packetOperator, &error))
        return c.refuse(error);
    // Goes by the presence of the amount, so a client that sends the old figure back also passes
    // through changeOpening.
    if (zt == 1 && s.changedOpening) {
        if (!changeOpening(c, k, s.id, s.name, *s.changedOpening, packetOperator, &error)) return c.refuse(error);
        // An add writes this column with its record. On a change the column is left out of the
        // record and follows here, once the ledger has accepted the new amount.
        r = db.execNative(QStringLiteral("update %1 set %2 = ?1 where %3 = ?2")
                              .arg(str(k.table), str(s.openingColumn), str(k.idColumn)),
                          {Value(*s.changedOpening), Value(s.id)});
        if (!r.ok) return c.refuse(r.error);
    }
    c.setReply(QString());
    return 0;
}

// The whole path for a single partner: check, write the record, then finish. updateKhxx and
// updateGhsxx come here, and so do import rows that are booked alone.
int savePartner(CallContext& c, PartnerSave& s, int zt, const QString& packetOperator)
{
    const std::optional<PartnerRecord> rec = checkPartner(c, s, zt);
    // checkPartner has already set the reply text, so only the failure code is left to return.
    if (!rec) return 1;
    Result r;
    if (zt == 0) {
        // The list holds one record; the import passes many to the same function.
        r = insertRecords(*c.db, str(s.kind.table), rec->columns, {&rec->values});
    } else {
        QStringList sets;
        // Starts at 1 to leave the code out of the set list, and numbers parameters from 1: column
        // 1 gives "C_Name = ?2", column 2 "C_NameShort = ?3". ?1 remains the code in the where
        // clause, so the values bind in the order they already have.
        for (int i = 1; i < rec->columns.size(); ++i)
            sets << QStringLiteral("%1 = ?%2").arg(rec->columns[i]).arg(i + 1);
        r = c.db->execNative(QStringLiteral("update %1 set %2 where %3 = ?1")
                                 .arg(str(s.kind.table), sets.join(QStringLiteral(", ")), str(s.kind.idColumn)),
                             rec->values);
    }
    if (!r.ok) return c.refuse(r.error);
    return finishPartner(c, s, zt, packetOperator);
}

// The stored value of a column for a change, the default for an add; the packet's own value
// when it has the field.
Value field(const PacketRow& p, const QString& name, const Result& stored, const Value& fallback)
{
    // A field that was sent wins even when blank, which is how a client clears a stored text.
    // Leaving the field out keeps the stored value.
    if (p.has(name)) return p.value(name);
    // An add hands in a result without rows and falls through to the default; so does a change of
    // an unknown code, which checkPartner refuses later.
    if (!stored.packet.rows.empty())
        for (int i = 0; i < stored.packet.fields.size(); ++i)
            if (stored.packet.fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return stored.packet.rows[0][std::size_t(i)];
    return fallback;
}

// The customer the packet's current row adds (zt 0) or changes (zt 1), its own checks passed
// (savePartner's to come); refused with the reply text set.
std::optional<PartnerSave> customerSave(CallContext& c, const PacketRow& p, int zt, KnownWidths* widths = nullptr)
{
    // Same pattern as in checkPartner: the reply is set here and the empty optional tells the
    // caller to stop.
    const auto refused = [&](const QString& why) -> std::optional<PartnerSave> {
        c.refuse(why);
        return std::nullopt;
    };
    Database& db = *c.db;
    QString error;
    // Fills kind, fields, opening, id and name by position; fields and opening stay empty until
    // the checks below have passed.
    PartnerSave s{kCustomer, {}, {}, p.text("C_ID").trimmed(), p.text("C_Name").trimmed()};
    if (s.id.isEmpty()) return refused(QStringLiteral("客户编号不能为空！"));
    if (s.name.isEmpty()) return refused(QStringLiteral("客户名称不能为空！"));
    // A change needs the whole stored row, because fields absent from the packet are written back
    // from it. For an add the default Result must count as ok, or the next line would refuse it.
    const Result stored = zt == 1
        ? db.queryNative(QStringLiteral("select * from CustomerBasic where C_ID = ?1"), {s.id})
        : Result();
    if (!stored.ok) return refused(stored.error);
    // Shortens the rule of field() to one call: packet first, then the stored row, then the given
    // default.
    const auto f = [&](const char* name, const Value& fallback) { return field(p, str(name), stored, fallback); };

    QString type;
    if (!resolveType(c, kCustomer, p, f("C_Type", Value(QString())).toString(), &type, &error)) return refused(error);
    const double discount = f("xszk", Value(1.0)).toDouble();
    // Written as a negated range so that NaN is refused too. A factor of 1 is the full price and
    // the default, 0.85 passes, 0 and 1.2 are refused.
    if (!(discount > 0 && discount <= 1)) return refused(QStringLiteral("销售折扣必须大于0且不大于1！"));
    // The accepted levels are 0 to 4, with 0 when neither the packet nor the stored row has one.
    const qint64 level = f("mrsj", Value(0)).toInt();
    if (level < 0 || level > 4) return refused(QStringLiteral("默认售价[%1]不正确！").arg(level));
    const Currency limit = f("C_Xyed", Value(Currency())).toCurrency();
    if (limit < Currency()) return refused(QStringLiteral("信用额度不能为负数！"));
    // The salesman is looked up by name, in the same column that updateYgxx keeps unique. On a
    // change a stored name is tested again even if the packet does not mention it.
    const QString salesman = f("C_Personnel_Name", Value(QString())).toString().trimmed();
    if (!salesman.isEmpty()
        && !exists(db, QStringLiteral("select count(*) from PersonnelBasic where Personnel_Name = ?1"), {salesman},
                   &error))
        return refused(error.isEmpty() ? QStringLiteral("业务员[%1]不存在！").arg(salesman) : error);
    // Customer_Qcje takes precedence by being present, even with 0 in it; C_Money is read when
    // that field is missing. Suppliers choose by amount instead.
    const Value opening = p.has(QStringLiteral("Customer_Qcje")) ? p.value("Customer_Qcje") : p.value("C_Money");
    // Kept at zero for a change, whose amount travels in changedOpening, so the two ways of
    // booking cannot both apply.
    s.opening = zt == 0 ? opening.toCurrency() : Currency();
    s.openingColumn = "Customer_Qcje";
    // Without either field the change leaves the opening debt untouched; a default value must not
    // be mistaken for an amount of 0.
    if (zt == 1 && (p.has(QStringLiteral("Customer_Qcje")) || p.has(QStringLiteral("C_Money"))))
        s.changedOpening = opening.toCurrency();
    const QString linkman = f("C_Linkman", Value(QString())).toString(), tel = f("C_Tel", Value(QString())).toString();
    const QString address = f("C_Address", Value(QString())).toString(),
                  remark = f("C_BZ", Value(QString())).toString();
    const QString car = f("CarNO", Value(QString())).toString();
    // Tested on the values about to be stored, so on a change a text taken from the stored row is
    // measured as well.
    const QString longText = tooLong(db, QStringLiteral("CustomerBasic"),
                                     {{"C_ID", "客户编号", s.id},
                                      {"C_Name", "客户名称", s.name},
                                      {"C_Linkman", "联系人", linkman},
                                      {"C_Tel", "联系电话", tel},
                                      {"C_Address", "联系地址", address},
                                      {"C_BZ", "备注", remark},
                                      {"CarNO", "车牌号", car}},
                                     widths);
    if (!longText.isEmpty()) return refused(longText);
    s.isDefault = f("mr", Value(false)).toBool();
    // Every listed column is written on a change too, with its stored value where the packet was
    // silent. The flags go through toBool so that a missing or differently typed value is stored
    // as a boolean.
    s.fields = {{"C_Type", Value(type)},
                {"C_Linkman", Value(linkman)},
                {"C_Tel", Value(tel)},
                {"C_Address", Value(address)},
                {"C_ZT", f("C_ZT", Value(QString()))},
                {"C_Stop", Value(f("C_Stop", Value(false)).toBool())},
                {"C_Birthday", f("C_Birthday", Value(QString()))},
                {"C_BZ", Value(remark)},
                {"CarNO", Value(car)},
                {"xszk", Value(discount)},
                {"C_Personnel_Name", Value(salesman)},
                {"mr", Value(s.isDefault)},
                {"mrsj", Value(level)},
                {"C_Xyed", Value(limit)}};
    // The balance and the opening amount come from the opening document alone.
    if (zt == 0)
        s.fields << ColumnValue{"C_Money", Value(Currency())} << ColumnValue{"Customer_Qcje", Value(s.opening)};
    return s;
}

// Adds (zt 0) or changes (zt 1) the customer of the packet's current row.
int saveCustomer(CallContext& c, const PacketRow& p, int zt)
{
    // U_Name names the operator for the opening debt and matters when nobody is signed in on the
    // connection.
    std::optional<PartnerSave> s = customerSave(c, p, zt);
    return s ? savePartner(c, *s, zt, p.text("U_Name")) : 1;
}

int updateKhxx(CallContext& c)
{
    // Reads the first row alone; further rows in the packet are ignored here and belong to
    // updateKhxxPl.
    PacketRow p;
    QString error;
    if (!p.load(c.arg("khxx"), &error)) return c.refuse(error);
    const int zt = int(c.integer("zt"));
    if (zt != 0 && zt != 1) return c.refuse(QStringLiteral("操作类型[%1]不正确！").arg(zt));
    return saveCustomer(c, p, zt);
}

// New customers in groups, the import's: each row ends as Update_Khxx zt 0 alone would end it
// (its opening amount booked as its first document), refused with nothing left or added; the
// records go a run at a time (bookInRuns), a row that makes its customer the default alone.
class CustomerRun final : public RunBooking {
public:
    // Keeps references to the call and the packet, so it must not outlive them. Both lists get one
    // empty slot per packet row at once and are not resized, which keeps pointers into them valid.
    CustomerRun(CallContext& c, PacketRow& p) : m_c(c), m_p(p), m_saves(p.rowCount()), m_records(p.rowCount()) {}
    // Runs every check of a new customer for row r without writing and keeps the results for the
    // write. Returns 0 when the row may be booked, 1 when it is refused with the reply text set.
    int check(int r) override
    {
        // customerSave reads through the packet's current row, so that has to be set first.
        m_p.at(std::size_t(r));
        std::optional<PartnerSave>& s = m_saves[std::size_t(r)];
        // Built in place with emplace because PartnerSave has a reference member and cannot be
        // assigned.
        if (std::optional<PartnerSave> checked = customerSave(m_c, m_p, 0, &m_widths)) s.emplace(std::move(*checked));
        else return 1;
        m_records[std::size_t(r)] = checkPartner(m_c, *s, 0);
        if (!m_records[std::size_t(r)]) return 1;
        // From here on a later row with the same code is held back by waitsForRun.
        m_inRun.insert(s->id);
        return 0;
    }
    // A default customer must clear mr on all others, which finishRun does not do, so it is kept
    // out of runs. The row must have passed check(), as its slot is read without a test.
    bool joinsRun(int r) const override { return !m_saves[std::size_t(r)]->isDefault; }
    bool waitsForRun(int r) const override
    {
        // A record still waiting to be written is invisible to the existence check in the table.
        // If K0005 comes twice, the second must wait for the first to be stored, and is then
        // refused as a duplicate. The code is read from the packet, so the row need not be checked
        // yet.
        return m_inRun.contains(m_p.value(QStringLiteral("C_ID"), std::size_t(r)).toString().trimmed());
    }
    int writeRecords(const std::vector<int>& rows) override
    {
        // Pointers into m_records spare copying each record's values.
        std::vector<const QList<Value>*> values;
        values.reserve(rows.size());
        for (const int r : rows) values.push_back(&m_records[std::size_t(r)]->values);
        // The first row's column list serves for all: an add builds the same columns in the same
        // order whatever the packet holds. rows must not be empty.
        const Result res = insertRecords(*m_c.db, str(kCustomer.table), m_records[std::size_t(rows.front())]->columns,
                                         values);
        return res.ok ? 0 : m_c.refuse(res.error);
    }
    // The follow-up of one written row, with the operator named in that row.
    int finish(int r) override
    {
        return finishPartner(m_c, *m_saves[std::size_t(r)], 0,
                             m_p.value(QStringLiteral("U_Name"), std::size_t(r)).toString());
    }
    // The run's opening amounts booked together when one operator books them all.
    int finishRun(const std::vector<int>& rows) override
    {
        std::vector<qm::posting::OpeningDebt> debts;
        QString who;
        for (const int r : rows) {
            const PartnerSave& s = *m_saves[std::size_t(r)];
            // Rows without an opening debt need no document, and their operator does not count for
            // the comparison below.
            if (s.opening == Currency()) continue;
            const QString named = m_p.value(QStringLiteral("U_Name"), std::size_t(r)).toString();
            if (debts.empty()) who = named;
            // With a sign-in the names in the packet do not matter, since openingOperator ignores
            // them. Without one, rows naming A, A and B cannot share a booking, so the run is
            // handed to the base class. Nothing has been booked here at that point.
            if (named != who && !m_c.signIn()) return RunBooking::finishRun(rows);
            debts.push_back({s.id, s.name, s.opening});
        }
        QString error;
        // A run in which no row has an opening debt skips the operator lookup altogether, as a
        // single add would.
        if (!debts.empty() && !bookOpenings(m_c, kCustomer, debts, who, &error)) return m_c.refuse(error);
        m_c.setReply(QString());
        return 0;
    }
    // Starts again from the packet and does not reuse the row's slot, because checkPartner has
    // already added the name columns to the save kept there.
    int bookAlone(int r) override
    {
        m_p.at(std::size_t(r));
        return saveCustomer(m_c, m_p, 0);
    }
    // The codes matter only while their records are pending; afterwards the table itself answers.
    // The widths are kept for the next run.
    void runEnded() override { m_inRun.clear(); }

private:
    CallContext& m_c;
    PacketRow& m_p;
    // Indexed by packet row, not by position in a run; a slot is empty until its row has passed
    // the checks.
    std::vector<std::optional<PartnerSave>> m_saves;
    std::vector<std::optional<PartnerRecord>> m_records;
    QSet<QString> m_inRun;   // the codes of the run so far
    KnownWidths m_widths;
};

int updateKhxxPl(CallContext& c)
{
    PacketRow p;
    QString error;
    if (!p.load(c.arg("khxx"), &error)) return c.refuse(error);
    // The size is tested before any row is looked at, so an oversized import is refused as a
    // whole.
    const QString tooMany = tooManyRows(qsizetype(p.rowCount()), catalogue::kMaxGroupRows, QStringLiteral("行"),
                                        QStringLiteral("客户"));
    if (!tooMany.isEmpty()) return c.refuse(tooMany);
    CustomerRun run(c, p);
    std::vector<RowOutcome> outcomes;
    if (!bookInRuns(c, int(p.rowCount()), run, &outcomes)) return 1;
    // Codes and outcomes are matched by position, which works because column() keeps blank cells.
    // Refused rows do not fail the call; their outcome goes back in v1.
    c.set("v1", packetOf(recordOutcomes(QStringLiteral("C_ID"), p.column(QStringLiteral("C_ID")), outcomes)));
    c.setReply(QString());
    return 0;
}

int updateGhsxx(CallContext& c)
{
    Database& db = *c.db;
    PacketRow p;
    QString error;
    if (!p.load(c.arg("ghsxx"), &error)) return c.refuse(error);
    const int zt = int(c.integer("zt"));
    if (zt != 0 && zt != 1) return c.refuse(QStringLiteral("操作类型[%1]不正确！").arg(zt));
    // The supplier counterpart of customerSave, for one record at a time. The code and name are
    // trimmed so that a blank one is caught below.
    PartnerSave s{kSupplier, {}, {}, p.text("Provide_id").trimmed(), p.text("Provide_Name").trimmed()};
    if (s.id.isEmpty()) return c.refuse(QStringLiteral("供货商编号不能为空！"));
    if (s.name.isEmpty()) return c.refuse(QStringLiteral("供货商名称不能为空！"));
    const Result stored = zt == 1
        ? db.queryNative(QStringLiteral("select * from ProvideBasic where Provide_id = ?1"), {s.id})
        : Result();
    if (!stored.ok) return c.refuse(stored.error);
    const auto f = [&](const char* name, const Value& fallback) { return field(p, str(name), stored, fallback); };
    QString type;
    if (!resolveType(c, kSupplier, p, f("P_Type", Value(QString())).toString(), &type, &error)) return c.refuse(error);
    // The editor sends the opening debt in Provide_Money; Provide_Qcje only when a client fills it.
    const Currency qcje = p.value("Provide_Qcje").toCurrency();
    // Goes by amount: Provide_Qcje 0 with Provide_Money 500 gives 500, while 300 with 500 gives
    // 300.
    s.opening = zt == 0 ? (qcje != Currency() ? qcje : p.value("Provide_Money").toCurrency()) : Currency();
    s.openingColumn = "Provide_Qcje";
    // Sending either field marks the opening debt as entered again, even if both are 0, which then
    // sets it to 0.
    if (zt == 1 && (p.has(QStringLiteral("Provide_Qcje")) || p.has(QStringLiteral("Provide_Money"))))
        s.changedOpening = qcje != Currency() ? qcje : p.value("Provide_Money").toCurrency();
    const QString linkman = f("Provide_Linkman", Value(QString())).toString().trimmed();
    const QString tel = f("Provide_Tel", Value(QString())).toString().trimmed();
    const QString address = f("Provide_Address", Value(QString())).toString().trimmed();
    const QString remark = f("Provide_BZ", Value(QString())).toString();
    const QString longText = tooLong(db, QStringLiteral("ProvideBasic"),
                                     {{"Provide_id", "供货商编号", s.id},
                                      {"Provide_Name", "供货商名称", s.name},
                                      {"Provide_Linkman", "联系人", linkman},
                                      {"Provide_Tel", "联系电话", tel},
                                      {"Provide_Address", "联系地址", address},
                                      {"Provide_BZ", "备注", remark}});
    if (!longText.isEmpty()) return c.refuse(longText);
    s.isDefault = f("mr", Value(false)).toBool();
    s.fields = {{"P_Type", Value(type)},       {"Provide_Linkman", Value(linkman)},
                {"Provide_Tel", Value(tel)},   {"Provide_Address", Value(address)},
                {"Provide_BZ", Value(remark)}, {"Provide_Stop", Value(f("Provide_Stop", Value(false)).toBool())},
                {"mr", Value(s.isDefault)}};
    // The balance starts at zero on an add, since the opening document brings the debt in. A
    // change leaves both columns out, so a Provide_Money in the packet cannot overwrite the
    // balance.
    if (zt == 0)
        s.fields << ColumnValue{"Provide_Money", Value(Currency())} << ColumnValue{"Provide_Qcje", Value(s.opening)};
    return savePartner(c, s, zt, p.text("u_name"));
}

// Deletes the partners of the list, all or none: an unknown code or one still named by the
// ledger refuses the whole call, naming the codes.
int deletePartners(CallContext& c, const PartnerKind& k, const QStringList& requested)
{
    Database& db = *c.db;
    QStringList ids;
    // Blank entries and repeats are dropped, so no code is listed twice in a message or deleted
    // twice.
    for (const QString& id : requested)
        if (!id.isEmpty() && !ids.contains(id)) ids << id;
    if (ids.isEmpty()) return c.refuse(QStringLiteral("请选择要删除的%1！").arg(str(k.noun)));
    QStringList unknown, used;
    QString error;
    // Goes through the whole list before deciding, so the refusal can name all the offending codes
    // at once and not just the first.
    for (const QString& id : ids) {
        if (!partnerExists(db, k, id, &error)) {
            if (!error.isEmpty()) return c.refuse(error);
            unknown << id;
            continue;
        }
        // A partner named by a document must stay, or that document would point to nobody; the
        // reply suggests disabling it instead.
        if (qm::schema::refs::findUse(db, k.key, id, &error)) used << id;
        if (!error.isEmpty()) return c.refuse(error);
    }
    // Unknown codes are reported ahead of used ones; with both present the caller sees the unknown
    // ones first.
    if (!unknown.isEmpty())
        return c.refuse(QStringLiteral("%1编号[%2]不存在！").arg(str(k.noun), unknown.join(QLatin1Char(','))));
    if (!used.isEmpty())
        return c.refuse(QStringLiteral("%1[%2]已经发生过业务，不能删除！可以禁用该%1。")
                            .arg(str(k.noun), used.join(QLatin1Char(','))));
    // Reached when every code exists and is unused. A delete that fails here refuses the call, and
    // its transaction takes back those before it.
    for (const QString& id : ids) {
        const Result r = db.execNative(
            QStringLiteral("delete from %1 where %2 = ?1").arg(str(k.table), str(k.idColumn)), {id});
        if (!r.ok) return c.refuse(r.error);
    }
    c.setReply(QString());
    return 0;
}

// A list of one, so a single delete follows the same rules as many; a blank code ends in the
// "please select" refusal. The captured k must be one of the two constants, since only its
// reference is kept.
Handler deleteOne(const PartnerKind& k, const char* arg)
{
    return [&k, arg](CallContext& c) { return deletePartners(c, k, {c.text(arg).trimmed()}); };
}

Handler deleteList(const PartnerKind& k, const char* field)
{
    return [&k, field](CallContext& c) {
        PacketRow list;
        QString error;
        // The argument is called C_id_List for suppliers as well; field names the column inside
        // it. An empty list is let through here and refused by deletePartners.
        if (!list.rows(c.arg("C_id_List"), &error)) return c.refuse(error);
        return deletePartners(c, k, list.column(str(field)));
    };
}

// Moves the listed partners to a type; the type and every code must exist.
Handler moveToType(const PartnerKind& k, const char* field)
{
    return [&k, field](CallContext& c) {
        Database& db = *c.db;
        const QString type = c.text("lbid").trimmed();
        QString error;
        // Asked once before the list is read, as all partners go to the same type. A blank type is
        // looked up like any other and does not fall back to the root.
        if (!typeExists(db, k, type, &error))
            return refuseMissing(c, error, QStringLiteral("%1类型[%2]不存在！").arg(str(k.noun), type));
        PacketRow list;
        if (!list.rows(c.arg("v0"), &error)) return c.refuse(error);
        QStringList ids = list.column(str(field)), unknown;
        // In Qt a null string equals an empty one, so this removes every blank cell. Repeated
        // codes may stay, because setting the same type twice changes nothing.
        ids.removeAll(QString());
        if (ids.isEmpty()) return c.refuse(QStringLiteral("请选择要移动的%1！").arg(str(k.noun)));
        // Every code is checked before the first update; an update with an unknown code would
        // match no row and go unnoticed.
        for (const QString& id : ids) {
            if (!partnerExists(db, k, id, &error)) {
                if (!error.isEmpty()) return c.refuse(error);
                unknown << id;
            }
        }
        if (!unknown.isEmpty())
            return c.refuse(QStringLiteral("%1编号[%2]不存在！").arg(str(k.noun), unknown.join(QLatin1Char(','))));
        for (const QString& id : ids) {
            const Result r = db.execNative(QStringLiteral("update %1 set %2 = ?1 where %3 = ?2")
                                               .arg(str(k.table), str(k.typeColumn), str(k.idColumn)),
                                           {type, id});
            if (!r.ok) return c.refuse(r.error);
        }
        c.setReply(QString());
        return 0;
    };
}

// The operator signed in on this connection books it; a caller that never signed in names
// its operator in the packet.
bool openingOperator(CallContext& c, const QString& packetOperator, qm::posting::Operator* op, QString* error)
{
    // The sign-in wins over the packet, so a signed-in client cannot book under another name by
    // filling in U_Name.
    const std::optional<SignIn> signedIn = c.signIn();
    const QString who = signedIn ? signedIn->operatorName : packetOperator.trimmed();
    // The name is resolved to an operator record here; when that fails, the callers stop before
    // anything is booked.
    return qm::posting::operatorNamed(*c.db, who, op, error);
}

bool bookOpening(CallContext& c, const PartnerKind& k, const QString& id, const QString& name, Currency amount,
                 const QString& packetOperator, QString* error)
{
    qm::posting::Operator op;
    if (!openingOperator(c, packetOperator, &op, error)) return false;
    // bookOpeningDebt hands back the number of its document, which no caller here needs.
    QString number;
    return qm::posting::bookOpeningDebt(*c.db, op, k.side, id, name, amount, &number, error);
}

bool bookOpenings(CallContext& c, const PartnerKind& k, const std::vector<qm::posting::OpeningDebt>& debts,
                  const QString& packetOperator, QString* error)
{
    qm::posting::Operator op;
    // The && keeps the booking from running without an operator. One operator is looked up for the
    // whole list, which is why finishRun has to make sure that one applies to all.
    return openingOperator(c, packetOperator, &op, error)
        && qm::posting::bookOpeningDebts(*c.db, op, k.side, debts, error);
}

bool changeOpening(CallContext& c, const PartnerKind& k, const QString& id, const QString& name, Currency amount,
                   const QString& packetOperator, QString* error)
{
    qm::posting::Operator op;
    // Same order as for a new debt: operator first, then the change. The opening column of the
    // partner's own record is updated afterwards by finishPartner.
    return openingOperator(c, packetOperator, &op, error)
        && qm::posting::changeOpeningDebt(*c.db, op, k.side, id, name, amount, error);
}

}   // namespace

void registerPartnerHandlers(MethodDispatcher& d)
{
    // Staff codes have no prefix, so the search takes codes that are all digits and the first one
    // proposed is 0001. Customers start at K0001 and suppliers at G0001.
    d.registerHandler("Get_AutoYgid", autoCode("PersonnelBasic", "Personnel_id", "", "YG_id"));
    d.registerHandler("Get_AutoKhid", autoCode("CustomerBasic", "C_ID", "K", "C_id"));
    d.registerHandler("Get_AutoGhsid", autoCode("ProvideBasic", "Provide_id", "G", "P_id"));
    d.registerHandler("Update_ygxx", updateYgxx);
    d.registerHandler("Update_ygxx_tc", updateYgxxTc);
    d.registerHandler("Update_Khxx", updateKhxx);
    d.registerHandler("Update_Khxx_Pl", updateKhxxPl);
    d.registerHandler("Update_Ghsxx", updateGhsxx);
    // The last argument is the call's parameter name for a single delete, but the packet's field
    // name for the list and move handlers. Field names match without regard to case, so c_id also
    // finds C_ID.
    d.registerHandler("Delete_KHxx", deleteOne(kCustomer, "c_id"));
    d.registerHandler("Delete_Khxx_Pl", deleteList(kCustomer, "c_id"));
    d.registerHandler("Delete_Ghsxx", deleteOne(kSupplier, "p_id"));
    d.registerHandler("Delete_Ghsxx_Pl", deleteList(kSupplier, "Provide_id"));
    d.registerHandler("Update_Khxx_lb", moveToType(kCustomer, "C_ID"));
    d.registerHandler("Update_Ghsxx_lb", moveToType(kSupplier, "Provide_id"));
}

}   // namespace qm::server
