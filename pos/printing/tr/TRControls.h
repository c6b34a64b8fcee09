#pragma once
// The counter's own edit controls of the receipt designer: edits, a memo and drop-down lists
// that carry their caption label, an integer edit with spin buttons, and a hot-tracking label.
// One look (a flat one-pixel border, a light fill while focused) and one keyboard habit
// (Enter moves to the next control where TabOnEnter is set).
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>

class QToolButton;

namespace qm::pos {

enum TLabelPosition { lpTop, lpLeft };

// Colours of the family.
inline constexpr QRgb kTRBorderColour = qRgb(82, 138, 198);
inline constexpr QRgb kTRFocusColour = qRgb(236, 246, 255);

// The caption label owned by a control: it stands beside its owner (lpTop: 4 px above its
// left edge; lpLeft: 8 px to its left, centred, or `topOffset` below its top), follows its
// owner's moves, size, enabled state, visibility and parent, and focuses it when clicked. A
// form that puts the label into a layout of its own calls setManaged(true).
class TTRBoundLabel : public QLabel {
    Q_OBJECT
public:
    explicit TTRBoundLabel(QWidget* owner, int topOffset = -1);
    void setPosition(TLabelPosition p);
    TLabelPosition position() const { return m_position; }
    void setManaged(bool managed);
    void place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPointer<QWidget> m_owner;
    TLabelPosition m_position = lpLeft;
    int m_topOffset;   // lpLeft: -1 centred, else pixels below the owner's top
    bool m_managed = false;
};

// What the captioned controls share: the caption, its position, the flat border.
class TRCaptioned {
public:
    QString Caption() const;
    void setCaption(const QString& caption);
    TLabelPosition CaptionPosition() const { return m_label->position(); }
    void setCaptionPosition(TLabelPosition p) { m_label->setPosition(p); }
    TTRBoundLabel* boundLabel() const { return m_label; }
    bool TabOnEnter = false;
    bool AllowNull = true;   // kept, no behaviour of its own

protected:
    TRCaptioned(QWidget* self, int topOffset = -1);
    // Flated: the border in the family's colour and the focus fill; without it no border and
    // the focus fill at all times.
    void applyFlat(QWidget* self, const char* className, bool flated);

private:
    TTRBoundLabel* m_label;
};

class TTRIntEdit : public QLineEdit, public TRCaptioned {
    Q_OBJECT
public:
    explicit TTRIntEdit(QWidget* parent = nullptr);

    // The text as an integer; text that is none reads as MinValue.
    int Value() const;
    // Clamped, shown as decimal text.
    void setValue(int v);
    int MinValue() const { return m_min; }
    int MaxValue() const { return m_max; }
    void setMinValue(int v) { m_min = v; }
    void setMaxValue(int v) { m_max = v; }
    int Increment = 1;
    void UpClick();
    void DownClick();
    bool ShowButton() const { return m_showButton; }
    void setShowButton(bool show);
    bool Flated() const { return m_flated; }
    void setFlated(bool flated);
    bool AutoSelect = true;
    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

    // Equal limits: none.
    int clamp(int v) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeButtons();
    int m_min = 0;
    int m_max = 0;
    bool m_showButton = true;
    bool m_flated = true;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
};

class TTRMemo : public QPlainTextEdit, public TRCaptioned {
    Q_OBJECT
public:
    explicit TTRMemo(QWidget* parent = nullptr);
    QStringList Lines() const;
};

class TTRComboBox : public QComboBox, public TRCaptioned {
    Q_OBJECT
public:
    explicit TTRComboBox(QWidget* parent = nullptr);
    // "label&code" adds the label to the items and the code to ItemsEx at the same index; a
    // text without "&" only adds an item.
    void Add(const QString& text);
    void Clear();
    // Selects the entry equal to the text; none when there is none.
    void FindItem(const QString& text);
    QStringList ItemsEx;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A label; with HotLink it turns HotColor and underlined under the mouse, with the hand cursor.
class TTRLabel : public QLabel {
    Q_OBJECT
public:
    explicit TTRLabel(const QString& text = {}, QWidget* parent = nullptr);
    bool HotLink = false;
    QColor HotColor{0, 130, 255};
    void setText(const QString& text);

signals:
    void OnChange();
    void OnMouseEnter();
    void OnMouseLeave();
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_normalStyle;
};

}   // namespace qm::pos
