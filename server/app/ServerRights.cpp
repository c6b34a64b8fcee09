/*
 * Decides whether an operator may call a server method or write a column through SQL, and words
 * the refusal when not. kWays lists the ways to reach each guarded method: several rows for one
 * method are alternatives, while within a row the program flag and both requirements must hold.
 * rightsRefusal reads the operator's flags and rights strings from Users and lets refusalFor match
 * them against the table. ClientWriterScope applies the same flags and rights to client SQL, by
 * placing a refusal callback on the database for as long as the scope lives. An empty refusal text
 * means allowed throughout.
 */
#include "server/app/ServerRights.h"
#include "server/app/HandlerTools.h"
#include "server/app/MethodDispatcher.h"
#include "server/schema/References.h"
#include "core/pricing/CounterSale.h"
#include "platform/sql/SqlDatabase.h"

namespace qm::server {

namespace {

using namespace qm::rights;

// A requirement left out counts as met in requirementMet, so such a row asks for the door's flag
// alone. The two helpers below build rows for the other doors; the counter's rows take no right at
// all.
constexpr Way bo(std::string_view m, Requirement a = {}, Requirement b = {}) { return {m, Door::BackOffice, a, b}; }
constexpr Way counter(std::string_view m) { return {m, Door::Counter, {}, {}}; }
constexpr Way desk(std::string_view m, Requirement a = {}) { return {m, Door::Desk, a, {}}; }

// Each row is the right the form tests before it calls the method (the menu's or the button's
// test that opens the form, then the test at the action itself where there is one). A form that
// tests nothing beyond being in the back office has a row with no right.
constexpr Way kWays[] = {
    // system: initialisation, upgrade, company data
    bo("Update_Initialization", need(Initialization)),
    bo("Update_Data"),
    bo("Update_Company", need(CompanyData)),
    // operators and their rights; the branch editor opens from the operator editor too
    bo("Update_User", need(Operators)),
    bo("Update_User_qx", need(Operators)),
    bo("Delete_User", need(Operators)),
    bo("Update_Chain", need(Branches)),
    bo("Update_Chain", need(Operators)),
    // warehouses and payment accounts (the desk adds a payment account from its checkout)
    bo("Update_Ware", need(Warehouses)),
    bo("Delete_Ware", need(Warehouses)),
    bo("Update_Settlement", need(PaymentAccounts)),
    bo("Update_Settlement", need(CashBank), need(AccountListFromCash)),
    desk("Update_Settlement"),
    // goods (the goods list opens under "查看商品信息"; the pickers add goods under "添加商品")
    bo("Update_Spxx", need(AddGoods)),
    bo("Update_Spxx", need(ChangeGoods)),
    bo("Update_Spxx_Pl", need(AddGoods)),   // the import's groups, as each of its rows would be
    bo("Update_Spxx_Pl", need(ChangeGoods)),
    bo("Update_Image", need(AddGoods)),
    bo("Update_Image", need(ChangeGoods)),
    bo("Delete_Spxx", need(ViewGoods), need(DeleteGoods)),
    bo("Delete_Spxx_Pl", need(ViewGoods), need(DeleteGoods)),
    bo("Update_Spxx_lb", need(ViewGoods)),
    bo("jy_Spxx", need(ViewGoods)),
    bo("Update_ChangeSpid", need(ViewGoods)),
    bo("Spxx_Qcjz", need(OpeningStock)),
    // customers (the desk keeps its own customers and adds salespeople), suppliers, staff
    bo("Update_Khxx", need(Customers)),
    bo("Update_Khxx_Pl", need(Customers)),
    desk("Update_Khxx"),
    bo("Delete_KHxx", need(Customers)),
    desk("Delete_KHxx"),
    bo("Delete_Khxx_Pl", need(Customers)),
    bo("Update_Khxx_lb", need(Customers)),
    bo("jy_Khxx", need(Customers)),
    bo("Update_Ghsxx", need(Suppliers)),
    bo("Delete_Ghsxx", need(Suppliers)),
    bo("Delete_Ghsxx_Pl", need(Suppliers)),
    bo("Update_Ghsxx_lb", need(Suppliers)),
    bo("Update_ygxx", need(Staff)),
    desk("Update_ygxx"),   // the "+" beside the desk's salesperson list
    bo("Delete_ygxx", need(Staff)),
    bo("Update_ygxx_tc", need(Staff)),
    // promotions
    bo("Update_cxsptj", need(Promotions)),
    bo("Update_Pltj", need(Promotions)),
    bo("Update_cxfa_m1s1", need(Promotions)),
    bo("Delete_M1s1", need(Promotions)),
    // purchase documents, their reversals and deletes, payments, price protection
    bo("Save_cgdd", need(AddPurchaseOrder)),
    bo("Delete_cgdd", need(AddPurchaseOrder), need(ChangeDeletePurchaseOrder)),
    bo("Save_cgjh", need(AddPurchase), need(SavePurchase)),
    bo("Save_cgth", need(AddPurchaseReturn), need(SavePurchaseReturn)),
    bo("Update_Fjz_Rkd", need(PurchaseQuery), need(ReopenPurchase)),
    bo("Update_Delete_Rkd", need(PurchaseQuery), need(DeletePurchaseDocument)),
    bo("Update_Ghszw", need(AddPayment)),
    bo("Delete_Fkd", need(SupplierAccounts)),
    bo("Update_GhsJb", need(SupplierPriceProtection)),
    // sales documents, exchanges, loans, their reversals and deletes, receipts
    bo("Save_Xsdd", need(AddSaleOrder)),
    bo("Delete_xsdd", need(AddSaleOrder), need(ChangeDeleteSaleOrder)),
    bo("Save_PfXs", need(AddSale), need(SaveSale)),
    bo("Save_XsTh", need(AddSaleReturn), need(SaveSaleReturn)),
    bo("Update_Xshh", need(SaleExchange)),
    bo("Update_Fjz_Ckd", need(SaleQuery), need(ReopenSale)),
    bo("Update_Delete_Ckd", need(SaleQuery), need(DeleteSaleDocument)),
    bo("Update_Khzw", need(AddReceipt)),
    bo("Delete_Skd", need(CustomerAccounts)),
    bo("Update_Khjh", need(Loans)),
    bo("Update_Khhh", need(Loans)),
    bo("Save_JzXs", need(Loans)),
    // a temporary save comes from every document form, the stock alarm, the counter and the desk
    bo("Save_Temp_Dj", need(AddPurchase)),
    bo("Save_Temp_Dj", need(AddPurchaseReturn)),
    bo("Save_Temp_Dj", need(AddSale)),
    bo("Save_Temp_Dj", need(AddSaleReturn)),
    bo("Save_Temp_Dj", need(SaleExchange)),
    bo("Save_Temp_Dj", need(AddTransfer)),
    bo("Save_Temp_Dj", need(AddLoss)),
    bo("Save_Temp_Dj", need(AddOverage)),
    bo("Save_Temp_Dj", need(StockAlarm)),
    counter("Save_Temp_Dj"),
    desk("Save_Temp_Dj"),
    // stock documents, stocktakes, cost, bundles
    bo("Save_KcDb", need(AddTransfer)),
    bo("Save_KcBs", need(AddLoss)),
    bo("Save_KcBy", need(AddOverage)),
    bo("Save_KcPd", need(EnterStocktake)),
    bo("Update_Kcpd_Temp", need(EnterStocktake)),
    bo("Update_ChangeCB", need(StockQuery), need(AdjustAverageCost)),
    bo("Update_KbSp", need(BundleGoods)),
    bo("Update_CfSp", need(SplitGoods)),
    // members: types, records, stored value, points, card change
    bo("Update_hylx", need(MemberTypes)),
    bo("Delete_hylx", need(MemberTypes)),
    bo("Update_hyxx", need(AddMember)),
    bo("Update_hyxx", need(ChangeMember)),
    bo("Update_Hyxx_Pl", need(ImportExportPrintMembers)),
    bo("Delete_hyxx", need(DeleteMember)),
    bo("Delete_Hyxx_Pl", need(DeleteMember)),
    bo("hyxx_hycz", need(MemberStoredValue)),
    bo("Update_Hyjf_BD", need(MemberPoints)),
    bo("Delete_Hy_jf_je", need(MemberPointsPlans)),
    bo("Update_Hyhk", need(MemberCardChange)),
    // money
    bo("Update_Money_FyZc", need(Expenses)),
    bo("Update_Money_FyZc", need(OtherIncome)),
    bo("Update_Money_FyZc_Mc", need(Expenses)),
    bo("Update_Money_FyZc_Mc", need(OtherIncome)),
    bo("Update_Money_XjYh", need(CashBank)),
    bo("Update_Money_XjYh_zz", need(CashBank)),
    // repair
    bo("Update_Wxjldj", need(RepairRegistration)),
    bo("Update_Wxxm", need(RepairItems)),
    // the counter's sale; the desk's sale and templates
    counter("Save_HyXs"),
    counter("Save_HyXs_Pl"),
    desk("Save_RiloXs"),
    desk("Update_Style", need(DeskAddTemplate)),
    desk("Update_Style", need(DeskChangeTemplate)),
    desk("Update_Style_Access", need(DeskChangeTemporary)),
};

// The switch has no default, so a compiler can warn when a new Door is not handled. A value
// outside the enum holds no flag.
bool flagOf(const OperatorRights& op, Door door)
{
    switch (door) {
    case Door::BackOffice:
        return op.backOffice;
    case Door::Counter:
        return op.counter;
    case Door::Desk:
        return op.desk;
    }
    return false;
}

// Position 0 or below means that no right is asked for. The admin account passes every right by
// its name, but not the program flags, which flagOf tests separately.
bool requirementMet(const OperatorRights& op, const Requirement& r)
{
    if (r.position <= 0 || op.name == kAdmin) return true;
    return positionGranted(op.strings[std::size_t(r.string)], r.position);
}

QString programCaption(Door door)
{
    return door == Door::BackOffice ? QStringLiteral("后台操作权限")
        : door == Door::Counter     ? QStringLiteral("前台操作权限")
                                    : QStringLiteral("前台装机操作权限");
}

// Two of the rights strings belong to the desk and the counter; every other one is the back
// office's. programRightHeld takes the flag to test from here.
Door doorOf(rights::Str string)
{
    return string == rights::Str::Zjqx ? Door::Desk : string == rights::Str::POS ? Door::Counter : Door::BackOffice;
}

QString flagRefusal(const OperatorRights& op, Door door)
{
    return QStringLiteral("您没有权限操作该功能！操作员[%1]没有%2。").arg(op.name, programCaption(door));
}

// A position without a text of its own is named by its number, for example 第7项 for position 7.
QString rightRefusal(const Requirement& r)
{
    QString right = rightText(r.string, r.position);
    if (right.isEmpty()) right = QStringLiteral("第%1项").arg(r.position);
    return QStringLiteral("您没有权限操作该功能！（%1：%2）").arg(moduleCaption(r.string), right);
}

// The counterpart of wayGranted for the client-write list, whose rows carry a single right.
bool doorGranted(const OperatorRights& op, Door door, const Requirement& right)
{
    return flagOf(op, door) && requirementMet(op, right);
}

// Which rows of the client-write list the operator holds, one character a row: the key of the
// statements prepared for him.
QString grantedRows(const OperatorRights* op)
{
    QString key;
    // The list's order fixes the meaning of each character, so operators with the same grants
    // share a key. For three rows with the first and third held it is 101; with no operator it is
    // 000.
    for (const schema::ClientWriteRight& w : schema::clientWriteRights())
        key += op && doorGranted(*op, w.door, w.right) ? QLatin1Char('1') : QLatin1Char('0');
    return key;
}

}   // namespace

QString clientWriteRefusal(const OperatorRights& op, sql::Database::ClientWriter::Write write, const QString& table,
                           const QString& column)
{
    using Write = sql::Database::ClientWriter::Write;
    // A key other rows name is renamed by the server's methods, which carry it everywhere.
    if (write == Write::Update)
        if (const schema::refs::Master* m = schema::refs::masterKeyedBy(table, column); m && !m->clientRenames)
            return QStringLiteral("%1.%2 是其它记录引用的编码，不能用 SQL 修改！").arg(table, column);
    // The rename test above comes before the rights, so it holds for admin too. No rows here means
    // that clients may not write this place at all, whatever rights the operator has.
    const std::vector<const schema::ClientWriteRight*> rows = schema::rightsFor(write, table, column);
    if (rows.empty()) return schema::notWrittenByClientsText(write, table, column);
    const schema::ClientWriteRight* flagHeld = nullptr;
    // One granted row is enough. If none is, the first row whose program flag the operator holds
    // is kept, so that the refusal names a right he lacks in a program he does use.
    for (const schema::ClientWriteRight* w : rows) {
        if (doorGranted(op, w->door, w->right)) return QString();
        if (!flagHeld && flagOf(op, w->door)) flagHeld = w;
    }
    if (!flagHeld) return flagRefusal(op, rows.front()->door);
    return rightRefusal(flagHeld->right);
}

// An empty name, an unknown operator and a failed read all end as not known. Such a caller gets a
// key of zeros, and each write the callback is asked about is answered with the request to sign
// in.
ClientWriterScope::ClientWriterScope(sql::Database& db, const std::optional<QString>& operatorName) : m_db(db)
{
    sql::Database::ClientWriter writer;
    OperatorRights op;
    QString error;
    const bool known = operatorName && !operatorName->isEmpty() && readOperatorRights(db, *operatorName, &op, &error);
    if (known) writer.operatorName = op.name;
    writer.key = grantedRows(known ? &op : nullptr);
    // op is captured by value because the callback stays on the database after this constructor
    // has returned.
    writer.refusal = [known, op](sql::Database::ClientWriter::Write write, const QString& table,
                                 const QString& column) {
        // Before sign-in a text may only read.
        if (known) return clientWriteRefusal(op, write, table, column);
        return signInRequiredText();
    };
    db.setClientWriter(std::move(writer));
}

// Taken off with the scope, so SQL run later on the same database is not judged by this operator's
// rights. The database has to outlive the scope, which holds only a reference.
ClientWriterScope::~ClientWriterScope() { m_db.clearClientWriter(); }

std::span<const Way> guardedWays() { return kWays; }

// A method without a row in kWays needs neither sign-in nor right as far as rightsRefusal is
// concerned. A new method that should need one therefore needs a row there.
bool isGuarded(std::string_view method)
{
    for (const Way& w : kWays)
        if (w.method == method) return true;
    return false;
}

// Positions count from 1. In "0110" position 2 is granted and position 1 is not; position 5 lies
// past the end and is refused, so a string shorter than expected grants nothing for what it lacks.
bool positionGranted(const QString& rightsString, int position)
{
    return position >= 1 && position <= rightsString.size() && rightsString.at(position - 1) == QLatin1Char('1');
}

bool wayGranted(const OperatorRights& op, const Way& way)
{
    return flagOf(op, way.door) && requirementMet(op, way.first) && requirementMet(op, way.second);
}

// Goes through all rows of the method and returns at the first that is granted. Otherwise it picks
// the most useful reason: an operator with only the counter flag who calls Update_Settlement is
// told that he lacks the back office, the door of its first row.
QString refusalFor(const OperatorRights& op, std::string_view method)
{
    const Way* firstWay = nullptr;
    const Way* flagHeld = nullptr;
    for (const Way& w : kWays) {
        if (w.method != method) continue;
        if (wayGranted(op, w)) return QString();
        if (!firstWay) firstWay = &w;
        if (!flagHeld && flagOf(op, w.door)) flagHeld = &w;
    }
    if (!firstWay) return QString();
    if (!flagHeld) return flagRefusal(op, firstWay->door);
    // The row was not granted although its flag is held, so at least one requirement is missing;
    // if the first is met it must be the second. For Delete_Spxx, an operator who holds ViewGoods
    // but not DeleteGoods is told about DeleteGoods.
    return rightRefusal(requirementMet(op, flagHeld->first) ? flagHeld->second : flagHeld->first);
}

// Returns false in two cases that callers tell apart by *error: a failed query fills it, an
// unknown name leaves it as it was. It should therefore be empty on entry.
bool readOperatorRights(sql::Database& db, const QString& name, OperatorRights* op, QString* error)
{
    QString columns = QStringLiteral("U_Ht, U_Qt, U_ZJ");
    // The three flags come first and the rights strings follow in the order of kStrings. The loop
    // below reads them back as row[3 + i], so strings must keep that same order.
    for (const StringLayout& s : kStrings) columns += QStringLiteral(", ") + QLatin1String(s.column);
    // The binary collation makes the name match exactly, case included.
    const sql::Result r = db.queryNative(
        QStringLiteral("select %1 from Users where U_Name = ?1 collate binary").arg(columns), {name});
    if (!r.ok) {
        *error = r.error;
        return false;
    }
    if (r.packet.rows.empty()) return false;
    const auto& row = r.packet.rows[0];
    op->name = name;
    op->backOffice = row[0].toInt() != 0;
    op->counter = row[1].toInt() != 0;
    op->desk = row[2].toInt() != 0;
    for (std::size_t i = 0; i < op->strings.size(); ++i) op->strings[i] = row[3 + i].toString();
    return true;
}

QString rightsRefusal(sql::Database& db, std::string_view method, const std::optional<QString>& operatorName)
{
    // Tested first, so an unguarded method costs no query and works before sign-in.
    if (!isGuarded(method)) return QString();
    const QString signInFirst = signInRequiredText();
    if (!operatorName || operatorName->isEmpty()) return signInFirst;
    OperatorRights op;
    QString error;
    // The rights are read anew at each call, so a change to an operator counts from his next call.
    // An operator no longer in Users gets no error text and is asked to sign in.
    if (!readOperatorRights(db, *operatorName, &op, &error)) return error.isEmpty() ? signInFirst : error;
    return refusalFor(op, method);
}

// For a back-office right: that program's flag is needed besides the right itself. false can also
// mean that the read failed, which *error then shows.
bool operatorHolds(sql::Database& db, const QString& operatorName, rights::Right right, QString* error)
{
    OperatorRights op;
    if (!readOperatorRights(db, operatorName, &op, error)) return false;
    return op.backOffice && requirementMet(op, need(right));
}

bool operatorHolds(sql::Database& db, const QString& operatorName, rights::ProgramRight right, QString* error)
{
    OperatorRights op;
    if (!readOperatorRights(db, operatorName, &op, error)) return false;
    return programRightHeld(op, right);
}

// Here the flag depends on the right's own string, so a counter right needs the counter flag and a
// desk right the desk flag.
bool programRightHeld(const OperatorRights& op, rights::ProgramRight right)
{
    return flagOf(op, doorOf(right.string)) && requirementMet(op, need(right));
}

QString programRightRefusal(rights::ProgramRight right)
{
    return QStringLiteral("您没有权限操作该功能！（%1：%2）")
        .arg(programCaption(doorOf(right.string)), rights::positionCaption(right.string, right.position));
}

// Admin's limits are constants and need no query. For anyone else everyWarehouse is not touched
// and the warehouses are appended, so *limits should be fresh on entry.
bool readCounterLimits(sql::Database& db, const QString& name, CounterLimits* limits, QString* error)
{
    if (name == kAdmin) {
        limits->discountLimit = pricing::kAdminDiscountLimit;
        limits->everyWarehouse = true;
        return true;
    }
    sql::Result r = db.queryNative(QStringLiteral("select ifnull(yhje, 0) from Users where U_Name = ?1 collate binary"),
                                   {name});
    // An operator who is not found, or whose yhje is null, gets a limit of 0.
    if (r.ok) limits->discountLimit = r.packet.rows.empty() ? Currency() : r.packet.rows[0][0].toCurrency();
    // Runs only if the first query succeeded and reuses r, so the single test below reports the
    // failure of either one.
    if (r.ok)
        r = db.queryNative(QStringLiteral("select w_name from U_Ware where u_name = ?1 collate binary order by id"),
                           {name});
    if (!r.ok) {
        *error = r.error;
        return false;
    }
    for (const auto& row : r.packet.rows) limits->warehouses << row[0].toString();
    return true;
}

}   // namespace qm::server
