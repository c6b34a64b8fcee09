// A save key belongs to one content, against the real server: for each keyed method the same
// key with the same content answers the first number and books nothing, with other content it
// is refused naming the first document; a unit's price protections stack and never pass what
// it cost, whatever a client writes into the ledger's price; a protection lowers the cost of
// the units in stock and, for units sold, the cost of goods sold; serial units drawn for a line
// that names none leave named.
#include "core/catalogue/SaveKeyAnswer.h"
#include "core/docs/DocumentPackets.h"
#include "core/net/DataModule.h"
#include "core/net/ServerMethodsClient.h"
#include "core/net/U_Public.h"
#include "server/posting/tests/BookingServerFixture.h"

#include <functional>

using namespace qm;
using namespace qm::docs;
using qm::posting::test::BookingServerTest;
using qm::posting::test::Line;

namespace {

// One packet of a single field list and its rows, each value as given.
void packet(DataSet& d, const QList<QPair<QString, FieldType>>& fields, const QList<QList<Value>>& rows)
{
    for (const auto& f : fields) d.addFieldDef(f.first, f.second, f.second == FieldType::String ? 200 : 0);
    d.createDataSet();
    for (const QList<Value>& r : rows) {
        d.append();
        for (int i = 0; i < r.size(); ++i) d.setValue(fields[i].first, r[i]);
        d.post();
    }
}

class KeyedBooking : public BookingServerTest {
public:
    KeyedBooking() : BookingServerTest("KB") {}

protected:
    // Everything a booking writes.
    static QString written()
    {
        return rows(
            "select (select count(*) from PJ_CK), (select count(*) from PJ_RK), (select count(*) from StockChange), "
            "(select count(*) from ghsjb), (select sum(Part_SL) from Stock), (select sum(dqje) from Settlement), "
            "(select count(*) from CB_Change)");
    }

    // Save_cgjh of the lines, paid in full in cash.
    static int receive(const QString& who, const std::vector<Line>& list, const QString& key, const QString& rq,
                       QString* number)
    {
        DataSet lines, h;
        qm::posting::test::fill(lines, PacketLayout::Lines, list);
        double due = 0;
        for (const Line& l : list) due += l.price * l.quantity;
        buildHeader(h, PacketLayout::DocumentHeader,
                    {{"ghs_id", who},
                     {"Ghs_Name", "供货商" + who},
                     {"rq", rq},
                     {"ckmc", "主仓库"},
                     {"ygmc", "张伟"},
                     {"fkfs", "现金"},
                     {"yfje", due},
                     {"sfje", due},
                     {"Save_Key", key}});
        PublicState& s = pub();
        return s._Server->Save_cgjh(s.Client_Database, s.Result_Str, *number, rpc::Variant::packet(lines.data()),
                                    rpc::Variant::packet(h.data()));
    }

    // Save_HyXs of one line paid in cash, under the counter's key.
    static int counterSale(const QString& goods, double quantity, const QString& key, const QString& rq,
                           QString* number)
    {
        using F = FieldType;
        const double due = 100 * quantity;
        DataSet lines, head;
        packet(lines,
               {{"P_id", F::String},
                {"T_P_Unit", F::String},
                {"dj", F::Float},
                {"DZL", F::Float},
                {"sl", F::Float},
                {"zje", F::Float},
                {"ch", F::String},
                {"bz", F::String}},
               {{goods, "个", 100.0, 1.0, quantity, due, "", ""}});
        packet(head,
               {{"ghs_id", F::String}, {"ghs_Name", F::String}, {"rq", F::String},      {"ckmc", F::String},
                {"ygmc", F::String},   {"U_name", F::String},   {"fkfs", F::String},    {"xj", F::Float},
                {"czk", F::Float},     {"xyk", F::Float},       {"djq", F::Float},      {"jf", F::Float},
                {"yh", F::Float},      {"yfje", F::Float},      {"sfje", F::Float},     {"InvoiceNO", F::String},
                {"old_id", F::String}, {"zfb", F::Float},       {"wx", F::Float},       {"qt1", F::Float},
                {"qt2", F::Float},     {"ZfbWx_ID", F::String}, {"POS_Key", F::String}, {"POS_LocalID", F::String}},
               {{"",  "零售客户", rq,  "主仓库", "张伟", pub().U_Name, "现金", due, 0.0, 0.0, 0.0, 0.0,
                 0.0, due,        due, "",       "",     0.0,          0.0,    0.0, 0.0, "",  key, ""}});
        PublicState& s = pub();
        return s._Server->Save_HyXs(s.Client_Database, s.Result_Str, *number, rpc::Variant::packet(lines.data()),
                                    rpc::Variant::packet(head.data()));
    }

