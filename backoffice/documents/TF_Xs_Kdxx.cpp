/*
 * Edits the courier, fee and waybill number of one sales document. editDocumentCourier() fills the
 * dialog from the current record, and save() writes the change through courierUpdateSql(),
 * together with the fee and cost the document had on opening. Entry 0 of the courier box stands
 * for no courier, a rule that both courierChanged() and save() depend on. editListedCourier()
 * wraps this for a list, which it refreshes after a save.
 */
#include "backoffice/documents/TF_Xs_Kdxx.h"
#include "backoffice/documents/SalesQuery.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace qm::documents {

TF_Xs_Kdxx::TF_Xs_Kdxx(QWidget* parent)
    : FormBase(QStringLiteral("F_Xs_Kdxx"), QStringLiteral("修改本单快递信息"), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Label_djh = makeLabel(this, QStringLiteral("Label_djh"));
    Label_khmc = makeLabel(this, QStringLiteral("Label_khmc"));
    Label_rq = makeLabel(this, QStringLiteral("Label_rq"));
    Label_ysje = makeLabel(this, QStringLiteral("Label_ysje"));
    form->addRow(QStringLiteral("单据号码："), Label_djh);
    form->addRow(QStringLiteral("客户名称："), Label_khmc);
    form->addRow(QStringLiteral("开单日期："), Label_rq);
    form->addRow(QStringLiteral("应收金额："), Label_ysje);
    AdvComboBox_kd = makeComboBox(this, QStringLiteral("AdvComboBox_kd"));
    Load_Kdxx(AdvComboBox_kd);
    AdvEdit_Lxdh = makeEdit(this, QStringLiteral("AdvEdit_Lxdh"));
    AdvEdit_Kdje = makeAmountEdit(this, QStringLiteral("AdvEdit_Kdje"));
    AdvEdit_Kdje->setText(QStringLiteral("0.00"));
    AdvEdit_Kddh = makeEdit(this, QStringLiteral("AdvEdit_Kddh"));
    form->addRow(QStringLiteral("快递名称："), AdvComboBox_kd);
    form->addRow(QStringLiteral("联系电话："), AdvEdit_Lxdh);
    form->addRow(QStringLiteral("快递费用："), AdvEdit_Kdje);
    form->addRow(QStringLiteral("快递单号："), AdvEdit_Kddh);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Button_Save = new QPushButton(QStringLiteral("保存(F5)"), this);
    Button_Save->setObjectName(QStringLiteral("Button_Save"));
    Button_Exit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    Button_Exit->setObjectName(QStringLiteral("Button_Exit"));
    buttons->addWidget(Button_Save);
    buttons->addWidget(Button_Exit);
    layout->addLayout(buttons);
    setEnterChain({AdvComboBox_kd, AdvEdit_Kdje}, Button_Save);
    // Connected only after the box is filled and the edits exist: Load_Kdxx changes the index too,
    // and courierChanged() would then write to edits not yet created.
    connect(AdvComboBox_kd, &QComboBox::currentIndexChanged, this, [this] { courierChanged(); });
    connect(Button_Save, &QPushButton::clicked, this, [this] { save(); });
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
    resize(380, 300);
}

// Selects the document's courier by name; an empty name leaves the box as it is. A courier no
// longer in the list is appended, so that saving does not lose it: with entries 0 to 3 it becomes
// entry 4. A change of index runs courierChanged() unless the caller blocks the box's signals.
void TF_Xs_Kdxx::selectCourier(const QString& name)
{
    if (name.isEmpty()) return;
    int i = AdvComboBox_kd->findText(name);
    if (i < 0) {
        AdvComboBox_kd->addItem(name);
        i = AdvComboBox_kd->count() - 1;
    }
    AdvComboBox_kd->setCurrentIndex(i);
}

