/*
 * Builds the two-page import dialog and carries the operator's column mapping from the grid to the
 * subclass. openFile reads a workbook into m_sheet, takes the choices from it and refills the map
 * combos, with the subclass's autoMapping picking the starting entries. The import button calls
 * the subclass's runImport, which can read sheet() and chosenColumns() and finish with showLog.
 */
#include "core/lists/ui/ImportWizard.h"
#include "core/forms/ImportPages.h"
#include "core/forms/Widgets.h"
#include "core/lists/ImportRun.h"
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm {

ImportWizard::ImportWizard(const QString& formName, const QString& caption, const QStringList& targets, int firstNumber,
                           QWidget* parent)
    : FormBase(formName, caption, parent), m_targets(int(targets.size()))
{
    auto* layout = new QVBoxLayout(this);
    PageControl1 = makePageControl(this, QStringLiteral("PageControl1"));
    // Without visible tabs the operator cannot turn pages by a click; the log page comes up
    // through showLog.
    PageControl1->tabBar()->hide();
    layout->addWidget(PageControl1);

    auto* first = new QWidget;
    auto* fl = new QVBoxLayout(first);
    auto* browse = new QToolButton(first);
    browse->setObjectName(QStringLiteral("Button_File"));
    browse->setText(QStringLiteral("..."));
    Edit_File = importpages::addFileRow(first, fl, browse);
    StringGrid1 = importpages::makeMapGrid(first, targets, {QStringLiteral("数据库字段"), QStringLiteral("Excel字段")},
                                           firstNumber);
    for (int t = 0; t < m_targets; ++t) importpages::mapCombo(StringGrid1, t)->addItem(QStringLiteral("无"));
    fl->addWidget(StringGrid1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Button_Import = makeButton(first, "Button_Import", QStringLiteral("导入"));
    QPushButton* exit = makeButton(first, "Button_Exit", QStringLiteral("退出"));
    buttons->addWidget(Button_Import);
    buttons->addWidget(exit);
    fl->addLayout(buttons);
    PageControl1->addTab(first, QStringLiteral("选择文件"));

    QPushButton* done = makeButton(nullptr, "Button_Done", QStringLiteral("完成"));
    const importpages::LogPage second = importpages::makeLogPage(done);
    Memo1 = second.log;
    PageControl1->addTab(second.page, QStringLiteral("导入完成"));
    PageControl1->setCurrentIndex(0);

    connect(browse, &QToolButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                          QStringLiteral("*.xls;*.xlsx (*.xls *.xlsx)"));
        if (!path.isEmpty()) openFile(path);
    });
    connect(Button_Import, &QPushButton::clicked, this, [this] { runImport(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
}

bool ImportWizard::openFile(const QString& path)
{
    // A failed read returns before m_sheet, m_choices and the combos are touched, so they keep
    // what the previous workbook gave them.
    const std::optional<workbook::Sheet> read = importpages::openWorkbook(path, Edit_File, Button_Import);
    if (!read) return false;
    m_sheet = read->rows;
    m_choices = lists::importHeaderChoices(m_sheet);
    const std::vector<int> automatic = autoMapping(m_choices);
    for (int t = 0; t < m_targets; ++t) {
        QComboBox* combo = importpages::mapCombo(StringGrid1, t);
        combo->clear();
        combo->addItems(m_choices);
        // The list from autoMapping may be shorter than the targets: with 5 targets and 3 entries,
        // targets 3 and 4 fall back to choice 0.
        combo->setCurrentIndex(std::size_t(t) < automatic.size() ? automatic[std::size_t(t)] : 0);
    }
    return true;
}

std::vector<int> ImportWizard::chosenColumns() const
{
    std::vector<int> m(std::size_t(m_targets), 0);
    // A combo without a selection reports -1, which becomes 0: indexes 2, -1, 0 give 2, 0, 0.
    for (int t = 0; t < m_targets; ++t)
        m[std::size_t(t)] = std::max(0, importpages::mapCombo(StringGrid1, t)->currentIndex());
    return m;
}

void ImportWizard::setMapping(int target, int choice)
{
    // A target outside the grid is ignored. A choice beyond the combo's entries clears its
    // selection, which chosenColumns then reads as 0.
    if (target >= 0 && target < m_targets) importpages::mapCombo(StringGrid1, target)->setCurrentIndex(choice);
}

void ImportWizard::showLog(const QStringList& lines)
{
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    // Index 1 is the second tab added in the constructor, so the order of the addTab calls
    // matters.
    PageControl1->setCurrentIndex(1);
}

}   // namespace qm
