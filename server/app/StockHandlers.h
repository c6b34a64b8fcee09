#pragma once
// Stock methods: Update_ChangeCB (a new average cost of one goods item in one warehouse,
// through the engine, logged in CB_Change and UseLog), Update_KbSp and Update_CfSp (bundling and splitting through
// the posting engine).
#include "server/app/MethodDispatcher.h"

namespace qm::server {

// Before registerPostingHandlers, which guards every booking method left without work.
void registerStockHandlers(MethodDispatcher& d);

}   // namespace qm::server
