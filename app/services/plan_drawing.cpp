#include "services/plan_drawing.h"

#include "core/developer_log.h"
#include "services/plan_bounds.h"
#include "services/plan_renderers.h"

#include <QString>

namespace marlowen {

namespace {

// Rasters up to this many pixels are kept (a 54x73 thumbnail is about 4,000; an opened plan
// is hundreds of thousands and is drawn only while a card is open).
constexpr qsizetype kKeptPixels{256 * 256};

std::atomic<std::uint64_t> lastNumber{0};

} // namespace

PlanDrawing::PlanDrawing(std::string text, QSize defaultSize, std::uint64_t number, std::string name)
    : text_{std::move(text)}, defaultSize_{defaultSize}, number_{number}, name_{std::move(name)}
{
}

std::shared_ptr<PlanDrawing> PlanDrawing::fromSvgText(std::string_view svgText, std::string* why, std::string_view name)
{
    std::string reason;
    if (std::optional<std::string> over{PlanBounds::check(svgText)}) {
        reason = std::move(*over);
    } else {
        PlanJob job;
        job.kind = PlanJob::Kind::Measure;
        job.drawing = ++lastNumber;
        job.text = std::string{svgText};
        PlanRendering measured{PlanRenderers::session().run(job)};
        if (measured.outcome == PlanRendering::Outcome::Done && !measured.size.isEmpty()) {
            return std::shared_ptr<PlanDrawing>{new PlanDrawing{std::move(job.text), measured.size, job.drawing, std::string{name}}};
        }
        reason = measured.why.empty() ? std::string{"it has no size to draw at"} : std::move(measured.why);
    }
    if (why != nullptr) {
        *why = std::move(reason);
    }
    return nullptr;
}

QImage PlanDrawing::keptRaster(QSize pixels)
{
    // Asked on the UI thread: while a worker rasterises this drawing (a large plan takes
    // seconds) it holds the lock, and waiting for it would hold up frames. The view then asks
    // a worker instead, which waits its turn there.
    const std::unique_lock lock{mutex_, std::try_to_lock};
    if (!lock.owns_lock()) {
        return {};
    }
    return kept_.size() == pixels ? kept_ : QImage{};
}

QImage PlanDrawing::raster(QSize pixels)
{
    const std::lock_guard lock{mutex_};
    if (!kept_.isNull() && kept_.size() == pixels) {
        return kept_;
    }
    if (undrawable_ || pixels.isEmpty()) {
        return {};
    }
    PlanJob job;
    job.kind = PlanJob::Kind::Raster;
    job.drawing = number_;
    job.width = static_cast<std::uint32_t>(pixels.width());
    job.height = static_cast<std::uint32_t>(pixels.height());
    job.text = text_;
    PlanRendering drawn{PlanRenderers::session().run(job)};
    if (drawn.outcome == PlanRendering::Outcome::Stopped) {
        undrawable_ = true;
        devLog(bracketed(QStringLiteral("the SVG renderer could not draw the plan %1: %2")
                             .arg(QString::fromStdString(name_), QString::fromStdString(drawn.why))));
        return {};
    }
    if (drawn.image.isNull()) {
        return {};
    }
    if (static_cast<qsizetype>(pixels.width()) * pixels.height() <= kKeptPixels) {
        kept_ = drawn.image;
    }
    return drawn.image;
}

} // namespace marlowen
