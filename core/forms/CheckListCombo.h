#pragma once
// A drop-down list of options with a check box each; the box shows the checked options as
// one text: in list order, joined by ",", between "[" and "]". An option holding a "," or a
// double quote is written between double quotes with its double quotes doubled, so the text
// reads back into the same options. Goods configurations ("基本配置") are stored as this text.
#include <QComboBox>
#include <QStringList>

class QStandardItemModel;

namespace qm {

namespace checklist {
// The text of the checked options; no option checked gives an empty text.
QString join(const QStringList& checked);
// The options a text names, in its order. Tolerates a text without the brackets and an
// unclosed quote (read to the end); an empty text or "[]" names none.
QStringList split(const QString& text);
}   // namespace checklist

class CheckListCombo : public QComboBox {
    Q_OBJECT
public:
    explicit CheckListCombo(QWidget* parent = nullptr);

    // The options, one per entry; checks of options still offered are kept.
    void setOptions(const QStringList& options);
    QStringList options() const;

    // Checks exactly the options the text names. An option the list does not offer (the
    // list was edited since the goods was saved) is added, checked, so a save keeps it.
    void setCheckedText(const QString& text);
    QString checkedText() const;
    QStringList checkedOptions() const;

    bool isChecked(int index) const;
    void setChecked(int index, bool checked);
    void clearChecks();

signals:
    void checkedTextChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showText();
    QStandardItemModel* m_model;
};

CheckListCombo* makeCheckListCombo(QWidget* parent, const QString& name);

}   // namespace qm
