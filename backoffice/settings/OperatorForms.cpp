/*
 * Lists the operators and opens two editors: one for name, password, branch, warehouses and the
 * four access flags, the other for the detailed rights. For an existing operator each editor fills
 * itself from the list's current row. Both send packets built by the settings functions and accept
 * only after a successful server call, whereupon the list reads Users again. Changes to the
 * operator who is logged on are also copied into the session held by pub(). In the rights editor
 * the tabs, trees and m_shown share one index, the rights::Tree value less one.
 */
#include "backoffice/settings/OperatorForms.h"
#include "backoffice/settings/ChainForms.h"
#include "backoffice/settings/SettingsLogic.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"
#include "platform/sql/SqlDatabase.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qm {

namespace {

// This operator can be neither deleted nor given rights from the list, and the editor locks its
// name. The comparisons are case-sensitive.
const QString kAdmin = QStringLiteral("admin");

// A column the row lacks gives an empty text, so callers need no check of their own.
QString field(const DataSet& row, const char* name)
{
    const int i = row.fieldIndex(QLatin1String(name));
    return i < 0 ? QString() : row.value(i).toString();
}

// A missing column counts as a flag that is off.
bool flag(const DataSet& row, const char* name)
{
    const int i = row.fieldIndex(QLatin1String(name));
    return i >= 0 && row.value(i).toBool();
}

}   // namespace

// ---- the operator editor

TF_Set_UseAdd::TF_Set_UseAdd(QWidget* parent)
    : FormBase(QStringLiteral("F_Set_UseAdd"), QStringLiteral("添加操作员"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("操作员名称："), this), 0, 0);
    Edit1 = makeEdit(this, QStringLiteral("Edit1"));
    Edit1->setMaxLength(20);
    grid->addWidget(Edit1, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("密    码："), this), 1, 0);
    Edit2 = makePasswordEdit(this, QStringLiteral("Edit2"));
    Edit2->setMaxLength(20);
    grid->addWidget(Edit2, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("确认密码："), this), 2, 0);
    Edit3 = makePasswordEdit(this, QStringLiteral("Edit3"));
    Edit3->setMaxLength(20);
    grid->addWidget(Edit3, 2, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("所属分店："), this), 3, 0);
    ComboBox1 = makeComboBox(this, QStringLiteral("ComboBox1"));
    grid->addWidget(ComboBox1, 3, 1);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setToolTip(QStringLiteral("添加分店"));
    grid->addWidget(SpeedButton1, 3, 2);
    CheckBox1 = makeCheckBox(this, QStringLiteral("CheckBox1"), QStringLiteral("后台操作权限"), true);
    CheckBox2 = makeCheckBox(this, QStringLiteral("CheckBox2"), QStringLiteral("前台操作权限"));
    CheckBox3 = makeCheckBox(this, QStringLiteral("CheckBox3"), QStringLiteral("手机端操作权限"));
    CheckBox4 = makeCheckBox(this, QStringLiteral("CheckBox4"), QStringLiteral("前台装机操作权限"));
    grid->addWidget(CheckBox1, 4, 1);
    grid->addWidget(CheckBox2, 4, 2);
    grid->addWidget(CheckBox3, 5, 1);
    grid->addWidget(CheckBox4, 5, 2);
    grid->addWidget(new QLabel(QStringLiteral("可操作的仓库："), this), 6, 0, Qt::AlignTop);
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    // Two columns of check boxes.
    CheckListBox1->setFlow(QListView::TopToBottom);
    CheckListBox1->setWrapping(true);
    CheckListBox1->setResizeMode(QListView::Adjust);
    // Two cells of 150 take 300 of the minimum width of 320, and six rows of 24 take 144 of the
    // minimum height of 150.
    CheckListBox1->setGridSize(QSize(150, 24));
    CheckListBox1->setMinimumSize(320, 150);
    grid->addWidget(CheckListBox1, 6, 1, 1, 2);
    grid->addLayout(saveExitRow(this, Button1, Button2), 7, 0, 1, 3);

    DataSet wares;
    if (Select_SQL(QStringLiteral("select * from WareBasic order by id"), wares)) {
        const int w = wares.fieldIndex(QStringLiteral("w_name"));
        for (wares.first(); !wares.eof(); wares.next()) {
            auto* item = new QListWidgetItem(wares.value(w).toString(), CheckListBox1);
            // Not selectable, so the check mark is the one state a row has, and tickedWares reads
            // just that.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    DataSet chains;
    if (Select_SQL(QStringLiteral("select Chain_Name,Chain_ID from Chain"), chains)) {
        // chainIds[i] is the code of entry i in ComboBox1. Whatever adds to one must add to the
        // other, because Button1Click finds the code by the box's index.
        for (chains.first(); !chains.eof(); chains.next()) {
            ComboBox1->addItem(chains.value(0).toString());
            chainIds << chains.value(1).toString();
        }
    }
    // A new operator starts on the first branch. Without branches the index is -1.
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);

    setEnterChain({Edit1, Edit2, Edit3, ComboBox1}, Button1);
    connect(Button1, &QPushButton::clicked, this, &TF_Set_UseAdd::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButton1, &QToolButton::clicked, this, &TF_Set_UseAdd::SpeedButton1Click);
}

