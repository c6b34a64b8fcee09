/*
 * Keeps a document's due, received, discount, deducted and owing amounts in step when one of them
 * changes, with the mode choosing the arithmetic. Each amount setter stops if the value is
 * unchanged and otherwise runs its rule. The rules for due, discount and prepayment may set the
 * received amount in turn, and its rule works out what is owed. That last rule calls no setter, so
 * the chain ends there. A separate growing list holds on-credit flags by index.
 */
#include "backoffice/documents/DocumentAmounts.h"

namespace qm::documents {

using qm::Currency;

void CreditFlags::set(int index, bool onCredit)
{
    if (index < 0) return;
    // Indexes skipped by the growth read as not on credit: setting 3 on an empty list makes four
    // flags, the first three false.
    if (index >= size()) m_flags.resize(size_t(index) + 1, false);
    m_flags[size_t(index)] = onCredit;
}

bool CreditFlags::onCredit(int index) const { return index >= 0 && index < size() && m_flags[size_t(index)]; }

void DocumentAmounts::linesChanged(Currency linesTotal)
{
    // An exchange takes its amounts from exchangeTotalsChanged instead, so a lines total must not
    // overwrite them.
    if (m_mode == Mode::None || m_mode == Mode::Exchange) return;
    setDue(linesTotal);
}

void DocumentAmounts::exchangeTotalsChanged(Currency takenBack, Currency givenOut)
{
    if (m_mode != Mode::Exchange) return;
    const Currency balance = givenOut - takenBack;
    // The difference is kept without sign and m_shopPays holds the direction: 80 taken back
    // against 50 given out gives 30 with the shop paying.
    m_difference = shown(balance < Currency() ? -balance : balance);
    m_shopPays = balance < Currency();
    m_due = m_difference;
    if (m_onCredit) {
        // Forced, because the received amount may already be zero while the new difference still
        // has to reach m_owing.
        setReceived(Currency(), true);
    } else {
        setReceived(m_difference, true);
    }
}

void DocumentAmounts::paymentMethodChosen(bool onCredit)
{
    // Stored before the mode is checked, so the choice is remembered even in Mode::None.
    m_onCredit = onCredit;
    if (m_mode == Mode::None) return;
    if (m_mode == Mode::Exchange) {
        setReceived(onCredit ? Currency() : m_difference);
        return;
    }
    setReceived(onCredit ? Currency() : m_due);
}

void DocumentAmounts::setPrepaymentAvailable(bool enabled, Currency balance)
{
    m_prepaymentEnabled = enabled && m_mode == Mode::Prepayment;
    m_balance = shown(balance);
    if (!m_prepaymentEnabled) {
        m_ticked = false;
        m_deducted = Currency();
    }
}

void DocumentAmounts::setPrepaymentTicked(bool ticked)
{
    if (m_mode != Mode::Prepayment) return;
    m_ticked = ticked && m_prepaymentEnabled;
    prepaymentRule();
    if (focusReceived) focusReceived();
}

void DocumentAmounts::setDue(Currency v)
{
    v = shown(v);
    if (v == m_due) return;
    m_due = v;
    dueRule();
}

void DocumentAmounts::setReceived(Currency v, bool runEvenIfUnchanged)
{
    v = shown(v);
    // Leaving here also skips receivedRule, so m_owing keeps its old value unless the caller
    // forces the run.
    if (v == m_received && !runEvenIfUnchanged) return;
    m_received = v;
    receivedRule();
}

void DocumentAmounts::setDiscount(Currency v)
{
    v = shown(v);
    if (v == m_discount) return;
    m_discount = v;
    discountRule();
}

void DocumentAmounts::dueRule()
{
    switch (m_mode) {
    case Mode::DueFollows:
        setReceived(m_due);
        return;
    case Mode::Return:
        if (m_onCredit) setReceived(Currency(), true);
        else setReceived(m_due);
        return;
    case Mode::Prepayment:
        if (m_onCredit) setReceived(Currency(), true);
        else setReceived(m_due);
        if (prepaymentMode()) {
            // On credit, received was just set to zero: with 100 due, no discount and a balance of
            // 30, the rest is 100, so 30 is deducted and 70 received.
            const Currency rest = m_due - m_discount - m_received;
            if (rest > m_balance) {
                m_deducted = m_balance;
                setReceived(m_due - m_balance - m_discount);
            } else {
                m_deducted = rest;
                setReceived(Currency());
            }
        }
        return;
    default:
        return;
    }
}

void DocumentAmounts::receivedRule()
{
    if (m_mode == Mode::Exchange) {
        m_owing = m_difference - m_received - m_discount;
        return;
    }
    if (prepaymentMode()) {
        const Currency rest = m_due - m_discount - m_received;
        // What the received amount leaves is taken from the prepayment, up to what it holds;
        // more received than the rest makes the deduction negative.
        m_deducted = m_balance <= rest ? m_balance : rest;
        // With 100 due, no discount, 20 received and a balance of 50, the deduction is 50 and 30
        // stays owing.
        m_owing = m_due - m_received - m_discount - m_deducted;
        return;
    }
    m_owing = m_due - m_received - m_discount;
}

void DocumentAmounts::discountRule()
{
    switch (m_mode) {
    case Mode::Prepayment:
        if (m_discount <= m_received) {
            setReceived(m_due - m_discount);
        } else {
            setReceived(Currency());
            m_owing = m_due - m_discount;
        }
        return;
    case Mode::Exchange:
        m_owing = m_difference - m_received - m_discount;
        return;
    default:
        m_owing = m_due - m_received - m_discount;
        return;
    }
}

void DocumentAmounts::prepaymentRule()
{
    if (m_ticked) {
        if (m_balance <= m_due - m_discount) {
            m_deducted = m_balance;
            setReceived(m_due - m_discount - m_balance);
        } else {
            m_deducted = m_due - m_discount - m_received;
            setReceived(Currency());
            m_owing = m_due - m_deducted - m_received - m_discount;
        }
    } else {
        m_deducted = Currency();
        setReceived(m_due - m_discount);
    }
    // Worked out again because setReceived skips its rule when the received amount has not
    // changed.
    if (m_ticked) m_owing = m_due - m_received - m_discount - m_deducted;
    else m_owing = m_due - m_received - m_discount;
}

}   // namespace qm::documents
