/*
 * Chooses the PaymentLibrary the program uses and holds a simulated one that answers from a rule
 * file instead of a wallet service. paymentLibrary() prefers the library set for testing, then the
 * simulation when Deploy.ini names it, and otherwise returns null, which callers must handle. In
 * the simulation Zfb_Pay and Wx_Pay read the settings anew for each payment and go on to pay(),
 * which asks ruleFor for the outcome, logs it and may print a receipt.
 */
#include "pos/payments/PaymentLibrary.h"

#include "pos/payments/PaySettings.h"
#include "pos/payments/PaymentJournal.h"
#include "pos/payments/U_Pay.h"
#include "platform/encoding/Gbk.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/rawprint/RawPrinter.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QThread>

namespace qm::pos {
namespace {

// Returns a reference so that the setter and paymentLibrary() share one slot. The pointer is not
// owned: a test keeps its library alive while it is set and passes null to remove it.
PaymentLibrary*& testLibrary()
{
    static PaymentLibrary* library = nullptr;
    return library;
}

QString deployValue(const QString& key)
{
    const IniFile deploy(inProgramFolder(QStringLiteral("Deploy.ini")));
    return deploy.readString(kPaySection, key).trimmed();
}

class SimulatedPaymentLibrary : public PaymentLibrary {
public:
    void initialization_Pay() override { log(QStringLiteral("initialization_Pay")); }
    void FreeDll() override { log(QStringLiteral("FreeDll")); }

    int Zfb_Pay(const QString& code, const QString& orderNumber, const QString& operatorName, double amountYuan,
                QString* note) override
    {
        const QmPaySettings s = readPaySettings();
        // Looks at whether the values are filled in; the Zfb switch is not consulted and the key
        // file is not opened.
        const bool configured = !s.Zfb_Appid.isEmpty() && !s.Zfb_subject.isEmpty() && !s.Zfb_private.isEmpty();
        return pay(QStringLiteral("Zfb_Pay"), QStringLiteral("支付宝"), configured, s, code, orderNumber, operatorName,
                   amountYuan, note);
    }

    int Wx_Pay(const QString& code, const QString& orderNumber, const QString& operatorName, double amountYuan,
               QString* note) override
    {
        const QmPaySettings s = readPaySettings();
        const bool configured = !s.Wx_APP_ID.isEmpty() && !s.Wx_MCH_ID.isEmpty() && !s.Wx_body.isEmpty()
            && !s.Wx_KEYID.isEmpty();
        return pay(QStringLiteral("Wx_Pay"), QStringLiteral("微信"), configured, s, code, orderNumber, operatorName,
                   amountYuan, note);
    }

private:
    int pay(const QString& call, const QString& wallet, bool configured, const QmPaySettings& s, const QString& code,
            const QString& orderNumber, const QString& operatorName, double amountYuan, QString* note)
    {
        // Starts as unpaid, so a branch has to set 1 to report success.
        int paid = 0;
        QString answer;
        if (!configured) {
            answer = QStringLiteral("not configured");
        } else {
            // An empty rule, meaning no matching line or no readable file, counts as paid, as does
            // any text other than "unpaid".
            const QString rule = ruleFor(code);
            if (rule == QLatin1String("unpaid")) {
                answer = QStringLiteral("unpaid");
            } else {
                // "delay 1500" sleeps 1500 ms on the calling thread and then pays. The wait is
                // capped at 60000 ms, and text that is no number gives 0.
                if (rule.startsWith(QLatin1String("delay ")))
                    QThread::msleep(std::min<unsigned long>(rule.mid(6).trimmed().toULong(), 60000));
                answer = QStringLiteral("paid");
                paid = 1;
            }
        }
        if (note) *note = answer;
        // Passing all the strings to one arg() call fills the places in a single pass, so a %1
        // inside an order number is not replaced.
        log(QStringLiteral("%1 order=%2 code=%3 operator=%4 amount=%5 -> %6")
                .arg(call, orderNumber, maskedCode(code), operatorName, QString::number(amountYuan, 'f', 2),
                     QString::number(paid)));
        // Printing comes after the result is settled and logged; a printer failure adds a log line
        // and leaves the payment paid.
        if (paid && s.Xp) printReceipt(s, wallet, orderNumber, amountYuan, operatorName);
        return paid;
    }

