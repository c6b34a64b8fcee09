#pragma once
// 销售及退货查询: the posted sales and returns of a period with the lines of the current one,
// and three views of their ledger rows (per goods, line by line, per category). From the
// document page: view, reverse, delete and the courier data of a document. In picking mode
// the sales return chooses the sale it takes back.
#include "backoffice/documents/SalesQuery.h"
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QVBoxLayout;

namespace qm {
class DataGrid;
}

namespace qm::documents {

class PartnerPopup;

class TF_S_XS_TH : public FormBase {
    Q_OBJECT
public:
    explicit TF_S_XS_TH(QWidget* parent = nullptr);
    ~TF_S_XS_TH() override;

    // Picking mode: pages 2-4 hidden, 选中 in place of 删除单据; OK only through 选中.
    void setPickingMode();

    void query();                    // the active page
    void loadLines();                // page 1: the lines of the current document
    void viewDocument();             // 查看单据
    void reverse();                  // 反结账
    void deleteDocument();           // 删除单据
    void pick();                     // 选中
    void editCourier();              // 修改本单快递
    void showDocumentLines();        // 查看本单明细
    void showGoodsLines();           // 查看该商品明细, a double-click on page 2
    void chooseCategory();
    SalesQueryFilter filter() const;

    int TH_ZT = 0;
    QString SelectID;
    QStringList FD_id;

    DataSet CDS_XSTHD;
    DataSet CDS_XSTHD_mx;
    DataSet CDS_XTHZ;
    DataSet CDS_XTLS;
    DataSet ClientDataSet1;
    DataSet CDS_Fjz;

    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QComboBox* AdvComboBox_fd;
    QComboBox* AdvComboBox_ck;
    QComboBox* AdvComboBox_jbr;
    QLineEdit* AdvEditBtn1;
    QToolButton* AdvEditBtn1_Button;
    QLineEdit* AdvEditBtn2;
    QToolButton* AdvEditBtn2_Button;
    QLineEdit* AdvEdit1;
    QPushButton* Button_More;
    QMenu* PopupMenu_Date;
    QPushButton* Button_Query;
    QPushButton* Button_Export;
    QPushButton* Button_Print;
    QPushButton* Button_View;
    QPushButton* Button_Fjz;
    QPushButton* Button_Delete;
    QPushButton* Button_Select;
    QPushButton* Button_Exit;
    QTabWidget* RzPageControl1;
    DataGrid* DBGridEh1;             // page 1, documents
    DataGrid* DBGridEh2;             // page 1, lines
    QLabel* Label_djh;
    DataGrid* DBGridEh3;             // page 2
    DataGrid* DBGridEh4;             // page 3
    DataGrid* DBGridEh5;             // page 4
    PartnerPopup* Panel_kh;          // partner popup (CDS_kh)
    QFrame* Panel_lx;                // category popup
    QTreeWidget* RzTreeView_lx;
    QLabel* StatusBar1;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildFilterRow(QVBoxLayout* layout);
    void buildPages();
    void buildPopups();
    void pageChanged(int index);
    DataGrid* activeGrid() const;
    void undo(bool deletion);

    bool m_shown = false;
};

} // namespace qm::documents
