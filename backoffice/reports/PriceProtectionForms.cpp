/*
 * Runs the price protection window and its two dialogs. The main form picks a supplier, the goods
 * dialog lists what was bought from it, the price dialog sets adjusted prices per unit, and
 * accepted units flow back through mergeUnit and mergeLines into ClientDataSet1. Serials typed on
 * the entry page land in the same set. Added, edited and deleted lines lead to linesChanged, which
 * renews the amounts and locks the supplier; save then sends head and lines to the server, and
 * nextDocument empties the form. The second tab reads saved documents and the lines of the current
 * one.
 */
#include "backoffice/reports/PriceProtectionForms.h"
#include "backoffice/documents/DocumentQueryForm.h"
#include "backoffice/documents/DocumentTools.h"
#include "backoffice/documents/PartnerPopup.h"
#include "backoffice/reports/PriceProtection.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/pickers/Pickers.h"
#include "core/ui/UiService.h"
#include "platform/rpc/Variant.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm::reports {

namespace pp = priceprotection;
using documents::querycolumns::col;
using documents::querycolumns::counted;
using documents::querycolumns::sum;

namespace {

GridColumn money(const char* field, const char* title, bool editable = false)
{
    GridColumn c = col(field, title, 80);
    c.displayFormat = QStringLiteral("0.00");
    c.readOnly = !editable;
    return c;
}

GridColumn fixed(const char* field, const char* title, int width = 80)
{
    GridColumn c = col(field, title, width);
    c.readOnly = true;
    return c;
}

GridColumn footed(GridColumn c, FooterKind kind, const char* text = "")
{
    c.footer = kind;
    c.footerText = QString::fromUtf8(text);
    return c;
}

DataGrid* makeGrid(QWidget* parent, const char* name, DataSet* data, const QList<GridColumn>& columns, bool editable)
{
    auto* g = new DataGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setTag(editable ? 1 : 0);
    g->setDataSet(data, columns);
    g->setFooterVisible(true);
    g->setEditable(editable);
    return g;
}

// Blank or unreadable text counts as 0.00, so the callers handle no parse failure.
Currency amountOf(const QLineEdit* box) { return Currency::parse(box->text().trimmed()).value_or(Currency()); }

// A row of a grid posted: an adjusted price outside 0 .. the price as received is refused and
// put back (to dj − ce, the price before the edit, where the rows keep the difference; else to
// dj), otherwise the difference follows; then `after` runs. The grid tells the row, not the
// field, and the engine's own edits are left alone while they are open.
void watchAdjusted(DataGrid* grid, DataSet& rows, bool withDifference, std::function<void()> after, bool* busy)
{
    // The lambda keeps a reference to rows and a pointer to busy, both held by the form, so they
    // must live as long as the grid can signal. With the grid as context the connection ends when
    // the grid does.
    QObject::connect(
        grid->model(), &QAbstractItemModel::dataChanged, grid,
        [&rows, withDifference, after = std::move(after), busy](const QModelIndex& from, const QModelIndex& to) {
            // Skips what cannot be one finished edit: changes spanning several rows, rows still
            // being edited, and the signals caused by this handler's own writes.
            if (*busy || from.row() != to.row() || rows.state() != DataSet::State::Browse) return;
            const int r = from.row();
            const auto at = [&rows, r](const char* f) {
                return rows.valueAt(r, rows.fieldIndex(QString::fromLatin1(f))).toCurrency();
            };
            // ce is still the old difference here, as an accepted price renews it only further
            // down; that makes dj − ce the price before the edit.
            const Currency dj = at("dj"), typed = at("dj1"), ce = withDifference ? at("ce") : Currency();
            *busy = true;
            // The model counts rows from 0, setRecNo from 1. The record has to be current before
            // edit and setAdjusted, which work on the current one.
            rows.setRecNo(r + 1);
            if (!pp::adjustedAccepted(dj, typed)) {
                ui::info(pp::kAdjustedRefused);
                rows.edit();
                // With dj 100 and ce 10, typing 120 is refused and 100 − 10 = 90 comes back.
                // Without a ce column the earlier value is not known, so the row returns to dj.
                rows.setValue(QStringLiteral("dj1"), withDifference ? dj - ce : dj);
                rows.post();
            } else if (withDifference && ce != dj - typed) {
                pp::setAdjusted(rows, typed);
            }
            *busy = false;
            // Runs once the flag is cleared, and after a refusal too, so the caller's totals are
            // taken from the settled row.
            if (after) after();
        });
}

QList<GridColumn> lineColumns(bool editable)
{
    QList<GridColumn> c = counted({fixed("spid", "商品编码"), fixed("spmc", "商品名称", 150), fixed("ys", "颜色", 50),
                                   fixed("ch", "串号", 130), money("dj", "原始进价"),
                                   money("dj1", "调整后进价", editable),
                                   footed(money("ce", "进价差额"), FooterKind::Sum), col("bz", "备注", 150)});
    if (editable) c << fixed("sc", "删除", 44);
    return c;
}

QHBoxLayout* row(std::initializer_list<QWidget*> widgets, bool stretch = true)
{
    auto* l = new QHBoxLayout;
    for (QWidget* w : widgets) l->addWidget(w);
    if (stretch) l->addStretch();
    return l;
}

QLabel* label(QWidget* parent, const char* text) { return new QLabel(QString::fromUtf8(text), parent); }

}   // namespace

