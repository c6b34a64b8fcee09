#pragma once
// The sales subsystem's frame and forms, registered by class name before the main window is
// created.
namespace qm {

void registerSalesForms();

}   // namespace qm
