#pragma once
// Printing of the back office's business documents through the report templates of the
// "report" folder, their re-print from the stored document, and the member top-up receipt
// written raw to the receipt printer.
//
// Show_Print true previews the document (printing from the preview asks for the printer);
// false prints it at once on the template's printer, without a dialog. Whatever keeps a
// document from printing (a template that is missing or unreadable, a number that matches no
// stored document, a printer that is missing or refuses the job) is told to the operator.
#include "core/print/U_Record.h"
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class QImage;

namespace qm {

class DataSet;
class IniFile;

namespace report {
class Report;
class Template;
}   // namespace report

// The one report engine every document print goes through (one print at a time: the preview
// is modal). It keeps the last template and variables until the next print replaces them.
report::Report& RMReport1();

// Sets the company variables "单位名称", "单位地址", "邮政编码", "单位联系电话", "传真号码",
// "网址" and the logo picture "C_Jpg" on RMReport1 from the company data of the account set.
void LoadReport();

// ---- customer side
void Print_Xsck(const TPrintck& Print, DataSet& Print_DB, bool Show_Print);
void Print_Xsth(const TPrintck& Print, DataSet& Print_DB, bool Show_Print);
void Print_Xshh(const TPrintck& Print, DataSet& Print_DB_T, DataSet& Print_DB_S, bool Show_Print);
void Print_Khjh(const TPrintck& Print, DataSet& Print_DB, bool Show_Print);
void Print_Xsdd(const TPrintck& Print, DataSet& Print_DB, bool Show_Print);

void Print_Xsck_Cx(const QString& djid, bool Show_Print);
void Print_Xsth_Cx(const QString& djid, bool Show_Print);
void Print_Khjh_Cx(const QString& djid, bool Show_Print);
void Print_Xsdd_Cx(const TPrintck& Print, const QString& djid, bool Show_Print);

// The line query of a stored document ("HH": signed quantities; "DB": the receiving rows
// only) and of a stored order.
QString Get_SQL(const QString& djid);
QString Get_SQL_DD(const QString& djid);

// ---- supplier side and stock
void Print_Cgjh(const TPrintrk& Print, DataSet& Print_DB, bool Show_Print);
void Print_Cgth(const TPrintrk& Print, DataSet& Print_DB, bool Show_Print);
void Print_Cgdd(const TPrintrk& Print, DataSet& Print_DB, bool Show_Print);
void Print_Kcbs(const TPrint_Kcbs_by& Print, DataSet& Print_DB, bool Show_Print);
void Print_Kcby(const TPrint_Kcbs_by& Print, DataSet& Print_DB, bool Show_Print);
void Print_Kcdb(const TPrint_Kcdb& Print, DataSet& Print_DB, bool Show_Print);

void Print_Cgjh_Cx(const QString& djid, bool Show_Print);
void Print_Cgth_Cx(const QString& djid, bool Show_Print);
void Print_Cgdd_Cx(const TPrintrk& Print, const QString& djid, bool Show_Print);
void Print_Kcbs_Cx(const QString& djid, bool Show_Print);
void Print_Kcby_Cx(const QString& djid, bool Show_Print);
void Print_Kcdb_Cx(const QString& djid, bool Show_Print);

// ---- money vouchers: always previewed
void Print_Khskd(const TPrint_Khskd& Print);
void Print_Ghsfkd(const TPrint_Ghsfkd& Print);
void Print_Khskd_Cx(const QString& djid);
void Print_Ghsfkd_Cx(const QString& djid);

// ---- member top-up receipt on the receipt printer
void Print_hycz(const TPrint_Hycz& hyxx);

namespace print {

// ---- document kinds and their templates
enum class DocumentKind {
    Xsck,
    Xsth,
    Xshh,
    Khjh,
    Xsdd,   // sale, sales return, exchange, goods lent, sales order
    Cgjh,
    Cgth,
    Cgdd,   // purchase receipt, purchase return, purchase order
    Kcbs,
    Kcby,
    Kcdb,   // loss, overage, transfer
    Khskd,
    Ghsfkd,   // receipt voucher, payment voucher
};
inline constexpr DocumentKind kAllKinds[] = {
    DocumentKind::Xsck, DocumentKind::Xsth,  DocumentKind::Xshh,   DocumentKind::Khjh, DocumentKind::Xsdd,
    DocumentKind::Cgjh, DocumentKind::Cgth,  DocumentKind::Cgdd,   DocumentKind::Kcbs, DocumentKind::Kcby,
    DocumentKind::Kcdb, DocumentKind::Khskd, DocumentKind::Ghsfkd,
};

// "xsd.qmr", ...; the templates of the old programs were "xsd.rmf" and so on.
QString templateFile(DocumentKind kind);
QString documentTitle(DocumentKind kind);   // "销售单", ...
// Program folder + "/report/" + file.
QString templatePath(DocumentKind kind);

// The names the line data sets are bound under in the templates.
inline const QString kLines = QStringLiteral("RMDBDataSet1");
inline const QString kLines2 = QStringLiteral("RMDBDataSet2");   // exchange: the goods issued
inline const QString kLogo = QStringLiteral("C_Jpg");

// ---- values as the documents print them
using Variables = QList<QPair<QString, QString>>;

QString customerBalanceText(Currency C_Money);         // "客户欠款：0.00" / "客户预付：50.00"
QString supplierBalanceText(Currency Provide_Money);   // "我方欠款：..." / "我方预付：..."

Variables customerVariables(DocumentKind kind, const TPrintck& p);
Variables supplierVariables(DocumentKind kind, const TPrintrk& p);
Variables stockVariables(DocumentKind kind, const TPrint_Kcbs_by& p);
Variables transferVariables(const TPrint_Kcdb& p);
Variables receiptVoucherVariables(const TPrint_Khskd& p, const QString& companyName);
Variables paymentVoucherVariables(const TPrint_Ghsfkd& p, const QString& companyName);

struct CompanyData {
    QString C_Name, C_Address, C_PostalCode, C_Fax, C_Tel, C_Net;
    const QImage* C_Jpg = nullptr;   // no logo: nullptr
};
CompanyData currentCompany();
void loadCompany(report::Report& report, const CompanyData& company);

// ---- the stored documents the re-prints read
// PJ_CK and its customer; a sale's head also has the courier columns, a return's not.
QString saleHeadSql(const QString& djid, bool withCourier);
QString lentHeadSql(const QString& djid);       // StockChange and CustomerBasic
QString purchaseHeadSql(const QString& djid);   // PJ_RK and ProvideBasic
QString transferOutSql(const QString& djid);    // the sending warehouse of a transfer
QString receiptVoucherSql(const QString& djid);
QString paymentVoucherSql(const QString& djid);

// Record from the current row of a head query. A sales return and a purchase return keep
// their amounts as absolute values, so they print positive.
TPrintck customerRecord(DataSet& head, const QString& djid, bool sale);
TPrintck lentRecord(DataSet& head, const QString& djid);
TPrintrk supplierRecord(DataSet& head, const QString& djid, bool purchaseReturn);
TPrint_Kcbs_by stockRecord(DataSet& lines);
TPrint_Kcdb transferRecord(DataSet& lines, const QString& sendingWarehouse);
TPrint_Khskd receiptVoucherRecord(DataSet& head);
TPrint_Ghsfkd paymentVoucherRecord(DataSet& head);

// ---- where the work goes; tests put their own
// The query the re-prints run (default: Select_SQL through the server).
using SelectFunction = std::function<bool(const QString& sql, DataSet& result)>;
SelectFunction setSelectFunction(SelectFunction select);   // returns the one before; {} = default
// What happens to a prepared document (default: the modal preview, or printing at once).
using DocumentOutput = std::function<void(report::Report& report, bool showPrint)>;
DocumentOutput setDocumentOutput(DocumentOutput output);   // returns the one before; {} = default
// The preview the default output shows a document in. This library has no widgets: the
// programs install the report engine's preview (installPrintPreview, core/print/ui). Without
// one a document to be previewed is printed at once.
using DocumentPreview = std::function<void(report::Report& report)>;
DocumentPreview setDocumentPreview(DocumentPreview preview);   // returns the one before

// Loads the kind's template into RMReport1 with fresh variables and data-set links. False
// (after telling the operator) when the template is missing or unreadable.
bool prepareReport(DocumentKind kind);
// A template file of the shop's own (a courier's waybill) with the company variables and
// `vars`, previewed. False (after telling the operator, under `title`) when the file is
// missing or unreadable.
bool printTemplateFile(const QString& path, const QString& title, const Variables& vars);
// The same with data sets bound as RMDBDataSet1 and RMDBDataSet2 for the print.
bool printTemplateFile(const QString& path, const QString& title, const Variables& vars, DataSet* lines,
                       DataSet* lines2);
// A form of the "report" folder that prints variables only (the repair sheets): the company
// variables and `vars`, previewed when showPrint, else printed at once without a dialog. False
// (after telling the operator, under `title`) when the file is missing or unreadable.
bool printFormTemplate(const QString& file, const QString& title, const Variables& vars, bool showPrint);
// A sheet the program builds itself (a report's detail sheet, the shift sheet): the template
// with the variables and the named pictures, previewed when showPrint, else printed at once
// without a dialog.
void printBuiltTemplate(const report::Template& sheet, const Variables& vars,
                        const QList<QPair<QString, QImage>>& pictures, bool showPrint);
// "No document with this number": what a print of a number that matches nothing tells.
void tellDocumentNotFound(const QString& djid);

// ---- the receipt printer
// SysSetup.ini [F_Print_Setup]
struct ReceiptSettings {
    QString Print_Name;   // empty: no receipt is printed
    QString bt1, bt2;     // title lines; the first one double width and height
    QString jz1, jz2;     // footer lines
    int kh = 10;          // blank lines fed after the receipt
    bool qx = false;      // open the cash drawer first
    int fs = 1;           // copies
};
inline const QString kReceiptSection = QStringLiteral("F_Print_Setup");
ReceiptSettings readReceiptSettings(const IniFile& ini);
void writeReceiptSettings(IniFile& ini, const ReceiptSettings& s);

// The whole raw job of a top-up receipt, GBK text with ESC/POS commands.
QByteArray hyczReceipt(const TPrint_Hycz& hyxx, const ReceiptSettings& s, const QString& printTime);

// The printer of a list entry: the text after the first " on " when there is one.
QString printerOfEntry(const QString& entry);

}   // namespace print
}   // namespace qm
