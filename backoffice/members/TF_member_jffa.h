#pragma once
// The points plan "积分方案设置" (a docked tab; the member centre embeds the same widget): how
// sales earn points, the multiple-points days, paying with points at the counter and the
// admin's reset of every member's points or spending; with the category rate dialog
// "按商品类型积分", the special-goods list "特殊商品积分" and its dialog "特殊积分设置". Every
// save goes straight to the one Member_JF row (or the category, or the goods).
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"
#include <functional>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qm {

class DataGrid;
class NumericEdit;
class TF_M_TypeBasic;

// The rate of one goods category; OK when saved (the caller writes it).
class TF_splxjf : public FormBase {
    Q_OBJECT
public:
    TF_splxjf(const QString& category, const QString& rateText, QWidget* parent = nullptr);
    void save();   // an empty box becomes 0, then OK

    QLabel* Label_Name;
    NumericEdit* Edit1;     // yuan per point
    QCheckBox* CheckBox1;   // "该商品类型下的类型都按此设置"
    QPushButton* Button1;   // "保存(F5)"
    QPushButton* Button2;   // "退出(Esc)"

protected:
    bool onF5() override;
    bool onEnter(QWidget* focused) override;
};

// One goods item's fixed points per piece; OK after its statement ran.
class TF_tssp_set : public FormBase {
    Q_OBJECT
public:
    explicit TF_tssp_set(QWidget* parent = nullptr);
    void save();

    QString goodsId;
    QLabel* Label_ID;
    QLabel* Label_Name;
    QLabel* Label_Retail;
    QLabel* Label_Member;
    QCheckBox* CheckBox1;   // "启用特殊积分"
    NumericEdit* Edit1;     // points per piece
    QPushButton* Button1;   // "保存(F5)"
    QPushButton* Button2;   // "退出(Esc)"

protected:
    bool onF5() override;
    bool onEnter(QWidget* focused) override;
};

class TF_tssp : public FormBase {
    Q_OBJECT
public:
    explicit TF_tssp(QWidget* parent = nullptr);
    ~TF_tssp() override;

    // The search box's text (or none), over every goods in use.
    bool query();
    // The goods of a category and every category below it; the root lists all goods.
    bool chooseNode(QTreeWidgetItem* node);
    // "设置" on the current row.
    void setPoints();

    QTreeWidget* RzTreeView1;
    QLineEdit* Edit1;       // "请输入商品编码或名称："
    QPushButton* Button1;   // "查询"
    QPushButton* Button2;   // "设置"
    QPushButton* Button3;   // "退出"
    DataGrid* DBGridEh1;
    DataSet CDS;

    std::function<int(TF_tssp_set&)> showSetter = [](TF_tssp_set& f) { return f.exec(); };

protected:
    bool onEnter(QWidget* focused) override;

private:
    QString m_categories;   // the chosen node's codes; empty for every category
};

class TF_member_jffa : public FormBase {
    Q_OBJECT
public:
    explicit TF_member_jffa(QWidget* parent = nullptr);
    ~TF_member_jffa() override;

    // Reads the plan row into the boxes; false when it could not be read.
    bool loadPlan();
    void loadTypes();
    // The three saves, each of its own section; true after "保存完成！".
    bool savePlan();
    bool saveMultiple();
    bool savePaymentRate();
    // "清除": admin only, asked first; true when the server reset.
    bool reset();
    // The type editor on the grid's row; after OK the types are read again and the grid is
    // back on the same row number.
    void changeType();
    void changeCategory(QTreeWidgetItem* node);
    // "特殊商品积分设置": the special-goods list, once specialGoodsAllowed (when set) agrees.
    void openSpecialGoods();
    // For a window that embeds the plan: its grid shows that window's own copy of the types,
    // and a change through it reads them again with reload (which refreshes every list of the
    // types that window keeps) instead of the plan's own list.
    void shareTypeList(DataSet* types, std::function<void()> reload);
    // The embedding window's check before the special-goods list opens (the member centre
    // tests a right; the plan window was opened under that right already).
    std::function<bool()> specialGoodsAllowed;

    // "积分设置"
    QGroupBox* GroupBox1;
    QRadioButton* RadioButton1;   // "每消费"
    QRadioButton* RadioButton2;   // by member type
    QRadioButton* RadioButton3;   // by goods category
    NumericEdit* Edit1;           // amount
    NumericEdit* Edit2;           // points
    DataGrid* DBGridEh1;          // member types
    DataSet CDS_Type;
    QTreeWidget* RzTreeView1;   // categories and their rates
    QCheckBox* CheckBox_Tjsp;   // "特价商品不参与积分"
    QPushButton* Button1;
    // multiple points
    QGroupBox* GroupBox2;
    QCheckBox* CheckBox_Double;       // "启用双倍积分"
    QRadioButton* RadioButton_Date;   // "指定日期"
    QRadioButton* RadioButton_Week;   // "指定星期"
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QCheckBox* CheckBox_Week[7];    // Sunday first
    QCheckBox* CheckBox_Birthday;   // "会员生日当天成倍积分"
    NumericEdit* Edit3;             // the multiple
    QPushButton* Button2;
    // "会员积分消费"
    QGroupBox* GroupBox3;
    QCheckBox* CheckBox_Pay;   // "启用POS端会员使用积分消费"
    NumericEdit* Edit4;        // points per yuan
    QPushButton* Button3;
    // "清除会员信息"
    QGroupBox* GroupBox4;
    QCheckBox* CheckBox_Jf;   // "清除会员积分"
    QCheckBox* CheckBox_Je;   // "清除会员消费金额"
    QPushButton* Button4;     // "清除"
    QPushButton* Button5;     // "特殊商品积分设置"
    QPushButton* Button6;     // "退出"

    // The modal loops tests answer in place of the operator.
    std::function<int(TF_M_TypeBasic&)> showTypeEditor;
    std::function<int(TF_splxjf&)> showRate = [](TF_splxjf& f) { return f.exec(); };
    std::function<int(TF_tssp&)> showSpecialGoods = [](TF_tssp& f) { return f.exec(); };

private:
    bool checkedNumber(NumericEdit* box, double* value);
    void showTypes(DataSet* types);

    DataSet* m_types = &CDS_Type;   // the list the grid shows
    std::function<void()> m_reloadTypes;
};

}   // namespace qm
