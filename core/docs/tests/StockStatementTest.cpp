#include "core/docs/StockStatement.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include "platform/types/Format.h"
#include "tests/fixture/TestServer.h"
#include <QStringList>
#include <gtest/gtest.h>

using qm::DataSet;
using qm::FieldType;

namespace {

const char* const kPairs[] = {"qc", "cg", "xt", "by", "dr",   "cfrk", "kbrk", "rkz",
                              "xs", "ct", "bs", "dc", "cfck", "kbck", "ckz",  "qm"};

// The layout the inventory form gives the statement, with a flag and a count of its own that
// the statement only clears.
void statementLayout(DataSet& ds)
{
    ds.addFieldDef(QStringLiteral("spid"), FieldType::String, 50);
    ds.addFieldDef(QStringLiteral("spmc"), FieldType::String, 200);
    ds.addFieldDef(QStringLiteral("dw"), FieldType::String, 20);
    for (const char* p : kPairs) {
        ds.addFieldDef(QString::fromLatin1(p) + QStringLiteral("sl"), FieldType::Float);
        ds.addFieldDef(QString::fromLatin1(p) + QStringLiteral("je"), FieldType::Currency);
    }
    ds.addFieldDef(QStringLiteral("xz"), FieldType::Boolean);
    ds.addFieldDef(QStringLiteral("bz"), FieldType::String, 50);
}

// Days counted back from today; the period runs from 30 to 10 days ago.
QString day(int daysAgo, const char* time = "10:00:00")
{
    return qm::fmt::date(QDate::currentDate().addDays(-daysAgo)) + QLatin1Char(' ') + QLatin1String(time);
}

struct Move {
    int zt;
    const char* pid;
    double sl;
    double dj;
    double dzl;
    const char* warehouse;
    int daysAgo;
    int wx = 0;
};

// A small ledger that shows every rule of the statement: 总仓 is the main warehouse.
const Move kLedger[] = {
    // A: today 10; after the period 3 + 1 received (the return a repair row) and 1 sold.
    {2, "A", 3, 45, 1, "总仓", 5},
    {5, "A", 1, 80, 1, "总仓", 4, 1},
    {4, "A", 1, 80, 1, "总仓", 3},
    {2, "A", 5, 45, 1, "总仓", 20},   // in the period
    {4, "A", 2, 80, 0.9, "总仓", 15},
    {4, "A", 3, 80, 1, "总仓", 14, 1},   // a repair row: not in the period's columns
    {1, "A", 6, 40, 1, "总仓", 25},      // an opening entry: part of the opening stock
    {2, "A", 100, 45, 1, "总仓", 40},    // before the period: nowhere
    // B: sold 3, an exchange taking one back (a negative sale) at 门店, 2 used in bundles.
    {4, "B", 3, 310, 1, "总仓", 20},
    {4, "B", -1, 320, 1, "门店", 19},
    {14, "B", -1, 300, 1, "总仓", 18},
    {14, "B", -1, 300, 1, "总仓", 18},
    // C: the bundle made of them.
    {13, "C", 1, 900, 1, "总仓", 18},
    // E: moved between the two other warehouses.
    {7, "E", -3, 40, 1, "二仓", 17},
    {8, "E", 3, 40, 1, "门店", 17},
    // F: none in stock anywhere; one lost in the period.
    {9, "F", -1, 10, 1, "总仓", 16},
    // G: every other kind; repair use and lending go out, lent goods come back, in the period
    // and after it.
    {3, "G", -2, 40, 1, "总仓", 20},
    {5, "G", 1, 60, 1, "总仓", 20},
    {10, "G", 1, 30, 1, "总仓", 20},
    {11, "G", -1, 50, 1, "总仓", 20},
    {12, "G", 2, 25, 1, "总仓", 20},
    {6, "G", -1, 40, 1, "总仓", 20},
    {15, "G", -2, 40, 1, "总仓", 20},
    {16, "G", 1, 40, 1, "总仓", 20},
    {15, "G", -2, 40, 1, "总仓", 5},
    {6, "G", -1, 40, 1, "总仓", 5},
};

struct StockRow {
    const char* warehouse;
    const char* pid;
    double sl;
    double cb;
};
const StockRow kStock[] = {
    {"总仓", "A", 10, 50}, {"总仓", "B", 5, 280}, {"门店", "B", 0, 260}, {"总仓", "C", 1, 900},
    {"总仓", "D", 4, 20},  {"门店", "D", 2, 26},  {"门店", "E", 3, 40},  {"二仓", "E", 0, 40},
    {"总仓", "F", 0, 10},  {"门店", "F", 0, 20},  {"总仓", "G", 10, 40},
};

QString text(const char* s) { return QString::fromUtf8(s); }

bool loadFixture()
{
    QStringList goods;
    const char* const names[][3] = {{"A", "内存条", "0001"}, {"B", "主板", "0002"}, {"C", "组装机", "0002"},
                                    {"D", "机箱", "0002"},   {"E", "电源", "0002"}, {"F", "风扇", "0002"},
                                    {"G", "显卡", "0002"}};
    for (const auto& n : names)
        goods << QStringLiteral("('%1', '%2', '个', '%3')").arg(text(n[0]), text(n[1]), text(n[2]));
    if (!qm::testing::execStraight(
            QStringLiteral("insert into PartBasic (P_ID, P_Name, P_Unit, P_Specifications) values ")
            + goods.join(QStringLiteral(", "))))
        return false;
    QStringList stock;
    for (const StockRow& s : kStock)
        stock << QStringLiteral("('%1', '%2', %3, %4)").arg(text(s.warehouse), text(s.pid)).arg(s.sl).arg(s.cb);
    if (!qm::testing::execStraight(QStringLiteral("insert into Stock (W_Name, P_ID, Part_SL, Part_CB) values ")
                                   + stock.join(QStringLiteral(", "))))
        return false;
    QStringList moves;
    for (const Move& m : kLedger)
        moves << QStringLiteral("(%1, '%2', %3, %4, %5, '%6', '%7', %8)")
                     .arg(m.zt)
                     .arg(text(m.pid))
                     .arg(m.sl)
                     .arg(m.dj)
                     .arg(m.dzl)
                     .arg(text(m.warehouse), day(m.daysAgo))
                     .arg(m.wx);
    // One row without a repair mark at all: the default keeps it in the period.
    return qm::testing::execStraight(
               QStringLiteral("insert into StockChange (Zt, P_ID, Sl, Dj, dzl, W_Name, Date_Time, wx_zt) values ")
               + moves.join(QStringLiteral(", ")))
        && qm::testing::execStraight(
               QStringLiteral("insert into StockChange (Zt, P_ID, Sl, Dj, dzl, W_Name, Date_Time) values "
                              "(10, 'D', 1, 20, 1, '门店', '")
               + day(12) + QStringLiteral("')"));
}

class StockStatement : public qm::testing::ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // Every test starts from a fresh account set: the ledger is loaded for each one.
        ASSERT_TRUE(loadFixture()) << sink.texts().join(QLatin1Char('\n')).toStdString();
        statementLayout(result);
    }

    qm::TStockBD criteria(const QString& warehouse = {}) const
    {
        return {qm::fmt::date(QDate::currentDate().addDays(-30)), qm::fmt::date(QDate::currentDate().addDays(-10)),
                warehouse, QString(), QStringLiteral(",'0001','0002'")};
    }

    // Product code -> its row's values by field name.
    QHash<QString, QHash<QString, double>> rows()
    {
        QHash<QString, QHash<QString, double>> out;
        for (result.first(); !result.eof(); result.next()) {
            QHash<QString, double> v;
            for (const qm::FieldDef& d : result.fieldDefs())
                if (d.type == FieldType::Float || d.type == FieldType::Currency)
                    v[d.name] = result.value(d.name).toDouble();
            out[result.value(QStringLiteral("spid")).toString()] = v;
        }
        return out;
    }

    DataSet result;
};

