#pragma once
// The purchase subsystem's frame and forms, registered by class name before the main window
// is created.
namespace qm {

void registerPurchaseForms();

}   // namespace qm
