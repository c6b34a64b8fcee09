/*
 * Shows a part's picture and runs three master-data dialogs that send their input to the server.
 * The customer dialog serves adding and changing: its constructor prepares a new customer, and a
 * later fillFrom() turns it into a change, which save() recognises by the locked number box. The
 * customer and payment dialogs check the input, build a packet, call the server and close when it
 * accepts. The warranty notes dialog runs its SQL directly and then repeats a successful change in
 * its local dataset, so the grid follows without another query.
 */
#include "assembly/ui/DeskDialogs.h"
#include "assembly/sheet/DeskRecords.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/lists/CategoryTree.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/GridVariants.h"
#include "core/lists/ui/ListFillers.h"
#include "core/lists/ui/TF_Image.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/types/Format.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qm::desk {

void showPartPicture(const QString& pictureSql, QWidget* parent)
{
    DataSet picture;
    if (!Select_SQL(pictureSql, picture)) return;
    // A result without rows becomes a null Value, so a missing row, a NULL column, zero bytes and
    // data that QImage can't decode all end in the same message.
    const Value data = picture.active() && !picture.isEmpty() ? picture.value(0) : Value();
    QImage image;
    if (data.isNull() || data.toBytes().isEmpty() || !image.loadFromData(data.toBytes())) {
        ui::info(QStringLiteral("该配件没有图片！"));
        return;
    }
    TF_Image viewer(parent);
    viewer.setPicture(image);
    viewer.exec();
}

namespace {

// Returns false every time, so a failed check in save() can show its message, put the cursor in
// the box concerned and leave in one return statement.
bool refuse(const QString& text, QWidget* focus)
{
    ui::info(text);
    if (focus) focus->setFocus();
    return false;
}

// The position in this list is the stored value: save() sends the combo's index as the price level
// and fillFrom() reads it back from mrsj, so 0 is 零售价 and 2 is 批发价格2. Reordering the entries would
// change the meaning of customers already saved.
const QStringList& priceLevels()
{
    static const QStringList levels{QStringLiteral("零售价"), QStringLiteral("批发价格1"), QStringLiteral("批发价格2"),
                                    QStringLiteral("批发价格3"), QStringLiteral("最近售价")};
    return levels;
}

}   // namespace

// ---- customer

