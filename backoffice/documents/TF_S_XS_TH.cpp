#include "backoffice/documents/TF_S_XS_TH.h"
#include "backoffice/documents/PartnerPopup.h"
#include "backoffice/documents/TF_Delete_dj.h"
#include "backoffice/documents/TF_Xs_Kdxx.h"
#include "backoffice/documents/TF_wx_fjz.h"
#include "backoffice/inventory/StockQueries.h"
#include "backoffice/mainwindow/TForm1.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/lists/CategoryTree.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/print/U_Print.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"
#include "platform/sql/SqlDatabase.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qm::documents {

namespace {

GridColumn col(const char* field, const char* title, int width = 80, bool visible = true)
{
    return {QString::fromLatin1(field), QString::fromUtf8(title), width, visible, {}, FooterKind::None, {}};
}
GridColumn sum(const char* field, const char* title, int width = 80, bool visible = true, const char* format = "0.00")
{
    return {QString::fromLatin1(field), QString::fromUtf8(title), width, visible, QString::fromLatin1(format), FooterKind::Sum, {}};
}
GridColumn quantity(const char* field, const char* title, int width = 70)
{
    return sum(field, title, width, true, "0.##");
}
// "记录数：" under the first column, the row count under the second.
QList<GridColumn> counted(QList<GridColumn> columns)
{
    if (columns.size() > 1) {
        columns[0].footer = FooterKind::Text;
        columns[0].footerText = QStringLiteral("记录数：");
        columns[1].footer = FooterKind::Count;
    }
    return columns;
}

DataGrid* grid(QWidget* parent, const char* name, DataSet* data, const QList<GridColumn>& columns)
{
    auto* g = new DataGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setDataSet(data, columns);
    g->setFooterVisible(true);
    g->setRowSelect(true);
    return g;
}

QLabel* caption(QWidget* parent, const QString& text)
{
    return new QLabel(text, parent);
}

QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// The popup-menu command of a grid.
void addCommand(QMenu* menu, const QString& text, const std::function<void()>& run)
{
    QObject::connect(menu->addAction(text), &QAction::triggered, menu, run);
}

void popupOn(DataGrid* g, QMenu* menu)
{
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(g, &QWidget::customContextMenuRequested, menu,
                     [g, menu](const QPoint& at) { menu->popup(g->viewport()->mapToGlobal(at)); });
}

} // namespace

