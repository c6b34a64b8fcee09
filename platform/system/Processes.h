#pragma once

#include <QString>
#include <QStringList>

namespace qm {

// Any running process whose executable file name or whole path equals exeName without
// regard to case; "Quilmar_Tavo.exe" also finds the Linux program "Quilmar_Tavo".
bool findProcess(const QString& exeName);

// File names of the executables of the running processes (one entry per process).
QStringList runningProcessNames();

// Tests: a folder laid out as /proc (<pid>/stat, cmdline, comm) is the process table, so
// that what runs elsewhere on the machine does not count; empty: /proc again.
void setProcessTableForTesting(const QString& root);

// Starts a program of the program folder by its name (".exe" dropped), detached; never
// looks in the search path. False, and nothing started, when the name is not a plain file
// name or the file is missing or not executable.
bool startProgram(const QString& programName, const QStringList& args = {});

// Opens a file or URL with the desktop's handler (xdg-open); false when there is none.
bool openDocument(const QString& pathOrUrl);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case.
QString newGuid();

}   // namespace qm
