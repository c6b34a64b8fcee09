#pragma once
// The settings subsystem's frame and forms, registered with the main window's registry.

namespace qm {

// Call once at program start, before the main window is created.
void registerSettingsForms();

}   // namespace qm
