/*
 * Paints laid-out pages, measured in millimetres, to an image, a PDF or a printer. All three go
 * through paintPage and differ in the pixels per millimetre they pass, which keeps preview and
 * paper alike. Page layouts are set without margins, because item positions count from the corner
 * of the sheet. writePdf has a second stage: it reopens the finished file and corrects its
 * character maps so that Chinese text can be searched and copied. printDirect picks a printer,
 * applies the page settings and hands over to printDocument.
 */
#include "platform/report/Output.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QRawFont>
#include <QSet>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>

namespace qm::report {
namespace {

constexpr double kMmPerInch = 25.4;

int alignFlags(HAlign h, VAlign v)
{
    int f = 0;
    switch (h) {
    case HAlign::Left:
        f |= Qt::AlignLeft;
        break;
    case HAlign::Center:
        f |= Qt::AlignHCenter;
        break;
    case HAlign::Right:
        f |= Qt::AlignRight;
        break;
    }
    switch (v) {
    case VAlign::Top:
        f |= Qt::AlignTop;
        break;
    case VAlign::Middle:
        f |= Qt::AlignVCenter;
        break;
    case VAlign::Bottom:
        f |= Qt::AlignBottom;
        break;
    }
    return f;
}

QPageSize pageSizeOf(const PageSettings& page)
{
    // Always the exact millimetres of the template, so a named paper and a custom one lay out alike.
    return QPageSize(QSizeF(page.width, page.height), QPageSize::Millimeter, page.paper,
                     QPageSize::FuzzyOrientationMatch);
}

// The PDF writer names each glyph by the lowest code point the font maps to it. The CJK fonts
// share a glyph between an ideograph and its radical (户 and U+2F3E, 门 and U+2ED4), so "客户"
// would read back as "客⼾" and a search for it would fail. Which ideograph a radical stands
// for is the font's own answer: the ideograph drawn with the same glyph.
using Radicals = QHash<ushort, ushort>;

// For each font, builds a table from glyph to ideograph and looks up the glyph of each radical in
// it. A radical that shares no glyph with an ideograph is left out and so stays unchanged in the
// PDF.
Radicals radicalsOf(const QList<QFont>& fonts)
{
    // The first range spans the CJK Radicals Supplement and the Kangxi Radicals, the second the
    // CJK Unified Ideographs.
    constexpr ushort kFirstRadical = 0x2E80, kLastRadical = 0x2FDF, kFirstIdeograph = 0x4E00, kLastIdeograph = 0x9FFF;
    Radicals out;
    for (const QFont& font : fonts) {
        const QRawFont raw = QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese);
        if (!raw.isValid()) continue;
        QList<QChar> chars;
        for (uint c = kFirstIdeograph; c <= kLastIdeograph; ++c) chars << QChar(ushort(c));
        QList<quint32> glyphs(chars.size());
        // Passed in as the room available in `glyphs` and set by Qt to the number filled.
        int count = int(chars.size());
        if (!raw.glyphIndexesForChars(chars.constData(), count, glyphs.data(), &count)) continue;
        QHash<quint32, ushort> ideographOfGlyph;
        // Glyph 0 stands for characters the font lacks; keeping it would tie unrelated characters
        // together. If several ideographs share a glyph, the lowest code point wins.
        for (int i = 0; i < count; ++i)
            if (glyphs[i] != 0 && !ideographOfGlyph.contains(glyphs[i]))
                ideographOfGlyph.insert(glyphs[i], chars[i].unicode());
        for (uint r = kFirstRadical; r <= kLastRadical; ++r) {
            // The first font that gives an answer for a radical decides.
            if (out.contains(ushort(r))) continue;
            const QList<quint32> g = raw.glyphIndexesForString(QString(QChar(ushort(r))));
            if (g.size() == 1 && g[0] != 0 && ideographOfGlyph.contains(g[0]))
                out.insert(ushort(r), ideographOfGlyph.value(g[0]));
        }
    }
    return out;
}

// The text maps are written uncompressed with four hex digits a character: each radical is
// put back to its ideograph in place, at the same length, so the file's offsets stay valid.
void repairTextMaps(QByteArray& pdf, const Radicals& radicals)
{
    if (radicals.isEmpty()) return;
    const auto unified = [&](ushort code) { return radicals.value(code, code); };
    // `sources` is the number of leading codes on a line that name glyphs and must not be changed:
    // one in a bfchar line "<glyph> <char>", two in a bfrange line "<first> <last> <char>".
    const auto repairSection = [&](const QByteArray& begin, const QByteArray& end, int sources) {
        qsizetype at = 0;
        while ((at = pdf.indexOf(begin, at)) >= 0) {
            const qsizetype stop = pdf.indexOf(end, at);
            if (stop < 0) return;
            // Moves past the line with the begin marker. If there is no newline the result is 0,
            // and the loop is skipped.
            qsizetype line = pdf.indexOf('\n', at) + 1;
            while (line > 0 && line < stop) {
                const qsizetype lineEnd = std::min(stop, pdf.indexOf('\n', line) < 0 ? stop : pdf.indexOf('\n', line));
                // A range "<a> <b> <first>" with b > a counts on from its first character: left alone.
                int token = 0;
                // True while each character on the line belongs to exactly one glyph and may be
                // changed by itself.
                bool single = true;
                QByteArray a;
                for (qsizetype i = line; i < lineEnd; ++i) {
                    if (pdf.at(i) != '<') continue;
                    const qsizetype close = pdf.indexOf('>', i);
                    if (close < 0 || close > lineEnd) break;
                    const QByteArray hex = pdf.mid(i + 1, close - i - 1);
                    if (token == 0) a = hex;
                    if (sources == 2 && token == 1) {
                        // In "<0001> <0003> [<5BA2> <2F3E> <0041>]" the bracket lists a character
                        // per glyph, so each can be replaced without shifting the others.
                        const qsizetype bracket = pdf.indexOf('[', close);
                        single = hex == a || (bracket >= 0 && bracket < lineEnd);
                    }
                    // Longer hex strings stand for more than one UTF-16 unit and are left as they
                    // are.
                    if (token >= sources && hex.size() == 4 && (single || sources == 1)) {
                        bool ok = false;
                        const ushort code = ushort(hex.toUInt(&ok, 16));
                        // Unchanged codes are not written back, so hex in lower case stays as it
                        // was and writePdf can tell whether anything was repaired.
                        const ushort fixed = ok ? unified(code) : code;
                        if (fixed != code)
                            pdf.replace(i + 1, 4, QByteArray::number(fixed, 16).rightJustified(4, '0').toUpper());
                    }
                    ++token;
                    i = close;
                }
                line = lineEnd + 1;
            }
            at = stop;
        }
    };
    repairSection("beginbfchar", "endbfchar", 1);
    repairSection("beginbfrange", "endbfrange", 2);
}

}   // namespace

