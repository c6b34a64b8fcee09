/*
 * One form serves two stock operations: bundling several goods into one product, and splitting one
 * product into several goods. The kind given to the constructor selects the wording, the
 * quantity's precision, the recipe and the server call. Choosing a product loads its recipe into
 * CDS_Kb, goods from the second search are added with a coefficient asked for in TF_cfsl, and each
 * line's total is coefficient times product quantity. save() checks the input, sends a header and
 * the lines to the server, and empties the sheet only when the server accepts.
 */
#include "backoffice/inventory/AssemblyForms.h"
#include "backoffice/inventory/StockDocumentQueries.h"
#include "backoffice/settings/ListForm.h"
#include "core/docs/DocumentPackets.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

namespace qm {

namespace {

// Everything that differs in wording between the two kinds. "product" is the single goods being
// built or taken apart, "other" the goods in the lines; recipeKind selects which stored recipe is
// read.
struct Words {
    const char* formName;
    const char* caption;
    const char* productBox;
    const char* quantityLabel;
    const char* quantityNote;
    const char* productWarehouse;
    const char* otherBox;
    const char* otherWarehouse;
    const char* recipe;
    const char* saveButton;
    const char* coefficient;
    const char* total;
    const char* productWarehouseMissing;
    const char* otherWarehouseMissing;
    const char* productMissing;
    const char* linesMissing;
    const char* sameGoods;
    int recipeKind;
};

// The texts are filled in by position, so a new member of Words needs its value at the same place
// in both lists. Both objects are static, which keeps the returned reference valid. The warehouse
// captions swap sides: where the product is stored when bundling, it is taken from when splitting.
const Words& wordsOf(AssemblyForm::Kind k)
{
    static const Words bundle{"F_KC_kb",
                              "捆绑商品",
                              "选择捆绑成的商品",
                              "捆绑数量：",
                              "捆绑数量是打算捆绑成多少个商品",
                              "存放仓库：",
                              "选择要捆绑的商品",
                              "捆绑仓库：",
                              "自动保存捆绑关系和捆绑系数",
                              "捆绑(F5)",
                              "捆绑系数",
                              "所需数量",
                              "请选择存放仓库！",
                              "请选择捆绑仓库！",
                              "请选择捆绑成的商品！",
                              "请选择要捆绑的商品！",
                              "要捆绑的商品与捆绑成的商品不能相同！",
                              2};
    static const Words split{"F_KC_cf",
                             "商品拆分",
                             "选择要拆分的商品",
                             "拆分数量：",
                             "拆分数量是要用多少商品来拆分",
                             "拆分仓库：",
                             "选择拆分成的商品",
                             "存放仓库：",
                             "自动保存拆分关系和拆分系数",
                             "拆分(F5)",
                             "拆分系数",
                             "拆分总数",
                             "请选择拆分仓库！",
                             "请选择存放仓库！",
                             "请选择要拆分的商品！",
                             "请选择拆分成的商品！",
                             "要拆分的商品与拆分成的商品不能相同！",
                             1};
    return k == AssemblyForm::Kind::Bundle ? bundle : split;
}

// The literals hold Chinese text in UTF-8, which fromLatin1 would garble; field and object names
// are plain ASCII and can use it.
QString U(const char* s) { return QString::fromUtf8(s); }

QString textOf(DataSet& d, const char* field) { return d.fieldByName(QString::fromLatin1(field)).asString(); }

// Shared by the product list and the list of the other goods, since both are filled by the same
// query.
const QList<GridColumn> kSearchColumns = {{"P_ID", "商品编码", 90},
                                          {"P_Name", "商品名称", 200},
                                          {"P_Unit", "单位", 50},
                                          {"P_Brand", "规格型号", 100},
                                          {"P_RetailPrice", "销售价格", 80, true, "0.00"},
                                          {"Part_SL", "库存数量", 70}};

}   // namespace

// ---- TF_cfsl ---------------------------------------------------------------------------------

TF_cfsl::TF_cfsl(QWidget* parent) : FormBase(QStringLiteral("F_cfsl"), QStringLiteral("输入拆分数量"), parent)
{
    auto* layout = new QVBoxLayout(this);
    m_goods = new QLabel(this);
    m_goods->setObjectName(QStringLiteral("Label_spxx"));
    layout->addWidget(m_goods);
    auto* row = new QHBoxLayout;
    Label_xs = new QLabel(QStringLiteral("拆分系数："), this);
    Label_xs->setObjectName(QStringLiteral("Label_xs"));
    // Three decimals, the same precision to which coefficient() rounds.
    AdvEdit3 = makeNumericEdit(this, QStringLiteral("AdvEdit3"), 3, true);
    AdvEdit3->setText(QStringLiteral("1.000"));
    row->addWidget(Label_xs);
    row->addWidget(AdvEdit3, 1);
    layout->addLayout(row);
    Label_sm = new QLabel(QStringLiteral("一个被拆商品可以拆成多少个该商品"), this);
    Label_sm->setObjectName(QStringLiteral("Label_sm"));
    layout->addWidget(Label_sm);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("保存(F5)"));
    Button2 = makeButton(this, QStringLiteral("Button2"), QStringLiteral("退出(Esc)"));
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, [this] { save(); });
    connect(Button2, &QPushButton::clicked, this, [this] { reject(); });
    resize(360, 170);
}

