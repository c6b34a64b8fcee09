/*
 * Takes the price, quantity and remark of one goods line and, when the serial switch is on, a list
 * of serial numbers with their own price, colour and configuration. The serial rows live in
 * ClientDataSet1, which the grid shows; adding or deleting rows ends in countRows, which writes
 * their number into the quantity. Price and quantity changes flow through textChanged into the
 * total. The option lists are loaded at the first show, so the caller's settings must be in place
 * before that. save checks the input and closes with OK, after which the values are read from the
 * dialog.
 */
#include "core/pickers/TF_Temp_SL1.h"
#include "core/pricing/Pricing.h"
#include "core/forms/DataGrid.h"
#include "core/forms/CheckListCombo.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/pickers/LineDialogParts.h"
#include "core/pickers/PickerLogic.h"
#include "core/ui/UiService.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm {

using namespace pickers;

namespace {

// Used in two places: by saveBatch when the memo has no lines, and by save when the serial switch
// is on but the list is empty.
const QString kNoSerials = QStringLiteral("请输入要保存的序列号！");

}   // namespace

TF_Temp_SL1::TF_Temp_SL1(QWidget* parent) : LineDialog(QStringLiteral("F_Temp_SL1"), QStringLiteral("输入数量"), parent)
{
    // The list must be set up before the grid is bound to it and before its rows are counted.
    createSerialList(ClientDataSet1, false);

    m_top = new QWidget(this);
    auto* topLayout = new QVBoxLayout(m_top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    addGoodsInfoBox(topLayout, m_top, Label_spbh, Label_spmc, Label_zypz);

    auto* fields = new QGridLayout;
    topLayout->addLayout(fields);
    AdvEdit1 = makeNumericEdit(m_top, QStringLiteral("AdvEdit1"), 2, false);
    AdvEdit2 = makeNumericEdit(m_top, QStringLiteral("AdvEdit2"), 3, false);
    AdvEdit3 = makeAmountBox(m_top, QStringLiteral("AdvEdit3"));
    AdvEdit4 = makeEdit(m_top, QStringLiteral("AdvEdit4"));
    SpeedButton1 = makeOtherPricesButton(m_top, QStringLiteral("SpeedButton1"));
    Label_jj = addField(fields, 0, 0, QStringLiteral("进价："), boxWithButton(m_top, AdvEdit1, SpeedButton1),
                        QStringLiteral("Label_jj"));
    addField(fields, 0, 2, QStringLiteral("数量："), AdvEdit2, QStringLiteral("Label_sl"));
    addField(fields, 1, 0, QStringLiteral("总金额："), AdvEdit3, QStringLiteral("Label_zje"));
    addField(fields, 1, 2, QStringLiteral("备注："), AdvEdit4, QStringLiteral("Label_bz"));

    CheckBox1 = makeCheckBox(m_top, QStringLiteral("CheckBox1"), QStringLiteral("该商品有序列号"));
    const SaveButtons buttons = makeSaveButtons(m_top);
    BitBtn1 = buttons.save;
    BitBtn2 = buttons.exit;
    buttons.row->insertWidget(0, CheckBox1);
    topLayout->addLayout(buttons.row);

    // ---- the serial box
    GroupBox2 = new QGroupBox(QStringLiteral("序列号录入"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* serialLayout = new QVBoxLayout(GroupBox2);
    auto* modes = new QHBoxLayout;
    RadioButton1 = makeRadioButton(GroupBox2, QStringLiteral("RadioButton1"), QStringLiteral("单个"));
    RadioButton2 = makeRadioButton(GroupBox2, QStringLiteral("RadioButton2"), QStringLiteral("批量"));
    RadioButton1->setChecked(true);
    modes->addWidget(RadioButton1);
    modes->addWidget(RadioButton2);
    modes->addStretch(1);
    serialLayout->addLayout(modes);

    auto* shared = new QGridLayout;
    serialLayout->addLayout(shared);
    AdvEdit5 = makeNumericEdit(GroupBox2, QStringLiteral("AdvEdit5"), 2, false);
    AdvComboBox1 = makeComboBox(GroupBox2, QStringLiteral("AdvComboBox1"), ComboStyle::DropDown);
    CheckListEdit1 = makeCheckListCombo(GroupBox2, QStringLiteral("CheckListEdit1"));
    addField(shared, 0, 0, QStringLiteral("进价："), AdvEdit5, QStringLiteral("Label_chjj"));
    addField(shared, 0, 2, QStringLiteral("颜色："), AdvComboBox1, QStringLiteral("Label_ys"));
    addField(shared, 1, 0, QStringLiteral("配置："), CheckListEdit1, QStringLiteral("Label_pz"));
    shared->setColumnStretch(1, 1);
    shared->setColumnStretch(3, 1);

    Pages = new QStackedWidget(GroupBox2);
    Pages->setObjectName(QStringLiteral("PageControl1"));
    auto* single = new QWidget(Pages);
    single->setObjectName(QStringLiteral("TabSheet1"));
    auto* singleRow = new QHBoxLayout(single);
    singleRow->setContentsMargins(0, 0, 0, 0);
    AdvEdit6 = makeEdit(single, QStringLiteral("AdvEdit6"));
    SpeedButton2 = new QToolButton(single);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    SpeedButton2->setToolTip(QStringLiteral("添加序列号"));
    CheckBox2 = makeCheckBox(single, QStringLiteral("CheckBox2"), QStringLiteral("锁定下列内容"));
    singleRow->addWidget(new QLabel(QStringLiteral("序列号："), single));
    singleRow->addWidget(AdvEdit6, 1);
    singleRow->addWidget(SpeedButton2);
    singleRow->addWidget(CheckBox2);
    auto* batch = new QWidget(Pages);
    batch->setObjectName(QStringLiteral("TabSheet2"));
    auto* batchRow = new QHBoxLayout(batch);
    batchRow->setContentsMargins(0, 0, 0, 0);
    Button3 = new QPushButton(QStringLiteral("编辑序列号"), batch);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button4 = new QPushButton(QStringLiteral("保存序列号"), batch);
    Button4->setObjectName(QStringLiteral("Button4"));
    Label_pl = new QLabel(batch);
    Label_pl->setObjectName(QStringLiteral("Label_pl"));
    batchRow->addWidget(Button3);
    batchRow->addWidget(Button4);
    batchRow->addWidget(Label_pl, 1);
    Pages->addWidget(single);
    Pages->addWidget(batch);
    // The page height is fixed to the taller of the two pages, so changing between single and
    // batch entry does not alter the height that serialSwitched works out for the window.
    Pages->setFixedHeight(std::max(single->sizeHint().height(), batch->sizeHint().height()));
    serialLayout->addWidget(Pages);

    auto* listRow = new QHBoxLayout;
    DBGridEh1 = new DataGrid(GroupBox2);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSet(&ClientDataSet1,
                          {{.fieldName = QStringLiteral("ch"),
                            .title = QStringLiteral("序列号"),
                            .width = 150,
                            .footer = FooterKind::Text,
                            .footerText = QStringLiteral("记录数：")},
                           {.fieldName = QStringLiteral("dj"),
                            .title = QStringLiteral("进价"),
                            .width = 80,
                            .displayFormat = QStringLiteral("0.00"),
                            .footer = FooterKind::Count},
                           {.fieldName = QStringLiteral("ys"), .title = QStringLiteral("颜色"), .width = 60},
                           {.fieldName = QStringLiteral("pz"), .title = QStringLiteral("配置"), .width = 160}});
    DBGridEh1->setTag(0);
    SetDBGrid(DBGridEh1);
    DBGridEh1->setTitleButtons(false);
    DBGridEh1->setMinimumHeight(180);
    // With this policy Qt builds the right-click menu from the grid's own actions, the two added
    // below.
    DBGridEh1->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* del = new QAction(QStringLiteral("删除"), DBGridEh1);
    del->setObjectName(QStringLiteral("N1"));
    auto* delAll = new QAction(QStringLiteral("删除所有"), DBGridEh1);
    delAll->setObjectName(QStringLiteral("N2"));
    DBGridEh1->addAction(del);
    DBGridEh1->addAction(delAll);
    listRow->addWidget(DBGridEh1, 1);

    Panel_pl = new QWidget(GroupBox2);
    Panel_pl->setObjectName(QStringLiteral("Panel_pl"));
    auto* panel = new QVBoxLayout(Panel_pl);
    panel->setContentsMargins(0, 0, 0, 0);
    Label_count = new QLabel(serialCountText(0), Panel_pl);
    Label_count->setObjectName(QStringLiteral("Label_count"));
    Memo1 = new QPlainTextEdit(Panel_pl);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Button5 = new QPushButton(QStringLiteral("保存"), Panel_pl);
    Button5->setObjectName(QStringLiteral("Button5"));
    Button6 = new QPushButton(QStringLiteral("退出"), Panel_pl);
    Button6->setObjectName(QStringLiteral("Button6"));
    auto* panelButtons = new QHBoxLayout;
    panelButtons->addWidget(Button5);
    panelButtons->addWidget(Button6);
    panel->addWidget(Label_count);
    panel->addWidget(Memo1, 1);
    panel->addLayout(panelButtons);
    Panel_pl->setFixedWidth(200);
    Panel_pl->hide();
    listRow->addWidget(Panel_pl);
    serialLayout->addLayout(listRow);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_top);
    layout->addWidget(GroupBox2);
    layout->addStretch(1);
    GroupBox2->hide();
    setMinimumWidth(560);

    // The starting price of zero and quantity of 1 are set before the signals are connected, so
    // they do not run the handlers below. The copied serial price and the total follow from the
    // first change after this.
    setMoney(AdvEdit1, Currency());
    setFigure(AdvEdit2, 1, 3);

    connect(AdvEdit1, &QLineEdit::textChanged, this, [this] { priceChanged(); });
    // When lineAmount gives no result the total shows zero, so an old amount does not stay beside
    // a new quantity. countRows reaches this handler too, because it changes the quantity's text.
    connect(AdvEdit2, &QLineEdit::textChanged, this, [this] {
        setMoney(AdvEdit3, pricing::lineAmount(moneyOf(AdvEdit1), AdvEdit2->value()).value_or(Currency()));
    });
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { serialSwitched(); });
    // The two radio buttons exclude each other within the same box, so this one signal covers both
    // directions: on shows the single page, off the batch page.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) { Pages->setCurrentIndex(on ? 0 : 1); });
    // Only the user's access is locked. The values stay and are still read for each serial number
    // added, and a change of the line price still overwrites AdvEdit5.
    connect(CheckBox2, &QCheckBox::toggled, this, [this](bool locked) {
        // Locked: the same price, colour and configuration for every serial number scanned.
        for (QWidget* w : {static_cast<QWidget*>(AdvEdit5), static_cast<QWidget*>(AdvComboBox1),
                           static_cast<QWidget*>(CheckListEdit1)})
            w->setEnabled(!locked);
    });
    connect(SpeedButton2, &QToolButton::clicked, this, &TF_Temp_SL1::addSerial);
    connect(Button3, &QPushButton::clicked, this, [this] {
        Panel_pl->show();
        Memo1->setFocus();
    });
    connect(Button4, &QPushButton::clicked, this, &TF_Temp_SL1::saveBatch);
    // Counted with the same textLines call that saveBatch tests, so the number shown matches what
    // that method regards as entered.
    connect(Memo1, &QPlainTextEdit::textChanged, this,
            [this] { Label_count->setText(serialCountText(int(textLines(Memo1->toPlainText()).size()))); });
    // This only closes the panel and keeps the count on the batch page. The memo's lines enter the
    // list when Button4 runs saveBatch.
    connect(Button5, &QPushButton::clicked, this, [this] {
        Panel_pl->hide();
        Label_pl->setText(Label_count->text());
    });
    // Hides the panel without touching the memo, so the text is still there when it is opened
    // again, and saveBatch would still use it.
    connect(Button6, &QPushButton::clicked, Panel_pl, &QWidget::hide);
    connect(del, &QAction::triggered, this, &TF_Temp_SL1::deleteRow);
    connect(delAll, &QAction::triggered, this, &TF_Temp_SL1::deleteAll);
    connect(BitBtn1, &QPushButton::clicked, this, &TF_Temp_SL1::save);
    connect(BitBtn2, &QPushButton::clicked, this, &TF_Temp_SL1::reject);
    // Gives the window its compact size, as the switch is still off here.
    serialSwitched();
}

// The grid outlives ClientDataSet1, because child widgets are deleted later, in the QWidget
// destructor. It has to let go of the data set first.
TF_Temp_SL1::~TF_Temp_SL1() { DBGridEh1->setDataSet(nullptr); }

// The line price is the default for serial numbers added from now on: it replaces whatever was
// typed in AdvEdit5, while rows already in the list keep the price they were added with.
void TF_Temp_SL1::priceChanged()
{
    AdvEdit5->setText(AdvEdit1->text());
    setMoney(AdvEdit3, pricing::lineAmount(moneyOf(AdvEdit1), AdvEdit2->value()).value_or(Currency()));
}

// Shows or hides the serial box and fits the window to it. Turning the switch off leaves the rows
// and the quantity as they are, so turning it on again brings the same list back.
void TF_Temp_SL1::serialSwitched()
{
    const bool on = CheckBox1->isChecked();
    GroupBox2->setVisible(on);
    // The window ends 50 pixels below what is shown last, centred on the screen's height.
    layout()->activate();
    // The height is summed from size hints, not from current sizes. For example, a margin of 9, a
    // top part of 150, a spacing of 6 and a serial box of 400 give 565, so the window becomes 615
    // high; without the box it is 9 + 150 + 50 = 209.
    const int margin = layout()->contentsMargins().top();
    int bottom = margin + m_top->sizeHint().height();
    if (on) bottom += layout()->spacing() + GroupBox2->sizeHint().height();
    const int height = bottom + 50;
    resize(std::max(width(), minimumSizeHint().width()), height);
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Only the vertical position changes. On an area 1040 high a frame of 640 starts 200 below
        // its top; a frame taller than the area gives a negative half, which is raised to 0 so
        // that the title bar stays on the screen.
        move(x(), area.top() + std::max(0, (area.height() - frameGeometry().height()) / 2));
    }
}

