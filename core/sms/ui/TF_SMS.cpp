/*
 * Builds the SMS dialog, with one build function for each tab, and connects its controls to the
 * account, the database and the gateway. The settings tab writes to the database, and login,
 * switches and templates also update the copy in pub(). The member and customer tabs do not send:
 * their searches fill data sets, and the collect functions copy phone numbers into the number box
 * of the custom tab. There send() has the text checked, sends it, shows the gateway's answer and
 * records it for the log tab. The pages have to be built before loadSettings() and the date and
 * type boxes are filled, because those steps use widgets the build functions create.
 */
#include "core/sms/ui/TF_SMS.h"
#include "core/sms/PhoneImport.h"
#include "core/sms/SmsCentre.h"
#include "core/sms/SmsService.h"
#include "core/sms/U_SMS.h"
#include "core/sms/ui/TF_SMS_Import.h"
#include "core/sms/ui/TF_SMS_Pass.h"
#include "core/net/U_Public.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/ui/UiService.h"
#include "platform/ini/IniFile.h"
#include "platform/sms/GatewayProtocol.h"
#include "platform/sms/SmsLibrary.h"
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
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qm {

namespace {

// Doubles as the first entry of the member type box and as the text handed to memberSearchSql when
// no type is picked, so the entry and the query have to agree on it.
const QString kAllTypes = QStringLiteral("所有类型");
// Compared with the caption of the chosen tree node in chooseCustomerType(). The node that stands
// for all customers must therefore carry exactly this text.
const QString kAllCustomers = QStringLiteral("所有客户");
const QString kTemplateNote = QStringLiteral(
    "<>中的内容为系统参数，发送时系统会替换成相应的内容；短信内容中不要存在# % & [ ]等字符。");

// The columns of the three grids that carry more than a title: the first column's footer
// names the count the second one shows.
GridColumn recordsTitle(const char* field, const char* title, int width)
{
    GridColumn c{QString::fromLatin1(field), QString::fromUtf8(title), width};
    c.footer = FooterKind::Text;
    c.footerText = QStringLiteral("记录数：");
    return c;
}
GridColumn rowCount(const char* field, const char* title, int width)
{
    GridColumn c{QString::fromLatin1(field), QString::fromUtf8(title), width};
    c.footer = FooterKind::Count;
    return c;
}
// The summed columns are amounts of money, shown with two decimals.
GridColumn sum(const char* field, const char* title, int width)
{
    GridColumn c{QString::fromLatin1(field), QString::fromUtf8(title), width};
    c.displayFormat = QStringLiteral("0.00");
    c.footer = FooterKind::Sum;
    return c;
}
GridColumn checkBox(const char* field, const char* title, int width)
{
    GridColumn c{QString::fromLatin1(field), QString::fromUtf8(title), width};
    c.checkBox = true;
    return c;
}

// One row for each occasion on which a message can go out. The row's position is its Kind, and it
// also indexes m_switches, m_templates and the arrays in setGlobals() and loadSettings(), so a row
// can't be moved or inserted in one place alone.
struct KindInfo {
    const char* box;
    // Name of the on/off column given to smsSwitchSql, and also the tail of widget object names:
    // "hysr" yields GroupBox_hysr, CheckBox_hysr and Btn_Save_hysr. Renaming it changes both.
    const char* column;
    const char* templateColumn;
    // When true, saveTemplate() runs illegalCharProblem over the text and refuses to store it if a
    // problem is found. Customer purchase is the one row that skips this check.
    bool refuseChars;
};
// Birthday, top-up, purchase, customer purchase, then the hidden points exchange.
constexpr KindInfo kKinds[] = {
    {"会员生日提醒发送短信", "hysr", "hysr_nr", true},   {"会员交费时发送短信", "hyjf", "hyjf_nr", true},
    {"会员消费时发送短信", "hyxf", "hyxf_nr", true},     {"客户消费时发送短信", "khxf", "khxf_nr", false},
    {"会员兑换积分时发送短信", "dhjf", "dhjf_nr", true},
};

// Brings the copy in pub() into line with a setting just changed. A null pointer leaves that half
// alone, so a switch can change without touching the template and the other way round. Kind 1, for
// example, reaches hyjf_SMS and hyjf_nr; both arrays must keep the order of kKinds.
void setGlobals(int kind, const bool* on, const QString* text)
{
    auto& g = pub();
    bool* flags[] = {&g.hysr_SMS, &g.hyjf_SMS, &g.hyxf_SMS, &g.khxf_sms, &g.dhjf_SMS};
    QString* texts[] = {&g.hysr_nr, &g.hyjf_nr, &g.hyxf_nr, &g.khxf_nr, &g.dhjf_nr};
    if (on) *flags[kind] = *on;
    if (text) *texts[kind] = *text;
}

// Marks a piece of text so the user sees what to correct. The first setPosition drops the anchor
// and the second drags the cursor away from it: from 12 with length 11 selects positions 12 up to
// 23. Offsets must be counted in the box's full text, not in a trimmed copy, or the selection
// lands too far left.
void selectInEdit(QPlainTextEdit* edit, qsizetype from, qsizetype length)
{
    edit->setFocus();
    QTextCursor c = edit->textCursor();
    c.setPosition(int(from));
    c.setPosition(int(from + length), QTextCursor::KeepAnchor);
    edit->setTextCursor(c);
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

QPlainTextEdit* textBox(QWidget* parent, const QString& name)
{
    auto* e = new QPlainTextEdit(parent);
    e->setObjectName(name);
    return e;
}

// Makes a label that follows the text of a box. The label takes the box's parent as its own, so
// the box needs its parent already. It is also the context object of the connection, which
// therefore ends when the label is destroyed. The first text is worked out for an empty box, since
// no change signal has come yet.
QLabel* counterFor(QPlainTextEdit* box, const QString& name)
{
    auto* l = new QLabel(smsCounterText({}), box->parentWidget());
    l->setObjectName(name);
    QObject::connect(box, &QPlainTextEdit::textChanged, l,
                     [box, l] { l->setText(smsCounterText(box->toPlainText())); });
    return l;
}

}   // namespace

// customerTypes may be null; the customer tab then loads the type tree itself. A tree that is
// passed in is only read while the dialog is being built, and its pointer is not kept. No member,
// customer or log search runs here, so the three grids wait for the user's first query.
TF_SMS::TF_SMS(const QTreeWidget* customerTypes, QWidget* parent)
    : FormBase(QStringLiteral("F_SMS"), QStringLiteral("短信群发"), parent)
{
    auto* layout = new QVBoxLayout(this);
    m_pages = makePageControl(this, QStringLiteral("RzPageControl1"));
    m_pages->addTab(buildSettings(), QStringLiteral("短信设置"));
    m_pages->addTab(buildMembers(), QStringLiteral("会员短信群发"));
    m_pages->addTab(buildCustomers(customerTypes), QStringLiteral("客户短信群发"));
    m_pages->addTab(buildCustom(), QStringLiteral("自定义短信群发"));
    m_pages->addTab(buildLog(), QStringLiteral("短信发送查询"));
    layout->addWidget(m_pages);
    SetDBGrid(this);
    m_pages->setCurrentIndex(Settings);
    m_customPages->setCurrentIndex(0);
    loadSettings();
    m_from->setDate(QDate::currentDate());
    m_to->setDate(QDate::currentDate());
    {
        // buildMembers() has already connected currentIndexChanged to searchMembers(). Without the
        // blocker, filling the box and choosing its first entry would run member queries while the
        // dialog is still opening.
        const QSignalBlocker quiet(m_memberType);
        Load_Hylx(m_memberType);
        // Inserted after Load_Hylx so that it ends up on top of the loaded types. The index is
        // then set explicitly, because an insertion in front moves the current entry along with
        // it.
        m_memberType->insertItem(0, kAllTypes);
        m_memberType->setCurrentIndex(0);
    }
    resize(860, 600);
    setFixedSize(size());
}

// C++ destroys the data members before the QWidget base deletes the child widgets. Left attached,
// the grids would outlive m_hy, m_kh and m_sms and hold pointers to destroyed data sets.
TF_SMS::~TF_SMS()
{
    // The grids go before the data sets they show.
    for (DataGrid* g : {m_hyGrid, m_khGrid, m_smsGrid}) g->setDataSet(nullptr);
}

// Lays out the account box and the placeholder list in column 0 and the template groups in the
// columns to its right. The widgets are only created here; their stored values come later from
// loadSettings().
QWidget* TF_SMS::buildSettings()
{
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);

    auto* account = new QGroupBox(QStringLiteral("短信用户信息"), page);
    account->setObjectName(QStringLiteral("GroupBox_User"));
    auto* al = new QGridLayout(account);
    al->addWidget(new QLabel(QStringLiteral("用户名称："), account), 0, 0);
    m_name = makeEdit(account, QStringLiteral("Edit_SMS_Name"));
    al->addWidget(m_name, 0, 1);
    al->addWidget(new QLabel(QStringLiteral("用户密码："), account), 1, 0);
    m_pass = makePasswordEdit(account, QStringLiteral("Edit_SMS_Pass"));
    al->addWidget(m_pass, 1, 1);
    al->addWidget(new QLabel(QStringLiteral("选择网络："), account), 2, 0);
    m_net = makeComboBox(account, QStringLiteral("ComboBox_Net"));
    // The order matters: the index, 0 or 1, is what networkEndpoints and smsLoginSql receive and
    // what loadSettings() restores. Swapping the entries would change the meaning of stored
    // settings.
    m_net->addItems({QStringLiteral("网通用户"), QStringLiteral("电信用户")});
    m_net->setCurrentIndex(0);
    al->addWidget(m_net, 2, 1);
    auto* loginButton = button(account, QStringLiteral("Btn_Login"), QStringLiteral("登录"));
    auto* balanceButton = button(account, QStringLiteral("Btn_Balance"), QStringLiteral("显示余额"));
    auto* passButton = button(account, QStringLiteral("Btn_Password"), QStringLiteral("修改密码"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(loginButton);
    buttons->addWidget(balanceButton);
    buttons->addWidget(passButton);
    al->addLayout(buttons, 3, 0, 1, 2);
    m_autoLogin = makeCheckBox(account, QStringLiteral("CheckBox_Auto_dl"), QStringLiteral("软件启动时自动登录"));
    al->addWidget(m_autoLogin, 4, 0, 1, 2);
    auto* left = new QHBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("剩余条数："), account));
    m_balance = new QLabel(QStringLiteral("0条"), account);
    m_balance->setObjectName(QStringLiteral("Label_Balance"));
    left->addWidget(m_balance);
    left->addStretch();
    al->addLayout(left, 5, 0, 1, 2);
    layout->addWidget(account, 0, 0);

    auto* params = textBox(page, QStringLiteral("Memo_Params"));
    // Read-only still allows selecting and copying, so a placeholder can be carried over into a
    // template without typing it.
    params->setReadOnly(true);
    params->setPlainText(
        QStringLiteral("<会员卡号>\n<会员姓名>\n<交费金额>\n<消费金额>\n<累计消费>\n<本次积分>\n<当前积分>\n"
                       "<卡内余额>\n<赠送金额>\n<当前日期>\n<当前时间>\n<会员生日>\n<兑换积分>\n<客户名称>\n"
                       "<应收金额>\n<实收金额>\n<优惠金额>\n<欠款金额>\n\n以上参数在发送时由系统替换成相应的内容。"));
    layout->addWidget(params, 1, 0, 2, 1);

    // The bound is inclusive on purpose: the entry at index KindCount is the points exchange. Its
    // widgets must exist because loadSettings() fills them too, so m_switches and m_templates need
    // KindCount + 1 places.
    for (int k = 0; k <= KindCount; ++k) {
        auto* group = new QGroupBox(page);
        group->setObjectName(QStringLiteral("GroupBox_%1").arg(QLatin1String(kKinds[k].column)));
        auto* gl = new QVBoxLayout(group);
        m_switches[k] = makeCheckBox(group, QStringLiteral("CheckBox_%1").arg(QLatin1String(kKinds[k].column)),
                                     QString::fromUtf8(kKinds[k].box));
        gl->addWidget(m_switches[k]);
        m_templates[k] = textBox(group, QStringLiteral("Memo_%1").arg(QLatin1String(kKinds[k].templateColumn)));
        m_templates[k]->setMaximumHeight(60);
        gl->addWidget(m_templates[k]);
        auto* note = new QLabel(kTemplateNote, group);
        note->setWordWrap(true);
        gl->addWidget(note);
        gl->addWidget(
            counterFor(m_templates[k], QStringLiteral("Label_%1").arg(QLatin1String(kKinds[k].templateColumn))));
        auto* row = new QHBoxLayout;
        row->addStretch();
        auto* save = button(group, QStringLiteral("Btn_Save_%1").arg(QLatin1String(kKinds[k].column)),
                            QStringLiteral("保存"));
        auto* clear = button(group, QStringLiteral("Btn_Clear_%1").arg(QLatin1String(kKinds[k].column)),
                             QStringLiteral("清空"));
        row->addWidget(save);
        row->addWidget(clear);
        gl->addLayout(row);
        if (k < KindCount) {
            // Puts the visible groups two to a row, right of the account column: k = 0 goes to row
            // 0, column 1; k = 1 to row 0, column 2; k = 2 to row 1, column 1; k = 3 to row 1,
            // column 2.
            layout->addWidget(group, k / 2, 1 + k % 2);
            // k is captured by value, so each button keeps its own kind after the loop has moved
            // on.
            connect(save, &QPushButton::clicked, this, [this, k] { saveTemplate(Kind(k)); });
            // Uses clicked, which only a user's action emits. With toggled, loading the settings
            // would write every changed switch straight back to the database.
            connect(m_switches[k], &QCheckBox::clicked, this, [this, k](bool on) { switchClicked(Kind(k), on); });
        } else {
            group->hide();   // points exchange: loaded, not edited here
        }
        // Empties the edit only. The stored template stays as it is, and since saveTemplate()
        // refuses an empty text, clearing is a step towards typing a new one and not a way to
        // delete it.
        connect(clear, &QPushButton::clicked, m_templates[k], &QPlainTextEdit::clear);
    }

    setEnterChain({m_name, m_pass, loginButton});
    connect(loginButton, &QPushButton::clicked, this, &TF_SMS::login);
    connect(balanceButton, &QPushButton::clicked, this, &TF_SMS::showBalance);
    connect(passButton, &QPushButton::clicked, this, &TF_SMS::changePassword);
    connect(m_autoLogin, &QCheckBox::clicked, this, &TF_SMS::autoLoginClicked);
    return page;
}

// The query button, Enter in the search box and a change of type all lead to searchMembers(),
// which reads both inputs afresh. Any of them therefore applies the full set of criteria.
QWidget* TF_SMS::buildMembers()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("输入查询内容："), page));
    m_memberSearch = makeEdit(page, QStringLiteral("Edit_Hy"));
    m_memberSearch->setPlaceholderText(QStringLiteral("请输入会员编号、会员姓名、姓名简码、电话号码等信息查询"));
    row->addWidget(m_memberSearch, 1);
    row->addWidget(new QLabel(QStringLiteral("会员类型："), page));
    m_memberType = makeComboBox(page, QStringLiteral("ComboBox_Hylx"));
    row->addWidget(m_memberType);
    auto* query = button(page, QStringLiteral("Btn_Hy_Query"), QStringLiteral("查询"));
    auto* bulk = button(page, QStringLiteral("Btn_Hy_Send"), QStringLiteral("群发短信"));
    row->addWidget(query);
    row->addWidget(bulk);
    layout->addLayout(row);
    m_hyGrid = new DataGrid(page);
    m_hyGrid->setObjectName(QStringLiteral("DBGrid_Hy"));
    // The grid is tied to m_hy once. Later searches refill that same data set, so the columns and
    // the connection stay in place.
    m_hyGrid->setDataSet(&m_hy,
                         {recordsTitle("M_ID", "会员编号", 80),
                          rowCount("M_Name", "会员姓名", 80),
                          {"M_Type", "会员类型", 80},
                          {"M_Integral", "会员积分", 70},
                          sum("M_Money", "卡内金额", 80),
                          sum("M_Consume", "累计消费", 80),
                          {"M_Tel", "联系电话", 100},
                          checkBox("M_State", "会员状态", 60),
                          {"Add_RQ", "加入日期", 80},
                          {"M_Sex", "性别", 40},
                          {"M_Birthday", "会员生日", 70},
                          {"End_Data", "到期日期", 80},
                          {"M_Credentials", "证件号码", 120},
                          {"M_Address", "联系地址", 150},
                          {"M_Bz", "备注", 120}});
    layout->addWidget(m_hyGrid);
    auto* menu = new QMenu(m_hyGrid);
    menu->addAction(QStringLiteral("给当前选中的会员发短信"), this, &TF_SMS::collectCurrentMember);
    menu->addAction(QStringLiteral("给当前查到的所有会员发短信"), this, &TF_SMS::collectAllMembers);
    menu->addAction(QStringLiteral("只显示有电话的会员"), this, &TF_SMS::onlyMembersWithPhone);
    // Qt emits customContextMenuRequested only under this policy; with the default one the menu
    // below would never open.
    m_hyGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view the point arrives in viewport coordinates. Mapping it through the grid
    // itself would shift the menu by the size of the headers and frame.
    connect(m_hyGrid, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint& p) { menu->popup(m_hyGrid->viewport()->mapToGlobal(p)); });
    connect(m_hyGrid, &QAbstractItemView::doubleClicked, this, &TF_SMS::collectCurrentMember);
    connect(query, &QPushButton::clicked, this, &TF_SMS::searchMembers);
    connect(m_memberSearch, &QLineEdit::returnPressed, this, &TF_SMS::searchMembers);
    connect(m_memberType, &QComboBox::currentIndexChanged, this, &TF_SMS::searchMembers);
    connect(bulk, &QPushButton::clicked, this, &TF_SMS::collectAllMembers);
    return page;
}

