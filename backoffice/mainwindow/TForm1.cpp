/*
 * Builds and runs the main window: a button panel on top, a tab control whose page 0 holds the
 * navigation frames, and a status bar. Forms are created by class name through the registry, put
 * on a DockSheet page under a tab name and found again by that name; others run modally. Closing a
 * tab asks the form first, then removes its page and frees the form. FormCreate has to succeed at
 * sign-in before the window is of use, and the first show starts the delayed reminders. Key
 * presses arrive through the application's key preview, which the destructor removes again.
 */
#include "backoffice/mainwindow/TForm1.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/mainwindow/MainMenu.h"
#include "backoffice/mainwindow/Pictures.h"
#include "backoffice/mainwindow/StartUp.h"
#include "core/session/ui/TF_Welcome.h"
#include "core/forms/FormBase.h"
#include "core/forms/Widgets.h"
#include "core/lists/ListTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/lists/ui/TF_Image_res.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "core/session/ui/SessionUi.h"
#include "core/sms/SmsBirthday.h"
#include "core/sms/SmsSendQueue.h"
#include "core/sms/SmsService.h"
#include "core/ui/UiService.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/system/Processes.h"
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qm {

namespace {

// Set by the constructor and cleared by QPointer itself when the window is destroyed, so Form1()
// returns null before and after the window's life.
QPointer<TForm1> g_form1;

// The page of a docked form.
class DockSheet : public QWidget {
public:
    explicit DockSheet(QWidget* parent) : QWidget(parent)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // Not an owning pointer; ownership comes from the widget tree. It turns null when the form is
    // destroyed, so dockedForm does not return a dead form while its page is still waiting to be
    // deleted.
    QPointer<FormBase> form;
};

DockSheet* sheetOf(const FormBase* form)
{
    // Starts at the form's parent and climbs until a page is found, so it also works if a layout
    // or container sits in between. A null, modal or already detached form yields null. DockSheet
    // has no Q_OBJECT macro, so dynamic_cast is used and not qobject_cast.
    for (QWidget* w = form ? form->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* sheet = dynamic_cast<DockSheet*>(w)) return sheet;
    return nullptr;
}

// The office-style hint: the title "系统提示", the description, and for controls with Tag 98
// the help line with the shortcut.
QString officeHint(const QString& description, const QString& shortcut)
{
    // The hint is rich text, so the description and shortcut are escaped; a character such as <
    // would otherwise be read as markup.
    QString hint = QStringLiteral("<b>系统提示</b><br>") + description.toHtmlEscaped();
    if (!shortcut.isEmpty())
        hint += QStringLiteral("<br><span style=\"color:#5a6b7d;\">") + shortcut.toHtmlEscaped()
            + QStringLiteral("</span>");
    return hint;
}

// A frame class that no subsystem registered yet: the module's picture and name, so the
// page does not stand empty.
QWidget* placeholderFrame(const QString& caption, const QString& subtitle, const QColor& colour, QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setProperty("placeholder", true);
    auto* layout = new QVBoxLayout(frame);
    layout->addStretch(2);
    auto* picture = new QLabel(frame);
    picture->setPixmap(pictures::tileIcon(caption.left(1), colour, 96).pixmap(96, 96));
    picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture);
    auto* title = new QLabel(caption, frame);
    title->setAlignment(Qt::AlignCenter);
    QFont f = title->font();
    f.setPixelSize(28);
    f.setBold(true);
    title->setFont(f);
    title->setStyleSheet(QStringLiteral("color: #5a7696;"));
    layout->addWidget(title);
    auto* hint = new QLabel(subtitle, frame);
    hint->setObjectName(QStringLiteral("Subtitle"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(QStringLiteral("color: #8aa0b8;"));
    layout->addWidget(hint);
    layout->addStretch(3);
    return frame;
}

// The selectors match object names, so renaming AdvPanel1, NavPanel, FrameStack or Banner in the
// build methods would silently drop that part's look.
const QString kStyle = QStringLiteral(
    "QWidget#AdvPanel1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2f6db5, stop:1 #1d4e89); }"
    "QWidget#AdvPanel1 QToolButton { color: white; border: 1px solid transparent; border-radius: 4px; padding: 2px "
    "4px; }"
    "QWidget#AdvPanel1 QToolButton:hover { background: rgba(255,255,255,40); border-color: rgba(255,255,255,90); }"
    "QLabel#Banner { color: white; }"
    "QFrame#NavPanel { background: #e8eff7; border-right: 1px solid #b9c9da; }"
    "QFrame#NavPanel QToolButton { border: 1px solid transparent; border-radius: 4px; padding: 4px; color: #1d3b5e; }"
    "QFrame#NavPanel QToolButton:hover { background: #d5e3f2; }"
    "QFrame#NavPanel QToolButton:checked { background: #c2d7ee; border-color: #7fa3c9; font-weight: bold; }"
    "QStackedWidget#FrameStack { background: #f7fafd; }");

}   // namespace

TForm1* Form1() { return g_form1.data(); }

bool reminderAtStart()
{
    return IniFile::sysSetup().readBool(QStringLiteral("F_Remind"), QStringLiteral("CheckBox1"), true);
}

// The build order matters. The panel and page control must exist before they are added to the
// layout, and buildNavigationPage creates frames through the registry, so frame classes have to be
// registered before this constructor runs. The timers are only prepared here: FormCreate starts
// Timer5, and FormShow starts the other two.
TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    g_form1 = this;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("云岚电脑销售管理系统"));
    resize(1200, 760);
    setStyleSheet(kStyle);

    auto* centre = new QWidget(this);
    auto* layout = new QVBoxLayout(centre);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(centre);

    buildTopPanel();
    layout->addWidget(AdvPanel1);
    buildNavigationPage();
    layout->addWidget(AdvPageControl1, 1);
    buildStatusBar();
    menu::build(menuBar(), this);

    const auto oneShot = [this](const char* name, int ms) {
        auto* t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setInterval(ms);
        t->setSingleShot(true);
        return t;
    };
    Timer5 = oneShot("Timer5", 7000);
    Timer_Mrtx = oneShot("Timer_Mrtx", 1000);
    Timer_jrtx = oneShot("Timer_jrtx", 5000);
    connect(Timer5, &QTimer::timeout, this, &TForm1::Timer5Timer);
    connect(Timer_Mrtx, &QTimer::timeout, this, &TForm1::Timer_MrtxTimer);
    connect(Timer_jrtx, &QTimer::timeout, this, &TForm1::Timer_jrtxTimer);

    // Key preview: the window sees Esc and F1 to F9 before any of its controls, each key once,
    // where the application delivers it.
    BackOfficeApplication::setKeyPreview([this](QWidget* w, QKeyEvent* key) { return previewKey(w, key); });
}