// ---- TF_Ghsjb_je

TF_Ghsjb_je::TF_Ghsjb_je(const QString& supplierId, const Goods& goods, QWidget* parent)
    : FormBase(QStringLiteral("F_Ghsjb_je"), QStringLiteral("价保信息"), parent), m_supplier(supplierId), m_goods(goods)
{
    Label_spbh = makeLabel(this, QStringLiteral("Label_spbh"), goods.id);
    Label_spmc = makeLabel(this, QStringLiteral("Label_spmc"), goods.name);
    Label_splx = makeLabel(this, QStringLiteral("Label_splx"), goods.type);
    Label_sccs = makeLabel(this, QStringLiteral("Label_sccs"), goods.maker);
    Edit_bz = makeEdit(this, QStringLiteral("Edit_bz"));
    Edit_dj = makeNumericEdit(this, QStringLiteral("Edit_dj"), 2, false);
    Edit_dj->setText(QStringLiteral("0.00"));
    Edit_dj->setEmptyText(QStringLiteral("0.00"));
    Button_Ok = makeButton(this, "Button_Ok", "确定");
    Button_Save = makeButton(this, "Button_Save", "保存");
    Button_Exit = makeButton(this, "Button_Exit", "退出(Esc)");
    pp::createUnits(CDS_Units);
    QList<GridColumn> columns{col("zt", "选中", 44),   fixed("rq", "进货日期", 150),     fixed("ch", "序列号", 140),
                              money("dj", "原始进价"), money("dj1", "调整后进价", true), fixed("ys", "颜色", 50)};
    columns[0].checkBox = true;
    DBGridEh1 = makeGrid(this, "DBGridEh1", &CDS_Units, counted(columns), true);
    // These rows have no ce field, hence false: a refused price goes back to dj. No total depends
    // on them, so nothing runs afterwards.
    watchAdjusted(DBGridEh1, CDS_Units, false, {}, &m_editing);

    auto* info = new QGridLayout;
    info->addWidget(label(this, "商品编号："), 0, 0);
    info->addWidget(Label_spbh, 0, 1);
    info->addWidget(label(this, "商品名称："), 0, 2);
    info->addWidget(Label_spmc, 0, 3);
    info->addWidget(label(this, "商品类型："), 1, 0);
    info->addWidget(Label_splx, 1, 1);
    info->addWidget(label(this, "生产厂商："), 1, 2);
    info->addWidget(Label_sccs, 1, 3);
    info->setColumnStretch(1, 1);
    info->setColumnStretch(3, 2);
    auto* main = new QVBoxLayout(this);
    main->addLayout(info);
    main->addLayout(row({label(this, "备注信息："), Edit_bz}, false));
    main->addLayout(row({label(this, "调整后进价："), Edit_dj, Button_Ok}));
    main->addWidget(DBGridEh1, 1);
    main->addLayout(row({Button_Save, Button_Exit}));
    SetDBGrid(this);
    connect(Button_Ok, &QPushButton::clicked, this, &TF_Ghsjb_je::applyPrice);
    // Accepting stores nothing by itself; pick reads CDS_Units and Edit_bz after exec returns.
    connect(Button_Save, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
    resize(620, 420);
}

// Members are destroyed before the base class deletes the child widgets, so without this the grid
// would outlive the set it points to. The other two forms unbind their grids for the same reason.
TF_Ghsjb_je::~TF_Ghsjb_je() { DBGridEh1->setDataSet(nullptr); }

// Fills the dialog before it is shown; on a failed query it returns false and pick does not open
// it. Finding no units is not a failure and leaves an empty grid.
bool TF_Ghsjb_je::load()
{
    DataSet found;
    if (!Select_SQL(pp::unitsSql(m_supplier, m_goods.id), found)) return false;
    // Holds for the rest of the function, so it covers the emptying, the appends and the final
    // first().
    ControlsDisabled quiet(CDS_Units);
    CDS_Units.emptyDataSet();
    for (int r = 0; r < found.recordCount(); ++r) {
        const auto at = [&](const char* f) { return found.valueAt(r, found.fieldIndex(QString::fromLatin1(f))); };
        CDS_Units.append();
        // Each unit starts chosen, with dj1 equal to dj, so saving at once yields lines with a
        // difference of 0.
        CDS_Units.setValue(QStringLiteral("zt"), true);
        CDS_Units.setValue(QStringLiteral("rq"), at("rq"));
        CDS_Units.setValue(QStringLiteral("ch"), at("ch"));
        CDS_Units.setValue(QStringLiteral("dj"), at("dj").toCurrency());
        CDS_Units.setValue(QStringLiteral("dj1"), at("dj").toCurrency());
        CDS_Units.setValue(QStringLiteral("ys"), at("ys"));
        CDS_Units.setValue(QStringLiteral("Auto_ID"), at("Auto_ID"));
        CDS_Units.post();
    }
    CDS_Units.first();
    return true;
}

// Gives the typed price to the checked units. Units whose dj is below it keep their dj1 and are
// reported in one message at the end: with 80 typed, a unit at 100 gets 80 and a unit at 70 stays
// as it was. The loop leaves the last row as the current record.
void TF_Ghsjb_je::applyPrice()
{
    const Currency price = amountOf(Edit_dj);
    bool refused = false;
    for (int r = 0; r < CDS_Units.recordCount(); ++r) {
        CDS_Units.setRecNo(r + 1);
        if (!CDS_Units.value(QStringLiteral("zt")).toBool()) continue;
        if (!pp::adjustedAccepted(CDS_Units.value(QStringLiteral("dj")).toCurrency(), price)) {
            refused = true;
            continue;
        }
        CDS_Units.edit();
        CDS_Units.setValue(QStringLiteral("dj1"), price);
        CDS_Units.post();
    }
    if (refused) ui::info(pp::kAdjustedRefused);
}

// Enter in the price box applies the price and keeps the dialog open with the text selected for
// another try; Enter in the remark box accepts the dialog as Button_Save does. A price typed but
// not applied reaches no unit, since accepting does not call applyPrice.
bool TF_Ghsjb_je::onEnter(QWidget* focused)
{
    if (focused == Edit_dj) {
        applyPrice();
        Edit_dj->selectAll();
        return true;
    }
    if (focused == Edit_bz) {
        accept();
        return true;
    }
    return FormBase::onEnter(focused);
}

// ---- TF_Ghsjb_spxx

TF_Ghsjb_spxx::TF_Ghsjb_spxx(const QString& supplierId, const QString& supplierName, QWidget* parent)
    : FormBase(QStringLiteral("F_Ghsjb_spxx"), QStringLiteral("选择商品"), parent), m_supplier(supplierId)
{
    setWindowTitle(windowTitle() + QStringLiteral("[供货商：") + supplierName + QStringLiteral("]"));
    Edit_cx = makeEdit(this, QStringLiteral("Edit_cx"));
    Button_Query = makeButton(this, "Button_Query", "查询");
    Button_Pick = makeButton(this, "Button_Pick", "选中");
    Button_Save = makeButton(this, "Button_Save", "保存");
    Button_Exit = makeButton(this, "Button_Exit", "退出");
    DBGridEh1 = makeGrid(this, "DBGridEh1", &CDS_Sp,
                         counted({col("P_ID", "商品编码"), col("P_Name", "商品名称", 150), col("P_Unit", "单位", 50),
                                  col("P_Pz", "基本配置", 120), col("P_Gn", "主要功能", 120), col("cx", "商品类型"),
                                  money("P_PurchasePrice1", "计划进价1"), money("P_PurchasePrice2", "计划进价2"),
                                  money("P_PurchasePrice3", "计划进价3"), col("rq", "最的进货日期", 130)}),
                         false);
    pp::createLines(CDS_Select);
    DBGridEh2 = makeGrid(this, "DBGridEh2", &CDS_Select, lineColumns(true), true);
    // The button passes a row counted from 0, and the record is made current first because
    // deleteRecord removes the current one. Nothing is asked here, unlike in the entry form.
    documents::addCellButton(DBGridEh2, QStringLiteral("sc"), QStringLiteral("删除"), [this](int r) {
        CDS_Select.setRecNo(r + 1);
        CDS_Select.deleteRecord();
    });
    watchAdjusted(DBGridEh2, CDS_Select, true, {}, &m_editing);
    auto* chosen = new QGroupBox(QStringLiteral("已选中的商品"), this);
    auto* cl = new QVBoxLayout(chosen);
    cl->addWidget(DBGridEh2);
    auto* main = new QVBoxLayout(this);
    main->addLayout(row({label(this, "查询条件："), Edit_cx, Button_Query, Button_Pick}));
    main->addWidget(DBGridEh1, 3);
    main->addWidget(chosen, 2);
    main->addLayout(row({Button_Save, Button_Exit}));
    SetDBGrid(this);
    connect(Button_Query, &QPushButton::clicked, this, [this] { query(); });
    connect(Button_Pick, &QPushButton::clicked, this, &TF_Ghsjb_spxx::pick);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TF_Ghsjb_spxx::pick);
    connect(Button_Save, &QPushButton::clicked, this, &TF_Ghsjb_spxx::save);
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 560);
}

