#pragma once
// Moving the counter between online and offline work during a run (TF_Net_ZT). Online uses the
// endpoint the wizard stored in SysSetup.ini [Server], not what the wizard's fields showed.
#include <QString>

namespace qm::pos {

// "测试连接": tells the outcome; a successful online test leaves its connection open.
void testNetwork(bool online);

enum class SwitchOutcome { Switched, StayOpen, ClosedUnchanged };
// "确定": online connects (a failure keeps the dialog open, Net_zt unchanged); after an offline
// start it then chooses the account set as the download does, and the operator signs in on the
// new connection as the first sign-in did, so the guarded server methods accept its calls; a
// refusal is told with the server's reason and keeps the dialog open, Net_zt unchanged.
// Offline opens the local file; a failure, or a file without the download offline work reads
// (offlineRefusal), is told and the dialog still closes with Net_zt unchanged.
SwitchOutcome switchNetwork(bool online);

// SysSetup.ini [Server] S_Name and S_Port (default "8080").
void storedEndpoint(QString& host, QString& port);

}   // namespace qm::pos
