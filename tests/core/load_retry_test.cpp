// When a failed load is sent again: the waits between attempts, one attempt at a time, and
// the end of the retries when the screen goes or loads by itself.

#include "core/load_retry.h"
#include "core/screen_presence.h"
#include "support/log_capture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

namespace marlowen::test {
namespace {

using namespace std::chrono_literals;

class OneScreen : public ScreenPresence {
public:
    [[nodiscard]] bool isShown(const QString& route) const override { return route == shown; }
    void show(const QString& route)
    {
        shown = route;
        Q_EMIT changed();
    }
    QString shown{QStringLiteral("MainRoute")};
};

class LoadRetryTest : public ::testing::Test {
public:
    LoadRetryTest()
    {
        retry.setWaits(10ms, 80ms);
    }

    OneScreen screens;
    int attempts{0};
    LoadRetry retry{QStringLiteral("houses"), QStringLiteral("MainRoute"), &screens, [this] { ++attempts; }};
    LogCapture log;
};

TEST_F(LoadRetryTest, WaitsDoubleUpToTheLongestAndEachAttemptWaitsForThePreviousToEnd)
{
    std::vector<std::chrono::milliseconds> waits;
    for (int failure = 0; failure < 6; ++failure) {
        waits.push_back(retry.nextWait());
        retry.failed();
        ASSERT_TRUE(waitUntil([&] { return attempts == failure + 1; }));
        // The attempt is under way: nothing more is sent until it ends.
        EXPECT_FALSE(waitUntil([&] { return attempts > failure + 1; }, 200));
    }
    EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>{10ms, 20ms, 40ms, 80ms, 80ms, 80ms}));
    EXPECT_EQ(log.lines().filter(QStringLiteral("trying again")).size(), 1) << "one line when retries start, none per attempt";

    retry.succeeded();
    EXPECT_FALSE(retry.retrying());
    EXPECT_EQ(retry.nextWait(), 10ms) << "a later failure starts from the first wait";
    EXPECT_EQ(log.lines().filter(QStringLiteral("Loading houses: loaded again after 6 attempts")).size(), 1);
}

TEST_F(LoadRetryTest, NothingIsSentAgainOnceTheScreenIsGoneOrLoadsItself)
{
    struct Case {
        const char* what;
        std::function<void(LoadRetryTest&)> end;
        const char* logged; // the line that ends the retries, or none
    };
    const Case cases[]{
        {"the screen goes while an attempt is due", [](LoadRetryTest& t) { t.screens.show(QStringLiteral("MenuRoute")); }, "given up after"},
        {"the screen loads by itself", [](LoadRetryTest& t) { t.retry.cancel(); }, nullptr},
    };
    for (const Case& c : cases) {
        screens.show(QStringLiteral("MainRoute"));
        retry.setWaits(100ms, 100ms);
        log.clear();
        attempts = 0;
        retry.failed();
        ASSERT_TRUE(retry.retrying()) << c.what;
        c.end(*this);
        EXPECT_FALSE(retry.retrying()) << c.what;
        EXPECT_FALSE(waitUntil([&] { return attempts > 0; }, 400)) << c.what;
        EXPECT_EQ(log.lines().filter(QStringLiteral("given up after")).size(), c.logged != nullptr ? 1 : 0) << c.what;
    }

    // A failure while another screen is shown schedules nothing; neither does one without any
    // presence (a holder outside the application).
    screens.show(QStringLiteral("MenuRoute"));
    retry.failed();
    EXPECT_FALSE(retry.retrying());
    LoadRetry alone{QStringLiteral("houses"), QStringLiteral("MainRoute"), nullptr, [this] { ++attempts; }};
    alone.failed();
    EXPECT_FALSE(alone.retrying());
}

TEST_F(LoadRetryTest, AnAttemptUnderWayWhenTheScreenGoesEndsTheRetries)
{
    retry.failed();
    ASSERT_TRUE(waitUntil([&] { return attempts == 1; }));
    screens.show(QStringLiteral("MenuRoute"));
    EXPECT_TRUE(retry.retrying()) << "the attempt under way still ends";
    retry.failed();
    EXPECT_FALSE(retry.retrying());
    EXPECT_EQ(log.lines().filter(QStringLiteral("given up after 1 attempts")).size(), 1);
}

TEST(QuietFailuresTest, ReadsStartedInsideAScopeAreQuiet)
{
    EXPECT_FALSE(QuietFailures::active());
    const bool inside = startRead(true, [] { return QuietFailures::active(); });
    EXPECT_TRUE(inside);
    EXPECT_FALSE(startRead(false, [] { return QuietFailures::active(); }));
    EXPECT_FALSE(QuietFailures::active()) << "the scope ends with the call";
}

} // namespace
} // namespace marlowen::test
