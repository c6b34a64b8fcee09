#pragma once
// The customer analyses' statements, folds and filters, without widgets: the customer list
// with each customer's last back-office sale, takings and debt (filtered on the client), the
// spending ranking by customer and by customer type over back-office documents of registered
// customers, and the customer events (the sales-side document heads of a period).
#include "backoffice/reports/ReportQuery.h"
#include <QDate>
#include <QList>
#include <optional>

namespace qm::reports::customers {

// ---- the customer list "客户销售跟踪分析"
QList<FieldDef> trackingFields();
// Every customer, active or stopped, with xsrq (its last "CK" sale line, text), xsje and qkje
// (its documents not marked "POS销售"; a document without a remark counts).
QString trackingSql();
// The statement's rows into the declared list, one line a customer.
void fillTracking(const DataSet& rows, DataSet& list);

enum class Tracking { LastSale = 0, Spending = 1, Debt = 2 };
struct TrackingChoice {
    Tracking entry = Tracking::LastSale;
    bool second = false;   // "从未消费过的客户" / "无欠款的客户"
    int days = 0;
    QString op = QStringLiteral("=");   // "=", ">", "<", "<>"
    Currency amount;
};
// The client filter of the list; `today` gives the day the days count back from.
QString trackingFilter(const TrackingChoice& c, const QDate& today);

// ---- the ranking "客户消费能力排行"
enum RankTab { ByCustomer = 0, ByType = 1, Lines = 2 };
QList<FieldDef> rankingFields(RankTab tab);
// `types` the customer-type choice ",'a','b'" ("": every type); nullopt when it is refused.
std::optional<QString> rankingSql(RankTab tab, const ReportFilter& f, const QString& types);
void foldRanking(RankTab tab, const DataSet& groups, DataSet& summary);

// ---- the events "客户事件跟踪"
// `kind` the event-kind box's item: 0 every document, else its Dj_zt.
QString eventsSql(const ReportFilter& f, int kind);

}   // namespace qm::reports::customers