TF_Ghsjb_spxx::~TF_Ghsjb_spxx()
{
    DBGridEh1->setDataSet(nullptr);
    DBGridEh2->setDataSet(nullptr);
}

void TF_Ghsjb_spxx::showEvent(QShowEvent* event)
{
    FormBase::showEvent(event);
    if (m_queried) return;
    m_queried = true;
    // After the dialog is up, so that a single goods opens its price dialog over it.
    QMetaObject::invokeMethod(
        this, [this] { query(); }, Qt::QueuedConnection);
}

// A search that leaves exactly one goods goes straight on to its price dialog, so true comes back
// only after that dialog has closed.
bool TF_Ghsjb_spxx::query()
{
    // Set here as well, so that a query run before the first show is not repeated by showEvent.
    m_queried = true;
    if (!Select_SQL(pp::goodsSql(m_supplier, Edit_cx->text()), CDS_Sp)) return false;
    if (CDS_Sp.recordCount() == 1) pick();
    return true;
}

// Turns the current goods into lines. The dialog lives on the stack, so its units and remark are
// read before this function returns. A failed load or a cancelled dialog leaves the chosen list as
// it was.
void TF_Ghsjb_spxx::pick()
{
    if (!CDS_Sp.active() || CDS_Sp.isEmpty()) return;
    TF_Ghsjb_je dialog(
        m_supplier,
        {CDS_Sp.value(QStringLiteral("P_ID")).toString(), CDS_Sp.value(QStringLiteral("P_Name")).toString(),
         CDS_Sp.value(QStringLiteral("cx")).toString(), CDS_Sp.value(QStringLiteral("P_Address")).toString()},
        this);
    if (!dialog.load() || dialog.exec() != QDialog::Accepted) return;
    DataSet& u = dialog.CDS_Units;
    const auto at = [&u](int r, const char* f) { return u.valueAt(r, u.fieldIndex(QString::fromLatin1(f))); };
    for (int r = 0; r < u.recordCount(); ++r) {
        // Unchecked units are passed over. A blank serial is left out because the serial is the
        // line's key: two blank ones would fall into one line.
        if (!at(r, "zt").toBool() || at(r, "ch").toString().isEmpty()) continue;
        // A serial chosen earlier is updated, not doubled, so picking the same goods again
        // corrects its adjusted price and remark. The dialog's single remark goes to each unit.
        pp::mergeUnit(CDS_Select,
                      {dialog.goods().id, dialog.goods().name, at(r, "ys").toString(), at(r, "ch").toString(),
                       at(r, "dj").toCurrency(), at(r, "dj1").toCurrency(), dialog.Edit_bz->text(),
                       at(r, "Auto_ID").toInt()});
    }
}

