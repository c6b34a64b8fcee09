/*
 * Turns one static table into the menu bar and runs a row when its action is triggered. build
 * walks the menu names and, for each, the whole table, and binds every action to its row. run then
 * chooses by the row's way: click a control in a navigation frame, click a button of the main
 * window, open the form through the registry, or open the help document. When a frame control
 * cannot be clicked, openFromRow repeats the work from the row's own data: right, form class, then
 * tab or modal window.
 */
#include "backoffice/mainwindow/MainMenu.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/mainwindow/TForm1.h"
#include "core/forms/FormBase.h"
#include "core/lists/ui/TF_Ys_Set.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/system/Processes.h"
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolButton>
#include <memory>

namespace qm::menu {

namespace {

using namespace rights;

constexpr const char* kPurchase = "商品进货";
constexpr const char* kSale = "商品销售";
constexpr const char* kStock = "库存管理";
constexpr const char* kMember = "会员管理";
constexpr const char* kMoney = "钱流管理";
constexpr const char* kSetup = "基本设置";
constexpr const char* kOther = "其它操作";

// Builds a row with two routes to the same form. The frame and control are tried first by run, and
// the right, form class and tab name are read only when that click finds nothing. Both halves must
// therefore describe the same command, or the item would behave differently depending on whether
// the frame is installed.
constexpr Item via(const char* m, const char* caption, const char* frame, const char* control, const Right* right,
                   const char* formClass, const char* tab, int page = -1)
{
    return {m, caption, Way::Via, frame, control, right, formClass, tab, 0, page};
}
// Builds a row without a frame or control, so openFromRow tests the right itself. A null right
// means no test, and a null tab name means a modal window. The tag stays 0 except on rows that
// open TF_Ys_Set.
constexpr Item direct(const char* m, const char* caption, const Right* right, const char* formClass, const char* tab,
                      int tag = 0)
{
    return {m, caption, Way::Direct, nullptr, nullptr, right, formClass, tab, tag};
}
constexpr Item line(const char* m) { return {m, "-", Way::Separator}; }
constexpr Item hidden(const char* m, const char* caption) { return {m, caption, Way::Hidden}; }

// Row order is the order of the items inside their menu. For example, the first row clicks
// AdvShapeButton9 in F_Purchase1; if that control is absent, it tests AddPurchaseOrder and docks a
// TF_p_DD under the name F_p_DD. Rows that share a form class and tab name, such as the two for
// TF_member_hycz, lead to the same docked page. The backup and restore rows have no form class, so
// without their frame control they can only report the frame as missing.
const Item kItems[] = {
    via(kPurchase, "采购订单", "F_Purchase1", "AdvShapeButton9", &AddPurchaseOrder, "TF_p_DD", "F_p_DD"),
    via(kPurchase, "采购进货", "F_Purchase1", "AdvShapeButton1", &AddPurchase, "TF_P_Purchase", "F_P_Purchase"),
    via(kPurchase, "采购退货", "F_Purchase1", "AdvShapeButton2", &AddPurchaseReturn, "TF_P_TH", "F_p_th"),
    via(kPurchase, "供货商价保", "F_Purchase1", "Label9", &SupplierPriceProtection, "TF_Ghsjb", "F_Ghsjb"),
    line(kPurchase),
    via(kPurchase, "采购单据查询", "F_Purchase1", "AdvShapeButton3", &PurchaseQuery, "TF_P_RKTH", "F_P_RKTH"),
    via(kPurchase, "供货商往来账务", "F_Purchase1", "AdvShapeButton4", &SupplierAccounts, "TF_FK", "f_fk"),
    via(kPurchase, "采购汇总报表", "F_Purchase1", "Label1", &PurchaseSummary, "TF_P_cghz", "F_P_cghz"),
    via(kPurchase, "供货商商品销售查询", "F_Purchase1", "Label2", &SupplierGoodsSales, "TF_p_ghsspxs", "F_p_ghsspxs"),
    via(kPurchase, "供货商事件跟踪", "F_Purchase1", "Label5", &SupplierEvents, "TF_p_ghssjgz", "F_p_ghssjgz"),
    via(kPurchase, "商品进价分析", "F_Purchase1", "Label6", &PurchasePriceAnalysis, "TF_p_jjfx", "F_p_jjfx"),
    via(kPurchase, "商品进货月分析", "F_Purchase1", "Label7", &PurchaseMonthAnalysis, "TF_p_jhyfx", "F_p_jhyfx"),
    via(kPurchase, "供货商序列号库存情况", "F_Purchase1", "Label10", &SupplierSerialStock, "TF_ghschkc", "F_ghschkc"),
    via(kPurchase, "供货商序列号销售情况", "F_Purchase1", "Label11", &SupplierSerialSales, "TF_ghschxsqk",
        "F_ghschxsqk"),
    via(kPurchase, "临时保存记录", "F_Purchase1", "Label12", &PurchaseOrderQuery, "TF_Temp_dj", "F_Temp_dj"),

    via(kSale, "销售订单", "F_Sale1", "AdvShapeButton11", &AddSaleOrder, "TF_S_DD", "F_S_DD"),
    via(kSale, "商品销售", "F_Sale1", "AdvShapeButton1", &AddSale, "TF_S_XS", "F_S_XS"),
    via(kSale, "销售退货", "F_Sale1", "AdvShapeButton2", &AddSaleReturn, "TF_S_XSTH", "F_S_XSTH"),
    via(kSale, "销售换货", "F_Sale1", "AdvShapeButton5", &SaleExchange, "TF_S_HH", "F_S_hh"),
    via(kSale, "维修管理", "F_Sale1", "AdvShapeButton9", &RepairManagement, "TF_fcwx", nullptr),
    via(kSale, "借货管理", "F_Sale1", "AdvShapeButton8", &Loans, "TF_khjh", "F_khjh"),
    line(kSale),
    via(kSale, "销售单据查询", "F_Sale1", "AdvShapeButton3", &SaleQuery, "TF_S_XS_TH", "F_S_XS_TH"),
    via(kSale, "客户往来账务", "F_Sale1", "AdvShapeButton4", &CustomerAccounts, "TF_SK", "F_SK"),
    via(kSale, "销售汇总报表", "F_Sale1", "Label12", &SaleSummary, "TF_s_xshz", "F_s_xshz"),
    via(kSale, "商品销售跟踪分析", "F_Sale1", "Label1", &GoodsSalesAnalysis, "TF_spxsfx", "F_spxsfx"),
    via(kSale, "客户销售跟踪分析", "F_Sale1", "Label2", &CustomerSalesAnalysis, "TF_s_khxsfx", "F_s_khxsfx"),
    via(kSale, "客户消费能力排行", "F_Sale1", "Label5", &CustomerSpendingRanking, "TF_s_khxfnl", "F_s_khxfnl"),
    via(kSale, "滞销商品查询", "F_Sale1", "Label8", &SlowSellingGoods, "TF_s_zxsptj", "F_s_zxsptj"),
    via(kSale, "员工销售能力和提成", "F_Sale1", "Label6", &StaffSalesAndCommission, "TF_s_ygxsfx", "F_s_ygxsfx"),
    via(kSale, "客户事件跟踪", "F_Sale1", "Label4", &CustomerEvents, "TF_s_khsjgz", "F_s_khsjgz"),
    via(kSale, "销售日报", "F_Sale1", "Label9", &DailySales, "TF_s_xsrb", "F_s_xsrb"),
    via(kSale, "销售月报", "F_Sale1", "Label10", &MonthlySales, "TF_s_xsyb", "F_s_xsyb"),
    via(kSale, "商品销售月分析", "F_Sale1", "Label11", &GoodsSalesMonthAnalysis, "TF_s_xsyfx", "F_s_xsyfx"),
    // The business history, which the sales frame's label opens the same way.
    via(kSale, "经营历程", "F_Sale1", "Label7", &BusinessHistory, "TFzhcx", "fzhcx"),
    via(kSale, "序列号变动查询", "F_Sale1", "Label13", &SerialChangeQuery, "TF_chcx", "F_chcx"),
    direct(kSale, "快递单查询", nullptr, "TF_Xs_Kdcx", "F_Xs_Kdcx"),
    line(kSale),
    via(kSale, "前台POS销售查询", "F_Sale1", "Label14", &PosSaleQuery, "TF_POS_xscx", "F_POS_xscx"),

    via(kStock, "库存调拨", "F_KC1", "AdvShapeButton1", &AddTransfer, "TF_KC_Change", "F_KC_Change"),
    via(kStock, "库存盘点", "F_KC1", "AdvShapeButton4", &EnterStocktake, "TF_KcPd", "F_KcPd"),
    via(kStock, "库存报损", "F_KC1", "AdvShapeButton2", &AddLoss, "TF_Bsd", "F_Bsd"),
    via(kStock, "库存报溢", "F_KC1", "AdvShapeButton3", &AddOverage, "TF_Byd", "F_Byd"),
    line(kStock),
    {kStock, "库存综合查询", Way::TopButton, nullptr, "AdvShapeButton3", &StockQuery, "TF_KC_Stock", "F_KC_Stock"},
    via(kStock, "库存调拨查询", "F_KC1", "Label1", &TransferQuery, "TF_KC_ChangeCX", "F_KC_ChangeCX"),
    via(kStock, "报损报溢查询", "F_KC1", "Label2", &LossOverageQuery, "TF_BsByCX", "F_BsByCX"),
    via(kStock, "库存报警", "F_KC1", "Label8", &StockAlarm, "TF_KC_BJ", "F_KC_BJ"),
    via(kStock, "序列号库存情况", "F_KC1", "Label3", &SerialStock, "TF_kc_chkcqk", "F_kc_chkcqk"),
    via(kStock, "库存分布情况", "F_KC1", "Label5", &StockDistribution, "TF_kc_kcfbqk", "F_kc_kcfbqk"),
    via(kStock, "进销存变动情况", "F_KC1", "Label6", &StockMovement, "TF_kc_jxcbdqk", "F_kc_jxcbdqk"),
    hidden(kStock, "商品销售分析"),
    via(kStock, "序列号变更", "F_KC1", "AdvShapeButton5", &SerialChange, "TF_chbg", "F_chbg"),

    via(kMember, "会员类型设置", "F_hygl1", "AdvShapeButton1", &MemberTypes, "TF_member_hylx", "F_member_hylx"),
    via(kMember, "会员基本信息", "F_hygl1", "AdvShapeButton4", nullptr, "TF_Member", "F_Member"),
    via(kMember, "会员储值卡管理", "F_hygl1", "AdvShapeButton5", &MemberStoredValue, "TF_member_hycz", "F_member_hycz"),
    via(kMember, "会员积分管理", "F_hygl1", "AdvShapeButton6", &MemberPoints, "TF_member_hyjf", "F_member_hyjf"),
    via(kMember, "会员积分方案", "F_hygl1", "AdvShapeButton2", &MemberPointsPlans, "TF_member_jffa", "F_member_jffa"),
    via(kMember, "会员IC卡设置", "F_hygl1", "AdvShapeButton3", nullptr, "TF_ic", nullptr),
    line(kMember),
    via(kMember, "会员销售跟踪分析", "F_hygl1", "Label9", &MemberSalesAnalysis, "TF_hygztj", "F_hygztj"),
    via(kMember, "会员消费统计", "F_hygl1", "Label8", &MemberSpendingStatistics, "TF_MemberXF", "F_MemberXF"),
    via(kMember, "会员储值统计", "F_hygl1", "Label1", &MemberStoredValue, "TF_member_hycz", "F_member_hycz"),
    via(kMember, "会员积分查询", "F_hygl1", "Label2", &MemberPoints, "TF_member_hyjf", "F_member_hyjf"),

    via(kMoney, "费用支出", "F_Money1", "AdvShapeButton1", &Expenses, "TF_Money_Out", nullptr),
    via(kMoney, "其它收入", "F_Money1", "AdvShapeButton2", &OtherIncome, "TF_Money_In", nullptr),
    via(kMoney, "现金银行", "F_Money1", "AdvShapeButton3", &CashBank, "TF_Money_Yh", nullptr),
    via(kMoney, "经营情况表", "F_Money1", "AdvShapeButton4", &BusinessStatement, "TF_Money_Jyqk", nullptr),

    via(kSetup, "商品设置", "F_Setup1", "AdvShapeButton1", &ViewGoods, "TF_Part", "F_Part"),
    via(kSetup, "供货商设置", "F_Setup1", "AdvShapeButton3", &Suppliers, "TF_Set_Provide", "F_Set_Provide"),
    via(kSetup, "客户设置", "F_Setup1", "AdvShapeButton4", &Customers, "TF_Set_Customer", "F_Set_Customer"),
    hidden(kSetup, "会员设置"),
    via(kSetup, "仓库设置", "F_Setup1", "AdvShapeButton5", &Warehouses, "TF_Set_WareHouse", nullptr),
    via(kSetup, "员工设置", "F_Setup1", "AdvShapeButton6", &Staff, "TF_Set_Personnel", "F_Set_Personnel"),
    via(kSetup, "操作员设置", "F_Setup1", "AdvShapeButton7", &Operators, "TF_Set_Use", nullptr),
    direct(kSetup, "分店设置", &Branches, "TF_Chain", nullptr),
    direct(kSetup, "付款方式设置", &PaymentAccounts, "TF_Set_Settlement", nullptr),
    via(kSetup, "期初建账", "F_Setup1", "AdvShapeButton10", &OpeningStock, "TF_PartBegin", nullptr),
    via(kSetup, "参数设置", "F_Setup1", "AdvShapeButton12", &Parameters, "TF_Set_Parameter", nullptr),
    hidden(kSetup, "商品调价"),
    direct(kSetup, "颜色设置", nullptr, "TF_Ys_Set", nullptr, 1),
    direct(kSetup, "配件配置", nullptr, "TF_Ys_Set", nullptr, 2),
    direct(kSetup, "配件功能", nullptr, "TF_Ys_Set", nullptr, 3),
    via(kSetup, "促销方案", "F_Setup1", "AdvShapeButton9", &Promotions, "TF_cxfa", "F_cxfa"),
    direct(kSetup, "快递或物流设置", nullptr, "TF_Kdxx", "F_Kdxx"),

    via(kOther, "数据备份", "F_Setup1", "AdvShapeButton13", &DatabaseBackup, nullptr, nullptr),
    via(kOther, "数据恢复", "F_Setup1", "AdvShapeButton14", &DatabaseRestore, nullptr, nullptr),
    direct(kOther, "报表设计", &ReportDesign, "TF_Report", nullptr),
    direct(kOther, "修改密码", nullptr, "TF_ChangePassword", nullptr),
    direct(kOther, "本单位信息", &CompanyData, "TF_Company", nullptr),
    direct(kOther, "查看日志", &ViewLog, "TF_Log", nullptr),
    direct(kOther, "条码打印", nullptr, "TF_Set_BarCode", "F_Set_BarCode"),
    direct(kOther, "系统初始化", &Initialization, "TF_Set_Initialization", nullptr),
    direct(kOther, "升级数据库", nullptr, "TF_SET_UpdateDB", nullptr),
    hidden(kOther, "账套管理"),
    hidden(kOther, "连接数据库"),
    {kOther, "软件帮助", Way::Help},
};

// The order of the menus on the bar. build compares these names with each row's menu text, so a
// row whose menu is not listed here would never be shown.
const char* const kMenus[] = {kPurchase, kSale, kStock, kMember, kMoney, kSetup, kOther};

// Translates a frame's object name into its class name through the navigation table, because the
// missing-module message is given a class name. A name that is not in the table comes back
// unchanged.
QString frameClassOf(const QString& frame)
{
    for (const NavigationEntry& e : kNavigation)
        if (frame == QLatin1String(e.frame)) return QString::fromLatin1(e.frameClass);
    return frame;
}

void openModal(const Item& item)
{
    const QString formClass = QString::fromLatin1(item.formClass);
    std::unique_ptr<FormBase> form;
    // Has to exist before the form is created, so that failed() below can tell of server errors
    // met while the form was being built.
    ServerAction loading;
    {
        // The inner block ends the busy cursor before a message or the modal form appears;
        // otherwise the operator would work in the dialog under a wait cursor.
        ui::BusyCursor busy;
        form.reset(createForm(formClass));
    }
    if (!form) {
        tellFormMissing(formClass);
        return;
    }
    if (loading.failed()) return;   // told once; an empty form is not shown
    // The rows with tags 1, 2 and 3 open the same class, TF_Ys_Set, and the tag tells it which
    // list to show. This must come before exec, which returns only when the form is closed. Tag 0
    // leaves the form as it was created.
    if (item.tag) TF_Ys_Set::prepare(form.get(), item.tag);
    form->exec();
}

void openFromRow(const Item& item, TForm1* window)
{
    // The right is tested before anything is created, so a refused operator causes no form to be
    // built and no data to be loaded. Rows with a null right skip the test.
    if (item.right && !TestRight(*item.right)) return;
    // Without a form class there is nothing to open from the row. The message then names the
    // frame's class, since the frame is what would have carried out the command.
    if (!item.formClass) {
        tellFormMissing(frameClassOf(QString::fromLatin1(item.frame)));
        return;
    }
    if (!item.tabName) {
        openModal(item);
        return;
    }
    // Load_TabSheet reports an unregistered class itself and returns null, so no second message is
    // given here. If a page with this tab name is already open, it is brought forward instead of a
    // new one.
    FormBase* form = window->Load_TabSheet(QString::fromLatin1(item.formClass), QString::fromLatin1(item.tabName));
    if (form && item.page >= 0)
        if (auto* pages = form->findChild<QTabWidget*>()) pages->setCurrentIndex(item.page);
}

}   // namespace

std::span<const Item> items() { return kItems; }

void run(const Item& item, TForm1* window)
{
    switch (item.way) {
    case Way::Separator:
    case Way::Hidden:
        return;
    case Way::Help:
        openDocument(inProgramFolder(QStringLiteral("云岚电脑销售管理系统操作说明.doc")));
        return;
    case Way::TopButton:
        // The row's right and form class are not used on this path, because the button's own click
        // handler does the test and the opening. For 库存综合查询 that is AdvShapeButton3Click, which
        // tests StockQuery and docks TF_KC_Stock. If no such button is found, nothing happens.
        if (auto* b = window->findChild<QToolButton*>(QString::fromLatin1(item.control))) b->click();
        return;
    case Way::Via:
        // True means the control was found and clicked, and its handler is then responsible for
        // the rights test and for opening the form. Going on to openFromRow after a successful
        // click would ask for the right twice and open the form a second time. A placeholder frame
        // has none of these controls, so its rows fall through.
        if (window->clickFrameControl(QString::fromLatin1(item.frame), QString::fromLatin1(item.control))) return;
        openFromRow(item, window);
        return;
    case Way::Direct:
        openFromRow(item, window);
        return;
    }
}

void build(QMenuBar* bar, TForm1* window)
{
    for (const char* name : kMenus) {
        QMenu* m = bar->addMenu(QString::fromUtf8(name));
        m->setObjectName(QString::fromUtf8(name));
        for (const Item& item : kItems) {
            // Compares the text and not the pointers, so the match does not depend on both tables
            // sharing the same string literal.
            if (qstrcmp(item.menu, name) != 0) continue;
            if (item.way == Way::Separator) {
                m->addSeparator();
                continue;
            }
            QAction* a = m->addAction(QString::fromUtf8(item.caption));
            a->setObjectName(QString::fromUtf8(item.caption));
            // Hidden rows still get an action, which can be found by its object name but is not
            // displayed. Should it be triggered anyway, run returns without doing anything.
            a->setVisible(item.way != Way::Hidden);
            // The row is captured by reference, which holds because kItems has static storage and
            // outlives the menus. Copying the row into a local before the connect would leave the
            // reference dangling. The window is also the connection's context, so the connection
            // ends when the window is destroyed.
            QObject::connect(a, &QAction::triggered, window, [&item, window] { run(item, window); });
        }
    }
}

}   // namespace qm::menu
