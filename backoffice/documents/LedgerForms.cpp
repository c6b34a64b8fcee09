/*
 * Builds the receivables ledger for customers and the payables ledger for suppliers from shared
 * classes, with a LedgerSide record supplying the field names, rights and codes that differ.
 * LedgerForm::filter gathers the head's boxes, query turns them into SQL for the tab in front, and
 * the upper grids feed the lower ones through loadDetail and loadLines. Paying opens a
 * PaymentDialog, which loads a partner's open documents, has rows ticked and sends head and rows
 * to the server; PaymentHistory lists the payments linked to one document. The grids show data
 * sets that are members of their forms, so each destructor detaches them first.
 */
#include "backoffice/documents/LedgerForms.h"
#include "backoffice/documents/DocumentQueryForm.h"
#include "backoffice/documents/PartnerPopup.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/mainwindow/TForm1.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/lists/CategoryTree.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/pickers/Pickers.h"
#include "core/print/U_Print.h"
#include "core/print/U_Record.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"
#include "platform/rpc/Variant.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace qm::documents {

using ledgers::Page;
using ledgers::Side;
using querycolumns::col;
using querycolumns::counted;
using querycolumns::quantity;
using querycolumns::sum;
using querywidgets::addCommand;
using querywidgets::grid;
using querywidgets::popupOn;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

bool customerSide(const ledgers::LedgerSide& s) { return s.side == Side::Customer; }

// The thirteen (supplier: twelve) columns of a document list.
QList<GridColumn> documentColumns(const ledgers::LedgerSide& s, bool detail)
{
    const bool c = customerSide(s);
    QList<GridColumn> list = {col("id", "单据号", 130),
                              col("Date_Time", detail && !c ? "日期" : "单据日期", 130),
                              col("Sm", "单据说明", 90),
                              col("Personnel_Name", "经办人", 70),
                              sum(c ? "YS_je" : "YF_je", c ? "应收金额" : "应付金额"),
                              sum(c ? "SS_je" : "SF_je", c ? "实收金额" : "实付金额"),
                              sum("YH_je", "优惠金额"),
                              sum("yfk_je", "预付款扣除"),
                              sum("qk", "欠款金额"),
                              sum("yf", c ? "客户预付" : "我方预付")};
    // Ten columns are common to both sides. A customer gets two more dates and the remark, 13 in
    // both lists; a supplier's document list gets one date and the remark, 12, and his detail list
    // the remark alone, 11.
    if (c) list << col("HK_Date_Time", "还款日期", 90) << col("ck_jrrq", "制单日期", 130);
    else if (!detail) list << col("rk_jrrq", "制单日期", 130);
    list << col("BZ", "备注", 160);
    return counted(list);
}

QList<GridColumn> statisticsColumns(const ledgers::LedgerSide& s)
{
    // The field names have to agree with what ledgers::pageSql selects for the statistics page.
    // The balance je is also the field that query filters on when only customers in debt are
    // wanted.
    if (customerSide(s))
        return counted({col("C_id", "客户编号", 100), col("C_Name", "客户名称", 200), sum("YS", "应收金额"),
                        sum("SS", "实收金额"), sum("YH", "优惠金额"), sum("yfk", "预付款扣除"), sum("je", "应收余额")});
    return counted({col("Provide_id", "供货商编号", 100), col("Provide_Name", "供货商名称", 200), sum("YF", "应付金额"),
                    sum("SF", "实付金额"), sum("YH", "优惠金额"), sum("yfk", "预付款扣除"), sum("je", "应付金额")});
}

QList<GridColumn> lineColumns(const ledgers::LedgerSide& s)
{
    // The discount rate is written out as a GridColumn with three decimals and no footer, since
    // rates do not add up to a meaningful total. The supplier's lines have no such column.
    if (customerSide(s))
        return counted({col("id", "单据号", 130),
                        col("Date_Time", "日期", 130),
                        col("W_Name", "仓库名称", 80),
                        col("P_ID", "商品编码", 100),
                        col("P_Name", "商品名称", 180),
                        col("T_P_Unit", "单位", 50),
                        sum("dj", "单价", 70),
                        {QStringLiteral("dzl"), U("折扣率"), 60, true, QStringLiteral("0.000"), FooterKind::None, {}},
                        quantity("sl", "销售数量"),
                        sum("zje", "总金额"),
                        col("ch", "序列号", 120),
                        col("ys", "颜色", 60),
                        col("pz", "配置", 120)});
    return counted({col("id", "单据号", 130), col("Date_Time", "日期", 130), col("W_Name", "仓库名称", 80),
                    col("P_ID", "商品编码", 100), col("P_Name", "商品名称", 180), col("P_Unit", "单位", 50),
                    sum("dj", "进价", 70), quantity("sl", "进货数量"), sum("zje", "总金额"), col("ch", "序列号", 120),
                    col("ys", "颜色", 60), col("pz", "配置", 120)});
}

QList<GridColumn> paymentColumns(const ledgers::LedgerSide& s)
{
    const bool c = customerSide(s);
    return counted({col("ID", "单据号", 130), col("Date_Time", "单据日期", 130),
                    col(c ? "C_Name" : "Provide_Name", c ? "客户名称" : "供货商名称", 180),
                    col("Personnel_Name", "经办人", 70), sum(c ? "ss" : "sf", "付款金额"), sum("yh", "优惠金额"),
                    col("Settlement", "付款方式", 80), col("sm", "备注说明", 120),
                    col(c ? "ck_jrrq" : "rk_jrrq", "制单日期", 130)});
}

QList<GridColumn> reconciliationColumns(const ledgers::LedgerSide& s)
{
    const bool c = customerSide(s);
    QList<GridColumn> list = {col("id", "单据号", 130),
                              col("Date_Time", "单据日期", 130),
                              col("DW_Name", c ? "客户名称" : "供货商名称", 160),
                              col("Ztsm", "单据类型", 70),
                              col("P_ID", "商品编码", 100),
                              col("P_Name", "商品名称", 180),
                              col("T_P_Unit", "单位", 50)};
    // The two sides order their columns differently, and the type column P_Brand appears for
    // suppliers only. As in lineColumns, the discount rate is shown for customers alone and has no
    // footer total.
    if (c)
        list << sum("dj", "单价", 70)
             << GridColumn{QStringLiteral("dzl"), U("折扣率"), 60, true, QStringLiteral("0.000"), FooterKind::None, {}}
             << col("ch", "序列号", 120) << quantity("sl", "销售数量") << sum("zje", "总金额")
             << col("ys", "颜色", 60, false) << col("pz", "配置", 120, false) << col("jrrq", "制单日期", 130);
    else
        list << col("ch", "序列号", 120) << sum("dj", "进价", 70) << quantity("sl", "进货数量") << sum("zje", "总金额")
             << col("P_Brand", "型号", 90) << col("jrrq", "制单日期", 130) << col("ys", "颜色", 60, false)
             << col("pz", "配置", 120, false);
    return counted(list);
}

// Opens a document by its kind: 1 is a sale or purchase, 2 a return, 3 a receipt or payment.
// Another number opens nothing, which viewDocument relies on when it passes 0 for a row it cannot
// place. The flag paymentAllowed holds back kind 3 only.
void showPayingDocument(const ledgers::LedgerSide& s, int kind, const QString& number, bool paymentAllowed)
{
    const bool c = customerSide(s);
    switch (kind) {
    case 1:
        c ? Print_Xsck_Cx(number, true) : Print_Cgjh_Cx(number, true);
        break;
    case 2:
        c ? Print_Xsth_Cx(number, true) : Print_Cgth_Cx(number, true);
        break;
    case 3:
        if (paymentAllowed) c ? Print_Khskd_Cx(number) : Print_Ghsfkd_Cx(number);
        break;
    default:
        break;
    }
}

}   // namespace

