#include "server/schema/Schema.h"
#include "server/schema/AccountMovements.h"
#include "server/schema/HeadSummaries.h"
#include "server/schema/LedgerSummaries.h"
#include "server/schema/PaymentKinds.h"
#include "core/pricing/StoredAmounts.h"
#include "platform/pinyin/Pinyin.h"
#include "platform/sql/SqlCatalog.h"

// Column names are the system's own. A column that two tables could both hold is kept in one
// only when the programs join those tables without a prefix (StockChange and PartBasic share
// no bz, dj, sl or dzl; PJ_CK and CustomerBasic no Date_Time or W_Name), or the query would
// become ambiguous. Dates are text "yyyy-mm-dd hh:mm:ss", compared as text.

namespace qm::schema {

namespace {

const char* const Initial = R"SQL(
create table Users (
  auto_id int identity(1,1) primary key,
  id varchar(10), U_Name varchar(50) not null unique, U_Pass varchar(200),
  U_Ht int default 1, U_ZJ int default 0, U_Qt int default 0,
  U_Setup varchar(22), U_Purchase varchar(26), U_Sale varchar(38), U_Kc varchar(20), U_Money varchar(10),
  U_Other varchar(12), U_Member varchar(11), U_Wx varchar(12), U_POS varchar(9), U_zjqx varchar(7),
  Ht_Myyg varchar(50), U_Mobile varchar(50), Chain_ID varchar(10), Chain_Name varchar(100));
create table U_Ware (id int identity(1,1) primary key, u_name varchar(50), w_name varchar(50));
create table UseLog (id int identity(1,1) primary key, Date_Time varchar(20), U_Name varchar(50), Content varchar(1000));
create table Sys_Setup (
  id int identity(1,1) primary key,
  PurchasePrice_TS money default 0, P_MinimumPrice_TS bit default 0, Fkc bit default 0, CK_TS bit default 0,
  SMS_TX bit default 0, Tm_lx int default 0, SPid bit default 0, SPidws int default 0, MemberID bit default 0,
  Setup_ygxx bit default 0, Setup_Mrkh bit default 0, Setup_Xyed int default 0, Setup_Kcdb_Cbj bit default 0,
  Setup_Kcdb bit default 0, IC bit default 0, IC_LX int default 0, IC_DK int default 0, IC_MM varchar(100),
  SelectMH bit default 0, POSws int default 0, POSws_zt int default 0, xjyh bit default 0, ckmc varchar(50),
  qtdj int default 0, p_ys varchar(1000), p_pz varchar(2000), p_gn varchar(2000), P_Gzsm varchar(2000),
  P_Wxcs varchar(2000), Tel varchar(50), jfbz_add varchar(200), jfbz_dec varchar(200), POSbz varchar(500));
create table Company (
  id int identity(1,1) primary key,
  C_Name varchar(200), C_Address varchar(200), C_PostalCode varchar(20), C_Fax varchar(50), C_Tel varchar(50),
  C_Net varchar(200), C_Image image);
create table Chain (
  id int identity(1,1) primary key,
  Chain_ID varchar(10) not null unique, Chain_Name varchar(100), Chain_Address varchar(200), Chain_Tel varchar(50),
  Chain_bz varchar(200), Chain_Stop bit default 0);
create table WareBasic (id int identity(1,1) primary key, W_Name varchar(50) not null unique, W_Bz varchar(200));
create table Settlement (
  id int identity(1,1) primary key,
  Settlement varchar(50) not null unique, jhqk bit default 0, xsqk bit default 0, S_Money money default 0,
  dqje money default 0);
create table PersonnelBasic (
  id int identity(1,1) primary key,
  Personnel_id varchar(20) not null unique, Personnel_Name varchar(50), Personnel_NameShort varchar(50),
  Personnel_Section varchar(50), Personnel_Group varchar(50), Personnel_Repair bit default 0,
  Personnel_Stop bit default 0, Personnel_BZ varchar(200), Chain_Name varchar(100));
create table Personnel_Tc (
  id int identity(1,1) primary key,
  Personnel_id varchar(20), tc_zt int default 0, Tc_SX money default 0, Tc_XX money default 0, Tc_JE money default 0,
  Tc_bz varchar(200));
create table Part_Class (
  id int identity(1,1) primary key,
  Father_Num varchar(8), Child_Num varchar(8), NoteName varchar(100), Folder bit default 0, FileType int default 0,
  jf float default 0);
create table Customer_Type (
  id int identity(1,1) primary key,
  Father_Num varchar(8), Child_Num varchar(8), NoteName varchar(100), Folder bit default 0, FileType int default 0);
create table Provide_Type (
  id int identity(1,1) primary key,
  Father_Num varchar(8), Child_Num varchar(8), NoteName varchar(100), Folder bit default 0, FileType int default 0);
create table Member_Type (
  id int identity(1,1) primary key,
  M_T_Name varchar(50) not null unique, dzl float default 1, M_T_Jf float default 0, sx money default 0, xx money default 0);
create table Member (
  id int identity(1,1) primary key,
  M_ID varchar(50) not null unique, M_Name varchar(50), M_NameShort varchar(50), M_Tel varchar(50),
  M_Type varchar(50), M_State int default 0, M_Money money default 0, M_Consume money default 0,
  M_Integral float default 0, BirState int default 0, M_Birthday varchar(10), SrSMS_ZT varchar(10),
  M_Address varchar(200), M_Rq varchar(20), End_Rq varchar(20), End_Data varchar(20), zdsj varchar(20), M_Pass varchar(100),
  Chain_ID varchar(10), M_BZ varchar(200));
create table Member_dzl (id int identity(1,1) primary key, hylx varchar(50), p_id varchar(50), dzl float default 1);
create table Part_image (id int identity(1,1) primary key, p_id varchar(50) not null unique, p_image image);
create table P_Unit (id int identity(1,1) primary key, P_Unit varchar(50) not null unique);
create table P_Brand (id int identity(1,1) primary key, P_Brand varchar(100) not null unique);
create table P_bxsm (id int identity(1,1) primary key, P_bxsm varchar(100) not null unique);
create table Kdxx (
  id int identity(1,1) primary key,
  Chain_ID varchar(10), Kdxx_Mc varchar(100), Kdxx_Tel varchar(50), Kdxx_Lxr varchar(50), Kdxx_bz varchar(200));
create table Fy_Sr (id int identity(1,1) primary key, mc varchar(50), zt varchar(10));
create table SMS_SYS (
  id int identity(1,1) primary key,
  SMS_Name varchar(50), SMS_Pass varchar(100), net int default 0, Auto_dl bit default 0,
  hysr bit default 0, hysr_nr varchar(500), hyjf bit default 0, hyjf_nr varchar(500),
  hyxf bit default 0, hyxf_nr varchar(500), dhjf bit default 0, dhjf_nr varchar(500),
  khxf bit default 0, khxf_nr varchar(500), khwx bit default 0, khwx_nr varchar(500));
create table SMS_Record (
  id int identity(1,1) primary key,
  Date_Time varchar(20), Tel text, nr varchar(1000), M_Name varchar(50), zt varchar(100), U_Name varchar(50),
  sl int default 1, bz varchar(50));
create table PartBasic (
  P_ID varchar(50) not null unique, P_Name varchar(200), P_NameShort varchar(200), P_Unit varchar(50),
  P_A_Unit varchar(50), Unit_Connec int default 0, Unit_Connec_BZ varchar(50), P_Type varchar(50),
  P_Specifications varchar(50), P_Brand varchar(100), P_Address varchar(200), P_Costing varchar(50),
  P_Useful_Life int default 0, P_Tm varchar(50), P_Tm1 varchar(50),
  P_PurchasePrice1 money default 0, P_PurchasePrice2 money default 0, P_PurchasePrice3 money default 0,
  P_TradePrice1 money default 0, P_TradePrice2 money default 0, P_TradePrice3 money default 0,
  P_RetailPrice money default 0, P_MinimumPrice money default 0, P_Member_Price money default 0,
  P_StockUp int default 0, P_StockDown int default 0, P_BZ varchar(250), P_StopUse bit default 0,
  Lately_PurchasePrice money default 0, Tc int default 0, Tc_Money money default 0, P_Pz varchar(500),
  P_Gn varchar(500), Kc_SP int default 0, P_jf int, P_jf_zt bit, bxq int default 0, cx varchar(50),
  Tclb bit default 0, TM_P_RetailPrice money default 0, TM_P_Member_Price money default 0,
  TM_P_Purchase_Price money default 0, P_A_RetailPrice money default 0, P_A_Member_Price money default 0,
  P_A_Purchase_Price money default 0, p_bxsm varchar(100), tm_sl int default 0,
  sptj bit default 0, tjje money default 0, hytjje money default 0, zsz_zt int default 0);
create table Stock (
  id int identity(1,1) primary key,
  W_Name varchar(50), P_ID varchar(50), Part_SL float default 0, Part_CB money default 0);
create table StockChange (
  auto_id int identity(1,1) primary key,
  id varchar(50), Zt int, Ztsm varchar(50), P_ID varchar(50), T_P_Unit varchar(50), T_P_Tm varchar(50), Dj money default 0,
  Sl float default 0, dzl float default 1, Cb money default 0, ch varchar(100), ys varchar(50), pz varchar(500),
  InvoiceNO varchar(50), W_Name varchar(50), w_name_kcdb varchar(50), DW_ID varchar(50), DW_Name varchar(200),
  Personnel_Name varchar(50), Settlement varchar(50), Chain_id varchar(10), Date_Time varchar(20),
  U_Name varchar(50), bz varchar(250), T_SL int default 0, jrrq varchar(50), sptj bit default 0);
create table PJ_CK (
  auto_id int identity(1,1) primary key,
  id varchar(50) not null unique, Date_Time varchar(20), C_id varchar(50), C_Name varchar(200), W_Name varchar(50),
  InvoiceNO varchar(50), YS_je money default 0, SS_je money default 0, YH_je money default 0,
  yfk_je money default 0, ss money default 0, XS_CB money default 0, Personnel_Name varchar(50),
  Settlement varchar(50), bz varchar(250), U_Name varchar(50), Chain_ID varchar(10), ck_jrrq varchar(50),
  Kdmc varchar(100), Kdje money default 0, Kddh varchar(100), FK_Xj money default 0, FK_Xyk money default 0,
  FK_Czk money default 0, FK_Djq money default 0, fk_jf money default 0, FK_Qt1 money default 0,
  FK_Qt2 money default 0, FK_Wx money default 0, FK_Zfb money default 0, ZfbWx_ID varchar(50),
  POSXS_ZT int default 0, jf float default 0, xf_jf float default 0, Dj_zt int default 0);
create table PJ_RK (
  auto_id int identity(1,1) primary key,
  id varchar(50) not null unique, Date_Time varchar(20), Provide_id varchar(50), Provide_Name varchar(200),
  W_Name varchar(50), InvoiceNO varchar(50), YF_je money default 0, SF_je money default 0, YH_je money default 0,
  yfk_je money default 0, sf money default 0, Personnel_Name varchar(50), Settlement varchar(50),
  bz varchar(250), u_name varchar(50), Chain_ID varchar(10), rk_jrrq varchar(50), Dj_zt int default 0);
create table TempSheet (
  auto_id int identity(1,1) primary key,
  id varchar(50), zt int default 0, Date_Time varchar(20), Provide_id varchar(50), Provide_Name varchar(200),
  W_Name varchar(50),
  Personnel_Name varchar(50), Settlement varchar(50), U_Name varchar(50), JhRQ varchar(20),
  Temp_DateTime varchar(50), P_ID varchar(50), T_P_Unit varchar(50), T_P_Tm varchar(50), dj money default 0,
  sl float default 0, dzl float default 1, ch varchar(100), ys varchar(50), pz varchar(500), bz varchar(250));
create table CustomerBasic (
  C_ID varchar(50) not null unique, C_Name varchar(200), C_NameShort varchar(100), C_Type varchar(8),
  C_Linkman varchar(50), C_Tel varchar(50), C_Address varchar(200), C_ZT varchar(50), C_Stop bit default 0,
  C_Money money default 0, C_Birthday varchar(20), C_BZ varchar(250), Customer_Qcje money default 0,
  xszk float default 1, C_Personnel_Name varchar(50), mr bit default 0, mrsj int default 0, C_Xyed money default 0,
  CarNO varchar(50));
create table ProvideBasic (
  Provide_id varchar(50) not null unique, Provide_Name varchar(200), Provide_NameShort varchar(100),
  Provide_Linkman varchar(50), Provide_Tel varchar(50), Provide_Address varchar(200),
  Provide_Money money default 0, Provide_BZ varchar(250), Provide_Stop bit default 0,
  Provide_Qcje money default 0, mr bit default 0, P_Type varchar(8));
create index IX_StockChange_Date on StockChange (Date_Time);
create index IX_StockChange_Id on StockChange (id);
create index IX_StockChange_Part on StockChange (P_ID);
create index IX_Stock_Part on Stock (P_ID, W_Name);
create index IX_PJ_CK_Date on PJ_CK (Date_Time);
create index IX_PJ_RK_Date on PJ_RK (Date_Time);
create index IX_TempSheet_Id on TempSheet (id);
create index IX_UseLog_Date on UseLog (Date_Time);
create index IX_SMS_Record_Date on SMS_Record (Date_Time)
)SQL";

// Member columns the member lists and the SMS centre show; the repair mark of ledger rows
// (never null, so "wx_zt<>1" keeps every other row); one code per category node, so
// that two workstations adding a node at once cannot both store the same code.
const char* const MemberListColumnsAndCategoryCodes = R"SQL(
alter table Member add M_Sex varchar(10), Add_RQ varchar(20), M_Credentials varchar(50);
alter table StockChange add wx_zt int not null default 0;
create unique index UX_Part_Class_Code on Part_Class (Child_Num);
create unique index UX_Customer_Type_Code on Customer_Type (Child_Num);
create unique index UX_Provide_Type_Code on Provide_Type (Child_Num)
)SQL";

