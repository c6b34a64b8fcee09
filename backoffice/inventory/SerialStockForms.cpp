/*
 * Shows the serial units in stock and lets one row's colour, configuration and cost be edited.
 * TF_kc_chkcqk fills its CDS through query() and hands that same data set to editSerialInfo, which
 * opens TF_xgxx on the current row, runs the update the dialog builds, calls the query back and
 * looks for the edited row again. The dialog only collects the values and composes the statement,
 * so accepting it writes nothing by itself. The list of configuration presets is the exception:
 * its panel saves straight to Sys_Setup, whether the dialog is later accepted or cancelled.
 */
#include "backoffice/inventory/SerialStockForms.h"
#include "backoffice/inventory/SerialQueries.h"
#include "core/forms/CheckListCombo.h"
#include "backoffice/inventory/InventoryWidgets.h"
#include "backoffice/settings/ListForm.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"
#include "platform/sql/SqlDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace qm {

namespace {

// Turns a stored or typed block of text into a clean list, one entry a line. Blank lines vanish
// and each entry loses its outer spaces, so "A\r\n\r\n B " gives "A" and "B", and empty text gives
// an empty list. Both the reading of the presets and their saving pass through here.
QStringList presetLines(const QString& text)
{
    // The pair \r\n stands first in the pattern so that it counts as one line break; the single
    // characters after it cover text that uses only one of them.
    QStringList lines = text.trimmed().split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (QString& l : lines) l = l.trimmed();
    lines.removeAll(QString());
    return lines;
}

}   // namespace

// ---- TF_xgxx -------------------------------------------------------------------------------

