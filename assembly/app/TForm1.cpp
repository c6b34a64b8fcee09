/*
 * Runs the front desk's main window, where parts are listed on a sheet, priced for a customer and
 * saved as a sale or a temporary document. The constructor builds the controls; FormCreate then
 * runs the start-up steps, the sign-in and the loading of lists that need an operator. Templates,
 * the part picker and recalled documents change the shared member sheet, and showSheet then
 * redraws the grid. Saving checks the sheet, sends header and lines, and ends in NextSheet.
 * m_saveKey and Temp_ID tie the sheet on screen to an earlier attempt or a stored document, so
 * code that replaces the sheet must consider both.
 */
#include "assembly/app/TForm1.h"
#include "assembly/app/DeskStartUp.h"
#include "assembly/sheet/DeskQueries.h"
#include "assembly/sheet/DeskSession.h"
#include "assembly/sheet/DeskTemplates.h"
#include "assembly/ui/DeskCheckout.h"
#include "assembly/ui/DeskDialogs.h"
#include "assembly/ui/DeskPickers.h"
#include "assembly/ui/TF_Style.h"
#include "assembly/ui/TF_Style_Access.h"
#include "assembly/ui/TF_djcx.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/GridVariants.h"
#include "core/lists/ui/ListFillers.h"
#include "core/lists/ui/TF_Image.h"
#include "core/lists/ui/TF_Image_res.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "core/session/ui/SessionUi.h"
#include "core/staff/ui/TF_Set_PersonnelAdd.h"
#include "core/ui/UiService.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/report/widgets/ReportDesigner.h"
#include "platform/system/Processes.h"
#include "platform/sql/SqlDatabase.h"
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qm::desk {

namespace {

// Set by the constructor and cleared by Qt when the window is destroyed, so Form1() gives null
// before and after the window's life and callers have to test it.
QPointer<TForm1> g_form1;

// Serves both as the window's object name and as the section of the set-up file that holds the
// remembered box positions; with another value the stored positions would no longer be found.
const QString kForm1 = QStringLiteral("Form1");

// A null box gives an empty list, the same as a box without entries.
QStringList comboItems(const QComboBox* box)
{
    QStringList out;
    if (box)
        for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

QToolButton* topButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon, const QString& hint)
{
    QToolButton* b = makePictureButton(parent, QLatin1String(name), parent->style()->standardIcon(icon), hint);
    b->setIconSize(QSize(32, 32));
    b->setAutoRaise(true);
    return b;
}

QPushButton* panelButton(QWidget* parent, const char* name, const QString& text)
{
    return makeButton(parent, name, text);
}

}   // namespace

TForm1* Form1() { return g_form1.data(); }

// ---- creation

TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    g_form1 = this;
    setObjectName(kForm1);
    setWindowTitle(QStringLiteral("云岚电脑行业前台装机"));
    resize(1200, 720);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Panel_Main"));
    setCentralWidget(central);
    // This layout has to exist before buildHeader runs, because that method adds its panel to the
    // host's layout itself. The order of the calls below is the order on screen: top panel,
    // header, grid. The grid alone has a stretch factor, so it takes the spare height.
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(4, 4, 4, 4);
    buildTopPanel();
    outer->addWidget(Panel_Top);
    buildHeader(central);
    buildGrid(central);
    outer->addWidget(AdvStringGrid1, 1);
    // The customer panel is left out of the layout on purpose: it floats over the grid and gets
    // its place from placeCustomerPanel.
    buildCustomerPanel(central);
    buildMenus();

    RzStatusBar1 = new StatusPanes(this);
    RzStatusBar1->setObjectName(QStringLiteral("RzStatusBar1"));
    RzStatusBar1->addPane(160);   // the clock
    RzStatusBar1->addPane(220);   // the operator
    RzStatusBar1->addPane(220);   // the branch
    RzStatusBar1->addPane(200);
    setStatusBar(RzStatusBar1);
    // The pane numbers follow the order of the addPane calls above, with 0 kept for the clock.
    // Adding a pane in between shifts the numbers used here. The sink captures this window, so the
    // destructor has to take it back.
    setStatusPaneSink([this](StatusPane pane, const QString& text) {
        if (pane == StatusPane::Operator) RzStatusBar1->setPaneText(1, text);
        if (pane == StatusPane::Branch) RzStatusBar1->setPaneText(2, text);
        if (pane == StatusPane::AccountSet) RzStatusBar1->setPaneText(3, text);
    });
    Timer_Clock = new QTimer(this);
    Timer_Clock->setObjectName(QStringLiteral("Timer_Clock"));
    const auto tick = [this] {
        RzStatusBar1->setPaneText(0, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    };
    // Called once by hand, since the timer's first tick comes a second later and the pane would be
    // blank until then.
    tick();
    connect(Timer_Clock, &QTimer::timeout, this, tick);
    Timer_Clock->start(1000);
    // Fires once, five seconds after FormShow starts it, so the greeting does not compete with the
    // window's first appearance.
    Timer_jrtx = new QTimer(this);
    Timer_jrtx->setObjectName(QStringLiteral("Timer_jrtx"));
    Timer_jrtx->setSingleShot(true);
    Timer_jrtx->setInterval(5000);
    connect(Timer_jrtx, &QTimer::timeout, this, [] { showHolidayGreeting(QDate::currentDate()); });

    // The hidden lists and trees the start-up fills.
    ComboBox1 = makeComboBox(this, QStringLiteral("ComboBox1"));
    ComboBox1->hide();
    RzTreeView1 = new QTreeWidget(this);
    RzTreeView1->setObjectName(QStringLiteral("RzTreeView1"));
    RzTreeView1->hide();
    RzTreeView2 = new QTreeWidget(this);
    RzTreeView2->setObjectName(QStringLiteral("RzTreeView2"));
    RzTreeView2->hide();

    // Load_Style_Default is reached through this hook, not by a direct call from the methods here.
    // It captures the window and is taken back in the destructor.
    setTemplatesLoader([this] { Load_Style_Default(); });
    Kh_SQL = customerListSql();
    // Installed on the application, so eventFilter sees the events of every object in the main
    // thread, dialogs included, and must narrow them down itself.
    qApp->installEventFilter(this);
}

// The status sink and the templates loader both hold a pointer to this window. They are replaced
// by empty functions while the window still exists, so that neither can be called on a destroyed
// object.
TForm1::~TForm1()
{
    qApp->removeEventFilter(this);
    setStatusPaneSink({});
    setTemplatesLoader({});
}

void TForm1::buildTopPanel()
{
    Panel_Top = new QWidget(this);
    Panel_Top->setObjectName(QStringLiteral("Panel_Top"));
    auto* l = new QHBoxLayout(Panel_Top);
    l->setContentsMargins(0, 0, 0, 0);
    auto* title = makeLabel(Panel_Top, QStringLiteral("Label_Title"), QStringLiteral("电脑配置单"));
    QFont f = title->font();
    f.setPixelSize(22);
    f.setBold(true);
    title->setFont(f);
    l->addWidget(title);
    l->addStretch();
    AdvShapeButton1 = topButton(Panel_Top, "AdvShapeButton1", QStyle::SP_BrowserReload, QStringLiteral("更换操作员"));
    AdvShapeButton2 = topButton(Panel_Top, "AdvShapeButton2", QStyle::SP_FileDialogDetailedView,
                                QStringLiteral("模板管理"));
    AdvShapeButton3 = topButton(Panel_Top, "AdvShapeButton3", QStyle::SP_FileDialogContentsView,
                                QStringLiteral("单据查询"));
    AdvShapeButton4 = topButton(Panel_Top, "AdvShapeButton4", QStyle::SP_DialogSaveButton,
                                QStringLiteral("保存配置单"));
    AdvShapeButton5 = topButton(Panel_Top, "AdvShapeButton5", QStyle::SP_ArrowDown, QStringLiteral("更多功能"));
    AdvShapeButton6 = topButton(Panel_Top, "AdvShapeButton6", QStyle::SP_DialogCloseButton, QStringLiteral("退出"));
    for (QToolButton* b :
         {AdvShapeButton1, AdvShapeButton2, AdvShapeButton3, AdvShapeButton4, AdvShapeButton5, AdvShapeButton6})
        l->addWidget(b);
    // A successful change of operator goes through signedIn and therefore starts the next sheet; a
    // cancelled one leaves the window as it is.
    connect(AdvShapeButton1, &QToolButton::clicked, this, [this] { U_Login(1); });
    connect(AdvShapeButton2, &QToolButton::clicked, this, &TForm1::openTemplateManager);
    connect(AdvShapeButton3, &QToolButton::clicked, this, &TForm1::openDocumentQuery);
    connect(AdvShapeButton4, &QToolButton::clicked, this, &TForm1::saveButton);
    // PopupMenu1 is looked up at the click, not here: buildMenus creates it later in the
    // constructor.
    connect(AdvShapeButton5, &QToolButton::clicked, this,
            [this] { PopupMenu1->popup(AdvShapeButton5->mapToGlobal(QPoint(0, AdvShapeButton5->height()))); });
    // Goes through closeEvent, so the question about leaving is asked here as well.
    connect(AdvShapeButton6, &QToolButton::clicked, this, &QWidget::close);
}

void TForm1::buildHeader(QWidget* host)
{
    auto* header = new QWidget(host);
    header->setObjectName(QStringLiteral("Panel_Head"));
    auto* g = new QGridLayout(header);
    g->setContentsMargins(0, 2, 0, 2);
    AdvComboBox2 = makeComboBox(header, QStringLiteral("AdvComboBox2"));
    SpeedButton_Yg = new QToolButton(header);
    SpeedButton_Yg->setObjectName(QStringLiteral("SpeedButton_Yg"));
    SpeedButton_Yg->setText(QStringLiteral("+"));
    SpeedButton_Yg->setToolTip(QStringLiteral("添加员工"));
    AdvComboBox1 = makeComboBox(header, QStringLiteral("AdvComboBox1"));
    AdvComboBox4 = makeComboBox(header, QStringLiteral("AdvComboBox4"));
    CheckBox1 = makeCheckBox(header, QStringLiteral("CheckBox1"), QStringLiteral("默认使用空白模板"), true);
    AdvEdit1 = makeEdit(header, QStringLiteral("AdvEdit1"));
    SpeedButton_Kh = new QToolButton(header);
    SpeedButton_Kh->setObjectName(QStringLiteral("SpeedButton_Kh"));
    SpeedButton_Kh->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    SpeedButton_Kh->setToolTip(QStringLiteral("查找客户"));
    AdvEdit3 = makeEdit(header, QStringLiteral("AdvEdit3"));
    AdvComboBox3 = makeComboBox(header, QStringLiteral("AdvComboBox3"));
    SpeedButton_Fk = new QToolButton(header);
    SpeedButton_Fk->setObjectName(QStringLiteral("SpeedButton_Fk"));
    SpeedButton_Fk->setText(QStringLiteral("+"));
    SpeedButton_Fk->setToolTip(QStringLiteral("添加付款方式"));
    DateTimePicker2 = makeDateEdit(header, QStringLiteral("DateTimePicker2"));
    AdvEdit12 = makeEdit(header, QStringLiteral("AdvEdit12"));

    // Joins a field and its small button without a gap into one widget, so that the two fill a
    // single grid cell and the field takes the spare width.
    const auto pair = [&](QWidget* a, QWidget* b) {
        auto* w = new QWidget(header);
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        l->addWidget(a, 1);
        l->addWidget(b);
        return w;
    };
    g->addWidget(new QLabel(QStringLiteral("装机顾问："), header), 0, 0);
    g->addWidget(pair(AdvComboBox2, SpeedButton_Yg), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("仓库："), header), 0, 2);
    g->addWidget(AdvComboBox1, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("选择模板："), header), 0, 4);
    g->addWidget(AdvComboBox4, 0, 5);
    g->addWidget(CheckBox1, 0, 6);
    g->addWidget(new QLabel(QStringLiteral("客户名称："), header), 1, 0);
    g->addWidget(pair(AdvEdit1, SpeedButton_Kh), 1, 1);
    g->addWidget(new QLabel(QStringLiteral("联系电话："), header), 1, 2);
    g->addWidget(AdvEdit3, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("付款方式："), header), 1, 4);
    g->addWidget(pair(AdvComboBox3, SpeedButton_Fk), 1, 5);
    g->addWidget(new QLabel(QStringLiteral("日期："), header), 2, 0);
    g->addWidget(DateTimePicker2, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("备注信息："), header), 2, 2);
    g->addWidget(AdvEdit12, 2, 3, 1, 4);
    // Columns 1, 3 and 5 hold the fields; the label columns between them keep their natural width.
    for (int c : {1, 3, 5}) g->setColumnStretch(c, 1);
    // The cast is unchecked: the host must already carry a QVBoxLayout, as the constructor gives
    // it.
    static_cast<QVBoxLayout*>(host->layout())->addWidget(header);

    // Stores the box's index under its object name at each change, whether made by the operator or
    // by code. Clearing or refilling a box also changes the index, so the methods that refill one
    // of these boxes block its signals first; otherwise the stored choice would be overwritten
    // before it is read back.
    const auto remember = [this](QComboBox* box) {
        connect(box, &QComboBox::currentIndexChanged, this, [box](int index) {
            IniFile ini = IniFile::sysSetup();
            ini.writeInteger(kForm1, box->objectName(), index);
        });
    };
    remember(AdvComboBox1);
    remember(AdvComboBox2);
    remember(AdvComboBox3);
    // Qt sends activated for the operator's choice but not for setCurrentIndex. Code that selects
    // a template therefore has to call AdvComboBox4Change itself, as NextSheet does. The same
    // holds for the next line: clicked is not sent by setChecked.
    connect(AdvComboBox4, &QComboBox::activated, this, [this] { AdvComboBox4Change(); });
    connect(CheckBox1, &QCheckBox::clicked, this, &TForm1::CheckBox1Click);
    connect(SpeedButton_Kh, &QToolButton::clicked, this, &TForm1::showCustomerPanel);
    connect(SpeedButton_Yg, &QToolButton::clicked, this, &TForm1::addSalesperson);
    connect(SpeedButton_Fk, &QToolButton::clicked, this, &TForm1::addPaymentMethod);
}