TForm1::~TForm1()
{
    // The installed preview captures this window, so it is removed before anything is taken apart;
    // a key press during destruction would otherwise reach a half-destroyed object.
    BackOfficeApplication::setKeyPreview({});
    // The docked forms go first, while the page control they report to still stands.
    for (int i = AdvPageControl1->count() - 1; i > 0; --i)
        if (FormBase* form = dockedForm(i)) {
            // Cuts the link that makes a dying form remove its own page. Without this, deleting
            // the form would switch pages and schedule the page's deletion in the middle of this
            // loop. Page 0 is left out because it holds no form.
            disconnect(form, &QObject::destroyed, AdvPageControl1->widget(i), nullptr);
            delete form;
        }
    // The sink also captures this window. A status text set after its destruction would otherwise
    // write to labels that no longer exist.
    setStatusPaneSink({});
}

void TForm1::buildTopPanel()
{
    AdvPanel1 = new QWidget(this);
    AdvPanel1->setObjectName(QStringLiteral("AdvPanel1"));
    AdvPanel1->setProperty("Tag", 99);
    // A plain QWidget does not paint a style sheet background unless this attribute is set, so the
    // panel's gradient depends on it.
    AdvPanel1->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(AdvPanel1);
    row->setContentsMargins(14, 4, 10, 4);
    row->setSpacing(4);

    auto* banner = new QLabel(QStringLiteral("云岚电脑销售管理系统"), AdvPanel1);
    banner->setObjectName(QStringLiteral("Banner"));
    QFont bf = banner->font();
    bf.setPixelSize(24);
    bf.setBold(true);
    banner->setFont(bf);
    row->addWidget(banner);
    row->addStretch(1);

    // One row for each button. The field is the address of the member that receives the created
    // button, so the table both describes the buttons and fills the members. The connections after
    // the loop rely on those members being set.
    struct Entry {
        QToolButton** field;
        const char* name;
        const char* glyph;
        QColor colour;
        const char* caption;
        const char* description;
        const char* shortcut;
    };
    const Entry entries[] = {
        {&AdvShapeButton2, "AdvShapeButton2", "客", QColor(0x2e, 0x9d, 0x5b), "客户管理", "客户管理", "快捷键是F2"},
        {&AdvShapeButton3, "AdvShapeButton3", "库", QColor(0xe0, 0x8a, 0x1e), "库存状况",
         "查看当前库存数量、库存分布情况、进销存变动情况。", "快捷键是F3"},
        {&AdvShapeButton4, "AdvShapeButton4", "报", QColor(0x7b, 0x4f, 0xc2), "营业报表", "查看当前的日报表、月报表。",
         "快捷键是F4"},
        {&AdvShapeButton6, "AdvShapeButton6", "醒", QColor(0xd6, 0x4b, 0x4b), "提醒查询",
         "查看客户还款、会员生日、其它情况的提醒。", "快捷键是F6"},
        {&AdvShapeButton7, "AdvShapeButton7", "换", QColor(0x1f, 0x8f, 0xa8), "换班操作", "更换其它的操作员。",
         "快捷键是F7"},
        {&AdvShapeButton8, "AdvShapeButton8", "网", QColor(0x3d, 0x7b, 0xd9), "官方网站", "访问我们的网站。", ""},
        {&AdvPOS, "AdvPOS", "POS", QColor(0xc7, 0x6b, 0x16), "前台销售", "打开前台销售端。", ""},
        {&AdvShapeButton9, "AdvShapeButton9", "信", QColor(0x4a, 0x9b, 0x2f), "短信中心", "短信群发", ""},
        {&AdvShapeButton1, "AdvShapeButton1", "退", QColor(0x8a, 0x95, 0xa3), "退出系统", "退出本系统。",
         "快捷键是Esc"},
    };
    for (const Entry& s : entries) {
        const QString shortcut = QString::fromUtf8(s.shortcut);
        QToolButton* b = makePictureButton(
            AdvPanel1, QString::fromLatin1(s.name), pictures::tileIcon(QString::fromUtf8(s.glyph), s.colour, 40),
            officeHint(QString::fromUtf8(s.description), shortcut), QString::fromUtf8(s.caption));
        b->setIconSize(QSize(40, 40));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setMinimumWidth(72);
        // Buttons with a shortcut text get Tag 98, the same condition under which officeHint adds
        // its third line. The text is only a description; the keys themselves are handled in
        // handleKey.
        if (!shortcut.isEmpty()) b->setProperty("Tag", 98);
        *s.field = b;
        row->addWidget(b);
    }
    connect(AdvShapeButton1, &QToolButton::clicked, this, &TForm1::AdvShapeButton1Click);
    connect(AdvShapeButton2, &QToolButton::clicked, this, &TForm1::AdvShapeButton2Click);
    connect(AdvShapeButton3, &QToolButton::clicked, this, &TForm1::AdvShapeButton3Click);
    connect(AdvShapeButton4, &QToolButton::clicked, this, &TForm1::AdvShapeButton4Click);
    connect(AdvShapeButton6, &QToolButton::clicked, this, &TForm1::AdvShapeButton6Click);
    connect(AdvShapeButton7, &QToolButton::clicked, this, &TForm1::AdvShapeButton7Click);
    connect(AdvShapeButton8, &QToolButton::clicked, this, &TForm1::AdvShapeButton8Click);
    connect(AdvShapeButton9, &QToolButton::clicked, this, &TForm1::AdvShapeButton9Click);
    connect(AdvPOS, &QToolButton::clicked, this, &TForm1::AdvPOSClick);
    // No address configured: a button that opens nothing would only puzzle the operator.
    AdvShapeButton8->setVisible(!IniFile(inProgramFolder(QStringLiteral("Deploy.ini")))
                                     .readString(QStringLiteral("Maker"), QStringLiteral("WebPage"))
                                     .isEmpty());

    // These trees are never shown. They serve as containers that reloadCategoryTrees fills, and
    // the panel owns and frees them.
    const auto hiddenTree = [this](const char* name) {
        auto* t = new QTreeWidget(AdvPanel1);
        t->setObjectName(QString::fromLatin1(name));
        t->setHeaderHidden(true);
        t->hide();
        return t;
    };
    RzTreeView1 = hiddenTree("RzTreeView1");
    RzTreeView2 = hiddenTree("RzTreeView2");
    RzTreeView3 = hiddenTree("RzTreeView3");
}

