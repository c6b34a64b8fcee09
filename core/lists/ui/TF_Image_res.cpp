/*
 * Shows one of a set of holiday pictures in a frameless window. The constructor loads the whole
 * set as hidden labels stacked in the same place, with the close mark over them; showGreeting then
 * reveals one. showHolidayGreeting asks greetingNumber for the day's picture and builds the window
 * only when the number is not 0. Clicks on the labels reach the window through its event filter.
 */
#include "core/lists/ui/TF_Image_res.h"

#include "core/lists/Greeting.h"
#include "core/lists/ui/GreetingPictures.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

namespace qm {

TF_Image_res::TF_Image_res(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
{
    setObjectName(QStringLiteral("F_Image_res"));
    // The window must come from new, and a pointer to it is dead after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(greeting::kPictureWidth, greeting::kPictureHeight);
    for (int n = 1; n <= greeting::kCount; ++n) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("I%1").arg(n));
        label->setPixmap(greeting::picture(n));
        label->setGeometry(0, 0, greeting::kPictureWidth, greeting::kPictureHeight);
        label->hide();
        label->installEventFilter(this);
        pictures << label;
    }
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Label1->setCursor(Qt::PointingHandCursor);
    Label1->setToolTip(QStringLiteral("关闭"));
    Label1->setGeometry(greeting::closeMarkRect());
    Label1->installEventFilter(this);
    Label1->raise();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The available area leaves out the task bar. With an area 1920 wide from x 0 and a window
        // 400 wide, x is 1520.
        const QRect work = screen->availableGeometry();
        move(work.x() + work.width() - width(), work.y() + work.height() - height());
    }
}

void TF_Image_res::showGreeting(int n)
{
    // List index 0 holds picture 1; a number outside the list hides them all.
    for (int i = 0; i < pictures.size(); ++i) pictures[i]->setVisible(i + 1 == n);
    Label1->raise();
}

// isHidden looks at the label's own flag, so the answer holds even before the window is shown; 0
// means no picture is chosen.
int TF_Image_res::shownGreeting() const
{
    for (int i = 0; i < pictures.size(); ++i)
        if (!pictures[i]->isHidden()) return i + 1;
    return 0;
}

bool TF_Image_res::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease
        && (watched == Label1 || pictures.contains(static_cast<QLabel*>(watched)))) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TF_Image_res::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

TF_Image_res* showHolidayGreeting(const QDate& today)
{
    const int n = greeting::greetingNumber(today);
    if (n == 0) return nullptr;
    auto* window = new TF_Image_res;
    window->showGreeting(n);
    window->show();
    return window;
}

}   // namespace qm
