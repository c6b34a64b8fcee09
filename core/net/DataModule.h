#pragma once
// TDM, the data module every program creates first: here the connection to the
// application server. Later subsystems add their own members.
#include "platform/rpc/Connection.h"

namespace qm {

class TDM {
public:
    TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    // Parameters HostName, Port, DSAuthenticationUser and DSAuthenticationPassword are set by
    // Load_Server before every open.
    rpc::Connection Con1;
};

// The program's one data module (DM).
TDM& DM();

} // namespace qm