TF_S_XS_TH::TF_S_XS_TH(QWidget* parent)
    : FormBase(QStringLiteral("F_S_XS_TH"), QStringLiteral("销售及退货查询"), parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    buildFilterRow(layout);

    auto* tools = new QHBoxLayout;
    Button_Export = button(this, "Button_Export", QStringLiteral("导出"));
    Button_Print = button(this, "Button_Print", QStringLiteral("打印"));
    Button_View = button(this, "Button_View", QStringLiteral("查看单据"));
    Button_Fjz = button(this, "Button_Fjz", QStringLiteral("反结账"));
    Button_Delete = button(this, "Button_Delete", QStringLiteral("删除单据"));
    Button_Select = button(this, "Button_Select", QStringLiteral("选中"));
    Button_Select->hide();
    Button_Exit = button(this, "Button_Exit", QStringLiteral("退出"));
    for (QPushButton* b : {Button_Export, Button_Print, Button_View, Button_Fjz, Button_Delete, Button_Select, Button_Exit})
        tools->addWidget(b);
    tools->addStretch();
    layout->addLayout(tools);

    buildPages();
    layout->addWidget(RzPageControl1, 1);
    StatusBar1 = new QLabel(QStringLiteral("  F2-导出 F3-打印 F4-查看单据 Esc-退出"), this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(StatusBar1);
    buildPopups();

    connect(Button_Query, &QPushButton::clicked, this, &TF_S_XS_TH::query);
    connect(Button_Export, &QPushButton::clicked, this, [this] { SaveExcel(activeGrid()); });
    connect(Button_Print, &QPushButton::clicked, this,
            [this] { PrintGrid(activeGrid(), RzPageControl1->tabText(RzPageControl1->currentIndex())); });
    connect(Button_View, &QPushButton::clicked, this, &TF_S_XS_TH::viewDocument);
    connect(Button_Fjz, &QPushButton::clicked, this, &TF_S_XS_TH::reverse);
    connect(Button_Delete, &QPushButton::clicked, this, &TF_S_XS_TH::deleteDocument);
    connect(Button_Select, &QPushButton::clicked, this, &TF_S_XS_TH::pick);
    connect(Button_Exit, &QPushButton::clicked, this, [this] { onEscape(); });

    SetDBGrid(this);
    KeepGridLayouts(this);
    resize(1100, 640);
}

// The grids let go of the rows before they go: the children outlive the members.
TF_S_XS_TH::~TF_S_XS_TH()
{
    for (DataGrid* g : {DBGridEh1, DBGridEh2, DBGridEh3, DBGridEh4, DBGridEh5}) g->setDataSet(nullptr);
}

void TF_S_XS_TH::buildFilterRow(QVBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    const QDate today = QDate::currentDate();
    DateTimePicker1 = makeDateEdit(this, QStringLiteral("DateTimePicker1"), QDate(today.year(), today.month(), 1));
    DateTimePicker2 = makeDateEdit(this, QStringLiteral("DateTimePicker2"), today);
    AdvComboBox_fd = makeComboBox(this, QStringLiteral("AdvComboBox_fd"));
    AdvComboBox_ck = makeComboBox(this, QStringLiteral("AdvComboBox_ck"));
    AdvComboBox_jbr = makeComboBox(this, QStringLiteral("AdvComboBox_jbr"));
    Load_Chain(AdvComboBox_fd, FD_id);
    AdvComboBox_fd->insertItem(0, QStringLiteral("所有分店"));
    FD_id.prepend(QString());
    AdvComboBox_ck->addItems(pub().Ware_Name);
    AdvComboBox_ck->insertItem(0, QStringLiteral("所有仓库"));
    Load_Ygxx(AdvComboBox_jbr, 1);
    AdvComboBox_jbr->insertItem(0, QStringLiteral("所有员工"));
    for (QComboBox* c : {AdvComboBox_fd, AdvComboBox_ck, AdvComboBox_jbr}) {
        c->setCurrentIndex(0);
        connect(c, &QComboBox::activated, this, [this] { query(); });
    }
    AdvEditBtn1 = makeEdit(this, QStringLiteral("AdvEditBtn1"), {}, true);
    AdvEditBtn1->setText(QStringLiteral("所有类型"));
    AdvEditBtn1->setEnabled(false);
    AdvEditBtn1_Button = new QToolButton(this);
    AdvEditBtn1_Button->setObjectName(QStringLiteral("AdvEditBtn1_Button"));
    AdvEditBtn1_Button->setText(QStringLiteral("…"));
    AdvEditBtn1_Button->setEnabled(false);
    AdvEditBtn2 = makeEdit(this, QStringLiteral("AdvEditBtn2"));
    AdvEditBtn2->setToolTip(QStringLiteral("可以输入客户或会员编号、名称、简码查询"));
    AdvEditBtn2->installEventFilter(this);
    AdvEditBtn2_Button = new QToolButton(this);
    AdvEditBtn2_Button->setObjectName(QStringLiteral("AdvEditBtn2_Button"));
    AdvEditBtn2_Button->setText(QStringLiteral("…"));
    AdvEdit1 = makeEdit(this, QStringLiteral("AdvEdit1"));
    AdvEdit1->setToolTip(QStringLiteral("也可以输入其它的相关信息进行查询"));
    AdvEdit1->installEventFilter(this);
    Button_More = button(this, "Button_More", QStringLiteral("更多查询"));
    PopupMenu_Date = new QMenu(this);
    const char* presets[] = {"今天", "昨天", "前天", "本周", "上周", "本月", "上月", "所有"};
    for (int i = 0; i < 8; ++i)
        addCommand(PopupMenu_Date, QString::fromUtf8(presets[i]),
                  [this, i] { Set_Select_Date(DateTimePicker1, DateTimePicker2, Button_Query, i); });
    Button_More->setMenu(PopupMenu_Date);
    Button_Query = button(this, "Button_Query", QStringLiteral("查询"));

    row->addWidget(caption(this, QStringLiteral("查询日期：")));
    row->addWidget(DateTimePicker1);
    row->addWidget(caption(this, QStringLiteral("至")));
    row->addWidget(DateTimePicker2);
    row->addWidget(caption(this, QStringLiteral("所属分店：")));
    row->addWidget(AdvComboBox_fd);
    row->addWidget(caption(this, QStringLiteral("仓库名称：")));
    row->addWidget(AdvComboBox_ck);
    row->addWidget(caption(this, QStringLiteral("经办人：")));
    row->addWidget(AdvComboBox_jbr);
    layout->addLayout(row);
    auto* second = new QHBoxLayout;
    second->addWidget(caption(this, QStringLiteral("商品类型：")));
    second->addWidget(AdvEditBtn1);
    second->addWidget(AdvEditBtn1_Button);
    second->addWidget(caption(this, QStringLiteral("客户/会员：")));
    second->addWidget(AdvEditBtn2);
    second->addWidget(AdvEditBtn2_Button);
    second->addWidget(caption(this, QStringLiteral("单据号/商品：")));
    second->addWidget(AdvEdit1, 1);
    second->addWidget(Button_More);
    second->addWidget(Button_Query);
    layout->addLayout(second);
}

void TF_S_XS_TH::buildPages()
{
    RzPageControl1 = makePageControl(this, QStringLiteral("RzPageControl1"));
    auto* page1 = new QWidget(RzPageControl1);
    auto* p1 = new QVBoxLayout(page1);
    DBGridEh1 = grid(page1, "DBGridEh1", &CDS_XSTHD,
                     counted({col("id", "单据号", 130), col("Date_Time", "单据日期", 130), col("C_Name", "客户/会员", 140),
                              col("W_Name", "仓库名称"), col("Personnel_Name", "经办人"), sum("YS_je", "应收金额"),
                              sum("SS_je", "实收金额"), sum("YH_je", "优惠金额"), sum("yfk_je", "预付款扣除"), sum("qk", "欠款金额"),
                              sum("FK_Xj", "现金"), sum("FK_Czk", "储值卡"), sum("FK_Xyk", "信用卡"), sum("FK_Djq", "代金券"),
                              sum("FK_Zfb", "支付宝", 80, false), sum("FK_Wx", "微信", 80, false), sum("FK_Qt1", "扫呗", 80, false),
                              sum("FK_Qt2", "其它", 80, false), col("ZfbWx_ID", "支付备注", 100, false), sum("XS_CB", "销售成本"),
                              sum("lr", "利润"), col("Settlement", "付款方式"), col("InvoiceNO", "发票号"),
                              col("ck_jrrq", "制单日期", 130), col("Kdmc", "快递名称", 80, false),
                              sum("Kdje", "快递金额", 80, false), col("Kddh", "快递单号", 100, false), col("u_name", "操作员"),
                              col("bz", "备注", 150)}));
    auto* linesHead = new QHBoxLayout;
    linesHead->addWidget(caption(page1, QStringLiteral("单据号码：")));
    Label_djh = new QLabel(page1);
    Label_djh->setObjectName(QStringLiteral("Label_djh"));
    linesHead->addWidget(Label_djh);
    linesHead->addWidget(caption(page1, QStringLiteral("该单据商品明细")));
    linesHead->addStretch();
    DBGridEh2 = grid(page1, "DBGridEh2", &CDS_XSTHD_mx,
                     counted({col("id", "单据号", 130), col("Date_Time", "日期", 130), col("W_Name", "仓库名称"),
                              col("P_ID", "商品编码"), col("P_Name", "商品名称", 180), col("P_Unit", "单位", 50),
                              sum("dj", "单价", 80, true, "0.00"), col("dzl", "折扣率", 60), quantity("sl", "销售数量"),
                              sum("zje", "总金额"), col("P_Brand", "型号"), col("ch", "序列号", 120), col("ys", "颜色", 60),
                              col("pz", "配置"), col("bz", "备注")}));
    p1->addWidget(DBGridEh1, 3);
    p1->addLayout(linesHead);
    p1->addWidget(DBGridEh2, 2);
    RzPageControl1->addTab(page1, QStringLiteral("销退货单查询"));

    auto* page2 = new QWidget(RzPageControl1);
    auto* p2 = new QVBoxLayout(page2);
    DBGridEh3 = grid(page2, "DBGridEh3", &CDS_XTHZ,
                     counted({col("P_ID", "商品编码", 100), col("P_Name", "商品名称", 200), col("NoteName", "商品类型", 100),
                              quantity("xssl", "销售数量"), sum("xscb", "销售成本"), sum("xsje", "销售总额"), sum("lr", "利润")}));
    p2->addWidget(DBGridEh3);
    RzPageControl1->addTab(page2, QStringLiteral("销退货汇总查询"));

    auto* page3 = new QWidget(RzPageControl1);
    auto* p3 = new QVBoxLayout(page3);
    DBGridEh4 = grid(page3, "DBGridEh4", &CDS_XTLS,
                     counted({col("id", "单据号", 130), col("Date_Time", "单据日期", 130), col("DW_Name", "客户名称", 140),
                              col("W_Name", "仓库名称"), col("P_ID", "商品编码"), col("P_Name", "商品名称", 180),
                              col("T_P_Unit", "单位", 50), sum("dj", "单价"), col("dzl", "折扣率", 60), quantity("sl", "销售数量"),
                              sum("zje", "总金额"), sum("cb", "成本"), sum("lr", "利润"), col("ch", "序列号", 120),
                              col("ys", "颜色", 60), col("pz", "配置"), col("jrrq", "制单日期", 130), col("bz", "备注"),
                              col("U_Name", "操作员")}));
    p3->addWidget(DBGridEh4);
    RzPageControl1->addTab(page3, QStringLiteral("销退货流水查询"));

    auto* page4 = new QWidget(RzPageControl1);
    auto* p4 = new QVBoxLayout(page4);
    createCategoryTotals(ClientDataSet1);
    DBGridEh5 = grid(page4, "DBGridEh5", &ClientDataSet1,
                     {col("splx", "商品类型", 160), quantity("xssl", "销售数量"), sum("xsje", "销售总额"),
                      quantity("thsl", "退货数量"), sum("thje", "退货总额"), quantity("zsl", "数量合计"), sum("zje", "金额合计")});
    p4->addWidget(DBGridEh5);
    RzPageControl1->addTab(page4, QStringLiteral("销售分类查询"));
    connect(RzPageControl1, &QTabWidget::currentChanged, this, &TF_S_XS_TH::pageChanged);

    // Lines follow a click on a document, not the keyboard.
    connect(DBGridEh1, &QAbstractItemView::clicked, this, [this] { loadLines(); });
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] {
        if (TH_ZT == 1) pick();
        else viewDocument();
    });
    connect(DBGridEh3, &QAbstractItemView::doubleClicked, this, &TF_S_XS_TH::showGoodsLines);
    connect(DBGridEh4, &QAbstractItemView::doubleClicked, this, [this] {
        if (CDS_XTLS.isEmpty()) return;
        AdvEdit1->setText(CDS_XTLS.value(QStringLiteral("P_ID")).toString());
        query();
    });

    auto* menu1 = new QMenu(this);
    menu1->setObjectName(QStringLiteral("PopupMenu1"));
    addCommand(menu1, QStringLiteral("设置显示列"), [this] { SeTtitle(DBGridEh1); });
    addCommand(menu1, QStringLiteral("导出"), [this] { SaveExcel(DBGridEh1); });
    addCommand(menu1, QStringLiteral("打印"), [this] { PrintGrid(DBGridEh1, RzPageControl1->tabText(0)); });
    addCommand(menu1, QStringLiteral("反 结 账"), [this] { reverse(); });
    addCommand(menu1, QStringLiteral("查看单据"), [this] { viewDocument(); });
    addCommand(menu1, QStringLiteral("查看本单明细"), [this] { showDocumentLines(); });
    addCommand(menu1, QStringLiteral("修改本单快递"), [this] { editCourier(); });
    popupOn(DBGridEh1, menu1);
    auto* menu2 = new QMenu(this);
    addCommand(menu2, QStringLiteral("设置显示列"), [this] { SeTtitle(DBGridEh2); });
    popupOn(DBGridEh2, menu2);
    auto* menu3 = new QMenu(this);
    addCommand(menu3, QStringLiteral("设置显示列"), [this] { SeTtitle(DBGridEh3); });
    addCommand(menu3, QStringLiteral("导出"), [this] { SaveExcel(DBGridEh3); });
    addCommand(menu3, QStringLiteral("打印"), [this] { PrintGrid(DBGridEh3, RzPageControl1->tabText(1)); });
    addCommand(menu3, QStringLiteral("查看单据"), [] {});
    addCommand(menu3, QStringLiteral("查看该商品明细"), [this] { showGoodsLines(); });
    popupOn(DBGridEh3, menu3);
    auto* menu4 = new QMenu(this);
    addCommand(menu4, QStringLiteral("设置显示列"), [this] { SeTtitle(DBGridEh4); });
    addCommand(menu4, QStringLiteral("导出"), [this] { SaveExcel(DBGridEh4); });
    addCommand(menu4, QStringLiteral("打印"), [this] { PrintGrid(DBGridEh4, RzPageControl1->tabText(2)); });
    addCommand(menu4, QStringLiteral("查看单据"), [this] { viewDocument(); });
    popupOn(DBGridEh4, menu4);
}

