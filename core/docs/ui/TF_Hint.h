#pragma once
// The prompt before a purchase or sales document is saved ("保存单据提示"): it repeats the
// document's payment figures and asks whether to keep the document as a temporary one (no
// effect on stock and accounts, can be reopened and changed) or to post it (final). It
// decides nothing: the calling form reads temporarySave() after OK and saves accordingly.
// The last choice is remembered per workstation in SysSetup.ini [F_Hint] RadioButton1,
// written only when the operator clicks an option.
#include "core/forms/FormBase.h"
#include "platform/types/Currency.h"
#include <array>

class QLabel;
class QPushButton;
class QRadioButton;

namespace qm {

class NumericEdit;

class TF_Hint : public FormBase {
    Q_OBJECT
public:
    explicit TF_Hint(QWidget* parent = nullptr);

    // For an operator without the right to post this kind of document: "临时保存" chosen and
    // "直接保存" disabled, the remembered choice left alone.
    void forbidPosting();

    // Boxes 1 to 5: amount due, amount paid, discount, amount owed, prepaid amount deducted.
    // The callers may word the first four as their own amount boxes are worded.
    void setCaption(int box, const QString& caption);
    void setAmount(int box, Currency amount);

    bool temporarySave() const;

    QRadioButton* RadioButton1 = nullptr;   // "临时保存"
    QRadioButton* RadioButton2 = nullptr;   // "直接保存"

protected:
    bool onF5() override;
    void showEvent(QShowEvent* event) override;

private:
    std::array<QLabel*, 5> m_labels{};
    std::array<NumericEdit*, 5> m_amounts{};
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

}   // namespace qm