void TF_Ghsjb_spxx::save()
{
    if (CDS_Select.isEmpty()) {
        ui::info(QStringLiteral("请选择要保存的商品！"));
        return;
    }
    accept();
}

bool TF_Ghsjb_spxx::onEnter(QWidget* focused)
{
    if (focused == Edit_cx) {
        query();
        return true;
    }
    return FormBase::onEnter(focused);
}

// ---- TF_Ghsjb

TF_Ghsjb::TF_Ghsjb(QWidget* parent) : FormBase(QStringLiteral("F_Ghsjb"), QStringLiteral("供货商价保"), parent)
{
    RzPageControl1 = makePageControl(this, QStringLiteral("RzPageControl1"));
    RzPageControl1->addTab(buildEntryPage(), QStringLiteral("供货商价保"));
    RzPageControl1->addTab(buildHistoryPage(), QStringLiteral("价保记录查询"));
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(4, 4, 4, 4);
    main->addWidget(RzPageControl1);
    SetDBGrid(this);

    Edit_ch->clear();
    Load_Ygxx(AdvComboBox_jbr, 0);
    QList<bool> flags;
    Load_Settlement(AdvComboBox_fkfs, flags, 0);
    AdvComboBox_jbr->setCurrentIndex(-1);
    AdvComboBox_fkfs->setCurrentIndex(-1);
    loadSupplier(QString());
    loadLastChoices({AdvComboBox_jbr, AdvComboBox_fkfs});
    // Connected after the loading above, so that filling the boxes is not itself saved as a
    // choice.
    for (QComboBox* c : {AdvComboBox_jbr, AdvComboBox_fkfs})
        connect(c, &QComboBox::currentIndexChanged, this, [this, c] { saveLastChoices({c}); });
    // No toggled signal has reached the form yet, so the account box is set once by hand:
    // prepayment is checked at the start, which leaves the box disabled.
    setPaymentKind();
    resize(1000, 640);
}

TF_Ghsjb::~TF_Ghsjb()
{
    for (DataGrid* g : {DBGridEh1, DBGridEh2, DBGridEh3}) g->setDataSet(nullptr);
}

