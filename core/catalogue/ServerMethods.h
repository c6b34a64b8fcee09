#pragma once
// The application server's method set: every method once, with its parameters in wire
// order. The client proxy, the server's signature checks and the server's dispatch are all
// derived from this one list.
//
// A row: X(name, programs, result, parameters...)
//   programs  ALL  = every program's proxy offers it
//             DESK = absent from the point of sale (back office and front desk)
//             BACK = absent from the point of sale and the front desk
//   result    INT (0 = done, anything else = refused), BOOK (the same, and the method books) or
//             STR (EchoString)
//   parameter (kind, name); kinds: S string, I Integer, C Currency, B Boolean, D TDateTime,
//             P packet (a variant holding a data-set packet), V other variant;
//             a V prefix (VS, VI, VC, VB, VP, VV) marks an in-and-out ("var") parameter.
// QM_STD is the common start: the account-set database name and the reply text.
//
// A method books when its call writes the shop's business record: stock and its value, money
// and partners' balances, documents (orders, temporary documents, stocktakes), member cards and
// their points and stored value, repairs. Master data (goods, partners, staff, member types,
// promotion prices), settings, the log and sign-in do not book, nor does a method that only
// reads; the grouped imports do (many records and their opening amounts in one transaction, each
// row standing or falling alone). The server puts every booking method behind its sign-in
// guard, and one that has no handler yet is refused as not offered; the write-fault test fails
// each one at every write and at its commit, and fails itself for a booking method it has no
// row for.
#include "core/catalogue/Preprocessor.h"
#include "platform/rpc/WireTypes.h"
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#define QM_STD (S, Client_Database), (VS, Result_Str)
#define QM_SAVE QM_STD, (VS, djid), (P, v1), (P, v2)
#define QM_DATES4 QM_STD, (S, rq1), (S, rq2), (S, t_str), (S, Chain_ID), (VP, v1)
#define QM_BT2 QM_STD, (VP, v_dj), (VP, v_mx), (S, djid)
#define QM_BT1 QM_STD, (VP, v_dj), (S, djid)
#define QM_PRINT (S, Client_Database), (S, id)

