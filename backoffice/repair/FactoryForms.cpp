/*
 * Handles repairs done outside the shop: an order is sent to a repair station, which takes it from
 * registered to at the station, and later returned, which makes it back from the station. Two
 * lists each offer their step, its modification and its cancellation, and choose among them by the
 * state of the current row. The editors are filled by showOrder and, for a modification, by
 * showSend or showReturn; their save passes one statement to runStep with the states before and
 * after. The return editor can also message the customer once the return is stored.
 */
#include "backoffice/repair/FactoryForms.h"
#include "backoffice/repair/DispatchForms.h"
#include "backoffice/repair/ItemForms.h"
#include "backoffice/repair/PickupSteps.h"
#include "backoffice/repair/RepairIntake.h"
#include "backoffice/repair/RepairSms.h"
#include "backoffice/repair/RepairSteps.h"
#include "backoffice/settings/ListForm.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/TF_Ys_Set.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/sql/SqlDatabase.h"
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

namespace {

// Field names are plain Latin-1 literals here and are converted in this one place, which keeps the
// show methods to one call per field.
QString text(DataSet& row, const char* field) { return row.valueIfAny(QString::fromLatin1(field)).toString(); }

// A name that isn't in the box gives index -1, which clears the selection; the save methods test
// for exactly that.
void choose(QComboBox* box, const QString& name) { box->setCurrentIndex(box->findText(name)); }

// The label starts without text, so the minimum width keeps its place in the grid until a station
// is chosen.
QLabel* contactLabel(QWidget* parent, const char* name)
{
    QLabel* l = makeLabel(parent, QString::fromLatin1(name), QString());
    l->setMinimumWidth(160);
    l->setStyleSheet(QStringLiteral("color: #1a5fb4;"));
    return l;
}

}   // namespace

// ---- TF_Wx_FcwxAdd

