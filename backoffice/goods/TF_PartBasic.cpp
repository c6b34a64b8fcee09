/*
 * Runs the dialog that creates or edits one goods record. The constructor builds the widgets,
 * wires the automatic fills and loads the lists and a proposed code; a caller may then fill the
 * fields from an existing row and switch to change mode. Saving goes one way: the widgets are
 * gathered into one input structure, checked, packed into a dataset and sent to the server, and
 * after that the picture goes out in a second call under the same goods code. Price and commission
 * widgets sit in arrays whose index is shared by building, loading, checking and packing.
 * Category, option and unit edits are made from inside the dialog and do not wait for the goods to
 * be saved.
 */
#include "backoffice/goods/TF_PartBasic.h"

#include "backoffice/goods/GoodsCategories.h"
#include "backoffice/goods/GoodsQueries.h"
#include "backoffice/goods/TF_Unit.h"
#include "backoffice/mainwindow/TForm1.h"
#include "core/docs/Packets.h"
#include "core/forms/CheckListCombo.h"
#include "core/forms/FormRows.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "core/lists/ui/ListFillers.h"
#include "core/lists/ui/TF_Image.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "core/util/PYIndexUnit.h"
#include "platform/dataset/DataSet.h"
#include "platform/types/Format.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qm {

namespace {

QToolButton* sideButton(QWidget* parent, const QString& name, const QString& text, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    return b;
}

// Goes through the currency type and shows two decimals, so 3.5 becomes "3.50".
QString priceText(const Value& v) { return fmt::fixed2(v.toCurrency().toDouble()); }

// Splits stored or typed text into one option per line, whatever the line ending. Blank lines are
// dropped, so "A\r\n\r\nB" gives A and B, and empty text gives an empty list. Only the text as a
// whole is trimmed: spaces around inner line breaks stay part of their option.
QStringList optionLines(const QString& text)
{
    QStringList out;
    for (const QString& line : text.trimmed().split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
        if (!line.isEmpty()) out << line;
    return out;
}

}   // namespace

TF_PartBasic::TF_PartBasic(QWidget* parent)
    : FormBase(QStringLiteral("F_PartBasic"), QStringLiteral("添加商品信息"), parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buildHead());

    // Kept from the old form without a place on it: the packet still carries them.
    ComboBox_Gg = makeComboBox(this, QStringLiteral("ComboBox_Gg"), ComboStyle::DropDown);
    ComboBox_Costing = makeComboBox(this, QStringLiteral("ComboBox_Costing"));
    for (const char* mode : goods::kCostingModes) ComboBox_Costing->addItem(QString::fromUtf8(mode));
    Edit_Bxq = makeEdit(this, QStringLiteral("Edit_Bxq"));
    Edit_Bxq->setText(QStringLiteral("12"));
    // These three are children of the dialog but sit in no layout, so unless hidden they would be
    // drawn over the top left corner.
    for (QWidget* w :
         {static_cast<QWidget*>(ComboBox_Gg), static_cast<QWidget*>(ComboBox_Costing), static_cast<QWidget*>(Edit_Bxq)})
        w->hide();

    // Both panels are built before the tab control, which therefore stacks above them. That is why
    // they are raised each time they are shown.
    buildCategoryPanel();
    buildOptionsPanel();

    // Must exist before the page builders run, because each of them takes it as the parent of its
    // page.
    PageControl1 = makePageControl(this, QStringLiteral("PageControl1"));
    PageControl1->addTab(buildPricePage(), QStringLiteral("价格信息"));
    PageControl1->addTab(buildCommissionPage(), QStringLiteral("提成设置"));
    PageControl1->addTab(buildSplitUnitPage(), QStringLiteral("辅助单位"));
    PageControl1->addTab(buildPicturePage(), QStringLiteral("商品图片"));
    layout->addWidget(PageControl1, 1);

