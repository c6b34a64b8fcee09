/*
 * Builds a form with a day tab and a month tab that total business figures per period, fills a
 * sheet of labels with the breakdown of a clicked row, and exports, prints or texts the result.
 * Both tabs run through the same code, the tab number picking the TabPage that holds their widgets
 * and rows. A query turns the filter boxes into a BusinessFilter, runs a statement and folds its
 * rows into the tab's summary; a click then reads the current summary row and runs a second
 * statement for the breakdown. Sheet labels are looked up by caption text, so building and filling
 * must spell captions alike.
 */
#include "backoffice/reports/BusinessReportForm.h"
#include "backoffice/reports/ReportQuery.h"
#include "backoffice/cashflow/ProfitStatement.h"
#include "backoffice/documents/DocumentQueryForm.h"
#include "backoffice/settings/ListForm.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/print/U_Print.h"
#include "core/session/Session.h"
#include "core/sms/SmsSendQueue.h"
#include "core/ui/UiService.h"
#include "platform/ini/IniFile.h"
#include "platform/report/Template.h"
#include "platform/types/Format.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qm::reports {

using business::Period;
using documents::querycolumns::col;
using documents::querycolumns::sum;
using documents::querywidgets::addCommand;
using documents::querywidgets::popupOn;

namespace {

const char* const kNote = "说明：本报表只统计营业数据和营业产生的利润。不包括商品调价差异、退货差价、\n"
                          "其它收入、费用支出这些数据。如果需要更精确的数据，请到“钱流管理”-->\n"
                          "“经营情况表”中查询。";

// The day word of a caption on the month tab: "当日报损：" reads "当月报损：" there.
QString worded(const char* dayCaption, int tab)
{
    // Building and filling the sheet both pass the day caption through here, so they arrive at the
    // same key in figures on either tab. A caption without 当日 comes back unchanged.
    QString c = QString::fromUtf8(dayCaption);
    if (tab == TF_yybb::Month) c.replace(QStringLiteral("当日"), QStringLiteral("当月"));
    return c;
}

QString periodKey(const QDate& d, int tab)
{
    // The month tab drops the day: a picker holding 17 March 2024 gives "2024-03", so it does not
    // matter which day of the month it holds.
    return tab == TF_yybb::Day ? fmt::date(d) : d.toString(QStringLiteral("yyyy-MM"));
}

bool repairOrdersKept()
{
    DataSet ds;
    // A failed statement or an empty result counts as "no", so query() goes on with repairs set to
    // false instead of stopping. The order of the tests matters: valueAt() is reached only once
    // there is a row to read.
    return Select_SQL(QString::fromLatin1(cashflow::kRepairTableSql), ds) && ds.active() && !ds.isEmpty()
        && ds.valueAt(0, 0).toInt() > 0;
}

}   // namespace

