#pragma once
// The shift's sales records "当班销售记录": the operator's counter sales of a period with their
// payment split, the goods sold in summary and the journal of the goods lines; a search text
// found anywhere in each page's columns and, on the goods pages, a goods category with every
// category below it. It only reads.
#include "pos/shift/ShiftQueries.h"
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"
#include <QDateTime>
#include <array>

class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace qm {
class DataGrid;
}

namespace qm::pos {

class TF_xsjl : public FormBase {
    Q_OBJECT
public:
    explicit TF_xsjl(QWidget* parent = nullptr, const QDateTime& now = QDateTime::currentDateTime());
    ~TF_xsjl() override;

    // "查询": the page shown, by the period, the search text and (goods pages) the category.
    void cx();
    void choosePeriod(HeldPreset preset);
    // "自定义": the panel's pickers become the period.
    void takeCustomPeriod();
    // The category panel's choice (its current node); "所有类型" clears the filter.
    void takeCategory();
    // "查看本单明细" (page 1) and "查看该商品明细" (page 2): the journal of the current row's
    // number or goods code.
    void showDetailOfCurrent();

    QString rq1, rq2;
    QString SelectID;   // the quoted category codes, comma-joined; empty: every category

    QLabel* Label_sj;
    QPushButton* Button_sj;
    QMenu* PopupMenu_sj;
    QLineEdit* Edit1;
    QPushButton* Button_cx;
    QLineEdit* Edit_lx;
    QPushButton* Button_lx;
    QPushButton* Button_dc;
    QPushButton* Button_dy;
    QPushButton* Button_tc;
    QFrame* Panel_lx;
    QTreeWidget* TreeView1;
    QPushButton* Button_lxqd;
    QPushButton* Button_lxqx;
    QFrame* Panel_sj;
    QDateTimeEdit* DateTimePicker1;
    QDateTimeEdit* DateTimePicker2;
    QPushButton* Button_sjqd;
    QPushButton* Button_sjqx;
    QTabWidget* PageControl1;
    std::array<DataSet, 3> CDS;
    std::array<DataGrid*, 3> DBGridEh{};
    std::array<QMenu*, 3> PopupMenu{};

protected:
    bool onEnter(QWidget* focused) override;

private:
    void buildGrids();
    void setPeriod(const ShiftPeriod& period, bool spaced);
    void pageChanged(int page);
    void openCategories();
    void openCustomPeriod();
    ShiftPeriod period() const;
};

}   // namespace qm::pos