    auto* bottom = new QHBoxLayout;
    CheckBox3 = makeCheckBox(this, QStringLiteral("CheckBox3"), QStringLiteral("保存后继续添加"), true);
    bottom->addWidget(CheckBox3);
    bottom->addStretch();
    Btn_Save = new QPushButton(QStringLiteral("保存(F5)"), this);
    Btn_Save->setObjectName(QStringLiteral("Btn_Save"));
    auto* exit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    exit->setObjectName(QStringLiteral("Btn_Exit"));
    bottom->addWidget(Btn_Save);
    bottom->addWidget(exit);
    layout->addLayout(bottom);
    connect(Btn_Save, &QPushButton::clicked, this, [this] { save(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    // Automatic fills.
    connect(Edit_Name, &QLineEdit::editingFinished, this,
            [this] { Edit_NameShort->setText(GetStrPYIndex(Edit_Name->text().trimmed())); });
    // One-way copies: a new retail price overwrites the member price, while a member price typed
    // afterwards stays until the retail price changes again. textChanged also fires on setText(),
    // so code that fills both fields has to write the retail price first.
    connect(prices[6], &QLineEdit::textChanged, prices[8], &QLineEdit::setText);
    connect(Edit_ARetail, &QLineEdit::textChanged, Edit_AMember, &QLineEdit::setText);
    // Any change of the category text, by the user's choice or by presetCategory(), renews the
    // caption of the whole-category check box.
    connect(Edit_Type, &QLineEdit::textChanged, this, &TF_PartBasic::showCommissionCaption);

    setEnterChain({Edit_Spid, Edit_Name, ComboBox_Unit, Edit_Type, Edit_NameShort, Edit_Address, Edit_StockUp,
                   Edit_StockDown, CheckList_Pz, ComboBox_Brand, Edit_Tm, ComboBox_Bxsm, Edit_BZ, Btn_Save});

    // Opening steps.
    PageControl1->setCurrentIndex(0);
    // Replaces the default tick set above with the remembered one. The connection below listens to
    // clicked, which setChecked() does not emit, so restoring the state does not write it back.
    loadLastChoices({CheckBox3});
    connect(CheckBox3, &QCheckBox::clicked, this, [this] { saveLastChoices({CheckBox3}); });
    // Leaves the combo boxes blank, so it has to run before a caller fills in a record with
    // loadFromList().
    fillLists();
    DataSet setup;
    if (Select_SQL(QStringLiteral("select p_pz,p_gn from Sys_Setup"), setup) && !setup.isEmpty())
        CheckList_Pz->setOptions(optionLines(setup.value(QStringLiteral("p_pz")).toString()));
    ComboBox_Costing->setCurrentIndex(0);
    // Runs for every new editor. When a record is loaded later, its own code replaces the proposed
    // one.
    fetchAutoCode();
    resize(640, 560);
}

// The goods' own fields in two columns, each caption right-aligned before its field and the
// field's "..." button after it.
QGridLayout* TF_PartBasic::buildHead()
{
    // The setup code further down relies on these widgets: the constructor connects them, puts
    // them in the enter chain and fills them, so buildHead() has to run first.
    Edit_Spid = makeEdit(this, QStringLiteral("Edit_Spid"));
    Edit_Spid->setMaxLength(50);
    Edit_Name = makeEdit(this, QStringLiteral("Edit_Name"));
    Edit_Name->setMaxLength(200);
    ComboBox_Unit = makeComboBox(this, QStringLiteral("ComboBox_Unit"), ComboStyle::DropDown);
    auto* unitButton = sideButton(this, QStringLiteral("Btn_Unit"), QStringLiteral("..."), QStringLiteral("编辑规格"));
    Edit_Type = makeEdit(this, QStringLiteral("Edit_Type"), {}, true);
    auto* typeButton = sideButton(this, QStringLiteral("Btn_Type"), QStringLiteral(">"), QString());
    Edit_NameShort = makeEdit(this, QStringLiteral("Edit_NameShort"));
    Edit_Address = makeEdit(this, QStringLiteral("Edit_Address"));
    Edit_Address->setMaxLength(200);
    Edit_StockUp = makeNumericEdit(this, QStringLiteral("Edit_StockUp"), 0, false);
    Edit_StockDown = makeNumericEdit(this, QStringLiteral("Edit_StockDown"), 0, false);
    CheckList_Pz = makeCheckListCombo(this, QStringLiteral("CheckList_Pz"));
    auto* pzButton = sideButton(this, QStringLiteral("Btn_Pz"), QStringLiteral("..."), QStringLiteral("编辑内容"));
    ComboBox_Brand = makeComboBox(this, QStringLiteral("ComboBox_Brand"), ComboStyle::DropDown);
    auto* brandButton = sideButton(this, QStringLiteral("Btn_Brand"), QStringLiteral("..."),
                                   QStringLiteral("编辑内容"));
    Edit_Tm = makeEdit(this, QStringLiteral("Edit_Tm"));
    Edit_Tm->setMaxLength(50);
    ComboBox_Bxsm = makeComboBox(this, QStringLiteral("ComboBox_Bxsm"), ComboStyle::DropDown);
    auto* bxsmButton = sideButton(this, QStringLiteral("Btn_Bxsm"), QStringLiteral("..."), QStringLiteral("编辑内容"));
    Edit_BZ = makeEdit(this, QStringLiteral("Edit_BZ"));
    Edit_BZ->setMaxLength(250);
    auto* flags = new QHBoxLayout;
    CheckBox_StopUse = makeCheckBox(this, QStringLiteral("CheckBox_StopUse"), QStringLiteral("是否禁用"));
    Radio_Stocked = makeRadioButton(this, QStringLiteral("Radio_Stocked"), QStringLiteral("库存商品"));
    Radio_NotStocked = makeRadioButton(this, QStringLiteral("Radio_NotStocked"), QStringLiteral("不计库存"));
    // A new goods counts as stocked. resetForNext() returns to the same choice.
    Radio_Stocked->setChecked(true);
    flags->addWidget(CheckBox_StopUse);
    flags->addSpacing(20);
    flags->addWidget(Radio_Stocked);
    flags->addWidget(Radio_NotStocked);
    flags->addStretch();

    // Stands in for the small button on rows whose field has none, so the second caption and field
    // stay in line with the other rows.
    const forms::Cell none = forms::Cell::gap();
    auto* top = new QGridLayout;
    forms::addRows(
        top, this,
        {{forms::Cell("商品编码：", Edit_Spid).stretched(1), none, forms::Cell("商品名称：", Edit_Name).stretched(1)},
         {{"单位：", ComboBox_Unit}, {unitButton}, {"商品类型：", Edit_Type}, {typeButton}},
         {{"名称简码：", Edit_NameShort}, none, {"生产厂商：", Edit_Address}},
         {{"库存上限：", Edit_StockUp}, none, {"库存下限：", Edit_StockDown}},
         {{"基本配置：", CheckList_Pz}, {pzButton}, {"规格型号：", ComboBox_Brand}, {brandButton}},
         {{"商品条码：", Edit_Tm}, none, {"保修说明：", ComboBox_Bxsm}, {bxsmButton}},
         {{"备注信息：", Edit_BZ, 5}},
         {none, {QString(), flags, 5}}},
        {.captionAlignment = Qt::AlignRight});

    connect(typeButton, &QToolButton::clicked, this, &TF_PartBasic::toggleCategoryPanel);
    // The memo is refilled from the current options at each opening, so text left from an earlier
    // opening that was closed without saving is dropped. Field and panel share the dialog as
    // parent, so the field's geometry can be used directly to place the panel at its lower edge.
    connect(pzButton, &QToolButton::clicked, this, [this] {
        Memo_Pz->setPlainText(CheckList_Pz->options().join(QLatin1Char('\n')));
        Panel_Pz->setGeometry(CheckList_Pz->geometry().left(), CheckList_Pz->geometry().bottom(), 320, 180);
        Panel_Pz->show();
        Panel_Pz->raise();
        Memo_Pz->setFocus();
    });
    // The number is the page TF_Unit opens on. Whichever page it is, editList() refreshes all the
    // lists afterwards.
    connect(unitButton, &QToolButton::clicked, this, [this] { editList(0); });
    connect(brandButton, &QToolButton::clicked, this, [this] { editList(2); });
    connect(bxsmButton, &QToolButton::clicked, this, [this] { editList(3); });
    return top;
}

// Category drop-down panel under "商品类型：".
void TF_PartBasic::buildCategoryPanel()
{
    Panel_Type = new QFrame(this);
    Panel_Type->setObjectName(QStringLiteral("Panel_Type"));
    Panel_Type->setFrameShape(QFrame::Box);
    auto* pt = new QVBoxLayout(Panel_Type);
    TreeView = new QTreeWidget(Panel_Type);
    TreeView->setObjectName(QStringLiteral("TreeView"));
    TreeView->setHeaderHidden(true);
    pt->addWidget(TreeView);
    auto* ptButtons = new QHBoxLayout;
    auto* typeOk = new QPushButton(QStringLiteral("确定"), Panel_Type);
    typeOk->setObjectName(QStringLiteral("Btn_TypeOK"));
    auto* typeEdit = new QPushButton(QStringLiteral("编辑"), Panel_Type);
    typeEdit->setObjectName(QStringLiteral("Btn_TypeEdit"));
    auto* typeCancel = new QPushButton(QStringLiteral("取消"), Panel_Type);
    typeCancel->setObjectName(QStringLiteral("Btn_TypeCancel"));
    ptButtons->addWidget(typeOk);
    ptButtons->addWidget(typeEdit);
    ptButtons->addWidget(typeCancel);
    pt->addLayout(ptButtons);
    Panel_Type->hide();
    // Works on this same tree and supplies the menu behind the edit button, so the tree has to be
    // created first.
    m_categories = new goods::GoodsCategories(TreeView);
    // The button and a double click in the tree take the same path, including the refusal of the
    // root node.
    connect(typeOk, &QPushButton::clicked, this, &TF_PartBasic::chooseCategory);
    connect(TreeView, &QTreeWidget::itemDoubleClicked, this, &TF_PartBasic::chooseCategory);
    connect(typeCancel, &QPushButton::clicked, Panel_Type, &QWidget::hide);
    // popup() expects screen coordinates. The point (0, height) of the button puts the menu
    // directly under its lower left corner.
    connect(typeEdit, &QPushButton::clicked, this,
            [this, typeEdit] { m_categories->menu()->popup(typeEdit->mapToGlobal(QPoint(0, typeEdit->height()))); });
}

// Option list editor panel.
void TF_PartBasic::buildOptionsPanel()
{
    Panel_Pz = new QFrame(this);
    Panel_Pz->setObjectName(QStringLiteral("Panel_Pz"));
    Panel_Pz->setFrameShape(QFrame::Box);
    auto* pp = new QGridLayout(Panel_Pz);
    pp->addWidget(new QLabel(QStringLiteral("编辑基本配置"), Panel_Pz), 0, 0, 1, 2);
    Memo_Pz = new QPlainTextEdit(Panel_Pz);
    Memo_Pz->setObjectName(QStringLiteral("Memo_Pz"));
    pp->addWidget(Memo_Pz, 1, 0, 3, 1);
    pp->addWidget(new QLabel(QStringLiteral("请在左边框中\n编辑，每个配\n置写成一行。"), Panel_Pz), 1, 1);
    auto* pzSave = new QPushButton(QStringLiteral("保存"), Panel_Pz);
    pzSave->setObjectName(QStringLiteral("Btn_PzSave"));
    auto* pzExit = new QPushButton(QStringLiteral("退出"), Panel_Pz);
    pzExit->setObjectName(QStringLiteral("Btn_PzExit"));
    pp->addWidget(pzSave, 2, 1);
    pp->addWidget(pzExit, 3, 1);
    Panel_Pz->hide();
    // Only the save button writes the options. The exit button hides the panel and leaves both the
    // stored text and the check list alone.
    connect(pzSave, &QPushButton::clicked, this, [this] { saveOptions(Memo_Pz->toPlainText()); });
    connect(pzExit, &QPushButton::clicked, Panel_Pz, &QWidget::hide);
}

// One numeric field per entry of goods::kPriceFields. The index is the contract: the same number
// selects the dataset field in loadFromList(), the slot in input() and the field focused when
// checkInput() refuses a price.
QWidget* TF_PartBasic::buildPricePage()
{
    auto* page = new QWidget(PageControl1);
    auto* grid = new QGridLayout(page);
    // Three prices to a row, each taking a label column and a field column. Index 4 lands in row 1
    // with its label in column 2 and its field in column 3; index 8 lands in row 2, columns 4 and
    // 5.
    for (int i = 0; i < goods::kPriceCount; ++i) {
        auto* edit = makeNumericEdit(page, QString::fromLatin1(goods::kPriceFields[std::size_t(i)]), 4);
        edit->setEmptyText(QStringLiteral("0.00"));
        edit->setText(QStringLiteral("0.00"));
        prices[std::size_t(i)] = edit;
        grid->addWidget(new QLabel(QString::fromUtf8(goods::kPriceLabels[std::size_t(i)]) + QStringLiteral("："), page),
                        i / 3, (i % 3) * 2, Qt::AlignRight);
        grid->addWidget(edit, i / 3, (i % 3) * 2 + 1);
    }
    grid->setRowStretch(3, 1);
    return page;
}

// The loop index is at once the button id, the array index and the commission mode kept in the
// record's "tc" field, so the captions cannot be reordered without changing what stored records
// mean.
QWidget* TF_PartBasic::buildCommissionPage()
{
    auto* page = new QWidget(PageControl1);
    auto* grid = new QGridLayout(page);
    const char* captions[] = {"该商品没有提成", "该商品消费一件提成", "该商品按销售额提", "该商品按销售利润提"};
    const char* units[] = {"", "元", "%", "%"};
    auto* group = new QButtonGroup(page);
    for (int i = 0; i < 4; ++i) {
        const auto n = std::size_t(i);
        commission[n] = makeRadioButton(page, QStringLiteral("RadioButton_Tc%1").arg(i),
                                        QString::fromUtf8(captions[i]));
        group->addButton(commission[n], i);
        grid->addWidget(commission[n], i, 0);
        // Mode 0 means no commission and has no amount, so commissionValue[0] stays null and must
        // not be dereferenced.
        if (i > 0) {
            commissionValue[n] = makeNumericEdit(page, QStringLiteral("Edit_Tc%1").arg(i), 2, false);
            commissionValue[n]->setEmptyText(QStringLiteral("0.00"));
            commissionValue[n]->setText(QStringLiteral("0.00"));
            grid->addWidget(commissionValue[n], i, 1);
            grid->addWidget(new QLabel(QString::fromUtf8(units[i]), page), i, 2);
        }
    }
    commission[0]->setChecked(true);
    // Has to follow the loop, since it touches the amount fields 1 to 3. It leaves all three
    // disabled.
    setCommissionMode(0);
    // idClicked comes from user clicks only. Loading a record therefore has to call
    // setCommissionMode() itself and does not move the focus.
    connect(group, &QButtonGroup::idClicked, this, [this](int mode) {
        setCommissionMode(mode);
        if (mode > 0) commissionValue[std::size_t(mode)]->setFocus();
    });
    CheckBox_Tclb = makeCheckBox(page, QStringLiteral("CheckBox_Tclb"), QStringLiteral("该类别商品都按该提成模式"));
    grid->addWidget(CheckBox_Tclb, 4, 0, 1, 3);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(5, 1);
    return page;
}

QWidget* TF_PartBasic::buildSplitUnitPage()
{
    auto* page = new QWidget(PageControl1);
    auto* grid = new QGridLayout(page);
    ComboBox_AUnit = makeComboBox(page, QStringLiteral("ComboBox_AUnit"), ComboStyle::DropDown);
    Edit_Tm1 = makeEdit(page, QStringLiteral("Edit_Tm1"));
    Edit_Tm1->setMaxLength(50);
    Edit_Connec = makeNumericEdit(page, QStringLiteral("Edit_Connec"), 0, false);
    // One by default, and resetForNext() restores the same value.
    Edit_Connec->setText(QStringLiteral("1"));
    Edit_ATrade = makeNumericEdit(page, QStringLiteral("Edit_ATrade"), 4);
    Edit_ARetail = makeNumericEdit(page, QStringLiteral("Edit_ARetail"), 4);
    Edit_AMember = makeNumericEdit(page, QStringLiteral("Edit_AMember"), 4);
    for (NumericEdit* e : {Edit_ATrade, Edit_ARetail, Edit_AMember}) {
        e->setEmptyText(QStringLiteral("0.00"));
        e->setText(QStringLiteral("0.00"));
    }
    const std::pair<const char*, QWidget*> rows[] = {{"辅助单位：", ComboBox_AUnit}, {"辅助单位条码：", Edit_Tm1},
                                                     {"单位关系：", Edit_Connec},    {"批发价格：", Edit_ATrade},
                                                     {"零售价格：", Edit_ARetail},   {"会员售价：", Edit_AMember}};
    // Fills down the columns, unlike the price page: index 4 gives row 1 in the second pair of
    // columns, so the first three fields stand on the left and the last three on the right.
    for (int i = 0; i < 6; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(rows[i].first), page), i % 3, (i / 3) * 2, Qt::AlignRight);
        grid->addWidget(rows[i].second, i % 3, (i / 3) * 2 + 1);
    }
    grid->setRowStretch(3, 1);
    return page;
}

QWidget* TF_PartBasic::buildPicturePage()
{
    auto* page = new QWidget(PageControl1);
    auto* row = new QHBoxLayout(page);
    Image1 = new QLabel(page);
    Image1->setObjectName(QStringLiteral("Image1"));
    // setPicture() scales to this size, so the fixed size also sets how large the thumbnail can
    // be.
    Image1->setFixedSize(160, 120);
    Image1->setFrameShape(QFrame::Box);
    Image1->setAlignment(Qt::AlignCenter);
    // A plain label has no signals for double clicks or hovering, so eventFilter() handles them.
    Image1->installEventFilter(this);
    row->addWidget(Image1);
    auto* side = new QVBoxLayout;
    const struct {
        const char* name;
        const char* caption;
        void (TF_PartBasic::*slot)();
    } buttons[] = {{"Btn_Choose", "选择图片", &TF_PartBasic::choosePicture},
                   {"Btn_Enlarge", "放大显示", &TF_PartBasic::enlargePicture}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), page);
        button->setObjectName(QString::fromLatin1(b.name));
        connect(button, &QPushButton::clicked, this, b.slot);
        side->addWidget(button);
    }
    auto* clear = new QPushButton(QStringLiteral("清除图片"), page);
    clear->setObjectName(QStringLiteral("Btn_Clear"));
    // Only the picture held by the dialog is dropped here. The server learns of it at the next
    // successful save, when sendPicture() sends empty data.
    connect(clear, &QPushButton::clicked, this, [this] { setPicture({}); });
    side->addWidget(clear);
    side->addWidget(new QLabel(QStringLiteral("商品图片必须为jpg格式。"), page));
    side->addStretch();
    row->addLayout(side);
    row->addStretch();
    return page;
}

