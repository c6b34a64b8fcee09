/*
 * One form class serves three stock documents, loss, overage and transfer, and m_kind picks the
 * wording, columns, checks, server call and printout. Lines come from a goods picker or from a
 * typed serial number, and both ways end in takeChosen, which copies the rows into lines(). The
 * DocumentForm base drives the document, and the overrides here supply what it needs: checks,
 * header values, the posting call, the printing and the reset for the next sheet. Edits to a line
 * go through the line arithmetic, not straight into the cells, so that quantity, price and total
 * agree.
 */
#include "backoffice/inventory/StockDocumentForms.h"
#include "backoffice/inventory/StockDocumentQueries.h"
#include "backoffice/pickers/GoodsPickers.h"
#include "backoffice/settings/ListForm.h"
#include "backoffice/settings/SystemForms.h"
#include "core/docs/SerialNumbers.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/pickers/PickerLogic.h"
#include "core/pickers/Pickers.h"
#include "core/print/U_Print.h"
#include "core/session/Rights.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTime>

namespace qm {

namespace {

// The texts that differ between the three kinds. They are UTF-8 bytes, so they must pass through
// U() before display. The instances are filled by position, so a new field has to be added at the
// same place in each of them.
struct Words {
    const char* formName;
    const char* caption;
    const char* warehouseLabel;
    const char* warehouseMissing;
    const char* closing;
};

// Takes the kind as a parameter because the constructor needs the texts for its base class, before
// m_kind is set. The instances are static, so the returned reference stays valid. Transfer leaves
// the switch and is served by the final return, which gives each path a result.
const Words& wordsOf(StockDocumentForm::Kind k)
{
    static const Words loss{"F_Bsd", "报损单", "报损仓库：", "请选择报损仓库！", "有商品正在进行报损是否确认要退出?"};
    static const Words overage{"F_Byd", "报溢单", "报溢仓库：", "请选择报溢仓库！",
                               "有商品正在进行报溢是否确认要退出?"};
    static const Words transfer{"F_KC_Change", "库存调拔", "发货仓库：", "请选择发货仓库！",
                                "有商品正在进行调拔是否确认要退出?"};
    switch (k) {
    case StockDocumentForm::Kind::Loss:
        return loss;
    case StockDocumentForm::Kind::Overage:
        return overage;
    case StockDocumentForm::Kind::Transfer:
        break;
    }
    return transfer;
}

// The literals hold Chinese text, which fromLatin1 would turn into one wrong character for each
// byte.
QString U(const char* s) { return QString::fromUtf8(s); }

// A price or quantity typed into its cell goes through the line arithmetic, not straight in.
class TypedNumberDelegate : public QStyledItemDelegate {
public:
    // The callback receives the row and the raw text; the delegate knows neither the field nor the
    // arithmetic, so one class serves both price and quantity.
    TypedNumberDelegate(std::function<void(int row, const QString& text)> apply, QObject* parent)
        : QStyledItemDelegate(parent), m_apply(std::move(apply))
    {}
    // Deliberately writes nothing to the model. The callback changes the line's data set instead,
    // and an editor that is not a QLineEdit is ignored.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        if (auto* e = qobject_cast<QLineEdit*>(editor)) m_apply(index.row(), e->text());
    }

private:
    std::function<void(int, const QString&)> m_apply;
};

// The tool row: the serial box where the document has one (an overage has none), no document
// discount; the line buttons under the names the stock documents' settings and operators know.
documents::ToolRow toolsOf(StockDocumentForm::Kind k)
{
    // The overage still gets a name for its serial box, since the box exists but is hidden; its
    // hint is left blank. The names differ by kind, so code that finds the box by name must use
    // the right one.
    documents::ToolRow t{.serialName = k == StockDocumentForm::Kind::Overage ? QStringLiteral("AdvEdit16")
                             : k == StockDocumentForm::Kind::Transfer        ? QStringLiteral("AdvEdit_ch")
                                                                             : QStringLiteral("AdvEdit_Ch"),
                         .serialHint = k == StockDocumentForm::Kind::Overage ? QString()
                                                                             : QStringLiteral("可以快速使用序列号输入"),
                         .serialShown = k != StockDocumentForm::Kind::Overage,
                         .discountShown = false};
    t.add.name = QStringLiteral("SpeedButton2");
    t.change.name = QStringLiteral("SpeedButton3");
    t.remove.name = QStringLiteral("SpeedButton4");
    return t;
}

}   // namespace

