/*
 * Runs an upload from a button or F5 and shows it in a log and a progress bar. Both triggers end
 * in Data_Upload, which hands DataUpload two callbacks that write to Memo1 and ProgressBar1.
 */
#include "pos/data/ui/TF_Data_Update.h"
#include "pos/data/DataUpload.h"
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::pos {

TF_Data_Update::TF_Data_Update(QWidget* parent)
    : PosDialog(QStringLiteral("F_Data_Update"), QStringLiteral("数据上传"), parent)
{
    resize(520, 380);
    auto* l = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("上传过程中请勿关闭本窗口"), this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    auto* inner = new QVBoxLayout(box);
    Memo1 = new QPlainTextEdit(box);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    inner->addWidget(Memo1);
    ProgressBar1 = new QProgressBar(box);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // Not 0 to 0, which Qt draws as a busy indicator.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    inner->addWidget(ProgressBar1);
    l->addWidget(box);
    auto* row = new QHBoxLayout;
    row->addStretch();
    Button_Start = new QPushButton(QStringLiteral("开始上传(F5)"), this);
    Button_Start->setObjectName(QStringLiteral("Button_Start"));
    Button_Exit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    Button_Exit->setObjectName(QStringLiteral("Button_Exit"));
    for (QPushButton* b : {Button_Start, Button_Exit}) {
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // press one.
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    l->addLayout(row);
    connect(Button_Start, &QPushButton::clicked, this, &TF_Data_Update::Data_Upload);
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Data_Update::Data_Upload()
{
    Memo1->clear();
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    DataUpload run(
        [this](const QString& line) {
            Memo1->appendPlainText(line);
            // Paints at once instead of waiting for the event loop, so the line shows while the
            // run is still going.
            Memo1->repaint();
        },
        [this](int done, int total) {
            // Nothing waiting is a finished run: the bar shows it full, not at 0%.
            ProgressBar1->setRange(0, std::max(total, 1));
            // With 3 of 12 done the bar stands at 25%; with a total of 0 it is 1 of 1.
            ProgressBar1->setValue(total == 0 ? 1 : done);
            ProgressBar1->repaint();
        });
    Button_Start->setEnabled(false);
    run.Data_Upload();
    Button_Start->setEnabled(true);
}

bool TF_Data_Update::onF5()
{
    // Goes through the button because click() does nothing on a disabled one, so F5 can't start a
    // second run during the first.
    Button_Start->click();
    return true;
}

void openDataUpdate(QWidget* parent)
{
    TF_Data_Update dialog(parent);
    dialog.exec();
}

}   // namespace qm::pos
