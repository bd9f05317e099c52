/*
 * Passes light commands on to the port link: each method turns its flag into 1 or 0 and hands a
 * lambda to send, which runs it at once and logs a std::exception instead of letting it reach the
 * caller.
 */
#include "services/write_port_command_cubit.h"

#include "core/developer_log.h"
#include "services/com_port_commands.h"

#include <exception>

namespace marlowen {

namespace {

int stateDigit(bool on)
{
    return on ? 1 : 0;
}

} // namespace

WritePortCommandCubit::WritePortCommandCubit(ComPortCommands& link, QObject* parent)
    : Cubit{QStringLiteral("WritePortCommandCubit"), WritePortCommandInitial{}, parent}, link_{link}
{
    link_.initPort();
}

// The lambdas capture by reference; this holds because the command runs before send returns and is
// not stored.
template <class Command>
void WritePortCommandCubit::send(Command&& command)
{
    try {
        command();
    } catch (const std::exception& error) {
        // The screen has already reacted; a lost light command is only worth a log line.
        devLog(bracketed(QString::fromUtf8(error.what())));
    }
}

void WritePortCommandCubit::writeCommandUpInPort(bool on, qint64 number)
{
    send([&] { link_.writeCommandsUpInPort(stateDigit(on), number); });
}

void WritePortCommandCubit::writeCommandDownInPort(bool on, qint64 number)
{
    send([&] { link_.writeCommandsDownInPort(stateDigit(on), number); });
}

void WritePortCommandCubit::writeCommandDisableEnableAllInPort(bool on)
{
    send([&] { link_.writeCommandsDisableEnableAllInPort(stateDigit(on)); });
    Q_EMIT allLightsSwitched(on);
}

} // namespace marlowen
