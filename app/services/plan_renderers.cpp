/*
 * Runs plan jobs in a fixed set of helper processes on Linux, and in this process elsewhere. run()
 * claims an idle helper under the mutex, preferring one that lately had the same drawing, then
 * exchange() talks to it over a socket with the mutex released. The busy flag is what keeps other
 * threads off a claimed helper meanwhile. A helper that breaks a limit, ends or answers badly is
 * killed and reaped, its job comes back as stopped, and run() starts a replacement. A change of
 * limits or program raises a settings number, by which outdated helpers are found and restarted.
 */
#include "services/plan_renderers.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#if defined(__linux__)
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace marlowen {

namespace {

using Clock = std::chrono::steady_clock;

// Unlike a rejection, this outcome makes run() replace the helper when it comes from exchange(),
// and PlanDrawing::raster() give up on the drawing.
[[maybe_unused]] PlanRendering stopped(std::string why)
{
    PlanRendering rendering;
    rendering.outcome = PlanRendering::Outcome::Stopped;
    rendering.why = std::move(why);
    return rendering;
}

#if !defined(__linux__)
// What this process's own drawing means for the kiosk.
PlanRendering fromAnswer(const PlanJob& job, PlanAnswer answer)
{
    PlanRendering rendering;
    if (answer.status == PlanAnswer::Status::Rejected) {
        rendering.why = std::move(answer.message);
        return rendering;
    }
    rendering.outcome = PlanRendering::Outcome::Done;
    rendering.size = QSize{static_cast<int>(answer.width), static_cast<int>(answer.height)};
    if (job.kind == PlanJob::Kind::Raster) {
        QImage image{rendering.size, QImage::Format_ARGB32_Premultiplied};
        // The smaller of the two sizes is copied, so neither buffer is overrun; an image that
        // could not be allocated has size 0 and gets nothing.
        std::memcpy(image.bits(), answer.pixels.data(), std::min<std::size_t>(answer.pixels.size(), static_cast<std::size_t>(image.sizeInBytes())));
        rendering.image = std::move(image);
    }
    return rendering;
}
#endif

#if defined(__linux__)

// The helper's processor time so far, from /proc: user and system clock ticks.
long long processorTicks(int pid)
{
    std::ifstream stat{"/proc/" + std::to_string(pid) + "/stat"};
    std::string line;
    std::getline(stat, line);
    // The name in parentheses may itself hold spaces or brackets, so fields are counted from the
    // last bracket: in "42 (a b) S 1" the rest begins at "S", field 3. An unreadable file gives an
    // empty line and so -1.
    const std::size_t close{line.rfind(')')};
    if (close == std::string::npos) {
        return -1;
    }
    std::istringstream fields{line.substr(close + 2)};
    std::string field;
    long long user{0};
    long long system{0};
    // After the name: state is field 3, utime 14 and stime 15.
    for (int index{3}; index <= 15 && fields >> field; ++index) {
        if (index == 14) {
            user = std::stoll(field);
        } else if (index == 15) {
            system = std::stoll(field);
        }
    }
    return user + system;
}

std::string signalName(int signal)
{
    const char* description{strsignal(signal)};
    return "signal " + std::to_string(signal) + (description != nullptr ? std::string{" ("} + description + ")" : std::string{});
}

// Waits until `fd` is ready for `events` or a limit is passed; the limit's text then.
class JobWatch {
public:
    // The tick count at the start is the baseline, so a helper is not charged here for processor
    // time spent on earlier jobs. The clock also starts here, so one watch covers sending the job
    // and receiving the whole answer.
    JobWatch(int pid, const PlanRendererLimits& limits)
        : pid_{pid}, limits_{limits}, start_{Clock::now()}, ticksAtStart_{processorTicks(pid)}, ticksPerSecond_{sysconf(_SC_CLK_TCK)}
    {
    }

    // Empty when ready; otherwise what went wrong.
    std::string wait(int fd, short events)
    {
        for (;;) {
            pollfd watched{fd, events, 0};
            // Wakes at least every 100 ms to look at the limits. A hang-up or error on the socket
            // also counts as ready, and the caller's next send or recv then reports it.
            const int ready{poll(&watched, 1, 100)};
            if (ready > 0) {
                return {};
            }
            if (ready < 0 && errno != EINTR) {
                return std::string{"its channel failed: "} + std::strerror(errno);
            }
            const long long ticks{processorTicks(pid_)};
            // Skipped when either reading failed, which leaves the answer time as the limit. At
            // 100 ticks a second and a limit of 10 s, it trips once more than 1000 ticks have been
            // added.
            if (ticks >= 0 && ticksAtStart_ >= 0 && ticksPerSecond_ > 0
                && ticks - ticksAtStart_ > static_cast<long long>(limits_.processorTime.count()) * ticksPerSecond_) {
                return "it took more than " + std::to_string(limits_.processorTime.count()) + " s of processor time";
            }
            if (Clock::now() - start_ > limits_.answerTime) {
                return "it did not answer within " + std::to_string(limits_.answerTime.count()) + " ms";
            }
        }
    }

private:
    int pid_;
    PlanRendererLimits limits_;
    Clock::time_point start_;
    long long ticksAtStart_;
    long ticksPerSecond_;
};

// Sends or receives `size` bytes under the watch; empty when done, else why not.
std::string transfer(int fd, JobWatch& watch, void* data, std::size_t size, bool sending)
{
    auto* bytes{static_cast<char*>(data)};
    while (size > 0) {
        // Not blocking here is what lets the watch enforce its limits while the peer is stuck.
        // Without MSG_NOSIGNAL, writing to a renderer that has ended would raise SIGPIPE in this
        // process.
        const ssize_t moved{sending ? send(fd, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT) : recv(fd, bytes, size, MSG_DONTWAIT)};
        if (moved > 0) {
            // A call may move only part: of 100 bytes, 60 moved leaves 40 for the next round. A
            // size of 0 never enters the loop and counts as done.
            bytes += moved;
            size -= static_cast<std::size_t>(moved);
            continue;
        }
        if (moved == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            // exchange() compares against this exact word to decide whether to ask for an exit
            // status, so both places must change together.
            return "closed"; // the renderer ended: its exit status tells how
        }
        if (std::string failed{watch.wait(fd, sending ? POLLOUT : POLLIN)}; !failed.empty()) {
            return failed;
        }
    }
    return {};
}

// The exit status of a renderer that closed its end: it is on its way out, and given a moment
// to finish going, so that its status says why; killed after that.
int reap(int pid)
{
    int status{0};
    // 200 rounds of 10 ms give it about 2 s before it is killed.
    for (int waited{0}; waited < 200; ++waited) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return status;
        }
        usleep(10000);
    }
    kill(pid, SIGKILL);
    (void)waitpid(pid, &status, 0);
    return status;
}