// ---- the ledger ------------------------------------------------------------------------------

LedgerForm::LedgerForm(Side side, QWidget* parent)
    : FormBase(side == Side::Customer ? QStringLiteral("F_SK") : QStringLiteral("F_FK"),
               side == Side::Customer ? QStringLiteral("收款账务") : QStringLiteral("付款账务"), parent),
      m_side(ledgers::sideOf(side))
{
    // The filter row comes first because it creates the form's QVBoxLayout, which buildPages and
    // the status label then fetch with layout() and cast. It also creates nameBox, which
    // PartnerPopup needs below.
    buildFilterRow();
    buildPages();
    auto* status = new QLabel(customerSide(m_side) ? QStringLiteral("  F2-收款 F3-导出 F4-打印 F5-查看单据 Esc-退出")
                                                   : QStringLiteral("  F2-付款 F3-导出 F4-打印 F5-查看单据 Esc-退出"),
                              this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    static_cast<QVBoxLayout*>(layout())->addWidget(status);

    // The popup has to exist before the event filter is installed on nameBox, because eventFilter
    // calls Panel_kh for key presses in that box without testing the pointer.
    Panel_kh = new PartnerPopup(this, nameBox,
                                customerSide(m_side) ? PartnerPopup::Partners::CustomersAndMembers
                                                     : PartnerPopup::Partners::Suppliers,
                                [this] { query(); });
    connect(nameButton, &QToolButton::clicked, this, [this] { Panel_kh->listAll(); });
    nameBox->installEventFilter(this);
    AdvComboBox_jbr->installEventFilter(this);

    connect(Button_Query, &QPushButton::clicked, this, &LedgerForm::query);
    connect(Button_Pay, &QPushButton::clicked, this, &LedgerForm::pay);
    connect(Button_Export, &QPushButton::clicked, this, [this] { SaveExcel(activeGrid()); });
    connect(Button_Print, &QPushButton::clicked, this,
            [this] { PrintGrid(activeGrid(), RzPageControl1->tabText(RzPageControl1->currentIndex())); });
    connect(Button_View, &QPushButton::clicked, this, &LedgerForm::viewDocument);
    connect(Button_Exit, &QPushButton::clicked, this, [this] { onEscape(); });
    // activated, like clicked on the check boxes below, is emitted for a user's choice only, so
    // setting the box from code starts no query.
    connect(AdvComboBox_jbr, &QComboBox::activated, this, [this] { query(); });
    // The last two boxes are made on the customer side only, hence the test for null.
    for (QCheckBox* box : {CheckBox_all, CheckBox_qkkh, CheckBox_qkdj})
        if (box) connect(box, &QCheckBox::clicked, this, [this] { query(); });

    SetDBGrid(this);
    KeepGridLayouts(this);
    resize(1100, 660);
}

LedgerForm::~LedgerForm()
{
    // The data sets are members, and members are destroyed before the QWidget base deletes its
    // child grids. Without this the grids would still point at destroyed sets while they are torn
    // down.
    for (DataGrid* g : {DBGridEh1, DBGridEh2, DBGridEh3, DBGridEh4, DBGridEh5, DBGridEh6}) g->setDataSet(nullptr);
}

void LedgerForm::buildFilterRow()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    const bool c = customerSide(m_side);
    const QDate today = QDate::currentDate();
    // The period starts as the first of the current month up to today.
    DateTimePicker1 = makeDateEdit(this, QStringLiteral("DateTimePicker1"), QDate(today.year(), today.month(), 1));
    DateTimePicker2 = makeDateEdit(this, QStringLiteral("DateTimePicker2"), today);
    AdvComboBox_jbr = makeComboBox(this, QStringLiteral("AdvComboBox_jbr"));
    Load_Ygxx(AdvComboBox_jbr, 1);
    // Inserted after the loading so that it stands at position 0, which filter reads as no
    // restriction on the employee.
    AdvComboBox_jbr->insertItem(0, QStringLiteral("所有员工"));
    AdvComboBox_jbr->setCurrentIndex(0);
    nameBox = makeEdit(this, c ? QStringLiteral("AdvEdit_khmc") : QStringLiteral("AdvEdit_ghsmc"));
    nameBox->setToolTip(c ? QStringLiteral("可以输入客户编号、名称、简码查询")
                          : QStringLiteral("可以输入供货商编号、名称、简码查询"));
    nameBox->setMinimumWidth(180);
    nameButton = new QToolButton(this);
    nameButton->setObjectName(nameBox->objectName() + QStringLiteral("_Button"));
    nameButton->setText(QStringLiteral("…"));
    Button_More = makeButton(this, "Button_More", QStringLiteral("更多查询"));
    Button_Query = makeButton(this, "Button_Query", QStringLiteral("查询"));
    auto* presets = new QMenu(this);
    presets->setObjectName(QStringLiteral("PopupMenu_Date"));
    const char* names[] = {"今天", "昨天", "前天", "本周", "上周", "本月", "上月", "所有"};
    // The position in names is the number handed to Set_Select_Date, so 今天 is 0, 本月 is 5 and 所有 is
    // 7. Reordering the captions would change which period each one sets.
    for (int i = 0; i < 8; ++i)
        addCommand(presets, U(names[i]),
                   [this, i] { Set_Select_Date(DateTimePicker1, DateTimePicker2, Button_Query, i); });
    Button_More->setMenu(presets);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    row->addWidget(DateTimePicker1);
    row->addWidget(new QLabel(QStringLiteral("至"), this));
    row->addWidget(DateTimePicker2);
    row->addWidget(new QLabel(QStringLiteral("经办人："), this));
    row->addWidget(AdvComboBox_jbr);
    if (c) {
        Edit_lx = makeEdit(this, QStringLiteral("Edit_lx"), {}, true);
        Edit_lx->setText(QStringLiteral("所有客户"));
        Edit_lx->installEventFilter(this);
        auto* typeButton = new QToolButton(this);
        typeButton->setObjectName(QStringLiteral("Edit_lx_Button"));
        typeButton->setText(QStringLiteral("…"));
        row->addWidget(new QLabel(QStringLiteral("客户类型："), this));
        row->addWidget(Edit_lx);
        row->addWidget(typeButton);
        // treePanel returns its tree through &RzTreeView_lx and is given chooseType as its
        // callback. When there is no main form it receives null in place of that form's tree.
        Panel_lx = querywidgets::treePanel(this, Form1() ? Form1()->RzTreeView2 : nullptr, LoadTree_Khlx,
                                           &RzTreeView_lx, [this] { chooseType(); });
        connect(typeButton, &QToolButton::clicked, this, [this] {
            querywidgets::showPanelUnder(Panel_lx, Edit_lx);
            RzTreeView_lx->setFocus();
        });
    }
    row->addWidget(new QLabel(c ? QStringLiteral("客户名称：") : QStringLiteral("供货商名称："), this));
    row->addWidget(nameBox, 1);
    row->addWidget(nameButton);
    row->addWidget(Button_More);
    row->addWidget(Button_Query);
    layout->addLayout(row);

    auto* options = new QHBoxLayout;
    CheckBox_all = makeCheckBox(this, QStringLiteral("CheckBox_all"), QStringLiteral("显示所有账务"));
    options->addWidget(CheckBox_all);
    if (c) {
        // These two pointers are tested before use in filter and query, because the supplier's
        // form does not create the boxes.
        CheckBox_qkkh = makeCheckBox(this, QStringLiteral("CheckBox_qkkh"), QStringLiteral("显示所有欠款客户"));
        CheckBox_qkdj = makeCheckBox(this, QStringLiteral("CheckBox_qkdj"), QStringLiteral("显示所有欠款单据"));
        options->addWidget(CheckBox_qkkh);
        options->addWidget(CheckBox_qkdj);
    }
    options->addSpacing(20);
    Button_Pay = makeButton(this, "Button_Pay", c ? QStringLiteral("收款(F2)") : QStringLiteral("付款(F2)"));
    Button_Export = makeButton(this, "Button_Export", QStringLiteral("导出(F3)"));
    Button_Print = makeButton(this, "Button_Print", QStringLiteral("打印(F4)"));
    Button_View = makeButton(this, "Button_View", QStringLiteral("查看单据(F5)"));
    Button_Exit = makeButton(this, "Button_Exit", QStringLiteral("退出(Esc)"));
    for (QPushButton* b : {Button_Pay, Button_Export, Button_Print, Button_View, Button_Exit}) options->addWidget(b);
    options->addStretch();
    layout->addLayout(options);
}

