#pragma once
// The expense and other-income records without widgets: what tells the two kinds apart, the
// statements of the name list and of the list window, the record packet of Update_Money_FyZc
// and the checks of the entry dialog.
#include "core/session/Rights.h"
#include "platform/rpc/Variant.h"
#include "platform/types/Currency.h"
#include <QDate>
#include <QString>

namespace qm::cashflow {

enum class Kind { Expense = 0, Income = 1 };

// Everything the twin windows differ in.
struct MoneySide {
    Kind kind;
    int zt;                          // Fy_Sr_jl.zt
    QString kindText;                // Fy_Sr.zt: "费用" / "收入"
    QString listForm, listCaption;   // F_Money_Out, "费用支出"
    QString entryForm, addCaption, changeCaption;
    QString nameCaption, amountCaption, accountCaption, groupCaption;
    QString summaryTab, detailTab;
    QString nameTitle, amountTitle, accountTitle;
    QString addCommand, changeCommand, deleteCommand;
    QString emptyName, emptyAccount, deleteQuestion;
    QString logHead, logAmount;   // "删除费用支出:[费用名称" name "];[付款金额" amount "元]"
    rights::Right changeRight, deleteRight;
    QString nameListCaption;   // "费用设置"
    QString statusText;
};

const MoneySide& sideOf(Kind kind);

// ---- names (Fy_Sr)

QString nameListSql(const QString& kindText);
// Records of either kind count: one text names an expense and an income alike.
QString nameUseCountSql(const QString& name);
QString deleteNameSql(qint64 id);

// ---- records (Fy_Sr_jl)

struct RecordFilter {
    QDate from, to;
    QString name;   // empty: every name ("所有")
};
QString recordSummarySql(const MoneySide& side, const RecordFilter& f);
QString recordDetailSql(const MoneySide& side, const RecordFilter& f);
QString deleteRecordSql(qint64 id);
QString recordDeletedLog(const MoneySide& side, const QString& name, const QString& amountText);

struct RecordInput {
    qint64 id = 0;   // 0: a new record
    QString name, employee, account, remark;
    QDate date;
    Currency amount;
};
// The entry dialog's checks in their order; empty when the record may be sent. *field names
// the box to focus: 1 name, 2 employee, 3 account.
QString recordRefusal(const MoneySide& side, const RecordInput& in, int* field);
rpc::Variant recordPacket(const MoneySide& side, const RecordInput& in, const QString& operatorName,
                          const QString& branchName);

}   // namespace qm::cashflow