// The text of how a renderer process ended (after `kill` when it was stopped from here).
std::string howItEnded(int status, std::size_t memoryMb)
{
    if (WIFSIGNALED(status)) {
        // The kernel sends SIGXCPU when a process passes its soft processor time limit, so this is
        // told apart from a crash.
        if (WTERMSIG(status) == SIGXCPU) {
            return "it took more processor time than its limit";
        }
        return "it crashed with " + signalName(WTERMSIG(status)) + " (memory limit " + std::to_string(memoryMb) + " MB)";
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) {
        return "it needed more than " + std::to_string(memoryMb) + " MB of memory";
    }
    return "it ended with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

#endif

} // namespace

// Creates the slots only; processes begin with start() or with the first job that needs one.
PlanRenderers::PlanRenderers() : helpers_(kCount) {}

PlanRenderers::~PlanRenderers()
{
    // Stopping a helper also waits for it, so no zombie process is left behind.
    const std::lock_guard lock{mutex_};
    for (Helper& helper : helpers_) {
        stop(helper);
    }
}

PlanRenderers& PlanRenderers::session()
{
    static PlanRenderers renderers;
    return renderers;
}

// Limits reach a helper as command-line arguments, so a running one cannot take new ones. Idle
// helpers are stopped now and started again by the next job; a busy one finishes its job, and
// run() later sees that its settings number is behind.
void PlanRenderers::configure(const PlanRendererLimits& limits)
{
    const std::lock_guard lock{mutex_};
    limits_ = limits;
    ++settings_;
    for (Helper& helper : helpers_) {
        if (!helper.busy) {
            stop(helper);
        }
    }
}

