/*
 * Builds the dialog that asks whether a settled document is to be reversed: a fixed hint on top,
 * the document's number, date and partner below it, then the two buttons. The constructor creates
 * the value labels without text and setDocument fills them, so it has to be called before the
 * dialog is shown. Nothing is changed in the database here; the answer is the dialog's result,
 * accepted or rejected.
 */
#include "backoffice/documents/TF_wx_fjz.h"
#include "core/forms/Widgets.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::documents {

TF_wx_fjz::TF_wx_fjz(QWidget* parent) : FormBase(QStringLiteral("F_wx_fjz"), QStringLiteral("反结账"), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* hint = new QGroupBox(QStringLiteral("反结账提示"), this);
    hint->setObjectName(QStringLiteral("GroupBox1"));
    auto* hintLayout = new QVBoxLayout(hint);
    Label_Text = makeLabel(
        hint, QStringLiteral("Label_Text"),
        QStringLiteral("反结账可以把已结过帐的单据修改成未结账时的状态，用户可以到采购、退货、销售、\n"
                       "销售退货窗口中点击“打开”按钮，在打开的窗口中选择临时保存记录，重新结账即可。"));
    // The text has one hard line break; wrapping breaks its two long halves further, so they don't
    // dictate the dialog's width.
    Label_Text->setWordWrap(true);
    hintLayout->addWidget(Label_Text);
    layout->addWidget(hint);

    auto* info = new QGroupBox(QStringLiteral("单据信息"), this);
    info->setObjectName(QStringLiteral("GroupBox2"));
    auto* form = new QFormLayout(info);
    Label_djh = makeLabel(info, QStringLiteral("Label_djh"), QStringLiteral("单据号码："));
    Label_rq = makeLabel(info, QStringLiteral("Label_rq"), QStringLiteral("单据日期："));
    // A default caption only: setDocument replaces it, for instance when the partner is a
    // supplier.
    Label_dwmc = makeLabel(info, QStringLiteral("Label_dwmc"), QStringLiteral("客户名称："));
    Label_djh_Value = makeLabel(info, QStringLiteral("Label_djh_Value"));
    Label_rq_Value = makeLabel(info, QStringLiteral("Label_rq_Value"));
    Label_dwmc_Value = makeLabel(info, QStringLiteral("Label_dwmc_Value"));
    form->addRow(Label_djh, Label_djh_Value);
    form->addRow(Label_rq, Label_rq_Value);
    form->addRow(Label_dwmc, Label_dwmc_Value);
    layout->addWidget(info);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Button_Fjz = new QPushButton(QStringLiteral("反结账"), this);
    Button_Fjz->setObjectName(QStringLiteral("Button_Fjz"));
    Button_Exit = new QPushButton(QStringLiteral("退出"), this);
    Button_Exit->setObjectName(QStringLiteral("Button_Exit"));
    buttons->addWidget(Button_Fjz);
    buttons->addWidget(Button_Exit);
    layout->addLayout(buttons);
    // Both buttons go straight to QDialog's own slots, so a caller needs nothing but the dialog's
    // result.
    connect(Button_Fjz, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
    resize(520, 280);
}

// The texts are shown as passed, with no lookup or check, so the caller formats the date.
void TF_wx_fjz::setDocument(const QString& partnerCaption, const QString& number, const QString& date,
                            const QString& partner)
{
    Label_dwmc->setText(partnerCaption);
    Label_djh_Value->setText(number);
    Label_rq_Value->setText(date);
    Label_dwmc_Value->setText(partner);
}

}   // namespace qm::documents
