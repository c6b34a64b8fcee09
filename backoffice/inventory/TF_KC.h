#pragma once
// The inventory page of the main window's navigation (frame F_KC1): picture buttons for the
// stock documents and links for the stock views, each checking its right and opening its form
// as a tab; the two stock-query entries press the main window's stock-query button.
#include <QWidget>
#include <span>

class QAbstractButton;

namespace qm {

namespace settings {
struct Target;
}

class TF_KC : public QWidget {
    Q_OBJECT
public:
    explicit TF_KC(QWidget* parent = nullptr);
    QWidget* RzPanel1;   // the button panel the main window centres
    QAbstractButton* command(const QString& name) const;
    // The page's commands as data: the picture buttons, then the links.
    static std::span<const settings::Target> buttons();
    static std::span<const settings::Target> links();
};

}   // namespace qm
