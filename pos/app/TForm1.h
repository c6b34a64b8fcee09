#pragma once
// The counter's main window. Its creation runs the start-up wizard; the checkout screen
// itself is built on it later. For now it holds the status panes the sign-in fills, and the
// counter's data keys: Ctrl+1 the network switch, Ctrl+3 the download.
#include <QMainWindow>

namespace qm {
class StatusPanes;
}

namespace qm::pos {

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Shows the wizard modally; false when it was left (the program has then ended).
    bool FormCreate();

    StatusPanes* StatusBar1;

    // Ctrl+1: only on a network installation (pane 5 shows the data keys).
    void switchNetwork();
    // Ctrl+3
    void downloadServerData();

private:
    void showPane(int pane, const QString& text);
};

} // namespace qm::pos
