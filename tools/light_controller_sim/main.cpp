// marlowen-light-sim: a stand-in for the model's light controller. It opens a pseudo-terminal,
// publishes the terminal's path as a link, decodes every command the kiosk writes and keeps
// the state of every channel.
//
//   marlowen-light-sim --link PATH [--state FILE]
//
// Prints "ready: <link> -> <pts>" once the link exists, then one line per command. Exits 0
// on SIGTERM or SIGINT after removing its link.

#include "light_controller_sim/light_command.h"
#include "marlowen_version.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <termios.h>
#include <unistd.h>

namespace {

using marlowen::lightsim::LightCommand;

// Anything longer without a ";" is not a command; it is reported and dropped.
constexpr std::size_t kMaxCommandLength = 64;

constexpr const char* kHelp{
    "Usage: marlowen-light-sim --link PATH [--state FILE]\n"
    "\n"
    "A stand-in for the model's light controller: opens a pseudo-terminal, publishes its path\n"
    "as the symbolic link PATH and prints \"ready: PATH -> /dev/pts/N\", then one line per\n"
    "command read (commands end at \";\"; anything else is reported as invalid).\n"
    "\n"
    "Options:\n"
    "  --link PATH         the symbolic link to publish (replaced in one step; required)\n"
    "  --state FILE        keep every channel's state in FILE as JSON, rewritten after each\n"
    "                      command\n"
    "  -h, --help          this text\n"
    "  --version           the version\n"
    "\n"
    "SIGTERM or SIGINT removes the link and ends the program.\n"
    "\n"
    "Exit status: 0 stopped by a signal, 1 the terminal or the link cannot be made, 2 bad\n"
    "arguments.\n"};

struct Options {
    std::string link;
    std::string stateFile;
    bool help{false};
    bool version{false};
};

// The options, or the one-line reason they are refused.
std::variant<Options, std::string> parseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--link" || argument == "--state") {
            // An empty value is refused as well, since an empty link or state path means "not
            // given" further on.
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                return argument + " needs a value";
            }
            (argument == "--link" ? options.link : options.stateFile) = argv[++i];
        } else {
            return "unknown argument \"" + argument + "\"";
        }
    }
    if (options.link.empty() && !options.help && !options.version) {
        return std::string{"--link PATH is required"};
    }
    return options;
}

// Remembers what the commands received so far have switched and mirrors it to the state file,
// rewriting that file whole after each command, valid or not. With an empty file name the state is
// kept in memory alone.
class ControllerState {
public:
    explicit ControllerState(std::string file)
        : file_{std::move(file)}
    {
    }

    void apply(const LightCommand& command)
    {
        ++commandCount_;
        if (command.isAll()) {
            lastAllCommand_ = command.on;
            // An all-lights command switches the channels already seen and adds none, since
            // nothing here knows which others exist. After "F16C1;" and then "F999C0;", the map
            // holds 16 as off and the "all" value is false.
            for (auto& entry : channels_) {
                entry.second = command.on;
            }
        } else {
            channels_[command.channel] = command.on;
        }
        save();
    }

    void countInvalid()
    {
        ++invalidCount_;
        save();
    }

    void save() const
    {
        if (file_.empty()) {
            return;
        }
        nlohmann::ordered_json state;
        // Stays null until the first all-lights command, then keeps that command's value even when
        // single channels are switched afterwards.
        state["all"] = lastAllCommand_.has_value() ? nlohmann::ordered_json(*lastAllCommand_) : nlohmann::ordered_json(nullptr);
        nlohmann::ordered_json channels = nlohmann::ordered_json::object();
        for (const auto& [channel, on] : channels_) {
            channels[channel] = on;
        }
        state["channels"] = channels;
        state["commands"] = commandCount_;
        state["invalid"] = invalidCount_;
        // Written beside the file and renamed, so a reader never sees half a file.
        const std::string temporary = file_ + ".tmp";
        {
            // The inner block closes the stream, and so flushes the text, before the rename puts
            // the file in place.
            std::ofstream out{temporary, std::ios::trunc};
            out << state.dump(2) << '\n';
        }
        std::error_code error;
        std::filesystem::rename(temporary, file_, error);
        if (error) {
            std::fprintf(stderr, "marlowen-light-sim: cannot write %s: %s\n", file_.c_str(), error.message().c_str());
        }
    }

private:
    std::string file_;
    // What the last all-lights command (channel 999) switched to; none before the first.
    std::optional<bool> lastAllCommand_;
    // Keyed by the digits as text, so 16 and 160 are separate entries and the file lists them in
    // string order: "16", "160", "2".
    std::map<std::string, bool> channels_;
    long commandCount_{0};
    long invalidCount_{0};
};