// The base class is built from free functions of the kind alone, since no member of this object
// can be used yet. The body then adds the head row, the columns, the cell buttons and the menu.
// Its order matters in places: the line columns must exist before delegates are attached to them.
StockDocumentForm::StockDocumentForm(Kind kind, QWidget* parent)
    : DocumentForm(U(wordsOf(kind).formName), U(wordsOf(kind).caption),
                   kind == Kind::Loss          ? docs::FormKind::Loss
                       : kind == Kind::Overage ? docs::FormKind::Overage
                                               : docs::FormKind::Transfer,
                   docs::PacketLayout::Lines, parent, toolsOf(kind)),
      m_kind(kind)
{
    const Words& w = wordsOf(kind);
    const bool transfer = kind == Kind::Transfer;
    auto* head = new QGridLayout(headPanel());
    AdvComboBox_ck = makeComboBox(headPanel(),
                                  transfer ? QStringLiteral("AdvComboBox_ck1") : QStringLiteral("AdvComboBox_ck"));
    AdvComboBox_ck->addItems(pub().Ware_Name);
    // No entry is preselected, so a warehouse nobody chose shows as empty text, which is what
    // saveChecks and addLine test for.
    AdvComboBox_ck->setCurrentIndex(-1);
    DateTimePicker_djrq = makeDateEdit(headPanel(), QStringLiteral("DateTimePicker_djrq"));
    // Without this right the date is shown but cannot be changed by hand; nextSheet still sets it
    // to today.
    DateTimePicker_djrq->setEnabled(HasRight(rights::ChangeStockDocumentDate));
    AdvComboBox_jbr = makeComboBox(headPanel(), QStringLiteral("AdvComboBox_jbr"));
    Load_Ygxx(AdvComboBox_jbr, 0);
    AdvComboBox_jbr->setCurrentIndex(-1);
    AdvEdit_bz = makeEdit(headPanel(), QStringLiteral("AdvEdit_bz"));
    int col = 0;
    // Puts a label and its box side by side and moves on by two columns: the first pair takes
    // columns 0 and 1, the second 2 and 3. The stretch goes to the box, not the label. The print
    // button then lands in the next free column, 8 for loss and overage and 10 for a transfer,
    // which has one pair more.
    auto place = [&](const QString& label, QWidget* box, int stretch = 1) {
        head->addWidget(new QLabel(label, headPanel()), 0, col++);
        head->addWidget(box, 0, col);
        head->setColumnStretch(col++, stretch);
    };
    place(U(w.warehouseLabel), AdvComboBox_ck);
    if (transfer) {
        // Exists only for a transfer. Code that touches this box must test the kind first, as
        // saveChecks, headerValues and preview do.
        AdvComboBox_ck2 = makeComboBox(headPanel(), QStringLiteral("AdvComboBox_ck2"));
        Load_AllCkxx(AdvComboBox_ck2);
        AdvComboBox_ck2->setCurrentIndex(-1);
        place(QStringLiteral("收货仓库："), AdvComboBox_ck2);
    }
    place(QStringLiteral("单据日期："), DateTimePicker_djrq, 0);
    place(QStringLiteral("经办人："), AdvComboBox_jbr);
    place(QStringLiteral("备注："), AdvEdit_bz, 2);
    QPushButton* printButton = makeButton(headPanel(), QStringLiteral("SpeedButton5"), QStringLiteral("打印单据"));
    head->addWidget(printButton, 0, col);
    connect(printButton, &QPushButton::clicked, this, [this] { preview(); });

    if (kind == Kind::Overage) serialBox()->setEnabled(false);

    QList<GridColumn> columns = {{"P_ID", "商品编码", 90, true, {}, FooterKind::Text, "记录数：", false, true},
                                 {"P_Name", "商品名称", 160, true, {}, FooterKind::Count, {}, false, true},
                                 {"T_P_Unit", "单位", 50, true, {}, FooterKind::None, {}, false, true},
                                 {"P_Brand", "规格型号", 100, true, {}, FooterKind::None, {}, false, transfer},
                                 {"ch", "序列号", 110, true, {}, FooterKind::None, {}, false, transfer},
                                 {"ys", "颜色", 60, true, {}, FooterKind::None, {}, false, transfer}};
    // Positions 4 and 5 are serial number and colour in the list above, so an overage shows the
    // colour first. A column inserted before them would make this swap the wrong pair.
    if (kind == Kind::Overage) columns.swapItemsAt(4, 5);
    // A transfer moves goods without a value, so it has neither price nor total column; the
    // delegate loop below has to allow for the absent price.
    if (!transfer) columns << GridColumn{"dj", "单价", 70, true, "0.00"};
    columns << GridColumn{"sl", "数量", 60, true, {}, FooterKind::Sum};
    if (!transfer) columns << GridColumn{"zje", "总金额", 80, true, "0.00", FooterKind::Sum, {}, false, true};
    columns << GridColumn{"bz", "备注", 90} << GridColumn{"xg", "修改", 40, true, {}, FooterKind::None, {}, false, true}
            << GridColumn{"sc", "删除", 40, true, {}, FooterKind::None, {}, false, true};
    setLineColumns(columns);
    grid()->setEditable(true);
    // The row of the pressed button is selected first, because changeLine works on the grid's
    // current row and not on a row passed to it. The delete button does the same before onF10.
    addCellButton(QStringLiteral("xg"), QStringLiteral("修改"), [this](int row) {
        grid()->selectRow(row);
        changeLine();
    });
    addCellButton(QStringLiteral("sc"), QStringLiteral("删除"), [this](int row) {
        grid()->selectRow(row);
        onF10();
    });
    for (const char* field : {"dj", "sl"}) {
        const int c = grid()->columnOf(QString::fromLatin1(field));
        // A transfer has no price column, so the lookup gives a negative index and that field is
        // skipped.
        if (c < 0) continue;
        // The view does not take ownership of a column delegate, so the grid is passed as its
        // parent to have it deleted. The field pointer refers to a string literal and stays valid
        // in the callback.
        grid()->setItemDelegateForColumn(c,
                                         new TypedNumberDelegate(
                                             [this, field](int row, const QString& text) {
                                                 inventory::applyTypedNumber(lines(), row, QString::fromLatin1(field),
                                                                             text);
                                             },
                                             grid()));
    }
    // Mouse events of an item view arrive at its viewport, so a filter on the grid itself would
    // not see the double click.
    grid()->viewport()->installEventFilter(this);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Gives each action an object name as well as its text, so that it can be found by name
    // whatever the wording.
    auto item = [this](const char* name, const QString& text, std::function<void()> fn) {
        QAction* a = PopupMenu1->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, std::move(fn));
    };
    item("N4", QStringLiteral("添加商品"), [this] { addLine(); });
    item("N1", QStringLiteral("修改商品"), [this] { changeLine(); });
    item("N2", QStringLiteral("删除商品"), [this] { onF10(); });
    item("N5", QStringLiteral("打印单据"), [this] { preview(); });
    // Left out for a transfer because designTemplate knows only the templates of loss and overage.
    if (!transfer) item("N6", QStringLiteral("单据设置"), [this] { designTemplate(); });
    item("MenuItem1", QStringLiteral("设置显示列"), [this] { chooseColumns(); });
    item("N9", QStringLiteral("保    存"), [this] { save(); });
    grid()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(grid()->viewport()->mapToGlobal(at)); });

    lockWarehouseWhileLines(AdvComboBox_ck);
    // The transfer keeps neither warehouse; the others keep theirs. The operator's default
    // employee wins over the one kept.
    if (transfer) rememberChoices({AdvComboBox_jbr});
    else rememberChoices({AdvComboBox_jbr, AdvComboBox_ck});
    selectDefaultEmployee(AdvComboBox_jbr);
    if (transfer) setEnterChain({AdvComboBox_ck, AdvComboBox_ck2, AdvComboBox_jbr, AdvEdit_bz});
    resize(980, 560);
}