// Loads the stored choices for the editable lists. The split-unit list is copied from the unit
// list instead of being read again, so the unit list has to be filled first.
void TF_PartBasic::fillLists()
{
    Get_dwxx(ComboBox_Unit);
    ComboBox_AUnit->clear();
    for (int i = 0; i < ComboBox_Unit->count(); ++i) ComboBox_AUnit->addItem(ComboBox_Unit->itemText(i));
    Get_bxsm(ComboBox_Bxsm);
    Get_Brand(ComboBox_Brand);
    // Filling an empty combo box selects its first entry. Index -1 undoes that, so a new goods
    // does not silently get the first unit or brand.
    for (QComboBox* c : {ComboBox_Unit, ComboBox_AUnit, ComboBox_Bxsm, ComboBox_Brand}) c->setCurrentIndex(-1);
}

// Asks the server for the next goods code. On failure the field is emptied, so the code of the
// goods saved before cannot remain and be used again by mistake.
void TF_PartBasic::fetchAutoCode()
{
    PublicState& s = pub();
    QString code;
    if (callServerChecked([&] { return s._Server->Get_AutoSpid(s.Client_Database, s.Result_Str, code); }))
        Edit_Spid->setText(code);
    else Edit_Spid->clear();
}

// Enables only the amount field of the given mode and checks its radio button. The mode must be 0
// to 3, because it indexes the arrays directly; loadFromList() tests the stored value before
// calling. Mode 2, for example, enables field 2 and disables 1 and 3, and the disabled fields keep
// their text.
void TF_PartBasic::setCommissionMode(int mode)
{
    for (int i = 1; i < 4; ++i) commissionValue[std::size_t(i)]->setEnabled(i == mode);
    if (commission[std::size_t(mode)] && !commission[std::size_t(mode)]->isChecked())
        commission[std::size_t(mode)]->setChecked(true);
}

