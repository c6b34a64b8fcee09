/*
 * Lists the warehouses and adds, renames or deletes them. The list form opens the editor, the
 * editor saves through the server and leaves the name in savedName, and the list then changes its
 * own row to match. The server, the operator's Ware_Name list and the grid are changed in that
 * order, so a refused call leaves the local copies untouched.
 */
#include "backoffice/settings/WarehouseForms.h"
#include "backoffice/settings/SettingsLogic.h"
#include "core/forms/DataGrid.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qm {

TF_Set_Ware_Add::TF_Set_Ware_Add(int mode, const QString& old, QWidget* parent)
    : FormBase(QStringLiteral("F_Set_Ware_Add"), QStringLiteral("仓库设置"), parent), zt(mode), oldName(old)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("仓库名称："), this), 0, 0);
    Edit1 = new QLineEdit(old, this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(50);
    Edit1->setMinimumWidth(220);
    grid->addWidget(Edit1, 0, 1, 1, 2);
    Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("保存"));
    Button2 = makeButton(this, QStringLiteral("Button2"), QStringLiteral("退出"));
    grid->addWidget(Button1, 1, 1);
    grid->addWidget(Button2, 1, 2);
    setEnterChain({Edit1}, Button1);
    connect(Button1, &QPushButton::clicked, this, &TF_Set_Ware_Add::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Set_Ware_Add::Button1Click()
{
    // Trimmed first, so a name of spaces alone counts as empty and is refused.
    const QString name = Edit1->text().trimmed();
    if (name.isEmpty()) {
        ui::info(QStringLiteral("仓库名称不能为空！"));
        Edit1->setFocus();
        return;
    }
    PublicState& s = pub();
    // A failed call leaves the editor open with the typed name, and nothing below runs.
    if (!callServerChecked([&] { return s._Server->Update_Ware(s.Client_Database, s.Result_Str, name, oldName, zt); }))
        return;
    if (zt == 1) settings::wareAdded(s.Ware_Name, name);
    else settings::wareRenamed(s.Ware_Name, oldName, name);
    // Set before accept, because edit reads it once exec has returned.
    savedName = name;
    accept();
}

TF_Set_WareHouse::TF_Set_WareHouse(QWidget* parent)
    : ListForm(QStringLiteral("F_Set_WareHouse"), QStringLiteral("仓库设置"), parent)
{
    setGridColumns({{QStringLiteral("W_Name"), QStringLiteral("仓库名称"), 260}});
    addButton(QStringLiteral("Button1"), QStringLiteral("添加仓库(F2)"), Qt::Key_F2, [this] { addClick(); });
    addButton(QStringLiteral("Button2"), QStringLiteral("修改仓库(F3)"), Qt::Key_F3, [this] { changeClick(); });
    addButton(QStringLiteral("Button3"), QStringLiteral("删除仓库(F4)"), Qt::Key_F4, [this] { deleteClick(); });
    addButton(QStringLiteral("Button4"), QStringLiteral("退出(Esc)"), 0, [this] { reject(); });
    resize(420, 360);
    load(QStringLiteral("select * from WareBasic order by id"));
}

void TF_Set_WareHouse::addClick() { edit(false); }

void TF_Set_WareHouse::changeClick()
{
    // Without a row there is no old name to rename.
    if (hasRows()) edit(true);
}

// The list takes the saved name locally: a new row or the changed one.
void TF_Set_WareHouse::edit(bool change)
{
    // A rename passes mode 2 and the current W_Name as the old name; a new warehouse passes mode 1
    // and an empty one.
    TF_Set_Ware_Add editor(change ? 2 : 1, change ? current(QStringLiteral("W_Name")) : QString(), this);
    if (editor.exec() != QDialog::Accepted) return;
    if (change) CDS.edit();
    else CDS.append();
    CDS.setValue(QStringLiteral("W_Name"), editor.savedName);
    CDS.post();
}

void TF_Set_WareHouse::deleteClick()
{
    if (!hasRows()) return;
    // Read before deleteRecord, since the server call and the Ware_Name update both need the name
    // of the row that is about to go.
    const QString name = current(QStringLiteral("W_Name"));
    PublicState& s = pub();
    if (!callServerChecked([&] { return s._Server->Delete_Ware(s.Client_Database, s.Result_Str, name); })) return;
    settings::wareRemoved(s.Ware_Name, name);
    CDS.deleteRecord();
}

}   // namespace qm
