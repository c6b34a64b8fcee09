#pragma once
// What both download dialogs show: the six tick boxes, the log and the progress bar, and the
// run of the download over them.
#include "pos/data/UpdateClient.h"
#include <QWidget>

class QCheckBox;
class QPlainTextEdit;
class QProgressBar;

namespace qm::pos {

class UpdatePanel : public QWidget {
    Q_OBJECT
public:
    // title: the frame's caption around the ticks; empty for none.
    explicit UpdatePanel(const QString& title, QWidget* parent = nullptr);

    TUpdate_Client choice() const;
    // Runs the download with this panel's log and progress bar; false when it could not connect.
    bool run();

    QCheckBox* CheckBox_Goods;
    QCheckBox* CheckBox_Stock;
    QCheckBox* CheckBox_Member;
    QCheckBox* CheckBox_Users;
    QCheckBox* CheckBox_Ware;
    QCheckBox* CheckBox_MemberType;
    QPlainTextEdit* Memo1;
    QProgressBar* ProgressBar1;
};

}   // namespace qm::pos
