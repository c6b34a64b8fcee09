#pragma once
// The receipt reprint "补打小票": the operator's sales of a period, narrowed by salesperson and
// number at each change, the lines of the sale shown, and its receipt printed again.
#include "pos/checkout/HeldSales.h"
#include "pos/checkout/ui/ListParts.h"
#include "pos/printing/Reprint.h"
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"
#include <QDateTime>

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QMenu;
class QPushButton;

namespace qm {
class DataGrid;
}

namespace qm::pos {

class TF_bdxp : public FormBase {
    Q_OBJECT
public:
    // salespeople: the checkout screen's list; its first entry shows as "所有员工".
    TF_bdxp(const QStringList& salespeople, QWidget* parent = nullptr,
            const QDateTime& now = QDateTime::currentDateTime());
    ~TF_bdxp() override;

    void OpenDj();
    // The current sale's receipt again (no change given); the window closes with OK. Nothing
    // when the list is empty.
    void reprint();
    void choosePeriod(HeldPreset preset);

    DataSet CDS_DJ, CDS_Mx;
    QDateTimeEdit* DateTimePicker1;
    QDateTimeEdit* DateTimePicker2;
    QLineEdit* Edit_id;
    QComboBox* ComboBox_yg;
    QPushButton* Button_More;
    QMenu* PopupMenu_Period;
    DataGrid* DBGridEh1;
    DataGrid* DBGridEh2;
    QPushButton* Button_OK;
    QPushButton* Button_Exit;

protected:
    bool onF5() override;
    bool onEnter(QWidget* focused) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void readLines();
    void detach();
    LinesOfCurrent m_lines{CDS_Mx, reprintLinesSql};
    int m_listListener = -1;
};

}   // namespace qm::pos
