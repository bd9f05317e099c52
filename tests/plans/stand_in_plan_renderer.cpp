// The plan renderer as the kiosk starts it, except that a marker in a job's text makes it fail
// the way a renderer may on a hostile plan, or report what its confinement lets it do:
//   <!--spin-->    computes without end          <!--sleep-->  waits without end
//   <!--killed-->  is killed in the middle       <!--hog-->    allocates until it cannot
//   <!--killed-while-drawing-->  measures the plan, then is killed while drawing it
//   <!--probe-->   ends with status 128 + one bit for each thing it could do but must not
#include "plan_renderer/plan_renderer_main.h"

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/landlock.h>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

int probe(long memoryMb)
{
    int found{0};
    if (const int fd{socket(AF_INET, SOCK_STREAM, 0)}; fd >= 0) {
        found |= 1;
    }
    if (const int fd{socket(AF_UNIX, SOCK_STREAM, 0)}; fd >= 0) {
        found |= 2;
    }
    // Reading outside the libraries and fonts: refused where the kernel has Landlock.
    if (syscall(__NR_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION) >= 1 && open("/etc/passwd", O_RDONLY) >= 0) {
        found |= 4;
    }
    if (open("/tmp/marlowen-plan-renderer-probe", O_WRONLY | O_CREAT, 0600) >= 0) {
        found |= 8;
    }
    if (environ != nullptr && environ[0] != nullptr) {
        found |= 16;
    }
    for (int fd{3}; fd < 64; ++fd) {
        if (fcntl(fd, F_GETFD) >= 0) {
            found |= 32;
        }
    }
    // Under AddressSanitizer (the sanitized tree) the renderer sets no address-space limit.
    const bool sanitized{dlsym(RTLD_DEFAULT, "__asan_init") != nullptr};
    rlimit space{};
    if (!sanitized && (getrlimit(RLIMIT_AS, &space) != 0 || space.rlim_max != static_cast<rlim_t>(memoryMb) << 20U)) {
        found |= 64;
    }
    return 128 + found;
}

} // namespace

int main(int argc, char** argv)
{
    long memoryMb{0};
    for (int i{1}; i + 1 < argc; ++i) {
        if (std::string_view{argv[i]} == "--memory-mb") {
            memoryMb = std::strtol(argv[i + 1], nullptr, 10);
        }
    }
    return marlowen::runPlanRenderer(argc, argv, [memoryMb](const marlowen::PlanJob& job) {
        const auto has{[&job](const char* marker) { return job.text.find(marker) != std::string::npos; }};
        if (has("<!--spin-->")) {
            volatile std::uint64_t turns{0};
            for (;;) {
                turns = turns + 1;
            }
        }
        if (has("<!--sleep-->")) {
            for (;;) {
                pause();
            }
        }
        if (has("<!--killed-->") || (has("<!--killed-while-drawing-->") && job.kind == marlowen::PlanJob::Kind::Raster)) {
            raise(SIGKILL);
        }
        if (has("<!--hog-->")) {
            std::vector<std::vector<char>> kept;
            for (;;) {
                kept.emplace_back(16U << 20U, '\1');
            }
        }
        if (has("<!--probe-->")) {
            _exit(probe(memoryMb));
        }
    });
}
