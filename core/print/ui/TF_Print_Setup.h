#pragma once
// "小票设置": the receipt printer and the lines around the member top-up receipt, kept in
// SysSetup.ini [F_Print_Setup].
#include "core/forms/FormBase.h"
#include <QStringList>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace qm {

class NumericEdit;

class TF_Print_Setup : public FormBase {
    Q_OBJECT
public:
    // The printers installed on this machine.
    explicit TF_Print_Setup(QWidget* parent = nullptr);
    // With the printer list given (tests, or a caller that has it already).
    TF_Print_Setup(const QStringList& printers, QWidget* parent);

    QComboBox* printerList() const { return m_printer; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* exitButton() const { return m_exit; }

    // "保存": false (and nothing written, the operator told) when no printer is chosen or the
    // typed one is neither an installed queue, nor "host:port", nor a device path.
    bool save();

private:
    std::optional<QString> chosenPrinter() const;
    void build(const QStringList& printers);
    void load();

    QComboBox* m_printer = nullptr;
    QLineEdit* m_bt1 = nullptr;
    QLineEdit* m_bt2 = nullptr;
    QLineEdit* m_jz1 = nullptr;
    QLineEdit* m_jz2 = nullptr;
    QCheckBox* m_qx = nullptr;
    NumericEdit* m_kh = nullptr;
    NumericEdit* m_fs = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_exit = nullptr;
};

}   // namespace qm