// Operator columns of the rights editor and the mobile end; U_Mobile becomes the flag it is and
// xjyh the account name it holds (both tables rebuilt, rows kept: an old U_Mobile text counts
// as ticked only when it says so, an old xjyh flag names no account). The indexes serve the
// in-use checks and renames of warehouses, branches and accounts.
const char* const OperatorRightsAndMasterKeys = R"SQL(
create table Users_0003 (
  auto_id int, id varchar(10), U_Name varchar(50), U_Pass varchar(200),
  U_Ht int, U_ZJ int, U_Qt int,
  U_Setup varchar(22), U_Purchase varchar(26), U_Sale varchar(38), U_Kc varchar(20), U_Money varchar(10),
  U_Other varchar(12), U_Member varchar(11), U_Wx varchar(12), U_POS varchar(9), U_zjqx varchar(7),
  Ht_Myyg varchar(50), U_Mobile varchar(50), Chain_ID varchar(10), Chain_Name varchar(100));
insert into Users_0003 select auto_id, id, U_Name, U_Pass, U_Ht, U_ZJ, U_Qt, U_Setup, U_Purchase, U_Sale, U_Kc,
  U_Money, U_Other, U_Member, U_Wx, U_POS, U_zjqx, Ht_Myyg, U_Mobile, Chain_ID, Chain_Name from Users;
drop table Users;
create table Users (
  auto_id int identity(1,1) primary key,
  id varchar(10), U_Name varchar(50) not null unique, U_Pass varchar(200),
  U_Ht int default 1, U_ZJ int default 0, U_Qt int default 0,
  U_Setup varchar(22), U_Purchase varchar(26), U_Sale varchar(38), U_Kc varchar(20), U_Money varchar(10),
  U_Other varchar(12), U_Member varchar(11), U_Wx varchar(12), U_POS varchar(9), U_zjqx varchar(7),
  Ht_Myyg varchar(50), U_Mobile bit default 0, Chain_ID varchar(10), Chain_Name varchar(100),
  mryg varchar(50), yhje money default 0, Mobile_Xsgl varchar(13), Mobile_Jhgl varchar(8), Mobile_Kcgl varchar(9),
  Mobile_Jbxx varchar(14), Mobile_Myyg varchar(50));
insert into Users (auto_id, id, U_Name, U_Pass, U_Ht, U_ZJ, U_Qt, U_Setup, U_Purchase, U_Sale, U_Kc, U_Money,
  U_Other, U_Member, U_Wx, U_POS, U_zjqx, Ht_Myyg, U_Mobile, Chain_ID, Chain_Name, mryg, yhje)
  select auto_id, id, U_Name, U_Pass, U_Ht, U_ZJ, U_Qt, U_Setup, U_Purchase, U_Sale, U_Kc, U_Money,
  U_Other, U_Member, U_Wx, U_POS, U_zjqx, Ht_Myyg,
  case when U_Mobile in ('1', '-1', 'true') then 1 else 0 end, Chain_ID, Chain_Name, '', 0 from Users_0003;
drop table Users_0003;
create table Sys_Setup_0003 (
  id int, PurchasePrice_TS money, P_MinimumPrice_TS bit, Fkc bit, CK_TS bit, SMS_TX bit, Tm_lx int, SPid bit,
  SPidws int, MemberID bit, Setup_ygxx bit, Setup_Mrkh bit, Setup_Xyed int, Setup_Kcdb_Cbj bit, Setup_Kcdb bit,
  IC bit, IC_LX int, IC_DK int, IC_MM varchar(100), SelectMH bit, POSws int, POSws_zt int, ckmc varchar(50),
  qtdj int, p_ys varchar(1000), p_pz varchar(2000), p_gn varchar(2000), P_Gzsm varchar(2000), P_Wxcs varchar(2000),
  Tel varchar(50), jfbz_add varchar(200), jfbz_dec varchar(200), POSbz varchar(500));
insert into Sys_Setup_0003 select id, PurchasePrice_TS, P_MinimumPrice_TS, Fkc, CK_TS, SMS_TX, Tm_lx, SPid, SPidws,
  MemberID, Setup_ygxx, Setup_Mrkh, Setup_Xyed, Setup_Kcdb_Cbj, Setup_Kcdb, IC, IC_LX, IC_DK, IC_MM, SelectMH, POSws,
  POSws_zt, ckmc, qtdj, p_ys, p_pz, p_gn, P_Gzsm, P_Wxcs, Tel, jfbz_add, jfbz_dec, POSbz from Sys_Setup;
drop table Sys_Setup;
create table Sys_Setup (
  id int identity(1,1) primary key,
  PurchasePrice_TS money default 0, P_MinimumPrice_TS bit default 0, Fkc bit default 0, CK_TS bit default 0,
  SMS_TX bit default 0, Tm_lx int default 0, SPid bit default 0, SPidws int default 0, MemberID bit default 0,
  Setup_ygxx bit default 0, Setup_Mrkh bit default 0, Setup_Xyed int default 0, Setup_Kcdb_Cbj bit default 0,
  Setup_Kcdb bit default 0, IC bit default 0, IC_LX int default 0, IC_DK int default 0, IC_MM varchar(100),
  SelectMH bit default 0, POSws int default 0, POSws_zt int default 0, xjyh varchar(50), ckmc varchar(50),
  qtdj int default 0, p_ys varchar(1000), p_pz varchar(2000), p_gn varchar(2000), P_Gzsm varchar(2000),
  P_Wxcs varchar(2000), Tel varchar(50), jfbz_add varchar(200), jfbz_dec varchar(200), POSbz varchar(500));
insert into Sys_Setup (id, PurchasePrice_TS, P_MinimumPrice_TS, Fkc, CK_TS, SMS_TX, Tm_lx, SPid, SPidws, MemberID,
  Setup_ygxx, Setup_Mrkh, Setup_Xyed, Setup_Kcdb_Cbj, Setup_Kcdb, IC, IC_LX, IC_DK, IC_MM, SelectMH, POSws, POSws_zt,
  xjyh, ckmc, qtdj, p_ys, p_pz, p_gn, P_Gzsm, P_Wxcs, Tel, jfbz_add, jfbz_dec, POSbz)
  select id, PurchasePrice_TS, P_MinimumPrice_TS, Fkc, CK_TS, SMS_TX, Tm_lx, SPid, SPidws, MemberID,
  Setup_ygxx, Setup_Mrkh, Setup_Xyed, Setup_Kcdb_Cbj, Setup_Kcdb, IC, IC_LX, IC_DK, IC_MM, SelectMH, POSws, POSws_zt,
  '', ckmc, qtdj, p_ys, p_pz, p_gn, P_Gzsm, P_Wxcs, Tel, jfbz_add, jfbz_dec, POSbz from Sys_Setup_0003;
drop table Sys_Setup_0003;
create index IX_StockChange_Ware on StockChange (W_Name);
create index IX_StockChange_WareTo on StockChange (w_name_kcdb);
create index IX_StockChange_Chain on StockChange (Chain_id);
create index IX_StockChange_Settlement on StockChange (Settlement);
create index IX_Stock_Ware on Stock (W_Name);
create index IX_PJ_CK_Ware on PJ_CK (W_Name);
create index IX_PJ_CK_Chain on PJ_CK (Chain_ID);
create index IX_PJ_CK_Settlement on PJ_CK (Settlement);
create index IX_PJ_RK_Ware on PJ_RK (W_Name);
create index IX_PJ_RK_Chain on PJ_RK (Chain_ID);
create index IX_PJ_RK_Settlement on PJ_RK (Settlement);
create index IX_TempSheet_Ware on TempSheet (W_Name);
create index IX_TempSheet_Settlement on TempSheet (Settlement);
create index IX_U_Ware_Name on U_Ware (u_name)
)SQL";

// The commission of each employee; the lookups behind an employee's and a partner's delete
// check (the partner columns of PJ_CK, PJ_RK and StockChange have theirs already), which
// otherwise read the whole ledger.
const char* const StaffCommissionAndPartnerIndexes = R"SQL(
alter table PersonnelBasic add Personnel_Tc int not null default 0, Personnel_Tc_Je money not null default 0;
create index IX_StockChange_Personnel on StockChange (Personnel_Name);
create index IX_TempSheet_Partner on TempSheet (Provide_id)
)SQL";

// The posting engine's columns and tables. StockChange is rebuilt because T_SL becomes a
// quantity (float) and SQLite cannot change a column's type in place: copy out, recreate with
// every earlier column and index, copy back with the same auto_id. Lots: T_SL is what of an
// inbound row is still in stock (of a sale or lending row: what is not returned); StockTrace
// records which outbound row drew on which lot. Cb_Old is the stock's average cost before the
// row, KcBd marks a row that moved stock (goods not kept in stock move none). A document head
// keeps the temporary document or order it was made from (old_id, DD_ID) and the document it
// returns (TH_ID), so that undoing it can re-open them. DocCounter hands out the day sequence
// of document numbers inside the saving transaction. KHFk/GhsFk link a paying document to the
// paid one (yfk 1: a prepayment deducted from the paying document's credit). Partners whose
// stored balance differs from their documents get an opening-balance document for the
// difference, so every balance traces to documents.
const char* const PostingEngine = R"SQL(
create table StockChange_0004 (
  auto_id int, id varchar(50), Zt int, Ztsm varchar(50), P_ID varchar(50), T_P_Unit varchar(50), T_P_Tm varchar(50),
  Dj money default 0, Sl float default 0, dzl float default 1, Cb money default 0, ch varchar(100), ys varchar(50),
  pz varchar(500), InvoiceNO varchar(50), W_Name varchar(50), w_name_kcdb varchar(50), DW_ID varchar(50),
  DW_Name varchar(200), Personnel_Name varchar(50), Settlement varchar(50), Chain_id varchar(10),
  Date_Time varchar(20), U_Name varchar(50), bz varchar(250), T_SL float default 0, jrrq varchar(50),
  sptj bit default 0, wx_zt int default 0);
