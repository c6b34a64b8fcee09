/*
 * Lets the operator set how members earn and spend points, from the general plan down to one goods
 * category or one goods item. The plan widget fills its boxes from one plan row, and each
 * section's save checks its own numbers, runs one statement and then reports success. The smaller
 * dialogs divide the work differently: the category rate dialog only validates and leaves the
 * writing to changeCategory, while the goods dialog runs its own statement and setPoints then
 * updates the row in the list. The grids hold pointers to data sets owned by the windows, so each
 * destructor detaches its grid first. Modal dialogs are opened through replaceable function
 * members.
 */
#include "backoffice/members/TF_member_jffa.h"
#include "backoffice/mainwindow/TForm1.h"
#include "backoffice/members/MemberLogic.h"
#include "backoffice/members/MemberValueLogic.h"
#include "backoffice/members/TF_member_hylx.h"
#include "backoffice/settings/ListForm.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/lists/CategoryTree.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qm {

namespace {

// Shared by the three section saves of the plan, each of which shows it only after its statement
// succeeded.
const QString kSaved = QStringLiteral("保存完成！");

// The given empty text serves twice: it is the box's setting for having no entry and also its
// first content. The plan's boxes pass "0", while the two dialogs pass an empty string and fill
// the box afterwards.
NumericEdit* numberBox(QWidget* parent, const QString& name, int decimals, const QString& empty)
{
    NumericEdit* e = makeNumericEdit(parent, name, decimals, false);
    e->setEmptyText(empty);
    e->setText(empty);
    e->setMaximumWidth(90);
    return e;
}

QLabel* note(QWidget* parent, const QString& name, const QString& text)
{
    QLabel* l = makeLabel(parent, name, text);
    l->setStyleSheet(QStringLiteral("color: #c00000;"));
    l->setWordWrap(true);
    return l;
}

// A box's number for a statement: 0 when empty; none (told, focus there) when it is no number.
std::optional<double> boxNumber(NumericEdit* box)
{
    const std::optional<double> v = members::amountEntry(box->text());
    // Tests for the presence of a value, not for its size, because 0 is a valid entry and must not
    // be taken for a failure.
    if (!v) {
        ui::info(members::kBadAmount);
        box->setFocus();
    }
    return v;
}

// The node shows its category and rate in the tree's two columns and keeps both in its record.
void showNodeRate(QTreeWidgetItem* node, Currency rate, const QString& rateText)
{
    // This is a local copy of the node's record, so the changes reach the tree only through
    // setNodeDate below. Rate and caption change together: category "A" with the text "10.00"
    // gives the caption "A;10.00", and the second column shows the same "10.00".
    TTree_NodeDate d = nodeDate(node);
    d.jf = rate;
    d.Caption = d.splx + QLatin1Char(';') + rateText;
    setNodeDate(node, d);
    node->setText(1, rateText);
}

}   // namespace

// ---- the category rate

TF_splxjf::TF_splxjf(const QString& category, const QString& rateText, QWidget* parent)
    : FormBase(QStringLiteral("F_splxjf"), QStringLiteral("按商品类型积分"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("商品类型："), this), 0, 0, Qt::AlignRight);
    Label_Name = makeLabel(this, QStringLiteral("Label_Name"), category);
    grid->addWidget(Label_Name, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("消费"), this), 1, 0, Qt::AlignRight);
    Edit1 = numberBox(this, QStringLiteral("Edit1"), 2, QString());
    // Replaces the empty start text from numberBox with the category's present rate, so that
    // saving without typing keeps that rate.
    Edit1->setText(rateText);
    grid->addWidget(Edit1, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("元积一分"), this), 1, 2);
    CheckBox1 = makeCheckBox(this, QStringLiteral("CheckBox1"), QStringLiteral("该商品类型下的类型都按此设置"));
    grid->addWidget(CheckBox1, 2, 0, 1, 3);
    // saveExitRow supplies Button1 and Button2, so it has to run before the two connects that use
    // them.
    grid->addLayout(saveExitRow(this, Button1, Button2), 3, 0, 1, 3);
    connect(Button1, &QPushButton::clicked, this, &TF_splxjf::save);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

// Only checks the entry and closes with Accepted; no statement runs here. changeCategory reads the
// box and the check box after the dialog has closed and does the writing, which also lets it apply
// one rate to several categories.
void TF_splxjf::save()
{
    // The 0 is put into the box itself because the caller takes the rate from the box's text, both
    // for the statement and for the tree's column.
    if (Edit1->text().trimmed().isEmpty()) Edit1->setText(QStringLiteral("0"));
    // On a bad number the dialog stays open with the focus in the box.
    if (!boxNumber(Edit1)) return;
    accept();
}