TF_yybb::TF_yybb(QWidget* parent) : FormBase(QStringLiteral("F_yybb"), QStringLiteral("营业报表"), parent)
{
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(4, 4, 4, 4);
    auto* tools = new QHBoxLayout;
    Button_Export = makeButton(this, QStringLiteral("Button_Export"), QStringLiteral("导出"),
                               QStringLiteral("快捷键是：F2"));
    Button_Print = makeButton(this, QStringLiteral("Button_Print"), QStringLiteral("打印"),
                              QStringLiteral("快捷键是：F3"));
    Button_Exit = makeButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出"),
                             QStringLiteral("快捷键是：Esc"));
    tools->addWidget(Button_Export);
    tools->addWidget(Button_Print);
    tools->addWidget(Button_Exit);
    auto* note = makeLabel(this, QStringLiteral("Label_sm"), QString::fromUtf8(kNote));
    note->setStyleSheet(QStringLiteral("color: #a0201c;"));
    tools->addSpacing(20);
    tools->addWidget(note);
    tools->addStretch();
    main->addLayout(tools);

    // The page control has to be assigned before buildTab() runs, because each page takes it as
    // its parent.
    RzPageControl1 = makePageControl(this, QStringLiteral("RzPageControl1"));
    // The order of these two tabs must follow the Tab enum: exportGrid() and printGrid() use the
    // current page index directly as the index into m_tabs.
    RzPageControl1->addTab(buildTab(Day), QStringLiteral("营业日报表"));
    RzPageControl1->addTab(buildTab(Month), QStringLiteral("营业月报表"));
    RzPageControl1->setCurrentIndex(0);
    main->addWidget(RzPageControl1, 1);

    // The owner's numbers, near the top right, until "保存" or "取消".
    Panel_Tel = new QFrame(this);
    Panel_Tel->setObjectName(QStringLiteral("Panel_Tel"));
    Panel_Tel->setFrameShape(QFrame::Box);
    // The panel floats over the tabs; without a filled background the widgets below it would show
    // through.
    Panel_Tel->setAutoFillBackground(true);
    auto* pl = new QVBoxLayout(Panel_Tel);
    pl->addWidget(new QLabel(QStringLiteral("可以设置多个电话，一行一个号码"), Panel_Tel));
    Memo_Tel = new QPlainTextEdit(Panel_Tel);
    Memo_Tel->setObjectName(QStringLiteral("Memo_Tel"));
    // sendToOwner() takes its numbers from this memo, not from pub(), so the stored list is loaded
    // here even though the panel starts hidden.
    Memo_Tel->setPlainText(pub().Yybb_Tel);
    pl->addWidget(Memo_Tel);
    auto* pb = new QHBoxLayout;
    auto* save = makeButton(Panel_Tel, QStringLiteral("Button_Save"), QStringLiteral("保存"));
    auto* cancel = makeButton(Panel_Tel, QStringLiteral("Button_Cancel"), QStringLiteral("取消"));
    pb->addStretch();
    pb->addWidget(save);
    pb->addWidget(cancel);
    pl->addLayout(pb);
    // The panel is in no layout, so it needs a size of its own; showPhones() works out its
    // position from this width.
    Panel_Tel->resize(260, 220);
    Panel_Tel->hide();
    connect(save, &QPushButton::clicked, this, &TF_yybb::savePhones);
    connect(cancel, &QPushButton::clicked, Panel_Tel, &QWidget::hide);

    connect(Button_Export, &QPushButton::clicked, this, &TF_yybb::exportGrid);
    connect(Button_Print, &QPushButton::clicked, this, &TF_yybb::printGrid);
    connect(Button_Exit, &QPushButton::clicked, this, [this] { onEscape(); });

    SetDBGrid(this);
    // Reads back what the destructor saved under the same form name. Both grids must exist by now,
    // so this comes after the two buildTab() calls.
    const IniFile ini = IniFile::grid();
    for (TabPage& p : m_tabs) p.grid->restoreLayout(ini, formName());
    resize(1200, 700);
}

// The summaries are members of the form and die before the base class deletes the child widgets.
// Each grid is therefore detached from its data set here; otherwise it would outlive the data it
// points to.
TF_yybb::~TF_yybb()
{
    IniFile ini = IniFile::grid();
    for (TabPage& p : m_tabs) {
        p.grid->saveLayout(ini, formName());
        p.grid->setDataSet(nullptr);
    }
}

