/*
 * Holds the settings forms' logic apart from their widgets: it checks input, packs it into data
 * sets for server calls and composes SQL texts, but sends nothing itself. A form is expected to
 * run checkOperator or checkChain before the matching packet function, since the packet functions
 * trim most text but refuse nothing. System parameters travel from a row through parametersFromRow
 * into a struct, then out through parametersStatement to the database and applyParameters to the
 * running program. Only that last function changes shared state.
 */
#include "backoffice/settings/SettingsLogic.h"
#include "core/net/U_Public.h"
#include "platform/sql/SqlDatabase.h"

namespace qm::settings {

namespace {

// The three lists run in parallel: entry i of each describes the same column. The loops count by
// fields alone, so a shorter sizes or values list would be read past its end. Columns whose type
// has no length take size 0.
rpc::Variant oneRow(const std::vector<std::pair<QString, FieldType>>& fields, const std::vector<int>& sizes,
                    const std::vector<Value>& values)
{
    DataSet ds;
    for (std::size_t i = 0; i < fields.size(); ++i) ds.addFieldDef(fields[i].first, fields[i].second, sizes[i]);
    ds.createDataSet();
    ds.append();
    for (std::size_t i = 0; i < fields.size(); ++i) ds.setValue(fields[i].first, values[i]);
    ds.post();
    return rpc::Variant::fromDataSet(ds);
}

}   // namespace

// ---- rights editor

std::vector<bool> loadModule(const QString& rights, int children)
{
    // Character p of the string is the tick of child p. Missing characters count as unticked and
    // surplus ones are ignored: "101" with five children gives true, false, true, false, false. A
    // negative count gives an empty list.
    std::vector<bool> ticks(std::size_t(std::max(children, 0)), false);
    for (int p = 0; p < children && p < rights.size(); ++p) ticks[std::size_t(p)] = rights.at(p) == QLatin1Char('1');
    return ticks;
}

// Looks only at which characters occur: "111" is Ticked, "110" is Partly, and "000" or an empty
// string is Unticked.
NodeState moduleState(const QString& rights)
{
    const bool zero = rights.contains(QLatin1Char('0'));
    const bool one = rights.contains(QLatin1Char('1'));
    if (!one) return NodeState::Unticked;
    return zero ? NodeState::Partly : NodeState::Ticked;
}

// The reverse of loadModule, one character per child. A stored string shorter than the module
// comes back padded: "1" loaded for three children is saved as "100".
QString saveModule(const std::vector<bool>& ticks)
{
    QString s;
    s.reserve(qsizetype(ticks.size()));
    for (bool t : ticks) s += t ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

// The box's entry for nobody is display text only; it is stored as an empty string, while other
// text passes unchanged.
QString storedStaff(const QString& boxText) { return boxText == kNone ? QString() : boxText; }

// Builds the full row of 19 columns every time. Values that belong to a hidden tab are not left
// out but sent blank, so saving with mobileTab false sends empty strings for the four mobile
// modules even if v.strings still holds ticks for them.
rpc::Variant rightsPacket(const RightsEditorValues& v)
{
    using rights::Str;
    // The enum value serves as the array index, so v.strings must be in the order of rights::Str.
    const auto str = [&](Str s) { return v.strings[std::size_t(s)]; };
    const auto shown = [](bool tab, const QString& s) { return tab ? s : QString(); };
    DataSet ds;
    const char* const names[] = {"U_Setup",     "U_Purchase",  "U_Sale",      "U_Kc",        "U_Money",
                                 "U_Other",     "U_POS",       "U_Member",    "mryg",        "yhje",
                                 "Mobile_Jbxx", "Mobile_Xsgl", "Mobile_Jhgl", "Mobile_Kcgl", "ID",
                                 "U_Zj",        "u_wx",        "Mobile_Myyg", "Ht_Myyg"};
    // Every name set further down must be in this list, as the columns are fixed once
    // createDataSet runs. Only yhje is money; the rest, ID included, are strings of up to 50
    // characters.
    for (const char* n : names) {
        const QString name = QLatin1String(n);
        if (name == QLatin1String("yhje")) ds.addFieldDef(name, FieldType::Currency);
        else ds.addFieldDef(name, FieldType::String, 50);
    }
    ds.createDataSet();
    ds.append();
    ds.setValue(QStringLiteral("U_Setup"), str(Str::Setup));
    ds.setValue(QStringLiteral("U_Purchase"), str(Str::Purchase));
    ds.setValue(QStringLiteral("U_Sale"), str(Str::Sale));
    ds.setValue(QStringLiteral("U_Kc"), str(Str::Kc));
    ds.setValue(QStringLiteral("U_Money"), str(Str::Money));
    ds.setValue(QStringLiteral("U_Other"), str(Str::Other));
    ds.setValue(QStringLiteral("U_POS"), shown(v.frontDeskTab, str(Str::POS)));
    ds.setValue(QStringLiteral("U_Member"), str(Str::Member));
    const QString front = v.frontDeskStaff.isEmpty() ? QString() : storedStaff(v.frontDeskStaff);
    ds.setValue(QStringLiteral("mryg"), v.frontDeskTab ? front : QString());
    // With the front desk tab hidden the discount goes out as zero, whatever amount the editor
    // still holds.
    ds.setValue(QStringLiteral("yhje"), Value(v.frontDeskTab ? v.discount : Currency()));
    ds.setValue(QStringLiteral("Mobile_Jbxx"), shown(v.mobileTab, str(Str::MobileJbxx)));
    ds.setValue(QStringLiteral("Mobile_Xsgl"), shown(v.mobileTab, str(Str::MobileXsgl)));
    ds.setValue(QStringLiteral("Mobile_Jhgl"), shown(v.mobileTab, str(Str::MobileJhgl)));
    ds.setValue(QStringLiteral("Mobile_Kcgl"), shown(v.mobileTab, str(Str::MobileKcgl)));
    ds.setValue(QStringLiteral("ID"), v.id);
    // This column depends on assemblyTab, whereas U_POS, mryg and yhje depend on frontDeskTab, so
    // the two can be blanked independently.
    ds.setValue(QStringLiteral("U_Zj"), shown(v.assemblyTab, str(Str::Zjqx)));
    ds.setValue(QStringLiteral("u_wx"), str(Str::Wx));
    ds.setValue(QStringLiteral("Mobile_Myyg"), v.mobileStaff);
    ds.setValue(QStringLiteral("Ht_Myyg"), storedStaff(v.backOfficeStaff));
    ds.post();
    return rpc::Variant::fromDataSet(ds);
}

// ---- operator editor

std::optional<Refusal> checkOperator(const OperatorInput& in)
{
    // The checks stop at the first failure, so their order decides which message the user sees.
    // Each refusal also names the control that should get the focus.
    if (in.name.trimmed().isEmpty()) return Refusal{QStringLiteral("操作员名称不能为空！"), OperatorFocus::Name};
    // Both sides are trimmed because operatorPacket trims the password too: "ab " and "ab" agree
    // here and "ab" is what gets sent. Two empty boxes also agree, so a change may leave the
    // password blank.
    if (in.password.trimmed() != in.confirmation.trimmed())
        return Refusal{QStringLiteral("两次输入的密码不相同，请重新输入！"), OperatorFocus::Password};
    if (in.chainId.isEmpty()) return Refusal{QStringLiteral("请选择所属分店！"), OperatorFocus::Branch};
    // One ticked area out of the four is enough. No single control is at fault, so the focus is
    // left as None.
    if (!in.backOffice && !in.assembly && !in.pointOfSale && !in.mobile)
        return Refusal{QStringLiteral("请选择操作权限！"), OperatorFocus::None};
    if (in.wares.isEmpty()) return Refusal{QStringLiteral("请选择可操作的仓库！"), OperatorFocus::Warehouses};
    return std::nullopt;
}

rpc::Variant operatorPacket(const OperatorInput& in)
{
    // Names, sizes and values must stay in step column by column. zt tells a new operator (0) from
    // a change (1) and is derived from the id, so an empty id means new.
    return oneRow({{"id", FieldType::String},
                   {"U_Name", FieldType::String},
                   {"U_Pass", FieldType::String},
                   {"U_Ht", FieldType::Boolean},
                   {"U_zj", FieldType::Boolean},
                   {"U_Qt", FieldType::Boolean},
                   {"U_Mobile", FieldType::Boolean},
                   {"Old_U_Name", FieldType::String},
                   {"zt", FieldType::Integer},
                   {"Chain_ID", FieldType::String},
                   {"Chain_name", FieldType::String}},
                  {20, 20, 20, 0, 0, 0, 0, 50, 0, 20, 100},
                  {in.id, in.name.trimmed(), in.password.trimmed(), in.backOffice, in.assembly, in.pointOfSale,
                   in.mobile, in.oldName, qint64(in.id.isEmpty() ? 0 : 1), in.chainId, in.chainName});
}

// Sends one row per warehouse. An empty list still gives a data set with its column defined, only
// without rows.
rpc::Variant warehousePacket(const QStringList& wares)
{
    DataSet ds;
    ds.addFieldDef(QStringLiteral("W_Name"), FieldType::String, 50);
    ds.createDataSet();
    for (const QString& w : wares) {
        ds.append();
        ds.setValue(QStringLiteral("W_Name"), w);
        ds.post();
    }
    return rpc::Variant::fromDataSet(ds);
}

// ---- warehouses of the signed-in operator

void wareAdded(QStringList& wares, const QString& name)
{
    // Keeps each name in the list once; wareRenamed relies on this too.
    if (!wares.contains(name)) wares << name;
}

void wareRenamed(QStringList& wares, const QString& oldName, const QString& newName)
{
    // A rename matters only to an operator who holds the warehouse; without this test the new name
    // would be added to a list that never had the old one. Renaming B to C turns A, B, D into A,
    // D, C, so the entry moves to the end, and a C already present is not doubled.
    if (!wares.contains(oldName)) return;
    wares.removeAll(oldName);
    wareAdded(wares, newName);
}

// A name that is not in the list changes nothing.
void wareRemoved(QStringList& wares, const QString& name) { wares.removeAll(name); }

// ---- branches

QString chainListSql(bool showStopped)
{
    return showStopped ? QStringLiteral("select * from Chain")
                       : QStringLiteral("select * from Chain where Chain_Stop=0");
}

QString chainUseSql(const QString& code)
{
    // Gives the number of StockChange rows that carry the branch code. chainDeleteSql has no such
    // condition of its own, so whoever deletes has to look at this count first.
    return QStringLiteral("select count(Chain_id) from StockChange where Chain_id=") + sql::quote(code);
}

QString chainDeleteSql(const QString& code)
{
    return QStringLiteral("delete from Chain where Chain_id=") + sql::quote(code);
}

std::optional<QString> checkChain(const ChainInput& in)
{
    if (in.id.trimmed().isEmpty()) return QStringLiteral("分店编号不能为空，请重新输入！");
    if (in.name.trimmed().isEmpty()) return QStringLiteral("分店名称不能为空，请重新输入！");
    // Applies to changes only, and the code is trimmed first, so " 01" is held to the same rule as
    // "01".
    if (!in.isNew && in.id.trimmed() == QLatin1String("01") && in.stop) return QStringLiteral("总店不能停止使用！");
    return std::nullopt;
}

rpc::Variant chainPacket(const ChainInput& in)
{
    // zt is 0 for a new branch and 1 for a change. The old name is sent only with a change; for a
    // new branch it is blank whatever the struct holds.
    return oneRow({{"Chain_ID", FieldType::String},
                   {"Chain_Name", FieldType::String},
                   {"Chain_Tel", FieldType::String},
                   {"Chain_Address", FieldType::String},
                   {"Chain_bz", FieldType::String},
                   {"Chain_Stop", FieldType::Boolean},
                   {"zt", FieldType::Integer},
                   {"Old_Chain_Name", FieldType::String}},
                  {50, 50, 50, 250, 250, 0, 0, 50},
                  {in.id.trimmed(), in.name.trimmed(), in.tel.trimmed(), in.address.trimmed(), in.remark.trimmed(),
                   in.stop, qint64(in.isNew ? 0 : 1), in.isNew ? QString() : in.oldName});
}

// ---- payment accounts

QString settlementUseSql(const QString& name)
{
    // The same pattern as for branches: a count of StockChange rows using the account, kept
    // separate from the delete, which does not test for use.
    return QStringLiteral("select count(Settlement) from StockChange where Settlement=") + sql::quote(name);
}

QString settlementDeleteSql(const QString& name)
{
    return QStringLiteral("delete from Settlement where Settlement=") + sql::quote(name);
}

// The codes differ from those of operators and branches: here zt is 1 for a new account and 2 for
// a change, so the value cannot be shared between the packets.
rpc::Variant settlementPacket(const SettlementInput& in)
{
    return oneRow({{"Settlement", FieldType::String},
                   {"S_Money", FieldType::Currency},
                   {"zt", FieldType::Integer},
                   {"Old_Settlement", FieldType::String},
                   {"jhqk", FieldType::Boolean},
                   {"xsqk", FieldType::Boolean}},
                  {50, 0, 0, 50, 0, 0},
                  {in.name.trimmed(), Value(in.money), qint64(in.isNew ? 1 : 2), in.isNew ? QString() : in.oldName,
                   in.jhqk, in.xsqk});
}

// ---- system parameters

Parameters parametersFromRow(const DataSet& row, Parameters p)
{
    // p comes in by value and carries the defaults. A closed or empty data set returns them
    // untouched, and below, a column absent from the row leaves its field as it was.
    if (!row.active() || row.isEmpty()) return p;
    const auto has = [&](const char* f) { return row.fieldIndex(QLatin1String(f)) >= 0; };
    const auto flag = [&](const char* f, bool& out) {
        if (has(f)) out = row.value(row.fieldIndex(QLatin1String(f))).toBool();
    };
    const auto number = [&](const char* f, int& out) {
        if (has(f)) out = int(row.value(row.fieldIndex(QLatin1String(f))).toInt());
    };
    const auto text = [&](const char* f, QString& out) {
        if (has(f)) out = row.value(row.fieldIndex(QLatin1String(f))).toString();
    };
    // The on/off state of the price check has no column of its own and is derived from the amount:
    // 12.50 loads as on, 0 as off. If the column is absent, both fields keep the incoming values.
    if (has("PurchasePrice_TS")) {
        p.purchasePriceTs = row.value(row.fieldIndex(QStringLiteral("PurchasePrice_TS"))).toCurrency();
        p.priceCheck = p.purchasePriceTs != Currency();
    }
    flag("P_MinimumPrice_TS", p.minimumPrice);
    flag("Fkc", p.fkc);
    flag("CK_TS", p.ckTs);
    flag("SelectMH", p.selectMh);
    number("POSws", p.posWs);
    flag("SPid", p.spid);
    flag("MemberID", p.memberId);
    flag("SMS_TX", p.smsTx);
    flag("POSws_zt", p.posWsZt);
    text("xjyh", p.xjyh);
    text("ckmc", p.ckmc);
    flag("Setup_ygxx", p.ygxx);
    flag("Setup_Kcdb", p.kcdb);
    flag("Setup_Kcdb_Cbj", p.kcdbCbj);
    flag("Setup_Mrkh", p.mrkh);
    number("Setup_Xyed", p.xyed);
    // Read into a local first so that a stored value outside 0 to 2 cannot replace the default.
    // The starting -1 fails the range test, so an absent column also leaves p.qtdj alone.
    int qtdj = -1;
    number("qtdj", qtdj);
    if (qtdj >= 0 && qtdj <= 2) p.qtdj = qtdj;
    return p;
}

// Writes all parameters in one update with no where clause, so it applies to every row of
// Sys_Setup. True is written as -1 and false as 0. SPidws is always written as 5; whether it is in
// use is told by SPid.
QString parametersStatement(const Parameters& p)
{
    const auto f = [](bool b) { return b ? QStringLiteral("-1") : QStringLiteral("0"); };
    const auto n = [](int i) { return QString::number(i); };
    // A switched-off check must be written as 0.00, because parametersFromRow takes any other
    // amount as on. With 12.50 left in the struct and priceCheck false, the statement still says
    // 0.00.
    const Currency amount = p.priceCheck ? p.purchasePriceTs : Currency();
    return QStringLiteral("update Sys_Setup set PurchasePrice_TS=") + amount.toFixed(2)
        + QStringLiteral(",P_MinimumPrice_TS=") + f(p.minimumPrice) + QStringLiteral(",Fkc=") + f(p.fkc)
        + QStringLiteral(",CK_TS=") + f(p.ckTs) + QStringLiteral(",SelectMH=") + f(p.selectMh)
        + QStringLiteral(",POSws=") + n(p.posWs) + QStringLiteral(",SPid=") + f(p.spid) + QStringLiteral(",SPidws=5")
        + QStringLiteral(",MemberID=") + f(p.memberId) + QStringLiteral(",SMS_TX=") + f(p.smsTx)
        + QStringLiteral(",POSws_zt=") + f(p.posWsZt) + QStringLiteral(",xjyh=") + sql::quote(p.xjyh)
        + QStringLiteral(",ckmc=") + sql::quote(p.ckmc) + QStringLiteral(",Setup_ygxx=") + f(p.ygxx)
        + QStringLiteral(",Setup_Kcdb=") + f(p.kcdb) + QStringLiteral(",Setup_Kcdb_Cbj=") + f(p.kcdbCbj)
        + QStringLiteral(",Setup_Mrkh=") + f(p.mrkh) + QStringLiteral(",Setup_Xyed=") + n(p.xyed)
        + QStringLiteral(",qtdj=") + n(p.qtdj);
}

// Copies the values into the state returned by pub(), where other code in the process can read
// them. It does not touch the database, so saving needs parametersStatement as well.
void applyParameters(const Parameters& p)
{
    PublicState& s = pub();
    s.PurchasePrice_TS = p.priceCheck ? p.purchasePriceTs : Currency();
    s.P_MinimumPrice_TS = p.minimumPrice;
    s.Fkc = p.fkc;
    s.CK_TS = p.ckTs;
    // The two settings fold into one number here: 5 when spid is on, 0 when it is off, unlike the
    // database, where SPidws stays 5 either way.
    s.SPidws = p.spid ? 5 : 0;
    s.MemberID = p.memberId;
    s.SMS_TX = p.smsTx;
    s.Setup_ygxx = p.ygxx;
    s.Setup_Kcdb_Cbj = p.kcdbCbj;
    s.Setup_Mrkh = p.mrkh;
    s.Setup_Xyed = p.xyed;
}

}   // namespace qm::settings
