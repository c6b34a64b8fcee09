/*
 * Builds the small dialogs a till opens over a sale: changing a line's price, quantity, discount
 * or remark, and choosing sale mode, serial unit, selling unit or member, plus a password prompt
 * and a lock screen. Starting values come in through the constructor or a setter, and the result
 * is read back through accessors such as price() or mode(), or from the record picked in a data
 * set. The line dialogs share LineDialog, which lays out the goods head and the buttons and leaves
 * a gap for the subclass's own input. Keys arrive through onEnter, onF5 and functionKey, where
 * true means the key was used up; an onEnter that does not know the focused widget hands over to
 * its base class. A refused entry leaves the dialog open with the focus back on the field.
 */
#include "pos/checkout/ui/CheckoutDialogs.h"
#include "pos/checkout/Checkout.h"
#include "pos/data/PosState.h"
#include "pos/data/Routing.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/password/PasswordHash.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QRegularExpression>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qm::pos {

// Field name and format are read as Latin-1 and so must stay plain ASCII in practice, while title
// and footer text are read as UTF-8 and may hold Chinese. Members not set here keep the defaults
// of GridColumn.
GridColumn gridColumn(const char* field, const char* title, int width, const char* format, FooterKind footer,
                      const char* footerText)
{
    GridColumn c{QString::fromLatin1(field), QString::fromUtf8(title), width};
    c.displayFormat = QString::fromLatin1(format);
    c.footer = footer;
    c.footerText = QString::fromUtf8(footerText);
    return c;
}

namespace {

// The stretch goes in first, so it takes up the spare width and the buttons sit at the right in
// the order given. The layout has no parent on return; the caller must hand it to addLayout, which
// takes ownership.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons) row->addWidget(b);
    return row;
}

// Message boxes the dialogs own are the UI service's boxes; the dialog stays open.
void refuse(QWidget* focusBack, const QString& text)
{
    ui::info(text);
    // The focus is set after the message, so the operator lands back in the field that was
    // refused. For a line edit the text is also selected, so the next key typed replaces the bad
    // entry.
    focusBack->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(focusBack)) e->selectAll();
}

}   // namespace

// ---- the line dialogs

LineDialog::LineDialog(const QString& formName, const QString& caption, const LineHead& head,
                       const QString& beforeCaption, QWidget* parent)
    : PosDialog(formName, caption, parent)
{
    // The order of the addWidget and addLayout calls fixes the screen order: goods head, then
    // m_body, then buttons. m_body is still empty here; a subclass constructor fills it later and
    // its inputs still appear above the buttons.
    auto* l = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(QStringLiteral("商品信息"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* form = new QFormLayout(GroupBox1);
    Label_Code = makeLabel(GroupBox1, QStringLiteral("Label_Code"), head.code);
    Label_Name = makeLabel(GroupBox1, QStringLiteral("Label_Name"), head.name);
    Label_Unit = makeLabel(GroupBox1, QStringLiteral("Label_Unit"), head.unit);
    Label_Before = makeLabel(GroupBox1, QStringLiteral("Label_Before"), head.before);
    form->addRow(QStringLiteral("商品编号："), Label_Code);
    form->addRow(QStringLiteral("商品名称："), Label_Name);
    form->addRow(QStringLiteral("单    位："), Label_Unit);
    // The caption of the old value comes from the subclass because the same label shows a price, a
    // quantity or a discount. The value itself is ready-made text from head.before.
    form->addRow(beforeCaption, Label_Before);
    l->addWidget(GroupBox1);
    m_body = new QVBoxLayout;
    l->addLayout(m_body);
    Button_OK = makeButton(this, QStringLiteral("Button_OK"), QStringLiteral("确定"));
    Button_Cancel = makeButton(this, QStringLiteral("Button_Cancel"), QStringLiteral("取消"));
    l->addLayout(buttonRow({Button_OK, Button_Cancel}));
    // OK goes through confirm() instead of straight to accept(), which gives a subclass the place
    // to check its input first, as TF_xgzk does with its range.
    connect(Button_OK, &QPushButton::clicked, this, [this] { confirm(); });
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(360);
}

// Appends one caption and input row to the body of a line dialog and returns the edit so that the
// caller can keep it and read it later. The value is taken as text, so the caller chooses its
// format to suit the number of decimals.
NumericEdit* addLineInput(QVBoxLayout* body, QWidget* parent, const QString& name, const QString& caption, int decimals,
                          const QString& value)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(caption, parent));
    NumericEdit* e = makeNumericEdit(parent, name, decimals);
    e->setText(value);
    // Stretch 1 lets the edit take the extra width while the caption keeps its own size.
    row->addWidget(e, 1);
    body->addLayout(row);
    return e;
}

