/*
 * Enters or edits one courier and writes it to the Kdxx table. The caller constructs the dialog,
 * gives setTag the row's ID for an edit, fills the fields itself and then runs it. The save button
 * and F5 both go through save, which picks insert or update by m_tag and accepts only after the
 * statement succeeded. The waybill template is kept as a file path, picked by chooseTemplate and
 * opened by designTemplate.
 */
#include "backoffice/documents/TF_KdxxAdd.h"
#include "backoffice/settings/SystemForms.h"
#include "core/forms/Widgets.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "core/util/PYIndexUnit.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/sql/SqlDatabase.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm::documents {

// The path is trimmed for the test and for the call alike, so a path of spaces counts as none
// chosen and stray spaces around a real one do not reach the designer.
void designTemplate(const QString& path, QWidget* parent)
{
    if (path.trimmed().isEmpty()) {
        ui::info(QStringLiteral("请先选择单据样式！"));
        return;
    }
    TF_Report::design(path.trimmed(), parent);
}

TF_KdxxAdd::TF_KdxxAdd(QWidget* parent)
    : FormBase(QStringLiteral("F_KdxxAdd"), QStringLiteral("增加快递或物流"), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    AdvEdit_Mc = makeEdit(this, QStringLiteral("AdvEdit_Mc"));
    AdvEdit_Lxdh = makeEdit(this, QStringLiteral("AdvEdit_Lxdh"));
    AdvEdit_Lxr = makeEdit(this, QStringLiteral("AdvEdit_Lxr"));
    AdvEdit_Lxdz = makeEdit(this, QStringLiteral("AdvEdit_Lxdz"));
    AdvEdit_Dj = makeAmountEdit(this, QStringLiteral("AdvEdit_Dj"));
    // A new courier starts at 0, so one saved without touching the price is stored with 0.0000.
    AdvEdit_Dj->setText(QStringLiteral("0"));
    AdvEdit_Bz = makeEdit(this, QStringLiteral("AdvEdit_Bz"));
    AdvEdit_Path = makeEdit(this, QStringLiteral("AdvEdit_Path"), {}, true);
    Button_Path = new QToolButton(this);
    Button_Path->setObjectName(QStringLiteral("Button_Path"));
    Button_Path->setText(QStringLiteral("…"));
    auto* path = new QHBoxLayout;
    path->addWidget(AdvEdit_Path, 1);
    path->addWidget(Button_Path);
    form->addRow(QStringLiteral("快递名称："), AdvEdit_Mc);
    form->addRow(QStringLiteral("联系电话："), AdvEdit_Lxdh);
    form->addRow(QStringLiteral("联系人："), AdvEdit_Lxr);
    form->addRow(QStringLiteral("联系地址："), AdvEdit_Lxdz);
    form->addRow(QStringLiteral("默认价格："), AdvEdit_Dj);
    form->addRow(QStringLiteral("备注信息："), AdvEdit_Bz);
    form->addRow(QStringLiteral("单据样式："), path);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    Button_Design = new QPushButton(QStringLiteral("设计单据"), this);
    Button_Design->setObjectName(QStringLiteral("Button_Design"));
    Button_Save = new QPushButton(QStringLiteral("保存(F5)"), this);
    Button_Save->setObjectName(QStringLiteral("Button_Save"));
    Button_Exit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    Button_Exit->setObjectName(QStringLiteral("Button_Exit"));
    // Push buttons in a QDialog are auto-default, so Enter in a field would click one of them.
    // Switching that off leaves Enter to the chain set below.
    for (QPushButton* b : {Button_Design, Button_Save, Button_Exit}) b->setAutoDefault(false);
    buttons->addWidget(Button_Design);
    buttons->addStretch();
    buttons->addWidget(Button_Save);
    buttons->addWidget(Button_Exit);
    layout->addLayout(buttons);
    // The chain runs through the typed fields and ends at the save button. The template path is
    // not part of it, as it is picked with the button beside it.
    setEnterChain({AdvEdit_Mc, AdvEdit_Lxdh, AdvEdit_Lxr, AdvEdit_Lxdz, AdvEdit_Dj, AdvEdit_Bz}, Button_Save);
    connect(Button_Path, &QToolButton::clicked, this, &TF_KdxxAdd::chooseTemplate);
    connect(Button_Design, &QPushButton::clicked, this, [this] { designTemplate(AdvEdit_Path->text(), this); });
    connect(Button_Save, &QPushButton::clicked, this, [this] { save(); });
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 320);
}

