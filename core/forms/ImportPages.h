#pragma once
// The pages the workbook imports share: the file row, the mapping grid of target fields to
// sheet columns, the closing log page, and the opening of the chosen workbook.
#include "platform/workbook/Workbook.h"
#include <QString>
#include <QStringList>
#include <optional>

class QAbstractButton;
class QBoxLayout;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace qm::importpages {

// "第一步：选择要导入的Excel文件", the read-only file edit `Edit_File` with `browse` after it,
// and "第二步：选择Excel文件中的字段与数据库中对应的字段", added to `layout`.
QLineEdit* addFileRow(QWidget* page, QBoxLayout* layout, QAbstractButton* browse);

// `StringGrid1`: per target a read-only caption and a combo `ComboBox_Map<firstNumber + row>`.
QTableWidget* makeMapGrid(QWidget* parent, const QStringList& targets, const QStringList& headerLabels,
                          int firstNumber);
QComboBox* mapCombo(const QTableWidget* grid, int row);

// "第三步：导入完成", "导入信息", the read-only log `Memo1` and `done` at the bottom right.
struct LogPage {
    QWidget* page;
    QPlainTextEdit* log;
};
LogPage makeLogPage(QPushButton* done);

// The first sheet of the workbook at `path`, shown in `fileEdit`; when it cannot be read,
// `importButton` is disabled, `failure` and the reason are shown and nothing is returned.
std::optional<workbook::Sheet> openWorkbook(const QString& path, QLineEdit* fileEdit, QPushButton* importButton,
                                            const QString& failure = QStringLiteral("打开EXCEL失败,错误信息:"));

}   // namespace qm::importpages