insert into StockChange_0004 (auto_id, id, Zt, Ztsm, P_ID, T_P_Unit, T_P_Tm, Dj, Sl, dzl, Cb, ch, ys, pz, InvoiceNO,
  W_Name, w_name_kcdb, DW_ID, DW_Name, Personnel_Name, Settlement, Chain_id, Date_Time, U_Name, bz, T_SL, jrrq, sptj, wx_zt)
  select auto_id, id, Zt, Ztsm, P_ID, T_P_Unit, T_P_Tm, Dj, Sl, dzl, Cb, ch, ys, pz, InvoiceNO,
  W_Name, w_name_kcdb, DW_ID, DW_Name, Personnel_Name, Settlement, Chain_id, Date_Time, U_Name, bz, T_SL, jrrq, sptj, wx_zt
  from StockChange;
drop table StockChange;
create table StockChange (
  auto_id int identity(1,1) primary key,
  id varchar(50), Zt int, Ztsm varchar(50), P_ID varchar(50), T_P_Unit varchar(50), T_P_Tm varchar(50), Dj money default 0,
  Sl float default 0, dzl float default 1, Cb money default 0, ch varchar(100), ys varchar(50), pz varchar(500),
  InvoiceNO varchar(50), W_Name varchar(50), w_name_kcdb varchar(50), DW_ID varchar(50), DW_Name varchar(200),
  Personnel_Name varchar(50), Settlement varchar(50), Chain_id varchar(10), Date_Time varchar(20),
  U_Name varchar(50), bz varchar(250), T_SL float default 0, jrrq varchar(50), sptj bit default 0,
  wx_zt int not null default 0, Unit_SL float default 0, KC_sl float default 0, Compare_ZW int default 0,
  KcBd int default 0, Cb_Old money default 0);
insert into StockChange (auto_id, id, Zt, Ztsm, P_ID, T_P_Unit, T_P_Tm, Dj, Sl, dzl, Cb, ch, ys, pz, InvoiceNO,
  W_Name, w_name_kcdb, DW_ID, DW_Name, Personnel_Name, Settlement, Chain_id, Date_Time, U_Name, bz, T_SL, jrrq, sptj,
  wx_zt, Unit_SL, KcBd)
  select auto_id, id, Zt, Ztsm, P_ID, T_P_Unit, T_P_Tm, Dj, Sl, dzl, Cb, ch, ys, pz, InvoiceNO,
  W_Name, w_name_kcdb, DW_ID, DW_Name, Personnel_Name, Settlement, Chain_id, Date_Time, U_Name, bz, T_SL, jrrq, sptj,
  isnull(wx_zt, 0), Sl, 1
  from StockChange_0004;
drop table StockChange_0004;
create index IX_StockChange_Date on StockChange (Date_Time);
create index IX_StockChange_Id on StockChange (id);
create index IX_StockChange_Part on StockChange (P_ID, W_Name);
create index IX_StockChange_Ch on StockChange (ch);
create index IX_StockChange_Partner on StockChange (DW_ID);
create index IX_StockChange_Ware on StockChange (W_Name);
create index IX_StockChange_WareTo on StockChange (w_name_kcdb);
create index IX_StockChange_Chain on StockChange (Chain_id);
create index IX_StockChange_Settlement on StockChange (Settlement);
alter table Stock add xssl float default 0;
alter table PJ_CK add th_zt int default 0, sm varchar(50), fk_zt int default 0, HK_Date_Time varchar(20),
  YH money default 0, dqje money default 0, old_id varchar(50), DD_ID varchar(50), TH_ID varchar(50);
alter table PJ_RK add TH_Zt int default 0, sm varchar(50), fk_zt int default 0, HK_Date_Time varchar(20),
  YH money default 0, dqje money default 0, old_id varchar(50), DD_ID varchar(50), TH_ID varchar(50);
alter table TempSheet add SaveZT int default 0, dj_bz varchar(250), yfje money default 0, DD_ID varchar(50);
create table KHFk (
  id int identity(1,1) primary key,
  Fk_ID varchar(50), FkTo_ID varchar(50), zt int default 0, C_ID varchar(50), Fk_je money default 0,
  YH_je money default 0, Settlement varchar(50), Date_Time varchar(20), fk_jrrq varchar(50), yfk int default 0);
create table GhsFk (
  id int identity(1,1) primary key,
  Fk_ID varchar(50), FkTo_ID varchar(50), zt int default 0, Provide_id varchar(50), Fk_je money default 0,
  YH_je money default 0, Settlement varchar(50), Date_Time varchar(20), fk_jrrq varchar(50), yfk int default 0);
create table StockTrace (id int identity(1,1) primary key, By_ID int, Of_ID int, sl float default 0);
create table DocCounter (id int identity(1,1) primary key, Prefix varchar(10) not null, Day varchar(8) not null,
  Seq int default 0);
create unique index UX_DocCounter on DocCounter (Prefix, Day);
create index IX_StockTrace_By on StockTrace (By_ID);
create index IX_StockTrace_Of on StockTrace (Of_ID);
create index IX_KHFk_Fk on KHFk (Fk_ID);
create index IX_KHFk_To on KHFk (FkTo_ID);
create index IX_GhsFk_Fk on GhsFk (Fk_ID);
create index IX_GhsFk_To on GhsFk (FkTo_ID);
create index IX_PJ_CK_Partner on PJ_CK (C_id);
create index IX_PJ_RK_Partner on PJ_RK (Provide_id);
create index IX_TempSheet_Kind on TempSheet (zt);
update StockChange set T_SL = Sl where Zt = 1 and T_SL = 0 and Sl > 0 and isnull(ch, '') = '';
insert into PJ_CK (id, Date_Time, C_id, C_Name, YS_je, SS_je, YH_je, yfk_je, Dj_zt, sm, bz, U_Name, Chain_ID)
  select 'QK' + C_ID, '2000-01-01', C_ID, C_Name,
  C_Money - isnull((select sum(YS_je - SS_je - YH_je - yfk_je) from PJ_CK where PJ_CK.C_id = CustomerBasic.C_ID), 0),
  0, 0, 0, 3, '期初建账', '期初建账', '', ''
  from CustomerBasic
  where C_Money <> isnull((select sum(YS_je - SS_je - YH_je - yfk_je) from PJ_CK where PJ_CK.C_id = CustomerBasic.C_ID), 0);
insert into PJ_RK (id, Date_Time, Provide_id, Provide_Name, YF_je, SF_je, YH_je, yfk_je, Dj_zt, sm, bz, u_name, Chain_ID)
  select 'QG' + Provide_id, '2000-01-01', Provide_id, Provide_Name,
  Provide_Money - isnull((select sum(YF_je - SF_je - YH_je - yfk_je) from PJ_RK where PJ_RK.Provide_id = ProvideBasic.Provide_id), 0),
  0, 0, 0, 3, '期初建账', '期初建账', '', ''
  from ProvideBasic
  where Provide_Money <> isnull((select sum(YF_je - SF_je - YH_je - yfk_je) from PJ_RK where PJ_RK.Provide_id = ProvideBasic.Provide_id), 0)
)SQL";

// The goods list filters by category and the pickers look goods up by barcode.
const char* const GoodsCategoryAndBarcodeIndexes = R"SQL(
create index IX_PartBasic_Category on PartBasic (P_Specifications);
create index IX_PartBasic_Barcode on PartBasic (P_Tm)
)SQL";

// The goods pickers' partner pages group a partner's movements of one kind by goods; their
// serial lists read one goods' units with stock left; their goods lists find a goods' stock
// rows (one warehouse's, or all of them summed) without reading the whole stock table. The
// partner index widens the engine's one on DW_ID alone.
const char* const LedgerIndexesForPickers = R"SQL(
drop index StockChange.IX_StockChange_Partner;
create index IX_StockChange_Partner on StockChange (DW_ID, Zt, P_ID);
create index IX_StockChange_GoodsStock on StockChange (P_ID, W_Name, T_SL);
create index IX_Stock_Goods on Stock (P_ID, W_Name, Part_SL)
)SQL";

// The stock views: the serial change log, the log of average-cost changes and the indexes
// that serve the ledger of one goods and the in-stock lists. CbChange.Ledger_ID is the newest
// ledger row when the cost was changed, so that an undo sees the change as later than the
// documents before it.
const char* const StockViews = R"SQL(
create table chbg (
  id int identity(1,1) primary key,
  rq varchar(20), P_ID varchar(50), ch1 varchar(100), ch2 varchar(100), ys varchar(50), pz varchar(500),
  u_name varchar(50), bz varchar(250), dj_bz text);
create table CbChange (
  id int identity(1,1) primary key,
  Date_Time varchar(20), U_Name varchar(50), P_ID varchar(50), W_Name varchar(50), Cb_Old money default 0,
  y_cb money default 0, Cb money default 0, Part_SL float default 0, Bd_je money default 0, Ledger_ID int default 0);
create index IX_chbg_Part on chbg (P_ID);
create index IX_CbChange_Part on CbChange (P_ID, W_Name);
create index IX_StockChange_PartRow on StockChange (P_ID, auto_id);
create index IX_StockChange_Open on StockChange (T_SL, Zt)
)SQL";

// Recipes of bundling (zt 2) and splitting (zt 1): how many of P_ID_2 per unit of P_ID_1.
// The stock-document lists read one kind over a date range and group its rows by document:
// the index holds every column they read, so a month is grouped without a visit to the table.
const char* const AssemblyRecipes = R"SQL(
create table CfKb (
  id int identity(1,1) primary key,
  P_ID_1 varchar(50) not null, P_ID_2 varchar(50) not null, sl float default 0, zt int not null);
create unique index UX_CfKb on CfKb (P_ID_1, zt, P_ID_2);
create index IX_StockChange_KindDate on StockChange (Zt, Date_Time, id, W_Name, w_name_kcdb, Personnel_Name, Ztsm,
  InvoiceNO, Sl, Dj)
)SQL";

// The in-stock serial lists name their warehouses; without this index the warehouse's whole
// ledger is read to find its few open lots. The stock list of the operator's warehouses reads
// its figures from the second index alone.
const char* const OpenLotsByWarehouse = R"SQL(
create index IX_StockChange_WareOpen on StockChange (W_Name, T_SL, Zt);
create index IX_Stock_WareFigures on Stock (W_Name, P_ID, Part_SL, Part_CB, xssl)
)SQL";
// Promotion prices and buy-N-get-gift plans. Part_Money holds at most one rule per goods.
// cxfa.ksrq is '' for a plan without a validity period: the counter's query compares it with ''.
const char* const PromotionTables = R"SQL(
create table Part_Money (
  id int identity(1,1) primary key,
  P_ID varchar(50) not null unique, dzl float default 1, sptj bit default 0, tjje money default 0,
  hytjje money default 0, rq_zt int default 0, dxzk bit default 0, rq1 varchar(10), rq2 varchar(10),
  rq3 varchar(7), Chain_ID varchar(10), zsz_zt int default 0);
create table Part_Money_mx (
  id int identity(1,1) primary key,
  p_id varchar(50), rq varchar(20), u_name varchar(50), bz varchar(1000));
create table cxfa (
  id int identity(1,1) primary key,
  rq varchar(20), p_id varchar(50), xssl float default 1, ksrq varchar(10) default '', jzrq varchar(10) default '',
  zt int default 1, zsfs varchar(50), u_name varchar(50), bz varchar(100));
create table cxfamx (
  id int identity(1,1) primary key,
  cxfa_id int, p_id varchar(50), zssl float default 1, bz varchar(200));
create index IX_Part_Money_mx_Part on Part_Money_mx (p_id);
create index IX_Part_Money_mx_Date on Part_Money_mx (rq);
create index IX_cxfa_Part on cxfa (p_id, zt);
create index IX_cxfamx_Plan on cxfamx (cxfa_id);
create index IX_cxfamx_Part on cxfamx (p_id);
create index IX_Member_dzl_Part on Member_dzl (p_id, hylx)
)SQL";

