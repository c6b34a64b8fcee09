/*
 * Loads the Chinese qtbase texts from Qt's translations folder and installs them on the running
 * application, returning false without an application object or the texts.
 */
#include "core/ui/widgets/QtTranslations.h"
#include <QCoreApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace qm::ui {

bool installQtTranslations()
{
    auto* app = QCoreApplication::instance();
    if (!app) return false;
    // Owned by the application, because installTranslator does not take ownership.
    auto* translator = new QTranslator(app);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          folder)) {
        qWarning().noquote() << "Qt's Chinese translations not found in" << folder << "(install qt6-translations-l10n)";
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}   // namespace qm::ui
