#pragma once
// Qt's own dialogs (file, colour, print, the standard buttons) in Chinese, as the programs
// are: every program calls this once, right after creating its application object.

namespace qm::ui {

// Loads Qt's Simplified Chinese translation of qtbase from Qt's translations folder (Debian:
// qt6-translations-l10n) whatever the machine's locale; false when it is not installed, and
// Qt's dialogs then stay in English.
bool installQtTranslations();

}   // namespace qm::ui