QFont toQFont(const FontStyle& style, double scale)
{
    QFont f(style.family);
    // Qt needs a point size above 0, which a strongly reduced preview could otherwise miss.
    f.setPointSizeF(std::max(0.5, style.size * scale));
    f.setBold(style.bold);
    f.setItalic(style.italic);
    f.setUnderline(style.underline);
    // Metrics must not depend on the screen's hinting, or a line breaks differently on paper.
    f.setHintingPreference(QFont::PreferNoHinting);
    // Without shaping every glyph is the font's own glyph of its character. Shaped, the CJK
    // fonts give the digits of a mixed run ("单号：CK20240506001") glyphs the PDF text map has
    // no character for, and the number is lost to copying and searching. Chinese and Latin
    // need no shaping to look right.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferNoShaping));
    return f;
}

void paintPage(QPainter& painter, const RenderedPage& page, double pxPerMm, QPointF origin)
{
    // At 600 dpi and 600 / 25.4 = 23.6 pixels per millimetre the font scale is 1. A preview on a
    // 96 dpi device at 7.56 pixels per millimetre gets 2, so text grows with the frames around it.
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    // Point sizes are physical on the device; the zoom of a preview is the ratio to its own dpi.
    const double fontScale = pxPerMm * kMmPerInch / dpi;
    const auto toPx = [&](QRectF r) {
        return QRectF(origin.x() + r.x() * pxPerMm, origin.y() + r.y() * pxPerMm, r.width() * pxPerMm,
                      r.height() * pxPerMm);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const PageItem& it : page.items) {
        switch (it.kind) {
        case PageItem::Kind::Text: {
            painter.setPen(Qt::black);
            painter.setFont(toQFont(it.font, fontScale));
            // The padding is in page units and taken off before scaling, at the left and right
            // only.
            const QRectF r = toPx(it.rect.adjusted(TextPadding, 0, -TextPadding, 0));
            // Without `clip` a text too long for its box runs over the edge instead of being cut
            // off.
            const int flags = alignFlags(it.align, it.valign) | (it.clip ? 0 : Qt::TextDontClip)
                | (it.wordWrap ? Qt::TextWordWrap : 0);
            painter.drawText(r, flags, it.text);
            break;
        }
        case PageItem::Kind::Line: {
            // At least one pixel, so thin lines stay visible: 0.2 mm at 96 dpi would be 0.76
            // pixels.
            QPen pen(Qt::black, std::max(1.0, it.lineWidth * pxPerMm));
            // The cap extends each end by half the line width, which closes the corner where two
            // lines meet.
            pen.setCapStyle(Qt::SquareCap);
            painter.setPen(pen);
            painter.drawLine(QLineF(origin + it.line.p1() * pxPerMm, origin + it.line.p2() * pxPerMm));
            break;
        }
        case PageItem::Kind::Rect:
            painter.setPen(QPen(Qt::black, std::max(1.0, it.lineWidth * pxPerMm)));
            // Draws the outline alone, so items painted earlier inside the frame stay visible.
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(toPx(it.rect));
            break;
        case PageItem::Kind::Fill: {
            // Bars without antialiasing edges read better on thermal and laser printers alike.
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.fillRect(toPx(it.rect), Qt::black);
            painter.restore();
            break;
        }
        case PageItem::Kind::Image:
            painter.drawImage(toPx(it.rect), it.image);
            break;
        }
    }
    painter.restore();
}