    struct Unit {
        QString serial;
        double price;      // dj: the unit's price before this protection
        double adjusted;   // dj1
    };
    // Update_GhsJb of the supplier's units of the goods (the head first), paid in cash in full.
    static int protect(const QString& supplierId, const QString& goodsId, const QList<Unit>& units, const QString& key)
    {
        using F = FieldType;
        QList<QList<Value>> lineRows;
        double due = 0;
        for (const Unit& u : units) {
            const qint64 row = qint64(scalar("select auto_id from StockChange where Zt = 2 and ch = " + q(u.serial)));
            lineRows.append({goodsId, goodsId, "", Currency::fromDouble(u.price), Currency::fromDouble(u.adjusted),
                             Currency::fromDouble(u.price - u.adjusted), "", u.serial, row});
            due += u.price - u.adjusted;
        }
        DataSet lines, head;
        packet(lines,
               {{"spid", F::String},
                {"spmc", F::String},
                {"ys", F::String},
                {"dj", F::Currency},
                {"dj1", F::Currency},
                {"ce", F::Currency},
                {"bz", F::String},
                {"ch", F::String},
                {"Auto_ID", F::Integer}},
               lineRows);
        packet(head,
               {{"Ghs_id", F::String},
                {"Ghs_Name", F::String},
                {"yfje", F::Currency},
                {"sfje", F::Currency},
                {"fkzt", F::Integer},
                {"fkfs", F::String},
                {"bz", F::String},
                {"ygmc", F::String},
                {"U_Name", F::String},
                {"Save_Key", F::String}},
               {{supplierId, "供货商" + supplierId, Currency::fromDouble(due), Currency::fromDouble(due), 1, "现金",
                 "价保", "张伟", pub().U_Name, key}});
        PublicState& s = pub();
        return s._Server->Update_GhsJb(s.Client_Database, s.Result_Str, rpc::Variant::packet(head.data()),
                                       rpc::Variant::packet(lines.data()));
    }