void LedgerForm::buildPages()
{
    const bool c = customerSide(m_side);
    // The order in which the tabs are added is part of the logic: query, activeRows and
    // viewDocument cast the current index to Page, while activeGrid and showPartnerOn work with
    // plain numbers. A tab inserted in the middle would shift them all.
    RzPageControl1 = makePageControl(this, QStringLiteral("RzPageControl1"));

    auto* page0 = new QWidget(RzPageControl1);
    auto* p0 = new QVBoxLayout(page0);
    auto* note = new QLabel(
        c ? QStringLiteral("显示所有账务是统计出客户所有的应收、实收、优惠、欠款金额，与查询条件中的日期无关。"
                           "应收余额=欠款金额-客户预付+预付款扣除。")
          : QStringLiteral("显示所有账务是统计出供货商所有的应付、实付、优惠、欠款金额，与查询条件中的日期、"
                           "经办人无关。应付余额=欠款金额-我方预付+预付款扣除。"),
        page0);
    note->setObjectName(QStringLiteral("Label_tj"));
    note->setWordWrap(true);
    DBGridEh1 = grid(page0, "DBGridEh1", &statisticsSet, statisticsColumns(m_side));
    auto* partnerLine = new QHBoxLayout;
    Label_kh = new QLabel(page0);
    Label_kh->setObjectName(QStringLiteral("Label_kh"));
    partnerLine->addWidget(Label_kh);
    partnerLine->addWidget(new QLabel(c ? QStringLiteral("客户帐务明细") : QStringLiteral("供货商帐务明细"), page0));
    partnerLine->addStretch();
    DBGridEh2 = grid(page0, "DBGridEh2", &detailSet, documentColumns(m_side, true));
    p0->addWidget(note);
    p0->addWidget(DBGridEh1, 3);
    p0->addLayout(partnerLine);
    p0->addWidget(DBGridEh2, 2);
    RzPageControl1->addTab(page0, c ? QStringLiteral("应收款统计") : QStringLiteral("应付款统计"));

    auto* page1 = new QWidget(RzPageControl1);
    auto* p1 = new QVBoxLayout(page1);
    if (c) {
        auto* debts = new QLabel(QStringLiteral("显示所有欠款单据是统计出所有的有欠款的单据，与查询条件中的日期无关。"),
                                 page1);
        debts->setObjectName(QStringLiteral("Label_qkdj"));
        p1->addWidget(debts);
    }
    DBGridEh3 = grid(page1, "DBGridEh3", &documentsSet, documentColumns(m_side, false));
    auto* numberLine = new QHBoxLayout;
    numberLine->addWidget(new QLabel(QStringLiteral("单据号码："), page1));
    Label_djh = new QLabel(page1);
    Label_djh->setObjectName(QStringLiteral("Label_djh"));
    numberLine->addWidget(Label_djh);
    numberLine->addWidget(new QLabel(QStringLiteral("该单据商品明细"), page1));
    numberLine->addStretch();
    DBGridEh4 = grid(page1, "DBGridEh4", &linesSet, lineColumns(m_side));
    p1->addWidget(DBGridEh3, 3);
    p1->addLayout(numberLine);
    p1->addWidget(DBGridEh4, 2);
    RzPageControl1->addTab(page1, c ? QStringLiteral("应收实收明细账") : QStringLiteral("应付实付款明细账"));

    auto* page2 = new QWidget(RzPageControl1);
    auto* p2 = new QVBoxLayout(page2);
    DBGridEh5 = grid(page2, "DBGridEh5", &paymentsSet, paymentColumns(m_side));
    p2->addWidget(DBGridEh5);
    RzPageControl1->addTab(page2, c ? QStringLiteral("应收单明细") : QStringLiteral("付款单明细"));

    auto* page3 = new QWidget(RzPageControl1);
    auto* p3 = new QVBoxLayout(page3);
    DBGridEh6 = grid(page3, "DBGridEh6", &reconciliationSet, reconciliationColumns(m_side));
    p3->addWidget(DBGridEh6);
    RzPageControl1->addTab(page3, c ? QStringLiteral("应收款对账") : QStringLiteral("应付款对账"));
    static_cast<QVBoxLayout*>(layout())->addWidget(RzPageControl1, 1);

    // The lower grids follow a click on the upper ones, not the keyboard.
    connect(DBGridEh1, &QAbstractItemView::clicked, this, [this] { loadDetail(); });
    // A double click on a partner moves to the documents tab and queries it for that partner's
    // name.
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] { showPartnerOn(1); });
    connect(DBGridEh3, &QAbstractItemView::clicked, this, [this] {
        // The click has made another document current, so its goods lines and the state of the
        // history entry both have to be worked out again.
        loadLines();
        updateHistoryAction();
    });
    // On the lines grid DBGridEh4 this opens the document chosen above it, since activeRows
    // returns documentsSet for that tab.
    for (DataGrid* g : {DBGridEh3, DBGridEh4, DBGridEh5, DBGridEh6})
        connect(g, &QAbstractItemView::doubleClicked, this, &LedgerForm::viewDocument);

    auto* statistics = new QMenu(this);
    statistics->setObjectName(QStringLiteral("PopupMenu_Statistics"));
    addCommand(statistics, c ? QStringLiteral("查看应收实收明细") : QStringLiteral("查看应收账明细"),
               [this] { showPartnerOn(1); });
    addCommand(statistics, c ? QStringLiteral("查看应收单明细") : QStringLiteral("查看付款单明细"),
               [this] { showPartnerOn(2); });
    // Shown greyed because a statistics row stands for a partner, not a document; viewDocument
    // leaves at once on this tab as well.
    statistics->addAction(QStringLiteral("查看单据"))->setEnabled(false);
    addCommand(statistics, QStringLiteral("设置显示列"), [this] { SeTtitle(DBGridEh1); });
    popupOn(DBGridEh1, statistics);

    PopupMenu_Documents = new QMenu(this);
    PopupMenu_Documents->setObjectName(QStringLiteral("PopupMenu_Documents"));
    QMenu* filters = PopupMenu_Documents->addMenu(QStringLiteral("单据过滤"));
    // The position in this list is the Dj_zt value to filter on: entry 2, the returns, gives
    // "Dj_zt=2". Entry 0 passes an empty expression, which switches the filter off.
    const QStringList kinds = {QStringLiteral("所有单据"), c ? QStringLiteral("销售单") : QStringLiteral("进货单"),
                               QStringLiteral("退货单"), c ? QStringLiteral("收款单") : QStringLiteral("付款单")};
    for (int i = 0; i < kinds.size(); ++i)
        addCommand(filters, kinds[i],
                   [this, i] { filterDocuments(i == 0 ? QString() : QStringLiteral("Dj_zt=%1").arg(i)); });
    historyAction = PopupMenu_Documents->addAction(c ? QStringLiteral("收款过程") : QStringLiteral("付款过程"));
    connect(historyAction, &QAction::triggered, this, &LedgerForm::showHistory);
    addCommand(PopupMenu_Documents, QStringLiteral("查看单据"), [this] { viewDocument(); });
    addCommand(PopupMenu_Documents, QStringLiteral("设置显示列"), [this] { SeTtitle(DBGridEh3); });
    popupOn(DBGridEh3, PopupMenu_Documents);
    // No documents are loaded yet, so the history entry starts out disabled.
    updateHistoryAction();

    auto* payments = new QMenu(this);
    payments->setObjectName(QStringLiteral("PopupMenu_Payments"));
    addCommand(payments, c ? QStringLiteral("删除收款单") : QStringLiteral("删除付款单"), [this] { deletePayment(); });
    addCommand(payments, QStringLiteral("查看单据"), [this] { viewDocument(); });
    addCommand(payments, QStringLiteral("设置显示列"), [this] { SeTtitle(DBGridEh5); });
    popupOn(DBGridEh5, payments);
    for (DataGrid* g : {DBGridEh2, DBGridEh4, DBGridEh6}) {
        auto* menu = new QMenu(this);
        if (g == DBGridEh6) addCommand(menu, QStringLiteral("查看单据"), [this] { viewDocument(); });
        // The grid pointer is captured by value, so each menu keeps the grid of its own turn of
        // the loop.
        addCommand(menu, QStringLiteral("设置显示列"), [g] { SeTtitle(g); });
        popupOn(g, menu);
    }
}