// Adds to the search row a type chooser that folds out above the grid. The chosen type is kept in
// two forms: its caption in m_customerTypeBox for the user, and m_selectId for the query.
QWidget* TF_SMS::buildCustomers(const QTreeWidget* customerTypes)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("输入查询内容："), page));
    m_customerSearch = makeEdit(page, QStringLiteral("Edit_Kh"));
    m_customerSearch->setPlaceholderText(QStringLiteral("请输入客户编号、客户姓名、姓名简码、电话号码等信息查询"));
    row->addWidget(m_customerSearch, 1);
    row->addWidget(new QLabel(QStringLiteral("客户类型："), page));
    m_customerTypeBox = makeEdit(page, QStringLiteral("Edit_Khlx"), {}, true);
    m_customerTypeBox->setText(kAllCustomers);
    row->addWidget(m_customerTypeBox);
    auto* pick = button(page, QStringLiteral("Btn_Khlx"), QStringLiteral(">"));
    pick->setMaximumWidth(28);
    row->addWidget(pick);
    auto* query = button(page, QStringLiteral("Btn_Kh_Query"), QStringLiteral("查询"));
    auto* bulk = button(page, QStringLiteral("Btn_Kh_Send"), QStringLiteral("群发短信"));
    row->addWidget(query);
    row->addWidget(bulk);
    layout->addLayout(row);

    m_typePanel = new QWidget(page);
    m_typePanel->setObjectName(QStringLiteral("Panel_Khlx"));
    auto* pl = new QVBoxLayout(m_typePanel);
    m_typeTree = new QTreeWidget(m_typePanel);
    m_typeTree->setObjectName(QStringLiteral("TreeView_Khlx"));
    m_typeTree->setHeaderHidden(true);
    pl->addWidget(m_typeTree);
    auto* pr = new QHBoxLayout;
    auto* ok = button(m_typePanel, QStringLiteral("Btn_Khlx_OK"), QStringLiteral("确定"));
    auto* cancel = button(m_typePanel, QStringLiteral("Btn_Khlx_Cancel"), QStringLiteral("取消"));
    pr->addWidget(ok);
    pr->addWidget(cancel);
    pl->addLayout(pr);
    // The panel sits in the page layout, so showing it takes height from the grid. The limit keeps
    // the grid usable while the tree is open.
    m_typePanel->setMaximumHeight(220);
    m_typePanel->hide();
    layout->addWidget(m_typePanel);
    // Copying the caller's tree gives the panel items of its own, so selecting or expanding here
    // does not affect the original.
    if (customerTypes) CopyTree(customerTypes, m_typeTree);
    else LoadTree_Khlx(m_typeTree);
    // The tree can be empty, and topLevelItem(0) would then be null.
    if (m_typeTree->topLevelItemCount() > 0) m_typeTree->topLevelItem(0)->setExpanded(true);

    m_khGrid = new DataGrid(page);
    m_khGrid->setObjectName(QStringLiteral("DBGrid_Kh"));
    m_khGrid->setDataSet(&m_kh,
                         {recordsTitle("C_ID", "客户编号", 80),
                          rowCount("C_Name", "客户名称", 140),
                          {"NoteName", "客户类型", 80},
                          {"C_Linkman", "联系人", 70},
                          {"xszk", "销售折扣", 60},
                          {"C_Tel", "联系电话", 100},
                          {"C_Address", "联系地址", 160},
                          checkBox("C_Stop", "是否禁用", 60),
                          {"C_BZ", "备注", 120}});
    m_khGrid->setFrozenColumns(2);   // number and name stay in sight while the rest scrolls
    layout->addWidget(m_khGrid);
    auto* menu = new QMenu(m_khGrid);
    menu->addAction(QStringLiteral("给当前选中的客户发短信"), this, &TF_SMS::collectCurrentCustomer);
    menu->addAction(QStringLiteral("给当前查到的所有客户发短信"), this, &TF_SMS::collectAllCustomers);
    menu->addAction(QStringLiteral("只显示有电话的客户"), this, &TF_SMS::onlyCustomersWithPhone);
    m_khGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_khGrid, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint& p) { menu->popup(m_khGrid->viewport()->mapToGlobal(p)); });
    connect(m_khGrid, &QAbstractItemView::doubleClicked, this, &TF_SMS::collectCurrentCustomer);
    connect(pick, &QPushButton::clicked, this, [this] {
        m_typePanel->show();
        m_typeTree->setFocus();
    });
    // Cancel only hides the panel. m_selectId is untouched, so the next search still uses the type
    // chosen before.
    connect(cancel, &QPushButton::clicked, m_typePanel, &QWidget::hide);
    connect(ok, &QPushButton::clicked, this, &TF_SMS::chooseCustomerType);
    // A double-click makes the item current before it arrives here, so the same slot serves it and
    // the OK button.
    connect(m_typeTree, &QTreeWidget::itemDoubleClicked, this, &TF_SMS::chooseCustomerType);
    connect(query, &QPushButton::clicked, this, &TF_SMS::searchCustomers);
    connect(m_customerSearch, &QLineEdit::returnPressed, this, &TF_SMS::searchCustomers);
    connect(bulk, &QPushButton::clicked, this, &TF_SMS::collectAllCustomers);
    return page;
}

