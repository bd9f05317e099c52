/*
 * Turns SVG text into either a plan's own size or a buffer of pixels drawn through cairo. handle()
 * first asks document() for the parsed plan, which is found in a short list by drawing number, or
 * else parsed, measured and put at the front. Both kinds of job share that parse, and a plan that
 * cannot be parsed or sized is rejected before its kind is looked at. The list has no lock, so one
 * PlanRenderer serves one thread at a time.
 */
#include "services/plan_render.h"

// GLib names a struct member "signals", which Qt defines as a keyword macro when a Qt header
// came first (the application library's batched sources); set aside around GLib's headers.
#pragma push_macro("signals")
#undef signals
#include <cairo.h>
#include <librsvg/rsvg.h>
#pragma pop_macro("signals")

#include <cmath>
#include <cstring>

namespace marlowen {

namespace {

// Takes over the error and frees it, so the message is copied out first and the caller must not
// use the error afterwards.
std::string takeMessage(GError* error)
{
    std::string text{error != nullptr && error->message != nullptr ? error->message : "unknown error"};
    if (error != nullptr) {
        g_error_free(error);
    }
    return text;
}

struct Size {
    std::uint32_t width{0};
    std::uint32_t height{0};
};

// The size QSvgRenderer called the default size: width and height, else the viewBox's.
Size intrinsicSize(RsvgHandle* handle)
{
    double width{0};
    double height{0};
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) == FALSE) {
        gboolean hasViewBox{FALSE};
        RsvgRectangle viewBox{};
        rsvg_handle_get_intrinsic_dimensions(handle, nullptr, nullptr, nullptr, nullptr, &hasViewBox, &viewBox);
        if (hasViewBox == FALSE) {
            return {};
        }
        width = viewBox.width;
        height = viewBox.height;
    }
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    // 0.6 x 300 gives no size; 210.5 x 297 passes and rounds to 211 x 297.
    if (!(width >= 1 && height >= 1 && width < 1e6 && height < 1e6)) {
        return {};
    }
    return Size{static_cast<std::uint32_t>(std::lround(width)), static_cast<std::uint32_t>(std::lround(height))};
}

PlanAnswer rejected(std::string message)
{
    PlanAnswer answer;
    answer.status = PlanAnswer::Status::Rejected;
    answer.message = std::move(message);
    return answer;
}

} // namespace

// Owns one reference to the librsvg handle and drops it when destroyed; a copy would drop it
// twice.
struct PlanRenderer::Document {
    explicit Document(RsvgHandle* parsed, Size measured) : handle{parsed}, size{measured} {}
    ~Document() { g_object_unref(handle); }
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    RsvgHandle* handle;
    Size size;
};

PlanRenderer::PlanRenderer() = default;
PlanRenderer::~PlanRenderer() = default;

std::shared_ptr<PlanRenderer::Document> PlanRenderer::document(const PlanJob& job, std::string* why)
{
    // Only the number is compared, not the text, so a number must stay with one text for good.
    // Moving a hit to the front makes the last entry the least recently used one.
    for (auto found{kept_.begin()}; found != kept_.end(); ++found) {
        if (found->first == job.drawing) {
            kept_.splice(kept_.begin(), kept_, found);
            return kept_.front().second;
        }
    }
    GError* error{nullptr};
    // No base file: see the class comment.
    RsvgHandle* handle{rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(job.text.data()), job.text.size(), &error)};
    if (handle == nullptr) {
        *why = takeMessage(error);
        return nullptr;
    }
    // Has to come before measuring, since physical lengths convert through it: 1in becomes 96
    // pixels.
    rsvg_handle_set_dpi(handle, 96.0);
    const Size size{intrinsicSize(handle)};
    // Testing the width is enough: intrinsicSize() returns two zeros or two sides of at least 1.
    if (size.width == 0) {
        g_object_unref(handle);
        *why = "it has no size to draw at";
        return nullptr;
    }
    // The oldest goes first, before the new one takes its place.
    while (kept_.size() >= kKeptDocuments) {
        kept_.pop_back();
    }
    kept_.emplace_front(job.drawing, std::make_shared<Document>(handle, size));
    return kept_.front().second;
}

PlanAnswer PlanRenderer::handle(const PlanJob& job)
{
    std::string why;
    const std::shared_ptr<Document> parsed{document(job, &why)};
    if (!parsed) {
        return rejected(why);
    }
    PlanAnswer answer;
    if (job.kind == PlanJob::Kind::Measure) {
        answer.width = parsed->size.width;
        answer.height = parsed->size.height;
        return answer;
    }
    if (job.width == 0 || job.height == 0 || job.width > plan_wire::kMaxSide || job.height > plan_wire::kMaxSide) {
        return rejected("no raster of " + std::to_string(job.width) + "x" + std::to_string(job.height) + " pixels is drawn");
    }
    // With sides of at most 16384 a row is at most 65536 bytes, so it fits an int. 54 x 73 gives
    // 216 bytes a row and 15768 in all.
    const int stride{static_cast<int>(job.width) * 4};
    answer.width = job.width;
    answer.height = job.height;
    // Zero is transparent black in premultiplied ARGB.
    answer.pixels.assign(static_cast<std::size_t>(stride) * job.height, 0);
    // The surface draws straight into the answer's vector without owning it, so the vector must
    // not be resized until the surface is destroyed.
    cairo_surface_t* surface{cairo_image_surface_create_for_data(answer.pixels.data(), CAIRO_FORMAT_ARGB32, static_cast<int>(job.width),
                                                                 static_cast<int>(job.height), stride)};
    cairo_t* cairo{cairo_create(surface)};
    const RsvgRectangle viewport{0, 0, static_cast<double>(job.width), static_cast<double>(job.height)};
    GError* error{nullptr};
    // A failure part-way (a limit of librsvg's own) leaves what was drawn until then.
    if (rsvg_handle_render_document(parsed->handle, cairo, &viewport, &error) == FALSE) {
        g_clear_error(&error);
    }
    cairo_destroy(cairo);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return answer;
}

} // namespace marlowen
