#pragma once
// What the front desk does before and around its main window: the single-instance name, the
// program's hooks into the shared core (its proxy, endpoint rule, sign-in steps and dialogs),
// the first start-up step and the splash picture.
#include <QPixmap>
#include <QString>

namespace qm::desk {

class TForm1;

inline const QString kInstanceName = QStringLiteral("Quilmar_Rilo");

// The front desk's proxy, endpoint rule, sign-in steps, the shared session dialogs and the
// connection dialog with its address locked on a single machine.
void installDeskProgram();

// The main window's panels painted at once; dates are "yyyy-mm-dd" through qm::fmt whatever
// the locale, so there is no date format to set.
void Set_Initialization(TForm1& form);

QPixmap splashPicture(const QSize& size);

}   // namespace qm::desk
