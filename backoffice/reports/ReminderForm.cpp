/*
 * Shows four reminder lists on tabs: customers' debts, customers who have bought little or not
 * lately, stock alarms and members' birthdays. Each page has its own inputs and a grid bound to
 * one entry of m_lists; a query method turns the inputs into a statement and run() puts the result
 * into that entry, from which export, printing, document view and bulk SMS work. The tab constants
 * serve as page number and as index into m_lists and m_grids, so they must follow the order in
 * which the pages are added. Debts and alarms load in the constructor and birthdays on the first
 * show, while the buying list waits for the user.
 */
#include "backoffice/reports/ReminderForm.h"
#include "backoffice/inventory/StockAlarm.h"
#include "backoffice/documents/DocumentQueryForm.h"
#include "backoffice/reports/Reminders.h"
#include "backoffice/settings/ListForm.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/net/U_Public.h"
#include "core/print/U_Print.h"
#include "core/sms/ui/TF_SMS.h"
#include "core/ui/UiService.h"
#include "platform/ini/IniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qm::reports {

using documents::querycolumns::col;
using documents::querycolumns::counted;
using documents::querycolumns::sum;
using documents::querywidgets::addCommand;
using documents::querywidgets::popupOn;

namespace {

// In page order, since the constructor takes them by index. They are narrow literals, so they go
// through fromUtf8 before display.
const char* const kCaptions[] = {"客户还款提醒", "客户销售提醒", "库存报警提醒", "会员生日提醒"};
const char* const kSection = "F_Remind";

// An amount column with two fixed decimals, so 5 shows as 5.00.
GridColumn amount(const char* field, const char* title)
{
    GridColumn c = col(field, title, 80);
    c.displayFormat = QStringLiteral("0.00");
    return c;
}

// The boxes start at 0, so a query run before anything is typed has a valid count.
QLineEdit* dayCount(QWidget* parent, const QString& name)
{
    QLineEdit* e = makeNumericEdit(parent, name, 0, false);
    e->setText(QStringLiteral("0"));
    e->setMaximumWidth(50);
    return e;
}

// An empty count is 0, written back into its box.
int countOf(QLineEdit* e)
{
    if (e->text().trimmed().isEmpty()) e->setText(QStringLiteral("0"));
    // toInt gives 0 for text that isn't a number or doesn't fit an int, so the queries always get
    // some count.
    return e->text().toInt();
}

}   // namespace

