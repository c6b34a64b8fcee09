#include "server/posting/tests/BookingServerFixture.h"

#include "core/net/DataModule.h"
#include "core/net/ServerMethodsClient.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"

#include <QStringList>

namespace qm::posting::test {

void fill(DataSet& lines, docs::PacketLayout layout, const std::vector<Line>& list)
{
    docs::createLines(lines, layout);
    for (const Line& l : list) {
        lines.append();
        lines.setValue("P_ID", l.goods);
        lines.setValue("sl", l.quantity);
        lines.setValue("dj", l.price);
        lines.setValue("dzl", l.discount);
        lines.setValue("zje", l.price * l.quantity * l.discount);
        lines.setValue("ch", l.serial);
        lines.post();
    }
}

void BookingServerTest::SetUpTestSuite()
{
    qm::testing::TestServer::Options o;
    o.demo = true;
    startSuite(o);
}

void BookingServerTest::SetUp()
{
    ServerTest::SetUp();
    server().signIn();
    static int run = 0;
    tag = m_prefix + QString::number(++run);
}

QString BookingServerTest::q(const QString& v) { return qm::sql::quote(v); }

double BookingServerTest::scalar(const QString& sql)
{
    DataSet d;
    EXPECT_TRUE(Select_SQL(sql, d)) << sql.toStdString();
    d.first();
    return d.isEmpty() ? -1 : d.field(0).asFloat();
}

QString BookingServerTest::rows(const QString& sql)
{
    DataSet d;
    EXPECT_TRUE(Select_SQL(sql, d)) << sql.toStdString();
    QStringList out;
    for (d.first(); !d.eof(); d.next()) {
        QStringList f;
        for (int i = 0; i < d.fieldCount(); ++i) f << d.field(i).asString();
        out << f.join('|');
    }
    return out.join('\n');
}

QString BookingServerTest::goods(const char* suffix, bool stocked, double lastPurchasePrice)
{
    const QString id = tag + QString::fromLatin1(suffix);
    EXPECT_TRUE(Exec_SQL("insert into PartBasic (P_ID, P_Name, P_Unit, P_RetailPrice, Lately_PurchasePrice, Kc_SP, P_StopUse)"
                         " values (" + q(id) + ", " + q("测试商品" + id) + ", '个', 100, " + QString::number(lastPurchasePrice)
                         + ", " + (stocked ? "0" : "1") + ", 0)"));
    return id;
}

QString BookingServerTest::stockedGoods(const char* suffix, double cost, double quantity, const QStringList& serials)
{
    const QString id = goods(suffix);
    DataSet g, s;
    g.addFieldDef("p_id", FieldType::String, 50);
    g.addFieldDef("w_name", FieldType::String, 50);
    g.addFieldDef("Part_CB", FieldType::Currency);
    g.addFieldDef("Part_Sl", FieldType::Currency);
    g.createDataSet();
    g.append();
    g.setValue("p_id", id);
    g.setValue("w_name", "主仓库");
    g.setValue("Part_CB", Currency::fromDouble(cost));
    g.setValue("Part_Sl", Currency::fromDouble(serials.isEmpty() ? quantity : serials.size()));
    g.post();
    s.addFieldDef("dj", FieldType::Currency);
    s.addFieldDef("ch", FieldType::String, 50);
    s.addFieldDef("ys", FieldType::String, 20);
    s.addFieldDef("pz", FieldType::String, 100);
    s.createDataSet();
    for (const QString& serial : serials) {
        s.append();
        s.setValue("dj", Currency::fromDouble(cost));
        s.setValue("ch", serial);
        s.post();
    }
    PublicState& p = pub();
    EXPECT_EQ(p._Server->Spxx_Qcjz(p.Client_Database, p.Result_Str, rpc::Variant::packet(g.data()),
                                   rpc::Variant::packet(s.data())), 0)
        << p.Result_Str.toStdString();
    return id;
}

QString BookingServerTest::customer(const char* suffix, double creditLimit)
{
    const QString id = tag + QString::fromLatin1(suffix);
    EXPECT_TRUE(Exec_SQL("insert into CustomerBasic (C_ID, C_Name, C_Stop, xszk, mr, mrsj, C_Xyed) values (" + q(id) + ", "
                         + q("客户" + id) + ", 0, 1, 0, 0, " + QString::number(creditLimit) + ")"));
    return id;
}

QString BookingServerTest::supplier(const char* suffix)
{
    const QString id = tag + QString::fromLatin1(suffix);
    EXPECT_TRUE(Exec_SQL("insert into ProvideBasic (Provide_id, Provide_Name, Provide_Stop, Provide_Money, mr) values (" + q(id)
                         + ", " + q("供货商" + id) + ", 0, 0, 0)"));
    return id;
}

} // namespace qm::posting::test
