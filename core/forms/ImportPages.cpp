/*
 * Supplies the building blocks of a workbook import in the order the operator meets them: choosing
 * the file, pairing target fields with sheet columns, reading the log. The functions hold no
 * state; the calling form keeps the returned widgets, fills the mapping combos and passes the file
 * edit and import button back in when a workbook is opened.
 */
#include "core/forms/ImportPages.h"

#include "core/forms/Widgets.h"
#include "core/ui/UiService.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

namespace qm::importpages {

QLineEdit* addFileRow(QWidget* page, QBoxLayout* layout, QAbstractButton* browse)
{
    layout->addWidget(new QLabel(QStringLiteral("第一步：选择要导入的Excel文件"), page));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("请选择文件："), page));
    QLineEdit* edit = makeEdit(page, QStringLiteral("Edit_File"), {}, true);
    fileRow->addWidget(edit, 1);
    fileRow->addWidget(browse);
    // The button may be made before the edit; the tab still goes edit, then button.
    QWidget::setTabOrder(edit, browse);
    layout->addLayout(fileRow);
    layout->addWidget(new QLabel(QStringLiteral("第二步：选择Excel文件中的字段与数据库中对应的字段"), page));
    return edit;
}

QTableWidget* makeMapGrid(QWidget* parent, const QStringList& targets, const QStringList& headerLabels, int firstNumber)
{
    auto* grid = new QTableWidget(int(targets.size()), 2, parent);
    grid->setObjectName(QStringLiteral("StringGrid1"));
    grid->setHorizontalHeaderLabels(headerLabels);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnWidth(0, 160);
    for (int row = 0; row < targets.size(); ++row) {
        auto* caption = new QTableWidgetItem(targets[row]);
        // Without the editable and selectable flags the caption can be neither overwritten nor
        // picked.
        caption->setFlags(Qt::ItemIsEnabled);
        grid->setItem(row, 0, caption);
        // The number in the name follows the row: with firstNumber 3, row 2 gets ComboBox_Map5.
        grid->setCellWidget(row, 1, makeComboBox(grid, QStringLiteral("ComboBox_Map%1").arg(firstNumber + row)));
    }
    return grid;
}

// The cast is unchecked, so this is only for grids from makeMapGrid(), which puts a combo in
// column 1 of each row. A row outside the grid gives null.
QComboBox* mapCombo(const QTableWidget* grid, int row) { return static_cast<QComboBox*>(grid->cellWidget(row, 1)); }

// The page is made without a parent, so the caller has to place it in one. `done` becomes a child
// of the page once its row joins the layout.
LogPage makeLogPage(QPushButton* done)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("第三步：导入完成"), page));
    layout->addWidget(new QLabel(QStringLiteral("导入信息"), page));
    auto* log = new QPlainTextEdit(page);
    log->setObjectName(QStringLiteral("Memo1"));
    log->setReadOnly(true);
    layout->addWidget(log, 1);
    auto* doneRow = new QHBoxLayout;
    doneRow->addStretch();
    doneRow->addWidget(done);
    layout->addLayout(doneRow);
    return {page, log};
}

std::optional<workbook::Sheet> openWorkbook(const QString& path, QLineEdit* fileEdit, QPushButton* importButton,
                                            const QString& failure)
{
    // Set before reading, so the path stays visible even when the workbook cannot be opened.
    fileEdit->setText(path);
    workbook::Sheet sheet = workbook::readFirstSheet(path);
    if (!sheet.ok()) {
        importButton->setEnabled(false);
        ui::messageBox(failure + sheet.error, ui::kCaptionConfirm, ui::Icon::Error);
        return std::nullopt;
    }
    // Success leaves importButton as it was; enabling it is up to the caller.
    return sheet;
}

}   // namespace qm::importpages
