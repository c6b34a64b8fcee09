/*
 * Runs the stocktake window and its three dialogs: choosing the goods of a new stocktake,
 * reopening or deleting an open one, and importing counts from a workbook. TF_KcPd works on the
 * count list CDS_Pd; two dialogs hand back a choice, while the import writes into that list
 * directly. The operator goes through three steps, and the uncounted and the difference list are
 * copied from CDS_Pd on the way forward, so later changes show there only after stepping again.
 * Quantities from the entry field and from the grid column meet in countCurrentRow. Save and post
 * check the header first and clear the window only on success. A second tab lists posted
 * stocktakes, independent of the count in progress.
 */
#include "backoffice/inventory/StocktakeForms.h"
#include "backoffice/inventory/StocktakeImport.h"
#include "backoffice/settings/ListForm.h"
#include "core/forms/DataGrid.h"
#include "core/forms/ImportPages.h"
#include "core/forms/Widgets.h"
#include "backoffice/inventory/InventoryWidgets.h"
#include "platform/types/Format.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/session/Rights.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"
#include "platform/sql/SqlDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDateTime>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QMenu>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qm {

namespace {

// The trailing true marks a column read-only; pdsl leaves it out and so is the one that takes
// typing. The serial column starts hidden, and showSerials switches it on for goods that have
// serials.
QList<GridColumn> countColumns(bool withCount)
{
    QList<GridColumn> c{
        {QStringLiteral("spid"), QStringLiteral("商品编码"), 90, true, {}, FooterKind::Count, {}, false, true},
        {QStringLiteral("spmc"), QStringLiteral("商品名称"), 180, true, {}, FooterKind::None, {}, false, true},
        {QStringLiteral("ggxh"), QStringLiteral("规格型号"), 100, true, {}, FooterKind::None, {}, false, true},
        {QStringLiteral("dw"), QStringLiteral("单位"), 45, true, {}, FooterKind::None, {}, false, true},
        {QStringLiteral("lx"), QStringLiteral("商品类型"), 80, true, {}, FooterKind::None, {}, false, true},
        {QStringLiteral("ch"), QStringLiteral("序列号"), 130, false, {}, FooterKind::None, {}, false, true},
        {QStringLiteral("kcsl"),
         QStringLiteral("库存数量"),
         70,
         true,
         QStringLiteral("0.###"),
         FooterKind::Sum,
         {},
         false,
         true},
        {QStringLiteral("dj"),
         QStringLiteral("单价"),
         70,
         true,
         QStringLiteral("0.00"),
         FooterKind::None,
         {},
         false,
         true}};
    // The list of uncounted goods goes without these three columns, as its rows have no count to
    // show yet.
    if (withCount) {
        c << GridColumn{QStringLiteral("pdsl"), QStringLiteral("盘点数量"), 70, true, QStringLiteral("0.###"),
                        FooterKind::Sum}
          << GridColumn{QStringLiteral("yksl"),
                        QStringLiteral("盈亏数量"),
                        70,
                        true,
                        QStringLiteral("0.###"),
                        FooterKind::Sum,
                        {},
                        false,
                        true}
          << GridColumn{QStringLiteral("ykje"),
                        QStringLiteral("盈亏金额"),
                        80,
                        true,
                        QStringLiteral("0.00"),
                        FooterKind::Sum,
                        {},
                        false,
                        true};
    }
    return c;
}

// The grid keeps a pointer to the data set and does not own it, so the form has to detach the grid
// before the data set goes away.
DataGrid* makeGrid(QWidget* parent, const QString& name, DataSet* ds, bool withCount)
{
    auto* g = new DataGrid(parent);
    g->setObjectName(name);
    g->setDataSet(ds, countColumns(withCount));
    g->setFooterVisible(true);
    g->setTitleButtons(true);
    g->setAutoSortMarking(true);
    return g;
}

// "所有" or "所有操作员" first and current, then the operators of the sign-in's list.
QComboBox* operatorBox(QWidget* parent, const QString& all)
{
    QComboBox* box = makeComboBox(parent, QStringLiteral("ComboBox_czy"));
    Load_Czy(box);
    // Inserted after the load so that it stands at index 0; listFilter takes index 0 to mean no
    // operator rule.
    box->insertItem(0, all);
    box->setCurrentIndex(0);
    return box;
}

// Turns the filter boxes of either list into one StocktakeFilter. The dates are filled in even
// when dated is false; the rules then ignore them.
inventory::StocktakeFilter listFilter(const QComboBox* warehouses, const QComboBox* operators, bool dated,
                                      const QDateEdit* from, const QDateEdit* to)
{
    inventory::StocktakeFilter f;
    f.warehouseRule = inventory::warehouseRule(QStringLiteral("W_Name"), inventory::warehouseFilter(warehouses));
    f.operatorName = operators->currentIndex() > 0 ? operators->currentText() : QString();
    f.dated = dated;
    f.from = fmt::date(from->date());
    f.to = fmt::date(to->date());
    return f;
}

// The stocktake grids' colours: the text of a row as the form says, the count column on its
// own background as the one meant for typing. What is typed into that column goes to the form's
// count, never straight into the list: the count keeps the difference and the counted mark in
// step and refuses a serial unit's count other than 0 or 1.
class CountColours : public QStyledItemDelegate {
public:
    // The grid becomes the parent and deletes the delegate. Without a count function, typed text
    // takes the standard way into the model.
    CountColours(DataGrid* grid, std::function<QColor(int row)> text,
                 std::function<void(int row, const QString& typed)> count = {})
        : QStyledItemDelegate(grid), m_grid(grid), m_text(std::move(text)), m_count(std::move(count))
    {}

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* typed = qobject_cast<QLineEdit*>(editor);
        // The callback needs all three: a function to call, a line edit to read and the pdsl
        // column. Any other case goes to the base class. The column is looked up by field name, so
        // no fixed position is assumed.
        if (m_count && typed && index.column() == m_grid->columnOf(QStringLiteral("pdsl")))
            m_count(index.row(), typed->text());
        else QStyledItemDelegate::setModelData(editor, model, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base class fills the option from the model first; called later, it would overwrite
        // the colours set below.
        QStyledItemDelegate::initStyleOption(option, index);
        const QColor text = m_text(index.row());
        if (text.isValid()) option->palette.setColor(QPalette::Text, text);
        if (index.column() == m_grid->columnOf(QStringLiteral("pdsl")))
            option->backgroundBrush = inventory::countColumnColour();
    }

private:
    DataGrid* m_grid;
    std::function<QColor(int row)> m_text;
    std::function<void(int row, const QString& typed)> m_count;
};

}   // namespace

// ---- TF_PdNew ------------------------------------------------------------------------------

