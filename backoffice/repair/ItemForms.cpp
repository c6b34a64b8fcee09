/*
 * Keeps two master lists of the repair shop, the repair items and the repair stations, each with a
 * list form and an editor dialog. A list fills its page's data set from a query, hands the current
 * row to a modal editor for a change, and re-reads the table once the editor reports something
 * stored. An item is stored through a server call that takes a packet, a station through an SQL
 * statement, and deletions go out as SQL for both. The item list can also serve as a picker that
 * closes on the chosen row.
 */
#include "backoffice/repair/ItemForms.h"
#include "backoffice/settings/ListForm.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::repair {

namespace {

// Rows of caption and field in a grid, then the buttons; the continue box at the left.
QGridLayout* formGrid(QWidget* form, const QList<QPair<QString, QWidget*>>& rows)
{
    // The caption and its field share row r, which moves on only after the field is placed. The
    // grid has no parent here; it gets its owner when the caller adds it to the dialog's layout.
    auto* grid = new QGridLayout;
    int r = 0;
    for (const auto& [caption, field] : rows) {
        grid->addWidget(new QLabel(caption, form), r, 0, Qt::AlignRight);
        grid->addWidget(field, r++, 1);
    }
    grid->setColumnStretch(1, 1);
    return grid;
}

// The stretch between the box and the buttons takes the spare width and so keeps save and exit at
// the right edge.
QHBoxLayout* buttonRow(QCheckBox* keepAdding, QPushButton* save, QPushButton* exit)
{
    auto* row = new QHBoxLayout;
    row->addWidget(keepAdding);
    row->addStretch();
    row->addWidget(save);
    row->addWidget(exit);
    return row;
}

// Two decimals fixed, so 12.5 reads 12.50, the same shape as the 0.00 that save() puts back
// between two items.
void setMoneyText(NumericEdit* e, const Value& v) { e->setText(v.toCurrency().toFixed(2)); }

}   // namespace

// ---- TF_Wxxm_Add

