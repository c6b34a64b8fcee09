/*
 * Builds the member centre: a tabbed window around the member list, both histories, the types with
 * their bonus tiers, the points plan and the card settings. Commands on the member list generally
 * test the row and the right, run a dialog or server call, then query again and return to the same
 * member. The type list is held twice, once for the types page and once for the points plan, and
 * the type filter on the first page is kept in step by hand. Dialogs for money, points and tiers
 * come from hooks that must be filled elsewhere first.
 */
#include "backoffice/members/TF_Member.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/members/MemberListParts.h"
#include "backoffice/members/MemberLogic.h"
#include "backoffice/members/MemberQueries.h"
#include "backoffice/members/MemberValuePages.h"
#include "backoffice/members/TF_MemberBasic.h"
#include "backoffice/members/TF_M_Change.h"
#include "backoffice/members/TF_M_InputMerber_New.h"
#include "backoffice/members/TF_ic.h"
#include "backoffice/members/TF_member_hylx.h"
#include "backoffice/members/TF_member_jffa.h"
#include "backoffice/settings/ListForm.h"
#include "core/docs/ui/CardReadingEdit.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/session/Rights.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

namespace qm {

namespace {

using members::numberColumn;
using members::sumColumn;
using members::textColumn;

// First entry of the type filter. Code below treats index 0 as no filter and never removes it.
const QString kAllTypes = QStringLiteral("所有类型");
const QString kAllBranches = QStringLiteral("所有分店");
// Ordered by id, so the last row is the tier with the highest id; addTier relies on this to land
// on a new one.
const QString kTierListSql = QStringLiteral("select * from hyczyh order by id");

// A page another part of the members module fills; shown empty until it is there.
QWidget* emptyPage(const QString& name)
{
    auto* page = new QWidget;
    page->setObjectName(name);
    return page;
}

}   // namespace

namespace members {
CentreDialogs& centreDialogs()
{
    // Created on the first call and shared from then on, so the code that fills the hooks and the
    // window that calls them see the same object.
    static CentreDialogs dialogs;
    return dialogs;
}
}   // namespace members

TF_Member::TF_Member(QWidget* parent) : FormBase(QStringLiteral("F_Member"), QStringLiteral("会员信息"), parent)
{
    // Default ways of showing the dialogs. The commands go through these members and look only at
    // the answer, so a replacement must return a QDialog code.
    showMemberEditor = [](TF_MemberBasic& f) { return f.exec(); };
    showCardChange = [](TF_M_Change& f) { return f.exec(); };
    showImport = [](TF_M_InputMerber_New& f) { return f.exec(); };
    showTypeEditor = [](TF_M_TypeBasic& f) { return f.exec(); };

    auto* layout = new QVBoxLayout(this);
    // The tabs are addressed later by constants such as MembersPage and CardPage, so the order of
    // the addTab calls must match those values.
    PageControl1 = makePageControl(this, QStringLiteral("PageControl1"));
    PageControl1->addTab(buildMembersPage(), QStringLiteral("会员信息"));
    TabSheet2 = new TopUpHistoryPage;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet2, QStringLiteral("会员交费记录"));
    TabSheet3 = new PointsHistoryPage;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    TabSheet3->DBGridEh2->setObjectName(QStringLiteral("DBGridEh5"));   // both histories name their grid alike
    PageControl1->addTab(TabSheet3, QStringLiteral("会员积分记录"));
    PageControl1->addTab(buildTypesPage(), QStringLiteral("会员类型及储值优惠"));
    QWidget* plan = emptyPage(QStringLiteral("TabSheet5"));
    // The points plan is the plan window's own form, placed inside the page.
    if (isFormClassRegistered(QStringLiteral("TF_member_jffa"))) {
        // Created by its registered name, so this tab stays empty when the class has not been
        // registered.
        F_member_jffa = createForm(QStringLiteral("TF_member_jffa"));
        if (F_member_jffa) {
            // Qt::Widget removes the window flags, so the form is drawn inside the page instead of
            // as a window of its own.
            F_member_jffa->setParent(plan, Qt::Widget);
            auto* l = new QVBoxLayout(plan);
            l->setContentsMargins(0, 0, 0, 0);
            l->addWidget(F_member_jffa);
            // Its grid's layout is its own, not the member list's of the same name.
            if (auto* g = F_member_jffa->findChild<DataGrid*>(QStringLiteral("DBGridEh1")))
                g->setObjectName(QStringLiteral("DBGridEh6"));
            // Its "退出" closes the centre.
            connect(F_member_jffa, &QDialog::rejected, this, [this] { onEscape(); });
            // Its type grid shows the centre's copy, so that a change there refreshes both
            // type lists (page 1's filter keeps its entries); its special-goods list asks for
            // the plan right, which the hub did not test when it opened the centre.
            if (auto* jffa = qobject_cast<TF_member_jffa*>(F_member_jffa)) {
                // The plan form now refers to CDS_Lx1, a member of this window, so it must be
                // destroyed before that data set is; the destructor sees to it.
                jffa->shareTypeList(&CDS_Lx1, [this] { loadTypes(); });
                jffa->specialGoodsAllowed = [] { return TestRight(rights::MemberPointsPlans); };
            }
        }
    }
    PageControl1->addTab(plan, QStringLiteral("会员积分方案"));
    PageControl1->addTab(emptyPage(QStringLiteral("TabSheet6")), QStringLiteral("会员IC卡设置"));
    layout->addWidget(PageControl1, 1);
    StatusBar1 = makeLabel(this, QStringLiteral("StatusBar1"), statusText());
    layout->addWidget(StatusBar1);
    PageControl1->setCurrentIndex(MembersPage);

