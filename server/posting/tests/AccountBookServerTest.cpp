// The account rule on the real server: whatever moves money (documents of both sides, receipts
// and payments, top-ups, expenses and income, deposits, withdrawals and transfers, their changes
// and deletions, an undone sale), entered in any order of dates, each account's summary over all
// dates, its balance, its opening amount plus its movements and its latest movement's balance-
// after agree, and every balance-after is the one before plus the movement. Then the four money
// methods' refusals, a transfer cut between its legs, and eight workstations booking at once.
#include "core/docs/DocumentPackets.h"
#include "core/net/DataModule.h"
#include "core/net/ServerMethodsClient.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include "platform/rpc/Connection.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/system/Processes.h"
#include "server/posting/tests/BookingServerFixture.h"
#include "tests/fixture/AccountRule.h"
#include "tests/fixture/SignIn.h"
#include "tests/fixture/TestServer.h"

#include <functional>
#include <latch>
#include <thread>

using namespace qm;
using namespace qm::docs;

namespace {

using qm::posting::test::Line;

class AccountBookServer : public qm::posting::test::BookingServerTest {
public:
    AccountBookServer() : BookingServerTest("A") {}

protected:
    void SetUp() override
    {
        BookingServerTest::SetUp();
        cash = tag + "现金";
        bank = tag + "工商银行";
        for (const auto& [name, opening] : {std::pair{cash, 1000}, std::pair{bank, 500}})
            ASSERT_TRUE(qm::testing::execStraight(
                "insert into Settlement (Settlement, jhqk, xsqk, S_Money, dqje) values (" + q(name) + ", 0, 0, "
                + QString::number(opening) + ", " + QString::number(opening) + ")"));
    }

    QString cash, bank;

    static PublicState& s() { return pub(); }
    static QString reply() { return pub().Result_Str; }

    static void expectRule(const QString& account, const QString& step)
    {
        qm::testing::expectAccountRule(account, step.toStdString());
    }

    // ---- the money methods as the cash-flow windows call them

    static int name(const QString& mc, const char* kind, qint64 id = 0, const QString& old = {})
    {
        return s()._Server->Update_Money_FyZc_Mc(s().Client_Database, s().Result_Str, mc, QString::fromUtf8(kind),
                                                 "备注", old, id);
    }

    struct Field {
        const char* name;
        FieldType type;
        int width;
        Value fallback;
    };
    // One packet of the fields in order, `copies` rows of the values given, the rest as the
    // windows fill them.
    static rpc::Variant packetOf(std::initializer_list<Field> fields, const QHash<QString, Value>& v, int copies = 1)
    {
        DataSet p;
        for (const Field& f : fields) p.addFieldDef(f.name, f.type, f.width);
        p.createDataSet();
        for (int n = 0; n < copies; ++n) {
            p.append();
            for (const Field& f : fields) p.setValue(f.name, v.value(QString::fromLatin1(f.name), f.fallback));
            p.post();
        }
        return rpc::Variant::packet(p.data());
    }

    // The record packet; its remark wider than the window's, as another client may send.
    static rpc::Variant recordPacket(const QHash<QString, Value>& v)
    {
        return packetOf({{"add", FieldType::Integer, 0, 0},
                         {"mc", FieldType::String, 50, ""},
                         {"je", FieldType::Currency, 0, Currency::fromInt(100)},
                         {"rq", FieldType::String, 20, "2026-12-10"},
                         {"Personnel_Name", FieldType::String, 20, "张伟"},
                         {"Settlement", FieldType::String, 50, ""},
                         {"bz", FieldType::String, 250, "十二月"},
                         {"zt", FieldType::Integer, 0, 0},
                         {"U_Name", FieldType::String, 20, "someone-else"},
                         {"dqje", FieldType::Currency, 0, Value()},
                         {"Chain_name", FieldType::String, 100, ""},
                         {"id", FieldType::Integer, 0, 0}},
                        v);
    }
    static int record(const QHash<QString, Value>& v)
    {
        return s()._Server->Update_Money_FyZc(s().Client_Database, s().Result_Str, recordPacket(v));
    }

