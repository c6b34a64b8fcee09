#include "backoffice/partners/TF_InputCustomer.h"
#include "backoffice/partners/FormParts.h"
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
    fl->addWidget(new QLabel(QStringLiteral("第一步：选择要导入的Excel文件"), first));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("请选择文件："), first));
    Edit_File = makeEdit(first, QStringLiteral("Edit_File"), {}, true);
    fileRow->addWidget(Edit_File, 1);
    auto* browse = new QToolButton(first);
    browse->setObjectName(QStringLiteral("Button_File"));
    browse->setText(QStringLiteral("..."));
    fileRow->addWidget(browse);
    fl->addLayout(fileRow);
    fl->addWidget(new QLabel(QStringLiteral("第二步：选择Excel文件中的字段与数据库中对应的字段"), first));
    StringGrid1 = new QTableWidget(partners::kImportTargets, 2, first);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setHorizontalHeaderLabels({QStringLiteral("数据库字段"), QStringLiteral("Excel字段")});
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setStretchLastSection(true);
    StringGrid1->setColumnWidth(0, 160);
    const QStringList& targets = partners::importTargetCaptions();
    for (int t = 0; t < partners::kImportTargets; ++t) {
        auto* caption = new QTableWidgetItem(targets[t]);
        caption->setFlags(Qt::ItemIsEnabled);
        StringGrid1->setItem(t, 0, caption);
        auto* combo = makeComboBox(StringGrid1, QStringLiteral("ComboBox_Map%1").arg(t));
        combo->addItem(QStringLiteral("无"));
        StringGrid1->setCellWidget(t, 1, combo);
    }
    fl->addWidget(StringGrid1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Button_Import = namedButton(first, QStringLiteral("Button_Import"), QStringLiteral("导入"));
    auto* exit = namedButton(first, QStringLiteral("Button_Exit"), QStringLiteral("退出"));
    buttons->addWidget(Button_Import);
    buttons->addWidget(exit);
    fl->addLayout(buttons);
    PageControl1->addTab(first, QStringLiteral("选择文件"));

    auto* second = new QWidget;
    auto* sl = new QVBoxLayout(second);
    sl->addWidget(new QLabel(QStringLiteral("第三步：导入完成"), second));
    sl->addWidget(new QLabel(QStringLiteral("导入信息"), second));
    Memo1 = new QPlainTextEdit(second);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    sl->addWidget(Memo1, 1);
    auto* done = namedButton(second, QStringLiteral("Button_Done"), QStringLiteral("完成"));
    auto* doneRow = new QHBoxLayout;
    doneRow->addStretch();
    doneRow->addWidget(done);
    sl->addLayout(doneRow);
    PageControl1->addTab(second, QStringLiteral("导入完成"));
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
    Edit_File->setText(path);
    const workbook::Sheet sheet = workbook::readFirstSheet(path);
    if (!sheet.ok()) {
        Button_Import->setEnabled(false);
        ui::messageBox(QStringLiteral("打开EXCEL失败,错误信息:") + sheet.error, ui::kCaptionConfirm, ui::Icon::Error);
        return false;
    }
    m_sheet = sheet.rows;
    m_choices = partners::headerChoices(m_sheet);
    const partners::ImportMapping automatic = partners::autoMap(m_choices);
    for (int t = 0; t < partners::kImportTargets; ++t) {
        auto* combo = static_cast<QComboBox*>(StringGrid1->cellWidget(t, 1));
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
        m[std::size_t(t)] = std::max(0, static_cast<QComboBox*>(StringGrid1->cellWidget(t, 1))->currentIndex());
    return m;
}

void TF_InputCustomer::setMapping(int target, int choice)
{
    if (target >= 0 && target < partners::kImportTargets)
        static_cast<QComboBox*>(StringGrid1->cellWidget(target, 1))->setCurrentIndex(choice);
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