void TF_S_XS_TH::buildPopups()
{
    Panel_kh = new PartnerPopup(this, AdvEditBtn2, true, [this] { query(); });
    connect(AdvEditBtn2_Button, &QToolButton::clicked, this, [this] { Panel_kh->listAll(); });

    Panel_lx = new QFrame(this);
    Panel_lx->setObjectName(QStringLiteral("Panel_lx"));
    Panel_lx->setFrameShape(QFrame::Box);
    Panel_lx->setAutoFillBackground(true);
    auto* lx = new QVBoxLayout(Panel_lx);
    RzTreeView_lx = new QTreeWidget(Panel_lx);
    RzTreeView_lx->setObjectName(QStringLiteral("RzTreeView_lx"));
    RzTreeView_lx->setHeaderHidden(true);
    if (Form1()) CopyTree(Form1()->RzTreeView1, RzTreeView_lx);
    else LoadTree_Splx(RzTreeView_lx);
    if (RzTreeView_lx->topLevelItemCount()) RzTreeView_lx->topLevelItem(0)->setExpanded(true);
    lx->addWidget(RzTreeView_lx);
    auto* lxButtons = new QHBoxLayout;
    lxButtons->addStretch();
    auto* lxOk = button(Panel_lx, "Button_lx_Ok", QStringLiteral("确定"));
    auto* lxCancel = button(Panel_lx, "Button_lx_Cancel", QStringLiteral("取消"));
    lxButtons->addWidget(lxOk);
    lxButtons->addWidget(lxCancel);
    lx->addLayout(lxButtons);
    Panel_lx->resize(260, 320);
    Panel_lx->hide();
    connect(lxOk, &QPushButton::clicked, this, &TF_S_XS_TH::chooseCategory);
    connect(lxCancel, &QPushButton::clicked, Panel_lx, &QWidget::hide);
    connect(RzTreeView_lx, &QTreeWidget::itemDoubleClicked, this, &TF_S_XS_TH::chooseCategory);
    connect(AdvEditBtn1_Button, &QToolButton::clicked, this, [this] {
        Panel_lx->move(AdvEditBtn1->mapTo(this, QPoint(0, AdvEditBtn1->height())));
        Panel_lx->raise();
        Panel_lx->show();
    });
}