    static rpc::Variant entryPacket(const QHash<QString, Value>& v)
    {
        return packetOf({{"mc", FieldType::String, 50, ""},
                         {"je", FieldType::Currency, 0, Currency()},
                         {"rq", FieldType::String, 20, "2026-12-10"},
                         {"Personnel_Name", FieldType::String, 20, "张伟"},
                         {"bz", FieldType::String, 100, "备注 'x'"},
                         {"U_Name", FieldType::String, 20, "someone-else"},
                         {"sm", FieldType::String, 100, ""},
                         {"t_id", FieldType::String, 20, ""},
                         {"Chain_name", FieldType::String, 100, ""},
                         {"t_je", FieldType::Currency, 0, Currency()}},
                        v);
    }
    static int entry(const QHash<QString, Value>& v)
    {
        return s()._Server->Update_Money_XjYh(s().Client_Database, s().Result_Str, entryPacket(v));
    }

    static rpc::Variant transferPacket(const QHash<QString, Value>& v, int copies = 1)
    {
        return packetOf({{"mc_c", FieldType::String, 50, ""},
                         {"mc_r", FieldType::String, 50, ""},
                         {"je_c", FieldType::Currency, 0, Currency()},
                         {"je_r", FieldType::Currency, 0, Currency()},
                         {"rq", FieldType::String, 20, "2026-12-10"},
                         {"Personnel_Name", FieldType::String, 20, "张伟"},
                         {"bz", FieldType::String, 100, ""},
                         {"U_Name", FieldType::String, 20, "someone-else"},
                         {"sm", FieldType::String, 100, ""},
                         {"t_id", FieldType::String, 20, ""},
                         {"Chain_name", FieldType::String, 100, ""}},
                        v, copies);
    }
    static int transfer(const QString& from, const QString& to, double amount, const QString& number = {},
                        TServerMethods1Client* via = nullptr)
    {
        const rpc::Variant p = transferPacket({{"mc_c", from},
                                               {"mc_r", to},
                                               {"je_c", Currency::fromDouble(-amount)},
                                               {"je_r", Currency::fromDouble(amount)},
                                               {"t_id", number}});
        return via ? via->Update_Money_XjYh_zz(s().Client_Database, s().Result_Str, p)
                   : s()._Server->Update_Money_XjYh_zz(s().Client_Database, s().Result_Str, p);
    }

    // ---- the other movements, as their windows send them

    static int document(bool sale, bool giveBack, const QString& who, const QString& goodsId, double price,
                        const QString& account, const char* date, QString* number)
    {
        DataSet lines, head;
        qm::posting::test::fill(lines, PacketLayout::Lines, {Line{goodsId, 1, price}});
        buildHeader(head,
                    giveBack ? PacketLayout::ReturnHeader
                             : (sale ? PacketLayout::SaleHeader : PacketLayout::DocumentHeader),
                    {{"ghs_id", who},
                     {"Ghs_Name", who},
                     {"rq", QString::fromLatin1(date)},
                     {"ckmc", "主仓库"},
                     {"ygmc", "张伟"},
                     {"fkfs", account},
                     {"yfje", price},
                     {"sfje", price}});
        const rpc::Variant l = rpc::Variant::packet(lines.data()), h = rpc::Variant::packet(head.data());
        auto& server = s()._Server;
        if (sale)
            return giveBack ? server->Save_XsTh(s().Client_Database, s().Result_Str, *number, l, h)
                            : server->Save_PfXs(s().Client_Database, s().Result_Str, *number, l, h);
        return giveBack ? server->Save_cgth(s().Client_Database, s().Result_Str, *number, l, h)
                        : server->Save_cgjh(s().Client_Database, s().Result_Str, *number, l, h);
    }

