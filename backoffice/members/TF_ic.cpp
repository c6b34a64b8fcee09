/*
 * Edits the card reader settings of one workstation. The constructor fills the controls from
 * readCardSettings(), mapping unknown values to the first choice; save() goes the other way,
 * collecting the controls into a CardSettings, checking it, and writing the server row before the
 * local copy. Refusals from the two local checks share one message path, and a save that stops
 * early leaves the typed values in the boxes. The form stays open after a successful save, which
 * suits both its use as a dialog and as an embedded page.
 */
#include "backoffice/members/TF_ic.h"
#include "backoffice/members/MemberLogic.h"
#include "backoffice/settings/ListForm.h"
#include "core/forms/Widgets.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qm {

namespace {

QLabel* redLabel(QWidget* parent, const QString& name)
{
    QLabel* l = makeLabel(parent, name);
    l->setStyleSheet(QStringLiteral("color: #c00000;"));
    l->setWordWrap(true);
    return l;
}

}   // namespace

TF_ic::TF_ic(QWidget* parent) : FormBase(QStringLiteral("F_ic"), QStringLiteral("会员IC卡设置"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    CheckBox1 = makeCheckBox(this, QStringLiteral("CheckBox1"), QStringLiteral("启用IC卡"));
    grid->addWidget(CheckBox1, 0, 1);
    grid->addWidget(makeLabel(this, QStringLiteral("Label1"), QStringLiteral("选择IC卡类型：")), 1, 0, Qt::AlignRight);
    ComboBox1 = makeComboBox(this, QStringLiteral("ComboBox1"));
    // The item positions are the values in use: save() takes currentIndex() as the kind, and
    // codeNote() is given the same index, so new kinds belong at the end and the order must hold.
    ComboBox1->addItems({QStringLiteral("4442卡"), QStringLiteral("M1卡")});
    grid->addWidget(ComboBox1, 1, 1);
    grid->addWidget(makeLabel(this, QStringLiteral("Label2"), QStringLiteral("读卡器端口：")), 2, 0, Qt::AlignRight);
    ComboBox2 = makeComboBox(this, QStringLiteral("ComboBox2"));
    // Position again doubles as the port value, 0 for COM1 up to 3 for USB.
    ComboBox2->addItems(
        {QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("USB")});
    grid->addWidget(ComboBox2, 2, 1);
    grid->addWidget(makeLabel(this, QStringLiteral("Label3"), QStringLiteral("IC卡密码：")), 3, 0, Qt::AlignRight);
    Edit1 = makePasswordEdit(this, QStringLiteral("Edit1"));
    Edit1->setMaxLength(12);
    Edit1->setMinimumWidth(150);
    grid->addWidget(Edit1, 3, 1);
    Label_Note = redLabel(this, QStringLiteral("Label_Note"));
    Label_Note->setMinimumWidth(230);
    grid->addWidget(Label_Note, 3, 2);
    Label_Hint = redLabel(this, QStringLiteral("Label_Hint"));
    grid->addWidget(Label_Hint, 4, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("保存"));
    Button2 = makeButton(this, QStringLiteral("Button2"), QStringLiteral("退出"));
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    grid->addLayout(buttons, 5, 0, 1, 3);

    const members::CardSettings s = members::readCardSettings();
    CheckBox1->setChecked(s.on);
    ComboBox1->setCurrentIndex(s.kind == members::CardM1 ? 1 : 0);
    // A port outside the list falls back to COM1: with four entries, 3 selects USB while -1 or 4
    // gives 0. The bound follows count(), so an added port needs no change here.
    ComboBox2->setCurrentIndex(s.port >= 0 && s.port < ComboBox2->count() ? s.port : 0);
    Edit1->setText(s.code);
    // The note opens on the SLE4442 text and follows the kind the operator picks.
    Label_Note->setText(members::codeNote(members::Card4442));
    Label_Hint->setText(members::readerDescription() + QStringLiteral("。读卡快捷键为：F12"));
    connect(ComboBox1, &QComboBox::currentIndexChanged, this,
            [this](int kind) { Label_Note->setText(members::codeNote(kind)); });
    connect(Button1, &QPushButton::clicked, this, [this] { save(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    setEnterChain({CheckBox1, ComboBox1, ComboBox2, Edit1}, Button1);
}

void TF_ic::setEmbedded(bool embedded)
{
    // Works in both directions: false brings the exit button back and undocks the form.
    Button2->setVisible(!embedded);
    setDocked(embedded);
}

bool TF_ic::save()
{
    members::CardSettings s;
    s.on = CheckBox1->isChecked();
    s.kind = ComboBox1->currentIndex();
    s.port = ComboBox2->currentIndex();
    // Surrounding spaces are cut before the check and the scrambling, so both see the same code.
    s.code = Edit1->text().trimmed();
    QString refusal = members::cardSettingsRefusal(s);
    QString scrambled;
    // Runs on settings that passed the first check, and can still put its own text into refusal;
    // that text, not a return value, decides below.
    if (refusal.isEmpty()) members::scrambleCode(s.code, &scrambled, &refusal);
    if (!refusal.isEmpty()) {
        ui::info(refusal);
        Edit1->setFocus();
        return false;
    }
    // The workstation keeps what the server did not take: a failed update ends the save here.
    if (!Exec_SQL(members::cardSetupSql(s, scrambled))) {
        Edit1->setFocus();
        return false;
    }
    members::writeCardSettings(s, scrambled);
    ui::info(QStringLiteral("保存完成！"));
    return true;
}

}   // namespace qm
