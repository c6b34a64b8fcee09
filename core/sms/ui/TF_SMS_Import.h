#pragma once
// "导入手机号": the number list of the SMS centre from a text file (TF_SMS_Txt) or from a
// column of a workbook's first sheet (TF_SMS_Excel).
#include "core/forms/FormBase.h"
#include "platform/workbook/Workbook.h"
#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace qm {

class TF_SMS_Txt : public FormBase {
    Q_OBJECT
public:
    explicit TF_SMS_Txt(QWidget* parent = nullptr);
    // What "选择文件" does after the file dialog; false (and a message) when unreadable.
    bool loadFile(const QString& path);
    // The separator choices: 0 回车, 1 逗号, 2 分号, 3 空格, 4 其它 (the edit's text).
    void chooseSeparator(int choice);
    QString numbers() const;   // the list, trimmed
    QPlainTextEdit* list() const { return m_list; }
    QLineEdit* otherEdit() const { return m_other; }
    QLabel* counter() const { return m_counter; }

private:
    QString m_loaded;   // T_Str
    QPlainTextEdit* m_list;
    QLabel* m_counter;
    QLineEdit* m_other;
};

class TF_SMS_Excel : public FormBase {
    Q_OBJECT
public:
    explicit TF_SMS_Excel(QWidget* parent = nullptr);
    bool loadFile(const QString& path);
    void readColumn();
    QString numbers() const;
    QPlainTextEdit* list() const { return m_list; }
    QLineEdit* columnEdit() const { return m_column; }
    QLabel* counter() const { return m_counter; }

private:
    workbook::Sheet m_sheet;
    bool m_opened = false;   // InstallExcel
    QLineEdit* m_column;
    QPlainTextEdit* m_list;
    QLabel* m_counter;
};

}   // namespace qm
