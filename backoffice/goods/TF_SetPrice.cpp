/*
 * Builds one SQL text that reprices the listed goods and has the server run it. The dialog shows
 * nine rows, each with a basis, an operator and a value; settings turns them into plain data, and
 * run combines that with the P_ID of each record in the caller's list. The list is borrowed and
 * must outlive the dialog.
 */
#include "backoffice/goods/TF_SetPrice.h"

#include "backoffice/goods/GoodsPacket.h"
#include "core/forms/Widgets.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qm {

TF_SetPrice::TF_SetPrice(DataSet* list, QWidget* parent)
    : FormBase(QStringLiteral("F_SetPrice"), QStringLiteral("批量调价"), parent), m_list(list)
{
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("本功能可以把查询出的商品按百分比调整"), this);
    auto* rows = new QGridLayout(group);
    // Index i stands for the same price in kPriceLabels, the four widget arrays and the result of
    // settings.
    for (int i = 0; i < 9; ++i) {
        const auto n = std::size_t(i);
        rows->addWidget(new QLabel(QString::fromUtf8(goods::kPriceLabels[n]) + QStringLiteral("："), group), i, 0);
        rows->addWidget(new QLabel(QStringLiteral("="), group), i, 1);
        basis[n] = makeComboBox(group, QStringLiteral("ComboBox_Basis%1").arg(i + 1));
        basis[n]->addItems(goods::basisItems());
        basis[n]->setMinimumWidth(110);
        rows->addWidget(basis[n], i, 2);
        ops[n] = makeComboBox(group, QStringLiteral("ComboBox_Op%1").arg(i + 1));
        ops[n]->addItems({QStringLiteral("*"), QStringLiteral("+"), QStringLiteral("-")});
        rows->addWidget(ops[n], i, 3);
        values[n] = new QSpinBox(group);
        values[n]->setObjectName(QStringLiteral("SpinEdit%1").arg(i + 1));
        values[n]->setRange(-999999999, 999999999);
        values[n]->setValue(100);
        rows->addWidget(values[n], i, 4);
        percent[n] = new QLabel(QStringLiteral("%"), group);
        rows->addWidget(percent[n], i, 5);
        // Connected after the widgets it uses exist. Multiplying works in percent and starts at
        // 100; plus and minus take an amount and start at 0 with the percent sign hidden. Changing
        // the operator discards the typed value.
        connect(ops[n], &QComboBox::currentIndexChanged, this, [this, n](int op) {
            values[n]->setValue(op == 0 ? 100 : 0);
            percent[n]->setVisible(op == 0);
        });
    }
    layout->addWidget(group);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("Btn_OK"));
    auto* exit = new QPushButton(QStringLiteral("退出"), this);
    exit->setObjectName(QStringLiteral("Btn_Exit"));
    buttons->addWidget(ok);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TF_SetPrice::run);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

std::array<goods::PriceSetting, 9> TF_SetPrice::settings() const
{
    std::array<goods::PriceSetting, 9> out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i].basis = basis[i]->currentIndex();
        // An empty operator text has no first character to take, so it falls back to
        // multiplication.
        out[i].op = ops[i]->currentText().isEmpty() ? QChar(u'*') : ops[i]->currentText().at(0);
        out[i].value = values[i]->value();
    }
    return out;
}

void TF_SetPrice::run()
{
    const int n = m_list ? m_list->recordCount() : 0;
    if (!ui::confirm(QStringLiteral("您确定要对当前选中的%1个商品进行调价吗？").arg(n))) return;
    ui::BusyCursor busy;
    QStringList codes;
    codes.reserve(n);
    // Without a list or a P_ID column the index is -1, the loop does not run and the code list
    // stays empty.
    const int fi = m_list ? m_list->fieldIndex(QStringLiteral("P_ID")) : -1;
    for (int r = 0; fi >= 0 && r < n; ++r) codes << m_list->valueAt(r, fi).toString();
    const QString sql = goods::priceChangeSql(settings(), codes);
    // An empty text means there is nothing to execute, and the dialog is accepted without a server
    // call. Otherwise it closes on result 0 and stays open on a failure.
    if (!sql.isEmpty()) {
        PublicState& s = pub();
        const std::optional<int> r = callServer(
            [&] { return s._Server->Exe_SQL(s.Client_Database, s.Result_Str, sql); });
        if (!r) return;
        if (*r != 0) {
            ui::messageBox(s.Result_Str, QStringLiteral("调价失败"), ui::Icon::Error);
            return;
        }
    }
    accept();
}

}   // namespace qm
