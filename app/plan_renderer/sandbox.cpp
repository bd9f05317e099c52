/*
 * Narrows what the renderer process may do, in steps that runPlanRenderer calls in order: limits,
 * dropping what was inherited, a warm-up drawing, then file rules and a system-call filter. The
 * order matters. leaveEverythingBehind makes and removes a folder, which the file rules would
 * refuse, and the warm-up lets libraries set themselves up while that is still allowed. A step the
 * kernel does not support is passed over and the renderer goes on.
 */
#include "plan_renderer/sandbox.h"

#include "services/plan_render.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/landlock.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace marlowen {

namespace {

void setLimit(int resource, rlim_t value)
{
    // Soft and hard limit are the same, so an unprivileged process cannot raise it again.
    const rlimit limit{value, value};
    (void)setrlimit(resource, &limit);
}

// Landlock: reading (and mapping for execution) below these paths only, writing nowhere.
void restrictFiles()
{
#if defined(__NR_landlock_create_ruleset) && defined(LANDLOCK_ACCESS_FS_MAKE_SYM)
    // With this flag the call makes no ruleset: it returns the Landlock version the kernel
    // supports, or -1.
    const long abi{syscall(__NR_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION)};
    if (abi < 1) {
        return; // a kernel without Landlock: the system-call filter still holds
    }
    constexpr __u64 kRead{LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR};
    landlock_ruleset_attr ruleset{};
    // A handled right is denied wherever no rule grants it. The rules below grant reading rights
    // only, so the writing, removing and making rights listed here are denied everywhere.
    // Descriptors already open, such as the job and answer channels, keep working.
    ruleset.handled_access_fs = kRead | LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR | LANDLOCK_ACCESS_FS_REMOVE_FILE
        | LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG
        | LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO | LANDLOCK_ACCESS_FS_MAKE_BLOCK
        | LANDLOCK_ACCESS_FS_MAKE_SYM;
    const int rules{static_cast<int>(syscall(__NR_landlock_create_ruleset, &ruleset, sizeof ruleset, 0))};
    if (rules < 0) {
        return;
    }
    // Libraries (picture loaders are loaded on first use), fonts and their caches.
    for (const char* path : {"/usr", "/lib", "/lib64", "/etc/fonts", "/var/cache/fontconfig", "/etc/ld.so.cache"}) {
        // O_PATH gives a handle that names the place without opening it for reading, which is
        // enough for a rule. Paths this system lacks are skipped.
        const int fd{open(path, O_PATH | O_CLOEXEC)};
        if (fd < 0) {
            continue;
        }
        landlock_path_beneath_attr beneath{};
        beneath.parent_fd = fd;
        beneath.allowed_access = kRead;
        if (syscall(__NR_landlock_add_rule, rules, LANDLOCK_RULE_PATH_BENEATH, &beneath, 0) != 0) {
            // A file takes no directory right.
            beneath.allowed_access = LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_READ_FILE;
            (void)syscall(__NR_landlock_add_rule, rules, LANDLOCK_RULE_PATH_BENEATH, &beneath, 0);
        }
        close(fd);
    }
    (void)syscall(__NR_landlock_restrict_self, rules, 0);
    close(rules);
#endif
}

#if defined(__x86_64__)
constexpr __u32 kArchitecture{AUDIT_ARCH_X86_64};
#elif defined(__aarch64__)
constexpr __u32 kArchitecture{AUDIT_ARCH_AARCH64};
#else
// Makes filterSystemCalls return without installing a filter, as there is no architecture value to
// compare with.
constexpr __u32 kArchitecture{0};
#endif

constexpr unsigned kWriting{O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND};

// The filter: another architecture's calls end the process; sockets, starting programs,
// tracing and opening for writing fail; everything else passes.
void filterSystemCalls()
{
    if (kArchitecture == 0) {
        return;
    }
    auto statement{[](__u16 code, __u32 k) { return sock_filter{code, 0, 0, k}; }};
    // Jumps count from the next instruction: 0 goes on to it, 1 skips it.
    auto jumpIf{[](__u32 k, __u8 onTrue, __u8 onFalse) { return sock_filter{BPF_JMP | BPF_JEQ | BPF_K, onTrue, onFalse, k}; }};
    // The refused call returns EACCES to its caller and the process goes on, unlike the kill used
    // for a foreign architecture.
    const sock_filter refuse{BPF_RET | BPF_K, 0, 0, SECCOMP_RET_ERRNO | (EACCES & SECCOMP_RET_DATA)};
    const sock_filter allow{BPF_RET | BPF_K, 0, 0, SECCOMP_RET_ALLOW};
    // Arguments are 64 bits wide but the filter loads 32. On a little-endian machine the low half
    // comes first, so the argument's own offset serves: 16 + 8 = 24 here and 16 + 16 = 32 for
    // argument2.
    const __u32 argument1{static_cast<__u32>(offsetof(seccomp_data, args) + sizeof(__u64))};
    const __u32 argument2{static_cast<__u32>(offsetof(seccomp_data, args) + 2 * sizeof(__u64))};

    std::basic_string<sock_filter> program;
    // Checked before the call number, because the same number means different calls on different
    // architectures. A match skips the kill instruction.
    program += statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch));
    program += jumpIf(kArchitecture, 1, 0);
    program += sock_filter{BPF_RET | BPF_K, 0, 0, SECCOMP_RET_KILL_PROCESS};
    // The number stays loaded through the comparisons that follow, so each can test it without
    // loading again.
    program += statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr));
    for (const long refused : {
             static_cast<long>(__NR_socket), static_cast<long>(__NR_socketpair), static_cast<long>(__NR_connect),
                 static_cast<long>(__NR_bind), static_cast<long>(__NR_listen), static_cast<long>(__NR_accept),
                 static_cast<long>(__NR_accept4), static_cast<long>(__NR_execve), static_cast<long>(__NR_execveat),
                 static_cast<long>(__NR_ptrace), static_cast<long>(__NR_process_vm_writev), static_cast<long>(__NR_process_vm_readv),
#if defined(__NR_openat2)
                 static_cast<long>(__NR_openat2), // its flags sit in a structure the filter cannot read
#endif
#if defined(__NR_open_by_handle_at)
                 static_cast<long>(__NR_open_by_handle_at),
#endif
#if defined(__NR_creat)
                 static_cast<long>(__NR_creat),
#endif
         }) {
        // A match goes on to the refusal; any other number skips it and reaches the next pair.
        program += jumpIf(static_cast<__u32>(refused), 0, 1);
        program += refuse;
    }
    // openat(dir, name, flags): refused when the flags write; open(name, flags) likewise.
    program += jumpIf(__NR_openat, 0, 4);
    // Reached only for openat; other calls skip these four instructions. The load overwrites the
    // call number, so this branch must end in a return and not fall into later comparisons.
    program += statement(BPF_LD | BPF_W | BPF_ABS, argument2);
    // True when any of these bits is set: O_WRONLY goes on to the refusal, while a plain O_RDONLY,
    // which is 0, skips it and is allowed.
    program += sock_filter{BPF_JMP | BPF_JSET | BPF_K, 0, 1, kWriting};
    program += refuse;
    program += allow;