void TForm1::buildGrid(QWidget* host)
{
    // The grid works directly on the member sheet. The list function reads ComboBox1 when it is
    // called, which matters because that box is created after the grid, and a later refill is seen
    // without telling the grid.
    AdvStringGrid1 = new SheetGrid(
        &sheet, [this] { return comboItems(ComboBox1); }, host);
    AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
    connect(AdvStringGrid1, &SheetGrid::pickRequested, this, &TForm1::SelectSP);
    // Scroll areas report the menu position in viewport coordinates, so the viewport and not the
    // grid has to translate it to the screen.
    connect(AdvStringGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(AdvStringGrid1->viewport()->mapToGlobal(at)); });
}

void TForm1::buildCustomerPanel(QWidget* host)
{
    Panel_Kh = new QFrame(host);
    Panel_Kh->setObjectName(QStringLiteral("Panel_Kh"));
    Panel_Kh->setFrameShape(QFrame::Box);
    // Child widgets paint no background by default; without this the grid below would show through
    // the panel.
    Panel_Kh->setAutoFillBackground(true);
    auto* l = new QVBoxLayout(Panel_Kh);
    auto* bar = new QHBoxLayout;
    Button_KhAdd = panelButton(Panel_Kh, "Button_KhAdd", QStringLiteral("添加"));
    Button_KhChange = panelButton(Panel_Kh, "Button_KhChange", QStringLiteral("修改"));
    Button_KhDelete = panelButton(Panel_Kh, "Button_KhDelete", QStringLiteral("删除"));
    Button_KhChoose = panelButton(Panel_Kh, "Button_KhChoose", QStringLiteral("选中"));
    Button_KhExit = panelButton(Panel_Kh, "Button_KhExit", QStringLiteral("退出"));
    for (QPushButton* b : {Button_KhAdd, Button_KhChange, Button_KhDelete, Button_KhChoose, Button_KhExit})
        bar->addWidget(b);
    bar->addSpacing(16);
    bar->addWidget(new QLabel(QStringLiteral("查询信息："), Panel_Kh));
    AdvEdit_Kh = makeEdit(Panel_Kh, QStringLiteral("AdvEdit_Kh"));
    bar->addWidget(AdvEdit_Kh, 1);
    l->addLayout(bar);
    DBGridEh1 = new DataGrid(Panel_Kh);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    l->addWidget(DBGridEh1, 1);
    Panel_Kh->hide();

    const auto col = [](const char* field, const char* title, int width) {
        return GridColumn{QLatin1String(field), QString::fromUtf8(title), width};
    };
    QList<GridColumn> columns{
        col("C_ID", "客户编号", 90),    col("C_Name", "客户名称", 160),    col("NoteName", "客户类型", 90),
        col("C_Linkman", "联系人", 80), col("C_Tel", "联系电话", 110),     col("C_Personnel_Name", "业务员", 80),
        col("mr", "默认客户", 60),      col("C_Address", "联系地址", 180), col("C_BZ", "备注", 120)};
    // The settings below address columns by position: 0 is C_ID, 1 is C_Name and 6 is mr.
    // Inserting or moving a column in the list above means changing these numbers too.
    columns[0].footer = FooterKind::Text;
    columns[0].footerText = QStringLiteral("记录数：");
    columns[1].footer = FooterKind::Count;
    columns[6].checkBox = true;
    // The grid shows CDS_Khxx itself. Moving that data set's current row, as eventFilter does for
    // the arrow keys, is what decides which customer chooseCustomer takes.
    DBGridEh1->setDataSet(&CDS_Khxx, columns);

    connect(Button_KhAdd, &QPushButton::clicked, this, &TForm1::addCustomer);
    connect(Button_KhChange, &QPushButton::clicked, this, &TForm1::changeCustomer);
    connect(Button_KhDelete, &QPushButton::clicked, this, &TForm1::deleteCustomer);
    connect(Button_KhChoose, &QPushButton::clicked, this, &TForm1::chooseCustomer);
    connect(Button_KhExit, &QPushButton::clicked, this, &TForm1::hideCustomerPanel);
    // textEdited comes from typing alone. The clear() in showCustomerPanel therefore does not
    // start a second query.
    connect(AdvEdit_Kh, &QLineEdit::textEdited, this, &TForm1::searchCustomers);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TForm1::chooseCustomer);
}

