/*
 * Edits one employee and sends the record to the server as a packet. The constructor fills the
 * branch list and fetches a proposed code; a caller may then adapt the dialog with setChangeMode()
 * or hideBranch() before showing it. These modes are kept in the widgets themselves, and save()
 * reads them back: a disabled code box means a change, a hidden branch box means that no branch is
 * asked for. The save button and F5 both end in save().
 */
#include "core/staff/ui/TF_Set_PersonnelAdd.h"
#include "core/docs/Packets.h"
#include "core/forms/Widgets.h"
#include "core/lists/ListTools.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace qm {

namespace {

// The check's message ("系统信息"), then the box to mend.
void refuseInput(const QString& text, QWidget* focus)
{
    ui::info(text);
    focus->setFocus();
}

}   // namespace

TF_Set_PersonnelAdd::TF_Set_PersonnelAdd(QWidget* parent)
    : FormBase(QStringLiteral("F_Set_PersonnelAdd"), QStringLiteral("添加员工"), parent)
{
    auto* grid = new QGridLayout(this);
    // Puts a caption in column 0 and its widget in column 1 of the given grid row.
    const auto row = [&](int r, const QString& caption, QWidget* w) {
        grid->addWidget(new QLabel(caption, this), r, 0);
        grid->addWidget(w, r, 1);
    };
    Edit_ID = makeEdit(this, QStringLiteral("Edit_ID"));
    Edit_Name = makeEdit(this, QStringLiteral("Edit_Name"));
    Edit_Section = makeEdit(this, QStringLiteral("Edit_Section"));
    ComboBox_Chain = makeComboBox(this, QStringLiteral("ComboBox_Chain"));
    Edit_BZ = makeEdit(this, QStringLiteral("Edit_BZ"));
    Edit_ID->setMaxLength(20);
    for (QLineEdit* e : {Edit_Name, Edit_Section}) e->setMaxLength(50);
    Edit_BZ->setMaxLength(200);
    row(0, QStringLiteral("员工编号："), Edit_ID);
    row(1, QStringLiteral("员工姓名："), Edit_Name);
    row(2, QStringLiteral("所在部门："), Edit_Section);
    row(3, QStringLiteral("所属分店："), ComboBox_Chain);
    row(4, QStringLiteral("备    注："), Edit_BZ);
    CheckBox_Stop = makeCheckBox(this, QStringLiteral("CheckBox_Stop"), QStringLiteral("是否禁用该员工"));
    grid->addWidget(CheckBox_Stop, 5, 1);
    CheckBox3 = makeCheckBox(this, QStringLiteral("CheckBox3"), QStringLiteral("保存后继续添加"), true);
    Button_Save = new QPushButton(QStringLiteral("保存(F5)"), this);
    Button_Save->setObjectName(QStringLiteral("Button_Save"));
    Button_Exit = new QPushButton(QStringLiteral("退出"), this);
    Button_Exit->setObjectName(QStringLiteral("Button_Exit"));
    // F5 and the Enter chain save; Enter on a box never presses a button of its own accord.
    for (QPushButton* b : {Button_Save, Button_Exit}) b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CheckBox3);
    buttons->addStretch();
    buttons->addWidget(Button_Save);
    buttons->addWidget(Button_Exit);
    grid->addLayout(buttons, 6, 0, 1, 2);
    // The row helper does not return its label, so the branch caption is fetched back from the
    // grid for hideBranch(). The 3 must follow ComboBox_Chain if that row ever moves.
    Label_Chain = grid->itemAtPosition(3, 0)->widget();
    Label_Chain->setObjectName(QStringLiteral("Label_Chain"));
    setEnterChain({Edit_ID, Edit_Name, Edit_Section, ComboBox_Chain, Edit_BZ}, Button_Save);
    connect(Button_Save, &QPushButton::clicked, this, [this] { save(); });
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);

    loadLastChoices({CheckBox3});
    // Uses clicked, not toggled, so unticking the box from code, as addSalesperson() does, leaves
    // the operator's remembered choice alone.
    connect(CheckBox3, &QCheckBox::clicked, this, [this] { saveLastChoices({CheckBox3}); });
    // Without a branch list no code is requested either, and Edit_ID stays empty for the operator
    // to fill.
    if (const std::optional<lists::Chains> chains = lists::chains()) {
        ComboBox_Chain->addItems(chains->names);
        // Filling an empty combo box selects its first entry; -1 undoes that, so the branch has to
        // be chosen deliberately and save() can tell when it was not.
        ComboBox_Chain->setCurrentIndex(-1);
        fetchCode();
    }
    resize(380, 260);
}

