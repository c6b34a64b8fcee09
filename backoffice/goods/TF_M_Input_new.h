#pragma once
// "导入商品信息": goods from the first sheet of a workbook, the sheet's rows sent in groups
// (Update_Spxx_Pl), with a log line for each row.
#include "backoffice/goods/GoodsImport.h"
#include "core/forms/FormBase.h"
#include "platform/workbook/Workbook.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace qm {

class TF_M_Input_new : public FormBase {
    Q_OBJECT
public:
    explicit TF_M_Input_new(QWidget* parent = nullptr);

    // What "选择文件" does after the file dialog: false (and a message) when unreadable.
    bool openFile(const QString& path);
    // Picks header item `item` (0 = "无") for target row `target` (1 to 21).
    void pick(int target, int item);
    // "导入": false when a check stopped it before the first row.
    bool importRows();

    const goods::ImportMap& mapping() const { return m_map; }
    QStringList headers() const { return m_headers; }
    QString log() const;

    QStackedWidget* PageControl1;
    QLineEdit* Edit_File;
    QTableWidget* StringGrid1;
    QComboBox* ComboBox_Ware;
    QPushButton* Btn_Input;
    QPlainTextEdit* Memo1;

private:
    void showMapping();
    workbook::Sheet m_sheet;
    QStringList m_headers;
    goods::ImportMap m_map{};
    QLabel* m_wareLabel = nullptr;
};

}   // namespace qm