// Turns the dialog into a change of the operator in row. It ticks and selects among entries the
// constructor has already loaded and adds none. The password edits stay empty, as nothing is read
// into them.
void TF_Set_UseAdd::setOperator(const DataSet& row)
{
    id = field(row, "id");
    oldName = field(row, "U_Name");
    Edit1->setText(oldName);
    Edit1->setEnabled(oldName != kAdmin);
    CheckBox1->setChecked(flag(row, "U_Ht"));
    CheckBox2->setChecked(flag(row, "U_Qt"));
    CheckBox3->setChecked(flag(row, "U_Mobile"));
    CheckBox4->setChecked(flag(row, "u_zj"));
    setWindowTitle(QStringLiteral("修改操作员"));
    DataSet mine;
    // Warehouses belong to an operator by name, not by id, so the lookup needs the name as stored.
    // A warehouse that is not in the list matches no item and is passed over.
    if (Select_SQL(QStringLiteral("select * from U_Ware where U_Name=") + sql::quote(oldName), mine)) {
        const int w = mine.fieldIndex(QStringLiteral("w_name"));
        for (mine.first(); !mine.eof(); mine.next())
            for (QListWidgetItem* item : CheckListBox1->findItems(mine.value(w).toString(), Qt::MatchExactly))
                item->setCheckState(Qt::Checked);
    }
    // A branch that is not in the box gives -1, which clears the selection made by the
    // constructor.
    ComboBox1->setCurrentIndex(ComboBox1->findText(field(row, "Chain_Name"), Qt::MatchExactly));
}

QStringList TF_Set_UseAdd::tickedWares() const
{
    QStringList out;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        if (CheckListBox1->item(i)->checkState() == Qt::Checked) out << CheckListBox1->item(i)->text();
    return out;
}

// With the continue box hidden the editor closes after one save, so OK stands for exactly one new
// branch. Its name and code are taken from the editor's fields without another query, added to the
// box and to chainIds together, and selected.
void TF_Set_UseAdd::SpeedButton1Click()
{
    TF_ChainAdd editor(this);
    editor.hideContinue();
    if (editor.exec() != QDialog::Accepted) return;
    ComboBox1->addItem(editor.Edit2->text().trimmed());
    chainIds << editor.Edit1->text().trimmed();
    ComboBox1->setCurrentIndex(ComboBox1->count() - 1);
}

bool TF_Set_UseAdd::onF5()
{
    Button1->click();
    return true;
}

