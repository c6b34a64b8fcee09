#pragma once
// The repair page of the main window's navigation (frame F_Wxgl1): a picture and eleven picture
// buttons, each testing its character of the repair rights string and opening its list as a tab
// (the rows of repairButtons()). The main window places RzPanel2, which is why it stands
// outside any layout of the frame.
#include "backoffice/settings/SettingsButtons.h"
#include <QWidget>
#include <span>

class QAbstractButton;
class QLabel;

namespace qm {

namespace repair {
std::span<const settings::Target> repairButtons();
// The page's own picture: a laptop with a wrench on a light card.
QPixmap repairPicture(const QSize& size);
}   // namespace repair

class TF_Wxgl : public QWidget {
    Q_OBJECT
public:
    explicit TF_Wxgl(QWidget* parent = nullptr);

    QWidget* RzPanel2;   // the panel the main window places
    QLabel* Image1;
    QAbstractButton* command(const QString& name) const;
};

}   // namespace qm
