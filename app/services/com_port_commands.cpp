#include "services/com_port_commands.h"

#include "core/developer_log.h"
#include "core/health_counters.h"
#include "serial_port/serial_port.h"

#include <QByteArray>
#include <QFileInfo>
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

ComPortCommands::ComPortCommands(QString portName, QObject* parent)
    : QObject{parent}, portName_{std::move(portName)}
{
    // A child, so that tests can follow its attempts.
    watch_.setParent(this);
    watch_.setObjectName(QStringLiteral("controllerWatch"));
    watch_.setInterval(kWatchIntervalMs);
    connect(&watch_, &QTimer::timeout, this, &ComPortCommands::checkPort);
    // A burst of changes (a device node, then its links) is one check, a moment later.
    portFolderChanged_.setSingleShot(true);
    portFolderChanged_.setInterval(kPortFolderSettleMs);
    connect(&portFolderChanged_, &QTimer::timeout, this, &ComPortCommands::checkPort);
    connect(&portFolder_, &QFileSystemWatcher::directoryChanged, this, [this] {
        if (watching()) {
            portFolderChanged_.start();
        }
    });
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
    if (const auto failure = openPort()) {
        if (isPortOpen()) {
            devLog(bracketed(QStringLiteral("%1: %2").arg(portName_, *failure)));
        } else {
            wentAway(*failure);
        }
    }
    publishPortState();
    if (auto* application = qGuiApp) {
        applicationState_ = QGuiApplication::applicationState();
        // Never disconnected: the link follows the application's active state for the whole run.
        connect(application, &QGuiApplication::applicationStateChanged, this, &ComPortCommands::onApplicationStateChanged);
    }
    if (watching()) {
        watch_.start();
        followPortFolder();
    }
}

bool ComPortCommands::watching() const
{
    return initialized_ && applicationState_ == Qt::ApplicationActive;
}

std::optional<QString> ComPortCommands::openPort()
{
    QString error;
    if (port_ == nullptr) {
        // A device that was absent when the link started is looked up again.
        port_ = plugins::SerialPort::byName(portName_, &error);
        if (port_ == nullptr) {
            return error;
        }
    }
    if (!port_->open(plugins::SerialPort::Mode::Write, &error)) {
        return error;
    }
    // Every open: a device plugged in again starts with the system's default line.
    try {
        port_->configure(kLineSettings);
    } catch (const plugins::SerialError& failure) {
        // Left open, as when the link starts: commands still go out on the line as it is.
        return QString::fromUtf8(failure.what());
    }
    return std::nullopt;
}

void ComPortCommands::closePort()
{
    if (port_ != nullptr) {
        port_->close();
    }
    publishPortState();
}

void ComPortCommands::wentAway(const QString& reason)
{
    // One line per absence, however many attempts it takes to end.
    if (!awayReason_.isEmpty()) {
        return;
    }
    awayReason_ = reason;
    awayFor_.start();
    devLog(bracketed(QStringLiteral("%1: %2").arg(portName_, reason)));
}

bool ComPortCommands::closeIfLineLost()
{
    if (!isPortOpen()) {
        return false;
    }
    const QString lost = port_->lineLost();
    if (lost.isEmpty()) {
        return false;
    }
    closePort();
    wentAway(lost);
    return true;
}

bool ComPortCommands::reopen()
{
    const auto failure = openPort();
    publishPortState();
    if (!isPortOpen()) {
        wentAway(failure.value_or(QStringLiteral("not open")));
        return false;
    }
    return welcomeBack(failure);
}

bool ComPortCommands::welcomeBack(const std::optional<QString>& configureFailure)
{
    if (configureFailure.has_value()) {
        devLog(bracketed(QStringLiteral("%1: %2").arg(portName_, *configureFailure)));
    }
    if (!awayReason_.isEmpty()) {
        devLog(QStringLiteral("%1: reopened (away %2 s: %3)").arg(portName_).arg(awayFor_.elapsed() / 1000).arg(awayReason_));
        awayReason_.clear();
    }
    sendModelState();
    return isPortOpen();
}