// Returns the stack itself as the tab. Page 0 is for entering numbers and text, page 1 for the
// gateway's answer; send() turns to page 1, while showCustomPage() and the back button return to
// page 0.
QWidget* TF_SMS::buildCustom()
{
    m_customPages = new QStackedWidget;
    m_customPages->setObjectName(QStringLiteral("PageControl_Send"));

    auto* first = new QWidget;
    auto* layout = new QGridLayout(first);
    auto* note = new QLabel(
        QStringLiteral("用户可以自己输入电话号码，一行一个号码；也可以用文本文件或EXCEL文件导入电话号码。"), first);
    note->setWordWrap(true);
    layout->addWidget(note, 0, 0);
    m_numbers = textBox(first, QStringLiteral("Memo_Tel"));
    layout->addWidget(m_numbers, 1, 0, 3, 1);
    m_numberCounter = new QLabel(phoneCounterText({}), first);
    m_numberCounter->setObjectName(QStringLiteral("Label_Tel_Count"));
    // Every way of filling the box ends in textChanged, whether typed, imported or collected from
    // a grid, so the callers need not refresh the counter.
    connect(m_numbers, &QPlainTextEdit::textChanged, this,
            [this] { m_numberCounter->setText(phoneCounterText(m_numbers->toPlainText())); });
    layout->addWidget(m_numberCounter, 4, 0);
    auto* importTxt = button(first, QStringLiteral("Btn_Import_Txt"), QStringLiteral("导入文本文件"));
    auto* importXls = button(first, QStringLiteral("Btn_Import_Excel"), QStringLiteral("导入EXCEL文件"));
    auto* check = button(first, QStringLiteral("Btn_Check_Tel"), QStringLiteral("检查手机号"));
    auto* imports = new QHBoxLayout;
    imports->addWidget(importTxt);
    imports->addWidget(importXls);
    imports->addWidget(check);
    layout->addLayout(imports, 5, 0);

    auto* content = new QGroupBox(QStringLiteral("发送内容"), first);
    content->setObjectName(QStringLiteral("GroupBox_Content"));
    auto* cl = new QVBoxLayout(content);
    auto* contentNote = new QLabel(QStringLiteral("群发短信的内容请不要使用参数；不要存在# % & [ ]等字符。"), content);
    contentNote->setWordWrap(true);
    cl->addWidget(contentNote);
    m_text = textBox(content, QStringLiteral("Memo_nr"));
    cl->addWidget(m_text);
    cl->addWidget(counterFor(m_text, QStringLiteral("Label_nr_Count")));
    auto* sendButton = button(content, QStringLiteral("Btn_Send"), QStringLiteral("发送"));
    auto* exit = button(content, QStringLiteral("Btn_Exit"), QStringLiteral("退出"));
    auto* checkText = button(content, QStringLiteral("Btn_Check_nr"), QStringLiteral("内容检查"));
    auto* sends = new QHBoxLayout;
    sends->addWidget(sendButton);
    sends->addWidget(exit);
    sends->addWidget(checkText);
    cl->addLayout(sends);
    // Spans six rows to stand beside the whole left column: note in row 0, numbers in rows 1 to 3,
    // counter in row 4 and import buttons in row 5.
    layout->addWidget(content, 0, 1, 6, 1);
    m_customPages->addWidget(first);

    auto* second = new QWidget;
    auto* sl = new QVBoxLayout(second);
    auto* back = new QGroupBox(QStringLiteral("返回信息"), second);
    auto* bl = new QVBoxLayout(back);
    m_result = textBox(back, QStringLiteral("Memo_Result"));
    m_result->setReadOnly(true);
    bl->addWidget(m_result);
    auto* ret = button(back, QStringLiteral("Btn_Back"), QStringLiteral("返回"));
    bl->addWidget(ret, 0, Qt::AlignRight);
    sl->addWidget(back);
    m_customPages->addWidget(second);

    connect(importTxt, &QPushButton::clicked, this, &TF_SMS::importText);
    connect(importXls, &QPushButton::clicked, this, &TF_SMS::importExcel);
    connect(check, &QPushButton::clicked, this, &TF_SMS::checkPhones);
    connect(sendButton, &QPushButton::clicked, this, &TF_SMS::send);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    // Success has to be reported here because contentCheck() speaks up only about problems. It
    // stays silent on success so that send() can use it without an extra message.
    connect(checkText, &QPushButton::clicked, this, [this] {
        if (contentCheck()) ui::info(QStringLiteral("检查完成，输入内容全部合法！"));
    });
    connect(ret, &QPushButton::clicked, this, [this] { m_customPages->setCurrentIndex(0); });
    return m_customPages;
}

