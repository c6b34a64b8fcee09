#pragma once
// The stock documents on the shared document form: the loss TF_Bsd ("F_Bsd"), the overage
// TF_Byd ("F_Byd") and the transfer TF_KC_Change ("F_KC_Change"). One class holds what the
// three share (head, grid, pickers, serial entry, save, preview); the kind decides the words,
// the picker and the server method.
#include "backoffice/documents/DocumentForm.h"

class QDateEdit;
class QMenu;

namespace qm {

class StockDocumentForm : public documents::DocumentForm {
    Q_OBJECT
public:
    enum class Kind { Loss, Overage, Transfer };

    QComboBox* AdvComboBox_ck = nullptr;    // the warehouse; the transfer's sending one (AdvComboBox_ck1)
    QComboBox* AdvComboBox_ck2 = nullptr;   // the transfer's receiving warehouse
    QDateEdit* DateTimePicker_djrq = nullptr;
    QComboBox* AdvComboBox_jbr = nullptr;
    QLineEdit* AdvEdit_bz = nullptr;
    QMenu* PopupMenu1 = nullptr;

    Kind kind() const { return m_kind; }
    void preview();          // 打印单据
    void designTemplate();   // 单据设置
    void chooseColumns();    // 设置显示列

protected:
    StockDocumentForm(Kind kind, QWidget* parent);

    QList<SaveCheck> saveChecks() override;
    docs::PacketLayout headerLayout(bool temporary) const override;
    QHash<QString, Value> headerValues(bool temporary) const override;
    int callPost(const std::vector<rpc::Variant>& packets, QString* number) override;
    void printPosted(const QString& number) override;
    void nextSheet() override;
    void addLine() override;
    void changeLine() override;
    void serialEntered(const QString& serial) override;
    QString closingQuestion() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeChosen(DataSet& chosen);
    QString warehouseMissing() const;
    Kind m_kind;
};

class TF_Bsd : public StockDocumentForm {
    Q_OBJECT
public:
    explicit TF_Bsd(QWidget* parent = nullptr) : StockDocumentForm(Kind::Loss, parent) {}
};

class TF_Byd : public StockDocumentForm {
    Q_OBJECT
public:
    explicit TF_Byd(QWidget* parent = nullptr) : StockDocumentForm(Kind::Overage, parent) {}
};

class TF_KC_Change : public StockDocumentForm {
    Q_OBJECT
public:
    explicit TF_KC_Change(QWidget* parent = nullptr) : StockDocumentForm(Kind::Transfer, parent) {}
};

}   // namespace qm