// Gathers the input, has it checked, sends it and then brings the session up to date. A refusal or
// a failed call returns early, leaving the dialog open with its entries.
void TF_Set_UseAdd::Button1Click()
{
    const int branch = ComboBox1->currentIndex();
    settings::OperatorInput in;
    in.id = id;
    in.oldName = oldName;
    in.name = Edit1->text();
    in.password = Edit2->text();
    in.confirmation = Edit3->text();
    in.backOffice = CheckBox1->isChecked();
    in.pointOfSale = CheckBox2->isChecked();
    in.mobile = CheckBox3->isChecked();
    in.assembly = CheckBox4->isChecked();
    // With no branch selected the index is -1, and both branch fields stay empty for checkOperator
    // to judge.
    if (branch >= 0 && branch < chainIds.size()) {
        in.chainId = chainIds[branch];
        in.chainName = ComboBox1->itemText(branch);
    }
    in.wares = tickedWares();
    if (const std::optional<settings::Refusal> r = settings::checkOperator(in)) {
        ui::info(r->text);
        switch (r->focus) {
        case settings::OperatorFocus::Name:
            Edit1->setFocus();
            break;
        case settings::OperatorFocus::Password:
            Edit2->setFocus();
            break;
        case settings::OperatorFocus::Branch:
            ComboBox1->setFocus();
            break;
        case settings::OperatorFocus::Warehouses:
            CheckListBox1->setFocus();
            break;
        case settings::OperatorFocus::None:
            break;
        }
        return;
    }
    const OleVariant packet = settings::operatorPacket(in);
    const OleVariant wares = settings::warehousePacket(in.wares);
    PublicState& s = pub();
    if (!callServerChecked([&] { return s._Server->Update_User(s.Client_Database, s.Result_Str, packet, wares); }))
        return;
    // Operators who change their own entry go on under the new name and warehouses without logging
    // on again. oldName is empty for a new operator, so the first test keeps an addition from
    // being taken for the session's own entry.
    if (!oldName.isEmpty() && s.U_Name == oldName) {
        s.Ware_Name = in.wares;
        s.U_Name = in.name.trimmed();
        setStatusPane(StatusPane::Operator, QStringLiteral("当前操作员：") + s.U_Name);
    }
    accept();
}

// ---- the rights editor