TF_Wxxm_Add::TF_Wxxm_Add(QWidget* parent)
    : FormBase(QStringLiteral("F_Wxxm_Add"), QStringLiteral("添加维修项目"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    Label_Note = makeLabel(this, QStringLiteral("Label_Note"),
                           QStringLiteral("默认员工是维修该项目时默认的维修人员；维修提成是维修一次的提成金额。"));
    Label_Note->setWordWrap(true);
    Label_Note->setStyleSheet(QStringLiteral("color: #1a5fb4;"));
    AdvEdit1 = textEdit(this, "AdvEdit1", 50);
    AdvEdit2 = textEdit(this, "AdvEdit2", 50);
    AdvEdit3 = amountEdit(this, "AdvEdit3");
    AdvEdit4 = amountEdit(this, "AdvEdit4");
    AdvComboBox1 = makeComboBox(this, QStringLiteral("AdvComboBox1"));
    AdvEdit5 = amountEdit(this, "AdvEdit5");
    AdvEdit6 = textEdit(this, "AdvEdit6", 100);
    Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("保存(F5)"));
    Button2 = makeButton(this, QStringLiteral("Button2"), QStringLiteral("退出(Esc)"));
    CheckBox3 = makeCheckBox(this, QStringLiteral("CheckBox3"), QStringLiteral("保存后继续添加"), true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label_Note);
    layout->addLayout(formGrid(this,
                               {{QStringLiteral("维修编号："), AdvEdit1},
                                {QStringLiteral("维修名称："), AdvEdit2},
                                {QStringLiteral("维修成本："), AdvEdit3},
                                {QStringLiteral("维修单价："), AdvEdit4},
                                {QStringLiteral("默认员工："), AdvComboBox1},
                                {QStringLiteral("维修提成："), AdvEdit5},
                                {QStringLiteral("备注信息："), AdvEdit6}}));
    layout->addLayout(buttonRow(CheckBox3, Button1, Button2));
    // Height 0 lets the layout's minimum decide, so the dialog opens 380 wide and just as tall as
    // its contents need.
    resize(380, 0);

    // The blank entry goes in after the list is loaded and is selected, so index 0 stands for no
    // default technician. showItem() and save() both rely on that position.
    Load_Ygxx(AdvComboBox1, 1);
    AdvComboBox1->insertItem(0, QString());
    AdvComboBox1->setCurrentIndex(0);
    loadLastChoices({CheckBox3});
    // Uses clicked, not toggled: only the operator's click is stored, while a tick set by code,
    // such as the restored choice above, does not write back.
    connect(CheckBox3, &QCheckBox::clicked, this, [this] { saveLastChoices({CheckBox3}); });
    connect(Button1, &QPushButton::clicked, this, [this] { save(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    setEnterChain({AdvEdit1, AdvEdit2, AdvEdit3, AdvEdit4, AdvComboBox1, AdvEdit5, AdvEdit6}, Button1);
    // Runs for a modification too, because the constructor cannot tell; showItem() then overwrites
    // the proposed number with the row's own.
    propose();
}

// When no number can be proposed the field keeps its text and the operator types one, since save()
// refuses an empty number.
void TF_Wxxm_Add::propose()
{
    if (const std::optional<QString> next = proposeItemNumber()) AdvEdit1->setText(*next);
}

// Returns true even when save() refuses, so the result says nothing about whether the item was
// stored.
bool TF_Wxxm_Add::onF5()
{
    save();
    return true;
}

// Turns the new-item dialog into a modification, reading the row the data set stands on. Call it
// after construction and before the dialog is shown.
void TF_Wxxm_Add::showItem(DataSet& row)
{
    setWindowTitle(QStringLiteral("修改维修项目"));
    AdvEdit1->setText(row.value(QStringLiteral("Wxxm_ID")).toString());
    // More than a lock on the key: save() reads the enabled state of this field to tell a new item
    // from a changed one, so enabling it again would send the change as an addition.
    AdvEdit1->setEnabled(false);
    AdvEdit2->setText(row.value(QStringLiteral("Wxxm_Mc")).toString());
    setMoneyText(AdvEdit3, row.value(QStringLiteral("Wxxm_Cb")));
    setMoneyText(AdvEdit4, row.value(QStringLiteral("Wxxm_dj")));
    setMoneyText(AdvEdit5, row.value(QStringLiteral("Wxxm_tc")));
    // findText gives -1 for a name the list does not hold; that lands on the blank entry 0, as
    // does an empty name. A technician at index 3 is selected as 3.
    const int technician = AdvComboBox1->findText(row.value(QStringLiteral("Wxxm_yg")).toString());
    AdvComboBox1->setCurrentIndex(technician > 0 ? technician : 0);
    AdvEdit6->setText(row.value(QStringLiteral("Wxxm_bz")).toString());
    // With the box hidden, save() closes the dialog after the first success, even if the restored
    // choice left it ticked.
    CheckBox3->hide();
}

// Checks the fields from top to bottom and stops at the first that fails, then sends everything in
// one packet. Every false return leaves the dialog open with what was typed; true means the server
// took the item, whether the dialog closed or was emptied for the next one.
bool TF_Wxxm_Add::save()
{
    if (AdvEdit1->text().trimmed().isEmpty()) {
        ui::info(QStringLiteral("维修编号不能为空，请重新输入！"));
        AdvEdit1->setFocus();
        return false;
    }
    if (AdvEdit2->text().trimmed().isEmpty()) {
        ui::info(QStringLiteral("维修姓名不能为空，请重新输入！"));
        AdvEdit2->setFocus();
        return false;
    }
    // The tests ask whether an amount came back, not whether it is zero, so 0.00 passes. All three
    // must be read before the packet is built, so nothing is sent half filled.
    const auto cost = amountIn(AdvEdit3, QStringLiteral("维修成本"));
    if (!cost) return false;
    const auto price = amountIn(AdvEdit4, QStringLiteral("维修单价"));
    if (!price) return false;
    const auto commission = amountIn(AdvEdit5, QStringLiteral("维修提成"));
    if (!commission) return false;
    ItemInput in;
    in.id = AdvEdit1->text();
    in.name = AdvEdit2->text();
    in.cost = *cost;
    in.price = *price;
    in.technician = AdvComboBox1->currentText();
    in.commission = *commission;
    in.remark = AdvEdit6->text();
    in.isNew = AdvEdit1->isEnabled();
    PublicState& s = pub();
    const rpc::Variant packet = itemPacket(in);
    if (!callServerChecked([&] { return s._Server->Update_Wxxm(s.Client_Database, s.Result_Str, packet); }))
        return false;
    // Remembered because a dialog that goes on adding is later left through exit, which rejects
    // it; add() would otherwise not know that the list is out of date.
    savedAny = true;
    // isVisibleTo asks whether the box itself was hidden, as showItem() does, and not whether the
    // dialog is on screen at the moment; isVisible would be false for both reasons.
    if (CheckBox3->isVisibleTo(this) && CheckBox3->isChecked()) {
        // The next item starts with a fresh number, blank texts, amounts at 0.00 and no
        // technician, so nothing of the saved one carries over into it.
        propose();
        AdvEdit2->clear();
        for (NumericEdit* e : {AdvEdit3, AdvEdit4, AdvEdit5}) e->setText(QStringLiteral("0.00"));
        AdvComboBox1->setCurrentIndex(0);
        AdvEdit6->clear();
        AdvEdit1->setFocus();
        return true;
    }
    accept();
    return true;
}

// ---- TF_Wx_Wxxm

TF_Wx_Wxxm::TF_Wx_Wxxm(QWidget* parent)
    : RepairListForm(QStringLiteral("F_Wx_Wxxm"), QStringLiteral("维修项目"), parent)
{
    GridColumn disabled = col("Wxxm_zt", "维修状态", 60);
    disabled.checkBox = true;
    Page = new ListPage(
        this, QStringLiteral("DBGridEh1"),
        counted({col("Wxxm_ID", "维修编号", 80), col("Wxxm_Mc", "维修名称", 160), money("Wxxm_Cb", "维修成本"),
                 money("Wxxm_dj", "维修单价"), col("Wxxm_yg", "默认员工", 80), money("Wxxm_tc", "维修提成"), disabled,
                 col("Wxxm_bz", "备注", 160)}));
    Button_Add = Page->addCommand(QStringLiteral("Button_Add"), QStringLiteral("添加"), [this] { add(); });
    Button_Modify = Page->addCommand(QStringLiteral("Button_Modify"), QStringLiteral("修改"), [this] { modify(); });
    Button_Delete = Page->addCommand(QStringLiteral("Button_Delete"), QStringLiteral("删除"), [this] { remove(); });
    Action_Disabled = Page->PopupMenu1->addAction(QStringLiteral("是否禁用"), this, [this] { toggleDisabled(); });
    Action_Disabled->setCheckable(true);
    // The entry is set each time the menu opens, so its tick shows the state of the row current at
    // that moment and not what the last click left. Without a row it is greyed and unticked, and
    // hasRow() is tested first so no value is read.
    connect(Page->PopupMenu1, &QMenu::aboutToShow, this, [this] {
        Action_Disabled->setEnabled(Page->hasRow());
        Action_Disabled->setChecked(Page->hasRow() && Page->CDS.value(QStringLiteral("Wxxm_zt")).toBool());
    });
    Button_Select = makeButton(Page, QStringLiteral("Button_Select"), QStringLiteral("选中"));
    // Placed directly after the export button, whose place it takes in pick mode; until
    // setPickMode() it stays hidden.
    Page->Toolbar->insertWidget(Page->Toolbar->indexOf(Page->Button_Export) + 1, Button_Select);
    Button_Select->hide();
    connect(Button_Select, &QPushButton::clicked, this, &TF_Wx_Wxxm::choose);
    Page->finishMenu(QStringLiteral("维修项目"));

    CheckBox1 = makeCheckBox(Page, QStringLiteral("CheckBox1"), QStringLiteral("显示禁用项目"));
    Edit_Search = makeEdit(Page, QStringLiteral("Edit_Search"));
    Edit_Search->setMinimumWidth(200);
    Button_Query = makeButton(Page, QStringLiteral("Button_Query"), QStringLiteral("查询"));
    auto* search = new QHBoxLayout;
    search->addWidget(CheckBox1);
    search->addSpacing(12);
    search->addWidget(new QLabel(QStringLiteral("项目编号或名称："), Page));
    search->addWidget(Edit_Search);
    search->addWidget(Button_Query);
    search->addStretch();
    Page->Body->insertLayout(1, search);
    connect(CheckBox1, &QCheckBox::clicked, this, &TF_Wx_Wxxm::query);
    connect(Edit_Search, &QLineEdit::returnPressed, this, &TF_Wx_Wxxm::query);
    connect(Button_Query, &QPushButton::clicked, this, &TF_Wx_Wxxm::query);
    // m_pick is read at the double click, not here, so setPickMode() can be called after
    // construction. Outside pick mode a double click exports the grid.
    connect(Page->Grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_pick) choose();
        else SaveExcel(Page->Grid);
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Page);
    finishPages({Page});
    resize(900, 520);
}

void TF_Wx_Wxxm::setPickMode()
{
    m_pick = true;
    Page->Button_Export->hide();
    Button_Select->show();
}

// Reads the box and the search text afresh on each run, so ticking the box keeps the typed search.
// The reload replaces the rows, which is why add() and modify() set the current row again
// afterwards.
void TF_Wx_Wxxm::query()
{
    ui::BusyCursor busy;
    Select_SQL(itemListSql(CheckBox1->isChecked(), Edit_Search->text()), Page->CDS);
}

void TF_Wx_Wxxm::add()
{
    TF_Wxxm_Add editor(this);
    // A rejected dialog may still have stored items: add two with the continue box ticked, then
    // press exit, and the result is Rejected while savedAny is true. Only when both tests fail is
    // the reload skipped.
    if (showModal(editor) != QDialog::Accepted && !editor.savedAny) return;
    query();
    Page->CDS.last();
}

void TF_Wx_Wxxm::modify()
{
    if (!Page->hasRow()) return;
    TF_Wxxm_Add editor(this);
    editor.showItem(Page->CDS);
    // Accepted alone is enough here, because showItem() hides the continue box and each successful
    // save therefore closes the dialog with accept().
    if (showModal(editor) != QDialog::Accepted) return;
    query();
    // The number field was locked during the change, so it still holds the key by which the row is
    // found again after the reload.
    Page->moveTo("Wxxm_ID", editor.AdvEdit1->text());
}

void TF_Wx_Wxxm::remove()
{
    if (!Page->hasRow()) return;
    if (!ui::confirm(QStringLiteral("是否要删除该维修项目信息吗?"))) return;
    // The row leaves the local data set only after the server has run the statement, so a refused
    // deletion stays visible. No reload is needed.
    if (Exec_SQL(deleteItemSql(Page->current("Wxxm_ID")))) Page->CDS.deleteRecord();
}

// The statement gets the item number but not the wanted state, so the flip happens in the database
// and is then repeated on the local row, true becoming false or the reverse. The row stays in the
// list until the next query, whatever CheckBox1 says.
void TF_Wx_Wxxm::toggleDisabled()
{
    if (!Page->hasRow()) return;
    if (!Exec_SQL(toggleItemSql(Page->current("Wxxm_ID")))) return;
    DataSet& ds = Page->CDS;
    const bool was = ds.value(QStringLiteral("Wxxm_zt")).toBool();
    ds.edit();
    ds.setValue(QStringLiteral("Wxxm_zt"), Value(!was));
    ds.post();
}

// Accepts only with a current row, so an accepted form has an item in Page->CDS to read.
void TF_Wx_Wxxm::choose()
{
    if (Page->hasRow()) accept();
}

// ---- TF_Wx_WxdAdd

TF_Wx_WxdAdd::TF_Wx_WxdAdd(QWidget* parent)
    : FormBase(QStringLiteral("F_Wx_WxdAdd"), QStringLiteral("添加维修点"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    AdvEdit1 = textEdit(this, "AdvEdit1", 50);
    AdvEdit2 = textEdit(this, "AdvEdit2", 100);
    AdvEdit3 = textEdit(this, "AdvEdit3", 50);
    AdvEdit4 = textEdit(this, "AdvEdit4", 200);
    AdvEdit5 = textEdit(this, "AdvEdit5", 50);
    AdvEdit6 = textEdit(this, "AdvEdit6", 200);
    Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("保存(F5)"));
    Button2 = makeButton(this, QStringLiteral("Button2"), QStringLiteral("退出(Esc)"));
    CheckBox3 = makeCheckBox(this, QStringLiteral("CheckBox3"), QStringLiteral("保存后继续添加"), true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(formGrid(this,
                               {{QStringLiteral("维修点编号："), AdvEdit1},
                                {QStringLiteral("维修点名称："), AdvEdit2},
                                {QStringLiteral("维修联系人："), AdvEdit3},
                                {QStringLiteral("维修点地址："), AdvEdit4},
                                {QStringLiteral("联系电话："), AdvEdit5},
                                {QStringLiteral("备注信息："), AdvEdit6}}));
    layout->addLayout(buttonRow(CheckBox3, Button1, Button2));
    resize(380, 0);
    loadLastChoices({CheckBox3});
    connect(CheckBox3, &QCheckBox::clicked, this, [this] { saveLastChoices({CheckBox3}); });
    connect(Button1, &QPushButton::clicked, this, [this] { save(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    setEnterChain({AdvEdit1, AdvEdit2, AdvEdit3, AdvEdit4, AdvEdit5, AdvEdit6}, Button1);
    // As in the item editor, a proposal is made for every dialog and showStation() replaces it
    // when an existing station is opened.
    propose();
}

void TF_Wx_WxdAdd::propose()
{
    if (const std::optional<QString> next = proposeStationNumber()) AdvEdit1->setText(*next);
}

bool TF_Wx_WxdAdd::onF5()
{
    save();
    return true;
}

// Also changes how save() ends: with the box hidden, the first success closes the dialog instead
// of emptying it.
void TF_Wx_WxdAdd::hideContinue() { CheckBox3->hide(); }

void TF_Wx_WxdAdd::showStation(DataSet& row)
{
    setWindowTitle(QStringLiteral("修改维修点"));
    AdvEdit1->setText(row.value(QStringLiteral("Wxd_ID")).toString());
    // The locked key marks an existing station, which makes save() choose the update statement
    // over the insert.
    AdvEdit1->setEnabled(false);
    AdvEdit2->setText(row.value(QStringLiteral("Wxd_Mc")).toString());
    AdvEdit3->setText(row.value(QStringLiteral("Wxd_Lxr")).toString());
    AdvEdit4->setText(row.value(QStringLiteral("Wxd_Lxdz")).toString());
    AdvEdit5->setText(row.value(QStringLiteral("Wxd_Lxdh")).toString());
    AdvEdit6->setText(row.value(QStringLiteral("Wxd_bz")).toString());
    hideContinue();
}

StationInput TF_Wx_WxdAdd::input() const
{
    // The values are matched by position, and the phone in AdvEdit5 goes before the address in
    // AdvEdit4, the reverse of their order on the form. Sorting them by field number would swap
    // the two.
    return {AdvEdit1->text(), AdvEdit2->text(), AdvEdit3->text(), AdvEdit5->text(), AdvEdit4->text(), AdvEdit6->text()};
}

bool TF_Wx_WxdAdd::save()
{
    if (AdvEdit1->text().trimmed().isEmpty()) {
        ui::info(QStringLiteral("维修点编号不能为空，请重新输入！"));
        AdvEdit1->setFocus();
        return false;
    }
    if (AdvEdit2->text().trimmed().isEmpty()) {
        ui::info(QStringLiteral("维修点名称不能为空，请重新输入！"));
        AdvEdit2->setFocus();
        return false;
    }
    // A statement the server refused keeps the dialog open with what was typed.
    if (!Exec_SQL(AdvEdit1->isEnabled() ? insertStationSql(input()) : updateStationSql(input()))) return false;
    // Lets add() reload the list even if the operator later leaves a continued dialog through
    // exit.
    savedAny = true;
    if (CheckBox3->isVisibleTo(this) && CheckBox3->isChecked()) {
        // The remark and the other texts are cleared, but the number field is left to propose(),
        // which may leave it unchanged.
        propose();
        for (QLineEdit* e : {AdvEdit2, AdvEdit3, AdvEdit4, AdvEdit5, AdvEdit6}) e->clear();
        AdvEdit1->setFocus();
        return true;
    }
    accept();
    return true;
}

// ---- TF_Wx_Wxd

TF_Wx_Wxd::TF_Wx_Wxd(QWidget* parent) : RepairListForm(QStringLiteral("F_Wx_Wxd"), QStringLiteral("维修点设置"), parent)
{
    Page = new ListPage(
        this, QStringLiteral("DBGridEh1"),
        counted({col("Wxd_ID", "维修点编号", 80), col("Wxd_Mc", "维修点名称", 160), col("Wxd_Lxr", "联系人", 80),
                 col("Wxd_Lxdh", "联系电话", 110), col("Wxd_Lxdz", "联系地址", 200), col("Wxd_bz", "备注", 160)}));
    Button_Add = Page->addCommand(QStringLiteral("Button_Add"), QStringLiteral("添加"), [this] { add(); });
    Button_Modify = Page->addCommand(QStringLiteral("Button_Modify"), QStringLiteral("修改"), [this] { modify(); });
    Button_Delete = Page->addCommand(QStringLiteral("Button_Delete"), QStringLiteral("删除"), [this] { remove(); });
    Page->finishMenu(QStringLiteral("维修点设置"));
    Edit_Search = makeEdit(Page, QStringLiteral("Edit_Search"));
    Edit_Search->setMinimumWidth(200);
    Button_Query = makeButton(Page, QStringLiteral("Button_Query"), QStringLiteral("查询"));
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("维修点名称："), Page));
    search->addWidget(Edit_Search);
    search->addWidget(Button_Query);
    search->addStretch();
    Page->Body->insertLayout(1, search);
    connect(Edit_Search, &QLineEdit::returnPressed, this, &TF_Wx_Wxd::query);
    connect(Button_Query, &QPushButton::clicked, this, &TF_Wx_Wxd::query);
    // Double click opens the editor here, as this list has no pick mode.
    connect(Page->Grid, &QAbstractItemView::doubleClicked, this, [this] { modify(); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Page);
    finishPages({Page});
    resize(900, 520);
}

void TF_Wx_Wxd::query()
{
    ui::BusyCursor busy;
    Select_SQL(stationListSql(Edit_Search->text()), Page->CDS);
}

void TF_Wx_Wxd::add()
{
    TF_Wx_WxdAdd editor(this);
    // Skips the reload only if the dialog was left without one stored station; otherwise the list
    // is read again and the cursor put on its last row.
    if (showModal(editor) != QDialog::Accepted && !editor.savedAny) return;
    query();
    Page->CDS.last();
}

void TF_Wx_Wxd::modify()
{
    if (!Page->hasRow()) return;
    TF_Wx_WxdAdd editor(this);
    editor.showStation(Page->CDS);
    if (showModal(editor) != QDialog::Accepted) return;
    query();
    // The reload loses the position, so the station is found again by its unchanged number.
    Page->moveTo("Wxd_ID", editor.AdvEdit1->text());
}

void TF_Wx_Wxd::remove()
{
    if (!Page->hasRow()) return;
    if (!ui::confirm(QStringLiteral("是否要删除该维修点信息吗?"))) return;
    // The number is read from the current row before that row is removed, and the removal waits
    // for the statement to succeed.
    if (Exec_SQL(deleteStationSql(Page->current("Wxd_ID")))) Page->CDS.deleteRecord();
}

}   // namespace qm::repair