QString StockDocumentForm::warehouseMissing() const { return U(wordsOf(m_kind).warehouseMissing); }

// Adds this document's conditions to those of the base class. They are lambdas, so they read the
// boxes when the check is run, not when the list is built. Each names the box it concerns along
// with its message.
QList<documents::DocumentForm::SaveCheck> StockDocumentForm::saveChecks()
{
    QList<SaveCheck> checks = DocumentForm::saveChecks();
    checks << SaveCheck{[this] { return !AdvComboBox_ck->currentText().isEmpty(); }, warehouseMissing(),
                        AdvComboBox_ck};
    if (m_kind == Kind::Transfer) {
        checks << SaveCheck{[this] { return !AdvComboBox_ck2->currentText().isEmpty(); },
                            QStringLiteral("请选择收货仓库！"), AdvComboBox_ck2}
               << SaveCheck{[this] { return AdvComboBox_ck->currentText() != AdvComboBox_ck2->currentText(); },
                            QStringLiteral("发货仓库与收货仓库不能相同！"), AdvComboBox_ck2};
    }
    checks << chosen(Choice::Employee, AdvComboBox_jbr);
    return checks;
}

// The transfer needs its own layout because headerValues adds a second warehouse for it.
docs::PacketLayout StockDocumentForm::headerLayout(bool) const
{
    return m_kind == Kind::Transfer ? docs::PacketLayout::TransferHeader : docs::PacketLayout::ReturnHeader;
}

