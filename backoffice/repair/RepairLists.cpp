/*
 * Builds the pages on which repair orders are listed and filtered, with the column sets and input
 * helpers they share. A page owns its data set, and its grid shows that data set directly, so a
 * query refills the grid without further copying. For order lists, the filter bar is read into a
 * ListFilter at the moment of the query, and listSql turns that into the statement. The order of
 * calls matters: commands are added first, then finishMenu closes the context menu, and
 * finishPages comes last, once the form has its pages.
 */
#include "backoffice/repair/RepairLists.h"
#include "backoffice/documents/DocumentTools.h"
#include "backoffice/repair/RepairSteps.h"
#include "backoffice/settings/ListForm.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qm::repair {

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

}   // namespace

int runModal(FormBase& form) { return form.exec(); }

// Field names are plain Latin-1 column names, while titles are UTF-8 Chinese text; a "|" in a
// title parts the band from the column's own title.
GridColumn col(const char* field, const char* title, int width)
{
    GridColumn c;
    c.fieldName = QString::fromLatin1(field);
    c.title = u8(title);
    c.width = width;
    return c;
}

GridColumn money(const char* field, const char* title, int width, bool sum)
{
    GridColumn c = col(field, title, width);
    c.displayFormat = QStringLiteral("0.00");
    if (sum) c.footer = FooterKind::Sum;
    return c;
}

QList<GridColumn> counted(QList<GridColumn> columns)
{
    if (!columns.isEmpty()) {
        // These footers replace whatever the first two columns had, so a money column summed in
        // its footer loses the sum if it stands in either place.
        columns[0].footer = FooterKind::Text;
        columns[0].footerText = QStringLiteral("记录数：");
    }
    if (columns.size() > 1) columns[1].footer = FooterKind::Count;
    return columns;
}

QList<GridColumn> orderBand(const char* addedTitle)
{
    return {col("Wxjl_ID", "单据信息|维修单号", 130),
            col("Wxjl_jrrq", (QByteArray("单据信息|") + addedTitle).constData(), 145)};
}

QList<GridColumn> customerBands(const char* brandTitle, const char* serialTitle)
{
    const QByteArray unit("配件信息|");
    return {col("Wxjl_Khmc", "客户信息|客户名称", 120),
            col("Wxjl_Lxr", "客户信息|联系人", 70),
            col("Wxjl_Lxdh", "客户信息|联系电话", 100),
            col("Wxjl_Lxdz", "客户信息|联系地址", 140),
            col("Wxjl_Ch", (unit + serialTitle).constData(), 110),
            col("Wxjl_Ys", "配件信息|颜色", 50),
            col("Wxjl_Xsrq", "配件信息|销售日期", 90),
            col("Wxjl_Bxztsm", "配件信息|保修状态", 60),
            col("Wxjl_Spmc", (unit + brandTitle).constData(), 120),
            col("Wxjl_Pz", "配件信息|配件配置", 100),
            col("Wxjl_Spbz", "配件信息|其它信息", 100)};
}

QList<GridColumn> intakeBand()
{
    return {col("Wxjl_djrq", "维修登记信息|登记日期", 90), col("Wxjl_Wxztsm", "维修登记信息|维修状态", 160),
            col("Wxjl_jbr", "维修登记信息|经办人", 60), col("Wxjl_Gzsm", "维修登记信息|故障说明", 140),
            col("Wxjl_Wxbz", "维修登记信息|维修备注", 140)};
}

QList<GridColumn> estimateBand(bool itemsBeforeFigures)
{
    QList<GridColumn> c{col("Wxjl_Gj_Gjrq", "维修估价信息|估价日期", 90),
                        col("Wxjl_Gj_Gjjbr", "维修估价信息|经办人", 60)};
    // Built once and put in at one of two places, so exactly one of the two tests below adds it.
    const GridColumn items = col("Wxjl_Gj_Wxxm", "维修估价信息|维修项目", 160);
    if (itemsBeforeFigures) c << items;
    c << money("Wxjl_Gj_Cb", "维修估价信息|维修成本") << money("Wxjl_Gj_Je", "维修估价信息|维修金额");
    if (!itemsBeforeFigures) c << items;
    c << col("Wxjl_Gj_bz", "维修估价信息|备注信息", 120);
    return c;
}

