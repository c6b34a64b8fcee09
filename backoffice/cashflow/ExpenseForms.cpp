/*
 * Runs the windows in which expenses and other income are listed, entered, changed and deleted,
 * and the small dialogs that keep their names. A MoneyRecordsForm queries one period into
 * summarySet and detailSet; adding or changing opens a MoneyEntryDialog, which checks the boxes,
 * sends one packet to the server and closes, after which the list refreshes its name filter and
 * queries again. From the entry dialog the name list can be opened, which has its own editor.
 * Expense and income differ only through the MoneySide picked by Kind, while SQL texts, refusals
 * and packets come from the logic functions.
 */
#include "backoffice/cashflow/ExpenseForms.h"
#include "backoffice/cashflow/MoneyLogic.h"
#include "core/forms/Widgets.h"
#include "core/lists/ListTools.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm::cashflow {

// ---- TF_Fy_Sr

TF_Fy_Sr::TF_Fy_Sr(const QString& kindText, QWidget* parent)
    : FormBase(QStringLiteral("F_Fy_Sr"), kindText + QStringLiteral("设置"), parent), zt(kindText)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    auto* grid = new QGridLayout(this);
    Label1 = makeLabel(this, QStringLiteral("Label1"), kindText + QStringLiteral("名称："));
    Edit1 = remarkEdit(this, "Edit1", 50);
    Edit1->setMinimumWidth(220);
    Edit2 = remarkEdit(this, "Edit2", 100);
    grid->addWidget(Label1, 0, 0, Qt::AlignRight);
    grid->addWidget(Edit1, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("备    注："), this), 1, 0, Qt::AlignRight);
    grid->addWidget(Edit2, 1, 1, 1, 2);
    Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("保存"));
    Button2 = makeButton(this, QStringLiteral("Button2"), QStringLiteral("退出"));
    grid->addWidget(Button1, 2, 1);
    grid->addWidget(Button2, 2, 2);
    setEnterChain({Edit1, Edit2, Button1});
    connect(Button1, &QPushButton::clicked, this, [this] { save(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

// Sends the name with the old name and row id, which the caller sets beforehand for a rename and
// leaves empty and 0 for a new one. A false result leaves the dialog open with the typed text
// still in place.
bool TF_Fy_Sr::save()
{
    // Trimming first makes a name of blanks count as empty, and the trimmed text is also what gets
    // sent.
    const QString name = Edit1->text().trimmed();
    if (name.isEmpty()) {
        ui::info(zt + QStringLiteral("名称不能为空！"));
        Edit1->setFocus();
        return false;
    }
    PublicState& s = pub();
    const QString remark = Edit2->text();
    if (!callServerChecked([&] {
            return s._Server->Update_Money_FyZc_Mc(s.Client_Database, s.Result_Str, name, zt, remark, o_mc, int(id));
        }))
        return false;
    accept();
    return true;
}

// ---- TF_Set_Fy_Sr

TF_Set_Fy_Sr::TF_Set_Fy_Sr(QWidget* parent)
    : ListForm(QStringLiteral("F_Set_Fy_Sr"), QStringLiteral("费用设置"), parent)
{
    setGridColumns(
        counted({textColumn("mc", QStringLiteral("费用名称"), 180), textColumn("bz", QStringLiteral("备注"), 220)}));
    addButton(QStringLiteral("Button1"), QStringLiteral("添加"), Qt::Key_F2, [this] { addClick(); });
    addButton(QStringLiteral("Button2"), QStringLiteral("修改"), Qt::Key_F3, [this] { changeClick(); });
    addButton(QStringLiteral("Button3"), QStringLiteral("删除"), Qt::Key_F4, [this] { deleteClick(); });
    addButton(QStringLiteral("Button4"), QStringLiteral("退出"), 0, [this] { reject(); });
    auto* status = makeLabel(this, QStringLiteral("StatusBar1"), QStringLiteral("  F2-添加 F3-修改 F4-删除 Esc-退出"));
    body()->addWidget(status);
    resize(460, 380);
}

// Has to run before the list is used: zt is empty until then, and the constructor's caption is the
// expense one. zt is set ahead of reload(), which builds its statement from it.
void TF_Set_Fy_Sr::open(const QString& kindText)
{
    zt = kindText;
    setWindowTitle(kindText + QStringLiteral("设置"));
    reload();
}

void TF_Set_Fy_Sr::reload() { load(nameListSql(zt)); }

// The editor only writes to the server, so the new name appears in the grid through the reload; a
// cancelled editor leaves list and cursor untouched.
void TF_Set_Fy_Sr::addClick()
{
    TF_Fy_Sr editor(zt, this);
    if (showEditor(editor) != QDialog::Accepted) return;
    reload();
    CDS.last();
}

// Fills the editor from the current row. Both o_mc and id must be set before it is shown, since
// save() passes them on and id 0 stands for adding.
void TF_Set_Fy_Sr::changeClick()
{
    if (!hasRows()) return;
    const int at = CDS.recNo();
    TF_Fy_Sr editor(zt, this);
    editor.o_mc = current(QStringLiteral("mc"));
    editor.id = current(QStringLiteral("id")).toLongLong();
    editor.Edit1->setText(editor.o_mc);
    editor.Edit2->setText(current(QStringLiteral("bz")));
    if (showEditor(editor) != QDialog::Accepted) return;
    reload();
    // The row number was taken before the reload and the list may have become shorter meanwhile:
    // row 5 of a list that now has 4 rows becomes row 4. An emptied list has no row to go to.
    if (!CDS.isEmpty()) CDS.setRecNo(qMin(at, CDS.recordCount()));
}

// Asks the server whether records use the name before asking the user, and goes no further if that
// count cannot be read. The count is by name alone, so an income record also blocks deleting an
// expense name of the same text.
void TF_Set_Fy_Sr::deleteClick()
{
    if (!hasRows()) return;
    const QString name = current(QStringLiteral("mc"));
    DataSet count;
    if (!Select_SQL(nameUseCountSql(name), count)) return;
    if (!count.isEmpty() && count.value(0).toInt() > 0) {
        ui::info(zt + QStringLiteral("已经在使用，不能删除！"));
        return;
    }
    if (!ui::confirm(QStringLiteral("是否要删除该信息吗?"))) return;
    if (!Exec_SQL(deleteNameSql(current(QStringLiteral("id")).toLongLong()))) return;
    // Reached only when the server statement succeeded, so a failed delete keeps the row in the
    // list.
    CDS.deleteRecord();
}

// ---- MoneyEntryDialog

MoneyEntryDialog::MoneyEntryDialog(Kind kind, QWidget* parent)
    : FormBase(sideOf(kind).entryForm, sideOf(kind).addCaption, parent), m_side(sideOf(kind))
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    EntryRows rows(this, m_side.groupCaption);
    GroupBox1 = rows.box();
    AdvComboBox1 = makeComboBox(GroupBox1, QStringLiteral("AdvComboBox1"));
    AdvComboBox1->setMinimumWidth(200);
    SpeedButton1 = makePictureButton(GroupBox1, QStringLiteral("SpeedButton1"),
                                     style()->standardIcon(QStyle::SP_FileDialogDetailedView), m_side.nameListCaption);
    AdvEdit1 = makeEdit(GroupBox1, QStringLiteral("AdvEdit1"));
    AdvEdit1->setText(QStringLiteral("0.00"));
    AdvEdit1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Routes the amount box's key presses through eventFilter() below, where unsuitable characters
    // are dropped before the box sees them.
    AdvEdit1->installEventFilter(this);
    AdvComboBox2 = makeComboBox(GroupBox1, QStringLiteral("AdvComboBox2"));
    AdvComboBox3 = makeComboBox(GroupBox1, QStringLiteral("AdvComboBox3"));
    AdvEdit2 = remarkEdit(GroupBox1, "AdvEdit2", 100);
    DateTimePicker1 = makeDateEdit(GroupBox1, QStringLiteral("DateTimePicker1"));
    rows.add(m_side.nameCaption, AdvComboBox1, SpeedButton1);
    rows.add(m_side.amountCaption, AdvEdit1);
    rows.add(QStringLiteral("经办人："), AdvComboBox2);
    rows.add(m_side.accountCaption, AdvComboBox3);
    rows.add(QStringLiteral("备注信息："), AdvEdit2);
    rows.add(QStringLiteral("日    期："), DateTimePicker1);
    // Hands back Button1 and Button2, so it has to come before they are connected and put in the
    // enter chain.
    rows.finish(Button1, Button2);

    Load_FyZc(AdvComboBox1, m_side.zt);
    Load_Ygxx(AdvComboBox2, 0);
    QList<bool> flags;
    Load_Settlement(AdvComboBox3, flags, -1);
    const QList<QWidget*> remembered{AdvComboBox1, AdvComboBox2, AdvComboBox3};
    // Filling a combo box can leave its first entry selected; clearing the index keeps an entry
    // nobody chose from being saved. The remembered choices are loaded after this, or they would
    // be wiped again.
    for (QComboBox* box : {AdvComboBox1, AdvComboBox2, AdvComboBox3}) box->setCurrentIndex(-1);
    loadLastChoices(remembered);
    // The activated signal comes only from a choice by the user, not from a change of index in
    // code, so showing an old record does not by itself replace the remembered choices. Each box
    // is saved separately.
    for (QComboBox* box : {AdvComboBox1, AdvComboBox2, AdvComboBox3})
        connect(box, &QComboBox::activated, this, [this, box] { saveLastChoices({box}); });
    connect(SpeedButton1, &QToolButton::clicked, this, &MoneyEntryDialog::openNames);
    connect(Button1, &QPushButton::clicked, this, [this] { save(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    setEnterChain({AdvComboBox1, AdvEdit1, AdvComboBox2, AdvComboBox3, AdvEdit2, Button1});
}

// Translates a key press into the one character amountKey() judges, together with the present text
// and whether some of it is selected. Returning true swallows the key; everything else goes on to
// the base class.
bool MoneyEntryDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == AdvEdit1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        QChar typed;
        if (key->key() == Qt::Key_Backspace) typed = QLatin1Char('\b');
        else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) typed = QLatin1Char('\r');
        else if (!key->text().isEmpty() && key->text().at(0).isPrint() && !(key->modifiers() & Qt::ControlModifier))
            typed = key->text().at(0);
        // Cursor keys, Delete and the editing shortcuts are no typed characters: they pass.
        if (!typed.isNull() && amountKey(AdvEdit1->text(), AdvEdit1->hasSelectedText(), typed) == AmountKey::Drop)
            return true;
    }
    return FormBase::eventFilter(watched, event);
}

// Only fills the boxes. The record's id is not part of it, so a caller changing a record must also
// call setTag(), or save() would send the values as a new record.
void MoneyEntryDialog::showRecord(const QString& name, const QString& amountText, const QString& employee,
                                  const QString& account, const QString& remark, const QString& date)
{
    chooseListed(AdvComboBox1, name);
    AdvEdit1->setText(amountText);
    chooseListed(AdvComboBox2, employee);
    chooseListed(AdvComboBox3, account);
    AdvEdit2->setText(remark);
    showDate(DateTimePicker1, date);
}

// Collects the boxes as they stand, with the tag as id. An amount that does not read as a number
// becomes zero here, which is why save() tests the text before calling this.
RecordInput MoneyEntryDialog::input() const
{
    RecordInput in;
    in.id = m_tag;
    in.name = AdvComboBox1->currentText();
    in.employee = AdvComboBox2->currentText();
    in.account = AdvComboBox3->currentText();
    in.remark = AdvEdit2->text();
    in.date = DateTimePicker1->date();
    in.amount = amountOf(AdvEdit1->text()).value_or(Currency());
    return in;
}

// Goes from amount check to refusal check to server call, stopping at the first failure with the
// dialog still open. Only an accepted call closes it, and the list window takes that as its sign
// to query again.
bool MoneyEntryDialog::save()
{
    // A blank amount is treated as zero instead of being reported as incorrect.
    if (AdvEdit1->text().trimmed().isEmpty()) AdvEdit1->setText(QStringLiteral("0"));
    if (!amountOf(AdvEdit1->text())) {
        // The caption ends in a full-width colon; chopped(1) removes it, so "付款金额：" gives
        // "付款金额不正确，请重新输入！".
        ui::info(m_side.amountCaption.chopped(1) + QStringLiteral("不正确，请重新输入！"));
        AdvEdit1->setFocus();
        return false;
    }
    const RecordInput in = input();
    int field = 0;
    const QString refusal = recordRefusal(m_side, in, &field);
    if (!refusal.isEmpty()) {
        ui::info(refusal);
        // The order must match the field numbers of recordRefusal(): 1 name, 2 employee, 3
        // account. A missing account sets field to 3 and so focuses boxes[2].
        QWidget* const boxes[] = {AdvComboBox1, AdvComboBox2, AdvComboBox3};
        boxes[field - 1]->setFocus();
        return false;
    }
    PublicState& s = pub();
    const rpc::Variant packet = recordPacket(m_side, in, s.U_Name, s.Chain_Name);
    if (!callServerChecked([&] { return s._Server->Update_Money_FyZc(s.Client_Database, s.Result_Str, packet); }))
        return false;
    accept();
    return true;
}

// Names may be added, renamed or deleted in the list, so the box is refilled afterwards and the
// earlier choice looked up again by its text. If that name was renamed or deleted, the box ends up
// empty and save() refuses until another is chosen.
void MoneyEntryDialog::openNames()
{
    const QString chosen = AdvComboBox1->currentText();
    {
        TF_Set_Fy_Sr names(this);
        names.open(m_side.kindText);
        showNames(names);
    }
    Load_FyZc(AdvComboBox1, m_side.zt);
    chooseListed(AdvComboBox1, chosen);
}

// ---- MoneyRecordsForm

MoneyRecordsForm::MoneyRecordsForm(Kind kind, QWidget* parent)
    : FormBase(sideOf(kind).listForm, sideOf(kind).listCaption, parent), m_side(sideOf(kind))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    Button_Add = commandButton(this, "Button_Add", m_side.addCommand + QStringLiteral("(F2)"));
    Button_Export = commandButton(this, "Button_Export", QStringLiteral("导出(F3)"));
    Button_Print = commandButton(this, "Button_Print", QStringLiteral("打印(F4)"));
    Button_Exit = commandButton(this, "Button_Exit", QStringLiteral("退出(Esc)"));
    layout->addLayout(commandRow({Button_Add, Button_Export, Button_Print, Button_Exit}));
    const PeriodBar bar = addPeriodBar(this, layout, m_side.nameCaption, QStringLiteral("AdvComboBox1"));
    DateTimePicker1 = bar.from;
    DateTimePicker2 = bar.to;
    AdvComboBox1 = bar.box;
    Button_Query = bar.query;
    Button_More = bar.more;
    // The filter is filled with the names of this side, starting on the entry for all names.
    refillFilter(AdvComboBox1, lists::expenseIncomeKinds(m_side.zt), kAll);

    RzPageControl1 = makePageControl(this, QStringLiteral("RzPageControl1"));
    // moneyGrid() is given the address of the menu pointer and sets it, so both grids must be made
    // before actions are added to PopupMenu1 and PopupMenu2 below.
    DBGridEh1 = moneyGrid(
        RzPageControl1, "DBGridEh1", &summarySet,
        {textColumn("mc", m_side.nameTitle, 200), moneyColumn("zje", QStringLiteral("发生金额"), 110)}, &PopupMenu1);
    DBGridEh2 = moneyGrid(
        RzPageControl1, "DBGridEh2", &detailSet,
        counted({textColumn("mc", m_side.nameTitle, 150), textColumn("rq", QStringLiteral("单据日期"), 90),
                 moneyColumn("je", m_side.amountTitle, 90), textColumn("Personnel_Name", QStringLiteral("经办人"), 70),
                 textColumn("Settlement", m_side.accountTitle, 90), textColumn("jrrq", QStringLiteral("制单日期"), 140),
                 textColumn("bz", QStringLiteral("备注"), 200)}),
        &PopupMenu2);
    // The page order matters: activeGrid() and viewDetail() take index 1 to be the detail page.
    addGridPage(RzPageControl1, DBGridEh1, m_side.summaryTab);
    addGridPage(RzPageControl1, DBGridEh2, m_side.detailTab);
    layout->addWidget(RzPageControl1, 1);
    layout->addWidget(makeLabel(this, QStringLiteral("StatusBar1"), m_side.statusText));

    PopupMenu1->addAction(m_side.addCommand, this, &MoneyRecordsForm::addRecord);
    PopupMenu1->addAction(QStringLiteral("查看明细"), this, &MoneyRecordsForm::viewDetail);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("导    出"), this, [this] { SaveExcel(DBGridEh1); });
    PopupMenu1->addAction(QStringLiteral("打    印"), this, [this] { PrintGrid(DBGridEh1, m_side.summaryTab); });
    PopupMenu2->addAction(m_side.addCommand, this, &MoneyRecordsForm::addRecord);
    PopupMenu2->addAction(m_side.changeCommand, this, &MoneyRecordsForm::changeRecord);
    PopupMenu2->addAction(m_side.deleteCommand, this, &MoneyRecordsForm::deleteRecord);
    PopupMenu2->addSeparator();
    PopupMenu2->addAction(QStringLiteral("导    出"), this, [this] { SaveExcel(DBGridEh2); });
    PopupMenu2->addAction(QStringLiteral("打    印"), this, [this] { PrintGrid(DBGridEh2, m_side.detailTab); });
    PopupMenu2->addAction(QStringLiteral("设置显示列"), this, [this] { SeTtitle(DBGridEh2); });

    connect(Button_Query, &QPushButton::clicked, this, &MoneyRecordsForm::query);
    connect(Button_Add, &QPushButton::clicked, this, &MoneyRecordsForm::addRecord);
    connect(Button_Export, &QPushButton::clicked, this, [this] { SaveExcel(activeGrid()); });
    connect(Button_Print, &QPushButton::clicked, this,
            [this] { PrintGrid(activeGrid(), RzPageControl1->tabText(RzPageControl1->currentIndex())); });
    connect(Button_Exit, &QPushButton::clicked, this, [this] { onEscape(); });
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &MoneyRecordsForm::viewDetail);
    connect(DBGridEh2, &QAbstractItemView::doubleClicked, this, &MoneyRecordsForm::changeRecord);

    // Both calls work on the form as a whole, so they follow the creation of the two grids.
    SetDBGrid(this);
    KeepGridLayouts(this);
    resize(900, 560);
}