// The log can be narrowed by dates and by a search text. Typing in the date boxes does not search
// by itself, but choosing a ready-made period does.
QWidget* TF_SMS::buildLog()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("查询时间："), page));
    m_from = makeDateEdit(page, QStringLiteral("DateTimePicker1"));
    row->addWidget(m_from);
    row->addWidget(new QLabel(QStringLiteral("至"), page));
    m_to = makeDateEdit(page, QStringLiteral("DateTimePicker2"));
    row->addWidget(m_to);
    auto* period = new QToolButton(page);
    period->setObjectName(QStringLiteral("Btn_Period"));
    period->setText(QStringLiteral("▼"));
    period->setPopupMode(QToolButton::InstantPopup);
    auto* periods = new QMenu(period);
    // The position of a name is the code that setPeriod() passes to periodStart, 0 for today up to
    // 4 for everything. The order must match what periodStart expects.
    const QStringList names = {QStringLiteral("今天"), QStringLiteral("本周"), QStringLiteral("本月"),
                               QStringLiteral("本年"), QStringLiteral("所有")};
    for (int i = 0; i < names.size(); ++i) periods->addAction(names[i], this, [this, i] { setPeriod(i); });
    period->setMenu(periods);
    row->addWidget(period);
    row->addWidget(new QLabel(QStringLiteral("查询条件："), page));
    m_logSearch = makeEdit(page, QStringLiteral("Edit_Sms"));
    m_logSearch->setPlaceholderText(QStringLiteral("可以输入电话号码、短信内容查询"));
    row->addWidget(m_logSearch, 1);
    auto* query = button(page, QStringLiteral("Btn_Log_Query"), QStringLiteral("查询"));
    auto* exportButton = button(page, QStringLiteral("Btn_Log_Export"), QStringLiteral("导出"));
    auto* clear = button(page, QStringLiteral("Btn_Log_Clear"), QStringLiteral("清除"));
    row->addWidget(query);
    row->addWidget(exportButton);
    row->addWidget(clear);
    layout->addLayout(row);
    m_smsGrid = new DataGrid(page);
    m_smsGrid->setObjectName(QStringLiteral("DBGrid_Sms"));
    m_smsGrid->setDataSet(&m_sms,
                          {{"Date_Time", "日期", 130},
                           rowCount("Tel", "电话号码", 110),
                           {"nr", "发送内容", 260},
                           {"zt", "发送状态", 120},
                           {"U_Name", "操作员", 70},
                           {"bz", "短信类型", 80}});
    layout->addWidget(m_smsGrid);
    auto* menu = new QMenu(m_smsGrid);
    menu->addAction(QStringLiteral("导出"), this, &TF_SMS::exportLog);
    menu->addAction(QStringLiteral("查看"));
    menu->addAction(QStringLiteral("清除"), this, &TF_SMS::clearLog);
    m_smsGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_smsGrid, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint& p) { menu->popup(m_smsGrid->viewport()->mapToGlobal(p)); });
    connect(query, &QPushButton::clicked, this, &TF_SMS::searchLog);
    connect(m_logSearch, &QLineEdit::returnPressed, this, &TF_SMS::searchLog);
    connect(exportButton, &QPushButton::clicked, this, &TF_SMS::exportLog);
    connect(clear, &QPushButton::clicked, this, &TF_SMS::clearLog);
    return page;
}

