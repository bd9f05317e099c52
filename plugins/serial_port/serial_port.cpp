/*
 * Wraps one libserialport handle from lookup to release: byName() obtains it, open() and
 * configure() make it usable, writeNonBlocking() sends, and the destructor closes and frees it.
 * Whether the port is open is not stored here but read from the library's descriptor each time.
 * Lookup and opening report failure through a return value and an optional text, while the other
 * calls that can fail throw SerialError by way of throwIfFailed().
 */
#include "serial_port/serial_port.h"

#include <libserialport.h>

#include <QByteArray>

#include <algorithm>
#include <array>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <poll.h>
#include <sys/stat.h>
#endif

namespace marlowen::plugins {

namespace {

// The library hands out an allocated message, so it is copied into a QString before being freed.
// Call this straight after the failing call, since later system calls may replace the error.
QString lastErrorText()
{
    char* message = sp_last_error_message();
    QString text = QString::fromLocal8Bit(message != nullptr ? message : "unknown serial error").trimmed();
    sp_free_error_message(message);
    return text;
}

// Anything but SP_OK counts as failure here, so a positive result such as a byte count must not be
// passed in.
void throwIfFailed(sp_return result)
{
    if (result == SP_OK) {
        return;
    }
    if (result == SP_ERR_FAIL) {
        throw SerialError::last();
    }
    // Argument, memory and support errors carry no system error code.
    const char* what = result == SP_ERR_ARG ? "invalid argument" : result == SP_ERR_MEM ? "out of memory"
                                                                                        : "not supported";
    throw SerialError(QString::fromLatin1(what), 0);
}

QByteArray libraryName(const QString& name)
{
    const QByteArray path = name.toLocal8Bit();
#ifdef Q_OS_LINUX
    // For example, "/tmp/ttyA" becomes "/dev/../../../tmp/ttyA". With "/dev/" cut off, the rest
    // climbs three levels out of /sys/class/tty to the root and arrives at /tmp/ttyA; opened as it
    // stands, it also resolves there, because ".." at the root stays at the root.
    if (path.startsWith('/') && !path.startsWith("/dev/")) {
        return QByteArrayLiteral("/dev/../../..") + path;
    }
#endif
    return path;
}

} // namespace

SerialError::SerialError(const QString& message, int osCode)
    : std::runtime_error{QStringLiteral("%1 (error %2)").arg(message).arg(osCode).toStdString()}, osCode_{osCode}
{
}

bool SerialError::deviceGone() const noexcept
{
#ifdef Q_OS_WIN
    // ERROR_BAD_COMMAND, ERROR_GEN_FAILURE, ERROR_OPERATION_ABORTED, ERROR_DEVICE_NOT_CONNECTED
    constexpr std::array kGone{22, 31, 995, 1167};
#else
    constexpr std::array kGone{EIO, ENXIO, ENODEV};
#endif
    // Errors built with code 0, such as an invalid argument, match no entry and so never count as
    // a lost device.
    return std::find(kGone.begin(), kGone.end(), osCode_) != kGone.end();
}

SerialError SerialError::last()
{
    return SerialError(lastErrorText(), sp_last_error_code());
}

SerialPort::SerialPort(QString name, sp_port* port)
    : name_{std::move(name)}, port_{port}
{
}

SerialPort::~SerialPort()
{
    // Freeing the port structure does not close its descriptor, so closing has to come first.
    close();
    sp_free_port(port_);
}

std::unique_ptr<SerialPort> SerialPort::byName(const QString& name, QString* error)
{
    sp_port* port = nullptr;
    if (sp_get_port_by_name(libraryName(name).constData(), &port) != SP_OK || port == nullptr) {
        if (error != nullptr) {
            *error = lastErrorText();
        }
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique here. The object keeps the name
    // as asked for, not the rewritten path.
    return std::unique_ptr<SerialPort>{new SerialPort(name, port)};
}

QStringList SerialPort::listPorts()
{
    sp_port** ports = nullptr;
    throwIfFailed(sp_list_ports(&ports));
    QStringList names;
    // The library ends the list with a null pointer. The names are copied out because freeing the
    // list frees the ports with it.
    for (sp_port** port = ports; *port != nullptr; ++port) {
        names << QString::fromLocal8Bit(sp_get_port_name(*port));
    }
    sp_free_port_list(ports);
    return names;
}

bool SerialPort::open(Mode mode, QString* error)
{
    if (isOpen()) {
        return true; // a second sp_open would leak the descriptor it holds
    }
    const sp_mode libraryMode = mode == Mode::Read ? SP_MODE_READ : mode == Mode::Write ? SP_MODE_WRITE
                                                                                        : SP_MODE_READ_WRITE;
    if (sp_open(port_, libraryMode) != SP_OK) {
        if (error != nullptr) {
            *error = QStringLiteral("%1 (error %2)").arg(lastErrorText()).arg(sp_last_error_code());
        }
        return false;
    }
    return true;
}

void SerialPort::close()
{
    int fd = -1;
    // A closed port yields no valid descriptor and is skipped, so closing twice, or explicitly and
    // then in the destructor, is harmless.
    if (sp_get_port_handle(port_, &fd) == SP_OK && fd > 0) {
        sp_close(port_);
    }
}

int SerialPort::handle() const
{
    int fd = -1;
    throwIfFailed(sp_get_port_handle(port_, &fd));
    return fd;
}

QString SerialPort::lineLost() const
{
#ifdef Q_OS_UNIX
    int fd = -1;
    if (sp_get_port_handle(port_, &fd) != SP_OK || fd <= 0) {
        return {};
    }
    // A hung-up terminal reports POLLHUP whatever is asked for.
    pollfd watched{fd, POLLOUT, 0};
    // The zero timeout makes poll return at once. A healthy line may answer with POLLOUT alone,
    // which the mask removes.
    if (::poll(&watched, 1, 0) > 0 && (watched.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        return QStringLiteral("the line hung up");
    }
    // Only a path can be compared; a missing path alone is no proof (a by-id link is
    // recreated while the device stays), a different device is.
    struct stat opened {};
    struct stat named {};
    const QByteArray path = name_.toLocal8Bit();
    // fstat describes the device that was opened, stat the one the name leads to now, with links
    // followed. If the port was opened as device 188:0 and the name now leads to 188:1, the
    // numbers differ and the line counts as lost.
    if (path.startsWith('/') && ::fstat(fd, &opened) == 0 && ::stat(path.constData(), &named) == 0 && S_ISCHR(named.st_mode)
        && named.st_rdev != opened.st_rdev) {
        return QStringLiteral("%1 now leads to another device").arg(name_);
    }
#endif
    return {};
}

void SerialPort::configure(const SerialLineSettings& settings)
{
    // Settings are gathered in a separate object and reach the port only in the final
    // sp_set_config, so a value rejected before that leaves the line untouched. The owner frees
    // the object on every exit, including a throw.
    sp_port_config* config = nullptr;
    throwIfFailed(sp_new_config(&config));
    const std::unique_ptr<sp_port_config, decltype(&sp_free_config)> owner{config, &sp_free_config};
    throwIfFailed(sp_set_config_baudrate(config, settings.baudRate));
    throwIfFailed(sp_set_config_bits(config, settings.dataBits));
    throwIfFailed(sp_set_config_parity(config, settings.parity ? SP_PARITY_EVEN : SP_PARITY_NONE));
    throwIfFailed(sp_set_config_stopbits(config, settings.stopBits));
    throwIfFailed(sp_set_config_xon_xoff(config, settings.xonXoff ? SP_XONXOFF_INOUT : SP_XONXOFF_DISABLED));
    throwIfFailed(sp_set_config_rts(config, settings.rtsOn ? SP_RTS_ON : SP_RTS_OFF));
    throwIfFailed(sp_set_config_dtr(config, settings.dtrOn ? SP_DTR_ON : SP_DTR_OFF));
    throwIfFailed(sp_set_config_cts(config, settings.ctsIgnored ? SP_CTS_IGNORE : SP_CTS_FLOW_CONTROL));
    throwIfFailed(sp_set_config_dsr(config, settings.dsrIgnored ? SP_DSR_IGNORE : SP_DSR_FLOW_CONTROL));
    throwIfFailed(sp_set_config(port_, config));
}

qsizetype SerialPort::writeNonBlocking(QByteArrayView bytes)
{
    const int written = sp_nonblocking_write(port_, bytes.data(), static_cast<size_t>(bytes.size()));
    // Only negative results are errors. A short count is normal: if 100 bytes are offered and 60
    // accepted, 60 is returned and the caller must offer the last 40 again.
    if (written < 0) {
        throwIfFailed(static_cast<sp_return>(written));
    }
    return written;
}

} // namespace marlowen::plugins
