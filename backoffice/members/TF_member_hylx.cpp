/*
 * Lists the member types and lets the operator add, change or delete them through one editor
 * dialog. The editor's tag tells the cases apart: 0 stores a new type, any other value changes the
 * type with that id. Its save method checks the boxes, packs them and accepts after the server has
 * stored the type; the list then reloads to show the stored data. Deleting goes to the server
 * first and afterwards removes the row locally without a reload. changeMemberType is a free
 * function, so other windows holding a list of types can open the same editor.
 */
#include "backoffice/members/TF_member_hylx.h"
#include "backoffice/members/MemberLogic.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qm {

namespace {

// Shared setup for the editor's four number boxes: two decimals, with 0.00 as the text for an
// emptied box.
NumericEdit* amountBox(QWidget* parent, const QString& name, const QString& start)
{
    NumericEdit* e = makeNumericEdit(parent, name, 2, false);
    e->setEmptyText(QStringLiteral("0.00"));
    e->setText(start);
    e->setMaximumWidth(110);
    return e;
}

// Brings a stored number into the form the boxes use, so 0.8 is shown as 0.80.
QString twoDecimals(const Value& v) { return v.toCurrency().toFixed(2); }

}   // namespace

TF_M_TypeBasic::TF_M_TypeBasic(QWidget* parent, qint64 tag)
    : FormBase(QStringLiteral("F_M_TypeBasic"), QStringLiteral("添加会员类型"), parent), m_tag(tag)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    auto* grid = new QGridLayout(this);
    grid->setVerticalSpacing(10);
    grid->addWidget(makeLabel(this, QStringLiteral("Label1"), QStringLiteral("类型名称：")), 0, 0, Qt::AlignRight);
    Edit1 = makeEdit(this, QStringLiteral("Edit1"));
    Edit1->setMaxLength(50);
    grid->addWidget(Edit1, 0, 1, 1, 4);
    grid->addWidget(makeLabel(this, QStringLiteral("Label2"), QStringLiteral("折 扣 率：")), 1, 0, Qt::AlignRight);
    Edit2 = amountBox(this, QStringLiteral("Edit2"), QStringLiteral("1.00"));
    grid->addWidget(Edit2, 1, 1);
    grid->addWidget(makeLabel(this, QStringLiteral("Label3"), QStringLiteral("升级区间：")), 2, 0, Qt::AlignRight);
    Edit3 = amountBox(this, QStringLiteral("Edit3"), QStringLiteral("0.00"));
    grid->addWidget(Edit3, 2, 1);
    grid->addWidget(makeLabel(this, QStringLiteral("Label4"), QStringLiteral("至")), 2, 2);
    Edit4 = amountBox(this, QStringLiteral("Edit4"), QStringLiteral("0.00"));
    grid->addWidget(Edit4, 2, 3);
    grid->addWidget(makeLabel(this, QStringLiteral("Label5"), QStringLiteral("元")), 2, 4);
    Label_Note = makeLabel(
        this, QStringLiteral("Label_Note"),
        QStringLiteral("升级区间是会员的消费金额达到该区间时自动\r\n升级为该类型，在会员信息中必须选中“该会员\r\n"
                       "根据消费金额自动升级”选项。"));
    Label_Note->setStyleSheet(QStringLiteral("color: #c00000;"));
    grid->addWidget(Label_Note, 3, 1, 1, 4);
    grid->addWidget(makeLabel(this, QStringLiteral("Label6"), QStringLiteral("该类型会员消费")), 4, 0, Qt::AlignRight);
    Edit5 = amountBox(this, QStringLiteral("Edit5"), QStringLiteral("0.00"));
    grid->addWidget(Edit5, 4, 1);
    grid->addWidget(makeLabel(this, QStringLiteral("Label7"), QStringLiteral("元积一分")), 4, 2, 1, 3);
    auto* row = new QHBoxLayout;
    row->addStretch();
    Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("保存"));
    Button2 = makeButton(this, QStringLiteral("Button2"), QStringLiteral("退出"));
    row->addWidget(Button1);
    row->addWidget(Button2);
    grid->addLayout(row, 5, 0, 1, 5);
    setEnterChain({Edit1, Edit2, Edit3, Edit4, Edit5, Button1});
    connect(Button1, &QPushButton::clicked, this, [this] { save(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

// Checks run from the name down to the range, and the first failure shows its message, puts the
// focus on the box concerned and leaves the editor open. Nothing is sent until all of them pass.
bool TF_M_TypeBasic::save()
{
    // Returns false so that a check can report, move the focus and leave save in one return
    // statement.
    const auto refuse = [](const QString& text, QWidget* focus) {
        ui::info(text);
        focus->setFocus();
        return false;
    };
    const QString name = Edit1->text().trimmed();
    if (name.isEmpty()) return refuse(QStringLiteral("会员类型不能为空！"), Edit1);
    // Every box must parse before the lines below dereference the results of amountEntry. Removing
    // a box from this loop would leave its later dereference unchecked.
    for (NumericEdit* box : {Edit2, Edit3, Edit4, Edit5})
        if (!members::amountEntry(box->text())) return refuse(members::kBadAmount, box);
    const double dzl = *members::amountEntry(Edit2->text());
    // Both ends are accepted: 1.00, the starting value, passes, as does 0.85, while 1.20 is
    // refused.
    if (dzl > 1 || dzl < 0) return refuse(QStringLiteral("折扣率应该大于0小于1，请重新输入！"), Edit2);
    const double from = *members::amountEntry(Edit3->text()), to = *members::amountEntry(Edit4->text());
    // Equal ends pass, so a new type can keep the starting range of 0.00 to 0.00. A range from 500
    // to 100 is refused.
    if (to < from) return refuse(QStringLiteral("升级区间上限不能大于下限，请重新输入！"), Edit3);
    members::TypeInput in;
    in.id = m_tag;
    in.name = name;
    in.dzl = dzl;
    in.pointsRate = *members::amountEntry(Edit5->text());
    in.from = from;
    in.to = to;
    // The readable range is built from the entered texts as well as the numbers and travels in the
    // same packet, so both describe the same limits.
    in.rangeText = members::rangeText(from, to, Edit3->text(), Edit4->text());
    const OleVariant packet = members::typePacket(in);
    PublicState& s = pub();
    // The last argument is 1 for a change and 0 for a new type. It follows the tag, which is also
    // sent as the id.
    if (!callServerChecked(
            [&] { return s._Server->Update_hylx(s.Client_Database, s.Result_Str, packet, m_tag != 0 ? 1 : 0); }))
        return false;
    accept();
    return true;
}

TF_member_hylx::TF_member_hylx(QWidget* parent)
    : ListForm(QStringLiteral("F_member_hylx"), QStringLiteral("会员类型设置"), parent)
{
    setGridColumns({{.fieldName = QStringLiteral("M_T_Name"),
                     .title = QStringLiteral("会员类型名称"),
                     .width = 160,
                     .footer = FooterKind::Count},
                    {.fieldName = QStringLiteral("dzl"),
                     .title = QStringLiteral("折扣率"),
                     .width = 80,
                     .displayFormat = QStringLiteral("0.00")},
                    {.fieldName = QStringLiteral("M_T_Jf"),
                     .title = QStringLiteral("多少元积一分"),
                     .width = 100,
                     .displayFormat = QStringLiteral("0.00")},
                    {.fieldName = QStringLiteral("sjbz"), .title = QStringLiteral("升级区间"), .width = 300}});
    addButton(QStringLiteral("Button1"), QStringLiteral("添加"), 0, [this] { addClick(); });
    // F3 is what a double click on a row runs.
    addButton(QStringLiteral("Button2"), QStringLiteral("修改"), Qt::Key_F3, [this] { changeClick(); });
    addButton(QStringLiteral("Button3"), QStringLiteral("删除"), 0, [this] { deleteClick(); });
    addButton(QStringLiteral("Button4"), QStringLiteral("退出"), 0, [this] { onEscape(); });
    resize(720, 420);
    load(members::kTypeListSql);
}

void TF_member_hylx::addClick()
{
    // Tag 0 makes save store a new type. The window title needs no change, as the constructor
    // already sets the one for adding.
    TF_M_TypeBasic editor(this, 0);
    if (showEditor(editor) != QDialog::Accepted) return;
    // The new type was written by the server and is not in the local data, hence the reload. The
    // cursor then moves to the last row, but stays untouched if loading fails.
    if (load(members::kTypeListSql)) CDS.last();
}

// Needs a current row in types, because the id and all box contents are read from it; changeClick
// checks for rows beforehand. The editor is local, so whatever a caller wants from it must be read
// inside show.
bool changeMemberType(QWidget* parent, const DataSet& types, const std::function<int(TF_M_TypeBasic&)>& show)
{
    TF_M_TypeBasic editor(parent, types.value(QStringLiteral("id")).toInt());
    const QString name = types.value(QStringLiteral("M_T_Name")).toString();
    editor.setWindowTitle(QStringLiteral("修改会员类型"));
    editor.Edit1->setText(name);
    editor.Edit2->setText(twoDecimals(types.value(QStringLiteral("dzl"))));
    editor.Edit5->setText(twoDecimals(types.value(QStringLiteral("M_T_Jf"))));
    // sx fills the start of the range and xx the end. Swapped, an unedited type with a range of
    // 100 to 500 would be refused by save.
    editor.Edit3->setText(twoDecimals(types.value(QStringLiteral("sx"))));
    editor.Edit4->setText(twoDecimals(types.value(QStringLiteral("xx"))));
    // Keeps the old name apart from Edit1, which the operator may overwrite; save does not read
    // it.
    editor.M_T_Name = name;
    return show(editor) == QDialog::Accepted;
}

void TF_member_hylx::changeClick()
{
    if (!hasRows()) return;
    // The position is noted before the reload replaces the rows. The minimum covers a list that
    // has become shorter: row 7 of a list now holding 5 rows lands on row 5.
    const int row = CDS.recNo();
    if (!changeMemberType(this, CDS, showEditor)) return;
    if (load(members::kTypeListSql)) CDS.setRecNo(std::min(row, CDS.recordCount()));
}

void TF_member_hylx::deleteClick()
{
    if (!hasRows()) return;
    if (!ui::confirm(QStringLiteral("是否要删除该会员类型?"))) return;
    const QString id = current(QStringLiteral("id"));
    PublicState& s = pub();
    if (!callServerChecked([&] { return s._Server->Delete_hylx(s.Client_Database, s.Result_Str, id); })) return;
    // Reached after the server call succeeded, so a refused deletion leaves the row in the list.
    CDS.deleteRecord();
}

}   // namespace qm
