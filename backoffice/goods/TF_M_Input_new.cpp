/*
 * Drives a two-page dialog that turns a workbook sheet into goods records: the first page picks
 * the file and ties its columns to database fields, the second shows the log. openFile fills the
 * sheet, its headers and the map together, showMapping paints the map into the combos, and pick
 * writes a user's choice back into it. importRows works from that state and the warehouse box, so
 * a file has to be opened first. The run itself is left to goods::runImport, which calls back here
 * to send a group of rows to the server.
 */
#include "backoffice/goods/TF_M_Input_new.h"

#include "core/forms/ImportPages.h"
#include "core/forms/Widgets.h"
#include "core/lists/ImportRun.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"
#include "platform/rpc/Variant.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qm {

TF_M_Input_new::TF_M_Input_new(QWidget* parent)
    : FormBase(QStringLiteral("F_M_Input_new"), QStringLiteral("导入商品信息"), parent)
{
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);

    auto* first = new QWidget(PageControl1);
    auto* fl = new QVBoxLayout(first);
    auto* choose = new QPushButton(QStringLiteral("..."), first);
    choose->setObjectName(QStringLiteral("Btn_File"));
    choose->setFixedWidth(32);
    Edit_File = importpages::addFileRow(first, fl, choose);
    QStringList targets;
    for (int k = 1; k <= goods::kImportTargets; ++k)
        targets << QString::fromUtf8(goods::kImportCaptions[std::size_t(k)]);
    StringGrid1 = importpages::makeMapGrid(first, targets,
                                           {QStringLiteral("数据库中的字段"), QStringLiteral("Excel中的字段")}, 1);
    // Targets count from 1 and grid rows from 0, so target 1 sits in row 0. QComboBox::activated
    // comes from a user's choice and not from setCurrentIndex, so filling the combos doesn't run
    // pick.
    for (int k = 1; k <= goods::kImportTargets; ++k)
        connect(importpages::mapCombo(StringGrid1, k - 1), &QComboBox::activated, this,
                [this, k](int picked) { pick(k, picked); });
    StringGrid1->verticalHeader()->setDefaultSectionSize(StringGrid1->fontMetrics().height() + 10);
    fl->addWidget(StringGrid1, 1);
    auto* wareRow = new QHBoxLayout;
    auto* wareLabel = new QLabel(QStringLiteral("存放仓库："), first);
    ComboBox_Ware = makeComboBox(first, QStringLiteral("ComboBox_Ware"));
    ComboBox_Ware->addItems(pub().Ware_Name);
    // Adding items to an empty combo selects the first one. Clearing that makes the user name a
    // warehouse, which importRows checks by the empty text.
    ComboBox_Ware->setCurrentIndex(-1);
    wareRow->addWidget(wareLabel);
    wareRow->addWidget(ComboBox_Ware, 1);
    wareRow->addStretch();
    fl->addLayout(wareRow);
    ComboBox_Ware->hide();
    wareLabel->hide();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Btn_Input = new QPushButton(QStringLiteral("导入"), first);
    Btn_Input->setObjectName(QStringLiteral("Btn_Input"));
    auto* exit = new QPushButton(QStringLiteral("退出"), first);
    exit->setObjectName(QStringLiteral("Btn_Exit"));
    buttons->addWidget(Btn_Input);
    buttons->addWidget(exit);
    fl->addLayout(buttons);
    PageControl1->addWidget(first);

    auto* done = new QPushButton(QStringLiteral("完成"));
    done->setObjectName(QStringLiteral("Btn_Done"));
    const importpages::LogPage last = importpages::makeLogPage(done);
    Memo1 = last.log;
    PageControl1->addWidget(last.page);

    connect(choose, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                          QStringLiteral("*.xls *.xlsx (*.xls *.xlsx)"));
        if (!path.isEmpty()) openFile(path);
    });
    connect(Btn_Input, &QPushButton::clicked, this, &TF_M_Input_new::importRows);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(done, &QPushButton::clicked, this, &QDialog::reject);
    m_wareLabel = wareLabel;
    resize(520, 620);
}

