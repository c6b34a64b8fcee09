#pragma once
// Stocktake methods: Update_Kcpd_Temp (the count kept open on the server) and Save_KcPd (the
// differences booked through the posting engine).
#include "server/app/MethodDispatcher.h"

namespace qm::server {

// Before registerPostingHandlers, which guards every booking method left without work.
void registerStocktakeHandlers(MethodDispatcher& d);

}   // namespace qm::server