void TF_cfsl::setBundleWording()
{
    // The constructor sets the splitting texts, so only bundling needs this call. The tag makes
    // save() use the matching wording in its message.
    m_tag = 1;
    setWindowTitle(QStringLiteral("输入捆绑数量"));
    Label_xs->setText(QStringLiteral("捆绑系数："));
    Label_sm->setText(QStringLiteral("多少个该商品捆绑成一个被捆商品"));
}

void TF_cfsl::setGoods(const QString& code, const QString& name, const QString& unit, const QString& model)
{
    m_goods->setText(
        QStringLiteral("商品编码：%1\n商品名称：%2\n单位：%3    规格型号：%4").arg(code, name, unit, model));
}

// Rounds to three decimals: 0.3336 becomes 333.6, then 334, then 0.334. An input of 0.0004 becomes
// 0 and is refused by save().
double TF_cfsl::coefficient() const { return std::round(AdvEdit3->value() * 1000) / 1000; }

void TF_cfsl::save()
{
    // Comparing with exact 0 works because the value is already rounded. The dialog stays open, so
    // the caller gets Accepted only with a coefficient other than 0.
    if (coefficient() == 0) {
        ui::messageBox(m_tag == 1 ? QStringLiteral("捆绑系数不能为0！") : QStringLiteral("拆分系数不能为0！"),
                       ui::kCaptionInfo, ui::Icon::Information);
        AdvEdit3->setFocus();
        return;
    }
    accept();
}

bool TF_cfsl::onF5()
{
    // Returns true even when the coefficient was refused, because the key has been dealt with
    // either way.
    save();
    return true;
}

bool TF_cfsl::onEnter(QWidget* focused)
{
    // Enter in the only input field saves directly; anywhere else the base class decides.
    if (focused == AdvEdit3) {
        save();
        return true;
    }
    return FormBase::onEnter(focused);
}

// ---- AssemblyForm ----------------------------------------------------------------------------

