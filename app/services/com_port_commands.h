#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace marlowen::plugins {
class SerialPort;
}

namespace marlowen {

// The one-way link to the model's light controller on a serial port. The application writes
// short ASCII commands and never reads an answer. One instance exists for the run; the state
// holder WritePortCommandCubit is its only user.
//
// A write either completes (written, or skipped while the port is closed) or throws: a serial
// error closes the port and is raised as std::runtime_error with the error's text; a failure
// to list the ports is raised unchanged (plugins::SerialError) and leaves the port as it is.
//
// A controller unplugged and plugged in again comes back without a change of focus (a
// full-screen kiosk never loses it): while the application is active and the port is closed,
// a command first tries to open it again, at most once every kReopenIntervalMs, and applies
// the line settings to what it opened. A failing reopen is logged when its reason changes,
// not on every command.
class ComPortCommands : public QObject {
    Q_OBJECT
public:
    static constexpr auto kDefaultPortName = "COM3";
    static constexpr qint64 kReopenIntervalMs = 2000;

    // Milliseconds of a monotonic clock. Tests pass their own to step past the reopen pause.
    using MonotonicClock = std::function<qint64()>;

    // Nothing is opened yet: initPort() does that when the link is first put to use.
    explicit ComPortCommands(QString portName, QObject* parent = nullptr, MonotonicClock clock = {});
    ~ComPortCommands() override;

    // Opens the port write-only, applies the line settings and starts following the
    // application's active state. Runs once; later calls do nothing. A port that cannot be
    // opened leaves the link usable: its commands are skipped as closed.
    void initPort();

    void writeCommandsUpInPort(int state, qint64 number);
    void writeCommandsDownInPort(int state, qint64 number);
    void writeCommandsDisableEnableAllInPort(int state);

    [[nodiscard]] static QString upCommand(int state, qint64 number);
    [[nodiscard]] static QString downCommand(int state, qint64 number);
    [[nodiscard]] static QString allCommand(int state);

    [[nodiscard]] const QString& portName() const noexcept { return portName_; }
    [[nodiscard]] bool isPortOpen() const;

private:
    void onApplicationStateChanged(Qt::ApplicationState state);
    // The reason when the port could not be opened (or, opened, not configured).
    std::optional<QString> openPort(bool applySettings);
    void reopenIfDue();
    void write(const QString& command);

    QString portName_;
    MonotonicClock clock_;
    std::unique_ptr<plugins::SerialPort> port_;
    bool initialized_{false};
    bool configured_{false};
    Qt::ApplicationState applicationState_{Qt::ApplicationInactive};
    std::optional<qint64> lastReopenAt_;
    // What the last failing reopen logged; empty once a reopen succeeds.
    QString reopenFailure_;
};

} // namespace marlowen
