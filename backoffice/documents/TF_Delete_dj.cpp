/*
 * Asks for the reason before a document is deleted, and deletes nothing itself. The caller fills
 * the labels with setDocument, runs the dialog and reads reason() once it was accepted. Only
 * confirm accepts, and it refuses a blank reason, so an accepted dialog has some text in it.
 */
#include "backoffice/documents/TF_Delete_dj.h"
#include "core/forms/Widgets.h"
#include "core/ui/UiService.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::documents {

TF_Delete_dj::TF_Delete_dj(QWidget* parent)
    : FormBase(QStringLiteral("F_Delete_dj"), QStringLiteral("删除单据"), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Label_djh = makeLabel(this, QStringLiteral("Label_djh"));
    Label_dwmc = makeLabel(this, QStringLiteral("Label_dwmc"));
    Label_rq = makeLabel(this, QStringLiteral("Label_rq"));
    Label_ckmc = makeLabel(this, QStringLiteral("Label_ckmc"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMaximumHeight(90);
    form->addRow(QStringLiteral("单据号码："), Label_djh);
    form->addRow(QStringLiteral("单位名称："), Label_dwmc);
    form->addRow(QStringLiteral("单据日期："), Label_rq);
    form->addRow(QStringLiteral("仓库名称："), Label_ckmc);
    form->addRow(QStringLiteral("删除原因："), Memo1);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Button_Ok = new QPushButton(QStringLiteral("确定"), this);
    Button_Ok->setObjectName(QStringLiteral("Button_Ok"));
    Button_Exit = new QPushButton(QStringLiteral("退出"), this);
    Button_Exit->setObjectName(QStringLiteral("Button_Exit"));
    buttons->addWidget(Button_Ok);
    buttons->addWidget(Button_Exit);
    layout->addLayout(buttons);
    connect(Button_Ok, &QPushButton::clicked, this, &TF_Delete_dj::confirm);
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 300);
}

// Display only: the number is not kept anywhere but in the label, so the caller holds on to what
// it needs for the deletion itself.
void TF_Delete_dj::setDocument(const QString& number, const QString& partner, const QString& date,
                               const QString& warehouse)
{
    Label_djh->setText(number);
    Label_dwmc->setText(partner);
    Label_rq->setText(date);
    Label_ckmc->setText(warehouse);
}

// The text as typed, with its outer spaces and line breaks; confirm trims a copy for its test
// only.
QString TF_Delete_dj::reason() const { return Memo1->toPlainText(); }

void TF_Delete_dj::confirm()
{
    // Spaces and line breaks alone count as blank: three spaces are refused, while " wrong price "
    // passes and is returned with its spaces.
    if (reason().trimmed().isEmpty()) {
        ui::info(QStringLiteral("请输入删除原因！"));
        Memo1->setFocus();
        return;
    }
    accept();
}

}   // namespace qm::documents
