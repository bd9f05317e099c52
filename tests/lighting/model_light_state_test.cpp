// The commands a controller that comes back is given: few, and ending in the lamps that
// every command of the run would have left.

#include "services/model_light_state.h"

#include <gtest/gtest.h>

namespace marlowen {
namespace {

// Commands recorded in order into a fresh state, and the exact list, order included, that it must
// then give back.
struct StateCase {
    const char* name;
    QStringList sent;
    QStringList resent;
};

// A repeated channel loses its earlier entry and goes to the end: after F999C1, F2C1, F3C1, F2C0
// the list is F999C1, F3C1, F2C0. Only F999 clears what came before it; F998 and F997 are kept
// like house channels, so a later F999C0 drops an earlier F998C0.
TEST(ModelLightStateTest, KeepsTheLastAllLightsCommandAndTheLastCommandOfEachChannelSinceInOrder)
{
    const std::vector<StateCase> cases{
        {"nothing sent", {}, {}},
        {"master plan lit", {"F999C1;"}, {"F999C1;"}},
        {"houses tapped after the all-on", {"F999C1;", "F2C1;", "F3C1;"}, {"F999C1;", "F2C1;", "F3C1;"}},
        {"a house tapped twice keeps its last state, moved to its last place", {"F999C1;", "F2C1;", "F3C1;", "F2C0;"}, {"F999C1;", "F3C1;", "F2C0;"}},
        {"up and down forms are two channels", {"F16C1;", "F160C1;", "F16C0;"}, {"F160C1;", "F16C0;"}},
        {"an all-lights command overrides every channel before it", {"F999C1;", "F2C1;", "F998C0;", "F999C0;", "F12C1;"}, {"F999C0;", "F12C1;"}},
        {"the lighting menu's groups before a house stay before it", {"F999C1;", "F998C0;", "F2C1;", "F997C0;"}, {"F999C1;", "F998C0;", "F2C1;", "F997C0;"}},
        {"channels before the first all-lights command", {"F5C1;", "F6C0;"}, {"F5C1;", "F6C0;"}},
    };
    for (const StateCase& run : cases) {
        SCOPED_TRACE(run.name);
        // A new state for each case, so no command carries over from the one before.
        ModelLightState state;
        for (const QString& command : run.sent) {
            state.record(command);
        }
        EXPECT_EQ(state.commands(), run.resent);
    }
}

} // namespace
} // namespace marlowen
