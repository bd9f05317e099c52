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
#include <iostream>
#include <optional>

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

bool attachConsole()
{
    // Started from a terminal: write there. Started from an IDE: a console of our own, so the log is
    // visible while debugging. Started from Explorer: stay silent.
    if (AttachConsole(ATTACH_PARENT_PROCESS) != FALSE) {
        return false;
    }
    if (IsDebuggerPresent() == FALSE || AllocConsole() == FALSE) {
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
