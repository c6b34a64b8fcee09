/*
 * Lists the branches in a grid and edits one of them in a dialog. The list's buttons, function
 * keys and popup menu run the same handlers. The dialog gathers its fields into a ChainInput, has
 * settings::checkChain judge it and sends the packet to the server's Update_Chain; a successful
 * call raises savedCount. setForChange and hideContinue must run before exec, since they decide
 * whether the dialog closes after one save. After a save the list is read again, while a deletion
 * just drops the row from the data set.
 */
#include "backoffice/settings/ChainForms.h"
#include "backoffice/settings/SettingsLogic.h"
#include "core/forms/DataGrid.h"
#include "core/lists/ui/GridTools.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace qm {

namespace {

// The edit spans columns 1 and 2, which leaves those two columns free for a check box each in the
// row below the edits.
QLineEdit* labelled(QGridLayout* grid, QWidget* parent, int row, const QString& label, const QString& name, int length)
{
    grid->addWidget(new QLabel(label, parent), row, 0);
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(length);
    grid->addWidget(e, row, 1, 1, 2);
    return e;
}

}   // namespace

TF_ChainAdd::TF_ChainAdd(QWidget* parent) : FormBase(QStringLiteral("F_ChainAdd"), QStringLiteral("添加分店"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    auto* grid = new QGridLayout(this);
    Edit1 = labelled(grid, this, 0, QStringLiteral("分店编号："), QStringLiteral("Edit1"), 10);
    Edit2 = labelled(grid, this, 1, QStringLiteral("分店名称："), QStringLiteral("Edit2"), 50);
    Edit3 = labelled(grid, this, 2, QStringLiteral("联系电话："), QStringLiteral("Edit3"), 50);
    Edit4 = labelled(grid, this, 3, QStringLiteral("联系地址："), QStringLiteral("Edit4"), 200);
    Edit5 = labelled(grid, this, 4, QStringLiteral("备    注："), QStringLiteral("Edit5"), 200);
    Edit4->setMinimumWidth(280);
    CheckBox1 = new QCheckBox(QStringLiteral("是否停止使用"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    grid->addWidget(CheckBox1, 5, 1);
    CheckBox2 = new QCheckBox(QStringLiteral("保存后继续添加"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->setChecked(true);
    grid->addWidget(CheckBox2, 5, 2);
    grid->addLayout(saveExitRow(this, Button1, Button2), 6, 0, 1, 3);
    setEnterChain({Edit1, Edit2, Edit3, Edit4, Edit5}, Button1);
    // Stands after the default tick above, so that a remembered choice is not overwritten by it.
    loadLastChoices({CheckBox2});
    connect(Button1, &QPushButton::clicked, this, &TF_ChainAdd::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

// Disabling Edit1 does two jobs: the code cannot be altered, and Button1Click passes the enabled
// state on in its ChainInput. oldName travels with it, next to the name as edited.
void TF_ChainAdd::setForChange(const QString& id, const QString& name, const QString& tel, const QString& address,
                               const QString& remark, bool stop)
{
    Edit1->setText(id);
    Edit1->setEnabled(false);
    Edit2->setText(name);
    Edit3->setText(tel);
    Edit4->setText(address);
    Edit5->setText(remark);
    CheckBox1->setChecked(stop);
    oldName = name;
    setWindowTitle(QStringLiteral("修改分店"));
    hideContinue();
}

// A hidden box makes Button1Click close the dialog after one save, whatever its tick, and keeps
// done from storing its choice.
void TF_ChainAdd::hideContinue() { CheckBox2->setVisible(false); }

bool TF_ChainAdd::onF5()
{
    Button1->click();
    return true;
}

void TF_ChainAdd::Button1Click()
{
    // The values are positional and must stay in the order of ChainInput's fields.
    settings::ChainInput in{Edit1->text(), Edit2->text(),          Edit3->text(),      Edit4->text(),
                            Edit5->text(), CheckBox1->isChecked(), Edit1->isEnabled(), oldName};
    // The refusal is only a text, so the focus is worked out here: an empty code first, then an
    // empty name, and for any other refusal the stop box. Code 02 with a blank name puts the
    // cursor in Edit2.
    if (const std::optional<QString> refusal = settings::checkChain(in)) {
        ui::info(*refusal);
        (in.id.trimmed().isEmpty()         ? Edit1
             : in.name.trimmed().isEmpty() ? Edit2
                                           : static_cast<QWidget*>(CheckBox1))
            ->setFocus();
        return;
    }
    PublicState& s = pub();
    const OleVariant packet = settings::chainPacket(in);
    // A failed call leaves the dialog open with its entries and savedCount as it was.
    if (!callServerChecked([&] { return s._Server->Update_Chain(s.Client_Database, s.Result_Str, packet); })) return;
    ++savedCount;
    // The dialog stays open, emptied for the next branch. It may later be left with a reject
    // although branches were stored, which is why savedCount exists beside the dialog's result.
    if (!CheckBox2->isHidden() && CheckBox2->isChecked()) {
        for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5}) e->clear();
        CheckBox1->setChecked(false);
        Edit1->setFocus();
        return;
    }
    accept();
}

void TF_ChainAdd::done(int result)
{
    // Accept and reject both end in done, so the choice is remembered on cancel too. A hidden box
    // was not offered and is left out.
    if (!CheckBox2->isHidden()) saveLastChoices({CheckBox2});
    FormBase::done(result);
}

// The columns must be set before reload, because load hands them to the grid at the first
// successful read. RestoreGridLayouts comes last, when the grid has its columns.
TF_Chain::TF_Chain(QWidget* parent) : ListForm(QStringLiteral("F_Chain"), QStringLiteral("分店设置"), parent)
{
    setGridColumns(
        {{QStringLiteral("Chain_ID"), QStringLiteral("分店编号"), 80},
         {QStringLiteral("Chain_Name"), QStringLiteral("分店名称"), 140},
         {QStringLiteral("Chain_Tel"), QStringLiteral("联系电话"), 110},
         {QStringLiteral("Chain_Address"), QStringLiteral("联系地址"), 200},
         {QStringLiteral("Chain_Stop"), QStringLiteral("是否停用"), 70, true, {}, FooterKind::None, {}, true, true},
         {QStringLiteral("Chain_bz"), QStringLiteral("备注"), 160}});
    CheckBox1 = new QCheckBox(QStringLiteral("显示禁用分店"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // Index 0 lies before the row's stretch, so the box stands at the left and the buttons at the
    // right.
    buttonRow()->insertWidget(0, CheckBox1);
    const auto add = [this] { addClick(); };
    const auto change = [this] { changeClick(); };
    const auto del = [this] { deleteClick(); };
    const auto exp = [this] { exportClick(); };
    const auto print = [this] { printClick(); };
    addButton(QStringLiteral("Button1"), QStringLiteral("添加分店(F2)"), Qt::Key_F2, add);
    addButton(QStringLiteral("Button2"), QStringLiteral("修改分店(F3)"), Qt::Key_F3, change);
    addButton(QStringLiteral("Button3"), QStringLiteral("删除分店(F4)"), Qt::Key_F4, del);
    addButton(QStringLiteral("Button4"), QStringLiteral("导出分店(F5)"), Qt::Key_F5, exp);
    addButton(QStringLiteral("Button5"), QStringLiteral("打印(F6)"), Qt::Key_F6, print);
    addButton(QStringLiteral("Button6"), QStringLiteral("退出(Esc)"), 0, [this] { reject(); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(QStringLiteral("添加分店"), this, add);
    PopupMenu1->addAction(QStringLiteral("修改分店"), this, change);
    PopupMenu1->addAction(QStringLiteral("删除分店"), this, del);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("导出分店"), this, exp);
    PopupMenu1->addAction(QStringLiteral("打印"), this, print);
    PopupMenu1->addAction(QStringLiteral("设置显示列"), this, [this] { SeTtitle(DBGrid1); });
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { reload(); });
    resize(820, 420);
    reload();
    RestoreGridLayouts(this);
}

// The box is read at each call, so a reload after an edit keeps the user's present choice.
void TF_Chain::reload() { load(settings::chainListSql(CheckBox1->isChecked())); }

void TF_Chain::addClick()
{
    TF_ChainAdd editor(this);
    editor.exec();
    // Branches saved before the editor was left are there too.
    if (editor.savedCount == 0) return;
    reload();
    CDS.last();
}

void TF_Chain::changeClick()
{
    if (!hasRows()) return;
    // Taken before the reload replaces the rows. The editor cannot change the code, so it still
    // identifies the branch afterwards.
    const QString code = current(QStringLiteral("Chain_ID"));
    TF_ChainAdd editor(this);
    editor.setForChange(code, current(QStringLiteral("Chain_Name")), current(QStringLiteral("Chain_Tel")),
                        current(QStringLiteral("Chain_Address")), current(QStringLiteral("Chain_bz")),
                        CDS.value(CDS.fieldIndex(QStringLiteral("Chain_Stop"))).toBool());
    if (editor.exec() != QDialog::Accepted) return;
    reload();
    CDS.locate(QStringLiteral("Chain_ID"), code);
}

// Branch 01 is refused before any question is asked. The use count is read after the user
// confirms, and a failed count query ends the deletion instead of passing for zero.
void TF_Chain::deleteClick()
{
    if (!hasRows()) return;
    const QString code = current(QStringLiteral("Chain_ID"));
    if (code == QLatin1String("01")) {
        ui::info(QStringLiteral("该分店为系统默认不能被删除！"));
        return;
    }
    if (!ui::confirm(QStringLiteral("是否要删除该分店信息吗?"))) return;
    DataSet count;
    if (!Select_SQL(settings::chainUseSql(code), count)) return;
    if (!count.isEmpty() && count.value(0).toInt() != 0) {
        ui::info(QStringLiteral("该分店已经在使用不能被删除！"));
        return;
    }
    if (!Exec_SQL(settings::chainDeleteSql(code))) return;
    // Dropped locally once the server's row is gone, which spares a new read. The code is located
    // first because deleteRecord works on the current row.
    if (CDS.locate(QStringLiteral("Chain_ID"), code)) CDS.deleteRecord();
}

void TF_Chain::exportClick() { SaveExcel(DBGrid1); }

void TF_Chain::printClick() { PrintGrid(DBGrid1, windowTitle()); }

void TF_Chain::done(int result)
{
    // Saved before the base class ends the dialog, whichever way it is left.
    SaveGridLayouts(this);
    ListForm::done(result);
}

}   // namespace qm
