#pragma once
// The member editor "添加会员信息" / "修改会员信息" and its opening-amount confirmation
// "收费确认". The member centre opens the editor for a new card, or fills it from a member
// row with setChangeMode first; OK means the server stored the record (Update_hyxx).
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"
#include "platform/types/Currency.h"
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace qm {

class DataGrid;
class NumericEdit;
class RadioGroup;
class TF_M_TypeBasic;

// The receiving-account list of the money dialogs: every account, the one remembered under the
// form (SysSetup.ini) chosen when it is still there, else the first; a change is remembered.
void keepAccountChoice(FormBase* form, QComboBox* accounts);
// The account editor in its add mode; after OK the new account is in the list and chosen.
void addAccount(QWidget* parent, QComboBox* accounts, const std::function<int(FormBase&)>& show);

class TF_M_BasicMoney : public FormBase {
    Q_OBJECT
public:
    TF_M_BasicMoney(const QString& code, const QString& name, const QString& type, const QString& amountText,
                    QWidget* parent = nullptr);

    // "确定": OK unless no account is chosen.
    bool confirm();
    // The amount actually received, to four decimals; none when the box holds no number.
    std::optional<Currency> received() const;
    QString account() const;

    QLabel* Label_Code;
    QLabel* Label_Name;
    QLabel* Label_Type;
    QLabel* Label_Money;
    QGroupBox* GroupBox1;
    NumericEdit* Edit1;          // "实收金额："
    QComboBox* AdvComboBox1;     // "收款账户：", remembered in SysSetup.ini
    QToolButton* SpeedButton1;   // a new account
    QPushButton* Button1;        // "确定"
    QPushButton* Button2;        // "退出"

    // The account editor's modal loop; tests answer it in place of the operator.
    std::function<int(FormBase&)> showAccountEditor = [](FormBase& f) { return f.exec(); };
};

class TF_MemberBasic : public FormBase {
    Q_OBJECT
public:
    explicit TF_MemberBasic(QWidget* parent = nullptr);
    ~TF_MemberBasic() override;

    // Fills the editor from a member row (the current row of `member`) and switches it to
    // change mode.
    void setChangeMode(const DataSet& member);
    bool isNewCard() const;
    // "保存(F5)": true when the server stored the record.
    bool save();
    // Reads a member card into the code box (F12) while it is enabled.
    bool readCard();
    void addType();
    void searchFollowers();
    void pickFollower(int row);

    int wxSelect = 0;   // searches answered since the pick panel was opened

    QLineEdit* Edit_ID;
    QLineEdit* Edit_Name;
    QComboBox* ComboBox_Type;        // type name and discount
    QToolButton* SpeedButton_Type;   // "设置会员类型"
    NumericEdit* Edit_Integral;
    NumericEdit* Edit_Money;
    NumericEdit* Edit_Consume;
    QLineEdit* Edit_Pass1;
    QLineEdit* Edit_Pass2;
    QCheckBox* CheckBox_PassClear;   // "清除消费密码", change mode only
    QDateEdit* DateEdit_Add;
    QCheckBox* CheckBox_End;   // "到期日期"
    QDateEdit* DateEdit_End;
    QComboBox* ComboBox_Sex;
    RadioGroup* RadioGroup_State;   // "可用" / "禁用"
    QCheckBox* CheckBox_Zdsj;       // automatic upgrade
    RadioGroup* RadioGroup_Bir;     // "公历" / "农历"
    NumericEdit* Edit_Month;
    NumericEdit* Edit_Day;
    QLineEdit* Edit_Tel;
    QLineEdit* Edit_Credentials;
    QLineEdit* Edit_Address;
    QLineEdit* Edit_Bz;
    QCheckBox* CheckBox_Wx;   // "绑定微信号"
    QLineEdit* Edit_NickName;
    QLineEdit* Edit_OpenID;
    QPushButton* Button_WxSelect;   // "选择微信好友"
    QGroupBox* Panel_Wx;            // the pick panel
    QLineEdit* Edit_WxSearch;
    QPushButton* Button_WxSearch;
    QPushButton* Button_WxClose;
    DataGrid* DBGrid_Wx;
    DataSet CDS_Wx;
    QCheckBox* CheckBox3;   // "保存后继续添加"
    QPushButton* Button1;   // "保存(F5)"
    QPushButton* Button2;   // "退出(Esc)"

    // The modal loops of the confirmation and the type editor; tests answer them.
    std::function<int(TF_M_BasicMoney&)> showConfirmation = [](TF_M_BasicMoney& f) { return f.exec(); };
    std::function<int(TF_M_TypeBasic&)> showTypeEditor;

signals:
    // A type added with "设置会员类型" (for the member centre's type filter).
    void typeAdded(const QString& name);

protected:
    bool onF5() override;
    bool onEnter(QWidget* focused) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QGroupBox* buildCard();
    QGroupBox* buildPerson();
    QGroupBox* buildWeChatPanel();
    void loadTypes();
    void fetchCode();
    void clearForNextCard();
    void setWeChatBound(bool bound);
    bool refuse(const QString& text, QWidget* focus);
};

}   // namespace qm
