/*
 * Builds the widgets that quantity and price dialogs have in common and moves figures in and out
 * of their boxes. The make functions return widgets already parented, so Qt's parent tree deletes
 * them and the caller keeps plain pointers. Money is written through setMoney and read back with
 * moneyOf, which keeps the boxes at two decimals, and withinLimits is the check before a save.
 */
#include "core/pickers/LineDialogParts.h"
#include "core/forms/Widgets.h"
#include "core/ui/UiService.h"
#include "platform/types/Format.h"
#include <QHBoxLayout>
#include <utility>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace qm::pickers {

GoodsInfoBox makeGoodsInfoBox(QWidget* parent, const QString& detailLabel, const QStringList& valueNames)
{
    GoodsInfoBox g;
    g.box = new QGroupBox(QStringLiteral("商品信息"), parent);
    g.box->setObjectName(QStringLiteral("GroupBox1"));
    auto* grid = new QGridLayout(g.box);
    grid->setColumnStretch(1, 1);
    const QStringList captions{QStringLiteral("商品编号："), QStringLiteral("商品名称："), detailLabel};
    QLabel* values[3] = {};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(captions[i], g.box), i, 0, Qt::AlignRight | Qt::AlignTop);
        values[i] = new QLabel(g.box);
        // value(i) gives an empty name when the list is shorter than three, where an index would
        // run past its end.
        values[i]->setObjectName(valueNames.value(i));
        values[i]->setWordWrap(true);
        values[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(values[i], i, 1);
    }
    g.code = values[0];
    g.name = values[1];
    g.detail = values[2];
    return g;
}

// The three pointers are passed by reference and overwritten; the labels belong to the group box,
// not to the caller.
void addGoodsInfoBox(QBoxLayout* layout, QWidget* parent, QLabel*& code, QLabel*& name, QLabel*& detail)
{
    const GoodsInfoBox info = makeGoodsInfoBox(parent, QStringLiteral("主要配置："));
    code = info.code;
    name = info.name;
    detail = info.detail;
    layout->addWidget(info.box);
}

SaveButtons makeSaveButtons(QWidget* parent)
{
    SaveButtons b;
    b.save = new QPushButton(QStringLiteral("保存(F5)"), parent);
    b.save->setObjectName(QStringLiteral("BitBtn1"));
    b.exit = new QPushButton(QStringLiteral("退出(Esc)"), parent);
    b.exit->setObjectName(QStringLiteral("BitBtn2"));
    b.row = new QHBoxLayout;
    b.row->addStretch(1);
    b.row->addWidget(b.save);
    b.row->addWidget(b.exit);
    return b;
}

// The caption takes one cell and the box starts in the next: column 2 with span 3 puts the label
// in column 2 and the box over columns 3 to 5.
QLabel* addField(QGridLayout* grid, int row, int column, const QString& caption, QWidget* box, const QString& labelName,
                 int span)
{
    auto* label = new QLabel(caption, grid->parentWidget());
    label->setObjectName(labelName);
    label->setBuddy(box);
    grid->addWidget(label, row, column, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(box, row, column + 1, 1, span);
    return label;
}

QToolButton* makeOtherPricesButton(QWidget* parent, const QString& name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QStringLiteral("…"));
    b->setToolTip(QStringLiteral("选择其它价格"));
    b->setPopupMode(QToolButton::InstantPopup);
    // setMenu does not take ownership, so the button is made the menu's parent and the two are
    // deleted together.
    b->setMenu(new QMenu(b));
    b->menu()->setObjectName(QStringLiteral("PopupMenu1"));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void setOtherPrices(QToolButton* button, const std::vector<PriceRow>& rows, NumericEdit* price)
{
    QMenu* menu = button->menu();
    // Clearing deletes the actions the menu owns and their connections with them, so a refill
    // leaves no old price behind.
    menu->clear();
    for (const PriceRow& row : rows) {
        QAction* a = menu->addAction(row.title + QStringLiteral("：") + row.price.toFixed(2));
        const Currency p = row.price;
        // The price is copied into the handler because rows belongs to the caller. With the box as
        // context, the connection ends when the box is deleted.
        QObject::connect(a, &QAction::triggered, price, [price, p] { setMoney(price, p); });
    }
}

NumericEdit* makeAmountBox(QWidget* parent, const QString& name)
{
    NumericEdit* e = makeNumericEdit(parent, name, 2);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// Adding both widgets to the row makes cell their parent. Zero margins keep the box in line with
// the other fields, and the stretch gives it the spare width.
QWidget* boxWithButton(QWidget* parent, QWidget* box, QWidget* button)
{
    auto* cell = new QWidget(parent);
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(box, 1);
    row->addWidget(button);
    return cell;
}

// The price is checked first and the loop stops at the first refusal, so when both are too large
// only the price message appears.
bool withinLimits(NumericEdit* price, const QString& priceMessage, NumericEdit* quantity)
{
    for (const auto& [box, message] : {std::pair{price, priceMessage}, std::pair{quantity, kQuantityTooLarge}}) {
        if (tooLarge(box->value())) {
            ui::info(message);
            box->setFocus();
            return false;
        }
    }
    return true;
}

void setFigure(NumericEdit* edit, double value, int decimals) { edit->setText(fmt::fixed(value, decimals)); }

void setMoney(NumericEdit* edit, Currency value) { edit->setText(value.toFixed(2)); }

// Text that does not parse gives a default Currency instead of an error, so callers need no check
// of their own.
Currency moneyOf(const NumericEdit* edit) { return Currency::parse(edit->text()).value_or(Currency()); }

}   // namespace qm::pickers
