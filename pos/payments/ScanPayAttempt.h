#pragma once
// One scan-pay payment from the request to a definite answer, shared by the scan-pay dialog
// and the settings window's test: the payment call, then a status query every 5000 ms while
// the customer is still paying or the answer is unknown. An unknown payment is asked after
// by its trace; after unknownQueriesBeforeAsking() unknown answers in a row the cashier is
// asked whether to go on. Every attempt and result goes to the payment journal.
#include "pos/payments/U_Pay.h"
#include "platform/types/Currency.h"

#include <QObject>
#include <QString>

class QTimer;

namespace qm::pos {

class ScanPayAttempt : public QObject {
    Q_OBJECT
public:
    explicit ScanPayAttempt(QObject* parent = nullptr);

    // Sends the payment of `pay` (trace, code, fee and settings filled) and answers what came
    // back (kSbPaid, kSbPaying, kSbUnknown, kSbFailed); paid() is emitted as well for a
    // payment that is paid at once. "" request: kSbFailed and nothing is sent.
    int start(const TsbPay& pay, Currency amount, const QString& operatorName);
    // One poll now (the timer calls it).
    void poll();
    void stop();
    bool polling() const;

    QString trace() const { return m_pay.terminal_trace; }
    QString outTradeNo() const { return m_pay.out_trade_no; }
    void setPayType(const QString& payType) { m_pay.pay_type = payType; }

    static void setPollIntervalForTesting(int ms);   // 0: the 5000 ms of the service

signals:
    void paid(const QString& orderNumber);
    void stillPaying();
    void refused();     // a definite refusal while polling
    void abandoned();   // the cashier stopped asking after an unknown payment

private:
    void journal(const QString& result, const QString& reference) const;
    void schedule();

    TsbPay m_pay;
    Currency m_amount;
    QString m_operator;
    QTimer* m_timer;
    int m_unknownInRow = 0;
};

// "Xs" + the local time as "yyyyMMddHHmmss"; never the one handed out last in this run
// (two attempts in one second take the next free second).
QString newTerminalTrace();

}   // namespace qm::pos