QString LedgerForm::partnerName() const { return nameBox->text(); }

void LedgerForm::setPartnerName(const QString& name) { nameBox->setText(name); }

// Collects the head's boxes as they stand at the moment of the call. Both query and loadDetail
// read it afresh, so nothing is remembered between them.
ledgers::LedgerFilter LedgerForm::filter() const
{
    ledgers::LedgerFilter f;
    f.name = nameBox->text();
    // Position 0 is the entry for all employees and leaves the field empty, as does -1.
    if (AdvComboBox_jbr->currentIndex() > 0) f.employee = AdvComboBox_jbr->currentText();
    // chooseType puts a comma before the type's own number, so the list can begin with one: ,'12'
    // becomes '12'.
    f.types = SelectKHID.startsWith(QLatin1Char(',')) ? SelectKHID.mid(1) : SelectKHID;
    f.from = DateTimePicker1->date();
    f.to = DateTimePicker2->date();
    f.everything = CheckBox_all->isChecked();
    f.debtOnly = CheckBox_qkdj && CheckBox_qkdj->isChecked();
    return f;
}

// Reloads only the tab in front; the others keep their rows until they are queried themselves. A
// failed select on the first two tabs returns early and leaves the lower grid and the labels
// untouched.
void LedgerForm::query()
{
    const auto page = static_cast<Page>(RzPageControl1->currentIndex());
    const QString sql = ledgers::pageSql(m_side, page, filter());
    ui::BusyCursor busy;
    switch (page) {
    case Page::Statistics:
        if (!Select_SQL(sql, statisticsSet)) return;
        statisticsSet.first();
        loadDetail();
        statisticsSet.setFiltered(false);
        // The tick for customers in debt works on rows already fetched: one with je of 25 stays in
        // view, one with 0 or a negative balance is hidden, without another trip to the server.
        if (CheckBox_qkkh && CheckBox_qkkh->isChecked()) {
            statisticsSet.setFilter(QStringLiteral("je >0"));
            statisticsSet.setFiltered(true);
        }
        break;
    case Page::Documents:
        // A kind chosen earlier from the context menu is dropped here, so a new query shows
        // documents of all kinds again.
        documentsSet.setFiltered(false);
        if (!Select_SQL(sql, documentsSet)) return;
        documentsSet.first();
        loadLines();
        updateHistoryAction();
        break;
    case Page::Payments:
        Select_SQL(sql, paymentsSet);
        break;
    case Page::Reconciliation:
        Select_SQL(sql, reconciliationSet);
        break;
    }
}

// Fills the lower grid for the partner on the current statistics row. With no row it closes the
// set and clears the caption, so that an earlier partner's documents do not stay on screen.
void LedgerForm::loadDetail()
{
    if (!statisticsSet.active() || statisticsSet.isEmpty()) {
        detailSet.close();
        Label_kh->clear();
        return;
    }
    // The period and employee come from the boxes as they are now. If the dates were changed after
    // the last query, a click already uses the new ones for the detail while the statistics above
    // still show the old period.
    const ledgers::LedgerFilter f = filter();
    Label_kh->setText(ledgers::periodLine(statisticsSet.value(QString::fromLatin1(m_side.partnerName)).toString(), f));
    Select_SQL(
        ledgers::partnerDetailSql(m_side, statisticsSet.value(QString::fromLatin1(m_side.partnerId)).toString(), f),
        detailSet);
}

// Fills the lower grid for the current document and puts its number above it. Without a current
// document both the grid and the number are cleared.
void LedgerForm::loadLines()
{
    if (!documentsSet.active() || documentsSet.isEmpty()) {
        linesSet.close();
        Label_djh->clear();
        return;
    }
    const QString number = documentsSet.value(QStringLiteral("id")).toString();
    Label_djh->setText(number);
    // Kind 3 is a receipt or payment, which has no goods lines. The set is closed so the previous
    // document's lines disappear, but the number stays in the label.
    if (documentsSet.value(QStringLiteral("Dj_zt")).toInt() == 3) {
        linesSet.close();
        return;
    }
    Select_SQL(ledgers::documentLinesSql(m_side, number), linesSet);
}

// Filters the rows already fetched. The filter can leave another document current, or none, so the
// lines and the history entry are refreshed after it.
void LedgerForm::filterDocuments(const QString& expr)
{
    if (!documentsSet.active()) return;
    documentsSet.setFilter(expr);
    documentsSet.setFiltered(!expr.isEmpty());
    loadLines();
    updateHistoryAction();
}

// Depends on the current document, so it is called wherever that may have changed: after a query,
// a click on the upper grid or a new filter. showHistory relies on the enabled state set here.
void LedgerForm::updateHistoryAction()
{
    // The supplier side greys it on payments; the customer side lists a receipt's own links.
    const bool any = documentsSet.active() && !documentsSet.isEmpty();
    historyAction->setEnabled(any
                              && (customerSide(m_side) || documentsSet.value(QStringLiteral("Dj_zt")).toInt() != 3));
}

// Carries the current partner to another tab by way of the name box. The target tab is therefore
// queried by name together with the head's other conditions, and the name stays in the box for
// later queries.
void LedgerForm::showPartnerOn(int page)
{
    if (!statisticsSet.active() || statisticsSet.isEmpty()) return;
    nameBox->setText(statisticsSet.value(QString::fromLatin1(m_side.partnerName)).toString());
    RzPageControl1->setCurrentIndex(page);
    query();
}

void LedgerForm::chooseType()
{
    SelectKHID.clear();
    QTreeWidgetItem* node = RzTreeView_lx->currentItem();
    if (!node) return;
    Edit_lx->setText(node->text(0));
    // The entry for all customers leaves SelectKHID empty, which means no restriction by type. For
    // another node the list ends with the node's own number, quoted for SQL.
    if (node->text(0) != QStringLiteral("所有客户"))
        SelectKHID = GetString(node) + QLatin1Char(',') + sql::quote(nodeDate(node).Num);
    Panel_lx->hide();
    query();
    nameBox->setFocus();
}