TF_PdNew::TF_PdNew(QWidget* parent) : FormBase(QStringLiteral("F_PdNew"), QStringLiteral("新增盘点单"), parent)
{
    ComboBox_ck = makeComboBox(this, QStringLiteral("ComboBox_ck"));
    ComboBox_ck->addItems(pub().Ware_Name);
    ComboBox_lx = makeComboBox(this, QStringLiteral("ComboBox_lx"));
    DataSet classes;
    // The box shows the class name and carries Child_Num as its data. If the query fails the box
    // stays empty, choice() then returns an empty category, and the select is not limited by
    // class.
    if (Select_SQL(QStringLiteral("select NoteName, Child_Num from Part_Class order by Child_Num"), classes))
        for (classes.first(); !classes.eof(); classes.next())
            ComboBox_lx->addItem(classes.field(0).asString(), classes.field(1).asString());
    CheckBox_sl = makeCheckBox(this, QStringLiteral("CheckBox_sl"), QStringLiteral("库存数量"));
    ComboBox_slbj = makeComboBox(this, QStringLiteral("ComboBox_slbj"));
    Edit_sl = makeNumericEdit(this, QStringLiteral("Edit_sl"), 2);
    CheckBox_je = makeCheckBox(this, QStringLiteral("CheckBox_je"), QStringLiteral("库存金额"));
    ComboBox_jebj = makeComboBox(this, QStringLiteral("ComboBox_jebj"));
    Edit_je = makeNumericEdit(this, QStringLiteral("Edit_je"), 2);
    for (QComboBox* c : {ComboBox_slbj, ComboBox_jebj}) c->addItems(inventory::comparisons());
    for (NumericEdit* e : {Edit_sl, Edit_je}) e->setText(QStringLiteral("0.00"));
    // The operator and the number are disabled until their box is ticked. This is only for show:
    // choice() reads them in any case, and the rule flags decide whether they are used.
    const auto pair = [](QCheckBox* box, QWidget* a, QWidget* b) {
        a->setEnabled(false);
        b->setEnabled(false);
        QObject::connect(box, &QCheckBox::toggled, a, [a, b](bool on) {
            a->setEnabled(on);
            b->setEnabled(on);
        });
    };
    pair(CheckBox_sl, ComboBox_slbj, Edit_sl);
    pair(CheckBox_je, ComboBox_jebj, Edit_je);
    RadioButton_zero = makeRadioButton(this, QStringLiteral("RadioButton_zero"), QStringLiteral("盘点数量默认为0"));
    RadioButton_record = makeRadioButton(this, QStringLiteral("RadioButton_record"),
                                         QStringLiteral("盘点数量默认为库存数量"));
    RadioButton_record->setChecked(true);
    // Radio buttons with the same parent exclude each other. Adding them to the layout of
    // countGroup moves them there, which separates this pair from the next one.
    auto* countGroup = new QWidget(this);
    auto* cg = new QHBoxLayout(countGroup);
    cg->addWidget(RadioButton_zero);
    cg->addWidget(RadioButton_record);
    RadioButton_plain = makeRadioButton(this, QStringLiteral("RadioButton_plain"),
                                        QStringLiteral("盘点无序列号的商品"));
    RadioButton_serial = makeRadioButton(this, QStringLiteral("RadioButton_serial"),
                                         QStringLiteral("盘点有序列号的商品"));
    // The first pair has already left the dialog for its own widget at this point; otherwise
    // checking this button would uncheck RadioButton_record.
    RadioButton_serial->setChecked(true);
    auto* kindGroup = new QWidget(this);
    auto* kg = new QHBoxLayout(kindGroup);
    kg->addWidget(RadioButton_plain);
    kg->addWidget(RadioButton_serial);
    Button_Ok = makeButton(this, QStringLiteral("Button_Ok"), QStringLiteral("确定"));
    Button_Ok->setToolTip(QStringLiteral("创建满足以上条件的所有商品的盘点单"));
    Button_Cancel = makeButton(this, QStringLiteral("Button_Cancel"), QStringLiteral("取消"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("仓库名称："), this), 0, 0);
    grid->addWidget(ComboBox_ck, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("商品类型："), this), 1, 0);
    grid->addWidget(ComboBox_lx, 1, 1, 1, 2);
    grid->addWidget(CheckBox_sl, 2, 0);
    grid->addWidget(ComboBox_slbj, 2, 1);
    grid->addWidget(Edit_sl, 2, 2);
    grid->addWidget(CheckBox_je, 3, 0);
    grid->addWidget(ComboBox_jebj, 3, 1);
    grid->addWidget(Edit_je, 3, 2);
    grid->addWidget(countGroup, 4, 0, 1, 3);
    grid->addWidget(kindGroup, 5, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_Ok);
    buttons->addWidget(Button_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    connect(Button_Ok, &QPushButton::clicked, this, &TF_PdNew::confirmChoice);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 300);
}

inventory::NewStocktake TF_PdNew::choice() const
{
    inventory::NewStocktake n;
    n.warehouse = ComboBox_ck->currentText();
    // The code, not the visible name, because categoryRule compares it with P_Specifications.
    n.category = ComboBox_lx->currentData().toString();
    n.quantityRule = CheckBox_sl->isChecked();
    n.quantityOp = ComboBox_slbj->currentText();
    n.quantity = Edit_sl->value();
    n.valueRule = CheckBox_je->isChecked();
    n.valueOp = ComboBox_jebj->currentText();
    n.value = Edit_je->value();
    n.countStartsAtRecord = RadioButton_record->isChecked();
    n.serials = RadioButton_serial->isChecked();
    return n;
}

// Only the warehouse is required, since the select always compares with it. The other fields can
// stay at their defaults, which add no number rules.
void TF_PdNew::confirmChoice()
{
    if (ComboBox_ck->currentText().isEmpty()) {
        ui::messageBox(QStringLiteral("请先选择盘点仓库！"), ui::kCaptionInfo);
        ComboBox_ck->setFocus();
        return;
    }
    accept();
}

// ---- TF_OpenPD -----------------------------------------------------------------------------