    static QString ruleFor(const QString& code)
    {
        QString path = deployValue(QStringLiteral("SimRules"));
        if (path.isEmpty()) path = QStringLiteral("qmpay_rules.txt");
        // A relative path counts from the program folder, not from the current directory.
        if (QFileInfo(path).isRelative()) path = inProgramFolder(path);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            const auto eq = line.indexOf(QLatin1Char('='));
            // The first matching line wins and the split is at the first '='. For code 1234 the
            // line "1234 = delay 500" gives "delay 500"; a line with nothing before the '=' is
            // skipped.
            if (eq > 0 && line.left(eq).trimmed() == code) return line.mid(eq + 1).trimmed();
        }
        return {};
    }

    void printReceipt(const QmPaySettings& s, const QString& wallet, const QString& orderNumber, double amountYuan,
                      const QString& operatorName)
    {
        QString text;
        if (!s.Mdmc.isEmpty()) text += s.Mdmc + QLatin1Char('\n');
        if (!s.Mdid.isEmpty()) text += QStringLiteral("门店代码：") + s.Mdid + QLatin1Char('\n');
        text += wallet + QStringLiteral("付款成功\n订单号：") + orderNumber + QStringLiteral("\n金额：")
            + QString::number(amountYuan, 'f', 2) + QStringLiteral("\n操作员：") + operatorName + QLatin1Char('\n')
            + payNow().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('\n');
        // kh blank lines feed the paper past the text; a negative setting counts as 0.
        text += QString(std::max(0, s.kh), QLatin1Char('\n'));
        QByteArray one = gbk::encode(text);
        // Added after the GBK encoding because these are printer command bytes, not text.
        if (s.Qz) one += QByteArrayLiteral("\x1D\x56\x01");   // partial cut
        QByteArray job;
        // With fs at 2 the job holds the receipt twice, each copy with its own cut when Qz is on;
        // 0 or less still prints one.
        for (int i = 0; i < std::max(1, s.fs); ++i) job += one;
        const auto result = rawprint::RawPrinter().send(s.Print_Name, job, QStringLiteral("QmPay"));
        if (!result) log(QStringLiteral("receipt not printed: ") + result.error);
    }

    static void log(const QString& line)
    {
        const QString path = inProgramFolder(QStringLiteral("log/qmpay_sim.log"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            qWarning().noquote() << "Cannot write" << path << ":" << file.errorString();
            return;
        }
        file.write((payNow().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + line).toUtf8() + '\n');
    }
};

}   // namespace

std::unique_ptr<PaymentLibrary> makeSimulatedPaymentLibrary() { return std::make_unique<SimulatedPaymentLibrary>(); }

PaymentLibrary* paymentLibrary()
{
    // Tested first, so a test needs no Deploy.ini entry.
    if (PaymentLibrary* library = testLibrary()) return library;
    // Only a library named is used: the stand-in charges nothing, so a counter that took it
    // for granted would book wallet payments that no wallet made.
    const QString name = deployValue(QStringLiteral("Library"));
    if (name.compare(QLatin1String("simulated"), Qt::CaseInsensitive) != 0) return nullptr;
    // Created at the first request and shared from then on. Ownership stays here, so callers must
    // not delete the pointer.
    static const std::unique_ptr<PaymentLibrary> simulated = makeSimulatedPaymentLibrary();
    return simulated.get();
}

void setPaymentLibraryForTesting(PaymentLibrary* library) { testLibrary() = library; }

}   // namespace qm::pos
