#pragma once
// The lending window "客户借货管理" (tab "F_khjh"): the page 客户借货 enters a lending document
// (Update_Khjh), 借货查询 lists the goods still lent out and starts their return or their sale,
// 还货查询 lists the goods returned. Its statements live in LendingQueries.
#include "backoffice/documents/DocumentForm.h"
#include "backoffice/documents/LendingQueries.h"

class QDateEdit;
class QLabel;
class QMenu;
class QTabWidget;
class QTreeWidget;

namespace qm {

class TF_khjh : public documents::DocumentForm {
    Q_OBJECT
public:
    explicit TF_khjh(QWidget* parent = nullptr);

    // The entry page.
    QString KhID;
    QLineEdit* AdvEdit_khmc = nullptr;
    QPushButton* Button_khmc = nullptr;
    QLineEdit* AdvEdit_lxr = nullptr;
    QLineEdit* AdvEdit_lxdh = nullptr;
    QLineEdit* AdvEdit_lxdz = nullptr;
    QLabel* Label_khqk = nullptr;
    QLineEdit* AdvEdit_khqk = nullptr;
    QComboBox* AdvComboBox_ck = nullptr;
    QComboBox* AdvComboBox_jbr = nullptr;
    QDateEdit* DateTimePicker_djrq = nullptr;
    QLineEdit* AdvEdit_bz = nullptr;
    QPushButton* Button_Print = nullptr;
    QPushButton* Button_Other = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QTabWidget* RzPageControl1 = nullptr;

    // The two query pages, alike but for their statement and follow-ups.
    struct QueryPage {
        QDateEdit* from = nullptr;
        QDateEdit* to = nullptr;
        QLineEdit* type = nullptr;   // "所有客户" or the chosen type's name
        QPushButton* typeButton = nullptr;
        QLineEdit* text = nullptr;   // 客户名称或电话
        QPushButton* query = nullptr;
        QWidget* typePanel = nullptr;
        QTreeWidget* typeTree = nullptr;
        DataGrid* grid = nullptr;
        QString typeCodes;
    };
    QueryPage Lent;       // 借货查询, grid DBGridEh2
    QueryPage Returned;   // 还货查询, grid DBGridEh3
    DataSet CDS_Jhcx;
    DataSet CDS_Hhcx;
    QMenu* ReturnMenu = nullptr;   // 还选中的商品 …
    QMenu* SaleMenu = nullptr;     // 销售选中的商品 …

    void SelectKH(const QString& customerId);
    void queryLent();
    void queryReturned();
    // The follow-ups on the current row of 借货查询; the list is queried again after an OK.
    void Open_khhh(lending::Scope scope);
    void Open_khjzxs(lending::Scope scope);
    void previewEntry();   // 打印单据
    // Every row given becomes a line, a serial unit already on a line excepted.
    void InsertSpxx(DataSet& rows);

protected:
    QList<SaveCheck> saveChecks() override;
    docs::PacketLayout headerLayout(bool temporary) const override;
    QHash<QString, Value> headerValues(bool temporary) const override;
    int callPost(const std::vector<rpc::Variant>& packets, QString* number) override;
    void printPosted(const QString& number) override;
    void nextSheet() override;
    void addLine() override;
    void changeLine() override;
    void serialEntered(const QString& serial) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QueryPage buildQueryPage(QWidget* page, bool lent, DataSet* data);
    void chooseType(QueryPage& page);
    void insertCurrent(DataSet& row);
    bool entryShown() const override;
    void openFollowUp(bool sale, lending::Scope scope);
    QList<QWidget*> m_entry;
};

}   // namespace qm
