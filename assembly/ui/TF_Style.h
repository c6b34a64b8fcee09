#pragma once
// The template manager "模板管理" (TF_Style): the visible templates of a period, one row each,
// with the lines of the current one; adding (right 1), changing the header or the lines
// (right 2), deleting (right 3), copying and pasting, the public and default flags, the
// preview, the export and "选中". It keeps the sheet window's template list in step. The
// header dialog "添加模板" (TF_Style_Add) creates a template, changes a header, or (tag 1)
// only checks what the sheet's "另存为模板" sends.
#include "assembly/ui/DeskPickers.h"
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"
#include <QStringList>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace qm {
class DataGrid;
}

namespace qm::desk {

class TF_Style_Add : public FormBase {
    Q_OBJECT
public:
    // pricing and notes: what a new template's line editor offers.
    explicit TF_Style_Add(const PartPricing& pricing = {}, const QStringList& notes = {}, QWidget* parent = nullptr);

    // "保存": the name required, at most one default template per operator; then by the mode:
    // tag 1 OK at once (the caller sends), a number in Hint its header sent (zt 1), otherwise
    // a new number, the line editor on the blank template and, after "保存修改", its lines
    // sent (zt 0). OK only when the mode's work succeeded; after a refusal the dialog stays.
    bool save();
    // The trimmed name and remark, as saved.
    QString styleName() const;
    QString remark() const;
    bool isPublic() const;
    bool isDefault() const;

    int Tag = 0;
    QString Hint;               // the number of the template whose header changes
    QString createdId;          // the number of the template created
    QLineEdit* AdvEdit1;        // 模板名称
    QPlainTextEdit* Memo1;      // 模板备注
    QCheckBox* CheckBox1;       // 该模板为公共模板
    QCheckBox* CheckBox2;       // 该模板为该操作员的默认模板
    QPushButton* Button_Save;   // 保存
    QPushButton* Button_Exit;   // 退出

protected:
    bool onF5() override;

private:
    bool createTemplate();
    PartPricing m_pricing;
    QStringList m_notes;
};

class TF_Style : public FormBase {
    Q_OBJECT
public:
    // templateList: the sheet window's template list, kept in step; pricing and notes: what
    // the line editor offers.
    TF_Style(QComboBox* templateList, const PartPricing& pricing, const QStringList& notes, QWidget* parent = nullptr);

    void query();
    // The current template's name and lines (none: the name cleared, the lines closed).
    void showLines();
    void addTemplate();
    void changeHeader();
    void changeLines();
    void deleteTemplate();
    void copyTemplate();
    void pasteTemplate();
    void togglePublic();
    void toggleDefault();
    void preview();
    void exportLines();
    void choose();
    // The context menu's enabling and flag captions, as it opens.
    void prepareMenu();

    QString Copy_S_id;
    DataSet CDS_List;              // the templates, one row each
    DataSet CDS_Mx;                // the current template's lines
    QPushButton* Button_Add;       // 添加模板
    QPushButton* Button_Change;    // 修改模板 (修改模板信息, 修改模板配件)
    QPushButton* Button_Delete;    // 删除模板
    QPushButton* Button_Export;    // 导出模板
    QPushButton* Button_Preview;   // 预览模板
    QPushButton* Button_Exit;      // 退出
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QPushButton* Button_Period;   // 更多查询
    QLineEdit* AdvEdit1;          // the search
    QPushButton* Button_Query;    // 查询
    QPushButton* Button_Choose;   // 选中
    DataGrid* DBGridEh1;          // 配置单列表
    QLabel* Label_Name;           // 模板名称：
    DataGrid* DBGridEh2;          // the lines
    QMenu* PopupMenu1;
    QAction* N_Choose;
    QAction* N_Copy;
    QAction* N_Paste;
    QAction* N_Public;
    QAction* N_Default;

protected:
    bool onEnter(QWidget* focused) override;

private:
    bool hasCurrent() const;
    QString current(const char* field) const;
    void flagInPlace(const char* field, bool set);
    QComboBox* m_templateList;
    PartPricing m_pricing;
    QStringList m_notes;
};

}   // namespace qm::desk
