// The initialisation of an account set: the engine clears what it owns (stock, the ledger, the
// documents and their money) and sets the balances from what is left.
#include "server/posting/Initialization.h"
#include "server/posting/Ledger.h"
#include "server/schema/AccountMovements.h"
#include "server/schema/TableClasses.h"
#include "platform/sql/SqlDatabase.h"

namespace qm::posting {

namespace {

using sql::Result;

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
    for (const auto& [side, sql] : {std::pair{PartnerSide::Customer, "select C_ID from CustomerBasic"},
                                    std::pair{PartnerSide::Supplier, "select Provide_ID from ProvideBasic"}}) {
        const Result r = db.queryNative(QString::fromLatin1(sql));
        if (!r.ok) {
            *error = r.error;
            return false;
        }
        for (const auto& row : r.packet.rows)
            if (!settlePartnerBalance(db, side, row[0].toString(), error)) return false;
    }
    return !moneyCleared || run(db, QStringLiteral("update Settlement set dqje = S_Money"), error);
}

// The stock as it stands, one line per serial unit and one per goods and warehouse for the rest.
bool presentStock(sql::Database& db, std::vector<OpeningStockLine>* lines, QString* error)
{
    const Result r = db.queryNative(
        QStringLiteral(
            "select c.P_ID, c.W_Name, ifnull(c.ch, ''), sum(c.T_SL), ifnull(s.Part_CB, 0) from StockChange c "
            "left join Stock s on s.P_ID = c.P_ID and s.W_Name = c.W_Name "
            "where c.T_SL > 0 and c.Zt in (%1) group by c.P_ID, c.W_Name, ifnull(c.ch, ''), s.Part_CB "
            "order by c.P_ID, c.W_Name, 3")
            .arg(lotKindsList()));
    if (!r.ok) {
        *error = r.error;
        return false;
    }
    for (const auto& row : r.packet.rows) {
        OpeningStockLine line;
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
    // The counter's bank-card account names an account, which goes with the others.
    QStringList s{QStringLiteral("delete from PJ_CK"), QStringLiteral("delete from PJ_RK"),
                  QStringLiteral("update Sys_Setup set xjyh = ''"),
                  QStringLiteral("delete from U_Ware where u_name <> 'admin'"),
                  QStringLiteral("delete from Users where U_Name <> 'admin'")};
    const QStringList master = tablesOf(schema::TableClass::Master);
    for (auto it = master.crbegin(); it != master.crend(); ++it) {
        const QString& t = *it;
        if (t == QLatin1String("Chain")) s << QStringLiteral("delete from Chain where Chain_ID <> '01'");
        else if (t == QLatin1String("WareBasic"))
            s << QStringLiteral(
                "delete from WareBasic where W_Name not in (select w_name from U_Ware where u_name = 'admin')");
        else if (t == QLatin1String("Part_Class") || t == QLatin1String("Customer_Type")
                 || t == QLatin1String("Provide_Type"))
            s << QStringLiteral("delete from %1 where Father_Num <> '0'").arg(t);
        else s << QStringLiteral("delete from %1").arg(t);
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
                       "+ ifnull((select sum(je) from PJ_CK_Fk d where d.Settlement = Settlement.Settlement "
                       "and d.Money_Seq > 0 and d.id in (select id from init_gone)), 0) "
                       "- ifnull((select sum(sf) from PJ_RK d where d.Settlement = Settlement.Settlement "
                       "and d.Money_Seq > 0 and d.id in (select id from init_gone)), 0)"),
        QStringLiteral("update PJ_CK set Money_Seq = null where id in (select id from init_gone)"),
        QStringLiteral("update PJ_CK_Fk set Money_Seq = null where id in (select id from init_gone)"),
        QStringLiteral("update PJ_RK set Money_Seq = null where id in (select id from init_gone)"),
        QStringLiteral(
            "delete from KHFk where Fk_ID in (select id from init_gone) or FkTo_ID in (select id from init_gone)"),
        QStringLiteral(
            "delete from GhsFk where Fk_ID in (select id from init_gone) or FkTo_ID in (select id from init_gone)"),
        QStringLiteral("delete from PJ_CK_Fk where id in (select id from init_gone)"),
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

}   // namespace

bool initializeAccountSet(sql::Database& db, const Operator& op, int mode, const QString& from, const QString& to,
                          QString* error)
{
    switch (mode) {
    case 1:
        return clearEverythingButOpenings(db, error) && settleBalances(db, true, error);
    case 2:
        return clearEverythingButOpenings(db, error) && clearMasterData(db, error);
    case 3: {
        std::vector<OpeningStockLine> stock;
        QString number;
        return presentStock(db, &stock, error) && clearEverythingButOpenings(db, error)
            && (stock.empty() || bookOpeningStock(db, op, stock, &number, error)) && settleBalances(db, true, error);
    }
    case 4:
        return clearClosedDocuments(db, from, to, error);
    default:
        *error = QStringLiteral("初始化方式不正确！");
        return false;
    }
}

}   // namespace qm::posting
