/*
 * Gives the back office its maintenance dialogs: company details and logo, the signed-in
 * operator's password, the operation log, clearing of business data, the database upgrade and the
 * design of print templates. The dialogs share the session state from pub(), which supplies the
 * server and database for remote calls; other work runs as SQL through Select_SQL and Exec_SQL. A
 * save handler checks its input, makes the call, and updates local copies or closes after success,
 * so a failure leaves the dialog open. Two functions kept in statics, the reload after clearing
 * and the report designer, are plugged in from outside and must be set before the actions that use
 * them.
 */
#include "backoffice/settings/SystemForms.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/settings/ListForm.h"
#include "backoffice/settings/SystemLogic.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/net/U_Public.h"
#include "core/print/U_Print.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/report/Report.h"
#include "platform/report/Template.h"
#include "platform/report/widgets/ReportDesigner.h"
#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qm {

namespace {

constexpr auto kFixed = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint;

// Returns empty bytes for a null picture; Button1Click of the company dialog relies on that to
// tell "no logo" from a logo. The buffer writes straight into the returned array, at JPEG quality
// 90.
QByteArray jpegOf(const QImage& picture)
{
    QByteArray bytes;
    if (picture.isNull()) return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG", 90);
    return bytes;
}

// A function-local static is built on first use, so the hook can be set at any point of program
// start. It stays empty until then, and callers must test it before calling.
std::function<void()>& reloadAfterClearing()
{
    static std::function<void()> reload;
    return reload;
}

// One designer serves all report dialogs; design() tests it for being empty.
TF_Report::Designer& designerHook()
{
    static TF_Report::Designer designer;
    return designer;
}

// The order here decides the button numbers and grid places in TF_Report, so an entry put in the
// middle renames the buttons after it. The second text is the file name without its extension.
const DesignedTemplate kTemplates[] = {
    {"入库单", "rkd"},       {"采购退货单", "thd"},   {"销售单", "xsd"},      {"销售退货单", "xsthd"},
    {"销售换货单", "xshhd"}, {"采购订单", "cgdd"},    {"调拔单", "dbd"},      {"报损单", "bsd"},
    {"报溢单", "byd"},       {"付款单", "fkd"},       {"收款单", "skd"},      {"销售订单", "xsdd"},
    {"客户借货单", "khjh"},  {"维修取机单", "Wxjs1"}, {"维修登记单", "Wxdj"},
};

}   // namespace

// The span refers to a static table and stays valid for the whole run.
std::span<const DesignedTemplate> designedTemplates() { return kTemplates; }

// ---- TF_Company