// Sets the mode and the title only. It reads nothing from the database, so the caller fills the
// fields for an edit, as TF_Kdxx::change does.
void TF_KdxxAdd::setTag(int tag)
{
    m_tag = tag;
    setWindowTitle(tag ? QStringLiteral("修改快递信息") : QStringLiteral("增加快递或物流"));
}

// Cancelling the file dialog returns an empty string, and the path already in the box then stays.
void TF_KdxxAdd::chooseTemplate()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("单据样式"), programFolder(),
                                                      QStringLiteral("报表文件 (*.qmr)"));
    if (!file.isEmpty()) AdvEdit_Path->setText(file);
}

// Returns false with the dialog still open when the name is blank or the statement fails, so
// nothing typed is lost and the operator can try again. The name is tested and stored trimmed.
bool TF_KdxxAdd::save()
{
    const QString name = AdvEdit_Mc->text().trimmed();
    if (name.isEmpty()) {
        ui::info(QStringLiteral("快递名称不能为空，请重新输入！"));
        AdvEdit_Mc->setFocus();
        return false;
    }
    // Written into the statement as a bare number with four decimals, so 12.5 goes in as 12.5000;
    // being a formatted amount and not typed text, it needs no quoting.
    const QString fee = AdvEdit_Dj->money().toFixed(4);
    QString sql;
    if (m_tag == 0) {
        // All values go in through one arg call, which replaces the markers in a single pass. With
        // chained calls, a remark containing %7 would itself be taken for a marker.
        sql = QStringLiteral(
                  "insert into Kdxx (Kdxx_Mc, Kdxx_Mcjm, Kdxx_Lxdh, Kdxx_Lxr, Kdxx_Lxdz, Kdxx_Bz, Chain_ID, Kdxx_Dj, "
                  "ReportPath) values (%1, %2, %3, %4, %5, %6, %7, %8, %9)")
                  .arg(sql::quote(name), sql::quote(GetStrPYIndex(name)), sql::quote(AdvEdit_Lxdh->text()),
                       sql::quote(AdvEdit_Lxr->text()), sql::quote(AdvEdit_Lxdz->text()),
                       sql::quote(AdvEdit_Bz->text()), sql::quote(pub().Chain_ID), fee,
                       sql::quote(AdvEdit_Path->text()));
    } else {
        // Kdxx_Mcjm is worked out from the name again, so it follows a renamed courier. Chain_ID
        // is not in the list: an edit leaves the courier with its branch.
        sql = QStringLiteral(
                  "update Kdxx set Kdxx_Mc = %1, Kdxx_Mcjm = %2, Kdxx_Lxdh = %3, Kdxx_Lxr = %4, Kdxx_Lxdz = %5, "
                  "Kdxx_Bz = %6, Kdxx_Dj = %7, ReportPath = %8 where ID = %9")
                  .arg(sql::quote(name), sql::quote(GetStrPYIndex(name)), sql::quote(AdvEdit_Lxdh->text()),
                       sql::quote(AdvEdit_Lxr->text()), sql::quote(AdvEdit_Lxdz->text()),
                       sql::quote(AdvEdit_Bz->text()), fee, sql::quote(AdvEdit_Path->text()), QString::number(m_tag));
    }
    if (!Exec_SQL(sql)) return false;   // told by Exec_SQL; the dialog stays open
    accept();
    return true;
}

// True whatever save returns: a refused save has already told the operator why and left the dialog
// open.
bool TF_KdxxAdd::onF5()
{
    save();
    return true;
}

}   // namespace qm::documents