QWidget* TF_Ghsjb::buildEntryPage()
{
    auto* page = new QWidget(RzPageControl1);
    page->setObjectName(QStringLiteral("TabSheet1"));
    Edit_ghsmc = makeEdit(page, QStringLiteral("Edit_ghsmc"), {}, true);
    Edit_lxr = makeEdit(page, QStringLiteral("Edit_lxr"), {}, true);
    Edit_lxdh = makeEdit(page, QStringLiteral("Edit_lxdh"), {}, true);
    Button_Ghs = makeButton(page, "Button_Ghs", "查找供货商");
    AdvComboBox_jbr = makeComboBox(page, QStringLiteral("AdvComboBox_jbr"));
    AdvComboBox_fkfs = makeComboBox(page, QStringLiteral("AdvComboBox_fkfs"));
    RadioButton_xj = makeRadioButton(page, QStringLiteral("RadioButton_xj"), QStringLiteral("支付现金"));
    RadioButton_yfk = makeRadioButton(page, QStringLiteral("RadioButton_yfk"), QStringLiteral("存入预付款"));
    RadioButton_yfk->setChecked(true);
    Edit_yfje = makeNumericEdit(page, QStringLiteral("Edit_yfje"), 2, false);
    Edit_yfje->setReadOnly(true);
    Edit_sfje = makeNumericEdit(page, QStringLiteral("Edit_sfje"), 2, false);
    Edit_sfje->setEmptyText(QStringLiteral("0.00"));
    for (NumericEdit* e : {Edit_yfje, Edit_sfje}) e->setText(QStringLiteral("0.00"));
    Edit_bz = makeEdit(page, QStringLiteral("Edit_bz"));
    Edit_ch = makeEdit(page, QStringLiteral("Edit_ch"));
    Edit_ch->installEventFilter(this);
    Edit_ghsmc->installEventFilter(this);
    Button_Add = makeButton(page, "Button_Add", "添加商品");
    Button_Delete = makeButton(page, "Button_Delete", "删除商品");
    Button_Save = makeButton(page, "Button_Save", "保存");
    Button_PrintDj = makeButton(page, "Button_PrintDj", "打印单据");
    Button_Exit = makeButton(page, "Button_Exit", "退出");

    pp::createLines(ClientDataSet1);
    DBGridEh1 = makeGrid(page, "DBGridEh1", &ClientDataSet1, lineColumns(true), true);
    // Goes through deleteLine, so the row button asks and recalculates as Button_Delete does; the
    // clicked row just has to become the current record first.
    documents::addCellButton(DBGridEh1, QStringLiteral("sc"), QStringLiteral("删除"), [this](int r) {
        ClientDataSet1.setRecNo(r + 1);
        deleteLine();
    });
    watchAdjusted(
        DBGridEh1, ClientDataSet1, true, [this] { linesChanged(); }, &m_editing);

    auto* head = new QGroupBox(QStringLiteral("价保信息"), page);
    auto* g = new QGridLayout(head);
    g->addWidget(label(head, "供货商名称："), 0, 0);
    g->addWidget(Edit_ghsmc, 0, 1);
    g->addWidget(Button_Ghs, 0, 2);
    g->addWidget(label(head, "联系人："), 0, 3);
    g->addWidget(Edit_lxr, 0, 4);
    g->addWidget(label(head, "联系电话："), 0, 5);
    g->addWidget(Edit_lxdh, 0, 6);
    g->addWidget(label(head, "经办人："), 1, 0);
    g->addWidget(AdvComboBox_jbr, 1, 1);
    g->addLayout(row({RadioButton_xj, RadioButton_yfk}), 1, 3, 1, 2);
    g->addWidget(label(head, "付款方式："), 1, 5);
    g->addWidget(AdvComboBox_fkfs, 1, 6);
    g->addWidget(label(head, "应付金额："), 2, 0);
    g->addWidget(Edit_yfje, 2, 1);
    g->addWidget(label(head, "实付金额："), 2, 3);
    g->addWidget(Edit_sfje, 2, 4);
    g->addWidget(label(head, "备注信息："), 3, 0);
    g->addWidget(Edit_bz, 3, 1, 1, 6);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(4, 1);
    g->setColumnStretch(6, 1);

    auto* l = new QVBoxLayout(page);
    l->addWidget(head);
    l->addLayout(row({label(page, "串号(F2)："), Edit_ch, Button_Add, Button_Delete}));
    l->addWidget(DBGridEh1, 1);
    l->addLayout(row({Button_Save, Button_PrintDj, Button_Exit}));
    Edit_ch->setMinimumWidth(220);

    connect(Button_Ghs, &QPushButton::clicked, this, &TF_Ghsjb::findSupplier);
    connect(Button_Add, &QPushButton::clicked, this, &TF_Ghsjb::addGoods);
    connect(Button_Delete, &QPushButton::clicked, this, &TF_Ghsjb::deleteLine);
    connect(Button_Save, &QPushButton::clicked, this, [this] { save(); });
    connect(Button_Exit, &QPushButton::clicked, this, [this] { onEscape(); });
    // The signal comes when a radio button goes on and when it goes off, so listening to one of
    // the pair covers both.
    connect(RadioButton_xj, &QRadioButton::toggled, this, &TF_Ghsjb::setPaymentKind);
    return page;
}

