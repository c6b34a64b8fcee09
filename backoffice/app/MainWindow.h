#pragma once
// The back office's window after the sign-in, for now a plain frame with the status bar the
// shops know: operator, account set with the change link, branch and the function keys.
#include <QMainWindow>

class QLabel;

namespace qm {

class StatusPanes;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    StatusPanes* RzStatusBar1;
    QLabel* Label1;   // "点击更换账套"

    void Label1Click();
};

} // namespace qm
