#pragma once
// The barcode label forms, registered with the main window's registry.

namespace qm {

// Call once at program start, before the main window is created.
void registerLabelForms();

}   // namespace qm
