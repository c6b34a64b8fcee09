/*
 * Looks up customers, members or suppliers by SQL and puts the picked name into a line edit that
 * belongs to another form. The fixed selects below get a type filter from listAll or a text rule
 * from search, and the result always lands in the one dataset CDS_kh that the grid shows. The
 * dataset's current record is the selection: arrow moves it and choose reads it. Button, double
 * click, Enter in the grid and a single hit all end in choose, which fills the box, hides the
 * popup and then calls the owner back.
 */
#include "backoffice/documents/PartnerPopup.h"
#include "backoffice/inventory/StockQueries.h"
#include "backoffice/mainwindow/TForm1.h"
#include "core/forms/DataGrid.h"
#include "core/lists/CategoryTree.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "platform/sql/SqlDatabase.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qm::documents {

namespace {

// Field names are plain ASCII, titles are Chinese, hence the two conversions. The footer starts as
// None; the constructor sets it on the first two columns.
GridColumn column(const char* field, const char* title, int width)
{
    return {QString::fromLatin1(field), QString::fromUtf8(title), width, true, {}, FooterKind::None, {}};
}

// Ends inside its where clause, so a condition is added by appending " and ...". The aliases are
// the field names that the grid columns and choose rely on.
const QString kCustomers = QStringLiteral(
    "select C_ID as id, C_Name as mc, '客户' as lx, C_Tel as dh, C_Address as dz from CustomerBasic where C_Stop = 0");
// Begins with union all and can only follow a complete select of five columns in the order id,
// name, type, phone, address; the result takes its column names from that first select.
const QString kMembers = QStringLiteral(
    " union all select M_ID, M_Name, '会员', M_Tel, M_Address from Member where M_State = 0");
// Eight columns, so no union part here fits behind it; it is used only for the pure supplier list.
const QString kSuppliers = QStringLiteral(
    "select Provide_id as id, Provide_Name as mc, Provide_Linkman as lxr, Provide_Tel as dh, Provide_Address as dz, "
    "Provide_BZ as bz, mr, Provide_Stop from ProvideBasic where Provide_Stop = 0");
// The supplier select cut down to the five shared columns, so that it can head the union for
// Everyone.
const QString kSupplierRows = QStringLiteral("select Provide_id as id, Provide_Name as mc, '供货商' as lx, Provide_Tel "
                                             "as dh, Provide_Address as dz from ProvideBasic"
                                             " where Provide_Stop = 0");
// The same rows as kCustomers, but as a later part of a union; a change to one condition belongs
// in both.
const QString kCustomerRows = QStringLiteral(
    " union all select C_ID, C_Name, '客户', C_Tel, C_Address from CustomerBasic where C_Stop = 0");

}   // namespace

