// Renders one form with every kind of control to a PNG, to look at spacing and the Chinese
// texts without a screen: forms_sample [out.png] under QT_QPA_PLATFORM=offscreen.
#include "core/forms/DataGrid.h"
#include "core/forms/FormBase.h"
#include "core/forms/Widgets.h"
#include "platform/dataset/DataSet.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Builds one form with a note, two tab pages, a button row and a status bar, fills it with fixed
// demo values and saves it as two images. The first page holds the input controls; the second
// holds a grid reading an in-memory data set. The event loop is never started: the form is shown,
// grabbed, switched to the second page and grabbed again. The exit code tells a calling script
// whether both images were written.
int main(int argc, char** argv)
{
    // Must exist before the first widget is built; being declared first, it is also destroyed
    // last, after the form.
    QApplication app(argc, argv);
    // Saving does not create directories, so the target's directory has to exist already or the
    // run ends with 1.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/qm/forms-sample.png");

    qm::FormBase form(QStringLiteral("F_Sample"), QStringLiteral("窗体示例"));
    auto* top = new QVBoxLayout(&form);

    QLabel* note = new QLabel(
        QStringLiteral("请在账套列表中用光标选择您要管理的账套，如果您没有选择，\n系统默认为选择第一套。"), &form);
    top->addWidget(note);

    QTabWidget* pages = qm::makePageControl(&form, QStringLiteral("RzPageControl1"));
    top->addWidget(pages);

    // Built without a parent; addTab below hands it to the tab control, which then frees it with
    // the form.
    auto* page1 = new QWidget;
    auto* fl = new QFormLayout(page1);
    QComboBox* op = qm::makeComboBox(page1, QStringLiteral("AdvComboBox1"), qm::ComboStyle::DropDown);
    op->addItems({QStringLiteral("admin"), QStringLiteral("张三丰")});
    fl->addRow(QStringLiteral("操作员："), op);
    // The lambda is called on the spot, so addRow gets an edit that already has its text.
    fl->addRow(QStringLiteral("密码："), [&] {
        QLineEdit* p = qm::makePasswordEdit(page1, QStringLiteral("AdvEdit1"));
        p->setText(QStringLiteral("secret"));
        return p;
    }());
    QComboBox* ware = qm::makeComboBox(page1, QStringLiteral("ComboBox2"));
    ware->addItems({QStringLiteral("总店仓库"), QStringLiteral("一分店仓库")});
    fl->addRow(QStringLiteral("仓库："), ware);
    qm::NumericEdit* amount = qm::makeNumericEdit(page1, QStringLiteral("AdvEdit3"));
    amount->setText(QStringLiteral("1234.50"));
    fl->addRow(QStringLiteral("信用额度："), amount);
    fl->addRow(QStringLiteral("电话："),
               qm::makeEdit(page1, QStringLiteral("MaskEdit1"), QStringLiteral("9999-99999999;_")));
    QLineEdit* ro = qm::makeEdit(page1, QStringLiteral("Edit5"), {}, true);
    ro->setText(QStringLiteral("只读：所属分店：总店"));
    fl->addRow(QStringLiteral("分店："), ro);
    fl->addRow(QStringLiteral("日期："),
               qm::makeDateEdit(page1, QStringLiteral("AdvDateTimePicker1"), QDate(2024, 3, 5)));
    // The empty label keeps the box in the field column, in line with the edits above.
    fl->addRow(QString(), qm::makeCheckBox(page1, QStringLiteral("CheckBox1"), QStringLiteral("保存后继续添加"), true));
    fl->addRow(QString(), qm::makeRadioButton(page1, QStringLiteral("RadioButton1"), QStringLiteral("保存时提示")));
    qm::RadioGroup* rg = qm::makeRadioGroup(
        page1, QStringLiteral("RadioGroup1"), QStringLiteral("客户欠款大于信用额度时"),
        {QStringLiteral("弹出提示，可以继续保存"), QStringLiteral("弹出提示，不能保存")});
    rg->setItemIndex(0);
    // Added without a label, the group spans both columns of the layout.
    fl->addRow(rg);
    pages->addTab(page1, QStringLiteral("基本信息"));

    // Declared after the form, so it is destroyed before it, while the grid is still alive as a
    // descendant of the form. The grid therefore has to let go of the data set without touching
    // it.
    qm::DataSet ds;
    ds.addFieldDef(QStringLiteral("DB_Name"), qm::FieldType::String, 40);
    // The date is kept as text; 10 is exactly the length of "2024-01-01".
    ds.addFieldDef(QStringLiteral("rq"), qm::FieldType::String, 10);
    ds.addFieldDef(QStringLiteral("S_Name"), qm::FieldType::String, 40);
    ds.addFieldDef(QStringLiteral("ztbz"), qm::FieldType::String, 4);
    ds.createDataSet();
    // Each row lists its values in the order of the field definitions above, since the loop picks
    // them by position.
    const char* rows[][4] = {{"演示账套", "2024-01-01", "qm_demo", "是"},
                             {"云岚电脑总店", "2024-02-15", "qm_main", ""},
                             {"一分店", "2024-03-05", "qm_branch", ""}};
    for (const auto& r : rows) {
        ds.append();
        ds.setValue(QStringLiteral("DB_Name"), QString::fromUtf8(r[0]));
        ds.setValue(QStringLiteral("rq"), QString::fromUtf8(r[1]));
        ds.setValue(QStringLiteral("S_Name"), QString::fromUtf8(r[2]));
        ds.setValue(QStringLiteral("ztbz"), QString::fromUtf8(r[3]));
        ds.post();
    }
    // Posting leaves the cursor on the last row added; going back makes the grid open with its
    // first row current.
    ds.first();
    auto* grid = new qm::DataGrid;
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    grid->setDataSet(&ds,
                     {{QStringLiteral("DB_Name"), QStringLiteral("账套名称"), 120},
                      {QStringLiteral("rq"), QStringLiteral("创建日期"), 90},
                      {QStringLiteral("S_Name"), QStringLiteral("数据库名称"), 100},
                      {QStringLiteral("ztbz"), QStringLiteral("默认账套"), 70}});
    pages->addTab(grid, QStringLiteral("账套列表"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(qm::makePictureButton(&form, QStringLiteral("AdvShapeButton1"),
                                             form.style()->standardIcon(QStyle::SP_DialogApplyButton),
                                             QStringLiteral("登录系统"), QStringLiteral("登录")));
    // The stretch takes the spare width, keeping the picture button at the left and pushing the
    // next two to the right.
    buttons->addStretch();
    buttons->addWidget(new QPushButton(QStringLiteral("确定(F5)"), &form));
    buttons->addWidget(new QPushButton(QStringLiteral("退出(Esc)"), &form));
    top->addLayout(buttons);

    auto* status = new qm::StatusPanes(&form);
    status->addPane(160, QStringLiteral("当前操作员：admin"));
    status->addPane(180, QStringLiteral("当前账套：演示账套"));
    status->addPane(120, QStringLiteral("所属分店：总店"));
    top->addWidget(status);

    // At least 480 wide, with the height left to the layout: a hint of 400 x 350 gives 480 x 350.
    form.resize(form.sizeHint().expandedTo(QSize(480, 0)));
    form.show();
    const bool pageOk = form.grab().save(out);
    // The page added first was current until now, so the grid appears only in the second image.
    pages->setCurrentIndex(1);
    QString out2 = out;
    // The default path becomes "/tmp/qm/forms-sample-grid.png".
    out2.replace(QStringLiteral(".png"), QStringLiteral("-grid.png"));
    const bool gridOk = form.grab().save(out2);
    // Both saves have been tried by now, so a failed first one does not hold back the second.
    return pageOk && gridOk ? 0 : 1;
}
