#include "pos/payments/ScanPayAttempt.h"

#include "pos/payments/PaymentJournal.h"
#include "core/ui/UiService.h"

#include <QTimer>

namespace qm::pos {
namespace {

int s_pollMs = 0;
QString s_lastTrace;
const QString kChannel = QStringLiteral("扫呗");

}   // namespace

QString newTerminalTrace()
{
    QDateTime at = payNow();
    QString trace = QStringLiteral("Xs") + at.toString(QStringLiteral("yyyyMMddHHmmss"));
    while (trace.size() == s_lastTrace.size() && trace <= s_lastTrace) {
        at = at.addSecs(1);
        trace = QStringLiteral("Xs") + at.toString(QStringLiteral("yyyyMMddHHmmss"));
    }
    s_lastTrace = trace;
    return trace;
}

void ScanPayAttempt::setPollIntervalForTesting(int ms) { s_pollMs = ms; }

ScanPayAttempt::ScanPayAttempt(QObject* parent) : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &ScanPayAttempt::poll);
}

bool ScanPayAttempt::polling() const { return m_timer->isActive(); }

void ScanPayAttempt::stop() { m_timer->stop(); }

void ScanPayAttempt::schedule() { m_timer->start(s_pollMs > 0 ? s_pollMs : 5000); }

void ScanPayAttempt::journal(const QString& result, const QString& reference) const
{
    journalPayment(kChannel, reference, m_pay.auth_no, m_amount, result, m_operator);
}

int ScanPayAttempt::start(const TsbPay& pay, Currency amount, const QString& operatorName)
{
    m_timer->stop();
    m_pay = pay;
    m_pay.out_trade_no.clear();
    m_amount = amount;
    m_operator = operatorName;
    m_unknownInRow = 0;
    const QString request = Sb_Union(m_pay);
    if (request.isEmpty()) return kSbFailed;
    journal(QStringLiteral("发起"), m_pay.terminal_trace);
    QString outTradeNo;
    int result = kSbFailed;
    {
        const ui::BusyCursor busy;
        result = Sb_Pay(request, &outTradeNo);
    }
    switch (result) {
    case kSbPaid: {
        const QString order = outTradeNo.isEmpty() ? m_pay.terminal_trace : outTradeNo;
        journal(QStringLiteral("成功"), order);
        emit paid(order);
        break;
    }
    case kSbPaying:
        m_pay.out_trade_no = outTradeNo;
        journal(QStringLiteral("支付中 ") + outTradeNo, m_pay.terminal_trace);
        schedule();
        break;
    case kSbUnknown:
        // The order number of an unanswered payment is not known: asked after by the trace.
        journal(QStringLiteral("未确认"), m_pay.terminal_trace);
        schedule();
        break;
    default:
        journal(QStringLiteral("失败"), m_pay.terminal_trace);
        break;
    }
    return result;
}

void ScanPayAttempt::poll()
{
    m_timer->stop();
    if (m_pay.terminal_trace.isEmpty()) return;
    QString outTradeNo;
    int result = kSbFailed;
    {
        const ui::BusyCursor busy;
        result = Sb_PayQuery(m_pay, &outTradeNo);
    }
    const QString reference = m_pay.out_trade_no.isEmpty() ? m_pay.terminal_trace : m_pay.out_trade_no;
    switch (result) {
    case kSbPaid: {
        const QString order = !outTradeNo.isEmpty() ? outTradeNo : reference;
        journal(QStringLiteral("成功"), order);
        m_pay.terminal_trace.clear();
        emit paid(order);
        return;
    }
    case kSbPaying:
        m_unknownInRow = 0;
        if (m_pay.out_trade_no.isEmpty()) m_pay.out_trade_no = outTradeNo;
        schedule();
        emit stillPaying();
        return;
    case kSbUnknown:
        if (++m_unknownInRow < unknownQueriesBeforeAsking()) {
            schedule();
            return;
        }
        m_unknownInRow = 0;
        if (ui::confirm(QStringLiteral("支付结果未确认，是否继续查询？"))) {
            schedule();
            return;
        }
        journal(QStringLiteral("未确认，已停止查询"), reference);
        m_pay.terminal_trace.clear();
        emit abandoned();
        return;
    default:
        journal(QStringLiteral("失败"), reference);
        m_pay.terminal_trace.clear();
        emit refused();
        return;
    }
}

}   // namespace qm::pos
