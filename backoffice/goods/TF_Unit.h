#pragma once
// "编辑信息": the units, models and warranty texts the goods editor offers, one page each
// (page 1, the old "规格信息", is kept hidden so the callers' page numbers stay).
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"
#include <QStringList>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace qm {

class DataGrid;

class TF_Unit : public FormBase {
    Q_OBJECT
public:
    explicit TF_Unit(QWidget* parent = nullptr);

    void setPage(int index);
    int page() const;

    // The commands of the buttons.
    void add();
    void change();
    void save();
    void cancelInput();
    void remove();

    // The lists as they stand, for the goods editor's combos.
    QStringList units() const;
    QStringList models() const;
    QStringList warrantyTexts() const;

    DataSet CDS_dwxx, CDS_ggxh, CDS_Bxsm;
    QTabWidget* PageControl1;
    std::array<DataGrid*, 4> grids{};
    QWidget* Panel_Input;
    QLabel* Label_Input;
    QLineEdit* Edit1;

private:
    void load();
    DataSet* dataSetOf(int page);
    DataSet m_noData;   // page 1
    bool m_adding = true;
};

}   // namespace qm
