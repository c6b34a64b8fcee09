/*
 * Decides for each SQL text, password check and operator registration whether the local file or
 * the server answers, by Net_zt at the moment of the call. installPosRouting hands core/net two
 * functions that take a text while offline and decline it otherwise. localSelect and localExec do
 * the local work without showing anything; the installed functions show their errors.
 */
#include "pos/data/Routing.h"
#include "pos/data/LocalDatabase.h"
#include "pos/data/PosState.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/PacketCodec.h"
#include "platform/password/PasswordHash.h"
#include "platform/sql/SqlDatabase.h"
#include <limits>

namespace qm::pos {

namespace {

const QString kLocalPrefix = QStringLiteral("本地提示：");
const QString kNotOpen = QStringLiteral("本地数据库没有打开");

void tell(const QString& error) { ui::showMessage(kLocalPrefix + QChar(13) + error); }

}   // namespace

bool localSelect(const QString& sqlText, DataSet& target, QString* error)
{
    sql::Database* db = localDatabase();
    if (!db) {
        if (error) *error = kNotOpen;
        return false;
    }
    // The rows go from SQLite straight into the packet the data set loads; the local file has
    // no reply cap.
    QByteArray packet;
    // The largest qint64 as the limit means that no result is cut short for its size.
    const sql::Result r = db->queryPacket(sqlText, std::numeric_limits<qint64>::max(), &packet);
    if (!r.ok) {
        if (error) *error = r.error;
        return false;
    }
    try {
        target.setIndexName(QString());
        target.setData(packet);
    } catch (const std::exception& e) {
        // A packet that cannot be loaded becomes the same false and error text as a failing query,
        // so callers have one failure path.
        if (error) *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

bool localExec(const QString& sqlText, QString* error)
{
    sql::Database* db = localDatabase();
    if (!db) {
        if (error) *error = kNotOpen;
        return false;
    }
    const sql::Result r = db->exec(sqlText);
    if (!r.ok && error) *error = r.error;
    return r.ok;
}

void installPosRouting()
{
    SqlRoute route;
    // nullopt declines the text and leaves it to the server; true or false means it was handled
    // here, even when it failed.
    route.select = [](const QString& text, DataSet& target) -> std::optional<bool> {
        if (!offline()) return std::nullopt;
        QString error;
        if (localSelect(text, target, &error)) return true;
        tell(error);
        return false;
    };
    route.exec = [](const QString& text) -> std::optional<bool> {
        if (!offline()) return std::nullopt;
        QString error;
        if (localExec(text, &error)) return true;
        tell(error);
        return false;
    };
    setSqlRoute(std::move(route));
}

bool verifyOperatorPassword(const QString& name, const QString& typedText)
{
    // The operator editor stores passwords trimmed, so the typed one is compared trimmed.
    const QString typed = typedText.trimmed();
    if (!offline()) {
        PublicState& s = pub();
        const std::optional<int> r = callServer([&] {
            OleVariant unused;
            return s._Server.pos()->Yz_use(s.Client_Database, name, typed, s.Result_Str, unused);
        });
        // Both are needed: r is empty when the call itself did not come through, and 0 is the one
        // result that accepts the password.
        return r && *r == 0;
    }
    sql::Database* db = localDatabase();
    if (!db) return false;
    // The binary collation compares the name exactly, so "Admin" does not find the row of "admin".
    const sql::Result r = db->queryNative(QStringLiteral("select U_Pass from Users where U_Name = ?1 collate binary"),
                                          {name});
    if (!r.ok || r.packet.rows.empty()) return false;
    const QString stored = r.packet.rows[0][0].toString();
    // This comes before the hash test because an empty text is no hash and would otherwise refuse
    // an operator who has no password.
    if (stored.isEmpty()) return typed.isEmpty();
    return isPasswordHash(stored) && verifyPassword(typed, stored);
}

bool Czy_dl()
{
    if (offline()) return true;
    PublicState& s = pub();
    const std::optional<int> r = callServer(
        [&] { return s._Server.pos()->czydl(s.Client_Database, s.Result_Str, s.U_Name, s.sGUID, kClientVersion); });
    if (!r) return false;
    // Each nonzero result shows its text, accepted or not; czydlAccepted alone decides what is
    // returned.
    if (*r != 0) ui::showMessage(QStringLiteral("服务器返回提示！") + s.Result_Str);
    return czydlAccepted(*r);
}

}   // namespace qm::pos