QWidget* TF_Ghsjb::buildHistoryPage()
{
    auto* page = new QWidget(RzPageControl1);
    page->setObjectName(QStringLiteral("TabSheet2"));
    const QDate today = QDate::currentDate();
    BitBtn1 = makeButton(page, "BitBtn1", "查询");
    DateTimePicker1 = makeDateEdit(page, QStringLiteral("DateTimePicker1"), QDate(today.year(), today.month(), 1));
    DateTimePicker2 = makeDateEdit(page, QStringLiteral("DateTimePicker2"), today);
    SpeedButton1 = makePeriodPresetButton(page, QStringLiteral("SpeedButton1"), DateTimePicker1, DateTimePicker2,
                                          BitBtn1);
    SpeedButton1->setToolTip(QStringLiteral("更多查询"));
    AdvEditBtn_ghs = makeEdit(page, QStringLiteral("AdvEditBtn_ghs"));
    AdvEditBtn_ghs->installEventFilter(this);
    AdvEditBtn_ghs_Button = new QToolButton(page);
    AdvEditBtn_ghs_Button->setObjectName(QStringLiteral("AdvEditBtn_ghs_Button"));
    AdvEditBtn_ghs_Button->setText(QStringLiteral(">"));
    Edit_cx = makeEdit(page, QStringLiteral("Edit_cx"));
    Edit_cx->installEventFilter(this);
    Button_Export = makeButton(page, "Button_Export", "导出");
    Button_Print = makeButton(page, "Button_Print", "打印");
    Button_Exit2 = makeButton(page, "Button_Exit2", "退出");
    DBGridEh2 = makeGrid(page, "DBGridEh2", &CDS_Jbjl,
                         {col("rq", "日期", 150), footed(col("dw_id", "供货商编号"), FooterKind::Text, "记录数："),
                          footed(col("dw_name", "供货商名称", 150), FooterKind::Count), sum("yfje", "应付金额"),
                          sum("sfje", "实付金额"), col("zfbz", "付款方式"), col("ygmc", "经办人"),
                          col("bz", "备注", 150)},
                         false);
    DBGridEh3 = makeGrid(page, "DBGridEh3", &CDS_Jbmx,
                         {col("p_id", "商品编码"), col("p_name", "商品名称", 150), col("ys", "颜色", 50),
                          col("ch", "串号", 130), money("dj", "原始进价"),
                          footed(money("dj1", "调整后进价"), FooterKind::Count),
                          footed(money("ce", "进价差额"), FooterKind::Sum), col("spbz", "备注", 150)},
                         false);
    auto* detail = new QGroupBox(QStringLiteral("价保记录明细"), page);
    auto* dl = new QVBoxLayout(detail);
    dl->addWidget(DBGridEh3);
    auto* l = new QVBoxLayout(page);
    l->addLayout(row({label(page, "查询日期："), DateTimePicker1, label(page, "至"), DateTimePicker2, SpeedButton1,
                      label(page, "供货商名称："), AdvEditBtn_ghs, AdvEditBtn_ghs_Button, label(page, "品名/串号："),
                      Edit_cx, BitBtn1}));
    l->addLayout(row({Button_Export, Button_Print, Button_Exit2}));
    l->addWidget(DBGridEh2, 3);
    l->addWidget(detail, 2);

    Panel_ghs = new documents::PartnerPopup(this, AdvEditBtn_ghs, documents::PartnerPopup::Partners::Suppliers,
                                            [this] { historyQuery(); });
    connect(AdvEditBtn_ghs_Button, &QToolButton::clicked, this, [this] { Panel_ghs->listAll(); });
    connect(BitBtn1, &QPushButton::clicked, this, &TF_Ghsjb::historyQuery);
    connect(DBGridEh2, &QAbstractItemView::clicked, this, &TF_Ghsjb::historyLines);
    connect(Button_Export, &QPushButton::clicked, this, [this] { SaveExcel(DBGridEh2); });
    connect(Button_Print, &QPushButton::clicked, this, [this] { PrintGrid(DBGridEh2, QStringLiteral("供货商价保")); });
    connect(Button_Exit2, &QPushButton::clicked, this, [this] { onEscape(); });
    return page;
}

// An empty id asks for the default supplier. A failed query leaves the old supplier in place; an
// answer without rows leaves id and boxes blank, which checkEntry and serialEntered then refuse.
// The id and the name shown have to change together.
void TF_Ghsjb::loadSupplier(const QString& id)
{
    DataSet found;
    if (!Select_SQL(pp::supplierSql(id), found)) return;
    m_supplierId.clear();
    for (QLineEdit* e : {Edit_ghsmc, Edit_lxr, Edit_lxdh}) e->clear();
    if (found.isEmpty()) return;
    found.first();
    m_supplierId = found.value(QStringLiteral("Provide_id")).toString();
    Edit_ghsmc->setText(found.value(QStringLiteral("Provide_Name")).toString());
    Edit_lxr->setText(found.value(QStringLiteral("Provide_Linkman")).toString());
    Edit_lxdh->setText(found.value(QStringLiteral("Provide_Tel")).toString());
}