void TForm1::buildNavigationPage()
{
    AdvPageControl1 = makePageControl(this, QStringLiteral("AdvPageControl1"));
    AdvPageControl1->setProperty("Tag", 99);
    AdvPageControl1->setTabsClosable(true);
    AdvPageControl1->setUsesScrollButtons(true);
    AdvPageControl1->setDocumentMode(true);
    // dockedForm returns null for index 0, so a close request for the navigation page has no
    // effect.
    connect(AdvPageControl1, &QTabWidget::tabCloseRequested, this, [this](int index) {
        if (FormBase* form = dockedForm(index)) closeDockedForm(form);
    });
    connect(AdvPageControl1->tabBar(), &QTabBar::tabBarDoubleClicked, this, [this](int index) {
        // A double click on the tab row closes the form of the page clicked (the active page
        // when the click fell beside the tabs); never the navigation page.
        if (FormBase* form = dockedForm(index >= 0 ? index : AdvPageControl1->currentIndex())) closeDockedForm(form);
    });

    AdvTabSheet1 = new QWidget(AdvPageControl1);
    AdvTabSheet1->setObjectName(QStringLiteral("AdvTabSheet1"));
    auto* row = new QHBoxLayout(AdvTabSheet1);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* nav = new QFrame(AdvTabSheet1);
    nav->setObjectName(QStringLiteral("NavPanel"));
    nav->setToolTip(QStringLiteral("快速打开进货单、销售单、退货单等常用的单据"));
    auto* column = new QVBoxLayout(nav);
    column->setContentsMargins(8, 10, 8, 10);
    column->setSpacing(6);
    row->addWidget(nav);

    FrameStack = new QStackedWidget(AdvTabSheet1);
    FrameStack->setObjectName(QStringLiteral("FrameStack"));
    row->addWidget(FrameStack, 1);

    NavigationGroup = new QButtonGroup(this);
    // Exclusive, so checking one navigation button unchecks the previous one. bringFrameToFront
    // relies on this to keep the buttons in step with the visible frame.
    NavigationGroup->setExclusive(true);
    // One colour for each navigation entry, taken by position and without a range check. The array
    // has seven elements, so kNavigation must not grow beyond seven rows unless a colour is added
    // here.
    const QColor colours[] = {QColor(0x2f, 0x6d, 0xb5), QColor(0x2e, 0x9d, 0x5b), QColor(0xe0, 0x8a, 0x1e),
                              QColor(0x7b, 0x4f, 0xc2), QColor(0x5a, 0x6b, 0x7d), QColor(0xd6, 0x4b, 0x4b),
                              QColor(0x1f, 0x8f, 0xa8)};
    int i = 0;
    for (const NavigationEntry& e : kNavigation) {
        const QString caption = QString::fromUtf8(e.caption);
        const QColor colour = colours[i++];
        QToolButton* b = makePictureButton(nav, QString::fromLatin1(e.button),
                                           pictures::tileIcon(caption.left(1), colour, 36),
                                           QStringLiteral("快速打开进货单、销售单、退货单等常用的单据"), caption);
        b->setIconSize(QSize(36, 36));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setCheckable(true);
        b->setMinimumWidth(88);
        NavigationGroup->addButton(b);
        column->addWidget(b);

        const QString frameName = QString::fromLatin1(e.frame);
        // Either the registered frame or the placeholder goes into the stack, and both get the
        // entry's frame name. Lookups by name therefore find something for each entry, even for a
        // module that is not installed.
        QWidget* f = createFrame(QString::fromLatin1(e.frameClass), FrameStack);
        if (!f) f = placeholderFrame(caption, QString::fromUtf8(e.subtitle), colour, FrameStack);
        f->setObjectName(frameName);
        // Resize events of the frame reach eventFilter, which places its button panels again.
        f->installEventFilter(this);
        FrameStack->addWidget(f);
        connect(b, &QToolButton::clicked, this, [this, frameName] { bringFrameToFront(frameName); });
    }
    column->addStretch(1);

    AdvPageControl1->addTab(AdvTabSheet1, QStringLiteral("功能导航窗口  "));
    // Page 0 has no close button and is never closed.
    AdvPageControl1->tabBar()->setTabButton(0, QTabBar::RightSide, nullptr);
    // The side on which a tab's close button sits depends on the platform style, so both sides are
    // cleared.
    AdvPageControl1->tabBar()->setTabButton(0, QTabBar::LeftSide, nullptr);
}

