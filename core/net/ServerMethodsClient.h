#pragma once
// TServerMethods1Client: the client proxy of the application server's method set. Every
// method is generated from the one list in core/catalogue/ServerMethods.h and follows the
// one pattern: on its first call create, type, name and prepare its command; set every
// parameter by ordinal; execute once; read back the var parameters and then the result from
// the ordinal after the last parameter. The proxy catches nothing and decides nothing.
//
// The point of sale's and the front desk's proxies lack the methods the list marks as absent
// for them: PosServerMethodsClient has what every program has, DeskServerMethodsClient adds
// the front desk's own, TServerMethods1Client (the back office's) adds the rest.
#include "core/catalogue/ServerMethods.h"
#include "platform/rpc/Connection.h"
#include "platform/rpc/Variant.h"
#include "platform/types/Currency.h"
#include <QDateTime>
#include <QString>
#include <array>
#include <memory>

namespace qm {

using OleVariant = rpc::Variant;

namespace net::detail {
template <class T> struct In {
    const T& v;
};
template <class T> struct Out {
    T& v;
};
template <class T> In<T> in(const T& v) { return {v}; }
template <class T> Out<T> out(T& v) { return {v}; }

inline void put(rpc::Parameter& p, const QString& v) { p.setWideString(v); }
inline void put(rpc::Parameter& p, int v) { p.setInt32(v); }
inline void put(rpc::Parameter& p, qm::Currency v) { p.setAsCurrency(v); }
inline void put(rpc::Parameter& p, bool v) { p.setBoolean(v); }
inline void put(rpc::Parameter& p, const QDateTime& v) { p.setAsDateTime(v); }
inline void put(rpc::Parameter& p, const OleVariant& v) { p.setAsVariant(v); }

inline void take(const rpc::Parameter& p, QString& v) { v = p.getWideString(); }
inline void take(const rpc::Parameter& p, int& v) { v = p.getInt32(); }
inline void take(const rpc::Parameter& p, qm::Currency& v) { v = p.getAsCurrency(); }
inline void take(const rpc::Parameter& p, bool& v) { v = p.getBoolean(); }
inline void take(const rpc::Parameter& p, OleVariant& v)
{
    const OleVariant temp = p.getAsVariant();
    v = temp;
}

template <class T> void set(rpc::Parameter& p, const In<T>& a) { put(p, a.v); }
template <class T> void set(rpc::Parameter& p, const Out<T>& a) { put(p, static_cast<const T&>(a.v)); }
template <class T> void readBack(const rpc::Parameter&, const In<T>&) {}
template <class T> void readBack(const rpc::Parameter& p, const Out<T>& a) { take(p, a.v); }
}   // namespace net::detail

class ServerMethodsCore {
public:
    // Binds the proxy to an open connection; throws rpc::RpcError when there is none. The
    // proxy owns the commands it prepares.
    explicit ServerMethodsCore(rpc::Connection* connection);
    virtual ~ServerMethodsCore();
    ServerMethodsCore(const ServerMethodsCore&) = delete;
    ServerMethodsCore& operator=(const ServerMethodsCore&) = delete;

    rpc::Connection* connection() const { return m_connection; }
    catalogue::Program program() const { return m_program; }

    // The command of a method: empty until the method's first call.
    const rpc::Command* commandOf(catalogue::MethodId id) const { return m_commands[std::size_t(id)].get(); }
    int commandCount() const;

protected:
    ServerMethodsCore(rpc::Connection* connection, catalogue::Program program);

    template <class R, class... A> R call(catalogue::MethodId id, const A&... args)
    {
        rpc::Command& c = command(id);
        int ordinal = 0;
        (net::detail::set(c.parameter(ordinal++), args), ...);
        c.executeUpdate();
        ordinal = 0;
        (net::detail::readBack(c.parameter(ordinal++), args), ...);
        R result{};
        net::detail::take(c.parameter(ordinal), result);
        return result;
    }

private:
    rpc::Command& command(catalogue::MethodId id);