// The popup is a child widget of the form, not a window of its own. It only points to the box and
// runs no query until listAll, search or enter is called.
PartnerPopup::PartnerPopup(QWidget* form, QLineEdit* box, Partners partners, std::function<void()> chosen,
                           bool withTree)
    : QFrame(form), m_box(box), m_partners(partners), m_chosen(std::move(chosen))
{
    setObjectName(QStringLiteral("Panel_kh"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    RzTreeView_kh = new QTreeWidget(this);
    RzTreeView_kh->setObjectName(QStringLiteral("RzTreeView_kh"));
    RzTreeView_kh->setHeaderHidden(true);
    const bool suppliers = partners == Partners::Suppliers;
    // An existing main form lends its tree, RzTreeView3 for suppliers and RzTreeView2 otherwise;
    // without a main form the tree is loaded here.
    if (Form1()) CopyTree(suppliers ? Form1()->RzTreeView3 : Form1()->RzTreeView2, RzTreeView_kh);
    else if (suppliers) LoadTree_Ghslx(RzTreeView_kh);
    else LoadTree_Khlx(RzTreeView_kh);
    if (RzTreeView_kh->topLevelItemCount()) RzTreeView_kh->topLevelItem(0)->setExpanded(true);
    QList<GridColumn> columns;
    switch (partners) {
    case Partners::Everyone:
    case Partners::CustomersAndMembers:
        columns = {column("id", "编号", 80), column("mc", "名称", 160), column("lx", "类型", 50),
                   column("dh", "联系电话", 100), column("dz", "联系地址", 160)};
        break;
    case Partners::Customers:
        columns = {column("id", "客户编号", 80), column("mc", "客户名称", 160), column("dh", "联系电话", 100),
                   column("dz", "联系地址", 160)};
        break;
    case Partners::Suppliers: {
        columns = {column("id", "供货商编号", 80), column("mc", "供货商名称", 160),       column("lxr", "联系人", 70),
                   column("dh", "联系电话", 100),  column("dz", "联系地址", 160),         column("bz", "备注", 100),
                   column("mr", "默认供货商", 50), column("Provide_Stop", "是否禁用", 50)};
        // Positions in the list just above, counted from 0: 6 is mr and 7 is Provide_Stop. A
        // column inserted before them shifts these numbers.
        for (int i : {6, 7}) {
            columns[i].visible = false;
            columns[i].checkBox = true;
        }
        break;
    }
    }
    // The label stands under the first column and the count under the second, so twelve rows read
    // as 记录数： followed by 12.
    columns[0].footer = FooterKind::Text;
    columns[0].footerText = QStringLiteral("记录数：");
    columns[1].footer = FooterKind::Count;
    DBGridEh_kh = new DataGrid(this);
    DBGridEh_kh->setObjectName(QStringLiteral("DBGridEh_kh"));
    DBGridEh_kh->setDataSet(&CDS_kh, columns);
    DBGridEh_kh->setFooterVisible(true);
    DBGridEh_kh->setRowSelect(true);
    SetDBGrid(DBGridEh_kh);
    RzTreeView_kh->setVisible(withTree && partners != Partners::Everyone);
    row->addWidget(RzTreeView_kh, 1);
    row->addWidget(DBGridEh_kh, 3);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("选中"), this);
    ok->setObjectName(QStringLiteral("Button_kh_Ok"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("Button_kh_Cancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    resize(640, 300);
    // A child that was not hidden explicitly would appear together with its form.
    hide();
    connect(ok, &QPushButton::clicked, this, &PartnerPopup::choose);
    connect(cancel, &QPushButton::clicked, this, &QWidget::hide);
    connect(DBGridEh_kh, &QAbstractItemView::doubleClicked, this, &PartnerPopup::choose);
    DBGridEh_kh->installEventFilter(this);
    // The codes end up inside an SQL in (...) list: the first character of GetString's result is
    // dropped and the node's own quoted code is added at the end. "*" is not the same as an empty
    // argument, which would bring in members.
    connect(RzTreeView_kh, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) {
        const QString code = nodeDate(node).Num;
        // The root lists every usable partner; members are never listed by the tree.
        listAll(code == QLatin1String("00000001") ? QStringLiteral("*")
                                                  : GetString(node).mid(1) + ',' + sql::quote(code));
    });
}

// CDS_kh is a member and is destroyed right after this body, while the grid, a child widget, lives
// until the base class destructor. Detaching keeps the grid from holding a dead dataset.
PartnerPopup::~PartnerPopup() { DBGridEh_kh->setDataSet(nullptr); }

void PartnerPopup::showUnderBox()
{
    // The position is in the parent's coordinates, so the parent must be an ancestor of the box. A
    // box at (100, 40) with height 24 puts the popup at (100, 64).
    move(m_box->mapTo(parentWidget(), QPoint(0, m_box->height())));
    raise();
    show();
}

// An empty argument lists all, with members for CustomersAndMembers; "*" lists all without
// members; anything else goes unchanged into the in (...) filter and must already be quoted, so
// '01','02' for suppliers gives and P_Type in ('01','02'). Everyone ignores the argument. After a
// failed query the popup is not opened.
void PartnerPopup::listAll(const QString& typeCodes)
{
    const bool suppliers = m_partners == Partners::Suppliers;
    if (m_partners == Partners::Everyone) {
        if (Select_SQL(kSupplierRows + kCustomerRows + kMembers, CDS_kh)) showUnderBox();
        return;
    }
    QString sql = suppliers ? kSuppliers : kCustomers;
    if (typeCodes.isEmpty()) {
        if (m_partners == Partners::CustomersAndMembers) sql += kMembers;
    } else if (typeCodes != QLatin1String("*")) {
        sql +=
            (suppliers ? QStringLiteral(" and P_Type in (%1)") : QStringLiteral(" and C_Type in (%1)")).arg(typeCodes);
    }
    if (!Select_SQL(sql, CDS_kh)) return;
    showUnderBox();
}

// Only refills CDS_kh; showing, focus and choosing are left to enter.
void PartnerPopup::search()
{
    if (m_partners == Partners::Suppliers) {
        // Suppliers are searched by the trimmed text: a blank typed after a name finds it.
        Select_SQL(kSuppliers
                       + inventory::textRule(m_box->text().trimmed(),
                                             {QStringLiteral("Provide_id"), QStringLiteral("Provide_Name"),
                                              QStringLiteral("Provide_NameShort"), QStringLiteral("Provide_Tel")}),
                   CDS_kh);
        return;
    }
    const QString t = m_box->text();
    // A where clause binds only its own select, so each part of the union needs its own rule,
    // appended before the next part begins.
    if (m_partners == Partners::Everyone) {
        Select_SQL(kSupplierRows
                       + inventory::textRule(t,
                                             {QStringLiteral("Provide_id"), QStringLiteral("Provide_Name"),
                                              QStringLiteral("Provide_NameShort"), QStringLiteral("Provide_Tel")})
                       + kCustomerRows
                       + inventory::textRule(t,
                                             {QStringLiteral("C_ID"), QStringLiteral("C_Name"),
                                              QStringLiteral("C_NameShort"), QStringLiteral("C_Tel")})
                       + kMembers
                       + inventory::textRule(t,
                                             {QStringLiteral("M_ID"), QStringLiteral("M_Name"),
                                              QStringLiteral("M_NameShort"), QStringLiteral("M_Tel")}),
                   CDS_kh);
        return;
    }
    QString sql = kCustomers
        + inventory::textRule(t,
                              {QStringLiteral("C_ID"), QStringLiteral("C_Name"), QStringLiteral("C_NameShort"),
                               QStringLiteral("C_Tel")});
    if (m_partners == Partners::CustomersAndMembers)
        sql += kMembers
            + inventory::textRule(t,
                                  {QStringLiteral("M_ID"), QStringLiteral("M_Name"), QStringLiteral("M_NameShort"),
                                   QStringLiteral("M_Tel")});
    Select_SQL(sql, CDS_kh);
}

// With the popup open even a blank box is searched, and no hit leaves the focus where it is. With
// the popup hidden, any result other than one row opens it, an empty list included.
bool PartnerPopup::enter()
{
    if (isVisible()) {
        search();
        if (CDS_kh.recordCount() == 1) choose();
        else if (CDS_kh.recordCount() > 1) DBGridEh_kh->setFocus();
        return true;
    }
    if (m_box->text().trimmed().isEmpty()) return false;
    search();
    if (CDS_kh.recordCount() == 1) choose();
    else showUnderBox();
    return true;
}

// The box gets its text and the popup is hidden before the callback, so the callback finds the new
// name in the box and isVisible() false.
void PartnerPopup::choose()
{
    if (!CDS_kh.active() || CDS_kh.isEmpty()) return;
    m_box->setText(CDS_kh.value(QStringLiteral("mc")).toString());
    hide();
    // Calling an empty std::function would throw.
    if (m_chosen) m_chosen();
    m_box->setFocus();
}

// Moves the dataset's record while the focus stays in the box, so typing can go on. False leaves
// the key to the caller.
bool PartnerPopup::arrow(QKeyEvent* key)
{
    if ((key->key() != Qt::Key_Up && key->key() != Qt::Key_Down) || !isVisible() || !CDS_kh.active()
        || CDS_kh.isEmpty())
        return false;
    if (key->key() == Qt::Key_Up) CDS_kh.prior();
    else CDS_kh.next();
    return true;
}

bool PartnerPopup::boxKey(QKeyEvent* key, const std::function<void()>& query)
{
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (!enter()) query();
        return true;
    }
    return arrow(key);
}

// True keeps Enter from reaching the grid; other events take the base class's way.
bool PartnerPopup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGridEh_kh && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            choose();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

}   // namespace qm::documents
