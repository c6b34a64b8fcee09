/*
 * Runs the stock alarm window: it lists goods beyond their limits, lets one limit be changed and
 * turns the list into temporary documents. The buttons, menu entries and keys all lead to the same
 * few methods, which work on CDS_BJ, the data set behind the grid. Changing a limit goes through
 * TF_KC_BJSL and ends in a fresh query, since the row may no longer be an alarm. Making documents
 * asks through TF_KC_BJDJ first, then builds header and lines from the rows as listed, not from a
 * new read of the stock.
 */
#include "backoffice/inventory/StockAlarmForms.h"
#include "backoffice/inventory/StockAlarm.h"
#include "backoffice/settings/ListForm.h"
#include "core/docs/DocumentPackets.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/types/Format.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm {

using inventory::AlarmDocument;

namespace {

// 确定 and 退出 at the right of the dialog's last row.
QHBoxLayout* okExitRow(QWidget* dialog, QPushButton** ok, QPushButton** exit)
{
    // The buttons are created as children of the dialog and handed back through the pointers for
    // the caller to connect. The row itself has no owner until the caller adds it to its own
    // layout.
    auto* row = new QHBoxLayout;
    *ok = makeButton(dialog, QStringLiteral("Button1"), QStringLiteral("确定"));
    *exit = makeButton(dialog, QStringLiteral("Button2"), QStringLiteral("退出"));
    row->addStretch(1);
    row->addWidget(*ok);
    row->addWidget(*exit);
    return row;
}

}   // namespace

// ---- TF_KC_BJSL

TF_KC_BJSL::TF_KC_BJSL(const QString& goodsId, const QString& goodsName, double stock, bool upper, qint64 limit,
                       QWidget* parent)
    : FormBase(QStringLiteral("F_KC_BJSL"), upper ? QStringLiteral("修改库存上限") : QStringLiteral("修改库存下限"),
               parent),
      m_goodsId(goodsId), m_upper(upper)
{
    auto* grid = new QGridLayout(this);
    Label_mc = makeLabel(this, QStringLiteral("Label_mc"), goodsName);
    Label_sl = makeLabel(this, QStringLiteral("Label_sl"), fmt::general(stock));
    Label_xx = makeLabel(this, QStringLiteral("Label_xx"), QString::number(limit));
    Label_sr = makeLabel(this, QStringLiteral("Label_sr"),
                         upper ? QStringLiteral("输入库存上限：") : QStringLiteral("输入库存下限："));
    // The box starts with the present limit, and the whole text is selected at the end of the
    // constructor, so typing replaces the old figure at once.
    Edit1 = makeNumericEdit(this, QStringLiteral("Edit1"), 0, false);
    Edit1->setText(QString::number(limit));
    grid->addWidget(new QLabel(QStringLiteral("商品名称："), this), 0, 0);
    grid->addWidget(Label_mc, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("库存数量："), this), 1, 0);
    grid->addWidget(Label_sl, 1, 1);
    grid->addWidget(new QLabel(upper ? QStringLiteral("库存上限：") : QStringLiteral("库存下限："), this), 2, 0);
    grid->addWidget(Label_xx, 2, 1);
    grid->addWidget(Label_sr, 3, 0);
    grid->addWidget(Edit1, 3, 1);
    // The button row spans both columns of the grid.
    grid->addLayout(okExitRow(this, &Button1, &Button2), 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    connect(Button1, &QPushButton::clicked, this, [this] { save(); });
    connect(Button2, &QPushButton::clicked, this, [this] { onEscape(); });
    resize(320, 170);
    Edit1->setFocus();
    Edit1->selectAll();
}

// Reached from Button1 and from Enter in the number box. The value is cut to a whole number, so
// 12.9 would be stored as 12. Accepting is what makes editLimit read the list again.
void TF_KC_BJSL::save()
{
    // A failed statement has shown Exec_SQL's message; the alarm list is read again anyway.
    Exec_SQL(inventory::alarmLimitSql(m_upper, m_goodsId, qint64(Edit1->value())));
    accept();
}

// Enter in the number box saves directly and is reported as handled; with the focus anywhere else
// the base class decides.
bool TF_KC_BJSL::onEnter(QWidget* focused)
{
    if (focused == Edit1) {
        save();
        return true;
    }
    return FormBase::onEnter(focused);
}

// ---- TF_KC_BJDJ

TF_KC_BJDJ::TF_KC_BJDJ(QWidget* parent)
    : FormBase(QStringLiteral("F_KC_BJDJ"), QStringLiteral("生成相应的单据"), parent)
{
    // This dialog only asks. Accepting it writes nothing; makeDocuments does the work after exec
    // returns.
    auto* layout = new QVBoxLayout(this);
    auto* text = makeLabel(this, QStringLiteral("Label1"),
                           QStringLiteral("系统将把当前的库存报警结果生成相应的单据：\n"
                                          "低于库存下限的商品生成采购入库单，超出库存上限的商品生成采购退货单，\n"
                                          "均保存为临时单据。\n\n"
                                          "请在采购入库或采购退货窗口中点击“打开”调出临时单据后继续处理。"));
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addLayout(okExitRow(this, &Button1, &Button2));
    connect(Button1, &QPushButton::clicked, this, [this] { accept(); });
    connect(Button2, &QPushButton::clicked, this, [this] { onEscape(); });
    resize(460, 180);
}

