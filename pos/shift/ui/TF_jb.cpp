/*
 * Shows one cashier's sales of a period as three rendered printouts on tabs and prints the one in
 * front. tj() is the centre: it reads the two pickers, runs three queries, lays out three reports
 * and shows each as a picture. The constructor and choosePeriod() set the pickers first and then
 * call it. Data sets, printouts and views share one index, the HandoverPage value, which is also
 * the tab number, so their orders must agree. jb() closes the window and leaves the sign-in result
 * for the caller to read.
 */
#include "pos/shift/ui/TF_jb.h"
#include "pos/checkout/ui/CheckoutDialogs.h"
#include "pos/checkout/ui/ListParts.h"
#include "pos/signin/ui/HandoverLogin.h"
#include "pos/data/PosState.h"
#include "core/forms/Widgets.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/ini/IniFile.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "platform/types/Format.h"
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qm::pos {

namespace {

// Built on first use, so a printer can be set before a window exists. While it is empty it tests
// false, and print() goes to the direct route.
HandoverPrinter& printerSlot()
{
    static HandoverPrinter printer;
    return printer;
}

bool print(const report::RenderedDocument& printout, QString* error)
{
    if (const HandoverPrinter& p = printerSlot()) return p(printout, error);
    return report::printDirect(printout, printout.title, error);
}

// The pages one under the other, as they come out of the printer.
QPixmap picture(const report::RenderedDocument& doc)
{
    QList<QImage> pages;
    int width = 0, height = 0;
    for (int i = 0; i < doc.pages.size(); ++i) {
        pages << report::renderPage(doc, i, 110);
        width = std::max(width, int(pages.back().width()));
        // The gap of 6 is counted after the last page too: two pages of height 1000 give 2012,
        // with the second drawn at 1006.
        height += pages.back().height() + 6;
    }
    // Without pages both sizes are 0; the minimum of 1 by 1 still gives an image that can be
    // painted on.
    QImage all(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    all.fill(QColor(0x80, 0x80, 0x80));
    QPainter painter(&all);
    int y = 0;
    for (const QImage& page : pages) {
        painter.drawImage(0, y, page);
        y += page.height() + 6;
    }
    painter.end();
    return QPixmap::fromImage(all);
}

}   // namespace

// Hands back the previous printer, so a caller can put it back later.
HandoverPrinter setHandoverPrinter(HandoverPrinter printer) { return std::exchange(printerSlot(), std::move(printer)); }

TF_jb::TF_jb(QWidget* parent, const QDateTime& now)
    : FormBase(QStringLiteral("F_jb"), QStringLiteral("交班统计"), parent),
      m_layout(
          handoverLayout(IniFile::sysSetup().readInteger(QStringLiteral("F_xp"), QStringLiteral("RadioButton1"), 1)))
{
    // lines() dereferences these pointers, so each slot needs an empty data set even if the first
    // query fails.
    for (auto& ds : m_lines) ds = std::make_unique<DataSet>();
    resize(960, 660);   // the bill layout's page fits beside the scroll bar
    auto* page = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("当班时间："), this));
    DateTimePicker1 = makeTimePicker(this, QStringLiteral("DateTimePicker1"));
    bar->addWidget(DateTimePicker1);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    DateTimePicker2 = makeTimePicker(this, QStringLiteral("DateTimePicker2"));
    bar->addWidget(DateTimePicker2);
    Button_sj = makeButton(this, QStringLiteral("Button_sj"), QStringLiteral("..."));
    Button_sj->setToolTip(QStringLiteral("选择查询时间"));
    Button_sj->setMaximumWidth(32);
    bar->addWidget(Button_sj);
    Button_tj = makeButton(this, QStringLiteral("Button_tj"), QStringLiteral("统计"));
    Button_dy = makeButton(this, QStringLiteral("Button_dy"), QStringLiteral("打印"));
    // tj() enables it after its first success. A later failed query leaves it enabled, as the
    // earlier printouts are still there.
    Button_dy->setEnabled(false);
    Button_jb = makeButton(this, QStringLiteral("Button_jb"), QStringLiteral("交班"));
    Button_tc = makeButton(this, QStringLiteral("Button_tc"), QStringLiteral("退出"));
    bar->addWidget(Button_tj);
    bar->addWidget(Button_dy);
    bar->addWidget(Button_jb);
    bar->addWidget(Button_tc);
    bar->addStretch();
    page->addLayout(bar);

    PageControl1 = makePageControl(this, QStringLiteral("PageControl1"));
    const char* const captions[] = {"综合数据", "销售汇总", "销售明细"};
    for (int i = 0; i < 3; ++i) {
        auto* scroll = new QScrollArea(PageControl1);
        scroll->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
        scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m_views[i] = new QLabel(scroll);
        m_views[i]->setObjectName(QStringLiteral("Preview%1").arg(i + 1));
        scroll->setWidget(m_views[i]);
        // The label keeps the size that showPrintout() gives it, and the area scrolls instead of
        // stretching the page.
        scroll->setWidgetResizable(false);
        PageControl1->addTab(scroll, QString::fromUtf8(captions[i]));
    }
    page->addWidget(PageControl1, 1);

    PopupMenu_sj = makePeriodMenu(Button_sj, QStringLiteral("PopupMenu_sj"), [this](HeldPreset p) { choosePeriod(p); });
    connect(Button_tj, &QPushButton::clicked, this, &TF_jb::tj);
    connect(Button_dy, &QPushButton::clicked, this, &TF_jb::dy);
    connect(Button_jb, &QPushButton::clicked, this, &TF_jb::jb);
    connect(Button_tc, &QPushButton::clicked, this, &QDialog::reject);

    const ShiftPeriod opening = openingShiftPeriod(posState().DLsj, now);
    DateTimePicker1->setDateTime(opening.from);
    DateTimePicker2->setDateTime(opening.to);
    PageControl1->setCurrentIndex(0);
    // Runs last, because it reads both pickers, draws into the views and enables the print button.
    tj();
}

