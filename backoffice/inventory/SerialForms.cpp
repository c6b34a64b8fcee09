/*
 * Two windows work on the log of serial changes: a list of the changes in a period, and a dialog
 * that replaces one serial by another. The dialog keeps its last look-up in m_found and passes it
 * with the typed texts to changeSerial, which makes its own checks, so the checks on Enter only
 * help the operator along and saving does not depend on them. An accepted dialog makes the list
 * query again. The list's grid reads the member CDS, which ties the two together until the
 * destructor.
 */
#include "backoffice/inventory/SerialForms.h"
#include "backoffice/inventory/InventoryWidgets.h"
#include "backoffice/settings/ListForm.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/sql/SqlDatabase.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm {

namespace {}   // namespace

// ---- TF_chbg_add ---------------------------------------------------------------------------

TF_chbg_add::TF_chbg_add(QWidget* parent)
    : FormBase(QStringLiteral("F_chbg_add"), QStringLiteral("增加序列号变更"), parent)
{
    Edit1 = makeEdit(this, QStringLiteral("Edit1"));
    Edit2 = makeEdit(this, QStringLiteral("Edit2"));
    Edit3 = makeEdit(this, QStringLiteral("Edit3"));
    // Edit4 to Edit8 display what the look-up found. save() does not read them back; it sends
    // m_found.
    Edit4 = makeEdit(this, QStringLiteral("Edit4"), {}, true);
    Edit5 = makeEdit(this, QStringLiteral("Edit5"), {}, true);
    Edit6 = makeEdit(this, QStringLiteral("Edit6"), {}, true);
    Edit7 = makeEdit(this, QStringLiteral("Edit7"), {}, true);
    Edit8 = makeEdit(this, QStringLiteral("Edit8"), {}, true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("要更换的序列号："), Edit1);
    form->addRow(QStringLiteral("序 列 号："), Edit4);
    form->addRow(QStringLiteral("商品编号："), Edit5);
    form->addRow(QStringLiteral("商品名称："), Edit6);
    form->addRow(QStringLiteral("颜    色："), Edit7);
    form->addRow(QStringLiteral("影响单据："), Edit8);
    form->addRow(QStringLiteral("更换后的序列号："), Edit2);
    form->addRow(QStringLiteral("更换备注信息："), Edit3);
    QHBoxLayout* buttons = inventory::dialogButtons(this, Button1, Button2, QStringLiteral("保存(F5)"),
                                                    QStringLiteral("取消(Esc)"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &TF_chbg_add::save);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // Enter leads from the old serial to the new one, to the remark and then to saving. The focus
    // moves on only when the check of the box succeeded.
    connect(Edit1, &QLineEdit::returnPressed, this, [this] {
        if (lookUp()) Edit2->setFocus();
    });
    connect(Edit2, &QLineEdit::returnPressed, this, [this] {
        if (testFree()) Edit3->setFocus();
    });
    connect(Edit3, &QLineEdit::returnPressed, this, &TF_chbg_add::save);
    resize(460, 320);
}

// Keeps the result and fills the boxes in one step, so that m_found and the display cannot drift
// apart. An empty result clears all five boxes. The name hides QWidget::show() for calls made on
// this class; exec() is not affected.
void TF_chbg_add::show(const inventory::SerialFound& found)
{
    m_found = found;
    Edit4->setText(found.serial);
    Edit5->setText(found.goodsId);
    Edit6->setText(found.goodsName);
    Edit7->setText(found.colour);
    Edit8->setText(found.documents);
}

// False for an empty box, a failed query or an unknown serial. The first two leave the previous
// result standing, the last one clears it.
bool TF_chbg_add::lookUp()
{
    const QString serial = Edit1->text().trimmed();
    if (serial.isEmpty()) {
        ui::messageBox(QStringLiteral("请输入要更换的序列号！"), ui::kCaptionInfo);
        Edit1->setFocus();
        return false;
    }
    inventory::SerialFound found;
    if (!inventory::lookUpSerial(serial, &found)) return false;
    // Shown before the test below, so that an unknown serial wipes the goods of the serial looked
    // up before it.
    show(found);
    if (found.serial.isEmpty()) {
        ui::messageBox(QStringLiteral("要更换的序列号不存在，请重新输入！"), ui::kCaptionInfo);
        Edit1->setFocus();
        return false;
    }
    return true;
}

// False when the serial is taken and also when the query failed; only the first gives a message
// here. An empty box is answered like a taken serial, because serialFree reports the empty one as
// not free.
bool TF_chbg_add::testFree()
{
    bool free = false;
    if (!inventory::serialFree(Edit2->text().trimmed(), &free)) return false;
    if (!free) {
        ui::messageBox(QStringLiteral("更换后的序列号已经存在，请重新输入！"), ui::kCaptionInfo);
        Edit2->setFocus();
    }
    return free;
}

void TF_chbg_add::save()
{
    // m_found may belong to an earlier text of Edit1. changeSerial compares its serial with the
    // old serial given here and looks up again when they differ.
    inventory::SerialChange change{Edit1->text().trimmed(), Edit2->text().trimmed(), Edit3->text().trimmed(), m_found};
    const inventory::SerialChangeResult r = inventory::changeSerial(change);
    // changeSerial may have replaced change.found by a new look-up, so the boxes are refreshed
    // whatever the outcome.
    show(change.found);
    switch (r) {
    case inventory::SerialChangeResult::Done:
        accept();
        return;
    // The refusals have already been shown by changeSerial. What is left is to put the focus on
    // the box that needs correcting, with the dialog still open.
    case inventory::SerialChangeResult::OldEmpty:
    case inventory::SerialChangeResult::OldUnknown:
        Edit1->setFocus();
        return;
    case inventory::SerialChangeResult::NewEmpty:
    case inventory::SerialChangeResult::NewTaken:
        Edit2->setFocus();
        return;
    case inventory::SerialChangeResult::Failed:
        return;
    }
}

bool TF_chbg_add::onF5()
{
    save();
    return true;
}

// ---- TF_chbg -------------------------------------------------------------------------------

TF_chbg::TF_chbg(QWidget* parent) : FormBase(QStringLiteral("F_chbg"), QStringLiteral("序列号变更"), parent)
{
    // The period starts as the first of the current month to today: opened on the 17th, it covers
    // the 1st to the 17th.
    const QDate today = QDate::currentDate();
    DateTimePicker1 = makeDateEdit(this, QStringLiteral("DateTimePicker1"), QDate(today.year(), today.month(), 1));
    DateTimePicker2 = makeDateEdit(this, QStringLiteral("DateTimePicker2"), today);
    Edit1 = makeEdit(this, QStringLiteral("Edit1"));
    Button_Query = makeButton(this, QStringLiteral("Button_Query"), QStringLiteral("查询"));
    // Takes the date boxes and the query button, so those have to be created first. A preset
    // clicks Button_Query, which is why the button returned here gets no connection of its own
    // below.
    QPushButton* more = inventory::periodPresetButton(this, DateTimePicker1, DateTimePicker2, Button_Query);
    Button_Add = makeButton(this, QStringLiteral("Button_Add"), QStringLiteral("添加"));
    Button_Delete = makeButton(this, QStringLiteral("Button_Delete"), QStringLiteral("删除"));
    Button_Export = makeButton(this, QStringLiteral("Button_Export"), QStringLiteral("导出"));
    Button_Print = makeButton(this, QStringLiteral("Button_Print"), QStringLiteral("打印"));
    Button_Exit = makeButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出"));
    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // query() also selects id and pz, which have no column here; remove() needs id to name the row
    // it deletes.
    DBGrid1->setDataSet(&CDS,
                        {{QStringLiteral("rq"), QStringLiteral("变更日期"), 130, true, {}, FooterKind::Count, {}},
                         {QStringLiteral("ch1"), QStringLiteral("变更前序列号"), 130},
                         {QStringLiteral("ch2"), QStringLiteral("变更后序列号"), 130},
                         {QStringLiteral("p_id"), QStringLiteral("商品编码"), 90},
                         {QStringLiteral("p_name"), QStringLiteral("商品名称"), 180},
                         {QStringLiteral("P_Unit"), QStringLiteral("单位"), 45},
                         {QStringLiteral("ys"), QStringLiteral("颜色"), 50},
                         {QStringLiteral("u_name"), QStringLiteral("操作员"), 60},
                         {QStringLiteral("dj_bz"), QStringLiteral("影响单据"), 200},
                         {QStringLiteral("bz"), QStringLiteral("备注"), 150}});
    DBGrid1->setFooterVisible(true);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    top->addWidget(DateTimePicker1);
    top->addWidget(new QLabel(QStringLiteral("至"), this));
    top->addWidget(DateTimePicker2);
    top->addWidget(more);
    top->addWidget(new QLabel(QStringLiteral("输入商品信息或序列号查询："), this));
    top->addWidget(Edit1, 1);
    top->addWidget(Button_Query);
    auto* tools = new QHBoxLayout;
    for (QPushButton* b : {Button_Add, Button_Delete, Button_Export, Button_Print, Button_Exit}) tools->addWidget(b);
    tools->addStretch();
    auto* note = new QLabel(QStringLiteral("序列号变更可以把程序中出现过的序列号更换成另外一个序列号，\n"
                                           "更换成功后，所有原始序列号将会更换成新的序列号。"),
                            this);
    note->setObjectName(QStringLiteral("Label_Note"));
    note->setStyleSheet(QStringLiteral("color: #b00000;"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(top);
    layout->addWidget(note);
    layout->addWidget(DBGrid1, 1);

    connect(Button_Query, &QPushButton::clicked, this, &TF_chbg::query);
    connect(Edit1, &QLineEdit::returnPressed, this, &TF_chbg::query);
    connect(Button_Add, &QPushButton::clicked, this, &TF_chbg::add);
    connect(Button_Delete, &QPushButton::clicked, this, &TF_chbg::remove);
    connect(Button_Exit, &QPushButton::clicked, this, [this] { onEscape(); });
    inventory::finishListForm(this, DBGrid1, Button_Export, Button_Print, QStringLiteral("序列号变更"));
    resize(1000, 560);
    // Fills the list at once, so this must follow the creation of the date and search boxes that
    // query() reads.
    query();
}

// CDS is a member and is destroyed right after this body, whereas the grid is a child widget and
// lives until the QWidget base is destroyed. Without the detaching, the grid would hold a pointer
// to a dead data set in between.
TF_chbg::~TF_chbg() { DBGrid1->setDataSet(nullptr); }

void TF_chbg::query()
{
    // rq is written as yyyy-MM-dd hh:mm:ss, so its first ten characters are the day and sort in
    // calendar order as text. Cutting off the time keeps the whole last day in the period: a
    // change made at 15:20 on that day would otherwise sort after the bare date and be left out.
    // Through the inner join, a log row whose goods number is not in PartBasic does not appear.
    QString sql =
        QStringLiteral(
            "select chbg.id, rq, ch1, ch2, chbg.P_ID as p_id, P_Name as p_name, P_Unit, ys, pz, u_name, chbg.bz,"
            " dj_bz from chbg inner join PartBasic on chbg.P_ID = PartBasic.P_ID"
            " where left(rq, 10) >= %1 and left(rq, 10) <= %2")
            .arg(sql::quote(DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd"))),
                 sql::quote(DateTimePicker2->date().toString(QStringLiteral("yyyy-MM-dd"))));
    sql += inventory::textRule(Edit1->text(),
                               {QStringLiteral("ch1"), QStringLiteral("ch2"), QStringLiteral("chbg.P_ID"),
                                QStringLiteral("P_Name"), QStringLiteral("P_NameShort")});
    ui::BusyCursor busy;
    Select_SQL(sql, CDS);
}

void TF_chbg::add()
{
    TF_chbg_add dialog(this);
    if (dialog.exec() == QDialog::Accepted) query();
}

// The log row only: the ledger keeps the new serial.
void TF_chbg::remove()
{
    // The id is read from the current row, so a closed or empty data set has to end here.
    if (!CDS.active() || CDS.isEmpty()) return;
    if (!ui::confirm(QStringLiteral("是否要删除该信息?"))) return;
    // The row leaves the grid only after the delete statement succeeded, which spares a new query.
    // After a failure it stays in view.
    if (Exec_SQL(QStringLiteral("delete from chbg where id = %1").arg(CDS.fieldByName("id").asInteger())))
        CDS.deleteRecord();
}

}   // namespace qm