TF_Set_Use_qx::TF_Set_Use_qx(DataSet& list, QWidget* parent)
    : FormBase(QStringLiteral("F_Set_Use_qx"), QStringLiteral("操作员授权"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    id = field(list, "id");
    operatorName = field(list, "U_Name");
    auto* column = new QVBoxLayout(this);
    PageControl1 = makePageControl(this, QStringLiteral("PageControl1"));
    column->addWidget(PageControl1, 1);
    // The order is fixed: tab t holds tree t + 1, and m_shown further down lists its flags in the
    // same order. A tab moved here must move there too.
    const char* const tabs[] = {"后台操作权限", "前台操作权限", "手机端权限", "前台装机权限"};
    std::array<QWidget*, 4> pages{};
    std::array<QVBoxLayout*, 4> layouts{};
    for (int t = 0; t < 4; ++t) {
        pages[std::size_t(t)] = new QWidget(PageControl1);
        pages[std::size_t(t)]->setObjectName(QStringLiteral("TabSheet%1").arg(t + 1));
        layouts[std::size_t(t)] = new QVBoxLayout(pages[std::size_t(t)]);
        auto* tree = new QTreeWidget(pages[std::size_t(t)]);
        tree->setObjectName(QStringLiteral("RzCheckTree%1").arg(t + 1));
        tree->setHeaderHidden(true);
        layouts[std::size_t(t)]->addWidget(tree, 1);
        trees[std::size_t(t)] = tree;
        PageControl1->addTab(pages[std::size_t(t)], QString::fromUtf8(tabs[t]));
        connect(tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { itemChanged(item); });
    }
    // Each entry of kStrings becomes a top-level item with one child per position. Positions count
    // from 1 and children from 0, so a string of length 3 has positions 1 to 3 in children 0 to 2.
    for (const rights::StringLayout& s : rights::kStrings) {
        QTreeWidget* tree = trees[std::size_t(s.tree) - 1];
        auto* module = new QTreeWidgetItem(tree, {rights::moduleCaption(s.id)});
        module->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        module->setCheckState(0, Qt::Unchecked);
        // moduleItem finds the module again by this id; the caption plays no part in it.
        module->setData(0, Qt::UserRole, int(s.id));
        for (int p = 1; p <= s.length; ++p) {
            auto* child = new QTreeWidgetItem(module, {rights::positionCaption(s.id, p)});
            child->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            child->setCheckState(0, Qt::Unchecked);
        }
    }
    trees[1]->expandAll();
    trees[3]->expandAll();

    // Adds a caption and a box below the page's tree and returns the box for the caller to keep.
    const auto staffRow = [this](QVBoxLayout* layout, const QString& label, const QString& name) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(label, this));
        QComboBox* box = makeComboBox(this, name);
        box->setMinimumWidth(140);
        row->addWidget(box);
        row->addStretch(1);
        layout->addLayout(row);
        return box;
    };
    ComboBox3 = staffRow(layouts[0], QStringLiteral("后台端默认经办人："), QStringLiteral("ComboBox3"));
    ComboBox1 = staffRow(layouts[1], QStringLiteral("前台默认经办人："), QStringLiteral("ComboBox1"));
    auto* discount = new QHBoxLayout;
    discount->addWidget(new QLabel(QStringLiteral("前台最高优惠："), this));
    Edit1 = makeNumericEdit(this, QStringLiteral("Edit1"), 2, false);
    Edit1->setEmptyText(QStringLiteral("0.00"));
    Edit1->setText(QStringLiteral("0.00"));
    discount->addWidget(Edit1);
    discount->addStretch(1);
    layouts[1]->addLayout(discount);
    ComboBox2 = staffRow(layouts[2], QStringLiteral("手机端默认经办人："), QStringLiteral("ComboBox2"));

    // ComboBox1 is completed first, with kNone at index 0, and then copied. All three boxes thus
    // hold the same entries in the same order, which the fallback to index 0 below relies on.
    Load_Ygxx(ComboBox1, 1);
    ComboBox1->insertItem(0, settings::kNone);
    for (QComboBox* copy : {ComboBox2, ComboBox3})
        for (int i = 0; i < ComboBox1->count(); ++i) copy->addItem(ComboBox1->itemText(i));

    Button3 = new QToolButton(this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setText(QStringLiteral("复制权限"));
    Button3->setPopupMode(QToolButton::InstantPopup);
    PopupMenu1 = new QMenu(Button3);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Button3->setMenu(PopupMenu1);
    column->addLayout(saveExitRow(this, Button1, Button2, Button3));

    // Must be set before tabShown is first called below. Hiding a tab does not remove its tree, so
    // treeStrings still reads the ticks of a hidden one.
    m_shown = {flag(list, "u_ht"), flag(list, "u_qt"), flag(list, "U_Mobile"), flag(list, "U_zj")};
    for (int t = 0; t < 4; ++t) PageControl1->setTabVisible(t, m_shown[std::size_t(t)]);
    setWindowTitle(QStringLiteral("[") + operatorName + QStringLiteral("]的权限"));
    // A stored value that is not among the entries falls back to index 0, which is kNone.
    const auto choose = [](QComboBox* box, const QString& value) {
        const int i = box->findText(value, Qt::MatchExactly);
        box->setCurrentIndex(i < 0 ? 0 : i);
    };
    choose(ComboBox1, field(list, "mryg"));
    choose(ComboBox2, field(list, "Mobile_Myyg"));
    choose(ComboBox3, field(list, "Ht_Myyg"));
    const int yhje = list.fieldIndex(QStringLiteral("yhje"));
    // If the list has no such column, the 0.00 set above stands.
    if (yhje >= 0) Edit1->setText(list.value(yhje).toCurrency().toFixed(2));
    loadStrings(list, tabShown(rights::Tree::Mobile));

    // Every other operator of the list, in list order.
    const int here = list.recNo();
    const int idField = list.fieldIndex(QStringLiteral("id"));
    const int nameField = list.fieldIndex(QStringLiteral("u_name"));
    // recNo counts from 1 and r from 0: with the cursor on record 3, r = 2 is left out. valueAt
    // reads by row number, so the cursor stays on the operator being edited.
    for (int r = 0; r < list.recordCount(); ++r) {
        if (r + 1 == here) continue;
        const QString otherId = list.valueAt(r, idField).toString();
        QAction* a = PopupMenu1->addAction(QStringLiteral("操作员：[") + list.valueAt(r, nameField).toString()
                                           + QStringLiteral("]"));
        a->setData(otherId);
        // The action holds the operator's id rather than a row number, and the rights are read
        // from the database when it is chosen, not now.
        connect(a, &QAction::triggered, this, [this, otherId] { copyFrom(otherId); });
    }
    resize(460, 560);
    connect(Button1, &QPushButton::clicked, this, &TF_Set_Use_qx::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

// The enumeration is taken to start at 1, the array at 0.
bool TF_Set_Use_qx::tabShown(rights::Tree tree) const { return m_shown[std::size_t(tree) - 1]; }

// Searches the tree that the layout assigns to s. The callers use the result without testing for
// null; this holds because the constructor makes an item for each entry of kStrings, and they ask
// for those ids alone.
QTreeWidgetItem* TF_Set_Use_qx::moduleItem(rights::Str s) const
{
    QTreeWidget* tree = trees[std::size_t(rights::layout(s).tree) - 1];
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->data(0, Qt::UserRole).toInt() == int(s)) return tree->topLevelItem(i);
    return nullptr;
}

// Ticking a module ticks all its rights; a right changes its module's mark.
void TF_Set_Use_qx::itemChanged(QTreeWidgetItem* item)
{
    // setCheckState raises itemChanged again. The flag turns those nested calls away; otherwise
    // marking a child would recompute its module while the module is still being passed down to
    // its children.
    if (m_updating) return;
    m_updating = true;
    if (!item->parent()) {
        // A partial mark does not say which rights are ticked, so it is not passed down.
        if (item->checkState(0) != Qt::PartiallyChecked)
            for (int i = 0; i < item->childCount(); ++i) item->child(i)->setCheckState(0, item->checkState(0));
    } else {
        QTreeWidgetItem* module = item->parent();
        // The ticks become a text with one digit per right: the first and third of three give 101.
        // moduleState judges it just as it judges a stored string in loadStrings.
        QString s;
        for (int i = 0; i < module->childCount(); ++i)
            s += module->child(i)->checkState(0) == Qt::Checked ? QLatin1Char('1') : QLatin1Char('0');
        const settings::NodeState state = settings::moduleState(s);
        module->setCheckState(0,
                              state == settings::NodeState::Ticked       ? Qt::Checked
                                  : state == settings::NodeState::Partly ? Qt::PartiallyChecked
                                                                         : Qt::Unchecked);
    }
    m_updating = false;
}

// Fills the trees from the strings in row, which is the edited operator's or, through copyFrom,
// another's. m_updating is held for the whole run so that no tick triggers itemChanged's work; the
// module's own mark therefore has to be set here as well.
void TF_Set_Use_qx::loadStrings(const DataSet& row, bool withMobile)
{
    m_updating = true;
    for (const rights::StringLayout& s : rights::kStrings) {
        // While the mobile tab is hidden its strings are not loaded, and its tree keeps the clear
        // marks the constructor gave it.
        if (s.tree == rights::Tree::Mobile && !withMobile) continue;
        QTreeWidgetItem* module = moduleItem(s.id);
        const QString text = field(row, s.column);
        // The loop below indexes ticks by child, so loadModule is told the number of children and
        // has to return a flag for each, even for a short or empty text.
        const std::vector<bool> ticks = settings::loadModule(text, module->childCount());
        for (int i = 0; i < module->childCount(); ++i)
            module->child(i)->setCheckState(0, ticks[std::size_t(i)] ? Qt::Checked : Qt::Unchecked);
        const settings::NodeState state = settings::moduleState(text);
        module->setCheckState(0,
                              state == settings::NodeState::Ticked       ? Qt::Checked
                                  : state == settings::NodeState::Partly ? Qt::PartiallyChecked
                                                                         : Qt::Unchecked);
    }
    m_updating = false;
}

// Reads the children alone, since a module's mark merely follows from them. Each string goes into
// the slot of its id, so the result does not depend on the order of kStrings.
std::array<QString, rights::kStringCount> TF_Set_Use_qx::treeStrings() const
{
    std::array<QString, rights::kStringCount> out;
    for (const rights::StringLayout& s : rights::kStrings) {
        QTreeWidgetItem* module = moduleItem(s.id);
        std::vector<bool> ticks;
        for (int i = 0; i < module->childCount(); ++i) ticks.push_back(module->child(i)->checkState(0) == Qt::Checked);
        out[std::size_t(s.id)] = settings::saveModule(ticks);
    }
    return out;
}

// Replaces the ticks on screen with another operator's. The default staff and the discount stay as
// they are, and nothing is stored until the user saves. If the query fails or the operator is
// gone, the trees are left untouched.
void TF_Set_Use_qx::copyFrom(const QString& otherId)
{
    ui::BusyCursor busy;
    DataSet other;
    if (!Select_SQL(QStringLiteral("select * from Users where id=") + sql::quote(otherId), other) || other.isEmpty())
        return;
    loadStrings(other, tabShown(rights::Tree::Mobile));
}

bool TF_Set_Use_qx::onF5()
{
    Button1->click();
    return true;
}

void TF_Set_Use_qx::Button1Click()
{
    settings::RightsEditorValues v;
    v.id = id;
    v.strings = treeStrings();
    // The names cross here: frontDeskTab comes from the PointOfSale tree, and assemblyTab from the
    // one called FrontDesk.
    v.frontDeskTab = tabShown(rights::Tree::PointOfSale);
    v.mobileTab = tabShown(rights::Tree::Mobile);
    v.assemblyTab = tabShown(rights::Tree::FrontDesk);
    v.frontDeskStaff = ComboBox1->currentText();
    v.mobileStaff = ComboBox2->currentText();
    v.backOfficeStaff = ComboBox3->currentText();
    // Text that does not parse as an amount counts as zero.
    v.discount = Currency::parse(Edit1->text()).value_or(Currency());
    const OleVariant packet = settings::rightsPacket(v);
    PublicState& s = pub();
    // After a failed call the dialog stays open with its ticks, and the session keeps its old
    // preset.
    if (!callServerChecked([&] { return s._Server->Update_User_qx(s.Client_Database, s.Result_Str, packet); })) return;
    // The handler preset on new documents changes only for the operator it belongs to.
    if (operatorName == s.U_Name) s.Ht_Myyg = settings::storedStaff(v.backOfficeStaff);
    accept();
}

// ---- the operator list

TF_Set_Use::TF_Set_Use(QWidget* parent) : ListForm(QStringLiteral("F_Set_Use"), QStringLiteral("操作员设置"), parent)
{
    // Set before reload, because load gives the columns to the grid at the first successful read.
    setGridColumns(
        {{QStringLiteral("U_Name"),
          QStringLiteral("操作员名称"),
          160,
          true,
          {},
          FooterKind::Count,
          QStringLiteral("记录数：")},
         {QStringLiteral("U_Ht"), QStringLiteral("后台权限"), 70, true, {}, FooterKind::None, {}, true, true},
         {QStringLiteral("U_Qt"), QStringLiteral("前台权限"), 70, true, {}, FooterKind::None, {}, true, true},
         {QStringLiteral("U_ZJ"), QStringLiteral("前台装机"), 70, true, {}, FooterKind::None, {}, true, true},
         {QStringLiteral("U_Mobile"), QStringLiteral("手机端权限"), 80, true, {}, FooterKind::None, {}, true, true}});
    DBGrid1->setFooterVisible(true);
    addButton(QStringLiteral("Button1"), QStringLiteral("添加(F2)"), Qt::Key_F2, [this] { addClick(); });
    addButton(QStringLiteral("Button2"), QStringLiteral("修改(F3)"), Qt::Key_F3, [this] { changeClick(); });
    addButton(QStringLiteral("Button3"), QStringLiteral("删除(F4)"), Qt::Key_F4, [this] { deleteClick(); });
    // F5 opens the rights here instead of saving: ListForm::onF5 runs whatever action is filed
    // under that key.
    addButton(QStringLiteral("Button4"), QStringLiteral("授权(F5)"), Qt::Key_F5, [this] { rightsClick(); });
    addButton(QStringLiteral("Button5"), QStringLiteral("退出(Esc)"), 0, [this] { reject(); });
    resize(560, 400);
    reload();
}

// With an id the cursor returns to that operator; without one, placing it is left to the caller. A
// failed query returns before the cursor is touched.
void TF_Set_Use::reload(const QString& selectId)
{
    if (!load(QStringLiteral("select * from Users"))) return;
    if (!selectId.isEmpty()) CDS.locate(QStringLiteral("id"), selectId);
}

void TF_Set_Use::addClick()
{
    // The editor is built on the heap so that the busy cursor can cover its constructor, which
    // queries warehouses and branches, and be gone before exec waits for the user.
    std::unique_ptr<TF_Set_UseAdd> editor;
    {
        ui::BusyCursor busy;
        editor = std::make_unique<TF_Set_UseAdd>(this);
    }
    if (editor->exec() != QDialog::Accepted) return;
    reload();
    CDS.last();
}

void TF_Set_Use::changeClick()
{
    if (!hasRows()) return;
    // The id is kept because the reload replaces the rows and the editor may have changed the
    // name.
    const QString edited = current(QStringLiteral("id"));
    TF_Set_UseAdd editor(this);
    editor.setOperator(CDS);
    if (editor.exec() != QDialog::Accepted) return;
    reload(edited);
}

void TF_Set_Use::deleteClick()
{
    if (!hasRows()) return;
    const QString name = current(QStringLiteral("u_name"));
    if (name == kAdmin) {
        ui::info(QStringLiteral("admin为系统管理员不能删除！"));
        return;
    }
    if (!ui::confirm(QStringLiteral("是否要删除该操作员?"))) return;
    PublicState& s = pub();
    // The server is given the name, not the id. The row leaves the data set only after the call
    // succeeds; the dialogs in between are modal, so it is still the current one.
    if (!callServerChecked([&] { return s._Server->Delete_User(s.Client_Database, s.Result_Str, name); })) return;
    CDS.deleteRecord();
}

void TF_Set_Use::rightsClick()
{
    if (!hasRows()) return;
    // Refused before the editor is built, so the rights dialog never opens for this operator from
    // the list.
    if (current(QStringLiteral("U_Name")) == kAdmin) {
        ui::info(QStringLiteral("admin为系统管理员，已有所有权限，不能授权了！"));
        return;
    }
    const QString edited = current(QStringLiteral("id"));
    std::unique_ptr<TF_Set_Use_qx> editor;
    {
        ui::BusyCursor busy;
        // The editor takes the edited operator from CDS's current row and the operators to copy
        // from out of the other rows, so CDS must not be reloaded before it is built.
        editor = std::make_unique<TF_Set_Use_qx>(CDS, this);
    }
    if (editor->exec() != QDialog::Accepted) return;
    // Reading again brings the stored rights into CDS, from which the editor is filled the next
    // time it opens.
    reload(edited);
}

}   // namespace qm
