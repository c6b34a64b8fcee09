// Writes the counter's shipped local file: the version table and every local migration.
#include "pos/data/LocalSchema.h"
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: pos_make_localdb <file>\n");
        return 2;
    }
    QString error;
    if (!qm::pos::createLocalFile(QString::fromLocal8Bit(argv[1]), &error)) {
        std::fprintf(stderr, "pos_make_localdb: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
