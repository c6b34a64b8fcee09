/*
 * Checks how a date becomes a greeting number, how the greeting window behaves and how the
 * pictures are drawn. The number links the three: greetingNumber gives 1 to 12 or 0 for none, the
 * window shows the label of that number, and picture draws it. The date test needs no application;
 * the others call app first, which makes one for the whole run.
 */
#include "core/lists/Greeting.h"
#include "core/lists/ui/GreetingPictures.h"
#include "core/lists/ui/TF_Image_res.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using namespace qm;

namespace {

// QApplication keeps references to argc and argv, so both are static and live as long as it does.
// It is made at the first call and kept until the process ends.
QApplication& app()
{
    static int argc = 1;
    static char name[] = "qm_lists_test";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

// Goes by object name and counts hidden windows too, so a greeting that was built but not shown
// would still be noticed.
int topLevelGreetings()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("F_Image_res")) ++n;
    return n;
}

}   // namespace

TEST(Greeting, TwelveDaysByBothCalendars)
{
    const struct {
        QDate day;
        int expected;
    } cases[] = {
        {QDate(2024, 6, 10), 1},   // lunar 05-05
        {QDate(2024, 3, 8), 2},
        {QDate(2024, 10, 1), 3},
        {QDate(2024, 5, 1), 4},
        {QDate(2024, 2, 14), 5},
        {QDate(2024, 2, 10), 6},   // lunar new year
        {QDate(2024, 4, 1), 7},
        {QDate(2024, 1, 1), 8},
        {QDate(2024, 2, 24), 9},   // lunar 01-15
        {QDate(2024, 3, 12), 10},
        {QDate(2024, 9, 17), 11},    // lunar 08-15
        {QDate(2024, 10, 11), 12},   // lunar 09-09
        // Two holidays on one day: the later entry greets.
        {QDate(2020, 10, 1), 11},   // national day and mid-autumn
        {QDate(2010, 2, 14), 6},    // valentine's day and the lunar new year
        {QDate(2024, 3, 13), 0},
        {QDate(2024, 12, 31), 0},
        {QDate(1890, 1, 1), 8},   // before the lunar table: the solar days still count
        {QDate(), 0},
    };
    // Where two holidays meet, both numbers apply: 3 and 11 on 2020-10-01, 5 and 6 on 2010-02-14;
    // the higher one is expected. A null date gives 0.
    for (const auto& c : cases)
        EXPECT_EQ(greeting::greetingNumber(c.day), c.expected) << c.day.toString(Qt::ISODate).toStdString();
}

TEST(Greeting, NoWindowOnAnOrdinaryDay)
{
    app();
    // Compared with the number before the call, so a window left by another test does not matter.
    const int before = topLevelGreetings();
    EXPECT_EQ(showHolidayGreeting(QDate(2024, 3, 13)), nullptr);
    EXPECT_EQ(topLevelGreetings(), before);
}

TEST(Greeting, HolidayShowsItsPictureBottomRightAndClosesItselfOnEscOrClick)
{
    app();
    // The first round closes the window with Esc, the second with a click on Label1.
    for (int how = 0; how < 2; ++how) {
        // A QPointer turns null when its object is deleted, which is what the last check asks; a
        // plain pointer would dangle.
        QPointer<TF_Image_res> w = showHolidayGreeting(QDate(2020, 10, 1));
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->shownGreeting(), 11);
        // National day also falls on this date, so its label I3 must be hidden while I11 shows.
        EXPECT_FALSE(w->findChild<QLabel*>(QStringLiteral("I3"))->isVisible());
        EXPECT_TRUE(w->findChild<QLabel*>(QStringLiteral("I11"))->isVisible());
        EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(w->size(), QSize(487, 365));
        // The available area leaves out space the desktop reserves, such as a task bar.
        const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_EQ(w->frameGeometry().bottomRight(), work.bottomRight());
        if (how == 0) QTest::keyClick(w, Qt::Key_Escape);
        else QTest::mouseClick(w->Label1, Qt::LeftButton);
        QTest::qWait(0);
        // A deferred delete waits for an event loop to return, and a test has none, so it is
        // delivered by hand before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull()) << "the window frees itself when closed";
    }
}

TEST(Greeting, EveryPictureIsDrawnWithItsCloseMark)
{
    app();
    for (int n = 1; n <= greeting::kCount; ++n) {
        const QImage img = greeting::picture(n).toImage();
        ASSERT_EQ(img.size(), QSize(487, 365)) << n;
        // The mark's centre is drawn white, unlike any background.
        const QPoint c = greeting::closeMarkRect().center();
        EXPECT_EQ(img.pixelColor(c).lightness() > 200, true) << n;
        // Each picture is compared with the one before it, so a number that falls back to its
        // neighbour's drawing is found.
        if (n > 1) {
            EXPECT_NE(img, greeting::picture(n - 1).toImage()) << n;
        }
    }
    // Numbers just outside 1 to 12 give a null picture.
    EXPECT_TRUE(greeting::picture(0).isNull());
    EXPECT_TRUE(greeting::picture(13).isNull());
}