AssemblyForm::AssemblyForm(Kind kind, QWidget* parent)
    : FormBase(U(wordsOf(kind).formName), U(wordsOf(kind).caption), parent), m_kind(kind)
{
    const Words& w = wordsOf(kind);
    const bool bundle = kind == Kind::Bundle;
    auto* layout = new QVBoxLayout(this);

    // Builds one result list with its two buttons. The grid pointer is taken by reference so that
    // the member is set, and the data set must be a member because the grid keeps showing it after
    // the constructor.
    auto searchPanel = [this](const char* name, DataGrid*& grid, DataSet& data, bool product) {
        auto* panel = new QWidget(this);
        panel->setObjectName(QString::fromLatin1(name));
        auto* v = new QVBoxLayout(panel);
        v->setContentsMargins(0, 0, 0, 0);
        grid = new DataGrid(panel);
        grid->setObjectName(product ? QStringLiteral("DBGridEh2") : QStringLiteral("DBGridEh3"));
        grid->setDataSet(&data, kSearchColumns);
        grid->setRowSelect(true);
        grid->setMinimumHeight(150);
        v->addWidget(grid);
        auto* bar = new QHBoxLayout;
        bar->addStretch(1);
        QPushButton* choose = makeButton(panel, product ? QStringLiteral("BitBtn1") : QStringLiteral("BitBtn3"),
                                         QStringLiteral("选中"));
        QPushButton* cancel = makeButton(panel, product ? QStringLiteral("BitBtn2") : QStringLiteral("BitBtn4"),
                                         QStringLiteral("取消"));
        bar->addWidget(choose);
        bar->addWidget(cancel);
        v->addLayout(bar);
        // Button and double click lead to the same choice; Enter in the grid reaches it through
        // onEnter().
        connect(choose, &QPushButton::clicked, this, [this, product] { product ? chooseProduct() : chooseOther(); });
        connect(cancel, &QPushButton::clicked, panel, &QWidget::hide);
        connect(grid, &QAbstractItemView::doubleClicked, this,
                [this, product] { product ? chooseProduct() : chooseOther(); });
        // Hidden until search() shows it; whether it is visible also decides if typing refreshes
        // the list.
        panel->hide();
        return panel;
    };

    // The product.
    auto* productBox = new QGroupBox(U(w.productBox), this);
    productBox->setObjectName(QStringLiteral("GroupBox1"));
    auto* pg = new QGridLayout(productBox);
    AdvEdit1 = makeEdit(productBox, QStringLiteral("AdvEdit1"));
    AdvEdit1->setToolTip(QStringLiteral("可以输入商品编号、名称、名称简码、条码查询"));
    SpeedButton1 = makeButton(productBox, QStringLiteral("SpeedButton1"), QStringLiteral("查找商品"));
    // Bundles are made in whole numbers, while a split may use a fraction of the product.
    // quantity() applies the same difference to the value.
    AdvEdit2 = makeNumericEdit(productBox, QStringLiteral("AdvEdit2"), bundle ? 0 : 3, false);
    AdvEdit2->setText(bundle ? QStringLiteral("1") : QStringLiteral("1.000"));
    AdvComboBox1 = makeComboBox(productBox, QStringLiteral("AdvComboBox1"));
    // The warehouse names are copied when the form is built, so a later change of the list does
    // not reach an open form.
    AdvComboBox1->addItems(pub().Ware_Name);
    auto detail = [productBox](const char* name) {
        auto* l = new QLabel(productBox);
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumWidth(60);
        return l;
    };
    Label_spmc = detail("Label_spmc");
    Label_dw = detail("Label_dw");
    Label_ggxh = detail("Label_ggxh");
    Label_kcsl = detail("Label_kcsl");
    Label_xsdj = detail("Label_xsdj");
    pg->addWidget(new QLabel(QStringLiteral("商品编码："), productBox), 0, 0);
    pg->addWidget(AdvEdit1, 0, 1);
    pg->addWidget(SpeedButton1, 0, 2);
    pg->addWidget(new QLabel(U(w.quantityLabel), productBox), 0, 3);
    pg->addWidget(AdvEdit2, 0, 4);
    pg->addWidget(new QLabel(U(w.productWarehouse), productBox), 0, 5);
    pg->addWidget(AdvComboBox1, 0, 6);
    auto* details = new QHBoxLayout;
    // The loop copies the label pointers, so the labels must be created before it. The number is
    // the stretch: the name gets three times the width of the unit.
    for (auto [caption, label, stretch] : {std::tuple{"商品名称：", Label_spmc, 3},
                                           {"单位：", Label_dw, 1},
                                           {"规格型号：", Label_ggxh, 2},
                                           {"库存数量：", Label_kcsl, 1},
                                           {"销售单价：", Label_xsdj, 1}}) {
        details->addWidget(new QLabel(U(caption), productBox));
        details->addWidget(label, stretch);
    }
    pg->addLayout(details, 1, 0, 1, 7);
    auto* note = new QLabel(U(w.quantityNote), productBox);
    note->setStyleSheet(QStringLiteral("color: #1a5fb4;"));
    pg->addWidget(note, 2, 0, 1, 7);
    layout->addWidget(productBox);
    Panel_sp1 = searchPanel("Panel_sp1", DBGridEh2, CDS_Spxx1, true);
    layout->addWidget(Panel_sp1);

    // The other goods.
    auto* otherBox = new QGroupBox(U(w.otherBox), this);
    otherBox->setObjectName(QStringLiteral("GroupBox2"));
    auto* og = new QHBoxLayout(otherBox);
    AdvEdit3 = makeEdit(otherBox, QStringLiteral("AdvEdit3"));
    AdvEdit3->setToolTip(QStringLiteral("可以输入商品编号、名称、名称简码、条码查询"));
    SpeedButton5 = makeButton(otherBox, QStringLiteral("SpeedButton5"), QStringLiteral("查找商品"));
    AdvComboBox2 = makeComboBox(otherBox, QStringLiteral("AdvComboBox2"));
    AdvComboBox2->addItems(pub().Ware_Name);
    SpeedButton3 = makeButton(otherBox, QStringLiteral("SpeedButton3"), QStringLiteral("修改商品"));
    SpeedButton4 = makeButton(otherBox, QStringLiteral("SpeedButton4"), QStringLiteral("删除商品"));
    og->addWidget(new QLabel(QStringLiteral("商品编码："), otherBox));
    og->addWidget(AdvEdit3, 1);
    og->addWidget(SpeedButton5);
    og->addWidget(new QLabel(U(w.otherWarehouse), otherBox));
    og->addWidget(AdvComboBox2);
    og->addWidget(SpeedButton3);
    og->addWidget(SpeedButton4);
    layout->addWidget(otherBox);
    Panel_sp2 = searchPanel("Panel_sp2", DBGridEh3, CDS_Spxx2, false);
    layout->addWidget(Panel_sp2);

    // The fields have to exist before the grid below is bound to the data set and before
    // appendLine() sets values.
    docs::createLines(CDS_Kb, docs::PacketLayout::BundleLines);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // "sl" is the coefficient for one product and "zsl" the total for the whole quantity; only the
    // total is summed in the footer.
    DBGridEh1->setDataSet(&CDS_Kb,
                          {{"P_ID", "商品编码", 90, true, {}, FooterKind::Text, "记录数："},
                           {"P_Name", "商品名称", 200, true, {}, FooterKind::Count},
                           {"T_P_Tm", "条码", 110},
                           {"T_P_Unit", "单位", 50},
                           {"P_Brand", "规格型号", 100},
                           {"sl", U(w.coefficient), 70},
                           {"zsl", U(w.total), 70, true, {}, FooterKind::Sum}});
    DBGridEh1->setRowSelect(true);
    DBGridEh1->setFooterVisible(true);
    layout->addWidget(DBGridEh1, 1);

    auto* bottom = new QHBoxLayout;
    CheckBox2 = makeCheckBox(this, QStringLiteral("CheckBox2"), U(w.recipe), true);
    bottom->addWidget(CheckBox2);
    bottom->addStretch(1);
    Button5 = makeButton(this, QStringLiteral("Button5"), U(w.saveButton));
    Button6 = makeButton(this, QStringLiteral("Button6"), QStringLiteral("退出(Esc)"));
    bottom->addWidget(Button5);
    bottom->addWidget(Button6);
    layout->addLayout(bottom);

    connect(SpeedButton1, &QPushButton::clicked, this, [this] { searchProduct(); });
    connect(SpeedButton5, &QPushButton::clicked, this, [this] { searchOther(); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { changeLine(); });
    connect(SpeedButton4, &QPushButton::clicked, this, [this] { deleteLine(); });
    connect(Button5, &QPushButton::clicked, this, [this] { save(); });
    // Goes through onEscape() rather than closing directly, so that the grid layouts are saved
    // first.
    connect(Button6, &QPushButton::clicked, this, [this] { onEscape(); });
    // The line totals were worked out with the previous quantity and have to follow when the field
    // is left or Enter is pressed in it.
    connect(AdvEdit2, &QLineEdit::editingFinished, this, [this] { quantityLeft(); });
    // While a list is shown it follows what is typed.
    connect(AdvEdit1, &QLineEdit::textEdited, this, [this] {
        // textEdited reports only typing, not setText(), so writing the chosen code into the field
        // in chooseProduct() starts no new query.
        if (Panel_sp1->isVisible()) query(true);
    });
    connect(AdvEdit3, &QLineEdit::textEdited, this, [this] {
        if (Panel_sp2->isVisible()) query(false);
    });
    connect(CheckBox2, &QCheckBox::toggled, this, [this] { saveLastChoices({CheckBox2}); });
    // Double click changes a line only when splitting; when bundling, changing goes through
    // SpeedButton3.
    if (kind == Kind::Split) connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] { changeLine(); });
    loadLastChoices({CheckBox2});
    SetDBGrid(DBGridEh1);
    resize(900, 600);
}