// Builds one tab's filter bar, summary grid and sheet, stores the widgets in m_tabs[tab] and
// returns the page. The signals are connected last, so filling the boxes and setting their first
// index does not start a query on a half-built tab.
QWidget* TF_yybb::buildTab(int tab)
{
    TabPage& p = m_tabs[std::size_t(tab)];
    const QString n = QString::number(tab + 1);
    const bool day = tab == Day;
    auto* sheet = new QWidget(RzPageControl1);
    sheet->setObjectName(QStringLiteral("TabSheet") + n);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(2, 2, 2, 2);

    auto* bar = new QHBoxLayout;
    // The pickers are numbered across both tabs: 1 and 2 on the day tab, 3 and 4 on the month tab.
    p.from = makeDateEdit(sheet, QStringLiteral("DateTimePicker%1").arg(tab * 2 + 1));
    p.to = makeDateEdit(sheet, QStringLiteral("DateTimePicker%1").arg(tab * 2 + 2));
    // This changes only what is displayed. The pickers still hold a full date, and periodKey()
    // cuts it to the month.
    if (!day)
        for (QDateEdit* e : {p.from, p.to}) e->setDisplayFormat(QStringLiteral("yyyy-MM"));
    p.warehouse = makeComboBox(sheet, QStringLiteral("AdvComboBox_ck") + n);
    p.warehouse->addItems(pub().Ware_Name);
    p.warehouse->insertItem(0, QStringLiteral("所有仓库"));
    p.branch = makeComboBox(sheet, QStringLiteral("AdvComboBox_fd") + n);
    QStringList ids;
    Load_Chain(p.branch, ids);
    p.branch->insertItem(0, QStringLiteral("所有分店"));
    // One id list serves both tabs, as both branch boxes are filled by the same call. The empty id
    // put in front lines up with the entry 所有分店: a box of "all, A, B" goes with ids "", A's, B's,
    // so the box index can be used on FD_id directly.
    if (day) {
        FD_id = ids;
        FD_id.prepend(QString());
    }
    p.warehouse->setCurrentIndex(0);
    p.branch->setCurrentIndex(0);
    p.queryButton = makeButton(sheet, QStringLiteral("BitBtn") + n, QStringLiteral("查询"));
    p.smsLink = makeLabel(sheet, QStringLiteral("Label_sms") + n, QStringLiteral("<a href=\"#\">给老板发短信</a>"));
    p.phoneButton = makeButton(sheet, QStringLiteral("Button_Tel") + n, QStringLiteral("设置电话"));
    if (day) {
        p.moreButton = makePeriodPresetButton(sheet, QStringLiteral("SpeedButton1"), p.from, p.to, p.queryButton);
    } else {
        p.moreButton = makeButton(sheet, QStringLiteral("SpeedButton2"), QStringLiteral("更多查询"));
        auto* menu = new QMenu(p.moreButton);
        menu->setObjectName(QStringLiteral("PopupMenu2"));
        // The position in this list is the preset number that choosePreset() switches on, so
        // entries may not be reordered here alone.
        const char* const items[] = {"本月", "上月", "本年"};
        for (int i = 0; i < 3; ++i)
            addCommand(menu, QString::fromUtf8(items[i]), [this, i] { choosePreset(Month, i); });
        p.moreButton->setMenu(menu);
    }
    p.moreButton->setToolTip(QStringLiteral("更多查询"));
    bar->addWidget(new QLabel(day ? QStringLiteral("查询日期：") : QStringLiteral("查询月份："), sheet));
    bar->addWidget(p.from);
    bar->addWidget(new QLabel(QStringLiteral("至"), sheet));
    bar->addWidget(p.to);
    bar->addWidget(new QLabel(QStringLiteral("仓库名称："), sheet));
    bar->addWidget(p.warehouse);
    bar->addWidget(new QLabel(QStringLiteral("分店名称："), sheet));
    bar->addWidget(p.branch);
    bar->addWidget(p.queryButton);
    bar->addWidget(p.moreButton);
    bar->addWidget(p.phoneButton);
    bar->addWidget(p.smsLink);
    bar->addStretch();
    layout->addLayout(bar);

    auto* split = new QSplitter(Qt::Horizontal, sheet);
    split->setObjectName(QStringLiteral("Splitter") + n);
    p.split = split;
    // The rq column is more than something to look at: showDetail() takes its text as the key of
    // the period to break down. The other field names are read there as well to fill the sheet.
    const QList<GridColumn> columns = {col("rq", day ? "日期" : "月份", 80),
                                       sum("rk_je", "入库金额"),
                                       sum("ck_je", "出库金额"),
                                       sum("xs_je", "销售金额"),
                                       sum("xs_cb", "销售成本"),
                                       sum("qk_je", "销售欠款"),
                                       sum("jfje", "会员交费"),
                                       sum("lr_je", day ? "当日利润" : "当月利润"),
                                       sum("wxcb", "维修成本"),
                                       sum("wxje", "维修金额"),
                                       sum("yyzz", day ? "当日营业额" : "当月营业额", 90)};
    declare(p.summary, business::summaryFields());
    p.grid = documents::querywidgets::grid(split, day ? "DBGridEh1" : "DBGridEh2", &p.summary, columns);
    auto* menu = new QMenu(p.grid);
    menu->setObjectName(p.grid->objectName() + QStringLiteral("_Menu"));
    addCommand(menu, QStringLiteral("设置显示列"), [this, tab] { chooseColumns(tab); });
    menu->addSeparator();
    // Export and print take no tab number; they work on the current page, which is the one whose
    // grid the menu was opened on.
    addCommand(menu, QStringLiteral("导出"), [this] { exportGrid(); });
    addCommand(menu, QStringLiteral("打印"), [this] { printGrid(); });
    popupOn(p.grid, menu);
    connect(p.grid, &QAbstractItemView::clicked, this, [this, tab] { showDetail(tab); });

    auto* right = new QWidget(split);
    auto* rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    p.sheetScroll = new QScrollArea(right);
    p.sheetScroll->setObjectName(QStringLiteral("ScrollBox") + n);
    p.sheetScroll->setWidgetResizable(true);
    // buildSheet() also fills p.figures, which clearSheet() and showDetail() depend on.
    p.sheet = buildSheet(tab);
    p.sheetScroll->setWidget(p.sheet);
    rl->addWidget(p.sheetScroll, 1);
    auto* pr = new QHBoxLayout;
    p.sheetPrint = makeButton(right, QStringLiteral("Button_mxdy") + n, QStringLiteral("打印"));
    pr->addStretch();
    pr->addWidget(p.sheetPrint);
    rl->addLayout(pr);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);

    connect(p.queryButton, &QPushButton::clicked, this, [this, tab] { query(tab); });
    // A new warehouse or branch runs the query at once, while a date typed into the pickers waits
    // for the query button.
    for (QComboBox* c : {p.warehouse, p.branch})
        connect(c, &QComboBox::currentIndexChanged, this, [this, tab] { query(tab); });
    connect(p.smsLink, &QLabel::linkActivated, this, [this, tab] { sendToOwner(tab); });
    connect(p.phoneButton, &QPushButton::clicked, this, &TF_yybb::showPhones);
    connect(p.sheetPrint, &QPushButton::clicked, this, [this, tab] { printSheet(tab); });
    return sheet;
}