namespace {

QString priceText(Currency c) { return fmt::fixed2(c.toDouble()) + QStringLiteral("元"); }

}   // namespace

// Passes the base a copy of the head whose last part is replaced by the formatted price, so
// whatever the caller put in head.before is not used. The quantity and discount dialogs do the
// same with their own values.
TF_xgdj::TF_xgdj(const LineHead& head, Currency dj, QWidget* parent)
    : LineDialog(QStringLiteral("F_xgdj"), QStringLiteral("修改单价"), {head.code, head.name, head.unit, priceText(dj)},
                 QStringLiteral("原始单价："), parent)
{
    Edit_Price = addLineInput(body(), this, QStringLiteral("Edit_Price"), QStringLiteral("请输入修改后的单价："), 2,
                              fmt::fixed2(dj.toDouble()));
    // The old price is filled in and selected, so typing replaces it at once, while Enter alone
    // hands back the same price.
    Edit_Price->selectAll();
    Edit_Price->setFocus();
}

Currency TF_xgdj::price() const { return Edit_Price->money(); }

// Enter in the price field counts as pressing OK, so a price can be changed without the mouse.
// With the focus elsewhere the base class decides.
bool TF_xgdj::onEnter(QWidget* focused)
{
    if (focused == Edit_Price) {
        confirm();
        return true;
    }
    return LineDialog::onEnter(focused);
}

TF_xgsl::TF_xgsl(const LineHead& head, double sl, QWidget* parent)
    : LineDialog(QStringLiteral("F_xgsl"), QStringLiteral("修改数量"),
                 {head.code, head.name, head.unit, fmt::general(sl)}, QStringLiteral("原始数量："), parent)
{
    // Quantities allow three decimals, where price and discount allow two, so a weighed amount
    // such as 1.255 can be entered.
    Edit_Quantity = addLineInput(body(), this, QStringLiteral("Edit_Quantity"), QStringLiteral("请输入修改后的数量："),
                                 3, fmt::general(sl));
    Edit_Quantity->selectAll();
    Edit_Quantity->setFocus();
}

double TF_xgsl::quantity() const { return Edit_Quantity->value(); }

bool TF_xgsl::onEnter(QWidget* focused)
{
    if (focused == Edit_Quantity) {
        confirm();
        return true;
    }
    return LineDialog::onEnter(focused);
}

TF_xgzk::TF_xgzk(const LineHead& head, double dzl, QWidget* parent)
    : LineDialog(QStringLiteral("F_xgzk"), QStringLiteral("修改折扣"),
                 {head.code, head.name, head.unit, fmt::general(dzl)}, QStringLiteral("原始折扣："), parent)
{
    Edit_Discount = addLineInput(body(), this, QStringLiteral("Edit_Discount"), QStringLiteral("请输入修改后的折扣："),
                                 2, fmt::general(dzl));
    // Lets a sign be typed. A negative factor therefore reaches confirm(), which answers it with
    // the range message.
    Edit_Discount->numericValidator()->setAllowSign(true);
    auto* grid = new QGridLayout;
    // The four buttons share the dialog as parent, and Qt makes radio buttons with one parent
    // exclusive by default, so checking one clears the others. choice() and functionKey() depend
    // on this and on the order 1 to 4.
    RadioButton1 = makeRadioButton(this, QStringLiteral("RadioButton1"), QStringLiteral("单品打折(F1)"));
    RadioButton2 = makeRadioButton(this, QStringLiteral("RadioButton2"), QStringLiteral("全部打折(F2)"));
    RadioButton3 = makeRadioButton(this, QStringLiteral("RadioButton3"), QStringLiteral("单品折上折(F3)"));
    RadioButton4 = makeRadioButton(this, QStringLiteral("RadioButton4"), QStringLiteral("全部折上折(F4)"));
    grid->addWidget(RadioButton1, 0, 0);
    grid->addWidget(RadioButton2, 0, 1);
    grid->addWidget(RadioButton3, 1, 0);
    grid->addWidget(RadioButton4, 1, 1);
    body()->addLayout(grid);
    RadioButton1->setChecked(true);
    Edit_Discount->selectAll();
    Edit_Discount->setFocus();
}

