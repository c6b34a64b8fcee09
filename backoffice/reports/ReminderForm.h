#pragma once
// The reminders TF_Remind ("提醒查询", modal): debts falling due, customers' buying, the stock
// alarm and members' birthdays, each list exported, printed or handed to the bulk SMS form;
// the statements in Reminders.
#include "core/forms/DataGrid.h"
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"
#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace qm {
class NumericEdit;
}

namespace qm::reports {

class TF_Remind : public FormBase {
    Q_OBJECT
public:
    explicit TF_Remind(QWidget* parent = nullptr);
    ~TF_Remind() override;

    enum Tab { Debts = 0, Buying = 1, Alarm = 2, Birthdays = 3 };

    void queryDebts();
    void queryBuying();
    void queryAlarm();
    void queryBirthdays();
    void exportGrid();       // F2
    void printGrid();        // F3
    void viewDocument();     // F4: the sales document of a debt row
    void bulkSms(int tab);   // "群发短信"
    // The phone numbers "群发短信" hands over, one a line, in list order.
    QStringList bulkNumbers(int tab);

    DataSet& list(int tab) { return m_lists[std::size_t(tab)]; }
    DataGrid* grid(int tab) const { return m_grids[std::size_t(tab)]; }

    QTabWidget* PageControl1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;   // "系统启动时显示该窗口"
    QPushButton* Button_Export = nullptr;
    QPushButton* Button_Print = nullptr;
    QPushButton* Button_View = nullptr;
    QPushButton* Button_Exit = nullptr;
    // Debts
    std::array<QRadioButton*, 4> RadioButton_hk{};
    QLineEdit* Edit_hkts = nullptr;
    // Customers' buying
    QCheckBox* CheckBox_ts = nullptr;
    QLineEdit* Edit_ts = nullptr;
    QCheckBox* CheckBox_je = nullptr;
    NumericEdit* Edit_je = nullptr;
    // Stock alarm
    QLineEdit* Edit_sp = nullptr;
    QComboBox* ComboBox_bj = nullptr;
    // Birthdays
    std::array<QRadioButton*, 3> RadioButton_sr{};
    QLineEdit* Edit_srts = nullptr;
    QLineEdit* Edit_srhts = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildDebts();
    QWidget* buildBuying();
    QWidget* buildAlarm();
    QWidget* buildBirthdays();
    DataGrid* makeGrid(QWidget* parent, int tab, const QList<GridColumn>& columns, bool menu, bool view);
    void run(int tab, const QString& sql);

    std::array<DataSet, 4> m_lists;
    std::array<DataGrid*, 4> m_grids{};
    bool m_birthdaysShown = false;
};

}   // namespace qm::reports
