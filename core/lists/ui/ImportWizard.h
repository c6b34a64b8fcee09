#pragma once
// The two-page dialog the workbook imports of members and customers share: page 1 the file
// row and the mapping grid of target fields to sheet columns with "导入" and "退出", page 2 the
// log with "完成". A subclass gives the targets, the automatic mapping and the import itself.
#include "core/forms/FormBase.h"
#include "platform/workbook/Workbook.h"
#include <QStringList>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace qm {

class ImportWizard : public FormBase {
    Q_OBJECT
public:
    // targets: the captions of the mapping grid's rows; their combos are ComboBox_Map<firstNumber + row>.
    ImportWizard(const QString& formName, const QString& caption, const QStringList& targets, int firstNumber,
                 QWidget* parent = nullptr);

    // The workbook chosen: its column choices ("无", then the first row's texts) and the
    // automatic mapping; false (and "导入" disabled) when it cannot be read.
    bool openFile(const QString& path);
    // Per target the chosen column choice (0 none, n the sheet's column n), as the grid shows it.
    std::vector<int> chosenColumns() const;
    void setMapping(int target, int choice);
    QStringList choices() const { return m_choices; }

    QTabWidget* PageControl1;
    QLineEdit* Edit_File;
    QTableWidget* StringGrid1;
    QPushButton* Button_Import;
    QPlainTextEdit* Memo1;

protected:
    // Per target the column its caption stands at among the choices (0 none).
    virtual std::vector<int> autoMapping(const QStringList& choices) const = 0;
    // "导入".
    virtual void runImport() = 0;
    const workbook::Table& sheet() const { return m_sheet; }
    // The log on page 2, which is then shown.
    void showLog(const QStringList& lines);

private:
    int m_targets;
    workbook::Table m_sheet;
    QStringList m_choices;
};

}   // namespace qm