void TF_PartBasic::showCommissionCaption()
{
    const QString caption = QLatin1Char('"') + Edit_Type->text() + QStringLiteral("\"类商品都按该提成模式");
    CheckBox_Tclb->setText(caption);
    // The width is estimated at 12 pixels per character plus 15 for the box. The fixed words and
    // quotes make 12 characters, so a category name of two gives 14 characters and 183 pixels.
    CheckBox_Tclb->setFixedWidth(12 * int(caption.size()) + 15);
}

// Caption and code have to change together: the caption is what the user sees and what the tree
// search compares, while input() sends only LbID.
void TF_PartBasic::presetCategory(const QString& caption, const QString& code)
{
    Edit_Type->setText(caption);
    LbID = code;
}

// Shows or hides the category tree under its field. On opening it tries to select the category
// whose caption is in the field; with several nodes of the same caption the first in tree order
// wins. When nothing matches, the first top-level node is opened instead.
void TF_PartBasic::toggleCategoryPanel()
{
    if (Panel_Type->isVisible()) {
        Panel_Type->hide();
        return;
    }
    QTreeWidgetItem* found = nullptr;
    if (!Edit_Type->text().isEmpty()) {
        for (QTreeWidgetItemIterator it(TreeView); *it && !found; ++it)
            if ((*it)->text(0) == Edit_Type->text()) found = *it;
    }
    if (found) TreeView->setCurrentItem(found);
    else if (TreeView->topLevelItemCount() > 0) TreeView->topLevelItem(0)->setExpanded(true);
    const QRect at = Edit_Type->geometry();
    // The panel follows the field's width but is at least 220 wide: a field of 180 gives a panel
    // of 220, a field of 300 gives 300.
    Panel_Type->setGeometry(at.left(), at.bottom() + 1, std::max(at.width(), 220), 260);
    Panel_Type->show();
    Panel_Type->raise();
    TreeView->setFocus();
}