// Returns the position of the checked button: 0 discounts this item, 1 all items, 2 this item on
// top of its present discount, 3 all items on top of theirs. The array order is therefore part of
// the contract with the caller. With nothing checked the answer falls back to 0.
int TF_xgzk::choice() const
{
    const QRadioButton* all[] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4};
    for (int i = 0; i < 4; ++i)
        if (all[i]->isChecked()) return i;
    return 0;
}

// Returns -1 for text that is not a number. As -1 lies outside the accepted range, confirm() needs
// no separate test for unreadable input.
double TF_xgzk::factor() const
{
    const std::optional<double> v = fmt::parseNumber(Edit_Discount->text());
    return v ? *v : -1;
}

bool TF_xgzk::functionKey(int key)
{
    QRadioButton* all[] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4};
    // Qt numbers the function keys consecutively, so the difference is the array index: F3 gives 2
    // and checks RadioButton3. Keys before F1 give a negative value and F5 gives 4, and both are
    // left unhandled.
    const int i = key - Qt::Key_F1;
    if (i < 0 || i > 3) return false;
    all[i]->setChecked(true);
    // Moving the focus to the button keeps the keyboard path going, since onEnter also confirms
    // from a radio button. The key only selects here; the dialog stays open so the factor can
    // still be changed.
    all[i]->setFocus();
    return true;
}

bool TF_xgzk::onEnter(QWidget* focused)
{
    if (focused == Edit_Discount || qobject_cast<QRadioButton*>(focused)) {
        confirm();
        return true;
    }
    return LineDialog::onEnter(focused);
}

void TF_xgzk::confirm()
{
    const double v = factor();
    // The discount is a factor from 0 to 1 with both ends allowed: 0.85 passes, while 85 and the
    // -1 of unreadable text are refused. Written as a negated range, the test also refuses NaN,
    // which fails both comparisons.
    if (!(v >= 0 && v <= 1)) {
        refuse(Edit_Discount, QStringLiteral("折扣率不在正确的范围内，请重新输入！"));
        return;
    }
    accept();
}

