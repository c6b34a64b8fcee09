/*
 * Registers goods found by their serial for repair and keeps the register's records. On the entry
 * page lookUp reads the sale of the typed serial and fills the labels and m_goodsId; save builds a
 * RegisterEntry from these and the typed fields, inserts it and lets clearEntry reset the page. On
 * the record page query fills Page->CDS, and modify opens TF_fcwx_xg on its current row, which
 * updates that entry by id before the list is read again. save needs a successful lookUp first,
 * because the goods id has no other source.
 */
#include "backoffice/repair/PartsRegisterForms.h"
#include "backoffice/documents/DocumentTools.h"
#include "backoffice/repair/RepairIntake.h"
#include "backoffice/settings/ListForm.h"
#include "core/forms/Widgets.h"
#include "core/lists/ListTools.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"
#include "platform/types/Format.h"
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm::repair {

namespace {

// The box for the repair days in both dialogs. It starts at 30, the same default as
// RegisterEntry::days.
QLineEdit* daysEdit(QWidget* parent, const char* name)
{
    QLineEdit* e = makeEdit(parent, QString::fromLatin1(name));
    // Typing is held to at most five digits, so a typed number fits an int. The pattern also
    // accepts an empty box, and setText bypasses a validator, so a stored value may be no number;
    // daysIn therefore checks again. The box owns the validator.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), e));
    e->setMaximumWidth(60);
    e->setText(QStringLiteral("30"));
    return e;
}

// Adding the box to the row's layout makes the new widget its parent, whatever parent it was
// created with; the pointer the dialog keeps stays valid.
QWidget* daysRow(QWidget* parent, QLineEdit* days)
{
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(days);
    row->addWidget(new QLabel(QStringLiteral("天"), w));
    row->addStretch();
    return w;
}

QLabel* valueLabel(QWidget* parent, const char* name)
{
    QLabel* l = makeLabel(parent, QString::fromLatin1(name));
    l->setMinimumWidth(120);
    l->setStyleSheet(QStringLiteral("color: #1f4e86;"));
    return l;
}

// The whole number of days typed; nullopt (told) when there is none.
std::optional<int> daysIn(QLineEdit* e)
{
    // An empty box fails the conversion and ends in nullopt; "0" is a number and passes as 0 days,
    // and "007" gives 7. Callers must stop on nullopt, as the user has been told already.
    bool ok = false;
    const int days = e->text().trimmed().toInt(&ok);
    if (!ok) {
        ui::info(QStringLiteral("维修时间不正确，请重新输入！"));
        e->setFocus();
        return std::nullopt;
    }
    return days;
}

}   // namespace

// ---- TF_fcwx_xg

TF_fcwx_xg::TF_fcwx_xg(QWidget* parent) : FormBase(QStringLiteral("F_fcwx_xg"), QStringLiteral("修改信息"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    // Customer, contact, phone, goods and serial are here for display: save() writes back the
    // date, the days, the remark and the state.
    Edit_Khmc = makeEdit(this, QStringLiteral("Edit_Khmc"), {}, true);
    Edit_Lxr = makeEdit(this, QStringLiteral("Edit_Lxr"), {}, true);
    Edit_Lxdh = makeEdit(this, QStringLiteral("Edit_Lxdh"), {}, true);
    Edit_Spbh = makeEdit(this, QStringLiteral("Edit_Spbh"), {}, true);
    Label_Spmc = valueLabel(this, "Label_Spmc");
    Label_Dw = valueLabel(this, "Label_Dw");
    Label_Gg = valueLabel(this, "Label_Gg");
    Label_Pp = valueLabel(this, "Label_Pp");
    Label_Ch = valueLabel(this, "Label_Ch");
    DateTimePicker1 = makeDateEdit(this, QStringLiteral("DateTimePicker1"));
    Edit_Days = daysEdit(this, "Edit_Days");
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMinimumHeight(90);
    // Radio buttons under the same parent exclude each other, so reading RadioButton2 alone is
    // enough for save() to know the state.
    RadioButton1 = makeRadioButton(this, QStringLiteral("RadioButton1"), kInRepair);
    RadioButton2 = makeRadioButton(this, QStringLiteral("RadioButton2"), kRepairDone);
    RadioButton1->setChecked(true);
    Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("保存(F5)"));
    Button2 = makeButton(this, QStringLiteral("Button2"), QStringLiteral("退出(Esc)"));
    auto* grid = new QGridLayout;
    addField(grid, 0, 0, QStringLiteral("客户名称："), Edit_Khmc);
    addField(grid, 0, 2, QStringLiteral("联系人："), Edit_Lxr);
    addField(grid, 1, 0, QStringLiteral("联系电话："), Edit_Lxdh);
    addField(grid, 1, 2, QStringLiteral("商品编号："), Edit_Spbh);
    addField(grid, 2, 0, QStringLiteral("配件名称："), Label_Spmc);
    addField(grid, 2, 2, QStringLiteral("单位："), Label_Dw);
    addField(grid, 3, 0, QStringLiteral("配件规格："), Label_Gg);
    addField(grid, 3, 2, QStringLiteral("品牌："), Label_Pp);
    addField(grid, 4, 0, QStringLiteral("序列号："), Label_Ch);
    addField(grid, 5, 0, QStringLiteral("返厂日期："), DateTimePicker1);
    addField(grid, 5, 2, QStringLiteral("维修时间："), daysRow(this, Edit_Days));
    addField(grid, 6, 0, QStringLiteral("维修说明："), Memo1, 3);
    auto* state = new QHBoxLayout;
    state->addWidget(RadioButton1);
    state->addWidget(RadioButton2);
    state->addStretch();
    state->addWidget(Button1);
    state->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(state);
    connect(Button1, &QPushButton::clicked, this, [this] { save(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // Height 0 is no real size: the layout's minimum takes over, so the dialog opens as low as its
    // contents allow.
    resize(560, 0);
}

// Loads the row to be edited and must run before save(), which names the entry by the id taken
// here. A state other than kInRepair, an empty one included, selects RadioButton2.
void TF_fcwx_xg::showEntry(DataSet& row)
{
    const auto text = [&row](const char* f) { return row.valueIfAny(QString::fromLatin1(f)).toString(); };
    id = row.value(QStringLiteral("id")).toInt();
    Edit_Khmc->setText(text("DW_Name"));
    Edit_Lxr->setText(text("Linkman"));
    Edit_Lxdh->setText(text("Tel"));
    Edit_Spbh->setText(text("P_ID"));
    Label_Spmc->setText(text("P_Name"));
    Label_Dw->setText(text("P_Unit"));
    Label_Gg->setText(text("P_Type"));
    Label_Pp->setText(text("P_Brand"));
    Label_Ch->setText(text("ch"));
    showStoredDate(DateTimePicker1, text("Date_Time"));
    Edit_Days->setText(text("WX_Date"));
    m_stored = text("WX_BZ");
    Memo1->setPlainText(m_stored);
    // Read back from the box instead of copied from m_stored: save() compares the box with this
    // text, and an untouched remark must come out equal although its line breaks have been
    // converted.
    m_shown = Memo1->toPlainText();
    (text("WX_ZT") == kInRepair ? RadioButton1 : RadioButton2)->setChecked(true);
}

// The focus is set after the base has handled the event, so the base cannot move it away from the
// remark again.
void TF_fcwx_xg::showEvent(QShowEvent* event)
{
    FormBase::showEvent(event);
    Memo1->setFocus();
}

bool TF_fcwx_xg::onF5()
{
    save();
    return true;
}

// Checks the days, runs the update and closes the dialog with Accepted only when the update
// succeeded. After a refusal or a failed statement it stays open with the input intact, and
// modify() does not read the list again.
bool TF_fcwx_xg::save()
{
    const std::optional<int> days = daysIn(Edit_Days);
    if (!days) return false;
    // The stored text as it was while the box still shows it: the box turns the marks' line
    // breaks into its own.
    const QString description = Memo1->toPlainText() == m_shown ? m_stored : Memo1->toPlainText();
    // today() is the day written into the remark's mark when RadioButton2 is chosen; it is
    // independent of the entry's own date in DateTimePicker1.
    if (!Exec_SQL(updateEntrySql(id, DateTimePicker1->date(), *days, description, RadioButton2->isChecked(), today())))
        return false;
    accept();
    return true;
}

// ---- TF_fcwx

TF_fcwx::TF_fcwx(QWidget* parent) : FormBase(QStringLiteral("F_fcwx"), QStringLiteral("配件维修登记"), parent)
{
    RzPageControl1 = makePageControl(this, QStringLiteral("RzPageControl1"));

    auto* entry = new QWidget(RzPageControl1);
    GroupBox1 = new QGroupBox(QStringLiteral("选择维修信息"), entry);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // The serial typed here is a search term. The serial that gets stored is the one lookUp puts
    // into Label_Ch.
    Edit_Xh = makeEdit(GroupBox1, QStringLiteral("Edit_Xh"));
    SpeedButton1 = makePictureButton(GroupBox1, QStringLiteral("SpeedButton1"),
                                     style()->standardIcon(QStyle::SP_FileDialogContentsView), QStringLiteral("查询"));
    Label_Spmc = valueLabel(GroupBox1, "Label_Spmc");
    Label_Dw = valueLabel(GroupBox1, "Label_Dw");
    Label_Ch = valueLabel(GroupBox1, "Label_Ch");
    Label_Ys = valueLabel(GroupBox1, "Label_Ys");
    Label_Gmrq = valueLabel(GroupBox1, "Label_Gmrq");
    Label_Bx = valueLabel(GroupBox1, "Label_Bx");
    Label_Jzrq = valueLabel(GroupBox1, "Label_Jzrq");
    Label_Zt = valueLabel(GroupBox1, "Label_Zt");
    // These three are proposed by lookUp from the sale's customer, and save() stores whatever they
    // hold at that moment.
    Edit_Khmc = makeEdit(GroupBox1, QStringLiteral("Edit_Khmc"));
    Edit_Lxr = makeEdit(GroupBox1, QStringLiteral("Edit_Lxr"));
    Edit_Lxdh = makeEdit(GroupBox1, QStringLiteral("Edit_Lxdh"));
    DateTimePicker3 = makeDateEdit(GroupBox1, QStringLiteral("DateTimePicker3"));
    Edit_Days = daysEdit(GroupBox1, "Edit_Days");
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMinimumHeight(90);
    auto* serialRow = new QWidget(GroupBox1);
    auto* sr = new QHBoxLayout(serialRow);
    sr->setContentsMargins(0, 0, 0, 0);
    sr->addWidget(Edit_Xh, 1);
    sr->addWidget(SpeedButton1);
    auto* g = new QGridLayout(GroupBox1);
    addField(g, 0, 0, QStringLiteral("序号查询："), serialRow, 3);
    addField(g, 1, 0, QStringLiteral("商品名称："), Label_Spmc);
    addField(g, 1, 2, QStringLiteral("单位："), Label_Dw);
    addField(g, 2, 0, QStringLiteral("序列号："), Label_Ch);
    addField(g, 2, 2, QStringLiteral("颜色："), Label_Ys);
    addField(g, 3, 0, QStringLiteral("购买日期："), Label_Gmrq);
    addField(g, 3, 2, QStringLiteral("保修："), Label_Bx);
    addField(g, 4, 0, QStringLiteral("截止日期："), Label_Jzrq);
    addField(g, 4, 2, QStringLiteral("状态："), Label_Zt);
    addField(g, 5, 0, QStringLiteral("客户名称："), Edit_Khmc);
    addField(g, 5, 2, QStringLiteral("联系人："), Edit_Lxr);
    addField(g, 6, 0, QStringLiteral("联系电话："), Edit_Lxdh);
    addField(g, 6, 2, QStringLiteral("登记日期："), DateTimePicker3);
    addField(g, 7, 0, QStringLiteral("维修时间："), daysRow(GroupBox1, Edit_Days));
    addField(g, 8, 0, QStringLiteral("维修说明："), Memo1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    Button_Save = makeButton(entry, QStringLiteral("Button_Save"), QStringLiteral("保存(F5)"));
    Button_Exit = makeButton(entry, QStringLiteral("Button_Exit"), QStringLiteral("退出(Esc)"));
    auto* entryButtons = new QHBoxLayout;
    entryButtons->addStretch();
    entryButtons->addWidget(Button_Save);
    entryButtons->addWidget(Button_Exit);
    auto* entryLayout = new QVBoxLayout(entry);
    entryLayout->addWidget(GroupBox1);
    entryLayout->addLayout(entryButtons);
    entryLayout->addStretch();
    RzPageControl1->addTab(entry, QStringLiteral("配件维修登记"));

    // Each column is bound by its name to a field that registerListSql selects, so a new column
    // needs its field in that statement too.
    Page = new ListPage(
        RzPageControl1, QStringLiteral("DBGridEh1"),
        counted({col("Date_Time", "登记日期", 90), col("DW_Name", "客户名称", 140), col("Linkman", "联系人", 70),
                 col("Tel", "联系电话", 100), col("P_ID", "商品编码", 80), col("P_Name", "商品名称", 160),
                 col("P_Unit", "单位", 45), col("ch", "序列号", 110), col("WX_Date", "维修时间", 60),
                 col("WX_ZT", "维修状态", 70), col("WX_BZ", "维修说明", 220)}));
    Page->Grid->setColumnVisible(Page->Grid->columnOf(QStringLiteral("P_Unit")), false);
    Button_Modify = Page->addCommand(
        QStringLiteral("Button_Modify"), QStringLiteral("修改"), [this] { modify(); }, false);
    Page->setPrintTitle(QStringLiteral("维修记录"));
    // 修改, 导出, 打印, 设置显示列: this list's own order.
    Page->PopupMenu1->addAction(QStringLiteral("修改"), this, [this] { modify(); });
    Page->PopupMenu1->addAction(QStringLiteral("导出"), this, [this] { SaveExcel(Page->Grid); });
    // The title is asked for when the action runs, so a title set later is the one printed.
    Page->PopupMenu1->addAction(QStringLiteral("打印"), this, [this] { PrintGrid(Page->Grid, Page->printTitle()); });
    Page->PopupMenu1->addAction(QStringLiteral("设置显示列"), this, [this] { SeTtitle(Page->Grid); });
    documents::useAsContextMenu(Page->Grid, Page->PopupMenu1);
    // The record page opens on the current month up to now: on the 17th the period runs from the
    // 1st to the 17th. The system date is taken directly, since the today member can be replaced
    // only after construction.
    const QDate now = QDate::currentDate();
    DateTimePicker1 = makeDateEdit(Page, QStringLiteral("DateTimePicker1"), QDate(now.year(), now.month(), 1));
    DateTimePicker2 = makeDateEdit(Page, QStringLiteral("DateTimePicker2"), now);
    Button_Query = makeButton(Page, QStringLiteral("Button_Query"), QStringLiteral("查询"));
    // The preset button is given both date boxes and the query button, so these three must be
    // created before it.
    Button_More = makePeriodPresetButton(Page, QStringLiteral("Button_More"), DateTimePicker1, DateTimePicker2,
                                         Button_Query);
    AdvComboBox1 = makeComboBox(Page, QStringLiteral("AdvComboBox1"), ComboStyle::DropDown);
    AdvComboBox1->setMinimumWidth(150);
    Edit_Goods = makeEdit(Page, QStringLiteral("Edit_Goods"));
    Edit_Goods->setPlaceholderText(QStringLiteral("可以输入商品编号、名称或简码查询"));
    Edit_Goods->setToolTip(Edit_Goods->placeholderText());
    Edit_Goods->setMinimumWidth(200);
    auto* filter = new QHBoxLayout;
    filter->addWidget(new QLabel(QStringLiteral("登记日期："), Page));
    filter->addWidget(DateTimePicker1);
    filter->addWidget(new QLabel(QStringLiteral("至"), Page));
    filter->addWidget(DateTimePicker2);
    filter->addWidget(Button_More);
    filter->addWidget(new QLabel(QStringLiteral("客户名称："), Page));
    filter->addWidget(AdvComboBox1);
    filter->addWidget(new QLabel(QStringLiteral("商品名称："), Page));
    filter->addWidget(Edit_Goods);
    filter->addWidget(Button_Query);
    filter->addStretch();
    Page->Body->insertLayout(1, filter);
    RzPageControl1->addTab(Page, QStringLiteral("配件维修记录"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RzPageControl1);
    resize(900, 560);

    // Offers the customers with C_Stop=0. If the read fails the box just stays without entries and
    // the dialog opens all the same.
    if (const auto names = lists::queryColumn(QStringLiteral("select C_Name from CustomerBasic where C_Stop=0"),
                                              QStringLiteral("C_Name")))
        AdvComboBox1->addItems(*names);
    // Filling an empty combo box selects its first entry; without this reset the first query would
    // be limited to that customer.
    AdvComboBox1->setCurrentIndex(-1);
    connect(SpeedButton1, &QToolButton::clicked, this, &TF_fcwx::lookUp);
    connect(Button_Save, &QPushButton::clicked, this, [this] { save(); });
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
    // The record page brings its own exit button, which closes the whole dialog like the one on
    // the entry page.
    connect(Page->Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button_Query, &QPushButton::clicked, this, &TF_fcwx::query);
    connect(Edit_Goods, &QLineEdit::returnPressed, this, &TF_fcwx::query);
    // A double click takes the same way as the button and the menu entry; modify() itself checks
    // that there is a row.
    connect(Page->Grid, &QAbstractItemView::doubleClicked, this, [this] { modify(); });
    SetDBGrid(this);
    KeepGridLayouts(this);
}

TF_fcwx::~TF_fcwx() = default;

// Saves on the entry page, which is tab 0. On the record page the key does nothing here, but true
// is returned there as well, and also when save() refuses.
bool TF_fcwx::onF5()
{
    if (RzPageControl1->currentIndex() == 0) save();
    return true;
}

// Enter in the serial box runs the look-up and leaves the focus to lookUp. In the customer filter
// it goes on to the goods box; everywhere else the base decides.
bool TF_fcwx::onEnter(QWidget* focused)
{
    if (focused == Edit_Xh) {
        lookUp();
        return true;
    }
    // The focus may sit on a child of the combo box, such as its line edit, so the box's
    // descendants are tested along with the box itself.
    if (focused == AdvComboBox1 || AdvComboBox1->isAncestorOf(focused)) {
        Edit_Goods->setFocus();
        return true;
    }
    return FormBase::onEnter(focused);
}

// Resets the entry page after a stored entry. m_goodsId and Label_Spmc are cleared together:
// save() tests the label but stores the id, so the two must describe the same goods.
void TF_fcwx::clearEntry()
{
    m_goodsId.clear();
    for (QLineEdit* e : {Edit_Xh, Edit_Khmc, Edit_Lxr, Edit_Lxdh}) e->clear();
    for (QLabel* l : {Label_Spmc, Label_Dw, Label_Ch, Label_Ys, Label_Gmrq, Label_Bx, Label_Jzrq, Label_Zt}) l->clear();
    // The date and the days return to their starting values, today and 30, instead of being
    // emptied, so the next entry can be saved without touching them.
    DateTimePicker3->setDate(today());
    Edit_Days->setText(QStringLiteral("30"));
    Memo1->clear();
}

// Finds the sale of the typed serial and fills the goods labels, the warranty and the customer
// fields. It works in two reads: first the sale, then the customer that the sale's dw_id names. A
// failed read ends it at that point, so when the second fails the goods are already shown.
void TF_fcwx::lookUp()
{
    const QString serial = Edit_Xh->text().trimmed();
    if (serial.isEmpty()) return;
    DataSet sale;
    {
        // The inner block ends the busy cursor before the message below can open.
        ui::BusyCursor busy;
        if (!Select_SQL(serialSaleSql(serial), sale)) return;
    }
    if (sale.isEmpty()) {
        ui::info(QStringLiteral("该序列号不存在，请重新输入！"));
        // The rejected serial is selected, so typing replaces it at once.
        Edit_Xh->selectAll();
        Edit_Xh->setFocus();
        return;
    }
    // If the serial was sold more than once, the first row of the result is used; the order of the
    // rows comes from serialSaleSql.
    sale.first();
    const auto text = [&sale](const char* f) { return sale.value(QString::fromLatin1(f)).toString(); };
    // No label shows the goods id, so this member carries it from here to save().
    m_goodsId = text("P_ID");
    Label_Spmc->setText(text("P_Name"));
    Label_Dw->setText(text("P_Unit"));
    Label_Ch->setText(text("ch"));
    Label_Ys->setText(text("ys"));
    // The first ten characters are the day of a yyyy-MM-dd value; a time behind it is cut off.
    Label_Gmrq->setText(text("Date_Time").left(10));
    const int months = int(sale.value(QStringLiteral("bxq")).toInt());
    Label_Bx->setText(QString::number(months) + QStringLiteral("个月"));
    // The sale's time is first read as date with time; if that fails, the first ten characters are
    // tried as a plain date, which wallClock turns into a QDateTime for the warranty functions.
    std::optional<QDateTime> sold = fmt::parseDateTime(text("Date_Time").trimmed());
    if (!sold)
        if (const auto d = fmt::parseDate(text("Date_Time").left(10))) sold = fmt::wallClock(*d);
    if (sold) {
        // The end date and the state are worked out from the same sale time and the same number of
        // months, so the two labels agree. The state also depends on today(), the end date does
        // not.
        Label_Jzrq->setText(fmt::date(warrantyEnd(*sold, months).date()));
        const bool in = inWarranty(*sold, months, today());
        Label_Zt->setText(in ? QStringLiteral("在保") : QStringLiteral("过保"));
        Label_Zt->setStyleSheet(in ? QStringLiteral("color: blue;") : QStringLiteral("color: red;"));
    }
    const QString partner = text("dw_id").trimmed();
    if (partner.isEmpty()) return;
    DataSet customer;
    if (!Select_SQL(saleCustomerSql(partner), customer)) return;
    // A partner id without a row in CustomerBasic empties the three fields, so the names of an
    // earlier look-up do not stay beside these goods.
    const bool found = !customer.isEmpty();
    Edit_Khmc->setText(found ? customer.value(QStringLiteral("C_name")).toString() : QString());
    Edit_Lxr->setText(found ? customer.value(QStringLiteral("C_Linkman")).toString() : QString());
    Edit_Lxdh->setText(found ? customer.value(QStringLiteral("C_Tel")).toString() : QString());
}

bool TF_fcwx::save()
{
    // The goods name stands for a look-up that found something: without it there is no goods id to
    // store.
    if (Label_Spmc->text().trimmed().isEmpty()) {
        ui::info(QStringLiteral("配件不能为空！"));
        Edit_Xh->setFocus();
        return false;
    }
    const std::optional<int> days = daysIn(Edit_Days);
    if (!days) return false;
    RegisterEntry e;
    e.customer = Edit_Khmc->text();
    e.contact = Edit_Lxr->text();
    e.phone = Edit_Lxdh->text();
    e.goodsId = m_goodsId;
    e.registered = DateTimePicker3->date();
    e.days = *days;
    e.description = Memo1->toPlainText();
    // The operator is the user in pub(), not something entered on the page.
    e.operatorName = pub().U_Name;
    // Taken from the label and not from Edit_Xh, so the serial belongs to the goods in m_goodsId
    // even if the search box was changed after the look-up.
    e.serial = Label_Ch->text();
    if (!Exec_SQL(insertEntrySql(e))) return false;
    // The page is cleared only once the insert has succeeded; after a failure the input is still
    // there for another try.
    clearEntry();
    ui::info(QStringLiteral("保存完成！"));
    Edit_Xh->setFocus();
    return true;
}

// Reads the record page's filter as it stands and fills Page->CDS, the data set that modify()
// edits from.
void TF_fcwx::query()
{
    RegisterFilter f;
    f.from = DateTimePicker1->date();
    f.to = DateTimePicker2->date();
    // The text of the box is used and not its index, so with nothing selected the customer passed
    // on is empty.
    f.customer = AdvComboBox1->currentText();
    f.goods = Edit_Goods->text();
    ui::BusyCursor busy;
    Select_SQL(registerListSql(f), Page->CDS);
}

// Edits the current record and then shows it as stored. Leaving the editor without a save returns
// before the query, so neither the list nor its position changes.
void TF_fcwx::modify()
{
    if (!Page->hasRow()) return;
    const int at = Page->CDS.recNo();
    TF_fcwx_xg editor(this);
    // The editor gets this dialog's clock, so a replaced today also decides the day in the
    // finished mark.
    editor.today = today;
    editor.showEntry(Page->CDS);
    if (showModal(editor) != QDialog::Accepted) return;
    query();
    // The position is restored by row number, not by id, and held to the new count: if row 5 was
    // edited and its new date puts it outside the period, leaving 4 rows, the cursor goes to row
    // 4. An empty result has no position to set.
    if (!Page->CDS.isEmpty()) Page->CDS.setRecNo(qMin(at, Page->CDS.recordCount()));
}

}   // namespace qm::repair
