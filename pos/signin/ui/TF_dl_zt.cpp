/*
 * Shows the counter's start-up wizard as one dialog with four stacked pages: network choice,
 * account set, local data update and sign-in. The constructor builds the pages and wires the
 * controls. Buttons and function keys hand the typed values to m_wizard, which decides what page
 * comes next, and showPage() then brings that page up and fills it. Only a successful loginClick()
 * sets m_signedIn; done() reads it and ends the program on every other way out.
 */
#include "pos/signin/ui/TF_dl_zt.h"
#include "pos/data/ui/UpdatePanel.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qm::pos {

namespace {

// The stretch comes first and pushes the buttons to the right. The row has no parent yet, so the
// caller must add it to a layout, which then owns it.
QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QWidget* b : buttons) row->addWidget(b);
    return row;
}

}   // namespace

// The pages must be added to the stack in the order of WizardPage, because showPage() works out
// the index from the page number. The signals are connected before the proposal is filled in, so
// setting the radio button there already runs its handler.
TF_dl_zt::TF_dl_zt(QWidget* parent) : PosDialog(QStringLiteral("F_dl_zt"), wizardCaption(WizardPage::Network), parent)
{
    resize(560, 420);
    auto* outer = new QVBoxLayout(this);
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    outer->addWidget(PageControl1);

    // ---- page 1: network choice
    auto* p1 = new QWidget(PageControl1);
    auto* l1 = new QVBoxLayout(p1);
    RadioButton1 = makeRadioButton(p1, QStringLiteral("RadioButton1"), QStringLiteral("使用联网状态(F5)"));
    RadioButton2 = makeRadioButton(p1, QStringLiteral("RadioButton2"), QStringLiteral("使用断网状态(F6)"));
    Label_Single = new QLabel(QStringLiteral("单机版不支持断网收银功能！"), p1);
    Label_Single->setObjectName(QStringLiteral("Label_Single"));
    Label_Single->setStyleSheet(QStringLiteral("color: red;"));
    l1->addWidget(RadioButton1);
    l1->addWidget(RadioButton2);
    l1->addWidget(Label_Single);
    GroupBox1 = new QGroupBox(QStringLiteral("联网状态配置"), p1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* g = new QGridLayout(GroupBox1);
    g->addWidget(new QLabel(QStringLiteral("服务器名称(F7)："), GroupBox1), 0, 0);
    ComboBox_Server = makeComboBox(GroupBox1, QStringLiteral("ComboBox_Server"), ComboStyle::DropDown);
    g->addWidget(ComboBox_Server, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("服务端口号(F8)："), GroupBox1), 1, 0);
    Edit_Port = makeEdit(GroupBox1, QStringLiteral("Edit_Port"));
    // Digits only, but an empty field passes as well; next() is what reports a missing port.
    Edit_Port->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Edit_Port));
    g->addWidget(Edit_Port, 1, 1);
    Button_Test = makeButton(GroupBox1, QStringLiteral("Button_Test"), QStringLiteral("测试连接(F9)"));
    g->addWidget(Button_Test, 2, 1, Qt::AlignRight);
    l1->addWidget(GroupBox1);
    l1->addStretch();
    Button_Next1 = makeButton(p1, QStringLiteral("Button_Next1"), QStringLiteral("下一步(F4)"));
    // Belongs to the dialog and not to page 1, so it stays in view under all four pages.
    Button_Exit = makeButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出(Esc)"));
    l1->addLayout(buttonRow({Button_Next1}));
    PageControl1->addWidget(p1);

    // ---- page 2: account sets
    auto* p2 = new QWidget(PageControl1);
    auto* l2 = new QVBoxLayout(p2);
    DBGridEh1 = new DataGrid(p2);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // The grid works on the wizard's own dataset, so the row under its cursor is the one
    // chooseAccount() takes.
    DBGridEh1->setDataSet(&m_wizard.accounts(),
                          {GridColumn{QStringLiteral("DB_Name"), QStringLiteral("账套名称"), 140},
                           GridColumn{QStringLiteral("S_Name"), QStringLiteral("数据库名称"), 120},
                           GridColumn{QStringLiteral("ztbz"), QStringLiteral("默认账套"), 70},
                           GridColumn{QStringLiteral("DB_Bz"), QStringLiteral("账套备注"), 160}});
    l2->addWidget(DBGridEh1);
    auto* hint = new QLabel(
        QStringLiteral("请在账套列表中用光标选择您要管理的账套，如果您没有\r\n选择，系统默认为选择第一套。"), p2);
    l2->addWidget(hint);
    Button_Back2 = makeButton(p2, QStringLiteral("Button_Back2"), QStringLiteral("上一步(F3)"));
    Button_Next2 = makeButton(p2, QStringLiteral("Button_Next2"), QStringLiteral("下一步(F4)"));
    l2->addLayout(buttonRow({Button_Back2, Button_Next2}));
    PageControl1->addWidget(p2);

    // ---- page 3: local data update
    auto* p3 = new QWidget(PageControl1);
    auto* l3 = new QVBoxLayout(p3);
    Panel = new UpdatePanel(QString(), p3);
    l3->addWidget(Panel);
    CheckBox_NoUpdate = makeCheckBox(p3, QStringLiteral("CheckBox_NoUpdate"),
                                     QStringLiteral("我不使用断网状态，以后不需要更新数据(F6)"));
    l3->addWidget(CheckBox_NoUpdate);
    Button_Back3 = makeButton(p3, QStringLiteral("Button_Back3"), QStringLiteral("上一步(F3)"));
    Button_Start = makeButton(p3, QStringLiteral("Button_Start"), QStringLiteral("开始更新数据(F5)"));
    Button_Skip = makeButton(p3, QStringLiteral("Button_Skip"), QStringLiteral("跳过本次更新(F4)"));
    Button_Next3 = makeButton(p3, QStringLiteral("Button_Next3"), QStringLiteral("下一步(F4)"));
    l3->addLayout(buttonRow({Button_Back3, Button_Start, Button_Skip, Button_Next3}));
    PageControl1->addWidget(p3);

    // ---- page 4: sign-in
    auto* p4 = new QWidget(PageControl1);
    auto* l4 = new QVBoxLayout(p4);
    l4->addWidget(new QLabel(QStringLiteral("请选择或输入用户名称和密码."), p4));
    auto* f = new QGridLayout;
    f->addWidget(new QLabel(QStringLiteral("用户名称："), p4), 0, 0);
    ComboBox_User = makeComboBox(p4, QStringLiteral("ComboBox_User"), ComboStyle::DropDown);
    f->addWidget(ComboBox_User, 0, 1);
    f->addWidget(new QLabel(QStringLiteral("用户密码："), p4), 1, 0);
    Edit_Pass = makePasswordEdit(p4, QStringLiteral("Edit_Pass"));
    f->addWidget(Edit_Pass, 1, 1);
    l4->addLayout(f);
    Label_Branch = new QLabel(p4);
    Label_Branch->setObjectName(QStringLiteral("Label_Branch"));
    Label_Branch->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    l4->addWidget(Label_Branch);
    Label_Status = new QLabel(p4);
    Label_Status->setObjectName(QStringLiteral("Label_Status"));
    l4->addWidget(Label_Status);
    l4->addStretch();
    Link_Update = makeButton(p4, QStringLiteral("Link_Update"), QStringLiteral("更新本地数据库"));
    Link_Update->setFlat(true);
    Link_Update->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    Link_Update->setCursor(Qt::PointingHandCursor);
    Button_Back4 = makeButton(p4, QStringLiteral("Button_Back4"), QStringLiteral("上一步(F3)"));
    Button_Login = makeButton(p4, QStringLiteral("Button_Login"), QStringLiteral("登录(F4)"));
    auto* row4 = buttonRow({Button_Back4, Button_Login});
    // Index 0 lies before the stretch, which puts the link at the left edge and leaves the buttons
    // at the right.
    row4->insertWidget(0, Link_Update);
    l4->addLayout(row4);
    PageControl1->addWidget(p4);

    outer->addLayout(buttonRow({Button_Exit}));

    // ---- wiring
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        if (on) setOnline(true);
    });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (on) setOnline(false);
    });
    connect(Button_Test, &QPushButton::clicked, this, &TF_dl_zt::testClick);
    connect(Button_Next1, &QPushButton::clicked, this, &TF_dl_zt::nextClick);
    connect(Button_Next2, &QPushButton::clicked, this, &TF_dl_zt::accountClick);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TF_dl_zt::accountClick);
    connect(Button_Start, &QPushButton::clicked, this, &TF_dl_zt::startUpdateClick);
    connect(Button_Skip, &QPushButton::clicked, this, [this] { showPage(m_wizard.goToSignIn()); });
    connect(Button_Next3, &QPushButton::clicked, this, [this] { showPage(m_wizard.goToSignIn()); });
    // clicked comes from the user alone, so the setChecked() in showPage() does not write the
    // setting.
    connect(CheckBox_NoUpdate, &QCheckBox::clicked, this, [](bool ticked) { storeUpdateTick(ticked); });
    connect(Link_Update, &QPushButton::clicked, this, [this] { showPage(m_wizard.openUpdatePage()); });
    for (QPushButton* b : {Button_Back2, Button_Back3, Button_Back4})
        connect(b, &QPushButton::clicked, this, &TF_dl_zt::backClick);
    connect(Button_Login, &QPushButton::clicked, this, &TF_dl_zt::loginClick);
    connect(Button_Exit, &QPushButton::clicked, this, [this] { onEscape(); });
    connect(ComboBox_User, &QComboBox::currentTextChanged, this,
            [this](const QString& name) { Label_Branch->setText(m_wizard.branchCaption(name)); });
    setEnterChain({ComboBox_Server, Edit_Port, Button_Next1});

    // ---- the endpoint of the edition
    const EndpointProposal& p = m_wizard.proposal();
    RadioButton2->setEnabled(p.offlineEnabled);
    Label_Single->setVisible(p.singleMachineLabel);
    ComboBox_Server->setEditText(p.server);
    ComboBox_Server->setEnabled(p.serverEnabled);
    Edit_Port->setText(p.port);
    RadioButton1->setChecked(true);
    // Called once more in case the button was already checked, when no toggled would arrive.
    setOnline(true);
    showPage(WizardPage::Network);
}

