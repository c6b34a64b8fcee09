#pragma once
// The customer analyses on the report frame: TF_s_khxsfx "客户销售跟踪分析" (the customer list
// loaded once a form's life and filtered on the client, its phones handed to the bulk SMS),
// TF_s_khxfnl "客户消费能力排行" (by customer, by customer type, the lines) and TF_s_khsjgz
// "客户事件跟踪" (the sales-side documents of a period). Statements in CustomerReports.
#include "backoffice/reports/ReportForm.h"
#include <functional>

class QStackedWidget;

namespace qm {
class NumericEdit;
class TF_SMS;
}   // namespace qm

namespace qm::reports {

class TF_s_khxsfx : public ReportForm {
    Q_OBJECT
public:
    explicit TF_s_khxsfx(QWidget* parent = nullptr);

    // Loads the list on the first query of the form's life, then filters it by the choice.
    void query() override;
    // "群发短信": the filtered list's phones into the SMS window's custom page.
    void groupSms();
    bool loaded() const { return m_loaded; }

    QComboBox* ComboBox_cx = nullptr;          // "查询条件："
    QStackedWidget* Notebook_cx = nullptr;     // one page an entry
    QRadioButton* RadioButton_ts = nullptr;    // "显示最后一次消费后" N "天内未再消费的客户"
    QRadioButton* RadioButton_wxf = nullptr;   // "从未消费过的客户"
    NumericEdit* Edit_ts = nullptr;
    QComboBox* ComboBox_xfje = nullptr;
    NumericEdit* Edit_xfje = nullptr;
    QRadioButton* RadioButton_qk = nullptr;    // "累计欠款金额"
    QRadioButton* RadioButton_wqk = nullptr;   // "无欠款的客户"
    QComboBox* ComboBox_qkje = nullptr;
    NumericEdit* Edit_qkje = nullptr;
    QPushButton* Button_Sms = nullptr;

    // The SMS window's modal loop; tests look at it in place of the operator.
    std::function<void(TF_SMS&)> showSms;

protected:
    std::optional<QString> summarySql(int tab, const ReportFilter& f) const override;

private:
    bool m_loaded = false;
};

class TF_s_khxfnl : public ReportForm {
    Q_OBJECT
public:
    explicit TF_s_khxfnl(QWidget* parent = nullptr);
    QLineEdit*& AdvEditBtn_kh = partnerBox;   // customer

    // A customer-type choice that is not a list of quoted codes is refused with its own text.
    void query() override;
    // "确定" in the customer-type drop-down.
    void chooseCustomerType();

    QString SelectKHID;   // customer types ",'a','b'"; empty: all
    QLineEdit* AdvEditBtn_khlx = nullptr;
    QToolButton* AdvEditBtn_khlx_Button = nullptr;
    QFrame* Panel_khlx = nullptr;
    QTreeWidget* RzTreeView_khlx = nullptr;

protected:
    std::optional<QString> summarySql(int tab, const ReportFilter& f) const override;
    void fold(int tab, const DataSet& groups, DataSet& summary) const override;
};

class TF_s_khsjgz : public ReportForm {
    Q_OBJECT
public:
    explicit TF_s_khsjgz(QWidget* parent = nullptr);
    QLineEdit*& AdvEditBtn_kh = partnerBox;   // customer

protected:
    std::optional<QString> summarySql(int tab, const ReportFilter& f) const override;
    void preview(int djZt, const QString& number) const override;
};

}   // namespace qm::reports