// The date comes from the box but the hour and minute from the clock at the moment of the call, so
// a back-dated document still carries the current time. Warehouse and employee travel as the names
// shown in the boxes, not as ids.
QHash<QString, Value> StockDocumentForm::headerValues(bool) const
{
    const PublicState& s = pub();
    QHash<QString, Value> v{{QStringLiteral("rq"),
                             DateTimePicker_djrq->date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
                                 + QTime::currentTime().toString(QStringLiteral("HH:mm"))},
                            {QStringLiteral("ckmc"), AdvComboBox_ck->currentText()},
                            {QStringLiteral("ygmc"), AdvComboBox_jbr->currentText()},
                            {QStringLiteral("bz"), AdvEdit_bz->text()},
                            {QStringLiteral("U_name"), s.U_Name},
                            {QStringLiteral("u_id"), s.Uses_ID},
                            {QStringLiteral("Chain_ID"), s.Chain_ID}};
    if (m_kind == Kind::Transfer) v.insert(QStringLiteral("ckmc1"), AdvComboBox_ck2->currentText());
    return v;
}

// Chooses the server method by kind; the arguments are the same for all three. The number is
// passed on by dereferencing, so the pointer must not be null. The server's result code is
// returned as it is, for the caller to judge.
int StockDocumentForm::callPost(const std::vector<rpc::Variant>& p, QString* number)
{
    PublicState& s = pub();
    switch (m_kind) {
    case Kind::Loss:
        return s._Server->Save_KcBs(s.Client_Database, s.Result_Str, *number, p[0], p[1]);
    case Kind::Overage:
        return s._Server->Save_KcBy(s.Client_Database, s.Result_Str, *number, p[0], p[1]);
    case Kind::Transfer:
        break;
    }
    return s._Server->Save_KcDb(s.Client_Database, s.Result_Str, *number, p[0], p[1]);
}

// Prints by document number, unlike preview, which prints the lines still in the form. The last
// argument is false here and true there.
void StockDocumentForm::printPosted(const QString& number)
{
    switch (m_kind) {
    case Kind::Loss:
        Print_Kcbs_Cx(number, false);
        return;
    case Kind::Overage:
        Print_Kcby_Cx(number, false);
        return;
    case Kind::Transfer:
        Print_Kcdb_Cx(number, false);
        return;
    }
}

// The base class resets first, then the head fields are set, so these values are the ones that
// remain. The warehouse boxes are not touched here, which leaves them out of the reset done by
// this class.
void StockDocumentForm::nextSheet()
{
    DocumentForm::nextSheet();
    DateTimePicker_djrq->setDate(QDate::currentDate());
    AdvEdit_bz->clear();
    selectDefaultEmployee(AdvComboBox_jbr);
}

