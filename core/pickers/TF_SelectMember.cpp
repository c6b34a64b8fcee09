/*
 * Lets the user find a member and pick one row. The constructor fills the type list and runs the
 * first query, so the grid has its data before the dialog is shown. Each search, whether from the
 * button, Enter in the search box or a card read, ends in SpeedButton6Click, which reloads
 * CDS_Hyxx from the type and the text. The grid shows that data set directly, so its current
 * record is the selection, and choose closes with OK only when there is one to read.
 */
#include "core/pickers/TF_SelectMember.h"
#include "core/docs/ui/CardReadingEdit.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/net/U_Public.h"
#include "core/pickers/PickerLogic.h"
#include "core/ui/UiService.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm {

namespace {

// The footers of the first two columns read as one: the fixed text under M_ID and the row count
// under M_Name, for example "记录数：" and then 25. M_Money and M_Consume are summed and shown with
// two decimals. M_State is listed but not visible.
QList<GridColumn> memberColumns()
{
    const QString money = QStringLiteral("0.00");
    return {
        {.fieldName = QStringLiteral("M_ID"),
         .title = QStringLiteral("会员编号"),
         .width = 90,
         .footer = FooterKind::Text,
         .footerText = QStringLiteral("记录数：")},
        {.fieldName = QStringLiteral("M_Name"),
         .title = QStringLiteral("会员姓名"),
         .width = 90,
         .footer = FooterKind::Count},
        {.fieldName = QStringLiteral("M_Type"), .title = QStringLiteral("会员类型"), .width = 80},
        {.fieldName = QStringLiteral("M_Integral"), .title = QStringLiteral("会员积分"), .width = 80},
        {.fieldName = QStringLiteral("M_Money"),
         .title = QStringLiteral("卡内金额"),
         .width = 80,
         .displayFormat = money,
         .footer = FooterKind::Sum},
        {.fieldName = QStringLiteral("M_Consume"),
         .title = QStringLiteral("累计消费"),
         .width = 90,
         .displayFormat = money,
         .footer = FooterKind::Sum},
        {.fieldName = QStringLiteral("M_State"), .title = QStringLiteral("会员状态"), .visible = false},
        {.fieldName = QStringLiteral("Add_RQ"), .title = QStringLiteral("加入日期"), .width = 90},
        {.fieldName = QStringLiteral("M_Sex"), .title = QStringLiteral("性别"), .width = 50},
        {.fieldName = QStringLiteral("M_Birthday"), .title = QStringLiteral("会员生日"), .width = 80},
        {.fieldName = QStringLiteral("End_Data"), .title = QStringLiteral("到期日期"), .width = 90},
        {.fieldName = QStringLiteral("M_Tel"), .title = QStringLiteral("联系电话"), .width = 110},
        {.fieldName = QStringLiteral("M_Credentials"), .title = QStringLiteral("证件号码"), .width = 140},
        {.fieldName = QStringLiteral("M_Address"), .title = QStringLiteral("联系地址"), .width = 160},
        {.fieldName = QStringLiteral("M_Bz"), .title = QStringLiteral("备注"), .width = 120},
    };
}

}   // namespace

