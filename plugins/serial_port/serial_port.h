#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

struct sp_port;

namespace marlowen::plugins {

// A failure reported by the serial library: its message and the operating system's error code.
class SerialError : public std::runtime_error {
public:
    SerialError(const QString& message, int osCode);

    [[nodiscard]] int osCode() const noexcept { return osCode_; }

    // Whether the error says the device behind an open port is gone (unplugged, hung up): the
    // handle is stale, and opening the port again may reach the device plugged in since.
    [[nodiscard]] bool deviceGone() const noexcept;

    // The library's last error on this thread, as an exception.
    [[nodiscard]] static SerialError last();

private:
    int osCode_{0};
};

// Line settings applied to an open port.
struct SerialLineSettings {
    int baudRate{9600};
    int dataBits{8};
    int stopBits{1};
    bool parity{false};
    bool xonXoff{false};
    bool rtsOn{true};
    bool dtrOn{true};
    bool ctsIgnored{true};
    bool dsrIgnored{true};
};

// One serial port of the system, by name. The application's only way to libserialport.
class SerialPort {
public:
    enum class Mode { Read,
                      Write,
                      ReadWrite };

    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Null when the system knows no port of that name. Besides the library's own names, an
    // absolute path outside /dev (a link to a pseudo-terminal, say) is accepted: libserialport
    // only finds ports through /sys/class/tty/<name below /dev>, and "/dev/../../../<path>"
    // reaches any path from there, because both prefixes collapse to the root.
    [[nodiscard]] static std::unique_ptr<SerialPort> byName(const QString& name, QString* error = nullptr);

    // Names of the ports present now. Throws SerialError when the system cannot list them.
    [[nodiscard]] static QStringList listPorts();

    // The name the port was asked for.
    [[nodiscard]] const QString& name() const noexcept { return name_; }

    // False when the port cannot be opened (the reason is in *error). Never opens twice:
    // an open port stays as it is.
    bool open(Mode mode, QString* error = nullptr);
    void close();

    // The operating-system handle; -1 when closed. Throws SerialError.
    [[nodiscard]] int handle() const;
    [[nodiscard]] bool isOpen() const { return handle() > 0; }

    // Why the open port no longer reaches a device, or empty while it does (and when closed):
    // its line hung up (a USB adapter pulled out, the far end of a pseudo-terminal gone), or
    // its name now leads to another device (a controller plugged in again under the same
    // name). Never waits.
    [[nodiscard]] QString lineLost() const;

    // Applies the settings to the open port. Throws SerialError.
    void configure(const SerialLineSettings& settings);

    // Writes what the system accepts at once and returns that count (0 when its buffer is
    // full); never waits. Throws SerialError.
    qsizetype writeNonBlocking(QByteArrayView bytes);

private:
    SerialPort(QString name, sp_port* port);

    QString name_;
    sp_port* port_{nullptr};
};

} // namespace marlowen::plugins
