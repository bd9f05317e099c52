// Restyling a floor plan next to the floor it cannot beat: pugixml parsing and printing the same
// text in the same run. Budget: restyling within 2x of parse+print.
#include "demo_backend/demo_data.h"
#include "services/converter_svg_to_png.h"

#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <string>

namespace {

struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }
};

// A demo plan, as the demo back-end serves it.
const std::string& typicalPlan()
{
    static const std::string plan{[] {
        const marlowen::demo::DemoData data{"http://127.0.0.1:8787"};
        return *data.layoutPlanSvg(data.layouts().front().id);
    }()};
    return plan;
}

// About 1 MB: the demo plan's drawing repeated in groups, with its rules and patterns once.
const std::string& largePlan()
{
    static const std::string plan{[] {
        const std::string& base{typicalPlan()};
        const std::size_t open{base.find("<g")};
        const std::size_t close{base.rfind("</svg>")};
        const std::string body{base.substr(open, close - open)};
        std::string text{base.substr(0, open)};
        while (text.size() < 1'000'000) {
            text += "<g>" + body + "</g>\n";
        }
        return text + "</svg>\n";
    }()};
    return plan;
}

void parseAndPrint(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        pugi::xml_document document;
        marlowen::ConverterSvgToPng::parse(document, text);
        StringWriter writer;
        writer.text.reserve(text.size() + text.size() / 4);
        document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
        benchmark::DoNotOptimize(writer.text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}

void restyle(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        std::string out{marlowen::ConverterSvgToPng::restyle(text)};
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}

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
