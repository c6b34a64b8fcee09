#pragma once
// What the purchase receipt and the purchase return share on top of DocumentForm: the supplier
// row and its picker, the warehouse, employee and payment lists with their stored choices and
// credit flags, the amount boxes, the lines with their grid edits in four-decimal fixed point,
// the line editor, the fill from a temporarily saved document, the five save checks, the
// headers' common fields, the preview record and the next sheet.
#include "backoffice/documents/DocumentForm.h"
#include "backoffice/documents/PurchaseQueries.h"
#include "core/print/U_Print.h"
#include "core/print/U_Record.h"
#include "core/session/Rights.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace qm::documents {

class PurchaseDocumentForm : public DocumentForm {
    Q_OBJECT
public:
    // A supplier by id, or the default supplier for an empty id; an unknown id clears it.
    void SelectGhs(const QString& id);
    // One line from a row with the fields of the document line packet: dzl 1, zje = dj × sl.
    void Update_CDS(const DataSet& row);
    // 打开临时保存单 (its right), and the row the docked temporary-document list posts.
    void openTemporary();
    Q_INVOKABLE void loadTemporary(const qm::DataSet* row);
    // 打印单据: the preview of the document as entered; nothing without lines.
    void printPreview();
    // 单据设置: the document's template in the designer, when one is installed.
    void designTemplate();

    QString GhsID;
    QString& Temp_ID;

    QLineEdit* AdvEdit_ghsmc;
    QPushButton* SpeedButton1;   // 查找供货商
    QLineEdit* AdvEdit_lxr;
    QLineEdit* AdvEdit_lxdh;
    QLineEdit* AdvEdit_lxdz;
    QLabel* Label_qk;
    QLineEdit* balanceBox;   // AdvEdit_qk / AdvEdit_ghsqk
    QComboBox* AdvComboBox_ck;
    QComboBox* AdvComboBox_jbr;
    QComboBox* AdvComboBox_fkfs;
    QDateEdit* DateTimePicker_djrq;
    NumericEdit* dueBox;    // 应付 / 应收
    NumericEdit* paidBox;   // 实付 / 实收
    NumericEdit* AdvEdit_yhje;
    NumericEdit* AdvEdit_qkje;
    QLineEdit* invoiceBox;   // AdvEdit_fp / AdvEdit_fph
    QLineEdit* AdvEdit_bz;
    QPushButton* SpeedButton5;    // 打印单据
    QPushButton* SpeedButton17;   // 其它操作
    QMenu* PopupMenu1;
    QList<bool> Settlement_qk;

    // What tells the receipt and the return apart.
    struct Setup {
        QString formName;
        QString caption;
        docs::FormKind kind;
        const char* balanceBoxName;
        const char* warehouseCaption;
        const char* amountNames[4];   // due, paid, discount, owing
        const char* amountCaptions[4];
        const char* invoiceName;
        rights::Right priceRight;
        rights::Right dateRight;
        rights::Right postRight;
        rights::Right temporaryRight;
        int temporaryKind;
        DocumentAmounts::Mode mode;
        print::DocumentKind printKind;
        bool serialEditable;       // the grid's and the line editor's serial, colour, configuration
        bool normalisesOnAppend;   // a serial line appended gets quantity 1 at once
        QString closingQuestion;
        ToolRow tools;   // the serial box only where the document has one
    };

protected:
    PurchaseDocumentForm(const Setup& setup, QWidget* parent);

    // The grid's columns as the form shows them (the 修改 and 删除 buttons are added after).
    void setColumns(const QList<GridColumn>& columns);
    // Called after a supplier was loaded (or cleared).
    virtual void supplierLoaded(const purchase::Supplier& s) { (void)s; }
    virtual void showAmounts();
    // The head of a fill: supplier (default for none), date (kept when not a date), warehouse,
    // employee, payment method, remark.
    void fillHead(const QString& supplierId, const QString& date, const QString& warehouse, const QString& employee,
                  const QString& settlement, const QString& remark);
    bool creditMethod() const;
    // The fields both headers of both forms carry; the forms add theirs.
    QHash<QString, Value> commonHeader(bool temporary) const;
    virtual TPrintrk printRecord() const;
    // After a temporarily saved document was filled in under its number.
    virtual void temporaryLoaded(const QString& number) { (void)number; }
    // A menu entry after 打开临时保存单.
    void insertMenuAction(const QString& text, const char* name, const std::function<void()>& action);
    // The end of the subclass's opening: the payment method's rule, then the default supplier.
    void openingDone();

    QList<SaveCheck> saveChecks() override;
    bool asksSaveMode() const override { return true; }
    void saveChosen(bool temporary) override;
    bool mayPost() const override;
    QString postRefusalPrefix() const override { return QStringLiteral("服务器返回提示！"); }
    void nextSheet() override;
    void changeLine() override;
    QString closingQuestion() const override { return m_setup.closingQuestion; }
    QStringList hintCaptions() const override;

    const Setup m_setup;
    purchase::Supplier m_supplier;

private:
    void cellEdited(int row, const QString& field, const QString& text);
    void paymentChanged();
};

}   // namespace qm::documents