TF_OpenPD::TF_OpenPD(QWidget* parent) : FormBase(QStringLiteral("F_OpenPD"), QStringLiteral("打开盘点单"), parent)
{
    ComboBox_ck = inventory::warehouseBox(this, "ComboBox_ck");
    ComboBox_czy = operatorBox(this, QStringLiteral("所有"));
    CheckBox_rq = makeCheckBox(this, QStringLiteral("CheckBox_rq"), QStringLiteral("盘点时间"));
    DateTimePicker1 = makeDateEdit(this, QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = makeDateEdit(this, QStringLiteral("DateTimePicker2"));
    Button_Query = makeButton(this, QStringLiteral("Button_Query"), QStringLiteral("查询(F2)"));
    Button_More = inventory::periodPresetButton(this, DateTimePicker1, DateTimePicker2, Button_Query,
                                                {QStringLiteral("今天"), QStringLiteral("昨天"), QStringLiteral("本周"),
                                                 QStringLiteral("本月"), QStringLiteral("本年"),
                                                 QStringLiteral("所有")});
    // The dates take part in the query only while CheckBox_rq is ticked, so the preset button
    // follows that box.
    Button_More->setEnabled(false);
    connect(CheckBox_rq, &QCheckBox::toggled, Button_More, &QWidget::setEnabled);
    DBGrid1 = inventory::listGrid(
        this, "DBGrid1", &CDS,
        {inventory::countColumn("PD_ID", "单据号", 140), inventory::textColumn("Date_Time", "日期", 130),
         inventory::textColumn("W_Name", "盘点仓库", 100), inventory::textColumn("U_Name", "操作员", 80),
         inventory::textColumn("Personnel_Name", "经办人", 80)});
    Button_Choose = makeButton(this, QStringLiteral("Button_Choose"), QStringLiteral("选中(F4)"));
    Button_Delete = makeButton(this, QStringLiteral("Button_Delete"), QStringLiteral("删除(F3)"));
    Button_Exit = makeButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出"));
    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("盘点仓库："), this), 0, 0);
    top->addWidget(ComboBox_ck, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("操作员："), this), 0, 2);
    top->addWidget(ComboBox_czy, 0, 3);
    top->addWidget(Button_Query, 0, 4);
    top->addWidget(CheckBox_rq, 1, 0);
    top->addWidget(DateTimePicker1, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("至"), this), 1, 2, Qt::AlignCenter);
    top->addWidget(DateTimePicker2, 1, 3);
    top->addWidget(Button_More, 1, 4);
    top->setColumnStretch(1, 1);
    top->setColumnStretch(3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {Button_Choose, Button_Delete, Button_Exit}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    // Connected after both boxes have been filled, so building the dialog does not start a query
    // for each item. The first query is the explicit one at the end of the constructor.
    for (QComboBox* c : {ComboBox_ck, ComboBox_czy})
        connect(c, &QComboBox::currentIndexChanged, this, &TF_OpenPD::query);
    connect(Button_Query, &QPushButton::clicked, this, &TF_OpenPD::query);
    connect(Button_Choose, &QPushButton::clicked, this, &TF_OpenPD::choose);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TF_OpenPD::choose);
    connect(Button_Delete, &QPushButton::clicked, this, &TF_OpenPD::remove);
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
    resize(660, 400);
    query();
}

// The data set is destroyed with the dialog's members, before the base class deletes the child
// widgets. Detached here, the grid does not point to a data set that is gone.
TF_OpenPD::~TF_OpenPD() { DBGrid1->setDataSet(nullptr); }

void TF_OpenPD::query()
{
    const inventory::StocktakeFilter f = listFilter(ComboBox_ck, ComboBox_czy, CheckBox_rq->isChecked(),
                                                    DateTimePicker1, DateTimePicker2);
    // The result goes into a local data set first, so a failed query leaves the rows shown before
    // in place.
    DataSet d;
    if (!Select_SQL(inventory::openStocktakesSql(f, pub().Chain_ID), d)) return;
    CDS.setData(d.data());
}

bool TF_OpenPD::onEnter(QWidget* focused)
{
    // Enter on a button belongs to that button, for instance Delete or Exit; anywhere else in the
    // dialog it chooses the current stocktake.
    if (qobject_cast<QAbstractButton*>(focused)) return FormBase::onEnter(focused);
    choose();
    return true;
}

void TF_OpenPD::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F2:
        query();
        return;
    case Qt::Key_F3:
        remove();
        return;
    case Qt::Key_F4:
        choose();
        return;
    default:
        FormBase::keyPressEvent(event);
    }
}

// The values are copied into members before accept, because the caller reads them after the dialog
// has closed. Nothing happens on an empty list.
void TF_OpenPD::choose()
{
    if (CDS.isEmpty()) return;
    m_number = CDS.value(QStringLiteral("PD_ID")).toString();
    m_warehouse = CDS.value(QStringLiteral("W_Name")).toString();
    // Cuts the time off, since the header of a stocktake holds the date alone as yyyy-mm-dd.
    m_date = CDS.value(QStringLiteral("Date_Time")).toString().left(10);
    m_employee = CDS.value(QStringLiteral("Personnel_Name")).toString();
    accept();
}

void TF_OpenPD::remove()
{
    // The emptiness test comes first, so no question is asked when there is nothing to delete.
    if (CDS.isEmpty() || !ui::confirm(QStringLiteral("是否要删除该单据?"))) return;
    // Only an open stocktake goes: a posted one's rows are its history.
    if (!Exec_SQL(QStringLiteral("delete from StockPD where PD_ID = %1 and PDZT = 0")
                      .arg(sql::quote(CDS.value(QStringLiteral("PD_ID")).toString()))))
        return;
    // The row leaves the grid only after the server has deleted the lines; the list is not queried
    // again.
    CDS.deleteRecord();
}

// ---- TF_KcPd_in ----------------------------------------------------------------------------