// Unlike the other line dialogs this one passes head on unchanged, so the caller must already have
// put the original price as display text into head.before.
TF_xgbz::TF_xgbz(const LineHead& head, QWidget* parent)
    : LineDialog(QStringLiteral("F_xgbz"), QStringLiteral("修改备注"), head, QStringLiteral("原始单价："), parent)
{
    Button_OK->setText(QStringLiteral("确定(F5)"));
    Button_Cancel->setText(QStringLiteral("取消(Esc)"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("备注信息："), this));
    ComboBox_Remark = makeComboBox(this, QStringLiteral("ComboBox_Remark"), ComboStyle::DropDown);
    // A combo box has a line edit only while it is editable, so this line relies on the DropDown
    // style; with a pick-only style lineEdit() would be null.
    ComboBox_Remark->lineEdit()->setMaxLength(100);
    row->addWidget(ComboBox_Remark, 1);
    Button_List = makeButton(this, QStringLiteral("Button_List"), QStringLiteral("..."));
    row->addWidget(Button_List);
    body()->addLayout(row);

    // The panel for editing the list of ready-made remarks lives inside this dialog and stays
    // hidden until the "..." button is pressed.
    Panel_List = new QWidget(this);
    Panel_List->setObjectName(QStringLiteral("Panel_List"));
    auto* pl = new QVBoxLayout(Panel_List);
    pl->setContentsMargins(0, 0, 0, 0);
    Memo_List = new QPlainTextEdit(Panel_List);
    Memo_List->setObjectName(QStringLiteral("Memo_List"));
    pl->addWidget(Memo_List);
    Button_Save = makeButton(Panel_List, QStringLiteral("Button_Save"), QStringLiteral("保存"));
    Button_Exit = makeButton(Panel_List, QStringLiteral("Button_Exit"), QStringLiteral("退出"));
    pl->addLayout(buttonRow({Button_Save, Button_Exit}));
    body()->addWidget(Panel_List);
    Panel_List->hide();

    // The ready-made remarks are one text value in Sys_Setup, one remark per line. All three kinds
    // of line break are accepted and blank lines are dropped. If the query fails or finds no row,
    // the box simply has no items and a remark can still be typed.
    DataSet setup;
    if (Select_SQL(QStringLiteral("select POSbz from Sys_Setup"), setup) && !setup.isEmpty()) {
        const QStringList items = setup.value(QStringLiteral("POSbz"))
                                      .toString()
                                      .split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts);
        ComboBox_Remark->addItems(items);
    }
    // Adding items to an empty combo box makes Qt select the first one. The selection and the text
    // are cleared so that confirming at once gives an empty remark and not the first of the list.
    ComboBox_Remark->setCurrentIndex(-1);
    ComboBox_Remark->setEditText(QString());
    // The memo is refilled from the combo box at each opening, so edits left behind with the exit
    // button do not come back. Items "A" and "B" appear as two lines.
    connect(Button_List, &QPushButton::clicked, this, [this] {
        QStringList items;
        for (int i = 0; i < ComboBox_Remark->count(); ++i) items << ComboBox_Remark->itemText(i);
        Memo_List->setPlainText(items.join(QLatin1Char('\n')));
        Panel_List->show();
        Memo_List->setFocus();
    });
    connect(Button_Save, &QPushButton::clicked, this, &TF_xgbz::saveList);
    connect(Button_Exit, &QPushButton::clicked, Panel_List, &QWidget::hide);
    ComboBox_Remark->setFocus();
}

// In an editable combo box the current text is what stands in the edit part, so this covers both a
// picked and a freely typed remark.
QString TF_xgbz::remark() const { return ComboBox_Remark->currentText(); }

