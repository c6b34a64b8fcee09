#pragma once
// The parts repair register "配件维修登记": sold serial goods the shop has under repair. One
// modal dialog TF_fcwx with a registration page and a record page, and the edit dialog
// TF_fcwx_xg. The statements are in PartsRegister.
#include "backoffice/repair/PartsRegister.h"
#include "backoffice/repair/RepairLists.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace qm::repair {

class TF_fcwx_xg : public FormBase {
    Q_OBJECT
public:
    explicit TF_fcwx_xg(QWidget* parent = nullptr);
    void showEntry(DataSet& row);
    bool save();   // "保存(F5)"
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    qint64 id = 0;
    QLineEdit* Edit_Khmc;
    QLineEdit* Edit_Lxr;
    QLineEdit* Edit_Lxdh;
    QLineEdit* Edit_Spbh;
    QLabel* Label_Spmc;
    QLabel* Label_Dw;
    QLabel* Label_Gg;
    QLabel* Label_Pp;
    QLabel* Label_Ch;
    QDateEdit* DateTimePicker1;   // 返厂日期
    QLineEdit* Edit_Days;
    QPlainTextEdit* Memo1;
    QRadioButton* RadioButton1;   // 正在维修
    QRadioButton* RadioButton2;   // 维修完成
    QPushButton* Button1;
    QPushButton* Button2;

protected:
    bool onF5() override;
    void showEvent(QShowEvent* event) override;

private:
    QString m_stored;   // WX_BZ as read
    QString m_shown;    // as the box shows it
};

class TF_fcwx : public FormBase {
    Q_OBJECT
public:
    explicit TF_fcwx(QWidget* parent = nullptr);
    ~TF_fcwx() override;

    void lookUp();   // the serial typed into 序号查询
    bool save();     // "保存(F5)"
    void query();    // the record page
    void modify();

    ModalRunner showModal = runModal;
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    QTabWidget* RzPageControl1;
    // ---- 配件维修登记
    QGroupBox* GroupBox1;
    QLineEdit* Edit_Xh;   // 序号查询
    QToolButton* SpeedButton1;
    QLabel* Label_Spmc;
    QLabel* Label_Dw;
    QLabel* Label_Ch;
    QLabel* Label_Ys;
    QLabel* Label_Gmrq;
    QLabel* Label_Bx;     // "24个月"
    QLabel* Label_Jzrq;   // the warranty's end
    QLabel* Label_Zt;     // 在保 in blue, 过保 in red
    QLineEdit* Edit_Khmc;
    QLineEdit* Edit_Lxr;
    QLineEdit* Edit_Lxdh;
    QDateEdit* DateTimePicker3;   // 登记日期
    QLineEdit* Edit_Days;         // 维修时间
    QPlainTextEdit* Memo1;        // 维修说明
    QPushButton* Button_Save;
    QPushButton* Button_Exit;
    // ---- 配件维修记录
    ListPage* Page;
    QPushButton* Button_Modify;
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QPushButton* Button_More;
    QComboBox* AdvComboBox1;   // 客户名称
    QLineEdit* Edit_Goods;     // 商品名称
    QPushButton* Button_Query;

protected:
    bool onF5() override;
    bool onEnter(QWidget* focused) override;

private:
    void clearEntry();
    QString m_goodsId;
};

}   // namespace qm::repair