bool TF_splxjf::onF5()
{
    save();
    return true;
}

bool TF_splxjf::onEnter(QWidget* focused)
{
    // Enter saves only from the rate box; with the focus elsewhere the base form decides what the
    // key does.
    if (focused == Edit1) {
        save();
        return true;
    }
    return FormBase::onEnter(focused);
}

// ---- one goods item's special points

TF_tssp_set::TF_tssp_set(QWidget* parent)
    : FormBase(QStringLiteral("F_tssp_set"), QStringLiteral("特殊积分设置"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    auto* grid = new QGridLayout(this);
    // Takes the label pointer by reference, so each call both creates the value label and stores
    // it in the matching member. The texts stay blank until setPoints fills them.
    const auto row = [&](int r, const QString& caption, QLabel*& value, const char* name) {
        grid->addWidget(new QLabel(caption, this), r, 0, Qt::AlignRight);
        value = makeLabel(this, QString::fromLatin1(name));
        grid->addWidget(value, r, 1, 1, 2);
    };
    row(0, QStringLiteral("商品编码："), Label_ID, "Label_ID");
    row(1, QStringLiteral("商品名称："), Label_Name, "Label_Name");
    row(2, QStringLiteral("零售价格："), Label_Retail, "Label_Retail");
    row(3, QStringLiteral("会员售价："), Label_Member, "Label_Member");
    CheckBox1 = makeCheckBox(this, QStringLiteral("CheckBox1"), QStringLiteral("启用特殊积分"));
    grid->addWidget(CheckBox1, 4, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("消费一件积 "), this), 5, 0, Qt::AlignRight);
    Edit1 = numberBox(this, QStringLiteral("Edit1"), 0, QString());
    // Matches the unticked check box at the start. The toggled signal fires only when the state
    // changes, so without this line the box would be open for input while special points are off.
    Edit1->setEnabled(false);
    grid->addWidget(Edit1, 5, 1);
    grid->addWidget(new QLabel(QStringLiteral("分"), this), 5, 2);
    grid->addLayout(saveExitRow(this, Button1, Button2), 6, 0, 1, 3);
    // Uses toggled, not clicked, so the points box also follows when setPoints ticks the check box
    // from code.
    connect(CheckBox1, &QCheckBox::toggled, Edit1, &QWidget::setEnabled);
    connect(Button1, &QPushButton::clicked, this, &TF_tssp_set::save);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

// Needs goodsId to be set by the caller before the dialog is shown, as it names the goods in the
// statement. The points are passed as a whole number together with the on or off state.
void TF_tssp_set::save()
{
    // An empty box is written back as 0, so the caller finds a number when it reads the text after
    // the dialog has closed.
    if (Edit1->text().trimmed().isEmpty()) Edit1->setText(QStringLiteral("0"));
    const std::optional<double> points = boxNumber(Edit1);
    if (!points) return;
    // Like the category rate, the dialog closes whatever the statement's fate; a failure has
    // been told by the gateway.
    Exec_SQL(members::specialPointsSql(goodsId, CheckBox1->isChecked(), qint64(*points)));
    accept();
}

bool TF_tssp_set::onF5()
{
    save();
    return true;
}

bool TF_tssp_set::onEnter(QWidget* focused)
{
    if (focused == Edit1) {
        save();
        return true;
    }
    return FormBase::onEnter(focused);
}

// ---- the special-goods list

TF_tssp::TF_tssp(QWidget* parent) : FormBase(QStringLiteral("F_tssp"), QStringLiteral("特殊商品积分"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("请输入商品编码或名称："), this));
    Edit1 = makeEdit(this, QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(180);
    bar->addWidget(Edit1);
    Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("查询"));
    Button2 = makeButton(this, QStringLiteral("Button2"), QStringLiteral("设置"));
    Button3 = makeButton(this, QStringLiteral("Button3"), QStringLiteral("退出"));
    for (QPushButton* b : {Button1, Button2, Button3}) bar->addWidget(b);
    bar->addStretch();
    layout->addLayout(bar);
    layout->addWidget(
        note(this, QStringLiteral("Label_Note"), QStringLiteral("设置某个商品按消费的数量积分，不再参与按金额积分。")));
    auto* body = new QHBoxLayout;
    RzTreeView1 = new QTreeWidget(this);
    RzTreeView1->setObjectName(QStringLiteral("RzTreeView1"));
    RzTreeView1->setHeaderHidden(true);
    RzTreeView1->setMaximumWidth(220);
    // Copies the category tree already held by the main window; only when there is no main window
    // is it loaded separately.
    if (TForm1* main = Form1()) CopyTree(main->RzTreeView1, RzTreeView1);
    else LoadTree_Splx(RzTreeView1);
    if (RzTreeView1->topLevelItemCount() > 0) RzTreeView1->topLevelItem(0)->setExpanded(true);
    body->addWidget(RzTreeView1);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // The grid keeps the address of this window's CDS, so query can refill the same data set
    // without binding the columns again. The special-points column is a read-only check box, which
    // leaves the dialog as the way to change it.
    DBGridEh1->setDataSet(
        &CDS,
        {{.fieldName = QStringLiteral("P_ID"),
          .title = QStringLiteral("商品编码"),
          .width = 90,
          .footer = FooterKind::Count},
         {.fieldName = QStringLiteral("P_Name"), .title = QStringLiteral("商品名称"), .width = 180},
         {.fieldName = QStringLiteral("P_Unit"), .title = QStringLiteral("单位"), .width = 50},
         {.fieldName = QStringLiteral("cx"), .title = QStringLiteral("商品类型"), .width = 100},
         {.fieldName = QStringLiteral("P_pz"), .title = QStringLiteral("配置"), .width = 120},
         {.fieldName = QStringLiteral("P_gn"), .title = QStringLiteral("功能"), .width = 100},
         {.fieldName = QStringLiteral("P_RetailPrice"),
          .title = QStringLiteral("零售价格"),
          .width = 80,
          .displayFormat = QStringLiteral("0.00")},
         {.fieldName = QStringLiteral("P_MinimumPrice"),
          .title = QStringLiteral("最低售价"),
          .width = 80,
          .displayFormat = QStringLiteral("0.00")},
         {.fieldName = QStringLiteral("P_Member_Price"),
          .title = QStringLiteral("会员售价"),
          .width = 80,
          .displayFormat = QStringLiteral("0.00")},
         {.fieldName = QStringLiteral("p_jf_zt"),
          .title = QStringLiteral("启用特殊积分"),
          .width = 90,
          .checkBox = true,
          .readOnly = true},
         {.fieldName = QStringLiteral("p_jf"), .title = QStringLiteral("消费一件积多少分"), .width = 110}});
    DBGridEh1->setFooterVisible(true);
    body->addWidget(DBGridEh1, 1);
    layout->addLayout(body, 1);
    resize(1000, 600);

    connect(Button1, &QPushButton::clicked, this, &TF_tssp::query);
    connect(Button2, &QPushButton::clicked, this, &TF_tssp::setPoints);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TF_tssp::setPoints);
    // Connected after the tree has been filled, so building it does not start a query for each
    // change of the current item. The signal also carries the previous item, which the lambda
    // leaves out.
    connect(RzTreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) { chooseNode(node); });
    SetDBGrid(DBGridEh1);
    // The first search runs with an empty box and no category, so the window opens with the
    // unfiltered list.
    query();
}

