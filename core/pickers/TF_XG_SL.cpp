/*
 * Edits the price, discount, quantity, serial number, colour, configuration and remark of one
 * existing goods line. The caller fills the boxes before showing the dialog, because showEvent
 * looks at the serial number to decide whether the quantity may change. Changes to the three
 * figures pass through amountChanged to the total, and after an accepted save the caller collects
 * everything through editResult. The side panel works apart from this: storeList saves the shared
 * configuration list at once, and cancelling the dialog does not undo it.
 */
#include "core/pickers/TF_XG_SL.h"
#include "core/pricing/Pricing.h"
#include "core/forms/CheckListCombo.h"
#include "core/forms/Widgets.h"
#include "core/pickers/LineDialogParts.h"
#include "core/ui/UiService.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm {

using namespace pickers;

TF_XG_SL::TF_XG_SL(QWidget* parent) : LineDialog(QStringLiteral("F_XG_SL"), QStringLiteral("修改商品"), parent)
{
    const GoodsInfoBox info = makeGoodsInfoBox(
        this, QStringLiteral("主要功能："),
        {QStringLiteral("Label2"), QStringLiteral("Label4"), QStringLiteral("Label6")});
    Label2 = info.code;
    Label4 = info.name;
    Label6 = info.detail;

    auto* fieldsBox = new QWidget(this);
    auto* fields = new QGridLayout(fieldsBox);
    fields->setContentsMargins(0, 0, 0, 0);
    AdvEdit2 = makeNumericEdit(fieldsBox, QStringLiteral("AdvEdit2"), 2, false);
    AdvEdit1 = makeNumericEdit(fieldsBox, QStringLiteral("AdvEdit1"), 3, false);
    AdvEdit3 = makeNumericEdit(fieldsBox, QStringLiteral("AdvEdit3"), 2, false);
    AdvEdit4 = makeAmountBox(fieldsBox, QStringLiteral("AdvEdit4"));
    AdvEdit5 = makeEdit(fieldsBox, QStringLiteral("AdvEdit5"));
    AdvEdit6 = makeEdit(fieldsBox, QStringLiteral("AdvEdit6"));
    AdvComboBox1 = makeComboBox(fieldsBox, QStringLiteral("AdvComboBox1"), ComboStyle::DropDown);
    CheckListEdit1 = makeCheckListCombo(fieldsBox, QStringLiteral("CheckListEdit1"));
    SpeedButton1 = new QToolButton(fieldsBox);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    SpeedButton1->setToolTip(QStringLiteral("编辑内容"));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    QWidget* configBox = boxWithButton(fieldsBox, CheckListEdit1, SpeedButton1);
    addField(fields, 0, 0, QStringLiteral("单价："), AdvEdit2, QStringLiteral("Label7"));
    addField(fields, 0, 2, QStringLiteral("折扣率："), AdvEdit1, QStringLiteral("Label8"));
    addField(fields, 1, 0, QStringLiteral("数量："), AdvEdit3, QStringLiteral("Label9"));
    addField(fields, 1, 2, QStringLiteral("总金额："), AdvEdit4, QStringLiteral("Label10"));
    addField(fields, 2, 0, QStringLiteral("序列号："), AdvEdit6, QStringLiteral("Label11"));
    addField(fields, 2, 2, QStringLiteral("颜色："), AdvComboBox1, QStringLiteral("Label12"));
    addField(fields, 3, 0, QStringLiteral("配置："), configBox, QStringLiteral("Label13"), 3);
    addField(fields, 4, 0, QStringLiteral("备注："), AdvEdit5, QStringLiteral("Label14"), 3);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);

    const SaveButtons buttons = makeSaveButtons(this);
    BitBtn1 = buttons.save;
    BitBtn2 = buttons.exit;

    auto* left = new QVBoxLayout;
    left->addWidget(info.box);
    left->addWidget(fieldsBox);
    left->addLayout(buttons.row);
    left->addStretch(1);

    // The list editor beside the line, hidden until "编辑内容".
    auto* panelBox = new QGroupBox(QStringLiteral("编辑基本配置"), this);
    Panel2 = panelBox;
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* panel = new QHBoxLayout(Panel2);
    Memo1 = new QPlainTextEdit(Panel2);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    auto* side = new QVBoxLayout;
    // The line breaks are reduced to a plain newline before the label gets the text.
    auto* hint = new QLabel(QStringLiteral("请在左边框中\r\n编辑，每个配\r\n置写成一行。")
                                .replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                            Panel2);
    hint->setObjectName(QStringLiteral("Label15"));
    Button1 = new QPushButton(QStringLiteral("保存"), Panel2);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("退出"), Panel2);
    Button2->setObjectName(QStringLiteral("Button2"));
    side->addWidget(hint);
    side->addStretch(1);
    side->addWidget(Button1);
    side->addWidget(Button2);
    panel->addWidget(Memo1, 1);
    panel->addLayout(side);
    Panel2->setMinimumWidth(240);
    Panel2->hide();

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(Panel2);
    setMinimumWidth(520);

    // Set before the signals are connected, so the total stays untouched until one of the three
    // figures changes, normally when the caller fills in the line.
    setMoney(AdvEdit2, Currency());
    setFigure(AdvEdit1, 1, 3);
    setFigure(AdvEdit3, 1, 2);

    for (NumericEdit* e : {AdvEdit2, AdvEdit1, AdvEdit3})
        connect(e, &QLineEdit::textChanged, this, [this] { amountChanged(); });
    connect(SpeedButton1, &QToolButton::clicked, this, &TF_XG_SL::editList);
    connect(Button1, &QPushButton::clicked, this, &TF_XG_SL::storeList);
    // Leaving the editor only hides it. Unsaved text is dropped, because editList refills the box
    // the next time it opens.
    connect(Button2, &QPushButton::clicked, Panel2, &QWidget::hide);
    connect(BitBtn1, &QPushButton::clicked, this, &TF_XG_SL::save);
    connect(BitBtn2, &QPushButton::clicked, this, &TF_XG_SL::reject);

    // The lists as every workstation shares them; a failed read leaves both empty.
    if (const std::optional<SetupLists> lists = readSetupLists()) {
        AdvComboBox1->addItems(lists->colours);
        // Adding items to an empty combo box selects the first of them. Clearing the index keeps a
        // line without a colour from silently taking that one.
        AdvComboBox1->setCurrentIndex(-1);
        CheckListEdit1->setOptions(lists->configurations);
    }
}