#define QM_SERVER_METHODS(X) \
    /* connection, account sets, sign-in, log */ \
    X(EchoString, ALL, STR, (S, T_Str)) \
    X(Get_Account, ALL, INT, (VS, Result_Str), (VP, v1)) \
    X(czydl, ALL, INT, QM_STD, (S, U_Name), (S, AppID), (I, Client_Ver)) \
    X(Yz_use, ALL, INT, (S, Client_Database), (S, U_Name), (S, U_mm), (VS, Result_Str), (VP, v0)) \
    X(InsertLog_Sys, ALL, INT, QM_STD, (S, Content), (S, U_Name)) \
    /* generic SQL */ \
    X(Exe_SQL, ALL, INT, QM_STD, (S, SqlStr)) \
    X(GetSearchData, ALL, INT, QM_STD, (S, SqlStr), (VP, V1)) \
    /* system settings, company data, maintenance */ \
    X(Update_Data, ALL, INT, QM_STD) \
    X(Update_Initialization, ALL, INT, QM_STD, (I, zt), (S, rq1), (S, rq2), (S, u_name)) \
    X(Update_Company, ALL, INT, QM_STD, (S, C_Name), (S, C_Address), (S, C_PostalCode), (S, C_Fax), (S, C_Tel), \
      (S, C_Net), (V, v0)) \
    X(Get_SetUp, ALL, INT, QM_STD, (VI, xfjf), (VI, POSws), (VB, POSws_zt)) \
    X(Select_Ysxx, ALL, INT, QM_STD, (VS, ys)) \
    /* operators and rights */ \
    X(Get_Use, ALL, INT, QM_STD, (VP, v1)) \
    X(Select_Czyxx, ALL, INT, QM_STD, (VP, v1)) \
    X(Select_PosCzy, ALL, INT, QM_STD, (VP, v1)) \
    X(Update_User, ALL, INT, QM_STD, (P, v0), (P, v1)) \
    X(Update_User_qx, ALL, INT, QM_STD, (P, v0)) \
    X(Delete_User, ALL, INT, QM_STD, (S, u_name)) \
    /* branches, warehouses, payment accounts */ \
    X(Update_Chain, ALL, INT, QM_STD, (P, v0)) \
    X(Select_ckxx, ALL, INT, QM_STD, (VP, v1)) \
    X(Update_Ware, ALL, INT, QM_STD, (S, Ware_Name), (S, Ware_Name_Old), (I, zt)) \
    X(Delete_Ware, ALL, INT, QM_STD, (S, Ware_name)) \
    X(Get_Settlement, ALL, INT, QM_STD, (VP, v1)) \
    X(Update_Settlement, ALL, INT, QM_STD, (P, v0)) \
    /* goods */ \
    X(Get_Splx, ALL, INT, QM_STD, (VP, v1)) \
    X(Get_Spxx, ALL, INT, QM_STD, (VP, v1), (S, str), (S, splx), (B, jy), (I, Update_Sl)) \
    X(Get_AutoSpid, ALL, INT, QM_STD, (VS, P_id)) \
    X(Get_spIDcf, ALL, INT, QM_STD, (VS, p_id)) \
    X(Get_sptmcf, ALL, INT, QM_STD, (VS, P_tm), (S, p_id)) \
    X(Get_dwxx, ALL, INT, QM_STD, (VP, v1), (I, zt)) \
    X(Update_Spxx, ALL, INT, QM_STD, (P, spxx), (I, zt)) \
    /* new goods in groups (the import): spxx many rows, v1 per row P_ID and Result_Str */ \
    X(Update_Spxx_Pl, BACK, BOOK, QM_STD, (P, spxx), (VP, v1)) \
    X(Delete_Spxx, ALL, INT, QM_STD, (S, p_id)) \
    X(Delete_Spxx_Pl, BACK, INT, QM_STD, (P, p_id_List)) \
    X(jy_Spxx, ALL, INT, QM_STD, (S, p_id)) \
    X(Update_Spxx_lb, ALL, INT, QM_STD, (S, lbid), (P, v0)) \
    X(Update_ChangeSpid, BACK, INT, QM_STD, (S, Spid_Old), (S, Spid_New), (S, U_Name)) \
    X(Update_Image, DESK, INT, QM_STD, (S, p_id), (V, v1)) \
    X(Read_Image, BACK, INT, QM_STD, (S, p_id), (VV, v1)) \
    X(Clear_Image, BACK, INT, QM_STD, (S, p_id)) \
    X(Spxx_Qcjz, ALL, BOOK, QM_STD, (P, v0), (P, v1)) \
    /* customers */ \
    X(Get_khlx, ALL, INT, QM_STD, (VP, v1)) \
    X(Get_Khxx, ALL, INT, QM_STD, (VP, v1), (S, str), (S, splx), (B, jy), (I, Update_Sl)) \
    X(Get_AutoKhid, ALL, INT, QM_STD, (VS, C_id)) \
    X(Get_KhIDcf, ALL, INT, QM_STD, (S, C_id)) \
    X(Get_mrKh, ALL, INT, QM_STD, (S, C_ID)) \
    X(Select_Mrkh, ALL, INT, QM_STD, (VP, v1)) \
    X(Update_Khxx, ALL, INT, QM_STD, (P, khxx), (I, zt)) \
    /* new customers in groups (the import): khxx many rows, v1 per row C_ID and Result_Str */ \
    X(Update_Khxx_Pl, BACK, BOOK, QM_STD, (P, khxx), (VP, v1)) \
    X(Delete_KHxx, ALL, INT, QM_STD, (S, c_id)) \
    X(Delete_Khxx_Pl, BACK, INT, QM_STD, (P, C_id_List)) \
    X(jy_Khxx, ALL, INT, QM_STD, (S, c_id)) \
    X(Update_Khxx_lb, ALL, INT, QM_STD, (S, lbid), (P, v0)) \
    /* suppliers */ \
    X(Get_ghsxx, ALL, INT, QM_STD, (VP, v1), (S, str), (B, jy)) \
    X(Get_AutoGhsid, ALL, INT, QM_STD, (VS, P_id)) \
    X(Get_GhsIDcf, ALL, INT, QM_STD, (S, P_id)) \
    X(Get_mrGhs, ALL, INT, QM_STD, (S, P_ID)) \
    X(Select_Mrghs, ALL, INT, QM_STD, (VP, v1)) \
    X(Update_Ghsxx, ALL, INT, QM_STD, (P, ghsxx), (I, zt)) \
    X(Delete_Ghsxx, ALL, INT, QM_STD, (S, p_id)) \
    X(Delete_Ghsxx_Pl, BACK, INT, QM_STD, (P, C_id_List)) \
    X(Update_Ghsxx_lb, ALL, INT, QM_STD, (S, lbid), (P, v0)) \
    /* staff */ \
    X(Getygxx, ALL, INT, QM_STD, (VP, v1), (S, str), (B, jy)) \
    X(Get_ygxx, ALL, INT, QM_STD, (VP, v1), (I, zt)) \
    X(Get_AutoYgid, ALL, INT, QM_STD, (VS, YG_id)) \
    X(Get_ygIDcf, ALL, INT, QM_STD, (S, yg_id)) \
    X(Update_ygxx, ALL, INT, QM_STD, (P, ygxx), (I, zt)) \
    X(Delete_ygxx, ALL, INT, QM_STD, (S, yg_id)) \
    X(Update_ygxx_tc, ALL, INT, QM_STD, (P, v0), (P, v1)) \
    /* promotion prices and gift plans */ \
    X(Update_cxsptj, ALL, INT, QM_STD, (P, v1), (P, v_hydj)) \
    X(Update_Pltj, ALL, INT, QM_STD, (P, v1)) \
    X(Select_sptjmx, ALL, INT, QM_STD, (P, v0), (VP, v1)) \
    X(Update_cxfa_m1s1, ALL, INT, QM_STD, (P, v_dj), (P, v_mx)) \
    X(Delete_M1s1, ALL, INT, QM_STD, (S, id)) \
    /* purchase documents */ \
    X(Save_cgdd, ALL, BOOK, QM_SAVE) \
    X(Delete_cgdd, ALL, BOOK, QM_STD, (S, id)) \
    X(Save_cgjh, ALL, BOOK, QM_SAVE) \
    X(Save_cgth, ALL, BOOK, QM_SAVE) \
    X(Update_Fjz_Rkd, ALL, BOOK, QM_STD, (P, v1)) \
    X(Update_Delete_Rkd, ALL, BOOK, QM_STD, (P, v1)) \
    X(Update_Ghszw, ALL, BOOK, QM_STD, (P, v1), (P, v2)) \
    X(Delete_Fkd, ALL, BOOK, QM_STD, (S, id), (S, u_name)) \
    X(Update_GhsJb, ALL, BOOK, QM_STD, (P, v1), (P, v2)) \
    /* sales documents */ \
    X(Save_Xsdd, ALL, BOOK, QM_SAVE) \
    X(Delete_xsdd, ALL, BOOK, QM_STD, (S, id)) \
    X(Save_PfXs, ALL, BOOK, QM_SAVE) \
    X(Save_XsTh, ALL, BOOK, QM_SAVE) \
    X(Update_Xshh, ALL, BOOK, QM_STD, (VS, djid), (P, v1), (P, v2), (P, v3)) \
    X(Update_Fjz_Ckd, ALL, BOOK, QM_STD, (P, v1)) \
    X(Update_Delete_Ckd, ALL, BOOK, QM_STD, (P, v1)) \
    X(Update_Khzw, ALL, BOOK, QM_STD, (P, v1), (P, v2)) \
    X(Delete_Skd, ALL, BOOK, QM_STD, (S, id), (S, u_name)) \
    X(Update_Khjh, ALL, BOOK, QM_SAVE) \
    X(Update_Khhh, ALL, BOOK, QM_SAVE) \
    X(Save_JzXs, ALL, BOOK, QM_SAVE) \
    X(Get_Zjsj, ALL, INT, QM_STD, (VC, zjsj), (S, P_id), (S, C_id), (I, zt)) \
    X(Get_Spxx_XSorTH, ALL, INT, QM_STD, (VP, v1), (S, str), (S, ckmc), (I, zt), (I, Update_Sl)) \
    /* temporary documents */ \
    X(Save_Temp_Dj, ALL, BOOK, QM_STD, (P, v1), (P, v2)) \
    /* stock documents */ \
    X(Save_KcBs, ALL, BOOK, QM_SAVE) \
    X(Save_KcBy, ALL, BOOK, QM_SAVE) \
    X(Save_KcDb, ALL, BOOK, QM_SAVE) \
    X(Save_KcPd, ALL, BOOK, QM_SAVE) \
    X(Update_Kcpd_Temp, ALL, BOOK, QM_STD, (P, v1), (P, v2)) \
    X(Update_ChangeCB, ALL, BOOK, QM_STD, (P, v1)) \
    X(Update_KbSp, BACK, BOOK, QM_STD, (P, v1), (P, v2)) \
    X(Update_CfSp, BACK, BOOK, QM_STD, (P, v1), (P, v2)) \
    /* members */ \
    X(Get_hylx, ALL, INT, QM_STD, (VP, v1)) \
    X(Update_hylx, ALL, INT, QM_STD, (P, hylx), (I, zt)) \
    X(Delete_hylx, ALL, INT, QM_STD, (S, lx_id)) \
    X(Get_hyxx, ALL, INT, QM_STD, (VP, v1), (S, str), (S, hylx), (B, jy), (I, Update_Sl)) \
    X(Get_Autohyid, ALL, INT, QM_STD, (VS, hy_id)) \
    X(Get_hyIDcf, ALL, INT, QM_STD, (S, hy_id)) \
    X(Update_hyxx, ALL, BOOK, QM_STD, (P, hyxx), (I, zt)) \
    /* new members in groups (the import): hyxx many rows, v1 per row M_ID and Result_Str */ \
    X(Update_Hyxx_Pl, BACK, BOOK, QM_STD, (P, hyxx), (VP, v1)) \
    X(Delete_hyxx, ALL, BOOK, QM_STD, (S, hy_id)) \
    X(Delete_Hyxx_Pl, BACK, BOOK, QM_STD, (P, C_id_List)) \
    X(Select_wxSelectUser, BACK, INT, QM_STD, (S, str), (I, wxSelect), (VP, v0)) \
    X(hyxx_hycz, ALL, BOOK, QM_STD, (VS, djid), (P, v1)) \
    X(Get_Hyyhje, ALL, INT, QM_STD, (C, czje), (VC, yhje)) \
    X(Update_Hyjf_BD, ALL, BOOK, QM_STD, (P, v1)) \
    X(Delete_Hy_jf_je, ALL, BOOK, QM_STD, (B, jf), (B, je)) \
    X(Update_Hyhk, ALL, BOOK, QM_STD, (S, x_hykh), (S, j_hykh), (S, u_name), (S, bz)) \
    /* money */ \
    X(Update_Money_FyZc, ALL, BOOK, QM_STD, (P, v1)) \
    X(Update_Money_FyZc_Mc, ALL, BOOK, QM_STD, (S, mc), (S, zt), (S, bz), (S, o_mc), (I, id)) \
    X(Update_Money_XjYh, ALL, BOOK, QM_STD, (P, v1)) \
    X(Update_Money_XjYh_zz, ALL, BOOK, QM_STD, (P, v1)) \
    /* repair */ \
    X(Update_Wxxm, BACK, BOOK, QM_STD, (P, v0)) \
    X(Update_Wxjldj, BACK, BOOK, QM_STD, (P, v0)) \
    /* point of sale */ \
    X(Save_HyXs, ALL, BOOK, QM_SAVE) \
    /* offline sales in groups (the upload): v1 the lines of them all, each with POS_Row, v2 a */ \
    /* head row a sale; v3 per sale POS_LocalID, POS_Key, djid, Result and Result_Str */ \
    X(Save_HyXs_Pl, ALL, BOOK, QM_STD, (P, v1), (P, v2), (VP, v3)) \
    X(Getxsje, ALL, INT, QM_STD, (P, v1), (VC, dzl), (VC, xsdj), (VB, sptj)) \
    /* front desk (PC assembly) */ \
    X(Save_RiloXs, DESK, BOOK, QM_SAVE) \
    X(Update_Style, DESK, INT, QM_STD, (P, v1)) \
    X(Update_Style_Access, DESK, INT, QM_STD, (P, v1)) \
    /* stock queries */ \
    X(Select_BS, ALL, INT, QM_DATES4) \
    X(Select_BY, ALL, INT, QM_DATES4) \
    X(Select_KcDb, ALL, INT, QM_STD, (P, v2), (VP, v1)) \
    X(Select_KcCx, ALL, INT, QM_STD, (P, v2), (VP, v1), (I, Update_Sl)) \
    X(Select_KcCx_CH, ALL, INT, QM_STD, (P, v2), (VP, v1), (I, Update_Sl)) \
    X(Select_KcCx_Hz, ALL, INT, QM_STD, (S, ckmc), (S, splx), (VP, v1)) \
    X(Select_KcBj, ALL, INT, QM_STD, (I, zt), (S, T_Str), (VP, v1)) \
    X(Select_Kcpd, ALL, INT, QM_STD, (S, rq1), (S, rq2), (S, Chain_ID), (VP, v1)) \
    X(Select_kcch, ALL, INT, QM_STD, (S, p_id), (S, w_name), (VP, v1)) \
    X(Select_Thch, ALL, INT, QM_STD, (S, p_id), (VP, v1)) \
    X(Select_bych, ALL, INT, QM_STD, (S, p_id), (VP, v1)) \
    /* order and document queries */ \
    X(Select_cgdd, ALL, INT, QM_STD, (S, rq1), (S, rq2), (S, Chain_ID), (VP, v1)) \
    X(Select_cgdd_mx, ALL, INT, QM_STD, (S, id), (VP, v1)) \
    X(Select_XSdd, ALL, INT, QM_STD, (S, rq1), (S, rq2), (S, Chain_ID), (VP, v1)) \
    X(Select_XSdd_mx, ALL, INT, QM_STD, (S, id), (VP, v1)) \
    X(Select_jthcx, ALL, INT, QM_STD, (S, rq1), (S, rq2), (S, t_str), (S, Chain_ID), (I, dj_zt), (VP, v1)) \
    X(Select_jthcx_mx, ALL, INT, QM_STD, (S, rq1), (S, rq2), (S, t_str), (I, dj_zt), (VP, v1)) \
    X(Select_xscx, ALL, INT, QM_STD, (S, rq1), (S, rq2), (S, t_str), (S, Chain_ID), (I, xszt), (VP, v1)) \
    X(Select_xscx_mx, ALL, INT, QM_STD, (S, rq1), (S, rq2), (S, t_str), (S, Chain_ID), (I, xszt), (VP, v1)) \
    /* accounts and analyses */ \
    X(Select_Ghszw, ALL, INT, QM_DATES4) \
    X(Select_Ghszw_mx, ALL, INT, QM_STD, (S, rq1), (S, rq2), (S, t_str), (VP, v1)) \
    X(Select_Khzw, ALL, INT, QM_DATES4) \
    X(Select_Khzw_mx, ALL, INT, QM_DATES4) \
    X(Select_Sphz, ALL, INT, QM_DATES4) \
    X(Select_Splxhz, ALL, INT, QM_DATES4) \
    X(Select_Ghshz, ALL, INT, QM_DATES4) \
    X(Select_spxshz, ALL, INT, QM_DATES4) \
    X(Select_Splxxshz, ALL, INT, QM_DATES4) \
    X(Select_KhXshz, ALL, INT, QM_DATES4) \
    X(Select_YgXshz, ALL, INT, QM_DATES4) \
    X(Select_Hycz, ALL, INT, QM_DATES4) \
    X(Select_Xsrb, ALL, INT, QM_STD, (D, rq1), (D, rq2), (S, t_str), (S, Chain_ID), (VP, v1)) \
    X(Select_Xsyb, ALL, INT, QM_STD, (D, rq1), (D, rq2), (S, t_str), (S, Chain_ID), (VP, v1)) \
    /* server-side printing: no reply text */ \
    X(Print_Cgdd, ALL, INT, QM_PRINT) \
    X(Print_Cgjh, ALL, INT, QM_PRINT) \
    X(Print_Cgth, ALL, INT, QM_PRINT) \
    X(Print_Xsdd, ALL, INT, QM_PRINT) \
    X(Print_Pfxs, ALL, INT, QM_PRINT) \
    X(Print_Xsth, ALL, INT, QM_PRINT) \
    X(Print_Lsxs, ALL, INT, QM_PRINT, (C, zl)) \
    X(Print_Hycz, ALL, INT, QM_PRINT) \
    X(Print_Kcbs, ALL, INT, QM_PRINT) \
    X(Print_Kcby, ALL, INT, QM_PRINT) \
    X(Print_Kcdb, ALL, INT, QM_PRINT) \
    X(Print_Kcpd, ALL, INT, QM_PRINT) \
    /* documents for portable printers */ \
    X(BluetoothPrint_Cgdd, ALL, INT, QM_BT2) \
    X(BluetoothPrint_Cgjh, ALL, INT, QM_BT2) \
    X(BluetoothPrint_Cgth, ALL, INT, QM_BT2) \
    X(BluetoothPrint_Xsdd, ALL, INT, QM_BT2) \
    X(BluetoothPrint_Pfxs, ALL, INT, QM_BT2) \
    X(BluetoothPrint_Xsth, ALL, INT, QM_BT2) \
    X(BluetoothPrint_KcDB, ALL, INT, QM_BT2) \
    X(BluetoothPrint_Hyxs, ALL, INT, QM_STD, (VP, v_dj), (VP, v_mx), (VP, v_hy), (S, djid)) \
    X(BluetoothPrint_Hycz, ALL, INT, QM_BT1) \
    X(BluetoothPrint_Kcbs, ALL, INT, QM_BT1) \
    X(BluetoothPrint_Kcby, ALL, INT, QM_BT1) \
    X(BluetoothPrint_Kcpd, ALL, INT, QM_BT1)