// The data sets are members and are destroyed before the base class deletes the child widgets.
// Without detaching, the grids would for a while point at data sets that no longer exist.
MoneyRecordsForm::~MoneyRecordsForm()
{
    DBGridEh1->setDataSet(nullptr);
    DBGridEh2->setDataSet(nullptr);
}

// Export and print, by button or by key, go through this so that they act on the page the user is
// looking at.
DataGrid* MoneyRecordsForm::activeGrid() const { return RzPageControl1->currentIndex() == 1 ? DBGridEh2 : DBGridEh1; }

RecordFilter MoneyRecordsForm::filter() const
{
    return {DateTimePicker1->date(), DateTimePicker2->date(), filterText(AdvComboBox1)};
}

// Reads the filter once so that summary and detail cover the same period and name. If the summary
// fails, the detail is not requested and keeps its former rows.
void MoneyRecordsForm::query()
{
    const RecordFilter f = filter();
    ui::BusyCursor busy;
    if (!Select_SQL(recordSummarySql(m_side, f), summarySet)) return;
    Select_SQL(recordDetailSql(m_side, f), detailSet);
}

// The entry dialog may have changed the name list through openNames(), so its items are taken over
// into the filter while the current filter text is passed along as the one to keep.
void MoneyRecordsForm::refillNames(const MoneyEntryDialog& entry)
{
    refillFilter(AdvComboBox1, itemsOf(entry.AdvComboBox1), AdvComboBox1->currentText());
}