TF_Wx_FcwxAdd::TF_Wx_FcwxAdd(QWidget* parent)
    : RepairStepEditor(QStringLiteral("F_Wx_FcwxAdd"), QStringLiteral("返厂(维修点)登记"), parent)
{
    GroupBox4 = new QGroupBox(QStringLiteral("返厂(维修点)登记"), this);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    AdvComboBox_wxd = makeComboBox(GroupBox4, QStringLiteral("AdvComboBox_wxd"));
    Button_Wxd = makeButton(GroupBox4, QStringLiteral("Button_Wxd"), QStringLiteral("..."));
    Button_Wxd->setToolTip(QStringLiteral("添加维修点"));
    Button_Wxd->setMaximumWidth(32);
    Label_Lxr = contactLabel(GroupBox4, "Label_Lxr");
    Label_Lxdh = contactLabel(GroupBox4, "Label_Lxdh");
    Label_Lxdz = contactLabel(GroupBox4, "Label_Lxdz");
    DateTimePicker_Fc = makeDateEdit(GroupBox4, QStringLiteral("DateTimePicker_Fc"));
    AdvComboBox_fcjbr = employeeBox(GroupBox4, QStringLiteral("AdvComboBox_fcjbr"));
    Edit_Fcbz = textEdit(GroupBox4, "Edit_Fcbz", 200);
    // The station box and its "..." button move into one widget, because addField places a single
    // widget beside a caption. The margins are zero so that the pair lines up with the other
    // fields.
    auto* station = new QWidget(GroupBox4);
    auto* sl = new QHBoxLayout(station);
    sl->setContentsMargins(0, 0, 0, 0);
    AdvComboBox_wxd->setParent(station);
    Button_Wxd->setParent(station);
    sl->addWidget(AdvComboBox_wxd, 1);
    sl->addWidget(Button_Wxd);
    auto* g = new QGridLayout(GroupBox4);
    addField(g, 0, 0, QStringLiteral("选择维修点："), station);
    addField(g, 0, 2, QStringLiteral("联系人："), Label_Lxr);
    addField(g, 1, 0, QStringLiteral("联系电话："), Label_Lxdh);
    addField(g, 1, 2, QStringLiteral("联系地址："), Label_Lxdz);
    addField(g, 2, 0, QStringLiteral("返厂日期："), DateTimePicker_Fc);
    addField(g, 2, 2, QStringLiteral("经办人："), AdvComboBox_fcjbr);
    addField(g, 3, 0, QStringLiteral("备注信息："), Edit_Fcbz, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    addStepGroup(GroupBox4);
    Button_Save->setText(QStringLiteral("确定返厂"));
    DataSet stations;
    if (Select_SQL(QStringLiteral("select Wxd_mc from Wxd"), stations))
        for (int r = 0; r < stations.recordCount(); ++r) AdvComboBox_wxd->addItem(stations.valueAt(r, 0).toString());
    // Filling an empty combo box makes its first entry current. Going back to -1 leaves the choice
    // open, so that save's test for a missing station can take effect.
    AdvComboBox_wxd->setCurrentIndex(-1);
    remember(AdvComboBox_fcjbr);
    // activated comes from the operator's choice only, not from setCurrentIndex. So showSend can
    // select a station and still show the contact details stored with the order, without this
    // lookup replacing them.
    connect(AdvComboBox_wxd, &QComboBox::activated, this, &TF_Wx_FcwxAdd::chooseStation);
    connect(Button_Wxd, &QPushButton::clicked, this, &TF_Wx_FcwxAdd::addStation);
}

// Fetches contact, phone and address of the chosen station by its name; the three columns of the
// select match the three labels in order. The name is quoted because it is free text inside the
// statement. If several stations bear the name, the first row counts.
void TF_Wx_FcwxAdd::chooseStation()
{
    DataSet d;
    if (AdvComboBox_wxd->currentIndex() < 0
        || !Select_SQL(QStringLiteral("select wxd_lxr,wxd_lxdh,wxd_lxdz from Wxd where wxd_mc=")
                           + sql::quote(AdvComboBox_wxd->currentText()),
                       d)
        || d.isEmpty())
        return;
    Label_Lxr->setText(d.valueAt(0, 0).toString());
    Label_Lxdh->setText(d.valueAt(0, 1).toString());
    Label_Lxdz->setText(d.valueAt(0, 2).toString());
}

// Lets the operator enter a station without leaving the order. A dialog that was closed by other
// means than accepting still counts if it saved something. The new station is taken from the
// editor's input, not read again from the table.
void TF_Wx_FcwxAdd::addStation()
{
    TF_Wx_WxdAdd editor(this);
    editor.hideContinue();
    if (showModal(editor) != QDialog::Accepted && !editor.savedAny) return;
    const StationInput s = editor.input();
    AdvComboBox_wxd->addItem(s.name);
    // The new entry is the last one: after the fifth is added, count is 5 and its index 4.
    // Selecting it from code doesn't emit activated, so the labels are set by hand below.
    AdvComboBox_wxd->setCurrentIndex(AdvComboBox_wxd->count() - 1);
    Label_Lxr->setText(s.contact);
    Label_Lxdh->setText(s.phone);
    Label_Lxdz->setText(s.address);
}

// Prepares a modification. The contact details come from the order's own row, where they were
// stored at sending, and not from the station table, so a station whose phone changed later still
// shows the number kept with this order.
void TF_Wx_FcwxAdd::showSend(DataSet& row)
{
    modifying = true;
    shownGroup = shownFigures(row,
                              {"Wxjl_Fc_Fcrq", "Wxjl_Fc_Wxdmc", "Wxjl_Fc_Wxdlxr", "Wxjl_Fc_Wxdlxdh", "Wxjl_Fc_Wxdlxdz",
                               "Wxjl_Fc_jbr", "Wxjl_Fc_bz"});
    choose(AdvComboBox_wxd, text(row, "Wxjl_Fc_Wxdmc"));
    showStoredDate(DateTimePicker_Fc, text(row, "Wxjl_Fc_Fcrq"));
    choose(AdvComboBox_fcjbr, text(row, "Wxjl_Fc_jbr"));
    Edit_Fcbz->setText(text(row, "Wxjl_Fc_bz"));
    Label_Lxr->setText(text(row, "Wxjl_Fc_Wxdlxr"));
    Label_Lxdh->setText(text(row, "Wxjl_Fc_Wxdlxdh"));
    Label_Lxdz->setText(text(row, "Wxjl_Fc_Wxdlxdz"));
}

// Needs a station and an employee, then stores the sending. The labels are input as well as
// display: their texts are written into the order as contact, phone and address, so whatever fills
// them determines what is saved. A new sending starts from StateRegistered, a modified one from
// StateAtStation.
bool TF_Wx_FcwxAdd::save()
{
    if (AdvComboBox_wxd->currentIndex() < 0) {
        ui::info(QStringLiteral("请选择维修站点！"));
        AdvComboBox_wxd->setFocus();
        return false;
    }
    if (AdvComboBox_fcjbr->currentIndex() < 0) {
        ui::info(QStringLiteral("请选择经办人！"));
        AdvComboBox_fcjbr->setFocus();
        return false;
    }
    SendInput in;
    in.orderId = orderId;
    in.from = modifying ? StateAtStation : StateRegistered;
    in.date = DateTimePicker_Fc->date();
    in.station = AdvComboBox_wxd->currentText();
    in.contact = Label_Lxr->text();
    in.phone = Label_Lxdh->text();
    in.address = Label_Lxdz->text();
    in.employee = AdvComboBox_fcjbr->currentText();
    in.remark = Edit_Fcbz->text();
    if (!runStep(orderId, in.from, StateAtStation, {sendStatement(in)}, shownGroup)) return false;
    accept();
    return true;
}

// Enter saves only from the remark, the last field of the editor; on other widgets it does
// nothing. The result is true in both cases and doesn't tell whether the save succeeded.
bool TF_Wx_FcwxAdd::onEnter(QWidget* focused)
{
    if (focused == Edit_Fcbz) save();
    return true;
}

// ---- TF_Wx_Fcfh

TF_Wx_Fcfh::TF_Wx_Fcfh(QWidget* parent)
    : RepairStepEditor(QStringLiteral("F_Wx_Fcfh"), QStringLiteral("送厂(维修点)返回"), parent)
{
    GroupBox4 = new QGroupBox(QStringLiteral("送厂(维修点)返回信息"), this);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    DateTimePicker_Fh = makeDateEdit(GroupBox4, QStringLiteral("DateTimePicker_Fh"));
    AdvComboBox_fhjbr = employeeBox(GroupBox4, QStringLiteral("AdvComboBox_fhjbr"));
    Edit_Fhcb = amountEdit(GroupBox4, "Edit_Fhcb");
    Edit_Fhje = amountEdit(GroupBox4, "Edit_Fhje");
    AdvComboBox_wxcs = makeComboBox(GroupBox4, QStringLiteral("AdvComboBox_wxcs"));
    // Editable, so a measure may be typed that isn't in the list; save takes the text and never
    // looks at the index.
    AdvComboBox_wxcs->setEditable(true);
    Button_Wxcs = makeButton(GroupBox4, QStringLiteral("Button_Wxcs"), QStringLiteral("..."));
    Button_Wxcs->setToolTip(QStringLiteral("编辑维修措施"));
    Button_Wxcs->setMaximumWidth(32);
    CheckBox1 = makeCheckBox(GroupBox4, QStringLiteral("CheckBox1"), QStringLiteral("更换新序列号"));
    Edit_Xch = textEdit(GroupBox4, "Edit_Xch", 50);
    // The serial field starts disabled to agree with the unchecked box. The toggled handler
    // further down keeps the two together from then on.
    Edit_Xch->setEnabled(false);
    Button_Sms = makeButton(GroupBox4, QStringLiteral("Button_Sms"), QStringLiteral("短信设置"));
    CheckBox2 = makeCheckBox(GroupBox4, QStringLiteral("CheckBox2"), QStringLiteral("保存后自动发提示短信"));
    auto* measure = new QWidget(GroupBox4);
    auto* ml = new QHBoxLayout(measure);
    ml->setContentsMargins(0, 0, 0, 0);
    AdvComboBox_wxcs->setParent(measure);
    Button_Wxcs->setParent(measure);
    ml->addWidget(AdvComboBox_wxcs, 1);
    ml->addWidget(Button_Wxcs);
    auto* g = new QGridLayout(GroupBox4);
    addReturnFields(g, DateTimePicker_Fh, AdvComboBox_fhjbr, Edit_Fhcb, Edit_Fhje, measure, CheckBox1, Edit_Xch);
    auto* sms = new QHBoxLayout;
    sms->addWidget(Button_Sms);
    sms->addWidget(CheckBox2);
    sms->addStretch();
    g->addLayout(sms, 4, 1, 1, 3);
    addStepGroup(GroupBox4);
    remember(AdvComboBox_fhjbr);
    // toggled also fires when the box is set from code, so showReturn enables the field just by
    // checking it. Unchecking clears the field: a serial typed before is gone when the box is
    // checked again.
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        Edit_Xch->setEnabled(on);
        if (!on) Edit_Xch->clear();
    });
    connect(Button_Wxcs, &QPushButton::clicked, this, &TF_Wx_Fcfh::editMeasures);
    connect(Button_Sms, &QPushButton::clicked, this, &TF_Wx_Fcfh::editTemplate);
    DataSet measures;
    if (!Select_SQL(QStringLiteral("select P_Wxcs from Sys_Setup"), measures)) return;
    if (!measures.isEmpty()) AdvComboBox_wxcs->addItems(listLines(measures.valueAt(0, 0).toString()));
    // The first measure would otherwise be current after filling. In an editable box, -1 empties
    // the text too, so no measure is proposed.
    AdvComboBox_wxcs->setCurrentIndex(-1);
    // Without an SMS template switched on, the offer to send is hidden. save respects this through
    // isVisibleTo, even if the last choice loaded next leaves the box checked.
    CheckBox2->setVisible(pub().khwx_SMS);
    loadLastChoices({CheckBox2});
    // Connected to clicked and not to toggled, so only the operator's own clicks are stored as the
    // last choice.
    connect(CheckBox2, &QCheckBox::clicked, this, [this] { saveLastChoices({CheckBox2}); });
}

