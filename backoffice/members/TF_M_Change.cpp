/*
 * Shows a member's present card data and sends a new card number to the server. The constructor
 * fills the labels from its arguments and reads nothing from the database. Confirming checks the
 * new number locally, then calls the server, and closes the dialog as accepted when that call
 * succeeds. The caller can still read the new number after closing, to find the member again.
 */
#include "backoffice/members/TF_M_Change.h"
#include "backoffice/settings/ListForm.h"
#include "core/forms/Widgets.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/types/Format.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qm {

TF_M_Change::TF_M_Change(const QString& code, const QString& name, double money, qint64 points, QWidget* parent)
    : FormBase(QStringLiteral("F_M_Change"), QStringLiteral("会员换卡"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    auto* grid = new QGridLayout(this);
    // The next free grid row. Five labels take rows 0 to 4, the new number row 5, the remark row
    // 6, and the buttons row 7 across both columns.
    int r = 0;
    // Captures by reference, so r moves on with each call and the order of the calls is the order
    // on screen.
    const auto shown = [&](const QString& caption, const QString& object, const QString& text) {
        grid->addWidget(new QLabel(caption, this), r, 0, Qt::AlignRight);
        QLabel* l = makeLabel(this, object, text);
        grid->addWidget(l, r++, 1);
        return l;
    };
    Label_ID = shown(QStringLiteral("会员卡号："), QStringLiteral("Label_ID"), code);
    Label_Name = shown(QStringLiteral("会员姓名："), QStringLiteral("Label_Name"), name);
    Label_Money = shown(QStringLiteral("卡内余额："), QStringLiteral("Label_Money"),
                        qm::fmt::fixed2(money) + QStringLiteral("元"));
    Label_Integral = shown(QStringLiteral("会员积分："), QStringLiteral("Label_Integral"),
                           QString::number(points) + QStringLiteral("分"));
    // The same code as in Label_ID, repeated directly above the box for the new number.
    Label_OldID = shown(QStringLiteral("原卡号："), QStringLiteral("Label_OldID"), code);
    grid->addWidget(new QLabel(QStringLiteral("新卡号："), this), r, 0, Qt::AlignRight);
    Edit_NewID = makeEdit(this, QStringLiteral("Edit_NewID"));
    Edit_NewID->setMaxLength(50);
    grid->addWidget(Edit_NewID, r++, 1);
    grid->addWidget(new QLabel(QStringLiteral("备  注："), this), r, 0, Qt::AlignRight);
    Edit_Bz = makeEdit(this, QStringLiteral("Edit_Bz"));
    Edit_Bz->setMaxLength(200);
    Edit_Bz->setMinimumWidth(220);
    grid->addWidget(Edit_Bz, r++, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("确定"));
    Button2 = makeButton(this, QStringLiteral("Button2"), QStringLiteral("取消"));
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    grid->addLayout(buttons, r, 0, 1, 2);
    connect(Button1, &QPushButton::clicked, this, [this] { confirm(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    setEnterChain({Edit_NewID, Edit_Bz}, Button1);
    Edit_NewID->setFocus();
}

// Trimmed, so a number of spaces alone counts as empty, and the caller looks up the same text that
// was sent.
QString TF_M_Change::newCode() const { return Edit_NewID->text().trimmed(); }

bool TF_M_Change::confirm()
{
    if (newCode().isEmpty()) {
        ui::info(QStringLiteral("更换的新卡号不能为空！"));
        Edit_NewID->setFocus();
        return false;
    }
    PublicState& s = pub();
    const QString note = Edit_Bz->text().trimmed();
    // The old number is taken from the label, so changing that label's text or format would change
    // what the server receives.
    const QString oldCode = Label_ID->text();
    // A failed call returns before accept(), which leaves the dialog open with its input.
    if (!callServerChecked([&] {
            return s._Server->Update_Hyhk(s.Client_Database, s.Result_Str, newCode(), oldCode, note, s.U_Name);
        }))
        return false;
    accept();
    return true;
}

}   // namespace qm
