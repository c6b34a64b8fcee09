// The method list against the conventions every row must follow, so that a slip in one of
// the 191 rows shows up here rather than as a refused call.
#include "core/catalogue/ServerMethods.h"
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using namespace qm::catalogue;
using qm::rpc::WireType;

namespace {
bool isPrint(const Method& m) { return m.name.starts_with("Print_"); }
std::string str(std::string_view s) { return std::string(s); }
}   // namespace

TEST(CatalogueTest, NamesAreUniqueAndFindable)
{
    std::set<std::string_view> names;
    for (const Method& m : kMethods) {
        EXPECT_TRUE(names.insert(m.name).second) << str(m.name);
        EXPECT_EQ(find(m.name), &m);
        std::set<std::string_view> params;
        for (const Param& p : m.params) EXPECT_TRUE(params.insert(p.name).second) << str(m.name) << "." << str(p.name);
    }
    EXPECT_EQ(names.size(), 191u);
    EXPECT_EQ(find("save_pfxs"), nullptr);
    EXPECT_EQ(find("No_Such"), nullptr);
}

TEST(CatalogueTest, EveryMethodHasOneOfTheFourShapes)
{
    for (const Method& m : kMethods) {
        const std::string n = str(m.name);
        if (m.name == "EchoString") {
            ASSERT_EQ(m.params.size(), 1u);
            EXPECT_EQ(m.params[0].type, WireType::String);
            EXPECT_EQ(m.result, WireType::String);
            continue;
        }
        EXPECT_EQ(m.result, WireType::Integer) << n;
        if (m.name == "Get_Account") {
            EXPECT_EQ(m.replyOrdinal(), 0);
            EXPECT_FALSE(m.takesDatabase());
            continue;
        }
        ASSERT_TRUE(m.takesDatabase()) << n;
        EXPECT_FALSE(m.params[0].isVar) << n;
        if (m.name == "Yz_use") {
            EXPECT_EQ(m.replyOrdinal(), 3);
            continue;
        }
        if (isPrint(m)) {
            EXPECT_EQ(m.replyOrdinal(), -1) << n;
            ASSERT_GE(m.params.size(), 2u) << n;
            EXPECT_EQ(m.params[1].name, "id") << n;
            EXPECT_EQ(m.params.size(), m.name == "Print_Lsxs" ? 3u : 2u) << n;
            continue;
        }
        EXPECT_EQ(m.replyOrdinal(), 1) << n;
        EXPECT_TRUE(m.params[1].isVar) << n;
        EXPECT_EQ(m.params[1].type, WireType::String) << n;
        // Every document number that comes back is the first own parameter, as a var string.
        for (std::size_t i = 2; i < m.params.size(); ++i)
            if (m.params[i].name == "djid" && !m.name.starts_with("BluetoothPrint_")) {
                EXPECT_EQ(i, 2u) << n;
                EXPECT_TRUE(m.params[i].isVar) << n;
            }
    }
}

TEST(CatalogueTest, TwoPacketSavesSendLinesThenHead)
{
    for (const Method& m : kMethods) {
        if (!m.name.starts_with("Save_") || m.name == "Save_Temp_Dj") continue;
        // A grouped save has no one number to give back: it answers per sale in a packet.
        const bool grouped = m.name.ends_with("_Pl");
        const std::size_t lines = grouped ? 2 : 3;
        ASSERT_EQ(m.params.size(), 5u) << str(m.name);
        EXPECT_EQ(m.params[lines].name, "v1");
        EXPECT_EQ(m.params[lines + 1].name, "v2");
        EXPECT_EQ(m.params[lines].type, WireType::Packet);
        EXPECT_EQ(m.params[lines + 1].type, WireType::Packet);
    }
}

// The booking list is the flagged rows, each once and in the list's order; nothing that only
// reads, prints or signs in is flagged, and every flagged method answers an INT with a reply
// text in the account set it names.
TEST(CatalogueTest, TheBookingListIsTheFlaggedRows)
{
    std::vector<std::string_view> flagged;
    for (const Method& m : kMethods) {
        if (!m.books) continue;
        flagged.push_back(m.name);
        const std::string n = str(m.name);
        EXPECT_EQ(m.result, WireType::Integer) << n;
        EXPECT_TRUE(m.takesDatabase()) << n;
        EXPECT_EQ(m.replyOrdinal(), 1) << n;
        for (std::string_view reader : {"Get_", "Select_", "Print_", "BluetoothPrint_"})
            EXPECT_FALSE(m.name.starts_with(reader)) << n;
    }
    EXPECT_EQ(std::vector<std::string_view>(std::begin(kBookingMethods), std::end(kBookingMethods)), flagged);
    for (std::string_view booking :
         {"Save_PfXs", "Save_HyXs", "Save_RiloXs", "Save_Temp_Dj", "Update_Kcpd_Temp", "Save_cgdd", "hyxx_hycz",
          "Update_hyxx", "Update_Wxjldj", "Update_Money_XjYh_zz", "Delete_xsdd"})
        EXPECT_TRUE(find(booking)->books) << str(booking);
    for (std::string_view other : {"czydl", "Exe_SQL", "InsertLog_Sys", "Update_Spxx", "Update_Khxx", "Update_hylx",
                                   "Update_cxsptj", "Update_User"})
        EXPECT_FALSE(find(other)->books) << str(other);
}

// The calls that carry many new records or sales answer each row in a var packet, their last
// parameter; the list deletes are all or nothing and answer with their result alone.
TEST(CatalogueTest, GroupedCallsAnswerEveryRowInTheirLastParameter)
{
    int grouped = 0;
    for (const Method& m : kMethods) {
        if (!m.name.ends_with("_Pl") || m.name.starts_with("Delete_")) continue;
        ++grouped;
        const Param& last = m.params.back();
        EXPECT_EQ(last.type, WireType::Packet) << str(m.name);
        EXPECT_TRUE(last.isVar) << str(m.name);
        EXPECT_EQ(m.params.size(), m.name.starts_with("Save_") ? 5u : 4u) << str(m.name);
    }
    EXPECT_EQ(grouped, 4);
}