void TForm1::buildMenus()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(QStringLiteral("装机提交(临时保存)"), this, &TForm1::saveTemporary);
    PopupMenu1->addAction(QStringLiteral("打印配置单"), this, &TForm1::printSheetNow);
    PopupMenu1->addAction(QStringLiteral("导出Excel"), this, &TForm1::exportExcel);
    PopupMenu1->addAction(QStringLiteral("另存为模板"), this, &TForm1::saveAsTemplate);
    PopupMenu1->addAction(QStringLiteral("编辑模板配件"), this, &TForm1::editPartTypeOrder);
    PopupMenu1->addAction(QStringLiteral("修改配置单报表样式"), this, &TForm1::designReport);
    PopupMenu1->addAction(QStringLiteral("保修说明设置"), this, &TForm1::editWarrantyNotes);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    PopupMenu2->addAction(QStringLiteral("保存配置单"), this, &TForm1::saveButton);
    PopupMenu2->addAction(QStringLiteral("临时保存配置单"), this, &TForm1::saveTemporary);
    PopupMenu2->addAction(QStringLiteral("打印配置单"), this, &TForm1::printSheetNow);
    PopupMenu2->addSeparator();
    PopupMenu2->addAction(QStringLiteral("增加配件类型"), this, &TForm1::addPartType);
    PopupMenu2->addAction(QStringLiteral("删除配件类型"), this, &TForm1::deletePartType);
    PopupMenu2->addAction(QStringLiteral("清空当前配件"), this, &TForm1::clearCurrentPart);
    PopupMenu2->addAction(QStringLiteral("清空整个单据"), this, &TForm1::clearSheet);
    PopupMenu2->addSeparator();
    PopupMenu2->addAction(QStringLiteral("编辑模板配件"), this, &TForm1::editPartTypeOrder);
    PopupMenu2->addAction(QStringLiteral("另存为模板"), this, &TForm1::saveAsTemplate);
    PopupMenu2->addAction(QStringLiteral("导出Excel表"), this, &TForm1::exportExcel);
    PopupMenu2->addAction(QStringLiteral("查看配件图片"), this, &TForm1::showPartPicture);
}