// Loads the stored return for a modification and hides the SMS box, so changing a return doesn't
// message the customer a second time.
void TF_Wx_Fcfh::showReturn(DataSet& row)
{
    modifying = true;
    shownGroup = shownFigures(
        row, {"Wxjl_Fh_Fhrq", "Wxjl_Fh_jbr", "Wxjl_Fh_cb", "Wxjl_Fh_je", "Wxjl_Fh_wxcs", "Wxjl_Fh_ch"});
    showStoredDate(DateTimePicker_Fh, text(row, "Wxjl_Fh_Fhrq"));
    choose(AdvComboBox_fhjbr, text(row, "Wxjl_Fh_jbr"));
    Edit_Fhcb->setText(row.valueIfAny(QStringLiteral("Wxjl_Fh_cb")).toCurrency().toFixed(2));
    Edit_Fhje->setText(row.valueIfAny(QStringLiteral("Wxjl_Fh_je")).toCurrency().toFixed(2));
    const QString serial = text(row, "Wxjl_Fh_ch");
    // A stored serial means that the old one was replaced, so the box follows from whether there
    // is a text: an empty serial leaves it unchecked and the field disabled.
    CheckBox1->setChecked(!serial.isEmpty());
    Edit_Xch->setText(serial);
    AdvComboBox_wxcs->setCurrentText(text(row, "Wxjl_Fh_wxcs"));
    CheckBox2->hide();
}