// Reached both from the radio buttons and directly. The checks bring the button into line in the
// direct case and do nothing when the button itself made the call. Disabling the group also
// switches off F7, F8 and F9, which look at it.
void TF_dl_zt::setOnline(bool online)
{
    GroupBox1->setEnabled(online);
    if (online && !RadioButton1->isChecked()) RadioButton1->setChecked(true);
    if (!online && !RadioButton2->isChecked()) RadioButton2->setChecked(true);
}

void TF_dl_zt::showPage(WizardPage page)
{
    // WizardPage counts from 1 and the stack from 0, so SignIn, page 4, is index 3.
    PageControl1->setCurrentIndex(int(page) - 1);
    setWindowTitle(wizardCaption(page));
    switch (page) {
    case WizardPage::Network:
        ComboBox_Server->setFocus();
        break;
    case WizardPage::Accounts:
        DBGridEh1->setFocus();
        break;
    case WizardPage::Update:
        CheckBox_NoUpdate->setChecked(m_wizard.updateTick());
        Button_Start->setFocus();
        break;
    case WizardPage::SignIn: {
        Link_Update->setVisible(m_wizard.updateLinkVisible());
        // Filled anew on each visit, since going back and choosing another account set brings
        // other operators.
        ComboBox_User->clear();
        ComboBox_User->addItems(m_wizard.operators());
        if (ComboBox_User->count() > 0) ComboBox_User->setCurrentIndex(0);
        // Set directly as well, because the box sends no change when its text stays the same, for
        // example with an empty list.
        Label_Branch->setText(m_wizard.branchCaption(ComboBox_User->currentText()));
        Label_Status->clear();
        setEnterChain({ComboBox_User, Edit_Pass}, Button_Login);
        ComboBox_User->setFocus();
        // Leaves before the last line, which would replace this page's Enter chain with that of
        // page 1.
        return;
    }
    }
    // Also undoes the sign-in page's chain when the user goes back.
    setEnterChain({ComboBox_Server, Edit_Port, Button_Next1});
}