// Lays the sheet out on five grid columns: a caption and its figure in 0 and 1, a second pair in 2
// and 3, and the section's boxed title in 4. The helper lambdas share the row counter; formula()
// and line() advance it themselves, figure() leaves that to the caller.
QWidget* TF_yybb::buildSheet(int tab)
{
    TabPage& p = m_tabs[std::size_t(tab)];
    // Created without a parent; the scroll area takes ownership when buildTab() passes it to
    // setWidget().
    auto* sheet = new QFrame;
    sheet->setObjectName(QStringLiteral("Panel_mx%1").arg(tab + 1));
    // The selectors rely on names set further down: the object name "caption" in section() and the
    // property figure = "1" in figure(). Changing either side alone loses the styling.
    sheet->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; } QLabel#caption { font-weight: bold; }"
                                        " QLabel[figure=\"1\"] { color: #1d3b8e; }")
                             .arg(sheet->objectName()));
    auto* g = new QGridLayout(sheet);
    g->setHorizontalSpacing(12);
    g->setVerticalSpacing(3);
    int row = 0;
    auto* title = new QLabel(QStringLiteral("营业数据明细"), sheet);
    title->setAlignment(Qt::AlignCenter);
    QFont tf = title->font();
    tf.setPointSizeF(tf.pointSizeF() * 1.4);
    tf.setBold(true);
    title->setFont(tf);
    g->addWidget(title, row++, 0, 1, 4);
    // Adds a caption and an empty value label, and files the label under the caption. Captions
    // must be unique within a tab, since a second insert would replace the first label in the map
    // and leave it unreachable.
    auto figure = [&](const QString& caption, int r, int c) {
        auto* l = new QLabel(caption, sheet);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(l, r, c);
        auto* v = new QLabel(sheet);
        v->setProperty("figure", "1");
        // The number is the count of figures before this one is inserted, so the day tab starts
        // with Label_1_0, then Label_1_1. Adding a figure in the middle renames those after it.
        v->setObjectName(QStringLiteral("Label_%1_%2").arg(tab + 1).arg(p.figures.size()));
        g->addWidget(v, r, c + 1);
        p.figures.insert(caption, v);
    };
    figure(QStringLiteral("查询日期："), row, 0);
    figure(QStringLiteral("仓库名称："), row++, 2);
    // The box stands in column 4 beside rows already placed, so it is called after a section's
    // last row, with the first row and the number of rows to span.
    auto section = [&](const QString& text, int first, int rows) {
        auto* l = new QLabel(text, sheet);
        l->setObjectName(QStringLiteral("caption"));
        l->setAlignment(Qt::AlignCenter);
        l->setFrameShape(QFrame::Box);
        g->addWidget(l, first, 4, rows, 1);
    };
    auto formula = [&](const QString& text) {
        auto* l = new QLabel(text, sheet);
        l->setStyleSheet(QStringLiteral("color: #606060;"));
        g->addWidget(l, row++, 0, 1, 4);
    };
    auto line = [&] {
        auto* f = new QFrame(sheet);
        f->setFrameShape(QFrame::HLine);
        g->addWidget(f, row++, 0, 1, 5);
    };
    line();
    // Stock: in on the left, out on the right.
    const int stockFirst = row;
    const char* const in[] = {"入库总额：", "期初建账：", "进货入库：", "采购退货：", "调拨入库：", "报溢入库："};
    const char* const out[] = {"出库总额：", "销售出库：", "销售退货：", "调拨出库：", "报损出库："};
    // The left list has six entries and the right one five, so the last row has no right-hand
    // pair; the test on i keeps the shorter array from being read past its end.
    for (int i = 0; i < 6; ++i) {
        figure(QString::fromUtf8(in[i]), row, 0);
        if (i < 5) figure(QString::fromUtf8(out[i]), row, 2);
        ++row;
    }
    formula(QStringLiteral("入库总额=期初建账+进货入库-采购退货+调拨入库+报溢入库"));
    formula(QStringLiteral("出库总额=销售出库-销售退货+调拨出库+报损出库"));
    // With the title in row 0, date and warehouse in row 1 and the rule in row 2, stockFirst is 3.
    // Six rows of figures and two formulas bring row to 11, so the box spans 11 - 3 = 8 rows.
    section(QStringLiteral("库\n存\n情\n况"), stockFirst, row - stockFirst);
    line();
    const int salesFirst = row;
    // Within a pair the right-hand call carries the row++, so the left-hand one must come first to
    // land in the same row.
    figure(QStringLiteral("销售金额："), row, 0);
    figure(QStringLiteral("销售成本："), row++, 2);
    figure(QStringLiteral("欠款总额："), row, 0);
    figure(worded("当日报损：", tab), row++, 2);
    figure(worded("当日报溢：", tab), row, 0);
    figure(worded("当日利润：", tab), row++, 2);
    formula(worded("当日利润=销售金额-销售成本-当日报损+当日报溢", tab));
    section(QStringLiteral("销\n售\n及\n利\n润"), salesFirst, row - salesFirst);
    line();
    const int takingsFirst = row;
    figure(worded("当日营业额：", tab), row, 0);
    figure(QStringLiteral("会员交费："), row++, 2);
    const char* const pays[] = {"现金收费：",   "储值卡收费：", "银行卡收费：", "代金券收费：", "积分收费：",
                                "支付宝收费：", "微信收费：",   "扫呗收费：",   "其它收费："};
    // Nine payment kinds go in pairs, i running 0, 2, 4, 6, 8. In the last round i + 1 is 9, so
    // 其它收费 stands alone on the left.
    for (int i = 0; i < 9; i += 2) {
        figure(QString::fromUtf8(pays[i]), row, 0);
        if (i + 1 < 9) figure(QString::fromUtf8(pays[i + 1]), row, 2);
        ++row;
    }
    figure(QStringLiteral("维修成本："), row, 0);
    figure(QStringLiteral("维修金额："), row++, 2);
    formula(worded("当日营业额=会员交费+现金收费+银行卡收费+代金券收费+支付宝收费+微信收费\n"
                   "           +扫呗收费+其它收费+维修金额",
                   tab));
    // Broken into lines the caption has no "当日" for worded() to find.
    section(tab == Month ? QStringLiteral("当\n月\n营\n业\n额") : QStringLiteral("当\n日\n营\n业\n额"), takingsFirst,
            row - takingsFirst);
    // The empty row below the last one takes the spare height, which keeps the figures close
    // together at the top; spare width goes to the two value columns.
    g->setRowStretch(row, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    return sheet;
}

