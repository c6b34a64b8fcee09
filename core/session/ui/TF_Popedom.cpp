/*
 * Tells the operator that the right for a function is missing, with a warning icon, a fixed text
 * and one button. The dialog decides nothing: the rights test has already failed when it opens,
 * and the callback in SessionUi.cpp ignores its result.
 */
#include "core/session/ui/TF_Popedom.h"
#include "core/session/Session.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace qm {

TF_Popedom::TF_Popedom(QWidget* parent) : FormBase(QStringLiteral("F_Popedom"), QStringLiteral("提示"), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(40, 40));
    Label1 = new QLabel(kNoRightText, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    row->addWidget(Image1);
    row->addSpacing(12);
    row->addWidget(Label1, 1);
    layout->addLayout(row);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Button1 = new QPushButton(QStringLiteral("确定"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    buttons->addWidget(Button1);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // The window takes the size its contents ask for, so a longer text widens it and the user
    // cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button1, &QPushButton::clicked, this, &TF_Popedom::accept);
    Button1->setFocus();
}

}   // namespace qm
