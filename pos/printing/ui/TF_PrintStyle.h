#pragma once
// "设计小票样式": the layout and printer of the text receipt, kept in SysSetup.ini [PrintStyle]
// under the names of the controls. The pane shows a sample receipt built by the receipt's own
// routines in a fixed-width font; after the first "预览" it follows every change at once.
#include "core/forms/FormBase.h"
#include <QStringList>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace qm::pos {

class PrinterList;
class TTRComboBox;
class TTRIntEdit;
class TTRMemo;

class TF_PrintStyle : public FormBase {
    Q_OBJECT
public:
    // The printers installed on this machine.
    explicit TF_PrintStyle(QWidget* parent = nullptr);
    // With the printer list given (tests).
    TF_PrintStyle(const QStringList& printers, QWidget* parent);

    void LoadPosXp();
    void SaveXpSet();
    bool CheckOrder();
    void Set_Spmx(QStringList& buffer, int W);

    // The buttons' work.
    void Button1Click();   // 保存
    void Button3Click();   // 预览
    void Button5Click();   // 打印测试页
    // The picture chosen for the top (true) or end picture; refused when too large or unreadable.
    bool choosePicture(bool top, const QString& path);

    // The sample the pane shows for the controls as they stand.
    QStringList sampleLines();
    QStringList paneLines() const;
    PrinterList* printerList() const { return m_printer; }

    static constexpr int kMaxPicturePixels = 250000;

private:
    void build(const QStringList& printers);
    void updatePictureEdits();
    void refreshPane();
    QWidget* tagged(const QString& name) const;

    PrinterList* m_printer = nullptr;
    TTRComboBox* m_width = nullptr;
    QPlainTextEdit* m_pane = nullptr;
    QList<QWidget*> m_tagged;
    QStringList m_columnOrder;   // the goods check boxes in the form's order
    bool m_live = false;         // the pane follows the controls after the first preview
};

}   // namespace qm::pos
