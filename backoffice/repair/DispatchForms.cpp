/*
 * Moves in-store repair orders from estimated to dispatched and on to completed, and back again
 * when a step is cancelled. A list form checks the state of the current row, fills a modal editor
 * from that row's dataset and requeries once the editor is accepted. The editor's save gathers the
 * input into a struct, builds a statement from it and gives it to runStep with the state it starts
 * from and the one it ends in. The SMS template is shared program state behind pub(): the template
 * dialog loads it and writes it back after storing it.
 */
#include "backoffice/repair/DispatchForms.h"
#include "backoffice/repair/InStoreSteps.h"
#include "backoffice/repair/RepairSms.h"
#include "backoffice/repair/RepairSteps.h"
#include "backoffice/settings/ListForm.h"
#include "core/forms/Widgets.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qm::repair {

// ---- TF_Wx_Sms

TF_Wx_Sms::TF_Wx_Sms(QWidget* parent) : FormBase(QStringLiteral("F_Wx_Sms"), QStringLiteral("短信模板"), parent)
{
    // setWindowFlags replaces the whole set of flags, so Qt::Dialog has to be named again next to
    // the fixed-size and close-button hints; without it the form would lose its dialog window
    // type.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    CheckBox1 = makeCheckBox(this, QStringLiteral("CheckBox1"), QStringLiteral("手机维修好后给客户发送短信"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMinimumSize(380, 120);
    Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("保存"));
    Button2 = makeButton(this, QStringLiteral("Button2"), QStringLiteral("退出(Esc)"));
    auto* note = new QLabel(QStringLiteral("可用：<当前日期>、<当前时间>"), this);
    note->setStyleSheet(QStringLiteral("color: #1a5fb4;"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(note);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CheckBox1);
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);
    const PublicState& s = pub();
    CheckBox1->setChecked(s.khwx_SMS);
    if (s.khwx_SMS) Memo1->setPlainText(s.khwx_nr);
    connect(Button1, &QPushButton::clicked, this, [this] { save(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

// Stores the switch and the trimmed text, and closes the dialog only when the statement succeeded.
// A text of nothing but blanks counts as empty, which is refused only while the switch is on; with
// the switch off an empty memo may be saved. Switching off also empties khwx_nr in memory, so the
// pair there is either on with a text or off without one.
bool TF_Wx_Sms::save()
{
    const bool on = CheckBox1->isChecked();
    const QString text = Memo1->toPlainText().trimmed();
    if (on && text.isEmpty()) {
        ui::info(QStringLiteral("请输入短信内容！"));
        Memo1->setFocus();
        return false;
    }
    // The program's copies change only with the stored ones.
    if (!Exec_SQL(smsTemplateSql(on, text))) return false;
    PublicState& s = pub();
    s.khwx_SMS = on;
    s.khwx_nr = on ? text : QString();
    ui::info(QStringLiteral("保存完成！"));
    accept();
    return true;
}

// ---- TF_Wx_PgAdd

TF_Wx_PgAdd::TF_Wx_PgAdd(QWidget* parent)
    : RepairStepEditor(QStringLiteral("F_Wx_PgAdd"), QStringLiteral("添加维修派工"), parent)
{
    GroupBox4 = new QGroupBox(QStringLiteral("维修派工"), this);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    // False makes the panel read-only: a dispatch shows the estimate's lines but doesn't change
    // them. The estimate editor passes true to the same class.
    Lines = new LinesPanel(GroupBox4, false);
    DateTimePicker_Pg = makeDateEdit(GroupBox4, QStringLiteral("DateTimePicker_Pg"));
    AdvComboBox_Pgyg = employeeBox(GroupBox4, QStringLiteral("AdvComboBox_Pgyg"));
    Edit_Pgbz = makeEdit(GroupBox4, QStringLiteral("Edit_Pgbz"));
    // QLineEdit cuts text to this length when it is set from code as well as when it is typed, so
    // showDispatch is bound by the 200 characters too.
    Edit_Pgbz->setMaxLength(200);
    auto* fields = new QGridLayout;
    addField(fields, 0, 0, QStringLiteral("派工日期："), DateTimePicker_Pg);
    addField(fields, 0, 2, QStringLiteral("维修员工："), AdvComboBox_Pgyg);
    addField(fields, 1, 0, QStringLiteral("备注信息："), Edit_Pgbz, 3);
    fields->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(GroupBox4);
    layout->addWidget(Lines, 1);
    layout->addLayout(fields);
    addStepGroup(GroupBox4);
    remember(AdvComboBox_Pgyg);
}

// Reads by orderId, so the order must have been shown before this is called.
void TF_Wx_PgAdd::showLines() { readLines(orderId, Lines->CDS_Gj); }

// Turns the editor from adding to modifying. The modifying flag decides the state save starts
// from, and shownGroup keeps the three dispatch figures as the row had them, for save to hand to
// runStep. A field that is to be editable here belongs in that list as well.
void TF_Wx_PgAdd::showDispatch(DataSet& row)
{
    modifying = true;
    shownGroup = shownFigures(row, {"Wxjl_Pg_rq", "Wxjl_Pg_Yg", "Wxjl_Pg_bz"});
    setWindowTitle(QStringLiteral("修改维修派工"));
    showStoredDate(DateTimePicker_Pg, row.valueIfAny(QStringLiteral("Wxjl_Pg_rq")).toString());
    // findText gives -1 for a name the box doesn't hold. The box then has no selection, and save
    // asks for a technician before it stores anything.
    AdvComboBox_Pgyg->setCurrentIndex(
        AdvComboBox_Pgyg->findText(row.valueIfAny(QStringLiteral("Wxjl_Pg_Yg")).toString()));
    Edit_Pgbz->setText(row.valueIfAny(QStringLiteral("Wxjl_Pg_bz")).toString());
}

// Writes the dispatch as one step that ends in StateDispatched. An added dispatch starts from
// StateEstimated (4 to 5), a modified one from StateDispatched (5 to 5), so a modification leaves
// the state as it is. When runStep returns false the editor stays open with the input still in it;
// only accept makes the calling list requery.
bool TF_Wx_PgAdd::save()
{
    if (AdvComboBox_Pgyg->currentIndex() < 0) {
        ui::info(QStringLiteral("请选择维修员工！"));
        AdvComboBox_Pgyg->setFocus();
        return false;
    }
    DispatchInput in;
    in.orderId = orderId;
    in.from = modifying ? StateDispatched : StateEstimated;
    in.date = DateTimePicker_Pg->date();
    in.technician = AdvComboBox_Pgyg->currentText();
    in.remark = Edit_Pgbz->text();
    if (!runStep(orderId, in.from, StateDispatched, {dispatchStatement(in)}, shownGroup)) return false;
    accept();
    return true;
}

// ---- TF_Wx_WxwcAdd

TF_Wx_WxwcAdd::TF_Wx_WxwcAdd(QWidget* parent)
    : RepairStepEditor(QStringLiteral("F_Wx_WxwcAdd"), QStringLiteral("添加维修完成"), parent)
{
    // Shown builds the read-only half of the editor. The pointers taken from it below name the
    // same widgets, not further ones, so filling Lines here also fills the panel inside Shown.
    Shown = new ShownRepairBox(this);
    GroupBox4 = Shown->GroupBox4;
    Lines = Shown->Lines;
    DateTimePicker_Pg = Shown->DateTimePicker_Pg;
    Edit_Pgyg = Shown->Edit_Pgyg;
    Edit_Pgbz = Shown->Edit_Pgbz;

    GroupBox5 = new QGroupBox(QStringLiteral("维修完成"), this);
    GroupBox5->setObjectName(QStringLiteral("GroupBox5"));
    DateTimePicker_Wg = makeDateEdit(GroupBox5, QStringLiteral("DateTimePicker_Wg"));
    AdvComboBox_Wgjbr = employeeBox(GroupBox5, QStringLiteral("AdvComboBox_Wgjbr"));
    Edit_Wgbz = makeEdit(GroupBox5, QStringLiteral("Edit_Wgbz"));
    Edit_Wgbz->setMaxLength(200);
    Edit_Wgcb = amountEdit(GroupBox5, "Edit_Wgcb");
    Edit_Wgje = amountEdit(GroupBox5, "Edit_Wgje");
    Button_Sms = makeButton(GroupBox5, QStringLiteral("Button_Sms"), QStringLiteral("短信设置"));
    CheckBox2 = makeCheckBox(GroupBox5, QStringLiteral("CheckBox2"), QStringLiteral("保存后自动发提示短信"));
    auto* g5 = new QGridLayout(GroupBox5);
    addField(g5, 0, 0, QStringLiteral("完成日期："), DateTimePicker_Wg);
    addField(g5, 0, 2, QStringLiteral("经办人："), AdvComboBox_Wgjbr);
    addField(g5, 1, 0, QStringLiteral("维修成本："), Edit_Wgcb);
    addField(g5, 1, 2, QStringLiteral("维修金额："), Edit_Wgje);
    addField(g5, 2, 0, QStringLiteral("备注信息："), Edit_Wgbz, 3);
    auto* sms = new QHBoxLayout;
    sms->addWidget(Button_Sms);
    sms->addWidget(CheckBox2);
    sms->addStretch();
    // Row 3, starting at column 1 and spanning three columns: the SMS controls line up with the
    // input fields above and leave the label column free.
    g5->addLayout(sms, 3, 1, 1, 3);
    g5->setColumnStretch(1, 1);
    g5->setColumnStretch(3, 1);
    auto* steps = new QWidget(this);
    auto* row = new QHBoxLayout(steps);
    row->setContentsMargins(0, 0, 0, 0);
    // The stretch factors 3 and 2 divide the width between the read-only half and the completion:
    // about 600 to 400 of 1000 pixels, as far as the widgets' own minimum sizes allow.
    row->addWidget(Shown, 3);
    row->addWidget(GroupBox5, 2);
    addStepGroup(steps);
    remember(AdvComboBox_Wgjbr);
    loadLastChoices({CheckBox2});
    // clicked is emitted for the operator's clicks but not for setChecked, so loading the last
    // choice or setting the box from code doesn't write the choice back.
    connect(CheckBox2, &QCheckBox::clicked, this, [this] { saveLastChoices({CheckBox2}); });
    connect(Button_Sms, &QPushButton::clicked, this, &TF_Wx_WxwcAdd::editTemplate);
}

// Proposes the totals of the estimate lines as cost and amount, both of which the operator may
// overwrite. Two decimals are always shown, so a total of 15.5 appears as 15.50. Because it
// overwrites both fields, this must run before showCompletion.
void TF_Wx_WxwcAdd::showLines()
{
    readLines(orderId, Lines->CDS_Gj);
    const LineTotals t = lineTotals(Lines->CDS_Gj);
    Edit_Wgcb->setText(t.cost.toFixed(2));
    Edit_Wgje->setText(t.amount.toFixed(2));
}

void TF_Wx_WxwcAdd::showDispatch(DataSet& row) { Shown->showDispatch(row); }

// Replaces the proposed totals with the stored completion and switches save to modifying. Call it
// after showLines: in the other order the line totals would cover the stored cost and amount, and
// the next save would write them. The SMS box is hidden, which save takes as a no, whatever its
// check mark says.
void TF_Wx_WxwcAdd::showCompletion(DataSet& row)
{
    modifying = true;
    shownGroup = shownFigures(row, {"Wxjl_Wg_Wgrq", "Wxjl_Wg_Wgjbr", "Wxjl_Wg_cb", "Wxjl_Wg_je", "Wxjl_Wg_bz"});
    setWindowTitle(QStringLiteral("修改维修完成"));
    showStoredDate(DateTimePicker_Wg, row.valueIfAny(QStringLiteral("Wxjl_Wg_Wgrq")).toString());
    AdvComboBox_Wgjbr->setCurrentIndex(
        AdvComboBox_Wgjbr->findText(row.valueIfAny(QStringLiteral("Wxjl_Wg_Wgjbr")).toString()));
    Edit_Wgcb->setText(row.valueIfAny(QStringLiteral("Wxjl_Wg_cb")).toCurrency().toFixed(2));
    Edit_Wgje->setText(row.valueIfAny(QStringLiteral("Wxjl_Wg_je")).toCurrency().toFixed(2));
    Edit_Wgbz->setText(row.valueIfAny(QStringLiteral("Wxjl_Wg_bz")).toString());
    CheckBox2->hide();
}

void TF_Wx_WxwcAdd::editTemplate()
{
    TF_Wx_Sms dialog(this);
    showModal(dialog);
}

// Checks the employee first, then both amounts, and touches the database only when all three are
// there. The tests on cost and amount ask whether amountIn returned a value, not whether that
// value is zero, so a returned 0 passes. An added completion starts from StateDispatched, a
// modified one from StateCompleted.
bool TF_Wx_WxwcAdd::save()
{
    if (AdvComboBox_Wgjbr->currentIndex() < 0) {
        ui::info(QStringLiteral("请选择经办人！"));
        AdvComboBox_Wgjbr->setFocus();
        return false;
    }
    const std::optional<Currency> cost = amountIn(Edit_Wgcb, QStringLiteral("维修成本"));
    if (!cost) return false;
    const std::optional<Currency> amount = amountIn(Edit_Wgje, QStringLiteral("维修金额"));
    if (!amount) return false;
    CompletionInput in;
    in.orderId = orderId;
    in.from = modifying ? StateCompleted : StateDispatched;
    in.date = DateTimePicker_Wg->date();
    in.employee = AdvComboBox_Wgjbr->currentText();
    in.remark = Edit_Wgbz->text();
    in.cost = *cost;
    in.amount = *amount;
    // This has to come before the SMS, since a false result returns here and nothing is sent.
    // Below, isVisibleTo(this) asks whether the box itself was hidden, regardless of whether the
    // dialog is on the screen, so a box that showCompletion hid can't send even when the loaded
    // choice has it checked.
    if (!runStep(orderId, in.from, StateCompleted, {completionStatement(in)}, shownGroup)) return false;
    // The customer hears of a completion that is stored.
    if (CheckBox2->isVisibleTo(this) && CheckBox2->isChecked()) sendRepairSms(phone());
    accept();
    return true;
}

// ---- TF_Wx_Pg

TF_Wx_Pg::TF_Wx_Pg(QWidget* parent) : RepairListForm(QStringLiteral("F_Wx_Pg"), QStringLiteral("维修派工"), parent)
{
    QList<GridColumn> columns = orderBand();
    columns << col("Wxjl_Khwxztsm", "维修派工信息|派工状态", 90) << dispatchBand() << estimateBand(false)
            << customerBands() << intakeBand();
    Page = new OrderListPage(this, ListKind::Dispatch, QStringLiteral("DBGridEh1"), counted(columns));
    // No context menu on this list.
    Button_Add = Page->addCommand(
        QStringLiteral("Button_Add"), QStringLiteral("添加派工"), [this] { add(); }, false);
    Button_Modify = Page->addCommand(
        QStringLiteral("Button_Modify"), QStringLiteral("修改"), [this] { modify(); }, false);
    Button_Cancel = Page->addCommand(
        QStringLiteral("Button_Cancel"), QStringLiteral("取消派工"), [this] { cancel(); }, false);
    // nullopt is the choice without a state, which leaves the list unrestricted; the other two
    // name the state before the dispatch and the state after it.
    States = Page->addStateRadios({{QStringLiteral("所有状态"), std::nullopt},
                                   {QStringLiteral("已估价未派工"), StateEstimated},
                                   {QStringLiteral("已派工"), StateDispatched}});
    // A double click does what the row's state allows: an estimated order opens a new dispatch, a
    // dispatched one its modification. A row in another state is left alone without a message.
    connect(Page->Grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (!Page->hasRow()) return;
        if (Page->state() == StateEstimated) add();
        else if (Page->state() == StateDispatched) modify();
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Page);
    finishPages({Page});
}

// Opens an empty dispatch for the current order. showOrder goes first because showLines and the id
// read below both depend on the editor's orderId. The list is requeried only after an accepted
// save, and at this id, so the operator comes back to the same order.
void TF_Wx_Pg::add()
{
    if (!Page->hasRow()) return;
    if (Page->state() == StateDispatched) {
        ui::info(QStringLiteral("已派工的记录不能再派工了！"));
        return;
    }
    TF_Wx_PgAdd editor(this);
    editor.showOrder(Page->CDS);
    editor.showLines();
    const QString id = editor.orderId;
    if (showModal(editor) == QDialog::Accepted) Page->requeryAt(id);
}

// Same path as add, with showDispatch as the last call; without it the editor would take the save
// for a new dispatch and start from StateEstimated, which this row has already left.
void TF_Wx_Pg::modify()
{
    if (!Page->hasRow()) return;
    if (Page->state() != StateDispatched) {
        ui::info(QStringLiteral("未派工的记录不能修改！"));
        return;
    }
    TF_Wx_PgAdd editor(this);
    editor.showOrder(Page->CDS);
    editor.showLines();
    editor.showDispatch(Page->CDS);
    const QString id = editor.orderId;
    if (showModal(editor) == QDialog::Accepted) Page->requeryAt(id);
}

// Takes a dispatched order back to StateEstimated, after the operator has agreed. No editor is
// involved, so no shown figures are passed to runStep. The requery doesn't depend on the result:
// when the step didn't go through, the list is still read again and shows the order as it is
// stored.
void TF_Wx_Pg::cancel()
{
    if (!Page->hasRow()) return;
    if (Page->state() != StateDispatched) {
        ui::info(QStringLiteral("未派工的记录不能取消！"));
        return;
    }
    if (!ui::confirm(QStringLiteral("是否要取消该维修派工记录吗?"))) return;
    const QString id = Page->orderId();
    runStep(id, StateDispatched, StateEstimated, {dispatchCancelStatement(id)});
    Page->requeryAt(id);
}

// ---- TF_Wx_Wxwc

TF_Wx_Wxwc::TF_Wx_Wxwc(QWidget* parent)
    : RepairListForm(QStringLiteral("F_Wx_Wxwc"), QStringLiteral("维修完成"), parent)
{
    QList<GridColumn> columns = orderBand();
    columns << col("Wxjl_Khwxztsm", "维修完成信息|完成状态", 90) << completionBand() << dispatchBand()
            << estimateBand(true) << customerBands("配件品牌", "配件串号") << intakeBand();
    Page = new OrderListPage(this, ListKind::Completion, QStringLiteral("DBGridEh1"), counted(columns));
    Button_Add = Page->addCommand(QStringLiteral("Button_Add"), QStringLiteral("添加完工"), [this] { add(); });
    Button_Modify = Page->addCommand(QStringLiteral("Button_Modify"), QStringLiteral("修改"), [this] { modify(); });
    Button_Cancel = Page->addCommand(QStringLiteral("Button_Cancel"), QStringLiteral("取消完工"), [this] { cancel(); });
    Page->finishMenu(QStringLiteral("维修完成"));
    // The SMS entry is appended after finishMenu, so it stands at the end of the menu behind its
    // own separator.
    Page->PopupMenu1->addSeparator();
    Action_Sms = Page->PopupMenu1->addAction(QStringLiteral("发取机短信"), this, [this] { sendSms(); });
    // aboutToShow comes each time just before the menu opens, so the entry follows the row that is
    // current then. It is enabled for a completed order only.
    connect(Page->PopupMenu1, &QMenu::aboutToShow, this,
            [this] { Action_Sms->setEnabled(Page->hasRow() && Page->state() == StateCompleted); });
    States = Page->addStateRadios({{QStringLiteral("所有状态"), std::nullopt},
                                   {QStringLiteral("已派工未完成"), StateDispatched},
                                   {QStringLiteral("已完成"), StateCompleted}});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Page);
    finishPages({Page});
}

// Needs both halves of the editor filled: showLines proposes the amounts, showDispatch fills the
// read-only dispatch. Only a row already in StateCompleted is turned away here.
void TF_Wx_Wxwc::add()
{
    if (!Page->hasRow()) return;
    if (Page->state() == StateCompleted) {
        ui::info(QStringLiteral("已完工的记录不能再添加完工了！"));
        return;
    }
    TF_Wx_WxwcAdd editor(this);
    editor.showOrder(Page->CDS);
    editor.showLines();
    editor.showDispatch(Page->CDS);
    const QString id = editor.orderId;
    if (showModal(editor) == QDialog::Accepted) Page->requeryAt(id);
}

// The four show calls run in this order because showCompletion has to overwrite the totals that
// showLines put into the amount fields.
void TF_Wx_Wxwc::modify()
{
    if (!Page->hasRow()) return;
    if (Page->state() == StateDispatched) {
        ui::info(QStringLiteral("未完工的记录不能修改！"));
        return;
    }
    TF_Wx_WxwcAdd editor(this);
    editor.showOrder(Page->CDS);
    editor.showLines();
    editor.showDispatch(Page->CDS);
    editor.showCompletion(Page->CDS);
    const QString id = editor.orderId;
    if (showModal(editor) == QDialog::Accepted) Page->requeryAt(id);
}

// Undoes the completion only: the order goes back to StateDispatched and keeps its place one step
// before completion, not at the estimate. The id is read once and used for both the step and the
// requery.
void TF_Wx_Wxwc::cancel()
{
    if (!Page->hasRow()) return;
    if (Page->state() != StateCompleted) {
        ui::info(QStringLiteral("未完工的记录不能取消！"));
        return;
    }
    if (!ui::confirm(QStringLiteral("是否要取消该维修完工记录吗?"))) return;
    const QString id = Page->orderId();
    runStep(id, StateCompleted, StateDispatched, {completionCancelStatement(id)});
    Page->requeryAt(id);
}

// Sends to the phone number in the current row. The state is tested when the menu opens, not here,
// so a new caller has to test it first.
void TF_Wx_Wxwc::sendSms()
{
    if (!Page->hasRow()) return;
    sendRepairSms(Page->current("Wxjl_Lxdh"));
}

}   // namespace qm::repair
