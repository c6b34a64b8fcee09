/*
 * Lets the user choose how one employee earns commission and edits the brackets that two of the
 * five modes need. A radio button selects the mode, and setMode follows with the notebook page,
 * the captions and the entry panel. Each bracket mode has its own data set shown in its own grid,
 * and the panel below them adds or changes a row there. Bracket edits stay in memory until save
 * sends them with the head row in one server call. load is to be called before the dialog is
 * shown; the caller reads the saved mode and percentage from CDS_TC afterwards.
 */
#include "backoffice/partners/TF_ygtc.h"
#include "backoffice/partners/FormParts.h"
#include "backoffice/partners/PartnerLists.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/types/Format.h"
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qm {

using partners::namedButton;
using partners::namedLabel;

namespace {

struct ModeInfo {
    const char* caption;
    int page;   // index in the notebook; the pages are named "1" to "5"
};
// The position in this table is the mode number, which is also the radio button's index and the
// value saved as zt. Mode and page differ: mode 0 shows page index 4, named "5", while mode 1
// shows index 0, named "1".
constexpr ModeInfo kModes[] = {
    {"该员工不参与提成", 4},           {"按商品销售提成", 0},
    {"按销售额分等级百分比提成", 1},   {"按销售利润百分比提成", 2},
    {"按销售额分等级固定金额提成", 3},
};

QList<GridColumn> bracketColumns(bool percent)
{
    return {{QStringLiteral("Tc_SX"), QStringLiteral("提成上限"), 80, true, QStringLiteral("0.00")},
            {QStringLiteral("Tc_XX"), QStringLiteral("提成下限"), 80, true, QStringLiteral("0.00")},
            {QStringLiteral("Tc_JE"), percent ? QStringLiteral("提成比例(%)") : QStringLiteral("提成金额"), 90, true,
             QStringLiteral("0.00")},
            {QStringLiteral("Tc_bz"), QStringLiteral("说明"), 230}};
}

QString twoDecimals(const NumericEdit* e) { return fmt::fixed2(e->value()); }

}   // namespace

TF_ygtc::TF_ygtc(QWidget* parent) : FormBase(QStringLiteral("F_ygtc"), QStringLiteral("员工提成设置"), parent)
{
    // The data sets get their fields first, because bracketPage hands them to the grids further
    // down.
    partners::createCommissionHead(CDS_TC);
    partners::createBrackets(CDS_Tc1);
    partners::createBrackets(CDS_Tc2);

    auto* layout = new QVBoxLayout(this);
    auto* who = new QHBoxLayout;
    who->addWidget(new QLabel(QStringLiteral("员工编号："), this));
    who->addWidget(Label_ID = namedLabel(this, QStringLiteral("Label_ID"), {}));
    who->addWidget(new QLabel(QStringLiteral("员工姓名："), this));
    who->addWidget(Label_Name = namedLabel(this, QStringLiteral("Label_Name"), {}));
    who->addWidget(new QLabel(QStringLiteral("所在部门："), this));
    who->addWidget(Label_Section = namedLabel(this, QStringLiteral("Label_Section"), {}));
    who->addStretch();
    layout->addLayout(who);

    auto* body = new QHBoxLayout;
    auto* modes = new QVBoxLayout;
    for (int m = 0; m < 5; ++m) {
        auto* r = makeRadioButton(this, QStringLiteral("RadioButton%1").arg(m), QString::fromUtf8(kModes[m].caption));
        RadioButtons << r;
        modes->addWidget(r);
        // toggled fires for the button switched off as well as the one switched on; only the
        // latter may set the mode.
        connect(r, &QRadioButton::toggled, this, [this, m](bool on) {
            if (on) setMode(m);
        });
    }
    modes->addStretch();
    body->addLayout(modes);

    auto* right = new QVBoxLayout;
    Label_Title = namedLabel(this, QStringLiteral("Label_Title"), {});
    right->addWidget(Label_Title);
    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    auto* page1 = new QWidget;
    auto* p1 = new QVBoxLayout(page1);
    auto* explain = new QLabel(QStringLiteral("按商品销售提成：每个商品的提成方式和提成金额在商品资料中设置，"
                                              "该员工销售商品时按商品资料中设置的提成计算。"),
                               page1);
    explain->setWordWrap(true);
    p1->addWidget(explain);
    p1->addStretch();
    auto* page3 = new QWidget;
    auto* p3 = new QHBoxLayout(page3);
    p3->addWidget(new QLabel(QStringLiteral("按销售利润的"), page3));
    Edit_Lr = makeNumericEdit(page3, QStringLiteral("Edit_Lr"), 2, false);
    Edit_Lr->setEmptyText(QStringLiteral("0.00"));
    Edit_Lr->setText(QStringLiteral("0.00"));
    p3->addWidget(Edit_Lr);
    p3->addWidget(new QLabel(QStringLiteral("%提成"), page3));
    p3->addStretch();
    auto* page5 = new QWidget;
    auto* p5 = new QVBoxLayout(page5);
    p5->addWidget(new QLabel(QStringLiteral("该员工不参与任何提成"), page5));
    p5->addStretch();
    // The order must agree with the page numbers in kModes. bracketPage also assigns DBGrid1 and
    // DBGrid2 through its reference parameter, and the notebook takes ownership of the parentless
    // pages.
    const QList<QWidget*> pages{page1, bracketPage(2, DBGrid1), page3, bracketPage(4, DBGrid2), page5};
    for (int i = 0; i < pages.size(); ++i) {
        pages[i]->setObjectName(QString::number(i + 1));
        Notebook1->addWidget(pages[i]);
    }
    right->addWidget(Notebook1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* panel = new QGridLayout(Panel1);
    Edit_SX = makeNumericEdit(Panel1, QStringLiteral("Edit_SX"), 2, false);
    Edit_XX = makeNumericEdit(Panel1, QStringLiteral("Edit_XX"), 2, false);
    Edit_JE = makeNumericEdit(Panel1, QStringLiteral("Edit_JE"), 2, false);
    panel->addWidget(new QLabel(QStringLiteral("等级上限："), Panel1), 0, 0);
    panel->addWidget(Edit_SX, 0, 1);
    panel->addWidget(new QLabel(QStringLiteral("等级下限："), Panel1), 1, 0);
    panel->addWidget(Edit_XX, 1, 1);
    panel->addWidget(Label_JE = namedLabel(Panel1, QStringLiteral("Label_JE"), QStringLiteral("提成比例：")), 2, 0);
    panel->addWidget(Edit_JE, 2, 1);
    panel->addWidget(Label_Unit = namedLabel(Panel1, QStringLiteral("Label_Unit"), QStringLiteral("%")), 2, 2);
    auto* panelSave = namedButton(Panel1, QStringLiteral("Button_PanelSave"), QStringLiteral("保存"));
    auto* panelCancel = namedButton(Panel1, QStringLiteral("Button_PanelCancel"), QStringLiteral("取消"));
    panel->addWidget(panelSave, 3, 1);
    panel->addWidget(panelCancel, 3, 2);
    connect(panelSave, &QPushButton::clicked, this, [this] { saveBracket(); });
    connect(panelCancel, &QPushButton::clicked, this, &TF_ygtc::hidePanel);
    Panel1->hide();
    right->addWidget(Panel1);
    // Leaving the panel puts it away, as "取消" does.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // now is null when the application loses focus, and a message box is a window of its own;
        // neither closes the panel, so a refused entry can be corrected.
        if (Panel1->isVisible() && now && window()->isAncestorOf(now) && !Panel1->isAncestorOf(now)) hidePanel();
    });
    body->addLayout(right, 1);
    layout->addLayout(body);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Button_Save = namedButton(this, QStringLiteral("Button_Save"), QStringLiteral("保存(F5)"));
    auto* exit = namedButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出"));
    buttons->addWidget(Button_Save);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    connect(Button_Save, &QPushButton::clicked, this, [this] { save(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    setEnterChain({Edit_SX, Edit_XX, Edit_JE}, panelSave);
    SetDBGrid(this);
    // This fires setMode(0), which uses the notebook, the title, the panel and its labels, so it
    // has to come after they are built.
    RadioButtons[0]->setChecked(true);
    resize(780, 420);
}

TF_ygtc::~TF_ygtc()
{
    // The data sets are members and go before the child widgets do, so the grids must be detached
    // here.
    DBGrid1->setDataSet(nullptr);
    DBGrid2->setDataSet(nullptr);
}

// Builds the page of a bracket mode, 2 for percentages or 4 for fixed amounts. Both pages share
// the same slots, which find their data set through bracketsOfPage.
QWidget* TF_ygtc::bracketPage(int mode, DataGrid*& grid)
{
    auto* page = new QWidget;
    auto* l = new QVBoxLayout(page);
    grid = new DataGrid(page);
    grid->setObjectName(mode == 2 ? QStringLiteral("DBGrid1") : QStringLiteral("DBGrid2"));
    grid->setDataSet(mode == 2 ? &CDS_Tc1 : &CDS_Tc2, bracketColumns(mode == 2));
    l->addWidget(grid);
    auto* row = new QHBoxLayout;
    const QString n = QString::number(mode);
    auto* add = namedButton(page, QStringLiteral("Button_Add") + n, QStringLiteral("添加"));
    auto* change = namedButton(page, QStringLiteral("Button_Edit") + n, QStringLiteral("修改"));
    auto* del = namedButton(page, QStringLiteral("Button_Del") + n, QStringLiteral("删除"));
    row->addStretch();
    row->addWidget(add);
    row->addWidget(change);
    row->addWidget(del);
    l->addLayout(row);
    connect(add, &QPushButton::clicked, this, &TF_ygtc::addBracket);
    connect(change, &QPushButton::clicked, this, &TF_ygtc::changeBracket);
    connect(del, &QPushButton::clicked, this, &TF_ygtc::deleteBracket);
    connect(grid, &QAbstractItemView::doubleClicked, this, &TF_ygtc::changeBracket);
    return page;
}

void TF_ygtc::load(const QString& code, const QString& name, const QString& section, int m, const QString& percent)
{
    Label_ID->setText(code);
    Label_Name->setText(name);
    Label_Section->setText(section);
    // A mode outside 0 to 4 leaves the constructor's choice, mode 0. Checking another button runs
    // setMode through its signal.
    if (m >= 0 && m <= 4) RadioButtons[m]->setChecked(true);
    // Only the stored mode's brackets are fetched: kind 0 for percentages, kind 1 for fixed
    // amounts. The other set stays as it was created.
    if (m == 2) Select_SQL(partners::bracketsSql(code, 0), CDS_Tc1);
    // Text that is not a number converts to 0 and shows as "0.00".
    if (m == 3) Edit_Lr->setText(fmt::fixed2(percent.toDouble()));
    if (m == 4) Select_SQL(partners::bracketsSql(code, 1), CDS_Tc2);
    // The grids keep their captions over the queried fields.
    DBGrid1->setColumns(bracketColumns(true));
    DBGrid2->setColumns(bracketColumns(false));
}

int TF_ygtc::mode() const
{
    for (int m = 0; m < RadioButtons.size(); ++m)
        if (RadioButtons[m]->isChecked()) return m;
    return 0;
}

void TF_ygtc::setMode(int m)
{
    if (m < 0 || m > 4) return;
    // Checking the button calls setMode again through toggled; the button is checked by then, so
    // the nested call goes straight on and the outer one repeats the same settings.
    if (!RadioButtons[m]->isChecked()) RadioButtons[m]->setChecked(true);
    Notebook1->setCurrentIndex(kModes[m].page);
    Label_Title->setText(m == 0 ? QString() : QString::fromUtf8(kModes[m].caption));
    Label_JE->setText(m == 2 ? QStringLiteral("提成比例：") : QStringLiteral("提成金额："));
    Label_Unit->setText(m == 2 ? QStringLiteral("%") : QStringLiteral("元"));
    // Switching modes drops an unfinished entry, which would otherwise be saved into the other
    // mode's data set.
    hidePanel();
}

// Falls back on the first set in modes without brackets, so the callers that change rows check the
// mode beforehand.
DataSet& TF_ygtc::bracketsOfPage() { return mode() == 4 ? CDS_Tc2 : CDS_Tc1; }

void TF_ygtc::addBracket()
{
    if (mode() != 2 && mode() != 4) return;
    // Decides between a new row and the current one when saveBracket runs.
    m_changing = false;
    for (NumericEdit* e : {Edit_SX, Edit_XX, Edit_JE}) e->clear();
    Panel1->show();
    Edit_SX->setFocus();
}

void TF_ygtc::changeBracket()
{
    if (mode() != 2 && mode() != 4) return;
    DataSet& ds = bracketsOfPage();
    if (!ds.active() || ds.isEmpty()) return;
    m_changing = true;
    Edit_SX->setText(fmt::fixed2(ds.value(QStringLiteral("Tc_SX")).toDouble()));
    Edit_XX->setText(fmt::fixed2(ds.value(QStringLiteral("Tc_XX")).toDouble()));
    Edit_JE->setText(fmt::fixed2(ds.value(QStringLiteral("Tc_JE")).toDouble()));
    Panel1->show();
    Edit_SX->setFocus();
}

void TF_ygtc::deleteBracket()
{
    if (mode() != 2 && mode() != 4) return;
    DataSet& ds = bracketsOfPage();
    if (ds.active() && !ds.isEmpty()) ds.deleteRecord();
}

// Writes the panel's entry into the data set of the current mode and returns false if the mode has
// no brackets or the range is refused.
bool TF_ygtc::saveBracket()
{
    const int m = mode();
    if (m != 2 && m != 4) return false;
    // A bracket runs from Edit_SX to Edit_XX. 5000 to 1000 is refused, while 1000 to 1000 passes,
    // since only a larger start is turned away.
    if (partners::amountOf(Edit_SX->text()) > partners::amountOf(Edit_XX->text())) {
        partners::refuseInput(QStringLiteral("等级上限不能大于等级下限！"), Edit_SX);
        return false;
    }
    DataSet& ds = bracketsOfPage();
    // A change needs a row to edit; if the set is empty the entry is appended instead.
    if (m_changing && !ds.isEmpty()) ds.edit();
    else ds.append();
    // Amounts and description are made from the same two-decimal texts, so they cannot disagree:
    // an entry of 12.5 becomes "12.50" for both.
    const QString from = twoDecimals(Edit_SX), to = twoDecimals(Edit_XX), value = twoDecimals(Edit_JE);
    ds.setValue(QStringLiteral("Tc_SX"), partners::amountOf(from));
    ds.setValue(QStringLiteral("Tc_XX"), partners::amountOf(to));
    ds.setValue(QStringLiteral("Tc_JE"), partners::amountOf(value));
    ds.setValue(QStringLiteral("Tc_bz"), partners::bracketDescription(from, to, value, m == 2));
    ds.post();
    hidePanel();
    return true;
}

void TF_ygtc::hidePanel()
{
    Panel1->hide();
    // Every way out of the panel ends here, so the change flag does not carry over into the next
    // entry.
    m_changing = false;
}

bool TF_ygtc::onF5()
{
    save();
    return true;
}

bool TF_ygtc::save()
{
    const int m = mode();
    // Clears the head left by an earlier refused save, so that one row is sent.
    CDS_TC.emptyDataSet();
    CDS_TC.append();
    CDS_TC.setValue(QStringLiteral("Personnel_id"), Label_ID->text());
    CDS_TC.setValue(QStringLiteral("Personnel_Name"), Label_Name->text());
    CDS_TC.setValue(QStringLiteral("zt"), m);
    // The percentage belongs to mode 3; the other modes send a default Currency, whatever Edit_Lr
    // holds.
    CDS_TC.setValue(QStringLiteral("Personnel_Tc_Je"), m == 3 ? partners::amountOf(Edit_Lr->text()) : Currency());
    CDS_TC.post();
    const OleVariant head = OleVariant::fromDataSet(CDS_TC);
    // A bracket set is sent in every mode: the first for mode 2, the second for all others. The
    // mode itself travels in the head's zt field.
    const OleVariant brackets = OleVariant::fromDataSet(m == 2 ? CDS_Tc1 : CDS_Tc2);
    PublicState& s = pub();
    if (!callServerChecked([&] { return s._Server->Update_ygxx_tc(s.Client_Database, s.Result_Str, head, brackets); }))
        return false;
    accept();
    return true;
}

}   // namespace qm