    // The filters start on their first entry; only then does a change query.
    ComboBox_Type->addItem(kAllTypes);
    {
        // A temporary box takes the loaded names, which are then copied behind the first entry, so
        // index 0 remains the unfiltered choice.
        QComboBox names;
        Load_Hylx(&names);
        for (int i = 0; i < names.count(); ++i) ComboBox_Type->addItem(names.itemText(i));
    }
    QStringList ids;
    QComboBox branches;
    Load_Chain(&branches, ids);
    ComboBox_Chain->addItem(kAllBranches);
    // Runs parallel to ComboBox_Chain. The empty id at 0 belongs to the entry for all branches, so
    // the first loaded branch sits at index 1 in both. Adding to one without the other would
    // filter by the wrong branch.
    ChainID = QStringList{QString()};
    for (int i = 0; i < branches.count(); ++i) {
        ComboBox_Chain->addItem(branches.itemText(i));
        ChainID << ids.value(i);
    }
    ComboBox_Type->setCurrentIndex(0);
    ComboBox_Chain->setCurrentIndex(0);
    // Connected after filling because adding the first item to an empty box already changes its
    // index and would start a query. The member list therefore stays unqueried until the user asks
    // for it.
    connect(ComboBox_Type, &QComboBox::currentIndexChanged, this, &TF_Member::query);
    connect(ComboBox_Chain, &QComboBox::currentIndexChanged, this, &TF_Member::query);
    connect(CheckBox_Disabled, &QCheckBox::toggled, this, &TF_Member::query);

    loadTypes();
    loadTiers();
    // Comes after the grids are built and renamed, since these helpers are given the whole window.
    SetDBGrid(this);
    KeepGridLayouts(this);
    resize(1100, 640);
}

TF_Member::~TF_Member()
{
    // The data sets are members and are destroyed before the QWidget base deletes the child grids.
    // Detaching first keeps the grids from pointing at data sets that are gone.
    for (DataGrid* g : {DBGridEh1, DBGridEh3, DBGridEh4}) g->setDataSet(nullptr);
    // Deleted here rather than with the other children, while the type list it shares still
    // exists. Deleting null is harmless when the form was never created.
    delete F_member_jffa;
    ChainID.clear();
}

