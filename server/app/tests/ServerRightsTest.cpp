// The rights the server holds before the writers: the rule of a rights string, then every
// guarded writer called from outside by operators of each kind, answered or refused, and a
// refusal leaving the account set exactly as it was.
#include "core/net/ServerMethodsClient.h"
#include "core/net/U_Public.h"
#include "platform/rpc/Connection.h"
#include "platform/rpc/Errors.h"
#include "platform/sql/SqlDatabase.h"
#include "server/app/ServerRights.h"
#include "server/app/tests/AccountSetDump.h"
#include "tests/fixture/SignIn.h"
#include "tests/fixture/TestServer.h"
#include <QCryptographicHash>

using namespace qm;
using namespace qm::server;

namespace {

// ---- the rule, without a server

OperatorRights clerk(const QString& setup, const QString& purchase, bool backOffice = true)
{
    OperatorRights op;
    op.name = QStringLiteral("文员");
    op.backOffice = backOffice;
    op.strings[std::size_t(rights::Str::Setup)] = setup;
    op.strings[std::size_t(rights::Str::Purchase)] = purchase;
    return op;
}

TEST(RightsRule, OnlyAOneAtThePositionGrants)
{
    struct Case {
        const char* rights;
        int position;
        bool granted;
    } cases[] = {
        {"1111", 4, true}, {"1110", 4, false}, {"111", 4, false},   // too short grants nothing
        {"", 1, false},    {"2", 1, false},    {" 1", 1, false},  {"01", 2, true}, {"1", 0, false}, {"1", -1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(positionGranted(QString::fromLatin1(c.rights), c.position), c.granted)
            << c.rights << " @" << c.position;
}

TEST(RightsRule, WaysAndTheirRefusals)
{
    const QString full22(22, QLatin1Char('1'));
    QString no19 = full22;
    no19[18] = QLatin1Char('0');
    // The right itself, a string too short, the back-office flag, admin.
    EXPECT_TRUE(refusalFor(clerk(full22, {}), "Update_Initialization").isEmpty());
    EXPECT_EQ(refusalFor(clerk(no19, {}), "Update_Initialization"),
              QStringLiteral("您没有权限操作该功能！（一、系统设置：系统初始化）"));
    EXPECT_FALSE(refusalFor(clerk(full22.left(18), {}), "Update_Initialization").isEmpty());
    EXPECT_EQ(refusalFor(clerk(full22, {}, false), "Update_Initialization"),
              QStringLiteral("您没有权限操作该功能！操作员[文员]没有后台操作权限。"));
    OperatorRights admin = clerk({}, {});
    admin.name = QStringLiteral("admin");
    EXPECT_TRUE(refusalFor(admin, "Update_Initialization").isEmpty());
    admin.backOffice = false;
    EXPECT_FALSE(refusalFor(admin, "Update_Initialization").isEmpty());
    // Both rights of a save; the first way whose program the operator has is the one named.
    EXPECT_EQ(refusalFor(clerk({}, QStringLiteral("1")), "Save_cgjh"),
              QStringLiteral("您没有权限操作该功能！（二、商品进货：保存进货单(无该权限时只能临时保存进货单)）"));
    EXPECT_TRUE(refusalFor(clerk({}, QStringLiteral("1")), "Save_Temp_Dj").isEmpty());
    EXPECT_TRUE(refusalFor(clerk({}, {}), "Select_xscx").isEmpty());   // not guarded
}

TEST(RightsRule, EveryWayNamesAWriterOfTheCatalogue)
{
    for (const Way& w : guardedWays()) {
        const catalogue::Method* m = catalogue::find(w.method);
        ASSERT_NE(m, nullptr) << w.method;
        EXPECT_TRUE(m->takesDatabase()) << w.method;
        for (const Requirement& r : {w.first, w.second}) {
            if (r.position > 0) {
                EXPECT_EQ(w.door == Door::BackOffice, rights::layout(r.string).tree == rights::Tree::BackOffice)
                    << w.method;
            }
        }
    }
}

// ---- from outside, against the real server

// Every operator here is made with admin's stored password, and signs in with it.
constexpr const char* kClerk = "后台文员小周";
constexpr const char* kCashier = "收银员小陈";
constexpr const char* kShort = "老账号小刘";
constexpr const char* kFitter = "装机员小王";
constexpr const char* kNobody = "";   // nobody signed in on the connection
constexpr const char* kOtherAccount = "qmother";

QString repeated(int n, int zeroAt1 = 0, int zeroAt2 = 0)
{
    QString s(n, QLatin1Char('1'));
    if (zeroAt1) s[zeroAt1 - 1] = QLatin1Char('0');
    if (zeroAt2) s[zeroAt2 - 1] = QLatin1Char('0');
    return s;
}

class ServerRightsTest : public qm::testing::ServerTest {
protected:
    static void SetUpTestSuite()
    {
        qm::testing::TestServer::Options options;
        options.moreAccounts = {{QString::fromLatin1(kOtherAccount), QStringLiteral("另一账套")}};
        startSuite(options);
        addOperator("11", kClerk, 1, 0, 0,
                    {repeated(22, 11, 19), repeated(26, 8, 23), repeated(38), repeated(20, 2), repeated(10)});
        addOperator("12", kCashier, 0, 1, 0, {}, QStringLiteral("111111111"));
        addOperator("13", kShort, 1, 0, 0,
                    {QStringLiteral("1111"), QStringLiteral("1"), QStringLiteral("11111111"), QStringLiteral("11")});
        addOperator("14", kFitter, 0, 0, 1, {}, {}, QStringLiteral("1"));
    }

    // A Users row straight into the account set; the strings in kStrings order from U_Setup.
    static void addOperator(const char* id, const char* name, int ht, int qt, int zj, const QStringList& backOffice,
                            const QString& pos = {}, const QString& zjqx = {})
    {
        QStringList strings = backOffice;
        while (strings.size() < 8) strings << QString();
        QStringList literals;
        for (const QString& s : strings) literals << QLatin1Char('\'') + s + QLatin1Char('\'');
        server().execStraight(
            QStringLiteral("insert into Users (id, U_Name, U_Pass, U_Ht, U_Qt, U_ZJ, U_Setup, U_Purchase, U_Sale, U_Kc,"
                           " U_Money, U_Other, U_Member, U_Wx, U_POS, U_zjqx, Ht_Myyg, U_Mobile, Chain_ID, Chain_Name)"
                           " select '%1', '%2', U_Pass, %3, %4, %5, %6, '%7', '%8', '', 0, '01', '总店'"
                           " from Users where U_Name='admin'")
                .arg(QString::fromLatin1(id), QString::fromUtf8(name))
                .arg(ht)
                .arg(qt)
                .arg(zj)
                .arg(literals.join(QStringLiteral(", ")), pos, zjqx));
    }

    // The one sign-in of this file: the operator's password proved and czydl, as the programs do.
    static void signInAs(const char* name)
    {
        qm::testing::signInWith(server(), QString::fromUtf8(name),
                                qm::testing::passwordOf(server(), QStringLiteral("admin")));
    }

    // Every row of every table, hashed: a refusal must leave it as it was.
    static QByteArray fingerprint(const QString& account = server().account())
    {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        const QMap<QString, QString> dump = test::accountSetDump(server().dataFolder() + QLatin1Char('/') + account
                                                                 + QStringLiteral(".db"));
        for (auto it = dump.constBegin(); it != dump.constEnd(); ++it) hash.addData((it.key() + it.value()).toUtf8());
        return hash.result();
    }
};

// Calls a method by name with neutral arguments (the account set, empty texts, zeros, no
// packets): enough to meet the rights check, never enough to write once it is passed.
QString callWithNeutralArguments(const QString& method, const QString& account = pub().Client_Database)
{
    PublicState& s = pub();
    ServerCallLock lock(serverCallLock());
    std::unique_ptr<rpc::Command> c = s._Server->connection()->createCommand();
    c->setCommandType(rpc::kServerMethodCommandType);
    c->setText(QStringLiteral("TServerMethods1.") + method);
    c->prepare();
    QString reply;
    for (int i = 0; i + 1 < c->parameterCount(); ++i) {
        rpc::Parameter& p = c->parameter(i);
        switch (p.declaredType()) {
        case rpc::WireType::String:
            p.setWideString(i == 0 ? account : QString());
            break;
        case rpc::WireType::Integer:
            p.setInt32(0);
            break;
        case rpc::WireType::Currency:
            p.setAsCurrency(qm::Currency());
            break;
        case rpc::WireType::Boolean:
            p.setBoolean(false);
            break;
        case rpc::WireType::DateTime:
            p.setAsDateTime(QDateTime::currentDateTime());
            break;
        default:
            p.setAsVariant(rpc::Variant());
            break;
        }
    }
    try {
        c->executeUpdate();
    } catch (const rpc::RpcError& e) {
        return QString::fromUtf8(e.what());   // the handler ran and raised on its arguments
    }
    for (int i = 0; i + 1 < c->parameterCount(); ++i)
        if (c->parameter(i).name() == QLatin1String("Result_Str")) reply = c->parameter(i).getWideString();
    return reply;
}

bool refusedByRights(const QString& reply)
{
    return reply.startsWith(QStringLiteral("您没有权限操作该功能！")) || reply.startsWith(QStringLiteral("请先登录"));
}

struct Call {
    const char* method;
    const char* who;
    bool answered;
};

std::string nameOf(const ::testing::TestParamInfo<Call>& info)
{
    static const std::map<std::string, std::string> names{{"admin", "Admin"},    {kClerk, "Clerk"},
                                                          {kCashier, "Cashier"}, {kShort, "ShortRights"},
                                                          {kFitter, "Fitter"},   {kNobody, "NobodySignedIn"}};
    return std::string(info.param.method) + "_" + names.at(info.param.who)
        + (info.param.answered ? "_Answered" : "_Refused");
}

class GuardedWriter : public ServerRightsTest, public ::testing::WithParamInterface<Call> {};

TEST_P(GuardedWriter, AnsweredOrRefusedWritingNothing)
{
    const Call& call = GetParam();
    if (*call.who) {
        signInAs(call.who);
    } else {
        server().disconnectClient();   // the suite signs admin in; nobody is on a fresh connection
        server().connectClient();
    }
    const QByteArray before = fingerprint();
    const QString reply = callWithNeutralArguments(QString::fromLatin1(call.method));
    if (call.answered) {
        EXPECT_FALSE(refusedByRights(reply)) << reply.toStdString();
    } else {
        EXPECT_TRUE(refusedByRights(reply)) << reply.toStdString();
        EXPECT_EQ(fingerprint(), before);
    }
}

// clang-format off
const Call kCalls[] = {
    // initialisation and upgrade: the clerk lacks 系统初始化, the short string ends before it
    {"Update_Initialization", "admin", true}, {"Update_Initialization", kClerk, false},
    {"Update_Initialization", kCashier, false}, {"Update_Initialization", kShort, false},
    {"Update_Initialization", kNobody, false},
    {"Update_Data", "admin", true}, {"Update_Data", kClerk, true}, {"Update_Data", kCashier, false},
    {"Update_Data", kFitter, false},
    // operators and their rights
    {"Delete_User", "admin", true}, {"Delete_User", kClerk, false}, {"Delete_User", kCashier, false},
    {"Delete_User", kShort, false}, {"Delete_User", kNobody, false},
    {"Update_User_qx", "admin", true}, {"Update_User_qx", kClerk, false}, {"Update_User_qx", kCashier, false},
    // purchases: the clerk may enter but not post them, nor protect prices
    {"Save_cgjh", "admin", true}, {"Save_cgjh", kClerk, false}, {"Save_cgjh", kCashier, false},
    {"Save_cgjh", kShort, false},
    {"Update_GhsJb", "admin", true}, {"Update_GhsJb", kClerk, false}, {"Update_GhsJb", kShort, false},
    // sales, their deletes; the short string ends before 保存销售单
    {"Save_PfXs", "admin", true}, {"Save_PfXs", kClerk, true}, {"Save_PfXs", kCashier, false},
    {"Save_PfXs", kShort, false}, {"Save_PfXs", kFitter, false}, {"Save_PfXs", kNobody, false},
    {"Update_Delete_Ckd", "admin", true}, {"Update_Delete_Ckd", kClerk, true},
    {"Update_Delete_Ckd", kCashier, false}, {"Update_Delete_Ckd", kShort, false},
    // stock: the clerk's 添加商品报损 is "0", the short string still holds it
    {"Save_KcBs", "admin", true}, {"Save_KcBs", kClerk, false}, {"Save_KcBs", kShort, true},
    {"Save_KcBs", kCashier, false},
    // members and money: empty strings grant nothing
    {"hyxx_hycz", "admin", true}, {"hyxx_hycz", kClerk, false}, {"hyxx_hycz", kCashier, false},
    {"Update_Money_XjYh", kClerk, true}, {"Update_Money_XjYh", kShort, false},
    // the counter's and the desk's own writers, and the temporary save every program makes
    {"Save_HyXs", "admin", true}, {"Save_HyXs", kCashier, true}, {"Save_HyXs", kClerk, false},
    {"Save_HyXs", kFitter, false}, {"Save_HyXs", kNobody, false},
    {"Save_RiloXs", kFitter, true}, {"Save_RiloXs", kCashier, false}, {"Save_RiloXs", kClerk, false},
    {"Update_Style", kFitter, true}, {"Update_Style", kCashier, false},
    {"Update_Khxx", kFitter, true}, {"Update_Khxx", kClerk, true}, {"Update_Khxx", kCashier, false},
    {"Update_ygxx", kFitter, true}, {"Update_ygxx", kCashier, false}, {"Update_ygxx", kNobody, false},
    {"Save_Temp_Dj", kClerk, true}, {"Save_Temp_Dj", kCashier, true}, {"Save_Temp_Dj", kFitter, true},
    {"Save_Temp_Dj", kShort, true}, {"Save_Temp_Dj", kNobody, false},
    // the grouped calls ask what each of their rows would: the short string still holds 添加商品,
    // not 客户资料; the desk keeps its customers one by one
    {"Update_Spxx_Pl", kClerk, true}, {"Update_Spxx_Pl", kShort, true}, {"Update_Spxx_Pl", kCashier, false},
    {"Update_Spxx_Pl", kNobody, false},
    {"Update_Khxx_Pl", kClerk, true}, {"Update_Khxx_Pl", kShort, false}, {"Update_Khxx_Pl", kFitter, false},
    {"Save_HyXs_Pl", "admin", true}, {"Save_HyXs_Pl", kCashier, true}, {"Save_HyXs_Pl", kClerk, false},
    {"Save_HyXs_Pl", kNobody, false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Writers, GuardedWriter, ::testing::ValuesIn(kCalls), nameOf);

// The server reads the row in the call's transaction: rights taken away count at the next call.
TEST_F(ServerRightsTest, RightsChangedAtTheServerCountAtOnce)
{
    signInAs(kShort);
    EXPECT_FALSE(refusedByRights(callWithNeutralArguments(QStringLiteral("Save_KcBs"))));
    server().execStraight(
        QStringLiteral("update Users set U_Kc='10' where U_Name='%1'").arg(QString::fromUtf8(kShort)));
    EXPECT_EQ(callWithNeutralArguments(QStringLiteral("Save_KcBs")),
              QStringLiteral("您没有权限操作该功能！（四、库存管理：添加商品报损）"));
    server().execStraight(
        QStringLiteral("update Users set U_Kc='11' where U_Name='%1'").arg(QString::fromUtf8(kShort)));
}

// Signed in to one account set is signed in to no other: its writers are refused there.
TEST_F(ServerRightsTest, ASignInHoldsForItsOwnAccountSetOnly)
{
    signInAs("admin");
    const QString other = QString::fromLatin1(kOtherAccount);
    const QByteArray before = fingerprint(other);
    for (const char* method : {"Update_Initialization", "Delete_User", "Save_PfXs", "Save_HyXs"})
        EXPECT_TRUE(callWithNeutralArguments(QString::fromLatin1(method), other).contains(QStringLiteral("请先登录")))
            << method;
    EXPECT_EQ(fingerprint(other), before);
    EXPECT_FALSE(refusedByRights(callWithNeutralArguments(QStringLiteral("Delete_User"))));
}

}   // namespace
