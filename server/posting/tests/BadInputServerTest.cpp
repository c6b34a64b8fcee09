// Nonsense sent to the booking methods from outside: every amount and quantity that is no
// finite number or beyond what the columns hold, negative prices, a discount above its due, a
// date that is not one, a text wider than its column, goods no longer sold. Each method refuses
// each with its text before it writes anything; serials are found by goods and serial.
#include "core/docs/DocumentPackets.h"
#include "core/net/DataModule.h"
#include "core/net/ServerMethodsClient.h"
#include "core/net/U_Public.h"
#include "platform/dataset/PacketCodec.h"
#include "server/posting/tests/BookingServerFixture.h"

#include <cmath>
#include <functional>

using namespace qm;
using namespace qm::docs;

namespace {

using qm::posting::test::fill;
using qm::posting::test::Line;

enum class Method { Sale, Receipt, Loss, Temporary, Lending };

const char* nameOf(Method m)
{
    switch (m) {
    case Method::Sale:
        return "Save_PfXs";
    case Method::Receipt:
        return "Save_cgjh";
    case Method::Loss:
        return "Save_KcBs";
    case Method::Temporary:
        return "Save_Temp_Dj";
    case Method::Lending:
        return "Update_Khjh";
    }
    return "";
}

// A cell of the first row by field name; a text field is made as wide as the text, as a packet
// of another making may declare it.
void put(PacketContent& p, const char* field, const Value& v)
{
    for (int i = 0; i < p.fields.size(); ++i) {
        if (p.fields[i].name.compare(QLatin1String(field), Qt::CaseInsensitive) != 0) continue;
        if (v.kind() == Value::Kind::String) p.fields[i].size = 0;
        if (v.kind() == Value::Kind::Float) p.fields[i].type = FieldType::Float;
        p.rows[0][std::size_t(i)] = v;
        return;
    }
    ADD_FAILURE() << "no field " << field;
}

class BadInput : public qm::posting::test::BookingServerTest {
public:
    BadInput() : BookingServerTest("BI") {}

protected:
    // One unit at 100 of the goods as each method sends it: lines, then head.
    std::pair<PacketContent, PacketContent> document(Method m, const QString& g, const QString& partner)
    {
        DataSet lines, head;
        if (m == Method::Lending) {
            createLines(lines, PacketLayout::LendLines);
            lines.append();
            lines.setValue("P_id", g);
            lines.setValue("sl", 1.0);
            lines.setValue("dj", Currency::fromInt(100));
            lines.setValue("dzl", 1.0);
            lines.setValue("zje", Currency::fromInt(100));
            lines.post();
        } else {
            fill(lines, PacketLayout::Lines, {{g, 1, 100}});
        }
        const bool money = m == Method::Sale || m == Method::Receipt;
        QHash<QString, Value> h = {{"ghs_id", partner},
                                   {"Ghs_Name", "往来" + partner},
                                   {"rq", "2026-12-16"},
                                   {"ckmc", "主仓库"},
                                   {"ygmc", "张伟"}};
        if (money) h.insert("fkfs", "现金"), h.insert("yfje", 100.0), h.insert("sfje", 100.0);
        switch (m) {
        case Method::Sale:
            buildHeader(head, PacketLayout::SaleHeader, h);
            break;
        case Method::Receipt:
        case Method::Lending:
            buildHeader(head, PacketLayout::DocumentHeader, h);
            break;
        case Method::Loss:
            h.remove("ghs_id"), h.remove("Ghs_Name");
            buildHeader(head, PacketLayout::ReturnHeader, h);
            break;
        case Method::Temporary:
            h.remove("ghs_id"), h.remove("rq");
            h.insert("Ghs_id", partner), h.insert("rq", "2026-12-16 10:00"), h.insert("zt", 4);
            buildHeader(head, PacketLayout::TempHeader, h);
            break;
        }
        return {PacketCodec::decode(lines.data()), PacketCodec::decode(head.data())};
    }

