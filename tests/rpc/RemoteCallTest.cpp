// Calls through the proxy against the real server: every parameter type with its var round
// trip, refusals, server exceptions, and the prepare-once rule.
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/PacketCodec.h"
#include "platform/ini/IniFile.h"
#include "platform/rpc/Link.h"
#include "platform/rpc/Wire.h"
#include "tests/fixture/TestServer.h"
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace qm;
using qm::testing::ServerTest;
using qm::testing::TestServer;

namespace {

QString notOffered(const char* method)
{
    return QStringLiteral("本服务器尚未提供此功能（%1）。").arg(QLatin1String(method));
}

PacketContent decoded(const OleVariant& v)
{
    EXPECT_TRUE(v.isPacket());
    return PacketCodec::decode(v.packetBytes());
}

}   // namespace

class RemoteCallTest : public ServerTest {};

TEST_F(RemoteCallTest, GetSearchDataSendsTheCallersValuesAndReplacesTheVarOnes)
{
    PublicState& s = pub();
    s.Result_Str = QStringLiteral("text the previous call left");
    DataSet previous;
    previous.addFieldDef(QStringLiteral("old"), FieldType::Integer);
    previous.createDataSet();
    OleVariant v1 = OleVariant::fromDataSet(previous);

    const int r = s._Server->GetSearchData(s.Client_Database, s.Result_Str,
                                           QStringLiteral("select 7 as n, '云岚' as t"), v1);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(s.Result_Str, QString());
    const PacketContent p = decoded(v1);
    ASSERT_EQ(p.fields.size(), 2);
    EXPECT_EQ(p.fields[0].name, QStringLiteral("n"));
    ASSERT_EQ(p.rows.size(), 1u);
    EXPECT_EQ(p.rows[0][0].toInt(), 7);
    EXPECT_EQ(p.rows[0][1].toString(), QStringLiteral("云岚"));
}

TEST_F(RemoteCallTest, ARefusedSaveKeepsTheVarValues)
{
    server().signIn();   // a booking method asks for the operator before anything else
    PublicState& s = pub();
    DataSet lines;
    lines.addFieldDef(QStringLiteral("P_ID"), FieldType::String, 20);
    lines.createDataSet();
    QString djid = QStringLiteral("CK-before");
    const int r = s._Server->Save_RiloXs(s.Client_Database, s.Result_Str, djid, OleVariant::fromDataSet(lines),
                                         OleVariant::fromDataSet(lines));
    EXPECT_NE(r, 0);
    EXPECT_FALSE(s.Result_Str.isEmpty()) << "the refusal says why";
    EXPECT_EQ(djid, QStringLiteral("CK-before"));
}

// Methods without a handler yet hand their var parameters back as they were sent, so each
// parameter type's encoding makes the whole trip through the real server and back.
TEST_F(RemoteCallTest, EveryParameterTypeSurvivesTheRoundTrip)
{
    PublicState& s = pub();
    auto* p = s._Server.operator->();

    int xfjf = -2147483647 - 1;
    int posws = 2147483647;
    bool posws_zt = true;
    EXPECT_NE(p->Get_SetUp(s.Client_Database, s.Result_Str, xfjf, posws, posws_zt), 0);
    EXPECT_EQ(xfjf, -2147483647 - 1);
    EXPECT_EQ(posws, 2147483647);
    EXPECT_TRUE(posws_zt);

    // A method with a handler replaces the var with its own value: no stored price is 0.
    Currency zjsj = Currency::fromRaw(-123456789012345);
    EXPECT_EQ(p->Get_Zjsj(s.Client_Database, s.Result_Str, zjsj, QStringLiteral("P1"), QStringLiteral("C1"), 1), 0);
    EXPECT_EQ(zjsj, Currency());

    Currency yhje = Currency::fromRaw(5);
    EXPECT_NE(p->Get_Hyyhje(s.Client_Database, s.Result_Str, Currency::fromInt(100), yhje), 0);
    EXPECT_EQ(yhje, Currency::fromRaw(5));

    OleVariant out;
    const QDateTime day(QDate(2024, 2, 29), QTime(23, 59, 58, 7));
    EXPECT_NE(
        p->Select_Xsrb(s.Client_Database, s.Result_Str, day, day.addDays(1), QString(), QStringLiteral("01"), out), 0);
    EXPECT_TRUE(out.isUnassigned());
    EXPECT_EQ(s.Result_Str, notOffered("Select_Xsrb"));

    QByteArray picture("\x89PNG\r\n\x1a\n\0\xff", 10);
    OleVariant image = OleVariant::bytes(picture);
    EXPECT_NE(p->Read_Image(s.Client_Database, s.Result_Str, QStringLiteral("P1"), image), 0);
    EXPECT_EQ(image.toBytes(), picture);

    bool sptj = false;
    Currency dzl = Currency::fromInt(1);
    Currency xsdj = Currency::fromRaw(995000);
    EXPECT_NE(p->Getxsje(s.Client_Database, s.Result_Str, OleVariant(), dzl, xsdj, sptj), 0);
    EXPECT_EQ(xsdj, Currency::fromRaw(995000));
    EXPECT_FALSE(sptj);

    QString ys = QStringLiteral("红;绿;'蓝'");
    EXPECT_NE(p->Select_Ysxx(s.Client_Database, s.Result_Str, ys), 0);
    EXPECT_EQ(ys, QStringLiteral("红;绿;'蓝'"));
}