// Reads the boxes as they stand at the moment of the call; query() and showDetail() each ask for a
// new filter. The repairs flag is not set here, query() adds it.
business::BusinessFilter TF_yybb::filter(int tab) const
{
    const TabPage& p = m_tabs[std::size_t(tab)];
    business::BusinessFilter f;
    f.period = tab == Day ? Period::Day : Period::Month;
    f.from = periodKey(p.from->date(), tab);
    f.to = periodKey(p.to->date(), tab);
    // The item texts include the leading 所有仓库, so warehouseIndex counts from that entry too.
    for (int i = 0; i < p.warehouse->count(); ++i) f.warehouseItems << p.warehouse->itemText(i);
    f.warehouseIndex = p.warehouse->currentIndex();
    const int b = p.branch->currentIndex();
    // Index 0 is "all branches" and -1 an empty selection; both leave f.branch at its default, as
    // does an index beyond the id list.
    if (b > 0 && b < FD_id.size()) f.branch = FD_id[b];
    return f;
}

// Runs the tab's summary: clear the sheet, read the filter, select into a local data set, then
// fold that into p.summary, which the grid shows.
void TF_yybb::query(int tab)
{
    ui::BusyCursor busy;
    TabPage& p = m_tabs[std::size_t(tab)];
    // The sheet told of a row of the last query; a new one, or another warehouse or branch,
    // may not have that row or not those figures.
    clearSheet(tab);
    business::BusinessFilter f = filter(tab);
    f.repairs = repairOrdersKept();
    DataSet rows;
    // A failed query keeps the rows the grid showed.
    if (!Select_SQL(business::summarySql(f), rows)) return;
    // Holds the grid off the summary while its rows are replaced. The guard works until it goes
    // out of scope, so the folding has to stay inside this block.
    ControlsDisabled quiet(p.summary);
    business::foldSummary(rows, p.summary);
}

