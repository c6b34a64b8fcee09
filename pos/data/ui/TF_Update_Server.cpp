/*
 * Shows the download choices in a modal dialog and runs the download on request. The dialog holds
 * no download state itself: Panel has the ticks, log and progress, and startClick runs it and
 * reports the result. F5 goes through the start button, and F4 rejects as the exit button does. A
 * finished download leaves the dialog open, so another can follow.
 */
#include "pos/data/ui/TF_Update_Server.h"
#include "pos/data/ui/UpdatePanel.h"
#include "core/ui/UiService.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::pos {

TF_Update_Server::TF_Update_Server(QWidget* parent)
    : PosDialog(QStringLiteral("F_Update_Server"), QStringLiteral("下载服务器数据"), parent)
{
    resize(520, 380);
    auto* l = new QVBoxLayout(this);
    Panel = new UpdatePanel(QStringLiteral("选择下面要更新的内容"), this);
    l->addWidget(Panel);
    auto* row = new QHBoxLayout;
    row->addStretch();
    Button_Start = new QPushButton(QStringLiteral("开始下载(F5)"), this);
    Button_Start->setObjectName(QStringLiteral("Button_Start"));
    Button_Exit = new QPushButton(QStringLiteral("退出(F4)"), this);
    Button_Exit->setObjectName(QStringLiteral("Button_Exit"));
    for (QPushButton* b : {Button_Start, Button_Exit}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    l->addLayout(row);
    connect(Button_Start, &QPushButton::clicked, this, &TF_Update_Server::startClick);
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Update_Server::startClick()
{
    // The argument is evaluated first, so the message appears once the download has ended and the
    // panel's BusyCursor has been destroyed.
    ui::info(Panel->run() ? QStringLiteral("更新完成！") : QStringLiteral("更新数据时出现错误，请查看日志！"));
}

bool TF_Update_Server::onF5()
{
    Button_Start->click();
    return true;
}

bool TF_Update_Server::functionKey(int key)
{
    if (key != Qt::Key_F4) return false;
    reject();
    return true;
}

void openUpdateServer(QWidget* parent)
{
    TF_Update_Server dialog(parent);
    dialog.exec();
}

}   // namespace qm::pos