void TF_Wx_Fcfh::editMeasures()
{
    TF_Ys_Set editor(this);
    TF_Ys_Set::prepare(&editor, 5);
    if (showModal(editor) != QDialog::Accepted) return;
    // clear also empties the text of an editable box, so what the operator had typed is kept aside
    // and put back after the new list is in. It stays even if the edited list no longer has it.
    const QString typed = AdvComboBox_wxcs->currentText();
    AdvComboBox_wxcs->clear();
    AdvComboBox_wxcs->addItems(listLines(editor.Memo1->toPlainText()));
    AdvComboBox_wxcs->setCurrentText(typed);
}

void TF_Wx_Fcfh::editTemplate()
{
    TF_Wx_Sms dialog(this);
    showModal(dialog);
}

// Collects the return and stores it as a step to StateBackFromStation, from StateAtStation for a
// new return and from StateBackFromStation for a modified one. amountIn gives no value for an
// unusable entry, and that ends the save before anything is written.
bool TF_Wx_Fcfh::save()
{
    if (AdvComboBox_fhjbr->currentIndex() < 0) {
        ui::info(QStringLiteral("经办人不能为空，请选择！"));
        AdvComboBox_fhjbr->setFocus();
        return false;
    }
    const std::optional<Currency> cost = amountIn(Edit_Fhcb, QStringLiteral("维修成本"));
    if (!cost) return false;
    const std::optional<Currency> amount = amountIn(Edit_Fhje, QStringLiteral("维修金额"));
    if (!amount) return false;
    // Asks again only if RadioButton5 is checked and the amount is zero. With an amount of 0.00
    // and a cost of 30.00 the question comes; with an amount of 50.00 it doesn't, whatever the
    // cost. Declining returns to the open editor.
    if (RadioButton5->isChecked() && *amount == Currency()
        && !ui::confirm(QStringLiteral("该记录为过保并且维修金额为0，确认是否要保存?")))
        return false;
    ReturnInput in;
    in.orderId = orderId;
    in.from = modifying ? StateBackFromStation : StateAtStation;
    in.date = DateTimePicker_Fh->date();
    in.employee = AdvComboBox_fhjbr->currentText();
    in.amount = *amount;
    in.cost = *cost;
    in.measure = AdvComboBox_wxcs->currentText();
    // The check box decides, not the field: unchecked, a null string is passed on as the new
    // serial.
    in.newSerial = CheckBox1->isChecked() ? Edit_Xch->text() : QString();
    // Stays ahead of the SMS below: a step that fails returns from here, so no message goes out
    // for it. The editor then keeps its input for another try.
    if (!runStep(orderId, in.from, StateBackFromStation, {returnStatement(in)}, shownGroup)) return false;
    // The customer hears of a return that is stored.
    if (CheckBox2->isVisibleTo(this) && CheckBox2->isChecked()) sendRepairSms(phone());
    accept();
    return true;
}

