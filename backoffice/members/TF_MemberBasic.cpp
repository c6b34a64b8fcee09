/*
 * Two modal dialogs for a member's card: the editor that adds or changes a member, and a small
 * confirmation that asks what was really received for an opening amount. The editor starts out
 * ready for a new card; setChangeMode, called after construction, refills it from a member row and
 * disables the number box, and that disabled state is what the later steps read as the mode.
 * Saving checks the input, asks for the confirmation when a new card carries money, gathers
 * everything into one packet and sends it to the server. After that the dialog closes, or empties
 * itself for the next card. The account helpers between the two classes are free functions working
 * on whatever form and combo box they are given.
 */
#include "backoffice/members/TF_MemberBasic.h"
#include "backoffice/members/MemberLogic.h"
#include "backoffice/members/TF_member_hylx.h"
#include "backoffice/settings/ListForm.h"
#include "backoffice/settings/SettlementForms.h"
#include "core/docs/ui/CardReadingEdit.h"
#include "core/forms/DataGrid.h"
#include "core/forms/FormRows.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/ini/IniFile.h"
#include "platform/types/Format.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace qm {

namespace {

const QString kEditorSection = QStringLiteral("F_MemberBasic");

// The text is set as well as the empty text, so the box reads 0 from the start and not only after
// it has been emptied.
NumericEdit* amountBox(QWidget* parent, const QString& name, int decimals)
{
    NumericEdit* e = makeNumericEdit(parent, name, decimals, false);
    e->setEmptyText(QStringLiteral("0"));
    e->setText(QStringLiteral("0"));
    return e;
}

QLineEdit* textBox(QWidget* parent, const QString& name, int width)
{
    QLineEdit* e = makeEdit(parent, name);
    e->setMaxLength(width);
    return e;
}

// A column the row does not have gives an empty string, so the string fields of setChangeMode cope
// with a row that lacks some of them.
QString text(const DataSet& row, const char* field)
{
    const int i = row.fieldIndex(QLatin1String(field));
    return i < 0 ? QString() : row.value(i).toString();
}

// Only the first ten characters are parsed, so "2024-03-05 10:20:00" is cut to "2024-03-05" and a
// time part does not matter. Empty or unreadable text gives the fallback.
QDate dateOr(const QString& t, const QDate& fallback)
{
    const std::optional<QDate> d = qm::fmt::parseDate(t.left(10));
    return d ? *d : fallback;
}

}   // namespace

// ---- the opening-amount confirmation