// ---- start-up

StartUpSteps TForm1::startUpSteps()
{
    StartUpSteps steps;
    steps.initialize = [this] { Set_Initialization(*this); };
    steps.picture = [](const QSize& size) { return splashPicture(size); };
    steps.openServer = [] { Open_Server(); };
    steps.linkData = [] { LinkData(); };
    steps.selectAccount = [] { Select_Account(0); };
    steps.loadSetup = [this] {
        Set_Setup();
        Set_Company();
    };
    steps.loadTrees = [this] { loadTrees(); };
    return steps;
}

// False means that the sign-in did not succeed, and setUpEditor is then skipped. The block
// destroys the welcome dialog before the sign-in begins. U_Login has already run NextSheet when
// setUpEditor starts, which is why setUpEditor loads the template or blank sheet again once its
// lists are filled.
bool TForm1::FormCreate()
{
    {
        TF_Welcome welcome(startUpSteps());
        welcome.exec();
    }
    if (!U_Login(0)) return false;
    setUpEditor();
    return true;
}

void TForm1::setUpEditor()
{
    {
        // Has to stand before Load_Ygxx: filling the box moves its index, and the handler from
        // buildHeader would write that over the value read two lines below.
        QSignalBlocker quiet(AdvComboBox2);
        Load_Ygxx(AdvComboBox2, 0);
        const int index = IniFile::sysSetup().readInteger(kForm1, QStringLiteral("AdvComboBox2"), -1);
        // The list can be shorter than when the index was stored. With three people, a stored 1
        // selects the second one, while a stored 3 or the default -1 selects nobody.
        AdvComboBox2->setCurrentIndex(index >= 0 && index < AdvComboBox2->count() ? index : -1);
    }
    loadOperatorLists();
    setWindowTitle(QStringLiteral("云岚电脑行业前台装机"));
    QApplication::setApplicationDisplayName(QStringLiteral("云岚电脑销售"));

    // The editor's own set-up.
    CheckBox1->setChecked(IniFile::sysSetup().readBool(QStringLiteral("Style"), QStringLiteral("Style"), true));
    // setChecked sends no clicked signal, so the sheet that belongs to the restored setting is
    // loaded here explicitly.
    if (CheckBox1->isChecked()) Load_Style();
    else AdvComboBox4Change();
    SetDBGridSortingAll(this);
    Kh_SQL = customerListSql();
    placeCustomerPanel();
}

// RzTreeView2 is handed to the customer dialogs; RzTreeView1 goes to part picking and to the part
// type dialog. Both are filled once here and shared, so the dialogs receive a ready tree.
void TForm1::loadTrees()
{
    LoadTree_Khlx(RzTreeView2);
    LoadTree_Splx(RzTreeView1);
}

void TForm1::Set_Setup()
{
    // Before the sign-in the server answers only the reads of the sign-in's own tables: the
    // shop's settings here; the lists that need an operator are loaded by setUpEditor.
    DateTimePicker2->setDate(QDate::currentDate());
    // If the settings cannot be read, the warehouse box stays as it was. If they are read but ckmc
    // is empty, the box ends up empty and sheetHeader reports no warehouse. Signals are blocked
    // because clear() would otherwise store -1.
    if (readShopSettings()) {
        QSignalBlocker quiet(AdvComboBox1);
        AdvComboBox1->clear();
        if (!deskState().ckmc.isEmpty()) {
            AdvComboBox1->addItem(deskState().ckmc);
            AdvComboBox1->setCurrentIndex(0);
        }
    }
}

void TForm1::loadOperatorLists()
{
    Get_bxsm(ComboBox1);
    QList<bool> noFlags;
    // Refilling is no choice of the operator's: the stored index stays until it is read.
    QSignalBlocker quiet(AdvComboBox3);
    Load_Settlement(AdvComboBox3, noFlags, -1);
    const int pay = IniFile::sysSetup().readInteger(kForm1, QStringLiteral("AdvComboBox3"), -1);
    // Same range rule as for the staff box: an index outside the refilled list selects nothing
    // instead of a wrong payment method.
    AdvComboBox3->setCurrentIndex(pay >= 0 && pay < AdvComboBox3->count() ? pay : -1);
}

bool TForm1::U_Login(int zt)
{
    // The qualified name calls the core's sign-in; without qm:: this method would call itself. On
    // failure signedIn is not run, so the sheet on screen and the date field's state survive.
    if (!qm::U_Login(zt)) return false;
    signedIn();
    return true;
}

// Runs after each successful sign-in, since the right to change the document date belongs to the
// operator and has to be read again for a new one.
void TForm1::signedIn()
{
    DateTimePicker2->setEnabled(HasDeskRight(rights::DeskChangeDocumentDate));
    NextSheet();
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Qt sends a show event again when a window is restored or shown anew; the flag keeps FormShow
    // to the first one.
    if (m_shown) return;
    m_shown = true;
    FormShow();
}

void TForm1::FormShow()
{
    DateTimePicker2->setEnabled(HasDeskRight(rights::DeskChangeDocumentDate));
    if (sheet.rowCount() > 0) AdvStringGrid1->setCurrentCell(0, ColName);
    showFooter();
    // setUpEditor placed the panel before the window was shown; it is placed again here from the
    // geometry the grid has now.
    placeCustomerPanel();
    Timer_jrtx->start();
}

// ---- the sheet

