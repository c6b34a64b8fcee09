// The unit of a back-office line on the real server: a goods kept in 箱 of 12 瓶. Every booking
// method that reads document lines books a line in 箱 as 箱; a line in 瓶 (the counter's split
// unit) or in a unit the goods do not have is refused naming its line, and nothing is written.
#include "core/docs/DocumentPackets.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "platform/sql/SqlDatabase.h"
#include "server/posting/tests/BookingServerFixture.h"
#include "tests/fixture/OpeningStock.h"
#include "tests/fixture/TestServer.h"

using namespace qm;
using namespace qm::docs;

namespace {

struct UnitLine {
    QString goods;
    QString unit;
    double quantity;
    double price;
};

struct Method {
    const char* name;
    PacketLayout head;
    PacketLayout lines;
    char partner;           // 'K' a customer, 'V' a supplier, 0 none
    int direction;          // the stock of 主仓库 moves by it × the quantity
    double cost;            // Cb of the booked row of the boxes: the stock's 96, or the price coming in
    const char* listName;   // how the refusal names the list of the line
};
void PrintTo(const Method& m, std::ostream* os) { *os << m.name; }

class LineUnits : public qm::posting::test::BookingServerTest, public ::testing::WithParamInterface<Method> {
public:
    LineUnits() : BookingServerTest("LU") {}

protected:
    // 10 箱 at 96 in 主仓库, sold by the 瓶 at the counter.
    QString boxes()
    {
        const QString id = tag + "B";
        EXPECT_TRUE(qm::testing::execStraight(
            "insert into PartBasic (P_ID, P_Name, P_Unit, P_A_Unit, Unit_Connec, P_RetailPrice, "
            "P_A_RetailPrice, Kc_SP, P_StopUse) values ("
            + q(id) + ", " + q("清洁液" + id) + ", '箱', '瓶', 12, 144, 15, 0, 0)"));
        qm::testing::openingStock(id, 96, 10);
        return id;
    }

    static int send(const Method& m, const QString& partner, const std::vector<UnitLine>& list)
    {
        DataSet lines, h;
        createLines(lines, m.lines);
        double due = 0;
        for (const UnitLine& l : list) {
            lines.append();
            lines.setValue("P_ID", l.goods);
            lines.setValue(m.lines == PacketLayout::LendLines ? "P_Unit" : "T_P_Unit", l.unit);
            lines.setValue("sl", l.quantity);
            lines.setValue("dj", l.price);
            lines.setValue("dzl", 1.0);
            setLineAmount(lines);
            lines.post();
            due += l.price * l.quantity;
        }
        QHash<QString, Value> head = {{"ghs_id", partner},  {"Ghs_Name", "往来" + partner},
                                      {"rq", "2026-12-16"}, {"ckmc", "主仓库"},
                                      {"ygmc", "张伟"},     {"fkfs", "现金"},
                                      {"yfje", due},        {"sfje", due}};
        if (m.head == PacketLayout::TransferHeader) head.insert("ckmc1", "门市仓库");
        if (m.head == PacketLayout::ExchangeHeader) head.insert({{"ckmc_t", "主仓库"}, {"ckmc_s", "主仓库"}});
        buildHeader(h, m.head, head);
        PublicState& s = pub();
        QString number;
        const rpc::Variant l = rpc::Variant::packet(lines.data()), hp = rpc::Variant::packet(h.data());
        const std::string name = m.name;
        if (name == "Save_PfXs") return s._Server->Save_PfXs(s.Client_Database, s.Result_Str, number, l, hp);
        if (name == "Save_XsTh") return s._Server->Save_XsTh(s.Client_Database, s.Result_Str, number, l, hp);
        if (name == "Save_cgjh") return s._Server->Save_cgjh(s.Client_Database, s.Result_Str, number, l, hp);
        if (name == "Save_cgth") return s._Server->Save_cgth(s.Client_Database, s.Result_Str, number, l, hp);
        if (name == "Save_KcBs") return s._Server->Save_KcBs(s.Client_Database, s.Result_Str, number, l, hp);
        if (name == "Save_KcBy") return s._Server->Save_KcBy(s.Client_Database, s.Result_Str, number, l, hp);
        if (name == "Save_KcDb") return s._Server->Save_KcDb(s.Client_Database, s.Result_Str, number, l, hp);
        if (name == "Update_Khjh") return s._Server->Update_Khjh(s.Client_Database, s.Result_Str, number, l, hp);
        if (name == "Update_Xshh") {
            // Nothing taken back, the lines given out.
            DataSet back;
            createLines(back, PacketLayout::ExchangeLines);
            return s._Server->Update_Xshh(s.Client_Database, s.Result_Str, number, hp,
                                          rpc::Variant::packet(back.data()), l);
        }
        ADD_FAILURE() << "no method " << m.name;
        return -1;
    }