    static int save(Method m, const PacketContent& lines, const PacketContent& head)
    {
        PublicState& s = pub();
        const rpc::Variant l = rpc::Variant::packet(PacketCodec::encode(lines));
        const rpc::Variant h = rpc::Variant::packet(PacketCodec::encode(head));
        QString djid;
        switch (m) {
        case Method::Sale:
            return s._Server->Save_PfXs(s.Client_Database, s.Result_Str, djid, l, h);
        case Method::Receipt:
            return s._Server->Save_cgjh(s.Client_Database, s.Result_Str, djid, l, h);
        case Method::Loss:
            return s._Server->Save_KcBs(s.Client_Database, s.Result_Str, djid, l, h);
        case Method::Temporary:
            return s._Server->Save_Temp_Dj(s.Client_Database, s.Result_Str, l, h);
        case Method::Lending:
            return s._Server->Update_Khjh(s.Client_Database, s.Result_Str, djid, l, h);
        }
        return -1;
    }

    // What a refused call must leave as it was.
    static QString written()
    {
        return rows(
            "select (select count(*) from PJ_CK), (select count(*) from PJ_RK), (select count(*) from StockChange), "
            "(select count(*) from TempSheet), (select sum(Part_SL) from Stock), (select sum(C_Money) from "
            "CustomerBasic), "
            "(select sum(Provide_Money) from ProvideBasic), (select sum(dqje) from Settlement)");
    }
};

TEST_F(BadInput, EveryBookingMethodRefusesNonsenseBeforeItWrites)
{
    const QString g = stockedGoods("G", 50, 10);
    const QString k = customer("K"), v = supplier("V");
    using Spoil = std::function<void(PacketContent & lines, PacketContent & head)>;
    struct Bad {
        const char* name;
        Spoil spoil;
        const char* says;
        std::vector<Method> skip;   // methods to which the case does not apply
    };
    const Bad cases[] = {
        {"a price that is no number",
         [](PacketContent& l, PacketContent&) { put(l, "dj", std::nan("")); },
         "dj 不是有效的数字",
         {}},
        {"an infinite quantity",
         [](PacketContent& l, PacketContent&) { put(l, "sl", HUGE_VAL); },
         "sl 不是有效的数字",
         {}},
        {"a due beyond a money column",
         [](PacketContent&, PacketContent& h) { put(h, "yfje", 1e300); },
         "yfje 不是有效的数字",
         {Method::Loss, Method::Temporary, Method::Lending}},
        {"a billion units",
         [](PacketContent& l, PacketContent&) { put(l, "sl", 1e9); },
         "数量 1000000000 超出允许的范围",
         {}},
        {"a negative price", [](PacketContent& l, PacketContent&) { put(l, "dj", -20.0); }, "单价不能为负数", {}},
        {"a discount above the due",
         [](PacketContent&, PacketContent& h) {
             put(h, "yhje", 500.0);
             put(h, "sfje", 0.0);
         },
         "优惠金额 500.00 不能大于",
         {Method::Loss, Method::Temporary, Method::Lending}},
        {"a date that is not a date",
         [](PacketContent&, PacketContent& h) { put(h, "rq", QStringLiteral("not a date")); },
         "不是正确的日期",
         {}},
        {"the 31st of February",
         [](PacketContent&, PacketContent& h) { put(h, "rq", QStringLiteral("2026-02-31")); },
         "不是正确的日期",
         {}},
        {"a remark wider than its column",
         [](PacketContent&, PacketContent& h) { put(h, "bz", QString(300, QChar(0x5907))); },
         "备注太长：最多 250 个字",
         {}},
        {"a serial wider than its column",
         [](PacketContent& l, PacketContent&) { put(l, "ch", QString(101, QLatin1Char('S'))); },
         "序列号太长",
         {}},
    };
    for (const Method m : {Method::Sale, Method::Receipt, Method::Loss, Method::Temporary, Method::Lending}) {
        const QString partner = m == Method::Receipt ? v : k;
        // The unspoilt document books: each refusal below is the spoilt figure's own.
        {
            auto [lines, head] = document(m, g, partner);
            const QString before = written();
            ASSERT_EQ(save(m, lines, head), 0) << nameOf(m) << ": " << pub().Result_Str.toStdString();
            EXPECT_NE(written(), before) << nameOf(m);
        }
        for (const Bad& c : cases) {
            if (std::find(c.skip.begin(), c.skip.end(), m) != c.skip.end()) continue;
            SCOPED_TRACE(std::string(nameOf(m)) + ": " + c.name);
            auto [lines, head] = document(m, g, partner);
            c.spoil(lines, head);
            const QString before = written();
            EXPECT_NE(save(m, lines, head), 0);
            EXPECT_TRUE(pub().Result_Str.contains(QString::fromUtf8(c.says))) << pub().Result_Str.toStdString();
            EXPECT_EQ(written(), before);
        }
    }
}

// Goods no longer sold are neither sold, bought nor lent; what is in stock of them may still be
// written off and taken back.
TEST_F(BadInput, StoppedGoodsAreNotSoldBoughtOrLentButMayLeaveTheStock)
{
    const QString g = stockedGoods("G", 50, 10);
    const QString k = customer("K"), v = supplier("V");
    ASSERT_TRUE(Exec_SQL("update PartBasic set P_StopUse = 1 where P_ID = " + q(g)));
    for (const Method m : {Method::Sale, Method::Receipt, Method::Lending}) {
        SCOPED_TRACE(nameOf(m));
        auto [lines, head] = document(m, g, m == Method::Receipt ? v : k);
        const QString before = written();
        EXPECT_NE(save(m, lines, head), 0);
        EXPECT_TRUE(pub().Result_Str.contains(QStringLiteral("已经停用"))) << pub().Result_Str.toStdString();
        EXPECT_EQ(written(), before);
    }
    auto [lines, head] = document(Method::Loss, g, QString());
    EXPECT_EQ(save(Method::Loss, lines, head), 0) << pub().Result_Str.toStdString();
}

// Two goods whose serial units carry the same text: a line of one never draws the other's unit,
// and the ledger's check finds a lot drawn across goods.
TEST_F(BadInput, ASerialIsFoundByItsGoods)
{
    const QString serial = tag + "-SN";
    const QString a = stockedGoods("A", 50, 0, {serial});
    const QString b = stockedGoods("B", 50, 0, {tag + "-OTHER"});
    const QString k = customer("K");
    const QString before = written();
    EXPECT_NE(sell(k, {{b, 1, 100, serial}}, {{"yfje", 100.0}, {"sfje", 100.0}}), 0);
    EXPECT_TRUE(pub().Result_Str.contains(serial)) << pub().Result_Str.toStdString();
    EXPECT_EQ(written(), before);
    QString number;
    ASSERT_EQ(sell(k, {{a, 1, 100, serial}}, {{"yfje", 100.0}, {"sfje", 100.0}}, &number), 0)
        << pub().Result_Str.toStdString();
    EXPECT_EQ(rows("select P_ID from StockChange where id = " + q(number)), a);
}

// A client's write the schema refuses comes back as the system's message, not the database's.
TEST_F(BadInput, ARefusedClientWriteShowsTheSystemsMessage)
{
    const QString unit = tag + "台";
    ASSERT_TRUE(Exec_SQL("insert into P_Unit (P_Unit) values (" + q(unit) + ")"));
    PublicState& s = pub();
    for (const auto& [sql, shown] :
         {std::pair{"insert into P_Unit (P_Unit) values (" + q(unit) + ")", QStringLiteral("该单位已经存在！")},
          std::pair{QStringLiteral("delete from Settlement where Settlement = '现金'"),
                    QStringLiteral("该付款方式已经在使用，不能删除！")}}) {
        EXPECT_NE(s._Server->Exe_SQL(s.Client_Database, s.Result_Str, sql), 0) << sql.toStdString();
        EXPECT_EQ(s.Result_Str, shown);
    }
}

}   // namespace
