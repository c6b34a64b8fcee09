#pragma once
// The nine printouts of the shift handover: totals, goods summary and goods detail, each in
// the counter's three layouts (76 mm roll, bill, 58 mm roll). They are built here rather than
// shipped as files, so a handover always prints, whatever the shop did to its receipt files.
#include "platform/report/Template.h"
#include <QString>

namespace qm {
class DataSet;
namespace report {
class Report;
}
}   // namespace qm

namespace qm::pos {

struct HandoverTotals;
struct ShiftPeriod;

enum class HandoverLayout { Roll76, Bill, Roll58 };
enum class HandoverPage { Totals, GoodsSummary, GoodsDetail };

// By the receipt mode SysSetup.ini [F_xp] RadioButton1: 1 the 76 mm roll, 3 the 58 mm roll,
// anything else (no receipt, the bill) the bill layout.
HandoverLayout handoverLayout(int receiptMode);

// The goods lines are bound under this name.
inline const QString kHandoverLines = QStringLiteral("RMDBDataSet1");

report::Template handoverTemplate(HandoverLayout layout, HandoverPage page);

// The variables every printout reads: "时间1", "时间2", "收银员", the amounts as "0.00" and
// "销售数量".
void setHandoverVariables(report::Report& report, const ShiftPeriod& period, const QString& cashier,
                          const HandoverTotals& totals);

}   // namespace qm::pos
