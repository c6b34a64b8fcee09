/*
 * Lets the operator set how many barcode labels each goods needs, choose a label layout and print.
 * TF_Set_BarCode holds the goods list in CDS_Tm: query fills it, setCount and the two clear
 * methods change its print quantities on the server and in the list, and printLabels turns the
 * loaded rows into labels for a report. TF_TM_SL asks for one quantity. TF_TM_SetReport stores the
 * layout name in the ini file and the print mode in pub().Tm_lx and Sys_Setup; printLabels reads
 * both at each print, so a change takes effect on the next one.
 */
#include "backoffice/labels/LabelForms.h"
#include "backoffice/labels/LabelPrint.h"
#include "backoffice/mainwindow/TForm1.h"
#include "backoffice/settings/ListForm.h"
#include "backoffice/settings/SystemForms.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/report/Barcode.h"
#include "platform/report/Report.h"
#include "platform/report/Template.h"
#include "platform/report/widgets/ReportPreview.h"
#include "platform/sql/SqlDatabase.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <set>

namespace qm {

namespace {

constexpr auto kFixed = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint;
// Section and key are shared by the settings dialog, which writes the layout's file name, and
// printLabels, which reads it. The key also serves as the combo box's object name.
const QString kSection = QStringLiteral("TM_Report");
const QString kKey = QStringLiteral("AdvComboBox1");
// Both a caption and a marker: query takes this text in Edit1 to mean no category filter, and
// chooseCategory compares the node's text with it.
const QString kAllTypes = QStringLiteral("所有类型");

QString layoutFolder() { return inProgramFolder(QStringLiteral("BarCode")); }

// One hook for the whole process, created on first use. While it is empty, printLabels opens the
// modal preview; once set through setPreview, it receives the report instead.
TF_Set_BarCode::Preview& previewHook()
{
    static TF_Set_BarCode::Preview preview;
    return preview;
}

QString text(const DataSet& ds, const char* field)
{
    // A column the data set lacks gives an empty string, so callers can ask for fields without
    // checking the query's columns first.
    const int i = ds.fieldIndex(QString::fromLatin1(field));
    return i < 0 ? QString() : ds.value(i).toString();
}

// The symbologies of the layout's barcode objects.
QStringList symbologiesOf(const report::Template& t)
{
    // Each symbology once, in order of first appearance. A layout without barcode objects gives an
    // empty list, and printLabels then warns of no goods.
    QStringList out;
    for (const report::Band& b : t.bands)
        for (const report::ReportObject& o : b.objects)
            if (o.kind == report::ReportObject::Kind::Barcode && !out.contains(o.symbology)) out << o.symbology;
    return out;
}

}   // namespace

// ---- TF_TM_SL

TF_TM_SL::TF_TM_SL(QWidget* parent) : FormBase(QStringLiteral("F_TM_SL"), QStringLiteral("设置条码打印数量"), parent)
{
    setWindowFlags(kFixed);
    auto* column = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    const auto label = [&](const char* name, const char* caption) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumWidth(220);
        fields->addRow(QString::fromUtf8(caption), l);
        return l;
    };
    Label2 = label("Label2", "商品名称：");
    Label4 = label("Label4", "单    位：");
    Label6 = label("Label6", "商品编码：");
    Label8 = label("Label8", "规    格：");
    Label10 = label("Label10", "型    号：");
    AdvEdit1 = makeEdit(this, QStringLiteral("AdvEdit1"));
    fields->addRow(QStringLiteral("打印数量："), AdvEdit1);
    column->addLayout(fields);
    column->addLayout(saveExitRow(this, Button1, Button2));
    setEnterChain({AdvEdit1}, Button1);
    connect(Button1, &QPushButton::clicked, this, &TF_TM_SL::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

bool TF_TM_SL::onF5()
{
    // The result is true also when the count was refused or not stored; it does not tell whether
    // the dialog was accepted.
    Button1Click();
    return true;
}

void TF_TM_SL::Button1Click()
{
    // The text goes into the statement as typed, so it has to pass as a whole number first. A
    // refusal keeps the dialog open with the cursor back in the box.
    if (!labels::isWholeCount(AdvEdit1->text())) {
        ui::info(QStringLiteral("打印数量必须是整数！"));
        AdvEdit1->setFocus();
        return;
    }
    ui::BusyCursor busy;
    // A count the server did not store is not shown as stored: the dialog stays open.
    if (!Exec_SQL(labels::countStatement(AdvEdit1->text(), Label6->text()))) return;
    accept();
}

// ---- TF_TM_SetReport

TF_TM_SetReport::TF_TM_SetReport(QWidget* parent)
    : FormBase(QStringLiteral("F_TM_SetReport"), QStringLiteral("条码设置"), parent)
{
    setWindowFlags(kFixed);
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("选择使用的条码类型："), this));
    AdvComboBox1 = makeComboBox(this, kKey);
    AdvComboBox1->setMinimumWidth(260);
    column->addWidget(AdvComboBox1);
    RadioButton1 = makeRadioButton(this, QStringLiteral("RadioButton1"), QStringLiteral("打印时只打印条码"));
    RadioButton2 = makeRadioButton(this, QStringLiteral("RadioButton2"), QStringLiteral("打印时只打印商品编号"));
    RadioButton3 = makeRadioButton(this, QStringLiteral("RadioButton3"), QStringLiteral("条码为空是打商品编号"));
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3}) column->addWidget(r);
    auto* note = new QLabel(QStringLiteral("如果用户使用的条码没有在上面列表中，请与软件销售商联系。"), this);
    note->setWordWrap(true);
    column->addWidget(note);
    Label2 = new QLabel(QStringLiteral("<a href=\"design\">设计条码报表</a>"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    column->addWidget(Label2);
    column->addLayout(saveExitRow(this, Button1, Button2));
    connect(Label2, &QLabel::linkActivated, this, &TF_TM_SetReport::designLayout);
    connect(Button1, &QPushButton::clicked, this, &TF_TM_SetReport::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    AdvComboBox1->addItems(labels::layouts(layoutFolder()));
    // A stored name that is no longer among the layouts gives -1, which leaves nothing selected;
    // designLayout then starts a new layout.
    AdvComboBox1->setCurrentIndex(AdvComboBox1->findText(IniFile::sysSetup().readString(kSection, kKey)));
    QRadioButton* modes[] = {RadioButton1, RadioButton2, RadioButton3};
    const int mode = pub().Tm_lx;
    // Modes 0, 1 and 2 match the three buttons in order; any other stored value falls back to the
    // first, so the array is not read out of range.
    modes[mode >= 0 && mode <= 2 ? mode : 0]->setChecked(true);
}

bool TF_TM_SetReport::onF5()
{
    Button1Click();
    return true;
}

void TF_TM_SetReport::Button1Click()
{
    // The layout name goes to the ini file, while the mode goes to the running program and the
    // server's Sys_Setup. With nothing selected an empty name is written, and printLabels then
    // asks for a layout.
    IniFile::sysSetup().writeString(kSection, kKey, AdvComboBox1->currentText());
    const int mode = RadioButton2->isChecked() ? 1 : RadioButton3->isChecked() ? 2 : 0;
    pub().Tm_lx = mode;
    // A failed statement is told by the gateway; the choice holds for this run all the same.
    Exec_SQL(QStringLiteral("update Sys_Setup set Tm_lx=%1").arg(mode));
    ui::info(QStringLiteral("保存完成！"));
    accept();
}

void TF_TM_SetReport::designLayout()
{
    // An existing choice goes straight to the designer; only an empty one creates a file first.
    QString name = AdvComboBox1->currentText();
    if (name.isEmpty()) {
        // A new layout: an A4 portrait sheet with one label band to start from.
        QDir().mkpath(layoutFolder());
        name = QStringLiteral("新建标签.qmr");
        // Takes the first free name: 新建标签.qmr, then 新建标签2.qmr, 新建标签3.qmr and so on, so no existing
        // layout is overwritten.
        for (int i = 2; QFileInfo::exists(layoutFolder() + QLatin1Char('/') + name); ++i)
            name = QStringLiteral("新建标签%1.qmr").arg(i);
        report::Template t;
        t.title = QStringLiteral("条码标签");
        t.page.width = 210;
        t.page.height = 297;
        t.page.landscape = false;
        report::Band band;
        band.kind = report::Band::Kind::MasterData;
        // Must be the name under which printLabels binds its rows, or the band would find no data.
        band.dataSet = QStringLiteral("Labels");
        band.height = 30;
        t.bands << band;
        QString error;
        if (!t.save(layoutFolder() + QLatin1Char('/') + name, &error)) {
            ui::info(QStringLiteral("不能建立新的条码报表：") + error);
            return;
        }
        // Reached only after the file was written. The name is selected here but goes into the ini
        // file only when the operator saves the dialog.
        AdvComboBox1->addItem(name);
        AdvComboBox1->setCurrentText(name);
    }
    TF_Report::design(layoutFolder() + QLatin1Char('/') + name, this);
}

// ---- TF_Set_BarCode

TF_Set_BarCode::TF_Set_BarCode(QWidget* parent)
    : FormBase(QStringLiteral("F_Set_BarCode"), QStringLiteral("条码打印"), parent)
{
    auto* column = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    ToolButton1 = makeButton(this, QStringLiteral("ToolButton1"), QStringLiteral("条码设置"));
    ToolButton2 = makeButton(this, QStringLiteral("ToolButton2"), QStringLiteral("打印条码"));
    ToolButton3 = makeButton(this, QStringLiteral("ToolButton3"), QStringLiteral("退出"));
    for (QPushButton* b : {ToolButton1, ToolButton2, ToolButton3}) tools->addWidget(b);
    tools->addStretch(1);
    column->addLayout(tools);

    auto* filter = new QHBoxLayout;
    Edit1 = makeEdit(this, QStringLiteral("Edit1"), {}, true);
    Edit1->setText(kAllTypes);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral(">"));
    Edit2 = makeEdit(this, QStringLiteral("Edit2"));
    Edit2->setMinimumWidth(180);
    Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("查询"));
    Button2 = makeButton(this, QStringLiteral("Button2"), QStringLiteral("设置数量"));
    Button3 = makeButton(this, QStringLiteral("Button3"), QStringLiteral("清除数量"));
    CheckBox1 = makeCheckBox(this, QStringLiteral("CheckBox1"), QStringLiteral("只显示有数量的记录"));
    filter->addWidget(new QLabel(QStringLiteral("商品类型："), this));
    filter->addWidget(Edit1);
    filter->addWidget(SpeedButton1);
    filter->addWidget(new QLabel(QStringLiteral("商品编码或名称："), this));
    filter->addWidget(Edit2);
    for (QWidget* w : std::initializer_list<QWidget*>{Button1, Button2, Button3, CheckBox1}) filter->addWidget(w);
    filter->addStretch(1);
    column->addLayout(filter);

    auto* body = new QHBoxLayout;
    // The category panel stays hidden until SpeedButton1 shows it. Cancel merely hides it again
    // and leaves the filter as it was; a double click on a node does the same as the confirm
    // button.
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* panel = new QVBoxLayout(Panel1);
    RzTreeView1 = new QTreeWidget(Panel1);
    RzTreeView1->setObjectName(QStringLiteral("RzTreeView1"));
    RzTreeView1->setHeaderHidden(true);
    panel->addWidget(RzTreeView1);
    auto* panelButtons = new QHBoxLayout;
    auto* ok = makeButton(Panel1, QStringLiteral("Button4"), QStringLiteral("确定"));
    auto* cancel = makeButton(Panel1, QStringLiteral("Button5"), QStringLiteral("取消"));
    panelButtons->addWidget(ok);
    panelButtons->addWidget(cancel);
    panel->addLayout(panelButtons);
    Panel1->setFixedWidth(220);
    Panel1->hide();
    body->addWidget(Panel1);
    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    body->addWidget(DBGrid1, 1);
    column->addLayout(body, 1);

    // One menu for two places: it drops below Button3 and also hangs as a submenu in the grid's
    // context menu.
    auto* clearMenu = new QMenu(this);
    clearMenu->addAction(QStringLiteral("清除当前打印数量"), this, &TF_Set_BarCode::clearCurrent);
    clearMenu->addAction(QStringLiteral("清除所有打印数量"), this, &TF_Set_BarCode::clearAll);
    connect(Button3, &QPushButton::clicked, this,
            [this, clearMenu] { clearMenu->popup(Button3->mapToGlobal(QPoint(0, Button3->height()))); });
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* rowMenu = new QMenu(this);
    // Goes through the tool button's click, so the settings dialog is opened in one place only.
    rowMenu->addAction(QStringLiteral("条码设置"), ToolButton1, &QPushButton::click);
    rowMenu->addAction(QStringLiteral("条码打印"), this, &TF_Set_BarCode::printLabels);
    rowMenu->addAction(QStringLiteral("设置数量"), this, &TF_Set_BarCode::setCount);
    rowMenu->addMenu(clearMenu)->setText(QStringLiteral("清除数量"));
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this, rowMenu](const QPoint& p) { rowMenu->popup(DBGrid1->viewport()->mapToGlobal(p)); });

    connect(ToolButton1, &QPushButton::clicked, this, [this] {
        TF_TM_SetReport settings(this);
        settings.exec();
    });
    connect(ToolButton2, &QPushButton::clicked, this, &TF_Set_BarCode::printLabels);
    connect(ToolButton3, &QPushButton::clicked, this, &FormBase::closeRequested);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        Panel1->show();
        RzTreeView1->setFocus();
    });
    connect(cancel, &QPushButton::clicked, Panel1, &QWidget::hide);
    connect(ok, &QPushButton::clicked, this, &TF_Set_BarCode::chooseCategory);
    connect(RzTreeView1, &QTreeWidget::itemDoubleClicked, this, &TF_Set_BarCode::chooseCategory);
    connect(Button1, &QPushButton::clicked, this, &TF_Set_BarCode::query);
    connect(Edit2, &QLineEdit::returnPressed, this, &TF_Set_BarCode::query);
    // clicked comes from the user's action and not from setChecked, so setting the box in code
    // runs no query.
    connect(CheckBox1, &QCheckBox::clicked, this, &TF_Set_BarCode::query);
    connect(Button2, &QPushButton::clicked, this, &TF_Set_BarCode::setCount);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TF_Set_BarCode::setCount);

    // The categories are copied from the main window's tree. Without a main window the tree stays
    // empty, which the next line and chooseCategory both allow for.
    if (TForm1* window = Form1()) CopyTree(window->RzTreeView1, RzTreeView1);
    if (RzTreeView1->topLevelItemCount() > 0) RzTreeView1->topLevelItem(0)->setExpanded(true);
}

