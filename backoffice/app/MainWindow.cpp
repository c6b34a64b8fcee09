/*
 * Builds the back office frame: a centred title and a status bar whose texts come from the session
 * code. The constructor first copies the texts already set, then installs a sink that receives
 * later ones; the destructor takes the sink away again. A click on the link in the bar starts the
 * change of account set.
 */
#include "backoffice/app/MainWindow.h"
#include "core/forms/Widgets.h"
#include "core/session/Session.h"
#include "core/session/ui/SessionUi.h"
#include <QLabel>
#include <QVBoxLayout>

namespace qm {

namespace {
// Pane order in the status bar, left to right.
enum PaneIndex { OperatorPane, AccountPane, ChangePane, BranchPane, HintsPane };
} // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("云岚电脑销售管理系统"));
    resize(1100, 700);

    auto* centre = new QLabel(QStringLiteral("云岚电脑销售管理系统"), this);
    centre->setAlignment(Qt::AlignCenter);
    QFont big = centre->font();
    big.setPixelSize(30);
    centre->setFont(big);
    centre->setStyleSheet(QStringLiteral("color: #1d4e89; background: #f4f8fd;"));
    setCentralWidget(centre);

    RzStatusBar1 = new StatusPanes(this);
    // Panes are addressed by position, so these calls must keep the order of PaneIndex: the third
    // one added is ChangePane, index 2.
    RzStatusBar1->setObjectName(QStringLiteral("RzStatusBar1"));
    RzStatusBar1->addPane(200, QStringLiteral("当前操作员："));
    RzStatusBar1->addPane(220, QStringLiteral("当前账套："));
    RzStatusBar1->addPane(100);
    RzStatusBar1->addPane(200, QStringLiteral("所属分店："));
    RzStatusBar1->addPane(0, QStringLiteral("F2-客户管理 F3-库存状况 F4-营业报表 F6-提醒查询 F7-换班操作"));
    setStatusBar(RzStatusBar1);

    Label1 = RzStatusBar1->pane(ChangePane);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::RichText);
    // The link target is only a marker. QLabel opens no links by itself unless told to, and
    // reports this one through linkActivated.
    Label1->setText(QStringLiteral("<a href=\"change\" style=\"color:#c00000;\">点击更换账套</a>"));
    Label1->setCursor(Qt::PointingHandCursor);
    connect(Label1, &QLabel::linkActivated, this, &TForm1::Label1Click);

    // Texts set during the start-up, before this window listened, and every later one.
    const auto place = [this](StatusPane pane, const QString& text) {
        switch (pane) {
        case StatusPane::Operator: RzStatusBar1->setPaneText(OperatorPane, text); break;
        case StatusPane::AccountSet: RzStatusBar1->setPaneText(AccountPane, text); break;
        case StatusPane::Branch: RzStatusBar1->setPaneText(BranchPane, text); break;
        case StatusPane::Hints: RzStatusBar1->setPaneText(HintsPane, text); break;
        }
    };
    // Hints is left out, so the function key text given to its pane above stays until the sink
    // brings another.
    for (StatusPane pane : {StatusPane::Operator, StatusPane::AccountSet, StatusPane::Branch})
        if (const QString text = statusPaneText(pane); !text.isEmpty()) place(pane, text);
    setStatusPaneSink(place);
}

TForm1::~TForm1()
{
    // The installed sink holds this window's pointer, so it must be replaced before the window is
    // gone.
    setStatusPaneSink({});
}

void TForm1::Label1Click()
{
    // The category trees and SMS settings join the reload when the main window holds them.
    changeAccountSet();
}

} // namespace qm