// Takes the current node as the category. With no node selected, or on the root, it does nothing
// and leaves the panel open for another choice. The root is recognised by its caption or by its
// code, so goods cannot be filed under it from here.
void TF_PartBasic::chooseCategory()
{
    QTreeWidgetItem* node = TreeView->currentItem();
    if (!node) return;
    const TTree_NodeDate data = nodeDate(node);
    if (node->text(0) == QStringLiteral("所有类型") || data.Num == QLatin1String(goods::kRootCategory)) return;
    presetCategory(data.Caption, data.Num);
    Panel_Type->hide();
}

void TF_PartBasic::saveOptions(const QString& text)
{
    // The database is written first. If that fails, the check list keeps its old options and the
    // panel stays open with the typed text.
    if (!Exec_SQL(goods::optionListStatement(text))) return;
    CheckList_Pz->setOptions(optionLines(text));
    Panel_Pz->hide();
}

// Opens the list editor and then reloads the combo boxes from it. The lists are refilled however
// the editor was closed.
void TF_PartBasic::editList(int page)
{
    TF_Unit* editor = nullptr;
    {
        // The inner block ends the busy cursor before exec(), so it covers building the editor but
        // not the time the user spends in it.
        ui::BusyCursor busy;
        editor = new TF_Unit(this);
        editor->setPage(page);
    }
    editor->exec();
    // clear() also wipes the edit text, and adding items selects the first one. The text is
    // therefore saved first and put back last, so a value already entered survives even if it is
    // no longer in the list.
    const auto refill = [](QComboBox* combo, const QStringList& items) {
        const QString text = combo->currentText();
        combo->clear();
        combo->addItems(items);
        combo->setCurrentIndex(-1);
        combo->setEditText(text);
    };
    refill(ComboBox_Unit, editor->units());
    refill(ComboBox_AUnit, editor->units());
    refill(ComboBox_Bxsm, editor->warrantyTexts());
    refill(ComboBox_Brand, editor->models());
    // The editor is read after exec() returns, so it can be deleted only once all the lists are
    // refilled.
    delete editor;
}

