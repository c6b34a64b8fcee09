#include "core/docs/Amounts.h"
#include "core/net/U_Public.h"
#include "platform/report/UpperMoney.h"
#include "platform/types/Format.h"
#include <optional>

namespace qm {

QString UpperMoney(double amount)
{
    // The "0.00" text first, so that the amount is rounded once, straight to fen, and not
    // to ten-thousandths on the way (0.004999 stays 0.00).
    const std::optional<Currency> fen = Currency::parse(fmt::fixed2(amount));
    if (!fen) return {};
    return report::upperMoney(*fen);
}

Currency Get_khxsje(const QString& dw_id, const QString& p_id, int zt)
{
    PublicState& s = pub();
    Currency price;
    if (!callServerChecked(
            [&] { return s._Server.pos()->Get_Zjsj(s.Client_Database, s.Result_Str, price, p_id, dw_id, zt); }))
        return Currency();
    return price;
}

}   // namespace qm
