/*
 * Checks small helpers for text conversion, command-line arguments, DPI scaling, the title bar
 * theme and log rotation by comparing their results with fixed expected values. Conversion and
 * scaling run from tables: a row becomes a test parameter, one shared body evaluates it, and a
 * printer identifies the row when it fails. The argument checks build on the conversion, since
 * invalid text turns into an empty string there too. Rotation works on real files in a temporary
 * folder, which a helper object creates and removes around the test.
 */
#include "platform/common/platform_logic.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace marlowen::platform {
namespace {

// Expected UTF-8 comes from the compiler's own u8"" encoding, not from the code under test.
std::string utf8(std::u8string_view text)
{
    // A char8_t string does not convert to std::string, so the iterator pair copies it byte by
    // byte.
    return {text.begin(), text.end()};
}

// Surrogates are given by number because a universal character name cannot denote one. The list
// also fixes the length, so a zero unit in the middle is kept.
std::u16string units(std::initializer_list<char16_t> codeUnits)
{
    return std::u16string{codeUnits};
}

struct Utf16Case {
    // Used as the test name suffix: unique within its table, and letters, digits or underscores
    // only.
    const char* name;
    std::u16string input;
    std::string expected;
};

// GoogleTest finds this by argument type; without it a failing row would be shown as raw bytes.
void PrintTo(const Utf16Case& c, std::ostream* out)
{
    *out << c.name;
}

class Utf16ToUtf8Test : public testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16ToUtf8Test, Converts)
{
    EXPECT_EQ(utf16ToUtf8(GetParam().input), GetParam().expected);
}

// A pair is joined as 0x10000 + (high - 0xD800) * 0x400 + (low - 0xDC00): 0xDBFF and 0xDFFF give
// 0x10FFFF, four bytes. The last row passes a length of 3, or its expected string would end at the
// zero byte.
INSTANTIATE_TEST_SUITE_P(
    Valid, Utf16ToUtf8Test,
    testing::Values(
        Utf16Case{"Empty", u"", ""},
        Utf16Case{"Ascii", u"--kiosk=on", "--kiosk=on"},
        Utf16Case{"Cyrillic", u"Квартира №5", utf8(u8"Квартира №5")},
        Utf16Case{"EmojiSurrogatePair", u"дом 🏠!", utf8(u8"дом 🏠!")},
        // The edges of each UTF-8 length class, and the first and last supplementary code points.
        Utf16Case{"OneByteMax", units({0x007F}), "\x7F"},
        Utf16Case{"TwoByteMin", units({0x0080}), "\xC2\x80"},
        Utf16Case{"TwoByteMax", units({0x07FF}), "\xDF\xBF"},
        Utf16Case{"ThreeByteMin", units({0x0800}), "\xE0\xA0\x80"},
        Utf16Case{"BeforeSurrogates", units({0xD7FF}), "\xED\x9F\xBF"},
        Utf16Case{"AfterSurrogates", units({0xE000}), "\xEE\x80\x80"},
        Utf16Case{"ThreeByteMax", units({0xFFFF}), "\xEF\xBF\xBF"},
        Utf16Case{"FirstSupplementary", units({0xD800, 0xDC00}), "\xF0\x90\x80\x80"},
        Utf16Case{"LastCodePoint", units({0xDBFF, 0xDFFF}), "\xF4\x8F\xBF\xBF"},
        Utf16Case{"EmbeddedNul", units({u'a', 0x0000, u'b'}), std::string{"a\0b", 3}}),
    [](const testing::TestParamInfo<Utf16Case>& info) { return info.param.name; });

// Invalid text gives an empty string, wherever the fault sits.
INSTANTIATE_TEST_SUITE_P(
    Invalid, Utf16ToUtf8Test,
    testing::Values(Utf16Case{"LoneHighAtEnd", units({u'a', 0xD83C}), ""},
                    Utf16Case{"LoneHighBeforeText", units({0xD83C, u'a', u'b'}), ""},
                    Utf16Case{"LoneLow", units({u'a', 0xDFE0, u'b'}), ""},
                    Utf16Case{"ReversedPair", units({0xDFE0, 0xD83C}), ""},
                    Utf16Case{"TwoHighsThenLow", units({0xD83C, 0xD83C, 0xDFE0}), ""},
                    Utf16Case{"ValidPairThenLoneLow", units({0xD83C, 0xDFE0, 0xDFE0}), ""}),
    [](const testing::TestParamInfo<Utf16Case>& info) { return info.param.name; });

