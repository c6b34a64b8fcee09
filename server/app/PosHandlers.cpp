// What the point of sale asks of the server for itself: the counter operators it keeps in its
// local file, so that it can sign them in while the server cannot be reached.
#include "server/app/MethodDispatcher.h"
#include "platform/dataset/PacketCodec.h"
#include "platform/password/PasswordHash.h"
#include "platform/sql/SqlDatabase.h"

namespace qm::server {

namespace {

int passwordColumn(const qm::PacketContent& p)
{
    for (int i = 0; i < p.fields.size(); ++i)
        if (p.fields[i].name.compare(QStringLiteral("U_Pass"), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// The one reply that carries password hashes: the counter checks a password offline against
// them. A password still in clear is hashed in the table first, so no clear one leaves.
int selectPosCzy(CallContext& c)
{
    const QString select = QStringLiteral("select * from Users where U_Qt <> 0 order by auto_id");
    qm::sql::Result r = c.db->queryNative(select);
    if (!r.ok) return c.refuse(r.error);
    const int pass = passwordColumn(r.packet);
    if (pass < 0) return c.refuse(QStringLiteral("操作员表没有密码列！"));
    bool rehashed = false;
    for (const auto& row : r.packet.rows) {
        const QString stored = row[std::size_t(pass)].toString();
        if (stored.isEmpty() || isPasswordHash(stored)) continue;
        const qm::sql::Result w = c.db->execNative(
            QStringLiteral("update Users set U_Pass = ?1 where auto_id = ?2"), {hashPassword(stored), row[0]});
        if (!w.ok) return c.refuse(w.error);
        rehashed = true;
    }
    if (rehashed) {
        r = c.db->queryNative(select);
        if (!r.ok) return c.refuse(r.error);
    }
    c.set("v1", rpc::Variant::packet(qm::PacketCodec::encode(r.packet)));
    c.setReply(QString());
    return 0;
}

} // namespace

void registerPosHandlers(MethodDispatcher& d)
{
    d.registerHandler("Select_PosCzy", selectPosCzy);
}

} // namespace qm::server
