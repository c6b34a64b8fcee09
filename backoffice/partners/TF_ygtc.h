#pragma once
// "员工提成设置": the commission mode of one employee and its sales brackets. The brackets
// are edited here and reach the server only with "保存(F5)".
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"
#include <QList>

class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace qm {

class DataGrid;
class NumericEdit;

class TF_ygtc : public FormBase {
    Q_OBJECT
public:
    explicit TF_ygtc(QWidget* parent = nullptr);
    ~TF_ygtc() override;

    // The employee and the mode stored for them; loads the brackets or the percentage.
    void load(const QString& code, const QString& name, const QString& section, int mode, const QString& percent);
    int mode() const;
    void setMode(int mode);

    // The bracket page of the chosen mode (2 or 4): "添加", "修改", "删除", the panel's "保存".
    void addBracket();
    void changeBracket();
    void deleteBracket();
    bool saveBracket();
    void hidePanel();
    bool save();

    QLabel* Label_ID;
    QLabel* Label_Name;
    QLabel* Label_Section;
    QLabel* Label_Title;
    QList<QRadioButton*> RadioButtons;   // by mode 0 to 4
    QStackedWidget* Notebook1;           // pages "1" to "5"
    DataGrid* DBGrid1;                   // mode 2
    DataGrid* DBGrid2;                   // mode 4
    NumericEdit* Edit_Lr;                // mode 3: "按销售利润的" ... "%提成"
    QWidget* Panel1;                     // the bracket panel
    NumericEdit* Edit_SX;
    NumericEdit* Edit_XX;
    NumericEdit* Edit_JE;
    QLabel* Label_JE;
    QLabel* Label_Unit;
    QPushButton* Button_Save;
    DataSet CDS_TC;
    DataSet CDS_Tc1;
    DataSet CDS_Tc2;

protected:
    bool onF5() override;

private:
    DataSet& bracketsOfPage();
    QWidget* bracketPage(int mode, DataGrid*& grid);
    bool m_changing = false;
};

}   // namespace qm