    // The supplier's receipt of one unit per serial at the price.
    void bought(const QString& supplierId, const QString& goodsId, const QStringList& serials, double price)
    {
        std::vector<Line> list;
        for (const QString& s : serials) list.push_back({goodsId, 1, price, s});
        QString number;
        ASSERT_EQ(receive(supplierId, list, QString(), "2026-12-16", &number), 0) << pub().Result_Str.toStdString();
    }
};

TEST_F(KeyedBooking, AKeyBelongsToOneContentInEveryKeyedMethod)
{
    const QString g = stockedGoods("G", 50, 100);
    const QString k = customer("K");
    const QString v = supplier("V");
    const QString p = goods("P");
    bought(v, p, {tag + "-P1", tag + "-P2"}, 100);
    // Each method sends content 0 or 1 under a key, dated at the given time of the day; the
    // number it answered, empty for a method that answers none.
    using Send = std::function<int(const QString& key, int content, const QString& time, QString* number)>;
    const struct {
        const char* method;
        Send send;
    } cases[] = {
        {"Save_PfXs",
         [&](const QString& key, int content, const QString& time, QString* number) {
             const double n = content + 1;
             return sell(k, {{g, n, 100}},
                         {{"yfje", 100 * n}, {"sfje", 100 * n}, {"rq", "2026-12-16 " + time}, {"Save_Key", key}},
                         number);
         }},
        {"Save_cgjh",
         [&](const QString& key, int content, const QString& time, QString* number) {
             return receive(v, {{g, 1, content ? 45.0 : 40.0}}, key, "2026-12-16 " + time, number);
         }},
        {"Save_HyXs",
         [&](const QString& key, int content, const QString& time, QString* number) {
             return counterSale(g, content + 1, key, "2026-12-16 " + time, number);
         }},
        {"Update_GhsJb",
         [&](const QString& key, int content, const QString&, QString* number) {
             number->clear();
             return protect(v, p, {{content ? tag + "-P2" : tag + "-P1", 100, content ? 80.0 : 90.0}}, key);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        const QString key = tag + "-" + c.method;
        QString first, again;
        ASSERT_EQ(c.send(key, 0, "10:00", &first), 0) << pub().Result_Str.toStdString();
        const QString booked = written();
        if (first.isEmpty()) first = rows("select Number from DocSaveKey where Save_Key = " + q(key));
        ASSERT_FALSE(first.isEmpty());

        // The same content sent again a few minutes later: the first number, nothing booked.
        ASSERT_EQ(c.send(key, 0, "10:07", &again), 0) << pub().Result_Str.toStdString();
        EXPECT_TRUE(pub().Result_Str.contains(first)) << pub().Result_Str.toStdString();
        if (!again.isEmpty()) {
            EXPECT_EQ(again, first);
        }
        EXPECT_EQ(written(), booked);

        // Other content under that key: refused as saved before, naming the first document (its
        // number in djid where the method answers one), nothing booked.
        again.clear();
        EXPECT_EQ(c.send(key, 1, "10:08", &again), catalogue::kSavedBeforeWithOtherContent);
        EXPECT_EQ(pub().Result_Str, QStringLiteral("该单据已经以单号 %1 保存过，内容不同，请重新保存").arg(first));
        if (QLatin1String(c.method) != QLatin1String("Update_GhsJb")) {
            EXPECT_EQ(again, first);
        }
        EXPECT_EQ(written(), booked);

        // Under a key of its own the other content books.
        ASSERT_EQ(c.send(key + "-2", 1, "10:09", &again), 0) << pub().Result_Str.toStdString();
        EXPECT_NE(written(), booked);
        expectServerInvariants(QString::fromLatin1(c.method));
    }
    // A key is its method's: another method's key is refused as other content, an ordinary
    // refusal (that document is none of this method's).
    QString number;
    EXPECT_EQ(receive(v, {{g, 1, 40}}, tag + "-Save_PfXs", "2026-12-16", &number), 1);
    EXPECT_TRUE(pub().Result_Str.contains(QStringLiteral("内容不同"))) << pub().Result_Str.toStdString();
}

// A unit bought at 100, protected to 70, to 70 again, then to 40: each protection starts from
// the price the ones before left, so the unit is paid 60 in all, never more than it cost; a
// price written into the ledger by client SQL protects nothing.
TEST_F(KeyedBooking, AUnitsProtectionsStackAndNeverPassItsPrice)
{
    const QString v = supplier("V");
    const QString g = goods("G");
    const QString unit = tag + "-U1";
    bought(v, g, {unit, tag + "-U2"}, 100);
    const auto paid = [&] { return scalar("select ifnull(sum(dj - dj1), 0) from ghsjb where ch = " + q(unit)); };
    const double cash = scalar("select dqje from Settlement where Settlement = '现金'");

    ASSERT_EQ(protect(v, g, {{unit, 100, 70}}, tag + "-1"), 0) << pub().Result_Str.toStdString();
    // The same call sent twice books once.
    ASSERT_EQ(protect(v, g, {{unit, 100, 70}}, tag + "-1"), 0) << pub().Result_Str.toStdString();
    EXPECT_EQ(paid(), 30);
    // A second protection from the original price is refused: the unit stands at 70 now.
    EXPECT_NE(protect(v, g, {{unit, 100, 70}}, tag + "-2"), 0);
    EXPECT_TRUE(pub().Result_Str.contains(QStringLiteral("70.00"))) << pub().Result_Str.toStdString();
    ASSERT_EQ(protect(v, g, {{unit, 70, 70}}, tag + "-3"), 0) << pub().Result_Str.toStdString();
    ASSERT_EQ(protect(v, g, {{unit, 70, 40}}, tag + "-4"), 0) << pub().Result_Str.toStdString();
    EXPECT_EQ(paid(), 60);
    EXPECT_EQ(scalar("select dqje from Settlement where Settlement = '现金'") - cash, 60);

    // Client SQL may rewrite the ledger's price; the protection reads the booked cost.
    ASSERT_TRUE(Exec_SQL("update StockChange set dj = 99999 where ch = " + q(unit)));
    EXPECT_NE(protect(v, g, {{unit, 99999, 0}}, tag + "-5"), 0);
    EXPECT_NE(protect(v, g, {{unit, 40, -1}}, tag + "-6"), 0);
    ASSERT_EQ(protect(v, g, {{unit, 40, 0}}, tag + "-7"), 0) << pub().Result_Str.toStdString();
    EXPECT_EQ(paid(), 100) << "all protections together are what the unit cost";
    EXPECT_EQ(scalar("select dqje from Settlement where Settlement = '现金'") - cash, 100);
    expectServerInvariants(QStringLiteral("stacked protections"));
}

// The drop corrects what the units were bought at: the units still in stock take the lower cost
// (the value identity kept) without a cost adjustment the profit statement would count, since
// they carry it into the cost of goods sold when they leave; a unit already sold lowers the cost
// of goods sold of the day the protection is booked. The receipt of a protected unit is neither
// reversed nor deleted.
TEST_F(KeyedBooking, AProtectionLowersTheCostOfTheUnitsInStockAndOfThoseSold)
{
    const QString v = supplier("V");
    const QString g = goods("G");
    const QString k = customer("K");
    bought(v, g, {tag + "-U1", tag + "-U2", tag + "-U3"}, 100);
    QString sale;
    ASSERT_EQ(sell(k, {{g, 1, 150, tag + "-U3"}}, {{"yfje", 150.0}, {"sfje", 150.0}}, &sale), 0)
        << pub().Result_Str.toStdString();
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The statement's cost adjustment (income side) and cost of goods sold, today.
    const auto adjustment = [&] {
        return scalar("select ifnull(sum((y_cb-h_cb)*sl), 0) from CB_Change where y_cb>h_cb and left(Date_Time,10) = "
                      + q(today));
    };
    const auto goodsSold = [&] {
        return scalar("select ifnull(sum(XS_CB), 0) from pj_ck where dj_zt<>3 and left(Date_Time,10) = " + q(today));
    };
    const double adjusted = adjustment(), sold = goodsSold();

    ASSERT_EQ(protect(v, g, {{tag + "-U1", 100, 80}, {tag + "-U2", 100, 90}, {tag + "-U3", 100, 70}}, tag + "-1"), 0)
        << pub().Result_Str.toStdString();
    EXPECT_EQ(rows("select Part_SL, Part_CB from Stock where P_ID = " + q(g)), QStringLiteral("2|85"));
    EXPECT_EQ(rows("select y_cb, h_cb, Seen_CB, sl, Bd_je from CB_Change where P_ID = " + q(g)),
              QStringLiteral("85|85|100|2|-30"));
    EXPECT_EQ(adjustment() - adjusted, 0);
    EXPECT_EQ(goodsSold() - sold, -30);
    EXPECT_EQ(
        rows("select XS_CB, YS_je, C_id from PJ_CK where sm = '供货商价保' and id = (select djid from ghsjb where ch = "
             + q(tag + "-U3") + ")"),
        QStringLiteral("-30|0|"));
    expectServerInvariants(QStringLiteral("the protection's cost change"));

    // The units leave at the protected cost.
    QString later;
    ASSERT_EQ(sell(k, {{g, 1, 150, tag + "-U1"}}, {{"yfje", 150.0}, {"sfje", 150.0}}, &later), 0)
        << pub().Result_Str.toStdString();
    EXPECT_EQ(scalar("select XS_CB from PJ_CK where id = " + q(later)), 85);
    expectServerInvariants(QStringLiteral("a protected unit sold"));

    // Undone, a receipt would take the unit away and leave its correction and the supplier's money.
    bought(v, g, {tag + "-U4"}, 100);
    ASSERT_EQ(protect(v, g, {{tag + "-U4", 100, 90}}, tag + "-2"), 0) << pub().Result_Str.toStdString();
    const QString receipt = rows("select id from StockChange where Zt = 2 and ch = " + q(tag + "-U4"));
    const QString booked = written();
    for (bool deletion : {false, true}) {
        EXPECT_NE(undo(false, deletion, receipt, QStringLiteral("退回")), 0);
        EXPECT_TRUE(pub().Result_Str.contains(QStringLiteral("供货商价保"))) << pub().Result_Str.toStdString();
        EXPECT_EQ(written(), booked);
    }
    expectServerInvariants(QStringLiteral("a protected unit's receipt kept"));
}

// Serial units drawn for a line that names none (the front desk sends no serial) leave named:
// one ledger row per unit carrying its number, the plain stock on a row of its own; a transfer
// of such a line brings each unit into the other warehouse under its number.
TEST_F(KeyedBooking, SerialUnitsDrawnForALineThatNamesNoneLeaveNamed)
{
    const QString g = stockedGoods("G", 50, 1);
    const QString v = supplier("V");
    const QString k = customer("K");
    bought(v, g, {tag + "-S1", tag + "-S2"}, 60);
    QString number;
    ASSERT_EQ(sell(k, {{g, 2, 100}}, {{"yfje", 200.0}, {"sfje", 200.0}}, &number), 0) << pub().Result_Str.toStdString();
    EXPECT_EQ(rows("select Sl, ch, T_SL from StockChange where Zt = 4 and id = " + q(number) + " order by auto_id"),
              QStringLiteral("1||1\n1|%1-S1|1").arg(tag));
    EXPECT_EQ(rows("select count(*) from StockChange where Zt = 4 and ch = " + q(tag + "-S1") + " and DW_ID = " + q(k)),
              "1");
    EXPECT_EQ(scalar("select YS_je from PJ_CK where id = " + q(number)), 200);
    expectServerInvariants(QStringLiteral("a sale drawing a serial unit"));

    ASSERT_TRUE(qm::testing::execStraight("insert into WareBasic (W_Name) values (" + q(tag + "仓") + ")"));
    DataSet lines, h;
    qm::posting::test::fill(lines, PacketLayout::Lines, {{g, 1, 60}});
    buildHeader(
        h, PacketLayout::TransferHeader,
        {{"ckmc", "主仓库"}, {"ckmc1", tag + "仓"}, {"rq", "2026-12-16"}, {"ygmc", "张伟"}, {"U_name", "admin"}});
    PublicState& s = pub();
    QString moved;
    ASSERT_EQ(s._Server->Save_KcDb(s.Client_Database, s.Result_Str, moved, rpc::Variant::packet(lines.data()),
                                   rpc::Variant::packet(h.data())),
              0)
        << s.Result_Str.toStdString();
    EXPECT_EQ(rows("select Zt, ch, W_Name, T_SL from StockChange where id = " + q(moved) + " order by auto_id"),
              QStringLiteral("7|%1-S2|主仓库|0\n8|%1-S2|%1仓|1").arg(tag));
    expectServerInvariants(QStringLiteral("a transfer drawing a serial unit"));
}

}   // namespace