double AssemblyForm::quantity() const
{
    // Bundling cuts off the fraction, so 2.9 counts as 2. Splitting rounds to three decimals:
    // 1.2346 stays 1.235 after 1234.6 becomes 1235.
    const double typed = AdvEdit2->value();
    return m_kind == Kind::Bundle ? std::trunc(typed) : std::round(typed * 1000) / 1000;
}

// Takes text, warehouse and target data set from the same side of the form, so that product and
// other goods never mix. Returns false when the query fails.
bool AssemblyForm::query(bool product)
{
    DataSet& data = product ? CDS_Spxx1 : CDS_Spxx2;
    const QString text = (product ? AdvEdit1 : AdvEdit3)->text();
    const QString warehouse = (product ? AdvComboBox1 : AdvComboBox2)->currentText();
    return Select_SQL(inventory::assemblyGoodsSql(text, warehouse), data);
}

void AssemblyForm::search(bool product)
{
    QWidget* panel = product ? Panel_sp1 : Panel_sp2;
    // Shown before the query, so that the list follows further typing even when the first search
    // finds nothing.
    panel->show();
    {
        // The extra block ends the busy cursor before a choice is made, since chooseOther() may
        // open a dialog that waits for the user.
        ui::BusyCursor busy;
        if (!query(product)) return;
    }
    DataSet& data = product ? CDS_Spxx1 : CDS_Spxx2;
    // No hit sends the user back to the search field, a single hit is chosen at once, and several
    // hits put the focus in the list.
    if (data.isEmpty()) {
        (product ? AdvEdit1 : AdvEdit3)->setFocus();
    } else if (data.recordCount() == 1) {
        data.first();
        product ? chooseProduct() : chooseOther();
    } else {
        (product ? DBGridEh2 : DBGridEh3)->setFocus();
    }
}