// An index outside the document gives a null image.
QImage renderPage(const RenderedDocument& doc, int pageIndex, double dpi)
{
    if (pageIndex < 0 || pageIndex >= int(doc.pages.size())) return {};
    const double pxPerMm = dpi / kMmPerInch;
    // Rounded up so that the last partial pixel is kept: 210 mm at 96 dpi is 793.7 and becomes
    // 794.
    QImage image(int(std::ceil(doc.page.pageWidth() * pxPerMm)), int(std::ceil(doc.page.pageHeight() * pxPerMm)),
                 QImage::Format_RGB32);
    // paintPage reads the image's dpi to size the fonts, so this must be set before painting; 96
    // dpi is 3780 dots per metre.
    const int dpm = int(std::lround(dpi / kMmPerInch * 1000));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    // A new QImage has undefined contents until it is filled.
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, doc.pages.at(pageIndex), pxPerMm);
    return image;
}

bool writePdf(const RenderedDocument& doc, const QString& path, const QString& title, QString* error)
{
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Quilmar"));
    const PageSettings& page = doc.page;
    writer.setPageLayout(QPageLayout(pageSizeOf(page), page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error) *error = QStringLiteral("无法写入 PDF 文件“%1”").arg(QFileInfo(path).absoluteFilePath());
        return false;
    }
    const double pxPerMm = writer.resolution() / kMmPerInch;
    for (int i = 0; i < int(doc.pages.size()); ++i) {
        // begin has already opened the first page; a call for i = 0 would leave a blank sheet in
        // front.
        if (i > 0) writer.newPage();
        paintPage(painter, doc.pages.at(i), pxPerMm);
    }
    // The painter must end before the file is read again, as the PDF is completed only then.
    painter.end();
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        if (error) *error = QStringLiteral("无法写入 PDF 文件“%1”").arg(QFileInfo(path).absoluteFilePath());
        return false;
    }
    QByteArray bytes = file.readAll();
    const QByteArray before = bytes;
    QList<QFont> fonts;
    // Each font is kept once, because radicalsOf looks up 20,992 ideographs for every font it
    // gets.
    QSet<QString> seen;
    for (const RenderedPage& pg : doc.pages)
        for (const PageItem& it : pg.items)
            if (it.kind == PageItem::Kind::Text) {
                const QFont f = toQFont(it.font);
                if (!seen.contains(f.key())) {
                    seen.insert(f.key());
                    fonts << f;
                }
            }
    repairTextMaps(bytes, radicalsOf(fonts));
    if (bytes != before) {
        // The repair keeps the length, so writing from the start covers the old contents exactly
        // and needs no truncation.
        file.seek(0);
        if (file.write(bytes) != bytes.size()) {
            if (error) *error = QStringLiteral("无法写入 PDF 文件“%1”").arg(QFileInfo(path).absoluteFilePath());
            return false;
        }
    }
    return true;
}