void TForm1::NextSheet()
{
    m_saveKey.clear();
    DateTimePicker2->setDate(QDate::currentDate());
    AdvEdit3->clear();
    AdvEdit12->clear();
    Temp_ID.clear();
    SelectKH();
    // Style_Default may be -1 for no default, which passes through as no selection. An index
    // beyond the list gives -1 too: default 2 in a list of two entries selects nothing.
    AdvComboBox4->setCurrentIndex(Style_Default < AdvComboBox4->count() ? Style_Default : -1);
    if (CheckBox1->isChecked()) Load_Style();
    else AdvComboBox4Change();
    AdvEdit12->clear();
}

void TForm1::SelectKH()
{
    // Reset before the query, so that a failed or empty answer leaves price level 0 and not the
    // last customer's level.
    khmrsj = 0;
    DataSet row;
    if (!Select_SQL(defaultCustomerSql(), row) || !row.active() || row.isEmpty()) return;
    row.first();
    const auto text = [&](const char* f) { return row.valueIfAny(QLatin1String(f)).toString(); };
    KhID = text("C_ID");
    AdvEdit1->setText(text("C_Name"));
    AdvEdit3->setText(text("C_Tel"));
    khdz = text("C_Address");
    // A customer without a salesperson leaves the current choice alone instead of clearing it.
    if (!text("C_Personnel_Name").isEmpty()) selectSalesperson(text("C_Personnel_Name"));
    khmrsj = int(row.valueIfAny(QStringLiteral("mrsj")).toInt());
}

// A name that is not in the list gives -1 and so clears the choice. Signals are not blocked, so a
// changed index is also stored in the set-up file.
void TForm1::selectSalesperson(const QString& name) { AdvComboBox2->setCurrentIndex(AdvComboBox2->findText(name)); }

void TForm1::Load_Style()
{
    ui::BusyCursor busy;
    const std::optional<QStringList> types = blankTemplate();
    // If the blank template cannot be read, an empty list of types is loaded in its place, so the
    // previous sheet's lines do not remain.
    sheet.loadBlank(types.value_or(QStringList()));
    m_saveKey.clear();
    showSheet();
}

void TForm1::Load_Style_Default()
{
    const std::optional<TemplateList> list = visibleTemplates(pub().U_Name);
    QSignalBlocker quiet(AdvComboBox4);
    AdvComboBox4->clear();
    // The box and the default are emptied before the answer is tested. After a failed read
    // NextSheet thus finds no template, and AdvComboBox4Change returns at once.
    Style_Default = -1;
    if (!list) return;
    AdvComboBox4->addItems(list->names);
    AdvComboBox4->setCurrentIndex(list->defaultIndex);
    Style_Default = list->defaultIndex;
}

// Replaces the sheet with the lines of the chosen template. With no selection or a failed query it
// returns early and leaves the sheet, the save key and the check box alone, so the work on screen
// is not lost.
void TForm1::AdvComboBox4Change()
{
    if (AdvComboBox4->currentIndex() < 0) return;
    ui::BusyCursor busy;
    DataSet lines;
    if (!Select_SQL(templateLinesSql(AdvComboBox4->currentText()), lines)) return;
    if (!sheet.loadTemplate(lines)) return;
    m_saveKey.clear();
    showSheet();
    // The box must be unchecked before CheckBox1Click is called: that call then just stores the
    // setting. Were it still checked, Load_Style would replace the template loaded a moment ago
    // with the blank sheet.
    CheckBox1->setChecked(false);
    CheckBox1Click();
}

// Stores the choice for the next start. Checking the box loads the blank sheet at once; unchecking
// it leaves the lines on screen.
void TForm1::CheckBox1Click()
{
    IniFile ini = IniFile::sysSetup();
    ini.writeBool(QStringLiteral("Style"), QStringLiteral("Style"), CheckBox1->isChecked());
    if (CheckBox1->isChecked()) Load_Style();
}

void TForm1::showSheet() { AdvStringGrid1->showSheet(); }

void TForm1::showFooter() { AdvStringGrid1->showFooter(); }

int TForm1::currentSheetRow() const { return AdvStringGrid1->currentSheetRow(); }

// ---- row commands

void TForm1::addPartType()
{
    if (AdvComboBox4->currentIndex() < 0) {
        ui::info(QStringLiteral("请先选择配置模板！"));
        AdvComboBox4->setFocus();
        return;
    }
    QString type;
    {
        TF_Style_Access_Add dialog(1, sheet, this);
        if (dialog.exec() != QDialog::Accepted) return;
        type = dialog.partType();
    }
    // The editor is dropped before the sheet gains a row. The returned index r is then used to put
    // the cursor on the new row after the redraw.
    AdvStringGrid1->dropEditor();
    const int r = sheet.addPartType(type);
    showSheet();
    AdvStringGrid1->setCurrentCell(r, ColName);
}

void TForm1::deletePartType()
{
    const QList<int> rows = AdvStringGrid1->selectedSheetRows();
    // With nothing selected the command does nothing, except on a sheet of exactly one row, where
    // removeRows is called with an empty list and decides itself.
    if (rows.isEmpty() && sheet.rowCount() != 1) return;
    sheet.removeRows(rows);
    showSheet();
}

void TForm1::clearCurrentPart()
{
    const int r = currentSheetRow();
    if (r < 0) return;
    sheet.clearPart(r);
    showSheet();
    AdvStringGrid1->setCurrentCell(r, ColName);
}

void TForm1::clearSheet()
{
    // The emptied sheet is new content, so it must not go out under the old key. Temp_ID stays: a
    // recalled document that is cleared, refilled and saved is still sent with its own number.
    m_saveKey.clear();
    sheet.clear();
    showSheet();
}

void TForm1::showPartPicture()
{
    const int r = currentSheetRow();
    if (r < 0) return;
    const QString id = sheet.cell(r, ColId).trimmed();
    // A row without a part number has no part to look up, so the command ends quietly.
    if (id.isEmpty()) return;
    // The desk:: prefix selects the free function; inside the class the plain name means this
    // method.
    desk::showPartPicture(partPictureSql(id), this);
}

void TForm1::editPartTypeOrder()
{
    if (!TestDeskRight(rights::DeskChangeTemporary)) return;
    // The pointer is declared outside the block so that the dialog outlives it: the busy cursor
    // covers the building of the dialog and is gone when exec waits for the operator.
    // openTemplateManager and openDocumentQuery work the same way.
    std::unique_ptr<TF_Style_Access> order;
    {
        ui::BusyCursor busy;
        order = std::make_unique<TF_Style_Access>(RzTreeView1, this);
    }
    order->exec();
}

void TForm1::openTemplateManager()
{
    std::unique_ptr<TF_Style> manager;
    {
        ui::BusyCursor busy;
        manager = std::make_unique<TF_Style>(AdvComboBox4, partPricing(), comboItems(ComboBox1), this);
    }
    // The manager works on AdvComboBox4 itself. Acceptance loads whatever template is then
    // selected, replacing the lines on screen; any other ending leaves the sheet alone.
    if (manager->exec() == QDialog::Accepted) AdvComboBox4Change();
}

