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
    AdvComboBox3->setCurrentIndex(-1);
    AdvEdit_ysje = sales::amountBox(head, "AdvEdit_ysje", true);
    AdvEdit_ssje = sales::amountBox(head, "AdvEdit_ssje", false);
    AdvEdit_yhje = sales::amountBox(head, "AdvEdit_yhje", false);
    AdvEdit_qkje = sales::amountBox(head, "AdvEdit_qkje", true);
    QGridLayout* g = headGrid();
    const int row = g->rowCount();
    const std::pair<const char*, QWidget*> cells[] = {{"付款方式：", AdvComboBox3}, {"应收金额：", AdvEdit_ysje},
                                                      {"实收金额：", AdvEdit_ssje}, {"优惠金额：", AdvEdit_yhje},
                                                      {"欠款金额：", AdvEdit_qkje}};
    int i = 0;
    for (const auto& [text, w] : cells) {
        g->addWidget(new QLabel(QString::fromUtf8(text), head), row + i / 4, (i % 4) * 2);
        g->addWidget(w, row + i / 4, (i % 4) * 2 + 1);
        ++i;
    }
    if (auto* outer = qobject_cast<QVBoxLayout*>(layout())) outer->insertWidget(0, title, 0, Qt::AlignHCenter);

    Button_Change = findChild<QPushButton*>(QStringLiteral("Button_Edit"));
    if (Button_Change) {
        Button_Change->setObjectName(QStringLiteral("SpeedButton_Change"));
        Button_Change->setText(QStringLiteral("修改商品"));
    }
    rememberChoices({AdvComboBox3});
    connect(this, &DocumentForm::linesChanged, this, [this] { showAmounts(); });
    connect(AdvEdit_ssje, &QLineEdit::textEdited, this, [this] {
        amounts()->receivedTyped(Currency::fromDouble(AdvEdit_ssje->value()));
        showAmounts();
    });
    connect(AdvEdit_yhje, &QLineEdit::textEdited, this, [this] {
        amounts()->discountTyped(Currency::fromDouble(AdvEdit_yhje->value()));
        showAmounts();
    });
    setEnterChain({AdvEdit_ssje, AdvEdit_yhje, AdvComboBox_jbr, AdvComboBox3, AdvEdit_bz});
}

void TF_jzxs::showAmounts()
{
    documents::DocumentAmounts* a = amounts();
    AdvEdit_ysje->setText(a->due().toFixed(2));
    if (!AdvEdit_ssje->hasFocus() || AdvEdit_ssje->value() != a->received().toDouble()) AdvEdit_ssje->setText(a->received().toFixed(2));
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
    v.insert(QStringLiteral("yfje"), a->due().toDouble());
    v.insert(QStringLiteral("sfje"), a->received().toDouble());
    v.insert(QStringLiteral("yhje"), a->discount().toDouble());
    return v;
}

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
    lines().setRecNo(row + 1);
    applyLineEdit(lines(), *r, LineKind::Sales);
}

} // namespace qm