void TForm1::buildStatusBar()
{
    RzStatusBar1 = new StatusPanes(this);
    RzStatusBar1->setObjectName(QStringLiteral("RzStatusBar1"));
    // The order of these calls fixes the pane numbers 0 to 5 used just below. Inserting a pane in
    // the middle shifts the later ones, and each pane(n) call after it has to be adjusted.
    RzStatusBar1->addPane(150);
    RzStatusBar1->addPane(190, QStringLiteral("当前操作员："));
    RzStatusBar1->addPane(230, QStringLiteral("当前账套："));
    RzStatusBar1->addPane(100);
    RzStatusBar1->addPane(220, QStringLiteral("所属分店："));
    RzStatusBar1->addPane(0, QStringLiteral("F2-客户管理 F3-库存状况 F4-营业报表 F6-提醒查询 F7-换班操作"));
    setStatusBar(RzStatusBar1);
    RzClockStatus1 = RzStatusBar1->pane(0);
    RzStatusPane1 = RzStatusBar1->pane(1);
    RzStatusPane2 = RzStatusBar1->pane(2);
    Label1 = RzStatusBar1->pane(3);
    RzStatusPane4 = RzStatusBar1->pane(4);
    RzStatusPane3 = RzStatusBar1->pane(5);
    RzClockStatus1->setObjectName(QStringLiteral("RzClockStatus1"));
    RzStatusPane1->setObjectName(QStringLiteral("RzStatusPane1"));
    RzStatusPane2->setObjectName(QStringLiteral("RzStatusPane2"));
    Label1->setObjectName(QStringLiteral("Label1"));
    RzStatusPane4->setObjectName(QStringLiteral("RzStatusPane4"));
    RzStatusPane3->setObjectName(QStringLiteral("RzStatusPane3"));

    Label1->setTextFormat(Qt::RichText);
    Label1->setText(QStringLiteral("<a href=\"change\" style=\"color:#c00000;\">点击更换账套</a>"));
    Label1->setCursor(Qt::PointingHandCursor);
    connect(Label1, &QLabel::linkActivated, this, &TForm1::Label1Click);

    auto* clock = new QTimer(this);
    const auto tick = [this] {
        RzClockStatus1->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    };
    connect(clock, &QTimer::timeout, this, tick);
    // Fills the clock at once; the timer's first tick comes a second later, and the pane would be
    // empty until then.
    tick();
    clock->start(1000);

    // Texts set during the start-up, before this window listened, and every later one.
    const auto place = [this](StatusPane pane, const QString& text) {
        switch (pane) {
        case StatusPane::Operator:
            RzStatusPane1->setText(text);
            break;
        case StatusPane::AccountSet:
            RzStatusPane2->setText(text);
            break;
        case StatusPane::Branch:
            RzStatusPane4->setText(text);
            break;
        case StatusPane::Hints:
            RzStatusPane3->setText(text);
            break;
        case StatusPane::DataKeys:
            break;   // the point of sale's pane; the back office has none
        }
    };
    for (StatusPane pane : {StatusPane::Operator, StatusPane::AccountSet, StatusPane::Branch})
        if (const QString text = statusPaneText(pane); !text.isEmpty()) place(pane, text);
    // The texts already stored are placed first, and from here on each change arrives through the
    // sink. The Hints pane is not replayed, so it keeps its list of keys at first. The lambda
    // holds this window, which is why the destructor installs an empty sink.
    setStatusPaneSink(place);

    // The SMS sign-in reports in the third pane; until it does, the pane shows the keys.
    const auto smsText = [this](const QString& text) {
        if (!text.isEmpty()) RzStatusPane3->setText(text);
    };
    smsText(SmsStatus::instance().text());
    // Shares the pane with StatusPane::Hints, so the later text wins. An empty SMS text is ignored
    // and does not wipe the pane.
    connect(&SmsStatus::instance(), &SmsStatus::textChanged, this, smsText);
}

