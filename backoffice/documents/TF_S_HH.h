#pragma once
// "销售换货": the goods a customer brings back (into 退回仓库) and the goods he takes instead
// (from 换出仓库) on one document, the difference settled one way; saved through Update_Xshh.
// The given-out list is the document form's own; the taken-back list sits on the first tab.
#include "backoffice/documents/DocumentForm.h"
#include "backoffice/documents/SaleParts.h"
#include "backoffice/documents/SalesQueries.h"
#include "core/print/U_Record.h"
#include <optional>
#include <utility>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTabWidget;

namespace qm {

class NumericEdit;

class TF_S_HH : public documents::DocumentForm {
    Q_OBJECT
public:
    explicit TF_S_HH(QWidget* parent = nullptr);

    QString KhID;
    QString lxdz;
    Currency C_Xyed;
    QList<bool> Settlement_qk;
    DataSet CDS_XSTH;   // taken back
    DataSet& CDS_XS;    // given out

    void SelectKH(const QString& customerId);
    // A line to the list, the amount copied as it comes.
    void Update_CDS(DataSet& target, DataSet& source);
    void backSerialEntered(const QString& serial);
    bool CheckXyed();
    TPrintck printRecord() const;
    void printBeforeSaving();
    Currency backTotal() const;
    Currency outTotal() const;

    QTabWidget* RzPageControl1;
    QLineEdit* AdvEdit_khmc;
    QLineEdit* AdvEdit_lxdh;
    QLineEdit* AdvEdit_lxr;
    QLabel* Label_khqk;
    QLineEdit* AdvEdit_khqk;
    QDateEdit* DateTimePicker_djrq;
    QComboBox* AdvComboBox_jbr;
    QComboBox* AdvComboBox_fkfs;
    QCheckBox* CheckBox_hk;
    QDateEdit* DateTimePicker_hkrq;
    QComboBox* AdvComboBox_ck_t;
    QComboBox* AdvComboBox_ck_s;
    QLineEdit* AdvEdit_ch_t;
    DataGrid* DBGridEh2;
    NumericEdit* AdvEdit_thje;
    NumericEdit* AdvEdit_hcje;
    QLabel* Label_ssje;
    NumericEdit* AdvEdit_ssje;
    NumericEdit* AdvEdit_yhje;
    NumericEdit* AdvEdit_qkje;
    QLineEdit* AdvEdit_bz;

protected:
    QList<SaveCheck> saveChecks() override;
    NegativeOwing negativeOwing() const override { return NegativeOwing::Ask; }
    bool beforePost() override;
    docs::PacketLayout headerLayout(bool temporary) const override;
    QHash<QString, Value> headerValues(bool temporary) const override;
    std::vector<rpc::Variant> packets(bool temporary) override;
    int callPost(const std::vector<rpc::Variant>& packets, QString* number) override;
    void printPosted(const QString& number) override;
    void nextSheet() override;
    void addLine() override;
    void changeLine() override;
    void serialEntered(const QString& serial) override;
    QString closingQuestion() const override { return QStringLiteral("有商品正在换货是否确认要退出?"); }
    bool onF10() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildPages();
    void wireLines(bool back, bool prices);
    bool backShown() const;
    DataSet& shownList();
    DataGrid* shownGrid() const;
    void totalsChanged();
    void showAmounts();
    bool creditMethod() const;
    sales::Customer m_customer;
    sales::CustomerRow m_customerRow;
    std::optional<std::pair<Currency, Currency>> m_totals;
    bool m_methodChanged = false;
};

}   // namespace qm
