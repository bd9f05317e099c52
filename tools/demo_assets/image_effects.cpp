/*
 * Blurs images, tints masks, blends colours and builds smooth paths. The blur repeats a box
 * average three times, rows first and then columns, which comes close to a Gaussian. Both
 * directions keep a running sum, so the work per pixel does not grow with the radius. They treat
 * pixels as 32-bit words with four 8-bit channels, and blurImage makes sure of that format before
 * calling them. The path functions turn a list of points into cubic curves that pass through each
 * point.
 */
#include "demo_assets/image_effects.h"

#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace marlowen::demo {

namespace {

// One running-sum box blur along a line of `count` pixels spaced `stride` words apart; pixels
// beyond the ends repeat the end pixels.
void blurLine(std::uint32_t* pixels, int count, int stride, int radius, std::vector<std::uint32_t>& scratch)
{
    // Results wait in scratch because the window still needs the original pixels. The caller
    // passes the same vector for each row, which saves allocations.
    scratch.resize(static_cast<std::size_t>(count));
    const std::uint32_t window{static_cast<std::uint32_t>(2 * radius + 1)};
    // Adding half the window before dividing rounds to nearest: with radius 1 a sum of 5 becomes
    // (5 + 1) / 3 = 2 instead of 1.
    const std::uint32_t half{window / 2};
    std::uint32_t s0{0};
    std::uint32_t s1{0};
    std::uint32_t s2{0};
    std::uint32_t s3{0};
    auto at = [pixels, stride, count](int i) {
        return pixels[static_cast<std::ptrdiff_t>(i < 0 ? 0 : (i >= count ? count - 1 : i)) * stride];
    };
    auto add = [&](std::uint32_t p) {
        s0 += p & 0xFFU;
        s1 += (p >> 8U) & 0xFFU;
        s2 += (p >> 16U) & 0xFFU;
        s3 += p >> 24U;
    };
    auto remove = [&](std::uint32_t p) {
        s0 -= p & 0xFFU;
        s1 -= (p >> 8U) & 0xFFU;
        s2 -= (p >> 16U) & 0xFFU;
        s3 -= p >> 24U;
    };
    // Fills the window around pixel 0. With radius 2 the first pixel counts three times, once for
    // itself and twice for the places before the start.
    for (int i = -radius; i <= radius; ++i) {
        add(at(i));
    }
    for (int i = 0; i < count; ++i) {
        scratch[static_cast<std::size_t>(i)] = ((s0 + half) / window) | (((s1 + half) / window) << 8U)
            | (((s2 + half) / window) << 16U) | (((s3 + half) / window) << 24U);
        // Away from the ends both indices are valid, so the clamping can be skipped for speed.
        const bool inside{i - radius >= 0 && i + radius + 1 < count};
        if (inside) {
            remove(pixels[static_cast<std::ptrdiff_t>(i - radius) * stride]);
            add(pixels[static_cast<std::ptrdiff_t>(i + radius + 1) * stride]);
        } else {
            // Removes through the same clamping that the pixel was added with, so the sums stay
            // exact and cannot drop below zero.
            remove(at(i - radius));
            add(at(i + radius + 1));
        }
    }
    for (int i = 0; i < count; ++i) {
        pixels[static_cast<std::ptrdiff_t>(i) * stride] = scratch[static_cast<std::size_t>(i)];
    }
}

// The vertical pass runs over bands of columns, row by row, so it reads memory in order.
void blurColumns(std::uint32_t* bits, int width, int height, int stride, int radius)
{
    constexpr int band{32};
    const std::uint32_t window{static_cast<std::uint32_t>(2 * radius + 1)};
    const std::uint32_t half{window / 2};
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(band) * 4);
    // Holds one band of results until the band is finished, since the rows above are still to be
    // subtracted from the sums.
    std::vector<std::uint32_t> out(static_cast<std::size_t>(band) * static_cast<std::size_t>(height));
    auto row = [&](int y) { return bits + static_cast<std::ptrdiff_t>(std::clamp(y, 0, height - 1)) * stride; };
    for (int x0 = 0; x0 < width; x0 += band) {
        // The last band may be narrower: a width of 100 gives 32, 32, 32 and 4 columns.
        const int columns{std::min(band, width - x0)};
        std::fill(sums.begin(), sums.end(), 0U);
        auto accumulate = [&](const std::uint32_t* line, bool add) {
            for (int c = 0; c < columns; ++c) {
                const std::uint32_t p{line[x0 + c]};
                std::uint32_t* s{&sums[static_cast<std::size_t>(c) * 4]};
                if (add) {
                    s[0] += p & 0xFFU;
                    s[1] += (p >> 8U) & 0xFFU;
                    s[2] += (p >> 16U) & 0xFFU;
                    s[3] += p >> 24U;
                } else {
                    s[0] -= p & 0xFFU;
                    s[1] -= (p >> 8U) & 0xFFU;
                    s[2] -= (p >> 16U) & 0xFFU;
                    s[3] -= p >> 24U;
                }
            }
        };
        for (int y = -radius; y <= radius; ++y) {
            accumulate(row(y), true);
        }
        for (int y = 0; y < height; ++y) {
            std::uint32_t* target{&out[static_cast<std::size_t>(y) * band]};
            for (int c = 0; c < columns; ++c) {
                const std::uint32_t* s{&sums[static_cast<std::size_t>(c) * 4]};
                target[c] = ((s[0] + half) / window) | (((s[1] + half) / window) << 8U)
                    | (((s[2] + half) / window) << 16U) | (((s[3] + half) / window) << 24U);
            }
            // Moves the window down one row. At the top and bottom, row() clamps both calls, so
            // edge rows repeat as in blurLine.
            accumulate(row(y - radius), false);
            accumulate(row(y + radius + 1), true);
        }
        for (int y = 0; y < height; ++y) {
            // Writing back now is harmless to the next band, which reads other columns.
            std::copy_n(&out[static_cast<std::size_t>(y) * band], columns, bits + static_cast<std::ptrdiff_t>(y) * stride + x0);
        }
    }
}

} // namespace