PlanRendererLimits PlanRenderers::limits() const
{
    const std::lock_guard lock{mutex_};
    return limits_;
}

// Restarts helpers in the same way as configure(). An empty path brings back the default location
// worked out by program().
void PlanRenderers::setProgram(std::string path)
{
    const std::lock_guard lock{mutex_};
    program_ = std::move(path);
    ++settings_;
    for (Helper& helper : helpers_) {
        if (!helper.busy) {
            stop(helper);
        }
    }
}

int PlanRenderers::replaced() const
{
    const std::lock_guard lock{mutex_};
    return replaced_;
}

// Takes no lock itself: spawn() calls it with mutex_ already held, and locking again would
// deadlock.
std::string PlanRenderers::program() const
{
    if (!program_.empty()) {
        return program_;
    }
#if defined(__linux__)
    // The application library is data/app.so in the program folder.
    Dl_info library{};
    if (dladdr(reinterpret_cast<const void*>(&PlanRenderers::session), &library) != 0 && library.dli_fname != nullptr) {
        std::string path{library.dli_fname};
        // Two steps up: /opt/x/data/app.so becomes /opt/x/data and then /opt/x. A path without a
        // slash becomes ".", the current folder.
        for (int up{0}; up < 2; ++up) {
            const std::size_t slash{path.rfind('/')};
            path = slash == std::string::npos ? std::string{"."} : path.substr(0, slash);
        }
        return path + "/marlowen-plan-renderer";
    }
#endif
    return "marlowen-plan-renderer";
}

// Starts helpers ahead of the first job. A failure is dropped here because run() tries again for a
// slot without a process and reports the reason then.
void PlanRenderers::start()
{
#if defined(__linux__)
    const std::lock_guard lock{mutex_};
    for (Helper& helper : helpers_) {
        if (helper.pid < 0 && !helper.busy) {
            std::string why;
            (void)spawn(helper, &why);
        }
    }
#endif
}

// Called with mutex_ held and only for a slot without a process, since pid and fd are overwritten.
// On failure both stay as they were, so a later job can try again.
bool PlanRenderers::spawn(Helper& helper, std::string* why)
{
#if defined(__linux__)
    helper.settings = settings_;
    int ends[2]{-1, -1};
    // Close-on-exec keeps both ends out of other child processes; a stray copy of the renderer's
    // end would hide its exit from recv. The copies made by adddup2 below lose that flag, so the
    // renderer keeps its stdin and stdout.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        *why = std::string{"no channel for the plan renderer: "} + std::strerror(errno);
        return false;
    }
    const std::string path{program()};
    const std::string memory{std::to_string(limits_.memoryMb)};
    const std::string processor{std::to_string(limits_.processorTime.count())};
    // The array only points into the strings above, which must outlive the posix_spawn call.
    std::vector<char*> arguments{const_cast<char*>(path.c_str()), const_cast<char*>("--memory-mb"), const_cast<char*>(memory.c_str()),
                                 const_cast<char*>("--cpu-seconds"), const_cast<char*>(processor.c_str()), nullptr};
    char* noEnvironment[]{nullptr};

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&files, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Default dispositions and no blocked signals, whatever this process set for itself.
    sigset_t all;
    sigfillset(&all);
    sigset_t none;
    sigemptyset(&none);
    // Ignored signals and the blocked mask would otherwise pass through exec into the renderer.
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid{-1};
    const int failed{posix_spawn(&pid, path.c_str(), &files, &attributes, arguments.data(), noEnvironment)};
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    // With this copy closed, the renderer holds the only other end, so its exit shows up as end of
    // stream.
    close(ends[1]);
    // posix_spawn returns the error number itself rather than setting errno.
    if (failed != 0) {
        close(ends[0]);
        *why = "the plan renderer " + path + " did not start: " + std::strerror(failed);
        return false;
    }
    helper.pid = pid;
    helper.fd = ends[0];
    helper.recent.clear();
    return true;