// ---- the lists

namespace {

// The captions share the text before the bar, so b + "返厂状态" gives "返厂(维修点)信息|返厂状态". The joined
// strings are temporaries: the pointers from constData are valid only until the return statement
// has been evaluated.
QList<GridColumn> sendBand()
{
    const QByteArray b("返厂(维修点)信息|");
    return {col("Wxjl_Khwxztsm", (b + "返厂状态").constData(), 90),
            col("Wxjl_Fc_Fcrq", (b + "返厂时间").constData(), 90),
            col("Wxjl_Fc_Wxdmc", (b + "维修点名称").constData(), 120),
            col("Wxjl_Fc_Wxdlxr", (b + "联系人").constData(), 70),
            col("Wxjl_Fc_Wxdlxdh", (b + "联系电话").constData(), 100),
            col("Wxjl_Fc_Wxdlxdz", (b + "联系地址").constData(), 140),
            col("Wxjl_Fc_jbr", (b + "经办人").constData(), 60)};
}

// The state column is the same field as in the sending band, under a caption that fits this list.
// Cost and amount use money, not col, like the other sums.
QList<GridColumn> returnBand()
{
    const QByteArray b("送厂(维修点)返回信息|");
    return {col("Wxjl_Khwxztsm", (b + "返回状态").constData(), 90),
            col("Wxjl_Fh_Fhrq", (b + "返回时间").constData(), 90),
            col("Wxjl_Fh_jbr", (b + "经办人").constData(), 60),
            money("Wxjl_Fh_cb", (b + "维修成本").constData()),
            money("Wxjl_Fh_je", (b + "维修金额").constData()),
            col("Wxjl_Fh_ch", (b + "更换新序列号").constData(), 110),
            col("Wxjl_Fh_wxcs", (b + "维修措施").constData(), 120)};
}

// A layout constructed with the form as its parent installs itself there, so nothing has to be
// returned or deleted by the caller.
void place(RepairListForm* form, OrderListPage* page)
{
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
}

}   // namespace