void TF_S_XS_TH::setPickingMode()
{
    TH_ZT = 1;
    for (int i = 1; i < 4; ++i) RzPageControl1->setTabVisible(i, false);
    Button_Delete->hide();
    Button_Select->show();
}

SalesQueryFilter TF_S_XS_TH::filter() const
{
    SalesQueryFilter f;
    f.from = DateTimePicker1->date();
    f.to = DateTimePicker2->date();
    const int fd = AdvComboBox_fd->currentIndex();
    if (fd > 0 && fd < FD_id.size()) f.chainId = FD_id[fd];
    if (AdvComboBox_jbr->currentIndex() > 0) f.employee = AdvComboBox_jbr->currentText();
    for (int i = 0; i < AdvComboBox_ck->count(); ++i) f.warehouseItems << AdvComboBox_ck->itemText(i);
    f.warehouseIndex = AdvComboBox_ck->currentIndex();
    f.partner = AdvEditBtn2->text();
    f.text = AdvEdit1->text();
    f.categories = SelectID.startsWith(',') ? SelectID.mid(1) : SelectID;
    return f;
}

void TF_S_XS_TH::query()
{
    const auto page = static_cast<SalesPage>(RzPageControl1->currentIndex());
    const std::optional<QString> sql = salesQuerySql(page, filter());
    if (!sql) return;
    ui::BusyCursor busy;
    switch (page) {
    case SalesPage::Documents:
        if (Select_SQL(*sql, CDS_XSTHD)) {
            CDS_XSTHD.first();
            loadLines();
        }
        break;
    case SalesPage::Summary:
        Select_SQL(*sql, CDS_XTHZ);
        break;
    case SalesPage::Flow:
        Select_SQL(*sql, CDS_XTLS);
        break;
    case SalesPage::Categories: {
        DataSet grouped;
        if (!Select_SQL(*sql, grouped)) break;   // the totals shown stay as they were
        ClientDataSet1.setIndexName(QString());
        createCategoryTotals(ClientDataSet1);
        addCategoryTotals(grouped, ClientDataSet1);
        break;
    }
    }
}

