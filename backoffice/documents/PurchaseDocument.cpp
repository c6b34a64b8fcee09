/*
 * Builds and runs the entry form for supplier documents; a Setup supplies what differs between
 * them, such as captions, rights, amount mode and print kind. SelectGhs sets the supplier,
 * Update_CDS appends lines, and amounts() holds the sums. Changed lines, typed sums, another
 * payment method and another supplier all lead to showAmounts, which brings the boxes up to date.
 * The constructor does not finish the form: setColumns gives the grid its columns and editors, and
 * openingDone applies the payment method and loads the first supplier. Saving and printing read
 * the head boxes, GhsID and amounts().
 */
#include "backoffice/documents/PurchaseDocument.h"
#include "backoffice/documents/DocumentTools.h"
#include "backoffice/documents/SaleParts.h"
#include "backoffice/documents/SalesQueries.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/settings/SystemForms.h"
#include "core/forms/FormRows.h"
#include "core/forms/Widgets.h"
#include "core/docs/SerialNumbers.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/pickers/Pickers.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"
#include "platform/ini/IniFile.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"
#include "core/docs/DocumentPackets.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QAction>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace qm::documents {

namespace {

// Selects the entry or leaves the box without a selection.
void selectText(QComboBox* box, const QString& text) { box->setCurrentIndex(box->findText(text)); }

// The text typed into a cell of the price, quantity and serial columns goes to the form, which
// decides what it changes; the grid's own write-back is not used.
class CellEditor : public QStyledItemDelegate {
public:
    CellEditor(QString field, std::function<void(int, const QString&, const QString&)> edited, QObject* parent)
        : QStyledItemDelegate(parent), m_field(std::move(field)), m_edited(std::move(edited))
    {}
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        // The model is not written here, so a text the form turns down leaves the old value in
        // place.
        if (auto* line = qobject_cast<QLineEdit*>(editor)) m_edited(index.row(), m_field, line->text());
    }

private:
    QString m_field;
    // Row counted from 0, field name, typed text.
    std::function<void(int, const QString&, const QString&)> m_edited;
};

// Enter, Space and a double click in the supplier box open the picker.
class SupplierBoxKeys : public QObject {
public:
    // Owned by the box and deleted with it, so the creator need not keep the pointer.
    SupplierBoxKeys(QLineEdit* box, QPushButton* find) : QObject(box), m_find(find) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // click() does nothing on a disabled button, so keys and mouse obey the same lock as the
        // button. Returning true also keeps a Space from being typed into the box.
        if (e->type() == QEvent::MouseButtonDblClick) {
            m_find->click();
            return true;
        }
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                m_find->click();
                return true;
            }
        }
        return false;
    }

private:
    QPushButton* m_find;
};

// A double click on the grid's empty area; `handled` says whether it took it.
class EmptyGridDoubleClick : public QObject {
public:
    // Item views receive their mouse events on the viewport, so a filter on the grid itself would
    // not see the double click.
    EmptyGridDoubleClick(QWidget* viewport, std::function<bool()> handled)
        : QObject(viewport), m_handled(std::move(handled))
    {
        viewport->installEventFilter(this);
    }

protected:
    // The callback is asked only for a double click. When it answers false the event goes on to
    // the grid, which can then emit doubleClicked.
    bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::MouseButtonDblClick && m_handled(); }

private:
    std::function<bool()> m_handled;
};

}   // namespace

