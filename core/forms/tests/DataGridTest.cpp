#include "core/forms/DataGrid.h"
#include "TestApp.h"
#include "platform/dataset/DataSet.h"

#include <gtest/gtest.h>

using qm::DataGrid;
using qm::DataSet;
using qm::FieldType;

namespace {

// The account-set list: three rows, the columns the dialog shows.
class DataGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ds.addFieldDef(QStringLiteral("DB_Name"), FieldType::String, 40);
        ds.addFieldDef(QStringLiteral("S_Name"), FieldType::String, 40);
        ds.addFieldDef(QStringLiteral("Amount"), FieldType::Currency);
        ds.createDataSet();
        add(QStringLiteral("演示账套"), QStringLiteral("qm_demo"), 10);
        add(QStringLiteral("总店"), QStringLiteral("qm_main"), 20);
        add(QStringLiteral("分店"), QStringLiteral("qm_branch"), 30);
        ds.first();
        grid.setDataSet(&ds, {{QStringLiteral("DB_Name"), QStringLiteral("账套名称"), 120},
                              {QStringLiteral("S_Name"), QStringLiteral("数据库名称"), 90},
                              {QStringLiteral("Amount"), QString(), 60}});
    }

    void add(const QString& name, const QString& db, int amount)
    {
        ds.append();
        ds.setValue(QStringLiteral("DB_Name"), name);
        ds.setValue(QStringLiteral("S_Name"), db);
        ds.setValue(QStringLiteral("Amount"), qm::Currency::fromInt(amount));
        ds.post();
    }

    QStringList column(int c) const
    {
        QStringList out;
        for (int r = 0; r < grid.model()->rowCount(); ++r)
            out << grid.cellText(r, c);
        return out;
    }

    struct AppFirst {
        AppFirst() { qm::test::app(); }
    } appFirst;   // the grid needs the application before it is built
    DataSet ds;
    DataGrid grid;
};

} // namespace

TEST_F(DataGridTest, ShowsTheNamedColumnsWithTheirTitlesAndWidths)
{
    const QAbstractItemModel* m = grid.model();
    ASSERT_EQ(m->columnCount(), 3);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("账套名称"));
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("数据库名称"));
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Amount"));
    EXPECT_EQ(grid.columnWidth(0), 120);
    EXPECT_EQ(column(1), (QStringList{QStringLiteral("qm_demo"), QStringLiteral("qm_main"), QStringLiteral("qm_branch")}));
    EXPECT_EQ(m->data(m->index(0, 2), Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_EQ(grid.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(grid.currentRow(), 0);
    EXPECT_EQ(ds.recNo(), 1);   // reading the rows leaves the cursor where it was
}

TEST_F(DataGridTest, FollowsAppendEditAndDelete)
{
    add(QStringLiteral("新账套"), QStringLiteral("qm_new"), 40);
    ASSERT_EQ(grid.model()->rowCount(), 4);
    EXPECT_EQ(grid.cellText(3, 0), QStringLiteral("新账套"));
    EXPECT_EQ(grid.currentRow(), 3);

    ds.setRecNo(2);
    ds.edit();
    ds.setValue(QStringLiteral("DB_Name"), QStringLiteral("总店（改）"));
    ds.post();
    EXPECT_EQ(grid.cellText(1, 0), QStringLiteral("总店（改）"));

    ds.setRecNo(1);
    ds.deleteRecord();
    EXPECT_EQ(column(1), (QStringList{QStringLiteral("qm_main"), QStringLiteral("qm_branch"), QStringLiteral("qm_new")}));
    EXPECT_EQ(grid.currentRow(), ds.recNo() - 1);

    ds.emptyDataSet();
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_EQ(grid.currentRow(), -1);
}

TEST_F(DataGridTest, ARecordBeingAddedShowsOnlyOnceItIsPosted)
{
    ds.setRecNo(2);
    ds.append();
    ds.setValue(QStringLiteral("DB_Name"), QStringLiteral("未保存"));
    // The row under the cursor keeps its own values while the new record is typed.
    EXPECT_EQ(grid.cellText(1, 0), QStringLiteral("总店"));
    EXPECT_EQ(grid.model()->rowCount(), 3);
    ds.cancel();
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(grid.cellText(1, 0), QStringLiteral("总店"));
}

TEST_F(DataGridTest, AppendIntoASortedListLandsInItsPlace)
{
    ds.addIndex(QStringLiteral("px"), QStringLiteral("S_Name"));
    ds.setIndexName(QStringLiteral("px"));
    EXPECT_EQ(column(1), (QStringList{QStringLiteral("qm_branch"), QStringLiteral("qm_demo"), QStringLiteral("qm_main")}));
    add(QStringLiteral("中间"), QStringLiteral("qm_c"), 5);
    EXPECT_EQ(column(1), (QStringList{QStringLiteral("qm_branch"), QStringLiteral("qm_c"), QStringLiteral("qm_demo"),
                                      QStringLiteral("qm_main")}));
    EXPECT_EQ(grid.currentRow(), 1);
    EXPECT_EQ(ds.recNo(), 2);
}

TEST_F(DataGridTest, CurrentRowAndCursorFollowEachOther)
{
    ds.setRecNo(3);
    EXPECT_EQ(grid.currentRow(), 2);
    ds.first();
    EXPECT_EQ(grid.currentRow(), 0);
    ds.last();
    EXPECT_EQ(grid.currentRow(), 2);

    grid.setCurrentIndex(grid.model()->index(1, 0));   // the operator clicks the second row
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(ds.value(QStringLiteral("S_Name")).toString(), QStringLiteral("qm_main"));
}

TEST_F(DataGridTest, NewContentAndNewStructureAreShown)
{
    DataSet other;
    other.addFieldDef(QStringLiteral("DB_Name"), FieldType::String, 40);
    other.addFieldDef(QStringLiteral("S_Name"), FieldType::String, 40);
    other.addFieldDef(QStringLiteral("Amount"), FieldType::Currency);
    other.createDataSet();
    other.append();
    other.setValue(QStringLiteral("DB_Name"), QStringLiteral("唯一"));
    other.post();
    ds.setData(other.data());   // as Select_SQL loads a packet
    ASSERT_EQ(grid.model()->rowCount(), 1);
    EXPECT_EQ(grid.cellText(0, 0), QStringLiteral("唯一"));

    // A column whose field the packet lacks stays blank instead of failing.
    grid.setColumns({{QStringLiteral("DB_Name"), {}, 80}, {QStringLiteral("rq"), QStringLiteral("创建日期"), 80}});
    EXPECT_EQ(grid.model()->columnCount(), 2);
    EXPECT_TRUE(grid.cellText(0, 1).isEmpty());

    // No columns: every field by its name.
    grid.setDataSet(&ds);
    EXPECT_EQ(grid.model()->columnCount(), 3);
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("S_Name"));

    grid.setDataSet(nullptr);
    EXPECT_EQ(grid.model()->rowCount(), 0);
    add(QStringLiteral("x"), QStringLiteral("y"), 1);   // no listener left behind
    EXPECT_EQ(grid.model()->rowCount(), 0);
}
