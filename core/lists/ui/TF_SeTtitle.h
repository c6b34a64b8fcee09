#pragma once
// "设置显示列": which columns of a grid are shown.
#include "core/forms/FormBase.h"
#include <QList>
#include <QString>

class QListWidget;
class QPushButton;

namespace qm {

class TF_SeTtitle : public FormBase {
    Q_OBJECT
public:
    explicit TF_SeTtitle(QWidget* parent = nullptr);

    void addColumn(const QString& title, bool shown);
    QList<bool> checked() const;
    QListWidget* CheckListBox1;
    QPushButton* saveButton;
    QPushButton* exitButton;
};

}   // namespace qm