// The order matters: widgets first, then the amounts, then the list contents and stored choices,
// and the signal connections last.
PurchaseDocumentForm::PurchaseDocumentForm(const Setup& setup, QWidget* parent)
    : DocumentForm(setup.formName, setup.caption, setup.kind, docs::PacketLayout::Lines, parent, setup.tools),
      Temp_ID(temporarySource), m_setup(setup)
{
    QWidget* head = headPanel();
    AdvEdit_ghsmc = makeEdit(head, QStringLiteral("AdvEdit_ghsmc"));
    AdvEdit_ghsmc->setToolTip(QStringLiteral("可以输入供货商编号、名称或名称简拼查询"));
    SpeedButton1 = makeButton(head, "SpeedButton1", QStringLiteral("查找"), QStringLiteral("查找供货商"));
    AdvEdit_lxr = makeEdit(head, QStringLiteral("AdvEdit_lxr"), {}, true);
    AdvEdit_lxdh = makeEdit(head, QStringLiteral("AdvEdit_lxdh"), {}, true);
    AdvEdit_lxdz = makeEdit(head, QStringLiteral("AdvEdit_lxdz"));
    Label_qk = makeLabel(head, QStringLiteral("Label_qk"), QStringLiteral("我方欠款："));
    balanceBox = makeEdit(head, QString::fromLatin1(setup.balanceBoxName), {}, true);
    DateTimePicker_djrq = makeDateEdit(head, QStringLiteral("DateTimePicker_djrq"));
    AdvComboBox_ck = makeComboBox(head, QStringLiteral("AdvComboBox_ck"));
    AdvComboBox_jbr = makeComboBox(head, QStringLiteral("AdvComboBox_jbr"));
    AdvComboBox_fkfs = makeComboBox(head, QStringLiteral("AdvComboBox_fkfs"));
    QWidget* employee = employeeBox(head, AdvComboBox_jbr, QStringLiteral("SpeedButton7"));
    QWidget* payment = paymentBox(head, AdvComboBox_fkfs, &Settlement_qk, CreditSide::Purchase,
                                  QStringLiteral("SpeedButton11"));
    auto* g = new QGridLayout(head);
    forms::addRows(g, head,
                   {{{"供货商名称：", AdvEdit_ghsmc},
                     {SpeedButton1},
                     {"联系人：", AdvEdit_lxr},
                     {"联系电话：", AdvEdit_lxdh},
                     {Label_qk},
                     {balanceBox}},
                    {{"联系地址：", AdvEdit_lxdz, 4}, {"单据日期：", DateTimePicker_djrq}},
                    {{QString::fromUtf8(setup.warehouseCaption), AdvComboBox_ck},
                     forms::Cell::gap(),
                     {"经办人：", employee},
                     {"付款方式：", payment}}});
    stretchHeadColumns(g);

    // The money, between the lines and the save buttons.
    const auto box = [&setup](int i, NumericEdit*& edit, money::Entry entry) {
        // One index picks caption and object name together: 0 due, 1 paid, 2 discount, 3 owing.
        // The setup's arrays must keep this order.
        return money::amount(QString::fromUtf8(setup.amountCaptions[i]), edit, setup.amountNames[i], entry);
    };
    // Only the paid sum and the discount are typed, the same two boxes that followTypedAmounts
    // watches further down; due and owing are shown only.
    addMoneyPanel({{box(0, dueBox, money::Entry::Shown), box(1, paidBox, money::Entry::Typed),
                    box(2, AdvEdit_yhje, money::Entry::Typed), box(3, AdvEdit_qkje, money::Entry::Shown)},
                   {money::gap(2), money::text("发票号：", invoiceBox, setup.invoiceName),
                    money::text("备注：", AdvEdit_bz, "AdvEdit_bz", 3)}});

    SpeedButton5 = makeButton(this, "SpeedButton5", QStringLiteral("打印单据"));
    SpeedButton17 = makeButton(this, "SpeedButton17", QStringLiteral("其它操作"));
    toolRow()->addWidget(SpeedButton17);
    toolRow()->addWidget(SpeedButton5);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(QStringLiteral("设置显示列"), this, [this] { SeTtitle(grid()); })
        ->setObjectName(QStringLiteral("MenuItem1"));
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("添加商品"), this, [this] { addLine(); })->setObjectName(QStringLiteral("N4"));
    PopupMenu1->addAction(QStringLiteral("修改商品"), this, [this] { changeLine(); })
        ->setObjectName(QStringLiteral("N1"));
    PopupMenu1->addAction(QStringLiteral("删除商品"), this, [this] { onF10(); })->setObjectName(QStringLiteral("N2"));
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("打印单据"), this, [this] { printPreview(); })
        ->setObjectName(QStringLiteral("N5"));
    PopupMenu1->addAction(QStringLiteral("单据设置"), this, [this] { designTemplate(); })
        ->setObjectName(QStringLiteral("N6"));
    PopupMenu1->addAction(QStringLiteral("导出Excel"), this, [this] { SaveExcel(grid()); })
        ->setObjectName(QStringLiteral("Excel1"));
    PopupMenu1->addSeparator();
    // The name N11 is the anchor that insertMenuAction looks for; under another name, inserted
    // actions would land at the end of the menu.
    PopupMenu1->addAction(QStringLiteral("打开临时保存单"), this, [this] { openTemporary(); })
        ->setObjectName(QStringLiteral("N11"));
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("保    存"), this, [this] { save(); })->setObjectName(QStringLiteral("N9"));
    SpeedButton17->setMenu(PopupMenu1);

    // Comes before the connections below, because showAmounts works on amounts().
    setAmounts(setup.mode);

    // Opening: the lists, the stored choices, the default supplier, today.
    AdvComboBox_ck->addItems(pub().Ware_Name);
    Load_Ygxx(AdvComboBox_jbr, 0);
    // The combo box and Settlement_qk are filled together and read together in creditMethod, so
    // neither may be reloaded alone.
    documents::loadPaymentMethods(AdvComboBox_fkfs, Settlement_qk, documents::CreditSide::Purchase);
    lockWarehouseWhileLines(AdvComboBox_ck);
    // Only after the lists are filled, since a stored choice can be selected only among existing
    // entries.
    rememberChoices({AdvComboBox_ck, AdvComboBox_fkfs});
    rememberEmployee(AdvComboBox_jbr);
    DateTimePicker_djrq->setDate(QDate::currentDate());
    // Disabling stops the user only; fillHead and nextSheet still set the date from code.
    DateTimePicker_djrq->setEnabled(HasRight(setup.dateRight));

    new SupplierBoxKeys(AdvEdit_ghsmc, SpeedButton1);
    // If the picker returns nothing, the present supplier stays.
    connect(SpeedButton1, &QPushButton::clicked, this, [this] {
        if (auto picked = pickSupplier(this)) SelectGhs(picked->text(QStringLiteral("Provide_ID")));
    });
    connect(SpeedButton5, &QPushButton::clicked, this, [this] { printPreview(); });
    // Connected after the list was filled and the stored choice set, so neither of them arrives
    // here; openingDone makes the first call itself.
    connect(AdvComboBox_fkfs, &QComboBox::currentIndexChanged, this, [this] { paymentChanged(); });
    followTypedAmounts(paidBox, AdvEdit_yhje, [this] { showAmounts(); });
    connect(this, &DocumentForm::linesChanged, this, [this] { showAmounts(); });
    // A double click on the empty grid adds goods; on a cell that is not edited in place it
    // opens the line editor.
    new EmptyGridDoubleClick(grid()->viewport(), [this] {
        // With lines present the click is passed on, and the doubleClicked handler below deals
        // with it.
        if (!lines().isEmpty()) return false;
        addLine();
        return true;
    });
    connect(grid(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (!(index.flags() & Qt::ItemIsEditable)) changeLine();
    });
    // Button1 is not created in this constructor but found by its object name, so it has to exist
    // by now.
    setEnterChain({AdvComboBox_ck, invoiceBox, paidBox, AdvEdit_yhje, AdvComboBox_jbr, AdvComboBox_fkfs, AdvEdit_bz},
                  findChild<QPushButton*>(QStringLiteral("Button1")));
    resize(1040, 640);
}