TEST_F(RemoteCallTest, EchoStringReturnsItsText)
{
    EXPECT_EQ(pub()._Server->EchoString(QStringLiteral("回声 echo")), QStringLiteral("回声 echo"));
    EXPECT_EQ(pub()._Server->EchoString(QString()), QString());
}

TEST_F(RemoteCallTest, PrintMethodsWithoutReplyTextAreRefusedByResultOnly)
{
    PublicState& s = pub();
    EXPECT_NE(s._Server->Print_Lsxs(s.Client_Database, QStringLiteral("LS1"), Currency::fromInt(3)), 0);
    EXPECT_NE(s._Server->Print_Pfxs(s.Client_Database, QStringLiteral("CK1")), 0);
}

TEST_F(RemoteCallTest, UnknownAccountSetIsRefused)
{
    PublicState& s = pub();
    OleVariant v;
    for (const QString& db : {QStringLiteral("nosuch"), QStringLiteral("../qmtest"), QString()}) {
        EXPECT_NE(s._Server->GetSearchData(db, s.Result_Str, QStringLiteral("select 1"), v), 0) << db.toStdString();
        EXPECT_TRUE(s.Result_Str.startsWith(QStringLiteral("账套不存在"))) << s.Result_Str.toStdString();
    }
}

TEST_F(RemoteCallTest, FirstCallPreparesAndLaterCallsReuseTheCommand)
{
    PublicState& s = pub();
    const auto before = DM().Con1.stats();
    ServerMethodsCore* core = s._Server.get();
    const int commandsBefore = core->commandCount();   // the sign-in's Yz_use and czydl
    EXPECT_EQ(core->commandOf(catalogue::MethodId::Exe_SQL), nullptr);

    OleVariant v;
    s._Server->GetSearchData(s.Client_Database, s.Result_Str, QStringLiteral("select 1 as a"), v);
    const rpc::Command* first = core->commandOf(catalogue::MethodId::GetSearchData);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->prepared());
    EXPECT_EQ(first->text(), QStringLiteral("TServerMethods1.GetSearchData"));
    EXPECT_EQ(first->commandType(), QStringLiteral("DataSnap.ServerMethod"));
    s._Server->GetSearchData(s.Client_Database, s.Result_Str, QStringLiteral("select 2 as a"), v);
    EXPECT_EQ(core->commandOf(catalogue::MethodId::GetSearchData), first);
    EXPECT_EQ(decoded(v).rows[0][0].toInt(), 2);

    s._Server->Exe_SQL(s.Client_Database, s.Result_Str, QStringLiteral("create table t_prep (a int)"));
    EXPECT_NE(core->commandOf(catalogue::MethodId::Exe_SQL), nullptr);

    const auto after = DM().Con1.stats();
    EXPECT_EQ(after.prepares - before.prepares, 2u);
    EXPECT_EQ(after.executes - before.executes, 3u);
    EXPECT_EQ(core->commandCount(), commandsBefore + 2);
}

TEST_F(RemoteCallTest, DestroyingTheProxyFreesExactlyTheCommandsItMade)
{
    const int before = rpc::Command::liveCount();
    {
        TServerMethods1Client proxy(&DM().Con1);
        proxy.EchoString(QStringLiteral("a"));
        proxy.EchoString(QStringLiteral("b"));
        QString r;
        proxy.Exe_SQL(pub().Client_Database, r, QStringLiteral("select 1"));
        EXPECT_EQ(rpc::Command::liveCount(), before + 2);
    }
    EXPECT_EQ(rpc::Command::liveCount(), before);
}