void TF_yybb::clearSheet(int tab)
{
    // Only the texts go; the labels and their map entries stay for the next click. as_const keeps
    // the loop from detaching the shared map.
    for (QLabel* l : std::as_const(m_tabs[std::size_t(tab)].figures)) l->clear();
}

// Fills the sheet in two steps: first the totals already in the current summary row, then the
// stock movements and payments from a second statement for that row's period.
void TF_yybb::showDetail(int tab)
{
    TabPage& p = m_tabs[std::size_t(tab)];
    if (!p.summary.active() || p.summary.isEmpty()) return;
    ui::BusyCursor busy;
    clearSheet(tab);
    const QString key = p.summary.value(QStringLiteral("rq")).toString();
    // A caption the sheet does not have is passed over silently, so a misspelt one shows up as a
    // figure that stays empty.
    auto set = [&p](const QString& caption, const QString& text) {
        if (QLabel* l = p.figures.value(caption)) l->setText(text);
    };
    auto copy = [&](const QString& caption, const char* field) {
        set(caption, p.summary.value(QLatin1String(field)).toCurrency().toFixed(2));
    };
    set(QStringLiteral("查询日期："), key);
    set(QStringLiteral("仓库名称："), p.warehouse->currentText());
    copy(QStringLiteral("入库总额："), "rk_je");
    copy(QStringLiteral("出库总额："), "ck_je");
    copy(QStringLiteral("销售金额："), "xs_je");
    copy(QStringLiteral("销售成本："), "xs_cb");
    copy(QStringLiteral("欠款总额："), "qk_je");
    // The loss is shown without its sign: -12.5 in the row reads 12.50 on the sheet.
    const Currency loss = p.summary.value(QStringLiteral("bs_je")).toCurrency();
    set(worded("当日报损：", tab), (loss < Currency() ? -loss : loss).toFixed(2));
    copy(worded("当日报溢：", tab), "by_je");
    copy(worded("当日利润：", tab), "lr_je");
    copy(worded("当日营业额：", tab), "yyzz");
    copy(QStringLiteral("维修成本："), "wxcb");
    copy(QStringLiteral("维修金额："), "wxje");
    DataSet rows;
    // A failed breakdown leaves its figures empty: none of another period may stay.
    if (!Select_SQL(business::breakdownSql(filter(tab), key), rows)) return;
    const std::optional<business::Breakdown> b = business::readBreakdown(rows);
    // The figures copied from the summary row remain on the sheet in this case; only those of the
    // breakdown stay empty.
    if (!b) return;
    // The position in these two lists is the index into b->stock and b->payments, so their order
    // must follow readBreakdown(), not the layout of the sheet. Swapping two captions would put
    // amounts beside the wrong names. Both lists have nine entries, which lets one loop serve
    // them.
    const char* const stock[] = {"期初建账：", "进货入库：", "采购退货：", "调拨入库：", "报溢入库：",
                                 "销售出库：", "销售退货：", "调拨出库：", "报损出库："};
    const char* const pays[] = {"现金收费：",   "储值卡收费：", "银行卡收费：", "代金券收费：", "积分收费：",
                                "支付宝收费：", "微信收费：",   "扫呗收费：",   "其它收费："};
    for (std::size_t i = 0; i < 9; ++i) {
        set(QString::fromUtf8(stock[i]), b->stock[i].toFixed(2));
        set(QString::fromUtf8(pays[i]), b->payments[i].toFixed(2));
    }
    set(QStringLiteral("会员交费："), b->topUps.toFixed(2));
}