void MoneyRecordsForm::addRecord()
{
    MoneyEntryDialog entry(m_side.kind, this);
    if (showEntry(entry) != QDialog::Accepted) return;
    refillNames(entry);
    query();
}

// Serves both the menu and a double click on the detail grid, so the right is tested here and not
// at the callers. Without a current row nothing happens.
void MoneyRecordsForm::changeRecord()
{
    if (!TestRight(m_side.changeRight)) return;
    if (!detailSet.active() || detailSet.isEmpty()) return;
    // The id is kept in a local because query() replaces the rows of detailSet; it then serves as
    // the dialog's tag and to find the record again.
    const qint64 id = fieldText(detailSet, "id").toLongLong();
    MoneyEntryDialog entry(m_side.kind, this);
    entry.setWindowTitle(m_side.changeCaption);
    // The amount is shown with two decimals, so a stored 12.5 appears as "12.50".
    entry.showRecord(fieldText(detailSet, "mc"), detailSet.fieldByName(QStringLiteral("je")).asCurrency().toFixed(2),
                     fieldText(detailSet, "Personnel_Name"), fieldText(detailSet, "Settlement"),
                     fieldText(detailSet, "bz"), fieldText(detailSet, "rq"));
    entry.setTag(id);
    if (showEntry(entry) != QDialog::Accepted) return;
    refillNames(entry);
    query();
    // The query may have failed, hence the test, and the changed record may now lie outside the
    // period or name filter, in which case there is no row to locate.
    if (detailSet.active()) detailSet.locate(QStringLiteral("id"), Value(id));
}

