#pragma once

#include <QString>

#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/render_gl.h>

#include <stdexcept>

namespace marlowen::plugins {

class MpvLibraryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The libmpv functions the player uses, resolved from the shared library at run time.
struct MpvFunctions {
    decltype(&::mpv_client_api_version) client_api_version{nullptr};
    decltype(&::mpv_error_string) error_string{nullptr};
    decltype(&::mpv_create) create{nullptr};
    decltype(&::mpv_initialize) initialize{nullptr};
    decltype(&::mpv_terminate_destroy) terminate_destroy{nullptr};
    decltype(&::mpv_set_option_string) set_option_string{nullptr};
    decltype(&::mpv_set_property_async) set_property_async{nullptr};
    decltype(&::mpv_command_async) command_async{nullptr};
    decltype(&::mpv_observe_property) observe_property{nullptr};
    decltype(&::mpv_get_property_string) get_property_string{nullptr};
    decltype(&::mpv_free) free{nullptr};
    decltype(&::mpv_request_log_messages) request_log_messages{nullptr};
    decltype(&::mpv_wait_event) wait_event{nullptr};
    decltype(&::mpv_set_wakeup_callback) set_wakeup_callback{nullptr};
    decltype(&::mpv_render_context_create) render_context_create{nullptr};
    decltype(&::mpv_render_context_set_update_callback) render_context_set_update_callback{nullptr};
    decltype(&::mpv_render_context_update) render_context_update{nullptr};
    decltype(&::mpv_render_context_render) render_context_render{nullptr};
    decltype(&::mpv_render_context_report_swap) render_context_report_swap{nullptr};
    decltype(&::mpv_render_context_free) render_context_free{nullptr};
};

// Loads libmpv once per process and checks that its client API is the one we were built for.
class MpvLibrary {
public:
    // Idempotent. Throws MpvLibraryError (after printing the missing-dependency banner)
    // when the library cannot be loaded, lacks a function or has another major API version.
    static const MpvFunctions& ensureLoaded();

    // Starts mapping libmpv and its many dependencies on a background thread, so that
    // ensureLoaded() later finds them in memory. Call it early (the host does, before Qt
    // starts); calling it again does nothing.
    static void prefetch();

    // Null until ensureLoaded() succeeded.
    [[nodiscard]] static const MpvFunctions* functions();

    // The file name tried; MARLOWEN_MPV_LIBRARY overrides it (tests, unusual installs).
    [[nodiscard]] static QString libraryName();

    // The banner printed to standard error when libmpv is missing.
    [[nodiscard]] static QString missingBanner(const QString& reason);
};

} // namespace marlowen::plugins