    // A receipt from a customer or a payment to a supplier kept as a prepayment.
    static int prepayment(bool supplier, const QString& who, double amount, const QString& account, const char* date)
    {
        DataSet head, list;
        head.addFieldDef(supplier ? "Ghs_id" : "kh_id", FieldType::String, 20);
        head.addFieldDef(supplier ? "Ghs_Name" : "kh_Name", FieldType::String, 100);
        head.addFieldDef("fkje", FieldType::Currency);
        head.addFieldDef("yhje", FieldType::Currency);
        head.addFieldDef("fkfs", FieldType::String, 50);
        head.addFieldDef("ygmc", FieldType::String, 20);
        head.addFieldDef("rq", FieldType::String, 20);
        head.addFieldDef("bz", FieldType::String, 100);
        head.addFieldDef("U_Name", FieldType::String, 20);
        head.addFieldDef("Yfk", FieldType::Boolean);
        head.createDataSet();
        head.append();
        head.setValue(supplier ? "Ghs_id" : "kh_id", who);
        head.setValue(supplier ? "Ghs_Name" : "kh_Name", who);
        head.setValue("fkje", Currency::fromDouble(amount));
        head.setValue("yhje", Currency());
        head.setValue("fkfs", account);
        head.setValue("ygmc", "张伟");
        head.setValue("rq", QString::fromLatin1(date));
        head.setValue("bz", "");
        head.setValue("U_Name", "admin");
        head.setValue("Yfk", true);
        head.post();
        list.addFieldDef("fk_zt", FieldType::Boolean);
        list.addFieldDef("id", FieldType::String, 20);
        list.addFieldDef("hkje", FieldType::Currency);
        list.addFieldDef("yhje", FieldType::Currency);
        list.createDataSet();
        const rpc::Variant h = rpc::Variant::packet(head.data()), r = rpc::Variant::packet(list.data());
        return supplier ? s()._Server->Update_Ghszw(s().Client_Database, s().Result_Str, h, r)
                        : s()._Server->Update_Khzw(s().Client_Database, s().Result_Str, h, r);
    }

    static int topUp(const QString& member, double amount, const QString& account)
    {
        DataSet p;
        p.addFieldDef("m_id", FieldType::String, 50);
        p.addFieldDef("ssje", FieldType::Currency);
        p.addFieldDef("yhje", FieldType::Currency);
        p.addFieldDef("fkfs", FieldType::String, 50);
        p.addFieldDef("bz", FieldType::String, 100);
        p.createDataSet();
        p.append();
        p.setValue("m_id", member);
        p.setValue("ssje", Currency::fromDouble(amount));
        p.setValue("yhje", Currency());
        p.setValue("fkfs", account);
        p.setValue("bz", "");
        p.post();
        QString number;
        return s()._Server->hyxx_hycz(s().Client_Database, s().Result_Str, number, rpc::Variant::packet(p.data()));
    }

