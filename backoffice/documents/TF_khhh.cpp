/*
 * Holds the common dialog for closing a loan and its plain variant, the return of goods. start()
 * must run once before the dialog is shown: it fills the head, then the lines of the chosen scope
 * and the customer's serial units in CDS_Ch. The user ticks units in the panel or pastes serials
 * there; acceptSerialPanel turns pasted text into ticks and ticks into lines, so both ways pass
 * through the same table. For a save, saveChecks and headerValues supply the checks and the head,
 * and callPost sends the packets to the server. m_sale switches captions, columns and queries for
 * the sale variant.
 */
#include "backoffice/documents/TF_khhh.h"
#include "backoffice/documents/DocumentTools.h"
#include "core/forms/Widgets.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

namespace qm {

namespace {

// The tool row: no serial box, no document discount, no goods picker (the serial panel
// instead); only the lend-to-sale changes a line.
documents::ToolRow settleTools(bool sale)
{
    documents::ToolRow t{.serialShown = false, .discountShown = false};
    t.add.shown = false;
    // TF_jzxs looks this button up by its object name, so the two names must stay equal.
    if (sale) t.change = {QStringLiteral("SpeedButton_Change"), QStringLiteral("修改商品")};
    else t.change.shown = false;
    t.remove.text = QStringLiteral("删除商品");
    return t;
}

}   // namespace

// The tool row is chosen from kind and not from m_sale, because the base class is constructed
// before the member has a value. The widgets stay without data until start(), which appends to the
// boxes and to CDS_Ch; a second call would double their entries.
LendingSettleForm::LendingSettleForm(const QString& formName, const QString& caption, docs::FormKind kind,
                                     docs::PacketLayout lineLayout, const QString& warehouseCaption, QWidget* parent)
    : DocumentForm(formName, caption, kind, lineLayout, parent, settleTools(kind == docs::FormKind::LendToSale)),
      m_sale(kind == docs::FormKind::LendToSale)
{
    QWidget* head = headPanel();
    m_headGrid = new QGridLayout(head);
    AdvEdit_khmc = makeEdit(head, QStringLiteral("AdvEdit_khmc"), {}, true);
    AdvEdit_lxr = makeEdit(head, QStringLiteral("AdvEdit_lxr"), {}, true);
    AdvEdit_lxdh = makeEdit(head, QStringLiteral("AdvEdit_lxdh"), {}, true);
    AdvEdit_lxdz = makeEdit(head, QStringLiteral("AdvEdit_lxdz"), {}, true);
    DateTimePicker_djrq = makeDateEdit(head, QStringLiteral("DateTimePicker_djrq"));
    AdvComboBox_jbr = makeComboBox(head, QStringLiteral("AdvComboBox_jbr"));
    AdvComboBox_ck = makeComboBox(head, QStringLiteral("AdvComboBox_ck"));
    // Display only: the warehouse comes from the lending row through start() and is not chosen
    // here.
    AdvComboBox_ck->setEnabled(false);
    AdvEdit_bz = makeEdit(head, QStringLiteral("AdvEdit_bz"));
    // The return's "+" carries no action; the sale's adds an employee.
    SpeedButton_jbr = m_sale ? documents::makeAddEmployeeButton(head, AdvComboBox_jbr)
                             : makeButton(head, "SpeedButton_jbr", QStringLiteral("+"));
    SpeedButton_jbr->setFixedWidth(26);
    // Laid out as four label and editor pairs per row. The null caption marks the warehouse, whose
    // label depends on the variant.
    const std::pair<const char*, QWidget*> cells[] = {
        {"客户名称：", AdvEdit_khmc},        {"联系人：", AdvEdit_lxr},
        {"联系电话：", AdvEdit_lxdh},        {"联系地址：", AdvEdit_lxdz},
        {"单据日期：", DateTimePicker_djrq}, {"经办人：", documents::withButton(AdvComboBox_jbr, SpeedButton_jbr)},
        {nullptr, AdvComboBox_ck},           {"备    注：", AdvEdit_bz}};
    int i = 0;
    for (const auto& [text, w] : cells) {
        // Entry 6, the warehouse, lands in row 1 with its label in column 4 and its box in column
        // 5.
        const int row = i / 4, col = (i % 4) * 2;
        m_headGrid->addWidget(new QLabel(text ? QString::fromUtf8(text) : warehouseCaption, head), row, col);
        m_headGrid->addWidget(w, row, col + 1);
        m_headGrid->setColumnStretch(col + 1, 1);
        ++i;
    }

    printAfterSave()->hide();
    // Hiding a check box does not change its state, so it is unticked as well.
    printAfterSave()->setChecked(false);
    Button_Scan = makeButton(this, "Button_Scan", m_sale ? QStringLiteral("扫描序号") : QStringLiteral("扫描序列号"));
    toolRow()->insertWidget(0, Button_Scan);
    toolRow()->addStretch(1);

    // The serial panel, shown over the grid when called.
    Panel_Ch = new QWidget(this);
    Panel_Ch->setObjectName(QStringLiteral("Panel_Ch"));
    Panel_Ch->setAutoFillBackground(true);
    auto* pl = new QVBoxLayout(Panel_Ch);
    PageControl_Ch = makePageControl(Panel_Ch, QStringLiteral("PageControl_Ch"));
    auto* pick = new QWidget;
    auto* pickLayout = new QVBoxLayout(pick);
    // One record per serial unit, xz being its tick. dj stays unset in the return, because start()
    // fills it for the sale only.
    CDS_Ch.addFieldDef(QStringLiteral("xz"), FieldType::Boolean);
    CDS_Ch.addFieldDef(QStringLiteral("ch"), FieldType::String, 50);
    CDS_Ch.addFieldDef(QStringLiteral("ys"), FieldType::String, 20);
    CDS_Ch.addFieldDef(QStringLiteral("pz"), FieldType::String, 150);
    CDS_Ch.addFieldDef(QStringLiteral("bh"), FieldType::Integer);
    CDS_Ch.addFieldDef(QStringLiteral("p_id"), FieldType::String, 50);
    CDS_Ch.addFieldDef(QStringLiteral("p_name"), FieldType::String, 50);
    CDS_Ch.addFieldDef(QStringLiteral("P_Unit"), FieldType::String, 20);
    CDS_Ch.addFieldDef(QStringLiteral("dj"), FieldType::Currency);
    CDS_Ch.createDataSet();
    DBGridEh_Ch = new DataGrid(pick);
    DBGridEh_Ch->setObjectName(QStringLiteral("DBGridEh_Ch"));
    // Only four of the nine fields are shown; the whole table is handed to appendTickedSerials,
    // which makes the lines from it.
    DBGridEh_Ch->setDataSet(&CDS_Ch,
                            {{"xz", "选择", 40, true, {}, FooterKind::None, {}, true},
                             {"ch", "序列号", 160, true, {}, FooterKind::None, {}, false, true},
                             {"ys", "颜色", 70, true, {}, FooterKind::None, {}, false, true},
                             {"pz", "配置", 160, true, {}, FooterKind::None, {}, false, true}});
    DBGridEh_Ch->setEditable(true);
    pickLayout->addWidget(DBGridEh_Ch);
    PageControl_Ch->addTab(pick, QStringLiteral("选择序列号"));
    Memo_Ch = new QPlainTextEdit;
    Memo_Ch->setObjectName(QStringLiteral("Memo_Ch"));
    PageControl_Ch->addTab(Memo_Ch, QStringLiteral("粘贴序列号"));
    pl->addWidget(PageControl_Ch, 1);
    auto* pb = new QHBoxLayout;
    Button_All = makeButton(Panel_Ch, "Button_All", QStringLiteral("全选"));
    Button_ChOK = makeButton(Panel_Ch, "Button_ChOK", QStringLiteral("确定"));
    Button_ChCancel = makeButton(Panel_Ch, "Button_ChCancel", QStringLiteral("取消"));
    pb->addWidget(Button_All);
    pb->addStretch(1);
    pb->addWidget(Button_ChOK);
    pb->addWidget(Button_ChCancel);
    pl->addLayout(pb);
    Panel_Ch->hide();

    QList<GridColumn> columns = {{"P_id", "商品编码", 90, true, {}, FooterKind::Text, "记录数：", false, true},
                                 {"p_name", "商品名称", 170, true, {}, FooterKind::Count, {}, false, true},
                                 {"ys", "颜色", 60, true, {}, FooterKind::None, {}, false, true},
                                 {"ch", "序列号", 130, true, {}, FooterKind::None, {}, false, true},
                                 {"P_Unit", "单位", 50, true, {}, FooterKind::None, {}, false, true}};
    if (m_sale) columns << GridColumn{"dj", "单价", 80, true, "0.00"};
    columns << GridColumn{"sl", "数量", 60, true, {}, FooterKind::Sum};
    if (m_sale) columns << GridColumn{"zje", "总金额", 90, true, "0.00", FooterKind::Sum, {}, false, true};
    columns << GridColumn{"bz", "备注", 150};
    setLineColumns(columns);
    grid()->setEditable(true);
    documents::roundLineEdits(grid(), lines());

    connect(Button_Scan, &QPushButton::clicked, this, [this] { showSerialPanel(); });
    connect(Button_All, &QPushButton::clicked, this, [this] { tickAll(); });
    connect(Button_ChOK, &QPushButton::clicked, this, [this] { acceptSerialPanel(); });
    connect(Button_ChCancel, &QPushButton::clicked, this, [this] { cancelSerialPanel(); });
    // 全选 acts on the tick list, so it is hidden while the paste page is open.
    connect(PageControl_Ch, &QTabWidget::currentChanged, this, [this](int page) { Button_All->setVisible(page == 0); });
    resize(900, 540);
}

// Gives false as soon as one query fails. What was filled before that stays in place, so the
// caller has to drop the dialog, as openFollowUp does.
bool LendingSettleForm::start(const LendingStart& s)
{
    khid = s.customerId;
    AdvEdit_khmc->setText(s.customerName);
    AdvEdit_lxr->setText(s.linkman);
    AdvEdit_lxdh->setText(s.phone);
    AdvEdit_lxdz->setText(s.address);
    AdvComboBox_ck->addItems(s.warehouses);
    // findText gives -1 for a name that is not in the list; the box then has no selection and its
    // save check fails. The employee box below behaves the same way.
    AdvComboBox_ck->setCurrentIndex(AdvComboBox_ck->findText(s.warehouse));
    AdvComboBox_jbr->addItems(s.employees);
    AdvComboBox_jbr->setCurrentIndex(AdvComboBox_jbr->findText(s.employee));
    DataSet found;
    if (!Select_SQL(lending::lentLinesSql(s.scope, s.autoId, s.number, s.customerId, m_sale), found)) return false;
    {
        // The inner block ends the suspended display before first() runs, so the grid can follow
        // the move to the first line.
        ControlsDisabled quiet(lines());
        lending::appendLentLines(found, lines(), m_sale);
    }
    lines().first();
    DataSet units;
    // This query takes the customer but not the scope: a dialog opened for a single line still
    // offers the units of the customer's other loans.
    if (!Select_SQL(lending::lentSerialsSql(s.customerId, m_sale), units)) return false;
    ControlsDisabled quiet(CDS_Ch);
    for (units.first(); !units.eof(); units.next()) {
        CDS_Ch.append();
        CDS_Ch.setValue(QStringLiteral("xz"), false);
        // The query has to deliver these seven fields under the same names; dj is asked for in the
        // sale only.
        for (const char* f : {"ch", "ys", "pz", "bh", "p_id", "p_name", "P_Unit"})
            CDS_Ch.setValue(QString::fromLatin1(f), units.fieldByName(QString::fromLatin1(f)).value());
        if (m_sale) CDS_Ch.setValue(QStringLiteral("dj"), units.fieldByName(QStringLiteral("dj")).value());
        CDS_Ch.post();
    }
    CDS_Ch.first();
    return true;
}

// Takes the geometry afresh at each call, because the grid may have changed size since the last
// one. Nothing is cleared, so earlier ticks and pasted text are still there.
void LendingSettleForm::showSerialPanel()
{
    Panel_Ch->setGeometry(grid()->geometry());
    Panel_Ch->raise();
    Panel_Ch->show();
    PageControl_Ch->setCurrentIndex(0);
    // Set here as well, since currentChanged is not emitted when page 0 was already current.
    Button_All->setVisible(true);
}

// Ticks all units if at least one is unticked, otherwise clears them all. With three units and one
// ticked, the first click ticks all three and the second clears them. The state is read in a pass
// of its own, before a record is changed.
void LendingSettleForm::tickAll()
{
    bool anyUnticked = false;
    const int xz = CDS_Ch.fieldIndex(QStringLiteral("xz"));
    for (int r = 0; r < CDS_Ch.recordCount(); ++r) anyUnticked = anyUnticked || !CDS_Ch.valueAt(r, xz).toBool();
    ControlsDisabled quiet(CDS_Ch);
    for (CDS_Ch.first(); !CDS_Ch.eof(); CDS_Ch.next()) {
        CDS_Ch.edit();
        CDS_Ch.setValue(QStringLiteral("xz"), anyUnticked);
        CDS_Ch.post();
    }
}

// The pasted text is checked first, whichever page is open, so serials left in the memo count even
// when the list page is used. Only when tickPastedSerials accepts the text does the panel close
// and the ticks go to the lines.
bool LendingSettleForm::acceptSerialPanel()
{
    int badLine = -1;
    QString badText;
    if (!lending::tickPastedSerials(Memo_Ch->toPlainText(), CDS_Ch, &badLine, &badText)) {
        ui::messageBox(QStringLiteral("序列号[") + badText + QStringLiteral("]不存在，请重新输入！"), ui::kCaptionInfo,
                       ui::Icon::Information);
        PageControl_Ch->setCurrentIndex(1);
        // badLine serves as a block number, which counts from 0. The cursor starts at the
        // beginning of that block and moves to its end with the anchor kept, so the wrong serial
        // is selected and can be typed over.
        QTextCursor at(Memo_Ch->document()->findBlockByNumber(badLine));
        at.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        Memo_Ch->setTextCursor(at);
        Memo_Ch->setFocus();
        return false;
    }
    Panel_Ch->hide();
    // The ticks are not reset afterwards, so a later 确定 passes the same units again and relies on
    // this call to skip those already on a line.
    lending::appendTickedSerials(CDS_Ch, lines(), m_sale);
    return true;
}

// Adds no lines, but keeps the ticks and the pasted text; they take effect with a later 确定.
void LendingSettleForm::cancelSerialPanel() { Panel_Ch->hide(); }

// Customer, warehouse and employee are checked after the base class's own conditions. The
// warehouse check names no widget, its box being disabled.
QList<documents::DocumentForm::SaveCheck> LendingSettleForm::saveChecks()
{
    QList<SaveCheck> checks = DocumentForm::saveChecks();
    checks << SaveCheck{[this] { return !khid.isEmpty(); }, QStringLiteral("请选择客户！"), AdvEdit_khmc}
           << SaveCheck{[this] { return !AdvComboBox_ck->currentText().isEmpty(); }, QStringLiteral("请选择还货仓库！"),
                        nullptr}
           << SaveCheck{[this] { return !AdvComboBox_jbr->currentText().isEmpty(); }, QStringLiteral("请选择经办人！"),
                        AdvComboBox_jbr};
    return checks;
}

// The flag is ignored: temporary and final saves share one header layout, in the return as in the
// sale.
docs::PacketLayout LendingSettleForm::headerLayout(bool) const { return docs::PacketLayout::DocumentHeader; }

// The sale starts from this set and adds its amounts, so a key added here reaches the headers of
// both variants.
QHash<QString, Value> LendingSettleForm::headerValues(bool) const
{
    return lending::lendingHead(khid, AdvEdit_khmc->text(), DateTimePicker_djrq->date(), AdvComboBox_ck->currentText(),
                                AdvComboBox_jbr->currentText(), AdvEdit_bz->text());
}

TF_khhh::TF_khhh(QWidget* parent)
    : LendingSettleForm(QStringLiteral("F_khhh"), QStringLiteral("客户还货"), docs::FormKind::LendReturn,
                        docs::PacketLayout::LendReturnLines, QStringLiteral("还入仓库："), parent)
{}

// As in the sale, number must not be null and p must hold two packets.
int TF_khhh::callPost(const std::vector<rpc::Variant>& p, QString* number)
{
    PublicState& s = pub();
    return s._Server->Update_Khhh(s.Client_Database, s.Result_Str, *number, p[0], p[1]);
}

}   // namespace qm
