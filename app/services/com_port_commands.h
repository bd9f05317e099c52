#pragma once

#include "services/model_light_state.h"

#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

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
// error closes the port and is raised as std::runtime_error with the port's name and the
// error's text (the caller's log line is then the one that says the controller went); a failure
// to list the ports is raised unchanged (plugins::SerialError) and leaves the port as it is.
//
// The kiosk runs unattended, so a controller that goes away comes back by itself. While the
// application is active the link checks its port every kWatchIntervalMs, and at once when the
// folder of a port named by its path changes (a device node or link appearing or going): an
// open port whose line hung up (or whose name now leads to another device) is closed, and a
// closed port is opened again, with the line settings applied. A command sent while the port
// is closed tries that at once, and a write that fails on a stale handle reopens the port and
// goes out once more. Every successful reopen sends the model's state (ModelLightState) so
// the model lights up as the screen shows. The controller going away and coming back are one
// log line each.
//
// portOpen and commandsWritten (with their change signals) are for health reporting.
class ComPortCommands : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool portOpen READ isPortOpen NOTIFY portOpenChanged)
    Q_PROPERTY(quint64 commandsWritten READ commandsWritten NOTIFY commandsWrittenChanged)
public:
    static constexpr auto kDefaultPortName = "COM3";
    static constexpr int kWatchIntervalMs = 1000;
    static constexpr int kPortFolderSettleMs = 50;

    // Nothing is opened yet: initPort() does that when the link is first put to use.
    explicit ComPortCommands(QString portName, QObject* parent = nullptr);
    ~ComPortCommands() override;

    // Opens the port write-only, applies the line settings and starts following the
    // application's active state. Runs once; later calls do nothing. A port that cannot be
    // opened leaves the link usable: its commands are skipped as closed until it opens.
    void initPort();

    void writeCommandsUpInPort(int state, qint64 number);
    void writeCommandsDownInPort(int state, qint64 number);
    void writeCommandsDisableEnableAllInPort(int state);

    [[nodiscard]] static QString upCommand(int state, qint64 number);
    [[nodiscard]] static QString downCommand(int state, qint64 number);
    [[nodiscard]] static QString allCommand(int state);

    [[nodiscard]] const QString& portName() const noexcept { return portName_; }
    [[nodiscard]] bool isPortOpen() const;
    // Commands whose bytes the system took, those sent again after a reopen included.
    [[nodiscard]] quint64 commandsWritten() const noexcept { return commandsWritten_; }
    // What a reopened port is sent: the commands that light the model as the screens asked.
    [[nodiscard]] QStringList modelState() const { return modelState_.commands(); }

Q_SIGNALS:
    void portOpenChanged(bool open);
    void commandsWrittenChanged(quint64 count);

private:
    void onApplicationStateChanged(Qt::ApplicationState state);
    [[nodiscard]] bool watching() const;
    // Opens the port and applies the line settings; the reason when the port could not be
    // opened (or, opened, not configured).
    std::optional<QString> openPort();
    void closePort();
    // Closes an open port whose device is gone; true when it did.
    bool closeIfLineLost();
    // Opens the closed port, configures it and sends the model's state; false when the port
    // is not open afterwards.
    bool reopen();
    // The port is open again: logs the return and sends the model's state; false when the
    // port closed again on the way.
    bool welcomeBack(const std::optional<QString>& configureFailure);
    void sendModelState();
    void checkPort();
    // Follows the folder that holds the port's path, when it exists (a by-id folder goes with
    // its last device and is followed again when it is back).
    void followPortFolder();
    void wentAway(const QString& reason);
    void countWritten(const QStringList& commands, qsizetype bytesTaken);
    void publishPortState();
    void write(const QString& command);

    QString portName_;
    std::unique_ptr<plugins::SerialPort> port_;
    ModelLightState modelState_;
    QTimer watch_;
    QFileSystemWatcher portFolder_;
    QTimer portFolderChanged_;
    bool initialized_{false};
    Qt::ApplicationState applicationState_{Qt::ApplicationInactive};
    // Why the controller is away and for how long; empty while it is there.
    QString awayReason_;
    QElapsedTimer awayFor_;
    bool portOpen_{false};
    quint64 commandsWritten_{0};
};

} // namespace marlowen