TF_Company::TF_Company(QWidget* parent)
    : FormBase(QStringLiteral("F_Company"), QStringLiteral("本单位基本信息"), parent)
{
    setWindowFlags(kFixed);
    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* fields = new QFormLayout;
    // Creates the edit and adds its labelled row in one go, so the order of the calls below is the
    // order on screen. Labels hold Chinese text and need fromUtf8; object names are plain ASCII.
    const auto edit = [&](const char* name, const char* label) {
        QLineEdit* e = makeEdit(this, QString::fromLatin1(name));
        e->setMinimumWidth(260);
        fields->addRow(QString::fromUtf8(label), e);
        return e;
    };
    Edit1 = edit("Edit1", "单位名称：");
    Edit2 = edit("Edit2", "单位地址：");
    Edit3 = edit("Edit3", "邮政编码：");
    Edit4 = edit("Edit4", "联系电话：");
    Edit5 = edit("Edit5", "传真号码：");
    Edit6 = edit("Edit6", "网    址：");
    top->addLayout(fields, 1);
    auto* logoBox = new QGroupBox(QStringLiteral("企业标识(鼠标右键操作)"), this);
    logoBox->setObjectName(QStringLiteral("GroupBox1"));
    auto* logoLayout = new QVBoxLayout(logoBox);
    Image1 = new QLabel(logoBox);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(180, 150);
    Image1->setAlignment(Qt::AlignCenter);
    // With this policy Qt builds the right-click menu from the label's own actions, so adding them
    // to Image1 is enough.
    Image1->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* open = new QAction(QStringLiteral("打开图片"), Image1);
    auto* remove = new QAction(QStringLiteral("删除图片"), Image1);
    Image1->addAction(open);
    Image1->addAction(remove);
    logoLayout->addWidget(Image1);
    top->addWidget(logoBox);
    column->addLayout(top);
    column->addLayout(saveExitRow(this, Button1, Button2));
    setEnterChain({Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Button1});

    connect(open, &QAction::triggered, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("打开图片"), QString(),
                                                          QStringLiteral("图片 (*.jpg *.jpeg *.bmp *.png)"));
        // Cancelling the file dialog gives an empty path and passes without a message; the message
        // is for a chosen file that cannot be loaded.
        if (!path.isEmpty() && !openPicture(path)) ui::info(QStringLiteral("所选文件不是图片！"));
    });
    connect(remove, &QAction::triggered, this, &TF_Company::deletePicture);
    connect(Button1, &QPushButton::clicked, this, &TF_Company::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    DataSet row;
    // Without a row, or after a failed query, the dialog still opens with empty boxes.
    if (Select_SQL(QStringLiteral("select * from Company"), row) && !row.isEmpty()) {
        row.first();
        const auto text = [&row](const char* f) {
            // A missing column reads as empty text, so a table lacking one of these fields does
            // not stop the form.
            const int i = row.fieldIndex(QString::fromLatin1(f));
            return i < 0 ? QString() : row.value(i).toString();
        };
        Edit1->setText(text("C_Name"));
        Edit2->setText(text("C_Address"));
        Edit3->setText(text("C_PostalCode"));
        Edit4->setText(text("C_Tel"));
        Edit5->setText(text("C_Fax"));
        Edit6->setText(text("C_Net"));
        const int image = row.fieldIndex(QStringLiteral("C_Image"));
        if (image >= 0 && !row.value(image).isNull()) m_picture.loadFromData(row.value(image).toBytes(), "JPG");
    }
    showPicture();
}

bool TF_Company::openPicture(const QString& path)
{
    // A JPEG is kept as it is; a bitmap or another picture becomes JPEG data when saved.
    QImage picture;
    // JPEG is tried first, then Qt picks the format itself. When both fail the function returns
    // before touching m_picture, so the former logo stays.
    if (!picture.load(path, "JPG") && !picture.load(path)) return false;
    // The encode and decode round trip makes the preview show the picture as JPEG gives it,
    // without transparency.
    m_picture = QImage::fromData(jpegOf(picture), "JPG");
    showPicture();
    return true;
}

// Changes the dialog alone; the stored logo goes when the form is saved with a null picture.
void TF_Company::deletePicture()
{
    m_picture = QImage();
    showPicture();
}

