#pragma once
// The recall window "取单": the operator's held sheets in a period, their lines, the recall of
// one onto the checkout screen and the deletion of one.
#include "pos/checkout/HeldSales.h"
#include "pos/checkout/ui/ListParts.h"
#include "pos/data/ui/PosDialog.h"
#include "platform/dataset/DataSet.h"

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QMenu;
class QPushButton;

namespace qm {
class DataGrid;
}

namespace qm::pos {

class TForm1;

class TF_qd : public PosDialog {
    Q_OBJECT
public:
    TF_qd(TForm1& checkout, const QDateTime& now = QDateTime::currentDateTime());
    ~TF_qd() override;

    // Reads the list of held sheets by the filters.
    void OpenDj();
    // The current sheet onto the checkout screen; the window closes with OK. Nothing when the
    // list is empty.
    void recall();
    // "删除记录": asks, then deletes the current sheet's rows.
    void deleteSheet();
    void choosePeriod(HeldPreset preset);

    DataSet CDS_List, CDS_Lines;
    QDateTimeEdit* DateTimePicker1;
    QDateTimeEdit* DateTimePicker2;
    QLineEdit* Edit_id;
    QComboBox* ComboBox_yg;
    QPushButton* Button_More;
    QMenu* PopupMenu_Period;
    QMenu* PopupMenu_List;
    DataGrid* DBGridEh1;
    DataGrid* DBGridEh2;
    QPushButton* Button_OK;
    QPushButton* Button_Exit;

protected:
    bool functionKey(int key) override;
    bool onF5() override;
    bool onEnter(QWidget* focused) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void readLines();
    TForm1& m_checkout;
    QDateTime m_now;
    LinesOfCurrent m_lines{CDS_Lines, heldLinesSql};
    int m_listListener = -1;
};

}   // namespace qm::pos
