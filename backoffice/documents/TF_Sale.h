#pragma once
// The sales page of the main window's navigation (frame F_Sale1): picture buttons for the
// sales documents and links for the sales lists, each checking its right and opening its form
// (the rows of saleButtons()/saleLinks() in TF_Sale.cpp).
#include "backoffice/settings/SettingsButtons.h"
#include <QWidget>
#include <QColor>
#include <functional>
#include <span>

class QAbstractButton;

namespace qm {

class TF_Sale : public QWidget {
    Q_OBJECT
public:
    explicit TF_Sale(QWidget* parent = nullptr);
    QWidget* RzPanel1;   // the button panel the main window centres
    QAbstractButton* command(const QString& name) const;
    // 会员销售跟踪分析, which the members page runs too: member right 10, then its tab.
    static void Label3Click();
};

namespace sales {

// A target whose form class reads "Frame.Control" presses that control of the main window
// instead (the stock-query button "TForm1.AdvShapeButton3", a settings page button).
// A tab target whose `tag` is not 0 gets it as the docked form's "Kind" property once the tab
// is open or activated (the temporary list's kinds).
std::span<const settings::Target> saleButtons();
std::span<const settings::Target> saleLinks();
void runSaleTarget(const settings::Target& target, QWidget* parent);

// A navigation page's panel: a row of picture buttons (their tiles show glyph(hint) in
// `colour`) over a grid of text links, each running its target.
void layoutPage(QWidget* panel, std::span<const settings::Target> buttons, std::span<const settings::Target> links,
                const QColor& colour, const std::function<QString(const QString& hint)>& glyph);

}   // namespace sales

}   // namespace qm
