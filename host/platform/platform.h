#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Operating-system integration of the host program. Windows does the real work; elsewhere these are
// stand-ins so the host's start-up code reads the same on every platform.
namespace marlowen::platform {

// Attaches to the parent console or, under a debugger, creates one. Returns true when a new console
// was created (the caller then resynchronises its own output streams). With no console at all
// (Windows, started from autostart or Explorer) standard output and error go to the log file
// instead: logFilePath() says where.
bool attachConsole();

// The log file written instead of a console; empty when there is none (elsewhere: always).
[[nodiscard]] std::string logFilePath();

// Keeps the log file under its cap: once it has grown past it, it is moved aside and a new one
// started. Call it now and then; does nothing without a log file.
void keepLogFileSmall();

// COM single-threaded apartment for the lifetime of the object (no-op elsewhere).
class ComApartment {
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    [[maybe_unused]] bool initialized_{false}; // read only by the Windows implementation
};

// The program's arguments without the program path, as UTF-8 (Windows: from the UTF-16 command
// line; elsewhere argv[1..]).
[[nodiscard]] std::vector<std::string> commandLineArguments(int argc, char** argv);

// Dark or light title bar from the user's theme setting; no-op elsewhere.
void applyTitleBarTheme(std::uintptr_t nativeWindow);

// True when a native event message tells that the desktop's colourisation changed (the user
// switched between light and dark): the host then applies the title-bar theme again.
[[nodiscard]] bool isColorizationChangeMessage(const void* nativeMessage);

// Non-client DPI scaling for the window (Windows 10 1607 and earlier need it); no-op elsewhere.
void enableNonClientDpiScaling(std::uintptr_t nativeWindow);

} // namespace marlowen::platform