// Fills the settings tab from SMS_SYS. If the query fails, the widgets keep what they have and no
// message is added here.
void TF_SMS::loadSettings()
{
    DataSet sys;
    if (!Select_SQL(QStringLiteral("select * from SMS_SYS"), sys)) return;
    const SmsSettings s = smsSettingsFrom(sys);
    // These two arrays follow the order of kKinds, since the loop below pairs them with the
    // widgets by index.
    const bool on[] = {s.hysr, s.hyjf, s.hyxf, s.khxf, s.dhjf};
    const QString texts[] = {s.hysr_nr, s.hyjf_nr, s.hyxf_nr, s.khxf_nr, s.dhjf_nr};
    m_name->setText(s.SMS_Name);
    m_pass->setText(s.SMS_Pass);
    // Keeps a stored value within the two entries of the box: 7 becomes 1 and -1 becomes 0. An
    // index outside the list could leave the box with nothing selected, and login() would then
    // pass on -1.
    m_net->setCurrentIndex(qBound(0, s.net, 1));
    // Setting the boxes here must not run their click handlers (clicked is not emitted).
    for (int k = 0; k <= KindCount; ++k) {
        m_switches[k]->setChecked(on[k]);
        // Setting the text emits textChanged, which brings the counter under each template up to
        // date.
        m_templates[k]->setPlainText(texts[k]);
    }
    m_autoLogin->setChecked(s.Auto_dl);
}