QString TF_yybb::sheetText(int tab, const QString& caption) const
{
    // The caption must be worded as on that tab, 当月报损： on the month tab. An unknown caption gives
    // an empty text, just as a cleared figure does.
    const QLabel* l = m_tabs[std::size_t(tab)].figures.value(caption);
    return l ? l->text() : QString();
}

void TF_yybb::printSheet(int tab)
{
    // The sheet as it stands on the screen, across an A4 page.
    QWidget* s = m_tabs[std::size_t(tab)].sheet;
    // Grabbing the sheet itself, not the scroll area around it, also takes in rows that are
    // scrolled out of view.
    const QImage picture = s->grab().toImage();
    report::Template t;
    t.title = QStringLiteral("营业数据明细");
    report::Band band;
    band.kind = report::Band::Kind::ReportTitle;
    // The picture takes the width between the margins, its height follows in proportion and is
    // capped at the space between top and bottom. With 190 usable units, a picture of 600 by 900
    // pixels asks for 190 * 900 / 600 = 285; if only 277 are there, it gets 277. max() avoids a
    // division by zero for an empty picture.
    const double width = t.page.pageWidth() - t.page.margins.left() - t.page.margins.right();
    const double height = std::min(width * picture.height() / std::max(1, int(picture.width())),
                                   t.page.pageHeight() - t.page.margins.top() - t.page.margins.bottom());
    band.height = height;
    report::ReportObject o;
    o.kind = report::ReportObject::Kind::Picture;
    // Must equal the key under which the picture is handed to printBuiltTemplate() below.
    o.source = QStringLiteral("sheet");
    o.width = width;
    o.height = height;
    band.objects << o;
    t.bands << band;
    print::printBuiltTemplate(t, {}, {{QStringLiteral("sheet"), picture}}, true);
}

void TF_yybb::exportGrid()
{
    // One right covers both exporting and printing the grid, whether started by button, menu or
    // key.
    if (TestRight(rights::ExportPrintBusinessReport)) SaveExcel(grid(RzPageControl1->currentIndex()));
}

void TF_yybb::printGrid()
{
    const int t = RzPageControl1->currentIndex();
    if (TestRight(rights::ExportPrintBusinessReport)) PrintGrid(grid(t), RzPageControl1->tabText(t));
}

void TF_yybb::chooseColumns(int tab) { SeTtitle(grid(tab)); }

void TF_yybb::showPhones()
{
    // Worked out at each showing because the form may have been resized: at a width of 1200 the
    // 260 wide panel goes to x = 1200 - 260 - 16 = 924. raise() then puts it above the tabs, which
    // are its siblings.
    Panel_Tel->move(width() - Panel_Tel->width() - 16, 40);
    Panel_Tel->raise();
    Panel_Tel->show();
    Memo_Tel->setFocus();
}

void TF_yybb::savePhones()
{
    // The panel closes whether or not the statement succeeds; the shared list in pub() changes
    // only on success.
    Panel_Tel->hide();
    const QString tel = business::phoneListText(Memo_Tel->toPlainText());
    // A report opened later in this run shows the list as saved.
    if (Exec_SQL(business::phoneListSql(Memo_Tel->toPlainText()))) pub().Yybb_Tel = tel;
}