QWidget* TF_Member::buildMembersPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto* layout = new QVBoxLayout(page);
    auto* filters = new QHBoxLayout;
    Edit_Search = makeEdit(page, QStringLiteral("Edit_Search"));
    Edit_Search->setMinimumWidth(160);
    ComboBox_Type = makeComboBox(page, QStringLiteral("ComboBox_Type"));
    ComboBox_Chain = makeComboBox(page, QStringLiteral("ComboBox_Chain"));
    CheckBox_Disabled = makeCheckBox(page, QStringLiteral("CheckBox_Disabled"), QStringLiteral("显示禁用会员"));
    Button_Query = makeButton(page, QStringLiteral("Button_Query"), QStringLiteral("查询"));
    filters->addWidget(new QLabel(QStringLiteral("会员编号或姓名："), page));
    filters->addWidget(Edit_Search);
    filters->addWidget(new QLabel(QStringLiteral("会员类型："), page));
    filters->addWidget(ComboBox_Type);
    filters->addWidget(new QLabel(QStringLiteral("所属分店："), page));
    filters->addWidget(ComboBox_Chain);
    filters->addWidget(CheckBox_Disabled);
    filters->addWidget(Button_Query);
    filters->addStretch();
    layout->addLayout(filters);

    // One row of the command tables: object name, UTF-8 caption and the method to run. The button
    // table and the menu table below both use it.
    struct Command {
        const char* name;
        const char* caption;
        void (TF_Member::*run)();
    };
    const Command commands[] = {
        {"Button_Add", "添加会员", &TF_Member::addMember},
        {"Button_Change", "修改会员", &TF_Member::changeMember},
        {"Button_Delete", "删除会员", &TF_Member::deleteMembers},
        {"Button_Money", "会员交费", &TF_Member::topUp},
        {"Button_Export", "导出会员", &TF_Member::exportMembers},
        {"Button_Import", "导入会员", &TF_Member::importMembers},
        {"Button_Print", "打印", &TF_Member::printMembers},
    };
    auto* buttons = new QHBoxLayout;
    for (const Command& c : commands) {
        QPushButton* b = makeButton(page, QString::fromLatin1(c.name), QString::fromUtf8(c.caption));
        connect(b, &QPushButton::clicked, this, c.run);
        buttons->addWidget(b);
    }
    QPushButton* exit = makeButton(page, QStringLiteral("Button_Exit"), QStringLiteral("退出"));
    connect(exit, &QPushButton::clicked, this, [this] { onEscape(); });
    buttons->addWidget(exit);
    buttons->addStretch();
    layout->addLayout(buttons);

    DBGridEh1 = members::listGrid(page, "DBGridEh1", &CDS_Hy, members::memberColumns(false), &PopupMenu1);
    // Several rows may be marked; deleteMembers works on the marks, while the other row commands
    // use the cursor's row.
    DBGridEh1->setMultiSelect(true);
    // The grid's own menu: the commands, the card change and the points, then the column chooser.
    QAction* chooser = PopupMenu1->actions().value(0);
    const Command menu[] = {
        {"", "添加会员", &TF_Member::addMember},     {"", "修改会员", &TF_Member::changeMember},
        {"", "删除会员", &TF_Member::deleteMembers}, {"", "会员交费", &TF_Member::topUp},
        {"", "会员换卡", &TF_Member::changeCard},    {"", "积分增加", &TF_Member::addPoints},
        {"", "积分减少", &TF_Member::takePoints},    {"", "导出会员", &TF_Member::exportMembers},
        {"", "导入会员", &TF_Member::importMembers}, {"", "打印", &TF_Member::printMembers},
    };
    for (const Command& c : menu) {
        auto* a = new QAction(QString::fromUtf8(c.caption), PopupMenu1);
        a->setObjectName(QString::fromUtf8(c.caption));
        connect(a, &QAction::triggered, this, c.run);
        // Each action goes directly before the chooser, which keeps the table's order and leaves
        // the chooser last.
        PopupMenu1->insertAction(chooser, a);
    }
    PopupMenu1->insertSeparator(chooser);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TF_Member::changeMember);
    layout->addWidget(DBGridEh1, 1);
    connect(Button_Query, &QPushButton::clicked, this, &TF_Member::query);
    return page;
}