void TF_dl_zt::nextClick()
{
    QString server = ComboBox_Server->currentText();
    SignInWizard::Field empty = SignInWizard::Field::None;
    const WizardPage page = m_wizard.next(RadioButton1->isChecked(), server, Edit_Port->text(), &empty);
    ComboBox_Server->setEditText(server);
    if (empty == SignInWizard::Field::Server) ComboBox_Server->setFocus();
    if (empty == SignInWizard::Field::Port) Edit_Port->setFocus();
    // Network as the answer means the step was refused. The page is then not shown again, because
    // showPage() would move the focus to the server field even if the port is the empty one.
    if (page != WizardPage::Network) showPage(page);
}

void TF_dl_zt::testClick() { m_wizard.testConnection(ComboBox_Server->currentText(), Edit_Port->text()); }

void TF_dl_zt::accountClick()
{
    const WizardPage page = m_wizard.chooseAccount();
    // Getting Accounts back means nothing could be chosen; the wizard has told the user and the
    // page stays.
    if (page != WizardPage::Accounts) showPage(page);
}

// The page does not change either way. After an error the user may still go on, as the text says.
void TF_dl_zt::startUpdateClick()
{
    if (Panel->run()) ui::info(QStringLiteral("更新完成！"));
    else ui::info(QStringLiteral("更新数据时出现错误，请查看日志，或点击“下一步”忽略错误！"));
}

