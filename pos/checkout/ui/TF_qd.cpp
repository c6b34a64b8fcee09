/*
 * Parks the sale on the checkout screen as a held sheet, or brings a held one back. Gd_Qd()
 * decides by the sale's lines: with none it opens the recall window, otherwise it saves head and
 * lines to the server, or to the local database when offline. In the window OpenDj() fills the
 * list of sheets from the filters, and a listener on that list keeps the lines grid on the current
 * sheet. recall() copies the chosen sheet back into the checkout and leaves its number in
 * sale.Temp_id, which goes into the head if the sale is held again.
 */
#include "pos/checkout/ui/TF_qd.h"
#include "pos/checkout/SaleModel.h"
#include "pos/checkout/ui/CheckoutDialogs.h"
#include "pos/checkout/ui/ListParts.h"
#include "pos/checkout/ui/TForm1.h"
#include "pos/data/LocalDatabase.h"
#include "pos/data/PosState.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/rpc/Variant.h"
#include "platform/sql/SqlDatabase.h"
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

// ---- End on the checkout screen: hold the sale, or recall one

void TForm1::InsertData()
{
    // The head takes the texts shown on the screen, such as the warehouse and salesperson names;
    // recall() later finds the combo box entries by those same names.
    buildHeldHead(CDS_XS_DD,
                  {Label25->text(), Edit_name->text(), AdvComboBox_ck->currentText(), AdvComboBox_yg->currentText(),
                   sale.Temp_id},
                  QDate::currentDate());
    yzCDS_Ch(sale.CDS_Ls);
}

// Connects to the local database only if it is not open yet; a failed connection returns with its
// reason in error, which must not be null. InsertData() has to come before holdLocally(), which is
// given the head it builds.
bool TForm1::holdOffline(QString* error)
{
    if (!localDatabase() && !Conn_ClientADO(*error)) return false;
    InsertData();
    return holdLocally(*localDatabase(), CDS_XS_DD, sale.CDS_Ls, QDateTime::currentDateTime(), nullptr, error);
}

bool TForm1::holdOnline()
{
    return callServerChecked([this] {
        // Head and lines are prepared inside the checked call, just before both are turned into
        // variants, so the server gets them as they stand at that moment.
        InsertData();
        PublicState& s = pub();
        return s._Server.pos()->Save_Temp_Dj(s.Client_Database, s.Result_Str, rpc::Variant::fromDataSet(sale.CDS_Ls),
                                             rpc::Variant::fromDataSet(CDS_XS_DD));
    });
}

void TForm1::Gd_Qd()
{
    if (sale.CDS_Ls.isEmpty()) {
        TF_qd recall(*this);
        recall.exec();
        focusScanBox();
        return;
    }
    // A held sheet carries no payment: a sale the customer has paid through a channel is
    // settled, never parked, or the payment would be lost with it.
    if (!sale.payments.empty()) {
        ui::info(QStringLiteral("该单已经付款，不能挂单，请结帐！"));
        focusScanBox();
        return;
    }
    // held stays false unless a save reports success, and only then does the screen move on to the
    // next sheet. After a failure the lines remain, so the cashier can try again.
    bool held = false;
    {
        ui::BusyCursor busy;
        if (offline()) {
            QString error;
            held = holdOffline(&error);
            if (!held) ui::showMessage(QStringLiteral("本地提示：\r") + error);
        } else {
            held = holdOnline();
        }
    }
    if (held) NextSheet();
    focusScanBox();
}

// ---- the recall window

namespace {

QString sheetText(const DataSet& ds, const char* field) { return ds.value(QString::fromLatin1(field)).toString(); }

}   // namespace