// The two button columns go behind the document's own columns, whose positions therefore stay as
// given. The delegates come last because columnOf can find only columns already set.
void PurchaseDocumentForm::setColumns(const QList<GridColumn>& columns)
{
    setLineColumns(columns
                   + QList<GridColumn>{{"xg", "修改", 40, true, {}, FooterKind::None, {}, false, true},
                                       {"sc", "删除", 40, true, {}, FooterKind::None, {}, false, true}});
    grid()->setEditable(true);
    addCellButton(QStringLiteral("xg"), QStringLiteral("修改"), [this](int row) {
        // Grid rows count from 0, record numbers from 1: row 0 is record 1.
        lines().setRecNo(row + 1);
        changeLine();
    });
    addCellButton(QStringLiteral("sc"), QStringLiteral("删除"), [this](int row) {
        // onF10 takes no row, so the clicked row is made the current one first.
        grid()->setCurrentIndex(grid()->model()->index(row, 0));
        onF10();
    });
    auto edited = [this](int row, const QString& field, const QString& text) { cellEdited(row, field, text); };
    // One list serves all the documents: a field without a column gives a negative index and is
    // skipped. The grid is the delegate's parent because setItemDelegateForColumn does not take
    // ownership.
    for (const char* f : {"dj", "sl", "ch", "ys", "bz"}) {
        const int column = grid()->columnOf(QString::fromLatin1(f));
        if (column >= 0)
            grid()->setItemDelegateForColumn(column, new CellEditor(QString::fromLatin1(f), edited, grid()));
    }
}

