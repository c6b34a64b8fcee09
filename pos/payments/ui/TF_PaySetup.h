#pragma once
// The payment settings window "支付设置": Alipay and WeChat through the payment library,
// the scan-pay service and the payment receipt, each with its switch; a small test payment
// on each channel. Everything lands in SysSetup.ini [QmPay] (PaySettings.h).
#include "core/forms/FormBase.h"
#include "pos/payments/PaySettings.h"
#include "platform/types/Currency.h"

#include <QStringList>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace qm {
class NumericEdit;
}

namespace qm::pos {

class PrinterList;
class ScanPayAttempt;

class TF_PaySetup : public FormBase {
    Q_OBJECT
public:
    explicit TF_PaySetup(QWidget* parent = nullptr);

    // The installed printers the print page offers (installedReceiptPrinters() when empty);
    // tests give their own.
    static void setPrinterListSource(std::function<QStringList()> source);

    // "保存": validate, write, "保存完成！" and close with OK. False on a refusal.
    bool save();
    void testLibrary(int page);   // 0 Alipay, 1 WeChat
    void testScanPay();

    QTabWidget* PageControl1;
    QCheckBox *Zfb, *Zfbzf, *Wx, *WxZf, *Sb, *Xp, *Qz;
    QLineEdit *Zfb_Appid, *Zfb_subject, *Zfb_private;
    QLineEdit *Wx_APP_ID, *Wx_MCH_ID, *Wx_body, *Wx_KEYID;
    QLineEdit *Sb_Shh, *Sb_Zdh, *Sb_Lp, *Sb_Spbt;
    PrinterList* Print_Name;
    QLineEdit *Mdid, *Mdmc;
    QSpinBox *fs, *kh;
    QComboBox* ComboBox_Fkfs;   // 付款方式：
    NumericEdit* Edit_Je[3];    // 付款金额： of each channel page
    QLineEdit* Edit_Code[3];    // 扫描或输入付款码：
    QPushButton* Button_Test[3];
    QPushButton* Button_Key;   // the key file chooser
    QPushButton* Button_Save;
    QPushButton* Button_Exit;
    ScanPayAttempt* attempt() const { return m_attempt; }

protected:
    bool onEnter(QWidget* focused) override;

private:
    void load();
    QmPaySettings typed() const;
    bool validateAndWrite();
    std::optional<Currency> testAmount(int page) const;

    ScanPayAttempt* m_attempt;
};

}   // namespace qm::pos