TF_Set_CustomerAdd::TF_Set_CustomerAdd(const QTreeWidget* typeTree, QWidget* parent)
    : FormBase(QStringLiteral("F_Set_CustomerAdd"), QStringLiteral("添加客户"), parent)
{
    AdvEdit1 = makeEdit(this, QStringLiteral("AdvEdit1"));
    AdvEdit2 = makeEdit(this, QStringLiteral("AdvEdit2"));
    AdvEditBtn1 = makeEdit(this, QStringLiteral("AdvEditBtn1"), {}, true);
    Button_Type = new QToolButton(this);
    Button_Type->setObjectName(QStringLiteral("Button_Type"));
    Button_Type->setText(QStringLiteral(">"));
    AdvEdit3 = makeEdit(this, QStringLiteral("AdvEdit3"));
    AdvEdit4 = makeEdit(this, QStringLiteral("AdvEdit4"));
    AdvEdit8 = makeNumericEdit(this, QStringLiteral("AdvEdit8"), 3);
    AdvEdit8->setText(QStringLiteral("1.000"));
    AdvComboBox1 = makeComboBox(this, QStringLiteral("AdvComboBox1"));
    AdvComboBox2 = makeComboBox(this, QStringLiteral("AdvComboBox2"));
    AdvComboBox2->addItems(priceLevels());
    AdvComboBox2->setCurrentIndex(0);
    AdvEdit6 = makeAmountEdit(this, QStringLiteral("AdvEdit6"));
    AdvEdit5 = makeEdit(this, QStringLiteral("AdvEdit5"));
    AdvEdit7 = makeEdit(this, QStringLiteral("AdvEdit7"));
    AdvEdit1->setMaxLength(50);
    AdvEdit2->setMaxLength(200);
    AdvEdit3->setMaxLength(50);
    AdvEdit4->setMaxLength(50);
    AdvEdit5->setMaxLength(200);
    AdvEdit7->setMaxLength(250);
    CheckBox1 = makeCheckBox(this, QStringLiteral("CheckBox1"), QStringLiteral("禁用该客户"));
    CheckBox2 = makeCheckBox(this, QStringLiteral("CheckBox2"), QStringLiteral("默认客户"));
    CheckBox3 = makeCheckBox(this, QStringLiteral("CheckBox3"), QStringLiteral("保存后继续添加"), true);
    Button_Save = makeButton(this, "Button_Save", QStringLiteral("保存(F5)"));
    Button_Exit = makeButton(this, "Button_Exit", QStringLiteral("退出"));

    auto* grid = new QGridLayout(this);
    const QList<QPair<QString, QWidget*>> rows{
        {QStringLiteral("客户编号："), AdvEdit1},    {QStringLiteral("客户名称："), AdvEdit2},
        {QStringLiteral("客户类型："), AdvEditBtn1}, {QStringLiteral("联系人："), AdvEdit3},
        {QStringLiteral("联系电话："), AdvEdit4},    {QStringLiteral("销售折扣："), AdvEdit8},
        {QStringLiteral("业务员："), AdvComboBox1},  {QStringLiteral("默认售价："), AdvComboBox2},
        {QStringLiteral("期初建账："), AdvEdit6},    {QStringLiteral("联系地址："), AdvEdit5},
        {QStringLiteral("备    注："), AdvEdit7}};
    int r = 0;
    for (const auto& [caption, widget] : rows) {
        grid->addWidget(new QLabel(caption, this), r, 0);
        // The type box shares its cell with the ">" button; the other fields fill the cell alone.
        if (widget == AdvEditBtn1) {
            auto* type = new QHBoxLayout;
            type->setSpacing(0);
            type->addWidget(AdvEditBtn1);
            type->addWidget(Button_Type);
            grid->addLayout(type, r, 1);
        } else {
            grid->addWidget(widget, r, 1);
        }
        ++r;
    }
    auto* checks = new QHBoxLayout;
    for (QCheckBox* c : {CheckBox1, CheckBox2, CheckBox3}) checks->addWidget(c);
    // The eleven fields take rows 0 to 10, so r is 11 here: the check boxes go into row 11 and the
    // buttons below into row 12, both across the two columns.
    grid->addLayout(checks, r++, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_Save);
    buttons->addWidget(Button_Exit);
    grid->addLayout(buttons, r, 0, 1, 2);
    resize(420, 460);

    // Qt::Popup makes the panel a window of its own that closes on a click outside it. Its
    // position is therefore in screen coordinates, which openTypePanel() works out before showing
    // it.
    Panel_Type = new QWidget(this, Qt::Popup);
    Panel_Type->setObjectName(QStringLiteral("Panel_Type"));
    auto* pl = new QVBoxLayout(Panel_Type);
    TreeView_Type = new QTreeWidget(Panel_Type);
    TreeView_Type->setObjectName(QStringLiteral("TreeView_Type"));
    TreeView_Type->setHeaderHidden(true);
    pl->addWidget(TreeView_Type);
    auto* ok = makeButton(Panel_Type, "Button_TypeOk", QStringLiteral("确定"));
    pl->addWidget(ok);
    Panel_Type->resize(260, 300);
    // The dialog works on a copy, so selecting and expanding here leaves the main window's tree as
    // it was. With a null typeTree the panel has no nodes to offer.
    if (typeTree) CopyTree(typeTree, TreeView_Type);

    // The type box is left out of the Enter chain because its value comes from the panel, through
    // takeType().
    setEnterChain(
        {AdvEdit1, AdvEdit2, AdvEdit3, AdvEdit4, AdvEdit8, AdvComboBox1, AdvComboBox2, AdvEdit6, AdvEdit5, AdvEdit7});
    connect(Button_Type, &QToolButton::clicked, this, &TF_Set_CustomerAdd::openTypePanel);
    connect(ok, &QPushButton::clicked, this, [this] { takeType(TreeView_Type->currentItem()); });
    connect(TreeView_Type, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* node) { takeType(node); });
    connect(Button_Save, &QPushButton::clicked, this, [this] { save(); });
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
    loadLastChoices({CheckBox3});
    // clicked reports the user's clicks and not setChecked(), so restoring the tick from code
    // doesn't write it back.
    connect(CheckBox3, &QCheckBox::clicked, this, [this] { saveLastChoices({CheckBox3}); });

    // The salesperson list: an empty first item, none chosen.
    Load_Ygxx(AdvComboBox1, 0);
    // Inserted after the list is filled so that the blank entry stands before the names. Index -1
    // gives an empty currentText(), which save() sends when no salesperson is chosen.
    AdvComboBox1->insertItem(0, QString());
    AdvComboBox1->setCurrentIndex(-1);
    // Runs for a change as well, because the mode isn't known yet; fillFrom() then replaces the
    // number with the customer's own.
    fetchNewId();
}

