/*
 * Shows a searchable list of customers or suppliers beside a tree of their types, and lets the
 * operator pick, add or change one. PartnerPicker holds the whole flow; the two derived classes
 * supply the texts, through build, and the SQL, through statement. Button, key, tree click and
 * finished edit all lead to SpeedButton6Click, which asks statement for the query and loads
 * m_data, the data set the grid displays. The search text and SelectID are the state that narrows
 * the list. Picking accepts the dialog with m_data still on the chosen row.
 */
#include "core/pickers/PartnerPickers.h"
#include "core/pickers/PickerParts.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/sql/SqlDatabase.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qm {

namespace {

// The columns of the list a changed or added partner is found by.
struct PartnerFields {
    QString code;
    QString balance;
    QString openingDebt;
};

// The two kinds keep the same facts under different column names; openEditor uses this so that it
// needs no branches of its own. A kind other than Customer gets the supplier names.
PartnerFields fieldsOf(PartnerKind kind)
{
    if (kind == PartnerKind::Customer)
        return {QStringLiteral("C_ID"), QStringLiteral("C_Money"), QStringLiteral("Customer_Qcje")};
    return {QStringLiteral("Provide_id"), QStringLiteral("Provide_Money"), QStringLiteral("Provide_Qcje")};
}

// The footer is read across two columns: the first holds the caption and the second the count, so
// they must stay next to each other in this order.
QList<GridColumn> customerColumns()
{
    return {
        {.fieldName = QStringLiteral("C_ID"),
         .title = QStringLiteral("客户编号"),
         .width = 90,
         .footer = FooterKind::Text,
         .footerText = QStringLiteral("记录数：")},
        {.fieldName = QStringLiteral("C_Name"),
         .title = QStringLiteral("客户名称"),
         .width = 180,
         .footer = FooterKind::Count},
        {.fieldName = QStringLiteral("NoteName"), .title = QStringLiteral("客户类型"), .width = 90},
        {.fieldName = QStringLiteral("C_Linkman"), .title = QStringLiteral("联系人"), .width = 80},
        {.fieldName = QStringLiteral("C_Tel"), .title = QStringLiteral("联系电话"), .width = 110},
        {.fieldName = QStringLiteral("C_Personnel_Name"), .title = QStringLiteral("业务员"), .width = 70},
        {.fieldName = QStringLiteral("C_Address"), .title = QStringLiteral("联系地址"), .width = 180},
        {.fieldName = QStringLiteral("C_Xyed"),
         .title = QStringLiteral("信用额度"),
         .width = 80,
         .displayFormat = QStringLiteral("0.00")},
        {.fieldName = QStringLiteral("mrsjbz"), .title = QStringLiteral("默认售价"), .width = 80},
        {.fieldName = QStringLiteral("C_BZ"), .title = QStringLiteral("备注"), .width = 150},
    };
}

// Same footer pairing as in customerColumns: caption under the first column, count under the
// second.
QList<GridColumn> supplierColumns()
{
    return {
        {.fieldName = QStringLiteral("Provide_id"),
         .title = QStringLiteral("供货商编号"),
         .width = 90,
         .footer = FooterKind::Text,
         .footerText = QStringLiteral("记录数：")},
        {.fieldName = QStringLiteral("Provide_Name"),
         .title = QStringLiteral("供货商名称"),
         .width = 200,
         .footer = FooterKind::Count},
        {.fieldName = QStringLiteral("NoteName"), .title = QStringLiteral("供货商类型"), .width = 100},
        {.fieldName = QStringLiteral("Provide_Linkman"), .title = QStringLiteral("联系人"), .width = 80},
        {.fieldName = QStringLiteral("Provide_Tel"), .title = QStringLiteral("联系电话"), .width = 110},
        {.fieldName = QStringLiteral("Provide_Address"), .title = QStringLiteral("联系地址"), .width = 200},
        {.fieldName = QStringLiteral("Provide_BZ"), .title = QStringLiteral("备注"), .width = 150},
    };
}

}   // namespace

// Only the kind is stored here. The derived constructor must call build, since the labels and
// hints differ between the two lists.
PartnerPicker::PartnerPicker(PartnerKind kind, const QString& formName, const QString& caption, QWidget* parent)
    : FormBase(formName, caption, parent), m_kind(kind)
{}

// The grid goes before the data set it reads.
PartnerPicker::~PartnerPicker()
{
    // m_data is a member and is destroyed before the QWidget base deletes its child widgets, so a
    // grid still attached would outlive the data it points to.
    if (DBGridEh1) DBGridEh1->setDataSet(nullptr);
}

