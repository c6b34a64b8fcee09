/*
 * Builds the counter's main window around a status bar that mirrors the program's status panes,
 * and gives two shortcuts their actions. Pane texts arrive through a sink the constructor installs
 * and the destructor removes, and both go through showPane(). FormCreate() has to be called after
 * construction, and its result tells whether to go on.
 */
#include "pos/app/TForm1.h"
#include "pos/data/PosState.h"
#include "pos/data/ui/TF_Net_ZT.h"
#include "pos/data/ui/TF_Update_Server.h"
#include "pos/signin/ui/TF_dl_zt.h"
#include "core/forms/Widgets.h"
#include "core/session/Session.h"
#include <QApplication>
#include <QLabel>
#include <QShortcut>

namespace qm::pos {

namespace {
constexpr int kPaneWidths[] = {160, 200, 140, 200, 0};
} // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    resize(1024, 700);
    auto* centre = new QLabel(this);
    centre->setObjectName(QStringLiteral("Label_Checkout"));
    centre->setAlignment(Qt::AlignCenter);
    centre->setText(QStringLiteral("切换网络状态：Ctrl+1\n下载服务器数据：Ctrl+3"));
    setCentralWidget(centre);
    StatusBar1 = new StatusPanes(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    for (int w : kPaneWidths) StatusBar1->addPane(w);
    setStatusBar(StatusBar1);
    // Texts set before this window existed are fetched once here; later changes come through the
    // sink below.
    for (int pane = 1; pane <= 5; ++pane) showPane(pane, statusPaneText(StatusPane(pane)));
    setStatusPaneSink([this](StatusPane pane, const QString& text) { showPane(int(pane), text); });

    auto* net = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_1), this);
    connect(net, &QShortcut::activated, this, &TForm1::switchNetwork);
    auto* download = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_3), this);
    connect(download, &QShortcut::activated, this, &TForm1::downloadServerData);
}

// The sink's lambda holds this, so it must not outlive the window.
TForm1::~TForm1() { setStatusPaneSink({}); }

void TForm1::showPane(int pane, const QString& text)
{
    // Pane numbers start at 1 and the bar's indexes at 0: pane 5 is index 4, while 0 or 6 is
    // ignored.
    if (pane >= 1 && pane <= StatusBar1->paneCount()) StatusBar1->setPaneText(pane - 1, text);
}

bool TForm1::FormCreate()
{
    {
        TF_dl_zt wizard(this);
        if (wizard.exec() != QDialog::Accepted) return false;
    }
    setWindowTitle(QStringLiteral("[云岚]") + QStringLiteral("电脑销售管理系统POS端"));
    QApplication::setApplicationDisplayName(QStringLiteral("[云岚]") + QStringLiteral("电脑销售管理POS端"));
    return true;
}

void TForm1::switchNetwork()
{
    if (statusPaneText(StatusPane::DataKeys).isEmpty()) return;
    if (!openNetSwitch(this)) return;
    // Net_zt is read after the switch has returned, so the hint tells the new state: 2 is offline,
    // anything else online.
    setStatusPane(StatusPane::Hints,
                  posState().Net_zt == 2 ? QStringLiteral("网络状态：断网") : QStringLiteral("网络状态：联网"));
}

void TForm1::downloadServerData() { openUpdateServer(this); }

} // namespace qm::pos