// Tests the right, then the row, then asks the user, so the question appears only when the delete
// could go ahead.
void MoneyRecordsForm::deleteRecord()
{
    if (!TestRight(m_side.deleteRight)) return;
    if (!detailSet.active() || detailSet.isEmpty()) return;
    if (!ui::confirm(m_side.deleteQuestion)) return;
    // Name and amount are read while the row is still current, because the log entry needs them
    // after the delete. The log is written only once the statement has succeeded.
    const QString name = fieldText(detailSet, "mc");
    const QString amount = fieldText(detailSet, "je");
    if (!Exec_SQL(deleteRecordSql(fieldText(detailSet, "id").toLongLong()))) return;
    InsertLog(recordDeletedLog(m_side, name, amount));
    detailSet.deleteRecord();
}

// Turns the current summary row into the name filter and queries again, so both pages are narrowed
// to that name, then shows the detail page.
void MoneyRecordsForm::viewDetail()
{
    if (!summarySet.active() || summarySet.isEmpty()) return;
    const int at = AdvComboBox1->findText(fieldText(summarySet, "mc"));
    // findText() gives -1 for a name that is not in the filter; index 0, the entry for all names,
    // is used then, so the detail still includes the wanted records.
    AdvComboBox1->setCurrentIndex(at >= 0 ? at : 0);
    query();
    RzPageControl1->setCurrentIndex(1);
}

// Handles the plain function keys named in the status line. With a modifier held, or for other
// keys such as Esc, the base class decides.
void MoneyRecordsForm::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_F2:
            addRecord();
            return;
        case Qt::Key_F3:
            SaveExcel(activeGrid());
            return;
        case Qt::Key_F4:
            PrintGrid(activeGrid(), RzPageControl1->tabText(RzPageControl1->currentIndex()));
            return;
        default:
            break;
        }
    }
    FormBase::keyPressEvent(event);
}

}   // namespace qm::cashflow
