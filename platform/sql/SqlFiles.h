#pragma once
// The files of an account set beside the database connection: opening one to read only, the
// WAL's bound, the text of a full disk.
#include <QString>
#include <memory>

namespace qm::sql {

class Database;

// What the WAL is cut back to after a checkpoint has taken it all in (the journal size limit).
constexpr qint64 kWalSizeLimit = 8 * 1024 * 1024;

// Opens an existing file to read only (a check or a backup, also in a folder the server user
// may not write in, where the file is read as it stands); nothing is created or changed.
std::unique_ptr<Database> openReadOnly(const QString& path, QString* error);

// A long reader keeps the WAL from being taken in, and writes beside it grow it without end.
// Past kWalSizeLimit this tries (without waiting for readers) to take the WAL in whole and cut
// it to nothing; while a reader still needs it, it gives up at once and a later call tries
// again. For the writer, between its transactions.
void cutBackWal(Database& writer);

// The text a client is told when the disk (or the database's page limit) is full; nothing of
// the call was kept.
QString diskFullText();

}   // namespace qm::sql