// Tries the entered account at the gateway and keeps it only if that succeeds. After any other
// result the database, pub() and the ini file still hold the earlier account, and the focus goes
// to the field most likely to need correcting.
void TF_SMS::login()
{
    const QString name = m_name->text().trimmed();
    const QString pass = m_pass->text().trimmed();
    if (name.isEmpty()) {
        ui::info(QStringLiteral("用户名称不能为空,请重新输入！"));
        m_name->setFocus();
        return;
    }
    if (pass.isEmpty()) {
        ui::info(QStringLiteral("用户密码不能为空,请重新输入！"));
        m_pass->setFocus();
        return;
    }
    const int net = m_net->currentIndex();
    // The list used for signing in is the same one written to the ini file below, so what is
    // remembered belongs to the network that has just worked.
    const QString list = networkEndpoints(net);
    const int r = U_SMS::SMS_dl(name, pass, list);
    if (r == sms::kOk) {
        ui::info(QStringLiteral("登录成功！"));
        Exec_SQL(smsLoginSql(name, pass, net));
        auto& g = pub();
        g.SMS_Name = name;
        g.SMS_Pass = pass;
        g.SMS_Net = net;
        IniFile::sys_Setup().writeString(QStringLiteral("SMS"), QStringLiteral("Net"), list);
        showBalance();
    } else if (r == sms::kNoSuchAccount) {
        ui::info(QStringLiteral("用户名不存在或错误，请重新输入！"));
        m_name->setFocus();
    } else if (r == sms::kWrongPassword) {
        ui::info(QStringLiteral("密码错误，请重新输入！"));
        m_pass->setFocus();
    } else {
        ui::info(QStringLiteral("登录出错,请检查网络！"));
        m_name->setFocus();
    }
}

// Asks the gateway for the remaining points and shows them as whole messages. The division drops
// the remainder: at 10 points a message, 57 points would show as 5. Only kOk changes the label;
// for the other results the last figure stays.
void TF_SMS::showBalance()
{
    int points = 0;
    const int r = U_SMS::SMS_Cxye(points);
    if (r == sms::kOk) m_balance->setText(QString::number(points / sms::kPointsPerMessage) + QStringLiteral("条"));
    else if (r == sms::kNotSignedIn) ui::info(QStringLiteral("用户未登录，请先登录！"));
}

void TF_SMS::changePassword()
{
    // The new password is read back from pub(), so the dialog must have put it there before it
    // reports acceptance.
    TF_SMS_Pass dialog(this);
    // The account edit must not keep the password the gateway no longer accepts, or the
    // next "登录" here fails with it.
    if (dialog.exec() == QDialog::Accepted) m_pass->setText(pub().SMS_Pass);
}

// Takes effect at the click, without the save button, which covers only the template text. Both
// the stored column and the copy in pub() are set, so that running code and the next start see the
// same choice.
void TF_SMS::switchClicked(Kind kind, bool on)
{
    Exec_SQL(smsSwitchSql(QLatin1String(kKinds[kind].column), on));
    setGlobals(kind, &on, nullptr);
}