// Creates the widgets, attaches the grid to m_data, fills the type tree and only then connects the
// signals. No query runs here; rows arrive with the first SpeedButton6Click.
void PartnerPicker::build(const QString& searchLabel, const QString& searchHint, const QString& status)
{
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel1"));
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(4, 2, 4, 2);
    SpeedButton6 = pickers::barButton(top, QStringLiteral("SpeedButton6"), QStyle::SP_FileDialogContentsView,
                                      QStringLiteral("查询"), QStringLiteral("快捷键是：F3"));
    SpeedButton1 = pickers::barButton(top, QStringLiteral("SpeedButton1"), QStyle::SP_DialogApplyButton,
                                      QStringLiteral("选中"), QStringLiteral("快捷键是：F4"));
    SpeedButton2 = pickers::barButton(top, QStringLiteral("SpeedButton2"), QStyle::SP_FileDialogNewFolder,
                                      QStringLiteral("新增"), QStringLiteral("快捷键是：F5"));
    SpeedButton4 = pickers::barButton(top, QStringLiteral("SpeedButton4"), QStyle::SP_FileDialogDetailedView,
                                      QStringLiteral("修改"), QStringLiteral("快捷键是：F6"));
    SpeedButton3 = pickers::barButton(top, QStringLiteral("SpeedButton3"), QStyle::SP_DialogCloseButton,
                                      QStringLiteral("退出"), QStringLiteral("快捷键是：Esc"));
    Label1 = new QLabel(searchLabel, top);
    Label1->setObjectName(QStringLiteral("Label1"));
    AdvEdit1 = makeEdit(top, QStringLiteral("AdvEdit1"));
    AdvEdit1->setToolTip(searchHint);
    AdvEdit1->setMinimumWidth(200);
    for (QToolButton* b : {SpeedButton6, SpeedButton1, SpeedButton2, SpeedButton4, SpeedButton3}) bar->addWidget(b);
    bar->addSpacing(12);
    bar->addWidget(Label1);
    bar->addWidget(AdvEdit1);
    bar->addStretch(1);

    auto* split = new QSplitter(Qt::Horizontal, this);
    RzTreeView1 = new QTreeWidget(split);
    RzTreeView1->setObjectName(QStringLiteral("RzTreeView1"));
    RzTreeView1->setHeaderHidden(true);
    DBGridEh1 = new DataGrid(split);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    split->addWidget(RzTreeView1);
    split->addWidget(DBGridEh1);
    // Index 1 is the grid: it takes the extra width while the tree keeps about its starting 180.
    split->setStretchFactor(1, 1);
    split->setSizes({180, 800});

    StatusBar1 = new StatusPanes(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->addPane(600, status);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(split, 1);
    layout->addWidget(StatusBar1);

    // The grid gets the address of m_data, so later searches reload the same object and the grid
    // need not be attached again.
    DBGridEh1->setDataSet(&m_data, m_kind == PartnerKind::Customer ? customerColumns() : supplierColumns());
    SetDBGrid(DBGridEh1);

    // A copy of the main window's tree; a program without one reads the types here.
    if (const QTreeWidget* source = typeTree(m_kind)) CopyTree(source, RzTreeView1);
    else if (m_kind == PartnerKind::Customer) LoadTree_Khlx(RzTreeView1);
    else LoadTree_Ghslx(RzTreeView1);
    // An empty tree has no item 0, and topLevelItem would return null.
    if (RzTreeView1->topLevelItemCount() > 0) RzTreeView1->topLevelItem(0)->setExpanded(true);

    connect(SpeedButton6, &QToolButton::clicked, this, &PartnerPicker::SpeedButton6Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &PartnerPicker::choose);
    connect(SpeedButton2, &QToolButton::clicked, this, &PartnerPicker::add);
    connect(SpeedButton4, &QToolButton::clicked, this, &PartnerPicker::change);
    connect(SpeedButton3, &QToolButton::clicked, this, &PartnerPicker::reject);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] { choose(); });
    connect(RzTreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { chooseType(node); });

    setWindowState(Qt::WindowMaximized);
    resize(1000, 600);
}

// The statement is rebuilt from the current search text and SelectID on every run, so each way of
// starting a search gives the same rows for the same state.
void PartnerPicker::SpeedButton6Click()
{
    ui::BusyCursor busy;
    SQL_Str = statement();
    Select_SQL(SQL_Str, m_data);
    // A supplier search puts the cursor back in the box; a customer search leaves the focus where
    // it was.
    if (m_kind == PartnerKind::Supplier) AdvEdit1->setFocus();
}

void PartnerPicker::choose()
{
    // Without a loaded row there is nothing to pick, so the dialog stays open. active() is tested
    // first because no search may have run yet.
    if (m_data.active() && !m_data.isEmpty()) accept();
}

void PartnerPicker::searchEnter()
{
    SpeedButton6Click();
    // A data set that is not open counts as zero rows. afterSearch also gets choose as a callback,
    // so it can accept a row without knowing this class.
    pickers::afterSearch(m_data.active() ? m_data.recordCount() : 0, AdvEdit1, DBGridEh1, [this] { choose(); });
}

void PartnerPicker::chooseType(QTreeWidgetItem* node)
{
    if (!node) return;
    // The filter stays in SelectID after this search, so text typed later is still searched within
    // the chosen type until another node is clicked.
    SelectID = pickers::categoryFilter(node);
    SpeedButton6Click();
}

void PartnerPicker::add() { openEditor(false); }

// Changing needs a current row, because openEditor reads the balance and the opening debt from it;
// on an empty list the key and the button do nothing.
void PartnerPicker::change()
{
    if (m_data.active() && !m_data.isEmpty()) openEditor(true);
}

