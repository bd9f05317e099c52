// Windows side of the platform layer. Compiled without Qt (the cross check builds it with mingw-w64
// alone), so only the Win32 API and the standard library are used here.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0A00
#endif

#include <windows.h>

#include <dwmapi.h>
#include <objbase.h>
#include <shellapi.h>

#include <io.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <system_error>

#include "platform/common/platform_logic.h"
#include "platform/platform.h"

namespace marlowen::platform {

namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide strings are UTF-16");

// DWMWA_USE_IMMERSIVE_DARK_MODE; older SDK headers (mingw-w64 among them) do not name it.
constexpr DWORD kDwmUseImmersiveDarkMode{20};

constexpr const wchar_t* kPersonalizeKey{L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"};
constexpr const wchar_t* kAppsUseLightThemeValue{L"AppsUseLightTheme"};

[[nodiscard]] HWND toHwnd(std::uintptr_t nativeWindow)
{
    return reinterpret_cast<HWND>(nativeWindow);
}

[[nodiscard]] std::u16string toU16(const wchar_t* text)
{
    std::u16string out;
    for (const wchar_t* p = text; *p != L'\0'; ++p) {
        out.push_back(static_cast<char16_t>(*p));
    }
    return out;
}

// Points a standard stream at the new console; when that fails the descriptor at least follows
// stdout, so nothing written to it is lost to a closed handle.
void reopenOnConsole(FILE* stream, int descriptor)
{
    FILE* reopened{nullptr};
    if (freopen_s(&reopened, "CONOUT$", "w", stream) != 0) {
        _dup2(_fileno(stdout), descriptor);
    }
}

[[nodiscard]] std::optional<std::uint32_t> readAppsUseLightTheme()
{
    DWORD value{0};
    DWORD size{sizeof(value)};
    const LSTATUS status{RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, kAppsUseLightThemeValue, RRF_RT_REG_DWORD,
                                      nullptr, &value, &size)};
    if (status != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace

namespace {

// The log file of a kiosk without a console; empty while there is none.
std::filesystem::path logFile;

// %LOCALAPPDATA%\Marlowen\logs\marlowen.log
std::filesystem::path defaultLogFile()
{
    wchar_t folder[MAX_PATH]{};
    const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return {};
    }
    return std::filesystem::path{folder} / L"Marlowen" / L"logs" / L"marlowen.log";
}

// Standard error (and output, on the same file) appended to the log file.
bool openLogFile()
{
    if (_wfreopen(logFile.c_str(), L"a", stderr) == nullptr) {
        return false;
    }
    // Unbuffered, so that a crash loses nothing; standard output shares the file.
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    std::fflush(stdout);
    _dup2(_fileno(stderr), 1);
    return true;
}

void logToFile()
{
    logFile = defaultLogFile();
    std::error_code error;
    if (logFile.empty() || (!std::filesystem::create_directories(logFile.parent_path(), error) && error)) {
        logFile.clear();
        return;
    }
    (void)rotateLogIfFull(LogRotation{logFile});
    if (!openLogFile()) {
        logFile.clear();
    }
}

} // namespace

std::string logFilePath()
{
    return logFile.empty() ? std::string{} : utf16ToUtf8(std::u16string_view{reinterpret_cast<const char16_t*>(logFile.c_str())});
}

void keepLogFileSmall()
{
    std::error_code error;
    if (logFile.empty() || std::filesystem::file_size(logFile, error) < LogRotation{}.maxBytes || error) {
        return;
    }
    // Windows renames no open file: let go of it, move it aside, start a new one.
    std::fflush(stderr);
    if (_wfreopen(L"NUL", L"w", stderr) == nullptr) {
        return;
    }
    _dup2(_fileno(stderr), 1);
    (void)rotateLogIfFull(LogRotation{logFile});
    (void)openLogFile();
}

bool attachConsole()
{
    // Started from a terminal: write there. Started from an IDE: a console of our own, so the log is
    // visible while debugging. Started from Explorer or autostart: the log file.
    if (AttachConsole(ATTACH_PARENT_PROCESS) != FALSE) {
        return false;
    }
    if (IsDebuggerPresent() == FALSE || AllocConsole() == FALSE) {
        logToFile();
        return false;
    }
    reopenOnConsole(stdout, 1);
    reopenOnConsole(stderr, 2);
    std::ios::sync_with_stdio();
    return true;
}

ComApartment::ComApartment()
{
    // S_FALSE (already initialised on this thread) still has to be balanced; RPC_E_CHANGED_MODE must not.
    initialized_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

ComApartment::~ComApartment()
{
    if (initialized_) {
        CoUninitialize();
    }
}

std::vector<std::string> commandLineArguments(int argc, char** argv)
{
    // argv is in the ANSI code page and loses characters outside it; the wide command line does not.
    int count{0};
    LPWSTR* wideArgv{CommandLineToArgvW(GetCommandLineW(), &count)};
    if (wideArgv == nullptr) {
        std::vector<std::string> fallback;
        for (int i = 1; argv != nullptr && i < argc && argv[i] != nullptr; ++i) {
            fallback.emplace_back(argv[i]);
        }
        return fallback;
    }
    std::vector<std::u16string> wide;
    wide.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        wide.push_back(toU16(wideArgv[i]));
    }
    LocalFree(wideArgv);
    return argumentsFromUtf16(wide);
}

void applyTitleBarTheme(std::uintptr_t nativeWindow)
{
    const std::optional<bool> dark{darkTitleBarFromAppsUseLightTheme(readAppsUseLightTheme())};
    if (!dark) {
        return;
    }
    const BOOL useDarkMode{*dark ? TRUE : FALSE};
    DwmSetWindowAttribute(toHwnd(nativeWindow), kDwmUseImmersiveDarkMode, &useDarkMode, sizeof(useDarkMode));
}

bool isColorizationChangeMessage(const void* nativeMessage)
{
    const auto* message = static_cast<const MSG*>(nativeMessage);
    return message != nullptr && message->message == WM_DWMCOLORIZATIONCOLORCHANGED;
}

void enableNonClientDpiScaling(std::uintptr_t nativeWindow)
{
    // Looked up at run time: the function only exists from Windows 10 1607 on.
    HMODULE user32{LoadLibraryA("User32.dll")};
    if (user32 == nullptr) {
        return;
    }
    using EnableNonClientDpiScalingFn = BOOL(WINAPI*)(HWND);
    const FARPROC address{GetProcAddress(user32, "EnableNonClientDpiScaling")};
    if (address != nullptr) {
        // Via void(*)(), the generic function type that -Wcast-function-type lets through.
        const auto enable{reinterpret_cast<EnableNonClientDpiScalingFn>(reinterpret_cast<void (*)()>(address))};
        enable(toHwnd(nativeWindow));
    }
    FreeLibrary(user32);
}

} // namespace marlowen::platform
