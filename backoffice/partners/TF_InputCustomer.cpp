#include "backoffice/partners/TF_InputCustomer.h"
#include "backoffice/partners/FormParts.h"
#include "core/forms/ImportPages.h"
#include "core/forms/Widgets.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm {

using partners::namedButton;

TF_InputCustomer::TF_InputCustomer(QWidget* parent)
    : FormBase(QStringLiteral("F_InputCustomer"), QStringLiteral("导入客户信息"), parent)
{
    auto* layout = new QVBoxLayout(this);
    PageControl1 = makePageControl(this, QStringLiteral("PageControl1"));
    PageControl1->tabBar()->hide();
    layout->addWidget(PageControl1);

    auto* first = new QWidget;
    auto* fl = new QVBoxLayout(first);
    auto* browse = new QToolButton(first);
    browse->setObjectName(QStringLiteral("Button_File"));
    browse->setText(QStringLiteral("..."));
    Edit_File = importpages::addFileRow(first, fl, browse);
    StringGrid1 = importpages::makeMapGrid(first, partners::importTargetCaptions(),
                                           {QStringLiteral("数据库字段"), QStringLiteral("Excel字段")}, 0);
    for (int t = 0; t < partners::kImportTargets; ++t) importpages::mapCombo(StringGrid1, t)->addItem(QStringLiteral("无"));
    fl->addWidget(StringGrid1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Button_Import = namedButton(first, QStringLiteral("Button_Import"), QStringLiteral("导入"));
    auto* exit = namedButton(first, QStringLiteral("Button_Exit"), QStringLiteral("退出"));
    buttons->addWidget(Button_Import);
    buttons->addWidget(exit);
    fl->addLayout(buttons);
    PageControl1->addTab(first, QStringLiteral("选择文件"));

    auto* done = namedButton(nullptr, QStringLiteral("Button_Done"), QStringLiteral("完成"));
    const importpages::LogPage second = importpages::makeLogPage(done);
    Memo1 = second.log;
    PageControl1->addTab(second.page, QStringLiteral("导入完成"));
    PageControl1->setCurrentIndex(0);

    connect(browse, &QToolButton::clicked, this, &TF_InputCustomer::chooseFile);
    connect(Button_Import, &QPushButton::clicked, this, &TF_InputCustomer::import);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    resize(560, 480);
}

void TF_InputCustomer::chooseFile()
{
    const QString path = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("*.xls;*.xlsx (*.xls *.xlsx)"));
    if (!path.isEmpty()) openFile(path);
}

bool TF_InputCustomer::openFile(const QString& path)
{
    const std::optional<workbook::Sheet> sheet = importpages::openWorkbook(path, Edit_File, Button_Import);
    if (!sheet) return false;
    m_sheet = sheet->rows;
    m_choices = partners::headerChoices(m_sheet);
    const partners::ImportMapping automatic = partners::autoMap(m_choices);
    for (int t = 0; t < partners::kImportTargets; ++t) {
        auto* combo = importpages::mapCombo(StringGrid1, t);
        combo->clear();
        combo->addItems(m_choices);
        combo->setCurrentIndex(automatic[std::size_t(t)]);
    }
    return true;
}

partners::ImportMapping TF_InputCustomer::mapping() const
{
    partners::ImportMapping m{};
    for (int t = 0; t < partners::kImportTargets; ++t)
        m[std::size_t(t)] = std::max(0, importpages::mapCombo(StringGrid1, t)->currentIndex());
    return m;
}

void TF_InputCustomer::setMapping(int target, int choice)
{
    if (target >= 0 && target < partners::kImportTargets)
        importpages::mapCombo(StringGrid1, target)->setCurrentIndex(choice);
}

QString TF_InputCustomer::saveRow(const partners::ImportRow& row)
{
    partners::fillImportPacket(CDS, row, pub().U_Name);
    const OleVariant packet = OleVariant::fromDataSet(CDS);
    PublicState& s = pub();
    QString message;
    callServerTold([&] { return s._Server->Update_Khxx(s.Client_Database, s.Result_Str, packet, 0); }, &message);
    return message;
}

void TF_InputCustomer::import()
{
    if (mapping()[partners::Code] == 0) {
        ui::info(QStringLiteral("请选客户编号对应字段！"));
        return;
    }
    ui::BusyCursor busy;
    const partners::ImportRun run =
        partners::runImport(m_sheet, mapping(), [this](const partners::ImportRow& row) { return saveRow(row); });
    Memo1->setPlainText(run.log.join(QLatin1Char('\n')));
    PageControl1->setCurrentIndex(1);
}

} // namespace qm