QWidget* TF_Member::buildTypesPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet4"));
    auto* layout = new QHBoxLayout(page);
    // Builds one titled half of the page. Buttons are numbered from 1 behind the prefix, so the
    // three type commands become Button_Lx1, Button_Lx2 and Button_Lx3; reordering the list
    // renames them.
    const auto frame = [&](const QString& title, DataGrid* grid,
                           std::initializer_list<std::pair<const char*, void (TF_Member::*)()>> cmds,
                           const char* prefix) {
        auto* box = new QWidget(page);
        auto* l = new QVBoxLayout(box);
        l->addWidget(new QLabel(title, box));
        auto* row = new QHBoxLayout;
        int n = 1;
        for (const auto& [caption, run] : cmds) {
            QPushButton* b = makeButton(box, QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(n++),
                                        QString::fromUtf8(caption));
            connect(b, &QPushButton::clicked, this, run);
            row->addWidget(b);
        }
        row->addStretch();
        l->addLayout(row);
        // The grid was created on the page and moves into this half's box before it joins the
        // layout.
        grid->setParent(box);
        l->addWidget(grid, 1);
        layout->addWidget(box, 1);   // the two frames share the width
    };
    QList<GridColumn> types = {
        textColumn("M_T_Name", "会员类型名称", 120), numberColumn("dzl", "折扣率", 60),
        numberColumn("M_T_Jf", "多少元积一分", 90),  textColumn("sjbz", "升级区间", 260),
        numberColumn("sx", "会员升级下限(元)", 100), numberColumn("xx", "会员升级上限(元)", 100)};
    // Positions 4 and 5 are the columns sx and xx, counted from 0. Inserting a column before them
    // means adjusting these indexes.
    types[4].visible = false;
    types[5].visible = false;
    DBGridEh3 = members::listGrid(page, "DBGridEh3", &CDS_Lx, types);
    DBGridEh4 = members::listGrid(page, "DBGridEh4", &CDS_Yh,
                                  {textColumn("mc", "优惠名称", 120), sumColumn("czje", "储值金额", 90),
                                   sumColumn("yhje", "赠送金额", 90), textColumn("bz", "备注", 160)});
    frame(QStringLiteral("会员类型设置"), DBGridEh3,
          {{"添加", &TF_Member::addType}, {"修改", &TF_Member::changeType}, {"删除", &TF_Member::deleteType}},
          "Button_Lx");
    frame(QStringLiteral("储值优惠设置"), DBGridEh4,
          {{"添加", &TF_Member::addTier}, {"修改", &TF_Member::changeTier}, {"删除", &TF_Member::deleteTier}},
          "Button_Yh");
    connect(DBGridEh3, &QAbstractItemView::doubleClicked, this, &TF_Member::changeType);
    connect(DBGridEh4, &QAbstractItemView::doubleClicked, this, &TF_Member::changeTier);
    return page;
}

void TF_Member::showEvent(QShowEvent* event)
{
    // The card settings are added on showing rather than in the constructor. If another card
    // settings window blocks it this time, the next show tries again; once F_ic is set, later
    // shows leave at the first test.
    FormBase::showEvent(event);
    // The card settings live inside page 6 once, unless a card settings window is open already.
    if (F_ic || formVariable(QStringLiteral("TF_ic"))) return;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("F_ic")) return;
    QWidget* page = PageControl1->widget(CardPage);
    F_ic = new TF_ic(page);
    F_ic->setEmbedded(true);
    auto* l = new QVBoxLayout(page);
    l->addWidget(F_ic);
    l->addStretch();
    F_ic->show();
}

QString TF_Member::statusText() const
{
    // Read once, when the constructor sets the label: a later change of the card setting does not
    // alter the text of an open window.
    return members::readCardSettings().on
        ? QStringLiteral(
            "  F2-添加会员 F3-修改会员 F4-删除会员 F5-会员交费 F6-导出会员 F7-导入会员 F8-打印  F12-读IC卡 Esc-退出")
        : QStringLiteral("  F2-添加会员 F3-修改会员 F4-删除会员 F5-会员交费 F6-导出会员 F7-导入会员 F8-打印 Esc-退出");
}

// ---- the member list

void TF_Member::query()
{
    members::MemberSearch s;
    s.text = Edit_Search->text();
    // Index 0, or no selection, leaves the type unset, so the entry's caption is never used as a
    // type name.
    if (ComboBox_Type->currentIndex() > 0) s.type = ComboBox_Type->currentText();
    s.withDisabled = CheckBox_Disabled->isChecked();
    // An index outside the list gives an empty id, the same as all branches.
    s.chainId = ChainID.value(ComboBox_Chain->currentIndex());
    ui::BusyCursor busy;
    Select_SQL(members::memberListSql(s), CDS_Hy);
}

void TF_Member::requery(const QString& selectCode)
{
    // The query replaces the rows, so callers note the member's code beforehand and pass it in. An
    // empty code leaves the cursor where the query put it.
    query();
    if (!selectCode.isEmpty()) CDS_Hy.locate(QStringLiteral("M_ID"), selectCode, true);
}