// Points the link at the target by making a new link beside it and renaming that over the old one.
// Returns false after printing the reason, and a failed rename takes the temporary link away
// again.
bool publishLink(const std::string& target, const std::string& link)
{
    // The process id keeps two simulators apart when both publish the same path; the unlink clears
    // a leftover from an earlier process that had the same id.
    const std::string temporary = link + ".new." + std::to_string(::getpid());
    ::unlink(temporary.c_str());
    if (::symlink(target.c_str(), temporary.c_str()) != 0) {
        std::fprintf(stderr, "marlowen-light-sim: symlink %s: %s\n", temporary.c_str(), std::strerror(errno));
        return false;
    }
    // rename() replaces an old link in one step: a client never sees the path missing.
    if (::rename(temporary.c_str(), link.c_str()) != 0) {
        std::fprintf(stderr, "marlowen-light-sim: rename to %s: %s\n", link.c_str(), std::strerror(errno));
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

// Takes the text up to and including a semicolon. Line breaks between commands end up at the front
// of the next chunk, and the decoder trims them.
void handleChunk(const std::string& chunk, ControllerState& state)
{
    if (const auto command = marlowen::lightsim::decodeLightCommand(chunk)) {
        // Counted and saved before the line is printed, so whoever reacts to the line finds the
        // state already up to date.
        state.apply(*command);
        std::printf("%s\n", command->describe().c_str());
    } else {
        state.countInvalid();
        std::printf("invalid: %s\n", marlowen::lightsim::printable(chunk).c_str());
    }
}

} // namespace

int main(int argc, char** argv)
{
    const auto parsed = parseOptions(argc, argv);
    if (const auto* problem = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "marlowen-light-sim: %s (see --help)\n", problem->c_str());
        return 2;
    }
    const Options* options = &std::get<Options>(parsed);
    if (options->help) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (options->version) {
        std::printf("marlowen-light-sim %s\n", MARLOWEN_VERSION);
        return 0;
    }
    // Line buffering holds even when the output is a pipe, where a waiting script would otherwise
    // see "ready" late.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // Blocked signals wait on the descriptor below instead of killing the process. This comes
    // before the link is published, so a stop request from then on is met by the loop, after which
    // the link is removed.
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    const int signalFd = ::signalfd(-1, &stopSignals, SFD_CLOEXEC);

    termios raw{};
    // Raw mode turns off echo, line editing and output translation, so the bytes a client writes
    // reach the master unchanged.
    cfmakeraw(&raw);
    cfsetspeed(&raw, B9600);
    int master = -1;
    int slave = -1;
    char slaveName[256] = {};
    if (::openpty(&master, &slave, slaveName, &raw, nullptr) != 0) {
        std::fprintf(stderr, "marlowen-light-sim: openpty: %s\n", std::strerror(errno));
        return 1;
    }
    // Our own slave descriptor stays open for the whole run, so the master never sees a
    // hang-up when a client closes the port and opens it again.
    (void)slave;
    ::fcntl(master, F_SETFD, FD_CLOEXEC);

    if (!publishLink(slaveName, options->link)) {
        return 1;
    }
    ControllerState state{options->stateFile};
    state.save();
    std::printf("ready: %s -> %s\n", options->link.c_str(), slaveName);

    // Carries an unfinished command over to the next read: "F16" and "C1;" may arrive separately,
    // just as one read may bring several commands.
    std::string pending;
    pollfd watched[2] = {{master, POLLIN, 0}, {signalFd, POLLIN, 0}};
    bool running = true;
    while (running) {
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Leaving the loop rather than returning lets the link be removed below.
            break;
        }
        if ((watched[1].revents & POLLIN) != 0) {
            running = false;
            continue;
        }
        if ((watched[0].revents & (POLLIN | POLLHUP)) == 0) {
            continue;
        }
        char buffer[256];
        const ssize_t count = ::read(master, buffer, sizeof buffer);
        if (count <= 0) {
            // EIO is what Linux gives a master with no open slave; it counts as a passing state
            // here, like an interrupted read, and the loop waits again.
            if (count < 0 && errno != EAGAIN && errno != EINTR && errno != EIO) {
                break;
            }
            continue;
        }
        for (ssize_t i = 0; i < count; ++i) {
            pending += buffer[i];
            if (buffer[i] == ';') {
                handleChunk(pending, state);
                pending.clear();
            } else if (pending.size() >= kMaxCommandLength) {
                // The semicolon is tested first, so a 64-byte text ending in one still goes to the
                // decoder. Here 64 bytes have come without one; they count as one invalid command
                // and byte 65 starts afresh.
                state.countInvalid();
                std::printf("invalid: %s (no \";\" within %zu bytes)\n", marlowen::lightsim::printable(pending).c_str(), kMaxCommandLength);
                pending.clear();
            }
        }
    }

    ::unlink(options->link.c_str());
    std::printf("stopped\n");
    return 0;
}