    static int deleteSale(const QString& number)
    {
        DataSet p;
        p.addFieldDef("id", FieldType::String, 20);
        p.addFieldDef("Dj_zt", FieldType::Integer);
        p.addFieldDef("W_Name", FieldType::String, 50);
        p.addFieldDef("u_name", FieldType::String, 20);
        p.addFieldDef("YF_je", FieldType::Currency);
        p.addFieldDef("bz", FieldType::String, 200);
        p.createDataSet();
        p.append();
        p.setValue("id", number);
        p.setValue("Dj_zt", 1);
        p.setValue("W_Name", "主仓库");
        p.setValue("u_name", "admin");
        p.setValue("YF_je", Currency::fromDouble(scalar("select YS_je from PJ_CK where id=" + q(number))));
        p.setValue("bz", "开错单");
        p.post();
        return s()._Server->Update_Delete_Ckd(s().Client_Database, s().Result_Str, rpc::Variant::packet(p.data()));
    }
};

// One scenario, the dates going back and forth; after each step both accounts keep the rule,
// and a transfer leaves the two accounts' total as it was.
TEST_F(AccountBookServer, EveryMovementKeepsTheAccountRule)
{
    const QString g = stockedGoods("G", 60, 20);
    const QString k = customer("K"), v = supplier("V");
    ASSERT_EQ(name(tag + "房租", "费用"), 0) << reply().toStdString();
    ASSERT_EQ(name(tag + "废品", "收入"), 0) << reply().toStdString();
    QString sale, undone, number;
    const auto ok = [](int r) { EXPECT_EQ(r, 0) << reply().toStdString(); };
    const auto grandTotal = [&] {
        return scalar("select sum(dqje) from Settlement where Settlement in (" + q(cash) + ", " + q(bank) + ")");
    };
    struct Step {
        const char* what;
        std::function<void()> run;
        bool keepsTotal = false;
    };
    const std::vector<Step> steps = {
        {"cash sale", [&] { ok(document(true, false, k, g, 150, cash, "2026-12-12", &sale)); }},
        {"sales return, back-dated", [&] { ok(document(true, true, k, g, 150, cash, "2026-12-05", &number)); }},
        {"receipt", [&] { ok(prepayment(false, k, 80, bank, "2026-12-11")); }},
        {"purchase", [&] { ok(document(false, false, v, g, 60, cash, "2026-12-01", &number)); }},
        {"payment", [&] { ok(prepayment(true, v, 45.5, bank, "2026-12-02")); }},
        {"top-up", [&] { ok(topUp("M0001", 200, cash)); }},
        {"expense",
         [&] {
             ok(record({{"mc", tag + "房租"}, {"Settlement", cash}, {"je", Currency::fromInt(300)}}));
         }},
        {"income, back-dated",
         [&] {
             ok(record({{"mc", tag + "废品"},
                        {"Settlement", bank},
                        {"zt", 1},
                        {"je", Currency::parse("12.34").value()},
                        {"rq", "2026-11-30"}}));
         }},
        {"expense moved to the other account",
         [&] {
             const qint64 id = rows("select id from Fy_Sr_jl where mc=" + q(tag + "房租")).toLongLong();
             ok(record(
                 {{"add", 1}, {"id", id}, {"mc", tag + "房租"}, {"Settlement", bank}, {"je", Currency::fromInt(320)}}));
         }},
        {"income deleted by the window's own statement",
         [&] {
             EXPECT_TRUE(Exec_SQL("delete from Fy_Sr_jl where id="
                                  + rows("select id from Fy_Sr_jl where mc=" + q(tag + "废品"))));
         }},
        {"deposit",
         [&] {
             ok(entry({{"mc", cash}, {"je", Currency::fromInt(1000)}, {"rq", "2026-12-03"}}));
         }},
        {"withdrawal",
         [&] {
             ok(entry({{"mc", bank}, {"je", Currency::fromInt(-70)}}));
         }},
        {"withdrawal changed",
         [&] {
             const QString id = rows("select t_id from Xj_Yh_jl where mc=" + q(bank));
             ok(entry({{"mc", bank}, {"je", Currency::fromInt(-90)}, {"t_id", id}, {"t_je", Currency::fromInt(-70)}}));
         }},
        {"transfer", [&] { ok(transfer(cash, bank, 250)); }, true},
        {"transfer changed",
         [&] {
             const QString id = rows("select distinct t_id from Xj_Yh_jl where t_id like 'ZZ%' and mc=" + q(cash));
             ok(transfer(bank, cash, 40, id));
         },
         true},
        {"transfer deleted by the window's own statement",
         [&] {
             EXPECT_TRUE(
                 Exec_SQL("delete from Xj_Yh_jl where t_id="
                          + q(rows("select distinct t_id from Xj_Yh_jl where t_id like 'ZZ%' and mc=" + q(cash)))));
         },
         true},
        {"a sale, then undone",
         [&] {
             ok(document(true, false, k, g, 99, cash, "2026-12-09", &undone));
             ok(deleteSale(undone));
         }},
    };
    for (const Step& step : steps) {
        const double before = grandTotal();
        step.run();
        expectRule(cash, QString::fromUtf8(step.what));
        expectRule(bank, QString::fromUtf8(step.what));
        if (step.keepsTotal) {
            EXPECT_DOUBLE_EQ(grandTotal(), before) << step.what;
        }
    }
    EXPECT_EQ(
        scalar("select count(*) from Xj_Yh_jl where t_id like 'ZZ%' and (mc=" + q(cash) + " or mc=" + q(bank) + ")"),
        0);
    // 1000 + 150 − 150 − 60 + 200 + 1000 (the expense went to the bank; the sale undone)
    EXPECT_DOUBLE_EQ(scalar("select dqje from Settlement where Settlement=" + q(cash)),
                     1000 + 150 - 150 - 60 + 200 + 1000);
    // 500 + 80 − 45.5 − 320 − 90
    EXPECT_DOUBLE_EQ(scalar("select dqje from Settlement where Settlement=" + q(bank)), 500 + 80 - 45.5 - 320 - 90);
}

// Each bad input is refused with its text and changes nothing: no record, no balance.
TEST_F(AccountBookServer, BadInputIsRefusedAndChangesNothing)
{
    const QString item = tag + "运费 'A'";
    ASSERT_EQ(name(item, "费用"), 0) << reply().toStdString();
    ASSERT_EQ(name(tag + "利息", "收入"), 0) << reply().toStdString();
    ASSERT_EQ(record({{"mc", item}, {"Settlement", cash}}), 0) << reply().toStdString();
    ASSERT_EQ(entry({{"mc", cash}, {"je", Currency::fromInt(-20)}}), 0) << reply().toStdString();
    ASSERT_EQ(transfer(cash, bank, 10), 0) << reply().toStdString();
    const qint64 expense = rows("select id from Fy_Sr_jl where mc=" + q(item)).toLongLong();
    const QString withdrawal = rows("select t_id from Xj_Yh_jl where t_id like 'CR%' and mc=" + q(cash));
    const QString moved = rows("select distinct t_id from Xj_Yh_jl where t_id like 'ZZ%' and mc=" + q(cash));
    const QString state = "select (select count(*) from Fy_Sr) || '|' || (select count(*) from Fy_Sr_jl) || '|' ||"
                          " (select count(*) from Xj_Yh_jl) || '|' || (select sum(dqje) from Settlement) || '|' ||"
                          " (select group_concat(mc) from Fy_Sr_jl) || '|' || (select sum(je) from Xj_Yh_jl)";
    const QString before = rows(state);
    const QString longText(51, QChar(u'长'));
    const Currency one = Currency::fromInt(1);
    struct Case {
        const char* what;
        std::function<int()> call;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"name of no kind", [&] { return name("X", "支出"); }, "类别"},
        {"blank name", [&] { return name("  ", "费用"); }, "名称不能为空"},
        {"over-long name", [&] { return name(longText, "费用"); }, "超过50个字符"},
        {"name taken in its kind", [&] { return name(item, "费用"); }, "已经存在"},
        {"name taken, letter case aside", [&] { return name((tag + "运费 'a'").toLower(), "费用"); }, "已经存在"},
        {"rename of an unknown id", [&] { return name("新名", "费用", 999999); }, "不存在"},
        {"rename into a taken name",
         [&] { return name(item, "费用", rows("select id from Fy_Sr where mc=" + q(tag + "利息")).toLongLong()); },
         "已经存在"},
        {"record: add out of range",
         [&] {
             return record({{"add", 2}, {"mc", item}, {"Settlement", cash}});
         },
         "add"},
        {"record: zt out of range",
         [&] {
             return record({{"zt", 3}, {"mc", item}, {"Settlement", cash}});
         },
         "zt"},
        {"record: unknown name",
         [&] {
             return record({{"mc", tag + "无此名"}, {"Settlement", cash}});
         },
         "不存在"},
        {"record: a name of the other kind",
         [&] {
             return record({{"mc", tag + "利息"}, {"Settlement", cash}});
         },
         "不存在"},
        {"record: unknown account",
         [&] {
             return record({{"mc", item}, {"Settlement", tag + "无此账户"}});
         },
         "不存在"},
        {"record: blank account",
         [&] {
             return record({{"mc", item}, {"Settlement", ""}});
         },
         "付款方式不能为空"},
        {"record: blank employee",
         [&] {
             return record({{"mc", item}, {"Settlement", cash}, {"Personnel_Name", " "}});
         },
         "经办人不能为空"},
        {"record: bad date",
         [&] {
             return record({{"mc", item}, {"Settlement", cash}, {"rq", "2026-02-30"}});
         },
         "日期"},
        {"record: over-long remark",
         [&] {
             return record({{"mc", item}, {"Settlement", cash}, {"bz", QString(101, 'x')}});
         },
         "超过100个字符"},
        {"record: change of an unknown id",
         [&] {
             return record({{"add", 1}, {"id", 999999}, {"mc", item}, {"Settlement", cash}});
         },
         "不存在"},
        {"record: change of the other kind",
         [&] {
             return record({{"add", 1}, {"id", expense}, {"zt", 1}, {"mc", tag + "利息"}, {"Settlement", cash}});
         },
         "不存在"},
        {"entry: unknown account",
         [&] {
             return entry({{"mc", tag + "无此账户"}, {"je", one}});
         },
         "不存在"},
        {"entry: blank employee",
         [&] {
             return entry({{"mc", cash}, {"je", one}, {"Personnel_Name", ""}});
         },
         "经办人不能为空"},
        {"entry: unknown t_id",
         [&] {
             return entry({{"mc", cash}, {"je", one}, {"t_id", "CR209901010001"}});
         },
         "不存在"},
        {"entry: a transfer's t_id",
         [&] {
             return entry({{"mc", cash}, {"je", one}, {"t_id", moved}});
         },
         "不是出入款"},
        {"entry: changed meanwhile",
         [&] {
             return entry({{"mc", cash}, {"je", one}, {"t_id", withdrawal}, {"t_je", Currency::fromInt(-25)}});
         },
         "该记录已被修改，请重新查询！"},
        {"transfer: one account on both sides", [&] { return transfer(cash, cash, 5); }, "不能相同"},
        {"transfer: the same account, letter case aside", [&] { return transfer(cash, cash.toLower() + " ", 5); },
         "不能相同"},
        {"transfer: unknown account", [&] { return transfer(cash, tag + "无此账户", 5); }, "不存在"},
        {"transfer: unbalanced legs",
         [&] {
             return s()._Server->Update_Money_XjYh_zz(s().Client_Database, s().Result_Str,
                                                      transferPacket({{"mc_c", cash},
                                                                      {"mc_r", bank},
                                                                      {"je_c", Currency::fromInt(-5)},
                                                                      {"je_r", Currency::fromInt(6)}}));
         },
         "不符"},
        {"transfer: money going the wrong way", [&] { return transfer(cash, bank, -5); }, "不符"},
        {"transfer: a deposit's t_id", [&] { return transfer(cash, bank, 5, withdrawal); }, "不是转账"},
        {"transfer: not one row",
         [&] {
             return s()._Server->Update_Money_XjYh_zz(
                 s().Client_Database, s().Result_Str,
                 transferPacket(
                     {{"mc_c", cash}, {"mc_r", bank}, {"je_c", Currency::fromInt(-5)}, {"je_r", Currency::fromInt(5)}},
                     2));
         },
         ""},
    };
    for (const Case& c : cases) {
        EXPECT_NE(c.call(), 0) << c.what;
        EXPECT_TRUE(reply().contains(QString::fromUtf8(c.text))) << c.what << ": " << reply().toStdString();
        EXPECT_EQ(rows(state), before) << c.what;
    }
    // client texts may delete a record, never add one or move its money
    EXPECT_FALSE(
        Exec_SQL("insert into Fy_Sr_jl (mc, je, Settlement, zt) values (" + q(item) + ", 5, " + q(cash) + ", 0)"));
    EXPECT_FALSE(Exec_SQL("update Fy_Sr_jl set je = 1 where id=" + QString::number(expense)));
    EXPECT_FALSE(Exec_SQL("update Xj_Yh_jl set mc = " + q(bank) + " where t_id=" + q(withdrawal)));
    EXPECT_FALSE(Exec_SQL("insert into Xj_Yh_jl (t_id, mc, je) values ('CR1', " + q(cash) + ", 5)"));
    EXPECT_FALSE(Exec_SQL("update Fy_Sr_jl set bz = 'x' where id=" + QString::number(expense)));
    EXPECT_TRUE(reply().contains("Fy_Sr_jl.bz 不能用 SQL 修改！")) << reply().toStdString();
    // the client's own delete of a name still in use is refused by the server
    EXPECT_FALSE(Exec_SQL("delete from fy_sr where id=" + rows("select id from Fy_Sr where mc=" + q(item))));
    EXPECT_EQ(rows(state), before);
}

