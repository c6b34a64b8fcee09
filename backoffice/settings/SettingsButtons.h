#pragma once
// The buttons of the settings page (frame TF_Setup, embedded as F_Setup1) and of the dialog
// "其它设置" (TF_Set_Other) as data: what each checks and what it opens. A form that is not
// registered yet is told by the registry when its button is pressed.
#include "core/session/Rights.h"
#include <span>

class QColor;
class QPushButton;
class QToolButton;
class QWidget;

namespace qm::settings {

enum class Opens {
    Tab,       // Load_TabSheet(formClass, formName)
    Modal,     // created under the hourglass, shown modally, freed
    Message,   // an information box with `message`, nothing else
};

struct Target {
    const char* control;          // the button's objectName (TF_Setup) or caption (TF_Set_Other)
    const char* hint;             // tooltip of the page's picture buttons
    const rights::Right* right;   // nullptr: no check
    const char* formClass;
    const char* formName;   // tab name (Opens::Tab)
    Opens opens;
    int page = -1;   // tab forms: page of their page control to show, -1 none
    int tag = 0;     // modal forms: the form's "Tag" property (line-list kind)
    const char* message = nullptr;
    bool hidden = false;
    bool hideFirstPage = false;   // tab forms: their page control's first page hidden, also when already open
};

std::span<const Target> setupButtons();   // TF_Setup, sixteen picture buttons
std::span<const Target> otherButtons();   // TF_Set_Other, a column of buttons

// A module page's controls for a target: the 64-pixel picture tile showing `glyph`, and the
// text link captioned with the hint; each named by the target's control.
QToolButton* makeTargetTile(QWidget* parent, const Target& target, const QString& glyph, const QColor& colour);
QPushButton* makeTargetLink(QWidget* parent, const Target& target);

// The rights check, then the target: false when refused or the form is not there.
bool openTarget(const Target& target, QWidget* parent = nullptr);

}   // namespace qm::settings
