/*
 * Gets the shop's server, then fills the shared CDS_Czy with the operators before signing admin in
 * from that same set with the server's own password; a refused sign-in marks the benchmark
 * skipped.
 */
#include "bench/desk/DeskShop.h"
#include "assembly/app/DeskStartUp.h"
#include "assembly/sheet/DeskSession.h"
#include "core/net/DataModule.h"
#include "core/session/Session.h"
#include "tests/fixture/TestServer.h"

namespace qm::bench {

bool deskShopReady(benchmark::State& state, const ServerOptions& shop)
{
    ShopServer* s = shopServer(state, shop);
    if (!s) return false;
    desk::loadOperators(DM().CDS_Czy);
    if (desk::signIn(DM().CDS_Czy, QStringLiteral("admin"), s->server().adminPassword()) != SignInResult::Done) {
        state.SkipWithError("the sign-in was refused");
        return false;
    }
    return true;
}

}   // namespace qm::bench