// Opens the picker that suits the kind and takes over its rows if it was accepted. An overage uses
// a different picker, which is not given a warehouse; the other two pick from the stock of the one
// chosen.
void StockDocumentForm::addLine()
{
    const QString warehouse = AdvComboBox_ck->currentText();
    // Loss and transfer need the warehouse now, because the picker is told which stock to show. An
    // overage may collect lines without one, and saveChecks asks for it at saving.
    if (m_kind != Kind::Overage && warehouse.isEmpty()) {
        ui::messageBox(warehouseMissing(), ui::kCaptionInfo, ui::Icon::Information);
        AdvComboBox_ck->setFocus();
        return;
    }
    const QString caption = QStringLiteral("选择商品 当前仓库(") + warehouse + QLatin1Char(')');
    if (m_kind == Kind::Overage) {
        TF_SelectSP picker(this);
        picker.setTag(1);
        picker.DW_ID.clear();
        picker.setPartnerPageVisible(false);
        // The value 1 is QDialog::Accepted. The rows are copied while the picker is alive, since
        // the data set belongs to it.
        if (picker.exec() == 1) takeChosen(picker.CDS_Select);
        return;
    }
    TF_SelectSP1 picker(this);
    picker.setTag(m_kind == Kind::Loss ? 1 : 3);
    picker.kcmc = warehouse;
    picker.setWindowTitle(caption);
    // The colour cell drops down the system's colours.
    if (const std::optional<pickers::SetupLists> lists = pickers::readSetupLists())
        picker.setChosenColumnPickList(QStringLiteral("颜色"), lists->colours);
    // The value columns are hidden in the picker too, in line with the transfer's own grid.
    if (m_kind == Kind::Transfer) {
        picker.setChosenColumnVisible(QStringLiteral("单价"), false);
        picker.setChosenColumnVisible(QStringLiteral("总金额"), false);
    }
    // Called once the warehouse and columns are set and before the dialog opens, so it works with
    // this document's settings.
    picker.SpeedButton6Click();
    if (picker.exec() == 1) takeChosen(picker.CDS_Select);
}

// The common end of the pickers and of serial entry: each row with a goods code becomes one
// document line. The source must therefore offer all the fields named below, whichever query or
// picker filled it.
void StockDocumentForm::takeChosen(DataSet& chosen)
{
    ControlsDisabled quiet(chosen);
    for (chosen.first(); !chosen.eof(); chosen.next()) {
        // A row without a goods code is an unfinished or blank entry and would make a line that
        // names no goods.
        if (chosen.fieldByName(QStringLiteral("p_id")).asString().isEmpty()) continue;
        QHash<QString, Value> v;
        for (const char* f :
             {"p_id", "p_name", "T_P_Unit", "dj", "sl", "zje", "bz", "ys", "ch", "pz", "p_gn", "Kc_SP", "P_Brand"})
            v.insert(QString::fromLatin1(f), chosen.fieldByName(QString::fromLatin1(f)).value());
        v.insert(QStringLiteral("dzl"), 1.0);
        // The overage keeps the remark as typed; the others trim it.
        if (m_kind != Kind::Overage) v.insert(QStringLiteral("bz"), v.value(QStringLiteral("bz")).toString().trimmed());
        // Replaces the total copied from the source a few lines above, since inserting under an
        // existing key overwrites it. A transfer line thus carries no amount even if the picker or
        // query supplied one.
        if (m_kind == Kind::Transfer) v.insert(QStringLiteral("zje"), 0.0);
        appendLine(v);
        if (m_kind == Kind::Overage) yzCDS_Ch(lines());
    }
}

// Edits the grid's current row in a dialog. Discount and serial number are locked for all three
// kinds, and a transfer locks the price as well, after setting it to a default Currency value.
// Cancelling leaves the line as it was.
void StockDocumentForm::changeLine()
{
    const int row = grid()->currentRow();
    if (lines().isEmpty() || row < 0) return;
    lines().setRecNo(row + 1);
    LineEditInput input = LineEditInput::fromLine(lines());
    input.discountEnabled = false;
    input.serialEnabled = false;
    if (m_kind == Kind::Transfer) {
        input.price = Currency();
        input.priceEnabled = false;
    }
    const std::optional<LineEditResult> result = editLine(this, input);
    if (!result) return;
    ui::BusyCursor busy;
    // The record is set again so that the result goes to the row it was read from, wherever the
    // data set stands after the dialog. Grid row 0 is record 1.
    lines().setRecNo(row + 1);
    applyLineEdit(lines(), *result, m_kind == Kind::Transfer ? LineKind::Transfer : LineKind::Purchase);
}

