/*
 * Declares the window from which text messages are sent: its tabs, its actions and the data behind
 * them. The actions take few or no arguments, so they draw on what the form itself holds: edits,
 * grids and three datasets. The accessors hand out those same widgets and datasets, which lets
 * calling code fill a box and then run an action as an operator would.
 */
#pragma once
// "短信群发", the SMS centre: gateway account and balance, the automatic messages and their
// templates, number collection from members and customers, bulk sending and the send log.
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"
#include <QString>
#include <memory>

// Pointers are all this header needs of these classes, so forward declarations suffice; a file
// that calls through an accessor such as logFrom() must include the widget's own header.
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;
class QWidget;

namespace qm {

// Declared inside qm on purpose: at global scope it would name a different type from qm::DataGrid.
class DataGrid;

class TF_SMS : public FormBase {
    Q_OBJECT
public:
    // customerTypes: the main window's customer-type tree to copy; null loads it here.
    explicit TF_SMS(const QTreeWidget* customerTypes = nullptr, QWidget* parent = nullptr);
    ~TF_SMS() override;

    enum Page { Settings = 0, MemberPage = 1, CustomerPage = 2, CustomPage = 3, LogPage = 4 };
    // Automatic message kinds with a template on the settings page.
    enum Kind { Birthday = 0, TopUp = 1, Purchase = 2, CustomerPurchase = 3, KindCount = 4 };

    // Account group
    void login();
    void showBalance();
    void changePassword();
    // Templates and switches
    void saveTemplate(Kind kind);
    void switchClicked(Kind kind, bool on);
    void autoLoginClicked(bool on);
    // Member and customer pages
    void searchMembers();
    void collectAllMembers();
    void collectCurrentMember();
    void onlyMembersWithPhone();
    void searchCustomers();
    void chooseCustomerType();
    void collectAllCustomers();
    void collectCurrentCustomer();
    void onlyCustomersWithPhone();
    // Custom sending
    void checkPhones();
    // Returns its verdict, unlike checkPhones(), so a caller can stop when the text is refused.
    bool contentCheck();
    void send();
    void importText();
    void importExcel();
    // Send log
    void searchLog();
    void setPeriod(int period);
    void exportLog();
    void clearLog();

    QTabWidget* pages() const { return m_pages; }
    QStackedWidget* customPages() const { return m_customPages; }
    QPlainTextEdit* numberList() const { return m_numbers; }
    QPlainTextEdit* sendText() const { return m_text; }
    QPlainTextEdit* resultText() const { return m_result; }
    // The kind indexes the array directly, so it must lie in 0..KindCount. KindCount itself, 4,
    // reaches the extra slot for points exchange.
    QPlainTextEdit* templateBox(Kind kind) const { return m_templates[kind]; }
    QCheckBox* switchBox(Kind kind) const { return m_switches[kind]; }
    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* passEdit() const { return m_pass; }
    QComboBox* networkBox() const { return m_net; }
    QLabel* balanceLabel() const { return m_balance; }
    QLineEdit* memberSearch() const { return m_memberSearch; }
    QComboBox* memberType() const { return m_memberType; }
    QLineEdit* customerSearch() const { return m_customerSearch; }
    QLineEdit* logSearch() const { return m_logSearch; }
    QDateEdit* logFrom() const { return m_from; }
    QDateEdit* logTo() const { return m_to; }
    // A reference to the form's own dataset, not a copy: changes made through it are seen by the
    // form, and it must not be used after the form is gone.
    DataSet& CDS_Hy() { return m_hy; }
    DataSet& CDS_Kh() { return m_kh; }
    DataSet& CDS_Sms() { return m_sms; }
    DataGrid* memberGrid() const { return m_hyGrid; }
    DataGrid* customerGrid() const { return m_khGrid; }
    DataGrid* logGrid() const { return m_smsGrid; }
    QString SelectID() const { return m_selectId; }

private:
    QWidget* buildSettings();
    QWidget* buildMembers();
    QWidget* buildCustomers(const QTreeWidget* customerTypes);
    QWidget* buildCustom();
    QWidget* buildLog();
    void loadSettings();
    void fillNumbers(const QStringList& numbers);
    void showCustomPage();

    DataSet m_hy, m_kh, m_sms;
    // The widget pointers start as null, so an accessor gives null until its widget has been
    // built.
    QTabWidget* m_pages = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_pass = nullptr;
    QComboBox* m_net = nullptr;
    QLabel* m_balance = nullptr;
    QCheckBox* m_autoLogin = nullptr;
    // Five slots: 0 to 3 follow Kind and 4 is the extra one. A new kind must go before KindCount
    // with the next free number, and KindCount must rise with it, or the extra slot would be
    // shared.
    QCheckBox* m_switches[KindCount + 1] = {};   // the last: points exchange, hidden
    QPlainTextEdit* m_templates[KindCount + 1] = {};
    QLineEdit* m_memberSearch = nullptr;
    QComboBox* m_memberType = nullptr;
    DataGrid* m_hyGrid = nullptr;
    QLineEdit* m_customerSearch = nullptr;
    QLineEdit* m_customerTypeBox = nullptr;
    QWidget* m_typePanel = nullptr;
    QTreeWidget* m_typeTree = nullptr;
    DataGrid* m_khGrid = nullptr;
    QString m_selectId;
    QStackedWidget* m_customPages = nullptr;
    QPlainTextEdit* m_numbers = nullptr;
    QLabel* m_numberCounter = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QPlainTextEdit* m_result = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QLineEdit* m_logSearch = nullptr;
    DataGrid* m_smsGrid = nullptr;
};

}   // namespace qm
