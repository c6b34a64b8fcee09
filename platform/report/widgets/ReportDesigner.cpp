/*
 * Shows one report template as a scaled page on which objects can be picked, moved, resized, added
 * and edited. ReportDesigner holds the template, the selection as a band and an object index, and
 * the undo list; DesignerCanvas draws from that state and turns mouse and key input into calls on
 * the designer. An edit keeps a copy of the template from before it and ends in changed(), which
 * resizes the canvas and refills the property panel. The panel works the other way through
 * applyProperties(), and m_filling stops a refill from being taken for an edit.
 */
#include "platform/report/widgets/ReportDesigner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace qm::report {

namespace {

// The scale is fixed, whatever the screen: a 210 mm page is 840 pixels wide. Mouse offsets are
// divided by the same number to get back to millimetres.
constexpr double kPixelsPerMm = 4.0;
constexpr int kHandle = 6;         // pixels of the resize corner
constexpr double kMinSize = 1.0;   // mm: an object never shrinks to nothing

// Adding a half before the cut rounds a length from zero up to the nearest pixel: 2.6 mm is 10.4,
// plus 0.5 is 10.9, cut to 10.
int px(double mm) { return int(mm * kPixelsPerMm + 0.5); }

QString bandCaption(const Band& b)
{
    QString s = kindName(b.kind);
    if (!b.dataSet.isEmpty()) s += QStringLiteral(" : ") + b.dataSet;
    return s;
}

}   // namespace

// The page drawn to scale: bands one under the other from the top margin, objects as
// outlined boxes with their text, the selection with its resize corner.
class DesignerCanvas : public QWidget {
public:
    // Sizes itself from the template at once, so the designer must have loaded its file before it
    // builds the canvas.
    explicit DesignerCanvas(ReportDesigner* designer) : QWidget(designer), m_d(designer)
    {
        setObjectName(QStringLiteral("Canvas"));
        // Without a focus policy the widget would not get the arrow and Delete keys.
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        relayout();
    }

    // Must run again when a band height changes. The canvas is as tall as the page or as the
    // margins and bands together, whichever is more, so bands that run past the page can still be
    // reached. The extra pixel leaves room for the closing edge: a page of 210 by 148 mm gives 841
    // by 593.
    void relayout()
    {
        const Template& t = m_d->reportTemplate();
        double h = t.page.margins.top() + t.page.margins.bottom();
        for (const Band& b : t.bands) h += b.height;
        setFixedSize(px(t.page.pageWidth()) + 1, std::max(px(t.page.pageHeight()), px(h)) + 1);
        update();
    }

    // Adds the heights of the bands above to the top margin: with a margin of 10 mm and bands of 8
    // and 20 mm, band 2 starts at 38 mm. An index past the end gives the bottom of the last band.
    double bandTop(int band) const
    {
        const Template& t = m_d->reportTemplate();
        double y = t.page.margins.top();
        for (int i = 0; i < band && i < t.bands.size(); ++i) y += t.bands[i].height;
        return y;
    }

