#pragma once

#include "core/cubit.h"

#include <QtQml/qqmlregistration.h>

#include <variant>

namespace marlowen {

class ComPortCommands;

struct WritePortCommandInitial {
    bool operator==(const WritePortCommandInitial&) const = default;
};
using WritePortCommandState = std::variant<WritePortCommandInitial>;

// The screens' only way to the light controller. Turns on/off flags into the link's state
// digit and keeps every link failure away from the screens: it is logged in brackets and
// dropped. Publishes no state of its own.
class WritePortCommandCubit : public Cubit<WritePortCommandState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through Blocs")
public:
    // Puts the link to use: its port is opened now.
    explicit WritePortCommandCubit(ComPortCommands& link, QObject* parent = nullptr);

    Q_INVOKABLE void writeCommandUpInPort(bool on, qint64 number);
    Q_INVOKABLE void writeCommandDownInPort(bool on, qint64 number);
    Q_INVOKABLE void writeCommandDisableEnableAllInPort(bool on);

Q_SIGNALS:
    // Every light group of the model was just told to go on or off (whether or not the link
    // took it): controls that keep a group's next state digit start over from it.
    void allLightsSwitched(bool on);

private:
    template <class Command>
    void send(Command&& command);

    ComPortCommands& link_;
};

} // namespace marlowen
