#pragma once
// The main window's menu bar as one table: each item, how it runs (a module frame's control,
// its own rights test and form, a top-panel button), the right, the form class and whether it
// docks as a tab or shows modally. A "via" item clicks its frame's control, which tests and
// opens; while that frame is not installed the item does the same from its row.
#include "core/session/Rights.h"
#include <span>

class QMenuBar;

namespace qm {

class FormBase;
class TForm1;

namespace menu {

enum class Way {
    Via,         // click frame.control
    Direct,      // test the right, open the form through the registry
    TopButton,   // click the main window's top-panel button `control`
    Help,        // the help document beside the program
    Separator,
    Hidden,   // shown nowhere, no action
};

struct Item {
    const char* menu;
    const char* caption;
    Way way;
    const char* frame = nullptr;     // Via: the frame (F_Sale1); TopButton: nullptr
    const char* control = nullptr;   // Via, TopButton: the control clicked
    const rights::Right* right = nullptr;
    const char* formClass = nullptr;
    const char* tabName = nullptr;   // nullptr: modal
    int tag = 0;                     // TF_Ys_Set's list
    int page = -1;                   // a tab form's page shown
};

std::span<const Item> items();

// Builds the seven menus on the bar; each action's objectName is its caption.
void build(QMenuBar* bar, TForm1* window);
// Runs an item as its click does.
void run(const Item& item, TForm1* window);

}   // namespace menu
}   // namespace qm
