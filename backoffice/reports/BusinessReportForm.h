#pragma once
// The business report TF_yybb ("营业报表", docked) with its day and month tabs, the detail sheet
// of a clicked row, the owner's phone list and the SMS dialog TF_yybb_sms ("发送短信"); the
// statements in BusinessReport.
#include "backoffice/reports/BusinessReport.h"
#include "core/forms/DataGrid.h"
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"
#include <QMap>
#include <QStringList>
#include <array>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTabWidget;

namespace qm::reports {

class TF_yybb : public FormBase {
    Q_OBJECT
public:
    explicit TF_yybb(QWidget* parent = nullptr);
    ~TF_yybb() override;

    enum Tab { Day = 0, Month = 1 };

    void query(int tab);                      // "查询", a change of the tab's warehouse or branch box
    void showDetail(int tab);                 // a click in the summary grid
    void printSheet(int tab);                 // "打印" under the sheet
    void exportGrid();                        // "导出" (F2)
    void printGrid();                         // "打印" (F3)
    void chooseColumns(int tab);              // "设置显示列"
    void showPhones();                        // "设置电话"
    void savePhones();                        // "保存"
    void sendToOwner(int tab);                // "给老板发短信"
    void choosePreset(int tab, int preset);   // "更多查询": day 0..7, month 0..2

    business::BusinessFilter filter(int tab) const;
    DataSet& summary(int tab) { return m_tabs[std::size_t(tab)].summary; }
    DataGrid* grid(int tab) const { return m_tabs[std::size_t(tab)].grid; }
    // The sheet's figure shown beside a caption ("入库总额：", "当月报损：", "查询日期：").
    QString sheetText(int tab, const QString& caption) const;
    QWidget* sheet(int tab) const { return m_tabs[std::size_t(tab)].sheet; }

    QStringList FD_id;   // branch ids parallel to the branch boxes, entry 0 ""
    QTabWidget* RzPageControl1 = nullptr;
    QFrame* Panel_Tel = nullptr;
    QPlainTextEdit* Memo_Tel = nullptr;
    QPushButton* Button_Export = nullptr;
    QPushButton* Button_Print = nullptr;
    QPushButton* Button_Exit = nullptr;

    struct TabPage {
        DataSet summary;
        QDateEdit* from = nullptr;
        QDateEdit* to = nullptr;
        QComboBox* warehouse = nullptr;
        QComboBox* branch = nullptr;
        QPushButton* queryButton = nullptr;
        QPushButton* phoneButton = nullptr;
        QPushButton* moreButton = nullptr;
        QLabel* smsLink = nullptr;
        DataGrid* grid = nullptr;
        QWidget* sheet = nullptr;
        QScrollArea* sheetScroll = nullptr;
        QSplitter* split = nullptr;
        QPushButton* sheetPrint = nullptr;
        QMap<QString, QLabel*> figures;
    };
    TabPage& page(int tab) { return m_tabs[std::size_t(tab)]; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildTab(int tab);
    QWidget* buildSheet(int tab);
    void clearSheet(int tab);

    std::array<TabPage, 2> m_tabs;
};

// "发送短信": the owner's SMS of one summary row; "发送" checks, sends and logs it once.
class TF_yybb_sms : public FormBase {
    Q_OBJECT
public:
    explicit TF_yybb_sms(QWidget* parent = nullptr);
    void send();

    QPlainTextEdit* Memo_nr = nullptr;    // "发送短信内容", read only
    QPlainTextEdit* Memo_tel = nullptr;   // "发送手机号"
    QPushButton* Button_Send = nullptr;
    QPushButton* Button_Exit = nullptr;
};

}   // namespace qm::reports
