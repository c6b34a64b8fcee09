#pragma once
// The cash-flow page of the main window's navigation (frame F_Money1): a picture and four
// picture buttons, each testing its right of the money rights string and opening its window
// modally (the rows of moneyButtons() in TF_Money.cpp). The main window centres RzPanel1,
// which is why it stands outside any layout of the frame.
#include "backoffice/settings/SettingsButtons.h"
#include <QWidget>
#include <span>

class QAbstractButton;
class QLabel;

namespace qm {

namespace cashflow {
std::span<const settings::Target> moneyButtons();
// The page's own picture: coins and a rising chart on a light card.
QPixmap moneyPicture(const QSize& size);
}   // namespace cashflow

class TF_Money : public QWidget {
    Q_OBJECT
public:
    explicit TF_Money(QWidget* parent = nullptr);

    QWidget* RzPanel1;   // the panel the main window centres
    QLabel* Image1;
    QAbstractButton* command(const QString& name) const;
};

// The page (frame class "TF_Money") and the profit statement "TF_Money_Jyqk", by class name.
void registerMoneyPage();

}   // namespace qm