void TF_Ghsjb::findSupplier()
{
    // Disabling Button_Ghs does not stop Enter or a double-click in the name box, so the rule is
    // held here too: lines on the form belong to the supplier they were found under.
    if (hasLines()) return;
    if (auto picked = pickSupplier(this)) loadSupplier(picked->text(QStringLiteral("Provide_ID")));
}

// The picker works on its own list, which is merged after it is accepted, so cancelling changes
// nothing here. Serials already on the form take the new adjusted price and remark.
void TF_Ghsjb::addGoods()
{
    if (Edit_ghsmc->text().isEmpty()) {
        ui::info(QStringLiteral("请先选择供货商！"));
        Edit_ghsmc->setFocus();
        return;
    }
    TF_Ghsjb_spxx picker(m_supplierId, Edit_ghsmc->text(), this);
    if (picker.exec() != QDialog::Accepted) return;
    pp::mergeLines(ClientDataSet1, picker.CDS_Select);
    linesChanged();
}

// Adds one unit by its serial or a part of it. The ways out that add no line leave the text in the
// box for the operator to correct; it is cleared once the unit is in.
void TF_Ghsjb::serialEntered()
{
    const QString text = Edit_ch->text().trimmed();
    if (text.isEmpty()) return;
    if (m_supplierId.isEmpty()) {
        ui::info(QStringLiteral("请选择供货商！"));
        Edit_ghsmc->setFocus();
        return;
    }
    const auto twice = [this] {
        ui::info(pp::kSerialTwice);
        Edit_ch->selectAll();
    };
    if (ClientDataSet1.locate(QStringLiteral("ch"), text)) return twice();
    // The exact serial first (an index lookup), then the one unit whose serial contains the text.
    DataSet found;
    // Tells chooseSerial which step gave the answer. The wider search runs when the exact one
    // finds nothing, so a full serial wins over longer ones that contain it.
    bool exact = true;
    if (!Select_SQL(pp::serialExactSql(m_supplierId, text), found)) return;
    if (found.isEmpty()) {
        exact = false;
        if (!Select_SQL(pp::serialContainsSql(m_supplierId, text), found)) return;
    }
    const pp::SerialFound choice = pp::chooseSerial(found, text, exact);
    if (!choice.row) {
        ui::info(choice.text.isEmpty() ? pp::kSerialMissing : choice.text);
        Edit_ch->selectAll();
        return;
    }
    const auto at = [&found, r = *choice.row](const char* f) {
        return found.valueAt(r, found.fieldIndex(QString::fromLatin1(f)));
    };
    // The typed text may be a fragment, so the serial found is tested again: 123 can lead to
    // 860123, already listed. Without this, mergeUnit would set that line's adjusted price back to
    // the unit's price and blank its remark.
    if (ClientDataSet1.locate(QStringLiteral("ch"), at("ch"))) return twice();
    const Currency dj = at("Dj").toCurrency();
    // The adjusted price equals the price, so the line starts with ce 0 until the operator types a
    // price in the grid.
    pp::mergeUnit(ClientDataSet1,
                  {at("P_ID").toString(), at("P_Name").toString(), at("ys").toString(), at("ch").toString(), dj, dj,
                   QString(), at("Auto_ID").toInt()});
    linesChanged();
    Edit_ch->clear();
    Edit_ch->setFocus();
}

// Removes the current record after a question. The test for lines keeps the question from
// appearing, and deleteRecord from running, on an empty set.
void TF_Ghsjb::deleteLine()
{
    if (!hasLines()) return;
    if (!ui::confirm(QStringLiteral("是否要删除该商品信息?"))) return;
    ClientDataSet1.deleteRecord();
    linesChanged();
}

void TF_Ghsjb::linesChanged()
{
    // The supplier is chosen before the first line and stays while there are lines.
    Button_Ghs->setEnabled(!hasLines());
    // Due and paid both take the new total, replacing a paid amount typed before: differences of
    // 10 and 5.50 put 15.50 in both boxes. A smaller payment is therefore typed after the lines
    // are final.
    const QString total = pp::totalDifference(ClientDataSet1).toFixed(2);
    Edit_yfje->setText(total);
    Edit_sfje->setText(total);
}

void TF_Ghsjb::setPaymentKind() { AdvComboBox_fkfs->setEnabled(RadioButton_xj->isChecked()); }