// ---- start-up

StartUpSteps TForm1::startUpSteps()
{
    // Only collects the actions as callbacks; nothing runs here. TF_Welcome receives them in
    // FormCreate. loadTrees captures this window, so the steps must not be used after it is
    // destroyed.
    StartUpSteps steps;
    steps.initialize = [] {
        Set_Ys();
        Set_Initialization();
    };
    steps.picture = [](const QSize& size) { return pictures::splash(size); };
    steps.openServer = [] { Open_Server(); };
    steps.linkData = [] { LinkData(); };
    steps.selectAccount = [] { Select_Account(0); };
    steps.loadSetup = [] {
        Set_Setup();
        Set_Company();
    };
    steps.loadTrees = [this] { reloadCategoryTrees(); };
    steps.loadSms = [] {
        Load_Sms();
        SMS_dl();
    };
    return steps;
}

bool TForm1::FormCreate()
{
    {
        // The block destroys the welcome window before the sign-in dialog opens, so the two are
        // not on the screen together.
        TF_Welcome welcome(startUpSteps());
        welcome.exec();
    }
    // False means that the sign-in did not succeed. The rest is then skipped: no frame is chosen
    // and the birthday timer is not started. The caller has to act on the result.
    if (!U_Login(0)) return false;
    setWindowTitle(QStringLiteral("云岚电脑销售管理系统"));
    QApplication::setApplicationDisplayName(QStringLiteral("云岚电脑销售"));
    bringFrameToFront(QStringLiteral("F_Purchase1"));
    if (BirthdayGreetingSettings::fromGlobals().hysr_SMS) Timer5->start();
    return true;
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Qt sends a show event each time the window appears again after being hidden. The flag makes
    // FormShow run for the first one only, so the reminders do not start over.
    if (m_shown) return;
    m_shown = true;
    FormShow();
}

void TForm1::FormShow()
{
    // Clicks the button instead of calling bringFrameToFront, so the start takes the same path as
    // the operator's own click. The reminder window follows after one second if it is enabled, and
    // the holiday greeting after five.
    if (QToolButton* first = navigationButton(QStringLiteral("F_Purchase1"))) first->click();
    if (reminderAtStart()) Timer_Mrtx->start();
    Timer_jrtx->start();
}

void TForm1::reloadCategoryTrees()
{
    LoadTree_Ghslx(RzTreeView3);
    LoadTree_Khlx(RzTreeView2);
    LoadTree_Splx(RzTreeView1);
}

// ---- frames

QWidget* TForm1::frame(const QString& frameName) const
{
    // Looks at direct children only, so a control nested inside some frame cannot be mistaken for
    // a frame of the same name.
    return FrameStack->findChild<QWidget*>(frameName, Qt::FindDirectChildrenOnly);
}

QToolButton* TForm1::navigationButton(const QString& frameName) const
{
    for (const NavigationEntry& e : kNavigation)
        if (frameName == QLatin1String(e.frame))
            return AdvTabSheet1->findChild<QToolButton*>(QString::fromLatin1(e.button));
    return nullptr;
}

void TForm1::bringFrameToFront(const QString& frameName)
{
    QWidget* f = frame(frameName);
    if (!f) return;
    FrameStack->setCurrentWidget(f);
    // setChecked does not emit clicked, so this does not call bringFrameToFront again. It matters
    // when the frame is changed by code and not by its button, as in FormCreate.
    if (QToolButton* b = navigationButton(frameName)) b->setChecked(true);
    placeFramePanels(f);
}

QString TForm1::frontFrame() const
{
    return FrameStack->currentWidget() ? FrameStack->currentWidget()->objectName() : QString();
}

// Tells the caller whether a control was there to click, not whether a form opened. A button is
// clicked like any other, and a disabled one still counts as clicked although it ignores the call.
bool TForm1::clickFrameControl(const QString& frameName, const QString& controlName)
{
    QWidget* f = frame(frameName);
    QWidget* control = f ? f->findChild<QWidget*>(controlName) : nullptr;
    if (!control) return false;
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->click();
        return true;
    }
    // Label-like controls are not buttons but may offer an invokable method named click.
    // invokeMethod returns false if there is none, which sends the menu to its fallback.
    return QMetaObject::invokeMethod(control, "click");
}