TF_M_BasicMoney::TF_M_BasicMoney(const QString& code, const QString& name, const QString& type,
                                 const QString& amountText, QWidget* parent)
    : FormBase(QStringLiteral("F_M_BasicMoney"), QStringLiteral("收费确认"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    auto* grid = new QGridLayout(this);
    // value is a reference to the label member, so each call both fills a grid row and sets the
    // pointer the class keeps.
    const auto row = [&](int r, const QString& caption, QLabel*& value, const QString& object, const QString& shown) {
        grid->addWidget(new QLabel(caption, this), r, 0, Qt::AlignRight);
        value = makeLabel(this, object, shown);
        grid->addWidget(value, r, 1);
    };
    row(0, QStringLiteral("会员卡号："), Label_Code, QStringLiteral("Label_Code"), code);
    row(1, QStringLiteral("会员姓名："), Label_Name, QStringLiteral("Label_Name"), name);
    row(2, QStringLiteral("会员类型："), Label_Type, QStringLiteral("Label_Type"), type);
    row(3, QStringLiteral("卡内金额："), Label_Money, QStringLiteral("Label_Money"), amountText + QStringLiteral("元"));
    GroupBox1 = new QGroupBox(QStringLiteral("实际存入") + amountText + QStringLiteral("元，请输入实收金额和收款账户"),
                              this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* box = new QGridLayout(GroupBox1);
    box->addWidget(new QLabel(QStringLiteral("实收金额："), GroupBox1), 0, 0, Qt::AlignRight);
    Edit1 = makeNumericEdit(GroupBox1, QStringLiteral("Edit1"), 4, false);
    // Preset to the whole opening amount: the operator only types when the money taken differs
    // from the money put on the card.
    Edit1->setText(amountText);
    box->addWidget(Edit1, 0, 1);
    box->addWidget(new QLabel(QStringLiteral("收款账户："), GroupBox1), 1, 0, Qt::AlignRight);
    AdvComboBox1 = makeComboBox(GroupBox1, QStringLiteral("AdvComboBox1"));
    AdvComboBox1->setMinimumWidth(160);
    box->addWidget(AdvComboBox1, 1, 1);
    SpeedButton1 = makePictureButton(GroupBox1, QStringLiteral("SpeedButton1"),
                                     style()->standardIcon(QStyle::SP_FileDialogNewFolder),
                                     QStringLiteral("添加收款账户"));
    box->addWidget(SpeedButton1, 1, 2);
    grid->addWidget(GroupBox1, 4, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("确定"));
    Button2 = makeButton(this, QStringLiteral("Button2"), QStringLiteral("退出"));
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    grid->addLayout(buttons, 5, 0, 1, 2);

    // Fills the list and restores the last choice, so it has to come after the combo box is made.
    keepAccountChoice(this, AdvComboBox1);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { addAccount(this, AdvComboBox1, showAccountEditor); });
    connect(Button1, &QPushButton::clicked, this, [this] { confirm(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    setEnterChain({Edit1, AdvComboBox1, Button1});
}

// Fills the account list and ties its selection to the form's remembered choices. It sets a
// default first, lets the remembered account replace it, and only then starts saving changes.
void keepAccountChoice(FormBase* form, QComboBox* accounts)
{
    QList<bool> flags;
    Load_Settlement(accounts, flags, -1);
    accounts->setCurrentIndex(accounts->count() > 0 ? 0 : -1);
    // The remembered account when it is still there, else the first one.
    form->loadLastChoices({accounts});
    // Connected last on purpose: made earlier, the filling and the default selection above would
    // be saved as if the operator had chosen them, over the remembered account. The form is the
    // context object, so the connection ends with it.
    QObject::connect(accounts, &QComboBox::currentIndexChanged, form,
                     [form, accounts] { form->saveLastChoices({accounts}); });
}

// Runs the account editor through show, which must hold a callable, since an empty std::function
// throws. Anything but Accepted leaves the list untouched.
void addAccount(QWidget* parent, QComboBox* accounts, const std::function<int(FormBase&)>& show)
{
    TF_Set_SettlementAdd editor(parent);
    editor.zt = 1;
    if (show(editor) != QDialog::Accepted) return;
    const QString name = editor.Edit1->text().trimmed();
    // A name already in the list is selected and not added twice. When keepAccountChoice has been
    // applied to this box, the change of index below also stores the account as the remembered
    // one.
    if (accounts->findText(name) < 0) accounts->addItem(name);
    accounts->setCurrentIndex(accounts->findText(name));
}

// No value means the text is not an amount, which confirm turns into a message; it does not mean
// zero. The result is rounded to four decimals, the same number the box is made with.
std::optional<Currency> TF_M_BasicMoney::received() const
{
    if (!members::amountEntry(Edit1->text())) return std::nullopt;
    return Currency::parse(Edit1->text().trimmed().isEmpty() ? QStringLiteral("0") : Edit1->text())
        .value_or(Currency())
        .rounded(4);
}

QString TF_M_BasicMoney::account() const { return AdvComboBox1->currentText(); }

// Closes the dialog only when the amount can be read and an account is chosen; otherwise it names
// the first problem, moves the focus there and stays open. The answer tells whether it closed.
bool TF_M_BasicMoney::confirm()
{
    // This tests whether there is a value, not its size: a received amount of 0 passes, so money
    // can be put on a card without any being taken.
    if (!received()) {
        ui::info(members::kBadAmount);
        Edit1->setFocus();
        return false;
    }
    if (account().isEmpty()) {
        ui::info(QStringLiteral("请先选择收款帐户！"));
        AdvComboBox1->setFocus();
        return false;
    }
    accept();
    return true;
}

// ---- the member editor

TF_MemberBasic::TF_MemberBasic(QWidget* parent)
    : FormBase(QStringLiteral("F_MemberBasic"), QStringLiteral("添加会员信息"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    auto* outer = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    outer->addLayout(columns);
    // The three build calls create the fields that the connections, setWeChatBound and the Enter
    // chain below use, so they must run before them.
    columns->addWidget(buildCard());
    columns->addWidget(buildPerson());
    outer->addWidget(buildWeChatPanel());

    auto* bottom = new QHBoxLayout;
    CheckBox3 = makeCheckBox(this, QStringLiteral("CheckBox3"), QStringLiteral("保存后继续添加"), true);
    bottom->addWidget(CheckBox3);
    bottom->addStretch();
    Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("保存(F5)"));
    Button2 = makeButton(this, QStringLiteral("Button2"), QStringLiteral("退出(Esc)"));
    bottom->addWidget(Button1);
    bottom->addWidget(Button2);
    outer->addLayout(bottom);

    // Restored before the connection is made, so that reading the remembered tick does not write
    // it back.
    loadLastChoices({CheckBox3});
    connect(CheckBox3, &QCheckBox::toggled, this, [this] { saveLastChoices({CheckBox3}); });
    connect(CheckBox_End, &QCheckBox::toggled, DateEdit_End, &QWidget::setEnabled);
    // Either way the tick changes, both WeChat fields are emptied. Code that ticks the box and
    // fills the fields must therefore tick first, as setChangeMode does.
    connect(CheckBox_Wx, &QCheckBox::toggled, this, [this](bool on) {
        Edit_NickName->clear();
        Edit_OpenID->clear();
        setWeChatBound(on);
    });
    // Each opening of the panel starts a fresh search: the counter goes back to 0 and the old rows
    // are dropped. The grid is detached before the data set closes, so it does not show rows that
    // are gone.
    connect(Button_WxSelect, &QPushButton::clicked, this, [this] {
        wxSelect = 0;
        Edit_WxSearch->clear();
        DBGrid_Wx->setDataSet(nullptr);
        CDS_Wx.close();
        Panel_Wx->setVisible(true);
        Edit_WxSearch->setFocus();
    });
    connect(Button_WxSearch, &QPushButton::clicked, this, &TF_MemberBasic::searchFollowers);
    connect(Button_WxClose, &QPushButton::clicked, Panel_Wx, &QWidget::hide);
    connect(DBGrid_Wx, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& i) { pickFollower(i.row()); });
    connect(SpeedButton_Type, &QToolButton::clicked, this, &TF_MemberBasic::addType);
    connect(Button1, &QPushButton::clicked, this, [this] { save(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // The toggled signal fires only on a change and the box starts unticked, so the initial
    // disabled state has to be set by hand.
    setWeChatBound(false);
    // The save button comes right after the sex box and ahead of the personal data: a card can be
    // saved without walking through the optional fields.
    setEnterChain({Edit_ID, Edit_Name, ComboBox_Type, Edit_Integral, Edit_Money, Edit_Consume, Edit_Pass1, Edit_Pass2,
                   DateEdit_Add, ComboBox_Sex, Button1, RadioGroup_Bir, Edit_Month, Edit_Day, Edit_Tel,
                   Edit_Credentials, Edit_Address, Edit_Bz});

    loadTypes();
    // This runs for a change as well, because the mode is not known yet; setChangeMode then
    // replaces the fetched number with the member's own.
    fetchCode();
}

// 会员卡信息: captions right-aligned, the fields over the two columns after them.
QGroupBox* TF_MemberBasic::buildCard()
{
    auto* card = new QGroupBox(QStringLiteral("会员卡信息"), this);
    card->setObjectName(QStringLiteral("GroupBox1"));
    Edit_ID = textBox(card, QStringLiteral("Edit_ID"), 50);
    Edit_ID->setToolTip(QStringLiteral("按F12读取会员卡"));
    Edit_Name = textBox(card, QStringLiteral("Edit_Name"), 200);
    ComboBox_Type = makeComboBox(card, QStringLiteral("ComboBox_Type"));
    // Two columns per type, the name and its discount text. The combo box itself shows and returns
    // column 0, so currentText is the bare type name; the tree view below is what makes both
    // columns visible in the drop-down.
    auto* typeModel = new QStandardItemModel(0, 2, ComboBox_Type);
    ComboBox_Type->setModel(typeModel);
    auto* typeView = new QTreeView(ComboBox_Type);
    typeView->setRootIsDecorated(false);
    typeView->setHeaderHidden(true);
    typeView->setMinimumWidth(220);
    ComboBox_Type->setView(typeView);
    SpeedButton_Type = makePictureButton(card, QStringLiteral("SpeedButton_Type"),
                                         style()->standardIcon(QStyle::SP_FileDialogNewFolder),
                                         QStringLiteral("设置会员类型"));
    // Points are whole numbers, hence no decimals, while the two money boxes take two.
    Edit_Integral = amountBox(card, QStringLiteral("Edit_Integral"), 0);
    Edit_Money = amountBox(card, QStringLiteral("Edit_Money"), 2);
    Edit_Consume = amountBox(card, QStringLiteral("Edit_Consume"), 2);
    Edit_Pass1 = makePasswordEdit(card, QStringLiteral("Edit_Pass1"));
    Edit_Pass1->setMaxLength(50);
    Edit_Pass2 = makePasswordEdit(card, QStringLiteral("Edit_Pass2"));
    Edit_Pass2->setMaxLength(50);
    CheckBox_PassClear = makeCheckBox(card, QStringLiteral("CheckBox_PassClear"), QStringLiteral("清除消费密码"));
    // Clearing a password makes sense only for an existing member, so setChangeMode is what shows
    // this box.
    CheckBox_PassClear->setVisible(false);
    DateEdit_Add = makeDateEdit(card, QStringLiteral("DateEdit_Add"));
    CheckBox_End = makeCheckBox(card, QStringLiteral("CheckBox_End"), QStringLiteral("到期日期"));
    // The date proposed is 365 days ahead, but it counts only while the box beside it is ticked;
    // save sends an empty expiry otherwise.
    DateEdit_End = makeDateEdit(card, QStringLiteral("DateEdit_End"), QDate::currentDate().addDays(365));
    DateEdit_End->setEnabled(false);
    ComboBox_Sex = makeComboBox(card, QStringLiteral("ComboBox_Sex"));
    ComboBox_Sex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    RadioGroup_State = makeRadioGroup(card, QStringLiteral("RadioGroup_State"), QStringLiteral("会员状态"),
                                      {QStringLiteral("可用"), QStringLiteral("禁用")}, 2);
    RadioGroup_State->setItemIndex(0);
    CheckBox_Zdsj = makeCheckBox(card, QStringLiteral("CheckBox_Zdsj"), QStringLiteral("该会员根据消费金额自动升级"));

    auto* g = new QGridLayout(card);
    const forms::RowsPlace right{.captionAlignment = Qt::AlignRight};
    // addRows answers the next free row. The end date is placed there by hand, and the rows after
    // it carry on from the row that follows.
    int r = forms::addRows(g, card,
                           {{{"会员编号：", Edit_ID, 2}},
                            {{"会员姓名：", Edit_Name, 2}},
                            {{"会员类型：", ComboBox_Type}, {SpeedButton_Type}},
                            {{"会员积分：", Edit_Integral, 2}},
                            {{"卡内金额：", Edit_Money, 2}},
                            {{"累计消费：", Edit_Consume, 2}},
                            {{"消费密码：", Edit_Pass1, 2}},
                            {{"确认密码：", Edit_Pass2, 2}},
                            {forms::Cell::gap(), {CheckBox_PassClear, 2}},
                            {{"入会日期：", DateEdit_Add, 2}}},
                           right);
    // The end date's check box stands where the captions do.
    g->addWidget(CheckBox_End, r, 0, Qt::AlignRight);
    g->addWidget(DateEdit_End, r++, 1, 1, 2);
    forms::addRows(g, card, {{{"性　　别：", ComboBox_Sex, 2}}, {{RadioGroup_State, 3}}, {{CheckBox_Zdsj, 3}}},
                   {.firstRow = r, .captionAlignment = Qt::AlignRight});
    return card;
}

// 会员资料, with the WeChat binding.
QGroupBox* TF_MemberBasic::buildPerson()
{
    auto* person = new QGroupBox(QStringLiteral("会员资料"), this);
    person->setObjectName(QStringLiteral("GroupBox2"));
    RadioGroup_Bir = makeRadioGroup(person, QStringLiteral("RadioGroup_Bir"), QStringLiteral("生日类型"),
                                    {QStringLiteral("公历"), QStringLiteral("农历")}, 2);
    RadioGroup_Bir->setItemIndex(0);
    auto* birthday = new QWidget(person);
    auto* b = new QHBoxLayout(birthday);
    b->setContentsMargins(0, 0, 0, 0);
    Edit_Month = amountBox(birthday, QStringLiteral("Edit_Month"), 0);
    Edit_Day = amountBox(birthday, QStringLiteral("Edit_Day"), 0);
    // Two characters are enough for a month or a day; whether the pair is a real date is tested in
    // save.
    for (NumericEdit* e : {Edit_Month, Edit_Day}) {
        e->setMaxLength(2);
        e->setMaximumWidth(48);
    }
    forms::addBar(b, birthday,
                  {{Edit_Month}, {"月", Edit_Day}, {new QLabel(QStringLiteral("日"), birthday)}, forms::Cell::gap()});
    Edit_Tel = textBox(person, QStringLiteral("Edit_Tel"), 50);
    Edit_Credentials = textBox(person, QStringLiteral("Edit_Credentials"), 50);
    Edit_Address = textBox(person, QStringLiteral("Edit_Address"), 250);
    Edit_Bz = textBox(person, QStringLiteral("Edit_Bz"), 250);
    CheckBox_Wx = makeCheckBox(person, QStringLiteral("CheckBox_Wx"), QStringLiteral("绑定微信号"));
    Button_WxSelect = makeButton(person, QStringLiteral("Button_WxSelect"), QStringLiteral("选择微信好友"));
    Edit_NickName = textBox(person, QStringLiteral("Edit_NickName"), 100);
    Edit_OpenID = textBox(person, QStringLiteral("Edit_OpenID"), 50);

    auto* p = new QGridLayout(person);
    // end is the row after the last field. Giving it the stretch lets it take the spare height, so
    // the fields stay together at the top when the card column is taller.
    const int end = forms::addRows(p, person,
                                   {{{RadioGroup_Bir, 3}},
                                    {{"会员生日：", birthday, 2}},
                                    {{"联系电话：", Edit_Tel, 2}},
                                    {{"证件号码：", Edit_Credentials, 2}},
                                    {{"联系地址：", Edit_Address, 2}},
                                    {{"备　　注：", Edit_Bz, 2}},
                                    {forms::Cell::gap(), {CheckBox_Wx}, {Button_WxSelect}},
                                    {{"微信昵称：", Edit_NickName, 2}},
                                    {{"OpenID：", Edit_OpenID, 2}}},
                                   {.captionAlignment = Qt::AlignRight});
    p->setRowStretch(end, 1);
    return person;
}

// The WeChat followers to bind the member to, shown on demand.
QGroupBox* TF_MemberBasic::buildWeChatPanel()
{
    Panel_Wx = new QGroupBox(QStringLiteral("选择微信好友"), this);
    Panel_Wx->setObjectName(QStringLiteral("Panel_Wx"));
    Edit_WxSearch = textBox(Panel_Wx, QStringLiteral("Edit_WxSearch"), 50);
    Edit_WxSearch->setPlaceholderText(QStringLiteral("微信昵称或地址"));
    Button_WxSearch = makeButton(Panel_Wx, QStringLiteral("Button_WxSearch"), QStringLiteral("查询"));
    Button_WxClose = makeButton(Panel_Wx, QStringLiteral("Button_WxClose"), QStringLiteral("关闭"));
    DBGrid_Wx = new DataGrid(Panel_Wx);
    DBGrid_Wx->setObjectName(QStringLiteral("DBGrid_Wx"));
    DBGrid_Wx->setMinimumHeight(140);
    forms::addRows(new QGridLayout(Panel_Wx), Panel_Wx,
                   {{{Edit_WxSearch}, {Button_WxSearch}, {Button_WxClose}}, {{DBGrid_Wx, 3}}});
    // The panel stays hidden until the select button opens it, and it hides again when a follower
    // is picked or the binding is unticked.
    Panel_Wx->setVisible(false);
    return Panel_Wx;
}

// The grid lets go of the followers before they go: the children outlive the members.
TF_MemberBasic::~TF_MemberBasic() { DBGrid_Wx->setDataSet(nullptr); }

// Refills the type list and selects the first type. With no types at all nothing is selected, and
// save then refuses for want of a type. The cast relies on the model that buildCard installs.
void TF_MemberBasic::loadTypes()
{
    auto* model = static_cast<QStandardItemModel*>(ComboBox_Type->model());
    DataSet types;
    // Leaving before the rows are removed keeps the old list when the query fails.
    if (!Select_SQL(members::typeListSql(), types)) return;
    model->removeRows(0, model->rowCount());
    for (int i = 0; i < types.recordCount(); ++i)
        model->appendRow({new QStandardItem(types.valueAt(i, 0).toString().trimmed()),
                          new QStandardItem(members::discountText(types.valueAt(i, 1).toDouble()))});
    ComboBox_Type->setCurrentIndex(model->rowCount() > 0 ? 0 : -1);
}

// Asks the server for the next card number as a proposal; the box stays editable, so the operator
// can overwrite it. When the call fails the box is emptied, and save insists on a number being
// entered.
void TF_MemberBasic::fetchCode()
{
    PublicState& s = pub();
    QString code;
    if (callServerChecked([&] { return s._Server->Get_Autohyid(s.Client_Database, s.Result_Str, code); }))
        Edit_ID->setText(code);
    else Edit_ID->clear();
}

// Only switches the controls; it leaves the texts alone. Emptying them is the job of the tick's
// own handler and of clearForNextCard.
void TF_MemberBasic::setWeChatBound(bool bound)
{
    for (QWidget* w : std::initializer_list<QWidget*>{Edit_NickName, Edit_OpenID, Button_WxSelect})
        w->setEnabled(bound);
    if (!bound) Panel_Wx->hide();
}

// The enabled state of the number box is the only record of the mode. Qt also reports a widget as
// disabled when its parent is, so disabling the box or its group for another reason would make
// save send a change instead of a new card.
bool TF_MemberBasic::isNewCard() const { return Edit_ID->isEnabled(); }

// Turns the freshly built editor into one for an existing member. The row is only read here;
// nothing keeps a reference to it afterwards.
void TF_MemberBasic::setChangeMode(const DataSet& member)
{
    setWindowTitle(QStringLiteral("修改会员信息"));
    Edit_ID->setText(text(member, "M_ID"));
    Edit_Name->setText(text(member, "M_Name"));
    // A type that no longer exists leaves the list without a choice.
    ComboBox_Type->setCurrentIndex(ComboBox_Type->findText(text(member, "M_Type").trimmed()));
    Edit_Integral->setText(QString::number(member.value(QStringLiteral("M_Integral")).toInt()));
    Edit_Money->setText(member.value(QStringLiteral("M_Money")).toCurrency().toFixed(2));
    Edit_Consume->setText(member.value(QStringLiteral("M_Consume")).toCurrency().toFixed(2));
    // The stored password is a hash: both boxes start empty, and empty keeps it.
    Edit_Pass1->clear();
    Edit_Pass2->clear();
    CheckBox_PassClear->setVisible(true);
    const QDate today = QDate::currentDate();
    // A joining date that is empty or unreadable shows as today, and that is then the date a save
    // sends.
    DateEdit_Add->setDate(dateOr(text(member, "Add_RQ"), today));
    const QString end = text(member, "End_Data").trimmed();
    // Without an end date the box shows today but stays disabled, since the tick below follows the
    // text of the field and drives the enabling through its signal.
    DateEdit_End->setDate(dateOr(end, today));
    CheckBox_End->setChecked(!end.isEmpty());
    ComboBox_Sex->setCurrentText(text(member, "M_Sex"));
    // True in the field means disabled and selects the second button; save maps it back the same
    // way.
    RadioGroup_State->setItemIndex(member.value(QStringLiteral("M_State")).toBool() ? 1 : 0);
    CheckBox_Zdsj->setChecked(member.value(QStringLiteral("zdsj")).toBool());
    RadioGroup_Bir->setItemIndex(member.value(QStringLiteral("BirState")).toInt() == 1 ? 1 : 0);
    const QString birthday = text(member, "M_Birthday");
    // The text is read as two digits, one separator, two digits: "05-17" gives 5 and 17. An empty
    // text gives 0 and 0, because toInt answers 0 for it.
    Edit_Month->setText(QString::number(birthday.mid(0, 2).toInt()));
    Edit_Day->setText(QString::number(birthday.mid(3, 2).toInt()));
    Edit_Tel->setText(text(member, "M_Tel"));
    Edit_Credentials->setText(text(member, "M_Credentials"));
    Edit_Address->setText(text(member, "M_Address"));
    Edit_Bz->setText(text(member, "M_Bz"));
    const QString openId = text(member, "OpenID").trimmed();
    // The tick has to come before the two texts: its handler empties both fields, so filling them
    // first would lose the member's binding.
    CheckBox_Wx->setChecked(!openId.isEmpty());
    Edit_OpenID->setText(openId);
    Edit_NickName->setText(text(member, "NickName"));
    // From here on isNewCard answers false, which is what makes save send a change and skip the
    // opening-amount confirmation.
    Edit_ID->setEnabled(false);
    // Points, balance and consumption can be seen but not typed over here. Their values still
    // travel in the packet.
    for (NumericEdit* e : {Edit_Integral, Edit_Money, Edit_Consume}) e->setReadOnly(true);
    CheckBox3->setVisible(false);
}

// The constant false lets save show the message, move the focus and leave in one return statement.
bool TF_MemberBasic::refuse(const QString& text, QWidget* focus)
{
    ui::info(text);
    focus->setFocus();
    return false;
}

// Nothing reaches the server until every check has passed; the first one that fails ends the call
// with its field focused. True means the server took the member, whether or not the dialog closed
// afterwards.
bool TF_MemberBasic::save()
{
    if (Edit_ID->text().trimmed().isEmpty()) return refuse(QStringLiteral("会员编号不能为空，请重新输入！"), Edit_ID);
    if (Edit_Name->text().trimmed().isEmpty())
        return refuse(QStringLiteral("会员姓名不能为空，请重新输入！"), Edit_Name);
    if (ComboBox_Type->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("会员类型不能为空，请重新输入！"), ComboBox_Type);
    // Compared without outer blanks, and sent that way too. Two empty boxes match, so a password
    // is not required.
    if (Edit_Pass1->text().trimmed() != Edit_Pass2->text().trimmed())
        return refuse(QStringLiteral("两次输入的密码不相同，请重新输入！"), Edit_Pass1);
    // These checks also guard the code below, which dereferences amountEntry of the same three
    // boxes without testing it again.
    for (NumericEdit* e : {Edit_Integral, Edit_Money, Edit_Consume})
        if (!members::amountEntry(e->text())) return refuse(members::kBadAmount, e);
    const std::optional<QString> birthday = members::birthdayText(Edit_Month->text().toInt(), Edit_Day->text().toInt());
    if (!birthday) return refuse(QStringLiteral("请输入正确的会员生日！"), Edit_Month);

    const Currency money = Currency::fromDouble(*members::amountEntry(Edit_Money->text()));
    Currency received;
    QString account;
    // Only a new card with money on it needs the confirmation: 100.00 opens it, 0.00 does not. In
    // every other case the received amount stays zero and the account empty.
    if (money != Currency() && isNewCard()) {
        TF_M_BasicMoney confirmation(Edit_ID->text().trimmed(), Edit_Name->text().trimmed(),
                                     ComboBox_Type->currentText(), Edit_Money->text(), this);
        // Backing out of the confirmation cancels the save alone; the editor stays open with
        // everything typed.
        if (showConfirmation(confirmation) != QDialog::Accepted) return false;
        received = confirmation.received().value_or(Currency());
        account = confirmation.account();
    }

    PublicState& s = pub();
    members::MemberInput in;
    in.id = Edit_ID->text();
    in.name = Edit_Name->text();
    in.type = ComboBox_Type->currentText();
    in.joined = qm::fmt::date(DateEdit_Add->date());
    // The tick decides, not the date shown: unticked, the expiry goes out empty.
    in.expires = CheckBox_End->isChecked() ? qm::fmt::date(DateEdit_End->date()) : QString();
    in.sex = ComboBox_Sex->currentText();
    in.birthday = *birthday;
    in.birthKind = RadioGroup_Bir->itemIndex() == 1 ? 1 : 0;
    in.tel = Edit_Tel->text();
    in.idNumber = Edit_Credentials->text();
    in.address = Edit_Address->text();
    in.remark = Edit_Bz->text();
    in.operatorName = s.U_Name;
    in.chainId = s.Chain_ID;
    in.password = Edit_Pass1->text().trimmed();
    // The tick counts only for an existing member.
    in.clearPassword = !isNewCard() && CheckBox_PassClear->isChecked();
    in.points = qint64(*members::amountEntry(Edit_Integral->text()));
    in.money = money;
    in.consumed = Currency::fromDouble(*members::amountEntry(Edit_Consume->text()));
    in.received = received;
    in.account = account;
    in.disabled = RadioGroup_State->itemIndex() == 1;
    in.upgrades = CheckBox_Zdsj->isChecked();
    // Unticked, both fields keep their initial values in the packet, whatever the boxes hold.
    if (CheckBox_Wx->isChecked()) {
        in.openId = Edit_OpenID->text().trimmed();
        in.nickName = Edit_NickName->text().trimmed();
    }
    const OleVariant packet = members::memberPacket(in);
    // The server call takes the mode as a number: 0 adds the member, 1 changes it.
    const int zt = isNewCard() ? 0 : 1;
    // On a failed call the editor stays open with its input, so the operator can save again.
    if (!callServerChecked([&] { return s._Server->Update_hyxx(s.Client_Database, s.Result_Str, packet, zt); }))
        return false;
    // A change closes the dialog regardless of the tick for adding more, which is hidden in that
    // mode. A new card closes it only when that tick is off.
    if (!isNewCard() || !CheckBox3->isChecked()) {
        accept();
        return true;
    }
    clearForNextCard();
    return true;
}

// Prepares the next new card with a fresh number. The type, the joining date and the automatic
// upgrade tick are left as they are, so a run of similar cards needs them set once.
void TF_MemberBasic::clearForNextCard()
{
    fetchCode();
    for (NumericEdit* e : {Edit_Integral, Edit_Money, Edit_Consume, Edit_Month, Edit_Day})
        e->setText(QStringLiteral("0"));
    for (QLineEdit* e : {Edit_Name, Edit_Pass1, Edit_Pass2, Edit_Tel, Edit_Credentials, Edit_Address, Edit_Bz})
        e->clear();
    RadioGroup_State->setItemIndex(0);
    CheckBox_End->setChecked(false);
    ComboBox_Sex->setCurrentIndex(0);
    RadioGroup_Bir->setItemIndex(0);
    CheckBox_Wx->setChecked(false);
    // Needed besides the line that unticks the box: its handler runs only when the tick really
    // changes.
    Edit_NickName->clear();
    Edit_OpenID->clear();
    Edit_ID->setFocus();
}

// A member being changed keeps its number, so no card is read then. After a successful read the
// focus goes on to the name, the next thing to enter.
bool TF_MemberBasic::readCard()
{
    if (!Edit_ID->isEnabled()) return false;
    if (!Read_IC(Edit_ID)) return false;
    Edit_Name->setFocus();
    return true;
}

void TF_MemberBasic::addType()
{
    TF_M_TypeBasic editor(this, 0);
    // The hook stands in for the modal loop when it is set; otherwise the dialog runs its own.
    const int answer = showTypeEditor ? showTypeEditor(editor) : editor.exec();
    if (answer != QDialog::Accepted) return;
    const QString name = editor.Edit1->text().trimmed();
    auto* model = static_cast<QStandardItemModel*>(ComboBox_Type->model());
    // The new type is appended to the list rather than loading it again, so it lands in the last
    // row, which is selected next. A discount text that cannot be read counts as 1.
    model->appendRow(
        {new QStandardItem(name),
         new QStandardItem(members::discountText(members::amountEntry(editor.Edit2->text()).value_or(1)))});
    ComboBox_Type->setCurrentIndex(model->rowCount() - 1);
    emit typeAdded(name);
}

// Looks up followers by the typed text and shows them in the grid. An empty text is refused before
// the server is asked.
void TF_MemberBasic::searchFollowers()
{
    const QString wanted = Edit_WxSearch->text().trimmed();
    if (wanted.isEmpty()) {
        ui::info(QStringLiteral("查询条件不能为空，请重新输入！"));
        Edit_WxSearch->setFocus();
        return;
    }
    PublicState& s = pub();
    OleVariant rows;
    if (!callServerChecked(
            [&] { return s._Server->Select_wxSelectUser(s.Client_Database, s.Result_Str, wanted, wxSelect, rows); }))
        return;
    // The grid lets go of the data set while its rows are replaced and is given it again with its
    // columns afterwards.
    DBGrid_Wx->setDataSet(nullptr);
    rows.loadInto(CDS_Wx);
    DBGrid_Wx->setDataSet(&CDS_Wx,
                          {{.fieldName = QStringLiteral("NickName"), .title = QStringLiteral("微信昵称"), .width = 160},
                           {.fieldName = QStringLiteral("OpenID"), .visible = false},
                           {.fieldName = QStringLiteral("Address"), .title = QStringLiteral("地址"), .width = 260}});
    // Counts the successful searches since the panel was opened: the first one sends 0, the next
    // 1. A refused or failed search does not advance it.
    ++wxSelect;
    if (CDS_Wx.recordCount() == 1) DBGrid_Wx->setFocus();
}

// The row check covers a row number of -1 and one past the end. The two fields are filled for save
// to read; nothing is stored until then.
void TF_MemberBasic::pickFollower(int row)
{
    if (row < 0 || row >= CDS_Wx.recordCount()) return;
    Edit_NickName->setText(CDS_Wx.valueAt(row, CDS_Wx.fieldIndex(QStringLiteral("NickName"))).toString());
    Edit_OpenID->setText(CDS_Wx.valueAt(row, CDS_Wx.fieldIndex(QStringLiteral("OpenID"))).toString());
    Panel_Wx->hide();
}

bool TF_MemberBasic::onF5()
{
    // The result is not passed on: the key counts as handled even when the save was refused, as
    // the operator has already been told why.
    save();
    return true;
}

// The follower search box is not part of the Enter chain, so Enter there starts the search; every
// other field is left to the base form.
bool TF_MemberBasic::onEnter(QWidget* focused)
{
    if (focused == Edit_WxSearch) {
        searchFollowers();
        return true;
    }
    return FormBase::onEnter(focused);
}

void TF_MemberBasic::keyPressEvent(QKeyEvent* event)
{
    // Only the bare key reads a card; with a modifier it goes to the base form. It is accepted
    // before the read, so it is used up even when readCard does nothing, as for a member being
    // changed.
    if (event->key() == Qt::Key_F12 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        readCard();
        return;
    }
    FormBase::keyPressEvent(event);
}

}   // namespace qm
