/*
 * Plays the client's part against a running test server, so that a test states only the goods,
 * quantities and head fields it cares about. Goods, customers and suppliers are inserted by plain
 * SQL, while a document is built as data sets, wrapped in packets and sent through the server
 * methods held by pub(). The suite's set-up starts the server and each test's set-up signs in and
 * takes a new tag, so both come before any helper. Booking helpers return the server's own code, 0
 * for booked, and leave its text in pub().Result_Str for the test to read before the next call.
 */
#include "server/posting/tests/BookingServerFixture.h"
#include "tests/fixture/AccountFile.h"

#include "core/net/DataModule.h"
#include "core/net/ServerMethodsClient.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"
#include "server/posting/Posting.h"
#include "tests/fixture/OpeningStock.h"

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
        // Given only the data set, this works from the current row, so quantity, price and
        // discount have to be in it first.
        docs::setLineAmount(lines);
        lines.setValue("ch", l.serial);
        lines.post();
    }
}

// Reads the account file through a connection of its own rather than the server's methods. Each
// violation is a non-fatal failure, so one call reports them all.
void BookingServerTest::expectServerInvariants(const QString& step)
{
    const std::unique_ptr<sql::Database> db = qm::testing::openAccountFile(server());
    for (const QString& v : posting::invariantViolations(*db))
        ADD_FAILURE() << step.toStdString() << ": " << v.toStdString();
}

void BookingServerTest::SetUpTestSuite()
{
    qm::testing::TestServer::Options o;
    // The helpers name 主仓库, 张伟 and 现金 in their packets but insert none of them, so they count on
    // the account set served here to hold them.
    o.demo = true;
    startSuite(o);
}

void BookingServerTest::SetUp()
{
    ServerTest::SetUp();
    server().signIn();
    // The account set outlives the single test, so the counter is static and never goes back:
    // prefix BI on the third run gives tag BI3, and its goods with suffix G become BI3G. Reusing a
    // tag would insert the same codes twice.
    static int run = 0;
    tag = m_prefix + QString::number(++run);
}

QString BookingServerTest::q(const QString& v) { return qm::sql::quote(v); }

double BookingServerTest::scalar(const QString& sql)
{
    DataSet d;
    EXPECT_TRUE(Select_SQL(sql, d)) << sql.toStdString();
    d.first();
    // A stored -1 reads the same as no row, so a test expecting -1 can't tell the two apart.
    return d.isEmpty() ? -1 : d.field(0).asFloat();
}

// Turns a whole result into one text, so that two states can be compared with a single equality.
// One row of one field comes back bare, without separators, and no rows give an empty text. Row
// order is the query's own, so a query of several rows needs an order by to compare reliably.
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
    // Kc_SP is the inverse of `stocked`: 0 for goods kept in stock, 1 for the rest.
    // QString::number writes six significant digits, so a price of 12.34567 arrives as 12.3457.
    EXPECT_TRUE(qm::testing::execStraight(
        "insert into PartBasic (P_ID, P_Name, P_Unit, P_RetailPrice, Lately_PurchasePrice, Kc_SP, P_StopUse) values ("
        + q(id) + ", " + q("测试商品" + id) + ", '个', 100, " + QString::number(lastPurchasePrice) + ", "
        + (stocked ? "0" : "1") + ", 0)"));
    return id;
}

QString BookingServerTest::stockedGoods(const char* suffix, double cost, double quantity, const QStringList& serials)
{
    // The goods row comes first because the opening stock refers to its code. The cost goes to the
    // stock only; the last purchase price stays at its default of 0.
    const QString id = goods(suffix);
    qm::testing::openingStock(id, cost, quantity, serials);
    return id;
}

QString BookingServerTest::customer(const char* suffix, double creditLimit)
{
    const QString id = tag + QString::fromLatin1(suffix);
    // The name is 客户 and the code, the same text the sale and lending heads send as Ghs_Name.
    EXPECT_TRUE(qm::testing::execStraight(
        "insert into CustomerBasic (C_ID, C_Name, C_Stop, xszk, mr, mrsj, C_Xyed) values (" + q(id) + ", "
        + q("客户" + id) + ", 0, 1, 0, 0, " + QString::number(creditLimit) + ")"));
    return id;
}

QString BookingServerTest::supplier(const char* suffix)
{
    const QString id = tag + QString::fromLatin1(suffix);
    EXPECT_TRUE(qm::testing::execStraight(
        "insert into ProvideBasic (Provide_id, Provide_Name, Provide_Stop, Provide_Money, mr) values (" + q(id) + ", "
        + q("供货商" + id) + ", 0, 0, 0)"));
    return id;
}

