#pragma once
// The operator-facing sink: message boxes and the hourglass on the screen. The programs
// install it first thing in main(); libraries keep talking to UiService.h only.
#include "core/ui/UiService.h"
#include <QMessageBox>
#include <memory>

namespace qm::ui {

// Installs the widget sink (needs a QApplication) and returns the previous sink.
Sink* installWidgetSink();

// The box the widget sink shows, built but not run, so that its look can be checked.
// Buttons carry the Chinese texts of the system ("确定", "取消", "是(Y)", "否(N)").
std::unique_ptr<QMessageBox> makeMessageBox(const QString& text, const QString& caption, Icon icon, Buttons buttons,
                                            Answer defaultAnswer, QWidget* parent = nullptr);

// The plain message dialog: the application's title, no icon, one "确定".
std::unique_ptr<QMessageBox> makePlainMessage(const QString& text, QWidget* parent = nullptr);

// Which answer a button of a box built above stands for.
Answer answerOf(const QMessageBox& box, const QAbstractButton* clicked);

}   // namespace qm::ui