TEST_F(RemoteCallTest, ProxyOnAClosedConnectionCannotBeMade)
{
    rpc::Connection closed;
    try {
        TServerMethods1Client proxy(&closed);
        FAIL() << "made a proxy without a connection";
    } catch (const rpc::RpcError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Connection cannot be nil.  Make sure the connection has been opened."));
    }
    EXPECT_THROW(TServerMethods1Client(nullptr), rpc::RpcError);
}

TEST_F(RemoteCallTest, UnknownMethodFailsAtPrepareAndTheConnectionGoesOn)
{
    auto cmd = DM().Con1.createCommand();
    cmd->setCommandType(rpc::kServerMethodCommandType);
    cmd->setText(QStringLiteral("TServerMethods1.No_Such_Method"));
    try {
        cmd->prepare();
        FAIL() << "prepared an unknown method";
    } catch (const rpc::RpcError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("TServerMethods1.No_Such_Method")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("not found")));
    }
    EXPECT_FALSE(cmd->prepared());
    EXPECT_EQ(pub()._Server->EchoString(QStringLiteral("still here")), QStringLiteral("still here"));
}

// The proxy always sends what the signature says; a hand-made request shows that the server
// checks for itself and that a refused request leaves the connection usable.
TEST_F(RemoteCallTest, WrongParameterCountOrTypesAreRefused)
{
    using namespace qm::rpc;
    Connection& con = DM().Con1;
    Writer prep;
    prep.string(QStringLiteral("TServerMethods1.Exe_SQL"));
    std::uint8_t type = 0;
    const QByteArray sig = con.exchange(std::uint8_t(FrameType::Prepare), prep.take(), &type);
    ASSERT_EQ(FrameType(type), FrameType::Prepared);
    const std::uint32_t handle = Reader(sig).u32();

    struct Case {
        const char* what;
        std::vector<Variant> values;
        const char* mentions;
    };
    const std::vector<Case> cases = {
        {"too few", {Variant(Value(QStringLiteral("qmtest"))), Variant(Value(QString()))}, "parameters"},
        {"too many",
         {Variant(Value(QStringLiteral("qmtest"))), Variant(Value(QString())),
          Variant(Value(QStringLiteral("select 1"))), Variant(Value(1))},
         "parameters"},
        {"integer for string",
         {Variant(Value(QStringLiteral("qmtest"))), Variant(Value(QString())), Variant(Value(5))},
         "SqlStr"},
        {"packet for string",
         {Variant(Value(QStringLiteral("qmtest"))), Variant::packet(QByteArray("x")), Variant(Value(QString()))},
         "Result_Str"},
    };
    for (const Case& c : cases) {
        Writer w;
        w.u32(handle);
        w.u16(std::uint16_t(c.values.size()));
        for (const Variant& v : c.values) w.value(v);
        const QByteArray reply = con.exchange(std::uint8_t(FrameType::Execute), w.take(), &type);
        EXPECT_EQ(FrameType(type), FrameType::Error) << c.what;
        EXPECT_TRUE(Reader(reply).string().contains(QLatin1String(c.mentions))) << c.what;
    }
    EXPECT_TRUE(con.connected());
    EXPECT_EQ(pub()._Server->EchoString(QStringLiteral("ok")), QStringLiteral("ok"));
}

TEST_F(RemoteCallTest, StatementsCommitAndFailedStatementsLeaveNothing)
{
    PublicState& s = pub();
    // The couriers' list: a table every back-office operator's texts may write.
    EXPECT_EQ(s._Server->Exe_SQL(s.Client_Database, s.Result_Str,
                                 QStringLiteral("insert into Kdxx (Kdxx_Mc) values ('t_tx')")),
              0)
        << s.Result_Str.toStdString();
    EXPECT_NE(s._Server->Exe_SQL(
                  s.Client_Database, s.Result_Str,
                  QStringLiteral("insert into Kdxx (Kdxx_Mc) values ('t_tx'); insert into no_such_table values (3)")),
              0);
    EXPECT_FALSE(s.Result_Str.isEmpty());
    OleVariant v;
    ASSERT_EQ(s._Server->GetSearchData(s.Client_Database, s.Result_Str,
                                       QStringLiteral("select count(*) as n from Kdxx where Kdxx_Mc = 't_tx'"), v),
              0);
    EXPECT_EQ(decoded(v).rows[0][0].toInt(), 1);
}

