#pragma once
// The report forms by the class names the purchase and sales pages and the main menu open
// them by.
namespace qm {
void registerReportForms();
}