TF_xgxx::TF_xgxx(QWidget* parent) : FormBase(QStringLiteral("F_xgxx"), QStringLiteral("修改信息"), parent)
{
    Edit1 = makeEdit(this, QStringLiteral("Edit1"), {}, true);
    Edit2 = makeEdit(this, QStringLiteral("Edit2"), {}, true);
    Edit3 = makeEdit(this, QStringLiteral("Edit3"), {}, true);
    Edit4 = makeEdit(this, QStringLiteral("Edit4"), {}, true);
    ComboBox1 = makeComboBox(this, QStringLiteral("ComboBox1"), ComboStyle::DropDown);
    ComboBox2 = makeCheckListCombo(this, QStringLiteral("ComboBox2"));
    Edit5 = makeNumericEdit(this, QStringLiteral("Edit5"), 2, false);
    CheckBox1 = makeCheckBox(this, QStringLiteral("CheckBox1"), QStringLiteral("同时修改本商品所有序列号"));
    CheckBox1->setToolTip(QStringLiteral("不选中时只修改本序列号，选中时修改本商品所有序列号。"));
    Button_Edit = makeButton(this, QStringLiteral("Button_Edit"), QStringLiteral("编辑内容"));
    auto* config = new QHBoxLayout;
    config->addWidget(ComboBox2, 1);
    config->addWidget(Button_Edit);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("商品编码："), Edit1);
    form->addRow(QStringLiteral("商品名称："), Edit2);
    form->addRow(QStringLiteral("主要功能："), Edit3);
    form->addRow(QStringLiteral("序列号："), Edit4);
    form->addRow(QStringLiteral("颜色："), ComboBox1);
    form->addRow(QStringLiteral("配置："), config);
    form->addRow(QStringLiteral("成本单价："), Edit5);
    form->addRow(QString(), CheckBox1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Memo1 = new QPlainTextEdit(Panel1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Button_PanelSave = makeButton(Panel1, QStringLiteral("Button_PanelSave"), QStringLiteral("保存"));
    Button_PanelExit = makeButton(Panel1, QStringLiteral("Button_PanelExit"), QStringLiteral("退出"));
    auto* pl = new QVBoxLayout(Panel1);
    pl->addWidget(new QLabel(QStringLiteral("编辑基本配置"), Panel1));
    pl->addWidget(Memo1);
    auto* pb = new QHBoxLayout;
    pb->addStretch();
    pb->addWidget(Button_PanelSave);
    pb->addWidget(Button_PanelExit);
    pl->addLayout(pb);
    // The panel takes no room until Button_Edit shows it.
    Panel1->hide();

    QHBoxLayout* buttons = inventory::dialogButtons(this, Button1, Button2, QStringLiteral("保存(F5)"),
                                                    QStringLiteral("退出(Esc)"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Panel1);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // The memo is filled again from the box's options at each opening, so text abandoned with 退出
    // does not come back.
    connect(Button_Edit, &QPushButton::clicked, this, [this] {
        Memo1->setPlainText(ComboBox2->options().join(QStringLiteral("\r\n")));
        Panel1->show();
    });
    connect(Button_PanelSave, &QPushButton::clicked, this, &TF_xgxx::saveConfigurations);
    connect(Button_PanelExit, &QPushButton::clicked, Panel1, &QWidget::hide);

    // Colours and configurations come from the first Sys_Setup row. If the select fails or finds
    // no row, the dialog still opens, with no presets to choose from.
    DataSet presets;
    if (Select_SQL(QStringLiteral("select p_ys, p_pz from Sys_Setup"), presets) && !presets.isEmpty()) {
        presets.first();
        ComboBox1->addItems(presetLines(presets.fieldByName("p_ys").asString()));
        ComboBox2->setOptions(presetLines(presets.fieldByName("p_pz").asString()));
    }
    resize(460, 320);
}

// Reads whatever record is current, so the caller must have the list on the wanted row. The cost
// is shown with two decimals, the same form updateSql writes: 12.5 appears as 12.50.
void TF_xgxx::fill(DataSet& row)
{
    Edit1->setText(row.fieldByName("P_ID").asString());
    Edit2->setText(row.fieldByName("p_name").asString());
    Edit3->setText(row.fieldByName("p_gn").asString());
    Edit4->setText(row.fieldByName("CH").asString());
    ComboBox1->setCurrentText(row.fieldByName("YS").asString());
    ComboBox2->setCheckedText(row.fieldByName("PZ").asString());
    Edit5->setText(QString::number(row.fieldByName("dj").asFloat(), 'f', 2));
}

// Builds the statement without running it. With the box clear it ends in auto_id = the given id
// and goodsId plays no part; with the box ticked it ends in the goods code and the in-stock rule,
// and autoId plays no part.
QString TF_xgxx::updateSql(qint64 autoId, const QString& goodsId) const
{
    // The three values go in through one arg call, which replaces all markers in a single pass.
    // Chained calls would take a "%2" typed into the colour for the next marker.
    const QString set = QStringLiteral("update StockChange set ys = %1, pz = %2, dj = %3 where ")
                            .arg(sql::quote(ComboBox1->currentText()), sql::quote(ComboBox2->checkedText()),
                                 QString::number(Edit5->value(), 'f', 2));
    if (CheckBox1->isChecked())
        return set + QStringLiteral("StockChange.P_ID = ") + sql::quote(goodsId) + QStringLiteral(" and ")
            + inventory::inStockSerialRule();
    // Here arg applies to the last literal only, not to the joined text, so percent signs inside
    // the quoted colour or configuration stay as they are.
    return set + QStringLiteral("auto_id = %1").arg(autoId);
}

// Normalises the memo with presetLines before storing, so blank lines are not kept. The update has
// no where clause and therefore sets p_pz in each row of Sys_Setup. The text is rejoined with
// \r\n, which presetLines splits again on the next load.
void TF_xgxx::saveConfigurations()
{
    const QString text = presetLines(Memo1->toPlainText()).join(QStringLiteral("\r\n"));
    Exec_SQL(QStringLiteral("update Sys_Setup set p_pz = ") + sql::quote(text));
}

// F5 does what Button1 does.
bool TF_xgxx::onF5()
{
    accept();
    return true;
}

// The order matters: the id, the goods code and the dialog's contents are all taken from the
// current row before query() runs, because that call refills the list and the old row is no longer
// current. Cancelling the dialog runs no statement and no query.
void editSerialInfo(DataSet& list, const std::function<void()>& query, QWidget* parent)
{
    if (!TestRight(rights::StockQueryChangeColours)) return;
    if (!list.active() || list.isEmpty()) return;
    const qint64 autoId = list.fieldByName("Auto_ID").asInteger();
    TF_xgxx editor(parent);
    editor.fill(list);
    if (editor.exec() != QDialog::Accepted) return;
    Exec_SQL(editor.updateSql(autoId, list.fieldByName("P_ID").asString()));
    query();
    // The column is located once, after the re-query, and then read by index in the loop. A match
    // returns at once and so leaves the record on the edited row.
    const int at = list.fieldIndex(QStringLiteral("Auto_ID"));
    for (list.first(); !list.eof(); list.next())
        if (list.value(at).toInt() == autoId) return;
    // Reached when the edited row is not found in the refreshed list, for instance because it no
    // longer fits the filter. The loop has then run to the end, so the list is put back on its
    // first row.
    list.first();
}

// ---- TF_kc_chkcqk --------------------------------------------------------------------------

TF_kc_chkcqk::TF_kc_chkcqk(QWidget* parent)
    : FormBase(QStringLiteral("F_kc_chkcqk"), QStringLiteral("序列号库存情况"), parent)
{
    ComboBox1 = inventory::warehouseBox(this, "ComboBox1");
    Edit1 = makeEdit(this, QStringLiteral("Edit1"));
    Button_Query = makeButton(this, QStringLiteral("Button_Query"), QStringLiteral("查询"));
    Button_Export = makeButton(this, QStringLiteral("Button_Export"), QStringLiteral("导出"));
    Button_Print = makeButton(this, QStringLiteral("Button_Print"), QStringLiteral("打印"));
    Button_Edit = makeButton(this, QStringLiteral("Button_Edit"), QStringLiteral("修改"));
    Button_Exit = makeButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出"));
    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // Field names are plain ASCII, while the titles are UTF-8 and need fromUtf8. Columns made here
    // have no number format and no footer; those that need either are written out as a full
    // GridColumn.
    const auto col = [](const char* f, const char* t, int w, bool visible = true) {
        return GridColumn{QString::fromLatin1(f), QString::fromUtf8(t), w, visible};
    };
    // The grid keeps working on the address of CDS, which is why query() can refill that object in
    // place and the destructor has to detach it.
    DBGrid1->setDataSet(
        &CDS,
        {GridColumn{QStringLiteral("id"), QStringLiteral("单据号"), 130, true, {}, FooterKind::Count, {}},
         col("Date_Time", "入库日期", 130), col("zl", "账龄(天)", 60), col("ztsm", "单据说明", 70),
         col("P_ID", "商品编码", 90, false), col("p_name", "商品名称", 180), col("P_Unit", "单位", 45),
         col("W_Name", "仓库名称", 80), col("CH", "序列号", 130), col("YS", "颜色", 50), col("PZ", "配置", 120),
         GridColumn{
             QStringLiteral("sl"), QStringLiteral("入库数量"), 60, true, QStringLiteral("0.##"), FooterKind::Sum, {}},
         GridColumn{QStringLiteral("dj"), QStringLiteral("单价"), 80, true, QStringLiteral("0.00")},
         GridColumn{
             QStringLiteral("zje"), QStringLiteral("总金额"), 90, true, QStringLiteral("0.00"), FooterKind::Sum, {}},
         col("U_Name", "操作员", 60), col("Personnel_Name", "经办人", 60, false), col("bz", "备注", 120, false)});
    DBGrid1->setFooterVisible(true);
    DBGrid1->setFrozenColumns(2);

    auto* tools = new QHBoxLayout;
    for (QPushButton* b : {Button_Export, Button_Print, Button_Edit, Button_Exit}) tools->addWidget(b);
    tools->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("仓库名称："), this));
    top->addWidget(ComboBox1);
    top->addWidget(new QLabel(QStringLiteral("商品编码或序列号："), this));
    top->addWidget(Edit1, 1);
    top->addWidget(Button_Query);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);

    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    connect(menu->addAction(QStringLiteral("设置显示列")), &QAction::triggered, this, [this] { SeTtitle(DBGrid1); });
    connect(menu->addAction(QStringLiteral("复制序列号")), &QAction::triggered, this, [this] {
        if (CDS.active() && !CDS.isEmpty()) QApplication::clipboard()->setText(CDS.fieldByName("CH").asString());
    });
    connect(menu->addAction(QStringLiteral("修改信息")), &QAction::triggered, this, &TF_kc_chkcqk::edit);
    inventory::gridMenu(DBGrid1, menu);

    // The activated signal comes only from a user's choice, so setting the warehouse box from code
    // does not start a query, unlike currentIndexChanged.
    connect(Button_Query, &QPushButton::clicked, this, &TF_kc_chkcqk::query);
    connect(Edit1, &QLineEdit::returnPressed, this, &TF_kc_chkcqk::query);
    connect(ComboBox1, &QComboBox::activated, this, &TF_kc_chkcqk::query);
    connect(Button_Edit, &QPushButton::clicked, this, &TF_kc_chkcqk::edit);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TF_kc_chkcqk::edit);
    connect(Button_Exit, &QPushButton::clicked, this, [this] { onEscape(); });
    inventory::finishListForm(this, DBGrid1, Button_Export, Button_Print, QStringLiteral("序列号库存情况"));
    resize(1000, 560);
}

// Members are destroyed before the QWidget base deletes its children, so CDS goes before the grid
// does. Detaching first keeps the grid from holding a pointer to a dead data set.
TF_kc_chkcqk::~TF_kc_chkcqk() { DBGrid1->setDataSet(nullptr); }

// Combines the warehouse chosen in the box with the typed code or serial number and reads the
// result into CDS. The constructor does not call it; the button, Enter in Edit1, a warehouse
// choice and a finished edit do.
void TF_kc_chkcqk::query()
{
    inventory::StockFilter f = inventory::warehouseFilter(ComboBox1);
    f.text = Edit1->text();
    ui::BusyCursor busy;
    Select_SQL(*inventory::inStockSerialsSql(f, false), CDS);
}

// The callback repeats query() with the filter as it stands after the edit, and refills the very
// CDS that editSerialInfo then searches.
void TF_kc_chkcqk::edit()
{
    editSerialInfo(
        CDS, [this] { query(); }, this);
}

}   // namespace qm