// Returns true once the server call has succeeded and the form is ready for the next document. On
// false the entry stays on the form, to be corrected or sent again.
bool TF_Ghsjb::save()
{
    pp::Entry e;
    e.supplierId = m_supplierId;
    e.supplierName = Edit_ghsmc->text();
    e.employee = AdvComboBox_jbr->currentText();
    e.cash = RadioButton_xj->isChecked();
    e.account = AdvComboBox_fkfs->currentText();
    e.lines = ClientDataSet1.recordCount();
    e.due = amountOf(Edit_yfje);
    e.paid = amountOf(Edit_sfje);
    if (const std::optional<pp::Problem> p = pp::checkEntry(e)) {
        ui::info(p->text);
        switch (p->field) {
        case pp::Field::Supplier:
            Edit_ghsmc->setFocus();
            break;
        case pp::Field::Employee:
            AdvComboBox_jbr->setFocus();
            break;
        case pp::Field::Account:
            AdvComboBox_fkfs->setFocus();
            break;
        case pp::Field::Paid:
            Edit_sfje->setFocus();
            break;
        case pp::Field::Lines:
        case pp::Field::None:
            break;
        }
        return false;
    }
    // checkEntry has ruled out paid above due, so what remains is a discount: with due 100 and
    // paid 90 the operator must agree to let 10 go.
    if (e.paid < e.due && !ui::confirm(pp::kDiscountQuestion)) {
        Edit_sfje->setFocus();
        return false;
    }
    PublicState& s = pub();
    // Sent again unchanged after a lost answer it keeps its key and is booked once.
    pp::buildHead(CDS_DJ, e, Edit_bz->text(), s.U_Name, QString());
    // The key is derived from the content, so the head is first built with an empty key; otherwise
    // the key would be part of what it is made from. The arguments are evaluated before buildHead
    // starts, so forContent reads CDS_DJ before it is closed and rebuilt. The other arguments must
    // be the same in both calls.
    pp::buildHead(CDS_DJ, e, Edit_bz->text(), s.U_Name, m_saveKey.forContent({&CDS_DJ, &ClientDataSet1}));
    const rpc::Variant head = rpc::Variant::packet(CDS_DJ.data()), lines = rpc::Variant::packet(ClientDataSet1.data());
    // A failed call returns without clearing m_saveKey, which is what lets a repeated send carry
    // the same key.
    if (!callServerChecked([&] { return s._Server->Update_GhsJb(s.Client_Database, s.Result_Str, head, lines); }))
        return false;
    nextDocument();
    return true;
}

// Clears the key so that a following document with the same content counts as a new one. Employee,
// payment kind and account are kept for it, while the supplier returns to the default.
void TF_Ghsjb::nextDocument()
{
    m_saveKey.clear();
    loadSupplier(QString());
    ClientDataSet1.emptyDataSet();
    Button_Ghs->setEnabled(true);
    for (NumericEdit* a : {Edit_yfje, Edit_sfje}) a->setText(QStringLiteral("0.00"));
    Edit_bz->clear();
    Edit_ch->clear();
}

void TF_Ghsjb::historyQuery()
{
    pp::HistoryFilter f{DateTimePicker1->date(), DateTimePicker2->date(), AdvEditBtn_ghs->text(), Edit_cx->text()};
    if (!Select_SQL(pp::historySql(f), CDS_Jbjl)) return;
    historyLines();
}

// Closes the detail set when there is no document or the query fails, so that lines of another
// document do not stay under the list.
void TF_Ghsjb::historyLines()
{
    if (!CDS_Jbjl.active() || CDS_Jbjl.isEmpty()) {
        CDS_Jbmx.close();
        return;
    }
    if (!Select_SQL(pp::historyLinesSql(CDS_Jbjl.value(QStringLiteral("djid")).toString()), CDS_Jbmx)) CDS_Jbmx.close();
}

void TF_Ghsjb::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2) {
        // F2 works from the history tab too, so the entry page has to be shown before its box can
        // take the focus.
        RzPageControl1->setCurrentIndex(0);
        Edit_ch->setFocus();
        Edit_ch->selectAll();
        return;
    }
    FormBase::keyPressEvent(event);
}

// Docked, the close that follows asks; as a dialog the rejection would not.
bool TF_Ghsjb::onEscape()
{
    // The exit buttons come through here as well. Declining returns true without calling the base
    // class, so the form stays open with its lines.
    if (!isDocked() && hasLines() && !ui::confirm(pp::kClosingQuestion)) return true;
    return FormBase::onEscape();
}

void TF_Ghsjb::closeEvent(QCloseEvent* event)
{
    // An ignored close event keeps the window open with its unsaved lines.
    if (hasLines() && !ui::confirm(pp::kClosingQuestion)) {
        event->ignore();
        return;
    }
    FormBase::closeEvent(event);
}

// Gives single boxes their own keys and the supplier box its double-click. Returning true consumes
// the event, so the box itself does not see it; whatever is not handled goes to the base class.
bool TF_Ghsjb::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The popup is offered each key press of the history's supplier box first; a key it does
        // not take goes on to the base class.
        if (watched == AdvEditBtn_ghs && Panel_ghs->boxKey(key, [this] { historyQuery(); })) return true;
        if (enter && watched == Edit_ch) {
            serialEntered();
            return true;
        }
        if (enter && watched == Edit_cx) {
            historyQuery();
            return true;
        }
        if (enter && watched == Edit_ghsmc) {
            findSupplier();
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == Edit_ghsmc) {
        findSupplier();
        return true;
    }
    return FormBase::eventFilter(watched, event);
}

}   // namespace qm::reports
