/*
 * Builds the common entry window and takes a document from its first line to the server and on to
 * the next blank sheet. Changes to the lines come back through a dataset listener into
 * linesTouched, which refreshes the warehouse lock, the sources and the amounts before subclasses
 * hear of it. A save runs as one chain of checks, prompt, send, print and next sheet, with virtual
 * hooks between the steps. The save key outlives a failed send, so a retry can be matched with the
 * earlier attempt. The helpers for the money panel and the amounts are set-up calls for a subclass
 * and build on each other.
 */
#include "backoffice/documents/DocumentForm.h"
#include "backoffice/documents/DocumentTools.h"
#include "core/docs/SerialNumbers.h"
#include "core/docs/ui/TF_Hint.h"
#include "core/forms/FormRows.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/system/Processes.h"

#include <QCheckBox>
#include <algorithm>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::documents {

DocumentForm::DocumentForm(const QString& formName, const QString& caption, docs::FormKind kind,
                           docs::PacketLayout lineLayout, QWidget* parent, const Tools& tools)
    : FormBase(formName, caption, parent), m_kind(kind), m_lineLayout(lineLayout)
{
    // The line fields exist before the grid is attached to the dataset further down.
    docs::createLines(m_lines, lineLayout);
    auto* layout = new QVBoxLayout(this);
    m_head = new QWidget(this);
    m_head->setObjectName(QStringLiteral("RzPanel1"));
    layout->addWidget(m_head);

    m_toolRow = new QHBoxLayout;
    m_serialLabel = new QLabel(tools.serialCaption, this);
    m_serial = makeEdit(this, tools.serialName);
    m_serial->setToolTip(tools.serialHint);
    m_discountLabel = new QLabel(tools.discountCaption, this);
    m_discount = makeNumericEdit(this, tools.discountName, 3, false);
    m_discount->setText(QStringLiteral("1.000"));
    // A hidden button is still created, so the bar and the click connections below have a real
    // widget for each tool.
    const auto button = [this](const LineButton& b) {
        QPushButton* made = makeButton(this, b.name, b.text);
        if (!b.shown) made->hide();
        return made;
    };
    m_add = button(tools.add);
    m_change = button(tools.change);
    m_delete = button(tools.remove);
    forms::addBar(m_toolRow, this,
                  {{m_serialLabel},
                   forms::Cell(m_serial).stretched(2),
                   {m_discountLabel},
                   {m_discount},
                   {m_add},
                   {m_change},
                   {m_delete}});
    if (!tools.serialShown) {
        m_serialLabel->hide();
        m_serial->hide();
    }
    if (!tools.discountShown) {
        m_discountLabel->hide();
        m_discount->hide();
    }
    layout->addLayout(m_toolRow);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setDataSet(&m_lines);
    m_grid->setFooterVisible(true);
    layout->addWidget(m_grid, 1);

    m_saveRow = new QHBoxLayout;
    m_print = makeCheckBox(this, QStringLiteral("CheckBox2"), QStringLiteral("保存后打印单据"), true);
    m_save = makeButton(this, "Button1", QStringLiteral("保存(F5)"));
    m_exit = makeButton(this, "Button2", QStringLiteral("退出(Esc)"));
    forms::addBar(m_saveRow, this, {{m_print}, forms::Cell::gap().stretched(1), {m_save}, {m_exit}});
    layout->addLayout(m_saveRow);

    // addLine is virtual and called only at the click, so the subclass's override runs although
    // the connection is made in the base constructor.
    connect(m_add, &QPushButton::clicked, this, [this] { addLine(); });
    connect(m_change, &QPushButton::clicked, this, [this] { changeLine(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { deleteLine(); });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_exit, &QPushButton::clicked, this, [this] { onEscape(); });
    connect(m_serial, &QLineEdit::returnPressed, this, [this] {
        const QString serial = m_serial->text().trimmed();
        if (!serial.isEmpty()) serialEntered(serial);
    });
    // Waits for the end of the entry: a half-typed "0." reads as 0 and would at once be replaced
    // by 1.000.
    connect(m_discount, &QLineEdit::editingFinished, this, [this] { Update_Bdzk(); });
    // clicked comes from the operator only, not from setChecked, so restoring the stored choice at
    // the end of the constructor writes nothing back.
    connect(m_print, &QCheckBox::clicked, this, [this] { saveLastChoices({m_print}); });
    // Totals follow a line posted, deleted or the lines emptied; not every keystroke of an edit.
    m_lines.addListener([this](DataSet::Change c) {
        if (c == DataSet::Change::Data || c == DataSet::Change::Structure
            || (c == DataSet::Change::Record && m_lines.state() == DataSet::State::Browse))
            linesTouched();
    });
    loadLastChoices({m_print});
}

DocumentForm::~DocumentForm() = default;

// Without this call m_amounts stays null, and linesTouched, chooseSaveMode and save skip their
// money steps.
void DocumentForm::setAmounts(DocumentAmounts::Mode mode) { m_amounts = std::make_unique<DocumentAmounts>(mode); }

// The position is read before anything is removed. The grid follows the tool row, so with both
// gone the returned index is where a replacement goes to stand in their place.
int DocumentForm::moveLinesInto(QVBoxLayout* page)
{
    auto* outer = static_cast<QVBoxLayout*>(layout());
    const int at = outer->indexOf(m_toolRow);
    outer->removeItem(m_toolRow);
    // addLayout turns down a layout that still has a parent, so the tool row must be free before
    // the page takes it.
    m_toolRow->setParent(nullptr);
    outer->removeWidget(m_grid);
    page->addLayout(m_toolRow);
    page->addWidget(m_grid, 1);
    return at;
}

// Inserting at the save row's index puts the panel directly above that row, whatever stands before
// it. Call it once, ahead of addMoneyRows.
QWidget* DocumentForm::addMoneyPanel(const QList<QList<money::Place>>& rows)
{
    m_money = new QWidget(this);
    m_money->setObjectName(QStringLiteral("RzPanel3"));
    money::addRows(m_money, new QGridLayout(m_money), rows);
    auto* outer = static_cast<QVBoxLayout*>(layout());
    outer->insertWidget(outer->indexOf(m_saveRow), m_money);
    return m_money;
}

// Needs the panel and its grid layout from addMoneyPanel; m_money is null until then. firstRow
// should lie below the rows already placed.
void DocumentForm::addMoneyRows(const QList<QList<money::Place>>& rows, int firstRow)
{
    money::addRows(m_money, static_cast<QGridLayout*>(m_money->layout()), rows, firstRow);
}

// textEdited reports typing but not setText, so show may rewrite these same boxes without starting
// the handlers again. setAmounts must have run before the first keystroke, since both handlers use
// m_amounts directly.
void DocumentForm::followTypedAmounts(NumericEdit* received, NumericEdit* discount, const std::function<void()>& show)
{
    connect(received, &QLineEdit::textEdited, this, [this, received, show] {
        m_amounts->receivedTyped(received->money());
        show();
    });
    connect(discount, &QLineEdit::textEdited, this, [this, discount, show] {
        m_amounts->discountTyped(discount->money());
        show();
    });
}

void DocumentForm::rememberEmployee(QComboBox* employees)
{
    // In the second case the connection is made before the default is selected, so that selection
    // is itself stored when it changes the index.
    if (pub().Ht_Myyg.isEmpty()) rememberChoices({employees});
    else connect(employees, &QComboBox::currentIndexChanged, this, [this, employees] { saveLastChoices({employees}); });
    selectDefaultEmployee(employees);
}

void DocumentForm::lockWarehouseWhileLines(QComboBox* warehouse)
{
    m_warehouse = warehouse;
    // Applies the lock at once for lines already present; this also recomputes the amounts and
    // emits linesChanged.
    linesTouched();
}

void DocumentForm::rememberChoices(const QList<QComboBox*>& combos)
{
    QList<QWidget*> widgets;
    for (QComboBox* c : combos) widgets << c;
    // Read back before the connections are made, otherwise restoring a choice would write it
    // again.
    loadLastChoices(widgets);
    for (QComboBox* c : combos) connect(c, &QComboBox::currentIndexChanged, this, [this, c] { saveLastChoices({c}); });
}

void DocumentForm::selectDefaultEmployee(QComboBox* employees)
{
    const QString own = pub().Ht_Myyg;
    if (own.isEmpty()) return;
    const int i = employees->findText(own);
    // A default employee who is not in the list leaves the current selection as it is.
    if (i >= 0) employees->setCurrentIndex(i);
}

void DocumentForm::setLineColumns(const QList<GridColumn>& columns) { m_grid->setColumns(columns); }

// The namespace is spelled out because the member of the same name hides the free function here.
void DocumentForm::addCellButton(const QString& fieldName, const QString& text, std::function<void(int row)> action)
{
    documents::addCellButton(m_grid, fieldName, text, std::move(action));
}

// One target per widget: a second call with the same `from` replaces the first.
void DocumentForm::enterMovesTo(QWidget* from, QWidget* to) { m_enterMoves.insert(from, to); }

bool DocumentForm::onEnter(QWidget* focused)
{
    for (auto it = m_enterMoves.begin(); it != m_enterMoves.end(); ++it) {
        // Focus may sit in a child, such as the line edit inside an editable combo box, and still
        // counts as the registered widget.
        if (focused != it.key() && !it.key()->isAncestorOf(focused)) continue;
        // When the target is disabled or hidden, Enter is still consumed and the focus stays where
        // it is; the form's own chain is not tried.
        if (it.value()->isEnabled() && it.value()->isVisibleTo(this)) it.value()->setFocus(Qt::TabFocusReason);
        return true;
    }
    return FormBase::onEnter(focused);
}

// Goes by the fields of the line, so values with no matching field are dropped. Names match
// without regard to case: a key "DZL" fills the field dzl.
void DocumentForm::appendLine(const QHash<QString, Value>& values)
{
    m_lines.append();
    for (const FieldDef& f : m_lines.fieldDefs()) {
        for (auto it = values.begin(); it != values.end(); ++it)
            if (it.key().compare(f.name, Qt::CaseInsensitive) == 0) m_lines.setValue(f.name, it.value());
    }
    // A line that arrives without a discount factor gets 1, meaning no discount.
    if (m_lines.fieldByName(QStringLiteral("dzl")).isNull()) m_lines.setValue(QStringLiteral("dzl"), 1.0);
    m_lines.post();
}

void DocumentForm::linesTouched()
{
    const bool empty = m_lines.isEmpty();
    if (m_warehouse) m_warehouse->setEnabled(empty);
    if (empty) {
        // An emptied document is saved as a new one.
        temporarySource.clear();
        orderSource.clear();
    }
    // The amounts are brought up to date before the signal, so a slot that reads the due or the
    // owing sees the new total.
    if (m_amounts) m_amounts->linesChanged(docs::linesTotal(m_lines));
    emit linesChanged();
}

// The box holds a factor, not a percentage: 0.85 is applied and shown as 0.850, while 85 is above
// 1 and becomes 1.000. Rewriting the text does not emit editingFinished, so this does not call
// itself.
void DocumentForm::Update_Bdzk()
{
    bool ok = false;
    double factor = m_discount->text().trimmed().toDouble(&ok);
    if (!ok || factor <= 0 || factor > 1) factor = 1;
    m_discount->setText(QString::number(factor, 'f', 3));
    ControlsDisabled quiet(m_lines);
    for (int r = 0; r < m_lines.recordCount(); ++r) {
        // Record numbers start at 1, the loop at 0.
        m_lines.setRecNo(r + 1);
        m_lines.edit();
        m_lines.setValue(QStringLiteral("dzl"), factor);
        // The amount is recomputed before the post, so factor and amount enter the line together.
        docs::setLineAmount(m_lines);
        m_lines.post();
    }
}

// The conditions are closures that save() evaluates in list order, so each sees the form as it is
// at that moment.
QList<DocumentForm::SaveCheck> DocumentForm::saveChecks()
{
    return {{[this] { return !m_lines.isEmpty(); }, QStringLiteral("请选择商品信息！"), m_grid}};
}

DocumentForm::SaveCheck DocumentForm::chosen(Choice what, QComboBox* box)
{
    const QString told = what == Choice::Warehouse ? QStringLiteral("请选择出货仓库！")
        : what == Choice::Employee                 ? QStringLiteral("请选择经办人！")
                                                   : QStringLiteral("请选择付款方式！");
    // Tests the text and not the index, so a selected blank entry counts as nothing chosen, just
    // like no selection.
    return {[box] { return !box->currentText().isEmpty(); }, told, box};
}

bool DocumentForm::chooseSaveMode(bool* temporary)
{
    *temporary = false;
    // Without the prompt the save is a posting: true is returned with *temporary still false.
    if (!asksSaveMode()) return true;
    TF_Hint hint(this);
    const QStringList captions = hintCaptions();
    for (int i = 0; i < captions.size() && i < 4; ++i) hint.setCaption(i + 1, captions[i]);
    if (m_amounts) {
        hint.setAmount(1, m_amounts->due());
        hint.setAmount(2, m_amounts->received());
        hint.setAmount(3, m_amounts->discount());
        hint.setAmount(4, m_amounts->owing());
        hint.setAmount(5, m_amounts->deducted());
    }
    if (!mayPost()) hint.forbidPosting();
    // False here means the operator backed out, and save() stops with nothing sent.
    if (hint.exec() != QDialog::Accepted) return false;
    *temporary = hint.temporarySave();
    return true;
}

std::vector<rpc::Variant> DocumentForm::packets(bool temporary)
{
    // Serial lines first, so that the due the header carries is the total of the lines sent.
    docs::prepareLines(m_kind, m_lines);
    // The save key takes in the lines as well, so they must be in their prepared form by now.
    buildHeaderPacket(temporary);
    // A temporary document travels as every save but the exchange does: lines, then header.
    return docs::packetsInWireOrder(temporary ? docs::FormKind::Sale : m_kind, m_header, m_lines);
}

void DocumentForm::buildHeaderPacket(bool temporary)
{
    const docs::PacketLayout layout = headerLayout(temporary);
    QHash<QString, Value> values = headerValues(temporary);
    docs::buildHeader(m_header, layout, values);
    // Only the document headers carry it (an order's and a temporary header have none): the
    // key of what is sent now, a new one when anything differs from the last attempt.
    const QString key = QStringLiteral("Save_Key");
    const QList<FieldDef>& fields = docs::packetFields(layout);
    m_keyed = std::any_of(fields.begin(), fields.end(), [&](const FieldDef& f) { return f.name == key; });
    if (m_keyed) {
        // The header is built twice: first without the key, because the key is derived from the
        // header's content, then again with the key among the values.
        values.insert(key, m_saveKey.forContent({&m_lines, &m_header}));
        docs::buildHeader(m_header, layout, values);
    }
}

// Relies on the order packets() gives a temporary document: p[0] the lines, p[1] the header.
int DocumentForm::callTemporary(const std::vector<rpc::Variant>& p)
{
    PublicState& s = pub();
    return s._Server->Save_Temp_Dj(s.Client_Database, s.Result_Str, p[0], p[1]);
}

DocumentForm::Sent DocumentForm::send(bool temporary, QString* number)
{
    ui::BusyCursor busy;
    try {
        // Checked ahead of the connection, as it needs only the lines at hand. A temporary save
        // may hold repeated serials.
        if (!temporary && refusesRepeatedSerials()) {
            QString repeated;
            repeated = PD_Chcf(m_lines);
            if (!repeated.isEmpty()) {
                ui::showMessage(QStringLiteral("本地提示：\r下列串重复输入：") + repeated);
                return Sent::Not;
            }
        }
        if (!Test_Net()) {
            ui::showMessage(QStringLiteral("本地提示：\r连接服务器失败！"));
            return Sent::Not;
        }
        // Building the packets also sets m_keyed, so it has to come before the test below.
        const std::vector<rpc::Variant> p = packets(temporary);
        PublicState& s = pub();
        if (!temporary && m_keyed) {
            // Under its key a posting whose answer was lost is asked after before anything else.
            const docs::KeyedSave saved = m_saveKey.save([&](QString* n) { return callPost(p, n); });
            if (saved.end == docs::KeyedSave::End::Refused) ui::showMessage(postRefusal(saved.result, s.Result_Str));
            if (saved.end != docs::KeyedSave::End::Saved) return Sent::Not;
            *number = saved.number;
            return saved.otherContent ? Sent::EarlierContent : Sent::Saved;
        }
        s.iRet = temporary ? callTemporary(p) : callPost(p, number);
        if (s.iRet != 0) {
            ui::showMessage(temporary ? QStringLiteral("服务器返回提示！") + s.Result_Str
                                      : postRefusal(s.iRet, s.Result_Str));
            return Sent::Not;
        }
        return Sent::Saved;
    } catch (const std::exception& e) {
        ui::showMessage(QStringLiteral("本地提示：\r") + QString::fromUtf8(e.what()));
        return Sent::Not;
    }
}

// Stopped means nothing was sent; Refused means send() did not succeed, and the lines and save key
// are kept for another try.
DocumentForm::Outcome DocumentForm::save()
{
    for (const SaveCheck& c : saveChecks()) {
        if (c.passes()) continue;
        ui::messageBox(c.message, ui::kCaptionInfo, ui::Icon::Information);
        if (c.focus) c.focus->setFocus();
        return Outcome::Stopped;
    }
    if (m_amounts && m_amounts->owing() < Currency()) {
        if (negativeOwing() == NegativeOwing::Refused) {
            ui::messageBox(QStringLiteral("欠款金额不能为负数，请调整后再保存！"), ui::kCaptionInfo,
                           ui::Icon::Information);
            return Outcome::Stopped;
        }
        if (negativeOwing() == NegativeOwing::Ask
            && !ui::confirm(QStringLiteral("欠款金额为负数，系统将自动保存成预付款，是否确定继续?")))
            return Outcome::Stopped;
    }
    bool temporary = false;
    if (!chooseSaveMode(&temporary)) return Outcome::Stopped;
    // Runs for both kinds of save, and also when the posting is then stopped by the right or by
    // beforePost.
    saveChosen(temporary);
    // A temporary save needs neither the right nor beforePost. The right is asked first, so
    // beforePost does not run without it.
    if (!temporary && (!mayPost() || !beforePost())) return Outcome::Stopped;
    QString number;
    const Sent sent = send(temporary, &number);
    if (sent == Sent::Not) return Outcome::Refused;
    m_saveKey.clear();
    // Printing and afterPosted come before nextSheet, which empties the lines they may still want
    // to read. A temporary save leaves the number empty and prints nothing.
    if (!temporary && m_print->isChecked() && !number.isEmpty()) printPosted(number);
    // The form's figures are not those of a document booked earlier with other content.
    if (!temporary && sent == Sent::Saved) afterPosted();
    // While the flag is set askClose does not ask, so a close during this step goes through
    // without a question.
    m_justSaved = true;
    nextSheet();
    m_justSaved = false;
    if (!isDocked()) {
        m_justSaved = true;
        accept();
    }
    return Outcome::Saved;
}

void DocumentForm::nextSheet()
{
    // Cleared here too, so that a sheet started afresh without a save does not carry on the old
    // document's key.
    m_saveKey.clear();
    m_lines.emptyDataSet();
    temporarySource.clear();
    orderSource.clear();
    m_serial->clear();
    m_discount->setText(QStringLiteral("1.000"));
}

// False only when there is no row to delete; a declined question still returns true.
bool DocumentForm::deleteLine()
{
    if (m_lines.isEmpty() || m_grid->currentRow() < 0) return false;
    if (!ui::confirm(QStringLiteral("是否要删除该商品信息?"))) return true;
    // The record is set from the grid's row, which counts from 0: row 2 is record 3.
    m_lines.setRecNo(m_grid->currentRow() + 1);
    m_lines.deleteRecord();
    return true;
}

bool DocumentForm::askClose()
{
    if (m_justSaved || m_lines.isEmpty()) return true;
    return ui::confirm(closingQuestion());
}

// Returns true even when the entry is hidden, so the key is consumed without effect; F8 to F10 do
// the same.
bool DocumentForm::onF5()
{
    if (entryShown()) save();
    return true;
}

bool DocumentForm::onF8()
{
    if (entryShown()) addLine();
    return true;
}

bool DocumentForm::onF9()
{
    if (entryShown()) changeLine();
    return true;
}

bool DocumentForm::onF10()
{
    if (entryShown()) deleteLine();
    return true;
}

bool DocumentForm::onEscape()
{
    if (!askClose()) return true;
    SaveGridLayouts(this);
    m_justSaved = true;   // asked already
    // A docked form cannot end itself as a dialog and asks its host to close it; the flag covers a
    // closeEvent raised on the way.
    if (isDocked()) emit closeRequested();
    else reject();
    m_justSaved = false;
    return true;
}

void DocumentForm::keyPressEvent(QKeyEvent* event)
{
    // With the entry hidden these two keys are swallowed; with a modifier held they go on to the
    // base class.
    if (!entryShown() && event->modifiers() == Qt::NoModifier
        && (event->key() == Qt::Key_F2 || event->key() == Qt::Key_F3))
        return;
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F2) {
        m_serial->setFocus();
        // The old text is selected so that the next scan or entry replaces it.
        m_serial->selectAll();
        return;
    }
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F3) {
        m_discount->setFocus();
        m_discount->selectAll();
        return;
    }
    FormBase::keyPressEvent(event);
}

void DocumentForm::closeEvent(QCloseEvent* event)
{
    if (!askClose()) {
        event->ignore();
        return;
    }
    SaveGridLayouts(this);
    FormBase::closeEvent(event);
}

void DocumentForm::showEvent(QShowEvent* event)
{
    // Restored at the first show, when a subclass constructor has had its chance to set the
    // columns, and only once, so that showing the form again keeps the operator's changes.
    if (!m_layoutRestored) {
        RestoreGridLayouts(this);
        m_layoutRestored = true;
    }
    FormBase::showEvent(event);
}

}   // namespace qm::documents