TF_KcPd_in::TF_KcPd_in(DataSet* countList, const QString& warehouse, QWidget* parent)
    : FormBase(QStringLiteral("F_KcPd_in"), QStringLiteral("导入商品"), parent), m_list(countList)
{
    // The dialog has two pages, the settings and the log of the run. The count list passed in is
    // used by pointer, so an import changes the caller's rows at once and has no undo here.
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* first = new QWidget(PageControl1);
    auto* fl = new QVBoxLayout(first);
    auto* wareRow = new QHBoxLayout;
    wareRow->addWidget(new QLabel(QStringLiteral("选择盘点仓库："), first));
    ComboBox_ck = makeComboBox(first, QStringLiteral("ComboBox_ck"));
    ComboBox_ck->addItems(pub().Ware_Name);
    // A warehouse that is not in the list gives index -1, and import() refuses to run with it.
    ComboBox_ck->setCurrentIndex(ComboBox_ck->findText(warehouse));
    // The count belongs to the stocktake's warehouse: the box only shows it.
    ComboBox_ck->setEnabled(false);
    wareRow->addWidget(ComboBox_ck, 1);
    fl->addLayout(wareRow);
    auto* browse = makeButton(first, QStringLiteral("Button_File"), QStringLiteral("..."));
    browse->setFixedWidth(32);
    Edit_File = importpages::addFileRow(first, fl, browse);
    auto* columns = new QGridLayout;
    Label_Code = new QLabel(QStringLiteral("商品编码对应字段："), first);
    ComboBox_Code = makeComboBox(first, QStringLiteral("ComboBox_Code"));
    ComboBox_Sl = makeComboBox(first, QStringLiteral("ComboBox_Sl"));
    // Both column boxes stay disabled until a file has been opened, as they have no headings to
    // offer before that.
    for (QComboBox* c : {ComboBox_Code, ComboBox_Sl}) c->setEnabled(false);
    columns->addWidget(Label_Code, 0, 0);
    columns->addWidget(ComboBox_Code, 0, 1);
    columns->addWidget(new QLabel(QStringLiteral("盘点数量对应字段："), first), 1, 0);
    columns->addWidget(ComboBox_Sl, 1, 1);
    columns->setColumnStretch(1, 1);
    fl->addLayout(columns);
    RadioButton1 = makeRadioButton(first, QStringLiteral("RadioButton1"), QStringLiteral("导入无序列号商品"));
    RadioButton2 = makeRadioButton(first, QStringLiteral("RadioButton2"), QStringLiteral("导入有序列号商品"));
    RadioButton1->setChecked(true);
    auto* modes = new QHBoxLayout;
    modes->addWidget(RadioButton1);
    modes->addWidget(RadioButton2);
    modes->addStretch();
    fl->addLayout(modes);
    auto* note = new QLabel(QStringLiteral("说明：请将Excel文件中的商品编码和盘点数量两列与上面的字段对应。"), first);
    note->setWordWrap(true);
    fl->addWidget(note);
    fl->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Button_Import = makeButton(first, QStringLiteral("Button_Import"), QStringLiteral("开始导入"));
    QPushButton* exit = makeButton(first, QStringLiteral("Button_Exit"), QStringLiteral("退出(Esc)"));
    buttons->addWidget(Button_Import);
    buttons->addWidget(exit);
    fl->addLayout(buttons);
    PageControl1->addWidget(first);
    QPushButton* close = makeButton(nullptr, QStringLiteral("Button_Close"), QStringLiteral("退出(Esc)"));
    const importpages::LogPage last = importpages::makeLogPage(close);
    Memo1 = last.log;
    PageControl1->addWidget(last.page);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);

    connect(browse, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                          QStringLiteral("*.xls;*.xlsx (*.xls *.xlsx)"));
        // An empty path means that the file dialog was cancelled; the file opened before stays in
        // use.
        if (!path.isEmpty()) openFile(path);
    });
    // Changes the label alone. Which kind of goods is imported is read from RadioButton2 when the
    // import starts.
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool serials) {
        Label_Code->setText(serials ? QStringLiteral("电脑序列号对应字段：") : QStringLiteral("商品编码对应字段："));
    });
    connect(Button_Import, &QPushButton::clicked, this, &TF_KcPd_in::import);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(480, 360);
}

// Reads the workbook into m_sheet and offers its headings for the code and the quantity column.
// import() works on these stored rows and does not open the file again.
bool TF_KcPd_in::openFile(const QString& path)
{
    std::optional<workbook::Sheet> sheet = importpages::openWorkbook(path, Edit_File, Button_Import,
                                                                     QStringLiteral("打开EXCEL文件失败,错误信息:"));
    if (!sheet) {
        // Nothing of an earlier file is imported under the name of one that failed.
        m_sheet.clear();
        return false;
    }
    m_sheet = std::move(sheet->rows);
    Button_Import->setEnabled(true);
    const QStringList headings = inventory::countImportHeadings(m_sheet);
    // Cleared before filling, so that headings of an earlier file do not remain beside the new
    // ones.
    for (QComboBox* c : {ComboBox_Code, ComboBox_Sl}) {
        c->clear();
        c->addItems(headings);
        c->setEnabled(true);
    }
    // indexOf gives -1 when the heading is missing. The box then shows no selection, and import()
    // asks the operator to choose a column.
    ComboBox_Code->setCurrentIndex(headings.indexOf(QStringLiteral("商品编码")));
    ComboBox_Sl->setCurrentIndex(headings.indexOf(QStringLiteral("数量")));
    return true;
}

// Checks the three choices in order, runs the import and shows its log. True means that the run
// took place; what it has to report is in the log.
bool TF_KcPd_in::import()
{
    const auto refuse = [](const char* text, QWidget* box) {
        ui::messageBox(QString::fromUtf8(text), ui::kCaptionInfo);
        // The warehouse box is always disabled and the column boxes are until a file is open, so
        // the focus is moved only to a box that can take it.
        if (box->isEnabled()) box->setFocus();
        return false;
    };
    if (ComboBox_ck->currentIndex() < 0) return refuse("请选择盘点仓库！", ComboBox_ck);
    if (ComboBox_Code->currentIndex() < 0) return refuse("请选商品编码对应字段！", ComboBox_Code);
    if (ComboBox_Sl->currentIndex() < 0) return refuse("请选择盘点数量对应字段！", ComboBox_Sl);
    PageControl1->setCurrentIndex(1);
    ui::BusyCursor busy;
    // The columns are numbered from 1 for the import while the boxes count from 0: the third
    // heading has index 2 and is passed as 3.
    const inventory::CountImport run = inventory::importCounts(*m_list, m_sheet, ComboBox_Code->currentIndex() + 1,
                                                               ComboBox_Sl->currentIndex() + 1,
                                                               RadioButton2->isChecked());
    Memo1->setPlainText(run.log.join(QLatin1Char('\n')));
    return true;
}

// ---- TF_KcPd -------------------------------------------------------------------------------