void TF_S_XS_TH::loadLines()
{
    if (!CDS_XSTHD.active() || CDS_XSTHD.isEmpty()) {
        CDS_XSTHD_mx.close();
        Label_djh->clear();
        return;
    }
    const QString number = CDS_XSTHD.value(QStringLiteral("id")).toString();
    Label_djh->setText(number);
    Select_SQL(documentLinesSql(number, int(CDS_XSTHD.value(QStringLiteral("Dj_zt")).toInt())), CDS_XSTHD_mx);
}

void TF_S_XS_TH::viewDocument()
{
    const int page = RzPageControl1->currentIndex();
    DataSet* rows = page == 0 ? &CDS_XSTHD : page == 2 ? &CDS_XTLS : nullptr;
    if (!rows || !rows->active() || rows->isEmpty()) return;
    const QString number = rows->value(QStringLiteral("id")).toString();
    const int kind = int(rows->value(page == 0 ? QStringLiteral("Dj_zt") : QStringLiteral("Zt")).toInt());
    if (kind == (page == 0 ? 1 : 4)) Print_Xsck_Cx(number, true);
    else if (kind == (page == 0 ? 2 : 5)) Print_Xsth_Cx(number, true);
}

void TF_S_XS_TH::reverse()
{
    if (!TestRight(rights::ReopenSale)) return;
    if (!CDS_XSTHD.active() || CDS_XSTHD.isEmpty()) return;
    TF_wx_fjz dialog(this);
    dialog.setDocument(QStringLiteral("客户名称："), CDS_XSTHD.value(QStringLiteral("id")).toString(),
                       CDS_XSTHD.value(QStringLiteral("Date_Time")).toString(), CDS_XSTHD.value(QStringLiteral("C_Name")).toString());
    if (dialog.exec() != QDialog::Accepted) return;
    undo(false);
}

