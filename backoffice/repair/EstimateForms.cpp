/*
 * Gives a registered repair order its estimate, changes that estimate or takes it back. The list
 * form opens the editor on its current row, and the editor collects picked repair items as lines
 * in the dataset Lines->CDS_Gj. Adding and deleting lines changes that dataset; save checks it and
 * has estimateStatements turn it, with the date, employee and remark, into the statements that
 * runStep carries out. After an accepted save the list is requeried at the same order.
 */
#include "backoffice/repair/EstimateForms.h"
#include "backoffice/repair/InStoreSteps.h"
#include "backoffice/repair/ItemForms.h"
#include "backoffice/repair/RepairSteps.h"
#include "backoffice/settings/ListForm.h"
#include "core/forms/Widgets.h"
#include "core/ui/UiService.h"
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qm::repair {

// ---- TF_Wx_GjAdd

TF_Wx_GjAdd::TF_Wx_GjAdd(QWidget* parent)
    : RepairStepEditor(QStringLiteral("F_Wx_GjAdd"), QStringLiteral("添加维修估价"), parent)
{
    // The default picker shows the item list as a modal dialog and returns nullopt when it is
    // closed without a choice. It is a replaceable function, so addItem works without a dialog
    // when another one is put in its place. PickedRow is made from the list's dataset before the
    // return, because the dialog is destroyed there.
    pickItem = [this]() -> std::optional<PickedRow> {
        TF_Wx_Wxxm items(this);
        items.setPickMode();
        if (showModal(items) != QDialog::Accepted) return std::nullopt;
        return PickedRow(items.Page->CDS);
    };
    GroupBox4 = new QGroupBox(QStringLiteral("维修估价"), this);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    Button_AddItem = makeButton(GroupBox4, QStringLiteral("Button_AddItem"), QStringLiteral("添加维修"));
    Button_DelItem = makeButton(GroupBox4, QStringLiteral("Button_DelItem"), QStringLiteral("删除维修"));
    // True makes the lines editable here; rows can then also ask for their own deletion through
    // deleteRequested, set further down.
    Lines = new LinesPanel(GroupBox4, true);
    DateTimePicker_Gj = makeDateEdit(GroupBox4, QStringLiteral("DateTimePicker_Gj"));
    AdvComboBox_Gjjbr = employeeBox(GroupBox4, QStringLiteral("AdvComboBox_Gjjbr"));
    Edit_Gjbz = makeEdit(GroupBox4, QStringLiteral("Edit_Gjbz"));
    Edit_Gjbz->setMaxLength(200);
    auto* top = new QHBoxLayout;
    top->addWidget(Button_AddItem);
    top->addWidget(Button_DelItem);
    top->addStretch();
    auto* fields = new QGridLayout;
    addField(fields, 0, 0, QStringLiteral("估价日期："), DateTimePicker_Gj);
    addField(fields, 0, 2, QStringLiteral("经办人："), AdvComboBox_Gjjbr);
    addField(fields, 1, 0, QStringLiteral("备注信息："), Edit_Gjbz, 3);
    fields->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(GroupBox4);
    layout->addLayout(top);
    layout->addWidget(Lines, 1);
    layout->addLayout(fields);
    addStepGroup(GroupBox4);
    remember(AdvComboBox_Gjjbr);
    connect(Button_AddItem, &QPushButton::clicked, this, &TF_Wx_GjAdd::addItem);
    // recNo counts from 1 and deleteLine takes a row from 0, hence the subtraction: record 3
    // becomes row 2. The count is tested first because an empty set has no current record to
    // delete.
    connect(Button_DelItem, &QPushButton::clicked, this, [this] {
        if (Lines->CDS_Gj.recordCount() > 0) deleteLine(Lines->CDS_Gj.recNo() - 1);
    });
    Lines->deleteRequested = [this](int row) { deleteLine(row); };
}

// Loads the stored estimate for a modification. showOrder must have run before, since the lines
// are read by orderId and not from the row. shownGroup also takes the items, cost and amount of
// the row, which have no field of their own in this editor but belong to the figures the operator
// was shown.
void TF_Wx_GjAdd::showEstimate(DataSet& row)
{
    modifying = true;
    shownGroup = shownFigures(
        row, {"Wxjl_Gj_Gjrq", "Wxjl_Gj_Gjjbr", "Wxjl_Gj_bz", "Wxjl_Gj_Wxxm", "Wxjl_Gj_Cb", "Wxjl_Gj_Je"});
    setWindowTitle(QStringLiteral("修改维修估价"));
    const auto text = [&row](const char* f) { return row.valueIfAny(QString::fromLatin1(f)).toString(); };
    showStoredDate(DateTimePicker_Gj, text("Wxjl_Gj_Gjrq"));
    // An employee the box doesn't hold gives -1 and so no selection, which save then refuses until
    // one is chosen.
    AdvComboBox_Gjjbr->setCurrentIndex(AdvComboBox_Gjjbr->findText(text("Wxjl_Gj_Gjjbr")));
    Edit_Gjbz->setText(text("Wxjl_Gj_bz"));
    readLines(orderId, Lines->CDS_Gj);
}

// Appends the picked item as a new line from its id, name, cost, price and remark. Picking the
// same item twice gives two lines; nothing is merged or counted up.
void TF_Wx_GjAdd::addItem()
{
    const std::optional<PickedRow> item = pickItem();
    if (!item) return;
    // An item already on a line is a further line.
    appendLine(Lines->CDS_Gj, item->text(QStringLiteral("Wxxm_ID")), item->text(QStringLiteral("Wxxm_Mc")),
               item->value(QStringLiteral("Wxxm_Cb")).toCurrency(), item->value(QStringLiteral("Wxxm_dj")).toCurrency(),
               item->text(QStringLiteral("Wxxm_bz")));
}

// Takes a row counted from 0, from the button or from the row itself. A row outside the set is
// ignored, which also covers an empty set.
void TF_Wx_GjAdd::deleteLine(int row)
{
    DataSet& lines = Lines->CDS_Gj;
    if (row < 0 || row >= lines.recordCount()) return;
    // Back to counting from 1: row 2 is record 3. The record is made current before the question,
    // so the operator sees which line is meant, and deleteRecord then acts on that same record.
    lines.setRecNo(row + 1);
    if (!ui::confirm(QStringLiteral("是否要删除该维修信息吗?"))) return;
    lines.deleteRecord();
}

// Refuses an estimate without an employee or without a line, then lets lineFault look at the
// lines; a text from it is shown as the reason, an empty string means no objection. A new estimate
// starts from StateRegistered, a modified one from StateEstimated, and both end in StateEstimated.
// On any refusal the editor stays open with its lines.
bool TF_Wx_GjAdd::save()
{
    if (AdvComboBox_Gjjbr->currentIndex() < 0) {
        ui::info(QStringLiteral("请选择经办人！"));
        AdvComboBox_Gjjbr->setFocus();
        return false;
    }
    if (Lines->CDS_Gj.recordCount() == 0) {
        ui::info(QStringLiteral("请选择维修项目！"));
        return false;
    }
    if (const QString fault = lineFault(Lines->CDS_Gj); !fault.isEmpty()) {
        ui::info(fault);
        return false;
    }
    EstimateInput in;
    in.orderId = orderId;
    in.from = modifying ? StateEstimated : StateRegistered;
    in.date = DateTimePicker_Gj->date();
    in.employee = AdvComboBox_Gjjbr->currentText();
    in.remark = Edit_Gjbz->text();
    // The input struct carries no cost or amount: the lines dataset goes along with it, and the
    // estimate's figures have to come from there. All statements are handed over in one call as a
    // single step.
    if (!runStep(orderId, in.from, StateEstimated, estimateStatements(in, Lines->CDS_Gj), shownGroup)) return false;
    accept();
    return true;
}

// ---- TF_Wx_Gjpg

TF_Wx_Gjpg::TF_Wx_Gjpg(QWidget* parent)
    : RepairListForm(QStringLiteral("F_Wx_Gjpg"), QStringLiteral("维修估价"), parent)
{
    QList<GridColumn> columns = orderBand();
    columns << col("Wxjl_Khwxztsm", "维修估价信息|估价状态", 90) << estimateBand(false) << customerBands("手机品牌")
            << intakeBand();
    Page = new OrderListPage(this, ListKind::Estimate, QStringLiteral("DBGridEh1"), counted(columns));
    Button_Add = Page->addCommand(QStringLiteral("Button_Add"), QStringLiteral("添加估价"), [this] { add(); });
    Button_Modify = Page->addCommand(QStringLiteral("Button_Modify"), QStringLiteral("修改"), [this] { modify(); });
    Button_Cancel = Page->addCommand(QStringLiteral("Button_Cancel"), QStringLiteral("取消估价"), [this] { cancel(); });
    Page->finishMenu(QStringLiteral("维修估价"));
    States = Page->addStateRadios({{QStringLiteral("所有状态"), std::nullopt},
                                   {QStringLiteral("已登记未估价"), StateRegistered},
                                   {QStringLiteral("已估价"), StateEstimated}});
    // Follows the row's state: a registered order opens a new estimate, an estimated one its
    // modification. Without a current row nothing happens.
    connect(Page->Grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (!Page->hasRow()) return;
        if (Page->state() == StateRegistered) add();
        else if (Page->state() == StateEstimated) modify();
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Page);
    finishPages({Page});
}

// A new estimate needs only showOrder: there are no lines yet, and modifying stays false, so the
// save starts from StateRegistered.
void TF_Wx_Gjpg::add()
{
    if (!Page->hasRow()) return;
    if (Page->state() == StateEstimated) {
        ui::info(QStringLiteral("已估价的记录不能再估价了！"));
        return;
    }
    TF_Wx_GjAdd editor(this);
    editor.showOrder(Page->CDS);
    const QString id = editor.orderId;
    if (showModal(editor) == QDialog::Accepted) Page->requeryAt(id);
}

// showEstimate comes after showOrder because it reads the lines by the orderId that is in place by
// then.
void TF_Wx_Gjpg::modify()
{
    if (!Page->hasRow()) return;
    if (Page->state() != StateEstimated) {
        ui::info(QStringLiteral("未估价的记录不能修改！"));
        return;
    }
    TF_Wx_GjAdd editor(this);
    editor.showOrder(Page->CDS);
    editor.showEstimate(Page->CDS);
    const QString id = editor.orderId;
    if (showModal(editor) == QDialog::Accepted) Page->requeryAt(id);
}

// Returns the order to StateRegistered through several statements instead of the single one a
// dispatch needs, since an estimate has lines besides its own fields. The list is requeried
// whether or not the step succeeded.
void TF_Wx_Gjpg::cancel()
{
    if (!Page->hasRow()) return;
    if (Page->state() != StateEstimated) {
        ui::info(QStringLiteral("未估价的记录不能取消！"));
        return;
    }
    if (!ui::confirm(QStringLiteral("是否要取消该维修估价记录吗?"))) return;
    const QString id = Page->orderId();
    runStep(id, StateEstimated, StateRegistered, estimateCancelStatements(id));
    Page->requeryAt(id);
}

}   // namespace qm::repair