std::pair<rpc::Variant, rpc::Variant> BookingServerTest::salePackets(const QString& who, const std::vector<Line>& list,
                                                                     QHash<QString, Value> head)
{
    DataSet lines, h;
    fill(lines, docs::PacketLayout::Lines, list);
    const QHash<QString, Value> base = {{"ghs_id", who},    {"Ghs_Name", "客户" + who}, {"rq", "2026-12-16"},
                                        {"ckmc", "主仓库"}, {"ygmc", "张伟"},           {"fkfs", "现金"}};
    // The caller's fields win over the defaults. Keys are compared with case, so Ghs_id would not
    // replace ghs_id but travel beside it. The due and the paid amount, yfje and sfje, have no
    // default and are the caller's to give.
    for (auto it = base.begin(); it != base.end(); ++it)
        if (!head.contains(it.key())) head.insert(it.key(), it.value());
    docs::buildHeader(h, docs::PacketLayout::SaleHeader, head);
    return {rpc::Variant::packet(lines.data()), rpc::Variant::packet(h.data())};
}

int BookingServerTest::undo(bool salesSide, bool deletion, const QString& number, const QString& reason,
                            std::optional<double> due, std::optional<int> djZt)
{
    DataSet p, row;
    // Both queries select state, due and partner name in the same order, so the code below reads
    // them by position whichever side it is.
    Select_SQL((salesSide ? "select Dj_zt, YS_je, W_Name from PJ_CK where id = "
                          : "select Dj_zt, YF_je, W_Name from PJ_RK where id = ")
                   + q(number),
               row);
    row.first();
    p.addFieldDef("id", FieldType::String, 20);
    p.addFieldDef("Dj_zt", FieldType::Integer);
    p.addFieldDef("W_Name", FieldType::String, 50);
    p.addFieldDef("u_name", FieldType::String, 20);
    // The due travels as YF_je for both sides, although the sales table calls its column YS_je.
    p.addFieldDef("YF_je", FieldType::Currency);
    p.addFieldDef("bz", FieldType::String, 200);
    p.createDataSet();
    p.append();
    p.setValue("id", number);
    // A value passed in goes before the stored one, which lets a test send a packet that no longer
    // matches the document. Without a row the state falls back to 1, the due to 0 and the name to
    // empty, so an unknown number can still be sent.
    p.setValue("Dj_zt", djZt ? *djZt : (row.isEmpty() ? 1 : row.field(0).asInteger()));
    p.setValue("YF_je", Currency::fromDouble(due ? *due : (row.isEmpty() ? 0 : row.field(1).asFloat())));
    p.setValue("W_Name", row.isEmpty() ? QString() : row.field(2).asString());
    p.setValue("u_name", "admin");
    p.setValue("bz", reason);
    p.post();
    PublicState& s = pub();
    const rpc::Variant packet = rpc::Variant::packet(p.data());
    if (salesSide)
        return deletion ? s._Server->Update_Delete_Ckd(s.Client_Database, s.Result_Str, packet)
                        : s._Server->Update_Fjz_Ckd(s.Client_Database, s.Result_Str, packet);
    return deletion ? s._Server->Update_Delete_Rkd(s.Client_Database, s.Result_Str, packet)
                    : s._Server->Update_Fjz_Rkd(s.Client_Database, s.Result_Str, packet);
}

int BookingServerTest::sell(const QString& who, const std::vector<Line>& list, QHash<QString, Value> head,
                            QString* number)
{
    const auto [lines, h] = salePackets(who, list, std::move(head));
    PublicState& s = pub();
    QString djid;
    const int r = s._Server->Save_PfXs(s.Client_Database, s.Result_Str, djid, lines, h);
    // Set on a refusal too, with whatever the call left in djid; only a return of 0 makes it a
    // booked number.
    if (number) *number = djid;
    return r;
}