QStringList TF_XG_SL::configurationChoices() const { return CheckListEdit1->options(); }

// Only reads the boxes and does not check them; the limits are tested in save, so the result is
// meant to be read after the dialog was accepted.
LineEditResult TF_XG_SL::editResult() const
{
    LineEditResult r;
    r.dj = moneyOf(AdvEdit2);
    // A blank discount counts as 1, meaning no discount, while a typed 0 remains 0. amountChanged
    // follows the same rule, and the two must stay alike or the total shown would differ from the
    // line written back.
    r.dzl = AdvEdit1->text().trimmed().isEmpty() ? 1.0 : AdvEdit1->value();
    r.sl = AdvEdit3->value();
    r.bz = AdvEdit5->text();
    r.ch = AdvEdit6->text();
    r.ys = AdvComboBox1->currentText();
    r.pz = lineConfiguration(CheckListEdit1->checkedText());
    return r;
}

// Runs on each text change of price, discount or quantity, including those made by the caller. If
// lineAmount gives no result the total becomes zero.
void TF_XG_SL::amountChanged()
{
    const double discount = AdvEdit1->text().trimmed().isEmpty() ? 1.0 : AdvEdit1->value();
    setMoney(AdvEdit4, pricing::lineAmount(moneyOf(AdvEdit2), AdvEdit3->value(), discount).value_or(Currency()));
}

// Decides the quantity box anew at each show, overriding the enabled state it had before. A line
// with a serial number and quantity 5 is set to 1 and locked; with an empty serial number the box
// is opened and its figure kept. A serial number filled in after the show has no effect on this.
void TF_XG_SL::showEvent(QShowEvent* event)
{
    // A serial line is one unit.
    if (!AdvEdit6->text().isEmpty()) {
        setFigure(AdvEdit3, 1, 2);
        AdvEdit3->setEnabled(false);
    } else {
        AdvEdit3->setEnabled(true);
    }
    FormBase::showEvent(event);
}

// When a limit is exceeded the dialog simply stays open, with nothing lost.
void TF_XG_SL::save()
{
    if (withinLimits(AdvEdit2, kPriceTooLarge, AdvEdit3)) accept();
}

// Starts from the options the dialog holds now, one per line, so text left from an earlier visit
// that was not stored is replaced.
void TF_XG_SL::editList()
{
    Memo1->setPlainText(CheckListEdit1->options().join(QLatin1Char('\n')));
    Panel2->show();
    Memo1->setFocus();
}

// The panel stays open after storing, and the new options can be ticked for this line straight
// away.
void TF_XG_SL::storeList()
{
    storeConfigurationList(Memo1->toPlainText());
    // The dialog's own list follows the text even when the store failed (the gateway told).
    CheckListEdit1->setOptions(listItems(Memo1->toPlainText()));
}

bool TF_XG_SL::onF5()
{
    save();
    return true;
}

// Enter moves from price through discount and quantity to the remark, and from serial number
// through colour and configuration to the same place, where it saves. Other widgets, or no focus
// at all, go to the base class.
bool TF_XG_SL::onEnter(QWidget* focused)
{
    // Takes the first target that can accept input. On a serial line the quantity is disabled, so
    // Enter in the discount box jumps to the remark. If no target qualifies, the focus stays where
    // it is and the key still counts as handled.
    const auto go = [](std::initializer_list<QWidget*> next) {
        for (QWidget* w : next)
            if (w->isEnabled() && w->isVisible()) {
                w->setFocus();
                return;
            }
    };
    // The focus in a combined control may sit on a child, such as the line edit inside an editable
    // combo box, so comparing with the outer widget alone would miss it.
    const auto inside = [focused](QWidget* w) { return focused && (focused == w || w->isAncestorOf(focused)); };
    if (focused == AdvEdit2) go({AdvEdit1, AdvEdit3, AdvEdit5});
    else if (focused == AdvEdit1) go({AdvEdit3, AdvEdit5});
    else if (focused == AdvEdit3) go({AdvEdit5});
    else if (focused == AdvEdit6) go({AdvComboBox1, CheckListEdit1, AdvEdit5});
    else if (inside(AdvComboBox1)) go({CheckListEdit1, AdvEdit5});
    else if (inside(CheckListEdit1)) go({AdvEdit5});
    else if (focused == AdvEdit5) save();
    else return FormBase::onEnter(focused);
    return true;
}

}   // namespace qm
