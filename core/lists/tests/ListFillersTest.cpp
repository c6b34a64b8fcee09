/*
 * Runs the combo box fillers, the date button helper and the goods picture window against a demo
 * test server and checks what a user would see. The fixture writes a branch into pub(), the shared
 * settings that some fillers read, and tests change those settings to see the lists change with
 * them. Combo contents are compared as plain lists of texts. Messages land in sink, so a test can
 * prove that nothing was reported or read the text that was.
 */
#include "core/lists/ui/ListFillers.h"
#include "core/lists/ui/TF_Image.h"
#include "core/ui/UiService.h"
#include "platform/sql/SqlDatabase.h"
#include "core/net/U_Public.h"
#include "core/net/DataModule.h"
#include "platform/dataset/DataSet.h"
#include "tests/fixture/TestServer.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace qm;

namespace {

QStringList items(const QComboBox& combo)
{
    QStringList out;
    for (int i = 0; i < combo.count(); ++i) out << combo.itemText(i);
    return out;
}

// The literals hold Chinese text, so they are decoded as UTF-8 explicitly.
QStringList list(std::initializer_list<const char*> l)
{
    QStringList out;
    for (const char* s : l) out << QString::fromUtf8(s);
    return out;
}

class FillerTest : public qm::testing::DemoServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // Set again before each test, because BranchDependentLists overwrites both values in the
        // shared settings.
        pub().Chain_ID = QStringLiteral("01");
        pub().Chain_Name = QStringLiteral("总店");
    }
    void TearDown() override
    {
        // BranchDependentLists switches this on. Left on, it would narrow Load_Ygxx to one
        // branch's staff in whatever test runs next.
        pub().Setup_ygxx = false;
        ServerTest::TearDown();
    }
};

}   // namespace

TEST_F(FillerTest, CombosListTheAccountSetsRowsInTheServersOrder)
{
    struct Case {
        const char* what;
        // One signature for the whole table: fillers that take only the combo go in directly,
        // those with a second argument through a lambda that fixes it.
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
        // A leftover entry: it is missing from the expected lists, so the comparison also proves
        // that each filler empties the combo first.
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
    // The fixed first entry does not come from the branch's rows, so it remains, and stays
    // selected, when the branch has none.
    pub().Chain_ID = QStringLiteral("03");   // a branch without couriers
    Load_Kdxx(&combo);
    EXPECT_EQ(items(combo), list({"不用快递"}));
    EXPECT_EQ(combo.currentIndex(), 0);

    pub().Chain_ID = QStringLiteral("x' or '1'='1");   // never widens the query
    Load_Kdxx(&combo);
    EXPECT_EQ(items(combo), list({"不用快递"}));

    // With this setting on, kind 0 lists only the staff of the branch named in Chain_Name, here
    // one of three.
    pub().Setup_ygxx = true;
    pub().Chain_Name = QStringLiteral("天河分店");
    Load_Ygxx(&combo, 0);
    EXPECT_EQ(items(combo), list({"李娜"}));
    Load_Ygxx(&combo, 1);   // other lists show everyone
    EXPECT_EQ(items(combo), list({"张伟", "李娜", "王强"}));

    // The id list is replaced together with the combo, so that entry i of one belongs to entry i
    // of the other: "天河分店" pairs with "02".
    QStringList ids{QStringLiteral("old")};
    Load_Chain(&combo, ids);
    EXPECT_EQ(items(combo), list({"总店", "天河分店", "北京路分店"}));
    EXPECT_EQ(ids, list({"01", "02", "03"}));
}

TEST_F(FillerTest, SettlementFlagsFollowTheKindAndTheArraysLength)
{
    QComboBox combo;
    // Starts as all true, so the expected false values prove that kind 0 writes the flags. Five
    // rows meet three flags here, which checks that the filler stops at the array's end.
    QList<bool> flags(3, true);
    Load_Settlement(&combo, flags, 0);
    EXPECT_EQ(items(combo), list({"现金", "银行卡", "支付宝", "微信", "挂账"}));
    EXPECT_EQ(flags, (QList<bool>{false, false, false}));   // rows past the array set nothing
    // Kind 1 starts from all false and raises only the fifth flag, the one beside "挂账".
    QList<bool> five(5, false);
    Load_Settlement(&combo, five, 1);
    EXPECT_EQ(five, (QList<bool>{false, false, false, false, true}));
    // Any kind but 0 and 1 is represented by 2, which fills the combo and leaves the flags alone.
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
    // The current record stands in the middle, so a filler that read on from it would miss
    // "admin". Afterwards the position must be back at 2.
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
    // Preset 4 is the full week before: from Wednesday the 13th back to Monday the 4th through
    // Sunday the 10th. The query button is clicked once, after both dates, not once per picker.
    Set_Select_Date(&from, &to, &query, 4, QDate(2024, 3, 13));
    EXPECT_EQ(from.date(), QDate(2024, 3, 4));
    EXPECT_EQ(to.date(), QDate(2024, 3, 10));
    EXPECT_EQ(clicks, 1);
    // 8 is no preset, so the dates of the call before remain and no further query starts.
    Set_Select_Date(&from, &to, &query, 8, QDate(2024, 3, 13));
    EXPECT_EQ(from.date(), QDate(2024, 3, 4));
    EXPECT_EQ(clicks, 1);
}

namespace {

// A goods picture opens in the picture window, scaled with its proportions; a goods without
// one is told.
TEST_F(FillerTest, GoodsPictureOpensAndAMissingOneIsTold)
{
    // 120 by 80 gives the ratio 1.5 that is checked on the shown pixmap.
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(QColor(0x2f, 0x6d, 0xb5));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(picture.save(&buffer, "JPEG"));
    {
        // Stored the way the goods editor stores it: straight into the account set.
        QString error;
        auto db = sql::Database::open(
            server().dataFolder() + QLatin1Char('/') + server().account() + QStringLiteral(".db"), &error);
        ASSERT_TRUE(db) << error.toStdString();
        const sql::Result r = db->queryNative(
            QStringLiteral("insert or replace into Part_image (p_id, p_image) values (?, ?)"),
            {Value(QStringLiteral("PIC001")), Value(jpeg)});
        ASSERT_TRUE(r.ok) << r.error.toStdString();
    }
    QSize shown;
    // Open_Image blocks in a modal dialog, so the check is queued beforehand and runs inside the
    // dialog's own event loop. Closing the dialog there lets Open_Image return; without it the
    // test would hang.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<TF_Image*>(QApplication::activeModalWidget())) {
            const QPixmap pixmap = dialog->Image1->pixmap();
            shown = pixmap.size();
            dialog->close();
        }
    });
    EXPECT_TRUE(Open_Image(QStringLiteral("PIC001")));
    EXPECT_FALSE(shown.isEmpty()) << "the picture was not shown";
    // Scaling rounds to whole pixels, hence the tolerance around 120 / 80.
    EXPECT_NEAR(double(shown.width()) / shown.height(), 1.5, 0.05) << "scaled with its proportions";
    EXPECT_TRUE(sink.shown.empty()) << sink.texts().join(u'|').toStdString();

    EXPECT_FALSE(Open_Image(QStringLiteral("NOPIC")));
    // Must stop the test on failure, since front() on an empty list is undefined.
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown.front().text, QStringLiteral("该商品没有图片！"));
    EXPECT_EQ(sink.shown.front().caption, ui::kCaptionInfo);
}

}   // namespace
