/*
 * Provides the dialog frame that the steps of a repair order share, with the order's customer,
 * part and intake data locked at the top and the buttons at the bottom. A step puts its own
 * widgets between them through addStepGroup and hands the order's row to showOrder, which fills
 * the locked fields and keeps the order's id. The phone and the captions are later read back from
 * those widgets, so they are meaningful only after showOrder. Two reusable parts come with it: a
 * grid of repair lines that keeps its totals current, and a box showing the estimate and dispatch.
 */
#include "backoffice/repair/StepEditor.h"
#include "backoffice/documents/DocumentTools.h"
#include "backoffice/repair/InStoreSteps.h"
#include "backoffice/settings/ListForm.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/ListFillers.h"
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qm::repair {

namespace {

// The edit itself is not read-only; it is locked because the constructor disables the group box
// around it.
QLineEdit* shown(QWidget* parent, const char* name) { return makeEdit(parent, QString::fromLatin1(name)); }

// Qt makes radio buttons with the same parent exclusive, so moving them into one row widget makes
// each row a choice of its own. The row stays inside its group box and is disabled along with it.
QWidget* radioRow(QWidget* parent, const QList<QRadioButton*>& buttons)
{
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    for (QRadioButton* b : buttons) {
        b->setParent(w);
        row->addWidget(b);
    }
    row->addStretch();
    return w;
}

QLabel* totalLabel(QWidget* parent, const char* name)
{
    QLabel* l = makeLabel(parent, QString::fromLatin1(name), QStringLiteral("0.00"));
    l->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    l->setMinimumWidth(80);
    return l;
}

}   // namespace

// ---- LinesPanel

LinesPanel::LinesPanel(QWidget* parent, bool editable) : QWidget(parent)
{
    // The line set gets its fields before the grid below is bound to it.
    createLineSet(CDS_Gj);
    QList<GridColumn> columns{col("Wxxm_ID", "维修编号", 80), col("Wxxm_Mc", "维修名称", 150),
                              money("Wxxm_Cb", "维修成本", 80, true), money("Wxxm_dj", "维修金额", 80, true),
                              col("bz", "备注", 150)};
    // Number and name identify the repair item and stay locked even in an editable panel; cost,
    // amount and remark can then be changed.
    columns[0].readOnly = columns[1].readOnly = true;
    if (editable) {
        // The delete column exists only in an editable panel. Its cells are read-only because they
        // carry a button, not a value to type.
        GridColumn remove = col("sc", "删除", 44);
        remove.readOnly = true;
        columns << remove;
    }
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setTag(editable ? 1 : 0);
    DBGridEh1->setDataSet(&CDS_Gj, counted(columns));
    DBGridEh1->setFooterVisible(true);
    DBGridEh1->setEditable(editable);
    DBGridEh1->setMinimumHeight(120);
    if (editable)
        documents::addCellButton(DBGridEh1, QStringLiteral("sc"), QStringLiteral("删除"), [this](int row) {
            // The panel removes no row itself but passes the row number to its owner. The callback
            // is looked up at the click, so it may be set after construction; while it is unset,
            // the button does nothing.
            if (deleteRequested) deleteRequested(row);
        });
    Label_Cb = totalLabel(this, "Label_Cb");
    Label_Je = totalLabel(this, "Label_Je");
    auto* totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral("维修成本合计："), this));
    totals->addWidget(Label_Cb);
    totals->addSpacing(20);
    totals->addWidget(new QLabel(QStringLiteral("维修金额合计："), this));
    totals->addWidget(Label_Je);
    totals->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(totals);
    layout->addWidget(DBGridEh1, 1);
    // Registered last because showTotals writes to both labels, which must exist by then. The
    // handle is kept so that the destructor can take the listener off again.
    m_listener = CDS_Gj.addListener([this](DataSet::Change) { showTotals(); });
}

// CDS_Gj is a member and is destroyed before the child widgets are. The listener goes first, so
// that unbinding the grid can no longer call showTotals, and then the grid lets go of the set.
LinesPanel::~LinesPanel()
{
    CDS_Gj.removeListener(m_listener);
    DBGridEh1->setDataSet(nullptr);
}

// Adds up the whole set anew on every change instead of tracking differences, so edits, new rows
// and deletions need no separate handling. A cost total of 42.5 is shown as "42.50".
void LinesPanel::showTotals()
{
    const LineTotals t = lineTotals(CDS_Gj);
    Label_Cb->setText(t.cost.toFixed(2));
    Label_Je->setText(t.amount.toFixed(2));
}

// ---- ShownRepairBox

