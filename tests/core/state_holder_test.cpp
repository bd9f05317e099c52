#include "core/bloc.h"
#include "support/log_capture.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QObject>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace marlowen {
namespace {

struct Counter {
    int value{0};
    bool operator==(const Counter&) const = default;
};

template <StateEquality Equality>
class CounterCubit : public Cubit<Counter, Equality> {
public:
    CounterCubit() : Cubit<Counter, Equality>{QStringLiteral("CounterCubit"), Counter{}} {}
    void set(int value) { this->publish(Counter{value}); }
};

TEST(CubitTest, PublishesOnlyChangesByValueButEveryStateByIdentity)
{
    struct Case {
        const char* name;
        std::vector<int> published;
        int expectedNotifications;
    };
    const std::vector<Case> cases{
        {"same as initial", {0}, 0},
        {"change then repeat", {1, 1, 1}, 1},
        {"alternating", {1, 2, 1}, 3},
    };
    for (const Case& c : cases) {
        CounterCubit<StateEquality::ByValue> byValue;
        CounterCubit<StateEquality::ByIdentity> byIdentity;
        QSignalSpy valueSpy{&byValue, &StateHolder::stateChanged};
        QSignalSpy identitySpy{&byIdentity, &StateHolder::stateChanged};
        for (int v : c.published) {
            byValue.set(v);
            byIdentity.set(v);
        }
        EXPECT_EQ(valueSpy.count(), c.expectedNotifications) << c.name;
        EXPECT_EQ(identitySpy.count(), static_cast<int>(c.published.size())) << c.name;
        EXPECT_EQ(byValue.state().value, c.published.back()) << c.name;
    }
}

TEST(CubitTest, ClosedHolderPublishesNothing)
{
    CounterCubit<StateEquality::ByIdentity> cubit;
    QSignalSpy spy{&cubit, &StateHolder::stateChanged};
    cubit.close();
    cubit.set(5);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(cubit.state().value, 0);
}

// Opens when told to; handlers wait on it.
class Gate : public QObject {
    Q_OBJECT
public:
    void open() { Q_EMIT opened(); }
Q_SIGNALS:
    void opened();
};

struct WaitEvent {
    Gate* gate; // null: finish at once
    int result;
    bool fail{false};
};

class WaitingBloc : public Bloc<WaitEvent, Counter> {
public:
    WaitingBloc() : Bloc{QStringLiteral("WaitingBloc"), Counter{}} {}
    std::vector<int> published;

protected:
    QCoro::Task<> handle(WaitEvent event) override
    {
        if (event.gate != nullptr) {
            co_await guard(waitFor(event.gate));
        }
        if (event.fail) {
            throw std::runtime_error("gate " + std::to_string(event.result) + " broke");
        }
        published.push_back(event.result);
        publish(Counter{event.result});
    }

private:
    static QCoro::Task<> waitFor(Gate* gate) { co_await qCoro(gate, &Gate::opened); }
};

TEST(BlocTest, HandlersRunConcurrentlyAsEventsArrive)
{
    WaitingBloc bloc;
    Gate slow;
    Gate fast;
    bloc.add({&slow, 1});
    bloc.add({&fast, 2});
    bloc.add({nullptr, 3});
    // The third event does not wait behind the first two.
    EXPECT_EQ(bloc.published, (std::vector<int>{3}));
    fast.open();
    ASSERT_TRUE(test::waitUntil([&] { return bloc.published.size() == 2; }));
    slow.open();
    ASSERT_TRUE(test::waitUntil([&] { return bloc.published.size() == 3; }));
    EXPECT_EQ(bloc.published, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(bloc.state().value, 1);
}

TEST(BlocTest, EscapingFailureIsLoggedAndTheBlocGoesOn)
{
    test::LogCapture log;
    WaitingBloc bloc;
    Gate gate;
    bloc.add({&gate, 7, true});
    bloc.add({nullptr, 0, true}); // throws before its first await
    gate.open();
    ASSERT_TRUE(test::waitUntil([&] { return log.lines().size() == 2; }));
    bloc.add({nullptr, 4});
    EXPECT_EQ(log.lines(), (QStringList{QStringLiteral("Unhandled error in WaitingBloc: gate 0 broke"), QStringLiteral("Unhandled error in WaitingBloc: gate 7 broke")}));
    EXPECT_EQ(bloc.state().value, 4);
}

TEST(BlocTest, HandlerWaitingWhenItsBlocIsDestroyedStopsQuietly)
{
    test::LogCapture log;
    Gate gate;
    {
        WaitingBloc bloc;
        bloc.add({&gate, 9});
    }
    // Resuming must not touch the destroyed bloc (the sanitizer build would catch it).
    gate.open();
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(BlocTest, ClosedBlocIgnoresNewEvents)
{
    WaitingBloc bloc;
    bloc.close();
    bloc.add({nullptr, 5});
    EXPECT_TRUE(bloc.published.empty());
}

} // namespace
} // namespace marlowen

#include "state_holder_test.moc"
