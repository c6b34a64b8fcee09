/*
 * Builds the receipt designer, moves its settings between the controls and the ini file, and draws
 * a sample receipt from them. build() gives the controls object names that double as ini keys and
 * collects most of them in m_tagged; LoadPosXp() and SaveXpSet() walk that list and let the
 * control's type decide how a value is read or written. The sample is drawn from the controls, not
 * from the ini file, so unsaved changes show at once. It stays off until Button3Click() sets
 * m_live. The test page prints the lines standing in the pane.
 */
#include "pos/printing/ui/TF_PrintStyle.h"

#include "pos/printing/PosPrintBmp.h"
#include "pos/printing/ReceiptLayout.h"
#include "pos/printing/tr/TRControls.h"
#include "pos/printing/ui/PrinterList.h"
#include "core/forms/Widgets.h"
#include "core/ui/UiService.h"
#include "platform/ini/IniFile.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstring>

namespace qm::pos {

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

const char* const kTag = "Tag";

// The index is what gets stored, and kWidths in sampleLines() lists the character counts in the
// same order. Add or move an entry in both places, and expect stored settings to point at the new
// order.
const char* const kPaperWidths[] = {"58 mm小票(最多32个字符)", "76 mm小票(最多40个字符)", "80 mm小票(最多46个字符)",
                                    "100mm小票(最多50个字符)", "120mm小票(最多58个字符)"};
// Stored by index too, and passed by index to FormatStrClient() for the first title.
const char* const kTitleSizes[] = {"普通", "倍高", "倍宽", "倍高宽"};
const char* const kPrinterKinds[] = {
    "通用打印机", "爱普生TM210\\220", "佳博GP-76XX", "佳博GP-80XXX", "思普瑞特sp-pos", "北洋", "芯烨", "公达", "研科"};

// One optional receipt line. The key serves as the check box's object name and as its ini key, so
// renaming it loses the stored setting.
struct Line {
    const char* key;
    const char* caption;
    const char* sample;   // the pane's sample line
};
// The order here is both the order of the check boxes and the order of the lines in the sample.
const Line kHeadLines[] = {
    {"CheckBox_Pos_Dh", "单号", "单据号：LS2007010101-0001"},
    {"CheckBox_Pos_xsrq", "销售日期", "销售日期：2017-01-01 15:33"},
    {"CheckBox_Pos_ckmc", "仓库名称", "销售仓库：主仓库"},
    {"CheckBox_Pos_jbr", "经办人", "经办人：张晓明"},
    {"CheckBox_Pos_syy", "收银员", "收银员：李静"},
    {"CheckBox_Pos_dysj", "打印时间", "打印时间：2017-01-01 15:33"},
};
const Line kTotalLines[] = {
    {"CheckBox_Pos_pzhj", "品种合计", "品种合计：2"},       {"CheckBox_Pos_slhj", "数量合计", "数量合计：2"},
    {"CheckBox_Pos_jehj", "金额合计", "金额合计：28.50元"}, {"CheckBox_Pos_ssje", "实收金额", "实收金额：28.50元"},
    {"CheckBox_Pos_zkyh", "折扣优惠", "折扣优惠：1.50元"},
};
const Line kMemberLines[] = {
    {"CheckBox_Pos_hykh", "会员卡号", "会员卡号：88888888"},
    {"CheckBox_Pos_hymc", "会员姓名", "会员姓名：王丽华"},
    {"CheckBox_Pos_hylx", "会员类型", "会员类型：金卡会员"},
    {"CheckBox_Pos_ljxf", "累计消费", "累计消费：1554.00元"},
    {"CheckBox_Pos_knje", "卡内余额", "卡内余额：2512.00元"},
    {"CheckBox_Pos_bcjf", "本次积分", "本次积分：15分"},
    {"CheckBox_Pos_dqjf", "当前积分", "当前积分：15425分"},
    {"CheckBox_Pos_lxdh", "联系电话", "联系电话：159*****888"},
};

// Joins a prefix and a column key, so a goods column's check box, width edit and position edit can
// be found from the same key.
QString name(const char* prefix, const char* key) { return QString::fromLatin1(prefix) + QString::fromLatin1(key); }

}   // namespace