struct Expect {
    const char* warehouse;
    const char* pid;
    const char* column;
    double value;
};

TEST_F(StockStatement, WorksTheLedgerBackFromToday)
{
    const Expect expects[] = {
        // Closing: today 10 - 4 received after the period + 1 issued after it.
        {"", "A", "qmsl", 7},
        {"", "A", "qmje", 350},
        {"", "A", "cgsl", 5},
        {"", "A", "cgje", 225},
        {"", "A", "rkzsl", 5},
        {"", "A", "rkzje", 225},
        {"", "A", "xssl", 2},
        {"", "A", "xsje", 144},
        {"", "A", "ckzsl", 2},
        {"", "A", "ckzje", 144},
        // Opening: closing + issued - received; the opening entry in the period stays in it.
        {"", "A", "qcsl", 4},
        {"", "A", "qcje", 200},
        // The exchange's negative sale reduces the sales; bundle components at their rows' price.
        {"", "B", "xssl", 2},
        {"", "B", "xsje", 610},
        {"", "B", "kbcksl", 2},
        {"", "B", "kbckje", 600},
        {"", "B", "ckzsl", 4},
        {"", "B", "ckzje", 1210},
        {"", "B", "qmsl", 5},
        {"", "B", "qcsl", 9},
        {"", "B", "qcje", 2520},
        {"", "C", "kbrksl", 1},
        {"", "C", "kbrkje", 900},
        {"", "C", "rkzsl", 1},
        {"", "C", "qcsl", 0},
        // Unmoved goods but one overage at 门店 left without a repair mark.
        {"", "D", "bysl", 1},
        {"", "D", "qmsl", 6},
        {"", "D", "qmje", 132},
        {"", "D", "qcsl", 5},
        {"", "E", "dcsl", 3},
        {"", "E", "dcje", 120},
        {"", "E", "drsl", 3},
        {"", "E", "drje", 120},
        {"", "E", "qmsl", 3},
        {"", "E", "qcsl", 3},
        // Nothing in stock anywhere: the cost is the plain mean of the warehouses' costs.
        {"", "F", "bssl", 1},
        {"", "F", "bsje", 10},
        {"", "F", "qmsl", 0},
        {"", "F", "qcsl", 1},
        {"", "F", "qcje", 15},
        {"", "G", "ctsl", 2},
        {"", "G", "ctje", 80},
        {"", "G", "xtsl", 1},
        {"", "G", "xtje", 60},
        {"", "G", "bysl", 1},
        {"", "G", "byje", 30},
        {"", "G", "cfcksl", 1},
        {"", "G", "cfckje", 50},
        {"", "G", "cfrksl", 2},
        {"", "G", "cfrkje", 50},
        {"", "G", "rkzsl", 5},
        {"", "G", "rkzje", 180},
        {"", "G", "ckzsl", 6},
        {"", "G", "ckzje", 250},
        {"", "G", "qmsl", 13},
        {"", "G", "qcsl", 14},
        {"", "G", "qcje", 560},
        // One warehouse: only its stock and its movements.
        {"总仓", "B", "xssl", 3},
        {"总仓", "B", "xsje", 930},
        {"总仓", "B", "ckzsl", 5},
        {"总仓", "B", "qcsl", 10},
        {"总仓", "D", "bysl", 0},
        {"总仓", "D", "qmsl", 4},
        {"总仓", "D", "qmje", 80},
        {"总仓", "D", "qcsl", 4},
        {"总仓", "E", "dcsl", 0},
        {"总仓", "E", "drsl", 0},
        {"总仓", "E", "qmsl", 0},
        {"总仓", "E", "qcsl", 0},
        {"总仓", "F", "qcsl", 1},
        {"总仓", "F", "qcje", 10},
        {"门店", "A", "qmsl", 0},
        {"门店", "A", "xssl", 0},
        {"门店", "B", "xssl", -1},
        {"门店", "B", "qcsl", -1},
    };
    QString loadedFor = QStringLiteral("-");
    QHash<QString, QHash<QString, double>> got;
    for (const Expect& e : expects) {
        const QString warehouse = text(e.warehouse);
        if (warehouse != loadedFor) {
            ASSERT_TRUE(qm::Load_StockBD(result, criteria(warehouse)))
                << sink.texts().join(QLatin1Char('\n')).toStdString();
            got = rows();
            loadedFor = warehouse;
            // Every product is listed, moved or not.
            EXPECT_EQ(got.size(), 7) << e.warehouse;
        }
        ASSERT_TRUE(got.contains(text(e.pid))) << e.pid;
        EXPECT_NEAR(got[text(e.pid)].value(text(e.column), -999), e.value, 1e-9)
            << e.warehouse << " " << e.pid << "." << e.column;
    }
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(StockStatement, UnmovedGoodsShowTodaysStockAsOpeningAndClosing)
{
    ASSERT_TRUE(qm::testing::execStraight(QStringLiteral(
        "insert into PartBasic (P_ID, P_Name, P_Unit, P_Specifications) values ('H', '键盘', '个', '0003')")));
    ASSERT_TRUE(qm::testing::execStraight(
        QStringLiteral("insert into Stock (W_Name, P_ID, Part_SL, Part_CB) values ('总仓', 'H', 8, 15)")));
    qm::TStockBD c = criteria();
    c.splx = QStringLiteral(",'0003'");
    ASSERT_TRUE(qm::Load_StockBD(result, c));
    const auto got = rows();
    ASSERT_EQ(got.keys(), QStringList{QStringLiteral("H")});
    for (auto it = got["H"].cbegin(); it != got["H"].cend(); ++it) {
        const double want = it.key() == QLatin1String("qmsl") || it.key() == QLatin1String("qcsl") ? 8
            : it.key() == QLatin1String("qmje") || it.key() == QLatin1String("qcje")               ? 120
                                                                                                   : 0;
        EXPECT_EQ(it.value(), want) << it.key().toStdString();
    }
    result.first();
    EXPECT_EQ(result.value(QStringLiteral("spmc")).toString(), QStringLiteral("键盘"));
    EXPECT_EQ(result.value(QStringLiteral("dw")).toString(), QStringLiteral("个"));
    EXPECT_EQ(result.value(QStringLiteral("xz")), qm::Value(false));
    EXPECT_TRUE(result.value(QStringLiteral("bz")).isNull());
}

TEST_F(StockStatement, GoodsSearchAndTypesNarrowTheProducts)
{
    struct Case {
        const char* spmc;
        const char* splx;
        QStringList want;
    };
    const Case cases[] = {
        {"内存", "", {QStringLiteral("A")}},
        {"", ",'0001','0002'", {"A", "B", "C", "D", "E", "F", "G"}},
        {"主", ",'0002'", {QStringLiteral("B")}},
        {"'", "", {}},   // a quote in the search text is a character, not SQL
    };
    for (const Case& c : cases) {
        qm::TStockBD crit = criteria();
        crit.spmc = text(c.spmc);
        crit.splx = text(c.splx);
        ASSERT_TRUE(qm::Load_StockBD(result, crit)) << c.spmc << sink.texts().join(QLatin1Char('\n')).toStdString();
        QStringList keys = rows().keys();
        keys.sort();
        EXPECT_EQ(keys, c.want) << c.spmc << " " << c.splx;
    }
    // With the search text the movements are narrowed too: A keeps its own figures.
    qm::TStockBD crit = criteria();
    crit.spmc = QStringLiteral("内存");
    ASSERT_TRUE(qm::Load_StockBD(result, crit));
    EXPECT_EQ(rows()["A"]["qmsl"], 7);
}

TEST_F(StockStatement, TypesThatAreNotAListOfLiteralsAreNotSent)
{
    for (const char* splx : {"'0001'", ",'0001') or (1=1", ",'0001',", ",0001", ",'00'01'"}) {
        qm::TStockBD crit = criteria();
        crit.splx = text(splx);
        EXPECT_FALSE(qm::Load_StockBD(result, crit)) << splx;
    }
}

TEST_F(StockStatement, ASortedStatementIsRebuiltInProductOrder)
{
    ASSERT_TRUE(qm::Load_StockBD(result, criteria()));
    result.addIndex(QStringLiteral("px"), QStringLiteral("qmsl"), true);
    result.setIndexName(QStringLiteral("px"));
    ASSERT_TRUE(qm::Load_StockBD(result, criteria()));
    EXPECT_EQ(result.indexName(), QString());
    result.first();
    EXPECT_EQ(result.value(QStringLiteral("spid")).toString(), QStringLiteral("A"));
}

TEST_F(StockStatement, AFailedQueryLeavesTheRowsMadeSoFar)
{
    ASSERT_TRUE(qm::Load_StockBD(result, criteria()));
    server().stop();
    EXPECT_FALSE(qm::Load_StockBD(result, criteria()));
    EXPECT_FALSE(sink.shown.empty());
    const auto got = rows();
    EXPECT_EQ(got.size(), 7);
    EXPECT_EQ(got["A"]["qmsl"], 7);
}

}   // namespace