// Asks the server for the next customer number. If the call fails the box is emptied rather than
// left with the previous number, and save() refuses until one is typed in.
void TF_Set_CustomerAdd::fetchNewId()
{
    PublicState& s = pub();
    QString id;
    if (callServerChecked([&] { return s._Server.desk()->Get_AutoKhid(s.Client_Database, s.Result_Str, id); }))
        AdvEdit1->setText(id);
    else AdvEdit1->clear();
}

// Call after the constructor, whose defaults it overwrites. LbID and the type box are filled as a
// pair, code and name, because save() requires both.
void TF_Set_CustomerAdd::fillFrom(const DataSet& row)
{
    const auto text = [&](const char* f) { return row.valueIfAny(QLatin1String(f)).toString(); };
    AdvEdit1->setText(text("C_ID"));
    // This lock is also the mode flag: isChange() reads it and save() sends mode 1 because of it.
    // Enabling the box again would turn the change into an add.
    AdvEdit1->setEnabled(false);
    AdvEdit2->setText(text("C_Name"));
    AdvEdit3->setText(text("C_Linkman"));
    AdvEdit4->setText(text("C_Tel"));
    AdvEdit5->setText(text("C_Address"));
    AdvEdit7->setText(text("C_BZ"));
    LbID = text("C_Type");
    AdvEditBtn1->setText(text("NoteName"));
    // A name that isn't in the list makes findText() return -1, so the box then shows no
    // selection, just as for an empty name.
    AdvComboBox1->setCurrentIndex(
        text("C_Personnel_Name").isEmpty() ? -1 : AdvComboBox1->findText(text("C_Personnel_Name")));
    const int level = int(row.valueIfAny(QStringLiteral("mrsj")).toInt());
    // A level outside the list selects nothing: with five entries 4 is the last one accepted, and
    // 5 gives -1. save() sends -1 as 0.
    AdvComboBox2->setCurrentIndex(level >= 0 && level < AdvComboBox2->count() ? level : -1);
    const Currency opening = row.valueIfAny(QStringLiteral("Customer_Qcje")).toCurrency();
    AdvEdit6->setText(fmt::fixed2(opening.toDouble()));
    // Once the balance has moved away from the opening amount, documents stand on it.
    AdvEdit6->setEnabled(row.valueIfAny(QStringLiteral("C_Money")).toCurrency() == opening);
    Kh_name = text("C_Name");
    CheckBox1->setChecked(row.valueIfAny(QStringLiteral("C_Stop")).toBool());
    CheckBox2->setChecked(row.valueIfAny(QStringLiteral("mr")).toBool());
    AdvEdit8->setText(fmt::general(row.valueIfAny(QStringLiteral("xszk")).toDouble()));
    // Hiding the box also ends the add-another loop, since save() closes the dialog when CheckBox3
    // is hidden, whatever its tick.
    CheckBox3->hide();
    setWindowTitle(QStringLiteral("修改客户"));
}