    // Pixel box of an object, whose x and y count from the left margin and the top of its band.
    // Both indexes must be in range; nothing is checked here.
    QRect objectRect(int band, int object) const
    {
        const Template& t = m_d->reportTemplate();
        const ReportObject& o = t.bands[band].objects[object];
        const double left = t.page.margins.left();
        const double top = bandTop(band);
        // Both corners are rounded as positions on the page, not as a position plus a rounded
        // size, so two objects that share an edge in millimetres share it in pixels too.
        QRectF r(QPointF(px(left + o.x), px(top + o.y)), QPointF(px(left + o.x + o.width), px(top + o.y + o.height)));
        // normalized() turns a negative width or height into a proper box. QRect's right() is one
        // short of left plus width, so the added pixel puts right() on the corner itself, and a
        // flat line still gets a box one pixel high.
        return r.normalized().toRect().adjusted(0, 0, 1, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Template& t = m_d->reportTemplate();
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(QPen(Qt::lightGray, 1, Qt::DashLine));
        const QRect printable(px(t.page.margins.left()), px(t.page.margins.top()),
                              px(t.page.pageWidth() - t.page.margins.left() - t.page.margins.right()),
                              px(t.page.pageHeight() - t.page.margins.top() - t.page.margins.bottom()));
        p.drawRect(printable);
        QFont small = font();
        small.setPointSizeF(7);
        for (int b = 0; b < t.bands.size(); ++b) {
            const Band& band = t.bands[b];
            const QRect br(printable.left(), px(bandTop(b)), printable.width(), px(band.height));
            // The band is tinted when it is selected itself, with no object picked. The tint goes
            // down before the objects of this band, which would otherwise be hidden under it.
            if (b == m_d->selectedBand() && m_d->selectedObject() < 0) p.fillRect(br, QColor(230, 240, 255));
            p.setPen(QPen(QColor(120, 150, 200), 1, Qt::DashLine));
            p.drawLine(br.bottomLeft(), br.bottomRight());
            p.setFont(small);
            p.setPen(QColor(120, 150, 200));
            p.drawText(br.adjusted(2, 1, -2, -1), Qt::AlignRight | Qt::AlignTop, bandCaption(band));
            for (int o = 0; o < band.objects.size(); ++o) paintObject(p, t, band.objects[o], objectRect(b, o));
        }
        // Drawn after the loop so that no band or object covers the frame. The two indexes can be
        // used unchecked because select(), addObject(), deleteSelected() and undo() leave them in
        // range.
        if (m_d->selectedBand() >= 0 && m_d->selectedObject() >= 0) {
            const QRect r = objectRect(m_d->selectedBand(), m_d->selectedObject());
            p.setPen(QPen(QColor(0, 90, 220), 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(-1, -1, 0, 0));
            p.fillRect(QRect(r.bottomRight() - QPoint(kHandle - 1, kHandle - 1), QSize(kHandle, kHandle)),
                       QColor(0, 90, 220));
        }
    }

    void mousePressEvent(QMouseEvent* e) override
    {
        // Taking the focus comes first: a line edit that loses it emits editingFinished, and
        // applyProperties() then writes the pending text to the object still selected. After
        // select() the text would have been refilled and lost.
        setFocus();
        if (e->button() != Qt::LeftButton) return;
        const Template& t = m_d->reportTemplate();
        const QPoint pos = e->position().toPoint();
        // The topmost object first: the last one drawn.
        for (int b = int(t.bands.size()) - 1; b >= 0; --b)
            for (int o = int(t.bands[b].objects.size()) - 1; o >= 0; --o) {
                // Two pixels of slack on every side make thin objects easy to hit: a flat line,
                // one pixel high in objectRect(), can be picked over five.
                const QRect r = objectRect(b, o).adjusted(-2, -2, 2, 2);
                if (!r.contains(pos)) continue;
                m_d->select(b, o);
                const ReportObject& obj = t.bands[b].objects[o];
                // Distance from the corner of the grown box, across plus down, up to 12 pixels: 6
                // left and 6 up still resizes, 7 left and 6 up moves.
                m_resizing = (r.bottomRight() - pos).manhattanLength() <= 2 * kHandle;
                m_press = pos;
                // The geometry at the press, in millimetres. The whole drag is worked out from it.
                m_start = QRectF(obj.x, obj.y, obj.width, obj.height);
                m_dragging = true;
                // The undo step waits for the first real movement, so a plain click leaves none.
                m_changeBegun = false;
                return;
            }
        // A band takes the pixels from its own top up to, but not including, the top of the next,
        // so no row belongs to two bands or to none between them. With a 10 mm margin and a first
        // band of 7.6 mm, that band has rows 40 to 69 and the second starts at 70.
        for (int b = 0; b < t.bands.size(); ++b)
            if (pos.y() >= px(bandTop(b)) && pos.y() < px(bandTop(b) + t.bands[b].height)) {
                m_d->select(b, -1);
                return;
            }
        m_d->select(-1, -1);
    }

    void mouseMoveEvent(QMouseEvent* e) override
    {
        // Mouse tracking also delivers moves with no button held, and those must not drag
        // anything.
        if (!m_dragging || !(e->buttons() & Qt::LeftButton)) return;
        // Measured from the press and added to m_start, not to the last position, so rounding does
        // not pile up over many small moves. Five pixels are 1.25 mm, or 12.5 tenths, which rounds
        // to 1.3 mm.
        const QPoint delta = e->position().toPoint() - m_press;
        if (!m_changeBegun) {
            // A hand that shakes by one pixel during a click does not count as a drag.
            if (delta.manhattanLength() < 2) return;
            // setGeometry() stores no undo step itself. One step taken here covers the whole drag,
            // however many moves follow.
            m_d->beginChange();
            m_changeBegun = true;
        }
        // Whole tenths of a millimetre: what the property panel shows.
        const double dx = std::round(delta.x() / kPixelsPerMm * 10) / 10;
        const double dy = std::round(delta.y() / kPixelsPerMm * 10) / 10;
        if (m_resizing)
            m_d->setGeometry(m_d->selectedBand(), m_d->selectedObject(), m_start.x(), m_start.y(),
                             std::max(kMinSize, m_start.width() + dx), std::max(kMinSize, m_start.height() + dy));
        else
            m_d->setGeometry(m_d->selectedBand(), m_d->selectedObject(), std::max(0.0, m_start.x() + dx),
                             std::max(0.0, m_start.y() + dy), m_start.width(), m_start.height());
    }

    void mouseReleaseEvent(QMouseEvent*) override { m_dragging = false; }

    void keyPressEvent(QKeyEvent* e) override
    {
        const double step = (e->modifiers() & Qt::ControlModifier) ? 0.1 : 1.0;
        const bool resize = e->modifiers() & Qt::ShiftModifier;
        double dx = 0, dy = 0;
        switch (e->key()) {
        case Qt::Key_Left:
            dx = -step;
            break;
        case Qt::Key_Right:
            dx = step;
            break;
        case Qt::Key_Up:
            dy = -step;
            break;
        case Qt::Key_Down:
            dy = step;
            break;
        case Qt::Key_Delete:
            m_d->deleteSelected();
            return;
        default:
            // Keys not used here go on to the parents, which is how Escape still reaches the
            // dialog.
            QWidget::keyPressEvent(e);
            return;
        }
        // Both calls take an undo step of their own, so a held arrow key leaves one step for each
        // repeat.
        if (resize) m_d->resizeSelected(dx, dy);
        else m_d->moveSelected(dx, dy);
    }

private:
    // Line, Frame and Picture are finished inside the switch and return. Barcode, Text and
    // CapitalAmount break out of it and go on to the text drawing below, which they share.
    void paintObject(QPainter& p, const Template& t, const ReportObject& o, const QRect& r)
    {
        p.setBrush(Qt::NoBrush);
        switch (o.kind) {
        case ReportObject::Kind::Line: {
            const QPoint a = r.topLeft();
            const QPoint b(a.x() + px(o.width), a.y() + px(o.height));
            // A width that rounds to zero pixels, such as 0.1 mm, is still drawn one pixel wide.
            p.setPen(QPen(Qt::black, std::max(1, px(o.lineWidth))));
            p.drawLine(a, b);
            return;
        }
        case ReportObject::Kind::Frame:
            p.setPen(QPen(Qt::black, std::max(1, px(o.lineWidth))));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            return;
        case ReportObject::Kind::Picture:
            p.setPen(QPen(Qt::gray, 1, Qt::DotLine));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.drawLine(r.topLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomLeft());
            return;
        case ReportObject::Kind::Barcode:
            p.setPen(QPen(Qt::gray, 1, Qt::DotLine));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.setPen(QPen(Qt::darkGray, 1));
            // The bars come from the pixel column alone and encode nothing. The gap is 2, 3 or 4
            // pixels: from column 51 the next bars are at 53, 57 and 59.
            for (int x = r.left() + 3; x < r.right() - 3; x += (x % 3) + 2)
                p.drawLine(x, r.top() + 2, x, r.bottom() - (o.showText ? 10 : 2));
            break;
        case ReportObject::Kind::Text:
        case ReportObject::Kind::CapitalAmount: {
            // The pale dotted outline shows where the box is even when it has no borders; the
            // borders that are switched on are drawn over it.
            p.setPen(QPen(QColor(200, 200, 200), 1, Qt::DotLine));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.setPen(QPen(Qt::black, std::max(1, px(o.lineWidth))));
            if (o.borders.top) p.drawLine(r.topLeft(), r.topRight());
            if (o.borders.bottom) p.drawLine(r.bottomLeft(), r.bottomRight());
            if (o.borders.left) p.drawLine(r.topLeft(), r.bottomLeft());
            if (o.borders.right) p.drawLine(r.topRight(), r.bottomRight());
            break;
        }
        }
        QFont f(o.font.family.isEmpty() ? t.defaultFont.family : o.font.family);
        // A size of zero means the template's default, and 10 points when that has none either.
        // Ten points are about 3.53 mm, or 14.1 pixels, cut to 14 below.
        const double points = o.font.size > 0 ? o.font.size : (t.defaultFont.size > 0 ? t.defaultFont.size : 10);
        // Points to millimetres to canvas pixels, so the text is as large as it prints.
        f.setPixelSize(std::max(4, int(points * 25.4 / 72 * kPixelsPerMm)));
        f.setBold(o.font.bold);
        f.setItalic(o.font.italic);
        f.setUnderline(o.font.underline);
        p.setFont(f);
        p.setPen(Qt::black);
        int flags = o.align == HAlign::Left ? Qt::AlignLeft
            : o.align == HAlign::Center     ? Qt::AlignHCenter
                                            : Qt::AlignRight;
        flags |= o.valign == VAlign::Top ? Qt::AlignTop
            : o.valign == VAlign::Middle ? Qt::AlignVCenter
                                         : Qt::AlignBottom;
        if (o.wordWrap) flags |= Qt::TextWordWrap;
        // Replaces the flags gathered above: the object's own alignment and word wrap have no
        // effect on a barcode's text.
        if (o.kind == ReportObject::Kind::Barcode) flags = Qt::AlignHCenter | Qt::AlignBottom;
        p.drawText(r.adjusted(2, 1, -2, -1), flags, o.text);
    }

    ReportDesigner* m_d;
    bool m_dragging = false;
    bool m_resizing = false;
    // True once the current drag has its undo step.
    bool m_changeBegun = false;
    // Press point in canvas pixels. Like m_start and m_resizing, it has meaning while m_dragging
    // is set.
    QPoint m_press;
    QRectF m_start;
};

// Loading comes before buildUi(), because the canvas reads the template as it is built. When the
// load fails the window is still built over an empty template, the status line shows the reason
// and saveAs() refuses to write.
ReportDesigner::ReportDesigner(const QString& path, QWidget* parent) : QDialog(parent), m_path(path)
{
    setObjectName(QStringLiteral("ReportDesigner"));
    setWindowTitle(QStringLiteral("报表设计 - ") + QFileInfo(path).fileName());
    std::optional<Template> t = Template::load(path, &m_loadError);
    if (t) {
        m_template = std::move(*t);
        m_loaded = true;
    }
    buildUi();
    showProperties();
}

ReportDesigner::~ReportDesigner() = default;

void ReportDesigner::buildUi()
{
    auto* outer = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    // Makes a button, adds it to the bar and returns it; the object name is how it can be looked
    // up from outside.
    auto button = [&](const char* name, const QString& text, auto slot) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are auto-default, so Enter in one of the line edits would
        // otherwise press one of them.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    button("Button_AddText", QStringLiteral("文本"), [this] { addObject(ReportObject::Kind::Text); });
    button("Button_AddField", QStringLiteral("字段"), [this] {
        addObject(ReportObject::Kind::Text);
        // The text is changed after addObject() has stored its undo step and takes none of its
        // own, so one undo removes the whole field. Nothing is selected when the template has no
        // bands, hence the test.
        if (ReportObject* o = current()) {
            o->text = QStringLiteral("[字段]");
            showProperties();
            m_canvas->update();
        }
    });
    button("Button_AddLine", QStringLiteral("线条"), [this] { addObject(ReportObject::Kind::Line); });
    button("Button_AddBarcode", QStringLiteral("条码"), [this] { addObject(ReportObject::Kind::Barcode); });
    button("Button_AddPicture", QStringLiteral("图片"), [this] { addObject(ReportObject::Kind::Picture); });
    button("Button_Delete", QStringLiteral("删除"), [this] { deleteSelected(); });
    m_undoButton = button("Button_Undo", QStringLiteral("撤销"), [this] { undo(); });
    bar->addStretch();
    button("Button_Save", QStringLiteral("保存"), [this] { saveAsked(); });
    button("Button_SaveAs", QStringLiteral("另存为"), [this] { saveAsAsked(); });
    button("Button_Close", QStringLiteral("退出"), [this] { reject(); });
    outer->addLayout(bar);

    auto* body = new QHBoxLayout;
    m_canvas = new DesignerCanvas(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_canvas);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    body->addWidget(m_scroll, 1);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PropertyPanel"));
    panel->setFixedWidth(260);
    auto* form = new QFormLayout(panel);
    auto edit = [&](const char* name, const QString& label) {
        auto* e = new QLineEdit(panel);
        e->setObjectName(QLatin1String(name));
        // Fires on Enter or when the focus leaves, so a text is applied once as a whole and not
        // letter by letter.
        connect(e, &QLineEdit::editingFinished, this, [this] { applyProperties(); });
        form->addRow(label, e);
        return e;
    };
    auto spin = [&](const char* name, const QString& label, double lo, double hi) {
        auto* s = new QDoubleSpinBox(panel);
        s->setObjectName(QLatin1String(name));
        // Range and decimals are set before the signal is connected, because a range that excludes
        // the current value changes it. One decimal matches the tenths of a millimetre used on the
        // canvas.
        s->setRange(lo, hi);
        s->setDecimals(1);
        s->setSingleStep(0.5);
        connect(s, &QDoubleSpinBox::valueChanged, this, [this] { applyProperties(); });
        form->addRow(label, s);
        return s;
    };
    auto check = [&](const char* name, const QString& label) {
        auto* c = new QCheckBox(label, panel);
        c->setObjectName(QLatin1String(name));
        connect(c, &QCheckBox::toggled, this, [this] { applyProperties(); });
        return c;
    };
    m_text = edit("Edit_Text", QStringLiteral("内容："));
    m_format = edit("Edit_Format", QStringLiteral("数字格式："));
    m_family = edit("Edit_FontName", QStringLiteral("字体："));
    m_size = spin("Spin_FontSize", QStringLiteral("字号："), 0, 96);
    auto* styles = new QHBoxLayout;
    styles->addWidget(m_bold = check("Check_Bold", QStringLiteral("粗体")));
    styles->addWidget(m_italic = check("Check_Italic", QStringLiteral("斜体")));
    styles->addWidget(m_underline = check("Check_Underline", QStringLiteral("下划线")));
    form->addRow(styles);
    m_align = new QComboBox(panel);
    m_align->setObjectName(QStringLiteral("Combo_Align"));
    // The order of the entries must be the numeric order of HAlign: showProperties() and
    // applyProperties() cast between the index and the enum. Filling the box moves its index from
    // -1 to 0, which is why the signal is connected afterwards.
    m_align->addItems({QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")});
    connect(m_align, &QComboBox::currentIndexChanged, this, [this] { applyProperties(); });
    form->addRow(QStringLiteral("对齐："), m_align);
    m_wrap = check("Check_WordWrap", QStringLiteral("自动换行"));
    form->addRow(m_wrap);
    auto* frames = new QHBoxLayout;
    // Index order left, top, right, bottom. showProperties() and applyProperties() address m_frame
    // by these same numbers, so the order must change in all three places or in none.
    const char* frameNames[4] = {"Check_FrameLeft", "Check_FrameTop", "Check_FrameRight", "Check_FrameBottom"};
    const QString frameTexts[4] = {QStringLiteral("左"), QStringLiteral("上"), QStringLiteral("右"),
                                   QStringLiteral("下")};
    for (int i = 0; i < 4; ++i) frames->addWidget(m_frame[i] = check(frameNames[i], frameTexts[i]));
    form->addRow(QStringLiteral("边框："), frames);
    m_x = spin("Spin_Left", QStringLiteral("左(mm)："), 0, 2000);
    m_y = spin("Spin_Top", QStringLiteral("上(mm)："), 0, 2000);
    m_w = spin("Spin_Width", QStringLiteral("宽(mm)："), -2000, 2000);
    m_h = spin("Spin_Height", QStringLiteral("高(mm)："), -2000, 2000);
    m_bandHeight = spin("Spin_BandHeight", QStringLiteral("带区高(mm)："), 1, 2000);
    m_bandDataSet = edit("Edit_BandDataSet", QStringLiteral("数据集："));
    body->addWidget(panel);
    outer->addLayout(body, 1);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Label_Status"));
    m_status->setText(m_loaded ? m_path : m_loadError);
    outer->addWidget(m_status);
    resize(1260, 780);   // an A5 landscape page and the panel side by side
}

// Null when no object is selected. The pointer leads into the object list of the band, so do not
// keep it across a change to that list, and do not write through it after pushUndo(): the stored
// copy may share the same data.
ReportObject* ReportDesigner::current()
{
    if (m_band < 0 || m_band >= m_template.bands.size()) return nullptr;
    Band& b = m_template.bands[m_band];
    if (m_object < 0 || m_object >= b.objects.size()) return nullptr;
    return &b.objects[m_object];
}

// Brings any pair of indexes into range: a bad band clears both, a bad object leaves the band
// selected. With 3 objects in band 1, select(1, 3) selects band 1 itself.
void ReportDesigner::select(int band, int object)
{
    if (band < 0 || band >= m_template.bands.size()) band = object = -1;
    else if (object >= m_template.bands[band].objects.size()) object = -1;
    m_band = band;
    m_object = object < 0 ? -1 : object;
    showProperties();
    m_canvas->update();
}

// Copies the template as it is now, so it must be called before the edit and not after it.
void ReportDesigner::pushUndo()
{
    // A few dozen steps back are plenty; the oldest go first.
    if (m_undo.size() >= 50) m_undo.removeFirst();
    m_undo << m_template;
    m_undoButton->setEnabled(true);
}

// For callers that go on to use setGeometry(), which takes no undo step by itself.
void ReportDesigner::beginChange() { pushUndo(); }

// Common end of an edit. The canvas may need a new size after a band height has changed, and the
// panel must show the values as they were stored.
void ReportDesigner::changed()
{
    m_modified = true;
    m_canvas->relayout();
    showProperties();
}

// Stores the values as given: limits and the undo step are the caller's part. Indexes out of range
// are ignored, so a drag whose object has been deleted meanwhile does nothing.
void ReportDesigner::setGeometry(int band, int object, double x, double y, double w, double h)
{
    if (band < 0 || band >= m_template.bands.size() || object < 0 || object >= m_template.bands[band].objects.size())
        return;
    ReportObject& o = m_template.bands[band].objects[object];
    o.x = x;
    o.y = y;
    o.width = w;
    o.height = h;
    changed();
}

void ReportDesigner::moveSelected(double dx, double dy)
{
    ReportObject* o = current();
    if (!o) return;
    pushUndo();
    // Through o the old values are just read; the write happens in setGeometry(), which indexes
    // the lists anew and so detaches them from the undo copy. Position stops at the left margin
    // and the top of the band.
    setGeometry(m_band, m_object, std::max(0.0, o->x + dx), std::max(0.0, o->y + dy), o->width, o->height);
}

void ReportDesigner::resizeSelected(double dw, double dh)
{
    ReportObject* o = current();
    if (!o) return;
    pushUndo();
    // A line may run in any direction; boxes keep a least size.
    const bool line = o->kind == ReportObject::Kind::Line;
    const double w = line ? o->width + dw : std::max(kMinSize, o->width + dw);
    const double h = line ? o->height + dh : std::max(kMinSize, o->height + dh);
    setGeometry(m_band, m_object, o->x, o->y, w, h);
}

// Puts the new object at the end of the band's list, which is the top of the drawing order, and
// selects it.
void ReportDesigner::addObject(ReportObject::Kind kind)
{
    if (m_template.bands.isEmpty()) return;
    const int band = m_band >= 0 ? m_band : 0;
    // Stored before the reference to the band is taken, so that the non-const access detaches from
    // the copy and the undo step keeps the old list.
    pushUndo();
    Band& b = m_template.bands[band];
    ReportObject o;
    o.kind = kind;
    o.x = 2;
    o.y = 0;
    switch (kind) {
    case ReportObject::Kind::Line:
        o.width = 40;
        o.height = 0;
        o.name = QStringLiteral("Line");
        break;
    case ReportObject::Kind::Barcode:
        o.width = 40;
        // New boxes are made no taller than the band: in a band of 10 mm a barcode starts 10 mm
        // high, not 15.
        o.height = std::min(15.0, b.height);
        o.text = QStringLiteral("1234567890");
        o.name = QStringLiteral("Barcode");
        break;
    case ReportObject::Kind::Picture:
        o.width = 20;
        o.height = std::min(20.0, b.height);
        o.name = QStringLiteral("Picture");
        break;
    default:
        o.width = 30;
        o.height = std::min(6.0, b.height);
        o.text = QStringLiteral("文本");
        o.name = QStringLiteral("Text");
        break;
    }
    // Numbered by the objects in the band, whatever their kind: a line added after three texts is
    // Line4.
    o.name += QString::number(b.objects.size() + 1);
    b.objects << o;
    m_band = band;
    m_object = int(b.objects.size()) - 1;
    changed();
}

void ReportDesigner::deleteSelected()
{
    if (!current()) return;
    pushUndo();
    m_template.bands[m_band].objects.removeAt(m_object);
    // The band stays selected, without an object.
    m_object = -1;
    changed();
}

// Restores the whole template from the last copy. There is no redo: the state being left is
// dropped.
void ReportDesigner::undo()
{
    if (m_undo.isEmpty()) return;
    m_template = m_undo.takeLast();
    m_undoButton->setEnabled(!m_undo.isEmpty());
    // Set even when the step leads back to what was saved, since the saved state is not kept for
    // comparison.
    m_modified = true;
    // The indexes may not fit the restored template, for example after undoing an addition;
    // select() corrects them and refills the panel.
    select(m_band, m_object);
    m_canvas->relayout();
}

// Copies the selection into the panel. With no object selected the fields are greyed and show the
// values of a default ReportObject.
void ReportDesigner::showProperties()
{
    // The setters below emit the signals that lead to applyProperties(), which would write a
    // half-filled panel back into the object. The flag must be cleared on every way out of here.
    m_filling = true;
    const ReportObject* o = current();
    const bool band = m_band >= 0;
    for (QWidget* w : std::initializer_list<QWidget*>{m_text, m_format, m_family, m_size, m_bold, m_italic, m_underline,
                                                      m_align, m_wrap, m_x, m_y, m_w, m_h})
        w->setEnabled(o != nullptr);
    for (QCheckBox* c : m_frame) c->setEnabled(o != nullptr);
    m_bandHeight->setEnabled(band);
    // Data sets belong to MasterData bands; applyProperties() makes the same test before it stores
    // one.
    m_bandDataSet->setEnabled(band && m_template.bands[m_band].kind == Band::Kind::MasterData);
    const ReportObject empty;
    const ReportObject& v = o ? *o : empty;
    // One field serves two members: the source of a picture, the text of the other kinds.
    // applyProperties() makes the same choice.
    m_text->setText(v.kind == ReportObject::Kind::Picture ? v.source : v.text);
    m_format->setText(v.format);
    m_family->setText(v.font.family);
    m_size->setValue(v.font.size);
    m_bold->setChecked(v.font.bold);
    m_italic->setChecked(v.font.italic);
    m_underline->setChecked(v.font.underline);
    m_align->setCurrentIndex(int(v.align));
    m_wrap->setChecked(v.wordWrap);
    m_frame[0]->setChecked(v.borders.left);
    m_frame[1]->setChecked(v.borders.top);
    m_frame[2]->setChecked(v.borders.right);
    m_frame[3]->setChecked(v.borders.bottom);
    m_x->setValue(v.x);
    m_y->setValue(v.y);
    m_w->setValue(v.width);
    m_h->setValue(v.height);
    m_bandHeight->setValue(band ? m_template.bands[m_band].height : 10);
    m_bandDataSet->setText(band ? m_template.bands[m_band].dataSet : QString());
    m_undoButton->setEnabled(!m_undo.isEmpty());
    m_filling = false;
}

// Writes the whole panel back into the band and, if one is selected, the object, whichever field
// was edited. Then it compares the result with the copy taken first to see whether anything
// changed.
void ReportDesigner::applyProperties()
{
    if (m_filling || m_band < 0) return;
    // Taken before the reference to the band, so that writing through it does not reach the copy.
    const Template before = m_template;
    Band& b = m_template.bands[m_band];
    b.height = m_bandHeight->value();
    if (b.kind == Band::Kind::MasterData) b.dataSet = m_bandDataSet->text().trimmed();
    if (ReportObject* o = current()) {
        (o->kind == ReportObject::Kind::Picture ? o->source : o->text) = m_text->text();
        o->format = m_format->text().trimmed();
        o->font.family = m_family->text().trimmed();
        o->font.size = m_size->value();
        o->font.bold = m_bold->isChecked();
        o->font.italic = m_italic->isChecked();
        o->font.underline = m_underline->isChecked();
        o->align = HAlign(m_align->currentIndex());
        o->wordWrap = m_wrap->isChecked();
        o->borders = {m_frame[0]->isChecked(), m_frame[1]->isChecked(), m_frame[2]->isChecked(),
                      m_frame[3]->isChecked()};
        o->x = m_x->value();
        o->y = m_y->value();
        o->width = m_w->value();
        o->height = m_h->value();
    }
    // editingFinished also comes when the focus just passes through a field. Without this test
    // that would leave an empty undo step and mark the template as modified.
    if (m_template == before) return;
    // pushUndo() cannot be used here, as the template has already been changed; the earlier copy
    // goes in with the same limit of 50.
    if (m_undo.size() >= 50) m_undo.removeFirst();
    m_undo << before;
    changed();
}

bool ReportDesigner::save(QString* error) { return saveAs(m_path, error); }

// On success the new path becomes the one that save() writes to. On failure path, title and
// modified mark stay as they were, so the closing question is still asked.
bool ReportDesigner::saveAs(const QString& path, QString* error)
{
    // An empty page over a template it could not read would lose that template.
    if (!m_loaded) {
        if (error) *error = m_loadError;
        return false;
    }
    if (!m_template.save(path, error)) return false;
    m_path = path;
    m_modified = false;
    m_status->setText(path);
    setWindowTitle(QStringLiteral("报表设计 - ") + QFileInfo(path).fileName());
    return true;
}

void ReportDesigner::saveAsked()
{
    QString error;
    if (!save(&error)) QMessageBox::warning(this, QStringLiteral("系统提示"), QStringLiteral("报表保存失败：") + error);
}

void ReportDesigner::saveAsAsked()
{
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("另存为"), m_path,
                                                QStringLiteral("报表文件 (*.qmr)"));
    if (path.isEmpty()) return;
    // Upper or lower case does not matter, so a name ending in .QMR is kept as typed.
    if (!path.endsWith(Template::FileSuffix, Qt::CaseInsensitive)) path += Template::FileSuffix;
    QString error;
    if (!saveAs(path, &error))
        QMessageBox::warning(this, QStringLiteral("系统提示"), QStringLiteral("报表保存失败：") + error);
}

// The close button, Escape and closing the window all lead here.
void ReportDesigner::reject()
{
    if (m_modified) {
        const auto answer = QMessageBox::question(this, QStringLiteral("系统提示"),
                                                  QStringLiteral("报表已修改，是否保存？"),
                                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel) return;
        // If saving fails the dialog stays open, so the changes are not lost. No closes without
        // saving.
        if (answer == QMessageBox::Yes) {
            QString error;
            if (!save(&error)) {
                QMessageBox::warning(this, QStringLiteral("系统提示"), QStringLiteral("报表保存失败：") + error);
                return;
            }
        }
    }
    QDialog::reject();
}

}   // namespace qm::report