void TForm1::saveAsTemplate()
{
    // Moving the focus to the grid ends the editing of a cell, on which Qt's item views commit the
    // typed text, before the sheet is read. Saving and printing do the same.
    AdvStringGrid1->setFocus();
    TemplateHeader header;
    {
        TF_Style_Add dialog(partPricing(), comboItems(ComboBox1), this);
        dialog.Tag = 1;
        if (dialog.exec() != QDialog::Accepted) return;
        header.name = dialog.styleName();
        header.remark = dialog.remark();
        header.isPublic = dialog.isPublic();
        header.isDefault = dialog.isDefault();
    }
    std::optional<QString> id;
    {
        ui::BusyCursor busy;
        // The number is requested after the dialog is accepted, so a cancelled dialog uses none
        // up. Without a number nothing is sent.
        id = newTemplateNumber();
    }
    if (!id) return;
    header.id = *id;
    header.owner = pub().U_Name;
    DataSet packet;
    fillTemplateLines(packet, header, sheet);
    // The template list stays as it is: the new template is listed at the next sign-in.
    if (sendTemplate(packet)) ui::info(QStringLiteral("保存完成！"));
}

// Collects what a price depends on at the moment of the call. Choosing another customer changes
// khmrsj and KhID for later picks; lines already on the sheet keep their prices, because choosing
// a customer does not touch the sheet.
PartPricing TForm1::partPricing() const
{
    return PartPricing{
        .categories = RzTreeView1, .warehouse = AdvComboBox1->currentText(), .level = khmrsj, .customerId = KhID};
}

// False means that no part was taken, and the grid is then left untouched, including an open
// editor.
bool TForm1::SelectSP(int row)
{
    if (!pickPart(sheet, row, partPricing(), this)) return false;
    // What an open name editor holds gives way to the part picked.
    AdvStringGrid1->dropEditor();
    showSheet();
    AdvStringGrid1->setCurrentCell(row, ColName);
    return true;
}

// ---- saving, recall, printing

SheetHeader TForm1::sheetHeader() const
{
    SheetHeader h;
    h.customerId = KhID;
    h.customerName = AdvEdit1->text();
    h.telephone = AdvEdit3->text();
    h.warehouse = AdvComboBox1->currentIndex() >= 0 ? AdvComboBox1->currentText() : QString();
    h.salesperson = AdvComboBox2->currentIndex() >= 0 ? AdvComboBox2->currentText() : QString();
    h.payment = AdvComboBox3->currentIndex() >= 0 ? AdvComboBox3->currentText() : QString();
    h.remark = AdvEdit12->text();
    h.date = DateTimePicker2->date();
    return h;
}

bool TForm1::passChecks()
{
    AdvStringGrid1->setFocus();
    // checkSheet returns one message with the field it concerns; the switch turns that field into
    // the control to go to. For SheetField::None the focus stays on the grid, where the line above
    // put it.
    const SheetCheck check = checkSheet(sheet, sheetHeader());
    if (check.passed()) return true;
    ui::info(check.message);
    QWidget* focus = nullptr;
    switch (check.field) {
    case SheetField::Grid:
        focus = AdvStringGrid1;
        break;
    case SheetField::Customer:
        focus = AdvEdit1;
        break;
    case SheetField::Warehouse:
        focus = AdvComboBox1;
        break;
    case SheetField::Salesperson:
        focus = AdvComboBox2;
        break;
    case SheetField::Payment:
        focus = AdvComboBox3;
        break;
    case SheetField::None:
        break;
    }
    if (focus) focus->setFocus();
    return false;
}

void TForm1::saveButton()
{
    if (!passChecks()) return;
    // The shop setting qtdj picks the way of saving: 0 posts the sale, 1 keeps the sheet
    // temporarily, 2 asks each time. Another value saves nothing.
    switch (deskState().qtdj) {
    case 0:
        Savedj();
        break;
    case 1:
        // saveTemporary runs passChecks a second time because the menus also call it directly.
        // Savedj does not check the fields and relies on the call above.
        saveTemporary();
        break;
    case 2: {
        TF_save question(this);
        if (question.exec() != QDialog::Accepted) return;
        if (question.mode() == SaveMode::Post) Savedj();
        else saveTemporary();
        break;
    }
    default:
        break;
    }
}

// Posts the sheet as a sale: amount due, payment dialog, sending under a key, optional print, next
// sheet. Leaving at any step before the sale is stored keeps the sheet on screen for another try.
void TForm1::Savedj()
{
    // No amount due means an empty sheet. The operator is told before the payment dialog opens,
    // and the value read below relies on this test.
    if (sheetDue(sheet) == std::nullopt) {
        ui::info(QStringLiteral("配置单为空，不能保存！"));
        return;
    }
    AdvStringGrid1->setFocus();
    const Currency due = *sheetDue(sheet);
    Checkout money;
    {
        TF_Money dialog(this);
        dialog.setReceivable(due);
        // Cancelling the payment returns before anything is sent or the key is touched.
        if (dialog.exec() != QDialog::Accepted) return;
        money = dialog.result();
    }
    ui::BusyCursor busy;
    const SheetHeader header = sheetHeader();
    DataSet head, lines;
    fillSheetLines(lines, sheet, true);
    // The sheet as it is sent now decides the key: unchanged since an attempt whose answer was
    // lost it keeps the key (booked once), changed in any way it gets a new one, except while
    // that attempt's outcome is unknown.
    fillSaleHead(head, header, money, Temp_ID, QString());
    // The head is filled twice because the key is derived from its content. The first pass leaves
    // the key empty, so an old key cannot influence the new one; forContent reads that head while
    // the arguments are evaluated, before this second pass writes the key into it.
    fillSaleHead(head, header, money, Temp_ID, m_saveKey.forContent({&lines, &head}));
    const docs::KeyedSave saved = postSheet(lines, head, m_saveKey);
    // For any other end the sheet stays and the key is not cleared here, so pressing save again
    // can still be recognised as the same sale.
    if (saved.end != docs::KeyedSave::End::Saved) return;
    m_saveKey.clear();
    // The sale is stored: a print that fails is told, and the next sheet starts all the same.
    // A sale booked earlier with other figures than the sheet's now prints as it is stored.
    if (money.print && saved.otherContent) printSavedSheet(saved.number);
    else if (money.print)
        printStoredSheet(sheetVariables(header.date.toString(QStringLiteral("yyyy-MM-dd")), saved.number, header,
                                        pub().U_Name, &money),
                         savedSheetPrintSql(saved.number, pub().U_Name));
    afterSave();
}