// With serial numbers the quantity is the number of rows, overwriting a typed one. The new text
// triggers the handler that recalculates the total.
void TF_Temp_SL1::countRows() { setFigure(AdvEdit2, ClientDataSet1.recordCount(), 0); }

// The call inside needs the pickers:: prefix, since the plain name would find this method. On an
// empty or duplicate number the text stays in the box to be corrected; only an added one clears it
// and updates the quantity. Focus goes back to the box in all cases, ready for the next number.
void TF_Temp_SL1::addSerial()
{
    ui::BusyCursor busy;
    switch (pickers::addSerial(ClientDataSet1, AdvEdit6->text(), moneyOf(AdvEdit5), AdvComboBox1->currentText(),
                               CheckListEdit1->checkedText())) {
    case SerialAdded::Empty:
        ui::info(kSerialEmpty);
        break;
    case SerialAdded::Duplicate:
        ui::info(kSerialDuplicate);
        break;
    case SerialAdded::Added:
        AdvEdit6->clear();
        countRows();
        break;
    }
    AdvEdit6->setFocus();
}

// All lines get the price, colour and configuration that stand in the shared fields at this
// moment. The quantity is then taken from the rows in the list, not from the number of lines
// typed, and includes rows added earlier.
void TF_Temp_SL1::saveBatch()
{
    // With nothing entered the panel is opened, so the user lands where the numbers are typed and
    // the list stays unchanged.
    if (textLines(Memo1->toPlainText()).isEmpty()) {
        ui::info(kNoSerials);
        Panel_pl->show();
        Memo1->setFocus();
        return;
    }
    ui::BusyCursor busy;
    addSerials(ClientDataSet1, Memo1->toPlainText(), moneyOf(AdvEdit5), AdvComboBox1->currentText(),
               CheckListEdit1->checkedText());
    Memo1->clear();
    Label_pl->clear();
    Label_count->setText(serialCountText(0));
    countRows();
}

