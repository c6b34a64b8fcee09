#pragma once
// The counter's main window, the checkout screen. Its creation runs the start-up wizard; then
// the scan box takes the keyboard: goods are scanned into lines, the line commands and the
// member panel work on the sale, and the customer display follows the total.
#include "pos/checkout/Checkout.h"
#include "pos/checkout/SaleSave.h"
#include "pos/checkout/Settlement.h"
#include "core/session/Rights.h"
#include "platform/dataset/DataSet.h"
#include <QMainWindow>
#include <functional>
#include <vector>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;

namespace qm {
class DataGrid;
class NumericEdit;
class StatusPanes;
}   // namespace qm

namespace qm::pos {

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Shows the wizard modally; false when it was left (the program has then ended).
    bool FormCreate();
    // What FormCreate does after the wizard (tests sign in without it).
    void prepareCheckout();
    // The warehouse and salesperson boxes as the operator who signed in may use them (the
    // start and the handover; the status panes follow the sign-in by themselves).
    void operatorChanged();

    CheckoutSale sale;

    QLineEdit* AdvEdit1;         // scan box
    QLineEdit* AdvEdit2;         // total quantity
    QLineEdit* AdvEdit3;         // total amount
    DataGrid* DBGridEh1;         // lines
    DataGrid* DBGridEh2;         // pick list of the goods lookup
    QComboBox* AdvComboBox_ck;   // warehouse
    QComboBox* AdvComboBox_yg;   // salesperson
    QLineEdit* AdvEdit4;         // member box
    QLineEdit* Edit_name;
    QLineEdit* Edit_tel;
    QLabel* Label2;   // last sale's amount
    QLabel* Label4;   // last sale's change
    QLabel* Label23;
    QLabel* Label25;
    QLabel* Label27;
    QLabel* Label29;
    QLabel* Label31;
    QLabel* Label33;
    QLabel* Label35;
    QLabel* Label37;
    StatusPanes* RzStatusBar1;

    // ---- the key table of the scan box: each key code (KeyCodes.h) and its modifier rule, the
    // command it runs. None: Shift, Ctrl and Alt up; Any: not looked at; CtrlOnly: Ctrl alone.
    enum class Modifiers { None, Any, CtrlOnly };
    struct KeyRow {
        int code;
        Modifiers modifiers;
        std::function<void()> command;
    };
    void addKeyRow(KeyRow row) { m_keys.push_back(std::move(row)); }
    // Runs every matching row; false when none matched.
    bool AdvEdit1KeyDown(QKeyEvent* event);
    // The other controls pass their keys on through this.
    void KeyDown(QWidget* from, QKeyEvent* event);

    // Enter in the scan box, the member box, and the pick list's choice.
    void AdvEdit1Enter();
    void AdvEdit4KeyPress();
    void takePickedGoods();

    // The save of a settled sale: online through the server, offline into the local file.
    // False when it failed (told); the sale then stays on the screen.
    bool SaveXS(const TJZ& settlement);
    bool SaveXS_Client(const TJZ& settlement);

    void OpenMember(const QString& memberId);
    void ClearMember();
    void NextSheet();
    void clearAllLines();
    void deleteCurrentLine();

    // The line commands and the lock screen.
    void Xgdj();
    void Xgsl();
    void Xgzk();
    void Xgbz();
    void Xsms();
    void Sp();

    // The checkout: the settlement window, then the save by Net_zt (anything but 2 online).
    void jz();
    // End: hold the sale, or with no lines recall a held one.
    void Gd_Qd();
    // The held-sale head CDS_XS_DD from the screen; the serial lines back to one unit.
    void InsertData();
    qm::DataSet CDS_XS_DD;
    // F12: a member card read into the member box and looked up.
    void R_IC();
    // Ctrl+1 (network installations) and Ctrl+3.
    void qhwl();
    void xzsj();

    // The closing question and the upload reminder; true when the program may close.
    bool FormCloseQuery();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildScreen();
    SaleParties parties() const;
    void afterSave(const TJZ& settlement, const SaveResult& saved, bool online);
    void buildKeyTable();
    void showPane(int pane, const QString& text);
    void showMember();
    void linesChanged();
    void focusScanBox();
    bool memberChosen();
    // A counter command of another module, after its right (none: nullptr).
    void runGuarded(const char* name, const rights::ProgramRight* right);
    void spth();
    bool holdOffline(QString* error);
    bool holdOnline();

    std::vector<KeyRow> m_keys;
    int m_linesListener = -1;
    bool m_closingAsked = false;
};

}   // namespace qm::pos
