#include "server/schema/ClientGuards.h"

namespace qm::schema {

namespace {

using enum GuardedColumns;

const ClientGuard kGuards[] = {
    // Stock and the ledger: the posting engine alone. The serial tools change a serial on its
    // rows, the serial stock form a unit's colour, configuration and price.
    {"Stock", false, false, AllBut, "", "the posting engine (stock, cost, sold quantity)"},
    {"StockChange", false, false, AllBut, "ch, ys, pz, dj", "the posting engine (ledger rows and lots)"},
    {"StockTrace", false, false, AllBut, "", "the posting engine (what each outbound row drew)"},
    {"LedgerGoodsSum", false, false, AllBut, "", "the ledger's triggers (its sums by goods)"},
    {"LedgerDaySum", false, false, AllBut, "", "the ledger's triggers (its sums by day)"},
    {"LedgerPartnerSum", false, false, AllBut, "", "the ledger's triggers (its sums by customer)"},
    {"LedgerSumsHeld", false, false, AllBut, "", "the ledger's triggers and the bookings that hold its sums"},
    {"CustomerDocSum", false, false, AllBut, "", "the sales heads' triggers (their sums by customer)"},
    {"SupplierDocSum", false, false, AllBut, "", "the purchase heads' triggers (their sums by supplier)"},
    {"CB_Change", false, false, AllBut, "", "changeAverageCost (Update_ChangeCB)"},
    // Documents and the money through them. The courier change of a sale is recognised and
    // applied by the server (changeCourierFee).
    {"PJ_CK", false, false, AllBut, "", "the posting engine and the account book"},
    {"PJ_RK", false, false, AllBut, "", "the posting engine and the account book"},
    {"PJ_CK_Fk", false, false, AllBut, "", "bookPosSale and the account book"},
    {"KHFk", false, false, AllBut, "", "receipts and prepayment deductions (postPayment)"},
    {"GhsFk", false, false, AllBut, "", "payments and prepayment deductions (postPayment)"},
    // Partners: their codes, balances and opening debts; the partner editors write the rest
    // through their methods.
    {"CustomerBasic", false, false, Named, "C_ID, C_Money, Customer_Qcje", "the customer methods and the engine"},
    {"ProvideBasic", false, false, Named, "Provide_id, Provide_Money, Provide_Qcje",
     "the supplier methods and the engine"},
    // Accounts: the account editor (Update_Settlement) and the account book; the settings
    // form deletes an account no movement names (the delete guards refuse the others).
    {"Settlement", false, true, AllBut, "", "Update_Settlement and the account book"},
    // Expense and income records, deposits, withdrawals and transfers: the money methods book
    // them; the cash windows delete a record, which the account triggers take out.
    {"Fy_Sr_jl", false, true, Named, "id, je, Settlement, zt, Money_Seq, dqje",
     "Update_Money_FyZc and the account book"},
    {"Xj_Yh_jl", false, true, Named, "id, t_id, mc, je, Money_Seq, dqje",
     "Update_Money_XjYh(_zz) and the account book"},
    // A repair order is the client's; its place among the movements and its balance-after are
    // the settlement triggers'.
    {"Wxjl", true, true, Named, "Money_Seq, dqje", "the settlement triggers"},
    // Numbering and the keys that make a save happen once.
    {"DocCounter", false, false, AllBut, "", "nextNumber and the account book"},
    {"DocSaveKey", false, false, AllBut, "", "the booking methods"},
    {"PosSaleKey", false, false, AllBut, "", "bookPosSale (Save_HyXs)"},
    // Members: the card number, balances and password change through the member methods,
    // which book and log what they move; the birthday greeting marks its own column.
    {"Member", false, false, Named, "M_ID, M_Money, M_Integral, M_Consume, M_Pass", "the member methods"},
    {"Member_Hk", false, false, AllBut, "", "Update_Hyhk"},
    {"M_Money", false, false, AllBut, "", "the member methods (top-ups) and the account book"},
    {"M_Integral", false, false, AllBut, "", "the member methods (manual points)"},
    // The points plan is one row its statements update without a condition.
    {"Member_JF", false, false, Named, "", "the account set's creation"},
    // A price protection is written by Update_GhsJb alone, with the money it booked.
    {"ghsjb", false, false, Named, "id, djid, rq, yfje, sfje, zfzt, u_name, ch, dj, dj1, Auto_ID",
     "postPriceProtection"},
    // The log is the server's: InsertLog_Sys and the methods add to it in the name of the
    // operator signed in; the log window's clearing is answered by the server (answerLogClearing,
    // under its right).
    {"UseLog", false, false, AllBut, "", "every method that logs"},
    // The SMS sent are added by the program that sends them and cleared by the SMS window; the
    // sender's name is the signed-in operator's (below), never rewritten.
    {"SMS_Record", true, true, AllBut, "Date_Time, Tel, nr, M_Name, zt, sl, bz", "the programs that send SMS"},
    // Operators and their rights: the operator methods; the one password statement a client
    // sends is answered by the server (answerPasswordChange).
    {"Users", false, false, AllBut, "", "Update_User, Update_User_qx, Delete_User"},
    // The substring indexes of the searched texts follow their tables through the server's
    // triggers; clients read them, never write them (their shadow tables are SQLite's own,
    // read-only to every statement but the index's).
    {"qm_text_CustomerBasic", false, false, AllBut, "", "the triggers of CustomerBasic"},
    {"qm_text_ProvideBasic", false, false, AllBut, "", "the triggers of ProvideBasic"},
    {"qm_text_PartBasic", false, false, AllBut, "", "the triggers of PartBasic"},
    // The template manager's list follows the templates' lines through the server's triggers.
    {"StyleList", false, false, AllBut, "", "the triggers of Style"},
    // The migrations applied: the server reads it at every start to know the file is whole.
    {"schema_version", false, false, AllBut, "", "migrate"},
};

// Every write a client text may make: the forms that write each table with client texts, and
// the right each tests before it writes. Several rows for one write are ways in: one granted is
// enough. A write no row covers is refused, whoever sends it, so a table a form does not write
// stays the server's. A row without a right is what every operator of that program may write
// (a form its menu opens for everybody, a list of options the program keeps).
using namespace qm::rights;
constexpr Door BO = Door::BackOffice;
constexpr Door POS = Door::Counter;
constexpr Door Desk = Door::Desk;
constexpr Requirement anyone{};
constexpr unsigned All = Adds | Deletes | Updates;
constexpr ClientWriteRight kWriteRights[] = {
    // ---- settings
    // The system parameters; the other columns of the one settings row are lists of options and
    // settings of the forms that keep them.
    {"Sys_Setup", Updates,
     "PurchasePrice_TS, P_MinimumPrice_TS, Fkc, CK_TS, SelectMH, POSws, POSws_zt, SPid, SPidws, MemberID, SMS_TX, "
     "xjyh, ckmc,"
     " Setup_ygxx, Setup_Kcdb, Setup_Kcdb_Cbj, Setup_Mrkh, Setup_Xyed, qtdj",
     BO, need(Parameters), "参数设置"},
    {"Sys_Setup", Updates, "p_pz, p_ys, p_gn, P_Gzsm, P_Wxcs", BO, anyone, "商品、序列号、单据行和维修的选项列表"},
    {"Sys_Setup", Updates, "Tm_lx", BO, anyone, "条码打印"},
    {"Sys_Setup", Updates, "IC, IC_LX, IC_DK, IC_MM", BO, anyone, "会员IC卡设置"},
    {"Sys_Setup", Updates, "jfbz_add, jfbz_dec", BO, need(MemberPoints), "会员积分管理"},
    {"Sys_Setup", Updates, "Tel", BO, need(BusinessReport), "经营报告"},
    {"Sys_Setup", Updates, "POSbz", POS, anyone, "修改备注"},
    // Branches and payment accounts are added and changed by their methods; the lists delete
    // one no record names (the delete guards refuse the others).
    {"Chain", Deletes, "", BO, need(Branches), "分店设置"},
    {"Chain", Deletes, "", BO, need(Operators), "操作员设置"},
    {"Settlement", Deletes, "", BO, need(PaymentAccounts), "付款方式设置"},
    {"Settlement", Deletes, "", BO, need(AccountListFromCash), "现金银行"},
    // Couriers.
    {"Kdxx", All, "", BO, anyone, "快递或物流设置"},
    // The SMS centre: gateway account, switches and templates (the repair steps' template too),
    // and the record of what was sent, which every program that sends adds to.
    {"SMS_SYS", Updates, "", BO, anyone, "短信中心"},
    {"SMS_Record", Adds, "", BO, anyone, "短信"},
    {"SMS_Record", Adds, "", POS, anyone, "短信"},
    {"SMS_Record", Deletes, "", BO, anyone, "短信中心"},
    // ---- goods
    {"PartBasic", Updates, "P_PurchasePrice*, P_TradePrice*, P_RetailPrice, P_MinimumPrice, P_Member_Price", BO,
     need(BatchPriceChange), "批量调价"},
    {"PartBasic", Updates, "P_StopUse", BO, need(ViewGoods), "禁用0库存商品"},
    {"PartBasic", Updates, "P_StopUse", BO, need(StockQuery), "库存综合查询"},
    {"PartBasic", Updates, "P_StockUp, P_StockDown", BO, need(StockAlarm), "库存报警"},
    {"PartBasic", Updates, "tm_sl", BO, anyone, "条码打印"},
    {"PartBasic", Updates, "p_jf, p_jf_zt", BO, need(MemberPointsPlans), "会员积分方案"},
    // The goods editor's option lists (a rename carries into the goods that name it).
    {"P_Unit", All, "", BO, need(AddGoods), "编辑信息"},
    {"P_Unit", All, "", BO, need(ChangeGoods), "编辑信息"},
    {"P_Brand", All, "", BO, need(AddGoods), "编辑信息"},
    {"P_Brand", All, "", BO, need(ChangeGoods), "编辑信息"},
    {"P_bxsm", All, "", BO, need(AddGoods), "编辑信息"},
    {"P_bxsm", All, "", BO, need(ChangeGoods), "编辑信息"},
    {"P_bxsm", All, "", Desk, anyone, "保修说明"},
    // The category trees: goods categories from the goods list and editor, customer and
    // supplier types from their lists; a category's points rate from the points plan.
    {"Part_Class", All, "Father_Num, Child_Num, NoteName, Folder, FileType", BO, need(ViewGoods), "商品设置"},
    {"Part_Class", All, "Father_Num, Child_Num, NoteName, Folder, FileType", BO, need(AddGoods), "添加商品信息"},
    {"Part_Class", All, "Father_Num, Child_Num, NoteName, Folder, FileType", BO, need(ChangeGoods), "添加商品信息"},
    {"Part_Class", Updates, "jf", BO, need(MemberPointsPlans), "会员积分方案"},
    {"Customer_Type", All, "", BO, need(Customers), "客户设置"},
    {"Provide_Type", All, "", BO, need(Suppliers), "供货商设置"},
    // ---- purchase and sales
    // Temporary documents and orders are saved by Save_Temp_Dj; their lists delete one, the
    // counter a held sale, the front desk a temporary sheet.
    {"TempSheet", Deletes, "", BO, need(PurchaseOrderQuery), "临时保存记录"},
    {"TempSheet", Deletes, "", BO, need(SaleOrderQuery), "临时保存记录"},
    {"TempSheet", Deletes, "", BO, need(ChooseTemporaryPurchase), "临时保存记录"},
    {"TempSheet", Deletes, "", BO, need(ChooseTemporaryPurchaseReturn), "临时保存记录"},
    {"TempSheet", Deletes, "", BO, need(ChooseTemporarySale), "临时保存记录"},
    {"TempSheet", Deletes, "", BO, need(ChooseTemporarySaleReturn), "临时保存记录"},
    {"TempSheet", Deletes, "", BO, need(ChangeDeletePurchaseOrder), "采购订单"},
    {"TempSheet", Deletes, "", BO, need(ChangeDeleteSaleOrder), "销售订单"},
    {"TempSheet", Deletes, "", POS, anyone, "挂单取单"},
    {"TempSheet", Deletes, "", Desk, need(DeskDeleteTemporary), "单据查询"},
    {"cxfa", Updates, "zt", BO, need(Promotions), "促销方案"},
    // The courier change of a sale (快递单查询, the sales query's courier dialog), which the
    // server recognises and books itself from the stored cost (PJ_CK is the engine's).
    {"PJ_CK", Updates, "Kdmc, Kdje, XS_CB, Kddh", BO, anyone, "快递单查询"},
    // ---- stock
    // Serial units: colour, configuration and price from the serial stock lists, the serial
    // itself from the serial change, which logs it.
    {"StockChange", Updates, "ys, pz, dj", BO, need(StockQueryChangeColours), "修改信息"},
    {"StockChange", Updates, "ch", BO, need(SerialChange), "序列号变更"},
    {"chbg", All, "", BO, need(SerialChange), "序列号变更"},
    // A stocktake sheet not yet posted.
    {"StockPD", Deletes, "", BO, need(EnterStocktake), "库存盘点"},
    // ---- staff
    {"PersonnelBasic", Deletes, "", BO, need(Staff), "员工设置"},
    {"PersonnelBasic", Updates, "Personnel_Stop", BO, need(Staff), "员工设置"},
    // ---- members
    // The top-up bonus tiers, from the stored-value window and the member centre; the points
    // plan; the birthday greeting's mark.
    {"hyczyh", All, "", BO, anyone, "会员基本信息、会员储值卡管理"},
    {"Member_JF", Updates, "", BO, need(MemberPointsPlans), "会员积分方案"},
    {"Member", Updates, "SrSMS_ZT", BO, anyone, "会员生日短信"},
    // ---- money
    {"Fy_Sr", Deletes, "", BO, need(Expenses), "费用支出"},
    {"Fy_Sr", Deletes, "", BO, need(OtherIncome), "其它收入"},
    {"Fy_Sr_jl", Deletes, "", BO, need(DeleteExpense), "费用支出"},
    {"Fy_Sr_jl", Deletes, "", BO, need(DeleteOtherIncome), "其它收入"},
    {"Xj_Yh_jl", Deletes, "", BO, need(DeleteCashMovement), "现金银行"},
    // ---- repair
    // A repair order: each step's group is written by its step, the state by every step; the
    // intake's own columns and its delete by the registration (Update_Wxjldj adds orders).
    {"Wxjl", All, "", BO, need(RepairRegistration), "维修登记"},
    {"Wxjl", Updates, "Wxjl_Gj_*, Wxjl_Khwxzt", BO, need(RepairEstimate), "维修估价"},
    {"Wxjl", Updates, "Wxjl_Pg_*, Wxjl_Khwxzt", BO, need(RepairAssignment), "维修派工"},
    {"Wxjl", Updates, "Wxjl_Wg_*, Wxjl_Khwxzt", BO, need(RepairDone), "维修完工"},
    {"Wxjl", Updates, "Wxjl_Fc_*, Wxjl_Khwxzt", BO, need(RepairToFactory), "送厂(维修点)维修"},
    {"Wxjl", Updates, "Wxjl_Fh_*, Wxjl_Khwxzt", BO, need(RepairBackFromFactory), "送厂(维修点)返回"},
    {"Wxjl", Updates, "Wxjl_Qj_*, Wxjl_Khwxzt", BO, need(RepairCollection), "取机结算"},
    {"Wxxmjl", All, "", BO, need(RepairEstimate), "维修估价"},
    // Repair items (Update_Wxxm adds and changes them) and stations; the send editor opens
    // the station editor too.
    {"Wxxm", All, "", BO, need(RepairItems), "维修项目"},
    {"Wxd", All, "", BO, need(RepairPoints), "维修点设置"},
    {"Wxd", All, "", BO, need(RepairToFactory), "送厂(维修点)维修"},
    {"fcwx", All, "", BO, need(RepairManagement), "配件维修登记"},
    // ---- the front desk's templates: deleted under right 3; pasted and flagged by any fitter.
    {"Style", Deletes, "", Desk, need(DeskDeleteTemplate), "模板管理"},
    {"Style", Adds | Updates, "", Desk, anyone, "模板管理"},
};

// Money columns the programs' texts write, and the dates of the repair steps. The settled
// amount, its account and its day are the settlement triggers' to check (AccountMovements).
// The goods prices are bounded only: the batch price change may take a price below 0 (cost
// minus a figure), which the goods editor would refuse.
constexpr ClientFigure kFigures[] = {
    {"Wxxmjl", "Wxxmjl_Cb", FigureKind::Money, "维修成本"},
    {"Wxxmjl", "Wxxmjl_Je", FigureKind::Money, "维修金额"},
    {"Wxjl", "Wxjl_Gj_Cb", FigureKind::Money, "估价维修成本"},
    {"Wxjl", "Wxjl_Gj_Je", FigureKind::Money, "估价维修金额"},
    {"Wxjl", "Wxjl_Wg_cb", FigureKind::Money, "完工维修成本"},
    {"Wxjl", "Wxjl_Wg_je", FigureKind::Money, "完工维修金额"},
    {"Wxjl", "Wxjl_Fh_cb", FigureKind::Money, "返回维修成本"},
    {"Wxjl", "Wxjl_Fh_je", FigureKind::Money, "返回维修金额"},
    {"Wxjl", "Wxjl_Qj_Ygtc", FigureKind::Money, "提成金额"},
    {"Wxjl", "Wxjl_Gj_Gjrq", FigureKind::Day, "估价日期"},
    {"Wxjl", "Wxjl_Pg_rq", FigureKind::Day, "派工日期"},
    {"Wxjl", "Wxjl_Wg_Wgrq", FigureKind::Day, "完工日期"},
    {"Wxjl", "Wxjl_Fc_Fcrq", FigureKind::Day, "送厂日期"},
    {"Wxjl", "Wxjl_Fh_Fhrq", FigureKind::Day, "返回日期"},
    {"StockChange", "dj", FigureKind::Money, "成本单价"},
    {"PartBasic", "P_PurchasePrice1", FigureKind::SignedMoney, "计划进价1"},
    {"PartBasic", "P_PurchasePrice2", FigureKind::SignedMoney, "计划进价2"},
    {"PartBasic", "P_PurchasePrice3", FigureKind::SignedMoney, "计划进价3"},
    {"PartBasic", "P_TradePrice1", FigureKind::SignedMoney, "批发价格1"},
    {"PartBasic", "P_TradePrice2", FigureKind::SignedMoney, "批发价格2"},
    {"PartBasic", "P_TradePrice3", FigureKind::SignedMoney, "批发价格3"},
    {"PartBasic", "P_RetailPrice", FigureKind::SignedMoney, "零售价格"},
    {"PartBasic", "P_MinimumPrice", FigureKind::SignedMoney, "最低售价"},
    {"PartBasic", "P_Member_Price", FigureKind::SignedMoney, "会员价格"},
    {"Style", "dj", FigureKind::Money, "单价"},
    {"Style", "sl", FigureKind::Quantity, "数量"},
};

// The tables whose rows name the operator who made them: a client text adds them in the name
// of the operator signed in, whatever it says.
constexpr const char* kSignedTables[] = {"SMS_Record"};

bool columnMatches(const QString& pattern, const QString& column)
{
    if (pattern.endsWith(QLatin1Char('*'))) return column.startsWith(pattern.chopped(1), Qt::CaseInsensitive);
    return column.compare(pattern, Qt::CaseInsensitive) == 0;
}

bool namesColumn(const ClientWriteRight& w, const QString& column)
{
    for (const QString& n : QString::fromLatin1(w.columns).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (columnMatches(n.trimmed(), column)) return true;
    return false;
}

QStringList namesOf(const ClientGuard& g)
{
    QStringList out;
    for (const QString& n : QString::fromLatin1(g.names).split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << n.trimmed();
    return out;
}

QStringList columnsOf(sql::Database& db, const QString& table)
{
    QStringList out;
    const sql::Result r = db.queryNative(QStringLiteral("select name from pragma_table_info(?1)"), {table});
    if (r.ok)
        for (const auto& row : r.packet.rows) out << row[0].toString();
    return out;
}

QStringList split(sql::Database& db, const ClientGuard& g, bool guarded)
{
    const QStringList named = namesOf(g);
    QStringList out;
    for (const QString& c : columnsOf(db, QString::fromLatin1(g.table))) {
        const bool isNamed = named.contains(c, Qt::CaseInsensitive);
        const bool owned = g.columns == Named ? isNamed : !isNamed;
        if (owned == guarded) out << c;
    }
    return out;
}

}   // namespace

std::span<const ClientGuard> clientGuards() { return kGuards; }
std::span<const ClientWriteRight> clientWriteRights() { return kWriteRights; }
std::span<const ClientFigure> clientFigures() { return kFigures; }

std::vector<const ClientWriteRight*> rightsFor(sql::Database::ClientWriter::Write write, const QString& table,
                                               const QString& column)
{
    using Write = sql::Database::ClientWriter::Write;
    const unsigned kind = write == Write::Insert ? Adds : write == Write::Delete ? Deletes : Updates;
    std::vector<const ClientWriteRight*> named, anyColumn;
    for (const ClientWriteRight& w : kWriteRights) {
        if (!(w.writes & kind) || table.compare(QLatin1String(w.table), Qt::CaseInsensitive) != 0) continue;
        // A row's columns say what it updates; a row added or deleted is the row's whole.
        if (kind != Updates || !*w.columns) anyColumn.push_back(&w);
        else if (namesColumn(w, column)) named.push_back(&w);
    }
    return named.empty() ? anyColumn : named;
}

QString notWrittenByClientsText(sql::Database::ClientWriter::Write write, const QString& table, const QString& column)
{
    using Write = sql::Database::ClientWriter::Write;
    switch (write) {
    case Write::Insert:
        return QStringLiteral("%1 的记录不能用 SQL 添加！").arg(table);
    case Write::Delete:
        return QStringLiteral("%1 的记录不能用 SQL 删除！").arg(table);
    case Write::Update:
        break;
    }
    return QStringLiteral("%1.%2 不能用 SQL 修改！").arg(table, column);
}

const ClientGuard* clientGuardOf(const QString& table)
{
    for (const ClientGuard& g : kGuards)
        if (table.compare(QLatin1String(g.table), Qt::CaseInsensitive) == 0) return &g;
    return nullptr;
}

QStringList guardedColumns(sql::Database& db, const ClientGuard& guard) { return split(db, guard, true); }
QStringList writableColumns(sql::Database& db, const ClientGuard& guard) { return split(db, guard, false); }

namespace {

bool runServerSql(sql::Database& db, const QString& sql, QString* error)
{
    const sql::Result r = db.execNative(sql);
    if (!r.ok && error) *error = r.error;
    return r.ok;
}

// What a figure's value must be, as refusals in the order they are told.
QStringList figureChecks(const ClientFigure& f)
{
    const QString v = QStringLiteral("NEW.\"%1\"").arg(QLatin1String(f.column));
    const QString caption = QString::fromUtf8(f.caption);
    auto raise = [](const QString& text, const QString& when) {
        return QStringLiteral("SELECT RAISE(ABORT, '%1') WHERE %2").arg(text, when);
    };
    const QString largest = QString::number(kLargestAmount);
    switch (f.kind) {
    case FigureKind::Day:
        return {raise(caption + QStringLiteral("不是有效的日期！"),
                      QStringLiteral("ifnull(%1, '') <> '' AND ifnull(date(%1, '+0 days'), '') <> %1").arg(v))};
    case FigureKind::Money:
    case FigureKind::SignedMoney:
    case FigureKind::Quantity: {
        const QString what = f.kind == FigureKind::Quantity ? QStringLiteral("数量") : QStringLiteral("金额");
        QStringList out{raise(caption + QStringLiteral("不是有效的%1！").arg(what),
                              QStringLiteral("%1 IS NOT NULL AND typeof(%1) NOT IN ('integer', 'real')").arg(v))};
        if (f.kind != FigureKind::SignedMoney)
            out << raise(caption + QStringLiteral("不能为负数！"), v + QStringLiteral(" < 0"));
        out << raise(caption + QStringLiteral("不能超过%1！").arg(largest),
                     QStringLiteral("abs(%1) > %2").arg(v, largest));
        return out;
    }
    }
    return {};
}

bool guardFigures(sql::Database& db, QString* error)
{
    for (const ClientFigure& f : kFigures) {
        const QString table = QString::fromLatin1(f.table), column = QString::fromLatin1(f.column);
        if (!db.hasTable(table) || !columnsOf(db, table).contains(column, Qt::CaseInsensitive)) continue;
        const QString body = QStringLiteral("BEGIN %1; END").arg(figureChecks(f).join(QStringLiteral("; ")));
        const QString name = QStringLiteral("qm_figure_%1_%2").arg(table, column);
        if (!runServerSql(db,
                          QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS \"%1_add\" BEFORE INSERT ON main.\"%2\" "
                                         "WHEN qm_client_text() %3")
                              .arg(name, table, body),
                          error)
            || !runServerSql(db,
                             QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS \"%1_set\" BEFORE UPDATE OF \"%3\" ON "
                                            "main.\"%2\" WHEN qm_client_text() %4")
                                 .arg(name, table, column, body),
                             error))
            return false;
    }
    return true;
}

// A serial in stock is one unit of its goods: no row a text renames, open or closed, may take
// the serial of another unit of the same goods in stock (the serial change refuses a taken
// serial with this text, before it writes). A closed row counts too: a reversal would reopen
// it. A statement renaming a whole unit meets its rows in ledger order, and a unit's open lot
// is its newest row (whatever draws a lot closes it), so the unit's own lot never yet carries
// the new serial when its older rows change. (s.ch <> '' is what lets the look-up read the
// serial index, which holds only the rows with a serial.)
bool guardOpenSerials(sql::Database& db, QString* error)
{
    if (!db.hasTable(QStringLiteral("StockChange"))) return true;
    return runServerSql(
        db,
        QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS qm_serial_in_stock BEFORE UPDATE OF ch ON main.StockChange "
                       "WHEN qm_client_text() AND ifnull(NEW.ch, '') <> '' AND NEW.ch IS NOT OLD.ch "
                       "BEGIN SELECT RAISE(ABORT, '更换后的序列号已经存在，请重新输入！') WHERE EXISTS (SELECT 1 FROM "
                       "StockChange s WHERE s.ch = NEW.ch AND s.ch <> '' AND s.P_ID = NEW.P_ID AND s.rowid <> "
                       "NEW.rowid AND s.T_SL > 0 "
                       "AND s.Zt IN (1, 2, 5, 8, 10, 12, 13, 16)); END"),
        error);
}

bool signClientRows(sql::Database& db, QString* error)
{
    for (const char* t : kSignedTables) {
        const QString table = QString::fromLatin1(t);
        if (!db.hasTable(table)) continue;
        if (!runServerSql(
                db,
                QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS \"qm_signed_%1\" AFTER INSERT ON main.\"%1\" "
                               "WHEN qm_client_text() AND qm_client_operator() IS NOT NULL AND NEW.U_Name IS NOT "
                               "qm_client_operator() BEGIN UPDATE \"%1\" SET U_Name = qm_client_operator() "
                               "WHERE rowid = NEW.rowid; END")
                    .arg(table),
                error))
            return false;
    }
    return true;
}

}   // namespace

bool guardClientSql(sql::Database& db, QString* error)
{
    if (!guardFigures(db, error) || !guardOpenSerials(db, error) || !signClientRows(db, error)) return false;
    for (const ClientGuard& g : kGuards) {
        if (!db.hasTable(QString::fromLatin1(g.table))) continue;
        sql::Database::TableGuard t;
        t.table = QString::fromLatin1(g.table);
        t.mayInsert = g.mayInsert;
        t.mayDelete = g.mayDelete;
        t.columns = namesOf(g);
        t.onlyNamedWritable = g.columns == GuardedColumns::AllBut;
        if (!db.guardTable(t, error)) return false;
    }
    return true;
}

}   // namespace qm::schema
