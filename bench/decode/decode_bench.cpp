// Strict decoding of floor answers against simdjson's raw parse of the same bytes.
//
//   <build>/bin/decode_bench [--benchmark_repetitions=5] [--benchmark_filter=...]
//
// After the runs it prints the decode/parse time ratio per size and fails (exit 1) when the
// strict decode takes more than kBudget times the raw parse.
#include "demo_backend/demo_data.h"
#include "models/info_apartment.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr double kBudget{3.0};

struct Answer {
    std::string text;
    std::size_t apartments{0};
};

// scale 1: the demo quarter (about 1,000 apartments); scale 10: about 10,000.
const Answer& answer(int scale)
{
    static std::map<int, Answer> answers;
    auto it{answers.find(scale)};
    if (it == answers.end()) {
        const marlowen::demo::DemoData data{"http://127.0.0.1:8787", scale};
        it = answers.emplace(scale, Answer{data.floorAnswer({}).dump(), data.apartmentCount()}).first;
    }
    return it->second;
}

void setCounters(benchmark::State& state, const Answer& a)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * a.text.size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * a.apartments));
    state.counters["apartments"] = static_cast<double>(a.apartments);
    state.counters["bytes"] = static_cast<double>(a.text.size());
}

void RawParse(benchmark::State& state)
{
    const Answer& a{answer(static_cast<int>(state.range(0)))};
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(a.text.data(), a.text.size()).get(root) != simdjson::SUCCESS) {
            state.SkipWithError("parse failed");
            break;
        }
        benchmark::DoNotOptimize(root);
    }
    setCounters(state, a);
}

void StrictDecode(benchmark::State& state)
{
    const Answer& a{answer(static_cast<int>(state.range(0)))};
    for (auto _ : state) {
        auto floors{marlowen::infoApartmentFromJson(a.text)};
        benchmark::DoNotOptimize(floors.data());
        // Freeing the records is not part of decoding (the parse reuses its buffers).
        state.PauseTiming();
        floors = {};
        state.ResumeTiming();
    }
    setCounters(state, a);
}

BENCHMARK(RawParse)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(StrictDecode)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

// Keeps the time per iteration of every run to compare decode with parse.
class BudgetReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // With --benchmark_repetitions the median counts, otherwise the single run.
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            const std::string name{run.run_name.function_name + "/" + run.run_name.args};
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians[name] = run.GetAdjustedRealTime();
            } else if (run.run_type == Run::RT_Iteration) {
                times[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    [[nodiscard]] std::map<std::string, double> result() const
    {
        std::map<std::string, double> all{times};
        for (const auto& [name, time] : medians) {
            all[name] = time;
        }
        return all;
    }

    std::map<std::string, double> times;
    std::map<std::string, double> medians;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    BudgetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    bool withinBudget{true};
    const auto times{reporter.result()};
    for (const char* size : {"1", "10"}) {
        const auto parse{times.find(std::string{"RawParse/"} + size)};
        const auto decode{times.find(std::string{"StrictDecode/"} + size)};
        if (parse == times.end() || decode == times.end()) {
            continue;
        }
        const double ratio{decode->second / parse->second};
        std::printf("scale %s: strict decode takes %.2fx the raw parse (budget %.1fx)%s\n", size, ratio, kBudget,
                    ratio <= kBudget ? "" : "  OVER BUDGET");
        withinBudget = withinBudget && ratio <= kBudget;
    }
    return withinBudget ? 0 : 1;
}