// Gives the set behind the upper grid of the tab in front, and has to stay in step with
// activeGrid. The const_cast is needed because the method is const while its callers work with a
// plain DataSet pointer.
DataSet* LedgerForm::activeRows() const
{
    switch (static_cast<Page>(RzPageControl1->currentIndex())) {
    case Page::Statistics:
        return const_cast<DataSet*>(&statisticsSet);
    case Page::Documents:
        return const_cast<DataSet*>(&documentsSet);
    case Page::Payments:
        return const_cast<DataSet*>(&paymentsSet);
    case Page::Reconciliation:
        return const_cast<DataSet*>(&reconciliationSet);
    }
    // Reached when the index matches no Page, such as -1 for a tab control without a current tab.
    // pay and viewDocument both test for null.
    return nullptr;
}

// Names the upper grid on tabs that have two, so export and print take the partners or documents
// and not the detail below them.
DataGrid* LedgerForm::activeGrid() const
{
    switch (RzPageControl1->currentIndex()) {
    case 1:
        return DBGridEh3;
    case 2:
        return DBGridEh5;
    case 3:
        return DBGridEh6;
    default:
        return DBGridEh1;
    }
}

// Opens the receipt or payment dialog, already filled for the partner of the current row if there
// is one. Without rows, or with an empty partner number, it opens blank and the user picks the
// partner there.
void LedgerForm::pay()
{
    if (!TestRight(m_side.addRight)) return;
    // The casts give both branches of the conditional a common type. The dialog also has this form
    // as its parent; being destroyed at the end of the method, it takes itself out of the parent's
    // children, so it is not deleted twice.
    std::unique_ptr<PaymentDialog> dialog(customerSide(m_side) ? static_cast<PaymentDialog*>(new TF_SK_SKD(this))
                                                               : static_cast<PaymentDialog*>(new TF_FK_FKD(this)));
    DataSet* rows = activeRows();
    if (rows && rows->active() && !rows->isEmpty()) {
        const bool reconciliation = RzPageControl1->currentIndex() == int(Page::Reconciliation);
        // Reconciliation rows hold the partner's number under DW_ID, the other tabs under the
        // side's own field name.
        const QString id =
            rows->value(reconciliation ? QStringLiteral("DW_ID") : QString::fromLatin1(m_side.partnerId)).toString();
        if (!id.isEmpty()) dialog->loadPartner(id);
    }
    // An accepted dialog has changed the figures, so the tab in front is read again.
    if (dialog->exec() == QDialog::Accepted) query();
}

void LedgerForm::viewDocument()
{
    const auto page = static_cast<Page>(RzPageControl1->currentIndex());
    DataSet* rows = activeRows();
    if (page == Page::Statistics || !rows || !rows->active() || rows->isEmpty()) return;
    const QString number = rows->value(QStringLiteral("id")).toString();
    int kind = 0;
    // Reconciliation rows use another code, Zt, which is matched against the side's sellKind and
    // returnKind and turned into 1 or 2; a value that fits neither becomes 0 and opens nothing. On
    // the other tabs Dj_zt already is the kind.
    if (page == Page::Reconciliation) {
        const qint64 zt = rows->value(QStringLiteral("Zt")).toInt();
        kind = zt == m_side.sellKind ? 1 : zt == m_side.returnKind ? 2 : 0;
    } else {
        kind = int(rows->value(QStringLiteral("Dj_zt")).toInt());
    }
    showPayingDocument(m_side, kind, number, true);
}

// Deletes the current receipt or payment on the server. Only kind 3 may go, and an opening entry,
// recognised by the exact text of its remark, is refused; both tests come before the user is asked
// to confirm.
void LedgerForm::deletePayment()
{
    if (!paymentsSet.active() || paymentsSet.isEmpty()) return;
    const bool c = customerSide(m_side);
    if (paymentsSet.value(QStringLiteral("Dj_zt")).toInt() != 3) {
        ui::info(c ? QStringLiteral("非收款单不能删除，请选择付款单！")
                   : QStringLiteral("非付款单不能删除，请选择付款单！"));
        return;
    }
    if (paymentsSet.value(QStringLiteral("sm")).toString() == QStringLiteral("期初建账")) {
        ui::info(QStringLiteral("期初建账的单据不能删除！"));
        return;
    }
    if (!ui::confirm(c ? QStringLiteral("确定要删除该收款单吗？") : QStringLiteral("确定要删除该付款单吗？"))) return;
    const QString number = paymentsSet.value(QStringLiteral("ID")).toString();
    PublicState& s = pub();
    const bool done = callServerChecked([&] {
        return c ? s._Server->Delete_Skd(s.Client_Database, s.Result_Str, number, s.U_Name)
                 : s._Server->Delete_Fkd(s.Client_Database, s.Result_Str, number, s.U_Name);
    });
    // The row is dropped from the local set only after the server call has succeeded. The grid is
    // then up to date without a new query, and after a failure the row stays in view.
    if (done) paymentsSet.deleteRecord();
}

void LedgerForm::showHistory()
{
    // The test of the action repeats the rule from updateHistoryAction, so a supplier payment
    // shows no history whichever way this method is called.
    if (!documentsSet.active() || documentsSet.isEmpty() || !historyAction->isEnabled()) return;
    std::unique_ptr<PaymentHistory> view(customerSide(m_side)
                                             ? static_cast<PaymentHistory*>(new TF_SK_Procedure(this))
                                             : static_cast<PaymentHistory*>(new TF_FK_Procedure(this)));
    // Passes the set itself, so the dialog reads the record that is current at this moment.
    view->showDocument(documentsSet);
    view->exec();
}

bool LedgerForm::onF5()
{
    viewDocument();
    return true;
}

void LedgerForm::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F2:
        pay();
        return;
    case Qt::Key_F3:
        SaveExcel(activeGrid());
        return;
    case Qt::Key_F4:
        PrintGrid(activeGrid(), RzPageControl1->tabText(RzPageControl1->currentIndex()));
        return;
    default:
        FormBase::keyPressEvent(event);
    }
}

// The name box hands its keys to the partner popup first and goes on only if that did not take
// them. Enter in the customer type box moves to the name box, and so does Enter in the employee
// box on the supplier side.
bool LedgerForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == nameBox && Panel_kh->boxKey(key, [this] { query(); })) return true;
        if (enter && (watched == Edit_lx || (watched == AdvComboBox_jbr && !customerSide(m_side)))) {
            nameBox->setFocus();
            return true;
        }
    }
    return FormBase::eventFilter(watched, event);
}

// Queries on the first showing only, and only if a name is already in the box, so setPartnerName
// has to be called before the form is shown. A name set later needs a query of its own.
void LedgerForm::showEvent(QShowEvent* event)
{
    FormBase::showEvent(event);
    // Opened on a customer by a sale or a return: his accounts at once.
    if (!m_shown && !nameBox->text().trimmed().isEmpty()) query();
    m_shown = true;
}

TF_SK::TF_SK(QWidget* parent) : LedgerForm(Side::Customer, parent) {}
TF_FK::TF_FK(QWidget* parent) : LedgerForm(Side::Supplier, parent) {}

// ---- the receipt / payment dialog ------------------------------------------------------------

namespace {

QList<GridColumn> paymentRowColumns(const ledgers::LedgerSide& s)
{
    const bool c = customerSide(s);
    GridColumn tick{QStringLiteral("fk_zt"), U("状态"), 60, true, {}, FooterKind::None, {}};
    tick.checkBox = true;
    tick.readOnly = true;   // a click ticks the row through the dialog's rule
    // The tick has to stay at position 0, because the dialog's click handler toggles a row only
    // for column 0.
    QList<GridColumn> list = {tick,
                              col("id", "单据号", 130),
                              col("Date_Time", "日期", 130),
                              sum(c ? "qk" : "T_QK_je", "欠款金额", 90),
                              sum("hkje", "本单还款", 90),
                              sum("yhje", "本单优惠", 90),
                              col("bz", "备注", 180)};
    // Number, date and debt (1 to 3) are fixed, while this payment's amount and discount (4 and 5)
    // can be typed. The remark at 6 is open to typing for customers only. These are positions in
    // the list above, so a column inserted there shifts them.
    for (int i : {1, 2, 3}) list[i].readOnly = true;
    if (!c) list[6].readOnly = true;
    return counted(list);
}

QLineEdit* figure(QWidget* parent, const char* name)
{
    QLineEdit* e = makeEdit(parent, QString::fromLatin1(name), {}, true);
    e->setAlignment(Qt::AlignRight);
    return e;
}

}   // namespace