bool TF_Set_CustomerAdd::isChange() const { return !AdvEdit1->isEnabled(); }

// Selects the node whose text equals the current type, searching all levels and taking the first
// hit if names repeat. Without a hit it opens the first top-level node, so the user sees the types
// below it.
void TF_Set_CustomerAdd::openTypePanel()
{
    QTreeWidgetItem* found = nullptr;
    if (!AdvEditBtn1->text().isEmpty()) {
        const QList<QTreeWidgetItem*> hits = TreeView_Type->findItems(AdvEditBtn1->text(),
                                                                      Qt::MatchExactly | Qt::MatchRecursive);
        if (!hits.isEmpty()) found = hits.first();
    }
    if (found) TreeView_Type->setCurrentItem(found);
    else if (TreeView_Type->topLevelItemCount() > 0) TreeView_Type->topLevelItem(0)->setExpanded(true);
    // mapToGlobal() of the point at the box's left edge and full height puts the panel directly
    // below it, like a drop-down list.
    Panel_Type->move(AdvEditBtn1->mapToGlobal(QPoint(0, AdvEditBtn1->height())));
    Panel_Type->show();
    TreeView_Type->setFocus();
}

// Returns false for a null node or the root and leaves the panel open and the old type in place.
// Otherwise the code goes to LbID and the name to the box together, so what is shown matches what
// is saved.
bool TF_Set_CustomerAdd::takeType(QTreeWidgetItem* node)
{
    if (!node) return false;
    const TTree_NodeDate d = nodeDate(node);
    if (d.Num == category::kRootCode) return false;
    LbID = d.Num;
    AdvEditBtn1->setText(node->text(0));
    Panel_Type->hide();
    return true;
}

bool TF_Set_CustomerAdd::onF5()
{
    // The result of save() is dropped on purpose of the key handling: F5 counts as handled even
    // when a check refuses the input.
    save();
    return true;
}

// Checks run from the top of the form down and stop at the first failure, so the user gets one
// message at a time. Nothing is sent until they have passed.
bool TF_Set_CustomerAdd::save()
{
    if (AdvEdit1->text().trimmed().isEmpty()) return refuse(QStringLiteral("客户编号不能为空，请重新输入！"), AdvEdit1);
    if (AdvEdit2->text().trimmed().isEmpty()) return refuse(QStringLiteral("客户名称不能为空，请重新输入！"), AdvEdit2);
    if (AdvEditBtn1->text().trimmed().isEmpty() || LbID.isEmpty())
        return refuse(QStringLiteral("客户类型不能为空，请重新输入！"), AdvEditBtn1);
    // The adjusted discount is written back to the box first, because the packet takes its text
    // from there; the user then sees the same value that is sent.
    AdvEdit8->setText(fmt::general(discountToSave(AdvEdit8->text())));
    // A blank opening amount counts as zero, so the packet carries a number in its place.
    if (AdvEdit6->text().trimmed().isEmpty()) AdvEdit6->setText(QStringLiteral("0"));
    CustomerInput in;
    in.id = AdvEdit1->text();
    in.name = AdvEdit2->text();
    in.typeCode = LbID;
    in.linkman = AdvEdit3->text();
    in.tel = AdvEdit4->text();
    in.address = AdvEdit5->text();
    in.remark = AdvEdit7->text();
    in.salesman = AdvComboBox1->currentText();
    in.discount = AdvEdit8->text();
    in.opening = AdvEdit6->text();
    // With nothing selected the index is -1, which goes out as 0, the retail price.
    in.priceLevel = std::max(0, AdvComboBox2->currentIndex());
    in.stopped = CheckBox1->isChecked();
    in.isDefault = CheckBox2->isChecked();
    const int mode = isChange() ? 1 : 0;
    PublicState& s = pub();
    const OleVariant packet = customerPacket(in, s.U_Name);
    // When the call fails the dialog stays open with its entries intact, so the user can correct
    // them and save again.
    if (!callServerChecked(
            [&] { return s._Server.desk()->Update_Khxx(s.Client_Database, s.Result_Str, packet, mode); }))
        return false;
    // isHidden() reports an explicit hide(), as done by fillFrom(). isVisible() would not do here,
    // since it is also false while the dialog itself isn't on screen.
    if (CheckBox3->isHidden() || !CheckBox3->isChecked()) {
        accept();
        return true;
    }
    // Prepares the next customer: a fresh number, empty text boxes, both flags off and opening 0.
    // Type, salesperson, price level and discount stay, which suits entering several similar
    // customers in a row.
    fetchNewId();
    for (QLineEdit* e : {AdvEdit2, AdvEdit3, AdvEdit4, AdvEdit5, AdvEdit7}) e->clear();
    CheckBox1->setChecked(false);
    CheckBox2->setChecked(false);
    AdvEdit6->setText(QStringLiteral("0"));
    AdvEdit1->setFocus();
    return true;
}

