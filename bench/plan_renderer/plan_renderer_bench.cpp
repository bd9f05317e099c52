// A plan measured and rasterised by the job handler in this process (what drawing cost before
// the renderer processes) and by a renderer process (PlanRenderers, as the kiosk does it), so
// that the difference is the renderer's own cost: the job's text over the socket and the
// pixels back.
#include "sample_plans.h"
#include "services/converter_svg_to_png.h"
#include "services/plan_render.h"
#include "services/plan_renderers.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using marlowen::PlanJob;

const std::string& restyled(int which)
{
    static const std::string typical{marlowen::ConverterSvgToPng::restyle(marlowen::bench::typicalPlan())};
    static const std::string large{marlowen::ConverterSvgToPng::restyle(marlowen::bench::largePlan())};
    return which == 0 ? typical : large;
}

PlanJob job(int plan, std::int64_t width, std::int64_t height)
{
    PlanJob made;
    made.kind = width == 0 ? PlanJob::Kind::Measure : PlanJob::Kind::Raster;
    made.drawing = static_cast<std::uint64_t>(plan) + 1;
    made.width = static_cast<std::uint32_t>(width);
    made.height = static_cast<std::uint32_t>(height);
    made.text = restyled(plan);
    return made;
}

// Arguments: plan (0 demo, 1 ~1 MB), width, height (0 x 0: measure).
void sizes(benchmark::internal::Benchmark* bench)
{
    for (const int plan : {0, 1}) {
        bench->Args({plan, 0, 0})->Args({plan, 108, 146})->Args({plan, 1300, 960})->Args({plan, 1900, 1400});
    }
    bench->ArgNames({"plan", "width", "height"})->Unit(benchmark::kMillisecond);
}

void InProcess(benchmark::State& state)
{
    marlowen::PlanRenderer renderer;
    const PlanJob made{job(static_cast<int>(state.range(0)), state.range(1), state.range(2))};
    (void)renderer.handle(made); // parsed once, as the renderer keeps it
    for (auto _ : state) {
        benchmark::DoNotOptimize(renderer.handle(made));
    }
}
BENCHMARK(InProcess)->Apply(sizes);

void ThroughRenderer(benchmark::State& state)
{
    marlowen::PlanRenderers& renderers{marlowen::PlanRenderers::session()};
    renderers.start();
    const PlanJob made{job(static_cast<int>(state.range(0)), state.range(1), state.range(2))};
    (void)renderers.run(made);
    for (auto _ : state) {
        const marlowen::PlanRendering done{renderers.run(made)};
        if (done.outcome != marlowen::PlanRendering::Outcome::Done) {
            state.SkipWithError(done.why.c_str());
            break;
        }
        benchmark::DoNotOptimize(done.image.constBits());
    }
}
BENCHMARK(ThroughRenderer)->Apply(sizes);

} // namespace

BENCHMARK_MAIN();