TF_KcPd::TF_KcPd(QWidget* parent) : FormBase(QStringLiteral("F_KcPd"), QStringLiteral("库存盘点"), parent)
{
    // The lists get their fields before the grids are attached to them further down.
    inventory::createCountList(CDS_Pd);
    inventory::createCountList(CDS_Wp);
    inventory::createCountList(CDS_Yk);
    PageControl1 = makePageControl(this, QStringLiteral("PageControl1"));
    auto* counting = new QWidget(PageControl1);
    Label_ck = makeLabel(counting, QStringLiteral("Label_ck"));
    Label_rq = makeLabel(counting, QStringLiteral("Label_rq"));
    Label_djh = makeLabel(counting, QStringLiteral("Label_djh"));
    ComboBox_jbr = makeComboBox(counting, QStringLiteral("ComboBox_jbr"));
    Load_Ygxx(ComboBox_jbr, 0);
    // Index -1 leaves the box without an employee, also when findText does not find the name.
    // checkHeader then insists on a choice before a save or a post.
    ComboBox_jbr->setCurrentIndex(pub().Ht_Myyg.isEmpty() ? -1 : ComboBox_jbr->findText(pub().Ht_Myyg));
    Edit_cx = makeEdit(counting, QStringLiteral("Edit_cx"));
    Edit_cx->setPlaceholderText(QStringLiteral("可以输入编号、名称、简码、条码查询"));
    Edit_cx->setToolTip(Edit_cx->placeholderText());
    Edit_sl = makeNumericEdit(counting, QStringLiteral("Edit_sl"), 3, false);
    Button_New = makeButton(counting, QStringLiteral("Button_New"), QStringLiteral("新建"));
    Button_Open = makeButton(counting, QStringLiteral("Button_Open"), QStringLiteral("打开(F3)"));
    Button_Import = makeButton(counting, QStringLiteral("Button_Import"), QStringLiteral("导入商品(F4)"));
    Button_Save = makeButton(counting, QStringLiteral("Button_Save"), QStringLiteral("保存(F6)"));
    Button_Void = makeButton(counting, QStringLiteral("Button_Void"), QStringLiteral("作废(F8)"));
    Button_Print = makeButton(counting, QStringLiteral("Button_Print"), QStringLiteral("打印(F9)"));
    Button_Export = makeButton(counting, QStringLiteral("Button_Export"), QStringLiteral("导出"));
    Button_Exit = makeButton(counting, QStringLiteral("Button_Exit"), QStringLiteral("退出"));
    Button_Prior = makeButton(counting, QStringLiteral("Button_Prior"), QStringLiteral("上一步"));
    Button_Next = makeButton(counting, QStringLiteral("Button_Next"), QStringLiteral("下一步"));
    Button_Post = makeButton(counting, QStringLiteral("Button_Post"), QStringLiteral("修正库存(F7)"));
    QPushButton* ok = makeButton(counting, QStringLiteral("Button_Ok"), QStringLiteral("确定"));
    RadioButton1 = makeRadioButton(counting, QStringLiteral("RadioButton1"), QStringLiteral("只修正盘点的商品"));
    RadioButton2 = makeRadioButton(counting, QStringLiteral("RadioButton2"), QStringLiteral("未盘商品按0库存修正"));
    // Correcting only the counted goods is the default; the other button also sets uncounted goods
    // to zero stock.
    RadioButton1->setChecked(true);
    DBGrid1 = makeGrid(counting, QStringLiteral("DBGrid1"), &CDS_Pd, true);
    DBGrid2 = makeGrid(counting, QStringLiteral("DBGrid2"), &CDS_Wp, false);
    DBGrid3 = makeGrid(counting, QStringLiteral("DBGrid3"), &CDS_Yk, true);
    // Uncounted rows stand out while counting; the differences by their sign.
    DBGrid1->setItemDelegate(new CountColours(
        DBGrid1, [this](int row) { return inventory::countRowColour(CDS_Pd, row); },
        [this](int row, const QString& typed) { countRow(row, typed); }));
    // No count function is passed here: CDS_Yk is a copy, and a number typed into it would not
    // reach the count list.
    DBGrid3->setItemDelegate(
        new CountColours(DBGrid3, [this](int row) { return inventory::differenceRowColour(CDS_Yk, row); }));

    PopupMenu_New = new QMenu(Button_New);
    PopupMenu_New->setObjectName(QStringLiteral("PopupMenu_New"));
    // The empty stocktake has nothing to count: goods come only from the stock, a reopened
    // stocktake or, for quantities, the import.
    PopupMenu_New->addAction(QStringLiteral("空盘点单"))->setObjectName(QStringLiteral("N_Empty"));
    QAction* withGoods = PopupMenu_New->addAction(QStringLiteral("带商品盘点单"));
    withGoods->setObjectName(QStringLiteral("N_WithGoods"));
    connect(withGoods, &QAction::triggered, this, &TF_KcPd::newStocktake);
    PopupMenu1 = new QMenu(DBGrid1);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(QStringLiteral("新建(F2)"), this, &TF_KcPd::dropNewMenu);
    PopupMenu1->addAction(QStringLiteral("删除商品"), this, &TF_KcPd::removeRow);
    PopupMenu1->addAction(QStringLiteral("修正库存(F7)"), this, &TF_KcPd::post);
    PopupMenu1->addAction(QStringLiteral("设置显示列"), this, [this] { SeTtitle(DBGrid1); });
    inventory::gridMenu(DBGrid1, PopupMenu1);

    auto* tools = new QHBoxLayout;
    for (QPushButton* b :
         {Button_New, Button_Open, Button_Import, Button_Save, Button_Void, Button_Print, Button_Export, Button_Exit})
        tools->addWidget(b);
    tools->addStretch();
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("盘点仓库："), counting));
    head->addWidget(Label_ck, 1);
    head->addWidget(new QLabel(QStringLiteral("盘点日期："), counting));
    head->addWidget(Label_rq, 1);
    head->addWidget(new QLabel(QStringLiteral("盘点单号："), counting));
    head->addWidget(Label_djh, 1);
    head->addWidget(new QLabel(QStringLiteral("经办人："), counting));
    head->addWidget(ComboBox_jbr, 1);

    // The order of the pages is fixed as 0 counting, 1 uncounted goods, 2 differences. stepGrid,
    // the print titles and nextStep depend on it.
    Steps = new QStackedWidget(counting);
    Steps->setObjectName(QStringLiteral("Steps"));
    auto* page1 = new QWidget(Steps);
    auto* p1 = new QVBoxLayout(page1);
    auto* entry = new QHBoxLayout;
    entry->addWidget(new QLabel(QStringLiteral("查询条件："), page1));
    entry->addWidget(Edit_cx, 2);
    entry->addWidget(new QLabel(QStringLiteral("数量："), page1));
    entry->addWidget(Edit_sl);
    entry->addWidget(ok);
    p1->addLayout(entry);
    p1->addWidget(DBGrid1, 1);
    auto* page2 = new QWidget(Steps);
    auto* p2 = new QVBoxLayout(page2);
    p2->addWidget(new QLabel(QStringLiteral("未盘商品明细"), page2));
    p2->addWidget(DBGrid2, 1);
    auto* page3 = new QWidget(Steps);
    auto* p3 = new QVBoxLayout(page3);
    auto* options = new QHBoxLayout;
    options->addWidget(new QLabel(QStringLiteral("盈亏明细表"), page3));
    options->addStretch();
    options->addWidget(RadioButton1);
    options->addWidget(RadioButton2);
    options->addWidget(Button_Post);
    p3->addLayout(options);
    p3->addWidget(DBGrid3, 1);
    for (QWidget* p : {page1, page2, page3}) Steps->addWidget(p);
    auto* steps = new QHBoxLayout;
    steps->addStretch();
    steps->addWidget(Button_Prior);
    steps->addWidget(Button_Next);
    auto* cl = new QVBoxLayout(counting);
    cl->addLayout(tools);
    cl->addLayout(head);
    cl->addWidget(Steps, 1);
    cl->addLayout(steps);
    PageControl1->addTab(counting, QStringLiteral("商品盘点"));
    buildHistoryPage();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);

    // A click on the button creates a stocktake with goods straight away; the menu opens through
    // F2 or the menu of the grid.
    connect(Button_New, &QPushButton::clicked, this, &TF_KcPd::newStocktake);
    connect(Button_Open, &QPushButton::clicked, this, &TF_KcPd::openStocktake);
    connect(Button_Import, &QPushButton::clicked, this, &TF_KcPd::importCounts);
    connect(Button_Save, &QPushButton::clicked, this, &TF_KcPd::save);
    connect(Button_Void, &QPushButton::clicked, this, &TF_KcPd::voidStocktake);
    connect(Button_Post, &QPushButton::clicked, this, &TF_KcPd::post);
    connect(Button_Next, &QPushButton::clicked, this, &TF_KcPd::nextStep);
    connect(Button_Prior, &QPushButton::clicked, this, &TF_KcPd::priorStep);
    connect(Button_Print, &QPushButton::clicked, this, [this] { onF9(); });
    // Exports the grid of the step that is open at the moment of the click, not the one open when
    // the connection was made.
    connect(Button_Export, &QPushButton::clicked, this, [this] { SaveExcel(stepGrid()); });
    connect(Button_Exit, &QPushButton::clicked, this, [this] { onEscape(); });
    connect(Edit_cx, &QLineEdit::textChanged, this, &TF_KcPd::search);
    // Enter in the search field moves on to the quantity. The stock quantity of the current row is
    // offered and selected, so a further Enter confirms it and typing replaces it; a stock of 12
    // appears as "12.000".
    connect(Edit_cx, &QLineEdit::returnPressed, this, [this] {
        if (CDS_Pd.isEmpty()) return;
        Edit_sl->setText(QString::number(CDS_Pd.value(QStringLiteral("kcsl")).toDouble(), 'f', 3));
        Edit_sl->setFocus();
        Edit_sl->selectAll();
    });
    connect(Edit_sl, &QLineEdit::returnPressed, this, &TF_KcPd::enterQuantity);
    connect(ok, &QPushButton::clicked, this, &TF_KcPd::enterQuantity);
    SetDBGrid(this);
    // After the standard set-up, which leaves a list grid read-only: of the count grid only the
    // 盘点数量 column takes typing, the others are marked read-only; sorting by title stays.
    DBGrid1->setEditable(true);
    KeepGridLayouts(this);
    resize(1000, 600);
    // Brings the step buttons into line with the first page: no way back, one step forward.
    showStep(0);
}

