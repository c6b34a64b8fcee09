/*
 * Lets the user tick which columns to show and hands the answer back as flags. The caller adds
 * each column with addColumn, runs the dialog and reads checked afterwards. Saving only accepts
 * the dialog and leaving rejects it; neither button stores or applies anything here, so that is
 * left to the caller.
 */
#include "core/lists/ui/TF_SeTtitle.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm {

TF_SeTtitle::TF_SeTtitle(QWidget* parent) : FormBase(QStringLiteral("F_SeTtitle"), QStringLiteral("设置显示列"), parent)
{
    auto* box = new QGroupBox(QStringLiteral("设置下列要显示的列"), this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    CheckListBox1 = new QListWidget(box);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(CheckListBox1);

    auto* note = new QLabel(QStringLiteral("把要显示的列选\n中，系统每次进\n入的时候会自动\n隐藏掉未选中的\n列。"),
                            this);
    note->setObjectName(QStringLiteral("Label1"));
    saveButton = new QPushButton(QStringLiteral("保存"), this);
    saveButton->setObjectName(QStringLiteral("BitBtn1"));
    exitButton = new QPushButton(QStringLiteral("退出"), this);
    exitButton->setObjectName(QStringLiteral("BitBtn2"));
    connect(saveButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* side = new QVBoxLayout;
    side->addWidget(note);
    side->addStretch();
    side->addWidget(saveButton);
    side->addWidget(exitButton);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(box, 1);
    layout->addLayout(side);
    resize(360, 400);
}

void TF_SeTtitle::addColumn(const QString& title, bool shown)
{
    // Passing the list as parent appends the item and gives the list ownership.
    auto* item = new QListWidgetItem(title, CheckListBox1);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
}

// Flags follow the order of the addColumn calls: three columns with the second unticked give true,
// false, true.
QList<bool> TF_SeTtitle::checked() const
{
    QList<bool> out;
    for (int i = 0; i < CheckListBox1->count(); ++i) out << (CheckListBox1->item(i)->checkState() == Qt::Checked);
    return out;
}

}   // namespace qm