// Looks the number up in the chosen warehouse and adds what it finds as lines. A missing warehouse
// or an unknown number clears the box and tells the user; a failed select returns without touching
// the box, so the number can be tried again.
void StockDocumentForm::serialEntered(const QString& serial)
{
    const QString warehouse = AdvComboBox_ck->currentText();
    if (warehouse.isEmpty()) {
        ui::messageBox(QStringLiteral("请先选择仓库！"), ui::kCaptionInfo, ui::Icon::Information);
        serialBox()->clear();
        AdvComboBox_ck->setFocus();
        return;
    }
    DataSet found;
    if (!Select_SQL(inventory::serialEntrySql(serial, warehouse, true), found)) return;
    // The second, differently ruled lookup runs only if the first succeeded but found nothing, so
    // a hit in the first is never replaced.
    if (found.isEmpty() && !Select_SQL(inventory::serialEntrySql(serial, warehouse), found)) return;
    if (found.isEmpty()) {
        ui::messageBox(QStringLiteral("序列号不存在，请重新输入！"), ui::kCaptionInfo, ui::Icon::Information);
        serialBox()->clear();
        serialBox()->setFocus();
        return;
    }
    found.first();
    // Several matching rows would each become a line, since takeChosen walks the whole set.
    takeChosen(found);
    serialBox()->setFocus();
    // The text stays but is selected, so the next number typed or scanned replaces it.
    serialBox()->selectAll();
}

QString StockDocumentForm::closingQuestion() const { return U(wordsOf(m_kind).closing); }

// Prints the lines in the form as they stand, before posting, and does nothing without lines. The
// print records are filled by position, so their order must follow the struct. The transfer's date
// uses the short format of the user's locale, while the other two use yyyy-MM-dd.
void StockDocumentForm::preview()
{
    if (lines().isEmpty()) return;
    const QString employee = AdvComboBox_jbr->currentText();
    if (m_kind == Kind::Transfer) {
        TPrint_Kcdb r{AdvEdit_bz->text(),
                      QString(),
                      AdvComboBox_ck->currentText(),
                      AdvComboBox_ck2->currentText(),
                      employee,
                      pub().U_Name,
                      QLocale().toString(DateTimePicker_djrq->date(), QLocale::ShortFormat)};
        Print_Kcdb(r, lines(), true);
        return;
    }
    TPrint_Kcbs_by r{
        AdvEdit_bz->text(), QString(),    AdvComboBox_ck->currentText(),
        employee,           pub().U_Name, DateTimePicker_djrq->date().toString(QStringLiteral("yyyy-MM-dd"))};
    if (m_kind == Kind::Loss) Print_Kcbs(r, lines(), true);
    else Print_Kcby(r, lines(), true);
}

// Anything but a loss gets the overage's template, so this must not be offered for a transfer; the
// menu leaves it out there.
void StockDocumentForm::designTemplate()
{
    const QString path = print::templatePath(m_kind == Kind::Loss ? print::DocumentKind::Kcbs
                                                                  : print::DocumentKind::Kcby);
    TF_Report::design(path, this);
}

void StockDocumentForm::chooseColumns() { SeTtitle(grid()); }

// A double click has three outcomes: on an empty sheet it adds goods, on price, quantity or remark
// it passes through so that the cell can be edited in place, and on another column it opens the
// line dialog. Returning true stops the event, so the grid does not also react to it.
bool StockDocumentForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid()->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        if (lines().isEmpty()) {
            addLine();
            return true;
        }
        // The press that begins a double click has already made the clicked cell current, so the
        // current index tells which column was hit.
        const QModelIndex at = grid()->currentIndex();
        const int c = at.column();
        const bool typed = c == grid()->columnOf(QStringLiteral("dj")) || c == grid()->columnOf(QStringLiteral("sl"))
            || c == grid()->columnOf(QStringLiteral("bz"));
        if (!typed) {
            changeLine();
            return true;
        }
    }
    return DocumentForm::eventFilter(watched, event);
}

}   // namespace qm