void TF_KcPd::buildHistoryPage()
{
    auto* history = new QWidget(PageControl1);
    // The range starts on the first of the current month: on the 17th, 1 - 17 adds -16 days.
    DateTimePicker1 = makeDateEdit(history, QStringLiteral("DateTimePicker1"),
                                   QDate::currentDate().addDays(1 - QDate::currentDate().day()));
    DateTimePicker2 = makeDateEdit(history, QStringLiteral("DateTimePicker2"));
    ComboBox_ck = inventory::warehouseBox(history, "ComboBox_ck");
    ComboBox_czy = operatorBox(history, QStringLiteral("所有操作员"));
    Button_Query = makeButton(history, QStringLiteral("Button_Query"), QStringLiteral("查询"));
    QPushButton* more = inventory::periodPresetButton(history, DateTimePicker1, DateTimePicker2, Button_Query);
    QPushButton* exportButton = makeButton(history, QStringLiteral("Button_Export2"), QStringLiteral("导出(F2)"));
    QPushButton* printButton = makeButton(history, QStringLiteral("Button_Print2"), QStringLiteral("打印(F3)"));
    using namespace inventory;
    DBGrid4 = listGrid(history, "DBGrid4", &CDS_Ls,
                       {countColumn("PD_ID", "盘点单号", 130), textColumn("Date_Time", "盘点日期", 130),
                        textColumn("W_Name", "盘点仓库", 90), textColumn("P_ID", "商品编码", 90),
                        textColumn("P_Name", "商品名称", 160), textColumn("P_Unit", "单位", 45),
                        textColumn("P_Type", "型号", 90), sumColumn("Part_SL", "库存数量", 70, "0.###"),
                        numberColumn("Part_CB", "单价", 70, "0.00"), sumColumn("Part_zje", "库存总额", 80),
                        sumColumn("PD_SL", "盘点数量", 70, "0.###"), sumColumn("yk_sl", "盈亏数量", 70, "0.###"),
                        sumColumn("yk_je", "盈亏金额", 80), textColumn("U_Name", "操作员", 70)});
    PopupMenu2 = new QMenu(DBGrid4);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    PopupMenu2->addAction(QStringLiteral("设置显示列"), this, [this] { SeTtitle(DBGrid4); });
    // The menu entries click the buttons, so both ways run the same handler.
    PopupMenu2->addAction(QStringLiteral("导出"), exportButton, &QPushButton::click);
    PopupMenu2->addAction(QStringLiteral("打印"), printButton, &QPushButton::click);
    inventory::gridMenu(DBGrid4, PopupMenu2);
    connect(exportButton, &QPushButton::clicked, this, [this] { SaveExcel(DBGrid4); });
    connect(printButton, &QPushButton::clicked, this, [this] { PrintGrid(DBGrid4, QStringLiteral("历史盘点查询")); });
    connect(Button_Query, &QPushButton::clicked, this, &TF_KcPd::queryHistory);
    // The boxes are already filled here, so building the page sends no query. The grid stays empty
    // until the operator asks for a list or changes a box.
    for (QComboBox* c : {ComboBox_ck, ComboBox_czy})
        connect(c, &QComboBox::currentIndexChanged, this, &TF_KcPd::queryHistory);

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("盘点日期："), history));
    filters->addWidget(DateTimePicker1);
    filters->addWidget(new QLabel(QStringLiteral("至"), history));
    filters->addWidget(DateTimePicker2);
    filters->addWidget(new QLabel(QStringLiteral("盘点仓库："), history));
    filters->addWidget(ComboBox_ck);
    filters->addWidget(new QLabel(QStringLiteral("操作员："), history));
    filters->addWidget(ComboBox_czy);
    for (QPushButton* b : {Button_Query, more, exportButton, printButton}) filters->addWidget(b);
    filters->addStretch();
    auto* hl = new QVBoxLayout(history);
    hl->addLayout(filters);
    hl->addWidget(DBGrid4, 1);
    PageControl1->addTab(history, QStringLiteral("历史盘点单"));
}

// The history is always limited to the chosen dates, unlike the list of open stocktakes. If the
// query fails, the previous rows stay on screen.
void TF_KcPd::queryHistory()
{
    const inventory::StocktakeFilter f = listFilter(ComboBox_ck, ComboBox_czy, true, DateTimePicker1, DateTimePicker2);
    DataSet d;
    ui::BusyCursor busy;
    if (!Select_SQL(inventory::historySql(f), d)) return;
    CDS_Ls.setData(d.data());
}

TF_KcPd::~TF_KcPd()
{
    // The grids are child widgets and outlive the data sets of this class, so all four must let go
    // of them first, the one on the history page included.
    for (DataGrid* g : {DBGrid1, DBGrid2, DBGrid3, DBGrid4}) g->setDataSet(nullptr);
}

int TF_KcPd::step() const { return Steps->currentIndex(); }

// Changes the page and nothing else; the lists for steps 1 and 2 must have been copied before, as
// nextStep does.
void TF_KcPd::showStep(int index)
{
    // Clearing a filled search field triggers search(), which shows all rows again. Returning to
    // the count therefore starts with the full list.
    if (index == 0) Edit_cx->clear();
    Steps->setCurrentIndex(index);
    Button_Prior->setEnabled(index > 0);
    Button_Next->setEnabled(index < 2);
}