// Runs the editor registered for this kind, for a new partner or for the current row, then reloads
// the list and moves to the partner whose code came back. With no editor registered the operator
// is told so and nothing else happens.
void PartnerPicker::openEditor(bool changeMode)
{
    const PartnerEditor& editor = partnerEditor(m_kind);
    if (!editor) {
        ui::info(editorNotInstalledText(m_kind));
        return;
    }
    PartnerEdit edit;
    edit.kind = m_kind;
    edit.change = changeMode;
    edit.parent = this;
    edit.typeTree = RzTreeView1;
    if (changeMode) {
        // The editor gets a pointer to the picker's own data set, not a copy, so the row must stay
        // current until the editor returns.
        edit.row = &m_data;
        // Once money has moved the opening debt is history: it stays as it is.
        const PartnerFields fields = fieldsOf(m_kind);
        // Equal figures mean no movement yet: 500.00 against 500.00 leaves the debt editable,
        // while a balance of 200.00 against an opening debt of 500.00 locks it.
        edit.openingDebtEditable = m_data.value(fields.balance).toCurrency()
            == m_data.value(fields.openingDebt).toCurrency();
        edit.defaultPartner = m_data.value(QStringLiteral("mr")).toBool();
    }
    const std::optional<QString> code = editor(edit);
    // No code means the editor saved nothing to show, so the list and its current row are left
    // alone.
    if (!code) return;
    // The reload must come before locate: a partner just added is not in m_data until the query
    // has run again.
    SpeedButton6Click();
    m_data.locate(fieldsOf(m_kind).code, code->trimmed());
}

// F5 arrives through this hook and so has no case in keyPressEvent; true reports the key as used.
bool PartnerPicker::onF5()
{
    add();
    return true;
}

// Enter means search in the box and pick in the grid, so both actions are passed along. When
// enterInPicker does not take the key, the form's usual Enter handling goes on.
bool PartnerPicker::onEnter(QWidget* focused)
{
    if (pickers::enterInPicker(
            focused, AdvEdit1, {DBGridEh1}, [this] { searchEnter(); }, [this] { choose(); }))
        return true;
    return FormBase::onEnter(focused);
}

void PartnerPicker::keyPressEvent(QKeyEvent* event)
{
    // The search keys are offered first, with the search itself as callback; what they leave goes
    // to F4 and F6, and the rest to FormBase.
    if (pickers::searchKeys(event->key(), AdvEdit1, [this] { SpeedButton6Click(); })) return;
    switch (event->key()) {
    case Qt::Key_F4:
        choose();
        return;
    case Qt::Key_F6:
        change();
        return;
    default:
        FormBase::keyPressEvent(event);
    }
}

bool PartnerPicker::eventFilter(QObject* watched, QEvent* event)
{
    // The search box hands Space and the arrows to the list: the operator types a code, sees
    // the rows and picks one without leaving the box.
    if (watched == AdvEdit1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only a plain Space picks the row. Returning true keeps it from being typed into the box;
        // with a modifier such as Shift it goes on as an ordinary key.
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            choose();
            return true;
        }
        if (pickers::moveByArrows(key, m_data)) return true;
    }
    return FormBase::eventFilter(watched, event);
}

// The base class is built before partners() is called, and build follows in the body, where the
// derived object is ready. SQL_Str gets a starting statement that is not run here.
TF_SelectKh::TF_SelectKh(QWidget* parent)
    : PartnerPicker(PartnerKind::Customer, QStringLiteral("F_SelectKh"), QStringLiteral("选择客户"), parent),
      CDS_Kh(partners())
{
    build(QStringLiteral("客户编号或名称："), QStringLiteral("可以输入客户编号、名称或名称简拼查询。快捷键是：F2"),
          QStringLiteral("  F2-输入客户编号 F3-查询 F4-选中 F5-新增 F6-修改 Esc-退出"));
    SQL_Str = pickers::customerBaseSql();
}

QString TF_SelectKh::statement() const
{
    // The settings are read at each search rather than kept from the constructor, so a change made
    // while the dialog is open counts from the next search.
    const PublicState& s = pub();
    return pickers::customerSql(AdvEdit1->text(), SelectID, s.Setup_Mrkh, s.Ht_Myyg);
}

TF_SelectGhs::TF_SelectGhs(QWidget* parent)
    : PartnerPicker(PartnerKind::Supplier, QStringLiteral("F_SelectGhs"), QStringLiteral("选择供货商"), parent),
      CDS_Ghs(partners())
{
    build(QStringLiteral("供货商编号或名称："), QStringLiteral("可以输入供货商编号、名称或名称简拼查询。快捷键是：F2"),
          QStringLiteral("  F2-输入供货商编号 F3-查询 F4-选中 F5-新增 F6-修改 Esc-退出"));
    SQL_Str = pickers::supplierSql(QString(), QString());
}

// Suppliers are narrowed by text and type alone; none of the shared settings used for customers
// come in.
QString TF_SelectGhs::statement() const { return pickers::supplierSql(AdvEdit1->text(), SelectID); }

}   // namespace qm