// Writes the edited list to the database first and changes the combo box only if that worked. On
// failure the panel stays open with the text still in it.
void TF_xgbz::saveList()
{
    const QString list = Memo_List->toPlainText().trimmed();
    // The list keeps the line breaks the counters split it by.
    QString stored = list;
    // The memo gives plain line feeds, so "A\nB" is stored as "A\r\nB". The untouched copy in list
    // is what refills the combo box below, where splitting at the line feed alone must leave no
    // carriage return on the items.
    stored.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // The update has no where clause, so it sets the list in every row of Sys_Setup. The text is
    // typed by the user, so it must pass through sql::quote before it joins the statement.
    if (!Exec_SQL(QStringLiteral("update Sys_Setup set POSbz=") + sql::quote(stored))) return;
    // The remark being typed has to be read before clear(), which empties the edit text along with
    // the items. It is put back last, because adding items selects the first one and overwrites
    // the text.
    const QString typed = ComboBox_Remark->currentText();
    ComboBox_Remark->clear();
    ComboBox_Remark->addItems(list.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    ComboBox_Remark->setCurrentIndex(-1);
    ComboBox_Remark->setEditText(typed);
    Panel_List->hide();
    ComboBox_Remark->setFocus();
}

bool TF_xgbz::onF5()
{
    accept();
    return true;
}

bool TF_xgbz::onEnter(QWidget* focused)
{
    // Inside the memo Enter must start a new line, so the key is reported as not handled. The memo
    // is compared separately because isAncestorOf is false for a widget and itself. This test must
    // come before the ones that could close the dialog.
    if (Memo_List->isAncestorOf(focused) || focused == Memo_List) return false;
    // The focus can be on the combo box or on the line edit within it; both count as the remark
    // field.
    if (focused == ComboBox_Remark || ComboBox_Remark->isAncestorOf(focused)) {
        accept();
        return true;
    }
    return LineDialog::onEnter(focused);
}

// ---- sale mode

TF_xsms::TF_xsms(int mode, QWidget* parent)
    : PosDialog(QStringLiteral("F_xsms"), QStringLiteral("选择销售方式"), parent)
{
    auto* l = new QVBoxLayout(this);
    RadioButton1 = makeRadioButton(this, QStringLiteral("RadioButton1"), QStringLiteral("销售(F1)"));
    RadioButton2 = makeRadioButton(this, QStringLiteral("RadioButton2"), QStringLiteral("退货(F2)"));
    RadioButton3 = makeRadioButton(this, QStringLiteral("RadioButton3"), QStringLiteral("赠送(F3)"));
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3}) l->addWidget(r);
    Button_OK = makeButton(this, QStringLiteral("Button_OK"), QStringLiteral("确定"));
    Button_Exit = makeButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出(Esc)"));
    l->addLayout(buttonRow({Button_OK, Button_Exit}));
    connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
    // Mode 1 is a return and 2 a gift; 0 and any other value start on a normal sale. mode() maps
    // the buttons back to the same numbers, so the two must be changed together.
    QRadioButton* chosen = mode == 1 ? RadioButton2 : mode == 2 ? RadioButton3 : RadioButton1;
    chosen->setChecked(true);
    chosen->setFocus();
    setEnterChain({RadioButton1, RadioButton2, RadioButton3}, Button_OK);
    setMinimumWidth(240);
}

int TF_xsms::mode() const { return RadioButton2->isChecked() ? 1 : RadioButton3->isChecked() ? 2 : 0; }

// F1 to F3 choose and accept in one stroke, unlike the discount dialog, because nothing else has
// to be entered here.
bool TF_xsms::functionKey(int key)
{
    QRadioButton* all[] = {RadioButton1, RadioButton2, RadioButton3};
    const int i = key - Qt::Key_F1;
    if (i < 0 || i > 2) return false;
    all[i]->setChecked(true);
    accept();
    return true;
}

// ---- serial units

TF_XSCH::TF_XSCH(QWidget* parent) : PosDialog(QStringLiteral("F_XSCH"), QStringLiteral("选择要销售的序列号"), parent)
{
    auto* l = new QVBoxLayout(this);
    AdvStringGrid1 = new QTableWidget(0, 3, this);
    AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
    AdvStringGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("配件序列号"), QStringLiteral("颜色"), QStringLiteral("基本配置")});
    AdvStringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    AdvStringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing is off so that a double click picks the row and does not open a cell editor.
    AdvStringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AdvStringGrid1->horizontalHeader()->setStretchLastSection(true);
    AdvStringGrid1->setColumnWidth(0, 180);
    l->addWidget(AdvStringGrid1);
    Label1 = makeLabel(this, QStringLiteral("Label1"), QStringLiteral("在上边表格中双击选中要销售的序列号"));
    Button_Exit = makeButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出(Esc)"));
    auto* row = new QHBoxLayout;
    row->addWidget(Label1, 1);
    row->addWidget(Button_Exit);
    l->addLayout(row);
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(AdvStringGrid1, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });
    resize(520, 320);
}

