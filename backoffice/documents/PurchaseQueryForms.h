#pragma once
// The purchase order and the purchase receipts and returns query, registered by class name so
// that the purchase page, the main menu and the purchase documents open them.
namespace qm::documents {

void registerPurchaseQueryForms();

}   // namespace qm::documents
