#pragma once
// Points by hand: the window "会员积分管理" (a docked tab with the member list and the points
// history) and the dialogs "会员积分增加" / "会员积分减少", which the member centre opens too.
// The server books each change (Update_Hyjf_BD) with its remark.
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"
#include "platform/types/Currency.h"
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace qm {

class MemberListPage;
class NumericEdit;
class PointsHistoryPage;

// What the increase and the decrease share: the member's labels, the change box, the live
// remaining points, the remark with its choices and their editing panel.
class IntegralDialog : public FormBase {
    Q_OBJECT
public:
    // The member's code, name, spending and points as the caller shows them.
    void setMember(const QString& code, const QString& name, Currency consumed, qint64 points);
    // Every member field the dialog shows, from the current row of a member list.
    void setMember(const DataSet& member);
    // "保存(F5)": true when booked (the dialog then closes with OK).
    bool save();
    // The panel's "保存": its lines become the choices and are stored for every workstation.
    bool saveChoices();

    QLabel* Label_ID;           // "会员卡号："
    QLabel* Label_Name;         // "会员姓名："
    QLabel* Label_Consume;      // "累计消费："
    QLabel* Label_Integral;     // "当前积分："
    NumericEdit* Edit1;         // the change
    NumericEdit* Edit2;         // "剩余积分：", read-only
    QComboBox* ComboBox1;       // "积分备注："
    QPushButton* Button_Edit;   // "编辑备注信息"
    QGroupBox* Panel1;          // the choices' panel
    QPlainTextEdit* Memo1;
    QPushButton* Button_MemoSave;
    QPushButton* Button_MemoExit;
    QPushButton* Button1;   // "保存(F5)"
    QPushButton* Button2;   // "退出(Esc)"

protected:
    IntegralDialog(const QString& formName, const QString& caption, bool increase, QWidget* parent);
    bool onF5() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRemaining();
    const bool m_increase;
    QString m_code;
    qint64 m_points = 0;
};

class TF_Integral_Add : public IntegralDialog {
    Q_OBJECT
public:
    explicit TF_Integral_Add(QWidget* parent = nullptr);
};

class TF_Integral_Dec : public IntegralDialog {
    Q_OBJECT
public:
    explicit TF_Integral_Dec(QWidget* parent = nullptr);
};

class TF_member_hyjf : public FormBase {
    Q_OBJECT
public:
    explicit TF_member_hyjf(QWidget* parent = nullptr);

    // "积分增加" / "积分减少" on the selected member; true when a change was booked.
    bool add();
    bool take();

    QTabWidget* PageControl1;
    MemberListPage* TabSheet1;      // "积分管理"
    PointsHistoryPage* TabSheet2;   // "会员积分查询"
    QPushButton* Button_Add;
    QPushButton* Button_Dec;

    std::function<int(IntegralDialog&)> showDialog = [](IntegralDialog& f) { return f.exec(); };

private:
    bool mayChange() const;
    bool change(IntegralDialog& dialog);
};

}   // namespace qm
