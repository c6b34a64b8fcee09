// The three programs' proxies differ only in which methods they have.
#include "core/net/ServerMethodsClient.h"
#include <gtest/gtest.h>

using namespace qm;

// has_<Method><Proxy>: whether the proxy class has a member of that name, for every method
// of the catalogue.
#define QM_HAS_METHOD(name, ...) \
    template <class P> constexpr bool has_##name = requires { &P::name; };
QM_SERVER_METHODS(QM_HAS_METHOD)

static_assert(has_EchoString<PosServerMethodsClient> && has_Save_HyXs<PosServerMethodsClient>);
static_assert(
    !has_Save_RiloXs<
        PosServerMethodsClient> && !has_Update_Image<PosServerMethodsClient> && !has_Update_Style_Access<PosServerMethodsClient>);
static_assert(
    !has_Delete_Spxx_Pl<
        PosServerMethodsClient> && !has_Read_Image<PosServerMethodsClient> && !has_Update_Wxjldj<PosServerMethodsClient>);
static_assert(has_Save_RiloXs<DeskServerMethodsClient> && has_Update_Image<DeskServerMethodsClient>);
static_assert(
    !has_Delete_Spxx_Pl<
        DeskServerMethodsClient> && !has_Update_ChangeSpid<DeskServerMethodsClient> && !has_Update_KbSp<DeskServerMethodsClient> && !has_Select_wxSelectUser<DeskServerMethodsClient>);
static_assert(
    has_Delete_Spxx_Pl<
        TServerMethods1Client> && has_Update_Wxjldj<TServerMethods1Client> && has_Save_RiloXs<TServerMethods1Client> && has_Save_HyXs<TServerMethods1Client>);

// Var parameters are references, the others values or const references, in wire order
// (the shared methods are members of the point of sale's proxy, the base of the others).
static_assert(std::is_same_v<decltype(&TServerMethods1Client::Save_PfXs),
                             int (PosServerMethodsClient::*)(const QString&, QString&, QString&, const OleVariant&,
                                                             const OleVariant&)>);
static_assert(std::is_same_v<decltype(&TServerMethods1Client::Yz_use),
                             int (PosServerMethodsClient::*)(const QString&, const QString&, const QString&, QString&,
                                                             OleVariant&)>);
static_assert(std::is_same_v<decltype(&TServerMethods1Client::Getxsje),
                             int (PosServerMethodsClient::*)(const QString&, QString&, const OleVariant&, Currency&,
                                                             Currency&, bool&)>);
static_assert(
    std::is_same_v<decltype(&TServerMethods1Client::EchoString), QString (PosServerMethodsClient::*)(const QString&)>);

// The proxies themselves: each method is a member of exactly the proxies of the programs the
// catalogue offers it to, and the three proxies hold 191, 176 and 172 methods.
struct Membership {
    const char* name;
    bool pos, desk, back;
};
#define QM_MEMBERSHIP(name, ...) \
    Membership{#name, has_##name<PosServerMethodsClient>, has_##name<DeskServerMethodsClient>, \
               has_##name<TServerMethods1Client>},
constexpr Membership kMembership[] = {QM_SERVER_METHODS(QM_MEMBERSHIP)};

TEST(ServerMethodsClientTest, EachProxyHasExactlyItsProgramsMethods)
{
    ASSERT_EQ(std::size(kMembership), std::size(catalogue::kMethods));
    int pos = 0, desk = 0, back = 0;
    for (std::size_t i = 0; i < std::size(kMembership); ++i) {
        const Membership& m = kMembership[i];
        const catalogue::Method& c = catalogue::kMethods[i];
        SCOPED_TRACE(m.name);
        ASSERT_EQ(c.name, std::string_view(m.name)) << "the list and the proxies in the same order";
        EXPECT_EQ(m.pos, c.offeredTo(catalogue::Program::PointOfSale));
        EXPECT_EQ(m.desk, c.offeredTo(catalogue::Program::FrontDesk));
        EXPECT_EQ(m.back, c.offeredTo(catalogue::Program::BackOffice));
        pos += m.pos;
        desk += m.desk;
        back += m.back;
    }
    EXPECT_EQ(back, 191);
    EXPECT_EQ(desk, 191 - 15);
    EXPECT_EQ(pos, 191 - 19);
}
