#include "assembly/app/DeskStartUp.h"
#include "assembly/app/TForm1.h"
#include "assembly/sheet/DeskSession.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/net/ui/TF_Set_Data.h"
#include "core/session/ui/SessionUi.h"
#include "core/session/ui/TF_Login.h"
#include <QLinearGradient>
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

void Set_Initialization(TForm1& form)
{
    form.Panel_Top->setAttribute(Qt::WA_OpaquePaintEvent);
}

QPixmap splashPicture(const QSize& size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(0x14, 0x5a, 0x4a));
    g.setColorAt(1, QColor(0x2f, 0xa0, 0x7c));
    p.fillRect(pm.rect(), g);
    // A mainboard's outline: this program builds computers.
    p.setPen(QPen(QColor(255, 255, 255, 50), 2));
    p.drawRoundedRect(QRect(size.width() - 190, 30, 150, 180), 8, 8);
    for (int i = 0; i < 4; ++i) p.drawRect(QRect(size.width() - 170, 50 + i * 36, 110, 18));
    QFont title;
    title.setPixelSize(32);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(36, 60, size.width() - 240, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("电脑行业前台装机"));
    QFont sub;
    sub.setPixelSize(16);
    p.setFont(sub);
    p.setPen(QColor(255, 255, 255, 210));
    p.drawText(QRect(38, 112, size.width() - 240, 28), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("配置单 · 模板 · 报价 · 装机"));
    p.fillRect(QRect(0, size.height() - 44, size.width(), 44), QColor(0, 0, 0, 60));
    return pm;
}

} // namespace qm::desk