// ---- payment method

TF_Set_SettlementAdd::TF_Set_SettlementAdd(QWidget* parent)
    : FormBase(QStringLiteral("F_Set_SettlementAdd"), QStringLiteral("付款方式"), parent)
{
    Edit1 = makeEdit(this, QStringLiteral("Edit1"));
    Edit1->setMaxLength(50);
    Edit2 = makeAmountEdit(this, QStringLiteral("Edit2"));
    Edit2->setText(QStringLiteral("0.00"));
    Button1 = makeButton(this, "Button1", QStringLiteral("保存"));
    Button2 = makeButton(this, "Button2", QStringLiteral("退出"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("付款方式："), this), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("期初金额："), this), 1, 0);
    grid->addWidget(Edit2, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    grid->addLayout(buttons, 2, 0, 1, 2);
    setEnterChain({Edit1, Edit2}, Button1);
    connect(Button1, &QPushButton::clicked, this, [this] { save(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

// The name is the one field checked here; the amount goes into the packet as its box holds it.
// T_ZT travels with them and stays 1 unless a caller changes it. A failed call leaves the dialog
// open.
bool TF_Set_SettlementAdd::save()
{
    if (Edit1->text().trimmed().isEmpty()) return refuse(QStringLiteral("付款方式不能为空！"), Edit1);
    PublicState& s = pub();
    const OleVariant packet = settlementPacket(Edit1->text(), Edit2->text(), T_ZT);
    if (!callServerChecked(
            [&] { return s._Server.desk()->Update_Settlement(s.Client_Database, s.Result_Str, packet); }))
        return false;
    accept();
    return true;
}

// ---- warranty notes

TF_Unit::TF_Unit(QWidget* parent) : FormBase(QStringLiteral("F_Unit"), QStringLiteral("编辑信息"), parent)
{
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    Button_Add = makeButton(this, "Button_Add", QStringLiteral("添加"));
    Button_Change = makeButton(this, "Button_Change", QStringLiteral("修改"));
    Button_Delete = makeButton(this, "Button_Delete", QStringLiteral("删除"));
    Button_Exit = makeButton(this, "Button_Exit", QStringLiteral("退出"));
    Panel_Edit = new QWidget(this);
    Panel_Edit->setObjectName(QStringLiteral("Panel_Edit"));
    Label_Edit = makeLabel(Panel_Edit, QStringLiteral("Label_Edit"), QStringLiteral("保修说明："));
    Edit1 = makeEdit(Panel_Edit, QStringLiteral("Edit1"));
    Edit1->setMaxLength(100);
    Button_Save = makeButton(Panel_Edit, "Button_Save", QStringLiteral("保存"));
    Button_Cancel = makeButton(Panel_Edit, "Button_Cancel", QStringLiteral("取消"));
    auto* pl = new QHBoxLayout(Panel_Edit);
    pl->addWidget(Label_Edit);
    pl->addWidget(Edit1, 1);
    pl->addWidget(Button_Save);
    pl->addWidget(Button_Cancel);
    // The edit line stays out of sight until addClick() or changeClick() shows it and sets zt,
    // which tells saveClick() what to do.
    Panel_Edit->hide();

    auto* outer = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Button_Add, Button_Change, Button_Delete, Button_Exit}) buttons->addWidget(b);
    buttons->addStretch();
    outer->addLayout(buttons);
    outer->addWidget(Panel_Edit);
    outer->addWidget(DBGridEh1, 1);
    resize(420, 380);

    SetDBGridSortingAll(this);
    connect(Button_Add, &QPushButton::clicked, this, &TF_Unit::addClick);
    connect(Button_Change, &QPushButton::clicked, this, &TF_Unit::changeClick);
    connect(Button_Delete, &QPushButton::clicked, this, &TF_Unit::deleteClick);
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button_Save, &QPushButton::clicked, this, &TF_Unit::saveClick);
    // Cancelling just hides the line. The text left in it does no harm, because both click
    // handlers clear the box before it is used again.
    connect(Button_Cancel, &QPushButton::clicked, Panel_Edit, &QWidget::hide);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TF_Unit::changeClick);
    setEnterChain({Edit1}, Button_Save);
    reload();
}