// The payment signal was connected after the list was filled, so the method chosen at the start is
// applied here. The empty id leaves the choice of supplier to purchase::loadSupplier.
void PurchaseDocumentForm::openingDone()
{
    paymentChanged();
    SelectGhs(QString());
}

void PurchaseDocumentForm::insertMenuAction(const QString& text, const char* name, const std::function<void()>& action)
{
    // After 打开临时保存单, with the other fills.
    QAction* temporary = PopupMenu1->findChild<QAction*>(QStringLiteral("N11"));
    // insertAction places the new entry before the given action, and a null action means the end.
    // In the menu as built, N11 is at index 10 of 13, so the first entry goes before the separator
    // at 11. Each later one also goes directly behind N11 and so stands above the earlier ones.
    const QList<QAction*> all = PopupMenu1->actions();
    const int at = int(all.indexOf(temporary));
    auto* a = new QAction(text, PopupMenu1);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, action);
    PopupMenu1->insertAction(at >= 0 && at + 1 < all.size() ? all[at + 1] : nullptr, a);
}

// The section is the form's name, so each form name keeps its own last supplier; the argument
// plays no part.
void PurchaseDocumentForm::saveChosen(bool)
{
    IniFile ini = IniFile::sysSetup();
    ini.writeString(formName(), QStringLiteral("GHS"), GhsID);
}

void PurchaseDocumentForm::cellEdited(int row, const QString& field, const QString& text)
{
    DataSet& l = lines();
    // Checked before setRecNo, so a row that no longer exists cannot move the record.
    if (row < 0 || row >= l.recordCount()) return;
    l.setRecNo(row + 1);
    const bool number = field == QLatin1String("dj") || field == QLatin1String("sl");
    double value = 0;
    if (number) {
        bool ok = false;
        value = text.trimmed().toDouble(&ok);
        if (!ok) return;
        // A serial unit is one unit: its quantity is not taken.
        if (field == QLatin1String("sl") && !l.fieldByName(QStringLiteral("ch")).asString().isEmpty()) return;
    }
    // All refusals lie above this line, so a rejected text never leaves the record in edit state.
    l.edit();
    if (number) {
        l.setValue(field, value);
        // Only after the new price or quantity is in the record, because the line's amount depends
        // on both.
        docs::setLineAmount(l, false);
    } else {
        // Only bz keeps its outer blanks. A serial of blanks becomes empty, and the line's
        // quantity can then be typed again.
        l.setValue(field, field == QLatin1String("bz") ? text : text.trimmed());
    }
    l.post();
}