TF_PrintStyle::TF_PrintStyle(QWidget* parent) : TF_PrintStyle(installedReceiptPrinters(), parent) {}

TF_PrintStyle::TF_PrintStyle(const QStringList& printers, QWidget* parent)
    : FormBase(QStringLiteral("F_PrintStyle"), QStringLiteral("设计小票样式"), parent)
{
    // The controls must exist before the settings are loaded, because loading walks m_tagged and
    // looks up the picture controls by name.
    build(printers);
    LoadPosXp();
}

void TF_PrintStyle::build(const QStringList& printers)
{
    int tag = 0;
    // A control passed through here is loaded, saved and watched for changes without further code.
    // One that is not has to be handled by name, as m_width and m_printer are.
    const auto tagIt = [this, &tag](QWidget* w) {
        w->setProperty(kTag, ++tag);
        m_tagged << w;
        return w;
    };
    const auto check = [&](const QString& key, const char* caption) {
        auto* c = makeCheckBox(this, key, u8(caption));
        tagIt(c);
        return c;
    };
    // Does not tag the box; the callers do so for the title font and the printer kind, while the
    // paper width is stored separately.
    const auto combo = [&](const QString& key, const char* caption, auto& items) {
        auto* c = new TTRComboBox(this);
        c->setObjectName(key);
        c->setCaption(u8(caption));
        // The caption goes into a grid cell of its own, so it must stop placing itself beside the
        // box.
        c->boundLabel()->setManaged(true);
        for (const char* item : items) c->Add(u8(item));
        c->setCurrentIndex(0);
        return c;
    };
    const auto memo = [&](const QString& key, int height) -> TTRMemo* {
        auto* m = new TTRMemo(this);
        m->setObjectName(key);
        // Being managed keeps the unused caption hidden when the memo is shown; the check box
        // beside it serves as the caption.
        m->boundLabel()->setManaged(true);
        m->boundLabel()->hide();
        m->setFixedHeight(height);
        m->setLineWrapMode(QPlainTextEdit::NoWrap);
        tagIt(m);
        return m;
    };
    const auto label = [this](const char* text) { return new QLabel(u8(text), this); };

    auto* group = new QGroupBox(u8("小票样式"), this);
    auto* g = new QGridLayout(group);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);
    int row = 0;

    // Printer and paper
    m_printer = new PrinterList(printers, this);
    m_printer->setObjectName(QStringLiteral("AdvComboBox_Print"));
    m_printer->setMinimumWidth(220);
    m_width = combo(QStringLiteral("Pos_PrintWidth"), "打印宽度", kPaperWidths);
    g->addWidget(label("选择打印机："), row, 0);
    g->addWidget(m_printer, row, 1, 1, 3);
    g->addWidget(m_width->boundLabel(), row, 4);
    g->addWidget(m_width, row, 5, 1, 2);
    ++row;

    // Titles
    g->addWidget(check(QStringLiteral("CheckBox_POS_Bt1"), "小票标题1"), row, 0);
    // At 26 px the memo has room for one line, and scroll bars would cover it.
    const auto oneLine = [&](const QString& key) {
        TTRMemo* m = memo(key, 26);
        m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        return m;
    };
    g->addWidget(oneLine(QStringLiteral("TRMemo_Pos_Bt1")), row, 1, 1, 3);
    auto* font = combo(QStringLiteral("TRComboBox_Pos_Font"), "标题字体", kTitleSizes);
    tagIt(font);
    g->addWidget(font->boundLabel(), row, 4);
    g->addWidget(font, row, 5, 1, 2);
    ++row;
    g->addWidget(check(QStringLiteral("CheckBox_Pos_Bt2"), "小票标题2"), row, 0);
    g->addWidget(oneLine(QStringLiteral("TRMemo_Pos_Bt2")), row, 1, 1, 3);
    ++row;

    // Head lines, three to a row
    for (int i = 0; i < int(std::size(kHeadLines)); ++i)
        g->addWidget(check(QString::fromLatin1(kHeadLines[i].key), kHeadLines[i].caption), row + i / 3, (i % 3) * 2, 1,
                     2);
    // Six head lines at three to a row fill two rows: index 5 lands in row + 1, grid column 4. A
    // seventh entry would need a third row here.
    row += 2;

    // Goods columns, two to a row
    auto* note = label("每行的字符数如果超过总字符数，系统会自动换行。");
    note->setStyleSheet(QStringLiteral("color: #b03030;"));
    g->addWidget(note, row++, 0, 1, 7);
    auto* goods = new QGridLayout;
    goods->setHorizontalSpacing(4);
    int i = 0;
    for (const GoodsColumn& c : goodsColumns()) {
        auto* box = check(name("CheckBox_Pos_", c.key), c.heading);
        box->setToolTip(QString::fromLatin1(c.key));
        // Set_Spmx() goes through these names and cuts the prefix off again to get the column key.
        m_columnOrder << box->objectName();
        // Made twice for a goods column: once for its width in characters and once for its
        // position on the line.
        const auto intEdit = [&](const QString& key) {
            auto* e = new TTRIntEdit(this);
            e->setObjectName(key);
            e->boundLabel()->hide();
            e->boundLabel()->setManaged(true);
            // The limits come before the value, because setValue() clamps against the limits of
            // that moment.
            e->setMinValue(1);
            e->setMaxValue(99);
            e->setValue(1);
            e->setShowButton(false);
            e->setFixedWidth(36);
            tagIt(e);
            return e;
        };
        // Two columns share a row, each half taking six grid columns: i = 2 goes to row 1, column
        // 0, and i = 3 to row 1, column 6. The sixth column of a half is the gap.
        const int r = i / 2, col = (i % 2) * 6;
        goods->addWidget(box, r, col);
        goods->addWidget(intEdit(name("TRIntEdit_Pos_", c.key)), r, col + 1);
        goods->addWidget(label("个字符 第"), r, col + 2);
        goods->addWidget(intEdit(name("TRIntEdit_Pos_ws_", c.key)), r, col + 3);
        goods->addWidget(label("位"), r, col + 4);
        goods->setColumnMinimumWidth(col + 5, 16);
        ++i;
    }
    g->addLayout(goods, row++, 0, 1, 7);

    // Totals and member lines, three to a row
    for (int k = 0; k < int(std::size(kTotalLines)); ++k)
        g->addWidget(check(QString::fromLatin1(kTotalLines[k].key), kTotalLines[k].caption), row + k / 3, (k % 3) * 2,
                     1, 2);
    // Five totals at three to a row take two rows.
    row += 2;
    for (int k = 0; k < int(std::size(kMemberLines)); ++k)
        g->addWidget(check(QString::fromLatin1(kMemberLines[k].key), kMemberLines[k].caption), row + k / 3, (k % 3) * 2,
                     1, 2);
    // Eight member lines at three to a row take three rows.
    row += 3;

    // Footer
    g->addWidget(check(QStringLiteral("CheckBox_Pos_Jz"), "小票脚注"), row, 0);
    auto* footer = memo(QStringLiteral("TRMemo_Pos_Jz"), 60);
    footer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    g->addWidget(footer, row, 1, 1, 6);
    ++row;
    g->addWidget(check(QStringLiteral("CheckBox_Pos_khqj"), "客户签字"), row++, 0, 1, 2);

    // Printer kind
    auto* kind = combo(QStringLiteral("TRComboBox_Pos_Dyjlx"), "选择打印机品牌", kPrinterKinds);
    tagIt(kind);
    g->addWidget(kind->boundLabel(), row, 0);
    g->addWidget(kind, row++, 1, 1, 3);

    // Pictures
    const auto picture = [&](const char* box, const char* caption, const char* edit, const char* button, bool top) {
        g->addWidget(check(QString::fromLatin1(box), caption), row, 0, 1, 2);
        g->addWidget(label("选择图片："), row, 2);
        auto* path = makeEdit(this, QString::fromLatin1(edit));
        tagIt(path);
        // Off until the check box is ticked; updatePictureEdits() switches the edit and its button
        // together.
        path->setEnabled(false);
        g->addWidget(path, row, 3, 1, 3);
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(button));
        b->setText(QStringLiteral("…"));
        b->setEnabled(false);
        g->addWidget(b, row, 6);
        // Runs long after build() has returned, so it takes top by value and none of build()'s
        // locals.
        connect(b, &QToolButton::clicked, this, [this, top] {
            const QString file = QFileDialog::getOpenFileName(
                this, u8("选择图片"), QString(),
                QStringLiteral("Bitmaps (*.bmp);JPEG Image File (*.jpg) (*.bmp *.jpg)"));
            // A cancelled file dialog returns an empty name, and the old path stays.
            if (!file.isEmpty()) choosePicture(top, file);
        });
        ++row;
    };
    picture("CheckBox_Pos_kttb", "开头打印公司图标", "AdvEdit_kttp", "SpeedButton5", true);
    picture("CheckBox_Pos_ewm", "结尾打印公司二维码", "AdvEdit_ewm", "SpeedButton6", false);

    // Printer actions
    g->addWidget(check(QStringLiteral("CheckBox_Pos_qx"), "打印小票时打开钱箱"), row, 0, 1, 3);
    g->addWidget(check(QStringLiteral("CheckBox_Pos_qz"), "打印小票时使用切刀"), row++, 3, 1, 4);
    auto* counts = new QHBoxLayout;
    const auto number = [&](const char* key, const char* before, const char* after, const char* preset) {
        auto* e = makeNumericEdit(this, QString::fromLatin1(key), 0, false);
        // A starting text only: LoadPosXp() replaces it with the stored one.
        e->setText(QString::fromLatin1(preset));
        e->setFixedWidth(48);
        tagIt(e);
        counts->addWidget(label(before));
        counts->addWidget(e);
        counts->addWidget(label(after));
        counts->addSpacing(16);
    };
    number("AdvEdit_Kh", "小票结尾空", "行", "10");
    number("AdvEdit_fs", "小票打印", "份", "1");
    counts->addStretch();
    g->addLayout(counts, row++, 0, 1, 7);

    // The pane and its buttons
    m_pane = new QPlainTextEdit(this);
    m_pane->setObjectName(QStringLiteral("RichEdit1"));
    m_pane->setReadOnly(true);
    m_pane->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("Noto Sans Mono CJK SC"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(12);
    m_pane->setFont(mono);
    // Wide enough for 58 characters, the widest paper in kWidths, so a sample line need not be
    // scrolled sideways.
    m_pane->setMinimumWidth(QFontMetrics(mono).horizontalAdvance(QString(58, u'-')) + 36);
    auto* preview = new QPushButton(u8("预览"), this);
    preview->setObjectName(QStringLiteral("Button3"));
    auto* testPage = new QPushButton(u8("打印测试页"), this);
    testPage->setObjectName(QStringLiteral("Button5"));
    auto* paneButtons = new QHBoxLayout;
    paneButtons->addStretch();
    paneButtons->addWidget(preview);
    paneButtons->addWidget(testPage);
    auto* paneColumn = new QVBoxLayout;
    paneColumn->addWidget(m_pane, 1);
    paneColumn->addLayout(paneButtons);
    // Spans the rows counted so far, so it has to come after the last ++row.
    g->addLayout(paneColumn, 0, 7, row, 1);
    g->setColumnStretch(7, 1);

    auto* save = new QPushButton(u8("保存"), this);
    save->setObjectName(QStringLiteral("Button1"));
    auto* exit = new QPushButton(u8("退出"), this);
    exit->setObjectName(QStringLiteral("Button2"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(save);
    bottom->addWidget(exit);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(group);
    outer->addLayout(bottom);
    // Push buttons in a dialog are auto-default, so Enter in an edit would press one of them, such
    // as the save button.
    for (QPushButton* b : {preview, testPage, save, exit}) b->setAutoDefault(false);

    connect(save, &QPushButton::clicked, this, &TF_PrintStyle::Button1Click);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(preview, &QPushButton::clicked, this, &TF_PrintStyle::Button3Click);
    connect(testPage, &QPushButton::clicked, this, &TF_PrintStyle::Button5Click);
    // The width box is not in m_tagged, so the loop below does not reach it.
    connect(m_width, &QComboBox::currentIndexChanged, this, &TF_PrintStyle::refreshPane);

    // Every change redraws the sample once the pane shows one.
    for (QWidget* w : std::as_const(m_tagged)) {
        // The TTRIntEdit fields need no case of their own here: they are line edits and report
        // through textChanged.
        if (auto* c = qobject_cast<QCheckBox*>(w)) connect(c, &QCheckBox::toggled, this, &TF_PrintStyle::refreshPane);
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
            connect(m, &QPlainTextEdit::textChanged, this, &TF_PrintStyle::refreshPane);
        else if (auto* cb = qobject_cast<QComboBox*>(w))
            connect(cb, &QComboBox::currentIndexChanged, this, &TF_PrintStyle::refreshPane);
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            connect(e, &QLineEdit::textChanged, this, &TF_PrintStyle::refreshPane);
    }
    // A second connection beside the redraw, so ticking a box also opens its path edit and button.
    for (const char* box : {"CheckBox_Pos_kttb", "CheckBox_Pos_ewm"})
        connect(static_cast<QCheckBox*>(tagged(QString::fromLatin1(box))), &QCheckBox::toggled, this,
                &TF_PrintStyle::updatePictureEdits);
}

// The search is case-sensitive, and the names are not uniform: CheckBox_POS_Bt1 stands beside
// CheckBox_Pos_Bt2. The result is null for an unknown name, and callers use it unchecked, so the
// key has to be one that build() tagged.
QWidget* TF_PrintStyle::tagged(const QString& key) const
{
    for (QWidget* w : m_tagged)
        if (w->objectName() == key) return w;
    return nullptr;
}

void TF_PrintStyle::updatePictureEdits()
{
    const auto follow = [this](const char* box, const char* edit, const char* button) {
        const bool on = static_cast<QCheckBox*>(tagged(QString::fromLatin1(box)))->isChecked();
        tagged(QString::fromLatin1(edit))->setEnabled(on);
        // The button holds no setting and is not tagged, so it is found as a child of the dialog.
        findChild<QToolButton*>(QString::fromLatin1(button))->setEnabled(on);
    };
    follow("CheckBox_Pos_kttb", "AdvEdit_kttp", "SpeedButton5");
    follow("CheckBox_Pos_ewm", "AdvEdit_ewm", "SpeedButton6");
}

void TF_PrintStyle::LoadPosXp()
{
    const IniFile ini = IniFile::sysSetup();
    const QString& s = kPrintStyle;
    // Setting a control fires its change signal. With m_live off these do nothing, and the pane is
    // redrawn once at the end instead of after each control.
    const bool live = std::exchange(m_live, false);
    m_width->setCurrentIndex(ini.readInteger(s, m_width->objectName(), 0));
    m_printer->setStoredPrinter(ini.readString(s, m_printer->objectName()));
    for (QWidget* w : std::as_const(m_tagged)) {
        const QString key = w->objectName();
        // The order of the type tests matters: a TTRIntEdit is also a QLineEdit, so it has to be
        // tested first to be read as a number. A missing key leaves a box unticked, a column
        // number at 1 and a list on its first entry.
        if (auto* c = qobject_cast<QCheckBox*>(w)) c->setChecked(ini.readBool(s, key, false));
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
            m->setPlainText(fromIniText(ini.readString(s, key)).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        else if (auto* ie = qobject_cast<TTRIntEdit*>(w)) ie->setValue(ini.readInteger(s, key, 1));
        else if (auto* cb = qobject_cast<QComboBox*>(w)) cb->setCurrentIndex(ini.readInteger(s, key, 0));
        else if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(ini.readString(s, key));
    }
    // toggled fires on a change only. A box that was unticked and stays so sends nothing, so the
    // edits are set explicitly.
    updatePictureEdits();
    m_live = live;
    // Draws only if the pane was live before loading.
    refreshPane();
}

// Mirrors LoadPosXp(): same section, same keys and same order of type tests. A new kind of control
// needs a branch in both.
void TF_PrintStyle::SaveXpSet()
{
    IniFile ini = IniFile::sysSetup();
    const QString& s = kPrintStyle;
    ini.writeInteger(s, m_width->objectName(), m_width->currentIndex());
    ini.writeString(s, m_printer->objectName(), m_printer->currentText().trimmed());
    for (QWidget* w : std::as_const(m_tagged)) {
        const QString key = w->objectName();
        // Memo text goes through toIniText(), the counterpart of fromIniText() in loading, because
        // an ini value takes up a single line.
        if (auto* c = qobject_cast<QCheckBox*>(w)) ini.writeBool(s, key, c->isChecked());
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) ini.writeString(s, key, toIniText(m->toPlainText()));
        else if (auto* ie = qobject_cast<TTRIntEdit*>(w)) ini.writeInteger(s, key, ie->Value());
        else if (auto* cb = qobject_cast<QComboBox*>(w)) ini.writeInteger(s, key, cb->currentIndex());
        else if (auto* e = qobject_cast<QLineEdit*>(w)) ini.writeString(s, key, e->text());
    }
}

// The ticked columns must use the positions 1 to n with no gap. Three columns at 1, 2 and 4 fail
// because 3 is missing. Duplicates fail as well: 1, 1 and 2 also lack 3. With no column ticked
// there is nothing to check and the result is true.
bool TF_PrintStyle::CheckOrder()
{
    QList<int> positions;
    for (const GoodsColumn& c : goodsColumns())
        if (static_cast<QCheckBox*>(tagged(name("CheckBox_Pos_", c.key)))->isChecked())
            positions << static_cast<TTRIntEdit*>(tagged(name("TRIntEdit_Pos_ws_", c.key)))->Value();
    for (int i = 1; i <= positions.size(); ++i)
        if (!positions.contains(i)) {
            ui::info(QStringLiteral("项目明细中的位数不正确，第[%1]位不存在！").arg(i));
            return false;
        }
    return true;
}

// Appends the goods part of the sample: the headings, a rule and two sample articles.
void TF_PrintStyle::Set_Spmx(QStringList& buffer, int W)
{
    QList<ColumnSpec> columns;
    for (const QString& box : std::as_const(m_columnOrder)) {
        if (!static_cast<QCheckBox*>(tagged(box))->isChecked()) continue;
        // Cuts the 13 characters of the prefix, leaving the key that the two number edits of the
        // column share.
        const QString k = box.mid(int(std::strlen("CheckBox_Pos_")));
        columns.push_back({k, static_cast<TTRIntEdit*>(tagged(QStringLiteral("TRIntEdit_Pos_") + k))->Value(),
                           static_cast<TTRIntEdit*>(tagged(QStringLiteral("TRIntEdit_Pos_ws_") + k))->Value(), 0});
    }
    // The headings and both sample rows are built from this one sorted list, which keeps the cells
    // under their headings.
    sortColumns(columns);
    addText(buffer, StrHH(Load_SpxxBT(columns), W));
    AddLine(buffer, W);
    for (const bool first : {true, false}) {
        QString row;
        // A key that columnOf() does not know adds no cell.
        for (const ColumnSpec& c : columns)
            if (const GoodsColumn* g = columnOf(c.mc)) row += LeftStrEx(u8(first ? g->sample1 : g->sample2), c.sl);
        addText(buffer, StrHH(row, W));
    }
}

QStringList TF_PrintStyle::sampleLines()
{
    // Parallel to kPaperWidths: index 2, the 80 mm paper, gives 46 characters.
    static constexpr int kWidths[] = {32, 40, 46, 50, 58};
    const int index = m_width->currentIndex();
    // With nothing selected the index is -1 and W becomes 0 instead of reading outside the table.
    const int W = index >= 0 && index < int(std::size(kWidths)) ? kWidths[index] : 0;
    const auto ticked = [this](const char* key) {
        return static_cast<QCheckBox*>(tagged(QString::fromLatin1(key)))->isChecked();
    };
    const auto memoText = [this](const char* key) {
        return static_cast<QPlainTextEdit*>(tagged(QString::fromLatin1(key)))->toPlainText();
    };
    // The blocks follow the receipt from top to bottom. The rules between them are added even when
    // no line of a block is ticked.
    QStringList out;
    if (ticked("CheckBox_POS_Bt1"))
        addText(
            out,
            FormatStrClient(memoText("TRMemo_Pos_Bt1"), W,
                            static_cast<QComboBox*>(tagged(QStringLiteral("TRComboBox_Pos_Font")))->currentIndex()));
    if (ticked("CheckBox_Pos_Bt2")) addText(out, memoText("TRMemo_Pos_Bt2"));
    AddLine(out, W);
    for (const Line& l : kHeadLines)
        if (ticked(l.key)) out << u8(l.sample);
    AddLine(out, W);
    Set_Spmx(out, W);
    AddLine(out, W);
    for (const Line& l : kTotalLines)
        if (ticked(l.key)) out << u8(l.sample);
    AddLine(out, W);
    for (const Line& l : kMemberLines)
        if (ticked(l.key)) out << u8(l.sample);
    AddLine(out, W);
    if (ticked("CheckBox_Pos_Jz")) addText(out, memoText("TRMemo_Pos_Jz"));
    if (ticked("CheckBox_Pos_khqj")) out << u8("客户签字：______________");
    // Text that is no number reads as 0 and adds no line; "10" adds ten empty ones.
    const int feed = static_cast<QLineEdit*>(tagged(QStringLiteral("AdvEdit_Kh")))->text().toInt();
    for (int k = 0; k < feed; ++k) out << QString();
    return out;
}

QStringList TF_PrintStyle::paneLines() const { return m_pane->toPlainText().split(u'\n'); }

void TF_PrintStyle::refreshPane()
{
    // The signals of the controls are connected from the start, so this test is what keeps the
    // pane unchanged until a preview is asked for.
    if (!m_live) return;
    m_pane->setPlainText(sampleLines().join(u'\n'));
}

// Both checks come before the first write, so a refused printer or a gap in the column positions
// leaves the ini file as it was.
void TF_PrintStyle::Button1Click()
{
    if (m_printer->refuseChoice()) return;
    if (!CheckOrder()) return;
    SaveXpSet();
    ui::info(QStringLiteral("保存完成！"));
}

// A preview also saves the settings. If the column positions are refused, it neither saves nor
// switches the pane on.
void TF_PrintStyle::Button3Click()
{
    if (!CheckOrder()) return;
    SaveXpSet();
    // Must be set before refreshPane(), which otherwise returns at once. From here on, changes to
    // the controls redraw the sample.
    m_live = true;
    refreshPane();
}

void TF_PrintStyle::Button5Click()
{
    if (m_printer->refuseChoice()) return;
    // The pane is the source of the test page, so an empty one has nothing to print.
    if (m_pane->toPlainText().trimmed().isEmpty()) {
        ui::info(QStringLiteral("请先预览小票内容，再打印测试页！"));
        return;
    }
    Print_Pos_New(paneLines());
}

// Puts the path into the edit for the top or the bottom picture, after checking that the file can
// be read and is small enough. On failure the operator is told and the old path stays. The path
// reaches the ini file with the next save or preview.
bool TF_PrintStyle::choosePicture(bool top, const QString& path)
{
    QString why;
    const auto size = pictureSize(path, &why);
    if (!size) {
        ui::info(QStringLiteral("图片无法读取：%1").arg(why));
        return false;
    }
    // Widened before multiplying: 70000 * 40000 is 2800000000, more than an int holds. A picture
    // exactly at the limit is accepted.
    if (qint64(size->width()) * size->height() > kMaxPicturePixels) {
        ui::info(QStringLiteral("图片长*宽(单位像素)的乘积不能大于250000(500像素*500像素)！"));
        return false;
    }
    static_cast<QLineEdit*>(tagged(top ? QStringLiteral("AdvEdit_kttp") : QStringLiteral("AdvEdit_ewm")))
        ->setText(path);
    return true;
}

}   // namespace qm::pos