// The goods list reads Part_Money through a left join on PartBasic without naming the table, so
// PartBasic loses the four rule columns it carried unused.
const char* const PromotionColumnsOffGoods =
    "alter table PartBasic drop column sptj; alter table PartBasic drop column tjje; "
    "alter table PartBasic drop column hytjje; alter table PartBasic drop column zsz_zt";
// The points plan the counter reads at sign-in, one row; the member's fixed-discount mark
// becomes the flag the counter's member lookup reads it as.
const char* const PointsPlanAndMemberFlag = R"SQL(
create table Member_JF (
  id int identity(1,1) primary key,
  jfxf int default 0, jf_zt int default 0, jf_je money default 0, jf_jf float default 0, jf_tjsp bit default 0,
  jf_Double_zt int default 0, rq1 varchar(20), rq2 varchar(20), rq3 varchar(50), jf_Double_sr bit default 0,
  jf_Double_sl int default 2);
insert into Member_JF (jfxf, jf_zt, jf_je, jf_jf, jf_tjsp, jf_Double_zt, rq1, rq2, rq3, jf_Double_sr, jf_Double_sl)
  values (0, 0, 0, 0, 0, 0, '', '', '', 0, 2);
create table Member_0024 (
  id int, M_ID varchar(50), M_Name varchar(50), M_NameShort varchar(50), M_Tel varchar(50),
  M_Type varchar(50), M_State int, M_Money money, M_Consume money,
  M_Integral float, BirState int, M_Birthday varchar(10), SrSMS_ZT varchar(10),
  M_Address varchar(200), M_Rq varchar(20), End_Rq varchar(20), End_Data varchar(20), zdsj varchar(20), M_Pass varchar(100),
  Chain_ID varchar(10), M_BZ varchar(200), M_Sex varchar(10), Add_RQ varchar(20), M_Credentials varchar(50));
insert into Member_0024 select id, M_ID, M_Name, M_NameShort, M_Tel, M_Type, M_State, M_Money, M_Consume,
  M_Integral, BirState, M_Birthday, SrSMS_ZT, M_Address, M_Rq, End_Rq, End_Data, zdsj, M_Pass, Chain_ID, M_BZ,
  M_Sex, Add_RQ, M_Credentials from Member;
drop table Member;
create table Member (
  id int identity(1,1) primary key,
  M_ID varchar(50) not null unique, M_Name varchar(50), M_NameShort varchar(50), M_Tel varchar(50),
  M_Type varchar(50), M_State int default 0, M_Money money default 0, M_Consume money default 0,
  M_Integral float default 0, BirState int default 0, M_Birthday varchar(10), SrSMS_ZT varchar(10),
  M_Address varchar(200), M_Rq varchar(20), End_Rq varchar(20), End_Data varchar(20), zdsj bit default 0, M_Pass varchar(100),
  Chain_ID varchar(10), M_BZ varchar(200), M_Sex varchar(10), Add_RQ varchar(20), M_Credentials varchar(50));
insert into Member (id, M_ID, M_Name, M_NameShort, M_Tel, M_Type, M_State, M_Money, M_Consume,
  M_Integral, BirState, M_Birthday, SrSMS_ZT, M_Address, M_Rq, End_Rq, End_Data, zdsj, M_Pass, Chain_ID, M_BZ,
  M_Sex, Add_RQ, M_Credentials)
  select id, M_ID, M_Name, M_NameShort, M_Tel, M_Type, M_State, M_Money, M_Consume,
  M_Integral, BirState, M_Birthday, SrSMS_ZT, M_Address, M_Rq, End_Rq, End_Data,
  case when zdsj in ('1', '-1', 'true', 'True') then 1 else 0 end, M_Pass, Chain_ID, M_BZ,
  M_Sex, Add_RQ, M_Credentials from Member_0024;
drop table Member_0024
)SQL";

// The courier list keeps a phone of its own (the old column stays for the programs that read
// it), the name's initials for the waybill filter, an address, a default fee and the waybill
// template. Rows written before get their phone from the old column.
const char* const CourierDetails = R"SQL(
alter table Kdxx add Kdxx_Mcjm varchar(100) default '';
alter table Kdxx add Kdxx_Lxdh varchar(50) default '';
alter table Kdxx add Kdxx_Lxdz varchar(200) default '';
alter table Kdxx add Kdxx_Dj money default 0;
alter table Kdxx add ReportPath varchar(500) default '';
update Kdxx set Kdxx_Lxdh = isnull(Kdxx_Tel, ''), Kdxx_Mcjm = '', Kdxx_Lxdz = '', Kdxx_Dj = 0, ReportPath = ''
)SQL";

// The sales and returns query reads one period of one kind of document or ledger row; without
// these the warehouse index is taken and every row of the warehouse is read.
const char* const SalesQueryIndexes = R"SQL(
create index IX_PJ_CK_KindDate on PJ_CK (Dj_zt, Date_Time)
)SQL";

// Stocktakes: one row per counted line, open (PDZT 0) until posted, then history rows dated
// the stocktake's date. The open list reads by branch, a stocktake by its number; the
// new-stocktake query finds a warehouse's serial units with stock left by kind.
const char* const Stocktakes = R"SQL(
create table StockPD (
  id int identity(1,1) primary key,
  PD_ID varchar(20), Date_Time varchar(20), W_Name varchar(50), U_Name varchar(50), Personnel_Name varchar(50),
  P_ID varchar(50), P_Name varchar(100), P_Unit varchar(20), P_Type varchar(50), T_P_Unit varchar(20),
  T_P_Tm varchar(50), Part_SL float default 0, Part_CB money default 0, PD_SL float default 0, zt bit default 0,
  ch varchar(50), PDZT int default 0, Chain_ID varchar(20));
create index IX_StockPD_Number on StockPD (PD_ID);
create index IX_StockPD_Open on StockPD (PDZT, Chain_ID)
)SQL";

// The purchase receipts and returns query, like the sales one, reads one period of one kind.
const char* const PurchaseQueryIndexes = R"SQL(
create index IX_PJ_RK_KindDate on PJ_RK (Dj_zt, Date_Time)
)SQL";

// The serial box looks for part of a serial among a warehouse's units in stock: with the
// serial in the open-lot index, the units that do not match are passed over in the index,
// without a visit to each ledger row. The index it replaces is its prefix.
const char* const SerialsInOpenLots = R"SQL(
drop index StockChange.IX_StockChange_WareOpen;
create index IX_StockChange_WareOpen on StockChange (W_Name, T_SL, Zt, ch)
)SQL";

// The member tables as the member editor, the counter and the money windows use them. Member
// is rebuilt at the record packet's widths with its rows: the disabled mark becomes a bit,
// points whole numbers, the password wide enough for a salted hash, the joining date kept in
// Add_RQ (M_Rq, where older rows had it), the bound WeChat follower added. Member holds no
// Date_Time, U_Name, Settlement or jf: the histories join it with M_Money, M_Integral and the
// sales heads and name those columns without a prefix. Top-ups and manual points are read by
// member and date.
const char* const MemberTables = R"SQL(
create table Member_0034 (
  id int, M_ID varchar(50), M_Name varchar(50), M_NameShort varchar(50), M_Tel varchar(50),
  M_Type varchar(50), M_State int, M_Money money, M_Consume money,
  M_Integral float, BirState int, M_Birthday varchar(10), SrSMS_ZT varchar(10),
  M_Address varchar(200), M_Rq varchar(20), End_Rq varchar(20), End_Data varchar(20), zdsj bit, M_Pass varchar(100),
  Chain_ID varchar(10), M_BZ varchar(200), M_Sex varchar(10), Add_RQ varchar(20), M_Credentials varchar(50));
insert into Member_0034 select id, M_ID, M_Name, M_NameShort, M_Tel, M_Type, M_State, M_Money, M_Consume,
  M_Integral, BirState, M_Birthday, SrSMS_ZT, M_Address, M_Rq, End_Rq, End_Data, zdsj, M_Pass, Chain_ID, M_BZ,
  M_Sex, Add_RQ, M_Credentials from Member;
drop table Member;
create table Member (
  id int identity(1,1) primary key,
  M_ID varchar(50) not null unique, M_Name varchar(200), M_NameShort varchar(200), M_Type varchar(100),
  Add_RQ varchar(50), End_Data varchar(50), M_State bit default 0, M_Integral int default 0,
  M_Money money default 0, M_Consume money default 0, M_Pass varchar(200), zdsj bit default 0,
  M_Sex varchar(10), BirState int default 0, M_Birthday varchar(10), M_Tel varchar(50), M_Credentials varchar(50),
  M_Address varchar(250), M_Bz varchar(250), Chain_ID varchar(20), OpenID varchar(50), NickName varchar(100),
  End_Rq varchar(20), SrSMS_ZT varchar(10));
insert into Member (id, M_ID, M_Name, M_NameShort, M_Type, Add_RQ, End_Data, M_State, M_Integral, M_Money,
  M_Consume, M_Pass, zdsj, M_Sex, BirState, M_Birthday, M_Tel, M_Credentials, M_Address, M_Bz, Chain_ID,
  OpenID, NickName, End_Rq, SrSMS_ZT)
  select id, M_ID, M_Name, M_NameShort, M_Type, isnull(Add_RQ, M_Rq), isnull(End_Data, ''),
  case when isnull(M_State, 0) <> 0 then 1 else 0 end, cast(round(isnull(M_Integral, 0), 0) as int),
  isnull(M_Money, 0), isnull(M_Consume, 0), isnull(M_Pass, ''), isnull(zdsj, 0), M_Sex, isnull(BirState, 0),
  isnull(M_Birthday, ''), M_Tel, M_Credentials, M_Address, M_BZ, Chain_ID, '', '', End_Rq, SrSMS_ZT from Member_0034;
drop table Member_0034;
create index IX_Member_Type on Member (M_Type);
alter table Member_Type add sjbz varchar(100) default '无';
create table M_Money (
  id int identity(1,1) primary key,
  djid varchar(30) not null unique, M_ID varchar(50), M_DataTime varchar(20), M_M_Money money default 0,
  M_Yh_Money money default 0, Settlement varchar(50), U_Name varchar(50), M_M_bz varchar(200), Chain_ID varchar(20),
  dqje money default 0);
create index IX_M_Money_Member on M_Money (M_ID, M_DataTime);
create index IX_M_Money_Date on M_Money (M_DataTime);
create table M_Integral (
  id int identity(1,1) primary key,
  M_ID varchar(50), Date_Time varchar(20), Integral int default 0, U_Name varchar(50), Integral_bz varchar(200));
create index IX_M_Integral_Member on M_Integral (M_ID, Date_Time);
create index IX_M_Integral_Date on M_Integral (Date_Time);
create table hyczyh (
  id int identity(1,1) primary key,
  mc varchar(50) not null, czje money default 0 check (czje >= 0), yhje money default 0 check (yhje >= 0),
  bz varchar(200));
create table Member_Hk (
  id int identity(1,1) primary key,
  Old_ID varchar(50), New_ID varchar(50), Date_Time varchar(20), Hk_bz varchar(200), U_Name varchar(50));
create index IX_Member_Hk_Old on Member_Hk (Old_ID);
create table WxFollower (
  id int identity(1,1) primary key,
  OpenID varchar(50) not null unique, NickName varchar(100), Address varchar(250))
)SQL";
// The range text of the types already there, as the type editor writes it; the automatic
// member codes ("M" and digits) by their number, for the next code (MemberHandlers.cpp asks
// with the same condition).
const char* const MemberTypeRangeTexts =
    "create index IX_Member_AutoCode on Member (cast(substr(M_ID, 2) as integer))"
    " where M_ID glob 'M[0-9]*' and M_ID not glob 'M*[^0-9]*' and length(M_ID) <= 18; "
    "update Member_Type set sjbz = case when sx = 0 and xx = 0 then '无' else '升级区间为：' || printf('%.2f', sx) || "
    "'元至' || printf('%.2f', xx) || '元' end";