ShownRepairBox::ShownRepairBox(QWidget* parent) : QWidget(parent)
{
    GroupBox4 = new QGroupBox(QStringLiteral("维修估价及派工(以下内容不能编辑)"), this);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    Lines = new LinesPanel(GroupBox4, false);
    DateTimePicker_Pg = makeDateEdit(GroupBox4, QStringLiteral("DateTimePicker_Pg"));
    Edit_Pgyg = makeEdit(GroupBox4, QStringLiteral("Edit_Pgyg"));
    Edit_Pgbz = makeEdit(GroupBox4, QStringLiteral("Edit_Pgbz"));
    auto* shownFields = new QGridLayout;
    addField(shownFields, 0, 0, QStringLiteral("派工日期："), DateTimePicker_Pg);
    addField(shownFields, 0, 2, QStringLiteral("维修员工："), Edit_Pgyg);
    addField(shownFields, 1, 0, QStringLiteral("备注信息："), Edit_Pgbz, 3);
    shownFields->setColumnStretch(3, 1);
    // The dispatch fields sit in a widget of their own so that one setEnabled(false) locks all
    // three. The lines panel is left out of it: it is not editable anyway, and a disabled grid
    // could not be scrolled.
    auto* shownPart = new QWidget(GroupBox4);
    shownPart->setLayout(shownFields);
    shownPart->setEnabled(false);
    auto* l4 = new QVBoxLayout(GroupBox4);
    l4->addWidget(Lines, 1);
    l4->addWidget(shownPart);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(GroupBox4);
}

// Fills the three dispatch fields only; the repair lines are a separate set in Lines, which this
// call leaves as it is.
void ShownRepairBox::showDispatch(DataSet& row)
{
    showStoredDate(DateTimePicker_Pg, row.valueIfAny(QStringLiteral("Wxjl_Pg_rq")).toString());
    Edit_Pgyg->setText(row.valueIfAny(QStringLiteral("Wxjl_Pg_Yg")).toString());
    Edit_Pgbz->setText(row.valueIfAny(QStringLiteral("Wxjl_Pg_bz")).toString());
}

// Lays out widgets the caller has already made, so different forms can share one arrangement. A
// label and its field take two grid columns, hence the starts at 0 and 2. The measure spans three
// columns to reach the right edge, and newSerialBox goes straight into field column 1 because it
// has no label in front.
void addReturnFields(QGridLayout* g, QWidget* date, QWidget* employee, QWidget* cost, QWidget* amount, QWidget* measure,
                     QWidget* newSerialBox, QWidget* serial)
{
    addField(g, 0, 0, QStringLiteral("返回日期："), date);
    addField(g, 0, 2, QStringLiteral("经办人："), employee);
    addField(g, 1, 0, QStringLiteral("维修成本："), cost);
    addField(g, 1, 2, QStringLiteral("维修金额："), amount);
    addField(g, 2, 0, QStringLiteral("维修措施："), measure, 3);
    g->addWidget(newSerialBox, 3, 1);
    addField(g, 3, 2, QStringLiteral("序列号："), serial);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
}

// ---- RepairStepEditor

