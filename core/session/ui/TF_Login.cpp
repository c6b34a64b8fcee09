/*
 * Draws the sign-in window and turns a name and a password into a signed-in operator. The
 * constructor loads the operators into the shared data set CDS_Czy and copies their names into the
 * combo box; showBranch and the sign-in step then look the chosen name up in that same data set. A
 * refused sign-in keeps the dialog open with the focus where the input must change. Leaving goes
 * through done, which treats start-up and shift handover differently.
 */
#include "core/session/ui/TF_Login.h"
#include "core/forms/Widgets.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm {

namespace {
// Read when a dialog is built and again at each sign-in click, so it has to be set before the
// first dialog. Each member is tested by itself: a program may replace one step and keep the
// other.
LoginSteps g_steps;
const QSize kLoginSize(520, 330);
const int kBannerHeight = 120;
}   // namespace

void setLoginSteps(LoginSteps steps) { g_steps = std::move(steps); }

QImage loginBackground(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient body(0, 0, 0, size.height());
    body.setColorAt(0, QColor(0xf4, 0xf8, 0xfd));
    body.setColorAt(1, QColor(0xd9, 0xe6, 0xf5));
    p.fillRect(image.rect(), body);

    const QRect banner(0, 0, size.width(), kBannerHeight);
    QLinearGradient top(0, 0, size.width(), kBannerHeight);
    top.setColorAt(0, QColor(0x1d, 0x4e, 0x89));
    top.setColorAt(1, QColor(0x3a, 0x8f, 0xd6));
    p.fillRect(banner, top);
    p.setPen(QColor(255, 255, 255, 40));
    // Slanted hairlines, each rising 120 pixels over 120. The start at -120 lets the first one end
    // in the top left corner; at a width of 520 the last starts at 504, which makes 25 lines and
    // leaves no bare corner.
    for (int x = -kBannerHeight; x < size.width(); x += 26) p.drawLine(x, kBannerHeight, x + kBannerHeight, 0);

    QFont title = p.font();
    title.setPixelSize(28);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(banner.adjusted(0, 18, 0, -40), Qt::AlignCenter, QStringLiteral("云岚电脑销售管理系统"));
    QFont sub = p.font();
    sub.setPixelSize(15);
    sub.setBold(false);
    p.setFont(sub);
    p.setPen(QColor(0xdc, 0xea, 0xfa));
    p.drawText(banner.adjusted(0, 70, 0, -8), Qt::AlignCenter, QStringLiteral("用户登录"));

    p.setPen(QColor(0x8a, 0xa4, 0xc4));
    // drawRect reaches one pixel past the rectangle's width and height, so without the -1 the
    // right and bottom edges would fall outside the image.
    p.drawRect(image.rect().adjusted(0, 0, -1, -1));
    return image;
}

