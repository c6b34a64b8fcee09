#pragma once
// "会员信息", the member centre: the member list with its filters and commands, the top-up and
// points histories, the member types beside the stored-value bonus tiers, the points plan and
// the card settings, one page each. A docked tab of the main window, one at a time; every
// command tests its own right of the members rights string.
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"
#include <QStringList>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

namespace qm {

namespace members {
// The dialogs the centre opens of the stored-value and points windows: the top-up, the points
// increase or decrease of a member row, and the bonus tier editor (0 a new tier, else the tier
// row). registerMemberForms sets them; each answers whether it closed with OK.
struct CentreDialogs {
    std::function<bool(QWidget* parent, const DataSet& member)> topUp;
    std::function<bool(QWidget* parent, const DataSet& member, bool increase)> points;
    std::function<bool(QWidget* parent, const DataSet* tier)> tier;
};
CentreDialogs& centreDialogs();
}   // namespace members

class DataGrid;
class FormBase;
class PointsHistoryPage;
class TopUpHistoryPage;
class TF_M_Change;
class TF_M_InputMerber_New;
class TF_MemberBasic;
class TF_M_TypeBasic;
class TF_ic;

class TF_Member : public FormBase {
    Q_OBJECT
public:
    explicit TF_Member(QWidget* parent = nullptr);
    ~TF_Member() override;

    enum Page { MembersPage, TopUpsPage, PointsPage, TypesPage, PlanPage, CardPage };

    // The member list from the filters; a failed query leaves the list as it was.
    void query();
    void addMember();       // F2, right 3
    void changeMember();    // F3, right 4
    void deleteMembers();   // F4, right 5
    void topUp();           // F5, right 7
    void exportMembers();   // F6, right 6
    void importMembers();   // F7, right 6
    void printMembers();    // F8, right 6
    void changeCard();      // right 9
    void addPoints();       // right 8
    void takePoints();      // right 8
    // F12: the card into the search box of the page shown (pages 1 to 3), then that page's query.
    void readCard();

    void addType();   // right 1 each
    void changeType();
    void deleteType();
    void addTier();   // no right
    void changeTier();
    void deleteTier();

    // The codes of the rows marked in the member grid, in list order.
    QStringList selectedCodes() const;
    QString statusText() const;

    DataSet CDS_Hy;        // the member list
    DataSet CDS_Lx;        // the member types of page 4
    DataSet CDS_Lx1;       // the same rows for the points plan of page 5
    DataSet CDS_Yh;        // the bonus tiers
    QStringList ChainID;   // parallel to the branch filter; entry 0 empty for "所有分店"

    QTabWidget* PageControl1;
    QLineEdit* Edit_Search;
    QComboBox* ComboBox_Type;
    QComboBox* ComboBox_Chain;
    QCheckBox* CheckBox_Disabled;
    QPushButton* Button_Query;
    DataGrid* DBGridEh1;   // members
    DataGrid* DBGridEh3;   // types
    DataGrid* DBGridEh4;   // bonus tiers
    QLabel* StatusBar1;
    QMenu* PopupMenu1;
    TopUpHistoryPage* TabSheet2;
    PointsHistoryPage* TabSheet3;
    FormBase* F_member_jffa = nullptr;   // the points plan inside page 5, when that module is there
    TF_ic* F_ic = nullptr;               // embedded in page 6 once shown

    // The modal loops of the dialogs the centre opens; tests answer them in place of the operator.
    std::function<int(TF_MemberBasic&)> showMemberEditor;
    std::function<int(TF_M_Change&)> showCardChange;
    std::function<int(TF_M_InputMerber_New&)> showImport;
    std::function<int(TF_M_TypeBasic&)> showTypeEditor;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool onEnter(QWidget* focused) override;
    bool onF5() override;
    bool onF8() override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildMembersPage();
    QWidget* buildTypesPage();
    bool hasMember() const;
    QString current(const char* field) const;
    void requery(const QString& selectCode);
    void loadTypes();
    void loadTiers();
    // One of the centre dialogs; told as missing when its module is not there.
    bool runDialog(const std::function<bool()>& dialog, bool there, const char* formClass);
};

}   // namespace qm
