/*
 * Hooks the front desk's own settings, dialogs and sign-in functions into the shared core, and
 * supplies two start-up pieces: the top panel's paint setting and the splash picture drawn over
 * the core's background.
 */
#include "assembly/app/DeskStartUp.h"
#include "assembly/app/TForm1.h"
#include "assembly/sheet/DeskSession.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/net/ui/TF_Set_Data.h"
#include "core/session/ui/SessionUi.h"
#include "core/session/ui/TF_Login.h"
#include "core/session/ui/TF_Welcome.h"
#include <QPainter>

namespace qm::desk {

void installDeskProgram()
{
    setProgram(catalogue::Program::FrontDesk);
    installDeskEndpoint();
    installSetDataDialog(true);
    installSessionDialogs();
    LoginSteps steps;
    steps.loadOperators = [](DataSet& CDS_Czy) { return desk::loadOperators(CDS_Czy); };
    steps.signIn = [](DataSet& CDS_Czy, const QString& name, const QString& password) {
        return desk::signIn(CDS_Czy, name, password);
    };
    setLoginSteps(std::move(steps));
}

// With this attribute Qt does not erase the panel's background before a paint.
void Set_Initialization(TForm1& form) { form.Panel_Top->setAttribute(Qt::WA_OpaquePaintEvent); }

QPixmap splashPicture(const QSize& size)
{
    // The qm:: prefix is needed: the plain name would find this one-argument function, not the
    // core's.
    QPixmap pm = qm::splashPicture(size, QColor(0x14, 0x5a, 0x4a), QColor(0x2f, 0xa0, 0x7c),
                                   QStringLiteral("电脑行业前台装机"), QStringLiteral("配置单 · 模板 · 报价 · 装机"));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A mainboard's outline: this program builds computers.
    p.setPen(QPen(QColor(255, 255, 255, 50), 2));
    p.drawRoundedRect(QRect(size.width() - 190, 30, 150, 180), 8, 8);
    // Four slots at y = 50, 86, 122 and 158; the last ends at 176, inside the board's edge at 210.
    for (int i = 0; i < 4; ++i) p.drawRect(QRect(size.width() - 170, 50 + i * 36, 110, 18));
    return pm;
}

}   // namespace qm::desk