TEST_F(RemoteCallTest, AccountSetListHasTheRegistryColumns)
{
    PublicState& s = pub();
    OleVariant v1;
    ASSERT_EQ(s._Server->Get_Account(s.Result_Str, v1), 0);
    const PacketContent p = decoded(v1);
    QStringList names;
    for (const FieldDef& f : p.fields) names << f.name;
    EXPECT_EQ(names, QStringList({"DB_Name", "rq", "S_Name", "ztbz", "DB_Bz", "db_zt"}));
    ASSERT_EQ(p.rows.size(), 1u);
    EXPECT_EQ(p.rows[0][0].toString(), QStringLiteral("测试账套"));
    EXPECT_EQ(p.rows[0][2].toString(), server().account());
    EXPECT_EQ(p.rows[0][5].toString(), QStringLiteral("1"));
}

TEST_F(RemoteCallTest, SignInChecksTheHashedPasswordAndNeverHandsItOut)
{
    server().connectClient();   // a connection of its own, nobody signed in on it
    PublicState& s = pub();
    OleVariant v0;
    // czydl registers only the operator whose password this connection proved.
    EXPECT_NE(s._Server->czydl(s.Client_Database, s.Result_Str, QStringLiteral("admin"), s.sGUID, 50), 0);
    EXPECT_NE(s._Server->Yz_use(s.Client_Database, QStringLiteral("admin"), QStringLiteral("wrong"), s.Result_Str, v0),
              0);
    EXPECT_FALSE(s.Result_Str.isEmpty());
    EXPECT_NE(s._Server->Yz_use(s.Client_Database, QStringLiteral("ADMIN"), server().adminPassword(), s.Result_Str, v0),
              0);
    EXPECT_NE(s._Server->Yz_use(s.Client_Database, QStringLiteral("nobody"), QString(), s.Result_Str, v0), 0);

    ASSERT_EQ(s._Server->Yz_use(s.Client_Database, QStringLiteral("admin"), server().adminPassword(), s.Result_Str, v0),
              0)
        << s.Result_Str.toStdString();
    for (const FieldDef& f : decoded(v0).fields) EXPECT_NE(f.name.toLower(), QStringLiteral("u_pass"));

    OleVariant users;
    ASSERT_EQ(s._Server->GetSearchData(s.Client_Database, s.Result_Str, QStringLiteral("select * from Users"), users),
              0);
    const PacketContent p = decoded(users);
    int pass = -1;
    for (int i = 0; i < p.fields.size(); ++i)
        if (p.fields[i].name.compare(QStringLiteral("U_Pass"), Qt::CaseInsensitive) == 0) pass = i;
    ASSERT_GE(pass, 0);
    for (const auto& row : p.rows) EXPECT_EQ(row[std::size_t(pass)].toString(), QString());

    EXPECT_EQ(s._Server->czydl(s.Client_Database, s.Result_Str, QStringLiteral("admin"), s.sGUID, 50), 0);
    EXPECT_NE(
        s._Server->czydl(s.Client_Database, s.Result_Str, QStringLiteral("admin"), QStringLiteral("quilmar-OTHER"), 50),
        0);
    EXPECT_NE(s._Server->czydl(s.Client_Database, s.Result_Str, QStringLiteral("nobody"), s.sGUID, 50), 0);
}

