#pragma once
// The repair order (one row of Wxjl) as every repair list reads it, without widgets: the kind,
// warranty and state texts, the column groups of the steps, what each list selects and shows,
// and the one query builder of the lists.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <span>

namespace qm::repair {

// What a step tells when the order no longer stands where the list showed it.
inline const QString kChangedMeanwhile = QStringLiteral("该记录已被修改，请重新查询！");

// Wxjl_Wxzt: the track is fixed at intake.
enum Kind { KindInWarrantyFactory = 0, KindOutOfWarrantyFactory = 1, KindInStore = 2 };
// Wxjl_Bxzt
enum Warranty { WarrantyIn = 0, WarrantyOut = 1, WarrantyOther = 2 };
// Wxjl_Khwxzt: 3 ends both tracks; 1 and 2 belong to the factory track, 4 to 6 to the in-store one.
enum State {
    StateRegistered = 0,
    StateAtStation = 1,
    StateBackFromStation = 2,
    StateSettled = 3,
    StateEstimated = 4,
    StateDispatched = 5,
    StateCompleted = 6,
};

// "在保配件返厂(维修站)维修" in the intake list and editor, "在保手机返厂(维修站)维修" in the other
// lists; any kind but 0 and 1 is "店内维修".
QString kindText(int kind, bool intake);
// 0 "在保", 1 "过保", any other "其它".
QString warrantyText(int warranty);

// The column groups of an order, each written by its step and reset by its cancel.
enum Group : unsigned {
    GroupIntake = 1u << 0,
    GroupEstimate = 1u << 1,
    GroupDispatch = 1u << 2,
    GroupCompletion = 1u << 3,
    GroupSend = 1u << 4,
    GroupReturn = 1u << 5,
    GroupPickup = 1u << 6,       // without the technician's commission
    GroupCommission = 1u << 7,   // Wxjl_Qj_Ygtc
};
QStringList groupColumns(unsigned groups);

// Every list of the repair service over Wxjl.
enum class ListKind {
    Intake,          // TF_Wx_Wxdj
    Send,            // TF_Wx_Fcwx
    Return,          // TF_Wx_Scfh
    Estimate,        // TF_Wx_Gjpg
    Dispatch,        // TF_Wx_Pg
    Completion,      // TF_Wx_Wxwc
    PickupFactory,   // TF_Wx_Khqj, factory tab
    PickupInStore,   // TF_Wx_Khqj, in-store tab
    Settled,         // TF_Wx_Wxjscx
};

struct StateText {
    int state;
    const char* text;
};

enum class BranchRule {
    ByRight,   // own branch only while repair right 12 is '0'
    Always,    // own branch whatever the rights say
};

struct ListSpec {
    ListKind kind;
    const char* formClass;
    const char* formName;
    const char* caption;
    const char* condition;               // the fixed condition
    unsigned groups;                     // besides the intake group
    bool intakeTexts;                    // the kind texts of the intake list
    std::span<const StateText> states;   // Wxjl_Khwxztsm; none: no state text selected
    BranchRule branch;
    const char* dateColumn;   // the date the range applies to
};

const ListSpec& listSpec(ListKind kind);
// The list's state text of a state; '' for a state it does not name.
QString stateText(ListKind kind, int state);

struct ListFilter {
    QDate from;
    QDate to;
    QString search;             // as typed; blank adds nothing
    std::optional<int> state;   // the list's state filter
    QString chainId;            // the operator's branch
    bool allBranches = false;   // repair right 12
};

// The list's SELECT: the columns, then the fixed condition, the date range as text on the
// first ten characters, the four LIKEs of the search text (an escaped literal), the state
// filter and the own-branch restriction, in that order; no sort.
QString listSql(const ListSpec& listDef, const ListFilter& filter);
QString listSql(ListKind kind, const ListFilter& filter);

// The technician statistics over the in-store orders settled between the two days (both
// included, on Wxjl_Qj_Qjrq), of one technician or, with an empty name, of all; every branch,
// no search, no sort. The summary: per technician Wxjl_Pg_Yg, the orders as cs and the sums of
// Wxjl_Wg_cb, Wxjl_Wg_je and Wxjl_Qj_Ygtc; the detail: one row per order.
QString technicianSummarySql(const QDate& from, const QDate& to, const QString& technician);
QString technicianDetailSql(const QDate& from, const QDate& to, const QString& technician);

}   // namespace qm::repair
