// The three programs' proxies differ only in which methods they have.
#include "core/net/ServerMethodsClient.h"
#include <gtest/gtest.h>

using namespace qm;

#define QM_HAS(Method)                                                                          \
    template <class P> constexpr bool has_##Method = requires { &P::Method; };

QM_HAS(EchoString)
QM_HAS(Save_HyXs)
QM_HAS(Save_RiloXs)
QM_HAS(Update_Image)
QM_HAS(Update_Style_Access)
QM_HAS(Delete_Spxx_Pl)
QM_HAS(Update_ChangeSpid)
QM_HAS(Read_Image)
QM_HAS(Update_KbSp)
QM_HAS(Select_wxSelectUser)
QM_HAS(Update_Wxjldj)

static_assert(has_EchoString<PosServerMethodsClient> && has_Save_HyXs<PosServerMethodsClient>);
static_assert(!has_Save_RiloXs<PosServerMethodsClient> && !has_Update_Image<PosServerMethodsClient> &&
              !has_Update_Style_Access<PosServerMethodsClient>);
static_assert(!has_Delete_Spxx_Pl<PosServerMethodsClient> && !has_Read_Image<PosServerMethodsClient> &&
              !has_Update_Wxjldj<PosServerMethodsClient>);
static_assert(has_Save_RiloXs<DeskServerMethodsClient> && has_Update_Image<DeskServerMethodsClient>);
static_assert(!has_Delete_Spxx_Pl<DeskServerMethodsClient> && !has_Update_ChangeSpid<DeskServerMethodsClient> &&
              !has_Update_KbSp<DeskServerMethodsClient> && !has_Select_wxSelectUser<DeskServerMethodsClient>);
static_assert(has_Delete_Spxx_Pl<TServerMethods1Client> && has_Update_Wxjldj<TServerMethods1Client> &&
              has_Save_RiloXs<TServerMethods1Client> && has_Save_HyXs<TServerMethods1Client>);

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
static_assert(std::is_same_v<decltype(&TServerMethods1Client::EchoString),
                             QString (PosServerMethodsClient::*)(const QString&)>);

// Every method the catalogue offers a program is a member of that program's proxy: the
// counts of offered methods match the list's flags.
TEST(ServerMethodsClientTest, EachProgramIsOfferedItsShareOfTheCatalogue)
{
    int pos = 0;
    int desk = 0;
    int back = 0;
    for (const catalogue::Method& m : catalogue::kMethods) {
        pos += m.offeredTo(catalogue::Program::PointOfSale);
        desk += m.offeredTo(catalogue::Program::FrontDesk);
        back += m.offeredTo(catalogue::Program::BackOffice);
    }
    EXPECT_EQ(back, 186);
    EXPECT_EQ(desk, 186 - 12);
    EXPECT_EQ(pos, 186 - 16);
}
