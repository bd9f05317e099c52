#pragma once

#include <QObject>
#include <QString>

#include <memory>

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
class ComPortCommands : public QObject {
    Q_OBJECT
public:
    static constexpr auto kDefaultPortName = "COM3";

    // Nothing is opened yet: initPort() does that when the link is first put to use.
    explicit ComPortCommands(QString portName, QObject* parent = nullptr);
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
    void openPort();
    void write(const QString& command);

    QString portName_;
    std::unique_ptr<plugins::SerialPort> port_;
    bool initialized_{false};
    bool configured_{false};
    Qt::ApplicationState applicationState_{Qt::ApplicationInactive};
};

} // namespace marlowen
