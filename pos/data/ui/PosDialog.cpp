/*
 * Offers the dialog's function keys to functionKey before their target widget sees them; whatever
 * it leaves unused goes on to FormBase's filter.
 */
#include "pos/data/ui/PosDialog.h"
#include <QKeyEvent>

namespace qm::pos {

bool PosDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && isVisible()) {
        auto* ke = static_cast<QKeyEvent*>(event);
        auto* w = static_cast<QWidget*>(watched);
        const int key = ke->key();
        const bool ours = key == Qt::Key_F1 || key == Qt::Key_F2 || key == Qt::Key_F3 || key == Qt::Key_F4
            || key == Qt::Key_F6 || key == Qt::Key_F7;
        // With a modifier held, or a target outside this dialog's window, functionKey isn't asked:
        // Ctrl+F2 goes straight to FormBase.
        if (ours && ke->modifiers() == Qt::NoModifier && (w == this || isAncestorOf(w)) && functionKey(key))
            return true;
    }
    return FormBase::eventFilter(watched, event);
}

}   // namespace qm::pos