// Applied to the three grids of the count together, so that the same columns stay visible from
// step to step.
void TF_KcPd::showSerials(bool on)
{
    for (DataGrid* g : {DBGrid1, DBGrid2, DBGrid3}) g->setColumnVisible(g->columnOf(QStringLiteral("ch")), on);
}

// Asks only when there are goods in the list. A yes returns to the first step but removes nothing:
// if the next dialog is cancelled, the current count is still there.
bool TF_KcPd::mayReplace(const QString& question)
{
    if (!CDS_Pd.isEmpty() && !ui::confirm(question)) return false;
    showStep(0);
    return true;
}

void TF_KcPd::newStocktake()
{
    if (!mayReplace(QStringLiteral("有商品正在盘点是否要生成新的盘点单吗？"))) return;
    TF_PdNew dialog(this);
    if (dialog.exec() != QDialog::Accepted) return;
    const inventory::NewStocktake n = dialog.choice();
    // The time is taken once, so the date and the number cannot fall on different days around
    // midnight. The number is "PD" and 14 digits, exact to the second.
    const QDateTime now = QDateTime::currentDateTime();
    Label_ck->setText(n.warehouse);
    Label_rq->setText(now.toString(QStringLiteral("yyyy-MM-dd")));
    Label_djh->setText(QStringLiteral("PD") + now.toString(QStringLiteral("yyyyMMddHHmmss")));
    ui::BusyCursor busy;
    inventory::fillNewStocktake(CDS_Pd, n);
    // Both lists still hold copies from the previous stocktake; nextStep fills them again when
    // they are needed.
    CDS_Wp.emptyDataSet();
    CDS_Yk.emptyDataSet();
    showSerials(n.serials);
}

void TF_KcPd::openStocktake()
{
    if (!mayReplace(QStringLiteral("有商品正在盘点是否要打开旧盘点单吗？"))) return;
    TF_OpenPD dialog(this);
    if (dialog.exec() != QDialog::Accepted) return;
    Label_ck->setText(dialog.chosenWarehouse());
    Label_rq->setText(dialog.chosenDate());
    Label_djh->setText(dialog.chosenNumber());
    // An employee who is no longer in the list gives index -1, and the operator has to choose
    // another before a save or a post.
    ComboBox_jbr->setCurrentIndex(ComboBox_jbr->findText(dialog.chosenEmployee()));
    ui::BusyCursor busy;
    inventory::loadOpenStocktake(CDS_Pd, dialog.chosenNumber());
    CDS_Wp.emptyDataSet();
    CDS_Yk.emptyDataSet();
    // The first row is enough to decide: a stocktake made with goods has either serial units or
    // goods without serials, never both. An empty list hides the column.
    showSerials(!CDS_Pd.isEmpty() && !CDS_Pd.valueAt(0, CDS_Pd.fieldIndex(QStringLiteral("ch"))).toString().isEmpty());
}

// Runs on each change of the search text. It hides rows in the grid and leaves the data set as it
// is, so hidden rows are still saved, copied and posted.
void TF_KcPd::search(const QString& text)
{
    int firstShown = -1;
    {
        // Hiding rows one by one repaints the grid each time: with thousands of rows a
        // keystroke would take most of a second.
        DBGrid1->setUpdatesEnabled(false);
        // The guard switches painting on again at the end of the inner block, before the current
        // row is moved below.
        const auto restore = qScopeGuard([this] { DBGrid1->setUpdatesEnabled(true); });
        for (int r = 0; r < CDS_Pd.recordCount(); ++r) {
            const bool shown = inventory::rowMatches(CDS_Pd, r, text);
            DBGrid1->setRowHidden(r, !shown);
            if (shown && firstShown < 0) firstShown = r;
        }
    }
    // The count goes to the row the operator sees: the current one, or the first shown.
    const int current = CDS_Pd.recNo() - 1;
    // recNo counts from 1 and grid rows from 0: if the current row is hidden and row 7 is the
    // first one shown, record 8 becomes current. When no row matches, the current one does not
    // change.
    if (firstShown >= 0 && (current < 0 || DBGrid1->isRowHidden(current))) CDS_Pd.setRecNo(firstShown + 1);
}

// Takes 1 or -1; a step of 0 would never leave a hidden row. From record 5 downwards it tries row
// 5 first, which is record 6. If no shown row follows, the current one stays.
void TF_KcPd::moveVisible(int step)
{
    for (int r = CDS_Pd.recNo() - 1 + step; r >= 0 && r < CDS_Pd.recordCount(); r += step)
        if (!DBGrid1->isRowHidden(r)) {
            CDS_Pd.setRecNo(r + 1);
            return;
        }
}

// The common end of both ways to enter a count. True means that a number was read and passed on,
// not that the row took it: countCurrent shows its own message when it refuses a count for a
// serial unit.
bool TF_KcPd::countCurrentRow(const QString& typed)
{
    // A text without a number (emptied, or letters pasted in) counts nothing rather than 0.
    const std::optional<double> quantity = fmt::parseNumber(typed);
    if (CDS_Pd.isEmpty() || !quantity) return false;
    inventory::countCurrent(CDS_Pd, *quantity);
    return true;
}

void TF_KcPd::enterQuantity()
{
    // The focus returns to the search field even when nothing was counted. Its text is selected,
    // so the next search simply replaces it.
    Edit_cx->setFocus();
    Edit_cx->selectAll();
    // Clearing comes after the count: it shows all rows again through search(), while the count
    // has to go to the row found by the text.
    if (countCurrentRow(Edit_sl->text())) Edit_cx->clear();
}

void TF_KcPd::countRow(int row, const QString& typed)
{
    // Ignores a row that the list does not have, so a late edit cannot move the current record to
    // a wrong place.
    if (row < 0 || row >= CDS_Pd.recordCount()) return;
    // countCurrent works on the current record, so the edited grid row is made current before its
    // number is passed on.
    CDS_Pd.setRecNo(row + 1);
    countCurrentRow(typed);
}

void TF_KcPd::importCounts()
{
    // An empty warehouse label means that no stocktake has been started; the dialog needs that
    // name.
    if (Label_ck->text().isEmpty()) {
        ui::messageBox(QStringLiteral("请先新建盘点单，然后再导入！"), ui::kCaptionInfo);
        return;
    }
    // Back to the first step, so the lists of the later steps are copied again after the import
    // and include its counts.
    showStep(0);
    TF_KcPd_in dialog(&CDS_Pd, Label_ck->text(), this);
    // The result of the dialog is not needed, because it has already written into CDS_Pd.
    dialog.exec();
}

void TF_KcPd::dropNewMenu() { PopupMenu_New->popup(Button_New->mapToGlobal(QPoint(0, Button_New->height()))); }

