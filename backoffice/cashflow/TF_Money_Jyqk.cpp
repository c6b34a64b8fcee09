/*
 * Shows the profit statement of a period as a tree and leads from it to a workbook or to the lines
 * behind one row. The constructor builds the widgets and calls LoadData, which creates the tree
 * items from the row table; LoadData_Mx then computes the figures, passing selectSum as the way to
 * fetch sums, and showRows writes them into the existing items. The tree is the store the other
 * commands read: saveToExcel takes its texts, openDetail the row index that showRows left in the
 * item. Row indexes must therefore agree between table, statement and tree.
 */
#include "backoffice/cashflow/TF_Money_Jyqk.h"
#include "backoffice/cashflow/TF_Money_Mx.h"
#include "backoffice/settings/ListForm.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"
#include "platform/system/Processes.h"
#include "platform/types/Format.h"
#include <QDateEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <memory>

namespace qm {

namespace {

// Empty until setWorkbookOpener fills it, and saveToExcel takes an empty function to mean
// openDocument. The one static is shared by all windows of the process.
TF_Money_Jyqk::WorkbookOpener& workbookOpener()
{
    static TF_Money_Jyqk::WorkbookOpener open;
    return open;
}

}   // namespace

cashflow::Sum selectSum(const QString& sql)
{
    DataSet d;
    if (!Select_SQL(sql, d)) return std::nullopt;
    d.first();
    // A SQL sum over no rows comes back as one row holding null, so the null test catches an empty
    // period and eof a result without rows. The field count has to be tested before field(0) is
    // read.
    if (d.eof() || d.fieldCount() == 0 || d.field(0).isNull()) return Currency();
    return d.field(0).asCurrency();
}

// Returns the opener that was set before, so that a caller can put it back; an empty function
// brings openDocument back.
TF_Money_Jyqk::WorkbookOpener TF_Money_Jyqk::setWorkbookOpener(WorkbookOpener open)
{
    return std::exchange(workbookOpener(), std::move(open));
}

TF_Money_Jyqk::TF_Money_Jyqk(QWidget* parent)
    : FormBase(QStringLiteral("F_Money_Jyqk"), QStringLiteral("经营情况表(利润表)"), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    Button_Export = makeButton(this, QStringLiteral("Button_Export"), QStringLiteral("导出"));
    Button_Detail = makeButton(this, QStringLiteral("Button_Detail"), QStringLiteral("查看明细"));
    Button_Detail->setVisible(false);
    Button_Exit = makeButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出"));
    tools->addWidget(Button_Export);
    tools->addWidget(Button_Detail);
    tools->addWidget(Button_Exit);
    tools->addStretch();
    layout->addLayout(tools);

    auto* filter = new QHBoxLayout;
    const QDate today = QDate::currentDate();
    DateTimePicker1 = makeDateEdit(this, QStringLiteral("DateTimePicker1"), today);
    DateTimePicker2 = makeDateEdit(this, QStringLiteral("DateTimePicker2"), today);
    Button_Query = makeButton(this, QStringLiteral("Button_Query"), QStringLiteral("查询"));
    // Created after the date boxes and the query button because it is handed all three.
    Button_More = makePeriodPresetButton(this, QStringLiteral("Button_More"), DateTimePicker1, DateTimePicker2,
                                         Button_Query);
    filter->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    filter->addWidget(DateTimePicker1);
    filter->addWidget(new QLabel(QStringLiteral("至"), this));
    filter->addWidget(DateTimePicker2);
    filter->addWidget(Button_Query);
    filter->addWidget(Button_More);
    filter->addStretch();
    layout->addLayout(filter);

    TreeList1 = new QTreeWidget(this);
    TreeList1->setObjectName(QStringLiteral("TreeList1"));
    TreeList1->setColumnCount(2);
    TreeList1->setHeaderLabels({QStringLiteral("科目名称"), QStringLiteral("累计发生金额")});
    TreeList1->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    TreeList1->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // With the last section stretching, the figure column would take the spare width that is meant
    // for the names in column 0.
    TreeList1->header()->setStretchLastSection(false);
    TreeList1->setToolTip(QStringLiteral("双击一行查看开始日期当天的明细"));
    layout->addWidget(TreeList1, 1);

    connect(Button_Query, &QPushButton::clicked, this, &TF_Money_Jyqk::LoadData_Mx);
    connect(Button_Export, &QPushButton::clicked, this, &TF_Money_Jyqk::saveToExcel);
    connect(Button_Detail, &QPushButton::clicked, this, &TF_Money_Jyqk::openDetail);
    connect(Button_Exit, &QPushButton::clicked, this, [this] { onEscape(); });
    // The double-click has already made its row the current item, which is what openDetail reads,
    // so the signal's arguments are dropped.
    connect(TreeList1, &QTreeWidget::itemDoubleClicked, this, [this] { openDetail(); });
    resize(520, 560);
    // Comes last because it fills the tree and reads both date boxes; constructing the window
    // therefore already queries, with today as both ends of the period.
    LoadData();
}

// Walks the tree from the top, a parent before its children, collapsed or not. This matches the
// index in statementRows() only while that table lists its rows in the same order. An index
// outside the tree gives null.
QTreeWidgetItem* TF_Money_Jyqk::rowItem(int index) const
{
    int i = 0;
    for (QTreeWidgetItemIterator it(TreeList1); *it; ++it, ++i)
        if (i == index) return *it;
    return nullptr;
}

void TF_Money_Jyqk::showRows(const cashflow::ProfitStatement& statement)
{
    for (int i = 0; i < cashflow::kStatementRows; ++i) {
        QTreeWidgetItem* item = rowItem(i);
        if (!item) continue;
        const QString text = statement.text(i);
        item->setText(0, cashflow::labelOf(text));
        item->setText(1, cashflow::figureOf(text));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        // The index travels with the item, so openDetail can tell the row without searching the
        // tree.
        item->setData(0, Qt::UserRole, i);
    }
}

void TF_Money_Jyqk::LoadData()
{
    ui::BusyCursor busy;
    TreeList1->clear();
    std::vector<QTreeWidgetItem*> items;
    for (const cashflow::StatementRow& r : cashflow::statementRows()) {
        // A negative parent makes a top-level item; otherwise it is the index of an earlier row,
        // so 0 hangs the item under items[0]. A parent listed after its child would index past the
        // end of the vector.
        QTreeWidgetItem* item = r.parent < 0 ? new QTreeWidgetItem(TreeList1)
                                             : new QTreeWidgetItem(items[std::size_t(r.parent)]);
        items.push_back(item);
    }
    // An uncomputed statement supplies the first texts and the stored indexes, before any sum is
    // asked for.
    showRows(cashflow::ProfitStatement());
    TreeList1->expandAll();
    LoadData_Mx();
}

// Rewrites the texts of the items LoadData made and builds none itself, so a new query leaves the
// operator's expanded and collapsed rows as they are.
void TF_Money_Jyqk::LoadData_Mx()
{
    ui::BusyCursor busy;
    ServerAction action;
    cashflow::ProfitStatement statement;
    statement.compute(fmt::date(DateTimePicker1->date()), fmt::date(DateTimePicker2->date()), &selectSum);
    showRows(statement);
}

bool TF_Money_Jyqk::saveToExcel()
{
    // The texts come from the tree, not from a new computation: the workbook holds what is on
    // screen, even if the dates were changed after the last query.
    QStringList rows;
    for (int i = 0; i < cashflow::kStatementRows; ++i)
        if (const QTreeWidgetItem* item = rowItem(i)) rows << item->text(0) + QLatin1Char(';') + item->text(1);
    const auto refuse = [](const QString& why) {
        ui::messageBox(QStringLiteral("不能进行导出操作：") + why, ui::kCaptionConfirm, ui::Icon::Warning);
        return false;
    };
    // The workbook is the operator's to keep or save elsewhere: it outlives the window.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/经营情况表-XXXXXX.xlsx"));
    file.setAutoRemove(false);
    if (!file.open())
        return refuse(QStringLiteral("无法在临时文件夹中建立文件（") + file.errorString() + QStringLiteral("）"));
    // The unique name exists only once open() has created the file. The handle is closed before
    // the writer opens the same path.
    const QString path = file.fileName();
    file.close();
    QString error;
    if (!cashflow::writeStatementWorkbook(rows, path, &error)) {
        // Auto-removal is off, so a workbook that could not be written has to be deleted here.
        QFile::remove(path);
        return refuse(error);
    }
    const WorkbookOpener& open = workbookOpener();
    if (!(open ? open(path) : openDocument(path)))
        return refuse(QStringLiteral("没有可以打开表格文件的程序，文件已保存在 ") + QDir::toNativeSeparators(path));
    ui::messageBox(QStringLiteral("导出完成！"), ui::kCaptionInfo, ui::Icon::Information);
    return true;
}

void TF_Money_Jyqk::openDetail()
{
    const QTreeWidgetItem* item = TreeList1->currentItem();
    if (!item) return;
    const int row = item->data(0, Qt::UserRole).toInt();
    if (row == cashflow::kProfitRow) return;
    // Owned here although the window is its Qt parent: the detail goes when this method returns
    // instead of piling up as a child until the window closes.
    std::unique_ptr<TF_Money_Mx> detail;
    {
        // The block ends the busy cursor before exec(), which would otherwise run the whole dialog
        // under it.
        ui::BusyCursor busy;
        detail = std::make_unique<TF_Money_Mx>(this);
        // Must precede OpenData, which takes the day from the label this call fills.
        detail->setDay(DateTimePicker1->date());
        detail->setSubject(item->text(0));
        detail->OpenData(row);
    }
    detail->exec();
}

}   // namespace qm
