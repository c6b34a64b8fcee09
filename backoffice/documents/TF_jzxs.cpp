/*
 * Settles a loan by selling the lent goods: the shared lending dialog gets a title, a payment
 * method and four amount boxes, and the result is posted through Save_JzXs. The base class loads
 * the lines in start(); a change of the lines or of a typed amount then runs showAmounts, which
 * redraws the boxes from the DocumentAmounts object. That object, not the boxes, is what
 * headerValues reads when the sale is saved.
 */
#include "backoffice/documents/TF_jzxs.h"
#include "backoffice/documents/SaleParts.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/pickers/PickerLogic.h"
#include "core/pickers/Pickers.h"
#include "core/session/Session.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm {

TF_jzxs::TF_jzxs(QWidget* parent)
    : LendingSettleForm(QStringLiteral("F_jzxs"), QStringLiteral("借货转销售"), docs::FormKind::LendToSale,
                        docs::PacketLayout::LendSaleLines, QStringLiteral("销售仓库："), parent)
{
    setAmounts(documents::DocumentAmounts::Mode::DueFollows);
    QWidget* head = headPanel();
    auto* title = new QLabel(QStringLiteral("客户借货转销售"), head);
    title->setObjectName(QStringLiteral("Label_Title"));
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    AdvComboBox3 = makeComboBox(head, QStringLiteral("AdvComboBox3"));
    QList<bool> onCredit;
    Load_Settlement(AdvComboBox3, onCredit, 1);
    // Starts without a selection, so that the first method in the list is not taken unnoticed;
    // saveChecks refuses the empty text.
    AdvComboBox3->setCurrentIndex(-1);
    using namespace documents::money;
    QGridLayout* g = headGrid();
    // The base constructor has filled grid rows 0 and 1, so rowCount() is 2 and these rows go
    // below them.
    addRows(head, g,
            {{control("付款方式：", AdvComboBox3), amount("应收金额：", AdvEdit_ysje, "AdvEdit_ysje", Entry::Shown),
              amount("实收金额：", AdvEdit_ssje, "AdvEdit_ssje", Entry::Typed),
              amount("优惠金额：", AdvEdit_yhje, "AdvEdit_yhje", Entry::Typed)},
             {amount("欠款金额：", AdvEdit_qkje, "AdvEdit_qkje", Entry::Shown)}},
            g->rowCount());
    if (auto* outer = qobject_cast<QVBoxLayout*>(layout())) outer->insertWidget(0, title, 0, Qt::AlignHCenter);

    // The name must match the one settleTools gives the button, otherwise findChild yields null.
    Button_Change = findChild<QPushButton*>(QStringLiteral("SpeedButton_Change"));
    rememberChoices({AdvComboBox3});
    connect(this, &DocumentForm::linesChanged, this, [this] { showAmounts(); });
    followTypedAmounts(AdvEdit_ssje, AdvEdit_yhje, [this] { showAmounts(); });
    setEnterChain({AdvEdit_ssje, AdvEdit_yhje, AdvComboBox_jbr, AdvComboBox3, AdvEdit_bz});
}

void TF_jzxs::showAmounts()
{
    documents::DocumentAmounts* a = amounts();
    AdvEdit_ysje->setText(a->due().toFixed(2));
    documents::money::showAmount(AdvEdit_ssje, a->received());
    // Rewriting the box in use would disturb typing: after the 1 of 12 it would already read 1.00.
    if (!AdvEdit_yhje->hasFocus()) AdvEdit_yhje->setText(a->discount().toFixed(2));
    AdvEdit_qkje->setText(a->owing().toFixed(2));
}

QList<documents::DocumentForm::SaveCheck> TF_jzxs::saveChecks()
{
    QList<SaveCheck> checks = LendingSettleForm::saveChecks();
    checks << SaveCheck{[this] { return !AdvComboBox3->currentText().isEmpty(); }, QStringLiteral("请选择付款方式！"),
                        AdvComboBox3};
    return checks;
}

QHash<QString, Value> TF_jzxs::headerValues(bool temporary) const
{
    QHash<QString, Value> v = LendingSettleForm::headerValues(temporary);
    const documents::DocumentAmounts* a = amounts();
    v.insert(QStringLiteral("fkfs"), AdvComboBox3->currentText());
    v.insert(QStringLiteral("yfje"), a->due());
    v.insert(QStringLiteral("sfje"), a->received());
    v.insert(QStringLiteral("yhje"), a->discount());
    return v;
}

// The caller must pass a non-null number and both packets.
int TF_jzxs::callPost(const std::vector<rpc::Variant>& p, QString* number)
{
    PublicState& s = pub();
    return s._Server->Save_JzXs(s.Client_Database, s.Result_Str, *number, p[0], p[1]);
}

void TF_jzxs::changeLine()
{
    const int row = grid()->currentRow();
    if (lines().isEmpty() || row < 0) return;
    lines().setRecNo(row + 1);
    LineEditInput in = LineEditInput::fromLine(lines());
    in.discountEnabled = false;
    in.serialEnabled = false;
    const std::optional<LineEditResult> r = editLine(this, in);
    if (!r) return;
    // The row is set again because the current record may have moved while the dialog was open.
    lines().setRecNo(row + 1);
    applyLineEdit(lines(), *r, LineKind::Sales);
}

}   // namespace qm
