#pragma once
// Stored value: the window "会员储值管理" (a docked tab with the member list and the top-up
// history), the top-up dialog "会员交费" and the bonus tier editor "储值优惠". The server books
// a top-up (hyxx_hycz); the dialog then prints the receipt and sends the SMS when asked.
#include "core/forms/FormBase.h"
#include "platform/types/Currency.h"
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace qm {

class MemberListPage;
class NumericEdit;
class TopUpHistoryPage;

class TF_M_Money : public FormBase {
    Q_OBJECT
public:
    explicit TF_M_Money(QWidget* parent = nullptr);

    // The caller's labels: code, name, type and balance (shown "0.00").
    void setMember(const QString& code, const QString& name, const QString& type, Currency balance);
    // The bonus of the tiers for the amount box (what leaving the box runs).
    void proposeBonus();
    // "确定(F5)": checks, question, booking, then receipt and SMS; true when booked (OK).
    bool confirm();

    QLabel* Label_ID;            // "会员编号："
    QLabel* Label_Name;          // "会员姓名："
    QLabel* Label_Type;          // "会员类型："
    QLabel* Label_Money;         // "卡内金额："
    NumericEdit* Edit1;          // "实收金额："
    NumericEdit* Edit2;          // "赠送金额："
    QLabel* Label_Total;         // "实际存入："
    QComboBox* AdvComboBox1;     // "收款账户：", remembered
    QToolButton* SpeedButton1;   // a new account
    QLineEdit* Edit3;            // "交费备注："
    QCheckBox* CheckBox1;        // "保存后打印小票", remembered
    QLabel* Label_PrintSetup;    // "打印设置"
    QPushButton* Button1;        // "确定(F5)"
    QPushButton* Button2;        // "退出(Esc)"

    // The modal loops tests answer in place of the operator.
    std::function<int(FormBase&)> showAccountEditor = [](FormBase& f) { return f.exec(); };
    std::function<int(FormBase&)> showPrintSetup = [](FormBase& f) { return f.exec(); };

protected:
    bool onF5() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTotal();
    QString m_code;
    QString m_name;
};

class TF_hyczyh : public FormBase {
    Q_OBJECT
public:
    // tag: the tier's id, 0 for a new tier.
    explicit TF_hyczyh(QWidget* parent = nullptr, qint64 tag = 0);
    qint64 tag() const { return m_tag; }
    // "保存": true when the statement ran (the editor then closes with OK).
    bool save();

    QLineEdit* Edit1;     // "优惠名称："
    NumericEdit* Edit2;   // "储值金额："
    NumericEdit* Edit3;   // "赠送金额："
    QLabel* Label_Note;
    QPushButton* Button1;   // "保存"
    QPushButton* Button2;   // "退出"

private:
    qint64 m_tag;
};

class TF_member_hycz : public FormBase {
    Q_OBJECT
public:
    explicit TF_member_hycz(QWidget* parent = nullptr);

    // "会员储值" on the selected member; true when a top-up was booked.
    bool topUp();

    QTabWidget* PageControl1;
    MemberListPage* TabSheet1;     // "会员储值"
    TopUpHistoryPage* TabSheet2;   // "会员储值查询"
    QPushButton* Button_TopUp;

    std::function<int(TF_M_Money&)> showTopUp = [](TF_M_Money& f) { return f.exec(); };
};

}   // namespace qm