TF_qd::TF_qd(TForm1& checkout, const QDateTime& now)
    : PosDialog(QStringLiteral("F_qd"), QStringLiteral("取单"), &checkout), m_checkout(checkout),
      m_now(fmt::wallClock(now.date(), now.time()))
{
    resize(940, 580);
    auto* page = new QVBoxLayout(this);
    // The helper creates the filter widgets and puts them on the page; the members only point to
    // them.
    const SaleListFilters filters = makeSaleListFilters(this, page);
    DateTimePicker1 = filters.DateTimePicker1;
    DateTimePicker2 = filters.DateTimePicker2;
    Edit_id = filters.Edit_id;
    ComboBox_yg = filters.ComboBox_yg;
    Button_More = filters.Button_More;

    auto* listBox = new QGroupBox(QStringLiteral("挂单记录"), this);
    auto* listLayout = new QVBoxLayout(listBox);
    DBGridEh1 = new DataGrid(listBox);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSet(&CDS_List,
                          {gridColumn("id", "单据号", 150, "", FooterKind::Text, "记录数："),
                           gridColumn("Date_Time", "日期", 100, "", FooterKind::Count),
                           gridColumn("W_Name", "仓库名称", 110), gridColumn("Provide_id", "会员编号", 100),
                           gridColumn("Provide_Name", "会员姓名", 110),
                           gridColumn("zje", "总金额", 100, "0.00", FooterKind::Sum)});
    DBGridEh1->setFooterVisible(true);
    listLayout->addWidget(DBGridEh1);
    page->addWidget(listBox, 1);

    DBGridEh2 = new DataGrid(this);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setDataSet(&CDS_Lines,
                          {gridColumn("P_ID", "商品编码", 90), gridColumn("P_Name", "商品名称", 170),
                           gridColumn("P_Unit", "单位", 50), gridColumn("dj", "原价", 75, "0.00"),
                           gridColumn("dzl", "折扣率", 60), gridColumn("zhj", "售价", 75, "0.00"),
                           gridColumn("sl", "销售数量", 70, "", FooterKind::Sum),
                           gridColumn("zje", "总金额", 90, "0.00", FooterKind::Sum), gridColumn("ch", "序列号", 120),
                           gridColumn("ys", "颜色", 60)});
    DBGridEh2->setFooterVisible(true);
    page->addWidget(DBGridEh2, 1);

    Button_OK = makeButton(this, QStringLiteral("Button_OK"), QStringLiteral("取单(F5)"));
    Button_Exit = makeButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出(Esc)"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Exit);
    page->addLayout(buttons);

    PopupMenu_Period = makePeriodMenu(Button_More, QStringLiteral("PopupMenu_Period"),
                                      [this](HeldPreset p) { choosePeriod(p); });
    PopupMenu_List = new QMenu(this);
    PopupMenu_List->setObjectName(QStringLiteral("PopupMenu_List"));
    PopupMenu_List->addAction(QStringLiteral("删除记录"), this, &TF_qd::deleteSheet);
    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The grid is a scroll area, so the requested position is in viewport coordinates and has to
    // be mapped from the viewport, not from the grid's frame.
    connect(DBGridEh1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu_List->popup(DBGridEh1->viewport()->mapToGlobal(at)); });

    // The period and the salesperson list are set before the filter signals are connected.
    // Otherwise filling the filters could already start queries; this way the first load is the
    // single OpenDj() call at the end.
    const HeldPeriod period = defaultHeldPeriod(m_now);
    DateTimePicker1->setDateTime(period.from);
    DateTimePicker2->setDateTime(period.to);
    QStringList salespeople;
    for (int i = 0; i < checkout.AdvComboBox_yg->count(); ++i) salespeople << checkout.AdvComboBox_yg->itemText(i);
    fillSalespersonFilter(ComboBox_yg, salespeople);

    SetDBGrid(this);
    DBGridEh1->setFooterVisible(true);
    DBGridEh2->setFooterVisible(true);
    RestoreGridLayouts(this);
    connect(Button_OK, &QPushButton::clicked, this, &TF_qd::recall);
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TF_qd::recall);
    connect(Edit_id, &QLineEdit::textChanged, this, &TF_qd::OpenDj);
    connect(ComboBox_yg, &QComboBox::currentIndexChanged, this, &TF_qd::OpenDj);
    Edit_id->installEventFilter(this);
    DBGridEh1->installEventFilter(this);
    // Moving to another row or reloading the list both lead to readLines(), whichever way the row
    // was changed: mouse, grid keys or the arrows in the number box.
    m_listListener = CDS_List.addListener([this](DataSet::Change c) {
        if (c == DataSet::Change::Record || c == DataSet::Change::Data || c == DataSet::Change::Structure) readLines();
    });
    OpenDj();
    Edit_id->setFocus();
}

// Child widgets are deleted by the base class destructor, after this class's own members are gone.
// The grids are therefore detached here, and the listener, which captures this, is removed first.
TF_qd::~TF_qd()
{
    CDS_List.removeListener(m_listListener);
    DBGridEh1->setDataSet(nullptr);
    DBGridEh2->setDataSet(nullptr);
}