    // What a refusal must leave as it was.
    static QString written()
    {
        return rows(
            "select (select count(*) from StockChange), (select count(*) from PJ_CK), (select count(*) from PJ_RK), "
            "(select group_concat(W_Name || ':' || Part_SL || '@' || Part_CB) from Stock where P_ID like 'LU%')");
    }
};

TEST_P(LineUnits, BooksTheGoodsOwnUnitAndRefusesAnyOtherNamingItsLine)
{
    const Method& m = GetParam();
    const QString box = boxes(), plain = stockedGoods("A", 4, 10);
    const QString partner = m.partner == 'K' ? customer("K") : m.partner == 'V' ? supplier("V") : QString();
    const QString before = written();

    struct Refused {
        const char* unit;
        QString text;
    };
    const QString line = QStringLiteral("%1第 2 行商品 %2（清洁液%2）的单位 ").arg(QString::fromUtf8(m.listName), box);
    const Refused refused[] = {
        {"瓶", line + QStringLiteral("瓶 是辅助单位，单据请按商品单位 箱 录入！")},
        {"个", line + QStringLiteral("个 不是该商品的单位 箱！")},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.unit);
        EXPECT_NE(send(m, partner, {{plain, "个", 1, 10}, {box, QString::fromUtf8(r.unit), 3, 10}}), 0);
        EXPECT_EQ(pub().Result_Str, r.text);
        EXPECT_EQ(written(), before);
    }
    expectServerInvariants(QStringLiteral("%1 refused").arg(QLatin1String(m.name)));

    // The same line in 箱, and one naming no unit, move three boxes each.
    for (const char* unit : {"箱", ""}) {
        SCOPED_TRACE(unit);
        const double stock = scalar("select Part_SL from Stock where W_Name = '主仓库' and P_ID = " + q(box));
        ASSERT_EQ(send(m, partner, {{plain, "个", 1, 10}, {box, QString::fromUtf8(unit), 3, 10}}), 0)
            << pub().Result_Str.toStdString();
        EXPECT_EQ(scalar("select Part_SL from Stock where W_Name = '主仓库' and P_ID = " + q(box)),
                  stock + 3 * m.direction);
        EXPECT_EQ(rows("select T_P_Unit, abs(Sl), abs(Unit_SL), Cb from StockChange where W_Name = '主仓库' and P_ID = "
                       + q(box) + " and id not like 'QC%' order by auto_id desc limit 1"),
                  QStringLiteral("箱|3|3|%1").arg(m.cost));
    }
    expectServerInvariants(QStringLiteral("%1 booked").arg(QLatin1String(m.name)));
}

// Every method that reads its lines through the document engine.
const Method kMethods[] = {
    {"Save_PfXs", PacketLayout::SaleHeader, PacketLayout::Lines, 'K', -1, 96, ""},
    {"Save_XsTh", PacketLayout::ReturnHeader, PacketLayout::Lines, 'K', 1, 96, ""},
    {"Save_cgjh", PacketLayout::DocumentHeader, PacketLayout::Lines, 'V', 1, 10, ""},
    {"Save_cgth", PacketLayout::ReturnHeader, PacketLayout::Lines, 'V', -1, 96, ""},
    {"Save_KcBs", PacketLayout::ReturnHeader, PacketLayout::Lines, 0, -1, 96, ""},
    {"Save_KcBy", PacketLayout::ReturnHeader, PacketLayout::Lines, 0, 1, 10, ""},
    {"Save_KcDb", PacketLayout::TransferHeader, PacketLayout::Lines, 0, -1, 96, ""},
    {"Update_Khjh", PacketLayout::DocumentHeader, PacketLayout::LendLines, 'K', -1, 96, ""},
    {"Update_Xshh", PacketLayout::ExchangeHeader, PacketLayout::ExchangeLines, 'K', -1, 96, "换出的"},
};

INSTANTIATE_TEST_SUITE_P(EveryDocumentMethod, LineUnits, ::testing::ValuesIn(kMethods),
                         [](const ::testing::TestParamInfo<Method>& i) { return std::string(i.param.name); });

}   // namespace