// Fills phone and fee from the courier's row in Kdxx. Without a courier it clears the waybill
// number too; switching between couriers leaves that number alone.
void TF_Xs_Kdxx::courierChanged()
{
    if (AdvComboBox_kd->currentIndex() <= 0) {
        AdvEdit_Kddh->clear();
        AdvEdit_Lxdh->clear();
        AdvEdit_Kdje->setText(QStringLiteral("0.00"));
        return;
    }
    DataSet d;
    if (!Select_SQL(QStringLiteral("select Kdxx_Lxdh, Kdxx_Dj from Kdxx where Kdxx_Mc = ")
                        + sql::quote(AdvComboBox_kd->currentText()),
                    d))
        return;
    d.first();
    AdvEdit_Lxdh->setText(d.isEmpty() ? QString() : d.value(QStringLiteral("Kdxx_Lxdh")).toString());
    // A courier without a row in Kdxx, such as one added by selectCourier(), gets an empty phone
    // and a fee of 0.00.
    AdvEdit_Kdje->setText((d.isEmpty() ? Currency() : d.value(QStringLiteral("Kdxx_Dj")).toCurrency()).toFixed(2));
}

// True only if the update ran and the dialog was accepted; otherwise the dialog stays open with
// its input.
bool TF_Xs_Kdxx::save()
{
    const bool none = AdvComboBox_kd->currentIndex() <= 0;
    bool isNumber = false;
    const double fee = AdvEdit_Kdje->text().trimmed().toDouble(&isNumber);
    // The fee is checked only when a courier is chosen. Spaces around it are ignored, so " 12.50 "
    // passes, while an empty box is refused.
    if (!none && !isNumber) {
        ui::info(QStringLiteral("快递费用必须是数字，请重新输入！"));
        AdvEdit_Kdje->setFocus();
        return false;
    }
    CourierChange c;
    c.number = Label_djh->text();
    c.courier = none ? QString() : AdvComboBox_kd->currentText();
    c.fee = none ? Currency() : Currency::fromDouble(fee);
    c.waybill = AdvEdit_Kddh->text();
    // These are the values from when the dialog opened, not the edited ones; the statement thus
    // gets the old fee as well as the new one.
    c.cost = Xscb;
    c.oldFee = Kdje;
    if (!Exec_SQL(courierUpdateSql(c))) return false;   // told by Exec_SQL; the dialog stays
    accept();
    return true;
}

bool TF_Xs_Kdxx::onF5()
{
    // The key counts as handled even when the save was refused, since save() has already told the
    // user.
    save();
    return true;
}

// Works on the current record and returns true only after a save; with no open or filled data set
// no dialog appears.
bool editDocumentCourier(QWidget* parent, const DataSet& documents)
{
    if (!documents.active() || documents.isEmpty()) return false;
    TF_Xs_Kdxx dialog(parent);
    dialog.Label_djh->setText(documents.value(QStringLiteral("id")).toString());
    dialog.Label_khmc->setText(documents.value(QStringLiteral("C_Name")).toString());
    dialog.Label_rq->setText(documents.value(QStringLiteral("Date_Time")).toString());
    dialog.Label_ysje->setText(documents.value(QStringLiteral("YS_je")).toCurrency().toFixed(2));
    const QString courier = documents.value(QStringLiteral("Kdmc")).toString();
    {
        // Blocked so that the lookup does not run during the selection; it is called once below,
        // also when the index did not change.
        const QSignalBlocker quiet(dialog.AdvComboBox_kd);
        dialog.selectCourier(courier);
    }
    dialog.courierChanged();
    dialog.Kdje = documents.value(QStringLiteral("Kdje")).toCurrency();
    dialog.Xscb = documents.value(QStringLiteral("XS_CB")).toCurrency();
    // Must follow courierChanged(), which has just put the list price into the box. If the
    // courier's price is 10.00 but the document was charged 8.00, this brings back 8.00. The
    // waybill number comes after it for the same reason, as it is cleared when there is no
    // courier.
    dialog.AdvEdit_Kdje->setText(dialog.Kdje.toFixed(2));
    dialog.AdvEdit_Kddh->setText(documents.value(QStringLiteral("Kddh")).toString());
    return dialog.exec() == QDialog::Accepted;
}

void editListedCourier(QWidget* parent, DataSet& documents, const std::function<void()>& requery)
{
    if (!documents.active() || documents.isEmpty()) return;
    const int row = documents.recNo();
    if (!editDocumentCourier(parent, documents)) return;
    requery();
    // The new query may return fewer rows. Row 5 is restored if at least 5 records came back; with
    // 4 the position is left where the query put it.
    if (row <= documents.recordCount()) documents.setRecNo(row);
}

}   // namespace qm::documents