// Needs a phone number and a summary row, in that order; with no number it opens the phone panel
// and stops, so the link has to be clicked again afterwards.
void TF_yybb::sendToOwner(int tab)
{
    if (Memo_Tel->toPlainText().trimmed().isEmpty()) {
        ui::info(QStringLiteral("请先输入发送手机号！"));
        showPhones();
        return;
    }
    TabPage& p = m_tabs[std::size_t(tab)];
    if (!p.summary.active() || p.summary.isEmpty()) {
        ui::info(QStringLiteral("请选择要发送短信的记录！"));
        return;
    }
    TF_yybb_sms dialog(this);
    // Both memos are filled before exec(), which returns only when the dialog closes. The numbers
    // are a copy: changing them in the dialog does not change the form's own list.
    dialog.Memo_nr->setPlainText(business::ownerSmsText(tab == Day ? Period::Day : Period::Month, p.summary));
    dialog.Memo_tel->setPlainText(Memo_Tel->toPlainText());
    dialog.exec();
}

// The day tab passes the preset on to the shared helper, together with its query button; the month
// tab sets its pickers here and runs the query itself.
void TF_yybb::choosePreset(int tab, int preset)
{
    TabPage& p = m_tabs[std::size_t(tab)];
    if (tab == Day) {
        Set_Select_Date(p.from, p.to, p.queryButton, preset);
        return;
    }
    const QDate today = QDate::currentDate();
    switch (preset) {
    case 0:
        p.from->setDate(today);
        p.to->setDate(today);
        break;
    case 1:
        // addMonths() falls back to the last day of a shorter month, so 31 March gives the end of
        // February and the key is still the month before.
        p.from->setDate(today.addMonths(-1));
        p.to->setDate(today.addMonths(-1));
        break;
    case 2:
        // On 15 March 2025 this gives the keys 2025-01 to 2025-03.
        p.from->setDate(QDate(today.year(), 1, 1));
        p.to->setDate(today);
        break;
    default:
        // An unknown preset leaves the dates alone and skips the query below.
        return;
    }
    query(Month);
}

// The summary takes the left half of the form, the sheet the right.
void TF_yybb::resizeEvent(QResizeEvent* event)
{
    // Each resize evens out the two halves again, so a splitter position dragged by hand lasts
    // only until the next one.
    FormBase::resizeEvent(event);
    // Equal shares of whatever width the splitter gets once laid out.
    for (TabPage& p : m_tabs) p.split->setSizes({1 << 20, 1 << 20});
}

void TF_yybb::keyPressEvent(QKeyEvent* event)
{
    // F2 and F3 are used up here; other keys go on to FormBase.
    if (event->key() == Qt::Key_F2) {
        exportGrid();
        return;
    }
    if (event->key() == Qt::Key_F3) {
        printGrid();
        return;
    }
    FormBase::keyPressEvent(event);
}

// ---- TF_yybb_sms

TF_yybb_sms::TF_yybb_sms(QWidget* parent) : FormBase(QStringLiteral("F_yybb_sms"), QStringLiteral("发送短信"), parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("发送短信内容"), this));
    Memo_nr = new QPlainTextEdit(this);
    Memo_nr->setObjectName(QStringLiteral("Memo_nr"));
    // The message can be read but not changed; the numbers below stay editable for this one
    // sending.
    Memo_nr->setReadOnly(true);
    layout->addWidget(Memo_nr, 2);
    layout->addWidget(new QLabel(QStringLiteral("发送手机号"), this));
    Memo_tel = new QPlainTextEdit(this);
    Memo_tel->setObjectName(QStringLiteral("Memo_tel"));
    layout->addWidget(Memo_tel, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Button_Send = makeButton(this, QStringLiteral("Button_Send"), QStringLiteral("发送"));
    Button_Exit = makeButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出"));
    buttons->addWidget(Button_Send);
    buttons->addWidget(Button_Exit);
    layout->addLayout(buttons);
    connect(Button_Send, &QPushButton::clicked, this, &TF_yybb_sms::send);
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 340);
}

void TF_yybb_sms::send()
{
    // The check, the send and the one log row, whatever the outcome.
    const SmsSendOutcome out = SendSms(
        SmsSendJob{Memo_tel->toPlainText(), Memo_nr->toPlainText(), business::kOwnerSmsKind});
    // sendResult is looked at only after an attempt was made, and 0 is its value for success.
    if (!out.sendAttempted) ui::info(QStringLiteral("发送失败:\r") + out.resultText);   // the content check refused it
    else if (out.sendResult == 0) ui::info(QStringLiteral("发送完成！"));
    else ui::info(QStringLiteral("发送失败:\r") + out.resultText);
    // The dialog closes after a failure too; another attempt starts again from the form's link.
    accept();
}

}   // namespace qm::reports
