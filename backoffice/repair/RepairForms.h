#pragma once
// The repair page and the repair forms by the class names the main window, the page and the
// sales page open them by.
namespace qm {
void registerRepairForms();
}