// Fills the grid with one row per record, in record order. The dialog turns on no sorting, so the
// number from chosenRow() is also the index of the record in units; sorting the grid would break
// that link.
void TF_XSCH::setUnits(DataSet& units)
{
    AdvStringGrid1->setRowCount(units.recordCount());
    // The field positions are looked up once, before the loops. A field the query did not return
    // has a negative index and gives an empty column instead of a failed read.
    const int f[] = {units.fieldIndex(QStringLiteral("ch")), units.fieldIndex(QStringLiteral("ys")),
                     units.fieldIndex(QStringLiteral("pz"))};
    for (int row = 0; row < units.recordCount(); ++row)
        for (int c = 0; c < 3; ++c)
            AdvStringGrid1->setItem(row, c,
                                    new QTableWidgetItem(f[c] < 0 ? QString() : units.valueAt(row, f[c]).toString()));
    // The first row is made current so that Enter works at once. With no records nothing is
    // current, chosenRow() is -1 and onEnter does not accept.
    if (units.recordCount() > 0) AdvStringGrid1->setCurrentCell(0, 0);
    AdvStringGrid1->setFocus();
}

int TF_XSCH::chosenRow() const { return AdvStringGrid1->currentRow(); }

bool TF_XSCH::onEnter(QWidget* focused)
{
    if (focused == AdvStringGrid1 && chosenRow() >= 0) {
        accept();
        return true;
    }
    return PosDialog::onEnter(focused);
}

// ---- units

TF_Select_Unit::TF_Select_Unit(DataSet& units, const QString& goodsId, const QString& goodsName, QWidget* parent)
    : PosDialog(QStringLiteral("F_Select_Unit"), QStringLiteral("选择单位"), parent), CDS(units)
{
    auto* l = new QVBoxLayout(this);
    auto* head = new QFormLayout;
    Label_Code = makeLabel(this, QStringLiteral("Label_Code"), goodsId);
    Label_Name = makeLabel(this, QStringLiteral("Label_Name"), goodsName);
    head->addRow(QStringLiteral("商品编号："), Label_Code);
    head->addRow(QStringLiteral("商品名称："), Label_Name);
    l->addLayout(head);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setTag(3);
    DBGridEh1->setDataSet(
        &CDS,
        {{QStringLiteral("sm"), QStringLiteral("单位说明"), 90},
         {QStringLiteral("P_Unit"), QStringLiteral("单位名称"), 80},
         {QStringLiteral("p_tm"), QStringLiteral("条码"), 130},
         {QStringLiteral("P_RetailPrice"), QStringLiteral("零售价"), 80, true, QStringLiteral("0.00")},
         {QStringLiteral("P_Member_Price"), QStringLiteral("会员售价"), 80, true, QStringLiteral("0.00")}});
    SetDBGrid(DBGridEh1);
    l->addWidget(DBGridEh1);
    Button_OK = makeButton(this, QStringLiteral("Button_OK"), QStringLiteral("确定(F5)"));
    Button_Exit = makeButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出(Esc)"));
    l->addLayout(buttonRow({Button_OK, Button_Exit}));
    connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] { accept(); });
    // Starts at the first record, so a plain Enter or F5 takes the first unit.
    CDS.first();
    DBGridEh1->setFocus();
    resize(520, 240);
}

bool TF_Select_Unit::onF5()
{
    accept();
    return true;
}

bool TF_Select_Unit::onEnter(QWidget* focused)
{
    // The focus may sit on the grid or on a child widget of it, so both are tested.
    if (focused == DBGridEh1 || DBGridEh1->isAncestorOf(focused)) {
        accept();
        return true;
    }
    return PosDialog::onEnter(focused);
}

// ---- members

