#pragma once
// The purchase page of the main window's navigation (frame F_Purchase1): picture buttons for
// the purchase documents and links for the purchase lists, each checking its right and
// opening its form by class name (the rows of purchaseButtons()/purchaseLinks()).
#include "backoffice/settings/SettingsButtons.h"
#include <QWidget>
#include <span>

class QAbstractButton;

namespace qm {

class TF_Purchase : public QWidget {
    Q_OBJECT
public:
    explicit TF_Purchase(QWidget* parent = nullptr);
    QWidget* RzPanel1;   // the button panel the main window centres
    QAbstractButton* command(const QString& name) const;
};

namespace purchase {

std::span<const settings::Target> purchaseButtons();
std::span<const settings::Target> purchaseLinks();

}   // namespace purchase

}   // namespace qm