// accept() and reject() both end in done(), so the column layouts are saved whether a sheet was
// recalled or the window was just left.
void TF_qd::done(int result)
{
    SaveGridLayouts(this);
    PosDialog::done(result);
}

void TF_qd::OpenDj()
{
    ui::BusyCursor busy;
    // The first entry of the box, or no selection at all, gives an empty name, meaning no
    // salesperson to filter by.
    const QString salesperson = ComboBox_yg->currentIndex() > 0 ? ComboBox_yg->currentText() : QString();
    const QString sql = heldSheetsSql(pub().U_Name, DateTimePicker1->dateTime(), DateTimePicker2->dateTime(),
                                      salesperson, Edit_id->text());
    // A failed query closes the list so that rows of the previous filter do not stay on show;
    // readLines() then runs with an empty number.
    if (!Select_SQL(sql, CDS_List)) CDS_List.close();
    readLines();
}

void TF_qd::readLines()
{
    // An empty number stands for no current sheet, so the lines of a sheet no longer listed are
    // not left behind.
    m_lines.show(CDS_List.active() && !CDS_List.isEmpty() ? sheetText(CDS_List, "id") : QString());
}

void TF_qd::choosePeriod(HeldPreset preset)
{
    applyPeriod(DateTimePicker1, DateTimePicker2, preset);
    OpenDj();
}

// Works on the list's current row and does nothing without one. Gd_Qd() opens this window only for
// a sale with no lines, so the held lines are not mixed with others. The sheet itself is not
// deleted here; its number goes along in Temp_id.
void TF_qd::recall()
{
    if (!CDS_List.active() || CDS_List.isEmpty()) return;
    const QString number = sheetText(CDS_List, "id");
    const QString member = sheetText(CDS_List, "Provide_id");
    readLines();
    TForm1& f = m_checkout;
    f.sale.Temp_id = number;
    // findText() gives -1 for a name no longer in the box, which leaves the box with no selection
    // rather than a wrong one.
    f.AdvComboBox_yg->setCurrentIndex(f.AdvComboBox_yg->findText(sheetText(CDS_List, "Personnel_Name")));
    f.AdvComboBox_ck->setCurrentIndex(f.AdvComboBox_ck->findText(sheetText(CDS_List, "W_Name")));
    {
        ui::BusyCursor busy;
        // The member first: attaching one re-prices the lines on the sale, and the held lines
        // come back at the prices and discounts they were held with.
        if (!member.isEmpty()) f.OpenMember(member);
        if (CDS_Lines.active()) appendHeldLines(f.sale.CDS_Ls, CDS_Lines);
    }
    accept();
}

void TF_qd::deleteSheet()
{
    if (!CDS_List.active() || CDS_List.isEmpty()) return;
    if (!ui::confirm(QStringLiteral("是否要删除该挂单信息?"))) return;
    // The number is quoted as an SQL literal. The list is read again only after the delete
    // succeeded; refusing the question or a failed statement leaves it untouched.
    if (!Exec_SQL(QStringLiteral("delete from TempSheet where id=") + sql::quote(sheetText(CDS_List, "id")))) return;
    OpenDj();
}

bool TF_qd::functionKey(int) { return false; }

bool TF_qd::onF5()
{
    recall();
    return true;
}

bool TF_qd::onEnter(QWidget* focused)
{
    // The focus may sit on a child widget of the grid rather than the grid itself, hence the
    // ancestor test. Enter anywhere else keeps the base window's behaviour.
    if (focused == Edit_id || focused == DBGridEh1 || DBGridEh1->isAncestorOf(focused)) {
        recall();
        return true;
    }
    return PosDialog::onEnter(focused);
}

bool TF_qd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit_id && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Up and Down move the list's row while the focus stays in the number box, so the cashier
        // can type part of a number, step to the sheet and press Enter. With an empty or closed
        // list the keys go on to the base window.
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && CDS_List.active() && !CDS_List.isEmpty()) {
            if (key == Qt::Key_Up) CDS_List.prior();
            else CDS_List.next();
            return true;
        }
    }
    return PosDialog::eventFilter(watched, event);
}

}   // namespace qm::pos