QList<GridColumn> dispatchBand()
{
    return {col("Wxjl_Pg_rq", "维修派工信息|派工日期", 90), col("Wxjl_Pg_Yg", "维修派工信息|维修员工", 70),
            col("Wxjl_Pg_bz", "维修派工信息|备注信息", 120)};
}

QList<GridColumn> completionBand()
{
    return {col("Wxjl_Wg_Wgrq", "维修完成信息|完成日期", 90), col("Wxjl_Wg_Wgjbr", "维修完成信息|经办人", 60),
            money("Wxjl_Wg_cb", "维修完成信息|维修成本"), money("Wxjl_Wg_je", "维修完成信息|维修金额"),
            col("Wxjl_Wg_bz", "维修完成信息|备注信息", 120)};
}

QLineEdit* textEdit(QWidget* parent, const char* name, int width)
{
    QLineEdit* e = makeEdit(parent, QString::fromLatin1(name));
    e->setMaxLength(width);
    return e;
}

NumericEdit* amountEdit(QWidget* parent, const char* name)
{
    NumericEdit* e = makeNumericEdit(parent, QString::fromLatin1(name), 2, false);
    // The empty text covers a box the operator clears later; the setText below covers the box as
    // first shown.
    e->setEmptyText(QStringLiteral("0.00"));
    e->setText(QStringLiteral("0.00"));
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

void addField(QGridLayout* grid, int row, int column, const QString& caption, QWidget* field, int span)
{
    grid->addWidget(new QLabel(caption, field->parentWidget()), row, column, Qt::AlignRight);
    // The caption takes one cell and the field starts in the next. With two pairs a row (columns 0
    // to 3), a field at column 0 with span 3 fills columns 1 to 3, the rest of the row.
    grid->addWidget(field, row, column + 1, 1, span);
}

void showStoredDate(QDateEdit* picker, const QString& text)
{
    // Only the first ten characters are parsed, so "2024-05-31 18:20:00" gives 31 May 2024; an
    // empty or malformed text gives an invalid date and the picker keeps its own.
    const QDate d = QDate::fromString(text.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
    if (d.isValid()) picker->setDate(d);
}

std::optional<Currency> amountIn(QLineEdit* box, const QString& caption)
{
    // The operator has already been told when this returns nullopt, so a caller only has to stop
    // and need not show a message of its own.
    const std::optional<Currency> c = amountOf(box->text());
    if (!c) {
        ui::info(caption + QStringLiteral("不正确，请重新输入！"));
        box->setFocus();
    }
    return c;
}

// ---- ListPage

ListPage::ListPage(QWidget* parent, const QString& gridName, const QList<GridColumn>& columns) : QWidget(parent)
{
    // The three closing buttons go in first; addCommand later inserts the step's commands in front
    // of them.
    Toolbar = new QHBoxLayout;
    Button_Export = makeButton(this, QStringLiteral("Button_Export"), QStringLiteral("导出"));
    Button_Print = makeButton(this, QStringLiteral("Button_Print"), QStringLiteral("打印"));
    Button_Exit = makeButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出"));
    for (QPushButton* b : {Button_Export, Button_Print, Button_Exit}) Toolbar->addWidget(b);
    Toolbar->addStretch();
    Grid = new DataGrid(this);
    Grid->setObjectName(gridName);
    Grid->setDataSet(&CDS, columns);
    Grid->setFooterVisible(true);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Body = new QVBoxLayout(this);
    Body->setContentsMargins(4, 4, 4, 4);
    Body->addLayout(Toolbar);
    Body->addWidget(Grid, 1);
    connect(Button_Export, &QPushButton::clicked, this, [this] { SaveExcel(Grid); });
    // The title is read at the click, not captured here, so one set later by setPrintTitle or
    // finishMenu is the one printed.
    connect(Button_Print, &QPushButton::clicked, this, [this] { PrintGrid(Grid, m_printTitle); });
}

// The grid is a child widget and is deleted by the QWidget base, after the member CDS is already
// gone. Detaching it here keeps it from reaching a destroyed data set.
ListPage::~ListPage() { Grid->setDataSet(nullptr); }

QPushButton* ListPage::addCommand(const QString& name, const QString& caption, std::function<void()> run, bool inMenu)
{
    QPushButton* b = makeButton(this, name, caption);
    // m_commands counts the commands so far and is the next place in the bar: the first goes to 0,
    // the second to 1, and so on, which keeps the order of the calls and leaves 导出 behind them.
    Toolbar->insertWidget(m_commands++, b);
    connect(b, &QPushButton::clicked, this, run);
    if (inMenu) {
        // The first command that goes into the menu also brings the column entry and a separator,
        // so these two stand on top just once.
        if (PopupMenu1->isEmpty()) {
            PopupMenu1->addAction(QStringLiteral("设置显示列"), this, [this] { SeTtitle(Grid); });
            PopupMenu1->addSeparator();
        }
        PopupMenu1->addAction(caption, this, run);
    }
    return b;
}

void ListPage::finishMenu(const QString& printTitle, QMenu* printMenu)
{
    m_printTitle = printTitle;
    // Needed for a page without menu commands, where addCommand has not put this entry in.
    // Commands added after finishMenu would land below the closing entries.
    if (PopupMenu1->isEmpty()) PopupMenu1->addAction(QStringLiteral("设置显示列"), this, [this] { SeTtitle(Grid); });
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("导    出"), this, [this] { SaveExcel(Grid); });
    if (printMenu) {
        QMenu* sub = PopupMenu1->addMenu(QStringLiteral("打    印"));
        // The submenu shares the actions of printMenu as they are now: entries added to printMenu
        // later do not appear, and its actions must live as long as this menu.
        sub->addActions(printMenu->actions());
    } else {
        PopupMenu1->addAction(QStringLiteral("打    印"), this, [this] { PrintGrid(Grid, m_printTitle); });
    }
    documents::useAsContextMenu(Grid, PopupMenu1);
}

QString ListPage::current(const char* field) const
{
    if (!hasRow()) return {};
    return CDS.valueIfAny(QString::fromLatin1(field)).toString();
}

int ListPage::currentInt(const char* field) const
{
    // Without a row the answer is -1 and not 0, because 0 is a real state of an order
    // (registered).
    if (!hasRow()) return -1;
    return int(CDS.valueIfAny(QString::fromLatin1(field)).toInt());
}

void ListPage::moveTo(const char* field, const QString& value)
{
    if (!hasRow()) return;
    // The row may have left the list since the edit, for instance when the order's new state no
    // longer meets the list's condition.
    if (!CDS.locate(QString::fromLatin1(field), Value(value))) CDS.last();
}

// ---- OrderListPage

OrderListPage::OrderListPage(QWidget* parent, ListKind kind, const QString& gridName, const QList<GridColumn>& columns)
    : ListPage(parent, gridName, columns), m_kind(kind)
{
    const QDate today = QDate::currentDate();
    DateTimePicker1 = makeDateEdit(this, QStringLiteral("DateTimePicker1"), today);
    DateTimePicker2 = makeDateEdit(this, QStringLiteral("DateTimePicker2"), today);
    Button_Query = makeButton(this, QStringLiteral("Button_Query"), QStringLiteral("查询"));
    Button_More = makePeriodPresetButton(this, QStringLiteral("Button_More"), DateTimePicker1, DateTimePicker2,
                                         Button_Query);
    Edit_Search = makeEdit(this, QStringLiteral("Edit_Search"));
    Edit_Search->setPlaceholderText(QStringLiteral("可以输入客户名称、联系电话、串号查询"));
    Edit_Search->setToolTip(Edit_Search->placeholderText());
    Edit_Search->setMinimumWidth(220);
    FilterBar = new QHBoxLayout;
    // The caption has to match the date column of the list's ListSpec: the settled list filters by
    // Wxjl_Qj_Qjrq, the others by Wxjl_djrq.
    const bool settled = kind == ListKind::Settled;
    FilterBar->addWidget(new QLabel(settled ? QStringLiteral("结算日期：") : QStringLiteral("登记日期："), this));
    FilterBar->addWidget(DateTimePicker1);
    FilterBar->addWidget(new QLabel(QStringLiteral("至"), this));
    FilterBar->addWidget(DateTimePicker2);
    FilterBar->addWidget(Button_More);
    FilterBar->addSpacing(12);
    FilterBar->addWidget(new QLabel(QStringLiteral("查询条件："), this));
    FilterBar->addWidget(Edit_Search);
    FilterBar->addWidget(Button_Query);
    FilterBar->addStretch();
    // Place 1 in Body lies between the toolbar at 0 and the grid.
    Body->insertLayout(1, FilterBar);
    setPrintTitle(QString::fromUtf8(listDef().caption));
    connect(Button_Query, &QPushButton::clicked, this, [this] { query(); });
    connect(Edit_Search, &QLineEdit::returnPressed, this, [this] { query(); });
}

ListFilter OrderListPage::filter() const
{
    ListFilter f;
    f.from = DateTimePicker1->date();
    f.to = DateTimePicker2->date();
    f.search = Edit_Search->text();
    // A list without a state filter leaves this function empty, and calling an empty std::function
    // throws.
    if (stateFilter) f.state = stateFilter();
    // The branch and the right are passed for every list; listSql decides by the list's BranchRule
    // whether they count.
    f.chainId = pub().Chain_ID;
    f.allBranches = HasRight(rights::RepairAllBranches);
    return f;
}

bool OrderListPage::query()
{
    ui::BusyCursor busy;
    return Select_SQL(listSql(m_kind, filter()), CDS);
}

QList<QRadioButton*> OrderListPage::addStateRadios(const QList<QPair<QString, std::optional<int>>>& states)
{
    QList<QRadioButton*> buttons;
    // The last item of the bar is its stretch. Inserting at count() - 1 keeps it last, so the new
    // widgets stay on the left in the order they are added.
    FilterBar->insertSpacing(FilterBar->count() - 1, 12);
    for (const auto& [caption, state] : states) {
        QRadioButton* b = makeRadioButton(this, QStringLiteral("RadioButton%1").arg(buttons.size() + 1), caption);
        FilterBar->insertWidget(FilterBar->count() - 1, b);
        connect(b, &QRadioButton::clicked, this, [this] { query(); });
        buttons << b;
    }
    // setChecked does not emit clicked, so choosing the first button here runs no query.
    if (!buttons.isEmpty()) buttons.first()->setChecked(true);
    // The buttons and states are captured by value because the filter is called long after this
    // function has returned. An entry whose state is nullopt sets no condition, so it shows all
    // states of the list.
    stateFilter = [buttons, states]() -> std::optional<int> {
        for (int i = 0; i < buttons.size(); ++i)
            if (buttons[i]->isChecked()) return states[i].second;
        return std::nullopt;
    };
    return buttons;
}

QComboBox* OrderListPage::addStateCombo(const QList<QPair<QString, std::optional<int>>>& states, int chosen)
{
    QComboBox* box = makeComboBox(this, QStringLiteral("AdvComboBox_zt"));
    for (const auto& s : states) box->addItem(s.first);
    box->setCurrentIndex(chosen);
    FilterBar->insertSpacing(FilterBar->count() - 1, 12);
    FilterBar->insertWidget(FilterBar->count() - 1, new QLabel(QStringLiteral("维修状态："), this));
    FilterBar->insertWidget(FilterBar->count() - 1, box);
    // activated comes only from the operator's choice, so the setCurrentIndex above starts no
    // query; it also comes when the same entry is chosen again, which then refreshes the list.
    connect(box, &QComboBox::activated, this, [this] { query(); });
    stateFilter = [box, states]() -> std::optional<int> {
        const int i = box->currentIndex();
        return i >= 0 && i < states.size() ? states[i].second : std::nullopt;
    };
    return box;
}

void OrderListPage::requeryAt(const QString& orderId)
{
    // The result is not needed: if the query fails, the old rows are still there and moveTo
    // searches those.
    query();
    moveTo("Wxjl_ID", orderId);
}

// ---- RepairListForm

RepairListForm::RepairListForm(const QString& formName, const QString& caption, QWidget* parent)
    : FormBase(formName, caption, parent)
{
    resize(1100, 600);
}

void RepairListForm::finishPages(const QList<ListPage*>& pages)
{
    // Every page has its own 退出 button, and each of them closes the whole form, not just its page.
    for (ListPage* p : pages) connect(p->Button_Exit, &QPushButton::clicked, this, &RepairListForm::closeForm);
    SetDBGrid(this);
    KeepGridLayouts(this);
}

void RepairListForm::closeForm()
{
    // A docked form is a tab of the main window, so it asks its holder to close it; a form shown
    // on its own ends as a dialog.
    if (isDocked()) emit closeRequested();
    else reject();
}

}   // namespace qm::repair