// The grid is a child widget, deleted by the base class after this form's own members are gone.
// Detaching it here keeps it from holding a data set that no longer exists.
TF_Set_BarCode::~TF_Set_BarCode() { DBGrid1->setDataSet(nullptr); }

void TF_Set_BarCode::setPreview(Preview preview) { previewHook() = std::move(preview); }

void TF_Set_BarCode::chooseCategory()
{
    QTreeWidgetItem* node = RzTreeView1->currentItem();
    // Nothing is selected when the tree is empty or no node has been picked; the panel then stays
    // open.
    if (!node) return;
    if (node->text(0) == kAllTypes) {
        m_codes.clear();
    } else {
        const QString own = sql::quote(nodeDate(node).Num);
        const QString below = GetString(node);   // ",'a','b'" or empty
        // Drops the leading comma and appends the node's own code: below ",'a','b'" and own 'c'
        // give 'a','b','c'. A node without children gives just its own code, so goods filed
        // directly under the node are included either way.
        m_codes = below.isEmpty() ? own : below.mid(1) + QLatin1Char(',') + own;
    }
    Edit1->setText(node->text(0));
    Panel1->hide();
    query();
    // query sets the focus only when it succeeds; this puts it in the search box after a failed
    // one too.
    Edit2->setFocus();
}

