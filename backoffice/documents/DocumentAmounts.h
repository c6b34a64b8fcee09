#pragma once
// The amount boxes of the document forms (due, received, discount, owing, prepayment
// deducted) and the rules that keep them consistent, once for every form. Values are held as
// the two-decimal boxes show them; setting a value to a different shown text runs that
// value's rule at once, before the rule that set it goes on, and setting it to the text it
// already shows runs nothing.
#include "platform/types/Currency.h"
#include <QString>
#include <functional>
#include <vector>

namespace qm::documents {

// The on-credit flag of each payment method, by its position in the payment box: one flag
// per method however many there are; no selection (-1) or an unknown position is not on credit.
class CreditFlags {
public:
    void clear() { m_flags.clear(); }
    void add(bool onCredit) { m_flags.push_back(onCredit); }
    void set(int index, bool onCredit);
    bool onCredit(int index) const;
    int size() const { return int(m_flags.size()); }

private:
    std::vector<bool> m_flags;
};

class DocumentAmounts {
public:
    enum class Mode {
        Prepayment,   // sale, purchase receipt: the partner's prepayment may be deducted
        Return,       // sales return, purchase return
        Exchange,     // the difference between goods given out and taken back
        DueFollows,   // lent goods turned into a sale: received copies due
        None,         // lending, stock documents: no money
    };

    explicit DocumentAmounts(Mode mode) : m_mode(mode) {}

    // The lines changed: due := their total (the exchange: both totals, difference := |out - back|).
    void linesChanged(qm::Currency linesTotal);
    void exchangeTotalsChanged(qm::Currency takenBack, qm::Currency givenOut);
    // The payment method chosen (by the operator or after adding one).
    void paymentMethodChosen(bool onCredit);
    // The operator typed in the received or discount box.
    void receivedTyped(qm::Currency v) { setReceived(v); }
    void discountTyped(qm::Currency v) { setDiscount(v); }
    // The partner's prepayment: the box enabled with the balance it holds, or disabled.
    void setPrepaymentAvailable(bool enabled, qm::Currency balance);
    // The deduction box ticked or unticked (by the operator or from code).
    void setPrepaymentTicked(bool ticked);

    qm::Currency due() const { return m_due; }
    qm::Currency received() const { return m_received; }
    qm::Currency discount() const { return m_discount; }
    qm::Currency owing() const { return m_owing; }
    qm::Currency deducted() const { return m_deducted; }
    qm::Currency difference() const { return m_difference; }
    bool prepaymentTicked() const { return m_ticked; }
    bool prepaymentEnabled() const { return m_prepaymentEnabled; }
    bool onCredit() const { return m_onCredit; }
    // The exchange's received box: "实退金额：" when the shop pays back, else "实收金额：".
    QString receivedCaption() const { return m_shopPays ? QStringLiteral("实退金额：") : QStringLiteral("实收金额："); }
    bool shopPaysBack() const { return m_shopPays; }
    // The exchange's header amounts carry the sign of the balance: -1 when the shop pays back.
    int headerSign() const { return m_shopPays ? -1 : 1; }

    // Called after the deduction box was ticked or unticked: the cursor goes to received.
    std::function<void()> focusReceived;

private:
    bool prepaymentMode() const { return m_mode == Mode::Prepayment && m_prepaymentEnabled && m_ticked; }
    static qm::Currency shown(qm::Currency v) { return v.rounded(2); }
    void setDue(qm::Currency v);
    void setReceived(qm::Currency v, bool runEvenIfUnchanged = false);
    void setDiscount(qm::Currency v);
    void dueRule();
    void receivedRule();
    void discountRule();
    void prepaymentRule();

    Mode m_mode;
    qm::Currency m_due, m_received, m_discount, m_owing, m_deducted, m_balance, m_difference;
    bool m_onCredit = false;
    bool m_prepaymentEnabled = false;
    bool m_ticked = false;
    bool m_shopPays = false;
};

}   // namespace qm::documents