void ComPortCommands::sendModelState()
{
    const QStringList commands = modelState_.commands();
    if (commands.isEmpty()) {
        return;
    }
    // One write: the controller reads the commands by their semicolons.
    const QString text = commands.join(QString{});
    devLog(QStringLiteral("Command ") + text);
    try {
        const qsizetype written = port_->writeNonBlocking(wireBytes(text));
        devLog(QStringLiteral("Write Bytes: %1").arg(written));
        countWritten(commands, written);
    } catch (const plugins::SerialError& error) {
        // Gone again at once: the watch tries later; no retry here, so a flapping line
        // cannot keep the UI thread in a loop.
        closePort();
        wentAway(QString::fromUtf8(error.what()));
    }
}

void ComPortCommands::countWritten(const QStringList& commands, qsizetype bytesTaken)
{
    quint64 complete = 0;
    qsizetype end = 0;
    for (const QString& command : commands) {
        end += command.size();
        if (end > bytesTaken) {
            break;
        }
        ++complete;
    }
    if (complete > 0) {
        commandsWritten_ += complete;
        healthCounters().commandsWritten(complete);
        Q_EMIT commandsWrittenChanged(commandsWritten_);
    }
}

void ComPortCommands::followPortFolder()
{
    const QFileInfo path{portName_};
    if (!path.isAbsolute() || !portFolder_.directories().isEmpty()) {
        return;
    }
    if (const QString folder = path.absolutePath(); QFileInfo{folder}.isDir()) {
        portFolder_.addPath(folder);
    }
}

void ComPortCommands::checkPort()
{
    if (!watching()) {
        return;
    }
    followPortFolder();
    closeIfLineLost();
    if (!isPortOpen()) {
        reopen();
    }
}

void ComPortCommands::publishPortState()
{
    const bool open = isPortOpen();
    if (open != portOpen_) {
        portOpen_ = open;
        Q_EMIT portOpenChanged(open);
    }
}

void ComPortCommands::onApplicationStateChanged(Qt::ApplicationState state)
{
    const Qt::ApplicationState previous = applicationState_;
    applicationState_ = state;
    if (state == Qt::ApplicationActive) {
        // The controller may have been unplugged or switched off meanwhile: the port is
        // checked, opened if need be and given the model's state.
        closeIfLineLost();
        if (!isPortOpen()) {
            reopen();
        }
        if (initialized_) {
            watch_.start();
            followPortFolder();
        }
    } else {
        watch_.stop();
        portFolderChanged_.stop();
        if (previous == Qt::ApplicationActive && port_ != nullptr) {
            closePort();
        }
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
    // Kept whether or not it reaches the controller now: a controller that comes back is
    // given the screens' state, this command included.
    modelState_.record(command);
    if (watching()) {
        // A controller plugged in again gets this command without waiting for the watch.
        if (!isPortOpen() && reopen()) {
            return; // the model's state went out, this command last
        }
    }
    if (!isPortOpen()) {
        devLog(QStringLiteral("Порт закрыт"));
        return;
    }
    try {
        // A short write is not retried: the rest of the command is dropped.
        const qsizetype written = port_->writeNonBlocking(wireBytes(command));
        devLog(QStringLiteral("Write Bytes: %1").arg(written));
        countWritten({command}, written);
    } catch (const plugins::SerialError& error) {
        closePort();
        const QString reason = QString::fromUtf8(error.what());
        const QString failure = QStringLiteral("%1: %2").arg(portName_, reason);
        // Away from now on; the caller logs the failure unless the controller is back at once.
        awayReason_ = reason;
        awayFor_.start();
        // A stale handle (the device gone, perhaps back already under the same name): the
        // port is opened again and the command goes out once more, with the model's state.
        if (error.deviceGone() && watching()) {
            const auto configureFailure = openPort();
            publishPortState();
            if (isPortOpen()) {
                devLog(bracketed(failure));
                if (welcomeBack(configureFailure)) {
                    return;
                }
            }
        }
        throw std::runtime_error{failure.toStdString()};
    }
}

} // namespace marlowen