    rpc::Connection* m_connection;
    catalogue::Program m_program;
    std::array<std::unique_ptr<rpc::Command>, catalogue::kMethodCount> m_commands;
};

#define QM_PX_T_S const QString&
#define QM_PX_T_VS QString&
#define QM_PX_T_I int
#define QM_PX_T_VI int&
#define QM_PX_T_C ::qm::Currency
#define QM_PX_T_VC ::qm::Currency&
#define QM_PX_T_B bool
#define QM_PX_T_VB bool&
#define QM_PX_T_D const QDateTime&
#define QM_PX_T_P const ::qm::OleVariant&
#define QM_PX_T_VP ::qm::OleVariant&
#define QM_PX_T_V const ::qm::OleVariant&
#define QM_PX_T_VV ::qm::OleVariant&
#define QM_PX_A_S(n) ::qm::net::detail::in(n)
#define QM_PX_A_I(n) ::qm::net::detail::in(n)
#define QM_PX_A_C(n) ::qm::net::detail::in(n)
#define QM_PX_A_B(n) ::qm::net::detail::in(n)
#define QM_PX_A_D(n) ::qm::net::detail::in(n)
#define QM_PX_A_P(n) ::qm::net::detail::in(n)
#define QM_PX_A_V(n) ::qm::net::detail::in(n)
#define QM_PX_A_VS(n) ::qm::net::detail::out(n)
#define QM_PX_A_VI(n) ::qm::net::detail::out(n)
#define QM_PX_A_VC(n) ::qm::net::detail::out(n)
#define QM_PX_A_VB(n) ::qm::net::detail::out(n)
#define QM_PX_A_VP(n) ::qm::net::detail::out(n)
#define QM_PX_A_VV(n) ::qm::net::detail::out(n)
#define QM_PX_DECL_(kind, pname) QM_PX_T_##kind pname
#define QM_PX_DECL(p) QM_PX_DECL_ p
#define QM_PX_ARG_(kind, pname) QM_PX_A_##kind(pname)
#define QM_PX_ARG(p) QM_PX_ARG_ p
#define QM_PX_RES_INT int
#define QM_PX_RES_BOOK int
#define QM_PX_RES_STR QString
#define QM_PX_METHOD(name, result, ...) \
    QM_PX_RES_##result name(QM_PP_FOR_EACH(QM_PX_DECL, __VA_ARGS__)) \
    { \
        return call<QM_PX_RES_##result>(::qm::catalogue::MethodId::name, QM_PP_FOR_EACH(QM_PX_ARG, __VA_ARGS__)); \
    }
#define QM_PX_SKIP(...)
#define QM_PX_POS_ALL QM_PX_METHOD
#define QM_PX_POS_DESK QM_PX_SKIP
#define QM_PX_POS_BACK QM_PX_SKIP
#define QM_PX_DESK_ALL QM_PX_SKIP
#define QM_PX_DESK_DESK QM_PX_METHOD
#define QM_PX_DESK_BACK QM_PX_SKIP
#define QM_PX_BACK_ALL QM_PX_SKIP
#define QM_PX_BACK_DESK QM_PX_SKIP
#define QM_PX_BACK_BACK QM_PX_METHOD
#define QM_PX_IN_POS(name, offered, result, ...) QM_PP_CAT(QM_PX_POS_, offered)(name, result, __VA_ARGS__)
#define QM_PX_IN_DESK(name, offered, result, ...) QM_PP_CAT(QM_PX_DESK_, offered)(name, result, __VA_ARGS__)
#define QM_PX_IN_BACK(name, offered, result, ...) QM_PP_CAT(QM_PX_BACK_, offered)(name, result, __VA_ARGS__)

// The point of sale's proxy: the methods every program has.
class PosServerMethodsClient : public ServerMethodsCore {
public:
    explicit PosServerMethodsClient(rpc::Connection* connection)
        : ServerMethodsCore(connection, catalogue::Program::PointOfSale)
    {}
    QM_SERVER_METHODS(QM_PX_IN_POS)

protected:
    PosServerMethodsClient(rpc::Connection* connection, catalogue::Program program)
        : ServerMethodsCore(connection, program)
    {}
};

// The front desk's proxy.
class DeskServerMethodsClient : public PosServerMethodsClient {
public:
    explicit DeskServerMethodsClient(rpc::Connection* connection)
        : PosServerMethodsClient(connection, catalogue::Program::FrontDesk)
    {}
    QM_SERVER_METHODS(QM_PX_IN_DESK)

protected:
    DeskServerMethodsClient(rpc::Connection* connection, catalogue::Program program)
        : PosServerMethodsClient(connection, program)
    {}
};

// The back office's proxy: the whole method set.
class TServerMethods1Client final : public DeskServerMethodsClient {
public:
    explicit TServerMethods1Client(rpc::Connection* connection)
        : DeskServerMethodsClient(connection, catalogue::Program::BackOffice)
    {}
    QM_SERVER_METHODS(QM_PX_IN_BACK)
};

// The proxy for a program on an open connection.
std::unique_ptr<PosServerMethodsClient> makeServerMethodsClient(catalogue::Program program,
                                                                rpc::Connection* connection);

}   // namespace qm
