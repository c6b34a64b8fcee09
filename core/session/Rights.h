/*
 * Compile-time tables that tie a right to one character of a text column in Users. A Str value is
 * the index into kStrings, which gives the column, the length and the editor tree; Right and
 * ProgramRight then pair a string with a position in it. Back-office rights name their string by
 * Module and the others by Str, two enums that count from different starts. A position is a
 * storage format: moving one changes what the strings already saved for users mean, so constants,
 * lengths and captions have to change together.
 */
#pragma once
// The layout of every rights string: which Users column, how long, which tree of the rights
// editor and which module node holds it, and what each position grants. Every guarded action
// names its right by one of the constants below, never by a bare number.
#include <QString>
#include <array>
#include <cstdint>

namespace qm {

// The eight back-office strings: element k of Qx.
enum class Module { Setup = 1, Purchase, Sale, Kc, Money, Other, Member, Wx };

namespace rights {

// The four trees (tabs) of the rights editor.
enum class Tree : std::uint8_t { BackOffice = 1, PointOfSale, Mobile, FrontDesk };

// The fourteen strings in editor order.
enum class Str : std::uint8_t {
    // Counts from 0 because the value is used as an array index, whereas Module counts from 1. The
    // first eight names run in the same order in both, so Module::Sale is 3 and Str::Sale is 2; a
    // conversion has to subtract one.
    Setup,
    Purchase,
    Sale,
    Kc,
    Money,
    Other,
    Member,
    Wx,
    POS,
    MobileXsgl,
    MobileJhgl,
    MobileKcgl,
    MobileJbxx,
    Zjqx,
};
// Has to equal the number of Str values. Too small, and the table below does not compile; too
// large, and it ends in zeroed entries whose column is a null pointer.
inline constexpr int kStringCount = 14;

// One row of the table: where a rights string is stored and how the editor treats it.
struct StringLayout {
    // Repeats the row's own index. layout() does not compare it, so a row in the wrong place would
    // go unnoticed there.
    Str id;
    const char* column;   // Users column (compared without regard to case)
    int length;           // positions the editor writes
    Tree tree;
};
// Rows must stand in the order of Str, since the lookup goes by index and not by id. Str::POS, for
// example, has the value 8, and the ninth row is U_POS with 9 positions. A new string needs an
// enumerator, a row at the same place and a higher kStringCount.
inline constexpr std::array<StringLayout, kStringCount> kStrings{{
    {Str::Setup, "U_Setup", 22, Tree::BackOffice},
    {Str::Purchase, "U_Purchase", 26, Tree::BackOffice},
    {Str::Sale, "U_Sale", 38, Tree::BackOffice},
    {Str::Kc, "U_Kc", 20, Tree::BackOffice},
    {Str::Money, "U_Money", 10, Tree::BackOffice},
    {Str::Other, "U_Other", 12, Tree::BackOffice},
    {Str::Member, "U_Member", 11, Tree::BackOffice},
    {Str::Wx, "U_Wx", 12, Tree::BackOffice},
    {Str::POS, "U_POS", 9, Tree::PointOfSale},
    {Str::MobileXsgl, "Mobile_Xsgl", 13, Tree::Mobile},
    {Str::MobileJhgl, "Mobile_Jhgl", 8, Tree::Mobile},
    {Str::MobileKcgl, "Mobile_Kcgl", 9, Tree::Mobile},
    {Str::MobileJbxx, "Mobile_Jbxx", 14, Tree::Mobile},
    {Str::Zjqx, "U_zjqx", 7, Tree::FrontDesk},
}};
// A plain array lookup without a range check: layout(Str::Wx) reads index 7 and gives "U_Wx", 12
// positions, BackOffice. A number cast to Str must lie in 0 to 13.
constexpr const StringLayout& layout(Str s) { return kStrings[std::size_t(s)]; }
// The module node's caption ("一、系统设置") and the caption of a child: position, "、", what
// the right grants ("11、操作员设置"); empty outside 1..length.
QString moduleCaption(Str s);
// The bare text of the grant, without the number that positionCaption puts in front of it;
// position counts from 1.
QString rightText(Str s, int position);
QString positionCaption(Str s, int position);

// A right the back office tests (one of its eight strings).
struct Right {
    // Module rather than Str, which makes this a different type from ProgramRight: passing one
    // where the other is expected does not compile.
    Module module;
    // Counts from 1, so position 11 is the character at index 10 of the string.
    int position;
};
// A right of the point of sale, the mobile end or the front desk: stored and edited here,
// tested by those programs.
struct ProgramRight {
    // Str rather than Module, because the point of sale, mobile and front desk strings have no
    // Module value.
    Str string;
    int position;
};

// U_Setup
inline constexpr Right ViewGoods{Module::Setup, 1};
// Adding, changing and deleting goods are separate positions beside viewing, so one can be granted
// without the others.
inline constexpr Right AddGoods{Module::Setup, 2};
inline constexpr Right ChangeGoods{Module::Setup, 3};
inline constexpr Right DeleteGoods{Module::Setup, 4};
inline constexpr Right BatchPriceChange{Module::Setup, 5};
inline constexpr Right ExportPrintGoods{Module::Setup, 6};
inline constexpr Right Suppliers{Module::Setup, 7};
inline constexpr Right Customers{Module::Setup, 8};
inline constexpr Right Warehouses{Module::Setup, 9};
inline constexpr Right Staff{Module::Setup, 10};
inline constexpr Right Operators{Module::Setup, 11};
inline constexpr Right DatabaseBackup{Module::Setup, 12};
// Restoring has a position of its own, so an operator may be given the backup at 12 without it.
inline constexpr Right DatabaseRestore{Module::Setup, 13};
inline constexpr Right ReportDesign{Module::Setup, 14};
inline constexpr Right CompanyData{Module::Setup, 15};
inline constexpr Right ViewLog{Module::Setup, 16};
inline constexpr Right DeleteLog{Module::Setup, 17};
inline constexpr Right Parameters{Module::Setup, 18};
inline constexpr Right Initialization{Module::Setup, 19};
inline constexpr Right OpeningStock{Module::Setup, 20};
inline constexpr Right PaymentAccounts{Module::Setup, 21};
inline constexpr Right Branches{Module::Setup, 22};
// The account list opened from the deposit and withdrawal dialog.
inline constexpr Right AccountListFromCash{Module::Setup, 26};
// U_Purchase
inline constexpr Right AddPurchase{Module::Purchase, 1};
// Changing the price is apart from entering the document, here at 2 beside 1 and for returns at 4
// beside 3.
inline constexpr Right ChangePurchasePrice{Module::Purchase, 2};
inline constexpr Right AddPurchaseReturn{Module::Purchase, 3};
inline constexpr Right ChangePurchaseReturnPrice{Module::Purchase, 4};
inline constexpr Right PurchaseQuery{Module::Purchase, 5};
inline constexpr Right SupplierAccounts{Module::Purchase, 6};
inline constexpr Right AddPayment{Module::Purchase, 7};
// Saving is a right of its own: AddPurchase is 1 and SavePurchase is 8. Neighbouring numbers do
// not mean related rights, so look a position up by its constant.
inline constexpr Right SavePurchase{Module::Purchase, 8};
inline constexpr Right ChooseTemporaryPurchase{Module::Purchase, 9};
inline constexpr Right SavePurchaseReturn{Module::Purchase, 10};
inline constexpr Right ChooseTemporaryPurchaseReturn{Module::Purchase, 11};
inline constexpr Right AddPurchaseOrder{Module::Purchase, 12};
inline constexpr Right ChangeDeletePurchaseOrder{Module::Purchase, 13};
inline constexpr Right ImportOrderIntoPurchase{Module::Purchase, 14};
inline constexpr Right PurchaseOrderQuery{Module::Purchase, 15};
inline constexpr Right ReopenPurchase{Module::Purchase, 16};
inline constexpr Right DeletePurchaseDocument{Module::Purchase, 17};
inline constexpr Right PurchaseSummary{Module::Purchase, 18};
inline constexpr Right SupplierGoodsSales{Module::Purchase, 19};
inline constexpr Right SupplierEvents{Module::Purchase, 20};
inline constexpr Right PurchasePriceAnalysis{Module::Purchase, 21};
inline constexpr Right PurchaseMonthAnalysis{Module::Purchase, 22};
inline constexpr Right SupplierPriceProtection{Module::Purchase, 23};
inline constexpr Right SupplierSerialStock{Module::Purchase, 24};
inline constexpr Right SupplierSerialSales{Module::Purchase, 25};
// The last position of U_Purchase, equal to its length of 26 in kStrings. The editor writes as
// many positions as the length says, so a right at 27 would need that length raised too.
inline constexpr Right ChangePurchaseDate{Module::Purchase, 26};
// U_Sale
inline constexpr Right AddSale{Module::Sale, 1};
// The sale list runs parallel to the purchase list up to 7. StaffCommission then takes 8, so
// saving is 9 here and 8 there; never carry a number over from one module to the other.
inline constexpr Right ChangeSalePrice{Module::Sale, 2};
inline constexpr Right AddSaleReturn{Module::Sale, 3};
inline constexpr Right ChangeSaleReturnPrice{Module::Sale, 4};
inline constexpr Right SaleQuery{Module::Sale, 5};
inline constexpr Right CustomerAccounts{Module::Sale, 6};
inline constexpr Right AddReceipt{Module::Sale, 7};
inline constexpr Right StaffCommission{Module::Sale, 8};
inline constexpr Right SaveSale{Module::Sale, 9};
inline constexpr Right ChooseTemporarySale{Module::Sale, 10};
inline constexpr Right SaveSaleReturn{Module::Sale, 11};
inline constexpr Right ChooseTemporarySaleReturn{Module::Sale, 12};
inline constexpr Right SaleExchange{Module::Sale, 13};
inline constexpr Right ChangeExchangePrice{Module::Sale, 14};
inline constexpr Right AddSaleOrder{Module::Sale, 15};
inline constexpr Right ChangeDeleteSaleOrder{Module::Sale, 16};
inline constexpr Right ImportOrderIntoSale{Module::Sale, 17};
inline constexpr Right SaleOrderQuery{Module::Sale, 18};
inline constexpr Right ReopenSale{Module::Sale, 19};
inline constexpr Right Promotions{Module::Sale, 20};
inline constexpr Right DeleteSaleDocument{Module::Sale, 21};
inline constexpr Right SaleSummary{Module::Sale, 22};
inline constexpr Right GoodsSalesAnalysis{Module::Sale, 23};
inline constexpr Right CustomerSalesAnalysis{Module::Sale, 24};
inline constexpr Right CustomerSpendingRanking{Module::Sale, 25};
inline constexpr Right SlowSellingGoods{Module::Sale, 26};
// Not the same right as StaffCommission at 8; the two are stored as separate characters.
inline constexpr Right StaffSalesAndCommission{Module::Sale, 27};
inline constexpr Right CustomerEvents{Module::Sale, 28};
inline constexpr Right DailySales{Module::Sale, 29};
inline constexpr Right MonthlySales{Module::Sale, 30};
inline constexpr Right GoodsSalesMonthAnalysis{Module::Sale, 31};
inline constexpr Right RepairManagement{Module::Sale, 32};
inline constexpr Right Loans{Module::Sale, 33};
inline constexpr Right SerialChangeQuery{Module::Sale, 34};
// Separate from Loans at 33, and not next to it: 34 belongs to the serial number query.
inline constexpr Right LoanQueryAmounts{Module::Sale, 35};
inline constexpr Right ChangeSaleDate{Module::Sale, 36};
// Despite its name this is a back-office Right held in U_Sale, not one of the ProgramRight
// constants of U_POS.
inline constexpr Right PosSaleQuery{Module::Sale, 37};
// Kept apart from SaleQuery at 5, so the query can be granted without this one. It is also the
// last of the 38 positions.
inline constexpr Right SaleQueryCost{Module::Sale, 38};
// U_Kc
inline constexpr Right AddTransfer{Module::Kc, 1};
inline constexpr Right AddLoss{Module::Kc, 2};
inline constexpr Right AddOverage{Module::Kc, 3};
inline constexpr Right EnterStocktake{Module::Kc, 4};
inline constexpr Right CorrectStockOnStocktake{Module::Kc, 5};
inline constexpr Right TransferQuery{Module::Kc, 6};
inline constexpr Right LossOverageQuery{Module::Kc, 7};
inline constexpr Right StockAlarm{Module::Kc, 8};
inline constexpr Right SplitGoods{Module::Kc, 9};
inline constexpr Right BundleGoods{Module::Kc, 10};
inline constexpr Right StockQuery{Module::Kc, 11};
inline constexpr Right SerialStock{Module::Kc, 12};
inline constexpr Right StockDistribution{Module::Kc, 13};
inline constexpr Right StockMovement{Module::Kc, 14};
// Stands beside StockQuery at 11 as an extra grant, as do 17, 19 and 20 for other parts of the
// same query.
inline constexpr Right StockQueryCost{Module::Kc, 15};
// The change itself belongs to U_Kc, while SerialChangeQuery sits in U_Sale at 34; an operator who
// needs both must have both strings set.
inline constexpr Right SerialChange{Module::Kc, 16};
inline constexpr Right StockQueryChangeColours{Module::Kc, 17};
inline constexpr Right ChangeStockDocumentDate{Module::Kc, 18};
inline constexpr Right StockQueryDetails{Module::Kc, 19};
inline constexpr Right StockQuerySerials{Module::Kc, 20};
// U_Money
inline constexpr Right Expenses{Module::Money, 1};
inline constexpr Right OtherIncome{Module::Money, 2};
inline constexpr Right CashBank{Module::Money, 3};
inline constexpr Right BusinessStatement{Module::Money, 4};
// From here change and delete come in pairs for the first three rights: expenses at 1 have 5 and
// 6, other income at 2 has 7 and 8, cash and bank at 3 has 9 and 10. BusinessStatement at 4 has no
// pair.
inline constexpr Right ChangeExpense{Module::Money, 5};
inline constexpr Right DeleteExpense{Module::Money, 6};
inline constexpr Right ChangeOtherIncome{Module::Money, 7};
inline constexpr Right DeleteOtherIncome{Module::Money, 8};
inline constexpr Right ChangeCashMovement{Module::Money, 9};
inline constexpr Right DeleteCashMovement{Module::Money, 10};
// U_Other
inline constexpr Right BusinessHistory{Module::Other, 1};
inline constexpr Right ReverseDocument{Module::Other, 2};
// A different right from StockQuery in U_Kc, held in another column.
inline constexpr Right StockStatusQuery{Module::Other, 3};
inline constexpr Right ExportPrintStock{Module::Other, 4};
inline constexpr Right AdjustAverageCost{Module::Other, 5};
inline constexpr Right BusinessReport{Module::Other, 6};
inline constexpr Right ExportPrintBusinessReport{Module::Other, 7};
inline constexpr Right SalesRanking{Module::Other, 8};
inline constexpr Right GridColumns{Module::Other, 9};
inline constexpr Right MemberPaymentReport{Module::Other, 10};
inline constexpr Right MemberSpendingReport{Module::Other, 11};
// Not to be confused with BatchPriceChange, which is position 5 of U_Setup.
inline constexpr Right GoodsPriceChange{Module::Other, 12};
// U_Member
inline constexpr Right MemberTypes{Module::Member, 1};
inline constexpr Right MemberPointsPlans{Module::Member, 2};
inline constexpr Right AddMember{Module::Member, 3};
inline constexpr Right ChangeMember{Module::Member, 4};
inline constexpr Right DeleteMember{Module::Member, 5};
inline constexpr Right ImportExportPrintMembers{Module::Member, 6};
inline constexpr Right MemberStoredValue{Module::Member, 7};
// The points themselves; the plans for them are a separate right at 2.
inline constexpr Right MemberPoints{Module::Member, 8};
inline constexpr Right MemberCardChange{Module::Member, 9};
inline constexpr Right MemberSalesAnalysis{Module::Member, 10};
inline constexpr Right MemberSpendingStatistics{Module::Member, 11};
// U_Wx
inline constexpr Right RepairRegistration{Module::Wx, 1};
// The repair steps have their own string, but RepairManagement is in U_Sale at 32.
inline constexpr Right RepairToFactory{Module::Wx, 2};
inline constexpr Right RepairBackFromFactory{Module::Wx, 3};
inline constexpr Right RepairEstimate{Module::Wx, 4};
inline constexpr Right RepairAssignment{Module::Wx, 5};
inline constexpr Right RepairDone{Module::Wx, 6};
inline constexpr Right RepairCollection{Module::Wx, 7};
inline constexpr Right RepairItems{Module::Wx, 8};
inline constexpr Right RepairPoints{Module::Wx, 9};
inline constexpr Right RepairSettlementQuery{Module::Wx, 10};
inline constexpr Right StaffRepairStatistics{Module::Wx, 11};
// The last of the 12 positions, and a grant on its own: the other repair rights do not include it.
inline constexpr Right RepairAllBranches{Module::Wx, 12};
// U_POS
inline constexpr ProgramRight PosChangePrice{Str::POS, 1};
// As an example, a U_POS value of "110000000" grants the price change at 1 and this right at 2 and
// refuses the other seven.
inline constexpr ProgramRight PosChangeDiscount{Str::POS, 2};
inline constexpr ProgramRight PosChangeSaleMode{Str::POS, 3};
inline constexpr ProgramRight PosChooseWarehouse{Str::POS, 4};
inline constexpr ProgramRight PosReceiptSettings{Str::POS, 5};
// A separate character from PosChangeDiscount at 2; granting one does not grant the other.
inline constexpr ProgramRight PosDiscountAmount{Str::POS, 6};
inline constexpr ProgramRight PosReprintReceipt{Str::POS, 7};
inline constexpr ProgramRight PosShiftSales{Str::POS, 8};
inline constexpr ProgramRight PosShiftHandover{Str::POS, 9};
// Mobile_Xsgl
inline constexpr ProgramRight MobileSaleOrder{Str::MobileXsgl, 1};
// Mobile numbers are independent of the back office: deleting a sale order is 2 here, while
// ChangeDeleteSaleOrder is 16 in U_Sale.
inline constexpr ProgramRight MobileDeleteSaleOrder{Str::MobileXsgl, 2};
inline constexpr ProgramRight MobileWholesale{Str::MobileXsgl, 3};
inline constexpr ProgramRight MobileSaleReturn{Str::MobileXsgl, 4};
inline constexpr ProgramRight MobileRetail{Str::MobileXsgl, 5};
inline constexpr ProgramRight MobileSaleQuery{Str::MobileXsgl, 6};
inline constexpr ProgramRight MobileMemberTopUp{Str::MobileXsgl, 7};
inline constexpr ProgramRight MobileCustomerAccounts{Str::MobileXsgl, 8};
inline constexpr ProgramRight MobileSalesRanking{Str::MobileXsgl, 9};
inline constexpr ProgramRight MobileBusinessReport{Str::MobileXsgl, 10};
inline constexpr ProgramRight MobileChangeSaleDate{Str::MobileXsgl, 11};
// Separate from MobileSaleQuery at 6, so the query can be granted without the profit.
inline constexpr ProgramRight MobileSaleQueryProfit{Str::MobileXsgl, 12};
inline constexpr ProgramRight MobileShowSalesTotal{Str::MobileXsgl, 13};
// Mobile_Jhgl
inline constexpr ProgramRight MobilePurchaseOrder{Str::MobileJhgl, 1};
inline constexpr ProgramRight MobileDeletePurchaseOrder{Str::MobileJhgl, 2};
inline constexpr ProgramRight MobilePurchase{Str::MobileJhgl, 3};
inline constexpr ProgramRight MobilePurchaseReturn{Str::MobileJhgl, 4};
inline constexpr ProgramRight MobilePurchaseQuery{Str::MobileJhgl, 5};
inline constexpr ProgramRight MobileSupplierAccounts{Str::MobileJhgl, 6};
inline constexpr ProgramRight MobileChangePurchaseDate{Str::MobileJhgl, 7};
// Each of the first three mobile strings ends with such a total: 13 for sales, 8 here and 9 for
// stock.
inline constexpr ProgramRight MobileShowPurchaseTotal{Str::MobileJhgl, 8};
// Mobile_Kcgl
inline constexpr ProgramRight MobileTransfer{Str::MobileKcgl, 1};
inline constexpr ProgramRight MobileTransferReview{Str::MobileKcgl, 2};
inline constexpr ProgramRight MobileStocktake{Str::MobileKcgl, 3};
inline constexpr ProgramRight MobileStockQuery{Str::MobileKcgl, 4};
inline constexpr ProgramRight MobileTransferQuery{Str::MobileKcgl, 5};
inline constexpr ProgramRight MobileStockDistribution{Str::MobileKcgl, 6};
// As in the back office, cost is apart from the stock query, here 7 beside 4.
inline constexpr ProgramRight MobileStockQueryCost{Str::MobileKcgl, 7};
inline constexpr ProgramRight MobileSerialChange{Str::MobileKcgl, 8};
inline constexpr ProgramRight MobileShowStockTotal{Str::MobileKcgl, 9};
// Mobile_Jbxx
inline constexpr ProgramRight MobileGoods{Str::MobileJbxx, 1};
// The string is laid out in blocks: goods at 1 to 4, customers at 5 to 8, members at 10 to 13,
// each with view, add, change and delete in that order. Suppliers at 9 and parameters at 14 are
// single positions.
inline constexpr ProgramRight MobileAddGoods{Str::MobileJbxx, 2};
inline constexpr ProgramRight MobileChangeGoods{Str::MobileJbxx, 3};
inline constexpr ProgramRight MobileDeleteGoods{Str::MobileJbxx, 4};
inline constexpr ProgramRight MobileCustomers{Str::MobileJbxx, 5};
inline constexpr ProgramRight MobileAddCustomer{Str::MobileJbxx, 6};
inline constexpr ProgramRight MobileChangeCustomer{Str::MobileJbxx, 7};
inline constexpr ProgramRight MobileDeleteCustomer{Str::MobileJbxx, 8};
inline constexpr ProgramRight MobileSuppliers{Str::MobileJbxx, 9};
inline constexpr ProgramRight MobileMembers{Str::MobileJbxx, 10};
inline constexpr ProgramRight MobileAddMember{Str::MobileJbxx, 11};
inline constexpr ProgramRight MobileChangeMember{Str::MobileJbxx, 12};
inline constexpr ProgramRight MobileDeleteMember{Str::MobileJbxx, 13};
inline constexpr ProgramRight MobileParameters{Str::MobileJbxx, 14};
// U_zjqx
inline constexpr ProgramRight DeskAddTemplate{Str::Zjqx, 1};
inline constexpr ProgramRight DeskChangeTemplate{Str::Zjqx, 2};
inline constexpr ProgramRight DeskDeleteTemplate{Str::Zjqx, 3};
// Templates have add, change and delete at 1 to 3, but temporary documents have just change and
// delete, so there is no right here for adding one.
inline constexpr ProgramRight DeskChangeTemporary{Str::Zjqx, 4};
inline constexpr ProgramRight DeskDeleteTemporary{Str::Zjqx, 5};
inline constexpr ProgramRight DeskDocumentQuery{Str::Zjqx, 6};
// Position 7 is the full length of U_zjqx. A further right means a new constant, a longer length
// in kStrings and a text for the editor.
inline constexpr ProgramRight DeskChangeDocumentDate{Str::Zjqx, 7};

}   // namespace rights
}   // namespace qm
