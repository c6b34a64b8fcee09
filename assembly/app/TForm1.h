#pragma once
// The front desk's main window: one configuration sheet for one customer. The header (the
// salesperson, warehouse, template, customer, telephone, payment method, date and remark), the
// sheet grid over a ConfigSheet, the customer chooser over the grid, the six top buttons, the
// two menus and the status bar. Its creation runs the start-up splash and the sign-in.
#include "assembly/sheet/ConfigSheet.h"
#include "assembly/sheet/DeskSale.h"
#include "assembly/ui/DeskPickers.h"
#include "assembly/ui/SheetGrid.h"
#include "core/docs/DocumentSaveKey.h"
#include "core/session/ui/TF_Welcome.h"
#include "platform/dataset/DataSet.h"
#include <QMainWindow>
#include <QTableWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class QToolButton;
class QTreeWidget;

namespace qm {
class DataGrid;
class StatusPanes;
}   // namespace qm

namespace qm::desk {

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The splash with the start-up steps, the sign-in (false when it was left: the program has
    // ended), the salesperson list, the captions, then the editor's own set-up.
    bool FormCreate();
    StartUpSteps startUpSteps();
    // Before the sign-in: today's date and the shop's settings (the warehouse, the save mode);
    // the two hidden trees.
    void Set_Setup();
    void loadTrees();
    // After the sign-in: the warranty notes and the payment methods with the remembered one.
    void loadOperatorLists();
    // The sign-in dialog (zt 0 start-up, 1 change of operator); on success the status bar and
    // signedIn: the date picker by right 7 and a new sheet.
    bool U_Login(int zt);
    void signedIn();
    // After the first sign-in: the salesperson list and its remembered choice, the operator's
    // lists, the captions, the blank-template box and the first sheet, the grids' look, the
    // chooser's query.
    void setUpEditor();

    // Sheet state
    QString KhID;
    QString khdz;
    QString Kh_SQL;
    QString Temp_ID;
    int khmrsj = 0;
    int Style_Default = -1;
    ConfigSheet sheet;

    void NextSheet();
    void SelectKH();
    QString GetStr(int column) const { return sheet.GetStr(column); }
    // The template list's change: the selected template's lines, or nothing.
    void AdvComboBox4Change();
    // The blank template into the sheet; the visible templates into the template list.
    void Load_Style();
    void Load_Style_Default();
    void CheckBox1Click();

    // Row commands
    void addPartType();
    void deletePartType();
    void clearCurrentPart();
    void clearSheet();
    void showPartPicture();
    // "编辑模板配件" (right 4): the part-type order.
    void editPartTypeOrder();
    // The part picker of a row (double-click, the ellipsis of the name column): on OK the part,
    // its price by the customer's level, its warranty note, quantity 1. False when cancelled.
    bool SelectSP(int row);
    // The part-category picker for a row's type; false when cancelled.
    // What a part picked now is priced by: the warehouse, the customer's level and id.
    PartPricing partPricing() const;
    // The template manager; a template chosen in it ("选中") is loaded.
    void openTemplateManager();
    // "另存为模板": the header dialog for the sheet, then the rows with a type as a new
    // template ("保存完成！").
    void saveAsTemplate();

    // Saving (the save button, "保存配置单"): the checks in order, then by qtdj the final save,
    // the temporary save or the question.
    void saveButton();
    // The final save: the checkout, Save_RiloXs (a recalled sheet closes with it), the print
    // when ticked, the next sheet.
    void Savedj();
    // "装机提交(临时保存)", "临时保存配置单": the checks, Save_Temp_Dj (a recalled sheet under its
    // own number), the next sheet.
    void saveTemporary();
    // The document query (right 6); a temporary sheet taken back is recalled.
    void openDocumentQuery();
    void recall(DataSet& head, DataSet& lines);
    // "打印配置单": every row with a type, before saving.
    void printSheetNow();
    // "修改配置单报表样式" (right 5): the designer on the template.
    void designReport();
    // "导出Excel": the whole grid with its headers and footer.
    void exportExcel();
    // What the header holds, as the saves and prints take it.
    SheetHeader sheetHeader() const;

    // Customer chooser
    void showCustomerPanel();
    void searchCustomers(const QString& text);
    void chooseCustomer();
    void addCustomer();
    void changeCustomer();
    void deleteCustomer();
    void hideCustomerPanel();

    void addSalesperson();
    void addPaymentMethod();
    void editWarrantyNotes();

    // The grid shown again from the sheet; the footer alone.
    void showSheet();
    void showFooter();
    int currentSheetRow() const;

    // Header
    QComboBox* AdvComboBox2;       // 装机顾问
    QToolButton* SpeedButton_Yg;   // add a salesperson
    QComboBox* AdvComboBox1;       // 仓库
    QComboBox* AdvComboBox4;       // 选择模板
    QCheckBox* CheckBox1;          // 默认使用空白模板
    QLineEdit* AdvEdit1;           // 客户名称
    QToolButton* SpeedButton_Kh;   // 查找客户
    QLineEdit* AdvEdit3;           // 联系电话
    QComboBox* AdvComboBox3;       // 付款方式
    QToolButton* SpeedButton_Fk;   // add a payment method
    QDateEdit* DateTimePicker2;    // 日期
    QLineEdit* AdvEdit12;          // 备注信息
    // Hidden lists and trees
    QComboBox* ComboBox1;       // the warranty notes
    QTreeWidget* RzTreeView1;   // part categories
    QTreeWidget* RzTreeView2;   // customer types
    // The sheet
    SheetGrid* AdvStringGrid1;
    // Customer chooser
    QFrame* Panel_Kh;
    QLineEdit* AdvEdit_Kh;   // 查询信息
    DataGrid* DBGridEh1;
    DataSet CDS_Khxx;
    QPushButton* Button_KhAdd;
    QPushButton* Button_KhChange;
    QPushButton* Button_KhDelete;
    QPushButton* Button_KhChoose;
    QPushButton* Button_KhExit;
    // Top panel, menus, status bar, timers
    QWidget* Panel_Top;
    QToolButton* AdvShapeButton1;   // change operator
    QToolButton* AdvShapeButton2;   // template manager
    QToolButton* AdvShapeButton3;   // document query
    QToolButton* AdvShapeButton4;   // save
    QToolButton* AdvShapeButton5;   // the first menu
    QToolButton* AdvShapeButton6;   // close
    QMenu* PopupMenu1;
    QMenu* PopupMenu2;
    StatusPanes* RzStatusBar1;
    QTimer* Timer_jrtx;
    QTimer* Timer_Clock;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader(QWidget* host);
    void buildGrid(QWidget* host);
    void buildCustomerPanel(QWidget* host);
    void buildTopPanel();
    void buildMenus();
    void placeCustomerPanel();
    void selectSalesperson(const QString& name);
    void takeCustomerRow();
    bool reloadCustomers(const QString& locateId);
    void FormShow();

    // The saves' checks; false (told, the control focused) when one fails.
    bool passChecks();
    // After a final or temporary save: the next sheet, and no part rows when neither the blank
    // template nor a template applies.
    void afterSave();

    bool m_shown = false;
    // The sale's save key: the same one until it is stored, so that a save repeated after a
    // lost answer books nothing twice.
    docs::DocumentSaveKey m_saveKey;
};

// The main window while it exists.
TForm1* Form1();

}   // namespace qm::desk
