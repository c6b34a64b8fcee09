/*
 * Finds one of the current operator's earlier sales and prints its receipt again. Typing in the
 * number box, choosing a salesperson or picking a preset period runs OpenDj, which queries CDS_DJ
 * from the filter controls. A listener on CDS_DJ then passes the current sale's id to m_lines,
 * which serves the lower grid's CDS_Mx. Reprinting cuts the grids and the listener off from the
 * data sets before the receipt is printed, so the dialog has to close afterwards.
 */
#include "pos/printing/ui/TF_bdxp.h"
#include "pos/checkout/ui/CheckoutDialogs.h"
#include "pos/checkout/ui/ListParts.h"
#include "pos/printing/PosReceipts.h"
#include "pos/printing/Reprint.h"
#include "core/forms/DataGrid.h"
#include "core/pickers/PickerParts.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/types/Format.h"
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::pos {

// Controls are filled before their signals are connected, so the initial period and salesperson
// list start no query; the single OpenDj at the end loads the first list with all filters in
// place.
TF_bdxp::TF_bdxp(const QStringList& salespeople, QWidget* parent, const QDateTime& now)
    : FormBase(QStringLiteral("F_bdxp"), QStringLiteral("补打小票"), parent)
{
    resize(900, 560);
    auto* page = new QVBoxLayout(this);
    const SaleListFilters filters = makeSaleListFilters(this, page);
    DateTimePicker1 = filters.DateTimePicker1;
    DateTimePicker2 = filters.DateTimePicker2;
    Edit_id = filters.Edit_id;
    ComboBox_yg = filters.ComboBox_yg;
    Button_More = filters.Button_More;

    auto* listBox = new QGroupBox(QStringLiteral("单据记录"), this);
    auto* listLayout = new QVBoxLayout(listBox);
    DBGridEh1 = new DataGrid(listBox);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSet(&CDS_DJ,
                          {gridColumn("id", "单据号", 160, "", FooterKind::Text, "记录数："),
                           gridColumn("Date_Time", "日期", 140, "", FooterKind::Count),
                           gridColumn("W_Name", "仓库名称", 110), gridColumn("C_id", "会员编号", 100),
                           gridColumn("C_Name", "会员姓名", 110)});
    listLayout->addWidget(DBGridEh1);
    page->addWidget(listBox, 1);

    DBGridEh2 = new DataGrid(this);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setDataSet(&CDS_Mx,
                          {gridColumn("P_ID", "商品编码", 100), gridColumn("P_Name", "商品名称", 190),
                           gridColumn("T_P_Unit", "单位", 50), gridColumn("dj", "原价", 75, "0.00"),
                           gridColumn("dzl", "折扣率", 60), gridColumn("zhj", "售价", 75, "0.00"),
                           gridColumn("sl", "销售数量", 75, "", FooterKind::Sum),
                           gridColumn("zje", "总金额", 90, "0.00", FooterKind::Sum)});
    page->addWidget(DBGridEh2, 1);

    Button_OK = makeButton(this, QStringLiteral("Button_OK"), QStringLiteral("打印(F5)"));
    Button_Exit = makeButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出(Esc)"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Exit);
    page->addLayout(buttons);

    PopupMenu_Period = makePeriodMenu(Button_More, QStringLiteral("PopupMenu_Period"),
                                      [this](HeldPreset p) { choosePeriod(p); });

    const HeldPeriod period = defaultHeldPeriod(fmt::wallClock(now.date(), now.time()));
    DateTimePicker1->setDateTime(period.from);
    DateTimePicker2->setDateTime(period.to);
    fillSalespersonFilter(ComboBox_yg, salespeople);

    SetDBGrid(this);
    DBGridEh1->setFooterVisible(true);
    DBGridEh2->setFooterVisible(true);
    // Saved layouts can be applied only after the columns have been defined above; done() is the
    // counterpart that stores them.
    RestoreGridLayouts(this);
    connect(Button_OK, &QPushButton::clicked, this, &TF_bdxp::reprint);
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(Edit_id, &QLineEdit::textChanged, this, &TF_bdxp::OpenDj);
    connect(ComboBox_yg, &QComboBox::currentIndexChanged, this, &TF_bdxp::OpenDj);
    Edit_id->installEventFilter(this);
    // Both a cursor move and a reload must refresh the lines below. The returned id is kept
    // because detach() needs it to remove the listener.
    m_listListener = CDS_DJ.addListener([this](DataSet::Change c) {
        if (c == DataSet::Change::Record || c == DataSet::Change::Data || c == DataSet::Change::Structure) readLines();
    });
    OpenDj();
    Edit_id->setFocus();
}

TF_bdxp::~TF_bdxp() { detach(); }

// The data sets are members and die before the base class deletes the child grids, so the grids
// must let go of them here first. It may run twice, from reprint() and then from the destructor:
// the id of -1 keeps the listener from being removed again.
void TF_bdxp::detach()
{
    if (m_listListener >= 0) CDS_DJ.removeListener(m_listListener);
    m_listListener = -1;
    DBGridEh1->setDataSet(nullptr);
    DBGridEh2->setDataSet(nullptr);
}

// Accepting and rejecting both pass through here, so column layouts are stored after a reprint as
// well as after a plain exit.
void TF_bdxp::done(int result)
{
    SaveGridLayouts(this);
    FormBase::done(result);
}

void TF_bdxp::OpenDj()
{
    ui::BusyCursor busy;
    // Entry 0 stands for all employees, and an index of -1 means nothing is selected; both give an
    // empty name, which leaves the salesperson open in the query.
    const QString salesperson = ComboBox_yg->currentIndex() > 0 ? ComboBox_yg->currentText() : QString();
    const QString sql = reprintSalesSql(pub().U_Name, DateTimePicker1->dateTime(), DateTimePicker2->dateTime(),
                                        salesperson, Edit_id->text());
    Select_SQL(sql, CDS_DJ);
    readLines();
}

void TF_bdxp::readLines()
{
    // An inactive or empty list passes an empty id instead of reading a field from a row that does
    // not exist.
    m_lines.show(CDS_DJ.active() && !CDS_DJ.isEmpty() ? CDS_DJ.value(QStringLiteral("id")).toString() : QString());
}

void TF_bdxp::choosePeriod(HeldPreset preset)
{
    applyPeriod(DateTimePicker1, DateTimePicker2, preset);
    OpenDj();
}

void TF_bdxp::reprint()
{
    if (!CDS_DJ.active() || CDS_DJ.isEmpty()) return;
    // The number is copied before detach(), so the print call does not depend on where the list's
    // cursor stands later.
    const QString number = CDS_DJ.value(QStringLiteral("id")).toString();
    // The receipt's own queries move no cursor here: the list stops following first.
    detach();
    PrintXP(number, Currency());
    accept();
}

bool TF_bdxp::onF5()
{
    // The key counts as handled even when the list is empty and nothing is printed.
    reprint();
    return true;
}

bool TF_bdxp::onEnter(QWidget* focused)
{
    // The grid may give the focus to an inner widget, hence the ancestor test. Enter in the lower
    // grid is left to the base class.
    if (focused == Edit_id || focused == DBGridEh1 || DBGridEh1->isAncestorOf(focused)) {
        reprint();
        return true;
    }
    return FormBase::onEnter(focused);
}

bool TF_bdxp::eventFilter(QObject* watched, QEvent* event)
{
    // Arrow keys typed in the number box move the list's cursor while the focus stays in the box,
    // so the operator can type, step to a sale and press Enter. A key used this way is swallowed.
    if (watched == Edit_id && event->type() == QEvent::KeyPress
        && pickers::moveByArrows(static_cast<QKeyEvent*>(event), CDS_DJ))
        return true;
    return FormBase::eventFilter(watched, event);
}

}   // namespace qm::pos
