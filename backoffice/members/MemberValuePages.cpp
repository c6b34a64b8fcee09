/*
 * Builds the member list and the two history pages and connects their search boxes and buttons to
 * the queries. Each page owns a DataSet that its grid shows: query gets its statement from the
 * qm::members functions, load fills the set, and the grid follows. The history base lays out the
 * period, search and output controls, while the derived page supplies the statement through sql()
 * and the columns through the constructor. No constructor here calls query, so the owner has to do
 * so to fill a page.
 */
#include "backoffice/members/MemberValuePages.h"
#include "backoffice/members/MemberValueLogic.h"
#include "backoffice/settings/ListForm.h"
#include "core/forms/Widgets.h"
#include "core/lists/ListTools.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/print/U_Print.h"
#include "core/session/Session.h"
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm {

namespace {

// The title is read as UTF-8 because it holds Chinese text; field name and format are plain ASCII.
// The designated initialisers must keep the order in which GridColumn declares its members.
GridColumn column(const char* field, const char* title, int width, FooterKind footer = FooterKind::None,
                  const char* format = "")
{
    return {.fieldName = QString::fromLatin1(field),
            .title = QString::fromUtf8(title),
            .width = width,
            .displayFormat = QString::fromLatin1(format),
            .footer = footer};
}

// The field names must match columns of Member, which memberListSql selects in full. Balance and
// consumption are summed in the footer, points are not.
QList<GridColumn> memberColumns()
{
    return {column("M_ID", "会员编号", 100, FooterKind::Count),
            column("M_Name", "会员姓名", 90),
            column("M_Type", "会员类型", 90),
            column("M_Integral", "会员积分", 70, FooterKind::None, "0"),
            column("M_Money", "卡内金额", 80, FooterKind::Sum, "0.00"),
            column("M_Consume", "累计消费", 80, FooterKind::Sum, "0.00"),
            column("M_Tel", "联系电话", 100),
            column("M_Credentials", "证件号码", 130),
            column("M_Address", "联系地址", 180),
            column("M_Bz", "备注", 150)};
}

// The grid's context menu pops up where it is right-clicked.
QMenu* contextMenu(DataGrid* grid)
{
    // The menu belongs to the grid and is deleted with it. It starts empty; entries are added
    // later through the pointer returned.
    auto* menu = new QMenu(grid);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                     [grid, menu](const QPoint& at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
    return menu;
}

// Loads a query into a grid's data set (the grid follows it); a failed query leaves both as
// they were.
bool load(DataSet& data, const QString& sql)
{
    if (!Select_SQL(sql, data)) return false;
    // Puts the cursor on the first row after each load, which is why refresh has to restore the
    // position afterwards.
    data.first();
    return true;
}

// The member list's print and export: right 12 of the settings rights string.
constexpr rights::Right kMemberListOutput = rights::DatabaseBackup;

}   // namespace

// ---- the member list

MemberListPage::MemberListPage(QWidget* parent, const QString& printTitle) : QWidget(parent)
{
    setObjectName(QStringLiteral("MemberListPage"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("会员编号或姓名："), this));
    Edit_Search = makeEdit(this, QStringLiteral("Edit_Search"));
    Edit_Search->setMinimumWidth(160);
    bar->addWidget(Edit_Search);
    bar->addWidget(new QLabel(QStringLiteral("会员类型："), this));
    ComboBox_Type = makeComboBox(this, QStringLiteral("ComboBox_Type"));
    ComboBox_Type->setMinimumWidth(120);
    // The entry for all types must stay at index 0, since query treats that index as no
    // restriction. If the types cannot be read, it is the only entry and the list still works.
    ComboBox_Type->addItem(members::kAllTypes);
    if (const std::optional<QStringList> types = lists::memberTypes()) ComboBox_Type->addItems(*types);
    ComboBox_Type->setCurrentIndex(0);
    bar->addWidget(ComboBox_Type);
    Button_Query = makeButton(this, QStringLiteral("Button_Query"), QStringLiteral("查询"));
    bar->addWidget(Button_Query);
    // An empty slot in the bar: buttons added to it later appear between the query and print
    // buttons.
    Commands = new QHBoxLayout;
    bar->addLayout(Commands);
    Button_Print = makeButton(this, QStringLiteral("Button_Print"), QStringLiteral("打印"));
    Button_Export = makeButton(this, QStringLiteral("Button_Export"), QStringLiteral("导出"));
    Button_Columns = makeButton(this, QStringLiteral("Button_Columns"), QStringLiteral("设置显示列"));
    Button_Exit = makeButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出"));
    for (QPushButton* b : {Button_Print, Button_Export, Button_Columns, Button_Exit}) bar->addWidget(b);
    bar->addStretch();
    layout->addLayout(bar);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSet(&CDS, memberColumns());
    DBGridEh1->setFooterVisible(true);
    layout->addWidget(DBGridEh1, 1);
    PopupMenu1 = contextMenu(DBGridEh1);

    connect(Button_Query, &QPushButton::clicked, this, &MemberListPage::query);
    connect(Edit_Search, &QLineEdit::returnPressed, this, &MemberListPage::query);
    // Connected only after the box has been filled, because adding the first item changes the
    // index and would already start a query.
    connect(ComboBox_Type, &QComboBox::currentIndexChanged, this, &MemberListPage::query);
    // The title is captured by value, as the constructor's reference parameter is gone by the time
    // of the click. The right is tested at each click, so the button itself stays enabled.
    connect(Button_Print, &QPushButton::clicked, this, [this, printTitle] {
        if (TestRight(kMemberListOutput)) PrintGrid(DBGridEh1, printTitle);
    });
    connect(Button_Export, &QPushButton::clicked, this, [this] {
        if (TestRight(kMemberListOutput)) SaveExcel(DBGridEh1);
    });
    connect(Button_Columns, &QPushButton::clicked, this, [this] { SeTtitle(DBGridEh1); });
    connect(Button_Exit, &QPushButton::clicked, this, &MemberListPage::exitRequested);
}

// CDS is a member and is destroyed before the QWidget base deletes the child grid. Detaching it
// first keeps the grid from holding a pointer to a dead data set.
MemberListPage::~MemberListPage() { DBGridEh1->setDataSet(nullptr); }

bool MemberListPage::query()
{
    // Index 0 and no selection (-1) both give an empty type, which memberListSql reads as every
    // type.
    const QString type = ComboBox_Type->currentIndex() > 0 ? ComboBox_Type->currentText() : QString();
    return load(CDS, members::memberListSql(Edit_Search->text(), type));
}

// Reloads with the current search and returns to the same row number, not to the same member: if
// rows were added or removed, another member may stand there.
void MemberListPage::refresh()
{
    const int row = CDS.recNo();
    // The row is capped at the new count: from row 8 with 5 rows left, the cursor goes to row 5.
    // If the query fails, the cursor is not touched.
    if (query() && row > 0) CDS.setRecNo(std::min(row, CDS.recordCount()));
}

// ---- the histories

HistoryPage::HistoryPage(QWidget* parent, const QString& printTitle, const QList<GridColumn>& columns, int frozen)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    const QDate today = QDate::currentDate();
    bar->addWidget(new QLabel(QStringLiteral("日期："), this));
    // The period starts as the current month up to today: opened on 15 March, it runs from 1 to 15
    // March.
    DateTimePicker1 = makeDateEdit(this, QStringLiteral("DateTimePicker1"), QDate(today.year(), today.month(), 1));
    bar->addWidget(DateTimePicker1);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    DateTimePicker2 = makeDateEdit(this, QStringLiteral("DateTimePicker2"), today);
    bar->addWidget(DateTimePicker2);
    bar->addWidget(new QLabel(QStringLiteral("会员编号或姓名："), this));
    Edit_Search = makeEdit(this, QStringLiteral("Edit_HistorySearch"));
    Edit_Search->setMinimumWidth(140);
    bar->addWidget(Edit_Search);
    Button_Query = makeButton(this, QStringLiteral("Button_HistoryQuery"), QStringLiteral("查询"));
    bar->addWidget(Button_Query);
    // Takes both date boxes and the query button, so all three must exist before this call.
    Button_More = makePeriodPresetButton(this, QStringLiteral("Button_More"), DateTimePicker1, DateTimePicker2,
                                         Button_Query);
    bar->addWidget(Button_More);
    // Derived pages put their own buttons here, as TopUpHistoryPage does with the reprint button.
    Commands = new QHBoxLayout;
    bar->addLayout(Commands);
    Button_Print = makeButton(this, QStringLiteral("Button_HistoryPrint"), QStringLiteral("打印"));
    Button_Export = makeButton(this, QStringLiteral("Button_HistoryExport"), QStringLiteral("导出"));
    Button_Columns = makeButton(this, QStringLiteral("Button_HistoryColumns"), QStringLiteral("设置显示列"));
    for (QPushButton* b : {Button_Print, Button_Export, Button_Columns}) bar->addWidget(b);
    bar->addStretch();
    layout->addLayout(bar);
    DBGridEh2 = new DataGrid(this);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setDataSet(&CDS, columns);
    DBGridEh2->setFooterVisible(true);
    // With 0, as PointsHistoryPage passes, the grid keeps its own setting.
    if (frozen) DBGridEh2->setFrozenColumns(frozen);
    layout->addWidget(DBGridEh2, 1);

    connect(Button_Query, &QPushButton::clicked, this, &HistoryPage::query);
    connect(Edit_Search, &QLineEdit::returnPressed, this, &HistoryPage::query);
    connect(Button_Print, &QPushButton::clicked, this, [this, printTitle] { PrintGrid(DBGridEh2, printTitle); });
    connect(Button_Export, &QPushButton::clicked, this, [this] { SaveExcel(DBGridEh2); });
    connect(Button_Columns, &QPushButton::clicked, this, [this] { SeTtitle(DBGridEh2); });
}

// Detached for the same reason as in MemberListPage: the data set dies before the grid does.
HistoryPage::~HistoryPage() { DBGridEh2->setDataSet(nullptr); }

// sql() is answered by the derived page, so this must not be called from the HistoryPage
// constructor, when the derived part does not exist yet.
bool HistoryPage::query() { return load(CDS, sql()); }

TopUpHistoryPage::TopUpHistoryPage(QWidget* parent)
    : HistoryPage(parent, QStringLiteral("会员储值查询"),
                  {column("M_ID", "会员编号", 100, FooterKind::Count), column("M_Name", "会员姓名", 90),
                   column("M_DataTime", "交费日期", 140), column("M_M_Money", "交费金额", 80, FooterKind::Sum, "0.00"),
                   column("M_Yh_Money", "优惠金额", 80, FooterKind::Sum, "0.00"),
                   column("zje", "实际存入", 80, FooterKind::Sum, "0.00"), column("Settlement", "收款账户", 90),
                   column("U_Name", "操作员", 80), column("M_M_bz", "备注", 160)},
                  2)
{
    setObjectName(QStringLiteral("TopUpHistoryPage"));
    Button_Reprint = makeButton(this, QStringLiteral("Button_Reprint"), QStringLiteral("补打小票"));
    Commands->addWidget(Button_Reprint);
    connect(Button_Reprint, &QPushButton::clicked, this, &TopUpHistoryPage::reprint);
}

// The branch is read from the session at each query, not kept from when the page was built; it
// decides whether other branches' top-ups are listed.
QString TopUpHistoryPage::sql() const
{
    return members::topUpHistorySql(DateTimePicker1->date(), DateTimePicker2->date(), Edit_Search->text(),
                                    pub().Chain_ID);
}

// Prints the receipt of the row under the cursor. It returns false, with nothing printed, when the
// list is empty, the member query fails or the member is not found.
bool TopUpHistoryPage::reprint()
{
    if (!CDS.active() || CDS.isEmpty()) return false;
    // A separate data set, so that the list keeps its rows and the cursor stays on the top-up that
    // reprintReceipt reads next.
    DataSet member;
    if (!Select_SQL(members::reprintMemberSql(CDS.value(QStringLiteral("M_ID")).toString()), member)
        || member.isEmpty())
        return false;
    Print_hycz(members::reprintReceipt(CDS, member));
    return true;
}

PointsHistoryPage::PointsHistoryPage(QWidget* parent)
    : HistoryPage(parent, QStringLiteral("会员积分记录"),
                  {column("M_ID", "会员编号", 100, FooterKind::Count), column("M_Name", "会员姓名", 90),
                   column("Date_Time", "日期", 140), column("Integral", "积分变动", 80, FooterKind::Sum, "0"),
                   column("U_Name", "操作员", 80), column("Integral_bz", "备注", 200)},
                  0)
{
    setObjectName(QStringLiteral("PointsHistoryPage"));
}

// The column names given to the grid are those of the first select in the statement, which names
// the whole union. No branch is passed, so the records of all branches are listed.
QString PointsHistoryPage::sql() const
{
    return members::pointsHistorySql(DateTimePicker1->date(), DateTimePicker2->date(), Edit_Search->text());
}

}   // namespace qm
