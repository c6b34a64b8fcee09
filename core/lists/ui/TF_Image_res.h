#pragma once
// The holiday greeting: a small window at the bottom right of the screen, above the other
// windows, that the operator closes with a click or Esc. It deletes itself when closed.
#include <QDate>
#include <QList>
#include <QWidget>

class QLabel;

namespace qm {

class TF_Image_res : public QWidget {
    Q_OBJECT
public:
    explicit TF_Image_res(QWidget* parent = nullptr);
    // Shows picture n (1 to 12) and hides the others.
    void showGreeting(int n);
    int shownGreeting() const;
    QList<QLabel*> pictures;   // I1 ... I12
    QLabel* Label1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// What the main window's one-shot greeting timer does: when the day is one of the twelve
// holidays, the greeting is shown (not modal) and returned; otherwise nothing is created.
TF_Image_res* showHolidayGreeting(const QDate& today = QDate::currentDate());

}   // namespace qm