namespace {

// The movements of repairs and lending in their own columns, a row dated after today, and
// goods not kept in stock.
TEST_F(StockStatement, RepairsLendingFutureRowsAndUnstockedGoods)
{
    for (const char* p : {"wx", "jh", "hh"}) {
        result.addFieldDef(QString::fromLatin1(p) + QStringLiteral("sl"), FieldType::Float);
        result.addFieldDef(QString::fromLatin1(p) + QStringLiteral("je"), FieldType::Currency);
    }
    ASSERT_TRUE(qm::testing::execStraight(
        QStringLiteral("insert into PartBasic (P_ID, P_Name, P_Unit, P_Specifications, Kc_SP) values "
                       "('J', '鼠标', '个', '0004', 0), ('K', '装机服务', '次', '0004', 1)")));
    ASSERT_TRUE(qm::testing::execStraight(
        QStringLiteral("insert into Stock (W_Name, P_ID, Part_SL, Part_CB) values ('总仓', 'J', 5, 10)")));
    const Move moves[] = {
        {2, "J", 3, 10, 1, "总仓", 20}, {6, "J", -1, 10, 1, "总仓", 15}, {15, "J", -1, 10, 1, "总仓", 14},
        {16, "J", 1, 10, 1, "总仓", 5}, {4, "J", 1, 20, 1, "总仓", -2},   // after the period, one after today
        {4, "K", 2, 50, 1, "总仓", 20},
    };
    QStringList values;
    for (const Move& m : moves)
        values << QStringLiteral("(%1, '%2', %3, %4, 1, '总仓', '%5')")
                      .arg(m.zt)
                      .arg(text(m.pid))
                      .arg(m.sl)
                      .arg(m.dj)
                      .arg(day(m.daysAgo));
    ASSERT_TRUE(qm::testing::execStraight(
        QStringLiteral("insert into StockChange (Zt, P_ID, Sl, Dj, dzl, W_Name, Date_Time) values ")
        + values.join(QStringLiteral(", "))));
    qm::TStockBD c = criteria();
    c.splx = QStringLiteral(",'0004'");
    ASSERT_TRUE(qm::Load_StockBD(result, c));
    auto got = this->rows();
    const Expect expects[] = {
        {"", "J", "qmsl", 5},  {"", "J", "cgsl", 3},  {"", "J", "wxsl", 1}, {"", "J", "wxje", 10},
        {"", "J", "jhsl", 1},  {"", "J", "jhje", 10}, {"", "J", "hhsl", 0}, {"", "J", "rkzsl", 3},
        {"", "J", "ckzsl", 2}, {"", "J", "qcsl", 4},  {"", "K", "xssl", 2}, {"", "K", "xsje", 100},
        {"", "K", "qcsl", 0},  {"", "K", "qmsl", 0},  {"", "K", "qcje", 0},
    };
    for (const Expect& e : expects)
        EXPECT_NEAR(got[text(e.pid)].value(text(e.column), -999), e.value, 1e-9) << e.pid << "." << e.column;
    // qcsl + received - issued = qmsl for goods kept in stock.
    for (auto it = got.cbegin(); it != got.cend(); ++it) {
        if (it.key() == QLatin1String("K")) continue;
        EXPECT_NEAR(it.value()["qcsl"] + it.value()["rkzsl"] - it.value()["ckzsl"], it.value()["qmsl"], 1e-9)
            << it.key().toStdString();
    }
}

}   // namespace
