#pragma once
// The sales query, the sales return and the courier forms, registered by class name so that
// the sales page, the main menu and the sale form open them.
namespace qm::documents {

void registerSalesQueryForms();

}   // namespace qm::documents