// CDS is a member and is destroyed before the base class deletes its child widgets. Without
// detaching, the grid would for a moment point to a data set that no longer exists.
TF_tssp::~TF_tssp() { DBGridEh1->setDataSet(nullptr); }

// Combines both filters, the text in the box and the categories remembered by chooseNode, so a new
// search stays inside the chosen category. The cursor moves to the first row only after a
// successful read.
bool TF_tssp::query()
{
    if (!Select_SQL(members::specialGoodsSql(Edit1->text(), m_categories), CDS)) return false;
    CDS.first();
    return true;
}

bool TF_tssp::chooseNode(QTreeWidgetItem* node)
{
    // The tree reports a null current item when it is cleared or loses its selection; the filter
    // then stays as it was.
    if (!node) return false;
    const QString code = nodeDate(node).Num;
    // The root stands for no category filter and also empties the search box, so the full list
    // really appears. Choosing another node keeps the typed text, and the two filters then work
    // together.
    if (code == category::kRootCode) {
        Edit1->clear();
        m_categories.clear();
    } else {
        // Builds the category list for the statement: the node's own code, quoted, followed
        // directly by what GetString returns for that node. The list is kept in m_categories so
        // that later searches use it too.
        m_categories = qm::sql::quote(code) + GetString(node);
    }
    return query();
}

