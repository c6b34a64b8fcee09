#pragma once
// Small pieces the partner forms share: named buttons and labels, the server call of an
// editor's save, and the form-key dispatch of the list forms.
#include <QString>
#include <functional>

class QLabel;
class QPushButton;
class QWidget;

namespace qm::partners {

QPushButton* namedButton(QWidget* parent, const QString& name, const QString& text);
QLabel* namedLabel(QWidget* parent, const QString& name, const QString& text);
// The message box of the editors' checks ("系统信息"), then focus to the box.
void refuseInput(const QString& text, QWidget* focus);

}   // namespace qm::partners