// GhsID comes from the loaded record and not from the argument: an empty argument may still yield
// a supplier, and a supplier without an id is stopped by saveChecks. All head fields are
// overwritten, so nothing of the former supplier stays.
void PurchaseDocumentForm::SelectGhs(const QString& id)
{
    ui::BusyCursor busy;
    m_supplier = purchase::loadSupplier(id);
    const purchase::Supplier& s = m_supplier;
    GhsID = s.id;
    AdvEdit_ghsmc->setText(s.name);
    AdvEdit_lxr->setText(s.linkman);
    AdvEdit_lxdh->setText(s.phone);
    AdvEdit_lxdz->setText(s.address);
    Label_qk->setText(purchase::balanceCaption(s));
    balanceBox->setText(purchase::balanceShown(s).toFixed(2));
    // Called when the supplier boxes are filled but before showAmounts, so that sums changed there
    // are shown as well.
    supplierLoaded(s);
    showAmounts();
}

// Turns a source row into a document line. Fields are read with valueIfAny because a source need
// not have every column of the list.
void PurchaseDocumentForm::Update_CDS(const DataSet& row)
{
    QHash<QString, Value> v;
    for (const char* f : {"p_id", "p_name", "T_P_Unit", "dj", "sl", "bz", "ys", "ch", "pz", "p_gn", "Kc_SP", "P_Brand"})
        v.insert(QString::fromLatin1(f), row.valueIfAny(QString::fromLatin1(f)));
    // insert replaces the value under an existing key, so the trimmed text takes the place of the
    // one copied in the loop.
    v.insert(QStringLiteral("bz"), v.value(QStringLiteral("bz")).toString().trimmed());
    v.insert(QStringLiteral("dzl"), 1.0);
    // Worked out from dj and sl of this row; an amount stored in the source is not taken over.
    v.insert(QStringLiteral("zje"), docs::lineAmount(v.value(QStringLiteral("dj")), v.value(QStringLiteral("sl"))));
    appendLine(v);
    // Works on the whole set of lines, so the new one must already be in it.
    if (m_setup.normalisesOnAppend) yzCDS_Ch(lines());
}

bool PurchaseDocumentForm::creditMethod() const
{
    return documents::creditMethodChosen(AdvComboBox_fkfs, Settlement_qk);
}

// The amounts learn whether the method is a credit one before they are shown; the other way round
// the boxes would show the sums of the previous method.
void PurchaseDocumentForm::paymentChanged()
{
    amounts()->paymentMethodChosen(creditMethod());
    showAmounts();
}

// The boxes are passed by position: due, paid, discount, owing.
void PurchaseDocumentForm::showAmounts() { money::show(*amounts(), {dueBox, paidBox, AdvEdit_yhje, AdvEdit_qkje}); }

// Fills the head from stored texts. Only the first ten characters of the date are read, so
// "yyyy-MM-dd hh:mm" works too; an unreadable date leaves the present one.
void PurchaseDocumentForm::fillHead(const QString& supplierId, const QString& date, const QString& warehouse,
                                    const QString& employee, const QString& settlement, const QString& remark)
{
    SelectGhs(supplierId);
    const QDate d = QDate::fromString(date.left(10), QStringLiteral("yyyy-MM-dd"));
    if (d.isValid()) DateTimePicker_djrq->setDate(d);
    // A name that is no longer in its list clears the selection, and saveChecks then asks for a
    // new choice. A changed payment method also runs paymentChanged through its signal.
    selectText(AdvComboBox_ck, warehouse);
    selectText(AdvComboBox_jbr, employee);
    selectText(AdvComboBox_fkfs, settlement);
    AdvEdit_bz->setText(remark);
}

