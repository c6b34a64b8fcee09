/*
 * Replaces the code of one goods by a new one through a server call. The caller first fills the
 * labels with setGoods, because save reads the old code back from Label_Spid. save then sends old
 * code, new code and user name, and closes the dialog with Accepted when the server answers 0.
 */
#include "backoffice/goods/TF_Part_ChangeSpid.h"

#include "core/forms/Widgets.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm {

TF_Part_ChangeSpid::TF_Part_ChangeSpid(QWidget* parent)
    : FormBase(QStringLiteral("F_Part_ChangeSpid"), QStringLiteral("更换商品编号"), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* info = new QGroupBox(QStringLiteral("商品信息"), this);
    auto* form = new QFormLayout(info);
    // Creates a value label and adds its row at once, so the order of the calls below is the order
    // on screen.
    auto label = [&](const char* name, const char* caption) {
        auto* l = new QLabel(info);
        l->setObjectName(QString::fromLatin1(name));
        form->addRow(QString::fromUtf8(caption), l);
        return l;
    };
    Label_Spid = label("Label_Spid", "商品编号：");
    Label_Name = label("Label_Name", "商品名称：");
    Label_Type = label("Label_Type", "商品类型：");
    Label_Unit = label("Label_Unit", "商品单位：");
    Label_Price = label("Label_Price", "零售价格：");
    Label_Address = label("Label_Address", "生产厂商：");
    layout->addWidget(info);

    auto* change = new QGroupBox(QStringLiteral("更换编号"), this);
    auto* cf = new QFormLayout(change);
    Label_Old = new QLabel(change);
    Label_Old->setObjectName(QStringLiteral("Label_Old"));
    cf->addRow(QStringLiteral("原始编号："), Label_Old);
    auto* note = new QLabel(QStringLiteral("输入新的商品编号，保存后数据库中所有原始的商品编号将会变为新的编号。"),
                            change);
    note->setWordWrap(true);
    cf->addRow(note);
    Edit_New = makeEdit(change, QStringLiteral("Edit_New"));
    Edit_New->setMaxLength(50);
    cf->addRow(QStringLiteral("新的商品编号："), Edit_New);
    layout->addWidget(change);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Btn_Save = new QPushButton(QStringLiteral("保存"), this);
    Btn_Save->setObjectName(QStringLiteral("Btn_Save"));
    auto* exit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    exit->setObjectName(QStringLiteral("Btn_Exit"));
    buttons->addWidget(Btn_Save);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    connect(Btn_Save, &QPushButton::clicked, this, &TF_Part_ChangeSpid::save);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    setEnterChain({Edit_New}, Btn_Save);
    // A height of 0 asks for as little as the layout permits.
    resize(420, 0);
}

// The code goes into two labels: Label_Spid, which save sends as the old code, and Label_Old
// beside the new input.
void TF_Part_ChangeSpid::setGoods(const QString& code, const QString& name, const QString& category,
                                  const QString& unit, const QString& retailPrice, const QString& maker)
{
    Label_Spid->setText(code);
    Label_Name->setText(name);
    Label_Type->setText(category);
    Label_Unit->setText(unit);
    Label_Price->setText(retailPrice);
    Label_Address->setText(maker);
    Label_Old->setText(code);
}

// Both the empty check and the server call use this trimmed form, so a code of spaces counts as
// empty and outer spaces are not sent.
QString TF_Part_ChangeSpid::newCode() const { return Edit_New->text().trimmed(); }

void TF_Part_ChangeSpid::save()
{
    if (newCode().isEmpty()) {
        ui::info(QStringLiteral("商品编码不能为空，请重新输入！"));
        Edit_New->setFocus();
        return;
    }
    PublicState& s = pub();
    const std::optional<int> r = callServer([&] {
        return s._Server->Update_ChangeSpid(s.Client_Database, s.Result_Str, Label_Spid->text(), newCode(), s.U_Name);
    });
    // No value means the call itself failed. A value other than 0 is a refusal: its reason is in
    // Result_Str, and the dialog stays open for another code.
    if (!r) return;   // the local error has been shown
    if (*r == 0) {
        accept();
        return;
    }
    ui::showMessage(QStringLiteral("服务器返回提示：") + s.Result_Str);
}

}   // namespace qm
