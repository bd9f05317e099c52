#include "services/plan_drawing.h"

// GLib names a struct member "signals", which Qt defines as a keyword macro; the library's
// precompiled and batched Qt headers come first, so the macro is set aside around GLib's.
#pragma push_macro("signals")
#undef signals
#include <cairo.h>
#include <librsvg/rsvg.h>
#pragma pop_macro("signals")

#include <cmath>
#include <string>

namespace marlowen {

namespace {

// Rasters up to this many pixels are kept (a 54x73 thumbnail is about 4,000; an opened plan
// is hundreds of thousands and is drawn only while a card is open).
constexpr qsizetype kKeptPixels{256 * 256};

std::string takeMessage(GError* error)
{
    std::string text{error != nullptr && error->message != nullptr ? error->message : "unknown error"};
    if (error != nullptr) {
        g_error_free(error);
    }
    return text;
}

// The size QSvgRenderer called the default size: width and height, else the viewBox's.
QSize intrinsicSize(RsvgHandle* handle)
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
    if (!(width >= 1 && height >= 1 && width < 1e6 && height < 1e6)) {
        return {};
    }
    return QSize{static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height))};
}

} // namespace

std::shared_ptr<PlanDrawing> PlanDrawing::fromSvgText(std::string_view svgText, std::string* why)
{
    GError* error{nullptr};
    // No base file: see the class comment.
    RsvgHandle* handle{rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svgText.data()), svgText.size(), &error)};
    if (handle == nullptr) {
        const std::string message{takeMessage(error)};
        if (why != nullptr) {
            *why = message;
        }
        return nullptr;
    }
    rsvg_handle_set_dpi(handle, 96.0);
    const QSize size{intrinsicSize(handle)};
    if (size.isEmpty()) {
        g_object_unref(handle);
        if (why != nullptr) {
            *why = "it has no size to draw at";
        }
        return nullptr;
    }
    return std::shared_ptr<PlanDrawing>{new PlanDrawing{handle, size}};
}

PlanDrawing::~PlanDrawing()
{
    g_object_unref(handle_);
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
    // Cairo's ARGB32 is premultiplied, native-endian 32-bit words: Qt's ARGB32_Premultiplied.
    QImage image{pixels, QImage::Format_ARGB32_Premultiplied};
    if (image.isNull()) {
        return {};
    }
    image.fill(Qt::transparent);
    cairo_surface_t* surface{cairo_image_surface_create_for_data(image.bits(), CAIRO_FORMAT_ARGB32, pixels.width(), pixels.height(),
                                                                 static_cast<int>(image.bytesPerLine()))};
    cairo_t* cairo{cairo_create(surface)};
    const RsvgRectangle viewport{0, 0, static_cast<double>(pixels.width()), static_cast<double>(pixels.height())};
    GError* error{nullptr};
    // A failure part-way (a limit of librsvg's own) leaves what was drawn until then.
    if (rsvg_handle_render_document(handle_, cairo, &viewport, &error) == FALSE) {
        g_clear_error(&error);
    }
    cairo_destroy(cairo);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    if (static_cast<qsizetype>(pixels.width()) * pixels.height() <= kKeptPixels) {
        kept_ = image;
    }
    return image;
}

} // namespace marlowen