PaymentDialog::PaymentDialog(Side side, QWidget* parent)
    : FormBase(QString::fromLatin1(ledgers::sideOf(side).dialogForm),
               side == Side::Customer ? QStringLiteral("收款单") : QStringLiteral("付款单"), parent),
      m_side(ledgers::sideOf(side))
{
    const bool c = customerSide(m_side);
    auto* layout = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    nameBox = makeEdit(this, c ? QStringLiteral("AdvEdit_khmc") : QStringLiteral("AdvEdit_ghsmc"));
    nameBox->installEventFilter(this);
    nameButton = new QToolButton(this);
    nameButton->setObjectName(nameBox->objectName() + QStringLiteral("_Button"));
    nameButton->setText(QStringLiteral("…"));
    Edit_tel = makeEdit(this, QStringLiteral("Edit_tel"), {}, true);
    Edit_lxr = makeEdit(this, QStringLiteral("Edit_lxr"), {}, true);
    Edit_ys = figure(this, "Edit_ys");
    Edit_ss = figure(this, "Edit_ss");
    Edit_yh = figure(this, "Edit_yh");
    Edit_qk = figure(this, "Edit_qk");
    Edit_yfk = figure(this, "Edit_yfk");
    // A zero balance gives the caption its first text; loadPartner sets it again from the
    // partner's real balance.
    Label_qk = makeLabel(this, QStringLiteral("Label_qk"), ledgers::balanceCaption(m_side, Currency()));
    auto* name = new QHBoxLayout;
    name->setSpacing(0);
    name->addWidget(nameBox);
    name->addWidget(nameButton);
    head->addWidget(new QLabel(c ? QStringLiteral("客户名称：") : QStringLiteral("供货商名称："), this), 0, 0);
    head->addLayout(name, 0, 1, 1, 3);
    head->addWidget(new QLabel(QStringLiteral("联系电话："), this), 0, 4);
    head->addWidget(Edit_tel, 0, 5);
    head->addWidget(new QLabel(QStringLiteral("联系人："), this), 0, 6);
    head->addWidget(Edit_lxr, 0, 7);
    head->addWidget(new QLabel(c ? QStringLiteral("应收金额：") : QStringLiteral("应付金额："), this), 1, 0);
    head->addWidget(Edit_ys, 1, 1);
    head->addWidget(new QLabel(c ? QStringLiteral("实收金额：") : QStringLiteral("实付金额："), this), 1, 2);
    head->addWidget(Edit_ss, 1, 3);
    head->addWidget(new QLabel(QStringLiteral("优惠金额："), this), 1, 4);
    head->addWidget(Edit_yh, 1, 5);
    head->addWidget(Label_qk, 1, 6);
    head->addWidget(Edit_qk, 1, 7);
    head->addWidget(new QLabel(QStringLiteral("预付款扣除："), this), 2, 0);
    head->addWidget(Edit_yfk, 2, 1);
    layout->addLayout(head);

    auto* caption = new QLabel(c ? QStringLiteral("对该客户有欠款的单据，在表格中选中要还款的单据并录入还款金额")
                                 : QStringLiteral("对该供货商有欠款的单据，在表格中选中要还款的单据并录入还款金额"),
                               this);
    layout->addWidget(caption);
    // The set gets its structure before the grid is tied to it, so the dialog can be shown before
    // a partner is chosen.
    ledgers::createPaymentRows(m_side, CDS_mx);
    DBGridEh1 = grid(this, "DBGridEh1", &CDS_mx, paymentRowColumns(m_side));
    DBGridEh1->setTitleButtons(true);
    DBGridEh1->setAutoSortMarking(true);
    connect(DBGridEh1, &DataGrid::titleClicked, this, [this](int column) { DsSort(DBGridEh1, column); });
    SetDBGrid(DBGridEh1);
    // The common look makes a grid read-only; here the amounts and the remark are typed in.
    DBGridEh1->setRowSelect(false);
    DBGridEh1->setEditable(true);
    layout->addWidget(DBGridEh1, 1);

    auto* options = new QHBoxLayout;
    CheckBox_all = makeCheckBox(this, QStringLiteral("CheckBox_all"), QStringLiteral("选择全部欠款单据"));
    CheckBox_yfk = makeCheckBox(this, QStringLiteral("CheckBox_yfk"),
                                c ? QStringLiteral("该付款为客户的预付款") : QStringLiteral("该付款为供货商的预付款"));
    Edit_yfje = makeAmountEdit(this, QStringLiteral("Edit_yfje"));
    // Opened for typing only while the prepayment box is ticked; the toggled handler below
    // switches it.
    Edit_yfje->setEnabled(false);
    options->addWidget(CheckBox_all);
    options->addSpacing(20);
    options->addWidget(CheckBox_yfk);
    options->addWidget(new QLabel(QStringLiteral("预付金额："), this));
    options->addWidget(Edit_yfje);
    options->addStretch();
    layout->addLayout(options);

    auto* foot = new QGridLayout;
    AdvComboBox_fkfs = makeComboBox(this, QStringLiteral("AdvComboBox_fkfs"));
    AdvComboBox_jbr = makeComboBox(this, QStringLiteral("AdvComboBox_jbr"));
    DateTimePicker1 = makeDateEdit(this, QStringLiteral("DateTimePicker1"));
    Edit_bz = makeEdit(this, QStringLiteral("Edit_bz"));
    Edit_bz->setMaxLength(100);
    CheckBox1 = makeCheckBox(this, QStringLiteral("CheckBox1"), QStringLiteral("保存后打印付款单"), true);
    foot->addWidget(new QLabel(QStringLiteral("付款方式："), this), 0, 0);
    foot->addWidget(AdvComboBox_fkfs, 0, 1);
    foot->addWidget(new QLabel(QStringLiteral("经办人："), this), 0, 2);
    foot->addWidget(AdvComboBox_jbr, 0, 3);
    foot->addWidget(new QLabel(c ? QStringLiteral("收款日期：") : QStringLiteral("付款日期："), this), 0, 4);
    foot->addWidget(DateTimePicker1, 0, 5);
    foot->addWidget(new QLabel(QStringLiteral("附加内容："), this), 1, 0);
    foot->addWidget(Edit_bz, 1, 1, 1, 5);
    layout->addLayout(foot);
    auto* buttons = new QHBoxLayout;
    Button_Save = makeButton(this, "Button_Save", QStringLiteral("保存(F5)"));
    Button_Cancel = makeButton(this, "Button_Cancel", QStringLiteral("取消(Esc)"));
    buttons->addWidget(CheckBox1);
    buttons->addStretch();
    buttons->addWidget(Button_Save);
    buttons->addWidget(Button_Cancel);
    layout->addLayout(buttons);

    Load_Ygxx(AdvComboBox_jbr, 0);
    Load_Settlement(AdvComboBox_fkfs, m_onCredit, c ? 1 : 0);
    // Without the right for it, the date stays as the dialog set it.
    DateTimePicker1->setEnabled(HasRight(m_side.dateRight));
    // Entries are matched by their exact text; none stored, or none matching, leaves the box empty.
    AdvComboBox_fkfs->setCurrentIndex(-1);
    AdvComboBox_jbr->setCurrentIndex(-1);
    loadLastChoices({CheckBox1, AdvComboBox_fkfs});
    const QString own = pub().Ht_Myyg;
    // The employee set for this user takes precedence over the one stored from last time. If the
    // list does not hold that name, findText returns -1, the box stays empty and save asks for a
    // choice.
    if (!own.isEmpty()) AdvComboBox_jbr->setCurrentIndex(AdvComboBox_jbr->findText(own));
    else loadLastChoices({AdvComboBox_jbr});
    // Connected after the stored choices have been put back; otherwise restoring them would
    // already save them again.
    connect(AdvComboBox_fkfs, &QComboBox::currentTextChanged, this, [this] { saveLastChoices({AdvComboBox_fkfs}); });
    connect(AdvComboBox_jbr, &QComboBox::currentTextChanged, this, [this] { saveLastChoices({AdvComboBox_jbr}); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { saveLastChoices({CheckBox1}); });

    connect(nameButton, &QToolButton::clicked, this, &PaymentDialog::pickPartner);
    // clicked and not toggled, because loadPartner unticks the box from code and that must not run
    // tickAll over the rows just loaded.
    connect(CheckBox_all, &QCheckBox::clicked, this, &PaymentDialog::tickAll);
    connect(CheckBox_yfk, &QCheckBox::toggled, this, [this](bool on) {
        Edit_yfje->setEnabled(on);
        if (on) Edit_yfje->setFocus();
    });
    // The tick column is read-only in the grid, so a click is turned into a call of tickRow, the
    // rule tickAll uses too. Grid row 0 is record 1, hence the + 1.
    connect(DBGridEh1, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() != 0 || !CDS_mx.active() || CDS_mx.isEmpty()) return;
        CDS_mx.setRecNo(index.row() + 1);
        ledgers::tickRow(m_side, CDS_mx, !CDS_mx.value(QStringLiteral("fk_zt")).toBool());
    });
    connect(Button_Save, &QPushButton::clicked, this, &PaymentDialog::save);
    connect(Button_Cancel, &QPushButton::clicked, this, [this] { onEscape(); });
    // Enter moves from payment method to employee; on the customer side it goes on to the remark
    // and the save button.
    QList<QWidget*> chain = {AdvComboBox_fkfs, AdvComboBox_jbr};
    if (c) chain << Edit_bz << Button_Save;
    setEnterChain(chain);
    resize(820, 560);
}