// Works in place. A radius below 1 or a null image leaves everything as it was, and an image in
// another format comes back as premultiplied ARGB32.
void blurImage(QImage& image, int radius)
{
    if (radius < 1 || image.isNull()) {
        return;
    }
    // Averaging needs premultiplied colour, otherwise the hidden colour of transparent pixels
    // would bleed into their neighbours.
    if (image.format() != QImage::Format_ARGB32_Premultiplied) {
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    // Each pass uses half the radius, because the passes add up: radius 8 gives three passes of 4,
    // which reach 12 pixels at most.
    const int passRadius{std::max(1, radius / 2)};
    const int width{image.width()};
    const int height{image.height()};
    const int stride{static_cast<int>(image.bytesPerLine() / 4)};
    // bits() detaches shared data, so other copies of the image keep their pixels. It must follow
    // the conversion, which replaces the buffer.
    auto* bits{reinterpret_cast<std::uint32_t*>(image.bits())};
    std::vector<std::uint32_t> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y) {
            blurLine(bits + static_cast<std::ptrdiff_t>(y) * stride, width, 1, passRadius, scratch);
        }
        blurColumns(bits, width, height, stride, passRadius);
    }
}

void compositeMask(QImage& target, const QImage& layer, const QColor& color, double opacity)
{
    // Only the layer's alpha counts. SourceIn replaces its colours with the given one while
    // keeping its shape, and the copy leaves the caller's layer untouched. The inner scope ends
    // that painter before the result is drawn.
    QImage tinted{layer};
    {
        QPainter painter{&tinted};
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(tinted.rect(), color);
    }
    QPainter painter{&target};
    painter.setOpacity(opacity);
    painter.drawImage(0, 0, tinted);
}

QImage transparentCanvas(QSize size)
{
    QImage image{size, QImage::Format_ARGB32_Premultiplied};
    image.fill(Qt::transparent);
    return image;
}

// At t = 0 the result is a and at t = 1 it is b, alpha included. Keep t within that range, since
// QColor::fromRgbF expects ordinary colour components from 0 to 1.
QColor mix(const QColor& a, const QColor& b, double t)
{
    const double u{1.0 - t};
    return QColor::fromRgbF(static_cast<float>(a.redF() * u + b.redF() * t),
                            static_cast<float>(a.greenF() * u + b.greenF() * t), static_cast<float>(a.blueF() * u + b.blueF() * t),
                            static_cast<float>(a.alphaF() * u + b.alphaF() * t));
}

QPainterPath smoothClosedPath(const QList<QPointF>& points)
{
    QPainterPath path;
    const auto n{points.size()};
    if (n < 3) {
        return path;
    }
    // The remainder of a negative number is negative in C++, so n is added and the remainder taken
    // again: with four points, -1 becomes 3, the last one.
    auto p = [&](qsizetype i) { return points[((i % n) + n) % n]; };
    path.moveTo(p(0));
    for (qsizetype i = 0; i < n; ++i) {
        // The tangent at a point follows the line between its two neighbours, so adjoining curves
        // meet without a kink. For (0,0), (6,0), (6,6) the control point after the middle one is
        // (7,1).
        const QPointF c1{p(i) + (p(i + 1) - p(i - 1)) / 6.0};
        const QPointF c2{p(i + 1) - (p(i + 2) - p(i)) / 6.0};
        path.cubicTo(c1, c2, p(i + 1));
    }
    path.closeSubpath();
    return path;
}

QPainterPath segmentPath(QPointF a, QPointF b)
{
    QPainterPath path{a};
    path.lineTo(b);
    return path;
}

QPainterPath smoothOpenPath(const QList<QPointF>& points)
{
    QPainterPath path;
    const auto n{points.size()};
    if (n < 2) {
        return path;
    }
    // Clamping repeats the end points where a neighbour is missing. With just two points, the
    // control points fall on the line between them and the curve is straight.
    auto p = [&](qsizetype i) { return points[std::clamp<qsizetype>(i, 0, n - 1)]; };
    path.moveTo(p(0));
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const QPointF c1{p(i) + (p(i + 1) - p(i - 1)) / 6.0};
        const QPointF c2{p(i + 1) - (p(i + 2) - p(i)) / 6.0};
        path.cubicTo(c1, c2, p(i + 1));
    }
    return path;
}

} // namespace marlowen::demo