TF_SelectMember::TF_SelectMember(QWidget* parent)
    : FormBase(QStringLiteral("F_SelectMember"), QStringLiteral("选择会员"), parent)
{
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel1"));
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(4, 4, 4, 4);
    Label1 = new QLabel(QStringLiteral("会员编号或姓名："), top);
    Label1->setObjectName(QStringLiteral("Label1"));
    AdvEdit1 = makeEdit(top, QStringLiteral("AdvEdit1"));
    AdvEdit1->setToolTip(QStringLiteral("可以输入会员编号、姓名、姓名简码进行查询"));
    AdvEdit1->setMinimumWidth(160);
    SpeedButton6 = makePictureButton(top, QStringLiteral("SpeedButton6"),
                                     style()->standardIcon(QStyle::SP_FileDialogContentsView), QString(),
                                     QStringLiteral("查询"));
    Label2 = new QLabel(QStringLiteral("会员类型："), top);
    Label2->setObjectName(QStringLiteral("Label2"));
    AdvComboBox1 = makeComboBox(top, QStringLiteral("AdvComboBox1"));
    AdvComboBox1->setMinimumWidth(120);
    SpeedButton1 = makePictureButton(top, QStringLiteral("SpeedButton1"),
                                     style()->standardIcon(QStyle::SP_DialogApplyButton), QString(),
                                     QStringLiteral("选中"));
    SpeedButton3 = makePictureButton(top, QStringLiteral("SpeedButton3"),
                                     style()->standardIcon(QStyle::SP_DialogCloseButton), QString(),
                                     QStringLiteral("退出"));
    for (QToolButton* b : {SpeedButton6, SpeedButton1, SpeedButton3}) {
        b->setIconSize(QSize(24, 24));
        b->setMinimumWidth(56);
    }
    bar->addWidget(Label1);
    bar->addWidget(AdvEdit1);
    bar->addWidget(SpeedButton6);
    bar->addSpacing(8);
    bar->addWidget(Label2);
    bar->addWidget(AdvComboBox1);
    bar->addWidget(SpeedButton1);
    bar->addWidget(SpeedButton3);
    bar->addStretch(1);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // The grid keeps a pointer to CDS_Hyxx, so later queries load into this same data set instead
    // of replacing it.
    DBGridEh1->setDataSet(&CDS_Hyxx, memberColumns());
    SetDBGrid(DBGridEh1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(top);
    layout->addWidget(DBGridEh1, 1);
    resize(900, 520);

    connect(SpeedButton6, &QToolButton::clicked, this, &TF_SelectMember::SpeedButton6Click);
    // Connected to choose and not to accept, so an empty list cannot close the dialog with OK.
    connect(SpeedButton1, &QToolButton::clicked, this, &TF_SelectMember::choose);
    connect(SpeedButton3, &QToolButton::clicked, this, &TF_SelectMember::reject);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] { choose(); });

    // Added before the types are read: if that query fails the loop is skipped, and this entry
    // alone still gives the search a type to work with.
    AdvComboBox1->addItem(pickers::kAllMemberTypes);
    DataSet types;
    if (Select_SQL(QStringLiteral("select * from Member_Type order by id"), types))
        for (types.first(); !types.eof(); types.next())
            AdvComboBox1->addItem(types.value(QStringLiteral("M_T_Name")).toString());
    // The selection must stand before the call below, because the query is built from the combo's
    // current text. That first query runs with an empty search box.
    AdvComboBox1->setCurrentIndex(0);
    SpeedButton6Click();
}

// The grid is a child widget and is deleted by the QWidget destructor, after the member CDS_Hyxx
// is gone. Unbinding it here keeps it from reaching a destroyed data set.
TF_SelectMember::~TF_SelectMember() { DBGridEh1->setDataSet(nullptr); }

// Focus returns to the search box after each query, so the next search can be typed at once. Enter
// there searches again; to choose by Enter the user first moves to the grid.
void TF_SelectMember::SpeedButton6Click()
{
    ui::BusyCursor busy;
    Select_SQL(pickers::memberSql(AdvComboBox1->currentText(), AdvEdit1->text()), CDS_Hyxx);
    AdvEdit1->setFocus();
}

void TF_SelectMember::choose()
{
    // active() is tested first, so a data set that was not opened counts as nothing to choose. In
    // that case the dialog just stays open.
    if (CDS_Hyxx.active() && !CDS_Hyxx.isEmpty()) accept();
}

// The number goes through the search box, so a card is looked up by the same query as typed text,
// and the member type selected in the combo still applies.
void TF_SelectMember::readCard()
{
    if (Read_IC(AdvEdit1)) SpeedButton6Click();
}

bool TF_SelectMember::onEnter(QWidget* focused)
{
    if (focused == AdvEdit1) {
        SpeedButton6Click();
        return true;
    }
    // Focus may sit in a child of the grid, so descendants count as the grid too. The null test
    // guards isAncestorOf when nothing has the focus.
    if (focused == DBGridEh1 || (focused && DBGridEh1->isAncestorOf(focused))) {
        choose();
        return true;
    }
    return FormBase::onEnter(focused);
}

// F12 is used up here; other keys must go on to FormBase, or its own key handling would stop
// working in this dialog.
void TF_SelectMember::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F12) {
        readCard();
        return;
    }
    FormBase::keyPressEvent(event);
}

}   // namespace qm
