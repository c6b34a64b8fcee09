// Renders a goods list grid with its footer and frozen column, a category tree, the column
// chooser and one holiday greeting to PNG files, for a look at spacing and the Chinese texts.
#include "core/forms/DataGrid.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "core/lists/ui/GreetingPictures.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/TF_SeTtitle.h"
#include "platform/dataset/DataSet.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QTreeWidget>

// Puts a small goods list and a category table into data sets in memory, hands them to the real
// list widgets and saves what these paint, with no server and no check, so the result is judged by
// eye. Control runs straight down: goods rows, form, tree, grid, then the chooser, which is filled
// from the grid's finished state. The data set goods is declared before form, so it outlives the
// grid that is bound to it; tree and grid are freed by form as its children.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The first argument is the output folder; without it the pictures land in the current
    // directory. The folder has to exist, since saving a picture creates no folder.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();

    qm::DataSet goods;
    goods.addFieldDef(QStringLiteral("P_ID"), qm::FieldType::String, 10);
    goods.addFieldDef(QStringLiteral("P_Name"), qm::FieldType::String, 40);
    goods.addFieldDef(QStringLiteral("P_Unit"), qm::FieldType::String, 4);
    goods.addFieldDef(QStringLiteral("sl"), qm::FieldType::Float);
    goods.addFieldDef(QStringLiteral("je"), qm::FieldType::Currency);
    goods.addFieldDef(QStringLiteral("tj"), qm::FieldType::Boolean);
    goods.createDataSet();
    const struct {
        const char* id;
        const char* name;
        const char* unit;
        double sl;
        double je;
        bool tj;
    } rows[] = {
        {"00001", "英特尔 酷睿 i5-12400F 处理器", "个", 3, 3897, false},
        {"00002", "金士顿 16G DDR4 内存条", "条", 10, 2900, true},
        {"00003", "三星 1TB NVMe 固态硬盘", "块", 4, 1996, false},
        {"00004", "华硕 B660M 主板", "块", 2, 1598, false},
        {"00005", "联想 拯救者 台式整机", "台", 1, 6999, true},
    };
    for (const auto& r : rows) {
        goods.append();
        goods.setValue(QStringLiteral("P_ID"), QString::fromUtf8(r.id));
        goods.setValue(QStringLiteral("P_Name"), QString::fromUtf8(r.name));
        goods.setValue(QStringLiteral("P_Unit"), QString::fromUtf8(r.unit));
        goods.setValue(QStringLiteral("sl"), r.sl);
        // Money is stored as Currency so the footer adds exact amounts: the five rows give 17390,
        // next to a quantity of 20 and a count of 5.
        goods.setValue(QStringLiteral("je"), qm::Currency::fromDouble(r.je));
        goods.setValue(QStringLiteral("tj"), r.tj);
        goods.post();
    }
    goods.first();

    QWidget form;
    form.setObjectName(QStringLiteral("F_Sample"));
    auto* layout = new QHBoxLayout(&form);
    auto* tree = new QTreeWidget(&form);
    tree->setObjectName(QStringLiteral("RzTreeView1"));
    tree->setHeaderHidden(true);
    tree->setFixedWidth(180);
    qm::DataSet cats;
    cats.addFieldDef(QStringLiteral("id"), qm::FieldType::Integer);
    cats.addFieldDef(QStringLiteral("Father_Num"), qm::FieldType::String, 8);
    cats.addFieldDef(QStringLiteral("Child_Num"), qm::FieldType::String, 8);
    cats.addFieldDef(QStringLiteral("NoteName"), qm::FieldType::String, 100);
    cats.createDataSet();
    const struct {
        int id;
        const char* f;
        const char* c;
        const char* n;
    } cat[] = {
        {1, "0", "00000001", "所有类型"},    {2, "00000001", "00000002", "电脑配件"},
        {3, "00000002", "00000003", "CPU"},  {4, "00000002", "00000004", "内存"},
        {5, "00000001", "00000005", "整机"}, {6, "00000005", "00000006", "台式机"},
    };
    for (const auto& c : cat) {
        cats.append();
        cats.setValue(QStringLiteral("id"), c.id);
        cats.setValue(QStringLiteral("Father_Num"), QString::fromUtf8(c.f));
        cats.setValue(QStringLiteral("Child_Num"), QString::fromUtf8(c.c));
        cats.setValue(QStringLiteral("NoteName"), QString::fromUtf8(c.n));
        cats.post();
    }
    // "0" is the parent code of the top row. From there the codes link downwards: 00000001 holds
    // 00000002 and 00000005, and 00000002 holds CPU and 内存.
    qm::Fill_Tree_View(QStringLiteral("0"), nullptr, cats, tree);
    tree->expandAll();
    layout->addWidget(tree);

    auto* grid = new qm::DataGrid(&form);
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    // The trailing values of a column are its display format, footer kind, footer text and
    // check-box flag, so 特价 has to spell out an empty footer to reach the last one.
    grid->setDataSet(
        &goods,
        {{QStringLiteral("P_ID"), QStringLiteral("商品编号"), 70},
         {QStringLiteral("P_Name"),
          QStringLiteral("商品名称"),
          220,
          true,
          {},
          qm::FooterKind::Text,
          QStringLiteral("合计")},
         {QStringLiteral("P_Unit"), QStringLiteral("单位"), 40, true, {}, qm::FooterKind::Count},
         {QStringLiteral("sl"), QStringLiteral("数量"), 60, true, {}, qm::FooterKind::Sum},
         {QStringLiteral("je"), QStringLiteral("金额"), 90, true, QStringLiteral("#,##0.00"), qm::FooterKind::Sum},
         {QStringLiteral("tj"), QStringLiteral("特价"), 40, true, {}, qm::FooterKind::None, {}, true}});
    // The tag is set before SetDBGrid, which reads it: with 0 the titles sort, with 1 the grid is
    // editable and they do not.
    grid->setTag(0);
    qm::SetDBGrid(&form);
    grid->setFrozenColumns(1);
    // Needs the set-up above. Column 4 is 金额, so the picture shows a sort marker and the rows from
    // 1598 up to 6999.
    grid->clickTitle(4);
    layout->addWidget(grid, 1);
    form.resize(780, 260);
    form.show();
    // Layout and painting wait for the event loop; without this the grab could catch a form that
    // has not settled.
    app.processEvents();
    form.grab().save(out + QStringLiteral("/lists-grid-tree.png"));

    qm::TF_SeTtitle chooser;
    // The loop follows the order on screen, while c stays the column's own index, so title and
    // visibility belong to the same column even after columns were moved.
    for (int c : grid->visualOrder()) chooser.addColumn(grid->columns()[c].title, grid->isColumnVisible(c));
    chooser.show();
    app.processEvents();
    chooser.grab().save(out + QStringLiteral("/lists-column-chooser.png"));

    // Number 11 is the mid-autumn greeting and 6 the one for the lunar new year.
    qm::greeting::picture(11).save(out + QStringLiteral("/lists-greeting-11.png"));
    qm::greeting::picture(6).save(out + QStringLiteral("/lists-greeting-6.png"));
    return 0;
}
