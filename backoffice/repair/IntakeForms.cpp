/*
 * Lets staff register a repair order, change it, print its intake sheet and delete it from a list.
 * In the editor, a picked customer or member clears the old entries, fills the contact fields and
 * loads the serials; the serial's sale then fills the unit and decides the warranty, and the
 * warranty decides which repair kinds can be chosen. Saving checks the entries, sends them to the
 * server and takes the order id from its answer before printing. The list opens the editor
 * modally, fills it from the current row for a change, and queries again only after an accepted
 * save.
 */
#include "backoffice/repair/IntakeForms.h"
#include "backoffice/repair/RepairSteps.h"
#include "backoffice/settings/ListForm.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/lists/ui/TF_Ys_Set.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"
#include "platform/types/Format.h"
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
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm::repair {

namespace {}   // namespace

// ---- TF_Wxdj_Add

TF_Wxdj_Add::TF_Wxdj_Add(QWidget* parent)
    : FormBase(QStringLiteral("F_Wxdj_Add"), QStringLiteral("添加维修登记"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    // The menu actions call these members at the moment of the click, so another function assigned
    // later takes the place of the standard pickers.
    pickCustomerRow = [this] { return pickCustomer(this); };
    pickMemberRow = [this] { return pickMember(this); };

    GroupBox1 = new QGroupBox(QStringLiteral("客户信息(以下信息可以手工输入，也可以选择客户或会员)"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* g1 = new QGridLayout(GroupBox1);
    Edit_Khmc = textEdit(GroupBox1, "Edit_Khmc", 100);
    Edit_Lxr = textEdit(GroupBox1, "Edit_Lxr", 50);
    Edit_Lxdh = textEdit(GroupBox1, "Edit_Lxdh", 50);
    Edit_Lxdz = textEdit(GroupBox1, "Edit_Lxdz", 100);
    SpeedButton1 = makePictureButton(GroupBox1, QStringLiteral("SpeedButton1"),
                                     style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                     QStringLiteral("查找客户或会员"));
    PopupMenu1 = new QMenu(SpeedButton1);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(QStringLiteral("选择客户"), this, [this] {
        // A picker closed without a choice returns nothing, and the fields typed so far stay.
        if (const auto row = pickCustomerRow()) chooseCustomer(*row);
    });
    PopupMenu1->addAction(QStringLiteral("选择会员"), this, [this] {
        if (const auto row = pickMemberRow()) chooseMember(*row);
    });
    SpeedButton1->setMenu(PopupMenu1);
    SpeedButton1->setPopupMode(QToolButton::InstantPopup);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(2);
    nameRow->addWidget(Edit_Khmc, 1);
    nameRow->addWidget(SpeedButton1);
    g1->addWidget(new QLabel(QStringLiteral("客户名称："), GroupBox1), 0, 0, Qt::AlignRight);
    g1->addLayout(nameRow, 0, 1);
    addField(g1, 0, 2, QStringLiteral("联系人："), Edit_Lxr);
    addField(g1, 1, 0, QStringLiteral("联系电话："), Edit_Lxdh);
    addField(g1, 1, 2, QStringLiteral("联系地址："), Edit_Lxdz);

    GroupBox2 = new QGroupBox(QStringLiteral("配件信息(输入配件序列号点回车键，会自动调出店内销售的配件信息)"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* g2 = new QGridLayout(GroupBox2);
    AdvComboBox_ch = makeComboBox(GroupBox2, QStringLiteral("AdvComboBox_ch"), ComboStyle::DropDown);
    AdvComboBox_ys = makeComboBox(GroupBox2, QStringLiteral("AdvComboBox_ys"), ComboStyle::DropDown);
    DateTimePicker1 = makeDateEdit(GroupBox2, QStringLiteral("DateTimePicker1"));
    // Radio buttons exclude each other within one parent, so the warranty buttons get a container
    // of their own, as the kind buttons do below. In a shared parent, choosing a kind would
    // uncheck the warranty.
    auto* warranty = new QWidget(GroupBox2);
    auto* wRow = new QHBoxLayout(warranty);
    wRow->setContentsMargins(0, 0, 0, 0);
    RadioButton1 = makeRadioButton(warranty, QStringLiteral("RadioButton1"), warrantyText(WarrantyIn));
    RadioButton2 = makeRadioButton(warranty, QStringLiteral("RadioButton2"), warrantyText(WarrantyOut));
    RadioButton3 = makeRadioButton(warranty, QStringLiteral("RadioButton3"), warrantyText(WarrantyOther));
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3}) wRow->addWidget(r);
    wRow->addStretch();
    Edit_Spmc = textEdit(GroupBox2, "Edit_Spmc", 100);
    Edit_Pz = textEdit(GroupBox2, "Edit_Pz", 100);
    Edit_Spbz = textEdit(GroupBox2, "Edit_Spbz", 200);
    // lineEdit() exists only on an editable combo box, so these limits depend on the DropDown
    // style given above.
    AdvComboBox_ch->lineEdit()->setMaxLength(50);
    AdvComboBox_ys->lineEdit()->setMaxLength(50);
    addField(g2, 0, 0, QStringLiteral("序列号："), AdvComboBox_ch);
    addField(g2, 0, 2, QStringLiteral("颜色："), AdvComboBox_ys);
    addField(g2, 1, 0, QStringLiteral("购买日期："), DateTimePicker1);
    addField(g2, 1, 2, QStringLiteral("保修状态："), warranty);
    addField(g2, 2, 0, QStringLiteral("配件品牌："), Edit_Spmc);
    addField(g2, 2, 2, QStringLiteral("配件配置："), Edit_Pz);
    addField(g2, 3, 0, QStringLiteral("其它信息："), Edit_Spbz, 3);

    GroupBox3 = new QGroupBox(QStringLiteral("维修登记"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto* g3 = new QGridLayout(GroupBox3);
    DateTimePicker2 = makeDateEdit(GroupBox3, QStringLiteral("DateTimePicker2"));
    auto* kinds = new QWidget(GroupBox3);
    auto* kRow = new QHBoxLayout(kinds);
    kRow->setContentsMargins(0, 0, 0, 0);
    RadioButton4 = makeRadioButton(kinds, QStringLiteral("RadioButton4"), kindText(KindInWarrantyFactory, true));
    RadioButton5 = makeRadioButton(kinds, QStringLiteral("RadioButton5"), kindText(KindOutOfWarrantyFactory, true));
    RadioButton6 = makeRadioButton(kinds, QStringLiteral("RadioButton6"), kindText(KindInStore, true));
    for (QRadioButton* r : {RadioButton4, RadioButton5, RadioButton6}) kRow->addWidget(r);
    kRow->addStretch();
    AdvComboBox_jbr = makeComboBox(GroupBox3, QStringLiteral("AdvComboBox_jbr"));
    AdvComboBox_gzsm = makeComboBox(GroupBox3, QStringLiteral("AdvComboBox_gzsm"), ComboStyle::DropDown);
    AdvComboBox_gzsm->lineEdit()->setMaxLength(200);
    SpeedButton2 = makePictureButton(GroupBox3, QStringLiteral("SpeedButton2"),
                                     style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                                     QStringLiteral("编辑故障说明"));
    Edit_Wxbz = textEdit(GroupBox3, "Edit_Wxbz", 200);
    auto* faultRow = new QHBoxLayout;
    faultRow->setSpacing(2);
    faultRow->addWidget(AdvComboBox_gzsm, 1);
    faultRow->addWidget(SpeedButton2);
    addField(g3, 0, 0, QStringLiteral("登记日期："), DateTimePicker2);
    addField(g3, 0, 2, QStringLiteral("经办人："), AdvComboBox_jbr);
    addField(g3, 1, 0, QStringLiteral("维修类型："), kinds, 3);
    g3->addWidget(new QLabel(QStringLiteral("故障说明："), GroupBox3), 2, 0, Qt::AlignRight);
    g3->addLayout(faultRow, 2, 1, 1, 3);
    addField(g3, 3, 0, QStringLiteral("备注信息："), Edit_Wxbz, 3);
    for (QGridLayout* g : {g1, g2, g3}) {
        g->setColumnStretch(1, 1);
        g->setColumnStretch(3, 1);
    }

    Button_Save = makeButton(this, QStringLiteral("Button_Save"), QStringLiteral("保存"));
    Button_Exit = makeButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出(Esc)"));
    Button_Preview = makeButton(this, QStringLiteral("Button_Preview"), QStringLiteral("打印预览"));
    CheckBox2 = makeCheckBox(this, QStringLiteral("CheckBox2"), QStringLiteral("保存后打印维修登记单据"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CheckBox2);
    buttons->addStretch();
    for (QPushButton* b : {Button_Preview, Button_Save, Button_Exit}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    for (QGroupBox* g : {GroupBox1, GroupBox2, GroupBox3}) layout->addWidget(g);
    layout->addLayout(buttons);
    resize(720, 0);

    RadioButton1->setChecked(true);
    RadioButton4->setChecked(true);
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            // A change of choice fires toggled twice, once for the button losing the check and
            // once for the one gaining it; reacting to the latter runs the rule once.
            if (on) warrantyChanged();
        });
    connect(SpeedButton2, &QToolButton::clicked, this, &TF_Wxdj_Add::editFaults);
    connect(Button_Save, &QPushButton::clicked, this, [this] { save(); });
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button_Preview, &QPushButton::clicked, this, &TF_Wxdj_Add::preview);
    // The serial box is in the chain, but onEnter handles it before the chain gets its turn, as it
    // does the fault and remark boxes.
    setEnterChain(
        {Edit_Khmc, Edit_Lxr, Edit_Lxdh, Edit_Lxdz, AdvComboBox_ch, AdvComboBox_ys, Edit_Spmc, Edit_Pz, Edit_Spbz});

    // The employees, the colours and the fault texts; the last choices only when those came.
    Load_Ygxx(AdvComboBox_jbr, 0);
    AdvComboBox_jbr->setCurrentIndex(-1);
    DataSet lists;
    // Leaving here also skips the two connects at the end, so choices made in such an editor are
    // not remembered either.
    if (!Select_SQL(QString::fromLatin1(kIntakeListsSql), lists)) return;
    if (!lists.isEmpty()) {
        // The one row holds two texts, the colours in column 0 and the faults in column 1, each
        // with one entry per line.
        AdvComboBox_ys->addItems(listLines(lists.valueAt(0, 0).toString()));
        AdvComboBox_gzsm->addItems(listLines(lists.valueAt(0, 1).toString()));
    }
    // Adding items to an empty combo box selects the first one; without this reset a new order
    // would start with a colour and a fault nobody chose.
    AdvComboBox_ys->setCurrentIndex(-1);
    AdvComboBox_gzsm->setCurrentIndex(-1);
    loadLastChoices({AdvComboBox_jbr, CheckBox2});
    // activated and clicked fire on the user's action, not when code sets the value. An old
    // order's employee shown by showOrder therefore does not become the remembered choice.
    connect(AdvComboBox_jbr, &QComboBox::activated, this, [this] { saveLastChoices({AdvComboBox_jbr}); });
    connect(CheckBox2, &QCheckBox::clicked, this, [this] { saveLastChoices({CheckBox2}); });
}

// Handles the boxes where Enter does more than move on: the serial looks up its sale, the fault
// skips its edit button, and the remark, being the last field, saves. Returning true keeps the
// base class's chain from moving the focus as well.
bool TF_Wxdj_Add::onEnter(QWidget* focused)
{
    // The focus may sit on the control itself or on a child, such as a combo box's inner line
    // edit.
    const auto in = [focused](QWidget* w) { return w == focused || w->isAncestorOf(focused); };
    if (in(AdvComboBox_ch)) {
        lookUpSerial();
        AdvComboBox_ys->setFocus();
        return true;
    }
    if (in(AdvComboBox_gzsm)) {
        Edit_Wxbz->setFocus();
        return true;
    }
    if (in(Edit_Wxbz)) {
        save();
        return true;
    }
    return FormBase::onEnter(focused);
}

int TF_Wxdj_Add::warranty() const
{
    return RadioButton2->isChecked() ? WarrantyOut : RadioButton3->isChecked() ? WarrantyOther : WarrantyIn;
}

// Falls back to RadioButton4's kind when neither of the others is checked, so a caller gets a
// valid kind in any case.
int TF_Wxdj_Add::kind() const
{
    return RadioButton5->isChecked() ? KindOutOfWarrantyFactory
        : RadioButton6->isChecked()  ? KindInStore
                                     : KindInWarrantyFactory;
}

// The warranty value doubles as the index of its button. A value other than the first two selects
// RadioButton3, so an unknown stored number shows as the "other" warranty. Checking a button that
// is already checked fires no toggled, and warrantyChanged then does not run.
void TF_Wxdj_Add::setWarranty(int w)
{
    QRadioButton* const buttons[] = {RadioButton1, RadioButton2, RadioButton3};
    buttons[w == WarrantyIn || w == WarrantyOut ? w : WarrantyOther]->setChecked(true);
}

void TF_Wxdj_Add::setKind(int k)
{
    QRadioButton* const buttons[] = {RadioButton4, RadioButton5, RadioButton6};
    // A number outside 0 to 2 leaves the present kind. setChecked also works on a disabled button,
    // so a stored kind is shown even where the warranty rule no longer offers it.
    if (k >= 0 && k <= 2) buttons[k]->setChecked(true);
}

// Each change of warranty overwrites the kind with the rule's own choice, even if the user had
// picked another. Code that wants a certain kind must set it after the warranty.
void TF_Wxdj_Add::warrantyChanged()
{
    const KindChoice choice = kindsFor(warranty());
    QRadioButton* const buttons[] = {RadioButton4, RadioButton5, RadioButton6};
    for (int i = 0; i < 3; ++i) buttons[i]->setEnabled(choice.enabled[std::size_t(i)]);
    buttons[choice.selected]->setChecked(true);
}

// Removes what belonged to the previous customer, including the list of serials, so two customers'
// units cannot mix. The colour list stays and only its choice is emptied; employee, fault, remark
// and registration date are kept. Resetting the warranty may change the kind through
// warrantyChanged.
void TF_Wxdj_Add::clearCustomerAndUnit()
{
    for (QLineEdit* e : {Edit_Khmc, Edit_Lxr, Edit_Lxdh, Edit_Lxdz, Edit_Spmc, Edit_Pz, Edit_Spbz}) e->clear();
    AdvComboBox_ch->clear();
    AdvComboBox_ch->setCurrentText(QString());
    AdvComboBox_ys->setCurrentIndex(-1);
    AdvComboBox_ys->setCurrentText(QString());
    DateTimePicker1->setDate(today());
    setWarranty(WarrantyIn);
}

// Expects an emptied serial box, which both callers get from clearCustomerAndUnit; otherwise the
// count below would include old entries. When the query fails or finds nothing, the customer's
// fields stay filled and the serial can be typed.
void TF_Wxdj_Add::fillSerials(const QString& sql)
{
    DataSet serials;
    {
        ui::BusyCursor busy;
        if (!Select_SQL(sql, serials)) return;
    }
    for (serials.first(); !serials.eof(); serials.next()) AdvComboBox_ch->addItem(serials.value(0).toString());
    if (AdvComboBox_ch->count() == 0) return;
    // The first serial is looked up at once, so a customer with a single purchase needs no further
    // input. For another serial, Enter in the box runs the lookup again.
    AdvComboBox_ch->setCurrentIndex(0);
    lookUpSerial();
}

void TF_Wxdj_Add::chooseCustomer(const PickedRow& c)
{
    clearCustomerAndUnit();
    Edit_Khmc->setText(c.text(QStringLiteral("C_Name")));
    Edit_Lxr->setText(c.text(QStringLiteral("C_Linkman")));
    Edit_Lxdh->setText(c.text(QStringLiteral("C_Tel")));
    Edit_Lxdz->setText(c.text(QStringLiteral("C_Address")));
    fillSerials(customerSerialsSql(c.text(QStringLiteral("C_ID"))));
}

void TF_Wxdj_Add::chooseMember(const PickedRow& m)
{
    clearCustomerAndUnit();
    Edit_Khmc->setText(m.text(QStringLiteral("M_Name")));
    // The member's name serves as both customer and contact.
    Edit_Lxr->setText(m.text(QStringLiteral("M_Name")));
    Edit_Lxdh->setText(m.text(QStringLiteral("M_Tel")));
    Edit_Lxdz->setText(m.text(QStringLiteral("M_Address")));
    fillSerials(memberSerialsSql(m.text(QStringLiteral("M_ID"))));
}

// Fills the unit from the sale of the typed or chosen serial and derives the warranty from it. An
// empty serial or a failed query changes nothing.
void TF_Wxdj_Add::lookUpSerial()
{
    const QString serial = AdvComboBox_ch->currentText().trimmed();
    if (serial.isEmpty()) return;
    DataSet sale;
    {
        ui::BusyCursor busy;
        if (!Select_SQL(serialSaleSql(serial), sale)) return;
    }
    if (sale.isEmpty()) {
        // No sale found: the unit may come from elsewhere, so the warranty becomes "other" and the
        // typed unit fields are left alone.
        setWarranty(WarrantyOther);
        return;
    }
    // Only the first row counts if the serial was sold more than once.
    sale.first();
    AdvComboBox_ys->setCurrentText(sale.value(QStringLiteral("ys")).toString());
    Edit_Spmc->setText(sale.value(QStringLiteral("P_Name")).toString());
    Edit_Pz->setText(sale.value(QStringLiteral("pz")).toString());
    const QString soldText = sale.value(QStringLiteral("Date_Time")).toString().trimmed();
    std::optional<QDateTime> sold = fmt::parseDateTime(soldText);
    // Text that does not parse as date and time gets a second try with its first ten characters,
    // so "2024-03-05 ?" still yields 5 March 2024.
    if (!sold)
        if (const auto d = fmt::parseDate(soldText.left(10))) sold = fmt::wallClock(*d);
    if (!sold) {
        // A sale without a readable date cannot prove a running warranty, so it counts as expired;
        // the purchase date box keeps its value.
        setWarranty(WarrantyOut);
        return;
    }
    DateTimePicker1->setDate(sold->date());
    const int months = int(sale.value(QStringLiteral("bxq")).toInt());
    // bxq is the warranty length in months. The full sale time goes into the test, while the date
    // box above shows only its day.
    setWarranty(inWarranty(*sold, months, today()) ? WarrantyIn : WarrantyOut);
}

void TF_Wxdj_Add::editFaults()
{
    TF_Ys_Set editor(this);
    TF_Ys_Set::prepare(&editor, 4);
    if (showModal(editor) != QDialog::Accepted) return;
    // clear() also wipes the text in the box, so what the user had typed is kept aside and put
    // back, even if the edited list no longer contains it.
    const QString typed = AdvComboBox_gzsm->currentText();
    AdvComboBox_gzsm->clear();
    AdvComboBox_gzsm->addItems(listLines(editor.Memo1->toPlainText()));
    AdvComboBox_gzsm->setCurrentText(typed);
}

// Call it before the editor is shown. It fills the controls from the row as stored and does not
// look up the sale, so values corrected by hand at intake are not replaced.
void TF_Wxdj_Add::showOrder(DataSet& row)
{
    const auto text = [&row](const char* f) { return row.valueIfAny(QString::fromLatin1(f)).toString(); };
    setWindowTitle(QStringLiteral("修改维修登记"));
    // input() passes this id on, which ties the save to the existing order.
    orderId = text("Wxjl_ID");
    Edit_Khmc->setText(text("Wxjl_Khmc"));
    Edit_Lxr->setText(text("Wxjl_Lxr"));
    Edit_Lxdh->setText(text("Wxjl_Lxdh"));
    Edit_Lxdz->setText(text("Wxjl_Lxdz"));
    AdvComboBox_ch->setCurrentText(text("Wxjl_Ch"));
    AdvComboBox_ys->setCurrentText(text("Wxjl_Ys"));
    showStoredDate(DateTimePicker1, text("Wxjl_Xsrq"));
    Edit_Spmc->setText(text("Wxjl_Spmc"));
    Edit_Pz->setText(text("Wxjl_Pz"));
    Edit_Spbz->setText(text("Wxjl_Spbz"));
    showStoredDate(DateTimePicker2, text("Wxjl_djrq"));
    // The warranty's rule runs before the stored kind is chosen.
    setWarranty(int(row.valueIfAny(QStringLiteral("Wxjl_Bxzt")).toInt()));
    setKind(int(row.valueIfAny(QStringLiteral("Wxjl_Wxzt")).toInt()));
    // findText gives -1 for an employee no longer listed, which empties the choice and makes save
    // ask for one. Setting the text instead would leave the remembered last employee standing, as
    // this box is not editable.
    AdvComboBox_jbr->setCurrentIndex(AdvComboBox_jbr->findText(text("Wxjl_jbr")));
    AdvComboBox_gzsm->setCurrentText(text("Wxjl_Gzsm"));
    Edit_Wxbz->setText(text("Wxjl_Wxbz"));
}

// Texts are taken as typed, without trimming; save trims only for its emptiness checks. The
// operator and the chain come from the login state, not from the controls.
IntakeInput TF_Wxdj_Add::input() const
{
    const PublicState& s = pub();
    IntakeInput in;
    in.operatorId = s.Uses_ID;
    in.orderId = orderId;
    in.customer = Edit_Khmc->text();
    in.contact = Edit_Lxr->text();
    in.phone = Edit_Lxdh->text();
    in.address = Edit_Lxdz->text();
    in.serial = AdvComboBox_ch->currentText();
    in.colour = AdvComboBox_ys->currentText();
    in.purchaseDate = DateTimePicker1->date();
    in.warranty = warranty();
    in.brand = Edit_Spmc->text();
    in.configuration = Edit_Pz->text();
    in.other = Edit_Spbz->text();
    in.registered = DateTimePicker2->date();
    in.kind = kind();
    in.employee = AdvComboBox_jbr->currentText();
    in.fault = AdvComboBox_gzsm->currentText();
    in.remark = Edit_Wxbz->text();
    in.operatorName = s.U_Name;
    in.chainId = s.Chain_ID;
    return in;
}

// Built from the controls rather than a stored row, so a preview shows entries not yet saved. The
// values are matched to IntakeSheet by position: a field added or moved there needs the same
// change here.
IntakeSheet TF_Wxdj_Add::sheet() const
{
    QRadioButton* const kinds[] = {RadioButton4, RadioButton5, RadioButton6};
    return {orderId,
            Edit_Khmc->text(),
            Edit_Lxr->text(),
            Edit_Lxdh->text(),
            Edit_Lxdz->text(),
            AdvComboBox_ch->currentText(),
            AdvComboBox_ys->currentText(),
            fmt::date(DateTimePicker1->date()),
            warrantyText(warranty()),
            Edit_Spmc->text(),
            Edit_Pz->text(),
            Edit_Spbz->text(),
            fmt::date(DateTimePicker2->date()),
            kinds[kind()]->text(),
            AdvComboBox_jbr->currentText(),
            AdvComboBox_gzsm->currentText(),
            Edit_Wxbz->text()};
}

// The checks stop at the first missing entry and put the focus on it. A failed check or server
// call returns false and leaves the editor open with its entries, so the user can correct and try
// again.
bool TF_Wxdj_Add::save()
{
    if (Edit_Khmc->text().trimmed().isEmpty()) {
        ui::info(QStringLiteral("请选择或输入客户名称！"));
        Edit_Khmc->setFocus();
        return false;
    }
    if (AdvComboBox_gzsm->currentText().trimmed().isEmpty()) {
        ui::info(QStringLiteral("请选择或输入故障说明！"));
        AdvComboBox_gzsm->setFocus();
        return false;
    }
    if (AdvComboBox_jbr->currentIndex() < 0 || AdvComboBox_jbr->currentText().isEmpty()) {
        ui::info(QStringLiteral("请选择经办人！"));
        AdvComboBox_jbr->setFocus();
        return false;
    }
    PublicState& s = pub();
    const rpc::Variant packet = intakePacket(input());
    if (!callServerChecked([&] { return s._Server->Update_Wxjldj(s.Client_Database, s.Result_Str, packet); }))
        return false;
    // Result_Str is shared state that serves as the call's answer, so it is copied straight after
    // the call. It must also precede the printing, because sheet() puts orderId on the paper.
    orderId = s.Result_Str;
    if (CheckBox2->isChecked()) printIntakeSheet(sheet(), false);
    accept();
    return true;
}

void TF_Wxdj_Add::preview() { printIntakeSheet(sheet(), true); }

// ---- TF_Wx_Wxdj

TF_Wx_Wxdj::TF_Wx_Wxdj(QWidget* parent)
    : RepairListForm(QStringLiteral("F_Wx_Wxdj"), QStringLiteral("维修登记"), parent)
{
    QList<GridColumn> columns = orderBand("制单日期");
    columns << customerBands() << intakeBand();
    Page = new OrderListPage(this, ListKind::Intake, QStringLiteral("DBGridEh1"), counted(columns));
    Button_Add = Page->addCommand(QStringLiteral("Button_Add"), QStringLiteral("添加"), [this] { add(); });
    Button_Modify = Page->addCommand(QStringLiteral("Button_Modify"), QStringLiteral("修改"), [this] { modify(); });
    Button_Delete = Page->addCommand(QStringLiteral("Button_Delete"), QStringLiteral("删除"), [this] { remove(); });
    PrintMenu = new QMenu(this);
    PrintMenu->setObjectName(QStringLiteral("PrintMenu"));
    PrintMenu->addAction(QStringLiteral("打印维修单"), this, [this] { printOrder(); });
    PrintMenu->addAction(QStringLiteral("打印维修记录"), this, [this] { PrintGrid(Page->Grid, Page->printTitle()); });
    // Drops the button's own connections to the page, so a click only opens the menu; the plain
    // grid print remains as its second entry.
    Page->Button_Print->disconnect(Page);
    Page->Button_Print->setMenu(PrintMenu);
    Page->finishMenu(QStringLiteral("维修登记"), PrintMenu);
    connect(Page->Grid, &QAbstractItemView::doubleClicked, this, [this] { modify(); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Page);
    finishPages({Page});
}

void TF_Wx_Wxdj::add()
{
    TF_Wxdj_Add editor(this);
    if (showModal(editor) != QDialog::Accepted) return;
    // The grid is queried only after a save; a cancelled editor leaves the rows and the current
    // position alone.
    Page->query();
    Page->CDS.last();
}

void TF_Wx_Wxdj::modify()
{
    if (!Page->hasRow()) return;
    TF_Wxdj_Add editor(this);
    // The editor copies the row's values into its controls, so the grid does not change while the
    // user types; the query after the save brings the new values in.
    editor.showOrder(Page->CDS);
    if (showModal(editor) != QDialog::Accepted) return;
    Page->query();
    Page->CDS.last();
}

void TF_Wx_Wxdj::remove()
{
    if (!Page->hasRow()) return;
    if (!ui::confirm(QStringLiteral("是否要删除该维修登记吗?"))) return;
    const QString id = Page->orderId();
    // Only an order still registered goes; its row leaves the grid only when it is gone.
    if (!runStep(id, StateRegistered, -1, {orderDelete(id, StateRegistered)})) return;
    // The row is found again by its id instead of being taken as still current, so no other row
    // can be dropped. Removing it locally spares a new query.
    if (Page->CDS.locate(QStringLiteral("Wxjl_ID"), Value(id))) Page->CDS.deleteRecord();
}

void TF_Wx_Wxdj::printOrder()
{
    if (!Page->hasRow()) return;
    // Prints the row as the grid holds it, without opening an editor.
    printIntakeSheet(intakeSheetOf(Page->CDS), true);
}

}   // namespace qm::repair