bool TF_M_Input_new::openFile(const QString& path)
{
    // A failed open returns before m_sheet, m_headers and m_map are touched, so the three still
    // belong to the same workbook.
    std::optional<workbook::Sheet> sheet = importpages::openWorkbook(path, Edit_File, Btn_Input);
    if (!sheet) return false;
    m_sheet = std::move(*sheet);
    Btn_Input->setEnabled(true);
    m_headers = goods::headerList(m_sheet);
    m_map = goods::autoMap(m_headers);
    showMapping();
    return true;
}

void TF_M_Input_new::showMapping()
{
    for (int k = 1; k <= goods::kImportTargets; ++k) {
        auto* combo = importpages::mapCombo(StringGrid1, k - 1);
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItems(m_headers);
        const int mapped = m_map[std::size_t(k)];
        // A map value is a position in m_headers, and 0 means unmapped. A value of 3 selects item
        // 3, while 0 leaves the combo blank instead of showing item 0.
        combo->setCurrentIndex(mapped > 0 ? mapped : -1);
    }
    const bool stock = m_map[goods::kStockTarget] > 0;
    ComboBox_Ware->setVisible(stock);
    m_wareLabel->setVisible(stock);
}

void TF_M_Input_new::pick(int target, int item)
{
    if (target < 1 || target > goods::kImportTargets) return;
    // A combo without a selection gives -1; it is stored as 0, so unmapped has one value in the
    // map.
    m_map[std::size_t(target)] = std::max(0, item);
    auto* combo = importpages::mapCombo(StringGrid1, target - 1);
    // After a user's choice the combo already stands on the item. The index differs when pick is
    // called from code, and then the combo is brought into line.
    if (combo->currentIndex() != item) {
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(item);
    }
    if (target == goods::kStockTarget) {
        ComboBox_Ware->setVisible(item > 0);
        m_wareLabel->setVisible(item > 0);
    }
}

bool TF_M_Input_new::importRows()
{
    if (m_map[goods::kCodeTarget] <= 0) {
        ui::info(QStringLiteral("请选商品编码对应字段！"));
        return false;
    }
    // isHidden tells whether the box itself was hidden, whatever the state of the dialog around
    // it; isVisible would also be false while the dialog is not on screen, and the check would be
    // skipped.
    if (!ComboBox_Ware->isHidden() && ComboBox_Ware->currentText().isEmpty()) {
        ui::info(QStringLiteral("导入的商品有库存数量，请选择存放仓库！"));
        ComboBox_Ware->setFocus();
        return false;
    }
    ui::BusyCursor busy;
    PublicState& s = pub();
    const goods::ImportContext context{ComboBox_Ware->currentText(), s.Chain_ID, s.U_Name};
    // The log is shown when the import is done; one text then, not a layout per row.
    const QStringList log = goods::runImport(m_sheet, m_map, context, [&s](const DataSet& rows) {
        // The quiet call leaves its error text in localError, so a failed group ends up in the log
        // through groupOutcomes and no message box interrupts the run.
        const OleVariant packet = OleVariant::fromDataSet(rows);
        OleVariant reply;
        QString localError;
        const std::optional<int> result = callServerQuiet(
            [&] { return s._Server->Update_Spxx_Pl(s.Client_Database, s.Result_Str, packet, reply); }, &localError);
        return lists::groupOutcomes(result, s.Result_Str, localError, reply, std::size_t(rows.recordCount()),
                                    QStringLiteral("服务器返回提示！"));
    });
    Memo1->setPlainText(log.join(QLatin1Char('\n')));
    PageControl1->setCurrentIndex(1);
    // True means the run took place, not that the server accepted the rows; their outcomes are in
    // the log.
    return true;
}

QString TF_M_Input_new::log() const { return Memo1->toPlainText(); }

}   // namespace qm
