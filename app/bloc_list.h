#pragma once

#include "core/bloc_scope.h"

namespace marlowen {

class ComPortCommands;
class ScreenPresence;
class SalesBackend;

// What the application-wide holders are created with.
struct BlocDependencies {
    // The serial link to the model's lights; owned by the start-up sequence, lives for the run.
    ComPortCommands* comPortCommands{nullptr};
    // The sales back-end's reads (the single HTTP client in the application); lives for the run.
    SalesBackend* salesBackend{nullptr};
    // Which screen is shown, for the loaders that send a failed load again while their screen
    // is shown; none: failed loads are not sent again. The application root sets its router's.
    ScreenPresence* screens{nullptr};
};

// The application-wide state holders, registered in their fixed order. Each is created on
// its first lookup and lives until the end of the run.
class BlocList {
public:
    explicit BlocList(BlocDependencies dependencies = {}) : dependencies_{dependencies} {}

    void initBloc(BlocScope& scope) const;

private:
    BlocDependencies dependencies_;
};

} // namespace marlowen