// Copies the current row into the dialog, lets the dialog write to the database, then makes the
// same change in the row. The list is not queried again, so the operator keeps the place in it.
void TF_tssp::setPoints()
{
    // The button and the double click can both arrive while the list has no rows, and there would
    // be no current goods to read.
    if (!CDS.active() || CDS.isEmpty()) return;
    TF_tssp_set set(this);
    set.goodsId = CDS.value(QStringLiteral("P_ID")).toString();
    set.Label_ID->setText(set.goodsId);
    set.Label_Name->setText(CDS.value(QStringLiteral("P_Name")).toString());
    set.Label_Retail->setText(CDS.value(QStringLiteral("P_RetailPrice")).toCurrency().toFixed(2));
    set.Label_Member->setText(CDS.value(QStringLiteral("P_Member_Price")).toCurrency().toFixed(2));
    const bool on = CDS.value(QStringLiteral("p_jf_zt")).toBool();
    set.CheckBox1->setChecked(on);
    // Points are shown only when the special rule is on. A row that is off starts at 0 whatever
    // p_jf holds.
    set.Edit1->setText(QString::number(on ? CDS.value(QStringLiteral("p_jf")).toInt() : 0));
    // Anything but Accepted means the dialog did not get through its save, so the row stays
    // unchanged.
    if (showSetter(set) != QDialog::Accepted) return;
    const bool ticked = set.CheckBox1->isChecked();
    CDS.edit();
    CDS.setValue(QStringLiteral("p_jf_zt"), Value(ticked));
    // An unticked rule puts 0 in the row even if the box still holds a number: with 5 in the box
    // and the tick removed, the grid shows the rule off and 0 points.
    CDS.setValue(QStringLiteral("p_jf"), Value(ticked ? qint64(set.Edit1->text().toLongLong()) : qint64(0)));
    CDS.post();
}

bool TF_tssp::onEnter(QWidget* focused)
{
    // Enter in the search box starts the search; elsewhere the base form handles the key.
    if (focused == Edit1) {
        query();
        return true;
    }
    return FormBase::onEnter(focused);
}

// ---- the plan