bool TF_Member::hasMember() const { return CDS_Hy.active() && !CDS_Hy.isEmpty(); }

QString TF_Member::current(const char* field) const
{
    // Without a current member the answer is an empty string, so callers test hasMember first
    // where the difference matters.
    return hasMember() ? CDS_Hy.value(QString::fromLatin1(field)).toString() : QString();
}

QStringList TF_Member::selectedCodes() const
{
    QStringList codes;
    if (!hasMember()) return codes;
    const int id = CDS_Hy.fieldIndex(QStringLiteral("M_ID"));
    QList<int> rows;
    // Qt gives the selected rows in no fixed order, so they are sorted into grid order. Values are
    // read by row number, which leaves the cursor alone.
    for (const QModelIndex& i : DBGridEh1->selectionModel()->selectedRows()) rows << i.row();
    std::sort(rows.begin(), rows.end());
    for (int r : rows) codes << CDS_Hy.valueAt(r, id).toString();
    return codes;
}

void TF_Member::addMember()
{
    if (!TestRight(rights::AddMember)) return;
    TF_MemberBasic editor(this);
    if (showMemberEditor(editor) != QDialog::Accepted) return;
    query();
    if (hasMember()) CDS_Hy.last();
}

void TF_Member::changeMember()
{
    if (!hasMember() || !TestRight(rights::ChangeMember)) return;
    // Noted before the editor runs and the list is loaded again, so that the cursor can return to
    // this member.
    const QString code = current("M_ID");
    TF_MemberBasic editor(this);
    editor.setChangeMode(CDS_Hy);
    if (showMemberEditor(editor) != QDialog::Accepted) return;
    requery(code);
}

void TF_Member::deleteMembers()
{
    if (!hasMember() || !TestRight(rights::DeleteMember)) return;
    const QStringList codes = selectedCodes();
    if (!ui::confirm(QStringLiteral("是否要删除选中的[%1]条会员信息?").arg(codes.size()))) return;
    PublicState& s = pub();
    // A single member is deleted by its own call and then dropped from the loaded list without a
    // new query. Several go as one batch, after which the list is read again.
    if (codes.size() == 1) {
        // The marked row goes, wherever the cursor stands.
        if (!callServerChecked([&] { return s._Server->Delete_hyxx(s.Client_Database, s.Result_Str, codes[0]); }))
            return;
        if (CDS_Hy.locate(QStringLiteral("M_ID"), codes[0])) CDS_Hy.deleteRecord();
        DBGridEh1->clearSelection();
        return;
    }
    // The batch travels as a data set with the single column M_ID and a record for each marked
    // member: three marked rows give three records.
    DataSet list;
    list.addFieldDef(QStringLiteral("M_ID"), FieldType::String, 50);
    list.createDataSet();
    for (const QString& code : codes) {
        list.append();
        list.setValue(QStringLiteral("M_ID"), code);
        list.post();
    }
    const OleVariant packet = OleVariant::fromDataSet(list);
    // When the call fails the list and the marks stay as they were.
    if (!callServerChecked([&] { return s._Server->Delete_Hyxx_Pl(s.Client_Database, s.Result_Str, packet); })) return;
    query();
}

bool TF_Member::runDialog(const std::function<bool()>& dialog, bool there, const char* formClass)
{
    // The caller passes whether the hook is filled. Calling an empty std::function would throw, so
    // the missing form is reported instead and false is returned, as after a cancel.
    if (!there) {
        tellFormMissing(QString::fromLatin1(formClass));
        return false;
    }
    return dialog();
}

void TF_Member::topUp()
{
    if (!hasMember() || !TestRight(rights::MemberStoredValue)) return;
    const QString code = current("M_ID");
    const auto& d = members::centreDialogs();
    // The lambda only captures d; the hook inside is called after runDialog has seen that it is
    // filled. After acceptance the new query brings in the changed balance.
    if (runDialog([&] { return d.topUp(this, CDS_Hy); }, bool(d.topUp), "TF_M_Money")) requery(code);
}

void TF_Member::exportMembers()
{
    if (TestRight(rights::ImportExportPrintMembers)) SaveExcel(DBGridEh1);
}