namespace qm::catalogue {

using rpc::WireType;

// Which programs' proxies offer a method.
enum class Offered : std::uint8_t { All, BackOfficeAndFrontDesk, BackOfficeOnly };
enum class Program : std::uint8_t { BackOffice, FrontDesk, PointOfSale };

struct Param {
    std::string_view name;
    WireType type;
    bool isVar;
};

struct Method {
    std::string_view name;
    Offered offered;
    WireType result;
    bool books;
    std::span<const Param> params;

    constexpr bool offeredTo(Program p) const
    {
        switch (offered) {
        case Offered::All:
            return true;
        case Offered::BackOfficeAndFrontDesk:
            return p != Program::PointOfSale;
        case Offered::BackOfficeOnly:
            return p == Program::BackOffice;
        }
        return false;
    }
    // Methods that start with the account-set database name run in that account set.
    constexpr bool takesDatabase() const { return !params.empty() && params[0].name == "Client_Database"; }
    // Ordinal of the reply text, or -1 (EchoString and the print methods have none).
    constexpr int replyOrdinal() const
    {
        for (std::size_t i = 0; i < params.size(); ++i)
            if (params[i].name == "Result_Str") return int(i);
        return -1;
    }
};

#define QM_CAT_ID(name, offered, result, ...) name,
enum class MethodId : std::uint16_t { QM_SERVER_METHODS(QM_CAT_ID) Count };
#undef QM_CAT_ID

inline constexpr std::size_t kMethodCount = std::size_t(MethodId::Count);

namespace detail {
#define QM_CAT_K_S WireType::String, false
#define QM_CAT_K_VS WireType::String, true
#define QM_CAT_K_I WireType::Integer, false
#define QM_CAT_K_VI WireType::Integer, true
#define QM_CAT_K_C WireType::Currency, false
#define QM_CAT_K_VC WireType::Currency, true
#define QM_CAT_K_B WireType::Boolean, false
#define QM_CAT_K_VB WireType::Boolean, true
#define QM_CAT_K_D WireType::DateTime, false
#define QM_CAT_K_P WireType::Packet, false
#define QM_CAT_K_VP WireType::Packet, true
#define QM_CAT_K_V WireType::Variant, false
#define QM_CAT_K_VV WireType::Variant, true
#define QM_CAT_PARAM_(kind, pname) \
    Param { #pname, QM_CAT_K_##kind }
#define QM_CAT_PARAM(p) QM_CAT_PARAM_ p
#define QM_CAT_PARAMS(name, offered, result, ...) \
    inline constexpr Param name##_params[] = {QM_PP_FOR_EACH(QM_CAT_PARAM, __VA_ARGS__)};
QM_SERVER_METHODS(QM_CAT_PARAMS)
#undef QM_CAT_PARAMS
#undef QM_CAT_PARAM
#undef QM_CAT_PARAM_

#define QM_CAT_OFFERED_ALL Offered::All
#define QM_CAT_OFFERED_DESK Offered::BackOfficeAndFrontDesk
#define QM_CAT_OFFERED_BACK Offered::BackOfficeOnly
#define QM_CAT_RESULT_INT WireType::Integer
#define QM_CAT_RESULT_BOOK WireType::Integer
#define QM_CAT_RESULT_STR WireType::String
#define QM_CAT_BOOKS_INT false
#define QM_CAT_BOOKS_BOOK true
#define QM_CAT_BOOKS_STR false
#define QM_CAT_METHOD(name, offered, result, ...) \
    Method{#name, QM_CAT_OFFERED_##offered, QM_CAT_RESULT_##result, QM_CAT_BOOKS_##result, detail::name##_params},
#define QM_CAT_BOOKING_INT(name)
#define QM_CAT_BOOKING_BOOK(name) std::string_view(#name),
#define QM_CAT_BOOKING_STR(name)
#define QM_CAT_BOOKING(name, offered, result, ...) QM_CAT_BOOKING_##result(name)
}   // namespace detail

inline constexpr Method kMethods[] = {QM_SERVER_METHODS(QM_CAT_METHOD)};
#undef QM_CAT_METHOD

static_assert(std::size(kMethods) == kMethodCount);

// The booking methods by name, in the list's order.
inline constexpr std::string_view kBookingMethods[] = {QM_SERVER_METHODS(QM_CAT_BOOKING)};
#undef QM_CAT_BOOKING

constexpr const Method& method(MethodId id) { return kMethods[std::size_t(id)]; }

// By exact name (the server's method names are case-sensitive on the wire); nullptr when unknown.
constexpr const Method* find(std::string_view name)
{
    for (const Method& m : kMethods)
        if (m.name == name) return &m;
    return nullptr;
}

constexpr int indexOf(const Method& m) { return int(&m - kMethods); }

}   // namespace qm::catalogue
