/* Null-modem behaviour for pseudo-terminals, preloaded (LD_PRELOAD) into the kiosk and the
 * serial tests so that libserialport can drive a pty like a serial port.
 *
 * libserialport reads and sets the modem lines (RTS, DTR, ...) when it opens and configures
 * a port; on a pty slave the kernel answers those requests with ENOTTY and the open fails.
 * Here they succeed on a pty slave, and the line bits set are kept per descriptor so that a
 * later read returns them. Every other request, and every request on another kind of
 * descriptor, goes to the real ioctl unchanged. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdarg.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

enum { kTrackedDescriptors = 4096 };

/* Unix98 pty slaves use majors 136 to 143. */
static int is_pty_slave(int fd)
{
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISCHR(status.st_mode)) {
        return 0;
    }
    const unsigned int device_major = major(status.st_rdev);
    return device_major >= 136 && device_major <= 143;
}

static int line_bits[kTrackedDescriptors];

typedef int (*ioctl_function)(int, unsigned long, ...);

int ioctl(int fd, unsigned long request, ...)
{
    static ioctl_function real_ioctl = 0;
    if (real_ioctl == 0) {
        real_ioctl = (ioctl_function)dlsym(RTLD_NEXT, "ioctl");
    }
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);

    const int result = real_ioctl(fd, request, argument);
    if (result != -1 || (errno != ENOTTY && errno != EINVAL) || fd < 0 || fd >= kTrackedDescriptors) {
        return result;
    }
    if (request != TIOCMGET && request != TIOCMSET && request != TIOCMBIS && request != TIOCMBIC) {
        return result;
    }
    if (!is_pty_slave(fd)) {
        return result;
    }
    int* bits = (int*)argument;
    int* kept = &line_bits[fd];
    switch (request) {
    case TIOCMGET:
        *bits = __atomic_load_n(kept, __ATOMIC_RELAXED);
        break;
    case TIOCMSET:
        __atomic_store_n(kept, *bits, __ATOMIC_RELAXED);
        break;
    case TIOCMBIS:
        __atomic_fetch_or(kept, *bits, __ATOMIC_RELAXED);
        break;
    default:
        __atomic_fetch_and(kept, ~*bits, __ATOMIC_RELAXED);
        break;
    }
    errno = 0;
    return 0;
}
