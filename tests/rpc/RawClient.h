#pragma once
// A client driven frame by frame, for tests that must send what the proxy never would.
#include "platform/rpc/Link.h"
#include "tests/fixture/TestServer.h"

namespace qm::testing {

// A socket through the handshake with the server's password, signed in as user.
rpc::Socket rawSignedIn(const TestServer& server, const QByteArray& user = QByteArrayLiteral("raw-client"));

}   // namespace qm::testing