// The list of temporarily saved documents sums every open document of a kind: read in the
// order of kind and number straight from this index, the rows of one document come together
// and the period, state and amounts are read without visiting the table.
const char* const TemporaryListIndex = R"SQL(
create index IX_TempSheet_KindNumber on TempSheet (zt, id, SaveZT, Date_Time, dj, sl, dzl)
)SQL";

// The receivables and payables statistics sum every document of a partner: one index per side
// in the order of its grouping holds every figure it reads, so the whole ledger is read from
// the index without a sort and without visiting the table.
const char* const PartnerLedgerIndexes = R"SQL(
create index IX_PJ_CK_Ledger on PJ_CK (C_id, C_Name, Date_Time, Personnel_Name, YS_je, SS_je, YH_je, yfk_je);
create index IX_PJ_RK_Ledger on PJ_RK (Provide_id, Provide_Name, Date_Time, Personnel_Name, YF_je, SF_je, YH_je, yfk_je)
)SQL";

}   // namespace

// The counter finds a serial unit by the tail a cashier types (the last digits on its label):
// the index on the reversed serial serves "ch like '%tail'" as a range of its keys.
const char* const SerialTailIndex = "create index IX_StockChange_SerialTail on StockChange (reverse(ch) COLLATE QM_CI)";

// The counter's scan box asks for a code, a barcode or a split-unit barcode at once: with the
// split-unit barcode indexed too, the three are one multi-index lookup instead of a stock scan.
const char* const SplitUnitBarcodeIndex = "create index IX_PartBasic_SplitBarcode on PartBasic (P_Tm1)";

// The member tracking list asks for members by their last purchase and by their card's expiry.
const char* const MemberTrackingIndexes =
    "create index IX_Member_LastPurchase on Member (End_Rq); create index IX_Member_Expiry on Member (End_Data)";

// The counter's sales: the key each sale carries, recorded in the booking's own transaction, so
// that a sale sent again (an answer lost, an upload cut off) is booked once; the counter's shift
// reads its operator's sales by time.
const char* const CounterSaleKeys = R"SQL(
create table PosSaleKey (
  id int identity(1,1) primary key,
  POS_Key varchar(50) not null unique, Number varchar(50) not null, POS_LocalID varchar(50), Digest varchar(64),
  Uploader varchar(50), Date_Time varchar(20));
create index IX_PosSaleKey_Number on PosSaleKey (Number);
create index IX_PJ_CK_Operator on PJ_CK (U_Name, Date_Time)
)SQL";

// The back-office documents' save keys: a document whose answer was lost and that the clerk
// saves again is answered its first number and booked once.
const char* const DocumentSaveKeys = R"SQL(
create table DocSaveKey (
  id int identity(1,1) primary key,
  Save_Key varchar(50) not null unique, Method varchar(50) not null, Number varchar(50) not null,
  U_Name varchar(50), Date_Time varchar(20))
)SQL";

// Open lots and returnable sale rows by goods, warehouse and kind: a sale row keeps what may
// still be returned in T_SL, so without the kind a lot lookup read every open sale row of the
// goods and dropped it, and a sale slowed down with every earlier sale of the same goods. The
// old (goods, warehouse, open) index is a prefix of nothing the engine asks any more.
const char* const OpenRowsByKind = R"SQL(
create index IX_StockChange_GoodsKindOpen on StockChange (P_ID, W_Name, Zt, T_SL);
drop index StockChange.IX_StockChange_GoodsStock
)SQL";

// The cost changes by hand in the one table the profit statement reads: CB_Change takes the
// columns of the engine's log (goods, warehouse, operator, the cost the operator saw, the value
// the change added to the stock, the newest ledger row at the time) and its rows. A counter
// sale's stored-value and points parts are no money coming into its account (the top-up
// brought it): its movement is what was paid otherwise, and the balances follow (the step).
const char* const CostChangesAndCounterMoney = R"SQL(
alter table CB_Change add U_Name varchar(50);
alter table CB_Change add P_ID varchar(50);
alter table CB_Change add W_Name varchar(50);
alter table CB_Change add Seen_CB money default 0;
alter table CB_Change add Bd_je money default 0;
alter table CB_Change add Ledger_ID int default 0;
insert into CB_Change (Date_Time, U_Name, P_ID, W_Name, y_cb, Seen_CB, h_cb, sl, Bd_je, Ledger_ID)
  select Date_Time, U_Name, P_ID, W_Name, Cb_Old, y_cb, Cb, Part_SL, Bd_je, Ledger_ID from CbChange;
drop table CbChange;
create index IX_CB_Change_Part on CB_Change (P_ID, W_Name, Ledger_ID);
update PJ_CK set ss = SS_je - isnull(FK_Czk, 0) - isnull(fk_jf, 0)
  where POSXS_ZT = 1 and Dj_zt = 1 and ss = SS_je and ss <> 0
)SQL";

namespace {

// Stock rows whose value the ledger from before the engine does not carry (old rows without
// their cost) get it as one cost change of the same cost: the stock's value stays what it was,
// the profit statement sees no change (y_cb = h_cb), and from now on the rows and the changes
// sum to it. Then the counter sales' movements are numbered and the balances set again.
bool settleStockValuesAndRenumber(sql::Database& db, QString* error)
{
    const sql::Result r = db.execNative(QStringLiteral(
        "insert into CB_Change (Date_Time, U_Name, P_ID, W_Name, y_cb, Seen_CB, h_cb, sl, Bd_je, Ledger_ID) "
        "select datetime('now', 'localtime'), '', s.P_ID, s.W_Name, s.Part_CB, s.Part_CB, s.Part_CB, s.Part_SL, "
        "round(s.Part_SL * s.Part_CB - ifnull(v.value, 0), 4), (select ifnull(max(auto_id), 0) from StockChange) "
        "from Stock s left join (select P_ID, W_Name, sum(case when Zt in (1, 2, 5, 8, 10, 12, 13, 16) then 1 else -1 "
        "end "
        "* abs(ifnull(Unit_SL, Sl)) * Cb) as value, min(KC_sl) as lowest from StockChange where KcBd = 1 "
        "group by P_ID, W_Name) v on v.P_ID = s.P_ID and v.W_Name = s.W_Name "
        "where ifnull(v.lowest, 0) >= 0 and abs(s.Part_SL * s.Part_CB - ifnull(v.value, 0)) >= 0.005"));
    if (!r.ok) {
        if (error) *error = r.error;
        return false;
    }
    return renumberMovements(db, error);
}

}   // namespace

// Expenses and other income, the accounts' own deposits, withdrawals and transfers, the cost
// adjustments of the profit statement, and the order of every account movement. A name is
// listed once per kind (the first of duplicates stays: records name it by text). Money_Seq
// numbers the movements of all five tables in booking order; with the account it finds the
// later movements whose balance-after shifts when one is removed (the account index alone is
// the prefix of the new one). The step numbers the movements already there by entry time and
// sets every balance once from the opening amount.
const char* const CashFlowTables = R"SQL(
alter table Fy_Sr add bz varchar(200);
create table Fy_Sr_jl (
  id int identity(1,1) primary key,
  mc varchar(50), je money default 0, rq varchar(20), jrrq varchar(20), Personnel_Name varchar(50),
  Settlement varchar(50), bz varchar(100), zt int default 0, U_Name varchar(50), Chain_name varchar(100),
  dqje money default 0, Money_Seq bigint);
create table Xj_Yh_jl (
  id int identity(1,1) primary key,
  t_id varchar(20), mc varchar(50), je money default 0, rq varchar(20), jrrq varchar(20), Personnel_Name varchar(50),
  sm varchar(200), bz varchar(100), U_Name varchar(50), Chain_name varchar(100), dqje money default 0,
  Money_Seq bigint);
create table CB_Change (
  id int identity(1,1) primary key,
  y_cb money default 0, h_cb money default 0, sl float default 0, Date_Time varchar(20));
alter table PJ_CK add Money_Seq bigint;
alter table PJ_RK add Money_Seq bigint;
alter table M_Money add Money_Seq bigint;
drop index PJ_CK.IX_PJ_CK_Settlement;
drop index PJ_RK.IX_PJ_RK_Settlement;
create index IX_PJ_CK_Money on PJ_CK (Settlement, Money_Seq);
create index IX_PJ_RK_Money on PJ_RK (Settlement, Money_Seq);
create index IX_M_Money_Money on M_Money (Settlement, Money_Seq);
create index IX_Fy_Sr_jl_Money on Fy_Sr_jl (Settlement, Money_Seq);
create index IX_Xj_Yh_jl_Money on Xj_Yh_jl (mc, Money_Seq);
create index IX_Fy_Sr_jl_KindDate on Fy_Sr_jl (zt, rq);
create index IX_Fy_Sr_jl_Name on Fy_Sr_jl (mc);
create index IX_Fy_Sr_jl_Personnel on Fy_Sr_jl (Personnel_Name);
create index IX_Xj_Yh_jl_Number on Xj_Yh_jl (t_id);
create index IX_Xj_Yh_jl_Date on Xj_Yh_jl (rq);
create index IX_Xj_Yh_jl_Personnel on Xj_Yh_jl (Personnel_Name);
create index IX_CB_Change_Date on CB_Change (Date_Time)
)SQL";
const char* const CashFlowNames = "DELETE FROM Fy_Sr WHERE EXISTS (SELECT 1 FROM Fy_Sr f WHERE f.zt = Fy_Sr.zt AND "
                                  "f.mc = Fy_Sr.mc AND f.id < Fy_Sr.id); "
                                  "CREATE UNIQUE INDEX UX_Fy_Sr_Name ON Fy_Sr (zt, mc)";

// The cash-and-bank window sums the sales documents of a period per account: with the account,
// the date and the amount in one index the sum reads the index alone, in account order, instead
// of every document of the period and a sort.
const char* const AccountSummaryIndex = "create index IX_PJ_CK_AccountDate on PJ_CK (Settlement, Date_Time, ss)";

// The repair service: one row per repair order with its intake columns and, side by side, the
// column group of every later step (texts '' and money 0 until the step writes them); the
// priced repair items, the outside repair stations and the register of sold parts under
// repair. The step lists read an order's state with its registration date, the settled-repair
// query and the technician statistics its state with its settlement date.
const char* const RepairTables = R"SQL(
create table Wxjl (
  id int identity(1,1) primary key,
  Wxjl_ID varchar(50) not null unique,
  Wxjl_Khmc varchar(100) default '', Wxjl_Lxr varchar(50) default '', Wxjl_Lxdh varchar(50) default '',
  Wxjl_Lxdz varchar(100) default '', Wxjl_Ch varchar(50) default '', Wxjl_Ys varchar(50) default '',
  Wxjl_Xsrq varchar(50) default '', Wxjl_Bxzt int default 0, Wxjl_Spmc varchar(100) default '',
  Wxjl_Pz varchar(100) default '', Wxjl_Spbz varchar(200) default '', Wxjl_djrq varchar(50) default '',
  Wxjl_Wxzt int default 0, Wxjl_jbr varchar(50) default '', Wxjl_Gzsm varchar(200) default '',
  Wxjl_Wxbz varchar(200) default '', U_Name varchar(50) default '', Chain_ID varchar(20) default '',
  Wxjl_jrrq varchar(20) default '', Wxjl_Khwxzt int default 0,
  Wxjl_Gj_Gjrq varchar(20) default '', Wxjl_Gj_Gjjbr varchar(50) default '', Wxjl_Gj_bz varchar(200) default '',
  Wxjl_Gj_Wxxm varchar(2000) default '', Wxjl_Gj_Cb money default 0, Wxjl_Gj_Je money default 0,
  Wxjl_Pg_rq varchar(20) default '', Wxjl_Pg_Yg varchar(50) default '', Wxjl_Pg_bz varchar(200) default '',
  Wxjl_Wg_Wgrq varchar(20) default '', Wxjl_Wg_Wgjbr varchar(50) default '', Wxjl_Wg_bz varchar(200) default '',
  Wxjl_Wg_cb money default 0, Wxjl_Wg_je money default 0,
  Wxjl_Fc_Fcrq varchar(20) default '', Wxjl_Fc_Wxdmc varchar(100) default '', Wxjl_Fc_Wxdlxr varchar(50) default '',
  Wxjl_Fc_Wxdlxdh varchar(50) default '', Wxjl_Fc_Wxdlxdz varchar(200) default '', Wxjl_Fc_jbr varchar(50) default '',
  Wxjl_Fc_bz varchar(200) default '',
  Wxjl_Fh_Fhrq varchar(20) default '', Wxjl_Fh_jbr varchar(50) default '', Wxjl_Fh_je money default 0,
  Wxjl_Fh_cb money default 0, Wxjl_Fh_wxcs varchar(200) default '', Wxjl_Fh_ch varchar(50) default '',
  Wxjl_Fh_bz varchar(200) default '',
  Wxjl_Qj_Qjrq varchar(20) default '', Wxjl_Qj_jbr varchar(50) default '', Wxjl_Qj_je money default 0,
  Wxjl_Qj_Fkfs varchar(50) default '', Wxjl_Qj_bz varchar(200) default '', Wxjl_Qj_Ygtc money default 0);
