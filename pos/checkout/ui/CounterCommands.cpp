/*
 * Keeps a process-wide table from command name to callable, filled by the modules' register
 * functions and read when a command is run, and beside it the one pointer to the installed payment
 * channels.
 */
#include "pos/checkout/ui/CounterCommands.h"
#include "core/ui/UiService.h"
#include <QHash>

namespace qm::pos {

namespace {
QHash<QString, CounterCommand>& commands()
{
    // Built on the first call, so registering works whatever order other static objects are
    // initialised in.
    static QHash<QString, CounterCommand> all;
    return all;
}
}   // namespace

void registerCounterCommand(const QString& name, CounterCommand command)
{
    commands().insert(name, std::move(command));
}

bool hasCounterCommand(const QString& name) { return commands().contains(name); }

bool runCounterCommand(const QString& name, TForm1& form)
{
    const auto it = commands().constFind(name);
    // A name registered with an empty function counts as not installed too; calling it would throw
    // std::bad_function_call.
    if (it == commands().constEnd() || !*it) {
        ui::info(QStringLiteral("该功能模块未安装"));
        return false;
    }
    (*it)(form);
    return true;
}

}   // namespace qm::pos

#include "pos/checkout/ui/PaymentChannels.h"

namespace qm::pos {

namespace {
PaymentChannels* g_channels = nullptr;
}

PaymentChannels* paymentChannels() { return g_channels; }

void setPaymentChannels(PaymentChannels* channels) { g_channels = channels; }

}   // namespace qm::pos