// Writes only the database column. Unlike the message switches, this one has no counterpart set in
// pub() here.
void TF_SMS::autoLoginClicked(bool on) { Exec_SQL(smsSwitchSql(QStringLiteral("Auto_dl"), on)); }

// Stores one template after its checks. What is saved and put in pub() is the trimmed text, while
// the box keeps what the user typed.
void TF_SMS::saveTemplate(Kind kind)
{
    QPlainTextEdit* box = m_templates[kind];
    const QString text = box->toPlainText().trimmed();
    if (text.isEmpty()) {
        ui::info(QStringLiteral("短信内容不能为空,请重新输入！"));
        box->setFocus();
        return;
    }
    if (kKinds[kind].refuseChars) {
        // Checks the untrimmed text because the reported position is used as a place in the box.
        // With two blanks before "a#", the # is at 3 in the box but at 1 in the trimmed text, and
        // the wrong character would be selected.
        if (const auto problem = illegalCharProblem(box->toPlainText())) {
            ui::info(problem->message);
            selectInEdit(box, problem->position, 1);
            return;
        }
    }
    // pub() changes only after the database has accepted the text, so a failed save leaves the two
    // in agreement.
    if (!Exec_SQL(smsTemplateSql(QLatin1String(kKinds[kind].templateColumn), text))) return;
    setGlobals(kind, nullptr, &text);
    ui::info(QStringLiteral("保存成功！"));
}

void TF_SMS::searchMembers()
{
    ui::BusyCursor busy;
    Select_SQL(memberSearchSql(m_memberType->currentText(), m_memberSearch->text()), m_hy);
    // Switches off the filter that onlyMembersWithPhone() may have left on; otherwise a new search
    // would silently hide members without a number.
    m_hy.setFiltered(false);
}

// Replaces the whole content of the number box, one number to a line, and brings it into view. An
// empty list clears the box and still changes the page, so the user sees that nothing was
// collected.
void TF_SMS::fillNumbers(const QStringList& numbers)
{
    m_numbers->setPlainText(numbers.join(QLatin1Char('\n')));
    showCustomPage();
}

// Both levels have to be set. After an earlier send the inner stack may still show the answer
// page, and changing the tab alone would leave the number box hidden.
void TF_SMS::showCustomPage()
{
    m_pages->setCurrentIndex(CustomPage);
    m_customPages->setCurrentIndex(0);
}

// Without an open query or any rows it does nothing, so numbers already in the box are not wiped
// by mistake. Otherwise collectMobiles picks the numbers out of the telephone column.
void TF_SMS::collectAllMembers()
{
    if (!m_hy.active() || m_hy.isEmpty()) return;
    fillNumbers(collectMobiles(m_hy, QStringLiteral("M_Tel")));
}

// Takes the data set's current record. The number is only trimmed and does not pass through
// collectMobiles, so a malformed one reaches the box and is left for checkPhones() to find. A
// member without a number empties the box.
void TF_SMS::collectCurrentMember()
{
    if (!m_hy.active() || m_hy.isEmpty()) return;
    const QString tel = m_hy.value(QStringLiteral("M_Tel")).toString().trimmed();
    fillNumbers(tel.isEmpty() ? QStringList() : QStringList{tel});
}

// Narrows the rows already fetched without running a new query. The text is set before the filter
// is switched on, and the next search switches it off again.
void TF_SMS::onlyMembersWithPhone()
{
    if (!m_hy.active() || m_hy.isEmpty()) return;
    m_hy.setFilter(QStringLiteral("M_Tel<>''"));
    m_hy.setFiltered(true);
}

// Turns the node picked in the tree into the search condition, then searches at once. m_selectId
// must be complete before searchCustomers() is called, as the query is built from it.
void TF_SMS::chooseCustomerType()
{
    // Cleared first so that choosing all customers leaves no type from an earlier choice in the
    // query.
    m_selectId.clear();
    if (QTreeWidgetItem* node = m_typeTree->currentItem()) {
        if (node->text(0) == kAllCustomers) {
            m_customerTypeBox->setText(kAllCustomers);
        } else {
            m_customerTypeBox->setText(node->text(0));
            // Appends the node's own number, quoted, to what GetString returns for it, forming a
            // comma-separated piece for the query. A node with Num 12 adds ,'12' at the end.
            m_selectId = GetString(node) + QStringLiteral(",'") + nodeDate(node).Num + QLatin1Char('\'');
        }
    }
    m_typePanel->hide();
    searchCustomers();
    m_customerSearch->setFocus();
}

void TF_SMS::searchCustomers()
{
    ui::BusyCursor busy;
    Select_SQL(customerSearchSql(m_customerSearch->text(), m_selectId), m_kh);
    // As with the members, a new search ends the phone-only view and shows its full result.
    m_kh.setFiltered(false);
}

void TF_SMS::collectAllCustomers()
{
    if (!m_kh.active() || m_kh.isEmpty()) return;
    fillNumbers(collectMobiles(m_kh, QStringLiteral("C_Tel")));
}

// Works like collectCurrentMember(): the current record's number is only trimmed, and an empty one
// clears the number box.
void TF_SMS::collectCurrentCustomer()
{
    if (!m_kh.active() || m_kh.isEmpty()) return;
    const QString tel = m_kh.value(QStringLiteral("C_Tel")).toString().trimmed();
    fillNumbers(tel.isEmpty() ? QStringList() : QStringList{tel});
}

void TF_SMS::onlyCustomersWithPhone()
{
    if (!m_kh.active() || m_kh.isEmpty()) return;
    m_kh.setFilter(QStringLiteral("C_Tel<>''"));
    m_kh.setFiltered(true);
}