create index IX_Wxjl_StateRegistered on Wxjl (Wxjl_Khwxzt, Wxjl_djrq);
create index IX_Wxjl_StateSettled on Wxjl (Wxjl_Khwxzt, Wxjl_Qj_Qjrq);
create table Wxxm (
  id int identity(1,1) primary key,
  Wxxm_ID varchar(50) not null unique, Wxxm_Mc varchar(50) default '', Wxxm_Mcjm varchar(50) default '',
  Wxxm_Cb money default 0, Wxxm_dj money default 0, Wxxm_yg varchar(50) default '', Wxxm_tc money default 0,
  Wxxm_bz varchar(100) default '', Wxxm_zt bit default 0);
create table Wxd (
  id int identity(1,1) primary key,
  Wxd_ID varchar(50) not null unique, Wxd_Mc varchar(100) default '', Wxd_Mcjm varchar(100) default '',
  Wxd_Lxr varchar(50) default '', Wxd_Lxdh varchar(50) default '', Wxd_Lxdz varchar(200) default '',
  Wxd_bz varchar(200) default '');
create index IX_Wxd_Name on Wxd (Wxd_Mc);
create table fcwx (
  id int identity(1,1) primary key,
  DW_Name varchar(100) default '', Linkman varchar(50) default '', Tel varchar(50) default '', P_ID varchar(50),
  Date_Time varchar(20) default '', WX_Date int default 0, WX_BZ varchar(4000) default '',
  WX_ZT varchar(20) default '', U_Name varchar(50) default '', ch varchar(50) default '');
create index IX_fcwx_Date on fcwx (Date_Time);
create index IX_fcwx_Goods on fcwx (P_ID)
)SQL";

// The estimate lines of an in-store repair: no key and no line order of their own (an item may
// stand twice); an estimate's save replaces all lines of its order, read by the order.
const char* const RepairEstimateLines = R"SQL(
create table Wxxmjl (
  Wxxmjl_ID varchar(50) default '', Wxxmjl_Mc varchar(100) default '', Wxxmjl_Cb money default 0,
  Wxxmjl_Je money default 0, Wxxmjl_Bz varchar(100) default '', Wxjl_ID varchar(50) not null);
create index IX_Wxxmjl_Order on Wxxmjl (Wxjl_ID)
)SQL";

// A settled repair order is a movement of its payment account: its number among the movements
// and its account's balance after it, the account with the number finding the later ones. The
// step numbers the orders already settled with every other movement, by entry time.
const char* const RepairSettlementMovements = R"SQL(
alter table Wxjl add Money_Seq bigint;
alter table Wxjl add dqje money default 0;
create index IX_Wxjl_Money on Wxjl (Wxjl_Qj_Fkfs, Money_Seq)
)SQL";

// The reports read the purchase or sales kinds of a period and group them by goods, partner or
// staff: the first index holds every column their summaries read, so a month or a year is
// summed from the index alone; the drill-downs find one goods', partner's or employee's
// lines of the kinds and the period.
const char* const ReportIndexes = R"SQL(
create index IX_StockChange_Report on StockChange (Zt, Date_Time, P_ID, W_Name, DW_ID, DW_Name, Personnel_Name, Sl, Dj,
  dzl, Cb, T_P_Unit);
create index IX_StockChange_PartKindDate on StockChange (P_ID, Zt, Date_Time);
create index IX_StockChange_PartnerKindDate on StockChange (DW_ID, Zt, Date_Time);
create index IX_StockChange_StaffKindDate on StockChange (Personnel_Name, Zt, Date_Time)
)SQL";

// The goods analyses: the last purchase of each goods and supplier name and the last sale of
// each goods read by kind and goods alone; the stocked and sold sums by kind and warehouse, so
// that no line's warehouse is compared.
const char* const GoodsAnalysisIndexes = R"SQL(
create index IX_StockChange_KindPartPartner on StockChange (Zt, P_ID, DW_Name, Date_Time);
create index IX_StockChange_KindWarePart on StockChange (Zt, W_Name, P_ID, Sl)
)SQL";

// The commission of each sale and return line, written when it is booked (0 on the lines booked
// before). The customer and staff analyses: a period's commissions by staff from the index
// alone; a customer's documents summed from the index alone.
const char* const CommissionAndCustomerIndexes = R"SQL(
alter table StockChange add tcje money default 0;
create index IX_StockChange_Commission on StockChange (Zt, Date_Time, Personnel_Name, tcje);
create index IX_PJ_CK_CustomerSums on PJ_CK (C_id, bz, YS_je, SS_je, YH_je, yfk_je)
)SQL";

// The daily and monthly reports, the counter's sales query and the business history: the
// sales heads by kind and date holding the takings' columns, by operator and date, and by
// number holding what the business history shows of them; the ledger by date holding what the
// history groups and filters by (the date alone and the ledger by number are there already).
const char* const PeriodReportIndexes = R"SQL(
create index IX_PJ_CK_Takings on PJ_CK (Dj_zt, Date_Time, U_Name, YS_je, SS_je, YH_je, yfk_je, FK_Xj, FK_Czk, FK_Xyk,
  FK_Djq, FK_JF, FK_Wx, FK_Zfb, FK_Qt1);
create index IX_PJ_CK_OperatorDate on PJ_CK (U_Name, Date_Time);
create index IX_PJ_CK_HistoryHead on PJ_CK (id, bz, YS_je, SS_je, YH_je, yfk_je);
create index IX_StockChange_History on StockChange (Date_Time, id, Zt, Ztsm, U_Name, W_Name, DW_Name, Personnel_Name,
  Settlement, bz, InvoiceNO, Chain_ID, Dj, Sl)
)SQL";

// The front desk's assembly templates (one row per line, the header repeated; the identity
// key keeps a template's lines in the order they were sent, which every read relies on) and
// the part-type order that is the blank template.
const char* const DeskTemplates = R"SQL(
create table Style (
  id int identity(1,1) primary key,
  Style_ID varchar(20) not null, Style_Name varchar(100) default '', Style_NameShort varchar(100) default '',
  Date_Time varchar(20) default '', Style_Public bit default 0, Style_Default bit default 0,
  U_Name varchar(20) default '', Style_bz varchar(800) default '', Style_P_ID varchar(50) default '',
  P_ID varchar(50) default '', dj money default 0, sl float default 0, Style_Content varchar(100) default '');
create index IX_Style_ID on Style (Style_ID);
create index IX_Style_Name on Style (Style_Name);
create index IX_Style_Owner on Style (U_Name);
create table Style_Access (
  id int identity(1,1) primary key, p_id varchar(50) default '', P_Index int default 0);
create index IX_Style_Access_Index on Style_Access (P_Index)
)SQL";

// The template manager's list: one row per template grouped in the index's order, with the
// line's price and quantity for its total, so that the templates are read without a sort.
const char* const DeskTemplateList = R"SQL(
create index IX_Style_List on Style (Style_ID, Style_Name, Style_NameShort, Date_Time, Style_Public, Style_Default, U_Name,
  Style_bz, dj, sl)
)SQL";

// Every ledger row is written into each index of the ledger: an index that only repeats the
// first columns of a wider one costs every booking and serves no query the wider one does not
// (goods and warehouse: open rows by kind; serial: serial units; warehouse: open lots of a
// warehouse; staff: staff by kind and date; date: the history by date).
const char* const LedgerIndexesWithoutRepeats = R"SQL(
drop index StockChange.IX_StockChange_Part;
drop index StockChange.IX_StockChange_Ch;
drop index StockChange.IX_StockChange_Ware;
drop index StockChange.IX_StockChange_Personnel;
drop index StockChange.IX_StockChange_Date
)SQL";

// Two ledger indexes the ledger's summaries left without a reader of their own: kind, warehouse
// and goods (its look-ups by goods, warehouse and kind are the open-rows index's) and the
// business report's by date (its days are LedgerDaySum's; a range of dates is the history
// index's). Each costs every ledger row a page of the statement journal besides its own write.
const char* const LedgerIndexesTheSumsServe = R"SQL(
drop index StockChange.IX_StockChange_KindWarePart;
drop index StockChange.IX_StockChange_Business
)SQL";

// An upload is found by its counter's own number beside its key: a sale a rebuilt counter sends
// again under a new key, and the sale an offline return names.
const char* const CounterSalesByLocalNumber = R"SQL(
create index IX_PosSaleKey_LocalID on PosSaleKey (POS_LocalID)
)SQL";

// A shift holds what was entered in it: the ledger by kind and entry time with the operator and
// the figures the shift summary sums (it reads each kind on its own), the sales-side heads by
// entry time, and by operator and entry time for one operator's shift.
const char* const EntryTimeIndexes = R"SQL(
create index IX_StockChange_KindEntered on StockChange (Zt, jrrq, U_Name, Dj, Sl, Line_je);
create index IX_PJ_CK_Entered on PJ_CK (ck_jrrq);
create index IX_PJ_CK_OperatorEntered on PJ_CK (U_Name, ck_jrrq)
)SQL";

// Serials and counters' own numbers are empty on most rows: nine in ten ledger rows name no
// serial, online counter sales no local number. The figures the server makes sample the first
// thousand entries of an index, all of them the empty key there, and give a serial "501 rows":
// the planner then walks the sales by date or a warehouse's stock instead. Indexed only where
// they are not empty, the figures are the real keys' and a ledger row without a serial is not
// written into the index. A look-up reads these indexes only when it says "<column> <> ''" too.
// (The reversed serial stays whole: the translator's tail ranges do not repeat the condition.)
const char* const KeysWithoutTheEmptyOnes = R"SQL(
drop index IX_StockChange_SerialUnit;
create index IX_StockChange_SerialUnit on StockChange (ch, P_ID, Zt, T_SL) where ch <> '';
drop index IX_PosSaleKey_LocalID;
create index IX_PosSaleKey_LocalID on PosSaleKey (POS_LocalID) where POS_LocalID <> ''
)SQL";

// A save key belongs to one content: each key keeps a digest of what it booked, so that the
// same key with other content is refused rather than answered with the first number. The price
// protections of a unit are read by its purchase line, newest first.
const char* const KeyedContent = R"SQL(
alter table DocSaveKey add Digest varchar(64);
create index IX_ghsjb_Unit on ghsjb (Auto_ID, id)
)SQL";

// Supplier price protection: one row per unit with the document's head repeated, read by
// document and by date; the unit's purchase line (Auto_ID) is kept beside its serial. The
// ledger by serial and goods, so that a unit's purchase line finds its other rows (the supplier
// serial lists, the price protection's checks) without reading every row of its goods.
const char* const PriceProtection = R"SQL(
create table ghsjb (
  id int identity(1,1) primary key,
  djid varchar(20) not null, rq varchar(20) default '', dw_id varchar(50) default '', dw_name varchar(200) default '',
  ygmc varchar(50) default '', yfje money default 0, sfje money default 0, fkfs varchar(50) default '',
  bz varchar(100) default '', u_name varchar(50) default '', zfzt int default 2, p_id varchar(50) default '',
  ys varchar(50) default '', ch varchar(100) default '', dj money default 0, dj1 money default 0,
  spbz varchar(200) default '', Auto_ID int default 0);
