// The highlight holder: what the overlays receive, and in which order.

#include "pages/main_page/bloc/color_light_cubit.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <vector>

namespace marlowen {
namespace {

// What a listener saw, one entry per stateChanged: "initial" or "save up down id".
std::vector<std::string> recordStates(ColorLightCubit& cubit, const std::function<void()>& action)
{
    std::vector<std::string> seen;
    const auto connection = QObject::connect(&cubit, &StateHolder::stateChanged, [&] {
        if (const auto* save = std::get_if<ColorLightSave>(&cubit.state())) {
            seen.push_back("save " + std::to_string(save->upOn) + " " + std::to_string(save->downOn) + " " + std::to_string(save->id));
        } else {
            seen.emplace_back("initial");
        }
    });
    action();
    QObject::disconnect(connection);
    return seen;
}

TEST(ColorLightCubitTest, DeliversEveryChangeEvenARepeatOfTheLastOne)
{
    ColorLightCubit cubit;
    EXPECT_TRUE(std::holds_alternative<ColorLightInitial>(cubit.state()));
    test::LogCapture log;

    const auto seen = recordStates(cubit, [&] {
        cubit.changeColorLight(true, false, 16);
        cubit.changeColorLight(true, false, 16);
    });

    EXPECT_EQ(seen, (std::vector<std::string>{"initial", "save 1 0 16", "initial", "save 1 0 16"}));
    EXPECT_EQ(log.lines(), (QStringList{"true", "false", "16", "true", "false", "16"}));
    // A screen built later applies the latest change at once.
    const auto* latest = std::get_if<ColorLightSave>(&cubit.state());
    ASSERT_NE(latest, nullptr);
    EXPECT_TRUE(latest->upOn);
    EXPECT_FALSE(latest->downOn);
    EXPECT_EQ(latest->id, 16);
}

} // namespace
} // namespace marlowen
