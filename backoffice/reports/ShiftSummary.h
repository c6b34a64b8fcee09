#pragma once
// The shift summary "当班营业数据" of the back office without widgets: what was entered between
// two times (text "yyyy-mm-dd hh:mm:ss", both included) by one operator or all, the summary and the
// fourteen-row breakdown, the variables of the sheet "操作员交班统计" and the sheet itself, a
// template built into the program so that a handover always prints.
//
// "当日营业额" is what the sheet lists under it: top-ups, cash, bank card, voucher, Alipay,
// WeChat, scan-pay and other. Stored value was taken in before (as a top-up) and is never
// counted again.
#include "core/print/U_Print.h"
#include "platform/report/Template.h"
#include <QString>

namespace qm {
class DataSet;
}

namespace qm::reports::shift {

struct ShiftFilter {
    QString from, to;       // "yyyy-mm-dd hh:mm:ss"
    QString operatorName;   // "" : every operator
};

// One row: rkje, ckje, bsje, byje, xsje, xscb, yhje, qkje, lrje, yyje, hyjf.
QString summarySql(const ShiftFilter& f);
// Fourteen rows numbered n 1..14, ordered by it, each with eight amounts a1..a8.
QString breakdownSql(const ShiftFilter& f);

// The sheet's variables, every amount "0.00"; false when a result is not of its statement.
// rq1, rq2 and 操作员 are the caller's.
bool sheetVariables(const DataSet& summary, const DataSet& breakdown, print::Variables& out);

// The sheet, from the program's resources.
report::Template sheetTemplate();

}   // namespace qm::reports::shift