TEST(ArgumentsFromUtf16, DropsProgramPathAndEmptiesOnlyInvalidEntries)
{
    // Five entries go in and four come out: the path is dropped, the lone low surrogate turns into
    // an empty string, and the entry that was empty already stays, so later arguments keep their
    // positions.
    const std::vector<std::u16string> argv{u"C:\\Program Files\\Marlowen\\marlowen.exe", u"--kiosk", units({u'x', 0xDC00}),
                                           u"", u"Квартира 🏠"};
    const std::vector<std::string> expected{"--kiosk", "", "", utf8(u8"Квартира 🏠")};
    EXPECT_EQ(argumentsFromUtf16(argv), expected);
}

TEST(ArgumentsFromUtf16, NothingAfterProgramPathGivesNoArguments)
{
    // With no entries there is not even a program path to skip.
    EXPECT_TRUE(argumentsFromUtf16({}).empty());
    EXPECT_TRUE(argumentsFromUtf16({u"marlowen.exe"}).empty());
}

// The expected value is logical * dpi / 96, so 96 dpi leaves it unchanged.
struct DpiCase {
    int logical;
    unsigned dpi;
    int expected;
};

// The table has no name generator, so its tests are merely numbered; this text tells which row
// failed.
void PrintTo(const DpiCase& c, std::ostream* out)
{
    *out << c.logical << " at " << c.dpi << " dpi";
}

class ScaleForDpiTest : public testing::TestWithParam<DpiCase> {};

TEST_P(ScaleForDpiTest, ScalesAndTruncates)
{
    const DpiCase& c{GetParam()};
    EXPECT_EQ(scaleForDpi(c.logical, c.dpi), c.expected);
}

// Take 333 at 168 dpi: 333 * 168 = 55944, and 55944 / 96 = 582.75, cut to 582. For INT_MAX the
// product leaves the int range before the division, and even the quotient is twice too large,
// hence the clamp. A dpi of 0 gives 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ScaleForDpiTest,
    testing::Values(DpiCase{1280, 96, 1280}, DpiCase{1280, 120, 1600}, DpiCase{1280, 144, 1920},
                    DpiCase{1280, 192, 2560}, DpiCase{720, 120, 900}, DpiCase{720, 144, 1080},
                    // Fractions are cut, never rounded up.
                    DpiCase{7, 120, 8},       // 8.75
                    DpiCase{1281, 120, 1601}, // 1601.25
                    DpiCase{11, 144, 16},     // 16.5
                    DpiCase{333, 168, 582},   // 582.75
                    DpiCase{-11, 144, -16},   // toward zero, not down
                    DpiCase{0, 192, 0}, DpiCase{500, 0, 0},
                    // Out-of-range results saturate instead of overflowing.
                    DpiCase{INT_MAX, 192, INT_MAX}, DpiCase{INT_MIN, 192, INT_MIN}));

TEST(ScaleForDpi, MainWindowGeometryScalesOriginAndSizeTogether)
{
    EXPECT_EQ(scaleForDpi(kMainWindowGeometry, 96), (WindowGeometry{10, 10, 1280, 720}));
    // The origin is cut like the sizes: 10 * 120 / 96 = 12.5 becomes 12.
    EXPECT_EQ(scaleForDpi(kMainWindowGeometry, 120), (WindowGeometry{12, 12, 1600, 900}));
    EXPECT_EQ(scaleForDpi(kMainWindowGeometry, 144), (WindowGeometry{15, 15, 1920, 1080}));
    EXPECT_EQ(scaleForDpi(kMainWindowGeometry, 192), (WindowGeometry{20, 20, 2560, 1440}));
    // Each field on its own: a mix-up of x/y or width/height shows here.
    EXPECT_EQ(scaleForDpi(WindowGeometry{1, 3, 5, 7}, 144), (WindowGeometry{1, 4, 7, 10}));
}

TEST(DarkTitleBar, FollowsAppsUseLightTheme)
{
    // Zero means dark; the other numbers tried here count as light. A missing value stays missing,
    // so the caller can tell it from light.
    EXPECT_EQ(darkTitleBarFromAppsUseLightTheme(0u), std::optional<bool>{true});
    EXPECT_EQ(darkTitleBarFromAppsUseLightTheme(1u), std::optional<bool>{false});
    EXPECT_EQ(darkTitleBarFromAppsUseLightTheme(2u), std::optional<bool>{false});
    EXPECT_EQ(darkTitleBarFromAppsUseLightTheme(0xFFFFFFFFu), std::optional<bool>{false});
    EXPECT_EQ(darkTitleBarFromAppsUseLightTheme(std::nullopt), std::nullopt);
}

