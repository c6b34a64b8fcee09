#pragma once
// The checkout's work without a window: the sale and its per-sale state, the goods lookup
// that turns a scanned text into a line, the price query (online through the server, offline
// on the local file, one rule set for both), the buy-N-get-gift plans, and the member on the
// sale. The screen (TF1 in ui/) shows it; the choices a cashier makes come in through
// CheckoutChoices, so that the screen opens its dialogs for them.
#include "pos/checkout/SettlementAmounts.h"
#include "core/pricing/Pricing.h"
#include "platform/dataset/DataSet.h"
#include "platform/types/Currency.h"
#include <QDate>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>

namespace qm::pos {

// What the lookup asks the cashier. Each answers the chosen row (0-based) or none for cancel.
struct CheckoutChoices {
    // TF_XSCH over the serial units: rows of ch, ys, pz.
    std::function<std::optional<int>(DataSet& serials)> chooseSerial;
    // TF_Select_Unit over the unit rows (zt, sm, P_Unit, P_RetailPrice, P_Member_Price, p_tm).
    std::function<std::optional<int>(DataSet& units, const QString& goodsId, const QString& goodsName)> chooseUnit;
    // Several goods found: the pick list over CDS_Temp is shown and takes the focus.
    std::function<void()> showPickList;
};

// Texts that are found literally inside SQL: "col like '%text%'" while the text holds no
// wildcard, so that the indexes serve it; otherwise a test that cannot take % or _ for one.
QString containsRule(const QString& column, const QString& text);
QString endsWithRule(const QString& column, const QString& text);

// The statements of the goods entry.
QString serialLookupSql(const QString& warehouse, const QString& text);
QString goodsLookupSql(const QString& warehouse, const QString& text, bool fuzzy);
QString serialChoiceSql(const QString& warehouse, const QString& goodsId);
QString memberLookupSql(const QString& baseQuery, const QString& text);
QString memberByIdSql(const QString& baseQuery, const QString& memberId);

// The price of one line. Online through the server method Getxsje; offline from the local
// Part_Money and Member_dzl rows through the same rule (core/pricing). Failures have been
// shown; the answer is then none.
std::optional<pricing::Price> GetHyXsJe(DataSet& CDS_Xsdj);
std::optional<pricing::Price> GetHyXsJe_Client(DataSet& CDS_Xsdj, const QDate& day = QDate::currentDate());
// By Net_zt.
std::optional<pricing::Price> queryLinePrice(DataSet& CDS_Xsdj);

// The lines priced below their goods' minimum price, one text per line; empty when none.
QString MinimumPrice(DataSet& lines);

struct MemberOnSale {
    QString id, name, type, tel;      // Label25, Label27, Label29, Edit_tel
    QString discountText;             // Label31: dzl + "折"
    QString points, money, consume;   // Label33 "0", Label35 "0.00", Label37 "0.00"
};

class CheckoutSale {
public:
    CheckoutSale();
    CheckoutSale(const CheckoutSale&) = delete;
    CheckoutSale& operator=(const CheckoutSale&) = delete;

    DataSet CDS_Ls, CDS_Xsdj, CDS_Temp, CDS_Ch, CDS_hy;

    // Per-sale state.
    double hyzk = 1;
    Currency knje, jfje, hyjf;
    bool zdsj = false;
    QString hylx, lxdh, Temp_id;
    // The key of the sale on screen, made at its first save attempt: a sale saved again after
    // a lost answer, or uploaded twice, is booked once. A new sale starts without one.
    QString POS_Key;
    // An online save under POS_Key whose answer was lost and could not be asked after: the next
    // save learns whether it stands (core/docs/DocumentSaveKey.h).
    bool saveOutcomeUnknown = false;
    MemberOnSale member;
    // Every payment the channels completed for this sale; they go only with the sale (NextSheet).
    KeptPayments payments;

    QString warehouse;
    CheckoutChoices choices;

    enum class Entry { Nothing, NoWarehouse, NotFound, Added, PickList, Refused, Cancelled, Failed };
    // Enter in the scan box.
    Entry lookup(const QString& scanned);
    // The pick list took its current row of CDS_Temp.
    Entry pickGoods();
    // The serial units of the goods, then the line.
    Entry Select_Ch(const QString& goodsId);
    // One line for the current record of CDS_Temp.
    Entry SelectSP(const QString& ch, const QString& ys, const QString& pz);
    // The gifts of the goods' plan in force; always true.
    bool cxfa(const QString& goodsId, const QDate& day = QDate::currentDate());

    // The member: attaching (empty id: the current row of CDS_hy), taking off; both re-price.
    void OpenMember(const QString& memberId);
    void ClearMember();
    void repriceLines();
    bool memberAttached() const { return !member.id.isEmpty(); }

    // A new, empty sale, without member or channel payment.
    void NextSheet();
    // Empties the lines (Insert); the sale's held-sale link goes with them.
    void clearLines();

private:
    struct Unit {
        QString unit, barcode;
        Currency price;
    };
    std::optional<Unit> Get_Unit();
    bool stockAllows(const QString& ch);
    void fillPriceQuery(const QString& goodsId, Currency retail, Currency memberPrice);

    QString m_scanned;   // the scan box text of the entry under way
    // The main unit of each goods on the sale: a line sold by the split unit is re-priced at
    // the split unit's price, not at the main unit's the price query answers.
    QHash<QString, QString> m_mainUnits;
};

}   // namespace qm::pos
