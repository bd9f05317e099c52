// Restyling a floor plan next to the floor it cannot beat: pugixml parsing and printing the same
// text in the same run. Budget: restyling within 2x of parse+print.
#include "sample_plans.h"
#include "services/converter_svg_to_png.h"

#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <string>

namespace {

// Collects what pugixml prints in memory, so no file or stream cost enters the baseline.
struct StringWriter : pugi::xml_writer {
    std::string text;
    // pugixml may deliver the document in several pieces without a terminating null, so each is
    // appended by its length.
    void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }
};

using marlowen::bench::largePlan;
using marlowen::bench::typicalPlan;

void parseAndPrint(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        pugi::xml_document document;
        marlowen::ConverterSvgToPng::parse(document, text);
        StringWriter writer;
        // A quarter of headroom: 1,000,000 bytes of input reserve 1,250,000, and the string
        // regrows only if the output exceeds that.
        writer.text.reserve(text.size() + text.size() / 4);
        document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
        benchmark::DoNotOptimize(writer.text.data());
    }
    // Input bytes over all passes, not output bytes, so both sides' throughput has the same base:
    // 10 passes over 1,000,000 bytes count as 10,000,000.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}

void restyle(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        // The string is made and freed within the timed pass, as the baseline's document and
        // writer are.
        std::string out{marlowen::ConverterSvgToPng::restyle(text)};
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}

// The plan is built while the argument is evaluated, before the timed loop, and kept in a static
// for later calls.
void BM_TypicalParsePrint(benchmark::State& state) { parseAndPrint(state, typicalPlan()); }
void BM_TypicalRestyle(benchmark::State& state) { restyle(state, typicalPlan()); }
void BM_LargeParsePrint(benchmark::State& state) { parseAndPrint(state, largePlan()); }
void BM_LargeRestyle(benchmark::State& state) { restyle(state, largePlan()); }

BENCHMARK(BM_TypicalParsePrint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypicalRestyle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeParsePrint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeRestyle)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