void TF_Set_BarCode::query()
{
    ui::BusyCursor busy;
    // The text in Edit1 decides: with the caption for all types the codes are ignored, even if
    // m_codes still holds some.
    const QString codes = Edit1->text().trimmed() == kAllTypes ? QString() : m_codes;
    if (!Select_SQL(labels::goodsQuery(codes, Edit2->text(), CheckBox1->isChecked()), CDS_Tm)) return;
    // The columns are set up once, after the first successful query; later queries refill the same
    // data set under the bound grid. The record count in the footer spans two columns, the caption
    // under the code and the number under the name.
    if (!DBGrid1->dataSet()) {
        DBGrid1->setDataSet(
            &CDS_Tm,
            {{QStringLiteral("P_ID"),
              QStringLiteral("商品编码"),
              90,
              true,
              {},
              FooterKind::Text,
              QStringLiteral("记录数：")},
             {QStringLiteral("P_Name"), QStringLiteral("商品名称"), 180, true, {}, FooterKind::Count},
             {QStringLiteral("NoteName"), QStringLiteral("商品类型"), 90},
             {QStringLiteral("P_RetailPrice"), QStringLiteral("零售价"), 70, true, QStringLiteral("0.00")},
             {QStringLiteral("P_Member_Price"), QStringLiteral("会员价"), 70, true, QStringLiteral("0.00")},
             {QStringLiteral("P_tm"), QStringLiteral("条码"), 110},
             {QStringLiteral("P_Unit"), QStringLiteral("单位"), 50},
             {QStringLiteral("P_Brand"), QStringLiteral("规格型号"), 100},
             {QStringLiteral("p_pz"), QStringLiteral("基本配置"), 120},
             {QStringLiteral("TM_SL"), QStringLiteral("打印数量"), 70, true, {}, FooterKind::Sum}});
        SetDBGrid(DBGrid1);
        DBGrid1->setFrozenColumns(2);
    }
    // The old search text is left selected, so the next input replaces it.
    Edit2->selectAll();
    Edit2->setFocus();
}

