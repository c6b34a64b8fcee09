#pragma once
// TDM, the data module every program creates first: here the connection to the
// application server. Later subsystems add their own members.
#include "platform/dataset/DataSet.h"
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
    // Back-office operators, loaded when the sign-in dialog opens; after a sign-in its current
    // row is the operator signed in.
    DataSet CDS_Czy;
};

// The program's one data module (DM).
TDM& DM();

}   // namespace qm