#else
    (void)helper;
    (void)why;
    return true;
#endif
}

// Called with mutex_ held, and harmless on an empty slot. The test on pid matters: kill() with -1
// would signal every process this one may signal.
void PlanRenderers::stop(Helper& helper)
{
#if defined(__linux__)
    if (helper.fd >= 0) {
        close(helper.fd);
        helper.fd = -1;
    }
    if (helper.pid > 0) {
        kill(helper.pid, SIGKILL);
        int status{0};
        (void)waitpid(helper.pid, &status, 0);
        helper.pid = -1;
    }
    helper.recent.clear();
#else
    (void)helper;
#endif
}

// Blocks the calling thread until a helper is free and has answered or been stopped. Each job
// carries its full text, so any helper can do it.
PlanRendering PlanRenderers::run(const PlanJob& job)
{
#if !defined(__linux__)
    // No renderer processes here yet: drawn in this process, without the limits.
    const std::lock_guard lock{inProcess_};
    // One renderer shared by all callers; the lock is needed because its document list has none.
    static PlanRenderer renderer;
    return fromAnswer(job, renderer.handle(job));
#else
    Helper* helper{nullptr};
    {
        std::unique_lock lock{mutex_};
        freed_.wait(lock, [this] { return std::any_of(helpers_.begin(), helpers_.end(), [](const Helper& h) { return !h.busy; }); });
        for (Helper& candidate : helpers_) {
            // A helper that had this drawing recently probably still holds it parsed. If that one
            // is busy, another takes the job and parses the text again rather than wait.
            if (!candidate.busy && std::find(candidate.recent.begin(), candidate.recent.end(), job.drawing) != candidate.recent.end()) {
                helper = &candidate;
                break;
            }
        }
        if (helper == nullptr) {
            // Cannot miss: the wait above ended with an idle helper and the lock has been held
            // since.
            helper = &*std::find_if(helpers_.begin(), helpers_.end(), [](const Helper& h) { return !h.busy; });
        }
        // From here the helper belongs to this call; configure(), setProgram(), start() and other
        // runs pass over busy ones, so the exchange needs no lock.
        helper->busy = true;
        // One started before the program or the limits changed (it was busy then).
        if (helper->pid > 0 && helper->settings != settings_) {
            stop(*helper);
        }
        // One that went while it had no job (killed from outside) is replaced without failing
        // the job it would have had.
        if (int status{0}; helper->pid > 0 && waitpid(helper->pid, &status, WNOHANG) == helper->pid) {
            close(helper->fd);
            helper->fd = -1;
            helper->pid = -1;
            ++replaced_;
        }
        if (helper->pid < 0) {
            std::string why;
            if (!spawn(*helper, &why)) {
                helper->busy = false;
                freed_.notify_one();
                return stopped(why);
            }
        }
    }

    PlanRendering rendering{exchange(*helper, job)};

    const std::lock_guard lock{mutex_};
    // exchange() has already emptied the slot. If the new start fails, the slot stays empty and
    // the next job that gets it tries again.
    if (rendering.outcome == PlanRendering::Outcome::Stopped) {
        ++replaced_;
        // A fresh renderer at once, so that the next plan does not wait for one.
        std::string why;
        (void)spawn(*helper, &why);
    } else {
        // Follows the renderer's own list, most recent first and at most four long: 9 8 7 6
        // becomes 7 9 8 6 after job 7, then 10 7 9 8 after job 10. It is only a hint, so a wrong
        // entry costs a parse and nothing else.
        auto& recent{helper->recent};
        recent.erase(std::remove(recent.begin(), recent.end(), job.drawing), recent.end());
        recent.push_front(job.drawing);
        if (recent.size() > PlanRenderer::kKeptDocuments) {
            recent.pop_back();
        }
    }
    helper->busy = false;
    freed_.notify_one();
    return rendering;
#endif
}

