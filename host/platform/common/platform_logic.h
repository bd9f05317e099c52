#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Decisions of the platform layer that do not need the operating system, kept here so they are
// tested on every platform and the Windows code only feeds them system values.
namespace marlowen::platform {

// Strict UTF-16 to UTF-8. A lone or reversed surrogate makes the whole text invalid: the result is
// then empty rather than a guess with replacement characters.
[[nodiscard]] std::string utf16ToUtf8(std::u16string_view text);

// Drops the program path (first entry) and converts the rest; an invalid entry becomes an empty
// string so the positions of the others are kept.
[[nodiscard]] std::vector<std::string> argumentsFromUtf16(const std::vector<std::u16string>& argvWithProgram);

// The DPI at which one logical unit is one pixel.
inline constexpr unsigned kBaseDpi{96};

// logical * dpi / 96, truncated toward zero (clamped to the int range).
[[nodiscard]] int scaleForDpi(int logical, unsigned dpi);

struct WindowGeometry {
    int x{0};
    int y{0};
    int width{0};
    int height{0};

    friend bool operator==(const WindowGeometry&, const WindowGeometry&) = default;
};

// Where the main window opens, in logical units.
inline constexpr WindowGeometry kMainWindowGeometry{10, 10, 1280, 720};

// Origin and size scaled together, each with scaleForDpi.
[[nodiscard]] WindowGeometry scaleForDpi(const WindowGeometry& logical, unsigned dpi);

// The registry's AppsUseLightTheme: 0 asks for a dark title bar, any other value for a light one;
// without a value the title bar is left as the system draws it (nullopt).
[[nodiscard]] std::optional<bool> darkTitleBarFromAppsUseLightTheme(std::optional<std::uint32_t> value);

// The log file of a kiosk started without a console: capped in size by moving it aside as
// name.1.log (the one before that becomes name.2.log, and so on); the oldest beyond `keep` is
// dropped.
struct LogRotation {
    std::filesystem::path file;
    std::uintmax_t maxBytes{5u * 1024u * 1024u};
    int keep{3};
};

// "marlowen.log", generation 2: "marlowen.2.log".
[[nodiscard]] std::filesystem::path rotatedLogName(const std::filesystem::path& file, int generation);

// Moves the file aside when it has reached maxBytes (the file must not be open then); true when
// it did. Failures to rename leave the files as they are.
bool rotateLogIfFull(const LogRotation& rotation);

} // namespace marlowen::platform
