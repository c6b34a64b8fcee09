#pragma once
// The server tables the download copies into the counter's local file, in download order, each
// with the tick box that chooses it; the last ones come with every run. The local file holds
// every one of them from the start, empty until the first download (ServerTables, made at build
// time from the server's own migrations), so that no offline query meets a missing table.

namespace qm::pos {

enum class DownloadGroup { Goods, Stock, Members, Operators, Warehouses, MemberTypes, Always };

struct DownloadedTable {
    const char* name;
    DownloadGroup group;
};

inline constexpr DownloadedTable kDownloadedTables[] = {
    {"PartBasic", DownloadGroup::Goods},       {"Part_Class", DownloadGroup::Goods},
    {"Part_Money", DownloadGroup::Goods},      {"cxfa", DownloadGroup::Goods},
    {"cxfamx", DownloadGroup::Goods},          {"Stock", DownloadGroup::Stock},
    {"Member", DownloadGroup::Members},        {"Member_dzl", DownloadGroup::Members},
    {"Member_JF", DownloadGroup::Members},     {"Users", DownloadGroup::Operators},
    {"WareBasic", DownloadGroup::Warehouses},  {"Member_Type", DownloadGroup::MemberTypes},
    {"PersonnelBasic", DownloadGroup::Always}, {"Sys_Setup", DownloadGroup::Always},
    {"U_Ware", DownloadGroup::Always},
};

}   // namespace qm::pos