void TForm1::saveTemporary()
{
    if (!passChecks()) return;
    DataSet head, lines;
    // Temp_ID is empty for a new sheet and holds the document's number after recall, which links
    // this save to the stored one. No save key is involved here.
    fillTempHead(head, sheetHeader(), Temp_ID);
    fillSheetLines(lines, sheet, false);
    {
        ui::BusyCursor busy;
        // A failed call returns before afterSave, so the operator's entries are still on screen.
        if (!keepSheet(lines, head)) return;
    }
    afterSave();
}

void TForm1::afterSave()
{
    NextSheet();
    // With the blank sheet switched off and no template selected, NextSheet loads nothing:
    // AdvComboBox4Change returns at once. The saved lines would then still be on screen and could
    // be saved again, so they are removed here.
    if (!CheckBox1->isChecked() && AdvComboBox4->currentIndex() < 0) {
        sheet.clear();
        showSheet();
    }
}

void TForm1::openDocumentQuery()
{
    if (!TestDeskRight(rights::DeskDocumentQuery)) return;
    QStringList staff;
    for (int i = 0; i < AdvComboBox2->count(); ++i) staff << AdvComboBox2->itemText(i);
    std::unique_ptr<TF_djcx> query;
    {
        ui::BusyCursor busy;
        query = std::make_unique<TF_djcx>(staff, this);
    }
    // The two data sets belong to the dialog, so recall copies everything it needs while query is
    // still alive.
    if (query->exec() == QDialog::Accepted) recall(query->CDS_Temp_DJ, query->CDS_Temp_Mx);
}

// Puts a stored temporary document back on the sheet for further work. An empty head changes
// nothing. Names missing from the boxes leave them without a choice, which passChecks can then
// point out.
void TForm1::recall(DataSet& head, DataSet& lines)
{
    if (!head.active() || head.isEmpty()) return;
    ui::BusyCursor busy;
    const auto text = [&](const char* f) { return head.valueIfAny(QLatin1String(f)).toString(); };
    AdvEdit1->setText(text("Provide_Name"));
    KhID = text("Provide_ID");
    // The telephone number travels in the field invoiceNO.
    AdvEdit3->setText(text("invoiceNO"));
    selectSalesperson(text("Personnel_Name"));
    AdvComboBox3->setCurrentIndex(AdvComboBox3->findText(text("Settlement")));
    AdvComboBox1->setCurrentIndex(AdvComboBox1->findText(text("w_name")));
    AdvEdit12->setText(text("bz"));
    // Keeps the document's own number for the next save. The save key is dropped at the same time,
    // because it belonged to the sheet that is being replaced.
    Temp_ID = text("id");
    m_saveKey.clear();
    sheet.clear();
    if (lines.active())
        for (lines.first(); !lines.eof(); lines.next()) {
            const auto line = [&](const char* f) { return lines.valueIfAny(QLatin1String(f)); };
            // Useful_Life holds the row's part type, the value that addRow needs to create it; the
            // other cells are then set by the returned row index. Price and quantity pass through
            // the formatting functions so they read like typed ones.
            const int r = sheet.addRow(line("Useful_Life").toString());
            sheet.setCell(r, ColId, line("p_id").toString());
            sheet.setCell(r, ColName, line("p_name").toString());
            sheet.setCell(r, ColModel, line("P_Brand").toString());
            sheet.setCell(r, ColPrice, moneyText(line("dj").toDouble()));
            sheet.setCell(r, ColQty, quantityText(line("sl").toDouble()));
            sheet.setCell(r, ColNote, line("bz").toString());
        }
    showSheet();
    CheckBox1->setChecked(false);
    IniFile ini = IniFile::sysSetup();
    // Written directly because setChecked sends no clicked signal. The blank sheet is now off, so
    // after the next save NextSheet goes by the selected template.
    ini.writeBool(QStringLiteral("Style"), QStringLiteral("Style"), false);
}

// Prints the sheet as it stands on screen, without checks and without saving. There is no document
// number or payment yet, hence the empty string and the null pointer.
void TForm1::printSheetNow()
{
    ui::BusyCursor busy;
    AdvStringGrid1->setFocus();
    DataSet rows;
    fillPrintRows(rows, sheet);
    const SheetHeader header = sheetHeader();
    printSheet(
        sheetVariables(header.date.toString(QStringLiteral("yyyy-MM-dd")), QString(), header, pub().U_Name, nullptr),
        rows);
}

void TForm1::designReport()
{
    if (!TestDeskRight(rights::DeskDeleteTemporary)) return;
    const QString path = inProgramFolder(QStringLiteral("report/") + kSheetTemplate);
    report::ReportDesigner designer(path, this);
    // A report that cannot be read is told with its path and the loader's reason, and the designer
    // is not opened on it.
    if (!designer.isLoaded()) {
        ui::info(QStringLiteral("报表文件不能读取：") + path + QStringLiteral("\r\n") + designer.loadError());
        return;
    }
    designer.exec();
}

void TForm1::exportExcel() { AdvStringGrid1->exportExcel(this); }

// ---- customer chooser

void TForm1::placeCustomerPanel()
{
    const QRect r = AdvStringGrid1->geometry();
    // Grid and panel share one parent, so the grid's geometry can be used directly. A grid at (4,
    // 140) of 1192 by 600 gives a panel at (24, 150) of 1152 by 400. The minimums take over below
    // a grid width of 440 or height of 390, and the panel may then reach past the grid.
    Panel_Kh->setGeometry(r.x() + 20, r.y() + 10, std::max(400, r.width() - 40), std::max(260, r.height() * 2 / 3));
}

void TForm1::showCustomerPanel()
{
    // Pressing the button while the panel is open keeps the search text and the list as they are.
    if (!Panel_Kh->isHidden()) return;
    {
        ui::BusyCursor busy;
        Select_SQL(Kh_SQL, CDS_Khxx);
    }
    AdvEdit_Kh->clear();
    placeCustomerPanel();
    Panel_Kh->show();
    // The panel overlaps the grid, so it has to be on top of its siblings. The focus is set after
    // show, as a hidden field cannot take it.
    Panel_Kh->raise();
    AdvEdit_Kh->setFocus();
}

// Runs a query for each edit of the search text. Text of blanks alone counts as empty and brings
// back the full list.
void TForm1::searchCustomers(const QString& text)
{
    ui::BusyCursor busy;
    Select_SQL(text.trimmed().isEmpty() ? Kh_SQL : customerSearchSql(text), CDS_Khxx);
}