void TF_KcPd::removeRow()
{
    if (CDS_Pd.isEmpty() || !ui::confirm(QStringLiteral("是否要删除该商品信息?"))) return;
    // Removes the goods from this count and not from the stock. postStocktake then sends no line
    // for them, even when uncounted goods are corrected to zero.
    CDS_Pd.deleteRecord();
}

DataGrid* TF_KcPd::stepGrid() const
{
    DataGrid* const grids[] = {DBGrid1, DBGrid2, DBGrid3};
    return grids[step()];
}

// Moves forward and copies the list for the next page each time, so counts changed after going
// back are picked up. Nothing happens on the last step.
void TF_KcPd::nextStep()
{
    if (step() == 0) {
        if (CDS_Pd.isEmpty()) {
            ui::messageBox(QStringLiteral("没有盘点商品，不能下一步操作！"), ui::kCaptionInfo);
            return;
        }
        // Ends a running search, so the first grid no longer has hidden rows when the operator
        // comes back.
        Edit_cx->clear();
        inventory::copyRows(CDS_Pd, CDS_Wp, false);
        showStep(1);
    } else if (step() == 1) {
        // All counted rows are copied, including those without a difference; these appear in the
        // grid's normal colour.
        inventory::copyRows(CDS_Pd, CDS_Yk, true);
        showStep(2);
    }
}

void TF_KcPd::priorStep()
{
    if (step() > 0) showStep(step() - 1);
}

inventory::StocktakeHeader TF_KcPd::header() const
{
    // The order must follow the fields of StocktakeHeader: warehouse, date, number, employee. All
    // four are strings, so a mix-up would compile without a word.
    return {Label_ck->text(), Label_rq->text(), Label_djh->text(), ComboBox_jbr->currentText()};
}

// Reports the first thing missing and stops there. Save and post both depend on it: the header
// they send is read straight from these labels and the employee box.
bool TF_KcPd::checkHeader()
{
    if (Label_ck->text().isEmpty()) {
        ui::messageBox(QStringLiteral("盘点仓库不能为空，请先新建盘点单！"), ui::kCaptionInfo);
        return false;
    }
    if (Label_djh->text().isEmpty()) {
        ui::messageBox(QStringLiteral("请先新建盘点单！"), ui::kCaptionInfo);
        return false;
    }
    if (ComboBox_jbr->currentText().isEmpty()) {
        ui::messageBox(QStringLiteral("请选择经办人！"), ui::kCaptionInfo);
        ComboBox_jbr->setFocus();
        return false;
    }
    if (CDS_Pd.isEmpty()) {
        ui::messageBox(QStringLiteral("请选择要盘点的商品信息！"), ui::kCaptionInfo);
        return false;
    }
    return true;
}

// Returns the window to the state before any stocktake. With the labels empty, import, save and
// post refuse to run until one is created or opened. The chosen employee is kept.
void TF_KcPd::clearAll()
{
    for (DataSet* d : {&CDS_Pd, &CDS_Wp, &CDS_Yk}) d->emptyDataSet();
    for (QLabel* l : {Label_ck, Label_rq, Label_djh}) l->clear();
    showStep(0);
}

void TF_KcPd::save()
{
    if (!checkHeader()) return;
    ui::BusyCursor busy;
    // The window is cleared only when the server has accepted the list; after a refusal the count
    // stays and can be saved again.
    if (inventory::saveOpenStocktake(CDS_Pd, header())) clearAll();
}

void TF_KcPd::post()
{
    // The right is tested before anything else, so an operator without it sees neither the checks
    // nor the question.
    if (!TestRight(rights::CorrectStockOnStocktake)) return;
    if (!checkHeader()) {
        showStep(0);
        return;
    }
    if (!ui::confirm(QStringLiteral("是否确认要修正库存?\n建议修正库存前先备份数据库！\n"
                                    "修正库存后系统会自动产生报损报溢单，可以到报损报溢查询中查看。\n"
                                    "盈亏按建单时的库存计算，建单后的单据不受影响。")))
        return;
    bool done = false;
    {
        ui::BusyCursor busy;
        // The lines come from CDS_Pd and not from the difference list, so F7 works from any step
        // and uses the latest counts. The inner block ends the busy cursor before the message
        // appears.
        done = inventory::postStocktake(CDS_Pd, header(), RadioButton2->isChecked());
    }
    if (!done) return;
    ui::messageBox(QStringLiteral("修正库存完成！"), ui::kCaptionInfo);
    clearAll();
}

// Empties the window and sends nothing to the server. A stocktake that was saved open remains
// there and can be opened again; deleting it is done in TF_OpenPD.
void TF_KcPd::voidStocktake()
{
    if (!ui::confirm(QStringLiteral("是否在作废本盘点单？"))) return;
    clearAll();
}

bool TF_KcPd::onEscape()
{
    // Returning true without calling the base class ends the handling here, and the window stays
    // open with its count.
    if (!CDS_Pd.isEmpty() && !ui::confirm(QStringLiteral("有商品正在盘点是否确认要退出?"))) return true;
    return FormBase::onEscape();
}

bool TF_KcPd::onF8()
{
    // On the history page the key is left unhandled, so a count in progress on the other tab
    // cannot be voided from there.
    if (PageControl1->currentIndex() != 0) return false;
    voidStocktake();
    return true;
}

bool TF_KcPd::onF9()
{
    if (PageControl1->currentIndex() != 0) return false;
    // The titles are in the order of the steps, matching the grids in stepGrid.
    static const char* const titles[] = {"库存盘点", "未盘商品明细", "盈亏明细表"};
    PrintGrid(stepGrid(), QString::fromUtf8(titles[step()]));
    return true;
}

void TF_KcPd::keyPressEvent(QKeyEvent* event)
{
    // The history page comes first and always returns, because F2 and F3 mean export and print
    // there but new and open on the counting page.
    if (PageControl1->currentIndex() == 1) {
        switch (event->key()) {
        case Qt::Key_F2:
            SaveExcel(DBGrid4);
            return;
        case Qt::Key_F3:
            PrintGrid(DBGrid4, QStringLiteral("历史盘点查询"));
            return;
        default:
            FormBase::keyPressEvent(event);
            return;
        }
    }
    // A line edit has no use for these two keys, so they arrive here and move the current row
    // while the focus stays in the search field. Hidden rows are skipped, and the count goes to
    // the row reached.
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && focusWidget() == Edit_cx) {
        moveVisible(event->key() == Qt::Key_Down ? 1 : -1);
        return;
    }
    switch (event->key()) {
    case Qt::Key_F2:
        dropNewMenu();
        return;
    case Qt::Key_F3:
        openStocktake();
        return;
    case Qt::Key_F4:
        importCounts();
        return;
    case Qt::Key_F6:
        save();
        return;
    case Qt::Key_F7:
        post();
        return;
    default:
        // F8 and F9 are not in this switch; they are answered by onF8 and onF9.
        FormBase::keyPressEvent(event);
    }
}

}   // namespace qm
