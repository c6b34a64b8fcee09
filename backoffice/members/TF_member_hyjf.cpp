/*
 * Raises or lowers a member's points by hand: a window with the member list and the points history
 * opens one of two dialogs on the selected row. Both dialogs share one base class, and a flag set
 * at construction decides the sign, the wording and which stored remarks are offered. The window
 * checks the row and the right, fills the dialog with setMember, runs it modally and reloads the
 * list once the dialog ends accepted. Inside the dialog, save checks the entry, sends a packet to
 * the server and accepts after a successful call. setMember has to run before save, because the
 * code and points used there come from it.
 */
#include "backoffice/members/TF_member_hyjf.h"
#include "backoffice/members/MemberLogic.h"
#include "backoffice/members/MemberValueLogic.h"
#include "backoffice/members/MemberValuePages.h"
#include "backoffice/settings/ListForm.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qm {

// ---- the dialogs

IntegralDialog::IntegralDialog(const QString& formName, const QString& caption, bool increase, QWidget* parent)
    : FormBase(formName, caption, parent), m_increase(increase)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    auto* outer = new QHBoxLayout(this);
    auto* grid = new QGridLayout;
    outer->addLayout(grid);
    int r = 0;
    // Adds one title and value pair and moves r to the next row. The label pointer is taken by
    // reference, so the member itself is set here and setMember can fill it later.
    const auto shown = [&](const QString& title, QLabel*& value, const char* name) {
        grid->addWidget(new QLabel(title, this), r, 0, Qt::AlignRight);
        value = makeLabel(this, QString::fromLatin1(name));
        grid->addWidget(value, r++, 1, 1, 2);
    };
    shown(QStringLiteral("会员卡号："), Label_ID, "Label_ID");
    shown(QStringLiteral("会员姓名："), Label_Name, "Label_Name");
    shown(QStringLiteral("累计消费："), Label_Consume, "Label_Consume");
    shown(QStringLiteral("当前积分："), Label_Integral, "Label_Integral");
    grid->addWidget(new QLabel(increase ? QStringLiteral("积分增加：") : QStringLiteral("积分减少："), this), r, 0,
                    Qt::AlignRight);
    Edit1 = makeNumericEdit(this, QStringLiteral("Edit1"), 0, false);
    // Nine digits cap the entry at 999999999, far inside the 64-bit range that showRemaining and
    // save calculate in.
    Edit1->setMaxLength(9);
    grid->addWidget(Edit1, r++, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("剩余积分："), this), r, 0, Qt::AlignRight);
    Edit2 = makeNumericEdit(this, QStringLiteral("Edit2"), 0, true);
    Edit2->setReadOnly(true);
    grid->addWidget(Edit2, r++, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("积分备注："), this), r, 0, Qt::AlignRight);
    ComboBox1 = makeComboBox(this, QStringLiteral("ComboBox1"), ComboStyle::DropDown);
    ComboBox1->setMinimumWidth(200);
    grid->addWidget(ComboBox1, r, 1);
    Button_Edit = makeButton(this, QStringLiteral("Button_Edit"), QStringLiteral("编辑备注信息"));
    grid->addWidget(Button_Edit, r++, 2);
    grid->addLayout(saveExitRow(this, Button1, Button2), r, 0, 1, 3);

    Panel1 = new QGroupBox(QStringLiteral("备注信息（每行一条）"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* panel = new QVBoxLayout(Panel1);
    Memo1 = new QPlainTextEdit(Panel1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    panel->addWidget(Memo1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Button_MemoSave = makeButton(Panel1, QStringLiteral("Button_MemoSave"), QStringLiteral("保存"));
    Button_MemoExit = makeButton(Panel1, QStringLiteral("Button_MemoExit"), QStringLiteral("退出"));
    buttons->addWidget(Button_MemoSave);
    buttons->addWidget(Button_MemoExit);
    panel->addLayout(buttons);
    Panel1->setVisible(false);
    outer->addWidget(Panel1);

    DataSet choices;
    // The remarks for this direction come back as one text in the first field of the first row,
    // one remark per line. The split accepts all three line ending styles and drops blank lines.
    // If the query fails or finds nothing, the list stays empty and a remark can still come from
    // the box.
    if (Select_SQL(members::remarkChoicesSql(increase), choices) && !choices.isEmpty())
        ComboBox1->addItems(choices.valueAt(0, 0).toString().split(QRegularExpression(QStringLiteral("\r\n|\r|\n")),
                                                                   Qt::SkipEmptyParts));
    // Adding items to an empty combo box selects the first one. Without this reset that remark
    // would be booked for an operator who chose none, since save takes the current text.
    ComboBox1->setCurrentIndex(-1);
    connect(Edit1, &QLineEdit::textChanged, this, &IntegralDialog::showRemaining);
    // The memo is rebuilt from the combo box at each opening, so edits left behind with the
    // panel's exit button do not come back.
    connect(Button_Edit, &QPushButton::clicked, this, [this] {
        QStringList lines;
        for (int i = 0; i < ComboBox1->count(); ++i) lines << ComboBox1->itemText(i);
        Memo1->setPlainText(lines.join(QLatin1Char('\n')));
        Panel1->setVisible(true);
        Memo1->setFocus();
    });
    connect(Button_MemoSave, &QPushButton::clicked, this, &IntegralDialog::saveChoices);
    connect(Button_MemoExit, &QPushButton::clicked, Panel1, &QWidget::hide);
    connect(Button1, &QPushButton::clicked, this, [this] { save(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    setEnterChain({Edit1, ComboBox1});
}

void IntegralDialog::setMember(const QString& code, const QString& name, Currency consumed, qint64 points)
{
    // The plain number is kept beside the label because the label text carries a unit and could
    // not be calculated with.
    m_code = code;
    m_points = points;
    Label_ID->setText(code);
    Label_Name->setText(name);
    Label_Consume->setText(consumed.toFixed(2) + QStringLiteral("元"));
    Label_Integral->setText(QString::number(points) + QStringLiteral("分"));
    // Filling the labels does not touch Edit1, so its textChanged signal stays silent and the
    // remaining points must be worked out here.
    showRemaining();
}

void IntegralDialog::setMember(const DataSet& member)
{
    setMember(member.value(QStringLiteral("M_ID")).toString(), member.value(QStringLiteral("M_Name")).toString(),
              member.value(QStringLiteral("M_Consume")).toCurrency(),
              member.value(QStringLiteral("M_Integral")).toInt());
}

void IntegralDialog::showRemaining()
{
    // Empty text converts to 0, so the box then shows the current points. With 120 points and a
    // change of 50, the increase shows 170 and the decrease 70. A decrease of 150 shows -30 until
    // save refuses it.
    const qint64 change = Edit1->text().toLongLong();
    Edit2->setText(QString::number(m_increase ? m_points + change : m_points - change));
}

// Returns false with the dialog still open when nothing is entered, when the decrease exceeds the
// points or when the server call fails, so the operator can correct the entry and try again.
bool IntegralDialog::save()
{
    const qint64 change = Edit1->text().trimmed().toLongLong();
    if (change == 0) return false;
    // Taking exactly all points is allowed: with 120 points, 120 passes and 121 is refused. The
    // comparison uses the points handed to setMember, not a fresh reading.
    if (!m_increase && change > m_points) {
        ui::info(QStringLiteral("会员积分小于要减少的积分，请重新输入！"));
        Edit1->setFocus();
        return false;
    }
    PublicState& s = pub();
    members::PointsChange c;
    c.memberId = m_code;
    // The operator enters a plain amount and the sign is added here: 50 in the decrease dialog
    // travels as -50.
    c.change = m_increase ? change : -change;
    c.remark = ComboBox1->currentText();
    c.operatorName = s.U_Name;
    const OleVariant packet = members::pointsPacket(c);
    if (!callServerChecked([&] { return s._Server->Update_Hyjf_BD(s.Client_Database, s.Result_Str, packet); }))
        return false;
    accept();
    return true;
}

bool IntegralDialog::saveChoices()
{
    const QString text = Memo1->toPlainText().trimmed();
    // Clearing and refilling the list would lose the remark already entered for this change, so it
    // is held here and put back afterwards.
    const QString typed = ComboBox1->currentText();
    ComboBox1->clear();
    // QPlainTextEdit returns its lines separated by a single newline, so a plain split is enough
    // here, unlike the stored text read in the constructor.
    ComboBox1->addItems(text.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    ComboBox1->setCurrentText(typed);
    return Exec_SQL(members::remarkChoicesSaveSql(m_increase, text));
}

bool IntegralDialog::onF5()
{
    // The result of save is dropped; true is returned even when the entry was refused.
    save();
    return true;
}

bool IntegralDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The remaining points only show; the focus goes back to the change.
    if (watched == Edit2 && event->type() == QEvent::FocusIn) Edit1->setFocus();
    return FormBase::eventFilter(watched, event);
}

// The two subclasses add no behaviour. They fix the form name, the caption and the flag that the
// base class reads for the label, the remark list and the sign.
TF_Integral_Add::TF_Integral_Add(QWidget* parent)
    : IntegralDialog(QStringLiteral("F_Integral_Add"), QStringLiteral("会员积分增加"), true, parent)
{}

TF_Integral_Dec::TF_Integral_Dec(QWidget* parent)
    : IntegralDialog(QStringLiteral("F_Integral_Dec"), QStringLiteral("会员积分减少"), false, parent)
{}

// ---- the window

TF_member_hyjf::TF_member_hyjf(QWidget* parent)
    : FormBase(QStringLiteral("F_member_hyjf"), QStringLiteral("会员积分管理"), parent)
{
    auto* layout = new QVBoxLayout(this);
    PageControl1 = makePageControl(this, QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
    TabSheet1 = new MemberListPage(PageControl1, QStringLiteral("会员信息"));
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new PointsHistoryPage(PageControl1);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("积分管理"));
    PageControl1->addTab(TabSheet2, QStringLiteral("会员积分查询"));
    Button_Add = makeButton(TabSheet1, QStringLiteral("Button_Add"), QStringLiteral("积分增加"));
    Button_Dec = makeButton(TabSheet1, QStringLiteral("Button_Dec"), QStringLiteral("积分减少"));
    TabSheet1->Commands->addWidget(Button_Add);
    TabSheet1->Commands->addWidget(Button_Dec);
    // The popup menu and the buttons call the same two methods, so the checks in mayChange hold
    // for both ways in.
    TabSheet1->PopupMenu1->addAction(QStringLiteral("积分增加"), this, [this] { add(); });
    TabSheet1->PopupMenu1->addAction(QStringLiteral("积分减少"), this, [this] { take(); });
    connect(Button_Add, &QPushButton::clicked, this, [this] { add(); });
    connect(Button_Dec, &QPushButton::clicked, this, [this] { take(); });
    connect(TabSheet1, &MemberListPage::exitRequested, this, [this] { onEscape(); });
    resize(1000, 600);
    SetDBGrid(this);
    KeepGridLayouts(this);
}

// The row is tested first, so without a selected member the right is not looked up. The row test
// also protects change, which reads the current row without checking it again.
bool TF_member_hyjf::mayChange() const
{
    // Both commands are the members right 8, as the member centre guards the same dialogs.
    return TabSheet1->hasRow() && TestRight(rights::MemberPoints);
}

bool TF_member_hyjf::change(IntegralDialog& dialog)
{
    dialog.setMember(TabSheet1->CDS);
    // Accepted is what save sets after booking. Any other result means nothing was booked here, so
    // the list needs no reload.
    if (showDialog(dialog) != QDialog::Accepted) return false;
    TabSheet1->refresh();
    return true;
}

bool TF_member_hyjf::add()
{
    if (!mayChange()) return false;
    // The dialog lives on the stack and is gone when this method returns, so each opening starts
    // with an empty change and freshly loaded remarks.
    TF_Integral_Add dialog(this);
    return change(dialog);
}

bool TF_member_hyjf::take()
{
    if (!mayChange()) return false;
    TF_Integral_Dec dialog(this);
    return change(dialog);
}

}   // namespace qm
