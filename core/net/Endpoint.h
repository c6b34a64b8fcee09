#pragma once
// The endpoint LinkData tries first comes from GetServer: SysSetup.ini [user] server_name and
// server_port, or what the program's own reader gives (the front desk's single-machine rule).
#include <QString>
#include <functional>

namespace qm {

using EndpointReader = std::function<bool(QString& server_name, QString& server_port)>;
void setEndpointReader(EndpointReader reader);

}   // namespace qm