// ---- TF_KC_BJ

TF_KC_BJ::TF_KC_BJ(QWidget* parent) : FormBase(QStringLiteral("F_KC_BJ"), QStringLiteral("库存报警"), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    ComboBox_lx = makeComboBox(this, QStringLiteral("ComboBox_lx"));
    // The entries must keep the order of AlarmKind, because query() casts the index straight to
    // that enum: 0 is all, 1 upper, 2 lower.
    ComboBox_lx->addItems({QStringLiteral("所有报警"), QStringLiteral("上限报警"), QStringLiteral("下限报警")});
    Edit_sp = makeEdit(this, QStringLiteral("Edit_sp"));
    BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("查询"));
    SpeedButton_xg = makeButton(this, QStringLiteral("SpeedButton_xg"), QStringLiteral("修改数量"));
    SpeedButton_dj = makeButton(this, QStringLiteral("SpeedButton_dj"), QStringLiteral("生成单据"));
    SpeedButton_dc = makeButton(this, QStringLiteral("SpeedButton_dc"), QStringLiteral("导出"));
    SpeedButton_dy = makeButton(this, QStringLiteral("SpeedButton_dy"), QStringLiteral("打印"));
    SpeedButton_tc = makeButton(this, QStringLiteral("SpeedButton_tc"), QStringLiteral("退出"));
    bar->addWidget(new QLabel(QStringLiteral("报警类型："), this));
    bar->addWidget(ComboBox_lx);
    bar->addWidget(new QLabel(QStringLiteral("商品编码或名称："), this));
    bar->addWidget(Edit_sp);
    bar->addWidget(BitBtn1);
    bar->addStretch(1);
    for (QPushButton* b : {SpeedButton_xg, SpeedButton_dj, SpeedButton_dc, SpeedButton_dy, SpeedButton_tc})
        bar->addWidget(b);
    layout->addLayout(bar);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // The caption in the first column's footer and the count in the second read together as one
    // phrase, so these two columns belong side by side.
    DBGridEh1->setDataSet(&CDS_BJ,
                          {{"p_id", "商品编码", 100, true, {}, FooterKind::Text, "记录数："},
                           {"p_name", "商品名称", 220, true, {}, FooterKind::Count},
                           {"P_Unit", "单位", 50},
                           {"P_Type", "规格", 100},
                           {"sl", "库存数量", 80},
                           {"P_StockUp", "库存上限", 80},
                           {"P_StockDown", "库存下限", 80},
                           {"lx", "报警类型", 80}});
    layout->addWidget(DBGridEh1, 1);
    StatusBar1 = new QLabel(QStringLiteral("  F2-导出 F3-打印 F4-修改数量 F5-生成单据 Esc-退出"), this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(StatusBar1);

    auto* popup = new QMenu(this);
    connect(popup->addAction(QStringLiteral("修改数量")), &QAction::triggered, this, [this] { editLimit(); });
    connect(popup->addAction(QStringLiteral("生成单据")), &QAction::triggered, this, [this] { makeDocuments(); });
    popup->addSeparator();
    connect(popup->addAction(QStringLiteral("导出")), &QAction::triggered, this, [this] { exportList(); });
    connect(popup->addAction(QStringLiteral("打印")), &QAction::triggered, this, [this] { printList(); });
    connect(popup->addAction(QStringLiteral("设置显示列")), &QAction::triggered, this, [this] { SeTtitle(DBGridEh1); });
    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in the coordinates of its viewport, so it is mapped from
    // there; mapping from the grid itself would shift the menu by the header's size.
    connect(DBGridEh1, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& at) { popup->popup(DBGridEh1->viewport()->mapToGlobal(at)); });

    // Connected only after the box has its entries, so filling it, which moves the index from -1
    // to 0, does not start a query of its own.
    connect(ComboBox_lx, &QComboBox::currentIndexChanged, this, [this] { query(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { query(); });
    connect(SpeedButton_xg, &QPushButton::clicked, this, [this] { editLimit(); });
    connect(SpeedButton_dj, &QPushButton::clicked, this, [this] { makeDocuments(); });
    connect(SpeedButton_dc, &QPushButton::clicked, this, [this] { exportList(); });
    connect(SpeedButton_dy, &QPushButton::clicked, this, [this] { printList(); });
    connect(SpeedButton_tc, &QPushButton::clicked, this, [this] { onEscape(); });
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] { editLimit(); });
    SetDBGrid(DBGridEh1);
    resize(960, 560);
    // Comes last because it reads the two filter boxes and fills the data set the grid is already
    // bound to. The window thus opens with its list loaded.
    query();
}

// Reads into a local set first and copies it over only on success, so a failed select leaves the
// previous list on screen. An index of -1 is raised to 0 and counts as all alarms.
void TF_KC_BJ::query()
{
    ui::BusyCursor busy;
    DataSet found;
    if (!Select_SQL(
            inventory::stockAlarmSql(inventory::AlarmKind(std::max(0, ComboBox_lx->currentIndex())), Edit_sp->text()),
            found))
        return;
    CDS_BJ.setData(found.data());
}