// A rename reaches the records of its own kind only; quotes, blanks and Chinese come back as typed.
TEST_F(AccountBookServer, ARenameReachesTheRecordsOfItsKind)
{
    const QString old = tag + "水电 'B'";
    ASSERT_EQ(name(old, "费用"), 0) << reply().toStdString();
    ASSERT_EQ(name(old, "收入"), 0) << reply().toStdString();   // the same text is free in the other kind
    ASSERT_EQ(record({{"mc", old}, {"Settlement", cash}}), 0) << reply().toStdString();
    ASSERT_EQ(record({{"mc", old}, {"Settlement", cash}, {"zt", 1}}), 0) << reply().toStdString();
    const qint64 id = rows("select id from Fy_Sr where zt='费用' and mc=" + q(old)).toLongLong();
    ASSERT_EQ(name("  " + tag + "电费 'C'  ", "费用", id, old), 0) << reply().toStdString();
    EXPECT_EQ(rows("select zt, mc from Fy_Sr_jl where mc like " + q(tag + "%") + " order by zt"),
              "0|" + tag + "电费 'C'\n1|" + old);
    EXPECT_EQ(rows("select bz from Fy_Sr where id=" + QString::number(id)), "备注");
    // the income record still names the old text: its name cannot go, the expense's can
    EXPECT_FALSE(Exec_SQL("delete from fy_sr where zt='收入' and mc=" + q(old)));
    EXPECT_TRUE(Exec_SQL("delete from Fy_Sr_jl where zt=0 and mc=" + q(tag + "电费 'C'")));
    EXPECT_TRUE(Exec_SQL("delete from fy_sr where id=" + QString::number(id)));
    expectRule(cash, "after the deletes");
}

