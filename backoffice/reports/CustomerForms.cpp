/*
 * Three customer reports built on ReportForm: customers tracked by last purchase, spending or
 * debt, a ranking by customer or customer type, and a list of customer events. Each passes a
 * ReportLayout to the base constructor, adds the filter widgets it needs to FilterRow and supplies
 * its statement through summarySql(). The tracking report loads its list once and afterwards only
 * changes the filter on it, while the ranking checks its customer type and then leaves the query
 * to the base class. Tab, combo box and page positions are cast to enums, so their order carries
 * meaning.
 */
#include "backoffice/reports/CustomerForms.h"
#include "backoffice/documents/DocumentQueryForm.h"
#include "backoffice/mainwindow/TForm1.h"
#include "backoffice/members/MemberQueries.h"
#include "backoffice/reports/CustomerReports.h"
#include "backoffice/reports/ReportColumns.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/print/U_Print.h"
#include "core/sms/ui/TF_SMS.h"
#include "core/ui/UiService.h"
#include "platform/sql/SqlDatabase.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace qm::reports {

namespace {

using documents::querycolumns::col;
using documents::querycolumns::counted;
using documents::querycolumns::quantity;
using documents::querycolumns::sum;

// ---- 客户销售跟踪分析

ReportLayout trackingLayout()
{
    ReportLayout l;
    l.formName = QStringLiteral("F_s_khxsfx");
    l.caption = QStringLiteral("客户销售跟踪分析");
    // This report has no date range; its conditions come from the filter pages the constructor
    // adds.
    l.period = false;
    // groupSms() reads the phone numbers from the lxdh field of this list.
    ReportTab t = listTab(
        "客户销售跟踪分析", "ClientDataSet1",
        counted({col("c_id", "客户编号", 100), col("c_name", "客户名称", 160), col("khlx", "客户类型", 90),
                 col("lxr", "联系人", 70), col("lxdh", "联系电话", 100), col("ywy", "业务员", 70),
                 col("xsrq", "最后消费日期", 150), sum("xsje", "累计消费", 90), sum("qkje", "欠款金额", 90),
                 col("lxdz", "联系地址", 200)}));
    t.fields = customers::trackingFields();
    l.tabs = {t};
    return l;
}

QComboBox* operators(QWidget* parent, const char* name)
{
    QComboBox* c = makeComboBox(parent, QString::fromLatin1(name));
    // The item text itself goes into the filter as the operator, see query(), so these entries are
    // not free wording.
    c->addItems({QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<"), QStringLiteral("<>")});
    c->setCurrentIndex(0);
    return c;
}

NumericEdit* numberBox(QWidget* parent, const char* name, int decimals, const char* start)
{
    NumericEdit* e = makeNumericEdit(parent, QString::fromLatin1(name), decimals, decimals > 0);
    e->setText(QString::fromLatin1(start));
    // The starting text is also set as the text for an empty box: "0" for days, "0.00" for
    // amounts.
    e->setEmptyText(QString::fromLatin1(start));
    e->setFixedWidth(90);
    return e;
}

// One filter page: its widgets in a row.
QWidget* page(QStackedWidget* book, const QList<QWidget*>& widgets)
{
    auto* w = new QWidget(book);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    for (QWidget* x : widgets) {
        // The widgets come in as children of the form or, like the plain labels, with no parent.
        // Moving them to the page makes them show and hide with it, and gives the radio buttons of
        // each page a group of their own, since Qt makes those with the same parent exclusive.
        x->setParent(w);
        row->addWidget(x);
    }
    row->addStretch();
    book->addWidget(w);
    return w;
}

}   // namespace

TF_s_khxsfx::TF_s_khxsfx(QWidget* parent) : ReportForm(trackingLayout(), parent)
{
    // groupSms() shows its dialog through this callable, so the way it is shown can be replaced;
    // the default runs it modally.
    showSms = [](TF_SMS& sms) { sms.exec(); };
    ComboBox_cx = makeComboBox(this, QStringLiteral("ComboBox_cx"));
    // The entry's position is used twice, as the page of Notebook_cx and as the Tracking value in
    // query(), so the page() calls below must come in the same order.
    ComboBox_cx->addItems(
        {QStringLiteral("消费时间跟踪"), QStringLiteral("消费金额跟踪"), QStringLiteral("客户欠款跟踪")});
    ComboBox_cx->setCurrentIndex(0);
    Notebook_cx = new QStackedWidget(this);
    Notebook_cx->setObjectName(QStringLiteral("Notebook_cx"));
    RadioButton_ts = makeRadioButton(this, QStringLiteral("RadioButton_ts"), QStringLiteral("显示最后一次消费后"));
    RadioButton_wxf = makeRadioButton(this, QStringLiteral("RadioButton_wxf"), QStringLiteral("从未消费过的客户"));
    Edit_ts = numberBox(this, "Edit_ts", 0, "0");
    RadioButton_ts->setChecked(true);
    page(Notebook_cx, {RadioButton_ts, Edit_ts, new QLabel(QStringLiteral("天内未再消费的客户")), RadioButton_wxf});
    ComboBox_xfje = operators(this, "ComboBox_xfje");
    Edit_xfje = numberBox(this, "Edit_xfje", 2, "0.00");
    page(Notebook_cx,
         {new QLabel(QStringLiteral("累计消费金额")), ComboBox_xfje, Edit_xfje,
          new QLabel(QStringLiteral(" 元的客户"))});
    RadioButton_qk = makeRadioButton(this, QStringLiteral("RadioButton_qk"), QStringLiteral("累计欠款金额"));
    RadioButton_wqk = makeRadioButton(this, QStringLiteral("RadioButton_wqk"), QStringLiteral("无欠款的客户"));
    ComboBox_qkje = operators(this, "ComboBox_qkje");
    Edit_qkje = numberBox(this, "Edit_qkje", 2, "0.00");
    // RadioButton_ts already sits on its own page by now, so checking this one does not clear it.
    RadioButton_qk->setChecked(true);
    page(Notebook_cx,
         {RadioButton_qk, ComboBox_qkje, Edit_qkje, new QLabel(QStringLiteral(" 元的客户")), RadioButton_wqk});
    // Choosing another entry turns the page; the list changes when query() runs, for instance on
    // Enter in one of the number boxes.
    connect(ComboBox_cx, &QComboBox::currentIndexChanged, Notebook_cx, &QStackedWidget::setCurrentIndex);
    for (NumericEdit* e : {Edit_ts, Edit_xfje, Edit_qkje})
        connect(e, &QLineEdit::returnPressed, this, [this] { query(); });

    Button_Sms = new QPushButton(QStringLiteral("群发短信"), this);
    Button_Sms->setObjectName(QStringLiteral("Button_Sms"));
    Button_Sms->setAutoDefault(false);
    connect(Button_Sms, &QPushButton::clicked, this, &TF_s_khxsfx::groupSms);
    // Three widgets go in front of the query button and push it to at + 3, so at + 4 is the place
    // right after it. With the button at 2, label, combo box and pages take 2 to 4, the button 5
    // and the SMS button 6.
    const int at = FilterRow->indexOf(BitBtn1);
    FilterRow->insertWidget(at, new QLabel(QStringLiteral("查询条件："), this));
    FilterRow->insertWidget(at + 1, ComboBox_cx);
    FilterRow->insertWidget(at + 2, Notebook_cx);
    FilterRow->insertWidget(at + 4, Button_Sms);
}

std::optional<QString> TF_s_khxsfx::summarySql(int tab, const ReportFilter& f) const
{
    (void)tab;
    (void)f;
    // The filter is not used because the statement fetches the whole list; query() narrows it down
    // in memory.
    return customers::trackingSql();
}

// The first run loads the list, and later ones only build a new condition from the visible page
// and apply it to the rows already there.
void TF_s_khxsfx::query()
{
    ui::BusyCursor busy;
    DataSet& list = summary(0);
    if (!m_loaded) {
        DataSet rows;
        if (!Select_SQL(customers::trackingSql(), rows)) return;
        ControlsDisabled quiet(list);
        customers::fillTracking(rows, list);
        // Set only after a successful load, so a failed statement is tried again at the next
        // query.
        m_loaded = true;
    }
    customers::TrackingChoice c;
    // With nothing selected the index is -1, which max() turns into the first entry.
    c.entry = customers::Tracking(std::max(0, ComboBox_cx->currentIndex()));
    switch (c.entry) {
    case customers::Tracking::LastSale:
        // "second" stands for the page's other radio button: customers who never bought here,
        // customers without debt on the debt page. The spending page has no such choice and leaves
        // the default.
        c.second = RadioButton_wxf->isChecked();
        c.days = int(Edit_ts->value());
        break;
    case customers::Tracking::Spending:
        c.op = ComboBox_xfje->currentText();
        c.amount = Edit_xfje->money();
        break;
    case customers::Tracking::Debt:
        c.second = RadioButton_wqk->isChecked();
        c.op = ComboBox_qkje->currentText();
        c.amount = Edit_qkje->money();
        break;
    }
    // The filter is off while its condition is replaced and then switched on again, so the rows
    // shown follow the new condition. Today's date goes along because the day count is measured
    // against it.
    list.setFiltered(false);
    list.setFilter(customers::trackingFilter(c, QDate::currentDate()));
    list.setFiltered(true);
}

// Collects the phones of the rows that pass the current filter and opens the SMS dialog with one
// number per line. Before the first successful query there may be no rows, and then nothing opens.
void TF_s_khxsfx::groupSms()
{
    DataSet& list = summary(0);
    if (!list.active() || list.isEmpty()) return;
    ui::BusyCursor busy;
    // The filtered rows' phones, read in place: the grid stays on its row.
    const QStringList phones = members::listedPhones(list, QStringLiteral("lxdh"));
    // Without a main form the dialog gets a null tree.
    TF_SMS sms(Form1() ? Form1()->RzTreeView2 : nullptr, this);
    for (const QString& phone : phones) sms.numberList()->appendPlainText(phone);
    // Opens the dialog on the page for custom numbers.
    sms.pages()->setCurrentIndex(TF_SMS::CustomPage);
    showSms(sms);
}

// ---- 客户消费能力排行

namespace {

QList<GridColumn> rankingColumns(const char* name, const char* title)
{
    // Both rankings share these columns; only the first, the name of what is ranked, differs.
    return {col(name, title, 180),        quantity("xssl", "销售数量"), sum("xsje", "销售总额"),
            quantity("thsl", "退货数量"), sum("thje", "退货总额"),      quantity("zsl", "数量合计"),
            sum("zje", "金额合计"),       sum("cb", "销售成本"),        sum("lr", "销售利润")};
}

ReportTab rankingTab(customers::RankTab which)
{
    const bool byCustomer = which == customers::ByCustomer;
    ReportTab t;
    t.caption = byCustomer ? QStringLiteral("按客户排行") : QStringLiteral("按客户类型排行");
    t.summaryName = byCustomer ? QStringLiteral("ClientDataSet3") : QStringLiteral("ClientDataSet1");
    t.fields = customers::rankingFields(which);
    t.columns = byCustomer ? rankingColumns("khmc", "客户名称") : rankingColumns("khlx", "客户类型");
    // The customer ranking is keyed by khid although it shows khmc; the type ranking uses khlx for
    // key and label alike.
    t.keyField = byCustomer ? QStringLiteral("khid") : QStringLiteral("khlx");
    t.chartTitle = QStringLiteral("客户汇总图表");
    t.chartLabel = byCustomer ? QStringLiteral("khmc") : QStringLiteral("khlx");
    return t;
}

ReportLayout rankingLayout()
{
    ReportLayout l;
    l.formName = QStringLiteral("F_s_khxfnl");
    l.caption = QStringLiteral("客户消费能力排行");
    l.partner = PartnerBox::CustomersWithoutTree;
    l.partnerCaption = QStringLiteral("客户信息：");
    l.partnerHint = QStringLiteral("可以输入客户编号、名称、简码查询");
    l.partnerBoxName = QStringLiteral("AdvEditBtn_kh");
    // This order must follow RankTab: summarySql() and fold() cast the tab number to it, and the
    // constructor compares it with Lines.
    l.tabs = {rankingTab(customers::ByCustomer), rankingTab(customers::ByType),
              listTab("客户消费明细", "ClientDataSet2",
                      counted({col("id", "单据号", 160), col("Date_Time", "日期", 150), col("DW_Name", "客户名称", 140),
                               col("W_Name", "仓库名称"), col("P_ID", "商品编码"), col("P_Name", "商品名称", 140),
                               col("P_Unit", "单位", 50), col("ch", "序列号", 120), col("ys", "颜色", 50),
                               priceColumn("dj", "单价"), col("dzl", "折扣率", 60), quantity("sl", "销售数量"),
                               sum("zje", "总金额", 90), sum("lr", "利润", 90), col("bz", "备注", 120)}))};
    return l;
}

}   // namespace

TF_s_khxfnl::TF_s_khxfnl(QWidget* parent) : ReportForm(rankingLayout(), parent)
{
    AdvEditBtn_khlx = makeEdit(this, QStringLiteral("AdvEditBtn_khlx"), {}, true);
    // Goes with an empty SelectKHID, the state in which no customer type has been chosen.
    AdvEditBtn_khlx->setText(QStringLiteral("所有客户"));
    AdvEditBtn_khlx_Button = new QToolButton(this);
    AdvEditBtn_khlx_Button->setObjectName(QStringLiteral("AdvEditBtn_khlx_Button"));
    AdvEditBtn_khlx_Button->setText(QStringLiteral(">"));
    // The caption stands directly before the box, hence the - 1. With the box at 3, the new
    // widgets take 2 to 4 and the caption moves to 5.
    const int at = FilterRow->indexOf(partnerBox) - 1;   // before "客户信息："
    FilterRow->insertWidget(at, new QLabel(QStringLiteral("客户类型："), this));
    FilterRow->insertWidget(at + 1, AdvEditBtn_khlx);
    FilterRow->insertWidget(at + 2, AdvEditBtn_khlx_Button);
    Panel_khlx = documents::querywidgets::treePanel(this, Form1() ? Form1()->RzTreeView2 : nullptr, LoadTree_Khlx,
                                                    &RzTreeView_khlx, [this] { chooseCustomerType(); });
    Panel_khlx->setObjectName(QStringLiteral("Panel_khlx"));
    connect(AdvEditBtn_khlx_Button, &QToolButton::clicked, this, [this] {
        documents::querywidgets::showPanelUnder(Panel_khlx, AdvEditBtn_khlx);
        RzTreeView_khlx->setFocus();
    });
    // The display switch belongs to the two rankings.
    connect(RzPageControl1, &QTabWidget::currentChanged, this, [this](int t) {
        RadioButton_Table->setVisible(t != customers::Lines);
        RadioButton_Chart->setVisible(t != customers::Lines);
    });
}

// Runs when a node of the type tree is chosen: stores the selection, shows its name, closes the
// panel and queries at once.
void TF_s_khxfnl::chooseCustomerType()
{
    QTreeWidgetItem* node = RzTreeView_khlx->currentItem();
    if (!node) return;
    // Cleared first, so 所有客户 leaves it empty. For another node it becomes what GetString() yields,
    // a comma and the node's own number in quotes.
    SelectKHID.clear();
    AdvEditBtn_khlx->setText(node->text(0));
    if (node->text(0) != QStringLiteral("所有客户"))
        SelectKHID = GetString(node) + ',' + sql::quote(nodeDate(node).Num);
    Panel_khlx->hide();
    query();
    AdvEditBtn_khlx->setFocus();
}

void TF_s_khxfnl::query()
{
    // A filter made just for this check, carrying nothing but the chosen types. If it is refused,
    // the base query does not run and the rows shown stay as they are.
    ReportFilter types;
    types.selectId = SelectKHID;
    if (!goodsTypeAccepted(types)) {
        ui::info(QStringLiteral("客户类型选择有误，请重新选择！"));
        return;
    }
    ReportForm::query();
}

std::optional<QString> TF_s_khxfnl::summarySql(int tab, const ReportFilter& f) const
{
    // The chosen types are passed beside the filter, as they are kept in this form and not in one
    // of the base class's boxes.
    return customers::rankingSql(customers::RankTab(tab), f, SelectKHID);
}

void TF_s_khxfnl::fold(int tab, const DataSet& groups, DataSet& summary) const
{
    customers::foldRanking(customers::RankTab(tab), groups, summary);
}

// ---- 客户事件跟踪

namespace {

ReportLayout eventsLayout()
{
    ReportLayout l;
    l.formName = QStringLiteral("F_s_khsjgz");
    l.caption = QStringLiteral("客户事件跟踪");
    // One entry more than kinds: 所有事件 comes first and has no number of its own, the other three go
    // with 1, 2 and 3.
    l.kindItems = {QStringLiteral("所有事件"), QStringLiteral("销售事件"), QStringLiteral("退货事件"),
                   QStringLiteral("收款事件")};
    l.kinds = {1, 2, 3};
    l.kindCaption = QStringLiteral("事件类型：");
    l.partner = PartnerBox::Customers;
    l.partnerCaption = QStringLiteral("客户名称：");
    l.partnerHint = QStringLiteral("可以输入客户编号、名称、简码查询");
    l.partnerBoxName = QStringLiteral("AdvEditBtn_kh");
    l.documentPreview = true;
    l.tabs = {
        listTab("客户事件跟踪", "CDS",
                counted({col("id", "单据号", 160), col("sjlx", "事件类型", 80), col("Date_Time", "发生日期", 150),
                         col("C_Name", "客户名称", 150), col("Personnel_Name", "经办人", 70), sum("YS_je", "应收金额"),
                         sum("SS_je", "实收金额"), sum("YH_je", "优惠金额"), sum("yfk_je", "预付款扣除"),
                         sum("qk", "欠款金额"), col("Settlement", "付款方式"), col("sm", "备注", 150)}))};
    return l;
}

}   // namespace

TF_s_khsjgz::TF_s_khsjgz(QWidget* parent) : ReportForm(eventsLayout(), parent) {}

std::optional<QString> TF_s_khsjgz::summarySql(int tab, const ReportFilter& f) const
{
    (void)tab;
    return customers::eventsSql(f, f.kindItem);
}

void TF_s_khsjgz::preview(int djZt, const QString& number) const
{
    // The kind of document picks the printout: 1 and 2 for the sale and the return, 3 for the
    // receipt. Another number opens nothing.
    switch (djZt) {
    case 1:
        Print_Xsck_Cx(number, true);
        break;
    case 2:
        Print_Xsth_Cx(number, true);
        break;
    case 3:
        Print_Khskd_Cx(number);
        break;
    default:
        break;
    }
}

}   // namespace qm::reports