// Sends header and text, then reads header, message and pixels in that order. Runs without mutex_,
// on a helper the caller has marked busy. On return the helper is either ready for another job
// with nothing left unread, or gone with its slot emptied.
PlanRendering PlanRenderers::exchange(Helper& helper, const PlanJob& job)
{
#if defined(__linux__)
    PlanRendererLimits limits;
    {
        const std::lock_guard lock{mutex_};
        // Copied under the lock because configure() may change the limits while this job runs.
        limits = limits_;
    }
    JobWatch watch{helper.pid, limits};
    plan_wire::JobHeader header{plan_wire::kJobMagic, static_cast<std::uint32_t>(job.kind), job.drawing, job.width, job.height, job.text.size()};
    std::string failure{transfer(helper.fd, watch, &header, sizeof header, true)};
    if (failure.empty()) {
        failure = transfer(helper.fd, watch, const_cast<char*>(job.text.data()), job.text.size(), true);
    }
    plan_wire::AnswerHeader answer{};
    if (failure.empty()) {
        failure = transfer(helper.fd, watch, &answer, sizeof answer, false);
    }
    if (failure.empty()) {
        const auto status{static_cast<PlanAnswer::Status>(answer.status)};
        // All sizes in the header are checked before anything is allocated or read by them, since
        // the renderer works on text from elsewhere and may have gone wrong.
        if (answer.magic != plan_wire::kAnswerMagic) {
            failure = "its answer was garbled";
        } else if (status == PlanAnswer::Status::OutOfMemory) {
            failure = "it needed more than " + std::to_string(limits.memoryMb) + " MB of memory";
        } else if (status != PlanAnswer::Status::Drawn && status != PlanAnswer::Status::Rejected) {
            failure = "its answer was garbled";
        } else if (answer.messageBytes > plan_wire::kMaxMessageBytes) {
            failure = "its answer was garbled";
        } else if (status == PlanAnswer::Status::Drawn && job.kind == PlanJob::Kind::Raster
                   && (answer.width != job.width || answer.height != job.height
                       || answer.pixelBytes != static_cast<std::uint64_t>(job.width) * job.height * 4)) {
            failure = "its raster has the wrong size";
        } else if (answer.pixelBytes != 0 && !(status == PlanAnswer::Status::Drawn && job.kind == PlanJob::Kind::Raster)) {
            failure = "its answer was garbled";
        } else {
            std::string message(answer.messageBytes, '\0');
            // Read for drawn answers too, so that the stream stands at the pixels next.
            failure = transfer(helper.fd, watch, message.data(), message.size(), false);
            PlanRendering rendering;
            // A rejection is a proper answer: the helper stays alive and run() keeps it for
            // further jobs.
            if (failure.empty() && status == PlanAnswer::Status::Rejected) {
                rendering.why = std::move(message);
                return rendering;
            }
            if (failure.empty()) {
                rendering.outcome = PlanRendering::Outcome::Done;
                rendering.size = QSize{static_cast<int>(answer.width), static_cast<int>(answer.height)};
                if (job.kind == PlanJob::Kind::Measure) {
                    return rendering;
                }
                // Received straight into the image: Qt's rows of 32-bit pixels are width * 4 bytes.
                QImage image{rendering.size, QImage::Format_ARGB32_Premultiplied};
                if (image.isNull() || static_cast<std::uint64_t>(image.sizeInBytes()) != answer.pixelBytes) {
                    failure = "its raster does not fit an image";
                } else {
                    failure = transfer(helper.fd, watch, image.bits(), answer.pixelBytes, false);
                    if (failure.empty()) {
                        rendering.image = std::move(image);
                        return rendering;
                    }
                }
            }
        }
    }
    // The renderer went over a limit, ended or misbehaved: it goes, and the job fails.
    const int pid{helper.pid};
    close(helper.fd);
    helper.fd = -1;
    // A renderer that closed its end is allowed to finish so that its status can explain why; one
    // that broke a limit or sent nonsense is killed at once, as the reason is already known.
    if (failure == "closed") {
        failure = howItEnded(reap(pid), limits.memoryMb);
    } else {
        kill(pid, SIGKILL);
        int status{0};
        (void)waitpid(pid, &status, 0);
    }
    // Tells run() that the slot needs a new process.
    helper.pid = -1;
    helper.recent.clear();
    return stopped("the plan renderer was stopped: " + failure);
#else
    (void)helper;
    (void)job;
    return {};
#endif
}

} // namespace marlowen
