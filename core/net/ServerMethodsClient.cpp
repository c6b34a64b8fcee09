/*
 * Creates the commands behind the generated proxy methods and picks the proxy class for a program.
 * The array m_commands has one slot per MethodId; command fills a slot on the first call of its
 * method and returns the same command afterwards, so a later call skips the creation.
 */
#include "core/net/ServerMethodsClient.h"
#include "platform/rpc/Errors.h"

namespace qm {

ServerMethodsCore::ServerMethodsCore(rpc::Connection* connection)
    : ServerMethodsCore(connection, catalogue::Program::BackOffice)
{}

ServerMethodsCore::ServerMethodsCore(rpc::Connection* connection, catalogue::Program program)
    : m_connection(connection), m_program(program)
{
    // Checked at construction only; a connection closed later is not noticed here.
    if (!connection || !connection->connected())
        throw rpc::RpcError(QStringLiteral("Connection cannot be nil.  Make sure the connection has been opened."));
}

ServerMethodsCore::~ServerMethodsCore() = default;

// Counts the methods called so far, as a slot stays empty until then.
int ServerMethodsCore::commandCount() const
{
    int n = 0;
    for (const auto& c : m_commands)
        if (c) ++n;
    return n;
}

rpc::Command& ServerMethodsCore::command(catalogue::MethodId id)
{
    std::unique_ptr<rpc::Command>& slot = m_commands[std::size_t(id)];
    if (!slot) {
        slot = m_connection->createCommand();
        slot->setCommandType(rpc::kServerMethodCommandType);
        slot->setText(
            QStringLiteral("TServerMethods1.")
            + QString::fromLatin1(catalogue::method(id).name.data(), qsizetype(catalogue::method(id).name.size())));
    }
    // A command whose preparation failed is prepared again on the next call.
    if (!slot->prepared()) slot->prepare();
    return *slot;
}

std::unique_ptr<PosServerMethodsClient> makeServerMethodsClient(catalogue::Program program, rpc::Connection* connection)
{
    switch (program) {
    case catalogue::Program::BackOffice:
        return std::make_unique<TServerMethods1Client>(connection);
    case catalogue::Program::FrontDesk:
        return std::make_unique<DeskServerMethodsClient>(connection);
    case catalogue::Program::PointOfSale:
        return std::make_unique<PosServerMethodsClient>(connection);
    }
    // Reached only for a value outside the three enumerators above; it gets the back office's full
    // set.
    return std::make_unique<TServerMethods1Client>(connection);
}

}   // namespace qm