void TF_Member::importMembers()
{
    if (!TestRight(rights::ImportExportPrintMembers)) return;
    TF_M_InputMerber_New dialog(this);
    showImport(dialog);
}

void TF_Member::printMembers()
{
    if (TestRight(rights::ImportExportPrintMembers)) PrintGrid(DBGridEh1, QStringLiteral("会员信息"));
}

void TF_Member::changeCard()
{
    if (!hasMember() || !TestRight(rights::MemberCardChange)) return;
    TF_M_Change dialog(current("M_ID"), current("M_Name"), CDS_Hy.value(QStringLiteral("M_Money")).toDouble(),
                       CDS_Hy.value(QStringLiteral("M_Integral")).toInt(), this);
    if (showCardChange(dialog) != QDialog::Accepted) return;
    // The member is now listed under the new number, so the search uses that and not the old code.
    requery(dialog.newCode());
}

void TF_Member::addPoints()
{
    if (!hasMember() || !TestRight(rights::MemberPoints)) return;
    const QString code = current("M_ID");
    const auto& d = members::centreDialogs();
    // True asks for an increase; takePoints passes false to the same hook. Both need the same
    // right.
    if (runDialog([&] { return d.points(this, CDS_Hy, true); }, bool(d.points), "TF_Integral_Add")) requery(code);
}

void TF_Member::takePoints()
{
    if (!hasMember() || !TestRight(rights::MemberPoints)) return;
    const QString code = current("M_ID");
    const auto& d = members::centreDialogs();
    if (runDialog([&] { return d.points(this, CDS_Hy, false); }, bool(d.points), "TF_Integral_Dec")) requery(code);
}

void TF_Member::readCard()
{
    // The card number goes into the search box of the page in front, and that page alone is
    // queried. A failed read starts no query, and the other pages ignore the command.
    switch (PageControl1->currentIndex()) {
    case MembersPage:
        if (Read_IC(Edit_Search)) query();
        return;
    case TopUpsPage:
        if (Read_IC(TabSheet2->Edit_Search)) TabSheet2->query();
        return;
    case PointsPage:
        if (Read_IC(TabSheet3->Edit_Search)) TabSheet3->query();
        return;
    default:
        return;
    }
}

// ---- member types and bonus tiers

void TF_Member::loadTypes()
{
    // Two data sets hold the same list so that each grid has its own cursor. If the first load
    // fails, the second is not tried and keeps its rows.
    if (Select_SQL(members::kTypeListSql, CDS_Lx)) Select_SQL(members::kTypeListSql, CDS_Lx1);
}

void TF_Member::loadTiers() { Select_SQL(kTierListSql, CDS_Yh); }

void TF_Member::addType()
{
    if (!TestRight(rights::MemberTypes)) return;
    TF_M_TypeBasic editor(this, 0);
    if (showTypeEditor(editor) != QDialog::Accepted) return;
    const QString name = editor.Edit1->text().trimmed();
    // The filter gets the name once, even if it was listed already. Signals are blocked so that
    // this upkeep cannot start a member query.
    if (ComboBox_Type->findText(name) < 0) {
        const QSignalBlocker quiet(ComboBox_Type);
        ComboBox_Type->addItem(name);
    }
    loadTypes();
    if (CDS_Lx.active()) CDS_Lx.last();
}

void TF_Member::changeType()
{
    if (!TestRight(rights::MemberTypes) || !CDS_Lx.active() || CDS_Lx.isEmpty()) return;
    const QString oldName = CDS_Lx.value(QStringLiteral("M_T_Name")).toString();
    QString name;
    // Wraps the usual handler to pick up the name while the editor is at hand; the name is needed
    // below for the filter and for finding the row again.
    const auto show = [&](TF_M_TypeBasic& editor) {
        const int answer = showTypeEditor(editor);
        name = editor.Edit1->text().trimmed();
        return answer;
    };
    if (!changeMemberType(this, CDS_Lx, show)) return;
    {
        const QSignalBlocker quiet(ComboBox_Type);
        // Must be read before the removal, which moves the selection. With A and B after the first
        // entry and A chosen, renaming A to C removes index 1, appends C at index 2 and selects 2.
        const bool wasChosen = ComboBox_Type->currentText() == oldName;
        // Testing for more than 0 protects the first entry as well as covering a name that is not
        // found.
        if (const int at = ComboBox_Type->findText(oldName); at > 0) ComboBox_Type->removeItem(at);
        if (ComboBox_Type->findText(name) < 0) ComboBox_Type->addItem(name);
        if (wasChosen) ComboBox_Type->setCurrentIndex(ComboBox_Type->findText(name));
    }
    loadTypes();
    CDS_Lx.locate(QStringLiteral("M_T_Name"), name);
}

