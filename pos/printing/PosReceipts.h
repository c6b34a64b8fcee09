#pragma once
// The counter's receipt after a save or a reprint, and the cash drawer. The receipt mode of
// the workstation is SysSetup.ini [F_xp] RadioButton1: 1 the 76 mm template, 2 the bill
// template (both previewed through the report engine), 3 the text receipt sent raw to the
// receipt printer, anything else none. PrintXP tells its own failures and never throws into
// the save: a saved sale always leaves the screen.
#include "platform/types/Currency.h"
#include <QString>
#include <QStringList>

namespace qm::pos {

// Prints the receipt of sale djid by the receipt mode of the workstation; zl the change
// given. True when something was printed (or previewed).
bool PrintXP(const QString& djid, Currency zl);

// Opens the cash drawer now, whatever the receipt settings say; a failure is told.
void OpenQX();

// Template receipt: zt 1 "report/POSXP.qmr", 2 "report/POSDJ.qmr"; the lines bound as
// RMDBDataSet1, the member as RMDBDataSet2. False (told) when the template is missing or the
// number matches no sale.
bool PrintXP_dj(const QString& djid, Currency zl, int zt);
QString receiptTemplatePath(int zt);

// Text receipt: builds the lines of sale djid into the buffer (cleared first) and prints them.
bool ShowPrint(QStringList& RichEdit_Print, const QString& djid, Currency zl);
// The lines alone (the current time given for "打印时间"); false (told) when the sale is not there.
bool buildTextReceipt(QStringList& buffer, const QString& djid, Currency zl, const QString& printTime);

// The queries of both receipts; djid enters as a quoted literal.
QString templateHeadSql(const QString& djid);
QString templateLinesSql(const QString& djid);
QString textHeadSql(const QString& djid);
QString textLinesSql(const QString& djid);
QString memberSql(const QString& memberId);

}   // namespace qm::pos