TF_jb::~TF_jb() = default;

void TF_jb::tj()
{
    ui::BusyCursor busy;
    const ShiftPeriod period{DateTimePicker1->dateTime(), DateTimePicker2->dateTime()};
    const QString cashier = pub().U_Name;
    // The queries fill new sets, which replace the old ones only after all three succeed. If the
    // second fails, the rows of the first are dropped, and data, totals and printouts still belong
    // together.
    std::array<std::unique_ptr<DataSet>, 3> fresh;
    const QString sql[] = {handoverTotalsSql(cashier, period), handoverSummarySql(cashier, period),
                           handoverDetailSql(cashier, period)};
    for (int i = 0; i < 3; ++i) {
        fresh[i] = std::make_unique<DataSet>();
        if (!Select_SQL(sql[i], *fresh[i])) return;
    }
    m_lines.swap(fresh);
    // Needs the new totals row and the new summary, so it follows the swap; the reports below take
    // their variables from the result.
    m_totals = readHandoverTotals(*m_lines[0], *m_lines[1]);
    for (const HandoverPage p : {HandoverPage::Totals, HandoverPage::GoodsSummary, HandoverPage::GoodsDetail}) {
        report::Report r(handoverTemplate(m_layout, p));
        setHandoverVariables(r, period, cashier, m_totals);
        // The totals page is filled from variables alone; the other two also get rows, from the
        // set with their own index.
        if (p != HandoverPage::Totals) r.bindDataSet(kHandoverLines, m_lines[int(p)].get());
        m_printouts[int(p)] = r.layout();
        showPrintout(p);
    }
    Button_dy->setEnabled(true);
}

void TF_jb::showPrintout(HandoverPage page)
{
    QLabel* view = m_views[int(page)];
    view->setPixmap(picture(m_printouts[int(page)]));
    // The scroll area does not size the label, so a picture of another size would be cut off or
    // leave a margin without this.
    view->resize(view->pixmap().size());
}

void TF_jb::dy()
{
    // Stops a direct call as well, as long as there is no printout.
    if (!Button_dy->isEnabled()) return;
    const report::RenderedDocument& printout = m_printouts[PageControl1->currentIndex()];
    QString why;
    if (!print(printout, &why))
        ui::messageBox(QStringLiteral("%1没有打印：%2").arg(printout.title, why), ui::kCaptionInfo, ui::Icon::Warning);
}

void TF_jb::jb()
{
    // Stored before accept() ends exec(), so the caller finds the result in signedIn().
    m_signedIn = handoverLogin(this);
    accept();
}

void TF_jb::choosePeriod(HeldPreset preset)
{
    // The preset goes through the pickers because tj() takes the period only from them; this also
    // keeps the dates on screen equal to those in the printouts.
    const ShiftPeriod p = shiftPeriod(preset, QDate::currentDate());
    DateTimePicker1->setDateTime(p.from);
    DateTimePicker2->setDateTime(p.to);
    tj();
}

}   // namespace qm::pos
