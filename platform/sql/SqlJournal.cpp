/*
 * Puts a layer in front of SQLite's default file layer and makes it the default in turn. layerOpen
 * decides per file: a statement's or temporary database's journal gets a JournalFile whose methods
 * forward to the stock file behind it, and other files go to the stock layer untouched. Forwarding
 * changes writes, which are cut into pieces, and mapping, which is left out where the stock file
 * has none. install fills the three globals that the callbacks rely on.
 */
#include "platform/sql/SqlJournal.h"
#include <sqlite3.h>
#include <algorithm>

namespace qm::sql {

namespace {

// The longest write passed on to the stock layer in one call.
constexpr int kLongestJournalWrite = 64 * 1024;

// A journal's temporary file: our methods in front, the stock layer's file behind.
struct JournalFile {
    // Must stay the first member: SQLite holds the file as a sqlite3_file*, and realOf casts that
    // pointer back to JournalFile.
    sqlite3_file base;
    // Points into the same block, right behind this struct. SQLite allocates and frees that block,
    // so nothing here is deleted.
    sqlite3_file* real;
};

sqlite3_vfs* g_stock = nullptr;
sqlite3_vfs g_layer;
sqlite3_io_methods g_methods;

sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<JournalFile*>(f)->real; }

// The stock file is closed only if its open left methods on it; the wrapper's own pointer is
// cleared whatever the result, which marks the file as closed.
int journalClose(sqlite3_file* f)
{
    sqlite3_file* r = realOf(f);
    const int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}

int journalRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset)
{
    sqlite3_file* r = realOf(f);
    return r->pMethods->xRead(r, buffer, amount, offset);
}

// Moves buffer and offset on together, at most kLongestJournalWrite at a time: 150000 bytes at
// offset 0 go out as 65536 at 0, 65536 at 65536 and 18928 at 131072. The first error is returned
// at once, with the earlier pieces already in the file. An amount of 0 writes nothing and
// succeeds.
int journalWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset)
{
    sqlite3_file* r = realOf(f);
    const char* at = static_cast<const char*>(buffer);
    while (amount > 0) {
        const int piece = std::min(amount, kLongestJournalWrite);
        const int rc = r->pMethods->xWrite(r, at, piece, offset);
        if (rc != SQLITE_OK) return rc;
        at += piece;
        offset += piece;
        amount -= piece;
    }
    return SQLITE_OK;
}

int journalTruncate(sqlite3_file* f, sqlite3_int64 size) { return realOf(f)->pMethods->xTruncate(realOf(f), size); }
int journalSync(sqlite3_file* f, int flags) { return realOf(f)->pMethods->xSync(realOf(f), flags); }
int journalFileSize(sqlite3_file* f, sqlite3_int64* size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); }
int journalLock(sqlite3_file* f, int level) { return realOf(f)->pMethods->xLock(realOf(f), level); }
int journalUnlock(sqlite3_file* f, int level) { return realOf(f)->pMethods->xUnlock(realOf(f), level); }
int journalReserved(sqlite3_file* f, int* out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); }
int journalControl(sqlite3_file* f, int op, void* arg) { return realOf(f)->pMethods->xFileControl(realOf(f), op, arg); }
int journalSectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int journalDevice(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }
int journalShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out)
{
    return realOf(f)->pMethods->xShmMap(realOf(f), page, size, extend, out);
}
int journalShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void journalShmBarrier(sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); }
int journalShmUnmap(sqlite3_file* f, int deleteFlag) { return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag); }
// A sorter's temporary file may be mapped where the stock file can be; else it is read.
int journalFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out)
{
    sqlite3_file* r = realOf(f);
    // The version is tested first, since a methods table older than version 3 has no xFetch field
    // to look at. A null *out with SQLITE_OK tells SQLite to use xRead instead.
    if (r->pMethods->iVersion < 3 || !r->pMethods->xFetch) {
        *out = nullptr;
        return SQLITE_OK;
    }
    return r->pMethods->xFetch(r, offset, amount, out);
}
int journalUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* at)
{
    sqlite3_file* r = realOf(f);
    return r->pMethods->iVersion < 3 || !r->pMethods->xUnfetch ? SQLITE_OK : r->pMethods->xUnfetch(r, offset, at);
}

int layerOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    // The journals SQLite keeps in memory up to the bound (a statement's, a temporary
    // database's, which a sorter's files are opened as); every other file is opened by the
    // stock layer in place, with its own methods.
    if (!(flags & (SQLITE_OPEN_SUBJOURNAL | SQLITE_OPEN_TEMP_JOURNAL)))
        return g_stock->xOpen(g_stock, name, f, flags, outFlags);
    auto* file = reinterpret_cast<JournalFile*>(f);
    // The stock file's space begins straight after the wrapper; install sizes szOsFile for both.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->real->pMethods = nullptr;
    const int rc = g_stock->xOpen(g_stock, name, file->real, flags, outFlags);
    // SQLite calls xClose only on a file whose pMethods is set, so after a failed open
    // journalClose does not run.
    f->pMethods = rc == SQLITE_OK ? &g_methods : nullptr;
    return rc;
}