#ifndef _WIN32
// Elsewhere than Windows the arguments come from argv as they are.
TEST(CommandLineArguments, PosixTakesArgvAfterProgram)
{
    std::string program{"marlowen"};
    std::string kiosk{"--kiosk"};
    std::string empty;
    std::string cyrillic{utf8(u8"Квартира")};
    // Laid out as main receives it: writable strings that outlive the call and a closing null
    // pointer, which argc leaves out.
    std::vector<char*> argv{program.data(), kiosk.data(), empty.data(), cyrillic.data(), nullptr};
    const int argc{static_cast<int>(argv.size()) - 1};

    EXPECT_EQ(commandLineArguments(argc, argv.data()), (std::vector<std::string>{"--kiosk", "", cyrillic}));
    // The count sets the end, not the null pointer: with 1, the three arguments still in the array
    // are ignored.
    EXPECT_TRUE(commandLineArguments(1, argv.data()).empty());
    EXPECT_TRUE(commandLineArguments(0, nullptr).empty());
}
#endif

// A log folder with files of given sizes, as the rotation finds it.
class LogFolder {
public:
    // The process id keeps test processes running at the same time apart; two objects alive in one
    // process would share the folder.
    LogFolder() : root_{std::filesystem::temp_directory_path() / ("marlowen-log-" + std::to_string(::getpid()))}
    {
        // Clears what an earlier run with the same process id may have left, since stray
        // generations would change the result.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    ~LogFolder() { std::filesystem::remove_all(root_); }
    // A copy's destructor would delete the folder while the original still uses it.
    LogFolder(const LogFolder&) = delete;
    LogFolder& operator=(const LogFolder&) = delete;

    [[nodiscard]] std::filesystem::path path(const char* name) const { return root_ / name; }
    // The temporary stream is closed at the end of the statement, so the full size is in the file
    // before the rotation looks. Binary mode keeps the byte count exact, and opening replaces
    // earlier content.
    void write(const char* name, std::size_t bytes, char fill) const { std::ofstream{path(name), std::ios::binary} << std::string(bytes, fill); }
    // The first byte of a file, or 0 when there is none: which generation it was.
    [[nodiscard]] char mark(const char* name) const
    {
        std::ifstream in{path(name), std::ios::binary};
        char first{0};
        // An empty file also gives 0, because the read fails.
        return in.get(first) ? first : char{0};
    }

private:
    std::filesystem::path root_;
};

TEST(LogRotation, NamesEachGenerationBeforeTheExtension)
{
    EXPECT_EQ(rotatedLogName("C:/logs/marlowen.log", 1), std::filesystem::path{"C:/logs/marlowen.1.log"});
    EXPECT_EQ(rotatedLogName("/var/log/marlowen.log", 3), std::filesystem::path{"/var/log/marlowen.3.log"});
}

TEST(LogRotation, AFileUnderItsCapStaysAndAFullOneMovesAsideDroppingTheOldest)
{
    const LogFolder folder;
    const LogRotation rotation{folder.path("marlowen.log"), 100, 2};
    EXPECT_FALSE(rotateLogIfFull(rotation)) << "no file yet";

    // 99 bytes is one below the cap and stays; the 100 bytes written next reach it and count as
    // full.
    folder.write("marlowen.log", 99, 'a');
    EXPECT_FALSE(rotateLogIfFull(rotation));
    EXPECT_EQ(folder.mark("marlowen.log"), 'a');

    // Distinct letters trace the moves: c goes to generation 1, b to 2, and z is lost. The older
    // file has to move first, or c would overwrite b.
    folder.write("marlowen.log", 100, 'c');
    folder.write("marlowen.1.log", 100, 'b');
    folder.write("marlowen.2.log", 100, 'z');
    EXPECT_TRUE(rotateLogIfFull(rotation));
    // The rotation leaves the live name free and does not create a new file.
    EXPECT_FALSE(std::filesystem::exists(folder.path("marlowen.log")));
    EXPECT_EQ(folder.mark("marlowen.1.log"), 'c');
    EXPECT_EQ(folder.mark("marlowen.2.log"), 'b');
    EXPECT_FALSE(std::filesystem::exists(folder.path("marlowen.3.log"))) << "the oldest is dropped";
}

} // namespace
} // namespace marlowen::platform
