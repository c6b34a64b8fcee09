#pragma once
// A command whose form is not part of this installation: "该功能模块未安装（name）。" as a local
// message, and a line in the log.
#include <QString>

namespace qm::ui {

void tellFormMissing(const QString& name);

}   // namespace qm::ui