int BookingServerTest::lending(LendMethod m, const QString& who, const std::vector<LendLine>& list, QString* number,
                               QHash<QString, Value> head)
{
    using docs::PacketLayout;
    DataSet lines, h;
    // Each of the three methods has its own line layout, chosen by the same test that picks the
    // server method at the end.
    docs::createLines(lines,
                      m == LendMethod::Lend         ? PacketLayout::LendLines
                          : m == LendMethod::Return ? PacketLayout::LendReturnLines
                                                    : PacketLayout::LendSaleLines);
    double total = 0;
    for (const LendLine& l : list) {
        lines.append();
        lines.setValue("P_id", l.goods);
        lines.setValue("sl", l.quantity);
        lines.setValue("ch", l.serial);
        lines.setValue("dzl", 1.0);
        lines.setValue("Kc_SP", l.kcsp);
        lines.setValue("dj", Currency::fromDouble(l.price));
        // A new loan settles no earlier row, so only returns and sales carry bh. It is narrowed to
        // int, so the row number has to fit one.
        if (m != LendMethod::Lend) lines.setValue("bh", int(l.bh));
        if (m == LendMethod::Sell) lines.setValue("zje", Currency::fromDouble(l.price * l.quantity));
        lines.post();
        // The line discount is fixed at 1, so price times quantity is the full amount: 2 units at
        // 100 add 200, which a sale sends as both due and paid.
        total += l.price * l.quantity;
    }
    const QHash<QString, Value> base = {{"ghs_id", who},          {"Ghs_Name", "客户" + who}, {"rq", "2026-12-16"},
                                        {"ckmc", "主仓库"},       {"ygmc", "张伟"},           {"bz", "借给展会"},
                                        {"InvoiceNO", "借给展会"}};
    for (auto it = base.begin(); it != base.end(); ++it)
        if (!head.contains(it.key())) head.insert(it.key(), it.value());
    // The due decides for all three fields. A caller who names yfje must also give fkfs and sfje
    // if the sale needs them; one who gives only sfje or fkfs has it replaced here, since insert
    // overwrites.
    if (m == LendMethod::Sell && !head.contains("yfje")) {
        head.insert("fkfs", "现金");
        head.insert("yfje", total);
        head.insert("sfje", total);
    }
    docs::buildHeader(h, PacketLayout::DocumentHeader, head);
    PublicState& s = pub();
    QString djid;
    const rpc::Variant l = rpc::Variant::packet(lines.data()), hp = rpc::Variant::packet(h.data());
    const int r = m == LendMethod::Lend ? s._Server->Update_Khjh(s.Client_Database, s.Result_Str, djid, l, hp)
        : m == LendMethod::Return       ? s._Server->Update_Khhh(s.Client_Database, s.Result_Str, djid, l, hp)
                                        : s._Server->Save_JzXs(s.Client_Database, s.Result_Str, djid, l, hp);
    if (number) *number = djid;
    return r;
}

int BookingServerTest::assemble(bool bundle, const QString& product, double quantity, const std::vector<Part>& parts)
{
    DataSet lines, h;
    docs::createLines(lines, docs::PacketLayout::BundleLines);
    for (const Part& p : parts) {
        lines.append();
        lines.setValue("P_ID", p.goods);
        lines.setValue("sl", p.perUnit);
        lines.setValue("dj", 0.0);
        lines.setValue("dzl", 1.0);
        // sl is the amount per unit of the product and zsl the amount for the whole job: 2 per
        // unit for 3 products gives sl 2 and zsl 6. The head's sl is the product quantity, 3.
        lines.setValue("zsl", p.perUnit * quantity);
        lines.setValue("ckmc", p.warehouse);
        lines.post();
    }
    docs::buildHeader(h, docs::PacketLayout::BundleHeader,
                      {{"rq", "2026-12-16"},
                       {"ckmc", "主仓库"},
                       {"ygmc", ""},
                       {"U_name", "admin"},
                       {"p_id", product},
                       {"sl", quantity},
                       {"Save_zt", false}});
    PublicState& s = pub();
    const rpc::Variant l = rpc::Variant::packet(lines.data()), hp = rpc::Variant::packet(h.data());
    return bundle ? s._Server->Update_KbSp(s.Client_Database, s.Result_Str, l, hp)
                  : s._Server->Update_CfSp(s.Client_Database, s.Result_Str, l, hp);
}

int BookingServerTest::transfer(const QString& from, const QString& to, const std::vector<Line>& list, QString* number)
{
    DataSet lines, h;
    fill(lines, docs::PacketLayout::Lines, list);
    // ckmc is the warehouse the goods leave and ckmc1 the one they enter; swapping them reverses
    // the transfer.
    docs::buildHeader(h, docs::PacketLayout::TransferHeader,
                      {{"ckmc", from}, {"ckmc1", to}, {"rq", "2026-12-16"}, {"ygmc", "张伟"}, {"U_name", "admin"}});
    PublicState& s = pub();
    QString djid;
    const int r = s._Server->Save_KcDb(s.Client_Database, s.Result_Str, djid, rpc::Variant::packet(lines.data()),
                                       rpc::Variant::packet(h.data()));
    if (number) *number = djid;
    return r;
}

}   // namespace qm::posting::test