// The forwarders pass g_stock rather than the object they are called with, because the stock
// methods expect their own object and its data.
int layerDelete(sqlite3_vfs*, const char* name, int syncDir) { return g_stock->xDelete(g_stock, name, syncDir); }
int layerAccess(sqlite3_vfs*, const char* name, int flags, int* out)
{
    return g_stock->xAccess(g_stock, name, flags, out);
}
int layerFullPath(sqlite3_vfs*, const char* name, int n, char* out)
{
    return g_stock->xFullPathname(g_stock, name, n, out);
}
void* layerDlOpen(sqlite3_vfs*, const char* name) { return g_stock->xDlOpen(g_stock, name); }
void layerDlError(sqlite3_vfs*, int n, char* out) { g_stock->xDlError(g_stock, n, out); }
void (*layerDlSym(sqlite3_vfs*, void* h, const char* symbol))(void) { return g_stock->xDlSym(g_stock, h, symbol); }
void layerDlClose(sqlite3_vfs*, void* h) { g_stock->xDlClose(g_stock, h); }
int layerRandomness(sqlite3_vfs*, int n, char* out) { return g_stock->xRandomness(g_stock, n, out); }
int layerSleep(sqlite3_vfs*, int micro) { return g_stock->xSleep(g_stock, micro); }
int layerCurrentTime(sqlite3_vfs*, double* out) { return g_stock->xCurrentTime(g_stock, out); }
int layerLastError(sqlite3_vfs*, int n, char* out) { return g_stock->xGetLastError(g_stock, n, out); }
int layerCurrentTime64(sqlite3_vfs*, sqlite3_int64* out) { return g_stock->xCurrentTimeInt64(g_stock, out); }

bool install()
{
    // Has to come first: SQLite refuses this setting once it is initialised, and sqlite3_vfs_find
    // initialises it.
    if (sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, kStatementJournalInMemory) != SQLITE_OK) return false;
    // Taken before the layer is registered as default; looked up afterwards, it would be the layer
    // itself, and its calls would forward to themselves without end.
    g_stock = sqlite3_vfs_find(nullptr);
    // xCurrentTimeInt64, which the layer forwards, exists from version 2 on.
    if (!g_stock || g_stock->iVersion < 2) return false;
    g_methods = {};
    g_methods.iVersion = 3;
    g_methods.xClose = journalClose;
    g_methods.xRead = journalRead;
    g_methods.xWrite = journalWrite;
    g_methods.xTruncate = journalTruncate;
    g_methods.xSync = journalSync;
    g_methods.xFileSize = journalFileSize;
    g_methods.xLock = journalLock;
    g_methods.xUnlock = journalUnlock;
    g_methods.xCheckReservedLock = journalReserved;
    g_methods.xFileControl = journalControl;
    g_methods.xSectorSize = journalSectorSize;
    g_methods.xDeviceCharacteristics = journalDevice;
    g_methods.xShmMap = journalShmMap;
    g_methods.xShmLock = journalShmLock;
    g_methods.xShmBarrier = journalShmBarrier;
    g_methods.xShmUnmap = journalShmUnmap;
    g_methods.xFetch = journalFetch;
    g_methods.xUnfetch = journalUnfetch;
    g_layer = {};
    g_layer.iVersion = 2;
    g_layer.szOsFile = int(sizeof(JournalFile)) + g_stock->szOsFile;
    g_layer.mxPathname = g_stock->mxPathname;
    g_layer.zName = "qm-journal";
    g_layer.xOpen = layerOpen;
    g_layer.xDelete = layerDelete;
    g_layer.xAccess = layerAccess;
    g_layer.xFullPathname = layerFullPath;
    g_layer.xDlOpen = layerDlOpen;
    g_layer.xDlError = layerDlError;
    g_layer.xDlSym = layerDlSym;
    g_layer.xDlClose = layerDlClose;
    g_layer.xRandomness = layerRandomness;
    g_layer.xSleep = layerSleep;
    g_layer.xCurrentTime = layerCurrentTime;
    g_layer.xGetLastError = layerLastError;
    g_layer.xCurrentTimeInt64 = layerCurrentTime64;
    // The 1 makes the layer the default, so connections opened without naming a VFS go through it.
    return sqlite3_vfs_register(&g_layer, 1) == SQLITE_OK;
}

}   // namespace

bool configureSqlite()
{
    // A static local runs install once even when several threads call; later calls get the first
    // result, and a failure is not retried.
    static const bool configured = install();
    return configured;
}

}   // namespace qm::sql
