#pragma once
// 销售退货: goods a customer brings back, entered empty, from a posted sale (the sales query
// in picking mode) or from a temporarily saved return; posted through Save_XsTh or kept as a
// temporary return (kind 5).
#include "backoffice/documents/DocumentForm.h"

class QAction;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace qm::documents {

class TF_S_XSTH : public DocumentForm {
    Q_OBJECT
public:
    explicit TF_S_XSTH(QWidget* parent = nullptr);

    // A customer by code, or the default customer for an empty code.
    void SelectKH(const QString& code);
    // One line from a source row with p_id, p_name, T_P_Unit, dj, sl, dzl, bz, ys, ch, pz, p_gn,
    // Kc_SP, P_Brand; zje = dj × sl × dzl.
    void Update_CDS(const DataSet& source);
    // 打开销售单 and 打开临时保存单.
    void openSale();
    void openTemporary();
    // Fills the form from a temporarily saved return: by number, or from the row the docked
    // temporary-document list posts.
    void loadTemporaryNumber(const QString& id);
    Q_INVOKABLE void loadTemporary(const qm::DataSet* row);
    // The lines of a posted sale or of a temporary return, and the link each keeps.
    void loadSale(const DataSet& head);
    // 打印单据: the preview before saving.
    void printPreview();
    // 本单折扣 of the menu: TF_bdzk, its factor on every line.
    void documentDiscount();
    // The details panel in place of the document group, and back.
    void showDetails(bool shown);

    QString KhID;
    int khmrsj = 0;
    double xszk = 1;
    QString lxdz;
    QString TH_ID;
    QString Temp_ID;
    Currency balance;   // the customer's C_Money when loaded

    QLineEdit* AdvEdit_khmc;
    QLineEdit* AdvEdit_lxdh;
    QLineEdit* AdvEdit_lxr;
    QLineEdit* AdvEdit_lxdz;
    QLabel* Label_khqk;
    QLineEdit* AdvEdit_khqk;
    QWidget* RzGroupBox2;     // the document group
    QGroupBox* RzGroupBox6;   // the customer details
    QLineEdit* AdvEdit_khlx;
    QLineEdit* AdvEdit_khbz;
    QLineEdit* AdvEdit_kh_ywy;
    QDateEdit* DateTimePicker1;
    QComboBox* AdvComboBox_ck;
    QComboBox* AdvComboBox_jbr;
    QComboBox* AdvComboBox_fkfs;
    NumericEdit* AdvEdit_yfje;
    NumericEdit* AdvEdit_sfje;
    NumericEdit* AdvEdit_yhje;
    NumericEdit* AdvEdit_qkje;
    QLineEdit* AdvEdit_fph;
    QLineEdit* AdvEdit_bz;
    QPushButton* Button_khxx;   // 显示详细信息: the customer menu
    QPushButton* Button_Print;
    QPushButton* Button_Other;
    QMenu* PopupMenu1;
    QAction* N_Bdzk;
    QList<bool> Settlement_qk;

protected:
    QList<SaveCheck> saveChecks() override;
    NegativeOwing negativeOwing() const override { return NegativeOwing::Refused; }
    bool asksSaveMode() const override { return true; }
    bool mayPost() const override;
    docs::PacketLayout headerLayout(bool temporary) const override;
    QHash<QString, Value> headerValues(bool temporary) const override;
    int callPost(const std::vector<rpc::Variant>& packets, QString* number) override;
    void printPosted(const QString& number) override;
    void nextSheet() override;
    void addLine() override;
    void changeLine() override;
    void serialEntered(const QString& serial) override;
    QString closingQuestion() const override { return QStringLiteral("有商品正在退货是否确认要退出?"); }
    QStringList hintCaptions() const override;

private:
    void buildHead();
    void showAmounts();
    void paymentChanged();
    void choosePrice(int row);
};

}   // namespace qm::documents