// Copies one list row into the widgets and the members that input() reads. It does not switch the
// mode; that is left to setChangeMode().
void TF_PartBasic::loadFromList(const DataSet& r)
{
    auto text = [&](const char* f) { return r.value(QString::fromLatin1(f)).toString(); };
    Edit_Spid->setText(text("P_ID"));
    Edit_Name->setText(text("P_Name"));
    // Setting the name by code does not emit editingFinished, so the stored short name is kept and
    // not derived again from the name.
    Edit_NameShort->setText(text("P_NameShort"));
    ComboBox_Gg->setEditText(text("P_Type"));
    presetCategory(text("cx"), text("P_Specifications"));
    Edit_Tm->setText(text("P_Tm"));
    Edit_Tm1->setText(text("P_Tm1"));
    ComboBox_Brand->setEditText(text("P_Brand"));
    ComboBox_Unit->setEditText(text("P_Unit"));
    ComboBox_AUnit->setEditText(text("P_A_Unit"));
    Edit_Connec->setText(text("Unit_Connec"));
    // The text is kept apart from the combo box because findText() gives -1 for an unknown mode
    // and blanks the box. input() reads this member, so an unknown mode is saved back unchanged.
    m_loadedCosting = text("P_Costing");
    ComboBox_Costing->setCurrentIndex(ComboBox_Costing->findText(m_loadedCosting));
    Edit_StockUp->setText(text("P_StockUp"));
    Edit_StockDown->setText(text("P_StockDown"));
    // The number is held in the member that input() sends; the hidden edit only mirrors it.
    m_warrantyMonths = int(r.value(QStringLiteral("bxq")).toInt());
    Edit_Bxq->setText(QString::number(m_warrantyMonths));
    Edit_Address->setText(text("P_Address"));
    CheckList_Pz->setCheckedText(text("P_Pz"));
    ComboBox_Bxsm->setEditText(text("p_bxsm"));
    Edit_BZ->setText(text("P_BZ"));
    // In this order, so the member price read last wins over the copy from the retail price.
    for (int i = 0; i < goods::kPriceCount; ++i)
        prices[std::size_t(i)]->setText(priceText(r.value(QString::fromLatin1(goods::kPriceFields[std::size_t(i)]))));
    CheckBox_StopUse->setChecked(r.value(QStringLiteral("P_StopUse")).toBool());
    (r.value(QStringLiteral("Kc_SP")).toInt() != 0 ? Radio_NotStocked : Radio_Stocked)->setChecked(true);
    const int tc = int(r.value(QStringLiteral("tc")).toInt());
    // A mode outside 0 to 3 would index past the arrays, so it is ignored and the current choice
    // stays. For mode 2 the stored amount goes into field 2 only.
    if (tc >= 0 && tc <= 3) {
        setCommissionMode(tc);
        if (tc > 0) commissionValue[std::size_t(tc)]->setText(priceText(r.value(QStringLiteral("Tc_Money"))));
    }
    Edit_ATrade->setText(priceText(r.value(QStringLiteral("P_A_Purchase_Price"))));
    // Retail before member here too: setting retail copies it into the member field, and the next
    // line puts the stored member price back.
    Edit_ARetail->setText(priceText(r.value(QStringLiteral("P_A_RetailPrice"))));
    Edit_AMember->setText(priceText(r.value(QStringLiteral("P_A_Member_Price"))));

    DataSet image;
    // The list row carries no picture, so it is read separately by goods code. No row, empty data
    // or bytes that do not decode leave the current picture as it is.
    if (Select_SQL(goods::pictureQuery(text("P_ID")), image) && !image.isEmpty()) {
        const QByteArray bytes = image.value(0).toBytes();
        QImage picture;
        if (!bytes.isEmpty() && picture.loadFromData(bytes, "JPG")) setPicture(picture);
    }
}

