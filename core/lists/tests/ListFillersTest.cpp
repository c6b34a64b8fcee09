#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/net/DataModule.h"
#include "platform/dataset/DataSet.h"
#include "tests/fixture/TestServer.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace qm;

namespace {

QStringList items(const QComboBox& combo)
{
    QStringList out;
    for (int i = 0; i < combo.count(); ++i)
        out << combo.itemText(i);
    return out;
}

QStringList list(std::initializer_list<const char*> l)
{
    QStringList out;
    for (const char* s : l)
        out << QString::fromUtf8(s);
    return out;
}

class FillerTest : public qm::testing::ServerTest {
protected:
    static void SetUpTestSuite()
    {
        qm::testing::ensureApplication(true);
        qm::testing::TestServer::Options o;
        o.demo = true;
        startSuite(o);
    }
    void SetUp() override
    {
        ServerTest::SetUp();
        pub().Chain_ID = QStringLiteral("01");
        pub().Chain_Name = QStringLiteral("总店");
    }
    void TearDown() override
    {
        pub().Setup_ygxx = false;
        ServerTest::TearDown();
    }
};

} // namespace

TEST_F(FillerTest, CombosListTheAccountSetsRowsInTheServersOrder)
{
    struct Case {
        const char* what;
        std::function<void(QComboBox*)> fill;
        QStringList expected;
        int selected;
    };
    const Case cases[] = {
        {"couriers of the branch", Load_Kdxx, list({"不用快递", "顺丰速运", "中通快递"}), 0},
        {"brands", Get_Brand, list({"i5-12400F", "B660M", "DDR4 16G", "1TB NVMe"}), -1},
        {"warranty texts", Get_bxsm, list({"一年保修", "三年保修", "三个月包换"}), -1},
        {"expenses", [](QComboBox* c) { Load_FyZc(c, 0); }, list({"房租", "水电费"}), -1},
        {"income", [](QComboBox* c) { Load_FyZc(c, 1); }, list({"维修收入"}), -1},
        {"member types", Load_Hylx, list({"普通会员", "银卡会员", "金卡会员"}), -1},
        {"staff, everyone", [](QComboBox* c) { Load_Ygxx(c, 0); }, list({"张伟", "李娜", "王强"}), -1},
        {"warehouses", Load_AllCkxx, list({"主仓库", "维修仓库", "门市仓库"}), -1},   // the server's key order
    };
    for (const Case& c : cases) {
        QComboBox combo;
        combo.addItem(QStringLiteral("旧的"));
        c.fill(&combo);
        EXPECT_EQ(items(combo), c.expected) << c.what;
        EXPECT_EQ(combo.currentIndex(), c.selected) << c.what;
    }
    EXPECT_TRUE(sink.shown.empty()) << sink.texts().join('|').toStdString();
}

TEST_F(FillerTest, BranchDependentLists)
{
    QComboBox combo;
    pub().Chain_ID = QStringLiteral("03");   // a branch without couriers
    Load_Kdxx(&combo);
    EXPECT_EQ(items(combo), list({"不用快递"}));
    EXPECT_EQ(combo.currentIndex(), 0);

    pub().Chain_ID = QStringLiteral("x' or '1'='1");   // never widens the query
    Load_Kdxx(&combo);
    EXPECT_EQ(items(combo), list({"不用快递"}));

    pub().Setup_ygxx = true;
    pub().Chain_Name = QStringLiteral("天河分店");
    Load_Ygxx(&combo, 0);
    EXPECT_EQ(items(combo), list({"李娜"}));
    Load_Ygxx(&combo, 1);   // other lists show everyone
    EXPECT_EQ(items(combo), list({"张伟", "李娜", "王强"}));

    QStringList ids{QStringLiteral("old")};
    Load_Chain(&combo, ids);
    EXPECT_EQ(items(combo), list({"总店", "天河分店", "北京路分店"}));
    EXPECT_EQ(ids, list({"01", "02", "03"}));
}

TEST_F(FillerTest, SettlementFlagsFollowTheKindAndTheArraysLength)
{
    QComboBox combo;
    QList<bool> flags(3, true);
    Load_Settlement(&combo, flags, 0);
    EXPECT_EQ(items(combo), list({"现金", "银行卡", "支付宝", "微信", "挂账"}));
    EXPECT_EQ(flags, (QList<bool>{false, false, false}));   // rows past the array set nothing
    QList<bool> five(5, false);
    Load_Settlement(&combo, five, 1);
    EXPECT_EQ(five, (QList<bool>{false, false, false, false, true}));
    QList<bool> untouched(5, true);
    Load_Settlement(&combo, untouched, 2);
    EXPECT_EQ(untouched, QList<bool>(5, true));
}

TEST_F(FillerTest, OperatorsComeFromTheOperatorListFromItsFirstRow)
{
    DataSet czy;
    czy.addFieldDef(QStringLiteral("U_Name"), FieldType::String, 20);
    czy.createDataSet();
    for (const char* n : {"admin", "收银员", "店长"}) {
        czy.append();
        czy.setValue(QStringLiteral("U_Name"), QString::fromUtf8(n));
        czy.post();
    }
    czy.setRecNo(2);   // the operator signed in
    QComboBox combo;
    Load_Czy(&combo, czy);
    EXPECT_EQ(items(combo), list({"admin", "收银员", "店长"}));
    EXPECT_EQ(czy.recNo(), 2);
}

TEST_F(FillerTest, ADateButtonPresetSetsBothPickersAndQueriesOnce)
{
    QDateEdit from, to;
    QPushButton query;
    int clicks = 0;
    QObject::connect(&query, &QPushButton::clicked, [&] { ++clicks; });
    Set_Select_Date(&from, &to, &query, 4, QDate(2024, 3, 13));
    EXPECT_EQ(from.date(), QDate(2024, 3, 4));
    EXPECT_EQ(to.date(), QDate(2024, 3, 10));
    EXPECT_EQ(clicks, 1);
    Set_Select_Date(&from, &to, &query, 8, QDate(2024, 3, 13));
    EXPECT_EQ(from.date(), QDate(2024, 3, 4));
    EXPECT_EQ(clicks, 1);
}