// Each step can end the action without touching the document: a missing right, no list form, a
// cancelled dialog, no id, no head row.
void PurchaseDocumentForm::openTemporary()
{
    if (!TestRight(m_setup.temporaryRight)) return;
    std::unique_ptr<FormBase> list(createForm(QStringLiteral("TF_Temp_dj")));
    if (!list) {
        tellFormMissing(QStringLiteral("TF_Temp_dj"));
        return;
    }
    // Set before exec so that the list knows the kind when it opens. The form is known here only
    // as a FormBase, so data goes in and out through named properties.
    list->setProperty("Kind", m_setup.temporaryKind);
    if (list->exec() != QDialog::Accepted) return;
    const QString id = list->property("SelectedID").toString();
    if (id.isEmpty()) return;
    DataSet head;
    // The select allows for several rows under one id; the one with the lowest auto_id serves as
    // the head.
    if (!Select_SQL(QStringLiteral("select top 1 id, Provide_id, Date_Time, W_Name, Personnel_Name, Settlement, dj_bz "
                                   "from TempSheet where id=")
                        + sql::quote(id) + QStringLiteral(" order by auto_id"),
                    head)
        || head.isEmpty())
        return;
    head.first();
    loadTemporary(&head);
}

// Replaces the present document by the stored one: head, then lines. Nothing happens for a null or
// empty dataset, and the head is read from its current record.
void PurchaseDocumentForm::loadTemporary(const qm::DataSet* row)
{
    if (!row || row->isEmpty()) return;
    auto s = [&](const char* f) { return row->valueIfAny(QString::fromLatin1(f)).toString(); };
    const QString number = s("id");
    DataSet source;
    // The lines first: a fill whose lines cannot be read changes nothing.
    if (!Select_SQL(sales::sourceLinesSql(number, true), source)) return;
    fillHead(s("Provide_id"), s("Date_Time"), s("W_Name"), s("Personnel_Name"), s("Settlement"), s("dj_bz"));
    // The old lines go only now that the new ones have been read; otherwise a failed query would
    // leave an empty document.
    lines().emptyDataSet();
    for (source.first(); !source.eof(); source.next()) Update_CDS(source);
    // Noted only when head and lines are in place, before temporaryLoaded runs.
    Temp_ID = number;
    temporaryLoaded(number);
}

// The base form's checks come first, then the supplier, warehouse, employee and payment method.
// The supplier test looks at GhsID, so a name merely typed into the box does not count as a
// choice.
QList<DocumentForm::SaveCheck> PurchaseDocumentForm::saveChecks()
{
    return DocumentForm::saveChecks()
        + QList<SaveCheck>{{[this] { return !GhsID.isEmpty(); }, QStringLiteral("请选择供货商！"), AdvEdit_ghsmc},
                           chosen(Choice::Warehouse, AdvComboBox_ck),
                           chosen(Choice::Employee, AdvComboBox_jbr),
                           chosen(Choice::Payment, AdvComboBox_fkfs)};
}

bool PurchaseDocumentForm::mayPost() const { return HasRight(m_setup.postRight); }

// Puts 本单 in front of a caption unless it is already there: 优惠 becomes 本单优惠, while 本单优惠 stays. The
// order is that of amountCaptions.
QStringList PurchaseDocumentForm::hintCaptions() const
{
    QStringList out;
    for (const char* c : m_setup.amountCaptions) {
        const QString text = QString::fromUtf8(c);
        out << (text.startsWith(QStringLiteral("本单")) ? text : QStringLiteral("本单") + text);
    }
    return out;
}

// Head fields for both ways of saving. The temporary one carries the document date with the
// present time, and the kind in zt, but no sums; the final one carries the bare date and the due,
// paid and discount sums. Hash keys are case-sensitive, so Ghs_id and ghs_id are different keys
// and must stay as they are.
QHash<QString, Value> PurchaseDocumentForm::commonHeader(bool temporary) const
{
    const PublicState& p = pub();
    const QString date = DateTimePicker_djrq->date().toString(QStringLiteral("yyyy-MM-dd"));
    QHash<QString, Value> v{{"Ghs_Name", AdvEdit_ghsmc->text()},
                            {"ckmc", AdvComboBox_ck->currentText()},
                            {"ygmc", AdvComboBox_jbr->currentText()},
                            {"fkfs", AdvComboBox_fkfs->currentText()},
                            {"bz", AdvEdit_bz->text()},
                            {"U_name", p.U_Name},
                            {"u_id", p.Uses_ID},
                            {"Chain_ID", p.Chain_ID},
                            {"Print", false}};
    if (temporary) {
        v.insert(QStringLiteral("Ghs_id"), GhsID);
        v.insert(QStringLiteral("rq"), date + QTime::currentTime().toString(QStringLiteral(" hh:mm")));
        v.insert(QStringLiteral("zt"), m_setup.temporaryKind);
        return v;
    }
    const DocumentAmounts& a = *amounts();
    v.insert(QStringLiteral("ghs_id"), GhsID);
    v.insert(QStringLiteral("rq"), date);
    v.insert(QStringLiteral("yfje"), a.due());
    v.insert(QStringLiteral("sfje"), a.received());
    v.insert(QStringLiteral("yhje"), a.discount());
    return v;
}

