#pragma once
// How this process's SQLite keeps its statement journals.
//
// A statement that fires triggers inside a transaction (a ledger row with its sums, a guarded
// table) keeps the first image of every page it changes, so that it alone can be undone. SQLite
// keeps that journal in memory up to a bound and writes it to a temporary file past it. The
// bound is raised here so that a booking's statements stay in memory; a statement over a whole
// table still spills. The stock Unix file layer writes at most 128 KiB less a byte in one call
// and reports a longer write as a full disk, and a spilled journal is written in pieces of the
// bound, so the temporary files of these journals (a statement's, a temporary database's; a
// sorter's files are opened as the latter) go through a thin layer that writes in pieces it can
// take. Every other file is the stock layer's own.

namespace qm::sql {

// Bytes of a statement journal kept in memory before it goes to a temporary file.
inline constexpr int kStatementJournalInMemory = 4 * 1024 * 1024;

// Sets the library up once, before its first connection or any other call that starts it.
// False when SQLite was started elsewhere first (the bound and the layer are then not in place).
bool configureSqlite();

}   // namespace qm::sql