void TF_Set_BarCode::setCount()
{
    if (!CDS_Tm.active() || CDS_Tm.isEmpty()) return;
    TF_TM_SL dialog(this);
    // Label6 must get P_ID, because the dialog builds its update from that label.
    dialog.Label6->setText(text(CDS_Tm, "P_ID"));
    dialog.Label2->setText(text(CDS_Tm, "p_name"));
    dialog.Label4->setText(text(CDS_Tm, "P_Unit"));
    dialog.Label8->setText(text(CDS_Tm, "P_Type"));
    dialog.Label10->setText(text(CDS_Tm, "P_Brand"));
    dialog.AdvEdit1->setText(text(CDS_Tm, "tm_sl"));
    // Accepted means that the server has stored the count, so only then is the row in the list
    // changed to match; this saves a new query and keeps the operator's place.
    if (dialog.exec() != QDialog::Accepted) return;
    CDS_Tm.edit();
    CDS_Tm.setValue(QStringLiteral("TM_SL"), Value(dialog.AdvEdit1->text().trimmed().toLongLong()));
    CDS_Tm.post();
}

void TF_Set_BarCode::clearCurrent()
{
    if (!CDS_Tm.active() || CDS_Tm.isEmpty()) return;
    ui::BusyCursor busy;
    // A goods code clears that goods alone; clearAll passes an empty code for all of them.
    Exec_SQL(labels::clearStatement(text(CDS_Tm, "P_ID")));
    CDS_Tm.edit();
    CDS_Tm.setValue(QStringLiteral("TM_SL"), Value(qint64(0)));
    CDS_Tm.post();
}