// Asks the server for the next employee code. The answer arrives in a local and reaches the box
// just when the call succeeds; otherwise the box keeps its text.
void TF_Set_PersonnelAdd::fetchCode()
{
    PublicState& s = pub();
    QString code;
    if (callServerChecked([&] { return s._Server.desk()->Get_AutoYgid(s.Client_Database, s.Result_Str, code); }))
        Edit_ID->setText(code);
}

// The constructor may already have put a fresh code into Edit_ID, so the caller must replace it
// with the code of the employee being changed.
void TF_Set_PersonnelAdd::setChangeMode()
{
    Edit_ID->setEnabled(false);
    CheckBox3->hide();
    setWindowTitle(QStringLiteral("修改员工"));
}

void TF_Set_PersonnelAdd::hideBranch()
{
    Label_Chain->hide();
    ComboBox_Chain->hide();
}

// Qt also reports a box as disabled while its parent is, so disabling the whole dialog around
// save() would turn a new employee into a change.
bool TF_Set_PersonnelAdd::isChange() const { return !Edit_ID->isEnabled(); }

bool TF_Set_PersonnelAdd::onF5()
{
    save();
    return true;
}

bool TF_Set_PersonnelAdd::save()
{
    // Decides two things below: whether a missing branch is refused, and whether the chosen name
    // or an empty one is stored.
    const bool branchShown = !ComboBox_Chain->isHidden();
    if (Edit_ID->text().trimmed().isEmpty()) {
        refuseInput(QStringLiteral("员工编号不能为空，请重新输入！"), Edit_ID);
        return false;
    }
    if (Edit_Name->text().trimmed().isEmpty()) {
        refuseInput(QStringLiteral("员工姓名不能为空，请重新输入！"), Edit_Name);
        return false;
    }
    if (branchShown && ComboBox_Chain->currentIndex() < 0) {
        refuseInput(QStringLiteral("所属分店不能为空，请重新输入！"), ComboBox_Chain);
        return false;
    }
    createEmployeePacket(CDS);
    CDS.append();
    // Code and name are stored trimmed, in the form the checks above tested; department and remark
    // go as typed.
    CDS.setValue(QStringLiteral("Personnel_id"), Edit_ID->text().trimmed());
    CDS.setValue(QStringLiteral("Personnel_Name"), Edit_Name->text().trimmed());
    CDS.setValue(QStringLiteral("Personnel_Section"), Edit_Section->text());
    CDS.setValue(QStringLiteral("Personnel_Stop"), CheckBox_Stop->isChecked());
    CDS.setValue(QStringLiteral("Personnel_BZ"), Edit_BZ->text());
    CDS.setValue(QStringLiteral("Chain_Name"), branchShown ? ComboBox_Chain->currentText() : QString());
    // Completes the row begun by append(); the packet is taken from the dataset after this.
    CDS.post();
    PublicState& s = pub();
    const int zt = isChange() ? 1 : 0;
    const OleVariant packet = OleVariant::fromDataSet(CDS);
    // When the call fails, the dialog stays open with its input untouched, so the save can be
    // repeated.
    if (!callServerChecked([&] { return s._Server.desk()->Update_ygxx(s.Client_Database, s.Result_Str, packet, zt); }))
        return false;
    // A hidden box counts as unticked, so a change closes the dialog even if the remembered choice
    // was to continue. When continuing, department and branch are kept, which suits entering
    // several employees of one department in a row.
    if (!CheckBox3->isHidden() && CheckBox3->isChecked()) {
        fetchCode();
        Edit_Name->clear();
        Edit_BZ->clear();
        CheckBox_Stop->setChecked(false);
        Edit_ID->setFocus();
    } else {
        accept();
    }
    return true;
}

bool addSalesperson(QComboBox* staff, QWidget* parent)
{
    TF_Set_PersonnelAdd editor(parent);
    editor.hideBranch();
    // The constructor may have restored a ticked box from the last choice.
    editor.CheckBox3->setChecked(false);
    editor.CheckBox3->hide();
    editor.CheckBox_Stop->show();
    if (editor.exec() != QDialog::Accepted) return false;
    // The editor is closed but still exists here, so its boxes can be read. Trimming gives the
    // same name that save() sent.
    const QString name = editor.Edit_Name->text().trimmed();
    // Searching before adding avoids a double entry: if "Sales 1" is already listed, that entry is
    // selected and the list does not grow.
    if (staff->findText(name) < 0) staff->addItem(name);
    staff->setCurrentIndex(staff->findText(name));
    return true;
}

}   // namespace qm
