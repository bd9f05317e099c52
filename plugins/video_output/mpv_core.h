#pragma once

#include "video_libraries/mpv_library.h"

#include <atomic>
#include <memory>

namespace marlowen::plugins {

class QueuedNotifier;

// One libmpv core. The player and the renderer that draws its frames share it, so the core
// outlives the render context (libmpv requires the context to be freed first); whoever lets
// go last destroys it.
class MpvCore {
public:
    // Creates (not yet initialised) core; throws MpvLibraryError when libmpv is unavailable
    // or refuses to create one.
    static std::shared_ptr<MpvCore> create();
    ~MpvCore();
    MpvCore(const MpvCore&) = delete;
    MpvCore& operator=(const MpvCore&) = delete;

    [[nodiscard]] mpv_handle* handle() const noexcept { return handle_; }
    [[nodiscard]] const MpvFunctions& api() const noexcept { return api_; }

    // The player's wake-up: libmpv's event callback and the renderer's "output attached" news.
    void setOwnerNotifier(std::shared_ptr<QueuedNotifier> notifier);
    void notifyOwner();

    // Set by the renderer (render thread) once a render context exists; files loaded before
    // that fail with "No render context set".
    void markVideoOutputAttached();
    [[nodiscard]] bool isVideoOutputAttached() const noexcept { return videoOutputAttached_.load(); }

    // Cores alive in this process (tests check that a closed screen freed its player).
    [[nodiscard]] static int liveCount() noexcept;

private:
    MpvCore(const MpvFunctions& api, mpv_handle* handle);

    const MpvFunctions& api_;
    mpv_handle* handle_{nullptr};
    std::shared_ptr<QueuedNotifier> ownerNotifier_;
    std::atomic_bool videoOutputAttached_{false};
};

} // namespace marlowen::plugins