// CDS_mx is a member and is gone before the child grid is deleted, so the grid lets go of it here.
PaymentDialog::~PaymentDialog() { DBGridEh1->setDataSet(nullptr); }

// Fills the dialog for one partner in three steps: master data, totals and open documents. An
// unknown number or a failed first select leaves the dialog as it was; the later steps rely on the
// PartnerID set by the first.
void PaymentDialog::loadPartner(const QString& partnerId)
{
    DataSet partner, totals, open;
    ui::BusyCursor busy;
    if (!Select_SQL(ledgers::partnerSql(m_side, partnerId), partner) || partner.isEmpty()) return;
    partner.first();
    // These fields are read by position, so partnerSql has to keep its order: number, name,
    // linkman, phone. The totals below depend on their order in the same way: due, paid, discount,
    // prepaid.
    PartnerID = partner.field(0).asString();
    nameBox->setText(partner.field(1).asString());
    Edit_lxr->setText(partner.field(2).asString());
    Edit_tel->setText(partner.field(3).asString());
    if (!Select_SQL(ledgers::partnerTotalsSql(m_side, PartnerID), totals)) return;
    totals.first();
    const Currency due = totals.field(0).asCurrency(), paid = totals.field(1).asCurrency();
    const Currency discount = totals.field(2).asCurrency(), prepaid = totals.field(3).asCurrency();
    // Due 1000, paid 600, discount 50 and prepaid 100 leave a balance of 250.
    const Currency q = due - paid - discount - prepaid;
    Edit_ys->setText(due.toFixed(2));
    Edit_ss->setText(paid.toFixed(2));
    Edit_yh->setText(discount.toFixed(2));
    Edit_yfk->setText(prepaid.toFixed(2));
    Label_qk->setText(ledgers::balanceCaption(m_side, q));
    // The box shows the amount without its sign, so -30 appears as 30.00. The signed value goes to
    // balanceCaption above, which leaves it to the caption to tell the direction.
    Edit_qk->setText((q < Currency() ? -q : q).toFixed(2));
    if (!Select_SQL(ledgers::openDocumentsSql(m_side, PartnerID), open)) return;
    ledgers::loadPaymentRows(m_side, open, CDS_mx);
    DBGridEh1->setDataSet(&CDS_mx, paymentRowColumns(m_side));
    // The rows of a new partner do not inherit the tick for all documents.
    CheckBox_all->setChecked(false);
}

// Whatever is typed in the name box goes to the picker as its search text. If the picker is closed
// without a choice there is no row, and the partner shown so far stays.
void PaymentDialog::pickPartner()
{
    const std::optional<PickedRow> row = customerSide(m_side) ? pickCustomer(this, nameBox->text().trimmed())
                                                              : pickSupplier(this, nameBox->text().trimmed());
    if (row) loadPartner(row->text(QString::fromLatin1(m_side.masterKey)));
}

// Runs the single-row rule over the whole set, with the state of the box as the new tick. Walking
// the set moves its current record, so the position is noted first and put back afterwards.
void PaymentDialog::tickAll()
{
    if (!CDS_mx.active() || CDS_mx.isEmpty()) return;
    const int at = CDS_mx.recNo();
    for (CDS_mx.first(); !CDS_mx.eof(); CDS_mx.next()) ledgers::tickRow(m_side, CDS_mx, CheckBox_all->isChecked());
    CDS_mx.setRecNo(at);
}

// Checks the input, asks for confirmation and sends the payment. Nothing reaches the server before
// all checks and the confirmation have passed, and a false result leaves the dialog open with what
// was entered.
bool PaymentDialog::save()
{
    const bool c = customerSide(m_side);
    if (PartnerID.isEmpty()) {
        ui::info(c ? QStringLiteral("请选择客户！") : QStringLiteral("请选择供货商！"));
        nameBox->setFocus();
        return false;
    }
    if (AdvComboBox_fkfs->currentText().isEmpty()) {
        ui::info(QStringLiteral("请选择付款方式！"));
        AdvComboBox_fkfs->setFocus();
        return false;
    }
    if (AdvComboBox_jbr->currentText().isEmpty()) {
        ui::info(QStringLiteral("请选择经办人！"));
        AdvComboBox_jbr->setFocus();
        return false;
    }
    const bool prepayment = CheckBox_yfk->isChecked();
    const ledgers::PaymentTotals t = ledgers::paymentTotals(m_side, CDS_mx, prepayment,
                                                            Currency::fromDouble(Edit_yfje->text().toDouble()));
    // paymentTotals reports here if it objects to an amount; any text in tooMuch stops the save.
    if (!t.tooMuch.isEmpty()) {
        ui::info(ledgers::tooMuchText(t.tooMuch));
        return false;
    }
    // A prepayment needs no ticked document. A partner who has no open documents at all also
    // passes this test, since there is nothing to tick.
    if (!prepayment && t.count == 0 && CDS_mx.active() && !CDS_mx.isEmpty()) {
        ui::info(c ? QStringLiteral("请选择要收款的单据！") : QStringLiteral("请选择要付款的单据！"));
        return false;
    }
    if (!ui::confirm(ledgers::confirmationText(m_side, t.amount, t.discount, AdvComboBox_fkfs->currentText(),
                                               AdvComboBox_jbr->currentText())))
        return false;
    PublicState& s = pub();
    // The values are given by position and several strings stand side by side, so two swapped by
    // mistake would still compile.
    ledgers::buildPaymentHead(m_side, CDS_DJ,
                              {PartnerID, nameBox->text(), AdvComboBox_fkfs->currentText(),
                               AdvComboBox_jbr->currentText(), fmt::date(DateTimePicker1->date()), Edit_bz->text(),
                               s.U_Name, t.amount, t.discount, prepayment});
    // Head and rows travel in one server call, and the rows are the whole of CDS_mx, unticked ones
    // included.
    const rpc::Variant head = rpc::Variant::packet(CDS_DJ.data()), rows = rpc::Variant::packet(CDS_mx.data());
    const bool saved = callServerChecked([&] {
        return c ? s._Server->Update_Khzw(s.Client_Database, s.Result_Str, head, rows)
                 : s._Server->Update_Ghszw(s.Client_Database, s.Result_Str, head, rows);
    });
    // The dialog stays open after a failed call, so the entries can be corrected and sent again.
    if (!saved) return false;
    // Printing waits for a successful save and comes before accept, while the head record and the
    // boxes still hold this payment.
    if (CheckBox1->isChecked()) printVoucher();
    accept();
    return true;
}

