#include "services/com_port_commands.h"

#include "core/developer_log.h"
#include "core/health_counters.h"
#include "serial_port/serial_port.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QStringList>

#include <stdexcept>

namespace marlowen {

namespace {

// The controller's line: 9600 8N1, no software flow control, RTS and DTR held on,
// CTS and DSR ignored.
constexpr plugins::SerialLineSettings kLineSettings{
    .baudRate = 9600,
    .dataBits = 8,
    .stopBits = 1,
    .parity = false,
    .xonXoff = false,
    .rtsOn = true,
    .dtrOn = true,
    .ctsIgnored = true,
    .dsrIgnored = true,
};

// One byte per character: the low eight bits of its code.
QByteArray wireBytes(const QString& command)
{
    QByteArray bytes;
    bytes.reserve(command.size());
    for (const QChar c : command) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
    }
    return bytes;
}

} // namespace

ComPortCommands::ComPortCommands(QString portName, QObject* parent, MonotonicClock clock)
    : QObject{parent}
    , portName_{std::move(portName)}
    , clock_{clock ? std::move(clock) : MonotonicClock{[] { return QDeadlineTimer::current().deadline(); }}}
{
}

ComPortCommands::~ComPortCommands() = default;

QString ComPortCommands::upCommand(int state, qint64 number)
{
    return QStringLiteral("F%1C%2;").arg(number).arg(state);
}

QString ComPortCommands::downCommand(int state, qint64 number)
{
    // The down group is the channel with a 0 appended ("%10" would be read as placeholder 10).
    return QStringLiteral("F%1%2C%3;").arg(number).arg(0).arg(state);
}

QString ComPortCommands::allCommand(int state)
{
    return QStringLiteral("F999C%1;").arg(state);
}

void ComPortCommands::initPort()
{
    if (initialized_) {
        return;
    }
    initialized_ = true;
    if (const auto failure = openPort(!configured_)) {
        devLog(bracketed(*failure));
    }
    if (auto* application = qGuiApp) {
        applicationState_ = QGuiApplication::applicationState();
        // Never disconnected: the link follows the application's active state for the whole run.
        connect(application, &QGuiApplication::applicationStateChanged, this, &ComPortCommands::onApplicationStateChanged);
    }
}

std::optional<QString> ComPortCommands::openPort(bool applySettings)
{
    QString error;
    if (port_ == nullptr) {
        // A device that was absent when the link started is looked up again.
        port_ = plugins::SerialPort::byName(portName_, &error);
        if (port_ == nullptr) {
            return QStringLiteral("%1: %2").arg(portName_, error);
        }
    }
    if (!port_->open(plugins::SerialPort::Mode::Write, &error)) {
        return QStringLiteral("%1: %2").arg(portName_, error);
    }
    if (applySettings) {
        try {
            port_->configure(kLineSettings);
            configured_ = true;
        } catch (const plugins::SerialError& failure) {
            return QStringLiteral("%1: %2").arg(portName_, QString::fromUtf8(failure.what()));
        }
    }
    return std::nullopt;
}

void ComPortCommands::reopenIfDue()
{
    if (!initialized_ || applicationState_ != Qt::ApplicationActive || isPortOpen()) {
        return;
    }
    const qint64 now = clock_();
    if (lastReopenAt_.has_value() && now - *lastReopenAt_ < kReopenIntervalMs) {
        return;
    }
    lastReopenAt_ = now;
    // A device plugged in again starts with the system's default line: the settings go on
    // every reopen made here.
    if (const auto failure = openPort(true)) {
        if (*failure != reopenFailure_) {
            devLog(bracketed(*failure));
            reopenFailure_ = *failure;
        }
        return;
    }
    reopenFailure_.clear();
    devLog(QStringLiteral("%1: reopened").arg(portName_));
}

void ComPortCommands::onApplicationStateChanged(Qt::ApplicationState state)
{
    const Qt::ApplicationState previous = applicationState_;
    applicationState_ = state;
    if (state == Qt::ApplicationActive) {
        // On resume the port keeps what the system kept from the first configuration.
        if (!isPortOpen()) {
            if (const auto failure = openPort(!configured_)) {
                devLog(bracketed(*failure));
            }
        }
    } else if (previous == Qt::ApplicationActive && port_ != nullptr) {
        port_->close();
    }
}

bool ComPortCommands::isPortOpen() const
{
    try {
        return port_ != nullptr && port_->isOpen();
    } catch (const plugins::SerialError&) {
        return false;
    }
}

void ComPortCommands::writeCommandsUpInPort(int state, qint64 number)
{
    write(upCommand(state, number));
}

void ComPortCommands::writeCommandsDownInPort(int state, qint64 number)
{
    write(downCommand(state, number));
}

void ComPortCommands::writeCommandsDisableEnableAllInPort(int state)
{
    write(allCommand(state));
}

void ComPortCommands::write(const QString& command)
{
    // A listing failure goes to the caller as it is; the port stays as it was.
    const QStringList ports = plugins::SerialPort::listPorts();
    devLog(QStringLiteral("AvailablePort [%1]").arg(ports.join(QStringLiteral(", "))));
    devLog(QStringLiteral("Command ") + command);
    reopenIfDue();
    if (port_ == nullptr) {
        devLog(QStringLiteral("Порт закрыт"));
        return;
    }
    try {
        if (!port_->isOpen()) {
            devLog(QStringLiteral("Порт закрыт"));
            return;
        }
        // A short write is not retried: the rest of the command is dropped.
        const qsizetype written = port_->writeNonBlocking(wireBytes(command));
        devLog(QStringLiteral("Write Bytes: %1").arg(written));
        healthCounters().commandWritten();
    } catch (const plugins::SerialError& error) {
        devLog(QString::fromUtf8(error.what()));
        port_->close();
        throw std::runtime_error{error.what()};
    }
}

} // namespace marlowen
