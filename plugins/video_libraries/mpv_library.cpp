/*
 * Loads libmpv at run time and hands out a table of its functions. An optional prefetch() maps the
 * library on a background thread; ensureLoaded() waits for that, then loads through QLibrary,
 * checks the API version and fills the table. The result sits in one process-wide pointer guarded
 * by a mutex, set only after every step has succeeded. From then on ensureLoaded() and functions()
 * both return the same table.
 */
#include "video_libraries/mpv_library.h"

#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>

#include <cstdio>
#include <future>
#include <string>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <dlfcn.h>
#endif
#include <mutex>
#include <optional>

namespace marlowen::plugins {

namespace {

struct LoadedMpv {
    QLibrary library;
    MpvFunctions functions;
};

QMutex& loadMutex()
{
    static QMutex mutex;
    return mutex;
}

// Returns the pointer by reference so that ensureLoaded() can set it. Hold loadMutex() around each
// use.
LoadedMpv*& loaded()
{
    static LoadedMpv* instance = nullptr;
    return instance;
}

// The function type is deduced from the table field, so the field's declaration must match the
// symbol named beside it. A missing symbol fails the whole load rather than leaving a null entry
// to be called later.
template <class Fn>
void resolve(QLibrary& library, const char* symbol, Fn& target)
{
    target = reinterpret_cast<Fn>(library.resolve(symbol));
    if (target == nullptr) {
        throw MpvLibraryError(QStringLiteral("%1 has no function %2").arg(library.fileName(), QString::fromLatin1(symbol)).toStdString());
    }
}

void loadInto(LoadedMpv& mpv)
{
    mpv.library.setFileName(MpvLibrary::libraryName());
    if (!mpv.library.load()) {
        throw MpvLibraryError(mpv.library.errorString().toStdString());
    }
    auto& f = mpv.functions;
    resolve(mpv.library, "mpv_client_api_version", f.client_api_version);
    const unsigned long version = f.client_api_version();
    // The major version sits above the low 16 bits: 0x20001 gives 2 after the shift and 1 from the
    // mask, that is 2.1. Only the major number must equal that of the headers built against; the
    // minor one may differ. The check comes before the other symbols are looked up, so a wrong
    // version is reported as such and not as a missing function.
    if ((version >> 16) != (MPV_CLIENT_API_VERSION >> 16)) {
        throw MpvLibraryError(QStringLiteral("libmpv client API %1.%2 found, %3.x needed")
                                  .arg(version >> 16)
                                  .arg(version & 0xffff)
                                  .arg(MPV_CLIENT_API_VERSION >> 16)
                                  .toStdString());
    }
    resolve(mpv.library, "mpv_error_string", f.error_string);
    resolve(mpv.library, "mpv_create", f.create);
    resolve(mpv.library, "mpv_initialize", f.initialize);
    resolve(mpv.library, "mpv_terminate_destroy", f.terminate_destroy);
    resolve(mpv.library, "mpv_set_option_string", f.set_option_string);
    resolve(mpv.library, "mpv_set_property_async", f.set_property_async);
    resolve(mpv.library, "mpv_command_async", f.command_async);
    resolve(mpv.library, "mpv_observe_property", f.observe_property);
    resolve(mpv.library, "mpv_get_property_string", f.get_property_string);
    resolve(mpv.library, "mpv_free", f.free);
    resolve(mpv.library, "mpv_request_log_messages", f.request_log_messages);
    resolve(mpv.library, "mpv_wait_event", f.wait_event);
    resolve(mpv.library, "mpv_set_wakeup_callback", f.set_wakeup_callback);
    resolve(mpv.library, "mpv_render_context_create", f.render_context_create);
    resolve(mpv.library, "mpv_render_context_set_update_callback", f.render_context_set_update_callback);
    resolve(mpv.library, "mpv_render_context_update", f.render_context_update);
    resolve(mpv.library, "mpv_render_context_render", f.render_context_render);
    resolve(mpv.library, "mpv_render_context_report_swap", f.render_context_report_swap);
    resolve(mpv.library, "mpv_render_context_free", f.render_context_free);
}

} // namespace

QString MpvLibrary::libraryName()
{
    // An unset and an empty variable are treated alike: both fall through to the platform's
    // default name.
    const QByteArray override = qgetenv("MARLOWEN_MPV_LIBRARY");
    if (!override.isEmpty()) {
        return QString::fromLocal8Bit(override);
    }
#ifdef Q_OS_WIN
    return QStringLiteral("libmpv-2.dll");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("libmpv.2.dylib");
#else
    return QStringLiteral("libmpv.so.2");
#endif
}

QString MpvLibrary::missingBanner(const QString& reason)
{
    // Both values go into a single arg() call, so a percent sign followed by a digit inside the
    // name is not taken for a placeholder.
    return QStringLiteral(
               "\n"
               "**********************************************************************\n"
               "* Required native dependencies are missing: the video playback library\n"
               "* (libmpv, %1) could not be loaded.\n"
               "* Reason: %2\n"
               "* Install libmpv (Debian: libmpv2) or place it beside the program.\n"
               "**********************************************************************\n")
        .arg(libraryName(), reason);
}

namespace {
std::once_flag prefetchOnce;
std::future<void> prefetched;
} // namespace

void MpvLibrary::prefetch()
{
    std::call_once(prefetchOnce, [] {
        // The thread must not touch Qt: the first thread that does becomes Qt's main thread.
        const std::string name = libraryName().toStdString();
        // The future is kept in a static because one returned by std::async blocks in its
        // destructor until the task ends; dropping it here would make prefetch() wait for the
        // load.
        prefetched = std::async(std::launch::async, [name] {
        // A warm-up only: success or failure is decided by ensureLoaded(). The handle is
        // kept, so the libraries stay mapped.
#ifdef Q_OS_WIN
            (void)LoadLibraryA(name.c_str());
#else
            (void)dlopen(name.c_str(), RTLD_LAZY | RTLD_LOCAL);
#endif
        });
    });
}

const MpvFunctions& MpvLibrary::ensureLoaded()
{
    // Without a prefetch the future is not valid and there is nothing to wait for. Waiting does
    // not use the future up, so later calls pass through here as well.
    if (prefetched.valid()) {
        prefetched.wait();
    }
    // Held through the whole load, so that threads arriving together load once and the later ones
    // find the finished table.
    QMutexLocker lock(&loadMutex());
    if (loaded() != nullptr) {
        return loaded()->functions;
    }
    auto mpv = std::make_unique<LoadedMpv>();
    try {
        loadInto(*mpv);
    } catch (const MpvLibraryError& error) {
        std::fputs(qPrintable(missingBanner(QString::fromUtf8(error.what()))), stderr);
        std::fflush(stderr);
        // The shared pointer is still null at this point, so the next call tries the load afresh
        // and prints the banner again if it fails.
        throw;
    }
    // Kept for the whole run: unloading libmpv under a live player would crash.
    loaded() = mpv.release();
    return loaded()->functions;
}

// Never starts a load: the result is null until ensureLoaded() has succeeded. The pointer stays
// valid after the lock is released because the table is never freed.
const MpvFunctions* MpvLibrary::functions()
{
    QMutexLocker lock(&loadMutex());
    return loaded() != nullptr ? &loaded()->functions : nullptr;
}

} // namespace marlowen::plugins