RepairStepEditor::RepairStepEditor(const QString& formName, const QString& caption, QWidget* parent)
    : FormBase(formName, caption, parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    GroupBox1 = new QGroupBox(QStringLiteral("客户信息(以下内容不能编辑)"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Edit_Khmc = shown(GroupBox1, "Edit_Khmc");
    Edit_Lxr = shown(GroupBox1, "Edit_Lxr");
    Edit_Lxdh = shown(GroupBox1, "Edit_Lxdh");
    Edit_Lxdz = shown(GroupBox1, "Edit_Lxdz");
    auto* g1 = new QGridLayout(GroupBox1);
    addField(g1, 0, 0, QStringLiteral("客户名称："), Edit_Khmc);
    addField(g1, 0, 2, QStringLiteral("联系人："), Edit_Lxr);
    addField(g1, 1, 0, QStringLiteral("联系电话："), Edit_Lxdh);
    addField(g1, 1, 2, QStringLiteral("联系地址："), Edit_Lxdz);

    GroupBox2 = new QGroupBox(QStringLiteral("配件信息(以下内容不能编辑)"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    Edit_Ch = shown(GroupBox2, "Edit_Ch");
    Edit_Ys = shown(GroupBox2, "Edit_Ys");
    DateTimePicker_Xsrq = makeDateEdit(GroupBox2, QStringLiteral("DateTimePicker_Xsrq"));
    // The three buttons follow the values 0, 1 and 2 of Wxjl_Bxzt; showOrder picks them by that
    // number, so their order must not change.
    RadioButton1 = makeRadioButton(GroupBox2, QStringLiteral("RadioButton1"), warrantyText(WarrantyIn));
    RadioButton2 = makeRadioButton(GroupBox2, QStringLiteral("RadioButton2"), warrantyText(WarrantyOut));
    RadioButton3 = makeRadioButton(GroupBox2, QStringLiteral("RadioButton3"), warrantyText(WarrantyOther));
    Edit_Spmc = shown(GroupBox2, "Edit_Spmc");
    Edit_Pz = shown(GroupBox2, "Edit_Pz");
    Edit_Spbz = shown(GroupBox2, "Edit_Spbz");
    auto* g2 = new QGridLayout(GroupBox2);
    addField(g2, 0, 0, QStringLiteral("序列号："), Edit_Ch);
    addField(g2, 0, 2, QStringLiteral("颜色："), Edit_Ys);
    addField(g2, 1, 0, QStringLiteral("购买日期："), DateTimePicker_Xsrq);
    addField(g2, 1, 2, QStringLiteral("保修状态："), radioRow(GroupBox2, {RadioButton1, RadioButton2, RadioButton3}));
    addField(g2, 2, 0, QStringLiteral("配件品牌："), Edit_Spmc);
    addField(g2, 2, 2, QStringLiteral("配件配置："), Edit_Pz);
    addField(g2, 3, 0, QStringLiteral("其它信息："), Edit_Spbz, 3);

    GroupBox3 = new QGroupBox(QStringLiteral("维修登记信息(以下内容不能编辑)"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    DateTimePicker_Djrq = makeDateEdit(GroupBox3, QStringLiteral("DateTimePicker_Djrq"));
    // Same rule for Wxjl_Wxzt: the buttons stand for kinds 0, 1 and 2 in this order. The second
    // argument selects the wording of the intake list.
    RadioButton4 = makeRadioButton(GroupBox3, QStringLiteral("RadioButton4"), kindText(KindInWarrantyFactory, true));
    RadioButton5 = makeRadioButton(GroupBox3, QStringLiteral("RadioButton5"), kindText(KindOutOfWarrantyFactory, true));
    RadioButton6 = makeRadioButton(GroupBox3, QStringLiteral("RadioButton6"), kindText(KindInStore, true));
    AdvComboBox_jbr = makeComboBox(GroupBox3, QStringLiteral("AdvComboBox_jbr"));
    Edit_Gzsm = shown(GroupBox3, "Edit_Gzsm");
    Edit_Wxbz = shown(GroupBox3, "Edit_Wxbz");
    auto* g3 = new QGridLayout(GroupBox3);
    addField(g3, 0, 0, QStringLiteral("登记日期："), DateTimePicker_Djrq);
    addField(g3, 0, 2, QStringLiteral("经办人："), AdvComboBox_jbr);
    addField(g3, 1, 0, QStringLiteral("维修类型："), radioRow(GroupBox3, {RadioButton4, RadioButton5, RadioButton6}),
             3);
    addField(g3, 2, 0, QStringLiteral("故障说明："), Edit_Gzsm, 3);
    addField(g3, 3, 0, QStringLiteral("备注信息："), Edit_Wxbz, 3);
    for (QGridLayout* g : {g1, g2, g3}) {
        g->setColumnStretch(1, 1);
        g->setColumnStretch(3, 1);
    }
    // Disabling a group box disables everything in it, which is what keeps the order's data from
    // being edited here.
    for (QGroupBox* g : {GroupBox1, GroupBox2, GroupBox3}) g->setEnabled(false);
    // One button of each row is checked from the start, so the rows have a defined choice before
    // an order is shown.
    RadioButton1->setChecked(true);
    RadioButton4->setChecked(true);

    Button_Save = makeButton(this, QStringLiteral("Button_Save"), QStringLiteral("保存"));
    Button_Exit = makeButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出(Esc)"));
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("Buttons"));
    buttons->addStretch();
    buttons->addWidget(Button_Save);
    buttons->addWidget(Button_Exit);
    // The button row must remain the last item of this layout, since addStepGroup inserts relative
    // to it.
    m_layout = new QVBoxLayout(this);
    auto* panels = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(GroupBox1);
    left->addWidget(GroupBox2);
    panels->addLayout(left, 1);
    panels->addWidget(GroupBox3, 1);
    m_layout->addLayout(panels);
    m_layout->addLayout(buttons);
    connect(Button_Save, &QPushButton::clicked, this, [this] { save(); });
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
    // The height of 0 is only a request: the layout's minimum height wins, so the dialog becomes
    // as tall as its contents, including groups added later.
    resize(900, 0);

    // The names are loaded once here and then nobody is selected, so that no employee appears as
    // the handler before an order is shown.
    Load_Ygxx(AdvComboBox_jbr, 0);
    AdvComboBox_jbr->setCurrentIndex(-1);
}

// Inserts in front of the button row. The first group finds two items and goes to index 1; a
// second finds three and goes to index 2, below the first. The stretch of 1 gives the groups the
// spare height.
void RepairStepEditor::addStepGroup(QWidget* group) { m_layout->insertWidget(m_layout->count() - 1, group, 1); }

// Copies the names already loaded into AdvComboBox_jbr instead of loading them again, so it can be
// used only once the base constructor has run. The new box starts with nothing selected.
QComboBox* RepairStepEditor::employeeBox(QWidget* parent, const QString& name)
{
    QComboBox* box = makeComboBox(parent, name);
    for (int i = 0; i < AdvComboBox_jbr->count(); ++i) box->addItem(AdvComboBox_jbr->itemText(i));
    box->setCurrentIndex(-1);
    return box;
}

// The last choice is restored before the signal is connected, and activated reports only choices
// made by the user, so values set in code are not saved as the last choice.
void RepairStepEditor::remember(QComboBox* box)
{
    loadLastChoices({box});
    connect(box, &QComboBox::activated, this, [this, box] { saveLastChoices({box}); });
}

void RepairStepEditor::showOrder(DataSet& row)
{
    const auto text = [&row](const char* f) { return row.valueIfAny(QString::fromLatin1(f)).toString(); };
    // Kept beside the widgets because no field of the dialog shows the order's number.
    orderId = text("Wxjl_ID");
    Edit_Khmc->setText(text("Wxjl_Khmc"));
    Edit_Lxr->setText(text("Wxjl_Lxr"));
    Edit_Lxdh->setText(text("Wxjl_Lxdh"));
    Edit_Lxdz->setText(text("Wxjl_Lxdz"));
    Edit_Ch->setText(text("Wxjl_Ch"));
    Edit_Ys->setText(text("Wxjl_Ys"));
    showStoredDate(DateTimePicker_Xsrq, text("Wxjl_Xsrq"));
    QRadioButton* const warranty[] = {RadioButton1, RadioButton2, RadioButton3};
    const int w = int(row.valueIfAny(QStringLiteral("Wxjl_Bxzt")).toInt());
    // The stored number is the index: 1 checks RadioButton2, and its siblings are unchecked by Qt.
    // The range check protects the array; a number outside 0 to 2 leaves the previous choice in
    // place.
    if (w >= 0 && w <= 2) warranty[w]->setChecked(true);
    Edit_Spmc->setText(text("Wxjl_Spmc"));
    Edit_Pz->setText(text("Wxjl_Pz"));
    Edit_Spbz->setText(text("Wxjl_Spbz"));
    showStoredDate(DateTimePicker_Djrq, text("Wxjl_djrq"));
    QRadioButton* const kinds[] = {RadioButton4, RadioButton5, RadioButton6};
    const int k = int(row.valueIfAny(QStringLiteral("Wxjl_Wxzt")).toInt());
    if (k >= 0 && k <= 2) kinds[k]->setChecked(true);
    // findText gives -1 for a name that is not in the list, and the box then shows nobody.
    AdvComboBox_jbr->setCurrentIndex(AdvComboBox_jbr->findText(text("Wxjl_jbr")));
    Edit_Gzsm->setText(text("Wxjl_Gzsm"));
    Edit_Wxbz->setText(text("Wxjl_Wxbz"));
}

// Taken from the locked edit, so it is the number showOrder put there and empty before that.
QString RepairStepEditor::phone() const { return Edit_Lxdh->text(); }

// Gives the text of the checked button, in the intake wording: an order of kind 2 yields "店内维修".
// RadioButton4 is the fallback, so the result is never without a caption.
QString RepairStepEditor::kindCaption() const
{
    return RadioButton5->isChecked() ? RadioButton5->text()
        : RadioButton6->isChecked()  ? RadioButton6->text()
                                     : RadioButton4->text();
}

// Works like kindCaption on the warranty row: a stored 1 yields "过保", and RadioButton1 is the
// fallback.
QString RepairStepEditor::warrantyCaption() const
{
    return RadioButton2->isChecked() ? RadioButton2->text()
        : RadioButton3->isChecked()  ? RadioButton3->text()
                                     : RadioButton1->text();
}

}   // namespace qm::repair
