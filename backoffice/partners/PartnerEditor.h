#pragma once
// What the customer and supplier editors share: code, name, type picker, contact, phone,
// address, opening debt, remark, the stop and default boxes, "保存后继续添加", the checks
// before a save and the reset after one.
//
// The caller's contract: before showing, copy the type tree into TreeView_Type. To add, set
// nothing else (the continue box may be hidden). To change, fill the boxes from the row,
// then setChangeMode() (code box disabled, continue box hidden, the change caption) and
// disable the opening debt. After OK rerun the query and make the row with code() current.
#include "core/forms/FormBase.h"
#include "core/forms/FormRows.h"
#include "platform/dataset/DataSet.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qm {

class NumericEdit;

class PartnerEditor : public FormBase {
    Q_OBJECT
public:
    struct Texts {
        QString formName;        // F_Set_CustomerAdd
        QString addCaption;      // 添加客户
        QString changeCaption;   // 修改客户
        QString noun;            // 客户
        QString stopText;        // 禁用该客户
        QString defaultText;     // 默认客户
    };

    // A change: the boxes from a partner row (the list's or a picker's fields; the opening
    // debt from Customer_Qcje / Provide_Qcje). The caller then calls setChangeMode() and
    // decides whether the opening debt stays editable.
    virtual void fillFrom(const DataSet& row) = 0;
    void setChangeMode();
    bool isChange() const;
    QString code() const;
    // The type chosen, caption and code kept apart.
    void setType(const QString& caption, const QString& code);
    QString typeCode() const { return m_typeCode; }

    // The type panel: opened on the node named by the box (else the root expanded); a node
    // other than the root is taken.
    void openTypePanel();
    bool takeType(QTreeWidgetItem* node);

    // Checks, packet, server call; after success closes or (continue ticked) clears for the
    // next record with a new code.
    bool save();

    QLineEdit* Edit_ID;
    QLineEdit* Edit_Name;
    QLineEdit* Edit_Type;
    QToolButton* Button_Type;
    QWidget* Panel_Type;
    QTreeWidget* TreeView_Type;
    QLineEdit* Edit_Linkman;
    QLineEdit* Edit_Tel;
    QLineEdit* Edit_Address;
    NumericEdit* Edit_Qcje;
    QLineEdit* Edit_BZ;
    QCheckBox* CheckBox_Stop;
    QCheckBox* CheckBox_Mr;
    QCheckBox* CheckBox3;
    QPushButton* Button_Save;
    QPushButton* Button_Exit;
    DataSet CDS;

protected:
    PartnerEditor(const Texts& texts, QWidget* parent);
    // The fields of the grid, a row each with its caption before it, then the check boxes and
    // the buttons: called by the subclass's constructor.
    void layOut(const QList<forms::Cell>& fields);
    // The new code from the server into the code box.
    virtual bool fetchCode(QString& code) = 0;
    // Fills CDS with the record and sends it with zt.
    virtual bool send(int zt) = 0;
    // The subclass's own boxes after a save that continues.
    virtual void resetForNext() {}
    bool onF5() override;
    bool onEnter(QWidget* focused) override;
    // The amount box as money; empty: 0.
    static Currency amount(const NumericEdit* box);
    void fetchNewCode();

private:
    Texts m_texts;
    QString m_typeCode;
};

}   // namespace qm