void AssemblyForm::searchProduct() { search(true); }
void AssemblyForm::searchOther() { search(false); }

void AssemblyForm::chooseProduct()
{
    // Also reached by Enter and the button on an empty list, where there is no record to read.
    if (CDS_Spxx1.isEmpty()) return;
    Panel_sp1->hide();
    AdvEdit2->setFocus();
    // The code is kept apart from the edit field: save() uses this member, so typing a new search
    // text does not change the chosen product until another one is picked.
    m_productId = textOf(CDS_Spxx1, "P_ID");
    m_productUnit = textOf(CDS_Spxx1, "P_Unit");
    AdvEdit1->setText(m_productId);
    Label_spmc->setText(textOf(CDS_Spxx1, "P_Name"));
    Label_dw->setText(m_productUnit);
    const QString model = textOf(CDS_Spxx1, "P_Brand");
    // When bundling, the label shows P_Type after the model, separated by a space.
    Label_ggxh->setText(m_kind == Kind::Bundle ? model + QLatin1Char(' ') + textOf(CDS_Spxx1, "P_Type") : model);
    Label_kcsl->setText(QString::number(CDS_Spxx1.fieldByName(QStringLiteral("Part_SL")).asFloat()));
    Label_xsdj->setText(QString::number(CDS_Spxx1.fieldByName(QStringLiteral("P_RetailPrice")).asFloat(), 'f', 2));

    // The recipe replaces whatever lines were there.
    DataSet recipe;
    // The same goods can have one recipe for bundling and another for splitting; recipeKind picks
    // 2 or 1.
    if (!Select_SQL(inventory::recipeSql(m_productId, wordsOf(m_kind).recipeKind), recipe)) return;
    CDS_Kb.emptyDataSet();
    for (recipe.first(); !recipe.eof(); recipe.next())
        appendLine(recipe, recipe.fieldByName(QStringLiteral("sl")).asFloat(), 0);
    CDS_Kb.first();
}