void TF_Company::showPicture()
{
    if (m_picture.isNull()) {
        Image1->clear();
        return;
    }
    // The label gets a scaled copy while m_picture keeps its full size for saving. A picture of
    // 360 x 150 is shown as 180 x 75 in the 180 x 150 label.
    Image1->setPixmap(
        QPixmap::fromImage(m_picture.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Goes through the button, so F5 and a mouse click take the same path.
bool TF_Company::onF5()
{
    Button1->click();
    return true;
}

void TF_Company::Button1Click()
{
    const QByteArray bytes = jpegOf(m_picture);
    // Empty bytes become a null value rather than a blob of length zero, which is how a removed
    // logo reaches the server.
    const OleVariant logo = bytes.isEmpty() ? OleVariant(Value()) : OleVariant::bytes(bytes);
    PublicState& s = pub();
    // Fax (Edit5) comes before telephone (Edit4), unlike on screen. The copies below use the same
    // indexes, 3 for fax and 4 for telephone, so a change of order must be made in both places.
    const QString texts[] = {Edit1->text(), Edit2->text(), Edit3->text(), Edit5->text(), Edit4->text(), Edit6->text()};
    if (!callServerChecked([&] {
            return s._Server->Update_Company(s.Client_Database, s.Result_Str, texts[0], texts[1], texts[2], texts[3],
                                             texts[4], texts[5], logo);
        }))
        return;
    // The session copies follow after the server call succeeded; a failed call leaves the old
    // details in use.
    s.C_Name = texts[0];
    s.C_Address = texts[1];
    s.C_PostalCode = texts[2];
    s.C_Fax = texts[3];
    s.C_Tel = texts[4];
    s.C_Net = texts[5];
    // The session gets a new image object decoded from the very bytes that were sent. The old
    // object is not altered, so code still holding a pointer to it keeps a valid picture.
    if (m_picture.isNull()) s.C_Jpg.reset();
    else s.C_Jpg = std::make_shared<const QImage>(QImage::fromData(bytes, "JPG"));
    ui::info(QStringLiteral("保存成功！"));
    accept();
}

// ---- TF_ChangePassword

TF_ChangePassword::TF_ChangePassword(QWidget* parent)
    : FormBase(QStringLiteral("F_ChangePassword"), QStringLiteral("修改当前操作员密码"), parent)
{
    setWindowFlags(kFixed);
    auto* column = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    Edit1 = makeEdit(this, QStringLiteral("Edit1"));
    Edit1->setEnabled(false);
    Edit1->setText(pub().U_Name);
    Edit2 = makePasswordEdit(this, QStringLiteral("Edit2"));
    Edit3 = makePasswordEdit(this, QStringLiteral("Edit3"));
    Edit4 = makePasswordEdit(this, QStringLiteral("Edit4"));
    fields->addRow(QStringLiteral("当前操作员："), Edit1);
    fields->addRow(QStringLiteral("旧密码："), Edit2);
    fields->addRow(QStringLiteral("新密码："), Edit3);
    fields->addRow(QStringLiteral("确认密码："), Edit4);
    column->addLayout(fields);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("保存"));
    Button2 = makeButton(this, QStringLiteral("Button2"), QStringLiteral("退出"));
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    column->addLayout(buttons);
    setEnterChain({Edit2, Edit3, Edit4, Button1});
    connect(Button1, &QPushButton::clicked, this, &TF_ChangePassword::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

// The steps run from cheap to final: compare the two new entries locally, let the server verify
// the old password, then write the new one. Each failing step returns with the dialog open.
void TF_ChangePassword::Button1Click()
{
    if (Edit3->text().trimmed() != Edit4->text().trimmed()) {
        ui::info(QStringLiteral("新密码与确认密码不相同，请重新输入！"));
        Edit3->setFocus();
        return;
    }
    // The name is the signed-in operator's, whatever the box was given.
    const QString name = pub().U_Name;
    PublicState& s = pub();
    // An empty optional means the call itself failed, while a value is the server's answer: 0
    // accepts the old password, any other number refuses it. The last argument is required by the
    // call but its content is not used here.
    const std::optional<int> verified = callServer([&] {
        OleVariant unused;
        return s._Server->Yz_use(s.Client_Database, name, Edit2->text().trimmed(), s.Result_Str, unused);
    });
    if (!verified) return;   // told by the call pattern
    if (*verified != 0) {
        ui::info(QStringLiteral("旧密码不正确，请重新输入！"));
        Edit2->setFocus();
        return;
    }
    if (!Exec_SQL(settings::passwordStatement(Edit3->text(), name))) return;
    ui::info(QStringLiteral("密码修改完成！"));
    accept();
}

// ---- TF_Log

TF_Log::TF_Log(QWidget* parent) : FormBase(QStringLiteral("F_Log"), QStringLiteral("查看日志"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    resize(760, 480);
    auto* column = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    DateTimePicker1 = makeDateEdit(this, QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = makeDateEdit(this, QStringLiteral("DateTimePicker2"));
    ComboBox1 = makeComboBox(this, QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(140);
    Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("查询"));
    Button2 = makeButton(this, QStringLiteral("Button2"), QStringLiteral("删除日志"));
    Button3 = makeButton(this, QStringLiteral("Button3"), QStringLiteral("退出"));
    bar->addWidget(new QLabel(QStringLiteral("日期："), this));
    bar->addWidget(DateTimePicker1);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    bar->addWidget(DateTimePicker2);
    bar->addWidget(new QLabel(QStringLiteral("操作员："), this));
    bar->addWidget(ComboBox1);
    bar->addWidget(Button1);
    bar->addStretch(1);
    bar->addWidget(Button2);
    bar->addWidget(Button3);
    column->addLayout(bar);
    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    column->addWidget(DBGrid1, 1);

    // This entry must stay at index 0: Button1Click takes index 0 as "no operator filter". If the
    // query for names fails, it is the one choice left and the log can still be read.
    ComboBox1->addItem(QString::fromUtf8(settings::kAllOperators));
    DataSet names;
    if (Select_SQL(QStringLiteral("select U_name from users"), names))
        for (names.first(); !names.eof(); names.next()) ComboBox1->addItem(names.value(0).toString());
    ComboBox1->setCurrentIndex(0);

    connect(Button1, &QPushButton::clicked, this, &TF_Log::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TF_Log::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
}

// The grid is a child widget and is destroyed by the base class, after the members of this class
// are gone. Detaching it here keeps it from reaching a data set that no longer exists.
TF_Log::~TF_Log() { DBGrid1->setDataSet(nullptr); }

void TF_Log::Button1Click()
{
    // The index is tested, not the text, so an operator whose name equals the first entry can
    // still be chosen. Index 0 gives an empty name, index 2 the name shown there.
    const QString who = ComboBox1->currentIndex() > 0 ? ComboBox1->currentText() : QString();
    ui::BusyCursor busy;
    if (!Select_SQL(settings::logQuery(DateTimePicker1->date(), DateTimePicker2->date(), who), CDS_Log)) return;
    // The grid is bound after the first successful query. Later queries refill the same data set,
    // so columns and grid settings are not set up again.
    if (!DBGrid1->dataSet()) {
        DBGrid1->setDataSet(&CDS_Log,
                            {{QStringLiteral("Date_Time"), QStringLiteral("操作时间"), 150},
                             {QStringLiteral("U_Name"), QStringLiteral("操作员"), 90},
                             {QStringLiteral("Content"), QStringLiteral("操作内容"), 460}});
        SetDBGrid(DBGrid1);
    }
}

// Empties the whole log table; the dates and the operator chosen above do not limit it. The button
// and F2 both come through here, so the right and the question apply to either.
void TF_Log::Button2Click()
{
    if (!TestRight(rights::DeleteLog)) return;
    if (!ui::confirm(QStringLiteral("是否要删除所有日志吗?"))) return;
    if (!Exec_SQL(QStringLiteral("delete from UseLog"))) return;
    // Before the first query there is no active data set to empty.
    if (CDS_Log.active()) CDS_Log.emptyDataSet();
}

void TF_Log::keyPressEvent(QKeyEvent* event)
{
    // Plain F2 alone is taken; with Ctrl, Shift or Alt it goes on to the base class like other
    // keys.
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        Button2Click();
        return;
    }
    FormBase::keyPressEvent(event);
}

// ---- TF_Set_Initialization

TF_Set_Initialization::TF_Set_Initialization(QWidget* parent)
    : FormBase(QStringLiteral("F_Set_Initialization"), QStringLiteral("系统初始化"), parent)
{
    setWindowFlags(kFixed);
    auto* column = new QVBoxLayout(this);
    auto* warning = new QLabel(QStringLiteral("初始化数据库之前请先备份数据库"), this);
    warning->setObjectName(QStringLiteral("Label1"));
    warning->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    column->addWidget(warning);
    RadioButton1 = makeRadioButton(this, QStringLiteral("RadioButton1"),
                                   QStringLiteral("清除所有信息，只保留基本信息"));
    RadioButton2 = makeRadioButton(this, QStringLiteral("RadioButton2"),
                                   QStringLiteral("清除所有信息，只保留admin用户"));
    RadioButton3 = makeRadioButton(this, QStringLiteral("RadioButton3"),
                                   QStringLiteral("清除所有营业数据，保留库存数据"));
    RadioButton4 = makeRadioButton(this, QStringLiteral("RadioButton4"), QStringLiteral("清除指定时间段的营业数据"));
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3, RadioButton4}) column->addWidget(r);
    RadioButton1->setChecked(true);
    auto* dates = new QHBoxLayout;
    DateTimePicker1 = makeDateEdit(this, QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = makeDateEdit(this, QStringLiteral("DateTimePicker2"));
    dates->addSpacing(20);
    dates->addWidget(new QLabel(QStringLiteral("营业时间"), this));
    dates->addWidget(DateTimePicker1);
    dates->addWidget(new QLabel(QStringLiteral("至"), this));
    dates->addWidget(DateTimePicker2);
    dates->addStretch(1);
    column->addLayout(dates);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("确定"));
    Button2 = makeButton(this, QStringLiteral("Button2"), QStringLiteral("退出"));
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    column->addLayout(buttons);
    // The dates can be edited with the fourth choice alone. A change of choice fires toggled for
    // the button switched off and the one switched on; the function reads the current state, so
    // running twice does no harm.
    const auto follow = [this] {
        DateTimePicker1->setEnabled(RadioButton4->isChecked());
        DateTimePicker2->setEnabled(RadioButton4->isChecked());
    };
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
        connect(r, &QRadioButton::toggled, this, follow);
    // The first choice was ticked before the signals were connected, so the starting state has to
    // be set by hand.
    follow();
    connect(Button1, &QPushButton::clicked, this, &TF_Set_Initialization::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

// The function is shared by all instances, and a later call replaces the earlier one. Whatever it
// captures must live as long as it may be called.
void TF_Set_Initialization::setReloadAfterClearing(std::function<void()> reload)
{
    reloadAfterClearing() = std::move(reload);
}

// The number is passed on to both the question and the server, so it must keep matching the order
// of the buttons. Mode 1 is the fallback when none of the other three is ticked.
int TF_Set_Initialization::mode() const
{
    if (RadioButton2->isChecked()) return 2;
    if (RadioButton3->isChecked()) return 3;
    if (RadioButton4->isChecked()) return 4;
    return 1;
}

void TF_Set_Initialization::Button1Click()
{
    // Read once, so the mode the operator confirms is the mode that is sent.
    const int zt = mode();
    // What is cleared cannot come back: the operator confirms the mode first.
    if (!ui::confirm(settings::initializationQuestion(zt))) return;
    const QString f = QStringLiteral("yyyy-MM-dd");
    // Both dates go along in every mode, even while their boxes are disabled. The fixed pattern
    // pads month and day to two digits and does not depend on the regional settings.
    const QString rq1 = DateTimePicker1->date().toString(f);
    const QString rq2 = DateTimePicker2->date().toString(f);
    PublicState& s = pub();
    if (!callServerChecked(
            [&] { return s._Server->Update_Initialization(s.Client_Database, s.Result_Str, zt, rq1, rq2, s.U_Name); }))
        return;
    // Mode 2 alone refreshes what this running program holds: first the plugged-in reload, if one
    // was set, then the warehouses. Both must come after the server call, or they would read the
    // data from before the clearing.
    if (zt == 2) {
        if (reloadAfterClearing()) reloadAfterClearing()();
        Get_Ware();
    }
    ui::info(QStringLiteral("初始化数据库完成，请重新启动软件，以免数据出错！"));
    accept();
}

// ---- TF_SET_UpdateDB

TF_SET_UpdateDB::TF_SET_UpdateDB(QWidget* parent)
    : FormBase(QStringLiteral("F_SET_UpdateDB"), QStringLiteral("升级数据库"), parent)
{
    setWindowFlags(kFixed);
    auto* column = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("提示：在程序的使用当中如果遇到缺少某个字段，\n\n"
                                       "或者其它的导常错误，可以使用该功能。在升级\n\n"
                                       "数据库时可能需要较长时间，请耐心等待。"),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    column->addWidget(Label1);
    Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("开始升级数据库"));
    column->addWidget(Button1, 0, Qt::AlignHCenter);
    connect(Button1, &QPushButton::clicked, this, &TF_SET_UpdateDB::Button1Click);
}

void TF_SET_UpdateDB::Button1Click()
{
    PublicState& s = pub();
    if (!callServerChecked([&] { return s._Server->Update_Data(s.Client_Database, s.Result_Str); })) return;
    // Result_Str is read after the call has returned and shown below the success text. The dialog
    // does not close itself, so the operator can leave it or run the upgrade again.
    ui::info(QStringLiteral("升级数据库完成！\r\n") + s.Result_Str);
}

// ---- TF_Report

TF_Report::TF_Report(QWidget* parent) : FormBase(QStringLiteral("F_Report"), QStringLiteral("报表设计"), parent)
{
    setWindowFlags(kFixed);
    auto* grid = new QGridLayout(this);
    int i = 0;
    for (const DesignedTemplate& t : kTemplates) {
        // The running index gives both name and place, three buttons to a row: index 7 becomes
        // Button8 in row 2, column 1, and opens bsd.qmr.
        QPushButton* b = makeButton(this, QStringLiteral("Button%1").arg(i + 1), QString::fromUtf8(t.caption));
        b->setMinimumSize(110, 30);
        grid->addWidget(b, i / 3, i % 3);
        const QString file = QString::fromLatin1(t.file) + QStringLiteral(".qmr");
        // The file name is captured by value, because the local variable ends with this loop pass
        // while the button lives on.
        connect(b, &QPushButton::clicked, this, [this, file] { designTemplate(file); });
        ++i;
    }
}

// Replaces the designer for the whole program; passing an empty function removes it, and design()
// then reports the form as missing.
void TF_Report::setDesigner(Designer designer) { designerHook() = std::move(designer); }

void TF_Report::installDesigner()
{
    setDesigner([](const QString& path, QWidget* parent) {
        report::ReportDesigner designer(path, parent);
        // The dialog is not shown for a template that failed to load. This outcome stays inside
        // the hook, as a designer returns nothing to design().
        if (!designer.isLoaded()) {
            ui::info(QStringLiteral("报表文件不能读取：") + path + QStringLiteral("\r\n") + designer.loadError());
            return;
        }
        designer.exec();
    });
}

// Takes a name with its extension, such as "rkd.qmr", and looks for it in the report folder below
// the program folder. False means the file is absent, cannot be read, or no designer is set.
bool TF_Report::designTemplate(const QString& file)
{
    const QString path = inProgramFolder(QStringLiteral("report/") + file);
    if (!QFileInfo::exists(path)) {
        ui::info(QStringLiteral("报表文件不存在：") + path);
        return false;
    }
    QString error;
    // Loading here stops an unreadable file before the designer is called, and gives the report
    // object its template. The designer itself receives the path, not this object.
    std::optional<report::Template> t = report::Template::load(path, &error);
    if (!t) {
        ui::info(QStringLiteral("报表文件不能读取：") + path + QStringLiteral("\r\n") + error);
        return false;
    }
    // The template is moved out, so t must not be used after this line. The absolute folder of the
    // file goes along with it.
    RMReport1().setTemplate(std::move(*t), QFileInfo(path).absolutePath());
    return design(path, this);
}

bool TF_Report::design(const QString& path, QWidget* parent)
{
    // Calling an empty std::function would throw, hence the test first. True tells that the
    // designer was called, not that the template was changed or saved.
    if (!designerHook()) {
        tellFormMissing(QStringLiteral("ReportDesigner"));
        return false;
    }
    designerHook()(path, parent);
    return true;
}

}   // namespace qm
