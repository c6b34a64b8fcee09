#pragma once
// "添加商品信息" / "修改商品信息": one goods record through Update_Spxx, then its picture
// through Update_Image. Also keeps the goods category tree, the "基本配置" options and, through
// TF_Unit, the unit, model and warranty-text lists.
#include "backoffice/goods/GoodsPacket.h"
#include "core/forms/FormBase.h"
#include <QImage>
#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;

namespace qm {

class CheckListCombo;
class DataSet;
class NumericEdit;
namespace goods {
class GoodsCategories;
}

class TF_PartBasic : public FormBase {
    Q_OBJECT
    // Set by name by the callers that open the editor through the form registry.
    Q_PROPERTY(int Tag MEMBER Tag)
public:
    explicit TF_PartBasic(QWidget* parent = nullptr);

    // 0 opened by the goods list, 1 by the goods picker.
    int Tag = 0;
    QString LbID;   // code of the chosen category

    // The caller's category: caption and code, accepted as they are (the root too).
    void presetCategory(const QString& caption, const QString& code);
    // Change mode: every field from the list's current row, the picture from Part_image.
    void loadFromList(const DataSet& row);
    void setChangeMode();
    bool changeMode() const { return m_changeMode; }

    goods::EditorInput input() const;
    // "保存(F5)": true when Update_Spxx took the goods.
    bool save();
    // Save-and-continue: what the next goods starts from.
    void resetForNext();

    // The category drop-down: its panel and what "确定" does.
    void toggleCategoryPanel();
    void chooseCategory();
    // The option list editor: the memo's lines become the options.
    void saveOptions(const QString& text);
    // TF_Unit on its page; the unit, model and warranty-text lists refilled when it closes.
    void editList(int page);
    // Picture of page "商品图片"; a null image removes it.
    void setPicture(const QImage& image);
    QImage picture() const { return m_picture; }

    QTreeWidget* TreeView;
    QLineEdit* Edit_Spid;
    QLineEdit* Edit_Name;
    QLineEdit* Edit_NameShort;
    QComboBox* ComboBox_Unit;
    QLineEdit* Edit_Type;   // "商品类型："
    QLineEdit* Edit_Address;
    NumericEdit* Edit_StockUp;
    NumericEdit* Edit_StockDown;
    CheckListCombo* CheckList_Pz;
    QComboBox* ComboBox_Brand;
    QLineEdit* Edit_Tm;
    QComboBox* ComboBox_Bxsm;
    QLineEdit* Edit_BZ;
    QCheckBox* CheckBox_StopUse;
    QRadioButton* Radio_Stocked;
    QRadioButton* Radio_NotStocked;
    QComboBox* ComboBox_Gg;        // hidden "规格："
    QComboBox* ComboBox_Costing;   // hidden "成本模式："
    QLineEdit* Edit_Bxq;           // hidden "保修期："
    QTabWidget* PageControl1;
    std::array<NumericEdit*, goods::kPriceCount> prices{};
    std::array<QRadioButton*, 4> commission{};
    std::array<NumericEdit*, 4> commissionValue{};   // [0] unused
    QCheckBox* CheckBox_Tclb;
    QComboBox* ComboBox_AUnit;
    QLineEdit* Edit_Tm1;
    QLineEdit* Edit_Connec;
    NumericEdit* Edit_ATrade;
    NumericEdit* Edit_ARetail;
    NumericEdit* Edit_AMember;
    QLabel* Image1;
    QCheckBox* CheckBox3;   // "保存后继续添加"
    QPushButton* Btn_Save;
    QFrame* Panel_Type;
    QFrame* Panel_Pz;
    QPlainTextEdit* Memo_Pz;

protected:
    bool onF5() override;
    bool onEnter(QWidget* focused) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    QGridLayout* buildHead();
    void buildCategoryPanel();
    void buildOptionsPanel();
    QWidget* buildPricePage();
    QWidget* buildCommissionPage();
    QWidget* buildSplitUnitPage();
    QWidget* buildPicturePage();
    void fetchAutoCode();
    void fillLists();
    void setCommissionMode(int mode);
    void showCommissionCaption();
    void sendPicture();
    void choosePicture();
    void enlargePicture();

    goods::GoodsCategories* m_categories;
    QImage m_picture;
    QLabel* m_preview = nullptr;
    bool m_changeMode = false;
    QString m_loadedCosting;
    int m_warrantyMonths = 12;
};

}   // namespace qm
