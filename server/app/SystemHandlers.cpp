// Company data, the operator's own password change, the database upgrade and the
// initialisation that clears an account set back to its settings. Each answers inside the
// dispatcher's one transaction, so a refusal or a failure half-way leaves everything as it was.
#include "server/app/SystemHandlers.h"
#include "core/session/Rights.h"
#include "server/app/MethodDispatcher.h"
#include "platform/password/PasswordHash.h"
#include "server/posting/Ledger.h"
#include "server/posting/Posting.h"
#include "server/schema/AccountMovements.h"
#include "server/schema/Schema.h"
#include "server/schema/TableClasses.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/sql/SqlTranslator.h"
#include <QDate>
#include <QDateTime>
#include <QSet>
#include <map>
#include <set>

namespace qm::server {

namespace {

using qm::sql::Result;

constexpr qsizetype kLogoLimit = 2 * 1024 * 1024;

bool isJpeg(const QByteArray& bytes)
{
    return bytes.startsWith(QByteArray("\xFF\xD8\xFF", 3));
}

// Whether the operator may do what the right guards: "admin" always; otherwise the position of
// the operator's string is anything but "0" (a string too short does not deny).
bool holds(sql::Database& db, const QString& operatorName, rights::Right right, QString* error)
{
    if (operatorName == QLatin1String("admin")) return true;
    const char* column = rights::kStrings[std::size_t(int(right.module) - 1)].column;
    const Result r = db.queryNative(
        QStringLiteral("select %1 from Users where U_Name = ?1 collate binary").arg(QLatin1String(column)), {operatorName});
    if (!r.ok) {
        *error = r.error;
        return false;
    }
    if (r.packet.rows.empty()) return false;
    const QString rightsText = r.packet.rows[0][0].toString();
    return rightsText.size() < right.position || rightsText[right.position - 1] != QLatin1Char('0');
}

bool writeLog(sql::Database& db, const QString& operatorName, const QString& content, QString* error)
{
    const Result r = db.execNative(QStringLiteral("insert into UseLog (Date_Time, U_Name, Content) values (?1, ?2, ?3)"),
                                   {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                    operatorName, content});
    if (!r.ok) *error = r.error;
    return r.ok;
}

// ---- Update_Company

int updateCompany(CallContext& c)
{
    const rpc::Variant& logo = c.arg("v0");
    const QByteArray bytes = logo.toBytes();
    if (!bytes.isEmpty() && !isJpeg(bytes)) return c.refuse(QStringLiteral("企业标识必须为JPEG格式的图片！"));
    if (bytes.size() > kLogoLimit) return c.refuse(QStringLiteral("企业标识图片不能超过2MB！"));
    const qm::Value image = bytes.isEmpty() ? qm::Value() : qm::Value(bytes);
    const QList<qm::Value> values{c.text("C_Name"), c.text("C_Address"), c.text("C_PostalCode"), c.text("C_Fax"),
                                  c.text("C_Tel"),  c.text("C_Net"),     image};
    Result r = c.db->execNative(QStringLiteral("update Company set C_Name = ?1, C_Address = ?2, C_PostalCode = ?3, "
                                               "C_Fax = ?4, C_Tel = ?5, C_Net = ?6, C_Image = ?7"),
                                values);
    if (r.ok && r.rowsAffected == 0)
        r = c.db->execNative(QStringLiteral("insert into Company (C_Name, C_Address, C_PostalCode, C_Fax, C_Tel, C_Net, "
                                            "C_Image) values (?1, ?2, ?3, ?4, ?5, ?6, ?7)"),
                             values);
    if (!r.ok) return c.refuse(r.error);
    c.setReply(QString());
    return 0;
}

// ---- Update_Data

int updateData(CallContext& c)
{
    const auto appliedNumbers = [&c](QString* error) {
        std::set<qint64> out;
        if (!c.db->hasTable(QStringLiteral("schema_version"))) return out;
        const Result r = c.db->queryNative(QStringLiteral("select version from schema_version"));
        if (!r.ok) *error = r.error;
        for (const auto& row : r.packet.rows) out.insert(row[0].toInt());
        return out;
    };
    QString error;
    const std::set<qint64> before = appliedNumbers(&error);
    if (!error.isEmpty()) return c.refuse(error);
    if (!schema::migrate(*c.db, &error)) return c.refuse(error);
    QStringList applied;
    for (const schema::Migration& m : schema::migrations())
        if (!before.count(m.number))
            applied << QStringLiteral("%1 %2").arg(m.number, 4, 10, QLatin1Char('0')).arg(QString::fromUtf8(m.name));
    c.setReply(applied.isEmpty() ? QStringLiteral("数据库已是最新版本，没有需要升级的内容。")
                                 : QStringLiteral("已升级：\r\n") + applied.join(QStringLiteral("\r\n")));
    return 0;
}

// ---- Update_Initialization

QStringList tablesOf(schema::TableClass kind)
{
    QStringList out;
    for (const schema::ClassedTable& t : schema::tableClasses())
        if (t.kind == kind) out << QString::fromLatin1(t.name);
    return out;
}

bool run(sql::Database& db, const QString& sql, QString* error, const QList<qm::Value>& params = {})
{
    const Result r = db.execNative(sql, params);
    if (!r.ok) *error = r.error;
    return r.ok;
}

// The partners' opening debts stay; whatever consumed or paid them is gone with the documents.
const char* const kOpeningRow = "Dj_zt = 3 and sm = '期初建账'";

bool clearTables(sql::Database& db, const QStringList& tables, QString* error)
{
    // Every money record goes: none needs its account's later balances shifted row by row.
    if (!schema::forgetMovementOrder(db, error)) return false;
    for (const QString& t : tables) {
        QString sql = QStringLiteral("delete from %1").arg(t);
        if (t == QLatin1String("PJ_CK") || t == QLatin1String("PJ_RK"))
            sql += QStringLiteral(" where not (%1)").arg(QString::fromUtf8(kOpeningRow));
        if (!run(db, sql, error)) return false;
    }
    for (const char* t : {"PJ_CK", "PJ_RK"})
        if (!run(db, QStringLiteral("update %1 set yfk_je = 0").arg(QLatin1String(t)), error)) return false;
    return true;
}

// Balances follow what is left: the partners' from their documents, the accounts' from their
// opening amounts once no money record is left.
bool settleBalances(sql::Database& db, bool moneyCleared, QString* error)
{
    for (const auto& [side, sql] : {std::pair{posting::PartnerSide::Customer, "select C_ID from CustomerBasic"},
                                    std::pair{posting::PartnerSide::Supplier, "select Provide_ID from ProvideBasic"}}) {
        const Result r = db.queryNative(QString::fromLatin1(sql));
        if (!r.ok) {
            *error = r.error;
            return false;
        }
        for (const auto& row : r.packet.rows)
            if (!posting::settlePartnerBalance(db, side, row[0].toString(), error)) return false;
    }
    return !moneyCleared || run(db, QStringLiteral("update Settlement set dqje = S_Money"), error);
}

// The stock as it stands, one line per serial unit and one per goods and warehouse for the rest.
bool presentStock(sql::Database& db, std::vector<posting::OpeningStockLine>* lines, QString* error)
{
    const Result r = db.queryNative(
        QStringLiteral("select c.P_ID, c.W_Name, ifnull(c.ch, ''), sum(c.T_SL), ifnull(s.Part_CB, 0) from StockChange c "
                       "left join Stock s on s.P_ID = c.P_ID and s.W_Name = c.W_Name "
                       "where c.T_SL > 0 and c.Zt in (%1) group by c.P_ID, c.W_Name, ifnull(c.ch, ''), s.Part_CB "
                       "order by c.P_ID, c.W_Name, 3")
            .arg(posting::lotKindsList()));
    if (!r.ok) {
        *error = r.error;
        return false;
    }
    for (const auto& row : r.packet.rows) {
        posting::OpeningStockLine line;
        line.goodsId = row[0].toString();
        line.warehouse = row[1].toString();
        line.serial = row[2].toString();
        line.quantity = row[3].toDouble();
        line.cost = row[4].toCurrency();
        line.remark = QStringLiteral("系统初始化");
        if (line.quantity > 0) lines->push_back(line);
    }
    return true;
}

bool clearEverythingButOpenings(sql::Database& db, QString* error)
{
    return clearTables(db, tablesOf(schema::TableClass::Business) + tablesOf(schema::TableClass::Stock), error);
}

bool clearMasterData(sql::Database& db, QString* error)
{
    // Those that name others go first, so that no delete guard finds a record still in use.
    if (!schema::forgetMovementOrder(db, error)) return false;
    QStringList s{QStringLiteral("delete from PJ_CK"), QStringLiteral("delete from PJ_RK"),
                  QStringLiteral("delete from U_Ware where u_name <> 'admin'"),
                  QStringLiteral("delete from Users where U_Name <> 'admin'")};
    const QStringList master = tablesOf(schema::TableClass::Master);
    for (auto it = master.crbegin(); it != master.crend(); ++it) {
        const QString& t = *it;
        if (t == QLatin1String("Chain"))
            s << QStringLiteral("delete from Chain where Chain_ID <> '01'");
        else if (t == QLatin1String("WareBasic"))
            s << QStringLiteral("delete from WareBasic where W_Name not in (select w_name from U_Ware where u_name = 'admin')");
        else if (t == QLatin1String("Part_Class") || t == QLatin1String("Customer_Type") || t == QLatin1String("Provide_Type"))
            s << QStringLiteral("delete from %1 where Father_Num <> '0'").arg(t);
        else
            s << QStringLiteral("delete from %1").arg(t);
    }
    for (const QString& sql : s)
        if (!run(db, sql, error)) return false;
    return true;
}

// Documents of the period with nothing left open: no unit of theirs still in stock or lent out,
// nothing owed on them. Stock and balances are what they were.
bool clearClosedDocuments(sql::Database& db, const QString& from, const QString& to, QString* error)
{
    const QString inRange = QStringLiteral("substr(Date_Time, 1, 10) between ?1 and ?2");
    const QStringList s{
        QStringLiteral("create temp table if not exists init_gone (id text primary key)"),
        QStringLiteral("delete from init_gone"),
        // Heads with nothing outstanding, not an opening entry, no ledger row still open.
        QStringLiteral("insert or ignore into init_gone select id from PJ_CK where %1 and not (%2) "
                       "and round(YS_je - SS_je - YH_je - yfk_je, 4) = 0 "
                       "and not exists (select 1 from StockChange c where c.id = PJ_CK.id and c.T_SL <> 0)")
            .arg(inRange, QString::fromUtf8(kOpeningRow)),
        QStringLiteral("insert or ignore into init_gone select id from PJ_RK where %1 and not (%2) "
                       "and round(YF_je - SF_je - YH_je - yfk_je, 4) = 0 "
                       "and not exists (select 1 from StockChange c where c.id = PJ_RK.id and c.T_SL <> 0)")
            .arg(inRange, QString::fromUtf8(kOpeningRow)),
        // Stock documents have ledger rows only; opening stock stays.
        QStringLiteral("insert or ignore into init_gone select id from StockChange where %1 and Zt <> 1 "
                       "and id not in (select id from PJ_CK) and id not in (select id from PJ_RK) "
                       "group by id having sum(case when T_SL <> 0 then 1 else 0 end) = 0")
            .arg(inRange),
        QStringLiteral("delete from StockTrace where By_ID in (select auto_id from StockChange where id in "
                       "(select id from init_gone)) or Of_ID in (select auto_id from StockChange where id in "
                       "(select id from init_gone))"),
        QStringLiteral("delete from StockChange where id in (select id from init_gone)"),
        // The money of the documents that go stays in their accounts: their opening amount takes
        // it over, so that the balance and every later balance-after stay as they were.
        QStringLiteral("update Settlement set S_Money = ifnull(S_Money, 0) "
                       "+ ifnull((select sum(ss) from PJ_CK d where d.Settlement = Settlement.Settlement "
                       "and d.Money_Seq > 0 and d.id in (select id from init_gone)), 0) "
                       "- ifnull((select sum(sf) from PJ_RK d where d.Settlement = Settlement.Settlement "
                       "and d.Money_Seq > 0 and d.id in (select id from init_gone)), 0)"),
        QStringLiteral("update PJ_CK set Money_Seq = null where id in (select id from init_gone)"),
        QStringLiteral("update PJ_RK set Money_Seq = null where id in (select id from init_gone)"),
        QStringLiteral("delete from KHFk where Fk_ID in (select id from init_gone) or FkTo_ID in (select id from init_gone)"),
        QStringLiteral("delete from GhsFk where Fk_ID in (select id from init_gone) or FkTo_ID in (select id from init_gone)"),
        QStringLiteral("delete from PJ_CK where id in (select id from init_gone)"),
        QStringLiteral("delete from PJ_RK where id in (select id from init_gone)"),
        QStringLiteral("delete from TempSheet where SaveZT = 1 and %1").arg(inRange),
        QStringLiteral("drop table init_gone"),
    };
    for (const QString& sql : s)
        if (!run(db, sql, error, sql.contains(QLatin1String("?1")) ? QList<qm::Value>{from, to} : QList<qm::Value>{}))
            return false;
    return true;
}

bool validDate(const QString& text)
{
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

int updateInitialization(CallContext& c)
{
    const std::optional<SignIn> who = c.signIn();
    if (!who) return c.refuse(QStringLiteral("请先登录操作员！"));
    QString error;
    if (!holds(*c.db, who->operatorName, rights::Initialization, &error))
        return c.refuse(error.isEmpty() ? QStringLiteral("您没有系统初始化的权限！") : error);
    const int mode = int(c.integer("zt"));
    const QString from = c.text("rq1").trimmed();
    const QString to = c.text("rq2").trimmed();
    if (mode < 1 || mode > 4) return c.refuse(QStringLiteral("初始化方式不正确！"));
    if (mode == 4) {
        if (!validDate(from) || !validDate(to)) return c.refuse(QStringLiteral("营业时间必须是有效的日期（yyyy-mm-dd）！"));
        if (from > to) return c.refuse(QStringLiteral("开始日期不能晚于结束日期！"));
    }
    posting::Operator op;
    if (!posting::operatorNamed(*c.db, who->operatorName, &op, &error)) return c.refuse(error);
    if (!initializeAccountSet(*c.db, op, mode, from, to, &error)) return c.refuse(error);
    const QString content = mode == 4 ? QStringLiteral("系统初始化：方式4，清除%1至%2的营业数据").arg(from, to)
                                      : QStringLiteral("系统初始化：方式%1").arg(mode);
    if (!writeLog(*c.db, who->operatorName, content, &error)) return c.refuse(error);
    c.setReply(QString());
    return 0;
}

} // namespace

bool initializeAccountSet(sql::Database& db, const posting::Operator& op, int mode, const QString& from,
                          const QString& to, QString* error)
{
    switch (mode) {
    case 1: return clearEverythingButOpenings(db, error) && settleBalances(db, true, error);
    case 2: return clearEverythingButOpenings(db, error) && clearMasterData(db, error);
    case 3: {
        std::vector<posting::OpeningStockLine> stock;
        QString number;
        return presentStock(db, &stock, error) && clearEverythingButOpenings(db, error)
               && (stock.empty() || posting::bookOpeningStock(db, op, stock, &number, error))
               && settleBalances(db, true, error);
    }
    case 4: return clearClosedDocuments(db, from, to, error);
    default: *error = QStringLiteral("初始化方式不正确！"); return false;
    }
}

std::optional<int> answerPasswordChange(CallContext& c, const QString& sqlText)
{
    const std::optional<sql::PasswordChange> change = sql::passwordChange(sqlText);
    if (!change) return std::nullopt;
    const std::optional<SignIn> who = c.signIn();
    if (!who) return c.refuse(QStringLiteral("请先登录操作员！"));
    QString error;
    if (who->operatorName != change->userName && !holds(*c.db, who->operatorName, rights::Operators, &error))
        return c.refuse(error.isEmpty() ? QStringLiteral("只能修改当前操作员自己的密码！") : error);
    // A password of spaces only is no password.
    const QString password = change->password.trimmed().isEmpty() ? QString() : change->password;
    const Result r = c.db->execNative(QStringLiteral("update Users set U_Pass = ?1 where U_Name = ?2 collate binary"),
                                      {hashPassword(password), change->userName});
    if (!r.ok) return c.refuse(r.error);
    if (r.rowsAffected == 0) return c.refuse(QStringLiteral("用户名不存在！"));
    c.setReply(QString());
    return 0;
}

void registerSystemHandlers(MethodDispatcher& d)
{
    d.registerHandler("Update_Company", updateCompany);
    d.registerHandler("Update_Data", updateData);
    d.registerHandler("Update_Initialization", updateInitialization);
}

} // namespace qm::server