TF_Wx_Fcwx::TF_Wx_Fcwx(QWidget* parent)
    : RepairListForm(QStringLiteral("F_Wx_Fcwx"), QStringLiteral("返厂(维修点)维修登记"), parent)
{
    QList<GridColumn> columns = orderBand();
    columns << sendBand() << customerBands() << intakeBand();
    Page = new OrderListPage(this, ListKind::Send, QStringLiteral("DBGridEh1"), counted(columns));
    // No context menu on this list.
    Button_Send = Page->addCommand(
        QStringLiteral("Button_Send"), QStringLiteral("返厂"), [this] { send(); }, false);
    Button_Modify = Page->addCommand(
        QStringLiteral("Button_Modify"), QStringLiteral("修改"), [this] { modify(); }, false);
    Button_Cancel = Page->addCommand(
        QStringLiteral("Button_Cancel"), QStringLiteral("返厂取消"), [this] { cancel(); }, false);
    States = Page->addStateRadios({{QStringLiteral("所有状态"), std::nullopt},
                                   {QStringLiteral("已登记待返厂"), StateRegistered},
                                   {QStringLiteral("已返厂"), StateAtStation}});
    // A registered order opens a new sending, one at the station its modification; other states
    // are passed over in silence.
    connect(Page->Grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (!Page->hasRow()) return;
        if (Page->state() == StateRegistered) send();
        else if (Page->state() == StateAtStation) modify();
    });
    place(this, Page);
    finishPages({Page});
}

// Sends out the current order. showSend is left out, so modifying stays false and the save starts
// from StateRegistered.
void TF_Wx_Fcwx::send()
{
    if (!Page->hasRow()) return;
    if (Page->state() == StateAtStation) {
        ui::info(QStringLiteral("已返厂的记录不能再返厂了！"));
        return;
    }
    TF_Wx_FcwxAdd editor(this);
    editor.showOrder(Page->CDS);
    const QString id = editor.orderId;
    if (showModal(editor) == QDialog::Accepted) Page->requeryAt(id);
}

// Turns away only StateRegistered. A row in any other state gets the editor, and because showSend
// sets modifying, runStep is then told to start from StateAtStation.
void TF_Wx_Fcwx::modify()
{
    if (!Page->hasRow()) return;
    if (Page->state() == StateRegistered) {
        ui::info(QStringLiteral("待返厂的记录不能修改！"));
        return;
    }
    TF_Wx_FcwxAdd editor(this);
    editor.showOrder(Page->CDS);
    editor.showSend(Page->CDS);
    const QString id = editor.orderId;
    if (showModal(editor) == QDialog::Accepted) Page->requeryAt(id);
}

// Puts the order back to StateRegistered. runStep is given StateAtStation as the state to leave,
// and the requery follows even if it fails, so the list shows what is stored.
void TF_Wx_Fcwx::cancel()
{
    if (!Page->hasRow()) return;
    if (Page->state() == StateRegistered) {
        ui::info(QStringLiteral("待返厂的记录不能返厂取消！"));
        return;
    }
    if (!ui::confirm(QStringLiteral("是否确定要取消返厂记录吗?"))) return;
    const QString id = Page->orderId();
    runStep(id, StateAtStation, StateRegistered, {sendCancelStatement(id)});
    Page->requeryAt(id);
}

