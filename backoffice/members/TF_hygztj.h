#pragma once
// "会员跟踪统计": members who have not bought for N days, whose card expires within N days, or
// whose stored value is down to X, with their phones handed to the group SMS. A docked tab.
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"
#include <functional>

class QComboBox;
class QPushButton;
class QStackedWidget;

namespace qm {

class DataGrid;
class NumericEdit;
class TF_SMS;

class TF_hygztj : public FormBase {
    Q_OBJECT
public:
    explicit TF_hygztj(QWidget* parent = nullptr);
    ~TF_hygztj() override;

    void query();
    // The listed phones into the SMS window's numbers, on its custom page; nothing on an empty list.
    void groupSms();

    DataSet CDS_Hy;
    QComboBox* ComboBox1;      // "查询条件："
    QStackedWidget* Panels;    // one input line per condition
    NumericEdit* Edit_Days1;   // "超过" N "天没来消费的会员"
    NumericEdit* Edit_Days2;   // "还有" N "天到期的会员"
    NumericEdit* Edit_Money;   // "卡内余额少于" X "元的会员"
    QPushButton* Button_Query;
    QPushButton* Button_Sms;
    QPushButton* Button_Export;
    QPushButton* Button_Print;
    QPushButton* Button_Exit;
    DataGrid* DBGridEh1;

    // The SMS window's modal loop; tests look at it in place of the operator.
    std::function<void(TF_SMS&)> showSms;
};

}   // namespace qm