void TF_Member::deleteType()
{
    if (!TestRight(rights::MemberTypes) || !CDS_Lx.active() || CDS_Lx.isEmpty()) return;
    if (!ui::confirm(QStringLiteral("是否要删除该会员类型?"))) return;
    // Id and name are read before the server call, while the cursor is still on the type to be
    // deleted.
    const QString id = CDS_Lx.value(QStringLiteral("id")).toString();
    const QString name = CDS_Lx.value(QStringLiteral("M_T_Name")).toString();
    PublicState& s = pub();
    if (!callServerChecked([&] { return s._Server->Delete_hylx(s.Client_Database, s.Result_Str, id); })) return;
    // The plan's copy has its own cursor, so the row must be found by id there. Nothing is
    // reloaded: both copies and the filter are corrected in place once the server has agreed.
    if (CDS_Lx1.active() && CDS_Lx1.locate(QStringLiteral("id"), id)) CDS_Lx1.deleteRecord();
    if (const int at = ComboBox_Type->findText(name); at > 0) {
        const QSignalBlocker quiet(ComboBox_Type);
        ComboBox_Type->removeItem(at);
    }
    CDS_Lx.deleteRecord();
}

void TF_Member::addTier()
{
    const auto& d = members::centreDialogs();
    // A null row tells the hook to open the editor for a new tier.
    if (!runDialog([&] { return d.tier(this, nullptr); }, bool(d.tier), "TF_hyczyh")) return;
    loadTiers();
    if (CDS_Yh.active()) CDS_Yh.last();
}

void TF_Member::changeTier()
{
    if (!CDS_Yh.active() || CDS_Yh.isEmpty()) return;
    // Kept because loadTiers replaces the rows; the id finds the tier again even if its name was
    // changed.
    const QString id = CDS_Yh.value(QStringLiteral("id")).toString();
    const auto& d = members::centreDialogs();
    if (!runDialog([&] { return d.tier(this, &CDS_Yh); }, bool(d.tier), "TF_hyczyh")) return;
    loadTiers();
    CDS_Yh.locate(QStringLiteral("id"), id);
}

void TF_Member::deleteTier()
{
    if (!CDS_Yh.active() || CDS_Yh.isEmpty()) return;
    if (!ui::confirm(QStringLiteral("是否要删除该储值优惠?"))) return;
    // The id is the table's own integer key, read back from the list: a number, never typed.
    const qint64 id = CDS_Yh.value(QStringLiteral("id")).toInt();
    // The row leaves the grid after the database has deleted it; on failure the list stays
    // unchanged.
    if (!Exec_SQL(QStringLiteral("delete from hyczyh where id=%1").arg(id))) return;
    CDS_Yh.deleteRecord();
}

// ---- keys

bool TF_Member::onEnter(QWidget* focused)
{
    // Enter in the member search box runs the query. Other widgets, including the search boxes of
    // the histories, are left to the base class.
    if (focused == Edit_Search) {
        query();
        return true;
    }
    return FormBase::onEnter(focused);
}

// F5 and F8 arrive through these two methods, which is why the switch in keyPressEvent has no case
// for them.
bool TF_Member::onF5()
{
    topUp();
    return true;
}

bool TF_Member::onF8()
{
    printMembers();
    return true;
}

void TF_Member::keyPressEvent(QKeyEvent* event)
{
    // The member-list commands answer on every page.
    switch (event->key()) {
    case Qt::Key_F2:
        return addMember();
    case Qt::Key_F3:
        return changeMember();
    case Qt::Key_F4:
        return deleteMembers();
    case Qt::Key_F6:
        return exportMembers();
    case Qt::Key_F7:
        return importMembers();
    case Qt::Key_F12:
        return readCard();
    default:
        break;
    }
    FormBase::keyPressEvent(event);
}

}   // namespace qm