// Locks the code, so the save goes to the record that was loaded, and hides the continue option,
// because save() closes the dialog in this mode whatever the box says.
void TF_PartBasic::setChangeMode()
{
    m_changeMode = true;
    Edit_Spid->setEnabled(false);
    CheckBox3->hide();
    setWindowTitle(QStringLiteral("修改商品信息"));
}

// Takes a snapshot of the form without checking or changing anything. Texts go in as typed, and
// judging them is left to goods::checkInput().
goods::EditorInput TF_PartBasic::input() const
{
    goods::EditorInput in;
    in.changeMode = m_changeMode;
    in.code = Edit_Spid->text();
    in.name = Edit_Name->text();
    in.unit = ComboBox_Unit->currentText();
    in.splitUnit = ComboBox_AUnit->currentText();
    in.relation = Edit_Connec->text();
    in.type = ComboBox_Gg->currentText();
    in.categoryCode = LbID;
    in.brand = ComboBox_Brand->currentText();
    in.maker = Edit_Address->text();
    // Costing mode and warranty months come from members, not from their hidden widgets. A change
    // made only in those widgets would not reach the packet.
    in.costing = m_loadedCosting;
    in.barcode = Edit_Tm->text();
    in.splitBarcode = Edit_Tm1->text();
    in.remark = Edit_BZ->text();
    in.warrantyText = ComboBox_Bxsm->currentText();
    in.configuration = CheckList_Pz->checkedText();
    for (int i = 0; i < goods::kPriceCount; ++i) in.prices[std::size_t(i)] = prices[std::size_t(i)]->text();
    in.warrantyMonths = m_warrantyMonths;
    in.stockUp = int(Edit_StockUp->value());
    in.stockDown = int(Edit_StockDown->value());
    in.stopUse = CheckBox_StopUse->isChecked();
    in.notStocked = Radio_NotStocked->isChecked();
    for (int i = 0; i < 4; ++i)
        if (commission[std::size_t(i)]->isChecked()) in.commissionMode = i;
    // Only the amount beside the chosen mode is taken. Text left in the other, disabled fields is
    // ignored.
    if (in.commissionMode > 0) in.commissionValue = commissionValue[std::size_t(in.commissionMode)]->text();
    in.wholeCategory = CheckBox_Tclb->isChecked();
    in.splitRetail = Edit_ARetail->text();
    in.splitMember = Edit_AMember->text();
    in.splitTrade = Edit_ATrade->text();
    return in;
}

// Checks, sends the goods, then sends the picture. It returns false when the input is refused or
// the server call fails, and then the dialog stays open with everything typed so far.
bool TF_PartBasic::save()
{
    const goods::EditorInput in = input();
    if (const std::optional<goods::Refusal> refused = goods::checkInput(in)) {
        ui::info(refused->message);
        // A price index of zero or more points into prices. Its tab is brought to the front first,
        // since a field on a hidden page cannot show the focus. Refusals naming neither a price,
        // the code nor the name go to the category field.
        if (refused->price >= 0) {
            PageControl1->setCurrentIndex(0);
            prices[std::size_t(refused->price)]->setFocus();
        } else if (refused->field == QLatin1String("code")) {
            Edit_Spid->setFocus();
        } else if (refused->field == QLatin1String("name")) {
            Edit_Name->setFocus();
        } else {
            Edit_Type->setFocus();
        }
        return false;
    }
    ui::BusyCursor busy;
    DataSet cds;
    goods::fillGoodsPacket(in, cds);
    PublicState& s = pub();
    if (!callServerChecked([&] {
            return s._Server->Update_Spxx(s.Client_Database, s.Result_Str, rpc::Variant::fromDataSet(cds),
                                          m_changeMode ? 1 : 0);
        }))
        return false;
    // Has to come after the goods is stored and before resetForNext(), which replaces the code in
    // Edit_Spid that this call uses to address the picture.
    sendPicture();
    if (m_changeMode || !CheckBox3->isChecked()) accept();
    else resetForNext();
    return true;
}

// Sends the held picture as JPG. With no picture the byte array stays empty and the call is still
// made, which is how a removed picture gets to the server.
void TF_PartBasic::sendPicture()
{
    QByteArray bytes;
    // The writing buffer ends with this block, before a second buffer opens the same bytes for
    // reading from the start.
    if (!m_picture.isNull()) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        m_picture.save(&buffer, "JPG");
    }
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    const OleVariant picture = StreamToVariant(stream);
    PublicState& s = pub();
    // A refused picture is told; the goods stays saved.
    callServerChecked(
        [&] { return s._Server->Update_Image(s.Client_Database, s.Result_Str, Edit_Spid->text().trimmed(), picture); });
}