// The frames' button panels follow the frame's width, where a frame places them itself.
void TForm1::placeFramePanels(QWidget* f)
{
    if (!f) return;
    // Returns the named direct child only if this method may move it. A panel managed by the
    // owner's layout gives null, since the layout would undo a manual move at its next pass. The
    // callers therefore test for null before each move.
    const auto panel = [](const QWidget* owner, const char* name) -> QWidget* {
        if (!owner) return nullptr;
        QWidget* p = owner->findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
        // A panel in a layout is the layout's to place.
        if (p && owner->layout() && owner->layout()->indexOf(p) >= 0) return nullptr;
        return p;
    };
    const QString name = f->objectName();
    const int w = f->width();
    QWidget* p1 = panel(f, "RzPanel1");
    QWidget* p2 = panel(f, "RzPanel2");
    // These two frames have their panel centred. With a frame 1000 wide and a panel 400 wide, the
    // panel's left edge is at 500 - 200 = 300.
    if (name == QLatin1String("F_Setup1") || name == QLatin1String("F_Money1")) {
        if (p1) p1->move(w / 2 - p1->width() / 2, 40);
    } else if (name == QLatin1String("F_Wxgl1")) {
        // Where the money frame's panel stands.
        const QWidget* money = panel(frame(QStringLiteral("F_Money1")), "RzPanel1");
        // Uses the money panel's width to find the left edge, so both panels start at the same x
        // on frames of equal width even if their own widths differ. Without a movable money panel,
        // this one is centred by its own width.
        if (p2) p2->move(w / 2 - (money ? money->width() : p2->width()) / 2, 40);
    } else {
        // The main panel moves left by half the side panel's width, and the side panel sits 2
        // pixels from the right edge. With w = 1000, p1 400 wide and p2 200 wide, p1 goes to 500 -
        // 200 - 100 = 200 and p2 to 1000 - 200 - 2 = 798.
        const int half2 = p2 ? p2->width() / 2 : 0;
        if (p1) p1->move(w / 2 - p1->width() / 2 - half2, 40);
        if (p2) p2->move(w - p2->width() - 2, 45);
    }
}

// ---- docked forms

bool FindForm(const QString& /*formClass*/, const QString& T_Name)
{
    // Searches the widgets of the whole application and not just the tabs, so a form of that name
    // outside the page control counts as well. The class name is not considered; the object name
    // alone decides.
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* w : widgets)
        if (qobject_cast<FormBase*>(w) && w->objectName() == T_Name) return true;
    return false;
}

FormBase* Load_TabSheet(const QString& formClass, const QString& formStr)
{
    TForm1* main = Form1();
    return main ? main->Load_TabSheet(formClass, formStr) : nullptr;
}

void CloseDockForm(FormBase* form)
{
    DockSheet* sheet = sheetOf(form);
    if (!sheet) return;
    // QTabWidget keeps its pages in an internal stacked widget, so the tab control is the page's
    // grandparent and not its parent.
    if (auto* pages = qobject_cast<QTabWidget*>(sheet->parentWidget() ? sheet->parentWidget()->parentWidget()
                                                                      : nullptr)) {
        const int index = pages->indexOf(sheet);
        // Moves to the left neighbour before the page goes, for example from page 3 to page 2.
        // Otherwise the tab bar would choose the next page by its own rule.
        if (index > 0) pages->setCurrentIndex(index - 1);
    }
    form->hide();
    // The form is detached before its page is deleted, because deleting the page would delete its
    // children too. The caller keeps the form and must free it. Deleting the page also ends the
    // destroyed connection made in Load_TabSheet, so that handler does not run later for this
    // form.
    form->setParent(nullptr);
    delete sheet;
}

FormBase* TForm1::Load_TabSheet(const QString& formClass, const QString& formStr)
{
    ui::BusyCursor busy;
    // A name that is already docked is brought forward and not created twice. If the name belongs
    // to a widget outside the tabs, the loop finds no match and a new form is created below.
    if (FindForm(formClass, formStr)) {
        // The open form of that name, wherever its variable points.
        for (int i = 1; i < AdvPageControl1->count(); ++i)
            if (FormBase* form = dockedForm(i); form && form->objectName() == formStr) {
                AdvPageControl1->setCurrentIndex(i);
                return form;
            }
    }
    // Placed before createForm so that it covers the server requests made while the form is being
    // built.
    ServerAction loading;
    FormBase* form = createForm(formClass);
    if (!form) {
        tellMissing(formClass);
        return nullptr;
    }
    // A form that could not read its data from the server would stand empty: the operator
    // has been told once why, and nothing opens.
    if (loading.failed()) {
        // The form has no page yet, so a plain delete is enough and no tab has to be removed. The
        // registry's pointer to it clears itself.
        delete form;
        return nullptr;
    }
    auto* sheet = new DockSheet(AdvPageControl1);
    Adv_Ts = sheet;
    sheet->setObjectName(formStr);
    sheet->form = form;
    // The tab name becomes the object name, which is what FindForm and the search above compare.
    // Without it, the same command would open another tab each time.
    form->setObjectName(formStr);
    form->setDocked(true);
    form->setParent(sheet);
    sheet->layout()->addWidget(form);
    // The QPointer guards against a request that arrives after the form is gone; closeDockedForm
    // would otherwise work on a dead pointer.
    connect(form, &FormBase::closeRequested, this, [this, f = QPointer<FormBase>(form)] {
        if (f) closeDockedForm(f);
    });
    // A form that frees itself takes its page along.
    connect(form, &QObject::destroyed, sheet, [this, sheet] {
        const int index = AdvPageControl1->indexOf(sheet);
        if (index > 0 && index == AdvPageControl1->currentIndex()) AdvPageControl1->setCurrentIndex(index - 1);
        // The handler runs inside the form's destructor while the page is still its parent, so the
        // page is deleted later from the event loop and not at once. The page is the connection's
        // context, so the handler cannot run after the page is gone.
        sheet->deleteLater();
    });
    const int index = AdvPageControl1->addTab(sheet, form->windowTitle());
    form->show();
    AdvPageControl1->setCurrentIndex(index);
    return form;
}