create index IX_ghsjb_djid on ghsjb (djid);
create index IX_ghsjb_rq on ghsjb (rq);
create index IX_StockChange_SerialUnit on StockChange (ch, P_ID, Zt, T_SL)
)SQL";

// The business report, the reminders and the shift summary: the ledger by date and the
// sales-side heads by warehouse and date holding every column the day and month sums read
// (the branch included; the heads' warehouse first, or the warehouse index wins and a month's
// heads are read one by one), the same by operator and time for a shift, the top-ups by operator, settled
// repairs by pick-up date, debts by repayment date and members by birthday.
const char* const BusinessReportIndexes = R"SQL(
create index IX_StockChange_Business on StockChange (Date_Time, Zt, W_Name, Chain_id, Dj, Sl, dzl);
create index IX_StockChange_Operator on StockChange (U_Name, Date_Time, Zt, Dj, Sl, dzl);
create index IX_PJ_CK_Business on PJ_CK (W_Name, Date_Time, Dj_zt, Chain_ID, YS_je, SS_je, YH_je, yfk_je, XS_CB,
  FK_Xj, FK_Czk, FK_Xyk, FK_Djq, fk_jf, FK_Zfb, FK_Wx, FK_Qt1, FK_Qt2);
create index IX_PJ_CK_Repayment on PJ_CK (Dj_zt, HK_Date_Time);
create index IX_M_Money_Operator on M_Money (U_Name, M_DataTime);
create index IX_Wxjl_Settled on Wxjl (Wxjl_Qj_Qjrq);
create index IX_Member_Birthday on Member (BirState, M_Birthday)
)SQL";

// The front desk's sale: each line keeps its part type (in the ledger and on a temporary
// sheet), and a temporary sheet the customer's telephone.
const char* const DeskSaleColumns = R"SQL(
alter table StockChange add Useful_Life varchar(50);
alter table TempSheet add Useful_Life varchar(50), InvoiceNO varchar(50)
)SQL";

namespace {

// Couriers entered before the list kept initials have none, so the search by initials missed
// them; each gets the initials of its name, as the courier dialog stores them.
bool courierInitials(sql::Database& db, QString* error)
{
    const sql::Result rows = db.queryNative(QStringLiteral(
        "select rowid, ifnull(Kdxx_Mc, '') from Kdxx where ifnull(Kdxx_Mcjm, '') = '' and ifnull(Kdxx_Mc, '') <> ''"));
    if (!rows.ok) {
        if (error) *error = rows.error;
        return false;
    }
    for (const auto& row : rows.packet.rows) {
        const sql::Result r = db.execNative(QStringLiteral("update Kdxx set Kdxx_Mcjm = ? where rowid = ?"),
                                            {Value(pinyin::initials(row[1].toString())), Value(row[0].toInt())});
        if (!r.ok) {
            if (error) *error = r.error;
            return false;
        }
    }
    return true;
}

}   // namespace

// The technician statistics read the settled in-store orders of a period from an index alone,
// the summary per technician with the completion figures and the detail with the columns it
// lists; the cash window's account summary the settled orders' account and amount.
const char* const SettledRepairIndexes = R"SQL(
create index IX_Wxjl_KindSettled on Wxjl (Wxjl_Khwxzt, Wxjl_Wxzt, Wxjl_Qj_Qjrq, Wxjl_Pg_Yg, Wxjl_Wg_cb, Wxjl_Wg_je,
  Wxjl_Qj_Ygtc, Wxjl_ID, Wxjl_jrrq, Wxjl_Qj_je, Wxjl_Gj_Wxxm, Wxjl_Qj_jbr, Wxjl_Qj_bz);
drop index Wxjl.IX_Wxjl_StateSettled;
create index IX_Wxjl_StateSettled on Wxjl (Wxjl_Khwxzt, Wxjl_Qj_Qjrq, Wxjl_Qj_Fkfs, Wxjl_Qj_je)
)SQL";

// The template manager's search for the end of a template's number, name, initials or remark
// over the lines: a tail of letters and digits is a range of these (its list, StyleList, took
// the search over and dropped them).
const char* const TemplateTailIndexes =
    "create index IX_Style_IdTail on Style (reverse(Style_ID) COLLATE QM_CI);"
    "create index IX_Style_NameTail on Style (reverse(Style_Name) COLLATE QM_CI);"
    "create index IX_Style_ShortTail on Style (reverse(Style_NameShort) COLLATE QM_CI);"
    "create index IX_Style_RemarkTail on Style (reverse(Style_bz) COLLATE QM_CI)";

namespace {

// SQLite statements in order, each whole (a trigger's body holds ";"); stops at the first that
// fails.
bool runNative(sql::Database& db, const QStringList& statements, QString* error)
{
    for (const QString& st : statements) {
        const sql::Result r = db.execNative(st);
        if (!r.ok) {
            if (error) *error = r.error;
            return false;
        }
    }
    return true;
}

// The texts a search for a part of a name, code, phone or initials reads, by table (the
// templates' lines are not among them: a template is saved as all its lines again, and an index
// of each line's header texts made that save four times as slow; the manager finds a template
// by the tail of its texts in its list, StyleList): each
// table's trigram index qm_text_<table> (FTS5) holds them folded as LIKE folds them
// (qm_fold()), under the table's rowid, and the server's triggers keep it, so that client texts
// and the methods that write the table keep it right. The translator reads a col LIKE '%part%'
// of three characters or more through it (platform/sql SqlCatalog.h).
struct SubstringIndex {
    const char* table;
    QStringList columns;
};

const std::vector<SubstringIndex>& substringIndexes()
{
    static const std::vector<SubstringIndex> all = {
        {"CustomerBasic", {"C_ID", "C_Name", "C_NameShort", "C_Tel", "CarNO"}},
        {"ProvideBasic", {"Provide_id", "Provide_Name", "Provide_NameShort", "Provide_Tel"}},
        {"PartBasic", {"P_ID", "P_Name", "P_NameShort", "P_Brand", "P_Tm", "P_Type"}},
    };
    return all;
}

bool buildSubstringIndexes(sql::Database& db, QString* error)
{
    for (const SubstringIndex& x : substringIndexes()) {
        const QString table = QString::fromLatin1(x.table), index = sql::substringIndexOf(table);
        QStringList folded, fromNew, changed;
        for (const QString& c : x.columns) {
            folded << QStringLiteral("qm_fold(%1)").arg(c);
            fromNew << QStringLiteral("qm_fold(NEW.%1)").arg(c);
            // Byte for byte: under the columns' own collation a changed case or trailing blank
            // would count as no change.
            changed << QStringLiteral("OLD.%1 IS NOT NEW.%1 COLLATE BINARY").arg(c);
        }
        const QString cols = x.columns.join(QStringLiteral(", "));
        const QString insertNew = QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (NEW.rowid, %3)")
                                      .arg(index, cols, fromNew.join(QStringLiteral(", ")));
        const QString dropOld = QStringLiteral("DELETE FROM %1 WHERE rowid = OLD.rowid").arg(index);
        const QStringList statements = {
            QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(%2, tokenize = 'trigram case_sensitive 1')")
                .arg(index, cols),
            QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, %3 FROM %4")
                .arg(index, cols, folded.join(QStringLiteral(", ")), table),
            QStringLiteral("CREATE TRIGGER %1_add AFTER INSERT ON %2 BEGIN %3; END").arg(index, table, insertNew),
            QStringLiteral("CREATE TRIGGER %1_drop AFTER DELETE ON %2 BEGIN %3; END").arg(index, table, dropOld),
            QStringLiteral(
                "CREATE TRIGGER %1_set AFTER UPDATE OF %2 ON %3 WHEN %4 OR OLD.rowid <> NEW.rowid BEGIN %5; %6; END")
                .arg(index, cols, table, changed.join(QStringLiteral(" OR ")), dropOld, insertNew),
        };
        if (!runNative(db, statements, error)) return false;
    }
    return true;
}

// The template manager's list, one row per template (per header, should the lines of one
// number differ in it) with its total, so that the list reads a row a template instead of every
// line. The server's triggers on Style make each row again from the template's lines, through
// the lines' list index in its order, so that the total is the same sum in the same order a
// grouping of the lines gives, whatever writes the lines. The manager's search for the tail of
// a template's texts reads the list as well, so the lines' reversed indexes serve nothing and
// would only cost every save.
const char* const TemplateListTable = R"SQL(
create table StyleList (
  Style_ID varchar(20) not null, Style_Name varchar(100), Style_NameShort varchar(100), Date_Time varchar(20),
  Style_Public bit, Style_Default bit, U_Name varchar(20), Style_bz varchar(800), zje float);
create index IX_StyleList on StyleList (Style_ID, Style_Name, Style_NameShort, Date_Time, Style_Public, Style_Default,
  U_Name, Style_bz);
drop index Style.IX_Style_IdTail;
drop index Style.IX_Style_NameTail;
drop index Style.IX_Style_ShortTail;
drop index Style.IX_Style_RemarkTail
)SQL";

bool buildTemplateList(sql::Database& db, QString* error)
{
    const QString header = QStringLiteral(
        "Style_ID, Style_Name, Style_NameShort, Date_Time, Style_Public, Style_Default, U_Name, Style_bz");
    const QString fromLines =
        QStringLiteral("INSERT INTO StyleList (%1, zje) SELECT %1, sum(dj * sl) FROM Style INDEXED BY IX_Style_List")
            .arg(header);
    // Under the column's own collation, as the grouping compares the numbers.
    const auto remake = [&](const QString& id) {
        return QStringLiteral("DELETE FROM StyleList WHERE Style_ID = %1; %2 WHERE Style_ID = %1 GROUP BY %3")
            .arg(id, fromLines, header);
    };
    const QStringList statements = {
        fromLines + QStringLiteral(" GROUP BY ") + header,
        QStringLiteral("CREATE TRIGGER qm_style_list_add AFTER INSERT ON Style BEGIN %1; END")
            .arg(remake(QStringLiteral("NEW.Style_ID"))),
        QStringLiteral("CREATE TRIGGER qm_style_list_drop AFTER DELETE ON Style BEGIN %1; END")
            .arg(remake(QStringLiteral("OLD.Style_ID"))),
        QStringLiteral("CREATE TRIGGER qm_style_list_set AFTER UPDATE OF %1, dj, sl ON Style BEGIN %2; "
                       "DELETE FROM StyleList WHERE Style_ID = NEW.Style_ID AND NEW.Style_ID <> OLD.Style_ID; "
                       "%3 WHERE Style_ID = NEW.Style_ID AND NEW.Style_ID <> OLD.Style_ID GROUP BY %1; END")
            .arg(header, remake(QStringLiteral("OLD.Style_ID")), fromLines),
    };
    return runNative(db, statements, error);
}

}   // namespace

// Every account is of one payment kind, and every sales-side head carries the money through its
// account in that kind's column; a counter sale's parts paid into other accounts than its head's
// move those accounts on rows of their own. The reports' ledger index holds the units that left
// (Unit_SL), by which a sale is costed; the ledger's indexes made after it are made again after
// it, so that the planner weighs them in the order it did.
const char* const PaymentKindsAndParts = R"SQL(
alter table Settlement add Fk_Lx int;
create table PJ_CK_Fk (
  auto_id int identity(1,1) primary key,
  id varchar(50), Settlement varchar(50), je money default 0, Fk_Lx int default 0, Date_Time varchar(20),
  ck_jrrq varchar(50), Personnel_Name varchar(50), U_Name varchar(50), Chain_ID varchar(10), sm varchar(250),
  bz varchar(250), Money_Seq int, dqje money default 0);