// Sums come from amounts() and not from the texts in the boxes. djrq is the document's date, jrrq
// the moment of printing.
TPrintrk PurchaseDocumentForm::printRecord() const
{
    const DocumentAmounts& a = *amounts();
    TPrintrk r;
    r.ghsid = GhsID;
    r.ghsmc = AdvEdit_ghsmc->text();
    r.lxr = AdvEdit_lxr->text();
    r.lxdh = AdvEdit_lxdh->text();
    r.lxdz = AdvEdit_lxdz->text();
    r.djrq = DateTimePicker_djrq->date().toString(QStringLiteral("yyyy-MM-dd"));
    r.ckmc = AdvComboBox_ck->currentText();
    r.jbr = AdvComboBox_jbr->currentText();
    r.fkfs = AdvComboBox_fkfs->currentText();
    r.bz = AdvEdit_bz->text();
    r.jrrq = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    r.czy = pub().U_Name;
    r.yfje = a.due();
    r.sfje = a.received();
    r.yhje = a.discount();
    r.qkje = a.owing();
    r.fph = invoiceBox->text();
    return r;
}

// A document without lines is not printed. Every print kind other than Cgth goes to Print_Cgjh, so
// a further kind needs its own branch.
void PurchaseDocumentForm::printPreview()
{
    if (lines().isEmpty()) return;
    const TPrintrk r = printRecord();
    if (m_setup.printKind == print::DocumentKind::Cgth) Print_Cgth(r, lines(), true);
    else Print_Cgjh(r, lines(), true);
}

void PurchaseDocumentForm::designTemplate()
{
    const QString path = print::templatePath(m_setup.printKind);
    // Tested first, so the designer is never opened on a missing template.
    if (!QFileInfo::exists(path)) {
        ui::info(QStringLiteral("报表文件不存在：") + path);
        return;
    }
    TF_Report::design(path, this);
}

void PurchaseDocumentForm::changeLine()
{
    if (lines().isEmpty()) return;
    // The grid's current row decides which record is edited; without one the dataset's present
    // record is taken.
    if (grid()->currentRow() >= 0) lines().setRecNo(grid()->currentRow() + 1);
    LineEditInput in = LineEditInput::fromLine(lines());
    // The price can be changed only with the right named in the setup; the discount is closed for
    // every document of this form.
    in.priceEnabled = HasRight(m_setup.priceRight);
    in.discountEnabled = false;
    in.serialEnabled = m_setup.serialEditable;
    const std::optional<LineEditResult> r = editLine(this, in);
    // No result from the editor means the line stays as it was.
    if (!r) return;
    ui::BusyCursor busy;
    applyLineEdit(lines(), *r, LineKind::Purchase);
}

// The base form clears its part first, then the fields added here follow. Warehouse and payment
// method are not reset here, while date, supplier and employee go back to their starting values.
void PurchaseDocumentForm::nextSheet()
{
    DocumentForm::nextSheet();
    DateTimePicker_djrq->setDate(QDate::currentDate());
    invoiceBox->clear();
    AdvEdit_bz->clear();
    amounts()->discountTyped(Currency());
    SelectGhs(QString());
    selectDefaultEmployee(AdvComboBox_jbr);
    // Needed once more at the end, when discount and supplier have both been reset.
    showAmounts();
}

}   // namespace qm::documents