// Removes the record under the grid's cursor. On an empty list it returns early, as there is no
// record to delete, and a typed quantity is left alone.
void TF_Temp_SL1::deleteRow()
{
    if (ClientDataSet1.isEmpty()) return;
    ClientDataSet1.deleteRecord();
    countRows();
}

// Unlike deleteRow this has no check for an empty list, so the quantity becomes 0 in either case.
void TF_Temp_SL1::deleteAll()
{
    ClientDataSet1.emptyDataSet();
    countRows();
}

// The limits on price and quantity are checked first, then that a line marked as having serial
// numbers has at least one row. A failed check leaves the dialog open with the input kept.
void TF_Temp_SL1::save()
{
    if (!withinLimits(AdvEdit1, kPriceTooLarge, AdvEdit2)) return;
    if (CheckBox1->isChecked() && ClientDataSet1.isEmpty()) {
        ui::info(kNoSerials);
        return;
    }
    accept();
}

// Moving the focus first takes it out of the field being typed in, so that field can finish its
// edit before save checks it. The key counts as handled even when save refuses.
bool TF_Temp_SL1::onF5()
{
    BitBtn1->setFocus();
    save();
    return true;
}

// Enter walks through the fields in working order. Above, price leads to quantity, and quantity or
// remark saves. In the serial box it goes from number to price, colour and configuration, and from
// there the number is added and the focus returns to it.
bool TF_Temp_SL1::onEnter(QWidget* focused)
{
    if (focused == AdvEdit1) {
        AdvEdit2->setFocus();
    } else if (focused == AdvEdit2 || focused == AdvEdit4) {
        save();
    } else if (focused == AdvEdit6) {
        // When locked, the three fields after the number are disabled and cannot take the focus,
        // so Enter adds the number at once. A scanner that sends Enter can then enter one number
        // after another.
        if (CheckBox2->isChecked()) addSerial();
        else AdvEdit5->setFocus();
    } else if (focused == AdvEdit5) {
        AdvComboBox1->setFocus();
    } else if (focused == AdvComboBox1 || (focused && AdvComboBox1->isAncestorOf(focused))) {
        CheckListEdit1->setFocus();
    } else if (focused == CheckListEdit1 || (focused && CheckListEdit1->isAncestorOf(focused))) {
        // The list is closed first, so it does not stay open while the number is added or a
        // message is shown.
        CheckListEdit1->hidePopup();
        addSerial();
    } else {
        return FormBase::onEnter(focused);
    }
    return true;
}

// Mode 2 loads no lists and ticks no preset. If the lists cannot be read the fields keep what they
// have, and the preset is still applied.
void TF_Temp_SL1::loadLists()
{
    if (m_tag == 2) return;
    if (const std::optional<SetupLists> lists = readSetupLists()) {
        CheckListEdit1->setOptions(lists->configurations);
        AdvComboBox1->clear();
        AdvComboBox1->addItems(lists->colours);
        // Qt makes the first item current when items are added to an empty combo. Without this
        // line that colour would be stored for units whose colour nobody chose.
        AdvComboBox1->setCurrentIndex(-1);
    }
    // Has to follow setOptions, so that the entries to tick are already in the list.
    CheckListEdit1->setCheckedText(m_configurationPreset);
}

// The set-up waits for the first show because the mode and the preset are not constructor
// arguments. m_shownOnce keeps a later show from reading the lists again and resetting what the
// user chose. serialSwitched runs once more, as the switch and the texts may have changed since
// creation.
void TF_Temp_SL1::showEvent(QShowEvent* event)
{
    if (!m_shownOnce) {
        m_shownOnce = true;
        loadLists();
        RadioButton1->setChecked(true);
        serialSwitched();
    }
    FormBase::showEvent(event);
}

}   // namespace qm