void TF_Set_BarCode::clearAll()
{
    if (!CDS_Tm.active() || CDS_Tm.isEmpty()) return;
    ui::BusyCursor busy;
    Exec_SQL(labels::clearStatement(QString()));
    // Many rows may have changed, so the list is read again instead of being edited row by row.
    query();
}

bool TF_Set_BarCode::printLabels()
{
    if (!CDS_Tm.active() || CDS_Tm.isEmpty()) return false;
    std::vector<labels::Goods> rows;
    {
        // The walk over all rows moves the cursor, so the current record is noted and restored
        // afterwards. The whole loaded list is printed, not just the selected row, and goods
        // outside the current filter are not in it.
        const int at = CDS_Tm.recNo();
        for (CDS_Tm.first(); !CDS_Tm.eof(); CDS_Tm.next())
            rows.push_back({text(CDS_Tm, "P_ID"), text(CDS_Tm, "p_name"), text(CDS_Tm, "P_Tm"),
                            text(CDS_Tm, "P_RetailPrice"), text(CDS_Tm, "P_Member_Price"), text(CDS_Tm, "P_Unit"),
                            text(CDS_Tm, "P_Type"), text(CDS_Tm, "P_Brand"), text(CDS_Tm, "P_Address"),
                            text(CDS_Tm, "NoteName"), text(CDS_Tm, "TM_SL").toDouble()});
        CDS_Tm.setRecNo(at);
    }
    const labels::Run run = labels::build(rows, pub().Tm_lx);
    if (run.labels.empty()) {
        ui::info(QStringLiteral("没有要打印的条码，请先设置打印数量！"));
        return false;
    }
    const QString name = IniFile::sysSetup().readString(kSection, kKey);
    const QString path = layoutFolder() + QLatin1Char('/') + name;
    // The layout may have been deleted or renamed since it was chosen, so the file is checked as
    // well as the name.
    if (name.isEmpty() || !QFileInfo::exists(path)) {
        ui::info(QStringLiteral("条码报表不存在，请在“条码设置”中选择条码类型！"));
        return false;
    }
    QString error;
    std::optional<report::Report> report = report::Report::fromFile(path, &error);
    if (!report) {
        ui::info(QStringLiteral("条码报表不能读取：") + name + QStringLiteral("\r\n") + error);
        return false;
    }
    // wanted is the number asked for and labels holds those really built; a difference means the
    // limit cut the run short. The operator is told, and printing goes on with the labels there
    // are.
    if (run.wanted > int(run.labels.size()))
        ui::info(QStringLiteral("本次共需打印%1张条码，一次最多打印%2张，只打印前%2张！")
                     .arg(run.wanted)
                     .arg(labels::kLabelLimit));
    // Codes the layout's barcode cannot carry print as text where the bars go; the operator
    // learns which goods they are before printing.
    QStringList unreadable;
    std::set<QString> seen;
    for (const QString& symbology : symbologiesOf(report->reportTemplate()))
        for (const labels::Label& l : run.labels)
            if (seen.insert(l.spid).second && !report::encodeBarcode(symbology, l.tm).error.isEmpty())
                unreadable << l.spid + QLatin1Char(' ') + l.spmc;
    if (!unreadable.isEmpty())
        ui::info(QStringLiteral("以下商品的条码不能按条码类型打印，将以文字代替：\r\n")
                 + unreadable.join(QStringLiteral("\r\n")));
    // The report is given a pointer to these rows, so they have to live until the hook or the
    // modal preview returns.
    DataSet labelRows;
    labels::fillDataSet(run.labels, labelRows);
    report->bindDataSet(QStringLiteral("Labels"), &labelRows);
    if (previewHook()) {
        previewHook()(*report);
    } else {
        report::ReportPreview preview(*report, this);
        preview.exec();
    }
    // True means that the report was handed to the hook or shown in the preview; it does not tell
    // whether the operator printed it.
    return true;
}

}   // namespace qm