// Prepares the form for the next goods in a series. Category, unit, ticked options, warranty text
// and commission are not touched, so similar goods can be entered without choosing them again.
void TF_PartBasic::resetForNext()
{
    ComboBox_Brand->setEditText(QString());
    ComboBox_Gg->setEditText(QString());
    fetchAutoCode();
    for (NumericEdit* p : prices) p->setText(QStringLiteral("0.00"));
    Radio_Stocked->setChecked(true);
    for (QLineEdit* e : {Edit_Tm, Edit_Name, Edit_BZ, Edit_Address, Edit_Tm1}) e->clear();
    ComboBox_AUnit->setEditText(QString());
    Edit_Connec->setText(QStringLiteral("1"));
    for (NumericEdit* e : {Edit_ATrade, Edit_ARetail, Edit_AMember}) e->setText(QStringLiteral("0.00"));
    ComboBox_Costing->setCurrentIndex(0);
    Edit_StockUp->setText(QStringLiteral("0"));
    Edit_StockDown->setText(QStringLiteral("0"));
    // Member and hidden edit are reset together, because input() reads only the member.
    m_warrantyMonths = 12;
    Edit_Bxq->setText(QStringLiteral("12"));
    Edit_Spid->setFocus();
}

// Keeps the picture in full size for saving and enlarging and shows a scaled copy. The proportions
// are kept within 160 by 120: an image of 1600 by 1200 fills the label, one of 800 by 800 is shown
// at 120 by 120.
void TF_PartBasic::setPicture(const QImage& image)
{
    m_picture = image;
    if (image.isNull()) Image1->clear();
    else
        Image1->setPixmap(
            QPixmap::fromImage(image.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// A cancelled dialog or a file that cannot be loaded leaves the earlier picture in place. The new
// one is only held here until the goods is saved.
void TF_PartBasic::choosePicture()
{
    const QString path = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("*.jpg (*.jpg)"));
    if (path.isEmpty()) return;
    QImage image;
    if (!image.load(path, "JPG")) {
        ui::info(QStringLiteral("商品图片必须为jpg格式。"));
        return;
    }
    setPicture(image);
}

void TF_PartBasic::enlargePicture()
{
    if (m_picture.isNull()) return;
    TF_Image viewer(this);
    viewer.setPicture(m_picture);
    viewer.exec();
}

// Returns true whether or not the save succeeded; the outcome has already been shown to the user
// by save().
bool TF_PartBasic::onF5()
{
    save();
    return true;
}

// The price page and the split-unit page walk their own fields and end on "保存(F5)"; the
// rest of the form walks the enter chain.
bool TF_PartBasic::onEnter(QWidget* focused)
{
    // The fields are listed in the order Enter visits them. The lists are rebuilt on each call
    // from the current widget pointers.
    const QList<QWidget*> pages[] = {
        {prices.begin(), prices.end()},
        {ComboBox_AUnit, Edit_Tm1, Edit_Connec, Edit_ATrade, Edit_ARetail, Edit_AMember},
    };
    for (const QList<QWidget*>& chain : pages) {
        // The focus may sit on a child inside a field, so ancestors count as well. In the
        // split-unit list, Edit_Connec is at 2 and leads to Edit_ATrade; Edit_AMember is at 5, the
        // last, and leads to the save button.
        qsizetype at = -1;
        for (qsizetype i = 0; i < chain.size(); ++i)
            if (focused == chain[i] || chain[i]->isAncestorOf(focused)) at = i;
        if (at < 0) continue;
        if (at + 1 < chain.size()) chain[at + 1]->setFocus();
        else Btn_Save->setFocus();
        return true;
    }
    return FormBase::onEnter(focused);
}

bool TF_PartBasic::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1) {
        switch (event->type()) {
        case QEvent::MouseButtonDblClick:
            // A double click on an empty frame asks for a file, on a filled one it opens the
            // viewer. The event is consumed, while hover events go on to the base class.
            m_picture.isNull() ? choosePicture() : enlargePicture();
            return true;
        case QEvent::Enter:
            if (!m_picture.isNull()) {
                // Created at the first hover and reused afterwards, with the dialog as its owner.
                // The tooltip flag makes it a window of its own, so it can reach beyond the
                // dialog's edge.
                if (!m_preview) {
                    m_preview = new QLabel(this, Qt::ToolTip);
                    m_preview->setObjectName(QStringLiteral("Image_Preview"));
                    m_preview->setFrameShape(QFrame::Box);
                }
                m_preview->setPixmap(
                    QPixmap::fromImage(m_picture.scaled(360, 270, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
                m_preview->adjustSize();
                // As a separate window it is placed in screen coordinates, 8 pixels to the right
                // of the thumbnail.
                m_preview->move(Image1->mapToGlobal(QPoint(Image1->width() + 8, 0)));
                m_preview->show();
            }
            break;
        case QEvent::Leave:
            // Null until a picture has been hovered over for the first time.
            if (m_preview) m_preview->hide();
            break;
        default:
            break;
        }
    }
    return FormBase::eventFilter(watched, event);
}

// accept() and reject() both end here, so this runs whether the goods was saved or the dialog was
// left.
void TF_PartBasic::done(int result)
{
    // The preview is a separate window and could otherwise stay on screen after the dialog is
    // gone.
    if (m_preview) m_preview->hide();
    // The category changes made here reach the main window's cached tree.
    if (TForm1* main = Form1()) CopyTree(TreeView, main->RzTreeView1);
    FormBase::done(result);
}

}   // namespace qm
