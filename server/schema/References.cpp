#include "server/schema/References.h"
#include <QStringList>

namespace qm::schema::refs {

namespace {

const std::vector<Reference> kReferences = {
    // Warehouses: stock, ledger lines (a transfer names both ends), document heads, temporary
    // sheets, the front desk's assembly warehouse; the operators' warehouse lists follow a
    // rename and go with the warehouse; the log of cost changes follows a rename.
    {Kind::WarehouseName, "Stock", "W_Name", Use::Guard, nullptr},
    {Kind::WarehouseName, "StockChange", "W_Name", Use::Guard, nullptr},
    {Kind::WarehouseName, "StockChange", "w_name_kcdb", Use::Guard, nullptr},
    {Kind::WarehouseName, "PJ_CK", "W_Name", Use::Guard, nullptr},
    {Kind::WarehouseName, "PJ_RK", "W_Name", Use::Guard, nullptr},
    {Kind::WarehouseName, "TempSheet", "W_Name", Use::Guard, nullptr},
    {Kind::WarehouseName, "Sys_Setup", "ckmc", Use::Guard, nullptr},
    {Kind::WarehouseName, "U_Ware", "w_name", Use::Follow, nullptr},
    {Kind::WarehouseName, "CB_Change", "W_Name", Use::Follow, nullptr},
    {Kind::WarehouseName, "StockPD", "W_Name", Use::Guard, nullptr},
    // Branches by code on the ledger and the document heads; by name on operators and staff.
    {Kind::BranchId, "StockChange", "Chain_id", Use::Guard, nullptr},
    {Kind::BranchId, "PJ_CK", "Chain_ID", Use::Guard, nullptr},
    {Kind::BranchId, "PJ_RK", "Chain_ID", Use::Guard, nullptr},
    {Kind::BranchId, "StockPD", "Chain_ID", Use::Guard, nullptr},
    {Kind::BranchName, "Users", "Chain_Name", Use::Follow, nullptr},
    {Kind::BranchName, "PersonnelBasic", "Chain_Name", Use::Follow, nullptr},
    // Payment accounts.
    {Kind::AccountName, "StockChange", "Settlement", Use::Guard, nullptr},
    {Kind::AccountName, "PJ_CK", "Settlement", Use::Guard, nullptr},
    {Kind::AccountName, "PJ_RK", "Settlement", Use::Guard, nullptr},
    {Kind::AccountName, "TempSheet", "Settlement", Use::Guard, nullptr},
    {Kind::AccountName, "KHFk", "Settlement", Use::Guard, nullptr},
    {Kind::AccountName, "GhsFk", "Settlement", Use::Guard, nullptr},
    {Kind::AccountName, "Sys_Setup", "xjyh", Use::Guard, nullptr},
    // Customers and suppliers by code: their documents, their ledger lines by kind (sales and
    // returns, goods lent and returned; purchases and returns) and their temporary sheets.
    {Kind::CustomerCode, "PJ_CK", "C_id", Use::Guard, nullptr},
    {Kind::CustomerCode, "StockChange", "DW_ID", Use::Guard, "Zt in (4, 5, 15, 16)"},
    {Kind::CustomerCode, "TempSheet", "Provide_id", Use::Guard, "zt in (4, 5, 44)"},
    {Kind::CustomerCode, "KHFk", "C_ID", Use::Guard, nullptr},
    {Kind::SupplierCode, "PJ_RK", "Provide_id", Use::Guard, nullptr},
    {Kind::SupplierCode, "StockChange", "DW_ID", Use::Guard, "Zt in (2, 3)"},
    {Kind::SupplierCode, "TempSheet", "Provide_id", Use::Guard, "zt in (2, 3, 22)"},
    {Kind::SupplierCode, "GhsFk", "Provide_id", Use::Guard, nullptr},
    // Employees by name, the documents' key for them: the handler of ledger lines, documents
    // and temporary sheets keeps the employee; a customer's salesman and an operator's default
    // employees follow a rename and are left when the employee goes. Their commission brackets
    // go with them.
    {Kind::EmployeeName, "StockChange", "Personnel_Name", Use::Guard, nullptr},
    {Kind::EmployeeName, "PJ_CK", "Personnel_Name", Use::Guard, nullptr},
    {Kind::EmployeeName, "PJ_RK", "Personnel_Name", Use::Guard, nullptr},
    {Kind::EmployeeName, "TempSheet", "Personnel_Name", Use::Guard, nullptr},
    {Kind::EmployeeName, "StockPD", "Personnel_Name", Use::Guard, nullptr},
    {Kind::EmployeeName, "CustomerBasic", "C_Personnel_Name", Use::Follow, nullptr},
    {Kind::EmployeeName, "Users", "Ht_Myyg", Use::Follow, nullptr},
    {Kind::EmployeeName, "Users", "mryg", Use::Follow, nullptr},
    {Kind::EmployeeName, "Users", "Mobile_Myyg", Use::Follow, nullptr},
    {Kind::EmployeeCode, "Personnel_Tc", "Personnel_id", Use::Cascade, nullptr},
    // Goods codes: the ledger, stock on hand and temporary sheets keep a goods; its picture,
    // member discounts and empty stock rows go with it. A code change rewrites them all.
    {Kind::GoodsCode, "StockChange", "P_ID", Use::Guard, nullptr},
    {Kind::GoodsCode, "Stock", "P_ID", Use::Guard, "Part_SL <> 0"},
    {Kind::GoodsCode, "Stock", "P_ID", Use::Follow, "Part_SL = 0"},
    {Kind::GoodsCode, "TempSheet", "P_ID", Use::Guard, nullptr},
    {Kind::GoodsCode, "Part_image", "p_id", Use::Follow, nullptr},
    {Kind::GoodsCode, "Member_dzl", "p_id", Use::Follow, nullptr},
    // The stock views' logs of serial and cost changes keep the goods they name through a code change.
    {Kind::GoodsCode, "chbg", "P_ID", Use::Follow, nullptr},
    {Kind::GoodsCode, "CB_Change", "P_ID", Use::Follow, nullptr},
    {Kind::GoodsCode, "StockPD", "P_ID", Use::Guard, nullptr},
    // Bundle and split recipes follow a code change and go with either of their goods.
    {Kind::GoodsCode, "CfKb", "P_ID_1", Use::Cascade, nullptr},
    {Kind::GoodsCode, "CfKb", "P_ID_2", Use::Cascade, nullptr},
    // A goods' promotion price and its change log go with it; a goods bought or given in a
    // buy-N-get-gift plan is kept until the plan is deleted.
    {Kind::GoodsCode, "Part_Money", "P_ID", Use::Follow, nullptr},
    {Kind::GoodsCode, "Part_Money_mx", "p_id", Use::Follow, nullptr},
    {Kind::GoodsCode, "cxfa", "p_id", Use::Guard, nullptr},
    {Kind::GoodsCode, "cxfamx", "p_id", Use::Guard, nullptr},
    // The top-ups name their receiving account.
    {Kind::AccountName, "M_Money", "Settlement", Use::Guard, nullptr},
    // Members name their type; a type's own goods factors go with it.
    {Kind::MemberTypeName, "Member", "M_Type", Use::Guard, nullptr},
    {Kind::MemberTypeName, "Member_dzl", "hylx", Use::Cascade, nullptr},
    // A member's top-ups, manual points, counter sales (heads and lines numbered "LS") and held
    // counter sales (temporary sheets of kind 41) move with a card replacement; they stay as
    // history when the member is deleted (the shop's takings and points were real).
    {Kind::MemberCode, "M_Money", "M_ID", Use::Follow, nullptr},
    {Kind::MemberCode, "M_Integral", "M_ID", Use::Follow, nullptr},
    {Kind::MemberCode, "PJ_CK", "C_id", Use::Follow, "substr(id, 1, 2) = 'LS'"},
    {Kind::MemberCode, "StockChange", "DW_ID", Use::Follow, "substr(id, 1, 2) = 'LS'"},
    {Kind::MemberCode, "TempSheet", "Provide_id", Use::Follow, "zt = 41"},
    // Expense and income records and the accounts' own movements name their account, their
    // employee and the operator's branch. A record keeps its name from being deleted whatever
    // its kind; a rename of a name reaches the records of its own kind only, which is why the
    // money methods carry it themselves rather than through renameKey.
    {Kind::AccountName, "Fy_Sr_jl", "Settlement", Use::Guard, nullptr},
    // A counter sale's part paid into another account names that account; its employee and
    // branch are its head's, which keeps them.
    {Kind::AccountName, "PJ_CK_Fk", "Settlement", Use::Guard, nullptr},
    {Kind::EmployeeName, "PJ_CK_Fk", "Personnel_Name", Use::Follow, nullptr},
    {Kind::BranchId, "PJ_CK_Fk", "Chain_ID", Use::Follow, nullptr},
    {Kind::AccountName, "Xj_Yh_jl", "mc", Use::Guard, nullptr},
    {Kind::EmployeeName, "Fy_Sr_jl", "Personnel_Name", Use::Guard, nullptr},
    {Kind::EmployeeName, "Xj_Yh_jl", "Personnel_Name", Use::Guard, nullptr},
    {Kind::BranchName, "Fy_Sr_jl", "Chain_name", Use::Follow, nullptr},
    {Kind::BranchName, "Xj_Yh_jl", "Chain_name", Use::Follow, nullptr},
    {Kind::MoneyItemName, "Fy_Sr_jl", "mc", Use::Guard, nullptr},
    // A repair order belongs to the branch of the operator who took it in, and a settled one
    // names the account it was paid into; a sold unit in the parts repair register names its
    // goods, which the register's list reads with it.
    {Kind::BranchId, "Wxjl", "Chain_ID", Use::Guard, nullptr},
    {Kind::AccountName, "Wxjl", "Wxjl_Qj_Fkfs", Use::Guard, nullptr},
    {Kind::GoodsCode, "fcwx", "P_ID", Use::Guard, nullptr},
    // A price-protection line names its supplier, goods, account and employee.
    {Kind::SupplierCode, "ghsjb", "dw_id", Use::Guard, nullptr},
    {Kind::GoodsCode, "ghsjb", "p_id", Use::Guard, nullptr},
    {Kind::AccountName, "ghsjb", "fkfs", Use::Guard, nullptr},
    {Kind::EmployeeName, "ghsjb", "ygmc", Use::Guard, nullptr},
    // The goods editor's option lists are plain names the goods hold as text: a renamed unit,
    // model or warranty text is the goods' own, and a unit's name is also what the ledger, the
    // temporary documents and the stocktake sheets sold or counted it in (the counter tells a
    // split unit by its name).
    {Kind::UnitName, "PartBasic", "P_Unit", Use::Follow, nullptr},
    {Kind::UnitName, "PartBasic", "P_A_Unit", Use::Follow, nullptr},
    {Kind::UnitName, "StockChange", "T_P_Unit", Use::Follow, nullptr},
    {Kind::UnitName, "TempSheet", "T_P_Unit", Use::Follow, nullptr},
    {Kind::UnitName, "StockPD", "P_Unit", Use::Follow, nullptr},
    {Kind::UnitName, "StockPD", "T_P_Unit", Use::Follow, nullptr},
    {Kind::BrandName, "PartBasic", "P_Brand", Use::Follow, nullptr},
    {Kind::WarrantyText, "PartBasic", "p_bxsm", Use::Follow, nullptr},
};

const std::vector<Master> kMasters = {
    {Kind::WarehouseName, "WareBasic", "W_Name", "该仓库已经在使用，不能删除！"},
    {Kind::BranchId, "Chain", "Chain_ID", "该分店已经在使用不能被删除！", "01", "该分店为系统默认不能被删除！"},
    {Kind::BranchName, "Chain", "Chain_Name", nullptr},
    {Kind::AccountName, "Settlement", "Settlement", "该付款方式已经在使用，不能删除！"},
    {Kind::CustomerCode, "CustomerBasic", "C_ID", "该客户已经发生过业务，不能删除！"},
    {Kind::SupplierCode, "ProvideBasic", "Provide_id", "该供货商已经发生过业务，不能删除！"},
    {Kind::EmployeeName, "PersonnelBasic", "Personnel_Name", "该员工已经发生过业务，不能删除！"},
    {Kind::EmployeeCode, "PersonnelBasic", "Personnel_id", nullptr},
    {Kind::GoodsCode, "PartBasic", "P_ID", "该商品已经在使用，不能删除！"},
    {Kind::MemberTypeName, "Member_Type", "M_T_Name", "该会员类型已经在使用，不能删除！"},
    // Deleting a member is the member methods' business: they refuse a card with stored value.
    {Kind::MemberCode, "Member", "M_ID", nullptr},
    {Kind::MoneyItemName, "Fy_Sr", "mc", "该名称已经在使用，不能删除！"},
    // A name of the option lists may be deleted while goods hold it: the goods keep their text.
    {Kind::UnitName, "P_Unit", "P_Unit", nullptr, nullptr, nullptr, true},
    {Kind::BrandName, "P_Brand", "P_Brand", nullptr, nullptr, nullptr, true},
    {Kind::WarrantyText, "P_bxsm", "P_bxsm", nullptr, nullptr, nullptr, true},
};

const std::vector<Exclusion> kExclusions = {
    {"Users", "Chain_ID", "an operator of a removed branch keeps its code and is asked for a branch at the next save"},
    {"Member", "Chain_ID", "the branch a member joined at; no stock movement"},
    {"Kdxx", "Chain_ID", "a courier listed for a branch; no stock movement"},
    {"M_Money", "Chain_ID", "the branch of the operator who booked a top-up; no stock movement"},
    {"Part_Money", "Chain_ID", "the branch of the operator who last saved a promotion price; no stock movement"},
    {"Style", "P_ID",
     "a template line's part, read through a left join: a goods deleted or recoded leaves the line"
     " with its part type, to be picked again"},
    {"Style_Access", "p_id", "a part type of the front desk: a category's name, not a goods code"},
    // The ledger's summaries follow its rows: a code renamed in StockChange moves them by its
    // triggers, and a record in use is found in the ledger itself.
    {"LedgerGoodsSum", "P_ID", "the ledger's sums, moved by its triggers when its rows change"},
    {"LedgerGoodsSum", "W_Name", "the ledger's sums, moved by its triggers when its rows change"},
    {"LedgerDaySum", "W_Name", "the ledger's sums, moved by its triggers when its rows change"},
    {"LedgerDaySum", "Chain_id", "the ledger's sums, moved by its triggers when its rows change"},
    {"LedgerPartnerSum", "DW_ID", "the ledger's sums, moved by its triggers when its rows change"},
    {"LedgerGoodsSum", "T_P_Unit", "the ledger's sums, moved by its triggers when its rows change"},
};

struct KeyNames {
    Kind kind;
    const char* names;   // lower case, separated by blanks
};
const KeyNames kKeyNames[] = {
    {Kind::WarehouseName, "w_name w_name_kcdb ckmc"},
    {Kind::BranchId, "chain_id"},
    {Kind::BranchName, "chain_name"},
    {Kind::AccountName, "settlement xjyh"},
    {Kind::CustomerCode, "c_id"},
    {Kind::SupplierCode, "provide_id"},
    {Kind::EmployeeName, "personnel_name c_personnel_name ht_myyg mryg mobile_myyg"},
    {Kind::GoodsCode, "p_id"},
    {Kind::MemberTypeName, "m_type hylx"},
    {Kind::MemberCode, "m_id"},
    {Kind::UnitName, "p_unit p_a_unit t_p_unit"},
    {Kind::BrandName, "p_brand"},
    {Kind::WarrantyText, "p_bxsm"},
};

QString ident(const char* name) { return QLatin1Char('"') + QLatin1String(name) + QLatin1Char('"'); }

QString rowFilter(const Reference& r, const QString& valueExpr)
{
    QString where = ident(r.column) + QStringLiteral(" = ") + valueExpr;
    if (r.condition) where += QStringLiteral(" AND (") + QLatin1String(r.condition) + QLatin1Char(')');
    return where;
}

QString triggerName(const Master& m)
{
    return QStringLiteral("qm_guard_") + QLatin1String(m.table) + QLatin1Char('_') + QLatin1String(m.column);
}

QString renameTriggerName(const Master& m)
{
    return QStringLiteral("qm_rename_") + QLatin1String(m.table) + QLatin1Char('_') + QLatin1String(m.column);
}

}   // namespace

const std::vector<Reference>& references() { return kReferences; }

std::vector<Reference> referencesOf(Kind kind)
{
    std::vector<Reference> out;
    for (const Reference& r : kReferences)
        if (r.kind == kind) out.push_back(r);
    return out;
}

const std::vector<Master>& masters() { return kMasters; }

const Master* masterOf(Kind kind)
{
    for (const Master& m : kMasters)
        if (m.kind == kind) return &m;
    return nullptr;
}

const Master* masterKeyedBy(const QString& table, const QString& column)
{
    for (const Master& m : kMasters)
        if (table.compare(QLatin1String(m.table), Qt::CaseInsensitive) == 0
            && column.compare(QLatin1String(m.column), Qt::CaseInsensitive) == 0)
            return &m;
    return nullptr;
}

const std::vector<Exclusion>& exclusions() { return kExclusions; }

QStringList keyColumnNames(Kind kind)
{
    for (const KeyNames& k : kKeyNames)
        if (k.kind == kind) return QString::fromLatin1(k.names).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return {};
}

bool isNamedIn(sql::Database& db, const Reference& ref, const QString& value, QString* error)
{
    const sql::Result r = db.queryNative(QStringLiteral("SELECT 1 FROM ") + ident(ref.table) + QStringLiteral(" WHERE ")
                                             + rowFilter(ref, QStringLiteral("?1")) + QStringLiteral(" LIMIT 1"),
                                         {qm::Value(value)});
    if (!r.ok) {
        if (error) *error = r.error;
        return false;
    }
    return !r.packet.rows.empty();
}

std::optional<QString> findUse(sql::Database& db, Kind kind, const QString& value, QString* error)
{
    for (const Reference& ref : kReferences) {
        if (ref.kind != kind || ref.use != Use::Guard) continue;
        QString e;
        if (isNamedIn(db, ref, value, &e)) return QString::fromLatin1(ref.table);
        if (!e.isEmpty()) {
            if (error) *error = e;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

bool renameKey(sql::Database& db, Kind kind, const QString& oldValue, const QString& newValue, QString* error)
{
    if (oldValue == newValue) return true;
    for (const Reference& ref : kReferences) {
        if (ref.kind != kind) continue;
        const sql::Result r = db.execNative(QStringLiteral("UPDATE ") + ident(ref.table) + QStringLiteral(" SET ")
                                                + ident(ref.column) + QStringLiteral(" = ?1 WHERE ")
                                                + rowFilter(ref, QStringLiteral("?2")),
                                            {qm::Value(newValue), qm::Value(oldValue)});
        if (!r.ok) {
            if (error) *error = r.error;
            return false;
        }
    }
    return true;
}

bool dropDeleteGuards(sql::Database& db, QString* error)
{
    for (const Master& m : kMasters)
        for (const QString& name : {triggerName(m), renameTriggerName(m)}) {
            const sql::Result r = db.execNative(QStringLiteral("DROP TRIGGER IF EXISTS ") + name);
            if (!r.ok) {
                if (error) *error = r.error;
                return false;
            }
        }
    return true;
}

namespace {

// A key a client text renamed, carried into every row that names it by the same statement.
bool createRenameCarrier(sql::Database& db, const Master& m, QString* error)
{
    const QString name = renameTriggerName(m);
    QStringList carries;
    for (const Reference& ref : kReferences)
        if (ref.kind == m.kind && db.hasTable(QString::fromLatin1(ref.table)))
            carries << QStringLiteral("UPDATE ") + ident(ref.table) + QStringLiteral(" SET ") + ident(ref.column)
                    + QStringLiteral(" = NEW.") + ident(m.column) + QStringLiteral(" WHERE ")
                    + rowFilter(ref, QStringLiteral("OLD.") + ident(m.column));
    sql::Result r = db.execNative(QStringLiteral("DROP TRIGGER IF EXISTS ") + name);
    if (r.ok && m.clientRenames && !carries.isEmpty() && db.hasTable(QString::fromLatin1(m.table)))
        r = db.execNative(
            QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 WHEN OLD.%2 IS NOT NEW.%2 BEGIN %4; END")
                .arg(name, ident(m.column), ident(m.table), carries.join(QStringLiteral("; "))));
    if (!r.ok && error) *error = r.error;
    return r.ok;
}

}   // namespace

bool createDeleteGuards(sql::Database& db, QString* error)
{
    for (const Master& m : kMasters) {
        if (!createRenameCarrier(db, m, error)) return false;
        QStringList cascades;
        for (const Reference& ref : kReferences)
            if (ref.kind == m.kind && ref.use == Use::Cascade && db.hasTable(QString::fromLatin1(ref.table)))
                cascades << QStringLiteral("DELETE FROM ") + ident(ref.table) + QStringLiteral(" WHERE ")
                        + rowFilter(ref, QStringLiteral("OLD.") + ident(m.column));
        const QString cascadeName = triggerName(m) + QStringLiteral("_rows");
        sql::Result c = db.execNative(QStringLiteral("DROP TRIGGER IF EXISTS ") + cascadeName);
        if (c.ok && !cascades.isEmpty())
            c = db.execNative(QStringLiteral("CREATE TRIGGER ") + cascadeName + QStringLiteral(" AFTER DELETE ON ")
                              + ident(m.table) + QStringLiteral(" BEGIN ") + cascades.join(QStringLiteral("; "))
                              + QStringLiteral("; END"));
        if (!c.ok) {
            if (error) *error = c.error;
            return false;
        }
        if (!m.inUseText) continue;
        QStringList checks;
        if (m.fixedKey)
            checks << QStringLiteral("SELECT RAISE(ABORT, %1) WHERE OLD.%2 = %3")
                          .arg(sql::quote(QString::fromUtf8(m.fixedText)), ident(m.column),
                               sql::quote(QString::fromUtf8(m.fixedKey)));
        QStringList uses;
        for (const Reference& ref : kReferences)
            if (ref.kind == m.kind && ref.use == Use::Guard && db.hasTable(QString::fromLatin1(ref.table)))
                uses << QStringLiteral("EXISTS (SELECT 1 FROM ") + ident(ref.table) + QStringLiteral(" WHERE ")
                        + rowFilter(ref, QStringLiteral("OLD.") + ident(m.column)) + QLatin1Char(')');
        if (!uses.isEmpty())
            checks << QStringLiteral("SELECT RAISE(ABORT, %1) WHERE %2")
                          .arg(sql::quote(QString::fromUtf8(m.inUseText)), uses.join(QStringLiteral(" OR ")));
        const QString name = triggerName(m);
        sql::Result r = db.execNative(QStringLiteral("DROP TRIGGER IF EXISTS ") + name);
        if (r.ok && !checks.isEmpty())
            r = db.execNative(QStringLiteral("CREATE TRIGGER ") + name + QStringLiteral(" BEFORE DELETE ON ")
                              + ident(m.table) + QStringLiteral(" BEGIN ") + checks.join(QStringLiteral("; "))
                              + QStringLiteral("; END"));
        if (!r.ok) {
            if (error) *error = r.error;
            return false;
        }
    }
    return true;
}

}   // namespace qm::schema::refs
