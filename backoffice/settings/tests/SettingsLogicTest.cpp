// The settings forms' rules without a window: rights strings into the editor's trees and
// back, the packets the editors send, the operator editor's checks in order, and the
// system-parameter statement with the per-run copies it refreshes.
#include "backoffice/settings/SettingsLogic.h"
#include "core/net/U_Public.h"
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace qm::settings {
namespace {

using Packet = std::unique_ptr<DataSet>;

// Unpacks a packet into a DataSet the caller owns and puts the cursor on the first row, so that
// text() and value() read that row. Tests use it to look at an editor's packet by field name.
Packet loaded(const rpc::Variant& packet)
{
    auto ds = std::make_unique<DataSet>();
    packet.loadInto(*ds);
    ds->first();
    return ds;
}

// Looks a field up by name on the current row, so the DataSet must already stand on a row, as
// loaded() leaves it.
QString text(const Packet& ds, const char* f) { return ds->value(ds->fieldIndex(QLatin1String(f))).toString(); }
Value value(const Packet& ds, const char* f) { return ds->value(ds->fieldIndex(QLatin1String(f))); }

// Each case runs a stored string through loadModule() and back through saveModule() with no tick
// changed. What differs afterwards is the padding, cutting or normalising done on the way: "111"
// for 38 children comes back as 111 and 35 zeros.
TEST(RightsStrings, LoadAndSaveFollowTheStringPositionByPosition)
{
    struct Case {
        const char* name;
        QString stored;
        int children;
        // The state is taken from the stored string alone, not from the child count: "111" counts
        // as Ticked although 35 of its 38 children load unticked, and "1x1" is Ticked although its
        // middle child loads as refused.
        NodeState state;
        QString saved;   // written back unchanged
    };
    QString eleven(22, QLatin1Char('1'));
    // Positions in a rights string count from 1 and QString indexes from 0, so index 10 is
    // position 11.
    eleven[10] = QLatin1Char('0');
    const Case cases[] = {
        {"zero at 11 of 22", eleven, 22, NodeState::Partly, eleven},
        {"short sale string", QStringLiteral("111"), 38, NodeState::Ticked, QStringLiteral("111") + QString(35, '0')},
        {"empty string", QString(), 9, NodeState::Unticked, QString(9, '0')},
        {"all granted", QString(7, '1'), 7, NodeState::Ticked, QString(7, '1')},
        {"longer than the module", QString(14, '1'), 12, NodeState::Ticked, QString(12, '1')},
        {"other characters count as refused", QStringLiteral("1x1"), 3, NodeState::Ticked, QStringLiteral("101")},
    };
    for (const Case& c : cases) {
        const std::vector<bool> ticks = loadModule(c.stored, c.children);
        // The vector has one entry for each child whatever the length of the string: 14 characters
        // for 12 children give 12 ticks, an empty string for 9 children gives 9 unticked ones.
        ASSERT_EQ(int(ticks.size()), c.children) << c.name;
        EXPECT_EQ(moduleState(c.stored), c.state) << c.name;
        EXPECT_EQ(saveModule(ticks), c.saved) << c.name;
    }
    // The zero must land on exactly one child: index 10 is refused while its neighbour at index 9
    // stays granted.
    EXPECT_FALSE(loadModule(eleven, 22)[10]);
    EXPECT_TRUE(loadModule(eleven, 22)[9]);
}

TEST(RightsStrings, HiddenTabsAndTheNoneChoiceShapeThePacket)
{
    RightsEditorValues v;
    v.id = QStringLiteral("07");
    // Every string is filled with ones to its full length, so an empty field in the packet can
    // only come from a hidden tab and not from missing input.
    for (const rights::StringLayout& s : rights::kStrings) v.strings[std::size_t(s.id)] = QString(s.length, '1');
    v.frontDeskStaff = QStringLiteral("李娜");
    v.mobileStaff = kNone;
    v.backOfficeStaff = kNone;
    // A discount other than zero is needed here, since the hidden front desk tab must turn it into
    // zero in yhje.
    v.discount = Currency::fromInt(30);

    // Every tab hidden but the back office's.
    Packet hidden = loaded(rightsPacket(v));
    EXPECT_EQ(text(hidden, "U_Setup"), QString(22, '1'));   // tree 1 always counts
    EXPECT_EQ(text(hidden, "u_wx"), QString(12, '1'));
    // These fields belong to the hidden tabs and go out empty although the values hold full
    // strings and a front desk name.
    for (const char* f : {"U_POS", "U_Zj", "Mobile_Xsgl", "Mobile_Jhgl", "Mobile_Kcgl", "Mobile_Jbxx", "mryg"})
        EXPECT_TRUE(text(hidden, f).isEmpty()) << f;
    EXPECT_EQ(value(hidden, "yhje").toCurrency(), Currency());
    EXPECT_EQ(text(hidden, "Mobile_Myyg"), kNone);   // the mobile end keeps the text
    // The back office sends kNone as an empty field, unlike Mobile_Myyg, which carries the text
    // itself.
    EXPECT_TRUE(text(hidden, "Ht_Myyg").isEmpty());
    EXPECT_EQ(text(hidden, "ID"), QStringLiteral("07"));

    // The same values with the three tabs shown: the strings, the name and the discount that were
    // blanked before must now come through untouched.
    v.frontDeskTab = v.mobileTab = v.assemblyTab = true;
    v.backOfficeStaff = QStringLiteral("张伟");
    Packet shown = loaded(rightsPacket(v));
    EXPECT_EQ(text(shown, "U_POS"), QString(9, '1'));
    EXPECT_EQ(text(shown, "U_Zj"), QString(7, '1'));
    EXPECT_EQ(text(shown, "Mobile_Jbxx"), QString(14, '1'));
    EXPECT_EQ(text(shown, "mryg"), QStringLiteral("李娜"));
    EXPECT_EQ(value(shown, "yhje").toCurrency(), Currency::fromInt(30));
    EXPECT_EQ(text(shown, "Ht_Myyg"), QStringLiteral("张伟"));
    // With its tab shown the front desk still sends an empty mryg for kNone, so a hidden tab and
    // the none choice look alike in the packet.
    v.frontDeskStaff = kNone;
    EXPECT_TRUE(text(loaded(rightsPacket(v)), "mryg").isEmpty());
    // the packet's field order is the one the server method reads
    QStringList order;
    // Collects the field names in packet order, so that a swapped, added or dropped field fails
    // the comparison as well as a renamed one.
    for (const FieldDef& f : shown->fieldDefs()) order << f.name;
    EXPECT_EQ(order.join(','),
              QStringLiteral("U_Setup,U_Purchase,U_Sale,U_Kc,U_Money,U_Other,U_POS,U_Member,mryg,yhje,"
                             "Mobile_Jbxx,Mobile_Xsgl,Mobile_Jhgl,Mobile_Kcgl,ID,U_Zj,u_wx,Mobile_Myyg,Ht_Myyg"));
}

// Starts from an input that passes and spoils a copy for each case. Most cases break two things at
// once, and the refusal that comes back shows which check runs first.
TEST(OperatorEditor, ChecksInTheirOrderAndSendsTrimmedValues)
{
    OperatorInput ok;
    ok.name = QStringLiteral(" 王五 ");
    // Two spaces against a null confirmation: the passwords are compared after trimming, so both
    // count as empty and match.
    ok.password = QStringLiteral("  ");
    ok.confirmation = QString();
    ok.backOffice = true;
    ok.chainId = QStringLiteral("02");
    ok.chainName = QStringLiteral("天河分店");
    ok.wares = {QStringLiteral("主仓库")};
    EXPECT_FALSE(checkOperator(ok));   // spaces only is an empty password

    struct Case {
        // Changes a fresh copy of the valid input, so the damage of one case does not reach the
        // next.
        std::function<void(OperatorInput&)> spoil;
        const char* text;
        OperatorFocus focus;
    };
    const Case cases[] = {
        {[](OperatorInput& i) {
             // The name and the branch are both missing, and the name has to be told first.
             i.name = QStringLiteral("  ");
             i.chainId.clear();
         },
         "操作员名称不能为空！", OperatorFocus::Name},
        {[](OperatorInput& i) {
             // The passwords differ and no warehouse is chosen; the password check comes before
             // the warehouse check.
             i.password = QStringLiteral("a");
             i.wares.clear();
         },
         "两次输入的密码不相同，请重新输入！", OperatorFocus::Password},
        {[](OperatorInput& i) {
             // Without a branch and without any right chosen, the branch is told first.
             i.chainId.clear();
             i.backOffice = false;
         },
         "请选择所属分店！", OperatorFocus::Branch},
        {[](OperatorInput& i) {
             // Clearing the one right that was set leaves no right chosen. That is told before the
             // missing warehouse and has no field to focus.
             i.backOffice = false;
             i.wares.clear();
         },
         "请选择操作权限！", OperatorFocus::None},
        {[](OperatorInput& i) { i.wares.clear(); }, "请选择可操作的仓库！", OperatorFocus::Warehouses},
    };
    for (const Case& c : cases) {
        OperatorInput in = ok;
        c.spoil(in);
        const std::optional<Refusal> r = checkOperator(in);
        // Stops the test when nothing was refused, since the next lines dereference the optional.
        ASSERT_TRUE(r) << c.text;
        EXPECT_EQ(r->text, QString::fromUtf8(c.text));
        EXPECT_EQ(r->focus, c.focus) << c.text;
    }
    Packet packet = loaded(operatorPacket(ok));
    EXPECT_EQ(text(packet, "U_Name"), QStringLiteral("王五"));
    EXPECT_TRUE(text(packet, "U_Pass").isEmpty());
    // zt tells a new operator from an existing one: 0 while the input has no id, 1 once an id is
    // set, as the last check shows.
    EXPECT_EQ(value(packet, "zt").toInt(), 0);
    ok.id = QStringLiteral("05");
    EXPECT_EQ(value(loaded(operatorPacket(ok)), "zt").toInt(), 1);
}

TEST(WarehouseList, TheSignedInOperatorsListFollows)
{
    QStringList wares{QStringLiteral("主仓库"), QStringLiteral("门市仓库")};
    wareAdded(wares, QStringLiteral("新仓"));
    // Adding the same name again must leave a single entry.
    wareAdded(wares, QStringLiteral("新仓"));
    wareRenamed(wares, QStringLiteral("主仓库"), QStringLiteral("总仓"));
    wareRenamed(wares, QStringLiteral("别人的仓库"), QStringLiteral("改名"));   // not the operator's: nothing
    wareRemoved(wares, QStringLiteral("门市仓库"));
    // The comparison includes the order: the added warehouse stands before the renamed one, and
    // the removed one is gone.
    EXPECT_EQ(wares, (QStringList{QStringLiteral("新仓"), QStringLiteral("总仓")}));
}

// The whole statement is compared as text, so column order, number format and quoting are all
// fixed by it. A ticked flag is written as -1 and an unticked one as 0.
TEST(Parameters, StatementInColumnOrderWithFlagsAsMinusOne)
{
    Parameters p;
    p.priceCheck = false;
    // With priceCheck off this 15 is not written; the statement carries PurchasePrice_TS=0.00
    // instead.
    p.purchasePriceTs = Currency::fromInt(15);
    p.fkc = true;
    p.spid = false;
    p.posWs = 1;
    // The quote in this text and in the next must come out doubled inside the SQL literals.
    p.xjyh = QStringLiteral("O'Neil 卡");
    p.ckmc = QStringLiteral("王's 仓");
    p.xyed = 1;
    p.qtdj = 2;
    EXPECT_EQ(
        parametersStatement(p),
        QStringLiteral("update Sys_Setup set PurchasePrice_TS=0.00,P_MinimumPrice_TS=0,Fkc=-1,CK_TS=0,SelectMH=0,"
                       "POSws=1,SPid=0,SPidws=5,MemberID=0,SMS_TX=0,POSws_zt=-1,xjyh='O''Neil 卡',ckmc='王''s 仓',"
                       "Setup_ygxx=0,Setup_Kcdb=0,Setup_Kcdb_Cbj=0,Setup_Mrkh=0,Setup_Xyed=1,qtdj=2"));
    p.priceCheck = true;
    // With the check on, the amount itself is written with two decimals, so 12.5 becomes 12.50.
    p.purchasePriceTs = Currency::parse(QStringLiteral("12.5")).value();
    EXPECT_TRUE(parametersStatement(p).startsWith(QStringLiteral("update Sys_Setup set PurchasePrice_TS=12.50,")));

    // Both per-run copies are first set to the opposite of what is expected, so that the checks
    // below prove applyParameters() wrote them.
    pub().SPidws = 5;
    pub().Fkc = false;
    p.spid = false;
    applyParameters(p);
    // The per-run SPidws becomes 0 while spid is off, although the statement above still stores
    // SPidws=5 for the same setting.
    EXPECT_EQ(pub().SPidws, 0);
    EXPECT_TRUE(pub().Fkc);
    EXPECT_EQ(pub().PurchasePrice_TS, Currency::parse(QStringLiteral("12.5")).value());
    EXPECT_EQ(pub().Setup_Xyed, 1);
}

// The row has only six columns, which makes it possible to test three things together: reading
// flags, refusing a value outside the choices and falling back to the defaults for columns that
// are absent.
TEST(Parameters, RowReadsAnyNonZeroFlagAsTickedAndKeepsDefaultsForOddValues)
{
    DataSet row;
    for (const char* f : {"PurchasePrice_TS", "Fkc", "SPid", "POSws", "qtdj", "ckmc"})
        row.addFieldDef(QLatin1String(f),
                        QLatin1String(f) == QLatin1String("ckmc") ? FieldType::String : FieldType::Integer, 50);
    row.createDataSet();
    row.append();
    // Zero in the price column means the check is off; parametersFromRow() derives priceCheck from
    // it.
    row.setValue(QStringLiteral("PurchasePrice_TS"), qint64(0));
    row.setValue(QStringLiteral("Fkc"), qint64(-1));
    row.setValue(QStringLiteral("SPid"), qint64(0));
    row.setValue(QStringLiteral("POSws"), qint64(1));
    row.setValue(QStringLiteral("qtdj"), qint64(7));
    row.setValue(QStringLiteral("ckmc"), QStringLiteral("主仓库"));
    row.post();
    Parameters defaults;
    // Set explicitly so that the result can be told apart from the 7 in the row.
    defaults.qtdj = 0;
    const Parameters p = parametersFromRow(row, defaults);
    EXPECT_TRUE(p.fkc);
    EXPECT_FALSE(p.spid);
    EXPECT_FALSE(p.priceCheck);
    EXPECT_EQ(p.posWs, 1);
    EXPECT_EQ(p.qtdj, 0);   // no such choice: the design choice stays
    EXPECT_EQ(p.ckmc, QStringLiteral("主仓库"));
    EXPECT_TRUE(p.posWsZt);   // a column the row lacks keeps its default
}

}   // namespace
}   // namespace qm::settings