// Works on the grid's selected row and does nothing without one. The row's lx text decides which
// limit is edited, so a goods listed under both kinds offers its upper limit from one row and its
// lower limit from the other.
void TF_KC_BJ::editLimit()
{
    const int row = DBGridEh1->currentRow();
    if (!CDS_BJ.active() || CDS_BJ.isEmpty() || row < 0) return;
    // Grid rows count from 0 and records from 1, so row 0 is record 1.
    CDS_BJ.setRecNo(row + 1);
    const bool upper = CDS_BJ.fieldByName(QStringLiteral("lx")).asString() == inventory::kAboveUpper;
    TF_KC_BJSL dialog(
        CDS_BJ.fieldByName(QStringLiteral("p_id")).asString(), CDS_BJ.fieldByName(QStringLiteral("p_name")).asString(),
        CDS_BJ.fieldByName(QStringLiteral("sl")).asFloat(), upper,
        qint64(CDS_BJ.fieldByName(upper ? QStringLiteral("P_StockUp") : QStringLiteral("P_StockDown")).asFloat()),
        this);
    if (dialog.exec() == QDialog::Accepted) query();
}

// Sends at most two documents, each built from the rows of its own kind in CDS_BJ. Goods filtered
// out by the type box or the search text are not in that set and so get no line.
void TF_KC_BJ::makeDocuments()
{
    if (!CDS_BJ.active() || CDS_BJ.isEmpty()) return;
    {
        // The inner block ends the dialog's life before the busy cursor appears and the server is
        // called.
        TF_KC_BJDJ question(this);
        if (question.exec() != QDialog::Accepted) return;
    }
    ui::BusyCursor busy;
    // The receipt first; the return only after it was kept. A document the list has no rows
    // for is not sent at all.
    for (AlarmDocument document : {AlarmDocument::Receipt, AlarmDocument::Return}) {
        // Declared inside the loop so that the return starts with empty sets and carries over none
        // of the receipt's lines.
        DataSet lines, header;
        inventory::alarmDocumentLines(CDS_BJ, document, lines);
        if (lines.isEmpty()) continue;
        docs::buildHeader(header, docs::PacketLayout::TempHeader,
                          inventory::alarmDocumentHeader(document, QDate::currentDate()));
        const std::vector<rpc::Variant> p = docs::packetsInWireOrder(docs::FormKind::StockAlarm, header, lines);
        // The packets are passed in the order packetsInWireOrder returns them; that order is part
        // of the call and must not be changed here.
        const bool saved = callServerChecked([&p] {
            PublicState& s = pub();
            return s._Server->Save_Temp_Dj(s.Client_Database, s.Result_Str, p[0], p[1]);
        });
        // A failure ends the run without the completion message. If it is the return that fails,
        // the receipt sent before it is not taken back here.
        if (!saved) return;
    }
    ui::messageBox(QStringLiteral("保存完成！"), ui::kCaptionConfirm, ui::Icon::Information);
}

// Export and print do nothing on an empty list, so no empty sheet is produced.
void TF_KC_BJ::exportList()
{
    if (CDS_BJ.active() && !CDS_BJ.isEmpty()) SaveExcel(DBGridEh1);
}

void TF_KC_BJ::printList()
{
    if (CDS_BJ.active() && !CDS_BJ.isEmpty()) PrintGrid(DBGridEh1, QStringLiteral("库存报警"));
}

bool TF_KC_BJ::onF5()
{
    makeDocuments();
    return true;
}

// Enter in the search box runs the query; elsewhere the base class handles it.
bool TF_KC_BJ::onEnter(QWidget* focused)
{
    if (focused == Edit_sp) {
        query();
        return true;
    }
    return FormBase::onEnter(focused);
}

// Only the bare keys count: Ctrl+F4, for example, goes on to the base class. F5, Enter and Esc
// have their own overrides and are not handled in this switch.
void TF_KC_BJ::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_F2:
            exportList();
            return;
        case Qt::Key_F3:
            printList();
            return;
        case Qt::Key_F4:
            editLimit();
            return;
        default:
            break;
        }
    }
    FormBase::keyPressEvent(event);
}

// The layout is saved before the base class acts on the key, while the grid is still as the user
// left it.
bool TF_KC_BJ::onEscape()
{
    SaveGridLayouts(this);
    return FormBase::onEscape();
}

// Show events can come more than once in a window's life. The flag limits the restore to the
// first, so columns the user has since resized are not set back to the saved state.
void TF_KC_BJ::showEvent(QShowEvent* event)
{
    if (!m_restored) {
        RestoreGridLayouts(this);
        m_restored = true;
    }
    FormBase::showEvent(event);
}

// Covers closing by other ways than Esc, which would otherwise lose the column layout.
void TF_KC_BJ::closeEvent(QCloseEvent* event)
{
    SaveGridLayouts(this);
    FormBase::closeEvent(event);
}

}   // namespace qm