#if defined(__NR_open)
    program += jumpIf(__NR_open, 0, 4);
    program += statement(BPF_LD | BPF_W | BPF_ABS, argument1);
    program += sock_filter{BPF_JMP | BPF_JSET | BPF_K, 0, 1, kWriting};
    program += refuse;
    program += allow;
#else
    (void)argument1;
#endif
    program += allow;

    sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    // On every thread the libraries may have started so far, not only this one.
    (void)syscall(__NR_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &filter);
}

} // namespace

void limitProcess(std::size_t memoryMb)
{
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer reserves terabytes of address space up front: no such limit under it.
    if (memoryMb > 0) {
        // Megabytes to bytes: 512 << 20 is 536870912.
        setLimit(RLIMIT_AS, static_cast<rlim_t>(memoryMb) << 20U);
    }
#else
    (void)memoryMb;
#endif
    setLimit(RLIMIT_CORE, 0);
    // Zero keeps regular files from growing. Pipes and sockets have no file size, so answers still
    // go out.
    setLimit(RLIMIT_FSIZE, 0);
    setLimit(RLIMIT_NOFILE, 64);
}

// Keeps descriptors 0, 1 and 2, empties the environment, then leaves the inherited working
// directory. If the temporary folder cannot be made or entered, "/" is used.
void leaveEverythingBehind()
{
    // Whatever the kiosk's process had open and did not mark close-on-exec.
    (void)syscall(__NR_close_range, 3U, ~0U, 0U);
    (void)clearenv();
    // mkdtemp replaces the X's in place, so the string must be writable.
    std::string folder{"/tmp/marlowen-plan-renderer-XXXXXX"};
    if (mkdtemp(folder.data()) != nullptr) {
        // Removing the folder while inside it leaves the process in a directory without a name,
        // where no file can be made.
        if (chdir(folder.c_str()) == 0) {
            (void)rmdir(folder.c_str());
            return;
        }
        (void)rmdir(folder.c_str());
    }
    (void)chdir("/");
}

void warmUp(PlanRenderer& renderer)
{
    // The text and the embedded picture make the renderer go through its font and image paths once
    // before confine() narrows file access. The answer is dropped, so a failed warm-up does not
    // stop the start.
    PlanJob job;
    job.kind = PlanJob::Kind::Raster;
    job.drawing = ~std::uint64_t{0};
    job.width = 16;
    job.height = 16;
    job.text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\"><text x=\"1\" y=\"12\" font-size=\"10\">Aa</text>"
               "<image width=\"1\" height=\"1\" href=\"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk"
               "+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==\"/></svg>";
    (void)renderer.handle(job);
}

// No-new-privileges comes first: without it the kernel refuses both Landlock and the filter to an
// unprivileged process. None of the three can be undone, so whatever needs wider access must run
// before this.
void confine()
{
    (void)prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    restrictFiles();
    filterSystemCalls();
}

} // namespace marlowen
