#pragma once
// The counter's start-up wizard: network choice, account set, the local data update and the
// sign-in, over SignInWizard. Leaving it any other way than by signing in ends the program.
#include "pos/data/ui/PosDialog.h"
#include "pos/signin/SignInWizard.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace qm {
class DataGrid;
}

namespace qm::pos {

class UpdatePanel;

class TF_dl_zt : public PosDialog {
    Q_OBJECT
public:
    explicit TF_dl_zt(QWidget* parent = nullptr);

    SignInWizard& wizard() { return m_wizard; }
    void done(int result) override;

    QStackedWidget* PageControl1;
    // page 1
    QRadioButton* RadioButton1;   // "使用联网状态(F5)"
    QRadioButton* RadioButton2;   // "使用断网状态(F6)"
    QLabel* Label_Single;         // "单机版不支持断网收银功能！"
    QGroupBox* GroupBox1;         // "联网状态配置"
    QComboBox* ComboBox_Server;
    QLineEdit* Edit_Port;
    QPushButton* Button_Test;
    QPushButton* Button_Next1;
    // page 2
    DataGrid* DBGridEh1;
    QPushButton* Button_Back2;
    QPushButton* Button_Next2;
    // page 3
    UpdatePanel* Panel;             // the six choices, the log and the progress bar
    QCheckBox* CheckBox_NoUpdate;   // "我不使用断网状态，以后不需要更新数据(F6)"
    QPushButton* Button_Start;
    QPushButton* Button_Skip;
    QPushButton* Button_Back3;
    QPushButton* Button_Next3;
    // page 4
    QComboBox* ComboBox_User;
    QLineEdit* Edit_Pass;
    QLabel* Label_Branch;
    QLabel* Label_Status;
    QPushButton* Link_Update;   // "更新本地数据库"
    QPushButton* Button_Back4;
    QPushButton* Button_Login;
    QPushButton* Button_Exit;

    void nextClick();
    void testClick();
    void accountClick();
    void startUpdateClick();
    void loginClick();
    void backClick();

protected:
    bool onEscape() override;
    bool onF5() override;
    bool onF8() override;
    bool onF9() override;
    bool functionKey(int key) override;

private:
    void showPage(WizardPage page);
    void setOnline(bool online);

    SignInWizard m_wizard;
    bool m_signedIn = false;
};

}   // namespace qm::pos
