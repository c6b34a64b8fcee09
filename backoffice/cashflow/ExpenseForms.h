#pragma once
// The expense list TF_Money_Out and the income list TF_Money_In (one class over the side's
// table), their entry dialog TF_Money_OutAdd / TF_Money_InAdd, the name list TF_Set_Fy_Sr and
// the name editor TF_Fy_Sr. Their statements, packet and checks are in ExpenseLogic.
#include "backoffice/cashflow/ExpenseLogic.h"
#include "backoffice/cashflow/MoneyParts.h"
#include "backoffice/settings/ListForm.h"
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace qm::cashflow {

// The name editor: adds a name (id 0) or renames one.
class TF_Fy_Sr : public FormBase {
    Q_OBJECT
public:
    explicit TF_Fy_Sr(const QString& kindText, QWidget* parent = nullptr);
    bool save();   // "保存"

    QString zt;      // "费用" / "收入"
    QString o_mc;    // the old name; empty when adding
    qint64 id = 0;   // the row; 0 when adding

    QLabel* Label1;
    QLineEdit* Edit1;   // the name
    QLineEdit* Edit2;   // "备    注："
    QPushButton* Button1;
    QPushButton* Button2;
};

// The names of one kind.
class TF_Set_Fy_Sr : public ListForm {
    Q_OBJECT
public:
    explicit TF_Set_Fy_Sr(QWidget* parent = nullptr);
    // Sets zt and the caption, reads the names of the kind.
    void open(const QString& kindText);
    void addClick();
    void changeClick();
    void deleteClick();

    QString zt;
    ModalRunner showEditor = runModal;

private:
    void reload();
};

// The entry dialog of one record: new (Tag 0) or a change of record Tag.
class MoneyEntryDialog : public FormBase {
    Q_OBJECT
    Q_PROPERTY(qint64 Tag READ tag WRITE setTag)
public:
    explicit MoneyEntryDialog(Kind kind, QWidget* parent = nullptr);

    qint64 tag() const { return m_tag; }
    void setTag(qint64 id) { m_tag = id; }
    const MoneySide& side() const { return m_side; }

    // A record's values into the boxes (one no longer listed leaves its box empty); the
    // date only when the text reads as one.
    void showRecord(const QString& name, const QString& amountText, const QString& employee, const QString& account,
                    const QString& remark, const QString& date);
    RecordInput input() const;
    bool save();        // "保存"
    void openNames();   // the button beside the name box

    QGroupBox* GroupBox1;
    QComboBox* AdvComboBox1;     // name, remembered
    QToolButton* SpeedButton1;   // the name list
    QLineEdit* AdvEdit1;         // amount
    QComboBox* AdvComboBox2;     // employee, remembered
    QComboBox* AdvComboBox3;     // account, remembered
    QLineEdit* AdvEdit2;         // "备注信息："
    QDateEdit* DateTimePicker1;
    QPushButton* Button1;   // 保存
    QPushButton* Button2;   // 退出

    ModalRunner showNames = runModal;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const MoneySide& m_side;
    qint64 m_tag = 0;
};

// The list window of one kind: summary and detail of a period.
class MoneyRecordsForm : public FormBase {
    Q_OBJECT
public:
    explicit MoneyRecordsForm(Kind kind, QWidget* parent = nullptr);
    ~MoneyRecordsForm() override;

    const MoneySide& side() const { return m_side; }
    void query();
    void addRecord();
    void changeRecord();
    void deleteRecord();
    void viewDetail();
    DataGrid* activeGrid() const;

    DataSet summarySet, detailSet;
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QComboBox* AdvComboBox1;   // the name filter, "所有" first
    QPushButton* Button_Query;
    QPushButton* Button_More;
    QPushButton* Button_Add;
    QPushButton* Button_Export;
    QPushButton* Button_Print;
    QPushButton* Button_Exit;
    QTabWidget* RzPageControl1;
    DataGrid* DBGridEh1;   // summary
    DataGrid* DBGridEh2;   // detail
    QMenu* PopupMenu1;     // summary
    QMenu* PopupMenu2;     // detail

    ModalRunner showEntry = runModal;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    RecordFilter filter() const;
    void refillNames(const MoneyEntryDialog& entry);
    const MoneySide& m_side;
};

}   // namespace qm::cashflow
