/*
 * Runs the start-up steps behind a splash window and catches the exceptions that would otherwise
 * leave the event loop. Showing the splash starts a timer; its first tick runs the whole sequence
 * in one call, from initialize to loadSms, and then accepts the dialog. Event processing between
 * the steps keeps the window painted while user input is held back. Errors from steps and from
 * event handlers end in the same message box.
 */
#include "core/session/ui/TF_Welcome.h"
#include "core/ui/UiService.h"
#include <QApplication>
#include <QDebug>
#include <QLinearGradient>
#include <QPainter>
#include <QEventLoop>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace qm {

namespace {

constexpr int kWidth = 520;
constexpr int kHeight = 300;

// User input stays queued rather than being dropped, so a click made during loading is delivered
// once the event loop takes input again.
void letMessagesRun() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

// A step that throws is shown like any error of the program, and the sequence goes on: the
// splash must close whatever one step did.
void run(const std::function<void()>& step)
{
    // Calling an empty std::function throws, so without this test each step left unset would show
    // an error box.
    if (!step) return;
    try {
        step();
    } catch (const std::exception& e) {
        ApplicationEvents1Exception(QString::fromUtf8(e.what()));
    } catch (...) {
        ApplicationEvents1Exception(QString());
    }
}

}   // namespace

void ApplicationEvents1Exception(const QString& message)
{
    qWarning().noquote() << "Unhandled error:" << message;
    const QString caption = QApplication::applicationDisplayName().isEmpty() ? QStringLiteral("云岚电脑销售")
                                                                             : QApplication::applicationDisplayName();
    // An empty message comes from the catch-all handlers, where the exception carries no text to
    // show.
    ui::messageBox(message.isEmpty() ? QStringLiteral("未知错误") : message, caption, ui::Icon::Error);
}

bool ProgramApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ApplicationEvents1Exception(QString::fromUtf8(e.what()));
    } catch (...) {
        ApplicationEvents1Exception(QString());
    }
    // An event whose handler threw counts as not handled; the event loop goes on with the next
    // one.
    return false;
}

QPixmap splashPicture(const QSize& size, const QColor& from, const QColor& to, const QString& title,
                      const QString& subtitle)
{
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.fillRect(pm.rect(), g);
    QFont big;
    big.setPixelSize(34);
    big.setBold(true);
    p.setFont(big);
    p.setPen(Qt::white);
    p.drawText(QRect(36, 60, size.width() - 72, 50), Qt::AlignLeft | Qt::AlignVCenter, title);
    QFont small;
    small.setPixelSize(16);
    p.setFont(small);
    p.setPen(QColor(255, 255, 255, 210));
    p.drawText(QRect(38, 112, size.width() - 72, 28), Qt::AlignLeft | Qt::AlignVCenter, subtitle);
    // The band covers the bottom 44 pixels. At a height of 300 it starts at 256, and the status
    // label, from 260 to 296, lies inside it.
    p.fillRect(QRect(0, size.height() - 44, size.width(), 44), QColor(0, 0, 0, 60));
    return pm;
}

TF_Welcome::TF_Welcome(StartUpSteps steps, QWidget* parent)
    : FormBase(QStringLiteral("F_Welcome"), QStringLiteral("云岚电脑销售"), parent), m_steps(std::move(steps))
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(kWidth, kHeight);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, kWidth, kHeight);
    if (m_steps.picture) {
        Image1->setPixmap(m_steps.picture(QSize(kWidth, kHeight)));
    } else {
        Image1->setStyleSheet(QStringLiteral("background: #1d4e89;"));
    }

    Label1 = new QLabel(QStringLiteral("正在启动....."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(24, kHeight - 40, kWidth - 48, 36);
    Label1->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    QFont f = Label1->font();
    f.setPixelSize(15);
    Label1->setFont(f);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TF_Welcome::Timer1Timer);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(kWidth / 2, kHeight / 2));
}

void TF_Welcome::showEvent(QShowEvent* event)
{
    FormBase::showEvent(event);
    // The first tick comes one second after showing, which gives the event loop time to paint the
    // splash before the steps block it.
    Timer1->start();
}

// Reporting the key as handled without closing keeps Escape from rejecting the dialog in the
// middle of the sequence.
bool TF_Welcome::onEscape() { return true; }

void TF_Welcome::setStatus(const QString& text)
{
    Label1->setText(text);
    // The next step may block the event loop, so the label is painted at once; an ordinary update
    // would show the text only after that step.
    Label1->repaint();
    emit statusChanged(text);
}

void TF_Welcome::Timer1Timer()
{
    // The timer repeats, and the pause and letMessagesRun both process events. If it still ran, a
    // second tick could start the whole sequence again inside the first.
    Timer1->stop();
    run(m_steps.initialize);
    setStatus(QStringLiteral("正在连接服务器...."));
    run(m_steps.openServer);
    // The local server needs a moment before it listens. The splash keeps painting meanwhile
    // (a plain sleep would leave it blank) but takes no input.
    if (m_steps.pauseMs > 0) {
        QEventLoop pause;
        QTimer::singleShot(m_steps.pauseMs, &pause, &QEventLoop::quit);
        pause.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // Connecting comes after the pause because the server must listen by then, and before the
    // account set and the parameters, which are read over this connection.
    run(m_steps.linkData);
    setStatus(QStringLiteral("正在加载账套信息...."));
    letMessagesRun();
    run(m_steps.selectAccount);
    setStatus(QStringLiteral("正在加载系统参数...."));
    run(m_steps.loadSetup);
    run(m_steps.loadTrees);
    letMessagesRun();
    setStatus(QStringLiteral("正在验证用户信息...."));
    run(m_steps.loadSms);
    letMessagesRun();
    accept();
}

}   // namespace qm
