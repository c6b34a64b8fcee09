#include "core/forms/DataGrid.h"
#include "TestApp.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QToolTip>
#include <QTest>
#include <memory>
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
        grid.setDataSet(&ds,
                        {{QStringLiteral("DB_Name"), QStringLiteral("账套名称"), 120},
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
        for (int r = 0; r < grid.model()->rowCount(); ++r) out << grid.cellText(r, c);
        return out;
    }

    struct AppFirst {
        AppFirst() { qm::test::app(); }
    } appFirst;   // the grid needs the application before it is built
    DataSet ds;
    DataGrid grid;
};

}   // namespace

TEST_F(DataGridTest, ShowsTheNamedColumnsWithTheirTitlesAndWidths)
{
    const QAbstractItemModel* m = grid.model();
    ASSERT_EQ(m->columnCount(), 3);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("账套名称"));
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("数据库名称"));
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Amount"));
    EXPECT_EQ(grid.columnWidth(0), 120);
    EXPECT_EQ(column(1),
              (QStringList{QStringLiteral("qm_demo"), QStringLiteral("qm_main"), QStringLiteral("qm_branch")}));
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
    EXPECT_EQ(column(1),
              (QStringList{QStringLiteral("qm_main"), QStringLiteral("qm_branch"), QStringLiteral("qm_new")}));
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
    EXPECT_EQ(column(1),
              (QStringList{QStringLiteral("qm_branch"), QStringLiteral("qm_demo"), QStringLiteral("qm_main")}));
    add(QStringLiteral("中间"), QStringLiteral("qm_c"), 5);
    EXPECT_EQ(column(1),
              (QStringList{QStringLiteral("qm_branch"), QStringLiteral("qm_c"), QStringLiteral("qm_demo"),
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

namespace {

// Lines with a check box: a Boolean "chosen" column next to the account-set columns.
class CheckedLines : public DataGridTest {
protected:
    void SetUp() override
    {
        DataGridTest::SetUp();
        other.addFieldDef(QStringLiteral("name"), FieldType::String, 20);
        other.addFieldDef(QStringLiteral("chosen"), FieldType::Boolean);
        other.createDataSet();
        for (const char* n : {"甲", "乙", "丙"}) {
            other.append();
            other.setValue(QStringLiteral("name"), QString::fromUtf8(n));
            other.setValue(QStringLiteral("chosen"), false);
            other.post();
        }
        other.first();
        lines.setDataSet(
            &other,
            {{QStringLiteral("name"), QStringLiteral("名称"), 80, true, {}, qm::FooterKind::None, {}, false, true},
             {QStringLiteral("chosen"), QStringLiteral("选择"), 40, true, {}, qm::FooterKind::None, {}, true}});
    }
    DataSet other;
    DataGrid lines;
};

}   // namespace

TEST_F(CheckedLines, ACheckBoxColumnPostsOnlyInAnEditableGrid)
{
    const QModelIndex box = lines.model()->index(1, 1);
    EXPECT_EQ(lines.model()->data(box, Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(lines.cellText(1, 1).isEmpty());
    EXPECT_FALSE(lines.model()->setData(box, Qt::Checked, Qt::CheckStateRole));   // read-only by default
    EXPECT_FALSE(other.valueAt(1, 1).toBool());

    lines.setEditable(true);
    ASSERT_TRUE(lines.model()->setData(box, Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(other.valueAt(1, 1).toBool());
    EXPECT_EQ(other.state(), DataSet::State::Browse);   // posted at once
    EXPECT_EQ(lines.model()->data(box, Qt::CheckStateRole).toInt(), Qt::Checked);
    // A read-only column stays so in an editable grid.
    EXPECT_FALSE(lines.model()->flags(lines.model()->index(0, 0)) & Qt::ItemIsEditable);
}

TEST_F(CheckedLines, SeveralRowsCanBeChosenAndHintsComeFromTheRowOrTheCell)
{
    lines.setMultiSelect(true);
    lines.selectionModel()->select(lines.model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    lines.selectionModel()->select(lines.model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(lines.selectedRows(), (QList<int>{0, 2}));

    EXPECT_TRUE(lines.hintAt(0, 0).isEmpty());
    lines.setCellHints(true);
    EXPECT_EQ(lines.hintAt(2, 0), QStringLiteral("丙"));
    lines.setRowHint([](int row) { return row == 1 ? QStringLiteral("库存不足") : QString(); });
    EXPECT_EQ(lines.model()->data(lines.model()->index(1, 0), Qt::ToolTipRole).toString(), QStringLiteral("库存不足"));
    EXPECT_EQ(lines.hintAt(2, 0), QStringLiteral("丙"));
}

TEST_F(DataGridTest, FrozenColumnsFollowTheShownOrder)
{
    grid.resize(300, 200);
    grid.setFrozenColumns(1);
    QTableView* frozen = grid.frozenView();
    ASSERT_NE(frozen, nullptr);
    auto shownIn = [](QTableView* v) {
        QList<int> out;
        for (int c = 0; c < v->model()->columnCount(); ++c)
            if (!v->isColumnHidden(c)) out << c;
        return out;
    };
    EXPECT_EQ(shownIn(frozen), (QList<int>{0}));
    grid.horizontalHeader()->moveSection(2, 0);   // the amount is moved to the front
    EXPECT_EQ(shownIn(frozen), (QList<int>{2}));
    EXPECT_EQ(frozen->width(), grid.columnWidth(2));
    grid.setColumnVisible(2, false);   // a hidden column leaves the frozen part empty
    EXPECT_EQ(shownIn(frozen), QList<int>{});
    // One selection for both parts: a click in the frozen part moves the cursor.
    frozen->setCurrentIndex(frozen->model()->index(2, 0));
    EXPECT_EQ(ds.recNo(), 3);
    grid.setFrozenColumns(0);
    EXPECT_EQ(grid.frozenView(), nullptr);
}

// "group|title" titles take a second header row, in the frozen part too; clicks still reach the
// column, and a grid whose titles lose their groups goes back to one row.
TEST_F(DataGridTest, TwoLevelTitlesTakeASecondHeaderRow)
{
    grid.resize(400, 200);
    grid.show();
    const int plain = grid.horizontalHeader()->sizeHint().height();
    grid.setColumns({{QStringLiteral("DB_Name"), QStringLiteral("账套|账套名称"), 120},
                     {QStringLiteral("S_Name"), QStringLiteral("账套|数据库名称"), 90},
                     {QStringLiteral("Amount"), QStringLiteral("金额"), 60}});
    grid.setFrozenColumns(1);
    grid.setTitleButtons(true);
    const int banded = grid.horizontalHeader()->sizeHint().height();
    EXPECT_EQ(banded, 2 * plain);
    EXPECT_EQ(grid.frozenView()->horizontalHeader()->height(), grid.horizontalHeader()->height());
    QList<int> clicked;
    QObject::connect(&grid, &DataGrid::titleClicked, [&clicked](int c) { clicked << c; });
    grid.clickTitle(1);
    EXPECT_EQ(clicked, QList<int>{1});
    EXPECT_FALSE(grid.grab().isNull());   // painting the spanned group cell
    grid.setColumns({{QStringLiteral("DB_Name"), QStringLiteral("账套名称"), 120}});
    EXPECT_EQ(grid.horizontalHeader()->sizeHint().height(), plain);
}

TEST_F(DataGridTest, LayoutTextRoundTripsAndIgnoresWhatItCannotUse)
{
    grid.horizontalHeader()->moveSection(1, 0);
    grid.setColumnWidth(0, 150);
    grid.setColumnVisible(2, false);
    const QString text = grid.layoutText();
    EXPECT_EQ(
        text,
        QStringLiteral("S_Name,90,1;DB_Name,150,1;Amount,60,0|%1").arg(grid.verticalHeader()->defaultSectionSize()));

    DataGrid fresh;
    fresh.setDataSet(&ds, grid.columns());
    for (int c = 0; c < 3; ++c) fresh.setColumnVisible(c, true);
    fresh.applyLayoutText(QStringLiteral("gone,10,1;") + text);   // a field the list no longer has
    EXPECT_EQ(fresh.layoutText(), text);
    fresh.applyLayoutText(QStringLiteral("DB_Name,abc,1;;Amount,-5|x"));   // damaged: nothing breaks
    EXPECT_EQ(fresh.columns()[0].width, 150);
    EXPECT_EQ(fresh.columns()[2].width, 60);   // hidden, its width kept for when it comes back
    EXPECT_EQ(fresh.visualOrder(), (QList<int>{0, 1, 2}));
    fresh.setColumnVisible(2, true);
    EXPECT_EQ(fresh.columnWidth(2), 60);
}

TEST_F(DataGridTest, ARowDragCarriesTheGridAndItsSelectedRowsFromEitherPart)
{
    const QModelIndex cell = grid.model()->index(0, 0);
    EXPECT_FALSE(grid.model()->flags(cell) & Qt::ItemIsDragEnabled);   // off unless asked for
    grid.setMultiSelect(true);
    grid.setFrozenColumns(1);
    grid.setRowDrag(true);
    EXPECT_TRUE(grid.model()->flags(cell) & Qt::ItemIsDragEnabled);
    EXPECT_TRUE(grid.dragEnabled());
    ASSERT_NE(grid.frozenView(), nullptr);
    EXPECT_TRUE(grid.frozenView()->dragEnabled());   // the code columns are where rows are grabbed

    grid.selectionModel()->select(grid.model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid.selectionModel()->select(grid.model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    std::unique_ptr<qm::GridRowsMimeData> data(grid.rowDragData());
    EXPECT_EQ(qm::GridRowsMimeData::from(data.get()), data.get());
    EXPECT_EQ(data->grid(), &grid);
    EXPECT_EQ(data->rows(), (QList<int>{0, 2}));
    EXPECT_TRUE(data->hasFormat(qm::GridRowsMimeData::kMimeType));

    QMimeData foreign;
    foreign.setData(qm::GridRowsMimeData::kMimeType, "0 2");   // same type, not from a grid
    EXPECT_EQ(qm::GridRowsMimeData::from(&foreign), nullptr);
}

namespace {

// A form keeps its data set as a member and its grid as a child widget: the member dies first,
// and the grid, freed by the widget afterwards, must not reach back into it.
struct FormWithItsDataSet : QWidget {
    FormWithItsDataSet()
    {
        rows.addFieldDef(QStringLiteral("P_Unit"), FieldType::String, 20);
        rows.createDataSet();
        grid = new DataGrid(this);
        grid->setDataSet(&rows, {{QStringLiteral("P_Unit"), QStringLiteral("单位"), 80}});
    }
    DataSet rows;
    DataGrid* grid = nullptr;
};

}   // namespace

TEST(DataGridLifetime, AGridOutlivingItsDataSetLetsGoWithoutTouchingIt)
{
    qm::test::app();
    std::weak_ptr<const void> alive;
    {
        auto form = std::make_unique<FormWithItsDataSet>();
        alive = form->rows.lifetime();
        EXPECT_FALSE(alive.expired());
    }   // under the sanitizers this was a use after free
    EXPECT_TRUE(alive.expired());
}

// The filter row narrows the data set itself, so the footer and everything reading the rows
// agree with what is shown; each box makes one condition and the boxes are joined.
TEST_F(DataGridTest, FilterRowNarrowsTheRowsByWhatIsTyped)
{
    EXPECT_EQ(grid.filterEditor(0), nullptr);   // off unless a form asks for it
    grid.setObjectName(QStringLiteral("DBGridEh1"));
    grid.setFilterRowVisible(true);
    ASSERT_NE(grid.filterEditor(1), nullptr);
    EXPECT_EQ(grid.filterEditor(1)->objectName(), QStringLiteral("DBGridEh1_filter_S_Name"));
    const QString demo = QStringLiteral("演示账套"), main = QStringLiteral("总店"), branch = QStringLiteral("分店");
    struct Case {
        QString name, db, amount;
        QStringList shown;
    } cases[] = {
        {{}, QStringLiteral("main"), {}, {main}},
        {{}, QStringLiteral("QM_B"), {}, {branch}},   // letter case aside; "_" is itself
        {QStringLiteral("账套"), {}, {}, {demo}},
        {{}, {}, QStringLiteral("20"), {main}},   // a number column: equal
        {{}, {}, QStringLiteral(" > 15 "), {main, branch}},
        {{}, {}, QStringLiteral("<>20"), {demo, branch}},
        {{}, QStringLiteral("qm"), QStringLiteral(">=20"), {main, branch}},
        {{}, QStringLiteral("%"), {}, {}},     // a typed wildcard is a character
        {QStringLiteral("O'N"), {}, {}, {}},   // a quote neither breaks nor widens it
        {{}, {}, QStringLiteral(">abc"), {}},
        {{}, {}, {}, {demo, main, branch}},
    };
    for (const Case& c : cases) {
        grid.setColumnFilter(0, c.name);
        grid.setColumnFilter(1, c.db);
        grid.setColumnFilter(2, c.amount);
        EXPECT_EQ(column(0), c.shown) << c.name.toStdString() << c.db.toStdString() << c.amount.toStdString();
        EXPECT_EQ(ds.recordCount(), c.shown.size());
    }
    EXPECT_FALSE(ds.filtered());   // all boxes empty: no filter left behind

    // Typing into a box acts at once; the footer sums the rows shown.
    grid.setColumns({{QStringLiteral("DB_Name"), {}, 120},
                     {QStringLiteral("S_Name"), {}, 90},
                     {QStringLiteral("Amount"), {}, 60, true, {}, qm::FooterKind::Sum}});
    QTest::keyClicks(grid.filterEditor(2), QStringLiteral(">10"));
    EXPECT_EQ(column(0), (QStringList{main, branch}));
    EXPECT_EQ(grid.footerValue(2).toCurrency(), qm::Currency::fromInt(50));

    // A new query keeps the typed text in force.
    DataSet fresh;
    fresh.addFieldDef(QStringLiteral("DB_Name"), FieldType::String, 40);
    fresh.addFieldDef(QStringLiteral("S_Name"), FieldType::String, 40);
    fresh.addFieldDef(QStringLiteral("Amount"), FieldType::Currency);
    fresh.createDataSet();
    for (int amount : {5, 50}) {
        fresh.append();
        fresh.setValue(QStringLiteral("DB_Name"), QString::number(amount));
        fresh.setValue(QStringLiteral("Amount"), qm::Currency::fromInt(amount));
        fresh.post();
    }
    ds.setData(fresh.data());
    EXPECT_EQ(column(0), QStringList{QStringLiteral("50")});
    EXPECT_EQ(grid.filterEditor(2)->text(), QStringLiteral(">10"));

    grid.setFilterRowVisible(false);
    EXPECT_EQ(column(0), (QStringList{QStringLiteral("5"), QStringLiteral("50")}));
    EXPECT_FALSE(ds.filtered());
}

// The boxes sit between the titles and the rows, under their columns, in the frozen part too.
TEST_F(DataGridTest, FilterRowSitsUnderTheTitlesAboveTheRows)
{
    grid.resize(400, 250);
    grid.setFrozenColumns(1);
    grid.show();
    QCoreApplication::processEvents();
    auto frozenOffset = [this] {
        return grid.frozenView()->viewport()->mapTo(&grid, QPoint(0, 0)).y()
            - grid.viewport()->mapTo(&grid, QPoint(0, 0)).y();
    };
    const int offsetWithout = frozenOffset();
    grid.setFilterRowVisible(true);
    QCoreApplication::processEvents();
    const QHeaderView* h = grid.horizontalHeader();
    const QLineEdit* box = grid.filterEditor(1);
    ASSERT_NE(box, nullptr);
    const QPoint boxTop = box->mapTo(&grid, QPoint(0, 0));
    const QPoint headerBottom = h->mapTo(&grid, QPoint(0, h->height()));
    const QPoint rowsTop = grid.viewport()->mapTo(&grid, QPoint(0, 0));
    EXPECT_EQ(boxTop.y() + box->height(), headerBottom.y());   // in a strip the titles leave free
    EXPECT_GE(boxTop.y(), h->mapTo(&grid, QPoint(0, 0)).y() + grid.fontMetrics().height());
    EXPECT_EQ(rowsTop.y(), headerBottom.y());
    EXPECT_EQ(boxTop.x(), h->mapTo(&grid, QPoint(h->sectionViewportPosition(1), 0)).x());
    EXPECT_EQ(box->width(), grid.columnWidth(1));
    // Row numbers and frozen rows stay level with the rows.
    EXPECT_EQ(grid.verticalHeader()->mapTo(&grid, QPoint(0, 0)).y(), rowsTop.y());
    EXPECT_EQ(frozenOffset(), offsetWithout);
    EXPECT_TRUE(grid.filterEditor(0)->isVisible());   // over the frozen part
    grid.setColumnVisible(1, false);
    EXPECT_FALSE(grid.filterEditor(1)->isVisible());
}

// ---- a refusal while the grid handles a key

namespace {

// Records what is shown and then behaves as the program's box does: a real modal box takes
// the keyboard from the cell editor and runs its own event loop until it is closed.
class ModalSink : public qm::ui::RecordingSink {
public:
    void showMessage(const QString& text) override
    {
        RecordingSink::showMessage(text);
        runBox(text);
    }
    qm::ui::Answer messageBox(const QString& text, const QString& caption, qm::ui::Icon icon, qm::ui::Buttons buttons,
                              qm::ui::Answer defaultAnswer) override
    {
        const qm::ui::Answer a = RecordingSink::messageBox(text, caption, icon, buttons, defaultAnswer);
        runBox(text);
        return a;
    }

private:
    static void runBox(const QString& text)
    {
        QMessageBox box(QApplication::activeWindow());
        box.setText(text);
        QTimer::singleShot(20, &box, [&box] { box.accept(); });
        box.exec();
    }
};

struct RefusalCase {
    const char* name;
    bool enterAsTab;
    bool rowSelect;
    bool byTheForm;   // the form refuses the posted row; else the field refuses the text
};

class RefusedOnEnter : public ::testing::TestWithParam<RefusalCase> {
protected:
    void SetUp() override
    {
        qm::test::app();
        previous = qm::ui::setSink(&sink);
        rows.addFieldDef(QStringLiteral("ch"), FieldType::String, 20);
        rows.addFieldDef(QStringLiteral("dj"), FieldType::Currency);
        rows.addFieldDef(QStringLiteral("dj1"), FieldType::Currency);
        rows.addFieldDef(QStringLiteral("bz"), FieldType::String, 20);
        rows.createDataSet();
        for (const char* ch : {"SN1", "SN2"}) {
            rows.append();
            rows.setValue(QStringLiteral("ch"), QString::fromLatin1(ch));
            rows.setValue(QStringLiteral("dj"), qm::Currency::fromInt(5600));
            rows.setValue(QStringLiteral("dj1"), qm::Currency::fromInt(5600));
            rows.post();
        }
        rows.first();
        window = std::make_unique<QWidget>();
        window->resize(500, 300);
        grid = new DataGrid(window.get());
        grid->resize(480, 280);
        grid->setDataSet(
            &rows,
            {{QStringLiteral("ch"), QStringLiteral("串号"), 80, true, {}, qm::FooterKind::None, {}, false, true},
             {QStringLiteral("dj"),
              QStringLiteral("原始进价"),
              80,
              true,
              QStringLiteral("0.00"),
              qm::FooterKind::None,
              {},
              false,
              true},
             {QStringLiteral("dj1"), QStringLiteral("调整后进价"), 80, true, QStringLiteral("0.00")},
             {QStringLiteral("bz"), QStringLiteral("备注"), 80}});
        grid->setEditable(true);
        grid->setEnterAsTab(GetParam().enterAsTab);
        grid->setRowSelect(GetParam().rowSelect);
        if (GetParam().byTheForm) {
            // As a form watching its lines does: a price above the one received is put back.
            QObject::connect(grid->model(), &QAbstractItemModel::dataChanged, grid, [this](const QModelIndex& at) {
                if (busy || rows.state() != DataSet::State::Browse) return;
                const int f = rows.fieldIndex(QStringLiteral("dj1"));
                if (rows.valueAt(at.row(), f).toCurrency() <= qm::Currency::fromInt(5600)) return;
                busy = true;
                qm::ui::info(QStringLiteral("调整后进价不能大于原始进价！"));
                rows.setRecNo(at.row() + 1);
                rows.edit();
                rows.setValue(QStringLiteral("dj1"), qm::Currency::fromInt(5600));
                rows.post();
                busy = false;
            });
        }
    }
    void TearDown() override
    {
        window.reset();
        qm::ui::setSink(previous);
    }

    ModalSink sink;
    qm::ui::Sink* previous = nullptr;
    DataSet rows;
    std::unique_ptr<QWidget> window;
    DataGrid* grid = nullptr;
    bool busy = false;
};

}   // namespace

// The operator's way: the cell made current, the figures typed over it (the first key opens
// the editor), then Enter.
void typeInto(DataGrid* grid, int row, const QString& text)
{
    ASSERT_TRUE(qm::test::showActive(grid->window()));
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(row, grid->columnOf(QStringLiteral("dj1"))));
    for (const QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    qm::test::press(Qt::Key_Return);
    QTest::qWait(80);   // whatever the key left queued runs
}

TEST_P(RefusedOnEnter, TheBoxShowsOnceAndTheGridGoesOnEditing)
{
    typeInto(grid, 0, GetParam().byTheForm ? QStringLiteral("6000") : QStringLiteral("6x"));
    ASSERT_EQ(sink.shown.size(), 1u) << sink.texts().join(QLatin1Char('|')).toStdString();
    if (GetParam().byTheForm) {
        EXPECT_EQ(sink.shown.front().text, QStringLiteral("调整后进价不能大于原始进价！"));
    }
    EXPECT_EQ(rows.state(), DataSet::State::Browse);
    EXPECT_EQ(rows.valueAt(0, rows.fieldIndex(QStringLiteral("dj1"))).toCurrency(), qm::Currency::fromInt(5600));
    EXPECT_FALSE(grid->isPersistentEditorOpen(grid->currentIndex()));

    // The grid is still there for the next value: typed into the second row, it goes in.
    sink.shown.clear();
    typeInto(grid, 1, QStringLiteral("5000"));
    EXPECT_TRUE(sink.shown.empty()) << sink.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(rows.valueAt(1, rows.fieldIndex(QStringLiteral("dj1"))).toCurrency(), qm::Currency::fromInt(5000));
}

INSTANTIATE_TEST_SUITE_P(GridKinds, RefusedOnEnter,
                         ::testing::Values(RefusalCase{"LinesEnterAsTabFormRefuses", true, false, true},
                                           RefusalCase{"LinesEnterAsTabFieldRefuses", true, false, false},
                                           RefusalCase{"RowsEnterAsTabFormRefuses", true, true, true},
                                           RefusalCase{"LinesPlainEnterFormRefuses", false, false, true},
                                           RefusalCase{"LinesPlainEnterFieldRefuses", false, false, false},
                                           RefusalCase{"RowsPlainEnterFieldRefuses", false, true, false}),
                         [](const ::testing::TestParamInfo<RefusalCase>& i) { return std::string(i.param.name); });

// A year's sales cost in a narrow column: the footer keeps every digit.
TEST_F(DataGridTest, AFooterSumWiderThanItsColumnWidensItOrIsCutWithAnEllipsisAndHintedWhole)
{
    for (int i = 0; i < 3; ++i) add(QStringLiteral("年%1").arg(i), QStringLiteral("y%1").arg(i), 39601858);
    grid.setColumns({{QStringLiteral("DB_Name"), QStringLiteral("账套名称"), 120},
                     {QStringLiteral("Amount"), QStringLiteral("销售成本"), 60, true, QStringLiteral("#,##0.00"),
                      qm::FooterKind::Sum}});
    grid.setFooterVisible(true);
    grid.resize(400, 200);
    ASSERT_TRUE(qm::test::showActive(&grid));
    const QString figure = QStringLiteral("118,805,634.00");
    ASSERT_EQ(grid.footerText(1), figure);
    auto* footer = grid.findChild<QWidget*>(QStringLiteral("GridFooter"));
    ASSERT_NE(footer, nullptr);
    const int need = footer->fontMetrics().horizontalAdvance(figure);
    QTest::qWait(50);   // painted, then widened
    EXPECT_GT(grid.columnWidth(1), need);

    // Narrowed by hand it stays narrow for the same figure, and the hint shows it whole.
    grid.setColumnWidth(1, 50);
    footer->repaint();
    QTest::qWait(50);
    EXPECT_EQ(grid.columnWidth(1), 50);
    const QPoint inCell(grid.verticalHeader()->width() + grid.columnWidth(0) + 20, footer->height() / 2);
    QHelpEvent hint(QEvent::ToolTip, inCell, footer->mapToGlobal(inCell));
    QApplication::sendEvent(footer, &hint);
    EXPECT_EQ(QToolTip::text(), figure);

    // A new figure widens the column again.
    add(QStringLiteral("又一年"), QStringLiteral("y3"), 1);
    footer->repaint();
    QTest::qWait(50);
    EXPECT_GT(grid.columnWidth(1), need);
}