// Eight workstations book on one account at once: every amount arrives, numbered in turn.
TEST_F(AccountBookServer, EightConnectionsBookingOnOneAccountLoseNothing)
{
    const QString item = tag + "杂费";
    ASSERT_EQ(name(item, "费用"), 0) << reply().toStdString();
    constexpr int kConnections = 8, kEach = 10;
    std::vector<qm::testing::Workstation> stations = qm::testing::openWorkstations(server(), kConnections,
                                                                                   pub().Client_Database);
    const QString database = pub().Client_Database;
    std::latch start(kConnections);
    std::vector<int> failures(kConnections, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < kConnections; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            for (int n = 0; n < kEach; ++n) {
                QString text;
                const bool expense = (n % 2) == 0;
                const rpc::Variant v = expense
                    ? recordPacket({{"mc", item}, {"Settlement", cash}, {"je", Currency::fromInt(3)}})
                    : entryPacket({{"mc", cash}, {"je", Currency::fromInt(5)}});
                const int r = expense ? stations[i].client->Update_Money_FyZc(database, text, v)
                                      : stations[i].client->Update_Money_XjYh(database, text, v);
                if (r != 0) ++failures[i];
            }
        });
    for (std::thread& t : threads) t.join();
    for (int i = 0; i < kConnections; ++i) EXPECT_EQ(failures[i], 0) << "connection " << i;
    EXPECT_DOUBLE_EQ(scalar("select dqje from Settlement where Settlement=" + q(cash)),
                     1000 - 3 * (kConnections * kEach / 2) + 5 * (kConnections * kEach / 2));
    EXPECT_EQ(scalar("select count(*) from Xj_Yh_jl where mc=" + q(cash))
                  + scalar("select count(*) from Fy_Sr_jl where Settlement=" + q(cash)),
              kConnections * kEach);
    expectRule(cash, "after the eight connections");
}

}   // namespace
