/*
 * Keeps the quantity of an outgoing or returned goods line in step with the serial rows ticked in
 * ClientDataSet1. A single tick arrives through the data set listener and tickChanged, while bulk
 * ticking raises m_bulk to silence that listener and counts once afterwards in recount. Both paths
 * lead to setQuantity, whose new text makes amountChanged refresh the total. The picker inserts
 * its rows first and calls setSerialBoxVisible after them, since that call takes the count. On OK,
 * save merges the pasted lines into the ticks before it accepts.
 */
#include "core/pickers/TF_Temp_SL2.h"
#include "core/pricing/Pricing.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/pickers/LineDialogParts.h"
#include "core/pickers/PickerLogic.h"
#include "core/ui/UiService.h"
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm {

using namespace pickers;

TF_Temp_SL2::TF_Temp_SL2(QWidget* parent) : LineDialog(QStringLiteral("F_Temp_SL2"), QStringLiteral("输入数量"), parent)
{
    // The columns must exist before the grid further down is bound to the data set by field name.
    createSerialList(ClientDataSet1, true);

    m_top = new QWidget(this);
    auto* topLayout = new QVBoxLayout(m_top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    Label_ts = new QLabel(QStringLiteral("在下面表格中选择要退货的序列号"), m_top);
    Label_ts->setObjectName(QStringLiteral("Label_ts"));
    Label_ts->setStyleSheet(QStringLiteral("color: blue;"));
    topLayout->addWidget(Label_ts);
    addGoodsInfoBox(topLayout, m_top, Label_spbh, Label_spmc, Label_zypz);

    auto* fields = new QGridLayout;
    topLayout->addLayout(fields);
    AdvEdit1 = makeNumericEdit(m_top, QStringLiteral("AdvEdit1"), 2, false);
    AdvEdit2 = makeNumericEdit(m_top, QStringLiteral("AdvEdit2"), 3, false);
    AdvEdit3 = makeNumericEdit(m_top, QStringLiteral("AdvEdit3"), 2, false);
    AdvEdit4 = makeAmountBox(m_top, QStringLiteral("AdvEdit4"));
    AdvEdit5 = makeEdit(m_top, QStringLiteral("AdvEdit5"));
    SpeedButton1 = makeOtherPricesButton(m_top, QStringLiteral("SpeedButton1"));
    addField(fields, 0, 0, QStringLiteral("单价："), boxWithButton(m_top, AdvEdit1, SpeedButton1),
             QStringLiteral("Label_dj"));
    addField(fields, 0, 2, QStringLiteral("折扣率："), AdvEdit2, QStringLiteral("Label_dzl"));
    addField(fields, 1, 0, QStringLiteral("数量："), AdvEdit3, QStringLiteral("Label_sl"));
    addField(fields, 1, 2, QStringLiteral("总金额："), AdvEdit4, QStringLiteral("Label_zje"));
    addField(fields, 2, 0, QStringLiteral("备注："), AdvEdit5, QStringLiteral("Label_bz"), 3);

    // ---- the serial box
    GroupBox2 = new QGroupBox(this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* serialLayout = new QVBoxLayout(GroupBox2);
    PageControl1 = makePageControl(GroupBox2, QStringLiteral("PageControl1"));
    auto* quick = new QWidget(PageControl1);
    quick->setObjectName(QStringLiteral("TabSheet1"));
    auto* quickLayout = new QVBoxLayout(quick);
    auto* quickRow = new QHBoxLayout;
    AdvEdit6 = makeEdit(quick, QStringLiteral("AdvEdit6"));
    CheckBox1 = makeCheckBox(quick, QStringLiteral("CheckBox1"), QStringLiteral("全选"));
    quickRow->addWidget(new QLabel(QStringLiteral("快速选择序列号："), quick));
    quickRow->addWidget(AdvEdit6, 1);
    quickRow->addWidget(CheckBox1);
    quickLayout->addLayout(quickRow);
    DBGridEh1 = new DataGrid(quick);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setTag(1);
    // Only the tick and the price can be edited here; serial number, colour and configuration are
    // read-only. The footer text under the serial column is the label for the count under the
    // price column beside it.
    DBGridEh1->setDataSet(
        &ClientDataSet1,
        {{.fieldName = QStringLiteral("xz"), .title = QStringLiteral("选择"), .width = 40, .checkBox = true},
         {.fieldName = QStringLiteral("ch"),
          .title = QStringLiteral("序列号"),
          .width = 150,
          .footer = FooterKind::Text,
          .footerText = QStringLiteral("记录数："),
          .readOnly = true},
         {.fieldName = QStringLiteral("dj"),
          .title = QStringLiteral("单价"),
          .width = 80,
          .displayFormat = QStringLiteral("0.00"),
          .footer = FooterKind::Count},
         {.fieldName = QStringLiteral("ys"), .title = QStringLiteral("颜色"), .width = 60, .readOnly = true},
         {.fieldName = QStringLiteral("pz"), .title = QStringLiteral("配置"), .width = 160, .readOnly = true}});
    SetDBGrid(DBGridEh1);
    DBGridEh1->setMinimumHeight(200);
    quickLayout->addWidget(DBGridEh1, 1);
    PageControl1->addTab(quick, QStringLiteral("快速选择模式"));

    auto* scan = new QWidget(PageControl1);
    scan->setObjectName(QStringLiteral("TabSheet2"));
    auto* scanLayout = new QVBoxLayout(scan);
    auto* scanRow = new QHBoxLayout;
    Label_count = new QLabel(serialCountText(0), scan);
    Label_count->setObjectName(QStringLiteral("Label_count"));
    scanRow->addWidget(Label_count);
    scanRow->addStretch(1);
    scanRow->addWidget(new QLabel(QStringLiteral("可以用扫描枪输入或直接粘贴。"), scan));
    scanLayout->addLayout(scanRow);
    Memo1 = new QPlainTextEdit(scan);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    scanLayout->addWidget(Memo1, 1);
    PageControl1->addTab(scan, QStringLiteral("扫描粘贴模式"));
    serialLayout->addWidget(PageControl1);

    const SaveButtons buttons = makeSaveButtons(this);
    BitBtn1 = buttons.save;
    BitBtn2 = buttons.exit;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_top);
    layout->addWidget(GroupBox2, 1);
    layout->addLayout(buttons.row);
    resize(600, 640);

    // These defaults go in before the signals are connected, so placing them does not run
    // amountChanged; the total is first worked out at the next change of text.
    setMoney(AdvEdit1, Currency());
    setFigure(AdvEdit2, 1, 3);
    setFigure(AdvEdit3, 1, 2);
    PageControl1->setCurrentIndex(0);

    for (NumericEdit* e : {AdvEdit1, AdvEdit2, AdvEdit3})
        connect(e, &QLineEdit::textChanged, this, [this] { amountChanged(); });
    // The clicked signal fires for the user only, so a setChecked from code would move the mark
    // without ticking any rows.
    connect(CheckBox1, &QCheckBox::clicked, this, &TF_Temp_SL2::selectAll);
    connect(Memo1, &QPlainTextEdit::textChanged, this,
            [this] { Label_count->setText(serialCountText(int(textLines(Memo1->toPlainText()).size()))); });
    connect(BitBtn1, &QPushButton::clicked, this, &TF_Temp_SL2::save);
    connect(BitBtn2, &QPushButton::clicked, this, &TF_Temp_SL2::reject);
    // Record changes made while m_bulk is set are skipped, because the bulk methods visit many
    // rows and recount once at the end.
    m_listener = ClientDataSet1.addListener([this](DataSet::Change c) {
        if (c == DataSet::Change::Record && !m_bulk) tickChanged();
    });
}

// ClientDataSet1 is a member, so it is destroyed before QWidget's destructor deletes the child
// grid. The grid is detached here so that it does not outlive the data set it points to, and the
// listener goes because its callback uses this dialog.
TF_Temp_SL2::~TF_Temp_SL2()
{
    ClientDataSet1.removeListener(m_listener);
    DBGridEh1->setDataSet(nullptr);
}

// Hiding the box puts the quantity back to 1 and shrinks the dialog to its remaining content.
// Showing it lets recount overwrite the quantity with the number of ticks, so a list with nothing
// ticked gives 0, not the default 1.
void TF_Temp_SL2::setSerialBoxVisible(bool visible)
{
    GroupBox2->setVisible(visible);
    if (!visible) {
        setFigure(AdvEdit3, 1, 2);
        resize(width(), sizeHint().height());
    }
    recount();
}

// Asks whether the box itself was hidden. isVisible would also be false while the dialog is not
// yet on screen, and the picker sets the box up before that.
bool TF_Temp_SL2::serialBoxVisible() const { return !GroupBox2->isHidden(); }

void TF_Temp_SL2::setSerialPriceVisible(bool visible)
{
    DBGridEh1->setColumnVisible(DBGridEh1->columnOf(QStringLiteral("dj")), visible);
}

// Takes price, quantity and discount in that order; when lineAmount gives no result, the total
// shows zero.
void TF_Temp_SL2::amountChanged()
{
    setMoney(AdvEdit4,
             pricing::lineAmount(moneyOf(AdvEdit1), AdvEdit3->value(), AdvEdit2->value()).value_or(Currency()));
}

void TF_Temp_SL2::setQuantity(int n)
{
    Select_SL = n;
    setFigure(AdvEdit3, n, 2);
}

// Compares the tick of the current row with m_ticked and acts only when they differ, so a price
// edit or a repeated notice leaves the quantity alone. With A and B ticked, ticking C makes the
// set three and the quantity 3; editing C's price afterwards finds C already in the set and
// returns. Rows are known by serial number, so two rows with the same number would count once.
void TF_Temp_SL2::tickChanged()
{
    if (!ClientDataSet1.active() || ClientDataSet1.isEmpty()) return;
    const QString ch = ClientDataSet1.value(QStringLiteral("ch")).toString();
    const bool ticked = ClientDataSet1.value(QStringLiteral("xz")).toBool();
    if (ticked == m_ticked.contains(ch)) return;
    if (ticked) m_ticked.insert(ch);
    else m_ticked.remove(ch);
    setQuantity(int(m_ticked.size()));
}

// Rebuilds the set from the rows themselves, which is needed after each bulk tick because
// tickChanged saw none of it. With the box hidden the set is still refreshed, but the typed
// quantity stays.
void TF_Temp_SL2::recount()
{
    const QStringList ticked = tickedSerials(ClientDataSet1);
    m_ticked = QSet<QString>(ticked.begin(), ticked.end());
    if (serialBoxVisible()) setQuantity(int(m_ticked.size()));
}

void TF_Temp_SL2::quickSelect()
{
    m_bulk = true;
    // The qualifier is needed: the member of the same name hides the helper in the pickers
    // namespace.
    pickers::quickSelect(ClientDataSet1, AdvEdit6->text());
    m_bulk = false;
    recount();
    // Focus and selection return to the box so that the next typed or scanned number replaces the
    // last one.
    AdvEdit6->setFocus();
    AdvEdit6->selectAll();
}

void TF_Temp_SL2::selectAll(bool ticked)
{
    m_bulk = true;
    tickAll(ClientDataSet1, ticked);
    m_bulk = false;
    recount();
}

// Runs each time the price box loses focus, without checking whether the price changed. m_bulk
// keeps the row writes from reaching tickChanged; no recount follows because ticks are not
// touched.
void TF_Temp_SL2::spreadPrice()
{
    if (!serialBoxVisible()) return;
    m_bulk = true;
    setAllPrices(ClientDataSet1, moneyOf(AdvEdit1));
    m_bulk = false;
}

// Each early return leaves the dialog open with the entries as they are. With an empty paste box
// the ticks in the grid stand alone; otherwise the pasted lines are added to them first.
void TF_Temp_SL2::save()
{
    if (!withinLimits(AdvEdit1, kUnitPriceTooLarge, AdvEdit3)) return;
    // Ticked rows outside a quick selection are chosen too: the list is read whole.
    clearQuickSelect(ClientDataSet1);
    if (!Memo1->toPlainText().trimmed().isEmpty()) {
        const QStringList lines = textLines(Memo1->toPlainText());
        m_bulk = true;
        // The result is the index of a line that matches no row, or empty when all were found. The
        // recount below runs in both cases, so the quantity agrees with the rows even if the
        // dialog stays open.
        const std::optional<int> unknown = tickScanned(ClientDataSet1, lines);
        m_bulk = false;
        recount();
        if (unknown) {
            ui::info(unknownSerialText(lines[*unknown].trimmed()));
            PageControl1->setCurrentIndex(1);
            Memo1->setFocus();
            // The index into lines is used as the block number too, so textLines must keep one
            // entry per line of the box, blank ones included. An unknown third line gives index 2
            // and selects block 2, ready to be overtyped.
            const QTextBlock block = Memo1->document()->findBlockByNumber(*unknown);
            QTextCursor cursor(block);
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            Memo1->setTextCursor(cursor);
            return;
        }
    }
    accept();
}

bool TF_Temp_SL2::onF5()
{
    save();
    return true;
}

// Enter walks from price to discount, or straight to quantity when the discount is disabled, and
// from quantity it saves. In the quick box it ticks instead, so a scanner that sends Enter after
// each number does not close the dialog.
bool TF_Temp_SL2::onEnter(QWidget* focused)
{
    if (focused == AdvEdit1) {
        (AdvEdit2->isEnabled() ? static_cast<QWidget*>(AdvEdit2) : AdvEdit3)->setFocus();
    } else if (focused == AdvEdit2) {
        AdvEdit3->setFocus();
    } else if (focused == AdvEdit3) {
        save();
    } else if (focused == AdvEdit6) {
        quickSelect();
    } else {
        return FormBase::onEnter(focused);
    }
    return true;
}

// The price is spread before the event is passed on, and the base class still receives it.
bool TF_Temp_SL2::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == AdvEdit1 && event->type() == QEvent::FocusOut) spreadPrice();
    return FormBase::eventFilter(watched, event);
}

}   // namespace qm