void applyPageSettings(QPrinter& printer, const PageSettings& page)
{
    // Puts the origin at the corner of the paper instead of the printable area, matching the
    // positions in the document.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(pageSizeOf(page), page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    printer.setCopyCount(std::max(1, page.copies));
}

// What is not read from the printer, such as the printer name, is carried over from `base`.
PageSettings pageSettingsFrom(const QPrinter& printer, const PageSettings& base)
{
    PageSettings p = base;
    const QPageLayout layout = printer.pageLayout();
    // The paper size as defined, independent of orientation, which is kept separately in
    // `landscape`.
    const QSizeF size = layout.pageSize().size(QPageSize::Millimeter);
    p.width = size.width();
    p.height = size.height();
    p.paper = layout.pageSize().id() == QPageSize::Custom ? QStringLiteral("Custom") : layout.pageSize().key();
    p.landscape = layout.orientation() == QPageLayout::Landscape;
    p.margins = layout.margins(QPageLayout::Millimeter);
    p.copies = std::max(1, printer.copyCount());
    return p;
}

// Expects a printer that already has its page layout, as printDirect arranges. Stops at the first
// page that cannot be started; the page number in that message counts from 1.
bool printDocument(const RenderedDocument& doc, QPrinter& printer, QString* error)
{
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error) *error = QStringLiteral("打印机“%1”无法开始打印").arg(printer.printerName());
        return false;
    }
    const double pxPerMm = printer.resolution() / kMmPerInch;
    for (int i = 0; i < int(doc.pages.size()); ++i) {
        if (i > 0 && !printer.newPage()) {
            if (error) *error = QStringLiteral("打印机“%1”打印第 %2 页时出错").arg(printer.printerName()).arg(i + 1);
            painter.end();
            return false;
        }
        paintPage(painter, doc.pages.at(i), pxPerMm);
    }
    // Ending the painter finishes the job, so a failure can still surface after the last page was
    // painted.
    if (!painter.end()) {
        if (error) *error = QStringLiteral("打印机“%1”未能完成打印").arg(printer.printerName());
        return false;
    }
    return true;
}

bool printDirect(const RenderedDocument& doc, const QString& title, QString* error)
{
    QPrinterInfo info;
    if (!doc.page.printer.isEmpty()) {
        // A printer named in the document must exist; there is no fallback to another one, so a
        // report does not come out on the wrong device. Without a name the system default is used,
        // or else the first printer available.
        info = QPrinterInfo::printerInfo(doc.page.printer);
        if (info.isNull()) {
            if (error) *error = QStringLiteral("找不到打印机“%1”").arg(doc.page.printer);
            return false;
        }
    } else {
        info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) {
            const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
            if (all.isEmpty()) {
                if (error) *error = QStringLiteral("没有可用的打印机");
                return false;
            }
            info = all.first();
        }
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(title);
    // The layout has to be in place before printDocument begins painting.
    applyPageSettings(printer, doc.page);
    return printDocument(doc, printer, error);
}

}   // namespace qm::report
