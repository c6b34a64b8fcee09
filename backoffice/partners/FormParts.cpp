/*
 * Builds buttons and labels that carry an object name, and reports a refused input before moving
 * the focus to the box concerned.
 */
#include "backoffice/partners/FormParts.h"
#include "core/ui/UiService.h"
#include <QLabel>
#include <QPushButton>

namespace qm::partners {

QPushButton* namedButton(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // In a dialog Qt would otherwise let Enter press such a button, which would compete with the
    // forms' own Enter handling.
    b->setAutoDefault(false);
    return b;
}

QLabel* namedLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

void refuseInput(const QString& text, QWidget* focus)
{
    ui::info(text);
    if (focus) focus->setFocus();
}

}   // namespace qm::partners
