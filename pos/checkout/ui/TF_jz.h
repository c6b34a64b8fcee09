#pragma once
// The settlement window: the amount to collect split over the payment kinds, the cash discount,
// the channel payments through PaymentChannels, the receipt tick. Its arithmetic is
// SettlementAmounts; the window shows it and works it from the keyboard.
#include "pos/checkout/SettlementAmounts.h"
#include "pos/checkout/ui/PaymentChannels.h"
#include "pos/data/ui/PosDialog.h"
#include <array>

class QCheckBox;
class QLabel;
class QPushButton;

namespace qm {
class NumericEdit;
}

namespace qm::pos {

class TF_jz : public PosDialog {
    Q_OBJECT
public:
    explicit TF_jz(QWidget* parent = nullptr);

    // The amounts of the sale; keep receives every channel payment the window completes, and
    // the window reopens paid from those made before.
    void start(const SettlementAmounts::Opening& opening, KeptPayments* keep);

    SettlementAmounts amounts;
    bool printReceipt() const;

    NumericEdit* AdvEdit_xj;
    NumericEdit* AdvEdit_czk;
    NumericEdit* AdvEdit_xyk;
    NumericEdit* AdvEdit_yh;
    NumericEdit* AdvEdit_zfb;
    NumericEdit* AdvEdit_wx;
    NumericEdit* AdvEdit_djq;
    NumericEdit* AdvEdit_jf;
    NumericEdit* AdvEdit_Sb;
    QPushButton* Button_zfb;
    QPushButton* Button_wx;
    QPushButton* Button_Sb;
    QPushButton* Button_qt1;
    QPushButton* Button_qt2;
    QPushButton* Button_OK;
    QPushButton* Button_Cancel;
    QLabel* Label_ys;   // 应收金额
    QLabel* Label_ss;   // 实收金额
    QLabel* Label_yh;   // 优惠金额
    QLabel* Label_zl;   // 找零金额
    QLabel* Label_ts;   // the hint line
    QCheckBox* CheckBox1;

    // "确定(F5)": the checks, then OK.
    void confirm();
    void payByLibrary(PaymentChannels::Wallet wallet);
    void payOther(int slot);
    void scanPay();

protected:
    bool functionKey(int key) override;
    bool onF5() override;
    bool onF8() override;
    bool onF9() override;
    bool onEnter(QWidget* focused) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    NumericEdit* edit(PayField f) const { return m_edits[std::size_t(f)]; }
    int fieldOf(const QObject* o) const;
    void typed(PayField f);
    void showAmounts(int except = -1);
    void showLocks();   // the charged fields read-only, their buttons off
    void proposeScanPay();
    void keepPayment(Currency charged);
    void moveUpDown(PayField from, int step);

    std::array<NumericEdit*, kPayFieldCount> m_edits{};
    KeptPayments* m_keep = nullptr;
    // Refused before the customer is charged: tells why and focuses the field.
    bool refuse(const std::optional<SettlementRefusal>& refusal);
};

}   // namespace qm::pos
