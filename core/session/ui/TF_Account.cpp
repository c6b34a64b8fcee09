/*
 * Shows a list of account sets in a grid and hands the chosen row to the session. The caller
 * constructs the dialog, fills it with setList and runs it modally; button, F5, Enter and double
 * click meet in chooseCurrent, which takes the row and accepts. Every way out passes through done,
 * where Tag decides whether leaving without a choice also ends the program.
 */
#include "core/session/ui/TF_Account.h"
#include "core/forms/DataGrid.h"
#include "core/lists/ui/GridTools.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm {

TF_Account::TF_Account(int tag, QWidget* parent)
    : FormBase(QStringLiteral("F_Account"), QStringLiteral("选择账套"), parent), Tag(tag)
{
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(
        QStringLiteral("请在账套列表中用光标选择您要管理的账套，如果您没有选择，\n系统默认为选择第一套。"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setMinimumSize(600, 220);
    layout->addWidget(DBGridEh1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Button1 = new QPushButton(QStringLiteral("确定(F5)"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("退出(Esc)"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    // A single border: the dialog keeps the size its contents ask for.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    SetDBGrid(this);
    connect(Button1, &QPushButton::clicked, this, &TF_Account::chooseCurrent);
    connect(Button2, &QPushButton::clicked, this, &TF_Account::reject);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TF_Account::chooseCurrent);
}

TF_Account::~TF_Account()
{
    // The grid is a child and outlives the members: let go of the data set first.
    DBGridEh1->setDataSet(nullptr);
}

void TF_Account::setList(const DataSet& list)
{
    // The grid is detached while the rows are replaced, so it never looks at a half-changed data
    // set; it is attached again below with its columns.
    DBGridEh1->setDataSet(nullptr);
    ClientDataSet1.setData(list.data());
    const auto column = [](const char* field, const char* title, int width) {
        GridColumn c;
        c.fieldName = QString::fromUtf8(field);
        c.title = QString::fromUtf8(title);
        c.width = width;
        return c;
    };
    DBGridEh1->setDataSet(&ClientDataSet1,
                          {column("DB_Name", "账套名称", 140), column("rq", "创建日期", 100),
                           column("S_Name", "数据库名称", 110), column("ztbz", "默认账套", 80),
                           column("DB_Bz", "账套备注", 150)});
    if (ClientDataSet1.active()) ClientDataSet1.first();
    DBGridEh1->setFocus();
}

void TF_Account::chooseCurrent()
{
    // With no row to take, the dialog says so and stays open; only the exit button or Esc leaves
    // it then.
    if (!ClientDataSet1.active() || ClientDataSet1.isEmpty()) {
        ui::info(QStringLiteral("没有可供选择的账套！"));
        return;
    }
    // The row is taken before accept, so the caller finds the choice already made when exec
    // returns.
    takeAccount(ClientDataSet1);
    accept();
}

bool TF_Account::onF5()
{
    chooseCurrent();
    return true;
}

bool TF_Account::onEnter(QWidget* focused)
{
    // Focus may sit on the grid itself or on a widget inside it, hence both tests. Enter
    // elsewhere, for instance on the exit button, must not choose a set and goes to the base
    // class.
    if (focused && (focused == DBGridEh1 || DBGridEh1->isAncestorOf(focused))) {
        chooseCurrent();
        return true;
    }
    return FormBase::onEnter(focused);
}

void TF_Account::done(int result)
{
    // The base class closes the dialog first; the program is ended after that, and only for a
    // start-up dialog that was not accepted.
    FormBase::done(result);
    if (result != QDialog::Accepted && Tag == 0) endProcess();
}

}   // namespace qm