TEST_F(RemoteCallTest, OperationLogKeepsTimeTextAndOperator)
{
    PublicState& s = pub();
    s.U_Name = QStringLiteral("admin");
    InsertLog(QStringLiteral("删除费用单 'FY001'"));
    EXPECT_TRUE(sink.shown.empty());
    DataSet log;
    ASSERT_TRUE(Select_SQL(QStringLiteral("select * from UseLog where Content like '删除费用单%'"), log));
    ASSERT_EQ(log.recordCount(), 1);
    EXPECT_EQ(log.fieldByName(QStringLiteral("Content")).asString(), QStringLiteral("删除费用单 'FY001'"));
    EXPECT_EQ(log.fieldByName(QStringLiteral("U_Name")).asString(), QStringLiteral("admin"));
    EXPECT_EQ(log.fieldByName(QStringLiteral("Date_Time")).asString().left(10),
              QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

// A server method that raises (here: the account set's database file is damaged) reaches the
// caller as an exception, and the pattern shows it as a local error.
TEST(RemoteCallExceptionTest, ServerExceptionArrivesAsException)
{
    TestServer srv;
    srv.start();
    QFile db(srv.dataFolder() + QStringLiteral("/qmtest.db"));
    QFile::remove(db.fileName() + QStringLiteral("-wal"));
    QFile::remove(db.fileName() + QStringLiteral("-shm"));
    ASSERT_TRUE(db.open(QIODevice::WriteOnly | QIODevice::Truncate));
    db.write(QByteArray(4096, 'x'));
    db.close();
    srv.connectClient();
    PublicState& s = pub();
    OleVariant v;
    try {
        s._Server->GetSearchData(s.Client_Database, s.Result_Str, QStringLiteral("select 1"), v);
        ADD_FAILURE() << "no exception";
    } catch (const rpc::ServerException& e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
    EXPECT_EQ(s._Server->EchoString(QStringLiteral("x")), QStringLiteral("x"));

    ui::RecordingSink sink;
    ui::Sink* previous = ui::setSink(&sink);
    DataSet ds;
    EXPECT_FALSE(Select_SQL(QStringLiteral("select 1"), ds));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_TRUE(sink.shown[0].text.startsWith(QStringLiteral("本地提示：\r")));
    ui::setSink(previous);
    srv.disconnectClient();
}

TEST_F(RemoteCallTest, QueryPacketIsTypedFromTheDeclaredColumns)
{
    ASSERT_TRUE(qm::testing::execStraight(
        QStringLiteral("create table t_typed (je money, flag bit, name varchar(12), memo text, n int, f float);"
                       "insert into t_typed values (12.3456, 1, '主板', 'x', 3, 0.5)")));
    DataSet ds;
    ASSERT_TRUE(Select_SQL(QStringLiteral("select * from t_typed"), ds));
    struct Case {
        const char* field;
        FieldType type;
    };
    for (const Case& c :
         {Case{"je", FieldType::Currency}, Case{"flag", FieldType::Boolean}, Case{"name", FieldType::String},
          Case{"n", FieldType::Integer}, Case{"f", FieldType::Float}}) {
        const int i = ds.fieldIndex(QLatin1String(c.field));
        ASSERT_GE(i, 0) << c.field;
        EXPECT_EQ(ds.fieldDefs()[i].type, c.type) << c.field;
    }
    EXPECT_EQ(ds.fieldDefs()[ds.fieldIndex(QStringLiteral("name"))].size, 12);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("je")).asCurrency(), Currency::fromRaw(123456));
    EXPECT_TRUE(ds.fieldByName(QStringLiteral("flag")).asBoolean());
    EXPECT_EQ(ds.fieldByName(QStringLiteral("name")).asString(), QStringLiteral("主板"));
}

// The demo account set is for trying the programs out, so its creation tells the admin's
// password; a real account set's creation never does.
TEST(AccountSetCommandTest, OnlyTheDemoTellsTheAdminPassword)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath(QStringLiteral("Quilmar_Tavo.ini"));
    IniFile(ini).writeString(QStringLiteral("Server"), QStringLiteral("Password"), QStringLiteral("conn-pw"));
    struct Case {
        const char* account;
        bool demo;
    };
    for (const Case& c : {Case{"demo1", true}, Case{"plain1", false}}) {
        QStringList args{QStringLiteral("--config"),         ini,
                         QStringLiteral("--create-account"), QLatin1String(c.account),
                         QStringLiteral("--admin-password"), QStringLiteral("pw-of-admin")};
        if (c.demo) args << QStringLiteral("--demo");
        QProcess create;
        create.start(TestServer::executable(), args);
        ASSERT_TRUE(create.waitForFinished(60000));
        ASSERT_EQ(create.exitCode(), 0) << create.readAllStandardError().toStdString();
        const QString out = QString::fromLocal8Bit(create.readAllStandardOutput());
        EXPECT_EQ(out.contains(QStringLiteral("pw-of-admin")), c.demo) << c.account << ": " << out.toStdString();
        EXPECT_FALSE(out.contains(QStringLiteral("conn-pw"))) << c.account;
    }
}
