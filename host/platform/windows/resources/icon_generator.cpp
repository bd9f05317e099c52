// Writes the program icon (marlowen.ico) at build time, so no binary image lives in the sources.
// One 256x256 32-bit image: a blue disc with a white "M", anti-aliased by 4x4 supersampling.
// Runs on the build machine, so it is plain portable C++.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

constexpr int kSize{256};
constexpr int kSamples{4};

struct Point {
    double x{0};
    double y{0};
};

// Distance from p to the segment a-b.
[[nodiscard]] double segmentDistance(Point p, Point a, Point b)
{
    const double dx{b.x - a.x};
    const double dy{b.y - a.y};
    const double t{std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0)};
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Coverage of the disc and of the letter at one sample point (top-down coordinates).
[[nodiscard]] std::pair<bool, bool> shapesAt(Point p)
{
    constexpr Point centre{128, 128};
    constexpr double discRadius{120};
    constexpr double strokeHalfWidth{13};
    constexpr std::array<Point, 5> letter{{{78, 178}, {78, 82}, {128, 140}, {178, 82}, {178, 178}}};

    const bool inDisc{std::hypot(p.x - centre.x, p.y - centre.y) <= discRadius};
    bool inLetter{false};
    for (std::size_t i = 0; i + 1 < letter.size() && !inLetter; ++i) {
        inLetter = segmentDistance(p, letter[i], letter[i + 1]) <= strokeHalfWidth;
    }
    return {inDisc, inDisc && inLetter};
}

void putU16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
    }
}

// Straight (not premultiplied) BGRA rows, bottom row first as a DIB stores them.
[[nodiscard]] std::vector<std::uint8_t> renderPixels()
{
    constexpr std::array<double, 3> disc{0x1D, 0x4E, 0x89}; // R, G, B
    constexpr std::array<double, 3> letter{0xFF, 0xFF, 0xFF};
    std::vector<std::uint8_t> pixels;
    pixels.reserve(kSize * kSize * 4);
    for (int row = kSize - 1; row >= 0; --row) {
        for (int column = 0; column < kSize; ++column) {
            int discHits{0};
            int letterHits{0};
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const Point p{column + (sx + 0.5) / kSamples, row + (sy + 0.5) / kSamples};
                    const auto [inDisc, inLetter] = shapesAt(p);
                    discHits += inDisc ? 1 : 0;
                    letterHits += inLetter ? 1 : 0;
                }
            }
            std::array<double, 3> rgb{};
            if (discHits > 0) {
                const double letterShare{static_cast<double>(letterHits) / discHits};
                for (std::size_t c = 0; c < rgb.size(); ++c) {
                    rgb[c] = disc[c] + (letter[c] - disc[c]) * letterShare;
                }
            }
            const double alpha{255.0 * discHits / (kSamples * kSamples)};
            pixels.push_back(static_cast<std::uint8_t>(std::lround(rgb[2])));
            pixels.push_back(static_cast<std::uint8_t>(std::lround(rgb[1])));
            pixels.push_back(static_cast<std::uint8_t>(std::lround(rgb[0])));
            pixels.push_back(static_cast<std::uint8_t>(std::lround(alpha)));
        }
    }
    return pixels;
}

// 1-bit mask for programs that ignore alpha: set where the image is fully transparent.
[[nodiscard]] std::vector<std::uint8_t> renderMask(const std::vector<std::uint8_t>& pixels)
{
    constexpr int rowBytes{kSize / 8}; // 256 bits, already a multiple of 32
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(rowBytes * kSize), 0);
    for (int row = 0; row < kSize; ++row) {
        for (int column = 0; column < kSize; ++column) {
            if (pixels[static_cast<std::size_t>((row * kSize + column) * 4 + 3)] == 0) {
                mask[static_cast<std::size_t>(row * rowBytes + column / 8)] |= static_cast<std::uint8_t>(0x80 >> (column % 8));
            }
        }
    }
    return mask;
}

[[nodiscard]] std::vector<std::uint8_t> encodeIcon()
{
    const std::vector<std::uint8_t> pixels{renderPixels()};
    const std::vector<std::uint8_t> mask{renderMask(pixels)};
    constexpr std::uint32_t headerSize{6};
    constexpr std::uint32_t entrySize{16};
    constexpr std::uint32_t bitmapHeaderSize{40};
    const auto imageSize{static_cast<std::uint32_t>(bitmapHeaderSize + pixels.size() + mask.size())};

    std::vector<std::uint8_t> out;
    // ICONDIR: reserved, type 1 (icon), one image.
    putU16(out, 0);
    putU16(out, 1);
    putU16(out, 1);
    // ICONDIRENTRY: 0 means 256 for width and height.
    out.push_back(0);
    out.push_back(0);
    out.push_back(0); // no palette
    out.push_back(0); // reserved
    putU16(out, 1);   // planes
    putU16(out, 32);  // bits per pixel
    putU32(out, imageSize);
    putU32(out, headerSize + entrySize);
    // BITMAPINFOHEADER: the height counts the colour rows and the mask rows.
    putU32(out, bitmapHeaderSize);
    putU32(out, kSize);
    putU32(out, kSize * 2);
    putU16(out, 1);
    putU16(out, 32);
    putU32(out, 0); // BI_RGB
    putU32(out, static_cast<std::uint32_t>(pixels.size() + mask.size()));
    putU32(out, 0);
    putU32(out, 0);
    putU32(out, 0);
    putU32(out, 0);
    out.insert(out.end(), pixels.begin(), pixels.end());
    out.insert(out.end(), mask.begin(), mask.end());
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: icon_generator <output.ico>\n");
        return 2;
    }
    const std::vector<std::uint8_t> icon{encodeIcon()};
    std::ofstream file{argv[1], std::ios::binary | std::ios::trunc};
    file.write(reinterpret_cast<const char*>(icon.data()), static_cast<std::streamsize>(icon.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "icon_generator: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
