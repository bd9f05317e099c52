// The plan renderer's job handler on arbitrary text, as the kiosk hands plans to it: restyled,
// within the cheap bounds, then measured and drawn small. It answers every job (drawn or
// rejected, never a crash), a drawn raster has the size asked for, and a plan that measures
// also draws.
#include "services/converter_svg_to_png.h"
#include "services/plan_bounds.h"
#include "services/plan_render.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string restyled;
    try {
        restyled = marlowen::ConverterSvgToPng::restyle(std::string_view{reinterpret_cast<const char*>(data), size});
    } catch (const marlowen::PlanError&) {
        return 0;
    }
    if (marlowen::PlanBounds::check(restyled)) {
        return 0;
    }
    // One handler for the whole run, as a renderer process keeps one for its life.
    static marlowen::PlanRenderer renderer;
    static std::uint64_t drawing{0};
    marlowen::PlanJob job;
    job.kind = marlowen::PlanJob::Kind::Measure;
    job.drawing = ++drawing;
    job.text = std::move(restyled);
    const marlowen::PlanAnswer measured{renderer.handle(job)};
    if (measured.status != marlowen::PlanAnswer::Status::Drawn) {
        return 0;
    }
    job.kind = marlowen::PlanJob::Kind::Raster;
    job.width = 48;
    job.height = 32;
    const marlowen::PlanAnswer drawn{renderer.handle(job)};
    if (drawn.status != marlowen::PlanAnswer::Status::Drawn || drawn.pixels.size() != std::size_t{48} * 32 * 4) {
        std::abort(); // a plan that measured did not draw at the size asked
    }
    return 0;
}
