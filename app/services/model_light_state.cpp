#include "services/model_light_state.h"

namespace marlowen {

namespace {

// "F16C1;" -> "F16": the channel as the controller reads it (the down form's appended 0
// makes it another channel).
QStringView channelOf(const QString& command)
{
    const qsizetype state = command.lastIndexOf(u'C');
    return state < 0 ? QStringView{command} : QStringView{command}.left(state);
}

} // namespace

void ModelLightState::record(const QString& command)
{
    const QStringView channel = channelOf(command);
    if (channel == u"F999") {
        all_ = command;
        channels_.clear();
        return;
    }
    channels_.removeIf([&](const QString& earlier) { return channelOf(earlier) == channel; });
    channels_.append(command);
}

QStringList ModelLightState::commands() const
{
    QStringList commands;
    if (!all_.isEmpty()) {
        commands.append(all_);
    }
    commands.append(channels_);
    return commands;
}

} // namespace marlowen
