#pragma once
// The back office's main window: the top panel of picture buttons (with the hidden category
// trees), the page control whose page 0 is the navigation page with the module frames and
// whose other pages are docked forms, the status bar, and the three one-shot timers.
#include <QMainWindow>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QButtonGroup;
class QLabel;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QToolButton;
class QTreeWidget;

namespace qm {

class FormBase;
class StatusPanes;
struct StartUpSteps;

// A navigation button, the frame it brings to the front, the frame's class, and what the
// module's page says of itself while its frame is not installed.
struct NavigationEntry {
    const char* button;
    const char* frame;
    const char* frameClass;
    const char* caption;
    const char* subtitle;
};
inline constexpr NavigationEntry kNavigation[] = {
    {"AdvShapeButton10", "F_Purchase1", "TF_Purchase", "进货管理", "采购订单、进货单、进货退货和供应商付款"},
    {"AdvShapeButton11", "F_Sale1", "TF_Sale", "销售管理", "销售订单、销售单、销售退货、换货和借货"},
    {"AdvShapeButton13", "F_KC1", "TF_KC", "库存管理", "库存查询、调拨、报损报溢和库存盘点"},
    {"AdvShapeButton14", "F_Money1", "TF_Money", "资金管理", "客户收款、供应商付款、费用和资金往来"},
    {"AdvShapeButton15", "F_Setup1", "TF_Setup", "基础设置", "商品、客户、供应商、仓库、员工和系统参数"},
    {"Advhy", "F_hygl1", "TF_hygl", "会员管理", "会员资料、会员卡充值、积分和会员提醒"},
    {"AdvShapeButton5", "F_Wxgl1", "TF_Wxgl", "维修管理", "维修登记、送修、取机和维修查询"},
};

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // The frames registered so far are created here; register them before.
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The creation sequence: the splash with the start-up steps, then the operator's
    // sign-in. False when the program is to end (the sign-in was left).
    bool FormCreate();
    StartUpSteps startUpSteps();

    // ---- top panel
    QWidget* AdvPanel1;
    QToolButton* AdvShapeButton2;   // customers (F2)
    QToolButton* AdvShapeButton3;   // stock query (F3)
    QToolButton* AdvShapeButton4;   // business report (F4)
    QToolButton* AdvShapeButton6;   // reminders (F6)
    QToolButton* AdvShapeButton7;   // shift handover (F7)
    QToolButton* AdvShapeButton8;   // the maker's web page
    QToolButton* AdvPOS;            // the point of sale
    QToolButton* AdvShapeButton9;   // SMS centre
    QToolButton* AdvShapeButton1;   // exit (Esc)
    QTreeWidget* RzTreeView1;       // goods categories (hidden)
    QTreeWidget* RzTreeView2;       // customer types (hidden)
    QTreeWidget* RzTreeView3;       // supplier types (hidden)

    // ---- page control
    QTabWidget* AdvPageControl1;
    QWidget* AdvTabSheet1;   // the navigation page, never closed
    QStackedWidget* FrameStack;
    QButtonGroup* NavigationGroup;
    QPointer<QWidget> Adv_Ts;   // the page created last

    // ---- status bar
    StatusPanes* RzStatusBar1;
    QLabel* RzClockStatus1;
    QLabel* RzStatusPane1;   // operator
    QLabel* RzStatusPane2;   // account set
    QLabel* Label1;          // "点击更换账套"
    QLabel* RzStatusPane4;   // branch
    QLabel* RzStatusPane3;   // function keys, then the SMS sign-in

    QTimer* Timer5;       // birthday SMS, 7000 ms
    QTimer* Timer_Mrtx;   // reminder window, 1000 ms
    QTimer* Timer_jrtx;   // holiday greeting, 5000 ms

    // ---- frames
    QWidget* frame(const QString& frameName) const;
    QToolButton* navigationButton(const QString& frameName) const;
    void bringFrameToFront(const QString& frameName);
    QString frontFrame() const;
    // Clicks a control of a frame, as the menu's shortcuts do; false when the frame or the
    // control is not there.
    bool clickFrameControl(const QString& frameName, const QString& controlName);

    // ---- docked forms
    FormBase* Load_TabSheet(const QString& formClass, const QString& formStr);
    // The form of the page at index (0 and out of range: none).
    FormBase* dockedForm(int index) const;
    FormBase* activeDockedForm() const;
    // Asks the form to close; when it agrees, takes it out of its tab and frees it.
    bool closeDockedForm(FormBase* form);
    void TabClose();

    // ---- commands of the top panel
    void AdvShapeButton1Click();
    void AdvShapeButton2Click();
    void AdvShapeButton3Click();
    void AdvShapeButton4Click();
    void AdvShapeButton6Click();
    void AdvShapeButton7Click();
    void AdvShapeButton8Click();
    void AdvShapeButton9Click();
    void AdvPOSClick();
    void Label1Click();

    void Timer5Timer();
    void Timer_MrtxTimer();
    void Timer_jrtxTimer();

    void reloadCategoryTrees();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildTopPanel();
    void buildNavigationPage();
    void buildStatusBar();
    bool handleKey(QKeyEvent* event);
    bool previewKey(QWidget* receiver, QKeyEvent* key);
    void FormShow();
    void placeFramePanels(QWidget* frame);
    // Creates the modal form of a registered class, lets prepare set it up, shows and frees it.
    // False when the class is not registered; a form that could not read its data from the
    // server is not shown (the operator was told once) and counts as handled.
    bool showModalForm(const QString& formClass, const std::function<void(FormBase*)>& prepare = {});
    void tellMissing(const QString& formClass);

    bool m_shown = false;
    bool m_forwarding = false;
};

// The program's main window, null while none exists.
TForm1* Form1();

// Open the form as a tab of the main window, or bring its tab forward when a form of that
// name is open; the form. Null when there is no main window or the class is not registered.
FormBase* Load_TabSheet(const QString& formClass, const QString& formStr);
// True when a form of that name exists in the application.
bool FindForm(const QString& formClass, const QString& T_Name);
// Detaches a docked form from its tab (the page to its left becoming active) and frees the
// tab; the form itself is left to its caller.
void CloseDockForm(FormBase* form);

// SysSetup.ini [F_Remind] CheckBox1, default on.
bool reminderAtStart();

}   // namespace qm
