#pragma once

#include <QString>

namespace qm {

// Folder of the running executable, never the current directory: the programs keep their
// ini files beside themselves and may be started from anywhere.
QString programFolder();

// Tests point the program folder at a temp folder; "" restores the real one.
void setProgramFolderForTesting(const QString& folder);

// programFolder() + "/" + fileName
QString inProgramFolder(const QString& fileName);

}   // namespace qm
