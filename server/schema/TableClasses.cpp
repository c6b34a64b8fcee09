#include "server/schema/TableClasses.h"

namespace qm::schema {

namespace {

constexpr ClassedTable kTables[] = {
    {"schema_version", TableClass::Setup},
    {"Users", TableClass::Setup},
    {"U_Ware", TableClass::Setup},
    {"UseLog", TableClass::Setup},
    {"Sys_Setup", TableClass::Setup},
    {"Company", TableClass::Setup},
    {"SMS_SYS", TableClass::Setup},
    {"Member_JF", TableClass::Setup},

    {"Chain", TableClass::Master},
    {"WareBasic", TableClass::Master},
    {"Settlement", TableClass::Master},
    {"PersonnelBasic", TableClass::Master},
    {"Personnel_Tc", TableClass::Master},
    {"Part_Class", TableClass::Master},
    {"Customer_Type", TableClass::Master},
    {"Provide_Type", TableClass::Master},
    {"Member_Type", TableClass::Master},
    {"Member", TableClass::Master},
    {"Member_dzl", TableClass::Master},
    {"hyczyh", TableClass::Master},       // stored-value bonus tiers
    {"WxFollower", TableClass::Master},   // the followers a member may be bound to
    {"Part_image", TableClass::Master},
    {"P_Unit", TableClass::Master},
    {"P_Brand", TableClass::Master},
    {"P_bxsm", TableClass::Master},
    {"Kdxx", TableClass::Master},
    {"Fy_Sr", TableClass::Master},
    {"PartBasic", TableClass::Master},
    {"CfKb", TableClass::Master},   // bundling recipes: part of the goods records
    {"CustomerBasic", TableClass::Master},
    {"ProvideBasic", TableClass::Master},
    {"Part_Money", TableClass::Master},
    {"Part_Money_mx", TableClass::Master},
    {"cxfa", TableClass::Master},
    {"cxfamx", TableClass::Master},
    {"Wxxm", TableClass::Master},           // repair items
    {"Wxd", TableClass::Master},            // outside repair stations
    {"Style", TableClass::Master},          // the front desk's assembly templates
    {"Style_Access", TableClass::Master},   // its part-type order
    {"StyleList", TableClass::Master},      // its list, a row a template, kept by the triggers of Style

    {"Stock", TableClass::Stock},
    {"StockChange", TableClass::Stock},
    {"StockTrace", TableClass::Stock},
    {"chbg", TableClass::Stock},
    {"CB_Change", TableClass::Stock},        // cost changes by hand, which the profit statement counts
    {"LedgerGoodsSum", TableClass::Stock},   // the ledger's summaries, kept by its triggers
    {"LedgerDaySum", TableClass::Stock},
    {"LedgerPartnerSum", TableClass::Stock},
    {"LedgerSumsHeld", TableClass::Stock},   // the ledger rows a booking set aside for its sums

    {"PJ_CK", TableClass::Business},
    {"PJ_CK_Fk", TableClass::Business},   // a counter sale's parts paid into other accounts
    {"PosSaleKey", TableClass::Business},
    {"DocSaveKey", TableClass::Business},
    {"PJ_RK", TableClass::Business},
    {"CustomerDocSum", TableClass::Business},   // the heads' sums by partner, kept by their triggers
    {"SupplierDocSum", TableClass::Business},
    {"TempSheet", TableClass::Business},
    {"KHFk", TableClass::Business},
    {"GhsFk", TableClass::Business},
    {"SMS_Record", TableClass::Business},
    {"DocCounter", TableClass::Business},
    {"StockPD", TableClass::Business},
    {"M_Money", TableClass::Business},
    {"M_Integral", TableClass::Business},
    {"Member_Hk", TableClass::Business},
    {"Fy_Sr_jl", TableClass::Business},   // expense and income records
    {"Xj_Yh_jl", TableClass::Business},   // deposits, withdrawals, transfers
    {"Wxjl", TableClass::Business},       // repair orders
    {"Wxxmjl", TableClass::Business},     // their estimate lines
    {"fcwx", TableClass::Business},       // the parts repair register
    {"ghsjb", TableClass::Business},      // supplier price protection
};

}   // namespace

std::span<const ClassedTable> tableClasses() { return kTables; }

}   // namespace qm::schema
