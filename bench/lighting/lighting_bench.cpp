// Model lighting: how long a visitor's tap on the lighting menu takes to reach the light
// controller, what the port listing logged before every command costs, and what the link's
// once-a-second check of its controller costs the UI thread.
//
// Runs under a display (the menu is drawn for real) with the pseudo-terminal modem shim
// preloaded; bench/lighting/run does both.

#include "core/developer_log.h"
#include "lighting/menu_scene.h"
#include "lighting/pseudo_terminal.h"
#include "serial_port/serial_port.h"
#include "services/com_port_commands.h"

#include <QGuiApplication>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Median and worst case of the samples, in microseconds, as benchmark counters.
void reportSamples(benchmark::State& state, std::vector<double> samples)
{
    if (samples.empty()) {
        return;
    }
    std::sort(samples.begin(), samples.end());
    state.counters["median_us"] = samples[samples.size() / 2];
    state.counters["p95_us"] = samples[samples.size() * 95 / 100];
    state.counters["max_us"] = samples.back();
}

// Tap on "Ком. здания" in a real window until the command's last byte (";") has arrived at
// the controller's end of the line.
void BM_TapToLastByteAtTheController(benchmark::State& state)
{
    marlowen::test::PseudoTerminal terminal;
    marlowen::test::MenuScene scene{terminal.linkPath()};
    if (!terminal.isValid() || !scene.show()) {
        state.SkipWithError("the menu scene could not be shown");
        return;
    }
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = Clock::now();
        scene.tap("commercialItem");
        QByteArray received;
        while (!received.endsWith(';')) {
            received += terminal.read(1000);
            if (received.isEmpty()) {
                state.SkipWithError("no command arrived");
                return;
            }
        }
        const std::chrono::duration<double> elapsed = Clock::now() - start;
        state.SetIterationTime(elapsed.count());
        samples.push_back(elapsed.count() * 1e6);
    }
    reportSamples(state, std::move(samples));
}
BENCHMARK(BM_TapToLastByteAtTheController)->UseManualTime()->Iterations(500)->Unit(benchmark::kMicrosecond);

// The same command written directly through the link, without the tap: the link's share.
void BM_LinkCommandToLastByte(benchmark::State& state)
{
    marlowen::test::PseudoTerminal terminal;
    marlowen::ComPortCommands link{terminal.linkPath()};
    link.initPort();
    if (!link.isPortOpen()) {
        state.SkipWithError("the port did not open (is the modem shim preloaded?)");
        return;
    }
    std::vector<double> samples;
    int digit = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        link.writeCommandsUpInPort(digit ^= 1, 997);
        QByteArray received;
        while (!received.endsWith(';')) {
            received += terminal.read(1000);
        }
        const std::chrono::duration<double> elapsed = Clock::now() - start;
        state.SetIterationTime(elapsed.count());
        samples.push_back(elapsed.count() * 1e6);
    }
    reportSamples(state, std::move(samples));
}
BENCHMARK(BM_LinkCommandToLastByte)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

// The listing of the system's serial ports that every command logs first.
void BM_ListPortsBeforeEachCommand(benchmark::State& state)
{
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(marlowen::plugins::SerialPort::listPorts());
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    reportSamples(state, std::move(samples));
}
BENCHMARK(BM_ListPortsBeforeEachCommand)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// What the link's watch does on the UI thread every second while the controller is there:
// ask whether the open port's line hung up or its name leads elsewhere.
void BM_WatchCheckOfAnOpenPort(benchmark::State& state)
{
    marlowen::test::PseudoTerminal terminal;
    auto port = marlowen::plugins::SerialPort::byName(terminal.linkPath());
    if (port == nullptr || !port->open(marlowen::plugins::SerialPort::Mode::Write)) {
        state.SkipWithError("the port did not open (is the modem shim preloaded?)");
        return;
    }
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(port->lineLost());
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    reportSamples(state, std::move(samples));
}
BENCHMARK(BM_WatchCheckOfAnOpenPort)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// And every second while the controller is away: an attempt to open its port, which fails.
void BM_WatchAttemptWhileAway(benchmark::State& state)
{
    marlowen::test::PseudoTerminal terminal;
    auto port = marlowen::plugins::SerialPort::byName(terminal.linkPath());
    terminal.hangUp();
    if (port == nullptr) {
        state.SkipWithError("no port object for the pseudo-terminal");
        return;
    }
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(port->open(marlowen::plugins::SerialPort::Mode::Write));
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    reportSamples(state, std::move(samples));
}
BENCHMARK(BM_WatchAttemptWhileAway)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_FormatCommand(benchmark::State& state)
{
    qint64 channel = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(marlowen::ComPortCommands::downCommand(1, ++channel));
    }
}
BENCHMARK(BM_FormatCommand);

} // namespace

int main(int argc, char** argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication application{argc, argv};
    // As in the kiosk: every command writes its three developer-log lines.
    marlowen::installDeveloperLogHandler();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