// The grid is bound to CDS_Bxsm after a successful read. It works on that member itself, so the
// edits made by saveClick() and deleteClick() reach the list without calling this again.
bool TF_Unit::reload()
{
    if (!Select_SQL(QStringLiteral("select P_bxsm from P_bxsm"), CDS_Bxsm)) return false;
    GridColumn note{QStringLiteral("P_bxsm"), QStringLiteral("保修说明"), 320};
    note.footer = FooterKind::Count;
    DBGridEh1->setDataSet(&CDS_Bxsm, {note});
    return true;
}

QString TF_Unit::currentNote() const
{
    if (!CDS_Bxsm.active() || CDS_Bxsm.isEmpty()) return {};
    return CDS_Bxsm.valueIfAny(QStringLiteral("P_bxsm")).toString();
}

void TF_Unit::addClick()
{
    Edit1->clear();
    zt = 0;
    Label_Edit->setText(QStringLiteral("保修说明："));
    Panel_Edit->show();
    Edit1->setFocus();
}

void TF_Unit::changeClick()
{
    Edit1->clear();
    zt = 1;
    if (!CDS_Bxsm.active() || CDS_Bxsm.isEmpty()) return;
    Label_Edit->setText(QStringLiteral("保修说明："));
    Edit1->setText(currentNote());
    Panel_Edit->show();
    Edit1->setFocus();
}

// The database statement comes first and the dataset is touched when it succeeds, so a failed
// statement leaves the list as it was. Trimming serves the blank check alone; the text is stored
// with its spaces.
void TF_Unit::saveClick()
{
    const QString text = Edit1->text();
    if (text.trimmed().isEmpty()) {
        ui::info(QStringLiteral("请输入要保存的内容！"));
        Edit1->setFocus();
        return;
    }
    if (zt == 1) {
        // The note has no separate key here: the statement finds it by its old text. currentNote()
        // must therefore be read before setValue() overwrites the row.
        if (Exec_SQL(renameNoteSql(currentNote(), text))) {
            CDS_Bxsm.edit();
            CDS_Bxsm.setValue(QStringLiteral("P_bxsm"), text);
            CDS_Bxsm.post();
        }
    } else if (Exec_SQL(insertNoteSql(text))) {
        CDS_Bxsm.append();
        CDS_Bxsm.setValue(QStringLiteral("P_bxsm"), text);
        CDS_Bxsm.post();
    }
    Panel_Edit->hide();
}

// Asks first, then deletes in the database by the note's text, and removes the local row once that
// has worked.
void TF_Unit::deleteClick()
{
    if (!CDS_Bxsm.active() || CDS_Bxsm.isEmpty()) return;
    if (!ui::confirm(QStringLiteral("是否要删除该信息?"))) return;
    if (Exec_SQL(deleteNoteSql(currentNote()))) CDS_Bxsm.deleteRecord();
}

}   // namespace qm::desk