void AssemblyForm::chooseOther()
{
    if (CDS_Spxx2.isEmpty()) return;
    // A product cannot be a part of itself. The list stays open so that another row can be picked.
    if (textOf(CDS_Spxx2, "P_ID") == m_productId) {
        ui::messageBox(U(wordsOf(m_kind).sameGoods), ui::kCaptionInfo, ui::Icon::Information);
        DBGridEh3->setFocus();
        return;
    }
    Panel_sp2->hide();
    // Starts at a coefficient of 1. Cancelling gives no value, and then no line is added although
    // the list is already closed.
    const std::optional<double> k = askCoefficient(textOf(CDS_Spxx2, "P_ID"), textOf(CDS_Spxx2, "P_Name"),
                                                   textOf(CDS_Spxx2, "P_Unit"), textOf(CDS_Spxx2, "P_Brand"), 1);
    if (k) appendLine(CDS_Spxx2, *k, CDS_Spxx2.fieldByName(QStringLiteral("Part_SL")).asFloat());
}

std::optional<double> AssemblyForm::askCoefficient(const QString& code, const QString& name, const QString& unit,
                                                   const QString& model, double current)
{
    TF_cfsl dialog(this);
    if (m_kind == Kind::Bundle) dialog.setBundleWording();
    dialog.setGoods(code, name, unit, model);
    // Shown with three decimals, so a stored 2.5 appears as 2.500 and comes back unchanged when it
    // is accepted.
    dialog.AdvEdit3->setText(QString::number(current, 'f', 3));
    // An empty optional means cancelled, which callers must keep apart from a number.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.coefficient();
}

// The source may be a recipe or a search result, so both queries have to supply the fields read
// here, among them P_Type, P_Unit and p_tm. The lines use other names for some: P_Unit goes to
// T_P_Unit and p_tm to T_P_Tm.
void AssemblyForm::appendLine(DataSet& goods, double coefficient, double stock)
{
    CDS_Kb.append();
    CDS_Kb.setValue(QStringLiteral("P_ID"), textOf(goods, "P_ID"));
    CDS_Kb.setValue(QStringLiteral("P_Name"), textOf(goods, "P_Name"));
    CDS_Kb.setValue(QStringLiteral("P_Type"), textOf(goods, "P_Type"));
    CDS_Kb.setValue(QStringLiteral("P_Brand"), textOf(goods, "P_Brand"));
    CDS_Kb.setValue(QStringLiteral("T_P_Unit"), textOf(goods, "P_Unit"));
    CDS_Kb.setValue(QStringLiteral("T_P_Tm"), textOf(goods, "p_tm"));
    CDS_Kb.setValue(QStringLiteral("dj"), 0.0);
    CDS_Kb.setValue(QStringLiteral("zje"), 0.0);
    CDS_Kb.setValue(QStringLiteral("sl"), coefficient);
    // For example, coefficient 2.5 with a quantity of 4 gives a total of 10.
    CDS_Kb.setValue(QStringLiteral("zsl"), coefficient * quantity());
    CDS_Kb.setValue(QStringLiteral("dzl"), 1.0);
    CDS_Kb.setValue(QStringLiteral("Kc_SP"), 0);
    CDS_Kb.setValue(QStringLiteral("Part_SL"), stock);
    // Only the warehouse selected at this moment; save() writes the final choice into each line.
    CDS_Kb.setValue(QStringLiteral("ckmc"), AdvComboBox2->currentText());
    CDS_Kb.post();
}

