/*
 * Creates the one TDM on the first call of DM and presets its connection's driver, protocol and
 * context.
 */
#include "core/net/DataModule.h"

namespace qm {

TDM::TDM()
{
    Con1.setParam(QStringLiteral("DriverName"), QStringLiteral("DataSnap"));
    Con1.setParam(QStringLiteral("CommunicationProtocol"), QStringLiteral("tcp/ip"));
    Con1.setParam(QStringLiteral("DatasnapContext"), QStringLiteral("datasnap/"));
}

TDM& DM()
{
    static TDM dm;
    return dm;
}

}   // namespace qm