TF_Wx_Scfh::TF_Wx_Scfh(QWidget* parent)
    : RepairListForm(QStringLiteral("F_Wx_Scfh"), QStringLiteral("送厂返回"), parent)
{
    QList<GridColumn> columns = orderBand();
    columns << returnBand() << customerBands() << intakeBand();
    Page = new OrderListPage(this, ListKind::Return, QStringLiteral("DBGridEh1"), counted(columns));
    Button_Return = Page->addCommand(QStringLiteral("Button_Return"), QStringLiteral("送厂返回"),
                                     [this] { giveBack(); });
    Button_Modify = Page->addCommand(QStringLiteral("Button_Modify"), QStringLiteral("修改"), [this] { modify(); });
    Button_Cancel = Page->addCommand(QStringLiteral("Button_Cancel"), QStringLiteral("返回取消"), [this] { cancel(); });
    Page->finishMenu(QStringLiteral("送厂返回"));
    Page->PopupMenu1->addSeparator();
    Action_Sms = Page->PopupMenu1->addAction(QStringLiteral("发取机短信"), this, [this] { sendSms(); });
    // Checked anew at each opening of the menu, because the current row may have changed since the
    // last time. Only an order that is back from the station can be announced for pickup.
    connect(Page->PopupMenu1, &QMenu::aboutToShow, this,
            [this] { Action_Sms->setEnabled(Page->hasRow() && Page->state() == StateBackFromStation); });
    States = Page->addStateRadios({{QStringLiteral("所有状态"), std::nullopt},
                                   {QStringLiteral("送厂未返回"), StateAtStation},
                                   {QStringLiteral("已返回"), StateBackFromStation}});
    connect(Page->Grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (!Page->hasRow()) return;
        if (Page->state() == StateAtStation) giveBack();
        else if (Page->state() == StateBackFromStation) modify();
    });
    place(this, Page);
    finishPages({Page});
}

// Records that the order came back. Only a row already in StateBackFromStation is refused; that
// one is changed through modify.
void TF_Wx_Scfh::giveBack()
{
    if (!Page->hasRow()) return;
    if (Page->state() == StateBackFromStation) {
        ui::info(QStringLiteral("已经返回的记录不能再做返回了！"));
        return;
    }
    TF_Wx_Fcfh editor(this);
    editor.showOrder(Page->CDS);
    const QString id = editor.orderId;
    if (showModal(editor) == QDialog::Accepted) Page->requeryAt(id);
}

// showReturn must follow showOrder here, as it is what marks the editor as modifying and fills the
// stored figures; the save then leaves the order in StateBackFromStation.
void TF_Wx_Scfh::modify()
{
    if (!Page->hasRow()) return;
    if (Page->state() == StateAtStation) {
        ui::info(QStringLiteral("送厂未返回的记录不能修改！"));
        return;
    }
    TF_Wx_Fcfh editor(this);
    editor.showOrder(Page->CDS);
    editor.showReturn(Page->CDS);
    const QString id = editor.orderId;
    if (showModal(editor) == QDialog::Accepted) Page->requeryAt(id);
}

// Goes one step back, to StateAtStation: the sending itself remains and can be cancelled in the
// sending list afterwards.
void TF_Wx_Scfh::cancel()
{
    if (!Page->hasRow()) return;
    if (Page->state() == StateAtStation) {
        ui::info(QStringLiteral("送厂未返回的记录不能返回取消！"));
        return;
    }
    if (!ui::confirm(QStringLiteral("是否确定要取消返回记录吗?"))) return;
    const QString id = Page->orderId();
    runStep(id, StateBackFromStation, StateAtStation, {returnCancelStatement(id)});
    Page->requeryAt(id);
}

// Takes the phone number from the row, as there is no editor open. It tests only for a row; the
// state is seen to by the menu entry that calls it.
void TF_Wx_Scfh::sendSms()
{
    if (!Page->hasRow()) return;
    sendRepairSms(Page->current("Wxjl_Lxdh"));
}

}   // namespace qm::repair
