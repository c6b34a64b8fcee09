#pragma once
// The member page of the main window's navigation (frame F_hygl1): seven picture buttons and
// four text links, each testing its right of the members rights string and opening its
// window (the table in TF_hygl.cpp). A window whose form is not registered yet is told by
// the registry when its entry is pressed.
#include "backoffice/settings/SettingsButtons.h"
#include <QWidget>
#include <span>

class QAbstractButton;

namespace qm {

namespace members {
std::span<const settings::Target> hubButtons();
std::span<const settings::Target> hubLinks();
// What pressing an entry does: its right, then its window ("会员销售跟踪分析" through the
// sales page's link "Label3" when the main window has it).
void runHubTarget(const settings::Target& target, QWidget* window);
}   // namespace members

class TF_hygl : public QWidget {
    Q_OBJECT
public:
    explicit TF_hygl(QWidget* parent = nullptr);

    QWidget* RzPanel1;   // the panel the main window places
    QAbstractButton* command(const QString& name) const;
};

}   // namespace qm