// Copies the current row of CDS_Khxx into the header. The caller has to make sure that the data
// set is open and not empty, as chooseCustomer does.
void TForm1::takeCustomerRow()
{
    const auto text = [&](const char* f) { return CDS_Khxx.valueIfAny(QLatin1String(f)).toString(); };
    KhID = text("C_ID");
    AdvEdit1->setText(text("C_Name"));
    AdvEdit3->setText(text("C_Tel"));
    khdz = text("C_Address");
    khmrsj = int(CDS_Khxx.valueIfAny(QStringLiteral("mrsj")).toInt());
    if (!text("C_Personnel_Name").isEmpty()) selectSalesperson(text("C_Personnel_Name"));
    IniFile ini = IniFile::sysSetup();
    // The key is named after the edit field, but the stored value is the customer's number, not
    // the name shown there.
    ini.writeString(kForm1, QStringLiteral("AdvEdit1"), KhID);
}

// Shared by the button, the double click, the Enter key and a newly added customer. On an empty
// list it does nothing and the panel stays open.
void TForm1::chooseCustomer()
{
    if (!CDS_Khxx.active() || CDS_Khxx.isEmpty()) return;
    takeCustomerRow();
    hideCustomerPanel();
}

// Reads the full list again, without the search condition, and moves to the given customer. True
// means that the row was found and is current; a failed query, an empty number or an unknown
// number gives false.
bool TForm1::reloadCustomers(const QString& locateId)
{
    if (!Select_SQL(Kh_SQL, CDS_Khxx)) return false;
    return !locateId.isEmpty() && CDS_Khxx.active() && CDS_Khxx.locate(QStringLiteral("C_ID"), locateId);
}

void TForm1::addCustomer()
{
    TF_Set_CustomerAdd dialog(RzTreeView2, this);
    dialog.CheckBox3->setChecked(false);
    dialog.CheckBox3->hide();
    if (dialog.exec() != QDialog::Accepted) return;
    // The number typed in the dialog finds the new row, and the customer is taken into the header
    // at once. If the row is not found, the panel stays open with the reloaded list.
    if (reloadCustomers(dialog.AdvEdit1->text().trimmed())) chooseCustomer();
}

void TForm1::changeCustomer()
{
    if (!CDS_Khxx.active() || CDS_Khxx.isEmpty()) return;
    TF_Set_CustomerAdd dialog(RzTreeView2, this);
    dialog.fillFrom(CDS_Khxx);
    if (dialog.exec() != QDialog::Accepted) return;
    // The result is not needed: the changed row merely becomes current, and the header takes the
    // new data when the operator chooses it.
    reloadCustomers(dialog.AdvEdit1->text().trimmed());
}

void TForm1::deleteCustomer()
{
    if (!CDS_Khxx.active() || CDS_Khxx.isEmpty()) return;
    if (!ui::confirm(QStringLiteral("是否要删除该客户信息吗?"))) return;
    PublicState& s = pub();
    const QString id = CDS_Khxx.valueIfAny(QStringLiteral("C_ID")).toString();
    // The server deletes first. The row leaves the local list after that call has succeeded, so a
    // refused deletion stays visible.
    if (callServerChecked([&] { return s._Server.desk()->Delete_KHxx(s.Client_Database, s.Result_Str, id); }))
        CDS_Khxx.deleteRecord();
}

void TForm1::hideCustomerPanel() { Panel_Kh->hide(); }

// ---- the "+" buttons and the notes

void TForm1::addSalesperson() { qm::addSalesperson(AdvComboBox2, this); }

void TForm1::addPaymentMethod()
{
    TF_Set_SettlementAdd dialog(this);
    dialog.T_ZT = 1;
    if (dialog.exec() != QDialog::Accepted) return;
    AdvComboBox3->addItem(dialog.Edit1->text().trimmed());
    // The new method is the last entry: after three existing ones it has index 3. Selecting it
    // also stores that index through the handler from buildHeader.
    AdvComboBox3->setCurrentIndex(AdvComboBox3->count() - 1);
}

void TForm1::editWarrantyNotes()
{
    {
        TF_Unit dialog(this);
        dialog.exec();
    }
    // The list is read again however the dialog was closed. The grid sees the new entries at its
    // next request, since it asks ComboBox1 each time.
    Get_bxsm(ComboBox1);
}

// ---- keys, focus and closing

void TForm1::keyPressEvent(QKeyEvent* event)
{
    // Escape works in two stages: it closes an open customer panel first, and with no panel open
    // it closes the window, which asks for confirmation.
    if (event->key() == Qt::Key_Escape) {
        if (!Panel_Kh->isHidden()) {
            hideCustomerPanel();
            return;
        }
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// Handles focus and keys for the customer panel. Returning true swallows a key; everything else
// goes on to the base class.
bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // The chooser hides when the focus goes to another control of this window.
    if (event->type() == QEvent::FocusIn && Panel_Kh && !Panel_Kh->isHidden()) {
        auto* w = qobject_cast<QWidget*>(watched);
        // The test of window() keeps the panel open while one of its own dialogs, such as the one
        // for adding a customer, takes the focus. Controls inside the panel do not hide it either.
        if (w && w->window() == this && w != Panel_Kh && !Panel_Kh->isAncestorOf(w)) hideCustomerPanel();
    }
    if (watched == AdvEdit_Kh && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int rows = CDS_Khxx.active() ? CDS_Khxx.recordCount() : 0;
        switch (key->key()) {
        // The arrow keys move the current customer while the focus stays in the search field, so
        // the operator can go on typing.
        case Qt::Key_Up:
            if (rows > 0) CDS_Khxx.prior();
            return true;
        case Qt::Key_Down:
            if (rows > 0) CDS_Khxx.next();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // One match is taken straight away. With several, say five, the focus moves to the
            // list, where a second Enter takes the current row. With none, Enter is swallowed and
            // nothing happens.
            if (rows == 1) chooseCustomer();
            else if (rows > 1) DBGridEh1->setFocus();
            return true;
        default:
            break;
        }
    }
    if (watched == DBGridEh1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter in the list means choosing, so it is caught before the grid can handle the key
        // itself.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            chooseCustomer();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // No is the preset answer, so a hasty Enter keeps the window and its unsaved sheet. Any answer
    // but Yes refuses the close.
    if (ui::messageBox(QStringLiteral("是否要退出电脑行业前台装机?"), ui::kCaptionConfirm, ui::Icon::Question,
                       ui::Buttons::YesNo, ui::Answer::No)
        != ui::Answer::Yes) {
        event->ignore();
        return;
    }
    event->accept();
}

}   // namespace qm::desk