void TF_dl_zt::loginClick()
{
    const PosSignInResult r = m_wizard.signIn(ComboBox_User->currentText(), Edit_Pass->text(),
                                              [this](const QString& t) {
                                                  Label_Status->setText(t);
                                                  // signIn() runs inside this click, so the event loop
                                                  // cannot paint in the meantime; without repaint()
                                                  // the steps would not be seen until it is over.
                                                  Label_Status->repaint();
                                              });
    switch (r) {
    case PosSignInResult::Done:
        // Must be set before accept(), which goes through done(), where a missing flag turns the
        // result into a rejection.
        m_signedIn = true;
        accept();
        return;
    // The focus goes to the field the refusal is about; the two cases without such a field leave
    // it where it is.
    case PosSignInResult::NoOperator:
    case PosSignInResult::UnknownOperator:
        ComboBox_User->setFocus();
        break;
    case PosSignInResult::PasswordRefused:
        Edit_Pass->setFocus();
        break;
    case PosSignInResult::RegistrationRefused:
    case PosSignInResult::SettingsFailed:
        break;
    }
    // Removes the last progress text of a failed attempt.
    Label_Status->clear();
}

void TF_dl_zt::backClick() { showPage(m_wizard.back()); }

// Accepted counts just together with m_signedIn, so an accept() from anywhere but loginClick() is
// treated as leaving.
void TF_dl_zt::done(int result)
{
    // Any way out but a sign-in ends the program (the close box too).
    if (result != QDialog::Accepted || !m_signedIn) {
        // The hook may return, as it does in the tests, so the dialog still has to be closed, and
        // as Rejected whatever was asked for.
        endProcess();
        FormBase::done(QDialog::Rejected);
        return;
    }
    FormBase::done(result);
}

// The exit button uses this too. True tells the caller that the key was used.
bool TF_dl_zt::onEscape()
{
    done(QDialog::Rejected);
    return true;
}

// On page 1 it picks the online choice, on page 3 it starts the update unless the button is
// disabled. Elsewhere false leaves the key unused.
bool TF_dl_zt::onF5()
{
    const WizardPage page = m_wizard.page();
    if (page == WizardPage::Network) {
        RadioButton1->setChecked(true);
        return true;
    }
    if (page == WizardPage::Update && Button_Start->isEnabled()) {
        Button_Start->click();
        return true;
    }
    return false;
}

// Works while the online choice is active; offline the group is disabled and the key is left
// unused.
bool TF_dl_zt::onF8()
{
    if (m_wizard.page() != WizardPage::Network || !GroupBox1->isEnabled()) return false;
    Edit_Port->setFocus();
    return true;
}

bool TF_dl_zt::onF9()
{
    if (m_wizard.page() != WizardPage::Network || !GroupBox1->isEnabled()) return false;
    Button_Test->click();
    return true;
}

// Handles F3, F4, F6 and F7 by page; F5, F8 and F9 have handlers of their own. The result says
// whether the key was used.
bool TF_dl_zt::functionKey(int key)
{
    const WizardPage page = m_wizard.page();
    auto press = [](QPushButton* b) {
        // click() would still work on a hidden button, so visibility has to be asked for here.
        if (!b->isEnabled() || !b->isVisible()) return false;
        b->click();
        return true;
    };
    switch (page) {
    case WizardPage::Network:
        if (key == Qt::Key_F4) return press(Button_Next1);
        // setChecked() works on a disabled button too, so without this test F6 would switch a
        // single-machine edition to offline.
        if (key == Qt::Key_F6 && RadioButton2->isEnabled()) {
            RadioButton2->setChecked(true);
            return true;
        }
        // Both are asked: the group is disabled offline, the field alone where the edition fixes
        // the server.
        if (key == Qt::Key_F7 && GroupBox1->isEnabled() && ComboBox_Server->isEnabled()) {
            ComboBox_Server->setFocus();
            return true;
        }
        return false;
    case WizardPage::Accounts:
        if (key == Qt::Key_F3) return press(Button_Back2);
        if (key == Qt::Key_F4) return press(Button_Next2);
        return false;
    case WizardPage::Update:
        if (key == Qt::Key_F3) return press(Button_Back3);
        if (key == Qt::Key_F4) return press(Button_Next3);
        if (key == Qt::Key_F6) {
            // Stores what the tick shows; the tick itself is not toggled.
            storeUpdateTick(CheckBox_NoUpdate->isChecked());
            return true;
        }
        return false;
    case WizardPage::SignIn:
        if (key == Qt::Key_F3) return press(Button_Back4);
        if (key == Qt::Key_F4) return press(Button_Login);
        return false;
    }
    return false;
}

}   // namespace qm::pos
