#pragma once
// The controls the forms are built from: Qt widgets set up to behave as the shops know them.
// Every factory sets the objectName, which the ini keys and the tests go by.
#include "platform/types/Currency.h"
#include <QDate>
#include <QGroupBox>
#include <QLineEdit>
#include <QStatusBar>
#include <QStringList>
#include <QValidator>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QIcon;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace qm {

// Digits, at most one leading sign, at most one decimal point and at most `decimals` digits
// after it (decimals < 0: any number, 0: whole numbers only). Only the ASCII digits count:
// full-width digits typed by an IME are refused, since the server parses the text as is.
class NumericValidator : public QValidator {
    Q_OBJECT
public:
    explicit NumericValidator(int decimals = 2, bool allowSign = true, QObject* parent = nullptr);
    void setDecimals(int decimals) { m_decimals = decimals; }
    int decimals() const { return m_decimals; }
    void setAllowSign(bool allow) { m_allowSign = allow; }
    bool allowSign() const { return m_allowSign; }
    // "", "-", "." and "-." are Intermediate: they may stand while typing, not as a value.
    State validate(QString& input, int& pos) const override;

private:
    int m_decimals;
    bool m_allowSign;
};

// The amount and quantity box.
class NumericEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit NumericEdit(QWidget* parent = nullptr, int decimals = 2, bool allowSign = true);
    NumericValidator* numericValidator() const { return m_validator; }
    // The text the box takes when it is left without a number ("0.00" for amount boxes);
    // empty (the default) leaves the box as it is.
    void setEmptyText(const QString& text) { m_emptyText = text; }
    QString emptyText() const { return m_emptyText; }
    double value() const;   // 0 for an empty or incomplete text
    // The amount as typed, exactly (no detour through a double); 0 for an empty or incomplete
    // text and for one beyond what money holds.
    Currency money() const;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    NumericValidator* m_validator;
    QString m_emptyText;
};

// A titled group of mutually exclusive options, addressed by index (-1 = none chosen).
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(const QString& title = {}, QWidget* parent = nullptr);
    void setItems(const QStringList& items, int columns = 1);
    QStringList items() const;
    int itemIndex() const;
    void setItemIndex(int index);   // out of range: none chosen
    QRadioButton* button(int index) const;

signals:
    void itemIndexChanged(int index);

private:
    QButtonGroup* m_group;
};

// Status-bar panes of fixed widths (the last one stretches), addressed from 0.
class StatusPanes : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusPanes(QWidget* parent = nullptr);
    int addPane(int width, const QString& text = {});
    int paneCount() const;
    void setPaneText(int index, const QString& text);
    QString paneText(int index) const;
    QLabel* pane(int index) const;

private:
    QList<QLabel*> m_panes;
};

enum class ComboStyle { DropDownList, DropDown };   // pick from the list only / may type

// A label the form fills, found by its name.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text = {});
QLineEdit* makeEdit(QWidget* parent, const QString& name, const QString& inputMask = {}, bool readOnly = false);
// Each typed character shows as "*".
QLineEdit* makePasswordEdit(QWidget* parent, const QString& name);
NumericEdit* makeNumericEdit(QWidget* parent, const QString& name, int decimals = 2, bool allowSign = true);
// The amount box of the partner editors: digits, one sign typed at the start, one decimal
// point, at most two decimals; "0.00" when left empty. Starts at "0".
NumericEdit* makeAmountEdit(QWidget* parent, const QString& name);
// An editable combo never adds what was typed to its list, and completes case-sensitively:
// operator and partner names are matched exactly.
QComboBox* makeComboBox(QWidget* parent, const QString& name, ComboStyle style = ComboStyle::DropDownList);
QCheckBox* makeCheckBox(QWidget* parent, const QString& name, const QString& text, bool checked = false);
QRadioButton* makeRadioButton(QWidget* parent, const QString& name, const QString& text);
RadioGroup* makeRadioGroup(QWidget* parent, const QString& name, const QString& title, const QStringList& items,
                           int columns = 1);
// Shows and takes dates as "yyyy-mm-dd", with a calendar drop-down; starts on today.
QDateEdit* makeDateEdit(QWidget* parent, const QString& name, const QDate& date = QDate::currentDate());
// A push button that leaves Enter to the form (never the default button); the hint, when
// given, as its tooltip.
QPushButton* makeButton(QWidget* parent, const QString& name, const QString& text, const QString& hint = {});
// A picture button: icon, optional caption under it, the hint as tooltip.
QToolButton* makePictureButton(QWidget* parent, const QString& name, const QIcon& icon, const QString& hint,
                               const QString& caption = {});
QTabWidget* makePageControl(QWidget* parent, const QString& name);

}   // namespace qm
