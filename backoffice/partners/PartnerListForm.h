#pragma once
// What the customer and supplier lists share: the search, the type tree with its operations
// and the drop of rows onto a type, the grid with its keys, the delete of one or several rows
// and the editor opened for adding and changing. A tab of the main window.
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"
#include "core/net/U_Public.h"
#include <QPointer>
#include <functional>

class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qm {

class DataGrid;
class PartnerEditor;
class StatusPanes;

class PartnerListForm : public FormBase {
    Q_OBJECT
public:
    struct Kind {
        QString formName;
        QString caption;
        QString noun;              // 客户 / 供货商
        QString searchCaption;     // 客户编号或名称：
        QString stoppedCaption;    // 显示禁用客户
        QString typeTable;         // Customer_Type
        QString idField;           // C_ID
        QString typeField;         // C_Type
        QString deleteListField;   // c_id
        QString moveListField;     // C_ID
        bool listMenu = true;      // the grid's context menu and column chooser
    };
    ~PartnerListForm() override;

    void query();
    void add();
    void change();
    void remove();
    void exportList();
    void print();
    void quit() { onEscape(); }
    // Type tree: add a child of the selected node, rename, delete; choosing a node queries.
    void addType();
    void renameType();
    void deleteType();
    void chooseType(QTreeWidgetItem* node);
    // The rows (0-based) moved to the node's type: what a drop of grid rows on the node does.
    bool moveToType(QTreeWidgetItem* node, const QList<int>& rows);
    // The row of the code current after a new query.
    void requeryAt(const QString& code);

    QLineEdit* Edit1;
    QCheckBox* CheckBox1;
    QPushButton* Button_Query;
    QTreeWidget* RzTreeView1;
    DataGrid* DBGrid1;
    QMenu* PopupMenu1 = nullptr;
    StatusPanes* StatusBar1;
    DataSet CDS;

protected:
    // mainTree: the main window's tree of the kind, copied in now and back when the form goes.
    PartnerListForm(const Kind& kind, QTreeWidget* mainTree, QWidget* parent);
    void addButton(const QString& name, const QString& text, void (PartnerListForm::*slot)());
    // 添加(F2) ... 打印(F6), "导入" when the list has an import, then 退出(Esc).
    void addStandardButtons(const std::function<void()>& import = {});
    void finishLayout(const QList<struct GridColumn>& columns);

    // The list query with the current search, stop box and type condition.
    virtual QString listSql(const QString& typeCodes) const = 0;
    virtual QString typeUseSql(const QString& code) const = 0;
    virtual PartnerEditor* newEditor() = 0;
    // The change: the editor filled from the current row.
    virtual void fillEditor(PartnerEditor* editor) = 0;
    virtual int deleteOne(PublicState& s, const QString& code) = 0;
    virtual int deleteMany(PublicState& s, const OleVariant& list) = 0;
    virtual int moveRows(PublicState& s, const QString& type, const OleVariant& list) = 0;

    bool onF5() override;
    void keyPressEvent(QKeyEvent* event) override;

    QWidget* m_buttonBar;

private:
    QString typeCodes() const;
    OleVariant codesOf(const QList<int>& rows, const QString& field) const;
    Kind m_kind;
    QPointer<QTreeWidget> m_mainTree;
    bool m_renaming = false;
};

}   // namespace qm
