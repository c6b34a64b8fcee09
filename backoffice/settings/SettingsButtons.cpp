/*
 * Turns rows of two constant tables into buttons and opened windows. openTarget is the entry
 * point: it tests the row's right first, then shows a message, loads a tab or runs a modal form
 * according to the row's opens value. The tables have static storage, so the spans handed out and
 * references to their rows stay valid for the whole run.
 */
#include "backoffice/settings/SettingsButtons.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/mainwindow/Pictures.h"
#include "backoffice/mainwindow/TForm1.h"
#include "core/forms/FormBase.h"
#include "core/lists/ui/TF_Ys_Set.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"
#include "core/forms/Widgets.h"
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <memory>

namespace qm::settings {

namespace {

using namespace rights;

// Both tables use these two texts. They are UTF-8 like the captions, so openTarget decodes them
// with fromUtf8; fromLatin1 would garble them.
constexpr const char* kBackupText = "请使用数据服务端备份数据库！";
constexpr const char* kRestoreText = "请使用数据服务端恢复数据库！";

// Rows are filled by position, so a field added in the middle of Target shifts every value after
// it. Trailing fields left out take the header's defaults. The AdvShapeButton11 row ends in 1,
// which lands in page and brings up the second page, while the backup rows spell out -1 and 0 only
// to reach message.
const Target kSetup[] = {
    {"AdvShapeButton1", "商品设置", &ViewGoods, "TF_Part", "F_Part", Opens::Tab},
    {"AdvShapeButton3", "供货商设置", &Suppliers, "TF_Set_Provide", "F_Set_Provide", Opens::Tab},
    {"AdvShapeButton4", "客户设置", &Customers, "TF_Set_Customer", "F_Set_Customer", Opens::Tab},
    {"AdvShapeButton5", "仓库设置", &Warehouses, "TF_Set_WareHouse", nullptr, Opens::Modal},
    {"AdvShapeButton6", "员工设置", &Staff, "TF_Set_Personnel", "F_Set_Personnel", Opens::Tab},
    {"AdvShapeButton7", "操作员设置", &Operators, "TF_Set_Use", nullptr, Opens::Modal},
    {"AdvShapeButton8", "其它设置", nullptr, "TF_Set_Other", nullptr, Opens::Modal},
    {"AdvShapeButton9", "促销方案", &Promotions, "TF_cxfa", "F_cxfa", Opens::Tab},
    {"AdvShapeButton10", "期初建账", &OpeningStock, "TF_PartBegin", nullptr, Opens::Modal},
    // The buy-one-get-one page of the promotion plans.
    {"AdvShapeButton11", "条码打印", &Promotions, "TF_cxfa", "F_cxfa", Opens::Tab, 1},
    {"AdvShapeButton12", "参数设置", &Parameters, "TF_Set_Parameter", nullptr, Opens::Modal},
    // The database is backed up and restored with the server's own tools, never by a client.
    {"AdvShapeButton13", "数据备份", &DatabaseBackup, nullptr, nullptr, Opens::Message, -1, 0, kBackupText},
    {"AdvShapeButton14", "数据恢复", &DatabaseRestore, nullptr, nullptr, Opens::Message, -1, 0, kRestoreText},
    {"AdvShapeButton15", "报表设计", &ReportDesign, "TF_Report", nullptr, Opens::Modal},
    {"AdvShapeButton16", "付款方式", &PaymentAccounts, "TF_Set_Settlement", nullptr, Opens::Modal},
    {"AdvShapeButton17", "操作日志", &ViewLog, "TF_Log", nullptr, Opens::Modal},
};

// Here control carries the Chinese caption and hint is empty. The three TF_Ys_Set rows share one
// class and differ only in tag, 1 to 3. A null right means openTarget makes no check of its own
// for that row.
const Target kOther[] = {
    {"修改密码", "", nullptr, "TF_ChangePassword", nullptr, Opens::Modal},
    {"数据备份", "", &DatabaseBackup, nullptr, nullptr, Opens::Message, -1, 0, kBackupText},
    {"数据恢复", "", &DatabaseRestore, nullptr, nullptr, Opens::Message, -1, 0, kRestoreText},
    {"本单位信息", "", &CompanyData, "TF_Company", nullptr, Opens::Modal},
    {"参数设置", "", &Parameters, "TF_Set_Parameter", nullptr, Opens::Modal},
    {"系统初始化", "", &Initialization, "TF_Set_Initialization", nullptr, Opens::Modal},
    {"报表设计", "", &ReportDesign, "TF_Report", nullptr, Opens::Modal},
    {"查看日志", "", &ViewLog, "TF_Log", nullptr, Opens::Modal},
    {"期初建账", "", &OpeningStock, "TF_PartBegin", nullptr, Opens::Modal},
    {"付款方式", "", &PaymentAccounts, "TF_Set_Settlement", nullptr, Opens::Modal},
    {"升级数据库", "", nullptr, "TF_SET_UpdateDB", nullptr, Opens::Modal},
    {"分店设置", "", &Branches, "TF_Chain", nullptr, Opens::Modal},
    {"颜色设置", "", nullptr, "TF_Ys_Set", nullptr, Opens::Modal, -1, 1},
    {"电脑配置", "", nullptr, "TF_Ys_Set", nullptr, Opens::Modal, -1, 2},
    {"型号功能", "", nullptr, "TF_Ys_Set", nullptr, Opens::Modal, -1, 3},
    {"商品调价", "", nullptr, nullptr, nullptr, Opens::Message, -1, 0, nullptr, true},
    {"账套管理", "", nullptr, nullptr, nullptr, Opens::Message, -1, 0, nullptr, true},
};

bool openTab(const Target& t)
{
    FormBase* form = Load_TabSheet(QString::fromLatin1(t.formClass), QString::fromLatin1(t.formName));
    if (!form) return false;
    // Page 0 is a real choice, so only a negative number means leave the current page alone.
    // findChild searches the whole form, and a form without a page control is simply left as it
    // is.
    if (t.page >= 0)
        if (auto* pages = form->findChild<QTabWidget*>()) pages->setCurrentIndex(t.page);
    // Hiding a tab does not renumber the others, so page values keep counting from the hidden
    // first page.
    if (t.hideFirstPage)
        if (auto* pages = form->findChild<QTabWidget*>()) pages->setTabVisible(0, false);
    return true;
}

// The unique_ptr owns the form throughout: it is destroyed when the function returns after exec,
// and a parent given below does not end up deleting it a second time.
bool openModal(const Target& t, QWidget* parent)
{
    const QString formClass = QString::fromLatin1(t.formClass);
    std::unique_ptr<FormBase> form;
    {
        // The inner block ends the busy cursor's life before exec, so it covers only the building
        // of the form and not the time the user spends in it.
        ui::BusyCursor busy;
        form.reset(createForm(formClass));
    }
    if (!form) {
        tellFormMissing(formClass);
        return false;
    }
    // Has to come before exec, which blocks until the dialog closes. A non-zero tag belongs only
    // on rows whose class is TF_Ys_Set.
    if (t.tag) TF_Ys_Set::prepare(form.get(), t.tag);
    if (parent) {
        // The flags are passed along because setParent with a parent alone clears the window flags
        // and would embed the form inside the parent instead of opening it as a dialog.
        form->setParent(parent, form->windowFlags() | Qt::Dialog);
    }
    form->exec();
    return true;
}

}   // namespace

std::span<const Target> setupButtons() { return kSetup; }
std::span<const Target> otherButtons() { return kOther; }

QToolButton* makeTargetTile(QWidget* parent, const Target& t, const QString& glyph, const QColor& colour)
{
    QToolButton* b = makePictureButton(parent, QString::fromLatin1(t.control), pictures::tileIcon(glyph, colour, 64),
                                       QString::fromUtf8(t.hint));
    b->setIconSize(QSize(64, 64));
    b->setAutoRaise(true);
    return b;
}

// Needs a row like those in kSetup, with a filled hint and a plain ASCII control; a row of kOther
// has an empty hint and would give a blank link.
QPushButton* makeTargetLink(QWidget* parent, const Target& t)
{
    auto* l = new QPushButton(QString::fromUtf8(t.hint), parent);
    l->setObjectName(QString::fromLatin1(t.control));
    l->setFlat(true);
    // Inside a dialog a push button is auto-default, so Enter could press the link; this turns
    // that off.
    l->setAutoDefault(false);
    l->setCursor(Qt::PointingHandCursor);
    l->setStyleSheet(QStringLiteral("QPushButton { color: #1a5fb4; text-decoration: underline; text-align: left; }"));
    return l;
}

bool openTarget(const Target& t, QWidget* parent)
{
    // The right is tested before anything is built, so a refused user never causes a form to be
    // created.
    if (t.right && !TestRight(*t.right)) return false;
    switch (t.opens) {
    case Opens::Message:
        if (t.message) ui::info(QString::fromUtf8(t.message));
        // A message row without text shows no box and reports false, the same answer as a refusal.
        return t.message != nullptr;
    case Opens::Tab:
        return openTab(t);
    case Opens::Modal:
        return openModal(t, parent);
    }
    return false;
}

}   // namespace qm::settings