FormBase* TForm1::dockedForm(int index) const
{
    // Page 0 and an index of -1 both give null. The close paths rely on this to leave the
    // navigation page alone, and the key handling uses it to tell whether a form is active.
    if (index <= 0 || index >= AdvPageControl1->count()) return nullptr;
    auto* sheet = dynamic_cast<DockSheet*>(AdvPageControl1->widget(index));
    return sheet ? sheet->form.data() : nullptr;
}

FormBase* TForm1::activeDockedForm() const { return dockedForm(AdvPageControl1->currentIndex()); }

bool TForm1::closeDockedForm(FormBase* form)
{
    // A form without a page is refused, which also covers a second request after CloseDockForm has
    // already detached the form.
    if (!form || !sheetOf(form)) return false;
    if (!form->close()) return false;   // the form kept itself open (unsaved work, say)
    CloseDockForm(form);
    // Deferred, because this method can be running inside a signal sent by the form itself, such
    // as closeRequested. Deleting it at once would destroy the sender while its code is still on
    // the stack.
    form->deleteLater();
    return true;
}

void TForm1::TabClose()
{
    if (FormBase* form = activeDockedForm()) closeDockedForm(form);
}

// ---- keys

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // The frames' panels follow the frame's size.
    if (event->type() == QEvent::Resize && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->parentWidget() == FrameStack)
        placeFramePanels(static_cast<QWidget*>(watched));
    // False lets the event go on to the frame, which still has to handle its own resize.
    return false;
}

bool TForm1::previewKey(QWidget* w, QKeyEvent* key)
{
    // While handleKey forwards a key to a form, the same key may be delivered again and must not
    // be taken a second time. Keys for other windows, and keys pressed while a modal dialog is
    // open, are also left to their receiver.
    if (m_forwarding || w->window() != this || QApplication::activeModalWidget()) return false;
    // A key that lands inside the active tab's form goes through that form's own key preview;
    // from there it belongs to the control (a cell editor's Esc cancels the edit) and then to
    // the form.
    if (FormBase* form = activeDockedForm(); form && (w == form || form->isAncestorOf(w))) return false;
    if (!handleKey(key)) return false;
    key->accept();
    return true;
}

bool TForm1::handleKey(QKeyEvent* event)
{
    const int key = event->key();
    // The range test works because the F1 to F9 key codes are consecutive. Other keys, F10 among
    // them, go on to the control as usual.
    if (key != Qt::Key_Escape && (key < Qt::Key_F1 || key > Qt::Key_F9)) return false;
    if (FormBase* form = activeDockedForm()) {
        m_forwarding = true;
        // previewKey has already let keys inside the form pass, so this point is reached when the
        // focus is elsewhere in the window, for example on the tab bar. The active form gets the
        // key, and it counts as used whether or not the form reacted, so the window's own
        // shortcuts work only on the navigation page.
        form->forwardKey(event);
        m_forwarding = false;
        return true;
    }
    if (AdvPageControl1->currentIndex() != 0) return false;   // a page without a form
    switch (key) {
    case Qt::Key_Escape:
        // Goes through closeEvent, so Esc asks for confirmation just like the exit button.
        close();
        break;
    case Qt::Key_F2:
        // The shortcuts click the panel buttons instead of calling the handlers, so key and mouse
        // share one path, including the rights tests made there.
        AdvShapeButton2->click();
        break;
    case Qt::Key_F3:
        AdvShapeButton3->click();
        break;
    case Qt::Key_F4:
        AdvShapeButton4->click();
        break;
    case Qt::Key_F6:
        AdvShapeButton6->click();
        break;
    case Qt::Key_F7:
        AdvShapeButton7->click();
        break;
    default:
        break;   // F1, F5, F8 and F9 do nothing here
    }
    return true;
}

// ---- closing

void TForm1::closeEvent(QCloseEvent* event)
{
    // No is the preselected answer, so a hasty Enter does not end the program. Anything other than
    // Yes ignores the event and keeps the window open; the clearing and the SMS shutdown happen
    // only after a Yes.
    if (ui::messageBox(QStringLiteral("是否要退出该系统?"), ui::kCaptionConfirm, ui::Icon::Question, ui::Buttons::YesNo,
                       ui::Answer::No)
        != ui::Answer::Yes) {
        event->ignore();
        return;
    }
    event->accept();
    pub().Ware_Name.clear();
    finishSmsSending();
}

