/*
 * Turns values supplied by the operating system into results the platform code can use: UTF-8
 * text, scaled sizes, a title-bar choice and rotated log files. Argument conversion passes each
 * entry after the first through the UTF-16 decoder, which joins surrogate pairs before encoding
 * them, and geometry scaling applies the single-value overload to its four fields. Nothing is
 * remembered between calls, and only log rotation touches the disk.
 */
#include "platform/common/platform_logic.h"

#include <limits>

namespace marlowen::platform {

namespace {

constexpr char32_t kHighSurrogateFirst{0xD800};
constexpr char32_t kLowSurrogateFirst{0xDC00};
constexpr char32_t kSurrogateEnd{0xE000};

[[nodiscard]] bool isHighSurrogate(char32_t unit)
{
    return unit >= kHighSurrogateFirst && unit < kLowSurrogateFirst;
}

[[nodiscard]] bool isLowSurrogate(char32_t unit)
{
    return unit >= kLowSurrogateFirst && unit < kSurrogateEnd;
}

// The lead byte tells the sequence length and each following byte carries six bits: 0x20AC becomes
// E2 82 AC. Surrogates are not rejected here, so the caller must have filtered or joined them.
void appendUtf8(std::string& out, char32_t codePoint)
{
    const auto byte = [&out](char32_t value) { out.push_back(static_cast<char>(static_cast<unsigned char>(value))); };
    if (codePoint < 0x80) {
        byte(codePoint);
    } else if (codePoint < 0x800) {
        byte(0xC0 | (codePoint >> 6));
        byte(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        byte(0xE0 | (codePoint >> 12));
        byte(0x80 | ((codePoint >> 6) & 0x3F));
        byte(0x80 | (codePoint & 0x3F));
    } else {
        byte(0xF0 | (codePoint >> 18));
        byte(0x80 | ((codePoint >> 12) & 0x3F));
        byte(0x80 | ((codePoint >> 6) & 0x3F));
        byte(0x80 | (codePoint & 0x3F));
    }
}

} // namespace

std::string utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t unit{text[i]};
        if (isLowSurrogate(unit)) {
            return {};
        }
        if (!isHighSurrogate(unit)) {
            appendUtf8(out, unit);
            continue;
        }
        if (i + 1 == text.size() || !isLowSurrogate(text[i + 1])) {
            return {};
        }
        // Advancing the index consumes the low half; otherwise the next pass would meet it alone
        // and reject the text. Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10)
        // + 0x200 = 0x1F600.
        const char32_t low{text[++i]};
        appendUtf8(out, 0x10000 + ((unit - kHighSurrogateFirst) << 10) + (low - kLowSurrogateFirst));
    }
    return out;
}

std::vector<std::string> argumentsFromUtf16(const std::vector<std::u16string>& argvWithProgram)
{
    std::vector<std::string> arguments;
    // With an empty list, the size minus one would wrap around and the iterator would start past
    // the end.
    if (argvWithProgram.size() > 1) {
        arguments.reserve(argvWithProgram.size() - 1);
        for (auto it = argvWithProgram.begin() + 1; it != argvWithProgram.end(); ++it) {
            arguments.push_back(utf16ToUtf8(*it));
        }
    }
    return arguments;
}

int scaleForDpi(int logical, unsigned dpi)
{
    // In double and truncated toward zero: an odd size loses its fraction rather than rounding up.
    const double scaled{logical * (dpi / static_cast<double>(kBaseDpi))};
    constexpr double lowest{std::numeric_limits<int>::min()};
    constexpr double highest{std::numeric_limits<int>::max()};
    // Clamped before the cast, since converting a double outside the int range is undefined. In
    // range, 15 at 120 DPI is 18.75 and gives 18, while -15 gives -18.
    if (scaled <= lowest) {
        return std::numeric_limits<int>::min();
    }
    if (scaled >= highest) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(scaled);
}

WindowGeometry scaleForDpi(const WindowGeometry& logical, unsigned dpi)
{
    return {scaleForDpi(logical.x, dpi), scaleForDpi(logical.y, dpi), scaleForDpi(logical.width, dpi),
            scaleForDpi(logical.height, dpi)};
}

std::optional<bool> darkTitleBarFromAppsUseLightTheme(std::optional<std::uint32_t> value)
{
    if (!value) {
        return std::nullopt;
    }
    return *value == 0;
}

std::filesystem::path rotatedLogName(const std::filesystem::path& file, int generation)
{
    std::filesystem::path name = file.parent_path() / file.stem();
    name += "." + std::to_string(generation);
    name += file.extension();
    return name;
}

bool rotateLogIfFull(const LogRotation& rotation)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(rotation.file, error);
    // A missing file reports an error and counts as not full; a keep below 1 turns rotation off.
    if (error || size < rotation.maxBytes || rotation.keep < 1) {
        return false;
    }
    (void)std::filesystem::remove(rotatedLogName(rotation.file, rotation.keep), error);
    // Runs from the oldest down so that each target name is already free: with keep 3, generation
    // 3 is removed, 2 becomes 3, then 1 becomes 2, leaving 1 for the current file.
    for (int generation = rotation.keep - 1; generation >= 1; --generation) {
        const std::filesystem::path older = rotatedLogName(rotation.file, generation);
        if (std::filesystem::exists(older, error)) {
            std::filesystem::rename(older, rotatedLogName(rotation.file, generation + 1), error);
        }
    }
    std::filesystem::rename(rotation.file, rotatedLogName(rotation.file, 1), error);
    // Each call resets the error code, so the result reflects only the move of the current file.
    return !error;
}

} // namespace marlowen::platform