TF_selecthy::TF_selecthy(DataSet& CDS_hy, QWidget* parent)
    : PosDialog(QStringLiteral("F_selecthy"), QStringLiteral("选择会员"), parent), m_members(CDS_hy)
{
    auto* l = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("输入会员信息："), this));
    Edit1 = makeEdit(this, QStringLiteral("Edit1"));
    Edit1->setToolTip(QStringLiteral("请输入会员卡号"));
    row->addWidget(Edit1, 1);
    l->addLayout(row);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    auto col = [](const char* f, const char* t, int w, FooterKind foot = FooterKind::None, const char* format = "") {
        GridColumn c{QString::fromLatin1(f), QString::fromUtf8(t), w};
        c.footer = foot;
        c.displayFormat = QString::fromLatin1(format);
        return c;
    };
    // This is the full list of columns that may be shown, and it must be filled before
    // shownColumns() is called below. The count under the member number and the sums under the two
    // money columns appear in the footer.
    m_columns = {col("M_ID", "会员编号", 90, FooterKind::Count),
                 col("M_Name", "会员姓名", 80),
                 col("M_Type", "会员类型", 80),
                 col("M_Integral", "会员积分", 70, FooterKind::None, "0"),
                 col("M_Money", "卡内金额", 80, FooterKind::Sum, "0.00"),
                 col("M_Consume", "累计消费", 80, FooterKind::Sum, "0.00"),
                 col("M_Tel", "联系电话", 100),
                 col("M_Credentials", "证件号码", 100),
                 col("M_Address", "联系地址", 120),
                 col("M_BZ", "备注", 100)};
    DBGridEh1->setDataSet(&m_members, shownColumns());
    DBGridEh1->setFooterVisible(true);
    SetDBGrid(DBGridEh1);
    l->addWidget(DBGridEh1, 1);
    Button_Select = makeButton(this, QStringLiteral("Button_Select"), QStringLiteral("选中"));
    Button_Exit = makeButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出"));
    l->addLayout(buttonRow({Button_Select, Button_Exit}));
    connect(Button_Select, &QPushButton::clicked, this, &TF_selecthy::choose);
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TF_selecthy::choose);
    // The search runs at every change of the text, so no search button is needed. The member set
    // passed in is what shows until the first change.
    connect(Edit1, &QLineEdit::textChanged, this, &TF_selecthy::search);
    // The filter is what brings the arrow keys of the edit to eventFilter(); without it they would
    // not move through the members.
    Edit1->installEventFilter(this);
    Edit1->setFocus();
    resize(820, 420);
}

QList<GridColumn> TF_selecthy::shownColumns() const
{
    // The member query names the columns it reads: the others of the list are left out, and
    // nothing else it reads (the password) is ever shown.
    if (!m_members.active()) return m_columns;
    QList<GridColumn> shown;
    for (const GridColumn& c : m_columns)
        if (m_members.hasField(c.fieldName)) shown << c;
    return shown;
}

void TF_selecthy::search()
{
    ui::BusyCursor busy;
    // The new result may have other fields than the last one, so the columns are worked out again
    // after each successful query. If the query fails the columns are left alone.
    if (Select_SQL(memberLookupSql(posState().Hyxx_SQL, Edit1->text()), m_members))
        DBGridEh1->setColumns(shownColumns());
}

void TF_selecthy::choose()
{
    // Button and double click both end here, so an empty or closed result cannot be accepted as a
    // choice.
    if (m_members.active() && !m_members.isEmpty()) accept();
}

bool TF_selecthy::onEnter(QWidget* focused)
{
    if (focused == Edit1) {
        // With nothing found Enter is used up without any effect, so it goes no further and the
        // operator can go on typing.
        if (!m_members.active() || m_members.isEmpty()) return true;
        // A single hit is taken straight away. With several, the focus moves to the grid and a
        // second Enter there chooses the current member.
        if (m_members.recordCount() == 1) accept();
        else DBGridEh1->setFocus();
        return true;
    }
    if (focused == DBGridEh1 || DBGridEh1->isAncestorOf(focused)) {
        choose();
        return true;
    }
    return PosDialog::onEnter(focused);
}

bool TF_selecthy::eventFilter(QObject* watched, QEvent* event)
{
    // Up and Down move the current member while the focus stays in the edit, so the operator can
    // type and pick without leaving it. Both keys are consumed; other keys, and all keys while no
    // result is open, take the normal way.
    if (watched == Edit1 && event->type() == QEvent::KeyPress && m_members.active()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up) {
            m_members.prior();
            return true;
        }
        if (key == Qt::Key_Down) {
            m_members.next();
            return true;
        }
    }
    return PosDialog::eventFilter(watched, event);
}