void TF_S_XS_TH::deleteDocument()
{
    if (!TestRight(rights::DeleteSaleDocument)) return;
    if (RzPageControl1->currentIndex() != 0 || !CDS_XSTHD.active() || CDS_XSTHD.isEmpty()) return;
    const QString number = CDS_XSTHD.value(QStringLiteral("id")).toString();
    if (number.startsWith(QLatin1String("LS"))) {
        ui::info(QStringLiteral("前台单据不能删除，请在前台端直接退货！"));
        return;
    }
    TF_Delete_dj dialog(this);
    dialog.setDocument(number, CDS_XSTHD.value(QStringLiteral("C_Name")).toString(),
                       CDS_XSTHD.value(QStringLiteral("Date_Time")).toString(), CDS_XSTHD.value(QStringLiteral("W_Name")).toString());
    if (dialog.exec() != QDialog::Accepted) return;
    CDS_Fjz.close();
    buildUndoPacket(CDS_Fjz, number, int(CDS_XSTHD.value(QStringLiteral("Dj_zt")).toInt()),
                    CDS_XSTHD.value(QStringLiteral("W_Name")).toString(), pub().U_Name,
                    CDS_XSTHD.value(QStringLiteral("YS_je")).toCurrency(), dialog.reason());
    undo(true);
}