TF_Login::TF_Login(int tag, QWidget* parent)
    : FormBase(QStringLiteral("F_Login"), QStringLiteral("用户登录"), parent), Tag(tag)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setFixedSize(kLoginSize);

    auto* outer = new QVBoxLayout(this);
    // The top margin of 120 + 22 = 142 keeps the fields clear of the painted banner.
    outer->setContentsMargins(70, kBannerHeight + 22, 70, 16);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(12);
    grid->addWidget(new QLabel(QStringLiteral("操作员："), this), 0, 0);
    AdvComboBox1 = makeComboBox(this, QStringLiteral("AdvComboBox1"), ComboStyle::DropDown);
    grid->addWidget(AdvComboBox1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("密  码："), this), 1, 0);
    AdvEdit1 = makePasswordEdit(this, QStringLiteral("AdvEdit1"));
    grid->addWidget(AdvEdit1, 1, 1);
    Label4 = new QLabel(QStringLiteral("所属分店：总店"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    grid->addWidget(Label4, 2, 1);
    grid->setColumnStretch(1, 1);
    outer->addLayout(grid);
    outer->addStretch(1);

    auto* buttons = new QHBoxLayout;
    AdvShapeButton1 = makePictureButton(this, QStringLiteral("AdvShapeButton1"),
                                        style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("登录系统"),
                                        QStringLiteral("登录"));
    AdvShapeButton2 = makePictureButton(this, QStringLiteral("AdvShapeButton2"),
                                        style()->standardIcon(QStyle::SP_DialogCancelButton),
                                        QStringLiteral("取消登录"), QStringLiteral("取消"));
    for (QToolButton* b : {AdvShapeButton1, AdvShapeButton2}) b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    buttons->addStretch(1);
    buttons->addWidget(AdvShapeButton1);
    buttons->addSpacing(24);
    buttons->addWidget(AdvShapeButton2);
    buttons->addStretch(1);
    outer->addLayout(buttons);

    setEnterChain({AdvComboBox1, AdvEdit1}, AdvShapeButton1);
    connect(AdvShapeButton1, &QToolButton::clicked, this, &TF_Login::AdvShapeButton1Click);
    connect(AdvShapeButton2, &QToolButton::clicked, this, &TF_Login::reject);
    connect(AdvComboBox1, &QComboBox::currentTextChanged, this, &TF_Login::showBranch);

    DataSet& operators = DM().CDS_Czy;
    if (g_steps.loadOperators ? g_steps.loadOperators(operators) : loadOperators(operators)) {
        const int name = operators.fieldIndex(QStringLiteral("U_Name"));
        QStringList names;
        // A list without the U_Name field gives no names, and the dialog opens with an empty box.
        // The walk leaves the shared data set's cursor past the last row, which is why done
        // locates the operator again after a cancelled handover.
        if (name >= 0)
            for (operators.first(); !operators.eof(); operators.next()) names << operators.value(name).toString();
        AdvComboBox1->addItems(names);
    }
    // Filling an empty box already makes row 0 current, and setting the same index again emits no
    // signal; the direct call makes sure the branch matches the name shown.
    if (AdvComboBox1->count() > 0) {
        AdvComboBox1->setCurrentIndex(0);
        showBranch(AdvComboBox1->currentText());
    }
    AdvComboBox1->setFocus();
}

void TF_Login::showBranch(const QString& name)
{
    const QString caption = branchCaption(DM().CDS_Czy, name);
    // An empty caption keeps the text already on the label, at first the head office from the
    // constructor.
    if (!caption.isEmpty()) Label4->setText(caption);
}

void TF_Login::AdvShapeButton1Click()
{
    const QString name = AdvComboBox1->currentText();
    const QString password = AdvEdit1->text();
    // Both variants work on the shared operator list. Done closes the dialog; a missing or unknown
    // operator sends the focus to the name, a refused password or registration to the password,
    // selected so that typing replaces it.
    switch (g_steps.signIn ? g_steps.signIn(DM().CDS_Czy, name, password) : signIn(DM().CDS_Czy, name, password)) {
    case SignInResult::Done:
        accept();
        return;
    case SignInResult::NoOperator:
    case SignInResult::UnknownOperator:
        AdvComboBox1->setFocus();
        return;
    case SignInResult::PasswordRefused:
    case SignInResult::RegistrationRefused:
        AdvEdit1->setFocus();
        AdvEdit1->selectAll();
        return;
    }
}

void TF_Login::done(int result)
{
    FormBase::done(result);
    if (result == QDialog::Accepted) return;
    if (Tag == 0) {
        endProcess();
        return;
    }
    // Shift handover left: the operator list points at the operator still signed in.
    DataSet& operators = DM().CDS_Czy;
    if (operators.active()) operators.locate(QStringLiteral("U_Name"), pub().U_Name);
}

void TF_Login::paintEvent(QPaintEvent*)
{
    // The image starts out null with size 0 x 0, so the first paint draws it. The window size is
    // fixed, so later paints reuse it.
    if (m_background.size() != size()) m_background = loginBackground(size());
    QPainter p(this);
    p.drawImage(0, 0, m_background);
}

}   // namespace qm
