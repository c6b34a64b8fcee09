#include "server/app/ServerApp.h"
#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return qm::server::runServerProgram(QCoreApplication::arguments());
}