void AssemblyForm::changeLine()
{
    const int row = DBGridEh1->currentRow();
    if (CDS_Kb.isEmpty() || row < 0) return;
    // Grid rows count from 0 and records from 1, so row 0 is record 1. The cursor is moved because
    // the values are read from the current record.
    CDS_Kb.setRecNo(row + 1);
    const std::optional<double> k = askCoefficient(textOf(CDS_Kb, "P_ID"), textOf(CDS_Kb, "P_Name"),
                                                   textOf(CDS_Kb, "T_P_Unit"), textOf(CDS_Kb, "P_Brand"),
                                                   CDS_Kb.fieldByName(QStringLiteral("sl")).asFloat());
    // Cancelled: the line keeps its coefficient and total.
    if (!k) return;
    // Positions again after the dialog, so that the edit goes to the row that was chosen at the
    // start.
    CDS_Kb.setRecNo(row + 1);
    CDS_Kb.edit();
    CDS_Kb.setValue(QStringLiteral("sl"), *k);
    // Coefficient and total are changed together, since the total depends on both the coefficient
    // and the quantity.
    CDS_Kb.setValue(QStringLiteral("zsl"), *k * quantity());
    CDS_Kb.post();
}

void AssemblyForm::deleteLine()
{
    const int row = DBGridEh1->currentRow();
    if (CDS_Kb.isEmpty() || row < 0) return;
    // Asked before the cursor moves, so a refusal leaves the data set untouched.
    if (!ui::confirm(QStringLiteral("是否要删除该商品信息?"))) return;
    CDS_Kb.setRecNo(row + 1);
    CDS_Kb.deleteRecord();
}

void AssemblyForm::quantityLeft()
{
    if (CDS_Kb.isEmpty()) return;
    ui::BusyCursor busy;
    // currentRow() is -1 when no row is selected; this turns it into the first row.
    const int row = std::max(0, DBGridEh1->currentRow());
    inventory::recomputeTotals(CDS_Kb, quantity());
    // Puts the cursor back where the user was, held within the list: with 3 lines and row 1 it is
    // min(1, 2) + 1 = record 2.
    CDS_Kb.setRecNo(std::min(row, CDS_Kb.recordCount() - 1) + 1);
}

bool AssemblyForm::save()
{
    const Words& w = wordsOf(m_kind);
    // Checked in this order, and only the first failure is reported. Each entry carries the field
    // that gets the focus, so the user can fill the gap at once.
    const QList<std::tuple<bool, QString, QWidget*>> checks = {
        {AdvComboBox1->currentIndex() >= 0, U(w.productWarehouseMissing), AdvComboBox1},
        {AdvComboBox2->currentIndex() >= 0, U(w.otherWarehouseMissing), AdvComboBox2},
        {!m_productId.isEmpty(), U(w.productMissing), AdvEdit1},
        {!CDS_Kb.isEmpty(), U(w.linesMissing), AdvEdit3}};
    for (const auto& [passes, message, focus] : checks) {
        if (passes) continue;
        ui::messageBox(message, ui::kCaptionInfo, ui::Icon::Information);
        focus->setFocus();
        return false;
    }
    ui::BusyCursor busy;
    try {
        // Tested before any packet is built, so a lost connection gives its own message and the
        // sheet stays filled.
        if (!Test_Net()) {
            ui::showMessage(QStringLiteral("本地提示：\r连接服务器失败！"));
            return false;
        }
        const PublicState& s = pub();
        // The header describes the product: its warehouse, unit and quantity. "ckmc" appears here
        // with the product's warehouse and in the lines with the other one, and "Save_zt" tells
        // the server whether to keep the recipe.
        QHash<QString, Value> v{{QStringLiteral("rq"),
                                 QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
                                     + QTime::currentTime().toString(QStringLiteral("HH:mm"))},
                                {QStringLiteral("ckmc"), AdvComboBox1->currentText()},
                                {QStringLiteral("U_name"), s.U_Name},
                                {QStringLiteral("u_id"), s.Uses_ID},
                                {QStringLiteral("Chain_ID"), s.Chain_ID},
                                {QStringLiteral("Save_zt"), CheckBox2->isChecked()},
                                {QStringLiteral("p_id"), m_productId},
                                {QStringLiteral("T_P_Unit"), m_productUnit},
                                {QStringLiteral("sl"), quantity()}};
        if (m_kind == Kind::Bundle) v.insert(QStringLiteral("dzl"), 1.0);
        DataSet header;
        docs::buildHeader(header, docs::PacketLayout::BundleHeader, v);
        {
            // Keeps the bound grid from following the cursor while every line is visited; the
            // block ends this before the packets are built.
            ControlsDisabled quiet(CDS_Kb);
            for (CDS_Kb.first(); !CDS_Kb.eof(); CDS_Kb.next()) {
                CDS_Kb.edit();
                // The warehouse may have been changed after a line was added, so all lines take
                // the one selected now.
                CDS_Kb.setValue(QStringLiteral("ckmc"), AdvComboBox2->currentText());
                CDS_Kb.post();
            }
        }
        // The two server calls take the packets by position, so p[0] and p[1] must come in the
        // order fixed for this kind of form.
        const std::vector<rpc::Variant> p = docs::packetsInWireOrder(
            m_kind == Kind::Bundle ? docs::FormKind::Bundle : docs::FormKind::Split, header, CDS_Kb);
        PublicState& ps = pub();
        ps.iRet = m_kind == Kind::Bundle ? ps._Server->Update_KbSp(ps.Client_Database, ps.Result_Str, p[0], p[1])
                                         : ps._Server->Update_CfSp(ps.Client_Database, ps.Result_Str, p[0], p[1]);
        // 0 means accepted. Any other answer shows the server's text and returns before
        // nextSheet(), so the input can be corrected and sent again.
        if (ps.iRet != 0) {
            ui::showMessage(QStringLiteral("服务器返回提示！") + ps.Result_Str);
            return false;
        }
    } catch (const std::exception& e) {
        // Exceptions from building the packets or from the call end here as a message; the lines
        // stay in the form.
        ui::showMessage(QStringLiteral("本地提示：\r") + QString::fromUtf8(e.what()));
        return false;
    }
    // Reached only after the server has accepted the document.
    nextSheet();
    return true;
}