// The pages are built first because the queries and the layout restore below need every grid and
// list in place.
TF_Remind::TF_Remind(QWidget* parent) : FormBase(QStringLiteral("F_Remind"), QStringLiteral("提醒查询"), parent)
{
    auto* main = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    Button_Export = makeButton(this, QStringLiteral("Button_Export"), QStringLiteral("导出"));
    Button_Print = makeButton(this, QStringLiteral("Button_Print"), QStringLiteral("打印"));
    Button_View = makeButton(this, QStringLiteral("Button_View"), QStringLiteral("查看单据"));
    Button_Exit = makeButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出"));
    for (QPushButton* b : {Button_Export, Button_Print, Button_View, Button_Exit}) tools->addWidget(b);
    tools->addStretch();
    CheckBox1 = makeCheckBox(this, QStringLiteral("CheckBox1"), QStringLiteral("系统启动时显示该窗口"));
    tools->addWidget(CheckBox1);
    main->addLayout(tools);

    PageControl1 = makePageControl(this, QStringLiteral("PageControl1"));
    PageControl1->addTab(buildDebts(), QString::fromUtf8(kCaptions[0]));
    PageControl1->addTab(buildBuying(), QString::fromUtf8(kCaptions[1]));
    PageControl1->addTab(buildAlarm(), QString::fromUtf8(kCaptions[2]));
    PageControl1->addTab(buildBirthdays(), QString::fromUtf8(kCaptions[3]));
    main->addWidget(PageControl1, 1);
    auto* status = new QLabel(QStringLiteral("  F2-导出 F3-打印 F4-查看单据 Esc-退出"), this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    main->addWidget(status);

    connect(Button_Export, &QPushButton::clicked, this, &TF_Remind::exportGrid);
    connect(Button_Print, &QPushButton::clicked, this, &TF_Remind::printGrid);
    connect(Button_View, &QPushButton::clicked, this, &TF_Remind::viewDocument);
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
    // Only debts have a document to open. The button needs no initial setting, as the form starts
    // on that tab.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int t) { Button_View->setEnabled(t == Debts); });
    // Uses clicked and not toggled, so that setting the box from the ini file further down doesn't
    // write the value straight back.
    connect(CheckBox1, &QCheckBox::clicked, this, [](bool on) {
        IniFile::sysSetup().writeBool(QString::fromLatin1(kSection), QStringLiteral("CheckBox1"), on);
    });

    SetDBGrid(this);
    PageControl1->setCurrentIndex(Debts);
    // Called by hand because the page builders set their default choices before connecting any
    // signal, so building the pages runs no query.
    queryDebts();
    queryAlarm();
    // Without a stored value the box is ticked.
    CheckBox1->setChecked(
        IniFile::sysSetup().readBool(QString::fromLatin1(kSection), QStringLiteral("CheckBox1"), true));
    const IniFile ini = IniFile::grid();
    // Stops at Alarm: the birthday grid's layout is neither restored here nor saved in the
    // destructor. Both loops must cover the same tabs.
    for (int t = Debts; t <= Alarm; ++t) m_grids[std::size_t(t)]->restoreLayout(ini, formName());
    resize(1000, 600);
    // Fixes the window at the size just set, so the user can't resize it.
    setFixedSize(size());
}

TF_Remind::~TF_Remind()
{
    IniFile ini = IniFile::grid();
    for (int t = Debts; t <= Alarm; ++t) m_grids[std::size_t(t)]->saveLayout(ini, formName());
    // The lists are members and die before the base class deletes the child grids. Unbinding them
    // here keeps a grid from holding a pointer to a destroyed list.
    for (DataGrid* g : m_grids) g->setDataSet(nullptr);
}

// Creates the grid for one tab, binds it to that tab's list and records it in m_grids. menu adds
// the context menu; view adds the document command to it and has no effect without menu.
DataGrid* TF_Remind::makeGrid(QWidget* parent, int tab, const QList<GridColumn>& columns, bool menu, bool view)
{
    // Grid names count from 1, so tab 0 becomes DBGridEh1. The temporary Latin-1 name lives until
    // the call has returned.
    DataGrid* g = documents::querywidgets::grid(
        parent, QStringLiteral("DBGridEh%1").arg(tab + 1).toLatin1().constData(), &m_lists[std::size_t(tab)], columns);
    m_grids[std::size_t(tab)] = g;
    if (menu) {
        auto* m = new QMenu(g);
        m->setObjectName(g->objectName() + QStringLiteral("_Menu"));
        addCommand(m, QStringLiteral("设置显示列"), [g] { SeTtitle(g); });
        m->addSeparator();
        addCommand(m, QStringLiteral("导    出"), [this] { exportGrid(); });
        addCommand(m, QStringLiteral("打    印"), [this] { printGrid(); });
        if (view) addCommand(m, QStringLiteral("查看单据"), [this] { viewDocument(); });
        popupOn(g, m);
    }
    // Only the debt grid opens a document on double click; the other lists have none behind their
    // rows.
    if (tab == Debts) connect(g, &QAbstractItemView::doubleClicked, this, &TF_Remind::viewDocument);
    return g;
}

QWidget* TF_Remind::buildDebts()
{
    auto* page = new QWidget(PageControl1);
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto* l = new QVBoxLayout(page);
    auto* bar = new QHBoxLayout;
    const char* const options[] = {"显示当天还款客户", "显示超期还款客户", "显示所有还款客户", "显示近"};
    for (int i = 0; i < 4; ++i) {
        // The buttons share the page as parent, which makes Qt treat them as one exclusive group,
        // separate from the birthday page's buttons.
        RadioButton_hk[std::size_t(i)] = makeRadioButton(page, QStringLiteral("RadioButton%1").arg(i + 1),
                                                         QString::fromUtf8(options[i]));
        bar->addWidget(RadioButton_hk[std::size_t(i)]);
    }
    Edit_hkts = dayCount(page, QStringLiteral("Edit_hkts"));
    // The day count only matters for the fourth option, so its box stays closed until that option
    // is chosen.
    Edit_hkts->setEnabled(false);
    Edit_hkts->installEventFilter(this);
    bar->addWidget(Edit_hkts);
    bar->addWidget(new QLabel(QStringLiteral("天还款的客户"), page));
    auto* go = makeButton(page, QStringLiteral("Button_hkcx"), QStringLiteral("查询"));
    auto* sms = makeButton(page, QStringLiteral("Button_hksms"), QStringLiteral("群发短信"));
    bar->addWidget(go);
    bar->addWidget(sms);
    bar->addStretch();
    l->addLayout(bar);
    // Set before the toggled connections below, otherwise it would start a query while this page's
    // grid doesn't exist yet.
    RadioButton_hk[0]->setChecked(true);
    l->addWidget(
        makeGrid(page, Debts,
                 counted({col("id", "单据号", 130), col("Date_Time", "日期", 130), col("C_Name", "客户名称", 140),
                          col("C_Tel", "联系电话", 100), col("C_Linkman", "联系人"),
                          col("C_Address", "联系地址", 140, false), col("Personnel_Name", "经办人"),
                          sum("qk", "欠款金额"), col("HK_Date_Time", "还款日期", 90), col("BZ", "备注", 120)}),
                 true, true),
        1);
    // A change of option fires toggled twice, for the button going off and the one going on;
    // testing on leaves one query. The fourth option also queries at once, with the count already
    // in its box.
    for (int i = 0; i < 4; ++i)
        connect(RadioButton_hk[std::size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (i == 3) Edit_hkts->setEnabled(on);
            if (on) queryDebts();
        });
    connect(go, &QPushButton::clicked, this, &TF_Remind::queryDebts);
    connect(sms, &QPushButton::clicked, this, [this] { bulkSms(Debts); });
    return page;
}

QWidget* TF_Remind::buildBuying()
{
    auto* page = new QWidget(PageControl1);
    page->setObjectName(QStringLiteral("TabSheet2"));
    auto* l = new QVBoxLayout(page);
    auto* bar = new QHBoxLayout;
    CheckBox_ts = makeCheckBox(page, QStringLiteral("CheckBox_ts"), QStringLiteral("显示超过"));
    Edit_ts = dayCount(page, QStringLiteral("Edit_ts"));
    CheckBox_je = makeCheckBox(page, QStringLiteral("CheckBox_je"), QStringLiteral("显示消费总额少于"));
    Edit_je = makeAmountEdit(page, QStringLiteral("Edit_je"));
    Edit_je->setText(QStringLiteral("0.00"));
    Edit_je->setMaximumWidth(80);
    // The cast gives both list entries one type, which the braced list needs. The event filter
    // makes Enter in either box run the query.
    for (QLineEdit* e : {Edit_ts, static_cast<QLineEdit*>(Edit_je)}) {
        e->setEnabled(false);
        e->installEventFilter(this);
    }
    bar->addWidget(CheckBox_ts);
    bar->addWidget(Edit_ts);
    bar->addWidget(new QLabel(QStringLiteral(" 天未销售的客户"), page));
    bar->addWidget(CheckBox_je);
    bar->addWidget(Edit_je);
    bar->addWidget(new QLabel(QStringLiteral(" 元的客户"), page));
    auto* go = makeButton(page, QStringLiteral("Button_xscx"), QStringLiteral("查询"));
    auto* sms = makeButton(page, QStringLiteral("Button_xssms"), QStringLiteral("群发短信"));
    bar->addWidget(go);
    bar->addWidget(sms);
    bar->addStretch();
    l->addLayout(bar);
    l->addWidget(
        makeGrid(page, Buying,
                 counted({col("C_ID", "客户编号"), col("C_Name", "客户名称", 140), col("rq", "最后消费时间", 140),
                          amount("zje", "消费总额"), col("C_Linkman", "联系人"), col("C_Tel", "联系电话", 100),
                          col("C_Address", "联系地址", 140), col("C_BZ", "备注", 120)}),
                 true, true),
        1);
    // Ticking a condition only opens its box and moves the cursor there; the list changes on Enter
    // or the query button, once a value has been typed.
    connect(CheckBox_ts, &QCheckBox::toggled, this, [this](bool on) {
        Edit_ts->setEnabled(on);
        if (on) Edit_ts->setFocus();
    });
    connect(CheckBox_je, &QCheckBox::toggled, this, [this](bool on) {
        Edit_je->setEnabled(on);
        if (on) Edit_je->setFocus();
    });
    connect(go, &QPushButton::clicked, this, &TF_Remind::queryBuying);
    connect(sms, &QPushButton::clicked, this, [this] { bulkSms(Buying); });
    return page;
}

QWidget* TF_Remind::buildAlarm()
{
    auto* page = new QWidget(PageControl1);
    page->setObjectName(QStringLiteral("TabSheet3"));
    auto* l = new QVBoxLayout(page);
    auto* bar = new QHBoxLayout;
    Edit_sp = makeEdit(page, QStringLiteral("Edit_sp"));
    Edit_sp->installEventFilter(this);
    ComboBox_bj = makeComboBox(page, QStringLiteral("ComboBox_bj"));
    ComboBox_bj->addItems({QStringLiteral("所有报警"), QStringLiteral("上限报警"), QStringLiteral("下限报警")});
    ComboBox_bj->setCurrentIndex(0);
    auto* go = makeButton(page, QStringLiteral("Button_bjcx"), QStringLiteral("查询"));
    bar->addWidget(new QLabel(QStringLiteral("商品编码或名称："), page));
    bar->addWidget(Edit_sp);
    bar->addWidget(new QLabel(QStringLiteral("报警类型："), page));
    bar->addWidget(ComboBox_bj);
    bar->addWidget(go);
    bar->addStretch();
    l->addLayout(bar);
    l->addWidget(
        makeGrid(page, Alarm,
                 counted({col("P_ID", "商品编码", 100), col("P_Name", "商品名称", 160), col("P_Unit", "单位", 50),
                          col("P_Type", "规格"), col("sl", "库存数量", 70), col("P_StockUp", "库存上限", 70),
                          col("P_StockDown", "库存下限", 70), col("lx", "报警类型")}),
                 true, false),
        1);
    // Connected after the box is filled, because adding the first item already changes the index
    // and would start a query too early. From here on, a new alarm type queries at once.
    connect(ComboBox_bj, &QComboBox::currentIndexChanged, this, &TF_Remind::queryAlarm);
    connect(go, &QPushButton::clicked, this, &TF_Remind::queryAlarm);
    return page;
}

QWidget* TF_Remind::buildBirthdays()
{
    auto* page = new QWidget(PageControl1);
    page->setObjectName(QStringLiteral("TabSheet4"));
    auto* l = new QVBoxLayout(page);
    auto* bar = new QHBoxLayout;
    RadioButton_sr[0] = makeRadioButton(page, QStringLiteral("RadioButton5"), QStringLiteral("显示当天过生日的会员"));
    RadioButton_sr[1] = makeRadioButton(page, QStringLiteral("RadioButton6"), QStringLiteral("显示近"));
    RadioButton_sr[2] = makeRadioButton(page, QStringLiteral("RadioButton7"), QStringLiteral("显示"));
    Edit_srts = dayCount(page, QStringLiteral("Edit_srts"));
    Edit_srhts = dayCount(page, QStringLiteral("Edit_srhts"));
    for (QLineEdit* e : {Edit_srts, Edit_srhts}) {
        e->setEnabled(false);
        e->installEventFilter(this);
    }
    bar->addWidget(RadioButton_sr[0]);
    bar->addWidget(RadioButton_sr[1]);
    bar->addWidget(Edit_srts);
    bar->addWidget(new QLabel(QStringLiteral("天过生日的会员"), page));
    bar->addWidget(RadioButton_sr[2]);
    bar->addWidget(Edit_srhts);
    bar->addWidget(new QLabel(QStringLiteral("天后过生日的会员"), page));
    auto* go = makeButton(page, QStringLiteral("Button_srcx"), QStringLiteral("查询"));
    auto* sms = makeButton(page, QStringLiteral("Button_srsms"), QStringLiteral("群发短信"));
    bar->addWidget(go);
    bar->addWidget(sms);
    bar->addStretch();
    l->addLayout(bar);
    RadioButton_sr[0]->setChecked(true);
    // No context menu here, so export and print are reached through the buttons or F2 and F3.
    l->addWidget(
        makeGrid(page, Birthdays,
                 counted({col("M_ID", "会员卡号", 100), col("M_Name", "会员姓名"), col("Remind_bz", "会员生日", 90),
                          col("M_Tel", "联系电话", 100), col("M_Address", "联系地址", 160), col("M_Bz", "备注", 120)}),
                 false, false),
        1);
    // Today's birthdays need no further input and are queried at once. The other two options open
    // their count box and wait for Enter or the button.
    connect(RadioButton_sr[0], &QRadioButton::toggled, this, [this](bool on) {
        if (on) queryBirthdays();
    });
    connect(RadioButton_sr[1], &QRadioButton::toggled, this, [this](bool on) {
        Edit_srts->setEnabled(on);
        if (on) Edit_srts->setFocus();
    });
    connect(RadioButton_sr[2], &QRadioButton::toggled, this, [this](bool on) {
        Edit_srhts->setEnabled(on);
        if (on) Edit_srhts->setFocus();
    });
    connect(go, &QPushButton::clicked, this, &TF_Remind::queryBirthdays);
    connect(sms, &QPushButton::clicked, this, [this] { bulkSms(Birthdays); });
    return page;
}

// Common end of the four queries. The rows are fetched into a local set first and reach the shown
// list only after success; the busy cursor lasts until the function returns, on failure too.
void TF_Remind::run(int tab, const QString& sql)
{
    ui::BusyCursor busy;
    DataSet rows;
    // A failed query keeps the rows the list showed.
    if (!Select_SQL(sql, rows)) return;
    DataSet& l = m_lists[std::size_t(tab)];
    // Held to the end of the function, so it covers both the exchange of the rows and the move to
    // the first one.
    ControlsDisabled quiet(l);
    l.setData(rows.data());
    l.first();
}

void TF_Remind::queryDebts()
{
    // Falls back to the first option if no button is checked. The button's position is cast to
    // DebtOption, so the enum must keep the order of the buttons.
    int option = 0;
    for (int i = 0; i < 4; ++i)
        if (RadioButton_hk[std::size_t(i)]->isChecked()) option = i;
    // The count is read for every option, so an emptied box is reset to 0 even when the option has
    // no use for it. The date is taken anew each time, which keeps a form left open past midnight
    // correct.
    run(Debts, remind::debtsSql(remind::DebtOption(option), countOf(Edit_hkts), QDate::currentDate()));
}

void TF_Remind::queryBuying()
{
    remind::BuyingFilter f;
    f.notSince = CheckBox_ts->isChecked();
    // Days and amount are filled in whether or not their box is ticked; notSince and below tell
    // buyingSql which of them count.
    f.days = countOf(Edit_ts);
    f.below = CheckBox_je->isChecked();
    if (Edit_je->text().trimmed().isEmpty()) Edit_je->setText(QStringLiteral("0.00"));
    // Text that can't be parsed as an amount is replaced by a default Currency and doesn't stop
    // the query.
    f.amount = Currency::parse(Edit_je->text()).value_or(Currency());
    run(Buying, remind::buyingSql(f, QDate::currentDate()));
}

void TF_Remind::queryAlarm()
{
    // A combo box without a selection reports -1, which max turns into 0, the entry for all
    // alarms. AlarmKind must keep the order of the entries: all, upper limit, lower limit.
    run(Alarm,
        inventory::stockAlarmSql(inventory::AlarmKind(std::max(0, ComboBox_bj->currentIndex())), Edit_sp->text()));
}

// Each of the two counting options has its own box: a 5 typed in Edit_srts has no effect while the
// third option is chosen. For today's birthdays the count stays 0.
void TF_Remind::queryBirthdays()
{
    remind::BirthdayOption option = remind::BirthdayOption::Today;
    int days = 0;
    if (RadioButton_sr[1]->isChecked()) {
        option = remind::BirthdayOption::WithinDays;
        days = countOf(Edit_srts);
    } else if (RadioButton_sr[2]->isChecked()) {
        option = remind::BirthdayOption::InDays;
        days = countOf(Edit_srhts);
    }
    run(Birthdays, remind::birthdaysSql(option, days, QDate::currentDate()));
}

void TF_Remind::showEvent(QShowEvent* event)
{
    FormBase::showEvent(event);
    // A window can be shown more than once, so the flag limits this to the first time. It is set
    // before the query, so a show event arriving during the query doesn't start another.
    if (!m_birthdaysShown) {
        m_birthdaysShown = true;
        queryBirthdays();
    }
}

// Works on the tab in view, whichever control or key called it.
void TF_Remind::exportGrid() { SaveExcel(grid(PageControl1->currentIndex())); }

void TF_Remind::printGrid()
{
    const int t = PageControl1->currentIndex();
    PrintGrid(grid(t), PageControl1->tabText(t));
}

void TF_Remind::viewDocument()
{
    // F4 gets here from every tab, even while the button is disabled, so the tab is tested again.
    if (PageControl1->currentIndex() != Debts) return;
    DataSet& l = list(Debts);
    if (!l.active() || l.isEmpty()) return;
    // Kind 4 heads are counted with sales but have no sales document to show.
    if (l.value(QStringLiteral("Dj_zt")).toInt() != 1) return;
    Print_Xsck_Cx(l.value(QStringLiteral("id")).toString(), true);
}

// Collects the phone numbers of all rows in list order, leaving out empty ones. Repeats stay: a
// customer with two unpaid documents is listed twice. An empty list or a missing phone column
// gives no numbers.
QStringList TF_Remind::bulkNumbers(int tab)
{
    QStringList numbers;
    DataSet& l = list(tab);
    if (!l.active() || l.isEmpty()) return numbers;
    const QString field = tab == Birthdays ? QStringLiteral("M_Tel") : QStringLiteral("C_Tel");
    const int column = l.fieldIndex(field);
    if (column < 0) return numbers;
    // Reads by row number instead of stepping the list's current row, which viewDocument relies
    // on.
    for (int r = 0; r < l.recordCount(); ++r) {
        const QString tel = l.valueAt(r, column).toString();
        if (!tel.isEmpty()) numbers << tel;
    }
    return numbers;
}

// Opens the SMS form with one number per line, where the user can still edit them before sending.
// An empty list opens nothing, but a list whose rows have no number opens the form with an empty
// box.
void TF_Remind::bulkSms(int tab)
{
    DataSet& l = list(tab);
    if (!l.active() || l.isEmpty()) return;
    TF_SMS form;
    form.numberList()->setPlainText(bulkNumbers(tab).join(QLatin1Char('\n')));
    form.pages()->setCurrentIndex(TF_SMS::CustomPage);
    // Modal, so the form on the stack lives until the user closes it.
    form.exec();
}

// Serves the keys named in the status line. Handled keys return without calling the base class;
// all others, Esc included, are passed on to it.
void TF_Remind::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F2:
        exportGrid();
        return;
    case Qt::Key_F3:
        printGrid();
        return;
    case Qt::Key_F4:
        viewDocument();
        return;
    default:
        break;
    }
    FormBase::keyPressEvent(event);
}

// Makes Enter in an input box run the query of its own page. Only boxes that installed this filter
// are seen here, and other keys pass through unchanged.
bool TF_Remind::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Key_Return is the main key and Key_Enter the one on the number pad; both must be tested.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == Edit_hkts) queryDebts();
            else if (watched == Edit_ts || watched == Edit_je) queryBuying();
            else if (watched == Edit_sp) queryAlarm();
            else if (watched == Edit_srts || watched == Edit_srhts) queryBirthdays();
            else return FormBase::eventFilter(watched, event);
            // Consumes the key. Otherwise Enter would travel on to the dialog, where Qt may press
            // the default button.
            return true;
        }
    }
    return FormBase::eventFilter(watched, event);
}

}   // namespace qm::reports
