#pragma once
// "经营情况明细": the single lines of one statement row on one day, with export, print, the
// column chooser and the preview of the document behind a line.
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"
#include <QDate>

class QLabel;
class QPushButton;

namespace qm {

class DataGrid;
class StatusPanes;

class TF_Money_Mx : public FormBase {
    Q_OBJECT
public:
    explicit TF_Money_Mx(QWidget* parent = nullptr);
    ~TF_Money_Mx() override;

    QLabel* Label_Date;      // the day, "yyyy-mm-dd"
    QLabel* Label_Subject;   // the statement row's label
    QPushButton* Button_Export;
    QPushButton* Button_Print;
    QPushButton* Button_View;
    QPushButton* Button_Exit;
    DataGrid* DBGridEh1;
    StatusPanes* StatusBar1;
    DataSet CDS_Mx;

    void setDay(const QDate& day);
    void setSubject(const QString& subject);
    // The lines of statement row `row` on the day of the date label.
    void OpenData(int row);
    // The preview of the current line's document; false when it has none.
    bool openDocument();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}   // namespace qm
