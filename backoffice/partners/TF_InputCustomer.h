#pragma once
// "导入客户信息": customers in bulk from the first sheet of an Excel workbook, each row added
// through the server on its own; a failed row is logged and the next one goes on.
#include "backoffice/partners/CustomerImport.h"
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace qm {

class TF_InputCustomer : public FormBase {
    Q_OBJECT
public:
    explicit TF_InputCustomer(QWidget* parent = nullptr);

    // The workbook chosen: its column choices and the automatic mapping; false (and "导入"
    // disabled for good) when it cannot be read.
    bool openFile(const QString& path);
    // Per target the chosen column (0 none), as the mapping grid shows it.
    partners::ImportMapping mapping() const;
    void setMapping(int target, int choice);
    QStringList choices() const { return m_choices; }
    void import();

    QTabWidget* PageControl1;
    QLineEdit* Edit_File;
    QTableWidget* StringGrid1;
    QPushButton* Button_Import;
    QPlainTextEdit* Memo1;
    DataSet CDS;

private:
    void chooseFile();
    QString saveRow(const partners::ImportRow& row);
    workbook::Table m_sheet;
    QStringList m_choices;
};

} // namespace qm
