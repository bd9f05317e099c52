#include "plan_renderer/plan_renderer_main.h"

#include "plan_renderer/sandbox.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <string>
#include <string_view>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

namespace marlowen {

namespace {

// While a job runs, a failed allocation means the plan wants more than the memory limit: the
// renderer says so on its answer channel and ends, rather than let a library abort (or worse,
// go on half-drawn). Allocations are the C library's own, seen through the overrides below.
volatile sig_atomic_t outOfMemoryAnswered{0};

void answerOutOfMemory()
{
    if (outOfMemoryAnswered == 0) {
        outOfMemoryAnswered = 1;
        plan_wire::AnswerHeader header{};
        header.magic = plan_wire::kAnswerMagic;
        header.status = static_cast<std::uint32_t>(PlanAnswer::Status::OutOfMemory);
        (void)!write(STDOUT_FILENO, &header, sizeof header);
    }
    _exit(3);
}

bool readAll(int fd, void* data, std::size_t size)
{
    auto* bytes{static_cast<char*>(data)};
    while (size > 0) {
        const ssize_t got{read(fd, bytes, size)};
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool writeAll(int fd, const void* data, std::size_t size)
{
    const auto* bytes{static_cast<const char*>(data)};
    while (size > 0) {
        const ssize_t put{write(fd, bytes, size)};
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

long option(int argc, char** argv, std::string_view name, long fallback)
{
    for (int i{1}; i + 1 < argc; ++i) {
        if (name == argv[i]) {
            return std::strtol(argv[i + 1], nullptr, 10);
        }
    }
    return fallback;
}

// Processor time so far, in whole seconds rounded up.
rlim_t processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const long micros{usage.ru_utime.tv_usec + usage.ru_stime.tv_usec};
    return static_cast<rlim_t>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + micros / 1000000 + 1);
}

// The kernel ends the renderer (SIGXCPU) once this job has had a little more than `seconds` of
// processor time: a backstop behind the kiosk, which watches the same, and the clock, from
// outside and names the limit.
void limitThisJob(long seconds)
{
    rlimit limit{};
    if (seconds <= 0 || getrlimit(RLIMIT_CPU, &limit) != 0) {
        return;
    }
    limit.rlim_cur = processorSeconds() + static_cast<rlim_t>(seconds) + 2;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_cur > limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
    }
    (void)setrlimit(RLIMIT_CPU, &limit);
}

} // namespace

int runPlanRenderer(int argc, char** argv, const std::function<void(const PlanJob&)>& beforeJob)
{
    const long memoryMb{option(argc, argv, "--memory-mb", 512)};
    const long cpuSeconds{option(argc, argv, "--cpu-seconds", 10)};

    // The renderer goes with the kiosk through its channel: the kiosk's end closes with the
    // kiosk, and the next read ends the loop below (a job under way ends by its processor limit
    // first). No parent-death signal: it comes when the kiosk's *thread* that started the
    // renderer ends, which a renderer started from a short-lived thread would not survive.
    // Each malloc arena reserves 64 MB of address space, and threads that meet in malloc (more
    // often on a busy machine) open new ones: under the address-space limit that can make an
    // ordinary plan fail to allocate. Two arenas keep the reservation small and fixed.
    (void)mallopt(M_ARENA_MAX, 2);
    limitProcess(static_cast<std::size_t>(memoryMb > 0 ? memoryMb : 0));
    leaveEverythingBehind();
    PlanRenderer renderer;
    warmUp(renderer);
    confine();

    for (;;) {
        plan_wire::JobHeader header{};
        if (!readAll(STDIN_FILENO, &header, sizeof header)) {
            return 0; // the kiosk closed its end
        }
        const auto kind{static_cast<PlanJob::Kind>(header.kind)};
        if (header.magic != plan_wire::kJobMagic || (kind != PlanJob::Kind::Measure && kind != PlanJob::Kind::Raster)
            || header.textBytes > plan_wire::kMaxTextBytes) {
            return 2;
        }
        PlanJob job;
        job.kind = kind;
        job.drawing = header.drawing;
        job.width = header.width;
        job.height = header.height;
        job.text.resize(header.textBytes);
        if (!readAll(STDIN_FILENO, job.text.data(), job.text.size())) {
            return 0;
        }
        limitThisJob(cpuSeconds);
        if (beforeJob) {
            beforeJob(job);
        }
        PlanAnswer answer{renderer.handle(job)};
        job.text = std::string{};
        if (answer.message.size() > plan_wire::kMaxMessageBytes) {
            answer.message.resize(plan_wire::kMaxMessageBytes);
        }
        plan_wire::AnswerHeader out{};
        out.magic = plan_wire::kAnswerMagic;
        out.status = static_cast<std::uint32_t>(answer.status);
        out.width = answer.width;
        out.height = answer.height;
        out.messageBytes = static_cast<std::uint32_t>(answer.message.size());
        out.pixelBytes = answer.pixels.size();
        if (!writeAll(STDOUT_FILENO, &out, sizeof out) || !writeAll(STDOUT_FILENO, answer.message.data(), answer.message.size())
            || !writeAll(STDOUT_FILENO, answer.pixels.data(), answer.pixels.size())) {
            return 0;
        }
    }
}

} // namespace marlowen

// The allocation overrides (see answerOutOfMemory). Not under AddressSanitizer, which brings
// its own allocator and does not run under an address-space limit.
#if !defined(__SANITIZE_ADDRESS__) && defined(__GLIBC__)
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);

void* malloc(std::size_t size)
{
    void* got{__libc_malloc(size)};
    if (got == nullptr && size > 0) {
        marlowen::answerOutOfMemory();
    }
    return got;
}

void* calloc(std::size_t count, std::size_t size)
{
    void* got{__libc_calloc(count, size)};
    if (got == nullptr && count > 0 && size > 0) {
        marlowen::answerOutOfMemory();
    }
    return got;
}

void* realloc(void* pointer, std::size_t size)
{
    void* got{__libc_realloc(pointer, size)};
    if (got == nullptr && size > 0) {
        marlowen::answerOutOfMemory();
    }
    return got;
}

void* memalign(std::size_t alignment, std::size_t size)
{
    void* got{__libc_memalign(alignment, size)};
    if (got == nullptr && size > 0) {
        marlowen::answerOutOfMemory();
    }
    return got;
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    return memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size)
{
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) {
        return EINVAL;
    }
    void* got{memalign(alignment, size)};
    if (got == nullptr) {
        return ENOMEM;
    }
    *out = got;
    return 0;
}
} // extern "C"
#endif
