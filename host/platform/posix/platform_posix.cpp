#include "platform/platform.h"

// Outside Windows the terminal, the argument encoding and the window decorations are already what
// the host wants, so only the arguments need handing over.
namespace marlowen::platform {

bool attachConsole()
{
    return false;
}

// Standard error is the log here: a terminal, or the journal under systemd.
std::string logFilePath()
{
    return {};
}

void keepLogFileSmall() {}

ComApartment::ComApartment() = default;

ComApartment::~ComApartment() = default;

std::vector<std::string> commandLineArguments(int argc, char** argv)
{
    std::vector<std::string> arguments;
    if (argv == nullptr) {
        return arguments;
    }
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        arguments.emplace_back(argv[i]);
    }
    return arguments;
}

void applyTitleBarTheme(std::uintptr_t /*nativeWindow*/) {}

bool isColorizationChangeMessage(const void* /*nativeMessage*/)
{
    return false;
}

void enableNonClientDpiScaling(std::uintptr_t /*nativeWindow*/) {}

} // namespace marlowen::platform
