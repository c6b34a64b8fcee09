#pragma once
// The line-list editor: one of the short-text lists of Sys_Setup (colours, configurations,
// functions, fault descriptions, repair measures), one entry per line. The opener sets the
// Tag (1 to 5), the caption and the two labels, shows it modally and after OK may read the
// lines from Memo1.
#include "core/forms/FormBase.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace qm {

class TF_Ys_Set : public FormBase {
    Q_OBJECT
public:
    explicit TF_Ys_Set(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1;
    QLabel* Label5;         // heading
    QLabel* Label6;         // hint, three lines
    QPushButton* Button1;   // "保存"
    QPushButton* Button2;   // "退出"

    void Button1Click();

    // The column of a Tag; empty outside 1..5.
    static QString column(int tag);
    // What the menu and the repair forms set before showing it: caption, heading, hint.
    static void prepare(FormBase* form, int tag);

protected:
    void showEvent(QShowEvent* event) override;

private:
    int tag() const;
};

}   // namespace qm
