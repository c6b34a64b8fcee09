#pragma once
// The settings page of the main window's navigation (frame F_Setup1): sixteen picture buttons
// with hints, each checking its right and opening its form (SettingsButtons.h).
#include <QWidget>

class QToolButton;

namespace qm {

class TF_Setup : public QWidget {
    Q_OBJECT
public:
    explicit TF_Setup(QWidget* parent = nullptr);

    QWidget* RzPanel1;   // the button panel the main window centres
    QToolButton* button(const QString& name) const;
};

// "其它设置": a column of buttons running the settings commands.
class FormBase;
FormBase* createSetOther();

}   // namespace qm
