#pragma once

#include <QString>
#include <QStringList>

namespace marlowen {

// What the screens have asked of the model's lights, kept as the few commands that bring a
// controller to that state from any state: the latest all-lights command, then the latest
// command of every channel sent after it, in the order of those latest sendings.
//
// Each command sets the lamps of its channel, so a lamp ends as the last command touching it
// says. Dropping a channel's earlier command keeps that true, and an all-lights command
// overrides every channel before it. A controller that comes back and is given these
// commands therefore lights the model as it would have after every command of the run.
class ModelLightState {
public:
    // A command as it goes on the wire ("F16C1;", "F160C0;", "F999C1;").
    void record(const QString& command);

    // The commands to send again, all-lights first; empty before the first command.
    [[nodiscard]] QStringList commands() const;

private:
    QString all_;
    QStringList channels_;
};

} // namespace marlowen