void AssemblyForm::nextSheet()
{
    // Clears what belongs to one document. The two warehouses and the recipe box are left alone,
    // so a series of documents needs them only once.
    CDS_Kb.emptyDataSet();
    AdvEdit1->clear();
    AdvEdit3->clear();
    // Without this, save() would still find a product chosen although its field and labels are
    // empty.
    m_productId.clear();
    m_productUnit.clear();
    for (QLabel* l : {Label_spmc, Label_dw, Label_ggxh, Label_kcsl, Label_xsdj}) l->clear();
    AdvEdit2->setText(m_kind == Kind::Bundle ? QStringLiteral("1") : QStringLiteral("1.000"));
}

bool AssemblyForm::onF5()
{
    // The result of save() is dropped on purpose of key handling: true tells the caller that F5
    // was used, not that the document was stored.
    save();
    return true;
}

bool AssemblyForm::onEscape()
{
    // Saved before the base class acts, as the form may be closing after that.
    SaveGridLayouts(this);
    return FormBase::onEscape();
}

bool AssemblyForm::onEnter(QWidget* focused)
{
    // In a search field Enter searches, in a result list it chooses the row, and from the quantity
    // it moves on to the other goods. Other widgets are left to the base class.
    if (focused == AdvEdit1) searchProduct();
    else if (focused == AdvEdit3) searchOther();
    else if (focused == AdvEdit2) AdvEdit3->setFocus();
    else if (focused == DBGridEh2) chooseProduct();
    else if (focused == DBGridEh3) chooseOther();
    else return FormBase::onEnter(focused);
    return true;
}

void AssemblyForm::showEvent(QShowEvent* event)
{
    // Only the first showing restores the layouts; showing the form again later keeps the column
    // changes made meanwhile.
    if (!m_layoutRestored) {
        RestoreGridLayouts(this);
        m_layoutRestored = true;
    }
    FormBase::showEvent(event);
}

void AssemblyForm::closeEvent(QCloseEvent* event)
{
    // Covers closing by the window itself, which does not pass through onEscape().
    SaveGridLayouts(this);
    FormBase::closeEvent(event);
}

}   // namespace qm