create index IX_PJ_CK_Fk_Id on PJ_CK_Fk (id);
create index IX_PJ_CK_Fk_Account on PJ_CK_Fk (Settlement, Money_Seq);
create index IX_PJ_CK_Fk_Date on PJ_CK_Fk (Date_Time, Settlement, je);
drop index StockChange.IX_StockChange_Report;
create index IX_StockChange_Report on StockChange (Zt, Date_Time, P_ID, W_Name, DW_ID, DW_Name, Personnel_Name, Sl, Dj,
  dzl, Cb, T_P_Unit, Unit_SL);
drop index StockChange.IX_StockChange_PartKindDate;
create index IX_StockChange_PartKindDate on StockChange (P_ID, Zt, Date_Time);
drop index StockChange.IX_StockChange_PartnerKindDate;
create index IX_StockChange_PartnerKindDate on StockChange (DW_ID, Zt, Date_Time);
drop index StockChange.IX_StockChange_StaffKindDate;
create index IX_StockChange_StaffKindDate on StockChange (Personnel_Name, Zt, Date_Time);
drop index StockChange.IX_StockChange_KindPartPartner;
create index IX_StockChange_KindPartPartner on StockChange (Zt, P_ID, DW_Name, Date_Time);
drop index StockChange.IX_StockChange_KindWarePart;
create index IX_StockChange_KindWarePart on StockChange (Zt, W_Name, P_ID, Sl);
drop index StockChange.IX_StockChange_Commission;
create index IX_StockChange_Commission on StockChange (Zt, Date_Time, Personnel_Name, tcje);
drop index StockChange.IX_StockChange_History;
create index IX_StockChange_History on StockChange (Date_Time, id, Zt, Ztsm, U_Name, W_Name, DW_Name, Personnel_Name,
  Settlement, bz, InvoiceNO, Chain_ID, Dj, Sl);
drop index StockChange.IX_StockChange_SerialUnit;
create index IX_StockChange_SerialUnit on StockChange (ch, P_ID, Zt, T_SL);
drop index StockChange.IX_StockChange_Business;
create index IX_StockChange_Business on StockChange (Date_Time, Zt, W_Name, Chain_id, Dj, Sl, dzl);
drop index StockChange.IX_StockChange_Operator;
create index IX_StockChange_Operator on StockChange (U_Name, Date_Time, Zt, Dj, Sl, dzl)
)SQL";

namespace {

// The accounts take the kind their names mean, the heads already there their payment columns
// and parts; then every movement is numbered again and the balances set.
bool settlePaymentKinds(sql::Database& db, QString* error)
{
    return presetAccountKinds(db, error) && settleSalePayments(db, error) && renumberMovements(db, error);
}

// The indexes that held every column a report, a shift's figures or the temporary list read hold
// the line amount too, so that those are still read from the index alone; the ledger's indexes
// made after the reports' one are made again after it, so that the planner weighs them in the
// order it did.
const char* const LineAmountIndexes = R"SQL(
DROP INDEX IX_StockChange_Report;
CREATE INDEX IX_StockChange_Report ON StockChange (Zt, Date_Time, P_ID, W_Name, DW_ID, DW_Name, Personnel_Name, Sl, Dj,
  dzl, Cb, T_P_Unit, Unit_SL, Line_je);
DROP INDEX IX_StockChange_PartKindDate;
CREATE INDEX IX_StockChange_PartKindDate ON StockChange (P_ID, Zt, Date_Time);
DROP INDEX IX_StockChange_PartnerKindDate;
CREATE INDEX IX_StockChange_PartnerKindDate ON StockChange (DW_ID, Zt, Date_Time);
DROP INDEX IX_StockChange_StaffKindDate;
CREATE INDEX IX_StockChange_StaffKindDate ON StockChange (Personnel_Name, Zt, Date_Time);
DROP INDEX IX_StockChange_KindPartPartner;
CREATE INDEX IX_StockChange_KindPartPartner ON StockChange (Zt, P_ID, DW_Name, Date_Time);
DROP INDEX IX_StockChange_Commission;
CREATE INDEX IX_StockChange_Commission ON StockChange (Zt, Date_Time, Personnel_Name, tcje);
DROP INDEX IX_StockChange_History;
CREATE INDEX IX_StockChange_History ON StockChange (Date_Time, id, Zt, Ztsm, U_Name, W_Name, DW_Name, Personnel_Name,
  Settlement, bz, InvoiceNO, Chain_ID, Dj, Sl);
DROP INDEX IX_StockChange_SerialUnit;
CREATE INDEX IX_StockChange_SerialUnit ON StockChange (ch, P_ID, Zt, T_SL);
DROP INDEX IX_StockChange_Operator;
CREATE INDEX IX_StockChange_Operator ON StockChange (U_Name, Date_Time, Zt, Dj, Sl, dzl, Line_je);
DROP INDEX IX_TempSheet_KindNumber;
CREATE INDEX IX_TempSheet_KindNumber ON TempSheet (zt, id, SaveZT, Date_Time, dj, sl, dzl, Line_je)
)SQL";

// Every ledger and temporary line keeps the amount it was booked with, so that lists, reports
// and prints read it instead of multiplying again. The lines already there get theirs in SQL,
// by the line rule's own exact product and rounding (pricing::lineAmountSql); the summaries are
// built again over them.
bool storedLineAmounts(sql::Database& db, QString* error)
{
    return pricing::keepLineAmounts(db, QStringLiteral("TempSheet"), error) && buildLedgerSummaries(db, error)
        && runNative(db, QString::fromLatin1(LineAmountIndexes).split(QLatin1Char(';')), error);
}

}   // namespace

const std::vector<Migration>& migrations()
{
    static const std::vector<Migration> all = {
        {1, "tables of the back office core and master data", Initial},
        {2, "member list columns, repair mark of the ledger, unique category codes", MemberListColumnsAndCategoryCodes},
        {3, "operator rights columns, flag U_Mobile, account xjyh, indexes of the master keys",
         OperatorRightsAndMasterKeys},
        {4, "posting engine: lots, ledger figures, links of payments, number counter", PostingEngine},
        {5, "goods indexes on category and barcode", GoodsCategoryAndBarcodeIndexes},
        {6, "staff commission columns, partner and employee lookups in the ledger", StaffCommissionAndPartnerIndexes},
        {10, "ledger and stock indexes of the goods pickers", LedgerIndexesForPickers},
        {11, "stock views: serial change log, cost change log, ledger and open-lot indexes", StockViews},
        {12, "serial units by the tail of the serial", "", SerialTailIndex},
        {13, "promotion prices, their change log, buy-N-get-gift plans and their gifts", PromotionTables},
        {14, "goods without the promotion rule columns that Part_Money holds", "", PromotionColumnsOffGoods},
        {15, "courier initials, phone, address, default fee and waybill template", CourierDetails},
        {17, "the sales and returns query: documents by kind and date (the ledger by kind and date comes with 19)",
         SalesQueryIndexes},
        {19, "bundle and split recipes, the ledger by kind and date", AssemblyRecipes},
        {21, "open lots of a warehouse for the in-stock serial lists, stock figures by warehouse", OpenLotsByWarehouse},
        {24, "points plan Member_JF, member flag zdsj as bit", PointsPlanAndMemberFlag},
        {26, "stocktakes: open and posted lines", Stocktakes},
        {29, "the purchase receipts and returns query: documents by kind and date", PurchaseQueryIndexes},
        {30, "temporary documents by kind and number for their list", TemporaryListIndex},
        {31, "serial numbers in the open-lot index of a warehouse", SerialsInOpenLots},
        {33, "the split-unit barcode of the goods indexed for the counter's scan box", SplitUnitBarcodeIndex},
        {34,
         "member tables: Member at the record's widths, top-ups, manual points, bonus tiers, card changes, followers",
         MemberTables, MemberTypeRangeTexts},
        {35, "the partners' documents with every figure of the ledger statistics, in partner order",
         PartnerLedgerIndexes},
        {37, "counter sale keys, sales by operator and time", CounterSaleKeys},
        {40, "members by last purchase and by expiry for the tracking list", MemberTrackingIndexes},
        {41, "expenses and income, account movements, cost adjustments, the order of every account movement",
         CashFlowTables, CashFlowNames, renumberMovements},
        {42, "sales documents by account and date with their amount for the accounts' summary", AccountSummaryIndex},
        {47, "the back-office documents' save keys", DocumentSaveKeys},
        {48,
         "cost changes by hand in CB_Change with their goods and value; counter sales' money without stored value and "
         "points",
         CostChangesAndCounterMoney, "", settleStockValuesAndRenumber},
        {49, "open lots and returnable sale rows by goods, warehouse and kind", OpenRowsByKind},
        {52, "repair orders, repair items, outside repair stations, the parts repair register", RepairTables},
        {53, "the estimate lines of in-store repairs", RepairEstimateLines},
        {54, "settled repair orders as movements of their payment account", RepairSettlementMovements, "",
         renumberMovements},
        {55, "the reports: the ledger by kind and date with the summaries' columns, by goods, partner and staff",
         ReportIndexes},
        {56, "the goods analyses: the ledger by kind and goods with partner and date, by kind and warehouse",
         GoodsAnalysisIndexes},
        {57, "supplier price protection documents, the ledger by serial and goods", PriceProtection},
        {58, "the commission of sale lines, the customer and staff analyses' indexes", CommissionAndCustomerIndexes},
        {59,
         "the period reports: the sales heads' takings by kind and date, by operator and date; the ledger by date for "
         "the history",
         PeriodReportIndexes},
        {60,
         "the business report, reminders and shift summary: ledger, heads, top-ups, repairs, debts and birthdays by "
         "date",
         BusinessReportIndexes},
        {61, "the front desk's assembly templates and part-type order", DeskTemplates},
        {62, "the front desk's part type on ledger and temporary lines, the temporary sheet's telephone",
         DeskSaleColumns},
        {63, "the template manager's list by template with its totals", DeskTemplateList},
        {64, "the ledger without the indexes that repeat the first columns of a wider one",
         LedgerIndexesWithoutRepeats},
        {72, "save keys with the digest of what they booked; price protections by unit", KeyedContent},
        {74,
         "the payment kind of every account, the sales heads' payment columns, counter sales' parts on their own "
         "accounts",
         PaymentKindsAndParts, "", settlePaymentKinds},
        {77, "pinyin initials of the couriers entered without them", "", "", courierInitials},
        {78, "the ledger's summaries by goods, by day and by customer, kept by the ledger's triggers", "", "",
         buildLedgerSummaries},
        {79,
         "trigram indexes of the texts searched for a part: customers, suppliers, goods; settled repairs "
         "by kind and period with their figures; templates by the tails of their texts",
         SettledRepairIndexes, TemplateTailIndexes, buildSubstringIndexes},
        {80, "the templates' lines out of the substring indexes (an account set made while 79 held them)", "",
         "DROP TRIGGER IF EXISTS qm_text_Style_add; DROP TRIGGER IF EXISTS qm_text_Style_drop;"
         " DROP TRIGGER IF EXISTS qm_text_Style_set; DROP TABLE IF EXISTS qm_text_Style"},
        {81, "the template manager's list, a row a template with its total, kept by the triggers of the lines",
         TemplateListTable, "", buildTemplateList},
        {82, "the ledger without the indexes by kind, warehouse and goods and by date for the business report",
         LedgerIndexesTheSumsServe},
        {85, "counter sale keys by the counter's own number", CounterSalesByLocalNumber},
        {86, "the line amount stored with every ledger and temporary line, the ledger's summaries summing it", "", "",
         storedLineAmounts},
        {87, "the ledger and the sales-side heads by entry time for the shift summary", EntryTimeIndexes},
        {88, "serials and counters' own numbers indexed only where they are not empty", "", KeysWithoutTheEmptyOnes},
        {89, "the sales and purchase heads' sums by partner, kept by the heads' triggers", "", "", buildHeadSummaries},
        {90, "the ledger's summaries held by a booking and moved once for its rows", "", "", keepLedgerSummaries},
    };
    return all;
}

}   // namespace qm::schema