TF_member_jffa::TF_member_jffa(QWidget* parent)
    : FormBase(QStringLiteral("F_member_jffa"), QStringLiteral("积分方案设置"), parent)
{
    auto* outer = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    outer->addLayout(columns, 1);

    GroupBox1 = new QGroupBox(QStringLiteral("积分设置"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* g1 = new QGridLayout(GroupBox1);
    // The three mode buttons share GroupBox1 as parent, which makes Qt treat them as one exclusive
    // group. A different parent for one of them would let two modes be chosen together.
    RadioButton1 = makeRadioButton(GroupBox1, QStringLiteral("RadioButton1"), QStringLiteral("每消费"));
    Edit1 = numberBox(GroupBox1, QStringLiteral("Edit1"), 2, QStringLiteral("0"));
    Edit2 = numberBox(GroupBox1, QStringLiteral("Edit2"), 0, QStringLiteral("0"));
    Edit1->setEnabled(false);
    Edit2->setEnabled(false);
    auto* byAmount = new QHBoxLayout;
    byAmount->addWidget(RadioButton1);
    byAmount->addWidget(Edit1);
    byAmount->addWidget(new QLabel(QStringLiteral("元积"), GroupBox1));
    byAmount->addWidget(Edit2);
    byAmount->addWidget(new QLabel(QStringLiteral("分"), GroupBox1));
    byAmount->addStretch();
    g1->addLayout(byAmount, 0, 0, 1, 2);
    RadioButton2 = makeRadioButton(GroupBox1, QStringLiteral("RadioButton2"),
                                   QStringLiteral("根据会员类型积分(双击修改积分规则)"));
    RadioButton3 = makeRadioButton(GroupBox1, QStringLiteral("RadioButton3"),
                                   QStringLiteral("根据商品类别积分(双击修改积分规则)"));
    g1->addWidget(RadioButton2, 1, 0);
    g1->addWidget(RadioButton3, 1, 1);
    DBGridEh1 = new DataGrid(GroupBox1);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // Binds the grid before any types have been read; loadTypes fills the same data set at the end
    // of the constructor. DBGridEh1 must exist by now, since showTypes uses it.
    showTypes(&CDS_Type);
    DBGridEh1->setMinimumSize(250, 220);
    g1->addWidget(DBGridEh1, 2, 0);
    RzTreeView1 = new QTreeWidget(GroupBox1);
    RzTreeView1->setObjectName(QStringLiteral("RzTreeView1"));
    RzTreeView1->setColumnCount(2);
    RzTreeView1->setHeaderLabels({QStringLiteral("类型名称"), QStringLiteral("多少元积一分")});
    RzTreeView1->header()->resizeSection(0, 170);
    RzTreeView1->setMinimumSize(270, 220);
    g1->addWidget(RzTreeView1, 2, 1);
    CheckBox_Tjsp = makeCheckBox(GroupBox1, QStringLiteral("CheckBox_Tjsp"), QStringLiteral("特价商品不参与积分"));
    g1->addWidget(CheckBox_Tjsp, 3, 0);
    g1->addWidget(
        note(GroupBox1, QStringLiteral("Label_Tjsp"), QStringLiteral("即是特价商品又是特殊商品的商品也不参与积分。")),
        3, 1);
    Button1 = makeButton(GroupBox1, QStringLiteral("Button1"), QStringLiteral("保存"));
    g1->addWidget(Button1, 4, 1, Qt::AlignRight);
    columns->addWidget(GroupBox1, 1);

    auto* right = new QVBoxLayout;
    columns->addLayout(right);
    GroupBox2 = new QGroupBox(QStringLiteral("成倍积分"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* g2 = new QGridLayout(GroupBox2);
    CheckBox_Double = makeCheckBox(GroupBox2, QStringLiteral("CheckBox_Double"), QStringLiteral("启用双倍积分"));
    g2->addWidget(CheckBox_Double, 0, 0, 1, 4);
    RadioButton_Date = makeRadioButton(GroupBox2, QStringLiteral("RadioButton_Date"), QStringLiteral("指定日期"));
    RadioButton_Week = makeRadioButton(GroupBox2, QStringLiteral("RadioButton_Week"), QStringLiteral("指定星期"));
    // Date and week are exclusive, and starting with one ticked means there is a choice even
    // before a plan has been loaded.
    RadioButton_Date->setChecked(true);
    DateTimePicker1 = makeDateEdit(GroupBox2, QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = makeDateEdit(GroupBox2, QStringLiteral("DateTimePicker2"));
    g2->addWidget(RadioButton_Date, 1, 0);
    g2->addWidget(DateTimePicker1, 1, 1);
    g2->addWidget(new QLabel(QStringLiteral("至"), GroupBox2), 1, 2);
    g2->addWidget(DateTimePicker2, 1, 3);
    g2->addWidget(RadioButton_Week, 2, 0);
    auto* week = new QGridLayout;
    const char* days[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    for (int i = 0; i < 7; ++i) {
        // The array index starts at 0 with Sunday, while the object names count from 1, so Sunday
        // is CheckBox_Week1 and index 0. The day order has to agree with the weekdays of the plan
        // row, which loadPlan and saveMultiple use by the same index.
        CheckBox_Week[i] = makeCheckBox(GroupBox2, QStringLiteral("CheckBox_Week%1").arg(i + 1),
                                        QString::fromUtf8(days[i]));
        // Four boxes to a line: Wednesday, index 3, ends the first at row 0, column 3, and Friday,
        // index 5, lands in row 1, column 1.
        week->addWidget(CheckBox_Week[i], i / 4, i % 4);
    }
    g2->addLayout(week, 3, 0, 1, 4);
    CheckBox_Birthday = makeCheckBox(GroupBox2, QStringLiteral("CheckBox_Birthday"),
                                     QStringLiteral("会员生日当天成倍积分"));
    g2->addWidget(CheckBox_Birthday, 4, 0, 1, 4);
    auto* multiple = new QHBoxLayout;
    multiple->addWidget(new QLabel(QStringLiteral("满足以上条件的会员积"), GroupBox2));
    Edit3 = numberBox(GroupBox2, QStringLiteral("Edit3"), 0, QStringLiteral("0"));
    Edit3->setText(QStringLiteral("2"));
    multiple->addWidget(Edit3);
    multiple->addWidget(new QLabel(QStringLiteral("倍积分"), GroupBox2));
    multiple->addStretch();
    g2->addLayout(multiple, 5, 0, 1, 4);
    Button2 = makeButton(GroupBox2, QStringLiteral("Button2"), QStringLiteral("保存"));
    g2->addWidget(Button2, 6, 3, Qt::AlignRight);
    right->addWidget(GroupBox2);

    GroupBox3 = new QGroupBox(QStringLiteral("会员积分消费"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto* g3 = new QGridLayout(GroupBox3);
    CheckBox_Pay = makeCheckBox(GroupBox3, QStringLiteral("CheckBox_Pay"), QStringLiteral("启用POS端会员使用积分消费"));
    g3->addWidget(CheckBox_Pay, 0, 0, 1, 3);
    Edit4 = numberBox(GroupBox3, QStringLiteral("Edit4"), 0, QStringLiteral("0"));
    Edit4->setEnabled(false);
    g3->addWidget(Edit4, 1, 0);
    g3->addWidget(new QLabel(QStringLiteral("积分抵一元"), GroupBox3), 1, 1);
    Button3 = makeButton(GroupBox3, QStringLiteral("Button3"), QStringLiteral("保存"));
    g3->addWidget(Button3, 1, 2, Qt::AlignRight);
    right->addWidget(GroupBox3);

    GroupBox4 = new QGroupBox(QStringLiteral("清除会员信息"), this);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    auto* g4 = new QGridLayout(GroupBox4);
    CheckBox_Jf = makeCheckBox(GroupBox4, QStringLiteral("CheckBox_Jf"), QStringLiteral("清除会员积分"));
    CheckBox_Je = makeCheckBox(GroupBox4, QStringLiteral("CheckBox_Je"), QStringLiteral("清除会员消费金额"));
    Button4 = makeButton(GroupBox4, QStringLiteral("Button4"), QStringLiteral("清除"));
    g4->addWidget(CheckBox_Jf, 0, 0);
    g4->addWidget(CheckBox_Je, 0, 1);
    g4->addWidget(Button4, 0, 2);
    g4->addWidget(note(GroupBox4, QStringLiteral("Label_Admin"), QStringLiteral("该功能只能admin用户操作")), 1, 0, 1,
                  3);
    right->addWidget(GroupBox4);
    right->addStretch();

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    Button5 = makeButton(this, QStringLiteral("Button5"), QStringLiteral("特殊商品积分设置"));
    Button6 = makeButton(this, QStringLiteral("Button6"), QStringLiteral("退出"));
    bottom->addWidget(Button5);
    bottom->addWidget(Button6);
    outer->addLayout(bottom);

    // The clicked signal comes from the operator and not from setChecked, so loading a plan does
    // not pull the focus into the amount box. loadPlan therefore enables the two boxes itself.
    connect(RadioButton1, &QRadioButton::clicked, this, [this] {
        Edit1->setEnabled(true);
        Edit2->setEnabled(true);
        Edit1->setFocus();
    });
    // Also bound to clicked for the same reason: loadPlan sets the tick and the box's state
    // without moving the focus.
    connect(CheckBox_Pay, &QCheckBox::clicked, this, [this](bool on) {
        Edit4->setEnabled(on);
        if (on) Edit4->setFocus();
    });
    connect(Button1, &QPushButton::clicked, this, &TF_member_jffa::savePlan);
    connect(Button2, &QPushButton::clicked, this, &TF_member_jffa::saveMultiple);
    connect(Button3, &QPushButton::clicked, this, &TF_member_jffa::savePaymentRate);
    connect(Button4, &QPushButton::clicked, this, &TF_member_jffa::reset);
    connect(Button5, &QPushButton::clicked, this, &TF_member_jffa::openSpecialGoods);
    // Leaves through the form's own escape handler and not through reject, because this form is a
    // docked or embedded widget and not a modal dialog.
    connect(Button6, &QPushButton::clicked, this, [this] { onEscape(); });
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TF_member_jffa::changeType);
    connect(RzTreeView1, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* node) { changeCategory(node); });
    setEnterChain({Edit1, Edit2, Button1});

    // Loading comes last because it writes into nearly every control built above. The three reads
    // are independent, so a plan that cannot be read does not keep the types or categories from
    // loading.
    loadPlan();
    loadTypes();
    LoadTree_Hyjf(RzTreeView1);
    SetDBGrid(DBGridEh1);
}

// As with the goods list, the grid must let go of its data set before CDS_Type is destroyed. This
// also covers a data set lent by an embedding window through shareTypeList.
TF_member_jffa::~TF_member_jffa() { DBGridEh1->setDataSet(nullptr); }

// Fills all sections from one row. When the read fails it returns before touching a control, so
// the boxes keep what they showed.
bool TF_member_jffa::loadPlan()
{
    DataSet plan;
    if (!Select_SQL(members::kPlanSql, plan)) return false;
    const members::PlanRow p = members::planRow(plan);
    QRadioButton* modes[] = {RadioButton1, RadioButton2, RadioButton3};
    // The stored mode is used directly as an index, so it has to be 0, 1 or 2: amount, member type
    // or goods category. savePlan writes the same numbering.
    modes[p.mode]->setChecked(true);
    if (p.mode == 0) {
        Edit1->setEnabled(true);
        Edit2->setEnabled(true);
    }
    Edit1->setText(p.amount.toString());
    Edit2->setText(qm::fmt::general(p.points));
    // multipleMode holds the tick and the choice together: 0 is off, 1 a range of dates, 2 days of
    // the week. With 2, the box is ticked, the week button is chosen and the dates show today.
    CheckBox_Double->setChecked(p.multipleMode == 1 || p.multipleMode == 2);
    if (p.multipleMode == 2) RadioButton_Week->setChecked(true);
    else RadioButton_Date->setChecked(true);
    const QDate today = QDate::currentDate();
    // The stored dates count only in date mode. In another mode, or when one is absent, that
    // picker shows today, so a range with a start but no end opens with its start and today's
    // date.
    DateTimePicker1->setDate(p.multipleMode == 1 && p.from ? *p.from : today);
    DateTimePicker2->setDate(p.multipleMode == 1 && p.to ? *p.to : today);
    // Outside week mode all seven boxes are cleared, so leftover weekdays do not appear as active.
    for (int i = 0; i < 7; ++i) CheckBox_Week[i]->setChecked(p.multipleMode == 2 && p.weekdays[std::size_t(i)]);
    CheckBox_Birthday->setChecked(p.birthday);
    Edit3->setText(QString::number(p.multiple));
    // There is no separate flag for paying with points: a rate of 0 means off. A stored 100 ticks
    // the box and opens the rate with 100, and saving with the tick removed stores 0 again.
    CheckBox_Pay->setChecked(p.pointsPerYuan != 0);
    Edit4->setEnabled(p.pointsPerYuan != 0);
    Edit4->setText(QString::number(p.pointsPerYuan));
    CheckBox_Tjsp->setChecked(p.noSpecialPrice);
    return true;
}

// Reads into the plan's own CDS_Type even when the grid shows a shared list, so a shared list
// needs its reload function to be refreshed.
void TF_member_jffa::loadTypes()
{
    if (Select_SQL(members::kTypeListSql, CDS_Type)) CDS_Type.first();
}

// Turns boxNumber's optional into a yes or no for use in conditions. On failure *value is left as
// it was, and the operator has already been told.
bool TF_member_jffa::checkedNumber(NumericEdit* box, double* value)
{
    const std::optional<double> v = boxNumber(box);
    if (!v) return false;
    *value = *v;
    return true;
}

bool TF_member_jffa::savePlan()
{
    double amount = 0, points = 0;
    // Both numbers must be valid whichever mode is chosen. The check stops at the first bad box,
    // so the operator gets one message and the focus rests on that box.
    if (!checkedNumber(Edit1, &amount) || !checkedNumber(Edit2, &points)) return false;
    // Turns the buttons back into the numbers loadPlan uses: the first gives 0, the third 2, and
    // otherwise the mode is 1.
    const int mode = RadioButton1->isChecked() ? 0 : RadioButton3->isChecked() ? 2 : 1;
    if (!Exec_SQL(members::planSaveSql(mode, Currency::fromDouble(amount), points, CheckBox_Tjsp->isChecked())))
        return false;
    ui::info(kSaved);
    return true;
}

bool TF_member_jffa::saveMultiple()
{
    double multiple = 0;
    if (!checkedNumber(Edit3, &multiple)) return false;
    std::array<bool, 7> days{};
    for (int i = 0; i < 7; ++i) days[std::size_t(i)] = CheckBox_Week[i]->isChecked();
    // The reverse of the reading in loadPlan. The main tick decides first, so with it removed the
    // result is 0 even while the week button is chosen; with it set, week gives 2 and dates give
    // 1.
    const int zt = !CheckBox_Double->isChecked() ? 0 : RadioButton_Week->isChecked() ? 2 : 1;
    // Dates, weekdays, birthday and multiple are passed along with zt in every mode. The multiple
    // goes in as a whole number.
    if (!Exec_SQL(members::multipleSaveSql(zt, DateTimePicker1->date(), DateTimePicker2->date(),
                                           members::weekdaysText(days), CheckBox_Birthday->isChecked(),
                                           qint64(multiple))))
        return false;
    ui::info(kSaved);
    return true;
}

bool TF_member_jffa::savePaymentRate()
{
    double rate = 0;
    // The rate is checked only while paying with points is on, so unreadable text in the disabled
    // box cannot stop the operator from switching it off.
    if (CheckBox_Pay->isChecked() && !checkedNumber(Edit4, &rate)) return false;
    if (!Exec_SQL(members::paymentRateSql(CheckBox_Pay->isChecked() ? qint64(rate) : 0))) return false;
    ui::info(kSaved);
    return true;
}

// The order matters: the user name is tested first, then the operator confirms, and only then does
// the server act. A refusal at either step returns false with nothing changed.
bool TF_member_jffa::reset()
{
    PublicState& s = pub();
    // The comparison is exact and case-sensitive.
    if (s.U_Name != QStringLiteral("admin")) {
        ui::info(QStringLiteral("该功能只能admin用户操作！"));
        return false;
    }
    if (!ui::confirm(QStringLiteral("确定要执行该功能吗?"))) return false;
    const bool jf = CheckBox_Jf->isChecked(), je = CheckBox_Je->isChecked();
    // The work is done by one server call for the current client database, with the two ticks
    // telling it what to clear. Success is reported only when callServerChecked returns true.
    if (!callServerChecked([&] { return s._Server->Delete_Hy_jf_je(s.Client_Database, s.Result_Str, jf, je); }))
        return false;
    ui::info(QStringLiteral("清除完成！"));
    return true;
}

// Sets m_types and the grid's data set together, because changeType edits the current row of
// m_types. If they differed, a double click would change another type than the one shown.
void TF_member_jffa::showTypes(DataSet* types)
{
    m_types = types;
    DBGridEh1->setDataSet(
        types,
        {{.fieldName = QStringLiteral("M_T_Name"), .title = QStringLiteral("会员类型名称"), .width = 130},
         {.fieldName = QStringLiteral("M_T_Jf"),
          .title = QStringLiteral("多少元积一分"),
          .width = 100,
          .displayFormat = QStringLiteral("0.00")}});
}

// Only the pointer is kept, so the lender must keep its data set alive for as long as this widget
// shows it. The reload function should refill that same data set, since the grid stays bound to
// it.
void TF_member_jffa::shareTypeList(DataSet* types, std::function<void()> reload)
{
    showTypes(types);
    m_reloadTypes = std::move(reload);
}

void TF_member_jffa::changeType()
{
    DataSet& types = *m_types;
    if (!types.active() || types.isEmpty()) return;
    // Remembered before the editor runs, because reading the types again moves the cursor.
    const int row = types.recNo();
    // An unset showTypeEditor falls back to running the editor's own modal loop.
    const auto show = showTypeEditor ? showTypeEditor : [](TF_M_TypeBasic& e) { return e.exec(); };
    if (!changeMemberType(this, types, show)) return;
    if (m_reloadTypes) m_reloadTypes();
    else loadTypes();
    // The row number is limited to the new count: row 5 with only 4 types left after the reload
    // becomes row 4. An empty or closed list is left alone.
    if (types.active() && types.recordCount() > 0) types.setRecNo(std::min(row, types.recordCount()));
}

// Opens the rate dialog with the node's category and rate, then writes the answer to the database
// and into the tree, which avoids loading the tree again and keeps its open branches.
void TF_member_jffa::changeCategory(QTreeWidgetItem* node)
{
    if (!node) return;
    const TTree_NodeDate d = nodeDate(node);
    TF_splxjf dialog(d.splx, d.jf.toFixed(2), this);
    if (showRate(dialog) != QDialog::Accepted) return;
    const QString rateText = dialog.Edit1->text();
    // The dialog accepts only text that amountEntry can read, so the fallback to 0 matters when
    // showRate is replaced by a function that skips that check.
    const Currency rate = Currency::fromDouble(members::amountEntry(rateText).value_or(0));
    // Handles one category: the statement uses the node's own Auto_ID, while rate and text are the
    // same for each node it is given.
    const auto apply = [&](QTreeWidgetItem* n) {
        Exec_SQL(members::categoryRateSql(nodeDate(n).Auto_ID, rate));
        showNodeRate(n, rate, rateText);
    };
    apply(node);
    // With the box ticked, the direct children get the same rate, each through its own statement.
    // A node with three children and the rate 10 leads to four statements, its own included.
    if (dialog.CheckBox1->isChecked())
        for (int i = 0; i < node->childCount(); ++i) apply(node->child(i));
}

void TF_member_jffa::openSpecialGoods()
{
    // The presence test comes first because calling an empty std::function throws. When no check
    // is set, the list opens directly.
    if (specialGoodsAllowed && !specialGoodsAllowed()) return;
    TF_tssp list(this);
    showSpecialGoods(list);
}

}   // namespace qm