TF_hymm::TF_hymm(const QString& id, const QString& name, const QString& type, const QString& tel, QWidget* parent)
    : PosDialog(QStringLiteral("F_hymm"), QStringLiteral("输入密码"), parent)
{
    auto* l = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("会员信息"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("会员编号："), makeLabel(group, QStringLiteral("Label_ID"), id));
    form->addRow(QStringLiteral("会员姓名："), makeLabel(group, QStringLiteral("Label_Name"), name));
    form->addRow(QStringLiteral("会员类型："), makeLabel(group, QStringLiteral("Label_Type"), type));
    form->addRow(QStringLiteral("联系电话："), makeLabel(group, QStringLiteral("Label_Tel"), tel));
    l->addWidget(group);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("请输入会员密码："), this));
    Edit_Pass = makePasswordEdit(this, QStringLiteral("Edit_Pass"));
    row->addWidget(Edit_Pass, 1);
    l->addLayout(row);
    Button_OK = makeButton(this, QStringLiteral("Button_OK"), QStringLiteral("确定"));
    Button_Cancel = makeButton(this, QStringLiteral("Button_Cancel"), QStringLiteral("取消"));
    l->addLayout(buttonRow({Button_OK, Button_Cancel}));
    connect(Button_OK, &QPushButton::clicked, this, &TF_hymm::check);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    Edit_Pass->setFocus();
}

// Accepts the dialog only when the typed password matches MM, so an accepted result means the
// member's password was given. Enter and the OK button both come through here.
void TF_hymm::check()
{
    // A stored hash is checked as a hash; an older stored value as it stands.
    if (verifyPassword(Edit_Pass->text(), MM)) {
        accept();
        return;
    }
    refuse(Edit_Pass, QStringLiteral("密码不正确，请重新输入！"));
}

bool TF_hymm::onEnter(QWidget* focused)
{
    if (focused == Edit_Pass) {
        check();
        return true;
    }
    return PosDialog::onEnter(focused);
}

// ---- lock screen

TF_sdp::TF_sdp(QWidget* parent) : PosDialog(QStringLiteral("F_sdp"), QStringLiteral("锁屏"), parent)
{
    // Without a frame the window has no title bar and so no close button. The modality set next
    // blocks the other windows of the application while this one is shown, and has to be set
    // before showing.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(469, 156);
    auto* l = new QVBoxLayout(this);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    auto* fl = new QVBoxLayout(frame);
    fl->addWidget(new QLabel(QStringLiteral("请输入操作操作员密码："), frame));
    Edit_Pass = makePasswordEdit(frame, QStringLiteral("Edit_Pass"));
    fl->addWidget(Edit_Pass);
    Button_Unlock = makeButton(frame, QStringLiteral("Button_Unlock"), QStringLiteral("解锁"));
    fl->addLayout(buttonRow({Button_Unlock}));
    l->addWidget(frame);
    connect(Button_Unlock, &QPushButton::clicked, this, &TF_sdp::unlock);
    Edit_Pass->setFocus();
}

void TF_sdp::unlock()
{
    // The password is checked for the operator name held in pub(), so the name does not have to be
    // typed.
    if (verifyOperatorPassword(pub().U_Name, Edit_Pass->text())) {
        // The flag must be set before accept(), because closeEvent() refuses to close while it is
        // still false.
        m_unlocked = true;
        accept();
        return;
    }
    refuse(Edit_Pass, QStringLiteral("密码不正确，请重新输入！"));
}

bool TF_sdp::onEnter(QWidget* focused)
{
    if (focused == Edit_Pass) {
        // Enter goes through the button's click, so keyboard and mouse share the same path into
        // unlock().
        Button_Unlock->click();
        return true;
    }
    return PosDialog::onEnter(focused);
}

// Ignores a close request, for example from the window system's close key, until unlock() has
// succeeded.
void TF_sdp::closeEvent(QCloseEvent* event)
{
    if (m_unlocked) PosDialog::closeEvent(event);
    else event->ignore();
}

}   // namespace qm::pos