// Takes the amount from fkje in the head record, not from the grid, so the printed voucher carries
// the sum that was sent. It therefore depends on buildPaymentHead having filled CDS_DJ.
void PaymentDialog::printVoucher()
{
    CDS_DJ.first();
    const Currency amount = CDS_DJ.fieldByName(QStringLiteral("fkje")).asCurrency();
    const QString date = fmt::date(DateTimePicker1->date());
    if (customerSide(m_side))
        Print_Khskd({Edit_bz->text(), amount, nameBox->text(), AdvComboBox_jbr->currentText(),
                     AdvComboBox_fkfs->currentText(), pub().U_Name, date});
    else
        Print_Ghsfkd({Edit_bz->text(), amount, nameBox->text(), AdvComboBox_jbr->currentText(),
                      AdvComboBox_fkfs->currentText(), pub().U_Name, date});
}

bool PaymentDialog::onF5()
{
    // Only moves the focus to the save button; the payment is sent when that button is pressed.
    Button_Save->setFocus();
    return true;
}

// In the name box a double click, Enter or Space opens the partner picker. Returning true keeps
// the key from the box, so a space cannot be typed into a name there.
bool PaymentDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == nameBox) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            pickPartner();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                pickPartner();
                return true;
            }
        }
    }
    return FormBase::eventFilter(watched, event);
}

TF_SK_SKD::TF_SK_SKD(QWidget* parent) : PaymentDialog(Side::Customer, parent) {}
TF_FK_FKD::TF_FK_FKD(QWidget* parent) : PaymentDialog(Side::Supplier, parent) {}

// ---- the history of one document -------------------------------------------------------------

PaymentHistory::PaymentHistory(Side side, QWidget* parent)
    : FormBase(side == Side::Customer ? QStringLiteral("F_SK_Procedure") : QStringLiteral("F_FK_Procedure"),
               side == Side::Customer ? QStringLiteral("收款过程") : QStringLiteral("付款过程"), parent),
      m_side(ledgers::sideOf(side))
{
    const bool c = customerSide(m_side);
    auto* layout = new QVBoxLayout(this);
    Label_info = makeLabel(this, QStringLiteral("Label_info"));
    Label_info->setWordWrap(true);
    layout->addWidget(Label_info);
    // The captions and the discount field depend on the side, while the number, date and amount
    // fields have the same names for both and have to be supplied by historySql.
    DBGridEh1 = grid(
        this, "DBGridEh1", &CDS_Fk,
        counted({col("Fk_ID", c ? "收款单号" : "付款单号", 130), col("Date_Time", c ? "收款日期" : "付款日期", 130),
                 sum("Fk_je", c ? "收款金额" : "付款金额", 90), sum(m_side.linkDiscount, "优惠金额", 90),
                 col("Settlement", "付款方式", 90)}));
    layout->addWidget(DBGridEh1, 1);
    auto* buttons = new QHBoxLayout;
    auto* view = makeButton(this, "Button_View", QStringLiteral("查看单据"));
    auto* exit = makeButton(this, "Button_Exit", QStringLiteral("退出(Esc)"));
    buttons->addStretch();
    buttons->addWidget(view);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    connect(view, &QPushButton::clicked, this, &PaymentHistory::viewPayment);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &PaymentHistory::viewPayment);
    connect(exit, &QPushButton::clicked, this, [this] { onEscape(); });
    SetDBGrid(DBGridEh1);
    resize(640, 420);
}

// The grid lets go of CDS_Fk before that member is destroyed.
PaymentHistory::~PaymentHistory() { DBGridEh1->setDataSet(nullptr); }

// Describes the current record of the set it is given, then loads the payments linked to that
// document by its number. The set is read without being moved, so the caller has to have the
// wanted document current, and it calls this before exec.
void PaymentHistory::showDocument(DataSet& row)
{
    const bool c = customerSide(m_side);
    const auto money = [&row](const char* f) { return row.value(QString::fromLatin1(f)).toCurrency().toFixed(2); };
    const QString number = row.value(QStringLiteral("id")).toString();
    QStringList parts = {(c ? QStringLiteral("客户名称：") : QStringLiteral("供货商名称："))
                             + row.value(QString::fromLatin1(m_side.partnerName)).toString(),
                         QStringLiteral("单据日期：") + row.value(QStringLiteral("Date_Time")).toString(),
                         QStringLiteral("单据号：") + number,
                         QStringLiteral("备注：") + row.value(QStringLiteral("BZ")).toString()};
    if (!c) parts << QStringLiteral("经办人：") + row.value(QStringLiteral("Personnel_Name")).toString();
    QStringList figures;
    figures << (c ? QStringLiteral("应收金额：") : QStringLiteral("应付金额：")) + money(m_side.due)
            << (c ? QStringLiteral("实收金额：") : QStringLiteral("实付金额：")) + money(m_side.paid)
            << QStringLiteral("优惠金额：") + money("YH_je") << QStringLiteral("欠款金额：") + money("qk");
    // On the supplier side the prepayment used is listed too, as the employee is above; the
    // customer's text leaves both out.
    if (!c) figures << QStringLiteral("预付款扣除：") + money("yfk_je");
    Label_info->setText(parts.join(QStringLiteral("    ")) + QLatin1Char('\n') + figures.join(QStringLiteral("    ")));
    Select_SQL(ledgers::historySql(m_side, number), CDS_Fk);
}

void PaymentHistory::viewPayment()
{
    if (!CDS_Fk.active() || CDS_Fk.isEmpty()) return;
    // The last argument lets kind 3 open on the customer side only. In a supplier's history a row
    // of kind 3 opens nothing, while kinds 1 and 2 open on both sides.
    showPayingDocument(m_side, int(CDS_Fk.value(QStringLiteral("zt")).toInt()),
                       CDS_Fk.value(QStringLiteral("Fk_ID")).toString(), customerSide(m_side));
}

TF_SK_Procedure::TF_SK_Procedure(QWidget* parent) : PaymentHistory(Side::Customer, parent) {}
TF_FK_Procedure::TF_FK_Procedure(QWidget* parent) : PaymentHistory(Side::Supplier, parent) {}

// Ties each class name to a function that makes a new form per call, with the constructor's
// default parent. It has to run before a form is asked for by one of these names.
void registerLedgerForms()
{
    registerFormClass(QStringLiteral("TF_SK"), [] { return new TF_SK; });
    registerFormClass(QStringLiteral("TF_FK"), [] { return new TF_FK; });
}

}   // namespace qm::documents