// Stops at the first bad line and selects it, so a list with several mistakes is corrected one
// check at a time.
void TF_SMS::checkPhones()
{
    const QString list = m_numbers->toPlainText();
    if (list.trimmed().isEmpty()) {
        ui::info(QStringLiteral("请输入发送短信手机号码！"));
        m_numbers->setFocus();
        return;
    }
    if (const auto bad = firstBadPhoneLine(list)) {
        ui::info(QStringLiteral("有非法的手机号[") + bad->line + QStringLiteral("]，请修改后再发送短信！"));
        // The reported line may lack blanks that stand before it in the box, so its real start is
        // looked up from the reported position. If that is 4 and two blanks precede "12x", lead is
        // 2 and positions 6 to 9 are selected. Should the lookup give -1, qMax falls back to the
        // reported position.
        const qsizetype lead = list.mid(bad->position).indexOf(bad->line);
        selectInEdit(m_numbers, bad->position + qMax<qsizetype>(0, lead), bad->line.size());
        return;
    }
    ui::info(QStringLiteral("检查完成，所有手机号全部合法！"));
}

// Has the gateway judge the text and returns true only for kOk. On every other path the user has
// already been told why, so callers can simply stop.
bool TF_SMS::contentCheck()
{
    const QString text = m_text->toPlainText().trimmed();
    if (text.isEmpty()) {
        ui::info(QStringLiteral("请输入短信内容！"));
        m_text->setFocus();
        return false;
    }
    QString error;
    const int r = U_SMS::SMS_CheckContent(text, error);
    if (r == sms::kOk) return true;
    if (r == sms::kNotSignedIn) {
        ui::info(QStringLiteral("用户未登录，请先登录！"));
        return false;
    }
    ui::showMessage(error);
    // The refused word is taken from the error message, then searched for in the untrimmed box
    // text so that its offset fits the cursor. Its first occurrence is the one selected.
    const QString word = refusedWordOf(error);
    // An empty word needs its own case: indexOf would find it at 0 and the code would make an
    // empty selection at the start as if something had been located.
    const qsizetype at = word.isEmpty() ? -1 : m_text->toPlainText().indexOf(word);
    if (at >= 0) selectInEdit(m_text, at, word.size());
    else m_text->setFocus();
    return false;
}

// Runs the local checks first, since they need no connection, then the gateway's check and the
// send. Every early return comes before the result page and the log entry, so only an attempted
// send is shown and recorded.
void TF_SMS::send()
{
    const QString numbers = m_numbers->toPlainText().trimmed();
    const QString text = m_text->toPlainText().trimmed();
    if (numbers.isEmpty()) {
        ui::info(QStringLiteral("发送手机号不能为空,请重新输入！"));
        m_numbers->setFocus();
        return;
    }
    if (text.isEmpty()) {
        ui::info(QStringLiteral("短信内容不能为空,请重新输入！"));
        m_text->setFocus();
        return;
    }
    // Length is a warning and not a limit: a text of exactly kLongSmsLength characters goes
    // through without a question, and a longer one needs an explicit Yes. No is the preset answer,
    // so Enter alone does not send it.
    if (text.size() > kLongSmsLength
        && ui::messageBox(QStringLiteral("短信内容过长，可能会导致内容接收不全，是否继续?"), ui::kCaptionConfirm,
                          ui::Icon::Question, ui::Buttons::YesNo, ui::Answer::No)
            != ui::Answer::Yes)
        return;
    QString failed;
    QString result;
    {
        // The check signs in again; no other sign-in may come between it and the send.
        SmsSessionGuard session;
        // Returning from inside the block also ends the session guard, so a refused text does not
        // keep other sign-ins waiting.
        if (!contentCheck()) return;
        U_SMS::SMS_Send(numbers, text, failed, result);
    }
    QString shown = result;
    // Numbers that failed are added under the gateway's own answer, so the page and the log entry
    // both show a partial failure.
    if (!failed.trimmed().isEmpty()) shown += QStringLiteral("\n发送失败的号码：\n") + failed.trimmed();
    m_result->setPlainText(shown);
    m_customPages->setCurrentIndex(1);
    // The whole batch becomes one log record: Tel holds all the numbers with their line breaks,
    // and sl is 1 however many there are.
    TUpdate_SMS row;
    row.Tel = numbers;
    row.nr = text;
    // Read back from the box, so the record holds the text the user saw, including the failed
    // numbers.
    row.zt = m_result->toPlainText().trimmed();
    row.sl = 1;
    row.bz = QStringLiteral("自定义发送");
    Update_SMS(row);
}

// An accepted import replaces the numbers in the box and does not add to them; cancelling leaves
// them alone.
void TF_SMS::importText()
{
    TF_SMS_Txt dialog(this);
    if (dialog.exec() == QDialog::Accepted) m_numbers->setPlainText(dialog.numbers());
}

void TF_SMS::importExcel()
{
    TF_SMS_Excel dialog(this);
    if (dialog.exec() == QDialog::Accepted) m_numbers->setPlainText(dialog.numbers());
}

// Needs no filter reset like the other two searches, because m_sms is never filtered here.
void TF_SMS::searchLog()
{
    ui::BusyCursor busy;
    Select_SQL(smsLogSql(m_from->date(), m_to->date(), m_logSearch->text()), m_sms);
}

// Both dates are set before the search, which reads them from the boxes. The period always ends
// today; only its start depends on the code.
void TF_SMS::setPeriod(int period)
{
    const QDate today = QDate::currentDate();
    m_from->setDate(periodStart(period, today));
    m_to->setDate(today);
    searchLog();
}

void TF_SMS::exportLog() { SaveExcel(m_smsGrid); }

// Deletes every record, whatever dates or search text are set on the page, hence the question
// first. The trace is written only after the delete has succeeded, so the log never reports a
// clearing that did not happen.
void TF_SMS::clearLog()
{
    if (!ui::confirm(QStringLiteral("是否要清除所有的短信记录?"))) return;
    if (!Exec_SQL(QStringLiteral("delete from SMS_Record"))) return;
    // Clearing the whole send log is an operation the owner must be able to trace.
    InsertLog(QStringLiteral("清除所有的短信发送记录"));
    // Closing the data set drops the rows still on screen, which no longer exist in the table.
    m_sms.close();
}

}   // namespace qm