// ---- commands

void TForm1::tellMissing(const QString& formClass) { tellFormMissing(formClass); }

// False means only that no form could be created, and the caller decides how to report that: the
// buttons tell the operator, while the start-up timer just writes to the log. A failed load
// returns true, because a message has already been shown and a second one about a missing module
// would be wrong.
bool TForm1::showModalForm(const QString& formClass, const std::function<void(FormBase*)>& prepare)
{
    std::unique_ptr<FormBase> form;
    ServerAction loading;
    {
        ui::BusyCursor busy;
        form.reset(createForm(formClass));
    }
    if (!form) return false;
    if (loading.failed()) return true;   // told once already; an empty form is not shown
    // Runs after the form has been created and loaded but before exec, the last moment to set its
    // controls, since exec returns only after the form is closed. The form is destroyed when this
    // method returns, so prepare must not keep the pointer.
    if (prepare) prepare(form.get());
    form->exec();
    return true;
}

void TForm1::AdvShapeButton1Click() { close(); }

void TForm1::AdvShapeButton2Click()
{
    // Uses the same frame control as the 客户设置 menu item, and leaves the rights test to that
    // control's handler.
    if (!clickFrameControl(QStringLiteral("F_Setup1"), QStringLiteral("AdvShapeButton4")))
        tellMissing(QStringLiteral("TF_Setup"));
}

void TForm1::AdvShapeButton3Click()
{
    if (TestRight(rights::StockQuery)) Load_TabSheet(QStringLiteral("TF_KC_Stock"), QStringLiteral("F_KC_Stock"));
}

void TForm1::AdvShapeButton4Click()
{
    // The right is tested first, so a refusal builds no form. A missing class needs no handling
    // here because Load_TabSheet reports it.
    if (TestRight(rights::BusinessReport)) Load_TabSheet(QStringLiteral("TF_yybb"), QStringLiteral("F_yybb"));
}

void TForm1::AdvShapeButton6Click()
{
    if (!showModalForm(QStringLiteral("TF_Remind"))) tellMissing(QStringLiteral("TF_Remind"));
}

void TForm1::AdvShapeButton7Click()
{
    // Presets the period of the shift: from the sign-in time to now. Each picker is looked up by
    // name and skipped if the form does not have it. The conversion error is caught inside the
    // callback, so an unreadable date does not keep the form from opening.
    const bool shown = showModalForm(QStringLiteral("TF_jb"), [](FormBase* form) {
        if (auto* from = form->findChild<QDateTimeEdit*>(QStringLiteral("AdvDateTimePicker1"))) {
            try {
                from->setDateTime(ChangeDateTime(pub().Dl_Date));
            } catch (const std::exception& e) {
                // A sign-in time that does not read as a date: the picker keeps its value.
                qWarning().noquote() << "Sign-in time unreadable:" << pub().Dl_Date << e.what();
            }
        }
        if (auto* to = form->findChild<QDateTimeEdit*>(QStringLiteral("AdvDateTimePicker2")))
            to->setDateTime(QDateTime::currentDateTime());
    });
    if (!shown) tellMissing(QStringLiteral("TF_jb"));
}

void TForm1::AdvShapeButton8Click()
{
    // Read again at each click, so the address in the file at that moment is used. The check for
    // an empty value repeats the condition under which the button is hidden.
    const QString page = IniFile(inProgramFolder(QStringLiteral("Deploy.ini")))
                             .readString(QStringLiteral("Maker"), QStringLiteral("WebPage"));
    if (!page.isEmpty()) openDocument(page);
}

void TForm1::AdvShapeButton9Click()
{
    if (!showModalForm(QStringLiteral("TF_SMS"))) tellMissing(QStringLiteral("TF_SMS"));
}

void TForm1::AdvPOSClick()
{
    // From the program folder only: a program of that name elsewhere on the search path is
    // not ours to start. Not there: told as every module that is not installed.
    if (!startProgram(QStringLiteral("QMTavo_POS"))) tellMissing(QStringLiteral("QMTavo_POS"));
}

void TForm1::Label1Click()
{
    // The callback repeats the tree and SMS steps of the start-up, so that the category trees and
    // the SMS sign-in are renewed together with the account set.
    changeAccountSet([this] {
        reloadCategoryTrees();
        Load_Sms();
        SMS_dl();
    });
}

void TForm1::Timer5Timer()
{
    Timer5->stop();
    Send_Hysr();
}

void TForm1::Timer_MrtxTimer()
{
    Timer_Mrtx->stop();
    // Nobody asked for this window, so a missing class goes to the log only. AdvShapeButton6Click
    // opens the same form on request and does tell the operator.
    if (!showModalForm(QStringLiteral("TF_Remind")))
        qWarning().noquote() << "No reminder window: TF_Remind is not registered";
}

void TForm1::Timer_jrtxTimer()
{
    Timer_jrtx->stop();
    // The date is taken when the timer fires, not when the window is built.
    showHolidayGreeting(QDate::currentDate());
}

}   // namespace qm
