#include "server/app/ServerApp.h"
#include <QCoreApplication>
#include <malloc.h>
#include <sys/stat.h>

int main(int argc, char** argv)
{
    // A query reply builds and frees a cell for every value and a packet of megabytes. Giving
    // that memory back to the system after each call, only to fault it in page by page on the
    // next one, cost more than reading the rows: freed memory is kept for reuse instead.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
    // Account sets, their journals and backups are the server user's alone.
    ::umask(077);
    QCoreApplication app(argc, argv);
    return qm::server::runServerProgram(QCoreApplication::arguments());
}
