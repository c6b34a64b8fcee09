#pragma once
// Every form and frame class the back office opens by name, registered with the form registry
// (backoffice/mainwindow/FormRegistry.h): the main window's own forms and each subsystem's.
// The program calls it once at start, before the main window is created.
namespace qm {

void registerBackOfficeForms();

}   // namespace qm
