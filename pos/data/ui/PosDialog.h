#pragma once
// The counter's dialogs are worked by function keys that the form sees before the control with
// the focus (an open drop-down, say): F1 to F4, F6 and F7 go to functionKey first; Esc, F5,
// F8 to F10 and Enter are FormBase's.
#include "core/forms/FormBase.h"

namespace qm::pos {

class PosDialog : public FormBase {
    Q_OBJECT
public:
    using FormBase::FormBase;

protected:
    // True when the key was used.
    virtual bool functionKey(int key) = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}   // namespace qm::pos