void TF_S_XS_TH::undo(bool deletion)
{
    if (!deletion)
        buildUndoPacket(CDS_Fjz, CDS_XSTHD.value(QStringLiteral("id")).toString(),
                        int(CDS_XSTHD.value(QStringLiteral("Dj_zt")).toInt()), CDS_XSTHD.value(QStringLiteral("W_Name")).toString(),
                        pub().U_Name, CDS_XSTHD.value(QStringLiteral("YS_je")).toCurrency(), QStringLiteral("反结账"));
    const QByteArray packet = CDS_Fjz.data();
    const bool done = callServerChecked([&] {
        PublicState& s = pub();
        return deletion ? s._Server->Update_Delete_Ckd(s.Client_Database, s.Result_Str, rpc::Variant::packet(packet))
                        : s._Server->Update_Fjz_Ckd(s.Client_Database, s.Result_Str, rpc::Variant::packet(packet));
    });
    if (!done) return;
    ui::info(deletion ? QStringLiteral("删除单据完成，删除记录可以在临时单据查询中查找！")
                      : QStringLiteral("反结账单据完成，删除记录可以在临时单据查询中查找！"));
    query();
}

void TF_S_XS_TH::pick()
{
    if (!CDS_XSTHD.active() || CDS_XSTHD.isEmpty()) return;
    if (CDS_XSTHD.value(QStringLiteral("Dj_zt")).toInt() != 1) {
        ui::info(QStringLiteral("非销售单不能选中！"));
        return;
    }
    if (CDS_XSTHD.value(QStringLiteral("th_zt")).toInt() == 1) {
        ui::info(QStringLiteral("该销售单已经做过退货，不能重复选择！"));
        return;
    }
    accept();
}

void TF_S_XS_TH::editCourier()
{
    editListedCourier(this, CDS_XSTHD, [this] { query(); });
}

void TF_S_XS_TH::showDocumentLines()
{
    if (!CDS_XSTHD.active() || CDS_XSTHD.isEmpty()) return;
    AdvEdit1->setText(CDS_XSTHD.value(QStringLiteral("id")).toString());
    RzPageControl1->setCurrentIndex(2);
    query();
}

void TF_S_XS_TH::showGoodsLines()
{
    if (!CDS_XTHZ.active() || CDS_XTHZ.isEmpty()) return;
    AdvEdit1->setText(CDS_XTHZ.value(QStringLiteral("P_ID")).toString());
    RzPageControl1->setCurrentIndex(2);
    query();
}

void TF_S_XS_TH::chooseCategory()
{
    SelectID.clear();
    QTreeWidgetItem* node = RzTreeView_lx->currentItem();
    if (!node) return;
    AdvEditBtn1->setText(node->text(0));
    if (node->text(0) != QLatin1String("所有类型")) SelectID = GetString(node) + ',' + sql::quote(nodeDate(node).Num);
    Panel_lx->hide();
    query();
    AdvEdit1->setFocus();
}

void TF_S_XS_TH::pageChanged(int index)
{
    const bool goodsPage = index > 0;
    AdvEditBtn1->setEnabled(goodsPage);
    AdvEditBtn1_Button->setEnabled(goodsPage);
    Button_Fjz->setEnabled(!goodsPage);
    Button_Delete->setEnabled(!goodsPage);
}

DataGrid* TF_S_XS_TH::activeGrid() const
{
    switch (RzPageControl1->currentIndex()) {
    case 1: return DBGridEh3;
    case 2: return DBGridEh4;
    case 3: return DBGridEh5;
    default: return DBGridEh1;
    }
}

void TF_S_XS_TH::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F2: SaveExcel(activeGrid()); return;
    case Qt::Key_F3: PrintGrid(activeGrid(), RzPageControl1->tabText(RzPageControl1->currentIndex())); return;
    case Qt::Key_F4: viewDocument(); return;
    default: FormBase::keyPressEvent(event);
    }
}

bool TF_S_XS_TH::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == AdvEditBtn2) {
            if (Panel_kh->boxKey(key, [this] { query(); })) return true;
        } else if (watched == AdvEdit1 && enter) {
            query();
            return true;
        }
    }
    return FormBase::eventFilter(watched, event);
}

void TF_S_XS_TH::showEvent(QShowEvent* event)
{
    FormBase::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    if (!HasRight(rights::SaleQueryCost)) {
        for (auto [g, fields] : {std::pair{DBGridEh1, QStringList{"XS_CB", "lr"}}, std::pair{DBGridEh3, QStringList{"xscb", "lr"}},
                                 std::pair{DBGridEh4, QStringList{"cb", "lr"}}})
            for (const QString& f : fields)
                if (g->columnOf(f) >= 0) g->setColumnVisible(g->columnOf(f), false);
    }
}

} // namespace qm::documents
